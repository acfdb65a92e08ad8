/*
 * Moves the current layer so that its content sits at one place of a three by three grid on the
 * canvas. The alignment number gives column and row, alignOffset turns them into a position or a
 * shift, and a folder moves its contents together while a text or raster layer moves alone. In
 * both paths the undo record is pushed first, under an edit lock, and a refused push ends the
 * command.
 */
#include "commands/layer_align.h"

#include "_manga/layer_edit_grid.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "canvas/canvas_view.h"
#include "commands/edit_command.h"
#include "history/history_apply.h"
#include "history/layer_extent.h"
#include "history/undo_history.h"

#include <vector>

namespace vemo {

namespace {

// The pixel bounds of the layer's content in its own grid; a text layer's
// is its rendered text.
TRect contentOf(const CMangaLayer& layer)
{
    if (layer.isText())
        return layer.grid32.contentBounds();
    return valueOfGrid(layer.rasterGrid(), TRect(), [](const auto& grid) { return grid.contentBounds(); });
}

bool hasArea(const TRect& r)
{
    return r.width > 0 && r.height > 0;
}

// A folder's contents move together, the folder itself with its mask.
TUpdateFlags alignFolder(const TEditContext& c, int alignment)
{
    const TRect content = c.doc->currentFolderContentRect(true);
    if (!hasArea(content))
        return 0;
    // Starting from the negated position makes the result a shift. Content 100 wide at x = 30,
    // aligned right on a canvas 400 wide, gives -30 + 300 = 270.
    int dx = -content.x, dy = -content.y;
    alignOffset(*c.doc, content, dx, dy, alignment);
    if (dx == 0 && dy == 0)
        return 0;
    const int folder = c.doc->currentLayerIndex();
    std::vector<int> moved = c.doc->folderContents(folder);
    if (c.doc->layerAt(folder)->hasMask())
        moved.push_back(folder);
    CEditLock lock(c.view);
    if (!c.history->pushLayersMove(moved, dx, dy, "Move Layers"))
        return 0;
    shiftLayers(*c.doc, c.view ? c.view->historyView() : nullptr, moved, dx, dy);
    finishDocumentChange(c.controller);
    return update_flag::NAVI_R | update_flag::CHILD_R | update_flag::LAYER_R;
}

} // namespace

// Adds to x and y instead of setting them: zeros passed in yield the target corner, a negated
// content position yields the shift. Alignment 5 is column 2, row 1; on a 400 by 300 canvas,
// content of 100 by 50 adds 300 and 150 - 25 = 125. Column 0 and row 0 add nothing, and content
// larger than the canvas gets a negative amount.
void alignOffset(const CMangaDoc& doc, const TRect& content, int& x, int& y, int alignment)
{
    const int column = alignment % 3, row = alignment / 3;
    if (column == 1)
        x += doc.width() / 2 - content.width / 2;
    else if (column == 2)
        x += doc.width() - content.width;
    if (row == 1)
        y += doc.height() / 2 - content.height / 2;
    else if (row == 2)
        y += doc.height() - content.height;
}

bool canAlignLayer(const CMangaLayer& layer)
{
    if (!(layer.isRaster() || layer.isText()) || layer.isHiddenOrLocked())
        return false;
    return hasArea(contentOf(layer));
}

bool canAlignCurrent(const CMangaDoc& doc)
{
    const CMangaLayer* layer = doc.currentLayer();
    if (!layer)
        return false;
    if (layer->isFolder())
        return !layer->isHiddenOrLocked() && hasArea(doc.currentFolderContentRect(true));
    return canAlignLayer(*layer);
}

TUpdateFlags alignCommand(CMangaEvent* controller, int alignment)
{
    (void)commitLiquify(controller);
    const TEditContext c(controller);
    CMangaLayer* layer = c.currentLayer();
    // canAlignCurrent also rejects hidden, locked and empty layers, so the content measured below
    // has an area.
    if (!layer || !c.history || alignment < 0 || alignment > kAlignBottomRight
        || !canAlignCurrent(*c.doc))
        return 0;
    if (layer->isFolder())
        return alignFolder(c, alignment);
    const TRect content = contentOf(*layer);
    int left = 0, top = 0;
    alignOffset(*c.doc, content, left, top, alignment);
    // A text layer is placed by its text's position, a raster layer by its
    // content's place in the grid and the grid's offset.
    const bool text = layer->isText();
    // A raster pixel's canvas place is grid position plus layer offset, so both are subtracted.
    // For a target of 300, content at 20 and an offset of 5, dx is 275; the offset becomes 280 and
    // the content lands on 300. For text, the rendered content supplies only the size.
    const int dx = text ? left - layer->textData().x() : left - content.x - layer->offsetX();
    const int dy = text ? top - layer->textData().y() : top - content.y - layer->offsetY();
    // An already aligned layer returns here, so no undo step without effect is recorded.
    if (dx == 0 && dy == 0)
        return 0;
    CEditLock lock(c.view);
    if (!c.history->pushLayerOffset(*layer, c.doc->currentLayerIndex(), dx, dy,
                                    text ? "Align Text" : "Align Layer"))
        return 0;
    fitLayerExtent(*layer, dx, dy);
    refreshLayer(c.view, layer);
    finishDocumentChange(c.controller);
    return update_flag::NAVI_R | update_flag::CHILD_R | update_flag::LAYER_R;
}

} // namespace vemo
