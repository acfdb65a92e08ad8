/*
 * Checks the row and single-pixel blenders that read 32-bit pixels against small reference
 * functions, which rebuild each expected pixel from the one-pixel formulas and plain integer
 * arithmetic. The sweeping tests fill rows at random, keep a copy of the destination, run the span
 * code at shifted offsets, then compare the whole row, so a write outside the span fails as surely
 * as a wrong blend. A parameter object carries op, opacity, key and colour, and must be filled
 * before a span function is picked from it. Further tests pin down gamma mixing, solid and
 * antialiased fills, scaled sampling, textures and worked values.
 */
#include "blend/span_color32.h"

#include "blend/blend_tables.h"
#include "blend/pixel_blend32.h"
#include "blend/pixel_blend64.h"
#include "blend/pixel_color.h"
#include "image/image8.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace {

using namespace vemo;

// Half of the pixels get their alpha from a short list of edge values. Left to chance, alpha 0 or
// 255 would come up once in 256 pixels, and the branches for empty and opaque pixels would hardly
// be tested in rows of at most 40.
std::vector<uint32_t> randomPixels(std::mt19937& rng, size_t n)
{
    static const uint32_t kAlphas[] = {0, 255, 1, 128, 254};
    std::vector<uint32_t> v(n);
    for (auto& p : v) {
        p = uint32_t(rng());
        if (rng() % 2 == 0)
            p = (p & 0x00FFFFFFu) | (kAlphas[rng() % 5] << 24);
    }
    return v;
}

// The span of every op, from the one-pixel formulas.
uint32_t reference32(int op, uint32_t d, uint32_t s, unsigned o, uint32_t key = 0,
                     uint32_t colour = 0)
{
    // The blend functions change their first argument in place, so p starts as the destination and
    // is what the blending branches return. Branches that return d leave the pixel as it was.
    uint32_t p = d;
    const unsigned sa = s >> 24;
    const unsigned da = d >> 24;
    auto withAlpha = [](uint32_t px, unsigned a) { return (px & 0xFFFFFFu) | (a << 24); };
    switch (op) {
    case 1:
        return d & s;
    case 2:
        return d | s;
    // Both alphas must be non-zero here. The formula keeps the destination alpha, and an empty
    // destination also keeps its colour bytes.
    case 4:
        if (sa != 0 && da != 0)
            pixelBlend32Normal(p, s, o);
        return p;
    case 27:
        if (sa == 0)
            return d;
        // An empty destination takes the source word, its alpha scaled by
        // the opacity (even to 0, where the formula would leave the pixel).
        if (da == 0)
            return o == 255 ? s : withAlpha(s, sa * o / 255);
        if (da == 255)
            pixelBlend32Normal(p, s, o);
        else
            pixelBlend32NormalOver(p, s, o);
        return p;
    // Ops 50 and 52 share the scaled source alpha but lower the destination alpha differently. Op
    // 50 subtracts it and stops at 0, while op 52 takes away a proportional part. With da 128 and
    // a 128, op 50 gives 0 and op 52 gives 128 - 128 * 128 / 255 = 64.
    case 50:
    case 52: {
        if (sa == 0)
            return d;
        const unsigned a = sa * o / 255;
        if (op == 50)
            return withAlpha(d, da > a ? da - a : 0);
        return withAlpha(d, da - da * a / 255);
    }
    // This is the reverse of op 50: what counts is how far the source is from opaque. A source
    // alpha of 0 at full opacity removes 255, so the pixel becomes empty, and an opaque source
    // removes nothing.
    case 51: {
        if (sa == 255)
            return d;
        const unsigned a = (255 - sa) * o / 255;
        return withAlpha(d, da > a ? da - a : 0);
    }
    // The whole word is compared with the key, alpha included, so a pixel with the key's colour
    // but another alpha is still blended. There is no test for an empty source or destination.
    case 61:
        if (s != key)
            pixelBlend32Normal(p, s, o);
        return p;
    // The source supplies nothing but its alpha, which serves as the opacity for the fixed colour.
    // The opacity o plays no part in this op.
    case 62:
        if (sa != 0)
            pixelBlend32NormalOver(p, colour, sa);
        return p;
    default:
        break;
    }
    // The test is on the whole source word, not on its alpha. A pixel such as 0x00123456 has alpha
    // 0 but still goes through the formula.
    if (op >= 5 && op <= 26) {
        if (s != 0)
            pixelBlend32ForOp(op)(p, s, o);
        return p;
    }
    if (op >= 28 && op <= 49) {
        if (sa == 0)
            return d;
        if (da == 0)
            return o == 255 ? s : withAlpha(s, sa * o / 255);
        // Ops 28 to 49 are the alpha-compositing partners of ops 5 to 26. Over an opaque
        // destination the partner 23 lower is used, so 28 runs the formula of 5 and 49 that of 26.
        pixelBlend32ForOp(da == 255 ? op - 23 : op)(p, s, o);
        return p;
    }
    // Whatever has no branch above is a plain copy. That covers op 0, op 3, negative ops, 53 to
    // 60, and 63 upwards.
    return s;
}

