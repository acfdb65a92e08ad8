#include "blend/span_normal_over_rows.h"

#include "blend/blend_op.h"
#include "blend/span_color32.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

using namespace vemo;

struct TRows {
    std::vector<uint32_t> src;
    std::vector<uint32_t> dst;
};

// n source and destination pixels from pixel(k, rng, src, dst), with one
// generator of the seed for all.
template <class Pixel>
TRows makeRows(int n, uint32_t seed, Pixel pixel)
{
    std::mt19937 rng(seed);
    TRows rows;
    rows.src.resize(n);
    rows.dst.resize(n);
    for (int k = 0; k < n; ++k)
        pixel(k, rng, rows.src[k], rows.dst[k]);
    return rows;
}

// Every pair of source and destination alpha once, with random colour
// channels, some of them equal between source and destination (the scalar
// loop's shortcut), followed by a ragged tail the vector rows leave over.
TRows everyAlphaPair(uint32_t seed)
{
    auto pixel = [](int k, std::mt19937& rng, uint32_t& src, uint32_t& dst) {
        const uint32_t sa = uint32_t(k & 0xFF), da = uint32_t((k >> 8) & 0xFF);
        const uint32_t s = uint32_t(rng()) & 0x00FFFFFFu;
        uint32_t d = uint32_t(rng()) & 0x00FFFFFFu;
        if (rng() % 4 == 0)
            d = (d & 0x00FF00FFu) | (s & 0x0000FF00u);
        src = (sa << 24) | s;
        dst = (da << 24) | d;
    };
    return makeRows(256 * 256 + 13, seed, pixel);
}

// Source runs of 22 opaque pixels between runs of 11 of any alpha, over
// blocks of 64 pixels of one destination alpha, every alpha once: whole
// vectors of opaque source over every destination.
TRows opaqueSourceRuns(uint32_t seed)
{
    auto pixel = [](int k, std::mt19937& rng, uint32_t& src, uint32_t& dst) {
        const uint32_t sa = (k / 11) % 3 == 2 ? uint32_t(rng()) & 0xFFu : 255u;
        const uint32_t da = uint32_t(k / 64) & 0xFFu;
        src = (sa << 24) | (uint32_t(rng()) & 0x00FFFFFFu);
        dst = (da << 24) | (uint32_t(rng()) & 0x00FFFFFFu);
    };
    return makeRows(256 * 64 + 13, seed, pixel);
}

// The scalar span one pixel at a time (a one-pixel run never reaches the
// vector rows).
std::vector<uint32_t> scalarRow(const TRows& rows, int opacity)
{
    TBlendParam32 param;
    param.op = kBlendNormalOver;
    param.opacity = uint8_t(opacity);
    std::vector<uint32_t> out(rows.dst.size());
    for (size_t k = 0; k < out.size(); ++k)
        out[k] = blendPixelColor32To32(param, &rows.dst[k], &rows.src[k]);
    return out;
}

using TRowFunc = int (*)(uint32_t*, const uint32_t*, int, int);

struct TRowCase {
    const char* name;
    TRowFunc row;
    int lanes;
};

const TRowCase kRowCases[] = {
    {"four-pixel row", blendRowNormalOverSse2, 4},
    {"eight-pixel row", blendRowNormalOverAvx2, 8},
    {"eight-pixel row into a cached destination", blendRowNormalOverAvx2CachedDst, 8},
    {"sixteen-pixel row", blendRowNormalOverAvx512, 16},
    {"sixteen-pixel row into a cached destination", blendRowNormalOverAvx512CachedDst, 16},
};

const int kOpacities[] = {1, 2, 64, 127, 128, 129, 200, 254, 255};

