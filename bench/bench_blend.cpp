// Compositing throughput: a 4096 x 4096 32-bit image blended source-over at
// 50 % opacity into another through CImage32::blit, beside pixman's OVER on
// premultiplied a8r8g8b8 with a constant 50 % mask (a different pixel
// arithmetic, so the ratio is of throughput only), and memcpy of the same
// bytes as the bandwidth limit. Each reports pixels per second.
#include "blend/span_normal_over_rows.h"
#include "image/image32.h"
#include "image/region_blend.h"
#include "image/region_blend_tiles.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#ifdef MARROWLARK_HAVE_PIXMAN
#include <pixman.h>
#endif

namespace {

constexpr int kSide = 4096;
constexpr size_t kPixels = size_t(kSide) * kSide;

// A layer-like mix: a quarter transparent, a quarter opaque, the rest
// partly transparent, with varied colour.
uint32_t sourcePixel(size_t i)
{
    uint32_t h = uint32_t(i) * 2654435761u;
    h ^= h >> 15;
    const uint32_t kind = (h >> 28) & 3u;
    const uint32_t alpha = kind == 0 ? 0u : (kind == 1 ? 255u : (h >> 20) & 0xFFu);
    return (alpha << 24) | (h & 0x00FFFFFFu);
}

// The destination: opaque (a layer onto the canvas background) or at alpha
// 192 (a layer onto a partly transparent layer, the general formula).
uint32_t destPixel(size_t i, uint32_t alpha)
{
    uint32_t h = uint32_t(i) * 40503u + 12345u;
    h ^= h >> 11;
    return (alpha << 24) | (h & 0x00FFFFFFu);
}

void fillImages(vemo::CImage32& src, vemo::CImage32& dst, uint32_t destAlpha)
{
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const size_t i = size_t(y) * kSide + size_t(x);
            src.setPixelUnchecked(x, y, sourcePixel(i));
            dst.setPixelUnchecked(x, y, destPixel(i, destAlpha));
        }
}

void setRate(benchmark::State& state)
{
    state.counters["pixels"] = benchmark::Counter(double(kPixels) * double(state.iterations()),
                                                  benchmark::Counter::kIsRate);
}

void BM_Image32BlitNormalOver50(benchmark::State& state)
{
    vemo::CImage32 src(kSide, kSide), dst(kSide, kSide), fresh(kSide, kSide);
    if (src.width != kSide || dst.width != kSide || fresh.width != kSide) {
        state.SkipWithError("no memory for the images");
        return;
    }
    fillImages(src, fresh, uint32_t(state.range(0)));
    vemo::TBlendParam32 param;
    param.op = vemo::kBlendNormalOver;
    param.opacity = 128;
    for (auto _ : state) {
        state.PauseTiming();
        std::memcpy(dst.data, fresh.data, kPixels * 4);
        state.ResumeTiming();
        bool ok = dst.blitImage(param, 0, 0, src);
        benchmark::DoNotOptimize(ok);
        benchmark::ClobberMemory();
    }
    setRate(state);
}
// Argument: the destination alpha.
BENCHMARK(BM_Image32BlitNormalOver50)->Arg(255)->Arg(192)->Unit(benchmark::kMillisecond)->UseRealTime();

// The vector rows of the same blend alone, row by row over the same images:
// argument 0 the destination alpha, argument 1 the lanes (4, 8 or 16).
void BM_NormalOverRow(benchmark::State& state)
{
    vemo::CImage32 src(kSide, kSide), dst(kSide, kSide), fresh(kSide, kSide);
    if (src.width != kSide || dst.width != kSide || fresh.width != kSide) {
        state.SkipWithError("no memory for the images");
        return;
    }
    if (state.range(1) == 8 && !vemo::normalOverRowsHaveAvx2()) {
        state.SkipWithError("no AVX2 here");
        return;
    }
    if (state.range(1) == 16 && !vemo::normalOverRowsHaveAvx512()) {
        state.SkipWithError("no AVX-512 here");
        return;
    }
    fillImages(src, fresh, uint32_t(state.range(0)));
    const auto row = state.range(1) == 16 ? vemo::blendRowNormalOverAvx512
                     : state.range(1) == 8 ? vemo::blendRowNormalOverAvx2
                                           : vemo::blendRowNormalOverSse2;
    for (auto _ : state) {
        state.PauseTiming();
        std::memcpy(dst.data, fresh.data, kPixels * 4);
        state.ResumeTiming();
        for (int y = 0; y < kSide; ++y)
            benchmark::DoNotOptimize(row(dst.pixelAddress(0, y), src.pixelAddress(0, y), kSide, 128));
        benchmark::ClobberMemory();
    }
    setRate(state);
}
BENCHMARK(BM_NormalOverRow)->Args({255, 4})->Args({255, 8})->Args({255, 16})->Args({192, 4})
    ->Args({192, 8})->Args({192, 16})
    ->Unit(benchmark::kMillisecond)->UseRealTime();

