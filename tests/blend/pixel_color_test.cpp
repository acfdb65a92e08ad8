/*
 * Fixes the exact integer results of the small colour helpers: packing, conversion between 8 and
 * 16 bits per channel, luma, averages, random colours and the distances used for tolerance. Most
 * checks are literals worked by hand; luma and the tolerance distances are also recomputed from
 * their rules over grids. The tests are independent of one another, except that the random numbers
 * come from shared state, which is seeded again before each comparison.
 */
#include "blend/pixel_color.h"

#include "core/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

using namespace vemo;

// Straight from the formula: v = 19595 R + 38469 G + 7471 B + 1, (v + (v >> 16)) >> 16.
unsigned referenceLuma(uint64_t r, uint64_t g, uint64_t b)
{
    // The three weights add up to 65535, so white maps to white: for 255 the sum is 16711426,
    // adding its upper part 254 gives 16711680, and the shift returns 255. With 16-bit channels
    // the 64-bit type leaves ample room.
    const uint64_t v = 19595 * r + 38469 * g + 7471 * b + 1;
    return unsigned((v + (v >> 16)) >> 16);
}

TEST(PixelColor, DefaultsAreOpaque)
{
    uint64_t c64 = 0;
    uint32_t c32 = 0;
    uint16_t v16 = 0;
    uint8_t v8 = 0, v1 = 0;
    initColor64(c64);
    initColor32(c32);
    initValue16(v16);
    initValue8(v8);
    initValue1(v1);
    EXPECT_EQ(c64, 0xFFFF000000000000ull);
    EXPECT_EQ(c32, 0xFF000000u);
    EXPECT_EQ(v16, 0xFFFF);
    EXPECT_EQ(v8, 255);
    EXPECT_EQ(v1, 1);

    // Each returns the value it set.
    c64 = 0, c32 = 0, v16 = 0, v8 = 0, v1 = 0;
    EXPECT_EQ(initColor64(c64), 0xFFFF000000000000ull);
    EXPECT_EQ(initColor32(c32), 0xFF000000u);
    EXPECT_EQ(initValue16(v16), 0xFFFF);
    EXPECT_EQ(initValue8(v8), 255);
    EXPECT_EQ(initValue1(v1), 1);
}

TEST(PixelColor, ChannelConversionsRoundTrip)
{
    // Every byte value in every channel position survives 32 -> 64 -> 32 and
    // scales by 257 on the way.
    for (unsigned v = 0; v < 256; ++v) {
        // Each expression runs through all 256 byte values as v does, since multiplying by 7
        // modulo 256 and the exclusive or are both reversible.
        const uint32_t c = makeColor32(v, 255 - v, (v * 7) & 0xFF, v ^ 0x5A);
        const uint64_t w = color32To64(c);
        EXPECT_EQ(red64(w), red32(c) * 257);
        EXPECT_EQ(green64(w), green32(c) * 257);
        EXPECT_EQ(blue64(w), blue32(c) * 257);
        EXPECT_EQ(alpha64(w), alpha32(c) * 257);
        EXPECT_EQ(color64To32(w), c);
        EXPECT_EQ(color32To64(&c), w);
        EXPECT_EQ(value16To8(uint16_t(value8To16(uint8_t(v)))), int(v));
    }
    EXPECT_EQ(color32To64(0xFF000000u), 0xFFFF000000000000ull);
    // Narrowing keeps the high byte and does not round: 0x12FF becomes 0x12, not 0x13.
    EXPECT_EQ(color64To32(makeColor64(0x12FF, 0x3400, 0x56AB, 0x7801)), 0x78123456u);
    EXPECT_EQ(toByte(0x1234u), 0x34);
    EXPECT_EQ(toCheckState(true), 2);
    EXPECT_EQ(toCheckState(false), 0);
}

TEST(PixelColor, LumaMatchesFormulaOverGrid)
{
    for (unsigned r = 0; r < 256; r += 3)
        for (unsigned g = 0; g < 256; g += 5)
            for (unsigned b = 0; b < 256; b += 7) {
                const uint32_t c = makeColor32(r, g, b, 0x80);
                ASSERT_EQ(luma32(c), int(referenceLuma(r, g, b))) << r << " " << g << " " << b;
                // The separate-channel form takes blue first and red last, the reverse of
                // makeColor32.
                ASSERT_EQ(lumaColor(uint8_t(b), uint8_t(g), uint8_t(r)), luma32(c));
            }
    // A step of 772 is not a multiple of 257, so most red values are not simply widened bytes.
    for (unsigned r = 0; r < 65536; r += 257 * 3 + 1)
        for (unsigned g = 0; g < 65536; g += 4099)
            for (unsigned b = 0; b < 65536; b += 8191) {
                const uint64_t c = makeColor64(r, g, b, 0xFFFF);
                ASSERT_EQ(luma64(c), referenceLuma(r, g, b));
                ASSERT_EQ(luma64Color(TColor64{uint16_t(b), uint16_t(g), uint16_t(r), 0}),
                          luma64(c));
            }
}

