/*
 * Checks the lookup of interface texts by id and language. The expected behaviour is held in
 * tables: the language states, the English text of each id with flags for the languages that have
 * their own, and a set of exact translations. Tests set the language through the shared UiLanguage
 * instance, look texts up and compare them with those tables; a text missing in a language must
 * come out in English. The last test puts a Qt translator on top, which sees the chosen text as
 * its source.
 */
#include "core/core_texts.h"

#include "core/ui_language.h"
#include "support/list_translator.h"
#include "support/offscreen_gui_application.h"

#include <gtest/gtest.h>

#include <QtGui/QGuiApplication>

#include <climits>
#include <map>
#include <string>
#include <vector>

namespace {

using vemo::coreText;
using vemo::UiLanguage;
using vemo::test::ListTranslator;

// The interface states a table answers for, with the column each one reads
// (-1: English throughout).
struct LanguageState {
    const char* name;
    int index;
    bool enabled;
    // Position of this language in Row::own, one less than the index for ja to ru.
    int column; // 0 ja, 1 zh_Hans, 2 zh_Hant, 3 ko, 4 pt, 5 es, 6 de, 7 fr, 8 ru
};
// The last entries must all give English for different reasons: no column for the language,
// translation switched off while the index still says ja, and indices outside the list.
const LanguageState kStates[] = {
    {"en", 0, true, -1},     {"ja", 1, true, 0},   {"zh_Hans", 2, true, 1}, {"zh_Hant", 3, true, 2},
    {"ko", 4, true, 3},      {"pt", 5, true, 4},   {"es", 6, true, 5},      {"de", 7, true, 6},
    {"fr", 8, true, 7},      {"ru", 9, true, 8},   {"hi", 10, true, -1},    {"bn", 11, true, -1},
    {"pl", 12, true, -1},    {"ja_hira", 13, true, -1}, {"off", 1, false, -1},
    {"index 20", 20, true, -1}, {"index -1", -1, true, -1}};

// Sets both values every time, since the instance is shared: after the \"off\" state a call that
// set just the index would leave translation disabled.
void use(const LanguageState& s)
{
    UiLanguage::instance()->setLanguage(s.index);
    UiLanguage::instance()->setEnabled(s.enabled);
}

class CoreTexts : public ::testing::Test {
protected:
    // Puts enabled English back so that a state set by one test does not leak into later ones.
    void TearDown() override { use(kStates[0]); }
};

// Which languages have texts of their own, as columns ja..ru.
const char* const kAll = "111111111";
// ja, zh_Hans, zh_Hant and ko; the next constant adds es, the sixth column.
const char* const kCjk = "111100000";
const char* const kCjkEs = "111101000";
const char* const kNone = "000000000";

// own holds nine flags indexed by LanguageState::column. For id 2 they are 111101001: ru, column
// 8, has its own text, and de, column 6, falls back to \"Folder\".
struct Row {
    int id;
    const wchar_t* en;
    const char* own;
};
// Id 11 is left out on purpose, as the test of unknown ids expects it to be empty. Ids 3 and 10
// are both \"Frame\" in English, but 10 has no translations, so the two cannot be merged.
const Row kRows[] = {
    {0, L"Layer", kAll},
    {1, L"Paste", kAll},
    {2, L"Folder", "111101001"},
    {3, L"Frame", kCjk},
    {4, L"Mask", kCjk},
    {5, L"Stencil", kCjk},
    {6, L"Rect", kNone},
    {7, L"Ellipse", kNone},
    {8, L"Polygon", kNone},
    {9, L"Line", kNone},
    {10, L"Frame", kNone},
    {12, L"Stroke", kNone},
    {13, L"Draw a straight line by holding down Shift, Change a brush size by holding down "
         L"Ctrl+Alt and dragging, A+click to activate layer",
     kAll},
    {14, L"Drawing Layer is Hidden", kCjk},
    {15, L"Drawing Layer is Locked", kCjk},
    {16, L"Drawing Layer is being Processed", kCjk},
    {17, L"Brush Type not Compatible with Destination Layer", kCjk},
    {18, L"[Edge Pen] Draw without overlapping by holding down the Ctrl key", kCjk},
    {19, L"[Edge Pen] An opaque brush that enables you to draw with an edge", kCjk},
    {20, L"Add by holding down Shift. Delete by holding down Ctrl.", kAll},
    {21, L"Cannot be edited because the layer is locked", kAll},
    {22, L"Rotate 15 degrees by holding down Ctrl", kAll},
    {23, L"Move Horizontally/Perpendicularly by holding down Shift", kAll},
    {24, L"Zoom In by Clicking. ", kAll},
    {25, L"Zoom Out by Clicking. ", kAll},
    {26, L"Zoom In and Out by dragging up and down.", kAll},
    {27, L"Zoom In and Out by dragging left and right.", kAll},
    {28, L"Determine a vanishing point with 4 clicks.", kCjkEs},
    {29, L"Move snap vertex by Ctrl + drag", kCjkEs},
    {30, L"Create ellipse snap by Ctrl + drag", kCjkEs},
    {31, L"Divide horizontally and vertically by dragging, divide on angles by holding Shift",
     kAll},
    {32, L"Specify the base point by Ctrl+Click (Canvas)", kAll},
    {33, L"Clicking Ctrl and dragging will allow for length to be preserved", kCjk},
    {34, L"Get canvas color with +Shift", kCjk},
    {35, L"Get active layer color with +Shift", kCjk},
};

// Hand-checked texts of other languages.
struct Own {
    int id;
    const char* lang;
    const wchar_t* text;
};
// The flags above prove just that a text differs from English, so two swapped languages would
// pass; these exact strings catch that. Blanks at the end count too, as in id 24 for ja.
const Own kOwn[] = {
    {0, "ja", L"レイヤー"},
    {0, "de", L"Ebene"},
    {0, "fr", L"Masque"},
    {0, "ru", L"Слой"},
    {1, "pt", L"Colar"},
    {2, "es", L"Carpeta"},
    {2, "ru", L"Папка"},
    {3, "zh_Hant", L"幀"},
    {4, "zh_Hans", L"滤镜"},
    {5, "ko", L"스텐실"},
    {13, "zh_Hans", L"边按 Shift 键边画直线、 边按Ctrl+Alt 键边左右拖引来变更尺寸"},
    {20, "zh_Hans", L"按Shift 键来追加,按Ctrl键来删除"},
    {21, "fr", L"Impossible de modifier parce que le masque est verrouillé"},
    {22, "es", L"Para girar en incrementos de 15°, mantanga presionada la tecla Ctrl"},
    {23, "zh_Hans", L"按 Shift 键来水平．垂直地操作"},
    {24, "ja", L"クリックでズームイン. "},
    {24, "ko", L"클릭하여 줌 인"},
    {25, "pt", L"Diminuir zoom com clique. "},
    {25, "ru", L"Уменьшайте, нажав на кнопку мыши. "},
    {28, "es", L"Determinar punto de fuga con un click de 4 puntos"},
    {29, "ja", L"Ctrl＋ドラッグでスナップ頂点の移動"},
    {29, "zh_Hant", L"Ctrl+拖曳移動輔助頂點"},
    {31, "de", L"Teilen Sie durch Ziehen und setzen Sie einen beliebigen Winkel mit + Umschalttaste."},
    {32, "ru", L"Определите базовую точку нажатием Ctrl+Click (Холст)"},
    {33, "ko", L"Ctrl키를 누른 상태로 드래그하여 길이를 유지한 채로 평행이동"},
    {35, "zh_Hant", L"+Shift鍵取得顯示圖層的顏色"},
};

// The reference points into kStates and stays valid for the whole run. An unknown name records a
// failure and gives English, so the caller can go on without a null check.
const LanguageState& state(const char* name)
{
    for (const LanguageState& s : kStates) {
        if (std::string(s.name) == name)
            return s;
    }
    ADD_FAILURE() << name;
    return kStates[0];
}

// The named ids against the English of their rows, so that a row moved in
// the data file cannot leave a name pointing at another text.
TEST_F(CoreTexts, NamedIdsAreTheirRows)
{
    use(kStates[0]);
    const struct {
        int id;
        const wchar_t* en;
    } rows[] = {
        {vemo::kCoreTextLayer, L"Layer"}, {vemo::kCoreTextPaste, L"Paste"},
        {vemo::kCoreTextFolder, L"Folder"}, {vemo::kCoreTextFrame, L"Frame"},
        {vemo::kCoreTextMask, L"Mask"}, {vemo::kCoreTextStencil, L"Stencil"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(coreText(r.id), r.en) << r.id;
}

TEST_F(CoreTexts, EveryRowInEveryLanguageFollowsTheLookupRule)
{
    std::map<int, std::wstring> english;
    for (const Row& row : kRows)
        english[row.id] = row.en;
    for (const LanguageState& s : kStates) {
        use(s);
        for (const Row& row : kRows) {
            const std::wstring text = coreText(row.id);
            // The column is tested first because -1 must not be used as an index into the flags.
            const bool own = s.column >= 0 && row.own[s.column] == '1';
            if (own) {
                EXPECT_FALSE(text.empty()) << s.name << " " << row.id;
                // A translation spelled exactly like the English fails here, so such a row needs
                // the flag 0.
                EXPECT_NE(text, english[row.id]) << s.name << " " << row.id;
            } else {
                EXPECT_EQ(text, english[row.id]) << s.name << " " << row.id;
            }
            EXPECT_EQ(text, vemo::coreTexts(row.id));
        }
    }
    for (const Own& o : kOwn) {
        use(state(o.lang));
        EXPECT_EQ(coreText(o.id), o.text) << o.lang << " " << o.id;
    }
}

// 11 is the gap inside the table and 36 the first id after it; the extreme values would expose an
// index used without a range check.
TEST_F(CoreTexts, UnknownIdsAreEmptyInEveryLanguage)
{
    for (const LanguageState& s : kStates) {
        use(s);
        for (int id : {11, 36, 100, -1, INT_MIN, INT_MAX})
            EXPECT_TRUE(coreText(id).empty()) << s.name << " " << id;
    }
}

TEST_F(CoreTexts, ZoomHintsEndInABlankExceptInKorean)
{
    for (const LanguageState& s : kStates) {
        use(s);
        for (int id : {24, 25}) {
            const std::wstring text = coreText(id);
            // Stops before back(), which is undefined on an empty string.
            ASSERT_FALSE(text.empty());
            // Comparing two truth values checks both directions: Korean must not end in a blank,
            // and the others must, including the states that fall back to English.
            EXPECT_EQ(text.back() == L' ', std::string(s.name) != "ko") << s.name << " " << id;
        }
    }
}

QCoreApplication* application()
{
    // Installing a translator needs an application object, and the offscreen one works without a
    // display.
    vemo::test::offscreenGuiApplication("test_core");
    return QCoreApplication::instance();
}

TEST_F(CoreTexts, TranslatorReplacesTextsAndAnEmptyTranslationFallsBackToEnglish)
{
    ASSERT_TRUE(application());
    ListTranslator translator;
    translator.entries.insert(QStringLiteral("Layer"), QStringLiteral("Layer (t)"));
    // This empty entry is keyed by the Japanese text, because the translator is asked for the text
    // already chosen for the language.
    translator.entries.insert(QStringLiteral("レイヤー"), QStringLiteral(""));
    translator.entries.insert(QStringLiteral("フォルダー"), QStringLiteral("フォルダー (t)"));
    QCoreApplication::installTranslator(&translator);
    use(state("en"));
    EXPECT_EQ(coreText(0), L"Layer (t)");
    use(state("ja"));
    // Two steps: the Japanese text translates to nothing, so the English \"Layer\" takes its
    // place, and that is translated in turn to \"Layer (t)\".
    EXPECT_EQ(coreText(0), L"Layer (t)");
    EXPECT_EQ(coreText(2), L"フォルダー (t)");
    // Id 6 has neither a Japanese text nor a translator entry, so the English passes through
    // unchanged.
    EXPECT_EQ(coreText(6), L"Rect");
    QCoreApplication::removeTranslator(&translator);
    // Once the translator is gone the table's text is back, so no translated result may be kept
    // between lookups.
    EXPECT_EQ(coreText(0), L"レイヤー");
}

} // namespace
