/*
 * Checks the blending of 16-bit coverage rows into 64-, 32-, 16-, 8- and 1-bit pixel rows, and the
 * plain and antialiased fills of 16-bit rows. Each depth has a slow per-pixel reference that
 * spells out the result for an op, and the sweep compares both the row form and the one-pixel form
 * with it. For ops 5 to 26 and 28 to 49 the 64- and 32-bit references call the library's own pixel
 * functions, so there the tests pin the choice of function, the scaled colour and the coverage
 * passed, not the arithmetic inside. Random inputs come from fixed seeds, so a failure repeats on
 * the next run.
 */
#include "blend/span_cov16.h"

#include "blend/blend_tables.h"
#include "blend/pixel_blend32.h"
#include "blend/pixel_blend64.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace {

using namespace vemo;

// Mixes with a shift by 16, which divides by 65536 while the weights add up to 65535. The sum is
// at most 65535 * 65535, so it still fits in 32 bits.
uint32_t mixValue16Ref(uint32_t value, uint32_t source, uint32_t amount)
{
    if (amount == 0)
        return value;
    // Without this exit a full amount would fall short: 65535 * 65535 >> 16 is 65534.
    if (amount == 65535)
        return source;
    return ((65535 - amount) * value + amount * source) >> 16;
}

// Floor divisions, as the formulas are written.
uint32_t d65535(uint64_t x)
{
    return uint32_t(x / 65535);
}

int a32(uint32_t p)
{
    return int(p >> 24);
}
int ch32(uint32_t p, int s)
{
    return int((p >> s) & 0xFF);
}
// Swaps the top byte and leaves the colour bits alone, with no premultiplying. The shift keeps
// just the low 8 bits of the alpha, so callers pass 0 to 255.
uint32_t setA32(uint32_t p, int a)
{
    return (p & 0xFFFFFFu) | (uint32_t(a) << 24);
}
uint64_t setA64(uint64_t p, uint32_t a)
{
    return (p & 0xFFFFFFFFFFFFull) | (uint64_t(a) << 48);
}

// Expected 64-bit pixel for old pixel d and coverage c. The parameter d is a copy, which the pixel
// functions update in place before it is returned.
uint64_t refCov16To64(const TBlendParam64& p, uint64_t d, uint32_t c)
{
    const int op = p.op;
    const uint32_t O = p.opacity;
    const uint64_t C = p.color;
    // The colour with its own alpha scaled by the opacity; the colour channels stay unscaled. Ops
    // 5 to 26 and 28 to 49 take this form, while ops 4 and 27 take the plain colour and fold the
    // opacity into the weight.
    const uint64_t Cs = setA64(C, d65535(uint64_t(C >> 48) * O));
    const uint32_t da = uint32_t(d >> 48);
    const bool listed = (op >= 4 && op <= 50) || op == 52;
    // Has to come before the test for zero coverage: an unlisted op, 51 and 53 among them,
    // overwrites the pixel even at coverage 0, with the coverage as its alpha and the opacity
    // ignored.
    if (!listed)
        return setA64(C, c);
    if (c == 0)
        return d;
    if (op >= 5 && op <= 26) {
        pixelBlend64ForOp(op)(d, Cs, c);
        return d;
    }
    // Ops 28 to 49 choose by the old alpha. An empty pixel takes the scaled colour with alpha
    // times coverage, an opaque one goes to the op 23 lower (28 to 5, 49 to 26), and one in
    // between uses the op's own function.
    if (op >= 28 && op <= 49) {
        if (da == 0)
            return c == 65535 ? Cs : setA64(Cs, d65535(uint64_t(c) * (Cs >> 48)));
        pixelBlend64ForOp(da == 65535 ? op - 23 : op)(d, Cs, c);
        return d;
    }
    switch (op) {
    case 4:
        pixelBlend64Normal(d, C, d65535(uint64_t(c) * O));
        return d;
    case 27: {
        const uint32_t e = c == 65535 ? O : d65535(uint64_t(c) * O);
        // Tests the whole pixel, not just its alpha. A pixel with alpha 0 that still holds colour
        // bits goes on to the NormalOver formula below.
        if (d == 0)
            return setA64(C, e);
        if (c == 65535 && O == 65535)
            return C;
        if (da == 65535)
            pixelBlend64Normal(d, C, e);
        else
            pixelBlend64NormalOver(d, C, e);
        return d;
    }
    case 50:
        // Subtracts the coverage from the alpha, stopping at 0. The opacity plays no part, and the
        // colour bits stay even when the alpha reaches 0, unlike op 50 in the 32-bit reference.
        return setA64(d, da > c ? da - c : 0);
    default: { // 52
        const uint32_t a = O == 65535 ? c : d65535(uint64_t(c) * O);
        // Full weight clears the colour bits too; a smaller weight only scales the alpha down and
        // keeps the colour.
        if (a == 65535)
            return 0;
        return setA64(d, da - d65535(uint64_t(a) * da));
    }
    }
}

