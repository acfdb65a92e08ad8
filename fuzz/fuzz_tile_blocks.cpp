// Fuzz target: arbitrary bytes read as a document tile block. The first byte
// picks the depth (1, 8, 16, 32 or 64 bits, by its value mod 5); the rest is
// the block, applied to a small tile image (3 by 2 tiles) that already holds
// a tile and a fill. A failed read must leave the image exactly as it was;
// after a successful one the row-record writer must cope with the result.
// The salvaging read of the same block must succeed, find damage exactly
// when the plain read failed, and without damage leave what the plain read
// left.
#include "image/tile_blocks.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

using namespace vemo;

bool readBlock(CImageTile1& im, const uint8_t* d, size_t n, size_t* bad = nullptr) { return readTileBlock1(im, d, n, bad); }
bool readBlock(CImageTile8& im, const uint8_t* d, size_t n, size_t* bad = nullptr) { return readTileBlock8(im, d, n, bad); }
bool readBlock(CImageTile16& im, const uint8_t* d, size_t n, size_t* bad = nullptr) { return readTileBlock16(im, d, n, bad); }
bool readBlock(CImageTile32& im, const uint8_t* d, size_t n, size_t* bad = nullptr) { return readTileBlock32(im, d, n, bad); }
bool readBlock(CImageTile64& im, const uint8_t* d, size_t n, size_t* bad = nullptr) { return readTileBlock64(im, d, n, bad); }
bool writeRows(const CImageTile1& im, CMemoryStream& s) { return writeTileRows1(im, s); }
bool writeRows(const CImageTile8& im, CMemoryStream& s) { return writeTileRows8(im, s); }
bool writeRows(const CImageTile16&, CMemoryStream&) { return true; } // no row form
bool writeRows(const CImageTile32& im, CMemoryStream& s) { return writeTileRows32(im, s); }
bool writeRows(const CImageTile64& im, CMemoryStream& s) { return writeTileRows64(im, s); }

// Tile presence, fill values and tile bytes, position by position.
template <class Img>
std::string stateOf(const Img& im)
{
    std::string s;
    for (int r = 0; r < im.rows; ++r)
        for (int c = 0; c < im.cols; ++c) {
            const auto* t = im.tile(c, r);
            const auto fill = im.fillValue(c, r);
            s.push_back(t ? 'T' : '-');
            s.append(reinterpret_cast<const char*>(&fill), sizeof(fill));
            if (t)
                s.append(reinterpret_cast<const char*>(t->data), t->byteCount());
        }
    return s;
}

template <class Img>
bool prepare(Img& im)
{
    if (im.width != 300)
        return false;
    im.setPixel(5, 7, typename Img::Pixel(1));
    im.setTileUniform(2, 1, typename Img::Pixel(1));
    return true;
}

template <class Img>
void run(const uint8_t* data, size_t size)
{
    Img im(300, 200), salvaged(300, 200);
    if (!prepare(im) || !prepare(salvaged))
        return;
    const std::string before = stateOf(im);
    const bool read = readBlock(im, data, size);
    if (!read && stateOf(im) != before)
        std::abort(); // a failed read changed the image
    size_t damaged = 0;
    if (!readBlock(salvaged, data, size, &damaged))
        std::abort(); // nothing but memory running out fails a salvaging read
    if ((damaged == 0) != read || (read && stateOf(salvaged) != stateOf(im)))
        std::abort(); // salvaging found damage the plain read did not, or read otherwise
    CMemoryStream rows(1 << 16);
    (void)writeRows(read ? im : salvaged, rows);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    switch (data[0] % 5) {
    case 0: run<CImageTile1>(data + 1, size - 1); break;
    case 1: run<CImageTile8>(data + 1, size - 1); break;
    case 2: run<CImageTile16>(data + 1, size - 1); break;
    case 3: run<CImageTile32>(data + 1, size - 1); break;
    default: run<CImageTile64>(data + 1, size - 1); break;
    }
    return 0;
}
