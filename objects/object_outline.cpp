#include "objects/object_outline.h"

#include "core/numeric.h"
#include "draw/bezier_path.h"
#include "objects/object_geometry.h"
#include "objects/vector_object.h"

#include <algorithm>
#include <cmath>

namespace vemo {

namespace {

// The shape builders below are the few that object outlines need; they
// follow the drawing library's definitions (rectangles from the top-left
// corner clockwise, ellipses from the end of their own x axis, mitre-joined
// bands) so that a shared implementation can take their place unchanged.

using TPoints = std::vector<TPointD>;

void rotateAbout(TPoints& points, double cx, double cy, double angle)
{
    if (angle == 0.0)
        return; // exact: no rounding of the unturned corners
    const double c = std::cos(angle), s = std::sin(angle);
    for (TPointD& p : points) {
        const double dx = p.x - cx, dy = p.y - cy;
        p.x = cx + dx * c - dy * s;
        p.y = cy + dx * s + dy * c;
    }
}

void rectOutline(TPoints& out, double cx, double cy, double w, double h, double angle)
{
    out.assign({TPointD(cx - w / 2, cy - h / 2), TPointD(cx + w / 2, cy - h / 2),
                TPointD(cx + w / 2, cy + h / 2), TPointD(cx - w / 2, cy + h / 2)});
    rotateAbout(out, cx, cy, angle);
}

int clampedCount(double v, int lo, int hi)
{
    return std::min(std::max(saturateTrunc(v), lo), hi);
}

// Corner radius = factor x the smaller half side; each quarter arc leaves
// out its end points, which the straight edges supply.
void roundRectOutline(TPoints& out, double cx, double cy, double w, double h, double angle,
                      double factor)
{
    const double hw = w / 2, hh = h / 2;
    const double r = std::min(hw, hh) * factor;
    const int count = clampedCount(r * 2 * kPi * 0.25 * 0.125, 16, 256);
    out.clear();
    out.reserve(size_t(8 + 4 * (count - 1)));
    auto arc = [&](double ox, double oy, auto point) {
        for (int k = 1; k < count; ++k) {
            const double phi = (kPi / 2) * k / count;
            out.push_back(point(ox, oy, r * std::sin(phi), r * std::cos(phi)));
        }
    };
    out.emplace_back(cx - hw + r, cy - hh);
    out.emplace_back(cx + hw - r, cy - hh);
    arc(cx + hw - r, cy - hh + r,
        [](double ox, double oy, double s, double c) { return TPointD(ox + s, oy - c); });
    out.emplace_back(cx + hw, cy - hh + r);
    out.emplace_back(cx + hw, cy + hh - r);
    arc(cx + hw - r, cy + hh - r,
        [](double ox, double oy, double s, double c) { return TPointD(ox + c, oy + s); });
    out.emplace_back(cx + hw - r, cy + hh);
    out.emplace_back(cx - hw + r, cy + hh);
    arc(cx - hw + r, cy + hh - r,
        [](double ox, double oy, double s, double c) { return TPointD(ox - s, oy + c); });
    out.emplace_back(cx - hw, cy + hh - r);
    out.emplace_back(cx - hw, cy - hh + r);
    arc(cx - hw + r, cy - hh + r,
        [](double ox, double oy, double s, double c) { return TPointD(ox - c, oy - s); });
    rotateAbout(out, cx, cy, angle);
}

void ellipseOutline(TPoints& out, double cx, double cy, double w, double h, double angle)
{
    const double rx = w / 2, ry = h / 2;
    const int count = clampedCount(std::max(rx, ry) * 2 * kPi * 0.125, 32, 512);
    const double ca = std::cos(angle), sa = std::sin(angle);
    out.clear();
    out.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        const double t = double(i) / count * 2 * kPi;
        const double ct = std::cos(t), st = std::sin(t);
        out.emplace_back(cx + rx * ct * ca - ry * st * sa, cy + rx * ct * sa + ry * st * ca);
    }
}

// The crossing of the infinite lines a1-a2 and b1-b2, with the exact
// comparisons of the drawing library: a line whose ends share y counts as
// horizontal (a zero-length one too), one whose ends share x as vertical.
bool lineIntersection(const TPointD& a1, const TPointD& a2, const TPointD& b1, const TPointD& b2,
                      TPointD& out)
{
    const double x1 = a1.x, y1 = a1.y, x2 = a2.x, y2 = a2.y;
    const double x3 = b1.x, y3 = b1.y, x4 = b2.x, y4 = b2.y;
    if (y1 != y2 && x1 != x2) {
        const double m = (y2 - y1) / (x2 - x1);
        if (y3 != y4 && x3 != x4) {
            const double k = (y4 - y3) / (x4 - x3);
            if (m == k)
                return false;
            const double x = (y3 - x3 * k - (y1 - x1 * m)) / (m - k);
            out = TPointD(x, y1 - x1 * m + m * x);
        } else if (x3 == x4 && y3 != y4) {
            out = TPointD(x3, y1 + m * (x3 - x1));
        } else {
            out = TPointD(x1 + (y3 - y1) / m, y3);
        }
        return true;
    }
    if (x1 == x2 && y1 != y2) {
        if (y3 == y4)
            out = TPointD(x1, y3);
        else if (x3 == x4)
            return false;
        else
            out = TPointD(x1, y3 + (y4 - y3) / (x4 - x3) * (x1 - x3));
        return true;
    }
    if (x3 == x4)
        out = TPointD(x3, y1);
    else if (y3 == y4)
        return false;
    else
        out = TPointD(x3 + (y1 - y3) / ((y4 - y3) / (x4 - x3)), y1);
    return true;
}

// Unit direction from a to b; (0, 0) for equal points.
TPointD unitDirection(const TPointD& a, const TPointD& b)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len = std::sqrt(dx * dx + dy * dy);
    return len == 0.0 ? TPointD() : TPointD(dx / len, dy / len);
}

