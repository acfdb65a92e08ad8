// The brush control panel's size bar, size texts, typed sizes, size steps
// and wheel, without a window.
#include "controls/brush_control.h"

#include "controls/brush_editor.h"
#include "controls/trackbar.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace vemo;

constexpr uint32_t kBack = 0xFFFFFFFFu;

TEST(BrushControl, SizeBarDragsAlongTheMapAndPastTheEnd)
{
    // A bar 200 pixels wide at x 10, as the panel lays it out in its row.
    const struct {
        int pressX;
        int dragX; // where the mouse is when the value is read
        double size;
        bool full; // the whole track filled
    } cases[] = {
        {10, 10, 0.1, false},     {60, 60, 12.55, false},   {110, 110, 25.0, false},
        {10, 160, 50.0, false},   {10, 210, 150.0, true},   // the right end
        {200, 310, 500.0, true},  {200, 360, 1000.0, true}, // past it, the mouse captured
        {200, 410, 2000.0, true}, {200, 900, 2000.0, true}, // twice the width and beyond
        {200, -50, 0.1, false},                             // left of the bar
    };
    for (const auto& c : cases) {
        CTrackbarFill bar;
        bar.setGeometry(10, 0, 200, 16);
        setupBrushSizeBar(bar);
        bar.setValue(80.0);
        bar.press(c.pressX, 8);
        bar.drag(c.dragX, 40); // below the bar too: only x counts
        EXPECT_NEAR(bar.value(), c.size, 1e-9) << c.dragX;
        bar.release(c.dragX, 40);
        bar.drag(c.dragX + 30, 8); // released: no longer follows
        EXPECT_NEAR(bar.value(), c.size, 1e-9) << c.dragX;
        bar.render();
        // Column 198 is the last inside the frame.
        EXPECT_EQ(bar.getPixel(198, 8) != kBack, c.full) << c.dragX;
    }
    // A press outside the bar starts no drag.
    CTrackbarFill bar;
    bar.setGeometry(10, 0, 200, 16);
    setupBrushSizeBar(bar);
    bar.setValue(80.0);
    bar.press(5, 8);
    bar.drag(100, 8);
    EXPECT_DOUBLE_EQ(bar.value(), 80.0);
    // A size shown fills the track in proportion; 150 and more fill it all.
    const struct {
        double size;
        double position;
    } shown[] = {{0.1, 0.0}, {25.0, 100.0}, {50.0, 150.0}, {150.0, 200.0}, {1000.0, 350.0}, {0.01, 0.0}};
    for (const auto& s : shown) {
        bar.setValue(s.size);
        EXPECT_NEAR(bar.position(), s.position, 1e-9) << s.size;
    }
}

TEST(BrushControl, SizeTexts)
{
    const struct {
        double size;
        const char* text;
    } cases[] = {{15.7, "15"}, {15.0, "15"}, {14.96, "15"}, {150.9, "150"}, {2000.0, "2000"}, {2.25, "2.3"},
                 {7.0, "7"},   {0.1, "0.1"}, {0.94, "0.9"},  {12.55, "12.6"}};
    for (const auto& c : cases)
        EXPECT_EQ(brushSizeText(c.size), c.text) << c.size;
    EXPECT_EQ(sizeNumberText(2000.0), "2000");
    EXPECT_EQ(sizeNumberText(0.1), "0.1");
    EXPECT_EQ(sizeNumberText(123.456789), "123.457");
    const struct {
        double alpha;
        const char* text;
    } percents[] = {{1.0, "100 %"}, {0.004, "0 %"}, {0.005, "1 %"}, {0.36, "36 %"}, {0.0, "0 %"}};
    for (const auto& p : percents)
        EXPECT_EQ(opacityPercentText(p.alpha), p.text) << p.alpha;
}

TEST(BrushControl, TypedSizes)
{
    const struct {
        const char* typed;
        double size;
        bool rewrite;
    } cases[] = {
        {"0.5", 0.5, false},   {"40", 40.0, false},  {"3000", 2000.0, true}, {"", 0.1, false},
        {"0", 0.1, false},     {"0.", 0.1, false},   {"1,5", 1.5, false},    {"1,,5", 1.5, false},
        {"0.05", 0.1, true},   {"-4", 0.1, true},    {"abc", 0.1, false},    {" 12 ", 12.0, false},
        {"nan", 0.1, false},   {"inf", 0.1, false},  {"1e3", 1000.0, false}, {"2000", 2000.0, false},
        {"+7", 7.0, false},    {"++7", 0.1, false},  {"7x", 0.1, false},
    };
    for (const auto& c : cases) {
        const TTypedSize t = readTypedSize(c.typed);
        EXPECT_DOUBLE_EQ(t.size, c.size) << '"' << c.typed << '"';
        EXPECT_EQ(t.rewrite, c.rewrite) << '"' << c.typed << '"';
    }
}

TEST(BrushControl, SizeSteps)
{
    const struct {
        double from;
        double down;
        double up;
    } cases[] = {{1.0, 0.9, 1.5}, {15.0, 14.5, 16.0}, {16.0, 15.0, 17.0}, {0.5, 0.4, 0.6}, {0.1, 0.1, 0.2},
                 {14.9, 14.4, 15.4}, {2000.0, 1999.0, 2000.0}, {0.0, 0.1, 0.1}};
    for (const auto& c : cases) {
        EXPECT_NEAR(stepBrushSize(c.from, true), c.down, 1e-12) << c.from;
        EXPECT_NEAR(stepBrushSize(c.from, false), c.up, 1e-12) << c.from;
    }
}

TEST(BrushControl, WheelStepsByWholeNotches)
{
    const struct {
        std::vector<int> deltas;
        std::vector<int> steps; // after each delta
        int left;               // the sum kept afterwards
    } cases[] = {
        {{120}, {1}, 0},
        {{-120}, {-1}, 0},
        {{60, 60}, {0, 1}, 0},
        {{240}, {1}, 0}, // the rest of a larger delta is dropped
        {{-360, 120}, {-1, 1}, 0},
        {{90, -30, 90}, {0, 0, 1}, 0},
        {{-60, -59}, {0, 0}, -119},
        {{15, 15, 15, 15, 15, 15, 15, 15}, {0, 0, 0, 0, 0, 0, 0, 1}, 0},
    };
    for (const auto& c : cases) {
        CWheelSteps wheel;
        for (size_t i = 0; i < c.deltas.size(); ++i)
            EXPECT_EQ(wheel.add(c.deltas[i]), c.steps[i]) << i;
        EXPECT_EQ(wheel.sum(), c.left);
    }
}

} // namespace
