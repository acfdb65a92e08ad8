// The swirl: a layer twisted about its centre. The pixel at the centre
// turns by the whole angle, the turn falls off linearly to nothing at the
// ellipse inscribed in the layer, and everything on or outside that
// ellipse stays. A pixel keeps its relative distance to the ellipse and
// only changes direction, so the outline of the ellipse stays in place.
// The whole layer is processed; the scope is not read.
//
// Threads: the calling thread, one pixel at a time.
#pragma once

#include "filter/filter_scope.h"
#include "image/tile_image.h"

namespace vemo {

// The layer twisted by the angle (radians) through a copy of itself; false,
// the layer untouched, when the copy cannot be had.
bool swirlTile32(const TFilterScope& scope, CImageTile32& layer, double angle);
// Every pixel of the destination from the source: cleared first, then
// written pixel by pixel (bilinear samples inside the ellipse).
void swirlTileToTile32(const TFilterScope& scope, const CImageTile32& source, CImageTile32& destination,
                       double angle);
// The same for grey layers, with the 8-bit bilinear sampler.
bool swirlTile8(const TFilterScope& scope, CImageTile8& layer, double angle);

} // namespace vemo
