#include "ui/commands/layer_menu_commands.h"

#include "_manga/command_rules.h"
#include "_manga/layer_property.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "canvas/canvas_core.h"
#include "canvas/canvas_thread.h"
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

// While the canvas paints, holds the pointer down or has queued pen events,
// the document belongs to the stroke.
bool strokeOwnsDocument(const CCanvasCore& canvas)
{
    return canvasHoldsPenEvents(canvas) || canvas.isStroking() || canvas.isPointerDown();
}

template <TUpdateFlags (*Command)(CMangaEvent*)>
TUpdateFlags layerMenuCommandsRun(CCanvasCore* canvas)
{
    return runMenuCommand<Command>(canvas);
}

// A command with a dialog's answers on the ready controller, its flags
// joined to those of the commit.
template <class Command>
TUpdateFlags runOnReady(CCanvasCore* canvas, Command command)
{
    uint32_t committed = 0;
    CMangaEvent* controller = menuCommandController(canvas, committed);
    return controller ? committed | command(controller) : committed;
}

template <int Kind>
TUpdateFlags addOfKind(CMangaEvent* controller)
{
    return addLayerCommand(controller, Kind);
}

// The 3D layer takes the perspective ruler's name, as the Snap menu's own
// add gives it.
TUpdateFlags add3DLayer(CMangaEvent* controller)
{
    const TUpdateFlags flags = addLayerCommand(controller, kAdd3DLayer);
    CMangaDoc* doc = controller->document();
    if (flags && doc && doc->currentLayer())
        doc->currentLayer()->setName(menuSnapTexts(kSnapTextPerspectiveLayer).toStdWString());
    return flags;
}

template <int Kind>
TUpdateFlags maskingKind(CMangaEvent* controller)
{
    return toggleMaskingKindCommand(controller, Kind);
}

TUpdateFlags visibleToggle(CMangaEvent* controller)
{
    const TEditContext c(controller);
    if (!c.doc || !c.currentLayer())
        return 0;
    return setLayerVisibleCommand(controller, c.doc->currentLayerIndex(),
                                  !c.currentLayer()->isVisible());
}

TUpdateFlags fillWithForeColour(CMangaEvent* controller)
{
    const CPaintState* paint = controller->paintState();
    return paint ? fillSelection(controller, paint->foreColor()) : 0;
}

TUpdateFlags mergeMaterials(CMangaEvent* controller) { return rasterizeMaterials(controller, "Merge Material"); }

template <int Alignment>
TUpdateFlags alignTo(CMangaEvent* controller)
{
    return alignCommand(controller, Alignment);
}

template <int Alignment>
TUpdateFlags onLayerAlign(CCanvasCore* canvas)
{
    return layerMenuCommandsRun<alignTo<Alignment>>(canvas);
}

template <int Kind>
TUpdateFlags convertTo(CMangaEvent* controller)
{
    return convertLayersCommand(controller, Kind);
}

const CMangaDoc& layerMenuCommandsDoc(const CCanvasCore& canvas)
{
    return *canvas.document();
}

const CMangaLayer* layerMenuCommandsCurrent(const CCanvasCore& canvas)
{
    return layerMenuCommandsDoc(canvas).layerCount() ? layerMenuCommandsDoc(canvas).currentLayer() : nullptr;
}

