// The document's pre-edit copies of the current layer, selection and mask:
// they hold the state before the edit in progress, a stroke re-composes over
// them and cancelling copies them back, so they follow every change of the
// current layer. Also the liquify state (the displacement grids and each
// layer's effect copy), the sizes of every document cache, the memory
// accounting and the default layer names.
//
// A layer's effect copy is its savedTiles: the tiles as they were before the
// running liquify or erase-through stroke first reached them; its dirty
// cells say which of them hold that state. The erase-through step of the
// rasteriser lives here too, beside the liquify step.
#include "_manga/manga_doc.h"

#include "_manga/canvas_settings.h"
#include "_manga/document_anime.h"
#include "_manga/layer_edit_grid.h"
#include "_manga/layer_mask.h"
#include "_manga/manga_layer.h"
#include "_manga/manga_select.h"
#include "blend/blend_param.h"
#include "blend/span_cov16.h"
#include "brush/brush_info.h"
#include "brush/brush_script.h"
#include "brush/stroke_compose.h"
#include "brush/stroke_engine.h"
#include "brush/stroke_raster.h"
#include "core/parallel_items.h"
#include "core/ui_utils.h"
#include "image/tile_copy.h"
#include "image/tile_memory.h"
#include "image/tile_rows.h"
#include "render/overlay_images.h"
#include "render/view_cache.h"
#include "transform/samplers.h"

#include <algorithm>
#include <climits>
#include <type_traits>
#include <cstdlib>
#include <vector>

