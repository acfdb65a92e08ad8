// The documents and pixel content the benchmarks share: paint-like pixel
// content, a large document of 32-bit layers built one layer at a time (the
// display and compositing benchmarks), noisy paint-like tiles and the
// banded document of the native-file benchmarks, and a folder for the files
// a benchmark writes. Header-only: each benchmark is its own program.
#pragma once

#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "image/image32.h"
#include "image/tile_image.h"

#include <QtCore/QString>
#include <QtCore/QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace vemo {
namespace bench {

constexpr int kSide = 4000;
constexpr int kLayers = 20;

// Paint-like pixels: smooth per-layer gradients, mostly opaque with soft
// (partly transparent) and empty stretches, as brush strokes leave them.
inline uint32_t paintPixel(int layer, int x, int y)
{
    const uint32_t r = uint32_t(x / 3 + layer * 37) & 0xFFu;
    const uint32_t g = uint32_t(y / 2 + x / 7 + layer * 11) & 0xFFu;
    const uint32_t b = uint32_t((x + y) / 5 + layer * 53) & 0xFFu;
    const int band = (x + 2 * y + layer * 97) % 400;
    const uint32_t a = band < 250 ? 255u : band < 330 ? uint32_t(255 - (band - 250) * 3) : 0u;
    return (a << 24) | (r << 16) | (g << 8) | b;
}

// A straight pixel premultiplied by its alpha, rounded.
inline uint32_t premultiplied(uint32_t p)
{
    const uint32_t a = p >> 24;
    auto pre = [a](uint32_t c) { return (c * a + 127) / 255; };
    return (a << 24) | (pre((p >> 16) & 255) << 16) | (pre((p >> 8) & 255) << 8) | pre(p & 255);
}

// The tiles of the grid for which wanted(col, row) holds, in row order,
// created and painted with pixel(x, y) of grid coordinates straight into
// their buffers; the others are left as they are. False when a tile could
// not be had.
template <class Wanted, class Pixel>
bool paintTilesWith(CImageTile32& grid, Wanted wanted, Pixel pixel)
{
    for (int r = 0; r < grid.rows; ++r)
        for (int c = 0; c < grid.cols; ++c) {
            if (!wanted(c, r))
                continue;
            CImage32* tile = grid.getOrCreateTile(c, r);
            if (!tile)
                return false;
            for (int y = 0; y < 128; ++y) {
                uint32_t* row = tile->pixelAddress(0, y);
                for (int x = 0; x < 128; ++x)
                    row[x] = pixel(c * 128 + x, r * 128 + y);
            }
        }
    return true;
}

// The tiles for which wanted(col, row) holds, painted with the layer's paint.
template <class Wanted>
bool paintLayerTiles(CImageTile32& grid, int layer, Wanted wanted)
{
    return paintTilesWith(grid, wanted, [layer](int x, int y) { return paintPixel(layer, x, y); });
}

// Every tile of the grid painted.
inline bool paintLayer(CImageTile32& grid, int layer)
{
    return paintLayerTiles(grid, layer, [](int, int) { return true; });
}

// A document with its own parts (kSide by kSide unless sized otherwise),
// filled by add(); ok turns false for good once a layer could not be added.
struct TBenchDocument {
    TPartsBundle parts;
    std::unique_ptr<CMangaDoc> doc;
    int width;
    int height;
    bool ok = true;

    explicit TBenchDocument(int w = kSide, int h = kSide)
        : doc(std::make_unique<CMangaDoc>(&parts)), width(w), height(h)
    {
        doc->setSize(w, h);
    }

