// Two-point gradients: the parameter along a linear and a circular gradient
// under each spread, the fading modes, the mask, protect alpha, the shapes
// that draw nothing, and a short drag on a wide image.
#include "image/gradient_render.h"

#include "core/progress.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace vemo {
namespace {

TGradientLine line(double x0, double y0, double x1, double y1, int shape, int spread)
{
    TGradientLine g;
    g.start = TPointD(x0, y0);
    g.end = TPointD(x1, y1);
    g.shape = shape;
    g.spread = spread;
    return g;
}

// Values 0 to 255 in mode 0 give t itself in an 8-bit image.
TEST(GradientRenderTest, TheParameterAlongEachShapeAndSpread)
{
    const struct {
        const char* what;
        TGradientLine g;
        int x, y, want;
    } rows[] = {
        {"linear: t = x", line(0, 0, 256, 0, 0, 0), 100, 3, 100},
        {"linear: held at the end", line(0, 0, 256, 0, 0, 0), 300, 3, 255},
        {"linear: held before the start", line(100, 0, 356, 0, 0, 0), 50, 3, 0},
        {"linear repeat: back to 0 at the end", line(0, 0, 256, 0, 0, 1), 256, 3, 0},
        {"linear reflect: 255 at the end", line(0, 0, 256, 0, 0, 2), 256, 3, 255},
        {"linear reflect: down to 0", line(0, 0, 256, 0, 0, 2), 511, 3, 0},
        {"linear reflect: rising again", line(0, 0, 256, 0, 0, 2), 514, 3, 2},
        {"linear: 257 per pixel when the end is at 255", line(0, 0, 255, 0, 0, 0), 255, 3, 255},
        {"linear repeat: 257 wraps to 1", line(0, 0, 255, 0, 0, 1), 256, 3, 1},
        {"linear downwards", line(0, 0, 0, 256, 0, 0), 7, 128, 128},
        {"circular: half the radius gives a quarter", line(200, 100, 300, 100, 1, 0), 250, 100, 63},
        {"circular: beyond the radius held", line(200, 100, 300, 100, 1, 0), 310, 100, 255},
        {"circular repeat: 255 at the radius", line(200, 100, 300, 100, 1, 1), 300, 100, 255},
        // 102 of 100 pixels: trunc(102 * 255 / 100) = 260, and 260 & 255 = 4.
        {"circular repeat: again from 0 beyond", line(200, 100, 300, 100, 1, 1), 302, 100, 4},
    };
    for (const auto& row : rows) {
        CImageTile8 image(600, 300);
        ASSERT_TRUE(drawGradient(image, nullptr, TRect(600, 300), 0, 0, row.g, 0, 255, 0, nullptr));
        EXPECT_EQ(image.getPixel(row.x, row.y), row.want) << row.what;
    }
}

TEST(GradientRenderTest, FadingModesMasksAndProtectAlpha)
{
    const TGradientLine g = line(0, 0, 255, 0, 0, 0);
    {
        // Mode 1: value 1 at the start, nothing at the end.
        CImageTile8 image(300, 4);
        ASSERT_TRUE(drawGradient(image, nullptr, TRect(300, 4), 0, 0, g, 200, 0, 1, nullptr));
        EXPECT_EQ(image.getPixel(0, 0), 200);
        EXPECT_EQ(image.getPixel(255, 0), 0);
        EXPECT_EQ(image.getPixel(290, 0), 0);
        // Mode 2 the other way round.
        CImageTile8 other(300, 4);
        ASSERT_TRUE(drawGradient(other, nullptr, TRect(300, 4), 0, 0, g, 200, 0, 2, nullptr));
        EXPECT_EQ(other.getPixel(0, 0), 0);
        EXPECT_EQ(other.getPixel(290, 0), 200);
    }
    {
        // The mask at an offset: value 0 leaves the pixel, 255 paints it.
        CImageTile8 mask(400, 10);
        mask.setPixel(110, 5, 255);
        CImageTile8 image(300, 4);
        ASSERT_TRUE(drawGradient(image, &mask, TRect(300, 4), 10, 3, g, 0, 255, 0, nullptr));
        EXPECT_EQ(image.getPixel(100, 2), 100);
        EXPECT_EQ(image.getPixel(101, 2), 0);
        EXPECT_FALSE(image.getPixel(100, 1));
    }
    {
        // Protect alpha over an image without content draws nothing.
        TGradientLine kept = g;
        kept.protectAlpha = true;
        CImageTile32 image(300, 4);
        ASSERT_TRUE(drawGradient(image, nullptr, TRect(300, 4), 0, 0, kept, 0xFF000000u,
                                 0xFFFFFFFFu, 0, nullptr));
        EXPECT_FALSE(image.hasContent());
    }
}

TEST(GradientRenderTest, ShapesThatDrawNothingAndCoincidingPoints)
{
    CImageTile8 image(64, 64);
    EXPECT_TRUE(drawGradient(image, nullptr, TRect(64, 64), 0, 0, line(0, 0, 10, 0, 2, 0), 0,
                             255, 0, nullptr));
    EXPECT_TRUE(drawGradient(image, nullptr, TRect(64, 64), 0, 0, line(0, 0, 10, 0, 0, 0), 0,
                             255, 3, nullptr));
    EXPECT_FALSE(image.hasContent());
    EXPECT_FALSE(drawGradient(image, nullptr, TRect(64, 64), 0, 0, line(5, 5, 5, 5, 0, 0), 0, 255,
                              0, nullptr));
    EXPECT_FALSE(image.hasContent());
}

// A drag of one pixel makes 65536 per pixel: past x = 32768 a 32-bit sum
// would wrap to negative and the held gradient would fall back to 0.
TEST(GradientRenderTest, AShortDragOnAWideImageStaysHeld)
{
    CImageTile8 image(40000, 1);
    ASSERT_TRUE(drawGradient(image, nullptr, TRect(40000, 1), 0, 0, line(0, 0, 1, 0, 0, 0), 0,
                             255, 0, nullptr));
    for (const int x : {1, 32767, 32768, 39999})
        EXPECT_EQ(image.getPixel(x, 0), 255) << x;
    EXPECT_EQ(image.getPixel(0, 0), 0);
}

int refuse(TProgress) { return 0; }

TEST(GradientRenderTest, EveryDepthDrawsAndARefusalStops)
{
    const TGradientLine g = line(0, 0, 100, 0, 0, 0);
    CImageTile16 deep(200, 3);
    ASSERT_TRUE(drawGradient(deep, nullptr, TRect(200, 3), 0, 0, g, 0, 65535, 0, nullptr));
    // The full mask scales to an opacity a step or two below 65535.
    EXPECT_GE(deep.getPixel(150, 1), 65530);
    EXPECT_GT(deep.getPixel(50, 1), 30000);
    EXPECT_LT(deep.getPixel(50, 1), 35000);
    CImageTile32 colour(200, 3);
    ASSERT_TRUE(drawGradient(colour, nullptr, TRect(200, 3), 0, 0, g, 0xFF000000u, 0xFFFFFFFFu, 0,
                             nullptr));
    EXPECT_EQ(colour.getPixel(150, 1), 0xFFFFFFFFu);
    CImage32 plain;
    ASSERT_TRUE(plain.resize(200, 3));
    ASSERT_TRUE(drawGradient(plain, nullptr, TRect(200, 3), 0, 0, g, 0xFF000000u, 0xFFFFFFFFu, 0,
                             nullptr));
    EXPECT_EQ(plain.getPixel(0, 2), 0xFF000000u);
    CImageTile64 wide(200, 3);
    ASSERT_TRUE(drawGradient(wide, nullptr, TRect(200, 3), 0, 0, g, 0xFFFF000000000000ull,
                             0xFFFFFFFFFFFFFFFFull, 0, nullptr));
    EXPECT_NE(wide.getPixel(150, 1), 0u);

    CImageTile8 stopped(100, 50);
    resetProgressThrottleForTest();
    EXPECT_FALSE(drawGradient(stopped, nullptr, TRect(100, 50), 0, 0, g, 255, 255, 0, refuse));
    EXPECT_EQ(stopped.getPixel(50, 0), 255) << "the first row stays";
    EXPECT_EQ(stopped.getPixel(50, 49), 0);
}

} // namespace
} // namespace vemo
