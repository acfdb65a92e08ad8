#include "blend/span_color64.h"

#include "blend/blend_tables.h"
#include "blend/pixel_blend64.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

using namespace vemo;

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

uint64_t reference64(int op, uint64_t d, uint64_t s, unsigned o)
{
    uint64_t p = d;
    const uint64_t sa = s >> 48;
    const uint64_t da = d >> 48;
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
            return o == 65535 ? s : (s & 0x0000FFFFFFFFFFFFull) | ((sa * o / 65535) << 48);
        if (da == 65535)
            pixelBlend64Normal(p, s, o);
        else
            pixelBlend64NormalOver(p, s, o);
        return p;
    default:
        return s;
    }
}

TEST(SpanColor64To64, EveryPresentOpAgainstThePixelFormulas)
{
    std::mt19937 rng(13);
    for (int op : {0, 2, 4, 27, 1, 54, 100}) {
        for (unsigned o : {65535u, 65534u, 40000u, 257u, 1u, 0u}) {
            TBlendParam64 param;
            param.op = op;
            param.opacity = uint16_t(o);
            const auto fn = spanOpColor64To64(param);
            for (int round = 0; round < 40; ++round) {
                const int n = 1 + int(rng() % 40);
                const auto src = randomPixels(rng, size_t(n) + 1);
                auto dst = randomPixels(rng, size_t(n) + 2);
                const auto before = dst;
                runSpanColor64To64(param, fn, src.data(), 1, dst.data(), 1, n);
                for (int i = 0; i < n + 2; ++i) {
                    const bool inside = i >= 1 && i < 1 + n;
                    const uint64_t want =
                        inside ? reference64(op, before[size_t(i)], src[size_t(i)], o)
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
    const uint64_t f = (0xC000ull * 50000) / 65535;

    param.op = 4;
    const uint64_t d0 = 0xFFFF20006000A000ull;
    uint64_t d = d0;
    blendSpanColor64To64(param, &s, 0, &d, 0, 1);
    uint64_t want = 0xFFFF000000000000ull;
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
    runSpanColor64To64(param, spanOpColor64To64(param), src, 0, dst, 0, -1);
    fillSpan64(param, nullptr, 0, 2);
    fillSpan64(param, dst, 0, -1);
    fillSpanAA64(param, nullptr, 2, 0.0, 1.0);
    EXPECT_EQ(dst[0], 9u);
    EXPECT_EQ(dst[1], 9u);
}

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
    std::vector<uint64_t> row(6, 0xFFFF000000000000ull);
    fillSpanAA64(param, row.data(), 6, 2.0, 5.0);
    EXPECT_EQ(row[2], param.color);
    EXPECT_EQ(row[4], param.color);
    EXPECT_EQ(row[5], 0xFFFF000000000000ull);
}

} // namespace
