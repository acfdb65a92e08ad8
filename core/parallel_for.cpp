#include "core/parallel_for.h"

#include "core/invariant.h"
#include "core/timer.h"

#include <QFuture>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <exception>

// Sanitizer builds run the parallel-for on a pool of their own (below).
#if defined(__SANITIZE_THREAD__)
#define VEMO_OWN_POOL 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define VEMO_OWN_POOL 1
#endif
#endif
#ifndef VEMO_OWN_POOL
#define VEMO_OWN_POOL 0
#endif

#ifdef __linux__
#include <sched.h>
#endif

#if VEMO_OWN_POOL
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#endif

namespace vemo {

namespace {

// Written from the GUI thread, read everywhere; relaxed atomics so that a
// read on a worker thread is defined, at no cost.
std::atomic<bool> g_multiThread{true};
std::atomic<int> g_threadOverride{0};

// One batch slot: the task's record, what it threw, and a flag it raises
// when done. The pool's own locks live in Qt, which race checkers do not see
// into; the flag gives them the ordering the futures already guarantee.
struct TTaskSlot {
    TParallelFuncParam param;
    TParallelWorker worker = nullptr;
    std::exception_ptr error;
    std::atomic<int> finished{0};
};

#if !VEMO_OWN_POOL
// Waits for tasks [0, started) in start order. Never throws: the task bodies
// catch everything themselves.
void waitForTasks(QFuture<void>* tasks, TTaskSlot* slots, int started)
{
    for (int k = 0; k < started; ++k) {
        tasks[k].waitForFinished();
        (void)slots[k].finished.load(std::memory_order_acquire);
    }
}
#endif

// A task body: runs the worker on its record and keeps what it throws.
void runTask(TParallelWorker worker, TTaskSlot* slot) noexcept
{
    (void)slot->finished.load(std::memory_order_acquire);
    try {
        worker(&slot->param);
    } catch (...) {
        slot->error = std::current_exception();
    }
    slot->finished.store(1, std::memory_order_release);
}

#if VEMO_OWN_POOL
// The pool of sanitizer builds: std::thread workers and a queue under a
// std::mutex, all of which ThreadSanitizer sees (Qt's pool is not
// instrumented there, so its hand-offs would read as races). The caller of
// a batch takes back the tasks no worker has started and runs them itself,
// so a task may run a parallel-for of its own.
class COwnPool {
public:
    void run(TTaskSlot* slots, int count)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            while (int(m_workers.size()) < std::min(threadCount(), kMaxParallelTasks))
                m_workers.emplace_back([this] { work(); });
            for (int k = 0; k < count; ++k)
                m_queue.push_back(&slots[k]);
        }
        m_wake.notify_all();
        std::vector<TTaskSlot*> mine;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            for (auto it = m_queue.begin(); it != m_queue.end();) {
                if (*it >= slots && *it < slots + count) {
                    mine.push_back(*it);
                    it = m_queue.erase(it);
                } else {
                    ++it;
                }
            }
        }
        for (TTaskSlot* slot : mine)
            runTask(slot->worker, slot);
        std::unique_lock<std::mutex> lock(m_mutex);
        m_done.wait(lock, [slots, count] {
            for (int k = 0; k < count; ++k)
                if (!slots[k].finished.load(std::memory_order_acquire))
                    return false;
            return true;
        });
    }

private:
    void work()
    {
        for (;;) {
            TTaskSlot* slot = nullptr;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_wake.wait(lock, [this] { return !m_queue.empty(); });
                slot = m_queue.front();
                m_queue.pop_front();
            }
            runTask(slot->worker, slot);
            // Under the lock, so that a waiter between its check and its
            // wait cannot miss the news.
            { std::lock_guard<std::mutex> lock(m_mutex); }
            m_done.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::deque<TTaskSlot*> m_queue;
    std::vector<std::thread> m_workers;
};

// Made once and never destroyed: its workers wait on it until the process ends.
COwnPool& ownPool()
{
    static COwnPool* pool = new COwnPool();
    return *pool;
}
#endif

