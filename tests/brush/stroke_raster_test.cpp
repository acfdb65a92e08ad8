/*
 * Checks that rebuilding a stroke region gives the backup's pixels with the stroke buffers blended
 * over them, on layers of 1, 8, 16, 32 and 64 bits. The fixture tests fill the buffers by hand,
 * call rasteriseStroke directly and compare the layer with a reference built from the blend
 * functions or with pixels worked out beforehand. The later tests send pen samples through
 * CStrokeEngine with the same rasteriser and compare whole runs across thread counts, across
 * groupings of samples and where a stroke crosses itself. Layer, backup and buffers must be bound
 * to the engine before a rebuild. Buffer positions are layer positions plus the layer offset, so
 * most checks convert between the two.
 */
#include "brush/stroke_raster.h"

#include "blend/blend_modes.h"
#include "blend/blend_op.h"
#include "blend/pixel_color.h"
#include "blend/span_cov16.h"
#include "brush/brush_info.h"
#include "brush/brush_script.h"
#include "brush/dab_renderer.h"
#include "brush/pen_stroke.h"
#include "brush/stroke_buffers.h"
#include "brush/stroke_compose.h"
#include "brush/stroke_engine.h"
#include "core/parallel_for.h"
#include "core/random.h"
#include "filter/filter_scope.h"
#include "filter/gauss_blur.h"
#include "image/dirty_grid.h"
#include "image/region_blend.h"
#include "image/tile_rows.h"
#include "support/same_pixels.h"
#include "support/unity_id.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

// Its own namespace, so that its names do not meet its unity batch mates'.
namespace MARROWLARK_UNITY_ID {
namespace {

using namespace vemo;

namespace {

// Returns int, so that a comparison with a plain 0 does not mix signed and unsigned operands.
template <class T>
int tileCountOf(const CImageTile<T, 128>& g)
{
    return int(g.presentTileCount());
}

// A macro and not a function, so that a failure is reported at the line of the calling test. It
// expands to an EXPECT, so the test goes on and can report further layers that differ.
#define EXPECT_SAME_PIXELS(a, b) EXPECT_TRUE(test::samePixels(a, b))

// Layers of every depth, their backups and the stroke buffers of a 300 by
// 280 document; the layer lies at (5, 7) in it.
struct RasterFixture : ::testing::Test {
    // Neither side is a multiple of the 128 pixel tile: 300 is 2 x 128 + 44 and 280 is 2 x 128 +
    // 24, so the last tile column and row are only partly covered by the image.
    static constexpr int kWidth = 300;
    static constexpr int kHeight = 280;
    static constexpr int kOffsetX = 5;
    static constexpr int kOffsetY = 7;
    CStrokeEngine engine;
    CStrokeBuffers buffers;
    CImageTile1 layer1{kWidth, kHeight}, backup1{kWidth, kHeight};
    CImageTile8 layer8{kWidth, kHeight}, backup8{kWidth, kHeight};
    CImageTile16 layer16{kWidth, kHeight}, backup16{kWidth, kHeight};
    CImageTile32 layer32{kWidth, kHeight}, backup32{kWidth, kHeight};
    CImageTile64 layer64{kWidth, kHeight}, backup64{kWidth, kHeight};
    CBrushInfo brush;
    TDabColor colours;
    // Crosses tile borders; its buffer region is moved by the offset.
    const TRect region{20, 30, 150, 120};

    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with
        // buffers that could not be sized.
        ASSERT_TRUE(buffers.resize(kWidth, kHeight));
        engine.setLayerOffset(kOffsetX, kOffsetY);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                // Blocks of 9 by 5 pixels, one in three of them inked along diagonals. On 32 and
                // 64 bits the blocks between hold half transparent red in each fourth column and
                // clear pixels elsewhere, so a blend meets opaque, partly transparent and empty
                // destinations within a few pixels.
                const bool ink = ((x / 9) + (y / 5)) % 3 == 0;
                backup1.setPixel(x, y, ink ? 1 : 0);
                backup8.setPixel(x, y, uint8_t(ink ? 40 + x % 100 : 0));
                // The largest value is 300 x 199 = 59700, so the cast to 16 bits loses nothing.
                backup16.setPixel(x, y, uint16_t(ink ? 300 * (y % 200) : 0));
                const uint32_t c = ink ? 0xFF000000u | uint32_t(x & 0xFF) << 8 | uint32_t(y & 0xFF)
                                       : (x % 4 == 0 ? 0x80FF0000u : 0u);
                backup32.setPixel(x, y, c);
                backup64.setPixel(x, y, color32To64(c));
            }
        // The layers start as something else, so a missing restore shows.
        fillRect(layer1, 0, 0, kWidth, kHeight, 1);
        fillRect(layer8, 0, 0, kWidth, kHeight, 77);
        fillRect(layer16, 0, 0, kWidth, kHeight, 1234);
        fillRect(layer32, 0, 0, kWidth, kHeight, 0xFF123456u);
        fillRect(layer64, 0, 0, kWidth, kHeight, color32To64(0xFF123456u));
        // Coverage of every strength in a band, full in a block.
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const int v = (x * 3 + y * 5) % 256;
                // One pixel in four, on diagonals, is left unset, so the rasteriser also meets
                // gaps in the coverage. Elsewhere both planes hold the same strength: the factor
                // 257 takes 255 to exactly 65535.
                if ((x + y) % 4 != 0) {
                    buffers.coverage8.setPixel(x, y, uint8_t(v));
                    buffers.coverage16[0].setPixel(x, y, uint16_t(v * 257));
                }
            }
        // The block is given in buffer coordinates. With the offset (5, 7) it lies at x 55 to 84
        // and y 53 to 82 of the layer, which is inside the region. The tests probe buffer pixel
        // (70, 70), layer pixel (65, 63), when they need full coverage.
        fillRect(buffers.coverage8, 60, 60, 30, 30, 255);
        fillRect(buffers.coverage16[0], 60, 60, 30, 30, 65535);
        // At 0.8 the references use 204 of 255 for the 8-bit opacity and 52428 of 65535 for the
        // 16-bit one. Tests that expect an exact colour or a full erase set it to 1.0.
        colours.opacity = 0.8;
        brush.blend = kModeNormal;
        bind(32);
    }

