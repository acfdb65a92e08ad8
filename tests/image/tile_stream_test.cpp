/*
 * Checks how image tiles are written to a byte stream and put back, at pixel depths from 1 to 64
 * bits. A store writes a count and then one entry per tile cell: a block of pixels, a single
 * value, or a bare mark for an empty cell. Round trips store an image, edit it and load it back,
 * while the layout tests compare lengths and exact bytes. The later tests skip the store and place
 * streams built by hand, many of them malformed, directly in the record. Helpers flatten an image
 * into a string, so a failed load can be shown to have changed nothing.
 */
#include "image/tile_stream.h"

#include "image/image_base.h"
#include "support/unity_id.h"

#include <gtest/gtest.h>

#include <snappy.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

namespace vemo {
// Its own namespace, so that its names do not meet its unity batch mates'.
namespace MARROWLARK_UNITY_ID {

namespace {

// ---- Per-depth dispatch and values

bool storeTiles(CTileStream& s, const CImageTile1& im, const TRect* r) { return s.storeTiles1(im, r); }
// Overloading on the image type gives the typed tests one name to call, whatever the depth.
bool storeTiles(CTileStream& s, const CImageTile8& im, const TRect* r) { return s.storeTiles8(im, r); }
bool storeTiles(CTileStream& s, const CImageTile16& im, const TRect* r) { return s.storeTiles16(im, r); }
bool storeTiles(CTileStream& s, const CImageTile32& im, const TRect* r) { return s.storeTiles32(im, r); }
bool storeTiles(CTileStream& s, const CImageTile64& im, const TRect* r) { return s.storeTiles64(im, r); }
bool loadTiles(CTileStream& s, CImageTile1& im) { return s.loadTiles1(im); }
bool loadTiles(CTileStream& s, CImageTile8& im) { return s.loadTiles8(im); }
bool loadTiles(CTileStream& s, CImageTile16& im) { return s.loadTiles16(im); }
bool loadTiles(CTileStream& s, CImageTile32& im) { return s.loadTiles32(im); }
bool loadTiles(CTileStream& s, CImageTile64& im) { return s.loadTiles64(im); }

template <class Img>
constexpr bool kIsBit = std::is_same<Img, CImageTile1>::value;

// A pixel value from a hash; 1-bit values are 0 or 1.
template <class Img>
typename Img::Pixel valueOf(uint64_t h)
{
    // Unsigned arithmetic wraps by definition, so large seeds are fine here.
    h = (h + 0x9E3779B97F4A7C15ull) * 0xBF58476D1CE4E5B9ull;
    // Folds the high bits into the low ones, which are all that narrow pixels keep. Both constants
    // above are odd, so without this step the lowest bit would just be the opposite of h's, and
    // 1-bit noise would be a regular pattern.
    h ^= h >> 31;
    using P = typename Img::Pixel;
    return kIsBit<Img> ? P(h & 1) : P(h);
}

// Leaves a tile that exists although all its pixels are equal, unlike setTileUniform, which sets a
// value without a tile. The store has to find out from the pixels that such a tile is uniform.
template <class Img>
void fillTileWith(Img& im, int c, int r, typename Img::Pixel v)
{
    using T = typename std::remove_pointer<decltype(im.tile(0, 0))>::type;
    T* t = im.getOrCreateTile(c, r);
    // A fatal assertion returns only from this helper, so the calling test carries on after the
    // failure is recorded.
    ASSERT_NE(t, nullptr);
    tile_detail::TTileTraits<T>::fillTile(*t, v);
}

// Pixels get distinct hash inputs: within a row x stays below 977, the step between rows. For the
// largest image here, 512 by 512, the offset reaches at most 511 * 977 + 511 = 499758, below the
// seed step of 1000003, so tiles with different seeds do not share inputs.
template <class Img>
void noiseTile(Img& im, int c, int r, uint64_t seed)
{
    // Covers the full 128 by 128 cell even where the image clips it. In a 300 pixel wide image,
    // column 2 runs over x 256..383, so setPixel is also called with x beyond the right edge.
    for (int y = r * 128; y < r * 128 + 128; ++y)
        for (int x = c * 128; x < c * 128 + 128; ++x)
            im.setPixel(x, y, valueOf<Img>(seed * 1000003u + uint64_t(y) * 977u + uint64_t(x)));
}

// Everything a load may change: per position whether a tile exists, the fill
// value and the tile's bytes.
template <class Img>
std::string stateOf(const Img& im)
{
    // The fill value is recorded under present tiles too, so a change hidden by a tile still
    // shows. The marker keeps a uniform tile distinct from an absent one with the same value.
    std::string s;
    for (int r = 0; r < im.rows; ++r)
        for (int c = 0; c < im.cols; ++c) {
            const auto* t = im.tile(c, r);
            const auto fill = im.fillValue(c, r);
            s.push_back(t ? 'T' : '-');
            s.append(reinterpret_cast<const char*>(&fill), sizeof(fill));
            if (t)
                s.append(reinterpret_cast<const char*>(t->data), t->byteCount());
        }
    return s;
}

// Compares by visible pixels only. A uniform tile and an absent tile with the same fill give equal
// results, which matters because a load turns the first into the second.
template <class Img>
std::vector<typename Img::Pixel> pixelsOf(const Img& im)
{
    std::vector<typename Img::Pixel> px;
    for (int y = 0; y < im.height; ++y)
        for (int x = 0; x < im.width; ++x)
            px.push_back(im.getPixel(x, y));
    return px;
}

// Kinds as they stand in the stream: 0 is a raw block, 2 a Snappy block, 128 an empty cell and 255
// a uniform value.
struct TEntryInfo {
    int32_t col, row, kind;
};

// Reads little-endian whatever the host order or alignment. The bytes are widened to unsigned
// first, so that shifting by 24 cannot overflow a signed int; FF FF FF FF becomes -1, as for a
// column left of the image.
int32_t readI32(const uint8_t* p)
{
    return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

// Walks a well-formed stream and lists its entries.
std::vector<TEntryInfo> entriesOf(const CMemoryStream& s, size_t valueWidth)
{
    // Reads without bounds checks, so use it only on streams a store has produced. valueWidth is
    // the pixel size in bytes, which the stream itself does not record.
    std::vector<TEntryInfo> out;
    const uint8_t* d = s.data();
    const int32_t n = readI32(d);
    size_t pos = 4;
    for (int32_t i = 0; i < n; ++i) {
        TEntryInfo e{readI32(d + pos), readI32(d + pos + 4), readI32(d + pos + 8)};
        pos += 12;
        // Payloads are padded to a multiple of four: a 1-byte value takes (1 + 3) & ~3 = 4 bytes,
        // an 8-byte one takes 8. Blocks have a 4-byte length in front, which counts the bytes
        // before padding. Kind 128 has no payload, so pos stays just after the head.
        if (e.kind == 255)
            pos += (valueWidth + 3) & ~size_t(3);
        else if (e.kind == 0 || e.kind == 2)
            pos += 4 + ((size_t(readI32(d + pos)) + 3) & ~size_t(3));
        out.push_back(e);
    }
    // Ending exactly at the stream's length shows that no bytes are left over and that the sizes
    // assumed above match the writer's.
    EXPECT_EQ(pos, size_t(s.length()));
    return out;
}

// ---- Round trip at every depth

template <class Img>
class TileStreamRoundTrip : public ::testing::Test {
protected:
    using Pixel = typename Img::Pixel;

    // 3 by 3 tiles (300 by 300): a noisy tile, a present uniform tile, a
    // present all-zero tile, an absent tile with a non-zero fill, absent
    // empty tiles, and noise at the clipped right and bottom edges.
    void SetUp() override
    {
        // 300 = 2 * 128 + 44, so the last column and the last row of tiles show only 44 pixels.
        ASSERT_TRUE(im.resize(300, 300));
        noiseTile(im, 0, 0, 1);
        fillTileWith(im, 1, 0, kUniform);
        fillTileWith(im, 2, 0, Pixel(0));
        im.setTileUniform(0, 1, kFill);
        noiseTile(im, 2, 1, 2);
        noiseTile(im, 1, 2, 3);
    }

    // Pixels differ everywhere from the set-up.
    void scribble()
    {
        // The steps are smaller than the 44 visible pixels of a clipped tile, so pixels in all
        // nine cells are written, also where no tile was present. The values depend on x and y
        // only, so a second call writes the same ones.
        for (int y = 0; y < im.height; y += 3)
            for (int x = 0; x < im.width; x += 5)
                im.setPixel(x, y, valueOf<Img>(uint64_t(x) * 31 + uint64_t(y) + 99));
        // Gives cell (1, 0) a value other than kUniform, so that a load which skipped this cell
        // would be noticed.
        im.setTileUniform(1, 0, Pixel(kIsBit<Img> ? 0 : 3));
    }

    // Stores part of the image, checks the entry kinds, edits the image and loads the snapshot
    // twice. blockMode goes to the record; blockKind is the kind expected for tiles that are not
    // uniform.
    void roundTrip(int blockMode, int blockKind)
    {
        // The rectangle spans x 100..299 and y 50..199. Dividing by 128 gives columns 0..2 and
        // rows 0..1, so six cells are stored and the bottom row of tiles is left out.
        const TRect rect(100, 50, 200, 150); // cells 0..2 by 0..1
        CTileStream s(blockMode);
        ASSERT_TRUE(storeTiles(s, im, &rect));
        EXPECT_TRUE(s.isValid());

        // The kinds, cell by cell, rows first.
        const std::vector<TEntryInfo> e = entriesOf(s.stream(), sizeof(Pixel));
        // Fatal, because the loop below indexes six entries.
        ASSERT_EQ(e.size(), 6u);
        // In order: noise, a tile full of kUniform, a tile full of zeros, an absent tile with
        // kFill, an absent tile with fill 0, noise. A present zero tile is written as the value 0,
        // while an absent one is written as empty.
        const int32_t want[6] = {blockKind, 255, 255, 255, 128, blockKind};
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(e[size_t(i)].col, i % 3);
            EXPECT_EQ(e[size_t(i)].row, i / 3);
            EXPECT_EQ(e[size_t(i)].kind, want[i]) << "entry " << i;
        }

        // Pixels go in row by row, so pixel (x, y) is found at y * width + x in the comparison
        // below.
        std::vector<Pixel> before;
        for (int y = 0; y < im.height; ++y)
            for (int x = 0; x < im.width; ++x)
                before.push_back(im.getPixel(x, y));
        scribble();
        std::vector<Pixel> edited;
        for (int y = 0; y < im.height; ++y)
            for (int x = 0; x < im.width; ++x)
                edited.push_back(im.getPixel(x, y));

        // The second pass shows that loading does not use up the snapshot.
        for (int pass = 0; pass < 2; ++pass) {
            ASSERT_TRUE(loadTiles(s, im));
            for (int y = 0; y < im.height; ++y)
                for (int x = 0; x < im.width; ++x) {
                    const size_t i = size_t(y) * size_t(im.width) + size_t(x);
                    // Whole tiles are stored, not just the rectangle, so pixel (0, 0) comes back
                    // although the rectangle starts at (100, 50). Rows from 256 down belong to the
                    // third tile row, which was not stored and must keep the edits.
                    const Pixel want = y < 256 ? before[i] : edited[i];
                    if (im.getPixel(x, y) != want) {
                        ADD_FAILURE() << "pass " << pass << " pixel " << x << "," << y;
                        // Stops at the first wrong pixel; otherwise one bad load could report up
                        // to 90000 failures.
                        return;
                    }
                }
            // Uniform entries come back as absent tiles with their value;
            // blocks as tiles.
            EXPECT_NE(im.tile(0, 0), nullptr);
            EXPECT_EQ(im.tile(1, 0), nullptr);
            EXPECT_EQ(im.fillValue(1, 0), kUniform);
            EXPECT_EQ(im.tile(2, 0), nullptr);
            EXPECT_EQ(im.fillValue(2, 0), Pixel(0));
            EXPECT_EQ(im.tile(0, 1), nullptr);
            EXPECT_EQ(im.fillValue(0, 1), kFill);
            EXPECT_EQ(im.tile(1, 1), nullptr);
            EXPECT_NE(im.tile(2, 1), nullptr);
            // Damages the image again so that the next pass has something to restore. Since
            // scribble repeats its values, edited still holds for the rows below 256 that the load
            // leaves alone.
            scribble();
        }
    }

    // Both values are non-zero, so these cells cannot pass for empty ones, and at 8 bits and up
    // they differ from each other.
    const Pixel kUniform = Pixel(kIsBit<Img> ? 1 : 0x41);
    const Pixel kFill = Pixel(kIsBit<Img> ? 1 : 0x17);
    Img im;
};

using TileTypes =
    ::testing::Types<CImageTile1, CImageTile8, CImageTile16, CImageTile32, CImageTile64>;
TYPED_TEST_SUITE(TileStreamRoundTrip, TileTypes);

TYPED_TEST(TileStreamRoundTrip, RawBlocks)
{
    this->roundTrip(CTileStream::kBlockRaw, CTileStream::kKindRaw);
}

// The kind follows the mode alone: noise that Snappy can hardly shrink must still be written as a
// Snappy block.
TYPED_TEST(TileStreamRoundTrip, SnappyBlocks)
{
    this->roundTrip(CTileStream::kBlockSnappy, CTileStream::kKindSnappy);
}

TYPED_TEST(TileStreamRoundTrip, WholeImageFromNullRect)
{
    CTileStream s;
    ASSERT_TRUE(storeTiles(s, this->im, nullptr));
    // A null rectangle means the whole grid, here 3 * 3 cells, so the load below has to restore
    // the bottom row of tiles too.
    EXPECT_EQ(readI32(s.stream().data()), 9);
    const auto before = pixelsOf(this->im);
    this->scribble();
    ASSERT_TRUE(loadTiles(s, this->im));
    EXPECT_TRUE(pixelsOf(this->im) == before);
}

// ---- Byte counts and exact bytes

std::vector<uint8_t> bytesOf(const CTileStream& s)
{
    return std::vector<uint8_t>(s.stream().data(), s.stream().data() + s.stream().length());
}

TEST(TileStreamLayout, CellCountsOfRectangles)
{
    CImageTile8 im(300, 130); // 3 by 2 tiles
    struct Case {
        TRect rect;
        int32_t count;
    } cases[] = {
        {TRect(0, 0, 0, 0), 0},        // all zero: nothing
        {TRect(5, 5, 0, 0), 1},        // zero-sized elsewhere: its corner's cell
        {TRect(127, 127, 1, 1), 1},    // one pixel: cell (0, 0)
        {TRect(-1, 0, 2, 1), 2},       // cell columns -1 and 0
        {TRect(0, 0, 300, 130), 6},    // the whole grid
        {TRect(200, 100, 300, 100), 6}, // reaching outside: columns 1..3, rows 0..1
    };
    for (const Case& c : cases) {
        CTileStream s;
        ASSERT_TRUE(s.storeTiles8(im, &c.rect));
        const std::vector<uint8_t> b = bytesOf(s);
        ASSERT_GE(b.size(), 4u);
        EXPECT_EQ(readI32(b.data()), c.count) << c.rect.x << "," << c.rect.y;
        // Every cell is empty here: 12 bytes each.
        EXPECT_EQ(b.size(), 4u + 12u * size_t(c.count));
        // Empty entries outside the grid are accepted on load, as the rectangles reaching past the
        // image produce them.
        EXPECT_TRUE(s.loadTiles8(im));
    }
    // Pixel -1 has to round down to column -1. Plain C++ division truncates, so -1 / 128 would
    // give 0 and both pixels would fall into one cell.
    const TRect left(-1, 0, 2, 1);
    CTileStream s;
    ASSERT_TRUE(s.storeTiles8(im, &left));
    const std::vector<TEntryInfo> e = entriesOf(s.stream(), 1);
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[0].col, -1);
    EXPECT_EQ(e[1].col, 0);
}

TEST(TileStreamLayout, OneBitAllSetTileIsUniformOne)
{
    CImageTile1 im(128, 128);
    CImage1* t = im.getOrCreateTile(0, 0);
    ASSERT_NE(t, nullptr);
    std::memset(t->data, 0xFF, t->byteCount());
    CTileStream s;
    ASSERT_TRUE(s.storeTiles1(im, nullptr));
    // Count 1, column 0, row 0, kind 255, then the value, 20 bytes in all. The value is the pixel
    // value 1, not the 0xFF that fills the tile's bytes, and three zero bytes pad it.
    const std::vector<uint8_t> want = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                       255, 0, 0, 0, 1, 0, 0, 0};
    EXPECT_EQ(bytesOf(s), want);
}

TEST(TileStreamLayout, AbsentTileWithFillSevenIsTwentyBytes)
{
    CImageTile8 im(128, 128);
    im.setTileUniform(0, 0, 7);
    CTileStream s;
    ASSERT_TRUE(s.storeTiles8(im, nullptr));
    const std::vector<uint8_t> want = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                       255, 0, 0, 0, 7, 0, 0, 0};
    EXPECT_EQ(bytesOf(s), want);
    EXPECT_EQ(s.defaultFill(), 0u);
}

