/*
 * Checks the 1-bit image and the bit-row helpers beneath it. The helpers come first: the lookup
 * tables are compared with their definitions, and copyBits and fillBits with a one-bit-at-a-time
 * reference over many offsets, lengths and modes. The image tests then rely on the same layout, in
 * which pixel x is bit x & 7 of byte x >> 3, lowest bit first, and rows take whole bytes, so a row
 * can end in spare bits that belong to no pixel.
 */
#include "blend/bit_tables.h"
#include "image/image1.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <vector>

namespace vemo {
namespace {

TEST(BitTables, EntriesMatchTheirDefinitions)
{
    const TBitTables& t = bitTables();
    for (int i = 0; i < 8; ++i) {
        // Four groups of eight masks share one array: the single bit i, the bits below i, the bits
        // from i up, and the bits up to and including i. For i = 3 they are 0x08, 0x07, 0xF8 and
        // 0x0F.
        EXPECT_EQ(t.entries[i], 1u << i);
        EXPECT_EQ(t.entries[8 + i], (1u << i) - 1);
        EXPECT_EQ(t.entries[16 + i], 0xFFu & (0xFFu << i));
        EXPECT_EQ(t.entries[24 + i], (2u << i) - 1);
    }
    // A count of 8 must select the whole byte, although the masks in entries 8 to 15 end at 127.
    EXPECT_EQ(t.lowMask(8), 255u);
    // Bit counts follow the masks, for whole bytes from entry 32, for four-bit values from 288 and
    // for two-bit values from 304. Moving one group shifts the start of those after it.
    for (uint32_t v = 0; v < 256; ++v)
        EXPECT_EQ(t.entries[32 + v], uint32_t(__builtin_popcount(v)));
    for (uint32_t v = 0; v < 16; ++v)
        EXPECT_EQ(t.entries[288 + v], uint32_t(__builtin_popcount(v)));
    const uint32_t two[] = {0, 1, 1, 2};
    for (int v = 0; v < 4; ++v)
        EXPECT_EQ(t.entries[304 + v], two[v]);
}

TEST(BitRows, ReverseBits)
{
    const std::pair<uint8_t, uint8_t> cases[] = {{0x01, 0x80}, {0x0F, 0xF0}, {0x00, 0x00},
                                                 {0xFF, 0xFF}, {0xA0, 0x05}, {0x12, 0x48}};
    for (auto [in, out] : cases) {
        uint8_t b = in;
        reverseBits(b);
        EXPECT_EQ(b, out) << int(in);
    }
}

// Bit-by-bit reference of the combine modes.
int combineRef(int d, int s, int mode)
{
    // Both operands are single bits, 0 or 1, which is why the logical not in mode 3 is enough.
    // Mode 5, the last one the sweeps use, falls to the default and must leave the destination
    // alone.
    switch (mode) {
    case 0: return s;
    case 1: return d & s;
    case 2: return d | s;
    case 3: return d & !s;
    case 4: return d ^ s;
    default: return d;
    }
}

std::vector<uint8_t> pattern(size_t n, uint32_t seed)
{
    std::vector<uint8_t> v(n);
    for (auto& b : v) {
        // A fixed linear congruential step gives the same bytes on each run. Bits 16 to 23 are
        // taken because the lowest bits of such a generator repeat after a short cycle.
        seed = seed * 1103515245u + 12345u;
        b = uint8_t(seed >> 16);
    }
    return v;
}

TEST(BitRows, CopyBitsMatchesABitwiseReferenceAtEveryOffset)
{
    const std::vector<uint8_t> src = pattern(8, 7);
    const std::vector<uint8_t> dst0 = pattern(8, 99);
    for (int mode = 0; mode <= 5; ++mode)
        for (int sb = 0; sb < 16; ++sb)
            for (int db = 0; db < 16; ++db)
                for (int count = 0; count <= 30; ++count) {
                    // Starting from a fresh copy of dst0 keeps one case from leaking into the
                    // next. The largest case ends at bit 15 + 30 = 45, inside the 64 bits of both
                    // buffers.
                    std::vector<uint8_t> dst = dst0;
                    copyBits(src.data(), sb, count, dst.data(), db, mode);
                    // The check covers the whole buffer and not just the copied run, so a bit
                    // changed before db or after db + count fails too.
                    for (int x = 0; x < 64; ++x) {
                        const int d = getBit(dst0.data(), x);
                        int expect = d;
                        if (x >= db && x < db + count)
                            expect = combineRef(d, getBit(src.data(), sb + x - db), mode);
                        ASSERT_EQ(getBit(dst.data(), x), bool(expect))
                            << "mode " << mode << " sb " << sb << " db " << db << " count "
                            << count << " bit " << x;
                    }
                }
}

TEST(BitRows, FillBitsMatchesABitwiseReferenceAtEveryOffset)
{
    const std::vector<uint8_t> row0 = pattern(8, 3);
    for (int mode = 0; mode <= 5; ++mode)
        for (int value = 0; value <= 1; ++value)
            for (int bit = 0; bit < 16; ++bit)
                for (int count = 0; count <= 40; ++count) {
                    // The longest fill ends at bit 15 + 40 = 55, still inside the 8-byte row, so
                    // the bits after it can be checked for stray writes.
                    std::vector<uint8_t> row = row0;
                    fillBits(row.data(), bit, count, value, mode);
                    for (int x = 0; x < 64; ++x) {
                        const int d = getBit(row0.data(), x);
                        const int expect =
                            (x >= bit && x < bit + count) ? combineRef(d, value, mode) : d;
                        ASSERT_EQ(getBit(row.data(), x), bool(expect))
                            << "mode " << mode << " value " << value << " bit " << bit
                            << " count " << count << " at " << x;
                    }
                }
}

TEST(BitRows, WorkedExamples)
{
    // 11 bits from bit 5 to bit 2 touch destination bits 2 to 12 only.
    const uint8_t src[3] = {0xFF, 0xFF, 0xFF};
    uint8_t dst[3] = {0, 0, 0};
    // Destination bits 2 to 7 give 0xFC in the first byte and bits 8 to 12 give 0x1F in the
    // second. The source run starts at another bit of its byte, so the copy has to shift as well
    // as mask.
    copyBits(src, 5, 11, dst, 2, kBitReplace);
    EXPECT_EQ(dst[0], 0xFC);
    EXPECT_EQ(dst[1], 0x1F);
    EXPECT_EQ(dst[2], 0x00);

    uint8_t row[3] = {0, 0, 0};
    fillBits(row, 3, 10, 1, kBitReplace); // bits 3..12
    EXPECT_EQ(row[0], 0xF8);
    EXPECT_EQ(row[1], 0x1F);
    fillBits(row, 3, 10, 1, kBitAnd); // AND with ones changes nothing
    EXPECT_EQ(row[0], 0xF8);
    EXPECT_EQ(row[1], 0x1F);
    fillBits(row, 3, 10, 1, kBitXor); // inverts them
    EXPECT_EQ(row[0], 0x00);
    EXPECT_EQ(row[1], 0x00);

    uint8_t b = 0;
    // Only bits 6 and 7 are left in the source byte, so two of the eight requested bits are copied
    // and land in bits 0 and 1.
    copyBitsInByte(0xFF, 6, 8, &b, 0, kBitReplace); // limited to the source byte's top
    EXPECT_EQ(b, 0x03);
    uint8_t two[2] = {0, 0};
    // Two of the five bits fit at bits 6 and 7 of the first byte (0xC0); the other three go to
    // bits 0 to 2 of the next (0x07). The destination therefore needs a second byte when the run
    // crosses over.
    copyBitsInByte(0xFF, 0, 5, two, 6, kBitReplace); // spills into the next byte
    EXPECT_EQ(two[0], 0xC0);
    EXPECT_EQ(two[1], 0x07);
    uint8_t f = 0;
    fillBitsInByte(&f, 5, 8, 1, kBitReplace); // limited to the byte
    EXPECT_EQ(f, 0xE0);
}

TEST(Image1, PixelLayoutAndValues)
{
    // Nine pixels need two bytes a row, and pixel 8 is the lowest bit of the second byte. Row 1
    // therefore starts at data[2], and its pixel 8 lies in data[3].
    CImage1 img(9, 2);
    EXPECT_EQ(img.pitch, 2);
    img.fill(0);
    img.setPixel(8, 0, 1);
    EXPECT_EQ(img.data[1], 0x01);
    img.setPixel(3, 1, 3); // any odd value sets
    EXPECT_EQ(img.getPixel(3, 1), 1);
    img.setPixel(3, 1, 2); // bit 0 clear: clears
    EXPECT_EQ(img.getPixel(3, 1), 0);
    EXPECT_EQ(img.getPixelByte(8, 0), 0x01);
    int bit = -1;
    ASSERT_NE(img.pixelByteAndBit(13 - 8, 1, bit), nullptr);
    EXPECT_EQ(bit, 5);
    EXPECT_EQ(img.pixelByte(9, 0), nullptr);
    EXPECT_EQ(img.pixelByte(-1, 0), nullptr);
    EXPECT_EQ(img.rowAddress(2), nullptr);
    // Wrapping is modulo the size: -1 becomes 8 across and 1 down, while 17 across becomes 8 and 2
    // down becomes 0.
    EXPECT_EQ(img.getPixelWrapped(-1, -1), img.getPixel(8, 1));
    EXPECT_EQ(img.getPixelWrapped(17, 2), img.getPixel(8, 0));
    img.setPixelByte(8, 1, 0xFF); // whole byte, spare bits included
    EXPECT_EQ(img.data[3], 0xFF);
}

TEST(Image1, PlotMembers)
{
    CImage1 img(8, 1);
    img.fill(0);
    // A single bit can't hold a mix, so opacity works as a threshold: 127 leaves the pixel and 128
    // writes it.
    img.blendPixel(0, 0, 1, 127);
    EXPECT_EQ(img.getPixel(0, 0), 0);
    img.blendPixel(0, 0, 1, 128);
    EXPECT_EQ(img.getPixel(0, 0), 1);
    img.blendPixelLocked(1, 0, 1, 255);
    img.plotNop(1, 0, 1, 255);
    EXPECT_EQ(img.getPixel(1, 0), 0);
    img.plotCopy(2, 0, 1, 0); // opacity ignored
    EXPECT_EQ(img.getPixel(2, 0), 1);
    img.maxPixel(3, 0, 2); // even: nothing
    EXPECT_EQ(img.getPixel(3, 0), 0);
    img.maxPixel(3, 0, 1);
    EXPECT_EQ(img.getPixel(3, 0), 1);
    // The minimum with a set bit changes nothing; only a clear bit can lower the pixel, as the
    // next call does.
    img.minPixel(3, 0, 1);
    EXPECT_EQ(img.getPixel(3, 0), 1);
    img.minPixel(3, 0, 0);
    EXPECT_EQ(img.getPixel(3, 0), 0);
    for (int x : {-1, 8, INT_MIN, INT_MAX}) {
        img.blendPixel(x, 0, 1, 255);
        img.maxPixel(x, 0, 1);
        img.setPixelByte(x, 0, 0xFF);
    }
    // Pixels 0 and 2 are set, 1 was never written and 3 was cleared again, which gives 0x05. The
    // calls with outside coordinates in the loop added nothing.
    EXPECT_EQ(img.data[0], 0x05);
}

TEST(Image1, FillRectSetsOnlyForOne)
{
    CImage1 img(20, 4);
    img.fill(1);
    // Unlike setPixel, which looks at bit 0 and would set on 3, fillRect compares the whole value
    // with 1.
    EXPECT_TRUE(img.fillRect(3, 1, 10, 2, 3)); // 3 is not 1: clears
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 20; ++x)
            EXPECT_EQ(img.getPixel(x, y), (y >= 1 && y < 3 && x >= 3 && x < 13) ? 0 : 1)
                << x << "," << y;
    // Clipping leaves columns 0 to 2 of row 0, since -5 + 8 = 3 and -5 + 6 = 1.
    EXPECT_TRUE(img.fillRect(-5, -5, 8, 6, 1));
    EXPECT_EQ(img.getPixel(2, 0), 1);
    EXPECT_FALSE(img.fillRect(20, 0, 5, 5, 1));
    EXPECT_FALSE(img.fillRect(0, 0, 0, 5, 1));
}

TEST(Image1, WholeByteQueriesSeeSpareBits)
{
    CImage1 img(10, 3);
    img.fill(1);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 10; ++x)
            img.setPixel(x, y, 0);
    // The whole-image fill wrote complete bytes, while setPixel can reach only the ten real
    // columns. Queries that compare bytes therefore still see the old ones.
    EXPECT_FALSE(img.isAll(0)); // spare bits 10..15 of each row are still set
    img.fill(false);
    EXPECT_TRUE(img.isClear());
    int v = -1;
    EXPECT_TRUE(img.isUniform(v));
    EXPECT_EQ(v, 0);

