/*
 * Checks in-place quarter turns of 32-bit and 1-bit images, nearest sampling of a 1-bit tile mask,
 * and what a turn does when memory runs out. The tests write known pixels through setPixel, run
 * one operation, then read the result back through getPixel at positions worked out by hand. A
 * turn changes the image it is given, so tests that need the old state copy it first or recompute
 * it from a formula. Mask tests also rely on a new tile image reading as 0, which marks pixels the
 * call did not refresh.
 */
#include "image/image1.h"
#include "image/image_base.h"
#include "image/image32.h"
#include "image/quarter_turn.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace vemo {
namespace {

TEST(QuarterTurn, ThreeByTwoBecomesTwoByThree)
{
    // a b c / d e f turns into d a / e b / f c.
    CImage32 image(3, 2);
    const uint32_t a = 1, b = 2, c = 3, d = 4, e = 5, f = 6;
    const uint32_t before[2][3] = {{a, b, c}, {d, e, f}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            image.setPixel(x, y, before[y][x]);
    rotate90Image32(image);
    ASSERT_EQ(image.width, 2);
    ASSERT_EQ(image.height, 3);
    // The pixel at (x, y) moves to (oldHeight - 1 - y, x). So a goes from (0, 0) to (1, 0), and f
    // from (2, 1) to (0, 2).
    const uint32_t after[3][2] = {{d, a}, {e, b}, {f, c}};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 2; ++x)
            EXPECT_EQ(image.getPixel(x, y), after[y][x]) << x << "," << y;
}

TEST(QuarterTurn, OneBitTopRowBecomesTheRightColumn)
{
    CImage1 image(5, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            image.setPixel(x, y, 0);
    for (int x = 0; x < 5; ++x)
        image.setPixel(x, 0, 1);
    // A single extra pixel tells this turn from one the other way: (0, 2) must land at (3 - 1 - 2,
    // 0) = (0, 0).
    image.setPixel(0, 2, 1);
    rotate90Image1(image);
    ASSERT_EQ(image.width, 3);
    ASSERT_EQ(image.height, 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 3; ++x) {
            const int want = x == 2 || (x == 0 && y == 0) ? 1 : 0;
            EXPECT_EQ(image.getPixel(x, y), want) << x << "," << y;
        }
}

TEST(QuarterTurn, FourTurnsGiveTheImageBack)
{
    CImage32 image(7, 4);
    CImage1 bits(9, 5);
    // Columns differ by 31 and the row term reaches only 21, so all 28 values are distinct and a
    // swapped pair shows.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 7; ++x)
            image.setPixel(x, y, uint32_t(x * 31 + y * 7 + 1));
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 9; ++x)
            bits.setPixel(x, y, (x * 3 + y) % 2);
    for (int i = 0; i < 4; ++i) {
        rotate90Image32(image);
        rotate90Image1(bits);
    }
    ASSERT_EQ(image.width, 7);
    ASSERT_EQ(bits.width, 9);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 7; ++x)
            EXPECT_EQ(image.getPixel(x, y), uint32_t(x * 31 + y * 7 + 1));
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 9; ++x)
            EXPECT_EQ(bits.getPixel(x, y), (x * 3 + y) % 2);
}

// A pattern in which neighbouring pixels differ, so a wrong sample shows.
void fillColumnsParity(CImageTile1& source)
{
    // A pixel is 0 only where x & 3 equals 2 * (y & 1): row 0 clears columns 0, 4, 8, and row 1
    // clears 2, 6, 10.
    for (int y = 0; y < source.height; ++y)
        for (int x = 0; x < source.width; ++x)
            source.setPixel(x, y, (x ^ (y << 1)) & 3 ? 1 : 0);
}

