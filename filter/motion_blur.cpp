#include "filter/motion_blur.h"

#include "core/parallel_for.h"
#include "core/parallel_items.h"
#include "core/progress.h"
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

// Taps at one place merged (the sums are linear in the weights).
struct TMergedTaps {
    std::vector<int> x, y;
    std::vector<uint32_t> weight;
    uint64_t total = 0;
};

// The per-call table of one blur: for l = -S..S (index l + S) the sample's
// offset from the pixel and its weight; the same taps merged; and, when the
// merged taps 2j and 2j + 1 lie the same step apart for every j, that step
// (the wide loop then reads both taps of a pair as one 32-bit term).
struct TMotionTable {
    std::vector<int> offX, offY, weight;
    int reachX = 0, reachY = 0; // the largest |offset| per axis
    TMergedTaps merged;
    bool paired = false;
    int pairX = 0, pairY = 0; // the step from a pair's first tap to its second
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
    t.merged = mergedTaps(t);
    const TMergedTaps& m = t.merged;
    if (m.x.size() >= 2) {
        t.pairX = m.x[1] - m.x[0];
        t.pairY = m.y[1] - m.y[0];
        t.paired = true;
        for (size_t i = 0; i + 1 < m.x.size() && t.paired; i += 2)
            t.paired = m.x[i + 1] - m.x[i] == t.pairX && m.y[i + 1] - m.y[i] == t.pairY;
    }
    return t;
}

// The buffers of one task slot, kept from tile to tile: a fresh pair per
// tile costs the memory's first touch every time.
struct TMotionScratch {
    std::vector<uint32_t> window;
    std::vector<int16_t> terms;
    std::vector<int32_t> pairs;
    std::vector<std::ptrdiff_t> flat;
    std::vector<uint32_t> pairWeights;
    std::vector<uint32_t> countedColumns;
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
    bool swapped = false; // the destination is a fresh tile, the source holds the old one
    bool ran = false;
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

// The window of wx0..wx1-1 by wy0..wy1-1 (and `pad` pixels after it): the
// source where it lies in x0..x1-1 by y0..y1-1, 0 elsewhere, which adds
// nothing to any sum. Only the margins are cleared.
void fillWindow32(const CImageTile32& source, std::vector<uint32_t>& window, int wx0, int wx1, int wy0, int wy1,
                  size_t pad, int x0, int x1, int y0, int y1)
{
    const int ww = wx1 - wx0;
    window.resize(size_t(ww) * size_t(wy1 - wy0) + pad);
    uint32_t* w = window.data();
    x0 = std::max(x0, wx0), x1 = std::min(x1, wx1), y0 = std::max(y0, wy0), y1 = std::min(y1, wy1);
    if (x0 >= x1 || y0 >= y1) {
        std::fill(window.begin(), window.end(), 0u);
        return;
    }
    std::fill(w, w + size_t(y0 - wy0) * size_t(ww), 0u);
    for (int y = y0; y < y1; ++y) {
        uint32_t* row = w + size_t(y - wy0) * size_t(ww);
        std::fill(row, row + (x0 - wx0), 0u);
        std::fill(row + (x1 - wx0), row + ww, 0u);
    }
    std::fill(w + size_t(y1 - wy0) * size_t(ww), w + window.size(), 0u);
    copyWindow(source, w, ww, wx0, wy0, x0, x1, y0, y1);
}

// Fetches the source's pixels of x0..x1-1 by y0..y1-1 toward the cache, a
// line at a time: the next few rows of a window, read from memory while
// the present ones are summed.
void prefetchRows32(const CImageTile32& source, int x0, int x1, int y0, int y1)
{
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1;) {
            const int end = std::min(x1, (x & ~127) + 128);
            if (const CImage32* tile = source.tileAt(source.cellIndex(x >> 7, y >> 7))) {
                const char* p = reinterpret_cast<const char*>(tile->pixelAddress(x & 127, y & 127));
                const char* e = reinterpret_cast<const char*>(tile->pixelAddress((end - 1) & 127, y & 127));
                for (; p <= e; p += 64)
                    __builtin_prefetch(p);
                __builtin_prefetch(e);
            }
            x = end;
        }
}

// The weights of the taps that count for the pixel (x, y): those landing in
// the work rectangle (the others read as 0).
uint32_t countedWeight(const TMergedTaps& m, int x, int y, int cx0, int cy0, int cx1, int cy1)
{
    uint32_t w = 0;
    for (size_t i = 0; i < m.weight.size(); ++i) {
        const int sx = x + m.x[i], sy = y + m.y[i];
        if (sx >= cx0 && sx < cx1 && sy >= cy0 && sy < cy1)
            w += m.weight[i];
    }
    return w;
}