    CImage1 same(10, 3);
    same.fill(0);
    EXPECT_TRUE(img.equals(same));
    same.setPixel(9, 2, 1);
    EXPECT_FALSE(img.equals(same));
    EXPECT_TRUE(same.hasDistinctCorners());
    // Eleven pixels also take two bytes a row, so the bytes of both images are equal; the size has
    // to be compared as well.
    CImage1 other(11, 3);
    other.fill(0);
    EXPECT_FALSE(img.equals(other));
}

TEST(Image1, Coverage2x2)
{
    CImage1 img(8, 3);
    img.fill(0);
    struct Case {
        int x, y;
        const char* bits; // four pixels (x, y), (x+1, y), (x, y+1), (x+1, y+1)
        int expect;
    };
    const Case cases[] = {
        {0, 0, "0000", 0},   {0, 0, "1000", 64},  {2, 0, "1100", 128},
        {4, 0, "1110", 192}, {6, 0, "1111", 255}, {2, 1, "0101", 128},
    };
    // One pixel counts 64, and a full block gives 255 in place of 256 so that the result fits a
    // byte.
    for (const Case& c : cases) {
        img.fill(0);
        img.setPixel(c.x, c.y, c.bits[0] - '0');
        img.setPixel(c.x + 1, c.y, c.bits[1] - '0');
        img.setPixel(c.x, c.y + 1, c.bits[2] - '0');
        img.setPixel(c.x + 1, c.y + 1, c.bits[3] - '0');
        EXPECT_EQ(img.coverage2x2(c.x, c.y), c.expect) << c.bits;
        EXPECT_EQ(img.coverage2x2Unchecked(c.x, c.y), c.expect) << c.bits;
    }
    // Whole bytes answer without counting; a missing row counts as clear.
    img.fill(1);
    EXPECT_EQ(img.coverage2x2(0, 0), 255);
    // Row 3 doesn't exist, so the two set pixels of row 2 count 2 * 64 = 128. Row -1 is treated
    // the same way in the next check, but a start column outside the image gives 0.
    EXPECT_EQ(img.coverage2x2(0, 2), 128);
    EXPECT_EQ(img.coverage2x2(0, -1), 128);
    EXPECT_EQ(img.coverage2x2(8, 0), 0);
    EXPECT_EQ(img.coverage2x2(-2, 0), 0);
    EXPECT_EQ(img.coverage2x2(0, INT_MAX), 0);
}

