/*
 * Brings what is derived from a layer's pixels back in step after those pixels change. Refreshes
 * of a layer follow one path: its own caches first, then the document's merged picture and
 * pre-edit copies, then the view cache, and last the modified marks. Whole rebuilds run through
 * updateLayerCachesWith and partial ones through updateLayerCachesRect, while mask changes take a
 * path of their own that skips the layer's pixel caches. Rectangles arrive in layer or mask pixels
 * and are shifted to canvas pixels only for the view cache.
 */
#include "history/history_refresh.h"

#include "_manga/layer_mask.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "render/view_cache.h"

#include <type_traits>

namespace vemo {

namespace {

// The cells of rect (grid pixels) copied from src into dst, which must have
// src's grid; false when the grids differ.
template <class T>
bool copyCells(CImageTile<T, 128>& dst, const CImageTile<T, 128>& src, const TRect& rect)
{
    if (dst.cols != src.cols || dst.rows != src.rows)
        return false;
    TRect cells = rect;
    cells.toCells(128);
    // Clips the range to the grid; the ends are summed in 64 bits so that a huge width cannot
    // wrap. Cells starting at -1 with a width of 3 give c0 = 0 and c1 = 2, so columns 0 and 1 are
    // copied.
    const int c0 = cells.x < 0 ? 0 : cells.x, r0 = cells.y < 0 ? 0 : cells.y;
    const int64_t c1 = int64_t(cells.x) + cells.width, r1 = int64_t(cells.y) + cells.height;
    for (int r = r0; r < r1 && r < src.rows; ++r)
        for (int c = c0; c < c1 && c < src.cols; ++c) {
            if (const T* t = src.tile(c, r)) {
                if (!dst.copyIntoTile(c, r, *t))
                    return false;
            } else {
                // A cell without a tile in src still has a value, so dst takes it as a uniform
                // tile; skipping the cell would leave old pixels in dst.
                dst.setTileUniform(c, r, src.fillValue(c, r));
            }
        }
    return true;
}

void invalidateWholeView(CMangaDoc* document, CHistoryView* view)
{
    if (document && document->viewCache())
        document->viewCache()->invalidateAll();
    if (view)
        view->invalidateAll();
}

void markModified(CMangaDoc* document, CMangaLayer* layer)
{
    if (document)
        document->setModified();
    markLayerRestored(document, layer);
}

} // namespace

void markLayerRestored(CMangaDoc* document, CMangaLayer* layer)
{
    if (!layer)
        return;
    // The document's call is the one that can reach the folders around the layer; a layer of no
    // document marks just itself.
    if (document)
        document->markLayerChanged(layer);
    else
        layer->markChanged();
}

namespace {

void updateLayerCachesWith(CMangaLayer& layer, bool compactLevels,
                           CMipmap32::CLevelFeed* feed = nullptr)
{
    visitGrid(layer.kindGrid(), [&layer, compactLevels, feed](const auto& grid) {
        auto& levels = layer.levelsLike(grid);
        bool fed = false;
        // The visitor is compiled once per grid type, and this branch exists only where the levels
        // are a CMipmap32, the type the feed belongs to. For other depths fed stays false and
        // compactLevels decides below.
        if constexpr (std::is_same_v<std::decay_t<decltype(levels)>, CMipmap32>) {
            if (feed) {
                levels.rebuildCompactedWith(*feed);
                fed = true;
            }
        }
        if (!fed && compactLevels)
            levels.rebuildCompacted();
        else if (!fed)
            levels.rebuildFull();
        // Replaces the old bounds with those of the tiles, so they can shrink here, unlike in
        // updateLayerCachesRect.
        layer.contentBounds = grid.tileBounds();
    });
    layer.updateEffect(nullptr);
    // An 8-bit layer under a screen shows its dots, made from its pixels.
    layer.rebuildHalftonePreview();
    if (CLayerMask* mask = layer.mask())
        mask->updateMipmap();
    layer.setHistogramStale(true);
}

} // namespace

void updateLayerCaches(CMangaLayer& layer)
{
    updateLayerCachesWith(layer, false);
}

void updateLayerCachesCompacted(CMangaLayer& layer)
{
    updateLayerCachesWith(layer, true);
}

void updateLayerCachesCompacted(CMangaLayer& layer, CMipmap32::CLevelFeed& feed)
{
    updateLayerCachesWith(layer, true, &feed);
    feed.reset(); // a layer of another depth never took it
}

void updateLayerCachesRect(CMangaLayer& layer, const TRect& rect)
{
    if (rect.isNull())
        return;
    layer.updateLevelsRect(rect);
    layer.updateHalftoneRect(rect);
    TRect bounds = layer.contentBounds;
    // Aligned to cells because the bounds of a whole rebuild are counted in tiles too; the
    // intersection below cuts off what reaches past the layer's edge.
    TRect cells = rect;
    cells.alignToCell(128);
    bounds.unite(cells);
    // The bounds only ever grow here; a whole rebuild makes them exact.
    layer.contentBounds.setIntersection(bounds, TRect(layer.width(), layer.height()));
    layer.setHistogramStale(true);
}

void syncPreEditCopies(CMangaDoc& document, const CMangaLayer* layer, const TRect* rect)
{
    if (!layer || layer != document.currentLayer())
        return;
    if (!rect) {
        document.refreshCompositeCache();
        document.refreshMaskOverlay();
        return;
    }
    bool ok = true;
    // Only the cells under the rectangle are copied, which spares a full copy after a small undo;
    // the mask overlay is not touched on this path.
    visitGrid(layer->paintedGrid(), [&](const auto& grid) {
        ok = copyCells(document.compositeCacheLike(grid), grid, *rect);
    });
    // A failed copy may have stopped halfway, and a cache taken from another layer would be right
    // only inside rect: with layer 7 cached and layer 9 current, the rest would still show 7. Both
    // cases need the full copy.
    if (!ok || document.cachedLayerId() != layer->id())
        document.refreshCompositeCache();
}

void clearEffectCopies(CMangaDoc& document)
{
    for (int i = 0; i < document.layerCount(); ++i) {
        CMangaLayer* layer = document.layerAt(i);
        // Each depth is emptied whatever grid the layer uses now, so no kind test is needed.
        layer->savedTiles.grid64.clear();
        layer->savedTiles.grid32.clear();
        layer->savedTiles.grid16.clear();
        layer->savedTiles.grid8.clear();
        layer->savedTiles.grid1.clear();
    }
}

void refreshLayer(CHistoryView* view, CMangaLayer* layer, bool rebuild)
{
    if (!layer)
        return;
    updateLayerCaches(*layer);
    CMangaDoc* document = layer->owner();
    // With rebuild false the merged picture and the pre-edit copies keep their contents, though
    // the view is still invalidated below.
    if (document && rebuild) {
        document->clearMergedCache();
        syncPreEditCopies(*document, layer, nullptr);
    }
    invalidateWholeView(document, view);
    markModified(document, layer);
}

void refreshLayerRebuild(CHistoryView* view, CMangaLayer* layer)
{
    refreshLayer(view, layer, true);
}

void refreshLayerRect(CHistoryView* view, CMangaLayer* layer, int x, int y, int width, int height)
{
    if (!layer)
        return;
    const TRect rect(x, y, width, height);
    updateLayerCachesRect(*layer, rect);
    CMangaDoc* document = layer->owner();
    if (document) {
        document->clearMergedCache();
        syncPreEditCopies(*document, layer, &rect);
    }
    // The view works in canvas pixels.
    const TRect onCanvas(rect, layer->offsetX(), layer->offsetY());
    // The view cache gets the shifted rectangle: with a layer offset of -128, x = 200 in the layer
    // is x = 72 on the canvas.
    if (document && document->viewCache())
        document->viewCache()->invalidateRegion(onCanvas.x, onCanvas.y, onCanvas.width,
                                                onCanvas.height);
    markModified(document, layer);
    (void)view; // the caller renders the rectangle through the view's updateArea
}

void refreshLayerRectR(CHistoryView* view, CMangaLayer* layer, const TRect& rect)
{
    refreshLayerRect(view, layer, rect.x, rect.y, rect.width, rect.height);
}

void refreshMaskRect(CHistoryView* view, CMangaLayer* layer, int x, int y, int width, int height)
{
    if (!layer || !layer->mask())
        return;
    CLayerMask* mask = layer->mask();
    const TRect rect(x, y, width, height);
    // Only the mask's levels are redone, since the layer's own pixels did not change.
    mask->updateLevelsRect(rect);
    CMangaDoc* document = layer->owner();
    const TRect onCanvas(rect, mask->offsetX(), mask->offsetY());
    if (document && document->viewCache())
        document->viewCache()->invalidateRegion(onCanvas.x, onCanvas.y, onCanvas.width,
                                                onCanvas.height);
    markModified(document, layer);
    if (document) {
        document->clearMergedCache();
        // The overlay follows the current layer, so a mask change on another layer leaves it
        // alone.
        if (layer == document->currentLayer())
            document->refreshMaskOverlay();
    }
    (void)view; // the mask region is redrawn by the caller's updateArea
}

void refreshMaskRectR(CHistoryView* view, CMangaLayer* layer, const TRect& rect)
{
    refreshMaskRect(view, layer, rect.x, rect.y, rect.width, rect.height);
}

void refreshMask(CHistoryView* view, CMangaLayer* layer)
{
    if (!layer || !layer->mask())
        return;
    // The size is the mask's, not the layer's, because refreshMaskRect counts in mask pixels.
    refreshMaskRect(view, layer, 0, 0, layer->mask()->width(), layer->mask()->height());
    if (view)
        view->invalidateAll();
}

} // namespace vemo