// Expected 32-bit pixel. Most steps use the coverage cut to its high byte, so 1 to 255 count as 0
// and 65280 to 65535 as 255, but a few branches test or multiply the full 16 bits, and the
// boundary cases depend on which is used.
uint32_t refCov16To32(const TBlendParam32& p, uint32_t d, uint32_t c)
{
    const int op = p.op;
    const int o = p.opacity;
    const uint32_t C = p.color;
    const uint32_t Cs = setA32(C, a32(C) * o / 255);
    const int c8 = int(c >> 8);
    const int da = a32(d);
    const uint8_t* g = blendTables().gamma8();
    const uint8_t* ig = blendTables().inverseGamma8();
    // Mixes one channel with weight f out of 255, rounding down. With gammaMix both values go
    // through the gamma table first and the mixed value comes back through the inverse table.
    auto mix = [&](int dc, int sc, int f) {
        return p.gammaMix ? ig[(g[dc] * (255 - f) + g[sc] * f) / 255]
                          : (dc * (255 - f) + sc * f) / 255;
    };
    const bool listed = op >= 4 && op <= 53;
    if (!listed)
        return setA32(C, c8);
    // Ops 51 and 53 erase where the coverage is missing, so they must be handled before the early
    // return for zero coverage, which is where they erase most.
    if (op == 51 || op == 53) {
        if (c8 == 255)
            return d;
        int a = 255 - c8;
        if (o == 255 && c8 == 0)
            return 0;
        if (o != 255)
            a = a * o / 255;
        // Op 53 scales the alpha and op 51 subtracts from it. With c 0 and opacity 128 the weight
        // is 128: an old alpha of 127 becomes 127 - 63 = 64 under op 53, while under op 51 the
        // difference is -1 and the whole pixel turns 0.
        if (op == 53)
            return setA32(d, da - a * da / 255);
        return da - a > 0 ? setA32(d, da - a) : 0u;
    }
    // Tests the full coverage, not its high byte, so 1 to 255 go on to ops 5 to 49 with c8 equal
    // to 0.
    if (c == 0)
        return d;
    if (op >= 5 && op <= 26) {
        pixelBlend32ForOp(op)(d, Cs, unsigned(c8));
        return d;
    }
    if (op >= 28 && op <= 49) {
        // An empty pixel is scaled by the full 16-bit coverage. At coverage 255 the alpha rounds
        // down to 0, yet the colour bits are still written: 0 becomes 0x002080F0 for colour
        // 0xFF2080F0.
        if (da == 0)
            return c == 65535 ? Cs : setA32(Cs, int(d65535(uint64_t(c) * uint32_t(a32(Cs)))));
        pixelBlend32ForOp(da == 255 ? op - 23 : op)(d, Cs, unsigned(c8));
        return d;
    }
    switch (op) {
    case 4: {
        // Full weight copies the colour channels straight over, without a trip through the gamma
        // tables. Op 4 keeps the old alpha here and in the mix below.
        if (o == 255 && c8 == 255)
            return (d & 0xFF000000u) | (C & 0xFFFFFFu);
        const int f = o == 255 ? c8 : c8 * o / 255;
        uint32_t r = d & 0xFF000000u;
        for (int s : {0, 8, 16})
            r |= uint32_t(mix(ch32(d, s), ch32(C, s), f)) << s;
        return r;
    }
    case 27: {
        if (c8 == 0)
            return d;
        // At partial opacity the alpha comes from the 16-bit coverage with a shift, not from c8:
        // 40000 * 128 >> 16 is 78.
        if (da == 0)
            return setA32(C, o == 255 ? c8 : int((c * uint32_t(o)) >> 16));
        if (c == 65535 && o == 255)
            return setA32(C, 255);
        if (da == 255) {
            const int f = c8 * o / 255;
            uint32_t r = 0xFF000000u;
            for (int s : {0, 8, 16})
                r |= uint32_t(mix(ch32(d, s), ch32(C, s), f)) << s;
            return r;
        }
        // Source-over for an old alpha of 1 to 254, kept at 255 times scale to delay rounding. For
        // c8 128, opacity 255 and old alpha 128: e is 32640, f is 128, A is 32640 + 32640 - 16384
        // = 48896, and the new alpha is 48896 / 255 = 191.
        const int e = c8 * o, f = e / 255;
        const int A = e + 255 * da - f * da;
        if (A == 0)
            return d;
        // The old pixel's weight; e + w equals A, so dividing by A gives a true average that stays
        // between the two channel values. In the example w is 127 * 128 = 16256.
        const int w = (255 - f) * da;
        uint32_t r = uint32_t(A / 255) << 24;
        for (int s : {0, 8, 16}) {
            const int dc = ch32(d, s), sc = ch32(C, s);
            int v = dc;
            // Equal channels skip the mix, so a round trip through the gamma tables cannot alter
            // them.
            if (dc != sc)
                v = p.gammaMix ? ig[(g[sc] * e + g[dc] * w) / A] : (dc * w + sc * e) / A;
            r |= uint32_t(v) << s;
        }
        return r;
    }
    case 50: {
        if (c8 == 0)
            return d;
        if (o == 255 && c8 == 255)
            return 0;
        const int a = o == 255 ? c8 : c8 * o / 255;
        // An alpha that would reach 0 or less clears the colour bits as well.
        return da - a > 0 ? setA32(d, da - a) : 0u;
    }
    default: { // 52
        if (c8 == 0)
            return d;
        if (o == 255 && c8 == 255)
            return 0;
        const int a = o == 255 ? c8 : c8 * o / 255;
        return setA32(d, da - a * da / 255);
    }
    }
}

