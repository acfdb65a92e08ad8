/*
 * Turns polylines, polygons and single strokes into corner lists, working on doubles with no state
 * kept between calls. The band builders move every edge sideways along its normal and let mitre
 * cross neighbouring moved edges; bothSides then strings the two sides into one list. The
 * single-stroke builders need no joins and place their few corners directly with moved. The offset
 * builders reset their output before they read the input, so the two must not share storage.
 */
#include "transform/band_outlines.h"

#include "transform/plane_geometry.h"

#include <cstdlib>

namespace vemo {

namespace {

TPointD moved(const TPointD& p, const TPointD& n, double e)
{
    return TPointD(p.x + e * n.x, p.y + e * n.y);
}

// The corner at b between the edges a-b and b-c, both moved by e along their
// normals na and nb.
TPointD mitre(const TPointD& a, const TPointD& b, const TPointD& c, const TPointD& na,
              const TPointD& nb, double e)
{
    // With a = (0, 0), b = (10, 0), c = (10, 10), normals (0, 1) and (-1, 0) and e = 1, the moved
    // lines y = 1 and x = 9 cross at (9, 1). Parallel edges have no single crossing; when they run
    // the same way, b moved along na lies on both.
    TPointD q;
    const TSegment first = TSegment::fromPoints(moved(a, na, e), moved(b, na, e));
    const TSegment second = TSegment::fromPoints(moved(b, nb, e), moved(c, nb, e));
    if (!first.lineIntersectionPoint(second, q))
        q = moved(b, na, e);
    return q;
}

TPointD normal(const TPointD& a, const TPointD& b) { return quarterTurn(unitDirection(a, b)); }

} // namespace

namespace {

// Both sides of a band: point i at +d/2 along the normals at index i, then
// at -d/2 from the end back; corner(i, e) gives each point.
template <class Corner>
void bothSides(size_t n, double d, TBandPoints& out, Corner corner)
{
    // For n = 3 the first pass fills slots 0, 1, 2 and the second 5, 4, 3. Filling from the back
    // makes the list one walk around the band rather than a jump back to the start.
    out.resize(2 * n);
    for (int pass = 0; pass < 2; ++pass) {
        const double e = pass == 0 ? d / 2 : -d / 2;
        for (size_t i = 0; i < n; ++i)
            out[pass == 0 ? i : 2 * n - 1 - i] = corner(i, e);
    }
}

} // namespace

void offsetOutline(const TBandPoints& p, double d, TBandPoints& out)
{
    out.clear();
    const size_t n = p.size();
    if (n < 2)
        return;
    bothSides(n, d, out, [&p, n](size_t i, double e) {
        // An end point has one edge only, so it moves straight along that edge's normal; with n =
        // 2 both ends use the same one.
        if (i == 0)
            return moved(p[0], normal(p[0], p[1]), e);
        if (i == n - 1)
            return moved(p[n - 1], normal(p[n - 2], p[n - 1]), e);
        return mitre(p[i - 1], p[i], p[i + 1], normal(p[i - 1], p[i]), normal(p[i], p[i + 1]), e);
    });
}

void offsetOutlineClosed(const TBandPoints& p, double d, TBandPoints& out)
{
    out.clear();
    const size_t n = p.size();
    // Three distinct corners and the repeated first one are the least that enclose anything.
    if (n < 4)
        return;
    bothSides(n, d, out, [&p, n](size_t i, double e) {
        // The last point repeats the first, so the neighbours wrap past it.
        const TPointD& before = p[i == 0 ? n - 2 : i - 1];
        // With n = 4, point 0 looks back to p[2] and point 3 looks ahead to p[1], so both yield
        // the same corner and each ring closes on itself.
        const TPointD& after = p[i == n - 1 ? 1 : i + 1];
        return mitre(before, p[i], after, normal(before, p[i]), normal(p[i], after), e);
    });
}

void offsetPolygons(std::vector<TBandPoints>& out, const TBandPoints& p, double b, bool inner)
{
    out.assign(2, TBandPoints());
    const size_t n = p.size();
    if (n == 0)
        return;
    // Inwards is to the left of travel for a polygon turning anticlockwise.
    const double f = inner && polygonWinding(p) == 1 ? -1.0 : 1.0;
    // f flips the side the normal points to, so a positive offset goes inwards for either turning
    // sense.
    auto sideNormal = [f](const TPointD& a, const TPointD& c) {
        const TPointD u = unitDirection(a, c);
        return TPointD(-f * u.y, f * u.x);
    };
    for (size_t k = 0; k < 2; ++k) {
        // For b = 4 the offsets are 4 and 0 when inner, else 2 and -2. Offset 0 still goes through
        // mitre, where unmoved edges meet at the original corner.
        const double g = inner ? (k == 0 ? b : 0.0) : (k == 0 ? b / 2 : -b / 2);
        out[k].reserve(n);
        for (size_t i = 0; i < n; ++i) {
            const TPointD& prev = p[(i + n - 1) % n];
            const TPointD& next = p[(i + 1) % n];
            out[k].push_back(
                mitre(prev, p[i], next, sideNormal(prev, p[i]), sideNormal(p[i], next), g));
        }
    }
}

bool growPolygonXY(const TBandPoints& p, TBandPoints& out, int dx, int dy)
{
    const size_t n = p.size();
    if (n == 0) {
        out.clear();
        return true;
    }
    // This is the mean of the corners, not the centre of area; it only decides on which side of
    // the middle an edge lies.
    double cx = 0.0, cy = 0.0;
    for (const TPointD& q : p) {
        cx += q.x;
        cy += q.y;
    }
    cx /= double(n);
    cy /= double(n);
    std::vector<TSegment> edges(n);
    for (size_t i = 0; i < n; ++i) {
        TSegment s = TSegment::fromPoints(p[i], p[(i + 1) % n]);
        // In a square from 0 to 10 with dy = 1, the top edge has its middle at 0, below the mean
        // of 5, and moves to y = -1; the bottom one moves to 11.
        if (std::abs(s.x2 - s.x1) >= std::abs(s.y2 - s.y1)) {
            const double shift = cy > (s.y1 + s.y2) / 2 ? -dy : dy;
            s.y1 += shift;
            s.y2 += shift;
        } else {
            const double shift = cx > (s.x1 + s.x2) / 2 ? -dx : dx;
            s.x1 += shift;
            s.x2 += shift;
        }
        edges[i] = s;
    }
    out.assign(n, TPointD());
    for (size_t i = 0; i < n; ++i)
        if (!edges[i].lineIntersectionPoint(edges[(i + 1) % n], out[i]))
            return false;
    return true;
}

void taperedLineOutline(TBandPoints& list, double x1, double y1, double h1, double x2, double y2,
                        double h2)
{
    const TPointD a(x1, y1), b(x2, y2), n = normal(a, b);
    list = {moved(a, n, h1), moved(a, n, -h1), moved(b, n, -h2), moved(b, n, h2)};
}

void squareCapLineOutline(TBandPoints& list, double x1, double y1, double h1, double x2, double y2,
                          double h2)
{
    const TPointD a(x1, y1), b(x2, y2), d = unitDirection(a, b), n = quarterTurn(d);
    list = {moved(moved(a, n, h1), d, -h1), moved(moved(a, n, -h1), d, -h1),
            moved(moved(b, n, -h2), d, h2), moved(moved(b, n, h2), d, h2)};
}

void wedgeOutline(TBandPoints& list, double x1, double y1, double x2, double y2, double h)
{
    const TPointD a(x1, y1), b(x2, y2), n = normal(a, b);
    list = {moved(a, n, h), moved(a, n, -h), b};
}

void kiteOutline(TBandPoints& list, double x1, double y1, double x2, double y2, double h, double f)
{
    const TPointD a(x1, y1), b(x2, y2), n = normal(a, b);
    const TPointD m(x1 + f * (x2 - x1), y1 + f * (y2 - y1));
    list = {a, moved(m, n, h), b, moved(m, n, -h)};
}

void strokeOutline(TBandPoints& list, double x1, double y1, double x2, double y2, double h,
                   double centre, double length)
{
    // A span over an end slides back without shrinking: centre 0.1 and length 0.4 give -0.1 ..
    // 0.3, which becomes 0 .. 0.4.
    double s = centre - length / 2, e = centre + length / 2;
    if (s < 0) {
        e -= s;
        s = 0;
    }
    if (e > 1) {
        s -= e - 1;
        e = 1;
    }
    const TPointD a(x1, y1), b(x2, y2), n = normal(a, b);
    const TPointD ps(x1 + s * (x2 - x1), y1 + s * (y2 - y1));
    const TPointD pe(x1 + e * (x2 - x1), y1 + e * (y2 - y1));
    list = {a, moved(ps, n, h), moved(pe, n, h), b, moved(pe, n, -h), moved(ps, n, -h)};
}

void closePolyline(TBandPoints& points)
{
    if (!points.empty())
        points.push_back(TPointD(points.front()));
}

void linePointAtX(const TPointD& p1, const TPointD& p2, double x, TPointD& out)
{
    // On the line from (0, 0) to (4, 2), x = 2 gives y = 0.5 * 2 = 1.
    out = TPointD(x, p1.y + (p2.y - p1.y) / (p2.x - p1.x) * (x - p1.x));
}

void linePointAtY(const TPointD& p1, const TPointD& p2, double y, TPointD& out)
{
    out = TPointD(p1.x + (y - p1.y) / ((p2.y - p1.y) / (p2.x - p1.x)), y);
}

} // namespace vemo
