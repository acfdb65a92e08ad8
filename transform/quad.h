// The textured quad of the transform tool: its corner order, the single quad
// of the plain Transform mode (a rectangle turned, scaled and flipped about
// its centre), the plain-transform preview of an 8-bit layer, and the test
// whether four points form an axis-aligned rectangle.
//
// Corner order, binding for every quad and every cell of a subdivision:
//   vertex 0 top-left     (u, v) = (left,     top)
//   vertex 1 top-right            (left + w, top)
//   vertex 2 bottom-right         (left + w, top + h)
//   vertex 3 bottom-left          (left,     top + h)
// Unrotated the vertices run clockwise on screen (y grows downwards). A
// horizontal flip exchanges the u of vertices 0 and 1 and of 3 and 2; there is
// no vertical flip. The cell of lattice column i and row j is (i, j),
// (i + 1, j), (i + 1, j + 1), (i, j + 1). A Free Transform quad is vertex
// k = corner k of the transform state with u, v at the source rectangle's
// corners in this order.
#pragma once

#include "core/rect.h"
#include "image/tile_image.h"
#include "transform/tex_quad.h"
#include "transform/texel_plot.h"

#include <vector>

namespace vemo {

// A plain transform of a rectangle about its centre.
struct TQuadTransform {
    double centerX = 0.0; // destination of the rectangle's centre
    double centerY = 0.0;
    double angle = 0.0;   // radians; positive turns +x towards +y (clockwise on screen)
    double scaleX = 1.0;  // along the source's axes, before the rotation
    double scaleY = 1.0;
    bool flipped = false; // mirror the source horizontally
};

// Appends the four vertices of the transformed source rectangle (left, top,
// width, height) to quad, which the caller has emptied; a quad that already
// holds vertices receives only as many as fit.
void setQuadFromRect(const TQuadTransform& transform, double left, double top, double width,
                     double height, TTexQuad& quad);

// Draws the whole 8-bit source through its plain-transform quad into the
// 32-bit preview image (the parameters' colour with the layer as alpha).
void plainPreviewTile8ToTile32(const TQuadTransform& transform, const TTexMapParam& params,
                               CImageTile32& destination, const CImageTile8& source);

// True, with the rectangle written (width and height made non-negative), when
// the four points form an axis-aligned rectangle, edges running either
// horizontal-first or vertical-first; false, outputs untouched, for any other
// point list (not four points, rotated, NaN). Comparisons are exact.
bool quadToRect(const std::vector<TPointD>& points, double& x, double& y, double& width,
                double& height);

} // namespace vemo