// A 32-bit tile sixteen pixels at a time, its edges too: the window holds
// the whole segment of every pixel (and sixteen more columns for a cut group), with 0 where
// a sample does not count, which adds nothing to any sum; a pixel whose
// segment leaves the work rectangle divides its alpha by the weights of
// the samples that count. Taps lying pairwise one step apart are read as
// pairs, one multiply-add for both. False when the wide steps are not there.
bool motionBlurWide32(TMotionBlurJob<CImage32>& job, int slot, int px0, int px1, int py0, int py1)
{
    const TMotionTable& t = *job.table;
    const TMergedTaps& m = t.merged;
    // A cut group reads sixteen lanes all the same: room for them.
    const int wx0 = px0 - t.reachX, wx1 = px1 + t.reachX + ((px1 - px0) % 16 ? 16 : 0);
    const int ww = wx1 - wx0;
    if (!job.scratch || slot < 0 || size_t(slot) >= job.scratch->size())
        return false;
    TMotionScratch& scratch = (*job.scratch)[size_t(slot)];
    const size_t taps = m.weight.size();
    // Pairs read their second tap `delta` places on: the window runs that far
    // past its end. A pair stepping backwards is read from its second tap.
    std::ptrdiff_t delta = std::ptrdiff_t(t.pairY) * ww + t.pairX;
    const bool backwards = delta < 0;
    if (backwards)
        delta = -delta;
    const bool paired = t.paired && delta > 0 && delta <= ww * 2;
    std::vector<std::ptrdiff_t>& flat = scratch.flat;
    std::vector<uint32_t>& weights = scratch.pairWeights;
    flat.clear();
    weights.clear();
    if (paired) {
        for (size_t i = 0; i < taps; i += 2) {
            const bool two = i + 1 < taps;
            const size_t first = backwards && two ? i + 1 : i;
            const uint32_t w0 = m.weight[first], w1 = two ? m.weight[backwards ? i : i + 1] : 0u;
            flat.push_back(std::ptrdiff_t(m.y[first]) * ww + m.x[first]);
            weights.push_back(w0 | w1 << 16);
        }
    } else {
        for (size_t i = 0; i < taps; ++i)
            flat.push_back(std::ptrdiff_t(m.y[i]) * ww + m.x[i]);
        weights.assign(m.weight.begin(), m.weight.end());
    }
    const std::ptrdiff_t last = std::ptrdiff_t(t.offY.back()) * ww + t.offX.back(); // the sample at l = +S
    const bool masked = job.scope->mask != nullptr;
    const int groups = (px1 - px0 + 15) / 16;
    // The counted weights of the columns, for rows whose segments stay
    // inside the work rectangle vertically: made once, when a group of
    // columns reaches past it.
    std::vector<uint32_t>& columns = scratch.countedColumns;
    const bool edgeColumns = px0 - t.reachX < job.clipX0 || px0 + groups * 16 - 1 + t.reachX >= job.clipX1;
    if (edgeColumns) {
        columns.resize(size_t(groups) * 16);
        for (int k = 0; k < groups * 16; ++k) {
            const int x = px0 + k;
            const uint32_t w = x < px1 ? countedWeight(m, x, 0, job.clipX0, INT32_MIN, job.clipX1, INT32_MAX) : 0u;
            columns[size_t(k)] = w ? w : 1; // lanes past the tile's pixels are not kept
        }
    }
    // Segments that stay in their row take a few rows at a time, whose terms
    // stay in the first-level cache; others the whole tile, whose rows share
    // their window rows.
    const int band = t.reachY == 0 ? 4 : kMotionTile;
    std::vector<uint32_t>& window = scratch.window;
    int16_t* planes[4];
    int32_t* pairPlanes[4];
    uint32_t out[16], counted[16];
    const int pairCount = int(flat.size());
    for (int b0 = py0; b0 < py1; b0 += band) {
        const int b1 = std::min(py1, b0 + band);
        const int wy0 = b0 - t.reachY, wy1 = b1 + t.reachY;
        fillWindow32(*job.source, window, wx0, wx1, wy0, wy1, paired ? size_t(delta) : 0, job.clipX0,
                     job.clipX1, job.clipY0, job.clipY1);
        if (band < kMotionTile && b1 < py1)
            prefetchRows32(*job.source, std::max(wx0, job.clipX0), std::min(wx1, job.clipX1),
                           std::min(b1 + t.reachY, py1 + t.reachY), std::min(py1, b1 + band) + t.reachY);
        const int count = int(size_t(ww) * size_t(wy1 - wy0));
        if (paired) {
            scratch.pairs.resize(size_t(count) * 4); // every pair is written below
            for (int c = 0; c < 4; ++c)
                pairPlanes[c] = scratch.pairs.data() + size_t(c) * size_t(count);
            if (!motionPairPlanes32Avx2(window.data(), count, int(delta), pairPlanes))
                return false;
        } else {
            scratch.terms.resize(size_t(count) * 4); // every term is written below
            for (int c = 0; c < 4; ++c)
                planes[c] = scratch.terms.data() + size_t(c) * size_t(count);
            if (!motionPlanes32Avx2(window.data(), count, planes))
                return false;
        }
        for (int y = b0; y < b1; ++y) {
            const bool rowsInside = y - t.reachY >= job.clipY0 && y + t.reachY < job.clipY1;
            uint32_t* line = job.destination->pixelAddress(0, y - job.originY);
            for (int x = px0; x < px1; x += 16) {
                const int count16 = std::min(16, px1 - x);
                const std::ptrdiff_t index = std::ptrdiff_t(y - wy0) * ww + (x - wx0);
                const uint32_t* at = window.data() + index;
                const bool columnsInside = x - t.reachX >= job.clipX0 && x + 15 + t.reachX < job.clipX1;
                const uint32_t* weightsCounted = nullptr;
                if (!rowsInside) {
                    for (int k = 0; k < 16; ++k) {
                        const uint32_t w = k < count16 ? countedWeight(m, x + k, y, job.clipX0, job.clipY0,
                                                                       job.clipX1, job.clipY1)
                                                       : 0u;
                        counted[k] = w ? w : 1;
                    }
                    weightsCounted = counted;
                } else if (!columnsInside) {
                    weightsCounted = columns.data() + (x - px0);
                }
                // Whole groups of an unmasked tile go straight into its row.
                uint32_t* to = count16 == 16 && !masked ? line + (x - job.originX) : out;
                const int done = paired ? motionPixels32PairsAvx2(pairPlanes, index, at, 16, flat.data(),
                                                                  weights.data(), pairCount, uint32_t(m.total),
                                                                  weightsCounted, last, to)
                                        : motionPixels32PlanesAvx2(planes, index, at, 16, flat.data(),
                                                                   weights.data(), pairCount, uint32_t(m.total),
                                                                   weightsCounted, last, to);
                if (done != 16)
                    return false;
                if (to == out)
                    for (int k = 0; k < count16; ++k) {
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
    }
    return true;
}

template <class T>
void motionBlurWorker(TMotionBlurJob<T>& job, int slot)
{
    using Pixel = typename TMotionBlurJob<T>::Pixel;
    using Sums = typename TSumsOf<T>::Type;
    job.ran = true;
    const TMotionTable& t = *job.table;
    const int px0 = std::max(job.originX, job.clipX0), px1 = std::min(job.originX + kMotionTile, job.clipX1);
    const int py0 = std::max(job.originY, job.clipY0), py1 = std::min(job.originY + kMotionTile, job.clipY1);
    if (px0 >= px1 || py0 >= py1)
        return;
    constexpr bool colour = std::is_same_v<T, CImage32>;
    const TMergedTaps& merged = t.merged;
    // 32-bit sums while they cannot overflow; 16-bit terms while each
    // weight stays below 256.
    const bool wide = colour && merged.total * 255u * 255u < (uint64_t(1) << 32) && motionBlurHaveAvx2();
    if constexpr (colour) {
        if (wide && std::all_of(merged.weight.begin(), merged.weight.end(), [](uint32_t w) { return w < 256; })
            && motionBlurWide32(job, slot, px0, px1, py0, py1))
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

// Runs the jobs on the parallel-for in runs of a few per worker, which the
// workers pull one by one (a held-up worker delays only the job it holds,
// and neighbouring tiles run side by side), with a progress report between
// runs. False when the callback refused: the jobs of later runs have not
// started.
template <class T>
bool runMotionJobs(std::vector<TMotionBlurJob<T>>& jobs, TProgressFunc progress)
{
    const size_t run = std::max<size_t>(size_t(clampToThreadCount(0)) * 8, 32);
    const size_t runs = (jobs.size() + run - 1) / run;
    for (size_t r = 0; r < runs; ++r) {
        parallelForEachPulled<TMotionBlurJob<T>, &motionBlurWorker<T>>(jobs, r * run, (r + 1) * run);
        if (!reportProgressRatio(progress, int(r), int(runs)))
            return false;
    }
    return true;
}

// The blur of the target in place. A job's tile, when the target has one,
// moves into the source image, which all jobs read, and the job writes a
// fresh tile (first given the old pixels when the job does not cover it
// all): no copy of the layer. The other cells need no tile in the source:
// a cell in the work rectangle without a job has no content. Jobs that did
// not run (a refusal) get their old tile back; so does every job when the
// run throws. False, with the target unchanged, when a fresh tile or the
// source's grid cannot be had.
template <class T>
bool motionBlurTile(const TFilterScope& scope, CImageTile<T, 128>& target, double distance, double angle)
{
    const TMotionBlurSteps steps = motionBlurSteps(distance, angle);
    if (steps.stepCount <= 0)
        return true; // no step: every pixel is its own mean
    const TMotionTable table = motionTable(steps);
    int cx0 = 0, cy0 = 0, cx1 = 0, cy1 = 0;
    if (!scope.clampedWorkRect(target.width, target.height, cx0, cy0, cx1, cy1))
        return true;
    CImageTile<T, 128> source;
    if (!source.resize(target.width, target.height))
        return false;
    for (int row = 0; row < target.rows; ++row)
        for (int col = 0; col < target.cols; ++col)
            source.setFillValue(col, row, target.fillValue(col, row));
    // Tiles this far from any content see nothing; the neighbourhood grows
    // with the reach so that long segments still find their content.
    const int s = steps.stepCount;
    const int reach = std::max(table.reachX, table.reachY);
    const int g = std::max(s < 128 ? 1 : (s < 256 ? 2 : 3), (reach + kMotionTile - 1) / kMotionTile);
    int firstCol = 0, firstRow = 0, colCount = 0, rowCount = 0;
    filterTileRange(scope.workRect, firstCol, firstRow, colCount, rowCount);
    std::vector<TMotionBlurJob<T>> jobs;
    std::vector<TMotionScratch> scratch(kMaxParallelTasks); // a slot is below it
    // Puts the old tiles back where the jobs' fresh ones are.
    const auto restore = [&](bool all) {
        for (TMotionBlurJob<T>& job : jobs)
            if (job.swapped && (all || !job.ran)) {
                (void)target.adoptTile(job.originX / kMotionTile, job.originY / kMotionTile,
                                       source.takeTile(job.originX / kMotionTile, job.originY / kMotionTile));
                job.swapped = false;
            }
    };
    // The cells that get a job, seen before any tile is made or moved.
    std::vector<std::pair<int, int>> cells;
    for (int row = firstRow; row < firstRow + rowCount; ++row) {
        for (int col = firstCol; col < firstCol + colCount; ++col) {
            if (col < 0 || row < 0 || col >= target.cols || row >= target.rows)
                continue;
            bool content = false;
            for (int r = std::max(0, row - g); !content && r <= std::min(target.rows - 1, row + g); ++r)
                for (int c = std::max(0, col - g); !content && c <= std::min(target.cols - 1, col + g); ++c)
                    content = target.hasContentAt(target.cellIndex(c, r));
            if (content)
                cells.emplace_back(col, row);
        }
    }
    jobs.reserve(cells.size()); // no allocation once tiles start to move
    for (const auto& [col, row] : cells) {
        T* tile = nullptr;
        bool swapped = false;
        if (T* old = target.tile(col, row)) {
            if (old->width != kMotionTile || old->height != kMotionTile) {
                // Not a whole tile: it is written in place, the source reads a copy.
                if (!source.copyIntoTile(col, row, *old)) {
                    restore(true);
                    return false;
                }
                tile = old;
            } else {
                const bool covers = col * kMotionTile >= cx0 && (col + 1) * kMotionTile <= cx1
                                    && row * kMotionTile >= cy0 && (row + 1) * kMotionTile <= cy1;
                T* fresh = CImageTile<T, 128>::newUnfilledTile();
                if (fresh && !covers && !fresh->copyFrom(*old)) {
                    delete fresh;
                    fresh = nullptr;
                }
                if (!fresh) {
                    restore(true);
                    return false;
                }
                (void)source.adoptTile(col, row, target.takeTile(col, row));
                (void)target.adoptTile(col, row, fresh);
                tile = fresh;
                swapped = true;
            }
        } else {
            tile = target.getOrCreateTile(col, row);
            if (!tile)
                continue;
        }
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
        job.swapped = swapped;
        jobs.push_back(job);
    }
    try {
        (void)runMotionJobs(jobs, scope.progress);
    } catch (...) {
        restore(true);
        throw;
    }
    restore(false);
    return true;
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
