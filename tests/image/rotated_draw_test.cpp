#include "core/parallel_for.h"
#include "image/image32.h"
#include "image/rotated_draw.h"

#include "support/unity_id.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace vemo {
// Its own namespace, so that its names do not meet its unity batch mates'.
namespace MARROWLARK_UNITY_ID {
namespace {

constexpr uint32_t kUnset = 0x12345678u;

CImage32 numbered(int w, int h)
{
    CImage32 image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, 0xFF000000u | uint32_t(y * 16 + x + 1));
    return image;
}

CImage32 filled(int w, int h, uint32_t v)
{
    CImage32 image(w, h);
    image.fill(v);
    return image;
}

TEST(RotatedDraw, NothingAtScaleZeroOrOutside)
{
    const CImage32 source = numbered(4, 4);
    CImage32 out = filled(4, 4, kUnset);
    drawImageRotated(out, source, 0.3, 0.0, true, nullptr, 0, 0, 4, 4, 2, 2);
    drawImageRotated(out, source, 0.3, 1.0, true, nullptr, 10, 10, 4, 4, 2, 2);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(out.getPixel(x, y), kUnset);
}

TEST(RotatedDraw, StraightNearestCopiesAndQuarterTurnWalksDownTheSource)
{
    const CImage32 source = numbered(4, 4);
    CImage32 copy = filled(4, 4, kUnset);
    drawImageRotatedFull(copy, source, 0.0, 1.0, false, nullptr, 2, 2);
    CImage32 turned = filled(4, 4, kUnset);
    drawImageRotatedFull(turned, source, M_PI / 2, 1.0, false, nullptr, 2, 2);
    // At 90 degrees a step right on the screen is a step down the source,
    // a step down the screen one to the left.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(copy.getPixel(x, y), source.getPixel(x, y)) << x << "," << y;
            EXPECT_EQ(turned.getPixel(x, y), source.getPixel(3 - y, x)) << x << "," << y;
        }
}

TEST(RotatedDraw, MirrorPairFlipsTheColumns)
{
    const CImage32 source = numbered(4, 4);
    CImage32 out = filled(4, 4, kUnset);
    const double mirror[2] = {-1.0, 1.0};
    drawImageRotatedFull(out, source, 0.0, 1.0, false, mirror, 2, 2);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(out.getPixel(x, y), source.getPixel(3 - x, y)) << x << "," << y;
}

TEST(RotatedDraw, OutsideTheSourceNearestKeepsBilinearClears)
{
    const CImage32 source = filled(2, 2, 0x80336699u);
    CImage32 nearest = filled(8, 8, kUnset), smooth = filled(8, 8, kUnset);
    drawImageRotatedFull(nearest, source, 0.0, 1.0, false, nullptr, 1, 1);
    drawImageRotatedFull(smooth, source, 0.0, 1.0, true, nullptr, 1, 1);
    EXPECT_EQ(nearest.getPixel(0, 0), kUnset);
    EXPECT_EQ(smooth.getPixel(0, 0), 0u);
    // The 2 by 2 source shows at the centre, (3, 3) to (4, 4); bilinear
    // reads a right and lower neighbour, which only the first has. A
    // uniform area keeps its alpha.
    EXPECT_EQ(nearest.getPixel(4, 4), 0x80336699u);
    EXPECT_EQ(smooth.getPixel(3, 3), 0x80336699u);
    EXPECT_EQ(smooth.getPixel(4, 4), 0u);
}

TEST(RotatedDraw, BilinearMixesAreOpaqueAndOnePixelSourcesGiveNothing)
{
    CImage32 source = filled(2, 2, 0u);
    source.setPixel(1, 0, 0xFFFFFFFFu);
    source.setPixel(1, 1, 0xFFFFFFFFu);
    CImage32 out = filled(4, 4, kUnset);
    // Half a pixel to the right of the source's left column centre.
    drawImageRotated(out, source, 0.0, 4.0, true, nullptr, 0, 0, 4, 4, 1, 1);
    const uint32_t mixed = out.getPixel(2, 2);
    EXPECT_EQ(mixed >> 24, 0xFFu);
    EXPECT_GT(mixed & 0xFFu, 0u);
    EXPECT_LT(mixed & 0xFFu, 0xFFu);

    const CImage32 thin = filled(1, 5, 0xFF00FF00u);
    CImage32 cleared = filled(4, 4, kUnset);
    drawImageRotatedFull(cleared, thin, 0.2, 1.0, true, nullptr, 0, 2);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(cleared.getPixel(x, y), 0u);
}

TEST(RotatedDraw, FarPositionsAtASmallScaleDrawNoGhosts)
{
    // At scale 0.01 a step is 100 source pixels, so the positions along a
    // 4000-pixel row leave 32 bits many times over; only destination pixel
    // 2000 lies over the source (at source x 60).
    const CImage32 source = filled(64, 64, 0xFF00FF00u);
    CImage32 row = filled(4000, 1, kUnset);
    drawImageRotatedFull(row, source, 0.0, 0.01, false, nullptr, 10, 20);
    for (int x = 0; x < 4000; ++x)
        ASSERT_EQ(row.getPixel(x, 0), x == 2000 ? 0xFF00FF00u : kUnset) << x;
}

TEST(RotatedDraw, BandsGiveTheSinglePassPixels)
{
    const CImage32 source = numbered(37, 29);
    const double mirror[2] = {1.0, -1.0};
    const int saved = isThreadCountAutomatic() ? 0 : threadCount();
    for (const int workers : {1, 3, 7, 16}) {
        setThreadCount(workers);
        for (const bool bilinear : {false, true}) {
            CImage32 single = filled(41, 33, kUnset), banded = filled(41, 33, kUnset);
            drawImageRotated(single, source, 0.7, 1.3, bilinear, mirror, 3, 2, 35, 30, 18, 14);
            drawImageRotatedParallel(banded, source, 0.7, 1.3, bilinear, mirror, 3, 2, 35, 30,
                                     18, 14);
            for (int y = 0; y < 33; ++y)
                for (int x = 0; x < 41; ++x)
                    ASSERT_EQ(banded.getPixel(x, y), single.getPixel(x, y))
                        << workers << " " << bilinear << " " << x << "," << y;
        }
    }
    setThreadCount(saved);
}

} // namespace
} // namespace MARROWLARK_UNITY_ID
} // namespace vemo
