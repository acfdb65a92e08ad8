// The brush dock's text tables: rows outside them, a few telling rows, and
// the texts that are put together from rows.
#include "ui/texts/brush_panel_texts.h"
#include "ui/texts/brush_preset_texts.h"

#include "support/unity_id.h"
#include "text_test_support.h"

// Its own namespace, so that its names do not meet its unity batch mates'.
namespace MARROWLARK_UNITY_ID {
namespace {

namespace {

using texttest::kStates;
using texttest::use;
using namespace vemo;

class BrushTexts : public texttest::TextTableTest {};

void useLanguage(const char* name)
{
    for (const auto& s : kStates)
        if (std::string(s.name) == name)
            use(s);
}

} // namespace

TEST_F(BrushTexts, IdsOutsideTheTablesAreEmptyInEveryLanguage)
{
    for (const auto& state : kStates) {
        use(state);
        for (int id : {13, 29, 39, 45, 99, 108, 123, 999, 1000, 1101, -1})
            EXPECT_TRUE(brushPresetTexts(id).isEmpty()) << state.name << " " << id;
        for (int id : {12, 19, 22, -1})
            EXPECT_TRUE(brushPanelTexts(id).isEmpty()) << state.name << " " << id;
        for (int id : {2, -1})
            EXPECT_TRUE(brushGroupTexts(id).isEmpty()) << state.name << " " << id;
        EXPECT_EQ(brushPresetTexts(1100), QStringLiteral("Marrowlark")) << state.name;
    }
}

// The preset brushes' names: Japanese and Korean word them, every other
// language shows the English name; the program's own name stands alone.
TEST_F(BrushTexts, PresetNamesAreJapaneseAndKoreanOnly)
{
    for (int id = 1001; id <= 1100; ++id) {
        use(kStates[0]);
        const QString english = brushPresetTexts(id);
        ASSERT_FALSE(english.isEmpty()) << id;
        for (const auto& state : kStates) {
            use(state);
            const bool own = id < 1100 && (state.column == 0 || state.column == 3);
            if (own)
                EXPECT_NE(brushPresetTexts(id), english) << state.name << " " << id;
            else
                EXPECT_EQ(brushPresetTexts(id), english) << state.name << " " << id;
        }
    }
}

TEST_F(BrushTexts, TellingRows)
{
    struct TCase {
        const char* language;
        QString (*table)(int);
        int id;
        const char* text;
    };
    const TCase cases[] = {
        {"pt", brushPresetTexts, 0, "Caneta"},
        {"pt", brushPresetTexts, 11, "Move Upper"},
        {"zh_Hans", brushPresetTexts, 1001, "4 Pen"},
        {"ja", brushPresetTexts, 1001, "4ペン"},
        {"ko", brushPresetTexts, 44, "(스케치북)"},
        {"de", brushPanelTexts, 6, "Script-Datei zu groß. Hinzufügen abgebrochen. "},
        {"pt", brushPanelTexts, 10, "Add Bitmap Brush (Canvas)"},
        {"ru", brushPanelTexts, 8, "Из холста"},
        {"ja", brushGroupTexts, 0, "ブラシグループ"},
        {"fr", brushGroupTexts, 1, "Name"},
    };
    for (const TCase& c : cases) {
        useLanguage(c.language);
        EXPECT_EQ(c.table(c.id), QString::fromUtf8(c.text)) << c.language << " " << c.id;
    }
}

TEST_F(BrushTexts, TheDeleteQuestionNamesTheBrushOnItsThirdLine)
{
    useLanguage("en");
    const QStringList lines = deleteBrushQuestion(QStringLiteral("My Pen")).split('\n');
    EXPECT_EQ(lines, (QStringList{QStringLiteral("Delete this brush?"), QString(), QStringLiteral("My Pen")}));
}

} // namespace
} // namespace MARROWLARK_UNITY_ID