TEST(TileStreamLayout, EntrySizesByKind)
{
    CImageTile64 im64(256, 128);
    im64.setTileUniform(1, 0, 0x0102030405060708ull);
    CTileStream s64;
    ASSERT_TRUE(s64.storeTiles64(im64, nullptr));
    // 4 for the count, 12 for the empty entry, and 12 + 8 for the uniform one, whose 8-byte value
    // needs no padding.
    EXPECT_EQ(s64.stream().length(), 4 + 12 + 20); // empty, then 64-bit uniform
    const std::vector<uint8_t> b = bytesOf(s64);
    // The second entry starts at 4 + 12 = 16 and its value at 28. The lowest byte comes first, so
    // 0x08 is at 28 and 0x01 at 35.
    EXPECT_EQ(b[28], 0x08);
    EXPECT_EQ(b[35], 0x01);

    CImageTile16 im16(128, 128);
    noiseTile(im16, 0, 0, 5);
    CTileStream raw(CTileStream::kBlockRaw);
    ASSERT_TRUE(raw.storeTiles16(im16, nullptr));
    // 16 is the 12-byte head and the 4-byte length; 128 * 128 pixels of 2 bytes make 32768,
    // already a multiple of four.
    EXPECT_EQ(raw.stream().length(), 4 + 16 + 32768);
    CTileStream packed;
    ASSERT_TRUE(packed.storeTiles16(im16, nullptr));
    const std::vector<uint8_t> p = bytesOf(packed);
    // With a single entry its length sits at 4 + 12 = 16 and the block starts at 20. The length
    // leaves out the padding: 32773 bytes would take 32776, the last three of them zero.
    const int32_t c = readI32(p.data() + 16);
    EXPECT_EQ(p.size(), 4u + 16u + ((size_t(c) + 3) & ~size_t(3)));
    for (size_t k = 20 + size_t(c); k < p.size(); ++k)
        EXPECT_EQ(p[k], 0) << "padding is zero";
}

