/*
 * Checks a CRC-32 class against published values and against zlib, with its accelerated path
 * switched on and off. compute() gives the finished checksum of a block, while update() carries a
 * raw register from one piece to the next.
 */
#include "core/crc32.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <random>
#include <vector>

namespace {

using vemo::CCrc32;

std::vector<uint8_t> randomBytes(size_t n, uint32_t seed)
{
    // A fixed seed gives the same bytes in each run, so a failing offset and length can be
    // reproduced.
    std::mt19937 rng(seed);
    std::vector<uint8_t> b(n);
    for (uint8_t& v : b)
        v = uint8_t(rng());
    return b;
}

TEST(Crc32, PublishedValues)
{
    CCrc32 crc;
    EXPECT_EQ(crc.compute("123456789", 9), 0xCBF43926u);
    EXPECT_EQ(crc.compute("", 0), 0u);
    EXPECT_EQ(crc.compute("The quick brown fox jumps over the lazy dog", 43), 0x414FA339u);
    EXPECT_EQ(crc.table()[0], 0u);
    EXPECT_EQ(crc.table()[1], 0x77073096u);
    EXPECT_EQ(crc.table()[255], 0x2D02EF8Du);
    // No inversion in update: a zero register stays zero over zero bytes.
    const uint8_t zeros[100] = {};
    EXPECT_EQ(crc.update(0, zeros, sizeof(zeros)), 0u);
}

// The carry-less path, the sliced path and the bytewise tail must all agree
// with zlib at every length and alignment.
class Crc32Paths : public ::testing::TestWithParam<bool> {
protected:
    // The switch is static and affects every CCrc32, hence the return to true in TearDown.
    void SetUp() override { CCrc32::setAcceleratedForTest(GetParam()); }
    void TearDown() override { CCrc32::setAcceleratedForTest(true); }
};

TEST_P(Crc32Paths, AgreesWithZlib)
{
    const std::vector<uint8_t> buf = randomBytes(70000, 11);
    CCrc32 crc;
    for (size_t offset = 0; offset < 16; ++offset) {
        // Lengths up to 300 are all tried, since short blocks and tails are where the paths hand
        // over; beyond that, steps of 997 keep the run short while still varying the remainder.
        for (size_t n = 0; n < buf.size() - offset; n += (n < 300 ? 1 : 997)) {
            const uint8_t* p = buf.data() + offset;
            ASSERT_EQ(crc.compute(p, n), uint32_t(crc32(0, p, uInt(n))))
                << "offset " << offset << " length " << n;
        }
    }
}

TEST_P(Crc32Paths, SplitUpdatesEqualOneCall)
{
    const std::vector<uint8_t> buf = randomBytes(400, 12);
    CCrc32 crc;
    // A non-zero start shows that the incoming register is really used.
    const uint32_t start = 0x12345678u;
    const uint32_t whole = crc.update(start, buf.data(), buf.size());
    // Includes 0 and the full 400, so an empty piece must hand the register on unchanged.
    for (size_t split = 0; split <= buf.size(); ++split) {
        const uint32_t first = crc.update(start, buf.data(), split);
        ASSERT_EQ(crc.update(first, buf.data() + split, buf.size() - split), whole) << split;
    }
}

INSTANTIATE_TEST_SUITE_P(Accelerated, Crc32Paths, ::testing::Values(true, false));

TEST(Crc32, RebuildingTheTableChangesNothing)
{
    CCrc32 crc;
    const std::vector<uint8_t> before(crc.table(), crc.table() + 256);
    crc.buildTable();
    EXPECT_EQ(std::vector<uint8_t>(crc.table(), crc.table() + 256), before);
    EXPECT_EQ(crc.compute("123456789", 9), 0xCBF43926u);
}

} // namespace
