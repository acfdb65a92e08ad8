/*
 * Checks the tile grid copies, the tile swap and the conversions to 32 bits against what each
 * pixel should be afterwards. The typed tests fill grids at random, take snapshots with copyFrom,
 * run one operation and hand expectTiles a function that works out the wanted pixel from the
 * snapshots. Because later tests lean on copyFrom for those snapshots, it has its own typed test
 * as well. The remaining tests use fixed values for what random pictures rarely hit: refused
 * sizes, failed allocations, self-copies, null rectangles and which tiles get created.
 */
#include "image/image_base.h"
#include "image/tile_copy.h"
#include "image/tile_rows.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <vector>

namespace vemo {
namespace {

// Declared without a body, so adding a type to TileTypes without giving it values here fails to
// compile.
template <class T>
struct TCopyValues;
template <>
struct TCopyValues<CImage1> {
    static std::vector<uint8_t> values() { return {0, 1}; }
};
template <>
struct TCopyValues<CImage8> {
    static std::vector<uint8_t> values() { return {0, 9, 255, 100}; }
};
template <>
struct TCopyValues<CImage16> {
    static std::vector<uint16_t> values() { return {0, 9, 65535, 30000}; }
};
template <>
struct TCopyValues<CImage32> {
    // 0x00FF0000 has colour bits under a zero alpha, so compaction turns it into 0 in a present
    // tile. The 64-bit list has the same kind of value in 0x0000FFFF00000000.
    static std::vector<uint32_t> values() { return {0, 0xFF102030u, 0x00FF0000u, 0x80808080u}; }
};
template <>
struct TCopyValues<CImage64> {
    static std::vector<uint64_t> values()
    {
        return {0, 0xFFFF000011112222ull, 0x0000FFFF00000000ull, 0x8000123456789ABCull};
    }
};

// Google Test builds a new fixture object for each test, so a test's random sequence does not
// depend on which tests ran before it.
template <class T>
class TileCopyModel : public ::testing::Test {
protected:
    using Image = CImageTile<T, 128>;
    using Pixel = typename Image::Pixel;