TEST(TileStreamLayout, AllZeroTileBecomesUniformZeroThenAbsent)
{
    CImageTile32 im(128, 128);
    ASSERT_NE(im.getOrCreateTile(0, 0), nullptr); // created holding fill 0
    CTileStream s;
    ASSERT_TRUE(s.storeTiles32(im, nullptr));
    const std::vector<TEntryInfo> e = entriesOf(s.stream(), 4);
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0].kind, 255);
    // The tile is still there before this load, so the load has to remove it, not just set the
    // fill.
    ASSERT_TRUE(s.loadTiles32(im));
    EXPECT_EQ(im.tile(0, 0), nullptr);
    EXPECT_EQ(im.fillValue(0, 0), 0u);
}

// "Empty" loads as the image's default fill, so it may only stand for a
// zero fill when the default is zero too; other fills are kept by value.
TEST(TileStreamLayout, NonZeroDefaultFillIsStoredByValue)
{
    CImageTile8 im(256, 128);
    im.defaultFill = 200;
    im.setTileUniform(0, 0, 0);
    im.setTileUniform(1, 0, 200);
    // x 0..399 covers columns 0..3 of a grid with two columns, hence four entries.
    const TRect wide(0, 0, 400, 128); // also a cell outside the grid
    CTileStream s;
    ASSERT_TRUE(s.storeTiles8(im, &wide));
    EXPECT_EQ(s.defaultFill(), 200u);
    const std::vector<TEntryInfo> e = entriesOf(s.stream(), 1);
    ASSERT_EQ(e.size(), 4u);
    EXPECT_EQ(e[0].kind, 255);
    EXPECT_EQ(e[1].kind, 255);
    EXPECT_EQ(e[2].kind, 128); // outside: nothing to keep
    // Changes the value first, so that finding 0 again afterwards proves the load wrote it.
    im.setTileUniform(0, 0, 9);
    ASSERT_TRUE(s.loadTiles8(im));
    EXPECT_EQ(im.fillValue(0, 0), 0);
    EXPECT_EQ(im.fillValue(1, 0), 200);
}

