// The layer compositor over a whole document: flattenToTiles of a 4000 by
// 4000 document of 20 32-bit layers of which half hold paint, on every
// worker and on one; the same into a plain image and into 64 bits; a mixed
// stack (blend modes, masks, a clipping group, an isolated folder); and,
// when pixman is there, its OVER of the same ten painted layers as the
// floor of what straight source-over compositing costs.
#include "_manga/layer_mask.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "canvas/layer_compositor.h"
#include "core/parallel_for.h"
#include "image/image32.h"
#include "image/image64.h"
#include "image/tile_image.h"

#include <benchmark/benchmark.h>

#ifdef MARROWLARK_HAVE_PIXMAN
#include <pixman.h>
#endif

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

constexpr int kSide = 4000;
constexpr int kLayers = 20;

// Paint-like pixels: smooth per-layer gradients, mostly opaque with soft
// (partly transparent) and empty stretches, as brush strokes leave them.
uint32_t paintPixel(int layer, int x, int y)
{
    const uint32_t r = uint32_t(x / 3 + layer * 37) & 0xFFu;
    const uint32_t g = uint32_t(y / 2 + x / 7 + layer * 11) & 0xFFu;
    const uint32_t b = uint32_t((x + y) / 5 + layer * 53) & 0xFFu;
    const int band = (x + 2 * y + layer * 97) % 400;
    const uint32_t a = band < 250 ? 255u : band < 330 ? uint32_t(255 - (band - 250) * 3) : 0u;
    return (a << 24) | (r << 16) | (g << 8) | b;
}

