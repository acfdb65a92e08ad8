// The navigator's thumbnail of a 4000 by 4000 document of 20 32-bit layers:
// the first render of the whole overview, and the refresh after a stroke
// (a 300 by 40 band painted on one layer, its mip levels updated and the
// view cache told, as a stroke's commit does), which composes only the
// level tiles the change meets. Aim for the refresh: below 2 ms.
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "bench/bench_documents.h"
#include "canvas/view_compositor.h"
#include "canvas/view_navigator.h"
#include "core/rect.h"
#include "render/view_cache.h"

#include <benchmark/benchmark.h>

namespace {

using vemo::bench::kLayers;
constexpr int kBox = 240; // the navigator panel's overview

struct TNaviDoc : vemo::bench::TBenchDocument {
    TNaviDoc()
    {
        doc->setCheckerBackground(false);
        for (int i = 0; i < kLayers && ok; ++i) {
            vemo::CMangaLayer* l = add();
            if (!l)
                break;
            ok = vemo::bench::paintLayer(l->grid32, i);
            l->mip32.update();
        }
    }
};

TNaviDoc& naviDoc()
{
    static TNaviDoc* d = new TNaviDoc();
    return *d;
}

void BM_NavigatorFirstRender(benchmark::State& state)
{
    TNaviDoc& d = naviDoc();
    vemo::CViewCompositor compositor(d.doc.get(), nullptr, nullptr);
    vemo::CNavigatorThumbnail thumbnail;
    long unrendered = 0;
    for (auto _ : state) {
        const vemo::TRect part = thumbnail.refresh(compositor, kBox, kBox, true);
        unrendered += part.isNull() ? 1 : 0;
        benchmark::DoNotOptimize(part);
    }
    if (unrendered != 0) {
        state.SkipWithError("a render composed nothing: its time measured no thumbnail");
        return;
    }
    state.counters["level"] = thumbnail.level();
}
BENCHMARK(BM_NavigatorFirstRender)->Unit(benchmark::kMillisecond);

void BM_NavigatorAfterStroke(benchmark::State& state)
{
    TNaviDoc& d = naviDoc();
    vemo::CViewCompositor compositor(d.doc.get(), nullptr, nullptr);
    vemo::CNavigatorThumbnail thumbnail;
    (void)thumbnail.refresh(compositor, kBox, kBox, true);
    vemo::CMangaLayer* layer = d.doc->layerAt(kLayers / 2);
    int step = 0;
    long unrendered = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The stroke: its pixels, the layer's levels over them, and the
        // change the view cache collects.
        const vemo::TRect stroke(1000 + (step % 7) * 300, 1800 + (step % 5) * 40, 300, 40);
        ++step;
        const uint32_t colour = 0xFF000000u | uint32_t(step * 2654435761u & 0xFFFFFF);
        for (int y = stroke.y; y < stroke.y + stroke.height; ++y)
            for (int x = stroke.x; x < stroke.x + stroke.width; ++x)
                layer->grid32.setPixel(x, y, colour);
        layer->mip32.updateRect(stroke);
        d.doc->viewCache()->invalidateRegion(stroke.x, stroke.y, stroke.width, stroke.height);
        state.ResumeTiming();
        const vemo::TRect part = thumbnail.refresh(compositor, kBox, kBox, false);
        unrendered += part.isNull() ? 1 : 0;
        benchmark::DoNotOptimize(part);
    }
    if (unrendered != 0)
        state.SkipWithError("a refresh after a stroke composed nothing: its time measured no thumbnail");
}
BENCHMARK(BM_NavigatorAfterStroke)->Unit(benchmark::kMillisecond);

} // namespace
