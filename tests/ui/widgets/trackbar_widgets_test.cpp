#include "ui/widgets/trackbar_widgets.h"

#include "brush/paint_state.h"

#include "ui/ui_test_app.h"
#include "ui/widgets/color_picker_widget.h"
#include "ui/widgets/scroll_range.h"

#include <gtest/gtest.h>

#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QScrollBar>

#include <string>
#include <vector>

using namespace vemo;

namespace {

void send(QWidget& widget, QEvent::Type type, double x, double y)
{
    QMouseEvent event(type, QPointF(x, y), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

// Counts the callbacks of a widget, in the order they ran.
struct CallbackLog {
    std::string calls;
    template <class W>
    void watch(W& widget)
    {
        widget.pressCallback = [this] { calls += 'p'; };
        widget.moveCallback = [this] { calls += 'm'; };
        widget.releaseCallback = [this] { calls += 'r'; };
    }
};

void dragAcross(QWidget& widget, double from, double to)
{
    send(widget, QEvent::MouseButtonPress, from, 5);
    send(widget, QEvent::MouseMove, to, 5);
    send(widget, QEvent::MouseButtonRelease, to, 5);
}

} // namespace

TEST(LevelTrackbar, OuterKnobsKeepTheMiddleOneCentred)
{
    uitest::application();
    struct Case {
        double from, to;
        double k0, k1, k2;
    };
    // The bar is 200 pixels wide for 0..255: pixel x stands for 1.275 x.
    const Case cases[] = {
        {199, 160, 0, 102, 204},         // knob 2 to 204
        {0, 160, 126.5, 190.75, 255},    // knob 0 stops a gap below the re-centred knob 1
        {100, 50, 0, 63.75, 255},        // the middle knob alone
    };
    for (const Case& c : cases) {
        WidgetLevelTrackbar bar(3);
        dragAcross(bar, c.from, c.to);
        EXPECT_NEAR(bar.bar.value(0), c.k0, 1e-9) << c.from << " to " << c.to;
        EXPECT_NEAR(bar.bar.value(1), c.k1, 1e-9);
        EXPECT_NEAR(bar.bar.value(2), c.k2, 1e-9);
    }
}

TEST(LevelTrackbar, CallbacksAndKinds)
{
    uitest::application();
    WidgetLevelTrackbar two(2);
    EXPECT_EQ(two.bar.knobCount(), 2);
    EXPECT_EQ(two.sizeHint(), QSize(200, 20));
    CallbackLog log;
    log.watch(two);
    dragAcross(two, 100, 120); // equal distance: knob 0
    EXPECT_EQ(log.calls, "pmr");
    EXPECT_NEAR(two.bar.value(0), 120 * 255 / 200.0, 1e-9);
    send(two, QEvent::MouseMove, 10, 5); // no drag: no callback
    EXPECT_EQ(log.calls, "pmr");

    WidgetLevelTrackbar none(5);
    EXPECT_EQ(none.bar.knobCount(), 0);
    CallbackLog quiet;
    quiet.watch(none);
    dragAcross(none, 20, 80);
    EXPECT_EQ(quiet.calls, "pr"); // the press and release still report
}

TEST(TrackbarSimple, ClampsAtBothEndsAndReportsEveryEvent)
{
    uitest::application();
    WidgetTrackbarSimple bar;
    bar.resize(100, 16);
    bar.show();
    CallbackLog log;
    log.watch(bar);
    dragAcross(bar, 50, 400);
    EXPECT_EQ(bar.bar.value(0), 255.0);
    dragAcross(bar, 50, -400);
    EXPECT_EQ(bar.bar.value(0), 0.0);
    EXPECT_EQ(log.calls, "pmrpmr");

    bar.bar.setEnabled(false);
    send(bar, QEvent::MouseButtonPress, 50, 5);
    EXPECT_FALSE(bar.bar.isDragging());
    EXPECT_EQ(bar.bar.value(0), 0.0);
    EXPECT_EQ(log.calls, "pmrpmrp");
}

TEST(TrackbarSimple2, TheValueSurvivesAResize)
{
    uitest::application();
    WidgetTrackbarSimple2 bar;
    bar.bar.addMapPoint(0.0, 0.0);
    bar.bar.addMapPoint(1.0, 1000.0);
    bar.resize(100, 16);
    bar.show();
    dragAcross(bar, 10, 30);
    EXPECT_DOUBLE_EQ(bar.bar.value(), 300.0);
    bar.resize(200, 16);
    EXPECT_DOUBLE_EQ(bar.bar.value(), 300.0);
    EXPECT_DOUBLE_EQ(bar.bar.position(), 60.0);
}

TEST(TrackbarStep, OnePixelCellsOfAWideRange)
{
    uitest::application();
    WidgetTrackbarStep bar;
    bar.resize(91, 16);
    bar.show();
    bar.bar.setRange(10, 100, 10);
    send(bar, QEvent::MouseButtonPress, 45, 5);
    EXPECT_EQ(bar.bar.value(), 55);
    send(bar, QEvent::MouseMove, 44.6, 5); // rounded to 45
    EXPECT_EQ(bar.bar.value(), 55);
}

TEST(ScrollRange, RowsAndPixels)
{
    uitest::application();
    struct Case {
        bool rows;
        int count, rowHeight, page;
        int maximum, single;
    };
    const Case cases[] = {
        {true, 10, 20, 150, 50, 20},
        {true, 3, 20, 150, 0, 20},  // shorter than the page
        {false, 0, 400, 150, 250, 10},
        {false, 0, 100, 150, 0, 10},
    };
    for (const Case& c : cases) {
        QScrollBar bar;
        if (c.rows)
            setScrollRange(bar, c.count, c.rowHeight, c.page);
        else
            setScrollRangePixels(bar, c.rowHeight, c.page);
        EXPECT_EQ(bar.minimum(), 0);
        EXPECT_EQ(bar.maximum(), c.maximum);
        EXPECT_EQ(bar.pageStep(), c.page);
        EXPECT_EQ(bar.singleStep(), c.single);
        bar.setValue(c.maximum);
        EXPECT_EQ(sliderValue(bar), c.maximum);
    }
}

TEST(ColorPickerWidget, AHiddenPickerTakesAColourAndPlacesItWhenShown)
{
    uitest::application();
    ColorPickerWidget picker;
    picker.setColor(0xFF3366CCu); // never laid out yet: no strip height to divide by
    EXPECT_EQ(picker.color(), 0xFF3366CCu);
    picker.resize(128, 100);
    picker.show();
    const uint32_t shown =
        picker.picker().svImage().getPixel(picker.picker().svX(), picker.picker().svY());
    const int dr = int((shown >> 16) & 255) - 0x33, dg = int((shown >> 8) & 255) - 0x66,
              db = int(shown & 255) - 0xCC;
    EXPECT_LE(dr * dr + dg * dg + db * db, 3 * 36);
}

// A picker set up before it is shown (the colour dock at start-up) is laid
// out once, by the resize that shows it, and not for the size of a hidden
// widget it never shows at; it still shows the colour it was given.
TEST(ColorPickerWidget, AHiddenPickerIsLaidOutOnlyAtTheSizeItIsShown)
{
    uitest::application();
    for (int mode : {0, 1}) {
        ColorPickerWidget picker(1 - mode);
        picker.setColor(0xFF3366CCu);
        picker.setMode(mode);
        EXPECT_LT(picker.picker().view().width, picker.width()) << "mode " << mode << ": laid out hidden";
        picker.resize(128, 100);
        picker.show();
        EXPECT_EQ(picker.picker().view().width, 128) << mode;
        EXPECT_EQ(picker.picker().view().height, 100) << mode;
        const uint32_t shown =
            picker.picker().svImage().getPixel(picker.picker().svX(), picker.picker().svY());
        const int dr = int((shown >> 16) & 255) - 0x33, dg = int((shown >> 8) & 255) - 0x66,
                  db = int(shown & 255) - 0xCC;
        EXPECT_LE(dr * dr + dg * dg + db * db, 3 * 36) << mode;
        // Once shown, a change of mode lays it out at once: the square moves.
        const TRect square = picker.picker().svRect();
        picker.setMode(1 - mode);
        EXPECT_NE(picker.picker().svRect(), square) << mode;
    }
}

TEST(ColorPickerWidget, DragsReportOpaqueColours)
{
    uitest::application();
    ColorPickerWidget picker;
    picker.resize(128, 100);
    picker.show();
    std::vector<uint32_t> colours;
    picker.colorPicked = [&](uint32_t c) { colours.push_back(c); };
    send(picker, QEvent::MouseButtonPress, 103, 0); // the square's red corner
    send(picker, QEvent::MouseMove, 0, 99);         // its black corner
    send(picker, QEvent::MouseButtonRelease, 0, 99);
    send(picker, QEvent::MouseMove, 50, 50);        // no drag: nothing
    ASSERT_EQ(colours.size(), 2u);
    EXPECT_EQ(colours[0], 0xFFFF0000u);
    EXPECT_EQ(colours[1], 0xFF000000u);
}

TEST(ColorPickerWidget, DockPickerFollowsTheForegroundAndLayerPickerReportsDragsOnly)
{
    uitest::application();
    CPaintState paint;
    paint.setForeColor(0xFF20A040u);
    WidgetColorPicker dock(paint);
    EXPECT_EQ(dock.picker().mode(), 1); // the hue ring
    dock.syncColor();
    EXPECT_EQ(dock.color(), 0xFF20A040u);

    // Hovering over the layer dialog's picker must not rewrite the layer colour:
    // only a press and its drag report.
    WidgetColorLayer layer;
    EXPECT_EQ(layer.picker().mode(), 0);
    layer.resize(128, 100);
    layer.show();
    int changes = 0;
    layer.setChangeCallback([&] { ++changes; });
    send(layer, QEvent::MouseMove, 40, 40);
    EXPECT_EQ(changes, 0);
    send(layer, QEvent::MouseButtonPress, 103, 0);
    send(layer, QEvent::MouseMove, 0, 99);
    send(layer, QEvent::MouseButtonRelease, 0, 99);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(layer.color(), 0xFF000000u);
}
