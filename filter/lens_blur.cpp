#include "filter/lens_blur.h"

#include "core/parallel_items.h"
#include "core/progress.h"
#include "core/timer.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace vemo {

namespace {

constexpr int kLensBlurBandRows = 16;

// Channel powers: the square where the exponent is exactly 2.
inline double lensBlurPowerOf(double c, double p) { return p == 2.0 ? c * c : std::pow(c, p); }

inline uint32_t clampedPixel(const CImageTile32& source, int x, int y)
{
    if (source.width <= 0 || source.height <= 0)
        return 0;
    return source.getPixel(std::clamp(x, 0, source.width - 1), std::clamp(y, 0, source.height - 1));
}

void termsOf(uint32_t pixel, double p, double& a, double& r, double& g, double& b)
{
    a = double(pixel >> 24);
    r = a * lensBlurPowerOf(double((pixel >> 16) & 255u), p);
    g = a * lensBlurPowerOf(double((pixel >> 8) & 255u), p);
    b = a * lensBlurPowerOf(double(pixel & 255u), p);
}

// A root that came back a hair below a whole number is that number: sums
// of powers are not exact, and a flat disc must return its own colour.
inline uint32_t channelOf(double total, double sumA, double p)
{
    const double q = total / sumA;
    if (!(q > 0.0))
        return 0;
    const double v = p == 2.0 ? std::sqrt(q) : std::pow(q, 1.0 / p);
    return uint32_t(std::min(255.0, v + 1e-6));
}

// One row of the blur, written into the result image. `existingOnly` keeps
// a parallel row from creating tiles (prepare made them all).
void processRow(const TLensBlur& state, CImageTile32& result, TDiscSpans& disc, int y, bool existingOnly)
{
    const TFilterScope& scope = state.scope;
    const bool masked = scope.mask != nullptr;
    bool fresh = true;
    for (int x = state.workX; x < state.workX + state.workWidth; ++x) {
        if (fresh) {
            if (disc.init(state.source, x, y, state.exponent) == 0)
                continue; // skipped: the next column starts afresh
            fresh = false;
        } else {
            disc.slide(state.source, x, y, state.exponent);
        }
        double a = 0, r = 0, g = 0, b = 0;
        disc.sums(a, r, g, b);
        uint32_t out = lensBlurValue(a, r, g, b, disc.pixelCount, state.exponent);
        if (masked) {
            const uint32_t m = uint32_t(scope.maskValueAt(x, y));
            if (m == 0)
                continue;
            if (m != 255) {
                const uint32_t src = state.source.getPixel(x, y);
                uint32_t mixed = 0;
                for (int sh = 0; sh < 32; sh += 8) {
                    const uint32_t v = ((src >> sh) & 255u) * (255u - m) + ((out >> sh) & 255u) * m + 1u;
                    mixed |= ((v + (v >> 8)) >> 8) << sh;
                }
                out = mixed;
            }
        }
        if (existingOnly) {
            if (CImage32* t = result.tile(x >> 7, y >> 7))
                t->setPixelUnchecked(x & 127, y & 127, out);
        } else {
            result.setPixel(x, y, out);
        }
    }
}

// What the workers of one apply step share: rows are taken one at a time
// from `next`; rows below `firstBandEnd` always run, later ones only until
// `stopAt` (elapsedMs) or until a worker has seen that time pass.
struct TLensBlurPull {
    std::atomic<int> next{0};
    std::atomic<bool> stop{false};
    int firstBandEnd = 0;
    int end = 0;
    int64_t stopAt = 0;
};

struct TLensBlurTask {
    const TLensBlur* state = nullptr;
    CImageTile32* result = nullptr;
    TLensBlurPull* pull = nullptr;
};

// Takes rows by compare-and-swap, so that a row past the first band is
// taken only by a worker that has just seen the step may go on: the rows
// done are always [first, next) and none lies beyond a stop the caller
// must honour.
void lensBlurPullWorker(TLensBlurTask& task, int /*slot*/)
{
    // The task's own disc: allocated on the thread that slides it, and
    // every row starts it afresh, so which rows a task gets does not matter.
    TDiscSpans disc;
    disc.build(task.state->radius);
    TLensBlurPull& pull = *task.pull;
    int y = pull.next.load(std::memory_order_relaxed);
    for (;;) {
        if (y >= pull.end)
            return;
        if (y >= pull.firstBandEnd) {
            if (pull.stop.load(std::memory_order_relaxed))
                return;
            if (elapsedMs() >= pull.stopAt) {
                pull.stop.store(true, std::memory_order_relaxed);
                return;
            }
        }
        if (!pull.next.compare_exchange_weak(y, y + 1, std::memory_order_relaxed))
            continue; // y now holds the row another worker left next
        processRow(*task.state, *task.result, disc, y, true);
        y = pull.next.load(std::memory_order_relaxed);
    }
}

} // namespace

