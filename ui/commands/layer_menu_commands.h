// The Layer menu: its rows of the action table, the command behind each row,
// and the rule that enables and ticks each row on the current document.
//
// The gate the commands share and the material rows' runs are in
// commands/canvas_command_gate.h, which the dialogs include alone.
//
// A command takes the current document window's canvas core and returns the
// update flags of the change (0 when nothing changed, also without a
// canvas). The commands that change the layer stack or pixels do nothing
// while the canvas paints a stroke, has the pointer down or holds queued pen
// events; the test comes before any floating paste or transform is
// committed, so the document never changes under the worker.
#pragma once

#include "history/update_flags.h"
#include "ui/actions/action_table.h"

#include "commands/canvas_command_gate.h"
#include "commands/layer_commands.h"

#include <cstddef>
#include <cstdint>

namespace vemo {

class CCanvasCore;
class CMangaEvent;

// The Layer menu's rows of the action table (their places in the menu are
// in the menu layout).
const TActionRow* layerMenuRows();
std::size_t layerMenuRowCount();

// ---- The rows' commands

TUpdateFlags onLayerAdd32(CCanvasCore* canvas);
TUpdateFlags onLayerAdd8(CCanvasCore* canvas);
TUpdateFlags onLayerAdd1(CCanvasCore* canvas);
TUpdateFlags onLayerAddFolder(CCanvasCore* canvas);
TUpdateFlags onLayerAddMask(CCanvasCore* canvas);
TUpdateFlags onLayerAddStencil(CCanvasCore* canvas);
// The kinds no shown row offers: 64-bit, colour and grey by the document's
// depth, pen, adjustment, 3D (named as the perspective ruler's layer), and a
// mask on the current layer.
TUpdateFlags onLayerAdd64(CCanvasCore* canvas);
TUpdateFlags onLayerAddARGB(CCanvasCore* canvas);
TUpdateFlags onLayerAddDensity(CCanvasCore* canvas);
TUpdateFlags onLayerAddPen(CCanvasCore* canvas);
TUpdateFlags onLayerAddAdjust(CCanvasCore* canvas);
TUpdateFlags onLayerAdd3D(CCanvasCore* canvas);
TUpdateFlags onLayerAddLM(CCanvasCore* canvas);
TUpdateFlags onLayerDuplicate(CCanvasCore* canvas);
TUpdateFlags onLayerMerge(CCanvasCore* canvas);
TUpdateFlags onLayerMergeFolder(CCanvasCore* canvas);
TUpdateFlags onLayerCombineInFolder(CCanvasCore* canvas);
TUpdateFlags onLayerRemove(CCanvasCore* canvas);
// The merge-all dialog's choices, merged under the wait cursor.
TUpdateFlags layerMergeAll(CCanvasCore* canvas, const TMergeAllOptions& options);
TUpdateFlags onLayerVisible(CCanvasCore* canvas);
TUpdateFlags onLayerProtectAlpha(CCanvasCore* canvas);
TUpdateFlags onLayerClipping(CCanvasCore* canvas);
TUpdateFlags onLayerLock(CCanvasCore* canvas);
TUpdateFlags onLayerDraft(CCanvasCore* canvas);
TUpdateFlags onLayerConvertMask(CCanvasCore* canvas);
TUpdateFlags onLayerConvertStencil(CCanvasCore* canvas);
// The selected layers with pixels of another kind rewritten as 64-bit,
// colour, 8-bit or 1-bit layers (the 64-bit row stays hidden in the menu).
TUpdateFlags onLayerConvert64(CCanvasCore* canvas);
TUpdateFlags onLayerConvert32(CCanvasCore* canvas);
TUpdateFlags onLayerConvert8(CCanvasCore* canvas);
TUpdateFlags onLayerConvert1(CCanvasCore* canvas);
// The selection filled with the foreground colour (opaque), cleared on the
// current or selected layers, cleared through every shown layer under it.
TUpdateFlags onLayerFill(CCanvasCore* canvas);
TUpdateFlags onLayerClear(CCanvasCore* canvas);
TUpdateFlags onLayerClearThrough(CCanvasCore* canvas);
// The current layer flipped vertically (V) or horizontally (H).
TUpdateFlags onLayerRotateV(CCanvasCore* canvas);
TUpdateFlags onLayerRotateH(CCanvasCore* canvas);
// The current layer's content moved to one of nine places of the canvas, 0 to 8
// in reading order (top left to bottom right).
TUpdateFlags onLayerAlign0(CCanvasCore* canvas);
TUpdateFlags onLayerAlign1(CCanvasCore* canvas);
TUpdateFlags onLayerAlign2(CCanvasCore* canvas);
TUpdateFlags onLayerAlign3(CCanvasCore* canvas);
TUpdateFlags onLayerAlign4(CCanvasCore* canvas);
TUpdateFlags onLayerAlign5(CCanvasCore* canvas);
TUpdateFlags onLayerAlign6(CCanvasCore* canvas);
TUpdateFlags onLayerAlign7(CCanvasCore* canvas);
TUpdateFlags onLayerAlign8(CCanvasCore* canvas);
// The current layer's materials drawn into its pixels and deleted.
TUpdateFlags onLayerMaterialRasterize(CCanvasCore* canvas);

} // namespace vemo
