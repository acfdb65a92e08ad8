/*
 * Exercises three slider controls through their geometry, mouse input and rendered pixels: one
 * with several knobs, one that maps positions to values, and one made of cells. Each is also an
 * image, so tests render it and read its pixels directly. A press inside the track starts a drag,
 * moves follow the pointer until the release, and a disabled bar ignores presses.
 */
#include "controls/trackbar.h"

#include "blend/pixel_color.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace vemo;

constexpr uint32_t kDisabled = 0xFFC0C0C0u;

// Compares all 32 bits, alpha included. An image without pixels counts as uniform.
bool uniform(const CImage32& image, uint32_t colour)
{
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (image.getPixel(x, y) != colour)
                return false;
    return true;
}

// Sets up a track starting at x 10 with values 0 to 255 and the upper clamp at 255. Knobs are
// passed in ascending order, as setValue keeps them that way.
void levelsBar(CTrackbar& bar, const std::vector<double>& knobs)
{
    bar.setGeometry(10, 5, 256, 12);
    bar.setRange(0, 255, 255);
    for (double v : knobs)
        bar.addKnob(v);
}

TEST(Trackbar, EqualRangeChangesNothing)
{
    CTrackbar bar;
    // A range without extent is refused as a whole, so the defaults of 0 to 100 and both clamps
    // stay in force.
    bar.setRange(5, 5, 5);
    EXPECT_EQ(bar.minimum(), 0.0);
    EXPECT_EQ(bar.maximum(), 100.0);
    EXPECT_EQ(bar.upperClamp(), 100.0);
    EXPECT_EQ(bar.lowerClamp(), 0.0);
}

TEST(Trackbar, SetValueKeepsOrderThenClamps)
{
    struct Case {
        std::vector<double> knobs;
        int knob;
        double value;
        double stored;
    };
    const Case cases[] = {
        {{0, 255}, 0, 255, 254},  // pushed left of its neighbour by the gap
        {{0, 255}, 1, 0, 1},      // pushed right of its neighbour
        {{0, 255}, 1, 300, 255},  // the upper clamp
        {{0, 255}, 0, 300, 254},  // order first, then clamp
        {{0, 128, 255}, 1, 128.5, 128.5},
        {{0, 128, 255}, 1, -20, 1},
    };
    for (const Case& c : cases) {
        CTrackbar bar;
        levelsBar(bar, c.knobs);
        // A knob stays at least 1 away from its neighbours. Moving knob 1 of 0, 128, 255 to -20
        // stores 1, just right of knob 0, while 128.5 fits and keeps its fraction.
        bar.setValue(c.knob, c.value);
        EXPECT_EQ(bar.value(c.knob), c.stored) << c.knob << " to " << c.value;
    }
}

TEST(Trackbar, OutsideIndicesAreHarmless)
{
    CTrackbar bar;
    levelsBar(bar, {0, 128, 255});
    // Reading a knob that does not exist gives 0, and writing to one leaves the others as they
    // were.
    EXPECT_EQ(bar.value(7), 0.0);
    bar.setValue(-1, 50);
    bar.setValue(3, 50);
    EXPECT_EQ(bar.value(0), 0.0);
    EXPECT_EQ(bar.value(1), 128.0);
    EXPECT_EQ(bar.value(2), 255.0);
}

TEST(Trackbar, CenterKnobTakesTheMiddleOfItsNeighbours)
{
    CTrackbar bar;
    levelsBar(bar, {0, 128, 255});
    // With the right neighbour at 200 and the left at 0 the middle is 100, clearly apart from the
    // knob's old 128.
    bar.setValue(2, 200);
    bar.centerKnob(1);
    EXPECT_EQ(bar.value(1), 100.0);
    bar.centerKnob(0); // no left neighbour
    EXPECT_EQ(bar.value(0), 0.0);
}

