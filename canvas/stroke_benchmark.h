// The stroke benchmark: one fixed stroke, the same on every machine, drawn
// with a chosen brush on a large temporary canvas of its own, timed, with the
// profiler's reports and the painted pixels handed back. It never touches an
// open document or the process-wide state; only the profiler's switch is
// flipped on for the run and put back afterwards.
#pragma once

#include "image/tile_image.h"

#include <string>
#include <vector>

namespace vemo {

class CBrushInfo;

// The benchmark stroke has this many pointer events: a press, moves and a
// release.
constexpr int kBenchmarkEvents = 1000;

// Event i of the stroke on a width by height canvas: once round an ellipse
// through 90 percent of the half extents from its right-hand point, the
// pressure rising from 0.1.
struct TBenchmarkEvent {
    double x = 0.0;
    double y = 0.0;
    double pressure = 0.0;
};
TBenchmarkEvent benchmarkEvent(int i, int width, int height);

// Draws the stroke with brush on a new width by height document of one
// 32-bit layer, seen through a viewWidth by viewHeight view fitted to it.
// pixels receives a copy of the layer, canvasReport the canvas debug report
// and strokeReport the stroke timing report. Returns the milliseconds the
// events took (set-up, copy and reports not counted).
int runBrushBenchmark(int width, int height, int viewWidth, int viewHeight, const CBrushInfo& brush,
                      CImageTile32& pixels, std::vector<std::wstring>& canvasReport,
                      std::vector<std::wstring>& strokeReport);

// One of the built-in set-ups on a 5000 by 5000 canvas through a 2000 by
// 2000 view: 0 the pen brush, 1 to 3 the unified brush (mono, colour, soft
// anti-aliasing); any other kind the default brush without a label. lines
// gets the labelled timing and both reports appended. Returns the time.
int runBenchmark(int kind, CImageTile32& pixels, std::vector<std::wstring>& lines);

// "Stroke OldPen (8): " and the like; empty outside 0..3.
std::wstring benchmarkLabel(int kind);

} // namespace vemo