// Expected 16-bit value. Here the pixel is a single value without alpha, so ops 7 and 50 subtract
// the weight from the value itself and ops 52 and 58 scale it down.
uint16_t refCov16To16(const TBlendParam16& p, uint16_t d, uint32_t c)
{
    const uint32_t O = p.opacity, V = p.color;
    switch (p.op) {
    case 2:
        return uint16_t(d | c);
    case 4:
    case 27: {
        if (c == 0)
            return d;
        if (c == 65535 && O == 65535)
            return uint16_t(V);
        const uint32_t m = d65535(uint64_t(c) * O);
        return uint16_t(d65535(uint64_t(V) * m + uint64_t(d) * (65535 - m)));
    }
    case 7:
    case 50: {
        const uint32_t m = O == 65535 ? c : d65535(uint64_t(c) * O);
        return m < d ? uint16_t(d - m) : 0;
    }
    case 52:
    case 58: {
        if (c == 0)
            return d;
        const uint32_t a = O == 65535 ? c : d65535(uint64_t(c) * O);
        return a == 65535 ? 0 : uint16_t(d - d65535(uint64_t(a) * d));
    }
    default:
        // Other ops store the coverage itself, zero included, and use neither colour nor opacity.
        return uint16_t(c);
    }
}

// Expected 8-bit value. The weight is the coverage's high byte at full opacity and a shifted
// 16-bit product otherwise.
uint8_t refCov16To8(const TBlendParam8& p, uint8_t d, uint32_t c)
{
    const int o = p.opacity, V = p.color;
    const int c8 = int(c >> 8);
    switch (p.op) {
    case 4:
    case 27: {
        if (c == 65535 && o == 255)
            return uint8_t(V);
        const int m = o == 255 ? c8 : int((c * uint32_t(o)) >> 16);
        return uint8_t((V * m + d * (255 - m)) / 255);
    }
    case 7:
    case 50:
        // The shifted product is used even at full opacity, where 65535 * 255 >> 16 is 254, so a
        // byte of 255 ends at 1 under full coverage.
        return uint8_t(std::max(0, d - int((c * uint32_t(o)) >> 16)));
    case 52:
    case 58: {
        const int a = o == 255 ? c8 : c8 * o / 255;
        if (o == 255 && c8 == 255)
            return 0;
        return uint8_t(d - a * d / 255);
    }
    default:
        return uint8_t(c8);
    }
}