TEST(ScaleMaskNearest, HalfSizeSamplesTheOddPixels)
{
    CImageTile1 source(256, 256);
    fillColumnsParity(source);
    CImageTile1 destination(128, 128);
    EXPECT_TRUE(scaleMaskNearest(destination, source, 0, 0, 128, 128));
    // The centre of destination column j, j + 0.5, scaled by 256 / 128 gives 2j + 1; rows work
    // alike.
    for (int i = 0; i < 128; ++i)
        for (int j = 0; j < 128; ++j)
            ASSERT_EQ(destination.getPixel(j, i), source.getPixel(2 * j + 1, 2 * i + 1))
                << j << "," << i;
}

TEST(ScaleMaskNearest, RegionsAreCutToTheDestination)
{
    struct Case {
        const char* name;
        int x, y, w, h;
        int x0, y0, x1, y1; // the refreshed columns and rows, end exclusive
    };
    // A cut start also shortens the extent: x = -10 with w = 30 leaves columns 0 to 19, not 0 to
    // 29.
    const Case cases[] = {
        {"negative x drops the columns left of 0", -10, 4, 30, 8, 0, 4, 20, 12},
        {"negative y drops the rows above 0", 8, -3, 10, 10, 8, 0, 18, 7},
        {"past the right and bottom edges", 120, 100, 50, 60, 120, 100, 128, 128},
        {"inside", 3, 5, 7, 9, 3, 5, 10, 14},
    };
    CImageTile1 source(256, 256);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            source.setPixel(x, y, 1);
    for (const Case& c : cases) {
        // Each case needs a new destination, or the ones written by the case before would count as
        // refreshed pixels.
        CImageTile1 destination(128, 128);
        EXPECT_TRUE(scaleMaskNearest(destination, source, c.x, c.y, c.w, c.h)) << c.name;
        for (int i = 0; i < 128; ++i)
            for (int j = 0; j < 128; ++j) {
                const int want = j >= c.x0 && j < c.x1 && i >= c.y0 && i < c.y1 ? 1 : 0;
                ASSERT_EQ(destination.getPixel(j, i), want) << c.name << " " << j << "," << i;
            }
    }
}

TEST(ScaleMaskNearest, UniformTilesWithTheSameBitStayAbsent)
{
    CImageTile1 source(256, 256);   // all 0, no tiles
    CImageTile1 destination(256, 256);
    EXPECT_TRUE(scaleMaskNearest(destination, source, 0, 0, 256, 256));
    for (size_t i = 0; i < destination.tileCount; ++i)
        EXPECT_EQ(destination.tileAt(i), nullptr);
}

// When the turned size cannot be had the image keeps its size and pixels;
// a 1 by 1 image (its inline cell) turns with its pixel kept.
TEST(QuarterTurn, AFailedAllocationLeavesTheImageAsItWas)
{
    CImage32 image(7, 3);
    CImage1 bits(7, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 7; ++x) {
            image.setPixel(x, y, uint32_t(100 + 10 * y + x));
            bits.setPixel(x, y, (x + y) & 1);
        }
    // The copies are made before the failing scope opens, as copying an image may need memory of
    // its own.
    const CImage32 before32 = image;
    const CImage1 before1 = bits;
    {
        CImageAllocFailScope fail(0);
        EXPECT_FALSE(rotate90Image32(image));
        EXPECT_FALSE(rotate90Image1(bits));
    }
    EXPECT_TRUE(image.equals(before32));
    EXPECT_TRUE(bits.equals(before1));

    // An image left on its inline cell by a failed allocation trades it
    // away: the turned image's cell must not be the one it keeps.
    CImage32* one = nullptr;
    {
        CImageAllocFailScope fail(0);
        one = new CImage32(4, 4);
    }
    ASSERT_EQ(one->data, &one->fallback);
    one->setPixel(0, 0, 0xFF123456u);
    EXPECT_TRUE(rotate90Image32(*one));
    EXPECT_EQ(one->getPixel(0, 0), 0xFF123456u);
    // The old cell is a member of the object, so data must now point to storage outside it.
    EXPECT_NE(one->data, &one->fallback);
    delete one;
}

} // namespace
} // namespace vemo