// Every op from -1 to 70 over source and destination offsets 0..3 (the
// vector path of op 27 sees every alignment and every tail) and counts up to
// 40, with the pixels outside the span left alone.
TEST(SpanColor32To32, EveryOpAgainstThePixelFormulas)
{
    // The fixed seed gives the same rows on each run, so a failure can be repeated.
    std::mt19937 rng(9);
    for (int op = -1; op <= 70; ++op) {
        for (unsigned o : {255u, 254u, 128u, 1u, 0u}) {
            TBlendParam32 param;
            param.op = op;
            param.opacity = uint8_t(o);
            param.keyColor = 0xFF102030u;
            param.color = 0xC0406080u;
            // The function is picked once per op and opacity and reused for all rounds, so param
            // must be complete before this line.
            const auto fn = spanOpColor32To32(param);
            // Sixteen rounds cover the 4 by 4 pairs of offsets once each: sx runs fastest, and dx
            // moves on after every four rounds. Round 6, for instance, has sx 2 and dx 1.
            for (int round = 0; round < 16; ++round) {
                const int n = int(rng() % 41);
                const int sx = round % 4;
                const int dx = (round / 4) % 4;
                // Four spare pixels are enough for the largest source offset, 3. The destination
                // gets eight, so that at least five pixels after the span are there to show an
                // overrun.
                auto src = randomPixels(rng, size_t(n) + 4);
                // A random word would almost never equal the key, so the first pixel of the span
                // is set to it. Without this the skipping branch of op 61 would go untested.
                if (n > 0)
                    src[size_t(sx)] = param.keyColor;
                auto dst = randomPixels(rng, size_t(n) + 8);
                const auto before = dst;
                runSpanColor32To32(param, fn, src.data(), sx, dst.data(), dx, n);
                // The loop runs over the whole destination row. Inside the span, pixel i belongs
                // to source pixel i - dx + sx: with dx 1 and sx 2, destination 1 takes source 2.
                for (int i = 0; i < n + 8; ++i) {
                    const bool inside = i >= dx && i < dx + n;
                    const uint32_t want = inside
                        ? reference32(op, before[size_t(i)], src[size_t(i - dx + sx)], o,
                                      param.keyColor, param.color)
                        : before[size_t(i)];
                    ASSERT_EQ(dst[size_t(i)], want) << "op " << op << " o " << o << " at " << i;
                }
                // The single-pixel function returns its result and leaves the destination alone,
                // so it can read from the untouched copy. Pixel 0 exists even when n is 0, because
                // both rows have spare pixels.
                EXPECT_EQ(blendPixelColor32To32(param, &before[0], &src[0]),
                          reference32(op, before[0], src[0], o, param.keyColor, param.color));
            }
        }
    }
}

// Long rows through the vector path of op 27, against the pixel formulas.
TEST(SpanColor32To32, SourceOverOfLongRowsMatchesTheFormula)
{
    // With source offset 1 and destination offset 3, the 4096 pixels end at source index 4096 and
    // destination index 4098, both inside rows of 4099. Hence destination i pairs with source i -
    // 2 in the comparison below.
    std::mt19937 rng(27);
    TBlendParam32 param;
    param.op = 27;
    for (unsigned o : {255u, 128u, 1u}) {
        param.opacity = uint8_t(o);
        const auto src = randomPixels(rng, 4099);
        auto dst = randomPixels(rng, 4099);
        // Runs of equal alphas give the all-opaque and all-empty blocks.
        for (size_t i = 0; i < 400; ++i)
            dst[i] = i < 200 ? dst[i] | 0xFF000000u : dst[i] & 0xFFFFFFu;
        const auto before = dst;
        blendSpanColor32To32(param, src.data(), 1, dst.data(), 3, 4096);
        for (size_t i = 3; i < 4099; ++i)
            ASSERT_EQ(dst[i], reference32(27, before[i], src[i - 2], o)) << i;
    }
}

