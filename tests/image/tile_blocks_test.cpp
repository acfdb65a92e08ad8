/*
 * Checks that tile images survive being written as blocks and read back, and that bad blocks are
 * refused. Images go through a real file into a byte vector, which is then compared with a serial
 * write, decoded by hand, or read into a second image whose state is compared as a string. A block
 * is a count and a tile size followed by records of column, row, kind and length, with data padded
 * to four bytes. Later tests assemble such blocks by hand with wrong fields. Tests that change the
 * thread count set it back to 0 afterwards.
 */
#include "image/tile_blocks.h"

#include "core/parallel_for.h"
#include "core/zlib_codec.h"
#include "image/mipmap.h"
#include "support/call_watchdog.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <snappy.h>
#include <zlib.h>

#include <atomic>
#include <climits>
#include <functional>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace vemo;
using Bytes = std::vector<uint8_t>;

// Per depth: the member functions and a pixel pattern that survives reading
// (no transparent colours, so cleaning changes nothing).
template <class Img>
struct Depth;

// The readers and writers carry the depth in their names, so each specialisation forwards to its
// own set under common names. That lets the typed tests be written once against D::write,
// D::writeSerial and D::read.
template <>
struct Depth<CImageTile1> {
    static bool write(const CImageTile1& im, CFileStream& f, bool z) { return writeTileBlock1(im, f, z); }
    static bool writeSerial(const CImageTile1& im, CFileStream& f, bool z) { return writeTileBlockSerial1(im, f, z); }
    static bool read(CImageTile1& im, const Bytes& b) { return readTileBlock1(im, b.data(), b.size()); }
    // Sets the pixels where x * 7 + y * 3 divides by 5, one in five along a row, so a tile holds
    // both values and cannot collapse to a fill.
    static uint8_t pixel(int x, int y) { return uint8_t(((x * 7 + y * 3) % 5) == 0); }
    static uint8_t fill() { return 1; }
};
template <>
struct Depth<CImageTile8> {
    static bool write(const CImageTile8& im, CFileStream& f, bool z) { return writeTileBlock8(im, f, z); }
    static bool writeSerial(const CImageTile8& im, CFileStream& f, bool z) { return writeTileBlockSerial8(im, f, z); }
    static bool read(CImageTile8& im, const Bytes& b) { return readTileBlock8(im, b.data(), b.size()); }
    // Wraps modulo 256 through the cast: (100, 0) gives 300, stored as 44.
    static uint8_t pixel(int x, int y) { return uint8_t(x * 3 + y * 5); }
    static uint8_t fill() { return 200; }
};
template <>
struct Depth<CImageTile16> {
    static bool write(const CImageTile16& im, CFileStream& f, bool z) { return writeTileBlock16(im, f, z); }
    static bool writeSerial(const CImageTile16& im, CFileStream& f, bool z) { return writeTileBlockSerial16(im, f, z); }
    static bool read(CImageTile16& im, const Bytes& b) { return readTileBlock16(im, b.data(), b.size()); }
    static uint16_t pixel(int x, int y) { return uint16_t(x * 301 + y * 17); }
    static uint16_t fill() { return 0xBEEF; }
};
template <>
struct Depth<CImageTile32> {
    static bool write(const CImageTile32& im, CFileStream& f, bool z) { return writeTileBlock32(im, f, z); }
    static bool writeSerial(const CImageTile32& im, CFileStream& f, bool z) { return writeTileBlockSerial32(im, f, z); }
    static bool read(CImageTile32& im, const Bytes& b) { return readTileBlock32(im, b.data(), b.size()); }
    // The cast binds before the shift and the shift before the or, so the wrapped 32-bit product
    // loses its low 8 bits and fills the 24 colour bits, while the top byte stays 0xFF. Without
    // that opaque top byte, reading could clean the colour away and the comparison would fail.
    static uint32_t pixel(int x, int y) { return 0xFF000000u | uint32_t(x * 2654435761u + y * 97u) >> 8; }
    static uint32_t fill() { return 0x80102030u; }
};
template <>
struct Depth<CImageTile64> {
    static bool write(const CImageTile64& im, CFileStream& f, bool z) { return writeTileBlock64(im, f, z); }
    static bool writeSerial(const CImageTile64& im, CFileStream& f, bool z) { return writeTileBlockSerial64(im, f, z); }
    static bool read(CImageTile64& im, const Bytes& b) { return readTileBlock64(im, b.data(), b.size()); }
    static uint64_t pixel(int x, int y)
    {
        // Same scheme at twice the width: the shift by 16 leaves 48 colour bits under a 16-bit
        // alpha of 0xFFFF.
        return 0xFFFF000000000000ull | (uint64_t(x) * 0x9E3779B97F4A7C15ull + uint64_t(y)) >> 16;
    }
    static uint64_t fill() { return 0x8000123456789ABCull; }
};

// Writes through a real file stream and returns the bytes on disk.
template <class Img, class Write>
bool writeToBytes(const Img& im, Write write, Bytes& bytes)
{
    // The directory and its file go away when this object leaves scope, so the bytes have to be
    // copied out before returning.
    QTemporaryDir dir;
    const QString path = dir.filePath("block.bin");
    CFileStream f;
    if (!f.openWrite(path.toStdWString()))
        return false;
    const bool ok = write(im, f);
    // The stream is closed before the path is opened again, so that the second handle sees the
    // finished file.
    f.close();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray all = file.readAll();
    bytes.assign(all.begin(), all.end());
    // The writer's own result comes back only after the bytes are copied, so a false return can
    // still have replaced the contents of the caller's vector.
    return ok;
}

// Tile presence, fill values and tile bytes, position by position.
template <class Img>
std::string stateOf(const Img& im)
{
    // The string separates a stored tile of one value from an absent tile with that value as its
    // fill, although both show the same pixels. Tests use this to tell whether an image has been
    // compacted.
    std::string s;
    for (int r = 0; r < im.rows; ++r)
        for (int c = 0; c < im.cols; ++c) {
            const auto* t = im.tile(c, r);
            const auto fill = im.fillValue(c, r);
            s.push_back(t ? 'T' : '-');
            // The fill is recorded even where a tile exists, so two images with equal tiles but
            // different fills behind them compare as different.
            s.append(reinterpret_cast<const char*>(&fill), sizeof(fill));
            if (t)
                s.append(reinterpret_cast<const char*>(t->data), t->byteCount());
        }
    return s;
}

