/*
 * Pins down how CMemoryStream packs bits, grows its buffer, refuses reads past its length and
 * moves its cursor. Data goes in at a cursor counted in bytes plus bits, and most tests rewind
 * before reading it back, since writing leaves the cursor behind the new data. Position, bit
 * offset, length and capacity are checked apart from the values, because a wrong cursor can hide
 * behind a right value. One fixture swaps the allocation function the streams share and has to put
 * it back afterwards.
 */
#include "core/memory_stream.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace {

using vemo::CMemoryStream;

// Copies up to length(), not capacity(), so unused room never enters a comparison. An empty stream
// with null data gives an empty vector.
std::vector<uint8_t> content(const CMemoryStream& s)
{
    return std::vector<uint8_t>(s.data(), s.data() + s.length());
}

TEST(MemoryStreamBits, LeastSignificantBitFirst)
{
    CMemoryStream s(1024);
    ASSERT_TRUE(s.writeBitsValue(5, 3));    // 101
    ASSERT_TRUE(s.writeBitsValue(0x1F, 5)); // 11111
    // 5 fills bits 0 to 2 and 0x1F shifted by 3 gives 0xF8; together they make 0xFD. The 8 bits
    // complete the byte, so the cursor stands at bit 0 of byte 1.
    EXPECT_EQ(s.bytePosition(), 1);
    EXPECT_EQ(s.bitOffset(), 0);
    EXPECT_EQ(content(s), std::vector<uint8_t>({0xFD}));
}

TEST(MemoryStreamBits, SignedValuesAreSignExtended)
{
    struct Case {
        uint32_t bits;
        int width;
        int32_t expected;
    };
    // The top bit of the given width is the sign: 0xE in 4 bits is 14 - 16 = -2, while 0x6 has
    // that bit clear and stays 6. A single set bit is therefore -1.
    const Case cases[] = {
        {0xE, 4, -2}, {0x6, 4, 6}, {0x1, 1, -1}, {0x0, 1, 0},
        {0x7FFF, 16, 32767}, {0x8000, 16, -32768},
        {0xFFFFFFFFu, 32, -1}, {0x80000000u, 32, std::numeric_limits<int32_t>::min()},
    };
    for (const Case& c : cases) {
        CMemoryStream s(16);
        ASSERT_TRUE(s.writeBitsValue(c.bits, c.width));
        s.rewind();
        EXPECT_EQ(s.readSignedBits(c.width), c.expected) << c.bits << " in " << c.width;
    }
}

TEST(MemoryStreamBits, ReadBitsKeepsOtherBitsOfLastByte)
{
    CMemoryStream s(16);
    ASSERT_TRUE(s.writeBitsValue(0x0, 3));
    s.rewind();
    // Starting from all ones shows which bits the read touches: the low three become 0 and the
    // upper five stay set, giving 0xF8.
    uint8_t out = 0xFF;
    ASSERT_TRUE(s.readBits(&out, 3));
    EXPECT_EQ(out, 0xF8);
}

TEST(MemoryStreamBits, UnalignedValuesRoundTrip)
{
    CMemoryStream s(8);
    // One leading bit pushes every later value across byte borders. The total is 1 + 8 + 16 + 32 +
    // 24 = 81 bits, which is byte 10, bit 1, and also more than the first 8-byte step holds.
    ASSERT_TRUE(s.writeBitsValue(1, 1));
    ASSERT_TRUE(s.writeByte(0xA5));
    ASSERT_TRUE(s.writeInt16(0xBEEF));
    ASSERT_TRUE(s.writeInt32(0xDEADC0DE));
    const uint8_t block[3] = {1, 2, 3};
    ASSERT_TRUE(s.writeBytes(block, 3));
    EXPECT_EQ(s.bytePosition(), 10);
    EXPECT_EQ(s.bitOffset(), 1);

    s.rewind();
    EXPECT_EQ(s.readBitsValue(1), 1u);
    EXPECT_EQ(s.readByte(), 0xA5);
    EXPECT_EQ(s.readInt16(), 0xBEEF);
    EXPECT_EQ(s.readInt32(), 0xDEADC0DEu);
    uint8_t back[2] = {0, 0};
    ASSERT_TRUE(s.readBytes(back, 2));
    // readBytes at an unaligned cursor moves by exactly 16 bits.
    EXPECT_EQ(s.bytePosition(), 9);
    EXPECT_EQ(s.bitOffset(), 1);
    EXPECT_EQ(back[0], 1);
    EXPECT_EQ(back[1], 2);
}

