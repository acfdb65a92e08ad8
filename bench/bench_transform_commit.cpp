// The transform box's commit drawn by its plain-transform worker, beside
// pixman's affine map of the same turn and halving.
#include "bench/bench_documents.h"
#include "commands/transform_tiles.h"
#include "core/parallel_for.h"
#include "image/tile_image.h"

#include <benchmark/benchmark.h>

#ifdef MARROWLARK_HAVE_PIXMAN
#include <pixman.h>
#endif

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

using vemo::bench::kSide;

vemo::CImageTile32& sourceLayer()
{
    static vemo::CImageTile32* grid = [] {
        auto* g = new vemo::CImageTile32(kSide, kSide);
        (void)vemo::bench::paintLayer(*g, 3);
        return g;
    }();
    return *grid;
}

// The plain transform's commit: the source turned by 30 degrees and halved
// about the target's centre, by sampling kind (0 nearest, 1 bilinear, 2
// bicubic), on one thread or tile by tile on all.
constexpr double kTurn = 30.0 * 3.14159265358979323846 / 180.0;

void BM_TransformTiles32(benchmark::State& state)
{
    const vemo::CImageTile32& source = sourceLayer();
    vemo::CImageTile32 target(kSide, kSide);
    vemo::TTexMapParam param;
    param.sampling = int(state.range(0));
    const bool threaded = vemo::isMultiThreadEnabled();
    vemo::setMultiThreadEnabled(state.range(1) != 0);
    for (auto _ : state) {
        target.clear();
        vemo::transformTiles32(param, target, source, kSide / 2.0, kSide / 2.0, kTurn, 0.5, 0.5, false,
                               nullptr);
        benchmark::DoNotOptimize(target.tileCount);
    }
    vemo::setMultiThreadEnabled(threaded);
    if ((target.getPixel(kSide / 2, kSide / 2) >> 24) == 0)
        state.SkipWithError("the transform drew nothing at the centre");
    // The pixels drawn: a quarter of the source's area.
    state.SetItemsProcessed(int64_t(state.iterations()) * kSide * kSide / 4);
}
BENCHMARK(BM_TransformTiles32)
    ->ArgNames({"sampling", "threads"})
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

#ifdef MARROWLARK_HAVE_PIXMAN
// The same turn and halving through pixman's affine map, bilinear.
void BM_PixmanAffineTransform(benchmark::State& state)
{
    std::vector<uint32_t> src(size_t(kSide) * kSide), dst(size_t(kSide) * kSide);
    const vemo::CImageTile32& grid = sourceLayer();
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            src[size_t(y) * kSide + size_t(x)] = vemo::bench::premultiplied(grid.getPixel(x, y));
    pixman_image_t* s = pixman_image_create_bits(PIXMAN_a8r8g8b8, kSide, kSide, src.data(), kSide * 4);
    pixman_image_t* d = pixman_image_create_bits(PIXMAN_a8r8g8b8, kSide, kSide, dst.data(), kSide * 4);
    // Destination to source: about the centre, turned back and doubled.
    pixman_f_transform_t f;
    pixman_f_transform_init_translate(&f, -kSide / 2.0, -kSide / 2.0);
    (void)pixman_f_transform_rotate(&f, nullptr, std::cos(-kTurn), std::sin(-kTurn));
    (void)pixman_f_transform_scale(&f, nullptr, 2.0, 2.0);
    (void)pixman_f_transform_translate(&f, nullptr, kSide / 2.0, kSide / 2.0);
    pixman_transform_t t;
    (void)pixman_transform_from_pixman_f_transform(&t, &f);
    (void)pixman_image_set_transform(s, &t);
    (void)pixman_image_set_filter(s, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_SRC, s, nullptr, d, 0, 0, 0, 0, 0, 0, kSide, kSide);
        benchmark::DoNotOptimize(dst.data());
    }
    pixman_image_unref(s);
    pixman_image_unref(d);
    state.SetItemsProcessed(int64_t(state.iterations()) * kSide * kSide / 4);
}
BENCHMARK(BM_PixmanAffineTransform)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

} // namespace
