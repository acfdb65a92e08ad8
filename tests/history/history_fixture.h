// Documents and edits for the history tests: a document of layers of one
// depth with masks (one of them of another size than its layer and placed
// off it) and a selection, and pixel painting into any grid that leaves it
// compacted, as the edit commands leave it.
#pragma once

#include "_manga/layer_mask.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "_manga/manga_select.h"
#include "history/undo_history.h"

#include <cstdint>
#include <memory>
#include <random>

namespace vemo::test {

constexpr int kDocW = 384;
constexpr int kDocH = 320;

// Pixel values per depth, few enough that uniform cells occur.
template <class T>
typename CImageTile<T, 128>::Pixel samplePixel(std::mt19937& rng);

template <>
inline uint8_t samplePixel<CImage1>(std::mt19937& rng)
{
    return uint8_t(rng() & 1);
}
template <>
inline uint8_t samplePixel<CImage8>(std::mt19937& rng)
{
    static const uint8_t v[] = {0, 50, 255};
    return v[rng() % 3];
}
template <>
inline uint16_t samplePixel<CImage16>(std::mt19937& rng)
{
    static const uint16_t v[] = {0, 1000, 65535};
    return v[rng() % 3];
}
template <>
inline uint32_t samplePixel<CImage32>(std::mt19937& rng)
{
    static const uint32_t v[] = {0, 0xFF102030u, 0x80FFFFFFu};
    return v[rng() % 3];
}
template <>
inline uint64_t samplePixel<CImage64>(std::mt19937& rng)
{
    static const uint64_t v[] = {0, 0xFFFF000011112222ull, 0x8000FFFF00000000ull};
    return v[rng() % 3];
}

// A random rectangle inside w by h, at least 1 by 1.
inline TRect randomRect(std::mt19937& rng, int w, int h)
{
    const int x = int(rng() % unsigned(w)), y = int(rng() % unsigned(h));
    const int rw = 1 + int(rng() % unsigned(w - x)), rh = 1 + int(rng() % unsigned(h - y));
    return TRect(x, y, rw, rh);
}

// Paints rect: either one value all over (often a uniform cell) or a few
// random strokes, then compacts the cells touched.
template <class T>
void paintRect(CImageTile<T, 128>& grid, const TRect& rect, std::mt19937& rng)
{
    using Pixel = typename CImageTile<T, 128>::Pixel;
    if (rng() % 2) {
        const Pixel v = samplePixel<T>(rng);
        for (int y = rect.y; y < rect.y + rect.height; ++y)
            for (int x = rect.x; x < rect.x + rect.width; ++x)
                grid.setPixel(x, y, v);
    } else {
        for (int y = rect.y; y < rect.y + rect.height; y += 1 + int(rng() % 7))
            for (int x = rect.x; x < rect.x + rect.width; x += 1 + int(rng() % 5))
                grid.setPixel(x, y, samplePixel<T>(rng));
    }
    grid.compactRect(rect);
}

// A layer of kind for the document (owned by the caller until inserted).
inline CMangaLayer* newLayer(CMangaDoc& doc, int kind, int id)
{
    auto* layer = new CMangaLayer();
    layer->initAs(kind, doc.width(), doc.height(), &doc);
    layer->setId(id);
    layer->setName(L"L" + std::to_wstring(id));
    return layer;
}

// The pixel grid of a layer's kind, by its depth.
template <class F>
void withKindGrid(CMangaLayer& layer, F&& f)
{
    switch (layer.type()) {
    case kLayerType1Bit:
        f(layer.grid1);
        break;
    case kLayerType8Bit:
        f(layer.grid8);
        break;
    case kLayerType16Bit:
        f(layer.grid16);
        break;
    case kLayerType32Bit:
        f(layer.grid32);
        break;
    case kLayerType64Bit:
        f(layer.grid64);
        break;
    default:
        break;
    }
}

// A document of four layers of kind (ids 1..4) over a folder (id 5) at the
// top, painted; layer 1 has a mask of the layer's size, layer 2 a larger
// mask placed off the canvas; one selection with a painted rectangle.
struct TTestDocument {
    TPartsBundle parts;
    std::unique_ptr<CMangaDoc> doc;

    explicit TTestDocument(int kind, uint32_t seed = 1)
    {
        doc = std::make_unique<CMangaDoc>(&parts);
        doc->setSize(kDocW, kDocH);
        (void)doc->addSizedSelection(kDocW, kDocH);
        std::mt19937 rng(seed);
        for (int i = 0; i < 4; ++i) {
            CMangaLayer* layer = newLayer(*doc, kind, i + 1);
            withKindGrid(*layer, [&](auto& grid) {
                for (int k = 0; k < 3; ++k)
                    paintRect(grid, randomRect(rng, kDocW, kDocH), rng);
            });
            (void)doc->layers().insert(layer, doc->layerCount());
        }
        CMangaLayer* folder = newLayer(*doc, kLayerTypeFolder, 5);
        folder->setBlendMode(0);
        (void)doc->layers().insert(folder, doc->layerCount());

        CLayerMask* m1 = doc->layerAt(1)->createMask(0);
        paintRect(m1->image, TRect(10, 10, 200, 90), rng);
        CLayerMask* m2 = doc->layerAt(2)->createMask(1);
        m2->resize(kDocW + 300, kDocH + 200);
        m2->setOffset(-256, -128);
        paintRect(m2->image, TRect(0, 0, 140, 140), rng);
        paintRect(m2->image, TRect(kDocW + 200, kDocH + 100, 90, 90), rng);
        m2->image.setPixel(kDocW + 250, kDocH + 150, 0xFFFF); // beyond the layer's size

        CMangaSelect* s = doc->currentSelection();
        paintRect(s->mask, TRect(30, 40, 150, 150), rng);
        s->mode = kSelectModeShape;
        doc->setCurrentLayer(0);
    }
};

} // namespace vemo::test