    std::mt19937 rng{99};
    // Both ends are inclusive and lo must not exceed hi, which is why callers pass cols - 1 for an
    // index and start sizes at 1.
    int rand(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
    Pixel value()
    {
        const auto v = TCopyValues<T>::values();
        return v[size_t(rand(0, int(v.size()) - 1))];
    }

    // A mix of absent tiles with various fill values, filled rectangles and
    // single pixels.
    void randomImage(Image& im, int w, int h)
    {
        // ASSERT_TRUE can only be used in a function returning void, so the image is filled
        // through a reference instead of being returned.
        ASSERT_TRUE(im.resize(w, h));
        // Each loop draws its count once and runs down to zero. A draw of 0 skips that kind of
        // content, so nearly empty grids turn up too.
        for (int k = rand(0, 4); k > 0; --k)
            im.setTileUniform(rand(0, im.cols - 1), rand(0, im.rows - 1), value());
        // Rectangles may start up to 50 pixels left of or above the picture and may run past its
        // right and bottom edges, so clipped fills occur as well.
        for (int k = rand(0, 3); k > 0; --k)
            (void)fillRect(im, rand(-50, w), rand(-50, h), rand(1, w), rand(1, h), value());
        for (int k = rand(0, 40); k > 0; --k)
            im.setPixel(rand(0, w - 1), rand(0, h - 1), value());
    }

    // Pixel (ix, iy) of tile (c, r), also beyond the picture inside an edge
    // tile.
    static Pixel tilePixel(const Image& im, int c, int r, int ix, int iy)
    {
        // getPixel reads 0 outside the picture, so the tile is read directly. With a width of 300
        // the last of three columns covers x 256 to 383, and x 300 to 383 can only be seen this
        // way.
        if (const T* t = im.tile(c, r))
            return tile_detail::TTileTraits<T>::read(*t, ix, iy);
        return im.fillValue(c, r);
    }

    using Expect = std::function<Pixel(int c, int r, int ix, int iy)>;

    // Every pixel of every tile (edge remainders included) as expected, also
    // after compaction, which may only clean the transparent colours of
    // present tiles.
    void expectTiles(Image& im, const Expect& expect, const char* what)
    {
        // Presence is noted before the first compaction, because compaction can turn a tile of
        // equal pixels into an absent one with a fill value. The index runs row by row, r * cols +
        // c.
        std::vector<bool> present(im.tileCount);
        for (size_t i = 0; i < im.tileCount; ++i)
            present[i] = im.tileAt(i) != nullptr;
        // Pass 0 checks the grid as the operation left it, pass 1 checks it again after compact().
        // The image comes back compacted, so callers have to test tile presence and fill values
        // before calling this.
        for (int pass = 0; pass < 2; ++pass) {
            for (int r = 0; r < im.rows; ++r)
                for (int c = 0; c < im.cols; ++c)
                    for (int iy = 0; iy < 128; ++iy)
                        for (int ix = 0; ix < 128; ++ix) {
                            Pixel want = expect(c, r, ix, iy);
                            // Only pixels that lay in a present tile are cleaned. A wanted
                            // 0x00FF0000 becomes 0 there, while the same value as the fill of an
                            // absent tile is still expected unchanged.
                            if (pass == 1 && present[size_t(r) * size_t(im.cols) + size_t(c)])
                                T::cleanTransparentPixel(want);
                            const Pixel got = tilePixel(im, c, r, ix, iy);
                            if (got != want) {
                                // The casts make 8-bit pixels print as numbers instead of
                                // characters.
                                ADD_FAILURE() << what << (pass ? " (compacted)" : "") << ": tile ("
                                              << c << ", " << r << ") pixel (" << ix << ", "
                                              << iy << ") " << uint64_t(got) << " not "
                                              << uint64_t(want);
                                // One wrong pixel is enough; a wrong tile would otherwise report
                                // up to 16384 failures.
                                return;
                            }
                        }
            im.compact();
        }
    }
};

using TileTypes = ::testing::Types<CImage1, CImage8, CImage16, CImage32, CImage64>;
TYPED_TEST_SUITE(TileCopyModel, TileTypes);

TYPED_TEST(TileCopyModel, CopyFromGivesAnIndependentEqualImage)
{
    using Image = typename TestFixture::Image;
    for (int round = 0; round < 4; ++round) {
        Image src, dst, snapshot;
        this->randomImage(src, 300, 200);
        // The destination starts with another size and its own content, so the copy has to change
        // the grid and leave none of the old tiles behind.
        this->randomImage(dst, 130, 140);
        // The snapshot keeps the source's pixels in a third image, so that the source can be
        // compared with its earlier self once the copy has been painted over.
        ASSERT_TRUE(copyFrom(snapshot, src));
        ASSERT_TRUE(copyFrom(dst, src));
        EXPECT_EQ(dst.width, 300);
        EXPECT_EQ(dst.height, 200);
        for (int r = 0; r < src.rows; ++r)
            for (int c = 0; c < src.cols; ++c) {
                // A copy stays as sparse as its source: absent positions stay absent and carry
                // only their fill value.
                EXPECT_EQ(dst.tile(c, r) != nullptr, src.tile(c, r) != nullptr);
                // Present tiles must be different objects. A shared tile would have equal pixels
                // but would change in both images.
                EXPECT_TRUE(!dst.tile(c, r) || dst.tile(c, r) != src.tile(c, r));
                EXPECT_EQ(dst.fillValue(c, r), src.fillValue(c, r));
            }
        this->expectTiles(
            dst, [&](int c, int r, int ix, int iy) { return this->tilePixel(src, c, r, ix, iy); },
            "copyFrom");
        // Drawing into the copy leaves the source alone.
        (void)fillRect(dst, 0, 0, 300, 200, this->value());
        this->expectTiles(
            src,
            [&](int c, int r, int ix, int iy) { return this->tilePixel(snapshot, c, r, ix, iy); },
            "source after the copy changed");
    }
}

// Offsets are given in pixels but act in whole tiles, and destination positions that no source
// tile reaches end up as 0, whatever they held before.
TYPED_TEST(TileCopyModel, CopyTilesAtMovesByWholeTiles)
{
    using Image = typename TestFixture::Image;
    const int offsets[][2] = {{130, 0}, {-100, 0}, {-200, 260}, {0, 0}, {300, -129}};
    for (const auto& o : offsets) {
        Image src, dst;
        this->randomImage(src, 260, 300);
        this->randomImage(dst, 300, 270);
        copyTilesAt(dst, o[0], o[1], src);
        // Integer division truncates toward zero: 130 gives 1, -100 gives 0, -200 gives -1 and 260
        // gives 2. An offset of -100 therefore moves nothing.
        const int ox = o[0] / 128, oy = o[1] / 128;
        this->expectTiles(
            dst,
            [&](int c, int r, int ix, int iy) {
                // For the offset (300, -129), ox is 2 and oy is -1, so destination tile (2, 0)
                // takes source tile (0, 1), while (0, 0) would need column -2 and reads 0.
                const int sc = c - ox, sr = r - oy;
                // The explicit Pixel type is needed because all returns of a lambda without a
                // declared return type must agree, and tilePixel returns Pixel.
                if (sc < 0 || sr < 0 || sc >= src.cols || sr >= src.rows)
                    return typename TestFixture::Pixel(0);
                return this->tilePixel(src, sc, sr, ix, iy);
            },
            "copyTilesAt");
    }
}

TYPED_TEST(TileCopyModel, CopyRectCopiesExactlyThePixelsInside)
{
    using Image = typename TestFixture::Image;
    for (int round = 0; round < 12; ++round) {
        Image src, dst, before;
        const int w = this->rand(1, 300), h = this->rand(1, 300);
        this->randomImage(src, w, h);
        this->randomImage(dst, w, h);
        ASSERT_TRUE(copyFrom(before, dst));
        // The rectangle can be empty, lie partly or wholly outside the picture, or cover all of
        // it.
        const TRect rect(this->rand(-130, w), this->rand(-130, h), this->rand(0, 300),
                         this->rand(0, 300));
        copyRect(dst, src, rect);
        this->expectTiles(
            dst,
            [&](int c, int r, int ix, int iy) {
                // The test is made in grid coordinates, not cut to the picture. With a width of
                // 130 and a rectangle from x 100 to 299, all of tile column 1, x 128 to 255, must
                // come from the source, including the part past the edge.
                const int x = c * 128 + ix, y = r * 128 + iy;
                const bool in = x >= rect.x && x < rect.x + rect.width && y >= rect.y
                                && y < rect.y + rect.height;
                return in ? this->tilePixel(src, c, r, ix, iy)
                          : this->tilePixel(before, c, r, ix, iy);
            },
            "copyRect");
    }
}

TYPED_TEST(TileCopyModel, CopyTilesInRectReplacesTouchedTilesWhole)
{
    using Image = typename TestFixture::Image;
    for (int round = 0; round < 12; ++round) {
        Image src, dst, before;
        const int w = this->rand(1, 300), h = this->rand(1, 300);
        this->randomImage(src, w, h);
        this->randomImage(dst, w, h);
        ASSERT_TRUE(copyFrom(before, dst));
        // Sizes start at 1 here, since the overlap test below would count an empty rectangle
        // inside a tile as touching it, whereas copyTilesInRect ignores a null rectangle.
        const TRect rect(this->rand(-130, w), this->rand(-130, h), this->rand(1, 300),
                         this->rand(1, 300));
        copyTilesInRect(dst, src, &rect);
        this->expectTiles(
            dst,
            [&](int c, int r, int ix, int iy) {
                // Both ranges are half open. A rectangle at x 120 with width 8 ends at 128 and
                // leaves column 1 alone; with width 9 it touches that column, and the whole tile
                // is replaced.
                const bool touched = c * 128 < rect.x + rect.width && (c + 1) * 128 > rect.x
                                     && r * 128 < rect.y + rect.height && (r + 1) * 128 > rect.y;
                return touched ? this->tilePixel(src, c, r, ix, iy)
                               : this->tilePixel(before, c, r, ix, iy);
            },
            "copyTilesInRect");
    }
}

// Positions where the second image has content trade their pixels; elsewhere both images keep
// their own. Fill values stay in place either way, so they are compared before expectTiles, whose
// compaction can rewrite them.
TYPED_TEST(TileCopyModel, SwapTilesTradesThePositionsWithContentInTheSecond)
{
    using Image = typename TestFixture::Image;
    for (int round = 0; round < 6; ++round) {
        Image first, second, firstBefore, secondBefore;
        this->randomImage(first, 300, 260);
        this->randomImage(second, 300, 260);
        ASSERT_TRUE(copyFrom(firstBefore, first));
        ASSERT_TRUE(copyFrom(secondBefore, second));
        swapTiles(first, second);
        // Asks the snapshot, as the swap and the later compaction both change what the second
        // image itself would answer. Content means a present tile or a fill value other than the
        // default.
        auto listed = [&](int c, int r) { return secondBefore.hasContentAt(secondBefore.cellIndex(c, r)); };
        for (int r = 0; r < first.rows; ++r)
            for (int c = 0; c < first.cols; ++c) {
                EXPECT_EQ(first.fillValue(c, r), firstBefore.fillValue(c, r)) << "fill values stay";
                EXPECT_EQ(second.fillValue(c, r), secondBefore.fillValue(c, r));
            }
        this->expectTiles(
            first,
            [&](int c, int r, int ix, int iy) {
                return this->tilePixel(listed(c, r) ? secondBefore : firstBefore, c, r, ix, iy);
            },
            "first after the swap");
        this->expectTiles(
            second,
            [&](int c, int r, int ix, int iy) {
                return this->tilePixel(listed(c, r) ? firstBefore : secondBefore, c, r, ix, iy);
            },
            "second after the swap");
    }
}

TYPED_TEST(TileCopyModel, CopyContentTilesCopiesWhereTheSourceHasContent)
{
    using Image = typename TestFixture::Image;
    for (int round = 0; round < 6; ++round) {
        Image src, dst, srcBefore, dstBefore;
        this->randomImage(src, 260, 300);
        this->randomImage(dst, 260, 300);
        ASSERT_TRUE(copyFrom(srcBefore, src));
        ASSERT_TRUE(copyFrom(dstBefore, dst));
        copyContentTiles(dst, src);
        for (int r = 0; r < dst.rows; ++r)
            for (int c = 0; c < dst.cols; ++c) {
                EXPECT_EQ(dst.fillValue(c, r), dstBefore.fillValue(c, r));
                // A source position can have content through its fill value alone. Copying it must
                // not create a tile in the source.
                EXPECT_EQ(src.tile(c, r) != nullptr, srcBefore.tile(c, r) != nullptr) << "the source gains nothing";
            }
        this->expectTiles(
            dst,
            [&](int c, int r, int ix, int iy) {
                const bool listed = srcBefore.hasContentAt(srcBefore.cellIndex(c, r));
                return this->tilePixel(listed ? srcBefore : dstBefore, c, r, ix, iy);
            },
            "copyContentTiles");
    }
}

TEST(TileCopy, SwapAndContentCopyLeaveGridsOfOtherSizesAlone)
{
    // The grids are 2 by 2 and 3 by 2 tiles, so their positions do not correspond and both calls
    // must leave them as they are.
    CImageTile<CImage8, 128> a(200, 200), b(300, 200);
    b.setTileUniform(0, 0, 7);
    a.setTileUniform(1, 1, 9);
    swapTiles(a, b);
    copyContentTiles(a, b);
    EXPECT_EQ(a.fillValue(0, 0), 0);
    EXPECT_EQ(a.fillValue(1, 1), 9);
    EXPECT_EQ(b.fillValue(0, 0), 7);
    EXPECT_EQ(a.presentTileCount() + b.presentTileCount(), 0u);

    // Only the first has content at (1, 1): its tile stays there.
    CImageTile<CImage8, 128> c(200, 200);
    // The new tile takes over the fill value 9 set above, which is what pixel (130, 130) reads
    // after the swap.
    ASSERT_NE(a.getOrCreateTile(1, 1), nullptr);
    swapTiles(a, c);
    ASSERT_NE(a.tile(1, 1), nullptr);
    EXPECT_EQ(a.getPixel(130, 130), 9);
    EXPECT_EQ(c.presentTileCount(), 0u);
}

TEST(TileConvert, OneAndEightBitGridsBecomeBlackWithTheirCoverage)
{
    // 1-bit: a tile with a few bits, an absent tile with fill 1, one with
    // fill 0 over a destination tile that must go.
    CImageTile<CImage1, 128> bits(300, 140);
    bits.setPixel(0, 0, 1);
    bits.setPixel(127, 127, 1);
    bits.setPixel(5, 0, 0);
    bits.setTileUniform(1, 0, 1);
    CImageTile<CImage32, 128> out(300, 140);
    out.defaultFill = 0;
    ASSERT_NE(out.getOrCreateTile(2, 1), nullptr);
    out.setPixel(260, 130, 0xFF123456u);
    // A set bit becomes opaque black and a clear bit becomes 0, so the bit serves as coverage and
    // not as a colour.
    ASSERT_TRUE(convertTileImage1To32(out, bits));
    EXPECT_EQ(out.getPixel(0, 0), 0xFF000000u);
    EXPECT_EQ(out.getPixel(127, 127), 0xFF000000u);
    EXPECT_EQ(out.getPixel(5, 0), 0u);
    ASSERT_NE(out.tile(1, 0), nullptr) << "a uniform source position still gets a whole tile";
    // The first, the last and an inner pixel of tile (1, 0), which spans x 128 to 255 and y 0 to
    // 127.
    for (const auto& [x, y] : {std::pair{128, 0}, std::pair{255, 127}, std::pair{200, 64}})
        EXPECT_EQ(out.getPixel(x, y), 0xFF000000u) << x << "," << y;
    EXPECT_EQ(out.tile(2, 1), nullptr) << "an empty source position leaves no tile";
    EXPECT_EQ(out.getPixel(260, 130), 0u);

    CImageTile<CImage8, 128> coverage(200, 130);
    const int values[] = {0, 1, 128, 254, 255};
    for (int i = 0; i < 5; ++i)
        coverage.setPixel(i, 3, values[i]);
    coverage.setTileUniform(1, 1, 77);
    CImageTile<CImage32, 128> out8(200, 130);
    ASSERT_TRUE(convertTileImage8To32(out8, coverage));
    // The 8-bit value moves into the alpha byte over black: 128 becomes 0x80000000, and the
    // uniform 77 below becomes 0x4D000000.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(out8.getPixel(i, 3), uint32_t(values[i]) << 24) << values[i];
    EXPECT_EQ(out8.getPixel(150, 129), 0x4D000000u);
    EXPECT_EQ(out8.tile(1, 0), nullptr);

    // Other sizes: refused, nothing changed.
    CImageTile<CImage32, 128> other(100, 100);
    other.setTileUniform(0, 0, 0xFF0000FFu);
    EXPECT_FALSE(convertTileImage1To32(other, bits));
    EXPECT_FALSE(convertTileImage8To32(other, coverage));
    EXPECT_EQ(other.fillValue(0, 0), 0xFF0000FFu);
    EXPECT_EQ(other.presentTileCount(), 0u);
}

TEST(TileCopy, CopyFromOfAbsentTilesCreatesNone)
{
    CImageTile8 src(300, 200), dst(10, 10);
    ASSERT_TRUE(copyFrom(dst, src));
    EXPECT_FALSE(dst.hasContent());
    src.setPixel(200, 150, 3);
    ASSERT_TRUE(copyFrom(dst, src));
    EXPECT_NE(dst.tile(1, 1), nullptr);
    EXPECT_EQ(dst.getPixel(200, 150), 3);
    dst.setPixel(200, 150, 4);
    EXPECT_EQ(src.getPixel(200, 150), 3);
    // Copying an image onto itself must not empty it first, or the pixel just written would be
    // lost.
    ASSERT_TRUE(copyFrom(dst, dst));
    EXPECT_EQ(dst.getPixel(200, 150), 4);
}

// A tile that cannot be had is a failed copy, not a quietly incomplete one;
// the position then reads as the source's fill value.
TEST(TileCopy, CopyFromReportsATileItCouldNotHave)
{
    CImageTile8 src(300, 200);
    src.setTileUniform(0, 0, 4);
    src.setPixel(5, 5, 9);
    src.setPixel(200, 150, 3);
    int missing = 0;
    bool ok = false;
    // A larger n lets more allocations through before one fails, so the rounds step the failure
    // through the whole copy until one round succeeds.
    for (int n = 0; n < 64 && !ok; ++n) {
        CImageTile8 dst;
        {
            CImageAllocFailScope fail(n);
            ok = copyFrom(dst, src);
        }
        // When the grid itself could not be allocated, the destination is an empty image and has
        // no positions to compare.
        if (ok || dst.width == 0)
            continue;
        ASSERT_EQ(dst.width, 300);
        for (int r = 0; r < src.rows; ++r)
            for (int c = 0; c < src.cols; ++c) {
                EXPECT_EQ(dst.fillValue(c, r), src.fillValue(c, r));
                if (src.tile(c, r) && !dst.tile(c, r))
                    ++missing;
            }
    }
    EXPECT_TRUE(ok);
    // Shows that some round really ended with the grid in place but a tile absent; without this
    // the checks in the loop might never have run.
    EXPECT_GE(missing, 1);
}

// The parallel copy of a grid large enough to be shared out gives what the
// serial one gives, over a destination that held other tiles: the same
// tiles present, the same fill values and pixels; and a tile it could not
// have makes it report failure.
TEST(TileCopy, ParallelCopyOfALargeGridEqualsTheSerialCopy)
{
    CImageTile32 src(2200, 2100);
    // 2200 by 2100 pixels make 18 columns and 17 rows, 306 tiles.
    ASSERT_GE(src.tileCount, 256u);
    for (int r = 0; r < src.rows; ++r)
        for (int c = 0; c < src.cols; ++c) {
            // Mixes painted tiles, uniform positions and untouched ones. Each painted pixel moves
            // with its row and column and has its own colour, so a tile copied to the wrong place
            // shows up.
            if ((c + 2 * r) % 3 == 0)
                src.setPixel(c * 128 + (r % 128), r * 128 + (c % 128), 0xFF000000u | uint32_t(c * 977 + r));
            else if ((c + r) % 4 == 0)
                src.setTileUniform(c, r, 0x80102030u);
        }
    const bool threads = isMultiThreadEnabled();
    setMultiThreadEnabled(true);
    CImageTile32 serial, parallel(2200, 2100);
    // Column 0 of the source has a tile only where r is a multiple of 3, so in the other rows the
    // destination's tile has to go.
    for (int r = 0; r < parallel.rows; ++r)
        parallel.setPixel(5, r * 128 + 1, 0xFF00FF00u); // tiles the copy must drop
    ASSERT_TRUE(copyFrom(serial, src));
    ASSERT_TRUE(copyFromParallel(parallel, src));
    ASSERT_EQ(parallel.width, serial.width);
    ASSERT_EQ(parallel.height, serial.height);
    for (int r = 0; r < src.rows; ++r)
        for (int c = 0; c < src.cols; ++c) {
            ASSERT_EQ(parallel.tile(c, r) != nullptr, serial.tile(c, r) != nullptr) << c << "," << r;
            ASSERT_EQ(parallel.fillValue(c, r), serial.fillValue(c, r)) << c << "," << r;
        }
    for (int y = 0; y < src.height; y += 7)
        for (int x = 0; x < src.width; x += 3)
            ASSERT_EQ(parallel.getPixel(x, y), serial.getPixel(x, y)) << x << "," << y;
    {
        CImageTile32 failed;
        // The source has 102 tiles, 6 in each of 17 rows, so an allocation fails while tiles are
        // still being copied.
        CImageAllocFailScope fail(40);
        EXPECT_FALSE(copyFromParallel(failed, src));
    }
    setMultiThreadEnabled(threads);
}

TEST(TileCopy, CopyTilesAtIsTileAligned)
{
    CImageTile32 src(256, 128), dst(300, 128);
    src.setPixel(0, 0, 0xFF0000FFu);
    src.setPixel(128, 5, 0xFF00FF00u);
    // 130 / 128 is 1, so source column 0 lands at x 128 and not at 130, and source column 1 lands
    // at x 256.
    copyTilesAt(dst, 130, 0, src);
    EXPECT_EQ(dst.getPixel(128, 0), 0xFF0000FFu);
    EXPECT_EQ(dst.getPixel(130, 0), 0u);
    EXPECT_EQ(dst.getPixel(256, 5), 0xFF00FF00u);
    // Copying onto itself moves a copy.
    copyTilesAt(dst, 128, 0, dst);
    // Column 1 moved to column 2, and column 1 took over the empty column 0. Each position must
    // get what the image held before the call.
    EXPECT_EQ(dst.getPixel(256, 0), 0xFF0000FFu);
    EXPECT_EQ(dst.getPixel(128, 0), 0u);
}

TEST(TileCopy, CopyRectCreatesTilesForPartialPieces)
{
    CImageTile8 src(200, 200), dst(200, 200);
    // Both images are blank, yet a tile is created: a piece smaller than a tile is written into
    // pixels without comparing fill values first.
    copyRect(dst, src, TRect(10, 10, 5, 5));
    EXPECT_NE(dst.tile(0, 0), nullptr);
    EXPECT_EQ(dst.tile(1, 0), nullptr);

    CImageTile8 s9(200, 200), d0(200, 200);
    s9.setTileUniform(0, 0, 9);
    // The rectangle covers tile (0, 0) exactly and the fill values differ, so the destination gets
    // both the fill value 9 and a tile holding it.
    copyRect(d0, s9, TRect(0, 0, 128, 128));
    ASSERT_NE(d0.tile(0, 0), nullptr);
    EXPECT_EQ(d0.fillValue(0, 0), 9);
    EXPECT_EQ(d0.getPixel(127, 127), 9);
    // Equal fill values over a whole tile: nothing to do.
    CImageTile8 e(200, 200);
    copyRect(e, src, TRect(0, 0, 128, 128));
    EXPECT_EQ(e.tile(0, 0), nullptr);

    // One pixel wider is already another size, although both grids have 2 by 2 tiles, and neither
    // copy may change anything.
    CImageTile8 other(201, 200);
    other.setPixel(0, 0, 1);
    copyRect(e, other, TRect(0, 0, 10, 10));
    copyTilesInRect(e, other, nullptr);
    const TRect zero;
    copyTilesInRect(e, other, &zero);
    EXPECT_FALSE(e.hasContent());
}

TEST(TileCopy, CopyTilesInRectIgnoresNullRectangles)
{
    CImageTile8 src(200, 200), dst(200, 200);
    src.setPixel(100, 100, 5);
    const TRect zero;
    copyTilesInRect(dst, src, &zero);
    copyTilesInRect(dst, src, nullptr);
    EXPECT_FALSE(dst.hasContent());
    const TRect small(10, 10, 5, 5);
    copyTilesInRect(dst, src, &small);
    // The pixel lies outside the 5 by 5 rectangle but in the tile it touches, and tiles are copied
    // whole.
    EXPECT_EQ(dst.getPixel(100, 100), 5);
}

} // namespace
} // namespace vemo
