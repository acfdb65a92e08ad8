#include "filter/gauss_kernel.h"

#include "core/parallel_for.h"
#include "core/progress.h"
#include "filter/group_transpose_avx2.h"
#include "filter/line_driver.h"
#include "filter/line_windows.h"
#include "filter/tile_buffers.h"
#include "filter/tile_lines.h"
#include "image/image_base.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <type_traits>
#include <vector>

namespace vemo {

namespace {

using line_driver::clampTo;
using line_driver::kGroupOut;
using line_driver::reportColumns;
using line_driver::reportRows;
using line_driver::TFormatOf;
using line_windows::TKernelWindow;
using tile_lines::kGroupLines;
using tile_lines::TLineScratch;
using tile_lines::TPixelOf;

// The weights of one driver call, freed with it.
class TKernel {
public:
    explicit TKernel(double sigma) : m_w(makeGaussKernel(sigma, m_n)) {}
    ~TKernel() { std::free(m_w); }
    TKernel(const TKernel&) = delete;
    TKernel& operator=(const TKernel&) = delete;

    const int* weights() const { return m_w; }
    int n() const { return m_n; }
    explicit operator bool() const { return m_w != nullptr; }

private:
    int m_n = 0;
    int* m_w;
};

// Bytes of the term buffer of a kernel pass over lines of `length` in
// groups of g: the widest term (64-bit sums of a colour pixel) per entry.
// The 32-bit colour window fills half of it with terms and lends the other
// half to its wide loop.
size_t termBytes(int length, int g)
{
    return size_t(std::max(length, 1)) * size_t(g) * sizeof(line_windows::TColourTerm<uint64_t>);
}

// One kernel pass over the group of lines first .. first + g - 1 (rows, or
// columns); `length` is the line length the scratch holds, `terms` a buffer
// of termBytes(length, g). True when the range had content; `dropped`
// becomes true when outputs were lost to a tile that could not be created.
// A column segment [c0, c1) of the group's blurred pixels handed to the
// mix with the destination's pixels, row by row; missing destination tiles
// are passed over.
template <class T>
void mixColumnSegment(CImageTile<T, 128>& dst, int first, int g, int c0, int c1,
                      const TPixelOf<T>* blurred, const TKernelMix<TPixelOf<T>>& mix)
{
    const tile_lines::TGroup<T> grp{&dst, true, first, g};
    for (int q = c0; q < c1;) {
        const int e = std::min(c1, ((q >> 7) + 1) * 128);
        // The tile's piece of the strip in one call, its rows 128 apart.
        if (T* t = dst.tile(first >> 7, q >> 7))
            mix.fn(grp.at(t, q, 0), 128, blurred + size_t(q - c0) * size_t(g), g, e - q, mix.context);
        q = e;
    }
}

// f(window) with the kernel window of a group of g lines of `length` over
// the term buffer `terms` (termBytes(length, g)): 32-bit sums where they
// cannot overflow.
template <class T, class F>
bool withKernelWindow(int n, const int* weights, int length, int g, void* terms, F f)
{
    using Format = typename TFormatOf<T>::F;
    if constexpr (std::is_same_v<Format, line_windows::TFormat32>) {
        if (Format::fits32(2 * int64_t(n) + 1, 64)) {
            using W = TKernelWindow<Format, uint32_t>;
            const size_t half = size_t(length) * size_t(g) * sizeof(typename W::Term);
            W window(weights, n, static_cast<typename W::Term*>(terms),
                     static_cast<uint8_t*>(terms) + half, half);
            return f(window);
        }
    }
    using W = TKernelWindow<Format, uint64_t>;
    W window(weights, n, static_cast<typename W::Term*>(terms));
    return f(window);
}

template <class T>
bool kernelGroup(bool columns, int first, int g, int start, int end, int n, const int* weights,
                 int length, TPixelOf<T>* scratch, TPixelOf<T>* out, void* terms,
                 const CImageTile<T, 128>& src, CImageTile<T, 128>& dst, bool& dropped,
                 const TKernelMix<TPixelOf<T>>* mix = nullptr, int part0 = 0,
                 int part1 = INT_MAX)
{
    if (length <= 0 || !scratch || !out || !weights || !terms
        || !line_driver::groupFitsBoth(columns, first, g, src, dst))
        return false;
    start = clampTo(start, 0, length);
    end = clampTo(end, 0, length);
    // Taps beyond the line never land in the range.
    n = clampTo(n, 0, length);
    part0 = std::max(part0, start);
    part1 = std::min(part1, end);
    if (part0 >= part1)
        return false;
    // Only the outputs [part0, part1) are made: the range is cut to their
    // taps, which changes none of them (a cut end lies a whole kernel away).
    start = int(std::max<int64_t>(start, int64_t(part0) - n));
    end = int(std::min<int64_t>(end, int64_t(part1) + n));
    const auto run = [&](auto& window) {
        if (mix && columns) {
            // A range of zeros blurs to zeros over the very same zeros: the
            // mix would be handed nothing to change.
            return tile_lines::runGroupPassWith(
                src, columns, first, g, start, end - 1, start, end, part0, part1, scratch, out,
                window, [&](int c0, int c1) { mixColumnSegment<T>(dst, first, g, c0, c1, out, *mix); },
                [] {});
        }
        return tile_lines::runGroupPass(src, dst, columns, first, g, start, end - 1, start, end,
                                        part0, part1, scratch, out, window, dropped);
    };
    return withKernelWindow<T>(n, weights, length, g, terms, run);
}

// Every line of the work rectangle, rows or columns, in groups. Rows report
// 0 .. 50 per cent, columns 50 .. 100: plain (8- and 16-bit) drivers on
// processed lines that are multiples of 10, colour drivers on every line
// that is a multiple of 100.
template <class T>
bool kernelPass(bool columns, const TFilterScope& scope, CImageTile<T, 128>& dst,
                const CImageTile<T, 128>& src, double sigma,
                const TKernelMix<TPixelOf<T>>* mix = nullptr)
{
    constexpr bool plain = std::is_same_v<T, CImage8> || std::is_same_v<T, CImage16>;
    const int length = std::max(columns ? src.height : src.width, 1);
    const TKernel kernel(sigma);
    TLineScratch<TPixelOf<T>> scratch(size_t(length) * kGroupLines + kGroupOut);
    TLineScratch<uint8_t> terms(termBytes(length, kGroupLines));
    if (!kernel || !scratch || !terms)
        return false;
    int x0, y0, x1, y1;
    if (!scope.clampedWorkRect(src.width, src.height, x0, y0, x1, y1))
        return true;
    TPixelOf<T>* out = scratch.get() + size_t(length) * kGroupLines;
    const int l0 = columns ? x0 : y0, l1 = columns ? x1 : y1;
    const int start = columns ? y0 : x0, end = columns ? y1 : x1;
    bool dropped = false;
    tile_lines::forEachGroup(l0, l1, [&](int first, int g) {
        const bool had = kernelGroup<T>(columns, first, g, start, end, kernel.n(),
                                        kernel.weights(), length, scratch.get(), out, terms.get(),
                                        src, dst, dropped, mix);
        if (had || !plain)
            line_driver::forEachReportingLine(first, g, plain ? 10 : 100, [&](int line) {
                if (columns)
                    reportColumns(scope, line, 50.0, 100 * 0.5);
                else
                    reportRows(scope, line, 0.0, 100 * 0.5);
            });
    });
    return !dropped;
}

// One worker's share of a parallel kernel pass: blocks of 16 lines taken one
// at a time from a counter that all workers share (a worker held up by a
// busy machine, or by sharing its core, delays only the block it holds, not
// a share fixed in advance), with its own scratch. Lines are independent, so
// the output is the serial pass's on any number of workers.
template <class T>
struct TKernelJob {
    bool columns = false;
    int l0 = 0, l1 = 0, start = 0, end = 0, length = 0;
    const TKernel* kernel = nullptr;
    const CImageTile<T, 128>* source = nullptr;
    CImageTile<T, 128>* destination = nullptr;
    const TKernelMix<TPixelOf<T>>* mix = nullptr;
    std::atomic<int>* next = nullptr; // the next block to take, from the pass's first
    bool failed = false;  // its scratch could not be had (nothing done)
    bool dropped = false; // outputs were lost to a tile that could not be made
};

// A worker without its scratch takes no block, so the blocks left when the
// pass is over are those nobody took.
template <class T>
bool runKernelJob(TKernelJob<T>& job)
{
    TLineScratch<TPixelOf<T>> scratch(size_t(job.length) * kGroupLines + kGroupOut);
    TLineScratch<uint8_t> terms(termBytes(job.length, kGroupLines));
    if (!scratch || !terms || !job.next)
        return false;
    TPixelOf<T>* out = scratch.get() + size_t(job.length) * kGroupLines;
    const int firstBlock = job.l0 / kGroupLines, lastBlock = (job.l1 - 1) / kGroupLines;
    for (;;) {
        const int blk = firstBlock + job.next->fetch_add(1, std::memory_order_relaxed);
        if (blk > lastBlock)
            break;
        const int g0 = std::max(blk * kGroupLines, job.l0);
        const int g1 = std::min(blk * kGroupLines + kGroupLines, job.l1);
        kernelGroup<T>(job.columns, g0, g1 - g0, job.start, job.end, job.kernel->n(),
                       job.kernel->weights(), job.length, scratch.get(), out, terms.get(),
                       *job.source, *job.destination, job.dropped, job.mix);
    }
    return true;
}

template <class T>
void kernelWorker(void* param)
{
    int k = 0, n = 1, id = 0;
    auto* job = static_cast<TKernelJob<T>*>(static_cast<TParallelFuncParam*>(param)->get(k, n, id));
    if (!job || n < 1)
        return;
    job->failed = !runKernelJob<T>(*job);
}

// The pass on worker threads; every tile of the work rectangle in dst must
// have its buffer. Reports 1 of 2 after rows, 2 of 2 after columns; a pass
// too small to share runs serially with the serial reports.
template <class T>
bool kernelPassParallel(bool columns, const TFilterScope& scope, CImageTile<T, 128>& dst,
                        const CImageTile<T, 128>& src, double sigma,
                        const TKernelMix<TPixelOf<T>>* mix = nullptr)
{
    int x0, y0, x1, y1;
    if (!scope.clampedWorkRect(src.width, src.height, x0, y0, x1, y1))
        return true;
    const int l0 = columns ? x0 : y0, l1 = columns ? x1 : y1;
    const int n = clampWorkerCount((l1 - l0) / 256);
    if (n == 1)
        return kernelPass<T>(columns, scope, dst, src, sigma, mix);
    const TKernel kernel(sigma);
    if (!kernel)
        return false;
    TKernelJob<T> proto;
    proto.columns = columns;
    proto.l0 = l0;
    proto.l1 = l1;
    proto.start = columns ? y0 : x0;
    proto.end = columns ? y1 : x1;
    proto.length = std::max(columns ? src.height : src.width, 1);
    proto.kernel = &kernel;
    proto.source = &src;
    proto.destination = &dst;
    proto.mix = mix;
    std::atomic<int> next{0};
    proto.next = &next;
    std::vector<TKernelJob<T>> jobs(size_t(n), proto);
    std::vector<void*> items;
    items.reserve(jobs.size());
    for (auto& j : jobs)
        items.push_back(&j);
    TParallelJob job(kernelWorker<T>, nullptr);
    job.threadRequest = n;
    parallelFor(&job, items);
    // When no worker got its scratch nobody took a block; the calling thread
    // takes whatever is left.
    const int blocks = (l1 - 1) / kGroupLines - l0 / kGroupLines + 1;
    bool ok = true;
    for (TKernelJob<T>& j : jobs) {
        if (j.failed && next.load(std::memory_order_relaxed) < blocks && !runKernelJob<T>(j))
            ok = false;
        if (j.dropped)
            ok = false;
    }
    (void)reportProgressCount(scope.progress, columns ? 2 : 1, 2);
    return ok;
}

template <class T>
bool kernelRows(const TFilterScope& scope, CImageTile<T, 128>& dst,
                const CImageTile<T, 128>& src, double sigma)
{
    return kernelPass<T>(false, scope, dst, src, sigma);
}

template <class T>
bool kernelColumns(const TFilterScope& scope, CImageTile<T, 128>& dst,
                   const CImageTile<T, 128>& src, double sigma)
{
    return kernelPass<T>(true, scope, dst, src, sigma);
}

// Colour images spread the lines of both passes over worker threads while
// multi-threading is enabled, after giving every tile of the work rectangle
// a buffer in each image a pass writes (as the box path does).
template <class T, class Copy>
bool kernelBlur(const TFilterScope& scope, CImageTile<T, 128>& target, double sigma, Copy copy)
{
    constexpr bool colour = std::is_same_v<T, CImage32> || std::is_same_v<T, CImage64>;
    CImageTile<T, 128> t;
    if (!t.resize(target.width, target.height))
        return false;
    // Both passes set every pixel of the work rectangle, so the temporaries'
    // inner tiles need no first fill.
    const bool threaded = colour && isMultiThreadEnabled() && giveTileBuffers(scope, t, true);
    auto rows = threaded ? &kernelPassParallel<T> : &kernelPass<T>;
    auto columns = rows;
    if (scope.mask) {
        CImageTile<T, 128> s;
        if (!s.resize(target.width, target.height))
            return false;
        if (threaded && !giveTileBuffers(scope, s, true))
            columns = &kernelPass<T>;
        if (!rows(false, scope, t, target, sigma, nullptr) || !columns(true, scope, s, t, sigma, nullptr))
            return false;
        copy(scope, target, s);
        return true;
    }
    if (threaded && !giveTileBuffers(scope, target))
        columns = &kernelPass<T>;
    // The target is first written by the column pass, so a row pass that
    // could not run leaves it untouched.
    return rows(false, scope, t, target, sigma, nullptr) && columns(true, scope, target, t, sigma, nullptr);
}

// The row pass's pixels of a 16-column block [x, x + w) of a strip, kept as
// the column pass's scratch: entry y * w + c is column x + c at row y.
struct TColumnBlock {
    uint32_t* pixels = nullptr;
    bool any = false; // a pixel of the column range is not 0
};

// Rows first .. first + g - 1 of the row pass's outputs over the columns
// [c0, c1) (out: g per column) into the blocks of their strip.
void rowsIntoBlocks(const uint32_t* out, int first, int g, int c0, int c1, TColumnBlock* blocks)
{
    tile_lines::forEachGroup(c0, c1, [&](int x, int w) {
        TColumnBlock& block = blocks[(x & 127) >> 4];
        const uint32_t* from = out + size_t(x - c0) * size_t(g);
        uint32_t* to = block.pixels + size_t(first) * size_t(w);
        uint32_t any = 0;
        if (w != kGroupLines || !line_windows::gatherLines16Avx2(from, size_t(g), g, to, any))
            for (int k = 0; k < g; ++k)
                for (int c = 0; c < w; ++c) {
                    const uint32_t v = from[size_t(c) * size_t(g) + size_t(k)];
                    to[size_t(k) * size_t(w) + size_t(c)] = v;
                    any |= v;
                }
        block.any = block.any || any != 0;
    });
}

// The blur-and-mix on the calling thread one tile column (a strip) at a
// time, the column pass reading the row pass's pixels back from the cache
// rather than from a layer-sized temporary in memory: the row pass of a
// strip writes them straight into the column pass's scratch layout. The
// rows of strip c + 1 are blurred before strip c is mixed, as the mix
// changes pixels that they read (the kernel reaches into the strips either
// side), so that two strips are kept. The same pixels as the two whole
// passes, for kernels reaching at most a strip.
bool kernelBlurMixStrips(const TFilterScope& scope, CImageTile32& target, const TKernel& kernel,
                         const TKernelMix<uint32_t>& mix)
{
    int x0, y0, x1, y1;
    if (!scope.clampedWorkRect(target.width, target.height, x0, y0, x1, y1))
        return true;
    const int length = std::max(std::max(target.width, target.height), 1);
    const int n = clampTo(kernel.n(), 0, length);
    TLineScratch<uint32_t> scratch(size_t(length) * kGroupLines + kGroupOut);
    TLineScratch<uint8_t> terms(termBytes(length, kGroupLines));
    // Two strips of eight blocks, each the height of the layer.
    TLineScratch<uint32_t> kept(size_t(target.height) * 128 * 2);
    if (!scratch || !terms || !kept)
        return false;
    uint32_t* out = scratch.get() + size_t(length) * kGroupLines;
    TColumnBlock blocks[2][8];
    for (int k = 0; k < 16; ++k)
        blocks[k / 8][k % 8].pixels = kept.get() + size_t(k) * size_t(target.height) * kGroupLines;
    const int first = x0 >> 7, last = (x1 - 1) >> 7;
    const auto rows = [&](int strip) {
        const int s0 = std::max(x0, strip * 128), s1 = std::min(x1, strip * 128 + 128);
        TColumnBlock* mine = blocks[strip & 1];
        for (int b = 0; b < 8; ++b)
            mine[b].any = false;
        // The range cut to the taps of the strip's outputs (see kernelGroup).
        const int ra = int(std::max<int64_t>(x0, int64_t(s0) - n));
        const int rb = int(std::min<int64_t>(x1, int64_t(s1) + n));
        tile_lines::forEachGroup(y0, y1, [&](int line, int g) {
            withKernelWindow<CImage32>(n, kernel.weights(), length, g, terms.get(), [&](auto& window) {
                return tile_lines::runGroupPassWith(
                    target, false, line, g, ra, rb - 1, ra, rb, s0, s1, scratch.get(), out, window,
                    [&](int c0, int c1) { rowsIntoBlocks(out, line, g, c0, c1, mine); },
                    [&] {
                        std::fill(out, out + size_t(s1 - s0) * size_t(g), 0u);
                        rowsIntoBlocks(out, line, g, s0, s1, mine);
                    });
            });
        });
    };
    const auto columns = [&](int strip) {
        const int s0 = std::max(x0, strip * 128), s1 = std::min(x1, strip * 128 + 128);
        tile_lines::forEachGroup(s0, s1, [&](int x, int w) {
            const TColumnBlock& block = blocks[strip & 1][(x & 127) >> 4];
            // A range of zeros blurs to zeros over the very same zeros: the
            // mix would be handed nothing to change.
            if (!block.any)
                return;
            withKernelWindow<CImage32>(n, kernel.weights(), length, w, terms.get(), [&](auto& window) {
                window.reset(block.pixels, w, y0, y1);
                for (int c0 = y0; c0 < y1;) {
                    const int c1 = std::min(y1, (c0 | 127) + 1);
                    window.produce(c0, c1, out);
                    mixColumnSegment<CImage32>(target, x, w, c0, c1, out, mix);
                    c0 = c1;
                }
                return true;
            });
        });
    };
    rows(first);
    for (int strip = first; strip <= last; ++strip) {
        if (strip < last)
            rows(strip + 1);
        columns(strip);
        (void)reportProgressCount(scope.progress, strip - first + 1, last - first + 1);
    }
    return true;
}

// The single-line form over a plain scratch image.
template <class T, class Scratch>
void kernelSingleLine(bool columns, int index, int start, int end, int n, Scratch& scratch,
                      const int* weights, const CImageTile<T, 128>& src, CImageTile<T, 128>& dst)
{
    TPixelOf<T>* line = scratch.pixelPtr(0, 0);
    if (!line)
        return;
    const int length = std::min(scratch.width, columns ? src.height : src.width);
    TLineScratch<uint8_t> terms(termBytes(length, 1));
    TPixelOf<T> out[128];
    bool dropped = false;
    kernelGroup<T>(columns, index, 1, start, end, n, weights, length, line, out, terms.get(), src,
                   dst, dropped);
}

} // namespace

int* makeGaussKernel(double sigma, int& n)
{
    n = 0;
    const bool usable = std::isfinite(sigma) && sigma > 0;
    double reach = usable ? std::trunc(sigma * 3) : 0.0;
    if (reach > kMaxImageSide)
        reach = kMaxImageSide;
    const int count = int(reach);
    int* w = static_cast<int*>(imageMalloc(size_t(count + 1) * sizeof(int)));
    if (!w)
        return nullptr;
    w[0] = 64;
    const double c = 2 * sigma * sigma;
    for (int i = 1; i <= count; ++i)
        w[i] = int(std::exp(-(double(i) * i) / c) * 64);
    n = count;
    return w;
}

void gaussKernelRowTile32(int y, int start, int end, int n, CImage32& scratch, const int* weights,
                          const CImageTile32& source, CImageTile32& destination)
{
    kernelSingleLine<CImage32>(false, y, start, end, n, scratch, weights, source, destination);
}

void gaussKernelColumnTile32(int x, int start, int end, int n, CImage32& scratch,
                             const int* weights, const CImageTile32& source,
                             CImageTile32& destination)
{
    kernelSingleLine<CImage32>(true, x, start, end, n, scratch, weights, source, destination);
}

void gaussKernelRowTile64(int y, int start, int end, int n, CImage64& scratch, const int* weights,
                          const CImageTile64& source, CImageTile64& destination)
{
    kernelSingleLine<CImage64>(false, y, start, end, n, scratch, weights, source, destination);
}

void gaussKernelColumnTile64(int x, int start, int end, int n, CImage64& scratch,
                             const int* weights, const CImageTile64& source,
                             CImageTile64& destination)
{
    kernelSingleLine<CImage64>(true, x, start, end, n, scratch, weights, source, destination);
}

bool gaussKernelRowsTile32(const TFilterScope& scope, CImageTile32& destination,
                           const CImageTile32& source, double sigma)
{
    return kernelRows<CImage32>(scope, destination, source, sigma);
}

bool gaussKernelColumnsTile32(const TFilterScope& scope, CImageTile32& destination,
                              const CImageTile32& source, double sigma)
{
    return kernelColumns<CImage32>(scope, destination, source, sigma);
}

bool gaussKernelRowsTile64(const TFilterScope& scope, CImageTile64& destination,
                           const CImageTile64& source, double sigma)
{
    return kernelRows<CImage64>(scope, destination, source, sigma);
}

bool gaussKernelColumnsTile64(const TFilterScope& scope, CImageTile64& destination,
                              const CImageTile64& source, double sigma)
{
    return kernelColumns<CImage64>(scope, destination, source, sigma);
}

bool gaussKernelRowsTile8(const TFilterScope& scope, CImageTile8& destination,
                          const CImageTile8& source, double sigma)
{
    return kernelRows<CImage8>(scope, destination, source, sigma);
}

bool gaussKernelColumnsTile8(const TFilterScope& scope, CImageTile8& destination,
                             const CImageTile8& source, double sigma)
{
    return kernelColumns<CImage8>(scope, destination, source, sigma);
}

bool gaussKernelRowsTile16(const TFilterScope& scope, CImageTile16& destination,
                           const CImageTile16& source, double sigma)
{
    return kernelRows<CImage16>(scope, destination, source, sigma);
}

bool gaussKernelColumnsTile16(const TFilterScope& scope, CImageTile16& destination,
                              const CImageTile16& source, double sigma)
{
    return kernelColumns<CImage16>(scope, destination, source, sigma);
}

bool gaussKernelBlurTile32(const TFilterScope& scope, CImageTile32& target, double sigma)
{
    return kernelBlur<CImage32>(scope, target, sigma, maskedCopyTile32);
}

bool gaussKernelBlurTile64(const TFilterScope& scope, CImageTile64& target, double sigma)
{
    return kernelBlur<CImage64>(scope, target, sigma, maskedCopyTile64);
}

bool gaussKernelBlurTile8(const TFilterScope& scope, CImageTile8& target, double sigma)
{
    return kernelBlur<CImage8>(scope, target, sigma, maskedCopyTile8);
}

bool gaussKernelBlurTile16(const TFilterScope& scope, CImageTile16& target, double sigma)
{
    return kernelBlur<CImage16>(scope, target, sigma, maskedCopyTile16);
}

bool gaussKernelBlurMixTile32(const TFilterScope& scope, CImageTile32& target, double sigma,
                              const TKernelMix<uint32_t>& mix)
{
    if (!mix.fn)
        return false;
    int x0, y0, x1, y1;
    if (!scope.clampedWorkRect(target.width, target.height, x0, y0, x1, y1))
        return true;
    // Passes that would run on one worker go strip by strip.
    if (!isMultiThreadEnabled() || clampWorkerCount(std::max(x1 - x0, y1 - y0) / 256) == 1) {
        const TKernel kernel(sigma);
        if (!kernel)
            return false;
        if (kernel.n() <= 128)
            return kernelBlurMixStrips(scope, target, kernel, mix);
    }
    CImageTile32 t;
    if (!t.resize(target.width, target.height))
        return false;
    // The column pass writes only tiles the target has, so its workers
    // need no buffers there.
    const bool threaded = isMultiThreadEnabled() && giveTileBuffers(scope, t, true);
    auto pass = threaded ? &kernelPassParallel<CImage32> : &kernelPass<CImage32>;
    return pass(false, scope, t, target, sigma, nullptr) && pass(true, scope, target, t, sigma, &mix);
}

} // namespace vemo