// 300 by 200 (3 by 2 tiles): a patterned tile at (0, 0), a uniform tile at
// (1, 1), a non-zero fill at (2, 1); the rest absent with fill 0.
template <class Img>
void makeSample(Img& im)
{
    // The assertions return from this helper alone, not from the calling test, and they need a
    // void function, which is why the image comes in by reference. Tiles are 128 pixels square, so
    // 300 by 200 rounds up to 3 columns and 2 rows.
    ASSERT_TRUE(im.resize(300, 200));
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x)
            im.setPixel(x, y, Depth<Img>::pixel(x, y));
    // Made as a real tile holding a single value, not as a fill, so that the round trip can show
    // reading turns it into a fill.
    auto* t = im.getOrCreateTile(1, 1);
    ASSERT_NE(t, nullptr);
    t->fill(Depth<Img>::fill());
    im.setTileUniform(2, 1, Depth<Img>::fill());
}

// Assembles the value from its bytes, lowest first, so the result does not depend on the host's
// byte order: 80 00 00 00 gives 128. There is no bounds check; callers compare the size first.
uint32_t u32At(const Bytes& b, size_t pos)
{
    return uint32_t(b[pos]) | uint32_t(b[pos + 1]) << 8 | uint32_t(b[pos + 2]) << 16
           | uint32_t(b[pos + 3]) << 24;
}

// Empty fixture whose type parameter is the image class; each TYPED_TEST below runs once for each
// of the five depths.
template <class Img>
class TileBlocksDepthTest : public ::testing::Test {};
using AllDepths = ::testing::Types<CImageTile1, CImageTile8, CImageTile16, CImageTile32, CImageTile64>;
TYPED_TEST_SUITE(TileBlocksDepthTest, AllDepths);

// Walks the written block field by field before reading it back, so a writer and a reader that
// agreed on a wrong layout would still be caught. Both codecs run through both the serial and the
// general writer.
TYPED_TEST(TileBlocksDepthTest, RoundTripsWithZlibAndSnappy)
{
    using D = Depth<TypeParam>;
    TypeParam src;
    makeSample(src);
    for (bool zlib : {true, false}) {
        for (bool serial : {true, false}) {
            SCOPED_TRACE(std::string(zlib ? "zlib" : "snappy") + (serial ? " serial" : " auto"));
            Bytes bytes;
            ASSERT_TRUE(writeToBytes(src, [&](const TypeParam& im, CFileStream& f) {
                return serial ? D::writeSerial(im, f, zlib) : D::write(im, f, zlib);
            }, bytes));
            ASSERT_GE(bytes.size(), 8u);
            // Three of the six positions are written: the patterned tile, the uniform tile and the
            // absent tile with a non-zero fill. The absent tiles with fill 0 leave no record.
            EXPECT_EQ(u32At(bytes, 0), 3u); // (0,0), (1,1), (2,1)
            EXPECT_EQ(u32At(bytes, 4), 128u);
            EXPECT_EQ(bytes.size() % 4, 0u);
            // Records in row-major order, of the chosen kind.
            size_t pos = 8;
            const int expected[3][2] = {{0, 0}, {1, 1}, {2, 1}};
            for (const auto& e : expected) {
                // Makes sure the 16 bytes of the record head are there before u32At indexes them.
                ASSERT_LE(pos + 16, bytes.size());
                EXPECT_EQ(int(u32At(bytes, pos)), e[0]);
                EXPECT_EQ(int(u32At(bytes, pos + 4)), e[1]);
                EXPECT_EQ(u32At(bytes, pos + 8), zlib ? 0u : 1u);
                // Steps over the head and the data rounded up to four bytes. A length of 13
                // becomes 16, so the next record starts 32 bytes on. The stored length itself is
                // the unpadded one.
                pos += 16 + ((u32At(bytes, pos + 12) + 3) & ~3u);
            }
            // Landing exactly on the end shows that nothing follows the third record's padding.
            EXPECT_EQ(pos, bytes.size());

            TypeParam back;
            ASSERT_TRUE(back.resize(300, 200));
            ASSERT_TRUE(D::read(back, bytes));
            // The lambda is called on the spot to build the expected state from a fresh sample,
            // and the strings are compared inside EXPECT_TRUE so that a mismatch does not print
            // whole tiles.
            EXPECT_TRUE(stateOf(back) == [&] {
                // Reading compacts: the uniform tile comes back as its fill.
                TypeParam expect;
                makeSample(expect);
                expect.setTileUniform(1, 1, Depth<TypeParam>::fill());
                return stateOf(expect);
            }());
        }
    }
}

// An image without content is written as a count of zero alone, without the tile size that
// otherwise follows. Both that block and no bytes at all read successfully and leave an image that
// already has content as it was.
TYPED_TEST(TileBlocksDepthTest, EmptyImageIsFourBytesAndReadsAsNothing)
{
    using D = Depth<TypeParam>;
    TypeParam src(300, 200);
    Bytes bytes;
    ASSERT_TRUE(writeToBytes(src, [](const TypeParam& im, CFileStream& f) { return D::write(im, f, true); }, bytes));
    EXPECT_EQ(bytes, Bytes({0, 0, 0, 0}));

    TypeParam dst;
    makeSample(dst);
    const std::string before = stateOf(dst);
    EXPECT_TRUE(D::read(dst, bytes));
    EXPECT_TRUE(D::read(dst, Bytes()));
    EXPECT_TRUE(stateOf(dst) == before);
}

