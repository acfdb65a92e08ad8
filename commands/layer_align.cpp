#include "commands/layer_align.h"

#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "commands/edit_command.h"
#include "commands/layer_move.h"
#include "history/layer_extent.h"
#include "history/undo_history.h"

namespace vemo {

namespace {

// The pixel bounds of the layer's content in its own grid.
TRect contentOf(const CMangaLayer& layer)
{
    switch (layer.type()) {
    case kLayerType64Bit: return layer.grid64.contentBounds();
    case kLayerType32Bit: return layer.grid32.contentBounds();
    case kLayerType16Bit: return layer.grid16.contentBounds();
    case kLayerType8Bit: return layer.grid8.contentBounds();
    case kLayerType1Bit: return layer.grid1.contentBounds();
    default: return TRect();
    }
}

} // namespace

bool canAlignLayer(const CMangaLayer& layer)
{
    if (!layer.isRaster() || layer.isHiddenOrLocked())
        return false;
    const TRect c = contentOf(layer);
    return c.width > 0 && c.height > 0;
}

TUpdateFlags alignCommand(CMangaEvent* controller, int alignment)
{
    (void)commitLiquify(controller);
    const TEditContext c(controller);
    CMangaLayer* layer = c.currentLayer();
    if (!layer || !c.history || alignment < 0 || alignment > kAlignBottomRight)
        return 0;
    const int column = alignment % 3, row = alignment / 3;
    if (layer->isFolder()) {
        // The folder's content moves as one, through the layers' move.
        const TRect content = c.doc->currentFolderContentRect(true);
        if (content.width <= 0 || content.height <= 0)
            return 0;
        const int left = column == 0 ? 0 : (column == 1 ? c.doc->width() / 2 - content.width / 2
                                                         : c.doc->width() - content.width);
        const int top = row == 0 ? 0 : (row == 1 ? c.doc->height() / 2 - content.height / 2
                                                 : c.doc->height() - content.height);
        const int dx = left - content.x, dy = top - content.y;
        return dx == 0 && dy == 0 ? 0 : moveLayersBy(controller, dx, dy);
    }
    if (!canAlignLayer(*layer))
        return 0;
    const TRect content = contentOf(*layer);
    const int left = column == 0 ? 0 : (column == 1 ? c.doc->width() / 2 - content.width / 2
                                                     : c.doc->width() - content.width);
    const int top = row == 0 ? 0 : (row == 1 ? c.doc->height() / 2 - content.height / 2
                                             : c.doc->height() - content.height);
    const int dx = left - content.x - layer->offsetX();
    const int dy = top - content.y - layer->offsetY();
    if (dx == 0 && dy == 0)
        return 0;
    CEditLock lock(c.view);
    if (!c.history->pushLayerOffset(*layer, c.doc->currentLayerIndex(), dx, dy, "Align Layer"))
        return 0;
    fitLayerExtent(*layer, dx, dy);
    refreshLayer(c.view, layer);
    finishDocumentChange(c.controller);
    return update_flag::NAVI_R | update_flag::CHILD_R | update_flag::LAYER_R;
}

} // namespace vemo
