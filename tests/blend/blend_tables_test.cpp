/*
 * Checks the lookup tables used for blending, the defaults of the blend parameter structs, and the
 * integer arithmetic that applies a texture to coverage. Table entries are compared with known
 * values and with the formula they come from. Texture results are compared first with worked cases
 * and then with a reference written out in the test, and both must match exactly since every
 * division truncates.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "blend/blend_param.h"
#include "blend/blend_tables.h"

using namespace vemo;

namespace {

TEST(BlendTables, SquareRootRamp)
{
    const uint8_t* q = blendTables().sqrtRamp();
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q[0], 0);
    EXPECT_EQ(q[1], 15);
    EXPECT_EQ(q[2], 22);
    EXPECT_EQ(q[3], 27);
    EXPECT_EQ(q[4], 31);
    EXPECT_EQ(q[64], 127);
    EXPECT_EQ(q[254], 254);
    EXPECT_EQ(q[255], 255);
    for (int i = 0; i < 256; ++i) {
        const int r = q[i];
        // Tests for the floor of sqrt(255 * i) in whole numbers, with no floating-point rounding:
        // for i = 2 the product is 510, and 22 * 22 = 484 fits while 23 * 23 = 529 does not.
        EXPECT_TRUE(r * r <= 255 * i && (r + 1) * (r + 1) > 255 * i) << i;
    }
}

TEST(BlendTables, GammaPairs)
{
    const TBlendTables& t = blendTables();
    ASSERT_NE(t.gamma8(), nullptr);
    ASSERT_NE(t.inverseGamma16(), nullptr);
    // Values are truncated, not rounded: 255 * (128 / 255) ^ 1.8 is about 73.7 and gives 73. For
    // the same reason inputs up to 11 come out as 0 below.
    EXPECT_EQ(t.gamma8()[128], 73);
    EXPECT_EQ(t.inverseGamma8()[128], 173);
    EXPECT_EQ(t.inverseGamma8()[1], 11);
    for (int i = 0; i <= 11; ++i)
        EXPECT_EQ(t.gamma8()[i], 0) << i;
    EXPECT_EQ(t.gamma8()[255], 255);
    EXPECT_EQ(t.inverseGamma8()[255], 255);
    EXPECT_EQ(t.gamma16()[0], 0);
    EXPECT_EQ(t.gamma16()[65535], 65535);
    EXPECT_EQ(t.inverseGamma16()[65535], 65535);
    for (int i = 1; i < 65536; i += 97) {
        EXPECT_EQ(t.gamma16()[i], int(std::pow(i / 65535.0, 1.8) * 65535)) << i;
        EXPECT_EQ(t.inverseGamma16()[i], int(std::pow(i / 65535.0, 1 / 1.8) * 65535)) << i;
    }
    // Both curves rise.
    for (int i = 1; i < 65536; ++i) {
        // Neighbours may be equal, since truncation gives the dark end of the gamma curve runs of
        // the same value.
        ASSERT_LE(t.gamma16()[i - 1], t.gamma16()[i]);
        ASSERT_LE(t.inverseGamma16()[i - 1], t.inverseGamma16()[i]);
    }
}

TEST(BlendTables, PrivateInstanceDestroyClearsPointers)
{
    TBlendTables tables;
    EXPECT_NE(tables.sqrtRamp(), nullptr);
    // The square root ramp is there from construction, while the gamma tables are asked for only
    // after this call.
    tables.buildGamma(1.8);
    EXPECT_EQ(tables.gamma8()[128], 73);
    tables.destroy();
    EXPECT_EQ(tables.sqrtRamp(), nullptr);
    EXPECT_EQ(tables.gamma8(), nullptr);
    EXPECT_EQ(tables.inverseGamma8(), nullptr);
    EXPECT_EQ(tables.gamma16(), nullptr);
    EXPECT_EQ(tables.inverseGamma16(), nullptr);
}

TEST(BlendParam, ConstructorDefaults)
{
    const TBlendParam32 p32;
    EXPECT_EQ(p32.slot, -1);
    // An unset slot is stored as -1 but is read as index 0.
    EXPECT_EQ(p32.slotIndex(), 0);
    EXPECT_EQ(p32.op, 0);
    EXPECT_EQ(p32.opacity, 255);
    EXPECT_EQ(p32.gammaMix, 0);
    EXPECT_EQ(p32.color, 0xFF000000u);
    EXPECT_EQ(p32.keyColor, 0u);
    EXPECT_EQ(p32.keyColor32, 0u);
    EXPECT_EQ(p32.tolerance, 1);
    EXPECT_EQ(p32.texture, nullptr);
    EXPECT_EQ(p32.textureMode, kTextureModeSubtract);
    EXPECT_EQ(p32.textureStrength, 255);
    EXPECT_EQ(p32.textureOffsetX, 0);
    EXPECT_EQ(p32.textureOffsetY, 0);
    EXPECT_EQ(p32.falloff, nullptr);
    EXPECT_EQ(p32.x, 0);
    EXPECT_EQ(p32.y, 0);
    EXPECT_EQ(p32.touched.width, 0);
    EXPECT_EQ(p32.touched.height, 0);

    const TBlendParam1 p1;
    EXPECT_EQ(p1.color, 1);
    EXPECT_EQ(p1.opacity, 255);
    // Reading through the base type shows that the 1-bit struct changes the inherited colour. A
    // second field of the same name would leave 255 visible here.
    const TBlendParam8& narrow = p1;
    EXPECT_EQ(narrow.color, 1);
    EXPECT_EQ(TBlendParam8().color, 255);
    EXPECT_EQ(TBlendParam16().color, 65535);
    EXPECT_EQ(TBlendParam16().opacity, 65535);
    EXPECT_EQ(TBlendParam64().color, 0xFFFF000000000000ull);
    EXPECT_EQ(TBlendParam64().opacity, 65535);
    EXPECT_EQ(TBlendParam64().slot, -1);
}

} // namespace

namespace {

// Gives x / 255 rounded down without dividing: 254 gives 0, 255 gives 1, and 255 * 255, the
// largest input used here, gives 255.
int refDiv255(int x) { return (x + 1 + ((x + 1) >> 8)) >> 8; }

TEST(BlendParam, TextureModulationCases)
{
    struct TCase {
        int v, t, mode, k, want;
    };
    // At strength 0, mode 0 keeps the coverage but mode 2 clears it. In mode 1 a texel of 0 at
    // strength 128 takes away 255 * 128 / 255 = 128, so 200 becomes 72. Modes outside 0 to 2
    // return the coverage unchanged.
    const TCase cases[] = {
        {200, 100, 2, 0, 0},   {200, 100, 0, 0, 200}, {200, 255, 1, 255, 200}, {200, 0, 1, 255, 0},
        {200, 0, 1, 128, 72},  {100, 128, 2, 255, 50}, {100, 128, 2, 128, 25}, {100, 128, 0, 255, 50},
        {77, 13, 3, 255, 77},  {77, 13, -1, 0, 77},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(applyTextureToCoverage(c.v, c.t, c.mode, c.k), c.want)
            << c.v << " " << c.t << " " << c.mode << " " << c.k;
}

// Every coverage, texel and a spread of strengths against the rules as
// written.
TEST(BlendParam, TextureModulationMatchesRules)
{
    for (int v = 0; v < 256; ++v)
        for (int t = 0; t < 256; ++t)
            for (int k = 0; k < 256; k += 17) {
                const int mixed = refDiv255((255 - k) * v + k * refDiv255(t * v));
                int c = 255 - t;
                // Full strength needs no scaling, as c * 255 / 255 is c again.
                if (k != 255)
                    c = refDiv255(c * k);
                const int sub = v - c > 0 ? v - c : 0;
                // The inner product is truncated before the strength is applied. Merging both
                // divisions into one could give a result that differs by one.
                const int prod = k == 255 ? refDiv255(t * v) : refDiv255(k * refDiv255(t * v));
                ASSERT_EQ(applyTextureToCoverage(v, t, 0, k), mixed);
                ASSERT_EQ(applyTextureToCoverage(v, t, 1, k), sub);
                ASSERT_EQ(applyTextureToCoverage(v, t, 2, k), prod);
            }
}

} // namespace
