// One move of a selection drag on a 4000 by 4000 document shown in a 1280 by
// 800 view: the pointer move and drag through the controller to the shape
// tool, then the overlay pass that draws the shape's outline and lays it
// over the screen. The budget is a frame, 16 ms a move; the counter
// "ms_per_move" is the mean. Rectangle and ellipse selections are measured.
#include "_manga/manga_doc.h"
#include "_manga/tool_state.h"
#include "bench/bench_documents.h"
#include "brush/paint_state.h"
#include "canvas/canvas_view.h"
#include "canvas/manga_event.h"
#include "canvas/pen_state.h"
#include "canvas/pointer_tool.h"
#include "history/undo_history.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

using namespace vemo;
using vemo::bench::kSide;

constexpr int kViewW = 1280;
constexpr int kViewH = 800;

void BM_SelectionDragMove(benchmark::State& state)
{
    vemo::bench::TBenchDocument bench(kSide, kSide);
    if (!bench.add()) {
        state.SkipWithError("no memory for the document");
        return;
    }
    bench.doc->setCurrentLayer(0);
    CMangaDoc* doc = bench.doc.get();
    CMangaUndo history(doc);
    CCanvasView view(doc);
    view.resize(kViewW, kViewH);
    CPenState pen;
    CMangaEvent ctl(&view, &history, doc->paintState(), &pen);
    if (state.range(0) == 0)
        doc->toolState()->setSelectShape0();
    else
        doc->toolState()->setSelectShape1();
    const TViewUpdateOptions overlay = viewOptionsQuick();

    ctl.pointerPress(kButtonPrimary, TPenInput(100, 100, 1.0));
    int i = 0;
    double seconds = 0.0;
    for (auto _ : state) {
        const double x = 200 + (i % 900);
        const double y = 150 + (i % 600);
        ++i;
        const auto t0 = std::chrono::steady_clock::now();
        ctl.pointerMove(x, y, true, TToolModifiers());
        ctl.pointerDrag(kButtonPrimary, TPenInput(x, y, 1.0));
        view.drawOverlay(overlay);
        view.redrawOverlayAll();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    ctl.pointerRelease(kButtonPrimary, TPenInput(300, 300, 1.0));
    state.counters["ms_per_move"] = i ? seconds * 1000.0 / i : 0.0;
}

} // namespace

BENCHMARK(BM_SelectionDragMove)->Arg(0)->Arg(1)->ArgName("ellipse")->Unit(benchmark::kMillisecond);
