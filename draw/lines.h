// Thin lines: the plain one-pixel line, the antialiased line whose opacity
// runs from one end to the other, and the double lines (a line drawn twice,
// one pixel apart) that stay visible on any background.
//
// Coordinates are doubles in pixels; opacities are 8-bit and held to
// 0..255. Every line clips itself to the target and returns false when it
// misses it (or an end is not finite) and draws nothing. The plain 32-bit
// targets cover the screen images, which derive from CImage32. On tile
// images a plot onto an absent tile leaves it absent when it would change
// nothing (see CImageTile::blendPixel) and else creates it; a tile that
// cannot be had skips the plot.
#pragma once

#include "image/tile_image.h"

#include <cstdint>

namespace vemo {

// Steps along the major axis from trunc(start + 0.5) for trunc(end) -
// trunc(start) + 1 pixels, the minor coordinate following the slope and
// rounded the same way; straight-alpha source-over (1-bit: the bit is set to
// the value's low bit at opacity 128 and above).
bool drawLine(CImage32& target, double x1, double y1, double x2, double y2, uint32_t colour,
              int opacity);
bool drawLine(CImageTile32& target, double x1, double y1, double x2, double y2, uint32_t colour,
              int opacity);
bool drawLine(CImageTile1& target, double x1, double y1, double x2, double y2, int value,
              int opacity);

// One pixel per step of the major axis from the integer parts of the first
// end to those of the second, each shared between the two pixels nearest on
// the minor axis; the opacity runs linearly from opacity1 at (x1, y1) to
// opacity2 at (x2, y2). The fractions of the ends are dropped: only the
// drift along the minor axis is antialiased.
bool drawLineAA(CImageTile8& target, double x1, double y1, int opacity1, double x2, double y2,
                int opacity2, int value);
bool drawLineAA(CImageTile32& target, double x1, double y1, int opacity1, double x2, double y2,
                int opacity2, uint32_t colour);
bool drawLineAA(CImage32& target, double x1, double y1, int opacity1, double x2, double y2,
                int opacity2, uint32_t colour);

// The line, then the same line one pixel further on: down for an x-major
// line (|x1 - x2| > |y1 - y2|), else to the right. The plain pair takes a
// colour for each (a dark line beside a light one); the antialiased pair one
// colour at one opacity. True when either line was drawn.
bool drawDoubleLine(CImage32& target, double x1, double y1, double x2, double y2, uint32_t colour1,
                    uint32_t colour2, int opacity);
bool drawDoubleLineAA(CImage32& target, double x1, double y1, double x2, double y2, uint32_t colour,
                      int opacity);

} // namespace vemo
