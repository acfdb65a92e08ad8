// The swirl: a quarter and a half turn worked by hand on a small layer,
// no turn at angle 0, the corners outside the inscribed ellipse kept, and
// the 1 by 1 layer copied.
#include "filter/swirl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace vemo {
namespace {

template <class Tile>
Tile randomTile(int w, int h, unsigned seed)
{
    Tile t;
    EXPECT_TRUE(t.resize(w, h));
    std::mt19937 rng(seed);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            t.setPixel(x, y, sizeof(typename Tile::Pixel) == 4 ? (0xFF000000u | (rng() & 0xFFFFFFu))
                                                               : typename Tile::Pixel(rng() & 0xFF));
    return t;
}

template <class Tile>
int differing(const Tile& a, const Tile& b)
{
    int n = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            n += a.getPixel(x, y) != b.getPixel(x, y);
    return n;
}

TEST(Swirl, TurnsWorkedByHand)
{
    const double pi = std::acos(-1.0);
    // A 4 by 4 layer: centre (2, 2), circle of radius 2. At a half turn the
    // pixel one left of the centre (d / R = 1/2) turns by a quarter and
    // samples (2, 1); the one to the right samples (2, 3).
    const CImageTile32 source = randomTile<CImageTile32>(4, 4, 3);
    CImageTile32 layer = source;
    ASSERT_TRUE(swirlTile32(TFilterScope(), layer, pi));
    EXPECT_EQ(layer.getPixel(1, 2), source.getPixel(2, 1));
    EXPECT_EQ(layer.getPixel(3, 2), source.getPixel(2, 3));
    EXPECT_EQ(layer.getPixel(2, 2), source.getPixel(2, 2)); // the centre samples itself
    // (3, 3) lies at distance 1.41 from the centre, inside the circle.
    for (const auto& corner : {std::pair<int, int>{0, 0}, {3, 0}, {0, 3}})
        EXPECT_EQ(layer.getPixel(corner.first, corner.second), source.getPixel(corner.first, corner.second));

    const CImageTile8 grey = randomTile<CImageTile8>(4, 4, 4);
    CImageTile8 layer8 = grey;
    ASSERT_TRUE(swirlTile8(TFilterScope(), layer8, pi));
    EXPECT_EQ(layer8.getPixel(1, 2), grey.getPixel(2, 1));
    EXPECT_EQ(layer8.getPixel(3, 2), grey.getPixel(2, 3));
}

TEST(Swirl, NoTurnAtZeroAndCornersKept)
{
    for (const auto& size : {std::pair<int, int>{1, 1}, {37, 21}, {200, 150}}) {
        const CImageTile32 source = randomTile<CImageTile32>(size.first, size.second, 5);
        CImageTile32 layer = source;
        ASSERT_TRUE(swirlTile32(TFilterScope(), layer, 0.0));
        EXPECT_EQ(differing(layer, source), 0) << size.first << "x" << size.second;
        ASSERT_TRUE(swirlTile32(TFilterScope(), layer, 2.5));
        EXPECT_EQ(layer.getPixel(0, 0), source.getPixel(0, 0));
        EXPECT_EQ(layer.getPixel(size.first - 1, size.second - 1),
                  source.getPixel(size.first - 1, size.second - 1));
        if (size.first > 1) {
            EXPECT_GT(differing(layer, source), size.first * size.second / 4);
        }
    }
    CImageTile32 layer = randomTile<CImageTile32>(8, 8, 6);
    const CImageTile32 before = layer;
    EXPECT_FALSE(swirlTile32(TFilterScope(), layer, std::nan("")));
    EXPECT_EQ(differing(layer, before), 0);
}

} // namespace
} // namespace vemo
