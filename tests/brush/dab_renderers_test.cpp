#include "brush/dab_renderers.h"

#include "brush/brush_info.h"
#include "brush/brush_script.h"
#include "brush/dab_depth_layers.h"
#include "brush/dab_renderer.h"
#include "brush/dab_renderers_ribbon.h"
#include "brush/pen_stroke.h"
#include "brush/stroke_buffers.h"
#include "brush/stroke_engine.h"
#include "brush/stroke_raster.h"
#include "blend/pixel_color.h"
#include "image/dirty_grid.h"
#include "image/tile_rows.h"
#include "support/unity_id.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

// Its own namespace, so that its names do not meet its unity batch mates'.
namespace MARROWLARK_UNITY_ID {
namespace {

using namespace vemo;

namespace {

template <class T>
int tileCountOf(const CImageTile<T, 128>& g)
{
    return int(g.presentTileCount());
}

// An engine bound to layers of every depth over a 256 by 256 document.
struct DabFixture : ::testing::Test, test::TDabDepthLayers {
    void SetUp() override
    {
        ASSERT_TRUE(prepare());
        bindDepth(32);
    }

    TStrokeDab dabAt(double x, double y, double r)
    {
        TStrokeDab d;
        d.init(&stroke, &colours);
        d.x = x;
        d.y = y;
        d.radius = r;
        return d;
    }

