/*
 * Exercises a growable byte array and a zero-terminated UTF-16 buffer. The array keeps its
 * capacity strictly above its size and the spare bytes zero, which is what lets c_str() hand out
 * the contents as text without a separate terminating step. The tests follow that rule through
 * growth, truncation, reset and moves.
 */
#include "core/byte_array.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace {

using vemo::CByteArray;

std::vector<uint8_t> bytes(const CByteArray& a)
{
    return std::vector<uint8_t>(a.data(), a.data() + a.size());
}

// Everything from the size up to the capacity must be zero.
bool tailIsZero(const CByteArray& a)
{
    for (size_t i = a.size(); i < a.capacity(); ++i)
        if (a.data()[i] != 0)
            return false;
    // A full array would pass the loop without a single check, yet have no room for the
    // terminator.
    return a.capacity() > a.size();
}

TEST(ByteArray, DoublesBeforeTheTerminatorRunsOut)
{
    CByteArray a;
    EXPECT_EQ(a.capacity(), 16u);
    EXPECT_EQ(a.size(), 0u);
    EXPECT_STREQ(a.c_str(), "");

    const char text[] = "0123456789abcdef";
    // 15 bytes and the terminator just fill 16; the next byte forces a doubling, so that index 16
    // exists to hold the zero.
    a.append(text, 15);
    EXPECT_EQ(a.capacity(), 16u);
    a.appendByte('f');
    EXPECT_EQ(a.capacity(), 32u);
    EXPECT_EQ(a.data()[16], 0);
    EXPECT_STREQ(a.c_str(), text);

    // Smallest power-of-two capacity above size + n.
    CByteArray b;
    std::vector<uint8_t> block(1000, 7);
    b.append(block.data(), 1000);
    EXPECT_EQ(b.capacity(), 1024u);
    // 1000 + 24 is exactly 1024, which leaves no spare byte, so the capacity has to go on to 2048.
    b.append(block.data(), 24);
    EXPECT_EQ(b.capacity(), 2048u);
}

TEST(ByteArray, TailStaysZeroThroughRandomAppends)
{
    std::mt19937 rng(3);
    CByteArray a;
    std::vector<uint8_t> expected;
    for (int i = 0; i < 500; ++i) {
        // The bytes run from 1 to 255 and never include zero, so leftover data in the tail cannot
        // pass for cleared space.
        std::vector<uint8_t> piece(rng() % 50);
        for (uint8_t& b : piece)
            b = uint8_t(1 + rng() % 255);
        a.append(piece.data(), piece.size());
        expected.insert(expected.end(), piece.begin(), piece.end());
        if (i % 50 == 0) {
            // Shrinking must clear what it drops, because the tail check reads those bytes
            // straight afterwards.
            a.truncate(expected.size() / 2);
            expected.resize(expected.size() / 2);
        }
        ASSERT_TRUE(tailIsZero(a)) << "after append " << i;
    }
    EXPECT_EQ(bytes(a), expected);
    a.reset();
    EXPECT_EQ(a.size(), 0u);
    EXPECT_EQ(a.capacity(), 16u);
    EXPECT_TRUE(tailIsZero(a));
}

TEST(ByteArray, IntegersInBothOrders)
{
    CByteArray a;
    // Without an order argument the low byte goes first, so 0x1234 becomes 34 12; passing true
    // puts the high byte first.
    a.appendInt16(0x1234);
    a.appendInt16Order(0x1234, true);
    a.appendInt32(0x01020304);
    a.appendInt32Order(0x01020304, true);
    a.appendInt32Order(0x01020304, false);
    EXPECT_EQ(bytes(a), std::vector<uint8_t>({0x34, 0x12, 0x12, 0x34, 4, 3, 2, 1, 1, 2, 3, 4,
                                              4, 3, 2, 1}));
}

TEST(ByteArray, TextAndAlignment)
{
    CByteArray a;
    a.appendString("abcde");
    a.appendString(nullptr);
    // An alignment of 3 is expected to do nothing, leaving 5 and not 6, while 4 pads to 8 and adds
    // nothing when repeated.
    a.alignTo(3);
    EXPECT_EQ(a.size(), 5u);
    a.alignTo(4);
    EXPECT_EQ(a.size(), 8u);
    a.alignTo(4);
    EXPECT_EQ(a.size(), 8u);
    a.appendByte('x');
    a.alignTo(2);
    EXPECT_EQ(a.size(), 10u);
    a.appendCrLf();
    EXPECT_EQ(bytes(a), std::vector<uint8_t>({'a', 'b', 'c', 'd', 'e', 0, 0, 0, 'x', 0, '\r', '\n'}));
}

TEST(ByteArray, MoveLeavesAnEmptyUsableArray)
{
    CByteArray a;
    a.appendString("hello");
    CByteArray b(std::move(a));
    EXPECT_STREQ(b.c_str(), "hello");
    EXPECT_EQ(a.size(), 0u);
    // The moved-from array must be able to grow text again, not merely be destroyed.
    a.appendString("again");
    EXPECT_STREQ(a.c_str(), "again");
}

TEST(ByteArrayDeathTest, SizeOverflowAbortsWithAMessage)
{
    CByteArray a;
    a.appendByte(1);
    const uint8_t b = 0;
    // 1 plus the largest size_t wraps to 0, so a plain sum would seem to fit and the copy would
    // run far out of bounds. The death test runs the call in a child process.
    EXPECT_DEATH(a.append(&b, std::numeric_limits<size_t>::max()), "cannot allocate");
}

TEST(WideBuffer, ZeroTerminatedUtf16Copy)
{
    vemo::CWideBuffer w;
    EXPECT_EQ(w.get(), nullptr);

    // The last character lies above U+FFFF and becomes the pair D83D DE00, so four characters give
    // a length of 5, terminator not counted.
    w.assign(L"Ab\u00E9\U0001F600");
    ASSERT_NE(w.get(), nullptr);
    const std::vector<char16_t> expected = {u'A', u'b', 0x00E9, 0xD83D, 0xDE00, 0};
    EXPECT_EQ(w.length(), 5u);
    EXPECT_EQ(std::vector<char16_t>(w.get(), w.get() + 6), expected);

    w.assign(L"");
    // Assigned empty text yields a pointer to a terminator; null stands for a buffer that was
    // never assigned.
    ASSERT_NE(w.get(), nullptr);
    EXPECT_EQ(w.length(), 0u);
    EXPECT_EQ(w.get()[0], 0);
}

} // namespace
