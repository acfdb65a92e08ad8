// Round dabs along a stroke: 10 000 dabs of radius 32 spaced a quarter of
// the radius apart on a looping path over a 4000 x 4000 tile image, the
// shape of a long brush stroke. Each run starts from an image of uniform
// cells (empty, or one colour where a stroke goes over paint), so tile
// creation under the stroke is part of the cost, as it is for a real stroke.
// With libmypaint present, its fixed tiled surface draws the same soft dabs
// along the same path beside ours (it queues dabs per tile and renders them
// when the atomic section ends, so both runs cover all the pixel work). It
// renders those tiles on OpenMP threads, so every stroke here is timed by
// the wall clock, ours too, and each of its runs starts from a new empty
// surface as each of ours starts from empty cells.
//
// A short stroke of 500 samples at radius 2, 20 and 200, each sample one
// soft dab a quarter radius from the last, through the dab dispatcher (so
// the large dabs take its parallel bands) beside libmypaint's dabs at the
// same centres: the stroke a pen gives in a second or so, small, middling
// and large.
#include "draw/dab_dispatch.h"
#include "draw/dab_small.h"
#include "draw/gradient_fill.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#ifdef MARROWLARK_HAVE_MYPAINT
#include <mypaint-fixed-tiled-surface.h>
#include <mypaint-surface.h>
#endif