    // Renders one dab with the kind's callback; returns drew.
    uint8_t render(int kind, TStrokeDab& dab)
    {
        brush.type = kind;
        engine.setKind(kind);
        const TDabRenderer renderer = dabRendererForKind(kind);
        EXPECT_NE(renderer, nullptr) << kind;
        uint8_t drew = 0;
        if (renderer)
            renderer(engine, dab, drew);
        return drew;
    }
};

} // namespace

TEST(DabRendererTable, EveryKindHasItsCallback)
{
    struct Row {
        int kind;
        TDabRenderer renderer;
    };
    const Row rows[] = {
        {0, &renderDabPen},       {1, &renderDabAirbrush}, {3, &renderDabEraser},
        {4, &renderDabDot},       {5, &renderDabEdge},     {6, &renderDabEdge2},
        {7, &renderDabBlur},      {16, &renderDabRestore}, {17, &renderDabPattern},
        {21, &renderDabPen},      {-1, &renderDabPen},     {1000, &renderDabPen},
        {2, &renderDabWatercolor}, {8, &renderDabFinger},  {9, &renderDabMix},
        {11, &renderDabBitmap},   {13, &renderDabScatter},
        {12, &renderDabBitmapWatercolor}, {14, &renderDabScatterWatercolor},
        {15, &renderDabScatterMix},
        {18, &renderDabRoller},   {19, &renderDabUnified},
        {10, &renderDabScript},   {20, &renderDabLiquify},
    };
    for (const Row& row : rows)
        EXPECT_EQ(dabRendererForKind(row.kind), row.renderer) << row.kind;
}

// The liquify dab paints nothing: it moves the source positions the
// stroke buffers' displacement field holds (document pixels), by the
// brush's mode, reading the field as it was before the dab.
TEST_F(DabFixture, LiquifyMovesTheDisplacementField)
{
    brush.setLiquifyKind();
    brush.options.liquifyAmount = 100;
    const auto at = [&](int x, int y) {
        const uint64_t v = buffers.displacement64.getPixel(x, y);
        return std::make_pair(int32_t(uint32_t(v)), int32_t(uint32_t(v >> 32)));
    };
    // One dab at (100, 100), radius 20, coming from (fromX, 100).
    const auto dab = [&](int mode, double fromX, double opacity) {
        brush.options.liquifyMode = mode;
        TStrokeDab d = dabAt(100.0, 100.0, 20.0);
        d.prevX = fromX;
        d.prevY = 100.0;
        d.opacity = opacity;
        EXPECT_EQ(render(kBrushKindLiquify, d), 1);
        EXPECT_EQ(d.rect, TRect(78, 78, 44, 44));
    };
    const std::pair<int32_t, int32_t> none(0, 0);

    dab(2, 90.0, 1.0); // push along +x: the content comes from behind
    EXPECT_LE(at(100, 100).first, -65536);
    EXPECT_EQ(at(100, 100).second, 0);
    EXPECT_EQ(at(125, 100), none) << "outside the dab";
    EXPECT_FALSE(layer32.hasContent()) << "no pixels are painted";

    buffers.displacement64.clear();
    dab(2, 100.0, 1.0); // no movement yet: push samples each pixel itself
    dab(5, 90.0, 1.0);  // no such mode
    dab(0, 90.0, 0.0);  // opacity 0
    for (int x : {85, 95, 100, 105, 115})
        EXPECT_EQ(at(x, 100), none) << x;

    dab(3, 90.0, 1.0); // the two rotations turn the same pixel opposite ways
    const int32_t right = at(110, 100).second;
    buffers.displacement64.clear();
    dab(4, 90.0, 1.0);
    const int32_t left = at(110, 100).second;
    EXPECT_NE(right, 0);
    EXPECT_EQ(right > 0, left < 0);

    buffers.displacement64.clear();
    dab(0, 90.0, 1.0); // expansion pulls the sources towards the centre,
    const int32_t once = at(110, 100).first;
    dab(0, 90.0, 1.0); // and a second dab starts from where the first left
    EXPECT_LT(once, 0);
    EXPECT_LT(at(110, 100).first, once);
    EXPECT_GT(at(90, 100).first, 0);
}

TEST_F(DabFixture, PenStampsTheBufferOfTheDepth)
{
    struct Row {
        int bits;
        bool wide; // coverage16[0] rather than coverage8
    };
    const Row rows[] = {{1, false}, {8, false}, {16, true}, {32, false}, {64, true}};
    for (const Row row : rows) {
        buffers.clear(true, true);
        bindDepth(row.bits);
        TStrokeDab dab = dabAt(100.0, 100.0, 6.0);
        EXPECT_EQ(render(kBrushKindPen, dab), 1);
        if (row.wide) {
            EXPECT_EQ(buffers.coverage16[0].getPixel(100, 100), 65535) << row.bits;
            EXPECT_EQ(tileCountOf(buffers.coverage8), 0) << row.bits;
        } else {
            EXPECT_EQ(buffers.coverage8.getPixel(100, 100), 255) << row.bits;
            EXPECT_EQ(tileCountOf(buffers.coverage16[0]), 0) << row.bits;
        }
        EXPECT_EQ(buffers.coverage8.getPixel(120, 100), 0);
    }
}

TEST_F(DabFixture, PenRaisesOnlyWhileTheAirbrushAccumulates)
{
    TStrokeDab pen = dabAt(60.0, 60.0, 8.0);
    pen.pressureOpacity = 0.5;
    render(kBrushKindPen, pen);
    const int once = buffers.coverage8.getPixel(60, 60);
    render(kBrushKindPen, pen);
    EXPECT_EQ(buffers.coverage8.getPixel(60, 60), once);
    EXPECT_EQ(once, 127);

    TStrokeDab air = dabAt(160.0, 160.0, 8.0);
    air.opacity = 0.3;
    render(kBrushKindAirbrush, air);
    const int first = buffers.coverage16[0].getPixel(160, 160);
    render(kBrushKindAirbrush, air);
    const int second = buffers.coverage16[0].getPixel(160, 160);
    EXPECT_GT(first, 0);
    EXPECT_GT(second, first);
    EXPECT_LE(second, 65535);
}

TEST_F(DabFixture, LayerOffsetMovesTheStampNotTheRectangle)
{
    engine.setLayerOffset(10, 20);
    TStrokeDab dab = dabAt(5.0, 5.0, 3.0);
    render(kBrushKindPen, dab);
    EXPECT_EQ(buffers.coverage8.getPixel(15, 25), 255);
    EXPECT_EQ(buffers.coverage8.getPixel(5, 5), 0);
    EXPECT_EQ(dab.rect, TRect(0, 0, 10, 10));
}

TEST_F(DabFixture, SelectionLimitsTheStamp)
{
    fillRect(selection, 0, 0, 100, kSize, 255); // left of x = 100 only
    bindDepth(32, &selection);
    TStrokeDab dab = dabAt(100.0, 50.0, 10.0);
    render(kBrushKindPen, dab);
    EXPECT_EQ(buffers.coverage8.getPixel(95, 50), 255);
    EXPECT_EQ(buffers.coverage8.getPixel(104, 50), 0);
}

TEST_F(DabFixture, EdgePensShrinkTheInnerDisc)
{
    brush.options.value[0] = 25; // percent of the radius: inner radius 6
    TStrokeDab dab = dabAt(64.0, 64.0, 8.0);
    EXPECT_EQ(render(kBrushKindEdgePercent, dab), 1);
    EXPECT_EQ(buffers.edgeOuter.getPixel(70, 64), 255);
    EXPECT_EQ(buffers.edgeInner.getPixel(68, 64), 255);
    EXPECT_EQ(buffers.edgeInner.getPixel(71, 64), 0);

    buffers.clear(true, false);
    brush.options.value[0] = 10; // pixels: 8 - 10 leaves no inner disc
    TStrokeDab dab2 = dabAt(64.0, 64.0, 8.0);
    EXPECT_EQ(render(kBrushKindEdgePixels, dab2), 1);
    EXPECT_EQ(buffers.edgeOuter.getPixel(64, 64), 255);
    EXPECT_EQ(tileCountOf(buffers.edgeInner), 0);
}

TEST_F(DabFixture, DotPenSquareWeights)
{
    brush.options.dotSize = 2;
    TStrokeDab dab = dabAt(10.5, 10.5, 0.5);
    EXPECT_EQ(render(kBrushKindDotPen, dab), 1);
    // hx = 178 / 17 + 1 / 34 - 1 = 9.5: columns and rows 9, 10, 11 with
    // weights 9/17, 1 and 8/17 (0.5 quantises to 8/17).
    const double w[3] = {9.0 / 17.0, 1.0, 8.0 / 17.0};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            const int want = std::min(int(w[i] * w[j] * 256.0), 255);
            EXPECT_EQ(buffers.coverage8.getPixel(9 + i, 9 + j), want) << i << "," << j;
        }
    EXPECT_EQ(buffers.coverage8.getPixel(12, 10), 0);
    EXPECT_EQ(buffers.coverage8.getPixel(8, 10), 0);
    // The whole square lies inside the dab's rectangle.
    EXPECT_TRUE(dab.rect.contains(9, 9));
    EXPECT_TRUE(dab.rect.contains(11, 11));