#ifdef MARROWLARK_HAVE_PIXMAN
// Premultiplies in place, so that pixman gets valid a8r8g8b8 data of the
// same alpha distribution.
void premultiplyAll(std::vector<uint32_t>& px)
{
    for (uint32_t& p : px) {
        const uint32_t a = p >> 24;
        const uint32_t r = ((p >> 16) & 0xFF) * a / 255;
        const uint32_t g = ((p >> 8) & 0xFF) * a / 255;
        const uint32_t b = (p & 0xFF) * a / 255;
        p = (a << 24) | (r << 16) | (g << 8) | b;
    }
}

void BM_PixmanOverHalfMask(benchmark::State& state)
{
    std::vector<uint32_t> srcBits(kPixels), dstBits(kPixels), fresh(kPixels);
    for (size_t i = 0; i < kPixels; ++i) {
        srcBits[i] = sourcePixel(i);
        fresh[i] = destPixel(i, uint32_t(state.range(0)));
    }
    premultiplyAll(srcBits);
    premultiplyAll(fresh);
    pixman_image_t* src = pixman_image_create_bits(PIXMAN_a8r8g8b8, kSide, kSide, srcBits.data(),
                                                   kSide * 4);
    pixman_image_t* dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, kSide, kSide, dstBits.data(),
                                                   kSide * 4);
    const pixman_color_t half = {0, 0, 0, 0x8080};
    pixman_image_t* mask = pixman_image_create_solid_fill(&half);
    if (!src || !dst || !mask) {
        state.SkipWithError("pixman could not create the images");
    } else {
        for (auto _ : state) {
            state.PauseTiming();
            std::memcpy(dstBits.data(), fresh.data(), kPixels * 4);
            state.ResumeTiming();
            pixman_image_composite32(PIXMAN_OP_OVER, src, mask, dst, 0, 0, 0, 0, 0, 0, kSide,
                                     kSide);
            benchmark::ClobberMemory();
        }
        setRate(state);
    }
    if (mask)
        pixman_image_unref(mask);
    if (dst)
        pixman_image_unref(dst);
    if (src)
        pixman_image_unref(src);
}
BENCHMARK(BM_PixmanOverHalfMask)->Arg(255)->Arg(192)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

void BM_MemcpySameBytes(benchmark::State& state)
{
    std::vector<uint32_t> a(kPixels, 0x11223344u), b(kPixels, 0u);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), kPixels * 4);
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
    }
    setRate(state);
}
BENCHMARK(BM_MemcpySameBytes)->Unit(benchmark::kMillisecond)->UseRealTime();

// A 4096 x 4096 32-bit tile image composited source-over into another: row
// by row through the scratch rows (Arg 0), tile by tile on this thread
// (Arg 1) and one tile per task (Arg 2).
void BM_TileRegionBlend32(benchmark::State& state)
{
    vemo::CImageTile32 src(kSide, kSide), base(kSide, kSide);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const size_t i = size_t(y) * kSide + size_t(x);
            src.setPixel(x, y, sourcePixel(i));
            base.setPixel(x, y, sourcePixel(i * 7 + 3) | 0xFF000000u);
        }
    vemo::TBlendParam32 param;
    param.op = vemo::kBlendNormalOver;
    const vemo::TRect all(0, 0, kSide, kSide);
    for (auto _ : state) {
        state.PauseTiming();
        vemo::CImageTile32 dst(base);
        state.ResumeTiming();
        bool ok = false;
        if (state.range(0) == 0)
            ok = vemo::blendTile32ToTile32(param, dst, 0, 0, src, 0, 0, kSide, kSide);
        else if (state.range(0) == 1)
            ok = vemo::blendTile32ToTile32PerTile(param, dst, 0, 0, src, all);
        else
            ok = vemo::blendTile32ToTile32Parallel(param, dst, 0, 0, src, all);
        benchmark::DoNotOptimize(ok);
    }
    setRate(state);
}
BENCHMARK(BM_TileRegionBlend32)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
