/*
 * Checks two lookup tables, one for the text editing dialog and one for the 3D perspective dialog.
 * Named ids are compared with their English, ids without a row must be empty in every language
 * state, and a few lookups show where the 3D table has translations and where it falls back.
 */
#include "ui/texts/text_edit_texts.h"

#include "text_test_support.h"

using namespace texttest;

namespace {

class TextEditTextsTest : public TextTableTest {};

TEST_F(TextEditTextsTest, NamedRowsHoldTheirEnglish)
{
    expectNamedRows(vemo::textEditTexts, {{vemo::kTextEditTitle, "Edit Text"},
                                          {vemo::kTextEditEdgeWidth, "Edge Width"},
                                          {vemo::kTextEditDegrees, "deg."},
                                          {vemo::kTextEditPickFont, "Click to Select Font"}});
    // The two tables number their rows separately, so each needs its own list of names.
    expectNamedRows(vemo::perspective3DTexts,
                    {{vemo::k3DTextTitle, "Edit 3D Perspective"},
                     {vemo::k3DTextCloseQuestion, "Close without applying updates?"},
                     {vemo::k3DTextHintStage, "Stage cannot be controlled"},
                     {vemo::k3DTextName, "Name"}});
}

TEST_F(TextEditTextsTest, IdsWithoutARowAreEmptyInEveryLanguage)
{
    for (const LanguageState& s : kStates) {
        use(s);
        // QString compares null and empty as equal, so either kind passes here.
        for (int id : {-1, 13, 15, 21, 29, 32, 36})
            EXPECT_EQ(vemo::textEditTexts(id), QString()) << s.name << " " << id;
        for (int id : {-1, 8, 17, 25, 36, 42})
            EXPECT_EQ(vemo::perspective3DTexts(id), QString()) << s.name << " " << id;
    }
}

TEST_F(TextEditTextsTest, TheThreeDTextsHaveTheirAsianRows)
{
    use(state("ja"));
    EXPECT_EQ(vemo::perspective3DTexts(vemo::k3DTextTitle), QString::fromUtf8("3Dパースを編集"));
    use(state("zh_Hans"));
    // A row without that language shows the English.
    EXPECT_EQ(vemo::perspective3DTexts(vemo::k3DTextFov), QStringLiteral("FOV"));
    // For this row German shows the English text.
    use(state("de"));
    EXPECT_EQ(vemo::perspective3DTexts(vemo::k3DTextAddBox), QStringLiteral("Add Box"));
}

} // namespace