// Runs one batch: items [first, first + n) clipped to count, every task on
// Qt's global pool (waiting steals a task that is still queued), or on the
// pool of sanitizer builds. Returns only after every started task has
// finished; then rethrows the first exception in start order, unchanged (Qt
// would wrap foreign types).
void runBatch(const TParallelJob& job, const std::vector<void*>& items, size_t first, int n,
              QFuture<void>* tasks, TTaskSlot* slots)
{
    const TParallelWorker worker = job.worker;
    const int size = int(std::min(size_t(n), items.size() - first));
    for (int k = 0; k < size; ++k) {
        TTaskSlot& slot = slots[k];
        slot.param = {k, n, kThreadedItemIdBase + int(first + size_t(k)), items[first + size_t(k)]};
        slot.worker = worker;
        slot.error = nullptr;
        slot.finished.store(0, std::memory_order_release);
    }
#if VEMO_OWN_POOL
    (void)tasks;
    ownPool().run(slots, size);
#else
    QThreadPool* pool = QThreadPool::globalInstance();
    int started = 0;
    try {
        for (; started < size; ++started) {
            TTaskSlot* slot = &slots[started];
            tasks[started] = QtConcurrent::run(pool, [worker, slot] { runTask(worker, slot); });
        }
    } catch (...) {
        // Starting a task failed (out of memory): the started ones still
        // point at our records, so they must finish first.
        waitForTasks(tasks, slots, started);
        throw;
    }
    waitForTasks(tasks, slots, started);
#endif
    for (int k = 0; k < size; ++k) {
        if (slots[k].error) {
            std::exception_ptr error = slots[k].error;
            for (int j = 0; j < size; ++j)
                slots[j].error = nullptr;
            std::rethrow_exception(error);
        }
    }
}

void runThreaded(TParallelJob* job, const std::vector<void*>& items)
{
    const int n = clampToThreadCount(job->threadRequest);
    const size_t count = items.size();
    const int batches = int((count + size_t(n) - 1) / size_t(n));
    const uint32_t t0 = static_cast<uint32_t>(elapsedMs());

    QFuture<void> tasks[kMaxParallelTasks];
    TTaskSlot slots[kMaxParallelTasks];

    // A resume index before the start would index before the list.
    int c = std::max(job->nextBatch, 0);
    for (;;) {
        if (c >= batches) {
            // Resumed past the end: nothing is left to run.
            job->nextBatch = c;
            job->state = TParallelJob::kDone;
            return;
        }
        runBatch(*job, items, size_t(c) * size_t(n), n, tasks, slots);
        if (!reportProgressRatio(job->progress, c, batches)) {
            job->state = TParallelJob::kCancelled;
            return;
        }
        job->nextBatch = c + 1;
        if (size_t(n) * size_t(c + 1) >= count) {
            job->state = TParallelJob::kDone;
            return;
        }
        if (job->budgetMs != 0
            && static_cast<uint32_t>(elapsedMs()) - t0 >= job->budgetMs)
            return;
        ++c;
    }
}

void runSerial(TParallelJob* job, const std::vector<void*>& items)
{
    const int n = clampToThreadCount(job->threadRequest);
    const int count = int(items.size());
    for (int i = 0; i < count; ++i) {
        TParallelFuncParam param{i % n, n, kSerialItemIdBase + i, items[size_t(i)]};
        job->worker(&param);
        if (!reportProgressRatio(job->progress, i, count)) {
            job->state = TParallelJob::kCancelled;
            return;
        }
    }
    job->state = TParallelJob::kDone;
}

} // namespace

int usableProcessorCount()
{
    const int machine = std::max(QThread::idealThreadCount(), 1);
#ifdef __linux__
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0) {
        const int allowed = CPU_COUNT(&set);
        if (allowed > 0)
            return std::min(allowed, machine);
    }
#endif
    return machine;
}

namespace {

int usableProcessors()
{
    // Asked once: a parallel-for asks at every call.
    static const int count = usableProcessorCount();
    return count;
}

} // namespace

int idealThreadCount()
{
    return std::min(usableProcessors(), kMaxParallelTasks);
}

int idealThreadCountUnclamped()
{
    return usableProcessors();
}

int threadCount()
{
    const int v = g_threadOverride.load(std::memory_order_relaxed);
    return v != 0 ? v : idealThreadCount();
}

