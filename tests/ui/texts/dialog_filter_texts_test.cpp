#include "ui/texts/dialog_texts.h"
#include "ui/texts/filter_texts.h"

#include "text_test_support.h"

#include <algorithm>
#include <iterator>
#include <string>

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
        {"ja", 2300, "コピー"}, {"pl", 2300, "Copy"},     {"ru", 2301, "Paste"},
        // The gradient editor's rows in the languages that have them.
        {"zh_Hans", 3042, "平滑阶梯函数 (50%)"}, {"ja", 3042, "Smooth Step (50%)"},
        {"ko", 3038, "제어점 위치:"}, {"ja", 3038, "制御点の位置: "}, {"zh_Hant", 3037, "漸層"},
        {"zh_Hant", 3044, "方塊"}, {"en", 3045, "Quint"},
        // Rows no window asks for stay, and the names of the gradient set.
        {"en", 33, "Apply Foreground Color"}, {"en", 105, "Change Resolution"},
        {"en", 3062, "Fore Color -> Transparent"}, {"en", 3100, "Hydrangea"}, {"en", 3151, "Warm"},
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

// The four Asian languages word every shared dialog row but the few that
// only Japanese or only the Chinese word, and "Quint"; the European
// languages only the two rows of the global settings.
TEST_F(DialogFilterTexts, EachLanguageWordsTheDialogRowsItCovers)
{
    int rows = 0;
    for (int id = 0; id < 4000; ++id) {
        use("en");
        const QString english = vemo::dialogTexts(id);
        if (english.isEmpty())
            continue;
        ++rows;
        std::string mask = "111100000";
        if (id == 2200 || id == 2201)
            mask = "111111111";
        else if (id == 2110 || (id >= 3500 && id <= 3502))
            mask = "100000000";
        else if (id >= 3042 && id <= 3044)
            mask = "011000000";
        else if (id == 3045)
            mask = "000000000";
        for (const auto& s : kStates) {
            use(s);
            const QString text = vemo::dialogTexts(id);
            if (s.column >= 0 && mask[size_t(s.column)] == '1')
                EXPECT_NE(text, english) << s.name << " " << id;
            else
                EXPECT_EQ(text, english) << s.name << " " << id;
        }
    }
    EXPECT_GT(rows, 200);
    // A brush-script sample keeps its number in every language.
    for (const auto& s : kStates) {
        use(s);
        for (int id : {2010, 2011, 2012, 2013, 2025, 2026, 2027}) {
            const int sample = id < 2020 ? id - 2009 : id - 2020;
            EXPECT_TRUE(vemo::dialogTexts(id).contains(QString::number(sample))) << s.name << " " << id;
        }
    }
}

// Japanese and Korean word every filter row, both Chinese all but 1017; the
// European languages only the levels, hue, Gaussian blur and mosaic rows
// (French keeps "Saturation"); the others show English.
TEST_F(DialogFilterTexts, EachLanguageWordsTheFilterRowsItCovers)
{
    const int european[] = {0, 1, 2, 3, 100, 101, 102, 103, 600, 601, 900, 901};
    int rows = 0;
    for (int id = 0; id < 1900; ++id) {
        use("en");
        const QString english = vemo::filterTexts(id);
        if (english.isEmpty())
            continue;
        ++rows;
        std::string mask = id == 1017 ? "100100000" : "111100000";
        if (std::find(std::begin(european), std::end(european), id) != std::end(european))
            mask = id == 101 ? "111111101" : "111111111";
        for (const auto& s : kStates) {
            use(s);
            const QString text = vemo::filterTexts(id);
            if (s.column >= 0 && mask[size_t(s.column)] == '1')
                EXPECT_NE(text, english) << s.name << " " << id;
            else
                EXPECT_EQ(text, english) << s.name << " " << id;
        }
    }
    EXPECT_EQ(rows, 110);
    const Text named[] = {
        {"pt", 600, "Desfoque Gaussiano"}, {"pt", 601, "Valor"}, {"pt", 602, "Preview"},
        {"fr", 101, "Saturation"},         {"es", 101, "Saturación"}, {"ja_hira", 1000, "Sea (Seigaiha)"},
        {"hi", 1, "Output"},               {"zh_Hans", 1017, "Vertical Stripes"},
        {"zh_Hans", 1018, "横线"},          {"zh_Hant", 1018, "橫線"},
    };
    for (const Text& t : named) {
        use(t.lang);
        EXPECT_EQ(vemo::filterTexts(t.id), QString::fromUtf8(t.text)) << t.lang << " " << t.id;
    }
}

TEST_F(DialogFilterTexts, IdsWithoutRowsAreEmptyInEveryLanguage)
{
    for (const auto& s : kStates) {
        use(s);
        for (int id : {2, 2199, 2302, -1, -99, 44, 106, 3139, 3152, 3503, 4000})
            EXPECT_TRUE(vemo::dialogTexts(id).isEmpty()) << s.name << " " << id;
        for (int id : {99, 603, -1})
            EXPECT_TRUE(vemo::filterTexts(id).isEmpty()) << s.name << " " << id;
    }
}

} // namespace
