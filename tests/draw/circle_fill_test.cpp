/*
 * Draws circles into small 8, 16 and 32-bit images and reads pixels back to check coverage, edges,
 * blend modes and the return value. Each test prepares a known background, sets up a paint and
 * passes centre and radius as a TDabPoint. Expected numbers follow from pixel geometry: pixel x
 * spans x to x + 1, so a centre of 10.5 is the middle of pixel 10. Some tests reuse a paint or
 * image for a second fill, so the order of their steps matters.
 */
#include "draw/circle_fill.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

using namespace vemo;

// Divides by 255 without a division, rounding down, for products of two bytes. For 143 * 255 =
// 36465: 36466 + 142 = 36608, and shifting by 8 gives 143.
uint32_t div255(uint32_t v)
{
    return ((v + 1) + ((v + 1) >> 8)) >> 8;
}

// Pixels that differ from `background`.
int changedPixels(const CImage8& image, int background)
{
    int n = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            n += image.getPixel(x, y) != background;
    return n;
}

TEST(CircleFill, TinyCirclesSampleEveryPixel)
{
    // Subdivisions 4 with steps of 1: 16 samples per pixel. Centred on the
    // pixel (10, 10), a circle of radius 0.4 holds 1 of its samples and one
    // of radius 0.6 holds 9; the neighbours hold none.
    struct TCase {
        double radius;
        bool antialias;
        int expected; // pixel (10, 10); every other pixel stays 0
    };
    // Coverage is scaled to 0..255 before opacity is applied, with integer division: 9 samples of
    // 16 give 9 * 255 / 16 = 143.
    const TCase cases[] = {
        {0.4, true, int(div255(255 / 16 * 255))},    // 15
        {0.6, true, int(div255(9 * 255 / 16 * 255))}, // 143
        {0.4, false, 0},                             // 15 < 128: skipped
        {0.6, false, 255},                           // 143 >= 128: full
    };
    for (const TCase& c : cases) {
        TDabPaint8 paint;
        paint.value = 255;
        paint.opacity = 255;
        paint.antialias = c.antialias;
        paint.subdivisions = 4;
        CImage8 image(20, 20);
        image.fill(0);
        // True even in the case that writes nothing: the result does not say whether a pixel
        // changed.
        EXPECT_TRUE(fillCircleAAImage8(paint, image, TDabPoint(10.5, 10.5, c.radius)));
        EXPECT_EQ(image.getPixel(10, 10), c.expected) << c.radius << " " << c.antialias;
        EXPECT_EQ(changedPixels(image, 0), c.expected ? 1 : 0);
    }
}

TEST(CircleFill, WithoutAntialiasTheEdgeIsHard)
{
    // antialias is not set here, so the first half rests on its default.
    TDabPaint8 paint;
    paint.value = 180;
    paint.opacity = 255;
    CImage8 image(64, 64);
    image.fill(0);
    EXPECT_TRUE(fillCircleAAImage8(paint, image, TDabPoint(31.3, 30.8, 17.7)));
    int full = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const int v = image.getPixel(x, y);
            ASSERT_TRUE(v == 0 || v == 180) << x << "," << y << ": " << v;
            full += v == 180;
        }
    // About pi r^2 pixels.
    EXPECT_NEAR(full, 984, 40);

    paint.antialias = 1;
    // Without this reset, pixels left at 180 by the hard fill could hide the graded edge.
    image.fill(0);
    EXPECT_TRUE(fillCircleAAImage8(paint, image, TDabPoint(31.3, 30.8, 17.7)));
    int graded = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            graded += image.getPixel(x, y) > 0 && image.getPixel(x, y) < 180;
    // The outline is about 2 * pi * 17.7 = 111 pixels long, so 60 is a loose lower bound.
    EXPECT_GT(graded, 60);
}

TEST(CircleFill, PixelsWithoutACornerInsideAreNotWritten)
{
    // The circle reaches y = 54.99 above its centre, so it crosses pixel
    // (64, 54), none of whose corners lies inside it.
    TDabPaint8 paint;
    paint.value = 255;
    paint.antialias = 1;
    CImage8 image(128, 128);
    image.fill(0);
    EXPECT_TRUE(fillCircleAAImage8(paint, image, TDabPoint(64.5, 64.5, 9.51)));
    // The nearest corners, (64, 55) and (65, 55), are sqrt(0.5^2 + 9.5^2) = 9.513 from the centre,
    // just beyond 9.51. One row down the distance is 8.515, so pixel (64, 55) is painted.
    EXPECT_EQ(image.getPixel(64, 54), 0);
    EXPECT_GT(image.getPixel(64, 55), 0);
    EXPECT_EQ(image.getPixel(64, 64), 255);
}

