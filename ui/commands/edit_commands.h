// The Edit menu's commands that reach the current document's history.
#pragma once

#include <cstdint>

namespace vemo {

class CCanvasCore;

// The floating paste, move or transform committed, then one step undone or
// redone; the update flags of the change. Nothing (0) without a canvas.
uint32_t editUndo(CCanvasCore* canvas);
uint32_t editRedo(CCanvasCore* canvas);

// The clipboard rows: each commits the floating work first and does nothing
// while a stroke owns the document. Copies return whether the clipboard took
// the image (a layer copy also fills the own clipboard of whole layers);
// cut and paste return the update flags of the change. The paste takes the
// system or the own clipboard, asking which when both hold something
// (own_clipboard.h).
uint32_t editCut(CCanvasCore* canvas);
bool editCopy(CCanvasCore* canvas);
bool editCopyMerged(CCanvasCore* canvas);
uint32_t editPaste(CCanvasCore* canvas);

// The canvas turned (TCanvasTurn of commands/canvas_commands.h) or cut to
// the selection, the pixels outside dropped with crop.
uint32_t editRotate(CCanvasCore* canvas, int kind);
uint32_t editTrim(CCanvasCore* canvas, bool crop);

} // namespace vemo
