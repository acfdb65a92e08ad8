/*
 * Runs the 32-bit pixel blend functions over grids of alphas, opacities and colours and compares
 * them, bit for bit, with a slower integer reference in ref. There blend unpacks both pixels,
 * sends ops up to 26 to keep and higher ones to over, and packs the answer; over calls keep with
 * op - 23 for the blended colour. The reference takes its hue, chroma and luma conversions from
 * the library itself, so the literal results in WorkedExamples are what check those conversions
 * independently. Tests that set the shared premultiplied-add flag use a fixture that restores it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "blend/blend_op.h"
#include "blend/blend_tables.h"
#include "blend/color_model.h"
#include "blend/pixel_average.h"
#include "blend/pixel_blend32.h"

using namespace vemo;

namespace {

// A reference written straight from the formula text, channel by channel,
// with plain ints and no short-cuts, to compare the optimised code against.
namespace ref {

// Equals x / 255 rounded down for any product of two bytes: 65025 gives (65026 + 254) >> 8 = 255,
// and 65024 gives 254. Op 26 also passes negative values: -65025 gives -65278 >> 8 = -255.
int d255(int x) { return (x + 1 + ((x + 1) >> 8)) >> 8; }
int mn(int a, int b) { return a < b ? a : b; }
int mx(int a, int b) { return a > b ? a : b; }

struct Px {
    int a, r, g, b;
};

Px unpack(uint32_t c) { return {int(c >> 24), int((c >> 16) & 255), int((c >> 8) & 255), int(c & 255)}; }

bool inRange(const Px& p)
{
    auto ok = [](int v) { return v >= 0 && v <= 255; };
    return ok(p.a) && ok(p.r) && ok(p.g) && ok(p.b);
}

uint32_t pack(const Px& p)
{
    return (uint32_t(p.a) << 24) | (uint32_t(p.r) << 16) | (uint32_t(p.g) << 8) | uint32_t(p.b);
}

// Largest q with q * q <= 255 * d, so 0 maps to 0 and 255 to 255. For d = 64 the limit is 16320,
// and since 127 * 127 = 16129 and 128 * 128 = 16384 the result is 127. Searching in integers
// avoids any floating-point rounding.
int sqrtRamp(int d)
{
    int q = 0;
    while ((q + 1) * (q + 1) <= 255 * d)
        ++q;
    return q;
}

// m(s, d) of the keep-alpha table.
int m(int op, int s, int d)
{
    switch (op) {
    case 4: return s;
    case 5: return mn(255, s + d);
    case 7: return mx(0, d - s);
    case 8: return d255(s * d);
    case 9: return mn(255, (256 * d) / (s + 1));
    // The divisor s + 1 cannot be zero. With s = 255 the result is d itself; with s = 0 any d
    // above 0 reaches at least 256 and is capped at 255.
    case 10: return d < 128 ? d255(2 * d * s) : 255 - d255((255 - s) * (511 - 2 * d));
    // The factor 511 - 2 * d falls from 255 at d = 128 to 1 at d = 255, so the upper half starts
    // with m = s.
    case 11: return 255 - d255((255 - s) * (255 - d));
    case 12: return mx(s, d);
    case 13: return mn(s, d);
    case 14: return s > d ? s - d : d - s;
    case 15: return s + d - d255(2 * s * d);
    case 16: return mn(255, (256 * d) / (256 - s));
    case 17: return 255 - mn(255, (256 * (255 - d)) / (s + 1));
    case 18: return mn(255, s + d);
    case 19: return mx(0, s + d - 255);
    // The product d * d * (255 - 2 * s) carries three byte factors, so it is divided twice. The
    // order of the roundings is part of the expected value: s = 0, d = 255 gives 65024 after the
    // first division and 254 after the second.
    case 20:
        if (s < 128)
            return d255(2 * d * s) + d255(d255(d * d * (255 - 2 * s)));
        return d255(2 * d * (255 - s)) + d255((2 * s - 255) * sqrtRamp(d));
    case 21: return s < 128 ? d255(2 * s * d) : 255 - d255((510 - 2 * d) * (255 - s));
    }
    ADD_FAILURE() << "no m for op " << op;
    return 0;
}

// Each path returns the destination's alpha unchanged; only the colour is blended. The over
// function passes hueSkipsGrey = false, so that a grey destination is rebuilt instead of returned
// as it was.
Px keep(int op, Px dst, Px src, int o, bool premul, bool hueSkipsGrey = true)
{
    const int w = d255(o * src.a);
    if (op == 26) {
        auto f = [&](int s, int d) {
            // Both forms agree at full weight because d255(v * 255) is v. A black source on 0x20
            // gives 32 + 191 = 223, while a white source makes 255 - s zero and leaves d alone.
            if (o == 255 && src.a == 255)
                return d + d255((255 - 2 * d) * (255 - s));
            return d + d255((255 - 2 * d) * d255((255 - s) * w));
        };
        return {dst.a, f(src.r, dst.r), f(src.g, dst.g), f(src.b, dst.b)};
    }
    if (op == 8 && src.r == 255 && src.g == 255 && src.b == 255)
        return dst;
    // The weight can round to 0 although neither factor is 0: alpha 1 at opacity 254 gives 254 /
    // 255 = 0.
    if (w == 0)
        return dst;
    // With the flag set, op 5 becomes op 6: the weighted source is added and d is not scaled down.
    // For alpha 35 and opacity 204, w = 28, so red 151 on 12 gives 12 + 16 = 28.
    if (op == 6 || (op == 5 && premul)) {
        auto f = [&](int s, int d) { return mn(255, d + d255(w * s)); };
        return {dst.a, f(src.r, dst.r), f(src.g, dst.g), f(src.b, dst.b)};
    }
    auto mixed = [&](int mm, int d) { return w == 255 ? mm : d255(mm * w + d * (255 - w)); };
    if (op >= 22 && op <= 25) {
        float hs, cs, ls, hd, cd, ld;
        rgbToHueChromaLuma32(pack(src), hs, cs, ls);
        rgbToHueChromaLuma32(pack(dst), hd, cd, ld);
        // A destination hue of exactly -1 marks a grey, which has no hue to replace.
        if (op == 22 && hd == -1.0f && hueSkipsGrey)
            return dst;
        // Parts not taken from the source stay the destination's: op 22 replaces the hue, 23 the
        // chroma, 24 both and 25 the luma.
        float h = hd, c = cd, l = ld;
        if (op == 22 || op == 24)
            h = hs;
        if (op == 23 || op == 24)
            c = cs;
        if (op == 25)
            l = ls;
        int r, g, b;
        hueChromaLumaToRgb(h, c, l, 255, r, g, b);
        return {dst.a, mixed(r, dst.r), mixed(g, dst.g), mixed(b, dst.b)};
    }
    return {dst.a, mixed(m(op, src.r, dst.r), dst.r), mixed(m(op, src.g, dst.g), dst.g),
            mixed(m(op, src.b, dst.b), dst.b)};
}

Px over(int op, Px dst, Px src, int o, bool premul)
{
    const int P = o * src.a;
    const int w = d255(P);
    const int b = dst.a;
    // L is the resulting alpha scaled by 255, and also the divisor of the colour average. It is 0
    // only when b and P are both 0, so the test below both guards the division and keeps the bytes
    // of a clear pixel.
    const int L = 255 * b + P - w * b;
    if (L == 0)
        return dst;
    if (op == 49) {
        const int A = L / 255;
        // The destination weight here is 255 minus P / 255 rounded up, whereas nOf uses 255 - w
        // with w rounded down. For P = 25600 that is 154 against 155, so the two formulas cannot
        // be merged without changing results.
        const int c = b * ((65025 - P) / 255);
        const int v = A * b / 255;
        auto f = [&](int s, int d) {
            const int k = d + d255((255 - 2 * d) * d255((255 - s) * w));
            const int n = (P * s + d * c) / L;
            return (v * k + n * (255 - v)) / 255;
        };
        return {A, f(src.r, dst.r), f(src.g, dst.g), f(src.b, dst.b)};
    }
    // The weights P and b * (255 - w) add up to exactly L, which keeps the average within 0..255.
    // On a clear destination b is 0 and the result is s.
    auto nOf = [&](int s, int d) { return (P * s + b * (255 - w) * d) / L; };
    const int A = d255(L);
    if (op == 27)
        return {A, nOf(src.r, dst.r), nOf(src.g, dst.g), nOf(src.b, dst.b)};
    const Px k = keep(op - 23, dst, src, o, premul, false);
    // On an opaque destination L + 510 is at least 65535, so v is 255 or even 256: P = 25600 gives
    // L = 65125 and v = 256. That is why f tests v > 254 and then returns the keep colour without
    // mixing.
    int v = (L + 510) >> 8;
    if (b != 255)
        v = d255(b * v);
    auto f = [&](int kc, int s, int d) { return v > 254 ? kc : d255(kc * v + nOf(s, d) * (255 - v)); };
    return {A, f(k.r, src.r, dst.r), f(k.g, src.g, dst.g), f(k.b, src.b, dst.b)};
}

uint32_t blend(int op, uint32_t dst, uint32_t src, int o, bool premul)
{
    const Px r = op <= 26 ? keep(op, unpack(dst), unpack(src), o, premul)
                          : over(op, unpack(dst), unpack(src), o, premul);
    // Checked before packing, because a channel outside 0..255 would spill into its neighbours and
    // blur which one was wrong.
    EXPECT_TRUE(inRange(r)) << "op " << op << " dst " << std::hex << dst << " src " << src
                            << " o " << std::dec << o;
    return pack(r);
}

} // namespace ref

// The seed is fixed and the arithmetic wraps at 32 bits, so each run draws the same pixels and a
// failure can be repeated.
struct TLcg {
    uint32_t state = 12345;
    uint32_t next()
    {
        state = state * 1664525u + 1013904223u;
        return state;
    }
};

class PixelBlend32Flag : public ::testing::Test {
protected:
    void SetUp() override { m_saved = premultipliedAdd(); }
    void TearDown() override { setPremultipliedAdd(m_saved); }
    bool m_saved = false;
};

const std::vector<int> kOpacities = {0, 1, 2, 3, 64, 127, 128, 129, 200, 253, 254, 255};

// Every layer op, both add definitions: source alpha x opacity grid x
// destination alpha against the reference, with pseudo-random colours.
TEST_F(PixelBlend32Flag, EveryOpMatchesReferenceOnAlphaGrid)
{
    for (bool premul : {false, true}) {
        setPremultipliedAdd(premul);
        for (int op = kBlendNormal; op <= kBlendInverseOver; ++op) {
            const TPixelBlend32Func f = pixelBlend32ForOp(op);
            ASSERT_NE(f, nullptr);
            TLcg rng;
            int failures = 0;
            for (int as = 0; as < 256; ++as) {
                for (int o : kOpacities) {
                    // Ops up to 26 only copy the destination's alpha, so six values of it are
                    // enough. For the over ops it enters the colour formulas, and all 256 are
                    // tried.
                    for (int ad = 0; ad < 256; ad += (op <= 26 ? 51 : 1)) {
                        const uint32_t src = (uint32_t(as) << 24) | (rng.next() & 0xFFFFFFu);
                        const uint32_t dst = (uint32_t(ad) << 24) | (rng.next() & 0xFFFFFFu);
                        uint32_t got = dst;
                        f(got, src, unsigned(o));
                        const uint32_t want = ref::blend(op, dst, src, o, premul);
                        // The counter rises only on a mismatch, and the first four are printed;
                        // the rest show up in the total below.
                        if (got != want && ++failures < 5)
                            ADD_FAILURE() << "op " << op << " premul " << premul << std::hex << " dst "
                                          << dst << " src " << src << std::dec << " o " << o << std::hex
                                          << ": got " << got << " want " << want;
                    }
                }
            }
            EXPECT_EQ(failures, 0) << "op " << op;
        }
    }
}

// Every source channel against every destination channel, per op, at a few
// weights (the red channel carries the pair; green and blue vary too).
TEST_F(PixelBlend32Flag, EveryOpMatchesReferenceOnChannelGrid)
{
    setPremultipliedAdd(true);
    // Each row is source alpha, opacity and destination alpha. The first row gives w = 255, which
    // exposes the raw channel formula without mixing.
    const int weights[][3] = {{255, 255, 255}, {255, 128, 255}, {200, 255, 77}, {37, 190, 255}};
    for (int op = kBlendNormal; op <= kBlendInverseOver; ++op) {
        const TPixelBlend32Func f = pixelBlend32ForOp(op);
        int failures = 0;
        for (const auto& wt : weights) {
            for (int s = 0; s < 256; ++s) {
                for (int d = 0; d < 256; ++d) {
                    const uint32_t src = (uint32_t(wt[0]) << 24) | (uint32_t(s) << 16)
                        | (uint32_t(255 - s) << 8) | uint32_t((s * 7) & 255);
                    const uint32_t dst = (uint32_t(wt[2]) << 24) | (uint32_t(d) << 16)
                        | (uint32_t((d * 3) & 255) << 8) | uint32_t(255 - d);
                    uint32_t got = dst;
                    f(got, src, unsigned(wt[1]));
                    if (got != ref::blend(op, dst, src, wt[1], true))
                        ++failures;
                }
            }
        }
        EXPECT_EQ(failures, 0) << "op " << op;
    }
}

// The two hottest formulas over every colour alpha x opacity x destination
// alpha.
TEST(PixelBlend32, NormalAndNormalOverFullAlphaCube)
{
    TLcg rng;
    int failures = 0;
    for (int as = 0; as < 256; ++as) {
        for (int o = 0; o < 256; ++o) {
            for (int ad = 0; ad < 256; ++ad) {
                const uint32_t src = (uint32_t(as) << 24) | (rng.next() & 0xFFFFFFu);
                const uint32_t dst = (uint32_t(ad) << 24) | (rng.next() & 0xFFFFFFu);
                uint32_t got = dst;
                pixelBlend32NormalOver(got, src, unsigned(o));
                if (got != ref::blend(kBlendNormalOver, dst, src, o, false))
                    ++failures;
                got = dst;
                pixelBlend32Normal(got, src, unsigned(o));
                if (got != ref::blend(kBlendNormal, dst, src, o, false))
                    ++failures;
            }
        }
    }
    EXPECT_EQ(failures, 0);
}

struct TWorkedCase {
    const char* what;
    int op;
    bool premul;
    uint32_t dst;
    uint32_t src;
    unsigned opacity;
    uint32_t want;
};

TEST_F(PixelBlend32Flag, WorkedExamples)
{
    // The first row traced: P = 128 * 200 = 25600 and w = 100, so red is (255 * 100 + 16 * 155) /
    // 255 = 109 = 0x6D, and the alpha 0x80 is kept.
    const TWorkedCase cases[] = {
        {"normal", kBlendNormal, false, 0x80102030u, 0x80FF8040u, 200, 0x806D4536u},
        {"premultiplied add", kBlendAdd, true, 0x140CA1A8u, 0x2397C884u, 204, 0x141CB6B6u},
        {"normal zero opacity", kBlendNormal, false, 0x80102030u, 0xFFFFFFFFu, 0, 0x80102030u},
        {"mul by white", kBlendMul, false, 0x7F123456u, 0x20FFFFFFu, 255, 0x7F123456u},
        {"normal over onto transparent", kBlendNormalOver, false, 0x00000000u, 0xFF336699u, 255, 0xFF336699u},
        {"clear over clear keeps bytes", kBlendNormalOver, false, 0x00ABCDEFu, 0x00123456u, 255, 0x00ABCDEFu},
        {"inverse at zero opacity", kBlendInverse, false, 0xFF204060u, 0xFF000000u, 0, 0xFF204060u},
        {"inverse full black source", kBlendInverse, false, 0xFF204060u, 0xFF000000u, 255, 0xFFDFBF9Fu},
        // The hue, chroma and luma modes, worked by hand in exact fractions
        // from the split and rebuild formulas; every rebuilt channel lies at
        // least 0.03 from a whole number, so single precision truncates alike.
        // Luminosity of (60, 120, 200) onto (220, 40, 90): the destination's
        // hue (40 - 90) * 60 / 180 + 360 = 343.33 is sector 5 (red, blue,
        // green) with x = 1 - (343.33 / 60 - 5) = 0.2778 and chroma 180; the
        // source's luma 0.3 * 60 + 0.59 * 120 + 0.11 * 200 = 110.8. Green =
        // 110.8 - (0.3 * 180 + 0.11 * 0.2778 * 180) = 51.3, red = 180 + 51.3,
        // blue = 0.2778 * 180 + 51.3 = 101.3.
        {"luminosity", kBlendLuminosity, false, 0xFFDC285Au, 0xFF3C78C8u, 255, 0xFFE73365u},
        {"luminosity, light source", kBlendLuminosity, false, 0xFF143CC8u, 0xFFFAFAF0u, 255, 0xFFF6F8FFu},
        {"luminosity, dark source", kBlendLuminosity, false, 0xFFC83228u, 0xFF0A0C1Eu, 255, 0xFF270200u},
        {"hue", kBlendHue, false, 0xFFC86432u, 0xFF0000FFu, 255, 0xFF6C6CFFu},
        {"hue, alpha kept", kBlendHue, false, 0x8028A05Au, 0xFFFAC80Au, 255, 0x80907718u},
        {"hue onto grey", kBlendHue, false, 0xFF808080u, 0xFFFF0000u, 255, 0xFF808080u},
        {"saturation", kBlendSaturation, false, 0xFFC86432u, 0xFF1EC83Cu, 255, 0xFFD26028u},
        {"saturation, light result", kBlendSaturation, false, 0xFF5A82C8u, 0xFFFF0080u, 255, 0xFF3F85FFu},
        {"colour", kBlendColor, false, 0xFF3C78C8u, 0xFFDC285Au, 255, 0xFFE73365u},
        {"colour onto a light destination", kBlendColor, false, 0xFFF0E6C8u, 0xFFC81414u, 255, 0xFFFFDADAu},
    };
    for (const TWorkedCase& c : cases) {
        setPremultipliedAdd(c.premul);
        uint32_t px = c.dst;
        pixelBlend32ForOp(c.op)(px, c.src, c.opacity);
        EXPECT_EQ(px, c.want) << c.what << std::hex << " got " << px;
    }
}

TEST(PixelBlend32, DivideByZeroChannelClipsTo255)
{
    uint32_t px = 0xFF010203u;
    // The divisor is 0 + 1, so even the smallest channel here, 1, becomes 256 and is clipped.
    pixelBlend32Div(px, 0xFF000000u, 255);
    EXPECT_EQ(px, 0xFFFFFFFFu);
}

// On an opaque destination every source-over op equals its keep-alpha twin
// (hue over only where the destination is not grey); on a transparent one
// every op 27..48 writes the source colour with alpha w.
TEST_F(PixelBlend32Flag, OverTwinsOnOpaqueAndTransparentDestinations)
{
    for (bool premul : {false, true}) {
        setPremultipliedAdd(premul);
        TLcg rng;
        // The inverse-over op is left out because its colour average and final mix are rounded
        // differently from the other over ops.
        for (int op = kBlendAddOver; op <= kBlendInverseOver - 1; ++op) {
            int failures = 0;
            for (int i = 0; i < 20000; ++i) {
                const uint32_t src = rng.next();
                const unsigned o = rng.next() & 255;
                uint32_t dst = 0xFF000000u | (rng.next() & 0xFFFFFFu);
                // The plain hue op returns a grey unchanged while its over twin rebuilds it from
                // luma, so the two need not match there.
                if (op == kBlendHueOver && isGreyRow32(&dst, 1))
                    continue;
                uint32_t a = dst, b = dst;
                pixelBlend32ForOp(op)(a, src, o);
                pixelBlend32ForOp(op - kBlendOverOffset)(b, src, o);
                if (a != b)
                    ++failures;
                uint32_t t = rng.next() & 0xFFFFFFu;
                const uint32_t w = uint32_t((o * (src >> 24) + 1 + ((o * (src >> 24) + 1) >> 8)) >> 8);
                pixelBlend32ForOp(op)(t, src, o);
                // With a zero product on a clear destination L is 0 and t keeps its random colour,
                // so there is no source colour to expect.
                if (o * (src >> 24) != 0 && t != ((w << 24) | (src & 0xFFFFFFu)))
                    ++failures;
            }
            EXPECT_EQ(failures, 0) << "op " << op << " premul " << premul;
        }
    }
}

TEST_F(PixelBlend32Flag, PremultipliedAddFlagSwitchesAddDefinition)
{
    TLcg rng;
    int differ = 0;
    for (int i = 0; i < 50000; ++i) {
        const uint32_t src = rng.next();
        const uint32_t dst = rng.next();
        const unsigned o = rng.next() & 255;
        uint32_t a = dst, b = dst;
        setPremultipliedAdd(true);
        pixelBlend32Add(a, src, o);
        pixelBlend32AddWeighted(b, src, o);
        EXPECT_EQ(a, b);
        setPremultipliedAdd(false);
        a = dst;
        pixelBlend32Add(a, src, o);
        // Here b still holds the weighted sum from above. The two definitions agree on many
        // pixels, for example at w = 0 or w = 255, so the test asks only that some differ.
        differ += a != b;
    }
    EXPECT_GT(differ, 0);
}

TEST(PixelBlend32, HueOnGreyDestination)
{
    const uint32_t grey = 0xFF808080u;
    uint32_t px = grey;
    pixelBlend32Hue(px, 0xFFFF0000u, 255);
    EXPECT_EQ(px, grey);

    // Over rebuilds the grey from the destination's luma with chroma 0.
    float h, c, l;
    rgbToHueChromaLuma32(grey, h, c, l);
    int r, g, b;
    hueChromaLumaToRgb(-1.0f, 0.0f, l, 255, r, g, b);
    px = grey;
    pixelBlend32HueOver(px, 0xFFFF0000u, 255);
    EXPECT_EQ(px, 0xFF000000u | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b));
}

TEST(PixelBlend32, ForOpOutsideLayerOpsIsNull)
{
    for (int op : {-1, 0, 3, 50, 68, 1000})
        EXPECT_EQ(pixelBlend32ForOp(op), nullptr) << op;
}

TEST(Div255, EqualsFloorDivisionOnProducts)
{
    for (int x = 0; x < 65535; ++x)
        ASSERT_EQ(div255(x), x / 255) << x;
    for (uint32_t s = 0; s <= 65535; s += 7)
        for (uint32_t d = 0; d <= 65535; d += 251)
            ASSERT_EQ(div65535(s * d), s * d / 65535) << s << " " << d;
    // The strides above stop at 65534 and 65511, so the largest product, which still fits in 32
    // unsigned bits, is tried separately.
    EXPECT_EQ(div65535(65535u * 65535u), 65535u);
    // Twice the largest product needs 33 bits. The expected value is one below the exact quotient
    // 131070, and the 16-bit exclusion test relies on that rounding.
    EXPECT_EQ(div65535Wide(uint64_t(2) * 65535 * 65535), 2u * 65535 - 1);
}

} // namespace
