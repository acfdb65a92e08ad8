// The roller and unified brushes: the ribbon window, the roller's band along
// the path (its width across the path, its symmetry about the path, the end
// of a once-through ribbon), the recolouring of roller tips, and the unified
// brush's strokes through the compositor (mono and colour destinations,
// order below, a masking second stroke, the offset of a stroke).
#include "brush/dab_renderers_ribbon.h"

#include "blend/pixel_color.h"
#include "brush/brush_info.h"
#include "brush/dab_renderer.h"
#include "brush/pen_stroke.h"
#include "brush/stroke_buffers.h"
#include "brush/stroke_engine.h"
#include "brush/stroke_raster.h"
#include "brush/tip_image_cache.h"
#include "core/random.h"
#include "image/dirty_grid.h"
#include "support/unity_id.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

// Its own namespace, so that its names do not meet its unity batch mates'.
namespace MARROWLARK_UNITY_ID {
namespace {

using namespace vemo;

namespace {

constexpr int kWidth = 240;
constexpr int kHeight = 120;
constexpr double kPathY = 60.0;

// The rows and columns a layer's changed pixels reach.
struct TBand {
    int top = kHeight, bottom = -1, left = kWidth, right = -1;
    int changed = 0;
    std::vector<int> perRow = std::vector<int>(kHeight, 0);

    void add(int x, int y)
    {
        top = std::min(top, y);
        bottom = std::max(bottom, y);
        left = std::min(left, x);
        right = std::max(right, x);
        ++perRow[size_t(y)];
        ++changed;
    }
};

struct RibbonFixture : ::testing::Test {
    CStrokeEngine engine;
    CStrokeBuffers buffers;
    CImageTile16 layer16{kWidth, kHeight}, backup16{kWidth, kHeight};
    CImageTile32 layer32{kWidth, kHeight}, backup32{kWidth, kHeight};
    CImageTile8 layer8{kWidth, kHeight}, backup8{kWidth, kHeight};
    CImageTile64 layer64{kWidth, kHeight}, backup64{kWidth, kHeight};
    TTipImageCache cache;
    CBrushInfo brush;
    TDabColor colours;
    uint32_t paper = 0xFFFFFFFFu;

    void SetUp() override
    {
        ASSERT_TRUE(buffers.resize(kWidth, kHeight));
        CImage32 square(32, 32);
        square.fill(0xFF000000u);
        ASSERT_TRUE(loadTipImageSlot(cache, square, 0, 0));
    }

    void paint(uint32_t colour)
    {
        paper = colour;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                layer32.setPixel(x, y, colour);
        backup32 = layer32;
    }

    void useBrush(int kind, double radius)
    {
        if (kind == kBrushKindUnified)
            brush.resetUnified();
        else
            brush.setKind(kind);
        brush.setRadius(radius, true);
        for (CBrushStroke& s : brush.unified.stroke)
            s.setTipImageCache(&cache);
        colours.initFromBrush(brush);
        colours.foreground = 0xFF204080u;
        colours.background = 0xFFFFFFFFu;
    }

    // A straight stroke along y = kPathY from x0 to x1 at full pressure;
    // live, it is drawn sample by sample as a pen draws it.
    void drawLine(int bits, double x0, double x1, double y = kPathY, bool live = false)
    {
        engine.setStrokeRasteriser(&rasteriseStroke);
        engine.setKind(brush.kind());
        engine.setCanvasInfo(kWidth, kHeight, 150, 0.0, 1.0);
        if (bits == 16)
            engine.setTarget16(nullptr, &layer16, &backup16, nullptr, &buffers);
        else if (bits == 8)
            engine.setTarget8(nullptr, &layer8, &backup8, nullptr, &buffers);
        else if (bits == 64)
            engine.setTarget64(nullptr, &layer64, &backup64, nullptr, &buffers);
        else
            engine.setTarget(nullptr, &layer32, &backup32, nullptr, &buffers);
        CPenStroke stroke;
        stroke.setBrush(&brush);
        const int samples = 41;
        seedRandom(5);
        TRect region;
        CDirtyGrid cells(kWidth, kHeight, 128);
        for (int i = 0; i < samples; ++i) {
            TPenSample sample;
            sample.set(x0 + (x1 - x0) * i / (samples - 1), y, 1.0, 1.0, 0);
            stroke.addSample(sample);
            if (live)
                (void)engine.drawPoints(stroke, colours, i, region, cells);
        }
        if (!live)
            (void)engine.drawWholeStroke(stroke, colours, region, cells);
    }