// The edge cases: an empty destination takes the source word; op 4 leaves
// empty destination pixels; OR combines the words.
TEST(SpanColor32To32, WorkedExamples)
{
    // The parameters keep their default opacity throughout. The first case depends on its being
    // 255, since any lower value would scale the alpha of the copied word.
    TBlendParam32 param;
    param.op = 27;
    uint32_t s = 0xFF123456u;
    uint32_t d = 0;
    blendSpanColor32To32(param, &s, 0, &d, 0, 1);
    EXPECT_EQ(d, s);

    param.op = 4;
    s = 0x80FFFFFFu;
    d = 0x00102030u;
    blendSpanColor32To32(param, &s, 0, &d, 0, 1);
    EXPECT_EQ(d, 0x00102030u);

    param.op = 2;
    s = 0x0F0F00F0u;
    d = 0xF000F00Fu;
    blendSpanColor32To32(param, &s, 0, &d, 0, 1);
    EXPECT_EQ(d, 0xFF0FF0FFu);

    param.op = 70; // not present: copy
    s = 0x11223344u;
    d = 0xFFFFFFFFu;
    blendSpanColor32To32(param, &s, 0, &d, 0, 1);
    EXPECT_EQ(d, 0x11223344u);
}

// With gamma mixing on, channels are looked up in the gamma table, mixed there and taken back
// through the inverse table. Alpha is computed without the tables.
TEST(SpanColor32To32, GammaMixGoesThroughTheGammaPair)
{
    const TBlendTables& t = blendTables();
    // This has to stop the test when the tables are absent, since the expected values below are
    // read through these pointers.
    ASSERT_NE(t.gamma8(), nullptr);
    const uint8_t* g = t.gamma8();
    const uint8_t* ig = t.inverseGamma8();
    TBlendParam32 param;
    param.gammaMix = 1;
    param.opacity = 200;
    const uint32_t s = 0xC0F08010u;
    auto ch = [](uint32_t p, int sh) { return int((p >> sh) & 0xFF); };

    // Op 4 onto an opaque pixel: I8[div255(G8[d] * (255 - f) + G8[s] * f)].
    param.op = 4;
    // The weight f is 192 * 200 / 255 = 150, which leaves 105 for the destination. The two weights
    // add up to 255, so the mixed value remains a valid index into the inverse table. The opaque
    // alpha is kept.
    uint32_t d = 0xFF2060A0u;
    blendSpanColor32To32(param, &s, 0, &d, 0, 1);
    const int f = 0xC0 * 200 / 255;
    uint32_t want = 0xFF000000u;
    for (int sh : {0, 8, 16})
        want |= uint32_t(ig[(g[ch(0xFF2060A0u, sh)] * (255 - f) + g[ch(s, sh)] * f) / 255]) << sh;
    EXPECT_EQ(d, want);

    // Op 27 onto a translucent pixel: I8[(G8[s] e + G8[d] w) / A].
    param.op = 27;
    // Here e is 38400, fe is 150, w is 105 * 128 = 13440 and a is 51840, giving an alpha of 51840
    // / 255 = 203. Since e + w equals a exactly, each channel is a true weighted mean and cannot
    // run past the end of the inverse table.
    const uint32_t d0 = 0x802060A0u;
    d = d0;
    blendSpanColor32To32(param, &s, 0, &d, 0, 1);
    const int e = 0xC0 * 200;
    const int fe = e / 255;
    const int a = e + 255 * 0x80 - fe * 0x80;
    const int w = (255 - fe) * 0x80;
    want = uint32_t(a / 255) << 24;
    for (int sh : {0, 8, 16})
        want |= uint32_t(ig[(g[ch(s, sh)] * e + g[ch(d0, sh)] * w) / a]) << sh;
    EXPECT_EQ(d, want);
}

// Each call has one unusable argument: a null row, or a count of zero or less. The destination
// holds 9 so that any write would show.
TEST(SpanColor32To32, WrappersIgnoreNullRowsAndEmptyCounts)
{
    TBlendParam32 param;
    uint32_t src[2] = {1, 2};
    uint32_t dst[2] = {9, 9};
    blendSpanColor32To32(param, nullptr, 0, dst, 0, 2);
    blendSpanColor32To32(param, src, 0, nullptr, 0, 2);
    blendSpanColor32To32(param, src, 0, dst, 0, 0);
    // This goes straight to the run function with a picked span function, so the negative count is
    // tested there too and not just in the wrapper.
    runSpanColor32To32(param, spanOpColor32To32(param), src, 0, dst, 0, -4);
    // A step of 65536 is 1.0 in 16.16 fixed point, so apart from the null pointer this would be an
    // ordinary unscaled row.
    blendSpanScaledColor32To32(param, nullptr, dst, 0, 2, 0, 2, 65536);
    blendSpanScaledColor32To32(param, src, nullptr, 0, 2, 0, 2, 65536);
    blendSpanScaledColor32To32(param, src, dst, 0, -2, 0, 2, 65536);
    fillSpan32(param, nullptr, 0, 2);
    fillSpan32(param, dst, 0, 0);
    fillSpanAA32(param, nullptr, 2, 0.0, 1.0);
    EXPECT_EQ(dst[0], 9u);
    EXPECT_EQ(dst[1], 9u);
}