    void bind(int bits)
    {
        // Changes only what the engine points at. Layer pixels, erase mode, target flag and brush
        // options stay as an earlier step in the test left them, and several tests count on that
        // when they move on to the next depth. Any number without a case of its own binds the
        // 32-bit layer.
        switch (bits) {
        case 1:
            engine.setTarget1(nullptr, &layer1, &backup1, nullptr, &buffers);
            break;
        case 8:
            engine.setTarget8(nullptr, &layer8, &backup8, nullptr, &buffers);
            break;
        case 16:
            engine.setTarget16(nullptr, &layer16, &backup16, nullptr, &buffers);
            break;
        case 64:
            engine.setTarget64(nullptr, &layer64, &backup64, nullptr, &buffers);
            break;
        default:
            engine.setTarget(nullptr, &layer32, &backup32, nullptr, &buffers);
            break;
        }
    }

    void run(int kind) { run(kind, region); }
    void run(int kind, const TRect& r)
    {
        // The kind is given twice, in the brush and in the engine, because rasteriseStroke
        // receives both. Setting one alone would leave them disagreeing after an earlier run with
        // another kind.
        brush.type = kind;
        engine.setKind(kind);
        rasteriseStroke(engine, engine.targetMode(), brush, colours, r);
    }

    // What a layer must show after a rebuild: the backup inside the region,
    // then the buffer's part under the region blended by the reference
    // function; outside the region the layer's own pixels.
    template <class T, class Blend>
    CImageTile<T, 128> expected(const CImageTile<T, 128>& layer, const CImageTile<T, 128>& backup,
                                Blend blend)
    {
        // Starts from a copy of the layer, so it has to be called before run. Copied afterwards,
        // the layer would bring any stray write outside the region into the expectation and the
        // comparison could not show it.
        CImageTile<T, 128> e = layer;
        EXPECT_TRUE(restoreTileRegion(e, backup, region));
        blend(e);
        return e;
    }
};

} // namespace

// ---- Pen on every depth: backup + buffers with the layer's rules

TEST_F(RasterFixture, PenOn32BitLayers)
{
    colours.foreground = 0xFF2040C0u;
    // The layer position goes in as the destination and the same position plus the offset as the
    // source. For this region the destination starts at (20, 30) and the buffer is read from (25,
    // 37).
    const CImageTile32 want = expected(layer32, backup32, [&](CImageTile32& e) {
        TBlendParam32 p;
        p.op = kBlendNormalOver;
        p.color = colours.foreground;
        p.opacity = 204;
        blendTile8ToTile32(p, e, region.x, region.y, buffers.coverage8, region.x + kOffsetX,
                           region.y + kOffsetY, region.width, region.height);
    });
    run(kBrushKindPen);
    EXPECT_SAME_PIXELS(layer32, want);
    // Full coverage over a transparent pixel gives the colour at the
    // opacity; outside the region the layer keeps what it had.
    int tx = -1, ty = -1;
    // Searches only inside the block of full coverage and stops both loops at the first hit. That
    // is (57, 55): 57 / 9 + 55 / 5 = 17 is not divisible by 3, so there is no ink, and 57 is not a
    // multiple of 4, so there is no half transparent red either.
    for (int y = 55; y < 80 && tx < 0; ++y)
        for (int x = 56; x < 80 && tx < 0; ++x)
            if (backup32.getPixel(x, y) == 0u) {
                tx = x;
                ty = y;
            }
    ASSERT_GE(tx, 0);
    EXPECT_EQ(layer32.getPixel(tx, ty) & 0x00FFFFFFu, 0x002040C0u);
    // One step of tolerance leaves room for rounding in the blend; the colour bytes above have to
    // match exactly, since nothing lies beneath to mix with.
    EXPECT_NEAR(int(layer32.getPixel(tx, ty) >> 24), 204, 1);
    EXPECT_EQ(layer32.getPixel(5, 5), 0xFF123456u);
    EXPECT_EQ(layer32.getPixel(200, 200), 0xFF123456u);
}

// An 8-bit layer stores ink and not brightness, so the black foreground arrives as 255. The second
// run, at opacity 1.0, starts from the backup again and so reaches the full 255 under full
// coverage, whatever the first run left in the layer.
TEST_F(RasterFixture, PenOn8BitLayersPaintsInkDensity)
{
    bind(8);
    colours.foreground = 0xFF000000u; // black: ink 255
    const CImageTile8 want = expected(layer8, backup8, [&](CImageTile8& e) {
        TBlendParam8 p;
        p.op = kBlendNormal;
        p.color = 255;
        p.opacity = 204;
        blendTile8ToTile8(p, e, region.x, region.y, buffers.coverage8, region.x + kOffsetX,
                          region.y + kOffsetY, region.width, region.height);
    });
    run(kBrushKindPen);
    EXPECT_SAME_PIXELS(layer8, want);
    colours.opacity = 1.0;
    run(kBrushKindPen);
    EXPECT_EQ(layer8.getPixel(70 - kOffsetX, 70 - kOffsetY), 255);
}

// The foreground's brightness picks the operation: a dark colour sets bits and a light one clears
// them. The reference therefore gets an operation but no colour or opacity.
TEST_F(RasterFixture, PenOn1BitLayersSetsOrClearsBits)
{
    bind(1);
    colours.foreground = 0xFF101010u; // dark: op 2
    const CImageTile1 want = expected(layer1, backup1, [&](CImageTile1& e) {
        TBlendParam1 p;
        p.op = kBlendOr;
        blendTile8ToTile1(p, e, region.x, region.y, buffers.coverage8, region.x + kOffsetX,
                          region.y + kOffsetY, region.width, region.height);
    });
    run(kBrushKindPen);
    EXPECT_SAME_PIXELS(layer1, want);
    EXPECT_EQ(layer1.getPixel(70 - kOffsetX, 70 - kOffsetY), 1);

    colours.foreground = 0xFFF0F0F0u; // light: op 7 clears
    run(kBrushKindPen);
    EXPECT_EQ(layer1.getPixel(70 - kOffsetX, 70 - kOffsetY), 0);
}