bool layerMenuCommandsNever(const CCanvasCore&) { return false; }
bool canAdd(const CCanvasCore& c) { return canAddLayer(layerMenuCommandsDoc(c)); }
bool canAddMask(const CCanvasCore& c)
{
    const CMangaDoc& doc = layerMenuCommandsDoc(c);
    return canAddLayer(doc) && doc.layerCount() > 0 && !doc.currentLayer()->hasMask();
}
// The room test covers a folder with its contents too, which the command
// duplicates as a whole.
bool canDuplicate(const CCanvasCore& c) { return canDuplicateSelected(layerMenuCommandsDoc(c)); }
bool canMerge(const CCanvasCore& c) { return canMergeDown(layerMenuCommandsDoc(c)); }
bool canMergeFolder(const CCanvasCore& c) { return canAddToFolder(layerMenuCommandsDoc(c)); }
bool canCombine(const CCanvasCore& c) { return canAddLayer(layerMenuCommandsDoc(c)) && layerMenuCommandsDoc(c).flaggedCount() > 0; }
bool canDelete(const CCanvasCore& c) { return canDeleteLayer(layerMenuCommandsDoc(c)) != 0; }
bool severalLayers(const CCanvasCore& c) { return layerMenuCommandsDoc(c).layerCount() > 1; }
bool isEightBit(const CCanvasCore& c)
{
    const CMangaLayer* layer = layerMenuCommandsCurrent(c);
    return layer && layer->is8bpp();
}
bool isColourLayer(const CCanvasCore& c)
{
    const CMangaLayer* layer = layerMenuCommandsCurrent(c);
    return layer && layer->isColor();
}
bool canClip(const CCanvasCore& c) { return canSetClipping(layerMenuCommandsDoc(c), layerMenuCommandsDoc(c).currentIndexOrNone()); }
bool hasLayer(const CCanvasCore& c) { return layerMenuCommandsCurrent(c) != nullptr; }
// Offered only where some selected layer has pixels the kind can redraw; a
// masking layer keeps its kind.
template <int Kind>
bool canConvert(const CCanvasCore& c)
{
    const CMangaLayer* layer = layerMenuCommandsCurrent(c);
    return layer && !layer->isMasking() && !layersToConvert(layerMenuCommandsDoc(c), Kind).empty();
}
bool canRasterize(const CCanvasCore& c)
{
    const CMangaLayer* layer = layerMenuCommandsCurrent(c);
    return layer && canRasterizeMaterials(*layer);
}
bool canAddPanel(const CCanvasCore& c) { return canAddComicPanel(layerMenuCommandsDoc(c)); }
bool canEditFrame(const CCanvasCore& c) { return canEditMaterialFrame(layerMenuCommandsDoc(c)); }
bool canDivideFrame(const CCanvasCore& c) { return canDivideMaterialFrame(layerMenuCommandsDoc(c)); }
bool canAlign(const CCanvasCore& c)
{
    const CMangaLayer* layer = layerMenuCommandsCurrent(c);
    return layer && layerMenuCommandsDoc(c).flaggedCount() < 2 && canAlignCurrent(layerMenuCommandsDoc(c));
}
// The kinds a flip turns: folders, vector layers and the grids of 1, 8, 32
// and 64 bits.
bool canFlip(const CCanvasCore& c)
{
    const CMangaLayer* layer = layerMenuCommandsCurrent(c);
    return layer && (layer->isFolder() || layer->isVector() || layer->is1bpp() || layer->is8bpp()
                     || layer->is32bpp() || layer->is64bpp());
}
bool canFill(const CCanvasCore& c) { return isSingleEditableRaster(layerMenuCommandsDoc(c)); }
bool canClear(const CCanvasCore& c) { return currentLayerAcceptsPixelOp(layerMenuCommandsDoc(c)); }
bool layerMenuCommandsSelected(const CCanvasCore& c) { return hasSelection(layerMenuCommandsDoc(c)); }

template <bool (CMangaLayer::*Flag)() const>
bool currentFlag(const CCanvasCore& c)
{
    const CMangaLayer* layer = layerMenuCommandsCurrent(c);
    return layer && (layer->*Flag)();
}

template <int Kind>
bool isMaskingKind(const CCanvasCore& c)
{
    const CMangaLayer* layer = layerMenuCommandsCurrent(c);
    return layer && layer->is8bpp() && layer->isMasking() && layer->maskingType() == Kind;
}

constexpr TTextTable kLayerMenuCommandsMenu = kTextTableMenuLayer;
constexpr TTextTable kLayerMenuCommandsLayer = kTextTableLayer;
constexpr TTextTable kLayerMenuCommandsNone = kTextTableNone;

