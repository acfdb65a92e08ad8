/*
 * Turns, mirrors and flips tiled images at five pixel depths and compares the result with an
 * untouched copy. The typed tests are written once: TTurnFaces supplies the functions of a depth,
 * sampleGrid() supplies pixels that repeat for a given seed, and the work is done in place on a
 * copy. Whole cycles show that nothing is lost, corner pixels show the direction, and the
 * rectangle tests show the limits of the touched area. The plain tests at the end pin down how
 * uniform fills and absent tiles behave at one depth each.
 */
#include "image/tile_turns.h"
#include "support/same_pixels.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <type_traits>
#include <vector>

namespace vemo {
namespace {

using test::samePixels;

// Declared without a body, so a pixel type that has no specialization below stops the build
// instead of running nothing.
template <class T>
struct TTurnFaces;

// Pastes N into the function names of one depth. The wrappers also bind the last argument to
// nullptr, which gives each whole-grid operation the plain void(Grid&) shape that TCycle::step
// stores.
#define VEMO_TURN_FACES(T, N)                                                                      \
    template <>                                                                                    \
    struct TTurnFaces<T> {                                                                         \
        using Grid = CImageTile##N;                                                                \
        static void mirror(Grid& g) { mirrorTile##N(g, nullptr); }                                 \
        static void flip(Grid& g) { flipTile##N(g, nullptr); }                                     \
        static void half(Grid& g) { rotate180Tile##N(g, nullptr); }                                \
        static void left(Grid& g) { rotateLeftTile##N(g, nullptr); }                               \
        static void right(Grid& g) { rotateRightTile##N(g, nullptr); }                             \
        static void flipRect(Grid& g, const TRect& r) { flipRectTile##N(g, r, nullptr); }          \
        static void mirrorRect(Grid& g, const TRect& r) { mirrorRectTile##N(g, r, nullptr); }      \
    };
// Each type in TDepths needs its line here.
VEMO_TURN_FACES(CImage1, 1)
VEMO_TURN_FACES(CImage8, 8)
VEMO_TURN_FACES(CImage16, 16)
VEMO_TURN_FACES(CImage32, 32)
VEMO_TURN_FACES(CImage64, 64)
#undef VEMO_TURN_FACES

// A grid of random pixels where painted, one cell left absent with a
// non-zero fill, one absent with zero: every kind of cell a turn meets.
template <class T>
CImageTile<T, 128> sampleGrid(int w, int h, unsigned seed)
{
    using Pixel = typename CImageTile<T, 128>::Pixel;
    CImageTile<T, 128> g(w, h);
    // The standard fixes the output of this generator, so a seed gives the same picture on every
    // platform.
    std::mt19937_64 rng(seed);
    auto value = [&]() {
        // A one-bit pixel may be 0 or 1, hence the mask; other depths keep the low bits that fit
        // in Pixel.
        const uint64_t v = rng();
        return std::is_same<T, CImage1>::value ? Pixel(v & 1) : Pixel(v);
    };
    // Skips the cells whose column plus row leaves 2 when divided by 3. At 257x130, three columns
    // by two rows, these are cells (2, 0) and (1, 1).
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if ((x / 128 + y / 128) % 3 != 2)
                g.setPixel(x, y, value());
    // Of kSizes, 257x130 and 131x259 have more than two cells and get here. Their last cell was
    // painted above, so its tile has to be released before the fill can stand for its pixels.
    if (g.cols * g.rows > 2) {
        g.releaseTile(g.cols - 1, g.rows - 1);
        g.setFillValue(g.cols - 1, g.rows - 1, std::is_same<T, CImage1>::value ? Pixel(1) : Pixel(77));
    }
    return g;
}

template <class T>
class TileTurnsTest : public ::testing::Test {};

using TDepths = ::testing::Types<CImage1, CImage8, CImage16, CImage32, CImage64>;
TYPED_TEST_SUITE(TileTurnsTest, TDepths);

struct TSize {
    int w, h;
};
// One pixel, exactly one tile, and sizes a little past a tile edge. At width 129 a mirror sends x
// = 0 to 128, into the next tile, while x = 1 goes to 127 and stays in the first.
const TSize kSizes[] = {{1, 1}, {129, 3}, {200, 100}, {257, 130}, {128, 128}, {131, 259}};

// Repeats each operation until it must cancel out. Left and right would both pass if they were
// exchanged; the next test settles the direction.
TYPED_TEST(TileTurnsTest, TurnsAndFlipsComeBackExactly)
{
    using F = TTurnFaces<TypeParam>;
    using Grid = typename F::Grid;
    struct TCycle {
        const char* name;
        void (*step)(Grid&);
        // Steps that lead back to the start: four quarter turns, or two of the others.
        int times;
    };
    const TCycle cycles[] = {{"left", F::left, 4}, {"right", F::right, 4}, {"mirror", F::mirror, 2},
                             {"flip", F::flip, 2}, {"half", F::half, 2}};
    for (const TSize& s : kSizes)
        for (const TCycle& c : cycles) {
            // The seed depends on the size alone, 129x3 giving 4002, so the grid is the same for
            // each cycle and each run.
            const Grid original = sampleGrid<TypeParam>(s.w, s.h, unsigned(s.w * 31 + s.h));
            Grid g = original;
            for (int i = 0; i < c.times; ++i)
                c.step(g);
            EXPECT_TRUE(samePixels(g, original)) << c.name << " " << s.w << "x" << s.h;
        }
}

TYPED_TEST(TileTurnsTest, QuarterTurnsPlaceCornersAndSwapTheSides)
{
    using F = TTurnFaces<TypeParam>;
    using Grid = typename F::Grid;
    // Unequal sides make the swap of width and height visible.
    const Grid original = sampleGrid<TypeParam>(200, 100, 5);
    Grid right = original;
    F::right(right);
    ASSERT_EQ(right.width, 100);
    ASSERT_EQ(right.height, 200);
    // A right turn sends (x, y) to (99 - y, x), so the top left pixel arrives at the top right.
    EXPECT_EQ(right.getPixel(99, 0), original.getPixel(0, 0));
    EXPECT_EQ(right.getPixel(0, 199), original.getPixel(199, 99));
    Grid left = original;
    F::left(left);
    // A left turn sends (x, y) to (y, 199 - x).
    EXPECT_EQ(left.getPixel(0, 199), original.getPixel(0, 0));
    // A right turn and a half turn make a left turn.
    F::half(right);
    EXPECT_TRUE(samePixels(right, left));
    // Mirror then flip is the half turn.
    Grid both = original, half = original;
    F::mirror(both);
    F::flip(both);
    F::half(half);
    EXPECT_TRUE(samePixels(both, half));
}

TYPED_TEST(TileTurnsTest, EmptyGridStaysWithoutTiles)
{
    using F = TTurnFaces<TypeParam>;
    // No pixel is set, so a turn has nothing to copy and must not create tiles, yet the sides
    // still swap from 300x200 to 200x300.
    typename F::Grid g(300, 200);
    F::right(g);
    F::mirror(g);
    EXPECT_EQ(g.presentTileCount(), 0u);
    EXPECT_EQ(g.width, 200);
}

TYPED_TEST(TileTurnsTest, FlipsInsideARectangleTouchOnlyIt)
{
    using F = TTurnFaces<TypeParam>;
    using Grid = typename F::Grid;
    const Grid original = sampleGrid<TypeParam>(140, 40, 9);
    Grid g = original;
    F::flipRect(g, TRect(10, 10, 5, 4));
    for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x) {
            const bool inside = x >= 10 && x < 15 && y >= 10 && y < 14;
            // Rows 10 to 13 trade places, 10 with 13 and 11 with 12; outside the rectangle each
            // pixel keeps its own row.
            const int sy = inside ? 10 + 13 - y : y;
            ASSERT_EQ(g.getPixel(x, y), original.getPixel(x, sy)) << x << "," << y;
        }
    // Columns 120 to 134 cross the tile edge at 128, so 126 and 128 trade places between tiles.
    // Mirroring twice and repeating the first flip undoes everything done to g.
    F::mirrorRect(g, TRect(120, 0, 15, 40));
    F::mirrorRect(g, TRect(120, 0, 15, 40));
    F::flipRect(g, TRect(10, 10, 5, 4));
    EXPECT_TRUE(samePixels(g, original));
}

// A rectangle reaching past the image flips only the part inside it: no row
// of the image is overwritten with the zeros read outside.
TYPED_TEST(TileTurnsTest, RectanglePastTheEdgeLosesNothing)
{
    using F = TTurnFaces<TypeParam>;
    using Grid = typename F::Grid;
    const Grid original = sampleGrid<TypeParam>(30, 20, 3);
    Grid g = original;
    // Rows -10 to 9 are cut to 0 to 9 before the flip, so row 0 trades with row 9 and not with row
    // -1.
    F::flipRect(g, TRect(0, -10, 30, 20));
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 30; ++x)
            ASSERT_EQ(g.getPixel(x, y), original.getPixel(x, 9 - y)) << x << "," << y;
    Grid m = original;
    // Columns 20 to 59 are cut to 20 to 29, which makes the source column 20 + 29 - x.
    F::mirrorRect(m, TRect(20, 0, 40, 20));
    for (int x = 20; x < 30; ++x)
        ASSERT_EQ(m.getPixel(x, 5), original.getPixel(49 - x, 5)) << x;
}

TEST(TileTurns, UniformColourIsWrittenOutWhereTheFillDiffers)
{
    CImageTile32 g(200, 130);
    g.fill(0xFF336699u);
    mirrorTile32(g, nullptr);
    // All four cells must hold a real tile afterwards, including those at the right and bottom
    // that the 200x130 image covers in part.
    EXPECT_EQ(g.presentTileCount(), g.tileCount);
    EXPECT_EQ(g.getPixel(0, 0), 0xFF336699u);
    EXPECT_EQ(g.getPixel(199, 129), 0xFF336699u);
}

TEST(TileTurns, HighHalfOfAWideFillIsNotSkipped)
{
    CImageTile64 g(128, 128);
    // The low 32 bits are zero, so a test for an empty fill that looked at 32 bits would take this
    // colour for nothing.
    g.fill(0x0000FFFF00000000ull);
    flipTile64(g, nullptr);
    EXPECT_EQ(g.getPixel(5, 7), 0x0000FFFF00000000ull);
}

TEST(TileTurns, SquareQuarterTurnStartsFromTheDefaultFill)
{
    CImageTile8 g(128, 128);
    // The 40 expected at (64, 64) after the turn comes from here; a turn that started from zero
    // would lose it.
    g.defaultFill = 40;
    g.clear();
    g.setPixel(0, 0, 9);
    rotateLeftTile8(g, nullptr);
    EXPECT_EQ(g.getPixel(0, 127), 9);
    EXPECT_EQ(g.getPixel(64, 64), 40);
}

TEST(TileTurns, OneBitUniformOnesKeepNoTilesInsideTheImage)
{
    CImageTile1 g(256, 256);
    g.fill(1);
    // Flipping part of a uniform area changes no pixel, so no tile may be left behind for it.
    flipRectTile1(g, TRect(3, 4, 100, 90), nullptr);
    mirrorRectTile1(g, TRect(3, 4, 100, 90), nullptr);
    EXPECT_EQ(g.presentTileCount(), 0u);
}

} // namespace
} // namespace vemo
