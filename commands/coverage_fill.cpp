/*
 * Paints one colour into the current layer or its mask through a coverage map, with one function
 * for each kind of grid. Those functions get their layer from layerOf, turn the colour into an op
 * and a value, and hand fillThrough two lambdas, one to record undo and one to blend. fillThrough
 * fixes the order, so the record is made while the grid still holds its old pixels. The selection
 * is cut into the caller's map itself, so the map can't be reused as drawn. fillCoverageEditTarget
 * sits on top: it takes the edit lock, picks the function and refreshes the view.
 */
#include "commands/coverage_fill.h"

#include "_manga/layer_edit_grid.h"
#include "_manga/layer_mask.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "_manga/manga_select.h"
#include "blend/blend_op.h"
#include "blend/blend_param.h"
#include "blend/pixel_color.h"
#include "commands/edit_command.h"
#include "history/undo_history.h"
#include "image/region_blend.h"

namespace vemo {

namespace {

// The frame every member shares: bounds, record, selection limit, blend,
// compaction. push(grid, rect) records; blend(grid, x, y, coverage, rect)
// paints the coverage's rect at (x, y) of the grid.
template <class Grid, class Push, class Blend>
bool fillThrough(TRect& out, Grid& grid, const CMangaLayer& layer, CImageTile8& coverage,
                 const CMangaDoc& document, Push push, Blend blend)
{
    const CMangaSelect* selection = document.currentSelection();
    TRect canvasRect, target;
    coverageBounds(layer, selection, coverage, canvasRect, target);
    out = target;
    // The record has to come before the blend, or undo would bring back painted pixels. When it
    // fails, grid and map are still untouched, though out already holds the target, so callers
    // must look at the result before using out.
    if (!target.isNull() && !push(grid, target))
        return false;
    // Coverage that meets nothing counts as success with nothing painted; fillCoverageEditTarget
    // tells this case apart by the null rectangle.
    if (canvasRect.isNull())
        return true;
    // An empty selection mask has to be skipped: its zeros would lower every coverage by 255 and
    // wipe the map. With a real selection, coverage 200 under selection 128 becomes 200 - 127 =
    // 73.
    if (selection && selection->mask.tileCount > 0 && selection->mask.hasContent()) {
        TBlendParam8 limit;
        limit.op = kBlendIntersect;
        (void)blendTile8ToTile8InPlace(limit, coverage, selection->mask, canvasRect);
    }
    // The map lies in canvas coordinates and the grid starts at the layer's edit offset: canvas x
    // 100 with an offset of 30 is grid x 70. The result is negative where the map reaches past the
    // grid's left or top edge.
    const int x = canvasRect.x - layer.editOffsetX(), y = canvasRect.y - layer.editOffsetY();
    blend(grid, x, y, coverage, canvasRect);
    // The rectangle is cut to the grid before compaction: x -10 with width 50 leaves columns 0 to
    // 39.
    grid.compactRect(intersectRects(TRect(x, y, canvasRect.width, canvasRect.height),
                                    TRect(grid.width, grid.height)));
    return true;
}

// A negative kind asks for the layer whose mask is being edited; otherwise both the layer type and
// the edit target must match. Null makes the fill return false before anything is recorded.
CMangaLayer* layerOf(CMangaDoc& document, int kind)
{
    CMangaLayer* layer = document.currentLayer();
    if (!layer)
        return nullptr;
    if (kind < 0)
        return layer->isEditingMask() ? layer : nullptr;
    return layer->isEditingLayer() && layer->type() == kind ? layer : nullptr;
}

int currentIndex(const CMangaDoc& document) { return document.currentIndexOrNone(); }

template <class Param>
Param colourParam(TBlendOp op, typename Param::color_type colour)
{
    Param p;
    p.op = op;
    p.color = colour;
    return p;
}

// The whole 32-bit value is compared, so opaque black, 0xFF000000, still paints and doesn't erase.
TBlendOp colourOp(uint32_t colour, const CMangaLayer& layer)
{
    if (colour == 0)
        return kBlendErase;
    return layer.isProtectAlpha() ? TBlendOp(kBlendNormal) : TBlendOp(kBlendNormalOver);
}

// Grey grids store ink rather than light: opaque white gives 0 and opaque black 255.
uint8_t greyOf(uint32_t colour) { return uint8_t(255 - average32(colour)); }

} // namespace

bool fillCoverage64bpp(TRect& out, uint32_t colour, CImageTile8& coverage, CMangaDoc& document,
                       CMangaUndo& history, const std::string& name)
{
    CMangaLayer* layer = layerOf(document, kLayerType64Bit);
    if (!layer)
        return false;
    const int index = currentIndex(document);
    auto param = colourParam<TBlendParam64>(colourOp(colour, *layer), color32To64(colour));
    return fillThrough(
        out, layer->grid64, *layer, coverage, document,
        [&](const CImageTile64& g, const TRect& r) { return history.pushRect64(g, r, index, name); },
        [&](CImageTile64& g, int x, int y, const CImageTile8& c, const TRect& r) {
            (void)blendTile8ToTile64Rect(param, g, x, y, c, r);
        });
}

bool fillCoverage32bpp(TRect& out, uint32_t colour, CImageTile8& coverage, CMangaDoc& document,
                       CMangaUndo& history, const std::string& name)
{
    CMangaLayer* layer = layerOf(document, kLayerType32Bit);
    if (!layer)
        return false;
    const int index = currentIndex(document);
    auto param = colourParam<TBlendParam32>(colourOp(colour, *layer), colour);
    return fillThrough(
        out, layer->grid32, *layer, coverage, document,
        [&](const CImageTile32& g, const TRect& r) { return history.pushRect32(g, r, index, name); },
        [&](CImageTile32& g, int x, int y, const CImageTile8& c, const TRect& r) {
            (void)blendTile8ToTile32Rect(param, g, x, y, c, r);
        });
}

bool fillCoverage8bpp(TRect& out, uint32_t colour, CImageTile8& coverage, CMangaDoc& document,
                      CMangaUndo& history, const std::string& name)
{
    CMangaLayer* layer = layerOf(document, kLayerType8Bit);
    if (!layer)
        return false;
    const int index = currentIndex(document);
    // Subtracting 255 scaled by the coverage erases: full coverage takes any value to 0, and
    // coverage 100 takes 180 to 80.
    auto param = colourParam<TBlendParam8>(colour == 0 ? TBlendOp(kBlendSub) : TBlendOp(kBlendNormal),
                                           colour == 0 ? uint8_t(255) : greyOf(colour));
    return fillThrough(
        out, layer->grid8, *layer, coverage, document,
        [&](const CImageTile8& g, const TRect& r) { return history.pushRect8(g, r, index, name); },
        [&](CImageTile8& g, int x, int y, const CImageTile8& c, const TRect& r) {
            (void)blendTile8ToTile8Rect(param, g, x, y, c, r);
        });
}

bool fillCoverage1bpp(TRect& out, uint32_t colour, CImageTile8& coverage, CMangaDoc& document,
                      CMangaUndo& history, const std::string& name)
{
    CMangaLayer* layer = layerOf(document, kLayerType1Bit);
    if (!layer)
        return false;
    const int index = currentIndex(document);
    // Colour 0 has luma 0 and would otherwise set bits like black, so it is ruled out first and
    // falls to the subtraction that clears them.
    const bool set = colour != 0 && luma32(colour) <= 127;
    auto param = colourParam<TBlendParam8>(set ? TBlendOp(kBlendOr) : TBlendOp(kBlendSub), 1);
    return fillThrough(
        out, layer->grid1, *layer, coverage, document,
        [&](const CImageTile1& g, const TRect& r) { return history.pushRect1(g, r, index, name); },
        [&](CImageTile1& g, int x, int y, const CImageTile8& c, const TRect& r) {
            (void)blendTile8ToTile1Rect(param, g, x, y, c, r);
        });
}

bool fillCoverageMask(TRect& out, uint32_t colour, CImageTile8& coverage, CMangaDoc& document,
                      CMangaUndo& history, const std::string& name)
{
    CMangaLayer* layer = layerOf(document, -1);
    if (!layer)
        return false;
    const int index = currentIndex(document);
    // The grey is found in 8 bits and then widened to the mask's range: 0xFF808080 averages 128,
    // becomes 127, and is stored as 127 * 257 = 32639.
    auto param = colourParam<TBlendParam16>(
        colour == 0 ? TBlendOp(kBlendSub) : TBlendOp(kBlendNormal),
        uint16_t(colour == 0 ? 65535 : value8To16(greyOf(colour))));
    return fillThrough(
        out, layer->mask()->image, *layer, coverage, document,
        [&](const CImageTile16& g, const TRect& r) { return history.pushMaskRect(g, r, index, name); },
        [&](CImageTile16& g, int x, int y, const CImageTile8& c, const TRect& r) {
            (void)blendTile8ToTile16Rect(param, g, x, y, c, r);
        });
}

bool fillCoverageEditTarget(CMangaEvent* controller, uint32_t colour, CImageTile8& coverage,
                            const std::string& layerName, const std::string& maskName)
{
    TEditContext context(controller);
    CMangaLayer* layer = context.currentLayer();
    if (!layer || !context.history)
        return false;
    // Held until the function returns, so the fill and the refresh of the view happen under one
    // lock.
    CEditLock lock(context.view);
    TRect changed;
    CMangaDoc& doc = *context.doc;
    CMangaUndo& history = *context.history;
    if (layer->isEditingMask()) {
        if (!fillCoverageMask(changed, colour, coverage, doc, history, maskName))
            return false;
        (void)refreshMaskRectR(context.view, layer, changed);
        return !changed.isNull();
    }
    // visitEditedGrid's result tells whether the grid's depth was visited at all, so the fill's
    // own success has to come out through this variable.
    bool filled = false;
    // 16-bit layers take no coverage fill.
    if (!visitEditedGrid(*layer, [&](const auto& grid) {
            // The grid's type selects the depth at compile time. This works because the four fills
            // share one signature, so a new depth needs a function with the same parameters.
            filled = pickEditedDepth<TPlainImageOf<decltype(grid)>>(
                fillCoverage1bpp, fillCoverage8bpp, fillCoverage32bpp,
                fillCoverage64bpp)(changed, colour, coverage, doc, history, layerName);
        }))
        return false;
    if (!filled)
        return false;
    refreshLayerRectR(context.view, layer, changed);
    return !changed.isNull();
}

} // namespace vemo
