// The brush editor's logic without windows: Type lists and kind choices,
// the width map and the stored widths, option labels, the pressure gamma
// curve and the post-processing values.
#include "controls/brush_editor.h"

#include "brush/brush_info.h"
#include "controls/trackbar.h"
#include "core/curve.h"
#include "image/image32.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace vemo;

// The unified brush keeps its own list even with the eraser tool, while a pen under that tool
// moves to the eraser list.
TEST(BrushEditor, KindListFollowsTheBrushAndTheTool)
{
    const struct {
        int kind;
        bool eraserTool;
        int list;
        int index;
    } cases[] = {
        {kBrushKindUnified, true, kKindListUnified, 0},
        {kBrushKindPen, true, kKindListEraser, 0},
        {kBrushKindBitmapWatercolor, false, kKindListImageTip, 1},
        {kBrushKindRoller, false, kKindListImageTip, 6},
        {kBrushKindScript, false, kKindListScript, 0},
        {kBrushKindWatercolor, false, kKindListOrdinary, 3},
        {kBrushKindEdgePixels, false, kKindListOrdinary, 7},
        {kBrushKindDotPen, false, kKindListOrdinary, 0}, // not on the list: the first entry
    };
    for (const auto& c : cases) {
        CBrushInfo brush;
        // The unified kind is set up through resetUnified() and the others through setKind().
        if (c.kind == kBrushKindUnified)
            brush.resetUnified();
        else
            brush.setKind(c.kind);
        const TKindListChoice choice = kindListFor(brush, c.eraserTool);
        EXPECT_EQ(choice.list, c.list) << "kind " << c.kind;
        EXPECT_EQ(choice.index, c.index) << "kind " << c.kind;
        // Turning the chosen entry back into a kind gives the brush's own kind just on lists
        // numbered up to kKindListImageTip. The dot pen is the exception there, since it falls
        // back to entry 0, which stands for another kind.
        EXPECT_EQ(kindOfListEntry(choice.list, choice.index) == brush.kind(),
                  c.list <= kKindListImageTip && c.kind != kBrushKindDotPen)
            << "kind " << c.kind;
    }
}

TEST(BrushEditor, ChoosingAnOrdinaryKindSetsItsDefaults)
{
    CBrushInfo brush;
    // Alpha 0.9 and radius 12 differ from the defaults 0.3 and 70 expected below, so a choice that
    // left them alone would fail.
    brush.alpha = 0.9;
    brush.setRadius(12.0, true);
    ASSERT_TRUE(chooseBrushKind(brush, kKindListOrdinary, 1)); // AirBrush
    EXPECT_EQ(brush.kind(), kBrushKindAirbrush);
    EXPECT_DOUBLE_EQ(brush.alpha, 0.3);
    EXPECT_TRUE(brush.unified.stroke[0].uOpacityControl.pressureOn());
    EXPECT_FALSE(brush.unified.stroke[0].uSizeControl.pressureOn());
    EXPECT_DOUBLE_EQ(brush.minR, 0.8);
    // Both curR and R must take the new width; a choice that set one of them would leave the brush
    // with two sizes.
    EXPECT_DOUBLE_EQ(brush.curR, 70.0);
    EXPECT_DOUBLE_EQ(brush.R, 70.0);
    // The brush's own kind, a one-entry list and an index past the list
    // change nothing.
    brush.alpha = 0.5;
    EXPECT_FALSE(chooseBrushKind(brush, kKindListOrdinary, 1));
    EXPECT_FALSE(chooseBrushKind(brush, kKindListEraser, 0));
    // The list's size is the first index past its end. Alpha was moved to 0.5 beforehand so that a
    // refused choice that still wrote the default 0.3 would show.
    EXPECT_FALSE(chooseBrushKind(brush, kKindListOrdinary, kindListSize(kKindListOrdinary)));
    EXPECT_DOUBLE_EQ(brush.alpha, 0.5);
}