TEST(Image1, BlitClipsAndCombinesBits)
{
    CImage1 src(4, 4);
    src.fill(0);
    src.setPixel(2, 0, 1);
    src.setPixel(3, 0, 1);
    src.setPixel(1, 1, 1);
    CImage1 dst(10, 10);
    dst.fill(0);
    EXPECT_TRUE(dst.paste(-2, 9, src)); // lands the 2 by 1 block from (2, 0) at (0, 9)
    EXPECT_EQ(dst.getPixel(0, 9), 1);
    EXPECT_EQ(dst.getPixel(1, 9), 1);
    int set = 0;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            set += dst.getPixel(x, y);
    EXPECT_EQ(set, 2);
    EXPECT_FALSE(dst.pasteFrom(0, 0, src, 4, 0, 2, 2));
    EXPECT_FALSE(dst.pasteFrom(0, 0, src, -10, 0, 5, 5));

    // Every destination start bit, against per-pixel copies.
    for (int dx = 0; dx < 9; ++dx) {
        // The destination starts all set, so clear source bits must clear pixels: the copy
        // replaces and doesn't just add bits. Starts 6 and 7 make the three bits cross into the
        // second byte.
        CImage1 d(20, 2);
        d.fill(1);
        ASSERT_TRUE(d.pasteFrom(dx, 0, src, 1, 0, 3, 2));
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 20; ++x) {
                const int expect = (x >= dx && x < dx + 3) ? src.getPixel(1 + x - dx, y) : 1;
                ASSERT_EQ(d.getPixel(x, y), expect) << "dx " << dx << " x " << x;
            }
    }

    // A blit within one image reads the rows as they were.
    CImage1 self(16, 1);
    self.fill(0);
    for (int x = 0; x < 8; ++x)
        self.setPixel(x, 0, x & 1);
    // Source columns 0 to 7 overlap destination columns 3 to 10. Copying in place from left to
    // right would overwrite pixel 3 with 0 before it is read for pixel 6, which must become 1.
    ASSERT_TRUE(self.pasteFrom(3, 0, self, 0, 0, 8, 1));
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(self.getPixel(3 + x, 0), x & 1) << x;

    CImage1 copy(src);
    EXPECT_TRUE(copy.equals(src));
}

TEST(Image1, RowAccessProtocol)
{
    CImage1 img(12, 3);
    // The column passed to getLine has no effect; the row alone selects the line, and a row
    // outside gives null.
    EXPECT_EQ(img.getLine(5, 1), img.rowAddress(1));
    EXPECT_EQ(img.getLine(0, 3), nullptr);
    EXPECT_EQ(img.getLine(0, -1), nullptr);
    EXPECT_TRUE(img.writeLine(img.getLine(0, 1), 0, 1, 12));
    EXPECT_TRUE(img.hasLineData(0, 1, 12));
}

} // namespace
} // namespace vemo
