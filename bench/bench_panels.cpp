// The layer dock's list with 200 layers: painting it when nothing changed
// (every paint rebuilds the visible rows, so this bounds the cost of a mouse
// move over the list), painting it with the pointer over the icon of a
// folder holding 200 layers (whose composite shows beside the icon), the
// panel tick's thumbnail pass when nothing changed, and redrawing every
// thumbnail (a new document). Aims: under a frame (16 ms) for the first
// three, under 100 ms for the last.
#include "bench_documents.h"

#include "_manga/layer_thumbnails.h"
#include "canvas/canvas_view.h"
#include "controls/layer_list_view.h"

#include <benchmark/benchmark.h>

namespace {

using namespace vemo;

constexpr int kListLayers = 200;
constexpr int kListSide = 2000;

struct ListDocument {
    ListDocument() : doc(std::make_unique<CMangaDoc>(&parts)), view(nullptr)
    {
        doc->setSize(kListSide, kListSide);
        doc->addSizedSelection(kListSide, kListSide);
        for (int i = 0; i < kListLayers; ++i) {
            int pos = doc->layerCount();
            CMangaLayer* layer = doc->addLayer32(pos, false, false);
            if (!layer)
                break;
            (void)bench::paintTilesWith(layer->grid32, [i](int c, int r) { return (c + r + i) % 3 == 0; },
                                        [i](int x, int y) { return bench::paintPixel(i, x, y); });
            layer->updateCacheAndThumbnail();
        }
        view.setDocument(doc.get());
        (void)list.resize(&view, 260, 800);
    }
    TPartsBundle parts;
    std::unique_ptr<CMangaDoc> doc;
    CCanvasView view;
    CLayerListView list;
};

ListDocument& document()
{
    static ListDocument d;
    return d;
}

void BM_LayerListPaintIdle(benchmark::State& state)
{
    ListDocument& d = document();
    for (auto _ : state) {
        d.list.render(&d.view);
        benchmark::DoNotOptimize(d.list.image().getPixel(10, 10));
    }
}
BENCHMARK(BM_LayerListPaintIdle)->Unit(benchmark::kMillisecond);

// The same layers in one folder at the top of the stack.
struct FolderDocument {
    FolderDocument() : doc(std::make_unique<CMangaDoc>(&parts)), view(nullptr)
    {
        doc->setSize(kListSide, kListSide);
        doc->addSizedSelection(kListSide, kListSide);
        int pos = 0;
        if (!doc->addFolder(pos, false))
            return;
        doc->setCurrentLayer(pos);
        for (int i = 0; i < kListLayers; ++i) {
            int at = doc->currentLayerIndex();
            CMangaLayer* layer = doc->addLayer32(at, true, false);
            if (!layer)
                break;
            (void)bench::paintTilesWith(layer->grid32, [i](int c, int r) { return (c + r + i) % 3 == 0; },
                                        [i](int x, int y) { return bench::paintPixel(i, x, y); });
            layer->updateCacheAndThumbnail();
        }
        view.setDocument(doc.get());
        (void)list.resize(&view, 260, 800);
        // Over the folder's icon in the top row.
        (void)list.mouseMove(&view, CLayerListView::eyeWidth() + CLayerListView::folderIconWidth() / 2,
                             CLayerListView::rowHeight() / 2);
    }
    TPartsBundle parts;
    std::unique_ptr<CMangaDoc> doc;
    CCanvasView view;
    CLayerListView list;
};

void BM_LayerListPaintFolderHover(benchmark::State& state)
{
    static FolderDocument d;
    if (d.list.previewFolder() < 0) {
        state.SkipWithError("the pointer is over no folder icon");
        return;
    }
    for (auto _ : state) {
        d.list.render(&d.view);
        benchmark::DoNotOptimize(d.list.image().getPixel(10, 10));
    }
}
BENCHMARK(BM_LayerListPaintFolderHover)->Unit(benchmark::kMillisecond);

void BM_ThumbnailTickIdle(benchmark::State& state)
{
    ListDocument& d = document();
    CThumbnailWatch watch;
    (void)watch.refresh(*d.doc);
    for (auto _ : state)
        benchmark::DoNotOptimize(watch.refresh(*d.doc));
}
BENCHMARK(BM_ThumbnailTickIdle)->Unit(benchmark::kMillisecond);

void BM_ThumbnailsAll(benchmark::State& state)
{
    ListDocument& d = document();
    CThumbnailWatch watch;
    for (auto _ : state) {
        watch.forget();
        benchmark::DoNotOptimize(watch.refresh(*d.doc));
    }
}
BENCHMARK(BM_ThumbnailsAll)->Unit(benchmark::kMillisecond);

} // namespace
