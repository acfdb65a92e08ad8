/*
 * Checks the 2 by 2 and pair averages, the in-place value mixes and the black, white and grey
 * tests. Colour is weighted by alpha, so clear pixels add none of their hidden colour, and results
 * are cut, not rounded. The 32-bit average is also compared with a plain reference over
 * pseudo-random pixels.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "blend/pixel_average.h"

using namespace vemo;

namespace {

// Reference for the alpha-weighted 2 by 2 average from its definition.
uint32_t refAverage32(const uint32_t q[4])
{
    uint32_t sumA = 0;
    for (int i = 0; i < 4; ++i)
        sumA += q[i] >> 24;
    // With four clear pixels there is no weight to divide by, so the result is 0 whatever colour
    // they hide.
    if (sumA == 0)
        return 0;
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        uint32_t plain = 0, weighted = 0;
        for (int i = 0; i < 4; ++i) {
            plain += (q[i] >> shift) & 255;
            weighted += (q[i] >> 24) * ((q[i] >> shift) & 255);
        }
        // 1020 is 4 * 255, four opaque pixels. Both branches agree there, since 255 * plain / 1020
        // equals plain / 4.
        out |= (sumA == 1020 ? plain >> 2 : weighted / sumA) << shift;
    }
    return out | ((sumA == 1020 ? 255 : sumA >> 2) << 24);
}

TEST(PixelAverage, Average32Cases)
{
    // Only the first pixel has alpha, so its colour survives whole while the alpha drops to 255 /
    // 4 = 63, or 0x3F.
    const uint32_t row[4] = {0xFF102030u, 0x00FFFFFFu, 0x00000000u, 0x00ABCDEFu};
    // Rows of two pixels: p00 p01 / p10 p11.
    EXPECT_EQ(average2x2Pixel32(row, 2), 0x3F102030u);
    const uint32_t clear[4] = {0x00FFFFFFu, 0x00112233u, 0, 0x00FFFFFFu};
    EXPECT_EQ(average2x2Pixel32(clear, 2), 0u);
    const uint32_t opaque[4] = {0xFF000000u, 0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u};
    EXPECT_EQ(average2x2Pixel32(opaque, 2), 0xFF3F3F3Fu);
    // The opaque form ignores alpha and takes the plain mean: blue is (48 + 255 + 0 + 239) / 4 =
    // 135, or 0x87.
    EXPECT_EQ(average2x2Pixel32Opaque(row, 2), 0xFF6E7B87u);
}

TEST(PixelAverage, Average32MatchesReference)
{
    // A fixed seed makes each run test the same pixels.
    uint32_t state = 7;
    for (int i = 0; i < 200000; ++i) {
        uint32_t q[4];
        for (uint32_t& c : q) {
            state = state * 1664525u + 1013904223u;
            c = state;
            // About one pixel in five is forced opaque, so that groups of four opaque pixels turn
            // up as well.
            if ((state >> 3) % 5 == 0)
                c |= 0xFF000000u;
        }
        // Row pitch of 3 pixels: p10 sits three pixels after p00.
        const uint32_t rows[6] = {q[0], q[1], 0xDEADBEEFu, q[2], q[3], 0xDEADBEEFu};
        ASSERT_EQ(average2x2Pixel32(rows, 3), refAverage32(q));
    }
}

TEST(PixelAverage, Average64Cases)
{
    const uint64_t opaque[4] = {0xFFFF000000000000ull, 0xFFFF00000000FFFFull, 0xFFFF0000FFFF0000ull,
                                0xFFFFFFFF00000000ull};
    EXPECT_EQ(average2x2Pixel64(opaque, 2), 0xFFFF3FFF3FFF3FFFull);
    const uint64_t faint[4] = {0x0001FFFFFFFFFFFFull, 0x0002FFFFFFFFFFFFull, 0, 0};
    // The alphas add up to 3, and 3 / 4 is cut to 0, so the whole pixel becomes 0 instead of
    // dividing by zero.
    EXPECT_EQ(average2x2Pixel64(faint, 2), 0u);
    // Alphas 65535, 0, 0, 0: weight 16383, divisor 16383, colour of the first.
    const uint64_t one[4] = {0xFFFF123456789ABCull, 0x0000FFFFFFFFFFFFull, 0, 0};
    EXPECT_EQ(average2x2Pixel64(one, 2), 0x3FFF123456789ABCull);
    // Alphas one short of opaque: weights 16383 each against the divisor
    // 65534, so the colour comes out a little darker (65532).
    const uint64_t heavy[4] = {0xFFFEFFFFFFFFFFFFull, 0xFFFFFFFFFFFFFFFFull, 0xFFFFFFFFFFFFFFFFull,
                               0xFFFFFFFFFFFFFFFFull};
    EXPECT_EQ(average2x2Pixel64(heavy, 2), 0xFFFEFFFCFFFCFFFCull);
    // Alpha is forced to full and ignored as a weight: blue is (0x9ABC + 0xFFFF) / 4 = 0x66AE.
    EXPECT_EQ(average2x2Pixel64Opaque(one, 2), 0xFFFF448C559D66AEull);
}

TEST(PixelAverage, ScalarAverages)
{
    // The sum 11 / 4 = 2.75 is cut to 2.
    const uint8_t b8[4] = {1, 2, 3, 5};
    EXPECT_EQ(average2x2Pixel8(b8, 2), 2);
    const uint16_t b16[4] = {65535, 65535, 65535, 65534};
    EXPECT_EQ(average2x2Pixel16(b16, 2), 65534);
}

TEST(PixelAverage, Pairs)
{
    EXPECT_EQ(averagePixel32Pair(0x00FFFFFFu, 0x00123456u), 0u);
    // The alphas are 255 and 85, so white weighs 85 of 340: 255 * 85 / 340 = 63.75, cut to 0x3F.
    // The alpha is 340 / 2 = 170, or 0xAA.
    EXPECT_EQ(averagePixel32Pair(0xFF000000u, 0x55FFFFFFu), 0xAA3F3F3Fu);
    EXPECT_EQ(averagePixel32Pair(0x80102030u, 0x80102030u), 0x80102030u);
    EXPECT_EQ(averagePixel64Pair(0, 0x0000FFFFFFFFFFFFull), 0u);
    EXPECT_EQ(averagePixel64Pair(0xFFFF000000000000ull, 0xFFFFFFFFFFFFFFFFull), 0xFFFF7FFF7FFF7FFFull);
}

TEST(PixelAverage, ScalarMixes)
{
    struct TCase {
        uint8_t d;
        unsigned s, a;
        uint8_t mix, add, sub;
    };
    // In the third case the weighted source is 200 * 128 / 255 = 100, so adding gives 200 and
    // subtracting 0. In the first, 0 - 255 stops at 0 instead of wrapping.
    const TCase cases[] = {
        {0, 255, 255, 255, 255, 0},  {200, 100, 0, 200, 200, 200}, {100, 200, 128, 150, 200, 0},
        {255, 0, 128, 127, 255, 255}, {10, 255, 10, 19, 20, 0},
    };
    for (const TCase& c : cases) {
        // The helpers change the value in place, so it is reset before each one.
        uint8_t v = c.d;
        mixValue8(v, c.s, c.a);
        EXPECT_EQ(v, c.mix) << int(c.d) << " " << c.s << " " << c.a;
        v = c.d;
        addWeighted8(v, c.s, c.a);
        EXPECT_EQ(v, c.add) << int(c.d) << " " << c.s << " " << c.a;
        v = c.d;
        subtractWeighted8(v, c.s, c.a);
        EXPECT_EQ(v, c.sub) << int(c.d) << " " << c.s << " " << c.a;
    }
    // Alpha goes in steps of 5, which still hits both ends, 0 and 255.
    for (unsigned d = 0; d < 256; ++d)
        for (unsigned s = 0; s < 256; ++s)
            for (unsigned a = 0; a < 256; a += 5) {
                uint8_t v = uint8_t(d);
                mixValue8(v, s, a);
                ASSERT_EQ(v, (s * a + (255 - a) * d) / 255);
            }

    uint16_t w = 0;
    mixValue16(w, 65535, 32768);
    // The exact quotient would be 32768, so the 16-bit mix may land one lower. Alpha 0 and 65535
    // must still be exact.
    EXPECT_EQ(w, 32767);
    w = 1234;
    mixValue16(w, 65535, 0);
    EXPECT_EQ(w, 1234);
    mixValue16(w, 4321, 65535);
    EXPECT_EQ(w, 4321);
}

TEST(PixelAverage, ColourTests)
{
    EXPECT_TRUE(isBlackRgb(0x7F000000u));
    EXPECT_FALSE(isBlackRgb(0x00000001u));
    EXPECT_TRUE(isWhiteRgb(0x00FFFFFFu));
    EXPECT_FALSE(isWhiteRgb(0xFFFFFFFEu));
    EXPECT_TRUE(isBlackOrWhiteRgb(0xFFFFFFFFu));
    EXPECT_TRUE(isBlackOrWhiteRgb(0xFF000000u));
    EXPECT_FALSE(isBlackOrWhiteRgb(0xFF808080u));
    // The clear middle pixel counts as grey by its colour bytes; the third is off by one in blue
    // and fails once the count includes it.
    const uint32_t row[3] = {0xFF101010u, 0x00ABABABu, 0xFF101011u};
    EXPECT_TRUE(isGreyRow32(row, 2));
    EXPECT_FALSE(isGreyRow32(row, 3));
    // A count of 0 or less is grey by default, and the row pointer may then be null.
    EXPECT_TRUE(isGreyRow32(nullptr, 0));
    EXPECT_TRUE(isGreyRow32(nullptr, -4));
}

} // namespace