// A fill has its own rules per op, which are not those of the spans. The colours are opaque, half
// transparent and empty, because the shortcuts depend on the colour's alpha as well as on the
// opacity.
TEST(FillSpan32, OpsWriteBlendOrComposite)
{
    std::mt19937 rng(12);
    for (int op : {0, 4, 27, 28, 30, 31, 29, 99}) {
        for (uint32_t c : {0xFF336699u, 0x80336699u, 0x00336699u}) {
            for (unsigned o : {255u, 100u, 0u}) {
                TBlendParam32 param;
                param.op = op;
                param.color = c;
                param.opacity = uint8_t(o);
                auto row = randomPixels(rng, 64);
                const auto before = row;
                // The fill covers pixels 4 to 59 of 64, leaving four on each side to catch writes
                // outside it.
                fillSpan32(param, row.data(), 4, 56);
                for (int i = 0; i < 64; ++i) {
                    uint32_t want = before[size_t(i)];
                    if (i >= 4 && i < 60) {
                        const uint32_t da = want >> 24;
                        if (op == 4) {
                            // Unlike op 4 of the spans, this runs the formula for each pixel, with
                            // no test for an empty colour or destination.
                            pixelBlend32Normal(want, c, o);
                        } else if (op == 27) {
                            // The order of the tests matters. An opaque colour at full opacity
                            // replaces the pixel whatever it held, and after that an empty pixel
                            // takes the colour with scaled alpha: 128 at opacity 100 gives 50. The
                            // two formulas serve the pixels that remain.
                            const unsigned ca = c >> 24;
                            if (ca == 255 && o == 255)
                                want = c;
                            else if (da == 0)
                                want = o == 255 ? c : (c & 0xFFFFFFu) | ((ca * o / 255) << 24);
                            else if (da == 255)
                                pixelBlend32Normal(want, c, o);
                            else
                                pixelBlend32NormalOver(want, c, o);
                        } else if (op == 28 || op == 30 || op == 31) {
                            // The over pattern without the empty-source test.
                            if (da == 0)
                                want = o == 255 ? c : (c & 0xFFFFFFu) | (((c >> 24) * o / 255) << 24);
                            else
                                pixelBlend32ForOp(da == 255 ? op - 23 : op)(want, c, o);
                        } else {
                            // Ops 0, 29 and 99 end here and write the colour without regard to the
                            // opacity. Op 29 does so although its neighbours 28 and 30 composite.
                            want = c;
                        }
                    }
                    ASSERT_EQ(row[size_t(i)], want)
                        << "op " << op << " colour " << std::hex << c << std::dec << " o " << o
                        << " at " << i;
                }
            }
        }
    }
}

// Weights as for 8-bit rows; opaque pixels take the keep-alpha normal blend,
// others the source-over one, a span inside one pixel always source-over.
TEST(FillSpanAA32, EndWeightsAndTheBlendPerPixel)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // One span from x0 to x1 with the weight expected for each pixel. A weight of 0 still runs the
    // blend, at opacity 0, while -1 means that no blend is expected. The flag single marks a span
    // that lies within one pixel after clipping to the row.
    struct Case {
        double x0, x1;
        std::vector<int> weights; // per pixel of a 6-pixel row, -1 untouched
        bool single;
    };
    // Half of 255 is cut to 127 for a last pixel, while a half-covered first pixel gets the
    // remainder, 128, so two spans meeting at x.5 add up to 255. The list also has swapped ends,
    // spans clipped at either side, spans wholly outside and an end that is not a number.
    const std::vector<Case> cases = {
        {2.0, 5.0, {-1, -1, 255, 255, 255, 0}, false},
        {5.0, 2.0, {-1, -1, 255, 255, 255, 0}, false},
        {2.25, 2.75, {-1, -1, 127, -1, -1, -1}, true},
        {-3.0, 1.5, {255, 127, -1, -1, -1, -1}, false},
        {1.5, 2.25, {-1, 128, 63, -1, -1, -1}, false},
        {4.5, 30.0, {-1, -1, -1, -1, 128, 255}, false},
        {-0.5, 0.5, {127, -1, -1, -1, -1, -1}, true},
        {-1.0, -0.25, {-1, -1, -1, -1, -1, -1}, false},
        {6.0, 7.0, {-1, -1, -1, -1, -1, -1}, false},
        {nan, 1.0, {-1, -1, -1, -1, -1, -1}, false},
    };
    // Opaque, translucent and empty pixels are mixed so that both blends occur. Pixels 0, 3 and 5
    // are opaque.
    const std::vector<uint32_t> start = {0xFF102030u, 0x80102030u, 0x00000000u,
                                         0xFF405060u, 0x40708090u, 0xFFA0B0C0u};
    for (const Case& k : cases) {
        for (unsigned o : {255u, 150u}) {
            TBlendParam32 param;
            param.op = 0; // not consulted
            param.color = 0xC0F01020u;
            param.opacity = uint8_t(o);
            auto row = start;
            fillSpanAA32(param, row.data(), 6, k.x0, k.x1);
            for (int i = 0; i < 6; ++i) {
                uint32_t want = start[size_t(i)];
                const int w = k.weights[size_t(i)];
                if (w >= 0) {
                    // The weight scales the opacity with truncation: 127 at opacity 150 gives
                    // 19050 / 255 = 74. A full weight passes the opacity on unchanged.
                    const unsigned a = w == 255 ? o : unsigned(w) * o / 255;
                    if (!k.single && (want >> 24) == 255)
                        pixelBlend32Normal(want, param.color, a);
                    else
                        pixelBlend32NormalOver(want, param.color, a);
                }
                EXPECT_EQ(row[size_t(i)], want)
                    << k.x0 << ".." << k.x1 << " o " << o << " pixel " << i;
            }
        }
    }
}

