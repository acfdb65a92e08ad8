#include "commands/layer_transform_move.h"

#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "commands/edit_command.h"
#include "history/layer_extent.h"
#include "history/undo_history.h"

namespace vemo {

namespace {

// The pixel-exact content of the layer's grid, layer coordinates.
TRect gridContent(const CMangaLayer& layer)
{
    if (layer.is64bpp())
        return layer.grid64.contentBounds();
    if (layer.is32bpp())
        return layer.grid32.contentBounds();
    if (layer.is16bpp())
        return layer.grid16.contentBounds();
    if (layer.is8bpp())
        return layer.grid8.contentBounds();
    return layer.grid1.contentBounds();
}

} // namespace

void alignOffset(const CMangaDoc& doc, const TRect& content, int& x, int& y, int alignment)
{
    const int column = alignment % 3, row = alignment / 3;
    const int W = doc.width(), H = doc.height();
    if (column == 1)
        x += W / 2 - content.width / 2;
    else if (column == 2)
        x += W - content.width;
    if (row == 1)
        y += H / 2 - content.height / 2;
    else if (row == 2)
        y += H - content.height;
}

TUpdateFlags alignCommand(CMangaEvent* controller, int alignment)
{
    const TEditContext c(controller);
    if (alignment < 0 || alignment > 8
        || !beginEdit(c, kEditNeedsHistory | kEditCommitLiquify | kEditNeedsCurrentLayer))
        return 0;
    CMangaLayer* layer = c.currentLayer();
    if (!layer->isRaster() || layer->isHiddenOrLocked())
        return 0;
    const TRect content = gridContent(*layer);
    if (content.width <= 0 || content.height <= 0)
        return 0;
    int x = -content.x - layer->offsetX(), y = -content.y - layer->offsetY();
    alignOffset(*c.doc, content, x, y, alignment);
    if (x == 0 && y == 0)
        return 0;
    if (!c.history->pushLayerOffset(*layer, c.doc->currentLayerIndex(), x, y, "Align Layer"))
        return 0;
    {
        CEditLock lock(c.view);
        fitLayerExtent(*layer, x, y);
    }
    refreshLayer(c.view, layer);
    return update_flag::LAYER | update_flag::OBJECT | update_flag::NAVI_R | update_flag::CHILD;
}

} // namespace vemo
