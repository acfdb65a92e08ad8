// One-pixel lines, two-pixel lines and rectangle outlines on a plain 32-bit
// image: the strokes of the 3D wireframe and of the list thumbnails.
//
// Every plot is a straight-alpha source-over blend of the colour at the
// opacity (CImage32::blendPixel); pixels outside the image are left alone,
// so any coordinates are safe, also ones that are not finite (nothing is
// drawn then).
#pragma once

#include "core/rect.h"

#include <cstdint>

namespace vemo {

class CImage32;

// A line from (x0, y0) to (x1, y1), both ends included: one pixel per step
// along its longer axis, the other coordinate rounded to the nearest pixel.
void drawPictureLine(CImage32& image, double x0, double y0, double x1, double y1,
                     uint32_t colour, int opacity);
// The line and a copy one pixel below it (lines nearer horizontal) or to
// its right (the others).
void drawPictureLine2px(CImage32& image, double x0, double y0, double x1, double y1,
                        uint32_t colour, int opacity);
// The border pixels of rect, each blended once; nothing for an empty rect.
void drawPictureRectOutline(CImage32& image, const TRect& rect, uint32_t colour, int opacity);

} // namespace vemo
