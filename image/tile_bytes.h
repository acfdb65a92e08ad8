// What the tile blocks and the tile stream both know of a tile as bytes: the
// size of its pixel buffer by pixel type, whether a tile is that whole
// buffer, and the room one compressed tile may take.
#pragma once

#include "image/tile_image.h"

#include <snappy.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace vemo {
namespace tile_bytes {

constexpr int kTileSide = 128;

// Bytes of one tile's pixel buffer by plain pixel type.
template <class T>
struct TTileBytes;
template <>
struct TTileBytes<CImage1> {
    static constexpr size_t value = 2048;
};
template <>
struct TTileBytes<CImage8> {
    static constexpr size_t value = 16384;
};
template <>
struct TTileBytes<CImage16> {
    static constexpr size_t value = 32768;
};
template <>
struct TTileBytes<CImage32> {
    static constexpr size_t value = 65536;
};
template <>
struct TTileBytes<CImage64> {
    static constexpr size_t value = 131072;
};

// Twice the pixel buffer, or Snappy's bound where that is more: room for
// zlib's and Snappy's worst case on one tile, and the largest Snappy block
// the tile stream's load accepts.
inline size_t scratchBytesFor(size_t pixelBytes)
{
    return std::max(pixelBytes * 2, snappy::MaxCompressedLength(pixelBytes));
}

// The tile is the full 128 by 128 contiguous buffer a block record or a
// stream entry describes.
template <class T>
bool tileFits(const T& t)
{
    return t.width == kTileSide && t.height == kTileSide && t.data && t.isContiguous()
           && t.byteCount() == TTileBytes<T>::value;
}

template <class T>
const uint8_t* tileBytes(const T& t)
{
    return reinterpret_cast<const uint8_t*>(t.data);
}
template <class T>
uint8_t* tileBytes(T& t)
{
    return reinterpret_cast<uint8_t*>(t.data);
}

} // namespace tile_bytes
} // namespace vemo