    // At the left edge the weights come from the fraction of a negative hx
    // and the columns left of 0 are skipped.
    TStrokeDab edge = dabAt(0.2, 50.5, 0.5);
    render(kBrushKindDotPen, edge);
    EXPECT_EQ(buffers.coverage8.getPixel(0, 50), 255);
    EXPECT_EQ(buffers.coverage8.getPixel(1, 50), int(3.0 / 17.0 * 256.0));

    // A square wider than the dab's disc still lies inside its rectangle.
    brush.options.dotSize = 8;
    TStrokeDab big = dabAt(100.0, 100.0, 0.5);
    render(kBrushKindDotPen, big);
    EXPECT_GT(buffers.coverage8.getPixel(96, 96), 0);
    EXPECT_GT(buffers.coverage8.getPixel(103, 103), 0);
    EXPECT_TRUE(big.rect.contains(96, 96));
    EXPECT_TRUE(big.rect.contains(104, 104));
}

TEST_F(DabFixture, DotPenThroughTheSelectionAndOnWideTargets)
{
    brush.options.dotSize = 1;
    bindDepth(8);
    TStrokeDab plain = dabAt(30.3, 30.3, 0.5);
    render(kBrushKindDotPen, plain);
    int w[3][3];
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
            w[j][i] = buffers.coverage8.getPixel(29 + i, 29 + j);

    // The same dab through a selection of 128 everywhere: each weight w
    // becomes (w s + ((w s + 1) >> 8) + 1) >> 8.
    buffers.clear(true, true);
    fillRect(selection, 0, 0, kSize, kSize, 128);
    bindDepth(8, &selection);
    TStrokeDab masked = dabAt(30.3, 30.3, 0.5);
    render(kBrushKindDotPen, masked);
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            const int t = w[j][i] * 128;
            EXPECT_EQ(buffers.coverage8.getPixel(29 + i, 29 + j), (t + ((t + 1) >> 8) + 1) >> 8);
        }

