// A soft dab's kernel as the radial falloff of a blend parameter: the spans
// that honour it must equal, pixel for pixel, the same span run without a
// falloff on the coverage the falloff rule gives.
#include "blend/dab_kernel.h"
#include "blend/span_color32.h"
#include "blend/span_cov8.h"
#include "image/image8.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

using namespace vemo;

// With p.x = 0 the row runs past both sides of the disc: on row 5 columns 12 to 28 are inside, and
// the rest of the 48 are outside.
constexpr int kCount = 48;
// The three 16-bit channels of a 64-bit pixel; the 16 bits above them are alpha.
constexpr uint64_t kColorBits = 0x0000FFFFFFFFFFFFull;

// gtest builds a new fixture for each test, so the kernel, the texture and the fixed random seed
// start out the same whichever tests run. Each draw moves rng on, so the order of coverageRow()
// and row64() decides a test's data.
struct TFalloffFixture : testing::Test {
    TDabKernel kernel;
    CImage8 texture{7, 5};
    std::mt19937 rng{1234};

    TFalloffFixture()
    {
        // The spans must cut radius 9.6 and centre (20.3, 5.8) down, not round them, since
        // falloff() counts with 9 and (20, 5); rounding would give 10 and (20, 6).
        kernel.build(9.6, 255, 0, 1.0);
        kernel.setCenter(20.3, 5.8); // integer centre (20, 5), radius 9
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 7; ++x)
                texture.setPixel(x, y, (x * 61 + y * 97) % 256);
    }

    // The falloff rule written out: div255(c W[4 d2 / r]) inside, else 0.
    int falloff(int px, int py, int c) const
    {
        const int d2 = (px - 20) * (px - 20) + (py - 5) * (py - 5);
        // A pixel exactly 9 away, such as (29, 5), is already outside.
        if (d2 >= 81)
            return 0;
        // The largest d2 that gets here is 80, so the table index ends at 4 * 80 / 9 = 35. The
        // shifts divide by 255, rounding down, and keep full weight whole: 255 * 255 = 65025 gives
        // (65026 + 254) >> 8 = 255.
        return int((uint32_t(c) * uint32_t(kernel.table[4 * d2 / 9]) + 1
                    + ((uint32_t(c) * uint32_t(kernel.table[4 * d2 / 9]) + 1) >> 8))
                   >> 8);
    }
    // Coverage c of span pixel i after the texture, or c itself without one. The lookup wraps, so
    // pixel x = 20 with offset 3 reads column 23 % 7 = 2 of the 7 wide texture.
    template <class Param>
    int texel(const Param& p, int i, int c) const
    {
        if (!p.texture)
            return c;
        return applyTextureToCoverage(
            c, texture.getPixelWrapped(p.x + i + p.textureOffsetX, p.y + p.textureOffsetY),
            p.textureMode, p.textureStrength);
    }

    // Random coverage with forced extremes: 0 at multiples of 7, 255 at the other multiples of 5.
    // Both kinds also fall inside the disc, 14 and 21 against 15, 20 and 25, so they meet the
    // falloff as well as the empty outside.
    std::vector<uint8_t> coverageRow()
    {
        std::vector<uint8_t> c(kCount);
        for (int i = 0; i < kCount; ++i)
            c[size_t(i)] = i % 7 == 0 ? 0 : (i % 5 == 0 ? 255 : uint8_t(rng() % 256));
        return c;
    }
    std::vector<uint64_t> row64()
    {
        // The cycle of 5 brings the zeros of coverageRow() together with every alpha, since 0, 7,
        // 14, 21 and 28 leave 0, 2, 4, 1 and 3. The forced 255s land on alpha 0.
        static const uint32_t alphas[] = {0, 65535, 40000, 1, 65534};
        std::vector<uint64_t> d(kCount);
        for (int i = 0; i < kCount; ++i)
            d[size_t(i)] = (uint64_t(rng()) & kColorBits) | (uint64_t(alphas[i % 5]) << 48);
        return d;
    }
};

