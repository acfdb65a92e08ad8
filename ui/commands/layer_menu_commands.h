// The Layer menu: its rows of the action table, the command behind each row,
// and the rule that enables and ticks each row on the current document.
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

// The canvas's worker holds queued pen events: the interface must not touch
// the document until they are drawn.
bool canvasHoldsPenEvents(const CCanvasCore& canvas);

// A dialog row may open: the canvas has a document that no stroke, pressed
// pointer or queued pen event owns.
bool canvasTakesDialogCommand(const CCanvasCore* canvas);

// The canvas's controller once its floating paste or transform is committed
// (committed holds that commit's update flags); null, with nothing
// committed, without a document or while a stroke owns the document.
CMangaEvent* menuCommandController(CCanvasCore* canvas, uint32_t& committed);

// A menu command: the engine command on the ready controller, its flags
// joined to those of the commit.
template <uint32_t (*Command)(CMangaEvent*)>
TUpdateFlags runMenuCommand(CCanvasCore* canvas)
{
    uint32_t committed = 0;
    CMangaEvent* controller = menuCommandController(canvas, committed);
    return controller ? committed | Command(controller) : committed;
}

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

// ---- The material rows' commands, with their dialogs' answers

// Panel frames of the line width at the position (TPanelPosition), black or
// in the foreground colour, on the current raster layer; a record a frame.
TUpdateFlags layerAddPanelMaterial(CCanvasCore* canvas, int position, int lineWidth, bool useForeColor);
// The current frame's line width and colour.
TUpdateFlags layerMaterialProperty(CCanvasCore* canvas, int lineWidth, uint32_t color);
// The current rectangle frame cut into rows by columns; nothing for 1 by 1.
TUpdateFlags layerMaterialDivide(CCanvasCore* canvas, int rows, int columns);

} // namespace vemo