TEST(Trackbar, PressPicksTheNearestKnobAndDragFollowsOutsideTheTrack)
{
    CTrackbar bar;
    bar.setGeometry(10, 5, 100, 10);
    bar.addKnob(20);
    bar.addKnob(60);
    // The default range of 0 to 100 on 100 pixels makes one pixel one unit. The pointer is at 40,
    // 20 away from both knobs, and the chosen knob jumps there at once.
    bar.press(10 + 40, 8); // equal distance: the lower index
    EXPECT_TRUE(bar.isDragging());
    EXPECT_EQ(bar.draggedKnob(), 0);
    EXPECT_EQ(bar.value(0), 40.0);
    bar.drag(10 + 30, 500); // y is ignored
    EXPECT_EQ(bar.value(0), 30.0);
    // The release position does not count: the value stays at 30.
    bar.release(0, 0);
    EXPECT_FALSE(bar.isDragging());
    bar.drag(10 + 10, 8);
    EXPECT_EQ(bar.value(0), 30.0);
    bar.press(5, 8); // left of the track
    EXPECT_FALSE(bar.isDragging());
}

TEST(Trackbar, OneKnobFillsUpToItsValueInsideTheFrame)
{
    CTrackbar bar;
    bar.setGeometry(0, 0, 50, 6);
    bar.addKnob(0);
    bar.render(1.0);
    EXPECT_EQ(bar.getPixel(0, 2), 0xFF606060u); // the frame over column 0
    EXPECT_EQ(bar.getPixel(1, 2), 0xFFFFFFFFu); // the back image
    bar.setValue(0, 50);
    bar.render(1.0);
    // Value 50 of 100 on 50 pixels puts the end of the fill at column 25, and column 26 shows the
    // back image again.
    EXPECT_EQ(bar.getPixel(25, 2), accentColor());
    EXPECT_EQ(bar.getPixel(26, 2), 0xFFFFFFFFu);
    // The two checks together say that the filled pixel is opaque and not white.
    EXPECT_EQ(bar.getPixel(24, 2) | 0xFF000000u, bar.getPixel(24, 2));
    EXPECT_NE(bar.getPixel(24, 2), 0xFFFFFFFFu);
}

TEST(Trackbar, SeveralKnobsDrawMarkersWithTheTipAtTheTop)
{
    CTrackbar bar;
    bar.setGeometry(0, 0, 100, 12);
    bar.addKnob(20);
    bar.addKnob(80);
    bar.render(1.0);
    EXPECT_EQ(bar.getPixel(20, 5), 0xFF000000u);
    EXPECT_EQ(bar.getPixel(80, 5), 0xFF000000u);
    // With more than one knob the stretch between the markers stays unfilled.
    EXPECT_EQ(bar.getPixel(50, 5), 0xFFFFFFFFu);
    EXPECT_EQ(bar.getPixel(20, 10), 0xFFFFFFFFu); // below the marker
}

TEST(TrackbarFill, GradientRunsOverTheWholeWidth)
{
    CImage32 image(100, 2);
    image.fill(0);
    fillTrackGradient(image, 99);
    EXPECT_EQ(image.getPixel(0, 1), highlightPaleColor());
    EXPECT_EQ(image.getPixel(99, 1), accentColor());
    CImage32 shortFill(100, 1);
    shortFill.fill(0);
    // The second argument is the last filled column, inclusive: column 10 gets the full accent
    // colour and column 11 is untouched.
    fillTrackGradient(shortFill, 10);
    EXPECT_EQ(shortFill.getPixel(11, 0), 0u);
    EXPECT_EQ(shortFill.getPixel(10, 0), accentColor());
}

