// The Gaussian blur of a 4000 by 4000 32-bit layer painted in every tile.
// Radii up to 8.99 convolve with the integer kernel (at most 53 taps per
// pass), larger ones run three box passes per axis whose cost does not grow
// with the radius; 8.9 and 9 sit either side of the switch. Each iteration
// blurs a fresh copy of the layer (the copy is not timed).
//
// Args: radius times 10, thread count (0 automatic), selection (0 none, 1 a
// soft-edged selection over the middle of the layer).
//
// When libvips is there, the same pixels as one 4000 by 4000 RGBA buffer
// through its Gaussian blur at sigma = radius (integer precision), and
// through a separable box blur of the same width (2 trunc(radius) + 1, one
// pass per axis, where ours runs three), so the ratio can be read against
// either meaning of "radius". The result is written to a memory buffer;
// libvips runs on its own thread pool of the given size.
#include "bench/bench_documents.h"
#include "core/parallel_for.h"
#include "filter/filter_scope.h"
#include "filter/gauss_blur.h"
#include "image/tile_copy.h"
#include "image/tile_image.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#ifdef MARROWLARK_HAVE_VIPS
#include "bench/bench_vips.h"
#endif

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
        vemo::bench::paintDiscSelection(selection);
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
    ->Args({50, 8, 0})
    ->Args({200, 1, 0})
    ->Args({200, 8, 0})
    ->Args({500, 1, 0})
    ->Args({1000, 1, 0})
    ->Args({1000, 8, 0})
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

#ifdef MARROWLARK_HAVE_VIPS
// The layer as one libvips image over a buffer of our pixels.
struct TVipsLayer {
    std::vector<uint32_t> pixels;
    VipsImage* image = nullptr;

    TVipsLayer()
    {
        TFixture& f = fixture();
        if (!f.ok || VIPS_INIT("bench_filter") != 0)
            return;
        // Every iteration must blur afresh, not find the result in the cache.
        vips_cache_set_max(0);
        pixels.resize(size_t(kSide) * kSide);
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
                pixels[size_t(y) * kSide + size_t(x)] = f.layer.getPixel(x, y);
        VipsImage* raw = vips_image_new_from_memory(pixels.data(), pixels.size() * 4, kSide, kSide,
                                                    4, VIPS_FORMAT_UCHAR);
        if (raw && vips_copy(raw, &image, "interpretation", VIPS_INTERPRETATION_sRGB, nullptr) != 0)
            image = nullptr;
        if (raw)
            g_object_unref(raw);
    }
};

TVipsLayer& vipsLayer()
{
    static TVipsLayer* v = new TVipsLayer();
    return *v;
}

// The blurred image written to memory; false on failure.
bool writeOut(VipsImage* out)
{
    size_t size = 0;
    void* memory = vemo::bench::vipsWriteBytes(out, size);
    benchmark::DoNotOptimize(memory);
    g_free(memory);
    return memory != nullptr;
}

// Args: radius times 10, libvips threads, kind (0 Gaussian of sigma =
// radius, 1 box of width 2 trunc(radius) + 1).
void BM_VipsBlur(benchmark::State& state)
{
    TVipsLayer& v = vipsLayer();
    if (!v.image) {
        state.SkipWithError("libvips could not take the layer");
        return;
    }
    const double radius = double(state.range(0)) / 10;
    const int width = 2 * int(radius) + 1;
    VipsImage* box = vips_image_new_matrix(width, 1);
    if (!box) {
        state.SkipWithError("no box mask");
        return;
    }
    for (int i = 0; i < width; ++i)
        *VIPS_MATRIX(box, i, 0) = 1.0;
    vips_image_set_double(box, "scale", double(width));
    vips_concurrency_set(int(state.range(1)));
    for (auto _ : state) {
        VipsImage* out = nullptr;
        const int failed = state.range(2) == 0
                               ? vips_gaussblur(v.image, &out, radius, "precision",
                                                VIPS_PRECISION_INTEGER, nullptr)
                               : vips_convsep(v.image, &out, box, "precision",
                                              VIPS_PRECISION_INTEGER, nullptr);
        if (failed != 0 || !writeOut(out)) {
            state.SkipWithError(vips_error_buffer());
            break;
        }
    }
    vips_concurrency_set(0);
    g_object_unref(box);
    state.SetBytesProcessed(int64_t(state.iterations()) * kSide * kSide * 4);
}

BENCHMARK(BM_VipsBlur)
    ->ArgNames({"radius10", "threads", "box"})
    ->Args({50, 1, 0})
    ->Args({50, 8, 0})
    ->Args({200, 1, 0})
    ->Args({200, 8, 0})
    ->Args({200, 1, 1})
    ->Args({200, 8, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
// At radius 100 one libvips Gaussian takes tens of seconds: one iteration.
BENCHMARK(BM_VipsBlur)
    ->ArgNames({"radius10", "threads", "box"})
    ->Args({1000, 1, 0})
    ->Args({1000, 8, 0})
    ->Args({1000, 1, 1})
    ->Args({1000, 8, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
#endif

} // namespace
