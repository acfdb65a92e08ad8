// The canvas window's tool cursors: small glyphs drawn here at the interface
// scale, and the choice of cursor for the tool that is chosen.
#pragma once

#include "ui/canvas/widget_canvas.h"

#include <QtGui/QCursor>

namespace vemo {
class CToolState;
}

// The drawn cursor of an image. Left-handed brush cursors are mirrored, so
// the tip stays at the hot spot and the handle points the other way.
QCursor makeCanvasCursor(TCanvasCursor which, bool rightHanded, int scale);

// What the pointer shows over the canvas for a tool: one of the window's
// drawn cursors, or a standard Qt shape (drawn is then false).
struct TCanvasCursorChoice {
    bool drawn = false;
    TCanvasCursor cursor = kCursorCross;
    Qt::CursorShape shape = Qt::ArrowCursor;
};
TCanvasCursorChoice canvasCursorForTool(const vemo::CToolState& tool, bool handDragging);
