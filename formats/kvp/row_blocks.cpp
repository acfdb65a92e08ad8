#include "formats/kvp/row_blocks.h"

#include <cstring>

namespace vemo {

namespace {

int32_t readInt32Le(const uint8_t* p)
{
    return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16
                   | uint32_t(p[3]) << 24);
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
    if (grid.width <= 0 || grid.height <= 0 || !grid.tiles)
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
    grid.compact();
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