    for (int bits : {16, 64}) {
        buffers.clear(true, true);
        bindDepth(bits);
        TStrokeDab wide = dabAt(30.0, 30.0, 0.5);
        EXPECT_EQ(render(kBrushKindDotPen, wide), 0) << bits;
        EXPECT_EQ(tileCountOf(buffers.coverage8), 0) << bits;
    }
}

TEST_F(DabFixture, BlurStampsWeightOnlyOnEightAndThirtyTwoBits)
{
    for (int bits : {1, 8, 16, 32, 64}) {
        buffers.clear(true, true);
        bindDepth(bits);
        TStrokeDab dab = dabAt(40.0, 40.0, 6.0);
        const bool handled = bits == 8 || bits == 32;
        EXPECT_EQ(render(kBrushKindBlur, dab), handled ? 1 : 0) << bits;
        EXPECT_EQ(buffers.coverage8.getPixel(40, 40) > 0, handled) << bits;
    }
}

TEST_F(DabFixture, RestoreBrushCopiesWrappedPixelsOnEightBits)
{
    // Each pixel holds its column, so a copy shows where it came from.
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            layer8.setPixel(x, y, uint8_t(x));
    brush.unified.stroke[0].cloneOffsetX = 100;
    brush.unified.stroke[0].cloneOffsetY = 0;
    colours.antiAlias = 0;
    bindDepth(8);
    TStrokeDab dab = dabAt(200.0, 50.0, 4.0);
    EXPECT_EQ(render(kBrushKindRestore, dab), 1);
    EXPECT_EQ(layer8.getPixel(200, 50), uint8_t((200 + 100) % kSize));
    EXPECT_EQ(layer8.getPixel(220, 50), 220); // outside the dab

    buffers.clear(true, true);
    bindDepth(16);
    TStrokeDab wide = dabAt(50.0, 50.0, 4.0);
    EXPECT_EQ(render(kBrushKindRestore, wide), 0);
    EXPECT_EQ(tileCountOf(layer16), 0);

    bindDepth(32);
    TStrokeDab cover = dabAt(50.0, 50.0, 4.0);
    EXPECT_EQ(render(kBrushKindRestore, cover), 1);
    EXPECT_GT(buffers.coverage8.getPixel(50, 50), 0);
}

TEST_F(DabFixture, PatternDrawsNothingOnWideTargets)
{
    for (int bits : {16, 64}) {
        bindDepth(bits);
        TStrokeDab dab = dabAt(40.0, 40.0, 6.0);
        EXPECT_EQ(render(kBrushKindPattern, dab), 0) << bits;
    }
    EXPECT_EQ(tileCountOf(buffers.coverage8), 0);
    bindDepth(1);
    TStrokeDab dab = dabAt(40.0, 40.0, 6.0);
    EXPECT_EQ(render(kBrushKindPattern, dab), 1);
    EXPECT_EQ(buffers.coverage8.getPixel(40, 40), 255);
}

TEST_F(DabFixture, EraserAndOneBitAirbrush)
{
    TStrokeDab dab = dabAt(80.0, 80.0, 5.0);
    EXPECT_EQ(render(kBrushKindEraser, dab), 1);
    EXPECT_EQ(buffers.coverage16[0].getPixel(80, 80), 65535);

    // The airbrush on a 1-bit layer sets bits of the layer itself.
    bindDepth(1);
    colours.foreground = 0xFF000000u;
    TStrokeDab air = dabAt(30.0, 30.0, 6.0);
    EXPECT_EQ(render(kBrushKindAirbrush, air), 1);
    EXPECT_EQ(layer1.getPixel(30, 30), 1);
    EXPECT_EQ(tileCountOf(buffers.coverage16[0]), 1); // only the eraser's
}