TEST(PixelColor, BrightnessExamples)
{
    struct Case {
        uint32_t colour;
        int luma;
        int average;
        int lightness;
    };
    // Pure green shows how the measures differ: luma is 38469 * 255 / 65536 = 149, the average 255
    // / 3 = 85, and lightness the midpoint of largest and smallest channel, 255 / 2 = 127.
    const Case cases[] = {
        {0xFFFFFFFFu, 255, 255, 255},
        {0xFF000000u, 0, 0, 0},
        {0xFF00FF00u, 149, 85, 127},
        {0x00FF0000u, 76, 85, 127},
        {0xFF102030u, 29, 32, 32},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(luma32(c.colour), c.luma) << std::hex << c.colour;
        EXPECT_EQ(luma32(&c.colour), c.luma);
        EXPECT_EQ(average32(c.colour), c.average);
        EXPECT_EQ(lightness32(c.colour), c.lightness);
    }
    // White in 16 bits reaches 65535 exactly, and the sum stays inside 32 bits.
    EXPECT_EQ(luma64(makeColor64(0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF)), 65535u);
    EXPECT_EQ(average64(makeColor64(3, 3, 4, 0)), 3);
}

TEST(PixelColor, SwapRedAndBlue)
{
    uint32_t w = 0x11223344u;
    swapRBWord(w);
    EXPECT_EQ(w, 0x11443322u);
    uint32_t p = 0x11223344u;
    EXPECT_EQ(swapRB(&p), &p);
    EXPECT_EQ(p, 0x11443322u);
    uint8_t bytes[4] = {1, 2, 3, 4};
    swapRB(static_cast<void*>(bytes));
    EXPECT_EQ(bytes[0], 3);
    EXPECT_EQ(bytes[2], 1);
    EXPECT_EQ(bytes[1], 2);
    EXPECT_EQ(bytes[3], 4);
}

TEST(PixelColor, RandomColoursTakeRedGreenBlueInThatOrder)
{
    seedRandom(12345);
    // Drawn into named variables because the order in which function arguments are evaluated is
    // not specified. Seeding again then makes the helper draw the same three numbers.
    const int r1 = vemo::random(), r2 = vemo::random(), r3 = vemo::random();
    seedRandom(12345);
    EXPECT_EQ(randomOpaqueColor(), makeColor32(unsigned(r1) & 0xFF, unsigned(r2) & 0xFF,
                                               unsigned(r3) & 0xFF, 0xFF));
    seedRandom(12345);
    EXPECT_EQ(randomColor64(), makeColor64(unsigned(r1), unsigned(r2), unsigned(r3), 0xFFFF));
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(alpha32(randomOpaqueColor()), 0xFFu);
}

TEST(PixelColor, Average32WeightsColourByAlpha)
{
    // The result divides colour by the alpha sum and alpha by the pixel count. Both can be 0, so
    // an empty average and one of clear pixels must each give 0.
    TPixelAverage32 avg;
    EXPECT_EQ(avg.result(), 0u); // nothing added
    avg.add(0x00FFFFFFu);
    avg.add(0x00000000u);
    EXPECT_EQ(avg.result(), 0u); // only transparent pixels

    avg.clear();
    avg.add(0xFFFF0000u);
    avg.add(0x00000000u);
    // The clear pixel lowers the alpha to 255 / 2 = 127 but does not darken the red, which is 255
    // * 255 / 255 = 255.
    EXPECT_EQ(avg.result(), 0x7FFF0000u); // red at half alpha

    avg.clear();
    avg.add(0xFF000000u | 200);
    avg.add(0x55000000u | 20);
    // blue = (255*200 + 85*20) / 340 = 155, alpha = 340 / 2 = 170.
    EXPECT_EQ(avg.result(), 0xAA00009Bu);
}

TEST(PixelColor, AveragesDoNotWrapOverLargeAreas)
{
    TPixelAverage64 a64;
    for (int i = 0; i < 25; ++i)
        a64.add(makeColor64(0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF));
    EXPECT_EQ(a64.result(), makeColor64(0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF));

    // 300 x 300 opaque white pixels: 255 * 255 * 90000 is beyond 32 bits.
    TPixelAverage32 a32;
    TPixelAverage16 a16;
    for (int i = 0; i < 300 * 300; ++i) {
        a32.add(0xFFFFFFFFu);
        a16.add(0xFFFF);
    }
    EXPECT_EQ(a32.result(), 0xFFFFFFFFu);
    // The plain 16-bit sum, 65535 * 90000 = 5898150000, is beyond 32 bits as well.
    EXPECT_EQ(a16.result(), 0xFFFFu);
}