// The two deep formats take their coverage from the 16-bit plane. The reference visits one pixel
// at a time through getPixel and setPixel, so the rasteriser's way of walking the tiles is
// compared with a loop that knows nothing of tile borders.
TEST_F(RasterFixture, PenOn16And64BitLayersReadsTheWideCoverage)
{
    bind(16);
    colours.foreground = 0xFF000000u;
    const CImageTile16 want16 = expected(layer16, backup16, [&](CImageTile16& e) {
        TBlendParam16 p;
        p.op = kBlendNormal;
        p.color = 65535;
        p.opacity = uint16_t(0.8 * 65535.0);
        for (int y = region.y; y < region.bottom(); ++y)
            for (int x = region.x; x < region.right(); ++x) {
                const uint16_t d = e.getPixel(x, y);
                const uint16_t s = buffers.coverage16[0].getPixel(x + kOffsetX, y + kOffsetY);
                e.setPixel(x, y, blendPixelCov16To16(p, &d, &s));
            }
    });
    run(kBrushKindPen);
    EXPECT_SAME_PIXELS(layer16, want16);

    bind(64);
    colours.foreground = 0xFFFF8000u;
    const CImageTile64 want64 = expected(layer64, backup64, [&](CImageTile64& e) {
        TBlendParam64 p;
        p.op = kBlendNormalOver;
        p.color = color32To64(colours.foreground);
        p.opacity = uint16_t(0.8 * 65535.0);
        for (int y = region.y; y < region.bottom(); ++y)
            for (int x = region.x; x < region.right(); ++x) {
                const uint64_t d = e.getPixel(x, y);
                const uint16_t s = buffers.coverage16[0].getPixel(x + kOffsetX, y + kOffsetY);
                e.setPixel(x, y, blendPixelCov16To64(p, &d, &s));
            }
    });
    run(kBrushKindPen);
    EXPECT_SAME_PIXELS(layer64, want64);
}

// A rebuild has to start from the backup and not from the layer's current pixels. If it blended
// over the previous result, partly covered pixels would grow stronger with the second run. The
// three layers are compared at each depth, so a write to a layer that is not bound would show as
// well.
TEST_F(RasterFixture, RebuildingTwiceShowsTheSameStroke)
{
    for (int bits : {8, 32, 64}) {
        bind(bits);
        run(kBrushKindAirbrush); // parallel blends
        const CImageTile32 once32 = layer32;
        const CImageTile8 once8 = layer8;
        const CImageTile64 once64 = layer64;
        run(kBrushKindAirbrush);
        EXPECT_SAME_PIXELS(layer32, once32);
        EXPECT_SAME_PIXELS(layer8, once8);
        EXPECT_SAME_PIXELS(layer64, once64);
    }
}

// With a 128 by 128 backup for a 300 by 280 layer there is no matching source to restore from. The
// layer must keep its filler colour for these kinds, which means that neither the restore nor the
// blend may touch even the part that both sizes share.
TEST_F(RasterFixture, BackupOfAnotherSizeDrawsNothing)
{
    CImageTile32 small(128, 128);
    engine.setTarget(nullptr, &layer32, &small, nullptr, &buffers);
    const CImageTile32 before = layer32;
    for (int kind : {kBrushKindPen, kBrushKindAirbrush, kBrushKindEraser, kBrushKindDotPen,
                     kBrushKindEdgePercent, kBrushKindPattern})
        run(kind);
    EXPECT_SAME_PIXELS(layer32, before);
}

// ---- Erasing and protected alpha

TEST_F(RasterFixture, ErasingFollowsTheDepthsRules)
{
    fillRect(backup32, 0, 0, kWidth, kHeight, 0xFF336699u);
    // Erase mode stays on for the rest of the test, through the later calls of bind. Each depth
    // gets a uniform backup first, so the results do not depend on the fixture's ink pattern.
    engine.setEraseMode(1);
    colours.opacity = 1.0;
    // The pen erases by coverage x opacity (op 50): full coverage clears.
    run(kBrushKindPen);
    EXPECT_EQ(layer32.getPixel(70 - kOffsetX, 70 - kOffsetY), 0u);
    // 100 of 255 at full opacity takes 100 off the alpha: 255 - 100 = 155, which is 0x9B. The
    // colour bytes stay as they were, while full coverage above leaves a pixel that is zero in its
    // colour bytes too.
    buffers.coverage8.setPixel(100 + kOffsetX, 100 + kOffsetY, 100);
    run(kBrushKindPen);
    EXPECT_EQ(layer32.getPixel(100, 100), 0x9B336699u);

    // The eraser kind erases in proportion through its 16-bit coverage.
    buffers.coverage16[0].setPixel(100 + kOffsetX, 100 + kOffsetY, 100 * 257);
    run(kBrushKindEraser);
    TBlendParam32 p;
    p.op = kBlendEraseProportional;
    const uint32_t d = 0xFF336699u;
    const uint16_t s = 100 * 257;
    EXPECT_EQ(layer32.getPixel(100, 100), blendPixelCov16To32(p, &d, &s));
    EXPECT_EQ(layer32.getPixel(70 - kOffsetX, 70 - kOffsetY), 0u);

    bind(8);
    fillRect(backup8, 0, 0, kWidth, kHeight, 200);
    run(kBrushKindEraser);
    EXPECT_EQ(layer8.getPixel(70 - kOffsetX, 70 - kOffsetY), 0);
    bind(1);
    fillRect(backup1, 0, 0, kWidth, kHeight, 1);
    run(kBrushKindEraser);
    EXPECT_EQ(layer1.getPixel(70 - kOffsetX, 70 - kOffsetY), 0);
    bind(64);
    fillRect(backup64, 0, 0, kWidth, kHeight, color32To64(0xFF336699u));
    run(kBrushKindEraser);
    // The alpha is the top 16 bits of a 64-bit pixel. Only it is checked here, so the colour of
    // the erased pixel is left open.
    EXPECT_EQ(layer64.getPixel(70 - kOffsetX, 70 - kOffsetY) >> 48, 0u);
    // A layer mask painted in erase mode loses mask value (op 7).
    bind(16);
    fillRect(backup16, 0, 0, kWidth, kHeight, 65535);
    run(kBrushKindPen);
    EXPECT_EQ(layer16.getPixel(70 - kOffsetX, 70 - kOffsetY), 0);
}