// Expected bit, with the coverage cut at 32768. Ops 7, 50 and 68 clear the bit at or above the
// cut, op 57 clears it below the cut, and the others set it at or above the cut.
int refCov16To1(int op, int bit, uint32_t c)
{
    if (op == 7 || op == 50 || op == 68)
        return c >= 32768 ? 0 : bit;
    if (op == 57)
        return c < 32768 ? 0 : bit;
    return c >= 32768 ? 1 : bit;
}

std::vector<uint16_t> sweepCoverages()
{
    // Pairs on both sides of the steps: the high byte goes from 0 to 1 at 256 and from 254 to 255
    // at 65280, 32768 is the middle, and 65535 alone counts as full in the tests on the whole 16
    // bits.
    std::vector<uint16_t> c = {0, 1, 255, 256, 32767, 32768, 65279, 65280, 65534, 65535};
    std::mt19937 rng(13);
    for (int k = 0; k < 4; ++k)
        c.push_back(uint16_t(rng()));
    return c;
}

// Every op from -1 to 70 (and a far one) over every pair of test pixel and
// coverage, run at odd offsets between guard pixels, checked pixel by pixel
// against the reference and against the one-pixel form.
template <class Param, class D, class Sel, class Run, class Pixel, class Ref>
void sweep(const char* name, typename Param::color_type color,
           std::initializer_list<typename Param::opacity_type> opacities, bool gamma,
           const std::vector<D>& dsts, Sel sel, Run run, Pixel pixel, Ref ref)
{
    const auto covs = sweepCoverages();
    // The cast cuts the repeated byte to the pixel's width, so the guard has the same pattern at
    // every depth.
    const D guard = D(0x5A5A5A5A5A5A5A5Aull);
    const int n = int(dsts.size() * covs.size());
    // The coverages start at index 5 and are padded with 4321 on both sides, so a run that ignores
    // its source offset reads other values and fails the comparison.
    std::vector<uint16_t> src(size_t(n) + 8, 4321);
    std::vector<D> before(static_cast<size_t>(n));
    for (size_t k = 0; k < dsts.size(); ++k)
        for (size_t j = 0; j < covs.size(); ++j) {
            // Lays out the full cross product: pair (k, j) sits at k * covs.size() + j, five
            // places further in the source.
            src[5 + k * covs.size() + j] = covs[j];
            before[k * covs.size() + j] = dsts[k];
        }
    std::vector<int> ops;
    for (int op = -1; op <= 70; ++op)
        ops.push_back(op);
    ops.push_back(1000);
    for (int op : ops)
        for (auto o : opacities)
            for (int g = 0; g < (gamma ? 2 : 1); ++g) {
                Param p;
                p.op = op;
                p.opacity = o;
                p.color = color;
                p.gammaMix = uint8_t(g);
                // Even an op outside the listed ranges must give a function, since unknown ops
                // have a default result. A failed ASSERT leaves only this function, so the calling
                // test goes on to its next sweep.
                const auto fn = sel(p);
                ASSERT_NE(fn, nullptr);
                std::vector<D> row(size_t(n) + 6, guard);
                std::copy(before.begin(), before.end(), row.begin() + 3);
                // Counts of 0 and -4 must leave the row as it was. They run first on the same row,
                // so the real run below still starts from the old pixels.
                run(p, fn, src.data(), 5, row.data(), 3, 0);
                run(p, fn, src.data(), 5, row.data(), 3, -4);
                for (int i = 0; i < n; ++i)
                    ASSERT_EQ(row[size_t(i) + 3], before[size_t(i)]) << name << " op " << op;
                run(p, fn, src.data(), 5, row.data(), 3, n);
                ASSERT_EQ(row[2], guard) << name << " op " << op;
                ASSERT_EQ(row[size_t(n) + 3], guard) << name << " op " << op;
                for (int i = 0; i < n; ++i) {
                    const D want = ref(p, before[size_t(i)], src[size_t(i) + 5]);
                    ASSERT_EQ(row[size_t(i) + 3], want)
                        << name << " op " << op << " opacity " << int(o) << " gamma " << g
                        << " dst " << std::hex << uint64_t(before[size_t(i)]) << std::dec
                        << " cov " << src[size_t(i) + 5];
                    ASSERT_EQ(pixel(p, &before[size_t(i)], &src[size_t(i) + 5]), want)
                        << name << " one pixel, op " << op;
                }
            }
}