TEST(MemoryStreamGrowth, FixedStepsAndLargeBlocks)
{
    CMemoryStream one(1024);
    ASSERT_TRUE(one.writeByte(7));
    EXPECT_EQ(one.capacity(), 1024);

    CMemoryStream big(1024);
    std::vector<uint8_t> block(5000, 0x5A);
    ASSERT_TRUE(big.writeBytes(block.data(), int64_t(block.size())));
    // Capacity is rounded up to whole steps: 5000 bytes need five steps of 1024, which is 5120.
    // The later 5200 bytes need a sixth, 6144.
    EXPECT_EQ(big.capacity(), 5120);
    EXPECT_EQ(big.length(), 5000);

    // The content survives later growths.
    ASSERT_TRUE(big.writeBytes(block.data(), 200));
    EXPECT_EQ(big.capacity(), 6144);
    EXPECT_EQ(content(big), std::vector<uint8_t>(5200, 0x5A));
}

TEST(MemoryStreamGrowth, ClearRestoresInitialStep)
{
    CMemoryStream s(100);
    // The changed step lasts only until clear(); the next allocation uses the constructor's 100
    // again.
    s.setGrowStep(1000);
    ASSERT_TRUE(s.writeByte(1));
    EXPECT_EQ(s.capacity(), 1000);
    s.clear();
    EXPECT_EQ(s.capacity(), 0);
    EXPECT_EQ(s.data(), nullptr);
    ASSERT_TRUE(s.writeByte(1));
    EXPECT_EQ(s.capacity(), 100);
}

// A stream filled in large steps and then fitted holds what a copy of its
// content would, with its content and cursor as they were.
TEST(MemoryStreamGrowth, FitCapacityMatchesACopy)
{
    for (const int64_t n : {int64_t(1), int64_t(1023), int64_t(1024), int64_t(5000), int64_t(70000)}) {
        SCOPED_TRACE(n);
        CMemoryStream s(1024);
        // A step of 0x100000 bytes is larger than the biggest n, 70000, so there is surplus room
        // to trim in each round.
        s.setGrowStep(0x100000);
        std::vector<uint8_t> block(static_cast<size_t>(n));
        for (size_t i = 0; i < block.size(); ++i)
            block[i] = uint8_t(i * 7);
        ASSERT_TRUE(s.writeBytes(block.data(), n));
        // The step has to go back to 1024 before the trim, so that the capacity is comparable with
        // that of a copy built with 1024.
        s.setGrowStep(1024);
        s.fitCapacity();
        CMemoryStream copy(1024);
        ASSERT_TRUE(copy.assign(block.data(), n));
        EXPECT_EQ(s.capacity(), copy.capacity());
        EXPECT_EQ(content(s), block);
        EXPECT_EQ(s.bytePosition(), n);
        ASSERT_TRUE(s.writeByte(9)); // still writable after the trim
        EXPECT_EQ(s.length(), n + 1);
    }
    CMemoryStream empty(1024);
    empty.fitCapacity();
    EXPECT_EQ(empty.capacity(), 0);
}

