// The whole road of a pen stroke: synthetic pen events into the canvas
// core, through the controller and the stroke tool into the layer, with its
// undo record, and back out through the view's dirty list to the window's
// repaint; once directly on this thread and once through the worker's
// queue, which must give the same result.

#include "canvas/canvas_core.h"

#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "brush/paint_state.h"
#include "brush/pen_stroke.h"
#include "canvas/canvas_hooks.h"
#include "canvas/canvas_thread.h"
#include "canvas/canvas_view.h"
#include "canvas/document_slot.h"
#include "canvas/manga_event.h"
#include "canvas/pen_state.h"
#include "canvas/stroke_tool.h"
#include "brush/brush_info.h"
#include "brush/brush_script.h"
#include "brush/paint_state.h"
#include "brush/stroke_engine.h"
#include "core/ui_utils.h"
#include "core/key_state.h"
#include "history/doc_compare.h"
#include "history/undo_history.h"
#include "support/canvas_app_services.h"
#include "support/wait_until.h"

#include <QtCore/QFile>
#include <QtCore/QRect>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

namespace vemo {
namespace {

using CTestAppState = test::CCanvasServices;

// The window's repaint: the union of every repainted rectangle, painted
// through the core inside the repaint as the widget's paint handler does.
class CRepaintLog : public CCanvasWindowHooks {
public:
    explicit CRepaintLog(CCanvasCore& core) : core(core), target(400, 300, QImage::Format_RGB32) {}
    void repaintRect(const TRect& rect) override
    {
        repainted.unite(rect);
        QPainter painter(&target);
        (void)core.dirtyRectForPaint(painter, QRect(rect.x, rect.y, rect.width, rect.height));
    }
    CCanvasCore& core;
    QImage target;
    TRect repainted;
};

struct TPenEvent {
    int kind; // 0 press, 1 move, 2 release
    double x, y, pressure;
};

// A curved stroke of 60 samples, pressure rising and falling.
std::vector<TPenEvent> penStroke()
{
    std::vector<TPenEvent> events;
    events.push_back({0, 80, 120, 0.2});
    for (int i = 1; i <= 60; ++i) {
        const double t = i / 60.0;
        events.push_back({1, 80 + 200 * t, 120 + 40 * std::sin(t * 6.0),
                          0.2 + 0.8 * std::sin(t * 3.14159)});
    }
    events.push_back({2, 280, 120 + 40 * std::sin(6.0), 0.1});
    return events;
}

// One canvas window's engine side: a core over a 256 by 256 document with
// one 32-bit layer in a 400 by 300 view, its worker, and the pen leaning a
// little (every event's record carries the tilt into its sample).
class CRoad {
public:
    CRoad()
    {
        core = std::make_unique<CCanvasCore>(&app);
        EXPECT_TRUE(core->initDocument32(256, 256, 0));
        core->setViewSize(400, 300);
        worker = std::make_unique<LarkCanvasThread>();
        worker->setCanvas(core.get());
        window = std::make_unique<CRepaintLog>(*core);
        (void)core->paintToWidget(window.get()); // the first full render
        window->repainted.clear();
    }
    ~CRoad()
    {
        worker.reset(); // stopped and joined before the core goes
    }

    CMangaDoc& doc() { return *core->document(); }
    // The record the window makes of an event.
    static TPenInput penOf(const TPenEvent& e, const TToolModifiers& keys = TToolModifiers())
    {
        TPenInput pen(e.x, e.y, e.pressure, -1, kPointerPen, keys);
        pen.altitude = 0.7;
        pen.azimuth = 0.125;
        return pen;
    }
    CMangaLayer& layer() { return *doc().layerAt(0); }
    void setThreaded(bool on) { app.parts.canvasSettings.threadedInput = on ? 1 : 0; }

