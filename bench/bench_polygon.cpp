// Polygon fill: a 1000-vertex outline (a wavy disc nearly as large as the
// image) filled into a 4000 x 4000 tile image, with antialiasing (the
// coverage path, 4 x quality sub-rows) and without (the span path). The
// image is emptied between iterations outside the timing, so every fill
// creates its tiles afresh, as a fill on a new layer does.
#include "draw/polygon_fill.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

constexpr int kSide = 4000;

vemo::TPointList wavyDisc(int vertices)
{
    vemo::TPointList p;
    p.reserve(size_t(vertices));
    for (int i = 0; i < vertices; ++i) {
        const double a = 2.0 * M_PI * i / vertices;
        const double r = 1750.0 + 180.0 * std::sin(7.0 * a) + 40.0 * std::sin(53.0 * a);
        p.push_back({2000.3 + r * std::cos(a), 2000.7 + r * std::sin(a)});
    }
    return p;
}

template <class Image, class Fill>
void runFill(benchmark::State& state, Image& im, Fill fill)
{
    int64_t pixels = 0;
    for (auto _ : state) {
        state.PauseTiming();
        im.clear();
        state.ResumeTiming();
        const bool ok = fill();
        benchmark::DoNotOptimize(ok);
        pixels += int64_t(kSide) * kSide;
    }
    // Pixels of the target swept per second (the disc covers about 60 %).
    state.SetItemsProcessed(pixels);
}

// The case of record: antialiased, quality 1 (4 sub-rows), 32-bit tiles.
void BM_PolygonFill1000AA_Tile32(benchmark::State& state)
{
    const vemo::TPointList points = wavyDisc(1000);
    vemo::CImageTile32 im(kSide, kSide);
    vemo::TPolygonFill f(true);
    f.setQuality(int(state.range(0)));
    runFill(state, im, [&] { return vemo::fillPolygonTile32(&f, im, points, 0xFF3060C0u, 255); });
}
BENCHMARK(BM_PolygonFill1000AA_Tile32)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

// The span path (no antialiasing) on the same outline.
void BM_PolygonFill1000Spans_Tile32(benchmark::State& state)
{
    const vemo::TPointList points = wavyDisc(1000);
    vemo::CImageTile32 im(kSide, kSide);
    const vemo::TPolygonFill f(false);
    runFill(state, im, [&] { return vemo::fillPolygonTile32(&f, im, points, 0xFF3060C0u, 255); });
}
BENCHMARK(BM_PolygonFill1000Spans_Tile32)->Unit(benchmark::kMillisecond);

// Selections and masks: antialiased into 8-bit tiles.
void BM_PolygonFill1000AA_Tile8(benchmark::State& state)
{
    const vemo::TPointList points = wavyDisc(1000);
    vemo::CImageTile8 im(kSide, kSide);
    const vemo::TPolygonFill f(true);
    runFill(state, im, [&] { return vemo::fillPolygonTile8(&f, im, points, 255, 255); });
}
BENCHMARK(BM_PolygonFill1000AA_Tile8)->Unit(benchmark::kMillisecond);

} // namespace