TEST(MemoryStreamGrowth, SizeOverflowSetsOutOfMemory)
{
    CMemoryStream s(1024);
    ASSERT_TRUE(s.writeByte(1));
    // Rounding this size up to a multiple of 1024 would pass the int64_t maximum, so the request
    // has to fail before any allocation, with the old block kept.
    EXPECT_FALSE(s.reserve(std::numeric_limits<int64_t>::max()));
    EXPECT_TRUE(s.outOfMemory());
    EXPECT_EQ(s.capacity(), 1024);
    // The byte would fit into the 1024 already there, but once the flag is set writes are refused
    // regardless of free room.
    EXPECT_FALSE(s.writeByte(2));

    CMemoryStream t(1024);
    EXPECT_FALSE(t.seekBits(std::numeric_limits<int64_t>::max()));
    EXPECT_TRUE(t.outOfMemory());
    EXPECT_EQ(t.bytePosition(), 0);

    CMemoryStream u(1024);
    // The single bit leaves the cursor unaligned, so the block would end one byte further than its
    // own size. Only one byte stands behind &b, so the call must fail before it reads the source.
    ASSERT_TRUE(u.writeBitsValue(1, 1));
    uint8_t b = 0;
    EXPECT_FALSE(u.writeBytes(&b, std::numeric_limits<int64_t>::max()));
    EXPECT_TRUE(u.outOfMemory());
}

int64_t g_allowedBytes = 0;

// Refuses a request above the limit without touching the old block, as a failing realloc does, so
// a stream can keep its content.
void* limitedRealloc(void* block, size_t bytes)
{
    if (int64_t(bytes) > g_allowedBytes)
        return nullptr;
    return std::realloc(block, bytes);
}

// The replacement function is set on the class, not on one stream, so TearDown has to remove it or
// later tests would run under the limit.
class MemoryStreamAllocFailure : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Two steps of 1024: 1500 bytes round up to 2048 and pass, 3000 round up to 3072 and are
        // refused.
        g_allowedBytes = 2048;
        CMemoryStream::setReallocForTest(&limitedRealloc);
    }
    void TearDown() override { CMemoryStream::setReallocForTest(nullptr); }
};

TEST_F(MemoryStreamAllocFailure, FlagIsStickyAcrossClear)
{
    CMemoryStream s(1024);
    std::vector<uint8_t> block(1500, 1);
    ASSERT_TRUE(s.writeBytes(block.data(), 1500));
    EXPECT_FALSE(s.writeBytes(block.data(), 1500)); // needs 3072
    EXPECT_TRUE(s.outOfMemory());
    // The content written before the failure is intact.
    EXPECT_EQ(content(s), block);

    // Clearing gives up the content but not the failure, so a caller can check the flag once at
    // the end. Everything that needs room keeps failing, even a single bit.
    s.clear();
    EXPECT_EQ(s.data(), nullptr);
    EXPECT_TRUE(s.outOfMemory());
    EXPECT_FALSE(s.writeByte(1));
    EXPECT_FALSE(s.writeBitsValue(1, 1));
    EXPECT_FALSE(s.seekBytes(1));
    EXPECT_FALSE(s.assign(block.data(), 10));
    EXPECT_TRUE(s.seekBytes(-1)); // backward moves need no room
}

TEST(MemoryStreamReads, ShortReadsReturnZeroAndStay)
{
    CMemoryStream s(1024);
    const uint8_t bytes[7] = {1, 2, 3, 4, 5, 6, 7};
    ASSERT_TRUE(s.writeBytes(bytes, 7));
    s.rewind();
    // Multi-byte values are little-endian: bytes 1, 2, 3, 4 read as 0x04030201.
    EXPECT_EQ(s.readInt32(), 0x04030201u);
    // A short read takes nothing, not even the bytes that are left. The returned 0 looks like a
    // stored 0, so only the unchanged position tells them apart.
    EXPECT_EQ(s.readInt32(), 0u); // three bytes left
    EXPECT_EQ(s.bytePosition(), 4);
    EXPECT_EQ(s.readInt16(), 0x0605u);
    EXPECT_EQ(s.readInt16(), 0u);
    EXPECT_EQ(s.bytePosition(), 6);
    EXPECT_EQ(s.readByte(), 7);
    EXPECT_EQ(s.readByte(), 0);
    uint8_t out = 0;
    EXPECT_FALSE(s.readBits(&out, 1));
    EXPECT_FALSE(s.readBytes(&out, 1));
    EXPECT_EQ(s.bytePosition(), 7);

    CMemoryStream empty(16);
    EXPECT_EQ(empty.readByte(), 0);
    // Even a read of zero bits fails on a stream that holds nothing.
    EXPECT_FALSE(empty.readBits(&out, 0));
    EXPECT_FALSE(empty.readBits(&out, 1));
}

