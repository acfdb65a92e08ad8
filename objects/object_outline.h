// The outline of a vector object in view coordinates, and the view transform
// and render parameters it is built for.
//
// Before an object is drawn its geometry becomes an outline: the polygon that
// is filled for shapes, the two ring polygons of panel frames, and the first
// point at which image, text and 3D content is placed. The same build gives
// the handle polyline that the canvas draws around a selected object. The
// builder is CVectorObject::buildOutline (object_outline.cpp); the compositor
// builds a fresh outline per drawn object, the view and the layer build into
// the object's cached `outline`.
#pragma once

#include "core/rect.h"

#include <cstdint>
#include <vector>

namespace vemo {

// A canvas point (x, y) maps to the view point
// (offsetX + scaleX (x + shiftX), offsetY + scaleY (y + shiftY)).
struct TObjectTransform {
    double offsetX = 0.0;
    double offsetY = 0.0;
    double scaleX = 1.0;
    double scaleY = 1.0;
    double shiftX = 0.0;
    double shiftY = 0.0;

    TPointD map(double x, double y) const
    {
        return TPointD(offsetX + scaleX * (x + shiftX), offsetY + scaleY * (y + shiftY));
    }
};

struct TObjectOutline {
    // Canvas coordinates plus (shiftX, shiftY), not scaled.
    std::vector<TPointD> handles;
    // The filled outline in view coordinates (rectangles, ellipses, polygons,
    // lines, and the placement of image, text and 3D content).
    std::vector<TPointD> outline;
    // Panel frames in view coordinates: [0] the edge moved inwards by the
    // line width, [1] the edge itself; filled together even-odd they give
    // the frame line.
    std::vector<std::vector<TPointD>> polygons;

    void clear()
    {
        handles.clear();
        outline.clear();
        polygons.clear();
    }
    bool isEmpty() const { return handles.empty() && outline.empty() && polygons.empty(); }
};

// How one render call draws objects into a tile image.
struct TObjectRenderParam {
    TObjectTransform transform;
    // 1: antialias every object; 2: antialias none; else each object's flag.
    uint32_t aaMode = 0;
    bool omitGuides = false;  // leave out non-printing content (page guides, 3D)
    bool omitText = false;    // leave out text objects
    bool frameGuides = false; // draw the gap guides of panel frames
    int32_t activeVertex = -1; // vertex being edited, -1 for none
};

// Most points a smoothed polygon may flatten into; beyond it the polygon is
// outlined through its vertices, so that a few absurd coordinates cannot ask
// for gigabytes of outline.
constexpr size_t kMaxSmoothOutlinePoints = size_t(1) << 21;

} // namespace vemo
