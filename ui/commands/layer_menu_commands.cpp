/*
 * Ties the Layer menu's entries to the engine commands that change layers, and decides from the
 * current document when an entry is enabled or ticked. Commands come in two shapes: plain
 * functions of the controller, fixed at compile time as template arguments, and functions of a
 * row, which read the row's parameter when they run. Both get their controller through the shared
 * gate (runMenuCommand, runOnReady or menuCommandController). The rules read the canvas's document
 * and change nothing. The exported onLayer functions reach the same engine commands without a row,
 * so no row rule is consulted on that path.
 */
#include "ui/commands/layer_menu_commands.h"

#include "_manga/canvas_settings.h"
#include "_manga/command_rules.h"
#include "_manga/layer_property.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "canvas/canvas_core.h"
#include "canvas/canvas_view.h"
#include "canvas/transform_state.h"
#include "commands/edit_command.h"
#include "commands/layer_property_commands.h"
#include "commands/layer_transform.h"
#include "commands/layer_transform_move.h"
#include "commands/layer_align.h"
#include "commands/layer_conversion.h"
#include "commands/material_commands.h"
#include "commands/selection_fill.h"
#include "brush/paint_state.h"
#include "canvas/manga_event.h"
#include "ui/commands/document_rows.h"
#include "ui/commands/layer_menu_rows.h"
#include "ui/texts/layer_texts.h"
#include "ui/texts/menu_texts.h"

#include <cstring>
#include <iterator>

