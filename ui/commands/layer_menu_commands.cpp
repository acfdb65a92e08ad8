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
#include "ui/texts/layer_texts.h"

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
TUpdateFlags run(CCanvasCore* canvas)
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
TUpdateFlags layerAlign(CCanvasCore* canvas)
{
    return run<alignTo<Alignment>>(canvas);
}

template <int Kind>
TUpdateFlags convertTo(CMangaEvent* controller)
{
    return convertLayersCommand(controller, Kind);
}

const CMangaDoc& doc(const CCanvasCore& canvas)
{
    return *canvas.document();
}

const CMangaLayer* current(const CCanvasCore& canvas)
{
    return doc(canvas).layerCount() ? doc(canvas).currentLayer() : nullptr;
}

bool never(const CCanvasCore&) { return false; }
bool always(const CCanvasCore&) { return true; }
bool canAdd(const CCanvasCore& c) { return canAddLayer(doc(c)); }
// The room test covers a folder with its contents too, which the command
// duplicates as a whole.
bool canDuplicate(const CCanvasCore& c) { return canDuplicateSelected(doc(c)); }
bool canMerge(const CCanvasCore& c) { return canMergeDown(doc(c)); }
bool canMergeFolder(const CCanvasCore& c) { return canAddToFolder(doc(c)); }
bool canCombine(const CCanvasCore& c) { return canAddLayer(doc(c)) && doc(c).flaggedCount() > 0; }
bool canDelete(const CCanvasCore& c) { return canDeleteLayer(doc(c)) != 0; }
bool severalLayers(const CCanvasCore& c) { return doc(c).layerCount() > 1; }
bool isEightBit(const CCanvasCore& c)
{
    const CMangaLayer* layer = current(c);
    return layer && layer->is8bpp();
}
bool isColourLayer(const CCanvasCore& c)
{
    const CMangaLayer* layer = current(c);
    return layer && layer->isColor();
}
bool canClip(const CCanvasCore& c) { return canSetClipping(doc(c), doc(c).currentIndexOrNone()); }
bool hasLayer(const CCanvasCore& c) { return current(c) != nullptr; }
// Offered only where some selected layer has pixels the kind can redraw; a
// masking layer keeps its kind.
template <int Kind>
bool canConvert(const CCanvasCore& c)
{
    const CMangaLayer* layer = current(c);
    return layer && !layer->isMasking() && !layersToConvert(doc(c), Kind).empty();
}
bool canRasterize(const CCanvasCore& c)
{
    const CMangaLayer* layer = current(c);
    return layer && canRasterizeMaterials(*layer);
}
bool canAddPanel(const CCanvasCore& c) { return canAddComicPanel(doc(c)); }
bool canEditFrame(const CCanvasCore& c) { return canEditMaterialFrame(doc(c)); }
bool canDivideFrame(const CCanvasCore& c) { return canDivideMaterialFrame(doc(c)); }
bool canAlign(const CCanvasCore& c)
{
    const CMangaLayer* layer = current(c);
    return layer && doc(c).flaggedCount() < 2 && canAlignCurrent(doc(c));
}
// The kinds a flip turns: folders, vector layers and the grids of 1, 8, 32
// and 64 bits.
bool canFlip(const CCanvasCore& c)
{
    const CMangaLayer* layer = current(c);
    return layer && (layer->isFolder() || layer->isVector() || layer->is1bpp() || layer->is8bpp()
                     || layer->is32bpp() || layer->is64bpp());
}
bool canFill(const CCanvasCore& c) { return isSingleEditableRaster(doc(c)); }
bool canClear(const CCanvasCore& c) { return currentLayerAcceptsPixelOp(doc(c)); }
bool selected(const CCanvasCore& c) { return hasSelection(doc(c)); }

template <bool (CMangaLayer::*Flag)() const>
bool currentFlag(const CCanvasCore& c)
{
    const CMangaLayer* layer = current(c);
    return layer && (layer->*Flag)();
}

template <int Kind>
bool isMaskingKind(const CCanvasCore& c)
{
    const CMangaLayer* layer = current(c);
    return layer && layer->is8bpp() && layer->isMasking() && layer->maskingType() == Kind;
}

