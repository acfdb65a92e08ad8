// The motion blur and the lens blur of a 4000 by 4000 32-bit layer painted
// in every tile, on 1 and 8 threads. Each iteration blurs a fresh copy of
// the layer (the copy is not timed).
//
// Motion blur args: distance, angle in degrees, thread count. Lens blur
// args: radius, thread count; the blur runs its stepped apply to the end
// (render, the serial step, on one thread), as the filter command does.
// The unsharp mask (radius 5, amount 100) and Cloud run on 1 and 8 threads
// too.
//
// The peers, in the same run on the same pixels: OpenCV's GaussianBlur of
// sigma 5 and addWeighted beside the unsharp mask; OpenCV's filter2D with
// the motion blur's own weights laid on a line of pixels beside the motion
// blur of distance 30 at angle 0; libvips' conv with a disc of radius 10
// beside the lens blur. Cloud has no peer: its aim is 300 ms on 8 threads.
#include "bench/bench_peer_images.h"
#include "core/parallel_for.h"
#include "filter/cloud_sand.h"
#include "filter/filter_scope.h"
#include "filter/lens_blur.h"
#include "filter/motion_blur.h"
#include "filter/unsharp_mask.h"
#include "image/tile_copy.h"
#include "image/tile_image.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#ifdef MARROWLARK_HAVE_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace {

constexpr int kSide = 4000;

// The source pixels that the benchmarks here share. The flag ok turns true only after the last
// tile is painted, so an early return in the constructor leaves it false and the benchmarks skip
// with an error.
struct TLayer {
    vemo::CImageTile32 image{kSide, kSide};
    bool ok = false;

    TLayer()
    {
        if (image.width != kSide)
            return;
        // A fixed seed gives the same pixels in every run, which keeps timings comparable.
        uint32_t seed = 12345u;
        for (int row = 0; row < image.rows; ++row)
            for (int col = 0; col < image.cols; ++col) {
                vemo::CImage32* t = image.getOrCreateTile(col, row);
                if (!t)
                    return;
                // Tiles are painted whole. 4000 / 128 is 31.25, so the last tile in each direction
                // reaches past the layer's edge and is filled there too.
                for (int y = 0; y < 128; ++y)
                    for (int x = 0; x < 128; ++x) {
                        seed = seed * 1664525u + 1013904223u;
                        const uint32_t gx = uint32_t(col * 128 + x), gy = uint32_t(row * 128 + y);
                        // The top byte, alpha, runs from 128 to 255, so no pixel is transparent.
                        // At gx 100, gy 60 it is 0x80 | (160 >> 4) = 138, and the low two bytes
                        // are 30 and 32. The top four bits of seed add 0 to 15 of noise to the
                        // byte at bit 16.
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
    // Built on the first call, which each benchmark makes before its timed loop. Later calls get
    // the same object, so a failed setup is not tried again and the image must stay unmodified.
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
    // The scope is set up once from the source layer and serves every iteration, because target is
    // a copy of that layer.
    scope.setupWhole(l.image, nullptr);
    vemo::CImageTile32 target;
    for (auto _ : state) {
        state.PauseTiming();
        // The blur writes into target, so without this refill the second iteration would blur an
        // already blurred image.
        if (!vemo::copyFrom(target, l.image)) {
            state.SkipWithError("copy failed");
            // SkipWithError does not leave a range-based benchmark loop by itself, hence the
            // break.
            break;
        }
        state.ResumeTiming();
        if (!vemo::motionBlurTile32(scope, target, double(state.range(0)), double(state.range(1)) * M_PI / 180)) {
            state.SkipWithError("blur failed");
            break;
        }
        benchmark::ClobberMemory();
    }
    // Replaces the count set above, so that it does not carry over into the next benchmark.
    vemo::setThreadCount(0);
    state.SetBytesProcessed(int64_t(state.iterations()) * kSide * kSide * 4);
}

// Wall-clock time is used because the default CPU time covers only the main thread and would miss
// work done on other threads.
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
    // With one thread, multithreading is switched off altogether, and it must be switched on again
    // after the loop for later benchmarks.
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
        // One call may do only part of the work, so the loop repeats until the blur sets done, and
        // the measured time is the sum of all steps.
        while (!blur.done)
            threads == 1 ? blur.render(100) : blur.apply(100);
        benchmark::ClobberMemory();
    }
    vemo::setThreadCount(0);
    vemo::setMultiThreadEnabled(true);
    state.SetBytesProcessed(int64_t(state.iterations()) * kSide * kSide * 4);
}

// The fixed count of one iteration stops the library from repeating the blur to fill its minimum
// time, so each figure is a single sample.
BENCHMARK(BM_LensBlur32)
    ->ArgNames({"radius", "threads"})
    ->Args({10, 1})
    ->Args({10, 8})
    ->Args({4, 8})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

// Args: thread count.
void BM_UnsharpMask32(benchmark::State& state)
{
    TLayer& l = layer();
    if (!l.ok) {
        state.SkipWithError("layer setup failed");
        return;
    }
    vemo::setMultiThreadEnabled(true);
    vemo::setThreadCount(int(state.range(0)));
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
        // The 5.0 and 100 correspond to the sigma and the weights in BM_OpenCVUnsharp; change them
        // together or the two timings no longer compare.
        if (!vemo::unsharpMaskTile32(scope, target, 5.0, 100)) {
            state.SkipWithError("sharpening failed");
            break;
        }
        benchmark::ClobberMemory();
    }
    vemo::setThreadCount(0);
    state.SetBytesProcessed(int64_t(state.iterations()) * kSide * kSide * 4);
}

