// The Gaussian blur of a 4000 by 4000 32-bit layer painted in every tile.
// Radii up to 8.99 convolve with the integer kernel (at most 53 taps per
// pass), larger ones run three box passes per axis whose cost does not grow
// with the radius; 8.9 and 9 sit either side of the switch. Each iteration
// blurs a fresh copy of the layer (the copy is not timed).
//
// Args: radius times 10, thread count (0 automatic), selection (0 none, 1 a
// soft-edged selection over the middle of the layer).
#include "core/parallel_for.h"
#include "filter/filter_scope.h"
#include "filter/gauss_blur.h"
#include "image/tile_copy.h"
#include "image/tile_image.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

constexpr int kSide = 4000;

uint32_t paintPixel(int x, int y, uint32_t& seed)
{
    seed = seed * 1664525u + 1013904223u;
    const uint32_t noise = (seed >> 24) & 15u;
    const uint32_t r = (uint32_t(x) / 3u + noise) & 0xFFu;
    const uint32_t g = (uint32_t(y) / 2u + uint32_t(x) / 7u) & 0xFFu;
    const uint32_t b = (uint32_t(x + y) / 5u + noise) & 0xFFu;
    const uint32_t a = ((uint32_t(x * 3 + y) / 16u) & 0xFFu) | 0x80u;
    return (a << 24) | (r << 16) | (g << 8) | b;
}

struct TFixture {
    vemo::CImageTile32 layer{kSide, kSide};
    vemo::CImageTile8 selection{kSide, kSide};
    bool ok = false;

    TFixture()
    {
        if (layer.width != kSide || selection.width != kSide)
            return;
        uint32_t seed = 12345u;
        for (int row = 0; row < layer.rows; ++row)
            for (int col = 0; col < layer.cols; ++col) {
                vemo::CImage32* t = layer.getOrCreateTile(col, row);
                if (!t)
                    return;
                for (int y = 0; y < 128; ++y)
                    for (int x = 0; x < 128; ++x)
                        t->data[x + y * 128] = paintPixel(col * 128 + x, row * 128 + y, seed);
            }
        // A disc over the middle, soft at its edge.
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                const int64_t dx = x - kSide / 2, dy = y - kSide / 2;
                const int64_t d2 = dx * dx + dy * dy;
                if (d2 < 1400LL * 1400)
                    selection.setPixel(x, y, 255);
                else if (d2 < 1500LL * 1500)
                    selection.setPixel(x, y, uint8_t(255 - (d2 - 1400LL * 1400) * 254 / (1500LL * 1500 - 1400LL * 1400)));
            }
        ok = true;
    }
};

TFixture& fixture()
{
    static TFixture f;
    return f;
}

void BM_Gauss32(benchmark::State& state)
{
    TFixture& f = fixture();
    if (!f.ok) {
        state.SkipWithError("layer setup failed");
        return;
    }
    const double radius = double(state.range(0)) / 10;
    vemo::setMultiThreadEnabled(true);
    vemo::setThreadCount(int(state.range(1)));
    vemo::TFilterScope scope;
    scope.setupTile32(f.layer, 0, 0, state.range(2) ? &f.selection : nullptr, nullptr);
    vemo::CImageTile32 target;
    for (auto _ : state) {
        state.PauseTiming();
        if (!vemo::copyFrom(target, f.layer)) {
            state.SkipWithError("copy failed");
            break;
        }
        state.ResumeTiming();
        if (!vemo::gaussBlurTile32(scope, target, radius)) {
            state.SkipWithError("blur failed");
            break;
        }
        benchmark::ClobberMemory();
    }
    vemo::setThreadCount(0);
    state.SetBytesProcessed(int64_t(state.iterations()) * kSide * kSide * 4);
    state.counters["threads"] = state.range(1) ? double(state.range(1)) : double(vemo::threadCount());
}

BENCHMARK(BM_Gauss32)
    ->ArgNames({"radius10", "threads", "mask"})
    ->Args({50, 1, 0})
    ->Args({500, 1, 0})
    ->Args({10, 0, 0})
    ->Args({50, 0, 0})
    ->Args({89, 0, 0})
    ->Args({90, 0, 0})
    ->Args({500, 0, 0})
    ->Args({5000, 0, 0})
    ->Args({50, 0, 1})
    ->Args({500, 0, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
