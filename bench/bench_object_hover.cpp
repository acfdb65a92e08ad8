// The path tool hovering over a vector layer of 2,000 objects (rectangles,
// frames, triangles, lines and curves of 24 points) on a 4000 by 4000
// document shown whole in a 1280 by 800 view: one pointer move is the
// pointer tool's hover (which hit-tests the objects into the controller's
// record) and the cursor choice from that record. 1,000 moves sweep the
// view; the median and the worst move are reported as counters in
// milliseconds, with one object selected and with all of them selected (every
// handle and point then takes part). The target is a median below 1 ms and
// a worst move below 4 ms.
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "_manga/tool_state.h"
#include "brush/paint_state.h"
#include "canvas/canvas_view.h"
#include "canvas/manga_event.h"
#include "canvas/pointer_tool.h"
#include "canvas/vector_edit_tool.h"
#include "canvas/view_transform.h"
#include "history/undo_history.h"
#include "objects/vector_list.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QGuiApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <random>
#include <vector>

namespace {

using namespace vemo;

constexpr int kSide = 4000;
constexpr int kObjects = 2000;
constexpr int kMoves = 1000;

void ensureApplication()
{
    static int argc = 1;
    static char name[] = "bench_object_hover";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        new QGuiApplication(argc, argv); // lives until the process ends
    }
}

struct THoverDocument {
    TPartsBundle parts;
    CMangaDoc doc{&parts};
    std::unique_ptr<CMangaUndo> history;
    std::unique_ptr<CCanvasView> view;
    std::unique_ptr<CMangaEvent> controller;
    CMangaLayer* layer = nullptr;

    THoverDocument()
    {
        doc.setSize(kSide, kSide);
        doc.addSizedSelection(kSide, kSide);
        int pos = 0;
        layer = doc.addVectorLayer(pos, false);
        if (!layer)
            return;
        doc.setCurrentLayer(doc.layerCount() - 1);
        std::mt19937 rng(7);
        std::uniform_real_distribution<double> at(0.0, kSide - 200.0);
        std::uniform_real_distribution<double> size(20.0, 180.0);
        for (int i = 0; i < kObjects; ++i) {
            CVectorObject* o = doc.insertVectorObject(layer, i);
            if (!o)
                break;
            const double x = at(rng), y = at(rng), w = size(rng), h = size(rng);
            switch (i % 5) {
            case 0:
                o->setRect(x, y, w, h);
                break;
            case 1:
                o->setFrameRect(x, y, w, h, 3);
                break;
            case 2:
                o->setPolygon({{x, y}, {x + w, y + h / 3}, {x + w / 2, y + h}}, false, 1.0);
                break;
            case 3:
                o->setLine({{x, y}, {x + w / 2, y + h}, {x + w, y}}, false, 1.0, 2.0);
                break;
            default: {
                std::vector<TVector3> path;
                for (int k = 0; k < 24; ++k)
                    path.emplace_back(x + w * k / 23.0, y + h * ((k % 4) / 3.0), 0.5);
                o->setCurve(path, 2.0, 0.0, true);
                break;
            }
            }
        }
        history = std::make_unique<CMangaUndo>(&doc);
        view = std::make_unique<CCanvasView>(&doc);
        view->resize(1280, 800);
        view->transform()->setZoom(0.2);
        view->updateViewHalfRes(true);
        controller =
            std::make_unique<CMangaEvent>(view.get(), history.get(), doc.paintState(), nullptr);
        doc.toolState()->setPath();
    }
};

void hoverSweep(benchmark::State& state, bool allSelected)
{
    ensureApplication();
    static THoverDocument* shared = new THoverDocument(); // built once, kept to the end
    THoverDocument& d = *shared;
    if (!d.layer) {
        state.SkipWithError("no vector layer");
        return;
    }
    TPtrArray<CVectorObject>& objects = d.layer->vectorObjects().objects();
    objects.setActive(objects.count() / 2);
    if (allSelected)
        for (int i = 0; i < objects.count(); ++i)
            objects.setFlag(i, true);
    std::vector<double> ms;
    ms.reserve(kMoves);
    CPointerTool& pointer = *d.controller->pointerTool();
    int cursor = 0;
    for (auto _ : state) {
        ms.clear();
        for (int i = 0; i < kMoves; ++i) {
            const double x = 1280.0 * ((i * 37) % kMoves) / kMoves;
            const double y = 800.0 * ((i * 61) % kMoves) / kMoves;
            const auto start = std::chrono::steady_clock::now();
            pointer.hover(x, y, false, TToolModifiers());
            cursor += objectCursorCode(*d.controller, TToolModifiers());
            ms.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count());
        }
        benchmark::DoNotOptimize(cursor);
    }
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms.empty() ? 0.0 : ms[ms.size() / 2];
    state.counters["worst_ms"] = ms.empty() ? 0.0 : ms.back();
    state.SetItemsProcessed(int64_t(state.iterations()) * kMoves);
}

void BM_ObjectHover(benchmark::State& state) { hoverSweep(state, state.range(0) != 0); }
BENCHMARK(BM_ObjectHover)->ArgName("allSelected")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
