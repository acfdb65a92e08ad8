/*
 * Fills the fixed four-slot vertex and edge lists and finds where a scanline cuts an edge. Edges
 * hold pointers to vertices rather than copies, so moving a quad with scaleOffset also moves the
 * edges already built on it.
 */
#include "transform/tex_quad.h"

#include "core/numeric.h"

namespace vemo {

bool TTexQuad::addVertex(double x, double y, double u, double v)
{
    if (count < 0 || count >= 4)
        return false;
    vertices[count] = TTexVertex{x, y, u, v};
    ++count;
    return true;
}

int TTexQuad::scaleOffset(double s, double dx, double dy)
{
    // The second bound keeps the loop inside the array even if the public count was set above 4.
    for (int i = 0; i < count && i < 4; ++i) {
        // The offset is added before scaling: s = 2, dx = 3 turns x = 5 into 16.
        vertices[i].x = s * (dx + vertices[i].x);
        vertices[i].y = s * (dy + vertices[i].y);
    }
    return count;
}

bool TTexQuad::allOutsideX(const TRect& r) const
{
    const double left = double(r.x), right = double(r.x) + double(r.width);
    for (int i = 0; i < count && i < 4; ++i)
        if (!(vertices[i].x < left || vertices[i].x > right))
            return false;
    return true;
}

bool TTexQuadEdges::addEdge(const TTexVertex* a, const TTexVertex* b)
{
    if (count < 0 || count >= 4)
        return false;
    edges[count].first = a;
    edges[count].second = b;
    ++count;
    return true;
}

bool TTexQuadEdges::intersect(int i, double y, double& x, double& u, double& v) const
{
    if (i < 0 || i >= count)
        return false;
    const TTexVertex* a = edges[i].first;
    const TTexVertex* b = edges[i].second;
    if (!a || !b || a->y == b->y)
        return false;
    // Only the local pointers are swapped; the stored edge keeps its direction.
    if (b->y < a->y) {
        const TTexVertex* t = a;
        a = b;
        b = t;
    }
    if (!(a->y <= y && y < b->y))
        return false;
    if (y == a->y) {
        x = a->x;
        u = a->u;
        v = a->v;
        return true;
    }
    // The divisor is positive here, so t lies between 0 and 1: y = 3 on an edge from y = 2 to 6
    // gives 0.25, and x from 10 to 18 gives 12.
    const double t = (y - a->y) / (b->y - a->y);
    x = a->x + t * (b->x - a->x);
    u = a->u + t * (b->u - a->u);
    v = a->v + t * (b->v - a->v);
    return true;
}

void wrapIndexInPlace(int& x, int& y, int width, int height)
{
    x = positiveMod(x, width);
    y = positiveMod(y, height);
}

} // namespace vemo
