// Hard round dabs filled row by row as horizontal spans into a tile image:
// a brush script's circle on a 1-bit layer and the eraser's hard dabs on its
// 16-bit coverage target. Each row of the circle is one span through the
// image's scratch row; the span ends are truncated, not antialiased.
//
// Row y is tested at y itself (the pixel's top edge), and the span runs
// from trunc(cx - d) to trunc(cx + d) with d the half chord there, so the
// filled disc can sit up to one pixel off the disc that the sub-sampled
// dabs cover, never more.
#pragma once

#include "draw/dab_geometry.h"
#include "draw/dab_paint.h"
#include "image/tile_image.h"

namespace vemo {

// Bit 0 of the paint's value into the span's bits. False, nothing drawn,
// for a radius of 0 or less, a centre or radius that is not finite, or a dab
// whose bounds miss the image.
bool fillCircleTile1(const TDabPaint8& paint, CImageTile1& image, const TDabPoint& dab);
// The paint's value written into the span (op 27), or with maxMode each
// pixel raised to at least the value scaled by the opacity (op 56).
bool fillCircleTile16(const TDabPaint16& paint, CImageTile16& image, const TDabPoint& dab);

} // namespace vemo
