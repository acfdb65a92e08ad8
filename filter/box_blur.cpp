/*
 * Runs box averages over lines of tile images, taking neighbouring rows or columns in groups. The
 * public functions are thin wrappers that fix the pixel type and the direction; all of them end in
 * boxGroup, which clamps the range and hands the group to tile_lines::runGroupPass with a window
 * of suitable sum width. The 32- and 64-bit drivers make three passes per group between two
 * images, serially or with one job per worker, while the 8- and 16-bit drivers make one pass per
 * call. Lost output travels up through a `dropped` flag and a missing buffer through a false
 * return; the drivers fold both into their result.
 */
#include "filter/box_blur.h"

#include "core/parallel_for.h"
#include "core/progress.h"
#include "filter/line_driver.h"
#include "filter/line_windows.h"
#include "filter/tile_lines.h"

#include <algorithm>
#include <type_traits>
#include <vector>

namespace vemo {

namespace {

using line_driver::clampTo;
using line_driver::kGroupOut;
using line_driver::reportColumns;
using line_driver::reportRows;
using line_driver::TFormatOf;
using line_windows::TBoxWindow;
using tile_lines::kGroupLines;
using tile_lines::TLineScratch;
using tile_lines::TPixelOf;

// The buffers of one driver or worker: the scratch of a group of lines of
// `length` and the output block.
template <class T>
struct TGroupBuffers {
    // One allocation serves both buffers: the scratch comes first and the output block starts
    // right behind it. For a length of 1000 and groups of 16, scratch has entries 0 to 15999 and
    // out begins at entry 16000. A length below 1 is sized as 1, so the size computation never
    // sees a negative number.
    explicit TGroupBuffers(int length)
        : block(size_t(std::max(length, 1)) * kGroupLines + kGroupOut),
          scratch(block.get()),
          out(block ? block.get() + size_t(std::max(length, 1)) * kGroupLines : nullptr)
    {
    }
    // Must be tested before the pointers are used: without the block, out is null and boxGroup
    // would return without doing anything, which the driver could not tell from success.
    explicit operator bool() const { return bool(block); }

