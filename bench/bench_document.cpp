// The document's layer stack: what creating, duplicating and deleting layers
// cost on a large canvas as the stack fills up to a thousand layers (and
// what one new layer costs and allocates on its own), and
// what the tree queries cost on a full stack of deeply nested folders, where
// every query walks the parent ids. Each operation should stay far below a
// 16 ms frame; the counter "s_per_op" gives the time of one (in seconds,
// with the usual prefixes: 1.5m is 1.5 ms, 20u is 20 microseconds).
//
// The whole-document sizes on 20 fully painted 4000 x 4000 layers:
//   - BM_DocumentImageSize: Image Size to 6000 x 6000 and back, bilinear;
//   - BM_VipsResize (when libvips is there): vips_resize of the same 20
//     layers to 6000 x 6000 and back, each written to memory, on libvips'
//     own threads (aim: ours within 1.5 times of it);
//   - BM_DocumentCanvasSize: Canvas Size by 256 pixels at the centre and
//     back, a tile move (aim: far below a second).
#include "_manga/manga_doc.h"
#include "_manga/document_reshape.h"
#include "_manga/manga_layer.h"
#include "image/image_base.h"

#include <benchmark/benchmark.h>

#ifdef MARROWLARK_HAVE_VIPS
#include <vips/vips.h>
#endif

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

using vemo::CMangaDoc;
using vemo::CMangaLayer;

constexpr int kCanvas = 4000;
constexpr int kOps = 1000;

// Seconds per operation from a count of operations per iteration.
benchmark::Counter perOp(int opsPerIteration)
{
    return benchmark::Counter(double(opsPerIteration),
                              benchmark::Counter::kIsIterationInvariantRate
                                  | benchmark::Counter::kInvert);
}

std::unique_ptr<CMangaDoc> newDocument(vemo::TPartsBundle& parts, int size)
{
    auto doc = std::make_unique<CMangaDoc>(&parts);
    doc->resetWithSize(size, size);
    return doc;
}

// A few painted tiles, as a small stroke leaves them: what a copy carries.
void paintTiles(CMangaLayer& layer)
{
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 2; ++col)
            if (vemo::CImage32* t = layer.grid32.getOrCreateTile(col + 10, row + 10))
                t->fill(0xFF336699u);
}

// ---- Creating, duplicating, deleting

// Adds 1000 empty 32-bit layers to a 4000 x 4000 document, one above the
// other, each getting an id, a unique name and the current layer's caches.
void BM_DocumentAddLayers(benchmark::State& state)
{
    vemo::TPartsBundle parts;
    for (auto _ : state) {
        state.PauseTiming();
        auto doc = newDocument(parts, kCanvas);
        state.ResumeTiming();
        int pos = 0;
        for (int i = 0; i < kOps; ++i)
            benchmark::DoNotOptimize(doc->addLayer32(pos, true, false));
        state.PauseTiming();
        if (doc->layerCount() != kOps)
            state.SkipWithError("a layer was refused");
        doc.reset();
        state.ResumeTiming();
    }
    state.counters["s_per_op"] = perOp(kOps);
}
BENCHMARK(BM_DocumentAddLayers)->Unit(benchmark::kMillisecond)->Iterations(3);

// One new empty 32-bit layer on a 4000 x 4000 document, removed again outside
// the timing: its five grids, their reduced levels and the saved-tile grids.
// Counters "allocs" and "bytes" give what it asked of the image allocator.
std::atomic<uint64_t> g_newLayerAllocs{0};
std::atomic<uint64_t> g_newLayerBytes{0};

bool countAllocation(size_t size)
{
    g_newLayerAllocs.fetch_add(1, std::memory_order_relaxed);
    g_newLayerBytes.fetch_add(size, std::memory_order_relaxed);
    return false;
}

