/*
 * Drives a colour picker without a window: it presses and drags at pixel positions, sets colours
 * and lays the picker out again, then reads back markers, colours and rendered pixels. Mode 0 has
 * a saturation and value square beside a vertical hue strip, mode 1 puts the square inside a hue
 * ring. The start helper keeps the order reset, setMode, layout, and one test sets a colour ahead
 * of the layout instead. Comparisons are exact at corners and for the colour that was set, but use
 * a distance bound where the square can only come near a colour.
 */
#include "controls/color_picker.h"

#include "blend/pixel_color.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace {

using namespace vemo;

constexpr uint32_t kBackground = 0xFFEFEFEFu;

// The host's order: construct, reset, mode, layout at the dock's size hint.
void start(CColorPicker& picker, int mode, int width = 128, int height = 100)
{
    picker.reset();
    picker.setMode(mode);
    picker.layout(width, height, 1.0);
}

// Reads the square's own image, so the marker position is relative to the square. A press takes
// view coordinates and needs the origin of svRect added.
uint32_t underMarker(const CColorPicker& picker)
{
    return picker.svImage().getPixel(picker.svX(), picker.svY());
}

TEST(ColorPicker, LayoutOfBothModes)
{
    CColorPicker strip;
    start(strip, 0);
    // The square gets what the strip of 20 and a gap of 4 leave: 128 - 24 = 104.
    EXPECT_EQ(strip.svRect(), TRect(0, 0, 104, 100));
    EXPECT_EQ(strip.hueRect(), TRect(108, 0, 20, 100));

    CColorPicker ring;
    start(ring, 1);
    EXPECT_EQ(ring.ringWidth(), 18);
    // The square spans 28 to 71 around the centre (50, 50). Its corners lie about 22 * 1.41 = 31
    // from the centre, short of the distance 34 at which the ring starts to take presses.
    EXPECT_EQ(ring.svRect(), TRect(28, 28, 44, 44));
}

TEST(ColorPicker, RingPressesByDistanceFromTheCentre)
{
    struct Case {
        int distance;
        bool onRing;
    };
    // 34 and 50 are the first and last distances that take a press. All four points lie right of
    // the square, which ends at x 71, so none may start a drag there.
    const Case cases[] = {{33, false}, {34, true}, {50, true}, {51, false}};
    for (const Case& c : cases) {
        CColorPicker picker;
        start(picker, 1);
        picker.press(50 + c.distance, 50);
        EXPECT_EQ(picker.draggingHue(), c.onRing) << c.distance;
        EXPECT_FALSE(picker.draggingSv());
        picker.endDrag();
        EXPECT_FALSE(picker.draggingHue());
    }
}

TEST(ColorPicker, DragBeyondTheSquareStopsAtItsEdge)
{
    for (int mode = 0; mode < 2; ++mode) {
        CColorPicker picker;
        start(picker, mode);
        const TRect sv = picker.svRect();
        // The drag must begin with a press inside the square; only then do later positions outside
        // it still move the marker.
        picker.press(sv.x + 5, sv.y + 5);
        ASSERT_TRUE(picker.draggingSv());
        // x and y are clamped separately, here to the bottom left corner, where the value is 0 and
        // the colour is black for any hue.
        EXPECT_EQ(picker.drag(sv.x - 40, sv.y + sv.height + 40), 0xFF000000u) << mode;
        EXPECT_EQ(picker.svX(), 0);
        EXPECT_EQ(picker.svY(), sv.height - 1);
        picker.drag(sv.x + sv.width + 40, sv.y - 40);
        EXPECT_EQ(picker.svX(), sv.width - 1);
        EXPECT_EQ(picker.svY(), 0);
    }
}

TEST(ColorPicker, HueDragRecoloursTheSquare)
{
    CColorPicker picker;
    start(picker, 0);
    const TRect hue = picker.hueRect();
    picker.press(hue.x + 2, 50); // half-way down the strip: cyan
    EXPECT_EQ(picker.hueRow(), 50);
    picker.endDrag();
    // The top right corner has full saturation and value, so it shows the hue itself. Red here
    // would mean that the square kept its old hue.
    picker.press(103, 0);
    EXPECT_EQ(picker.color(), picker.svImage().getPixel(103, 0));
    EXPECT_EQ(picker.color(), 0xFF00FFFFu);
}