// What a painter sees at a dab's rim: the pen (whatever its tip says) and
// the eraser with a hard tip cover fully up to the radius and stop within
// about a pixel; the airbrush, and the eraser with a soft tip, fade from
// the centre out.
TEST_F(DabFixture, DiscEdgesAreHardOrFadeAsTheKindAndTipSay)
{
    struct Case {
        const char* name;
        int kind;
        bool softTip;
        bool fades;
    };
    const Case cases[] = {
        {"pen", kBrushKindPen, false, false},
        {"pen with a soft tip", kBrushKindPen, true, false},
        {"airbrush", kBrushKindAirbrush, false, true},
        {"eraser", kBrushKindEraser, false, false},
        {"eraser with a soft tip", kBrushKindEraser, true, true},
    };
    constexpr int kRadius = 12;
    std::vector<CBrushTip>& tips = brush.unified.stroke[0].tips;
    if (tips.empty())
        tips.emplace_back();
    colours.antiAlias = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        buffers.clear(true, true);
        tips[0].uSoftEdge = c.softTip ? 1 : 0;
        TStrokeDab dab = dabAt(100.5, 100.5, kRadius);
        ASSERT_EQ(render(c.kind, dab), 1);
        // The share of full coverage along the row through the centre, out
        // to past the rim (the pen of a 32-bit layer stamps coverage8).
        std::vector<double> share;
        for (int x = 100; x <= 100 + kRadius + 3; ++x)
            share.push_back(c.kind == kBrushKindPen ? buffers.coverage8.getPixel(x, 100) / 255.0
                                                    : buffers.coverage16[0].getPixel(x, 100) / 65535.0);
        EXPECT_GT(share.front(), 0.95);
        EXPECT_EQ(share.back(), 0.0);
        int partial = 0;
        for (size_t i = 0; i < share.size(); ++i) {
            if (i > 0) {
                EXPECT_LE(share[i], share[i - 1] + 1e-9) << "x + " << i;
            }
            partial += share[i] > 0.02 && share[i] < 0.98 ? 1 : 0;
        }
        if (c.fades) {
            EXPECT_GE(partial, kRadius / 2);
            EXPECT_GT(share[kRadius / 2], 0.1);
            EXPECT_LT(share[kRadius / 2], 0.9);
        } else {
            EXPECT_LE(partial, 2);
            EXPECT_EQ(share[kRadius - 2], 1.0);
        }
    }
}

TEST_F(DabFixture, PenLayerCellRendering)
{
    std::vector<TStrokeDab> dabs = {dabAt(10.4, 20.6, 3.2), dabAt(130.0, 20.0, 1.0)};
    CDirtyGrid grid(kSize, kSize, 128);
    TRect all;
    unionTileRects(dabs, grid, all);
    // (10, 20) grown by 3 + 2, and (130, 20) grown by 1 + 2.
    EXPECT_EQ(all, TRect(5, 15, 129, 11));
    EXPECT_NE(grid.cell(0, 0), nullptr);

    TRect r;
    penLayerDabRect(r, engine, dabs[0], 0);
    // b = ceil(6.4) = 7, c = -3: (7, 17, 7, 7) grown by 2.
    EXPECT_EQ(r, TRect(5, 15, 11, 11));

    colours.foreground = 0xFF0000FFu;
    const TRect cell(0, 0, 128, 128);
    drawPenLayerDab16(engine, dabs[0], cell);
    EXPECT_EQ(buffers.coverage16[0].getPixel(10, 20), 65535);
    compositePenLayerTile32(engine, dabs[0], cell);
    EXPECT_EQ(layer32.getPixel(10, 20), 0xFF0000FFu);
    EXPECT_EQ(tileCountOf(buffers.coverage16[0]), 0);
    clearTileOfGrid(engine, cell);
    EXPECT_EQ(layer32.getPixel(10, 20), 0u);
}

// ---- The colour-mixing kinds

namespace {

constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kBlue = 0xFF0000FFu;

} // namespace

