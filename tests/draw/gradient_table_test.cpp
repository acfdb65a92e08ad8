// Gradients from a colour table: the position of a pixel under each shape
// and spread, the antialiased sampler's shortcut, the mask as a gate, and
// what draws nothing.
#include "draw/gradient_table.h"

#include "core/progress.h"

#include <gtest/gtest.h>

#include <vector>

namespace vemo {
namespace {

// Checks the table gradient from the inside out: first the position a pixel gets, then the colour
// sampled there, then whole fills through a mask, a rectangle or a refusal. lineOf turns antialias
// off, so a pixel takes exactly one table entry; the sampler test turns it on again.
// TGradientGeometry has to be set from the line before a position or a sample is asked for.
TGradientLine lineOf(double x1, double y1, double x2, double y2, int shape, int spread)
{
    TGradientLine line;
    line.start = TPointD(x1, y1);
    line.end = TPointD(x2, y2);
    line.shape = shape;
    line.spread = spread;
    line.antialias = false;
    return line;
}

TEST(GradientTableTest, PositionsFollowShapeAndSpread)
{
    // Positions are cut, not rounded: 50 of 100 gives 32767.5, so 32767. At 150 the raw value is
    // 98302; spread 0 holds it at 65535, spread 1 repeats (98302 - 65536 = 32766) and spread 2
    // turns back (131071 - 98302 = 32769). Shape 2 goes by angle, so a quarter turn is 16383.
    const struct {
        int shape, spread;
        double x, y;
        int expected;
    } rows[] = {
        {0, 0, 50, 0, 32767},  {0, 0, 150, 0, 65535}, {0, 0, -10, 0, 0},
        {0, 1, 150, 0, 32766}, {0, 2, 150, 0, 32769}, {0, 0, 50, 40, 32767},
        {1, 0, 50, 0, 32767},  {1, 0, 0, 0, 0},       {1, 0, 0, 200, 65535},
        {2, 0, -50, 0, 32767}, {2, 0, 0, 50, 16383},  {2, 0, 50, 0, 0},
    };
    for (const auto& r : rows) {
        const TGradientLine line = lineOf(0, 0, 100, 0, r.shape, r.spread);
        TGradientGeometry g;
        ASSERT_TRUE(g.set(line));
        EXPECT_EQ(gradientPosition(line, g, r.x, r.y), r.expected)
            << "shape " << r.shape << " spread " << r.spread << " at (" << r.x << ", " << r.y
            << ")";
    }
}

// Entry i: opaque, blue the top 8 bits of i.
std::vector<uint32_t> blueRamp()
{
    // Needs the full number of entries, since the fill refuses a shorter table.
    std::vector<uint32_t> t(kGradientTableEntries);
    for (int i = 0; i < kGradientTableEntries; ++i)
        t[size_t(i)] = 0xFF000000u | uint32_t(i >> 8);
    return t;
}

TEST(GradientTableTest, TheFillTakesTheTableThroughTheMaskGate)
{
    const std::vector<uint32_t> table = blueRamp();
    CImageTile32 image;
    ASSERT_TRUE(image.resize(300, 4));
    CImageTile8 mask;
    ASSERT_TRUE(mask.resize(300, 4));
    // Only row 1 is selected; the other rows keep mask 0.
    for (int x = 0; x < 300; ++x)
        mask.setPixel(x, 1, x == 7 ? 1 : 255);
    const TGradientLine line = lineOf(0, 0, 256, 0, 0, 0);
    ASSERT_TRUE(fillGradientTile32Parallel(image, &mask, TRect(300, 4), 0, 0, line, table, nullptr));
    EXPECT_EQ(image.getPixel(128, 1), 0xFF000000u | (int(128 / 256.0 * 65535) >> 8));
    // Here cutting shows: 7 / 256 x 65535 = 1791.97 becomes 1791, which gives blue 6, while
    // rounding to 1792 would give 7.
    EXPECT_EQ(image.getPixel(7, 1), 0xFF000000u | (int(7 / 256.0 * 65535) >> 8))
        << "a mask value of 1 writes the full colour";
    EXPECT_EQ(image.getPixel(290, 1), 0xFF0000FFu) << "held past the end";
    EXPECT_EQ(image.getPixel(128, 0), 0u) << "not selected";
}

TEST(GradientTableTest, TheSamplerKeepsAnEvenColourAndBlendsASharpStep)
{
    std::vector<uint32_t> table(kGradientTableEntries, 0xFF102030u);
    for (int i = 32768; i < kGradientTableEntries; ++i)
        table[size_t(i)] = 0xFFF0E0D0u;
    TGradientLine line = lineOf(0, 0, 100, 0, 0, 0);
    line.antialias = true;
    TGradientGeometry g;
    ASSERT_TRUE(g.set(line));
    EXPECT_EQ(sampleGradient32(line, g, table.data(), 10, 3), 0xFF102030u);
    EXPECT_EQ(sampleGradient32(line, g, table.data(), 80, 3), 0xFFF0E0D0u);
    // Position 50 falls on entry 32767, the last before the step, so the pixel mixes both colours.
    // The checks fix only the range of the mix, not its exact value.
    const uint32_t edge = sampleGradient32(line, g, table.data(), 50, 3);
    EXPECT_NE(edge, 0xFF102030u);
    EXPECT_NE(edge, 0xFFF0E0D0u);
    EXPECT_EQ(edge >> 24, 0xFFu);
    EXPECT_GT(edge & 0xFF, 0x30u);
    EXPECT_LT(edge & 0xFF, 0xD0u);
}

int refuse(TProgress) { return 0; }

TEST(GradientTableTest, WhatDrawsNothing)
{
    const std::vector<uint32_t> table = blueRamp();
    const std::vector<uint32_t> shortTable(100, 0xFF000000u);
    CImageTile32 image;
    ASSERT_TRUE(image.resize(64, 64));
    // Each of these two calls has one thing wrong, the line of length 0 or the short table, so
    // neither refusal can hide the other.
    EXPECT_FALSE(fillGradientTile32Parallel(image, nullptr, TRect(64, 64), 0, 0,
                                            lineOf(5, 5, 5, 5, 0, 0), table, nullptr));
    EXPECT_FALSE(fillGradientTile32Parallel(image, nullptr, TRect(64, 64), 0, 0,
                                            lineOf(0, 0, 50, 0, 0, 0), shortTable, nullptr));
    // Must come before the cancelled fill, for which only the return value is checked.
    EXPECT_TRUE(image.contentBounds().isNull());
    resetProgressThrottleForTest();
    EXPECT_FALSE(fillGradientTile32Parallel(image, nullptr, TRect(64, 64), 0, 0,
                                            lineOf(0, 0, 50, 0, 0, 0), table, refuse));
}

TEST(GradientTableTest, SixtyFourBitTablesFillToo)
{
    // All entries are equal, so the result depends on the rectangle alone. It covers 2 to 4 both
    // ways, and unlike the two-colour fill this one stops at its edge.
    std::vector<uint64_t> table(kGradientTableEntries, uint64_t(0xFFFF) << 48 | 0x1234);
    CImageTile64 image;
    ASSERT_TRUE(image.resize(10, 10));
    ASSERT_TRUE(fillGradientTile64Parallel(image, nullptr, TRect(2, 2, 3, 3), 0, 0,
                                           lineOf(0, 0, 9, 9, 1, 0), table, nullptr));
    EXPECT_EQ(image.getPixel(3, 3), uint64_t(0xFFFF) << 48 | 0x1234);
    EXPECT_EQ(image.getPixel(5, 5), 0u) << "outside the rectangle";
}

} // namespace
} // namespace vemo
