// The transform box by pointer: which part of the box a screen point meets
// (a handle, the inside that moves, the outside that rotates) and the drag
// that follows a press there, for the plain, free and mesh transforms of
// the view's transform state.
//
// Screen points are the view's widget pixels; the view converts them to
// canvas pixels with its zoom, rotation and mirror. A transform started by
// the move tool (moving) has no handles: every press moves it.
#pragma once

#include "core/rect.h"

namespace vemo {

class CCanvasView;
class CTransformState;
struct TTransformHit;

// A screen point this close to a handle (in widget pixels) grabs it.
constexpr double kTransformHandleRadius = 8.0;

// Fills the hit record for the screen point and returns its code: 0 a
// handle (hit.handle), 1 inside, 2 outside, -1 nothing (no transform, or a
// degenerate box). With press the drag flag of the code is set and, for the
// plain transform, the outline at the press is stored.
int transformHitTest(const CCanvasView& view, CTransformState& state, double x, double y,
                     TTransformHit& hit, bool press);

// The drag from screen point (px, py) to (x, y) after a press: moves,
// rotates or pulls a handle as the hit record's flags say. Corners and
// angles are computed here, on the thread that edits the geometry.
void dragTransform(const CCanvasView& view, CTransformState& state, const TTransformHit& hit,
                   double px, double py, double x, double y);

} // namespace vemo