TEST(ColorPicker, PickedColoursAreOpaqueAndSetColoursKeptAsGiven)
{
    CColorPicker picker;
    start(picker, 0);
    EXPECT_EQ(picker.press(50, 50) >> 24, 0xFFu);
    EXPECT_EQ(picker.drag(60, 20) >> 24, 0xFFu);
    picker.endDrag();
    picker.setColor(0x40336699u);
    EXPECT_EQ(picker.color(), 0x40336699u);
    // A reset moves the markers to the bottom left and hue row 0 but leaves the colour alone, so
    // the markers no longer show the colour that color() returns.
    picker.reset();
    EXPECT_EQ(picker.color(), 0x40336699u);
    EXPECT_EQ(picker.svX(), 0);
    EXPECT_EQ(picker.svY(), 99);
    EXPECT_EQ(picker.hueRow(), 0);
}

TEST(ColorPicker, GreyTakesHueZeroAndTheEarliestOfTheTiedRows)
{
    CColorPicker picker;
    start(picker, 0);
    picker.setColor(0xFF808080u);
    // The tied rows wrap round the end of the strip, and 97 comes first in that order, so a grey
    // does not leave the hue marker at row 0.
    EXPECT_EQ(picker.hueRow(), 97); // rows 97, 98, 99, 0, 1 tie on the grey column
    EXPECT_LE(colorDistanceSq(underMarker(picker), 0xFF808080u), 3 * 2 * 2);
}

TEST(ColorPicker, SetColorPlacesTheMarkersOnTheNearestShownColour)
{
    const uint32_t colours[] = {0xFFFF0000u, 0xFF3366CCu, 0xFF00FF00u, 0xFF123456u, 0xFFF0E0D0u};
    for (int mode = 0; mode < 2; ++mode) {
        for (uint32_t colour : colours) {
            CColorPicker picker;
            start(picker, mode);
            picker.setColor(colour);
            // The bound is that of 6 steps off in each of three channels, 3 * 36 = 108. The square
            // has too few pixels to show every colour, so the marker may be slightly off while
            // color() must stay exact.
            EXPECT_LE(colorDistanceSq(underMarker(picker), colour), 3 * 6 * 6)
                << mode << " " << std::hex << colour;
            EXPECT_EQ(picker.color(), colour);
        }
    }
}

// A hidden dock is never laid out; a colour set then waits for the first
// layout instead of dividing by the strip's height of 0.
TEST(ColorPicker, ColourSetBeforeTheFirstLayoutIsPlacedByIt)
{
    for (int mode = 0; mode < 2; ++mode) {
        CColorPicker early;
        early.reset();
        early.setMode(mode);
        early.setColor(0xFF3366CCu);
        early.layout(128, 100, 1.0);

        // The reference: the same colour set after the layout. Both orders must end in identical
        // marker positions, not just close ones.
        CColorPicker late;
        start(late, mode);
        late.setColor(0xFF3366CCu);

        EXPECT_EQ(early.svX(), late.svX()) << mode;
        EXPECT_EQ(early.svY(), late.svY()) << mode;
        EXPECT_EQ(early.hueRow(), late.hueRow()) << mode;
        EXPECT_EQ(early.hueAngle(), late.hueAngle()) << mode;
        EXPECT_EQ(early.color(), 0xFF3366CCu);
    }
}

TEST(ColorPicker, RenderShowsTheSquareAndTheBackground)
{
    CColorPicker strip;
    start(strip, 0);
    strip.render(kBackground);
    // The mask drops alpha, so only RGB is compared. x 105 lies in the gap, which runs from 104 to
    // 107.
    EXPECT_EQ(strip.view().getPixel(105, 50) & 0xFFFFFFu, kBackground & 0xFFFFFFu); // the gap
    EXPECT_EQ(strip.view().getPixel(103, 0) & 0xFFFFFFu, 0xFF0000u);               // red corner

    CColorPicker ring;
    start(ring, 1);
    ring.render(kBackground);
    EXPECT_EQ(ring.view().getPixel(2, 2) & 0xFFFFFFu, kBackground & 0xFFFFFFu);
    EXPECT_EQ(ring.view().getPixel(28, 28) & 0xFFFFFFu, 0xFFFFFFu); // the square's white corner
    EXPECT_EQ(ring.view().getPixel(71, 28) & 0xFFFFFFu, 0xFF0000u); // hue 0 at angle 0
}

