// The levels and tone curve dialogs: their controls and texts, the levels'
// mid-tone exponent, the preview on the layer's working copy at every knob
// event and curve release, Cancel leaving the layer alone, and one record
// per apply.
#include "ui/dialogs/filters/dialog_filter_level.h"
#include "ui/dialogs/filters/dialog_filter_tone_curve.h"

#include "ui/dialogs/filter_dialog_fixture.h"
#include "history/undo_history.h"
#include "ui/widgets/trackbar_widgets.h"

#include <gtest/gtest.h>

#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QPushButton>

using namespace vemo;

namespace {

using filtertest::kGrey;

// A pointer event straight to the widget, the left button held from the
// press to the release.
void pointer(QWidget* widget, QEvent::Type type, QPoint at)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, widget->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

void dragCurve(QWidget* box, QPoint from, QPoint to)
{
    pointer(box, QEvent::MouseButtonPress, from);
    pointer(box, QEvent::MouseMove, to);
    pointer(box, QEvent::MouseButtonRelease, to);
}

class LevelCurveDialogsTest : public filtertest::FilterDialogTest {
protected:
    void SetUp() override
    {
        DialogFilterLevel::place() = TDialogPlace();
        DialogFilterToneCurve::place() = TDialogPlace();
        FilterDialogTest::SetUp();
        TFilterCore core;
        ASSERT_TRUE(filterCoreOf(&canvas, core));
        beginFilterPreview(core);
    }
};

TEST(LevelGamma, FollowsTheMidKnobAndIsOneNearTheMiddle)
{
    const struct {
        double black, mid, white, gamma;
    } cases[] = {
        {0, 128, 255, 1.0}, {60, 157.5, 255, 1.0}, {0, 127, 255, 1.0}, {0, 129, 255, 1.0},
        {0, 64, 255, 0.5},  {0, 192, 255, 3.0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(levelGamma(c.black, c.mid, c.white), c.gamma) << c.black << " " << c.mid << " " << c.white;
}

TEST_F(LevelCurveDialogsTest, LevelsStartNeutralAndPreviewEveryKnobEvent)
{
    DialogFilterLevel dialog(host(), nullptr);
    EXPECT_EQ(dialog.windowTitle(), "Levels");
    const TLevelParams p = dialog.levelParams();
    EXPECT_DOUBLE_EQ(p.inputBlack, 0.0);
    EXPECT_DOUBLE_EQ(p.inputMiddle, 128.0 / 255.0);
    EXPECT_DOUBLE_EQ(p.inputWhite, 1.0);
    EXPECT_DOUBLE_EQ(p.outputBlack, 0.0);
    EXPECT_DOUBLE_EQ(p.outputWhite, 1.0);
    EXPECT_DOUBLE_EQ(p.gamma, 1.0);

    dialog.show();
    EXPECT_EQ(repaints, 1); // the preview at show
    // A press near the left end takes the black knob there and recentres
    // the mid knob; press and release each preview.
    const QPoint nearBlack(dialog.inputBar()->width() / 4, dialog.inputBar()->height() / 2);
    pointer(dialog.inputBar(), QEvent::MouseButtonPress, nearBlack);
    pointer(dialog.inputBar(), QEvent::MouseButtonRelease, nearBlack);
    EXPECT_EQ(repaints, 3);
    const CTrackbar& in = dialog.inputBar()->bar;
    EXPECT_GT(in.value(0), 40.0);
    EXPECT_DOUBLE_EQ(in.value(1), (in.value(0) + in.value(2)) * 0.5);
    EXPECT_DOUBLE_EQ(dialog.levelParams().gamma, 1.0);
    EXPECT_NE(previewPixel(), kGrey);
    EXPECT_EQ(layer().grid32.getPixel(10, 10), kGrey);
    EXPECT_EQ(canvas.history()->count(), 0);

    dialog.apply();
    EXPECT_EQ(canvas.history()->count(), 1);
    EXPECT_NE(layer().grid32.getPixel(10, 10), kGrey);
}

TEST_F(LevelCurveDialogsTest, ToneCurvePreviewsOnReleaseAndReset)
{
    DialogFilterToneCurve dialog(host(), nullptr);
    EXPECT_EQ(dialog.windowTitle(), "Tone Curve");
    EXPECT_EQ(dialog.resetButton()->text(), "Reset");
    ASSERT_EQ(dialog.channelBox()->count(), 4);
    EXPECT_EQ(dialog.channelBox()->itemText(0), "RGB");
    dialog.show();
    EXPECT_EQ(repaints, 1);
    EXPECT_TRUE(dialog.channelBox()->isEnabled()); // a 32-bit layer

    // Raise the middle of the master curve.
    WidgetToneCurve* box = dialog.curveBox();
    const int w = box->width();
    const int h = box->height();
    pointer(box, QEvent::MouseButtonPress, QPoint(w / 2, h - 1 - h / 2));
    pointer(box, QEvent::MouseMove, QPoint(w / 2, h / 4));
    EXPECT_EQ(repaints, 1) << "no preview while the point moves";
    pointer(box, QEvent::MouseButtonRelease, QPoint(w / 2, h / 4));
    EXPECT_EQ(repaints, 2);
    EXPECT_NE(previewPixel(), kGrey);
    EXPECT_EQ(layer().grid32.getPixel(10, 10), kGrey);

    dialog.onComboSelect(2);
    EXPECT_EQ(repaints, 2) << "a channel only chooses the curve edited";
    dialog.onReset(false);
    EXPECT_EQ(repaints, 3);
    EXPECT_EQ(dialog.channelBox()->currentIndex(), 0);
    EXPECT_EQ(previewPixel(), kGrey);

    const TToneCurveTables identity = dialog.tables();
    for (const auto& table : identity) {
        ASSERT_EQ(table.size(), 65536u);
        EXPECT_DOUBLE_EQ(table[1000], 1000.0);
        EXPECT_DOUBLE_EQ(table[65535], 65535.0);
    }
    dragCurve(box, QPoint(w / 2, h - 1 - h / 2), QPoint(w / 2, h / 4));
    dialog.apply();
    EXPECT_EQ(canvas.history()->count(), 1);
    EXPECT_NE(layer().grid32.getPixel(10, 10), kGrey);
}

TEST_F(LevelCurveDialogsTest, ToneCurveChannelsAreOfferedForColourLayersOnly)
{
    int pos = 0;
    ASSERT_NE(canvas.document()->addLayer8(pos, true, 0), nullptr);
    canvas.document()->setCurrentLayer(pos);
    DialogFilterToneCurve dialog(host(), nullptr);
    dialog.show();
    EXPECT_FALSE(dialog.channelBox()->isEnabled());
}

} // namespace