// Two neighbouring pixels under full coverage tell protection apart from not drawing at all: the
// clear one must stay clear, and the opaque green one must turn into the foreground. The flag is
// set once and must still hold after the 64-bit layer is bound. The small region contains both
// pixels.
TEST_F(RasterFixture, ProtectedAlphaKeepsTransparentPixels)
{
    backup32.setPixel(65, 60, 0u);
    backup32.setPixel(66, 60, 0xFF00FF00u);
    colours.foreground = 0xFFFF0000u;
    colours.opacity = 1.0;
    engine.setTargetFlag(1);
    run(kBrushKindPen, TRect(60, 55, 20, 10));
    EXPECT_EQ(layer32.getPixel(65, 60) >> 24, 0u);
    EXPECT_EQ(layer32.getPixel(66, 60), 0xFFFF0000u);

    bind(64);
    backup64.setPixel(65, 60, 0u);
    run(kBrushKindPen, TRect(60, 55, 20, 10));
    EXPECT_EQ(layer64.getPixel(65, 60) >> 48, 0u);
}

// ---- Kinds

TEST_F(RasterFixture, EdgePensSwapColoursOnlyOn32Bits)
{
    // Removes the fixture's band and block, so that the stroke is carried by the two edge planes
    // alone: an outer square from 100 to 139 and an inner one from 110 to 129, in buffer
    // coordinates. Pixel (120, 120) is in both, pixel (102, 102) only in the outer one.
    buffers.coverage8.clear();
    fillRect(buffers.edgeOuter, 100, 100, 40, 40, 255);
    fillRect(buffers.edgeInner, 110, 110, 20, 20, 255);
    colours.foreground = 0xFFFF0000u;
    colours.background = 0xFF0000FFu;
    colours.opacity = 1.0;
    const int cx = 120 - kOffsetX, cy = 120 - kOffsetY; // interior
    const int rx = 102 - kOffsetX, ry = 102 - kOffsetY; // rim
    run(kBrushKindEdgePercent);
    EXPECT_EQ(layer32.getPixel(cx, cy), 0xFF0000FFu);
    EXPECT_EQ(layer32.getPixel(rx, ry), 0xFFFF0000u);
    // The two colours must reach the layer without leaving tiles in the shared colour buffer. The
    // 64-bit case below asks the same of its own plane.
    EXPECT_EQ(tileCountOf(buffers.color32), 0);
    brush.options.value[1] = 1; // colour swap
    run(kBrushKindEdgePercent);
    EXPECT_EQ(layer32.getPixel(cx, cy), 0xFFFF0000u);
    EXPECT_EQ(layer32.getPixel(rx, ry), 0xFF0000FFu);

    bind(64);
    // The swap option is still 1 here and for the 8-bit run below. Both expect the unswapped
    // arrangement, foreground on the rim and background inside, which shows that the option is
    // ignored on these depths.
    run(kBrushKindEdgePixels);
    EXPECT_EQ(layer64.getPixel(cx, cy), color32To64(0xFF0000FFu));
    EXPECT_EQ(layer64.getPixel(rx, ry), color32To64(0xFFFF0000u));
    EXPECT_EQ(tileCountOf(buffers.color64[0]), 0);

    bind(8);
    colours.foreground = 0xFF000000u; // ink 255 on the rim
    colours.background = 0xFFFFFFFFu; // ink 0 inside
    run(kBrushKindEdgePercent);
    EXPECT_EQ(layer8.getPixel(cx, cy), 0);
    EXPECT_EQ(layer8.getPixel(rx, ry), 255);
}

TEST_F(RasterFixture, DotPenWithoutAntialiasActsFromHalfCoverage)
{
    buffers.coverage8.clear();
    // The two values sit on either side of the threshold: 127 must leave the white pixel alone and
    // 128 must paint it fully black. The third pixel has full coverage over a clear backup, so it
    // shows what becomes of transparent pixels under each operation.
    buffers.coverage8.setPixel(50 + kOffsetX, 50 + kOffsetY, 127);
    buffers.coverage8.setPixel(51 + kOffsetX, 50 + kOffsetY, 128);
    fillRect(backup32, 0, 0, kWidth, kHeight, 0xFFFFFFFFu);
    backup32.setPixel(52, 50, 0u);
    buffers.coverage8.setPixel(52 + kOffsetX, 50 + kOffsetY, 255);
    colours.antiAlias = 0;
    colours.opacity = 1.0;
    colours.foreground = 0xFF000000u;
    run(kBrushKindDotPen);
    EXPECT_EQ(layer32.getPixel(50, 50), 0xFFFFFFFFu);
    EXPECT_EQ(layer32.getPixel(51, 50), 0xFF000000u);
    EXPECT_EQ(layer32.getPixel(52, 50), 0xFF000000u); // source-over (op 67)

    engine.setTargetFlag(1); // op 66 keeps the transparent pixel
    run(kBrushKindDotPen);
    EXPECT_EQ(layer32.getPixel(52, 50) >> 24, 0u);
    EXPECT_EQ(layer32.getPixel(51, 50), 0xFF000000u);

    // The protecting flag is still set, so this also checks which of the two settings decides. The
    // erased pixel loses its alpha but keeps its white colour bytes, 0x00FFFFFF.
    engine.setEraseMode(1); // op 68 wins
    run(kBrushKindDotPen);
    EXPECT_EQ(layer32.getPixel(51, 50), 0x00FFFFFFu);
    EXPECT_EQ(layer32.getPixel(50, 50), 0xFFFFFFFFu);
}

