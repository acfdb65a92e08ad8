// The pieces the tile block's reader, writers and compaction share. Only
// their sources include it.
#pragma once

#include "image/tile_bytes.h"
#include "image/tile_image.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace vemo {
namespace tile_block_parts {

// Most workers one block's read, write or compaction asks for.
constexpr int kMaxTasks = 16;

// Zero bytes that take a record to a multiple of 4.
inline size_t padOf(size_t n)
{
    return (4 - (n & 3)) & 3;
}

// Whether cleaning the transparent pixels of a whole 128 by 128 tile would
// change any. Most tiles have none, and reading them costs less than
// rewriting every pixel.
template <class T>
bool hasUncleanPixels(const T& t)
{
    if constexpr (std::is_same<T, CImage32>::value) {
        // Without a branch a pixel, so that it vectorises: it runs over every
        // tile an open decodes, and a pixel at a time it cost a tenth of the
        // inflating.
        const uint32_t* d = t.data;
        const size_t n = size_t(tile_bytes::kTileSide) * size_t(tile_bytes::kTileSide);
        uint32_t unclean = 0;
        for (size_t i = 0; i < n; ++i)
            unclean |= d[i] & (0u - uint32_t(d[i] < 0x01000000u));
        return unclean != 0;
    } else if constexpr (std::is_same<T, CImage64>::value) {
        using P = std::remove_const_t<std::remove_pointer_t<decltype(t.data)>>;
        const P* d = t.data;
        const size_t n = size_t(tile_bytes::kTileSide) * size_t(tile_bytes::kTileSide);
        bool unclean = false;
        for (size_t i = 0; i < n; ++i) {
            P q = d[i];
            T::cleanTransparentPixel(q);
            unclean |= q != d[i];
        }
        return unclean;
    } else {
        (void)t;
        return false;
    }
}

// A tile's clean-up as a compacting image does it: true when it is uniform,
// with the value (transparent cleaned to 0) in v; otherwise its transparent
// pixels are cleaned.
template <class T, class Pixel>
bool compactTileInPlace(T& t, Pixel& v)
{
    if (tile_detail::TTileTraits<T>::isUniform(t, v)) {
        T::cleanTransparentPixel(v);
        return true;
    }
    if (!tile_bytes::tileFits(t) || hasUncleanPixels(t))
        t.cleanTransparent();
    return false;
}

// Cells per turn of a compacting worker.
constexpr size_t kCompactStep = 16;

// Compacts cells [first, last) of the image, each as compactTileInPlace does.
template <class T>
void compactCells(CImageTile<T, 128>& image, size_t first, size_t last)
{
    for (size_t i = first; i < last; ++i) {
        T* t = image.tileAt(i);
        if (!t)
            continue;
        typename CImageTile<T, 128>::Pixel v = 0;
        if (compactTileInPlace(*t, v))
            image.setTileUniform(int(i % size_t(image.cols)), int(i / size_t(image.cols)), v);
    }
}

} // namespace tile_block_parts
} // namespace vemo
