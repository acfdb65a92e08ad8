// The brush previews' own parts: the ground each kind of brush is previewed
// on, the fixed pen stroke they draw, and the tip list's cells.
#include "brush/preview_stroke.h"

#include "brush/brush_info.h"
#include "brush/brush_presets.h"
#include "brush/pen_stroke.h"
#include "brush/tip_image_cache.h"
#include "core/ui_utils.h"
#include "image/image32.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vemo;

namespace {

constexpr uint32_t kUntouched = 0x12345678u;

CImage32 groundOf(const CBrushInfo& brush)
{
    CImage32 image;
    EXPECT_TRUE(image.resize(200, 60));
    image.fill(kUntouched);
    fillPreviewBackground(brush, image);
    return image;
}

} // namespace

TEST(PreviewBackground, EachKindGetsItsOwnGround)
{
    const int s = scaleUiStep(4);
    CBrushInfo eraser;
    eraser.setEraseKind();
    CBrushInfo transparentPen; // paints transparency with its first stroke
    transparentPen.unified.stroke[0].setColorMode(CBrushStroke::kColorTransparent);
    CBrushInfo finger;
    finger.setKind(kBrushKindFinger);
    CBrushInfo liquify;
    liquify.setLiquifyKind();
    CBrushInfo unifiedMix;
    presetUnifiedBrushA(unifiedMix);
    CBrushInfo unifiedEraser;
    presetUnifiedBrushA(unifiedEraser);
    unifiedEraser.unified.setEraser(true);
    CBrushInfo unifiedPlain; // on the layer, but its first stroke does not mix
    presetUnifiedBrushC(unifiedPlain);
    CBrushInfo pen;
    const struct {
        const char* name;
        const CBrushInfo* brush;
        int x, y;
        uint32_t colour;
    } cases[] = {
        {"eraser", &eraser, 0, 0, 0xFFB0B0B0u},
        {"eraser", &eraser, 199, 59, 0xFFB0B0B0u},
        {"transparent pen", &transparentPen, 100, 30, 0xFFB0B0B0u},
        {"unified eraser", &unifiedEraser, 100, 30, 0xFFB0B0B0u},
        {"finger", &finger, 0, 0, 0xFFFFFFFFu},
        {"finger", &finger, s, 0, 0xFF404040u},
        {"finger", &finger, s, s, 0xFFFFFFFFu},
        {"liquify", &liquify, 8 * s - 1, 0, 0xFFFFFFFFu},
        {"liquify", &liquify, 8 * s, 0, 0xFFA0A0A0u},
        {"unified mix", &unifiedMix, 0, 10, 0xFF808080u},
        {"unified mix", &unifiedMix, 1, 10, 0xFF808080u},
        {"unified mix", &unifiedMix, 2, 10, 0xFFFFFFFFu},
        {"unified mix", &unifiedMix, 3, 10, 0xFFFFFFFFu},
        {"unified mix", &unifiedMix, 4, 10, 0xFF808080u},
        {"unified plain", &unifiedPlain, 2, 10, kUntouched},
        {"pen", &pen, 100, 30, kUntouched},
    };
    for (const auto& c : cases)
        EXPECT_EQ(groundOf(*c.brush).getPixel(c.x, c.y), c.colour) << c.name << " at " << c.x << "," << c.y;
}

TEST(PreviewStroke, IsAnSWaveWhosePressureSwellsInTheMiddle)
{
    CBrushInfo brush;
    brush.setRadius(50.0, true);
    CPenStroke stroke;
    buildPreviewStroke(200, 60, brush, stroke);
    ASSERT_EQ(stroke.count(), 65);
    EXPECT_EQ(stroke.brush(), &brush);
    const struct {
        int k;
        double x, y, pressure, speed;
    } cases[] = {
        {0, 10.0, 30.0, 0.0, 0.0},
        // A quarter in the wave is at its top (screen y up), amplitude
        // min(200 / 4, 60 / 4).
        {16, 55.0, 15.0, std::sin(0.25 * M_PI), 0.25},
        {32, 100.0, 30.0, 1.0, 0.5},
        {48, 145.0, 45.0, std::sin(0.25 * M_PI), 0.75},
        {64, 190.0, 30.0, 0.0, 1.0},
    };
    for (const auto& c : cases) {
        const TPenSample& p = stroke.sample(c.k);
        EXPECT_NEAR(p.x, c.x, 1e-9) << c.k;
        EXPECT_NEAR(p.y, c.y, 1e-9) << c.k;
        EXPECT_NEAR(p.pressure, c.pressure, 1e-9) << c.k;
        EXPECT_NEAR(p.extra, c.speed, 1e-9) << c.k;
        EXPECT_EQ(p.altitude, 0.0) << c.k;
    }
    // Drawn at half the preview's height; its stored size stays.
    EXPECT_DOUBLE_EQ(brush.curR, 30.0);
    EXPECT_DOUBLE_EQ(brush.R, 50.0);
}

