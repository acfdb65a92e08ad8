// The latency of one pen sample on the canvas road: from the pen event
// handed to the canvas window's worker (queued) to the dirty rectangle the
// window's repaint can take, on a 4000 by 4000 document of 20 32-bit layers
// (the even ones painted) in a 1280 by 800 view at 100 %, with a pen of
// radius 20. Five strokes of 1000 samples; the median, the 99th percentile
// and the worst sample of all, and how many strokes had a sample over 4 ms,
// are reported as counters (milliseconds); the same strokes fed to the
// canvas core directly on the calling thread give the cost without the
// queue's hand-off. The queued row also gives the times at which the
// worker's move returned, its dirty rectangle then marked (worker_*
// counters): on a busy machine they tell the worker's own delays from the
// waiting thread's. A stroke's first samples, which draw nothing yet, are
// untimed; a stroke that marked no dirty rectangle at all timed no
// drawing, and a worker that does not get past a sample within 10 s never
// will: either fails the run instead of reporting a time. Beside them the
// same hand-off to a bare thread that draws nothing: the floor the
// scheduler sets under the queued row. Then the whole stroke handed to the
// worker at once, drawn pass by pass or caught up at the release. Last, the status texts of one
// pointer move (the hover builds them, then the window's line), with the
// brush and with the eyedropper averaging 3 by 3 pixels through the layers.
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "bench/bench_documents.h"
#include "brush/brush_info.h"
#include "brush/paint_state.h"
#include "canvas/canvas_core.h"
#include "canvas/canvas_hooks.h"
#include "canvas/canvas_thread.h"
#include "canvas/document_slot.h"
#include "canvas/manga_event.h"
#include "canvas/pen_state.h"
#include "canvas/stroke_tool.h"
#include "_manga/tool_state.h"
#include "core/rect.h"
#include "core/thread_slice.h"
#include "image/tile_image.h"
#include "tests/support/canvas_app_services.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using vemo::bench::kLayers;
using vemo::bench::kSide;
constexpr int kViewW = 1280;
constexpr int kViewH = 800;
constexpr int kSamples = 1000;
constexpr double kRadius = 20.0;

// The process-wide state for the benchmark's own canvas.
using CBenchAppState = vemo::test::CCanvasServices;

// The canvas core as the worker drives it, each move's end marked on the
// worker's own clock: the dirty rectangle is there the moment the core's
// move returns, whenever the waiting thread next looks.
class CTimedInput : public vemo::CCanvasInput {
public:
    explicit CTimedInput(vemo::CCanvasCore* core) : m_core(core) { }
    uint32_t press(const vemo::TPenInput& pen) override { return m_core->press(pen); }
    uint32_t move(const vemo::TPenInput& pen) override
    {
        const uint32_t r = m_core->move(pen);
        moveDone.store(std::chrono::steady_clock::now().time_since_epoch().count(),
                       std::memory_order_release);
        return r;
    }
    uint32_t release(const vemo::TPenInput& pen) override { return m_core->release(pen); }
    uint32_t undo() override { return m_core->undo(); }
    uint32_t redo() override { return m_core->redo(); }
    uint32_t keyPress(int key) override { return m_core->keyPress(key); }
    uint32_t keyRelease(int key) override { return m_core->keyRelease(key); }
    uint32_t cancelInput() override { return m_core->cancelInput(); }
    bool isStroking() const override { return m_core->isStroking(); }
    bool isPointerDown() const override { return m_core->isPointerDown(); }
    bool supportsQueuedInput() const override { return m_core->supportsQueuedInput(); }
    bool isThreadedInput() const override { return m_core->isThreadedInput(); }
    void attachWorker(vemo::LarkCanvasThread* worker) override { m_core->attachWorker(worker); }
    std::atomic<int64_t> moveDone{0};

private:
    vemo::CCanvasCore* m_core;
};

// One canvas: core, worker, document and view, built once.
struct TBenchCanvas {
    CBenchAppState app;
    std::unique_ptr<vemo::CCanvasCore> core;
    std::unique_ptr<CTimedInput> timed;
    std::unique_ptr<vemo::LarkCanvasThread> worker;
    bool ok = false;