TEST(TileBlocks, AbsentFill255In8BitIsAFullCompressedTile)
{
    // Exactly one tile, so the block has one record: 8 bytes of header and 16 of record head put
    // the length at offset 20 and the data at 24.
    CImageTile8 src(128, 128);
    src.setTileUniform(0, 0, 255);
    Bytes bytes;
    ASSERT_TRUE(writeToBytes(src, [](const CImageTile8& im, CFileStream& f) { return writeTileBlock8(im, f, true); }, bytes));
    ASSERT_GE(bytes.size(), 24u);
    const uint32_t n = u32At(bytes, 20);
    // The file ends right after the padded data: a length of 30 would make 24 + 32 = 56 bytes.
    EXPECT_EQ(bytes.size(), 24 + ((n + 3) & ~3u));
    std::vector<uint8_t> raw(16384);
    size_t got = 0;
    // The inflater gets the capacity separately from the produced length, so the check on got
    // below proves the stream held a full 128 by 128 tile.
    ASSERT_TRUE(zlibInflate(bytes.data() + 24, n, raw.data(), &got, raw.size()));
    EXPECT_EQ(got, 16384u);
    EXPECT_EQ(raw, std::vector<uint8_t>(16384, 255));

    CImageTile8 back(128, 128);
    ASSERT_TRUE(readTileBlock8(back, bytes.data(), bytes.size()));
    EXPECT_EQ(back.tile(0, 0), nullptr);
    EXPECT_EQ(back.fillValue(0, 0), 255);
}

TEST(TileBlocks, TransparentColoursAreCleanedOnReadButWrittenAsTheyAre)
{
    CImageTile32 src(128, 128);
    // Each pixel has alpha 0, and each except (0, 0) has a non-zero colour: (1, 0) is 131. These
    // are the values that reading cleans to 0.
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x)
            src.setPixel(x, y, uint32_t(x * 131 + y) & 0x00FFFFFFu);
    ASSERT_NE(src.tile(0, 0), nullptr);
    Bytes bytes;
    ASSERT_TRUE(writeToBytes(src, [](const CImageTile32& im, CFileStream& f) { return writeTileBlock32(im, f, false); }, bytes));
    // Sized for 128 * 128 pixels of 4 bytes before the call, because RawUncompress takes no output
    // capacity and writes as much as the stream declares.
    std::vector<uint8_t> raw(65536);
    ASSERT_TRUE(snappy::RawUncompress(reinterpret_cast<const char*>(bytes.data() + 24), u32At(bytes, 20),
                                      reinterpret_cast<char*>(raw.data())));
    EXPECT_EQ(0, std::memcmp(raw.data(), src.tile(0, 0)->data, raw.size()));

    CImageTile32 back(128, 128);
    ASSERT_TRUE(readTileBlock32(back, bytes.data(), bytes.size()));
    // The tile is still stored after the read, even though the pixels sampled below are all 0.
    ASSERT_NE(back.tile(0, 0), nullptr);
    // Steps of 9 and 7 sample 15 rows and 19 columns, 285 pixels spread over the tile.
    for (int y = 0; y < 128; y += 9)
        for (int x = 0; x < 128; x += 7)
            EXPECT_EQ(back.getPixel(x, y), 0u);
}

// The bytes of a block do not depend on the threads that wrote it: the
// parallel writer's output equals the serial writer's for every thread
// count, and a checksum of it taken from the writer as it stood before the
// work was shared out in pieces, and for zlib records the compressor as it
// stood when libdeflate took over (a change of either library would move it).
TEST(TileBlocks, BlocksAreTheSameBytesWhateverTheThreadCount)
{
    // 64 tiles of 64-bit pixels, and a 32-bit layer of 25 tiles (few enough
    // that one task took it whole before).
    CImageTile64 deep(1024, 1024);
    // Writing every third row and fifth column still touches each of the 8 by 8 tiles and leaves
    // it with more than one value, so reading back cannot turn it into a fill.
    for (int y = 0; y < 1024; y += 3)
        for (int x = 0; x < 1024; x += 5)
            deep.setPixel(x, y, Depth<CImageTile64>::pixel(x, y));
    CImageTile32 small(640, 640);
    for (int y = 0; y < 640; y += 2)
        for (int x = 0; x < 640; ++x)
            small.setPixel(x, y, Depth<CImageTile32>::pixel(x, y));
    // Puts the two depths behind one shape so a single loop can run them. The functions hold
    // references to the images above, which must stay alive and unchanged while the cases run.
    struct TCase {
        const char* name;
        bool zlib;
        uint32_t crc;
        std::function<bool(CFileStream&)> write, writeSerial;
        std::function<bool(const Bytes&)> readsBack;
    };
    // The flag is captured by value because it is a parameter that is gone once the case is
    // returned; the image is captured by reference and outlives the cases.
    auto deepCase = [&](bool zlib, uint32_t crc) {
        return TCase{zlib ? "64-bit zlib" : "64-bit snappy", zlib, crc,
                     [&, zlib](CFileStream& f) { return writeTileBlock64(deep, f, zlib); },
                     [&, zlib](CFileStream& f) { return writeTileBlockSerial64(deep, f, zlib); },
                     [&](const Bytes& b) {
                         CImageTile64 back(1024, 1024);
                         // Comparing with the source directly, without compacting it first, works
                         // because the source has no tile of a single value.
                         return readTileBlock64(back, b.data(), b.size()) && stateOf(back) == stateOf(deep);
                     }};
    };
    auto smallCase = [&](bool zlib, uint32_t crc) {
        return TCase{zlib ? "32-bit zlib" : "32-bit snappy", zlib, crc,
                     [&, zlib](CFileStream& f) { return writeTileBlock32(small, f, zlib); },
                     [&, zlib](CFileStream& f) { return writeTileBlockSerial32(small, f, zlib); },
                     [&](const Bytes& b) {
                         CImageTile32 back(640, 640);
                         return readTileBlock32(back, b.data(), b.size()) && stateOf(back) == stateOf(small);
                     }};
    };
    // The checksums cover the pixel patterns and loop steps above as well as the layout and
    // codecs, so changing any of those inputs changes the expected numbers too.
    const TCase cases[] = {deepCase(true, 0xe25fb9c3u), deepCase(false, 0xcbd6560eu), smallCase(true, 0x8a936ac5u),
                          smallCase(false, 0x0cb927c4u)};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes serial;
        // The writers here already hold their image, so the image argument of writeToBytes is a
        // dummy 0 that the lambda ignores.
        ASSERT_TRUE(writeToBytes(0, [&](int, CFileStream& f) { return c.writeSerial(f); }, serial));
        const uint32_t crc = uint32_t(crc32(0, serial.data(), uInt(serial.size())));
        EXPECT_EQ(crc, c.crc) << std::hex << crc;
        // The serial bytes are read back once; the parallel runs need only equal them.
        EXPECT_TRUE(c.readsBack(serial));
        for (int threads : {1, 2, 3, 8, 16}) {
            SCOPED_TRACE(threads);
            setThreadCount(threads);
            Bytes parallel;
            ASSERT_TRUE(writeToBytes(0, [&](int, CFileStream& f) { return c.write(f); }, parallel));
            EXPECT_TRUE(parallel == serial);
        }
        // The count outlives the loop, so it is set back to 0 before the next case makes its
        // serial block.
        setThreadCount(0);
    }
}