// The scaled row has a smaller set of ops than the plain one. Op 0 copies, ops 4 and 27 blend, and
// ops 2 and 50 are expected to leave the destination as it is, which is why they have no branch
// below.
TEST(BlendSpanScaledColor32To32, SamplesBy16Dot16StepsWithTheOpsFormula)
{
    std::mt19937 rng(21);
    const auto src = randomPixels(rng, 16);
    for (int op : {0, 4, 27, 2, 50}) {
        for (unsigned o : {255u, 130u}) {
            TBlendParam32 param;
            param.op = op;
            param.opacity = uint8_t(o);
            auto row = randomPixels(rng, 12);
            const auto before = row;
            // Positions are 16.16 fixed point and the whole part picks the source pixel. From 1.5
            // in steps of 1.25 the samples are 1, 2, 4, 5, 6, 7, 9, 10, 11 and 12, so some pixels
            // are skipped and the last lies within the 16 of the source.
            const int pos0 = 0x18000; // 1.5
            const int step = 0x14000; // 1.25
            blendSpanScaledColor32To32(param, src.data(), row.data(), 1, 10, pos0, 0, step);
            for (int i = 0; i < 12; ++i) {
                uint32_t want = before[size_t(i)];
                if (i >= 1 && i < 11) {
                    const uint32_t s = src[size_t((pos0 + (i - 1) * step) >> 16)];
                    const unsigned sa = s >> 24;
                    if (op == 0) {
                        want = s;
                    } else if (op == 4) {
                        pixelBlend32Normal(want, s, o);
                    } else if (op == 27 && sa != 0) {
                        // The alpha for an empty destination is scaled by o + 1 and a shift here,
                        // not by a division by 255. The results can differ: alpha 100 at opacity
                        // 130 gives 13100 >> 8 = 51, while 13000 / 255 gives 50. At opacity 255
                        // the alpha comes through exactly, so no separate case is needed.
                        const unsigned da = want >> 24;
                        if (da == 0)
                            want = (s & 0xFFFFFFu) | (((sa * (o + 1)) >> 8) << 24);
                        else if (da == 255)
                            pixelBlend32Normal(want, s, o);
                        else
                            pixelBlend32NormalOver(want, s, o);
                    }
                }
                ASSERT_EQ(row[size_t(i)], want) << "op " << op << " o " << o << " at " << i;
            }
        }
    }
}

// ---- The 32-bit source into 64-, 8- and 1-bit rows.

uint64_t shifted(uint32_t p, uint64_t alpha16)
{
    // Each colour byte goes into the high half of its 16-bit lane with a zero low half, so 0xFF
    // becomes 0xFF00 and not 0xFFFF. The alpha is handed in at 16 bits because the callers scale
    // it in different ways.
    return (alpha16 << 48) | (uint64_t((p >> 16) & 0xFF) << 40) | (uint64_t((p >> 8) & 0xFF) << 24) |
           (uint64_t(p & 0xFF) << 8);
}

