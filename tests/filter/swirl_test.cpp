// The swirl: a quarter and a half turn worked by hand on a small layer,
// no turn at angle 0, the corners outside the inscribed ellipse kept, and
// the 1 by 1 layer copied.
#include "filter/swirl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <utility>
#include <random>

namespace vemo {
namespace {

// The fixed seed gives the same pixels on each run, so a failure can be reproduced. 32-bit pixels
// get full alpha, and tests that need translucency lower it afterwards. The size check is an
// EXPECT because an ASSERT cannot be used in a function that returns a value.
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

// Walks the size of a, so b must be at least as large.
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
    // The filter works in place, so the untouched source serves as the reference for each expected
    // value.
    CImageTile32 layer = source;
    ASSERT_TRUE(swirlTile32(TFilterScope(), layer, pi));
    EXPECT_EQ(layer.getPixel(1, 2), source.getPixel(2, 1));
    EXPECT_EQ(layer.getPixel(3, 2), source.getPixel(2, 3));
    EXPECT_EQ(layer.getPixel(2, 2), source.getPixel(2, 2)); // the centre samples itself
    // (3, 3) lies at distance 1.41 from the centre, inside the circle.
    for (const auto& corner : {std::pair<int, int>{0, 0}, {3, 0}, {0, 3}})
        EXPECT_EQ(layer.getPixel(corner.first, corner.second), source.getPixel(corner.first, corner.second));

