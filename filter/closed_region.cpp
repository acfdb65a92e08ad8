#include "filter/closed_region.h"

#include "blend/blend_op.h"
#include "blend/blend_param.h"
#include "blend/pixel_color.h"
#include "core/parallel_for.h"
#include "draw/flood_fill.h"
#include "filter/mask_morphology.h"
#include "image/tile_rows.h"

#include <algorithm>
#include <cstdlib>
#include <type_traits>
#include <vector>

namespace vemo {

namespace {

constexpr int kTile = CImageTile8::kTileSize;

// One tile row of the barrier. Rows go to the parallel-for: each writes
// only the tiles of its own row, and the reference is only read.
template <class T, class Differs>
struct TMismatchJob {
    using Pixel = typename CImageTile<T, 128>::Pixel;
    const CImageTile<T, 128>* ref = nullptr;
    CImageTile8* barrier = nullptr;
    Pixel seed = 0;
    const Differs* differs = nullptr;
    // The barrier's tile (0, 0) lies over the reference's tile (col0, row0).
    int col0 = 0, row0 = 0;

    void markRow(int r) const
    {
        const CImageTile<T, 128>& im = *ref;
        const int rr = r + row0;
        for (int c = 0; c < barrier->cols; ++c) {
            const int rc = c + col0;
            const T* tile = im.tile(rc, rr);
            if (!tile) {
                if ((*differs)(im.fillValue(rc, rr), seed))
                    barrier->setTileUniform(c, r, 255);
                continue;
            }
            CImage8* out = barrier->getOrCreateTile(c, r);
            if (!out)
                continue; // no memory: the tile stays as it was
            // Pixels of the tile past the reference's edge read as its
            // default value.
            const int wIn = std::min(kTile, im.width - rc * kTile);
            const int hIn = std::min(kTile, im.height - rr * kTile);
            const bool outsideDiffers = (*differs)(im.defaultFill, seed);
            for (int ty = 0; ty < kTile; ++ty) {
                uint8_t* row = out->getLine(0, ty);
                const int inRow = ty < hIn ? wIn : 0;
                if constexpr (std::is_same_v<T, CImage1>) {
                    for (int tx = 0; tx < inRow; ++tx)
                        if ((*differs)(Pixel(tile->getPixel(tx, ty)), seed))
                            row[tx] = 255;
                } else {
                    const Pixel* in = tile->getLine(0, ty);
                    for (int tx = 0; tx < inRow; ++tx)
                        if (in[tx] != seed && (*differs)(in[tx], seed))
                            row[tx] = 255;
                }
                if (outsideDiffers)
                    for (int tx = inRow; tx < kTile; ++tx)
                        row[tx] = 255;
            }
        }
    }
};

template <class Job>
struct TMismatchRow {
    const Job* job = nullptr;
    int row = 0;
};

template <class Job>
void mismatchRowWorker(void* param)
{
    const auto* item =
        static_cast<const TMismatchRow<Job>*>(static_cast<TParallelFuncParam*>(param)->item);
    item->job->markRow(item->row);
}

template <class T, class Differs>
void markMismatch(const CImageTile<T, 128>& ref, CImageTile8& barrier, int x, int y,
                  Differs differs, int col0 = 0, int row0 = 0)
{
    using Job = TMismatchJob<T, Differs>;
    using Pixel = typename Job::Pixel;
    const bool inside = x >= 0 && y >= 0 && x < ref.width && y < ref.height;
    Job job;
    job.ref = &ref;
    job.barrier = &barrier;
    job.seed = inside ? Pixel(ref.getPixel(x, y)) : Pixel(0);
    job.differs = &differs;
    job.col0 = col0;
    job.row0 = row0;
    std::vector<TMismatchRow<Job>> rows;
    for (int r = 0; r < barrier.rows; ++r)
        rows.push_back({&job, r});
    std::vector<void*> items;
    for (TMismatchRow<Job>& row : rows)
        items.push_back(&row);
    TParallelJob parallel(mismatchRowWorker<Job>);
    parallelFor(&parallel, items);
}

uint32_t readColour32(uint32_t c) { return alpha32(c) == 0 ? 0 : c; }
uint64_t readColour64(uint64_t c) { return alpha64(c) == 0 ? 0 : c; }

TBlendParam8 maskParam(TBlendOp op)
{
    TBlendParam8 p;
    p.op = op;
    p.opacity = 255;
    p.color = 255;
    return p;
}

bool sameSize(const CImageTile8& a, const CImageTile8& b)
{
    return a.width == b.width && a.height == b.height;
}

// The like-the-seed rules, one per depth (negative tolerances count as 0).
auto differs1()
{
    return [](uint8_t v, uint8_t s) { return (v & 1) != (s & 1); };
}
auto differs8(int tolerance)
{
    const int t = std::max(tolerance, 0);
    return [t](uint8_t v, uint8_t s) { return std::abs(v - s) > t; };
}
auto differs16(int tolerance)
{
    const int t = 256 * std::max(tolerance, 0);
    return [t](uint16_t v, uint16_t s) { return std::abs(v - s) > t; };
}
auto differs32(int tolerance)
{
    const int t = std::max(tolerance, 0);
    return [t](uint32_t v, uint32_t s) {
        return colorOutsideTolerance(readColour32(v), readColour32(s), t);
    };
}
auto differs64(int tolerance)
{
    const int t = std::max(tolerance, 0);
    return [t](uint64_t v, uint64_t s) {
        return colorOutsideTolerance64(readColour64(v), readColour64(s), t);
    };
}

} // namespace

void markSeedMismatch1(const CImageTile1& ref, CImageTile8& barrier, int x, int y)
{
    markMismatch(ref, barrier, x, y, differs1());
}

void markSeedMismatch8(const CImageTile8& ref, CImageTile8& barrier, int x, int y, int tolerance)
{
    markMismatch(ref, barrier, x, y, differs8(tolerance));
}

void markSeedMismatch16(const CImageTile16& ref, CImageTile8& barrier, int x, int y,
                        int tolerance)
{
    markMismatch(ref, barrier, x, y, differs16(tolerance));
}

void markSeedMismatch32(const CImageTile32& ref, CImageTile8& barrier, int x, int y,
                        int tolerance)
{
    markMismatch(ref, barrier, x, y, differs32(tolerance));
}

void markSeedMismatch64(const CImageTile64& ref, CImageTile8& barrier, int x, int y,
                        int tolerance)
{
    markMismatch(ref, barrier, x, y, differs64(tolerance));
}

bool buildBankMask(const CImageTile8& barrier, CImageTile8& firstRegion, CImageTile8& bank,
                   int radius)
{
    // Only the barrier's tiles near the first region are copied: the first
    // region is mostly small, and copying the whole barrier cost more than
    // the rest of the bank.
    if (!bank.resize(barrier.width, barrier.height) || !sameSize(bank, barrier)
        || !sameSize(firstRegion, barrier))
        return false;
    bank.clear();
    for (int r = 0; r < bank.rows; ++r)
        for (int c = 0; c < bank.cols; ++c) {
            bool near = false;
            for (int dr = -1; dr <= 1 && !near; ++dr)
                for (int dc = -1; dc <= 1 && !near; ++dc) {
                    const int nc = c + dc, nr = r + dr;
                    near = nc >= 0 && nr >= 0 && nc < bank.cols && nr < bank.rows
                           && firstRegion.hasContentAt(size_t(nr) * size_t(bank.cols)
                                                       + size_t(nc));
                }
            if (!near)
                continue;
            if (!barrier.tile(c, r)) {
                bank.setTileUniform(c, r, barrier.fillValue(c, r));
                continue;
            }
            const TRect cell(c * kTile, r * kTile, kTile, kTile);
            (void)blitFromRect(bank, maskParam(kBlendOr), cell.x, cell.y, barrier, cell);
        }
    firstRegion.clear();
    bank.compact();
    if (!extendMaskTile8(bank, radius, nullptr))
        return false;
    bank.compact();
    if (!erodeMask(bank, radius, nullptr))
        return false;
    // Only where the bank holds anything can the subtraction change it.
    const TRect used = bank.tileBounds();
    (void)blitFromRect(bank, maskParam(kBlendSub), used.x, used.y, barrier, used);
    bank.compact();
    return true;
}

namespace {

// Stage 2 with a look at the first region before the bank is built: when
// `firstFits` turns it down, *rejected is set and nothing more is done.
template <class FirstFits>
bool prepareClosing(int x, int y, const CImageTile8& barrier, CImageTile8& allowed,
                    CImageTile8& bank, int g, FirstFits firstFits, bool* rejected)
{
    if (g < 1)
        return false;
    // Grown straight from the barrier, which spares a copy of it.
    if (!morphMask8(barrier, allowed, squareMaskElement(g), true, TMaskEdge::kEdgeIgnored,
                    nullptr))
        return false;
    allowed.compact();
    if (!erodeMask(allowed, g - 1, nullptr))
        return false;
    CImageTile8 first;
    if (!first.resize(barrier.width, barrier.height) || !sameSize(first, barrier))
        return false;
    if (x >= 0 && y >= 0 && x < barrier.width && y < barrier.height
        && !floodFillTile8(allowed, first, x, y, 255, 1, nullptr, nullptr))
        return false;
    if (!firstFits(first)) {
        *rejected = true;
        return false;
    }
    const TRect reached = first.tileBounds();
    (void)blitFromRect(allowed, maskParam(kBlendOr), reached.x, reached.y, first, reached);
    allowed.compact();
    if (!erodeMask(allowed, 1, nullptr))
        return false;
    return buildBankMask(barrier, first, bank, 2);
}

// Stages 2 and 3 on the barrier as it is, left unchanged.
template <class FirstFits>
bool closeGapsOn(int x, int y, const TRect* limit, const CImageTile8& barrier,
                 CImageTile8& region, int g, FirstFits firstFits, bool* rejected)
{
    CImageTile8 allowed, bank;
    if (!prepareClosing(x, y, barrier, allowed, bank, g, firstFits, rejected))
        return false;
    TFloodFillStats stats;
    return floodFillMultiRefAt(x, y, limit, barrier, allowed, bank, region, stats);
}

bool closeGapsWhole(int x, int y, const TRect* limit, const CImageTile8& barrier,
                    CImageTile8& region, int g)
{
    bool rejected = false;
    return closeGapsOn(x, y, limit, barrier, region, g, [](const CImageTile8&) { return true; },
                       &rejected);
}

// Whether any pixel of the rectangle, cut to the mask, is not 0.
bool anyMarked(const CImageTile8& m, const TRect& rect)
{
    const int x0 = std::max(rect.x, 0), y0 = std::max(rect.y, 0);
    const int x1 = std::min(rect.x + rect.width, m.width);
    const int y1 = std::min(rect.y + rect.height, m.height);
    for (int r = y0 / kTile; r * kTile < y1; ++r)
        for (int c = x0 / kTile; c * kTile < x1; ++c) {
            const CImage8* t = m.tile(c, r);
            if (!t) {
                if (m.fillValue(c, r) != 0)
                    return true;
                continue;
            }
            const int tx0 = std::max(x0 - c * kTile, 0), tx1 = std::min(x1 - c * kTile, kTile);
            const int ty0 = std::max(y0 - r * kTile, 0), ty1 = std::min(y1 - r * kTile, kTile);
            for (int ty = ty0; ty < ty1; ++ty) {
                const uint8_t* row = t->getLine(0, ty);
                uint8_t any = 0;
                for (int tx = tx0; tx < tx1; ++tx)
                    any |= row[tx];
                if (any)
                    return true;
            }
        }
    return false;
}

// A window of the barrier's tile grid: columns c0..c1 and rows r0..r1.
struct TTileWindow {
    int c0 = 0, c1 = 0, r0 = 0, r1 = 0;
};

// The window's sides that cross the picture (the others lie on its border)
// and, after a look at a mask of the window, which of them it came near.
struct TWindowSides {
    bool left = false, right = false, top = false, bottom = false;
    bool any() const { return left || right || top || bottom; }
};

// The search near the seed. A pixel of the closed barrier depends on the
// barrier within 2g - 1 pixels, the allowed mask on it within 2g and the
// bank (closed with radius 2) on the barrier within 4, so inside a window
// whose cut sides are treated as picture border everything farther than
// that from a cut side is exact. When neither the first region nor the
// final one comes within that distance (plus the pixel beside it that a
// flood looks at) of a cut side, the floods never saw a value the window
// got wrong, and the region is the one the whole picture gives. Otherwise
// the window grows on the sides that were reached; a window of more than a
// third of the grid gives way to the whole picture at once. The windows are
// tile-aligned, so the bank's tile neighbourhoods and the partial tiles at
// the right and bottom are those of the whole picture.
//
// fillWindow(sub, c0, r0) makes the barrier of a window whose tile (0, 0)
// is the grid's (c0, r0); whole() runs the search over the whole picture.
template <class FillWindow, class Whole>
bool closeGapsNearSeed(int x, int y, const TRect* limit, int width, int height,
                       CImageTile8& region, int g, FillWindow fillWindow, Whole whole)
{
    if (region.width != width || region.height != height || region.hasContent())
        return whole();
    const int cols = region.cols, rows = region.rows;
    const int sc = x / kTile, sr = y / kTile;
    const int reach = std::max(2 * g, 4) + 1;
    int left = 2, right = 2, up = 2, down = 2; // tiles beside the seed's
    for (;;) {
        TTileWindow w;
        w.c0 = std::max(0, sc - left);
        w.c1 = std::min(cols - 1, sc + right);
        w.r0 = std::max(0, sr - up);
        w.r1 = std::min(rows - 1, sr + down);
        const int64_t tiles = int64_t(w.c1 - w.c0 + 1) * (w.r1 - w.r0 + 1);
        if (3 * tiles > int64_t(cols) * rows)
            return whole();
        const TWindowSides cut{w.c0 > 0, w.c1 < cols - 1, w.r0 > 0, w.r1 < rows - 1};
        const int ox = w.c0 * kTile, oy = w.r0 * kTile;
        const int ww = std::min(width - ox, (w.c1 - w.c0 + 1) * kTile);
        const int wh = std::min(height - oy, (w.r1 - w.r0 + 1) * kTile);
        CImageTile8 sub, subRegion;
        if (!sub.resize(ww, wh) || !subRegion.resize(ww, wh))
            return whole();
        fillWindow(sub, w.c0, w.r0);
        TWindowSides reached;
        auto fits = [&](const CImageTile8& m) {
            reached.left = reached.left || (cut.left && anyMarked(m, TRect(0, 0, reach, wh)));
            reached.right =
                reached.right || (cut.right && anyMarked(m, TRect(ww - reach, 0, reach, wh)));
            reached.top = reached.top || (cut.top && anyMarked(m, TRect(0, 0, ww, reach)));
            reached.bottom =
                reached.bottom || (cut.bottom && anyMarked(m, TRect(0, wh - reach, ww, reach)));
            return !reached.any();
        };
        // The limit in window coordinates, cut to what it covers there.
        TRect subLimit;
        if (limit) {
            auto cutTo = [](int64_t lo, int64_t len, int64_t origin, int size, int& a, int& b) {
                const int64_t hi = len > 0 ? lo + len : lo;
                a = int(std::clamp<int64_t>(lo - origin, 0, size));
                b = int(std::clamp<int64_t>(hi - origin, 0, size));
            };
            int ax = 0, bx = 0, ay = 0, by = 0;
            cutTo(limit->x, limit->width, ox, ww, ax, bx);
            cutTo(limit->y, limit->height, oy, wh, ay, by);
            subLimit = TRect(ax, ay, bx - ax, by - ay);
        }
        bool rejected = false;
        const bool found = closeGapsOn(x - ox, y - oy, limit ? &subLimit : nullptr, sub,
                                       subRegion, g, fits, &rejected);
        if (!rejected && fits(subRegion)) {
            for (int r = 0; r < subRegion.rows; ++r)
                for (int c = 0; c < subRegion.cols; ++c) {
                    if (CImage8* t = subRegion.takeTile(c, r)) {
                        if (!region.adoptTile(c + w.c0, r + w.r0, t))
                            delete t;
                    } else if (subRegion.fillValue(c, r) != 0) {
                        region.setTileUniform(c + w.c0, r + w.r0, subRegion.fillValue(c, r));
                    }
                }
            return found;
        }
        left = reached.left ? 3 * left : left;
        right = reached.right ? 3 * right : right;
        up = reached.top ? 3 * up : up;
        down = reached.bottom ? 3 * down : down;
    }
}

// The barrier tiles of a window copied out of the whole barrier.
void copyBarrierWindow(const CImageTile8& barrier, CImageTile8& sub, int c0, int r0)
{
    sub.defaultFill = barrier.defaultFill;
    for (int r = 0; r < sub.rows; ++r)
        for (int c = 0; c < sub.cols; ++c) {
            sub.setTileUniform(c, r, barrier.fillValue(c + c0, r + r0));
            if (const CImage8* t = barrier.tile(c + c0, r + r0))
                (void)sub.copyIntoTile(c, r, *t);
        }
}

// The search over a reference whose barrier is marked only where a window
// needs it.
template <class T, class Differs>
bool closedRegionOf(const CImageTile<T, 128>& ref, int x, int y, CImageTile8& region, int g,
                    Differs differs)
{
    if (!region.resize(ref.width, ref.height))
        return false;
    if (g < 1 || x < 0 || y < 0 || x >= ref.width || y >= ref.height)
        return false;
    return closeGapsNearSeed(
        x, y, nullptr, ref.width, ref.height, region, g,
        [&](CImageTile8& sub, int c0, int r0) { markMismatch(ref, sub, x, y, differs, c0, r0); },
        [&] {
            CImageTile8 barrier;
            if (!barrier.resize(ref.width, ref.height))
                return false;
            markMismatch(ref, barrier, x, y, differs);
            return closeGapsWhole(x, y, nullptr, barrier, region, g);
        });
}

} // namespace

bool prepareGapClosing(int x, int y, const CImageTile8& barrier, CImageTile8& allowed,
                       CImageTile8& bank, int g)
{
    bool rejected = false;
    return prepareClosing(x, y, barrier, allowed, bank, g,
                          [](const CImageTile8&) { return true; }, &rejected);
}

bool floodFillClosingGaps(int x, int y, const TRect* limit, CImageTile8& barrier,
                          CImageTile8& region, int g)
{
    if (g < 1 || x < 0 || y < 0 || x >= barrier.width || y >= barrier.height)
        return false;
    const bool found = closeGapsNearSeed(
        x, y, limit, barrier.width, barrier.height, region, g,
        [&](CImageTile8& sub, int c0, int r0) { copyBarrierWindow(barrier, sub, c0, r0); },
        [&] { return closeGapsWhole(x, y, limit, barrier, region, g); });
    barrier.clear();
    return found;
}

namespace closed_region_detail {

bool floodFillClosingGapsWhole(int x, int y, const TRect* limit, CImageTile8& barrier,
                               CImageTile8& region, int g)
{
    if (g < 1 || x < 0 || y < 0 || x >= barrier.width || y >= barrier.height)
        return false;
    const bool found = closeGapsWhole(x, y, limit, barrier, region, g);
    barrier.clear();
    return found;
}

} // namespace closed_region_detail

bool closedRegionImage32(const CImageTile32& ref, int x, int y, CImageTile8& region,
                         int tolerance, int g)
{
    return closedRegionOf(ref, x, y, region, g, differs32(tolerance));
}

bool closedRegionImage1(const CImageTile1& ref, int x, int y, CImageTile8& region, int g)
{
    return closedRegionOf(ref, x, y, region, g, differs1());
}

bool floodFillMultiRefAt(int x, int y, const TRect* limit, const CImageTile8& barrier,
                         const CImageTile8& allowed, const CImageTile8& bank, CImageTile8& region,
                         TFloodFillStats& stats)
{
    return floodFillMultiRef(barrier, region, bank, allowed, x, y, 255, limit, &stats);
}

} // namespace vemo