// ---- Store failures

void* failingRealloc(void*, size_t) { return nullptr; }

TEST(TileStreamStoreFailure, StreamThatCannotGrowLeavesNoSnapshot)
{
    CImageTile8 im(256, 128);
    noiseTile(im, 0, 0, 1);
    CTileStream s;
    // Starts from a good snapshot, so the failing store below has an earlier one to discard.
    ASSERT_TRUE(s.storeTiles8(im, nullptr));
    CMemoryStream::setReallocForTest(&failingRealloc);
    // The result is kept until the hook is reset, because the hook is static and acts on streams
    // in general. An assertion that left the test first would leave later tests with streams that
    // cannot grow.
    const bool stored = s.storeTiles8(im, nullptr);
    CMemoryStream::setReallocForTest(nullptr);
    EXPECT_FALSE(stored);
    EXPECT_FALSE(s.isValid());
    EXPECT_EQ(s.stream().length(), 0);
    EXPECT_FALSE(s.loadTiles8(im));

    // The record recovers for the next store.
    ASSERT_TRUE(s.storeTiles8(im, nullptr));
    EXPECT_TRUE(s.isValid());
    // A second image of the same size shows that the snapshot alone is enough to rebuild the
    // state. No present tile here is uniform, so even the tile layout matches.
    CImageTile8 copy(256, 128);
    ASSERT_TRUE(s.loadTiles8(copy));
    EXPECT_EQ(stateOf(copy), stateOf(im));
}