    // A new layer of the document's size on top of the stack, its id one
    // past the layer count. The document owns it; null (and ok false) when
    // it could not be added.
    CMangaLayer* add(int type = kLayerType32Bit, int parentId = -1)
    {
        auto* l = new CMangaLayer();
        l->initAs(type, width, height, doc.get());
        l->setId(doc->layerCount() + 1);
        l->setParentId(parentId);
        if (!doc->layers().insert(l, doc->layerCount())) {
            delete l;
            ok = false;
            return nullptr;
        }
        return l;
    }
};

// ---- Content for the file, history and tile benchmarks

// Paint-like opaque pixels: smooth gradients with a little low-bit noise
// from a running seed, so a compressor finds some but not all repetition
// (as in painted strokes, unlike a flat colour or white noise).
inline uint32_t noisyPixel(int x, int y, uint32_t& seed)
{
    seed = seed * 1664525u + 1013904223u;
    const uint32_t noise = (seed >> 24) & 3u;
    const uint32_t r = (uint32_t(x) / 3u + noise) & 0xFFu;
    const uint32_t g = (uint32_t(y) / 2u + uint32_t(x) / 7u) & 0xFFu;
    const uint32_t b = (uint32_t(x + y) / 5u + noise) & 0xFFu;
    return 0xFF000000u | (r << 16) | (g << 8) | b;
}

// The green channel of noisyPixel, for 8-bit grids.
inline uint8_t noisyGrayPixel(int x, int y, uint32_t& seed)
{
    return uint8_t(noisyPixel(x, y, seed) >> 8);
}

// The tiles for which wanted(col, row) holds, painted with noisyPixel from
// one seed.
template <class Wanted>
bool paintNoisyTiles(CImageTile32& grid, uint32_t seed, Wanted wanted)
{
    return paintTilesWith(grid, wanted, [&seed](int x, int y) { return noisyPixel(x, y, seed); });
}

// The layer content of the file benchmarks: the tiles of a diagonal band
// (a different one per layer) get pixels, from a seed of the layer's own;
// with uniformTiles every 17th of them is a uniform tile instead. Returns
// the number of tiles painted with pixels (uniform ones not counted); stops
// early when a tile could not be had.
template <class Grid, class Pixel>
size_t paintBandedLayer(Grid& grid, int layer, Pixel (*pixel)(int, int, uint32_t&),
                        bool uniformTiles = true)
{
    uint32_t seed = 977u * uint32_t(layer + 1);
    size_t painted = 0;
    for (int r = 0; r < grid.rows; ++r)
        for (int c = 0; c < grid.cols; ++c) {
            if ((c + r + layer * 3) % 32 >= 16)
                continue;
            if (uniformTiles && (c * 31 + r) % 17 == 0) {
                grid.setTileUniform(c, r, pixel(c, r, seed));
                continue;
            }
            auto* t = grid.getOrCreateTile(c, r);
            if (!t)
                return painted;
            for (int y = 0; y < 128; ++y)
                for (int x = 0; x < 128; ++x)
                    t->data[size_t(y) * 128 + size_t(x)] = pixel(c * 128 + x, r * 128 + y, seed);
            ++painted;
        }
    return painted;
}

// The document of the native-file benchmarks: kSide by kSide, kLayers
// banded layers, 32-bit but for one 8-bit layer (index 7). rawBytes counts
// the bytes of the tiles painted with pixels.
struct TBandedDocument {
    TPartsBundle parts;
    std::unique_ptr<CMangaDoc> doc = std::make_unique<CMangaDoc>(&parts);
    int64_t rawBytes = 0;

    TBandedDocument()
    {
        doc->resetWithSize(kSide, kSide);
        for (int i = 0; i < kLayers; ++i) {
            int pos = 0;
            if (i == 7) {
                if (CMangaLayer* layer = doc->addLayer8(pos, false, 0))
                    rawBytes += int64_t(paintBandedLayer(layer->grid8, i, &noisyGrayPixel))
                                * 128 * 128;
            } else if (CMangaLayer* layer = doc->addLayer32(pos, false, false)) {
                rawBytes += int64_t(paintBandedLayer(layer->grid32, i, &noisyPixel)) * 128 * 128 * 4;
            }
        }
    }
};

// A temporary folder, removed with the object, for the files a benchmark
// writes.
struct TBenchFolder {
    QTemporaryDir dir;

    std::wstring file(const char* name) const
    {
        return dir.filePath(QString::fromLatin1(name)).toStdWString();
    }
};

// A disc over the middle of a 4000 by 4000 selection, fully selected inside
// a radius of 1400 and fading out to 1500: most tiles wholly in or out, a
// ring of tiles mixed.
inline void paintDiscSelection(CImageTile8& selection)
{
    const int w = selection.width, h = selection.height;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int64_t dx = x - w / 2, dy = y - h / 2;
            const int64_t d2 = dx * dx + dy * dy;
            if (d2 < 1400LL * 1400)
                selection.setPixel(x, y, 255);
            else if (d2 < 1500LL * 1500)
                selection.setPixel(x, y, uint8_t(255 - (d2 - 1400LL * 1400) * 254 / (1500LL * 1500 - 1400LL * 1400)));
        }
}

} // namespace bench
} // namespace vemo
