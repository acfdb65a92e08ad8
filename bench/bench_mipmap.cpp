// The mipmap pyramid: bringing the levels up to date after a stroke (a 512 by
// 512 dirty rectangle, and a 64 by 64 dab across a tile corner) and
// rebuilding every level of a 4000 by 4000 32-bit layer, beside one plain
// read of the same base bytes, which is what a reduction cannot beat: every
// level together is a third of the base.
//
// Content: "opaque" is painted colour at full alpha (the kernels' shortcuts
// for opaque blocks apply); "soft" has varying alpha everywhere, so every
// block takes the weighted mean.
#include "core/parallel_for.h"
#include "image/mipmap.h"
#include "image/tile_image.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr int kSide = 4000;
constexpr int kDirty = 512;

uint32_t paintPixel(int x, int y, bool soft, uint32_t& seed)
{
    seed = seed * 1664525u + 1013904223u;
    const uint32_t noise = (seed >> 24) & 3u;
    const uint32_t r = (uint32_t(x) / 3u + noise) & 0xFFu;
    const uint32_t g = (uint32_t(y) / 2u + uint32_t(x) / 7u) & 0xFFu;
    const uint32_t b = (uint32_t(x + y) / 5u + noise) & 0xFFu;
    const uint32_t a = soft ? ((uint32_t(x * 3 + y) / 4u + noise) & 0xFFu) | 1u : 0xFFu;
    return (a << 24) | (r << 16) | (g << 8) | b;
}

// A square layer (4000 pixels unless told) painted in every tile, with its
// pyramid built.
struct TLayer {
    vemo::CImageTile32 base;
    vemo::CMipmap32 mip;
    bool ok = false;

    explicit TLayer(bool soft, int side = kSide) : base(side, side)
    {
        if (base.width != side)
            return;
        uint32_t seed = 12345u;
        for (int row = 0; row < base.rows; ++row)
            for (int col = 0; col < base.cols; ++col) {
                vemo::CImage32* t = base.getOrCreateTile(col, row);
                if (!t)
                    return;
                for (int y = 0; y < 128; ++y)
                    for (int x = 0; x < 128; ++x)
                        t->data[x + y * 128] = paintPixel(col * 128 + x, row * 128 + y, soft, seed);
            }
        mip.base = &base;
        if (!mip.resizeLevels())
            return;
        mip.update();
        ok = true;
    }
};

const char* contentName(int64_t soft) { return soft ? "soft" : "opaque"; }

// ---- After a stroke: a 512 by 512 dirty rectangle on cell boundaries (16
// cells on level 0, so that level goes parallel; the rest run serially).

// Args: content (0 opaque, 1 soft), thread count (0 automatic).
void BM_MipmapUpdateRect512(benchmark::State& state)
{
    TLayer layer(state.range(0) != 0);
    if (!layer.ok) {
        state.SkipWithError("layer setup failed");
        return;
    }
    vemo::setMultiThreadEnabled(true);
    vemo::setThreadCount(int(state.range(1)));
    for (auto _ : state) {
        layer.mip.updateRect(1024, 1024, kDirty, kDirty);
        benchmark::ClobberMemory();
    }
    vemo::setThreadCount(0);
    state.SetLabel(contentName(state.range(0)));
    state.SetBytesProcessed(int64_t(state.iterations()) * kDirty * kDirty * 4);
}
BENCHMARK(BM_MipmapUpdateRect512)
    ->ArgsProduct({{0, 1}, {1, 2, 4, 8, 16, 0}})
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