    // The width across the path of a pen stroke of the same size.
    int penWidth(double radius)
    {
        paint(0xFFFFFFFFu);
        buffers.clear(true, true);
        useBrush(kBrushKindPen, radius);
        drawLine(32, 20.0, 220.0);
        const TBand band = band32();
        paint(0xFFFFFFFFu);
        buffers.clear(true, true);
        return band.bottom - band.top + 1;
    }

    TBand band32() const
    {
        TBand b;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (layer32.getPixel(x, y) != paper)
                    b.add(x, y);
        return b;
    }
};

// A bare dab of the brush for calling the roller's callback by hand.
TStrokeDab bareDab(const CPenStroke& stroke, const TDabColor& colours, double radius)
{
    TStrokeDab dab;
    dab.init(&stroke, &colours);
    dab.radius = radius;
    dab.y = kPathY;
    return dab;
}

void expectSymmetricAbout(const TBand& band, double centre)
{
    ASSERT_GT(band.changed, 0);
    // Rows at the same distance above and below the path change alike.
    for (int d = 0; d < kHeight / 2; ++d) {
        const int above = int(std::floor(centre - 0.5 - d)), below = int(std::floor(centre + 0.5 + d));
        if (above < 0 || below >= kHeight)
            break;
        EXPECT_NEAR(band.perRow[size_t(above)], band.perRow[size_t(below)], 2) << d;
    }
}

} // namespace

TEST(RibbonQuad, NeedsThreeCentresAndSpansTheWidthAcross)
{
    std::vector<TPointD> window, corners;
    double ratio = -1.0;
    EXPECT_FALSE(ribbonQuad(window, 10, 20, 5, corners, ratio));
    EXPECT_FALSE(ribbonQuad(window, 14, 20, 5, corners, ratio));
    EXPECT_TRUE(corners.empty());
    ASSERT_TRUE(ribbonQuad(window, 18, 20, 5, corners, ratio));
    ASSERT_EQ(corners.size(), 4u);
    EXPECT_DOUBLE_EQ(ratio, 4.0 / 10.0);
    // Along +x the left side (turned by -90 degrees) is at y - w.
    EXPECT_DOUBLE_EQ(corners[0].x, 10.0);
    EXPECT_DOUBLE_EQ(corners[0].y, 15.0);
    EXPECT_DOUBLE_EQ(corners[1].x, 14.0);
    EXPECT_DOUBLE_EQ(corners[1].y, 15.0);
    EXPECT_DOUBLE_EQ(corners[2].y, 25.0);
    EXPECT_DOUBLE_EQ(corners[3].x, 10.0);
    EXPECT_DOUBLE_EQ(corners[3].y, 25.0);
    // The window keeps the last three centres.
    ASSERT_TRUE(ribbonQuad(window, 18, 30, 5, corners, ratio));
    EXPECT_EQ(window.size(), 3u);
    EXPECT_DOUBLE_EQ(corners[0].x, 14.0);
    EXPECT_DOUBLE_EQ(corners[1].x, 18.0 + 5.0);
    EXPECT_DOUBLE_EQ(corners[1].y, 20.0);

    std::vector<TPointD> still, stillCorners;
    for (int i = 0; i < 3; ++i)
        (void)ribbonQuad(still, 7, 7, 3, stillCorners, ratio);
    EXPECT_DOUBLE_EQ(ratio, 0.0);
    for (const TPointD& p : stillCorners) {
        EXPECT_DOUBLE_EQ(p.x, 7.0);
        EXPECT_DOUBLE_EQ(p.y, 7.0);
    }
}

// A roller stroke lays a band as wide as the brush across the path, centred
// on it, along the whole stroke; 8-bit layers take the band as ink; a
// 16-bit layer gets nothing and its ribbon stays at the start.
TEST_F(RibbonFixture, RollerLaysABandAsWideAsTheBrushAlongThePath)
{
    const double radii[] = {6.0, 12.0};
    for (double r : radii) {
        const int width = penWidth(r);
        useBrush(kBrushKindRoller, r);
        drawLine(32, 20.0, 220.0);
        const TBand band = band32();
        EXPECT_NEAR(band.bottom - band.top + 1, width, 2.0) << r;
        expectSymmetricAbout(band, kPathY);
        EXPECT_LT(band.left, 20 + 4 * r) << r;
        EXPECT_GT(band.right, 220 - 4 * r) << r;
        // The centre row is painted without gaps between its ends.
        EXPECT_GT(band.perRow[size_t(kPathY)], (band.right - band.left) * 9 / 10) << r;
        // Black tips over white paper keep the foreground's hue: blue leads.
        const uint32_t mid = layer32.getPixel(120, int(kPathY));
        EXPECT_GT(mid & 0xFF, (mid >> 16) & 0xFF) << std::hex << mid;
    }

    buffers.clear(true, true);
    drawLine(8, 20.0, 220.0);
    int inked = 0;
    for (int x = 0; x < kWidth; ++x)
        inked += layer8.getPixel(x, int(kPathY)) > 0;
    EXPECT_GT(inked, 150);

    uint8_t drew = 9;
    CStrokeEngine fresh;
    fresh.setTarget16(nullptr, &layer16, &backup16, nullptr, &buffers);
    CPenStroke stroke;
    stroke.setBrush(&brush);
    TStrokeDab dab = bareDab(stroke, colours, 6.0);
    for (int i = 0; i < 4; ++i) {
        dab.x = 10.0 + 3 * i;
        drew = 0;
        renderDabRoller(fresh, dab, drew);
        EXPECT_EQ(drew, 0);
    }
    EXPECT_DOUBLE_EQ(fresh.ribbonState(0, 0).progress, 0.0);
    EXPECT_TRUE(fresh.ribbonState(0, 0).points.empty());
}

// The first two dabs of a stroke draw nothing; a once-through roller with one
// tip lays that tip once (about one brush width long) and then stops, while
// the repeating roller goes on to the end.
TEST_F(RibbonFixture, OnceThroughRollerStopsAfterItsTip)
{
    useBrush(kBrushKindRoller, 10.0);
    engine.setTarget(nullptr, &layer32, &backup32, nullptr, &buffers);
    CPenStroke stroke;
    stroke.setBrush(&brush);
    TStrokeDab dab = bareDab(stroke, colours, 10.0);
    uint8_t drew = 0;
    for (int i = 0; i < 3; ++i) {
        dab.x = 30.0 + 4 * i;
        drew = 0;
        renderDabRoller(engine, dab, drew);
        EXPECT_EQ(drew, i == 2 ? 1 : 0) << i;
    }

    paint(0xFFFFFFFFu);
    buffers.clear(true, true);
    brush.options.value[3] = 1;
    drawLine(32, 20.0, 220.0);
    const TBand once = band32();
    ASSERT_GT(once.changed, 0);
    EXPECT_LT(once.right - once.left, 50);

    paint(0xFFFFFFFFu);
    buffers.clear(true, true);
    brush.options.value[3] = 0;
    drawLine(32, 20.0, 220.0);
    EXPECT_GT(band32().right - band32().left, 150);
}

TEST(RecolorTipImage, DuotoneAndHueShift)
{
    CBrushInfo brush;
    brush.setKind(kBrushKindRoller);
    CPenStroke stroke;
    stroke.setBrush(&brush);
    TDabColor colours;
    colours.foreground = 0xFF336699u;
    colours.background = 0xFFFFFFFFu;
    TStrokeDab dab;
    dab.init(&stroke, &colours);

    CImage32 image(3, 1);
    image.setPixel(0, 0, 0xFF000000u);
    image.setPixel(1, 0, 0x80FFFFFFu);
    image.setPixel(2, 0, 0xFFFF0000u);
    brush.options.value[0] = 1; // duotone
    recolorTipImage(0, image, dab, 0);
    EXPECT_EQ(image.getPixel(0, 0), 0xFF336699u);
    EXPECT_EQ(image.getPixel(1, 0), 0x80FFFFFFu);

    CImage32 hues(2, 1);
    hues.setPixel(0, 0, 0xFFFF0000u);
    hues.setPixel(1, 0, 0xFF808080u);
    brush.options.value[0] = 0;
    brush.options.value[1] = 50; // half a turn
    brush.options.value[2] = 0;
    recolorTipImage(0, hues, dab, 0);
    EXPECT_EQ(hues.getPixel(0, 0), 0xFF00FFFFu);
    EXPECT_EQ(hues.getPixel(1, 0), 0xFF808080u);
}

// One unified stroke draws a band of the brush's width, in the foreground,
// centred on the path, on 32- and 16-bit layers alike; a stroke offset by
// half its size lands that far beside the path.
TEST_F(RibbonFixture, UnifiedStrokeDrawsABandAroundThePath)
{
    struct Row {
        int dest;
        double offsetPercent;
    } rows[] = {{CBrushUnified::kDestMono, 0.0},
                {CBrushUnified::kDestColor, 0.0},
                {CBrushUnified::kDestColor, 50.0}};
    const int width = penWidth(10.0);
    for (const Row& row : rows) {
        paint(0xFFFFFFFFu);
        buffers.clear(true, true);
        useBrush(kBrushKindUnified, 10.0);
        brush.unified.setDest(row.dest);
        brush.unified.stroke[0].uOfsYPer = row.offsetPercent;
        drawLine(32, 20.0, 220.0);
        const TBand band = band32();
        const double shift = brush.fullSize(0) * row.offsetPercent / 100.0;
        EXPECT_NEAR(band.bottom - band.top + 1, width, 2.0) << row.dest;
        expectSymmetricAbout(band, kPathY + shift);
        EXPECT_EQ(layer32.getPixel(120, int(kPathY + shift)), colours.foreground) << row.dest;
    }

    useBrush(kBrushKindUnified, 10.0);
    drawLine(16, 20.0, 220.0);
    EXPECT_GT(layer16.getPixel(120, int(kPathY)), 0u);
    EXPECT_EQ(layer16.getPixel(120, int(kPathY) + 20), 0u);

    // 64-bit layers take the colour of either destination.
    for (int dest : {CBrushUnified::kDestMono, CBrushUnified::kDestColor}) {
        buffers.clear(true, true);
        useBrush(kBrushKindUnified, 10.0);
        brush.unified.setDest(dest);
        drawLine(64, 20.0, 220.0);
        EXPECT_EQ(layer64.getPixel(120, int(kPathY)), color32To64(colours.foreground)) << dest;
        EXPECT_EQ(layer64.getPixel(120, int(kPathY) + 20), 0u) << dest;
        layer64 = backup64;
    }
}

// A scattering unified stroke stamps each particle at the size drawn for
// it: with the particle size at 30 percent (no size randomness, no spread)
// the band along the path is about a third as wide as at 100 percent.
TEST_F(RibbonFixture, UnifiedScatterStampsParticlesAtTheirSize)
{
    int width[2] = {0, 0};
    const double sizes[2] = {100.0, 30.0};
    for (int k = 0; k < 2; ++k) {
        paint(0xFFFFFFFFu);
        buffers.clear(true, true);
        useBrush(kBrushKindUnified, 40.0);
        brush.unified.setDest(CBrushUnified::kDestMono);
        CBrushStroke& s = brush.unified.stroke[0];
        s.uScatterEnabled = 1;
        s.uScatterSizePer = sizes[k];
        s.uScatterRandomPer = 0.0;
        s.uScatterSpread = 0.0;
        drawLine(32, 20.0, 220.0);
        const TBand band = band32();
        ASSERT_GT(band.changed, 0) << sizes[k];
        width[k] = band.bottom - band.top + 1;
    }
    EXPECT_GT(width[0], 30);
    EXPECT_LT(width[1], width[0] / 2) << width[0] << " and " << width[1];
}

// A unified stroke in roller mode lays its path tips along the ribbon,
// each drawn from its outline (a path tip has no picture in the cache).
TEST_F(RibbonFixture, UnifiedRollerLaysItsPathTips)
{
    for (int dest : {CBrushUnified::kDestMono, CBrushUnified::kDestColor}) {
        paint(0xFFFFFFFFu);
        buffers.clear(true, true);
        useBrush(kBrushKindUnified, 20.0);
        TTipImageCache empty;
        brush.unified.setDest(dest);
        CBrushStroke& s = brush.unified.stroke[0];
        s.setTipImageCache(&empty);
        s.setDrawMode(CBrushStroke::kDrawRoller);
        CBrushTip& tip = s.tips[0];
        tip.setType(CBrushTip::kPath);
        tip.path.setPath("M 0 0 L 10 0 L 10 10 L 0 10 Z");
        ASSERT_TRUE(tip.path.isBuilt());
        drawLine(32, 20.0, 220.0);
        const TBand band = band32();
        EXPECT_GT(band.changed, 200) << dest;
        EXPECT_LE(band.bottom - band.top + 1, 30) << dest;
    }
}

// A roller stroke of several picture tips lays each picture at the strip's
// height: small pictures are brought up to it, so the ribbon is as wide
// across the path as the brush, not as the pictures.
TEST_F(RibbonFixture, UnifiedRollerBringsSeveralPicturesToItsHeight)
{
    TTipImageCache small;
    CImage32 square(12, 12);
    square.fill(0xFF000000u);
    ASSERT_TRUE(loadTipImageSlot(small, square, 0, 0));
    ASSERT_TRUE(loadTipImageSlot(small, square, 1, 0));
    paint(0xFFFFFFFFu);
    buffers.clear(true, true);
    useBrush(kBrushKindUnified, 40.0);
    brush.unified.setDest(CBrushUnified::kDestMono);
    CBrushStroke& s = brush.unified.stroke[0];
    s.setTipImageCache(&small);
    s.setDrawMode(CBrushStroke::kDrawRoller);
    s.tips.resize(2);
    for (CBrushTip& tip : s.tips)
        tip.setType(CBrushTip::kBitmap);
    drawLine(32, 20.0, 220.0);
    const TBand band = band32();
    ASSERT_GT(band.changed, 0);
    // The dab radius is 20: a ribbon 40 pixels across.
    EXPECT_GE(band.bottom - band.top + 1, 30);
}

// Order below leaves an opaque layer as it was; a second stroke in mask
// mode takes its own coverage out of the first stroke's.
TEST_F(RibbonFixture, UnifiedOrderAndMergeModes)
{
    paint(0xFFC08040u);
    buffers.clear(true, true);
    useBrush(kBrushKindUnified, 10.0);
    brush.unified.setOrder(CBrushUnified::kOrderBelow);
    drawLine(32, 20.0, 220.0);
    EXPECT_EQ(band32().changed, 0);

    auto painted = [&](bool secondMasks) {
        paint(0xFFFFFFFFu);
        buffers.clear(true, true);
        useBrush(kBrushKindUnified, 12.0);
        brush.unified.setDest(CBrushUnified::kDestMono);
        CBrushStroke& second = brush.unified.stroke[1];
        second.setEnabled(secondMasks);
        second.setMergeMode(CBrushStroke::kMergeMask);
        second.tipAt(0).uMul = 50;
        drawLine(32, 20.0, 220.0);
        return band32();
    };
    const int width = penWidth(12.0);
    const TBand alone = painted(false);
    const TBand masked = painted(true);
    EXPECT_NEAR(alone.bottom - alone.top + 1, width, 2.0);
    EXPECT_LT(masked.changed, alone.changed * 3 / 4);
    // The masked middle is blank, the rims keep their paint.
    EXPECT_EQ(layer32.getPixel(120, int(kPathY)), paper);
    EXPECT_NE(layer32.getPixel(120, int(kPathY) + width * 2 / 5), paper);
}

// The unified watercolour keeps its first picked colour and its water per
// symmetry copy: with a mirror ruler over a paper that is the same on both
// sides, the left copy paints exactly what the stroke paints alone and the
// right copy as much again. Drawn sample by sample as a pen draws it, the
// copies take turns: copies sharing the water would run dry twice as fast.
// A later copy's first dab must not reset what the stroke's layer snapshot
// already holds either.
TEST_F(RibbonFixture, WatercolourCopiesEachCarryTheirOwnWater)
{
    // Vertical stripes symmetric about the middle (x = 120).
    auto stripes = [&] {
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const int d = x < kWidth / 2 ? kWidth / 2 - 1 - x : x - kWidth / 2;
                layer32.setPixel(x, y, (d / 12) % 2 ? 0xFFE0C020u : 0xFF30A0E0u);
            }
        backup32 = layer32;
    };
    auto watercolour = [&] {
        buffers.clear(true, true);
        useBrush(kBrushKindUnified, 10.0);
        brush.unified.setDest(CBrushUnified::kDestLayer);
        CBrushStroke& s = brush.unified.stroke[0];
        s.setMixMode(CBrushStroke::kMixWatercolor);
        s.uWcMix = 60;
        s.uWcWater = 50;
        s.uWcExt = 8; // the water lasts a few dozen dabs
    };

    stripes();
    watercolour();
    drawLine(32, 24.0, 104.0, kPathY, true);
    const CImageTile32 alone = layer32;

    stripes();
    watercolour();
    CSymmetryRuler mirror;
    mirror.setMode(CSymmetryRuler::kMirror);
    engine.setSymmetry(mirror);
    drawLine(32, 24.0, 104.0, kPathY, true);
    engine.setSymmetry(CSymmetryRuler());

    // The left copy exactly as alone; the right one, whose tip placement
    // does not round as a mirror image, covers about as many pixels.
    int changed = 0, leftDiffers = 0, rightChanged = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth / 2; ++x) {
            const uint32_t a = alone.getPixel(x, y);
            changed += a != backup32.getPixel(x, y);
            leftDiffers += layer32.getPixel(x, y) != a;
            const int mx = kWidth - 1 - x;
            const uint32_t m = layer32.getPixel(mx, y);
            rightChanged += m != backup32.getPixel(mx, y);
        }
    ASSERT_GT(changed, 500);
    EXPECT_EQ(leftDiffers, 0);
    EXPECT_NEAR(rightChanged, changed, changed / 20);
}

} // namespace
} // namespace MARROWLARK_UNITY_ID