namespace vemo {

namespace {

// ---- Composite copies

// The cache follows the layer grid over the tiles the rectangle touches
// (whole tiles, also where the rectangle covers only part of one).
template <class T>
void updateCopyRect(CImageTile<T, 128>& cache, const CImageTile<T, 128>& grid, int x, int y, int w,
                    int h)
{
    if (x == 0 && y == 0 && w == grid.width && h == grid.height) {
        // A failed copy leaves the cache short of tiles: the stroke then
        // re-composes over less, nothing breaks.
        (void)vemo::copyFrom(cache, grid);
        return;
    }
    const TRect rect(x, y, w, h);
    copyTilesInRect(cache, grid, &rect);
}

// ---- The liquify warp of one layer

// Position p of the displacement pixel: x offset in the low, y offset in
// the high 32 bits, both signed 16.16.
inline int32_t displacementX(uint64_t d) { return int32_t(uint32_t(d)); }
inline int32_t displacementY(uint64_t d) { return int32_t(uint32_t(d >> 32)); }

// The value of the effect copy at a 16.16 position of the layer grid.
inline uint32_t samplePixel(const CImageTile32& src, int64_t x, int64_t y, int mode)
{
    uint32_t v = 0;
    if (mode == kSampleBilinear)
        (void)sampleBilinearTile32(src, x, y, v);
    else if (mode == kSampleBicubic)
        (void)sampleBicubicTile32(src, x, y, v, false);
    else
        v = src.getPixel(int(std::clamp<int64_t>(x >> 16, INT_MIN, INT_MAX)),
                         int(std::clamp<int64_t>(y >> 16, INT_MIN, INT_MAX)));
    return v;
}

inline uint8_t samplePixel(const CImageTile8& src, int64_t x, int64_t y, int mode)
{
    uint8_t v = 0;
    if (mode == kSampleBilinear)
        (void)sampleBilinearTile8(src, x, y, v);
    else if (mode == kSampleBicubic)
        (void)sampleBicubicTile8(src, x, y, v, false);
    else
        v = src.getPixel(int(std::clamp<int64_t>(x >> 16, INT_MIN, INT_MAX)),
                         int(std::clamp<int64_t>(y >> 16, INT_MIN, INT_MAX)));
    return v;
}

// Bits have nothing between them to interpolate: always the nearest pixel.
inline uint8_t samplePixel(const CImageTile1& src, int64_t x, int64_t y, int /*mode*/)
{
    return uint8_t(src.getPixel(int(std::clamp<int64_t>(x >> 16, INT_MIN, INT_MAX)),
                                int(std::clamp<int64_t>(y >> 16, INT_MIN, INT_MAX)))
                   & 1);
}

// One layer tile recomputed from the effect copy. Every job writes only its
// own tile and reads the effect copy and the displacement, which nothing
// writes meanwhile.
template <class T>
struct TWarpJob {
    const CImageTile<T, 128>* source = nullptr; // the effect copy
    const CImageTile64* displacement = nullptr; // canvas coordinates
    T* target = nullptr;                        // the layer's tile
    int x0 = 0;                                 // layer pixel of the tile's corner
    int y0 = 0;
    int offsetX = 0; // layer offset: canvas = layer + offset
    int offsetY = 0;
    int mode = 0;
};

template <class T>
void runWarpJob(TWarpJob<T>& job, int /*slot*/)
{
    for (int j = 0; j < 128; ++j) {
        const int y = job.y0 + j;
        for (int i = 0; i < 128; ++i) {
            const int x = job.x0 + i;
            const uint64_t d = job.displacement->getPixel(x + job.offsetX, y + job.offsetY);
            const int64_t sx = (int64_t(x) << 16) + displacementX(d);
            const int64_t sy = (int64_t(y) << 16) + displacementY(d);
            job.target->setPixelUnchecked(i, j, samplePixel(*job.source, sx, sy, job.mode));
        }
    }
}

// The layer grid's tile (or fill value) at (c, r) into the effect copy.
template <class T>
void saveTile(CImageTile<T, 128>& saved, const CImageTile<T, 128>& grid, int c, int r)
{
    if (const T* t = grid.tile(c, r)) {
        if (saved.copyIntoTile(c, r, *t))
            saved.setFillValue(c, r, grid.fillValue(c, r));
    } else {
        saved.setTileUniform(c, r, grid.fillValue(c, r));
    }
}

// The cells (128-pixel, layer coordinates) under a rectangle into the
// effect copy, when the two grids have one size.
template <class T>
void saveCells(CImageTile<T, 128>& saved, const CImageTile<T, 128>& grid, const TRect& rect)
{
    if (saved.cols != grid.cols || saved.rows != grid.rows)
        return;
    TRect range = rect;
    range.toCells(128);
    for (int r = std::max(range.y, 0); r < std::min<int64_t>(int64_t(range.y) + range.height, grid.rows); ++r)
        for (int c = std::max(range.x, 0); c < std::min<int64_t>(int64_t(range.x) + range.width, grid.cols); ++c)
            saveTile(saved, grid, c, r);
}

// The listed cells (layer coordinates) go into the effect copy; then every
// tile of rect whose effect copy holds something is sampled anew from it
// through the displacement.
template <class T>
void warpGrid(CImageTile<T, 128>& grid, CImageTile<T, 128>& saved, const std::vector<TRect>& cells,
              const CImageTile64& displacement, int mode, const TRect& rect, int offsetX,
              int offsetY)
{
    if (saved.cols != grid.cols || saved.rows != grid.rows || grid.tileCount == 0)
        return;
    for (const TRect& cell : cells) {
        TRect range = cell;
        range.toCells(128);
        for (int r = std::max(range.y, 0); r < std::min<int64_t>(int64_t(range.y) + range.height, grid.rows); ++r)
            for (int c = std::max(range.x, 0); c < std::min<int64_t>(int64_t(range.x) + range.width, grid.cols); ++c)
                saveTile(saved, grid, c, r);
    }

    TRect range = rect;
    range.toCells(128);
    std::vector<TWarpJob<T>> jobs;
    for (int r = std::max(range.y, 0); r < std::min<int64_t>(int64_t(range.y) + range.height, grid.rows); ++r)
        for (int c = std::max(range.x, 0); c < std::min<int64_t>(int64_t(range.x) + range.width, grid.cols); ++c) {
            const size_t i = size_t(r) * size_t(saved.cols) + size_t(c);
            if (!saved.tileAt(i) && saved.fillAt(i) == 0)
                continue;
            T* target = grid.getOrCreateTile(c, r);
            if (!target)
                continue;
            TWarpJob<T> job;
            job.source = &saved;
            job.displacement = &displacement;
            job.target = target;
            job.x0 = c * 128;
            job.y0 = r * 128;
            job.offsetX = offsetX;
            job.offsetY = offsetY;
            job.mode = mode;
            jobs.push_back(job);
        }
    parallelForEach<TWarpJob<T>, &runWarpJob<T>>(jobs);
}

// The layer re-sampled from its effect copy inside rect (layer
// coordinates): 32-, 8- and 1-bit layers; the other kinds stay.
void warpLayer(CMangaLayer& layer, const std::vector<TRect>& cells, const CImageTile64& displacement,
               int mode, const TRect& rect)
{
    const int ox = layer.offsetX(), oy = layer.offsetY();
    visitEditedGrid(layer, [&](auto& grid) {
        if constexpr (!std::is_same_v<TPlainImageOf<decltype(grid)>, CImage64>)
            warpGrid(grid, sameDepthGrid(layer.savedTiles, grid), cells, displacement, mode, rect,
                     ox, oy);
    });
}

// Puts back, for every dirty cell, the effect copy's tile or fill value.
template <class T>
bool restoreGrid(CImageTile<T, 128>& grid, const CImageTile<T, 128>& saved, const CDirtyGrid& dirty)
{
    if (saved.cols != grid.cols || saved.rows != grid.rows)
        return false;
    for (int r = 0; r < dirty.rows() && r < grid.rows; ++r)
        for (int c = 0; c < dirty.cols() && c < grid.cols; ++c) {
            const TDirtyCell* cell = dirty.cell(c, r);
            if (!cell || !cell->dirty)
                continue;
            if (const T* t = saved.tile(c, r)) {
                if (grid.copyIntoTile(c, r, *t))
                    grid.setFillValue(c, r, saved.fillValue(c, r));
            } else {
                grid.setTileUniform(c, r, saved.fillValue(c, r));
            }
        }
    return true;
}

// A cancelled liquify: the pixels of every dirty cell back from the effect
// copy, the caches there rebuilt, the cells forgotten.
void restoreDirtyCells(CMangaLayer& layer, void (*updateRect)(CMangaLayer&, const TRect&))
{
    if (layer.dirtyCells.isClean())
        return;
    bool restored = false;
    visitGrid(layer.rasterGrid(), [&](auto& grid) {
        restored = restoreGrid(grid, sameDepthGrid(layer.savedTiles, grid), layer.dirtyCells);
    });
    if (restored)
        updateRect(layer, layer.dirtyCells.dirtyCellBounds());
    layer.dirtyCells.clear();
}

// ---- Merging a mask into its layer

// Each row of the mask (at mx, my in the layer grid) takes its share of the
// layer's alpha or value away through the 16-bit coverage span of op.
// False, nothing changed, when a scratch row cannot be had.
template <class T, class Param, class TRow>
bool blendMaskRows(CImageTile<T, 128>& grid, const CImageTile16& mask, int mx, int my, TBlendOp op,
                   void (*blend)(const Param&, const uint16_t*, int, TRow*, int, int))
{
    const TRect area = intersectRects(TRect(mx, my, mask.width, mask.height),
                                      TRect(grid.width, grid.height));
    if (area.width <= 0 || area.height <= 0)
        return true;
    Param param;
    param.op = op;
    uint16_t* maskRow = mask.getLine(0, 0);
    typename CImageTile<T, 128>::Row* row = grid.getLine(0, 0);
    if (!maskRow || !row)
        return false;
    for (int y = area.y; y < area.y + area.height; ++y) {
        const int sx = area.x - mx, sy = y - my;
        // A mask value of 0 hides nothing: rows without mask content stay.
        if (!mask.hasLineData(sx, sy, area.width))
            continue;
        if (!mask.readLine(maskRow, sx, sy, area.width) || !grid.readLine(row, area.x, y, area.width))
            continue;
        blend(param, maskRow, sx, row, area.x, area.width);
        grid.writeLine(row, area.x, y, area.width);
    }
    return true;
}

// The mask merged into the pixels (64 and 32 bits: alpha erased in
// proportion; 16, 8 and 1 bits: value taken away), then removed. Folder,
// text, pen and adjustment layers lose the mask and keep their pixels; a
// vector layer keeps both. False, the mask kept and the pixels unchanged,
// when the rows to merge through cannot be had.
bool mergeMaskIntoLayer(CMangaLayer& layer)
{
    const CLayerMask* mask = layer.mask();
    if (!mask || layer.isVector())
        return false;
    const int mx = mask->offsetX() - layer.offsetX();
    const int my = mask->offsetY() - layer.offsetY();
    bool merged = true;
    if (layer.is16bpp())
        merged = blendMaskRows(layer.grid16, mask->image, mx, my, kBlendSub, blendSpanCov16To16);
    visitEditedGrid(layer, [&](auto& grid) {
        using TImage = TPlainImageOf<decltype(grid)>;
        const TBlendOp op =
            TImageBits<TImage>::value >= 32 ? kBlendEraseProportional : kBlendSub;
        merged = blendMaskRows(grid, mask->image, mx, my, op,
                               pickEditedDepth<TImage>(blendSpanCov16To1, blendSpanCov16To8,
                                                       blendSpanCov16To32, blendSpanCov16To64));
    });
    // A mask that could not be merged stays, so that nothing of it is lost.
    return merged && layer.removeMask();
}

// ---- Memory

// What a layer holds: its pixel grids with their levels, the effect copies,
// the mask, the edge effect, the materials and the vector objects.
uint64_t layerMemoryBytes(const CMangaLayer& layer)
{
    int64_t bytes = 0;
    bytes += tileImageBytes(layer.grid64) + mipmapLevelBytes(layer.mip64);
    bytes += tileImageBytes(layer.grid32) + mipmapLevelBytes(layer.mip32);
    bytes += tileImageBytes(layer.grid16) + mipmapLevelBytes(layer.mip16);
    bytes += tileImageBytes(layer.grid8) + mipmapLevelBytes(layer.mip8);
    bytes += tileImageBytes(layer.grid1) + mipmapLevelBytes(layer.mip1);
    bytes += tileImageBytes(layer.savedTiles.grid64) + tileImageBytes(layer.savedTiles.grid32)
             + tileImageBytes(layer.savedTiles.grid16) + tileImageBytes(layer.savedTiles.grid8)
             + tileImageBytes(layer.savedTiles.grid1);
    if (const CLayerMask* mask = layer.mask())
        bytes += mask->memoryUsage();
    bytes += layer.effect().memoryUsage();
    bytes += layer.materials().memoryUsage();
    bytes += layer.vectorObjects().memoryUsage();
    return bytes > 0 ? uint64_t(bytes) : 0;
}

// The bytes the grid of the layer's kind takes with every tile allocated.
uint64_t fullPixelBytes(const CMangaLayer& layer)
{
    return valueOfGrid(layer.paintedGrid(), uint64_t(0), [](const auto& grid) {
        const uint64_t bits = TImageBits<TPlainImageOf<decltype(grid)>>::value;
        return uint64_t(grid.tileCount) * (128u * 128u * bits / 8u);
    });
}

template <class T>
uint64_t presentTileBytes(const CImageTile<T, 128>& grid, uint64_t perTile)
{
    return uint64_t(presentTileCount(grid)) * perTile;
}

} // namespace

// ---- Pre-edit copies

void CMangaDoc::refreshCompositeCache()
{
    m_compositeCache64.clear();
    m_compositeCache32.clear();
    m_compositeCache16.clear();
    m_compositeCache8.clear();
    m_compositeCache1.clear();
    const CMangaLayer* layer = currentLayer();
    if (!layer)
        return;
    m_cachedLayerId = layer->id();
    // A failed copy leaves the cache short of tiles, read as the layer's
    // fill values: the stroke then re-composes over less, nothing breaks.
    // Every change of the current layer copies it whole, so a canvas-sized
    // layer is copied on several cores.
    visitGrid(layer->paintedGrid(),
              [this](const auto& grid) { (void)copyFromParallel(compositeCacheLike(grid), grid); });
    (void)m_strokeBuffers.resizeTwo(layer->width(), layer->height());
}

void CMangaDoc::updateCompositeRect(int x, int y, int w, int h)
{
    const CMangaLayer* layer = currentLayer();
    if (!layer)
        return;
    m_cachedLayerId = layer->id();
    visitGrid(layer->paintedGrid(), [&](const auto& grid) {
        updateCopyRect(compositeCacheLike(grid), grid, x, y, w, h);
    });
    m_strokeBuffers.clearLast();
}

void CMangaDoc::refreshSelectionOverlay()
{
    m_selectionOverlay.clear();
    if (const CMangaSelect* selection = currentSelection())
        (void)vemo::copyFrom(m_selectionOverlay, selection->mask);
}

void CMangaDoc::refreshMaskOverlay()
{
    m_maskOverlay.clear();
    const CMangaLayer* layer = currentLayer();
    if (layer && layer->hasMask())
        (void)vemo::copyFrom(m_maskOverlay, layer->mask()->image);
}

void CMangaDoc::updateMaskOverlayRect(int x, int y, int w, int h)
{
    const CMangaLayer* layer = currentLayer();
    if (!layer || !layer->hasMask())
        return;
    const CImageTile16& mask = layer->mask()->image;
    if (x == 0 && y == 0 && w == mask.width && h == mask.height) {
        (void)vemo::copyFrom(m_maskOverlay, mask);
        return;
    }
    // The copying blit clips to both grids.
    (void)pasteRect(m_maskOverlay, mask, TRect(x, y, w, h));
}

void CMangaDoc::updateSelectionOverlay(int x, int y, int w, int h)
{
    const CMangaSelect* selection = currentSelection();
    if (!selection)
        return;
    const CImageTile8& mask = selection->mask;
    if (x == 0 && y == 0 && w == mask.width && h == mask.height) {
        (void)vemo::copyFrom(m_selectionOverlay, mask);
        return;
    }
    (void)pasteRect(m_selectionOverlay, mask, TRect(x, y, w, h));
}

void CMangaDoc::updateAllThumbnails()
{
    for (int i = 0; i < layerCount(); ++i)
        layerAt(i)->updateThumbnail();
}

void CMangaDoc::updateAllCaches()
{
    for (int i = 0; i < layerCount(); ++i)
        layerAt(i)->updateCacheAndThumbnail();
}

void CMangaDoc::finishLayerStroke(const TRect& rect)
{
    CMangaLayer* layer = currentLayer();
    if (!layer || layer->id() != m_cachedLayerId || rect.isNull())
        return;
    // copyRect leaves the grid alone when the sizes differ.
    const TTileGridRef grid =
        layer->isFolder() ? TTileGridRef(&layer->grid32) : layer->paintedGrid();
    visitGrid(grid, [&](auto& g) { copyRect(g, compositeCacheLike(g), rect); });
}

void CMangaDoc::finishMaskStroke(const TRect& rect)
{
    CMangaLayer* layer = currentLayer();
    if (!layer || !layer->hasMask() || rect.isNull())
        return;
    copyRect(layer->mask()->image, m_maskOverlay, rect);
}

void CMangaDoc::finishSelectionStroke(const TRect& rect)
{
    CMangaSelect* selection = currentSelection();
    if (!selection || rect.isNull())
        return;
    copyRect(selection->mask, m_selectionOverlay, rect);
}

void CMangaDoc::releaseCompositeCache()
{
    m_compositeCache64.clear();
    m_compositeCache32.clear();
    m_compositeCache16.clear();
    m_compositeCache8.clear();
    m_compositeCache1.clear();
    m_cachedLayerId = -1;
    if (const CMangaLayer* layer = currentLayer())
        (void)m_strokeBuffers.resizeTwo(layer->width(), layer->height());
}

void CMangaDoc::refreshForLayer(int index)
{
    refreshCopiesFor(index, true);
}

void CMangaDoc::refreshCopiesFor(int index, bool copyPixels)
{
    if (copyPixels)
        refreshCompositeCache();
    else
        releaseCompositeCache();
    refreshSelectionOverlay();
    refreshMaskOverlay();
    resizeStrokeBuffers();
    if (isDocumentAnimeEnabled(m_anime))
        followDocumentAnimeFrame(m_anime, topLevelIndex(index));
}

void CMangaDoc::refreshCurrent()
{
    refreshForLayer(currentIndexOrNone());
    markAncestorsActive();
}

void CMangaDoc::removeCurrentMask()
{
    CMangaLayer* layer = currentLayer();
    if (!layer || !layer->hasMask())
        return;
    (void)layer->removeMask();
    rebuildLayerCaches(*layer);
    refreshCurrent();
}

void CMangaDoc::applyCurrentMask()
{
    CMangaLayer* layer = currentLayer();
    if (!layer || !layer->hasMask())
        return;
    (void)mergeMaskIntoLayer(*layer);
    rebuildLayerCaches(*layer);
    refreshCurrent();
}

// ---- Layer cache upkeep

void CMangaDoc::rebuildLayerCaches(CMangaLayer& layer)
{
    const bool held = visitGrid(layer.kindGrid(), [&layer](const auto& grid) {
        layer.levelsLike(grid).rebuildCompacted();
        layer.contentBounds = grid.tileBounds();
    });
    if (!held)
        layer.contentBounds = TRect();
    layer.updateEffect(nullptr);
}

void CMangaDoc::updateLayerCacheRect(CMangaLayer& layer, const TRect& area)
{
    // Callers hand over grown and aligned rectangles that may reach past
    // the grid.
    const TRect rect = intersectRects(area, TRect(layer.width(), layer.height()));
    if (rect.isNull())
        return;
    layer.updateLevelsRect(rect);
    visitGrid(layer.paintedGrid(), [&](const auto& grid) {
        layer.levelsLike(grid).compactLevels(rect.x, rect.y, rect.width, rect.height);
        layer.contentBounds = grid.tileBounds();
    });
    if (layer.is8bpp())
        layer.updateHalftoneRect(rect);
}

// ---- Liquify

void CMangaDoc::maxDisplacement(const CImageTile<CImage64, 128>& grid, const TRect& rect, int& mx,
                                int& my)
{
    int ax = 0, ay = 0;
    TRect cells = rect;
    cells.toCells(128);
    const int64_t r1 = std::min<int64_t>(int64_t(cells.y) + cells.height, grid.rows);
    const int64_t c1 = std::min<int64_t>(int64_t(cells.x) + cells.width, grid.cols);
    for (int r = std::max(cells.y, 0); r < r1; ++r)
        for (int c = std::max(cells.x, 0); c < c1; ++c)
            if (const CImage64* t = grid.tile(c, r)) {
                int a = 0, b = 0;
                t->maxAbsComponents(a, b);
                ax = std::max(ax, a);
                ay = std::max(ay, b);
            }
    mx = (ax >> 16) + 1;
    my = (ay >> 16) + 1;
}

void CMangaDoc::warpSelectedLayers(int samplingMode, const TRect& rect, bool markDirty)
{
    const CMangaLayer* current = currentLayer();
    if (!current)
        return;
    const TRect r(rect, current->offsetX(), current->offsetY());
    const CImageTile64& displacement = m_strokeBuffers.displacement64;
    int mx = 1, my = 1;
    maxDisplacement(displacement, r, mx, my);
    TRect g = r;
    g.inflate(mx, my);
    g.alignToGrid(128, 128);

    std::vector<TRect> cells;
    for (int i = 0; i < layerCount(); ++i) {
        CMangaLayer* layer = layerAt(i);
        if (!layer->isVisible() || layer->isHiddenOrLocked() || !isLayerSelectedInTree(i))
            continue;
        const TRect q(g, -layer->offsetX(), -layer->offsetY());
        if (intersectRects(q, layer->contentBounds).isNull())
            continue;
        cells.clear();
        if (markDirty) {
            layer->dirtyCells.markRect(q);
            layer->dirtyCells.takeNewDirtyCells(cells);
        }
        warpLayer(*layer, cells, displacement, samplingMode, q);
        updateLayerCacheRect(*layer, q);
    }
}

namespace {

// The rasteriser's liquify step: the dabs have moved the displacement field
// of the document's stroke buffers, and the selected layers follow it over
// the region (target-layer pixels). An engine bound to buffers of its own
// (a preview) has nothing to warp.
void warpForStroke(CStrokeEngine& engine, const CBrushInfo& /*brush*/, const TRect& region)
{
    CMangaDoc* doc = engine.document();
    if (!doc || engine.buffers() != &doc->strokeBuffers())
        return;
    doc->warpSelectedLayers(kLiquifyWarpSampling, region, true);
}

// Registered when the program loads, as the rasteriser itself is.
const bool g_liquifyStepRegistered = (setLiquifyStep(&warpForStroke), true);

// ---- Erase-through

// Whether an erase-through stroke reaches layer i: shown with all its
// folders, neither it nor a folder locked, not a clipping layer when the
// canvas leaves those out of multi-layer work, and inside the brush's
// scope (0 every layer, 1 the layers beside the current one or inside the
// current folder, 2 the selected layers).
bool erasesThrough(const CMangaDoc& doc, int i, int scope, int parent)
{
    const CMangaLayer* layer = doc.layerAt(i);
    if (!layer || !doc.isLayerVisibleInTree(i) || doc.isLayerLockedInTree(i))
        return false;
    const CCanvasSettings* settings = doc.canvasSettings();
    if (settings && settings->pickSkipsClipping != 0 && layer->isClipping())
        return false;
    if (scope == 2)
        return doc.isLayerSelectedInTree(i);
    if (scope == 1)
        return layer->parentId() == parent;
    return true;
}

// One layer grid's cells the stroke reaches for the first time kept in its
// saved tiles, the grid rebuilt over q (layer pixels) from those pre-stroke
// tiles, then the coverage taken away through op at the coverage's part
// under q.
template <class P, class T>
void eraseGridThrough(CImageTile<T, 128>& grid, CImageTile<T, 128>& saved, const std::vector<TRect>& newCells,
                      const CImageTile16& coverage, const TRect& q, int offsetX, int offsetY,
                      decltype(P::op) op, decltype(P::opacity) opacity)
{
    for (const TRect& cell : newCells)
        saveCells(saved, grid, cell);
    P param;
    param.op = op;
    param.opacity = opacity;
    if (!restoreTileRegion(grid, saved, q))
        return;
    (void)blendStrokeRect<CImage16, T>(param, grid, q.x, q.y, coverage,
                                       TRect(q, offsetX, offsetY), true);
}

// The rasteriser's erase-through step: the stroke so far (coverage, in
// document pixels) is erased from every eligible layer over the region.
// Each layer first keeps, the first time the stroke reaches a cell, its
// tile there in its saved tiles, so the region is rebuilt from the layer
// as it was before the stroke and redrawing a region erases it once; the
// commit and the cancel read the same saved tiles. 16-bit layers stay; a
// 1-bit layer takes only the eraser kind. An engine bound to buffers of its
// own (a preview) leaves the document alone.
void eraseThroughLayers(CStrokeEngine& engine, const CBrushInfo& brush, const TRect& bufferRegion,
                        const CImageTile16& coverage)
{
    CMangaDoc* doc = engine.document();
    if (!doc || engine.buffers() != &doc->strokeBuffers() || bufferRegion.isNull())
        return;
    const CMangaLayer* current = doc->currentLayer();
    const int parent = !current ? -1 : (current->isFolder() ? current->id() : current->parentId());
    const int scope = brush.unified.eraseScope;
    // The eraser's dabs carry the brush opacity in the coverage already;
    // the unified strokes' coverage is at full strength and takes it here.
    const double alpha = brush.isErase() ? 1.0 : std::clamp(brush.alpha, 0.0, 1.0);
    const auto opacity8 = uint8_t(alpha * 255.0);
    const auto opacity16 = uint16_t(alpha * 65535.0);
    const bool eraserKind = brush.isErase();
    std::vector<TRect> cells;
    for (int i = 0; i < doc->layerCount(); ++i) {
        CMangaLayer& layer = *doc->layerAt(i);
        const int kind = layer.type();
        const bool erasable = kind == kLayerType64Bit || kind == kLayerType32Bit
                              || kind == kLayerType8Bit || (kind == kLayerType1Bit && eraserKind);
        if (!erasable || !erasesThrough(*doc, i, scope, parent))
            continue;
        const int ox = layer.offsetX(), oy = layer.offsetY();
        const TRect q = intersectRects(TRect(bufferRegion, -ox, -oy), layer.contentBounds);
        if (q.isNull())
            continue;
        cells.clear();
        layer.dirtyCells.markRect(q);
        layer.dirtyCells.takeNewDirtyCells(cells);
        switch (kind) {
        case kLayerType64Bit:
            eraseGridThrough<TBlendParam64>(layer.grid64, layer.savedTiles.grid64, cells, coverage, q, ox, oy,
                                            kBlendEraseProportional, opacity16);
            break;
        case kLayerType32Bit:
            eraseGridThrough<TBlendParam32>(layer.grid32, layer.savedTiles.grid32, cells, coverage, q, ox, oy,
                                            kBlendEraseProportional, opacity8);
            break;
        case kLayerType8Bit:
            eraseGridThrough<TBlendParam8>(layer.grid8, layer.savedTiles.grid8, cells, coverage, q, ox, oy,
                                           kBlendSub, opacity8);
            break;
        default:
            eraseGridThrough<TBlendParam1>(layer.grid1, layer.savedTiles.grid1, cells, coverage, q, ox, oy,
                                           kBlendSub, opacity8);
            break;
        }
        // The layer's levels follow here, whichever way the stroke tool
        // refreshes its own target.
        layer.updateLevelsRect(intersectRects(q, TRect(layer.width(), layer.height())));
    }
}

// Registered when the program loads, as the liquify step is.
const bool g_eraseThroughStepRegistered = (setEraseThroughStep(&eraseThroughLayers), true);

// What bs_pixel_get_layer reads: the layer `relative` places above (below,
// when negative) the current one, at the same canvas pixel. Raster layers
// of 32, 8 and 1 bits answer as the script reads its own target; every
// other kind, and a place outside the stack, reads 0, 0, 0, 0.
bool readScriptLayerPixel(const CMangaDoc& doc, int relative, int canvasX, int canvasY,
                          uint32_t& argb)
{
    const int64_t index = int64_t(doc.currentIndexOrNone()) + relative;
    if (doc.layerCount() == 0 || index < 0 || index >= doc.layerCount())
        return false;
    const CMangaLayer* layer = doc.layerAt(int(index));
    if (!layer)
        return false;
    const int64_t x = int64_t(canvasX) - layer->offsetX();
    const int64_t y = int64_t(canvasY) - layer->offsetY();
    auto inside = [x, y](const auto& grid) {
        return x >= 0 && y >= 0 && x < grid.width && y < grid.height;
    };
    switch (layer->type()) {
    case kLayerType32Bit:
        argb = inside(layer->grid32) ? layer->grid32.getPixel(int(x), int(y)) : 0u;
        return true;
    case kLayerType8Bit: {
        if (!inside(layer->grid8)) {
            argb = 0xFFFFFFFFu;
            return true;
        }
        const uint32_t g = 255u - layer->grid8.getPixel(int(x), int(y));
        argb = 0xFF000000u | g << 16 | g << 8 | g;
        return true;
    }
    case kLayerType1Bit:
        argb = inside(layer->grid1) && layer->grid1.getPixel(int(x), int(y)) != 0 ? 0xFF000000u
                                                                                 : 0xFFFFFFFFu;
        return true;
    default:
        return false;
    }
}

const bool g_scriptLayerReaderRegistered =
    (setScriptLayerPixelReader(&readScriptLayerPixel), true);

} // namespace

void CMangaDoc::clearLiquifyCache()
{
    m_strokeBuffers.displacement64.clear();
    m_strokeBuffers.displacementSpare.clear();
    clearEffectCopies();
}

void CMangaDoc::clearEffectCopies()
{
    for (int i = 0; i < layerCount(); ++i)
        layerAt(i)->clearSavedTiles();
}

void CMangaDoc::resetStrokeBuffers(bool alsoEffectCopies)
{
    m_strokeBuffers.clear(true, false);
    m_strokeBuffers.clearLast();
    if (alsoEffectCopies)
        clearEffectCopies();
}

void CMangaDoc::flushDirtyRegions()
{
    for (int i = 0; i < layerCount(); ++i)
        restoreDirtyCells(*layerAt(i), &CMangaDoc::updateLayerCacheRect);
}

bool CMangaDoc::anyDirtyRegions() const
{
    for (int i = 0; i < layerCount(); ++i)
        if (!layerAt(i)->dirtyCells.isClean())
            return true;
    return false;
}

// ---- Canvas size

void CMangaDoc::setCanvasSize(int w, int h)
{
    clampImageSize(w, h);
    m_width = w;
    m_height = h;

    clearMergedCache();
    (void)m_mergedTiles.resize(w, h);
    if (m_viewCache)
        (void)m_viewCache->reset(w, h);

    // The rows were freed by clearMergedCache; the new slots start empty.
    std::free(m_mergedRows);
    m_mergedRows = static_cast<uint32_t**>(std::calloc(size_t(h), sizeof(uint32_t*)));
    m_mergedRowCount = m_mergedRows ? h : 0;
    std::free(m_rowBuffer);
    m_rowBuffer = static_cast<uint32_t*>(std::malloc(size_t(w) * sizeof(uint32_t)));

    (void)m_strokeBuffers.resize(w, h);
    // A new size drops the displacement, and with it what was pending.
    if (!m_strokeBuffers.displacement64.hasContent())
        m_liquifyPending = 0;
    (void)m_compositeCache64.resize(w, h);
    (void)m_compositeCache32.resize(w, h);
    (void)m_compositeCache16.resize(w, h);
    (void)m_compositeCache8.resize(w, h);
    (void)m_compositeCache1.resize(w, h);
    (void)m_selectionOverlay.resize(w, h);
    (void)m_maskOverlay.resize(w, h);
    m_overview.resizeReduced(w / 4, h / 4);
}

void CMangaDoc::resetWithSize(int w, int h)
{
    setCanvasSize(w, h);
    layers().deleteAll();
    m_selections.deleteAll();
    // No layer is left for a pending liquify to belong to.
    clearLiquifyCache();
    m_liquifyPending = 0;
    if (m_overlays)
        m_overlays->clear();
    // The stored (clamped) size, so the selection always matches the canvas.
    (void)addSizedSelection(m_width, m_height);
    m_comicGuide.fitToDocument(*this);
    m_comicGuide.visible = 0;
}

void CMangaDoc::allocLayerLevels(CMangaLayer* layer)
{
    resizeStrokeBuffers();
    if (!layer)
        return;
    visitGrid(layer->rasterGrid(), [layer](const auto& grid) {
        auto& levels = layer->levelsLike(grid);
        if (levels.base)
            (void)levels.resizeLevels();
    });
}

// ---- Memory and names

uint64_t CMangaDoc::memoryUsage() const
{
    uint64_t bytes = m_overview.memoryBytes();
    bytes += m_strokeBuffers.memoryUsage();
    bytes += presentTileBytes(m_compositeCache64, 131072u);
    bytes += presentTileBytes(m_compositeCache32, 65536u);
    bytes += presentTileBytes(m_mergedTiles, 65536u);
    bytes += presentTileBytes(m_compositeCache16, 32768u);
    bytes += presentTileBytes(m_compositeCache8, 16384u);
    bytes += presentTileBytes(m_compositeCache1, 2048u);
    for (int i = 0; i < layerCount(); ++i)
        bytes += layerMemoryBytes(*layerAt(i));
    for (int i = 0; i < m_selections.count(); ++i)
        if (const CMangaSelect* s = m_selections.at(i)) {
            const int64_t n = s->memoryUsage();
            bytes += n > 0 ? uint64_t(n) : 0;
        }
    return bytes;
}

uint64_t CMangaDoc::maxLayerBytes() const
{
    uint64_t best = 0;
    for (int i = 0; i < layerCount(); ++i)
        best = std::max(best, fullPixelBytes(*layerAt(i)));
    return best;
}

std::wstring CMangaDoc::uniqueLayerName(const std::wstring& base) const
{
    // A candidate is base and a decimal number without leading zeros, so
    // only such names can block one. With n layers one of 1..n + 1 is free:
    // one pass marks the numbers taken, instead of comparing every candidate
    // with every name.
    const int count = layerCount();
    std::vector<bool> taken(size_t(count) + 2, false);
    for (int i = 0; i < count; ++i) {
        const std::wstring& name = layerAt(i)->name();
        if (name.size() <= base.size() || name.compare(0, base.size(), base) != 0)
            continue;
        const size_t first = base.size();
        if (name[first] < L'1' || name[first] > L'9' || name.size() - first > 10)
            continue;
        int64_t n = 0;
        bool digits = true;
        for (size_t k = first; k < name.size() && digits; ++k) {
            digits = name[k] >= L'0' && name[k] <= L'9';
            n = n * 10 + (name[k] - L'0');
        }
        if (digits && n < int64_t(taken.size()))
            taken[size_t(n)] = true;
    }
    size_t n = 1;
    while (n < taken.size() && taken[n])
        ++n;
    return base + std::to_wstring(n);
}

} // namespace vemo