// The rows fit a sigma of radius / 300 x (0.5 + 49.5 x amount / 100), never below 0.5, and a
// margin of the whole part of 3 x sigma, plus 2. For radius 60 and amount 50 that is 0.2 x 25.25 =
// 5.05, then 15 + 2 = 17. The first row shows the lower limit.
TEST(StrokeRasterBlur, SigmaAndMargin)
{
    struct Row {
        double radius;
        int amount;
        double sigma;
        int margin;
    };
    for (const Row row : {Row{10.0, 0, 0.5, 3}, Row{300.0, 100, 50.0, 152}, Row{300.0, 0, 0.5, 3},
                          Row{60.0, 50, 5.05, 17}}) {
        int margin = 0;
        EXPECT_NEAR(strokeBlurSigma(row.radius, row.amount, margin), row.sigma, 1e-9) << row.radius;
        EXPECT_EQ(margin, row.margin) << row.radius;
    }
}

// Coverage acts as the weight between the sharp and the blurred backup. The buffer is full over
// the region's first 60 columns and empty beyond, so column 10 must equal the blurred image and
// column 100 the untouched backup, even though the opacity is 0.8.
TEST_F(RasterFixture, BlurMixesTheBlurredBackupByTheWeight)
{
    brush.setRadius(60.0, true);
    brush.options.value[0] = 50; // sigma 5.05, margin 17
    buffers.coverage8.clear();
    fillRect(buffers.coverage8, region.x + kOffsetX, region.y + kOffsetY, 60, region.height, 255);
    run(kBrushKindBlur);
    CImageTile32 blurred = backup32;
    TFilterScope scope;
    TRect grown = region;
    // The reference blurs 17 pixels beyond the region on each side, the margin that belongs to
    // sigma 5.05. Pixels at the region's edge draw on neighbours outside it, so blurring the bare
    // region would give other values there.
    grown.inflate(17, 17);
    scope.workRect = grown;
    ASSERT_TRUE(gaussBlurTile32(scope, blurred, 5.05));
    for (int y = region.y; y < region.bottom(); y += 3) {
        ASSERT_EQ(layer32.getPixel(region.x + 10, y), blurred.getPixel(region.x + 10, y)) << y;
        ASSERT_EQ(layer32.getPixel(region.x + 100, y), backup32.getPixel(region.x + 100, y)) << y;
    }
    EXPECT_EQ(layer32.getPixel(5, 5), 0xFF123456u);
}

// The two colour buffers are filled with different colours, so the result also tells which one was
// read: the tip kinds must give the red of color64[0] even on a 32-bit layer, the script the green
// of color32.
TEST_F(RasterFixture, KindsThatDrawOnlyOnSomeDepths)
{
    fillRect(buffers.color64[0], 0, 0, kWidth, kHeight, color32To64(0xFFFF0000u));
    fillRect(buffers.color32, 0, 0, kWidth, kHeight, 0xFF00FF00u);
    const int x = 70 - kOffsetX, y = 70 - kOffsetY;
    // The tip kinds draw on 32-bit layers; on 64-bit ones only the
    // watercolour kinds, through their colour buffer.
    const struct {
        int kind;
        bool drawsOn64;
    } tipKinds[] = {
        {kBrushKindBitmap, false},
        {kBrushKindBitmapWatercolor, true},
        {kBrushKindScatter, false},
        {kBrushKindScatterWatercolor, true},
    };
    for (const auto& c : tipKinds) {
        bind(32);
        run(c.kind);
        EXPECT_EQ(layer32.getPixel(x, y), 0xFFFF0000u) << c.kind;
        bind(64);
        // Clears what the previous kind drew. Without this, red left by a watercolour kind could
        // pass for the result of the kind that follows it.
        fillRect(layer64, 0, 0, kWidth, kHeight, 0);
        run(c.kind);
        EXPECT_EQ(layer64.getPixel(x, y) == color32To64(0xFFFF0000u), c.drawsOn64) << c.kind;
    }
    // A unified brush draws nothing on 8- and 1-bit layers; a script in
    // colour mode nothing on 8-, 16- and 64-bit layers.
    engine.scriptResources().drawMode = 0;
    for (int bits : {1, 8, 16, 64}) {
        bind(bits);
        // The four layers are copied, not just the bound one, so a write at the wrong depth shows
        // too. The script kind runs at each of these depths, the 1-bit one included. The 8-, 16-
        // and 1-bit layers still hold the filler from SetUp, so even a bare restore of the backup
        // would be noticed.
        const CImageTile8 b8 = layer8;
        const CImageTile1 b1 = layer1;
        const CImageTile16 b16 = layer16;
        const CImageTile64 b64 = layer64;
        if (bits <= 8)
            run(kBrushKindUnified);
        run(kBrushKindScript);
        EXPECT_SAME_PIXELS(layer8, b8);
        EXPECT_SAME_PIXELS(layer1, b1);
        EXPECT_SAME_PIXELS(layer16, b16);
        EXPECT_SAME_PIXELS(layer64, b64);
    }
    bind(32);
    run(kBrushKindScript);
    EXPECT_EQ(layer32.getPixel(x, y), 0xFF00FF00u);
    engine.scriptResources().drawMode = 1;
}