    TBenchCanvas()
    {
        core = std::make_unique<vemo::CCanvasCore>(&app);
        if (!core->isValid() || !core->initDocument32(kSide, kSide, 0))
            return;
        vemo::CMangaDoc& doc = *core->document();
        for (int i = 1; i < kLayers; ++i) {
            int pos = 0;
            if (!doc.addLayer32(pos, false, false))
                return;
        }
        for (int i = 0; i < kLayers; i += 2) {
            vemo::CMangaLayer* layer = doc.layerAt(i);
            if (!vemo::bench::paintLayer(layer->grid32, i))
                return;
            layer->mip32.update();
        }
        doc.setCurrentLayer(kLayers - 2); // a painted layer
        app.parts.paintState.currentBrush().setRadius(kRadius, true);
        core->setViewSize(kViewW, kViewH);
        worker = std::make_unique<vemo::LarkCanvasThread>();
        timed = std::make_unique<CTimedInput>(core.get());
        worker->setCanvas(timed.get());
        vemo::TRect ignored;
        (void)core->takeDirtyBounds(ignored, true);
        ok = true;
    }
    ~TBenchCanvas()
    {
        worker.reset();
        timed.reset();
    }
};

TBenchCanvas& canvas()
{
    static TBenchCanvas* c = new TBenchCanvas();
    return *c;
}

// A Lissajous path over the view, about 5 to 6 pixels per sample.
void samplePoint(int k, double& x, double& y, double& pressure)
{
    x = kViewW / 2 + 450.0 * std::sin(k * 0.013);
    y = kViewH / 2 + 250.0 * std::sin(k * 0.021 + 0.5);
    pressure = 0.5 + 0.5 * std::fabs(std::sin(k * 0.05));
}

// The worst sample of one stroke that may still count as keeping up.
constexpr double kStrokeAimMs = 4.0;
constexpr int kStrokes = 5;
constexpr auto kWorkerLimit = std::chrono::seconds(10);

struct TLatency {
    std::vector<double> ms;
    int withoutDirty = 0;
    int marked = 0;  // samples that marked a dirty rectangle
    int leading = 0; // samples before the first that did, untimed

    // A stroke's first samples draw nothing yet (its curve has too few
    // points): they stay out of the times. Later ones that mark nothing
    // (no dab fell between them and the one before) still did their work.
    void take(double sampleMs, bool markedDirty)
    {
        if (marked == 0 && !markedDirty) {
            ++leading;
            return;
        }
        ms.push_back(sampleMs);
        marked += markedDirty ? 1 : 0;
        withoutDirty += markedDirty ? 0 : 1;
    }
};

// Every stroke's samples: the sample times and each stroke's worst.
struct TStrokeLatencies {
    std::vector<double> ms;
    std::vector<double> worstPerStroke;
    int withoutDirty = 0;
    int leading = 0;
    int strokesWithoutDrawing = 0;

    void add(const TLatency& stroke)
    {
        ms.insert(ms.end(), stroke.ms.begin(), stroke.ms.end());
        worstPerStroke.push_back(
            stroke.ms.empty() ? 0.0 : *std::max_element(stroke.ms.begin(), stroke.ms.end()));
        withoutDirty += stroke.withoutDirty;
        leading += stroke.leading;
        strokesWithoutDrawing += stroke.marked == 0 ? 1 : 0;
    }
};

void setLatencyCounters(benchmark::State& state, std::vector<double> ms,
                        const std::string& prefix = std::string())
{
    std::sort(ms.begin(), ms.end());
    state.counters[prefix + "median_ms"] = ms.empty() ? 0.0 : ms[ms.size() / 2];
    state.counters[prefix + "p99_ms"] = ms.empty() ? 0.0 : ms[ms.size() * 99 / 100];
    state.counters[prefix + "worst_ms"] = ms.empty() ? 0.0 : ms.back();
}

// How many strokes had a sample over the aim.
double strokesOverAim(const std::vector<double>& worstPerStroke)
{
    return double(std::count_if(worstPerStroke.begin(), worstPerStroke.end(),
                                [](double w) { return w > kStrokeAimMs; }));
}

double totalMs(const TLatency& lat)
{
    double total = 0;
    for (double v : lat.ms)
        total += v;
    return total;
}

