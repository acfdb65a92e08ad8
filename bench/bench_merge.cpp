// Merge visible of a 4000 by 4000 document of 20 32-bit layers (half of them
// painted, as the compositor's benchmark), beside the compositor's flatten of
// the same stack: the merge composes the same picture and then replaces the
// stack with it under one record, so its cost should stay close to the
// flatten's. Each merge is undone outside the timing for the next run. Both
// take 15 runs: five of about 20 ms each were too few to steady the median
// on a machine shared with other programs.
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "bench/bench_documents.h"
#include "brush/paint_state.h"
#include "canvas/canvas_view.h"
#include "canvas/manga_event.h"
#include "commands/layer_commands.h"
#include "history/history_apply.h"
#include "history/undo_history.h"
#include "image/tile_image.h"
#include "render/layer_compositor.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <numeric>
#include <vector>

namespace {

using vemo::bench::kLayers;
using vemo::bench::kSide;
using TBenchDoc = vemo::bench::TBenchDocument;

// The stack with its history, view and controller, as the menu's merge has
// them.
struct MergeBench {
    MergeBench() : history(doc.doc.get()), view(doc.doc.get()), controller(&view, &history, &paint, nullptr)
    {
        for (int i = 0; i < kLayers && doc.ok; ++i) {
            vemo::CMangaLayer* l = doc.add(vemo::kLayerType32Bit);
            if (l && i % 2 == 0)
                doc.ok = vemo::bench::paintLayer(l->grid32, i);
        }
        doc.doc->setCurrentLayer(kLayers - 1);
        view.resize(800, 600);
    }
    TBenchDoc doc;
    vemo::CPaintState paint;
    vemo::CMangaUndo history;
    vemo::CCanvasView view;
    vemo::CMangaEvent controller;
};

MergeBench& bench()
{
    static auto* b = new MergeBench();
    return *b;
}

void BM_MergeVisible20Layers(benchmark::State& state)
{
    MergeBench& b = bench();
    if (!b.doc.ok) {
        state.SkipWithError("the document could not be built");
        return;
    }
    const vemo::TMergeAllOptions options;
    for (auto _ : state) {
        if (!vemo::mergeAllWithOptions(&b.controller, options)) {
            state.SkipWithError("the merge was refused");
            return;
        }
        state.PauseTiming();
        int type = -1;
        (void)vemo::applyHistory(0, b.doc.doc.get(), b.view.historyView(), &b.history, &type);
        b.history.clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MergeVisible20Layers)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(15);

// The merge's undo record alone: the whole-document record that takes the
// merged layers out of the stack, and the copying record it replaced, for
// comparison. Each record is undone outside the timing.
void BM_MergeRecord20Layers(benchmark::State& state)
{
    MergeBench& b = bench();
    if (!b.doc.ok) {
        state.SkipWithError("the document could not be built");
        return;
    }
    std::vector<int> all(size_t(b.doc.doc->layerCount()));
    std::iota(all.begin(), all.end(), 0);
    for (auto _ : state) {
        if (!b.history.pushDocumentTaking(*b.doc.doc, all, "Merge All")) {
            state.SkipWithError("the record could not be taken");
            return;
        }
        state.PauseTiming();
        int type = -1;
        (void)vemo::applyHistory(0, b.doc.doc.get(), b.view.historyView(), &b.history, &type);
        b.history.clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MergeRecord20Layers)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_CopyingRecord20Layers(benchmark::State& state)
{
    MergeBench& b = bench();
    if (!b.doc.ok) {
        state.SkipWithError("the document could not be built");
        return;
    }
    for (auto _ : state) {
        if (!b.history.pushDocument(*b.doc.doc, "Merge All", nullptr)) {
            state.SkipWithError("the record could not be taken");
            return;
        }
        state.PauseTiming();
        b.history.clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CopyingRecord20Layers)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_FlattenSameStack(benchmark::State& state)
{
    MergeBench& b = bench();
    vemo::TRenderOptions options;
    options.background = 0;
    vemo::CImageTile32 target;
    for (auto _ : state) {
        b.doc.doc->compositor()->setDocument(b.doc.doc.get());
        if (!target.resize(kSide, kSide) || !b.doc.doc->compositor()->flattenToTiles(target, options)) {
            state.SkipWithError("the flatten failed");
            return;
        }
        benchmark::DoNotOptimize(target.tileCount);
    }
}
BENCHMARK(BM_FlattenSameStack)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(15);

} // namespace
