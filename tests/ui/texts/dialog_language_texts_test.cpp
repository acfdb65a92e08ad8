#include "ui/texts/document_dialog_texts.h"
#include "ui/texts/palette_texts.h"
#include "ui/texts/print_texts.h"
#include "ui/texts/save_option_texts.h"
#include "ui/texts/shortcut_texts.h"
#include "ui/texts/text_edit_texts.h"
#include "ui/texts/transform_texts.h"

#include "support/unity_id.h"
#include "text_test_support.h"

#include <vector>

// Its own namespace, so that its names do not meet its unity batch mates'.
namespace MARROWLARK_UNITY_ID {

namespace {

using texttest::kAll;
using texttest::kCjk;
using texttest::kNone;
using texttest::kStates;
using texttest::use;

class DialogLanguageTexts : public texttest::TextTableTest {};

// Which languages (ja..ru, see text_test_support.h) word a run of rows
// themselves; the first run that holds an id decides, other ids are English
// everywhere. A '0' also stands for a language whose word is the English one.
struct Run {
    int from, to;
    const char* mask;
};
struct Table {
    const char* name;
    QString (*text)(int);
    std::vector<int> ids;
    std::vector<Run> runs;
};

const char* const kEuropean = "111111111";

const std::vector<Table>& tables()
{
    static const std::vector<Table> list = {
        {"navigator", vemo::navigatorTexts, {0, 1, 2, 3, 4, 5, 6}, {{0, 6, kAll}}},
        {"new image",
         vemo::newImageTexts,
         {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 18, 19, 20, 21, 22,
          23, 24, 25, 26, 27, 28, 29, 30, 40, 41, 42, 43, 54, 55, 56, 57, 60, 61, 62, 63, 64},
         {{7, 7, "110101000"}, {0, 29, kEuropean}, {30, 64, kCjk}}},
        {"palette",
         vemo::paletteTexts,
         {0, 1, 2, 3, 100, 101, 102, 103, 104, 200, 201, 202},
         {{0, 2, kAll}, {100, 102, kAll}, {103, 104, "111100001"}, {3, 202, kCjk}}},
        {"save option", vemo::saveOptionTexts, {0, 1, 2, 3, 4, 5, 14}, {{2, 2, kNone}, {0, 5, kAll}, {14, 14, kCjk}}},
        // The German print texts are the English ones.
        {"print", vemo::printTexts, {0, 1, 2, 3}, {{0, 0, "111111011"}, {1, 3, "111111011"}}},
        {"rasterize",
         vemo::rasterizeTexts,
         {0, 1, 2, 3, 4, 5, 9, 10, 11, 20, 21, 22, 23},
         {{0, 5, kAll}, {9, 23, kCjk}}},
        {"canvas size",
         vemo::canvasSizeTexts,
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 13, 16},
         {{0, 13, kAll}, {16, 16, kCjk}}},
        {"image size", vemo::imageSizeTexts, {0, 1, 4, 5}, {{0, 5, kAll}}},
        {"rotate angle", vemo::rotateAngleTexts, {0, 1, 2}, {{0, 2, kAll}}},
        {"shortcut", vemo::shortcutTexts, {0, 1, 2, 4, 5, 6, 7, 8, 9, 10}, {{0, 10, kCjk}}},
        {"text edit",
         vemo::textEditTexts,
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14, 16, 17, 19, 20, 30, 31, 35},
         {{0, 12, kAll}, {14, 35, kCjk}}},
        {"transform",
         vemo::transformTexts,
         {0, 1, 2, 4, 5, 6, 7, 10, 11, 14, 15, 16, 17, 18, 19},
         {{0, 7, kAll}, {10, 11, "111111011"}, {14, 18, kCjk}, {19, 19, "100000000"}}},
        {"colour balance", vemo::colorBalanceTexts, {200, 201, 202, 203, 204, 205, 206, 207}, {{200, 207, kCjk}}},
    };
    return list;
}

const char* maskOf(const Table& t, int id)
{
    for (const Run& r : t.runs) {
        if (id >= r.from && id <= r.to)
            return r.mask;
    }
    return kNone;
}

// Each language words the rows it covers itself and shows English for the
// rest; Hindi, Bengali, Polish, the hiragana entry and translation switched
// off show English throughout.
TEST_F(DialogLanguageTexts, EachLanguageWordsExactlyTheRowsItCovers)
{
    for (const Table& t : tables()) {
        for (int id : t.ids) {
            use("en");
            const QString english = t.text(id);
            ASSERT_FALSE(english.isEmpty()) << t.name << " " << id;
            const char* mask = maskOf(t, id);
            for (const auto& s : kStates) {
                use(s);
                const QString text = t.text(id);
                if (s.column >= 0 && mask[s.column] == '1')
                    EXPECT_NE(text, english) << s.name << " " << t.name << " " << id;
                else
                    EXPECT_EQ(text, english) << s.name << " " << t.name << " " << id;
            }
        }
    }
}

// The words that must read alike: the numbers, the sizes and the colour
// that the rows name.
TEST_F(DialogLanguageTexts, NumbersAndSharedWordsStand)
{
    for (const auto& s : kStates) {
        use(s);
        EXPECT_TRUE(vemo::newImageTexts(5).contains(QLatin1Char('8'))) << s.name;
        EXPECT_EQ(vemo::saveOptionTexts(2), QStringLiteral("24-bit PNG")) << s.name;
        EXPECT_TRUE(vemo::rasterizeTexts(2).contains(QStringLiteral("32"))) << s.name;
        EXPECT_TRUE(vemo::rasterizeTexts(3).contains(QLatin1Char('8'))) << s.name;
        EXPECT_TRUE(vemo::rasterizeTexts(10).contains(QLatin1Char('1'))) << s.name;
    }
    // The palette panel's and the colour dialog's "Add Color" part only in
    // Chinese.
    for (const char* name : {"ja", "ko", "pt", "es", "de", "fr", "ru"}) {
        use(name);
        EXPECT_EQ(vemo::paletteTexts(0), vemo::paletteTexts(100)) << name;
    }
    for (const char* name : {"zh_Hans", "zh_Hant"}) {
        use(name);
        EXPECT_NE(vemo::paletteTexts(0), vemo::paletteTexts(100)) << name;
    }
    use("pt");
    EXPECT_EQ(vemo::textEditTexts(16) + QStringLiteral(" 2"), QStringLiteral("Edge Width 2"));
    EXPECT_EQ(vemo::colorBalanceTexts(205), QStringLiteral("Mazenda"));
    // The other languages' image transform leaves the Ctrl hint out.
    EXPECT_FALSE(vemo::transformTexts(0).contains(QStringLiteral("Ctrl")));
    use("ja");
    EXPECT_TRUE(vemo::transformTexts(0).contains(QStringLiteral("Ctrl")));
}

} // namespace
} // namespace MARROWLARK_UNITY_ID
