// The undo history's hot paths beside bare Snappy on the same bytes: the
// record of a stroke over 200 tiles of a 32-bit layer (pushed from its dirty
// cells) and of a whole 4000 by 4000 layer, pushed, and undone and redone.
// An undo compresses the state it overwrites (for the redo) and
// decompresses the record, a redo decompresses once more, so the peer of an
// undo-and-redo pair is one compression and two decompressions. The
// counters show the bytes a record keeps.
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "bench/bench_documents.h"
#include "history/history_apply.h"
#include "history/undo_history.h"
#include "image/dirty_grid.h"
#include "image/tile_image.h"

#include <benchmark/benchmark.h>
#include <snappy.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace vemo;

constexpr size_t kTileBytes = 128 * 128 * 4;

// Paints `tiles` tiles row by row from the top left with paint-like
// content (bench::noisyPixel), straight into their buffers.
void paintTiles(CImageTile32& grid, int tiles)
{
    (void)bench::paintNoisyTiles(grid, 12345u,
                                 [&](int c, int r) { return r * grid.cols + c < tiles; });
}

// A w by h document with a selection of its size and one 32-bit layer,
// current, whose first `tiles` tiles are painted.
struct TBenchDocument : bench::TBenchDocument {
    CMangaLayer* layer = nullptr;

    TBenchDocument(int w, int h, int tiles) : bench::TBenchDocument(w, h)
    {
        (void)doc->addSizedSelection(w, h);
        layer = add();
        if (layer)
            paintTiles(layer->grid32, tiles);
        doc->setCurrentLayer(0);
    }
};

// The painted tiles' pixel buffers, for the peer.
std::vector<const char*> tileBuffers(const CImageTile32& grid)
{
    std::vector<const char*> list;
    grid.forEachTile([&list](size_t, const CImage32& tile) {
        list.push_back(reinterpret_cast<const char*>(tile.data));
    });
    return list;
}

void setBytes(benchmark::State& state, size_t tiles)
{
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(tiles * kTileBytes));
}

// ---- A stroke over 200 tiles of a 32-bit layer

constexpr int kStrokeTiles = 200;

CDirtyGrid strokeCells(const CMangaLayer& layer)
{
    CDirtyGrid dirty(layer.width(), layer.height(), 128);
    for (int i = 0; i < kStrokeTiles; ++i)
        dirty.markRect(TRect((i % layer.grid32.cols) * 128, (i / layer.grid32.cols) * 128, 128, 128));
    return dirty;
}

void BM_StrokePush(benchmark::State& state)
{
    TBenchDocument b(4096, 4096, kStrokeTiles);
    const CDirtyGrid dirty = strokeCells(*b.layer);
    CMangaUndo history(b.doc.get());
    int64_t kept = 0;
    for (auto _ : state) {
        if (!history.pushRegions32(b.layer->grid32, dirty, 0, "Brush"))
            state.SkipWithError("push failed");
        kept = history.lastEntry()->memoryUsage();
        state.PauseTiming();
        history.clear();
        state.ResumeTiming();
    }
    setBytes(state, kStrokeTiles);
    state.counters["kept_bytes"] = double(kept);
}
BENCHMARK(BM_StrokePush)->Unit(benchmark::kMillisecond);

void BM_StrokeUndoRedo(benchmark::State& state)
{
    TBenchDocument b(4096, 4096, kStrokeTiles);
    CMangaUndo history(b.doc.get());
    if (!history.pushRegions32(b.layer->grid32, strokeCells(*b.layer), 0, "Brush"))
        state.SkipWithError("push failed");
    for (auto _ : state) {
        if (undo(b.doc.get(), nullptr, &history, nullptr) == 0
            || redo(b.doc.get(), nullptr, &history, nullptr) == 0)
            state.SkipWithError("undo failed");
    }
    setBytes(state, kStrokeTiles);
}
BENCHMARK(BM_StrokeUndoRedo)->Unit(benchmark::kMillisecond);

// ---- A whole 4000 by 4000 layer

constexpr int kLayerSide = 4000;
constexpr int kLayerTiles = 32 * 32; // every tile of the layer

void BM_LayerPush(benchmark::State& state)
{
    TBenchDocument b(kLayerSide, kLayerSide, kLayerTiles);
    CMangaUndo history(b.doc.get());
    int64_t kept = 0;
    for (auto _ : state) {
        if (!history.pushLayer(*b.layer, 0, "Filter (Gauss)"))
            state.SkipWithError("push failed");
        kept = history.lastEntry()->memoryUsage();
        state.PauseTiming();
        history.clear();
        state.ResumeTiming();
    }
    setBytes(state, kLayerTiles);
    state.counters["kept_bytes"] = double(kept);
}
BENCHMARK(BM_LayerPush)->Unit(benchmark::kMillisecond);

void BM_LayerUndoRedo(benchmark::State& state)
{
    TBenchDocument b(kLayerSide, kLayerSide, kLayerTiles);
    CMangaUndo history(b.doc.get());
    history.setMemoryLimit(int64_t(1) << 32);
    if (!history.pushLayer(*b.layer, 0, "Filter (Gauss)"))
        state.SkipWithError("push failed");
    for (auto _ : state) {
        if (undo(b.doc.get(), nullptr, &history, nullptr) == 0
            || redo(b.doc.get(), nullptr, &history, nullptr) == 0)
            state.SkipWithError("undo failed");
    }
    setBytes(state, kLayerTiles);
}
BENCHMARK(BM_LayerUndoRedo)->Unit(benchmark::kMillisecond);

// ---- Bare Snappy on the same tiles

void snappyPeer(benchmark::State& state, int side, int tiles, bool roundTrip)
{
    CImageTile32 grid(side, side);
    paintTiles(grid, tiles);
    const std::vector<const char*> buffers = tileBuffers(grid);
    std::vector<std::string> blocks(buffers.size());
    std::vector<char> out(kTileBytes);
    for (auto _ : state) {
        for (size_t i = 0; i < buffers.size(); ++i)
            snappy::Compress(buffers[i], kTileBytes, &blocks[i]);
        if (roundTrip)
            for (int pass = 0; pass < 2; ++pass)
                for (const std::string& block : blocks)
                    snappy::RawUncompress(block.data(), block.size(), out.data());
        benchmark::DoNotOptimize(out.data());
    }
    setBytes(state, buffers.size());
}

void BM_SnappyStrokeCompress(benchmark::State& state)
{
    snappyPeer(state, 4096, kStrokeTiles, false);
}
BENCHMARK(BM_SnappyStrokeCompress)->Unit(benchmark::kMillisecond);

void BM_SnappyStrokeRoundTrip(benchmark::State& state)
{
    snappyPeer(state, 4096, kStrokeTiles, true);
}
BENCHMARK(BM_SnappyStrokeRoundTrip)->Unit(benchmark::kMillisecond);

void BM_SnappyLayerCompress(benchmark::State& state)
{
    snappyPeer(state, kLayerSide, kLayerTiles, false);
}
BENCHMARK(BM_SnappyLayerCompress)->Unit(benchmark::kMillisecond);

void BM_SnappyLayerRoundTrip(benchmark::State& state)
{
    snappyPeer(state, kLayerSide, kLayerTiles, true);
}
BENCHMARK(BM_SnappyLayerRoundTrip)->Unit(benchmark::kMillisecond);

} // namespace