namespace {

int inked(const CImage32& cell, uint32_t ground)
{
    int n = 0;
    for (int y = 0; y < cell.height; ++y)
        for (int x = 0; x < cell.width; ++x)
            n += cell.getPixel(x, y) != ground;
    return n;
}

CImage32 cellOf(const CBrushInfo& brush, int tip)
{
    CImage32 cell;
    EXPECT_TRUE(cell.resize(40, 40));
    cell.fill(0xFFFFFFFFu);
    paintTipCell(brush, cell, 0, tip, 0xFF000000u);
    return cell;
}

} // namespace

TEST(TipCell, PaintsCircleAndPathTipsCentredAtTheStrokesSize)
{
    CBrushInfo brush;
    brush.setRadius(20.0, true); // full-pressure size 20: R = 10
    CBrushStroke& s = brush.unified.stroke[0];
    s.tipAt(0).setType(CBrushTip::kCircle);
    s.addTipForEditor();
    s.tipAt(1).setType(CBrushTip::kPath);
    s.tipAt(1).path.setPath(squarePath);
    const CImage32 circle = cellOf(brush, 0);
    // A disc of radius 8 around (20, 20).
    EXPECT_EQ(circle.getPixel(20, 20), 0xFF000000u);
    EXPECT_EQ(circle.getPixel(26, 20), 0xFF000000u);
    EXPECT_EQ(circle.getPixel(30, 20), 0xFFFFFFFFu);
    EXPECT_EQ(circle.getPixel(20, 30), 0xFFFFFFFFu);
    const CImage32 square = cellOf(brush, 1);
    // The unit square scaled by 2R = 20 about the centre: 10..30.
    EXPECT_EQ(square.getPixel(11, 11), 0xFF000000u);
    EXPECT_EQ(square.getPixel(28, 28), 0xFF000000u);
    EXPECT_EQ(square.getPixel(8, 20), 0xFFFFFFFFu);
    EXPECT_EQ(square.getPixel(31, 20), 0xFFFFFFFFu);
    // A shape not yet built (as a brush file leaves it) is built to paint.
    s.addTipForEditor();
    s.tipAt(2).setType(CBrushTip::kPath);
    ASSERT_FALSE(s.tipAt(2).path.isBuilt());
    EXPECT_GT(inked(cellOf(brush, 2), 0xFFFFFFFFu), 20);
    // Out of range: nothing.
    EXPECT_EQ(inked(cellOf(brush, 3), 0xFFFFFFFFu), 0);
    EXPECT_EQ(inked(cellOf(brush, -1), 0xFFFFFFFFu), 0);
}

TEST(TipCell, DrawsABitmapTipFromTheFirstHalvingThatFits)
{
    CBrushInfo brush;
    brush.setBitmapKind();
    CBrushStroke& s = brush.unified.stroke[0];
    s.tipAt(0).setType(CBrushTip::kBitmap);
    // Without a cached picture the cell stays as it was.
    EXPECT_EQ(inked(cellOf(brush, 0), 0xFFFFFFFFu), 0);
    TTipImageCache cache;
    CImage32 picture;
    ASSERT_TRUE(picture.resize(256, 256));
    picture.fill(0xFF000000u); // black: full coverage
    ASSERT_TRUE(loadTipImageSlot(cache, picture, 0, 0));
    s.setTipImageCache(&cache);
    const CImage32 cell = cellOf(brush, 0);
    // 256 -> 128 -> 64 -> 32: the third level, 32 by 32 centred at 4..35.
    EXPECT_EQ(inked(cell, 0xFFFFFFFFu), 32 * 32);
    EXPECT_EQ(cell.getPixel(4, 4), 0xFF000000u);
    EXPECT_EQ(cell.getPixel(35, 35), 0xFF000000u);
    EXPECT_EQ(cell.getPixel(3, 20), 0xFFFFFFFFu);
    EXPECT_EQ(cell.getPixel(36, 20), 0xFFFFFFFFu);
}