void report(benchmark::State& state, TLatency& lat)
{
    state.SetIterationTime(totalMs(lat) / 1000.0);
    setLatencyCounters(state, lat.ms);
    state.counters["samples_without_dirty"] = lat.withoutDirty;
}

// The counters of all strokes, or the failure when a stroke drew nothing.
void reportStrokes(benchmark::State& state, const TStrokeLatencies& all)
{
    if (all.strokesWithoutDrawing != 0) {
        const std::string why = std::to_string(all.strokesWithoutDrawing) + " of " +
                                std::to_string(all.worstPerStroke.size()) +
                                " strokes marked no dirty rectangle: their times measured no drawing";
        state.SkipWithError(why.c_str());
        return;
    }
    state.counters["leading_samples_untimed"] = all.leading;
    state.counters["samples_without_dirty"] = all.withoutDirty;
    setLatencyCounters(state, all.ms);
    state.counters["strokes"] = double(all.worstPerStroke.size());
    state.counters["strokes_over_4ms"] = strokesOverAim(all.worstPerStroke);
    state.counters["best_stroke_worst_ms"] =
        all.worstPerStroke.empty() ? 0.0
                                   : *std::min_element(all.worstPerStroke.begin(), all.worstPerStroke.end());
}

using TClock = std::chrono::steady_clock;

