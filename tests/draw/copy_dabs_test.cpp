// Copy dabs into 1-, 8- and 16-bit tile images: hard dabs against a
// per-pixel reference worked out in doubles (centres and radii chosen so the
// fixed point is exact), and the clone and smear rules at their edges.
#include "draw/copy_dabs.h"

#include "blend/div255.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

using namespace vemo;

constexpr int kCopyW = 100, kCopyH = 60;

// The reference class and coverage of pixel (x, y) for a hard dab, with 4
// sub-samples per side: -1 outside, 255 wholly inside, else the sample share.
int copyReferenceCoverage(const TDabPoint& dab, int x, int y)
{
    auto inside = [&](double px, double py) {
        const double dx = px - dab.x, dy = py - dab.y;
        return dx * dx + dy * dy < dab.radius * dab.radius;
    };
    if (dab.radius > 3) {
        const int corners =
            inside(x, y) + inside(x + 1, y) + inside(x, y + 1) + inside(x + 1, y + 1);
        if (corners == 0)
            return -1;
        if (corners == 4)
            return 255;
    }
    int in = 0;
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i)
            in += inside(x + i / 4.0, y + j / 4.0);
    return -2 - in * 255 / 16; // partial: decoded below
}

template <class Grid>
void copyPattern(Grid& g, int modulo)
{
    ASSERT_TRUE(g.resize(kCopyW, kCopyH));
    for (int y = 0; y < kCopyH; ++y)
        for (int x = 0; x < kCopyW; ++x)
            g.setPixel(x, y,
                       typename Grid::Pixel(((x * 7 + y * 13) % modulo)
                                            * (modulo == 2 ? 1 : 65535 / (modulo - 1))));
}

TEST(CopyDabs, HardDabsMatchThePerPixelReference)
{
    const TDabPoint dabs[] = {{20.5, 20.5, 2.5}, {20.25, 30.5, 6.25}, {30.5, 25.25, 11.75}};
    for (const TDabPoint& dab : dabs)
        for (int opacity : {255, 128})
            for (int aa : {0, 1})
                for (int over : {0, 1}) {
                    const std::string what = "r " + std::to_string(dab.radius) + " opacity "
                        + std::to_string(opacity) + " aa " + std::to_string(aa) + " over "
                        + std::to_string(over);
                    TDabPaint8 p8;
                    p8.opacity = uint8_t(opacity);
                    p8.antialias = uint8_t(aa);
                    p8.overMode = uint8_t(over);
                    p8.subdivisions = 4;
                    TDabPaint16 p16;
                    p16.opacity = uint16_t(opacity == 255 ? 65535 : opacity * 257);
                    p16.antialias = uint8_t(aa);
                    p16.subdivisions = 4;
                    CImageTile8 g8, before8;
                    CImageTile1 g1, before1;
                    CImageTile16 g16, source16;
                    copyPattern(g8, 256);
                    copyPattern(g1, 2);
                    copyPattern(g16, 4);
                    copyPattern(source16, 5);
                    before8 = g8;
                    before1 = g1;
                    const CImageTile16 before16 = g16;
                    // The clone source lies 40 pixels right, away from what the dab paints.
                    ASSERT_TRUE(stampKernelDabTile8(p8, g8, dab, TDabTarget(), 40, 0));
                    ASSERT_TRUE(stampKernelDabTile1(p8, g1, dab, TDabTarget(), 40, 0));
                    ASSERT_TRUE(
                        stampKernelDabTile16(p16, g16, dab, TDabTarget(), &source16, 70, 20));
                    int wrong = 0;
                    for (int y = 0; y < kCopyH; ++y)
                        for (int x = 0; x < kCopyW; ++x) {
                            int c = copyReferenceCoverage(dab, x, y);
                            const bool partial = c <= -2;
                            const int share = partial ? -2 - c : 255;
                            const int d8 = before8.getPixel(x, y),
                                      s8 = before8.getPixel((x + 40) % kCopyW, y);
                            const int d1 = before1.getPixel(x, y),
                                      s1 = before1.getPixel((x + 40) % kCopyW, y);
                            const uint32_t d16 = before16.getPixel(x, y);
                            const uint32_t s16 =
                                source16.getPixel(std::clamp(x + 70 - int(dab.x), 0, kCopyW - 1),
                                                  std::clamp(y + 20 - int(dab.y), 0, kCopyH - 1));
                            int want8 = d8, want1 = d1;
                            uint32_t want16 = d16;
                            if (c != -1 && (aa || !partial || share >= 128)) {
                                const int p = aa ? share : 255;
                                const int weight = partial ? div255(opacity * div255(opacity * p))
                                                           : div255(opacity * opacity);
                                want8 = over        ? div255(s8 * weight + d8 * (255 - weight))
                                    : weight == 255 ? s8
                                                    : (s8 * weight + (255 - weight) * d8) / 255;
                                want1 = !over || weight >= 128 ? s1 : d1;
                                uint64_t b = p16.opacity;
                                if (partial && aa)
                                    b = b * uint64_t(share) / 255;
                                const uint64_t mix =
                                    uint64_t(s16) * b + uint64_t(d16) * (65535 - b);
                                want16 = uint32_t(((mix + 1) + (mix >> 16)) >> 16);
                            }
                            wrong += g8.getPixel(x, y) != want8;
                            wrong += g1.getPixel(x, y) != want1;
                            wrong += g16.getPixel(x, y) != want16;
                        }
                    EXPECT_EQ(wrong, 0) << what;
                }
}