namespace {

constexpr int kSize = 4000;
constexpr int kDabs = 10000;
constexpr double kRadius = 32.0;

// Dab centres a quarter radius apart along a closed Lissajous path.
const std::vector<vemo::TDabPoint>& strokePath()
{
    static const std::vector<vemo::TDabPoint> path = [] {
        std::vector<vemo::TDabPoint> p;
        p.reserve(kDabs);
        double t = 0.0;
        while (int(p.size()) < kDabs) {
            const double x = 2000.0 + 1800.0 * std::sin(1.3 * t);
            const double y = 2000.0 + 1800.0 * std::sin(0.7 * t + 0.5);
            p.emplace_back(x, y, kRadius);
            const double dx = 1800.0 * 1.3 * std::cos(1.3 * t);
            const double dy = 1800.0 * 0.7 * std::cos(0.7 * t + 0.5);
            t += 0.25 * kRadius / std::max(1.0, std::hypot(dx, dy));
        }
        return p;
    }();
    return path;
}

// The soft source-over paint of the strokes into colour.
vemo::TDabPaint32 softPaint32()
{
    vemo::TDabPaint32 paint;
    paint.value = 0xFF3060C0u;
    paint.opacity = 255;
    paint.soft = 1;
    paint.overMode = 1;
    return paint;
}

// `under` is the uniform value every cell starts from (0: empty, the
// default fill).
template <class Paint, class Image, class Stamp>
void runStroke(benchmark::State& state, const Paint& paint, Stamp stamp,
               typename Image::Pixel under = 0)
{
    Image image(kSize, kSize);
    const vemo::TDabTarget target;
    const auto& path = strokePath();
    for (auto _ : state) {
        state.PauseTiming();
        image.fill(under);
        state.ResumeTiming();
        for (const vemo::TDabPoint& dab : path)
            benchmark::DoNotOptimize(stamp(paint, image, dab, target));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kDabs);
}

// The stroke of the issue: soft dabs into 32-bit colour tiles.
void BM_SoftDabStroke32(benchmark::State& state)
{
    const vemo::TDabPaint32 paint = softPaint32();
    runStroke<vemo::TDabPaint32, vemo::CImageTile32>(state, paint, vemo::stampDabTile32);
}
BENCHMARK(BM_SoftDabStroke32)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same stroke over half-transparent paint of another colour: every
// pixel mixes two colours, the source-over path that divides.
void BM_SoftDabStrokeOverPaint32(benchmark::State& state)
{
    const vemo::TDabPaint32 paint = softPaint32();
    runStroke<vemo::TDabPaint32, vemo::CImageTile32>(state, paint, vemo::stampDabTile32,
                                                     0x80C08020u);
}
BENCHMARK(BM_SoftDabStrokeOverPaint32)->Unit(benchmark::kMillisecond)->UseRealTime();

// Hard antialiased dabs: the corner test and the rim sub-sampling.
void BM_HardDabStroke32(benchmark::State& state)
{
    vemo::TDabPaint32 paint;
    paint.value = 0xFF3060C0u;
    paint.antialias = 1;
    paint.overMode = 1;
    runStroke<vemo::TDabPaint32, vemo::CImageTile32>(state, paint, vemo::stampDabTile32);
}
BENCHMARK(BM_HardDabStroke32)->Unit(benchmark::kMillisecond)->UseRealTime();

// Soft dabs into 8-bit coverage, the brush engine's usual stroke buffer.
void BM_SoftDabStroke8(benchmark::State& state)
{
    vemo::TDabPaint8 paint;
    paint.value = 255;
    paint.opacity = 255;
    paint.soft = 1;
    paint.maxMode = 1;
    runStroke<vemo::TDabPaint8, vemo::CImageTile8>(state, paint, vemo::stampDabTile8);
}
BENCHMARK(BM_SoftDabStroke8)->Unit(benchmark::kMillisecond)->UseRealTime();

// Large soft dabs (radius 300 to 499) take the parallel bands of the
// dispatcher: 200 of them across the image. Real time, since the bands run
// on the worker threads.
void BM_LargeSoftDabs32(benchmark::State& state)
{
    const vemo::TDabPaint32 paint = softPaint32();
    vemo::CImageTile32 image(kSize, kSize);
    const vemo::TDabTarget target;
    for (auto _ : state) {
        state.PauseTiming();
        image.clear();
        state.ResumeTiming();
        for (int i = 0; i < 200; ++i) {
            const vemo::TDabPoint dab(500.0 + 15.0 * i, 2000.0 + 1500.0 * std::sin(0.05 * i),
                                      300.0 + i);
            benchmark::DoNotOptimize(vemo::drawDabTile32(paint, image, dab, target));
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(BM_LargeSoftDabs32)->Unit(benchmark::kMillisecond)->UseRealTime();

constexpr int kSamples = 500;

// kSamples dab centres a quarter radius apart, back and forth across the
// middle of the image in passes one radius apart (the largest radius needs
// several passes).
std::vector<vemo::TDabPoint> samplePath(double radius)
{
    constexpr double kLeft = 300.0, kWidth = 3400.0;
    std::vector<vemo::TDabPoint> p;
    p.reserve(kSamples);
    const double step = 0.25 * radius;
    // A stroke shorter than a pass lies in the middle of it.
    const double start = std::max(0.0, 0.5 * (kWidth - step * kSamples));
    for (int i = 0; i < kSamples; ++i) {
        const double along = start + step * i;
        const int pass = int(along / kWidth);
        const double at = along - pass * kWidth;
        const double x = kLeft + ((pass & 1) ? kWidth - at : at);
        p.emplace_back(x, 1200.0 + radius * pass, radius);
    }
    return p;
}

void BM_SoftStroke500Samples32(benchmark::State& state)
{
    const vemo::TDabPaint32 paint = softPaint32();
    const std::vector<vemo::TDabPoint> path = samplePath(double(state.range(0)));
    vemo::CImageTile32 image(kSize, kSize);
    const vemo::TDabTarget target;
    for (auto _ : state) {
        state.PauseTiming();
        image.clear();
        state.ResumeTiming();
        for (const vemo::TDabPoint& dab : path)
            benchmark::DoNotOptimize(vemo::drawDabTile32(paint, image, dab, target));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kSamples);
}
// A fixed count of runs: the setup outside the timing (a whole new surface
// for libmypaint) would otherwise be repeated for thousands of short runs.
BENCHMARK(BM_SoftStroke500Samples32)->Arg(2)->Arg(20)->Arg(200)->Unit(benchmark::kMillisecond)
    ->UseRealTime()->Iterations(10);

#ifdef MARROWLARK_HAVE_MYPAINT
// The soft dabs of `path` through a new libmypaint fixed tiled surface each
// run; hardness 0.5 gives a falloff of similar width.
void myPaintStroke(benchmark::State& state, const std::vector<vemo::TDabPoint>& path)
{
    for (auto _ : state) {
        state.PauseTiming();
        MyPaintFixedTiledSurface* fixed = mypaint_fixed_tiled_surface_new(kSize, kSize);
        state.ResumeTiming();
        if (!fixed) {
            state.SkipWithError("libmypaint could not make its surface");
            break;
        }
        MyPaintSurface* surface = mypaint_fixed_tiled_surface_interface(fixed);
        mypaint_surface_begin_atomic(surface);
        for (const vemo::TDabPoint& dab : path)
            benchmark::DoNotOptimize(mypaint_surface_draw_dab(
                surface, float(dab.x), float(dab.y), float(dab.radius), 0.75f, 0.375f, 0.1875f,
                1.0f, 0.5f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f));
        MyPaintRectangle roi;
        mypaint_surface_end_atomic(surface, &roi);
        benchmark::ClobberMemory();
        state.PauseTiming();
        mypaint_surface_unref(surface);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(path.size()));
}

// The same soft stroke through libmypaint's fixed tiled surface (16-bit
// premultiplied RGBA); hardness 0.5 gives a falloff of similar width.
void BM_MyPaintSoftDabStroke(benchmark::State& state)
{
    myPaintStroke(state, strokePath());
}
BENCHMARK(BM_MyPaintSoftDabStroke)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MyPaintStroke500Samples(benchmark::State& state)
{
    myPaintStroke(state, samplePath(double(state.range(0))));
}
BENCHMARK(BM_MyPaintStroke500Samples)->Arg(2)->Arg(20)->Arg(200)->Unit(benchmark::kMillisecond)
    ->UseRealTime()->Iterations(10);
#endif

// The two-colour linear gradient over a 4096 x 4096 32-bit layer, row by row
// on one thread (Arg 0) and one tile per task (Arg 1).
void BM_TwoColourGradient32(benchmark::State& state)
{
    using namespace vemo;
    TGradientLine line;
    line.start = TPointD(100, 200);
    line.end = TPointD(3900, 3000);
    const TRect all(0, 0, 4096, 4096);
    for (auto _ : state) {
        CImageTile32 image(4096, 4096);
        const bool ok = state.range(0)
                            ? fillGradientTile32(image, nullptr, all, 0, 0, line, 0xFFFF0000u,
                                                 0xFF0000FFu, 0, nullptr)
                            : drawGradient(image, nullptr, all, 0, 0, line, 0xFFFF0000u,
                                           0xFF0000FFu, 0, nullptr);
        benchmark::DoNotOptimize(ok);
    }
}
BENCHMARK(BM_TwoColourGradient32)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
