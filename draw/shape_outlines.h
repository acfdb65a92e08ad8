// Closed point lists of the shapes the tools draw, for the polygon fill:
// rectangles, ellipses, circles, rounded rectangles, regular polygons and
// stars. The tests on closed point lists are in transform/plane_geometry.h;
// bands along lines and polygons and stroke outlines in
// transform/band_outlines.h.
//
// Coordinates are doubles in pixels, x to the right and y downwards; angles
// are radians and turn clockwise on the screen: a rotation by a about c maps
// p to c + (dx cos a - dy sin a, dx sin a + dy cos a). A closed list does
// not repeat its first point. Every builder empties its list first, except
// regularPolygonOutline, which appends.
#pragma once

#include "draw/polygon_fill.h"

namespace vemo {

// The corners from the top left clockwise, then rotated about the centre.
void rectOutline(TPointList& list, double cx, double cy, double w, double h, double angle);
// Eight points: the corners from the top left clockwise with the middle of
// the edge after each, then rotated about the centre (the handles of a
// transform frame).
void rectOutlineMidpoints(TPointList& list, double cx, double cy, double w, double h,
                          double angle);
// n points round the ellipse of width w and height h turned by the angle,
// starting at the end of its own x axis and running clockwise; n is
// trunc(max(w, h) / 2 * 2 pi / 8) held to 32 .. 512.
void ellipseOutline(TPointList& list, double cx, double cy, double w, double h, double angle);
// The circle of radius r with the same point count rule.
void circleOutline(TPointList& list, double cx, double cy, double r);
// The rectangle with its corners rounded by min(w, h) / 2 times the corner
// factor, clockwise from the top edge; each quarter arc has
// trunc(r pi / 16) held to 16 .. 256 steps.
void roundRectPoints(TPointList& list, double cx, double cy, double w, double h, double factor);
// The same turned by the angle about the centre.
void roundRectOutline(TPointList& list, double cx, double cy, double w, double h, double angle,
                      double factor);
// Appends count points (nothing below 3) on the circle of radius r, the
// first straight above the centre before the rotation.
void regularPolygonOutline(TPointList& list, double cx, double cy, int count, double r,
                           double angle);
// 2 count points alternating between radius r and r times the inner ratio,
// the first straight above the centre; empty for a count below 1.
void starOutline(TPointList& list, double cx, double cy, double r, double innerRatio, int count);

} // namespace vemo