TEST(SpanCov16, EveryOpOfEveryDepthAgainstThePerPixelFormula)
{
    // Colours with full, half and zero alpha. Each colour is also added to the old pixels, which
    // covers the case of equal source and destination channels.
    for (uint64_t color : {0xFFFF2000A000F000ull, 0x8000FFFF00000100ull, 0x0000123456789ABCull}) {
        const std::vector<uint64_t> dsts = {0,
                                            0x0000FFFF80001000ull,
                                            0xFFFF000000000000ull,
                                            0xFFFF123456789ABCull,
                                            0x7FFF400080001000ull,
                                            0x0001FFFEFFFEFFFEull,
                                            color};
        sweep<TBlendParam64>("Cov16To64", color, {65535, 32768, 257, 1, 0}, false, dsts,
                             spanOpCov16To64, runSpanCov16To64, blendPixelCov16To64,
                             refCov16To64);
    }
    for (uint32_t color : {0xFF2080F0u, 0x80FF0000u, 0x00123456u}) {
        const std::vector<uint32_t> dsts = {0,          0x00FFFFFF, 0xFF000000, 0xFF2080F0,
                                            0x7F408010, 0x01FEFEFE, color};
        // The 32-bit sweep is the one that passes true for gamma, so each op and opacity runs both
        // with and without gammaMix.
        sweep<TBlendParam32>("Cov16To32", color, {255, 128, 1, 0}, true, dsts, spanOpCov16To32,
                             runSpanCov16To32, blendPixelCov16To32, refCov16To32);
    }
    for (uint16_t color : {uint16_t(65535), uint16_t(40000), uint16_t(0)}) {
        const std::vector<uint16_t> dsts = {0, 1, 1000, 32768, 65534, 65535, color};
        sweep<TBlendParam16>("Cov16To16", color, {65535, 32768, 257, 1, 0}, false, dsts,
                             spanOpCov16To16, runSpanCov16To16, blendPixelCov16To16,
                             refCov16To16);
    }
    for (uint8_t color : {uint8_t(255), uint8_t(90), uint8_t(0)}) {
        const std::vector<uint8_t> dsts = {0, 1, 100, 128, 254, 255, color};
        sweep<TBlendParam8>("Cov16To8", color, {255, 128, 1, 0}, false, dsts, spanOpCov16To8,
                            runSpanCov16To8, blendPixelCov16To8, refCov16To8);
    }
}