    // Straight into the core, with the window's repaint after every event.
    void feedDirect(const std::vector<TPenEvent>& events, size_t from = 0,
                    size_t to = size_t(-1))
    {
        for (size_t i = from; i < events.size() && i < to; ++i) {
            const TPenEvent& e = events[i];
            if (e.kind == 0)
                core->press(penOf(e));
            else if (e.kind == 1)
                core->move(penOf(e));
            else
                core->release(penOf(e));
            (void)core->paintToWidget(window.get());
        }
    }
    // Through the worker, as the canvas window routes them; every queued
    // event returns 0. Until the release the queue keeps the stroke; once
    // the release is in, the worker may empty it at any moment.
    void feedWorker(const std::vector<TPenEvent>& events, size_t from = 0,
                    size_t to = size_t(-1), const TToolModifiers& keys = TToolModifiers())
    {
        for (size_t i = from; i < events.size() && i < to; ++i) {
            const TPenEvent& e = events[i];
            uint32_t r;
            if (e.kind == 0)
                r = worker->press(penOf(e, keys));
            else if (e.kind == 1)
                r = worker->move(penOf(e, keys));
            else
                r = worker->release(penOf(e, keys));
            EXPECT_EQ(r, 0u);
            if (e.kind != 2) {
                EXPECT_TRUE(worker->hasPendingEvents());
            }
        }
    }
    // The window's poll: repaints while the worker strokes, until the queue
    // has drained.
    void pollUntilDrained()
    {
        test::waitUntil([&] {
            (void)core->paintToWidget(window.get());
            return worker->drained();
        });
        worker->setDrained(false);
        (void)core->paintToWidget(window.get());
        EXPECT_FALSE(worker->hasPendingEvents());
    }

