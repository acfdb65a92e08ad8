#include "canvas/canvas_thread.h"

#include "core/invariant.h"
#include "core/memory_shortfall.h"
#include "core/thread_slice.h"
#include "core/thread_start.h"
#include "image/image_base.h"

#include <new>

namespace vemo {

namespace {

// A queue that grew past this many events gives its storage back when it
// empties, so that one long stroke does not pin its memory for good.
constexpr size_t kKeptCapacity = 4096;

} // namespace

LarkCanvasThread::LarkCanvasThread() = default;

LarkCanvasThread::~LarkCanvasThread()
{
    stop();
    if (m_canvas)
        m_canvas->attachWorker(nullptr);
}

void LarkCanvasThread::setCanvas(CCanvasInput* canvas)
{
    if (canvas == m_canvas)
        return;
    if (m_canvas) {
        stop();
        m_canvas->attachWorker(nullptr);
    }
    m_canvas = canvas;
    if (m_canvas)
        m_canvas->attachWorker(this);
}

void LarkCanvasThread::releaseCanvas()
{
    stop();
    m_canvas = nullptr;
}

// ---- Routing

bool LarkCanvasThread::queueEmpty() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_events.empty();
}

bool LarkCanvasThread::hasPendingEvents() const
{
    return !queueEmpty();
}

int LarkCanvasThread::queueLength() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return int(m_events.size());
}

bool LarkCanvasThread::isQueuing() const
{
    return m_canvas && m_canvas->isThreadedInput() && m_queueMode;
}

bool LarkCanvasThread::routesToQueue(const TPenInput& pen) const
{
    // A pending queue keeps the road whatever the switches say now: the
    // worker may still be running the canvas core. Otherwise a contact's
    // records take the road its beginning chose.
    if (!queueEmpty())
        return true;
    if (pen.road != TPenRoad::kUnset)
        return pen.road == TPenRoad::kQueued;
    return isQueuing();
}

TPenRoad LarkCanvasThread::roadForContact()
{
    updateQueueMode();
    return !queueEmpty() || isQueuing() ? TPenRoad::kQueued : TPenRoad::kAtOnce;
}

void LarkCanvasThread::updateQueueMode()
{
    // The tool is asked only while the worker is idle; with events pending
    // the mode stays, so one stroke keeps one road.
    if (m_canvas && queueEmpty())
        m_queueMode = m_canvas->supportsQueuedInput();
}

uint32_t LarkCanvasThread::press(const TPenInput& pen)
{
    if (!m_canvas)
        return 0;
    m_pointerDown = true;
    if (pen.road == TPenRoad::kUnset)
        updateQueueMode();
    if (routesToQueue(pen)) {
        enqueue(kCanvasPress, pen);
        return 0;
    }
    return m_canvas->press(pen);
}

uint32_t LarkCanvasThread::release(const TPenInput& pen)
{
    if (!m_canvas)
        return 0;
    m_pointerDown = false;
    if (routesToQueue(pen)) {
        enqueue(kCanvasRelease, pen);
        return 0;
    }
    return m_canvas->release(pen);
}

uint32_t LarkCanvasThread::move(const TPenInput& pen)
{
    if (!m_canvas)
        return 0;
    if (routesToQueue(pen)) {
        enqueue(kCanvasMove, pen);
        return 0;
    }
    return m_canvas->move(pen);
}

uint32_t LarkCanvasThread::undo()
{
    if (!m_canvas)
        return 0;
    if (queueEmpty())
        return m_pointerDown ? 0 : m_canvas->undo();
    if (!m_pointerDown)
        enqueueCommand(kCanvasUndo);
    return 0;
}

uint32_t LarkCanvasThread::redo()
{
    if (!m_canvas)
        return 0;
    if (queueEmpty())
        return m_pointerDown ? 0 : m_canvas->redo();
    if (!m_pointerDown)
        enqueueCommand(kCanvasRedo);
    return 0;
}

uint32_t LarkCanvasThread::keyPress(int key)
{
    if (!m_canvas)
        return 0;
    if (queueEmpty())
        return m_canvas->keyPress(key);
    enqueue(kCanvasKeyPress, TPenInput(0, 0, 0, key, 3));
    return 0;
}

uint32_t LarkCanvasThread::keyRelease(int key)
{
    if (!m_canvas)
        return 0;
    if (queueEmpty())
        return m_canvas->keyRelease(key);
    enqueue(kCanvasKeyRelease, TPenInput(0, 0, 0, key, 3));
    return 0;
}

void LarkCanvasThread::cancelDrag()
{
    if (!m_canvas)
        return;
    m_pointerDown = false;
    if (queueEmpty()) {
        (void)m_canvas->cancelInput();
        return;
    }
    enqueueCommand(kCanvasCancel);
}

void LarkCanvasThread::enqueue(int kind, const TPenInput& pen)
{
    if (m_startPending)
        startThread();
    // A hovering pointer is never queued: with nothing pending the worker is
    // idle, so the move runs here. Its flags are dropped, as for any queued
    // event's caller.
    if (kind == kCanvasMove && queueEmpty() && !m_canvas->isPointerDown()) {
        (void)m_canvas->move(pen);
        return;
    }
    TCanvasPenEvent event;
    event.kind = kind;
    event.pen = pen;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_events.push_back(event);
    }
    m_wake.notify_one();
    if (!m_started)
        runHere();
}

// ---- Thread control

void LarkCanvasThread::startThread()
{
    if (m_started)
        return;
    m_startPending = false;
    m_stop.store(false);
    // A process at its thread limit gets no worker: the events then run on
    // this thread as they are queued (runHere), and the next event tries
    // again.
    if (!tryStartThread(m_thread, [this] { run(); })) {
        m_startPending = true;
        return;
    }
    m_started = true;
}