// Two ways of widening meet here. The formulas and the copy to an empty pixel use color32To64,
// which takes 0xFF to 0xFFFF, while op 27, op 56 and the plain copy use the shifted form. Mixing
// them up would move channels by up to 255.
uint64_t reference32To64(int op, uint64_t d, uint32_t s, unsigned o)
{
    const uint64_t w = color32To64(s);
    const unsigned sa = s >> 24;
    const unsigned da = unsigned(d >> 48);
    uint64_t p = d;
    if (op == 4) {
        if (sa != 0 && da != 0)
            pixelBlend64Normal(p, w, o);
        return p;
    }
    if (op >= 5 && op <= 25) {
        if (s != 0)
            pixelBlend64ForOp(op)(p, w, o);
        return p;
    }
    // These two ops do nothing on 64-bit rows, although they run a formula on 32-bit ones. The
    // ranges around this test therefore stop at 25 and 48.
    if (op == 26 || op == 49)
        return d;
    if (op >= 28 && op <= 48) {
        if (sa == 0)
            return d;
        // The product fits 32 unsigned bits, if narrowly: 255 * 257 * 65535 is 4294836225, just
        // below 2 to the power 32.
        if (da == 0)
            return o == 65535 ? w : (w & 0xFFFFFFFFFFFFull) | (uint64_t(sa * 257u * o / 65535u) << 48);
        pixelBlend64ForOp(da == 65535 ? op - 23 : op)(p, w, o);
        return p;
    }
    if (op == 27) {
        if (sa == 0)
            return d;
        // The shift makes the highest possible alpha 255 * 65535 >> 8 = 65279, so even an opaque
        // source at full opacity does not make an empty pixel fully opaque.
        if (da == 0)
            return shifted(s, (sa * o) >> 8);
        pixelBlend64NormalOver(p, shifted(s, sa << 8), o);
        return p;
    }
    // Op 56 keeps whichever pixel has the greater alpha, and a tie keeps the destination. Dividing
    // by 255 brings the source alpha to 16 bits: 128 at full opacity becomes 32896.
    if (op == 56) {
        const unsigned a = sa * o / 255;
        return sa != 0 && da < a ? shifted(s, a) : d;
    }
    return shifted(s, sa << 8);
}

// An 8-bit row holds ink, the inverse of brightness. Ops 4 and 27 move the old value towards the
// ink, op 7 subtracts ink and stops at 0, and op 65 stores the alpha alone. Other ops store the
// ink weighted by alpha, ignoring both the old value and the opacity.
uint8_t reference32To8(int op, uint8_t v, uint32_t s, unsigned o)
{
    const unsigned ink = 255u - unsigned(luma32(s));
    const unsigned sa = s >> 24;
    const unsigned a = sa * o / 255;
    switch (op) {
    case 4:
    case 27:
        return uint8_t((ink * a + v * (255 - a)) / 255);
    case 7: {
        const unsigned t = ink * a / 255;
        return uint8_t(v > t ? v - t : 0);
    }
    case 65:
        return uint8_t(sa);
    default:
        return uint8_t(sa * ink / 255);
    }
}

// Every op into 64- and 8-bit rows at every offset and count 0..40; op 63
// has its own test below.
TEST(SpanColor32ToDeeperAndNarrower, EveryOpAgainstTheFormulas)
{
    std::mt19937 rng(64);
    for (int op = -1; op <= 70; ++op) {
        for (int oi = 0; oi < 4; ++oi) {
            // The 8-bit and 16-bit opacities are stepped together just to share one loop. Each
            // list has the full value, a middle one, a small one and zero.
            const unsigned o8 = std::vector<unsigned>{255, 128, 1, 0}[size_t(oi)];
            const unsigned o16 = std::vector<unsigned>{65535, 32768, 257, 0}[size_t(oi)];
            TBlendParam64 p64;
            p64.op = op;
            p64.opacity = uint16_t(o16);
            TBlendParam8 p8;
            p8.op = op;
            p8.opacity = uint8_t(o8);
            for (int round = 0; round < 8; ++round) {
                const int n = int(rng() % 41);
                // Eight rounds use each offset from 0 to 3 on both sides, but not every pair of
                // them.
                const int sx = round % 4;
                const int dx = (round / 2) % 4;
                const auto src = randomPixels(rng, size_t(n) + 4);
                std::vector<uint64_t> d64(size_t(n) + 8);
                for (auto& v : d64) {
                    v = (uint64_t(rng()) << 32) | rng();
                    // A quarter of the pixels become empty and a quarter fully opaque. A random
                    // 16-bit alpha would hit either value about once in 65536 pixels.
                    const int k = int(rng() % 4);
                    if (k < 2)
                        v = (v & 0xFFFFFFFFFFFFull) | (k == 0 ? 0 : 0xFFFF000000000000ull);
                }
                std::vector<uint8_t> d8(size_t(n) + 8);
                for (auto& v : d8)
                    v = uint8_t(rng());
                const auto b64 = d64;
                const auto b8 = d8;
                blendSpanColor32To64(p64, src.data(), sx, d64.data(), dx, n);
                if (op != 63)
                    blendSpanColor32To8(p8, src.data(), sx, d8.data(), dx, n);
                for (int i = 0; i < n + 8; ++i) {
                    const bool inside = i >= dx && i < dx + n;
                    // Outside the span there is no matching source pixel and the index could fall
                    // below zero, so it is not read there.
                    const uint32_t s = inside ? src[size_t(i - dx + sx)] : 0;
                    ASSERT_EQ(d64[size_t(i)],
                              inside ? reference32To64(op, b64[size_t(i)], s, o16) : b64[size_t(i)])
                        << "op " << op << " O " << o16 << " at " << i;
                    if (op != 63) {
                        ASSERT_EQ(int(d8[size_t(i)]),
                                  int(inside ? reference32To8(op, b8[size_t(i)], s, o8) : b8[size_t(i)]))
                            << "op " << op << " o " << o8 << " at " << i;
                    }
                }
                EXPECT_EQ(blendPixelColor32To64(p64, &b64[0], &src[0]),
                          reference32To64(op, b64[0], src[0], o16));
                if (op != 63) {
                    EXPECT_EQ(blendPixelColor32To8(p8, &b8[0], &src[0]),
                              reference32To8(op, b8[0], src[0], o8));
                }
            }
        }
    }
}