int setThreadCount(int v)
{
    if (v <= 0) {
        g_threadOverride.store(0, std::memory_order_relaxed);
        return v;
    }
    v = std::min(v, kMaxParallelTasks);
    // Qt's default pool has one thread per core; a forced count above that
    // would only queue the surplus tasks of each batch.
    QThreadPool* pool = QThreadPool::globalInstance();
    if (pool->maxThreadCount() < v)
        pool->setMaxThreadCount(v);
    g_threadOverride.store(v, std::memory_order_relaxed);
    return v;
}

bool isThreadCountAutomatic()
{
    return g_threadOverride.load(std::memory_order_relaxed) == 0;
}

int clampToThreadCount(int requested)
{
    const int n = threadCount();
    return (requested > 0 && requested < n) ? requested : n;
}

int clampWorkerCount(int wanted)
{
    const int m = std::min(wanted, threadCount());
    return m <= 0 ? 1 : m;
}

bool isMultiThreadEnabled()
{
    return g_multiThread.load(std::memory_order_relaxed);
}

void setMultiThreadEnabled(bool enabled)
{
    g_multiThread.store(enabled, std::memory_order_relaxed);
}

void parallelFor(TParallelJob* job, const std::vector<void*>& items)
{
    VEMO_ASSERT(job && job->worker);
    if (items.empty())
        return;
    if (items.size() >= 2 && isMultiThreadEnabled())
        runThreaded(job, items);
    else
        runSerial(job, items);
}

void runWorkerOnEach(TParallelWorker worker, void* item, int workers)
{
    if (workers > 1 && isMultiThreadEnabled()) {
        std::vector<void*> items(size_t(workers), item);
        TParallelJob job(worker);
        job.threadRequest = workers;
        parallelFor(&job, items);
        return;
    }
    TParallelFuncParam one;
    one.item = item;
    worker(&one);
}

void emptyParallelWorker(void*) {}

void benchmarkParallelWorker(void* param)
{
    int indexInBatch, batchSize, itemId;
    auto* item = static_cast<TBenchmarkParallelItem*>(
        static_cast<TParallelFuncParam*>(param)->get(indexInBatch, batchSize, itemId));
    if (!item || !item->buffer)
        return;
    const bool bandwidth = item->mode == 0;
    const uint32_t passes = bandwidth ? 30 : 3000;
    const size_t ints = bandwidth ? size_t(kBenchmarkBufferBytes / 4) : 16384;
    const size_t chunk = bandwidth ? 1500 : 128;
    // Unsigned so that the wrap-around is defined; a zero divisor (possible
    // once values wrap) yields 0 instead of a fault.
    auto* data = reinterpret_cast<uint32_t*>(item->buffer);
    uint32_t sum = 0;
    for (uint32_t e = 0; e < passes; ++e) {
        for (size_t start = 0; start < ints; start += chunk) {
            const size_t end = std::min(start + chunk, ints);
            for (size_t j = start; j < end; ++j) {
                uint32_t f = data[j];
                f = f * (f + e + 2);
                uint32_t d = f + e + 1;
                f = d ? f / d : 0;
                f = f * (e + f + 20);
                d = f + e + 10;
                f = d ? f / d : 0;
                data[j] = f;
                sum += f;
            }
        }
    }
    item->result = int(sum);
}

int benchmarkParallel(int mode)
{
    int32_t* buffers[kMaxParallelTasks];
    for (auto& b : buffers)
        b = static_cast<int32_t*>(std::calloc(kBenchmarkBufferBytes, 1));
    const int n = threadCount();
    std::vector<TBenchmarkParallelItem> records(static_cast<size_t>(n));
    std::vector<void*> items(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k) {
        records[size_t(k)].mode = mode;
        records[size_t(k)].buffer = buffers[k];
        items[size_t(k)] = &records[size_t(k)];
    }
    const int64_t t = elapsedMs();
    TParallelJob job(benchmarkParallelWorker);
    parallelFor(&job, items);
    const int ms = int(elapsedMs() - t);
    for (auto b : buffers)
        std::free(b);
    return ms;
}

int measureParallelOverhead(int count)
{
    const int64_t t = elapsedMs();
    std::vector<void*> items(static_cast<size_t>(std::max(count, 0)), nullptr);
    TParallelJob job(emptyParallelWorker);
    parallelFor(&job, items);
    return int(elapsedMs() - t);
}

} // namespace vemo