// Every zlib record the writer makes, on one thread or many, is a standard
// stream that zlib's own uncompress turns back into exactly the tile's bytes:
// files the writer saves open in any build that reads zlib.
TEST(TileBlocks, EveryZlibRecordIsAStreamZlibReads)
{
    // 700 by 500 pixels make 6 by 4 tiles. The step of 1, 2 or 3 by row leaves gaps that vary the
    // data between rows.
    CImageTile32 colour(700, 500);
    for (int y = 0; y < 500; ++y)
        for (int x = 0; x < 700; x += 1 + y % 3)
            colour.setPixel(x, y, Depth<CImageTile32>::pixel(x, y));
    colour.setTileUniform(4, 3, Depth<CImageTile32>::fill()); // written as a full tile
    for (int threads : {1, 8}) {
        SCOPED_TRACE(threads);
        setThreadCount(threads);
        Bytes block;
        ASSERT_TRUE(writeToBytes(0, [&](int, CFileStream& f) { return writeTileBlock32(colour, f, true); }, block));
        // Set back before the checks, since a failing ASSERT below leaves the test at once.
        setThreadCount(0);
        // Copies instead of casting a pointer, so the offset need not be aligned for a 32-bit
        // read.
        auto word = [&](size_t at) {
            uint32_t v = 0;
            std::memcpy(&v, block.data() + at, 4);
            return v;
        };
        ASSERT_GE(block.size(), 8u);
        const uint32_t count = word(0);
        size_t at = 8;
        for (uint32_t i = 0; i < count; ++i) {
            ASSERT_LE(at + 16, block.size());
            const int col = int(word(at)), row = int(word(at + 4));
            const uint32_t n = word(at + 12);
            SCOPED_TRACE(std::to_string(col) + "," + std::to_string(row));
            ASSERT_EQ(word(at + 8), uint32_t(kTileBlockZlib));
            ASSERT_LE(at + 16 + n, block.size());
            // One byte more than a tile, so a stream that decodes to 65537 bytes shows up as a
            // wrong length.
            Bytes tile(128 * 128 * 4 + 1);
            // Goes in as the buffer's capacity and comes out as the number of bytes produced, so
            // it must be set afresh for each record.
            uLongf length = uLongf(tile.size());
            ASSERT_EQ(uncompress(tile.data(), &length, block.data() + at + 16, n), Z_OK);
            ASSERT_EQ(length, 128u * 128u * 4u);
            uint32_t want[128 * 128];
            // A position without a tile must decode to its fill repeated 16384 times, as for (4,
            // 3) here.
            if (const auto* t = colour.tile(col, row))
                std::memcpy(want, t->data, sizeof(want));
            else
                std::fill(std::begin(want), std::end(want), colour.fillValue(col, row));
            EXPECT_EQ(std::memcmp(tile.data(), want, sizeof(want)), 0);
            // The outer remainder turns a padding of 4 into 0: a length of 13 adds 3 bytes, a
            // length of 16 adds none.
            at += 16 + n + (4 - n % 4) % 4;
        }
        // Each of the 24 positions has content, so none may be left out.
        EXPECT_EQ(count, uint32_t(colour.cols * colour.rows));
    }
}

