#include "canvas/canvas_thread.h"
#include "core/thread_start.h"

#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vemo {
namespace {

// One call the target received.
struct TCall {
    char kind; // 'p' press, 'm' move, 'r' release, 'u' undo, 'o' redo, 'k' key down, 'K' key up
    double x;
    std::thread::id thread;
};

// A canvas target that records what reaches it and checks that no two
// threads are inside it at once. press sets the pointer down (and the
// stroke, when strokes is on); release clears both.
class CFakeCanvas : public CCanvasInput {
public:
    ~CFakeCanvas() override
    {
        // As the canvas core does: stop the worker before going.
        if (worker)
            worker->releaseCanvas();
    }

    uint32_t press(const TPenInput& pen) override
    {
        TInside in(*this);
        pointerDown = true;
        stroking = strokes.load();
        return record('p', pen.x);
    }
    uint32_t move(const TPenInput& pen) override
    {
        TInside in(*this);
        return record('m', pen.x);
    }
    uint32_t release(const TPenInput& pen) override
    {
        TInside in(*this);
        const uint32_t r = record('r', pen.x);
        pointerDown = false;
        stroking = false;
        if (onRelease)
            onRelease();
        return r;
    }
    uint32_t undo() override
    {
        TInside in(*this);
        return record('u', 0);
    }
    uint32_t redo() override
    {
        TInside in(*this);
        return record('o', 0);
    }
    uint32_t keyPress(int key) override
    {
        TInside in(*this);
        return record('k', key);
    }
    uint32_t keyRelease(int key) override
    {
        TInside in(*this);
        return record('K', key);
    }
    uint32_t cancelInput() override
    {
        TInside in(*this);
        pointerDown = false;
        stroking = false;
        return record('c', 0);
    }
    bool isStroking() const override { return stroking.load(); }
    bool isPointerDown() const override { return pointerDown.load() || holdDown.load(); }
    bool supportsQueuedInput() const override { return queued.load(); }
    bool isThreadedInput() const override { return threaded.load(); }
    void attachWorker(LarkCanvasThread* w) override { worker = w; }

    // The calls so far as a string of kinds, and the calls themselves.
    std::string kinds() const
    {
        std::lock_guard<std::mutex> lock(mutex);
        std::string s;
        for (const TCall& c : calls)
            s += c.kind;
        return s;
    }
    std::vector<TCall> snapshot() const
    {
        std::lock_guard<std::mutex> lock(mutex);
        return calls;
    }

    std::atomic<bool> strokes{false};
    std::atomic<bool> queued{true};
    std::atomic<bool> threaded{true};
    std::atomic<bool> holdDown{false}; // the pointer tool keeps reporting the pointer down
    std::atomic<bool> stroking{false};
    std::atomic<bool> pointerDown{false};
    std::atomic<int> overlaps{0};     // times two threads were inside at once
    std::atomic<int> pressDelayMs{0}; // a slow press, for the shutdown test
    std::function<void()> onRelease;  // runs on the thread that processes the release
    LarkCanvasThread* worker = nullptr;

private:
    struct TInside {
        explicit TInside(CFakeCanvas& c) : canvas(c)
        {
            if (canvas.inside.fetch_add(1) != 0)
                canvas.overlaps.fetch_add(1);
        }
        ~TInside() { canvas.inside.fetch_sub(1); }
        CFakeCanvas& canvas;
    };

    // Every call returns its own bit (by position), so ORs can be checked.
    uint32_t record(char kind, double x)
    {
        if (kind == 'p' && pressDelayMs.load() > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(pressDelayMs.load()));
        std::lock_guard<std::mutex> lock(mutex);
        calls.push_back({kind, x, std::this_thread::get_id()});
        return 1u << ((calls.size() - 1) % 32);
    }

    mutable std::mutex mutex;
    std::vector<TCall> calls;
    std::atomic<int> inside{0};
};

class CanvasThreadTest : public ::testing::Test {
protected:
    void SetUp() override { worker.setCanvas(&canvas); }
    void TearDown() override { EXPECT_EQ(canvas.overlaps.load(), 0); }