TEST(MemoryStreamReads, NothingPastTheLengthEvenWithinTheCapacity)
{
    // A stream loaded from outside bytes with a bad length field must not
    // hand out bytes that were never written.
    const uint8_t bytes[5] = {9, 8, 7, 6, 5};
    CMemoryStream s(4096);
    ASSERT_TRUE(s.assign(bytes, 5));
    EXPECT_EQ(s.length(), 5);
    EXPECT_GE(s.capacity(), 4096);
    std::vector<uint8_t> out(100, 0xCC);
    EXPECT_FALSE(s.readBytes(out.data(), 100));
    EXPECT_EQ(out[0], 0xCC);
    // assign() leaves the cursor at the start, unlike writeBytes, so no rewind is needed before
    // reading.
    EXPECT_EQ(s.bytePosition(), 0);
    EXPECT_TRUE(s.readBytes(out.data(), 5));

    // A seek past the end is allowed, the read after it is not.
    s.rewind();
    ASSERT_TRUE(s.seekBytes(100));
    EXPECT_EQ(s.readByte(), 0);
    EXPECT_EQ(s.readInt32(), 0u);
    EXPECT_EQ(s.bytePosition(), 100);

    // Unaligned: the last 8 bits would reach into byte 5.
    s.rewind();
    ASSERT_TRUE(s.seekBits(4));
    // From bit 4, five bytes would end at bit 44 of the 40 stored; four bytes end at bit 36 and
    // fit.
    EXPECT_FALSE(s.readBytes(out.data(), 5));
    EXPECT_TRUE(s.readBytes(out.data(), 4));
    EXPECT_EQ(s.bytePosition(), 4);
    EXPECT_EQ(s.bitOffset(), 4);
    // Four bits remain, so asking for five returns 0 and stays put. The next read also yields 0,
    // and only the position moving to 5 shows that it succeeded.
    EXPECT_EQ(s.readBitsValue(5), 0u);
    EXPECT_EQ(s.readBitsValue(4), 0u); // bits 4..7 of byte 4 = 5 >> 4
    EXPECT_EQ(s.bytePosition(), 5);
}

TEST(MemoryStreamReads, GapsLeftBySeekingAreZeroOnceWrittenPast)
{
    CMemoryStream s(64);
    ASSERT_TRUE(s.writeByte(0x11));
    // Skipped bytes were never written and a grown block is not zeroed by realloc, so the stream
    // itself has to clear them. The same goes for the three bits skipped below: the 1 lands on bit
    // 3, giving 0x08.
    ASSERT_TRUE(s.seekBytes(3)); // room for a field patched later
    ASSERT_TRUE(s.writeByte(0x22));
    ASSERT_TRUE(s.seekBits(3));
    ASSERT_TRUE(s.writeBitsValue(1, 1));
    EXPECT_EQ(content(s), std::vector<uint8_t>({0x11, 0, 0, 0, 0x22, 0x08}));
}