    CTestAppState app;
    std::unique_ptr<CCanvasCore> core;
    std::unique_ptr<LarkCanvasThread> worker;
    std::unique_ptr<CRepaintLog> window;
};

// Bounds of the pixels in which the two grids differ.
TRect changedBounds(const CImageTile32& a, const CImageTile32& b)
{
    TRect r;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (a.getPixel(x, y) != b.getPixel(x, y))
                r.unitePoint(x, y);
    return r;
}

void expectSameScreen(CCanvasView& a, CCanvasView& b)
{
    const CImage32& sa = a.screenImage();
    const CImage32& sb = b.screenImage();
    ASSERT_EQ(sa.width, sb.width);
    ASSERT_EQ(sa.height, sb.height);
    int differing = 0;
    for (int y = 0; y < sa.height; ++y)
        for (int x = 0; x < sa.width; ++x)
            differing += sa.getPixel(x, y) != sb.getPixel(x, y) ? 1 : 0;
    EXPECT_EQ(differing, 0);
}

TEST(CanvasRoadTest, QueuedStrokeEqualsTheDirectOne)
{
    const std::vector<TPenEvent> events = penStroke();
    CRoad direct;
    direct.feedDirect(events);
    ASSERT_FALSE(direct.core->isStroking());

    CRoad queued;
    queued.setThreaded(true);
    queued.feedWorker(events);
    queued.pollUntilDrained();
    ASSERT_FALSE(queued.core->isStroking());

    // The stroke drew, and both roads drew the same pixels.
    CRoad blank;
    EXPECT_NE(test::compareGrids(direct.layer().grid32, blank.layer().grid32), "");
    EXPECT_EQ(test::compareGrids(direct.layer().grid32, queued.layer().grid32), "");
    // One record each, named for the brush.
    for (CRoad* road : {&direct, &queued}) {
        CMangaUndo& history = *road->core->history();
        EXPECT_EQ(history.count(), 1);
        ASSERT_NE(history.lastEntry(), nullptr);
        EXPECT_EQ(history.lastEntry()->name, "Brush");
    }
    // The view rendered the same and the window repainted the same area,
    // which covers the stroke on screen.
    expectSameScreen(*direct.core->view(), *queued.core->view());
    EXPECT_EQ(direct.window->repainted, queued.window->repainted);
    const TRect changed = changedBounds(direct.layer().grid32, blank.layer().grid32);
    ASSERT_GT(changed.width, 0);
    double sx, sy;
    direct.core->view()->canvasToScreen(changed.x, changed.y, sx, sy);
    const TRect onScreen(int(sx), int(sy), changed.width, changed.height);
    EXPECT_TRUE(direct.window->repainted.containsRect(onScreen));

    // Undo through the worker puts the layer back.
    ASSERT_FALSE(queued.worker->hasPendingEvents());
    (void)queued.worker->undo();
    EXPECT_EQ(test::compareGrids(queued.layer().grid32, blank.layer().grid32), "");
}

// A worker that draws slowly skips passes to catch up with the pen. Made to
// skip every pass after the first, whatever the machine's speed, it draws
// the whole stroke in one catch-up at the release, and that must give the
// pixels of the stroke drawn pass by pass on the direct road.
TEST(CanvasRoadTest, QueuedStrokeThatCatchesUpEqualsTheDirectOne)
{
    const std::vector<TPenEvent> events = penStroke();
    const size_t release = events.size() - 1;
    struct TCase {
        const char* name;
        int averageMode; // 0 straight segments, 1 curved
        int correction;  // the stabiliser's window
    };
    const TCase cases[] = {
        {"straight, no stabiliser", 0, 0},
        {"curved, the default stabiliser", 1, 2},
        {"curved, a wide stabiliser", 1, 8},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        CRoad direct;
        CRoad queued;
        for (CRoad* road : {&direct, &queued}) {
            road->app.parts.paintState.strokeAverageMode = c.averageMode;
            road->app.parts.paintState.brushCorrection = c.correction;
        }
        direct.feedDirect(events);

        queued.setThreaded(true);
        CStrokeTool& tool = *queued.core->controller()->strokeTool();
        tool.catchUp.slowPassMs = -1;
        tool.catchUp.spacingMs = std::numeric_limits<uint32_t>::max();
        queued.feedWorker(events, 0, release);
        test::waitUntil([&] { return queued.worker->readIndex() == int(release); });
        // Only the press's pass drew; every later one collected its sample.
        EXPECT_EQ(tool.drawnCount, 1);
        queued.feedWorker(events, release);
        queued.pollUntilDrained();

        CRoad blank;
        EXPECT_NE(test::compareGrids(direct.layer().grid32, blank.layer().grid32), "");
        EXPECT_EQ(test::compareGrids(direct.layer().grid32, queued.layer().grid32), "");
        EXPECT_EQ(queued.core->history()->count(), 1);
        expectSameScreen(*direct.core->view(), *queued.core->view());
    }
}

TEST(CanvasRoadTest, StrokeEndsWhenItsLayerIsHiddenOrLockedMidway)
{
    const std::vector<TPenEvent> events = penStroke();
    struct TCase {
        const char* name;
        void (*change)(CMangaLayer&);
    };
    const TCase cases[] = {
        {"hidden", [](CMangaLayer& l) { l.setVisible(false); }},
        {"locked", [](CMangaLayer& l) { l.setLocked(true); }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        CRoad road;
        CTestAppState copyParts;
        CMangaDoc before(&copyParts.parts);
        test::copyDocument(road.doc(), before);

        road.feedDirect(events, 0, 20);
        ASSERT_TRUE(road.core->isStroking());
        c.change(road.layer());
        road.feedDirect(events, 20);
        EXPECT_FALSE(road.core->isStroking());
        EXPECT_FALSE(road.core->isPointerDown());

        // Either committed with its record or put back: never pixels
        // without a record. Undoing the record restores the layer.
        CMangaUndo& history = *road.core->history();
        const bool changed =
            test::compareGrids(road.layer().grid32, before.layerAt(0)->grid32) != "";
        EXPECT_EQ(history.count(), changed ? 1 : 0);
        if (changed) {
            EXPECT_EQ(history.lastEntry()->name, "Brush");
            (void)road.core->undo();
            EXPECT_EQ(test::compareGrids(road.layer().grid32, before.layerAt(0)->grid32), "");
        }
        // The next press starts a new stroke on a usable layer.
        road.layer().setVisible(true);
        road.layer().setLocked(false);
        road.feedDirect(events);
        EXPECT_FALSE(road.core->isStroking());
    }
}

TEST(CanvasRoadTest, ThreadedInputSwitchedOffMidStrokeStaysOnOneThread)
{
    const std::vector<TPenEvent> events = penStroke();
    CRoad reference;
    reference.feedDirect(events);

    CRoad road;
    road.setThreaded(true);
    road.feedWorker(events, 0, 30);
    // The Help-menu toggle asks first and is refused while events are
    // pending; flipped anyway, the rest of the stroke still queues.
    EXPECT_FALSE(road.worker->canSwitchThreadedInput());
    road.setThreaded(false);
    road.feedWorker(events, 30);
    road.pollUntilDrained();

    EXPECT_EQ(test::compareGrids(road.layer().grid32, reference.layer().grid32), "");
    EXPECT_EQ(road.core->history()->count(), 1);
    EXPECT_TRUE(road.worker->canSwitchThreadedInput());

    // Drained: the next stroke runs here, directly.
    EXPECT_EQ(road.worker->queueLength(), 0);
    road.worker->press(TPenInput(100, 100, 0.5, -1, kPointerPen));
    EXPECT_EQ(road.worker->queueLength(), 0);
    EXPECT_TRUE(road.core->isStroking());
    road.worker->release(TPenInput(100, 100, 0.5, -1, kPointerPen));
    EXPECT_FALSE(road.core->isStroking());
    EXPECT_EQ(road.core->history()->count(), 2);
}

// The keys a pen event came with travel with it through the queue: a key
// that goes down or up while the worker still holds the events changes
// nothing of what they do. The system's key state changes with them, and
// is read by nobody.
TEST(CanvasRoadTest, QueuedEventsKeepTheKeysTheyCameWith)
{
    const std::vector<TPenEvent> first = penStroke();
    // A second, short stroke clear of the first.
    std::vector<TPenEvent> second;
    second.push_back({0, 100, 220, 0.8});
    for (int i = 1; i <= 10; ++i)
        second.push_back({1, 100 + 10.0 * i, 220, 0.8});
    second.push_back({2, 200, 220, 0.8});

    CRoad firstOnly;
    firstOnly.feedDirect(first);
    CRoad both;
    both.feedDirect(first);
    both.feedDirect(second);

    // When the key is held, against the worker's progress.
    enum TWhen {
        kWhileHandled, // down after the first stroke was queued, up before its release is
        kAfterQueued,  // down after both strokes were queued, up after they were handled
        kAsQueued,     // held as the second stroke is queued, up before it is handled
    };
    struct TCase {
        const char* name;
        int key;
        TWhen when;
        bool secondDraws; // else the second stroke's press picks a colour
    };
    const TCase cases[] = {
        {"Shift while the first stroke is handled", VK_SHIFT, kWhileHandled, true},
        {"Shift after both were queued", VK_SHIFT, kAfterQueued, true},
        {"Alt after both were queued", VK_MENU, kAfterQueued, true},
        {"Alt held as the second stroke was queued", VK_MENU, kAsQueued, false},
    };
    const size_t release = first.size() - 1;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        CFakeKeyState keys;
        CRoad road;
        road.setThreaded(true);
        // The worker holds the events until the keys have changed.
        road.worker->setPaused(true);
        road.feedWorker(first, 0, release);
        if (c.when == kWhileHandled) {
            keys.press(c.key);
            road.worker->setPaused(false);
            test::waitUntil([&] { return road.worker->readIndex() == int(release); });
            keys.release(c.key);
            road.worker->setPaused(true);
        }
        road.feedWorker(first, release);
        TToolModifiers held;
        if (c.when == kAsQueued) {
            keys.press(c.key);
            held.shift = c.key == VK_SHIFT;
            held.alt = c.key == VK_MENU;
        }
        road.feedWorker(second, 0, size_t(-1), held);
        if (c.when == kAsQueued)
            keys.release(c.key);
        if (c.when == kAfterQueued)
            keys.press(c.key);
        road.worker->setPaused(false);
        road.pollUntilDrained();
        keys.releaseAll();

        CRoad& expected = c.secondDraws ? both : firstOnly;
        EXPECT_EQ(test::compareGrids(road.layer().grid32, expected.layer().grid32), "");
        EXPECT_EQ(road.core->history()->count(), c.secondDraws ? 2 : 1);
    }
}

// A brush script that takes 88 ms a dab, with threaded input off: its
// stroke takes the worker's road, so no pen event or repaint holds this
// (the interface) thread anywhere near that long, and all of the stroke's
// script calls together get the stroke's time, past which the rest of the
// stroke goes without the script and the stop's message is the engine's
// error. Without that cap the stroke's hundred-odd dabs would take the
// worker some ten seconds.
TEST(CanvasRoadTest, ASlowScriptsStrokeHoldsNeitherThisThreadNorTheWorkerForLong)
{
    QTemporaryDir folder;
    {
        QFile f(folder.path() + "/slow.bs");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The wait reads long number texts in C, so that the dab's time is
        // spent with few instructions.
        f.write("local digits = string.rep( '1', 10000 )\n"
                "function main( x, y, p )\n"
                "  bs_ellipse( x, y, 6, 6, 0, 0, 0, 0, 255 )\n"
                "  local t = bs_ms() + 88\n"
                "  while bs_ms() < t do local n = digits + 0 end\n"
                "  return 1\n"
                "end\n");
    }
    setBrushScriptFolder((folder.path() + "/").toStdWString());
    const TScriptTimeLimits saved = scriptTimeLimits();
    TScriptTimeLimits limits = saved;
    limits.strokeMs = 600;
    setScriptTimeLimits(limits);

    CRoad road;
    CPaintState& paint = road.app.parts.paintState;
    paint.mainBrush.setScriptKind();
    paint.mainBrush.options.setScriptFile(L"slow.bs");
    paint.setStrokeBrush(&paint.mainBrush);
    ASSERT_EQ(road.app.parts.canvasSettings.threadedInput, 0);

    using TClock = std::chrono::steady_clock;
    const auto ms = [](TClock::duration d) {
        return std::chrono::duration_cast<std::chrono::milliseconds>(d).count();
    };
    long long held = 0;
    const auto timed = [&](const auto& call) {
        const TClock::time_point start = TClock::now();
        call();
        held = std::max<long long>(held, ms(TClock::now() - start));
    };
    const TClock::time_point start = TClock::now();
    for (const TPenEvent& e : penStroke()) {
        timed([&] {
            if (e.kind == 0)
                (void)road.worker->press(TPenInput(e.x, e.y, e.pressure, -1, kPointerPen));
            else if (e.kind == 1)
                (void)road.worker->move(TPenInput(e.x, e.y, e.pressure, -1, kPointerPen));
            else
                (void)road.worker->release(TPenInput(e.x, e.y, e.pressure, -1, kPointerPen));
        });
        timed([&] { (void)road.core->paintToWidget(road.window.get()); });
    }
    // Done when the worker's queue is empty (at once on the direct road).
    test::waitUntil([&] {
        bool done = false;
        timed([&] {
            (void)road.core->paintToWidget(road.window.get());
            done = !road.worker->hasPendingEvents();
        });
        return done;
    });
    const long long strokeMs = ms(TClock::now() - start);
    setScriptTimeLimits(saved);
    setBrushScriptFolder(std::wstring());

    EXPECT_LT(held, 100) << "this thread was held " << held << " ms";
    // The stroke's time and a few dabs' more at the most, far below the
    // uncapped stroke's.
    EXPECT_LT(strokeMs, 4000);
    EXPECT_EQ(paint.engine.scriptError(), "brush script stopped: the stroke ran too long");
    // The status line says why the stroke went on without its script.
    std::wstring line;
    ASSERT_TRUE(road.core->buildStatusLine(L"", line));
    EXPECT_NE(line.find(L"brush script stopped: the stroke ran too long"), std::wstring::npos)
        << QString::fromStdWString(line).toStdString();
    // The dabs before the stop painted, and the stroke is one record.
    CRoad blank;
    EXPECT_NE(test::compareGrids(road.layer().grid32, blank.layer().grid32), "");
    EXPECT_EQ(road.core->history()->count(), 1);
}

// Each queued sample keeps the tilt its event came with, while the tablet
// goes on writing the pen state on this thread: the worker reads no shared
// pen record (ThreadSanitizer runs this case too).
TEST(CanvasRoadTest, QueuedSamplesKeepTheTiltTheyCameWith)
{
    CRoad road;
    road.setThreaded(true);
    road.worker->setPaused(true);
    constexpr int kMoves = 30;
    for (int i = 0; i <= kMoves; ++i) {
        TPenInput pen(60.0 + 6.0 * i, 150.0, 0.6, -1, kPointerPen);
        pen.altitude = 0.2 + 0.02 * i;
        pen.azimuth = 0.01 * i;
        // As the window does: the pen state takes the tablet's values too.
        road.app.pen.altitude = pen.altitude;
        road.app.pen.azimuth = pen.azimuth;
        (void)(i == 0 ? road.worker->press(pen) : road.worker->move(pen));
    }
    road.worker->setPaused(false);
    // The pen moves on while the worker handles the samples.
    for (int k = 0; road.worker->readIndex() < kMoves + 1; ++k) {
        road.app.pen.altitude = 0.95 - 0.001 * (k % 100);
        road.app.pen.azimuth = 0.9;
        std::this_thread::yield();
    }
    const CPenStroke& stroke = road.core->controller()->paintState()->stroke();
    ASSERT_GT(stroke.count(), kMoves / 2);
    for (int n = 0; n < stroke.count(); ++n) {
        const TPenSample& s = stroke.sample(n);
        // Sample i lies at 60 + 6 i in the window, the document's x 0 in
        // the window wherever the view put it: the tilt tells which.
        const double i = std::round((s.altitude - 0.2) / 0.02);
        EXPECT_GE(i, 0.0) << n;
        EXPECT_LE(i, double(kMoves)) << n;
        EXPECT_NEAR(s.azimuth, 0.01 * i, 1e-9) << n;
        EXPECT_NEAR(s.altitude, 0.2 + 0.02 * i, 1e-9) << n;
    }
    (void)road.worker->release(TPenInput(240.0, 150.0, 0.0, -1, kPointerPen));
    road.pollUntilDrained();
    EXPECT_EQ(road.core->history()->count(), 1);
}

// Each queued event keeps the proximity it came with: the pen comes near
// the tablet or leaves it while the worker still holds the events, and the
// stroke is set up as the records said, with the stabiliser's window one
// wider near the tablet.
TEST(CanvasRoadTest, QueuedEventsKeepTheProximityTheyCameWith)
{
    std::vector<TPenEvent> events;
    events.push_back({0, 100, 150, 0.8});
    for (int i = 1; i <= 10; ++i)
        events.push_back({1, 100 + 10.0 * i, 150, 0.8});
    events.push_back({2, 200, 150, 0.8});

    CRoad reference; // away from the tablet throughout
    reference.feedDirect(events);
    const int window = reference.app.parts.paintState.stroke().windowSize();
    ASSERT_EQ(reference.core->history()->count(), 1);

    struct TCase {
        const char* name;
        bool queuedNear; // the records' proximity, the pen state's as they were made
        int window;
    };
    const TCase cases[] = {
        {"queued away, the pen comes near before they are handled", false, window},
        {"queued near, the pen leaves before they are handled", true, window + 1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        CRoad road;
        road.setThreaded(true);
        if (c.queuedNear)
            road.app.pen.enterProximity();
        road.worker->setPaused(true);
        for (const TPenEvent& e : events) {
            TPenInput pen = CRoad::penOf(e);
            pen.inProximity = road.app.pen.isInProximity(); // as the window makes it
            (void)(e.kind == 0 ? road.worker->press(pen)
                               : e.kind == 1 ? road.worker->move(pen) : road.worker->release(pen));
        }
        ASSERT_TRUE(road.worker->hasPendingEvents());
        if (c.queuedNear)
            road.app.pen.leaveProximity();
        else
            road.app.pen.enterProximity();
        road.worker->setPaused(false);
        road.pollUntilDrained();

        EXPECT_EQ(road.core->history()->count(), 1);
        EXPECT_EQ(road.app.parts.paintState.stroke().windowSize(), c.window);
    }
}

} // namespace
} // namespace vemo
