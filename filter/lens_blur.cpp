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

// The band road. A span's running sum depends only on the source row it
// reads (clamped), its half width and the columns it has slid over, and
// every row starts at the same column, so the span sums of one source row
// and half width are the same for every output row that uses them. A band
// of output rows slides each distinct (source row, half width) once, with
// the very additions and subtractions of a span accumulator, and each
// pixel adds its disc's span sums in span order: the same doubles as the
// accumulators, at far fewer reads and powers a pixel.

constexpr int kLensBlurBlockColumns = 64;

// Sums kept as A, A R^p, A G^p, A B^p.
struct TTerms {
    double a, r, g, b;
};

// What one band needs, kept between bands to spare the allocations.
struct TLensBandScratch {
    std::vector<int> widths;      // the distinct half widths of the disc
    std::vector<int> spanWidth;   // per span, its index in widths
    std::vector<int> pairRow;     // per pair, its source row's window index
    std::vector<int> pairWidth;   // per pair, its half width
    std::vector<int> pairOf;      // per (width, window row), the pair or -1
    std::vector<int> diskPairs;   // per (band row, span), its pair
    std::vector<TTerms> sums;     // per pair, its running sums
    std::vector<TTerms> terms;    // per window row, one block's columns
    std::vector<uint32_t> pixels; // one window row's pixels of a block
};

void readClampedRow(const CImageTile32& source, int y, int x0, int count, uint32_t* out)
{
    const int cy = std::clamp(y, 0, source.height - 1);
    for (int i = 0; i < count; ++i)
        out[i] = source.getPixel(std::clamp(x0 + i, 0, source.width - 1), cy);
}

// The blurred values (before any mask) of the band rows y0 .. y0 + rows - 1
// over the work columns, into out (rows by work width). The disc has its
// spans built.
void blurBand(const TLensBlur& state, const TDiscSpans& disc, int y0, int rows,
              TLensBandScratch& sc, uint32_t* out)
{
    const CImageTile32& source = state.source;
    const int width = state.workWidth;
    if (width <= 0 || rows <= 0 || disc.spans.empty())
        return;
    if (source.width <= 0 || source.height <= 0) {
        std::fill(out, out + size_t(rows) * size_t(width),
                  lensBlurValue(0, 0, 0, 0, disc.pixelCount, state.exponent));
        return;
    }
    const double p = state.exponent;
    const size_t spanCount = disc.spans.size();
    int reach = 0; // the widest half width and the tallest offset
    for (const TDiscSpans::TSpan& s : disc.spans)
        reach = std::max({reach, s.x1, std::abs(s.y)});

    sc.widths.clear();
    sc.spanWidth.assign(spanCount, 0);
    for (size_t i = 0; i < spanCount; ++i) {
        const int w = disc.spans[i].x1;
        auto it = std::find(sc.widths.begin(), sc.widths.end(), w);
        sc.spanWidth[i] = int(it - sc.widths.begin());
        if (it == sc.widths.end())
            sc.widths.push_back(w);
    }
    const int rowLo = std::clamp(y0 - reach, 0, source.height - 1);
    const int rowHi = std::clamp(y0 + rows - 1 + reach, 0, source.height - 1);
    const int windowRows = rowHi - rowLo + 1;
    sc.pairOf.assign(sc.widths.size() * size_t(windowRows), -1);
    sc.pairRow.clear();
    sc.pairWidth.clear();
    sc.diskPairs.assign(size_t(rows) * spanCount, 0);
    for (int j = 0; j < rows; ++j)
        for (size_t i = 0; i < spanCount; ++i) {
            const int row = std::clamp(y0 + j + disc.spans[i].y, 0, source.height - 1) - rowLo;
            const size_t key = size_t(sc.spanWidth[i]) * size_t(windowRows) + size_t(row);
            if (sc.pairOf[key] < 0) {
                sc.pairOf[key] = int(sc.pairRow.size());
                sc.pairRow.push_back(row);
                sc.pairWidth.push_back(sc.widths[size_t(sc.spanWidth[i])]);
            }
            sc.diskPairs[size_t(j) * spanCount + i] = sc.pairOf[key];
        }
    const size_t pairCount = sc.pairRow.size();
    sc.sums.assign(pairCount, TTerms{0, 0, 0, 0});

    // A block's terms cover the columns xb - reach - 1 .. xe - 1 + reach.
    const int stride = kLensBlurBlockColumns + 2 * reach + 1;
    sc.terms.resize(size_t(windowRows) * size_t(stride));
    sc.pixels.resize(size_t(stride));
    const int x0 = state.workX;
    for (int xb = x0; xb < x0 + width; xb += kLensBlurBlockColumns) {
        const int xe = std::min(x0 + width, xb + kLensBlurBlockColumns);
        const int first = xb - reach - 1;
        const int count = (xe - 1 + reach) - first + 1;
        for (int row = 0; row < windowRows; ++row) {
            readClampedRow(source, rowLo + row, first, count, sc.pixels.data());
            TTerms* t = sc.terms.data() + size_t(row) * size_t(stride);
            for (int i = 0; i < count; ++i)
                termsOf(sc.pixels[size_t(i)], p, t[i].a, t[i].r, t[i].g, t[i].b);
        }
        for (int x = xb; x < xe; ++x) {
            for (size_t k = 0; k < pairCount; ++k) {
                const TTerms* t = sc.terms.data() + size_t(sc.pairRow[k]) * size_t(stride) - first;
                const int w = sc.pairWidth[k];
                TTerms& s = sc.sums[k];
                if (x == x0) {
                    s = TTerms{0, 0, 0, 0};
                    for (int c = x - w; c <= x + w; ++c) {
                        s.a += t[c].a;
                        s.r += t[c].r;
                        s.g += t[c].g;
                        s.b += t[c].b;
                    }
                } else {
                    const TTerms& leaving = t[x - w - 1];
                    const TTerms& entering = t[x + w];
                    s.a = s.a - leaving.a + entering.a;
                    s.r = s.r - leaving.r + entering.r;
                    s.g = s.g - leaving.g + entering.g;
                    s.b = s.b - leaving.b + entering.b;
                }
            }
            for (int j = 0; j < rows; ++j) {
                const int* pairs = sc.diskPairs.data() + size_t(j) * spanCount;
                double a = 0, r = 0, g = 0, b = 0;
                for (size_t i = 0; i < spanCount; ++i) {
                    const TTerms& s = sc.sums[size_t(pairs[i])];
                    a += s.a;
                    r += s.r;
                    g += s.g;
                    b += s.b;
                }
                out[size_t(j) * size_t(width) + size_t(x - x0)] =
                    lensBlurValue(a, r, g, b, disc.pixelCount, p);
            }
        }
    }
}

