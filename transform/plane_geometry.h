// The small plane geometry the quad subdivisions need: a line segment with
// the crossing of two infinite lines, and the convexity, turning and
// inside tests of a closed point list. Coordinates are doubles, x to the
// right and y downwards.
#pragma once

#include "core/rect.h"

#include <vector>

namespace vemo {

// The segment from (x1, y1) to (x2, y2); for the crossing, the infinite line
// through those points.
struct TSegment {
    double x1 = 0.0;
    double y1 = 0.0;
    double x2 = 0.0;
    double y2 = 0.0;

    TSegment() = default;
    TSegment(double ax, double ay, double bx, double by) : x1(ax), y1(ay), x2(bx), y2(by) { }

    static TSegment fromPoints(const TPointD& a, const TPointD& b) { return {a.x, a.y, b.x, b.y}; }
    void set(double ax, double ay, double bx, double by) { *this = TSegment(ax, ay, bx, by); }
    void setPoints(const TPointD& a, const TPointD& b) { *this = fromPoints(a, b); }
    void assign(double ax, double ay, double bx, double by) { set(ax, ay, bx, by); }
    void copy(const TSegment& other) { *this = other; }

    // The crossing of this line and the other's, written only when true.
    // Lines are classed by exact comparisons: vertical when x1 == x2,
    // horizontal when y1 == y2 (a segment of zero length counts as
    // horizontal when this segment, and as horizontal before vertical when
    // the other). False for two parallel lines: equal slopes, two vertical or
    // two horizontal lines.
    bool lineIntersection(const TSegment& other, double& x, double& y) const;
    bool lineIntersectionPoint(const TSegment& other, TPointD& point) const;

    // True when the point's perpendicular foot falls on the closed segment:
    // the point lies on the inner side of both ends (by the directions from
    // each end to the other and to the point; an end the point sits on
    // passes).
    bool projectsInside(const TPointD& point) const;
    // The perpendicular distance from the point to the line, with its foot.
    // A segment of zero length gives its start as the foot and the largest
    // double as the distance.
    double distanceToPoint(const TPointD& point, double& footX, double& footY) const;
    // Moves the segment sideways by d along its normal (the direction turned
    // a quarter clockwise on the screen); a segment of zero length stays.
    void offset(double d);
};

// The unit direction from a to b, (0, 0) for equal points.
TPointD unitDirection(const TPointD& a, const TPointD& b);
// The direction turned a quarter clockwise on the screen, by the rotation
// formula with cos(pi / 2) as doubles give it, so that bands built from it
// match to the last bit.
TPointD quarterTurn(const TPointD& u);

// 0 for fewer than 3 points; -1 as soon as turns of both signs have been seen
// (the turn at point i + 1 being the cross product of the steps p[i] ->
// p[i + 1] and p[i + 1] -> p[i + 2], indices modulo the count); else 1 when
// some turn is non-zero and 0 when all are (every point on one line). Either
// turning direction gives 1.
int isPolygonConvex(const std::vector<TPointD>& points);
// -1 for a list turning clockwise on the screen (the turns' signs summing
// above 0), +1 anticlockwise, 0 for fewer than 3 points or as many turns
// each way.
int polygonWinding(const std::vector<TPointD>& points);
// 1 inside a convex polygon or on an edge, -1 outside (the point lies on
// opposite sides of two consecutive edges), 0 for fewer than 3 points.
int pointInConvexPolygon(const std::vector<TPointD>& points, double x, double y);

} // namespace vemo
