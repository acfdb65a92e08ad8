/*
 * Rewrites layers to another pixel depth, and gives the painted pixels of an 8-bit layer one
 * value. A conversion runs in a fixed order: check the target kind, open the edit, list the
 * layers, store one undo record of that list, then rewrite each listed layer. The list and the
 * rewrite use the same rule and name tests, so they agree on what can be converted. Homogenizing
 * goes through a filter scope instead and records one rectangle of the grid.
 */
#include "commands/layer_conversion.h"

#include "_manga/layer_edit_grid.h"
#include "_manga/layer_text_vector.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "blend/blend_op.h"
#include "blend/pixel_blend32.h"
#include "blend/pixel_color.h"
#include "_manga/manga_select.h"
#include "commands/edit_command.h"
#include "draw/tone_patterns.h"
#include "filter/filter_scope.h"
#include "filter/table_filters.h"
#include "history/undo_history.h"
#include "image/region_blend.h"

#include <string>

namespace vemo {

namespace {

// The kinds each conversion has a pixel rule for: every raster kind but 16
// bits, and a text layer on its way to 32 bits.
bool hasRuleFor(const CMangaLayer& layer, int kind)
{
    return hasEditedGrid(layer) || (layer.isText() && kind == kLayerType32Bit);
}

// The null for an unlisted kind doubles as the validity test: the list, the rewrite and the
// command refuse a target without a name here. A new target needs a case here and one in
// convertLayerKind, whose default is the 64-bit conversion.
const char* undoName(int kind)
{
    switch (kind) {
    case kLayerType1Bit: return "Layer (to 1bpp)";
    case kLayerType8Bit: return "Layer (to 8bpp)";
    case kLayerType32Bit: return "Layer (to 32bpp)";
    case kLayerType64Bit: return "Layer (to 64bpp)";
    default: return nullptr;
    }
}

} // namespace

std::vector<int> layersToConvert(const CMangaDoc& doc, int kind)
{
    std::vector<int> list;
    if (!undoName(kind))
        return list;
    for (int index : doc.layersForConversion(kind))
        if (hasRuleFor(*doc.layerAt(index), kind))
            list.push_back(index);
    return list;
}

bool convertLayerKind(CMangaDoc& doc, CMangaLayer& layer, int kind, int greyMode)
{
    if (layer.type() == kind || !hasRuleFor(layer, kind) || !undoName(kind))
        return false;
    switch (kind) {
    case kLayerType1Bit: return doc.convertTo1bpp(layer, nullptr);
    case kLayerType8Bit: return doc.convertTo8bpp(layer, greyMode, nullptr);
    case kLayerType32Bit: return doc.convertTo32bpp(layer, nullptr);
    default: return doc.convertTo64bpp(layer, nullptr);
    }
}

TUpdateFlags convertLayersCommand(CMangaEvent* controller, int kind, int greyMode)
{
    const TEditContext c(controller);
    if (!undoName(kind) || !beginEdit(c, kEditStackChange))
        return 0;
    const std::vector<int> list = layersToConvert(*c.doc, kind);
    if (list.empty())
        return 0;
    CWaitCursorScope cursor;
    CEditLock lock(c.view);
    // The record has to hold the layers as they were, so it comes before the first rewrite; if it
    // cannot be stored, no layer is touched.
    if (!c.history->pushLayers(*c.doc, list, false, undoName(kind)))
        return 0;
    // Layers are rewritten in place, none added or removed, so the listed indexes stay right
    // through the loop.
    for (int index : list)
        (void)convertLayerKind(*c.doc, *c.doc->layerAt(index), kind, greyMode);
    c.doc->refreshCompositeCache();
    return finishRecordedChange(c.controller, kUndoLayers);
}

TUpdateFlags convertLayersTo1bpp(CMangaEvent* controller) { return convertLayersCommand(controller, kLayerType1Bit); }
TUpdateFlags convertLayersTo8bpp(CMangaEvent* controller, int mode)
{
    return convertLayersCommand(controller, kLayerType8Bit, mode);
}
TUpdateFlags convertLayersTo32bpp(CMangaEvent* controller) { return convertLayersCommand(controller, kLayerType32Bit); }
TUpdateFlags convertLayersTo64bpp(CMangaEvent* controller) { return convertLayersCommand(controller, kLayerType64Bit); }

bool homogenizeLayer(CMangaEvent* controller, uint8_t value, TProgressFunc progress)
{
    (void)commitLiquify(controller);
    if (isCommandRunning(controller))
        return false;
    const TEditContext c(controller);
    CMangaLayer* layer = c.currentLayer();
    if (!layer || !c.history || layer->type() != kLayerType8Bit || !layer->isEditingLayer())
        return false;
    CCommandRunningScope running(controller);
    CImageTile8& grid = layer->grid8;
    const CMangaSelect* selection = c.doc->currentSelection();
    TFilterScope scope;
    scope.setupTile8(grid, layer->offsetX(), layer->offsetY(),
                     selection ? &selection->mask : nullptr, progress);
    // The record may cover only pixels the grid has. A work rectangle from x = -10 to 40 is cut to
    // 0 to 40 here.
    const TRect rect = intersectRects(scope.workRect, TRect(grid.width, grid.height));
    CEditLock lock(c.view);
    if (!c.history->pushRect8(grid, rect, c.doc->currentLayerIndex(), "Layer (Homogenize)"))
        return false;
    (void)fillNonZeroTile8(scope, grid, value);
    grid.compactRect(rect);
    refreshLayer(c.view, layer);
    return true;
}

} // namespace vemo