// The source values sit on both sides of two thresholds. Alpha 0x80 covers and 0x7F does not; the
// grey 0x7F sums to 381 and counts as dark, while 0x80 sums to 384 and counts as light.
TEST(SpanColor32To1, CoveringPixelsSetDarkAndClearLightBits)
{
    // Opaque dark, opaque light, half-covered dark, barely covered dark.
    const uint32_t src[] = {0xFF000000u, 0xFFC0C0C0u, 0x80101010u, 0x7F101010u,
                            0xFF7F7F7Fu, 0xFF808080u, 0x00000000u, 0xFFFFFFFFu};
    for (int op : {0, 7, 27}) {
        // Starting at each bit of a byte makes the eight pixels cross a byte boundary in all cases
        // but the first. The last bit used is 14, so the third byte must stay untouched.
        for (int bit = 0; bit < 8; ++bit) {
            TBlendParam1 param;
            param.op = op;
            for (uint8_t fillByte : {uint8_t(0x00), uint8_t(0xFF)}) {
                uint8_t row[3] = {fillByte, fillByte, fillByte};
                runSpanColor32To1(param, spanOpColor32To1(param), src, 0, row, bit, 8);
                for (int i = 0; i < 8; ++i) {
                    const int x = bit + i;
                    // Pixels are stored from the lowest bit up: pixel x is bit x & 7 of byte x >>
                    // 3.
                    const bool got = (row[x >> 3] >> (x & 7)) & 1;
                    const uint32_t s = src[i];
                    const bool covers = (s >> 24) >= 128;
                    const bool light =
                        ((s >> 16) & 0xFF) + ((s >> 8) & 0xFF) + (s & 0xFF) >= 384;
                    // A pixel that does not cover keeps the old bit. For one that covers, op 7
                    // clears the bit when dark and leaves it when light, whereas the other ops set
                    // it when dark and clear it when light.
                    bool want = fillByte != 0;
                    if (covers)
                        want = op == 7 ? (light ? want : false) : !light;
                    ASSERT_EQ(got, want) << "op " << op << " bit " << bit << " pixel " << i;
                }
                // Bits outside the span keep their value.
                for (int x = 0; x < 24; ++x) {
                    if (x < bit || x >= bit + 8) {
                        ASSERT_EQ((row[x >> 3] >> (x & 7)) & 1, fillByte & 1) << x;
                    }
                }
            }
        }
    }
    TBlendParam1 param;
    const uint8_t byte = 0xF0;
    // The single-pixel call returns the whole byte with one bit changed. Black sets bit 0, giving
    // 0xF1, and light grey clears a bit that was already 0.
    EXPECT_EQ(blendPixelColor32To1(param, &byte, &src[0]), 0xF1);
    EXPECT_EQ(blendPixelColor32To1(param, &byte, &src[1]), 0xF0);
    uint8_t row = 0;
    blendSpanColor32To1(param, nullptr, 0, &row, 0, 1);
    blendSpanColor32To1(param, src, 0, &row, 0, -3);
    EXPECT_EQ(row, 0);
}

TEST(SpanColor32To8, KeyMaskByExactOrToleratedMatch)
{
    TBlendParam8 param;
    param.op = 63;
    param.keyColor32 = 0xFF204060u;
    const uint32_t src[] = {0xFF204060u, 0xFF204061u, 0xFE204060u, 0xFF303030u, 0x00204060u};
    uint8_t dst[5] = {};
    // Tolerance 1 demands an exact match of the whole word: a difference of one in blue or in
    // alpha already gives 255. A match gives 0.
    param.tolerance = 1;
    blendSpanColor32To8(param, src, 0, dst, 0, 5);
    EXPECT_EQ(std::vector<int>(dst, dst + 5), (std::vector<int>{0, 255, 255, 255, 255}));
    // Tolerance 4: near colours and alphas pass, the alpha far off fails,
    // the grey differs by 16 + 16 + 48 > 12.
    param.tolerance = 4;
    blendSpanColor32To8(param, src, 0, dst, 0, 5);
    EXPECT_EQ(std::vector<int>(dst, dst + 5), (std::vector<int>{0, 0, 0, 255, 255}));
}