TEST_F(RasterFixture, PatternAndRestoreBrushOn32Bits)
{
    // A checkerboard with two of its four cells set. The probed pixel has x = 59 and y = 57, both
    // odd, so it meets a set cell and must take the foreground.
    CImage8 pattern(2, 2);
    pattern.setPixel(0, 0, 255);
    pattern.setPixel(1, 1, 255);
    engine.setPatternSources(nullptr, &pattern, nullptr);
    colours.foreground = 0xFF0000FFu;
    brush.options.value[0] = 1; // mono: the foreground through the pattern
    brush.options.value[1] = 0;
    const int x = 64 - kOffsetX, y = 64 - kOffsetY; // full coverage, even x - offset
    run(kBrushKindPattern);
    const bool even = ((x % 2) == (y % 2));
    EXPECT_EQ(layer32.getPixel(x, y), even ? 0xFF0000FFu : backup32.getPixel(x, y));

    brush.unified.stroke[0].cloneOffsetX = 40;
    brush.unified.stroke[0].cloneOffsetY = 3;
    run(kBrushKindRestore);
    const uint32_t want = backup32.getPixel(x, y);
    // A one pixel image serves as the reference: it starts as the backup's pixel, and the backup's
    // pixel 40 to the right and 3 down is blended over it at 255. Both are read from the backup,
    // so the pattern drawn just before must not show through.
    CImage32 one(1, 1);
    one.setPixel(0, 0, want);
    one.blendPixel(0, 0, backup32.getPixel(x + 40, y + 3), 255);
    EXPECT_EQ(layer32.getPixel(x, y), one.getPixel(0, 0));
}

// ---- Through the stroke engine

TEST(StrokeRasterRegistration, NewEnginesUseTheRasterisers)
{
    // Registration comes before the engine is constructed, because the check concerns what an
    // engine made afterwards starts with. The engine tests below do not depend on it and set the
    // rasteriser themselves.
    registerStrokeRasteriser();
    CStrokeEngine engine;
    EXPECT_EQ(engine.strokeRasteriser(), &rasteriseStroke);
}

namespace {

// Holds copies, since the stroke buffers end with drawStroke. Only the layer of the requested
// depth is drawn on; the other two keep the backup pattern and compare equal between runs.
struct TStrokeRun {
    CImageTile8 layer8;
    CImageTile32 layer32;
    CImageTile64 layer64;
    CImageTile8 coverage8;
    CImageTile16 coverage16;
    bool drew = false;
};

// Draws one recorded stroke with the kind on a fresh 8-, 32- or 64-bit layer
// of a 400 by 300 document, the layer at (-12, 9), the backup a pattern.
TStrokeRun drawStroke(int kind, int bits, uint32_t seed)
{
    constexpr int kW = 400, kH = 300;
    TStrokeRun out;
    CStrokeBuffers buffers;
    EXPECT_TRUE(buffers.resize(kW, kH));
    CImageTile8 backup8(kW, kH);
    CImageTile32 backup32(kW, kH);
    CImageTile64 backup64(kW, kH);
    for (int y = 0; y < kH; y += 2)
        for (int x = (y / 2) % 3; x < kW; x += 3) {
            backup8.setPixel(x, y, 90);
            backup32.setPixel(x, y, 0xFF80A0C0u);
            backup64.setPixel(x, y, color32To64(0xFF80A0C0u));
        }
    out.layer8 = backup8;
    out.layer32 = backup32;
    out.layer64 = backup64;

    CBrushInfo brush;
    brush.type = kind;
    brush.setRadius(9.0, true);
    brush.alpha = 0.7;
    CPenStroke stroke;
    stroke.setBrush(&brush);
    // Across two tile rows, so that the parallel blends split the work.
    const double points[][3] = {{40, 60, 0.3},   {80, 100, 0.6}, {130, 140, 0.9}, {190, 180, 1.0},
                                {250, 200, 0.8}, {300, 160, 0.5}, {340, 120, 0.2}};
    for (const auto& p : points) {
        TPenSample s;
        s.set(p[0], p[1], p[2], 1.0, 0);
        stroke.addSample(s);
    }
    TDabColor colours;
    // The foreground is set after this call, so that it holds whatever colour the brush brings
    // along.
    colours.initFromBrush(brush);
    colours.foreground = 0xFF203040u;

    // Seeded before any dab is placed, so two runs with the same seed draw the same random
    // numbers.
    seedRandom(seed);
    CStrokeEngine engine;
    engine.setStrokeRasteriser(&rasteriseStroke);
    engine.setKind(kind);
    engine.setLayerOffset(-12, 9);
    if (bits == 8)
        engine.setTarget8(nullptr, &out.layer8, &backup8, nullptr, &buffers);
    else if (bits == 64)
        engine.setTarget64(nullptr, &out.layer64, &backup64, nullptr, &buffers);
    else
        engine.setTarget(nullptr, &out.layer32, &backup32, nullptr, &buffers);
    CDirtyGrid cells(kW, kH, 128);
    TRect region;
    // In two segments, as pen input arrives.
    out.drew = engine.drawSegment(stroke, colours, 0, 4, region, cells);
    CDirtyGrid cells2(kW, kH, 128);
    // The call stands on the left of && on purpose. With out.drew first, a first segment that drew
    // nothing would skip the second one altogether. The result is true only if both segments drew.
    out.drew = engine.drawSegment(stroke, colours, 4, stroke.count(), region, cells2) && out.drew;

    // The layer must be the backup with the final buffers blended over it.
    const int ox = -12, oy = 9;
    if (bits == 8) {
        CImageTile8 want = backup8;
        TBlendParam8 p;
        p.op = kBlendNormal;
        p.color = uint8_t(invertedPixelValue(colours.foreground));
        p.opacity = uint8_t(colours.opacity8());
        if (kind == kBrushKindAirbrush) {
            // The airbrush is compared at opacity 255 and through the 16-bit plane, so the brush's
            // opacity must not be applied again when its coverage is blended. The pen's coverage
            // is blended at the stroke's opacity instead.
            p.opacity = 255;
            blendTile16ToTile8(p, want, 0, 0, buffers.coverage16[0], ox, oy, kW, kH);
        } else {
            blendTile8ToTile8(p, want, 0, 0, buffers.coverage8, ox, oy, kW, kH);
        }
        // The whole layer is compared, although the engine rebuilds only regions. That works
        // because buffer pixels the stroke never reached hold no coverage and leave the backup as
        // it is.
        EXPECT_SAME_PIXELS(out.layer8, want);
        EXPECT_FALSE(test::samePixels(out.layer8, backup8)); // the stroke shows
    } else if (bits == 32) {
        CImageTile32 want = backup32;
        TBlendParam32 p;
        p.op = kBlendNormalOver;
        p.color = colours.foreground;
        p.opacity = uint8_t(colours.opacity8());
        if (kind == kBrushKindPen) {
            blendTile8ToTile32(p, want, 0, 0, buffers.coverage8, ox, oy, kW, kH);
        } else {
            p.opacity = 255;
            for (int y = 0; y < kH; ++y)
                for (int x = 0; x < kW; ++x) {
                    // With the offset (-12, 9) the first 12 columns of the layer lie left of the
                    // buffer and the last 9 rows below it. The comparison relies on such reads
                    // giving 0, which the next test skips.
                    const uint16_t s = buffers.coverage16[0].getPixel(x + ox, y + oy);
                    if (s == 0)
                        continue;
                    const uint32_t d = want.getPixel(x, y);
                    want.setPixel(x, y, blendPixelCov16To32(p, &d, &s));
                }
        }
        EXPECT_SAME_PIXELS(out.layer32, want);
        EXPECT_FALSE(test::samePixels(out.layer32, backup32)); // the stroke shows
    } else {
        CImageTile64 want = backup64;
        TBlendParam64 p;
        p.op = kBlendNormalOver;
        p.color = color32To64(colours.foreground);
        p.opacity = kind == kBrushKindPen ? uint16_t(colours.opacity16()) : 65535;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const uint16_t s = buffers.coverage16[0].getPixel(x + ox, y + oy);
                if (s == 0)
                    continue;
                const uint64_t d = want.getPixel(x, y);
                want.setPixel(x, y, blendPixelCov16To64(p, &d, &s));
            }
        EXPECT_SAME_PIXELS(out.layer64, want);
        EXPECT_FALSE(test::samePixels(out.layer64, backup64)); // the stroke shows
    }
    out.coverage8 = buffers.coverage8;
    out.coverage16 = buffers.coverage16[0];
    return out;
}

} // namespace

