/*
 * Checks the colour conversions against hand-worked values and by round trips, with no state
 * shared between the tests. Integer HSV counts hue in tenths of a degree up to 3600, saturation in
 * thousandths and value up to 255, while the float forms use degrees and fractions of 1. Grey
 * input and hues off the circle are pinned next to the plain cases, because they give a fixed hue
 * or black instead of an error.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "blend/color_model.h"

using namespace vemo;

namespace {

// The colour is packed 0xRRGGBB. Greys and black expect hue 0 and saturation 0, so the result is
// fixed even where a hue has no meaning.
struct THsvCase {
    uint32_t rgb;
    int hue, saturation, value;
};

TEST(ColorModel, RgbToHsvCases)
{
    const THsvCase cases[] = {
        {0x0000FF, 2400, 1000, 255}, {0x808080, 0, 0, 128}, {0x000000, 0, 0, 0},
        {0xFF0000, 0, 1000, 255},    {0x00FF00, 1200, 1000, 255}, {0xFF00FF, 3000, 1000, 255},
        // R max, G < B: h = 100 * (0 - 128) / 255 = -50, hue = -300 + 3600.
        {0xFF0080, 3300, 1000, 255}, {0xFFFFFF, 0, 0, 255},
    };
    for (const THsvCase& c : cases) {
        // No expected value is negative, so an output the call left unwritten would show up as -7.
        int h = -7, s = -7, v = -7;
        EXPECT_TRUE(rgbToHsv(c.rgb, h, s, v));
        EXPECT_EQ(h, c.hue) << std::hex << c.rgb;
        EXPECT_EQ(s, c.saturation) << std::hex << c.rgb;
        EXPECT_EQ(v, c.value) << std::hex << c.rgb;
    }
}

TEST(ColorModel, HsvToRgbCases)
{
    struct TCase {
        int hue, saturation, value;
        uint8_t bgr[3];
    };
    // Expected bytes are in B, G, R order. For {3600, 500, 200} the hue equals 0, so red holds 200
    // and the other two get (1000 - 500) * 200 / 1000 = 100. Hues -1 and 3700 lie off the circle
    // and give black.
    const TCase cases[] = {
        {0, 1000, 255, {0, 0, 255}},     {3600, 1000, 255, {0, 0, 255}},
        {1200, 1000, 255, {0, 255, 0}},  {2400, 1000, 255, {255, 0, 0}},
        {0, 0, 77, {77, 77, 77}},        {3600, 500, 200, {100, 100, 200}},
        {-1, 1000, 255, {0, 0, 0}},      {3700, 1000, 255, {0, 0, 0}},
        // Sector 0, f = 300: t = (1000 - 1000 * 700 / 1000) * 255 / 1000 = 76.
        {180, 1000, 255, {0, 76, 255}},
    };
    for (const TCase& c : cases) {
        // Non-zero start values prove that the black results are really written.
        uint8_t out[3] = {1, 2, 3};
        hsvToRgb(c.hue, c.saturation, c.value, out);
        EXPECT_EQ(out[0], c.bgr[0]) << c.hue;
        EXPECT_EQ(out[1], c.bgr[1]) << c.hue;
        EXPECT_EQ(out[2], c.bgr[2]) << c.hue;
        int r, g, b;
        // The int variant has to agree with the byte variant; red is compared with out[2] because
        // the bytes run B, G, R.
        hsvToRgbInts(c.hue, c.saturation, c.value, r, g, b);
        EXPECT_EQ(r, out[2]);
        EXPECT_EQ(g, out[1]);
        EXPECT_EQ(b, out[0]);
    }
}

// Integer HSV loses little: every colour comes back within a few steps.
TEST(ColorModel, HsvRoundTripIsClose)
{
    // The step changes all three bytes at once, so 254 samples spread over the cube instead of
    // running along one channel.
    for (uint32_t rgb = 0; rgb < 0x1000000; rgb += 0x010307) {
        int h, s, v;
        ASSERT_TRUE(rgbToHsv(rgb, h, s, v));
        int r, g, b;
        hsvToRgbInts(h, s, v, r, g, b);
        EXPECT_NEAR(r, int((rgb >> 16) & 255), 4) << std::hex << rgb;
        EXPECT_NEAR(g, int((rgb >> 8) & 255), 4) << std::hex << rgb;
        EXPECT_NEAR(b, int(rgb & 255), 4) << std::hex << rgb;
    }
}

// The ramp climbs from low to high over 0 to 60 degrees, stays high until 180, falls until 240 and
// then stays low. Hue 30 gives 0.2 + 0.6 * 30 / 60 = 0.5. Hues 390 and -330 both wrap to 30.
TEST(ColorModel, HueRampValue)
{
    EXPECT_FLOAT_EQ(hueRampValue(0.2f, 0.8f, 30.0f), 0.5f);
    EXPECT_FLOAT_EQ(hueRampValue(0.2f, 0.8f, 120.0f), 0.8f);
    EXPECT_FLOAT_EQ(hueRampValue(0.2f, 0.8f, 210.0f), 0.5f);
    EXPECT_FLOAT_EQ(hueRampValue(0.2f, 0.8f, 300.0f), 0.2f);
    EXPECT_FLOAT_EQ(hueRampValue(0.2f, 0.8f, 390.0f), 0.5f);
    EXPECT_FLOAT_EQ(hueRampValue(0.2f, 0.8f, -330.0f), 0.5f);
}

TEST(ColorModel, HueChromaLumaSplit)
{
    float h, c, l;
    rgbToHueChromaLuma32(0xFFFFFFFFu, h, c, l);
    // Hue -1 marks a colour without hue; white, black and mid grey all report it.
    EXPECT_EQ(h, -1.0f);
    EXPECT_EQ(c, 0.0f);
    EXPECT_EQ(l, 1.0f);
    rgbToHueChromaLuma32(0xFF000000u, h, c, l);
    EXPECT_EQ(h, -1.0f);
    EXPECT_EQ(l, 0.0f);
    rgbToHueChromaLuma32(0xFF808080u, h, c, l);
    EXPECT_EQ(h, -1.0f);
    EXPECT_EQ(c, 0.0f);
    rgbToHueChromaLuma32(0xFFFF0000u, h, c, l);
    EXPECT_FLOAT_EQ(h, 0.0f);
    EXPECT_FLOAT_EQ(c, 1.0f);
    EXPECT_FLOAT_EQ(l, 0.3f);
    rgbToHueChromaLuma32(0xFF0000FFu, h, c, l);
    EXPECT_FLOAT_EQ(h, 240.0f);
    rgbToHueChromaLuma32(0xFFFF00FFu, h, c, l); // magenta: (0 - 1) * 60 + 360
    EXPECT_FLOAT_EQ(h, 300.0f);
    // The 64-bit form holds 16 bits per channel with alpha on top, then red, green and blue, and
    // gives the same 0 to 1 ranges.
    rgbToHueChromaLuma64(0xFFFF0000FFFF0000ull, h, c, l); // pure green
    EXPECT_FLOAT_EQ(h, 120.0f);
    EXPECT_FLOAT_EQ(l, 0.59f);
}

TEST(ColorModel, HueChromaLumaRebuild)
{
    int r, g, b;
    hueChromaLumaToRgb(0.0f, 1.0f, 0.3f, 255, r, g, b);
    EXPECT_EQ(r, 255);
    EXPECT_EQ(g, 0);
    EXPECT_EQ(b, 0);
    // Above the hue's own luma the minor channels lighten.
    hueChromaLumaToRgb(0.0f, 1.0f, 0.6f, 255, r, g, b);
    EXPECT_EQ(r, 255);
    EXPECT_GT(g, 0);
    EXPECT_EQ(g, b);
    // Grey: every channel max * luma, truncated.
    hueChromaLumaToRgb(-1.0f, 0.5f, 0.5f, 65535, r, g, b);
    // Hue -1 makes the rebuild ignore the chroma of 0.5: 65535 * 0.5 = 32767.5, cut to 32767.
    EXPECT_EQ(r, 32767);
    EXPECT_EQ(g, 32767);
    EXPECT_EQ(b, 32767);
    // A hue above 360 gives black here, unlike hueRampValue, which wraps it.
    hueChromaLumaToRgb(400.0f, 1.0f, 0.5f, 255, r, g, b);
    EXPECT_EQ(r + g + b, 0);
}

// Split and rebuild give the colour back (to a step) for colours across the
// cube; the rebuilt luma holds.
TEST(ColorModel, HueChromaLumaRoundTrip)
{
    // These 51 colours have a top byte of 0, so the split must not depend on alpha.
    for (uint32_t rgb = 0; rgb < 0x1000000; rgb += 0x050B11) {
        float h, c, l;
        rgbToHueChromaLuma32(rgb, h, c, l);
        int r, g, b;
        hueChromaLumaToRgb(h, c, l, 255, r, g, b);
        EXPECT_NEAR(r, int((rgb >> 16) & 255), 1) << std::hex << rgb;
        EXPECT_NEAR(g, int((rgb >> 8) & 255), 1) << std::hex << rgb;
        EXPECT_NEAR(b, int(rgb & 255), 1) << std::hex << rgb;
    }
}

TEST(ColorModel, OklabRoundTripAndWhite)
{
    float L, a, b;
    linearRgbToOklab(1.0f, 1.0f, 1.0f, L, a, b);
    EXPECT_NEAR(L, 1.0f, 1e-4);
    EXPECT_NEAR(a, 0.0f, 1e-4);
    EXPECT_NEAR(b, 0.0f, 1e-4);
    // The last input has a negative red, outside the displayable range; it has to come back as
    // -0.1, so neither direction may clamp.
    const float inputs[][3] = {{0.2f, 0.5f, 0.9f}, {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {-0.1f, 0.5f, 0.2f}};
    for (const auto& in : inputs) {
        linearRgbToOklab(in[0], in[1], in[2], L, a, b);
        ASSERT_FALSE(std::isnan(L));
        float r, g, bb;
        oklabToLinearRgb(L, a, b, r, g, bb);
        EXPECT_NEAR(r, in[0], 1e-3);
        EXPECT_NEAR(g, in[1], 1e-3);
        EXPECT_NEAR(bb, in[2], 1e-3);
    }
}

TEST(ColorModel, FloatHsvKeepsAlphaAndTruncates)
{
    struct Case {
        float hue, saturation, value;
        uint32_t start, result;
    };
    // Saturation 0 is decided before the hue range: -30 gives black when saturated but 7F grey
    // when not.
    const Case cases[] = {
        {0.0f, 1.0f, 1.0f, 0xFF000000u, 0xFFFF0000u},
        {360.0f, 1.0f, 1.0f, 0x12000000u, 0x12FF0000u}, // 360 is red, alpha kept
        {90.0f, 1.0f, 1.0f, 0xFF000000u, 0xFF7FFF00u},  // 127.5 truncated
        {240.0f, 1.0f, 0.5f, 0x00ABCDEFu, 0x0000007Fu},
        {123.0f, 0.0f, 0.5f, 0xFF000000u, 0xFF7F7F7Fu},
        {30.0f, 1.0f, 1.0f, 0xFF000000u, 0xFFFF7F00u},
        {400.0f, 1.0f, 1.0f, 0xFF123456u, 0xFF000000u},  // past the circle: black
        {-30.0f, 1.0f, 1.0f, 0x80123456u, 0x80000000u},  // before it too
        {-30.0f, 0.0f, 0.5f, 0xFF000000u, 0xFF7F7F7Fu},  // grey has no hue
    };
    for (const Case& c : cases) {
        uint32_t colour = c.start;
        // The colour is both input and output: its alpha is kept and its RGB replaced. A hue off
        // the circle still returns true.
        EXPECT_TRUE(hsvToRgb32(c.hue, c.saturation, c.value, colour));
        EXPECT_EQ(colour, c.result) << c.hue;
    }
}

TEST(ColorModel, FloatHsvOfColours)
{
    struct Case {
        uint32_t colour;
        float hue, saturation, value;
    };
    // Grey reports hue 0 here, not the -1 of the chroma split. The last case gives about 329.88
    // degrees, where the integer version above settles on 3300 tenths.
    const Case cases[] = {
        {0xFF808080u, 0.0f, 0.0f, 128.0f / 255.0f},
        {0xFF000000u, 0.0f, 0.0f, 0.0f},
        {0x00FF00FFu, 300.0f, 1.0f, 1.0f},
        {0xFF00FF00u, 120.0f, 1.0f, 1.0f},
        {0xFFFF0080u, 360.0f - 128.0f * 60.0f / 255.0f, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        float h = -1, s = -1, v = -1;
        EXPECT_TRUE(rgb32ToHsv(c.colour, h, s, v));
        EXPECT_NEAR(h, c.hue, 1e-3) << std::hex << c.colour;
        EXPECT_NEAR(s, c.saturation, 1e-5);
        EXPECT_NEAR(v, c.value, 1e-5);
    }
}

} // namespace
