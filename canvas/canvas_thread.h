// The worker that can take a canvas window's pen events off the GUI thread.
//
// Every canvas window owns one worker. The window hands each press, move,
// release, undo, redo and key to it; the worker either queues the event for
// its own loop or passes it straight on to the canvas core on the caller's
// thread. New events are queued while threaded input is on and the current
// stroke tool accepts queued input, and also, whatever the switches say,
// while earlier events are still in the queue: the canvas core is driven by
// exactly one thread at a time, and a stroke is never split between the two
// roads.
//
// Queue cycle: events are appended by the GUI thread, processed one by one by
// the worker, and freed all at once when every event has been processed and
// the pointer is up (`drained` is then set for the window's poll). Of a run
// of queued moves only the first and the last are processed while no stroke
// is in progress; during a stroke every move is processed. An idle loop
// sleeps until an event, the end of a pause or the stop wakes it, never on
// a period.
//
// The loop runs on a std::thread rather than a QThread, so that joining it is
// visible to ThreadSanitizer; it is started by the first queued event and
// stopped and joined when the worker or its canvas core is destroyed.
#pragma once

#include "canvas/pen_input.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace vemo {

class LarkCanvasThread;

// The kinds of a queued event. Keys are queued too while events are pending,
// so that a key pressed during a queued stroke reaches the controller on the
// worker, after the samples before it, instead of racing it on the GUI thread.
enum TCanvasEventKind : int32_t {
    kCanvasPress = 0,
    kCanvasMove = 1,
    kCanvasRelease = 2,
    kCanvasUndo = 3,
    kCanvasRedo = 4,
    kCanvasKeyPress = 5,   // key code in pointerId
    kCanvasKeyRelease = 6, // key code in pointerId
    kCanvasCancel = 7,     // the pointers' work cancelled (focus loss)
};

// One queued event: a press, move or release with the pen record the window
// made of it, which the worker hands on whole however late it handles it.
// Keys carry their code in pen.pointerId; undo, redo and cancel carry
// nothing.
struct TCanvasPenEvent {
    int32_t kind = 0;
    TPenInput pen;
};

// What the worker drives: the canvas core implements it (tests give a fake).
// The four queries are asked on the GUI thread only while the queue is empty,
// and on the worker while it processes events.
class CCanvasInput {
public:
    virtual ~CCanvasInput() = default;

    virtual uint32_t press(const TPenInput& pen) = 0;
    virtual uint32_t move(const TPenInput& pen) = 0;
    virtual uint32_t release(const TPenInput& pen) = 0;
    virtual uint32_t undo() = 0;
    virtual uint32_t redo() = 0;
    virtual uint32_t keyPress(int key) = 0;
    virtual uint32_t keyRelease(int key) = 0;
    // Ends what the pointers were doing without a record (focus loss).
    virtual uint32_t cancelInput() = 0;

    // A stroke is in progress.
    virtual bool isStroking() const = 0;
    // The pointer tool reports the pointer down.
    virtual bool isPointerDown() const = 0;
    // The current stroke tool may run off the GUI thread.
    virtual bool supportsQueuedInput() const = 0;
    // The canvas settings' threaded-input switch (the canvas core also
    // answers true while a script brush paints: scripts never run on the
    // interface thread's pen events).
    virtual bool isThreadedInput() const = 0;

    // The worker that feeds this target tells it so (null when it goes), so
    // that a target destroyed first can stop the worker before it goes.
    virtual void attachWorker(LarkCanvasThread* worker) { (void)worker; }
};

class LarkCanvasThread {
public:
    LarkCanvasThread();
    // Stops and joins the loop, then frees what is left in the queue.
    ~LarkCanvasThread();
    LarkCanvasThread(const LarkCanvasThread&) = delete;
    LarkCanvasThread& operator=(const LarkCanvasThread&) = delete;

    // Sets the target once, right after construction (not owned); the
    // target is told through attachWorker. Null (or another target) stops
    // the loop first and detaches the old one.
    void setCanvas(CCanvasInput* canvas);
    // For the target's destructor: stops the loop and forgets the target
    // without calling it back. Every entry point returns 0 afterwards.
    void releaseCanvas();
    CCanvasInput* canvas() const { return m_canvas; }

    // ---- Routing (GUI thread). Queued events return 0; their flags reach
    // the window through lastResult.

    // The pen record is the window's, keys and angles included; it is
    // queued whole.
    uint32_t press(const TPenInput& pen);
    uint32_t move(const TPenInput& pen);
    uint32_t release(const TPenInput& pen);
    // 0 and nothing queued while a press has come in and its release not yet.
    uint32_t undo();
    uint32_t redo();
    // Queued while events are pending, else straight to the target.
    uint32_t keyPress(int key);
    uint32_t keyRelease(int key);
    // The pointer-down record cleared and the target's cancelInput run, at
    // once or behind the pending events.
    void cancelDrag();

