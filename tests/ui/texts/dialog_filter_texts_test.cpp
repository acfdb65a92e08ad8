#include "ui/texts/dialog_texts.h"
#include "ui/texts/filter_texts.h"

#include "text_test_support.h"

namespace {

using texttest::kStates;
using texttest::use;

class DialogFilterTexts : public texttest::TextTableTest { };

struct Text {
    const char* lang;
    int id;
    const char* text;
};

TEST_F(DialogFilterTexts, RowsInTheirLanguages)
{
    const Text dialog[] = {
        {"en", 2200, "(Global)"}, {"de", 2200, "(Globale)"}, {"en", 2300, "Copy"},
        {"ja", 2300, "Copy"},     {"ru", 2301, "Paste"},
    };
    for (const Text& t : dialog) {
        use(t.lang);
        EXPECT_EQ(vemo::dialogTexts(t.id), QString::fromUtf8(t.text)) << t.lang << " " << t.id;
    }
    const Text filter[] = {
        {"en", 600, "Gaussian Blur"}, {"en", 601, "Value"}, {"fr", 602, "Preview"},
        {"ja", 103, "色相・彩度・明度"},
    };
    for (const Text& t : filter) {
        use(t.lang);
        EXPECT_EQ(vemo::filterTexts(t.id), QString::fromUtf8(t.text)) << t.lang << " " << t.id;
    }
}

TEST_F(DialogFilterTexts, IdsWithoutRowsAreEmptyInEveryLanguage)
{
    for (const auto& s : kStates) {
        use(s);
        for (int id : {2, 2199, 2302, -1})
            EXPECT_TRUE(vemo::dialogTexts(id).isEmpty()) << s.name << " " << id;
        for (int id : {99, 603, -1})
            EXPECT_TRUE(vemo::filterTexts(id).isEmpty()) << s.name << " " << id;
    }
}

} // namespace