// ---- Spans

void TSpanAccumulator::init(const CImageTile32& source, int x, int y, int length, double p)
{
    n = std::max(0, length);
    alpha.assign(size_t(n), 0.0);
    red.assign(size_t(n), 0.0);
    green.assign(size_t(n), 0.0);
    blue.assign(size_t(n), 0.0);
    sumA = sumR = sumG = sumB = 0.0;
    for (int i = 0; i < n; ++i) {
        termsOf(clampedPixel(source, x + i, y), p, alpha[size_t(i)], red[size_t(i)], green[size_t(i)],
                blue[size_t(i)]);
        sumA += alpha[size_t(i)];
        sumR += red[size_t(i)];
        sumG += green[size_t(i)];
        sumB += blue[size_t(i)];
    }
    position = 0;
}

void TSpanAccumulator::push(uint32_t pixel, double p)
{
    if (n <= 0)
        return;
    const size_t i = size_t(position);
    sumA -= alpha[i];
    sumR -= red[i];
    sumG -= green[i];
    sumB -= blue[i];
    termsOf(pixel, p, alpha[i], red[i], green[i], blue[i]);
    sumA += alpha[i];
    sumR += red[i];
    sumG += green[i];
    sumB += blue[i];
    position = position + 1 == n ? 0 : position + 1;
}

void TDiscSpans::build(int radius)
{
    spans.clear();
    accumulators.clear();
    pixelCount = 0;
    const int r = std::max(0, radius);
    for (int dy = -r; dy <= r; ++dy) {
        const int64_t rest = int64_t(r) * r - int64_t(dy) * dy;
        const int x1 = rest <= 0 ? 0 : int(std::floor(std::sqrt(double(rest))));
        spans.push_back({-x1, x1, dy});
        pixelCount += 2 * x1 + 1;
    }
}

int TDiscSpans::init(const CImageTile32& source, int x, int y, double p)
{
    accumulators.assign(spans.size(), TSpanAccumulator());
    int count = 0;
    for (size_t i = 0; i < spans.size(); ++i) {
        const TSpan& s = spans[i];
        accumulators[i].init(source, x + s.x0, y + s.y, s.x1 - s.x0 + 1, p);
        count += s.x1 - s.x0 + 1;
    }
    return count;
}

void TDiscSpans::slide(const CImageTile32& source, int x, int y, double p)
{
    for (size_t i = 0; i < spans.size() && i < accumulators.size(); ++i)
        accumulators[i].push(clampedPixel(source, x + spans[i].x1, y + spans[i].y), p);
}

void TDiscSpans::sums(double& a, double& r, double& g, double& b) const
{
    a = r = g = b = 0.0;
    for (const TSpanAccumulator& s : accumulators) {
        a += s.sumA;
        r += s.sumR;
        g += s.sumG;
        b += s.sumB;
    }
}

uint32_t lensBlurValue(double sumA, double sumR, double sumG, double sumB, int count, double p)
{
    if (count <= 0)
        return 0;
    const double ma = sumA / count;
    if (!(ma > 0.0))
        return 0;
    const uint32_t alpha = uint32_t(std::min(255.0, ma));
    return alpha << 24 | channelOf(sumR, sumA, p) << 16 | channelOf(sumG, sumA, p) << 8 | channelOf(sumB, sumA, p);
}