// The direction turned by a quarter turn, through the rotation formula with
// cos(pi / 2) as doubles give it, as the drawing library computes it.
TPointD quarterTurn(const TPointD& u)
{
    const double c = std::cos(kPi / 2);
    return TPointD(u.x * c - u.y, u.x + u.y * c);
}

TPointD moved(const TPointD& p, const TPointD& n, double e)
{
    return TPointD(p.x + e * n.x, p.y + e * n.y);
}

// The band of width d around an open polyline: one side from start to end,
// the other back, mitre joins, square ends.
void offsetOutline(const TPoints& p, double d, TPoints& out)
{
    out.clear();
    const size_t n = p.size();
    if (n < 2)
        return;
    out.resize(2 * n);
    for (int pass = 0; pass < 2; ++pass) {
        const double e = pass == 0 ? d / 2 : -d / 2;
        for (size_t i = 0; i < n; ++i) {
            TPointD q;
            if (i == 0) {
                q = moved(p[0], quarterTurn(unitDirection(p[0], p[1])), e);
            } else if (i == n - 1) {
                q = moved(p[n - 1], quarterTurn(unitDirection(p[n - 2], p[n - 1])), e);
            } else {
                const TPointD n1 = quarterTurn(unitDirection(p[i - 1], p[i]));
                const TPointD n2 = quarterTurn(unitDirection(p[i], p[i + 1]));
                if (!lineIntersection(moved(p[i - 1], n1, e), moved(p[i], n1, e),
                                      moved(p[i], n2, e), moved(p[i + 1], n2, e), q))
                    q = moved(p[i], n1, e);
            }
            out[pass == 0 ? i : 2 * n - 1 - i] = q;
        }
    }
}

