// The liquify warp: re-renders one 128 x 128 tile of a layer from a saved
// copy of the layer's pixels through a displacement field, each pixel reading
// the copy at its own position moved by its 16.16 offset. The workers run on
// the parallel-for, one task per destination tile: each writes only its own
// tile (fetched or created by the caller before the run) and all read the same
// copy and field, which nobody writes meanwhile, so no lock is taken.
#pragma once

#include "core/parallel_for.h"
#include "image/image1.h"
#include "image/image32.h"
#include "image/image64.h"
#include "image/image8.h"
#include "image/tile_image.h"

#include <cstdint>

namespace vemo {

// A displacement pixel: dx in the low 32 bits, dy in the high 32 bits, both
// signed 16.16 offsets in source pixels.
inline uint64_t packDisplacement(int32_t dx, int32_t dy)
{
    return uint64_t(uint32_t(dx)) | (uint64_t(uint32_t(dy)) << 32);
}

// One destination tile. source and destination are of the layer's type
// (CImageTile1 / CImage1, CImageTile8 / CImage8, CImageTile32 / CImage32).
struct TWarpTileItem {
    const CImage64* displacement = nullptr; // this tile's offsets; null: none
    int col = 0;                            // document tile column and row
    int row = 0;
    int originX = 0; // the layer's offset in the document
    int originY = 0;
    int kind = 1; // 0 nearest, 1 bilinear, 2 bicubic; the 1-bit worker is nearest
    const void* source = nullptr; // the saved copy, read only
    void* destination = nullptr;  // the layer's tile, written
};

// Parallel-for work functions: each takes its TParallelFuncParam*. Kinds
// other than 0, 1 and 2 leave the destination as it was.
void warpTile1Worker(void* param);
void warpTile8Worker(void* param);
void warpTile32Worker(void* param);

} // namespace vemo