TEST_F(DabFixture, WatercolourStampsTheCarriedPaintAndPicksUp)
{
    layer32.fill(kRed);
    brush.options.value[0] = 100; // pick-up 0.2
    brush.options.value[1] = 0;   // no refill
    engine.mixAccumulator(0).init32(0, kBlue, 1.0, 1.0);
    TStrokeDab dab = dabAt(100.0, 100.0, 6.0);
    bindDepth(32);
    EXPECT_EQ(render(kBrushKindWatercolor, dab), 1);
    // Four opaque red corners move the paint a fifth of the way to red
    // before it is stamped.
    const TMixAccumulator& acc = engine.mixAccumulator(0);
    EXPECT_DOUBLE_EQ(acc.red, 51.0);
    EXPECT_DOUBLE_EQ(acc.blue, 204.0);
    EXPECT_EQ(color64To32(buffers.color64[0].getPixel(100, 100)), 0xFF3300CCu);
    EXPECT_EQ(buffers.color64[0].getPixel(120, 100), 0u);

    // Over a transparent canvas only the refill changes the paint.
    layer32.clear();
    buffers.clear(true, true);
    brush.options.value[1] = 100; // refill 0.15
    engine.mixAccumulator(0).init32(0, kBlue, 1.0, 1.0);
    engine.mixAccumulator(0).red = 100.0;
    engine.mixAccumulator(0).blue = 0.0;
    render(kBrushKindWatercolor, dab);
    EXPECT_DOUBLE_EQ(engine.mixAccumulator(0).red, 85.0);
    EXPECT_DOUBLE_EQ(engine.mixAccumulator(0).blue, 0.15 * 255.0);
}

TEST_F(DabFixture, WatercolourOnEightBitsAndDepthsWithoutIt)
{
    bindDepth(8);
    brush.options.value[0] = 0;
    brush.options.value[1] = 0;
    TMixAccumulator& acc = engine.mixAccumulator(0);
    acc = TMixAccumulator();
    acc.red = 180.0;
    acc.amount = 1.0;
    TStrokeDab dab = dabAt(50.0, 50.0, 5.0);
    EXPECT_EQ(render(kBrushKindWatercolor, dab), 1);
    EXPECT_EQ(layer8.getPixel(50, 50), 180); // straight into the layer
    for (int bits : {1, 16}) {
        bindDepth(bits);
        TStrokeDab other = dabAt(80.0, 80.0, 5.0);
        EXPECT_EQ(render(kBrushKindWatercolor, other), 0) << bits;
        EXPECT_EQ(render(kBrushKindMix, other), 0) << bits;
        EXPECT_EQ(render(kBrushKindFinger, other), 0) << bits;
    }
    EXPECT_EQ(tileCountOf(buffers.color64[0]), 0);
}

TEST_F(DabFixture, MixRestampsTheMeanUnderTheDab)
{
    // Transparent canvas: the drew flag is set but nothing is stamped.
    TStrokeDab dab = dabAt(100.0, 100.0, 8.0);
    dab.first = 1;
    EXPECT_EQ(render(kBrushKindMix, dab), 1);
    for (int x = 90; x <= 110; ++x)
        EXPECT_EQ(buffers.color64[0].getPixel(x, 100), 0u) << x;

    // A uniform colour comes back unchanged.
    layer32.fill(0xFF336699u);
    buffers.clear(true, true);
    render(kBrushKindMix, dab);
    for (int x = 90; x <= 110; ++x)
        EXPECT_EQ(color64To32(buffers.color64[0].getPixel(x, 100)), 0xFF336699u) << x;

    // Red left of x = 100, blue from it: the centre takes a mix of both.
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            layer32.setPixel(x, y, x < 100 ? kRed : kBlue);
    buffers.clear(true, true);
    render(kBrushKindMix, dab);
    const uint32_t centre = color64To32(buffers.color64[0].getPixel(100, 100));
    EXPECT_EQ(centre >> 24, 0xFFu);
    EXPECT_GT(red32(centre), 60u);
    EXPECT_GT(blue32(centre), 60u);
    EXPECT_EQ(green32(centre), 0u);
}

