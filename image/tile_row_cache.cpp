/*
 * Serves rows of a tile image from malloc'd buffers: a miss in row() gathers the missing rows of
 * y's block from the tiles, and the destructor frees them all.
 */
#include "image/tile_row_cache.h"

#include "image/image_base.h"

#include <cstdlib>
#include <cstring>

namespace vemo {

TRowCache::TRowCache(const CImageTile8& image)
    : source(&image), height(image.height), rows(size_t(image.height > 0 ? image.height : 0), nullptr),
      fallback(size_t(image.width > 0 ? image.width : 0), 0)
{
}

TRowCache::~TRowCache()
{
    for (uint8_t* r : rows)
        std::free(r);
}

const uint8_t* TRowCache::row(int y)
{
    if (y < 0 || y >= height)
        return nullptr;
    if (rows[size_t(y)])
        return rows[size_t(y)];
    const int cols = source->cols;
    const size_t bytes = size_t(cols) * CImageTile8::kTileSize;
    // The block starts at a multiple of 64 and is cut at the height: y = 100 in a 110-row image
    // fills rows 64 to 109.
    const int first = y / kBlockRows * kBlockRows;
    const int last = first + kBlockRows < height ? first + kBlockRows : height;
    for (int ry = first; ry < last; ++ry) {
        // Neighbours may be filled already if an earlier call got no buffer for row y; overwriting
        // their pointers would leak them.
        if (rows[size_t(ry)])
            continue;
        auto* buffer = static_cast<uint8_t*>(imageMalloc(bytes));
        // The slot stays null, so a later call for this row tries again.
        if (!buffer)
            continue;
        const int tileRow = ry >> CImageTile8::kTileShift;
        const int tileY = ry & CImageTile8::kTileMask;
        for (int c = 0; c < cols; ++c) {
            uint8_t* out = buffer + size_t(c) * CImageTile8::kTileSize;
            const CImage8* t = source->tile(c, tileRow);
            const uint8_t* in = t ? t->pixelAddress(0, tileY) : nullptr;
            if (in)
                std::memcpy(out, in, CImageTile8::kTileSize);
            else
                std::memset(out, source->fillValue(c, tileRow), CImageTile8::kTileSize);
        }
        rows[size_t(ry)] = buffer;
    }
    return rows[size_t(y)] ? rows[size_t(y)] : fallback.data();
}

} // namespace vemo
