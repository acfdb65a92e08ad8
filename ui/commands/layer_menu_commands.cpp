#include "ui/commands/layer_menu_commands.h"

#include "_manga/command_rules.h"
#include "_manga/layer_property.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "canvas/canvas_core.h"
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

template <TUpdateFlags (*Command)(CMangaEvent*)>
TUpdateFlags layerMenuCommandsRun(CCanvasCore* canvas)
{
    return runMenuCommand<Command>(canvas);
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

// The row kinds, each with: id, English text, text table, text id, shortcut
// command. A row that runs its canvas command at once, with its enable rule
// and its tick rule (a row with one is checkable):
constexpr TActionRow layerMenuCommandsRuns(const char* id, const char* english, TTextTable table, int textId, const char* command,
                          TCanvasCommand layerMenuCommandsRun, TCanvasRule enabled, TCanvasRule checked = nullptr)
{
    return documentRow(kGroupLayer, id, english, table, textId, command, nullptr, layerMenuCommandsRun, enabled, checked);
}

// A row whose handler asks first (a dialog), then runs its command.
constexpr TActionRow layerMenuCommandsAsks(const char* id, const char* english, TTextTable table, int textId, const char* command,
                          TCommandRun layerMenuCommandsRun, TCanvasRule enabled)
{
    return documentRow(kGroupLayer, id, english, table, textId, command, layerMenuCommandsRun, nullptr, enabled);
}

// A row that is connected but never shown (so never enabled in the menu);
// its rule says whether its command applies.
constexpr TActionRow hiddenRuns(const char* id, const char* english, TTextTable table, int textId,
                                TCanvasCommand run, TCanvasRule applies)
{
    return hiddenRow(documentRow(kGroupLayer, id, english, table, textId, nullptr, nullptr, run, applies));
}

// A row with no command yet, never shown.
constexpr TActionRow hidden(const char* id, const char* english, TTextTable table, int textId,
                            bool checkable = false)
{
    TActionRow row = hiddenRow(documentRow(kGroupLayer, id, english, table, textId, nullptr, nullptr, nullptr, layerMenuCommandsNever));
    row.checkable = checkable;
    return row;
}

// The rows in menu order; the menu layout places them.
constexpr TActionRow kLayerMenuCommandsRows[] = {
    hiddenRuns("action_LayerAddPen", "Add Pen", kLayerMenuCommandsNone, 0, onLayerAddPen, canAdd),
    hiddenRuns("action_LayerAddAdjust", "Add Adjust", kLayerMenuCommandsNone, 0, onLayerAddAdjust, canAdd),
    hiddenRuns("action_LayerAdd64", "Add 64", kLayerMenuCommandsNone, 0, onLayerAdd64, canAdd),
    layerMenuCommandsRuns("action_LayerAdd32", "&Add", kLayerMenuCommandsMenu, 1, "LayerAdd32", onLayerAdd32, canAdd),
    layerMenuCommandsRuns("action_LayerAdd8", "Add / &8 bit", kLayerMenuCommandsMenu, 15, "LayerAdd8", onLayerAdd8, canAdd),
    layerMenuCommandsRuns("action_LayerAdd1", "Add / &1 bit", kLayerMenuCommandsMenu, 16, "LayerAdd1", onLayerAdd1, canAdd),
    layerMenuCommandsRuns("action_LayerAddFolder", "Add Folder", kLayerMenuCommandsMenu, 20, "LayerAddFolder", onLayerAddFolder, canAdd),
    layerMenuCommandsRuns("action_LayerAddMask", "Add Mask (8 bit)", kLayerMenuCommandsMenu, 47, "LayerAddMask", onLayerAddMask, canAdd),
    layerMenuCommandsRuns("action_LayerAddStencil", "Add Stencil (8 bit)", kLayerMenuCommandsMenu, 48, "LayerAddStencil", onLayerAddStencil, canAdd),
    hiddenRuns("action_LayerAddLM", "Add Layer Mask", kLayerMenuCommandsMenu, 100, onLayerAddLM, canAddMask),
    hidden("action_LayerRemoveLM", "Remove Layer Mask", kLayerMenuCommandsMenu, 101),
    hidden("action_LayerApplyLM", "Apply Layer Mask", kLayerMenuCommandsMenu, 102),
    hidden("action_LayerEnableLM", "Enable Layer Mask", kLayerMenuCommandsMenu, 103, true),
    layerMenuCommandsRuns("action_LayerDuplicate", "Dupli&cate", kLayerMenuCommandsMenu, 2, "LayerDuplicate", onLayerDuplicate, canDuplicate),
    layerMenuCommandsRuns("action_LayerMerge", "&Merge Down", kLayerMenuCommandsMenu, 3, "LayerMerge", onLayerMerge, canMerge),
    layerMenuCommandsRuns("action_LayerMergeFolder", "Merge F&older", kLayerMenuCommandsMenu, 21, "LayerMergeFolder", onLayerMergeFolder, canMergeFolder),
    layerMenuCommandsRuns("action_LayerCombineInFolder", "Combine &In Folder", kLayerMenuCommandsMenu, 53, "LayerCombineInFolder", onLayerCombineInFolder, canCombine),
    layerMenuCommandsRuns("action_LayerRemove", "&Delete", kLayerMenuCommandsMenu, 4, "LayerRemove", onLayerRemove, canDelete),
    // Its handler asks the merge options, then calls layerMergeAll.
    layerMenuCommandsAsks("action_LayerMergeAll", "Merge All...", kLayerMenuCommandsMenu, 30, "LayerMergeAll", onLayerMergeAll, severalLayers),
    layerMenuCommandsRuns("action_LayerVisible", "Visible", kLayerMenuCommandsLayer, kLayerTextVisible, "LayerVisible", onLayerVisible, hasLayer, currentFlag<&CMangaLayer::isVisible>),
    layerMenuCommandsRuns("action_LayerProtectAlpha", "Protect Alpha", kLayerMenuCommandsLayer, kLayerTextProtectAlpha, "LayerPropProtect", onLayerProtectAlpha, isColourLayer, currentFlag<&CMangaLayer::isProtectAlpha>),
    layerMenuCommandsRuns("action_LayerClipping", "Clipping", kLayerMenuCommandsLayer, kLayerTextClipping, "LayerPropClipping", onLayerClipping, canClip, currentFlag<&CMangaLayer::isClipping>),
    layerMenuCommandsRuns("action_LayerLock", "Lock", kLayerMenuCommandsLayer, kLayerTextLock, "LayerPropLock", onLayerLock, hasLayer, currentFlag<&CMangaLayer::isLocked>),
    layerMenuCommandsRuns("action_LayerDraft", "Draft", kLayerMenuCommandsLayer, kLayerTextDraft, "LayerPropDraft", onLayerDraft, hasLayer, currentFlag<&CMangaLayer::isDraft>),
    hiddenRow(layerMenuCommandsRuns("action_LayerConvert64", "Convert to &64 bit Layer", kLayerMenuCommandsNone, 0, nullptr, onLayerConvert64, canConvert<kLayerType64Bit>)),
    layerMenuCommandsRuns("action_LayerConvert32", "Convert to Color Layer", kLayerMenuCommandsMenu, 18, nullptr, onLayerConvert32, canConvert<kLayerType32Bit>),
    layerMenuCommandsRuns("action_LayerConvert8", "Convert to &8 bit Layer", kLayerMenuCommandsMenu, 19, nullptr, onLayerConvert8, canConvert<kLayerType8Bit>),
    layerMenuCommandsRuns("action_LayerConvert1", "Convert to 1 bit Layer", kLayerMenuCommandsMenu, 23, nullptr, onLayerConvert1, canConvert<kLayerType1Bit>),
    layerMenuCommandsRuns("action_LayerConvertMask", "&Mask Layer", kLayerMenuCommandsMenu, 50, nullptr, onLayerConvertMask, isEightBit, isMaskingKind<kMaskingMask>),
    layerMenuCommandsRuns("action_LayerConvertStencil", "&Stencil Layer", kLayerMenuCommandsMenu, 51, nullptr, onLayerConvertStencil, isEightBit, isMaskingKind<kMaskingStencil>),
    // The three material rows' handlers ask their dialogs first, then call
    // layerMaterialProperty, layerMaterialDivide and layerAddPanelMaterial.
    layerMenuCommandsAsks("action_LayerMaterialProperty", "Property...", kLayerMenuCommandsMenu, 27, nullptr, onLayerMaterialProperty, canEditFrame),
    layerMenuCommandsAsks("action_LayerMaterialDivide", "Divide...", kLayerMenuCommandsMenu, 28, nullptr, onLayerMaterialDivide, canDivideFrame),
    layerMenuCommandsAsks("action_LayerAddKoma", "Add Panel Material...", kLayerMenuCommandsMenu, 25, "LayerAddKoma", onLayerMaterialAddKoma, canAddPanel),
    layerMenuCommandsRuns("action_LayerRasterizeMaterial", "Rasterize Material", kLayerMenuCommandsMenu, 26, "LayerRasterMaterial", onLayerMaterialRasterize, canRasterize),
    layerMenuCommandsRuns("action_LayerFill", "&Fill", kLayerMenuCommandsMenu, 5, "LayerFill", onLayerFill, canFill),
    layerMenuCommandsRuns("action_LayerClear", "Cl&ear", kLayerMenuCommandsMenu, 6, "LayerClear", onLayerClear, canClear),
    layerMenuCommandsRuns("action_LayerClearThrough", "Cl&ear Through", kLayerMenuCommandsMenu, 72, "LayerClearThrough", onLayerClearThrough, layerMenuCommandsSelected),
    layerMenuCommandsRuns("action_LayerVertically", "Flip &Vertically", kLayerMenuCommandsMenu, 8, "LayerVertically", onLayerRotateV, canFlip),
    layerMenuCommandsRuns("action_LayerHorizontally", "Flip &Horizontally", kLayerMenuCommandsMenu, 9, "LayerHorizontally", onLayerRotateH, canFlip),
    // Its handler asks the angle, then turns the layer.
    layerMenuCommandsAsks("action_LayerRotateDeg", "&Designate Rotate Degree...", kLayerMenuCommandsMenu, 14, nullptr, onLayerRotateDegree, hasLayer),
    layerMenuCommandsRuns("action_LayerAlign0", "Top Left", kLayerMenuCommandsMenu, 63, nullptr, onLayerAlign0, canAlign),
    layerMenuCommandsRuns("action_LayerAlign1", "Top Center", kLayerMenuCommandsMenu, 64, nullptr, onLayerAlign1, canAlign),
    layerMenuCommandsRuns("action_LayerAlign2", "Top Right", kLayerMenuCommandsMenu, 65, nullptr, onLayerAlign2, canAlign),
    layerMenuCommandsRuns("action_LayerAlign3", "Center Left", kLayerMenuCommandsMenu, 66, nullptr, onLayerAlign3, canAlign),
    layerMenuCommandsRuns("action_LayerAlign4", "Center", kLayerMenuCommandsMenu, 67, nullptr, onLayerAlign4, canAlign),
    layerMenuCommandsRuns("action_LayerAlign5", "Center Right", kLayerMenuCommandsMenu, 68, nullptr, onLayerAlign5, canAlign),
    layerMenuCommandsRuns("action_LayerAlign6", "Bottom Left", kLayerMenuCommandsMenu, 69, nullptr, onLayerAlign6, canAlign),
    layerMenuCommandsRuns("action_LayerAlign7", "Bottom Center", kLayerMenuCommandsMenu, 70, nullptr, onLayerAlign7, canAlign),
    layerMenuCommandsRuns("action_LayerAlign8", "Bottom Right", kLayerMenuCommandsMenu, 71, nullptr, onLayerAlign8, canAlign),
};

} // namespace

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

} // namespace vemo