// The same rectangle, every level serially by cells.
void BM_MipmapUpdateCells512(benchmark::State& state)
{
    TLayer layer(state.range(0) != 0);
    if (!layer.ok) {
        state.SkipWithError("layer setup failed");
        return;
    }
    for (auto _ : state) {
        layer.mip.updateCells(1024, 1024, kDirty, kDirty);
        benchmark::ClobberMemory();
    }
    state.SetLabel(contentName(state.range(0)));
    state.SetBytesProcessed(int64_t(state.iterations()) * kDirty * kDirty * 4);
}
BENCHMARK(BM_MipmapUpdateCells512)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The same rectangle through the pixel-by-pixel family.
void BM_MipmapUpdatePixels512(benchmark::State& state)
{
    TLayer layer(state.range(0) != 0);
    if (!layer.ok) {
        state.SkipWithError("layer setup failed");
        return;
    }
    for (auto _ : state) {
        layer.mip.updatePixels(1024, 1024, kDirty, kDirty);
        benchmark::ClobberMemory();
    }
    state.SetLabel(contentName(state.range(0)));
    state.SetBytesProcessed(int64_t(state.iterations()) * kDirty * kDirty * 4);
}
BENCHMARK(BM_MipmapUpdatePixels512)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// ---- After a dab: a 64 by 64 change centred on a tile corner of a 4096 by
// 4096 layer. The corner at (2048, 2048) stays a tile corner down to level
// 4, so each of the first five level steps meets four cells, of which the
// change covers a 32 by 32 block in each.

// Args: content (0 opaque, 1 soft).
void BM_MipmapUpdateRectCorner64(benchmark::State& state)
{
    TLayer layer(state.range(0) != 0, 4096);
    if (!layer.ok) {
        state.SkipWithError("layer setup failed");
        return;
    }
    vemo::setMultiThreadEnabled(true);
    vemo::setThreadCount(0);
    for (auto _ : state) {
        layer.mip.updateRect(2048 - 32, 2048 - 32, 64, 64);
        benchmark::ClobberMemory();
    }
    state.SetLabel(contentName(state.range(0)));
    state.SetBytesProcessed(int64_t(state.iterations()) * 64 * 64 * 4);
}
BENCHMARK(BM_MipmapUpdateRectCorner64)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// ---- Whole layer

// rebuildFull: levels resized (every tile freed) and rebuilt, each
// destination tile from its four source tiles, the quarters of the larger
// levels in parallel. Args: content, thread count (0 automatic).
void BM_MipmapRebuildFull4000(benchmark::State& state)
{
    TLayer layer(state.range(0) != 0);
    if (!layer.ok) {
        state.SkipWithError("layer setup failed");
        return;
    }
    vemo::setMultiThreadEnabled(true);
    vemo::setThreadCount(int(state.range(1)));
    for (auto _ : state) {
        layer.mip.rebuildFull();
        benchmark::ClobberMemory();
    }
    vemo::setThreadCount(0);
    state.SetLabel(contentName(state.range(0)));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kSide) * kSide * 4);
}
BENCHMARK(BM_MipmapRebuildFull4000)
    ->ArgsProduct({{0, 1}, {1, 0}})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// update: every cell again, level 0 and the larger levels in parallel, into
// tiles that exist already.
void BM_MipmapUpdate4000(benchmark::State& state)
{
    TLayer layer(state.range(0) != 0);
    if (!layer.ok) {
        state.SkipWithError("layer setup failed");
        return;
    }
    vemo::setMultiThreadEnabled(true);
    vemo::setThreadCount(int(state.range(1)));
    for (auto _ : state) {
        layer.mip.update();
        benchmark::ClobberMemory();
    }
    vemo::setThreadCount(0);
    state.SetLabel(contentName(state.range(0)));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kSide) * kSide * 4);
}
BENCHMARK(BM_MipmapUpdate4000)
    ->ArgsProduct({{0, 1}, {1, 0}})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// One read of the base's bytes, tile by tile, on one thread: the floor of
// any reduction that reads every base pixel once.
void BM_ReadBaseBytes4000(benchmark::State& state)
{
    TLayer layer(false);
    if (!layer.ok) {
        state.SkipWithError("layer setup failed");
        return;
    }
    for (auto _ : state) {
        uint64_t sum = 0;
        for (int row = 0; row < layer.base.rows; ++row)
            for (int col = 0; col < layer.base.cols; ++col) {
                const uint64_t* p =
                    reinterpret_cast<const uint64_t*>(layer.base.tile(col, row)->data);
                for (int i = 0; i < 128 * 128 / 2; ++i)
                    sum += p[i];
            }
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kSide) * kSide * 4);
}
BENCHMARK(BM_ReadBaseBytes4000)->Unit(benchmark::kMillisecond);

} // namespace