    // ---- State for the window (GUI thread)

    // The queue holds events, processed or not, whatever the threaded-input
    // switch says. Menu commands, panels, closing, wheel zoom and switching
    // threaded input off refuse while it is true.
    bool hasPendingEvents() const;
    // Threaded input is on and the current tool accepts queued input.
    bool isQueuing() const;
    // Whether threaded input may be switched off now: not while events are
    // pending, which would hand the rest of a stroke to the GUI thread while
    // the worker still runs it.
    bool canSwitchThreadedInput() const { return !hasPendingEvents(); }
    bool queueMode() const { return m_queueMode; }
    // While the queue is empty, takes the queue mode from the current tool.
    void updateQueueMode();
    // The road of a contact that begins now, for its records to carry: the
    // queue behind pending events, or while threaded input is on and the
    // current tool takes queued input (the queue mode taken from the tool
    // first while the queue is empty); else at once.
    TPenRoad roadForContact();

    bool drained() const { return m_drained.load(); }
    void setDrained(bool on) { m_drained.store(on); }
    uint32_t lastResult() const { return m_lastResult.load(); }
    bool lastBusy() const { return m_lastBusy.load(); }
    // Whether memory ran out in a queued event since the last call (the
    // event threw std::bad_alloc, or an allocation inside it failed); the
    // canvas window tells the painter once the queue is drawn. Clears it.
    bool takeRanOutOfMemory() { return m_ranOutOfMemory.exchange(false); }
    int readIndex() const { return m_readIndex.load(); }
    // Events in the queue, processed ones included.
    int queueLength() const;
    int loopCount() const { return m_loopCount.load(); }
    bool strokeSeen() const { return m_strokeSeen.load(); }
    bool isPaused() const { return m_paused.load(); }
    void setPaused(bool on);
    // The target's isPointerDown while the queue is empty; while events are
    // pending the worker owns the target, and the worker's own record of a
    // press without its release answers instead.
    bool isPointerToolDown() const;
    bool isRunning() const { return m_started; }
    // Starts the loop unless it runs or was stopped. When no thread can be
    // started the loop stays off and every queued event is processed on the
    // calling thread as it comes (the pen is then slower, nothing is lost).
    void startThread();
    // Status back to the initial values: drained, loop count, pause, last
    // result, stroke flags, queue mode and the pointer-down record. Refused
    // (false) while events are pending; the thread's own state is kept.
    bool resetState();
    // Stops the loop and waits for it; the current event is finished first,
    // events not yet processed are dropped. No event is processed after it.
    // Called from the GUI thread.
    void stop();

private:
    void enqueue(int kind, const TPenInput& pen);
    void enqueueCommand(int kind) { enqueue(kind, TPenInput()); }
    // Queue non-empty, or threaded input on with the tool's queue mode.
    bool routesToQueue(const TPenInput& pen) const;
    bool queueEmpty() const;
    void run();
    // Processes the queued events on this thread, for want of the worker.
    void runHere();
    // True when an event was processed.
    bool processNext();
    bool processEvent(const TCanvasPenEvent& event);

    CCanvasInput* m_canvas = nullptr;
    // GUI-thread state.
    bool m_startPending = true;
    bool m_started = false;
    bool m_queueMode = true;
    bool m_pointerDown = false;
    bool m_runningHere = false; // runHere is processing

    // Written by the worker, read by the GUI thread.
    std::atomic<bool> m_drained{false};
    std::atomic<int> m_loopCount{0};
    std::atomic<uint32_t> m_lastResult{0};
    std::atomic<bool> m_strokeSeen{false};
    std::atomic<bool> m_lastBusy{false};
    std::atomic<bool> m_ranOutOfMemory{false};
    std::atomic<int> m_readIndex{0};
    // Written by the GUI thread, read by the worker.
    std::atomic<bool> m_paused{false};
    std::atomic<bool> m_stop{false};

    mutable std::mutex m_mutex; // guards m_events; never held while the target runs
    std::condition_variable m_wake;
    // In arrival order; the worker copies an event out under the lock, so
    // the GUI thread's appends may move the storage at any time.
    std::vector<TCanvasPenEvent> m_events;
    std::thread m_thread;
};

// True on a canvas worker thread: what it runs is queued pen input, and
// the thread that reads this never needs the (GUI-owned) threaded-input
// switch to know it.
bool isCanvasWorkerThread();

} // namespace vemo