// Several planes written in a row: each block is the bytes the serial writer
// gives for the plane once compacted, between its two edge calls, whatever
// the thread count; the planes are left compacted.
TEST(TileBlocks, BlocksInARowAreEachPlanesCompactedBlock)
{
    // Five planes of differing depth and size, one of them empty. Writing compacts the planes, so
    // each run builds a new set; reusing one would start from planes that are already compacted.
    struct TPlanes {
        CImageTile64 deep{1024, 512};
        CImageTile1 bits{300, 140};
        CImageTile8 gray{700, 300};
        CImageTile32 none;
        CImageTile32 colour{900, 700};
        TPlanes()
        {
            for (int y = 0; y < 512; y += 3)
                for (int x = 0; x < 1024; x += 5)
                    deep.setPixel(x, y, Depth<CImageTile64>::pixel(x, y));
            for (int y = 0; y < 140; ++y)
                for (int x = 0; x < 300; ++x)
                    bits.setPixel(x, y, Depth<CImageTile1>::pixel(x, y));
            // The left 256 columns hold the constant 9, so tile (0, 0) has one value and must
            // become a fill, while columns further right keep their pattern.
            for (int y = 0; y < 300; ++y)
                for (int x = 0; x < 700; ++x)
                    gray.setPixel(x, y, x < 256 ? uint8_t(9) : Depth<CImageTile8>::pixel(x, y));
            gray.setTileUniform(5, 2, 255); // written as a full tile
            // One diagonal in seven gets alpha 0 with a non-zero colour, so compaction meets
            // transparent colours as well. The expected bytes pass through compactTileImage32 too,
            // so the test fixes agreement and not a particular cleaned value.
            for (int y = 0; y < 700; ++y)
                for (int x = 0; x < 900; ++x)
                    colour.setPixel(x, y, (x + y) % 7 == 0 ? 0x00123456u : Depth<CImageTile32>::pixel(x, y));
        }
        // The references point into this object, so it must outlive the write that uses them.
        // Their order fixes the plane numbers seen by the edge callback.
        std::vector<TTileGridRef> refs() { return {&deep, &bits, &gray, &none, &colour}; }
    };
    // Gives each edge its own number, so a missing or swapped call changes the bytes: the end of
    // plane 2 is 0xED000005.
    auto edgeMark = [](size_t plane, bool end) { return uint32_t(0xED000000u + plane * 2 + (end ? 1 : 0)); };
    for (const bool zlib : {true, false}) {
        SCOPED_TRACE(zlib ? "zlib" : "snappy");
        // The expected bytes: each plane compacted, then its serial block.
        TPlanes expected;
        compactTileImage64(expected.deep);
        compactTileImage1(expected.bits);
        compactTileImage8(expected.gray);
        compactTileImage32(expected.colour);
        ASSERT_EQ(expected.gray.tile(0, 0), nullptr); // a tile of one value became its fill
        Bytes want;
        ASSERT_TRUE(writeToBytes(0, [&](int, CFileStream& f) {
            bool ok = true;
            size_t p = 0;
            auto block = [&](auto write) {
                // The earlier result is tested last, so a plane is still attempted after a
                // failure, yet one failure keeps ok false to the end.
                ok = f.writeInt32(edgeMark(p, false)) && write() && f.writeInt32(edgeMark(p, true)) && ok;
                ++p;
            };
            block([&] { return writeTileBlockSerial64(expected.deep, f, zlib); });
            block([&] { return writeTileBlockSerial1(expected.bits, f, zlib); });
            block([&] { return writeTileBlockSerial8(expected.gray, f, zlib); });
            // The empty plane still gets both edge marks and a block of its own between them.
            block([&] { return writeTileBlockSerial32(expected.none, f, zlib); });
            block([&] { return writeTileBlockSerial32(expected.colour, f, zlib); });
            return ok;
        }, want));
        for (int threads : {1, 2, 3, 8, 16}) {
            SCOPED_TRACE(threads);
            setThreadCount(threads);
            TPlanes planes;
            Bytes got;
            std::vector<int> edges;
            ASSERT_TRUE(writeToBytes(0, [&](int, CFileStream& f) {
                return writeTileBlocks(planes.refs(), f, zlib, [&](size_t p, bool end) {
                    // Records plane and side as one number, so five planes in order give 0 to 9.
                    // The empty plane must contribute its 6 and 7.
                    edges.push_back(int(p * 2 + (end ? 1 : 0)));
                    return f.writeInt32(edgeMark(p, end));
                });
            }, got));
            EXPECT_TRUE(got == want);
            EXPECT_EQ(edges, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
            // Shows that the caller's planes are changed by the write: they end in the same
            // compacted state as the expected ones.
            EXPECT_TRUE(stateOf(planes.gray) == stateOf(expected.gray));
            EXPECT_TRUE(stateOf(planes.colour) == stateOf(expected.colour));
            // An edge that fails stops the write there.
            TPlanes again;
            int calls = 0;
            EXPECT_FALSE(writeToBytes(0, [&](int, CFileStream& f) {
                // The first two calls, the start and end of plane 0, succeed; the third, the start
                // of plane 1, returns false. The write must then fail without calling the edge
                // again.
                return writeTileBlocks(again.refs(), f, zlib, [&](size_t, bool) { return ++calls < 3; });
            }, got));
            EXPECT_EQ(calls, 3);
        }
        setThreadCount(0);
    }
}

// ---- Row records

TEST(TileRows, RecordSizesFollowTheWidth)
{
    // A record is a 4-byte row number followed by the row's pixels padded in width. The sizes
    // checked in these row tests fit rounding up to 64 pixels: 65 and 100 become 128, 200 becomes
    // 256, and 64 stays 64.
    CImageTile1 one(65, 3);
    one.setPixel(64, 1, 1);
    CMemoryStream s1(1 << 20);
    ASSERT_TRUE(writeTileRows1(one, s1));
    // All three rows are written although only row 1 has a set pixel, so rows are not dropped one
    // by one for being blank.
    ASSERT_EQ(s1.length(), 3 * (4 + 16));
    EXPECT_EQ(s1.data()[20], 1); // y of the second record
    EXPECT_EQ(s1.data()[20 + 4 + 8], 1); // pixel 64: bit 0 of byte 8

    CImageTile8 eight(100, 2);
    eight.setPixel(99, 1, 77);
    CMemoryStream s8(1 << 20);
    ASSERT_TRUE(writeTileRows8(eight, s8));
    ASSERT_EQ(s8.length(), 2 * (4 + 128));
    // The second record starts at 4 + 128 = 132, and its pixels start 4 bytes later.
    EXPECT_EQ(s8.data()[132 + 4 + 99], 77);
}

TEST(TileRows, SkipsRowsWithoutContentAndFillsAbsentTiles)
{
    // 200 by 300: tile rows 0 (content from a fill), 1 (nothing), 2 (a tile).
    CImageTile32 im(200, 300);
    im.setTileUniform(1, 0, 0xFF0000FFu);
    im.setPixel(5, 260, 0xFF123456u);
    // The image's scratch row must be left alone.
    uint32_t* scratch = im.getLine(0, 0);
    ASSERT_NE(scratch, nullptr);
    scratch[0] = 0xDEADBEEFu;
    CMemoryStream s(1 << 20);
    ASSERT_TRUE(writeTileRows32(im, s));
    EXPECT_EQ(scratch[0], 0xDEADBEEFu);
    const size_t rec = 4 + 256 * 4;
    // Tile row 0 gives 128 records and tile row 2 gives 44, as the image ends at row 300. With
    // 1028 bytes each, the 172 records make 176816 bytes.
    ASSERT_EQ(size_t(s.length()), (128 + (300 - 256)) * rec);
    Bytes b(s.data(), s.data() + s.length());
    EXPECT_EQ(u32At(b, 0), 0u);
    EXPECT_EQ(u32At(b, 4 + 0 * 4), 0u);
    EXPECT_EQ(u32At(b, 4 + 128 * 4), 0xFF0000FFu); // the fill of tile (1, 0)
    // Because tile row 1 is skipped, row 260 is record 128 + 4 = 132 and not 260. The row number
    // in front of each record is what tells the two apart.
    const size_t r260 = (128 + 4) * rec;
    EXPECT_EQ(u32At(b, r260), 260u);
    EXPECT_EQ(u32At(b, r260 + 4 + 5 * 4), 0xFF123456u);

    CImageTile64 sixty(64, 1);
    sixty.setTileUniform(0, 0, 0x0001000200030004ull);
    CMemoryStream s64(1 << 20);
    ASSERT_TRUE(writeTileRows64(sixty, s64));
    ASSERT_EQ(s64.length(), 4 + 512);
    uint64_t v = 0;
    // The last pixel starts at byte 508, which is no multiple of 8, so it is copied out and not
    // read through a 64-bit pointer.
    std::memcpy(&v, s64.data() + 4 + 63 * 8, 8);
    EXPECT_EQ(v, 0x0001000200030004ull);
}

// ---- Hostile blocks

void put32(Bytes& b, int64_t v)
{
    for (int k = 0; k < 4; ++k)
        b.push_back(uint8_t(uint64_t(v) >> (8 * k)));
}

// Stands for "use the data's real size". It lies outside the 32-bit range, so it cannot clash with
// the false lengths the tests pass, negative ones included.
constexpr int64_t kActualLength = INT64_MIN;

// Appends one record whose stored length may disagree with the data that follows. Padding by the
// size of the whole block equals padding the data, because the header and record heads are
// multiples of four: 13 bytes of data get 3 zeros.
void record(Bytes& b, int32_t col, int32_t row, int32_t kind, const Bytes& data,
            int64_t len = kActualLength)
{
    put32(b, col);
    put32(b, row);
    put32(b, kind);
    put32(b, len == kActualLength ? int64_t(data.size()) : len);
    b.insert(b.end(), data.begin(), data.end());
    while (b.size() % 4)
        b.push_back(0);
}

// Leaves room for input that grows when compressed, then trims to the produced length. It uses
// EXPECT because an ASSERT cannot be used in a function that returns a value.
Bytes zlibOf(const Bytes& raw)
{
    Bytes out(raw.size() * 2 + 64);
    size_t n = 0;
    EXPECT_TRUE(zlibDeflate(raw.data(), raw.size(), out.data(), &n, out.size()));
    out.resize(n);
    return out;
}

Bytes snappyOf(const Bytes& raw)
{
    std::string s;
    snappy::Compress(reinterpret_cast<const char*>(raw.data()), raw.size(), &s);
    return Bytes(s.begin(), s.end());
}

// The count is written as given and is not tied to the records added later, so a test can announce
// more or fewer than it appends.
Bytes header(int64_t count, int64_t size = 128)
{
    Bytes b;
    put32(b, count);
    put32(b, size);
    return b;
}

// Rises by 7 modulo 256 and so repeats after 256 bytes: 1, 8, 15 and so on. A tile filled with it
// has many values and stays a stored tile after reading.
Bytes pattern(size_t n)
{
    Bytes b(n);
    for (size_t i = 0; i < n; ++i)
        b[i] = uint8_t(i * 7 + 1);
    return b;
}

// Each test gets a new sample with content, so a failed read that altered or emptied the image
// would show.
class TileBlocksHostile : public ::testing::Test {
protected:
    void SetUp() override { makeSample(image); }
    CImageTile8 image;
};

TEST_F(TileBlocksHostile, TruncatedBlocksFailAndLeaveTheImage)
{
    Bytes block = header(2);
    record(block, 1, 0, 0, zlibOf(pattern(16384)));
    record(block, 2, 1, 1, snappyOf(pattern(16384)));
    const std::string before = stateOf(image);
    // Every cut short of the last record's data (its padding may be missing).
    const size_t lastData = block.size() - 16 - ((snappyOf(pattern(16384)).size() + 3) & ~size_t(3))
                            + 16 + snappyOf(pattern(16384)).size();
    // Starts at 1 because zero bytes are a valid empty block. Each cut below 64 is tried, which
    // covers the header and the first record's head; later cuts are 37 apart. The limit leaves out
    // the last record's padding, since the data is already whole there.
    for (size_t cut = 1; cut < lastData; cut += (cut < 64 ? 1 : 37)) {
        SCOPED_TRACE(cut);
        // Many of these cuts leave the first record whole, so this also checks that nothing is
        // applied before the entire block has proved good.
        EXPECT_FALSE(readTileBlock8(image, block.data(), cut));
        EXPECT_TRUE(stateOf(image) == before);
    }
    ASSERT_TRUE(readTileBlock8(image, block.data(), block.size()));
    EXPECT_NE(image.tile(1, 0), nullptr);
    // Pixel (129, 0) is the second pixel of tile (1, 0), so it must be pattern byte 1, which is 8.
    EXPECT_EQ(image.getPixel(128 + 1, 0), pattern(16384)[1]);
}

TEST_F(TileBlocksHostile, MalformedRecordsFailAndLeaveTheImage)
{
    const Bytes good = zlibOf(pattern(16384));
    // Well-formed streams of the wrong decoded size: 100 bytes, and one byte more than the 16384 a
    // tile needs.
    Bytes shortZ = zlibOf(pattern(100));
    Bytes longZ = zlibOf(pattern(16385));
    Bytes garbage(200, 0xA5);
    Bytes snappyShort = snappyOf(pattern(16000));
    Bytes snappyBad = snappyOf(pattern(16384));
    snappyBad.resize(snappyBad.size() / 2);
    Bytes cutZ(good.begin(), good.begin() + good.size() / 2);
    struct Case {
        const char* name;
        Bytes block;
    };
    // Builds a block with a single record in which the position, kind, length, count and tile size
    // can each be set wrong while the rest stays valid.
    auto one = [&](int32_t col, int32_t row, int32_t kind, const Bytes& d, int64_t len = kActualLength,
                   int64_t count = 1, int64_t size = 128) {
        Bytes b = header(count, size);
        record(b, col, row, kind, d, len);
        return b;
    };
    // A valid first record must not stay applied when a later one is bad.
    Bytes goodThenBad = header(2);
    record(goodThenBad, 1, 0, 0, good);
    record(goodThenBad, 3, 0, 0, good);
    // The sample has 3 columns and 2 rows, so column 3 and row 2 are the first ones out of range.
    // With tile size 256 the stream would need 65536 bytes and holds 16384. An unknown kind still
    // needs a length that fits, since the length is what the reader skips by.
    const std::vector<Case> cases = {
        {"negative count", one(0, 0, 0, good, kActualLength, -1)},
        {"count beyond the bytes", one(0, 0, 0, good, kActualLength, 1000)},
        {"header only", header(1)},
        {"short header", Bytes{1, 0, 0, 0, 128, 0}},
        {"tile size 256, data of a 128 tile", one(0, 0, 0, good, kActualLength, 1, 256)},
        {"tile size 0", one(0, 0, 0, good, kActualLength, 1, 0)},
        {"tile size huge", one(0, 0, 0, good, kActualLength, 1, 0x7FFFFFFF)},
        {"tile size negative", one(0, 0, 0, good, kActualLength, 1, -128)},
        {"column = column count", one(3, 0, 0, good)},
        {"row = row count", one(0, 2, 0, good)},
        {"negative column", one(-1, 0, 0, good)},
        {"negative length", one(0, 0, 0, good, -16)},
        {"length past the end", one(0, 0, 0, good, int64_t(good.size()) + 64)},
        {"unknown kind, length past the end", one(0, 0, 7, good, int64_t(good.size()) + 64)},
        {"zlib too short", one(0, 0, 0, shortZ)},
        {"zlib too long", one(0, 0, 0, longZ)},
        {"zlib garbage", one(0, 0, 0, garbage)},
        {"zlib cut", one(0, 0, 0, cutZ)},
        {"zlib empty", one(0, 0, 0, Bytes())},
        {"snappy wrong size", one(0, 0, 1, snappyShort)},
        {"snappy cut", one(0, 0, 1, snappyBad)},
        {"snappy garbage", one(0, 0, 1, garbage)},
        {"zlib bytes marked snappy", one(0, 0, 1, good)},
        {"good record then a bad one", goodThenBad},
    };
    const std::string before = stateOf(image);
    // The same image is used for all cases, so a change left by one would also fail the
    // comparisons after it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(readTileBlock8(image, c.block.data(), c.block.size()));
        EXPECT_TRUE(stateOf(image) == before);
    }
}