// The first run on one thread is the standard for the others. One thread is then tried again, so
// state carried over from run to run shows apart from effects of splitting the work. Comparing the
// coverage as well tells whether a difference arose in the dabs or in the blend.
TEST(StrokeRasterEngine, StrokesOnEveryDepthAreDeterministic)
{
    for (int kind : {kBrushKindPen, kBrushKindAirbrush}) {
        for (int bits : {8, 32, 64}) {
            setThreadCount(1);
            const TStrokeRun first = drawStroke(kind, bits, 1234);
            EXPECT_TRUE(first.drew) << kind << "/" << bits;
            for (int threads : {1, 2, 4, 16}) {
                setThreadCount(threads);
                const TStrokeRun again = drawStroke(kind, bits, 1234);
                EXPECT_SAME_PIXELS(again.layer8, first.layer8);
                EXPECT_SAME_PIXELS(again.layer32, first.layer32);
                EXPECT_SAME_PIXELS(again.layer64, first.layer64);
                EXPECT_SAME_PIXELS(again.coverage8, first.coverage8);
                EXPECT_SAME_PIXELS(again.coverage16, first.coverage16);
            }
        }
    }
    // The thread count is set by a free function and not by an object that ends with the test, so
    // the last value tried, 16, would otherwise stay in force.
    setThreadCount(0);
}

namespace {

// One stroke of 12 samples with the kind on a fresh 8- or 32-bit layer over
// a patterned backup, drawn through drawPoints with a call after each
// sample listed (the last one always). The layer and its backup come back
// as 32 bits (8 bits as grey), so that one type serves every case.
struct TGroupedRun {
    CImageTile32 layer;
    CImageTile32 backup;
};

// The value goes into the lowest byte alone, under full alpha: 90 becomes 0xFF00005A. Different
// inputs give different pixels, which is what the comparisons need.
CImageTile32 asGrey(const CImageTile8& image)
{
    CImageTile32 grey(image.width, image.height);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            grey.setPixel(x, y, 0xFF000000u | image.getPixel(x, y));
    return grey;
}

// The indices in callsAfter must ascend and end with 11, the last of the 12 samples. If they
// stopped earlier, the rest of the stroke would never be added and the count check at the end
// would fail.
TGroupedRun drawGrouped(int kind, int bits, const std::vector<int>& callsAfter)
{
    constexpr int kW = 400, kH = 300, kSamples = 12;
    CStrokeBuffers buffers;
    EXPECT_TRUE(buffers.resize(kW, kH));
    CImageTile8 backup8(kW, kH);
    CImageTile32 backup32(kW, kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            if ((x / 7 + y / 5) % 3 == 0) {
                backup8.setPixel(x, y, uint8_t(60 + x % 150));
                backup32.setPixel(x, y, 0xFF000000u | uint32_t(x & 0xFF) << 16 | uint32_t(y & 0xFF));
            }
    CImageTile8 layer8 = backup8;
    CImageTile32 layer32 = backup32;

    CBrushInfo brush;
    brush.type = kind;
    brush.setRadius(11.0, true);
    brush.alpha = 0.7;
    brush.unified.stroke[0].cloneOffsetX = 14;
    brush.unified.stroke[0].cloneOffsetY = -9;
    CPenStroke stroke;
    stroke.setBrush(&brush);
    stroke.setCurved(true);
    TDabColor colours;
    colours.initFromBrush(brush);
    colours.foreground = 0xFF203040u;

    seedRandom(99);
    CStrokeEngine engine;
    engine.setStrokeRasteriser(&rasteriseStroke);
    engine.setKind(kind);
    if (bits == 8)
        engine.setTarget8(nullptr, &layer8, &backup8, nullptr, &buffers);
    else
        engine.setTarget(nullptr, &layer32, &backup32, nullptr, &buffers);
    int drawn = 0;
    TRect dirty;
    for (int i : callsAfter) {
        // Adds the samples up to and including index i. The values depend only on the sample's own
        // number j, so the grouping changes when a sample arrives but not what it holds. The
        // drawing call then starts at drawn, the number of samples already handed over.
        while (stroke.count() <= i) {
            const int j = stroke.count();
            TPenSample s;
            s.set(40 + 27.0 * j, 150 + 90.0 * std::sin(j * 0.6), 0.3 + 0.06 * j, 1.0, 8 * j);
            stroke.addSample(s);
        }
        CDirtyGrid cells(kW, kH, 128);
        (void)engine.drawPoints(stroke, colours, drawn, dirty, cells);
        drawn = stroke.count();
    }
    EXPECT_EQ(stroke.count(), kSamples);
    if (bits == 32)
        return {layer32, backup32};
    return {asGrey(layer8), asGrey(backup8)};
}

} // namespace

// A pass that catches up with skipped ones hands drawPoints several samples
// at once. The layer must come out as when every sample had a call of its
// own, for kinds whose rebuild reads only the backup and the buffers as for
// the blur, whose result depends on the regions rebuilt, and the restore
// brush, whose 8-bit dabs read the target.
TEST(StrokeRasterEngine, GroupedSamplesDrawTheSamePixels)
{
    struct TCase {
        const char* name;
        int kind;
        int bits;
    };
    const TCase cases[] = {
        {"pen, 32 bits", 0, 32}, {"pen, 8 bits", 0, 8},  {"eraser", 3, 32},
        {"dot pen", 4, 32},      {"blur", 7, 32},        {"restore, 8 bits", 16, 8},
    };
    std::vector<int> everySample;
    for (int i = 0; i < 12; ++i)
        everySample.push_back(i);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TGroupedRun one = drawGrouped(c.kind, c.bits, everySample);
        EXPECT_FALSE(test::samePixels(one.layer, one.backup)); // the stroke shows
        // The calls receive 1, 1, 4, 1 and 5 samples, so single samples and groups alternate. The
        // last variant hands over 1 and then the remaining 11.
        const TGroupedRun grouped = drawGrouped(c.kind, c.bits, {0, 1, 5, 6, 11});
        EXPECT_SAME_PIXELS(grouped.layer, one.layer);
        const TGroupedRun atTheEnd = drawGrouped(c.kind, c.bits, {0, 11});
        EXPECT_SAME_PIXELS(atTheEnd.layer, one.layer);
    }
}

