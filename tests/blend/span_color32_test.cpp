#include "blend/span_color32.h"

#include "blend/blend_tables.h"
#include "blend/pixel_blend32.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace {

using namespace vemo;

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

// The span of each present op, from the one-pixel formulas.
uint32_t reference32(int op, uint32_t d, uint32_t s, unsigned o)
{
    uint32_t p = d;
    switch (op) {
    case 2:
        return d | s;
    case 4:
        if ((s >> 24) != 0 && (d >> 24) != 0)
            pixelBlend32Normal(p, s, o);
        return p;
    case 27:
        if ((s >> 24) == 0)
            return d;
        // An empty destination takes the source word, its alpha scaled by
        // the opacity (even to 0, where the formula would leave the pixel).
        if ((d >> 24) == 0)
            return o == 255 ? s : (s & 0xFFFFFFu) | (((s >> 24) * o / 255) << 24);
        if ((d >> 24) == 255)
            pixelBlend32Normal(p, s, o);
        else
            pixelBlend32NormalOver(p, s, o);
        return p;
    default:
        return s;
    }
}

TEST(SpanColor32To32, EveryPresentOpAgainstThePixelFormulas)
{
    std::mt19937 rng(9);
    for (int op : {0, 2, 4, 27, 1, 70, -1}) {
        for (unsigned o : {255u, 254u, 200u, 128u, 1u, 0u}) {
            TBlendParam32 param;
            param.op = op;
            param.opacity = uint8_t(o);
            const auto fn = spanOpColor32To32(param);
            for (int round = 0; round < 40; ++round) {
                const int n = 1 + int(rng() % 50);
                const auto src = randomPixels(rng, size_t(n) + 3);
                auto dst = randomPixels(rng, size_t(n) + 4);
                const auto before = dst;
                runSpanColor32To32(param, fn, src.data(), 3, dst.data(), 2, n);
                for (int i = 0; i < n + 4; ++i) {
                    const bool inside = i >= 2 && i < 2 + n;
                    const uint32_t want = inside
                        ? reference32(op, before[size_t(i)], src[size_t(i) + 1], o)
                        : before[size_t(i)];
                    ASSERT_EQ(dst[size_t(i)], want) << "op " << op << " o " << o << " at " << i;
                }
                EXPECT_EQ(blendPixelColor32To32(param, &before[0], &src[0]),
                          reference32(op, before[0], src[0], o));
            }
        }
    }
}

// The edge cases: an empty destination takes the source word; op 4 leaves
// empty destination pixels; OR combines the words.
TEST(SpanColor32To32, WorkedExamples)
{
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

TEST(SpanColor32To32, GammaMixGoesThroughTheGammaPair)
{
    const TBlendTables& t = blendTables();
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
    uint32_t d = 0xFF2060A0u;
    blendSpanColor32To32(param, &s, 0, &d, 0, 1);
    const int f = 0xC0 * 200 / 255;
    uint32_t want = 0xFF000000u;
    for (int sh : {0, 8, 16})
        want |= uint32_t(ig[(g[ch(0xFF2060A0u, sh)] * (255 - f) + g[ch(s, sh)] * f) / 255]) << sh;
    EXPECT_EQ(d, want);

    // Op 27 onto a translucent pixel: I8[(G8[s] e + G8[d] w) / A].
    param.op = 27;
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

TEST(SpanColor32To32, WrappersIgnoreNullRowsAndEmptyCounts)
{
    TBlendParam32 param;
    uint32_t src[2] = {1, 2};
    uint32_t dst[2] = {9, 9};
    blendSpanColor32To32(param, nullptr, 0, dst, 0, 2);
    blendSpanColor32To32(param, src, 0, nullptr, 0, 2);
    blendSpanColor32To32(param, src, 0, dst, 0, 0);
    runSpanColor32To32(param, spanOpColor32To32(param), src, 0, dst, 0, -4);
    blendSpanScaledColor32To32(param, nullptr, dst, 0, 2, 0, 2, 65536);
    blendSpanScaledColor32To32(param, src, nullptr, 0, 2, 0, 2, 65536);
    blendSpanScaledColor32To32(param, src, dst, 0, -2, 0, 2, 65536);
    fillSpan32(param, nullptr, 0, 2);
    fillSpan32(param, dst, 0, 0);
    fillSpanAA32(param, nullptr, 2, 0.0, 1.0);
    EXPECT_EQ(dst[0], 9u);
    EXPECT_EQ(dst[1], 9u);
}

TEST(FillSpan32, OpsWriteBlendOrComposite)
{
    std::mt19937 rng(12);
    for (int op : {0, 4, 27, 28, 99}) {
        for (uint32_t c : {0xFF336699u, 0x80336699u, 0x00336699u}) {
            for (unsigned o : {255u, 100u, 0u}) {
                TBlendParam32 param;
                param.op = op;
                param.color = c;
                param.opacity = uint8_t(o);
                auto row = randomPixels(rng, 64);
                const auto before = row;
                fillSpan32(param, row.data(), 4, 56);
                for (int i = 0; i < 64; ++i) {
                    uint32_t want = before[size_t(i)];
                    if (i >= 4 && i < 60) {
                        const uint32_t da = want >> 24;
                        if (op == 4) {
                            pixelBlend32Normal(want, c, o);
                        } else if (op == 27) {
                            const unsigned ca = c >> 24;
                            if (ca == 255 && o == 255)
                                want = c;
                            else if (da == 0)
                                want = o == 255 ? c : (c & 0xFFFFFFu) | ((ca * o / 255) << 24);
                            else if (da == 255)
                                pixelBlend32Normal(want, c, o);
                            else
                                pixelBlend32NormalOver(want, c, o);
                        } else {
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
        {1.5, 2.25, {-1, 128, 63, -1, -1, -1}, false},
        {4.5, 30.0, {-1, -1, -1, -1, 128, 255}, false},
        {-0.5, 0.5, {127, -1, -1, -1, -1, -1}, true},
        {-1.0, -0.25, {-1, -1, -1, -1, -1, -1}, false},
        {6.0, 7.0, {-1, -1, -1, -1, -1, -1}, false},
        {nan, 1.0, {-1, -1, -1, -1, -1, -1}, false},
    };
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

} // namespace