TEST(MemoryStreamSeek, BackwardMovesStopAtStart)
{
    CMemoryStream s(16);
    ASSERT_TRUE(s.seekBytes(4));
    ASSERT_TRUE(s.seekBits(3));
    // Going back beyond the start drops the bit offset too, rather than leaving the cursor at byte
    // 0, bit 3.
    ASSERT_TRUE(s.seekBytes(-10));
    EXPECT_EQ(s.bytePosition(), 0);
    EXPECT_EQ(s.bitOffset(), 0);

    ASSERT_TRUE(s.seekBytes(2));
    ASSERT_TRUE(s.seekBits(3));
    ASSERT_TRUE(s.seekBytes(-1)); // keeps the bit offset
    EXPECT_EQ(s.bytePosition(), 1);
    EXPECT_EQ(s.bitOffset(), 3);
    // Byte 1, bit 3 is bit 11; 11 - 5 = 6, which is byte 0, bit 6.
    ASSERT_TRUE(s.seekBits(-5)); // borrows from the byte position
    EXPECT_EQ(s.bytePosition(), 0);
    EXPECT_EQ(s.bitOffset(), 6);
    // The minimum has no positive counterpart in int64_t, so the seek cannot simply negate its
    // argument.
    ASSERT_TRUE(s.seekBits(std::numeric_limits<int64_t>::min()));
    EXPECT_EQ(s.bytePosition(), 0);
    EXPECT_EQ(s.bitOffset(), 0);
    ASSERT_TRUE(s.seekBits(13));
    EXPECT_EQ(s.bytePosition(), 1);
    EXPECT_EQ(s.bitOffset(), 5);
}

TEST(MemoryStreamAlign, PaddingAndReadAlignment)
{
    struct Case {
        int prefixBits;
        bool fill;
        std::vector<uint8_t> expected;
    };
    // The fill flag sets the rest of a begun byte as well as the whole padding bytes: after 3 zero
    // bits the first byte becomes 0xF8. Lengths already on a multiple of four, 0 included, gain
    // nothing.
    const Case cases[] = {
        {40, true, {0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF}},
        {40, false, {0, 0, 0, 0, 0, 0, 0, 0}},
        {3, true, {0xF8, 0xFF, 0xFF, 0xFF}},
        {3, false, {0x00, 0x00, 0x00, 0x00}},
        {32, true, {0, 0, 0, 0}},
        {0, true, {}},
    };
    for (const Case& c : cases) {
        CMemoryStream s(16);
        for (int i = 0; i < c.prefixBits; ++i)
            ASSERT_TRUE(s.writeBitsValue(0, 1));
        ASSERT_TRUE(s.padTo4(c.fill));
        EXPECT_EQ(content(s), c.expected) << c.prefixBits << " bits, fill " << c.fill;
        EXPECT_EQ(s.bitOffset(), 0);
        EXPECT_EQ(s.bytePosition() % 4, 0);
    }

    CMemoryStream two(16);
    ASSERT_TRUE(two.writeBitsValue(1, 2));
    ASSERT_TRUE(two.alignWriteTo2(true));
    // The two bits 01 with ones above them make 0xFD, and one more 0xFF reaches the even length.
    // Aligning again adds nothing.
    EXPECT_EQ(content(two), std::vector<uint8_t>({0xFD, 0xFF}));
    ASSERT_TRUE(two.alignWriteTo2(true));
    EXPECT_EQ(two.length(), 2);

    two.rewind();
    ASSERT_TRUE(two.seekBits(3));
    ASSERT_TRUE(two.alignRead(1));
    EXPECT_EQ(two.bytePosition(), 1);
    EXPECT_EQ(two.bitOffset(), 0);
    // Read alignment may carry the cursor to byte 4 although the stream holds only two bytes.
    ASSERT_TRUE(two.alignRead(4));
    EXPECT_EQ(two.bytePosition(), 4);
    ASSERT_TRUE(two.alignRead(4));
    EXPECT_EQ(two.bytePosition(), 4);
}

