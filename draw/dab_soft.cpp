/*
 * Draws one dab, soft or hard, into images stored as 128 by 128 tile cells, and separately stamps
 * a hard dab into a plain 1-bit image. For tile images the cells under the clipped bounds are
 * first sorted into those out of reach, those filled with one value and those listed for pixel
 * work. Then the soft table is built, the listed cells get their tiles and a job each, and the
 * jobs run last, in parallel when many cells are listed. The depth traits tell the shared template
 * where pixel types differ; the entry points pick the type.
 */
#include "draw/dab_soft.h"

#include "blend/dab_kernel.h"
#include "core/parallel_for.h"
#include "core/parallel_items.h"
#include "core/timer.h"
#include "draw/circle_coverage.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

namespace vemo {

namespace {

// Clamps before narrowing, so a coordinate far outside the int range becomes INT_MIN or INT_MAX
// instead of wrapping to a point that could fall inside a real cell.
inline int truncInt(double v)
{
    return int(std::clamp<int64_t>(trunc64(v), INT_MIN, INT_MAX));
}

// From this many listed cells on, the cells are drawn on the parallel-for.
constexpr size_t kParallelCells = 16;

// What the wrappers need to know of each depth.
template <class T>
struct TSoftDepth;

template <>
struct TSoftDepth<CImage8> {
    using Paint = TDabPaint8;
    // The opacity that counts as full, and the full value the soft table is built to.
    static constexpr uint32_t kFull = 255;
    static uint8_t uniformFill(const Paint& p) { return scaleByOpacity8(p.value, p.opacity); }
    static void draw(const Paint& p, CImage8& cell, const TSoftDabJob& job)
    {
        drawSoftDabImage8(p, cell, job);
    }
    static bool alphaLerp(const Paint&) { return false; }
    // Whether a hard dab at full opacity leaves any cell it covers holding
    // uniformFill, whatever the cell held.
    static bool replacesContent(const Paint&) { return true; }
    // Whether the dab copies pixels (clone, displacement) instead of painting.
    static bool copies(const Paint&, const CImageTile8&) { return false; }
    static bool readsTarget(const Paint&, const CImageTile8&) { return false; }
};

template <>
struct TSoftDepth<CImage16> {
    using Paint = TDabPaint16;
    static constexpr uint32_t kFull = 65535;
    static uint16_t uniformFill(const Paint& p) { return scaleByOpacity16(p.value, p.opacity); }
    static void draw(const Paint& p, CImage16& cell, const TSoftDabJob& job)
    {
        drawSoftDabImage16(p, cell, job);
    }
    static bool alphaLerp(const Paint&) { return false; }
    static bool replacesContent(const Paint&) { return true; }
    static bool copies(const Paint&, const CImageTile16&) { return false; }
    static bool readsTarget(const Paint&, const CImageTile16&) { return false; }
};

template <>
struct TSoftDepth<CImage64> {
    using Paint = TDabPaint64;
    // Opacity runs on the 16-bit scale of one channel, not on the 64-bit scale of the packed
    // pixel.
    static constexpr uint32_t kFull = 65535;
    static uint64_t uniformFill(const Paint& p) { return scaleAlphaByOpacity64(p.value, p.opacity); }
    static void draw(const Paint& p, CImage64& cell, const TSoftDabJob& job)
    {
        drawSoftDabImage64(p, cell, job);
    }
    // When set, even a cell wholly inside a hard dab is listed for drawing and never filled
    // uniformly.
    static bool alphaLerp(const Paint& p) { return p.alphaLerp != 0; }
    // Source-over of a translucent colour blends with what is there.
    static bool replacesContent(const Paint& p) { return (p.value >> 48) == 0xFFFF; }
    static bool copies(const Paint& p, const CImageTile64&)
    {
        return p.source != nullptr || p.liquifySource != nullptr;
    }
    // A clone source or displacement snapshot that is the target itself is
    // read across cells while they are written.
    static bool readsTarget(const Paint& p, const CImageTile64& image)
    {
        return p.source == &image || p.liquifySource == &image;
    }
};

// The work for one cell. Paint record and cell are borrowed, so both must stay alive until the
// item has been drawn.
template <class T>
struct TSoftDabItem {
    const TDabPaint<T>* paint = nullptr;
    T* cell = nullptr;
    TSoftDabJob job;
};

template <class T>
void drawSoftDabItem(TSoftDabItem<T>& item, int /*slot*/)
{
    TSoftDepth<T>::draw(*item.paint, *item.cell, item.job);
}

// A cell, by cell index, that needs drawing. fullyCovered is set only where a hard dab of partial
// opacity covers a whole cell that has content; a covered cell under a mask or texture carries
// false.
struct TListedCell {
    int cx = 0;
    int cy = 0;
    bool fullyCovered = false;
};

// Whether cell (cx, cy) lies within reach of the dab although none of its
// corners does: the centre or one of the dab's four extreme points (one
// pixel beyond the radius) falls inside it.
bool probesReach(const TDabPoint& dab, int cx, int cy)
{
    const double r = dab.radius;
    const int tx = truncInt(dab.x), ty = truncInt(dab.y);
    // Centre, top, bottom, left and right. Example: a dab at (120, 64) of radius 20 has no corner
    // of cell (1, 0) inside it, but its right probe is x = 141, which lies in that cell's 128 to
    // 255.
    const int px[5] = {tx, tx, tx, truncInt(dab.x - r - 1), truncInt(dab.x + r + 1)};
    const int py[5] = {ty, truncInt(dab.y - r - 1), truncInt(dab.y + r + 1), ty, ty};
    const TRect cell(128 * cx, 128 * cy, 128, 128);
    for (int k = 0; k < 5; ++k)
        if (cell.contains(px[k], py[k]))
            return true;
    return false;
}

// Returns false, with the work record reset and the image unchanged, when the dab is rejected.
// Once past those checks it returns true, even if every cell was out of reach or a tile could not
// be had.
template <class T>
bool drawSoftDabTileRect(const TDabPaint<T>& paint, CImageTile<T, 128>& image,
                         const TDabPoint& dab, const TDabTarget& target, TSoftDabWork& work)
{
    using Depth = TSoftDepth<T>;
    work = TSoftDabWork();
    work.parallel = true;
    // Written as a negated comparison so that a NaN radius is rejected too.
    if (!(dab.radius > 0.0) || dab.radius > kMaxDabRadius)
        return false;
    TRect bounds;
    if (!dabTileBounds(dab, image, bounds))
        return false;
    work.touched = bounds;
    work.workers = threadCount();

    const int64_t t0 = elapsedMs();
    TRect cells = bounds;
    cells.toCells(128);
    const double r = dab.radius;
    const bool soft = paint.soft != 0;
    const bool fullOpacity = uint32_t(paint.opacity) == Depth::kFull;
    // In these cases the result can vary from pixel to pixel or depend on what the cell held, so
    // one fill value for the whole cell would be wrong.
    const bool inexactUniform = paint.maxMode || paint.lockAlpha || target.texture != nullptr
                                || Depth::copies(paint, image);
    std::vector<TListedCell> listed;
    for (int cy = cells.y; cy < cells.y + cells.height; ++cy) {
        for (int cx = cells.x; cx < cells.x + cells.width; ++cx) {
            ++work.cellsTouched;
            int corners = 0;
            // Four corners inside mean the whole cell is inside, because a disc is convex.
            // Example: for a dab at (192, 192) of radius 100, cell (1, 1) has its corners about
            // 90.5 away and counts 4, while cell (0, 1) counts 2.
            for (int k = 0; k < 4; ++k) {
                const double dx = 128.0 * (cx + (k & 1)) - dab.x;
                const double dy = 128.0 * (cy + (k >> 1)) - dab.y;
                if (std::sqrt(dx * dx + dy * dy) < r)
                    ++corners;
            }
            bool partly = false;
            if (corners == 0) {
                // No corner inside does not prove a miss: a small dab can sit within the cell, or
                // a larger one bulge in through one side.
                partly = probesReach(dab, cx, cy);
                if (!partly) {
                    ++work.cellsLeft;
                    continue;
                }
            } else if (corners < 4 || soft || Depth::alphaLerp(paint)) {
                partly = true;
            }
            if (partly) {
                listed.push_back({cx, cy, false});
                continue;
            }
            // Wholly inside a hard dab.
            const bool masked = target.mask
                                && (target.mask->tile(cx, cy) != nullptr
                                    || target.mask->fillValue(cx, cy) != 255);
            // A cell without a tile still has content when its fill value is not 0.
            const bool hasContent = image.tile(cx, cy) != nullptr || image.fillValue(cx, cy) != 0;
            if (masked || inexactUniform) {
                listed.push_back({cx, cy, false});
            } else if (hasContent && !fullOpacity) {
                // Partial opacity must be mixed with the old pixels, but the coverage is already
                // known to be full.
                listed.push_back({cx, cy, true});
            } else if (hasContent && !Depth::replacesContent(paint)) {
                listed.push_back({cx, cy, false});
            } else {
                // Reached when the cell is empty, or when full opacity replaces whatever it held,
                // so no pixel needs to be visited.
                image.setTileUniform(cx, cy, Depth::uniformFill(paint));
                ++work.cellsFilled;
            }
        }
    }
    const int64_t t1 = elapsedMs();
    work.classifyMs = t1 - t0;

    TDabKernel kernel;
    // Built to the depth's full value, not to the paint's opacity. Hard and tiny dabs leave the
    // table unbuilt.
    if (soft && !isTinyDab(r))
        kernel.build(r, int(Depth::kFull), paint.kernelKind, paint.exponent);
    const int64_t t2 = elapsedMs();
    work.kernelMs = t2 - t1;

    // Every cell's tile exists before any cell is drawn.
    std::vector<TSoftDabItem<T>> items;
    items.reserve(listed.size());
    for (const TListedCell& c : listed) {
        const CImage8* maskTile = nullptr;
        uint8_t maskValue = 255;
        if (target.mask) {
            maskTile = target.mask->tile(c.cx, c.cy);
            maskValue = target.mask->fillValue(c.cx, c.cy);
            // A mask cell that is 0 throughout lets nothing through; skipping it here also avoids
            // creating a tile for nothing.
            if (!maskTile && maskValue == 0)
                continue;
        }
        T* cell = image.getOrCreateTileChecked(c.cx, c.cy);
        if (!cell)
            continue;
        TSoftDabItem<T> item;
        item.paint = &paint;
        item.cell = cell;
        TSoftDabJob& job = item.job;
        job.originX = 128 * c.cx;
        job.originY = 128 * c.cy;
        job.x = dab.x;
        job.y = dab.y;
        job.radius = r;
        // Shifts the bounds into the cell's own coordinates and clips them to it. Example: bounds
        // from x = 100 with width 200 give cell column 0 left 100 and width 28, column 1 its full
        // width, and column 2 left 0 and width 44.
        const TRect visit = intersectRects(TRect(bounds, -job.originX, -job.originY),
                                           TRect(0, 0, 128, 128));
        job.left = visit.x;
        job.top = visit.y;
        job.width = visit.width;
        job.height = visit.height;
        job.fullyCovered = c.fullyCovered ? 1 : 0;
        job.kernelTable = kernel.table;
        job.mask = maskTile;
        job.maskValue = maskValue;
        job.texture = target.texture;
        job.textureOffsetX = target.textureOffsetX;
        job.textureOffsetY = target.textureOffsetY;
        job.textureMode = target.textureMode;
        job.textureStrength = target.textureStrength;
        items.push_back(item);
    }
    work.cellsDrawn = int(items.size());

    // Each cell is listed once, so no two items share a target cell. A paint that reads from the
    // target itself must run serially, or one cell could be read while another thread writes it.
    if (work.parallel && listed.size() >= kParallelCells && !Depth::readsTarget(paint, image)) {
        work.ranParallel = true;
        parallelForEachBatched<TSoftDabItem<T>, &drawSoftDabItem<T>>(items, 0);
    } else {
        for (TSoftDabItem<T>& item : items)
            drawSoftDabItem(item, 0);
    }
    // Counted from the end of the table build, so it includes creating the tiles.
    work.drawMs = elapsedMs() - t2;
    return true;
}

} // namespace

bool drawSoftDabTile8Rect(const TDabPaint8& paint, CImageTile8& image, const TDabPoint& dab,
                          const TDabTarget& target, TSoftDabWork& work)
{
    return drawSoftDabTileRect<CImage8>(paint, image, dab, target, work);
}

bool drawSoftDabTile16Rect(const TDabPaint16& paint, CImageTile16& image, const TDabPoint& dab,
                           const TDabTarget& target, TSoftDabWork& work)
{
    return drawSoftDabTileRect<CImage16>(paint, image, dab, target, work);
}

bool drawSoftDabTile64Rect(const TDabPaint64& paint, CImageTile64& image, const TDabPoint& dab,
                           const TDabTarget& target, TSoftDabWork& work)
{
    return drawSoftDabTileRect<CImage64>(paint, image, dab, target, work);
}

bool drawSoftDabTile8(const TDabPaint8& paint, CImageTile8& image, const TDabPoint& dab,
                      const TDabTarget& target)
{
    TSoftDabWork work;
    return drawSoftDabTile8Rect(paint, image, dab, target, work);
}

bool drawSoftDabTile16(const TDabPaint16& paint, CImageTile16& image, const TDabPoint& dab,
                       const TDabTarget& target)
{
    TSoftDabWork work;
    return drawSoftDabTile16Rect(paint, image, dab, target, work);
}

bool drawSoftDabTile64(const TDabPaint64& paint, CImageTile64& image, const TDabPoint& dab,
                       const TDabTarget& target)
{
    TSoftDabWork work;
    return drawSoftDabTile64Rect(paint, image, dab, target, work);
}

// Sets covered pixels to bit 0 of the paint value and leaves the rest alone. Opacity, softness and
// maximum mode are not read, so coverage is a plain yes or no per pixel.
bool stampDabImage1(const TDabPaint8& paint, CImage1& image, const TDabPoint& dab)
{
    if (!(dab.radius > 0.0) || dab.radius > kMaxDabRadius)
        return false;
    TRect b;
    if (!dabBounds(dab, image.width, image.height, b))
        return false;
    const double r = dab.radius;
    const int64_t cx8 = trunc64(8.0 * dab.x);
    const int64_t cy8 = trunc64(8.0 * dab.y);
    const int64_t r8 = trunc64(8.0 * r);
    const int64_t r8sq = r8 * r8;
    // A pixel whose top-left corner is nearer than radius - 2 has its far corner at most 1.42
    // pixels further out, so it is wholly inside and needs no corner test. Example: radius 5 gives
    // 24 eighths, squared 576. With 0 the shortcut never applies.
    const int64_t i8 = r > 2.0 ? trunc64(8.0 * (r - 2.0)) : 0;
    const int64_t inner = i8 * i8;
    const bool tiny = isTinyDab(r);
    const int64_t m = std::min<int64_t>(paint.subdivisions, kMaxSubdivisions);
    // A step below 1 would keep the sample loops from ever ending.
    const int64_t stepX = std::max(paint.stepX, 1);
    const int64_t stepY = std::max(paint.stepY, 1);
    const int64_t cxs = trunc64(dab.x * double(m));
    const int64_t cys = trunc64(dab.y * double(m));
    const int64_t rs = trunc64(r * double(m));
    const int64_t rs2 = rs * rs;
    const int value = paint.value & 1;

    for (int i = b.y; i < b.y + b.height; ++i) {
        const int64_t Y = 8 * int64_t(i) - cy8;
        for (int j = b.x; j < b.x + b.width; ++j) {
            bool partial = true;
            // Tiny dabs skip the corner test, since one can lie inside a single pixel without
            // reaching a corner: radius 0.4 centred in a pixel is such a case.
            if (!tiny) {
                const int64_t X = 8 * int64_t(j) - cx8;
                if (X * X + Y * Y < inner) {
                    partial = false;
                } else {
                    const int64_t X1 = X + 8, Y1 = Y + 8;
                    const int corners = int(X * X + Y * Y < r8sq) + int(X1 * X1 + Y * Y < r8sq)
                                        + int(X * X + Y1 * Y1 < r8sq)
                                        + int(X1 * X1 + Y1 * Y1 < r8sq);
                    if (corners == 0)
                        continue;
                    partial = corners != 4;
                }
            }
            if (partial) {
                // Without subdivisions there are no samples, and the share below would divide by
                // zero.
                if (m < 1)
                    continue;
                // Offset of the pixel's first sample from the dab's centre, in 1/m pixel, the unit
                // rs2 is squared in.
                const int64_t sx0 = int64_t(j) * m - cxs, sy0 = int64_t(i) * m - cys;
                int inside = 0, samples = 0;
                for (int64_t sy = sy0; sy - sy0 < m; sy += stepY)
                    for (int64_t sx = sx0; sx - sx0 < m; sx += stepX) {
                        ++samples;
                        if (sx * sx + sy * sy < rs2)
                            ++inside;
                    }
                // Paints only when more than half the samples are inside. Example with 16 samples:
                // 8 inside give 127 and the pixel is skipped, 9 give 143 and it is set.
                if (inside * 255 / samples <= 127)
                    continue;
            }
            image.setPixelUnchecked(j, i, value);
        }
    }
    return true;
}

} // namespace vemo
