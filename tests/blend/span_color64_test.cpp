/*
 * Checks the blenders that read 64-bit pixels, four lanes of 16 bits with alpha on top, writing to
 * rows of 64, 32, 16 and 8 bits. One reference function per destination depth rebuilds the
 * expected value, and random rows are compared with it pixel by pixel, both inside and outside the
 * span. Single-pixel calls are held to the same references. Fills, antialiased ends, gamma mixing
 * and fixed examples have their own tests. The references differ by depth in their handling of
 * empty pixels and opacity, so a rule from one cannot be carried over to another.
 */
#include "blend/span_color64.h"

#include "blend/blend_tables.h"
#include "blend/pixel_blend32.h"
#include "blend/pixel_blend64.h"
#include "blend/pixel_color.h"
#include "support/unity_id.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

// Its own namespace, so that its names do not meet its unity batch mates'.
namespace MARROWLARK_UNITY_ID {

namespace {

using namespace vemo;

// Half of the pixels take an alpha from the edges of the 16-bit range or its middle. A random
// alpha would be exactly 0 or 65535 about once in 65536 pixels, so the special branches would go
// almost untested.
std::vector<uint64_t> randomPixels(std::mt19937& rng, size_t n)
{
    static const uint64_t kAlphas[] = {0, 65535, 1, 32768, 65534};
    std::vector<uint64_t> v(n);
    for (auto& p : v) {
        p = (uint64_t(rng()) << 32) | rng();
        if (rng() % 2 == 0)
            p = (p & 0x0000FFFFFFFFFFFFull) | (kAlphas[rng() % 5] << 48);
    }
    return v;
}

// Masks the three colour lanes, the low 48 bits, and leaves out the alpha.
constexpr uint64_t kColour64 = 0x0000FFFFFFFFFFFFull;

// The span of every op, from the one-pixel formulas.
uint64_t reference64(int op, uint64_t d, uint64_t s, unsigned o)
{
    // Pixel blends work in place on p, while branches without effect return d. Op 1 has no branch
    // here, so it ends as a copy, although it combines the words with AND on 32-bit rows.
    uint64_t p = d;
    const uint64_t sa = s >> 48;
    const uint64_t da = d >> 48;
    auto withAlpha = [](uint64_t px, uint64_t a) { return (px & kColour64) | (a << 48); };
    switch (op) {
    case 2:
        return d | s;
    case 4:
        if (sa != 0 && da != 0)
            pixelBlend64Normal(p, s, o);
        return p;
    case 27:
        if (sa == 0)
            return d;
        // An empty destination takes the source, its alpha scaled by the
        // opacity (even to 0, where the formula would leave the pixel).
        if (da == 0)
            return o == 65535 ? s : withAlpha(s, sa * o / 65535);
        if (da == 65535)
            pixelBlend64Normal(p, s, o);
        else
            pixelBlend64NormalOver(p, s, o);
        return p;
    case 26:
    case 49:
        return d;
    // Both ops lower the destination alpha and keep its colour. Op 50 subtracts the scaled source
    // alpha down to 0, and op 52 removes a proportional share. Alphas are held in 64 bits, so the
    // products have ample room.
    case 50:
    case 52: {
        if (sa == 0)
            return d;
        const uint64_t a = sa * o / 65535;
        if (op == 50)
            return withAlpha(d, da > a ? da - a : 0);
        return withAlpha(d, da - da * a / 65535);
    }
    case 54: {
        if (da == 0)
            return o == 65535 ? s : withAlpha(s, sa * o / 65535);
        // Here f is the source's share and u the united alpha that serves as the divisor for the
        // colours. It is not the alpha that gets stored.
        const uint64_t f = sa * o / 65535;
        const uint64_t u = (sa * o + 65535 * da - f * da) / 65535;
        if (u == 0)
            return d;
        // Because f and w are each rounded down, their sum cannot exceed u, so a mixed channel
        // stays within 65535 and does not spill into the next lane.
        const uint64_t w = da * (65535 - f) / 65535;
        // The stored alpha moves in a straight line from da to sa as the opacity rises, so at full
        // opacity it is the source alpha, even when that is lower than the old one.
        uint64_t r = (sa * o + da * (65535 - o)) / 65535 << 48;
        for (int shift = 0; shift < 48; shift += 16) {
            // Equal channels are passed through untouched. The rounded weights may add up to less
            // than u, and the division would then darken a colour that should not change.
            const uint64_t dc = (d >> shift) & 0xFFFF, sc = (s >> shift) & 0xFFFF;
            r |= (dc == sc ? dc : (dc * w + sc * f) / u) << shift;
        }
        return r;
    }
    default:
        break;
    }
    if (op >= 5 && op <= 25) {
        if (s != 0)
            pixelBlend64ForOp(op)(p, s, o);
        return p;
    }
    // Over an opaque destination these ops use the formula 23 lower, so 28 runs 5 and 48 runs 25.
    // An empty destination takes the source directly, since it has no colour to mix with.
    if (op >= 28 && op <= 48) {
        if (sa == 0)
            return d;
        if (da == 0)
            return o == 65535 ? s : withAlpha(s, sa * o / 65535);
        pixelBlend64ForOp(da == 65535 ? op - 23 : op)(p, s, o);
        return p;
    }
    return s;
}

// Every op from -1 to 70 over offsets 0..3 and counts 0..40.
TEST(SpanColor64To64, EveryOpAgainstThePixelFormulas)
{
    std::mt19937 rng(13);
    for (int op = -1; op <= 70; ++op) {
        // Besides full, middle and zero, the list has 65534 and 1, where an opacity treated as
        // full or as nothing too early would show.
        for (unsigned o : {65535u, 65534u, 32768u, 257u, 1u, 0u}) {
            TBlendParam64 param;
            param.op = op;
            param.opacity = uint16_t(o);
            const auto fn = spanOpColor64To64(param);
            // Twelve rounds give twelve different pairs of offsets, with each offset from 0 to 3
            // used three times on both sides.
            for (int round = 0; round < 12; ++round) {
                const int n = int(rng() % 41);
                const int sx = round % 4;
                const int dx = (round / 3) % 4;
                const auto src = randomPixels(rng, size_t(n) + 4);
                auto dst = randomPixels(rng, size_t(n) + 8);
                const auto before = dst;
                // The function picked before the loop is passed in here, so one choice serves all
                // lengths and offsets of this op and opacity.
                runSpanColor64To64(param, fn, src.data(), sx, dst.data(), dx, n);
                for (int i = 0; i < n + 8; ++i) {
                    const bool inside = i >= dx && i < dx + n;
                    const uint64_t want =
                        inside ? reference64(op, before[size_t(i)], src[size_t(i - dx + sx)], o)
                               : before[size_t(i)];
                    ASSERT_EQ(dst[size_t(i)], want) << "op " << op << " o " << o << " at " << i;
                }
                EXPECT_EQ(blendPixelColor64To64(param, &before[0], &src[0]),
                          reference64(op, before[0], src[0], o));
            }
        }
    }
}

TEST(SpanColor64To64, EmptyDestinationAtFullOpacityCopiesTheSource)
{
    TBlendParam64 param;
    param.op = 27;
    // The four lanes all differ, so a swapped lane would be noticed, and so would any rounding of
    // the alpha.
    const uint64_t s = 0x1234567890ABCDEFull;
    uint64_t d = 0;
    blendSpanColor64To64(param, &s, 0, &d, 0, 1);
    EXPECT_EQ(d, s);
}

TEST(SpanColor64To64, GammaMixGoesThroughTheGammaPair)
{
    const TBlendTables& t = blendTables();
    ASSERT_NE(t.gamma16(), nullptr);
    const int32_t* g = t.gamma16();
    const int32_t* ig = t.inverseGamma16();
    auto ch = [](uint64_t p, int sh) { return uint64_t((p >> sh) & 0xFFFF); };
    TBlendParam64 param;
    param.gammaMix = 1;
    param.opacity = 50000;
    const uint64_t s = 0xC000F00080001000ull;
    // The source share is 49152 * 50000 / 65535 = 37500, which leaves 28035 for an opaque
    // destination.
    const uint64_t f = (0xC000ull * 50000) / 65535;

    param.op = 4;
    const uint64_t d0 = 0xFFFF20006000A000ull;
    uint64_t d = d0;
    blendSpanColor64To64(param, &s, 0, &d, 0, 1);
    uint64_t want = 0xFFFF000000000000ull;
    // The table entries are signed 32-bit values, so they are widened before multiplying: 65535 *
    // 65535 does not fit a signed 32-bit integer.
    for (int sh : {0, 16, 32})
        want |= uint64_t(ig[(uint64_t(g[ch(s, sh)]) * f + uint64_t(g[ch(d0, sh)]) * (65535 - f)) /
                            65535])
            << sh;
    EXPECT_EQ(d, want);

    param.op = 27;
    const uint64_t d1 = 0x800020006000A000ull;
    d = d1;
    blendSpanColor64To64(param, &s, 0, &d, 0, 1);
    const uint64_t da = 0x8000;
    // The united alpha comes to 51518, with w at 14017 and f at 37500. The weights add up to
    // 51517, no more than the divisor, so the quotient is a valid index into the inverse table.
    const uint64_t united = (0xC000ull * 50000 + 65535 * da - f * da) / 65535;
    const uint64_t w = da * (65535 - f) / 65535;
    want = united << 48;
    for (int sh : {0, 16, 32})
        want |= uint64_t(ig[(uint64_t(g[ch(d1, sh)]) * w + uint64_t(g[ch(s, sh)]) * f) / united])
            << sh;
    EXPECT_EQ(d, want);
}

TEST(SpanColor64To64, WrappersIgnoreNullRowsAndEmptyCounts)
{
    TBlendParam64 param;
    uint64_t src[2] = {1, 2};
    uint64_t dst[2] = {9, 9};
    blendSpanColor64To64(param, nullptr, 0, dst, 0, 2);
    blendSpanColor64To64(param, src, 0, nullptr, 0, 2);
    blendSpanColor64To64(param, src, 0, dst, 0, 0);
    // The run function is called directly with a negative count, as the wrapper is not the only
    // way in.
    runSpanColor64To64(param, spanOpColor64To64(param), src, 0, dst, 0, -1);
    fillSpan64(param, nullptr, 0, 2);
    fillSpan64(param, dst, 0, -1);
    fillSpanAA64(param, nullptr, 2, 0.0, 1.0);
    EXPECT_EQ(dst[0], 9u);
    EXPECT_EQ(dst[1], 9u);
}

// Filling has three behaviours: op 4 blends and keeps alpha, op 27 composites, and the others
// write the colour whatever the opacity. Op 2, which is an OR between rows, is such a plain write
// here. Op 27 has no shortcut for empty pixels, unlike the 32-bit fill.
TEST(FillSpan64, OpsWriteBlendOrComposite)
{
    std::mt19937 rng(17);
    for (int op : {0, 4, 27, 2, 80}) {
        for (unsigned o : {65535u, 30000u, 0u}) {
            TBlendParam64 param;
            param.op = op;
            param.opacity = uint16_t(o);
            param.color = 0x8000123456789ABCull;
            auto row = randomPixels(rng, 40);
            const auto before = row;
            // Pixels 3 to 32 are filled, so both ends of the 40-pixel row must stay as they were.
            fillSpan64(param, row.data(), 3, 30);
            for (int i = 0; i < 40; ++i) {
                uint64_t want = before[size_t(i)];
                if (i >= 3 && i < 33) {
                    if (op == 4)
                        pixelBlend64Normal(want, param.color, o);
                    else if (op == 27)
                        pixelBlend64NormalOver(want, param.color, o);
                    else
                        want = param.color;
                }
                ASSERT_EQ(row[size_t(i)], want) << "op " << op << " o " << o << " at " << i;
            }
        }
    }
}

TEST(FillSpanAA64, EndWeightsAndTheBlendPerPixel)
{
    // One span, its expected weights on a scale of 0 to 255, and whether it lies within a single
    // pixel. Such a span uses the source-over blend even on an opaque pixel.
    struct Case {
        double x0, x1;
        std::vector<int> weights; // per pixel of a 6-pixel row, -1 untouched
        bool single;
    };
    const std::vector<Case> cases = {
        {2.0, 5.0, {-1, -1, 255, 255, 255, 0}, false},
        {5.0, 2.0, {-1, -1, 255, 255, 255, 0}, false},
        {2.25, 2.75, {-1, -1, 127, -1, -1, -1}, true},
        {-3.0, 1.5, {255, 127, -1, -1, -1, -1}, false},
        {4.5, 30.0, {-1, -1, -1, -1, 128, 255}, false},
        {-1.0, -0.25, {-1, -1, -1, -1, -1, -1}, false},
    };
    const std::vector<uint64_t> start = {0xFFFF100020003000ull, 0x8000100020003000ull, 0,
                                         0xFFFF400050006000ull, 0x4000700080009000ull,
                                         0xFFFFA000B000C000ull};
    for (const Case& k : cases) {
        for (unsigned o : {65535u, 30000u}) {
            TBlendParam64 param;
            param.color = 0xC000F00010002000ull;
            param.opacity = uint16_t(o);
            auto row = start;
            fillSpanAA64(param, row.data(), 6, k.x0, k.x1);
            for (int i = 0; i < 6; ++i) {
                uint64_t want = start[size_t(i)];
                const int w = k.weights[size_t(i)];
                if (w >= 0) {
                    // The 8-bit weight scales the 16-bit opacity. Weight 127 at full opacity gives
                    // 32639 and 128 gives 32896, and weight 255 gives back the opacity exactly,
                    // with no special case.
                    const unsigned a = unsigned(w) * o / 255;
                    if (!k.single && (want >> 48) == 65535)
                        pixelBlend64Normal(want, param.color, a);
                    else
                        pixelBlend64NormalOver(want, param.color, a);
                }
                EXPECT_EQ(row[size_t(i)], want)
                    << k.x0 << ".." << k.x1 << " o " << o << " pixel " << i;
            }
        }
    }
    // Fully covered pixels get the full opacity: an opaque colour replaces
    // them exactly.
    TBlendParam64 param;
    param.color = 0xFFFF111122223333ull;
    // The span 2 to 5 covers pixels 2, 3 and 4. Pixel 5, where it ends, has weight 0 and must keep
    // its opaque black.
    std::vector<uint64_t> row(6, 0xFFFF000000000000ull);
    fillSpanAA64(param, row.data(), 6, 2.0, 5.0);
    EXPECT_EQ(row[2], param.color);
    EXPECT_EQ(row[4], param.color);
    EXPECT_EQ(row[5], 0xFFFF000000000000ull);
}

// ---- The 64-bit source into 32-, 16- and 8-bit rows.

uint32_t narrow(uint64_t p)
{
    return color64To32(p);
}

// The source is narrowed first, but some tests still use the full 16-bit alpha. For ops 27 to 49,
// an alpha of 0x00FF is not empty although it narrows to 0.
uint32_t reference64To32(int op, uint32_t d, uint64_t s64, unsigned o)
{
    const uint32_t s = narrow(s64);
    const unsigned a16 = unsigned(s64 >> 48);
    const unsigned a8 = a16 >> 8;
    const unsigned da = d >> 24;
    auto withAlpha = [](uint32_t px, unsigned a) { return (px & 0xFFFFFFu) | (a << 24); };
    // The 16-bit alpha is scaled before narrowing, so its low byte still counts. Full opacity
    // needs its own case, because 65535 * 255 >> 16 is 254 and an opaque pixel would lose a step.
    const unsigned emptyAlpha = o == 255 ? a8 : (a16 * o) >> 16;
    uint32_t p = d;
    // Empty destinations are mixed too. The pixel is made opaque for the blend and given its own
    // alpha back afterwards, so the colour moves by the source's weight alone.
    if (op == 4) {
        if (a16 != 0) {
            if (a16 == 65535 && o == 255)
                return withAlpha(s, da);
            uint32_t k = d | 0xFF000000u;
            pixelBlend32Normal(k, withAlpha(s, a8), o);
            return withAlpha(k, da);
        }
        return d;
    }
    // No test for a zero source stands before the formula here, and op 26 is included, as the
    // destination has 32 bits.
    if (op >= 5 && op <= 26) {
        pixelBlend32ForOp(op)(p, s, o);
        return p;
    }
    if (op >= 27 && op <= 49) {
        if (a16 == 0)
            return d;
        if (da == 0)
            return withAlpha(s, emptyAlpha);
        // An opaque source at full opacity replaces the pixel outright, whatever its alpha.
        if (op == 27 && a16 == 65535 && o == 255)
            return s;
        pixelBlend32ForOp(da == 255 ? (op == 27 ? 4 : op - 23) : op)(p, s, o);
        return p;
    }
    switch (op) {
    case 50:
    case 52: {
        // The erasing ops look at the narrowed alpha, so a source alpha below 256 counts as empty
        // and erases nothing.
        if (a8 == 0)
            return d;
        const unsigned a = a8 * o / 255;
        return withAlpha(d, op == 50 ? (da > a ? da - a : 0) : da - da * a / 255);
    }
    // Erasing here follows what the source does not cover. Op 51 subtracts that amount and op 53
    // removes it in proportion; an empty source at full opacity takes any alpha to 0 with either.
    case 51:
    case 53: {
        if (a8 == 255)
            return d;
        const unsigned b = (255 - a8) * o / 255;
        return withAlpha(d, op == 51 ? (da > b ? da - b : 0) : da - da * b / 255);
    }
    default:
        return s;
    }
}

// Ink is the inverse of brightness, weighted by alpha: opaque black gives 65535, while white or a
// fully transparent pixel gives 0.
unsigned weightedInk(uint64_t s)
{
    const unsigned ink = 65535u - luma64(s);
    const unsigned a = unsigned(s >> 48);
    return a == 65535 ? ink : unsigned(uint64_t(a) * ink / 65535);
}

// Op 27 alone mixes with the old value and uses the opacity. The others overwrite with the
// weighted ink. In the mix the alpha is part of the weight m, so the ink itself is taken
// unweighted, or the alpha would count twice.
uint16_t reference64To16(int op, uint16_t v, uint64_t s, unsigned o)
{
    if (op != 27)
        return uint16_t(weightedInk(s));
    const unsigned a = unsigned(s >> 48);
    const uint64_t m = a == 65535 ? o : uint64_t(a) * o / 65535;
    return uint16_t((uint64_t(65535u - luma64(s)) * m + uint64_t(v) * (65535 - m)) / 65535);
}

// Op 27 has no mix at this depth and overwrites like the rest; op 7 is the exception.
uint8_t reference64To8(int op, uint8_t v, uint64_t s, unsigned o)
{
    if (op != 7)
        return uint8_t(weightedInk(s) >> 8);
    // The opacity is 8 bits here, so dividing by 65535 scales and narrows in one step: full ink at
    // opacity 128 gives 128. The subtraction then stops at 0.
    const unsigned t = unsigned(uint64_t(weightedInk(s)) * o / 65535);
    return uint8_t(v > t ? v - t : 0);
}

// Every op into 32-, 16- and 8-bit rows at every offset and count 0..40.
TEST(SpanColor64ToNarrower, EveryOpAgainstTheFormulas)
{
    std::mt19937 rng(32);
    // These are alphas for the 32-bit destination. The 64-bit source gets its own list in
    // randomPixels.
    static const uint32_t kAlphas[] = {0, 255, 1, 128, 254};
    for (int op = -1; op <= 70; ++op) {
        for (int oi = 0; oi < 4; ++oi) {
            const unsigned o8 = std::vector<unsigned>{255, 128, 1, 0}[size_t(oi)];
            const unsigned o16 = std::vector<unsigned>{65535, 32768, 257, 0}[size_t(oi)];
            TBlendParam32 p32;
            p32.op = op;
            p32.opacity = uint8_t(o8);
            TBlendParam16 p16;
            p16.op = op;
            p16.opacity = uint16_t(o16);
            TBlendParam8 p8;
            p8.op = op;
            p8.opacity = uint8_t(o8);
            for (int round = 0; round < 8; ++round) {
                const int n = int(rng() % 41);
                const int sx = round % 4;
                const int dx = (round / 2) % 4;
                auto src = randomPixels(rng, size_t(n) + 4);
                // The first pixel of the span is all zero, to show that ops without a test for an
                // empty source still give what their formula gives.
                if (n > 0)
                    src[size_t(sx)] = 0; // an all-zero source pixel
                std::vector<uint32_t> d32(size_t(n) + 8);
                for (auto& v : d32) {
                    v = uint32_t(rng());
                    if (rng() % 2 == 0)
                        v = (v & 0xFFFFFFu) | (kAlphas[rng() % 5] << 24);
                }
                std::vector<uint16_t> d16(size_t(n) + 8);
                for (auto& v : d16)
                    v = uint16_t(rng());
                std::vector<uint8_t> d8(size_t(n) + 8);
                for (auto& v : d8)
                    v = uint8_t(rng());
                const auto b32 = d32;
                const auto b16 = d16;
                const auto b8 = d8;
                // The 32-bit row goes through the separate steps of picking and running, the other
                // two through the wrappers, so both ways in are used.
                runSpanColor64To32(p32, spanOpColor64To32(p32), src.data(), sx, d32.data(), dx, n);
                blendSpanColor64To16(p16, src.data(), sx, d16.data(), dx, n);
                blendSpanColor64To8(p8, src.data(), sx, d8.data(), dx, n);
                for (int i = 0; i < n + 8; ++i) {
                    const size_t k = size_t(i);
                    const bool inside = i >= dx && i < dx + n;
                    const uint64_t s = inside ? src[size_t(i - dx + sx)] : 0;
                    ASSERT_EQ(d32[k], inside ? reference64To32(op, b32[k], s, o8) : b32[k])
                        << "op " << op << " o " << o8 << " at " << i;
                    ASSERT_EQ(d16[k], inside ? reference64To16(op, b16[k], s, o16) : b16[k])
                        << "op " << op << " O " << o16 << " at " << i;
                    ASSERT_EQ(d8[k], inside ? reference64To8(op, b8[k], s, o8) : b8[k])
                        << "op " << op << " o " << o8 << " at " << i;
                }
                // Pixel 0 of the saved rows is used, since the span may have changed the live
                // ones. It exists even when n is 0.
                EXPECT_EQ(blendPixelColor64To32(p32, &b32[0], &src[0]),
                          reference64To32(op, b32[0], src[0], o8));
                EXPECT_EQ(blendPixelColor64To16(p16, &b16[0], &src[0]),
                          reference64To16(op, b16[0], src[0], o16));
                EXPECT_EQ(blendPixelColor64To8(p8, &b8[0], &src[0]),
                          reference64To8(op, b8[0], src[0], o8));
            }
        }
    }
}

// The worked examples of the family, one row per case.
TEST(SpanColor64, WorkedExamples)
{
    struct Case64 {
        int op;
        uint64_t src;
        uint64_t dst;
        uint64_t want;
    };
    const Case64 cases64[] = {
        {27, 0x1234567890ABCDEFull, 0, 0x1234567890ABCDEFull}, // empty: an exact copy
        // Op 54 at full opacity: exactly the source alpha, the colour the
        // alpha-weighted mean (32768 parts source, 32767 destination).
        {54, 0x8000FFFF00000000ull, 0xFFFF00000000FFFFull, 0x8000800000007FFFull},
        {54, 0x0000FFFFFFFFFFFFull, 0xC000123456789ABCull, 0x0000123456789ABCull},
        {50, 0xFFFF000000000000ull, 0xC000123456789ABCull, 0x0000123456789ABCull},
        {26, 0xFFFFFFFFFFFFFFFFull, 0x8000123456789ABCull, 0x8000123456789ABCull},
    };
    for (const Case64& c : cases64) {
        TBlendParam64 param;
        param.op = c.op;
        EXPECT_EQ(blendPixelColor64To64(param, &c.dst, &c.src), c.want) << "op " << c.op;
    }
    struct Case32 {
        int op;
        uint64_t src;
        uint32_t dst;
        uint32_t want;
    };
    // The last two sources are all zero but act in opposite ways: adding nothing leaves the pixel
    // alone, while op 53 takes it as covering nothing and clears the alpha.
    const Case32 cases32[] = {
        {0, 0x8080808080808080ull, 0, 0x80808080u},          // narrowing: no rounding
        {4, 0xFFFF800080008000ull, 0x00102030u, 0x00808080u}, // empty pixels mixed too
        {5, 0, 0x80102030u, 0x80102030u},                     // add of nothing is nothing
        {53, 0, 0x80112233u, 0x00112233u},                    // erase outside, proportional
    };
    for (const Case32& c : cases32) {
        TBlendParam32 param;
        param.op = c.op;
        EXPECT_EQ(blendPixelColor64To32(param, &c.dst, &c.src), c.want) << "op " << c.op;
    }
    // Ink: white 0, black full; op 7 with opaque black clears an 8-bit value.
    const uint64_t white = 0xFFFFFFFFFFFFFFFFull, black = 0xFFFF000000000000ull;
    TBlendParam16 p16;
    // The starting value 7 would show in the result if the old value had any share in it.
    uint16_t v16 = 7;
    blendSpanColor64To16(p16, &white, 0, &v16, 0, 1);
    EXPECT_EQ(v16, 0);
    blendSpanColor64To16(p16, &black, 0, &v16, 0, 1);
    EXPECT_EQ(v16, 65535);
    TBlendParam8 p8;
    const uint8_t v8 = 200;
    EXPECT_EQ(blendPixelColor64To8(p8, &v8, &black), 255);
    // Full ink at full opacity subtracts 255 from 200, and the result stops at 0 instead of
    // wrapping round.
    p8.op = 7;
    EXPECT_EQ(blendPixelColor64To8(p8, &v8, &black), 0);
    // Null rows and empty counts do nothing.
    uint32_t d32 = 5;
    blendSpanColor64To32(TBlendParam32(), nullptr, 0, &d32, 0, 1);
    blendSpanColor64To32(TBlendParam32(), &white, 0, &d32, 0, 0);
    EXPECT_EQ(d32, 5u);
}

} // namespace

} // namespace MARROWLARK_UNITY_ID