TEST(TrackbarFill, PixelLeftOfTheTrackGivesTheFirstValueUntilUpdated)
{
    CTrackbarFill bar;
    bar.setGeometry(20, 0, 100, 10);
    bar.addMapPoint(0.0, 1.0);
    bar.addMapPoint(1.0, 101.0);
    bar.setLowerLimit(5.0);
    bar.press(70, 5);
    // x 70 is 50 of 100 pixels along the track, and halfway between 1 and 101 is 51.
    EXPECT_DOUBLE_EQ(bar.value(), 51.0);
    bar.drag(0, 5);
    EXPECT_EQ(bar.position(), 0.0);
    // The drag takes the first mapped value even though it is below the lower limit of 5. The
    // limit is applied by updatePosition, which also moves the position to (5 - 1) / 100 of the
    // track, 4.
    EXPECT_DOUBLE_EQ(bar.value(), 1.0);
    bar.updatePosition();
    EXPECT_DOUBLE_EQ(bar.value(), 5.0);
    EXPECT_DOUBLE_EQ(bar.position(), 4.0);
}

TEST(TrackbarStep, CellsMapPixelsToValues)
{
    struct Case {
        int x;
        int value;
    };
    const Case cases[] = {{10 + 39, 2}, {10 + 0, 1}, {-500, 1}, {10 + 99, 5}, {900, 5}};
    for (const Case& c : cases) {
        CTrackbarStep bar;
        bar.setGeometry(10, 0, 100, 8);
        bar.setRange(1, 5, 3);
        EXPECT_EQ(bar.cellCount(), 5);
        EXPECT_EQ(bar.cellWidth(), 20);
        // The press has to land on the track to start the drag; the drag itself may leave it and
        // then sticks to the first or last cell. At x 49 the offset 39 / 20 is cell 1, which is
        // value 2.
        bar.press(10, 4);
        bar.drag(c.x, 4);
        EXPECT_EQ(bar.value(), c.value) << c.x;
    }
}

TEST(TrackbarStep, NarrowerThanItsCellsStillMapsPixels)
{
    CTrackbarStep bar;
    bar.setGeometry(0, 0, 4, 8);
    bar.setRange(0, 9, 0);
    // Ten cells on 4 pixels would be 0 wide each; the width is held at 1, so pixel 3 maps to value
    // 3.
    EXPECT_EQ(bar.cellWidth(), 1);
    bar.press(3, 4);
    EXPECT_EQ(bar.value(), 3);
    bar.render();
}

TEST(TrackbarStep, FilledCellsUpToTheValue)
{
    CTrackbarStep bar;
    bar.setGeometry(0, 0, 100, 8);
    bar.setRange(1, 5, 2);
    bar.render();
    EXPECT_EQ(bar.getPixel(0, 4), 0xFF808080u);
    EXPECT_EQ(bar.getPixel(10, 4), 0xFFA3D3F5u);
    // Value 2 in a range from 1 fills two cells, columns 0 to 39, so column 30 is filled and
    // column 50, in the third cell, is not.
    EXPECT_EQ(bar.getPixel(30, 4), 0xFFA3D3F5u);
    EXPECT_EQ(bar.getPixel(50, 4), 0xFFFFFFFFu);
    EXPECT_EQ(bar.getPixel(20, 4), 0xFF808080u); // the gap between cells
}

TEST(Trackbars, DisabledIsUniformAndIgnoresPresses)
{
    CTrackbar bar;
    levelsBar(bar, {0, 255});
    bar.setEnabled(false);
    // This point is on the track, where an enabled bar would start a drag.
    bar.press(20, 8);
    EXPECT_FALSE(bar.isDragging());
    bar.render(1.0);
    EXPECT_TRUE(uniform(bar, kDisabled));

    CTrackbarFill fill;
    fill.setEnabled(false);
    fill.press(5, 5);
    EXPECT_FALSE(fill.isDragging());
    fill.render();
    EXPECT_TRUE(uniform(fill, kDisabled));

    CTrackbarStep step;
    step.setRange(0, 3, 0);
    step.setEnabled(false);
    step.press(5, 5);
    EXPECT_FALSE(step.isDragging());
    step.render();
    EXPECT_TRUE(uniform(step, kDisabled));
}

} // namespace