// Every symmetry copy's first dab carries the first flag. The snapshot
// progress is reset before copy 0's only: a reset for a later copy lets its
// snapshot copy the layer back over what copy 0 mixed in the same cell.
TEST_F(DabFixture, MixKeepsTheFirstCopysDabWhenCopiesShareACell)
{
    for (int depth : {32, 8}) {
        bindDepth(depth);
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                layer32.setPixel(x, y, x < 100 ? kRed : kBlue);
                layer8.setPixel(x, y, x < 100 ? 40 : 220);
            }
        buffers.clear(true, true);
        auto mixedAt = [&](int x) {
            return depth == 32 ? buffers.color64[0].getPixel(x, 100) : uint64_t(buffers.coverage16[0].getPixel(x, 100));
        };
        engine.setCurrentCopy(0);
        TStrokeDab first = dabAt(100.0, 100.0, 8.0);
        first.first = 1;
        ASSERT_EQ(render(kBrushKindMix, first), 1);
        const uint64_t mixed = mixedAt(95);
        // The cell's snapshot alone, away from the dab, differs from the mix.
        ASSERT_NE(mixed, mixedAt(60)) << depth;
        engine.setCurrentCopy(1);
        TStrokeDab mirrored = dabAt(120.0, 100.0, 8.0);
        mirrored.first = 1;
        ASSERT_EQ(render(kBrushKindMix, mirrored), 1);
        EXPECT_EQ(mixedAt(95), mixed) << depth;
        engine.setCurrentCopy(0);
    }
}

TEST_F(DabFixture, FingerDragsThePreviousPixelsAndKeepsTheMass)
{
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            layer32.setPixel(x, y, x < 100 ? kRed : kBlue);
    brush.options.value[0] = 50;
    // Four dabs from the red side into the blue one.
    double prev = 92.0;
    for (int i = 0; i < 4; ++i) {
        TStrokeDab dab = dabAt(prev + 4.0, 128.0, 6.0);
        dab.prevX = prev;
        dab.prevY = 128.0;
        dab.first = i == 0 ? 1 : 0;
        EXPECT_EQ(render(kBrushKindFinger, dab), 1);
        prev += 4.0;
    }
    // One full channel as the snapshot widened it, far left of the dabs.
    const uint64_t mass = (buffers.color64[0].getPixel(0, 128) >> 32) & 0xFFFF;
    ASSERT_GT(mass, 65000u);
    // Red is carried into the blue side; every mixed pixel keeps the sum of
    // its red and blue (colour neither made nor lost) and stays opaque.
    EXPECT_GT(red32(color64To32(buffers.color64[0].getPixel(104, 128))), 40u);
    for (int y = 118; y <= 138; ++y)
        for (int x = 84; x <= 116; ++x) {
            const uint64_t p = buffers.color64[0].getPixel(x, y);
            const uint32_t c = color64To32(p);
            const uint32_t want = x < 100 ? kRed : kBlue;
            if (p == 0)
                continue;
            EXPECT_EQ(c >> 24, 0xFFu) << x << "," << y;
            // Up to a rounding loss per dab.
            EXPECT_NEAR(double(((p >> 32) & 0xFFFF) + (p & 0xFFFF)), double(mass), 8.0)
                << x << "," << y;
            if (std::abs(y - 128) > 9) {
                EXPECT_EQ(c, want) << x << "," << y; // beyond the dabs: only snapshot
            }
        }
    // A finger dab never replaces a pixel outright.
    const uint64_t centre = buffers.color64[0].getPixel(108, 128);
    EXPECT_GT(centre & 0xFFFF, 0u);
}

