/*
 * Puts one recorded history step back into the document, for undo and redo alike. applyHistory
 * takes an entry from the history, wraps it with the document, view and direction, and dispatch
 * sends it by type to a handler that restores tiles, layers, masks, selections, objects or
 * materials. The handler's outcome decides what follows: a failure cancels the step, anything else
 * goes on to cache clearing, and the returned flags tell the caller what to refresh. Handlers read
 * the entry's generic fields (ints, indices, reals, streams, snapshots), whose meaning depends on
 * the type. shiftLayers and turnDocumentAsRecorded are also open to callers outside the history.
 */
#include "history/history_apply.h"

#include "core/long_operation.h"
#include "_manga/document_reshape.h"
#include "_manga/layer_mask.h"
#include "_manga/layer_materials.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "_manga/manga_select.h"
#include "brush/stroke_raster.h"
#include "core/wait_cursor.h"
#include "history/history_refresh.h"
#include "history/layer_extent.h"
#include "history/undo_history.h"
#include "image/region_blend.h"
#include "render/view_cache.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <new>

namespace vemo {

namespace {

using namespace update_flag;

// Only failed makes applyHistory cancel the step, so a handler should return it before it has
// changed the document. After skipped the step still counts as taken and the caches are cleared,
// but the caller gets no update flags.
enum class TOutcome {
    applied, // the document took the entry's state
    failed,  // nothing could be put back; the history step is taken back
    skipped, // nothing to do (a missing target or an operation not offered)
};

// Lives for one applyHistory call and holds references, so it must not outlast the entry or the
// document. The old size is read before the handler runs, which lets a handler tell afterwards
// whether the canvas changed size. On undo undoTwin is null.
struct TApply {
    CMangaDoc& doc;
    CHistoryView* view;
    TUndoEntry& e;
    bool redo;
    int oldWidth;
    int oldHeight;
    TUndoEntry* undoTwin; // on redo: the undo entry of the same slot
};

// ---- Small document operations

void refreshCurrent(CMangaDoc& doc)
{
    // An empty stack has no current index, so -1 is passed for it.
    doc.refreshForLayer(doc.layerCount() ? doc.currentLayerIndex() : -1);
}

bool samePropertyBlock(const TLayerProperty& a, const TLayerProperty& b)
{
    // Compared field by field: a field of the block that is missing here would still be set by
    // setPropertyMarked, but a change in that field alone would leave the layer unmarked.
    return a.id == b.id && a.parentId == b.parentId && a.type == b.type && a.blend == b.blend
           && a.lumi == b.lumi && a.visible == b.visible && a.opacity == b.opacity
           && a.color == b.color && a.draft == b.draft && a.locked == b.locked
           && a.clipping == b.clipping && a.protectAlpha == b.protectAlpha
           && a.frameNum == b.frameNum && a.folderOpen == b.folderOpen
           && a.editTarget == b.editTarget && a.maskLink == b.maskLink && a.offsetX == b.offsetX
           && a.offsetY == b.offsetY && a.moveDeltaX == b.moveDeltaX
           && a.moveDeltaY == b.moveDeltaY && a.savedMoveX == b.savedMoveX
           && a.savedMoveY == b.savedMoveY && a.masking == b.masking
           && a.maskingType == b.maskingType && a.halftoneType == b.halftoneType
           && a.halftoneLine == b.halftoneLine && a.halftoneDensityFixed == b.halftoneDensityFixed
           && a.halftoneDensityValue == b.halftoneDensityValue && a.aa == b.aa && a.name == b.name;
}

// The layer takes the block, and is marked changed when that changes it: a
// record of many layers' blocks changes few of them, and a mark costs the
// fast save the layer's pixels.
void setPropertyMarked(CMangaDoc* doc, CMangaLayer& layer, const TLayerProperty& block)
{
    // Must be worked out before setProperty, which overwrites the values being compared.
    const bool differs = !samePropertyBlock(layer.property(), block);
    layer.setProperty(block);
    if (!differs)
        return;
    // Without a document the layer marks itself. applyLayerOrder uses this while the layer is out
    // of the stack.
    if (doc)
        doc->markLayerPropertyChanged(&layer);
    else
        layer.markPropertyChanged();
}

void setParentIds(CMangaDoc& doc, const std::vector<int32_t>& ids)
{
    // The ids go by stack position, not by layer id, so the stack must already be in its final
    // order. The shorter of the two lists ends the loop: 3 ids on 5 layers leave layers 3 and 4 as
    // they are.
    for (int k = 0; k < doc.layerCount() && size_t(k) < ids.size(); ++k) {
        CMangaLayer& layer = *doc.layerAt(k);
        if (layer.parentId() != ids[size_t(k)]) {
            layer.setParentId(ids[size_t(k)]);
            markLayerRestored(&doc, &layer);
        }
    }
}

// Every layer taken out of the stack, in stack order; the caller owns them.
std::vector<CMangaLayer*> takeAllLayers(CMangaDoc& doc)
{
    std::vector<CMangaLayer*> layers;
    layers.reserve(size_t(doc.layerCount()));
    // Taking from the end keeps the remaining indices valid. A stack of A, B, C comes out as C, B,
    // A, and the reversal below restores A, B, C.
    while (doc.layerCount() > 0)
        layers.push_back(doc.layers().takeAt(doc.layerCount() - 1));
    std::reverse(layers.begin(), layers.end());
    return layers;
}

// The first not yet used layer of the list with the id, taken out of it.
CMangaLayer* takeById(std::vector<CMangaLayer*>& layers, int id)
{
    for (CMangaLayer*& layer : layers)
        if (layer && layer->id() == id) {
            CMangaLayer* found = layer;
            // The slot is emptied rather than erased. What is still non-null after all lookups is
            // what no record named, and with duplicate ids a second lookup finds the next layer
            // instead of the same one twice.
            layer = nullptr;
            return found;
        }
    return nullptr;
}

// Takes ownership of the layer. Inserting at the current count puts it after the others, so a
// caller rebuilds a stack by appending in stack order.
void appendLayer(CMangaDoc& doc, CMangaLayer* layer)
{
    if (!doc.layers().insert(layer, doc.layerCount()))
        delete layer; // not reached: the stack held this many layers before
}

void translateObject(CVectorObject& object, int dx, int dy)
{
    object.translate(dx, dy);
}

void rotateObjectPoints(CVectorObject& object, double angle, double cx, double cy)
{
    object.rotatePoints(angle, cx, cy);
}

// ---- Regions of a layer and of its mask

bool restoreTiles(CTileStream* s, CImageTile1& g) { return restoreTiles1(s, g); }
bool restoreTiles(CTileStream* s, CImageTile8& g) { return restoreTiles8(s, g); }
bool restoreTiles(CTileStream* s, CImageTile32& g) { return restoreTiles32(s, g); }
bool restoreTiles(CTileStream* s, CImageTile64& g) { return restoreTiles64(s, g); }

// Shared by all layer depths: the grid's pixel type picks the matching restoreTiles overload. The
// tiles must be restored first, because compacting and refreshing both work on the new pixels.
template <class T>
TOutcome restoreRegion(TApply& a, CMangaLayer& layer, CImageTile<T, 128>& grid,
                       CTileStream* stream)
{
    TRect cells = a.e.rect;
    cells.alignToCell(128);
    // Leaves before the stroke list is touched, so a failed restore does not put the list out of
    // step with the pixels.
    if (!restoreTiles(stream, grid))
        return TOutcome::failed;
    grid.compactRect(cells);
    // Pen entries carry a stroke besides the pixels. Undo drops the last stroke of the layer and
    // redo appends the recorded one, which works because steps are undone in the reverse order of
    // drawing.
    if (a.e.type == kUndoRect32Pen || a.e.type == kUndoRect64Pen) {
        std::vector<TPenLayerStroke>& strokes = layer.penStrokes().strokes;
        if (!a.redo) {
            if (!strokes.empty())
                strokes.pop_back();
        } else if (a.e.penStroke) {
            strokes.push_back(*a.e.penStroke);
        }
    }
    refreshLayerRectR(a.view, &layer, cells);
    // The cells are in the layer's own pixels and the view takes canvas pixels, hence the offset:
    // a cell at x 128 on a layer offset by 10 is updated at x 138.
    if (a.view)
        a.view->updateArea(cells.x + layer.offsetX(), cells.y + layer.offsetY(), cells.width,
                           cells.height, historyUpdateOptions());
    return TOutcome::applied;
}

TOutcome applyLayerRegion(TApply& a)
{
    CMangaLayer* layer = a.doc.layerAt(a.e.ints[0]);
    if (!layer)
        return TOutcome::skipped;
    // The entry type names both the grid and the stream that belongs to it. The default serves the
    // two 64-bit types, the only others dispatch sends here.
    switch (a.e.type) {
    case kUndoRect32:
    case kUndoRect32Pen:
        return restoreRegion(a, *layer, layer->grid32, a.e.stream32.get());
    case kUndoRect8:
        return restoreRegion(a, *layer, layer->grid8, a.e.stream8.get());
    case kUndoRect1:
        return restoreRegion(a, *layer, layer->grid1, a.e.stream1.get());
    default:
        return restoreRegion(a, *layer, layer->grid64, a.e.stream64.get());
    }
}

// The mask counterpart of restoreRegion. A mask has an offset of its own, so the view area is
// shifted by the mask's offset and not by the layer's.
TOutcome applyMaskRegion(TApply& a)
{
    CMangaLayer* layer = a.doc.layerAt(a.e.ints[0]);
    CLayerMask* mask = layer ? layer->mask() : nullptr;
    if (!mask)
        return TOutcome::skipped;
    TRect cells = a.e.rect;
    cells.alignToCell(128);
    if (!restoreTiles16(a.e.stream16.get(), mask->image))
        return TOutcome::failed;
    mask->image.compactRect(cells);
    refreshMaskRectR(a.view, layer, cells);
    if (a.view)
        a.view->updateArea(cells.x + mask->offsetX(), cells.y + mask->offsetY(), cells.width,
                           cells.height, historyUpdateOptions());
    return TOutcome::applied;
}

// ---- Selections

void refreshSelection(CMangaDoc& doc, CMangaSelect& selection, const TRect& rect)
{
    // A rect as large as the whole mask rebuilds everything derived from it; a smaller one updates
    // only its own part.
    if (rect.equalsSize(selection.mask.width, selection.mask.height))
        selection.rebuildAll();
    else
        selection.updateRect(rect);
    // The outline comes from the mask and is reset after the pixels are in place. The overlay
    // shows the current selection, so restoring another one does not redraw it.
    selection.outline.reset(&selection.mask);
    if (&selection == doc.currentSelection())
        doc.refreshSelectionOverlay();
}

// The recorded pixels are restored whatever the mode says: the mode is kept
// as data, since commands move or change a selection without keeping the
// two in step.
TOutcome applySelection(TApply& a)
{
    CMangaSelect* selection = a.doc.selectionAt(a.e.ints[0]);
    if (!selection)
        return TOutcome::skipped;
    if (!restoreTiles8(a.e.stream8.get(), selection->mask))
        return TOutcome::failed;
    // Set only once the tiles are back, so a failed restore leaves the old mode with the old
    // pixels.
    selection->mode = a.e.selectMode;
    refreshSelection(a.doc, *selection, a.e.rect);
    return TOutcome::applied;
}

// ---- Snapshots

TOutcome applyDocument(TApply& a)
{
    if (!a.e.docSnapshot)
        return TOutcome::skipped;
    // Asked before anything is changed: restoreAll replaces the document's content, and failed
    // promises that nothing was put back.
    if (!a.e.docSnapshot->canRestoreAll())
        return TOutcome::failed;
    // The layers the undo entry lent to the document go back to it, for
    // the next undo, before this redo replaces the stack.
    if (a.redo && a.undoTwin && a.undoTwin->type == kUndoDocument && a.undoTwin->docSnapshot)
        (void)a.undoTwin->docSnapshot->reclaimHeld(a.doc);
    (void)a.e.docSnapshot->restoreAll(a.doc, nullptr);
    a.doc.setModified();
    // The view is centred again only when the restored canvas has another size, so an ordinary
    // undo does not move what the user is looking at.
    if (a.view && (a.doc.width() != a.oldWidth || a.doc.height() != a.oldHeight))
        a.view->centerCanvas();
    return TOutcome::applied;
}

TOutcome applyLayerSnapshots(TApply& a)
{
    CMangaLayer* first = a.doc.layerAt(a.e.ints[0]);
    if (!first || !a.e.layerSnapshot)
        return TOutcome::skipped;
    (void)a.e.layerSnapshot->restoreTo(first, &a.doc);
    // The second snapshot belongs to layer ints[1] and is used for the two-layer type only; the
    // other types restore layer ints[0] alone.
    if (a.e.type == kUndoTwoLayers && a.e.layerSnapshot2)
        (void)a.e.layerSnapshot2->restoreTo(a.doc.layerAt(a.e.ints[1]), &a.doc);
    // This type also carries 8-bit selection tiles. They go to the document's current selection,
    // and the whole mask is refreshed because the entry is not asked for a smaller rect.
    if (a.e.type == kUndoLayerAndSelection) {
        if (CMangaSelect* selection = a.doc.currentSelection()) {
            if (restoreTiles8(a.e.stream8.get(), selection->mask)) {
                selection->mode = a.e.selectMode;
                refreshSelection(a.doc, *selection,
                                 TRect(selection->mask.width, selection->mask.height));
            }
        }
    }
    refreshCurrent(a.doc);
    return TOutcome::applied;
}

TOutcome applyPartialDocument(TApply& a)
{
    if (!a.e.docSnapshot)
        return TOutcome::skipped;
    const CUndoDocument& s = *a.e.docSnapshot;
    std::vector<int> indices(a.e.indices.begin(), a.e.indices.end());
    // The types differ in how they name their layers: kUndoLayersAt gives a start index in
    // ints[0], the others list indices, and the default puts back only a rect of the listed
    // layers.
    switch (a.e.type) {
    case kUndoLayersAt:
        (void)s.restoreRange(a.doc, a.e.ints[0]);
        break;
    case kUndoLayers:
        (void)s.restoreListed(a.doc, indices);
        break;
    default:
        (void)s.restoreListedRect(a.doc, indices);
        break;
    }
    refreshCurrent(a.doc);
    return TOutcome::applied;
}

// The pending liquify displacement and its copy from the end of the last
// stroke; the history keeps the displacement (and, for the commit, the
// layers' pixels with their effect copies). The layers then follow the
// restored displacement over the record's rect: warped again from their
// effect copies, so that undoing a liquify stroke gives back the pixels
// from before it.
TOutcome applyLiquify(TApply& a)
{
    CStrokeBuffers& buffers = a.doc.strokeBuffers();
    // The current layer and the selection are set first, because the warp below works on the
    // selected layers and takes its rect relative to the current layer.
    a.doc.setCurrentLayer(a.e.ints[0]);
    a.doc.selectIndices(std::vector<int>(a.e.indices.begin(), a.e.indices.end()));
    bool ok = true;
    if (a.e.type == kUndoLiquifyDone && a.e.docSnapshot)
        ok = a.e.docSnapshot->restoreListedRect(
            a.doc, std::vector<int>(a.e.indices.begin(), a.e.indices.end()));
    // True for a liquify stroke in both directions and for undoing the commit: in these cases a
    // displacement is pending again. Redoing the commit is the one case that goes to the other
    // branch.
    if (a.e.type == kUndoLiquify || !a.redo) {
        ok = restoreTiles64(a.e.stream64.get(), buffers.displacement64) && ok;
        // The spare is the copy from the end of the last stroke, so it has to follow the restored
        // displacement; otherwise the next stroke would start from a state that was undone.
        buffers.displacementSpare = buffers.displacement64;
        // The rect is in canvas pixels, the warp takes the current layer's.
        if (const CMangaLayer* current = a.doc.currentLayer())
            a.doc.warpSelectedLayers(kLiquifyWarpSampling,
                                     TRect(a.e.rect, -current->offsetX(), -current->offsetY()),
                                     a.e.type == kUndoLiquify && a.redo);
    } else {
        // After a commit no displacement is pending: both copies are emptied, and the effect
        // copies go too, since a later liquify must not warp from pixels older than the commit.
        buffers.displacement64.clear();
        buffers.displacementSpare.clear();
        clearEffectCopies(a.doc);
    }
    // The listed layers were warped again from their saved tiles.
    for (int32_t index : a.e.indices)
        a.doc.markLayerChanged(index);
    a.doc.clearMergedCache();
    return TOutcome::applied;
}

// ---- The layer stack

TOutcome applyLayerAdd(TApply& a)
{
    // Undoing an add removes the layer at ints[0] and selects ints[1]. When that was the last
    // layer there is nothing to select, so the document is refreshed for an empty stack instead.
    if (!a.redo) {
        if (!a.doc.layers().removeAt(a.e.ints[0]))
            return TOutcome::skipped;
        if (a.doc.layerCount() > 0)
            a.doc.setCurrentLayer(a.e.ints[1]);
        else
            refreshCurrent(a.doc);
        return TOutcome::applied;
    }
    if (!a.e.layerSnapshot)
        return TOutcome::skipped;
    (void)reinsertLayer(a.doc, *a.e.layerSnapshot, a.e.ints[0]);
    refreshCurrent(a.doc);
    return TOutcome::applied;
}

// The mirror of applyLayerAdd: here undo reinserts the layer from its snapshot and redo removes
// it. Without a snapshot undo has nothing to insert and is skipped.
TOutcome applyLayerDeleted(TApply& a)
{
    if (!a.redo) {
        if (!a.e.layerSnapshot)
            return TOutcome::skipped;
        (void)reinsertLayer(a.doc, *a.e.layerSnapshot, a.e.ints[0]);
    } else {
        if (!a.doc.layers().removeAt(a.e.ints[0]))
            return TOutcome::skipped;
        // The layer below the removed one is selected: removing layer 3 selects layer 2.
        if (a.doc.layerCount() > 0)
            a.doc.setCurrentLayer(a.e.ints[0] - 1);
    }
    refreshCurrent(a.doc);
    return TOutcome::applied;
}

TOutcome applyLayerMove(TApply& a)
{
    // The command moved the layer from ints[1] to ints[0].
    const int to = a.redo ? a.e.ints[0] : a.e.ints[1];
    // For a layer moved from 5 to 2, ints[0] is 2 and ints[1] is 5. Redo moves 5 to 2 again, and
    // undo moves 2 back to 5. Note that move takes the destination first.
    const int from = a.redo ? a.e.ints[1] : a.e.ints[0];
    if (!a.doc.layers().move(to, from))
        return TOutcome::skipped;
    // Parent ids are listed by position in the resulting stack, so they can only be set after the
    // move.
    setParentIds(a.doc, a.e.indices);
    a.doc.setCurrentLayer(to);
    return TOutcome::applied;
}

TOutcome applyLayerStack(TApply& a)
{
    // The order is rebuilt only when the stack has as many layers as the record has ids. For a
    // stack A, B, C and the ids of C, A, X the result is C, A, B: X is not found and B, which no
    // id names, goes last.
    if (a.doc.layerCount() == int(a.e.ids.size())) {
        std::vector<CMangaLayer*> old = takeAllLayers(a.doc);
        for (int32_t id : a.e.ids)
            if (CMangaLayer* layer = takeById(old, id))
                appendLayer(a.doc, layer);
        // Layers whose id the record lacks keep their relative order on top.
        for (CMangaLayer* layer : old)
            if (layer)
                appendLayer(a.doc, layer);
    }
    // Parent ids match layers by position, so a list of another length is ignored as a whole.
    if (int(a.e.indices.size()) == a.doc.layerCount())
        setParentIds(a.doc, a.e.indices);
    a.doc.setCurrentLayer(a.e.ints[0]);
    return TOutcome::applied;
}

TOutcome applyLayerOrder(TApply& a)
{
    const std::vector<TLayerProperty>& blocks = a.e.properties;
    if (blocks.empty())
        return TOutcome::skipped;
    if (a.redo) {
        // The folders the command created come back with their properties.
        for (const TLayerProperty& p : blocks) {
            // A folder that still exists needs no second copy. When the stack is full the folder
            // is left out, and the lookup by id below then passes over its block.
            if (a.doc.layerById(p.id) || a.doc.layers().isFull())
                continue;
            CMangaLayer* folder = a.doc.layers().addNew(0);
            if (!folder)
                continue;
            folder->initAs(kLayerTypeFolder, a.doc.width(), a.doc.height(), &a.doc);
            // Comes after initAs and also gives the new folder its recorded id, by which takeById
            // finds it when the stack is rebuilt below.
            folder->setProperty(p);
            folder->markChanged();
        }
    }
    // The whole stack is rebuilt in the order of the blocks. From here until the loops are done
    // the layers are owned by this list, so each one must end up either appended or deleted.
    std::vector<CMangaLayer*> old = takeAllLayers(a.doc);
    for (const TLayerProperty& p : blocks)
        if (CMangaLayer* layer = takeById(old, p.id)) {
            // Marked before it is back in the stack, which has no folders
            // to mark yet.
            setPropertyMarked(nullptr, *layer, p);
            appendLayer(a.doc, layer);
        }
    // What no block names is the folder the command added: it goes.
    for (CMangaLayer* layer : old)
        delete layer;
    a.doc.setCurrentLayer(a.e.ints[0]);
    return TOutcome::applied;
}

TOutcome applyMergeDown(TApply& a)
{
    // ints[0] is the upper layer and ints[1] the lower one. On undo this lookup finds the merged
    // layer, as the upper one is not in the stack; redo looks the index up again once the upper
    // layer is gone.
    CMangaLayer* lower = a.doc.layerAt(a.e.ints[1]);
    if (!lower)
        return TOutcome::skipped;
    if (!a.redo) {
        // Undo needs both snapshots, and checks for both before it changes anything: the second
        // gives the lower layer its content from before the merge, the first brings back the upper
        // layer.
        if (!a.e.layerSnapshot || !a.e.layerSnapshot2)
            return TOutcome::skipped;
        (void)a.e.layerSnapshot2->restoreTo(lower, &a.doc);
        (void)reinsertLayer(a.doc, *a.e.layerSnapshot, a.e.ints[0]);
        a.doc.setCurrentLayer(a.e.ints[0]);
        return TOutcome::applied;
    }
    // Redo puts back the merged layer the undo replaced and drops the upper
    // one, which gives exactly the merge's result.
    if (!a.e.layerSnapshot2 || !a.doc.layerAt(a.e.ints[0]))
        return TOutcome::skipped;
    (void)a.doc.layers().removeAt(a.e.ints[0]);
    (void)a.e.layerSnapshot2->restoreTo(a.doc.layerAt(a.e.ints[1]), &a.doc);
    a.doc.setCurrentLayer(a.e.ints[1]);
    return TOutcome::applied;
}

// ---- Masks and properties

TOutcome applyMaskAdded(TApply& a)
{
    CMangaLayer* layer = a.doc.layerAt(a.e.ints[0]);
    if (!layer)
        return TOutcome::skipped;
    // Undo drops the mask and redo creates one again. Only the creation can fail, and it does so
    // before the layer is marked changed.
    if (!a.redo)
        (void)layer->removeMask();
    else if (!layer->createMaskForEdit())
        return TOutcome::failed;
    a.doc.markLayerChanged(layer);
    refreshCurrent(a.doc);
    return TOutcome::applied;
}

TOutcome applyMaskRemoved(TApply& a)
{
    CMangaLayer* layer = a.doc.layerAt(a.e.ints[0]);
    if (!layer)
        return TOutcome::skipped;
    if (a.redo) {
        (void)layer->removeMask();
        a.doc.markLayerChanged(layer);
        refreshCurrent(a.doc);
        return TOutcome::applied;
    }
    if (!a.e.stream16)
        return TOutcome::skipped; // the layer had no mask
    // Remembered so that a failed restore further down removes the mask only if this call created
    // it.
    const bool hadMask = layer->hasMask();
    CLayerMask* mask = layer->createMaskForEdit();
    if (!mask)
        return TOutcome::failed;
    // A recorded size of 0 or less means none was recorded, and the mask keeps its present size.
    const int w = a.e.ints[4] > 0 ? a.e.ints[4] : mask->width();
    const int h = a.e.ints[5] > 0 ? a.e.ints[5] : mask->height();
    // A mask that already has the right size is cleared instead of resized, so that no earlier
    // pixels stay where the stream has no tile.
    if (mask->width() != w || mask->height() != h)
        mask->resize(w, h);
    else
        mask->clear();
    if (!restoreTiles16(a.e.stream16.get(), mask->image)) {
        if (!hadMask)
            (void)layer->removeMask();
        return TOutcome::failed;
    }
    mask->updateMipmap();
    mask->enabled = uint8_t(a.e.ints[1] != 0 ? 1 : 0);
    mask->setOffset(a.e.ints[2], a.e.ints[3]);
    // The block is copied, given the recorded edit target and set as a whole, so the layer's other
    // properties stay as they are.
    TLayerProperty property = layer->property();
    property.editTarget = a.e.ints[6];
    layer->setProperty(property);
    a.doc.markLayerChanged(layer);
    refreshCurrent(a.doc);
    return TOutcome::applied;
}

TOutcome applyLayerProperty(TApply& a)
{
    CMangaLayer* layer = a.doc.layerAt(a.e.ints[0]);
    if (!layer || !a.e.property)
        return TOutcome::skipped;
    layer->setProperty(*a.e.property);
    // The three values are the effect's type, width and alpha. An entry without them leaves the
    // effect alone.
    if (a.e.values) {
        layer->effect().setType((*a.e.values)[0]);
        layer->effect().setWidth((*a.e.values)[1]);
        layer->effect().setAlpha((*a.e.values)[2]);
    }
    // The halftone of an 8-bit layer depends on the properties just set, so it is rebuilt after
    // them and before the layer's caches are updated.
    if (layer->is8bpp())
        layer->rebuildHalftone();
    updateLayerCaches(*layer);
    a.doc.markLayerPropertyChanged(layer);
    return TOutcome::applied;
}

TOutcome applyLayersProperty(TApply& a)
{
    // indices[i] and properties[i] belong together. The shorter list ends the loop, and an index
    // without a layer is passed over while the rest still apply.
    for (size_t i = 0; i < a.e.indices.size() && i < a.e.properties.size(); ++i)
        if (CMangaLayer* layer = a.doc.layerAt(a.e.indices[i]))
            setPropertyMarked(&a.doc, *layer, a.e.properties[i]);
    return TOutcome::applied;
}

TOutcome applyMaskEnabled(TApply& a)
{
    CMangaLayer* layer = a.doc.layerAt(a.e.ints[0]);
    if (!layer || !layer->mask())
        return TOutcome::skipped;
    layer->mask()->enabled = uint8_t(a.e.ints[1] == 1 ? 1 : 0);
    updateLayerCaches(*layer);
    a.doc.markLayerChanged(layer);
    return TOutcome::applied;
}

TOutcome applyVisibility(TApply& a)
{
    // One entry per stack position, 1 meaning visible: {1, 0, 1} hides only the second of three
    // layers. Layers that already match are not touched, so they are not marked changed.
    for (int k = 0; k < a.doc.layerCount() && size_t(k) < a.e.indices.size(); ++k) {
        CMangaLayer* layer = a.doc.layerAt(k);
        const bool visible = a.e.indices[size_t(k)] == 1;
        if (layer->isVisible() != visible) {
            layer->setVisible(visible);
            a.doc.markLayerPropertyChanged(layer);
        }
    }
    return TOutcome::applied;
}

// ---- Moves

TOutcome applyLayerOffset(TApply& a)
{
    CMangaLayer* layer = a.doc.layerAt(a.e.ints[0]);
    if (!layer)
        return TOutcome::skipped;
    // The entry holds the offset of the original move. With ints[1] = 12 and ints[2] = -5, redo
    // shifts by (12, -5) and undo by (-12, 5).
    const int sign = a.redo ? 1 : -1;
    fitLayerExtent(*layer, sign * a.e.ints[1], sign * a.e.ints[2]);
    refreshLayerRebuild(a.view, layer);
    return TOutcome::applied;
}

TOutcome applyLayersMove(TApply& a)
{
    const int sign = a.redo ? 1 : -1;
    shiftLayers(a.doc, a.view, std::vector<int>(a.e.indices.begin(), a.e.indices.end()),
                sign * a.e.ints[1], sign * a.e.ints[2]);
    return TOutcome::applied;
}

// ---- Vector objects

TOutcome applyVectorObject(TApply& a)
{
    CVectorObject* object = a.doc.vectorObjectAt(a.e.ints[0], a.e.ints[1]);
    if (!object || !a.e.object)
        return TOutcome::skipped;
    object->copyFrom(*a.e.object, &a.doc);
    // The layer's picture follows its objects.
    CMangaLayer& layer = *a.doc.layerAt(a.e.ints[0]);
    layer.refreshVectorImage();
    updateLayerCaches(layer);
    a.doc.markLayerChanged(&layer);
    return TOutcome::applied;
}

// Removing (added) or re-inserting (restored) object ints[1] of layer ints[0].
TOutcome applyVectorAdded(TApply& a, bool remove)
{
    CMangaLayer* layer = a.doc.layerAt(a.e.ints[0]);
    if (!layer || !layer->isVector())
        return TOutcome::skipped;
    TPtrArray<CVectorObject>& objects = layer->vectorObjects().objects();
    if (remove) {
        if (!objects.removeAt(a.e.ints[1]))
            return TOutcome::skipped;
        // The object before the removed one becomes active. After removing object 0 that index is
        // not valid and no object is activated here.
        if (objects.count() > 0 && objects.isValid(a.e.ints[1] - 1))
            objects.setActive(a.e.ints[1] - 1);
    } else {
        if (!a.e.object)
            return TOutcome::skipped;
        // The object is created in place first and then filled from the record. If it can't be
        // created the layer is still as it was, which is why this counts as failed.
        CVectorObject* object = a.doc.insertVectorObject(layer, a.e.ints[1]);
        if (!object)
            return TOutcome::failed;
        object->copyFrom(*a.e.object, &a.doc);
    }
    // The layer's picture follows its objects.
    layer->refreshVectorImage();
    updateLayerCaches(*layer);
    a.doc.markLayerChanged(layer);
    return TOutcome::applied;
}

TOutcome applyObjectProperty(TApply& a)
{
    CVectorObject* object = a.doc.vectorObjectAt(a.e.ints[0], a.e.ints[1]);
    if (!object || !a.e.objectProps)
        return TOutcome::skipped;
    object->props = *a.e.objectProps;
    CMangaLayer* layer = a.doc.layerAt(a.e.ints[0]);
    updateLayerCaches(*layer);
    a.doc.markLayerChanged(layer);
    return TOutcome::applied;
}

TOutcome applyObjectOrder(TApply& a)
{
    CMangaLayer* layer = a.doc.layerAt(a.e.ints[0]);
    if (!layer || !layer->isVector())
        return TOutcome::skipped;
    TPtrArray<CVectorObject>& objects = layer->vectorObjects().objects();
    // ints[1] is where the command put the object and ints[2] where it came from. applyMaterial
    // stores its order the other way round.
    const int to = a.redo ? a.e.ints[1] : a.e.ints[2];
    const int from = a.redo ? a.e.ints[2] : a.e.ints[1];
    if (!objects.move(to, from))
        return TOutcome::skipped;
    objects.setActive(to);
    updateLayerCaches(*layer);
    a.doc.markLayerChanged(layer);
    return TOutcome::applied;
}

TOutcome applyObjectsMoved(TApply& a)
{
    CMangaLayer* layer = a.doc.layerAt(a.e.ints[0]);
    if (!layer || !layer->isVector())
        return TOutcome::skipped;
    TPtrArray<CVectorObject>& objects = layer->vectorObjects().objects();
    const double sign = a.redo ? 1.0 : -1.0;
    for (int32_t index : a.e.indices) {
        CVectorObject* object = objects.at(index);
        if (!object)
            continue;
        // Truncation goes toward zero, so undo is the exact opposite of redo: a shift of 2.7 moves
        // by 2 on redo and by -2 on undo, where rounding down would give -3. For a rotation only
        // the angle changes sign; the centre in reals[1] and reals[2] stays.
        if (a.e.type == kUndoVectorShift)
            translateObject(*object, int(std::trunc(sign * a.e.reals[0])),
                            int(std::trunc(sign * a.e.reals[1])));
        else
            rotateObjectPoints(*object, sign * a.e.reals[0], a.e.reals[1], a.e.reals[2]);
    }
    layer->vectorObjects().select(std::vector<int>(a.e.indices.begin(), a.e.indices.end()));
    // The layer's picture follows its objects.
    layer->refreshVectorImage();
    updateLayerCaches(*layer);
    a.doc.markLayerChanged(layer);
    return TOutcome::applied;
}

// ---- Materials

// Re-creates the material an entry of type 39 or 40 describes, at index
// (appended for -1).
bool recreateMaterial(TApply& a, CMaterialList& list, int index)
{
    TMaterialPlacement placement;
    placement.init();
    CMaterial* made = nullptr;
    // ints[2] is the kind of material and decides how reals is read: five transform values for a
    // bitmap, a frame rect with an integer fifth value, or for a polygon a single integer beside
    // the points. An unknown kind creates nothing and returns false.
    switch (a.e.ints[2]) {
    case kMaterialBitmap: {
        if (!a.e.grid32)
            return false;
        CImage32 image;
        if (!image.resize(a.e.grid32->width, a.e.grid32->height))
            return false;
        // Zeroed before the copy, so that pixels the copy does not write have a defined value.
        image.fill(0);
        (void)copyTile32ToImage32(image, 0, 0, *a.e.grid32);
        placement.setTransform(a.e.reals[0], a.e.reals[1], a.e.reals[2], a.e.reals[3],
                               a.e.reals[4]);
        made = list.insertImage(index, image, placement, true);
        break;
    }
    case kMaterialFrameRect:
        placement.setFrameRect(a.e.reals[0], a.e.reals[1], a.e.reals[2], a.e.reals[3],
                               int(a.e.reals[4]));
        placement.color = uint32_t(a.e.materialColor);
        made = list.insert(index, placement, true, true);
        break;
    case kMaterialFramePoly:
        placement.setPolygon(a.e.points, int(a.e.reals[0]));
        placement.color = uint32_t(a.e.materialColor);
        made = list.insert(index, placement, false, true);
        break;
    default:
        break;
    }
    return made != nullptr;
}

TOutcome applyMaterial(TApply& a)
{
    CMangaLayer* layer = a.doc.layerAt(a.e.ints[0]);
    if (!layer)
        return TOutcome::skipped;
    CMaterialList& list = layer->materials();
    TPtrArray<CMaterial>& items = list.items;
    bool ok = true;
    switch (a.e.type) {
    case kUndoMaterialAdded:
        if (!a.redo) {
            ok = items.removeAt(a.e.ints[1]);
        } else {
            // The item at ints[1] is made active before the material is added, if it exists; the
            // -1 then appends the new one at the end of the list.
            if (items.isValid(a.e.ints[1]))
                items.setActive(a.e.ints[1]);
            ok = recreateMaterial(a, list, -1);
        }
        break;
    case kUndoMaterialDeleted:
        // A deleted material returns to its old index on undo, unlike a redone add, which appends.
        ok = !a.redo ? recreateMaterial(a, list, a.e.ints[1]) : items.removeAt(a.e.ints[1]);
        break;
    case kUndoMaterial: {
        if (items.isValid(a.e.ints[1]))
            items.setActive(a.e.ints[1]);
        CMaterial* m = items.currentItem();
        if (!m)
            return TOutcome::skipped;
        switch (a.e.ints[2]) {
        case kMaterialBitmap:
            m->setTransform(a.e.reals[0], a.e.reals[1], a.e.reals[2], a.e.reals[3], a.e.reals[4]);
            break;
        case kMaterialFrameRect:
            m->setFrameRect(a.e.reals[0], a.e.reals[1], a.e.reals[2], a.e.reals[3],
                            int(a.e.reals[4]));
            m->placement.color = uint32_t(a.e.materialColor);
            break;
        case kMaterialFramePoly:
            m->setPolygon(a.e.points, int(a.e.reals[0]));
            m->placement.color = uint32_t(a.e.materialColor);
            break;
        default:
            break;
        }
        break;
    }
    default: { // kUndoMaterialOrder
        // Here ints[1] is the old index and ints[2] the new one. An item dragged from 1 to 4 goes
        // to 4 on redo and back to 1 on undo.
        const int to = a.redo ? a.e.ints[2] : a.e.ints[1];
        const int from = a.redo ? a.e.ints[1] : a.e.ints[2];
        ok = items.move(to, from);
        if (ok)
            items.setActive(to);
        break;
    }
    }
    list.render();
    if (!ok)
        return TOutcome::skipped;
    a.doc.markLayerChanged(layer);
    return TOutcome::applied;
}

// ---- The dispatcher

TOutcome dispatch(TApply& a)
{
    // A new entry type needs a case here and one in historyUpdateFlags; a type with no case is
    // skipped and changes nothing.
    switch (a.e.type) {
    case kUndoDocument:
        return applyDocument(a);
    case kUndoDpi:
        a.doc.setDpi(a.e.ints[0]);
        // Halftones depend on the resolution, so they are rebuilt after the new dpi is set.
        a.doc.rebuildHalftones();
        return TOutcome::applied;
    case kUndoBackground: {
        a.doc.setCheckerBackground(a.e.ints[0] == 1);
        // The entry records red, green and blue only, and the present alpha is kept. A background
        // of 0xFF204060 with the values 255, 128, 0 becomes 0xFFFF8000.
        const uint32_t alpha = a.doc.backgroundColor() & 0xFF000000u;
        a.doc.setBackgroundColor(alpha | (uint32_t(a.e.ints[1] & 0xFF) << 16)
                                 | (uint32_t(a.e.ints[2] & 0xFF) << 8)
                                 | uint32_t(a.e.ints[3] & 0xFF));
        return TOutcome::applied;
    }
    case kUndoRotateCanvas:
        if (!turnDocumentAsRecorded(a.doc, a.e.rotateMode, !a.redo, nullptr))
            return TOutcome::skipped;
        a.doc.setModified();
        if (a.view && (a.doc.width() != a.oldWidth || a.doc.height() != a.oldHeight))
            a.view->centerCanvas();
        return TOutcome::applied;
    case kUndoPenStrokeMove: {
        CMangaLayer* layer = a.doc.layerAt(a.e.ints[0]);
        if (!layer || !layer->isPen())
            return TOutcome::skipped;
        const std::vector<int> listed(a.e.indices.begin(), a.e.indices.end());
        // The record's positions (before, then after) put the samples back
        // exactly; an offset alone would round them.
        CPenLayerStrokes& strokes = layer->penStrokes();
        // The first half of the points are the positions before the move, the second half those
        // after. With 6 points there are 3 samples: undo places points 0 to 2, redo points 3 to 5.
        const size_t half = a.e.points.size() / 2;
        // The recorded positions are used only if the listed strokes still have as many samples as
        // half the points. Otherwise, or if placing them fails, the strokes are moved by the
        // recorded offset.
        const bool exact = !a.e.points.empty() && a.e.points.size() % 2 == 0
                           && strokes.samplePositions(listed).size() == half
                           && strokes.placeSamples(listed, a.e.points, a.redo ? half : 0);
        if (!exact) {
            const double sign = a.redo ? 1.0 : -1.0;
            strokes.moveStrokes(listed, sign * a.e.reals[0], sign * a.e.reals[1]);
        }
        layer->redrawPenStrokes();
        a.doc.markLayerChanged(layer);
        return TOutcome::applied;
    }
    case kUndoRect32:
    case kUndoRect8:
    case kUndoRect1:
    case kUndoRect64:
    case kUndoRect32Pen:
    case kUndoRect64Pen:
        return applyLayerRegion(a);
    case kUndoSelection:
        return applySelection(a);
    case kUndoMaskRect:
        return applyMaskRegion(a);
    case kUndoLayer:
    case kUndoTwoLayers:
    case kUndoLayerAndSelection:
        return applyLayerSnapshots(a);
    case kUndoLayersAt:
    case kUndoLayers:
    case kUndoLayersRegion:
        return applyPartialDocument(a);
    case kUndoLiquify:
    case kUndoLiquifyDone:
        return applyLiquify(a);
    case kUndoLayerAdd:
        return applyLayerAdd(a);
    case kUndoLayerDeleted:
        return applyLayerDeleted(a);
    case kUndoLayerMove:
        return applyLayerMove(a);
    case kUndoLayerStack:
        return applyLayerStack(a);
    case kUndoMaskAdded:
        return applyMaskAdded(a);
    case kUndoMaskRemoved:
        return applyMaskRemoved(a);
    case kUndoMergeDown:
        return applyMergeDown(a);
    case kUndoLayerProperty:
        return applyLayerProperty(a);
    case kUndoLayersProperty:
        return applyLayersProperty(a);
    case kUndoMaskEnabled:
        return applyMaskEnabled(a);
    case kUndoVisibility:
        return applyVisibility(a);
    case kUndoLayerOrder:
        return applyLayerOrder(a);
    case kUndoLayerOffset:
        return applyLayerOffset(a);
    case kUndoLayersMove:
        return applyLayersMove(a);
    case kUndoVectorObject:
    case kUndoVectorObject2:
        // kUndoVectorObject2 stands for a deleted object: redo removes it and undo inserts it
        // again. kUndoVectorAdded below is the exact reverse.
        return a.e.type == kUndoVectorObject ? applyVectorObject(a)
                                             : applyVectorAdded(a, a.redo);
    case kUndoVectorAdded:
        return applyVectorAdded(a, !a.redo);
    case kUndoObjectProperty:
        return applyObjectProperty(a);
    case kUndoThreeInts:
        return applyObjectOrder(a);
    case kUndoVectorShift:
    case kUndoVectorTransform:
        return applyObjectsMoved(a);
    case kUndoMaterialAdded:
    case kUndoMaterialDeleted:
    case kUndoMaterial:
    case kUndoMaterialOrder:
        return applyMaterial(a);
    default:
        return TOutcome::skipped;
    }
}

// The types whose handlers refresh the changed rect themselves, for which applyHistory leaves out
// the full invalidation. A type listed here without such a handler would leave old pixels on
// screen.
bool refreshesOwnRect(int type)
{
    return type == kUndoRect32 || type == kUndoRect8 || type == kUndoRect1 || type == kUndoRect64
           || type == kUndoMaskRect || type == kUndoRect32Pen || type == kUndoRect64Pen;
}

} // namespace

void shiftLayers(CMangaDoc& document, CHistoryView* view, const std::vector<int>& indices, int dx,
                 int dy)
{
    for (int index : indices) {
        CMangaLayer* layer = document.layerAt(index);
        if (!layer)
            continue;
        // What moves depends on the kind of layer: paint and text layers shift their extent,
        // vector layers shift each object and redraw, and a folder has only its mask to move.
        // Other kinds are just refreshed.
        if (layer->isPaintable() || layer->isText()) {
            fitLayerExtent(*layer, dx, dy);
        } else if (layer->isVector()) {
            TPtrArray<CVectorObject>& objects = layer->vectorObjects().objects();
            for (int i = 0; i < objects.count(); ++i)
                translateObject(*objects.at(i), dx, dy);
            layer->refreshVectorImage();
        } else if (layer->isFolder() && layer->hasMask()) {
            fitLayerExtent(*layer, dx, dy);
            refreshMask(view, layer);
        }
        refreshLayer(view, layer, layer == document.currentLayer());
    }
}

bool turnDocumentAsRecorded(CMangaDoc& document, int mode, bool inverse, TProgressFunc progress)
{
    // The document numbers its turns 0 right, 1 left, 2 mirror, 3 upside
    // down, 4 half turn; a quarter turn's inverse is the other quarter.
    static const int kTurn[] = {0, 1, 4, 2, 3};
    // Both tables are indexed by the recorded mode and give the document's turn number. Mode 0 is
    // a right turn (0) whose inverse is a left turn (1); the half turn (4) and the two mirrors
    // undo themselves, so their entries are equal.
    static const int kInverse[] = {1, 0, 4, 2, 3};
    if (mode < 0 || mode >= int(std::size(kTurn)))
        return false;
    // A layer without pixels that is not at the canvas size (a new
    // adjustment layer) keeps its size: the turn would give it the canvas's,
    // and turning back would not undo that.
    std::vector<std::pair<int, int>> sizes;
    // Noted before the turn, which may change every layer's size.
    for (int i = 0; i < document.layerCount(); ++i) {
        const CMangaLayer& layer = *document.layerAt(i);
        sizes.emplace_back(layer.width(), layer.height());
    }
    const int oldWidth = document.width(), oldHeight = document.height();
    const bool turned = rotateCanvas(document, (inverse ? kInverse : kTurn)[mode], progress);
    for (int i = 0; i < document.layerCount() && size_t(i) < sizes.size(); ++i) {
        CMangaLayer& layer = *document.layerAt(i);
        const auto [w, h] = sizes[size_t(i)];
        // Only a layer without a pixel grid that differed from the old canvas size gets its own
        // size back. One that had the canvas size keeps the turned canvas size.
        if (layerGridDepth(layer.type()) == kLayerGridNone && (w != oldWidth || h != oldHeight))
            layer.setCanvasSize(w, h);
    }
    // The turn leaves emptied tiles behind; uniform ones become fill values
    // again, as in every other edit.
    for (int i = 0; i < document.layerCount(); ++i) {
        CMangaLayer& layer = *document.layerAt(i);
        layer.grid64.compact();
        layer.grid32.compact();
        layer.grid16.compact();
        layer.grid8.compact();
        layer.grid1.compact();
        if (CLayerMask* mask = layer.mask())
            mask->image.compact();
    }
    return turned;
}

// Tells the caller which parts of the interface to update after a step. Types not listed give 0,
// the same value as a step that did nothing.
TUpdateFlags historyUpdateFlags(int type)
{
    switch (type) {
    case kUndoRect32:
    case kUndoRect8:
    case kUndoRect1:
    case kUndoRect64:
    case kUndoMaskRect:
    case kUndoRect32Pen:
    case kUndoRect64Pen:
    case kUndoPenStrokeMove:
        return LAYER | NAVI;
    case kUndoMaterial:
        return NAVI_R;
    case kUndoLayerOffset:
    case kUndoMaterialAdded:
    case kUndoMaterialDeleted:
    case kUndoMaterialOrder:
        return LAYER | NAVI_R;
    case kUndoVectorAdded:
    case kUndoVectorObject2:
        return LAYER | OBJECT_R;
    case kUndoRotateCanvas:
    case kUndoLayersMove:
    case kUndoVectorObject:
    case kUndoObjectProperty:
    case kUndoThreeInts:
    case kUndoVectorShift:
    case kUndoVectorTransform:
        return LAYER | NAVI_R | OBJECT_R;
    case kUndoSelection:
        return CHILD;
    case kUndoDpi:
        return CHILD_R;
    case kUndoBackground:
        return NAVI_R | CHILD_R;
    case kUndoLayerMove:
    case kUndoLayerStack:
    case kUndoMergeDown:
        return NAVI_R | LAYER_R;
    case kUndoLayer:
    case kUndoTwoLayers:
    case kUndoLayerAndSelection:
    case kUndoLayerAdd:
    case kUndoLayerDeleted:
    case kUndoMaskAdded:
    case kUndoMaskRemoved:
        return NAVI_R | OBJECT_R | LAYER_R;
    case kUndoDocument:
    case kUndoLayersAt:
    case kUndoLayers:
    case kUndoLayersRegion:
    case kUndoLiquify:
    case kUndoLiquifyDone:
    case kUndoLayerProperty:
    case kUndoLayersProperty:
    case kUndoMaskEnabled:
    case kUndoVisibility:
    case kUndoLayerOrder:
        return NAVI_R | OBJECT_R | CHILD_R | LAYER_R;
    default:
        return 0;
    }
}

TUpdateFlags applyHistory(int direction, CMangaDoc* document, CHistoryView* view,
                          CMangaUndo* history, int* outType)
{
    // Set first, so that every early return leaves -1, and the caller can tell that no entry was
    // applied.
    if (outType)
        *outType = -1;
    if (!document || !history || (!history->canUndo() && !history->canRedo()))
        return 0;
    TUndoEntry* entry = nullptr;
    // Direction 0 is undo and 1 is redo. Any other value takes no entry and ends below with 0.
    if (direction == 0)
        entry = history->takeUndoEntry(document);
    else if (direction == 1)
        entry = history->takeRedoEntry();
    document->strokeBuffers().clear(true, false);
    if (!entry)
        return 0;

    // From here on every way out has to call endLongOperation, including the early return after a
    // failure.
    beginLongOperation(0);
    // The size is read here, before dispatch can change it. On redo the history's last entry is
    // passed along as the undo entry of the same slot, from which applyDocument reclaims lent
    // layers.
    TApply a{*document, view, *entry, direction == 1, document->width(), document->height(),
             direction == 1 ? history->lastEntry() : nullptr};
    const TOutcome outcome = dispatch(a);
    if (outcome == TOutcome::failed) {
        // Nothing was put back: the step is taken back so that it can be
        // tried again once memory allows.
        history->cancelStep(direction);
        endLongOperation();
        return 0;
    }
    // Done after the failure branch, so a cancelled undo leaves the redo entries alone.
    if (direction == 0 && history->twinLost())
        history->dropRedo();
    if (outType)
        *outType = entry->type;

    const int type = entry->type;
    if (refreshesOwnRect(type)) {
        // The handler has already updated its own rect, so the merged and view caches are not
        // dropped as a whole. The effect copies must still go, as they were taken from pixels that
        // have now been replaced.
        clearEffectCopies(*document);
    } else {
        // The liquify types keep their effect copies, since the next warp starts from them. Where
        // a redone commit has to drop them, applyLiquify does so itself.
        if (type != kUndoLiquify && type != kUndoLiquifyDone)
            clearEffectCopies(*document);
        document->clearMergedCache();
        if (document->viewCache())
            document->viewCache()->invalidateAll();
        if (view) {
            view->invalidateAll();
            view->updateView();
        }
    }
    endLongOperation();
    // A skipped step returns 0 although outType names its type, so a caller can tell it from an
    // empty history.
    return outcome == TOutcome::applied ? historyUpdateFlags(type) : 0;
}

TUpdateFlags undo(CMangaDoc* document, CHistoryView* view, CMangaUndo* history, int* outType)
{
    return applyHistory(0, document, view, history, outType);
}

TUpdateFlags redo(CMangaDoc* document, CHistoryView* view, CMangaUndo* history, int* outType)
{
    return applyHistory(1, document, view, history, outType);
}

} // namespace vemo
