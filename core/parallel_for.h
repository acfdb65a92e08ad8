// The parallel-for: runs one worker per item on a pool of its own threads in
// batches of at most 16 concurrent tasks, or one after the other on the
// calling thread; and the process-wide thread-count rules. The calling
// thread runs the tasks of its batch that no worker has taken, so a process
// that cannot start a thread (at its thread limit, or out of address space
// for a stack) still runs every task, each with its own record.
//
// Each task learns its position in the batch (0..15). At most 16 tasks are in
// flight and their positions are unique, so structures with 16 per-thread
// scratch buffers indexed by that position (tile images' scratch rows, the
// blend parameter's slot) need no lock.
#pragma once

#include "core/invariant.h"
#include "core/progress.h"

#include <cstdint>
#include <vector>

namespace vemo {

// Most concurrent tasks; tile images keep this many scratch rows.
constexpr int kMaxParallelTasks = 16;

// What one task receives (its worker gets a pointer to this record).
struct TParallelFuncParam {
    int indexInBatch = 0; // 0 .. batchSize - 1; the scratch slot
    int batchSize = 1;    // tasks per batch (1..16); row-interleaved kernels step by it
    int itemId = 0;       // 1 000 000 + index when threaded, 2 000 000 + index when serial
    void* item = nullptr; // the caller's item, not owned

    // Writes position, batch size and item id; returns the item (caller's).
    // The position is the task's scratch slot, so it must name one of the 16.
    void* get(int& indexInBatchOut, int& batchSizeOut, int& itemIdOut) const
    {
        VEMO_ASSERT(indexInBatch >= 0 && indexInBatch < batchSize
                    && batchSize <= kMaxParallelTasks);
        indexInBatchOut = indexInBatch;
        batchSizeOut = batchSize;
        itemIdOut = itemId;
        return item;
    }
};

// Item ids start here on the threaded and on the serial path.
constexpr int kThreadedItemIdBase = 1000000;
constexpr int kSerialItemIdBase = 2000000;

// Task body: receives a TParallelFuncParam*.
using TParallelWorker = void (*)(void*);

// A parallel-for job, owned by the caller; keep it to resume a job that ran
// out of its time budget.
struct TParallelJob {
    static constexpr int kNotFinished = 0; // fresh, or stopped by the budget
    static constexpr int kCancelled = 1;   // the progress callback refused
    static constexpr int kDone = 2;        // every item ran

    TParallelWorker worker = nullptr;
    TProgressFunc progress = nullptr; // called between batches (or items), may be null
    int threadRequest = 0;            // wanted tasks per batch; <= 0 means the thread count
    int nextBatch = 0;                // first batch to run (threaded path only)
    uint32_t budgetMs = 0;            // time budget of one call; 0 means none
    int state = kNotFinished;

    TParallelJob() = default;
    explicit TParallelJob(TParallelWorker worker_) : worker(worker_) {}
    TParallelJob(TParallelWorker worker_, TProgressFunc progress_)
        : worker(worker_), progress(progress_) {}
};

// The processors the calling thread may run on now: its affinity mask, at
// most the machine's count. Qt counts the machine's, which oversubscribes a
// process pinned to fewer (taskset, a container's cpuset).
int usableProcessorCount();
// usableProcessorCount() as the process started, clamped to 1..16.
int idealThreadCount();
// The same, at least 1, not capped.
int idealThreadCountUnclamped();
// The override when set, else idealThreadCount(); always 1..16.
int threadCount();
// v <= 0: back to automatic, returns v. Otherwise stores min(v, 16) and
// returns it; the pool grows to that many workers at its next batch, so
// that a forced count really runs that many tasks at once.
int setThreadCount(int v);
bool isThreadCountAutomatic();
// requested when 0 < requested < threadCount(), else threadCount().
int clampToThreadCount(int requested);
// min(wanted, threadCount()), at least 1.
int clampWorkerCount(int wanted);

// The multi-threading switch (initially on); off sends every parallel-for
// down the serial path.
bool isMultiThreadEnabled();
void setMultiThreadEnabled(bool enabled);

// Runs the job's worker once per item (items are the caller's, not copied).
// An empty list leaves the job untouched. Two or more items with the switch
// on run threaded: batches of clampToThreadCount(threadRequest) tasks with a
// barrier after each, starting at job->nextBatch; between batches progress is
// reported (throttled, on the calling thread), a refusal sets state 1; after
// the last batch state is 2; with a budget the call returns once budgetMs have
// passed after a whole batch, leaving nextBatch at the first batch not run.
// Otherwise runs serially on the calling thread from the first item.
// A worker's exception reaches the caller unchanged, but only after every
// task of its batch has finished; the first one (in start order) wins, and
// state and nextBatch stay as they were before that batch.
void parallelFor(TParallelJob* job, const std::vector<void*>& items);

// Runs worker as `workers` tasks at once, each handed the same item, which
// shares its work out itself (each task takes the next piece until none is
// left); one call on this thread when one is asked for or threads are off.
void runWorkerOnEach(TParallelWorker worker, void* item, int workers);

// Does nothing; probes the parallel-for's own cost.
void emptyParallelWorker(void* param);

// Item of the compute benchmark.
struct TBenchmarkParallelItem {
    int mode = 0;              // 0 memory bandwidth, 1 arithmetic within the cache
    int32_t* buffer = nullptr; // 9 000 000 bytes, not owned; null: the task does nothing
    int result = 0;            // the task's running sum
};
constexpr int kBenchmarkBufferBytes = 9000000;

// Benchmark task body (item: TBenchmarkParallelItem).
void benchmarkParallelWorker(void* param);

// Milliseconds for one benchmark item per thread through the parallel-for.
int benchmarkParallel(int mode);
// Milliseconds to build a list of count null items and run an empty worker
// over them.
int measureParallelOverhead(int count);

} // namespace vemo
