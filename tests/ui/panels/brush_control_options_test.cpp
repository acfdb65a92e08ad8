// The brush control panel's option rows: which rows show for a brush, what
// they show, and when their values go into the brush.
#include "ui/panels/brushes/widget_brush_control.h"

#include "brush/paint_state.h"
#include "support/unity_id.h"
#include "ui/ui_test_app.h"

#include <gtest/gtest.h>

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QSlider>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

// Its own namespace, so that its names do not meet its unity batch mates'.
namespace MARROWLARK_UNITY_ID {
namespace {

using namespace vemo;

namespace {

class BrushControlOptions : public ::testing::Test, uitest::WithApplication {
protected:
    void SetUp() override
    {
        CBrushOptions& o = paint.currentBrush().options;
        o.count = 3;
        o.label[0] = L"Angle";
        o.min[0] = 0;
        o.max[0] = 100;
        o.value[0] = 4;
        o.displayOffset[0] = 1;
        o.label[1] = L"Random";
        o.min[1] = 0;
        o.max[1] = 1;
        o.value[1] = 1;
        o.label[2] = L"Fixed";
        o.min[2] = 0;
        o.max[2] = 0;
        o.value[2] = 0;
        panel.updateControl();
    }

    CPaintState paint;
    WidgetBrushControl panel{&paint};
};

} // namespace

TEST_F(BrushControlOptions, RowsShowTheBrushsOptions)
{
    const struct {
        int row;
        bool slider;
        bool check;
        bool value;
        const char* name;
        const char* shown;
    } rows[] = {
        {0, true, false, true, "Angle", "5"}, // value 4 shown with its offset
        {1, false, true, false, "Random", nullptr},
        {2, true, false, true, "Fixed", "0"}, // a 0..0 range is a slider
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.row);
        EXPECT_EQ(!panel.optionSlider(r.row)->isHidden(), r.slider);
        EXPECT_EQ(!panel.optionCheck(r.row)->isHidden(), r.check);
        EXPECT_EQ(!panel.optionValue(r.row)->isHidden(), r.value);
        EXPECT_EQ(panel.optionName(r.row)->text(), QString::fromLatin1(r.name));
        if (r.shown) {
            EXPECT_EQ(panel.optionValue(r.row)->text(), QString::fromLatin1(r.shown));
        }
    }
    EXPECT_TRUE(panel.optionCheck(1)->isChecked());
    for (int i = 3; i < WidgetBrushControl::kOptionRows; ++i) {
        EXPECT_TRUE(panel.optionName(i)->isHidden()) << i;
        EXPECT_TRUE(panel.optionSlider(i)->isHidden()) << i;
        EXPECT_TRUE(panel.optionCheck(i)->isHidden()) << i;
    }
    EXPECT_FALSE(panel.optionArea()->isHidden());
    EXPECT_TRUE(panel.baseHint()->isHidden());

    paint.currentBrush().options.count = 0;
    panel.updateControl();
    EXPECT_TRUE(panel.optionArea()->isHidden());

    paint.currentBrush().setScriptKind();
    paint.currentBrush().options.count = 1;
    paint.currentBrush().options.usesBase = 1;
    panel.updateControl();
    EXPECT_FALSE(panel.baseHint()->isHidden());
}

// The kinds whose options the kind fixes show the brush editor's names for
// them, with its tool tips; a brush of another kind shows its own names and
// no tip left from the brush before.
TEST_F(BrushControlOptions, FixedOptionsShowTheEditorsNames)
{
    const struct {
        int kind;
        int row;
        const char* name;
        const char* tip;
    } rows[] = {
        {kBrushKindEdgePercent, 0, "Edge Width (%)", ""},
        {kBrushKindEdgePercent, 1, "Color Swap", ""},
        {kBrushKindBitmap, 0, "Brush Spacing", ""},
        {kBrushKindBitmap, 3, "Rotate Random", "Rotation of Drawing Unit"},
        {kBrushKindBitmap, 7, "Rotate Random 2", "Rotation in Stroke Units"},
        {kBrushKindBitmap, 8, "Material Random", ""},
    };
    CBrushInfo& brush = paint.currentBrush();
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        brush.setKind(r.kind);
        panel.updateControl();
        EXPECT_FALSE(panel.optionName(r.row)->isHidden());
        EXPECT_EQ(panel.optionName(r.row)->text(), QString::fromLatin1(r.name));
        EXPECT_EQ(panel.optionName(r.row)->toolTip(), QString::fromLatin1(r.tip));
    }

    brush.setKind(kBrushKindPen);
    brush.options.count = 4;
    brush.options.label[3] = L"Own";
    panel.updateControl();
    EXPECT_EQ(panel.optionName(3)->text(), QStringLiteral("Own"));
    EXPECT_TRUE(panel.optionName(3)->toolTip().isEmpty());
}

// A moved slider only shows its value until the options are stored; a
// click on a check box stores at once.
TEST_F(BrushControlOptions, AMovedSliderIsStoredLaterAndACheckAtOnce)
{
    QSignalSpy stored(&panel, &WidgetBrushControl::optionsStored);
    panel.optionSlider(0)->setValue(30);
    EXPECT_EQ(panel.optionValue(0)->text(), QStringLiteral("31"));
    EXPECT_TRUE(panel.optionsPending());
    EXPECT_EQ(paint.currentBrush().options.value[0], 4);
    EXPECT_EQ(stored.count(), 0);
    panel.storeOptions();
    EXPECT_EQ(paint.currentBrush().options.value[0], 30);
    EXPECT_FALSE(panel.optionsPending());
    EXPECT_EQ(stored.count(), 1);

    panel.optionCheck(1)->click();
    EXPECT_EQ(paint.currentBrush().options.value[1], 0);
    EXPECT_EQ(stored.count(), 2);

    // Still pending when the timer fires: the half-second store.
    panel.optionSlider(0)->setValue(60);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !panel.optionsPending(); }, 10000));
    EXPECT_EQ(paint.currentBrush().options.value[0], 60);
}

TEST_F(BrushControlOptions, NothingIsStoredWhileBusy)
{
    panel.setBusyCheck([] { return true; });
    panel.optionSlider(0)->setValue(70);
    panel.storeOptions();
    EXPECT_EQ(paint.currentBrush().options.value[0], 4);
    EXPECT_EQ(panel.optionSlider(0)->value(), 4);
}

} // namespace
} // namespace MARROWLARK_UNITY_ID
