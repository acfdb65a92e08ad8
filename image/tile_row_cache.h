// Whole rows of an 8-bit tile image as plain bytes, filled 64 rows at a time
// on first use: the flood fill reads its mask's neighbouring rows over and
// over, and a plain byte row spares it the tile lookup per pixel.
//
// A row is (tile columns x 128) bytes, so it may run past the image's width;
// those bytes hold what the last tile holds there. The cache never writes to
// its source and lives for one fill: the source must not change meanwhile.
#pragma once

#include "image/tile_image.h"

#include <cstdint>
#include <vector>

namespace vemo {

struct TRowCache {
    const CImageTile8* source = nullptr; // not owned
    int height = 0;                      // row slots: the source's height when made
    std::vector<uint8_t*> rows;          // one per image row, null until filled
    std::vector<uint8_t> fallback;       // the source's width of zeros

    explicit TRowCache(const CImageTile8& image);
    ~TRowCache();
    TRowCache(const TRowCache&) = delete;
    TRowCache& operator=(const TRowCache&) = delete;

    // Row y, valid while the cache lives: null for y outside the image, the
    // zero row when its buffer could not be allocated.
    const uint8_t* row(int y);

    static constexpr int kBlockRows = 64;
};

} // namespace vemo
