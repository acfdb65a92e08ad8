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

// A row's canvas command: the engine command on the ready controller.
template <uint32_t (*Command)(CMangaEvent*)>
TUpdateFlags menuCommandRow(const TActionRow&, CCanvasCore* canvas)
{
    return runMenuCommand<Command>(canvas);
}

// ---- The commands the layer panel and its list run (the menu's rows run the
// same engine commands through their canvas command and parameter)

TUpdateFlags onLayerAdd32(CCanvasCore* canvas);
TUpdateFlags onLayerAdd8(CCanvasCore* canvas);
TUpdateFlags onLayerAdd1(CCanvasCore* canvas);
TUpdateFlags onLayerAddFolder(CCanvasCore* canvas);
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
TUpdateFlags onLayerProtectAlpha(CCanvasCore* canvas);
TUpdateFlags onLayerClipping(CCanvasCore* canvas);
TUpdateFlags onLayerLock(CCanvasCore* canvas);
TUpdateFlags onLayerConvertMask(CCanvasCore* canvas);
TUpdateFlags onLayerConvertStencil(CCanvasCore* canvas);
// The selected layers with pixels of another kind rewritten as colour
// layers.
TUpdateFlags onLayerConvert32(CCanvasCore* canvas);

} // namespace vemo
