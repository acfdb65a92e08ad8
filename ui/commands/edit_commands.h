// The Edit menu's commands that reach the current document's history.
#pragma once

#include "core/progress.h"
#include "history/update_flags.h"

#include <cstdint>

namespace vemo {

class CCanvasCore;

// The floating paste, move or transform committed, then one step undone or
// redone; the update flags of the change. Nothing (0) without a canvas.
TUpdateFlags editUndo(CCanvasCore* canvas);
TUpdateFlags editRedo(CCanvasCore* canvas);

// The clipboard rows: each commits the floating work first and does nothing
// while a stroke owns the document. Copies return whether the clipboard took
// the image (a layer copy also fills the own clipboard of whole layers);
// cut and paste return the update flags of the change. The paste takes the
// system or the own clipboard, asking which when both hold something
// (own_clipboard.h).
TUpdateFlags onEditCut(CCanvasCore* canvas);
bool onEditCopy(CCanvasCore* canvas);
bool onEditCopyMerged(CCanvasCore* canvas);
TUpdateFlags onEditPaste(CCanvasCore* canvas);

// The canvas turned (TCanvasTurn of commands/canvas_commands.h) or cut to
// the selection, the pixels outside dropped with crop.
TUpdateFlags editRotate(CCanvasCore* canvas, int kind);
TUpdateFlags editTrim(CCanvasCore* canvas, bool crop, TProgressFunc progress = nullptr);

} // namespace vemo
