// Geometry of one vector object: the eight bounding-box handles the pointer
// tool drags, the integer bounds, the display scale of image objects and the
// clip path. The edits themselves (move, snap, rotate points, scale, centre,
// canvas flips and quarter turns) are members of CVectorObject and live in
// object_geometry.cpp too.
//
// Handles are numbered clockwise from the top-left corner:
//   0 (x, y)          1 (x + w/2, y)      2 (x + w, y)
//   7 (x, y + h/2)                        3 (x + w, y + h/2)
//   6 (x, y + h)      5 (x + w/2, y + h)  4 (x + w, y + h)
// with x, y, w, h the object's rect; for an image object w and h are the
// displayed size (rect size x objectDisplayScale of zoomX and of zoomY).
#pragma once

#include "core/rect.h"
#include "objects/vector_object.h"

#include <vector>

namespace vemo {

constexpr int kObjectHandleCount = 8;

int objectHandleCount();

// The handle's canvas position; (0, 0) for a number outside 0..7.
TPointD objectHandlePoint(const CVectorObject& object, int handle);

// How large an image object (kind 7) is shown: zoom x document dpi / image
// dpi; just the zoom when either dpi is not positive or there is no
// document. 1 for every other kind.
double objectDisplayScale(const CVectorObject& object, double zoom);

// The integer bounds by kind: the rect (image objects at their displayed
// size times the repeat counts), the vertices or path points (grown by the
// line width for lines and curves, by an eighth of the size for smoothed
// polygons), or the whole canvas for a comic page. Never of zero width or
// height: an all-zero result becomes (0, 0, 1, 1), a zero side 1.
TRect objectBounds(const CVectorObject& object);

// The object's cached handle polyline (its `outline` member, built by the
// caller) followed by the midpoint of each pair of neighbouring points, the
// last paired with the first.
std::vector<TPointD> clipPathOfObject(const CVectorObject& object);

} // namespace vemo
