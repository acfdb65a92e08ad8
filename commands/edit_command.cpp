/*
 * Prepares, records and refreshes edits of layers, masks, selections and vector objects. An edit
 * passes the guards of beginEdit, stores the old pixels through a push helper, changes them, and
 * ends in a commit or refresh helper that rebuilds derived data before it invalidates the view.
 * The rectangle and whole-area variants share a worker for each kind of target, such as
 * finishSelectionRefresh for selections and refreshObjectLayer for vector objects. The push and
 * commit helpers for the current layer each read the current layer and selection anew, so neither
 * may change between the two calls.
 */
#include "commands/edit_command.h"

#include "_manga/layer_edit_grid.h"
#include "_manga/layer_mask.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "_manga/manga_select.h"
#include "_manga/tool_state.h"
#include "canvas/canvas_view.h"
#include "canvas/manga_event.h"
#include "canvas/stroke_tool.h"
#include "history/history_apply.h"
#include "history/history_refresh.h"
#include "history/undo_history.h"
#include "render/view_cache.h"

#include <algorithm>

namespace vemo {

namespace {

// The history's refresh functions without a history view: the commands
// invalidate the canvas view themselves, with the grid offset added.
CHistoryView* const kNoHistoryView = nullptr;

// Moves a rectangle from grid to canvas coordinates: (5, 5, 10, 10) in a grid lying at (100, 50)
// invalidates (105, 55, 10, 10). The null test stands before the move, so an empty region
// invalidates nothing.
void invalidateViewRect(CCanvasView* view, const TRect& gridRect, int offsetX, int offsetY)
{
    if (!view || gridRect.isNull())
        return;
    const TRect onCanvas(gridRect, offsetX, offsetY);
    view->invalidateRegion(onCanvas.x, onCanvas.y, onCanvas.width, onCanvas.height);
}

// A layer inside a document is marked through the document, which also takes the modified flag.
// One without an owner has no such flag to set and marks only itself.
void markChanged(CMangaLayer* layer)
{
    if (CMangaDoc* document = layer->owner()) {
        document->setModified();
        document->markLayerChanged(layer);
    } else {
        layer->markChanged();
    }
}

// The kind's grid compacted whole.
void compactKindGrid(CMangaLayer& layer)
{
    // When the visitor returns false the lambda had no grid to work on, and the layer's own
    // compactTiles does the work instead.
    if (!visitEditedGrid(layer, [](auto& grid) { grid.compact(); }))
        layer.compactTiles();
}

// (0, 0, width, height) of the grid of a 64-, 32-, 8- or 1-bit layer; the
// null rectangle for the other kinds.
TRect depthGridRect(const CMangaLayer& layer)
{
    return valueOfEditedGrid(layer, TRect(), [](const auto& grid) { return TRect(grid.width, grid.height); });
}

// Asks whether tiles are allocated, whatever they hold. A selection made only of fill values has
// none, so pushUndoCurrentLayer then records the whole grid.
bool hasAllocatedTile(const CImageTile8& grid)
{
    return grid.presentTileCount() != 0;
}

} // namespace

// ---- The start every command shares

TEditContext::TEditContext(CMangaEvent* c)
    : controller(c), doc(commandDocument(c)), history(commandHistory(c)), view(commandView(c))
{
}

CMangaLayer* TEditContext::currentLayer() const
{
    return doc ? doc->currentLayer() : nullptr;
}

CMangaLayer* TEditContext::layerAt(int index) const
{
    return doc ? doc->layerAt(index) : nullptr;
}

bool beginEdit(const TEditContext& context, unsigned steps)
{
    // The stroke and history guards stand before the liquify step, so a command they decline
    // leaves a pending liquify pending.
    if ((steps & kEditRefuseDuringStroke) && isStrokeInProgress(context.controller))
        return false;
    if ((steps & kEditNeedsHistory) && !(context.doc && context.history))
        return false;
    if (steps & kEditCommitLiquify)
        (void)commitLiquify(context.controller);
    // The current layer is looked up after the liquify commit, so the test sees the stack as that
    // commit left it. The history is tested here as well because a caller may pass this flag
    // without kEditNeedsHistory.
    if ((steps & kEditNeedsCurrentLayer) && !(context.history && context.currentLayer()))
        return false;
    return true;
}

// ---- Commit and undo helpers


bool pushUndoLayers(CMangaEvent* controller, const std::vector<int>& indices,
                    const std::string& name)
{
    CMangaDoc* document = commandDocument(controller);
    CMangaUndo* history = commandHistory(controller);
    // The commit is the last operand, so it does not run without a document and a history. Unlike
    // in beginEdit, its failure counts: no record is pushed on top of a liquify that could not be
    // stored.
    if (!document || !history || !commitLiquify(controller))
        return false;
    return history->pushLayers(*document, indices, false, name);
}

void commitLayers(CMangaEvent* controller, const std::vector<int>& indices)
{
    CMangaDoc* document = commandDocument(controller);
    if (!document)
        return;
    CCanvasView* view = commandView(controller);
    for (int index : indices) {
        CMangaLayer* layer = document->layerAt(index);
        if (!layer)
            continue;
        compactKindGrid(*layer);
        if (layer->isEditingMask()) {
            // Compacting first lets the levels be rebuilt from the tiles that remain. The result
            // of refreshMask can be dropped, as the mask it tests for was just used.
            layer->mask()->image.compact();
            (void)refreshMask(view, layer);
        } else {
            refreshLayer(view, layer, false);
        }
    }
}

// A true result means the caller may go on, not that a record exists: a layer whose depthGridRect
// is null gives true with nothing pushed.
bool pushUndoCurrentLayer(CMangaEvent* controller, const std::string& name)
{
    CMangaDoc* document = commandDocument(controller);
    CMangaUndo* history = commandHistory(controller);
    CMangaLayer* layer = document ? document->currentLayer() : nullptr;
    if (!layer || !history)
        return false;
    const int index = document->currentLayerIndex();
    TRect rect = depthGridRect(*layer);
    if (rect.isNull())
        return true; // 16-bit and other kinds get no record
    // With allocated selection tiles only their bounds are recorded, so the edit must stay inside
    // them to be undone in full. Bounds of (256, 0, 128, 128) and a layer at offset (100, 20) give
    // (156, -20, 128, 128); the rectangle is not cut to the grid here.
    const CMangaSelect* selection = document->currentSelection();
    if (selection && hasAllocatedTile(selection->mask)) {
        // The cells of the selection in the layer's coordinates.
        rect = TRect(selection->mask.tileBounds(), -layer->offsetX(), -layer->offsetY());
    }
    return pushLayerRect(*history, *layer, rect, index, name);
}

// The generic lambda is compiled for each grid type, so pushRect receives the grid in its own
// type. For a layer without such a grid the second argument, false, is the answer.
bool pushLayerRect(CMangaUndo& history, const CMangaLayer& layer, const TRect& rect, int index,
                   const std::string& name)
{
    return valueOfEditedGrid(layer, false,
                             [&](const auto& grid) { return history.pushRect(grid, rect, index, name); });
}

// Its region can differ from the one pushUndoCurrentLayer recorded, because the two test the
// selection differently. With everything selected by fill values, the push takes the layer's whole
// grid and this takes the mask's tile bounds.
void commitCurrentLayer(CMangaEvent* controller)
{
    CMangaDoc* document = commandDocument(controller);
    CMangaLayer* layer = document ? document->currentLayer() : nullptr;
    if (!layer)
        return;
    TRect rect = depthGridRect(*layer);
    if (rect.isNull())
        return;
    const CMangaSelect* selection = document->currentSelection();
    // Content, not an allocated tile: "Select (All)" is all fill values.
    if (selection && selection->mask.hasContent())
        rect = TRect(selection->mask.tileBounds(), -layer->offsetX(), -layer->offsetY());
    // The whole grid is compacted even when only the selection's region is refreshed, and before
    // it, so the levels come from the final tiles.
    compactKindGrid(*layer);
    refreshLayerRectR(commandView(controller), layer, rect);
}

void coverageBounds(const CMangaLayer& layer, const CMangaSelect* selection,
                    const CImageTile8& coverage, TRect& canvasRect, TRect& targetRect)
{
    // Example: coverage bounds (128, 128, 256, 128) and edit offset (100, 0) give targetRect (28,
    // 128, 256, 128). Selection bounds (0, 0, 256, 256) move to (-100, 0, 256, 256) and cut it to
    // (28, 128, 128, 128). canvasRect keeps the uncut coverage bounds.
    canvasRect = coverage.tileBounds();
    const int dx = -layer.editOffsetX(), dy = -layer.editOffsetY();
    targetRect = canvasRect.isNull() ? TRect() : TRect(canvasRect, dx, dy);
    // A selection without content counts as no selection and cuts nothing, rather than leaving an
    // empty target.
    if (selection && selection->mask.tileCount > 0 && selection->mask.hasContent()) {
        const TRect bounds(selection->mask.tileBounds(), dx, dy);
        targetRect = intersectRects(targetRect, bounds);
    }
}

// Picks the smallest level that still has at least the wanted size, so from level 1 on the
// residual lies above 0.5 and up to 1. A scale of 0.3 fails 0.5, passes 0.25 and gives level 1,
// level scale 0.5, residual 0.6. Exactly 0.5 also gives level 1, with residual 1. Level 0 keeps
// the scale itself, which may exceed 1. Scales of 1/1024 or less, zero and negatives included,
// give -1.
int mipLevelForScale(double scale, double& levelScale, double& residual)
{
    double threshold = 0.5;
    double level = 1.0;
    for (int i = 0; i <= 9; ++i) {
        if (scale > threshold) {
            levelScale = level;
            residual = scale / level;
            return i;
        }
        threshold *= 0.5;
        level *= 0.5;
    }
    return -1;
}

// ---- Refresh helpers for layers and masks

void refreshLayerRect(CCanvasView* view, CMangaLayer* layer, int x, int y, int w, int h)
{
    if (!layer)
        return;
    // Levels first, then the document's working copy, then the view.
    vemo::refreshLayerRect(kNoHistoryView, layer, x, y, w, h);
    invalidateViewRect(view, TRect(x, y, w, h), layer->offsetX(), layer->offsetY());
}

void refreshLayerRectR(CCanvasView* view, CMangaLayer* layer, const TRect& rect)
{
    refreshLayerRect(view, layer, rect.x, rect.y, rect.width, rect.height);
}

void refreshLayer(CCanvasView* view, CMangaLayer* layer, bool clearComposite)
{
    if (!layer)
        return;
    // The typed null pointer selects the history's overload of this name. A bare nullptr would fit
    // the canvas view overload just as well.
    vemo::refreshLayer(kNoHistoryView, layer, clearComposite);
    if (view)
        view->invalidateAll();
}

void refreshEditTargetLevels(CCanvasView* view, CMangaLayer* layer)
{
    if (!layer)
        return;
    // Only the side being edited is rebuilt; a caller that changed both the layer and its mask
    // needs refreshLayerAndMask.
    if (layer->isEditingMask())
        layer->mask()->updateMipmap();
    else
        updateLayerCaches(*layer);
    CMangaDoc* document = layer->owner();
    if (document) {
        document->clearMergedCache();
        syncPreEditCopies(*document, layer, nullptr);
    }
    invalidateWholeView(document, view);
    markChanged(layer);
}

void refreshLayerAndMask(CCanvasView* view, CMangaLayer* layer)
{
    if (!layer)
        return;
    // Needed because refreshEditTargetLevels skips the layer's own caches while its mask is the
    // edit target.
    updateLayerCaches(*layer);
    if (CMangaDoc* document = layer->owner(); document && layer == document->currentLayer())
        document->refreshMaskOverlay();
    refreshEditTargetLevels(view, layer);
}

int refreshMaskRect(CCanvasView* view, CMangaLayer* layer, int x, int y, int w, int h)
{
    if (!layer || !layer->mask())
        return 0;
    vemo::refreshMaskRect(kNoHistoryView, layer, x, y, w, h);
    invalidateViewRect(view, TRect(x, y, w, h), layer->mask()->offsetX(),
                       layer->mask()->offsetY());
    // The result tells that a mask was there, not that a view was redrawn: a null view gives 1
    // too.
    return 1;
}

int refreshMaskRectR(CCanvasView* view, CMangaLayer* layer, const TRect& rect)
{
    return refreshMaskRect(view, layer, rect.x, rect.y, rect.width, rect.height);
}

int refreshMask(CCanvasView* view, CMangaLayer* layer)
{
    if (!layer || !layer->mask())
        return 0;
    return refreshMaskRect(view, layer, 0, 0, layer->mask()->width(), layer->mask()->height());
}

// ---- Refresh helpers for a selection

namespace {

// Runs after the mask and its levels have settled, because the outline is taken from the mask as
// it stands. The overlay is refreshed only for the document's current selection; another one
// leaves it alone.
void finishSelectionRefresh(CCanvasView* view, CMangaSelect* selection)
{
    selection->outline.reset(&selection->mask);
    CMangaDoc* document = selection->owner;
    if (document && selection == document->currentSelection())
        document->refreshSelectionOverlay();
    invalidateWholeView(document, view);
}

} // namespace

void refreshSelectionRect(CCanvasView* view, CMangaSelect* selection, int x, int y, int w, int h)
{
    if (!selection)
        return;
    selection->mask.compact();
    selection->updateXYWH(x, y, w, h);
    finishSelectionRefresh(view, selection);
}

void refreshSelectionRectR(CCanvasView* view, CMangaSelect* selection, const TRect& rect)
{
    refreshSelectionRect(view, selection, rect.x, rect.y, rect.width, rect.height);
}

void refreshSelection(CCanvasView* view, CMangaSelect* selection)
{
    if (!selection)
        return;
    refreshSelectionRect(view, selection, 0, 0, selection->mask.width, selection->mask.height);
}

void rebuildSelectionRect(CCanvasView* view, CMangaSelect* selection, int x, int y, int w, int h)
{
    if (!selection)
        return;
    selection->mask.compact();
    selection->rebuildRegion(x, y, w, h);
    finishSelectionRefresh(view, selection);
}

void rebuildSelectionRectR(CCanvasView* view, CMangaSelect* selection, const TRect& rect)
{
    rebuildSelectionRect(view, selection, rect.x, rect.y, rect.width, rect.height);
}

// The mask itself is not touched, so the caller must have emptied it first: the outline is taken
// from it.
void refreshSelectionNone(CCanvasView* view, CMangaSelect* selection)
{
    if (!selection)
        return;
    selection->clearLevels();
    finishSelectionRefresh(view, selection);
}

// As with refreshSelectionNone, the caller must have filled the mask before this call.
void refreshSelectionAll(CCanvasView* view, CMangaSelect* selection)
{
    if (!selection)
        return;
    selection->fillLevels();
    finishSelectionRefresh(view, selection);
}

// ---- Refresh helpers for vector objects

namespace {

// The canvas shows a vector layer through the image its objects are drawn
// into, so that image is drawn again before its levels are rebuilt.
void redrawObjectLayer(CMangaLayer& layer)
{
    if (layer.isVector())
        layer.updateVectorImage();
    updateLayerCaches(layer);
    layer.updateThumbnail();
}

// The layer and the object may each be null on their own, and that part is then skipped. The
// modified flag is left to the callers, which set it after their invalidation.
void refreshObjectLayer(CMangaEvent* controller, CMangaLayer* layer, CVectorObject* object,
                        bool with3D)
{
    CMangaDoc* document = commandDocument(controller);
    if (CCanvasView* view = commandView(controller); view && document)
        view->refreshObjectLayers(document->layerCount() ? document->currentLayerIndex() : -1);
    if (object) {
        if (with3D)
            object->render3DImage(); // nothing for other kinds
        object->resetThumbnail();
        object->updateThumbnail();
    }
    if (layer) {
        redrawObjectLayer(*layer);
        if (document)
            document->markLayerChanged(layer);
        else
            layer->markChanged();
    }
}

} // namespace

void refreshVectorObject(CMangaEvent* controller, CMangaLayer* layer, CVectorObject* object)
{
    refreshObjectLayer(controller, layer, object, true);
    CMangaDoc* document = commandDocument(controller);
    invalidateWholeView(document, commandView(controller));
    if (document)
        document->setModified();
}

// Does not render a 3D object's picture again, so a change to that picture needs
// refreshVectorObject.
void refreshVectorObjectRect(CMangaEvent* controller, CMangaLayer* layer, CVectorObject* object,
                             int x, int y, int w, int h)
{
    refreshObjectLayer(controller, layer, object, false);
    CMangaDoc* document = commandDocument(controller);
    // The document's view cache is invalidated apart from the view, so it does not keep the old
    // region when the controller has no view.
    if (document && document->viewCache())
        document->viewCache()->invalidateRegion(x, y, w, h);
    if (CCanvasView* view = commandView(controller))
        view->invalidateRegion(x, y, w, h);
    if (document)
        document->setModified();
}

void refreshCurrentVectorObject(CMangaDoc* document)
{
    CMangaLayer* layer = document ? document->currentLayer() : nullptr;
    if (!layer || !layer->isVector())
        return;
    CVectorObject* object = layer->vectorObjects().objects().currentItem();
    if (!object)
        return;
    // The object's own picture comes before redrawObjectLayer, which draws the objects into the
    // layer's image.
    object->render3DImage(); // nothing for other kinds
    object->resetThumbnail();
    object->updateThumbnail();
    redrawObjectLayer(*layer);
    document->setModified();
}

// ---- Shared steps of the layer commands

void refreshDocumentView(CMangaEvent* controller)
{
    CMangaDoc* document = commandDocument(controller);
    if (!document)
        return;
    // Dropped before the view is invalidated, so a repaint cannot pick up the old merged picture.
    document->clearMergedCache();
    invalidateWholeView(document, commandView(controller));
}

void finishDocumentChange(CMangaEvent* controller)
{
    refreshDocumentView(controller);
    if (CMangaDoc* document = commandDocument(controller))
        document->setModified();
}

// undoType only chooses the flags returned; nothing is pushed here, so it must match the record
// the command pushed.
TUpdateFlags finishRecordedChange(CMangaEvent* controller, int undoType)
{
    finishDocumentChange(controller);
    return historyUpdateFlags(undoType);
}

CUnrecordedLayer::~CUnrecordedLayer()
{
    if (!m_layer)
        return;
    // Looked up now rather than remembered, since the layer's place may have shifted; a negative
    // index means it is already gone.
    const int index = m_doc.indexOfLayer(m_layer);
    if (index >= 0)
        (void)m_doc.layers().removeAt(index);
    // m_previous is an index from before the addition, so it fits the stack again only after the
    // removal above. One outside the stack, such as -1, falls back to layer 0.
    if (m_doc.layerCount() > 0)
        m_doc.setCurrentLayer(m_previous >= 0 && m_previous < m_doc.layerCount() ? m_previous : 0);
}

} // namespace vemo