TEST(TileStreamStoreFailure, ScratchThatCannotBeHadFailsSnappyStore)
{
    CImageTile8 im(128, 128);
    noiseTile(im, 0, 0, 1);
    CTileStream packed(CTileStream::kBlockSnappy);
    CTileStream raw(CTileStream::kBlockRaw);
    // Each flag starts as the opposite of what is expected, so it must really be set by the store.
    bool packedOk = true, rawOk = false;
    {
        // Lets no image allocation through until the block ends. Growth of the stream is not
        // affected, or the raw store could not succeed.
        CImageAllocFailScope failAll(0);
        packedOk = packed.storeTiles8(im, nullptr);
        rawOk = raw.storeTiles8(im, nullptr); // needs no scratch
    }
    EXPECT_FALSE(packedOk);
    EXPECT_FALSE(packed.isValid());
    EXPECT_TRUE(rawOk);
}

// A stored snapshot holds no more room than its bytes and one grow step
// of its own stream, however large the store's growth was, and a store over
// an earlier one replaces it exactly.
TEST(TileStreamStoreFailure, StoredStreamHoldsNoSpareRoom)
{
    for (const int mode : {CTileStream::kBlockRaw, CTileStream::kBlockSnappy}) {
        SCOPED_TRACE(mode);
        // 16 tiles of 128 * 128 * 4 = 65536 bytes. In raw mode the stream is 4 + 16 * (16 + 65536)
        // = 1048836 bytes long.
        CImageTile32 im(512, 512);
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                noiseTile(im, c, r, uint64_t(r * 4 + c));
        CTileStream s(mode);
        ASSERT_TRUE(s.storeTiles32(im, nullptr));
        ASSERT_TRUE(s.storeTiles32(im, nullptr));
        EXPECT_LE(s.stream().capacity(), s.stream().length() + int64_t(CTileStream::kStreamGrowStep));
        CTileStream fresh(mode);
        ASSERT_TRUE(fresh.storeTiles32(im, nullptr));
        EXPECT_EQ(std::vector<uint8_t>(s.stream().data(), s.stream().data() + s.stream().length()),
                  std::vector<uint8_t>(fresh.stream().data(),
                                       fresh.stream().data() + fresh.stream().length()));
        CImageTile32 copy(512, 512);
        ASSERT_TRUE(s.loadTiles32(copy));
        EXPECT_EQ(stateOf(copy), stateOf(im));
    }
}

TEST(TileStreamStoreFailure, RectangleTooLargeToCount)
{
    CImageTile8 im(128, 128);
    // The right edge, -2^30 + 2^31 - 1 = 2^30 - 1, still fits in 32 bits. The number of cells does
    // not: 2^24 columns by 2^24 rows make 2^48, far beyond the int32 count.
    const TRect huge(-(1 << 30), -(1 << 30), INT32_MAX, INT32_MAX);
    CTileStream s;
    EXPECT_FALSE(s.storeTiles8(im, &huge));
    EXPECT_FALSE(s.isValid());
}

// ---- Hand-made streams