// A Layer menu row: it runs its canvas command (onCanvas) at once, or its
// handler asks first (run: a dialog), and is enabled where its rule
// (allowedOn) holds and ticked where its tick rule (tickedOn) holds. A row
// without a command yet, or whose command no menu offers, is hidden.
constexpr TActionRowBuilder layerMenuRow(const char* id) { return documentRow(kGroupLayer, id); }

// The rows in menu order; the menu layout places them.
constexpr TActionRow kLayerMenuCommandsRows[] = {
    layerMenuRow("action_LayerAddPen").text("Add Pen").onCanvas(onLayerAddPen).allowedOn(canAdd).hidden(),
    layerMenuRow("action_LayerAddAdjust").text("Add Adjust").onCanvas(onLayerAddAdjust).allowedOn(canAdd).hidden(),
    layerMenuRow("action_LayerAdd64").text("Add 64").onCanvas(onLayerAdd64).allowedOn(canAdd).hidden(),
    layerMenuRow("action_LayerAdd32").text(kLayerMenuCommandsMenu, 1, "&Add").key("LayerAdd32").onCanvas(onLayerAdd32).allowedOn(canAdd),
    layerMenuRow("action_LayerAdd8").text(kLayerMenuCommandsMenu, 15, "Add / &8 bit").key("LayerAdd8").onCanvas(onLayerAdd8).allowedOn(canAdd),
    layerMenuRow("action_LayerAdd1").text(kLayerMenuCommandsMenu, 16, "Add / &1 bit").key("LayerAdd1").onCanvas(onLayerAdd1).allowedOn(canAdd),
    layerMenuRow("action_LayerAddFolder").text(kLayerMenuCommandsMenu, 20, "Add Folder").key("LayerAddFolder").onCanvas(onLayerAddFolder).allowedOn(canAdd),
    layerMenuRow("action_LayerAddMask").text(kLayerMenuCommandsMenu, 47, "Add Mask (8 bit)").key("LayerAddMask").onCanvas(onLayerAddMask).allowedOn(canAdd),
    layerMenuRow("action_LayerAddStencil").text(kLayerMenuCommandsMenu, 48, "Add Stencil (8 bit)").key("LayerAddStencil").onCanvas(onLayerAddStencil).allowedOn(canAdd),
    layerMenuRow("action_LayerAddLM").text(kLayerMenuCommandsMenu, 100, "Add Layer Mask").onCanvas(onLayerAddLM).allowedOn(canAddMask).hidden(),
    layerMenuRow("action_LayerRemoveLM").text(kLayerMenuCommandsMenu, 101, "Remove Layer Mask").run(nullptr).allowedOn(layerMenuCommandsNever).hidden(),
    layerMenuRow("action_LayerApplyLM").text(kLayerMenuCommandsMenu, 102, "Apply Layer Mask").run(nullptr).allowedOn(layerMenuCommandsNever).hidden(),
    layerMenuRow("action_LayerEnableLM").text(kLayerMenuCommandsMenu, 103, "Enable Layer Mask").run(nullptr).allowedOn(layerMenuCommandsNever).checkable().hidden(),
    layerMenuRow("action_LayerDuplicate").text(kLayerMenuCommandsMenu, 2, "Dupli&cate").key("LayerDuplicate").onCanvas(onLayerDuplicate).allowedOn(canDuplicate),
    layerMenuRow("action_LayerMerge").text(kLayerMenuCommandsMenu, 3, "&Merge Down").key("LayerMerge").onCanvas(onLayerMerge).allowedOn(canMerge),
    layerMenuRow("action_LayerMergeFolder").text(kLayerMenuCommandsMenu, 21, "Merge F&older").key("LayerMergeFolder").onCanvas(onLayerMergeFolder).allowedOn(canMergeFolder),
    layerMenuRow("action_LayerCombineInFolder").text(kLayerMenuCommandsMenu, 53, "Combine &In Folder").key("LayerCombineInFolder").onCanvas(onLayerCombineInFolder).allowedOn(canCombine),
    layerMenuRow("action_LayerRemove").text(kLayerMenuCommandsMenu, 4, "&Delete").key("LayerRemove").onCanvas(onLayerRemove).allowedOn(canDelete),
    // Its handler asks the merge options, then calls layerMergeAll.
    layerMenuRow("action_LayerMergeAll").text(kLayerMenuCommandsMenu, 30, "Merge All...").key("LayerMergeAll").run(onLayerMergeAll).allowedOn(severalLayers),
    layerMenuRow("action_LayerVisible").text(kLayerMenuCommandsLayer, kLayerTextVisible, "Visible").key("LayerVisible").onCanvas(onLayerVisible).allowedOn(hasLayer).tickedOn(currentFlag<&CMangaLayer::isVisible>),
    layerMenuRow("action_LayerProtectAlpha").text(kLayerMenuCommandsLayer, kLayerTextProtectAlpha, "Protect Alpha").key("LayerPropProtect").onCanvas(onLayerProtectAlpha).allowedOn(isColourLayer).tickedOn(currentFlag<&CMangaLayer::isProtectAlpha>),
    layerMenuRow("action_LayerClipping").text(kLayerMenuCommandsLayer, kLayerTextClipping, "Clipping").key("LayerPropClipping").onCanvas(onLayerClipping).allowedOn(canClip).tickedOn(currentFlag<&CMangaLayer::isClipping>),
    layerMenuRow("action_LayerLock").text(kLayerMenuCommandsLayer, kLayerTextLock, "Lock").key("LayerPropLock").onCanvas(onLayerLock).allowedOn(hasLayer).tickedOn(currentFlag<&CMangaLayer::isLocked>),
    layerMenuRow("action_LayerDraft").text(kLayerMenuCommandsLayer, kLayerTextDraft, "Draft").key("LayerPropDraft").onCanvas(onLayerDraft).allowedOn(hasLayer).tickedOn(currentFlag<&CMangaLayer::isDraft>),
    layerMenuRow("action_LayerConvert64").text("Convert to &64 bit Layer").onCanvas(onLayerConvert64).allowedOn(canConvert<kLayerType64Bit>).hidden(),
    layerMenuRow("action_LayerConvert32").text(kLayerMenuCommandsMenu, 18, "Convert to Color Layer").onCanvas(onLayerConvert32).allowedOn(canConvert<kLayerType32Bit>),
    layerMenuRow("action_LayerConvert8").text(kLayerMenuCommandsMenu, 19, "Convert to &8 bit Layer").onCanvas(onLayerConvert8).allowedOn(canConvert<kLayerType8Bit>),
    layerMenuRow("action_LayerConvert1").text(kLayerMenuCommandsMenu, 23, "Convert to 1 bit Layer").onCanvas(onLayerConvert1).allowedOn(canConvert<kLayerType1Bit>),
    layerMenuRow("action_LayerConvertMask").text(kLayerMenuCommandsMenu, 50, "&Mask Layer").onCanvas(onLayerConvertMask).allowedOn(isEightBit).tickedOn(isMaskingKind<kMaskingMask>),
    layerMenuRow("action_LayerConvertStencil").text(kLayerMenuCommandsMenu, 51, "&Stencil Layer").onCanvas(onLayerConvertStencil).allowedOn(isEightBit).tickedOn(isMaskingKind<kMaskingStencil>),
    // The three material rows' handlers ask their dialogs first, then call
    // layerMaterialProperty, layerMaterialDivide and layerAddPanelMaterial.
    layerMenuRow("action_LayerMaterialProperty").text(kLayerMenuCommandsMenu, 27, "Property...").run(onLayerMaterialProperty).allowedOn(canEditFrame),
    layerMenuRow("action_LayerMaterialDivide").text(kLayerMenuCommandsMenu, 28, "Divide...").run(onLayerMaterialDivide).allowedOn(canDivideFrame),
    layerMenuRow("action_LayerAddKoma").text(kLayerMenuCommandsMenu, 25, "Add Panel Material...").key("LayerAddKoma").run(onLayerMaterialAddKoma).allowedOn(canAddPanel),
    layerMenuRow("action_LayerRasterizeMaterial").text(kLayerMenuCommandsMenu, 26, "Rasterize Material").key("LayerRasterMaterial").onCanvas(onLayerMaterialRasterize).allowedOn(canRasterize),
    layerMenuRow("action_LayerFill").text(kLayerMenuCommandsMenu, 5, "&Fill").key("LayerFill").onCanvas(onLayerFill).allowedOn(canFill),
    layerMenuRow("action_LayerClear").text(kLayerMenuCommandsMenu, 6, "Cl&ear").key("LayerClear").onCanvas(onLayerClear).allowedOn(canClear),
    layerMenuRow("action_LayerClearThrough").text(kLayerMenuCommandsMenu, 72, "Cl&ear Through").key("LayerClearThrough").onCanvas(onLayerClearThrough).allowedOn(layerMenuCommandsSelected),
    layerMenuRow("action_LayerVertically").text(kLayerMenuCommandsMenu, 8, "Flip &Vertically").key("LayerVertically").onCanvas(onLayerRotateV).allowedOn(canFlip),
    layerMenuRow("action_LayerHorizontally").text(kLayerMenuCommandsMenu, 9, "Flip &Horizontally").key("LayerHorizontally").onCanvas(onLayerRotateH).allowedOn(canFlip),
    // Its handler asks the angle, then turns the layer.
    layerMenuRow("action_LayerRotateDeg").text(kLayerMenuCommandsMenu, 14, "&Designate Rotate Degree...").run(onLayerRotateDegree).allowedOn(hasLayer),
    layerMenuRow("action_LayerAlign0").text(kLayerMenuCommandsMenu, 63, "Top Left").onCanvas(onLayerAlign0).allowedOn(canAlign),
    layerMenuRow("action_LayerAlign1").text(kLayerMenuCommandsMenu, 64, "Top Center").onCanvas(onLayerAlign1).allowedOn(canAlign),
    layerMenuRow("action_LayerAlign2").text(kLayerMenuCommandsMenu, 65, "Top Right").onCanvas(onLayerAlign2).allowedOn(canAlign),
    layerMenuRow("action_LayerAlign3").text(kLayerMenuCommandsMenu, 66, "Center Left").onCanvas(onLayerAlign3).allowedOn(canAlign),
    layerMenuRow("action_LayerAlign4").text(kLayerMenuCommandsMenu, 67, "Center").onCanvas(onLayerAlign4).allowedOn(canAlign),
    layerMenuRow("action_LayerAlign5").text(kLayerMenuCommandsMenu, 68, "Center Right").onCanvas(onLayerAlign5).allowedOn(canAlign),
    layerMenuRow("action_LayerAlign6").text(kLayerMenuCommandsMenu, 69, "Bottom Left").onCanvas(onLayerAlign6).allowedOn(canAlign),
    layerMenuRow("action_LayerAlign7").text(kLayerMenuCommandsMenu, 70, "Bottom Center").onCanvas(onLayerAlign7).allowedOn(canAlign),
    layerMenuRow("action_LayerAlign8").text(kLayerMenuCommandsMenu, 71, "Bottom Right").onCanvas(onLayerAlign8).allowedOn(canAlign),
};

} // namespace

