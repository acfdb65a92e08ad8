// The brush control panel's stabiliser and anti-aliasing rows: what they
// show for a brush and what a choice stores in it.
#include "ui/panels/brushes/widget_brush_control.h"

#include "brush/paint_state.h"
#include "support/unity_id.h"
#include "ui/texts/dialog_texts.h"
#include "ui/ui_test_app.h"

#include <gtest/gtest.h>

#include <QtWidgets/QComboBox>

// Its own namespace, so that its names do not meet its unity batch mates'.
namespace MARROWLARK_UNITY_ID {
namespace {

using namespace vemo;

namespace {

class BrushControlRows : public ::testing::Test, uitest::WithApplication {
protected:
    CPaintState paint;
    WidgetBrushControl panel{&paint};
};

} // namespace

TEST_F(BrushControlRows, TheStabilizerShowsTheLevelAndStoresTheItemsLevel)
{
    ASSERT_EQ(panel.stabilizerCombo()->count(), 48);
    const struct {
        int correction; // in the brush
        int index;      // shown
        QString text;   // of the item shown
        int stored;     // in the brush afterwards
    } cases[] = {
        {-1, 0, dialogTexts(kDialogTextUseGlobal), -1}, {0, 1, "0", 0},      {40, 41, "40", 40},
        {45, 41, "40", 40},     {50, 42, "50", 50},  {100, 47, "100", 100},
    };
    for (const auto& c : cases) {
        panel.stabilizerCombo()->setCurrentIndex(3); // a different item first
        paint.currentBrush().correction = c.correction;
        panel.updateControl();
        EXPECT_EQ(panel.stabilizerCombo()->currentIndex(), c.index) << c.correction;
        EXPECT_EQ(panel.stabilizerCombo()->currentText(), c.text) << c.correction;
        EXPECT_EQ(paint.currentBrush().correction, c.stored) << c.correction;
    }
    panel.stabilizerCombo()->setCurrentIndex(47);
    EXPECT_EQ(paint.currentBrush().correction, 100);
    panel.stabilizerCombo()->setCurrentIndex(0);
    EXPECT_EQ(paint.currentBrush().correction, -1);
}

TEST_F(BrushControlRows, AntiAliasingFollowsTheFirstStroke)
{
    ASSERT_EQ(panel.aaCombo()->count(), 3);
    for (int mode : {2, 1, 0}) {
        paint.currentBrush().unified.stroke[0].uAA = mode;
        panel.updateControl();
        EXPECT_EQ(panel.aaCombo()->currentIndex(), mode);
    }
    for (int index : {1, 2, 0}) {
        panel.aaCombo()->setCurrentIndex(index);
        EXPECT_EQ(paint.currentBrush().unified.stroke[0].uAA, index);
    }
}

TEST_F(BrushControlRows, NothingIsStoredWhileBusy)
{
    paint.currentBrush().correction = 5;
    panel.updateControl();
    panel.setBusyCheck([] { return true; });
    panel.stabilizerCombo()->setCurrentIndex(30);
    panel.aaCombo()->setCurrentIndex(2);
    EXPECT_EQ(paint.currentBrush().correction, 5);
    EXPECT_EQ(paint.currentBrush().unified.stroke[0].uAA, 0);
}

} // namespace
} // namespace MARROWLARK_UNITY_ID
