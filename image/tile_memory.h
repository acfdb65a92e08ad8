// Memory estimates of tile images and pyramids: a present tile counts as
// 128 by 128 pixels at its pixel size (2048 bytes for 1 bit, 16384 for 8,
// 32768 for 16, 65536 for 32, 131072 for 64); absent tiles cost nothing.
// Sums are 64-bit: a large document holds gigabytes.
#pragma once

#include "image/mipmap.h"
#include "image/tile_image.h"

#include <cstdint>
#include <type_traits>

namespace vemo {

template <class T>
constexpr int64_t tileBytes()
{
    if constexpr (std::is_same_v<T, CImage1>)
        return 128 * 128 / 8;
    else
        return int64_t(128) * 128 * int64_t(sizeof(typename CImageTile<T, 128>::Pixel));
}

template <class T>
int64_t presentTileCount(const CImageTile<T, 128>& grid)
{
    return int64_t(grid.presentTileCount());
}

template <class T>
int64_t tileImageBytes(const CImageTile<T, 128>& grid)
{
    return presentTileCount(grid) * tileBytes<T>();
}

// The bytes the image would hold with every tile present.
template <class T>
int64_t fullTileImageBytes(const CImageTile<T, 128>& grid)
{
    return int64_t(grid.cols) * int64_t(grid.rows) * tileBytes<T>();
}

// The ten reduced levels of a pyramid (not its base).
template <class T>
int64_t mipmapLevelBytes(const CMipmap<T>& mip)
{
    int64_t bytes = 0;
    for (unsigned i = 1; i <= 10; ++i)
        if (const auto* level = mip.level(i))
            bytes += tileImageBytes(*level);
    return bytes;
}

} // namespace vemo
