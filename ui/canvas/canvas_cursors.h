// The canvas window's tool cursors: small glyphs drawn here at the interface
// scale, and the cursor shown for each cursor code the controller chooses.
#pragma once

#include "ui/canvas/widget_canvas.h"

#include <QtGui/QCursor>

// The drawn cursor of an image. Left-handed brush cursors are mirrored, so
// the tip stays at the hot spot and the handle points the other way.
QCursor makeCanvasCursor(TCanvasCursor which, bool rightHanded, int scale);

// What the pointer shows over the canvas: one of the window's drawn cursors,
// or a standard Qt shape (drawn is then false).
struct TCanvasCursorChoice {
    bool drawn = false;
    TCanvasCursor cursor = kCursorCross;
    Qt::CursorShape shape = Qt::ArrowCursor;
};
// The cursor the window shows for a cursor code of the controller
// (vemo::TCursorCode). The hand closes while a navigation drag runs; a point
// handle's size cursor runs along the point's direction (its index in the
// vector hit record). Codes without a picture of their own show the arrow.
TCanvasCursorChoice canvasCursorForCode(int code, bool navigating, int point);
