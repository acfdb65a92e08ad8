// The layer dock's list with 200 layers: painting it when nothing changed
// (every paint rebuilds the visible rows, so this bounds the cost of a mouse
// move over the list), the panel tick's thumbnail pass when nothing changed,
// and redrawing every thumbnail (a new document). Aims: under a frame (16
// ms) for the first two, under 100 ms for the last.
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