void BM_DocumentNewLayer(benchmark::State& state)
{
    vemo::TPartsBundle parts;
    auto doc = newDocument(parts, kCanvas);
    const vemo::CImageAllocFailScope counting(&countAllocation);
    g_newLayerAllocs = 0;
    g_newLayerBytes = 0;
    for (auto _ : state) {
        int pos = 0;
        if (!doc->addLayer32(pos, true, false)) {
            state.SkipWithError("the layer was refused");
            return;
        }
        state.PauseTiming();
        doc->layers().removeAt(pos);
        state.ResumeTiming();
    }
    // The removal frees only, so every allocation counted is the new layer's.
    state.counters["allocs"] = benchmark::Counter(double(g_newLayerAllocs.load()),
                                                  benchmark::Counter::kAvgIterations);
    state.counters["bytes"] = benchmark::Counter(double(g_newLayerBytes.load()),
                                                 benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_DocumentNewLayer)->Unit(benchmark::kMicrosecond)->UseRealTime()->Iterations(200);

// Duplicates the current layer (four painted tiles) 1000 times above
// itself, as the duplicate command does: a full copy, then a fresh id.
void BM_DocumentDuplicateLayers(benchmark::State& state)
{
    vemo::TPartsBundle parts;
    for (auto _ : state) {
        state.PauseTiming();
        auto doc = newDocument(parts, kCanvas);
        int pos = 0;
        paintTiles(*doc->addLayer32(pos, true, false));
        state.ResumeTiming();
        for (int i = 0; i < kOps; ++i) {
            const int cur = doc->currentLayerIndex();
            CMangaLayer* copy = doc->insertLayerCopy(cur, doc->layerAt(cur));
            if (copy)
                copy->setId(doc->maxLayerId() + 1);
        }
        state.PauseTiming();
        if (doc->layerCount() != kOps + 1)
            state.SkipWithError("a copy was refused");
        doc.reset();
        state.ResumeTiming();
    }
    state.counters["s_per_op"] = perOp(kOps);
}
BENCHMARK(BM_DocumentDuplicateLayers)->Unit(benchmark::kMillisecond)->Iterations(3);

// Deletes 1000 layers from the top of a full stack: the layer goes and the
// one below becomes current with its caches.
void BM_DocumentDeleteLayers(benchmark::State& state)
{
    vemo::TPartsBundle parts;
    for (auto _ : state) {
        state.PauseTiming();
        auto doc = newDocument(parts, kCanvas);
        int pos = 0;
        for (int i = 0; i < kOps + 1; ++i)
            paintTiles(*doc->addLayer32(pos, true, false));
        state.ResumeTiming();
        for (int i = 0; i < kOps; ++i) {
            const int cur = doc->currentLayerIndex();
            doc->layers().removeAt(cur);
            doc->setCurrentLayer(cur - 1);
        }
        state.PauseTiming();
        if (doc->layerCount() != 1)
            state.SkipWithError("a layer was left");
        doc.reset();
        state.ResumeTiming();
    }
    state.counters["s_per_op"] = perOp(kOps);
}
BENCHMARK(BM_DocumentDeleteLayers)->Unit(benchmark::kMillisecond)->Iterations(3);

// ---- Tree queries

// 1024 layers: 100 folders nested one inside the next, each holding nine
// layers (every third clipping onto the one below) besides the next folder,
// and 24 layers at top level. The canvas is small: no query reads pixels.
class CDeepTree {
public:
    static constexpr int kDepth = 100;
    static constexpr int kPerFolder = 9;

    CDeepTree()
    {
        doc = newDocument(parts, 256);
        int id = 1;
        addFolder(0, -1, id);
        for (int i = 0; doc->layerCount() < CMangaDoc::kMaxLayers; ++i)
            add(vemo::kLayerType32Bit, -1, id++, i % 3 == 2);
        doc->setCurrentLayer(0);
    }

    vemo::TPartsBundle parts;
    std::unique_ptr<CMangaDoc> doc;

private:
    void add(int kind, int parent, int id, bool clipping)
    {
        auto* l = new CMangaLayer();
        l->initAs(kind, doc->width(), doc->height(), doc.get());
        l->setId(id);
        l->setParentId(parent);
        l->setClipping(clipping);
        if (kind == vemo::kLayerTypeFolder)
            l->setBlendMode(0);
        if (!doc->layers().insert(l, doc->layerCount()))
            delete l;
    }

    // The folder's contents go first (below it), then the folder entry.
    void addFolder(int depth, int parent, int& id)
    {
        const int folderId = id++;
        if (depth + 1 < kDepth)
            addFolder(depth + 1, folderId, id);
        for (int i = 0; i < kPerFolder; ++i)
            add(vemo::kLayerType32Bit, folderId, id++, i % 3 == 2);
        add(vemo::kLayerTypeFolder, parent, folderId, false);
    }
};

CDeepTree& deepTree()
{
    static CDeepTree tree;
    return tree;
}

// Runs the query on every listed index (every layer when the list is
// empty) in each iteration.
template <class F>
void runQuery(benchmark::State& state, F query, bool foldersOnly = false)
{
    CMangaDoc& doc = *deepTree().doc;
    if (doc.layerCount() != CMangaDoc::kMaxLayers) {
        state.SkipWithError("tree setup failed");
        return;
    }
    std::vector<int> indices;
    for (int i = 0; i < doc.layerCount(); ++i)
        if (!foldersOnly || doc.layerAt(i)->isFolder())
            indices.push_back(i);
    for (auto _ : state)
        for (const int i : indices)
            benchmark::DoNotOptimize(query(doc, i));
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(indices.size()));
    state.counters["s_per_op"] = perOp(int(indices.size()));
}