TEST(PixelColor, SingleChannelAverages)
{
    TPixelAverage8 a8;
    EXPECT_EQ(a8.result(), 0u);
    a8.add(0);
    EXPECT_EQ(a8.result(), 0u);
    a8.add(10);
    a8.add(21);
    // The zero added earlier counts as a sample, hence three values and not two.
    EXPECT_EQ(a8.result(), 10u); // 31 / 3

    TPixelAverage1 a1;
    EXPECT_FALSE(a1.result());
    a1.add(0);
    EXPECT_FALSE(a1.result());
    a1.add(1);
    // One set value out of two is enough for true.
    EXPECT_TRUE(a1.result());
    a1.clear();
    EXPECT_FALSE(a1.result());
}

TEST(PixelColor, ColourDistanceIgnoresAlpha)
{
    EXPECT_EQ(colorDistanceSq(0x00000000u, 0xFFFFFFFFu), 3 * 255 * 255);
    EXPECT_EQ(colorDistanceSq(0xFF102030u, 0x00132A2Eu), 9 + 100 + 4);
}

// The tolerance distances against a direct reading of their rules over a grid
// of channel differences.
TEST(PixelColor, ToleranceDistancesMatchRules)
{
    const unsigned values[] = {0, 1, 2, 3, 4, 100, 128, 200, 254, 255};
    for (unsigned a : values)
        for (unsigned r : values)
            for (unsigned g : values)
                for (unsigned b : values) {
                    const uint32_t p = makeColor32(r, g, b, a);
                    // The second pixel is the first with its channels rotated, so four loops yield
                    // 10000 pairs with varied differences in all channels.
                    const uint32_t q = makeColor32(g, b, a, r);
                    const int dc = std::abs(int(r) - int(g)) + std::abs(int(g) - int(b))
                        + std::abs(int(b) - int(a));
                    const int da = std::abs(int(a) - int(r));
                    // Total differences of 1 or 2 would divide to 0, so they are raised to 1 and 0
                    // is left for equal pixels. Four channels can reach 1020 / 3 = 340, hence the
                    // cap.
                    const int withAlpha = (dc + da) == 0 ? 0 : std::min(255, std::max(1, (dc + da) / 3));
                    // Three channels give at most 765 / 3 = 255, so no cap is needed. Pixels that
                    // differ only in alpha count as equal.
                    const int withoutAlpha = dc == 0 ? 0 : std::max(1, dc / 3);
                    ASSERT_EQ(pixelDistance32A(&p, &q), withAlpha);
                    ASSERT_EQ(pixelDistance32(&p, &q), withoutAlpha);
                }
}

TEST(PixelColor, ToleranceDistanceExamples)
{
    const uint32_t black = 0xFF000000u, white = 0xFFFFFFFFu, clear = 0x00000000u;
    const uint32_t nearBlack = 0xFF000001u;
    EXPECT_EQ(pixelDistance32A(&black, &nearBlack), 1);
    EXPECT_EQ(pixelDistance32(&black, &nearBlack), 1);
    EXPECT_EQ(pixelDistance32A(&black, &white), 255);
    EXPECT_EQ(pixelDistance32A(&clear, &white), 255); // capped from 340
    EXPECT_EQ(pixelDistance32A(&white, &white), 0);

    const uint8_t b3 = 3, b250 = 250, b2 = 2;
    EXPECT_EQ(pixelDistance8(&b3, &b250), 247);
    EXPECT_EQ(pixelDistance8(&b250, &b3), 247);
    // Only bit 0 is compared: 3 and 2 differ there, while 2 and 250 both have it clear and give 0.
    EXPECT_EQ(pixelDistance1(&b3, &b2), 255);
    EXPECT_EQ(pixelDistance1(&b3, &b250 /* bit 0 clear */), 255);
    EXPECT_EQ(pixelDistance1(&b2, &b250), 0);
    EXPECT_EQ(pixelDistanceNone(&b3, &b250), 0);

    // The family shares one signature.
    const TPixelDistanceFunc funcs[] = {pixelDistance32A, pixelDistance32, pixelDistance8,
                                        pixelDistance1, pixelDistanceNone};
    for (TPixelDistanceFunc f : funcs)
        EXPECT_EQ(f(&black, &black), 0);
}

TEST(PixelColor, InterfaceColours)
{
    EXPECT_EQ(highlightColor(), 0xFF80C4F7u);
    EXPECT_EQ(highlightPaleColor(), 0xFFC8E3F3u);
    EXPECT_EQ(accentColor(), 0xFF3399FFu);
}

} // namespace