TEST(SpanCov16, OneBitRowsThresholdTheCoverage)
{
    std::mt19937 rng(6);
    std::vector<uint16_t> src(40);
    for (auto& s : src)
        s = uint16_t(rng());
    // The values on either side of the cut land on bits 15 and 16, because bit x reads src[x -
    // 12]; the change therefore falls across a byte boundary.
    src[3] = 32767;
    src[4] = 32768;
    for (int op = -1; op <= 70; ++op) {
        TBlendParam1 param;
        param.op = op;
        for (uint8_t fillByte : {uint8_t(0x00), uint8_t(0xFF), uint8_t(0x5A)}) {
            std::vector<uint8_t> row(8, fillByte);
            runSpanCov16To1(param, spanOpCov16To1(param), src.data(), 0, row.data(), 0, -3);
            blendSpanCov16To1(param, src.data(), 1, row.data(), 13, 0);
            ASSERT_EQ(row, std::vector<uint8_t>(8, fillByte));
            // Writes bits 13 to 49 from src[1] to src[37]. Both ends lie inside a byte, so the
            // bits around the span in those bytes must survive.
            blendSpanCov16To1(param, src.data(), 1, row.data(), 13, 37);
            for (int x = 0; x < 64; ++x) {
                // Bit 0 of a row is the lowest bit of its first byte.
                const int old = (fillByte >> (x & 7)) & 1;
                const int want = x < 13 || x >= 50 ? old : refCov16To1(op, old, src[size_t(x - 12)]);
                ASSERT_EQ((row[size_t(x >> 3)] >> (x & 7)) & 1, want) << "op " << op << " bit " << x;
            }
            for (int k : {3, 4}) {
                // The one-pixel form works on the lowest bit and returns the whole byte, with the
                // other seven bits as they were.
                const uint8_t one = blendPixelCov16To1(param, &fillByte, &src[size_t(k)]);
                EXPECT_EQ(one & 1, refCov16To1(op, fillByte & 1, src[size_t(k)]));
                EXPECT_EQ(one & 0xFE, fillByte & 0xFE);
            }
        }
    }
}

