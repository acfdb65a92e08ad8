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

// What else the cursor follows besides the tool.
struct TCanvasCursorState {
    int heldKeyMode = 0;     // the controller's: the tool the held keys stand for
    bool navigating = false; // a hand drag runs: the hand closes
    int combineMode = 0;     // selections: 0 new, 1 add, 2 subtract, 3 intersect
    // The path tools: what a press would do over the objects (a
    // vemo::TObjectCursor, 0 none) and, for a point, the point's index.
    int objectCursor = 0;
    int objectPoint = 0;
    // The brush tools: a press would paint nothing here (a hidden, locked
    // or still drawing layer, a layer the brush cannot draw on), or the
    // brush draws a placed shape rather than freehand.
    bool brushRefused = false;
    bool brushPlaces = false;
};
// The cursor for the tool as the held keys and the selection combine mode
// change it: Space the hand, the rotation keys the turn, Alt the eyedropper
// (where the tool allows it), the zoom keys the magnifiers, A the layer
// pick; the selection tools show a plus, minus or cross for adding,
// subtracting and intersecting; the path tools show what a press would do
// over the objects: move, resize by an edge or a point, or nothing (refused);
// a brush shows the forbidden cursor where it would paint nothing and the
// straight brush for its placed shapes.
TCanvasCursorChoice canvasCursorFor(const vemo::CToolState& tool, const TCanvasCursorState& state);
