// The colour filters on a 4000 by 4000 32-bit layer painted in every tile:
// the hue (HLS2) and HSV adjustments, the 16-pixel mosaic, noise, levels,
// posterization and monochrome, each on a fresh copy of the layer (the copy
// is not timed), with a thread count (0 automatic). The chromatic
// aberration (shift 5, -3), which reads three rows for each it writes, on
// the whole layer and through the disc selection; it has no peer.
//
// The peers, in the same run on the same pixels, with 1 and 8 threads (the
// hue and HSV round trips also with 2, 4 and 6, beside ours):
// OpenCV's HSV round trip (cvtColor there and back, the hue shifted between)
// beside the hue and HSV adjustments; OpenCV's resize down with INTER_AREA
// and up with INTER_NEAREST beside the 16-pixel mosaic; OpenCV's randn plus
// a saturating add beside the noise; and libvips' maplut over a 256-entry
// table beside levels, posterization and monochrome. The peers write a new
// image where ours filter in place; the OpenCV round trip leaves alpha 255.
//
// BM_HuePreview: a slider move of the hue dialog on a 4000 by 4000 document
// shown in a 1280 by 800 view at zoom 1: the preview of the visible part,
// from fresh copies to the filtered region. The budget is 100 ms after the
// slider stops; the counter "ms_per_preview" is the mean.
#include "bench/bench_documents.h"
#include "bench/bench_peer_images.h"
#include "canvas/canvas_view.h"
#include "canvas/filter_preview.h"
#include "commands/color_filter_commands.h"
#include "core/parallel_for.h"
#include "filter/color_tile_filters.h"
#include "filter/filter_scope.h"
#include "filter/mosaic_filter.h"
#include "filter/noise_filter.h"
#include "filter/table_filters.h"
#include "history/undo_history.h"
#include "image/tile_copy.h"
#include "image/tile_image.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>

#ifdef MARROWLARK_HAVE_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace {

using namespace vemo;
using vemo::bench::kSide;

struct TLayer {
    CImageTile32 layer{kSide, kSide};
    bool ok = false;
    TLayer()
    {
        for (int row = 0; row < layer.rows; ++row)
            for (int col = 0; col < layer.cols; ++col) {
                CImage32* t = layer.getOrCreateTile(col, row);
                if (!t)
                    return;
                for (int y = 0; y < 128; ++y)
                    for (int x = 0; x < 128; ++x)
                        t->data[x + y * 128] = vemo::bench::paintPixel(0, col * 128 + x, row * 128 + y);
            }
        ok = true;
    }
};

TLayer& layer()
{
    static TLayer l;
    return l;
}

enum TKind { kHue, kHsv, kMosaic16, kNoise, kLevels, kPoster, kMono, kAberration };

void run(int kind, const TFilterScope& scope, CImageTile32& target, const CImageTile32& source)
{
    switch (kind) {
    case kHue: hueAdjustTile32(scope, target, 40, 1.0, 1.2); break;
    case kHsv: hsvAdjustTile32(scope, target, 40, 1.2, 1.0); break;
    case kMosaic16: mosaicTile32(scope, source, target, 16, 16, true); break;
    case kNoise: noiseTile32(scope, target, 0.3, 0); break;
    case kLevels: (void)levelTile32(scope, target, {0.1, 0.5, 0.9, 0.0, 1.0, 1.3}, {0.1, 0.5, 0.9, 0.0, 1.0, 1.3}, {0.1, 0.5, 0.9, 0.0, 1.0, 1.3}); break;
    case kPoster: (void)posterizeTile32(scope, target, 4); break;
    case kAberration: chromaticAberrationTile32(scope, target, source, 5, -3); break;
    default: monoLumaTile32(scope, target); break;
    }
}

// A disc over the middle of the layer, soft at its edge.
const CImageTile8& discSelection()
{
    static const CImageTile8 disc = [] {
        CImageTile8 m(kSide, kSide);
        bench::paintDiscSelection(m);
        return m;
    }();
    return disc;
}