namespace vemo {

namespace {

// Bakes the kind into the function's type. runMenuCommand takes its command as a template argument
// and calls it with the controller alone, so a kind known only at run time could not be passed
// this way; addOfRow covers that case.
template <int Kind>
TUpdateFlags addOfKind(CMangaEvent* controller)
{
    return addLayerCommand(controller, Kind);
}

// The 3D layer takes the perspective ruler's name, as the Snap menu's own
// add gives it.
TUpdateFlags add3DLayer(CMangaEvent* controller)
{
    // The layer has to exist before it can be named: the add runs first, and the document's
    // current layer is then taken to be the new one.
    const TUpdateFlags flags = addLayerCommand(controller, kAdd3DLayer);
    CMangaDoc* doc = controller->document();
    // Zero flags mean nothing was added, and the current layer would then still be an older one.
    // Without this test a refused add would rename that layer.
    if (flags && doc && doc->currentLayer())
        doc->currentLayer()->setName(menuSnapTexts(kSnapTextPerspectiveLayer).toStdWString());
    // The add's own flags are passed on unchanged; the renaming contributes none.
    return flags;
}

// The masking counterpart of addOfKind, for callers that have no row. The engine command toggles,
// so it is the same call whether the layer has the kind already or not.
template <int Kind>
TUpdateFlags maskingKind(CMangaEvent* controller)
{
    return toggleMaskingKindCommand(controller, Kind);
}

// Reads the current state and asks for its opposite: a visible layer gives false, a hidden one
// true. The target is named by index, so the index and the state read must belong to the same
// current layer. Without a document or a current layer it returns 0 before either is read.
TUpdateFlags visibleToggle(CMangaEvent* controller)
{
    const TEditContext c(controller);
    if (!c.doc || !c.currentLayer())
        return 0;
    return setLayerVisibleCommand(controller, c.doc->currentLayerIndex(),
                                  !c.currentLayer()->isVisible());
}

// A folder of the kind the preferences choose: pass through, or blending
// normally (which a layer can clip to).
TUpdateFlags addFolderOfSetting(CMangaEvent* controller)
{
    // Both a missing document and missing settings end in the pass-through folder, the same as a
    // newFolderType of 0. Any other value, 1 or 2 alike, gives the normally blending folder. The
    // setting is read at each call, so a changed preference applies to the next folder.
    const CMangaDoc* doc = controller->document();
    const CCanvasSettings* settings = doc ? doc->canvasSettings() : nullptr;
    return addLayerCommand(controller, settings && settings->newFolderType != 0 ? kAddFolderNormal : kAddFolder);
}

// The colour is read when the command runs, not when the menu is built, so the fill uses the
// foreground colour of that moment. Without a paint state there is no colour to use and the result
// is 0.
TUpdateFlags fillWithForeColour(CMangaEvent* controller)
{
    const CPaintState* paint = controller->paintState();
    return paint ? fillSelection(controller, paint->foreColor()) : 0;
}

// Supplies the second argument of rasterizeMaterials, because a command used as a template
// argument may take the controller alone.
TUpdateFlags mergeMaterials(CMangaEvent* controller) { return rasterizeMaterials(controller, "Merge Material"); }

// The rows' commands that take their kind or alignment from the row's
// parameter.
TUpdateFlags addOfRow(const TActionRow& row, CCanvasCore* canvas)
{
    // One function serves all the rows that add a fixed kind: action_LayerAdd8 carries kAddLayer8
    // and action_LayerAddMask carries kAddMaskLayer, and both arrive here. A new row of this sort
    // needs just its parameter, which must be a kind addLayerCommand knows.
    return runOnReady(canvas, [&](CMangaEvent* c) { return addLayerCommand(c, row.parameter); });
}

// The parameter is a layer type, and canConvert reads the same one to enable the row. Command and
// rule therefore always speak of the same target kind, as long as a row names both.
TUpdateFlags convertOfRow(const TActionRow& row, CCanvasCore* canvas)
{
    return runOnReady(canvas, [&](CMangaEvent* c) { return convertLayersCommand(c, row.parameter); });
}

// The parameter is the masking kind, read here to toggle it and in isMaskingKind to tick the row.
// A row that uses one of the two needs the other with the same parameter, or its tick would not
// follow its command.
TUpdateFlags maskingKindOfRow(const TActionRow& row, CCanvasCore* canvas)
{
    return runOnReady(canvas, [&](CMangaEvent* c) { return toggleMaskingKindCommand(c, row.parameter); });
}

// The current layer's content moved to one of nine places of the canvas, 0
// to 8 in reading order (top left to bottom right).
TUpdateFlags alignOfRow(const TActionRow& row, CCanvasCore* canvas)
{
    // The place splits into a row (place / 3) and a column (place % 3). Place 5 is row 1, column
    // 2, the "Center Right" entry; place 6 is row 2, column 0, "Bottom Left". The numbers in the
    // table's alignment rows must keep this order to match their texts.
    return runOnReady(canvas, [&](CMangaEvent* c) { return alignCommand(c, row.parameter); });
}

// Fixes the target layer type at compile time, for callers without a row; convertOfRow does the
// same from a parameter.
template <int Kind>
TUpdateFlags convertTo(CMangaEvent* controller)
{
    return convertLayersCommand(controller, Kind);
}

// Dereferences the document without a test, so the canvas must have one. The rules below all reach
// the document through here, which makes this a precondition of evaluating any row's allowedOn or
// tickedOn rule.
const CMangaDoc& layerMenuCommandsDoc(const CCanvasCore& canvas)
{
    return *canvas.document();
}

// The layer count is tested first, so a document with no layers gives nullptr instead of asking
// for a current layer. Rules that use this must test the result before reading the layer.
const CMangaLayer* layerMenuCommandsCurrent(const CCanvasCore& canvas)
{
    return layerMenuCommandsDoc(canvas).layerCount() ? layerMenuCommandsDoc(canvas).currentLayer() : nullptr;
}

// Keeps a row disabled whatever the document holds. It belongs to the rows whose handler is
// nullptr, where there is nothing to run.
bool layerMenuCommandsNever(const TActionRow&, const CCanvasCore&) { return false; }
// Shared by the rows that add a layer or folder, whatever the kind: the row's parameter is not
// looked at, so these rows are enabled and disabled together.
bool canAdd(const TActionRow&, const CCanvasCore& c) { return canAddLayer(layerMenuCommandsDoc(c)); }
// A mask needs a layer to sit on and a layer takes just one, so the row is off in an empty
// document and on a layer that has its mask. The order matters: the count is tested before the
// current layer is dereferenced.
bool canAddMask(const TActionRow&, const CCanvasCore& c)
{
    const CMangaDoc& doc = layerMenuCommandsDoc(c);
    return canAddLayer(doc) && doc.layerCount() > 0 && !doc.currentLayer()->hasMask();
}
// The room test covers a folder with its contents too, which the command
// duplicates as a whole.
bool canDuplicate(const TActionRow&, const CCanvasCore& c) { return canDuplicateSelected(layerMenuCommandsDoc(c)); }
bool canMerge(const TActionRow&, const CCanvasCore& c) { return canMergeDown(layerMenuCommandsDoc(c)); }
bool canMergeFolder(const TActionRow&, const CCanvasCore& c) { return canAddToFolder(layerMenuCommandsDoc(c)); }
// Needs a free place as well as at least one flagged layer. With a flagged count of 0 the row
// stays off, even where a layer could be added.
bool canCombine(const TActionRow&, const CCanvasCore& c) { return canAddLayer(layerMenuCommandsDoc(c)) && layerMenuCommandsDoc(c).flaggedCount() > 0; }
// canDeleteLayer's result is compared with 0 to make the plain yes or no that a rule returns.
bool canDelete(const TActionRow&, const CCanvasCore& c) { return canDeleteLayer(layerMenuCommandsDoc(c)) != 0; }
// Merging needs at least two layers: a count of 1 or 0 disables the row.
bool severalLayers(const TActionRow&, const CCanvasCore& c) { return layerMenuCommandsDoc(c).layerCount() > 1; }
// Enables the Mask and Stencil rows. A layer that is already a mask or stencil passes as well,
// being 8 bit, so the row stays available to toggle the kind back.
bool isEightBit(const TActionRow&, const CCanvasCore& c)
{
    const CMangaLayer* layer = layerMenuCommandsCurrent(c);
    return layer && layer->is8bpp();
}
// Guards Protect Alpha, so that row is off on layers that are not colour layers and in an empty
// document.
bool isColourLayer(const TActionRow&, const CCanvasCore& c)
{
    const CMangaLayer* layer = layerMenuCommandsCurrent(c);
    return layer && layer->isColor();
}
// Passes the index in its "or none" form and leaves the decision to canSetClipping, so no layer is
// dereferenced here when the document is empty.
bool canClip(const TActionRow&, const CCanvasCore& c) { return canSetClipping(layerMenuCommandsDoc(c), layerMenuCommandsDoc(c).currentIndexOrNone()); }
bool hasLayer(const TActionRow&, const CCanvasCore& c) { return layerMenuCommandsCurrent(c) != nullptr; }
// Offered only where some selected layer has pixels the kind can redraw; a
// masking layer keeps its kind.
// The row's parameter is the kind.
bool canConvert(const TActionRow& row, const CCanvasCore& c)
{
    // Not under an open transform box: its pixels are not the layer's yet.
    const CTransformState* box = c.view() ? c.view()->transformState() : nullptr;
    // A canvas without a view has no box, which counts as no open transform. A box that exists but
    // is not active does not block the conversion either.
    if (box && box->isActive())
        return false;
    // Two layers of test: the current layer must exist and not be masking, and the selection must
    // hold something to convert. A masking current layer thus disables the row even when other
    // selected layers could be converted. The list is built afresh for each row, since it depends
    // on the row's target kind.
    const CMangaLayer* layer = layerMenuCommandsCurrent(c);
    return layer && !layer->isMasking() && !layersToConvert(layerMenuCommandsDoc(c), row.parameter).empty();
}
bool canRasterize(const TActionRow&, const CCanvasCore& c)
{
    const CMangaLayer* layer = layerMenuCommandsCurrent(c);
    // The pointer is tested first because canRasterizeMaterials takes a reference.
    return layer && canRasterizeMaterials(*layer);
}
bool canAddPanel(const TActionRow&, const CCanvasCore& c) { return canAddComicPanel(layerMenuCommandsDoc(c)); }
bool canEditFrame(const TActionRow&, const CCanvasCore& c) { return canEditMaterialFrame(layerMenuCommandsDoc(c)); }
bool canDivideFrame(const TActionRow&, const CCanvasCore& c) { return canDivideMaterialFrame(layerMenuCommandsDoc(c)); }
// The move acts on the current layer alone, so a selection of several layers disables the nine
// rows. A flagged count of 0 or 1 passes, 2 or more does not.
bool canAlign(const TActionRow&, const CCanvasCore& c)
{
    const CMangaLayer* layer = layerMenuCommandsCurrent(c);
    return layer && layerMenuCommandsDoc(c).flaggedCount() < 2 && canAlignCurrent(layerMenuCommandsDoc(c));
}
// The kinds a flip turns: folders, vector layers and the grids of 1, 8, 32
// and 64 bits.
bool canFlip(const TActionRow&, const CCanvasCore& c)
{
    // The kinds are listed one by one, so a layer kind that answers none of these tests leaves
    // both flip rows disabled. A new kind that can be flipped has to be added here to become
    // available.
    const CMangaLayer* layer = layerMenuCommandsCurrent(c);
    return layer && (layer->isFolder() || layer->isVector() || layer->is1bpp() || layer->is8bpp()
                     || layer->is32bpp() || layer->is64bpp());
}
// A raster layer turns alone and whole (one layer chosen, nothing selected);
// a text layer turns its text.
bool canRotateByDegree(const TActionRow&, const CCanvasCore& c)
{
    const CMangaDoc& doc = layerMenuCommandsDoc(c);
    const CMangaLayer* layer = layerMenuCommandsCurrent(c);
    // A text layer is accepted before the other conditions are looked at, so neither a selection
    // nor several flagged layers disable the row for it.
    if (layer && layer->isText())
        return true;
    // The count may be 0 as well as 1: the current layer is what turns, flagged or not. Any
    // selection disables the row for a raster layer.
    return layer && layer->isRaster() && doc.flaggedCount() <= 1 && !hasSelection(doc);
}
bool canFill(const TActionRow&, const CCanvasCore& c) { return isSingleEditableRaster(layerMenuCommandsDoc(c)); }
bool canClear(const TActionRow&, const CCanvasCore& c) { return currentLayerAcceptsPixelOp(layerMenuCommandsDoc(c)); }
// Clear Through asks for a selection and nothing more; unlike Clear, the row makes no test of
// whether the current layer accepts pixel changes.
bool layerMenuCommandsSelected(const TActionRow&, const CCanvasCore& c) { return hasSelection(layerMenuCommandsDoc(c)); }

// Turns a yes-or-no getter of the layer into a function with the signature a tick rule needs, the
// getter being chosen at compile time. currentFlag<&CMangaLayer::isLocked>, for example, ticks
// Lock while the current layer is locked. Without a layer the answer is false, so the row is
// unticked. The getter must be const, take no argument and return bool.
template <bool (CMangaLayer::*Flag)() const>
bool currentFlag(const TActionRow&, const CCanvasCore& c)
{
    const CMangaLayer* layer = layerMenuCommandsCurrent(c);
    return layer && (layer->*Flag)();
}

// The row's parameter is the masking kind.
bool isMaskingKind(const TActionRow& row, const CCanvasCore& c)
{
    const CMangaLayer* layer = layerMenuCommandsCurrent(c);
    // The masking type is compared only once the layer is known to be an 8 bit masking layer, so a
    // plain 8 bit layer ticks neither row. A stencil layer ticks the row whose parameter is
    // kMaskingStencil and leaves the one with kMaskingMask unticked.
    return layer && layer->is8bpp() && layer->isMasking() && layer->maskingType() == row.parameter;
}

// Most rows take their text from this table by a plain number, so such a number has meaning only
// beside this table's name.
constexpr TTextTable kLayerMenuCommandsMenu = kTextTableMenuLayer;
// Serves the rows of the property submenu, which pick their texts by the kLayerText constants. An
// index of one table must not be paired with the other.
constexpr TTextTable kLayerMenuCommandsLayer = kTextTableLayer;
constexpr TTextTable kLayerMenuCommandsNone = kTextTableNone;

// A Layer menu row: it runs its canvas command (onCanvas) at once, or its
// handler asks first (run: a dialog), and is enabled where its rule
// (allowedOn) holds and ticked where its tick rule (tickedOn) holds. A row
// without a command yet, or whose command no menu offers, is hidden.
constexpr TActionRowBuilder layerMenuRow(const char* id) { return documentRow(kGroupLayer, id); }

// The rows in menu order; the menu layout places them.
constexpr TActionRow kLayerMenuCommandsRows[] = {
    layerMenuRow("action_LayerAddPen").guardedBy(kGuardAddLayer).inMenu(kMenuLayer).text("Add Pen").onCanvas(addOfRow).parameter(kAddPenLayer).allowedOn(canAdd).hidden(),
    layerMenuRow("action_LayerAddAdjust").guardedBy(kGuardAddLayer).inMenu(kMenuLayer).text("Add Adjust").onCanvas(addOfRow).parameter(kAddAdjustLayer).allowedOn(canAdd).hidden(),
    layerMenuRow("action_LayerAdd64").guardedBy(kGuardAddLayer).inMenu(kMenuLayer).text("Add 64").onCanvas(addOfRow).parameter(kAddLayer64).allowedOn(canAdd).hidden(),
    layerMenuRow("action_LayerAdd32").guardedBy(kGuardAddLayer).inMenu(kMenuLayer).text(kLayerMenuCommandsMenu, 1, "&Add").key("LayerAdd32", 28).onCanvas(addOfRow).parameter(kAddLayer32).allowedOn(canAdd),
    layerMenuRow("action_LayerAdd8").guardedBy(kGuardAddLayer).inMenu(kMenuLayer).text(kLayerMenuCommandsMenu, 15, "Add / &8 bit").key("LayerAdd8", 29).onCanvas(addOfRow).parameter(kAddLayer8).allowedOn(canAdd),
    layerMenuRow("action_LayerAdd1").guardedBy(kGuardAddLayer).inMenu(kMenuLayer).text(kLayerMenuCommandsMenu, 16, "Add / &1 bit").key("LayerAdd1", 30).onCanvas(addOfRow).parameter(kAddLayer1).allowedOn(canAdd),
    layerMenuRow("action_LayerAddFolder").guardedBy(kGuardAddLayer).inMenu(kMenuLayer).text(kLayerMenuCommandsMenu, 20, "Add Folder").key("LayerAddFolder", 33).onCanvas(menuCommandRow<addFolderOfSetting>).allowedOn(canAdd),
    layerMenuRow("action_LayerAddMask").guardedBy(kGuardAddLayer).inMenu(kMenuLayer).separatorBefore().text(kLayerMenuCommandsMenu, 47, "Add Mask (8 bit)").key("LayerAddMask", 31).onCanvas(addOfRow).parameter(kAddMaskLayer).allowedOn(canAdd),
    layerMenuRow("action_LayerAddStencil").guardedBy(kGuardAddLayer).inMenu(kMenuLayer).text(kLayerMenuCommandsMenu, 48, "Add Stencil (8 bit)").key("LayerAddStencil", 32).onCanvas(addOfRow).parameter(kAddStencilLayer).allowedOn(canAdd),
    layerMenuRow("action_LayerAddLM").guardedBy(kGuardAddLayer).inMenu(kMenuLayer).separatorBefore().text(kLayerMenuCommandsMenu, 100, "Add Layer Mask").onCanvas(menuCommandRow<addLayerMaskCommand>).allowedOn(canAddMask).hidden(),
    layerMenuRow("action_LayerRemoveLM").guardedBy(kGuardAddLayer).inMenu(kMenuLayer).text(kLayerMenuCommandsMenu, 101, "Remove Layer Mask").run(nullptr).allowedOn(layerMenuCommandsNever).hidden(),
    layerMenuRow("action_LayerApplyLM").guardedBy(kGuardAddLayer).inMenu(kMenuLayer).text(kLayerMenuCommandsMenu, 102, "Apply Layer Mask").run(nullptr).allowedOn(layerMenuCommandsNever).hidden(),
    layerMenuRow("action_LayerEnableLM").guardedBy(kGuardAddLayer).inMenu(kMenuLayer).text(kLayerMenuCommandsMenu, 103, "Enable Layer Mask").run(nullptr).allowedOn(layerMenuCommandsNever).checkable().hidden(),
    layerMenuRow("action_LayerDuplicate").guardedBy(kGuardPen).inMenu(kMenuLayer).separatorBefore().text(kLayerMenuCommandsMenu, 2, "Dupli&cate").key("LayerDuplicate", 34).defaultKey("J", kKeyCtrl).onCanvas(menuCommandRow<duplicateLayersCommand>).allowedOn(canDuplicate),
    layerMenuRow("action_LayerMerge").guardedBy(kGuardPen).inMenu(kMenuLayer).text(kLayerMenuCommandsMenu, 3, "&Merge Down").key("LayerMerge", 35).defaultKey("E", kKeyCtrl).onCanvas(menuCommandRow<mergeDownCommand>).allowedOn(canMerge),
    layerMenuRow("action_LayerMergeFolder").guardedBy(kGuardPen).inMenu(kMenuLayer).text(kLayerMenuCommandsMenu, 21, "Merge F&older").key("LayerMergeFolder", 36).onCanvas(menuCommandRow<mergeFolderCommand>).allowedOn(canMergeFolder),
    layerMenuRow("action_LayerCombineInFolder").guardedBy(kGuardPen).inMenu(kMenuLayer).text(kLayerMenuCommandsMenu, 53, "Combine &In Folder").key("LayerCombineInFolder", 37).onCanvas(menuCommandRow<combineInFolder>).allowedOn(canCombine),
    layerMenuRow("action_LayerRemove").guardedBy(kGuardPen).inMenu(kMenuLayer).text(kLayerMenuCommandsMenu, 4, "&Delete").key("LayerRemove", 41).onCanvas(menuCommandRow<deleteLayersCommand>).allowedOn(canDelete),
    // Its handler asks the merge options, then calls layerMergeAll.
    layerMenuRow("action_LayerMergeAll").guardedBy(kGuardPen).inMenu(kMenuLayer).separatorBefore().text(kLayerMenuCommandsMenu, 30, "Merge All...").key("LayerMergeAll", 38).run(onLayerMergeAll).allowedOn(severalLayers),
    layerMenuRow("action_LayerVisible").guardedBy(kGuardCanvas).inMenu(kMenuLayerProperty).separatorBefore().text(kLayerMenuCommandsLayer, kLayerTextVisible, "Visible").key("LayerVisible", 44).onCanvas(menuCommandRow<visibleToggle>).allowedOn(hasLayer).tickedOn(currentFlag<&CMangaLayer::isVisible>),
    layerMenuRow("action_LayerProtectAlpha").guardedBy(kGuardCanvasFloating).inMenu(kMenuLayerProperty).separatorBefore().text(kLayerMenuCommandsLayer, kLayerTextProtectAlpha, "Protect Alpha").key("LayerPropProtect", 45).onCanvas(menuCommandRow<toggleProtectAlphaCommand>).allowedOn(isColourLayer).tickedOn(currentFlag<&CMangaLayer::isProtectAlpha>),
    layerMenuRow("action_LayerClipping").guardedBy(kGuardCanvasFloating).inMenu(kMenuLayerProperty).text(kLayerMenuCommandsLayer, kLayerTextClipping, "Clipping").key("LayerPropClipping", 46).onCanvas(menuCommandRow<toggleClippingCommand>).allowedOn(canClip).tickedOn(currentFlag<&CMangaLayer::isClipping>),
    layerMenuRow("action_LayerLock").guardedBy(kGuardCanvasFloating).inMenu(kMenuLayerProperty).text(kLayerMenuCommandsLayer, kLayerTextLock, "Lock").key("LayerPropLock", 47).onCanvas(menuCommandRow<toggleLockCommand>).allowedOn(hasLayer).tickedOn(currentFlag<&CMangaLayer::isLocked>),
    layerMenuRow("action_LayerDraft").guardedBy(kGuardCanvasFloating).inMenu(kMenuLayerProperty).text(kLayerMenuCommandsLayer, kLayerTextDraft, "Draft").key("LayerPropDraft", 48).onCanvas(menuCommandRow<toggleDraftCommand>).allowedOn(hasLayer).tickedOn(currentFlag<&CMangaLayer::isDraft>),
    layerMenuRow("action_LayerConvert64").guardedBy(kGuardCanvasFloating).inMenu(kMenuLayerConvert).text("Convert to &64 bit Layer").onCanvas(convertOfRow).parameter(kLayerType64Bit).allowedOn(canConvert).hidden(),
    layerMenuRow("action_LayerConvert32").guardedBy(kGuardCanvasFloating).inMenu(kMenuLayerConvert).text(kLayerMenuCommandsMenu, 18, "Convert to Color Layer").onCanvas(convertOfRow).parameter(kLayerType32Bit).allowedOn(canConvert),
    layerMenuRow("action_LayerConvert8").guardedBy(kGuardCanvasFloating).inMenu(kMenuLayerConvert).text(kLayerMenuCommandsMenu, 19, "Convert to &8 bit Layer").onCanvas(convertOfRow).parameter(kLayerType8Bit).allowedOn(canConvert),
    layerMenuRow("action_LayerConvert1").guardedBy(kGuardCanvasFloating).inMenu(kMenuLayerConvert).text(kLayerMenuCommandsMenu, 23, "Convert to 1 bit Layer").onCanvas(convertOfRow).parameter(kLayerType1Bit).allowedOn(canConvert),
    layerMenuRow("action_LayerConvertMask").guardedBy(kGuardCanvasFloating).inMenu(kMenuLayerConvert).separatorBefore().text(kLayerMenuCommandsMenu, 50, "&Mask Layer").onCanvas(maskingKindOfRow).parameter(kMaskingMask).allowedOn(isEightBit).tickedOn(isMaskingKind),
    layerMenuRow("action_LayerConvertStencil").guardedBy(kGuardCanvasFloating).inMenu(kMenuLayerConvert).text(kLayerMenuCommandsMenu, 51, "&Stencil Layer").onCanvas(maskingKindOfRow).parameter(kMaskingStencil).allowedOn(isEightBit).tickedOn(isMaskingKind),
    // The three material rows' handlers ask their dialogs first, then call
    // layerMaterialProperty, layerMaterialDivide and layerAddPanelMaterial.
    layerMenuRow("action_LayerMaterialProperty").inMenu(kMenuLayerMaterial).separatorBefore().text(kLayerMenuCommandsMenu, 27, "Property...").run(onLayerMaterialProperty).allowedOn(canEditFrame),
    layerMenuRow("action_LayerMaterialDivide").guardedBy(kGuardSelect).inMenu(kMenuLayerMaterial).separatorBefore().text(kLayerMenuCommandsMenu, 28, "Divide...").run(onLayerMaterialDivide).allowedOn(canDivideFrame),
    layerMenuRow("action_LayerAddKoma").guardedBy(kGuardCanvasFloating).inMenu(kMenuLayer).text(kLayerMenuCommandsMenu, 25, "Add Panel Material...").key("LayerAddKoma", 39).run(onLayerMaterialAddKoma).allowedOn(canAddPanel),
    layerMenuRow("action_LayerRasterizeMaterial").guardedBy(kGuardCanvasFloating).inMenu(kMenuLayer).text(kLayerMenuCommandsMenu, 26, "Rasterize Material").key("LayerRasterMaterial", 40).onCanvas(menuCommandRow<mergeMaterials>).allowedOn(canRasterize),
    layerMenuRow("action_LayerFill").inMenu(kMenuLayer).separatorBefore().text(kLayerMenuCommandsMenu, 5, "&Fill").key("LayerFill", 49).defaultKey("Insert").run(onLayerFill).onCanvas(menuCommandRow<fillWithForeColour>).allowedOn(canFill),
    layerMenuRow("action_LayerClear").inMenu(kMenuLayer).text(kLayerMenuCommandsMenu, 6, "Cl&ear").key("LayerClear", 50).defaultKey("Delete").onCanvas(menuCommandRow<clearCommand>).allowedOn(canClear),
    layerMenuRow("action_LayerClearThrough").inMenu(kMenuLayer).text(kLayerMenuCommandsMenu, 72, "Cl&ear Through").key("LayerClearThrough", 51).defaultKey("Delete", kKeyShift).onCanvas(menuCommandRow<clearThrough>).allowedOn(layerMenuCommandsSelected),
    layerMenuRow("action_LayerVertically").inMenu(kMenuLayerRotate).separatorBefore().text(kLayerMenuCommandsMenu, 8, "Flip &Vertically").key("LayerVertically", 43).onCanvas(menuCommandRow<flipLayerVertical>).allowedOn(canFlip),
    layerMenuRow("action_LayerHorizontally").inMenu(kMenuLayerRotate).text(kLayerMenuCommandsMenu, 9, "Flip &Horizontally").key("LayerHorizontally", 42).onCanvas(menuCommandRow<flipLayerHorizontal>).allowedOn(canFlip),
    // Its handler asks the angle, then turns the layer.
    layerMenuRow("action_LayerRotateDeg").guardedBy(kGuardSelect).inMenu(kMenuLayerRotate).separatorBefore().text(kLayerMenuCommandsMenu, 14, "&Designate Rotate Degree...").run(onLayerRotateDegree).allowedOn(canRotateByDegree),
    layerMenuRow("action_LayerAlign0").guardedBy(kGuardCanvasFloating).inMenu(kMenuLayerMove).text(kLayerMenuCommandsMenu, 63, "Top Left").onCanvas(alignOfRow).parameter(0).allowedOn(canAlign),
    layerMenuRow("action_LayerAlign1").guardedBy(kGuardCanvasFloating).inMenu(kMenuLayerMove).text(kLayerMenuCommandsMenu, 64, "Top Center").onCanvas(alignOfRow).parameter(1).allowedOn(canAlign),
    layerMenuRow("action_LayerAlign2").guardedBy(kGuardCanvasFloating).inMenu(kMenuLayerMove).text(kLayerMenuCommandsMenu, 65, "Top Right").onCanvas(alignOfRow).parameter(2).allowedOn(canAlign),
    layerMenuRow("action_LayerAlign3").guardedBy(kGuardCanvasFloating).inMenu(kMenuLayerMove).separatorBefore().text(kLayerMenuCommandsMenu, 66, "Center Left").onCanvas(alignOfRow).parameter(3).allowedOn(canAlign),
    layerMenuRow("action_LayerAlign4").guardedBy(kGuardCanvasFloating).inMenu(kMenuLayerMove).text(kLayerMenuCommandsMenu, 67, "Center").onCanvas(alignOfRow).parameter(4).allowedOn(canAlign),
    layerMenuRow("action_LayerAlign5").guardedBy(kGuardCanvasFloating).inMenu(kMenuLayerMove).text(kLayerMenuCommandsMenu, 68, "Center Right").onCanvas(alignOfRow).parameter(5).allowedOn(canAlign),
    layerMenuRow("action_LayerAlign6").guardedBy(kGuardCanvasFloating).inMenu(kMenuLayerMove).separatorBefore().text(kLayerMenuCommandsMenu, 69, "Bottom Left").onCanvas(alignOfRow).parameter(6).allowedOn(canAlign),
    layerMenuRow("action_LayerAlign7").guardedBy(kGuardCanvasFloating).inMenu(kMenuLayerMove).text(kLayerMenuCommandsMenu, 70, "Bottom Center").onCanvas(alignOfRow).parameter(7).allowedOn(canAlign),
    layerMenuRow("action_LayerAlign8").guardedBy(kGuardCanvasFloating).inMenu(kMenuLayerMove).text(kLayerMenuCommandsMenu, 71, "Bottom Right").onCanvas(alignOfRow).parameter(8).allowedOn(canAlign),
};

} // namespace

// Points at the first element of a constant array that lives as long as the program, so callers
// may keep the pointer. No end marker closes the array; walk it with layerMenuRowCount.
const TActionRow* layerMenuRows() { return kLayerMenuCommandsRows; }

// Taken from the array itself, so the count follows when a row is added or removed.
std::size_t layerMenuRowCount() { return std::size(kLayerMenuCommandsRows); }

// The functions from here on fix their engine command at compile time and pass the canvas to
// runMenuCommand. The add functions do not consult canAdd, which belongs to the rows; a caller
// that wants its button greyed out has to ask for that itself.
TUpdateFlags onLayerAdd32(CCanvasCore* canvas) { return runMenuCommand<addOfKind<kAddLayer32>>(canvas); }
TUpdateFlags onLayerAdd8(CCanvasCore* canvas) { return runMenuCommand<addOfKind<kAddLayer8>>(canvas); }
TUpdateFlags onLayerAdd1(CCanvasCore* canvas) { return runMenuCommand<addOfKind<kAddLayer1>>(canvas); }
// Uses the same function as the menu's row, so a folder added from the panel follows the folder
// preference too.
TUpdateFlags onLayerAddFolder(CCanvasCore* canvas) { return runMenuCommand<addFolderOfSetting>(canvas); }
TUpdateFlags onLayerAdd64(CCanvasCore* canvas) { return runMenuCommand<addOfKind<kAddLayer64>>(canvas); }
TUpdateFlags onLayerAddARGB(CCanvasCore* canvas) { return runMenuCommand<addOfKind<kAddColorLayer>>(canvas); }
TUpdateFlags onLayerAddDensity(CCanvasCore* canvas) { return runMenuCommand<addOfKind<kAddGrayLayer>>(canvas); }
TUpdateFlags onLayerAddPen(CCanvasCore* canvas) { return runMenuCommand<addOfKind<kAddPenLayer>>(canvas); }
TUpdateFlags onLayerAddAdjust(CCanvasCore* canvas) { return runMenuCommand<addOfKind<kAddAdjustLayer>>(canvas); }
// Goes through add3DLayer and not addOfKind, because the new layer also has to be named.
TUpdateFlags onLayerAdd3D(CCanvasCore* canvas) { return runMenuCommand<add3DLayer>(canvas); }
TUpdateFlags onLayerAddLM(CCanvasCore* canvas) { return runMenuCommand<addLayerMaskCommand>(canvas); }
TUpdateFlags onLayerDuplicate(CCanvasCore* canvas) { return runMenuCommand<duplicateLayersCommand>(canvas); }
TUpdateFlags onLayerMerge(CCanvasCore* canvas) { return runMenuCommand<mergeDownCommand>(canvas); }
TUpdateFlags onLayerMergeFolder(CCanvasCore* canvas) { return runMenuCommand<mergeFolderCommand>(canvas); }
TUpdateFlags onLayerCombineInFolder(CCanvasCore* canvas) { return runMenuCommand<combineInFolder>(canvas); }
TUpdateFlags onLayerRemove(CCanvasCore* canvas) { return runMenuCommand<deleteLayersCommand>(canvas); }

// Written out instead of using runMenuCommand, because the options are a second argument that a
// command taking just the controller has no place for.
TUpdateFlags layerMergeAll(CCanvasCore* canvas, const TMergeAllOptions& options)
{
    // Filled in by menuCommandController with the flags of what it committed on the way to the
    // controller. It starts at 0 so that a call that commits nothing reports nothing.
    uint32_t committed = 0;
    CMangaEvent* controller = menuCommandController(canvas, committed);
    // The committed flags are returned on both paths, since a change made before the merge needs
    // its updates even when no merge follows. With a controller the two sets are joined bit by
    // bit: 2 from the commit and 5 from the merge give 7.
    return controller ? committed | mergeAllWithOptions(controller, options) : committed;
}

// This and the next two switch a property of the layer by the same toggle commands as the menu's
// rows, so calling one twice is a request to switch and switch back, not to set a fixed state.
TUpdateFlags onLayerProtectAlpha(CCanvasCore* canvas) { return runMenuCommand<toggleProtectAlphaCommand>(canvas); }
TUpdateFlags onLayerClipping(CCanvasCore* canvas) { return runMenuCommand<toggleClippingCommand>(canvas); }
TUpdateFlags onLayerLock(CCanvasCore* canvas) { return runMenuCommand<toggleLockCommand>(canvas); }
// Despite the name, this toggles: it runs toggleMaskingKindCommand with the kind that the menu's
// Mask row carries as its parameter.
TUpdateFlags onLayerConvertMask(CCanvasCore* canvas) { return runMenuCommand<maskingKind<kMaskingMask>>(canvas); }
TUpdateFlags onLayerConvertStencil(CCanvasCore* canvas) { return runMenuCommand<maskingKind<kMaskingStencil>>(canvas); }
// Passes the same layer type that action_LayerConvert32 carries, so panel and menu reach
// convertLayersCommand with the same target kind.
TUpdateFlags onLayerConvert32(CCanvasCore* canvas) { return runMenuCommand<convertTo<kLayerType32Bit>>(canvas); }

} // namespace vemo
