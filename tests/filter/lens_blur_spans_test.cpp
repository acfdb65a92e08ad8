// The lens blur's band road against the span accumulators it stands for:
// every pixel of every case must be the same 32-bit value as the ring sums
// slid along each row give, and with exponent 2 (whole-number terms) the
// same as the disc summed afresh at every pixel.
#include "filter/lens_blur.h"

#include "core/parallel_for.h"
#include "filter_test_util.h"
#include "support/unity_id.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

namespace vemo {
// Its own namespace, so that its names do not meet its unity batch mates'.
namespace MARROWLARK_UNITY_ID {

namespace {

// The result image the slow way: each row slides one disc of accumulators
// from the first work column, as the filter is defined.
CImageTile32 slidRings(const TFilterScope& scope, const CImageTile32& src, int radius, double p)
{
    CImageTile32 out(src);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (!scope.clampedWorkRect(src.width, src.height, x0, y0, x1, y1))
        return out;
    TDiscSpans disc;
    disc.build(radius);
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            x == x0 ? (void)disc.init(src, x, y, p) : disc.slide(src, x, y, p);
            double a = 0, r = 0, g = 0, b = 0;
            disc.sums(a, r, g, b);
            uint32_t v = lensBlurValue(a, r, g, b, disc.pixelCount, p);
            const uint32_t m = uint32_t(scope.maskValueAt(x, y));
            if (m == 0)
                continue;
            if (m != 255) {
                const uint32_t s = src.getPixel(x, y);
                uint32_t mixed = 0;
                for (int sh = 0; sh < 32; sh += 8) {
                    const uint32_t t =
                        ((s >> sh) & 255u) * (255u - m) + ((v >> sh) & 255u) * m + 1u;
                    mixed |= ((t + (t >> 8)) >> 8) << sh;
                }
                v = mixed;
            }
            out.setPixel(x, y, v);
        }
    }
    return out;
}

// The disc summed pixel by pixel, reads clamped into the image.
uint32_t directDisc(const CImageTile32& src, int x, int y, int radius, double p)
{
    TDiscSpans disc;
    disc.build(radius);
    double a = 0, r = 0, g = 0, b = 0;
    for (const TDiscSpans::TSpan& s : disc.spans)
        for (int dx = s.x0; dx <= s.x1; ++dx) {
            const uint32_t px = src.getPixel(std::clamp(x + dx, 0, src.width - 1),
                                             std::clamp(y + s.y, 0, src.height - 1));
            const double al = double(px >> 24);
            a += al;
            r += al * double((px >> 16) & 255u) * double((px >> 16) & 255u);
            g += al * double((px >> 8) & 255u) * double((px >> 8) & 255u);
            b += al * double(px & 255u) * double(px & 255u);
        }
    return lensBlurValue(a, r, g, b, disc.pixelCount, p);
}

void runToEnd(TLensBlur& blur, bool parallel)
{
    for (int guard = 0; guard < 100000 && !blur.done; ++guard)
        parallel ? blur.apply(100) : blur.render(100);
    ASSERT_TRUE(blur.done);
}

} // namespace

TEST(LensBlurSpans, BandsGiveTheSlidRingsOnEveryPixel)
{
    // 300 by 270: edge tiles cut short. Random pixels in most of it, some
    // of them clear; the rest left as missing tiles of a fill value.
    CImageTile32 im(300, 270);
    im.fill(0x9060A0F0u);
    filter_test::fillRandom(im, TRect(0, 0, 300, 200), 11);
    for (int y = 40; y < 70; ++y)
        for (int x = 100; x < 180; ++x)
            im.setPixel(x, y, (x + y) % 3 == 0 ? 0u : im.getPixel(x, y) & 0x00FFFFFFu);
    CImageTile8 mask(310, 280);
    for (int y = 0; y < 280; ++y)
        for (int x = 0; x < 310; ++x)
            mask.setPixel(x, y, uint8_t(x < 60 ? 0 : (x < 200 ? (x * 7 + y * 3) & 255 : 255)));
    struct Case {
        int radius;
        double exponent;
        TRect work;
        bool masked;
    };
    const Case cases[] = {
        {10, 2.0, TRect(0, 0, 300, 270), false},    // the whole image, every edge clamped
        {0, 2.0, TRect(0, 0, 300, 270), false},     // one pixel
        {1, 1.0, TRect(120, 121, 20, 17), false},   // across a tile corner, under a band
        {4, 0.45, TRect(-7, 190, 90, 100), true},   // off the top left, past the bottom
        {7, 3.7, TRect(126, 0, 5, 270), false},     // five columns across a tile edge
        {10, 2.0, TRect(50, 127, 250, 35), true},   // two bands from a tile's last row
        {23, 2.2, TRect(0, 100, 300, 60), false},   // wider than a block of columns
        {23, 2.0, TRect(250, 240, 100, 100), true}, // the bottom right corner
    };
    setMultiThreadEnabled(true);
    for (const Case& c : cases) {
        TFilterScope scope;
        scope.setupWhole(im, nullptr);
        scope.workRect = c.work;
        if (c.masked) {
            scope.mask = &mask;
            scope.maskOffsetX = 5;
            scope.maskOffsetY = 3;
        }
        const CImageTile32 want = slidRings(scope, im, c.radius, c.exponent);
        for (const bool parallel : {false, true}) {
            TLensBlur blur;
            ASSERT_TRUE(blur.prepare(scope, im, c.radius, c.exponent));
            runToEnd(blur, parallel);
            EXPECT_EQ(filter_test::firstDifference(blur.result, want), "")
                << "radius " << c.radius << " exponent " << c.exponent << " work " << c.work.x
                << "," << c.work.y << " parallel " << parallel;
        }
    }
}

TEST(LensBlurSpans, WholeNumberTermsGiveTheDirectSum)
{
    CImageTile32 im(200, 150);
    filter_test::fillRandom(im, TRect(0, 0, 200, 150), 4);
    for (const int radius : {1, 5, 10, 17}) {
        TFilterScope scope;
        scope.setupWhole(im, nullptr);
        TLensBlur blur;
        ASSERT_TRUE(blur.prepare(scope, im, radius, 2.0));
        runToEnd(blur, true);
        for (int y = 0; y < im.height; ++y)
            for (int x = 0; x < im.width; ++x)
                ASSERT_EQ(blur.result.getPixel(x, y), directDisc(im, x, y, radius, 2.0))
                    << x << "," << y << " radius " << radius;
    }
}

} // namespace MARROWLARK_UNITY_ID
} // namespace vemo