CMangaEvent* menuCommandController(CCanvasCore* canvas, uint32_t& committed)
{
    committed = 0;
    if (!canvas || !canvas->document() || strokeOwnsDocument(*canvas))
        return nullptr;
    committed = canvas->endFloating(true);
    return canvas->controller();
}

bool canvasHoldsPenEvents(const CCanvasCore& canvas)
{
    const LarkCanvasThread* worker = canvas.worker();
    return worker && worker->hasPendingEvents();
}

bool canvasTakesDialogCommand(const CCanvasCore* canvas)
{
    return canvas && canvas->document() && !strokeOwnsDocument(*canvas);
}

const TActionRow* layerMenuRows() { return kLayerMenuCommandsRows; }

std::size_t layerMenuRowCount() { return std::size(kLayerMenuCommandsRows); }

TUpdateFlags onLayerAdd32(CCanvasCore* canvas) { return layerMenuCommandsRun<addOfKind<kAddLayer32>>(canvas); }
TUpdateFlags onLayerAdd8(CCanvasCore* canvas) { return layerMenuCommandsRun<addOfKind<kAddLayer8>>(canvas); }
TUpdateFlags onLayerAdd1(CCanvasCore* canvas) { return layerMenuCommandsRun<addOfKind<kAddLayer1>>(canvas); }
TUpdateFlags onLayerAddFolder(CCanvasCore* canvas) { return layerMenuCommandsRun<addOfKind<kAddFolder>>(canvas); }
TUpdateFlags onLayerAddMask(CCanvasCore* canvas) { return layerMenuCommandsRun<addOfKind<kAddMaskLayer>>(canvas); }
TUpdateFlags onLayerAddStencil(CCanvasCore* canvas) { return layerMenuCommandsRun<addOfKind<kAddStencilLayer>>(canvas); }
TUpdateFlags onLayerAdd64(CCanvasCore* canvas) { return layerMenuCommandsRun<addOfKind<kAddLayer64>>(canvas); }
TUpdateFlags onLayerAddARGB(CCanvasCore* canvas) { return layerMenuCommandsRun<addOfKind<kAddColorLayer>>(canvas); }
TUpdateFlags onLayerAddDensity(CCanvasCore* canvas) { return layerMenuCommandsRun<addOfKind<kAddGrayLayer>>(canvas); }
TUpdateFlags onLayerAddPen(CCanvasCore* canvas) { return layerMenuCommandsRun<addOfKind<kAddPenLayer>>(canvas); }
TUpdateFlags onLayerAddAdjust(CCanvasCore* canvas) { return layerMenuCommandsRun<addOfKind<kAddAdjustLayer>>(canvas); }
TUpdateFlags onLayerAdd3D(CCanvasCore* canvas) { return layerMenuCommandsRun<add3DLayer>(canvas); }
TUpdateFlags onLayerAddLM(CCanvasCore* canvas) { return layerMenuCommandsRun<addLayerMaskCommand>(canvas); }
TUpdateFlags onLayerDuplicate(CCanvasCore* canvas) { return layerMenuCommandsRun<duplicateLayersCommand>(canvas); }
TUpdateFlags onLayerMerge(CCanvasCore* canvas) { return layerMenuCommandsRun<mergeDownCommand>(canvas); }
TUpdateFlags onLayerMergeFolder(CCanvasCore* canvas) { return layerMenuCommandsRun<mergeFolderCommand>(canvas); }
TUpdateFlags onLayerCombineInFolder(CCanvasCore* canvas) { return layerMenuCommandsRun<combineInFolder>(canvas); }
TUpdateFlags onLayerRemove(CCanvasCore* canvas) { return layerMenuCommandsRun<deleteLayersCommand>(canvas); }