BENCHMARK(BM_UnsharpMask32)->ArgNames({"threads"})->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

// Args: thread count.
void BM_Cloud32(benchmark::State& state)
{
    TLayer& l = layer();
    if (!l.ok) {
        state.SkipWithError("layer setup failed");
        return;
    }
    vemo::setMultiThreadEnabled(true);
    vemo::setThreadCount(int(state.range(0)));
    vemo::TFilterScope scope;
    scope.setupWhole(l.image, nullptr);
    vemo::TPerlinNoiseParams params;
    params.setCloud();
    params.seed = 77;
    vemo::CImageTile32 target;
    for (auto _ : state) {
        state.PauseTiming();
        if (!vemo::copyFrom(target, l.image)) {
            state.SkipWithError("copy failed");
            break;
        }
        state.ResumeTiming();
        // Any result but 1 counts as a failure, so a run that draws nothing cannot report a fast
        // time.
        if (vemo::cloudPerlinTile32(scope, target, 0xFF204060u, 0xFFE0C0A0u, params) != 1) {
            state.SkipWithError("cloud drew nothing");
            break;
        }
        benchmark::ClobberMemory();
    }
    vemo::setThreadCount(0);
    state.SetBytesProcessed(int64_t(state.iterations()) * kSide * kSide * 4);
}

BENCHMARK(BM_Cloud32)->ArgNames({"threads"})->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

#if defined(MARROWLARK_HAVE_OPENCV) || defined(MARROWLARK_HAVE_VIPS)
// Made from the layer's pixels on first use and never deleted, so no destructor runs at program
// exit. It does not test the layer's ok flag; callers must do so first.
vemo::bench::TPeerImage& peerImage()
{
    static vemo::bench::TPeerImage* image = new vemo::bench::TPeerImage(layer().image);
    return *image;
}
#endif

#ifdef MARROWLARK_HAVE_OPENCV
// Args: thread count.
void BM_OpenCVUnsharp(benchmark::State& state)
{
    if (!layer().ok) {
        state.SkipWithError("layer setup failed");
        return;
    }
    const cv::Mat source = peerImage().mat();
    cv::setNumThreads(int(state.range(0)));
    cv::Mat blurred, out;
    for (auto _ : state) {
        // A size of (0, 0) makes OpenCV derive the kernel size from the sigma. The source is only
        // read, so no fresh copy is needed per iteration.
        cv::GaussianBlur(source, blurred, cv::Size(0, 0), 5.0);
        // Computes 2 * source - blurred, which is the source plus its full difference from the
        // blur: 100 over a blurred 90 gives 110.
        cv::addWeighted(source, 2.0, blurred, -1.0, 0.0, out); // amount 100 %
        benchmark::DoNotOptimize(out.data);
        benchmark::ClobberMemory();
    }
    // A negative count returns OpenCV to its default number of threads.
    cv::setNumThreads(-1);
    if (out.size() != source.size())
        state.SkipWithError("no result");
    state.SetBytesProcessed(int64_t(state.iterations()) * kSide * kSide * 4);
}

BENCHMARK(BM_OpenCVUnsharp)->ArgNames({"threads"})->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