TEST_F(TileBlocksHostile, ALaterRecordForThePositionWins)
{
    // The two records for (1, 0) use different codecs, so the result has to follow block order and
    // not kind. The first would have left a fill of 9, the second leaves a stored tile.
    Bytes block = header(3);
    record(block, 1, 0, 0, zlibOf(Bytes(16384, 9)));
    record(block, 1, 0, 1, snappyOf(pattern(16384)));
    record(block, 2, 0, 0, zlibOf(Bytes(16384, 3)));
    ASSERT_TRUE(readTileBlock8(image, block.data(), block.size()));
    ASSERT_NE(image.tile(1, 0), nullptr);
    EXPECT_EQ(0, std::memcmp(image.tile(1, 0)->data, pattern(16384).data(), 16384));
    EXPECT_EQ(image.fillValue(2, 0), 3);
}

TEST_F(TileBlocksHostile, UnknownKindsAreSkippedByTheirLength)
{
    Bytes block = header(2);
    // The 13 bytes need 3 of padding, so the next record is found only if the skip rounds up as it
    // does for known kinds. The position is that of the sample's patterned tile, which must keep
    // its pixels.
    record(block, 0, 0, 9, Bytes(13, 0x55));
    record(block, 1, 0, 0, zlibOf(Bytes(16384, 9)));
    block.resize(block.size() + 12, 0xEE); // bytes after the last record are ignored
    ASSERT_TRUE(readTileBlock8(image, block.data(), block.size()));
    EXPECT_EQ(image.getPixel(3, 3), Depth<CImageTile8>::pixel(3, 3)); // untouched
    EXPECT_EQ(image.tile(1, 0), nullptr);
    EXPECT_EQ(image.fillValue(1, 0), 9);
}