// One row of blurred values put into the result image through the mask.
// `existingOnly` keeps a parallel row from creating tiles (prepare made
// them all).
void writeRow(const TLensBlur& state, CImageTile32& result, const uint32_t* blurred, int y,
              bool existingOnly)
{
    const TFilterScope& scope = state.scope;
    const bool masked = scope.mask != nullptr;
    for (int x = state.workX; x < state.workX + state.workWidth; ++x) {
        uint32_t out = blurred[x - state.workX];
        if (masked) {
            const uint32_t m = uint32_t(scope.maskValueAt(x, y));
            if (m == 0)
                continue;
            if (m != 255) {
                const uint32_t src = state.source.getPixel(x, y);
                uint32_t mixed = 0;
                for (int sh = 0; sh < 32; sh += 8) {
                    const uint32_t v =
                        ((src >> sh) & 255u) * (255u - m) + ((out >> sh) & 255u) * m + 1u;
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

// What the workers of one apply step share: bands of rows are taken from
// `next`; rows below `firstBandEnd` always run, later ones only until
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

// Takes bands of rows by compare-and-swap, so that a band past the first
// is taken only by a worker that has just seen the step may go on: the
// rows done are always [first, next) and none lies beyond a stop the
// caller must honour.
void lensBlurPullWorker(TLensBlurTask& task, int /*slot*/)
{
    // The task's own disc and scratch, allocated on the thread that uses
    // them; every band starts afresh, so which bands a task gets does not
    // matter.
    TDiscSpans disc;
    disc.build(task.state->radius);
    TLensBandScratch scratch;
    std::vector<uint32_t> blurred(size_t(kLensBlurBandRows)
                                  * size_t(std::max(0, task.state->workWidth)));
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
        const int bandEnd = std::min(pull.end, y + kLensBlurBandRows);
        if (!pull.next.compare_exchange_weak(y, bandEnd, std::memory_order_relaxed))
            continue; // y now holds the row another worker left next
        blurBand(*task.state, disc, y, bandEnd - y, scratch, blurred.data());
        for (int row = y; row < bandEnd; ++row)
            writeRow(*task.state, *task.result,
                     blurred.data() + size_t(row - y) * size_t(task.state->workWidth), row, true);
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
    TLensBandScratch scratch;
    std::vector<uint32_t> blurred(size_t(kLensBlurBandRows) * size_t(workWidth));
    const int64_t start = elapsedMs();
    // A band is blurred at once and its rows are written one by one; rows
    // of a band left when the budget ends are blurred again next step.
    for (;;) {
        const int bandStart = nextRow;
        const int bandEnd = std::min(workY + workHeight, bandStart + kLensBlurBandRows);
        blurBand(*this, disc, bandStart, bandEnd - bandStart, scratch, blurred.data());
        for (int row = bandStart; row < bandEnd; ++row) {
            writeRow(*this, result, blurred.data() + size_t(row - bandStart) * size_t(workWidth),
                     row, false);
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
    // the workers pull its bands of 16 rows one after another instead of
    // meeting at a barrier after every band, which left most of them idle.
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