// Each vector row at every start within a 32-byte line, so that both the
// aligned and the aligning entry of each row are taken, gives the scalar
// bits and writes nothing past what it did.
void expectScalarBits(const TRows& rows, int o)
{
    const std::vector<uint32_t> want = scalarRow(rows, o);
    for (const TRowCase& c : kRowCases) {
        for (int start = 0; start < 8; ++start) {
            std::vector<uint32_t> got = rows.dst;
            const int count = int(got.size()) - start;
            const int done = c.row(got.data() + start, rows.src.data() + start, count, o);
            if (done == 0)
                continue; // not compiled in or not on this processor
            ASSERT_GT(done, count - c.lanes - 4) << c.name;
            ASSERT_LE(done, count) << c.name;
            for (int k = start; k < start + done; ++k)
                ASSERT_EQ(got[k], want[k]) << c.name << " opacity " << o << " start " << start
                                           << " pixel " << k << std::hex << " src "
                                           << rows.src[k] << " dst " << rows.dst[k];
            for (int k = start + done; k < int(got.size()); ++k)
                ASSERT_EQ(got[k], rows.dst[k]) << c.name << ": wrote past what it did";
        }
    }
}

TEST(NormalOverRows, EachVectorRowGivesTheScalarBitsForEveryAlphaPair)
{
    for (int o : kOpacities)
        expectScalarBits(everyAlphaPair(uint32_t(o) * 7919u), o);
}

TEST(NormalOverRows, EachVectorRowGivesTheScalarBitsForOpaqueSourceRuns)
{
    for (int o : kOpacities)
        expectScalarBits(opaqueSourceRuns(uint32_t(o) * 104729u), o);
}

// The alphas and opacities where an estimate of a channel quotient from
// 16-bit products is farthest from it: nearly opaque results (A above 65025
// over a destination that is not opaque) with source and destination
// channels 242 or 246 apart, in runs of 16 pixels for each channel and way
// round. A row that takes such an estimate must see that the low 16 bits of
// its remainder do not tell it there.
TEST(NormalOverRows, EachVectorRowGivesTheScalarBitsWhereAnEstimateIsFarthest)
{
    struct TCase {
        int opacity;
        uint32_t sa, da, apart;
    };
    const TCase cases[] = {
        {249, 175, 254, 246}, {175, 249, 254, 246}, {245, 240, 253, 242}, {240, 245, 253, 242}};
    for (const TCase& c : cases) {
        auto pixel = [&c](int k, std::mt19937& rng, uint32_t& src, uint32_t& dst) {
            const int channel = (k / 16) % 3, shift = 8 * channel;
            const bool up = (k / 48) % 2 == 0;
            const uint32_t low = uint32_t(rng() % (256 - c.apart));
            uint32_t s = uint32_t(rng()) & 0x00FFFFFFu, d = uint32_t(rng()) & 0x00FFFFFFu;
            s = (s & ~(0xFFu << shift)) | ((up ? low + c.apart : low) << shift);
            d = (d & ~(0xFFu << shift)) | ((up ? low : low + c.apart) << shift);
            src = (c.sa << 24) | s;
            dst = (c.da << 24) | d;
        };
        expectScalarBits(makeRows(96 * 8 + 13, uint32_t(c.opacity), pixel), c.opacity);
    }
}

// The span as a whole (whichever rows this processor runs, then the scalar
// tail), at offsets that leave every remainder to the smaller rows; the same
// for the span chosen for a destination in the cache.
TEST(NormalOverRows, TheSpanGivesTheScalarBitsAtEveryOffset)
{
    const TRows rows = everyAlphaPair(12345u);
    for (int o : {1, 128, 255}) {
        const std::vector<uint32_t> want = scalarRow(rows, o);
        TBlendParam32 param;
        param.op = kBlendNormalOver;
        param.opacity = uint8_t(o);
        for (const auto select : {spanOpColor32To32, spanOpColor32To32CachedDst}) {
            const TSpanColor32To32Func fn = select(param);
            for (int start = 0; start < 9; ++start) {
                std::vector<uint32_t> got = rows.dst;
                const int count = int(got.size()) - start;
                runSpanColor32To32(param, fn, rows.src.data(), start, got.data(), start, count);
                for (int k = start; k < int(got.size()); ++k)
                    ASSERT_EQ(got[k], want[k])
                        << "opacity " << o << " start " << start << " pixel " << k;
            }
        }
    }
}

} // namespace
