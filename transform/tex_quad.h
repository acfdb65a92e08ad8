// Textured polygons: up to four vertices, each pairing a destination position
// (x, y, destination pixels) with a source position (u, v, source pixels),
// and the edge list that the texture-mapping rasteriser walks.
//
// Quads keep the corner order of the transform code: vertex 0 top-left,
// 1 top-right, 2 bottom-right, 3 bottom-left of the source rectangle (see
// transform/quad.h). Vertices stay in the order in which they were added.
#pragma once

#include "core/invariant.h"
#include "core/rect.h"


namespace vemo {

struct TTexVertex {
    double x = 0.0; // destination position
    double y = 0.0;
    double u = 0.0; // source position; 0 is the left edge of the first pixel
    double v = 0.0;
};

// A value type. Indices are not checked against the count; callers pass
// 0 .. 3 (asserted).
struct TTexQuad {
    int count = 0;
    TTexVertex vertices[4];

    void clear() { count = 0; }
    // False, with nothing changed, when four vertices are held.
    bool addVertex(double x, double y, double u, double v);
    int size() const { return count; }

    TTexVertex* vertex(int i)
    {
        VEMO_ASSERT(i >= 0 && i < 4);
        return &vertices[i];
    }
    const TTexVertex* vertex(int i) const
    {
        VEMO_ASSERT(i >= 0 && i < 4);
        return &vertices[i];
    }
    void getVertex(int i, TTexVertex& out) const { out = *vertex(i); }
    void getXY(int i, double& x, double& y) const
    {
        x = vertex(i)->x;
        y = vertex(i)->y;
    }

    // For every held vertex x = s (dx + x), y = s (dy + y); u and v stay.
    // Returns the vertex count.
    int scaleOffset(double s, double dx, double dy);

    // True when every held vertex lies left of r.x or right of
    // r.x + r.width (so the polygon cannot touch the columns of r); true for
    // an empty quad.
    bool allOutsideX(const TRect& r) const;
};

// Edges between vertices of a TTexQuad, which must outlive the list.
struct TTexQuadEdges {
    struct TEdge {
        const TTexVertex* first = nullptr;
        const TTexVertex* second = nullptr;
    };

    int count = 0;
    TEdge edges[4];

    void clear() { count = 0; }
    // False, with nothing changed, when four edges are held.
    bool addEdge(const TTexVertex* a, const TTexVertex* b);
    void getEdge(int i, const TTexVertex*& a, const TTexVertex*& b) const
    {
        VEMO_ASSERT(i >= 0 && i < count);
        a = edges[i].first;
        b = edges[i].second;
    }
    int size() const { return count; }

    // Where edge i crosses the horizontal line at y. The upper end (smaller
    // y) is included and the lower one excluded, so a scanline through a
    // vertex shared by two edges meets only one of them; a horizontal edge
    // never crosses. At the upper end's y the outputs are that vertex's x, u,
    // v exactly; otherwise they are interpolated linearly. Outputs are
    // untouched when false.
    bool intersect(int i, double y, double& x, double& u, double& v) const;
};

// x becomes x mod width and y becomes y mod height, both in [0, size): the
// wrap of texture coordinates that repeat. Sizes below 1 give 0.
void wrapIndexInPlace(int& x, int& y, int width, int height);

} // namespace vemo