TEST_F(TileBlocksHostile, OtherTileSizesCoverTheirSquareClipped)
{
    // Tile size 256: record (1, 0) covers x 256..511, clipped to 300; record
    // (3, 0) lies wholly outside and is clipped away.
    Bytes px(256 * 256);
    // Gives values 1 to 251, never 0. As 251 does not divide 256, each row starts 5 further along
    // the cycle than the one above, so a square copied with the wrong row length gives wrong
    // pixels.
    for (size_t i = 0; i < px.size(); ++i)
        px[i] = uint8_t(i % 251 + 1);
    Bytes block = header(3, 256);
    record(block, 1, 0, 0, zlibOf(px));
    // Column 3 starts at x = 768. At tile size 128 a column past the last one fails the block; at
    // this size the record is accepted and adds nothing.
    record(block, 3, 0, 1, snappyOf(px));
    record(block, 0, 0, 1, snappyOf(Bytes(256 * 256, 4)));
    ASSERT_TRUE(readTileBlock8(image, block.data(), block.size()));
    EXPECT_EQ(image.getPixel(256, 0), px[0]);
    // Pixel (299, 199) is column 43 of the square, since 299 - 256 = 43, and its row offset uses
    // the square's width of 256.
    EXPECT_EQ(image.getPixel(299, 199), px[199 * 256 + 43]);
    EXPECT_EQ(image.getPixel(10, 10), 4);
    EXPECT_EQ(image.tile(0, 0), nullptr); // compacted to its fill
    EXPECT_EQ(image.fillValue(0, 0), 4);

    // The same square with a bad record after it changes nothing.
    CImageTile8 other;
    makeSample(other);
    const std::string before = stateOf(other);
    Bytes bad = header(2, 256);
    record(bad, 1, 0, 0, zlibOf(px));
    // 100 decoded bytes where 65536 are needed, so the block fails after a good first record.
    record(bad, 0, 0, 0, zlibOf(Bytes(100, 1)));
    EXPECT_FALSE(readTileBlock8(other, bad.data(), bad.size()));
    EXPECT_TRUE(stateOf(other) == before);
}

