/*
 * Computes outline points about a centre and applies any turn in one of two ways. Rectangles,
 * plain or rounded, are laid out upright and rotated in place afterwards, while the ellipse and
 * the regular polygon work the turn into each point. Curves take about one point per 8 pixels of
 * arc, within fixed limits.
 */
#include "draw/shape_outlines.h"
#include "core/numeric.h"

#include <algorithm>
#include <cmath>

namespace vemo {

namespace {

void shapeOutlinesRotateAbout(TPointList& list, double cx, double cy, double angle)
{
    // An exact zero returns early, so upright outlines keep the coordinates as built, without
    // rounding from subtracting and adding the centre.
    if (angle == 0.0)
        return;
    const double c = std::cos(angle), s = std::sin(angle);
    for (TPointD& p : list) {
        const double dx = p.x - cx, dy = p.y - cy;
        p = TPointD(cx + dx * c - dy * s, cy + dx * s + dy * c);
    }
}

int roundCount(double radius, double share, int least, int most)
{
    const double n = std::trunc(radius * 2.0 * kPi * share * 0.125);
    // The negated test also sends a NaN radius to the least count, and the upper limit is checked
    // before the cast, so a huge radius cannot overflow int. Radius 100 with share 1 gives
    // trunc(78.54) = 78.
    if (!(n >= least))
        return least;
    return n > most ? most : int(n);
}

} // namespace

void rectOutline(TPointList& list, double cx, double cy, double w, double h, double angle)
{
    const double hw = w / 2, hh = h / 2;
    list = {{cx - hw, cy - hh}, {cx + hw, cy - hh}, {cx + hw, cy + hh}, {cx - hw, cy + hh}};
    shapeOutlinesRotateAbout(list, cx, cy, angle);
}

void rectOutlineMidpoints(TPointList& list, double cx, double cy, double w, double h,
                          double angle)
{
    const double hw = w / 2, hh = h / 2;
    list = {{cx - hw, cy - hh}, {cx, cy - hh}, {cx + hw, cy - hh}, {cx + hw, cy},
            {cx + hw, cy + hh}, {cx, cy + hh}, {cx - hw, cy + hh}, {cx - hw, cy}};
    shapeOutlinesRotateAbout(list, cx, cy, angle);
}

void ellipseOutline(TPointList& list, double cx, double cy, double w, double h, double angle)
{
    const double rx = w / 2, ry = h / 2;
    // The longer half axis sets the count, so a flat ellipse gets as many points as the circle
    // around it.
    const int n = roundCount(std::max(rx, ry), 1.0, 32, 512);
    const double ca = std::cos(angle), sa = std::sin(angle);
    list.clear();
    list.reserve(size_t(n));
    for (int i = 0; i < n; ++i) {
        const double t = double(i) / n * 2.0 * kPi;
        const double ex = rx * std::cos(t), ey = ry * std::sin(t);
        list.emplace_back(cx + ex * ca - ey * sa, cy + ex * sa + ey * ca);
    }
}

void circleOutline(TPointList& list, double cx, double cy, double r)
{
    const int n = roundCount(r, 1.0, 32, 512);
    list.clear();
    list.reserve(size_t(n));
    for (int i = 0; i < n; ++i) {
        const double t = double(i) / n * 2.0 * kPi;
        list.emplace_back(cx + r * std::cos(t), cy + r * std::sin(t));
    }
}

void roundRectPoints(TPointList& list, double cx, double cy, double w, double h, double factor)
{
    // With factor 1 the radius is the shorter half side, and the straight edges along that side
    // shrink to pairs of equal points.
    const double hw = w / 2, hh = h / 2, r = std::min(hw, hh) * factor;
    const int n = roundCount(r, 0.25, 16, 256);
    list.clear();
    // Each arc between its two straight neighbours, without its end points.
    auto arc = [&](double ax, double ay, double sx, double sy, bool sinFirst) {
        for (int k = 1; k < n; ++k) {
            // With sinFirst the arc starts above or below its centre and ends beside it, otherwise
            // the reverse. At the top right corner k = 0 would repeat the end of the top edge and
            // k = n the start of the right edge.
            const double f = kPi / 2 * k / n, s = r * std::sin(f), c = r * std::cos(f);
            list.emplace_back(ax + sx * (sinFirst ? s : c), ay + sy * (sinFirst ? c : s));
        }
    };
    list.emplace_back(cx - hw + r, cy - hh);
    list.emplace_back(cx + hw - r, cy - hh);
    arc(cx + hw - r, cy - hh + r, 1, -1, true);
    list.emplace_back(cx + hw, cy - hh + r);
    list.emplace_back(cx + hw, cy + hh - r);
    arc(cx + hw - r, cy + hh - r, 1, 1, false);
    list.emplace_back(cx + hw - r, cy + hh);
    list.emplace_back(cx - hw + r, cy + hh);
    arc(cx - hw + r, cy + hh - r, -1, 1, true);
    list.emplace_back(cx - hw, cy + hh - r);
    list.emplace_back(cx - hw, cy - hh + r);
    arc(cx - hw + r, cy - hh + r, -1, -1, false);
}

void roundRectOutline(TPointList& list, double cx, double cy, double w, double h, double angle,
                      double factor)
{
    roundRectPoints(list, cx, cy, w, h, factor);
    shapeOutlinesRotateAbout(list, cx, cy, angle);
}

void regularPolygonOutline(TPointList& list, double cx, double cy, int count, double r,
                           double angle)
{
    if (count < 3)
        return;
    const double ca = std::cos(angle), sa = std::sin(angle);
    for (int i = 0; i < count; ++i) {
        // With count 4, radius 10 and no turn, the points lie 10 above, right of, below and left
        // of the centre.
        const double t = double(i) / count * 2.0 * kPi - kPi / 2;
        const double x = r * std::cos(t), y = r * std::sin(t);
        list.emplace_back(cx + x * ca - y * sa, cy + x * sa + y * ca);
    }
}

void starOutline(TPointList& list, double cx, double cy, double r, double innerRatio, int count)
{
    list.clear();
    if (count <= 0)
        return;
    const double step = 2.0 * kPi / count;
    for (int i = 0; i < 2 * count; ++i) {
        // Integer i / 2 picks the tip and an odd i adds half a step: with 5 tips, i = 3 gives 72 -
        // 90 + 36 = 18 degrees.
        const double t = (i / 2) * step - kPi / 2 + (i % 2 ? step / 2 : 0.0);
        const double radius = i % 2 ? r * innerRatio : r;
        list.emplace_back(cx + radius * std::cos(t), cy + radius * std::sin(t));
    }
}

} // namespace vemo