TEST(SpanCov16, WorkedExamples)
{
    // The default into a 32-bit row writes the colour with alpha 0 where
    // the coverage is below 256.
    TBlendParam32 p32;
    p32.op = 99;
    p32.color = 0xFF336699;
    const uint16_t low[3] = {0, 255, 256};
    uint32_t row32[3] = {1, 2, 3};
    blendSpanCov16To32(p32, low, 0, row32, 0, 3);
    EXPECT_EQ(row32[0], 0x00336699u);
    EXPECT_EQ(row32[1], 0x00336699u);
    EXPECT_EQ(row32[2], 0x01336699u);

    // Op 49 into 64-bit rows paints only empty pixels; op 26 changes nothing.
    TBlendParam64 p64;
    p64.color = 0xFFFF111122223333ull;
    p64.opacity = 32768;
    const uint16_t half = 40000;
    const uint64_t empty = 0, some = 0x8000AAAABBBBCCCCull;
    p64.op = 49;
    // The colour's alpha at opacity 32768 is 32768, and 40000 * 32768 / 65535 rounds down to
    // 20000, which is 0x4E20.
    EXPECT_EQ(blendPixelCov16To64(p64, &empty, &half), 0x4E20111122223333ull)
        << "C64' alpha 32768, times the coverage";
    EXPECT_EQ(blendPixelCov16To64(p64, &some, &half), some);
    p64.op = 26;
    EXPECT_EQ(blendPixelCov16To64(p64, &empty, &half), empty);
    EXPECT_EQ(blendPixelCov16To64(p64, &some, &half), some);

    // Op 27: a transparent 64-bit pixel that holds a colour is blended by
    // the formula, not painted as empty.
    p64.op = 27;
    p64.opacity = 65535;
    const uint64_t clearColour = 0x0000AAAABBBBCCCCull;
    uint64_t want = clearColour;
    pixelBlend64NormalOver(want, p64.color, 40000);
    EXPECT_EQ(blendPixelCov16To64(p64, &clearColour, &half), want);
    EXPECT_EQ(blendPixelCov16To64(p64, &empty, &half), 0x9C40111122223333ull);

    // Op 50 into a 32-bit row: an alpha that would reach exactly 0 clears
    // the whole pixel.
    p32.op = 50;
    p32.opacity = 255;
    const uint32_t px = 0x80FFFFFF;
    const uint16_t c128 = 128 << 8, c100 = 100 << 8;
    EXPECT_EQ(blendPixelCov16To32(p32, &px, &c128), 0u);
    // The high byte of the coverage is 100, so the alpha goes from 128 to 28, or 0x1C, and the
    // colour stays.
    EXPECT_EQ(blendPixelCov16To32(p32, &px, &c100), 0x1CFFFFFFu);

    // Ops 7 and 50 into 16-bit rows at full weight set the value to 0.
    TBlendParam16 p16;
    const uint16_t full = 65535, v16 = 50000;
    for (int op : {7, 50}) {
        p16.op = op;
        EXPECT_EQ(blendPixelCov16To16(p16, &v16, &full), 0);
    }

    // Op 2 into 1-bit rows: 32767 leaves the bit, 32768 sets it.
    TBlendParam1 p1;
    p1.op = 2;
    const uint8_t zero = 0;
    const uint16_t below = 32767, at = 32768;
    EXPECT_EQ(blendPixelCov16To1(p1, &zero, &below), 0);
    EXPECT_EQ(blendPixelCov16To1(p1, &zero, &at), 1);
}

TEST(SpanCov16, WrappersOfEveryDepthIgnoreNullRows)
{
    const uint16_t src[2] = {65535, 65535};
    uint64_t d64[2] = {1, 2};
    uint32_t d32[2] = {1, 2};
    uint8_t d8[2] = {1, 2};
    uint8_t d1[1] = {0};
    TBlendParam64 p64;
    TBlendParam32 p32;
    TBlendParam8 p8;
    TBlendParam1 p1;
    blendSpanCov16To64(p64, nullptr, 0, d64, 0, 2);
    blendSpanCov16To64(p64, src, 0, nullptr, 0, 2);
    // A null span function must leave the row alone too.
    runSpanCov16To64(p64, nullptr, src, 0, d64, 0, 2);
    blendSpanCov16To32(p32, nullptr, 0, d32, 0, 2);
    blendSpanCov16To32(p32, src, 0, nullptr, 0, 2);
    blendSpanCov16To8(p8, nullptr, 0, d8, 0, 2);
    blendSpanCov16To8(p8, src, 0, nullptr, 0, 2);
    blendSpanCov16To1(p1, nullptr, 0, d1, 0, 2);
    blendSpanCov16To1(p1, src, 0, nullptr, 0, 2);
    runSpanCov16To1(p1, spanOpCov16To1(p1), src, 0, d1, 0, -2);
    EXPECT_EQ(d64[0], 1u);
    EXPECT_EQ(d32[1], 2u);
    EXPECT_EQ(d8[0], 1u);
    EXPECT_EQ(d1[0], 0u);
}

TEST(SpanCov16To16, WrappersIgnoreNullRowsAndEmptyCounts)
{
    TBlendParam16 param;
    uint16_t src[2] = {1, 2};
    uint16_t dst[2] = {9, 9};
    blendSpanCov16To16(param, nullptr, 0, dst, 0, 2);
    blendSpanCov16To16(param, src, 0, nullptr, 0, 2);
    blendSpanCov16To16(param, src, 0, dst, 0, 0);
    runSpanCov16To16(param, spanOpCov16To16(param), src, 0, dst, 0, -1);
    fillSpan16(param, nullptr, 0, 2);
    fillSpan16(param, dst, 0, -2);
    fillSpanAA16(param, nullptr, 2, 0.0, 1.0);
    EXPECT_EQ(dst[0], 9);
    EXPECT_EQ(dst[1], 9);
}

