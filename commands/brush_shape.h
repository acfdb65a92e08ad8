// "Brush (Shape)": the current brush stroked along a point list, as if the
// pen had drawn it, under one record. The stroke correction's shape modes,
// the line tools and the snap ruler's drawing call it.
//
// Threads: where the pointer tool runs, as every edit command.
#pragma once

#include "brush/pen_sample.h"
#include "core/rect.h"

#include <vector>

namespace vemo {

class CMangaEvent;

// The stroke's samples for the points (canvas coordinates), every field 0
// but the position and the pressure. Two points give both at pressure 1,
// or the first alone when they coincide. More points are first smoothed
// along the spline through them when smooth is set; with taper the
// pressure of point i of n rises as i / Q over the first Q = trunc(0.4 n)
// points, falls as (n - 1 - i) / Q after point n - Q, and is 1 between
// (every pressure 1 without taper or when Q is 0). Fewer than two points
// give none.
std::vector<TPenSample> shapeBrushSamples(const std::vector<TPointD>& points, bool taper,
                                          bool smooth);

// Strokes the samples of the points with the current brush into the
// current layer (or its mask while it is edited) through the controller's
// stroke tool. False, nothing recorded, while a command or a stroke runs,
// for fewer than two points, a hidden or locked layer, a layer the brush
// cannot draw on, or when nothing was drawn.
bool strokeShapeBrush(CMangaEvent* controller, const std::vector<TPointD>& points, bool taper,
                      bool smooth);

} // namespace vemo
