// The layer compositor over a whole document: flattenToTiles of a 4000 by
// 4000 document of 20 32-bit layers of which half hold paint, on every
// worker and on one; the same into a plain image and into 64 bits; a mixed
// stack (blend modes, masks, a clipping group, an isolated folder); and,
// when pixman is there, its OVER of the same ten painted layers as the
// floor of what straight source-over compositing costs.
#include "_manga/layer_mask.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "bench/bench_documents.h"
#include "core/parallel_for.h"
#include "image/image32.h"
#include "image/image64.h"
#include "image/tile_image.h"
#include "render/layer_compositor.h"

#include <benchmark/benchmark.h>

#ifdef MARROWLARK_HAVE_PIXMAN
#include <pixman.h>
#endif

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

using vemo::bench::kLayers;
using vemo::bench::kSide;
using vemo::bench::paintLayer;
using TBenchDoc = vemo::bench::TBenchDocument;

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
        benchmark::DoNotOptimize(target.tileAt(0));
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
        benchmark::DoNotOptimize(target.tileAt(0));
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
                layers[k][size_t(y) * kSide + size_t(x)] =
                    vemo::bench::premultiplied(vemo::bench::paintPixel(int(2 * k), x, y));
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
