/*
 * Compares the blend functions for 16-bit channels with a reference that follows the same plan as
 * the 32-bit one: blend unpacks, picks keep for ops up to 26 or over for the rest, and packs. The
 * rules are not simply the 8-bit ones widened: ops 26 and 49 leave the destination untouched, ops
 * 20 and 21 go through single-precision floats, and an over result whose alpha rounds to 0 changes
 * nothing. Further tests fix these differences with single pixels, check that ops match their over
 * twins on opaque destinations, and compare the hue, chroma and luma modes with literal results.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "blend/blend_op.h"
#include "blend/blend_tables.h"
#include "blend/color_model.h"
#include "blend/pixel_blend64.h"
#include "support/unity_id.h"

// Its own namespace, so that its names do not meet its unity batch mates'.
namespace MARROWLARK_UNITY_ID {
namespace {

using namespace vemo;

namespace {

// Reference from the formula text: the 32-bit table with 16-bit constants,
// in 64-bit integers throughout.
namespace ref {

// The argument must be 64-bit, since 2 * s * d reaches 8589672450 and needs 33 bits. A single
// product rounds down exactly at the top, 65535 * 65535 giving 65535, but the doubled one gives
// 131069 and not 131070.
int64_t d65535(int64_t x) { return (x + 1 + ((x + 1) >> 16)) >> 16; }
int64_t mn(int64_t a, int64_t b) { return a < b ? a : b; }
int64_t mx(int64_t a, int64_t b) { return a > b ? a : b; }

struct Px {
    int64_t a, r, g, b;
};

Px unpack(uint64_t c)
{
    return {int64_t(c >> 48), int64_t((c >> 32) & 0xFFFF), int64_t((c >> 16) & 0xFFFF), int64_t(c & 0xFFFF)};
}

// A channel outside 0..65535 is reported here before the shifts could let it run into the next
// one.
uint64_t pack(const Px& p)
{
    auto ok = [](int64_t v) { return v >= 0 && v <= 65535; };
    EXPECT_TRUE(ok(p.a) && ok(p.r) && ok(p.g) && ok(p.b));
    return (uint64_t(p.a) << 48) | (uint64_t(p.r) << 32) | (uint64_t(p.g) << 16) | uint64_t(p.b);
}

// Clamps first and then truncates, so 0.5 becomes 32767.5 and then 32767. Rounding to nearest
// would disagree with the expected pixels.
int64_t fromUnit(float m)
{
    const float v = m * 65535.0f;
    return v <= 0.0f ? 0 : v >= 65535.0f ? 65535 : int64_t(v);
}

int64_t m(int op, int64_t s, int64_t d)
{
    switch (op) {
    case 4: return s;
    case 5: return mn(65535, s + d);
    case 7: return mx(0, d - s);
    case 8: return d65535(s * d);
    case 9: return mn(65535, 65536 * d / (s + 1));
    // At d = 32768 the factor 131071 - 2 * d is 65535, so the upper half starts with m = s.
    case 10: return d < 32768 ? d65535(2 * d * s) : 65535 - d65535((65535 - s) * (131071 - 2 * d));
    case 11: return 65535 - d65535((65535 - s) * (65535 - d));
    case 12: return mx(s, d);
    case 13: return mn(s, d);
    case 14: return s > d ? s - d : d - s;
    case 15: return s + d - d65535(2 * s * d);
    // The divisor runs from 65536 down to 1 and is never zero. With s = 65535 any d above 0 is
    // capped at 65535, while d = 0 stays 0.
    case 16: return mn(65535, 65536 * d / (65536 - s));
    case 17: return 65535 - mn(65535, 65536 * (65535 - d) / (s + 1));
    case 18: return mn(65535, s + d);
    case 19: return mx(0, s + d - 65535);
    // The split at 0.5 falls between s = 32767 and s = 32768. Since the result is truncated,
    // regrouping these float operations could move a channel by one.
    case 20: {
        const float sp = float(s) / 65535.0f, dp = float(d) / 65535.0f;
        const float r = sp < 0.5f ? sp * (2.0f * dp) + dp * dp * (1.0f - 2.0f * sp)
                                  : 2.0f * dp * (1.0f - sp) + std::sqrt(dp) * (2.0f * sp - 1.0f);
        return fromUnit(r);
    }
    case 21: {
        const float sp = float(s) / 65535.0f, dp = float(d) / 65535.0f;
        const float r = sp < 0.5f ? sp * (2.0f * dp) : 1.0f - (1.0f - dp) * 2.0f * (1.0f - sp);
        return fromUnit(r);
    }
    }
    ADD_FAILURE() << "no m for op " << op;
    return 0;
}

// Alpha is the destination's on each path. As in the 32-bit reference, hueSkipsGrey is false only
// when over asks for the blended colour.
Px keep(int op, Px dst, Px src, int64_t o, bool premul, bool hueSkipsGrey = true)
{
    if (op == 26)
        return dst;
    const int64_t w = d65535(o * src.a);
    if (w == 0)
        return dst;
    if (op == 6 || (op == 5 && premul)) {
        auto f = [&](int64_t s, int64_t d) { return mn(65535, d + d65535(w * s)); };
        return {dst.a, f(src.r, dst.r), f(src.g, dst.g), f(src.b, dst.b)};
    }
    // The sum of the two products is at most 65535 * 65535, so a single division brings it back
    // into range. The shortcut for full weight gives the same value as the division would.
    auto mixed = [&](int64_t mm, int64_t d) { return w == 65535 ? mm : d65535(mm * w + d * (65535 - w)); };
    if (op >= 22 && op <= 25) {
        float hs, cs, ls, hd, cd, ld;
        // These conversions belong to the code under test, so for ops 22 to 25 this reference
        // checks which parts are swapped and how they are mixed, not the conversions.
        rgbToHueChromaLuma64(pack(src), hs, cs, ls);
        rgbToHueChromaLuma64(pack(dst), hd, cd, ld);
        if (op == 22 && hd == -1.0f && hueSkipsGrey)
            return dst;
        float h = hd, c = cd, l = ld;
        if (op == 22 || op == 24)
            h = hs;
        if (op == 23 || op == 24)
            c = cs;
        if (op == 25)
            l = ls;
        int r, g, b;
        hueChromaLumaToRgb(h, c, l, 65535, r, g, b);
        return {dst.a, mixed(r, dst.r), mixed(g, dst.g), mixed(b, dst.b)};
    }
    return {dst.a, mixed(m(op, src.r, dst.r), dst.r), mixed(m(op, src.g, dst.g), dst.g),
            mixed(m(op, src.b, dst.b), dst.b)};
}

Px over(int op, Px dst, Px src, int64_t o, bool premul)
{
    if (op == 49)
        return dst;
    const int64_t P = o * src.a;
    const int64_t w = d65535(P);
    const int64_t b = dst.a;
    const int64_t L = 65535 * b + P - w * b;
    const int64_t A = d65535(L);
    // The test is on the rounded alpha, not on L as in the 32-bit reference. It guards the
    // division in nOf and also drops sources too faint to reach alpha 1.
    if (A == 0)
        return dst;
    // The destination's share is rounded on its own, so w + e can be one less than A. The average
    // of two equal channels would then fall below their value, which is why nOf returns s for that
    // case.
    const int64_t e = d65535((65535 - w) * b);
    // Equal channels keep their value (no drift when a colour is painted
    // over itself).
    auto nOf = [&](int64_t s, int64_t d) { return s == d ? s : (w * s + e * d) / A; };
    if (op == 27)
        return {A, nOf(src.r, dst.r), nOf(src.g, dst.g), nOf(src.b, dst.b)};
    const Px k = keep(op - 23, dst, src, o, premul, false);
    // On an opaque destination A is 65535, so v is too and f returns the keep colour exactly; the
    // twin test depends on this. On a clear one v is 0 and only the average counts.
    const int64_t v = b == 65535 ? A : d65535(b * A);
    auto f = [&](int64_t kc, int64_t s, int64_t d) {
        return v == 65535 ? kc : d65535(kc * v + nOf(s, d) * (65535 - v));
    };
    return {A, f(k.r, src.r, dst.r), f(k.g, src.g, dst.g), f(k.b, src.b, dst.b)};
}

uint64_t blend(int op, uint64_t dst, uint64_t src, int64_t o, bool premul)
{
    return pack(op <= 26 ? keep(op, unpack(dst), unpack(src), o, premul)
                         : over(op, unpack(dst), unpack(src), o, premul));
}

} // namespace ref

// The low bits of such a generator repeat after short periods. Folding the high bits in matters
// because opacities are taken from the low 16 bits.
struct TLcg64 {
    uint64_t state = 0x9E3779B97F4A7C15ull;
    uint64_t next()
    {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return state ^ (state >> 29);
    }
};

class PixelBlend64Flag : public ::testing::Test {
protected:
    void SetUp() override { m_saved = premultipliedAdd(); }
    void TearDown() override { setPremultipliedAdd(m_saved); }
    bool m_saved = false;
};

// A dense grid of 16-bit values around the edges that matter plus spread
// values in between.
std::vector<uint32_t> denseGrid()
{
    // Sixteen edge values and 24 spread ones make 40, so the triple loop in the alpha grid test
    // runs 64000 pixels for each op and flag setting.
    std::vector<uint32_t> v = {0, 1, 2, 3, 4, 255, 256, 257, 32767, 32768, 32769, 65278, 65279, 65533, 65534, 65535};
    for (uint32_t x = 1000; x < 65535; x += 2731)
        v.push_back(x);
    return v;
}

TEST_F(PixelBlend64Flag, EveryOpMatchesReferenceOnDenseAlphaGrid)
{
    const std::vector<uint32_t> grid = denseGrid();
    for (bool premul : {false, true}) {
        setPremultipliedAdd(premul);
        for (int op = kBlendNormal; op <= kBlendInverseOver; ++op) {
            const TPixelBlend64Func f = pixelBlend64ForOp(op);
            ASSERT_NE(f, nullptr);
            // Restarted for each op, so that all ops see the same pixels and a failure does not
            // depend on the ops before it.
            TLcg64 rng;
            int failures = 0;
            for (uint32_t as : grid) {
                for (uint32_t o : grid) {
                    for (uint32_t ad : grid) {
                        const uint64_t src = (uint64_t(as) << 48) | (rng.next() & 0xFFFFFFFFFFFFull);
                        const uint64_t dst = (uint64_t(ad) << 48) | (rng.next() & 0xFFFFFFFFFFFFull);
                        uint64_t got = dst;
                        f(got, src, o);
                        const uint64_t want = ref::blend(op, dst, src, o, premul);
                        if (got != want && ++failures < 5)
                            ADD_FAILURE() << "op " << op << std::hex << " dst " << dst << " src " << src
                                          << std::dec << " o " << o << std::hex << ": got " << got
                                          << " want " << want;
                    }
                }
            }
            EXPECT_EQ(failures, 0) << "op " << op << " premul " << premul;
        }
    }
}

// Channel pairs on a grid including the extremes, for every op.
TEST_F(PixelBlend64Flag, EveryOpMatchesReferenceOnChannelGrid)
{
    setPremultipliedAdd(false);
    std::vector<uint32_t> values = denseGrid();
    for (uint32_t x = 0; x < 65536; x += 4099)
        values.push_back(x);
    // Each row is source alpha, opacity and destination alpha. The second row has partial opacity,
    // and the third adds a faint destination, where the over ops lean mostly on the average.
    const uint32_t weights[][3] = {{65535, 65535, 65535}, {65535, 40000, 65535}, {50000, 65535, 1234}};
    for (int op = kBlendNormal; op <= kBlendInverseOver; ++op) {
        const TPixelBlend64Func f = pixelBlend64ForOp(op);
        int failures = 0;
        for (const auto& wt : weights) {
            for (uint32_t s : values) {
                for (uint32_t d : values) {
                    // Red pairs s with d. Green pairs 65535 - s with s, and blue d with 65535 - d,
                    // so those two channels sit exactly on the limit where added values start to
                    // be capped.
                    const uint64_t src = (uint64_t(wt[0]) << 48) | (uint64_t(s) << 32)
                        | (uint64_t(65535 - s) << 16) | uint64_t(d);
                    const uint64_t dst = (uint64_t(wt[2]) << 48) | (uint64_t(d) << 32)
                        | (uint64_t(s) << 16) | uint64_t(65535 - d);
                    uint64_t got = dst;
                    f(got, src, wt[1]);
                    if (got != ref::blend(op, dst, src, wt[1], false))
                        ++failures;
                }
            }
        }
        EXPECT_EQ(failures, 0) << "op " << op;
    }
}

TEST(PixelBlend64, NormalOverOntoTransparentGivesSource)
{
    // Here w is 65535 and e is 0, so A is 65535 and the average reduces to s.
    uint64_t px = 0;
    const uint64_t src = 0xFFFF123456789ABCull;
    pixelBlend64NormalOver(px, src, 65535);
    EXPECT_EQ(px, src);
}

TEST(PixelBlend64, FaintSourceOnTransparentLeavesBytes)
{
    // P = 65534, L = 65534 < 65535, so A = 0.
    const uint64_t before = 0x0000AAAABBBBCCCCull;
    uint64_t px = before;
    pixelBlend64NormalOver(px, 0x0001FFFFFFFFFFFFull, 65534);
    EXPECT_EQ(px, before);
    px = before;
    // An op with a blended colour has to leave by the same exit, before that colour is computed.
    pixelBlend64ScreenOver(px, 0x0001FFFFFFFFFFFFull, 65534);
    EXPECT_EQ(px, before);
}

TEST(PixelBlend64, ExclusionOfWhiteOnWhiteIsOne)
{
    // Traced through the formula: 65535 + 65535 - 131069 = 1 for each colour channel, with the
    // alpha kept.
    uint64_t px = 0xFFFFFFFFFFFFFFFFull;
    pixelBlend64Exclusion(px, 0xFFFFFFFFFFFFFFFFull, 65535);
    EXPECT_EQ(px, 0xFFFF000100010001ull);
}

TEST(PixelBlend64, InverseHasNoEffect)
{
    TLcg64 rng;
    for (int i = 0; i < 1000; ++i) {
        const uint64_t dst = rng.next(), src = rng.next();
        uint64_t a = dst, b = dst;
        pixelBlend64Inverse(a, src, unsigned(rng.next() & 0xFFFF));
        pixelBlend64InverseOver(b, src, unsigned(rng.next() & 0xFFFF));
        EXPECT_EQ(a, dst);
        EXPECT_EQ(b, dst);
    }
}

// Painting a colour over itself at partial weight keeps it exactly.
TEST(PixelBlend64, NormalOverOfSameColourDoesNotDrift)
{
    // In the first round w = 15000, e = 25267 and A = 40268. Without the rule for equal channels
    // the blue value 1 would become 40267 / 40268 = 0.
    const uint64_t colour = 0x8000FFFF80000001ull;
    uint64_t px = colour;
    for (int i = 0; i < 10; ++i)
        pixelBlend64NormalOver(px, colour, 30000);
    EXPECT_EQ(px & 0xFFFFFFFFFFFFull, colour & 0xFFFFFFFFFFFFull);
}

TEST_F(PixelBlend64Flag, OverTwinsOnOpaqueDestination)
{
    setPremultipliedAdd(true);
    TLcg64 rng;
    // There is no skip for grey destinations as in the 32-bit test. Three equal 16-bit channels
    // are very unlikely among 5000 draws, and the fixed seed makes the draws the same in each run.
    for (int op = kBlendAddOver; op < kBlendInverseOver; ++op) {
        int failures = 0;
        for (int i = 0; i < 5000; ++i) {
            const uint64_t src = rng.next();
            const unsigned o = unsigned(rng.next() & 0xFFFF);
            const uint64_t dst = 0xFFFF000000000000ull | (rng.next() & 0xFFFFFFFFFFFFull);
            uint64_t a = dst, b = dst;
            pixelBlend64ForOp(op)(a, src, o);
            pixelBlend64ForOp(op - kBlendOverOffset)(b, src, o);
            failures += a != b;
        }
        EXPECT_EQ(failures, 0) << "op " << op;
    }
}

TEST_F(PixelBlend64Flag, AddFlagMakesAddWeighted)
{
    TLcg64 rng;
    setPremultipliedAdd(true);
    for (int i = 0; i < 20000; ++i) {
        const uint64_t dst = rng.next(), src = rng.next();
        const unsigned o = unsigned(rng.next() & 0xFFFF);
        uint64_t a = dst, b = dst;
        pixelBlend64Add(a, src, o);
        pixelBlend64AddWeighted(b, src, o);
        ASSERT_EQ(a, b);
    }
}

TEST(PixelBlend64, To32NormalUsesHighBytes)
{
    uint32_t px = 0x80102030u;
    // Opaque colour, full opacity: w = div255((255 * 65535) >> 8) = 255.
    pixelBlend64To32Normal(px, 0xFFFFAB12CD34EF56ull, 255);
    EXPECT_EQ(px, 0x80ABCDEFu);
    px = 0x80102030u;
    pixelBlend64To32Normal(px, 0xFFFFAB12CD34EF56ull, 0);
    EXPECT_EQ(px, 0x80102030u);
    // Half weight: w = div255((128 * 65535) >> 8) = 128.
    px = 0x80000000u;
    // The source bytes are 255 and the destination's are 0, so each colour channel becomes 255 *
    // 128 / 255 = 128 = 0x80.
    pixelBlend64To32Normal(px, 0xFFFFFF00FF00FF00ull, 128);
    EXPECT_EQ(px, 0x80808080u);
}

TEST(PixelBlend64, HueChromaLumaModesMatchWorkedExamples)
{
    // Worked by hand in exact fractions from the split and rebuild formulas
    // at 16 bits per channel; every rebuilt channel lies at least 0.09 from a
    // whole number, so single precision truncates alike. Alpha is kept.
    const struct {
        const char* what;
        // The functions are named directly, so these rows do not depend on the op lookup.
        void (*blend)(uint64_t&, uint64_t, unsigned);
        uint64_t dst;
        uint64_t src;
        uint64_t want;
    } cases[] = {
        {"hue", pixelBlend64Hue, 0xFFFFC8ED64893257ull, 0xFFFF00000000FFFFull, 0xFFFF6CF46CF4FFFFull},
        {"hue, alpha kept", pixelBlend64Hue, 0x8000284DA0C55A7Full, 0xFFFFFB05C8D30A15ull, 0x800090F577DC187Dull},
        {"hue onto grey", pixelBlend64Hue, 0xFFFF80A580A580A5ull, 0xFFFFFFFF00000000ull, 0xFFFF80A580A580A5ull},
        {"saturation", pixelBlend64Saturation, 0xFFFFC8ED64893257ull, 0xFFFF1E29C8D33C47ull,
         0xFFFFD3086141285Eull},
        {"saturation, light result", pixelBlend64Saturation, 0xFFFF5A7F82A7C8EDull, 0xFFFFFFFF0000808Bull,
         0xFFFF400985D6FFFFull},
        {"colour", pixelBlend64Color, 0xFFFF3C61789DC8EDull, 0xFFFFDCE728335A65ull, 0xFFFFE85933A565D7ull},
        {"colour onto a light destination", pixelBlend64Color, 0xFFFFF115E70BC8EDull, 0xFFFFC8D3141F141Full,
         0xFFFFFFFFDBEBDBEBull},
        {"luminosity", pixelBlend64Luminosity, 0xFFFFDD01284D5A7Full, 0xFFFF3C477883C8D3ull,
         0xFFFFE83F338B65BDull},
        {"luminosity, light source", pixelBlend64Luminosity, 0xFFFF14393C61C8EDull, 0xFFFFFB05FB05F0FBull,
         0xFFFFF7FBF9C3FFFFull},
        {"luminosity, dark source", pixelBlend64Luminosity, 0xFFFFC35036B02328ull, 0xFFFF0BB80DAC1F40ull,
         0xFFFF286104EC0000ull},
    };
    for (const auto& c : cases) {
        uint64_t px = c.dst;
        // Full opacity and opaque sources give w = 65535, so the rebuilt channels arrive unmixed
        // and can be compared with the hand-worked values.
        c.blend(px, c.src, 65535);
        EXPECT_EQ(px, c.want) << c.what << std::hex << " got " << px;
    }
}

TEST(PixelBlend64, ForOpOutsideLayerOpsIsNull)
{
    for (int op : {-5, 0, 2, 50, 69})
        EXPECT_EQ(pixelBlend64ForOp(op), nullptr) << op;
}

} // namespace

} // namespace
} // namespace MARROWLARK_UNITY_ID