    // The same two turns on 8-bit pixels, which have no alpha to weigh.
    const CImageTile8 grey = randomTile<CImageTile8>(4, 4, 4);
    CImageTile8 layer8 = grey;
    ASSERT_TRUE(swirlTile8(TFilterScope(), layer8, pi));
    EXPECT_EQ(layer8.getPixel(1, 2), grey.getPixel(2, 1));
    EXPECT_EQ(layer8.getPixel(3, 2), grey.getPixel(2, 3));
}

TEST(Swirl, NoTurnAtZeroAndCornersKept)
{
    for (const auto& size : {std::pair<int, int>{1, 1}, {37, 21}, {200, 150}}) {
        // At 1 by 1 the two corners checked below are the same pixel. It lies 0.71 from the centre
        // (0.5, 0.5) while the radius is 0.5, so it must survive any angle.
        const CImageTile32 source = randomTile<CImageTile32>(size.first, size.second, 5);
        CImageTile32 layer = source;
        ASSERT_TRUE(swirlTile32(TFilterScope(), layer, 0.0));
        EXPECT_EQ(differing(layer, source), 0) << size.first << "x" << size.second;
        // The layer still equals the source after the zero turn, so what differs from here on
        // comes from this turn alone.
        ASSERT_TRUE(swirlTile32(TFilterScope(), layer, 2.5));
        EXPECT_EQ(layer.getPixel(0, 0), source.getPixel(0, 0));
        EXPECT_EQ(layer.getPixel(size.first - 1, size.second - 1),
                  source.getPixel(size.first - 1, size.second - 1));
        // A 1 by 1 layer has no pixel that can change, and the check would ask for 0 > 0. On the
        // larger sizes the ellipse covers about 79 percent of the layer, which leaves a wide
        // margin over a quarter.
        if (size.first > 1) {
            EXPECT_GT(differing(layer, source), size.first * size.second / 4);
        }
    }
    CImageTile32 layer = randomTile<CImageTile32>(8, 8, 6);
    const CImageTile32 before = layer;
    // An angle that is not a number is refused, and the refusal must come before a pixel is
    // written.
    EXPECT_FALSE(swirlTile32(TFilterScope(), layer, std::nan("")));
    EXPECT_EQ(differing(layer, before), 0);
}

// ---- The mapping and the bilinear samplers written out: every pixel of a
// small layer, opaque and semi-transparent, at several angles.

// The 2 by 2 weights of a 16.16 position's 8-bit fractions.
void bilinearWeights(int X, int Y, int w[4])
{
    // The weights sum to exactly 255 because the last one takes what rounding left over. With both
    // fractions at 128 they are 63, 63, 64 and 65. With fx = 255 and fy = 0 the right-hand pixel
    // gets all 255, so a position one unit short of a whole pixel still reads that pixel
    // unblended.
    const int fx = (X >> 8) & 255, fy = (Y >> 8) & 255;
    w[0] = ((255 - fy) * (256 - fx)) >> 8;
    w[1] = ((fx + 1) * (255 - fy)) >> 8;
    w[2] = (fy * (256 - fx)) >> 8;
    w[3] = 255 - w[0] - w[1] - w[2];
}

// Neighbours beyond the edge count as 0, so a sample at the border fades out instead of repeating
// the edge pixel.
template <class Tile>
typename Tile::Pixel pixelOrClear(const Tile& t, int x, int y)
{
    return x < 0 || y < 0 || x >= t.width || y >= t.height ? 0 : t.getPixel(x, y);
}

uint8_t sample8(const CImageTile8& t, int X, int Y)
{
    // Positions down to -1 are let through because their right or lower neighbour can still be in
    // the layer.
    if (X < -65536 || Y < -65536 || (X >> 16) >= t.width || (Y >> 16) >= t.height)
        return 0;
    const int x = X >> 16, y = Y >> 16;
    const int v[4] = {pixelOrClear(t, x, y), pixelOrClear(t, x + 1, y), pixelOrClear(t, x, y + 1), pixelOrClear(t, x + 1, y + 1)};
    if (v[0] == v[1] && v[0] == v[2] && v[0] == v[3])
        return uint8_t(v[0]);
    int w[4];
    bilinearWeights(X, Y, w);
    int sum = 0;
    for (int i = 0; i < 4; ++i)
        sum += w[i] * v[i];
    // Divides by 255 without a division, rounding down: a sum of 51000 gives 200 and 50999 gives
    // 199.
    return uint8_t((sum + ((sum + 1) >> 8) + 1) >> 8);
}

uint32_t sample32(const CImageTile32& t, int X, int Y)
{
    if (X < -65536 || Y < -65536 || (X >> 16) >= t.width || (Y >> 16) >= t.height)
        return 0;
    const int x = X >> 16, y = Y >> 16;
    const uint32_t p[4] = {pixelOrClear(t, x, y), pixelOrClear(t, x + 1, y), pixelOrClear(t, x, y + 1), pixelOrClear(t, x + 1, y + 1)};
    if (p[0] == p[1] && p[0] == p[2] && p[0] == p[3])
        return p[0];
    int w[4];
    bilinearWeights(X, Y, w);
    uint32_t u = 0, sums[3] = {0, 0, 0};
    for (int i = 0; i < 4; ++i) {
        // Each colour is weighed by its alpha as well, so a clear neighbour lowers the alpha of
        // the result but does not darken its colour. The largest sum, 255 * 255 * 255, fits in 32
        // bits.
        const uint32_t e = uint32_t(w[i]) * (p[i] >> 24);
        u += e;
        for (int c = 0; c < 3; ++c)
            sums[c] += e * ((p[i] >> (16 - 8 * c)) & 255u);
    }
    // With no coverage there is no colour to recover, and the division by u below would be by
    // zero.
    if (u == 0)
        return 0;
    uint32_t out = ((u + ((u + 1) >> 8) + 1) >> 8) << 24;
    for (int c = 0; c < 3; ++c)
        out |= (sums[c] / u) << (16 - 8 * c);
    return out;
}

// Handles the vertical axis itself. The centre gets angle 0, which is harmless because its
// distance of 0 cancels the direction.
double atan2OrAxis(double y, double x)
{
    if (x == 0)
        return y == 0 ? 0 : (y > 0 ? std::acos(-1.0) / 2 : -std::acos(-1.0) / 2);
    return std::atan2(y, x);
}

// Where pixel (x, y) of a w by h layer samples, in 16.16; false when it lies
// on or outside the inscribed ellipse and keeps its own value.
bool swirlSource(int x, int y, int w, int h, double angle, int& X, int& Y)
{
    const double a = w * 0.5, b = h * 0.5, dx = x - a, dy = y - b;
    const double phi = atan2OrAxis(dy, dx);
    // Distance from the centre to the ellipse in direction t: a at t = 0 and b at a quarter turn.
    const auto radius = [a, b](double t) {
        return a * b / std::sqrt(a * a * std::sin(t) * std::sin(t) + b * b * std::cos(t) * std::cos(t));
    };
    const double R = radius(phi);
    const double d = dx * dx + dy * dy <= 0 ? 0 : std::sqrt(dx * dx + dy * dy);
    // Corner (0, 0) of a 4 by 4 layer is 2.83 from the centre against a radius of 2, so it is left
    // alone.
    if (d >= R)
        return false;
    // The turn fades linearly, from the full angle at the centre to nothing at the rim, so the
    // picture joins the kept corners without a step.
    const double turned = angle * (1 - d / R) + phi;
    // Keeps the same fraction of the radius in the new direction, so the sample stays inside the
    // ellipse even when the layer is not square.
    const double rho = d / R * radius(turned);
    X = int((a + std::cos(turned) * rho) * 65536);
    Y = int((b + std::sin(turned) * rho) * 65536);
    return true;
}

TEST(Swirl, EveryPixelFollowsTheWrittenOutMapping)
{
    const double pi = std::acos(-1.0);
    for (const auto& size : {std::pair<int, int>{23, 17}, {16, 16}, {9, 30}})
        for (const double angle : {pi / 3, pi, -2.2, 4 * pi}) {
            // The odd size 23 by 17 puts the centre between pixels, 16 by 16 puts it on one and so
            // reaches the axis branch of atan2OrAxis, and 9 by 30 is taller than wide.
            const int w = size.first, h = size.second;
            CImageTile32 source = randomTile<CImageTile32>(w, h, unsigned(w * 31 + h));
            // Some semi-transparent and clear pixels, so alpha weighs the samples.
            for (int y = 0; y < h; y += 3)
                for (int x = y % 2; x < w; x += 4)
                    source.setPixel(x, y, (source.getPixel(x, y) & 0xFFFFFFu) | uint32_t((x * 40) & 255) << 24);
            CImageTile32 layer = source;
            ASSERT_TRUE(swirlTile32(TFilterScope(), layer, angle));
            const CImageTile8 grey = randomTile<CImageTile8>(w, h, unsigned(w + h));
            CImageTile8 layer8 = grey;
            ASSERT_TRUE(swirlTile8(TFilterScope(), layer8, angle));
            int moved = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    // Preset because swirlSource leaves them alone for a kept pixel, and the
                    // failure message prints them either way.
                    int X = 0, Y = 0;
                    const bool inside = swirlSource(x, y, w, h, angle, X, Y);
                    const uint32_t want = inside ? sample32(source, X, Y) : source.getPixel(x, y);
                    const uint8_t want8 = inside ? sample8(grey, X, Y) : grey.getPixel(x, y);
                    ASSERT_EQ(layer.getPixel(x, y), want)
                        << w << "x" << h << " angle " << angle << " at " << x << "," << y << std::hex
                        << " source position " << X << "," << Y;
                    // Cast to int so that a failure prints numbers, not characters.
                    ASSERT_EQ(int(layer8.getPixel(x, y)), int(want8))
                        << w << "x" << h << " angle " << angle << " at " << x << "," << y;
                    // Counts changes in the expected picture, so a mapping that moved nothing
                    // could not let the comparison pass unnoticed.
                    moved += want != source.getPixel(x, y);
                }
            EXPECT_GT(moved, w * h / 3) << w << "x" << h << " angle " << angle;
        }
}

} // namespace
} // namespace vemo
