#include "filter/motion_blur.h"

#include "core/parallel_for.h"
#include "core/parallel_items.h"
#include "filter/motion_blur_avx2.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <type_traits>
#include <vector>

namespace vemo {

namespace {

constexpr int kMotionTile = 128;

// The per-call table of one blur: for l = -S..S (index l + S) the sample's
// offset from the pixel and its weight.
struct TMotionTable {
    std::vector<int> offX, offY, weight;
    int reachX = 0, reachY = 0; // the largest |offset| per axis
};

TMotionTable motionTable(const TMotionBlurSteps& steps)
{
    TMotionTable t;
    const int s = steps.stepCount;
    for (int l = -s; l <= s; ++l) {
        // Floors toward minus infinity: the shift of a signed product.
        const int ox = int((int64_t(l) * steps.stepX) >> 16);
        const int oy = int((int64_t(l) * steps.stepY) >> 16);
        t.offX.push_back(ox);
        t.offY.push_back(oy);
        t.weight.push_back(steps.weights[size_t(std::abs(l))]);
        t.reachX = std::max(t.reachX, std::abs(ox));
        t.reachY = std::max(t.reachY, std::abs(oy));
    }
    return t;
}

// The buffers of one task slot, kept from tile to tile: a fresh pair per
// tile costs the memory's first touch every time.
struct TMotionScratch {
    std::vector<uint32_t> window;
    std::vector<int16_t> terms;
};

// One destination tile.
template <class T>
struct TMotionBlurJob {
    using Pixel = typename CImageTile<T, 128>::Pixel;
    const TMotionTable* table = nullptr;
    int stepCount = 0;
    T* destination = nullptr;
    const CImageTile<T, 128>* source = nullptr;
    int originX = 0, originY = 0;
    const TFilterScope* scope = nullptr;
    int clipX0 = 0, clipY0 = 0, clipX1 = 0, clipY1 = 0; // the clamped work rectangle
    std::vector<TMotionScratch>* scratch = nullptr;      // one per task slot
};

// Sums of one 32-bit pixel.
struct TSums32 {
    uint64_t b = 0, g = 0, r = 0, a = 0, w = 0;
    void add(uint32_t p, uint32_t weight)
    {
        const uint64_t t = uint64_t(weight) * (p >> 24);
        b += t * (p & 255u);
        g += t * ((p >> 8) & 255u);
        r += t * ((p >> 16) & 255u);
        a += t;
        w += weight;
    }
    // `last` is the sample at l = +S, `lastInside` whether it counted.
    uint32_t value(uint32_t last, bool lastInside) const
    {
        if (w == 0)
            return 0;
        const uint32_t alpha = uint32_t(a / w);
        if (a == 0)
            return lastInside ? (last & 0x00FFFFFFu) : 0u;
        return alpha << 24 | uint32_t(r / a) << 16 | uint32_t(g / a) << 8 | uint32_t(b / a);
    }
    static uint32_t mix(uint32_t blurred, uint32_t pixel, uint32_t m)
    {
        uint32_t out = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            const uint32_t bc = (blurred >> shift) & 255u, pc = (pixel >> shift) & 255u;
            out |= ((m * bc + (255u - m) * pc) / 255u) << shift;
        }
        return out;
    }
};

struct TSums8 {
    uint64_t v = 0, w = 0;
    void add(uint8_t p, uint32_t weight)
    {
        v += uint64_t(weight) * p;
        w += weight;
    }
    uint8_t value(uint8_t, bool) const { return w ? uint8_t(v / w) : uint8_t(0); }
    static uint8_t mix(uint8_t blurred, uint8_t pixel, uint32_t m)
    {
        return uint8_t((pixel * (255u - m) + blurred * m) / 255u);
    }
};

template <class T>
struct TSumsOf;
template <>
struct TSumsOf<CImage32> {
    using Type = TSums32;
};
template <>
struct TSumsOf<CImage8> {
    using Type = TSums8;
};

// The source's pixels of x0..x1-1 by y0..y1-1 into a window whose pixel
// (wx0, wy0) comes first, rows ww apart: a tile's piece of a row at a
// time, or its uniform value.
template <class T>
void copyWindow(const CImageTile<T, 128>& source, typename CImageTile<T, 128>::Pixel* window, int ww, int wx0,
                int wy0, int x0, int x1, int y0, int y1)
{
    for (int y = y0; y < y1; ++y) {
        auto* row = window + size_t(y - wy0) * size_t(ww);
        for (int x = x0; x < x1;) {
            const int end = std::min(x1, (x & ~127) + 128);
            const size_t cell = source.cellIndex(x >> 7, y >> 7);
            if (const T* tile = source.tileAt(cell))
                std::copy_n(tile->pixelAddress(x & 127, y & 127), end - x, row + (x - wx0));
            else
                std::fill(row + (x - wx0), row + (end - wx0), source.fillAt(cell));
            x = end;
        }
    }
}

// Taps at one place merged (the sums are linear in the weights).
struct TMergedTaps {
    std::vector<int> x, y;
    std::vector<uint32_t> weight;
    uint64_t total = 0;
};

TMergedTaps mergedTaps(const TMotionTable& t)
{
    TMergedTaps m;
    for (size_t i = 0; i < t.weight.size(); ++i) {
        m.total += uint64_t(t.weight[i]);
        if (!m.x.empty() && m.x.back() == t.offX[i] && m.y.back() == t.offY[i]) {
            m.weight.back() += uint32_t(t.weight[i]);
        } else {
            m.x.push_back(t.offX[i]);
            m.y.push_back(t.offY[i]);
            m.weight.push_back(uint32_t(t.weight[i]));
        }
    }
    return m;
}

// A 32-bit tile sixteen pixels at a time, its edges too: the window holds
// the whole segment of every pixel (and sixteen more columns), with 0 where
// a sample does not count, which adds nothing to any sum; a pixel whose
// segment leaves the work rectangle divides its alpha by the weights of
// the samples that count. False when the wide steps are not there.
bool motionBlurWide32(TMotionBlurJob<CImage32>& job, int slot, const TMergedTaps& m, int px0, int px1, int py0,
                      int py1)
{
    const TMotionTable& t = *job.table;
    const int wx0 = px0 - t.reachX, wx1 = px1 + t.reachX + 16;
    const int wy0 = py0 - t.reachY, wy1 = py1 + t.reachY;
    const int ww = wx1 - wx0;
    if (!job.scratch || slot < 0 || size_t(slot) >= job.scratch->size())
        return false;
    TMotionScratch& scratch = (*job.scratch)[size_t(slot)];
    std::vector<uint32_t>& window = scratch.window;
    window.assign(size_t(ww) * size_t(wy1 - wy0), 0u);
    copyWindow(*job.source, window.data(), ww, wx0, wy0, std::max(wx0, job.clipX0), std::min(wx1, job.clipX1),
               std::max(wy0, job.clipY0), std::min(wy1, job.clipY1));
    std::vector<int16_t>& terms = scratch.terms;
    terms.resize(window.size() * 4); // every term is written below
    int16_t* planes[4];
    for (int c = 0; c < 4; ++c)
        planes[c] = terms.data() + size_t(c) * window.size();
    if (!motionPlanes32Avx2(window.data(), int(window.size()), planes))
        return false;
    const size_t taps = m.weight.size();
    std::vector<std::ptrdiff_t> flat(taps);
    for (size_t i = 0; i < taps; ++i)
        flat[i] = std::ptrdiff_t(m.y[i]) * ww + m.x[i];
    const std::ptrdiff_t last = std::ptrdiff_t(t.offY.back()) * ww + t.offX.back(); // the sample at l = +S
    const bool masked = job.scope->mask != nullptr;
    uint32_t out[16], counted[16];
    for (int y = py0; y < py1; ++y) {
        const bool rowsInside = y - t.reachY >= job.clipY0 && y + t.reachY < job.clipY1;
        uint32_t* line = job.destination->pixelAddress(0, y - job.originY);
        for (int x = px0; x < px1; x += 16) {
            const int count = std::min(16, px1 - x);
            const std::ptrdiff_t index = std::ptrdiff_t(y - wy0) * ww + (x - wx0);
            const uint32_t* at = window.data() + index;
            const bool inside = rowsInside && x - t.reachX >= job.clipX0 && x + count - 1 + t.reachX < job.clipX1;
            if (!inside)
                for (int k = 0; k < 16; ++k) {
                    uint32_t w = 0;
                    for (size_t i = 0; k < count && i < taps; ++i) {
                        const int sx = x + k + m.x[i], sy = y + m.y[i];
                        if (sx >= job.clipX0 && sx < job.clipX1 && sy >= job.clipY0 && sy < job.clipY1)
                            w += m.weight[i];
                    }
                    counted[k] = w ? w : 1; // lanes past the tile's pixels are not kept
                }
            if (motionPixels32PlanesAvx2(planes, index, at, 16, flat.data(), m.weight.data(), int(taps),
                                         uint32_t(m.total), inside ? nullptr : counted, last, out) != 16)
                return false;
            for (int k = 0; k < count; ++k) {
                uint32_t v = out[k];
                if (masked) {
                    const uint32_t mv = uint32_t(job.scope->maskValueAt(x + k, y));
                    if (mv != 255)
                        v = TSums32::mix(v, at[k], mv);
                }
                line[x - job.originX + k] = v;
            }
        }
    }
    return true;
}

template <class T>
void motionBlurWorker(TMotionBlurJob<T>& job, int slot)
{
    using Pixel = typename TMotionBlurJob<T>::Pixel;
    using Sums = typename TSumsOf<T>::Type;
    const TMotionTable& t = *job.table;
    const int px0 = std::max(job.originX, job.clipX0), px1 = std::min(job.originX + kMotionTile, job.clipX1);
    const int py0 = std::max(job.originY, job.clipY0), py1 = std::min(job.originY + kMotionTile, job.clipY1);
    if (px0 >= px1 || py0 >= py1)
        return;
    constexpr bool colour = std::is_same_v<T, CImage32>;
    const TMergedTaps merged = mergedTaps(t);
    // 32-bit sums while they cannot overflow; 16-bit terms while each
    // weight stays below 256.
    const bool wide = colour && merged.total * 255u * 255u < (uint64_t(1) << 32) && motionBlurHaveAvx2();
    if constexpr (colour) {
        if (wide && std::all_of(merged.weight.begin(), merged.weight.end(), [](uint32_t w) { return w < 256; })
            && motionBlurWide32(job, slot, merged, px0, px1, py0, py1))
            return;
    }
    // The source around the tile, as far as the segment reaches, cut to the
    // work rectangle: every sample the tile takes lies in this window or is
    // skipped.
    const int wx0 = std::max(px0 - t.reachX, job.clipX0), wx1 = std::min(px1 + t.reachX, job.clipX1);
    const int wy0 = std::max(py0 - t.reachY, job.clipY0), wy1 = std::min(py1 + t.reachY, job.clipY1);
    const int ww = wx1 - wx0;
    std::vector<Pixel> window(size_t(ww) * size_t(wy1 - wy0));
    copyWindow(*job.source, window.data(), ww, wx0, wy0, wx0, wx1, wy0, wy1);
    const size_t n = t.weight.size();
    std::vector<std::ptrdiff_t> flat(n);
    for (size_t i = 0; i < n; ++i)
        flat[i] = std::ptrdiff_t(t.offY[i]) * ww + t.offX[i];
    const bool masked = job.scope->mask != nullptr;
    // The wide interior, eight at a time.
    std::vector<std::ptrdiff_t> mergedAt(merged.weight.size());
    for (size_t i = 0; i < mergedAt.size(); ++i)
        mergedAt[i] = std::ptrdiff_t(merged.y[i]) * ww + merged.x[i];
    const std::vector<uint32_t>& mergedWeight = merged.weight;
    const uint64_t total = merged.total;
    const int interiorX0 = wx0 + t.reachX, interiorX1 = wx1 - t.reachX;
    constexpr int kRun = 64;
    for (int y = py0; y < py1; ++y) {
        const bool rowsInside = y - t.reachY >= wy0 && y + t.reachY < wy1;
        for (int x = px0; x < px1; ++x) {
            const Pixel* at = window.data() + size_t(y - wy0) * size_t(ww) + size_t(x - wx0);
            if constexpr (colour) {
                if (wide && rowsInside && x >= interiorX0 && x + 8 <= std::min(px1, interiorX1)) {
                    const int count = std::min(kRun, std::min(px1, interiorX1) - x);
                    uint32_t* line = job.destination->pixelAddress(x - job.originX, y - job.originY);
                    const int done = motionPixels32Avx2(at, count, mergedAt.data(), mergedWeight.data(),
                                                        int(mergedAt.size()), uint32_t(total), flat[n - 1], line);
                    if (masked)
                        for (int k = 0; k < done; ++k) {
                            const uint32_t m = uint32_t(job.scope->maskValueAt(x + k, y));
                            if (m != 255)
                                line[k] = Sums::mix(line[k], at[k], m);
                        }
                    if (done > 0) {
                        x += done - 1;
                        continue;
                    }
                }
            }
            Sums sums;
            Pixel last = 0;
            bool lastInside = false;
            if (rowsInside && x - t.reachX >= wx0 && x + t.reachX < wx1) {
                for (size_t i = 0; i < n; ++i)
                    sums.add(at[flat[i]], uint32_t(t.weight[i]));
                last = at[flat[n - 1]];
                lastInside = true;
            } else {
                for (size_t i = 0; i < n; ++i) {
                    const int sx = x + t.offX[i], sy = y + t.offY[i];
                    if (sx < wx0 || sx >= wx1 || sy < wy0 || sy >= wy1)
                        continue;
                    const Pixel p = at[flat[i]];
                    sums.add(p, uint32_t(t.weight[i]));
                    if (i == n - 1) {
                        last = p;
                        lastInside = true;
                    }
                }
            }
            Pixel out = sums.value(last, lastInside);
            if (masked) {
                const uint32_t m = uint32_t(job.scope->maskValueAt(x, y));
                if (m != 255)
                    out = Sums::mix(out, *at, m);
            }
            job.destination->setPixelUnchecked(x - job.originX, y - job.originY, out);
        }
    }
}

template <class T>
bool runMotionBlurJobs(const TFilterScope& scope, const CImageTile<T, 128>& source,
                       CImageTile<T, 128>& destination, double distance, double angle)
{
    const TMotionBlurSteps steps = motionBlurSteps(distance, angle);
    if (steps.stepCount <= 0)
        return true; // no step: every pixel is its own mean
    const TMotionTable table = motionTable(steps);
    int cx0 = 0, cy0 = 0, cx1 = 0, cy1 = 0;
    if (!scope.clampedWorkRect(source.width, source.height, cx0, cy0, cx1, cy1))
        return true;
    // Tiles this far from any content see nothing; the neighbourhood grows
    // with the reach so that long segments still find their content.
    const int s = steps.stepCount;
    const int reach = std::max(table.reachX, table.reachY);
    const int g = std::max(s < 128 ? 1 : (s < 256 ? 2 : 3), (reach + kMotionTile - 1) / kMotionTile);
    int firstCol = 0, firstRow = 0, colCount = 0, rowCount = 0;
    filterTileRange(scope.workRect, firstCol, firstRow, colCount, rowCount);
    std::vector<TMotionBlurJob<T>> jobs;
    std::vector<TMotionScratch> scratch(kMaxParallelTasks); // a slot is below it
    for (int row = firstRow; row < firstRow + rowCount; ++row) {
        for (int col = firstCol; col < firstCol + colCount; ++col) {
            if (col < 0 || row < 0 || col >= destination.cols || row >= destination.rows)
                continue;
            bool content = false;
            for (int r = std::max(0, row - g); !content && r <= std::min(source.rows - 1, row + g); ++r)
                for (int c = std::max(0, col - g); !content && c <= std::min(source.cols - 1, col + g); ++c)
                    content = source.hasContentAt(source.cellIndex(c, r));
            if (!content)
                continue;
            T* tile = destination.getOrCreateTile(col, row);
            if (!tile)
                continue;
            TMotionBlurJob<T> job;
            job.table = &table;
            job.stepCount = s;
            job.destination = tile;
            job.source = &source;
            job.originX = col * kMotionTile;
            job.originY = row * kMotionTile;
            job.scope = &scope;
            job.clipX0 = cx0;
            job.clipY0 = cy0;
            job.clipX1 = cx1;
            job.clipY1 = cy1;
            job.scratch = &scratch;
            jobs.push_back(job);
        }
    }
    (void)parallelForEach<TMotionBlurJob<T>, &motionBlurWorker<T>>(jobs, scope.progress);
    return true;
}

template <class T>
bool motionBlurTile(const TFilterScope& scope, CImageTile<T, 128>& target, double distance, double angle)
{
    const CImageTile<T, 128> source(target);
    if (source.width != target.width || source.height != target.height)
        return false; // no memory for the copy: nothing changed
    return runMotionBlurJobs(scope, source, target, distance, angle);
}

} // namespace

TMotionBlurSteps motionBlurSteps(double distance, double angle)
{
    TMotionBlurSteps steps;
    if (!std::isfinite(distance) || !std::isfinite(angle) || distance < 0.5)
        return steps;
    // Far beyond any layer; keeps the step count an int.
    const double d = std::min(distance, 1.0e6);
    steps.stepCount = int(2.0 * d);
    steps.stepX = int(std::cos(angle) * 65536.0 * 0.5);
    steps.stepY = int(std::sin(angle) * 65536.0 * 0.5);
    const double a = steps.stepCount * 0.33;
    steps.weights.resize(size_t(steps.stepCount) + 1);
    for (int l = 0; l <= steps.stepCount; ++l)
        steps.weights[size_t(l)] = int(100.0 * std::exp(-double(l) * l / (2.0 * a * a)));
    return steps;
}

bool motionBlurTile32(const TFilterScope& scope, CImageTile32& target, double distance, double angle)
{
    return motionBlurTile(scope, target, distance, angle);
}

bool motionBlurTile8(const TFilterScope& scope, CImageTile8& target, double distance, double angle)
{
    return motionBlurTile(scope, target, distance, angle);
}

} // namespace vemo