    // Declared before the two pointers because members are initialised in declaration order and
    // both pointers are computed from block. They point into it and own nothing.
    TLineScratch<TPixelOf<T>> block;
    TPixelOf<T>* scratch;
    TPixelOf<T>* out;
};

// One box pass over the group of lines first .. first + g - 1 (rows, or
// columns), source to destination. Lines outside either image are left
// alone.
template <class T>
void boxGroup(bool columns, int first, int g, int start, int end, int r, int length,
              TPixelOf<T>* scratch, TPixelOf<T>* out, const CImageTile<T, 128>& src,
              CImageTile<T, 128>& dst, bool& dropped)
{
    using F = typename TFormatOf<T>::F;
    // These early returns leave `dropped` as it was, so a group skipped here does not count as
    // lost output.
    if (length <= 0 || !scratch || !out || !line_driver::groupFitsBoth(columns, first, g, src, dst))
        return;
    // Clamping comes before the window bounds are derived, so the arithmetic below can rely on 0
    // <= start, end <= length. A start behind the end is caught afterwards together with the empty
    // range.
    start = clampTo(start, 0, length);
    end = clampTo(end, 0, length);
    // A window wider than the line covers the whole range, as the line does.
    r = clampTo(r, 0, length);
    if (start >= end)
        return;
    // The inclusive span that is read, cut to the line. With length 100, range [10, 50) and r = 5
    // it is 5 to 55; with end = 98 it stops at 99. The sum end + r is formed in 64 bits because
    // both terms can be as large as length.
    const int ra = std::max(start - r, 0);
    const int rb = int(std::min<int64_t>(int64_t(end) + r, length - 1));
    // Generic over the window type, so that both sum widths below share one call. The range is
    // passed twice; runGroupPass takes two start and end pairs, and here they coincide.
    auto run = [&](auto& window) {
        tile_lines::runGroupPass(src, dst, columns, first, g, ra, rb, start, end, start, end,
                                 scratch, out, window, dropped);
    };
    if constexpr (std::is_same_v<F, line_windows::TFormat32>) {
        // The most pixels one average can hold: the window is cut to the range, so a short range
        // limits it as well. With r = 50 and a range of 40 pixels this is 40, not 101, which lets
        // more cases pass the fits32 test.
        const int64_t taps = std::min<int64_t>(2 * int64_t(r) + 1, end - start);
        if (F::fits32(taps, 1)) {
            TBoxWindow<F, uint32_t> window(r);
            run(window);
            return;
        }
    }
    // Reached by the other pixel formats, and by TFormat32 when fits32 refuses the count; sums are
    // then kept in 64 bits.
    TBoxWindow<F, uint64_t> window(r);
    run(window);
}

// The single-line form of the interface.
template <class T>
void boxSingleLine(bool columns, int index, int start, int end, int r, int length,
                   TPixelOf<T>* scratch, const CImageTile<T, 128>& src, CImageTile<T, 128>& dst)
{
    // A single line needs only a small output block, so it lives on the stack and the caller
    // supplies nothing but the scratch.
    TPixelOf<T> out[128];
    bool dropped = false;
    boxGroup<T>(columns, index, 1, start, end, r, length, scratch, out, src, dst, dropped);
}

// The three passes B to A, A to B, B to A on one group.
template <class T>
void tripleGroup(bool columns, int first, int g, int start, int end, int r, int length,
                 TPixelOf<T>* scratch, TPixelOf<T>* out, CImageTile<T, 128>& a,
                 CImageTile<T, 128>& b, bool& dropped)
{
    // The order matters: each pass reads what the one before it wrote, and the odd number of
    // passes puts the result in a. The original content of b is overwritten by the second pass.
    // All three can run on one group before the next group starts, because averaging runs along a
    // line and never mixes lines.
    boxGroup<T>(columns, first, g, start, end, r, length, scratch, out, b, a, dropped);
    boxGroup<T>(columns, first, g, start, end, r, length, scratch, out, a, b, dropped);
    boxGroup<T>(columns, first, g, start, end, r, length, scratch, out, b, a, dropped);
}

// The clamped work rectangle seen along the lines: lines [l0, l1), range
// [start, end), line length. False when it is empty.
struct TLineRange {
    // The zero defaults describe an empty range; tripleParallel depends on them when lineRange
    // returns false and leaves the struct untouched.
    int l0 = 0, l1 = 0, start = 0, end = 0, length = 0;
};

bool lineRange(const TFilterScope& scope, bool columns, int width, int height, TLineRange& lr)
{
    int x0, y0, x1, y1;
    if (!scope.clampedWorkRect(width, height, x0, y0, x1, y1))
        return false;
    // For columns the x extent selects the lines and the y extent the range on each. A work
    // rectangle x 10..20, y 30..90 in a 200 by 100 image gives columns lines [10, 20), range [30,
    // 90), length 100; rows get lines [30, 90), range [10, 20), length 200.
    lr = columns ? TLineRange{x0, x1, y0, y1, height} : TLineRange{y0, y1, x0, x1, width};
    return true;
}

void reportLine(const TFilterScope& scope, bool columns, int line, double base, double scale)
{
    if (columns)
        reportColumns(scope, line, base, scale);
    else
        reportRows(scope, line, base, scale);
}

// Runs all three passes group by group on the calling thread with one set of buffers. An empty
// work rectangle is a success, and `dropped` collects losses over all groups, so one failed tile
// does not stop the rest.
template <class T>
bool tripleSerial(bool columns, const TFilterScope& scope, CImageTile<T, 128>& a,
                  CImageTile<T, 128>& b, int r, int phase)
{
    TLineRange lr;
    if (!lineRange(scope, columns, b.width, b.height, lr))
        return true;
    TGroupBuffers<T> buf(lr.length);
    if (!buf)
        return false;
    bool dropped = false;
    tile_lines::forEachGroup(lr.l0, lr.l1, [&](int first, int g) {
        tripleGroup<T>(columns, first, g, lr.start, lr.end, r, lr.length, buf.scratch, buf.out, a,
                       b, dropped);
        line_driver::forEachReportingLine(first, g, 100, [&](int line) {
            // Each phase covers half of the scale: halfway through phase 1 the report is 50 + 25 =
            // 75 per cent.
            reportLine(scope, columns, line, phase * 50.0, 100 * 0.5);
        });
    });
    return !dropped;
}

// The groups of worker k of n: blocks of 16 lines k, k + n, ... of the
// job's lines. Neighbouring lines share tile rows and cache lines, so a
// worker takes whole blocks rather than single lines; the result is the
// same. False when its scratch could not be had (nothing done); outputs
// lost to a tile that could not be created mark the job dropped.
template <class T>
bool runJob(TBoxBlurLineJob<CImageTile<T, 128>>& job, bool columns, int k, int n)
{
    if (job.lineCount <= 0)
        return true;
    TGroupBuffers<T> buf(job.lineLength);
    if (!buf)
        return false;
    const int l0 = job.firstLine, l1 = job.firstLine + job.lineCount;
    const int firstBlock = l0 / kGroupLines, lastBlock = (l1 - 1) / kGroupLines;
    for (int blk = firstBlock + k; blk <= lastBlock; blk += n) {
        const int g0 = std::max(blk * kGroupLines, l0);
        const int g1 = std::min(blk * kGroupLines + kGroupLines, l1);
        tripleGroup<T>(columns, g0, g1 - g0, job.start, job.end, job.radius, job.lineLength,
                       buf.scratch, buf.out, *job.destination, *job.source, job.dropped);
    }
    return true;
}

// The item arrives as void*, so T must be the pixel type the job was built with; a mismatch would
// not be caught by the compiler. Each worker writes the flags of its own job only, so they need no
// locking.
template <class T, bool Columns>
void passWorker(void* param)
{
    int k = 0, n = 1, id = 0;
    auto* job = static_cast<TBoxBlurLineJob<CImageTile<T, 128>>*>(
        static_cast<TParallelFuncParam*>(param)->get(k, n, id));
    if (!job || n < 1)
        return;
    job->failed = !runJob<T>(*job, Columns, k, n);
}

template <class T>
bool tripleParallel(bool columns, const TFilterScope& scope, CImageTile<T, 128>& a,
                    CImageTile<T, 128>& b, int r, int phase, TParallelWorker worker)
{
    TLineRange lr;
    // An empty rectangle counts as 0 lines, and the division rounds down: 1000 lines ask for 3
    // workers, anything below 256 for 0, before clampWorkerCount has its say.
    const int lines = lineRange(scope, columns, b.width, b.height, lr) ? lr.l1 - lr.l0 : 0;
    const int n = clampWorkerCount(lines / 256);
    if (n == 1)
        return tripleSerial<T>(columns, scope, a, b, r, phase);

    TBoxBlurLineJob<CImageTile<T, 128>> proto;
    proto.firstLine = lr.l0;
    proto.lineCount = lines;
    proto.start = lr.start;
    proto.end = lr.end;
    proto.radius = r;
    proto.lineLength = lr.length;
    proto.source = &b;
    proto.destination = &a;
    // The jobs are identical copies; what differs is only their position. The vector must keep its
    // size from here on, since items holds pointers to its elements and the flags are read back
    // through it afterwards.
    std::vector<TBoxBlurLineJob<CImageTile<T, 128>>> jobs(size_t(n), proto);
    std::vector<void*> items;
    items.reserve(jobs.size());
    for (auto& j : jobs)
        items.push_back(&j);
    TParallelJob job(worker, nullptr);
    job.threadRequest = n;
    parallelFor(&job, items);
    // A worker that got no scratch did none of its lines; they are
    // independent of the others, so the calling thread does them now.
    bool ok = true;
    for (size_t k = 0; k < jobs.size(); ++k) {
        // The retry passes the index k and the same n, so it covers exactly the blocks that the
        // worker at that position left out. It has to come before the `dropped` test, as the retry
        // may itself set that flag.
        if (jobs[k].failed && !runJob<T>(jobs[k], columns, int(k), n))
            ok = false;
        if (jobs[k].dropped)
            ok = false;
    }
    return ok;
}

// One pass over every line of an 8- or 16-bit image.
template <class T>
bool singlePass(bool columns, const TFilterScope& scope, CImageTile<T, 128>& dst,
                const CImageTile<T, 128>& src, int r, int pass)
{
    // The range comes from the source's size; groups that do not fit the destination as well are
    // turned away in boxGroup.
    TLineRange lr;
    if (!lineRange(scope, columns, src.width, src.height, lr))
        return true;
    TGroupBuffers<T> buf(lr.length);
    if (!buf)
        return false;
    bool dropped = false;
    tile_lines::forEachGroup(lr.l0, lr.l1, [&](int first, int g) {
        boxGroup<T>(columns, first, g, lr.start, lr.end, r, lr.length, buf.scratch, buf.out, src,
                    dst, dropped);
        line_driver::forEachReportingLine(first, g, 10, [&](int line) {
            // Progress for pass 2 at its halfway point is 32 + 8.33, about 40.3 per cent.
            reportLine(scope, columns, line, pass * 16.0, 100.0 / 6);
        });
    });
    return !dropped;
}

} // namespace

// ---- Single lines

void boxBlurRowTile32(int y, int start, int end, int r, int length, uint32_t* scratch,
                      const CImageTile32& source, CImageTile32& destination)
{
    boxSingleLine<CImage32>(false, y, start, end, r, length, scratch, source, destination);
}

void boxBlurColumnTile32(int x, int start, int end, int r, int length, uint32_t* scratch,
                         const CImageTile32& source, CImageTile32& destination)
{
    boxSingleLine<CImage32>(true, x, start, end, r, length, scratch, source, destination);
}

void boxBlurRowTile64(int y, int start, int end, int r, int length, uint64_t* scratch,
                      const CImageTile64& source, CImageTile64& destination)
{
    boxSingleLine<CImage64>(false, y, start, end, r, length, scratch, source, destination);
}

void boxBlurColumnTile64(int x, int start, int end, int r, int length, uint64_t* scratch,
                         const CImageTile64& source, CImageTile64& destination)
{
    boxSingleLine<CImage64>(true, x, start, end, r, length, scratch, source, destination);
}

void boxBlurRowTile8(int y, int start, int end, int r, int length, uint8_t* scratch,
                     const CImageTile8& source, CImageTile8& destination)
{
    boxSingleLine<CImage8>(false, y, start, end, r, length, scratch, source, destination);
}

void boxBlurColumnTile8(int x, int start, int end, int r, int length, uint8_t* scratch,
                        const CImageTile8& source, CImageTile8& destination)
{
    boxSingleLine<CImage8>(true, x, start, end, r, length, scratch, source, destination);
}

void boxBlurRowTile16(int y, int start, int end, int r, int length, uint16_t* scratch,
                      const CImageTile16& source, CImageTile16& destination)
{
    boxSingleLine<CImage16>(false, y, start, end, r, length, scratch, source, destination);
}

void boxBlurColumnTile16(int x, int start, int end, int r, int length, uint16_t* scratch,
                         const CImageTile16& source, CImageTile16& destination)
{
    boxSingleLine<CImage16>(true, x, start, end, r, length, scratch, source, destination);
}

// ---- Serial drivers

bool tripleBoxBlurRowsTile32(const TFilterScope& scope, CImageTile32& a, CImageTile32& b, int r,
                             int phase)
{
    return tripleSerial<CImage32>(false, scope, a, b, r, phase);
}

bool tripleBoxBlurColumnsTile32(const TFilterScope& scope, CImageTile32& a, CImageTile32& b,
                                int r, int phase)
{
    return tripleSerial<CImage32>(true, scope, a, b, r, phase);
}

bool tripleBoxBlurRowsTile64(const TFilterScope& scope, CImageTile64& a, CImageTile64& b, int r,
                             int phase)
{
    return tripleSerial<CImage64>(false, scope, a, b, r, phase);
}

bool tripleBoxBlurColumnsTile64(const TFilterScope& scope, CImageTile64& a, CImageTile64& b,
                                int r, int phase)
{
    return tripleSerial<CImage64>(true, scope, a, b, r, phase);
}

// ---- Parallel drivers

bool tripleBoxBlurRowsTile32Parallel(const TFilterScope& scope, CImageTile32& a, CImageTile32& b,
                                     int r, int phase)
{
    // The worker has to agree with both the pixel type and the direction given here: the driver
    // uses `columns` for the line range and for retries, while the worker takes its direction from
    // its own template argument.
    return tripleParallel<CImage32>(false, scope, a, b, r, phase, blurPassWorkerA);
}

bool tripleBoxBlurColumnsTile32Parallel(const TFilterScope& scope, CImageTile32& a,
                                        CImageTile32& b, int r, int phase)
{
    return tripleParallel<CImage32>(true, scope, a, b, r, phase, blurPassWorkerC);
}

bool tripleBoxBlurRowsTile64Parallel(const TFilterScope& scope, CImageTile64& a, CImageTile64& b,
                                     int r, int phase)
{
    return tripleParallel<CImage64>(false, scope, a, b, r, phase, blurPassWorkerB);
}

bool tripleBoxBlurColumnsTile64Parallel(const TFilterScope& scope, CImageTile64& a,
                                        CImageTile64& b, int r, int phase)
{
    return tripleParallel<CImage64>(true, scope, a, b, r, phase, blurPassWorkerD);
}

void blurPassWorkerA(void* param)
{
    passWorker<CImage32, false>(param);
}

void blurPassWorkerB(void* param)
{
    passWorker<CImage64, false>(param);
}

void blurPassWorkerC(void* param)
{
    passWorker<CImage32, true>(param);
}

void blurPassWorkerD(void* param)
{
    passWorker<CImage64, true>(param);
}

// ---- 8- and 16-bit drivers

bool boxBlurRowsTile8(const TFilterScope& scope, CImageTile8& destination,
                      const CImageTile8& source, int r, int pass)
{
    // The driver makes a single pass, so a caller wanting several swaps the images between calls
    // and raises `pass` for the progress.
    return singlePass<CImage8>(false, scope, destination, source, r, pass);
}

bool boxBlurColumnsTile8(const TFilterScope& scope, CImageTile8& destination,
                         const CImageTile8& source, int r, int pass)
{
    return singlePass<CImage8>(true, scope, destination, source, r, pass);
}

bool boxBlurRowsTile16(const TFilterScope& scope, CImageTile16& destination,
                       const CImageTile16& source, int r, int pass)
{
    return singlePass<CImage16>(false, scope, destination, source, r, pass);
}

bool boxBlurColumnsTile16(const TFilterScope& scope, CImageTile16& destination,
                          const CImageTile16& source, int r, int pass)
{
    return singlePass<CImage16>(true, scope, destination, source, r, pass);
}

} // namespace vemo