void colourFilter32(benchmark::State& state, const CImageTile8* selection, int kind, int threads)
{
    TLayer& l = layer();
    if (!l.ok || (selection && selection->width != kSide)) {
        state.SkipWithError("layer setup failed");
        return;
    }
    setMultiThreadEnabled(true);
    setThreadCount(threads);
    TFilterScope scope;
    if (selection)
        scope.setupTile32(l.layer, 0, 0, selection, nullptr);
    else
        scope.setupWhole(l.layer, nullptr);
    CImageTile32 target;
    for (auto _ : state) {
        state.PauseTiming();
        if (!copyFrom(target, l.layer)) {
            state.SkipWithError("copy failed");
            break;
        }
        state.ResumeTiming();
        run(kind, scope, target, l.layer);
        benchmark::ClobberMemory();
    }
    setThreadCount(0);
    state.SetBytesProcessed(int64_t(state.iterations()) * kSide * kSide * 4);
}

// Args: filter kind, thread count.
void BM_ColourFilter32(benchmark::State& state)
{
    colourFilter32(state, nullptr, int(state.range(0)), int(state.range(1)));
}

// The same through the disc selection.
void BM_ColourFilter32Selected(benchmark::State& state)
{
    colourFilter32(state, &discSelection(), int(state.range(0)), int(state.range(1)));
}