TEST(BrushEditor, WatercolorChoiceResetsItsOptionsAndSoftEdge)
{
    CBrushInfo brush;
    // Switched on first, so the 0 found afterwards comes from the choice and not from a fresh
    // brush.
    brush.unified.stroke[0].tips[0].uSoftEdge = 1;
    ASSERT_TRUE(chooseBrushKind(brush, kKindListOrdinary, 3));
    EXPECT_EQ(brush.kind(), kBrushKindWatercolor);
    EXPECT_EQ(brush.unified.stroke[0].tips[0].uSoftEdge, 0);
    EXPECT_EQ(brush.options.value[0], brush.options.def[0]);
    EXPECT_EQ(brush.options.value[1], brush.options.def[1]);
    EXPECT_DOUBLE_EQ(brush.curR, 80.0);
    // On the image-tip list only the kind changes.
    const double alpha = brush.alpha;
    // The list decides how much is reset: here the kind becomes scatter, yet alpha keeps the value
    // the watercolor choice gave it.
    ASSERT_TRUE(chooseBrushKind(brush, kKindListImageTip, 2));
    EXPECT_EQ(brush.kind(), kBrushKindScatter);
    EXPECT_DOUBLE_EQ(brush.alpha, alpha);
}

// From 15 up the width is rounded, so 15.5 is stored as 16, while 14.9 and 7.5 keep their
// fraction. The result stays within 0.1 and 2000.
TEST(BrushEditor, BarWidthsAreWholeFromFifteenPixels)
{
    const struct {
        double bar;
        double stored;
    } cases[] = {{20.4, 20.0}, {15.5, 16.0}, {14.9, 14.9}, {7.5, 7.5}, {0.05, 0.1}, {2500.0, 2000.0}};
    for (const auto& c : cases) {
        CBrushInfo brush;
        brush.R = 33.0;
        // The other two bars are percentages: 40 is stored as alpha 0.4 and 25 as minR 0.25. The
        // returned width is the one written to both curR and R.
        EXPECT_DOUBLE_EQ(storeEditorBars(brush, c.bar, 40.0, 25.0), c.stored) << c.bar;
        EXPECT_DOUBLE_EQ(brush.curR, c.stored);
        EXPECT_DOUBLE_EQ(brush.R, c.stored);
        EXPECT_DOUBLE_EQ(brush.alpha, 0.4);
        EXPECT_DOUBLE_EQ(brush.minR, 0.25);
    }
}

// The map is linear between its points and goes on to twice the track's width. Pixel 500 is
// halfway between 400 (150) and 600 (500), which gives 150 + 350 / 2 = 325.
TEST(BrushEditor, SizeBarMapsTheTrackOntoTheBrushSizes)
{
    CTrackbarFill bar;
    bar.setGeometry(0, 0, 400, 10);
    setupBrushSizeBar(bar);
    const struct {
        int x;
        double value;
    } cases[] = {{0, 0.1}, {200, 25.0}, {300, 50.0}, {400, 150.0}, {600, 500.0}, {700, 1000.0}, {800, 2000.0},
                 {500, 325.0}};
    for (const auto& c : cases) {
        bar.setFromPixel(c.x);
        EXPECT_NEAR(bar.value(), c.value, 1e-9) << c.x;
    }
    // Setting a value is held to the map's lower end as well, so a size of 0 cannot get in.
    bar.setValue(0.0);
    EXPECT_DOUBLE_EQ(bar.value(), 0.1);
}