class TStreamBuilder {
public:
    // Replaces the number of entries counted by head, so a test can state a wrong count, even a
    // negative one.
    TStreamBuilder& count(int32_t n)
    {
        m_count = n;
        m_countSet = true;
        return *this;
    }
    // Writes the form readI32 reads. The cast to unsigned makes negative values well defined: -1
    // becomes FF FF FF FF.
    TStreamBuilder& i32(int32_t v)
    {
        for (int k = 0; k < 4; ++k)
            m_body.push_back(uint8_t(uint32_t(v) >> (8 * k)));
        return *this;
    }
    TStreamBuilder& bytes(const std::vector<uint8_t>& b)
    {
        m_body.insert(m_body.end(), b.begin(), b.end());
        return *this;
    }
    // The 4 stands for the count that build puts in front. A first uniform entry has 12 + 1 = 13
    // body bytes, so three zeros are added.
    TStreamBuilder& pad()
    {
        while ((m_body.size() + 4) % 4)
            m_body.push_back(0);
        return *this;
    }
    // Counts the entry even if no payload follows, so an entry cut off after its head still
    // matches the count.
    TStreamBuilder& head(int32_t c, int32_t r, int32_t kind)
    {
        ++m_entries;
        return i32(c).i32(r).i32(kind);
    }
    TStreamBuilder& empty(int32_t c, int32_t r) { return head(c, r, 128); }
    TStreamBuilder& uniform8(int32_t c, int32_t r, uint8_t v) { return head(c, r, 255).bytes({v}).pad(); }
    // The length is taken from px, so a vector of the wrong size gives an entry that is consistent
    // in itself but does not fit a tile.
    TStreamBuilder& raw(int32_t c, int32_t r, const std::vector<uint8_t>& px)
    {
        return head(c, r, 0).i32(int32_t(px.size())).bytes(px).pad();
    }
    TStreamBuilder& packed(int32_t c, int32_t r, const std::vector<uint8_t>& px)
    {
        return block(c, r, compress(px));
    }
    // Takes the block bytes as they are, so broken data can go in; packed compresses its pixels
    // first and then comes here.
    TStreamBuilder& block(int32_t c, int32_t r, const std::vector<uint8_t>& z)
    {
        return head(c, r, 2).i32(int32_t(z.size())).bytes(z).pad();
    }
    std::vector<uint8_t> build() const
    {
        std::vector<uint8_t> out;
        const int32_t n = m_countSet ? m_count : m_entries;
        for (int k = 0; k < 4; ++k)
            out.push_back(uint8_t(uint32_t(n) >> (8 * k)));
        out.insert(out.end(), m_body.begin(), m_body.end());
        return out;
    }
    static std::vector<uint8_t> compress(const std::vector<uint8_t>& px)
    {
        std::string z;
        snappy::Compress(reinterpret_cast<const char*>(px.data()), px.size(), &z);
        return std::vector<uint8_t>(z.begin(), z.end());
    }

private:
    std::vector<uint8_t> m_body;
    int32_t m_count = 0;
    int32_t m_entries = 0;
    // A separate flag, since no int32 value could mean "not set": zero and negative counts are
    // legal overrides.
    bool m_countSet = false;
};

// One 8-bit tile, 128 * 128 bytes. i * 7 repeats every 256 bytes and the shift adds one every 512,
// so with seed 1 byte 0 is 1 and byte 512 is 2. Different seeds below 256 differ at every byte.
std::vector<uint8_t> pixels8(uint8_t seed)
{
    std::vector<uint8_t> px(16384);
    for (size_t i = 0; i < px.size(); ++i)
        px[i] = uint8_t(i * 7 + seed + (i >> 9));
    return px;
}

// A record holding the given bytes as its stream.
void setBytes(CTileStream& s, const std::vector<uint8_t>& b)
{
    // Writes directly into the record's stream, so a load can be tried with no store before it.
    ASSERT_TRUE(s.stream().assign(b.data(), int64_t(b.size())));
}

class TileStreamLoad : public ::testing::Test {
protected:
    // 3 by 2 tiles with a tile, a fill and an empty position, so that any
    // change a failed load made would show.
    void SetUp() override
    {
        ASSERT_TRUE(im.resize(384, 256));
        noiseTile(im, 2, 1, 4);
        im.setTileUniform(1, 1, 33);
    }
    // Loads the bytes: false with nothing changed, or true.
    bool loadChecked(const std::vector<uint8_t>& b)
    {
        // A new record for each call, so nothing carries over from an earlier stream.
        CTileStream s;
        setBytes(s, b);
        const std::string before = stateOf(im);
        const bool ok = s.loadTiles8(im);
        if (!ok) {
            EXPECT_EQ(stateOf(im), before) << "a failed load changed the image";
        }
        return ok;
    }
    CImageTile8 im;
};

TEST_F(TileStreamLoad, ValidHandMadeStreamApplies)
{
    const std::vector<uint8_t> a = pixels8(1), b = pixels8(2);
    // The image starts with a tile at (2, 1), so that empty entry has something to remove. The one
    // at (-1, 5) lies outside the grid and must not make the load fail.
    const std::vector<uint8_t> bytes =
        TStreamBuilder().uniform8(0, 0, 9).raw(1, 0, a).packed(0, 1, b).empty(2, 1).empty(-1, 5).build();
    ASSERT_TRUE(loadChecked(bytes));
    EXPECT_EQ(im.tile(0, 0), nullptr);
    EXPECT_EQ(im.fillValue(0, 0), 9);
    ASSERT_NE(im.tile(1, 0), nullptr);
    EXPECT_EQ(std::memcmp(im.tile(1, 0)->data, a.data(), a.size()), 0);
    ASSERT_NE(im.tile(0, 1), nullptr);
    EXPECT_EQ(std::memcmp(im.tile(0, 1)->data, b.data(), b.size()), 0);
    EXPECT_EQ(im.tile(2, 1), nullptr);
    EXPECT_EQ(im.fillValue(2, 1), 0);
}

