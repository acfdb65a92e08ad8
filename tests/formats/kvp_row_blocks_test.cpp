/*
 * Checks the kvp row-block format from both ends: hand-built byte blocks go through the decoders,
 * and grids written by the row writers are decoded again and compared pixel by pixel. A block is a
 * 4-byte row number followed by one row of pixels, its width rounded up to a multiple of 64, while
 * the grids keep their pixels in 128 by 128 tiles. Much of the checking therefore concerns how a
 * row is split over tiles, and when a tile stays stored or folds into a single fill value. The
 * template helpers run the same steps for several pixel depths, each taking the matching writer
 * and decoder as arguments.
 */
#include "formats/kvp/row_blocks.h"

#include "core/memory_stream.h"
#include "image/tile_blocks.h"
#include "kvp_chunk_test_support.h"

#include <gtest/gtest.h>

#include <cstring>

namespace vemo {
namespace {

using test::TBytes;
using test::appendBytes;
using test::appendInt32;
using test::gridState;

// One block: y, then `pixels` pixels of 4 bytes each from the row values.
TBytes block32(int32_t y, const std::vector<uint32_t>& row)
{
    // Nothing is padded here, so the caller passes a row already rounded up to 64 pixels: 320
    // values for a picture 300 wide.
    TBytes b;
    appendInt32(b, y);
    appendBytes(b, row.data(), row.size() * 4);
    return b;
}

TEST(KvpRowBlocks, BlockSizeFollowsWidthRoundedTo64PixelsAndDepth)
{
    struct TCase {
        int width, bits;
        size_t size;
    };
    // Expected sizes are the row number's 4 bytes plus the rounded width times the depth in bytes.
    // 130 pixels at 64 bits round to 192, giving 4 + 192 * 8 = 1540. Width 0 is valid and leaves
    // just the row number, while an unsupported depth or a negative width gives 0.
    const TCase cases[] = {
        {300, 32, 4 + 1280}, // 320 pixels
        {100, 16, 4 + 256},  // a 100-pixel mask row
        {256, 64, 4 + 2048},
        {130, 64, 4 + 1536},
        {100, 8, 4 + 128},
        {100, 1, 4 + 16},
        {64, 32, 4 + 256},
        {0, 32, 4},
        {100, 24, 0},
        {-1, 32, 0},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(rowBlockSize(c.width, c.bits), c.size) << c.width << " x " << c.bits;
}

TEST(KvpRowBlocks, LastTileColumnTakesTheStoredRowThenZeros)
{
    // 300 wide: the row holds 320 pixels, tile column 2 covers 256..383.
    CImageTile32 grid(300, 10);
    std::vector<uint32_t> row(320);
    for (size_t x = 0; x < row.size(); ++x)
        row[x] = 0xFF000000u | uint32_t(x);
    const TBytes data = block32(5, row);
    ASSERT_TRUE(decodeRowBlocks32(grid, data.data(), data.size()));

    const CImage32* t = grid.tile(2, 0);
    ASSERT_NE(t, nullptr);
    // Tile pixels lie row after row, 128 to a row, so picture row 5 of tile row 0 starts at 5 *
    // 128.
    const uint32_t* line = t->data + 5 * 128;
    for (int x = 0; x < 64; ++x)
        EXPECT_EQ(line[x], 0xFF000000u | uint32_t(256 + x)) << x;
    // The stored row ends at pixel 319, which is column 63 of this tile. The other 64 columns have
    // no source data and must read as 0.
    for (int x = 64; x < 128; ++x)
        EXPECT_EQ(line[x], 0u) << x;
    EXPECT_EQ(grid.getPixel(299, 5), 0xFF000000u | 299u);
    EXPECT_EQ(grid.getPixel(10, 4), 0u);
}

TEST(KvpRowBlocks, RowLandsInItsTileRowOnly)
{
    CImageTile8 grid(200, 200);
    TBytes data;
    appendInt32(data, 130);
    data.insert(data.end(), 256, 9);
    ASSERT_TRUE(decodeRowBlocks8(grid, data.data(), data.size()));
    EXPECT_EQ(grid.tile(0, 0), nullptr);
    EXPECT_EQ(grid.tile(1, 0), nullptr);
    // One line of 9 among zero lines is not uniform, so both tiles stay stored instead of folding.
    ASSERT_NE(grid.tile(0, 1), nullptr);
    ASSERT_NE(grid.tile(1, 1), nullptr);
    EXPECT_EQ(grid.getPixel(0, 130), 9);
    EXPECT_EQ(grid.getPixel(199, 130), 9);
    EXPECT_EQ(grid.getPixel(0, 129), 0);
    EXPECT_EQ(grid.getPixel(0, 131), 0);
}

TEST(KvpRowBlocks, RowsOutsideThePictureArePassedOver)
{
    CImageTile8 grid(64, 200);
    TBytes data;
    // 200 is the first row below the picture. Such rows are skipped without failing the chunk, so
    // the decoder still returns true.
    for (int32_t y : {-1, 200, INT32_MIN}) {
        appendInt32(data, y);
        data.insert(data.end(), 64, 5);
    }
    ASSERT_TRUE(decodeRowBlocks8(grid, data.data(), data.size()));
    EXPECT_FALSE(grid.hasContent());
}

TEST(KvpRowBlocks, UniformTilesFoldIntoFillValues)
{
    // Every row of tile (0, 0) in one opaque colour, of tile (1, 0) in a
    // transparent one, which becomes 0.
    CImageTile32 grid(256, 128);
    TBytes data;
    for (int y = 0; y < 128; ++y) {
        std::vector<uint32_t> row(256, 0xFF336699u);
        for (int x = 128; x < 256; ++x)
            row[size_t(x)] = 0x00FFFFFFu;
        const TBytes b = block32(y, row);
        data.insert(data.end(), b.begin(), b.end());
    }
    ASSERT_TRUE(decodeRowBlocks32(grid, data.data(), data.size()));
    EXPECT_EQ(grid.tile(0, 0), nullptr);
    EXPECT_EQ(grid.fillValue(0, 0), 0xFF336699u);
    EXPECT_EQ(grid.tile(1, 0), nullptr);
    EXPECT_EQ(grid.fillValue(1, 0), 0u);
}

// A 300 by 140 picture of one value but for one pixel in tile (1, 0), with
// the corner tile (2, 1) stored: only the odd tile stays, the edge tiles
// folding on the pixels inside the picture.
template <class Grid, class Write, class Decode>
void checkEdgeFold(typename Grid::Pixel value, typename Grid::Pixel odd, Write write, Decode decode)
{
    Grid src(300, 140);
    src.fill(value);
    ASSERT_NE(src.getOrCreateTile(2, 1), nullptr);
    // Pixel (130, 5) falls in tile (130 / 128, 5 / 128) = (1, 0).
    src.setPixel(130, 5, odd);
    CMemoryStream rows;
    ASSERT_TRUE(write(src, rows));
    Grid dst(300, 140);
    ASSERT_TRUE(decode(dst, rows.data(), size_t(rows.length())));
    for (int r = 0; r < dst.rows; ++r)
        for (int c = 0; c < dst.cols; ++c) {
            SCOPED_TRACE(std::to_string(c) + "," + std::to_string(r));
            // A stored tile is expected at (1, 0) and nowhere else. Tile (2, 1), stored in the
            // source, must come back as a fill value.
            EXPECT_EQ(dst.tile(c, r) != nullptr, c == 1 && r == 0);
            if (!dst.tile(c, r)) {
                EXPECT_EQ(dst.fillValue(c, r), value);
            }
        }
    for (int y = 0; y < 140; ++y)
        for (int x = 0; x < 300; ++x)
            ASSERT_EQ(dst.getPixel(x, y), src.getPixel(x, y)) << x << "," << y;
}

TEST(KvpRowBlocks, OneValueUpToThePictureEdgeFoldsIntoFillValues)
{
    checkEdgeFold<CImageTile32>(0xFF336699u, 0xFF000000u, writeTileRows32, decodeRowBlocks32);
    checkEdgeFold<CImageTile8>(77, 5, writeTileRows8, decodeRowBlocks8);
    checkEdgeFold<CImageTile1>(1, 0, writeTileRows1, decodeRowBlocks1);

    // Older masks: 16-bit rows of a 100 by 50 picture all 0x1234.
    CImageTile16 mask(100, 50);
    TBytes data;
    // Only 50 of the tile's 128 lines arrive. The tile folds all the same, because the lines below
    // the picture do not count.
    for (int y = 0; y < 50; ++y) {
        appendInt32(data, y);
        for (int x = 0; x < 128; ++x) {
            data.push_back(0x34);
            data.push_back(0x12);
        }
    }
    ASSERT_TRUE(decodeRowBlocks16(mask, data.data(), data.size()));
    EXPECT_EQ(mask.tile(0, 0), nullptr);
    EXPECT_EQ(mask.fillValue(0, 0), 0x1234);
}

// A picture 100 wide whose only tile is stored holding `value` everywhere,
// past the picture's edge too.
template <class Grid>
void storedEverywhere(Grid& g, typename Grid::Pixel value)
{
    ASSERT_TRUE(g.resize(100, 3));
    g.fill(value);
    ASSERT_NE(g.getOrCreateTile(0, 0), nullptr);
}

template <class Grid, class Write, class Decode>
void checkPaddingCleared(int bits, typename Grid::Pixel value, Write write, Decode decode)
{
    // Names the depth in every failure message below, as one test runs this helper for several
    // depths.
    SCOPED_TRACE(bits);
    Grid src;
    storedEverywhere(src, value);
    CMemoryStream rows;
    ASSERT_TRUE(write(src, rows));
    ASSERT_TRUE(clearRowBlockPadding(rows, 100, bits));
    const size_t block = rowBlockSize(100, bits);
    ASSERT_EQ(size_t(rows.length()), 3 * block);
    const uint8_t* p = rows.data();
    for (int y = 0; y < 3; ++y, p += block) {
        int32_t stored = 0;
        std::memcpy(&stored, p, 4);
        EXPECT_EQ(stored, y);
        // Bits 100 x bits onwards of the row are padding.
        for (size_t bit = 0; bit < (block - 4) * 8; ++bit) {
            // Bits are counted from the lowest of each byte. For 1-bit rows 100 wide, byte 12
            // holds pixels 96 to 99 in its low four bits and padding in its high four.
            const bool set = (p[4 + bit / 8] >> (bit % 8)) & 1;
            if (bit >= size_t(100 * bits)) {
                ASSERT_FALSE(set) << y << " " << bit;
            }
        }
    }
    // Read back (the tile now folds into a fill value) and written again:
    // the same bytes.
    Grid dst(100, 3);
    ASSERT_TRUE(decode(dst, rows.data(), size_t(rows.length())));
    // The source kept a stored tile and this grid a fill value, so equal bytes below show that the
    // output does not depend on how a tile is held.
    EXPECT_EQ(dst.tile(0, 0), nullptr);
    CMemoryStream again;
    ASSERT_TRUE(write(dst, again));
    ASSERT_TRUE(clearRowBlockPadding(again, 100, bits));
    ASSERT_EQ(again.length(), rows.length());
    EXPECT_EQ(std::memcmp(again.data(), rows.data(), size_t(rows.length())), 0);
}

TEST(KvpRowBlocks, PaddingIsClearedSoAPictureReadBackWritesTheSameBytes)
{
    checkPaddingCleared<CImageTile32>(32, 0xFF336699u, writeTileRows32, decodeRowBlocks32);
    checkPaddingCleared<CImageTile8>(8, 0xA5, writeTileRows8, decodeRowBlocks8);
    checkPaddingCleared<CImageTile1>(1, 1, writeTileRows1, decodeRowBlocks1);

    CMemoryStream rows;
    EXPECT_TRUE(clearRowBlockPadding(rows, 100, 32)); // nothing to clear
    // An unsupported depth is refused even when the stream is empty.
    EXPECT_FALSE(clearRowBlockPadding(rows, 100, 24));
}

TEST(KvpRowBlocks, TransparentPixelsOfMixedTilesAreCleared)
{
    CImageTile32 grid(64, 2);
    std::vector<uint32_t> row(64, 0x00ABCDEFu);
    // The one pixel that is not fully transparent keeps the tile from folding. Its colour must
    // survive unchanged, while the pixels with alpha 0 lose theirs.
    row[3] = 0x80102030u;
    const TBytes data = block32(0, row);
    ASSERT_TRUE(decodeRowBlocks32(grid, data.data(), data.size()));
    EXPECT_EQ(grid.getPixel(0, 0), 0u);
    EXPECT_EQ(grid.getPixel(3, 0), 0x80102030u);
}

TEST(KvpRowBlocks, ZeroSegmentsCreateTilesOnlyOverNonDefaultFills)
{
    CImageTile8 grid(256, 128);
    grid.setTileUniform(1, 0, 7);
    TBytes data;
    appendInt32(data, 3);
    // Zeros over tile (0, 0), whose fill is already 0, change nothing, so no tile is created. Over
    // the fill of 7 they do change row 3, so that tile must be stored, with 7 kept in its other
    // rows.
    data.insert(data.end(), 256, 0);
    ASSERT_TRUE(decodeRowBlocks8(grid, data.data(), data.size()));
    EXPECT_EQ(grid.tile(0, 0), nullptr);
    ASSERT_NE(grid.tile(1, 0), nullptr);
    EXPECT_EQ(grid.getPixel(130, 3), 0);
    EXPECT_EQ(grid.getPixel(130, 4), 7);
}

TEST(KvpRowBlocks, BrokenChunksAreRefusedAndTheTargetKeptAsItWas)
{
    CImageTile32 grid(300, 10);
    grid.setPixel(1, 1, 0xFF00FF00u);
    const std::string before = gridState(grid);
    std::vector<uint32_t> row(320, 0xFF112233u);
    TBytes whole = block32(0, row);
    const TBytes second = block32(1, row);
    whole.insert(whole.end(), second.begin(), second.end());

    // A block here is 4 + 1280 = 1284 bytes and the whole chunk 2568. The last size, 1288, ends
    // just after the second row number. In the last two sizes the first block is complete, yet not
    // even that one may reach the grid.
    const size_t sizes[] = {0, 3, whole.size() - 1, whole.size() / 2 + 4};
    for (size_t n : sizes) {
        EXPECT_FALSE(decodeRowBlocks32(grid, whole.data(), n)) << n;
        EXPECT_EQ(gridState(grid), before) << n;
    }
    EXPECT_FALSE(decodeRowBlocks32(grid, nullptr, whole.size()));
    // The same bytes at full length are accepted, so the refusals above come from the length and
    // the null pointer, not from the contents.
    EXPECT_TRUE(decodeRowBlocks32(grid, whole.data(), whole.size()));
}

TEST(KvpRowBlocks, EmptyPictureTakesWellFormedBlocksAndWritesNothing)
{
    CImageTile32 grid; // 0 by 0
    TBytes data;
    // At width 0 a block is only its row number, so these 8 bytes are two blocks. Six bytes are
    // not a whole number of blocks and are refused.
    appendInt32(data, 0);
    appendInt32(data, 1);
    EXPECT_TRUE(decodeRowBlocks32(grid, data.data(), data.size()));
    EXPECT_FALSE(decodeRowBlocks32(grid, data.data(), 6));
}

// Pixels of every depth written by the row writer come back unchanged.
template <class Grid>
void fillPattern(Grid& g, uint64_t salt)
{
    // Every third row is touched, at every second pixel, from a start column that shifts with the
    // row. Setting the lowest bit keeps each written value from being 0 at any depth.
    for (int y = 0; y < g.height; y += 3)
        for (int x = (y * 7) % 5; x < g.width; x += 2)
            g.setPixel(x, y, typename Grid::Pixel((uint64_t(x) * 2654435761u + y + salt) | 1));
    g.compact();
}

template <class Grid, class Write, class Decode>
void checkRoundTrip(int w, int h, Write write, Decode decode)
{
    Grid src(w, h);
    fillPattern(src, 0xFF000000FF000000ull);
    // A fill stored as rows; opaque, and a set bit for 1-bit pixels.
    using Pixel = typename Grid::Pixel;
    // Replaces the pattern in the bottom left tile. With h = 140 or 129 that is tile row 1, which
    // reaches past the picture's lower edge.
    src.setTileUniform(0, (h - 1) / 128, sizeof(Pixel) == 1 ? Pixel(1) : Pixel(~Pixel(0)));
    CMemoryStream rows;
    ASSERT_TRUE(write(src, rows));
    ASSERT_FALSE(rows.outOfMemory());
    Grid dst(w, h);
    ASSERT_TRUE(decode(dst, rows.data(), size_t(rows.length())));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            ASSERT_EQ(dst.getPixel(x, y), src.getPixel(x, y)) << x << "," << y;
}

TEST(KvpRowBlocks, RowsWrittenByTheRowWriterDecodeToTheSamePixels)
{
    checkRoundTrip<CImageTile1>(300, 140, writeTileRows1, decodeRowBlocks1);
    checkRoundTrip<CImageTile8>(300, 140, writeTileRows8, decodeRowBlocks8);
    checkRoundTrip<CImageTile32>(300, 140, writeTileRows32, decodeRowBlocks32);
    // The smallest overhang: the second tile column holds two picture columns and the second tile
    // row one picture row.
    checkRoundTrip<CImageTile64>(130, 129, writeTileRows64, decodeRowBlocks64);
}

TEST(KvpRowBlocks, SixteenBitRowsAreLittleEndian)
{
    CImageTile16 grid(100, 3);
    TBytes data;
    appendInt32(data, 2);
    for (int x = 0; x < 128; ++x) {
        // The low byte comes first, so pixel 99 (0x63) is stored as 63 12 and reads as 0x1263.
        data.push_back(uint8_t(x));
        data.push_back(0x12);
    }
    ASSERT_EQ(data.size(), rowBlockSize(100, 16));
    ASSERT_TRUE(decodeRowBlocks16(grid, data.data(), data.size()));
    EXPECT_EQ(grid.getPixel(5, 2), 0x1205);
    EXPECT_EQ(grid.getPixel(99, 2), 0x1263);
    EXPECT_EQ(grid.getPixel(5, 1), 0);
}

TEST(KvpRowBlocks, AntiAliasingModeNames)
{
    EXPECT_EQ(vectorAaModeName(kVectorAaEach), "each");
    EXPECT_EQ(vectorAaModeName(kVectorAaOn), "on");
    EXPECT_EQ(vectorAaModeName(kVectorAaOff), "off");
    // Numbers outside the known modes fall back to "each", and unknown names to 0. Names are
    // matched by case, so "OFF" counts as unknown.
    EXPECT_EQ(vectorAaModeName(7), "each");
    EXPECT_EQ(vectorAaModeName(-1), "each");
    EXPECT_EQ(vectorAaModeFromName("off"), 2);
    EXPECT_EQ(vectorAaModeFromName("on"), 1);
    EXPECT_EQ(vectorAaModeFromName("each"), 0);
    EXPECT_EQ(vectorAaModeFromName("OFF"), 0);
    EXPECT_EQ(vectorAaModeFromName(""), 0);
}

} // namespace
} // namespace vemo
