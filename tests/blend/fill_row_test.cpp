#include "blend/fill_row.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

using namespace vemo;

constexpr uint8_t kGuard = 0xA5;

// A buffer of `bytes` row bytes between guard bytes, pre-filled with kGuard.
struct GuardedRow {
    explicit GuardedRow(int bytes) : buf(size_t(bytes) + 16, kGuard) {}
    uint8_t* row() { return buf.data() + 8; }
    std::vector<uint8_t> buf;
};

TEST(FillRow, OneBitRowsUseBitZeroOfTheValue)
{
    for (int value : {1, 3, 0, 2, -1}) {
        GuardedRow g(5);
        fillRow1(g.row(), 5, value);
        const uint8_t want = (value & 1) ? 0xFF : 0x00;
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(g.row()[i], want) << value;
        EXPECT_EQ(g.row()[5], kGuard);
        EXPECT_EQ(g.row()[-1], kGuard);
    }
}

TEST(FillRow, EightBitRowsTakeTheLowByte)
{
    GuardedRow g(7);
    fillRow8(g.row(), 7, 0x1234);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(g.row()[i], 0x34);
    EXPECT_EQ(g.row()[7], kGuard);
}

// Whole values only: the remainder of the byte length stays, unless the
// value is 0, which clears every byte.
TEST(FillRow, WideRowsWriteWholeValuesAndLeaveTheRemainder)
{
    struct Case {
        int width; // 2, 4 or 8 bytes per value
        int bytes;
        uint64_t value;
    };
    const Case cases[] = {
        {2, 7, 0xBEEF},
        {4, 10, 0x11223344u}, // two pixels, two bytes left
        {4, 3, 0x11223344u},  // no whole pixel
        {8, 20, 0x0102030405060708ull},
        {2, 6, 0},
        {4, 10, 0},
        {8, 13, 0},
        // Beyond a block of 64 bytes, with a remainder; equal bytes too.
        {2, 2 * 70 + 1, 0xBEEF},
        {4, 4 * 37 + 2, 0x11223344u},
        {4, 4 * 37 + 2, 0xFFFFFFFFu},
        {4, 4 * 16, 0x80336699u},
        {8, 8 * 21 + 5, 0x0102030405060708ull},
        {8, 8 * 9 + 7, 0x7F7F7F7F7F7F7F7Full},
    };
    for (const Case& k : cases) {
        GuardedRow g(k.bytes);
        // Start one byte off a word boundary: the rows need not be aligned.
        uint8_t* row = g.row() + 1;
        if (k.width == 2)
            fillRow16(row, k.bytes, int(k.value) | 0x70000);
        else if (k.width == 4)
            fillRow32(row, k.bytes, uint32_t(k.value));
        else
            fillRow64(row, k.bytes, uint32_t(k.value), uint32_t(k.value >> 32));
        const int whole = k.value == 0 ? k.bytes : k.bytes / k.width * k.width;
        for (int i = 0; i < k.bytes + 2; ++i) {
            uint8_t want = kGuard;
            if (i < whole)
                want = uint8_t(k.value >> (8 * (i % k.width)));
            EXPECT_EQ(row[i], want) << "width " << k.width << " bytes " << k.bytes << " at " << i;
        }
        EXPECT_EQ(row[-1], kGuard);
    }
}

TEST(FillRow, NullRowsAndEmptyLengthsDoNothing)
{
    GuardedRow g(8);
    fillRow1(nullptr, 8, 1);
    fillRow8(nullptr, 8, 1);
    fillRow16(nullptr, 8, 1);
    fillRow32(nullptr, 8, 1);
    fillRow64(nullptr, 8, 1, 1);
    fillRow1(g.row(), 0, 1);
    fillRow8(g.row(), -4, 1);
    fillRow16(g.row(), -4, 0);
    fillRow32(g.row(), 0, 0);
    fillRow64(g.row(), -8, 1, 1);
    for (uint8_t b : g.buf)
        EXPECT_EQ(b, kGuard);
}

} // namespace