TEST_F(TileStreamLoad, UniformBlockStaysATileAndRepeatedPositionsApplyInOrder)
{
    // A store would turn this flat tile into a single value. A load keeps it as a tile, because
    // the kind of the entry decides and not its pixels.
    const std::vector<uint8_t> flat(16384, 5), a = pixels8(3);
    const std::vector<uint8_t> bytes = TStreamBuilder()
                                           .raw(0, 0, flat)   // not compacted
                                           .uniform8(1, 0, 44) // then a block over it
                                           .raw(1, 0, a)
                                           .raw(2, 1, a) // then emptied
                                           .empty(2, 1)
                                           .build();
    ASSERT_TRUE(loadChecked(bytes));
    ASSERT_NE(im.tile(0, 0), nullptr);
    EXPECT_EQ(im.getPixel(0, 0), 5);
    ASSERT_NE(im.tile(1, 0), nullptr);
    // The uniform entry set this fill before the block made a tile over it, so both entries were
    // applied and in order.
    EXPECT_EQ(im.fillValue(1, 0), 44);
    // x = 128 is the first pixel of tile column 1, hence a[0].
    EXPECT_EQ(im.getPixel(128, 0), a[0]);
    EXPECT_EQ(im.tile(2, 1), nullptr);
    EXPECT_EQ(im.fillValue(2, 1), 0);
}

TEST_F(TileStreamLoad, TruncatedAnywhereFailsCleanly)
{
    const std::vector<uint8_t> full = TStreamBuilder()
                                          .uniform8(0, 0, 9)
                                          .raw(1, 0, pixels8(1))
                                          .packed(0, 1, pixels8(2))
                                          .empty(1, 1)
                                          .build();
    // The full stream has to load first; otherwise the cuts below could fail for some other
    // reason.
    ASSERT_TRUE(loadChecked(full));
    // The full load emptied (1, 1) and wrote other cells, so the noise tile and the fill of 33 are
    // put back.
    SetUp();
    // Cuts 0 to 63 include each byte of the count, of the uniform entry at 4..19 and of the raw
    // entry's head and length at 20..35. Steps of 97 then keep the pixel data quick. The full
    // length is left out, as it is valid.
    for (size_t cut = 0; cut < full.size(); cut += (cut < 64 || full.size() - cut < 64) ? 1 : 97) {
        const std::vector<uint8_t> part(full.begin(), full.begin() + long(cut));
        EXPECT_FALSE(loadChecked(part)) << "cut at " << cut;
    }
}

