/*
 * Works out line crossings, perpendicular feet and sideways shifts, and the convexity, winding and
 * containment of closed point lists. The segment methods compare coordinates exactly, with no
 * tolerance, so lines whose slopes differ only slightly still yield a crossing, possibly very far
 * off. The shift and the between-the-ends test rest on unit directions, which become (0, 0) for
 * equal points instead of dividing by zero. The polygon functions judge by the signs of cross
 * products; with y downwards a positive one is a clockwise turn.
 */
#include "transform/plane_geometry.h"

#include <cfloat>
#include <cmath>

namespace vemo {

bool TSegment::lineIntersection(const TSegment& o, double& x, double& y) const
{
    const bool aVertical = x1 == x2, aHorizontal = y1 == y2;
    const bool bVertical = o.x1 == o.x2, bHorizontal = o.y1 == o.y2;
    double px = 0.0, py = 0.0;
    if (!aVertical && !aHorizontal) {
        const double m = (y2 - y1) / (x2 - x1);
        if (!bVertical && !bHorizontal) {
            const double k = (o.y2 - o.y1) / (o.x2 - o.x1);
            if (m == k)
                return false;
            // Both lines are written as intercept plus slope times x and set equal. For (0, 0)-(2,
            // 2) and (0, 4)-(4, 0), m is 1 and k is -1, so px = (4 - 0) / 2 = 2 and py = 2.
            px = ((o.y1 - o.x1 * k) - (y1 - x1 * m)) / (m - k);
            py = (y1 - x1 * m) + m * px;
        } else if (bHorizontal) {
            px = x1 + (o.y1 - y1) / m;
            py = o.y1;
        } else {
            px = o.x1;
            py = y1 + m * (o.x1 - x1);
        }
    } else if (aVertical && !aHorizontal) {
        if (bHorizontal) {
            px = x1;
            py = o.y1;
        } else if (bVertical) {
            return false;
        } else {
            px = x1;
            py = o.y1 + (o.y2 - o.y1) / (o.x2 - o.x1) * (x1 - o.x1);
        }
    } else {
        // Vertical is tested first in this branch, so another segment of zero length gives the
        // crossing (o.x1, y1) instead of false.
        if (bVertical) {
            px = o.x1;
            py = y1;
        } else if (bHorizontal) {
            return false;
        } else {
            px = o.x1 + (y1 - o.y1) / ((o.y2 - o.y1) / (o.x2 - o.x1));
            py = y1;
        }
    }
    x = px;
    y = py;
    return true;
}

bool TSegment::lineIntersectionPoint(const TSegment& other, TPointD& point) const
{
    return lineIntersection(other, point.x, point.y);
}

TPointD unitDirection(const TPointD& a, const TPointD& b)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double length = std::sqrt(dx * dx + dy * dy);
    return length == 0.0 ? TPointD() : TPointD(dx / length, dy / length);
}

TPointD quarterTurn(const TPointD& u)
{
    const double c = std::cos(3.14159265358979323846 / 2);
    return TPointD(u.x * c - u.y, u.x + u.y * c);
}

bool TSegment::projectsInside(const TPointD& p) const
{
    const TPointD a(x1, y1), b(x2, y2);
    const TPointD ab = unitDirection(a, b), ap = unitDirection(a, p);
    const TPointD ba = unitDirection(b, a), bp = unitDirection(b, p);
    // Each product is the cosine of the angle at one end. For (0, 0)-(10, 0) and the point (12, 3)
    // the one at b is negative, so the result is false.
    return ab.x * ap.x + ab.y * ap.y >= 0.0 && ba.x * bp.x + ba.y * bp.y >= 0.0;
}

double TSegment::distanceToPoint(const TPointD& p, double& footX, double& footY) const
{
    if (x1 != x2) {
        if (y1 == y2) {
            footX = p.x;
            footY = y1;
            return std::abs(y1 - p.y);
        }
        const double m = (y2 - y1) / (x2 - x1);
        // Neither vertical nor horizontal, so m is non-zero and the perpendicular slope exists; m
        // - k is m + 1 / m, which keeps the sign of m. For (0, 0)-(2, 2) and the point (2, 0) the
        // foot is (1, 1).
        const double k = -1.0 / m;
        // The crossing of y = y1 + m (x - x1) with y = p.y + k (x - p.x).
        const double x = (p.y - y1 + m * x1 - k * p.x) / (m - k);
        footX = x;
        footY = y1 + m * (x - x1);
        const double dx = p.x - footX, dy = p.y - footY;
        const double square = dx * dx + dy * dy;
        return square > 0.0 ? std::sqrt(square) : 0.0;
    }
    footX = x1;
    if (y1 != y2) {
        footY = p.y;
        return std::abs(x1 - p.x);
    }
    footY = y1;
    return DBL_MAX;
}

void TSegment::offset(double d)
{
    // Taken once, before any end moves: both ends need the same normal to keep the length and
    // direction. A negative d shifts to the other side.
    const TPointD n = quarterTurn(unitDirection(TPointD(x1, y1), TPointD(x2, y2)));
    x1 += d * n.x;
    y1 += d * n.y;
    x2 += d * n.x;
    y2 += d * n.y;
}

int isPolygonConvex(const std::vector<TPointD>& points)
{
    const size_t n = points.size();
    if (n < 3)
        return 0;
    bool negative = false, positive = false;
    for (size_t i = 0; i < n; ++i) {
        const TPointD& a = points[i];
        const TPointD& b = points[(i + 1) % n];
        const TPointD& c = points[(i + 2) % n];
        const double turn = (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
        if (turn < 0.0)
            negative = true;
        else if (turn > 0.0)
            positive = true;
        if (negative && positive)
            return -1;
    }
    return (negative || positive) ? 1 : 0;
}

namespace {

// The sign of the turn at b on the way from a to c.
int turn(const TPointD& a, const TPointD& b, const TPointD& c)
{
    const double t = (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
    return t > 0 ? 1 : (t < 0 ? -1 : 0);
}

} // namespace

int polygonWinding(const std::vector<TPointD>& p)
{
    const size_t n = p.size();
    if (n < 3)
        return 0;
    int sum = 0;
    // Counts turns by sign, not by size: an L-shape listed clockwise has five turns of +1 and one
    // of -1, a sum of 4, which returns -1.
    for (size_t i = 1; i <= n; ++i)
        sum += turn(p[i - 1], p[i % n], p[(i + 1) % n]);
    return sum > 0 ? -1 : (sum < 0 ? 1 : 0);
}

int pointInConvexPolygon(const std::vector<TPointD>& p, double x, double y)
{
    const size_t n = p.size();
    if (n < 3)
        return 0;
    double previous = 0;
    for (size_t i = 0; i < n; ++i) {
        const TPointD& a = p[i];
        const TPointD& b = p[(i + 1) % n];
        const double g = (b.x - a.x) * (y - b.y) - (b.y - a.y) * (x - b.x);
        // Only a change of sign matters, so either listing direction works; the first edge has no
        // predecessor to compare with. In the unit square (2, 0.5) gives 0.5, then -1, hence
        // outside.
        if (i > 0 && g * previous < 0)
            return -1;
        previous = g;
    }
    return 1;
}

} // namespace vemo
