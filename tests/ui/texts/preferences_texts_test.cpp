// The preferences table: which languages have words of their own for which
// rows, and the English where they have none.
#include "ui/texts/preferences_texts.h"
#include "ui/texts/text_test_support.h"

using namespace texttest;
using vemo::preferencesTexts;

namespace {

using PreferencesTexts = TextTableTest;

TEST_F(PreferencesTexts, OwnWordsAndEnglishFallbacks)
{
    struct TCase {
        const char* language;
        int id;
        const char* text;
    };
    const TCase cases[] = {
        {"ru", 1, "Инверсия"},
        {"ru", 11, "Disabled"},
        {"es", 3, "°"},
        {"ja", 83, "回転の終わりに0度に近ければスナップする"},
        {"zh_Hans", 83, "At the end of rotation, snap if close to 0 degrees"},
        {"zh_Hans", 130, "Dominant Hand"},
        {"ja", 130, "利き手"},
        {"ja", 62, "硬い"},
        {"ko", 63, "약하게"},
        {"de", 7, "Vergrößern durch Voreinstellung %"},
    };
    for (const TCase& c : cases) {
        use(c.language);
        EXPECT_EQ(preferencesTexts(c.id), QString::fromUtf8(c.text)) << c.language << " " << c.id;
    }
    // The pen interface names read the same in every language.
    for (const LanguageState& s : kStates) {
        use(s);
        EXPECT_EQ(preferencesTexts(73), "Tablet PC") << s.name;
        EXPECT_EQ(preferencesTexts(80), "Windows Pointer API") << s.name;
        for (int id : {-1, 12, 133})
            EXPECT_TRUE(preferencesTexts(id).isEmpty()) << s.name << " " << id;
    }
}

} // namespace
