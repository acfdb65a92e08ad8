// Item runners over the parallel-for: an algorithm fills a vector of work
// records of its own type (one per tile, band or dab) and hands it to a
// runner, which gives the parallel-for the list of record addresses it wants.
//
// A record kind comes with a per-item operation, void op(Record&, int slot),
// where slot is the task's position in its batch (0..15): operations that
// draw through tile images or blend parameters use it as their scratch-row
// slot, so that tasks running at the same time never share a scratch row.
// From the operation two task bodies are made:
//   recordWorker<R, op>  the item is one record;
//   batchWorker<R, op>   the item is a TParallelBatch<R>, a share of the
//                        record indices that one task runs back to back.
//
// parallelForEach gives every record its own task; parallelForEachBatched
// deals the records out to one batch per worker (record i to batch i mod w)
// when there are more records than workers, so that w tasks do all the work
// and the parallel-for pays one barrier.
//
// Records must be disjoint in what they write (their own tile, quarter, band
// or row set); the runners take no lock. The caller's vector is neither
// copied nor resized and must stay alone while a runner works on it.
#pragma once

#include "core/invariant.h"
#include "core/parallel_for.h"
#include "core/progress.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace vemo {

// One task's share of a batched run. The record vector is the caller's; the
// task may write the records it holds the indices of, and only those.
template <class R>
struct TParallelBatch {
    std::vector<R>* items = nullptr;
    std::vector<uint32_t> indices; // ascending
};

// The record a task was given and the task's slot. The record is the
// caller's.
template <class R>
R* parallelRecord(void* param, int& slot)
{
    int batchSize = 0, itemId = 0;
    return static_cast<R*>(static_cast<TParallelFuncParam*>(param)->get(slot, batchSize, itemId));
}

// Task body for one record: runs op on it with the task's slot.
template <class R, void (*Op)(R&, int)>
void recordWorker(void* param)
{
    int slot = 0;
    if (R* record = parallelRecord<R>(param, slot))
        Op(*record, slot);
}

// Task body for a batch: runs op on each record of the batch in index order,
// all with the task's slot. Every index comes from the vector itself, so one
// beyond its end means the caller changed the vector during the run: the
// rest of the batch is dropped rather than read out of bounds.
template <class R, void (*Op)(R&, int)>
void batchWorker(void* param)
{
    int slot = 0;
    TParallelBatch<R>* batch = parallelRecord<TParallelBatch<R>>(param, slot);
    if (!batch || !batch->items)
        return;
    std::vector<R>& items = *batch->items;
    for (const uint32_t k : batch->indices) {
        VEMO_ASSERT(k < items.size());
        if (k >= items.size())
            return;
        Op(items[k], slot);
    }
}

// Runs worker once per record, through the parallel-for with the caller's
// progress callback (which may cancel between batches: the records not yet
// started are then left unprocessed, without a report). An empty vector
// starts nothing; a single record runs on the calling thread. False when
// the callback refused.
template <class R>
bool parallelForEach(std::vector<R>& records, TParallelWorker worker,
                     TProgressFunc progress = nullptr)
{
    if (records.empty() || !worker)
        return true;
    std::vector<void*> items(records.size());
    for (size_t i = 0; i < records.size(); ++i)
        items[i] = &records[i];
    TParallelJob job(worker, progress);
    parallelFor(&job, items);
    return job.state != TParallelJob::kCancelled;
}

// The same with the task body made from a per-item operation.
template <class R, void (*Op)(R&, int)>
bool parallelForEach(std::vector<R>& records, TProgressFunc progress = nullptr)
{
    return parallelForEach(records, &recordWorker<R, Op>, progress);
}

// Runs every record on at most w = clampToThreadCount(requested) tasks (0 or
// less means the worker count). With no more records than w each record is
// its own task (oneRecord); otherwise batch b holds the records b, b + w,
// b + 2w, ... and runs them in that order on one task (batch). No progress
// callback, no cancellation: the call returns when every record is done.
template <class R>
void parallelForEachBatched(std::vector<R>& records, int requested, TParallelWorker oneRecord,
                            TParallelWorker batch)
{
    const size_t n = records.size();
    const int w = clampToThreadCount(requested);
    if (size_t(w) >= n) {
        parallelForEach(records, oneRecord, nullptr);
        return;
    }
    if (!batch)
        return;
    VEMO_ASSERT(n <= UINT32_MAX);
    // The batch list is complete before any address of it is taken, so the
    // task list never points into a vector that moves.
    std::vector<TParallelBatch<R>> batches(static_cast<size_t>(w));
    for (size_t b = 0; b < size_t(w); ++b) {
        batches[b].items = &records;
        batches[b].indices.reserve((n - b + size_t(w) - 1) / size_t(w));
        for (size_t i = b; i < n; i += size_t(w))
            batches[b].indices.push_back(uint32_t(i));
    }
    std::vector<void*> tasks(batches.size());
    for (size_t b = 0; b < batches.size(); ++b)
        tasks[b] = &batches[b];
    TParallelJob job(batch);
    job.threadRequest = requested;
    parallelFor(&job, tasks);
}

// The same with both task bodies made from a per-item operation.
template <class R, void (*Op)(R&, int)>
void parallelForEachBatched(std::vector<R>& records, int requested)
{
    parallelForEachBatched(records, requested, &recordWorker<R, Op>, &batchWorker<R, Op>);
}