TEST(FillSpan16, OpsWriteMixOrRaise)
{
    std::mt19937 rng(4);
    // Op 4 mixes by opacity and op 56 raises values to a floor; the other ops here write the
    // colour whole, whatever the opacity.
    for (int op : {0, 4, 56, 27, 2}) {
        for (uint32_t o : {65535u, 40000u, 0u}) {
            TBlendParam16 param;
            param.op = op;
            param.opacity = uint16_t(o);
            param.color = 50000;
            std::vector<uint16_t> row(100);
            for (auto& v : row)
                v = uint16_t(rng());
            const auto before = row;
            fillSpan16(param, row.data(), 5, 90);
            for (int i = 0; i < 100; ++i) {
                uint32_t d = before[size_t(i)];
                uint32_t want = d;
                if (i >= 5 && i < 95) {
                    if (op == 4)
                        want = o == 65535 ? 50000
                                          : uint32_t((uint64_t(d) * (65535 - o) + 50000ull * o) /
                                                     65535);
                    else if (op == 56) {
                        // Op 56 scales the colour by the opacity and keeps the larger value: at
                        // opacity 40000 the floor is 30518, and at 0 nothing changes.
                        const uint32_t t = o == 65535 ? 50000 : uint32_t(50000ull * o / 65535);
                        want = d < t ? t : d;
                    } else {
                        want = 50000;
                    }
                }
                ASSERT_EQ(row[size_t(i)], want) << "op " << op << " o " << o << " at " << i;
            }
        }
    }
}

// The end amounts are the cover weight times the opacity over 255; fully
// covered pixels reach the value exactly.
TEST(FillSpanAA16, EndWeightsFromTheCoveredFractions)
{
    // A span from x0 to x1 in pixel units, with its ends in either order or outside the row, and
    // the weight expected for each pixel.
    struct Case {
        double x0, x1;
        std::vector<int> weights; // 0..255 per pixel of a 6-pixel row, -1 untouched
    };
    // Half a pixel is 127.5 of 255: the cases expect 127 where the span ends in mid-pixel or lies
    // inside one pixel, and 128 where it starts in mid-pixel. Weights 0 and -1 both leave the old
    // value.
    const std::vector<Case> cases = {
        {2.0, 5.0, {-1, -1, 255, 255, 255, 0}},
        {5.0, 2.0, {-1, -1, 255, 255, 255, 0}},
        {2.25, 2.75, {-1, -1, 127, -1, -1, -1}},
        {-3.0, 1.5, {255, 127, -1, -1, -1, -1}},
        {4.5, 30.0, {-1, -1, -1, -1, 128, 255}},
        {-1.0, -0.25, {-1, -1, -1, -1, -1, -1}},
        {6.0, 7.0, {-1, -1, -1, -1, -1, -1}},
    };
    for (const Case& k : cases) {
        for (uint32_t o : {65535u, 30000u}) {
            TBlendParam16 param;
            param.opacity = uint16_t(o);
            param.color = 60000;
            std::vector<uint16_t> row(6, 1000);
            fillSpanAA16(param, row.data(), 6, k.x0, k.x1);
            for (int i = 0; i < 6; ++i) {
                const int w = k.weights[size_t(i)];
                // For weight 127 and opacity 30000 the amount is 14941, and mixing 1000 with 60000
                // then gives 14450.
                const uint32_t amount = w < 0 ? 0 : (w == 255 ? o : uint32_t(w) * o / 255);
                EXPECT_EQ(row[size_t(i)], mixValue16Ref(1000, 60000, amount))
                    << k.x0 << ".." << k.x1 << " o " << o << " pixel " << i;
            }
        }
    }
}

} // namespace
