// The documents the display and compositing benchmarks share: paint-like
// pixel content and a large document of 32-bit layers built one layer at a
// time. Header-only: each benchmark is its own program.
#pragma once

#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "image/image32.h"
#include "image/tile_image.h"

#include <cstdint>
#include <memory>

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

// The tiles of the grid for which wanted(col, row) holds, created and
// painted straight into their buffers; the others are left as they are.
// False when a tile could not be had.
template <class Wanted>
bool paintLayerTiles(CImageTile32& grid, int layer, Wanted wanted)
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
                    row[x] = paintPixel(layer, c * 128 + x, r * 128 + y);
            }
        }
    return true;
}

// Every tile of the grid painted.
inline bool paintLayer(CImageTile32& grid, int layer)
{
    return paintLayerTiles(grid, layer, [](int, int) { return true; });
}

// A kSide by kSide document with its own parts, filled by add(); ok turns
// false for good once a layer could not be added.
struct TBenchDocument {
    TPartsBundle parts;
    std::unique_ptr<CMangaDoc> doc;
    bool ok = true;

    TBenchDocument() : doc(std::make_unique<CMangaDoc>(&parts)) { doc->setSize(kSide, kSide); }

    // A new layer on top of the stack, its id one past the layer count.
    // The document owns it; null (and ok false) when it could not be added.
    CMangaLayer* add(int type = kLayerType32Bit, int parentId = -1)
    {
        auto* l = new CMangaLayer();
        l->initAs(type, kSide, kSide, doc.get());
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

} // namespace bench
} // namespace vemo