// Destination rows of 64-bit pixels under an 8-bit coverage row.
TEST_F(TFalloffFixture, Cov8To64OpsShapeByTextureThenFalloff)
{
    // Row 5 runs through the centre, rows 0 and 11 cut the disc above and below it, and row 14 is
    // 9 away, so all of that row lies outside.
    for (TBlendOp op : {kBlendNormalOver, kBlendOverAlphaMix, kBlendOverAlphaMix2, kBlendMax})
        for (int row : {0, 5, 11, 14})
            for (bool textured : {false, true})
                for (uint16_t opacity : {uint16_t(65535), uint16_t(40000)})
                    for (uint64_t color : {0xFFFF123480009ABCull, 0x7530FFFF00004000ull}) {
                        SCOPED_TRACE(testing::Message() << "op " << int(op) << " row " << row
                                                        << " tex " << textured << " o "
                                                        << opacity);
                        TBlendParam64 p;
                        p.op = op;
                        p.opacity = opacity;
                        p.color = color;
                        p.falloff = &kernel;
                        p.x = 0;
                        p.y = row;
                        if (textured) {
                            p.texture = &texture;
                            p.textureMode = kTextureModeSubtract;
                            p.textureStrength = 200;
                            p.textureOffsetX = 3;
                        }
                        const std::vector<uint8_t> src = coverageRow();
                        std::vector<uint64_t> dst = row64();
                        // The span blends in place, so the expected pixels are worked out from
                        // this copy.
                        const std::vector<uint64_t> before = dst;
                        blendSpanCov8To64(p, src.data(), 0, dst.data(), 0, kCount);

                        // Same op, opacity and colour, but neither falloff nor texture: both are
                        // already in the coverage handed to it.
                        TBlendParam64 plain;
                        plain.op = op;
                        plain.opacity = opacity;
                        plain.color = color;
                        for (int i = 0; i < kCount; ++i) {
                            uint64_t e = before[size_t(i)];
                            const int c = src[size_t(i)];
                            // Source coverage 0 is passed over before any shaping, so even an
                            // alpha 0 pixel keeps its channels, unlike under a coverage that
                            // shaping brings down to 0. kBlendOverAlphaMix also passes over a
                            // pixel that already equals the colour.
                            const bool skip = c == 0 || (op == kBlendOverAlphaMix && e == color);
                            if (!skip) {
                                // The nesting fixes the order, and the order matters because each
                                // step gives a whole number to the next.
                                const int shaped = falloff(i, row, texel(p, i, c));
                                if (shaped == 0) {
                                    // No weight: only an empty pixel changes, taking
                                    // the colour's channels at alpha 0.
                                    if ((e >> 48) == 0)
                                        e = color & kColorBits;
                                } else {
                                    const uint8_t s = uint8_t(shaped);
                                    e = blendPixelCov8To64(plain, &e, &s);
                                }
                            }
                            ASSERT_EQ(dst[size_t(i)], e) << "pixel " << i;
                        }
                    }
}

// These 16-bit pixels have no alpha, so a weight of 0 leaves the pixel as it was and no rule for
// empty pixels is needed.
TEST_F(TFalloffFixture, Cov8To16OpsShapeByFalloffThenTexture)
{
    for (TBlendOp op : {kBlendNormal, kBlendNormalOver, kBlendMax})
        for (int row : {0, 5, 9, 14})
            for (bool textured : {false, true})
                for (uint16_t opacity : {uint16_t(65535), uint16_t(30000)}) {
                    SCOPED_TRACE(testing::Message() << "op " << int(op) << " row " << row
                                                    << " tex " << textured);
                    TBlendParam16 p;
                    p.op = op;
                    p.opacity = opacity;
                    p.color = 50000;
                    p.falloff = &kernel;
                    p.x = 0;
                    p.y = row;
                    if (textured) {
                        p.texture = &texture;
                        p.textureMode = kTextureModeSubtract;
                        p.textureStrength = 255;
                    }
                    const std::vector<uint8_t> src = coverageRow();
                    std::vector<uint16_t> dst(kCount);
                    for (uint16_t& d : dst)
                        d = uint16_t(rng());
                    const std::vector<uint16_t> before = dst;
                    blendSpanCov8To16(p, src.data(), 0, dst.data(), 0, kCount);

                    TBlendParam16 plain;
                    plain.op = op;
                    plain.opacity = opacity;
                    plain.color = 50000;
                    for (int i = 0; i < kCount; ++i) {
                        uint16_t e = before[size_t(i)];
                        const int c = src[size_t(i)];
                        if (c != 0) {
                            // The falloff is the inner call here, so the texture works on coverage
                            // the disc has already lowered. It may still bring that to 0, which is
                            // why s is tested again.
                            const uint8_t s = uint8_t(texel(p, i, falloff(i, row, c)));
                            if (s != 0)
                                e = blendPixelCov8To16(plain, &e, &s);
                        }
                        ASSERT_EQ(dst[size_t(i)], e) << "pixel " << i;
                    }
                }
}

