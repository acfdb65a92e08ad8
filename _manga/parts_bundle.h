// The four parts a document points to (the current tool, the brushes and
// colours, snapping and the canvas options) held by value, for a document
// that must not use the application's.
#pragma once

#include "_manga/canvas_settings.h"
#include "_manga/snap_state.h"
#include "_manga/tool_state.h"
#include "brush/paint_state.h"

namespace vemo {

// The caller keeps the bundle alive for the document's whole life and
// destroys it after the document.
struct TPartsBundle {
    CToolState toolState;
    CPaintState paintState;
    CSnapState snapState;
    CCanvasSettings canvasSettings;
};

} // namespace vemo
