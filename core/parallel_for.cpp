#include "core/parallel_for.h"

#include "core/invariant.h"
#include "core/thread_start.h"
#include "core/timer.h"

#include <QThread>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <exception>
#include <mutex>
#include <new>
#include <thread>

#ifdef __linux__
#include <sched.h>
#endif

namespace vemo {

namespace {

// Written from the GUI thread, read everywhere; relaxed atomics so that a
// read on a worker thread is defined, at no cost.
std::atomic<bool> g_multiThread{true};
std::atomic<int> g_threadOverride{0};

// One batch slot: the task's record, what it threw, and a flag it raises
// when done.
struct TTaskSlot {
    TParallelFuncParam param;
    TParallelWorker worker = nullptr;
    std::exception_ptr error;
    std::atomic<int> finished{0};
};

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

// The workers of the parallel-for: threads of its own and a queue under one
// lock. The caller of a batch runs every task of it that no worker has
// taken, so a batch always ends: with no worker at all (the process at its
// thread limit, or no address space left for a stack) it simply runs on the
// calling thread, each task with its own record. A task may run a
// parallel-for of its own. Qt's pool was not used for this: a task handed
// to a pool thread that then failed to start was never run, and the caller
// waited for it for ever.
class CTaskPool {
public:
    CTaskPool() = default;

    void run(TTaskSlot* slots, int count)
    {
        addWorkers(std::min(threadCount(), kMaxParallelTasks));
        int queued = 0;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            try {
                for (; queued < count; ++queued)
                    m_queue.push_back(&slots[queued]);
            } catch (const std::bad_alloc&) {
                // The rest run here below.
            }
        }
        if (queued > 1)
            m_wake.notify_all();
        else if (queued == 1)
            m_wake.notify_one();
        for (int k = queued; k < count; ++k)
            runTask(slots[k].worker, &slots[k]);
        // This thread helps with its own batch while any of it is queued.
        while (TTaskSlot* slot = takeQueued(slots, count))
            runTask(slot->worker, slot);
        std::unique_lock<std::mutex> lock(m_mutex);
        m_done.wait(lock, [slots, count] {
            for (int k = 0; k < count; ++k)
                if (!slots[k].finished.load(std::memory_order_acquire))
                    return false;
            return true;
        });
    }

    // Ends every worker once nothing is queued and waits until each has
    // gone, and forgets a failed start, so that the next batch starts its
    // workers afresh.
    void retireWorkers()
    {
        std::lock_guard<std::mutex> start(m_startMutex);
        std::unique_lock<std::mutex> lock(m_mutex);
        m_retiring = m_workers.load(std::memory_order_acquire);
        m_wake.notify_all();
        m_done.wait(lock, [this] { return m_workers.load(std::memory_order_acquire) == 0; });
        m_retiring = 0;
        m_lastFailure = 0;
    }

private:
    // The first queued task of the batch, taken off the queue; null when
    // every one has been taken.
    TTaskSlot* takeQueued(TTaskSlot* slots, int count)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (auto it = m_queue.begin(); it != m_queue.end(); ++it) {
            if (*it >= slots && *it < slots + count) {
                TTaskSlot* slot = *it;
                m_queue.erase(it);
                return slot;
            }
        }
        return nullptr;
    }

    // Starts workers up to `wanted`. After a start has failed none is tried
    // for a while: a process at its limit stays there for some time, and
    // the batches run all the same.
    void addWorkers(int wanted)
    {
        if (m_workers.load(std::memory_order_acquire) >= wanted)
            return;
        std::lock_guard<std::mutex> lock(m_startMutex);
        const int64_t now = elapsedMs();
        if (m_lastFailure != 0 && now - m_lastFailure < kRetryMs)
            return;
        while (m_workers.load(std::memory_order_relaxed) < wanted) {
            std::thread worker;
            if (!tryStartThread(worker, [this] { work(); })) {
                m_lastFailure = std::max<int64_t>(now, 1);
                return;
            }
            // The pool lives as long as the process; so do its workers.
            worker.detach();
            m_workers.fetch_add(1, std::memory_order_release);
        }
        m_lastFailure = 0;
    }

    void work()
    {
        for (;;) {
            TTaskSlot* slot = nullptr;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_wake.wait(lock, [this] { return !m_queue.empty() || m_retiring > 0; });
                if (m_queue.empty()) {
                    --m_retiring;
                    m_workers.fetch_sub(1, std::memory_order_release);
                    m_done.notify_all();
                    return;
                }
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

    static constexpr int64_t kRetryMs = 1000;

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::deque<TTaskSlot*> m_queue;
    int m_retiring = 0; // workers still to end, under m_mutex
    std::atomic<int> m_workers{0};
    std::mutex m_startMutex;
    int64_t m_lastFailure = 0; // under m_startMutex
};

// Made once and never destroyed: its workers wait on it until the process ends.
CTaskPool& taskPool()
{
    static CTaskPool* pool = new CTaskPool();
    return *pool;
}

// Runs one batch: items [first, first + n) clipped to count, on the pool.
// Returns only after every task has finished; then rethrows the first
// exception in start order, unchanged.
void runBatch(const TParallelJob& job, const std::vector<void*>& items, size_t first, int n,
              TTaskSlot* slots)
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
    taskPool().run(slots, size);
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
        runBatch(*job, items, size_t(c) * size_t(n), n, slots);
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

void retireParallelWorkers()
{
    taskPool().retireWorkers();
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
