// The gate of the commands a menu row or its dialog runs on a document
// window's canvas core: no command touches the document while a stroke
// owns it (the canvas paints, has the pointer down or holds queued pen
// events), and a floating paste or transform is committed first. With the
// material rows' runs, which their dialogs call with their answers.
#pragma once

#include "history/update_flags.h"

#include <cstdint>

namespace vemo {

class CCanvasCore;
class CMangaEvent;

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

// A command (a callable taking the controller, with its answers bound) on
// the ready controller, its flags joined to those of the commit.
template <class Command>
TUpdateFlags runOnReady(CCanvasCore* canvas, Command command)
{
    uint32_t committed = 0;
    CMangaEvent* controller = menuCommandController(canvas, committed);
    return controller ? committed | command(controller) : committed;
}

// A menu command: the engine command on the ready controller.
template <uint32_t (*Command)(CMangaEvent*)>
TUpdateFlags runMenuCommand(CCanvasCore* canvas)
{
    return runOnReady(canvas, Command);
}

// ---- The material rows' commands, with their dialogs' answers

// Panel frames of the line width at the position (TPanelPosition), black or
// in the foreground colour, on the current raster layer; a record a frame.
TUpdateFlags layerAddPanelMaterial(CCanvasCore* canvas, int position, int lineWidth, bool useForeColor);
// The current frame's line width and colour.
TUpdateFlags layerMaterialProperty(CCanvasCore* canvas, int lineWidth, uint32_t color);
// The current rectangle frame cut into rows by columns; nothing for 1 by 1.
TUpdateFlags layerMaterialDivide(CCanvasCore* canvas, int rows, int columns);

} // namespace vemo
