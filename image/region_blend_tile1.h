// Tile-by-tile blends of a plain 8-bit or 32-bit image into a 1-bit tile
// image: how an image-tip brush stamps its placed tip into a 1-bit layer.
//
// Both take (param, dst, dstX, dstY, src, srcX, srcY, width, height) and
// blend the source rectangle into dst with its top-left pixel at (dstX,
// dstY), clipped against both images first; false, with nothing read or
// written, when nothing remains, else true. The destination is walked one
// 128-pixel tile at a time: every tile the clipped rectangle touches is
// created first (holding its fill value), whether or not a bit of it then
// changes, and a tile that cannot be allocated is skipped. The param's x and
// y are set to each span's destination position before it runs; nothing is
// compacted.
#pragma once

#include "blend/blend_param.h"
#include "image/image32.h"
#include "image/image8.h"
#include "image/tile_image.h"

namespace vemo {

// 8-bit coverage through the 1-bit coverage ops (2 sets the covered bits,
// 7 clears them, any op not listed sets).
bool blendImage8ToTile1PerTile(TBlendParam8& param, CImageTile1& dst, int dstX, int dstY,
                               const CImage8& src, int srcX, int srcY, int width, int height);

// 32-bit colour: opaque-enough pixels (alpha 128 or more) set their bit
// when dark and clear it when light; op 7 only clears under dark pixels.
bool blendImage32ToTile1PerTile(TBlendParam8& param, CImageTile1& dst, int dstX, int dstY,
                                const CImage32& src, int srcX, int srcY, int width, int height);

} // namespace vemo
