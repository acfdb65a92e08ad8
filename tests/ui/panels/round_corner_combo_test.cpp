// The rounded-corner list keeps its rate within 0..1 whatever is typed or
// stored, so no corner passes half the shorter side.
#include "ui/panels/tool_options/round_corner_combo.h"

#include "ui/ui_test_app.h"

#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>

#include <memory>

using namespace vemo;

namespace {

// Checks the editable corner list at its two gates: the line edit, which refuses keys that would
// leave the range, and roundCornerRate, which turns a box or a plain text into a rate from 0 to 1.
class RoundCornerCombo : public ::testing::Test, uitest::WithApplication {};

TEST_F(RoundCornerCombo, StartsAtSixtyWithTheFiveSizes)
{
    std::unique_ptr<QComboBox> box(makeRoundCornerCombo("fillRoundCombo"));
    EXPECT_EQ(box->objectName(), QStringLiteral("fillRoundCombo"));
    EXPECT_TRUE(box->isEditable());
    // A completer could fill in the rest of a listed size while the user is still typing.
    EXPECT_EQ(box->completer(), nullptr);
    ASSERT_EQ(box->count(), 5);
    EXPECT_EQ(box->itemText(0), QStringLiteral("100"));
    EXPECT_EQ(box->itemText(4), QStringLiteral("20"));
    EXPECT_EQ(box->currentText(), QStringLiteral("60"));
    EXPECT_DOUBLE_EQ(roundCornerRate(*box), 0.6);
}

TEST_F(RoundCornerCombo, TypingCannotPassAHundred)
{
    // Only the offending key is dropped: 150 stops at 15 when the last 0 is refused.
    const struct {
        const char* typed;
        const char* shown;
        double rate;
    } cases[] = {
        {"150", "15", 0.15}, {"100", "100", 1.0}, {"-5", "5", 0.05}, {"4a2", "42", 0.42},
        {"", "", 0.0},
    };
    for (const auto& c : cases) {
        std::unique_ptr<QComboBox> box(makeRoundCornerCombo("selectRoundCombo"));
        // The box starts with 60, and the keys would otherwise join that text.
        box->lineEdit()->clear();
        QTest::keyClicks(box->lineEdit(), QString::fromLatin1(c.typed));
        EXPECT_EQ(box->currentText(), QString::fromLatin1(c.shown)) << c.typed;
        EXPECT_DOUBLE_EQ(roundCornerRate(*box), c.rate) << c.typed;
    }
}

TEST_F(RoundCornerCombo, StoredTextsAreClampedWhereRead)
{
    const struct {
        // Plain text skips the key filter. The last number is too large for an int and gives 0,
        // like unreadable text, not 1.
        const char* text;
        double rate;
    } cases[] = {{"150", 1.0}, {"-20", 0.0}, {" 40 ", 0.4}, {"abc", 0.0}, {"99999999999", 0.0}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(roundCornerRate(QString::fromLatin1(c.text)), c.rate) << c.text;
}

} // namespace
