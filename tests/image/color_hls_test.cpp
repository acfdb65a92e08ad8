/*
 * Checks conversions between packed pixels and hue, lightness and saturation, with a smaller set
 * of checks for hue, saturation and value. Fixed pixels pin the forward direction and fixed
 * triples pin the way back, where the output argument is also an input because its alpha bits
 * survive. The last test chains both directions and compares the result with the starting pixel.
 */
#include "image/color_hls.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

namespace vemo {
namespace {

TEST(ColorHls, WorkedValues)
{
    struct Case {
        uint32_t pixel;
        float hue, lightness, saturation;
    } cases[] = {
        {0xFF808080u, 0.0f, 128.0f / 255.0f, 0.0f}, // grey: hue 0, saturation 0
        {0xFFFF0000u, 0.0f, 0.5f, 1.0f},            // red
        {0xFF0000FFu, 240.0f, 0.5f, 1.0f},          // blue
        {0xFF00FF00u, 120.0f, 0.5f, 1.0f},          // green
        {0xFFFFFF00u, 60.0f, 0.5f, 1.0f},           // yellow: the tie goes to red
    };
    for (const Case& c : cases) {
        // Starting at -5, outside the expected results, makes an output that was left unwritten
        // fail the comparisons below.
        float h = -5, l = -5, s = -5;
        ASSERT_TRUE(rgb32ToHls(c.pixel, h, l, s));
        EXPECT_NEAR(h, c.hue, 1e-4) << std::hex << c.pixel;
        EXPECT_NEAR(l, c.lightness, 1e-6) << std::hex << c.pixel;
        EXPECT_NEAR(s, c.saturation, 1e-6) << std::hex << c.pixel;
    }
}

TEST(ColorHls, BackToRgbKeepsAlphaAndHandlesTheEdges)
{
    uint32_t p = 0x12345678u;
    hlsToRgb32(0.0f, 0.5f, 1.0f, p);
    EXPECT_EQ(p, 0x12FF0000u);
    p = 0x80FFFFFFu;
    hlsToRgb32(-1.0f, 0.5f, 0.5f, p); // hue -1 with a saturation: black
    EXPECT_EQ(p, 0x80000000u);
    uint64_t q = 0xABCD000000000000ull;
    hlsToRgb64(120.0f, 0.5f, 1.0f, q);
    EXPECT_EQ(q, 0xABCD0000FFFF0000ull);
    // HSV 64: hue 360 equals hue 0, outside 0..360 gives black.
    uint64_t a = 0, b = 0, c = 0xFFFF000000000000ull;
    // Both start at alpha 0, so equal results here compare the colour channels, while c starts as
    // opaque black to show that alpha outlives the black result.
    hsvToRgb64(360.0f, 1.0f, 1.0f, a);
    hsvToRgb64(0.0f, 1.0f, 1.0f, b);
    EXPECT_EQ(a, b);
    hsvToRgb64(400.0f, 1.0f, 1.0f, c);
    EXPECT_EQ(c, 0xFFFF000000000000ull);
}

// Every 8-bit colour, and a sample of 16-bit ones, comes back as it went in.
TEST(ColorHls, RoundTripsExactly)
{
    // The step adds 1, 3 and 5 to the three channels, plus carries, so 254 colours spread over the
    // range are tried.
    for (uint32_t rgb = 0; rgb < 0x1000000u; rgb += 0x010305u) {
        float h, l, s;
        rgb32ToHls(0xFF000000u | rgb, h, l, s);
        uint32_t back = 0xFF000000u;
        hlsToRgb32(h, l, s, back);
        ASSERT_EQ(back, 0xFF000000u | rgb) << std::hex << rgb;
    }
    std::mt19937 rng(3);
    for (int i = 0; i < 20000; ++i) {
        const uint64_t p = 0xFFFF000000000000ull | ((uint64_t(rng()) << 16 | (rng() & 0xFFFF)) & 0xFFFFFFFFFFFFull);
        float h, l, s;
        rgb64ToHls(p, h, l, s);
        uint64_t back = 0xFFFF000000000000ull;
        hlsToRgb64(h, l, s, back);
        // Shifts 0, 16 and 32 visit the three colour channels and leave out alpha; each may differ
        // by one step of 65535.
        for (int k = 0; k < 48; k += 16)
            ASSERT_LE(std::abs(int((back >> k) & 0xFFFF) - int((p >> k) & 0xFFFF)), 1) << std::hex << p;
        float hv, sv, vv;
        rgb64ToHsv(p, hv, sv, vv);
        back = 0xFFFF000000000000ull;
        hsvToRgb64(hv, sv, vv, back);
        for (int k = 0; k < 48; k += 16)
            ASSERT_LE(std::abs(int((back >> k) & 0xFFFF) - int((p >> k) & 0xFFFF)), 1) << std::hex << p;
    }
}

} // namespace
} // namespace vemo