TEST(CopyDabs, CloneOffsetsWrapAndReadWhatTheDabHasPainted)
{
    TDabPaint8 p;
    p.overMode = 1;
    const TDabPoint dab{50.5, 30.5, 8};
    CImageTile8 g, before;
    copyPattern(g, 256);
    g.setPixel(50, 30, 9);
    before = g;
    // Offset (0, 0) and (-width, 0) read the pixel itself: nothing changes.
    for (int dx : {0, -kCopyW}) {
        ASSERT_TRUE(stampKernelDabTile8(p, g, dab, TDabTarget(), dx, 0));
        EXPECT_EQ(g.getPixel(50, 30), 9) << dx;
        EXPECT_EQ(g.getPixel(45, 28), before.getPixel(45, 28)) << dx;
    }
    // No tile is made where the source is the cell's fill value.
    CImageTile8 blank;
    ASSERT_TRUE(blank.resize(300, 200));
    ASSERT_TRUE(stampKernelDabTile8(p, blank, {200, 150, 20}, TDabTarget(), 3, 2));
    EXPECT_FALSE(blank.hasContent());
    // Offset (-1, 0) reads the pixel just painted: one value runs along each row.
    ASSERT_TRUE(stampKernelDabTile8(p, g, dab, TDabTarget(), -1, 0));
    const int first = g.getPixel(43, 30);
    EXPECT_EQ(first, before.getPixel(42, 30));
    for (int x = 43; x <= 57; ++x)
        EXPECT_EQ(g.getPixel(x, 30), first) << x;
    // Opacity 128 over a whole pixel weighs 64.
    CImageTile8 h;
    ASSERT_TRUE(h.resize(kCopyW, kCopyH));
    h.setPixel(50, 30, 0);
    h.setPixel(60, 30, 255);
    p.opacity = 128;
    ASSERT_TRUE(stampKernelDabTile8(p, h, dab, TDabTarget(), 10, 0));
    EXPECT_EQ(h.getPixel(50, 30), div255(255 * 64));
}

TEST(CopyDabs, MasksRowsEdgesAndRefusals)
{
    CImageTile8 mask;
    ASSERT_TRUE(mask.resize(kCopyW, 20)); // covers rows 0..19 only, all 0
    TDabTarget masked;
    masked.mask = &mask;
    // A 1-bit clone dab with the plain plot ignores the mask.
    TDabPaint8 p1;
    CImageTile1 bits;
    ASSERT_TRUE(bits.resize(kCopyW, kCopyH));
    bits.setPixel(70, 40, 1);
    ASSERT_TRUE(stampKernelDabTile1(p1, bits, {50.5, 40.5, 6}, masked, 20, 0));
    EXPECT_EQ(bits.getPixel(50, 40), 1);

    // 16-bit rows outside the mask stay as they were.
    CImageTile16 target, source;
    copyPattern(target, 4);
    copyPattern(source, 5);
    const CImageTile16 before = target;
    TDabPaint16 p16;
    ASSERT_TRUE(stampKernelDabTile16(p16, target, {50.5, 40.5, 8}, masked, &source, 10, 10));
    for (int x = 40; x < 60; ++x)
        EXPECT_EQ(target.getPixel(x, 40), before.getPixel(x, 40)) << x;

    // A source point on the source's right edge: every pixel right of the
    // centre reads its last column.
    CImageTile16 edge;
    ASSERT_TRUE(edge.resize(kCopyW, kCopyH));
    ASSERT_TRUE(
        stampKernelDabTile16(p16, edge, {50.5, 30.5, 8}, TDabTarget(), &source, kCopyW - 1, 30));
    for (int x = 51; x <= 57; ++x)
        EXPECT_EQ(edge.getPixel(x, 30), source.getPixel(kCopyW - 1, 30)) << x;

    // A soft 16-bit dab of radius 1.5 paints nothing; no source, no radius:
    // refused.
    p16.soft = 1;
    CImageTile16 untouched = edge;
    EXPECT_TRUE(stampKernelDabTile16(p16, edge, {20.5, 20.5, 1.5}, TDabTarget(), &source, 20, 20));
    EXPECT_EQ(edge.getPixel(20, 20), untouched.getPixel(20, 20));
    EXPECT_FALSE(stampKernelDabTile16(p16, edge, {20.5, 20.5, 5}, TDabTarget(), nullptr, 0, 0));
    EXPECT_FALSE(stampKernelDabTile8(TDabPaint8(), mask, {20.5, 10.5, 0}, TDabTarget(), 0, 0));
    EXPECT_FALSE(stampKernelDabTile8(TDabPaint8(), mask, {-50, 10, 5}, TDabTarget(), 0, 0));
}

} // namespace
