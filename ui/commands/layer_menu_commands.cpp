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
#include "ui/commands/menu_rows.h"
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

constexpr TTextTable kMenu = kTextTableMenuLayer;
constexpr TTextTable kLayer = kTextTableLayer;
constexpr TTextTable kNone = kTextTableNone;

// The row kinds, each with: id, English text, text table, text id, shortcut
// command. A row that runs its canvas command at once, with its enable rule
// and its tick rule (a row with one is checkable):
constexpr TActionRow runs(const char* id, const char* english, TTextTable table, int textId, const char* command,
                          TCanvasCommand run, TCanvasRule enabled, TCanvasRule checked = nullptr)
{
    return documentRow(kGroupLayer, id, english, table, textId, command, nullptr, run, enabled, checked);
}

// A row whose handler asks first (a dialog), then runs its command.
constexpr TActionRow asks(const char* id, const char* english, TTextTable table, int textId, const char* command,
                          TCommandRun run, TCanvasRule enabled)
{
    return documentRow(kGroupLayer, id, english, table, textId, command, run, nullptr, enabled);
}

// A row with no command yet, never shown.
constexpr TActionRow hidden(const char* id, const char* english, TTextTable table, int textId,
                            bool checkable = false)
{
    TActionRow row = hiddenRow(documentRow(kGroupLayer, id, english, table, textId, nullptr, nullptr, nullptr, never));
    row.checkable = checkable;
    return row;
}

