/*
 * Runs the undoable commands that change layer properties and masks, and answers the questions
 * that decide whether such commands are available. A command looks up document, history and layer
 * through the controller, checks that the change applies, pushes the undo record, and only then
 * changes the layer and refreshes. That order matters, because the record is taken from the
 * layer's present state. A command returns 0 when it did nothing, otherwise the update flags for
 * its kind of record. The toggles and opacity share runFlagCommand, driven by a small table entry
 * each.
 */
#include "history/layer_property_commands.h"

#include "_manga/layer_mask.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "_manga/manga_select.h"
#include "brush/paint_state.h"
#include "canvas/canvas_settings.h"
#include "canvas/canvas_view.h"
#include "canvas/manga_event.h"
#include "canvas/transform_state.h"
#include "history/edit_command.h"
#include "history/history_apply.h"
#include "history/history_refresh.h"
#include "history/undo_history.h"

#include <memory>
#include <vector>

namespace vemo {

namespace {

// The type 25 record of one layer: its whole property block and its edge
// effect as they are now.
bool pushProperty(CMangaUndo& history, const CMangaLayer& layer, int index,
                  const std::string& name)
{
    // The effect is passed beside the property block because its type, width and alpha are
    // separate arguments of the record. Call this before the change, or undo would bring back the
    // new values.
    const CLayerEffect& effect = layer.effect();
    return history.pushLayerProperty(index, layer.property(), effect.type(), effect.width(),
                                     effect.alpha(), name);
}

// The indices of the layers whose own selected flag is set, ascending.
std::vector<int> flaggedIndices(const CMangaDoc& document)
{
    std::vector<int> list;
    for (int i = 0; i < document.layerCount(); ++i)
        if (document.isLayerFlagged(i))
            list.push_back(i);
    return list;
}

// After a property change: the picture the stack shows is redrawn and the
// document is modified.
void finishPropertyChange(CMangaEvent* controller)
{
    refreshDocumentView(controller);
    if (CMangaDoc* document = commandDocument(controller))
        document->setModified();
}

// One command of the flag family: the value is taken from the current
// layer (and the argument), then given to the current layer under a single
// selection or to every selected layer otherwise.
struct TFlagCommand {
    // The two names label the undo step: the first when one layer is selected, the second for the
    // list form.
    const char* singleName;
    const char* listName;
    bool shownLayersOnly; // the list form changes only layers whose folders are open
    bool waitCursor;
    // Called once per command, on the current layer, so that one result is given to all targets
    // instead of each layer being flipped on its own.
    int (*valueFor)(const CMangaLayer& current, int argument);
    void (*apply)(CMangaLayer& layer, int value);
};

TUpdateFlags runFlagCommand(CMangaEvent* controller, const TFlagCommand& command, int argument)
{
    (void)commitLiquify(controller);
    // Looked up after commitLiquify, so the layer and its properties are read as that call left
    // them.
    CMangaDoc* document = commandDocument(controller);
    CMangaUndo* history = commandHistory(controller);
    CMangaLayer* current = document ? document->currentLayer() : nullptr;
    // An empty stack has no value to take.
    if (!current || !history)
        return 0;
    // Held by pointer so that the wait cursor is optional yet lasts until the function returns.
    std::unique_ptr<CWaitCursorScope> cursor;
    if (command.waitCursor)
        cursor = std::make_unique<CWaitCursorScope>();
    // Taken before any layer changes. If the current layer is unlocked and another selected one is
    // locked, the lock command yields 1 and both end up locked.
    const int value = command.valueFor(*current, argument);
    // With exactly one selected layer the change goes to the current layer and the smaller
    // single-layer record is enough.
    if (document->flaggedCount() == 1) {
        if (!pushProperty(*history, *current, document->currentLayerIndex(), command.singleName))
            return 0;
        command.apply(*current, value);
        finishPropertyChange(controller);
        return historyUpdateFlags(kUndoLayerProperty);
    }
    const std::vector<int> list = flaggedIndices(*document);
    // The record covers the whole list, including layers the loop below skips because their
    // folders are closed; undo simply gives those the values they already have.
    if (!history->pushLayersProperty(*document, list, command.listName))
        return 0;
    for (int index : list)
        if (!command.shownLayersOnly || document->isShownInTree(index))
            command.apply(*document->layerAt(index), value);
    finishPropertyChange(controller);
    return historyUpdateFlags(kUndoLayersProperty);
}

// The only entry of the table that spares layers inside closed folders and shows the wait cursor.
const TFlagCommand kClippingCommand = {
    "Clipping", "Clipping2", true, true,
    [](const CMangaLayer& c, int) { return c.isClipping() ? 0 : 1; },
    [](CMangaLayer& l, int v) { l.setClipping(v != 0); }};

// The value comes from the argument alone, cut to its low eight bits: 255 stays 255, while 256
// becomes 0.
const TFlagCommand kOpacityCommand = {
    "Opacity", "Opacity2", false, false, [](const CMangaLayer&, int a) { return a & 0xFF; },
    [](CMangaLayer& l, int v) { l.setOpacity(v); }};

const TFlagCommand kLockCommand = {
    "Locked", "Locked2", false, false,
    [](const CMangaLayer& c, int) { return c.isLocked() ? 0 : 1; },
    [](CMangaLayer& l, int v) { l.setLocked(v != 0); }};

const TFlagCommand kProtectAlphaCommand = {
    "ProtectAlpha", "ProtectAlpha2", false, false,
    [](const CMangaLayer& c, int) { return c.isProtectAlpha() ? 0 : 1; },
    [](CMangaLayer& l, int v) { l.setProtectAlpha(v != 0); }};

const TFlagCommand kDraftCommand = {
    "Draft", "Draft2", false, false, [](const CMangaLayer& c, int) { return c.isDraft() ? 0 : 1; },
    [](CMangaLayer& l, int v) { l.setDraft(v != 0); }};

const CMangaLayer* currentLayerOf(const CCanvasView* view)
{
    const CMangaDoc* document = view ? view->document() : nullptr;
    return document ? document->currentLayer() : nullptr;
}

} // namespace

// ---- Commands on one layer

TUpdateFlags setBlendCommand(CMangaEvent* controller, int blendMode)
{
    (void)commitLiquify(controller);
    CMangaDoc* document = commandDocument(controller);
    CMangaUndo* history = commandHistory(controller);
    CMangaLayer* layer = document ? document->currentLayer() : nullptr;
    // Modes 0 to 22 are accepted; 23 or -1 returns before anything is recorded. Only the current
    // layer is changed, however many are selected.
    if (!layer || !history || blendMode < 0 || blendMode > 22)
        return 0;
    CWaitCursorScope cursor;
    if (!pushProperty(*history, *layer, document->currentLayerIndex(), "Layer Property (Blend)"))
        return 0;
    layer->setBlendMode(blendMode);
    finishPropertyChange(controller);
    return historyUpdateFlags(kUndoLayerProperty);
}

TUpdateFlags setEditTargetCommand(CMangaEvent* controller, int index, int target,
                                  const std::string& name)
{
    if (isStrokeInProgress(controller))
        return 0;
    CMangaDoc* document = commandDocument(controller);
    CMangaUndo* history = commandHistory(controller);
    CMangaLayer* layer = document ? document->layerAt(index) : nullptr;
    if (!layer || !history)
        return 0;
    // Only a switch that happens: to the mask while the pixels are edited
    // and the mask is enabled (a disabled mask is never the target), back to
    // the pixels while the mask is edited.
    const bool toMask = target == 1 && layer->isMaskEnabled() && layer->isEditingLayer();
    const bool toLayer = target == 0 && layer->isEditingMask();
    // Asking for the target already in use, or for a target other than 0 and 1, ends here, so no
    // empty undo step is pushed.
    if (!toMask && !toLayer)
        return 0;
    if (!pushProperty(*history, *layer, index, name))
        return 0;
    layer->setEditTarget(target);
    // Only the current layer's target matters to what the document keeps for editing, so other
    // layers need no refresh.
    if (index == document->currentLayerIndex())
        document->refreshCurrent();
    return historyUpdateFlags(kUndoLayerProperty);
}

TUpdateFlags toggleMaskLinkCommand(CMangaEvent* controller, int index, const std::string& name)
{
    CMangaDoc* document = commandDocument(controller);
    CMangaUndo* history = commandHistory(controller);
    CMangaLayer* layer = document ? document->layerAt(index) : nullptr;
    // Without a mask there is no link to flip, so nothing is recorded.
    if (!layer || !history || !layer->hasMask())
        return 0;
    if (!pushProperty(*history, *layer, index, name))
        return 0;
    layer->setMaskLinked(!layer->isMaskLinked());
    // The document is marked modified, but no redraw is requested here.
    document->setModified();
    return historyUpdateFlags(kUndoLayerProperty);
}

bool pushLayerVisibleUndo(CMangaDoc* document, CMangaUndo* history)
{
    // Returns false for a missing document or history as well as for a failed push, so a caller
    // can treat them all as "not recorded".
    return document && history && history->pushVisibility(*document, "Layer Visible");
}

TUpdateFlags setLayerVisibleCommand(CMangaEvent* controller, int index, bool visible)
{
    CMangaDoc* document = commandDocument(controller);
    CMangaUndo* history = commandHistory(controller);
    CMangaLayer* layer = document ? document->layerAt(index) : nullptr;
    // Setting the state the layer already has does nothing, which keeps repeated calls from adding
    // undo steps.
    if (!layer || layer->isVisible() == visible)
        return 0;
    const CCanvasSettings* settings = document->canvasSettings();
    // Visibility is undoable only when the canvas settings ask for it; with no settings it is not
    // recorded. The history is needed only in the recorded case, so a null one does not stop an
    // unrecorded change.
    const bool recorded = settings && settings->undoLayerVisibility != 0;
    if (recorded && !pushLayerVisibleUndo(document, history))
        return 0;
    layer->setVisible(visible);
    finishPropertyChange(controller);
    return historyUpdateFlags(kUndoVisibility);
}

TUpdateFlags setLayerColorFromFore(CMangaEvent* controller)
{
    (void)commitLiquify(controller);
    CMangaDoc* document = commandDocument(controller);
    CMangaUndo* history = commandHistory(controller);
    const CPaintState* paint = commandPaintState(controller);
    // The controller's paint state comes first; the document's serves when the controller has
    // none.
    if (!paint && document)
        paint = document->paintState();
    if (!document || !history || !paint)
        return 0;
    const std::vector<int> list = document->selectedRasterLayers();
    if (list.empty())
        return 0;
    // All selected raster layers go into one record, so a single undo restores them together,
    // though the loop below colours only the mono ones.
    if (!history->pushLayersProperty(*document, list, "LayerColor"))
        return 0;
    // Read once before the loop, so every mono layer gets the same colour.
    const uint32_t colour = paint->foreColor();
    for (int index : list)
        if (CMangaLayer* layer = document->layerAt(index); layer->isMono())
            layer->setColor(colour);
    finishPropertyChange(controller);
    return historyUpdateFlags(kUndoLayersProperty);
}

TUpdateFlags addLayerMaskCommand(CMangaEvent* controller)
{
    if (isStrokeInProgress(controller))
        return 0;
    (void)commitLiquify(controller);
    CMangaDoc* document = commandDocument(controller);
    CMangaUndo* history = commandHistory(controller);
    CMangaLayer* layer = document ? document->currentLayer() : nullptr;
    if (!layer || !history || layer->hasMask())
        return 0;
    // The index is enough for this record: there is no mask yet whose pixels would have to be
    // kept.
    if (!history->pushMaskAdded(document->currentLayerIndex(), "Layer Mask"))
        return 0;
    {
        // The inner block ends the lock before the refresh starts.
        CEditLock lock(commandView(controller));
        document->ensureCurrentMask();
    }
    refreshLayerAndMask(commandView(controller), layer);
    return historyUpdateFlags(kUndoMaskAdded);
}

TUpdateFlags removeMaskCommand(CMangaEvent* controller)
{
    if (isStrokeInProgress(controller))
        return 0;
    (void)commitLiquify(controller);
    CMangaDoc* document = commandDocument(controller);
    CMangaUndo* history = commandHistory(controller);
    CMangaLayer* layer = document ? document->currentLayer() : nullptr;
    if (!layer || !history || !layer->hasMask())
        return 0;
    // Must come before removeCurrentMask, while the layer still has the mask that the record is
    // given to keep.
    if (!history->pushMaskRemoved(*layer, document->currentLayerIndex(), "Remove Mask"))
        return 0;
    {
        CEditLock lock(commandView(controller));
        document->removeCurrentMask();
    }
    refreshLayer(commandView(controller), layer);
    return historyUpdateFlags(kUndoMaskRemoved);
}

TUpdateFlags applyMaskCommand(CMangaEvent* controller)
{
    if (isStrokeInProgress(controller))
        return 0;
    (void)commitLiquify(controller);
    CMangaDoc* document = commandDocument(controller);
    CMangaUndo* history = commandHistory(controller);
    CMangaLayer* layer = document ? document->currentLayer() : nullptr;
    // Only what the menu offers: a raster layer whose mask shows.
    if (!layer || !history || !layer->isRaster() || !layer->isMaskEnabled())
        return 0;
    // Applying the mask alters the layer itself, not just its properties, so the record is made
    // from the layer as a whole.
    if (!history->pushLayer(*layer, document->currentLayerIndex(), "Apply Mask"))
        return 0;
    {
        CEditLock lock(commandView(controller));
        document->applyCurrentMask();
    }
    refreshLayer(commandView(controller), layer);
    return historyUpdateFlags(kUndoLayer);
}

TUpdateFlags toggleMaskEnabledCommand(CMangaEvent* controller)
{
    if (isStrokeInProgress(controller))
        return 0;
    CMangaDoc* document = commandDocument(controller);
    CMangaUndo* history = commandHistory(controller);
    CMangaLayer* layer = document ? document->currentLayer() : nullptr;
    if (!layer || !history || !layer->hasMask())
        return 0;
    // Pushed before the flag flips, since the record reads the layer's current state.
    if (!history->pushMaskEnabled(*layer, document->currentLayerIndex(), "Enable LM"))
        return 0;
    CLayerMask* mask = layer->mask();
    const bool wasEnabled = mask->enabled != 0;
    mask->enabled = wasEnabled ? 0 : 1;
    // A disabled mask must not stay the edit target, so editing falls back to the pixels. Enabling
    // the mask again does not switch the target back.
    if (wasEnabled)
        layer->setEditTarget(0);
    // Runs after both the flag and the target are set, so the document picks up the final state of
    // the layer.
    document->refreshCurrent();
    refreshLayer(commandView(controller), layer);
    return historyUpdateFlags(kUndoMaskEnabled);
}

// ---- Flag commands

TUpdateFlags toggleClippingCommand(CMangaEvent* controller)
{
    // The 0 is only a filler: a toggle derives its value from the current layer and ignores the
    // argument.
    return runFlagCommand(controller, kClippingCommand, 0);
}

TUpdateFlags setOpacityCommand(CMangaEvent* controller, int opacity)
{
    // The one flag command whose argument counts; it goes to every selected layer, not as a change
    // relative to each layer's own opacity.
    return runFlagCommand(controller, kOpacityCommand, opacity);
}

TUpdateFlags toggleLockCommand(CMangaEvent* controller)
{
    return runFlagCommand(controller, kLockCommand, 0);
}

TUpdateFlags toggleProtectAlphaCommand(CMangaEvent* controller)
{
    return runFlagCommand(controller, kProtectAlphaCommand, 0);
}

TUpdateFlags toggleDraftCommand(CMangaEvent* controller)
{
    return runFlagCommand(controller, kDraftCommand, 0);
}

// ---- Predicates

bool canAddMaskView(const CCanvasView* view)
{
    const CMangaDoc* document = view ? view->document() : nullptr;
    return document && document->canAddMask();
}

bool hasCurrentMaskView(const CCanvasView* view)
{
    const CMangaLayer* layer = currentLayerOf(view);
    return layer && layer->hasMask();
}

bool isCurrentMaskEnabledView(const CCanvasView* view)
{
    const CMangaLayer* layer = currentLayerOf(view);
    // The same test as in applyMaskCommand, so what this allows is what that command accepts.
    return layer && layer->isRaster() && layer->isMaskEnabled();
}

bool hasCurrentMaskView2(const CCanvasView* view) { return hasCurrentMaskView(view); }

bool currentLayerHasCopyableContent(const CCanvasView* view)
{
    const CMangaLayer* layer = currentLayerOf(view);
    // A layer that is not null proves that view and document are not null either, which is why
    // both can be used here without another check.
    if (!layer || layer->isHiddenOrLocked() || view->document()->flaggedCount() >= 2)
        return false;
    // Text layers and folders pass without a look at their content; a raster layer must also have
    // editable content.
    if (layer->isText() || layer->isFolder())
        return true;
    return layer->isRaster() && view->document()->hasEditableContent(layer);
}

bool currentLayerTransformable(const CCanvasView* view)
{
    const CMangaLayer* layer = currentLayerOf(view);
    // Two or more selected layers are refused. Unlike the copy test above, hidden or locked layers
    // are not turned away here.
    if (!layer || view->document()->flaggedCount() >= 2)
        return false;
    if (layer->isRaster() || layer->isVector())
        return true;
    // A folder qualifies only while the document has no selection.
    return layer->isFolder() && !view->document()->hasSelection();
}

bool canAddLayerView(const CCanvasView* view)
{
    const CMangaDoc* document = view ? view->document() : nullptr;
    // Strictly below the limit, so that one more layer still fits; at kMaxLayers the answer is no.
    return document && document->layerCount() < CMangaDoc::kMaxLayers;
}

bool isPointerEditActive(const CMangaEvent* controller)
{
    if (!controller || !controller->hasActiveTransform())
        return false;
    const CCanvasView* view = controller->view();
    const CTransformState* transform = view ? view->transformState() : nullptr;
    // An active transform that is not moving is the one case excluded. With no transform state in
    // the view, or with an inactive or moving one, the controller's own active transform decides
    // and the answer is true.
    return !(transform && transform->isActive() && !transform->moving);
}

bool isTransformMoveOrIdle(const CMangaEvent* controller)
{
    const CCanvasView* view = controller ? controller->view() : nullptr;
    const CTransformState* transform = view ? view->transformState() : nullptr;
    // No controller, view or transform state counts as idle, so the answer is true. False is left
    // for one state: a transform that is active but not moving.
    if (!transform || !transform->isActive())
        return true;
    return transform->moving;
}

int resolveParentId(const CMangaLayer* layer, int parentId)
{
    // -1 stands for "the parent the layer has now"; other values, 0 included, are returned as
    // given. With a null layer there is nothing to look up, so -1 comes back unchanged.
    if (parentId != -1 || !layer)
        return parentId;
    return layer->parentId();
}

} // namespace vemo
