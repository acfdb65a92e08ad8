// Fuzz target: arbitrary bytes loaded as a tile stream. The first byte picks
// the depth (1, 8, 16, 32 or 64 bits, by its value mod 5); the rest is the
// stream, loaded into a small tile image (3 by 2 tiles) that already holds a
// tile and a fill. A failed load must leave the image exactly as it was; a
// successful one must survive a store and a reload unchanged.
#include "image/tile_stream.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

using namespace vemo;

bool storeTiles(CTileStream& s, const CImageTile1& im) { return s.storeTiles1(im, nullptr); }
bool storeTiles(CTileStream& s, const CImageTile8& im) { return s.storeTiles8(im, nullptr); }
bool storeTiles(CTileStream& s, const CImageTile16& im) { return s.storeTiles16(im, nullptr); }
bool storeTiles(CTileStream& s, const CImageTile32& im) { return s.storeTiles32(im, nullptr); }
bool storeTiles(CTileStream& s, const CImageTile64& im) { return s.storeTiles64(im, nullptr); }
bool loadTiles(CTileStream& s, CImageTile1& im) { return s.loadTiles1(im); }
bool loadTiles(CTileStream& s, CImageTile8& im) { return s.loadTiles8(im); }
bool loadTiles(CTileStream& s, CImageTile16& im) { return s.loadTiles16(im); }
bool loadTiles(CTileStream& s, CImageTile32& im) { return s.loadTiles32(im); }
bool loadTiles(CTileStream& s, CImageTile64& im) { return s.loadTiles64(im); }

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
std::string pixelsOf(const Img& im)
{
    std::string s;
    for (int y = 0; y < im.height; ++y)
        for (int x = 0; x < im.width; ++x) {
            const auto v = im.getPixel(x, y);
            s.append(reinterpret_cast<const char*>(&v), sizeof(v));
        }
    return s;
}

template <class Img>
void run(const uint8_t* data, size_t size)
{
    Img im(300, 200);
    if (im.width != 300)
        return;
    (void)im.getOrCreateTile(0, 0);
    im.setPixel(5, 7, typename Img::Pixel(1));
    im.setTileUniform(2, 1, typename Img::Pixel(1));

    auto* stream = new CMemoryStream(CTileStream::kStreamGrowStep);
    if (!stream->assign(data, int64_t(size))) {
        delete stream;
        return;
    }
    CTileStream s(CTileStream::kBlockSnappy, stream);
    const std::string before = stateOf(im);
    if (!loadTiles(s, im)) {
        if (stateOf(im) != before)
            std::abort(); // a failed load changed the image
        return;
    }
    // What loaded must come back the same through a store of its own.
    CTileStream again;
    Img copy(300, 200);
    if (!storeTiles(again, im) || !loadTiles(again, copy) || pixelsOf(copy) != pixelsOf(im))
        std::abort();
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
