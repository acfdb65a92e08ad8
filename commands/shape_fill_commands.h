// The fill tool's shapes painted into the current layer or its mask: a
// rectangle, an ellipse, a polygon, a thick line and the frames of a
// rectangle and of a polygon, drawn into a coverage map with the
// opacity as value and painted by the coverage fill of the edit target
// (commands/coverage_fill.h) under "Fill (Rect)" / "Fill Mask (Rect)" and
// their sisters.
//
// Box shapes take the dragged box (x, y, w, h) and the shape's extent along
// the screen axes (sw, sh); a rotated view turns the shape about the box
// centre so that it stands upright on screen. Edges are antialiased when the
// paint state's fillAA is on, else hard (0 or the opacity). The colour 0
// erases. Lines and frames are frameWidth wide (centred on the points);
// with fillRoundCorner rectangles get rounded corners and polygons become
// the smooth closed curve through their points, both by fillScale held to
// 0..1. Every shape is repeated once per copy of the paint state's
// shapeSymmetry.
//
// On a vector layer (its mask not edited) each shape becomes a new object
// of the same kind and geometry instead, above the current object, under
// "Add (Rect)" and its sisters: named by the layer's next object number, a
// blank and the shape's word ("Rect", "Ellipse", "Polygon", "Line",
// "Frame"; nothing for the rectangle frame), with the colour, the opacity,
// the fill bar's anti-aliasing (the polygon: its argument) and, for
// rectangles, polygons and lines, the rounded corners; rectangles and
// ellipses of no area add nothing.
//
// Each returns true when it recorded its one record; false, nothing
// recorded, while a command runs, on a hidden or locked layer, on a layer
// that is neither raster nor vector, for a shape of no size or fewer than
// three points, when the shape meets nothing, and on a vector layer that
// holds its 1024 objects.
#pragma once

#include "core/rect.h"

#include <cstdint>
#include <vector>

namespace vemo {

class CMangaEvent;

// Whether the current layer can take a shape: a raster layer (1 to 64
// bits), a folder (through its mask) or a vector layer.
bool isShapeFillTarget(CMangaEvent* controller);

bool fillRectCommand(CMangaEvent* controller, double x, double y, double w, double h, double sw,
                     double sh, uint32_t colour, int opacity);
bool fillEllipseCommand(CMangaEvent* controller, double x, double y, double w, double h, double sw,
                        double sh, uint32_t colour, int opacity);
// The ring along the box's edge (its inside stays empty); a box of no size
// still records when its ring meets the canvas.
bool fillRectFrameCommand(CMangaEvent* controller, double x, double y, double w, double h,
                          double sw, double sh, uint32_t colour, int opacity);
// The points are used and then emptied (also when too few); a last point
// equal to the first is dropped. Filled by the non-zero winding rule.
bool fillPolygonCommand(CMangaEvent* controller, std::vector<TPointD>& points, uint32_t colour,
                        int opacity, bool antialias);
// fillPolygonCommand with the paint state's fill anti-aliasing option.
bool fillPolygonWithMode(CMangaEvent* controller, std::vector<TPointD>& points, uint32_t colour,
                         int opacity);
// The same without symmetry copies (the fill lasso's outline).
bool fillPolygonOnce(CMangaEvent* controller, std::vector<TPointD>& points, uint32_t colour,
                     int opacity, bool antialias);
// The band along the polyline (at least two points), square ends and mitre
// joins, filled by the non-zero rule.
bool fillLineCommand(CMangaEvent* controller, std::vector<TPointD>& points, uint32_t colour,
                     int opacity);
// The ring along the closed polygon (at least three points, a repeated last
// point dropped).
bool fillFrameCommand(CMangaEvent* controller, std::vector<TPointD>& points, uint32_t colour,
                      int opacity);

} // namespace vemo
