/*
 * Changes layer properties and masks, one undo record per command, and answers the menu's
 * questions about the current layer. The commands share one order: gather the context, refuse what
 * does not apply, push a record of the present state, and only then call the setters. The push has
 * to come first because it reads the values straight from the layer, so a setter called earlier
 * would put the new value into the record. Two tables of function pointers drive the flag and the
 * mask families through one runner each. The predicates at the end read the view's document and
 * change nothing.
 */
#include "commands/layer_property_commands.h"

#include "_manga/canvas_settings.h"
#include "_manga/command_rules.h"
#include "_manga/layer_mask.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "_manga/manga_select.h"
#include "brush/paint_state.h"
#include "canvas/canvas_view.h"
#include "canvas/manga_event.h"
#include "canvas/transform_state.h"
#include "commands/edit_command.h"
#include "history/history_apply.h"
#include "history/history_refresh.h"
#include "history/undo_history.h"

#include <memory>
#include <vector>

namespace vemo {

namespace {

// The start of the mask commands: they change what a stroke draws into.
constexpr unsigned kMaskEditStart =
    kEditRefuseDuringStroke | kEditCommitLiquify | kEditNeedsCurrentLayer;

// The type 25 record of one layer: its whole property block and its edge
// effect as they are now.
bool pushProperty(CMangaUndo& history, const CMangaLayer& layer, int index,
                  const std::string& name)
{
    // The edge effect is read separately from the property block, so both have to be handed over
    // for undo to bring the whole state back.
    const CLayerEffect& effect = layer.effect();
    return history.pushLayerProperty(index, layer.property(), effect.type(), effect.width(),
                                     effect.alpha(), name);
}

// The indices of the layers whose own selected flag is set, ascending.
std::vector<int> flaggedIndices(const CMangaDoc& document)
{
    // The list is empty when no layer is flagged; a flagged folder adds its own index, not those
    // of the layers inside it.
    std::vector<int> list;
    for (int i = 0; i < document.layerCount(); ++i)
        if (document.isLayerFlagged(i))
            list.push_back(i);
    return list;
}

// One command of the flag family: the value is taken from the current
// layer (and the argument), then given to the current layer under a single
// selection or to every selected layer otherwise.
struct TFlagCommand {
    // The first name labels the record of a single layer, the second the record over the list.
    const char* singleName;
    const char* listName;
    bool shownLayersOnly; // the list form changes only layers whose folders are open
    bool waitCursor;
    // Called once per command, on the current layer, before anything changes. Toggles ignore the
    // argument.
    int (*valueFor)(const CMangaLayer& current, int argument);
    // Called once for each layer that changes, with the value valueFor returned.
    void (*apply)(CMangaLayer& layer, int value);
};

TUpdateFlags runFlagCommand(CMangaEvent* controller, const TFlagCommand& command, int argument)
{
    // The context supplies the document, history and current layer used below;
    // kEditNeedsCurrentLayer is why the current layer is used without a null test.
    const TEditContext c(controller);
    // An empty stack has no value to take.
    if (!beginEdit(c, kEditCommitLiquify | kEditNeedsCurrentLayer))
        return 0;
    CMangaLayer* current = c.currentLayer();
    std::unique_ptr<CWaitCursorScope> cursor;
    if (command.waitCursor)
        cursor = std::make_unique<CWaitCursorScope>();
    // Taken once, before the loop, so that all targets end up equal instead of each being
    // inverted. With a locked current layer and two unlocked ones selected, the lock toggle yields
    // 0 and all three end unlocked.
    const int value = command.valueFor(*current, argument);
    // The single form changes the current layer and does not look up which layer is flagged. A
    // count of 0 takes the list form below, like a count of 2 or more.
    if (c.doc->flaggedCount() == 1) {
        if (!pushProperty(*c.history, *current, c.doc->currentLayerIndex(), command.singleName))
            return 0;
        command.apply(*current, value);
        return finishRecordedChange(controller, kUndoLayerProperty);
    }
    const std::vector<int> list = flaggedIndices(*c.doc);
    // One record covers the whole list, so a single undo step reverts the command on every layer
    // in it.
    if (!c.history->pushLayersProperty(*c.doc, list, command.listName))
        return 0;
    // The filter comes after the record: a layer inside a closed folder is still in the record but
    // keeps its value when shownLayersOnly is set.
    for (int index : list)
        if (!command.shownLayersOnly || c.doc->isShownInTree(index))
            command.apply(*c.doc->layerAt(index), value);
    return finishRecordedChange(controller, kUndoLayersProperty);
}

// The only entry that skips layers in closed folders, and the only one that shows the wait cursor.
const TFlagCommand kClippingCommand = {
    "Clipping", "Clipping2", true, true,
    [](const CMangaLayer& c, int) { return c.isClipping() ? 0 : 1; },
    [](CMangaLayer& l, int v) { l.setClipping(v != 0); }};

// The mask wraps instead of clamping: 255 stays 255, but 256 becomes 0 and 300 becomes 44. The
// current layer's own opacity plays no part.
const TFlagCommand kOpacityCommand = {
    "Opacity", "Opacity2", false, false, [](const CMangaLayer&, int a) { return a & 0xFF; },
    [](CMangaLayer& l, int v) { l.setOpacity(v); }};

// The inverse is an explicit 0 or 1, because the same number is then given to every selected
// layer.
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

// One command of the mask family on the current layer: offered when the
// layer passes `offered`; recorded, then carried out on the document under
// the edit lock, then shown.
struct TMaskCommand {
    // Decides before anything is recorded, so a refused command leaves no entry in the history.
    bool (*offered)(const CMangaLayer& layer);
    // Must run before change, while the layer still holds what the record has to save.
    bool (*push)(CMangaUndo& history, const CMangaLayer& layer, int index);
    // Gets the document and not the layer, since the mask operations work on whatever layer is
    // current. The index recorded by push is that same layer's.
    void (*change)(CMangaDoc& document);
    void (*refresh)(CCanvasView* view, CMangaLayer* layer);
    // Has to match the kind of record that push stores, as the returned update flags are derived
    // from it.
    int undoType;
};

TUpdateFlags runMaskCommand(CMangaEvent* controller, const TMaskCommand& command)
{
    const TEditContext c(controller);
    if (!beginEdit(c, kMaskEditStart))
        return 0;
    CMangaLayer* layer = c.currentLayer();
    // The order of the two tests matters: push runs only when offered has passed, and a failed
    // push ends the command with the layer unchanged.
    if (!command.offered(*layer) || !command.push(*c.history, *layer, c.doc->currentLayerIndex()))
        return 0;
    {
        // The braces end the lock before the refresh below, so it spans the document change alone.
        CEditLock lock(c.view);
        command.change(*c.doc);
    }
    command.refresh(c.view, layer);
    return historyUpdateFlags(command.undoType);
}

// The record needs just the index, as there is no earlier mask to keep. The refresh covers the
// mask as well as the layer, while the remove and apply entries refresh the layer alone.
const TMaskCommand kAddMaskCommand = {
    [](const CMangaLayer& l) { return !l.hasMask(); },
    [](CMangaUndo& h, const CMangaLayer&, int i) { return h.pushMaskAdded(i, "Layer Mask"); },
    [](CMangaDoc& d) { d.ensureCurrentMask(); },
    [](CCanvasView* v, CMangaLayer* l) { refreshLayerAndMask(v, l); }, kUndoMaskAdded};

const TMaskCommand kRemoveMaskCommand = {
    [](const CMangaLayer& l) { return l.hasMask(); },
    [](CMangaUndo& h, const CMangaLayer& l, int i) {
        // The layer is passed along while its mask still exists; after removeCurrentMask there
        // would be nothing left to record.
        return h.pushMaskRemoved(l, i, "Remove Mask");
    },
    [](CMangaDoc& d) { d.removeCurrentMask(); },
    [](CCanvasView* v, CMangaLayer* l) { refreshLayer(v, l); }, kUndoMaskRemoved};

// Only what the menu offers: a raster layer whose mask shows.
const TMaskCommand kApplyMaskCommand = {
    [](const CMangaLayer& l) { return l.isRaster() && l.isMaskEnabled(); },
    [](CMangaUndo& h, const CMangaLayer& l, int i) { return h.pushLayer(l, i, "Apply Mask"); },
    [](CMangaDoc& d) { d.applyCurrentMask(); },
    [](CCanvasView* v, CMangaLayer* l) { refreshLayer(v, l); }, kUndoLayer};

// Null for a missing view, a view without a document or a document without a current layer. A
// non-null result therefore proves that view and view->document() can be used, which the
// predicates below rely on.
const CMangaLayer* currentLayerOf(const CCanvasView* view)
{
    const CMangaDoc* document = view ? view->document() : nullptr;
    return document ? document->currentLayer() : nullptr;
}

} // namespace

// ---- Commands on one layer

TUpdateFlags setBlendCommand(CMangaEvent* controller, int blendMode)
{
    const TEditContext c(controller);
    if (!beginEdit(c, kEditCommitLiquify | kEditNeedsCurrentLayer) || blendMode < 0
        || blendMode > 22)
        return 0;
    CMangaLayer* layer = c.currentLayer();
    // Lives until the function returns, so the wait cursor covers the record, the change and the
    // final update.
    CWaitCursorScope cursor;
    if (!pushProperty(*c.history, *layer, c.doc->currentLayerIndex(), "Layer Property (Blend)"))
        return 0;
    layer->setBlendMode(blendMode);
    return finishRecordedChange(controller, kUndoLayerProperty);
}

TUpdateFlags setEditTargetCommand(CMangaEvent* controller, int index, int target,
                                  const std::string& name)
{
    const TEditContext c(controller);
    CMangaLayer* layer = c.layerAt(index);
    if (!beginEdit(c, kEditRefuseDuringStroke) || !layer || !c.history)
        return 0;
    // Only a switch that happens: to the mask while the pixels are edited
    // and the mask is enabled (a disabled mask is never the target), back to
    // the pixels while the mask is edited.
    const bool toMask = target == 1 && layer->isMaskEnabled() && layer->isEditingLayer();
    // Going back to the pixels does not ask whether the mask is enabled; being on the mask is
    // enough.
    const bool toLayer = target == 0 && layer->isEditingMask();
    // Asking for the target already in use ends here, so repeated clicks do not fill the history
    // with steps that change nothing.
    if (!toMask && !toLayer)
        return 0;
    if (!pushProperty(*c.history, *layer, index, name))
        return 0;
    layer->setEditTarget(target);
    // The index may name any layer, so the document's current state is refreshed only if the
    // switched layer is the current one.
    if (index == c.doc->currentLayerIndex())
        c.doc->refreshCurrent();
    return historyUpdateFlags(kUndoLayerProperty);
}

TUpdateFlags toggleMaskLinkCommand(CMangaEvent* controller, int index, const std::string& name)
{
    const TEditContext c(controller);
    CMangaLayer* layer = c.layerAt(index);
    // A layer without a mask has no link to invert, so it is refused before the record.
    if (!layer || !c.history || !layer->hasMask())
        return 0;
    if (!pushProperty(*c.history, *layer, index, name))
        return 0;
    layer->setMaskLinked(!layer->isMaskLinked());
    c.doc->setModified();
    return historyUpdateFlags(kUndoLayerProperty);
}

bool pushLayerVisibleUndo(CMangaDoc* document, CMangaUndo* history)
{
    // A missing document or history gives the same false as a failed push; in each case the caller
    // must leave the visibility alone.
    return document && history && history->pushVisibility(*document, "Layer Visible");
}

TUpdateFlags setLayerVisibleCommand(CMangaEvent* controller, int index, bool visible)
{
    const TEditContext c(controller);
    CMangaLayer* layer = c.layerAt(index);
    // Without this test, showing a visible layer would store an undo step with no effect.
    if (!layer || layer->isVisible() == visible)
        return 0;
    const CCanvasSettings* settings = c.doc->canvasSettings();
    // Without canvas settings the change is still made, but not recorded.
    const bool recorded = settings && settings->undoLayerVisibility != 0;
    // Only a wanted record can stop the change: when recording is off, the push is never tried and
    // the layer changes at once.
    if (recorded && !pushLayerVisibleUndo(c.doc, c.history))
        return 0;
    layer->setVisible(visible);
    // Reached with and without a record, so the panels get the same flags in both cases.
    return finishRecordedChange(controller, kUndoVisibility);
}

TUpdateFlags setLayerColorFromFore(CMangaEvent* controller)
{
    (void)commitLiquify(controller);
    // Built after the pending liquify has been committed, so the context is read from the document
    // as that commit leaves it.
    const TEditContext c(controller);
    // The controller's paint state has priority; the document's own is the fallback when there is
    // none.
    const CPaintState* paint = commandPaintState(controller);
    if (!paint && c.doc)
        paint = c.doc->paintState();
    if (!c.doc || !c.history || !paint)
        return 0;
    const std::vector<int> list = c.doc->selectedRasterLayers();
    if (list.empty())
        return 0;
    if (!c.history->pushLayersProperty(*c.doc, list, "LayerColor"))
        return 0;
    // Read once, so every layer in the list gets the same colour.
    const uint32_t colour = paint->foreColor();
    // The indices were collected just above and no layer has been added or removed since, so
    // layerAt is used without a null test. Layers that are not mono are in the record but keep
    // their colour.
    for (int index : list)
        if (CMangaLayer* layer = c.doc->layerAt(index); layer->isMono())
            layer->setColor(colour);
    return finishRecordedChange(controller, kUndoLayersProperty);
}

TUpdateFlags addLayerMaskCommand(CMangaEvent* controller)
{
    return runMaskCommand(controller, kAddMaskCommand);
}

TUpdateFlags removeMaskCommand(CMangaEvent* controller)
{
    return runMaskCommand(controller, kRemoveMaskCommand);
}

TUpdateFlags applyMaskCommand(CMangaEvent* controller)
{
    return runMaskCommand(controller, kApplyMaskCommand);
}

TUpdateFlags toggleMaskEnabledCommand(CMangaEvent* controller)
{
    const TEditContext c(controller);
    // Does not go through runMaskCommand, because the mask stays and only its flag and the edit
    // target change; nor does it ask for a liquify commit.
    if (!beginEdit(c, kEditRefuseDuringStroke | kEditNeedsCurrentLayer))
        return 0;
    CMangaLayer* layer = c.currentLayer();
    if (!layer->hasMask())
        return 0;
    if (!c.history->pushMaskEnabled(*layer, c.doc->currentLayerIndex(), "Enable LM"))
        return 0;
    CLayerMask* mask = layer->mask();
    // Saved before the flag is inverted, since the edit target below depends on the old state.
    const bool wasEnabled = mask->enabled != 0;
    mask->enabled = wasEnabled ? 0 : 1;
    // A disabled mask must not remain the target, or strokes would go into a mask that is not in
    // effect. Enabling it again leaves the target as it is: disable and enable while editing the
    // mask, and the pixels are the target afterwards.
    if (wasEnabled)
        layer->setEditTarget(0);
    // Comes after both the flag and the target are settled, so the refresh sees the final state.
    c.doc->refreshCurrent();
    refreshLayer(c.view, layer);
    return historyUpdateFlags(kUndoMaskEnabled);
}

// ---- Flag commands

TUpdateFlags toggleClippingCommand(CMangaEvent* controller)
{
    return runFlagCommand(controller, kClippingCommand, 0);
}

TUpdateFlags setOpacityCommand(CMangaEvent* controller, int opacity)
{
    // The one flag command whose argument matters; the toggles pass an unused 0.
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

TUpdateFlags toggleMaskingKindCommand(CMangaEvent* controller, int kind)
{
    const TEditContext c(controller);
    if (!beginEdit(c, kEditCommitLiquify | kEditNeedsCurrentLayer))
        return 0;
    if (kind != kMaskingMask && kind != kMaskingStencil)
        return 0;
    CMangaLayer* layer = c.currentLayer();
    // Tested before the record, as are the kind and the current layer, so a refusal leaves the
    // history untouched. Other selected layers are not considered.
    if (!layer->is8bpp() || !canSetMasking(*c.doc, true))
        return 0;
    if (!pushProperty(*c.history, *layer, c.doc->currentLayerIndex(),
                      "Layer Property (Masking)"))
        return 0;
    // Choosing the stencil kind on a plain layer makes it a stencil; choosing the mask kind next
    // only switches the type; choosing the mask kind once more ends the masking.
    if (layer->isMasking() && layer->maskingType() == kind) {
        layer->setMasking(false);
    } else {
        layer->setMasking(true);
        layer->setMaskingType(kind);
    }
    return finishRecordedChange(controller, kUndoLayerProperty);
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
    // The same test that applyMaskCommand makes, so an item enabled by this answer is not refused
    // for its layer kind or mask state.
    return layer && layer->isRaster() && layer->isMaskEnabled();
}

// A second name for the same answer; a change to hasCurrentMaskView changes both.
bool hasCurrentMaskView2(const CCanvasView* view) { return hasCurrentMaskView(view); }

bool currentLayerHasCopyableContent(const CCanvasView* view)
{
    const CMangaLayer* layer = currentLayerOf(view);
    if (!layer || layer->isHiddenOrLocked() || view->document()->flaggedCount() >= 2)
        return false;
    // Text layers and folders pass without a look at their content; only a raster layer is asked
    // below whether it has any.
    if (layer->isText() || layer->isFolder())
        return true;
    return layer->isRaster() && view->document()->hasEditableContent(layer);
}

bool currentLayerTransformable(const CCanvasView* view)
{
    const CMangaLayer* layer = currentLayerOf(view);
    if (!layer || view->document()->flaggedCount() >= 2)
        return false;
    if (layer->isRaster() || layer->isVector())
        return true;
    // An open selection rules out folders only; raster and vector layers have already passed above
    // with or without one.
    return layer->isFolder() && !view->document()->hasSelection();
}

bool canAddLayerView(const CCanvasView* view)
{
    const CMangaDoc* document = view ? view->document() : nullptr;
    // Strictly less, so the last layer can be added at kMaxLayers - 1 and none at kMaxLayers.
    return document && document->layerCount() < CMangaDoc::kMaxLayers;
}

bool isPointerEditActive(const CMangaEvent* controller)
{
    if (!controller || !controller->hasActiveTransform())
        return false;
    const CCanvasView* view = controller->view();
    const CTransformState* transform = view ? view->transformState() : nullptr;
    // With a controller transform running, the answer is false only for a view transform that is
    // active and not moving. No view, no transform state or an inactive one all give true.
    return !(transform && transform->isActive() && !transform->moving);
}

bool isTransformMoveOrIdle(const CMangaEvent* controller)
{
    const CCanvasView* view = controller ? controller->view() : nullptr;
    const CTransformState* transform = view ? view->transformState() : nullptr;
    // A missing view or transform state counts as idle, hence true; callers cannot tell that apart
    // from a running move.
    if (!transform || !transform->isActive())
        return true;
    return transform->moving;
}

int resolveParentId(const CMangaLayer* layer, int parentId)
{
    // -1 stands for "not given": parent id 7 comes back as 7 whatever the layer says, while -1 is
    // replaced by the layer's own parent.
    if (parentId != -1 || !layer)
        return parentId;
    return layer->parentId();
}

} // namespace vemo
