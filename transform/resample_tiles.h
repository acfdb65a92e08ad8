// Resampling of tile images of every depth for Image Size: the whole source
// scaled onto the destination's size by nearest, bilinear or bicubic
// interpolation (corner to corner) or by area averaging (transform/
// area_sampling.h). The steps, the whole-multiple
// rule and the sample positions are those of resampleTileImage
// (transform/resample.h).
//
// Destination tiles whose source neighbourhood holds no tile take the
// source's fill value there without a pixel being computed, so empty and
// uniform areas cost nothing. Bands of 128 rows run in parallel; each band
// writes only its own tiles.
#pragma once

#include "core/progress.h"
#include "image/tile_image.h"

namespace vemo {

// dst, already at its target size, receives src scaled onto it. False only
// for a source without pixels.
bool resampleTiles(CImageTile64& dst, const CImageTile64& src, int kind, TProgressFunc progress);
bool resampleTiles(CImageTile32& dst, const CImageTile32& src, int kind, TProgressFunc progress);
bool resampleTiles(CImageTile16& dst, const CImageTile16& src, int kind, TProgressFunc progress);
bool resampleTiles(CImageTile8& dst, const CImageTile8& src, int kind, TProgressFunc progress);
// 1-bit images scale by nearest whatever the kind.
bool resampleTiles(CImageTile1& dst, const CImageTile1& src, int kind, TProgressFunc progress);

} // namespace vemo