// The worked examples of the family, one row per case.
TEST(SpanColor32, WorkedExamples)
{
    struct Case64 {
        int op;
        uint32_t src;
        uint64_t dst;
        uint64_t want;
    };
    const Case64 cases64[] = {
        {0, 0xFFFFFFFFu, 0x123456789ABCDEF0ull, 0xFF00FF00FF00FF00ull},  // shift copy
        {28, 0xFFFFFFFFu, 0, 0xFFFFFFFFFFFFFFFFull},                     // widened by 257
        {5, 0xFFFFFFFFu, 0xFFFF000000000000ull, 0xFFFFFFFFFFFFFFFFull},  // widened by 257
        {27, 0xFFFFFFFFu, 0, 0xFEFFFF00FF00FF00ull},                     // alpha 65279
        {26, 0x80123456u, 0x8000100010001000ull, 0x8000100010001000ull}, // no effect
    };
    for (const Case64& c : cases64) {
        TBlendParam64 param;
        param.op = c.op;
        EXPECT_EQ(blendPixelColor32To64(param, &c.dst, &c.src), c.want) << "op " << c.op;
    }
    struct Case32 {
        int op;
        uint32_t src;
        uint32_t dst;
        uint32_t want;
    };
    const Case32 cases32[] = {
        {27, 0xFF123456u, 0x00000000u, 0xFF123456u}, // empty destination: the source word
        {4, 0x80FFFFFFu, 0x00102030u, 0x00102030u},  // op 4 leaves empty pixels
        {61, 0xFFFFFFFFu, 0x00102030u, 0x00FFFFFFu}, // op 61 mixes their colour
        {50, 0xFF000000u, 0xC0112233u, 0x00112233u}, // erase keeps the colour bytes
        {51, 0x00000000u, 0xC0112233u, 0x00112233u},
        {52, 0x80000000u, 0x80112233u, 0x40112233u},
        {1, 0x0F0F00F0u, 0xF0FFF00Fu, 0x000F0000u},
        {2, 0x0F0F00F0u, 0xF000F00Fu, 0xFF0FF0FFu},
        {70, 0x11223344u, 0xFFFFFFFFu, 0x11223344u}, // an unknown op copies
    };
    for (const Case32& c : cases32) {
        TBlendParam32 param;
        param.op = c.op;
        // The key must differ from the white source of op 61, or that case would be skipped
        // instead of mixed.
        param.keyColor = 0xFF000000u;
        EXPECT_EQ(blendPixelColor32To32(param, &c.dst, &c.src), c.want) << "op " << c.op;
    }
    // Ink into 8 bits: white gives 0, black 255.
    TBlendParam8 p8;
    // The old value 99 has no share in either result, as the ink replaces it.
    const uint8_t v = 99;
    const uint32_t white = 0xFFFFFFFFu, black = 0xFF000000u;
    EXPECT_EQ(blendPixelColor32To8(p8, &v, &white), 0);
    EXPECT_EQ(blendPixelColor32To8(p8, &v, &black), 255);
}

TEST(SpanColor32ToDeeperAndNarrower, TextureShapesTheCoverageOfOps27And56)
{
    CImage8 texture(2, 1);
    // Both texels are written next, so the test stops here if the image did not get its size.
    ASSERT_EQ(texture.width, 2);
    texture.pixelAddress(0, 0)[0] = 0;
    texture.pixelAddress(0, 0)[1] = 255;
    TBlendParam64 param;
    param.texture = &texture;
    param.textureMode = kTextureModeMultiply;
    param.x = 1;
    const uint32_t src[2] = {0xFF804020u, 0xFF804020u};
    for (int op : {27, 56}) {
        param.op = op;
        uint64_t dst[2] = {0, 0};
        blendSpanColor32To64(param, src, 0, dst, 0, 2);
        // Pixel 0 is at x 1 (texel 255), pixel 1 at x 2 (wraps to texel 0).
        EXPECT_EQ(dst[0] >> 48, op == 27 ? 65279u : 65535u) << op;
        // The colour is the shifted form of the source, 0x80 becoming 0x8000. The texture acts on
        // the alpha alone: texel 255 leaves it at each op's own maximum, and texel 0 brings it to
        // nothing.
        EXPECT_EQ(dst[0] & 0xFFFFFFFFFFFFull, 0x800040002000ull) << op;
        EXPECT_EQ(dst[1] >> 48, 0u) << op;
    }
}

} // namespace