BENCHMARK(BM_ColourFilter32Selected)
    ->ArgNames({"kind", "threads"})
    ->ArgsProduct({{kHue, kHsv, kMosaic16, kNoise, kLevels, kPoster, kMono}, {1, 8}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK(BM_ColourFilter32)
    ->ArgNames({"kind", "threads"})
    ->ArgsProduct({{kHue, kHsv, kMosaic16, kNoise, kLevels, kPoster, kMono}, {1, 8}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Args: through the disc selection (0 or 1), thread count.
void BM_ChromaticAberration32(benchmark::State& state)
{
    colourFilter32(state, state.range(0) ? &discSelection() : nullptr, kAberration, int(state.range(1)));
}

BENCHMARK(BM_ChromaticAberration32)
    ->ArgNames({"selected", "threads"})
    ->ArgsProduct({{0, 1}, {1, 8}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The hue and HSV adjustments' scaling over threads, beside the peer's.
BENCHMARK(BM_ColourFilter32)
    ->Name("BM_ColourFilter32Scaling")
    ->ArgNames({"kind", "threads"})
    ->ArgsProduct({{kHue, kHsv}, {2, 4, 6}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_HuePreview(benchmark::State& state)
{
    vemo::bench::TBenchDocument bench(kSide, kSide);
    CMangaLayer* painted = bench.add();
    if (!painted || !copyFrom(painted->grid32, layer().layer)) {
        state.SkipWithError("no memory for the document");
        return;
    }
    bench.doc->setCurrentLayer(0);
    setMultiThreadEnabled(true);
    setThreadCount(int(state.range(0)));
    CMangaUndo history(bench.doc.get());
    CCanvasView view(bench.doc.get());
    view.resize(1280, 800);
    TFilterCommandState controller;
    TFilterCore core;
    core.document = bench.doc.get();
    core.history = &history;
    core.preview = view.filterPreview();
    core.controller = &controller;
    beginFilterPreview(core);
    int hue = 0;
    double seconds = 0;
    for (auto _ : state) {
        hue = (hue + 7) % 360;
        const auto t0 = std::chrono::steady_clock::now();
        previewHls2Filter(core, hue, 120, 100);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        benchmark::ClobberMemory();
    }
    endFilterPreview(core);
    setThreadCount(0);
    state.counters["ms_per_preview"] = state.iterations() ? 1000.0 * seconds / double(state.iterations()) : 0.0;
}

BENCHMARK(BM_HuePreview)->ArgNames({"threads"})->Arg(8)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

#if defined(MARROWLARK_HAVE_OPENCV) || defined(MARROWLARK_HAVE_VIPS)
vemo::bench::TPeerImage& peerImage()
{
    static vemo::bench::TPeerImage* image = new vemo::bench::TPeerImage(layer().layer);
    return *image;
}
#endif

#ifdef MARROWLARK_HAVE_OPENCV
enum TOpenCVKind { kCvHsvRoundTrip, kCvMosaic16, kCvNoise };

// Args: peer kind, thread count.
void BM_OpenCVColour(benchmark::State& state)
{
    if (!layer().ok) {
        state.SkipWithError("layer setup failed");
        return;
    }
    const cv::Mat source = peerImage().mat();
    cv::setNumThreads(int(state.range(1)));
    cv::Mat hsv, small, noise, out;
    cv::RNG rng(7);
    for (auto _ : state) {
        switch (int(state.range(0))) {
        case kCvHsvRoundTrip:
            cv::cvtColor(source, hsv, cv::COLOR_BGR2HSV);
            cv::add(hsv, cv::Scalar(20, 0, 0), hsv); // 40 degrees on OpenCV's 0..180 hue
            cv::cvtColor(hsv, out, cv::COLOR_HSV2BGR, 4);
            break;
        case kCvMosaic16:
            cv::resize(source, small, cv::Size((source.cols + 15) / 16, (source.rows + 15) / 16), 0, 0,
                       cv::INTER_AREA);
            cv::resize(small, out, source.size(), 0, 0, cv::INTER_NEAREST);
            break;
        default:
            noise.create(source.size(), CV_16SC4);
            rng.fill(noise, cv::RNG::NORMAL, 0.0, 0.3 * 255);
            cv::add(source, noise, out, cv::noArray(), CV_8UC4);
            break;
        }
        benchmark::DoNotOptimize(out.data);
        benchmark::ClobberMemory();
    }
    cv::setNumThreads(-1);
    if (out.size() != source.size())
        state.SkipWithError("no result");
    state.SetBytesProcessed(int64_t(state.iterations()) * kSide * kSide * 4);
}

BENCHMARK(BM_OpenCVColour)
    ->ArgNames({"kind", "threads"})
    ->ArgsProduct({{kCvHsvRoundTrip, kCvMosaic16, kCvNoise}, {1, 8}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK(BM_OpenCVColour)
    ->Name("BM_OpenCVColourScaling")
    ->ArgNames({"kind", "threads"})
    ->ArgsProduct({{kCvHsvRoundTrip}, {2, 4, 6}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
#endif

#ifdef MARROWLARK_HAVE_VIPS
// A levels curve over all four bands through libvips' maplut. Args: thread
// count.
void BM_VipsMapLut(benchmark::State& state)
{
    VipsImage* image = layer().ok ? peerImage().vips : nullptr;
    if (!image) {
        state.SkipWithError("libvips setup failed");
        return;
    }
    uint8_t table[256];
    for (int i = 0; i < 256; ++i)
        table[i] = uint8_t(std::lround(255.0 * std::pow(std::clamp((i / 255.0 - 0.1) / 0.8, 0.0, 1.0), 1.0 / 1.3)));
    VipsImage* lut = vips_image_new_from_memory_copy(table, sizeof table, 256, 1, 1, VIPS_FORMAT_UCHAR);
    if (!lut) {
        state.SkipWithError(vips_error_buffer());
        return;
    }
    vips_concurrency_set(int(state.range(0)));
    for (auto _ : state) {
        VipsImage* out = nullptr;
        if (vips_maplut(image, &out, lut, nullptr) != 0 || !vemo::bench::vipsWriteOut(out)) {
            state.SkipWithError(vips_error_buffer());
            break;
        }
    }
    vips_concurrency_set(0);
    g_object_unref(lut);
    state.SetBytesProcessed(int64_t(state.iterations()) * kSide * kSide * 4);
}

BENCHMARK(BM_VipsMapLut)->ArgNames({"threads"})->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

} // namespace