double elapsed(TClock::time_point a, TClock::time_point b)
{
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// Looks until done() or the worker's limit; false at the limit. For the
// first 200 µs it looks again at once (yielding), then every 20 µs asleep,
// as the window's thread waits in its event loop. Most samples are done
// within the first looks. A waiter that went on spinning, even yielding,
// would be weighed by the scheduler as one more busy thread, and on a busy
// machine its own next turn, not the worker's work, would set the figure;
// one that slept from the start would add its own wake from an idle
// processor to every sample of a quiet one.
template <class F>
bool waitForWorker(F&& done)
{
    const TClock::time_point start = TClock::now();
    const TClock::time_point spinEnd = start + std::chrono::microseconds(200);
    const TClock::time_point limit = start + kWorkerLimit;
    while (!done()) {
        const TClock::time_point now = TClock::now();
        if (now > limit)
            return false;
        if (now < spinEnd)
            std::this_thread::yield();
        else
            std::this_thread::sleep_for(std::chrono::microseconds(20));
    }
    return true;
}

void BM_QueuedPenSampleToDirtyRect(benchmark::State& state)
{
    TBenchCanvas& c = canvas();
    if (!c.ok) {
        state.SkipWithError("document set-up failed");
        return;
    }
    c.app.parts.canvasSettings.threadedInput = 1;
    // This thread stands for the window's, which asks for short turns.
    (void)vemo::askShortTurns(vemo::kInteractiveTurnMicroseconds);
    TStrokeLatencies all, allAtWorker;
    bool stuck = false;
    for (auto _ : state) {
        TLatency lat, atWorker;
        vemo::TRect dirty;
        double x, y, p;
        samplePoint(0, x, y, p);
        c.worker->press(vemo::TPenInput(x, y, p, -1, vemo::kPointerPen));
        stuck = !waitForWorker([&] { return c.worker->readIndex() >= 1; });
        (void)c.core->takeDirtyBounds(dirty, true);
        for (int k = 1; k <= kSamples && !stuck; ++k) {
            samplePoint(k, x, y, p);
            const TClock::time_point t0 = TClock::now();
            c.worker->move(vemo::TPenInput(x, y, p, -1, vemo::kPointerPen));
            // Every sample of a stroke is processed, in order; once the
            // worker is past it its render has marked the dirty list.
            stuck = !waitForWorker([&] { return c.worker->readIndex() >= k + 1; });
            const TClock::time_point seen = TClock::now();
            const bool marked = c.core->takeDirtyBounds(dirty, true);
            lat.take(elapsed(t0, seen), marked);
            const TClock::time_point done{
                TClock::duration(c.timed->moveDone.load(std::memory_order_acquire))};
            atWorker.take(elapsed(t0, done), marked);
        }
        c.worker->release(vemo::TPenInput(x, y, p, -1, vemo::kPointerPen));
        stuck = !waitForWorker([&] { return c.worker->drained(); }) || stuck;
        if (stuck)
            break;
        c.worker->setDrained(false);
        (void)c.core->undo(); // the next stroke paints the same pixels
        all.add(lat);
        allAtWorker.add(atWorker);
        state.SetIterationTime(totalMs(lat) / 1000.0);
    }
    c.app.parts.canvasSettings.threadedInput = 0;
    if (stuck) {
        state.SkipWithError("the worker did not get past a sample within 10 s");
        return;
    }
    reportStrokes(state, all);
    setLatencyCounters(state, allAtWorker.ms, "worker_");
    state.counters["worker_strokes_over_4ms"] = strokesOverAim(allAtWorker.worstPerStroke);
}
BENCHMARK(BM_QueuedPenSampleToDirtyRect)->Iterations(kStrokes)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_DirectPenSampleToDirtyRect(benchmark::State& state)
{
    TBenchCanvas& c = canvas();
    if (!c.ok) {
        state.SkipWithError("document set-up failed");
        return;
    }
    TStrokeLatencies all;
    for (auto _ : state) {
        TLatency lat;
        vemo::TRect dirty;
        double x, y, p;
        samplePoint(0, x, y, p);
        c.core->press(vemo::TPenInput(x, y, p, -1, vemo::kPointerPen));
        (void)c.core->takeDirtyBounds(dirty, true);
        for (int k = 1; k <= kSamples; ++k) {
            samplePoint(k, x, y, p);
            const TClock::time_point t0 = TClock::now();
            c.core->move(vemo::TPenInput(x, y, p, -1, vemo::kPointerPen));
            const bool marked = c.core->takeDirtyBounds(dirty, true);
            lat.take(elapsed(t0, TClock::now()), marked);
        }
        c.core->release(vemo::TPenInput(x, y, p, -1, vemo::kPointerPen));
        (void)c.core->undo();
        all.add(lat);
        state.SetIterationTime(totalMs(lat) / 1000.0);
    }
    reportStrokes(state, all);
}
BENCHMARK(BM_DirectPenSampleToDirtyRect)->Iterations(kStrokes)->UseManualTime()->Unit(benchmark::kMillisecond);

// The floor under the queued row: the same hand-off (a sample appended under
// a lock, a sleeping thread woken to take it, the same waiter) to a bare
// thread that draws nothing. What this row shows on a busy machine is the
// scheduler's, not the canvas's: no worker can answer sooner than its wake.
void BM_BareHandOffToSleepingThread(benchmark::State& state)
{
    std::mutex mutex;
    std::condition_variable wake;
    int appended = 0;
    bool stop = false;
    std::atomic<int> taken{0};
    std::thread bare([&] {
        (void)vemo::askShortTurns(vemo::kInteractiveTurnMicroseconds);
        std::unique_lock<std::mutex> lock(mutex);
        while (!stop) {
            wake.wait(lock, [&] { return stop || taken.load() < appended; });
            if (taken.load() < appended)
                taken.store(appended);
        }
    });
    (void)vemo::askShortTurns(vemo::kInteractiveTurnMicroseconds);
    TStrokeLatencies all;
    bool stuck = false;
    for (auto _ : state) {
        TLatency lat;
        for (int k = 1; k <= kSamples && !stuck; ++k) {
            const TClock::time_point t0 = TClock::now();
            int want = 0;
            {
                std::lock_guard<std::mutex> lock(mutex);
                want = ++appended;
            }
            wake.notify_one();
            stuck = !waitForWorker([&] { return taken.load() >= want; });
            lat.take(elapsed(t0, TClock::now()), true); // every sample counts
        }
        all.add(lat);
        state.SetIterationTime(totalMs(lat) / 1000.0);
    }
    {
        std::lock_guard<std::mutex> lock(mutex);
        stop = true;
    }
    wake.notify_one();
    bare.join();
    if (stuck) {
        state.SkipWithError("the bare thread did not take a sample within 10 s");
        return;
    }
    reportStrokes(state, all);
}
BENCHMARK(BM_BareHandOffToSleepingThread)->Iterations(kStrokes)->UseManualTime()->Unit(benchmark::kMillisecond);

// The whole stroke handed to the worker at once, as a pen that outruns it
// does, timed from the press to the drained queue. With catchUp on, every
// pass after the first only collects its sample and the release draws them
// all (what a worker that draws slowly does); off, every sample gets its
// own pass.
void queuedStrokeAtOnce(benchmark::State& state, bool catchUp)
{
    TBenchCanvas& c = canvas();
    if (!c.ok) {
        state.SkipWithError("document set-up failed");
        return;
    }
    c.app.parts.canvasSettings.threadedInput = 1;
    vemo::CStrokeTool& tool = *c.core->controller()->strokeTool();
    const vemo::CStrokeTool::TCatchUp usual = tool.catchUp;
    // Either no pass counts as slow, or every one does and the spacing
    // never runs out.
    tool.catchUp.slowPassMs = catchUp ? -1 : std::numeric_limits<int64_t>::max();
    tool.catchUp.spacingMs = std::numeric_limits<uint32_t>::max();
    for (auto _ : state) {
        double x, y, p;
        const TClock::time_point t0 = TClock::now();
        samplePoint(0, x, y, p);
        c.worker->press(vemo::TPenInput(x, y, p, -1, vemo::kPointerPen));
        for (int k = 1; k <= kSamples; ++k) {
            samplePoint(k, x, y, p);
            c.worker->move(vemo::TPenInput(x, y, p, -1, vemo::kPointerPen));
        }
        c.worker->release(vemo::TPenInput(x, y, p, -1, vemo::kPointerPen));
        if (!waitForWorker([&] { return c.worker->drained(); })) {
            state.SkipWithError("the worker did not drain its queue within 10 s");
            break;
        }
        state.SetIterationTime(elapsed(t0, TClock::now()) / 1000.0);
        c.worker->setDrained(false);
        vemo::TRect dirty;
        (void)c.core->takeDirtyBounds(dirty, true);
        (void)c.core->undo();
    }
    tool.catchUp = usual;
    c.app.parts.canvasSettings.threadedInput = 0;
}

void BM_QueuedStrokeEveryPassDrawn(benchmark::State& state)
{
    queuedStrokeAtOnce(state, false);
}
BENCHMARK(BM_QueuedStrokeEveryPassDrawn)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_QueuedStrokeCaughtUpAtRelease(benchmark::State& state)
{
    queuedStrokeAtOnce(state, true);
}
BENCHMARK(BM_QueuedStrokeCaughtUpAtRelease)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

// One hover move of the pointer and the status line built after it; the
// median must stay far below a frame (0.2 ms).
void statusTextPerMove(benchmark::State& state, bool eyedropper)
{
    TBenchCanvas& c = canvas();
    if (!c.ok) {
        state.SkipWithError("document set-up failed");
        return;
    }
    vemo::CToolState& tools = c.app.parts.toolState;
    vemo::CPaintState& paint = c.app.parts.paintState;
    const vemo::CToolState toolsBefore = tools;
    const int radiusBefore = paint.spoitMode;
    if (eyedropper) {
        tools.setSpoit();
        paint.spoitMode = 1;
    } else {
        tools.setBrush();
    }
    const std::wstring flip = L"(Flip)";
    for (auto _ : state) {
        TLatency lat;
        std::wstring line;
        for (int k = 1; k <= kSamples; ++k) {
            double x, y, p;
            samplePoint(k, x, y, p);
            const TClock::time_point t0 = TClock::now();
            (void)c.core->controller()->pointerMove(x, y, false, vemo::TToolModifiers());
            (void)c.core->buildStatusLine(flip, line);
            lat.ms.push_back(elapsed(t0, TClock::now()));
            benchmark::DoNotOptimize(line.data());
        }
        report(state, lat);
    }
    tools = toolsBefore;
    paint.spoitMode = radiusBefore;
}

void BM_StatusTextBrushHover(benchmark::State& state) { statusTextPerMove(state, false); }
BENCHMARK(BM_StatusTextBrushHover)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_StatusTextEyedropperAveraged(benchmark::State& state) { statusTextPerMove(state, true); }
BENCHMARK(BM_StatusTextEyedropperAveraged)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