// On an 8-bit layer the finger drags the values in the 16-bit value buffer
// the same way: dark carried into light, nothing beyond the dabs touched.
TEST_F(DabFixture, FingerDragsEightBitValues)
{
    bindDepth(8);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            layer8.setPixel(x, y, x < 100 ? 30 : 230);
    brush.options.value[0] = 50;
    double prev = 92.0;
    for (int i = 0; i < 4; ++i) {
        TStrokeDab dab = dabAt(prev + 4.0, 128.0, 6.0);
        dab.prevX = prev;
        dab.prevY = 128.0;
        dab.first = i == 0 ? 1 : 0;
        EXPECT_EQ(render(kBrushKindFinger, dab), 1);
        prev += 4.0;
    }
    const CImageTile16& values = buffers.coverage16[0];
    const uint16_t dark = values.getPixel(0, 128);
    ASSERT_GT(dark, 0u);
    // The dark side is carried past the edge into the light side.
    EXPECT_LT(values.getPixel(104, 128), values.getPixel(104, 100));
    EXPECT_GT(values.getPixel(104, 100), dark);
    // No pixel leaves the range of the two values, and beyond the dabs only
    // the snapshot shows.
    for (int y = 110; y <= 146; ++y)
        for (int x = 80; x <= 120; ++x) {
            const uint16_t v = values.getPixel(x, y);
            if (v == 0)
                continue;
            EXPECT_GE(v, dark) << x << "," << y;
            EXPECT_LE(v, values.getPixel(110, 100)) << x << "," << y;
            if (std::abs(y - 128) > 9) {
                EXPECT_EQ(v, x < 100 ? dark : values.getPixel(110, 100)) << x << "," << y;
            }
        }
    // The layer waits for the rasteriser.
    EXPECT_EQ(layer8.getPixel(104, 128), 230);
}

namespace {

// One stroke of the kind through the engine and the rasterisers over a
// 32-bit layer that starts as the canvas colour everywhere; returns the
// largest channel difference from it anywhere on the layer.
int strokeOverUniform(int kind, uint32_t canvas, uint32_t paint)
{
    constexpr int kW = 200, kH = 160;
    CStrokeBuffers buffers;
    EXPECT_TRUE(buffers.resize(kW, kH));
    CImageTile32 layer(kW, kH), backup(kW, kH);
    layer.fill(canvas);
    backup.fill(canvas);
    CBrushInfo brush;
    brush.type = kind;
    brush.setRadius(8.0, true);
    brush.alpha = 1.0;
    CPenStroke stroke;
    stroke.setBrush(&brush);
    for (const double x : {30.0, 80.0, 130.0, 170.0}) {
        TPenSample s;
        s.set(x, 60.0 + x / 4.0, 1.0, 1.0, 0);
        stroke.addSample(s);
    }
    TDabColor colours;
    colours.initFromBrush(brush);
    colours.foreground = paint;
    CStrokeEngine engine;
    engine.setStrokeRasteriser(&rasteriseStroke);
    engine.setKind(kind);
    engine.setTarget(nullptr, &layer, &backup, nullptr, &buffers);
    CDirtyGrid cells(kW, kH, 128);
    TRect region;
    EXPECT_TRUE(engine.drawFromStart(stroke, colours, stroke.count(), region, cells)) << kind;
    int worst = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const uint32_t p = layer.getPixel(x, y);
            for (int shift = 0; shift < 32; shift += 8)
                worst = std::max(worst, std::abs(int((p >> shift) & 0xFF)
                                                 - int((canvas >> shift) & 0xFF)));
        }
    return worst;
}

} // namespace

// Mixing canvas colour with itself changes nothing, whatever the kind
// does with it, up to rounding (the finger's dabs overlap many times, each
// mix truncating); watercolour paint of another colour shows.
TEST(MixingStrokes, UniformCanvasStaysUniform)
{
    const uint32_t canvas = 0xFF336699u;
    EXPECT_LE(strokeOverUniform(kBrushKindFinger, canvas, 0xFF000000u), 2);
    EXPECT_LE(strokeOverUniform(kBrushKindMix, canvas, 0xFF000000u), 1);
    EXPECT_LE(strokeOverUniform(kBrushKindWatercolor, canvas, canvas), 1);
    EXPECT_GT(strokeOverUniform(kBrushKindWatercolor, canvas, 0xFFFFFF00u), 40);
}

} // namespace
} // namespace MARROWLARK_UNITY_ID