void LarkCanvasThread::runHere()
{
    // An event that queues another (or lifts a pause) while it runs here
    // leaves that one to this loop.
    if (m_runningHere)
        return;
    m_runningHere = true;
    while (!m_paused.load() && processNext()) {
    }
    m_runningHere = false;
}

void LarkCanvasThread::stop()
{
    if (!m_started)
        return;
    if (m_thread.get_id() == std::this_thread::get_id())
        return; // a thread cannot join itself; the GUI thread stops the loop
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop.store(true);
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_events.clear();
        m_events.shrink_to_fit();
    }
    m_readIndex.store(0);
    m_stop.store(false);
    m_started = false;
    m_startPending = true;
}

void LarkCanvasThread::setPaused(bool on)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_paused.store(on);
    }
    m_wake.notify_all();
    if (!on && !m_started)
        runHere();
}

bool LarkCanvasThread::resetState()
{
    if (!queueEmpty())
        return false;
    m_drained.store(false);
    m_loopCount.store(0);
    setPaused(false);
    m_lastResult.store(0);
    m_strokeSeen.store(false);
    m_lastBusy.store(false);
    m_queueMode = true;
    m_pointerDown = false;
    return true;
}

bool LarkCanvasThread::isPointerToolDown() const
{
    if (!m_canvas)
        return false;
    if (!queueEmpty())
        return m_pointerDown;
    return m_canvas->isPointerDown();
}

// ---- The worker

namespace {
thread_local bool t_canvasWorker = false;
} // namespace

bool isCanvasWorkerThread()
{
    return t_canvasWorker;
}

void LarkCanvasThread::run()
{
    t_canvasWorker = true;
    // A pen sample waits on this thread; it works in short bursts, so short
    // turns cost it nothing and keep a busy machine from delaying the line.
    (void)askShortTurns(kInteractiveTurnMicroseconds);
    while (!m_stop.load()) {
        m_loopCount.fetch_add(1);
        if (processNext())
            continue;
        // Every change the loop waits for (an appended event, the pause
        // lifted, the stop) is made under the lock and wakes it, so an idle
        // worker sleeps until then instead of waking on a period: an open
        // window nobody draws in costs no CPU.
        std::unique_lock<std::mutex> lock(m_mutex);
        m_wake.wait(lock, [this] {
            return m_stop.load() ||
                   (!m_paused.load() && size_t(m_readIndex.load()) < m_events.size());
        });
    }
}

bool LarkCanvasThread::processNext()
{
    if (m_paused.load())
        return false;
    TCanvasPenEvent event;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The read index only ever reaches the end of the queue: there the
        // worker is idle.
        const int index = m_readIndex.load();
        VEMO_ASSERT(index >= 0 && size_t(index) <= m_events.size());
        if (size_t(index) >= m_events.size())
            return false;
        event = m_events[size_t(index)];
    }
    bool busy = false;
    const uint64_t failures = imageAllocFailureCount() + memoryShortfalls();
    try {
        busy = processEvent(event);
    } catch (const std::bad_alloc&) {
        // The event counts as processed; the loop goes on, and the window
        // hears of it.
        m_ranOutOfMemory.store(true);
        busy = m_canvas->isStroking();
    } catch (...) {
        // The event counts as processed; the loop goes on.
        busy = m_canvas->isStroking();
    }
    if (imageAllocFailureCount() + memoryShortfalls() != failures)
        m_ranOutOfMemory.store(true);
    m_readIndex.fetch_add(1);
    m_lastBusy.store(busy);
    if (busy)
        m_strokeSeen.store(true);

    // The queue keeps the whole stroke until the pointer is up.
    if (m_canvas->isPointerDown())
        return true;
    bool emptied = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // An event appended since the last one was taken is processed first.
        if (size_t(m_readIndex.load()) == m_events.size()) {
            m_events.clear();
            if (m_events.capacity() > kKeptCapacity)
                m_events.shrink_to_fit();
            m_readIndex.store(0);
            emptied = true;
        }
    }
    if (emptied)
        m_drained.store(true);
    return true;
}

bool LarkCanvasThread::processEvent(const TCanvasPenEvent& event)
{
    CCanvasInput* canvas = m_canvas;
    switch (event.kind) {
    case kCanvasPress:
        m_lastResult.store(0);
        m_lastResult.fetch_or(canvas->press(event.pen));
        m_strokeSeen.store(false);
        break;
    case kCanvasMove:
        if (!canvas->isStroking()) {
            // Hover moves: of an unbroken run only the first (this one) and
            // the last are processed.
            std::lock_guard<std::mutex> lock(m_mutex);
            const size_t i = size_t(m_readIndex.load());
            size_t j = i;
            while (j + 1 < m_events.size() && m_events[j + 1].kind == kCanvasMove)
                ++j;
            if (j > i)
                m_readIndex.store(int(j) - 1);
        }
        m_lastResult.fetch_or(canvas->move(event.pen));
        break;
    case kCanvasRelease:
        m_lastResult.fetch_or(canvas->release(event.pen));
        break;
    case kCanvasUndo:
        m_lastResult.fetch_or(canvas->undo());
        break;
    case kCanvasRedo:
        m_lastResult.fetch_or(canvas->redo());
        break;
    case kCanvasKeyPress:
        m_lastResult.fetch_or(canvas->keyPress(event.pen.pointerId));
        break;
    case kCanvasKeyRelease:
        m_lastResult.fetch_or(canvas->keyRelease(event.pen.pointerId));
        break;
    case kCanvasCancel:
        m_lastResult.fetch_or(canvas->cancelInput());
        break;
    default:
        break;
    }
    return canvas->isStroking();
}

} // namespace vemo