// Every tile of the grid painted straight into its buffer.
bool paintLayer(vemo::CImageTile32& grid, int layer)
{
    for (int r = 0; r < grid.rows; ++r)
        for (int c = 0; c < grid.cols; ++c) {
            vemo::CImage32* tile = grid.getOrCreateTile(c, r);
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

struct TBenchDoc {
    vemo::TPartsBundle parts;
    std::unique_ptr<vemo::CMangaDoc> doc;
    bool ok = true;

    TBenchDoc() : doc(std::make_unique<vemo::CMangaDoc>(&parts)) { doc->setSize(kSide, kSide); }

    vemo::CMangaLayer* add(int type, int parentId = -1)
    {
        auto* l = new vemo::CMangaLayer();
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

// 20 normal layers, the even ones painted.
TBenchDoc& plainDoc()
{
    static TBenchDoc* d = [] {
        auto* b = new TBenchDoc();
        for (int i = 0; i < kLayers && b->ok; ++i) {
            vemo::CMangaLayer* l = b->add(vemo::kLayerType32Bit);
            if (l && i % 2 == 0)
                b->ok = paintLayer(l->grid32, i);
        }
        return b;
    }();
    return *d;
}

// 20 layers: ten painted ones in several blend modes, three with masks, a
// clipping group of three and an isolated folder holding four layers.
TBenchDoc& mixedDoc()
{
    static TBenchDoc* d = [] {
        auto* b = new TBenchDoc();
        const int modes[] = {1, 2, 8, 1, 7, 17, 1, 3, 12, 1};
        int painted = 0;
        for (int i = 0; i < kLayers && b->ok; ++i) {
            const bool inFolder = i >= 12 && i < 16;
            vemo::CMangaLayer* l = b->add(vemo::kLayerType32Bit, inFolder ? 17 : -1);
            if (!l)
                break;
            if (i != 16 && (i % 2 == 0 || inFolder)) {
                l->setBlendMode(modes[painted % 10]);
                b->ok = paintLayer(l->grid32, i);
                ++painted;
            }
            if (i == 5 || i == 6)
                l->setClipping(true); // clips to layer 4
            if (i == 2 || i == 8 || i == 13) {
                vemo::CLayerMask* m = l->createMask(0);
                if (m)
                    for (int y = 0; y < kSide; y += 2)
                        m->image.setPixel(y, y, 0xFFFF);
            }
            if (i == 16) {
                l->setType(vemo::kLayerTypeFolder);
                l->setBlendMode(1); // isolated; holds layers 12..15 (id 17)
                l->setOpacity(200);
            }
        }
        return b;
    }();
    return *d;
}

void flattenTiles(benchmark::State& state, TBenchDoc& d, int threads)
{
    if (!d.ok) {
        state.SkipWithError("could not build the document");
        return;
    }
    vemo::setMultiThreadEnabled(true);
    vemo::setThreadCount(threads);
    vemo::TRenderOptions options;
    for (auto _ : state) {
        vemo::CImageTile32 target;
        if (!target.resize(kSide, kSide) || !d.doc->compositor()->flattenToTiles(target, options)) {
            state.SkipWithError("flatten failed");
            break;
        }
        benchmark::DoNotOptimize(target.tiles);
    }
    vemo::setThreadCount(0);
    state.SetItemsProcessed(state.iterations() * int64_t(kSide) * kSide);
    state.SetBytesProcessed(state.iterations() * int64_t(kSide) * kSide * 4 * (kLayers / 2));
}

void BM_FlattenToTiles20Layers(benchmark::State& state)
{
    flattenTiles(state, plainDoc(), int(state.range(0)));
}
BENCHMARK(BM_FlattenToTiles20Layers)->Arg(0)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FlattenMixedStack(benchmark::State& state)
{
    flattenTiles(state, mixedDoc(), int(state.range(0)));
}
BENCHMARK(BM_FlattenMixedStack)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FlattenToImage20Layers(benchmark::State& state)
{
    TBenchDoc& d = plainDoc();
    vemo::CImage32 target;
    if (!d.ok || !target.resize(kSide, kSide)) {
        state.SkipWithError("could not build the document");
        return;
    }
    vemo::TRenderOptions options;
    for (auto _ : state) {
        if (!d.doc->compositor()->flattenToImage(target, options, nullptr)) {
            state.SkipWithError("flatten failed");
            break;
        }
        benchmark::DoNotOptimize(target.data);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kSide) * kSide);
}
BENCHMARK(BM_FlattenToImage20Layers)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FlattenToTiles64From32BitLayers(benchmark::State& state)
{
    TBenchDoc& d = plainDoc();
    if (!d.ok) {
        state.SkipWithError("could not build the document");
        return;
    }
    vemo::TRenderOptions options;
    for (auto _ : state) {
        vemo::CImageTile64 target;
        if (!target.resize(kSide, kSide) || !d.doc->compositor()->flattenToTiles64(target, options)) {
            state.SkipWithError("flatten failed");
            break;
        }
        benchmark::DoNotOptimize(target.tiles);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kSide) * kSide);
}
BENCHMARK(BM_FlattenToTiles64From32BitLayers)->Unit(benchmark::kMillisecond)->UseRealTime();

#ifdef MARROWLARK_HAVE_PIXMAN
// pixman's OVER of the ten painted layers (premultiplied) onto white, one
// thread: straight source-over with no tiles, folders or masks.
void BM_PixmanOverTenLayers(benchmark::State& state)
{
    const size_t count = size_t(kSide) * kSide;
    std::vector<std::vector<uint32_t>> layers(kLayers / 2, std::vector<uint32_t>(count));
    for (size_t k = 0; k < layers.size(); ++k)
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                const uint32_t p = paintPixel(int(2 * k), x, y);
                const uint32_t a = p >> 24;
                auto pre = [a](uint32_t c) { return (c * a + 127) / 255; };
                layers[k][size_t(y) * kSide + size_t(x)] = (a << 24) | (pre((p >> 16) & 255) << 16)
                                                            | (pre((p >> 8) & 255) << 8) | pre(p & 255);
            }
    std::vector<uint32_t> dstBits(count);
    std::vector<pixman_image_t*> sources;
    for (auto& l : layers)
        sources.push_back(pixman_image_create_bits(PIXMAN_a8r8g8b8, kSide, kSide, l.data(), kSide * 4));
    pixman_image_t* dst =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, kSide, kSide, dstBits.data(), kSide * 4);
    for (auto _ : state) {
        std::fill(dstBits.begin(), dstBits.end(), 0xFFFFFFFFu);
        for (pixman_image_t* s : sources)
            pixman_image_composite32(PIXMAN_OP_OVER, s, nullptr, dst, 0, 0, 0, 0, 0, 0, kSide, kSide);
        benchmark::DoNotOptimize(dstBits.data());
    }
    pixman_image_unref(dst);
    for (pixman_image_t* s : sources)
        pixman_image_unref(s);
    state.SetItemsProcessed(state.iterations() * int64_t(kSide) * kSide);
}
BENCHMARK(BM_PixmanOverTenLayers)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

} // namespace