// The motion blur's weights for the distance at angle 0, summed on the
// pixels their half-pixel steps land on: a line kernel of 2 distance + 1.
cv::Mat motionLineKernel(double distance)
{
    const vemo::TMotionBlurSteps steps = vemo::motionBlurSteps(distance, 0.0);
    const int reach = int(distance);
    cv::Mat kernel = cv::Mat::zeros(1, 2 * reach + 1, CV_32F);
    double sum = 0;
    for (int l = -steps.stepCount; l <= steps.stepCount; ++l) {
        // The shift turns 16.16 fixed point into whole pixels, rounding down. With a stepX of
        // 32768, steps 0 and 1 both land on offset 0, while -1 and -2 land on -1.
        const int offset = (l * steps.stepX) >> 16;
        // The weights are stored for one side only and mirrored, so step -3 reads entry 3.
        const double w = steps.weights[size_t(l < 0 ? -l : l)];
        // Distance 30 gives 61 entries with the centre at index 30. Steps outside are dropped from
        // the sum as well, so the division below still brings the kernel to a total of 1 and flat
        // areas keep their value.
        if (offset >= -reach && offset <= reach) {
            kernel.at<float>(0, offset + reach) += float(w);
            sum += w;
        }
    }
    if (sum > 0)
        kernel /= sum;
    return kernel;
}

// Args: distance, thread count.
void BM_OpenCVMotionLine(benchmark::State& state)
{
    if (!layer().ok) {
        state.SkipWithError("layer setup failed");
        return;
    }
    const cv::Mat source = peerImage().mat();
    const cv::Mat kernel = motionLineKernel(double(state.range(0)));
    cv::setNumThreads(int(state.range(1)));
    cv::Mat out;
    for (auto _ : state) {
        // The -1 keeps the source's depth in the output.
        cv::filter2D(source, out, -1, kernel);
        benchmark::DoNotOptimize(out.data);
        benchmark::ClobberMemory();
    }
    cv::setNumThreads(-1);
    if (out.size() != source.size())
        state.SkipWithError("no result");
    state.SetBytesProcessed(int64_t(state.iterations()) * kSide * kSide * 4);
}

BENCHMARK(BM_OpenCVMotionLine)
    ->ArgNames({"distance", "threads"})
    ->Args({30, 1})
    ->Args({30, 8})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
#endif

#ifdef MARROWLARK_HAVE_VIPS
// Args: radius, thread count.
void BM_VipsDiscConv(benchmark::State& state)
{
    // The layer is tested before peerImage() is called, since that would build the peer from an
    // unfinished image.
    VipsImage* image = layer().ok ? peerImage().vips : nullptr;
    if (!image) {
        state.SkipWithError("libvips setup failed");
        return;
    }
    const int r = int(state.range(0)), side = 2 * r + 1;
    VipsImage* disc = vips_image_new_matrix(side, side);
    int count = 0;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            // For radius 10 the centre is (10, 10): (0, 10) lies exactly on the rim and counts,
            // (0, 9) gives 101 > 100 and does not. In all 317 entries are set.
            const bool inside = (x - r) * (x - r) + (y - r) * (y - r) <= r * r;
            *VIPS_MATRIX(disc, x, y) = inside ? 1.0 : 0.0;
            count += inside;
        }
    // vips_conv divides by the matrix's scale, so using the number of ones makes the disc an
    // average.
    vips_image_set_double(disc, "scale", double(count));
    vips_concurrency_set(int(state.range(1)));
    for (auto _ : state) {
        VipsImage* out = nullptr;
        // libvips evaluates lazily: vips_conv sets up the operation and the pixels are computed
        // when the output is consumed, so vipsWriteOut has to stay inside the timed loop. It is
        // not reached if vips_conv fails.
        if (vips_conv(image, &out, disc, "precision", VIPS_PRECISION_INTEGER, nullptr) != 0
            || !vemo::bench::vipsWriteOut(out)) {
            state.SkipWithError(vips_error_buffer());
            break;
        }
    }
    // Zero returns libvips to its default concurrency.
    vips_concurrency_set(0);
    // Released only after the loop, because every iteration convolves with the same matrix.
    g_object_unref(disc);
    state.SetBytesProcessed(int64_t(state.iterations()) * kSide * kSide * 4);
}

BENCHMARK(BM_VipsDiscConv)
    ->ArgNames({"radius", "threads"})
    ->Args({10, 1})
    ->Args({10, 8})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);
#endif

} // namespace