TEST_F(TileStreamLoad, CorruptStreamsFailCleanly)
{
    const std::vector<uint8_t> px = pixels8(1);
    const std::vector<uint8_t> z = TStreamBuilder::compress(px);
    std::vector<uint8_t> zBroken = z;
    zBroken.resize(z.size() - 7); // short of its own stated length
    // Both this and the next block decode without error, to 1000 and 16385 bytes. Only comparing
    // the decoded size with the tile's 16384 can reject them.
    std::vector<uint8_t> zShortTile = TStreamBuilder::compress(std::vector<uint8_t>(px.begin(), px.begin() + 1000));
    std::vector<uint8_t> zLongTile = TStreamBuilder::compress(std::vector<uint8_t>(16385, 1));
    std::vector<uint8_t> zGarbage(600, 0xA5);
    // The varint holds seven bits per byte, lowest first: 0 + 0 * 128 + 1 * 16384. The stated size
    // is right for a tile, so only decoding the elements shows that the block is bad.
    zGarbage[0] = 0x80; // varint 16384 ...
    zGarbage[1] = 0x80;
    zGarbage[2] = 0x01; // ... then noise as elements
    // 32772 bytes are more than Snappy needs for a tile even at worst: 32 + 16384 + 16384 / 6 =
    // 19146.
    std::vector<uint8_t> tooBig(16384 * 2 + 4, 0);

    // Each stream starts with an entry that would change the image.
    auto lead = [] { return TStreamBuilder().uniform8(0, 0, 9); };
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty stream", {}},
        {"count short", {1, 0, 0}},
        {"count beyond entries", lead().count(2).build()},
        {"negative count", lead().count(-1).build()},
        {"huge count", lead().count(INT32_MAX).build()},
        {"kind 1", lead().head(1, 0, 1).build()},
        {"kind 3", lead().head(1, 0, 3).i32(16384).build()},
        {"kind 127", lead().head(1, 0, 127).build()},
        {"kind 254", lead().head(1, 0, 254).i32(0).build()},
        {"kind -1", lead().head(1, 0, -1).build()},
        {"uniform outside right", lead().uniform8(3, 0, 1).build()},
        {"uniform outside top", lead().uniform8(0, -1, 1).build()},
        {"raw outside", lead().raw(0, 2, px).build()},
        {"snappy outside", lead().block(-1, 0, z).build()},
        {"uniform without padding", lead().head(1, 0, 255).bytes({1}).build()},
        {"raw one short", lead().raw(1, 0, std::vector<uint8_t>(px.begin(), px.end() - 1)).build()},
        {"raw one long", lead().raw(1, 0, std::vector<uint8_t>(16385, 1)).build()},
        {"raw negative length", lead().head(1, 0, 0).i32(-16384).bytes(px).build()},
        {"raw length past end", lead().head(1, 0, 0).i32(INT32_MAX).bytes(px).build()},
        {"snappy negative length", lead().head(1, 0, 2).i32(-4).bytes(z).pad().build()},
        {"snappy past scratch", lead().block(1, 0, tooBig).build()},
        {"snappy length past end", lead().head(1, 0, 2).i32(int32_t(z.size() + 64)).bytes(z).pad().build()},
        {"snappy cut short", lead().block(1, 0, zBroken).build()},
        {"snappy decodes short", lead().block(1, 0, zShortTile).build()},
        {"snappy decodes long", lead().block(1, 0, zLongTile).build()},
        {"snappy garbage", lead().block(1, 0, zGarbage).build()},
        {"snappy empty", lead().block(1, 0, {}).build()},
        {"valid then bad kind", lead().raw(1, 0, px).head(2, 0, 7).build()},
        // Blocks are proven by decoding them, also where a later entry
        // overrides the block and it is never applied.
        {"overridden garbage block", lead().block(1, 0, zGarbage).raw(1, 0, px).build()},
        {"overridden cut block", lead().block(1, 0, zBroken).uniform8(1, 0, 3).build()},
        // A sound block over the present tile, then a bad one: the present
        // tile must keep its pixels.
        {"good block then garbage", lead().packed(2, 1, pixels8(5)).block(1, 0, zGarbage).build()},
        {"garbage then good block", lead().block(1, 0, zGarbage).packed(2, 1, pixels8(5)).build()},
    };
    // A loader that applied entries while still reading would leave the value 9 at (0, 0), which
    // loadChecked would report. As failed loads change nothing, all cases start from the same
    // image.
    for (const Case& c : cases)
        EXPECT_FALSE(loadChecked(c.bytes)) << c.name;
}

TEST(TileStreamLoadBits, OneBitUniformValueMustBeABit)
{
    CImageTile1 im(128, 128);
    CTileStream s;
    // The entry is well formed at 8 bits; only the value 2 is out of range for a 1-bit image.
    setBytes(s, TStreamBuilder().uniform8(0, 0, 2).build());
    EXPECT_FALSE(s.loadTiles1(im));
    EXPECT_EQ(im.fillValue(0, 0), 0);
    setBytes(s, TStreamBuilder().uniform8(0, 0, 1).build());
    ASSERT_TRUE(s.loadTiles1(im));
    EXPECT_EQ(im.getPixel(5, 5), 1);
}

TEST_F(TileStreamLoad, TileThatCannotBeAllocatedUndoesTheLoad)
{
    const std::vector<uint8_t> bytes = TStreamBuilder()
                                           .uniform8(1, 1, 7)
                                           .raw(0, 0, pixels8(1))
                                           .packed(1, 0, pixels8(2))
                                           .raw(2, 0, pixels8(3))
                                           .build();
    CTileStream s;
    setBytes(s, bytes);
    // The uniform entry comes first in the stream and changes (1, 1) from 33 to 7, so a failure at
    // a later tile has to bring back that fill as well as drop the new tiles.
    const std::string before = stateOf(im);
    // Let ever more allocations through, so that the failure comes after
    // none, one and two of the three new tiles were made.
    int failures = 0;
    bool ok = false;
    for (int allowed = 0; allowed < 16 && !ok; ++allowed) {
        {
            // The scope ends before the state is compared, so the limit applies to the load alone.
            CImageAllocFailScope scope(allowed);
            ok = s.loadTiles8(im);
        }
        if (!ok) {
            ++failures;
            EXPECT_EQ(stateOf(im), before) << "after " << allowed << " allocations";
        }
    }
    // Cells (0, 0), (1, 0) and (2, 0) start without tiles, so limits 0, 1 and 2 must each fail.
    // Other image allocations in the load could only raise the number.
    EXPECT_GE(failures, 3);
    EXPECT_TRUE(ok); // and it works once memory is there
    EXPECT_EQ(im.fillValue(1, 1), 7);
}

TEST(TileStreamLoadGrid, EmptyImageTakesOnlyEmptyEntries)
{
    CImageTile8 none;
    CTileStream s;
    // With no cells, both positions lie outside the grid, where an empty entry has nothing to do.
    setBytes(s, TStreamBuilder().empty(0, 0).empty(4, 4).build());
    EXPECT_TRUE(s.loadTiles8(none));
    // A value needs a cell to hold it, so the same position that passed as empty is now refused.
    setBytes(s, TStreamBuilder().uniform8(0, 0, 1).build());
    EXPECT_FALSE(s.loadTiles8(none));
}

} // namespace

} // namespace MARROWLARK_UNITY_ID
} // namespace vemo
