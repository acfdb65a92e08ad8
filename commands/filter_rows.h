// The frame every filter command shares: a filter is a row type that lists
// the layer kinds it has a variant for (TRowKinds) and runs on one grid with
// one scope (run overloads for CImageTile64, 32, 8, 16 and 1). applyRow
// filters every target under one undo record; previewRow renders the row
// into the preview's fresh copies of the targets.
//
// For the filter command files only: it needs the document, the layers and
// the preview, and keeps no state of its own.
#pragma once

#include "_manga/layer_edit_grid.h"
#include "_manga/layer_property.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "_manga/manga_select.h"
#include "commands/filter_command.h"
#include "image/image_base.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace vemo {

namespace filter_rows {

constexpr int kPreviewMargin = 32;

inline const CImageTile8* activeSelection(const CMangaDoc& document)
{
    const CMangaSelect* selection = document.currentSelection();
    return selection ? selection->activeMask() : nullptr;
}

// The current selection's mask as the grid-scope set-up takes it (it
// decides itself whether the mask limits anything).
inline const CImageTile8* selectionGrid(const CMangaDoc& document)
{
    const CMangaSelect* selection = document.currentSelection();
    return selection ? &selection->mask : nullptr;
}

// A fresh scope for a grid of w by h at (offsetX, offsetY) on the canvas,
// limited by the current selection's active mask.
inline void setupScopeFor(TFilterScope& scope, const CMangaDoc& document, int offsetX, int offsetY,
                   int width, int height, TProgressFunc progress)
{
    scope = TFilterScope();
    scope.progress = progress;
    scope.maskOffsetX = offsetX;
    scope.maskOffsetY = offsetY;
    scope.workRect.setSize(width, height);
    scope.mask = activeSelection(document);
    if (scope.mask) {
        TRect r = scope.mask->tileBounds(); // the tiles holding anything, cut to the mask
        r.translate(-offsetX, -offsetY);
        scope.workRect = r;
    }
}

// Which edit targets a filter row works on.
enum class TRule {
    editTarget, // pixel variants while the pixels are edited, the mask variant while the mask is
    pixels,     // pixel variants whatever the edit target; masks never
};

// One filter's variants per grid. Each row type lists the kinds it has
// (k64 .. kMask) and runs the algorithm on a grid with a scope.
struct TRowKinds {
    bool k64 = false, k32 = false, k8 = false, k1 = false, kMask = false;
};

// The row (any type with a static constexpr TRowKinds `kinds`) has a
// variant for a layer's pixels of the plain image type TImage (16-bit
// pixels take no filter; the mask's 16-bit copy is the kMask variant).
template <class Row, class TImage>
constexpr bool kRowTakes = std::is_same_v<TImage, CImage64>   ? Row::kinds.k64
                           : std::is_same_v<TImage, CImage32> ? Row::kinds.k32
                           : std::is_same_v<TImage, CImage8>  ? Row::kinds.k8
                           : std::is_same_v<TImage, CImage1>  ? Row::kinds.k1
                                                              : false;

// Calls f(grid) with the layer's pixel grid when the row has a variant for
// its depth, and says whether it did. f is compiled only for those depths.
template <class Row, class TLayer, class F>
bool visitRowGrid(TLayer& layer, F&& f)
{
    bool called = false;
    visitEditedGrid(layer, [&f, &called](auto& grid) {
        if constexpr (kRowTakes<Row, TPlainImageOf<decltype(grid)>>) {
            f(grid);
            called = true;
        }
    });
    return called;
}

// The layer's pixels are of a depth the row has a variant for.
template <class Row, class TLayer>
bool rowTakesLayer(const TLayer& layer)
{
    return visitRowGrid<Row>(layer, [](const auto&) {});
}

// Runs the row on the layer's pixel grid and gives what the run answers (a
// run that answers nothing has done its work); false when the row has no
// variant for the layer's depth.
template <class Row>
bool runRowOnPixels(const Row& row, const TFilterScope& scope, CMangaLayer& layer)
{
    bool done = false;
    visitRowGrid<Row>(layer, [&](auto& grid) {
        if constexpr (std::is_void_v<decltype(row.run(scope, grid))>) {
            row.run(scope, grid);
            done = true;
        } else {
            done = row.run(scope, grid);
        }
    });
    return done;
}

// Calls f(copy) for each of a preview entry's working copies that the row
// has a variant for, in the order 64, 32, 8, 1 bits, mask. The levels of a
// 1-bit layer below full size are 8-bit, so that copy takes the 8-bit
// variant of a row that has one for 1-bit layers (and only of such a row).
template <class Row, class F>
void visitRowCopies(TFilterPreviewEntry& entry, const CMangaLayer& layer, F&& f)
{
    if constexpr (Row::kinds.k64)
        if (entry.image64)
            f(*entry.image64);
    if constexpr (Row::kinds.k32)
        if (entry.image32)
            f(*entry.image32);
    if constexpr (Row::kinds.k8 || Row::kinds.k1)
        if (entry.image8 && (layer.is1bpp() ? Row::kinds.k1 : Row::kinds.k8))
            f(*entry.image8);
    if constexpr (Row::kinds.k1)
        if (entry.image1)
            f(*entry.image1);
    if constexpr (Row::kinds.kMask)
        if (entry.imageMask)
            f(*entry.imageMask);
}

// Protect alpha: every pixel of grid takes back its alpha from before, and
// a pixel that was transparent its whole value, so the filter only recolours
// what was visible.
template <class Grid>
void restoreAlpha(Grid& grid, const Grid& before)
{
    constexpr int shift = sizeof(typename Grid::Pixel) == 4 ? 24 : 48;
    using Pixel = typename Grid::Pixel;
    constexpr Pixel colour = (Pixel(1) << shift) - 1;
    for (int r = 0; r < grid.rows; ++r)
        for (int c = 0; c < grid.cols; ++c) {
            if (!grid.tile(c, r) && grid.fillValue(c, r) == before.fillValue(c, r) && !before.tile(c, r))
                continue;
            const int x1 = std::min(grid.width, (c + 1) * 128), y1 = std::min(grid.height, (r + 1) * 128);
            for (int y = r * 128; y < y1; ++y)
                for (int x = c * 128; x < x1; ++x) {
                    const Pixel old = before.getPixel(x, y), now = grid.getPixel(x, y);
                    const Pixel kept = (old >> shift) == 0 ? old : Pixel((now & colour) | (old & ~colour));
                    if (kept != now)
                        grid.setPixel(x, y, kept);
                }
        }
}

// Runs the row on a colour grid, keeping its alpha when protect is on (a
// grid that cannot be copied for that is left unfiltered).
template <class Row, class Grid>
void runKeepingAlpha(const Row& row, const TFilterScope& scope, Grid& grid, bool protect)
{
    constexpr bool colour = std::is_same_v<Grid, CImageTile32> || std::is_same_v<Grid, CImageTile64>;
    if constexpr (colour) {
        if (protect) {
            const Grid before(grid);
            if (before.width != grid.width || before.height != grid.height)
                return;
            row.run(scope, grid);
            restoreAlpha(grid, before);
            return;
        }
    }
    row.run(scope, grid);
}

template <class Row>
void runPixelVariant(const Row& row, CMangaLayer& layer, const TFilterScope& scope)
{
    visitRowGrid<Row>(layer, [&](auto& grid) { runKeepingAlpha(row, scope, grid, layer.isProtectAlpha()); });
}

// The grid scope's set-up exists for 64-, 32- and 8-bit grids; a 1-bit
// layer takes the layer's scope.
struct TGridScopeKinds {
    static constexpr TRowKinds kinds{true, true, true, false, false};
};

inline void setupGridScope(TFilterScope& scope, const CImageTile64& grid, int ox, int oy,
                           const CImageTile8* selection, TProgressFunc progress)
{
    scope.setupTile64(grid, ox, oy, selection, progress);
}

inline void setupGridScope(TFilterScope& scope, const CImageTile32& grid, int ox, int oy,
                           const CImageTile8* selection, TProgressFunc progress)
{
    scope.setupTile32(grid, ox, oy, selection, progress);
}

inline void setupGridScope(TFilterScope& scope, const CImageTile8& grid, int ox, int oy,
                           const CImageTile8* selection, TProgressFunc progress)
{
    scope.setupTile8(grid, ox, oy, selection, progress);
}

// One target of an apply.
template <class Row>
void applyRowToLayer(const TFilterCore& core, const Row& row, TRule rule, bool gridScope,
                     CMangaLayer& layer, TProgressFunc progress)
{
    const CMangaDoc& document = *core.document;
    if (rule == TRule::pixels || layer.isEditingLayer()) {
        TFilterScope scope;
        if (gridScope) {
            const CImageTile8* selection = selectionGrid(document);
            const int ox = layer.offsetX(), oy = layer.offsetY();
            if (!visitRowGrid<TGridScopeKinds>(layer, [&](const auto& grid) {
                    setupGridScope(scope, grid, ox, oy, selection, progress);
                }))
                setupScopeFor(scope, document, ox, oy, layer.width(), layer.height(), progress);
        } else {
            // The pixel grid's own geometry, also while the mask is the edit
            // target of a layer whose pixels this row filters.
            setupScopeFor(scope, document, layer.offsetX(), layer.offsetY(), layer.width(),
                          layer.height(), progress);
        }
        runPixelVariant(row, layer, scope);
    }
    if (rule == TRule::editTarget && layer.isEditingMask() && Row::kinds.kMask) {
        TFilterScope scope;
        setupLayerFilterScope(scope, core, layer, progress);
        row.run(scope, layer.mask()->image);
    }
}

template <class Row>
bool applyRow(TFilterCore& core, const Row& row, TRule rule, bool gridScope,
              const std::string& name, TProgressFunc progress)
{
    if (!core.document || !core.history)
        return false;
    const std::vector<int> targets = filterTargetLayers(*core.document);
    // An allocation that fails anywhere in the run, also inside a kernel
    // that does not report it, leaves the layers as they were and records
    // nothing.
    CFilterStage stage;
    if (!stage.keep(*core.document, targets, rule == TRule::pixels,
                    rule == TRule::editTarget && Row::kinds.kMask))
        return failForMemory(core);
    const uint64_t failures = imageAllocFailureCount();
    for (int index : targets)
        if (CMangaLayer* layer = core.document->layerAt(index))
            applyRowToLayer(core, row, rule, gridScope, *layer, progress);
    if (imageAllocFailureCount() != failures) {
        stage.restore();
        return failForMemory(core);
    }
    if (!stage.record(core, targets, name))
        return failForMemory(core);
    commitLayers(core, targets);
    return true;
}

// Rows whose values do not depend on the preview's level.
struct TKeepAtScale {
    template <class Row>
    void operator()(Row&, double) const
    {
    }
};

// The multi-layer preview: fresh copies of the targets, the row run on
// each copy present. The copies follow the edit target, so a pixels row
// finds nothing to do on a layer whose mask is edited. `atScale` fits the
// row to the level the copies were taken from, once it is known.
template <class Row, class AtScale = TKeepAtScale>
void previewRow(TFilterCore& core, Row row, AtScale atScale = {})
{
    if (!core.document)
        return;
    if (CFilterPreview* preview = core.preview) {
        (void)preview->begin(filterTargetLayers(*core.document), kPreviewMargin);
        atScale(row, preview->scale);
        for (int i = 0; i < preview->count(); ++i) {
            TFilterPreviewEntry* entry = preview->entryAt(i);
            const CMangaLayer* layer = core.document->layerAt(entry->layerIndex);
            if (!layer)
                continue;
            TFilterScope scope;
            preview->setupScope(*layer, scope);
            visitRowCopies<Row>(*entry, *layer, [&](auto& copy) {
                runKeepingAlpha(row, scope, copy, layer->isProtectAlpha());
            });
        }
    }
    core.redrawAll();
}

} // namespace filter_rows

} // namespace vemo