// -1 for a loop turning clockwise on screen (y down), 1 anticlockwise, 0 for
// fewer than three points or no net turn.
int polygonWinding(const TPoints& p)
{
    const size_t n = p.size();
    if (n < 3)
        return 0;
    int sum = 0;
    for (size_t i = 1; i <= n; ++i) {
        const TPointD& a = p[i - 1];
        const TPointD& b = p[i % n];
        const TPointD& c = p[(i + 1) % n];
        const double cross = (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
        sum += cross > 0 ? 1 : (cross < 0 ? -1 : 0);
    }
    return sum > 0 ? -1 : (sum < 0 ? 1 : 0);
}

// The inward ring of a closed loop: [0] every edge moved inwards by b
// whichever way the loop runs, [1] the loop itself.
void offsetPolygonsInward(std::vector<TPoints>& out, const TPoints& p, double b)
{
    out.assign(2, TPoints());
    const size_t n = p.size();
    if (n == 0)
        return;
    const double f = polygonWinding(p) == 1 ? -1.0 : 1.0;
    auto normal = [f](const TPointD& a, const TPointD& c) {
        const TPointD u = unitDirection(a, c);
        return TPointD(-f * u.y, f * u.x);
    };
    for (size_t k = 0; k < 2; ++k) {
        const double g = k == 0 ? b : 0.0;
        out[k].reserve(n);
        for (size_t i = 0; i < n; ++i) {
            const TPointD& prev = p[(i + n - 1) % n];
            const TPointD& next = p[(i + 1) % n];
            const TPointD na = normal(prev, p[i]);
            const TPointD nb = normal(p[i], next);
            TPointD q;
            if (!lineIntersection(moved(prev, na, g), moved(p[i], na, g), moved(p[i], nb, g),
                                  moved(next, nb, g), q))
                q = moved(p[i], na, g);
            out[k].push_back(q);
        }
    }
}

// The closed smooth curve through the loop, or the loop itself when the
// curve would flatten into more than kMaxSmoothOutlinePoints.
void smoothClosed(TPoints& loop, double tension)
{
    TBezierPath path;
    path.setSmoothClosed(loop, tension);
    size_t total = 1;
    for (int i = 0; i < path.segmentCount(); ++i) {
        total += size_t(path.sampleCount(i));
        if (total > kMaxSmoothOutlinePoints)
            return;
    }
    TPoints flat;
    path.flatten(flat);
    loop.swap(flat);
}

// The object's vertices moved by the shift, then the first one again.
void vertexPolyline(const TPoints& vertices, const TObjectTransform& t, TPoints& out)
{
    out.clear();
    if (vertices.empty())
        return;
    out.reserve(vertices.size() + 1);
    for (const TPointD& p : vertices)
        out.emplace_back(p.x + t.shiftX, p.y + t.shiftY);
    out.push_back(out.front());
}

void boxPolyline(const CVectorObject& o, const TObjectTransform& t, TPoints& out)
{
    out.clear();
    for (int i = 0; i <= kObjectHandleCount; ++i) {
        const TPointD h = objectHandlePoint(o, i % kObjectHandleCount);
        out.emplace_back(h.x + t.shiftX, h.y + t.shiftY);
    }
}

void viewPoints(const TPoints& vertices, const TObjectTransform& t, TPoints& out)
{
    out.clear();
    out.reserve(vertices.size());
    for (const TPointD& p : vertices)
        out.push_back(t.map(p.x, p.y));
}

} // namespace

void CVectorObject::buildOutline(TObjectOutline& out, const TObjectTransform& t) const
{
    out.clear();
    const int k = kind();
    const double x0 = t.offsetX + t.scaleX * (rect.x + t.shiftX);
    const double y0 = t.offsetY + t.scaleY * (rect.y + t.shiftY);
    const double w = t.scaleX * rect.width, h = t.scaleY * rect.height;
    const double cx = x0 + w / 2, cy = y0 + h / 2;
    const double ringWidth = std::max(1.0, t.scaleX * props.lineWidth);

    switch (k) {
    case kVectorRect:
        if (props.round)
            roundRectOutline(out.outline, cx, cy, w, h, rotation, props.roundRate);
        else
            rectOutline(out.outline, cx, cy, w, h, rotation);
        boxPolyline(*this, t, out.handles);
        break;
    case kVectorImage:
    case kVectorText:
    case kVector3D:
        rectOutline(out.outline, cx, cy, w, h, rotation);
        boxPolyline(*this, t, out.handles);
        break;
    case kVectorEllipse:
        ellipseOutline(out.outline, cx, cy, w, h, rotation);
        boxPolyline(*this, t, out.handles);
        break;
    case kVectorPolygon:
        viewPoints(points, t, out.outline);
        if (props.round)
            smoothClosed(out.outline, props.roundRate);
        vertexPolyline(points, t, out.handles);
        break;
    case kVectorLine: {
        TPoints view;
        viewPoints(points, t, view);
        offsetOutline(view, t.scaleX * props.lineWidth, out.outline);
        vertexPolyline(points, t, out.handles);
        break;
    }
    case kVectorFrameRect: {
        const TPoints corners = {TPointD(x0, y0), TPointD(x0 + w, y0), TPointD(x0 + w, y0 + h),
                                 TPointD(x0, y0 + h)};
        offsetPolygonsInward(out.polygons, corners, ringWidth);
        boxPolyline(*this, t, out.handles);
        break;
    }
    case kVectorFrame: {
        TPoints view;
        viewPoints(points, t, view);
        offsetPolygonsInward(out.polygons, view, ringWidth);
        vertexPolyline(points, t, out.handles);
        break;
    }
    default:
        break; // curves, comic pages and unknown kinds have no outline
    }
}

void CVectorObject::buildOutline(TObjectOutline& out) const
{
    buildOutline(out, TObjectTransform());
}

} // namespace vemo