// What a painter sees where a stroke goes back over itself: the pen, and
// the eraser with a hard tip, lay their opacity once for the whole stroke,
// so the part passed twice looks as the part passed once; the airbrush, and
// the eraser with a soft tip, build up there.
TEST(StrokeRasterEngine, AStrokeOverItselfBuildsUpOnlyWithTheAccumulatingKinds)
{
    // The accumulating cases use a low alpha of 0.05, because a first pass near full strength
    // would leave no room for the second to show. The other two use 0.5, where laying the opacity
    // down twice would be plain to see.
    struct TCase {
        const char* name;
        int kind;
        bool softTip;
        double alpha;
        bool buildsUp;
    };
    const TCase cases[] = {
        {"pen", kBrushKindPen, false, 0.5, false},
        {"airbrush", kBrushKindAirbrush, false, 0.05, true},
        {"eraser", kBrushKindEraser, false, 0.5, false},
        {"eraser with a soft tip", kBrushKindEraser, true, 0.05, true},
    };
    constexpr int kW = 200, kH = 80;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const bool erasing = c.kind == kBrushKindEraser;
        // The pen and the airbrush paint on a clear layer, the eraser
        // erases an opaque one.
        CImageTile32 backup(kW, kH);
        if (erasing)
            fillRect(backup, 0, 0, kW, kH, 0xFF336699u);
        CImageTile32 layer = backup;
        CStrokeBuffers buffers;
        ASSERT_TRUE(buffers.resize(kW, kH));
        CBrushInfo brush;
        brush.setKind(c.kind);
        brush.setRadius(8.0, true);
        brush.alpha = c.alpha;
        // A reference into the brush, so the edge setting below reaches the brush itself. The list
        // may be empty after setKind, and tips[0] needs an element to exist.
        std::vector<CBrushTip>& tips = brush.unified.stroke[0].tips;
        if (tips.empty())
            tips.emplace_back();
        tips[0].uSoftEdge = c.softTip ? 1 : 0;
        CPenStroke stroke;
        stroke.setWindowSize(0);
        stroke.setCurved(false);
        stroke.setBrush(&brush);
        // Right along a row, then back to its middle: x 110..180 is
        // passed twice, x 20..100 once.
        const double points[][2] = {{20, 40}, {180, 40}, {110, 40}};
        for (const auto& p : points) {
            TPenSample s;
            s.set(p[0], p[1], 1.0, 1.0, 0);
            stroke.addSample(s);
        }
        TDabColor colours;
        colours.initFromBrush(brush);
        colours.foreground = 0xFF203040u;
        seedRandom(3);
        CStrokeEngine engine;
        engine.setStrokeRasteriser(&rasteriseStroke);
        engine.setKind(c.kind);
        engine.setEraseMode(erasing ? 1 : 0);
        engine.setTarget(nullptr, &layer, &backup, nullptr, &buffers);
        CDirtyGrid cells(kW, kH, 128);
        TRect region;
        (void)engine.drawWholeStroke(stroke, colours, region, cells);
        // How much the stroke changed the layer's alpha on the row's centre.
        const auto change = [&](int x) {
            // Turns painting and erasing into one measure that grows with the stroke's effect: the
            // alpha gained on a clear layer, or the alpha lost from an opaque one. A pixel erased
            // from 255 down to 127 counts as 128.
            const int a = int(layer.getPixel(x, 40) >> 24);
            return erasing ? 255 - a : a;
        };
        const int once = change(60), twice = change(145);
        EXPECT_GT(once, 10);
        if (c.buildsUp) {
            EXPECT_GT(twice, once + 10) << "once " << once << ", twice " << twice;
        } else {
            // For an alpha of 0.5 this is 127.5, which lround takes to 128. The tolerance of 1
            // also accepts 127, and the second pass may differ from the first by no more than
            // that.
            EXPECT_NEAR(once, int(std::lround(255 * c.alpha)), 1);
            EXPECT_NEAR(twice, once, 1);
        }
    }
}

} // namespace
} // namespace MARROWLARK_UNITY_ID
