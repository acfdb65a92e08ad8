// What lies under a round dab before it paints: the average colour of a
// tile image over the pixels of an integer circle, or whether any of them
// holds anything. The mixing brushes take up colour this way, and the brush
// scripts read a circle's average.
//
// The circle of centre (cx, cy) and radius r covers, on each row cy + dy
// (|dy| <= r), the pixels cx - h .. cx + h with h = trunc(sqrt(r^2 - dy^2)).
// Pixels outside the image are left out and not counted; a cell without a
// tile reads its uniform value. A radius of 0 or less gives 0 or false.
//
// Averages: colours are weighted by their alpha (transparent pixels add
// nothing to the colour), the alpha is the mean over every counted pixel,
// and 0 comes back when no pixel, or no alpha, was counted. Sums are 64-bit.
#pragma once

#include "image/tile_image.h"

#include <cstdint>

namespace vemo {

uint64_t circleAverageTile64(const CImageTile64& image, int cx, int cy, int r);
uint32_t circleAverageTile32(const CImageTile32& image, int cx, int cy, int r);
uint64_t circleAverageTile16(const CImageTile16& image, int cx, int cy, int r);
uint8_t circleAverageTile8(const CImageTile8& image, int cx, int cy, int r);
// Always 0: a 1-bit image has no colour to take up.
uint8_t circleAverageTile1(const CImageTile1& image, int cx, int cy, int r);

bool circleHasContentTile64(const CImageTile64& image, int cx, int cy, int r);
bool circleHasContentTile16(const CImageTile16& image, int cx, int cy, int r);

// Whether (px, py) lies on a row of the circle with some width: the top and
// bottom rows, where r^2 - dy^2 is 0, hold no point for this test although
// the circle covers one pixel there.
bool isInCircleSpan(int cx, int cy, int r, int px, int py);

} // namespace vemo
