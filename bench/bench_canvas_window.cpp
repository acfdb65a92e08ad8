// From a pen event delivered to the canvas window to its repainted pixels:
// a shown WidgetCanvas of 1280 by 800 over a 4000 by 4000 document of 20
// painted 32-bit layers at 100 % zoom. Each timed step sends one tablet
// move with pressure to the widget; it returns once the brush has drawn,
// the view has recomposed the dirty part through all layers and the widget
// has repainted it, for a brush of radius 12 and of 60. Strokes run
// diagonally over the view and are ended (untimed) every 200 moves; a
// stroke's first two moves, which draw nothing yet, are untimed too. The counters give the median and the worst
// step in milliseconds; the aim is a median below 4 ms and a worst below
// 16 ms, one frame of a 60 Hz display. A timed move that came back before
// the window repainted measured nothing: the run then fails instead of
// reporting a time.
//
// It runs on Qt's offscreen platform unless QT_QPA_PLATFORM is set; the
// sheet (tools/bench-ratios) runs it under Xvfb with QT_QPA_PLATFORM=xcb,
// where the repaint reaches a real X server.
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "bench/bench_documents.h"
#include "bench/bench_main.h"
#include "canvas/canvas_core.h"
#include "canvas/canvas_hooks.h"
#include "canvas/canvas_view.h"
#include "canvas/document_slot.h"
#include "canvas/pen_state.h"
#include "core/key_state.h"
#include "core/timer.h"
#include "history/undo_history.h"
#include "tests/support/canvas_app_services.h"
#include "ui/app/program_start.h"
#include "ui/canvas/widget_canvas.h"

#include <benchmark/benchmark.h>

#include <QtCore/QObject>
#include <QtGui/QTabletEvent>
#include <QtGui/QWindow>
#include <QtWidgets/QApplication>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

// Qt's entry for a mouse event from the window system, as QtTest uses it.
Q_GUI_EXPORT void qt_handleMouseEvent(QWindow* window, const QPointF& local, const QPointF& global,
                                      Qt::MouseButtons state, Qt::MouseButton button,
                                      QEvent::Type type, Qt::KeyboardModifiers mods, int timestamp);

namespace {

using namespace vemo;

constexpr int kViewWidth = 1280;
constexpr int kViewHeight = 800;
constexpr int kMovesPerStroke = 200;
constexpr int kUntimedMoves = 2;

using BenchServices = test::CCanvasServices;

// Counts the paint events the window receives.
class PaintCounter : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
    long paints = 0;
};

void sendTablet(WidgetCanvas& window, QEvent::Type type, QPointF at, double pressure)
{
    QTabletEvent event(type, at, window.mapToGlobal(at.toPoint()), QTabletEvent::Stylus,
                       QTabletEvent::Pen, pressure, 0, 0, 0, 0, 0, Qt::NoModifier, 1,
                       type == QEvent::TabletRelease ? Qt::LeftButton : Qt::NoButton,
                       type == QEvent::TabletRelease ? Qt::NoButton : Qt::LeftButton);
    QApplication::sendEvent(&window, &event);
}

// The window over its document, shown; false when the document could not
// be built or the window was never shown.
bool buildWindow(BenchServices& services, std::unique_ptr<WidgetCanvas>& window, double radius)
{
    window = std::make_unique<WidgetCanvas>(nullptr, nullptr, &services);
    window->resize(kViewWidth, kViewHeight);
    if (!window->initNew(bench::kSide, bench::kSide, 0, kLayerType32Bit))
        return false;
    CMangaDoc& doc = *window->document();
    if (!bench::paintLayer(doc.layerAt(0)->grid32, 0))
        return false;
    for (int i = 1; i < bench::kLayers; ++i) {
        auto* l = new CMangaLayer();
        l->initAs(kLayerType32Bit, bench::kSide, bench::kSide, &doc);
        l->setId(doc.layerCount() + 1);
        if (!doc.layers().insert(l, doc.layerCount())) {
            delete l;
            return false;
        }
        if (!bench::paintLayer(l->grid32, i))
            return false;
    }
    doc.layers().setCurrent(doc.layerCount() - 1);
    services.parts.paintState.mainBrush.curR = radius;
    window->setReady(true);
    window->show();
    // On a real X server the window is shown (exposed) a little later; until
    // then no repaint reaches it, and the moves would time no repaint (the
    // second window of a run always lost that race).
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!(window->windowHandle() && window->windowHandle()->isExposed())) {
        if (std::chrono::steady_clock::now() > limit)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    QApplication::processEvents();
    // As in the program: held keys are tracked from the start, and once the
    // window system has delivered an input event (here the pointer coming
    // into the window) the modifiers are those it carried, not asked of the
    // display at every move.
    if (!installKeyTracker())
        return false;
    qt_handleMouseEvent(window->windowHandle(), QPointF(1, 1), window->mapToGlobal(QPoint(1, 1)),
                        Qt::NoButton, Qt::NoButton, QEvent::MouseMove, Qt::NoModifier, 0);
    QApplication::processEvents();
    window->relayout();
    window->zoom100();
    window->onUpdateDirty();
    return true;
}