template <class F>
void runOverAllLayers(benchmark::State& state, F query)
{
    runQuery(state, query, false);
}

void BM_TreeVisibleInTree(benchmark::State& state)
{
    runOverAllLayers(state, [](CMangaDoc& d, int i) { return d.isLayerVisibleInTree(i); });
}
BENCHMARK(BM_TreeVisibleInTree)->Unit(benchmark::kMillisecond);

void BM_TreeEditableInTree(benchmark::State& state)
{
    runOverAllLayers(state, [](CMangaDoc& d, int i) { return d.isLayerEditableInTree(i); });
}
BENCHMARK(BM_TreeEditableInTree)->Unit(benchmark::kMillisecond);

void BM_TreeSelectedInTree(benchmark::State& state)
{
    runOverAllLayers(state, [](CMangaDoc& d, int i) { return d.isLayerSelectedInTree(i); });
}
BENCHMARK(BM_TreeSelectedInTree)->Unit(benchmark::kMillisecond);

void BM_TreeLayerDepth(benchmark::State& state)
{
    runOverAllLayers(state, [](CMangaDoc& d, int i) { return d.layerDepth(i); });
}
BENCHMARK(BM_TreeLayerDepth)->Unit(benchmark::kMillisecond);

void BM_TreeTopLevelIndex(benchmark::State& state)
{
    runOverAllLayers(state, [](CMangaDoc& d, int i) { return d.topLevelIndex(i); });
}
BENCHMARK(BM_TreeTopLevelIndex)->Unit(benchmark::kMillisecond);

void BM_TreeClipBaseIndex(benchmark::State& state)
{
    runOverAllLayers(state, [](CMangaDoc& d, int i) { return d.clipBaseIndex(i); });
}
BENCHMARK(BM_TreeClipBaseIndex)->Unit(benchmark::kMillisecond);

void BM_TreeHasClippingAbove(benchmark::State& state)
{
    runOverAllLayers(state, [](CMangaDoc& d, int i) { return d.hasClippingAbove(i); });
}
BENCHMARK(BM_TreeHasClippingAbove)->Unit(benchmark::kMillisecond);

void BM_TreeFolderRange(benchmark::State& state)
{
    runOverAllLayers(state, [](CMangaDoc& d, int i) {
        int first = 0, last = 0;
        return d.folderRange(i, first, last) ? first : -1;
    });
}
BENCHMARK(BM_TreeFolderRange)->Unit(benchmark::kMillisecond);

// Over the 100 folders only: each query looks at every layer of the stack.
void BM_TreeFolderContents(benchmark::State& state)
{
    runQuery(state, [](CMangaDoc& d, int i) { return d.folderContents(i).size(); }, true);
}
BENCHMARK(BM_TreeFolderContents)->Unit(benchmark::kMillisecond);

void BM_TreeShownRows(benchmark::State& state)
{
    CMangaDoc& doc = *deepTree().doc;
    std::vector<CMangaLayer*> layers;
    std::vector<int> indices;
    for (auto _ : state) {
        layers.clear();
        indices.clear();
        doc.shownRows(layers, indices);
        benchmark::DoNotOptimize(indices.data());
    }
    state.counters["s_per_op"] = perOp(1);
}
BENCHMARK(BM_TreeShownRows)->Unit(benchmark::kMillisecond);

// ---- Whole-document sizes

constexpr int kSizeLayers = 20;
constexpr int kSizeSide = 4000;
constexpr int kSizeLarge = 6000;

uint32_t paintPixel(int layer, int x, int y)
{
    return 0xFF000000u | uint32_t((x * 7 + layer * 31) & 0xFF) << 16 |
           uint32_t((y * 5 + layer * 17) & 0xFF) << 8 | uint32_t((x + y) & 0xFF);
}