constexpr int kMenu = kLayerMenuTextMenu;
constexpr int kLayer = kLayerMenuTextLayer;
constexpr int kNone = kLayerMenuTextNone;

// Rows whose command needs a dialog's answer or is not built yet carry no
// run function and stay disabled until they get one.
const TLayerMenuRow kRows[] = {
    {"action_LayerAddPen", "menu_Layer", "Add Pen", kNone, 0, nullptr, false, true, nullptr, never, nullptr},
    {"action_LayerAddAdjust", "menu_Layer", "Add Adjust", kNone, 0, nullptr, false, true, nullptr, never, nullptr},
    {"action_LayerAdd64", "menu_Layer", "Add 64", kNone, 0, nullptr, false, true, nullptr, never, nullptr},
    {"action_LayerAdd32", "menu_Layer", "&Add", kMenu, 1, "LayerAdd32", false, false, layerAdd32, canAdd, nullptr},
    {"action_LayerAdd8", "menu_Layer", "Add / &8 bit", kMenu, 15, "LayerAdd8", false, false, layerAdd8, canAdd, nullptr},
    {"action_LayerAdd1", "menu_Layer", "Add / &1 bit", kMenu, 16, "LayerAdd1", false, false, layerAdd1, canAdd, nullptr},
    {"action_LayerAddFolder", "menu_Layer", "Add Folder", kMenu, 20, "LayerAddFolder", false, false, layerAddFolder, canAdd, nullptr},
    {nullptr, "menu_Layer", nullptr, kNone, 0, nullptr, false, false, nullptr, never, nullptr},
    {"action_LayerAddMask", "menu_Layer", "Add Mask (8 bit)", kMenu, 47, "LayerAddMask", false, false, layerAddMask, canAdd, nullptr},
    {"action_LayerAddStencil", "menu_Layer", "Add Stencil (8 bit)", kMenu, 48, "LayerAddStencil", false, false, layerAddStencil, canAdd, nullptr},
    {nullptr, "menu_Layer", nullptr, kNone, 0, nullptr, false, false, nullptr, never, nullptr},
    {"action_LayerAddLM", "menu_Layer", "Add Layer Mask", kMenu, 100, nullptr, false, true, nullptr, never, nullptr},
    {"action_LayerRemoveLM", "menu_Layer", "Remove Layer Mask", kMenu, 101, nullptr, false, true, nullptr, never, nullptr},
    {"action_LayerApplyLM", "menu_Layer", "Apply Layer Mask", kMenu, 102, nullptr, false, true, nullptr, never, nullptr},
    {"action_LayerEnableLM", "menu_Layer", "Enable Layer Mask", kMenu, 103, nullptr, true, true, nullptr, never, nullptr},
    {nullptr, "menu_Layer", nullptr, kNone, 0, nullptr, false, false, nullptr, never, nullptr},
    {"action_LayerDuplicate", "menu_Layer", "Dupli&cate", kMenu, 2, "LayerDuplicate", false, false, layerDuplicate, canDuplicate, nullptr},
    {"action_LayerMerge", "menu_Layer", "&Merge Down", kMenu, 3, "LayerMerge", false, false, layerMerge, canMerge, nullptr},
    {"action_LayerMergeFolder", "menu_Layer", "Merge F&older", kMenu, 21, "LayerMergeFolder", false, false, layerMergeFolder, canMergeFolder, nullptr},
    {"action_LayerCombineInFolder", "menu_Layer", "Combine &In Folder", kMenu, 53, "LayerCombineInFolder", false, false, layerCombineInFolder, canCombine, nullptr},
    {"action_LayerRemove", "menu_Layer", "&Delete", kMenu, 4, "LayerRemove", false, false, layerRemove, canDelete, nullptr},
    {nullptr, "menu_Layer", nullptr, kNone, 0, nullptr, false, false, nullptr, never, nullptr},
    // Its handler asks the merge options, then calls layerMergeAll.
    {"action_LayerMergeAll", "menu_Layer", "Merge All...", kMenu, 30, "LayerMergeAll", false, false, nullptr, severalLayers, nullptr},
    {nullptr, "menu_Layer", nullptr, kNone, 0, nullptr, false, false, nullptr, never, nullptr},
    {"menu_LayerProperty", "menu_Layer", "Property", kMenu, 31, nullptr, false, false, nullptr, always, nullptr},
    {"action_LayerVisible", "menu_LayerProperty", "Visible", kLayer, kLayerTextVisible, "LayerVisible", true, false, layerVisible, hasLayer, currentFlag<&CMangaLayer::isVisible>},
    {nullptr, "menu_LayerProperty", nullptr, kNone, 0, nullptr, false, false, nullptr, never, nullptr},
    {"action_LayerProtectAlpha", "menu_LayerProperty", "Protect Alpha", kLayer, kLayerTextProtectAlpha, "LayerPropProtect", true, false, layerProtectAlpha, isColourLayer, currentFlag<&CMangaLayer::isProtectAlpha>},
    {"action_LayerClipping", "menu_LayerProperty", "Clipping", kLayer, kLayerTextClipping, "LayerPropClipping", true, false, layerClipping, canClip, currentFlag<&CMangaLayer::isClipping>},
    {"action_LayerLock", "menu_LayerProperty", "Lock", kLayer, kLayerTextLock, "LayerPropLock", true, false, layerLock, hasLayer, currentFlag<&CMangaLayer::isLocked>},
    {"action_LayerDraft", "menu_LayerProperty", "Draft", kLayer, kLayerTextDraft, "LayerPropDraft", true, false, layerDraft, hasLayer, currentFlag<&CMangaLayer::isDraft>},
    {"menu_LayerConvert", "menu_Layer", "Conver&t", kMenu, 17, nullptr, false, false, nullptr, always, nullptr},
    {"action_LayerConvert64", "menu_LayerConvert", "Convert to &64 bit Layer", kNone, 0, nullptr, false, true, layerConvert64, canConvert<kLayerType64Bit>, nullptr},
    {"action_LayerConvert32", "menu_LayerConvert", "Convert to Color Layer", kMenu, 18, nullptr, false, false, layerConvert32, canConvert<kLayerType32Bit>, nullptr},
    {"action_LayerConvert8", "menu_LayerConvert", "Convert to &8 bit Layer", kMenu, 19, nullptr, false, false, layerConvert8, canConvert<kLayerType8Bit>, nullptr},
    {"action_LayerConvert1", "menu_LayerConvert", "Convert to 1 bit Layer", kMenu, 23, nullptr, false, false, layerConvert1, canConvert<kLayerType1Bit>, nullptr},
    {nullptr, "menu_LayerConvert", nullptr, kNone, 0, nullptr, false, false, nullptr, never, nullptr},
    {"action_LayerConvertMask", "menu_LayerConvert", "&Mask Layer", kMenu, 50, nullptr, true, false, layerConvertMask, isEightBit, isMaskingKind<kMaskingMask>},
    {"action_LayerConvertStencil", "menu_LayerConvert", "&Stencil Layer", kMenu, 51, nullptr, true, false, layerConvertStencil, isEightBit, isMaskingKind<kMaskingStencil>},
    {nullptr, "menu_Layer", nullptr, kNone, 0, nullptr, false, false, nullptr, never, nullptr},
    {"menu_LayerMaterial", "menu_Layer", "Material", kMenu, 24, nullptr, false, false, nullptr, always, nullptr},
    // The three material rows' handlers ask their dialogs first, then call
    // layerMaterialProperty, layerMaterialDivide and layerAddPanelMaterial.
    {"action_LayerMaterialProperty", "menu_LayerMaterial", "Property...", kMenu, 27, nullptr, false, false, nullptr, canEditFrame, nullptr},
    {nullptr, "menu_LayerMaterial", nullptr, kNone, 0, nullptr, false, false, nullptr, never, nullptr},
    {"action_LayerMaterialDivide", "menu_LayerMaterial", "Divide...", kMenu, 28, nullptr, false, false, nullptr, canDivideFrame, nullptr},
    {"action_LayerAddKoma", "menu_Layer", "Add Panel Material...", kMenu, 25, "LayerAddKoma", false, false, nullptr, canAddPanel, nullptr},
    {"action_LayerRasterizeMaterial", "menu_Layer", "Rasterize Material", kMenu, 26, "LayerRasterMaterial", false, false, layerRasterizeMaterial, canRasterize, nullptr},
    {nullptr, "menu_Layer", nullptr, kNone, 0, nullptr, false, false, nullptr, never, nullptr},
    {"action_LayerFill", "menu_Layer", "&Fill", kMenu, 5, "LayerFill", false, false, layerFill, canFill, nullptr},
    {"action_LayerClear", "menu_Layer", "Cl&ear", kMenu, 6, "LayerClear", false, false, layerClear, canClear, nullptr},
    {"action_LayerClearThrough", "menu_Layer", "Cl&ear Through", kMenu, 72, "LayerClearThrough", false, false, layerClearThrough, selected, nullptr},
    {nullptr, "menu_Layer", nullptr, kNone, 0, nullptr, false, false, nullptr, never, nullptr},
    {"menu_LayerRotate", "menu_Layer", "&Rotate", kMenu, 7, nullptr, false, false, nullptr, always, nullptr},
    {"action_LayerVertically", "menu_LayerRotate", "Flip &Vertically", kMenu, 8, "LayerVertically", false, false, run<flipLayerVertical>, canFlip, nullptr},
    {"action_LayerHorizontally", "menu_LayerRotate", "Flip &Horizontally", kMenu, 9, "LayerHorizontally", false, false, run<flipLayerHorizontal>, canFlip, nullptr},
    {nullptr, "menu_LayerRotate", nullptr, kNone, 0, nullptr, false, false, nullptr, never, nullptr},
    // Its handler asks the angle, then turns the layer.
    {"action_LayerRotateDeg", "menu_LayerRotate", "&Designate Rotate Degree...", kMenu, 14, nullptr, false, false, nullptr, hasLayer, nullptr},
    {"menu_LayerMove", "menu_Layer", "&Move", kMenu, 62, nullptr, false, false, nullptr, always, nullptr},
    {"action_LayerAlign0", "menu_LayerMove", "Top Left", kMenu, 63, nullptr, false, false, layerAlign<0>, canAlign, nullptr},
    {"action_LayerAlign1", "menu_LayerMove", "Top Center", kMenu, 64, nullptr, false, false, layerAlign<1>, canAlign, nullptr},
    {"action_LayerAlign2", "menu_LayerMove", "Top Right", kMenu, 65, nullptr, false, false, layerAlign<2>, canAlign, nullptr},
    {nullptr, "menu_LayerMove", nullptr, kNone, 0, nullptr, false, false, nullptr, never, nullptr},
    {"action_LayerAlign3", "menu_LayerMove", "Center Left", kMenu, 66, nullptr, false, false, layerAlign<3>, canAlign, nullptr},
    {"action_LayerAlign4", "menu_LayerMove", "Center", kMenu, 67, nullptr, false, false, layerAlign<4>, canAlign, nullptr},
    {"action_LayerAlign5", "menu_LayerMove", "Center Right", kMenu, 68, nullptr, false, false, layerAlign<5>, canAlign, nullptr},
    {nullptr, "menu_LayerMove", nullptr, kNone, 0, nullptr, false, false, nullptr, never, nullptr},
    {"action_LayerAlign6", "menu_LayerMove", "Bottom Left", kMenu, 69, nullptr, false, false, layerAlign<6>, canAlign, nullptr},
    {"action_LayerAlign7", "menu_LayerMove", "Bottom Center", kMenu, 70, nullptr, false, false, layerAlign<7>, canAlign, nullptr},
    {"action_LayerAlign8", "menu_LayerMove", "Bottom Right", kMenu, 71, nullptr, false, false, layerAlign<8>, canAlign, nullptr},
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

const TLayerMenuRow* layerMenuRows() { return kRows; }

std::size_t layerMenuRowCount() { return std::size(kRows); }

const TLayerMenuRow* findLayerMenuRow(const char* id)
{
    if (!id)
        return nullptr;
    for (const TLayerMenuRow& row : kRows)
        if (row.id && std::strcmp(row.id, id) == 0)
            return &row;
    return nullptr;
}

TLayerMenuRowState layerMenuRowState(const TLayerMenuRow& row, const CCanvasCore* canvas)
{
    TLayerMenuRowState state;
    state.visible = !row.hidden;
    if (row.hidden || !canvas || !canvas->document())
        return state;
    state.enabled = row.enabled(*canvas);
    state.checked = row.checked && row.checked(*canvas);
    return state;
}

TUpdateFlags layerAdd32(CCanvasCore* canvas) { return run<addOfKind<kAddLayer32>>(canvas); }
TUpdateFlags layerAdd8(CCanvasCore* canvas) { return run<addOfKind<kAddLayer8>>(canvas); }
TUpdateFlags layerAdd1(CCanvasCore* canvas) { return run<addOfKind<kAddLayer1>>(canvas); }
TUpdateFlags layerAddFolder(CCanvasCore* canvas) { return run<addOfKind<kAddFolder>>(canvas); }
TUpdateFlags layerAddMask(CCanvasCore* canvas) { return run<addOfKind<kAddMaskLayer>>(canvas); }
TUpdateFlags layerAddStencil(CCanvasCore* canvas) { return run<addOfKind<kAddStencilLayer>>(canvas); }
TUpdateFlags layerDuplicate(CCanvasCore* canvas) { return run<duplicateLayersCommand>(canvas); }
TUpdateFlags layerMerge(CCanvasCore* canvas) { return run<mergeDownCommand>(canvas); }
TUpdateFlags layerMergeFolder(CCanvasCore* canvas) { return run<mergeFolderCommand>(canvas); }
TUpdateFlags layerCombineInFolder(CCanvasCore* canvas) { return run<combineInFolder>(canvas); }
TUpdateFlags layerRemove(CCanvasCore* canvas) { return run<deleteLayersCommand>(canvas); }

TUpdateFlags layerMergeAll(CCanvasCore* canvas, const TMergeAllOptions& options)
{
    uint32_t committed = 0;
    CMangaEvent* controller = menuCommandController(canvas, committed);
    return controller ? committed | mergeAllWithOptions(controller, options) : committed;
}

TUpdateFlags layerVisible(CCanvasCore* canvas) { return run<visibleToggle>(canvas); }
TUpdateFlags layerProtectAlpha(CCanvasCore* canvas) { return run<toggleProtectAlphaCommand>(canvas); }
TUpdateFlags layerClipping(CCanvasCore* canvas) { return run<toggleClippingCommand>(canvas); }
TUpdateFlags layerLock(CCanvasCore* canvas) { return run<toggleLockCommand>(canvas); }
TUpdateFlags layerDraft(CCanvasCore* canvas) { return run<toggleDraftCommand>(canvas); }
TUpdateFlags layerConvertMask(CCanvasCore* canvas) { return run<maskingKind<kMaskingMask>>(canvas); }
TUpdateFlags layerConvertStencil(CCanvasCore* canvas) { return run<maskingKind<kMaskingStencil>>(canvas); }
TUpdateFlags layerConvert64(CCanvasCore* canvas) { return run<convertTo<kLayerType64Bit>>(canvas); }
TUpdateFlags layerConvert32(CCanvasCore* canvas) { return run<convertTo<kLayerType32Bit>>(canvas); }
TUpdateFlags layerConvert8(CCanvasCore* canvas) { return run<convertTo<kLayerType8Bit>>(canvas); }
TUpdateFlags layerConvert1(CCanvasCore* canvas) { return run<convertTo<kLayerType1Bit>>(canvas); }
TUpdateFlags layerFill(CCanvasCore* canvas) { return run<fillWithForeColour>(canvas); }
TUpdateFlags layerRasterizeMaterial(CCanvasCore* canvas) { return run<mergeMaterials>(canvas); }
TUpdateFlags layerClear(CCanvasCore* canvas) { return run<clearCommand>(canvas); }
TUpdateFlags layerClearThrough(CCanvasCore* canvas) { return run<clearThrough>(canvas); }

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
