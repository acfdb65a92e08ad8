// The motion blur and the lens blur of a 4000 by 4000 32-bit layer painted
// in every tile, on 1 and 8 threads. Each iteration blurs a fresh copy of
// the layer (the copy is not timed).
//
// Motion blur args: distance, angle in degrees, thread count. Lens blur
// args: radius, thread count; the blur runs its stepped apply to the end
// (render, the serial step, on one thread), as the filter command does.
#include "core/parallel_for.h"
#include "filter/filter_scope.h"
#include "filter/lens_blur.h"
#include "filter/motion_blur.h"
#include "image/tile_copy.h"
#include "image/tile_image.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

namespace {

constexpr int kSide = 4000;

struct TLayer {
    vemo::CImageTile32 image{kSide, kSide};
    bool ok = false;

    TLayer()
    {
        if (image.width != kSide)
            return;
        uint32_t seed = 12345u;
        for (int row = 0; row < image.rows; ++row)
            for (int col = 0; col < image.cols; ++col) {
                vemo::CImage32* t = image.getOrCreateTile(col, row);
                if (!t)
                    return;
                for (int y = 0; y < 128; ++y)
                    for (int x = 0; x < 128; ++x) {
                        seed = seed * 1664525u + 1013904223u;
                        const uint32_t gx = uint32_t(col * 128 + x), gy = uint32_t(row * 128 + y);
                        t->data[x + y * 128] = (0x80u | ((gx + gy) >> 4 & 0x7Fu)) << 24
                                               | ((gx / 3 + (seed >> 28)) & 255u) << 16 | ((gy / 2) & 255u) << 8
                                               | ((gx + gy) / 5 & 255u);
                    }
            }
        ok = true;
    }
};

TLayer& layer()
{
    static TLayer l;
    return l;
}

void BM_MotionBlur32(benchmark::State& state)
{
    TLayer& l = layer();
    if (!l.ok) {
        state.SkipWithError("layer setup failed");
        return;
    }
    vemo::setMultiThreadEnabled(true);
    vemo::setThreadCount(int(state.range(2)));
    vemo::TFilterScope scope;
    scope.setupWhole(l.image, nullptr);
    vemo::CImageTile32 target;
    for (auto _ : state) {
        state.PauseTiming();
        if (!vemo::copyFrom(target, l.image)) {
            state.SkipWithError("copy failed");
            break;
        }
        state.ResumeTiming();
        if (!vemo::motionBlurTile32(scope, target, double(state.range(0)), double(state.range(1)) * M_PI / 180)) {
            state.SkipWithError("blur failed");
            break;
        }
        benchmark::ClobberMemory();
    }
    vemo::setThreadCount(0);
    state.SetBytesProcessed(int64_t(state.iterations()) * kSide * kSide * 4);
}

BENCHMARK(BM_MotionBlur32)
    ->ArgNames({"distance", "degrees", "threads"})
    ->Args({30, 0, 1})
    ->Args({30, 0, 8})
    ->Args({30, 30, 8})
    ->Args({10, 0, 8})
    ->Args({100, 0, 8})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_LensBlur32(benchmark::State& state)
{
    TLayer& l = layer();
    if (!l.ok) {
        state.SkipWithError("layer setup failed");
        return;
    }
    const int threads = int(state.range(1));
    vemo::setMultiThreadEnabled(threads != 1);
    vemo::setThreadCount(threads);
    vemo::TFilterScope scope;
    scope.setupWhole(l.image, nullptr);
    for (auto _ : state) {
        state.PauseTiming();
        vemo::TLensBlur blur;
        if (!blur.prepare(scope, l.image, int(state.range(0)), 2.0)) {
            state.SkipWithError("prepare failed");
            break;
        }
        state.ResumeTiming();
        while (!blur.done)
            threads == 1 ? blur.render(100) : blur.apply(100);
        benchmark::ClobberMemory();
    }
    vemo::setThreadCount(0);
    vemo::setMultiThreadEnabled(true);
    state.SetBytesProcessed(int64_t(state.iterations()) * kSide * kSide * 4);
}

BENCHMARK(BM_LensBlur32)
    ->ArgNames({"radius", "threads"})
    ->Args({10, 1})
    ->Args({10, 8})
    ->Args({4, 8})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

} // namespace
