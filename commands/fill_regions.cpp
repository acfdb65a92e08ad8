#include "commands/fill_regions.h"

#include "_manga/layer_edit_grid.h"
#include "_manga/layer_mask.h"
#include "_manga/layer_materials.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "_manga/manga_select.h"
#include "_manga/merged_row_source.h"
#include "blend/blend_op.h"
#include "blend/blend_param.h"
#include "brush/paint_state.h"
#include "canvas/command_frame.h"
#include "core/profiler.h"
#include "draw/flood_fill.h"
#include "filter/closed_region.h"
#include "image/region_blend.h"
#include "image/tile_rows.h"

#include <algorithm>
#include <type_traits>
#include <vector>

namespace vemo {

namespace {

constexpr int kTile = CImageTile8::kTileSize;

// The fill timing report's "rast" slot: building a barrier.
// The fill timing report's "pre" slot: the plain region that bounds the
// merged barrier.
constexpr unsigned kRoughSlot = 41;

class CBarrierTiming {
public:
    CBarrierTiming() { profiler()->begin(kSlot); }
    ~CBarrierTiming() { profiler()->end(kSlot); }
    CBarrierTiming(const CBarrierTiming&) = delete;
    CBarrierTiming& operator=(const CBarrierTiming&) = delete;

private:
    static constexpr unsigned kSlot = 42;
};

// The grid placed on a canvas-sized copy at (ox, oy), pixel for pixel, then
// its barrier; the grid itself when it already lies so.
template <class T, class Mark>
void markPlaced(const CImageTile<T, 128>& grid, int ox, int oy, CImageTile8& barrier, int x,
                int y, Mark mark)
{
    if (ox == 0 && oy == 0 && grid.width == barrier.width && grid.height == barrier.height) {
        mark(grid, barrier, x, y);
        return;
    }
    CImageTile<T, 128> placed;
    if (!placed.resize(barrier.width, barrier.height))
        return; // no memory: no barrier
    (void)paste(placed, ox, oy, grid);
    mark(placed, barrier, x, y);
}

// The seed mismatch mark of each edited depth by one name (bits take no
// tolerance).
void markSeedMismatchOf(const CImageTile1& g, CImageTile8& b, int x, int y, int)
{
    markSeedMismatch1(g, b, x, y);
}
void markSeedMismatchOf(const CImageTile8& g, CImageTile8& b, int x, int y, int tolerance)
{
    markSeedMismatch8(g, b, x, y, tolerance);
}
void markSeedMismatchOf(const CImageTile32& g, CImageTile8& b, int x, int y, int tolerance)
{
    markSeedMismatch32(g, b, x, y, tolerance);
}
void markSeedMismatchOf(const CImageTile64& g, CImageTile8& b, int x, int y, int tolerance)
{
    markSeedMismatch64(g, b, x, y, tolerance);
}

// Calls mark with the edit target's grid, its offset and the mark of its
// depth; nothing for a kind without one.
template <class Visit>
void visitEditTarget(const CMangaLayer& layer, int tolerance, Visit visit)
{
    if (layer.isEditingMask()) {
        const CLayerMask& mask = *layer.mask();
        visit(mask.image, [tolerance](const CImageTile16& g, CImageTile8& b, int x, int y) {
            markSeedMismatch16(g, b, x, y, tolerance);
        });
        return;
    }
    // 16-bit, folder, vector, text, pen and adjustment layers: no barrier.
    visitEditedGrid(layer, [&](const auto& grid) {
        using TGrid = std::remove_const_t<std::remove_reference_t<decltype(grid)>>;
        visit(grid, [tolerance](const TGrid& g, CImageTile8& b, int x, int y) {
            markSeedMismatchOf(g, b, x, y, tolerance);
        });
    });
}

// A 32-bit layer shows its materials over its pixels, so its regions end
// at their edges too; other depths and the mask ignore them.
bool materialsShowOver(const CMangaLayer& layer)
{
    return !layer.isEditingMask() && layer.type() == kLayerType32Bit
           && layer.materials().hasMaterials() && layer.materials().composite.width > 0;
}

// The materials' composite (canvas pixels) laid over a 32-bit grid whose
// pixel (0, 0) lies at canvas (ox, oy).
void overlayMaterials(const CMangaLayer& layer, CImageTile32& grid, int ox, int oy)
{
    const CImageTile32& composite = layer.materials().composite;
    TBlendParam32 p;
    p.op = kBlendNormalOver;
    (void)blendTile32ToTile32(p, grid, -ox, -oy, composite, 0, 0, composite.width,
                              composite.height);
}

} // namespace

void buildLayerBarrier(const CMangaLayer& layer, CImageTile8& barrier, int x, int y,
                       int tolerance)
{
    const CBarrierTiming timing;
    if (materialsShowOver(layer)) {
        CImageTile32 seen(layer.grid32);
        if (seen.width != layer.grid32.width || seen.height != layer.grid32.height)
            return; // no memory: no barrier
        overlayMaterials(layer, seen, layer.offsetX(), layer.offsetY());
        markSeedMismatch32(seen, barrier, x, y, tolerance);
        return;
    }
    visitEditTarget(layer, tolerance, [&](const auto& grid, auto mark) {
        mark(grid, barrier, x, y);
    });
}

void buildLayerBarrierOnCanvas(const CMangaLayer& layer, CImageTile8& barrier, int x, int y,
                               int tolerance)
{
    const CBarrierTiming timing;
    const int ox = layer.editOffsetX(), oy = layer.editOffsetY();
    if (materialsShowOver(layer)) {
        CImageTile32 seen;
        if (!seen.resize(barrier.width, barrier.height))
            return; // no memory: no barrier
        (void)paste(seen, ox, oy, layer.grid32);
        overlayMaterials(layer, seen, 0, 0);
        markSeedMismatch32(seen, barrier, x, y, tolerance);
        return;
    }
    visitEditTarget(layer, tolerance, [&](const auto& grid, auto mark) {
        markPlaced(grid, ox, oy, barrier, x, y, mark);
    });
}

namespace {

// The barrier of the merged image over the 128-pixel cells that wanted(col,
// row) asks for (255 where the merged pixel is not like the key colour);
// rows of cells that nothing asks for are never composed. False when a
// merged row cannot be had.
template <class Wanted>
bool markMergedRows(CMangaDoc& document, CImageTile8& barrier, uint32_t key, int tolerance,
                    Wanted wanted)
{
    const int w = document.width(), h = document.height();
    std::vector<uint8_t> line(size_t(barrier.cols) * kTile);
    std::vector<char> columns(size_t(barrier.cols));
    for (int tileRow = 0; tileRow < barrier.rows; ++tileRow) {
        bool any = false;
        for (int c = 0; c < barrier.cols; ++c) {
            columns[size_t(c)] = wanted(c, tileRow) ? 1 : 0;
            any = any || columns[size_t(c)];
        }
        if (!any)
            continue;
        const int y0 = tileRow * kTile, y1 = std::min(h, y0 + kTile);
        for (int row = y0; row < y1; ++row) {
            const uint32_t* merged = document.mergedRowCached(row, false);
            if (!merged)
                return false;
            bool differs = false;
            for (int col = 0; col < w; ++col) {
                const bool mark = columns[size_t(col / kTile)]
                                  && colorOutsideTolerance(merged[col], key, tolerance);
                line[size_t(col)] = mark ? 255 : 0;
                differs = differs || mark;
            }
            if (differs)
                barrier.writeLine(line.data(), 0, row, w);
        }
    }
    return true;
}

// The merged pixel at the seed; 0 outside the canvas. False when its row
// cannot be had.
bool mergedKey(CMangaDoc& document, int x, int y, uint32_t& key)
{
    key = 0;
    if (y < 0 || y >= document.height())
        return true;
    const uint32_t* row = document.mergedRowCached(y, false);
    if (!row)
        return false;
    if (x >= 0 && x < document.width())
        key = row[x];
    return true;
}

} // namespace

bool buildMergedBarrier(CMangaDoc& document, CImageTile8& barrier, int x, int y, int tolerance,
                        bool selectionBarrier)
{
    const CBarrierTiming timing;
    const int w = document.width(), h = document.height();
    if (barrier.width != w || barrier.height != h)
        return false;
    document.clearMergedCache();
    uint32_t key = 0;
    const bool ok = mergedKey(document, x, y, key)
                    && markMergedRows(document, barrier, key, tolerance, [](int, int) { return true; });
    document.clearMergedCache();
    if (!ok)
        return false;
    const CMangaSelect* selection = document.currentSelection();
    if (selectionBarrier && selection && selection->mask.hasContent()) {
        TBlendParam8 add;
        add.op = kBlendAdd;
        add.color = 255;
        (void)blitImage(barrier, add, 0, 0, selection->mask);
    }
    barrier.compact();
    return true;
}

bool buildMergedBarrierNear(CMangaDoc& document, CImageTile8& barrier, int x, int y,
                            int tolerance)
{
    const int w = document.width(), h = document.height();
    if (barrier.width != w || barrier.height != h)
        return false;
    // The plain region first: while it stays small, the barrier is needed
    // only in the cells round it, since no closed region leaves it.
    constexpr int64_t kNearArea = 4194304; // 2048 by 2048
    CImageTile8 rough;
    bool near = rough.resize(w, h);
    if (near) {
        profiler()->begin(kRoughSlot);
        document.clearMergedCache();
        near = floodFillDocumentRef(document, rough, x, y, 255, tolerance, false, nullptr,
                                    &kNearArea);
        document.clearMergedCache();
        profiler()->end(kRoughSlot);
    }
    if (!near)
        return buildMergedBarrier(document, barrier, x, y, tolerance, false);
    const auto nearRough = [&rough](int c, int r) {
        for (int dr = -1; dr <= 1; ++dr)
            for (int dc = -1; dc <= 1; ++dc) {
                const int cc = c + dc, rr = r + dr;
                if (cc < 0 || rr < 0 || cc >= rough.cols || rr >= rough.rows)
                    continue;
                if (rough.tile(cc, rr) || rough.fillValue(cc, rr) != 0)
                    return true;
            }
        return false;
    };
    const CBarrierTiming timing;
    document.clearMergedCache();
    uint32_t key = 0;
    const bool ok = mergedKey(document, x, y, key)
                    && markMergedRows(document, barrier, key, tolerance, nearRough);
    document.clearMergedCache();
    if (!ok)
        return false;
    barrier.compact();
    return true;
}

bool closedRegionMergedForSelect(CMangaEvent* controller, int x, int y, CImageTile8& region,
                                 bool selectionBarrier)
{
    CMangaDoc* document = commandDocument(controller);
    const CPaintState* paint = commandPaintState(controller);
    if (!document || !paint)
        return false;
    CImageTile8 barrier;
    if (!barrier.resize(document->width(), document->height())
        || !region.resize(document->width(), document->height()))
        return false;
    return buildMergedBarrier(*document, barrier, x, y, 1, selectionBarrier)
           && floodFillClosingGaps(x, y, nullptr, barrier, region, paint->wandLeakSize);
}

bool closedRegionMerged(CMangaEvent* controller, int x, int y, CImageTile8& region,
                        const TRect* limit)
{
    CMangaDoc* document = commandDocument(controller);
    const CPaintState* paint = commandPaintState(controller);
    if (!document || !paint)
        return false;
    CImageTile8 barrier;
    if (!barrier.resize(document->width(), document->height())
        || !region.resize(document->width(), document->height()))
        return false;
    return buildMergedBarrierNear(*document, barrier, x, y, paint->bucketThreshold)
           && floodFillClosingGaps(x, y, limit, barrier, region, paint->bucketLeakSize);
}

namespace {

bool closeGapsOnLayer(const CMangaLayer& layer, int x, int y, int tolerance, int gapSize,
                      const TRect* limit, CImageTile8& region)
{
    CImageTile8 barrier;
    if (!barrier.resize(region.width, region.height))
        return false;
    buildLayerBarrier(layer, barrier, x, y, tolerance);
    return floodFillClosingGaps(x, y, limit, barrier, region, gapSize);
}

// Runs run(grid, flood) on the pixels an edit of the layer floods (its mask
// while the mask is edited) with the flood of their depth; false for a layer
// without pixels of a kind the flood takes.
template <class Run>
bool withFloodGrid(const CMangaLayer& layer, Run run)
{
    if (layer.isEditingMask())
        return run(layer.mask()->image, floodFillTile16);
    return valueOfEditedGrid(layer, false, [&](const auto& grid) {
        return run(grid, pickEditedDepth<TPlainImageOf<decltype(grid)>>(floodFillTile1, floodFillTile8,
                                                                         floodFillTile32, floodFillTile64));
    });
}

} // namespace

bool closedRegionLayer(CMangaEvent* controller, int x, int y, const CMangaLayer& layer,
                       const TRect* limit, CImageTile8& region)
{
    const CPaintState* paint = commandPaintState(controller);
    return paint
           && closeGapsOnLayer(layer, x, y, paint->wandThreshold, paint->wandLeakSize, limit,
                               region);
}

bool layerRegion(const CMangaLayer& layer, int x, int y, int tolerance, int gapSize,
                 CImageTile8& region)
{
    // The region takes the grid's size; the plain flood or the gap closing
    // then finds it.
    auto run = [&](const auto& grid, auto flood) {
        if (!region.resize(grid.width, grid.height) || region.width != grid.width
            || region.height != grid.height)
            return false;
        if (gapSize != 0)
            return closeGapsOnLayer(layer, x, y, tolerance, gapSize, nullptr, region);
        return flood(grid, region, x, y, uint8_t(255), tolerance, nullptr, nullptr);
    };
    return withFloodGrid(layer, run);
}

bool layerRegionOnCanvas(const CMangaLayer& layer, int canvasWidth, int canvasHeight, int x,
                         int y, int tolerance, const TRect* limit, CImageTile8& region)
{
    if (!region.resize(canvasWidth, canvasHeight) || region.width != canvasWidth)
        return false;
    const int ox = layer.editOffsetX(), oy = layer.editOffsetY();
    if (materialsShowOver(layer)) {
        // The layer as the canvas shows it: its materials over its pixels.
        CImageTile32 seen;
        if (!seen.resize(canvasWidth, canvasHeight) || !paste(seen, ox, oy, layer.grid32))
            return false;
        overlayMaterials(layer, seen, 0, 0);
        return floodFillTile32(seen, region, x, y, uint8_t(255), tolerance, limit, nullptr);
    }
    // The grid itself when it lies on the canvas as it is, else a copy placed
    // at its offset pixel for pixel.
    auto run = [&](const auto& grid, auto flood) {
        using Grid = std::decay_t<decltype(grid)>;
        if (ox == 0 && oy == 0 && grid.width == canvasWidth && grid.height == canvasHeight)
            return flood(grid, region, x, y, uint8_t(255), tolerance, limit, nullptr);
        Grid placed;
        if (!placed.resize(canvasWidth, canvasHeight) || placed.width != canvasWidth)
            return false;
        (void)paste(placed, ox, oy, grid);
        return flood(placed, region, x, y, uint8_t(255), tolerance, limit, nullptr);
    };
    return withFloodGrid(layer, run);
}

} // namespace vemo
