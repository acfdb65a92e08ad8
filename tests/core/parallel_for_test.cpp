#include "core/parallel_for.h"
#include "core/progress.h"
#include "core/thread_start.h"
#include "support/call_watchdog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <sched.h>

namespace {

using vemo::TParallelFuncParam;
using vemo::TParallelJob;

// What one item saw when it ran.
struct TRunRecord {
    std::atomic<int> runs{0};
    int indexInBatch = -1;
    int batchSize = -1;
    int itemId = -1;
    std::thread::id thread;
};

void recordWorker(void* p)
{
    int index, size, id;
    auto* r = static_cast<TRunRecord*>(static_cast<TParallelFuncParam*>(p)->get(index, size, id));
    r->indexInBatch = index;
    r->batchSize = size;
    r->itemId = id;
    r->thread = std::this_thread::get_id();
    r->runs.fetch_add(1);
}

template <class T>
std::vector<void*> addresses(std::vector<T>& records)
{
    std::vector<void*> items;
    for (auto& r : records)
        items.push_back(&r);
    return items;
}

// Progress callbacks are plain function pointers, so they record into
// globals; they run on the calling thread only.
std::vector<double> g_percents;
std::vector<std::thread::id> g_callbackThreads;
int g_refuseAfter = -1; // refuse on this report (0-based); -1 never

int recordProgress(vemo::TProgress p)
{
    g_percents.push_back(p.percent);
    g_callbackThreads.push_back(std::this_thread::get_id());
    // Let the next report through the 100 ms throttle, so every batch shows.
    vemo::resetProgressThrottleForTest();
    return int(g_percents.size()) - 1 == g_refuseAfter ? 0 : 1;
}

class ParallelFor : public ::testing::Test {
protected:
    void SetUp() override
    {
        vemo::setThreadCount(0);
        vemo::setMultiThreadEnabled(true);
        vemo::clearProgressPhase();
        vemo::resetProgressThrottleForTest();
        g_percents.clear();
        g_callbackThreads.clear();
        g_refuseAfter = -1;
    }
    void TearDown() override
    {
        vemo::setThreadCount(0);
        vemo::setMultiThreadEnabled(true);
    }
};

TEST_F(ParallelFor, EveryItemRunsOnceInBatchesOfTheForcedCount)
{
    for (int threads : {1, 2, 4, 16}) {
        for (int count : {2, 10, 17, 100}) {
            SCOPED_TRACE("threads " + std::to_string(threads) + ", items " + std::to_string(count));
            ASSERT_EQ(vemo::setThreadCount(threads), threads);
            std::vector<TRunRecord> records(static_cast<size_t>(count));
            TParallelJob job(recordWorker);
            vemo::parallelFor(&job, addresses(records));
            EXPECT_EQ(job.state, TParallelJob::kDone);
            EXPECT_EQ(job.nextBatch, (count + threads - 1) / threads);
            for (int i = 0; i < count; ++i) {
                const TRunRecord& r = records[size_t(i)];
                EXPECT_EQ(r.runs.load(), 1) << "item " << i;
                EXPECT_EQ(r.indexInBatch, i % threads) << "item " << i;
                EXPECT_EQ(r.batchSize, threads);
                EXPECT_EQ(r.itemId, 1000000 + i);
            }
        }
    }
}

TEST_F(ParallelFor, ThreadRequestSetsTheBatchSizeUpToTheThreadCount)
{
    vemo::setThreadCount(8);
    const struct {
        int request;
        int batch;
    } cases[] = {{3, 3}, {20, 8}, {0, 8}, {-2, 8}, {8, 8}, {1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.request);
        std::vector<TRunRecord> records(10);
        TParallelJob job(recordWorker);
        job.threadRequest = c.request;
        vemo::parallelFor(&job, addresses(records));
        EXPECT_EQ(records[9].batchSize, c.batch);
        EXPECT_EQ(records[9].indexInBatch, 9 % c.batch);
        EXPECT_EQ(job.nextBatch, (10 + c.batch - 1) / c.batch);
    }
}

// Checks the two promises workers rely on: no slot is held by two tasks at
// once, and no task of a batch starts before the previous batch finished.
struct TSlotProbe {
    std::array<std::atomic<int>, 16> busy{};
    std::atomic<int> sharedSlot{0};
    std::atomic<int> badSlot{0};
    std::atomic<int> earlyStart{0};
    std::atomic<int> finished{0};
};

struct TSlotItem {
    TSlotProbe* probe;
    int index;
};

void slotWorker(void* p)
{
    int slot, size, id;
    auto* item = static_cast<TSlotItem*>(static_cast<TParallelFuncParam*>(p)->get(slot, size, id));
    TSlotProbe& probe = *item->probe;
    if (slot < 0 || slot >= 16 || slot >= size) {
        probe.badSlot.fetch_add(1);
        return;
    }
    if (probe.finished.load() < item->index / size * size)
        probe.earlyStart.fetch_add(1);
    if (probe.busy[size_t(slot)].fetch_add(1) != 0)
        probe.sharedSlot.fetch_add(1);
    // Stay a moment so that tasks of a batch overlap.
    std::this_thread::sleep_for(std::chrono::microseconds(200));
    probe.busy[size_t(slot)].fetch_sub(1);
    probe.finished.fetch_add(1);
}

TEST_F(ParallelFor, SlotsAreNeverSharedAndBatchesDoNotOverlap)
{
    for (int threads : {2, 4, 16}) {
        SCOPED_TRACE(threads);
        vemo::setThreadCount(threads);
        TSlotProbe probe;
        std::vector<TSlotItem> records;
        for (int i = 0; i < 150; ++i)
            records.push_back({&probe, i});
        TParallelJob job(slotWorker);
        vemo::parallelFor(&job, addresses(records));
        EXPECT_EQ(job.state, TParallelJob::kDone);
        EXPECT_EQ(probe.finished.load(), 150);
        EXPECT_EQ(probe.badSlot.load(), 0);
        EXPECT_EQ(probe.sharedSlot.load(), 0);
        EXPECT_EQ(probe.earlyStart.load(), 0);
    }
}

// Tasks that stay until `expected` of them have run at once (or a while has
// passed), and the most that ran at once.
struct TMeeting {
    int expected = 0;
    std::atomic<int> inside{0}; // tasks running now
    std::atomic<int> most{0};
};

void meetingWorker(void* p)
{
    int index, size, id;
    auto* m = static_cast<TMeeting*>(static_cast<TParallelFuncParam*>(p)->get(index, size, id));
    const int now = m->inside.fetch_add(1) + 1;
    int most = m->most.load();
    while (now > most && !m->most.compare_exchange_weak(most, now)) {
    }
    // Long enough for a busy machine to schedule every worker; met at once
    // otherwise.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (m->most.load() < m->expected && std::chrono::steady_clock::now() < until)
        std::this_thread::yield();
    m->inside.fetch_sub(1);
}

TEST_F(ParallelFor, ForcedCountRunsThatManyTasksAtOnce)
{
    vemo::setThreadCount(16);
    TMeeting meeting;
    meeting.expected = 16;
    std::vector<void*> items(16, &meeting);
    TParallelJob job(meetingWorker);
    vemo::parallelFor(&job, items);
    EXPECT_EQ(job.state, TParallelJob::kDone);
    EXPECT_EQ(meeting.most.load(), 16);
}

TEST_F(ParallelFor, ProgressBetweenBatchesOnTheCallingThread)
{
    vemo::setThreadCount(4);
    std::vector<TRunRecord> records(10);
    TParallelJob job(recordWorker, recordProgress);
    vemo::parallelFor(&job, addresses(records));
    EXPECT_EQ(job.state, TParallelJob::kDone);
    ASSERT_EQ(g_percents.size(), 3u);
    EXPECT_DOUBLE_EQ(g_percents[0], 0.0);
    EXPECT_DOUBLE_EQ(g_percents[1], 100.0 / 3);
    EXPECT_DOUBLE_EQ(g_percents[2], 200.0 / 3);
    for (auto id : g_callbackThreads)
        EXPECT_EQ(id, std::this_thread::get_id());
}

TEST_F(ParallelFor, RefusingCallbackStopsBeforeTheNextBatch)
{
    vemo::setThreadCount(4);
    g_refuseAfter = 1; // continue after batch 0, refuse after batch 1
    std::vector<TRunRecord> records(20);
    TParallelJob job(recordWorker, recordProgress);
    vemo::parallelFor(&job, addresses(records));
    EXPECT_EQ(job.state, TParallelJob::kCancelled);
    EXPECT_EQ(job.nextBatch, 1); // the refused batch is not counted as passed
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(records[size_t(i)].runs.load(), i < 8 ? 1 : 0) << "item " << i;
}

TEST_F(ParallelFor, RefusingCallbackStopsTheSerialPathAfterTheItem)
{
    vemo::setThreadCount(4);
    vemo::setMultiThreadEnabled(false);
    g_refuseAfter = 2;
    std::vector<TRunRecord> records(10);
    TParallelJob job(recordWorker, recordProgress);
    vemo::parallelFor(&job, addresses(records));
    EXPECT_EQ(job.state, TParallelJob::kCancelled);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(records[size_t(i)].runs.load(), i <= 2 ? 1 : 0) << "item " << i;
    EXPECT_EQ(g_percents, (std::vector<double>{0.0, 10.0, 20.0}));
}

void slowRecordWorker(void* p)
{
    // Longer than the 1 ms budget below, so each call ends after one batch.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    recordWorker(p);
}

TEST_F(ParallelFor, BudgetStopsAfterOneBatchAndTheJobResumes)
{
    vemo::setThreadCount(4);
    std::vector<TRunRecord> records(10);
    const auto items = addresses(records);
    TParallelJob job(slowRecordWorker);
    job.budgetMs = 1;
    for (int call = 1; call <= 2; ++call) {
        vemo::parallelFor(&job, items);
        EXPECT_EQ(job.state, TParallelJob::kNotFinished);
        EXPECT_EQ(job.nextBatch, call);
    }
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(records[size_t(i)].runs.load(), i < 8 ? 1 : 0) << "item " << i;
    vemo::parallelFor(&job, items);
    EXPECT_EQ(job.state, TParallelJob::kDone);
    EXPECT_EQ(job.nextBatch, 3);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(records[size_t(i)].runs.load(), 1) << "item " << i;
}

TEST_F(ParallelFor, ResumeIndexSkipsEarlierBatches)
{
    vemo::setThreadCount(4);
    const struct {
        int nextBatch;
        int firstRun; // first item that runs
        int endBatch;
    } cases[] = {{2, 8, 3}, {-3, 0, 3}, {7, 10, 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nextBatch);
        std::vector<TRunRecord> records(10);
        TParallelJob job(recordWorker);
        job.nextBatch = c.nextBatch;
        vemo::parallelFor(&job, addresses(records));
        EXPECT_EQ(job.state, TParallelJob::kDone);
        EXPECT_EQ(job.nextBatch, c.endBatch);
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(records[size_t(i)].runs.load(), i >= c.firstRun ? 1 : 0) << "item " << i;
    }
}

TEST_F(ParallelFor, SerialPathIgnoresResumeIndexAndBudget)
{
    vemo::setThreadCount(4);
    vemo::setMultiThreadEnabled(false);
    std::vector<TRunRecord> records(10);
    TParallelJob job(slowRecordWorker);
    job.nextBatch = 2;
    job.budgetMs = 1;
    vemo::parallelFor(&job, addresses(records));
    EXPECT_EQ(job.state, TParallelJob::kDone);
    EXPECT_EQ(job.nextBatch, 2);
    for (int i = 0; i < 10; ++i) {
        const TRunRecord& r = records[size_t(i)];
        EXPECT_EQ(r.runs.load(), 1);
        EXPECT_EQ(r.indexInBatch, i % 4);
        EXPECT_EQ(r.batchSize, 4);
        EXPECT_EQ(r.itemId, 2000000 + i);
        EXPECT_EQ(r.thread, std::this_thread::get_id());
    }
}

TEST_F(ParallelFor, SingleItemRunsOnTheCallingThread)
{
    vemo::setThreadCount(4);
    std::vector<TRunRecord> records(1);
    TParallelJob job(recordWorker);
    vemo::parallelFor(&job, addresses(records));
    EXPECT_EQ(job.state, TParallelJob::kDone);
    EXPECT_EQ(records[0].runs.load(), 1);
    EXPECT_EQ(records[0].indexInBatch, 0);
    EXPECT_EQ(records[0].batchSize, 4);
    EXPECT_EQ(records[0].itemId, 2000000);
    EXPECT_EQ(records[0].thread, std::this_thread::get_id());
}

TEST_F(ParallelFor, EmptyListLeavesTheJobAlone)
{
    TParallelJob job(recordWorker, recordProgress);
    job.nextBatch = 5;
    job.budgetMs = 7;
    vemo::parallelFor(&job, {});
    EXPECT_EQ(job.state, TParallelJob::kNotFinished);
    EXPECT_EQ(job.nextBatch, 5);
    EXPECT_TRUE(g_percents.empty());
}

// Items of the exception tests: some throw, the others take a while, so a
// parallel-for that returned early would leave them running.
struct TThrowProbe {
    std::atomic<int> running{0};
    std::atomic<int> started{0};
};

struct TThrowItem {
    TThrowProbe* probe;
    int pauseMs;     // before finishing or throwing
    int throwsKind;  // 0 none, 1 runtime_error, 2 out_of_range
};

void throwingWorker(void* p)
{
    int slot, size, id;
    auto* item = static_cast<TThrowItem*>(static_cast<TParallelFuncParam*>(p)->get(slot, size, id));
    TThrowProbe& probe = *item->probe;
    probe.started.fetch_add(1);
    probe.running.fetch_add(1);
    struct TLeave {
        TThrowProbe& probe;
        ~TLeave() { probe.running.fetch_sub(1); }
    } leave{probe};
    std::this_thread::sleep_for(std::chrono::milliseconds(item->pauseMs));
    const std::string what = "item " + std::to_string(id % 1000000);
    if (item->throwsKind == 1)
        throw std::runtime_error(what);
    if (item->throwsKind == 2)
        throw std::out_of_range(what);
}

TEST_F(ParallelFor, ThrowingTaskWaitsForItsBatchAndRethrowsTheFirst)
{
    vemo::setThreadCount(4);
    TThrowProbe probe;
    // Batch 0 is items 0-3. Item 3 throws at once, item 1 a little later;
    // item 1 was started first, so its exception (type kept) comes back.
    // Item 2 outlives both: returning at the first exception would leave it
    // running on a record that is gone.
    std::vector<TThrowItem> records(12, TThrowItem{&probe, 5, 0});
    records[1] = {&probe, 10, 2};
    records[2] = {&probe, 150, 0};
    records[3] = {&probe, 0, 1};
    TParallelJob job(throwingWorker);
    std::string caught;
    try {
        vemo::parallelFor(&job, addresses(records));
    } catch (const std::out_of_range& e) {
        caught = e.what();
    } catch (...) {
        caught = "wrong type";
    }
    EXPECT_EQ(caught, "item 1");
    EXPECT_EQ(probe.running.load(), 0); // nothing of the batch still runs
    EXPECT_EQ(probe.started.load(), 4); // and no later batch started
    EXPECT_EQ(job.state, TParallelJob::kNotFinished);
    EXPECT_EQ(job.nextBatch, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(probe.started.load(), 4);
}

TEST_F(ParallelFor, ThrowingTaskOnTheSerialPathStopsThere)
{
    vemo::setMultiThreadEnabled(false);
    TThrowProbe probe;
    std::vector<TThrowItem> records(5, TThrowItem{&probe, 1, 0});
    records[2] = {&probe, 0, 1};
    TParallelJob job(throwingWorker);
    EXPECT_THROW(vemo::parallelFor(&job, addresses(records)), std::runtime_error);
    EXPECT_EQ(probe.started.load(), 3);
    EXPECT_EQ(job.state, TParallelJob::kNotFinished);
}

// A process pinned to fewer processors than the machine has (taskset, a
// container) gets one worker per processor it may use, not per machine core.
TEST(ThreadCount, FollowsTheProcessorsTheThreadMayUse)
{
    int pinned = 0;
    std::thread([&pinned] {
        cpu_set_t all;
        CPU_ZERO(&all);
        ASSERT_EQ(sched_getaffinity(0, sizeof(all), &all), 0);
        int first = 0;
        while (!CPU_ISSET(first, &all))
            ++first;
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(first, &one);
        ASSERT_EQ(sched_setaffinity(0, sizeof(one), &one), 0);
        pinned = vemo::usableProcessorCount();
    }).join();
    EXPECT_EQ(pinned, 1);
    EXPECT_GE(vemo::usableProcessorCount(), 1);
}

TEST(ThreadCount, OverrideAndClamps)
{
    EXPECT_EQ(vemo::setThreadCount(40), 16);
    EXPECT_EQ(vemo::threadCount(), 16);
    EXPECT_FALSE(vemo::isThreadCountAutomatic());
    EXPECT_EQ(vemo::setThreadCount(-1), -1);
    EXPECT_TRUE(vemo::isThreadCountAutomatic());
    EXPECT_EQ(vemo::threadCount(), vemo::idealThreadCount());

    EXPECT_GE(vemo::idealThreadCount(), 1);
    EXPECT_LE(vemo::idealThreadCount(), 16);
    EXPECT_GE(vemo::idealThreadCountUnclamped(), vemo::idealThreadCount());

    ASSERT_EQ(vemo::setThreadCount(8), 8);
    const struct {
        int value, toThreadCount, workers;
    } cases[] = {{3, 3, 3}, {8, 8, 8}, {20, 8, 8}, {0, 8, 1}, {-5, 8, 1}, {1, 1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(vemo::clampToThreadCount(c.value), c.toThreadCount);
        EXPECT_EQ(vemo::clampWorkerCount(c.value), c.workers);
    }
    vemo::setThreadCount(0);
}

TEST(ParallelBenchmark, WorkerSkipsAMissingBufferAndSumsAZeroBuffer)
{
    vemo::TBenchmarkParallelItem item;
    item.mode = 1;
    item.result = 42;
    TParallelFuncParam param{0, 1, 2000000, &item};
    vemo::benchmarkParallelWorker(&param);
    EXPECT_EQ(item.result, 42);

    // Zero stays zero through the formula, so the sum of a fresh buffer is 0.
    std::vector<int32_t> buffer(vemo::kBenchmarkBufferBytes / 4, 0);
    item.buffer = buffer.data();
    vemo::benchmarkParallelWorker(&param);
    EXPECT_EQ(item.result, 0);
}

TEST(ParallelBenchmark, OverheadProbeRunsEmptyItems)
{
    EXPECT_GE(vemo::measureParallelOverhead(0), 0);
    EXPECT_GE(vemo::measureParallelOverhead(64), 0);
}

// ---- A process that cannot start threads (at its thread limit, or with no
// address space left for a stack). This suite runs in a process of its
// own, so no worker has been started before the refusal.

bool g_allowSomeStarts = false;
std::atomic<int> g_startsLeft{0};

bool refuseStarts()
{
    return !g_allowSomeStarts || g_startsLeft.fetch_sub(1) <= 0;
}

// A record that runs a parallel-for of its own over ten items.
struct TNestedRecord {
    std::vector<TRunRecord> inner = std::vector<TRunRecord>(10);
    std::atomic<int> runs{0};
};

void nestedWorker(void* p)
{
    int index, size, id;
    auto* r = static_cast<TNestedRecord*>(static_cast<TParallelFuncParam*>(p)->get(index, size, id));
    r->runs.fetch_add(1);
    TParallelJob job(recordWorker);
    vemo::parallelFor(&job, addresses(r->inner));
}

void throwWhenOdd(void* p)
{
    int index, size, id;
    auto* r = static_cast<TRunRecord*>(static_cast<TParallelFuncParam*>(p)->get(index, size, id));
    r->runs.fetch_add(1);
    if (id % 2)
        throw std::runtime_error("odd");
}

class ParallelForWithoutThreads : public ParallelFor {
protected:
    void SetUp() override
    {
        // A caller that leaves its tasks to workers that never start waits
        // for ever: the case says so itself, long before CTest's limit.
        m_watch = std::make_unique<vemo::test::CCallWatchdog>(std::chrono::seconds(60),
                                                              "a parallel-for with no worker started");
        ParallelFor::SetUp();
        // Workers that earlier tests of this process started would take the
        // batches whatever the hook says.
        vemo::retireParallelWorkers();
        g_allowSomeStarts = false;
        vemo::setThreadStartFailHook(&refuseStarts);
    }
    void TearDown() override
    {
        vemo::setThreadStartFailHook(nullptr);
        ParallelFor::TearDown();
        m_watch.reset();
    }

    std::unique_ptr<vemo::test::CCallWatchdog> m_watch;
};

TEST_F(ParallelForWithoutThreads, EveryTaskRunsOnTheCallingThreadWithItsOwnRecord)
{
    const uint64_t failuresBefore = vemo::threadStartFailureCount();
    vemo::setThreadCount(4);
    std::vector<TRunRecord> records(10);
    TParallelJob job(recordWorker, recordProgress);
    vemo::parallelFor(&job, addresses(records));
    EXPECT_GT(vemo::threadStartFailureCount(), failuresBefore);
    EXPECT_EQ(job.state, TParallelJob::kDone);
    EXPECT_EQ(job.nextBatch, 3);
    EXPECT_EQ(g_percents.size(), 3u);
    for (int i = 0; i < 10; ++i) {
        const TRunRecord& r = records[size_t(i)];
        EXPECT_EQ(r.runs.load(), 1) << "item " << i;
        EXPECT_EQ(r.indexInBatch, i % 4) << "item " << i;
        EXPECT_EQ(r.batchSize, 4);
        EXPECT_EQ(r.itemId, 1000000 + i);
        EXPECT_EQ(r.thread, std::this_thread::get_id()) << "item " << i;
    }

    // A task's own parallel-for, the shared-out worker and an exception
    // take the same road.
    std::vector<TNestedRecord> nested(5);
    TParallelJob outer(nestedWorker);
    vemo::parallelFor(&outer, addresses(nested));
    EXPECT_EQ(outer.state, TParallelJob::kDone);
    for (const TNestedRecord& n : nested) {
        EXPECT_EQ(n.runs.load(), 1);
        for (const TRunRecord& r : n.inner)
            EXPECT_EQ(r.runs.load(), 1);
    }
    TRunRecord shared;
    vemo::runWorkerOnEach(recordWorker, &shared, 4);
    EXPECT_EQ(shared.runs.load(), 4);
    std::vector<TRunRecord> throwing(4);
    TParallelJob failing(throwWhenOdd);
    EXPECT_THROW(vemo::parallelFor(&failing, addresses(throwing)), std::runtime_error);
    for (const TRunRecord& r : throwing)
        EXPECT_EQ(r.runs.load(), 1);
}

TEST_F(ParallelForWithoutThreads, WorkersThatDidStartShareTheBatchWithTheCaller)
{
    g_startsLeft.store(2);
    g_allowSomeStarts = true;
    vemo::setThreadCount(8);
    std::vector<TRunRecord> records(40);
    TParallelJob job(recordWorker);
    vemo::parallelFor(&job, addresses(records));
    EXPECT_EQ(job.state, TParallelJob::kDone);
    std::vector<std::thread::id> threads;
    for (const TRunRecord& r : records) {
        EXPECT_EQ(r.runs.load(), 1);
        if (std::find(threads.begin(), threads.end(), r.thread) == threads.end())
            threads.push_back(r.thread);
    }
    // The two workers and the caller at most.
    EXPECT_LE(threads.size(), 3u);
}

TEST(ThreadStart, ARefusedStartRunsNothingAndLeavesTheThreadEmpty)
{
    std::atomic<int> ran{0};
    std::thread t;
    {
        const vemo::CThreadStartFailScope refusing;
        const uint64_t before = vemo::threadStartFailureCount();
        EXPECT_FALSE(vemo::tryStartThread(t, [&ran] { ran.fetch_add(1); }));
        EXPECT_EQ(vemo::threadStartFailureCount(), before + 1);
        EXPECT_FALSE(t.joinable());
    }
    ASSERT_TRUE(vemo::tryStartThread(t, [&ran] { ran.fetch_add(1); }));
    t.join();
    EXPECT_EQ(ran.load(), 1);
}

} // namespace