// The feeding read: into an empty image it gives the tiles the plain read
// gives and a feed that saw every position, whose levels are a rebuild's;
// a damaged block leaves the image empty; an image with content is read
// the plain way and the feed is left incomplete.
TEST(TileBlocks, AFedReadOfAnEmptyImageBuildsItsLevelsOnTheWay)
{
    CImageTile32 source(600, 400);
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 600; x += (y % 3) + 1)
            source.setPixel(x, y, x < 128 && y < 128 ? 0xFF00FF00u : Depth<CImageTile32>::pixel(x, y));
    source.setTileUniform(3, 2, 0x80402010u);
    Bytes block;
    ASSERT_TRUE(writeToBytes(0, [&](int, CFileStream& f) { return writeTileBlock32(source, f, true); }, block));
    // Builds the mipmap levels over the image, with the feed if one is given and from the tiles
    // alone otherwise, and joins their states into one string. Equal strings therefore mean equal
    // levels whichever way they were made.
    auto levelsOf = [](CImageTile32& base, CMipmap32::CLevelFeed* feed) {
        CMipmap32 levels;
        levels.base = &base;
        if (feed)
            levels.rebuildCompactedWith(*feed);
        else
            levels.rebuildCompacted();
        std::string s;
        for (unsigned k = 1; k <= CMipmap32::kLevelCount; ++k)
            if (const auto* level = levels.level(k))
                s += stateOf(*level) + "|";
        return s;
    };
    for (int threads : {1, 8}) {
        SCOPED_TRACE(threads);
        setThreadCount(threads);
        CImageTile32 plain(600, 400);
        ASSERT_TRUE(readTileBlock32(plain, block.data(), block.size()));
        CImageTile32 fed(600, 400);
        CMipmap32::CLevelFeed feed;
        // The feed is begun with the image's size and default fill before the read that supplies
        // it with tiles.
        ASSERT_TRUE(feed.begin(600, 400, fed.defaultFill));
        ASSERT_TRUE(readTileBlockFeeding32(fed, block.data(), block.size(), feed));
        EXPECT_TRUE(stateOf(fed) == stateOf(plain));
        EXPECT_TRUE(feed.complete(fed));
        EXPECT_TRUE(levelsOf(fed, &feed) == levelsOf(plain, nullptr));

        Bytes damaged = block;
        // Flips bits in 20 bytes that end 40 bytes before the end of the block, leaving the header
        // and record heads intact. The fault is thus found in decoding and not in the block's
        // frame.
        for (size_t k = damaged.size() - 60; k < damaged.size() - 40; ++k)
            damaged[k] ^= 0x5A; // inside the last record's stream: the others are in by then
        CImageTile32 empty(600, 400);
        CMipmap32::CLevelFeed feed2;
        ASSERT_TRUE(feed2.begin(600, 400, empty.defaultFill));
        EXPECT_FALSE(readTileBlockFeeding32(empty, damaged.data(), damaged.size(), feed2));
        EXPECT_TRUE(stateOf(empty) == stateOf(CImageTile32(600, 400)));

        // The same block shared out: several threads taking records until
        // one of them completes it gives the fed read's tiles and levels;
        // a damaged one completes once, failed, with the image empty again.
        for (const Bytes* bytes : {&block, &damaged}) {
            // Image, feed and bytes are all declared outside the threads, which are joined before
            // any of them goes out of scope.
            CImageTile32 shared(600, 400);
            CMipmap32::CLevelFeed feed4;
            ASSERT_TRUE(feed4.begin(600, 400, shared.defaultFill));
            CSharedTileBlockRead32 read;
            ASSERT_EQ(read.start(shared, bytes->data(), bytes->size(), feed4),
                      CSharedTileBlockRead32::TStart::kShared);
            std::atomic<int> completed{0};
            // The takers loop for as long as hasWork says so, so a read that never completed would
            // hang the joins; the watchdog puts a 60-second limit on that.
            const vemo::test::CCallWatchdog watch(std::chrono::seconds(60), "the shared read of the block");
            std::vector<std::thread> takers;
            for (int t = 0; t < threads; ++t)
                takers.emplace_back([&] {
                    // A taker keeps asking while work remains, and decodeSome returns true to the
                    // one whose call completes the block. Counting those returns shows that
                    // completion is reported exactly once, for the failed block too.
                    while (read.hasWork())
                        if (read.decodeSome())
                            ++completed;
                });
            // The joins come before the checks, so that the result and the tiles are read with no
            // taker still running.
            for (std::thread& t : takers)
                t.join();
            EXPECT_EQ(completed.load(), 1);
            if (bytes == &block) {
                EXPECT_FALSE(read.failed());
                EXPECT_TRUE(stateOf(shared) == stateOf(plain));
                EXPECT_TRUE(feed4.complete(shared));
                EXPECT_TRUE(levelsOf(shared, &feed4) == levelsOf(plain, nullptr));
            } else {
                EXPECT_TRUE(read.failed());
                EXPECT_TRUE(stateOf(shared) == stateOf(CImageTile32(600, 400)));
            }
        }
        {
            // Not for sharing: an image with content, and a broken frame.
            CImageTile32 busy(600, 400);
            // A single pixel is enough to make the image non-empty, and start then answers kAlone.
            busy.setPixel(1, 1, 0xFF010203u);
            CMipmap32::CLevelFeed feed5;
            ASSERT_TRUE(feed5.begin(600, 400, busy.defaultFill));
            CSharedTileBlockRead32 read;
            EXPECT_EQ(read.start(busy, block.data(), block.size(), feed5),
                      CSharedTileBlockRead32::TStart::kAlone);
            CImageTile32 empty2(600, 400);
            // Half the bytes cut the frame short, which start itself reports as kBroken, before
            // any decoding is asked for, leaving the image empty.
            EXPECT_EQ(read.start(empty2, block.data(), block.size() / 2, feed5),
                      CSharedTileBlockRead32::TStart::kBroken);
            EXPECT_TRUE(stateOf(empty2) == stateOf(CImageTile32(600, 400)));
        }

        CImageTile32 busy(600, 400), busyPlain(600, 400);
        // The last pixel of the image, in tile (4, 3), set in both images so that the feeding read
        // and the plain read begin from the same content.
        busy.setPixel(599, 399, 0xFF010203u);
        busyPlain.setPixel(599, 399, 0xFF010203u);
        CMipmap32::CLevelFeed feed3;
        ASSERT_TRUE(feed3.begin(600, 400, busy.defaultFill));
        ASSERT_TRUE(readTileBlockFeeding32(busy, block.data(), block.size(), feed3));
        ASSERT_TRUE(readTileBlock32(busyPlain, block.data(), block.size()));
        EXPECT_TRUE(stateOf(busy) == stateOf(busyPlain));
        EXPECT_FALSE(feed3.complete(busy));
    }
    setThreadCount(0);
}

} // namespace
