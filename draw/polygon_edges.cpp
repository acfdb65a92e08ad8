/*
 * Holds a polygon's edges and works out where they cross a sampled scanline. Edges enter through
 * add without slope or direction, so prepare must run after the last add and before crossingAt;
 * collectActive carries over only the endpoints, so its output needs its own prepare.
 */
#include "draw/polygon_fill.h"

#include <cmath>

namespace vemo {

bool TPolygonEdgeList::add(const TPointD* a, const TPointD* b)
{
    TPolygonEdge e;
    e.a = a;
    e.b = b;
    m_edges.push_back(e);
    return true;
}

void TPolygonEdgeList::prepare()
{
    for (TPolygonEdge& e : m_edges) {
        const double dy = e.b->y - e.a->y;
        e.slope = dy == 0.0 ? 0.0 : (e.b->x - e.a->x) / dy;
        e.down = e.b->y > e.a->y ? 1 : 0;
    }
}

void TPolygonEdgeList::collectActive(TPolygonEdgeList& out, double y, double h) const
{
    const double end = y + h;
    for (const TPolygonEdge& e : m_edges) {
        const double ay = e.a->y, by = e.b->y;
        if ((ay >= y && by <= end) || (by >= y && ay <= end))
            (void)out.add(e.a, e.b);
    }
}

bool TPolygonEdgeList::crossingAt(int i, double y, double& x) const
{
    const TPolygonEdge& e = m_edges[size_t(i)];
    const double ay = e.a->y, by = e.b->y;
    if (ay == by)
        return false;
    const double line = y + kPolygonScanOffset;
    const double lo = ay < by ? ay : by;
    const double hi = ay < by ? by : ay;
    if (!(line >= lo && line <= hi))
        return false;
    // Measuring from the endpoint with the smaller y gives the same x for both directions of an
    // edge: (0, 0) to (10, 5) has slope 2, so row 1 crosses at about 2.0025.
    const TPointD* p = ay > by ? e.b : e.a;
    x = p->x + e.slope * (line - p->y);
    // An edge so steep that its slope overflowed can give inf x 0 here;
    // such a crossing has no place on the line.
    return !std::isnan(x);
}

void TPolygonEdgeList::release()
{
    std::vector<TPolygonEdge>().swap(m_edges);
}

} // namespace vemo