// ---- Pulled runs: w tasks share records [first, last) by taking the next
// index from a common counter, so a task that is held up (a busy machine,
// more tasks than cores) delays only the record it holds instead of a share
// fixed in advance, and the barrier at the end waits for one record at
// most. Records run once each, in no fixed order, each with its task's slot.

template <class R>
struct TParallelPull {
    std::vector<R>* items = nullptr;
    size_t last = 0;
    std::atomic<size_t>* next = nullptr;
};

template <class R, void (*Op)(R&, int)>
void pullWorker(void* param)
{
    int slot = 0;
    TParallelPull<R>* pull = parallelRecord<TParallelPull<R>>(param, slot);
    if (!pull || !pull->items || !pull->next)
        return;
    std::vector<R>& items = *pull->items;
    const size_t last = std::min(pull->last, items.size());
    for (;;) {
        const size_t k = pull->next->fetch_add(1, std::memory_order_relaxed);
        if (k >= last)
            return;
        Op(items[k], slot);
    }
}

// Runs records [first, last) (cut to the vector) on at most
// clampToThreadCount(requested) tasks in one batch, pulled as above. No
// progress callback: callers that want one report between calls.
template <class R, void (*Op)(R&, int)>
void parallelForEachPulled(std::vector<R>& records, size_t first, size_t last, int requested = 0)
{
    last = std::min(last, records.size());
    if (first >= last)
        return;
    const size_t w = std::min(size_t(clampToThreadCount(requested)), last - first);
    std::atomic<size_t> next{first};
    std::vector<TParallelPull<R>> pulls(w, TParallelPull<R>{&records, last, &next});
    std::vector<void*> tasks(w);
    for (size_t b = 0; b < w; ++b)
        tasks[b] = &pulls[b];
    TParallelJob job(&pullWorker<R, Op>);
    job.threadRequest = int(w);
    parallelFor(&job, tasks);
}

// ---- Row-interleaved passes (the box blurs): every task gets an identical
// record and takes the lines first + slot, first + slot + batchSize, ...
// below first + count, so that n tasks share the lines without a list.

// Calls fn(line) for each line task `slot` of `batchSize` owns.
template <class F>
void forEachInterleavedLine(int first, int count, int slot, int batchSize, F&& fn)
{
    if (batchSize < 1 || slot < 0)
        return;
    const int64_t end = int64_t(first) + count;
    for (int64_t line = int64_t(first) + slot; line < end; line += batchSize)
        fn(int(line));
}

// One task's record of a row-interleaved pass over two tile images of the
// same kind (Tile needs a Row type: its pixel in a row buffer).
template <class Tile>
struct TRowInterleavedJob {
    int first = 0;           // first line
    int count = 0;           // lines from first
    int values[3] = {0, 0, 0}; // the pass kernel's three values
    int lineLength = 0;      // pixels of one line, the scratch line's size
    Tile* a = nullptr;       // not owned
    Tile* b = nullptr;       // not owned
};

// A pass kernel: one line from src into dst, with the record's values and a
// scratch line of lineLength pixels that belongs to the calling task.
template <class Tile>
using TRowPassKernel = void (*)(int line, int v0, int v1, int v2, int lineLength,
                                typename Tile::Row* scratch, Tile* src, Tile* dst);

// Task body of a row-interleaved pass: for each owned line the kernel runs
// three times, A into B, B into A, A into B. The scratch line is the task's
// own; when it cannot be allocated the task does nothing.
template <class Tile, TRowPassKernel<Tile> Kernel>
void rowInterleavedWorker(void* param)
{
    int index = 0, batchSize = 0, itemId = 0;
    auto* job = static_cast<TRowInterleavedJob<Tile>*>(
        static_cast<TParallelFuncParam*>(param)->get(index, batchSize, itemId));
    if (!job || job->lineLength <= 0 || !job->a || !job->b)
        return;
    using Row = typename Tile::Row;
    Row* scratch = static_cast<Row*>(std::malloc(size_t(job->lineLength) * sizeof(Row)));
    if (!scratch)
        return;
    const int v0 = job->values[0], v1 = job->values[1], v2 = job->values[2];
    forEachInterleavedLine(job->first, job->count, index, batchSize, [&](int line) {
        Kernel(line, v0, v1, v2, job->lineLength, scratch, job->a, job->b);
        Kernel(line, v0, v1, v2, job->lineLength, scratch, job->b, job->a);
        Kernel(line, v0, v1, v2, job->lineLength, scratch, job->a, job->b);
    });
    std::free(scratch);
}

// Runs a row-interleaved pass on clampWorkerCount(tasks) tasks, all in one
// batch: each gets a copy of `record`, and the batch size the tasks step by
// equals the number of copies, so every line is owned by exactly one task.
template <class Tile>
void runRowInterleaved(const TRowInterleavedJob<Tile>& record, int tasks, TParallelWorker worker,
                       TProgressFunc progress = nullptr)
{
    if (!worker)
        return;
    const int n = clampWorkerCount(tasks);
    std::vector<TRowInterleavedJob<Tile>> records(size_t(n), record);
    std::vector<void*> items(records.size());
    for (size_t i = 0; i < records.size(); ++i)
        items[i] = &records[i];
    TParallelJob job(worker, progress);
    job.threadRequest = n;
    parallelFor(&job, items);
}

} // namespace vemo