TEST(ColorPicker, LayoutWithoutRoomChangesNothing)
{
    CColorPicker picker;
    start(picker, 0);
    picker.setColor(0xFF3366CCu);
    const int x = picker.svX();
    // Neither call may leave a trace: not the scale of 2, and not the width of 20, which the strip
    // alone would use up. The old rectangles and the marker stay.
    picker.layout(0, 100, 2.0);
    picker.layout(20, 100, 1.0); // no room for the square
    EXPECT_EQ(picker.svRect(), TRect(0, 0, 104, 100));
    EXPECT_EQ(picker.svX(), x);
}

TEST(HueColor, ScreenAnglesGrowClockwise)
{
    // The arguments are offsets from the centre with y growing downwards, so (0, 10) is straight
    // below. The centre itself has no angle and counts as hue 0. At 90 degrees, half-way from
    // yellow to green, red has dropped to 7F.
    EXPECT_EQ(hueColorAt(0, 0), 0xFFFF0000u);
    EXPECT_EQ(hueColorAt(10, 0), 0xFFFF0000u);
    EXPECT_EQ(hueColorAt(-10, 0), 0xFF00FFFFu);
    EXPECT_EQ(hueColorAt(0, 10) & 0xFFFFFFu, 0x7FFF00u); // 90 degrees
}

} // namespace

namespace {

// Sums the plain differences of red, green and blue and skips alpha: 3366CC against 3064CC gives 3
// + 2 + 0 = 5. Unlike colorDistanceSq nothing is squared, so a limit of 12 allows 4 per channel.
int channelDistance(uint32_t a, uint32_t b)
{
    int sum = 0;
    for (int shift : {0, 8, 16})
        sum += std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF));
    return sum;
}

TEST(ColorPicker, AColourSetIsFoundAgainUnderTheMarkersAfterAResize)
{
    const uint32_t colours[] = {0xFF3366CCu, 0xFFFF0000u, 0xFF808080u, 0xFF00FF7Fu, 0xFF000000u};
    for (int mode : {0, 1})
        for (uint32_t colour : colours) {
            CColorPicker picker;
            start(picker, mode, 256, 200);
            picker.setColor(colour);
            // The new layout has to place the markers again from the colour kept, without changing
            // that colour. It is checked before the press below, since a press picks a new one.
            picker.layout(300, 240, 1.0);
            EXPECT_EQ(picker.color(), colour);
            picker.render(kBackground);
            EXPECT_EQ(picker.view().width, 300);
            const uint32_t pressed = picker.press(picker.svRect().x + picker.svX(), picker.svRect().y + picker.svY());
            EXPECT_LE(channelDistance(pressed, colour), 12) << std::hex << colour << " mode " << mode;
        }
}

TEST(ColorPicker, OnlyADragPicksAndAPressBesideItKeepsTheColourGiven)
{
    CColorPicker picker;
    start(picker, 0, 256, 200);
    const TRect sv = picker.svRect();
    EXPECT_EQ(picker.press(sv.x + sv.width - 1, sv.y), 0xFFFF0000u) << "full saturation and value of hue 0";
    EXPECT_EQ(picker.drag(sv.x, sv.y + sv.height - 1), 0xFF000000u);
    picker.endDrag();
    // The return value is the current colour, still black from the drag to the bottom left,
    // although the position is the red corner.
    EXPECT_EQ(picker.drag(sv.x + sv.width - 1, sv.y), 0xFF000000u) << "a move without a drag picks nothing";

    for (int mode : {0, 1}) {
        CColorPicker other;
        start(other, mode, 256, 200);
        other.setColor(0xFF3366CCu);
        // The gap between the square and the strip, or the corner outside the ring.
        const int x = mode == 0 ? other.svRect().x + other.svRect().width + 1 : 0;
        // A press that hits nothing returns the current colour, so the result alone does not tell
        // a miss from a pick; the two dragging flags do.
        EXPECT_EQ(other.press(x, 0), 0xFF3366CCu) << mode;
        EXPECT_FALSE(other.draggingSv() || other.draggingHue());
        EXPECT_EQ(other.color(), 0xFF3366CCu);
    }
}

} // namespace
