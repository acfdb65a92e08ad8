// Row forms (in texture_map.cpp) of the 32-bit texture mapping from a 32-bit tile source: the
// nearest texels along a span, and the plot of a span of texels into a
// 32-bit tile image. The mapping fetches a span's texels first and plots
// them together, so that the tile lookups happen once per tile and segment
// instead of once per pixel, and the blend runs on the vector rows of the
// normal source-over span. Each gives exactly the bits and the tiles of the
// per-pixel forms (readTexel, plotTexelTile32) taken pixel by pixel.
#pragma once

#include "image/image32.h"
#include "image/tile_image.h"

#include <cstdint>

namespace vemo {

// The longest span the row forms take at once.
constexpr int kTexelRowPiece = 128;

// n nearest texels of src, the first at the 16.16 position (U, V), each next
// one (dU, dV) on: the pixel holding the position, 0 outside the source.
void fetchNearestRowTile32(const CImageTile32& src, int64_t U, int64_t V, int64_t dU, int64_t dV,
                           int n, uint32_t* out);

// texels[0 .. n) blended at weight (0..255) over the plain row pixels
// row[0 .. n), each by the rule of CImage32::blendPixel.
void blendTexelRow32(uint32_t* row, const uint32_t* texels, int n, int weight);

// texels[0 .. n) blended at weight over row y of dst from column x, as
// plotTexelTile32 with that weight would blend them one by one: pixels
// outside the image are dropped, an absent tile stays absent where every
// texel it would take equals its fill value and cannot change it, and a
// tile that cannot be made loses its pixels.
void plotTexelRowTile32(CImageTile32& dst, int x, int y, const uint32_t* texels, int n,
                        int weight);

} // namespace vemo
