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

// A colour plotted at one opacity as pixelBlend32Plot plots it, worked out
// once for a whole line: an opaque colour over an opaque pixel takes each
// channel as div255(c * o + d * (255 - o)), two channels in one word; any
// other pair takes pixelBlend32Plot itself.
struct TPlotPaint32 {
    TPlotPaint32(uint32_t colour, unsigned opacity)
        : colour(colour), opacity(opacity), opaque((colour >> 24) == 255),
          rb((colour & 0xFF00FFu) * opacity), g((colour & 0xFF00u) * opacity), k(255 - opacity)
    {
    }
    void apply(uint32_t& d) const
    {
        if (!opaque || (d >> 24) != 255) {
            plotOther(d);
            return;
        }
        // Each 16-bit lane holds one channel's sum, at most 65 025; the
        // division by 255 rounds as div255 does.
        const uint32_t x = (d & 0xFF00FFu) * k + rb + 0x00010001u;
        const uint32_t y = (d & 0xFF00u) * k + g + 0x100u;
        d = 0xFF000000u | (((x + ((x >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu)
            | (((y + ((y >> 8) & 0xFF00u)) >> 8) & 0xFF00u);
    }
    // pixelBlend32Plot(d, colour, opacity).
    void plotOther(uint32_t& d) const;
    uint32_t colour;
    unsigned opacity;
    bool opaque;
    uint32_t rb, g, k;
};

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
// A line two pixels thick: the line and the same line one pixel further on
// (down for an x-major line, else to the right), both in one colour.
void drawLine2px(CImage32& target, double x1, double y1, double x2, double y2, uint32_t colour,
                 int opacity);
void drawLine2px(CImageTile32& target, double x1, double y1, double x2, double y2,
                 uint32_t colour, int opacity);

bool drawDoubleLine(CImage32& target, double x1, double y1, double x2, double y2, uint32_t colour1,
                    uint32_t colour2, int opacity);
bool drawDoubleLineAA(CImage32& target, double x1, double y1, double x2, double y2, uint32_t colour,
                      int opacity);

} // namespace vemo