TEST(CircleFill, CirclesThatCannotLandReturnFalse)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Off the left side, no radius, negative radius, NaN radius, NaN centre, a radius far too
    // large for an int, and off the far corner. NaN needs its own cases because ordered
    // comparisons with it are false, so a test such as radius <= 0 does not catch it.
    const TDabPoint circles[] = {{-50.0, 10.0, 20.0}, {10.0, 10.0, 0.0},  {10.0, 10.0, -1.0},
                                 {10.0, 10.0, nan},   {nan, 10.0, 5.0},   {10.0, 10.0, 1e300},
                                 {500.0, 500.0, 3.0}};
    TDabPaint8 paint8;
    paint8.value = 255;
    TDabPaint16 paint16;
    paint16.value = 65535;
    TDabPaint32 paint32;
    paint32.value = 0xFFFFFFFFu;
    // The background 3 has zero alpha, which an alpha-locked fill leaves alone anyway. Source-over
    // makes an unwanted fill visible.
    paint32.overMode = 1;
    for (const TDabPoint& c : circles) {
        CImage8 image8(32, 32);
        image8.fill(3);
        CImage16 image16(32, 32);
        image16.fill(3);
        CImage32 image32(32, 32);
        image32.fill(3);
        EXPECT_FALSE(fillCircleAAImage8(paint8, image8, c));
        EXPECT_FALSE(fillCircleAAImage16(paint16, image16, c));
        EXPECT_FALSE(fillCircleAAImage32(paint32, image32, c));
        EXPECT_EQ(changedPixels(image8, 3), 0);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                ASSERT_EQ(image16.getPixel(x, y), 3);
                ASSERT_EQ(image32.getPixel(x, y), 3u);
            }
    }
}

TEST(CircleFill, SixteenBitMaxModeNeverLowersAPixel)
{
    TDabPaint16 paint;
    paint.value = 40000;
    paint.opacity = 65535;
    paint.antialias = 1;
    paint.maxMode = 1;
    CImage16 image(64, 64);
    // Spreads values over 0..59999 so that some pixels start above the paint's 40000 and others
    // below it; both kinds are needed to show that max mode raises without lowering.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            image.setPixel(x, y, (x * 1999 + y * 757) % 60000);
    const CImage16 before(image);
    EXPECT_TRUE(fillCircleAAImage16(paint, image, TDabPoint(30.0, 33.0, 20.0)));
    int raised = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            ASSERT_GE(image.getPixel(x, y), before.getPixel(x, y)) << x << "," << y;
            raised += image.getPixel(x, y) > before.getPixel(x, y);
        }
    EXPECT_GT(raised, 300);

    // Without max mode the pixel moves toward the value.
    paint.maxMode = 0;
    // Starts above the paint value: max mode would keep 60000, so reaching 40000 shows the pixel
    // was lowered.
    image.fill(60000);
    EXPECT_TRUE(fillCircleAAImage16(paint, image, TDabPoint(30.0, 33.0, 20.0)));
    EXPECT_EQ(image.getPixel(30, 33), 40000);
}

TEST(CircleFill, ColourCirclesOverOrAlphaLocked)
{
    TDabPaint32 paint;
    paint.value = 0xFF204060u;
    paint.opacity = 255;
    CImage32 image(32, 32);
    image.fill(0u);
    // The one pixel with alpha. It must take the new colour yet keep its alpha of 0x80.
    image.setPixel(16, 16, 0x80FFFFFFu);
    // Alpha-locked: transparent pixels stay as they are.
    EXPECT_TRUE(fillCircleAAImage32(paint, image, TDabPoint(16.0, 16.0, 8.0)));
    EXPECT_EQ(image.getPixel(12, 16), 0u);
    EXPECT_EQ(image.getPixel(16, 16) >> 24, 0x80u);
    EXPECT_EQ(image.getPixel(16, 16) & 0xFFFFFFu, 0x204060u);
    // Source-over paints them.
    paint.overMode = 1;
    // The image is not cleared: pixel (12, 16), 4 from the centre and well inside the radius of 8,
    // is still 0 after the locked fill, so its colour must come from this call.
    EXPECT_TRUE(fillCircleAAImage32(paint, image, TDabPoint(16.0, 16.0, 8.0)));
    EXPECT_EQ(image.getPixel(12, 16), 0xFF204060u);
    // The screen-image form is the 32-bit fill.
    CImage32 view(32, 32);
    view.fill(0u);
    // overMode is still set from above, so a transparent view must end with the same pixel value.
    EXPECT_TRUE(fillCircleAAImageView(paint, view, TDabPoint(16.0, 16.0, 8.0)));
    EXPECT_EQ(view.getPixel(12, 16), 0xFF204060u);
}

} // namespace
