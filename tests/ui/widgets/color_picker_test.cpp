// The colour picker logic: a colour set is found again under the markers,
// presses pick on the square and on the hue in both modes, and a move
// without a drag picks nothing.
#include "ui/widgets/color_picker.h"

#include <gtest/gtest.h>

#include <QtGui/QColor>

#include <cstdlib>

namespace {

int distance(quint32 a, quint32 b)
{
    const QColor x = QColor::fromRgb(a), y = QColor::fromRgb(b);
    return std::abs(x.red() - y.red()) + std::abs(x.green() - y.green()) +
           std::abs(x.blue() - y.blue());
}

TEST(ColorPicker, AColourSetIsFoundAgainUnderTheMarkers)
{
    const quint32 colours[] = {0xFF3366CCu, 0xFFFF0000u, 0xFF808080u, 0xFF00FF7Fu, 0xFF000000u};
    for (const int mode : {0, 1})
        for (const quint32 c : colours) {
            vemo::CBackgroundColorPicker picker;
            picker.setMode(mode);
            picker.layout(256, 200, 1.0);
            picker.setColor(c);
            EXPECT_EQ(picker.color(), c);
            picker.layout(300, 240, 1.0); // a resize keeps the colour
            picker.render(0xFFEFEFEFu);
            EXPECT_EQ(picker.image().width(), 300);
            picker.press(picker.markerX(), picker.markerY(), 1);
            EXPECT_LE(distance(picker.color(), c), 12) << std::hex << c << " mode " << mode;
        }
}

TEST(ColorPicker, PressesPickOnTheSquareAndTheHue)
{
    vemo::CBackgroundColorPicker picker;
    picker.layout(256, 200, 1.0); // mode 0: square 0..231, strip 236..255
    picker.press(231, 0, 1);      // top right: full saturation and value
    EXPECT_TRUE(picker.isDragging());
    EXPECT_EQ(picker.color(), 0xFFFF0000u) << "hue 0 at the top of the strip";
    (void)picker.drag(0, 199, 1);
    EXPECT_EQ(picker.color(), 0xFF000000u);
    picker.endDrag(0, 199, 1);
    (void)picker.drag(231, 0, 1);
    EXPECT_EQ(picker.color(), 0xFF000000u) << "a move without a drag picks nothing";

    picker.press(231, 0, 1);
    picker.endDrag(231, 0, 1);
    picker.press(240, 100, 1); // the strip's middle: hue 180
    EXPECT_EQ(picker.color(), 0xFF00FFFFu);

    vemo::CBackgroundColorPicker ring;
    ring.setMode(1);
    ring.layout(200, 200, 1.0);
    ring.setColor(0xFFFFFFFFu);
    ring.press(100, 5, 1); // the top of the ring: hue 90
    EXPECT_TRUE(ring.isDragging());
    ring.endDrag(100, 5, 1);
    ring.press(ring.markerX(), ring.markerY(), 1); // white: no hue shows
    EXPECT_EQ(ring.color(), 0xFFFFFFFFu);
    (void)ring.drag(200, ring.markerY(), 1);       // along the top to the right edge
    const QColor c = QColor::fromRgb(ring.color());
    EXPECT_NEAR(c.hsvHueF() * 360.0, 90.0, 1.0) << "the hue the ring gave";
}

} // namespace
