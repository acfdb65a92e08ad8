// Quarter turns of plain images and the nearest-neighbour refresh of a
// scaled 1-bit tile image. The text renderer turns its rendered image with
// the first two; the layer code refreshes the part of a scaled mask copy
// that a changed source rectangle covers with the third.
#pragma once

#include "core/progress.h"
#include "image/tile_image.h"

namespace vemo {

class CImage1;
class CImage32;

// The image turned a quarter turn clockwise in place: W by H becomes H by W
// and the old top row the new right-hand column. Progress is reported per
// new row and cannot stop the turn. False, with the image unchanged, when
// the new size cannot be had.
bool rotate90Image1(CImage1& image, TProgressFunc progress = nullptr);
bool rotate90Image32(CImage32& image, TProgressFunc progress = nullptr);

// Refreshes (x, y, width, height) of destination from source by nearest
// sampling near each pixel's centre, the steps taken in 16.16 fixed point
// from the two images' whole sizes. The region is cut to the destination;
// a source position outside the source reads 0. Uniform tiles whose fill
// equals the bit stay absent. Always true.
bool scaleMaskNearest(CImageTile1& destination, const CImageTile1& source, int x, int y,
                      int width, int height, TProgressFunc progress = nullptr);

} // namespace vemo