TUpdateFlags layerMergeAll(CCanvasCore* canvas, const TMergeAllOptions& options)
{
    uint32_t committed = 0;
    CMangaEvent* controller = menuCommandController(canvas, committed);
    return controller ? committed | mergeAllWithOptions(controller, options) : committed;
}

TUpdateFlags onLayerVisible(CCanvasCore* canvas) { return layerMenuCommandsRun<visibleToggle>(canvas); }
TUpdateFlags onLayerProtectAlpha(CCanvasCore* canvas) { return layerMenuCommandsRun<toggleProtectAlphaCommand>(canvas); }
TUpdateFlags onLayerClipping(CCanvasCore* canvas) { return layerMenuCommandsRun<toggleClippingCommand>(canvas); }
TUpdateFlags onLayerLock(CCanvasCore* canvas) { return layerMenuCommandsRun<toggleLockCommand>(canvas); }
TUpdateFlags onLayerDraft(CCanvasCore* canvas) { return layerMenuCommandsRun<toggleDraftCommand>(canvas); }
TUpdateFlags onLayerConvertMask(CCanvasCore* canvas) { return layerMenuCommandsRun<maskingKind<kMaskingMask>>(canvas); }
TUpdateFlags onLayerConvertStencil(CCanvasCore* canvas) { return layerMenuCommandsRun<maskingKind<kMaskingStencil>>(canvas); }
TUpdateFlags onLayerConvert64(CCanvasCore* canvas) { return layerMenuCommandsRun<convertTo<kLayerType64Bit>>(canvas); }
TUpdateFlags onLayerConvert32(CCanvasCore* canvas) { return layerMenuCommandsRun<convertTo<kLayerType32Bit>>(canvas); }
TUpdateFlags onLayerConvert8(CCanvasCore* canvas) { return layerMenuCommandsRun<convertTo<kLayerType8Bit>>(canvas); }
TUpdateFlags onLayerConvert1(CCanvasCore* canvas) { return layerMenuCommandsRun<convertTo<kLayerType1Bit>>(canvas); }
TUpdateFlags onLayerFill(CCanvasCore* canvas) { return layerMenuCommandsRun<fillWithForeColour>(canvas); }
TUpdateFlags onLayerMaterialRasterize(CCanvasCore* canvas) { return layerMenuCommandsRun<mergeMaterials>(canvas); }
TUpdateFlags onLayerClear(CCanvasCore* canvas) { return layerMenuCommandsRun<clearCommand>(canvas); }
TUpdateFlags onLayerClearThrough(CCanvasCore* canvas) { return layerMenuCommandsRun<clearThrough>(canvas); }
TUpdateFlags onLayerRotateV(CCanvasCore* canvas)
{
    return layerMenuCommandsRun<flipLayerVertical>(canvas);
}
TUpdateFlags onLayerRotateH(CCanvasCore* canvas)
{
    return layerMenuCommandsRun<flipLayerHorizontal>(canvas);
}
TUpdateFlags onLayerAlign0(CCanvasCore* canvas) { return onLayerAlign<0>(canvas); }
TUpdateFlags onLayerAlign1(CCanvasCore* canvas) { return onLayerAlign<1>(canvas); }
TUpdateFlags onLayerAlign2(CCanvasCore* canvas) { return onLayerAlign<2>(canvas); }
TUpdateFlags onLayerAlign3(CCanvasCore* canvas) { return onLayerAlign<3>(canvas); }
TUpdateFlags onLayerAlign4(CCanvasCore* canvas) { return onLayerAlign<4>(canvas); }
TUpdateFlags onLayerAlign5(CCanvasCore* canvas) { return onLayerAlign<5>(canvas); }
TUpdateFlags onLayerAlign6(CCanvasCore* canvas) { return onLayerAlign<6>(canvas); }
TUpdateFlags onLayerAlign7(CCanvasCore* canvas) { return onLayerAlign<7>(canvas); }
TUpdateFlags onLayerAlign8(CCanvasCore* canvas) { return onLayerAlign<8>(canvas); }

TUpdateFlags layerAddPanelMaterial(CCanvasCore* canvas, int position, int lineWidth, bool useForeColor)
{
    return runOnReady(canvas, [&](CMangaEvent* c) { return addComicPanels(c, position, lineWidth, useForeColor); });
}

TUpdateFlags layerMaterialProperty(CCanvasCore* canvas, int lineWidth, uint32_t color)
{
    return runOnReady(canvas, [&](CMangaEvent* c) { return setMaterialFrameStyle(c, lineWidth, color); });
}

TUpdateFlags layerMaterialDivide(CCanvasCore* canvas, int rows, int columns)
{
    // 1 by 1 is no division.
    if (rows + columns <= 2)
        return 0;
    return runOnReady(canvas, [&](CMangaEvent* c) { return divideVectorFrame(c, 0, 0, rows, columns, 1, 1, false); });
}

} // namespace vemo
