#include "formats/kvp/row_blocks.h"

#include "core/memory_stream.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace vemo {

namespace {

int32_t readInt32Le(const uint8_t* p)
{
    return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16
                   | uint32_t(p[3]) << 24);
}

// Whether the tile's pixels inside the picture (w by h from its corner) all
// hold one value, given in v. The part of an edge tile past the picture is
// not content: the decoder leaves zeros there, so a whole-tile test would
// keep every edge tile of a one-colour picture stored.
template <class T, class Pixel>
bool uniformInside(const T& t, int w, int h, Pixel& v)
{
    v = Pixel(t.getPixel(0, 0));
    if constexpr (std::is_same<T, CImage1>::value) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (Pixel(t.getPixel(x, y)) != v)
                    return false;
    } else {
        for (int y = 0; y < h; ++y) {
            const auto* row = t.getLine(0, y);
            for (int x = 0; x < w; ++x)
                if (Pixel(row[x]) != v)
                    return false;
        }
    }
    return true;
}

template <class Pixel>
bool uniformWhole(const CImage32& t, Pixel& v) { return t.isUniform(v); }
template <class Pixel>
bool uniformWhole(const CImage64& t, Pixel& v) { return t.isUniform(v); }
template <class T, class Pixel>
bool uniformWhole(const T& t, Pixel& v)
{
    int i = 0;
    const bool u = t.isUniform(i);
    v = Pixel(i);
    return u;
}

// The decoder's final pass: every tile whose pixels inside the picture are
// one value becomes that position's fill value (a transparent colour as 0);
// every other tile has its transparent colours cleaned.
template <class T>
void foldUniformTiles(CImageTile<T, 128>& grid)
{
    using Image = CImageTile<T, 128>;
    using Pixel = typename Image::Pixel;
    for (int r = 0; r < grid.rows; ++r) {
        const int h = std::min(Image::kTileSize, grid.height - r * Image::kTileSize);
        for (int c = 0; c < grid.cols; ++c) {
            T* t = grid.tile(c, r);
            if (!t)
                continue;
            const int w = std::min(Image::kTileSize, grid.width - c * Image::kTileSize);
            Pixel v = 0;
            const bool uniform = w == Image::kTileSize && h == Image::kTileSize
                                     ? uniformWhole(*t, v)
                                     : uniformInside(*t, w, h, v);
            if (uniform) {
                T::cleanTransparentPixel(v);
                grid.setTileUniform(c, r, v);
            } else {
                t->cleanTransparent();
            }
        }
    }
}

template <class T>
bool decodeRows(CImageTile<T, 128>& grid, const void* data, size_t size, int bits)
{
    using Image = CImageTile<T, 128>;
    if (!data || size == 0)
        return false;
    const size_t block = rowBlockSize(grid.width, bits);
    // The layout is fixed by the width, so a chunk that does not end on a
    // block boundary is known to be broken before any row is stored.
    if (block == 0 || size % block != 0)
        return false;
    if (grid.width <= 0 || grid.height <= 0 || grid.tileCount == 0)
        return true; // no row can land in an empty picture
    const size_t rowBytes = block - 4;
    const size_t scratchBytes = size_t(grid.cols) * Image::kSegmentBytes;
    typename Image::Row* scratch = grid.getLine(0, 0);
    if (!scratch || rowBytes > scratchBytes)
        return false;
    uint8_t* bytes = reinterpret_cast<uint8_t*>(scratch);
    // The segment of the last column may reach past the stored row.
    std::memset(bytes + rowBytes, 0, scratchBytes - rowBytes);

    const uint8_t* p = static_cast<const uint8_t*>(data);
    const size_t count = size / block;
    for (size_t i = 0; i < count; ++i, p += block) {
        const int32_t y = readInt32Le(p);
        if (y < 0 || y >= grid.height)
            continue;
        std::memcpy(bytes, p + 4, rowBytes);
        (void)grid.writeLine(scratch, 0, y, grid.width);
    }
    foldUniformTiles(grid);
    return true;
}

} // namespace

size_t rowBlockSize(int w, int bits)
{
    if (w < 0)
        return 0;
    const size_t pixels = (size_t(w) + 63) / 64 * 64;
    switch (bits) {
    case 1:
        return 4 + pixels / 8;
    case 8:
        return 4 + pixels;
    case 16:
        return 4 + pixels * 2;
    case 32:
        return 4 + pixels * 4;
    case 64:
        return 4 + pixels * 8;
    default:
        return 0;
    }
}

bool clearRowBlockPadding(CMemoryStream& rows, int w, int bits)
{
    const size_t block = rowBlockSize(w, bits);
    if (block == 0)
        return false;
    const int64_t rowBits = int64_t(w) * bits;
    const int64_t padBits = int64_t(block - 4) * 8 - rowBits;
    if (padBits <= 0 || rows.length() <= 0)
        return true;
    static const uint8_t zeros[64 * 8] = {}; // 63 pixels of 8 bytes at most
    const int64_t count = rows.length() / int64_t(block);
    (void)rows.rewind();
    int64_t at = 0; // the cursor, in bits
    for (int64_t i = 0; i < count; ++i) {
        const int64_t start = (i * int64_t(block) + 4) * 8 + rowBits;
        if (!rows.seekBits(start - at) || !rows.writeBits(zeros, padBits))
            return false;
        at = start + padBits;
    }
    return true;
}

bool decodeRowBlocks64(CImageTile64& grid, const void* data, size_t size)
{
    return decodeRows(grid, data, size, 64);
}

bool decodeRowBlocks32(CImageTile32& grid, const void* data, size_t size)
{
    return decodeRows(grid, data, size, 32);
}

bool decodeRowBlocks16(CImageTile16& grid, const void* data, size_t size)
{
    return decodeRows(grid, data, size, 16);
}

bool decodeRowBlocks8(CImageTile8& grid, const void* data, size_t size)
{
    return decodeRows(grid, data, size, 8);
}

bool decodeRowBlocks1(CImageTile1& grid, const void* data, size_t size)
{
    return decodeRows(grid, data, size, 1);
}

std::string vectorAaModeName(int mode)
{
    switch (mode) {
    case kVectorAaOn:
        return "on";
    case kVectorAaOff:
        return "off";
    default:
        return "each";
    }
}

int vectorAaModeFromName(const std::string& name)
{
    if (name == "on")
        return kVectorAaOn;
    if (name == "off")
        return kVectorAaOff;
    return kVectorAaEach;
}

} // namespace vemo
