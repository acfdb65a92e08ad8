// The fill lasso's closed-area mode, "FillLasso (Closed)": inside the drawn
// lasso only the areas that lines enclose are filled with the drawing
// colour (filter/closed_areas.h), under one record.
//
// Options come from the paint state's fill lasso fields: fillLassoMode1 the
// reference (0 the merged image, 1 the current layer at its exact pixel
// offset), fillLassoMode2 the kind of line (0 transparent or white areas,
// 1 transparent, 2 white, 3 all), fillLassoThreshold, fillLassoLeakSize the
// gap size, fillLassoNarrow to leave out areas of 4 pixels or fewer,
// fillLassoExtend to grow (positive) or shrink the areas by up to 3 pixels,
// fillLassoOption2 to smooth their edges.
//
// Threads: where the fill lasso runs, as every edit command.
#pragma once

#include "image/tile_image.h"

#include <cstdint>
#include <vector>

namespace vemo {

class CMangaEvent;

// The lasso's coverage (canvas-sized, non-zero inside) with the colour; the
// areas are marked with the opacity and painted through the coverage fill
// of the current layer's depth, limited by the selection. False, nothing
// changed or recorded, for a hidden, locked or non-raster layer (a 16-bit
// layer included), a lasso of another size, an opacity of 0, or when no
// closed area lies inside the lasso.
bool fillLassoClosed(CMangaEvent* controller, const CImageTile8& lasso, uint32_t colour,
                     int opacity);

// The fill lasso's outline when the tool finishes it (the points are used
// and emptied): smoothed along the spline through the points, then filled
// as "Fill (Polygon)" with fillLassoOption2 as anti-aliasing and no
// symmetry copies, or, with the closed-area button (fillLassoOption1) on,
// scanned hard-edged into a lasso coverage, limited by a selection holding
// anything, and handed to fillLassoClosed. False when nothing was recorded.
bool fillShapeFromTool(CMangaEvent* controller, std::vector<TPointD>& points, uint32_t colour,
                       int opacity);

} // namespace vemo
