// The Edit menu's commands that reach the current document's history.
#pragma once

#include <cstdint>

namespace vemo {

class CCanvasCore;

// The floating paste, move or transform committed, then one step undone or
// redone; the update flags of the change. Nothing (0) without a canvas.
uint32_t editUndo(CCanvasCore* canvas);
uint32_t editRedo(CCanvasCore* canvas);

} // namespace vemo