// ---- The state

bool TLensBlur::prepare(const TFilterScope& regionScope, const CImageTile32& target, int discRadius,
                        double power)
{
    scope = regionScope;
    source = target;
    result = target;
    done = true;
    cancelled = false;
    nextRow = 0;
    workX = workY = workWidth = workHeight = 0;
    if (source.width != target.width || source.height != target.height || result.width != target.width
        || result.height != target.height) {
        source.releaseAll();
        result.releaseAll();
        return false;
    }
    for (int row = 0; row < result.rows; ++row)
        for (int col = 0; col < result.cols; ++col)
            (void)result.getOrCreateTile(col, row); // a failure leaves the tile uniform
    radius = std::max(0, discRadius);
    exponent = power;
    // Rows and columns outside the image change nothing; leave them out.
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (scope.clampedWorkRect(target.width, target.height, x0, y0, x1, y1)) {
        workX = x0;
        workY = y0;
        workWidth = x1 - x0;
        workHeight = y1 - y0;
    }
    nextRow = workY;
    // An exponent of 0 or less has no mean to take.
    done = !(std::isfinite(power) && power > 0.0);
    return true;
}

double TLensBlur::percentDone() const
{
    if (done)
        return 100.0;
    return workHeight > 0 ? double(nextRow - workY) / workHeight * 100.0 : 100.0;
}

void TLensBlur::render(int budgetMs)
{
    if (done)
        return;
    if (workHeight <= 0) {
        done = true;
        return;
    }
    cancelled = false;
    TDiscSpans disc;
    disc.build(radius);
    const int64_t start = elapsedMs();
    for (;;) {
        processRow(*this, result, disc, nextRow, false);
        if (!reportProgress(scope.progress, double(nextRow - workY) / workHeight * 100.0)) {
            cancelled = true;
            return;
        }
        if (++nextRow >= workY + workHeight) {
            done = true;
            return;
        }
        if (elapsedMs() - start >= budgetMs)
            return;
    }
}

void TLensBlur::apply(int budgetMs)
{
    if (done)
        return;
    if (workHeight <= 0) {
        done = true;
        return;
    }
    cancelled = false;
    const int64_t start = elapsedMs();
    const int64_t budgetEnd = start + std::max(0, budgetMs);
    const int end = workY + workHeight;
    // One batch runs until the budget ends or until a progress report could
    // reach the listener, who may refuse before any later row is written;
    // the workers take its rows one at a time. A barrier after every band
    // of 16 rows left most workers idle: 16 rows of 2 ms over 8 workers is
    // 2 rows each, and one late start made it 3.
    std::vector<TLensBlurTask> tasks(size_t(clampToThreadCount(0)));
    for (;;) {
        int64_t stopAt = budgetEnd;
        if (scope.progress)
            stopAt = std::min(stopAt, elapsedMs() + int64_t(progressWaitMs()));
        TLensBlurPull pull;
        pull.next.store(nextRow, std::memory_order_relaxed);
        pull.firstBandEnd = std::min(end, nextRow + kLensBlurBandRows);
        pull.end = end;
        pull.stopAt = stopAt;
        for (TLensBlurTask& task : tasks)
            task = TLensBlurTask{this, &result, &pull};
        parallelForEach<TLensBlurTask, &lensBlurPullWorker>(tasks);
        const int reached = std::min(end, pull.next.load(std::memory_order_relaxed));
        if (!reportProgress(scope.progress, double(reached - workY) / workHeight * 100.0)) {
            cancelled = true; // the refused batch is not counted as done
            return;
        }
        nextRow = reached;
        if (nextRow >= end) {
            done = true;
            return;
        }
        if (elapsedMs() >= budgetEnd)
            return;
    }
}

void TLensBlur::cancel()
{
    source.clear();
    result.clear();
}

void TLensBlur::clear()
{
    source.releaseAll();
    result.releaseAll();
}

} // namespace vemo