// A textId of -1 means the slot has no label, and its suffix is then empty and its tipId -1. The
// same option can sit in different slots: text 54 is slot 7 for the bitmap kind but slot 6 for
// bitmap watercolor.
TEST(BrushEditor, OptionLabelsOfTheKindsWithFixedOptions)
{
    const struct {
        int kind;
        int slot;
        int textId;
        const char* suffix;
        int tipId;
    } cases[] = {
        {kBrushKindEdgePixels, 0, 34, " (px)", -1}, {kBrushKindEdgePercent, 0, 34, " (%)", -1},
        {kBrushKindEdgePixels, 1, 69, "", -1},      {kBrushKindEdgePixels, 2, -1, "", -1},
        {kBrushKindBitmap, 3, 42, "", 55},          {kBrushKindBitmap, 7, 54, "", 56},
        {kBrushKindBitmap, 8, 67, "", -1},          {kBrushKindBitmapWatercolor, 6, 54, "", 56},
        {kBrushKindBitmapWatercolor, 8, -1, "", -1}, {kBrushKindRoller, 4, 45, "", 58},
        {kBrushKindRoller, 5, 46, "", 57},          {kBrushKindEraser, 0, 100, "", -1},
        {kBrushKindPen, 0, -1, "", -1},             {kBrushKindUnified, 0, -1, "", -1},
    };
    for (const auto& c : cases) {
        const TOptionLabel label = kindOptionLabel(c.kind, c.slot);
        EXPECT_EQ(label.textId, c.textId) << c.kind << " " << c.slot;
        // Compares the characters, since comparing two const char pointers would compare
        // addresses.
        EXPECT_STREQ(label.suffix, c.suffix) << c.kind << " " << c.slot;
        EXPECT_EQ(label.tipId, c.tipId) << c.kind << " " << c.slot;
    }
    EXPECT_FALSE(kindHasOptionLabels(kBrushKindPen));
    EXPECT_TRUE(kindHasOptionLabels(kBrushKindPattern));
}

// Each half of the track is linear, with 1.0 in the middle: 35 of 140 gives 0.2 + 0.8 / 2 = 0.6,
// and 105 gives 1 + 3 / 2 = 2.5. Positions outside are held to the ends, and a width of 1 or 0,
// which has no usable halves, gives 1.0.
TEST(BrushEditor, GammaFromPosition)
{
    const struct {
        int x;
        int w;
        double gamma;
    } cases[] = {{0, 140, 0.2}, {70, 140, 1.0}, {140, 140, 4.0}, {35, 140, 0.6}, {-10, 140, 0.2},
                 {500, 140, 4.0}, {105, 140, 2.5}, {0, 1, 1.0},  {5, 0, 1.0}};
    for (const auto& c : cases)
        EXPECT_NEAR(gammaFromX(c.x, c.w), c.gamma, 1e-12) << c.x << " of " << c.w;
}

// Matches opaque black exactly, so a blended grey pixel does not count as part of the curve.
bool isBlack(const CImage32& image, int x, int y)
{
    return image.getPixel(x, y) == 0xFF000000u;
}

TEST(BrushEditor, GammaCurveHasNoGaps)
{
    for (double gamma : {0.2, 1.0, 4.0}) {
        CImage32 image;
        ASSERT_TRUE(image.resize(40, 40));
        drawGammaCurve(image, gamma);
        // Every column holds the curve, and each column's curve pixels join
        // the previous column's.
        int previousTop = image.height - 1;
        // The curve rises with x, so once a column is skipped the later ones are too. At gamma 0.2
        // these are columns 38 and 39, where the height rounds to 40 in a picture 40 high.
        for (int x = 0; x < image.width; ++x) {
            // Near the top a soft curve leaves the picture.
            if (int(std::pow(double(x) / image.width, gamma) * image.height + 0.5) >= image.height) {
                previousTop = 0;
                continue;
            }
            int top = -1;
            int bottom = -1;
            for (int y = 0; y < image.height; ++y)
                if (isBlack(image, x, y)) {
                    if (top < 0)
                        top = y;
                    bottom = y;
                }
            ASSERT_GE(top, 0) << "gamma " << gamma << " column " << x;
            EXPECT_LE(bottom, previousTop + 1) << "gamma " << gamma << " column " << x;
            previousTop = top;
        }
    }
    CImage32 line;
    ASSERT_TRUE(line.resize(10, 10));
    // With gamma 1 the height in column x is x, counted up from the bottom row: column 0 is black
    // at row 9 and column 9 at row 0. Column 1 has its pixel at row 8, so its top row stays white.
    drawGammaCurve(line, 1.0);
    EXPECT_TRUE(isBlack(line, 0, 9));
    EXPECT_TRUE(isBlack(line, 9, 0));
    EXPECT_EQ(line.getPixel(1, 0), 0xFFFFFFFFu);
}

