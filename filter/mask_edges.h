// Soft edges for the stair steps of a fill mask whose pixels are mostly 0 or
// 255: every empty pixel run that lies along a step of the mask gets a ramp
// of coverage, so a region found by a flood fill is antialiased.
//
// Scans: each row of the rectangle is walked left to right; at an empty
// pixel beside a full neighbour below (or above) the scan measures how far
// the step goes and writes a ramp of that length into a separate ramp
// image, of one of four kinds (d = n + 2, h = n / 2, integer divisions; j
// the ramp's pixel 1..n):
//   0 rising   255 j / d
//   1 tent     2 (255 j / d) up to h, then 255 - 2 (255 (j - h) / d)
//   2 falling  255 - 255 j / d
//   3 notch    255 - 2 (255 j / d) up to h, then 2 (255 (j - h) / d)
// Then each column top to bottom the same way with the axes exchanged. A
// ramp pixel that already holds a value becomes (255 v + old (255 - v)) /
// 255. The ramps are ORed into the mask; they lie on its empty pixels.
// Ramps may run past the rectangle, never past the image; uniform full tiles
// are skipped 128 pixels at a time.
//
// Threads: on the calling thread.
#pragma once

#include "core/rect.h"
#include "image/tile_image.h"

namespace vemo {

// Smooths the mask's edges found from the rows and columns of the rectangle.
// False only when the ramp image cannot be had (the mask unchanged).
[[nodiscard]] bool smoothMaskEdges(CImageTile8& mask, const TRect& rect);

// Its steps: the row scan and the column scan of the rectangle over the mask,
// writing ramps into the ramp image (of the mask's size).
void buildEdgeRampsRows(const TRect& rect, const CImageTile8& mask, CImageTile8& ramps);
void buildEdgeRampsColumns(const TRect& rect, const CImageTile8& mask, CImageTile8& ramps);
// One ramp of a kind (0..3) and length n from position along a row or down
// a column of the ramp image; position then moves on by n.
void writeEdgeRampRow(CImageTile8& ramps, int kind, int& position, int row, int n);
void writeEdgeRampColumn(CImageTile8& ramps, int kind, int column, int& position, int n);

} // namespace vemo
