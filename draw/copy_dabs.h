// Copy dabs: round dabs, weighted like the small dabs (hard edge sub-sampled
// at the rim, or the soft table), whose pixels take their new values from a
// source picture instead of a paint value.
//
// The 1- and 8-bit dabs copy within one image: pixel (x, y) takes the value
// at (x + cloneOffsetX, y + cloneOffsetY), wrapped at the image's edges, and
// the source is the image being painted (pixels painted earlier in the dab
// are read with their new values). They work in 1/32 pixel; the base weight
// enters twice, so a hard dab at opacity 128 over a whole pixel weighs 64.
//
// The 16-bit dab copies from a separate image placed so that (sourceX,
// sourceY) lies under the dab's centre, clamped at the source's edges, and
// runs each row through the target's scratch row in 1/8 pixel.
//
// Squared distances and table indices are 64-bit, so large dabs keep their
// whole rim. Each returns false, touching nothing, for a radius of 0 or
// less, a centre or radius that is not finite, bounds that miss the image,
// or (16-bit) no source.
#pragma once

#include "draw/dab_geometry.h"
#include "draw/dab_paint.h"
#include "image/tile_image.h"

namespace vemo {

bool stampKernelDabTile1(const TDabPaint8& paint, CImageTile1& image, const TDabPoint& dab,
                         const TDabTarget& context, int cloneOffsetX, int cloneOffsetY);
bool stampKernelDabTile8(const TDabPaint8& paint, CImageTile8& image, const TDabPoint& dab,
                         const TDabTarget& context, int cloneOffsetX, int cloneOffsetY);
bool stampKernelDabTile16(const TDabPaint16& paint, CImageTile16& target, const TDabPoint& dab,
                          const TDabTarget& context, const CImageTile16* source, int sourceX,
                          int sourceY);

} // namespace vemo