void BM_PenEventToRepaintedPixels(benchmark::State& state)
{
    BenchServices services;
    std::unique_ptr<WidgetCanvas> window;
    if (!buildWindow(services, window, double(state.range(0)))) {
        state.SkipWithError("the document could not be built or its window was never shown");
        return;
    }
    // Mouse presses are guarded for a moment after start; pen events are not,
    // but the core's clock should look like a running program.
    window->core()->setClock([] { return uint32_t(elapsedMs()) + 100000u; });

    PaintCounter counter;
    window->installEventFilter(&counter);
    std::vector<double> stepsMs;
    // Timed moves that returned before the window repainted: their time
    // measured no repaint at all.
    long unpainted = 0;
    int move = 0;
    int stroke = 0;
    auto pointAt = [&](int i) {
        const double t = double(i) / kMovesPerStroke;
        const double y0 = 60 + (stroke * 37) % (kViewHeight - 160);
        return QPointF(80 + t * (kViewWidth - 200), y0 + t * 80);
    };
    for (auto _ : state) {
        if (move == 0) {
            state.PauseTiming();
            sendTablet(*window, QEvent::TabletPress, pointAt(0), 0.6);
            sendTablet(*window, QEvent::TabletMove, pointAt(0), 0.6);
            // The stroke's first moves draw nothing yet (its curve has too
            // few points): they go untimed with the press.
            for (; move < kUntimedMoves; ++move)
                sendTablet(*window, QEvent::TabletMove, pointAt(move + 1), 0.6);
            state.ResumeTiming();
        }
        ++move;
        const QPointF at = pointAt(move);
        const double pressure = 0.3 + 0.6 * double(move % 50) / 50.0;
        const long paintsBefore = counter.paints;
        const auto start = std::chrono::steady_clock::now();
        sendTablet(*window, QEvent::TabletMove, at, pressure);
        const auto end = std::chrono::steady_clock::now();
        stepsMs.push_back(std::chrono::duration<double, std::milli>(end - start).count());
        if (counter.paints == paintsBefore)
            ++unpainted;
        if (move == kMovesPerStroke) {
            state.PauseTiming();
            sendTablet(*window, QEvent::TabletMove, at, 0.0);
            sendTablet(*window, QEvent::TabletRelease, at, 0.0);
            if (window->core()->history()->count() == 0) {
                state.SkipWithError("the stroke left no record: nothing was drawn");
                return;
            }
            // The history would otherwise grow with every stroke.
            window->core()->history()->clear();
            move = 0;
            ++stroke;
            state.ResumeTiming();
        }
    }
    if (move != 0) {
        sendTablet(*window, QEvent::TabletMove, pointAt(move), 0.0);
        sendTablet(*window, QEvent::TabletRelease, pointAt(move), 0.0);
    }
    if (stepsMs.empty())
        return;
    if (unpainted != 0) {
        const std::string why = std::to_string(unpainted) + " of " + std::to_string(stepsMs.size()) +
                                " timed moves were not repainted: the time measured no repaint";
        state.SkipWithError(why.c_str());
        return;
    }
    std::sort(stepsMs.begin(), stepsMs.end());
    state.counters["median_ms"] = stepsMs[stepsMs.size() / 2];
    state.counters["worst_ms"] = stepsMs.back();
    state.counters["paints_per_move"] = double(counter.paints) / double(stepsMs.size());
    state.counters["p99_ms"] = stepsMs[std::min(stepsMs.size() - 1, stepsMs.size() * 99 / 100)];
}
// The brush radius in pixels: a fine pen and a broad brush.
BENCHMARK(BM_PenEventToRepaintedPixels)
    ->Arg(12)
    ->Arg(60)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2000);

} // namespace

int main(int argc, char** argv)
{
    // The window is shown on an offscreen screen unless a display is chosen.
    if (!std::getenv("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The window system's settings the program starts with.
    setApplicationAttributes();
    QApplication app(argc, argv);
    return vemo::bench::runBenchmarks(argc, argv);
}
