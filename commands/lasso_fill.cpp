/*
 * Turns a finished lasso outline into a fill. The points are smoothed and then either filled
 * directly as a polygon or scanned into an 8-bit coverage, inside which closed areas are searched
 * on the current layer or on the merged image. The areas found form a second canvas-sized
 * coverage, which is grown or shrunk, smoothed if asked, and handed to the coverage fill. The
 * colour is applied only in that last step, so a search or mask step that fails paints nothing.
 */
#include "commands/lasso_fill.h"

#include "_manga/layer_edit_grid.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "_manga/manga_select.h"
#include "blend/blend_op.h"
#include "blend/blend_param.h"
#include "brush/paint_state.h"
#include "commands/coverage_fill.h"
#include "commands/edit_command.h"
#include "commands/shape_fill_commands.h"
#include "core/profiler.h"
#include "draw/polygon_fill.h"
#include "draw/polyline_smoothing.h"
#include "filter/closed_areas.h"
#include "filter/mask_edges.h"
#include "filter/mask_morphology.h"
#include "image/region_blend.h"
#include "image/tile_rows.h"

#include <algorithm>

namespace vemo {

namespace {

// The finder's settings, gathered once so that both references are searched alike; value is the
// mark a found pixel gets in the region.
struct TLassoOptions {
    int kind;
    uint8_t value;
    int threshold;
    bool skipNarrow;
    int gapSize;
};

// The grid placed on a canvas-sized copy at its exact pixel offset, then
// its closed areas; 0 when the copy cannot be had.
template <class Grid, class Find>
int findOnPlaced(const Grid& grid, int ox, int oy, const CImageTile8& lasso, CImageTile8& region,
                 const TLassoOptions& o, Find find)
{
    // Layer, lasso and region must share canvas coordinates for the finder. With an offset of (10,
    // -4), grid pixel (0, 4) lands on canvas pixel (10, 0).
    Grid placed;
    if (!placed.resize(lasso.width, lasso.height) || !paste(placed, ox, oy, grid))
        return 0;
    return find(region, placed, lasso, o.kind, o.value, o.threshold, o.skipNarrow, o.gapSize);
}

int findOnLayer(const CMangaLayer& layer, const CImageTile8& lasso, CImageTile8& region,
                const TLassoOptions& o)
{
    const int ox = layer.offsetX(), oy = layer.offsetY();
    int found = 0; // 16 bits: nothing to find
    visitEditedGrid(layer, [&](const auto& grid) {
        // The finder is picked at compile time to match the pixel type of the visited grid.
        found = findOnPlaced(grid, ox, oy, lasso, region, o,
                             pickEditedDepth<TPlainImageOf<decltype(grid)>>(
                                 findClosedAreas1, findClosedAreas8, findClosedAreas32,
                                 findClosedAreas64));
    });
    return found;
}

// The merged image over the rows and columns the finder looks at (the
// lasso's tile bounds and 2 pixels round them).
int findOnMerged(CMangaDoc& doc, const CImageTile8& lasso, CImageTile8& region,
                 const TLassoOptions& o)
{
    CImageTile32 merged;
    if (!merged.resize(lasso.width, lasso.height))
        return 0;
    TRect area = lasso.tileBounds();
    area.inflate(2, 2);
    // Inflating can push the rectangle off the canvas, to x = -2 for a lasso that touches the
    // first tile column; the clip keeps the row reads and setPixel inside.
    area = intersectRects(area, TRect(lasso.width, lasso.height));
    doc.clearMergedCache();
    bool complete = true;
    for (int y = area.y; y < area.y + area.height && complete; ++y) {
        const uint32_t* row = doc.mergedRowCached(y, false);
        // A null row ends the loop and the search is given up, since rows left unfilled would pass
        // for empty canvas.
        complete = row != nullptr;
        for (int x = area.x; row && x < area.x + area.width; ++x)
            merged.setPixel(x, y, row[x]);
    }
    // Cleared on the failing path too, so that rows cached for this search do not outlive it.
    doc.clearMergedCache();
    if (!complete)
        return 0;
    return findClosedAreas32(region, merged, lasso, o.kind, o.value, o.threshold, o.skipNarrow,
                             o.gapSize);
}

} // namespace

// A pending liquify is committed before the layer is examined, so the search and the fill work on
// its result. The cheap refusals come next, ahead of allocating and searching canvas-sized images.
bool fillLassoClosed(CMangaEvent* controller, const CImageTile8& lasso, uint32_t colour,
                     int opacity)
{
    (void)commitLiquify(controller);
    TEditContext context(controller);
    CMangaLayer* layer = context.currentLayer();
    const CPaintState* paint = commandPaintState(controller);
    if (!layer || !paint || !context.history || layer->isHiddenOrLocked())
        return false;
    const int type = layer->type();
    // Relies on the raster types being numbered in one run from 1-bit to 64-bit; 16-bit lies
    // within that run and is excluded by itself.
    if (type < kLayerType1Bit || type > kLayerType64Bit || type == kLayerType16Bit)
        return false;
    CMangaDoc& doc = *context.doc;
    // An opacity of 0 would mark found areas with 0, the same as pixels not found.
    if (lasso.width != doc.width() || lasso.height != doc.height() || opacity <= 0)
        return false;
    // Capped before the cast: 300 becomes 255, where a bare cast to uint8_t would wrap to 44.
    const TLassoOptions options{paint->fillLassoMode2, uint8_t(opacity > 255 ? 255 : opacity),
                                paint->fillLassoThreshold, paint->fillLassoNarrow,
                                paint->fillLassoLeakSize};
    CImageTile8 region;
    if (!region.resize(lasso.width, lasso.height))
        return false;
    const int floods = paint->fillLassoMode1 == 1 ? findOnLayer(*layer, lasso, region, options)
                                                  : findOnMerged(doc, lasso, region, options);
    if (floods == 0 || !region.hasContent())
        return false;
    const int expand = paint->fillLassoExtend;
    // The sign picks the operation and the finder's areas stay as they are at 0; -2 shrinks by 2.
    // This precedes the smoothing, so that the smoothing works on the final edge.
    if (expand > 0 && !extendMaskTile8(region, expand, nullptr))
        return false;
    if (expand < 0 && !shrinkMask(region, -expand, nullptr))
        return false;
    if (paint->fillLassoOption2
        && !smoothMaskEdges(
            region, intersectRects(region.tileBounds(), TRect(region.width, region.height))))
        return false;
    return fillCoverageEditTarget(controller, colour, region, "FillLasso (Closed)",
                                  "FillLasso (Closed)");
}

bool fillShapeFromTool(CMangaEvent* controller, std::vector<TPointD>& points, uint32_t colour,
                       int opacity)
{
    // The debug window's selection timing reads slots 63 (the outline), 64
    // (the selection limit) and 65 (the fill).
    constexpr unsigned kSlotOutline = 63, kSlotLimit = 64, kSlotFill = 65;
    std::vector<TPointD> smooth;
    smoothPolyline(points, smooth);
    // Emptied before the checks below, so the caller's points are used up even when nothing is
    // filled.
    points.clear();
    const CPaintState* paint = commandPaintState(controller);
    const CMangaDoc* doc = commandDocument(controller);
    if (!paint || !doc)
        return false;
    CProfiler* timing = profiler();
    if (!paint->fillLassoOption1) {
        timing->begin(kSlotOutline);
        const bool filled = fillPolygonOnce(controller, smooth, colour, opacity, paint->fillLassoOption2);
        timing->end(kSlotOutline);
        return filled;
    }
    CImageTile8 lasso;
    if (!lasso.resize(doc->width(), doc->height()))
        return false;
    timing->begin(kSlotOutline);
    // With the non-zero rule, a lasso that loops over itself in the same direction stays solid
    // where the loops overlap; an even-odd rule would leave a hole there.
    TPolygonFill fill(false);
    fill.setNonZero();
    // Fewer than three points enclose nothing; the lasso then stays empty and the content check
    // below returns false.
    if (smooth.size() >= 3)
        (void)fillPolygonTile8(&fill, lasso, smooth, uint8_t(std::clamp(opacity, 0, 255)), 255);
    timing->end(kSlotOutline);
    if (!lasso.hasContent())
        return false;
    const CMangaSelect* selection = doc->currentSelection();
    // A selection without content means no limit. Intersecting with it would erase the whole
    // lasso.
    if (selection && selection->mask.tileCount > 0 && selection->mask.hasContent()) {
        timing->begin(kSlotLimit);
        TBlendParam8 limit;
        limit.op = kBlendIntersect;
        (void)blendTile8ToTile8InPlace(limit, lasso, selection->mask,
                                       TRect(lasso.width, lasso.height));
        timing->end(kSlotLimit);
    }
    timing->begin(kSlotFill);
    // The opacity is passed again because the lasso values only tell inside from outside; the
    // strength of the fill comes from this argument.
    const bool filled = fillLassoClosed(controller, lasso, colour, opacity);
    timing->end(kSlotFill);
    return filled;
}

} // namespace vemo