TEST(BrushEditor, PostProcessingValuesAsThePageStoresThem)
{
    CBrushPP pp;
    // The list is positional and in percent: 80 becomes stylusMul 0.8. The fades 0.8 and 0.5 sum
    // to 1.3, so both are divided by that and keep their ratio.
    storePPValues(pp, true, {80, 60, 80, 50, 0, 15, 20, 30, 40, 1});
    EXPECT_EQ(pp.on, 1);
    EXPECT_DOUBLE_EQ(pp.stylusMul, 0.8);
    EXPECT_DOUBLE_EQ(pp.fingerMul, 0.6);
    // Fade lengths beyond the whole stroke are scaled to sum 1.
    EXPECT_NEAR(pp.fadeInLen, 0.8 / 1.3, 1e-12);
    EXPECT_NEAR(pp.fadeOutLen, 0.5 / 1.3, 1e-12);
    EXPECT_EQ(pp.fadeFunc, 0);
    EXPECT_DOUBLE_EQ(pp.inkInLen, 0.15);
    EXPECT_DOUBLE_EQ(pp.inkOutLen, 0.2);
    EXPECT_DOUBLE_EQ(pp.inkInAdd, 0.3);
    EXPECT_DOUBLE_EQ(pp.inkOutAdd, 0.4);
    EXPECT_EQ(pp.inkInRand, 0.0);
    EXPECT_EQ(pp.inkFunc, 1);

    // In doubles 0.29 * 100 comes out just below 29, so cutting off the fraction gives 28.
    pp.fadeInLen = 0.29;
    EXPECT_EQ(ppValuesOf(pp).fadeIn, 28); // truncated, not rounded
    // Asserted first because the next line dereferences it; numbers outside the presets, such as 0
    // and 4, give a null pointer.
    ASSERT_NE(ppPreset(3), nullptr);
    EXPECT_EQ(ppPreset(3)->poolInLen, 75);
    EXPECT_EQ(ppPreset(0), nullptr);
    EXPECT_EQ(ppPreset(4), nullptr);
}

} // namespace

namespace {

// The slider is linear between the map's points: 180 is halfway between 160 (1.0) and 200 (3.0),
// so it gives 2.0. positionOf() is the way back, from 0.1 to 80.
TEST(BrushEditor, StrokeIntervalSliderAndLabel)
{
    CPiecewiseMap map;
    setupStrokeIntervalMap(map);
    const struct {
        int slider;
        double interval;
    } cases[] = {{0, 0.01}, {80, 0.1}, {160, 1.0}, {200, 3.0}, {180, 2.0}};
    for (const auto& c : cases)
        EXPECT_NEAR(map.valueAt(c.slider, kStrokeIntervalSteps), c.interval, 1e-12) << c.slider;
    EXPECT_NEAR(map.positionOf(0.1, kStrokeIntervalSteps), 80.0, 1e-9);
    // Labels are percentages cut off, not rounded: 0.0537 is 5.37 and shows as 5.3. A whole number
    // has no decimal, and 123.4 shows as 123.
    const struct {
        double interval;
        const char* text;
    } labels[] = {{0.0537, "5.3"}, {0.01, "1"}, {0.1, "10"}, {1.234, "123"}, {3.0, "300"}};
    for (const auto& l : labels)
        EXPECT_EQ(strokeIntervalText(l.interval), l.text) << l.interval;
}

} // namespace
