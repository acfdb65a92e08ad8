#include "blend/span_cov16.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

using namespace vemo;

uint32_t mixValue16Ref(uint32_t value, uint32_t source, uint32_t amount)
{
    if (amount == 0)
        return value;
    if (amount == 65535)
        return source;
    return ((65535 - amount) * value + amount * source) >> 16;
}

uint32_t referenceCov16To16(int op, uint32_t d, uint32_t c, uint32_t v, uint32_t o)
{
    switch (op) {
    case 2:
        return d | c;
    case 4:
    case 27: {
        if (c == 0)
            return d;
        if (c == 65535 && o == 65535)
            return v;
        const uint32_t m = uint32_t(uint64_t(c) * o / 65535);
        return uint32_t((uint64_t(v) * m + uint64_t(d) * (65535 - m)) / 65535);
    }
    default:
        return c;
    }
}

TEST(SpanCov16To16, EveryPresentOpAgainstThePerPixelFormula)
{
    std::mt19937 rng(2);
    const uint32_t special[] = {0, 1, 255, 256, 32767, 32768, 65534, 65535};
    for (int op : {0, 2, 4, 27, 56, 7, 200}) {
        for (uint32_t o : {65535u, 65534u, 32768u, 1u, 0u}) {
            TBlendParam16 param;
            param.op = op;
            param.opacity = uint16_t(o);
            param.color = uint16_t(rng());
            const auto fn = spanOpCov16To16(param);
            for (int round = 0; round < 50; ++round) {
                const int n = 64;
                std::vector<uint16_t> src(n), dst(n + 2);
                for (int i = 0; i < n; ++i) {
                    src[size_t(i)] = uint16_t(i < 8 ? special[i] : rng());
                    dst[size_t(i) + 1] = uint16_t(rng() % 3 == 0 ? special[rng() % 8] : rng());
                }
                dst[0] = dst[size_t(n) + 1] = 0x5A5A;
                const auto before = dst;
                runSpanCov16To16(param, fn, src.data(), 0, dst.data(), 1, n);
                ASSERT_EQ(dst[0], 0x5A5A);
                ASSERT_EQ(dst[size_t(n) + 1], 0x5A5A);
                for (int i = 0; i < n; ++i)
                    ASSERT_EQ(dst[size_t(i) + 1],
                              referenceCov16To16(op, before[size_t(i) + 1], src[size_t(i)],
                                                 param.color, o))
                        << "op " << op << " o " << o << " pixel " << i;
                EXPECT_EQ(blendPixelCov16To16(param, &before[1], &src[0]), dst[1]);
            }
        }
    }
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
    struct Case {
        double x0, x1;
        std::vector<int> weights; // 0..255 per pixel of a 6-pixel row, -1 untouched
    };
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
                const uint32_t amount = w < 0 ? 0 : (w == 255 ? o : uint32_t(w) * o / 255);
                EXPECT_EQ(row[size_t(i)], mixValue16Ref(1000, 60000, amount))
                    << k.x0 << ".." << k.x1 << " o " << o << " pixel " << i;
            }
        }
    }
}

} // namespace