// The source pixel's own alpha takes the place of a coverage row: texture and then falloff shape
// it, while the colour bytes stay. A source pixel of alpha 0 is passed over, whatever the
// destination holds.
TEST_F(TFalloffFixture, Color32To64NormalOverShapesSourceAlpha)
{
    for (int row : {2, 5, 13})
        for (bool textured : {false, true}) {
            TBlendParam64 p;
            p.op = kBlendNormalOver;
            p.opacity = 50000;
            p.falloff = &kernel;
            // A start other than 0 shows that the falloff is taken at p.x + i: on row 5 the disc
            // covers span pixels 8 to 24.
            p.x = 4;
            p.y = row;
            if (textured) {
                p.texture = &texture;
                p.textureMode = kTextureModeMultiply;
                p.textureStrength = 180;
            }
            std::vector<uint32_t> src(kCount);
            for (int i = 0; i < kCount; ++i)
                src[size_t(i)] =
                    (rng() & 0x00FFFFFFu) | (uint32_t(i % 6 == 0 ? 0 : rng() % 256) << 24);
            std::vector<uint64_t> dst = row64();
            const std::vector<uint64_t> before = dst;
            blendSpanColor32To64(p, src.data(), 0, dst.data(), 0, kCount);

            TBlendParam64 plain;
            plain.op = kBlendNormalOver;
            plain.opacity = 50000;
            for (int i = 0; i < kCount; ++i) {
                uint64_t e = before[size_t(i)];
                const uint32_t s = src[size_t(i)];
                if ((s >> 24) != 0) {
                    const int shaped = falloff(4 + i, row, texel(p, i, int(s >> 24)));
                    if (shaped == 0) {
                        if ((e >> 48) == 0) {
                            // The channels shifted into 16 bits, alpha 0.
                            e = 0;
                            // Byte k moves to the high half of 16-bit channel k, so 0xAB becomes
                            // 0xAB00, not the 0xABAB of a full range scaling.
                            for (int k = 0; k < 3; ++k)
                                e |= uint64_t(((s >> (8 * k)) & 0xFF) << 8) << (16 * k);
                        }
                    } else {
                        // The expected pixel comes from the same span function, run on one source
                        // pixel whose alpha is already shaped.
                        const uint32_t one = (s & 0x00FFFFFFu) | (uint32_t(shaped) << 24);
                        blendSpanColor32To64(plain, &one, 0, &e, 0, 1);
                    }
                }
                ASSERT_EQ(dst[size_t(i)], e) << "row " << row << " pixel " << i;
            }
        }
}

// Without a falloff the spans are as before: the falloff only ever lowers
// the coverage inside its radius and clears it outside.
TEST_F(TFalloffFixture, FalloffOutsideRadiusLeavesOpaquePixels)
{
    TBlendParam64 p;
    p.op = kBlendNormalOver;
    p.color = 0xFFFF00000000FFFFull;
    p.falloff = &kernel;
    p.y = 30; // every pixel of the row lies outside the radius
    // Full coverage and an opaque destination leave the falloff as the one thing tested: no pixel
    // is passed over for coverage 0, and the recolouring of alpha 0 pixels cannot apply.
    const std::vector<uint8_t> src(kCount, 255);
    std::vector<uint64_t> dst(kCount, 0xFFFF111122223333ull);
    blendSpanCov8To64(p, src.data(), 0, dst.data(), 0, kCount);
    for (uint64_t d : dst)
        EXPECT_EQ(d, 0xFFFF111122223333ull);
}

} // namespace