// The rows in menu order; the menu layout places them.
constexpr TActionRow kRows[] = {
    hidden("action_LayerAddPen", "Add Pen", kNone, 0),
    hidden("action_LayerAddAdjust", "Add Adjust", kNone, 0),
    hidden("action_LayerAdd64", "Add 64", kNone, 0),
    runs("action_LayerAdd32", "&Add", kMenu, 1, "LayerAdd32", layerAdd32, canAdd),
    runs("action_LayerAdd8", "Add / &8 bit", kMenu, 15, "LayerAdd8", layerAdd8, canAdd),
    runs("action_LayerAdd1", "Add / &1 bit", kMenu, 16, "LayerAdd1", layerAdd1, canAdd),
    runs("action_LayerAddFolder", "Add Folder", kMenu, 20, "LayerAddFolder", layerAddFolder, canAdd),
    runs("action_LayerAddMask", "Add Mask (8 bit)", kMenu, 47, "LayerAddMask", layerAddMask, canAdd),
    runs("action_LayerAddStencil", "Add Stencil (8 bit)", kMenu, 48, "LayerAddStencil", layerAddStencil, canAdd),
    hidden("action_LayerAddLM", "Add Layer Mask", kMenu, 100),
    hidden("action_LayerRemoveLM", "Remove Layer Mask", kMenu, 101),
    hidden("action_LayerApplyLM", "Apply Layer Mask", kMenu, 102),
    hidden("action_LayerEnableLM", "Enable Layer Mask", kMenu, 103, true),
    runs("action_LayerDuplicate", "Dupli&cate", kMenu, 2, "LayerDuplicate", layerDuplicate, canDuplicate),
    runs("action_LayerMerge", "&Merge Down", kMenu, 3, "LayerMerge", layerMerge, canMerge),
    runs("action_LayerMergeFolder", "Merge F&older", kMenu, 21, "LayerMergeFolder", layerMergeFolder, canMergeFolder),
    runs("action_LayerCombineInFolder", "Combine &In Folder", kMenu, 53, "LayerCombineInFolder", layerCombineInFolder, canCombine),
    runs("action_LayerRemove", "&Delete", kMenu, 4, "LayerRemove", layerRemove, canDelete),
    // Its handler asks the merge options, then calls layerMergeAll.
    asks("action_LayerMergeAll", "Merge All...", kMenu, 30, "LayerMergeAll", layerMergeAllRow, severalLayers),
    runs("action_LayerVisible", "Visible", kLayer, kLayerTextVisible, "LayerVisible", layerVisible, hasLayer, currentFlag<&CMangaLayer::isVisible>),
    runs("action_LayerProtectAlpha", "Protect Alpha", kLayer, kLayerTextProtectAlpha, "LayerPropProtect", layerProtectAlpha, isColourLayer, currentFlag<&CMangaLayer::isProtectAlpha>),
    runs("action_LayerClipping", "Clipping", kLayer, kLayerTextClipping, "LayerPropClipping", layerClipping, canClip, currentFlag<&CMangaLayer::isClipping>),
    runs("action_LayerLock", "Lock", kLayer, kLayerTextLock, "LayerPropLock", layerLock, hasLayer, currentFlag<&CMangaLayer::isLocked>),
    runs("action_LayerDraft", "Draft", kLayer, kLayerTextDraft, "LayerPropDraft", layerDraft, hasLayer, currentFlag<&CMangaLayer::isDraft>),
    hiddenRow(runs("action_LayerConvert64", "Convert to &64 bit Layer", kNone, 0, nullptr, layerConvert64, canConvert<kLayerType64Bit>)),
    runs("action_LayerConvert32", "Convert to Color Layer", kMenu, 18, nullptr, layerConvert32, canConvert<kLayerType32Bit>),
    runs("action_LayerConvert8", "Convert to &8 bit Layer", kMenu, 19, nullptr, layerConvert8, canConvert<kLayerType8Bit>),
    runs("action_LayerConvert1", "Convert to 1 bit Layer", kMenu, 23, nullptr, layerConvert1, canConvert<kLayerType1Bit>),
    runs("action_LayerConvertMask", "&Mask Layer", kMenu, 50, nullptr, layerConvertMask, isEightBit, isMaskingKind<kMaskingMask>),
    runs("action_LayerConvertStencil", "&Stencil Layer", kMenu, 51, nullptr, layerConvertStencil, isEightBit, isMaskingKind<kMaskingStencil>),
    // The three material rows' handlers ask their dialogs first, then call
    // layerMaterialProperty, layerMaterialDivide and layerAddPanelMaterial.
    asks("action_LayerMaterialProperty", "Property...", kMenu, 27, nullptr, layerMaterialPropertyRow, canEditFrame),
    asks("action_LayerMaterialDivide", "Divide...", kMenu, 28, nullptr, layerMaterialDivideRow, canDivideFrame),
    asks("action_LayerAddKoma", "Add Panel Material...", kMenu, 25, "LayerAddKoma", layerAddPanelMaterialRow, canAddPanel),
    runs("action_LayerRasterizeMaterial", "Rasterize Material", kMenu, 26, "LayerRasterMaterial", layerRasterizeMaterial, canRasterize),
    runs("action_LayerFill", "&Fill", kMenu, 5, "LayerFill", layerFill, canFill),
    runs("action_LayerClear", "Cl&ear", kMenu, 6, "LayerClear", layerClear, canClear),
    runs("action_LayerClearThrough", "Cl&ear Through", kMenu, 72, "LayerClearThrough", layerClearThrough, selected),
    runs("action_LayerVertically", "Flip &Vertically", kMenu, 8, "LayerVertically", run<flipLayerVertical>, canFlip),
    runs("action_LayerHorizontally", "Flip &Horizontally", kMenu, 9, "LayerHorizontally", run<flipLayerHorizontal>, canFlip),
    // Its handler asks the angle, then turns the layer.
    asks("action_LayerRotateDeg", "&Designate Rotate Degree...", kMenu, 14, nullptr, layerRotateRow, hasLayer),
    runs("action_LayerAlign0", "Top Left", kMenu, 63, nullptr, layerAlign<0>, canAlign),
    runs("action_LayerAlign1", "Top Center", kMenu, 64, nullptr, layerAlign<1>, canAlign),
    runs("action_LayerAlign2", "Top Right", kMenu, 65, nullptr, layerAlign<2>, canAlign),
    runs("action_LayerAlign3", "Center Left", kMenu, 66, nullptr, layerAlign<3>, canAlign),
    runs("action_LayerAlign4", "Center", kMenu, 67, nullptr, layerAlign<4>, canAlign),
    runs("action_LayerAlign5", "Center Right", kMenu, 68, nullptr, layerAlign<5>, canAlign),
    runs("action_LayerAlign6", "Bottom Left", kMenu, 69, nullptr, layerAlign<6>, canAlign),
    runs("action_LayerAlign7", "Bottom Center", kMenu, 70, nullptr, layerAlign<7>, canAlign),
    runs("action_LayerAlign8", "Bottom Right", kMenu, 71, nullptr, layerAlign<8>, canAlign),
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

const TActionRow* layerMenuRows() { return kRows; }

std::size_t layerMenuRowCount() { return std::size(kRows); }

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
