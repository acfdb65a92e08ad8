// Circle sampling: averages and content tests over the pixels of an integer
// circle, cut at the image's edge.
#include "draw/circle_sampling.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace vemo {
namespace {

TEST(CircleSamplingTest, AveragesWeighColoursByAlpha)
{
    CImageTile32 image;
    ASSERT_TRUE(image.resize(300, 200));
    // Left of x = 150 opaque red, right of it transparent.
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 150; ++x)
            image.setPixel(x, y, 0xFFFF0000u);
    const struct {
        const char* what;
        int cx, cy, r;
        uint32_t want;
    } rows[] = {
        {"all red", 50, 50, 10, 0xFFFF0000u},
        {"all transparent", 250, 50, 10, 0u},
        {"outside the image", -40, -40, 10, 0u},
        {"radius 0", 50, 50, 0, 0u},
        // Radius 1 at the border column 149: (149, y +- 1), (148..150, y):
        // four red of five.
        {"four red pixels of five", 149, 100, 1, (uint32_t(255 * 4 / 5) << 24) | 0xFF0000u},
        // Radius 1 at the image's corner: 3 pixels inside, all red.
        {"cut at the corner", 0, 0, 1, 0xFFFF0000u},
    };
    for (const auto& row : rows)
        EXPECT_EQ(circleAverageTile32(image, row.cx, row.cy, row.r), row.want) << row.what;
}

TEST(CircleSamplingTest, PlainValuesAndContent)
{
    CImageTile8 grey;
    ASSERT_TRUE(grey.resize(10, 10));
    grey.setPixel(5, 4, 100); // one of the five pixels of radius 1 about (5, 5)
    EXPECT_EQ(circleAverageTile8(grey, 5, 5, 1), 20);
    EXPECT_EQ(circleAverageTile1(CImageTile1(10, 10), 5, 5, 3), 0);

    CImageTile16 mask;
    ASSERT_TRUE(mask.resize(512, 256));
    EXPECT_FALSE(circleHasContentTile16(mask, 200, 100, 50));
    mask.setTileUniform(1, 0, 1);
    EXPECT_TRUE(circleHasContentTile16(mask, 200, 100, 50));
    EXPECT_FALSE(circleHasContentTile16(mask, 60, 60, 20));
    EXPECT_EQ(circleAverageTile16(mask, 200, 100, 20), 1u);

    CImageTile64 deep;
    ASSERT_TRUE(deep.resize(20, 20));
    EXPECT_FALSE(circleHasContentTile64(deep, 10, 10, 5));
    deep.setPixel(10, 14, uint64_t(1) << 40);
    EXPECT_TRUE(circleHasContentTile64(deep, 10, 10, 4));
    EXPECT_FALSE(circleHasContentTile64(deep, 10, 10, 3));
    deep.setPixel(10, 10, 0xFFFF123456789ABCull);
    deep.setPixel(10, 14, 0);
    EXPECT_EQ(circleAverageTile64(deep, 10, 10, 0), 0u);
    EXPECT_EQ(circleAverageTile64(deep, 10, 10, 1) >> 48, 65535u / 5);
    EXPECT_EQ(circleAverageTile64(deep, 10, 10, 1) & 0xFFFFFFFFFFFFull, 0x123456789ABCull);
}

TEST(CircleSamplingTest, PointsOfTheSpan)
{
    std::set<std::pair<int, int>> inside;
    for (int y = -3; y <= 3; ++y)
        for (int x = -3; x <= 3; ++x)
            if (isInCircleSpan(0, 0, 1, x, y))
                inside.insert({x, y});
    // Radius 1: only the middle row has width; its top and bottom rows do not count.
    EXPECT_EQ(inside, (std::set<std::pair<int, int>>{{-1, 0}, {0, 0}, {1, 0}}));
    EXPECT_TRUE(isInCircleSpan(10, 10, 5, 14, 13));
    EXPECT_FALSE(isInCircleSpan(10, 10, 5, 15, 13));
}

} // namespace
} // namespace vemo
