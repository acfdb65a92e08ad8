// Flips only the selected pixels of a layer grid: the selected part is cut
// out, mirrored (left to right) or turned upside down inside a rectangle,
// and laid back over what stays. A partly selected pixel contributes to
// both sides in proportion to its mask value.
//
// Arguments: the layer grid (changed), the selection mask (canvas
// coordinates), the rectangle to flip (canvas coordinates), where the mask's
// origin lies in the grid (minus the layer offset) and the direction (true
// left to right). The grid is not compacted. When the working copy cannot be
// had the grid is left unchanged.
#pragma once

#include "core/rect.h"
#include "image/tile_image.h"

namespace vemo {

void flipMaskedTile64(CImageTile64& grid, const CImageTile8& mask, const TRect& rect, int x, int y,
                      bool leftRight);
void flipMaskedTile32(CImageTile32& grid, const CImageTile8& mask, const TRect& rect, int x, int y,
                      bool leftRight);
void flipMaskedTile8(CImageTile8& grid, const CImageTile8& mask, const TRect& rect, int x, int y,
                     bool leftRight);
void flipMaskedTile1(CImageTile1& grid, const CImageTile8& mask, const TRect& rect, int x, int y,
                     bool leftRight);

} // namespace vemo