// Random mixed writes read back in the same order give the same values.
TEST(MemoryStreamRoundTrip, RandomMixedWrites)
{
    // The draw below uses rng() % 7, so a new kind needs that number raised as well as a case in
    // both switches.
    enum Kind { Bits, Byte, Int16, Int32, Block, AlignByte, Pad4 };
    struct Op {
        Kind kind;
        uint32_t value;
        int width;
        std::vector<uint8_t> block;
    };
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        std::mt19937 rng(seed);
        std::vector<Op> ops;
        // Steps of 1 to 13 bytes force frequent growth, often in the middle of a run of unaligned
        // writes.
        CMemoryStream s(1 + seed % 13);
        for (int i = 0; i < 300; ++i) {
            // Braces evaluate their entries from left to right, so the draws keep a fixed order
            // and a failing seed can be replayed.
            Op op{Kind(rng() % 7), uint32_t(rng()), int(1 + rng() % 32), {}};
            switch (op.kind) {
            case Bits:
                // The read returns only width bits, so the expected value is cut to match; width 3
                // keeps the mask 7. Width 32 is separate because shifting a 32-bit value by 32 is
                // undefined.
                op.value &= op.width == 32 ? 0xFFFFFFFFu : ((1u << op.width) - 1);
                ASSERT_TRUE(s.writeBitsValue(op.value, op.width));
                break;
            case Byte:
                op.value &= 0xFF;
                ASSERT_TRUE(s.writeByte(uint8_t(op.value)));
                break;
            case Int16:
                op.value &= 0xFFFF;
                ASSERT_TRUE(s.writeInt16(uint16_t(op.value)));
                break;
            case Int32:
                ASSERT_TRUE(s.writeInt32(op.value));
                break;
            case Block:
                // Sizes run from 0 to 39; an empty block must still be accepted by writeBytes,
                // whose pointer may then be null.
                op.block.resize(rng() % 40);
                for (uint8_t& b : op.block)
                    b = uint8_t(rng());
                ASSERT_TRUE(s.writeBytes(op.block.data(), int64_t(op.block.size())));
                break;
            case AlignByte:
                ASSERT_TRUE(s.alignWriteToByte(op.value & 1));
                break;
            case Pad4:
                ASSERT_TRUE(s.padTo4(op.value & 1));
                break;
            }
            ops.push_back(op);
        }
        const int64_t endPos = s.bytePosition();
        const int endBit = s.bitOffset();

        ASSERT_TRUE(s.rewind());
        for (size_t i = 0; i < ops.size(); ++i) {
            const Op& op = ops[i];
            SCOPED_TRACE(testing::Message() << "seed " << seed << " op " << i);
            switch (op.kind) {
            case Bits:
                ASSERT_EQ(s.readBitsValue(op.width), op.value);
                break;
            case Byte:
                ASSERT_EQ(s.readByte(), op.value);
                break;
            case Int16:
                ASSERT_EQ(s.readInt16(), op.value);
                break;
            case Int32:
                ASSERT_EQ(s.readInt32(), op.value);
                break;
            case Block: {
                std::vector<uint8_t> back(op.block.size());
                if (!back.empty()) {
                    ASSERT_TRUE(s.readBytes(back.data(), int64_t(back.size())));
                }
                ASSERT_EQ(back, op.block);
                break;
            }
            case AlignByte:
            case Pad4:
                // Padding is skipped, not compared. It works because reading reaches the same bit
                // position as writing did, so both round up to the same border.
                ASSERT_TRUE(s.alignRead(op.kind == Pad4 ? 4 : 1));
                break;
            }
        }
        // Catches drift that no value would show, such as a last alignment that stops at the wrong
        // place.
        EXPECT_EQ(s.bytePosition(), endPos);
        EXPECT_EQ(s.bitOffset(), endBit);
    }
}

TEST(MemoryStreamMove, TakesTheContent)
{
    CMemoryStream a(32);
    ASSERT_TRUE(a.writeInt32(0x01020304));
    CMemoryStream b(std::move(a));
    EXPECT_EQ(b.length(), 4);
    // The source must let go of the buffer, or both streams would own the same block.
    EXPECT_EQ(a.data(), nullptr);
    EXPECT_EQ(a.length(), 0);
    b.rewind();
    EXPECT_EQ(b.readInt32(), 0x01020304u);
}

} // namespace
