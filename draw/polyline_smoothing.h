// Smoothing of freehand and clicked point lists (lasso selections, polygon
// fills, the shape brush) into denser lists along the Catmull-Rom spline
// through their points (catmullRom and curvePointAt in draw/bezier_path.h).
//
// Point lists come from the pointer and from scripts, so every segment takes
// at most kMaxSmoothingSamples samples and a length that is not finite
// counts as one to skip.
#pragma once

#include "core/rect.h"

#include <vector>

namespace vemo {

constexpr int kMaxSmoothingSamples = 65536;

// catmullRom per coordinate.
TPointD catmullRomPoint(const TPointD& p0, const TPointD& p1, const TPointD& p2, const TPointD& p3,
                        double t);
// The point at the index held to the list: the first below 0, the last from
// the count on, (0, 0) for an empty list.
TPointD clampedPointAt(const std::vector<TPointD>& points, int index);
// The spline point at t between points index and index + 1, the neighbours
// fetched with the phantom end points (Extended) or clamped (Clamped).
TPointD catmullRomAtExtended(const std::vector<TPointD>& points, int index, double t);
TPointD catmullRomAtClamped(const std::vector<TPointD>& points, int index, double t);

// Samples for a segment of the given length when no spacing is asked for:
// above 30 trunc(L / 5), above 15 trunc(L / 2), from 2 on 5, below 2 one
// (a length that is not a number: 5).
int curveStepCount(double length);

// Each segment, its length estimated from the 5 chords at t = 0, 0.2 .. 1,
// gives trunc(L / spacing) + 1 samples (curveStepCount with spacing 0) from
// its start point on, its end left to the next; the last point closes the
// list. A segment of length 0 gives nothing; fewer than 2 points give an
// empty result.
void smoothPolylineStep(const std::vector<TPointD>& points, std::vector<TPointD>& out,
                        double spacing);
void smoothPolyline(const std::vector<TPointD>& points, std::vector<TPointD>& out);

} // namespace vemo