// A 4000 x 4000 document of 20 fully painted 32-bit layers, made once.
CMangaDoc& sizeDocument(vemo::TPartsBundle& parts)
{
    static std::unique_ptr<CMangaDoc> doc;
    if (!doc) {
        doc = newDocument(parts, kSizeSide);
        doc->initNew(kSizeSide, kSizeSide, vemo::kLayerType32Bit);
        int pos = 0;
        for (int i = 1; i < kSizeLayers; ++i)
            (void)doc->addLayer32(pos, false, false);
        for (int i = 0; i < doc->layerCount(); ++i) {
            vemo::CImageTile32& grid = doc->layerAt(i)->grid32;
            for (int y = 0; y < kSizeSide; ++y)
                for (int x = 0; x < kSizeSide; ++x)
                    grid.setPixel(x, y, paintPixel(i, x, y));
        }
    }
    return *doc;
}

void BM_DocumentImageSize(benchmark::State& state)
{
    static vemo::TPartsBundle parts;
    CMangaDoc& doc = sizeDocument(parts);
    for (auto _ : state) {
        resizeImage(doc, kSizeLarge, kSizeLarge, 1, nullptr);
        resizeImage(doc, kSizeSide, kSizeSide, 1, nullptr);
    }
    state.counters["s_per_op"] = perOp(2);
}
BENCHMARK(BM_DocumentImageSize)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_DocumentCanvasSize(benchmark::State& state)
{
    static vemo::TPartsBundle parts;
    CMangaDoc& doc = sizeDocument(parts);
    for (auto _ : state) {
        (void)resizeCanvasAnchored(doc, kSizeSide + 256, kSizeSide + 256, 4, true, nullptr);
        (void)resizeCanvasAnchored(doc, kSizeSide, kSizeSide, 4, true, nullptr);
    }
    state.counters["s_per_op"] = perOp(2);
}
BENCHMARK(BM_DocumentCanvasSize)->Unit(benchmark::kMillisecond)->Iterations(2);

#ifdef MARROWLARK_HAVE_VIPS
// vips_resize of one layer by the factor, written to memory (g_free it).
void* vipsResize(VipsImage* in, double scale, size_t& size)
{
    VipsImage* out = nullptr;
    if (vips_resize(in, &out, scale, "kernel", VIPS_KERNEL_LINEAR, nullptr) != 0)
        return nullptr;
    void* memory = vips_image_write_to_memory(out, &size);
    g_object_unref(out);
    return memory;
}

void BM_VipsResize(benchmark::State& state)
{
    if (VIPS_INIT("bench_document") != 0) {
        state.SkipWithError("libvips did not start");
        return;
    }
    vips_cache_set_max(0);
    std::vector<std::vector<uint32_t>> layers(static_cast<size_t>(kSizeLayers));
    for (int i = 0; i < kSizeLayers; ++i) {
        layers[size_t(i)].resize(size_t(kSizeSide) * kSizeSide);
        for (int y = 0; y < kSizeSide; ++y)
            for (int x = 0; x < kSizeSide; ++x)
                layers[size_t(i)][size_t(y) * kSizeSide + size_t(x)] = paintPixel(i, x, y);
    }
    const double up = double(kSizeLarge) / kSizeSide;
    for (auto _ : state) {
        for (std::vector<uint32_t>& px : layers) {
            VipsImage* in = vips_image_new_from_memory(px.data(), px.size() * 4, kSizeSide,
                                                       kSizeSide, 4, VIPS_FORMAT_UCHAR);
            size_t size = 0;
            void* large = in ? vipsResize(in, up, size) : nullptr;
            if (in)
                g_object_unref(in);
            if (!large) {
                state.SkipWithError(vips_error_buffer());
                return;
            }
            VipsImage* back = vips_image_new_from_memory(large, size, kSizeLarge, kSizeLarge, 4,
                                                         VIPS_FORMAT_UCHAR);
            void* small = back ? vipsResize(back, 1.0 / up, size) : nullptr;
            if (back)
                g_object_unref(back);
            g_free(large);
            g_free(small);
        }
    }
    state.counters["s_per_op"] = perOp(2);
}
BENCHMARK(BM_VipsResize)->Unit(benchmark::kMillisecond)->Iterations(1);
#endif

} // namespace
