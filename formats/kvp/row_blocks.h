// Row-block chunks of kvp documents, and the names of a vector layer's
// anti-aliasing mode.
//
// A row-block chunk holds an image row by row instead of as a tile stream:
// material pictures, the pictures of image and text objects, layer pixels of
// older files and older layer masks. After any PAC compression is undone the
// chunk is a run of blocks and nothing else, each
//
//   y         int32 little-endian: the row's index in the image
//   pixels    the row from x = 0 in the tile pixel layout, rounded up to a
//             multiple of 64 pixels: roundup(w, 64) x 8 bytes (64-bit),
//             x 4 (32-bit), x 2 (16-bit, little-endian), x 1 (8-bit), / 8
//             (1-bit, least significant bit first)
//
// w being the target's width. Rows may come in any order; a row that is not
// there leaves the target as it was, a row outside 0 .. height - 1 is passed
// over.
//
// The decoders write into a tile image already sized to the picture. Each
// row is cut into the 128-pixel segments of the tile columns (the part past
// the stored row reads as zero) and stored as CImageTile::writeLine stores a
// row: an all-zero segment over a position without content creates nothing.
// After the last block every tile whose pixels came out equal becomes its
// position's fill value, and transparent colour pixels become 0 (32-bit and
// 64-bit only). For a tile on the right or bottom edge only the pixels inside
// the picture count: what lies past it is no content, so a one-colour area
// reaching the edge comes back as fill values there too.
//
// Failure: a chunk that is empty or does not end on a block boundary is
// refused before anything is written, so a failed decode leaves the target
// exactly as it was. A tile whose pixels cannot be allocated stays absent.
// Each decoder uses the target's scratch row 0.
#pragma once

#include "image/tile_image.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace vemo {

class CMemoryStream;

[[nodiscard]] bool decodeRowBlocks64(CImageTile64& grid, const void* data, size_t size);
[[nodiscard]] bool decodeRowBlocks32(CImageTile32& grid, const void* data, size_t size);
[[nodiscard]] bool decodeRowBlocks16(CImageTile16& grid, const void* data, size_t size);
[[nodiscard]] bool decodeRowBlocks8(CImageTile8& grid, const void* data, size_t size);
[[nodiscard]] bool decodeRowBlocks1(CImageTile1& grid, const void* data, size_t size);

// Bytes of one block (4 + the row) for a target of width w, pixel depth bits
// (1, 8, 16, 32 or 64); 0 for another depth or a negative width.
size_t rowBlockSize(int w, int bits);

// Sets the padding of every block in rows (a run of blocks for width w at
// depth bits, as writeTileRows* gives it) to zero: the pixels from w up to
// the multiple of 64. Row writers copy whatever a tile holds past the
// picture's edge there, which is no content; zeros make the chunk depend on
// the picture alone, so a picture read back and written again gives the same
// bytes. False for a depth rowBlockSize does not know or a failed write.
[[nodiscard]] bool clearRowBlockPadding(CMemoryStream& rows, int w, int bits);

// The anti-aliasing mode of a vector layer, stored as its "aa" attribute.
enum TVectorAaMode : int32_t {
    kVectorAaEach = 0, // each object keeps its own setting
    kVectorAaOn = 1,
    kVectorAaOff = 2,
};

// 1 "on", 2 "off", any other value "each".
std::string vectorAaModeName(int mode);
// "each" 0, "on" 1, "off" 2 (exact, case-sensitive); any other text 0.
int vectorAaModeFromName(const std::string& name);

} // namespace vemo
