// The colour-operation framework: per-channel lookup tables applied to a
// layer's tile image inside a filter scope, weighted by its selection mask.
//
// The table colour filters (level, negative, posterize, tone curve,
// brightness/contrast, homogenize) build their tables and hand them here;
// one member per pixel format of the target. Tables belong to the caller and
// are only read; the same table may be passed for all three channels, and
// tables are always given red, green, blue. Alpha is never looked up.
//
// The walk visits the tile range of the scope's work rectangle
// (filterTileRange) row by row. 32- and 64-bit targets leave their uniform
// transparent tiles alone; 16- and 8-bit targets take every tile, since a
// table may map 0 to something else, and are compacted at the end. A uniform
// tile that takes part is made real first (filled with its value); a tile
// that cannot be allocated stays uniform and unfiltered.
//
// How a pixel changes:
//   - without a mask every pixel of the work rectangle is replaced by its
//     table result, colour pixels keeping their alpha (pixels of alpha 0
//     included);
//   - with a mask, pixel (x, y) of the target is mixed towards its table
//     result with the coverage m of mask pixel (x + maskOffsetX,
//     y + maskOffsetY), 0 outside the mask. 32-bit: the pixel-normal keep-
//     alpha mix, whose weight is m times the pixel's alpha, so a
//     semi-transparent pixel moves only by its alpha fraction and a pixel of
//     alpha 0 stays; 64-bit the same on 16-bit channels with M = 257 m;
//     16-bit ((65535 - M) old + M new) >> 16; 8-bit (new m + old (255 - m))
//     / 255 truncated; m = 255 writes the table result.
// Whole tiles go through the whole-tile kernels (no mask, or a mask at an
// offset on the 128-pixel grid); a mask at any other offset, and tiles that
// the work rectangle or the mask's edge cut, go pixel by pixel.
//
// Progress: once the tiles are done, through reportProgress. The
// callback's answer is not used: a colour operation runs to its end.
//
// The tiles are filtered side by side on the parallel-for, each by one
// task; the target and the mask must not change during the call.
#pragma once

#include "filter/filter_scope.h"
#include "image/image16.h"
#include "image/image32.h"
#include "image/image64.h"
#include "image/image8.h"
#include "image/tile_image.h"

#include <array>
#include <cstdint>
#include <memory>

namespace vemo {

// One lookup table: 256 entries for 8-bit channels, 65536 for 16-bit ones.
using TColorTable8 = std::array<uint8_t, 256>;
using TColorTable16 = std::array<uint16_t, 65536>;

// A new 65536-entry table with undefined entries, or null when there is no
// memory for it. The caller owns it.
std::unique_ptr<TColorTable16> newColorTable16();

// ---- The framework

void applyColorTablesTile64(const TFilterScope& scope, CImageTile64& target,
                            const TColorTable16& red, const TColorTable16& green,
                            const TColorTable16& blue);
void applyColorTablesTile32(const TFilterScope& scope, CImageTile32& target,
                            const TColorTable8& red, const TColorTable8& green,
                            const TColorTable8& blue);
void applyColorTableTile16(const TFilterScope& scope, CImageTile16& target,
                           const TColorTable16& table);
void applyColorTableTile8(const TFilterScope& scope, CImageTile8& target,
                          const TColorTable8& table);

// The gradient map over the scope: each pixel's luminance L (0..255 from
// 19595 R + 38469 G + 7471 B, 0..65535 at 16 bits) picks entry L x 257 (or
// L) of a 65536-entry gradient table; the pixel takes the entry's colour
// and its alpha times the entry's. Transparent pixels stay; a null table
// does nothing.
void gradientMapTile32(const TFilterScope& scope, CImageTile32& target, const uint32_t* table);
void gradientMapTile64(const TFilterScope& scope, CImageTile64& target, const uint64_t* table);

// ---- Whole-tile kernels on one 128 by 128 tile

// Every pixel replaced by its table result (colour pixels keep their alpha,
// pixels of alpha 0 included).
void applyColorTablesImage64(CImage64& tile, const TColorTable16& red, const TColorTable16& green,
                             const TColorTable16& blue);
void applyColorTablesImage32(CImage32& tile, const TColorTable8& red, const TColorTable8& green,
                             const TColorTable8& blue);
void applyColorTableImage16(CImage16& tile, const TColorTable16& table);
void applyColorTableImage8(CImage8& tile, const TColorTable8& table);

// The tile mixed towards its table results through the mask tile lying on
// it: mask value m from maskTile, or `uniform` when there is no mask tile;
// pixels of m = 0 stay. Nothing when the mask tile's size differs from the
// tile's, or when there is no mask tile and uniform is 0.
void applyColorTablesMaskTile64(CImage64& tile, const CImage8* maskTile, uint8_t uniform,
                                const TColorTable16& red, const TColorTable16& green,
                                const TColorTable16& blue);
void applyColorTablesMaskTile32(CImage32& tile, const CImage8* maskTile, uint8_t uniform,
                                const TColorTable8& red, const TColorTable8& green,
                                const TColorTable8& blue);
void applyColorTableMaskTile16(CImage16& tile, const CImage8* maskTile, uint8_t uniform,
                               const TColorTable16& table);
void applyColorTableMaskTile8(CImage8& tile, const CImage8* maskTile, uint8_t uniform,
                              const TColorTable8& table);

// The per-pixel routines for a mask off the tile grid: each pixel (j, i) of
// the 128 by 128 tile, which lies at (tileX, tileY) in the layer, reads mask
// pixel (tileX + j + offsetX, tileY + i + offsetY) (0 outside the mask, the
// fill value of an absent mask tile) and is mixed with that coverage; m = 0
// and, for colour pixels, alpha 0 leave the pixel. A null mask does nothing.
void applyColorTablesOffsetMask64(CImage64& tile, int tileX, int tileY, const CImageTile8* mask,
                                  int offsetX, int offsetY, const TColorTable16& red,
                                  const TColorTable16& green, const TColorTable16& blue);
void applyColorTablesOffsetMask32(CImage32& tile, int tileX, int tileY, const CImageTile8* mask,
                                  int offsetX, int offsetY, const TColorTable8& red,
                                  const TColorTable8& green, const TColorTable8& blue);
void applyColorTableOffsetMask16(CImage16& tile, int tileX, int tileY, const CImageTile8* mask,
                                 int offsetX, int offsetY, const TColorTable16& table);
void applyColorTableOffsetMask8(CImage8& tile, int tileX, int tileY, const CImageTile8* mask,
                                int offsetX, int offsetY, const TColorTable8& table);

} // namespace vemo