    // Runs what is queued so far and waits until the queue has emptied.
    void drain()
    {
        worker.setPaused(false);
        test::waitUntil([&] { return worker.drained(); });
        worker.setDrained(false);
    }

    CFakeCanvas canvas; // declared first: destroyed after the worker
    LarkCanvasThread worker;
};

TEST_F(CanvasThreadTest, WithThreadedInputOffEventsRunDirectlyAndNoThreadStarts)
{
    canvas.threaded = false;
    EXPECT_EQ(worker.press(TPenInput(1, 1, 0.5, -1, 3)), 1u);
    EXPECT_EQ(worker.move(TPenInput(2, 1, 0.5, -1, 3)), 2u);
    EXPECT_EQ(worker.release(TPenInput(3, 1, 0.5, -1, 3)), 4u);
    EXPECT_EQ(worker.undo(), 8u);
    EXPECT_FALSE(worker.isRunning());
    EXPECT_EQ(canvas.kinds(), "pmru");
    for (const TCall& c : canvas.snapshot())
        EXPECT_EQ(c.thread, std::this_thread::get_id());
}

TEST_F(CanvasThreadTest, AWorkerThatCannotStartLeavesEveryEventToTheCaller)
{
    canvas.strokes = true;
    {
        const CThreadStartFailScope refusing;
        worker.press(TPenInput(0, 0, 1, -1, 3));
        for (int i = 1; i <= 5; ++i)
            worker.move(TPenInput(i, 0, 1, -1, 3));
        worker.release(TPenInput(6, 0, 1, -1, 3));
        worker.undo();
        EXPECT_FALSE(worker.isRunning());
        // Each event ran as it came, in order, none lost or left queued.
        EXPECT_EQ(canvas.kinds(), "pmmmmmru");
        EXPECT_TRUE(worker.drained());
        for (const TCall& c : canvas.snapshot())
            EXPECT_EQ(c.thread, std::this_thread::get_id());
        // A pause holds them, and its end runs them here too.
        worker.setPaused(true);
        worker.press(TPenInput(7, 0, 1, -1, 3));
        worker.release(TPenInput(8, 0, 1, -1, 3));
        EXPECT_EQ(canvas.kinds(), "pmmmmmru");
        worker.setPaused(false);
        EXPECT_EQ(canvas.kinds(), "pmmmmmrupr");
    }
    // Once threads can start again, the next event starts the worker.
    worker.setDrained(false);
    worker.press(TPenInput(9, 0, 1, -1, 3));
    EXPECT_TRUE(worker.isRunning());
    worker.release(TPenInput(10, 0, 1, -1, 3));
    drain();
    EXPECT_EQ(canvas.kinds(), "pmmmmmruprpr");
}

TEST_F(CanvasThreadTest, ToolWithoutQueuedInputGetsEventsDirectly)
{
    canvas.queued = false;
    EXPECT_NE(worker.press(TPenInput(1, 1, 0.5, -1, 3)), 0u);
    EXPECT_FALSE(worker.isQueuing());
    EXPECT_FALSE(worker.isRunning());
    EXPECT_NE(worker.release(TPenInput(1, 1, 0.5, -1, 3)), 0u);
}

TEST_F(CanvasThreadTest, HoverMoveOnAnEmptyQueueRunsAtOnceOnTheCaller)
{
    EXPECT_EQ(worker.move(TPenInput(5, 5, 0, -1, 3)), 0u);
    EXPECT_EQ(worker.queueLength(), 0);
    ASSERT_EQ(canvas.kinds(), "m");
    EXPECT_EQ(canvas.snapshot()[0].thread, std::this_thread::get_id());
    // The first event that went the queue's way started the thread.
    EXPECT_TRUE(worker.isRunning());
}

TEST_F(CanvasThreadTest, MovesAreCoalescedOnlyOutsideStrokes)
{
    struct TCase {
        const char* name;
        bool stroke;
        std::vector<char> events; // p press, m move, r release
        std::string processed;
    };
    const std::vector<TCase> cases = {
        {"five hover moves keep the first and the last", false,
         {'p', 'm', 'm', 'm', 'm', 'm', 'r'}, "pmmr"},
        {"two hover moves are both kept", false, {'p', 'm', 'm', 'r'}, "pmmr"},
        {"a press breaks a run", false, {'p', 'r', 'm', 'p', 'm', 'r'}, "prmpmr"},
        {"every stroke move is kept", true, {'p', 'm', 'm', 'm', 'm', 'm', 'r'}, "pmmmmmr"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        CFakeCanvas canvas;
        canvas.strokes = c.stroke;
        {
            LarkCanvasThread worker;
            worker.setCanvas(&canvas);
            worker.startThread();
            worker.setPaused(true);
            double x = 0;
            for (char e : c.events) {
                x += 1;
                if (e == 'p')
                    worker.press(TPenInput(x, 0, 1, -1, 3));
                else if (e == 'm')
                    worker.move(TPenInput(x, 0, 1, -1, 3));
                else
                    worker.release(TPenInput(x, 0, 1, -1, 3));
            }
            EXPECT_EQ(worker.queueLength(), int(c.events.size()));
            worker.setPaused(false);
            test::waitUntil([&] { return worker.drained(); });
            EXPECT_EQ(worker.queueLength(), 0);
            EXPECT_EQ(worker.readIndex(), 0);
        }
        EXPECT_EQ(canvas.kinds(), c.processed);
        if (c.stroke || c.events.size() != 7)
            continue;
        // The moves kept are the first and the last of the run (x 2 and 6).
        const std::vector<TCall> calls = canvas.snapshot();
        EXPECT_EQ(calls[1].x, 2);
        EXPECT_EQ(calls[2].x, 6);
    }
}

TEST_F(CanvasThreadTest, LastResultOrsEveryEventSinceThePressAndQueuedUndo)
{
    canvas.strokes = true;
    worker.startThread();
    worker.setPaused(true);
    worker.press(TPenInput(0, 0, 1, -1, 3));
    for (int i = 1; i <= 10; ++i)
        worker.move(TPenInput(i, 0, 1, -1, 3));
    worker.release(TPenInput(11, 0, 1, -1, 3));
    worker.undo(); // pending queue, pointer up: queued behind the release
    EXPECT_EQ(worker.queueLength(), 13);
    drain();
    EXPECT_EQ(canvas.kinds(), "pmmmmmmmmmmru");
    EXPECT_EQ(worker.lastResult(), (1u << 13) - 1);
    EXPECT_TRUE(worker.strokeSeen());
    EXPECT_FALSE(worker.lastBusy());
    for (const TCall& c : canvas.snapshot())
        EXPECT_NE(c.thread, std::this_thread::get_id());
}

TEST_F(CanvasThreadTest, QueueStaysWhileThePointerToolReportsThePointerDown)
{
    canvas.holdDown = true;
    worker.press(TPenInput(0, 0, 1, -1, 3));
    worker.release(TPenInput(1, 0, 1, -1, 3));
    test::waitUntil([&] { return worker.readIndex() == 2; });
    EXPECT_FALSE(worker.drained());
    EXPECT_EQ(worker.queueLength(), 2);
    EXPECT_TRUE(worker.hasPendingEvents());
    // A later event is queued too, and once the pointer is up everything
    // is freed at once.
    canvas.holdDown = false;
    worker.move(TPenInput(2, 0, 0, -1, 3));
    drain();
    EXPECT_EQ(canvas.kinds(), "prm");
    EXPECT_FALSE(worker.hasPendingEvents());
}

TEST_F(CanvasThreadTest, EventAppendedBeforeTheQueueEmptiesIsProcessed)
{
    // The release handler appends a move just before the worker's emptying
    // step: it must be processed, not freed with the rest.
    std::atomic<bool> appended{false};
    canvas.onRelease = [this, &appended] {
        if (!appended.exchange(true))
            worker.move(TPenInput(42, 0, 0, -1, 3));
    };
    worker.press(TPenInput(0, 0, 1, -1, 3));
    worker.release(TPenInput(1, 0, 1, -1, 3));
    drain();
    EXPECT_EQ(canvas.kinds(), "prm");
    EXPECT_EQ(canvas.snapshot()[2].x, 42);
}

TEST_F(CanvasThreadTest, UndoWhilePressedIsIgnored)
{
    worker.startThread();
    worker.setPaused(true);
    worker.press(TPenInput(0, 0, 1, -1, 3));
    EXPECT_EQ(worker.undo(), 0u);
    EXPECT_EQ(worker.redo(), 0u);
    EXPECT_EQ(worker.queueLength(), 1);
    worker.release(TPenInput(1, 0, 1, -1, 3));
    drain();
    EXPECT_EQ(canvas.kinds(), "pr");
    // With nothing pending and the pointer up, undo runs at once.
    EXPECT_NE(worker.undo(), 0u);
    EXPECT_EQ(canvas.kinds(), "pru");
}

TEST_F(CanvasThreadTest, KeysWaitBehindPendingEvents)
{
    worker.startThread();
    worker.setPaused(true);
    worker.press(TPenInput(0, 0, 1, -1, 3));
    EXPECT_EQ(worker.keyPress(32), 0u);
    worker.release(TPenInput(1, 0, 1, -1, 3));
    EXPECT_EQ(worker.keyRelease(32), 0u);
    drain();
    const std::vector<TCall> calls = canvas.snapshot();
    ASSERT_EQ(canvas.kinds(), "pkrK");
    EXPECT_EQ(calls[1].x, 32);
    EXPECT_NE(calls[1].thread, std::this_thread::get_id());
    // Nothing pending: straight through.
    EXPECT_NE(worker.keyPress(16), 0u);
    EXPECT_EQ(canvas.snapshot().back().thread, std::this_thread::get_id());
}

TEST_F(CanvasThreadTest, CancelWaitsBehindPendingEventsAndLetsTheQueueDrain)
{
    // Focus lost mid-stroke: the release never comes, the cancel ends the
    // stroke on the worker and the queue empties.
    canvas.strokes = true;
    worker.startThread();
    worker.setPaused(true);
    worker.press(TPenInput(0, 0, 1, -1, 3));
    worker.move(TPenInput(1, 0, 1, -1, 3));
    worker.cancelDrag();
    drain();
    EXPECT_EQ(canvas.kinds(), "pmc");
    EXPECT_NE(canvas.snapshot()[2].thread, std::this_thread::get_id());
    EXPECT_FALSE(canvas.isStroking());
    // Undo is allowed again: the worker's record of the press is cleared.
    EXPECT_NE(worker.undo(), 0u);
}

TEST_F(CanvasThreadTest, SwitchingThreadedInputOffMidStrokeKeepsTheStrokeOnTheWorker)
{
    canvas.strokes = true;
    worker.press(TPenInput(0, 0, 1, -1, 3));
    for (int i = 1; i <= 50; ++i)
        worker.move(TPenInput(i, 0, 1, -1, 3));
    EXPECT_TRUE(worker.hasPendingEvents());
    EXPECT_FALSE(worker.canSwitchThreadedInput());
    // The switch is flipped anyway (the setting is shared by every window).
    canvas.threaded = false;
    EXPECT_TRUE(worker.hasPendingEvents());
    for (int i = 51; i <= 100; ++i)
        EXPECT_EQ(worker.move(TPenInput(i, 0, 1, -1, 3)), 0u);
    EXPECT_EQ(worker.release(TPenInput(101, 0, 1, -1, 3)), 0u);
    drain();
    EXPECT_EQ(canvas.kinds().size(), 102u);
    for (const TCall& c : canvas.snapshot())
        EXPECT_NE(c.thread, std::this_thread::get_id());
    EXPECT_EQ(canvas.overlaps.load(), 0);
    // Drained: the next stroke takes the direct road.
    EXPECT_TRUE(worker.canSwitchThreadedInput());
    EXPECT_NE(worker.press(TPenInput(0, 0, 1, -1, 3)), 0u);
    EXPECT_EQ(canvas.snapshot().back().thread, std::this_thread::get_id());
    worker.release(TPenInput(0, 0, 1, -1, 3));
}

// A contact's records keep the road its beginning chose: one begun at once
// stays on this thread when threaded input is switched on half way (the
// queue is empty then, so nothing else holds it), and the next contact
// takes the queue.
TEST_F(CanvasThreadTest, AContactsRecordsKeepTheRoadItsBeginningChose)
{
    const auto at = [](double x, TPenRoad road) {
        TPenInput pen(x, 0, 1, -1, 3);
        pen.road = road;
        return pen;
    };
    canvas.threaded = false;
    const TPenRoad atOnce = worker.roadForContact();
    ASSERT_EQ(atOnce, TPenRoad::kAtOnce);
    EXPECT_NE(worker.press(at(0, atOnce)), 0u);
    canvas.threaded = true;
    EXPECT_NE(worker.move(at(1, atOnce)), 0u);
    EXPECT_NE(worker.release(at(2, atOnce)), 0u);
    EXPECT_FALSE(worker.hasPendingEvents());
    EXPECT_FALSE(worker.isRunning());

    const TPenRoad queued = worker.roadForContact();
    ASSERT_EQ(queued, TPenRoad::kQueued);
    EXPECT_EQ(worker.press(at(3, queued)), 0u);
    EXPECT_EQ(worker.release(at(4, queued)), 0u);
    drain();
    const std::vector<TCall> calls = canvas.snapshot();
    ASSERT_EQ(calls.size(), 5u);
    for (size_t k = 0; k < 3; ++k)
        EXPECT_EQ(calls[k].thread, std::this_thread::get_id()) << k;
    for (size_t k = 3; k < 5; ++k)
        EXPECT_NE(calls[k].thread, std::this_thread::get_id()) << k;
}

TEST(CanvasThreadLifeTest, DestroyingTheWorkerMidEventWaitsForIt)
{
    CFakeCanvas canvas;
    canvas.pressDelayMs = 30;
    {
        LarkCanvasThread worker;
        worker.setCanvas(&canvas);
        worker.press(TPenInput(0, 0, 1, -1, 3));
        worker.move(TPenInput(1, 0, 1, -1, 3));
        test::waitUntil([&] { return !canvas.kinds().empty() || canvas.pointerDown; });
    }
    // The press had begun, and the worker went only after it was finished.
    // The loop has been joined: nothing reaches the canvas any more.
    const std::string seen = canvas.kinds();
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen[0], 'p');
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(canvas.kinds(), seen);
    EXPECT_EQ(canvas.worker, nullptr);
}

TEST_F(CanvasThreadTest, AnIdleWorkerSleepsUntilTheNextEvent)
{
    worker.press(TPenInput(0, 0, 1, -1, 3));
    worker.release(TPenInput(0, 0, 1, -1, 3));
    drain();
    // Past its last pass over the emptied queue, the loop must not turn
    // again while nothing comes (it used to wake every few milliseconds).
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const int settled = worker.loopCount();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(worker.loopCount(), settled);
    // And an event still wakes it at once.
    worker.press(TPenInput(1, 0, 1, -1, 3));
    worker.release(TPenInput(1, 0, 1, -1, 3));
    drain();
    EXPECT_EQ(canvas.kinds(), "prpr");
    EXPECT_GT(worker.loopCount(), settled);
}

TEST(CanvasThreadLifeTest, DestroyingTheCanvasFirstStopsTheWorker)
{
    LarkCanvasThread worker;
    {
        CFakeCanvas canvas;
        canvas.strokes = true;
        canvas.holdDown = true;
        worker.setCanvas(&canvas);
        worker.press(TPenInput(0, 0, 1, -1, 3));
        worker.move(TPenInput(1, 0, 1, -1, 3));
        test::waitUntil([&] { return worker.readIndex() == 2; });
    }
    EXPECT_EQ(worker.canvas(), nullptr);
    EXPECT_FALSE(worker.isRunning());
    EXPECT_FALSE(worker.hasPendingEvents());
    EXPECT_EQ(worker.press(TPenInput(0, 0, 1, -1, 3)), 0u);
    EXPECT_FALSE(worker.isRunning());
}

} // namespace
} // namespace vemo
