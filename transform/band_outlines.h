// Bands of a given width along polylines and polygons, and the outward move
// of a polygon's edges by whole pixels: the outlines of line shapes, frame
// borders and grown shapes, filled afterwards by the polygon fill.
//
// Corners are mitre joins: the crossing of the two neighbouring edges moved
// sideways, or when they are parallel the point moved along the first
// edge's normal. Nothing limits a mitre, so a sharp turn puts its corner far
// from the line. Normals are quarterTurn of the unit direction (to the right
// of travel on the screen).
#pragma once

#include "core/rect.h"

#include <vector>

namespace vemo {

using TBandPoints = std::vector<TPointD>;

// The band of width d around an open polyline: one side from the start to
// the end (at +d/2 along the normals), then the other side back; the ends are
// cut square. Empty below 2 points.
void offsetOutline(const TBandPoints& points, double d, TBandPoints& out);
// The band around a closed polyline whose last point repeats its first:
// points 0 .. n-1 the outer ring forward, n .. 2n-1 the inner ring backward,
// every point a mitre join. Empty below 4 points.
void offsetOutlineClosed(const TBandPoints& points, double d, TBandPoints& out);
// Two closed polygons bounding a band of width b along a closed polygon (no
// repeated end point). inner false: b/2 on either side of the outline; inner
// true: [0] the polygon moved inwards by b whichever way it turns, [1] the
// polygon itself. Filled together even-odd they give the band.
void offsetPolygons(std::vector<TBandPoints>& out, const TBandPoints& points, double b, bool inner);
// Moves each edge of a closed polygon away from the mean of its points: flat
// edges (|dx| >= |dy|) by dy up or down, steep ones by dx left or right, and
// writes the new corners, point i being the corner at input point i + 1.
// False (the corners before it written) when two neighbouring moved edges are
// parallel.
bool growPolygonXY(const TBandPoints& points, TBandPoints& out, int dx, int dy);

// Outlines of one straight stroke from P1 = (x1, y1) to P2 = (x2, y2); h, h1
// and h2 are half widths, N the normal and D the unit direction of P1 -> P2.
// Each empties the list first.
// P1 + h1 N, P1 - h1 N, P2 - h2 N, P2 + h2 N.
void taperedLineOutline(TBandPoints& list, double x1, double y1, double h1, double x2, double y2,
                        double h2);
// The same with each end pushed out by its half width along the stroke.
void squareCapLineOutline(TBandPoints& list, double x1, double y1, double h1, double x2, double y2,
                          double h2);
// P1 + h N, P1 - h N, P2: full width at the start, a point at the end.
void wedgeOutline(TBandPoints& list, double x1, double y1, double x2, double y2, double h);
// P1, M + h N, P2, M - h N with M = P1 + f (P2 - P1): widest at the share f.
void kiteOutline(TBandPoints& list, double x1, double y1, double x2, double y2, double h, double f);
// Full width over the share l of the stroke centred at the share c (moved
// back inside 0 .. 1 when it overhangs an end), tapering to points at P1 and
// P2: P1, P(s) + h N, P(e) + h N, P2, P(e) - h N, P(s) - h N.
void strokeOutline(TBandPoints& list, double x1, double y1, double x2, double y2, double h,
                   double centre, double length);

// A shape outline with a rectangle for the caller; the builders fill only
// the points.
struct TPolygon {
    TBandPoints points;
    TRect rect;

    // The band of the width around an open polyline, and around a closed one
    // whose last point repeats its first (offsetOutline, offsetOutlineClosed).
    void offsetOutline(const TBandPoints& line, double width)
    {
        vemo::offsetOutline(line, width, points);
    }
    void offsetOutlineClosed(const TBandPoints& line, double width)
    {
        vemo::offsetOutlineClosed(line, width, points);
    }
};

// An empty list of point lists.
inline void initPolygonList(std::vector<TBandPoints>& list)
{
    list.clear();
}

// Appends a copy of the first point to a non-empty list.
void closePolyline(TBandPoints& points);
// The point of the line p1 p2 at abscissa x (the line must not be vertical),
// and at ordinate y (the line must be neither vertical nor horizontal).
void linePointAtX(const TPointD& p1, const TPointD& p2, double x, TPointD& out);
void linePointAtY(const TPointD& p1, const TPointD& p2, double y, TPointD& out);

} // namespace vemo
