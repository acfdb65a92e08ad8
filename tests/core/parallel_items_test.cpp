#include "core/parallel_for.h"
#include "core/parallel_items.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

namespace {

// What one record saw when it ran. Each slot's counter is touched only by the
// task holding that slot, so the order within a task needs no lock.
struct TProbe {
    int index = 0;
    int slot = -1;
    int order = -1; // position among the records its task ran
    int runs = 0;
    std::thread::id thread;
};

std::array<std::atomic<int>, vemo::kMaxParallelTasks> g_slotCounters;
std::atomic<int> g_sequence{0};
std::vector<int> g_serialOrder; // filled only where everything runs on one thread

void probe(TProbe& p, int slot)
{
    p.slot = slot;
    p.order = g_slotCounters[size_t(slot)].fetch_add(1);
    ++p.runs;
    p.thread = std::this_thread::get_id();
    g_sequence.fetch_add(1);
}

void probeSerial(TProbe& p, int slot)
{
    probe(p, slot);
    g_serialOrder.push_back(p.index);
}

std::vector<TProbe> probes(int n)
{
    std::vector<TProbe> v(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        v[size_t(i)].index = i;
    return v;
}

class ParallelItems : public ::testing::Test {
protected:
    void SetUp() override
    {
        vemo::setThreadCount(0);
        vemo::setMultiThreadEnabled(true);
        for (auto& c : g_slotCounters)
            c = 0;
        g_sequence = 0;
        g_serialOrder.clear();
    }
    void TearDown() override
    {
        vemo::setThreadCount(0);
        vemo::setMultiThreadEnabled(true);
    }
};

TEST_F(ParallelItems, EmptyVectorStartsNothing)
{
    std::vector<TProbe> none;
    vemo::parallelForEach<TProbe, &probe>(none);
    for (int requested : {-3, 0, 1, 100})
        vemo::parallelForEachBatched<TProbe, &probe>(none, requested);
    EXPECT_EQ(g_sequence.load(), 0);
}

TEST_F(ParallelItems, SingleRecordRunsOnCallingThreadWithSlotZero)
{
    vemo::setThreadCount(8);
    for (bool batched : {false, true}) {
        auto v = probes(1);
        if (batched)
            vemo::parallelForEachBatched<TProbe, &probe>(v, 0);
        else
            vemo::parallelForEach<TProbe, &probe>(v);
        EXPECT_EQ(v[0].runs, 1);
        EXPECT_EQ(v[0].slot, 0);
        EXPECT_EQ(v[0].thread, std::this_thread::get_id());
    }
}

// Batch b of w holds b, b + w, ...: every record runs once, on the slot of
// its batch, at its place in that batch.
TEST_F(ParallelItems, BatchesDealRecordsByRemainder)
{
    struct TCase {
        int threads;
        int requested;
        int n;
        int w; // expected batches
    };
    const TCase cases[] = {
        {8, 0, 37, 8},   // sizes 5,5,5,5,5,4,4,4
        {8, 0, 9, 8},    // n = w + 1: batch 0 holds 0 and 8
        {8, -3, 40, 8},  // a negative request means every worker
        {8, 100, 40, 8}, // so does one above the worker count
        {8, 3, 100, 3},  // 34, 33, 33
        {4, 0, 10, 4},
        {16, 0, 100, 16},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "threads " << c.threads << " requested " << c.requested
                                        << " n " << c.n);
        vemo::setThreadCount(c.threads);
        for (auto& k : g_slotCounters)
            k = 0;
        auto v = probes(c.n);
        vemo::parallelForEachBatched<TProbe, &probe>(v, c.requested);
        for (const TProbe& p : v) {
            EXPECT_EQ(p.runs, 1);
            EXPECT_EQ(p.slot, p.index % c.w);
            EXPECT_EQ(p.order, p.index / c.w);
        }
        for (int b = 0; b < c.w; ++b)
            EXPECT_EQ(g_slotCounters[size_t(b)].load(), (c.n - b + c.w - 1) / c.w);
    }
}

TEST_F(ParallelItems, FewRecordsGetOneTaskEach)
{
    vemo::setThreadCount(8);
    auto v = probes(3);
    vemo::parallelForEachBatched<TProbe, &probe>(v, 0);
    std::array<int, 3> slots{};
    for (const TProbe& p : v) {
        EXPECT_EQ(p.runs, 1);
        ASSERT_GE(p.slot, 0);
        ASSERT_LT(p.slot, 3);
        ++slots[size_t(p.slot)];
    }
    EXPECT_EQ(slots, (std::array<int, 3>{1, 1, 1}));
}

TEST_F(ParallelItems, OneRequestedWorkerRunsEverythingInOrderOnTheCaller)
{
    vemo::setThreadCount(8);
    auto v = probes(40);
    vemo::parallelForEachBatched<TProbe, &probeSerial>(v, 1);
    std::vector<int> expected;
    for (int i = 0; i < 40; ++i)
        expected.push_back(i);
    EXPECT_EQ(g_serialOrder, expected);
    for (const TProbe& p : v) {
        EXPECT_EQ(p.slot, 0);
        EXPECT_EQ(p.thread, std::this_thread::get_id());
    }
}

TEST_F(ParallelItems, SwitchOffRunsBatchesOneAfterAnotherOnTheCaller)
{
    vemo::setThreadCount(4);
    vemo::setMultiThreadEnabled(false);
    auto v = probes(10);
    vemo::parallelForEachBatched<TProbe, &probeSerial>(v, 0);
    EXPECT_EQ(g_serialOrder, (std::vector<int>{0, 4, 8, 1, 5, 9, 2, 6, 3, 7}));
    // The serial parallel-for numbers its items by position; each batch is
    // one item, so the slots are 0, 1, 2, 3 in turn, never two at once.
    for (const TProbe& p : v)
        EXPECT_EQ(p.thread, std::this_thread::get_id());
}

TEST_F(ParallelItems, BatchWorkerRunsItsIndicesInOrder)
{
    auto v = probes(9);
    vemo::TParallelBatch<TProbe> batch;
    batch.items = &v;
    batch.indices = {1, 4, 7};
    vemo::TParallelFuncParam param{3, 4, 0, &batch};
    vemo::batchWorker<TProbe, &probeSerial>(&param);
    EXPECT_EQ(g_serialOrder, (std::vector<int>{1, 4, 7}));
    for (const TProbe& p : v)
        EXPECT_EQ(p.runs, (p.index == 1 || p.index == 4 || p.index == 7) ? 1 : 0);
    EXPECT_EQ(v[4].slot, 3);
}

// Work whose result depends on nothing but its record: any split over any
// number of threads must give the serial answer.
struct TSum {
    uint32_t seed = 0;
    uint64_t result = 0;
};

void sumOp(TSum& s, int)
{
    uint32_t x = s.seed;
    uint64_t acc = 0;
    for (int i = 0; i < 2000; ++i) {
        x = x * 1664525u + 1013904223u;
        acc += x >> 7;
    }
    s.result = acc;
}

TEST_F(ParallelItems, ParallelEqualsSerialForAnyThreadCount)
{
    std::vector<TSum> reference(257);
    for (size_t i = 0; i < reference.size(); ++i)
        reference[i].seed = uint32_t(i * 2654435761u);
    for (TSum& s : reference)
        sumOp(s, 0);
    for (int threads : {1, 2, 4, 16}) {
        vemo::setThreadCount(threads);
        for (int requested : {0, 3}) {
            std::vector<TSum> v = reference;
            for (TSum& s : v)
                s.result = 0;
            vemo::parallelForEachBatched<TSum, &sumOp>(v, requested);
            for (size_t i = 0; i < v.size(); ++i)
                ASSERT_EQ(v[i].result, reference[i].result) << threads << " threads, record " << i;
            for (TSum& s : v)
                s.result = 0;
            vemo::parallelForEach<TSum, &sumOp>(v);
            for (size_t i = 0; i < v.size(); ++i)
                ASSERT_EQ(v[i].result, reference[i].result) << threads << " threads, record " << i;
        }
    }
}

// A pulled run takes the records of its range once each and no others,
// whatever the thread count, the request and the switch; the slots stay
// below the task count, one task per slot.
TEST_F(ParallelItems, PulledRunTakesEachRecordOfItsRangeOnce)
{
    const struct {
        int threads, requested, n;
        size_t first, last;
        bool threaded;
    } cases[] = {
        {8, 0, 100, 0, 100, true}, {8, 0, 100, 30, 70, true}, {6, 0, 50, 40, 1000, true},
        {8, 3, 40, 0, 40, true},   {8, 0, 5, 0, 5, true},     {8, 0, 10, 7, 7, true},
        {8, 0, 10, 9, 3, true},    {4, 0, 30, 0, 30, false},  {16, 0, 1, 0, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "threads " << c.threads << " requested " << c.requested << " ["
                                        << c.first << ", " << c.last << ") of " << c.n);
        vemo::setThreadCount(c.threads);
        vemo::setMultiThreadEnabled(c.threaded);
        auto v = probes(c.n);
        vemo::parallelForEachPulled<TProbe, &probe>(v, c.first, c.last, c.requested);
        const size_t last = std::min(c.last, v.size());
        const int tasks = c.requested > 0 && c.requested < c.threads ? c.requested : c.threads;
        for (const TProbe& p : v) {
            const bool inside = size_t(p.index) >= c.first && size_t(p.index) < last;
            EXPECT_EQ(p.runs, inside ? 1 : 0) << "record " << p.index;
            if (inside) {
                EXPECT_GE(p.slot, 0);
                EXPECT_LT(p.slot, tasks);
            }
        }
    }
}

// ---- Row-interleaved passes

TEST(InterleavedLines, ThreeTasksShareLinesTenToNineteen)
{
    const std::vector<int> expected[3] = {{10, 13, 16, 19}, {11, 14, 17}, {12, 15, 18}};
    for (int slot = 0; slot < 3; ++slot) {
        std::vector<int> lines;
        vemo::forEachInterleavedLine(10, 10, slot, 3, [&](int l) { lines.push_back(l); });
        EXPECT_EQ(lines, expected[slot]) << "task " << slot;
    }
    int calls = 0;
    vemo::forEachInterleavedLine(10, 10, 0, 0, [&](int) { ++calls; });
    vemo::forEachInterleavedLine(10, 0, 0, 3, [&](int) { ++calls; });
    EXPECT_EQ(calls, 0);
}

// A stand-in for a pair of tile images: the kernel logs, per line, the order
// of its three passes. Lines are disjoint between tasks, so each log entry
// has one writer.
struct TFakeTile {
    using Row = uint64_t;
    int id = 0;
};

struct TPassLog {
    std::atomic<int> runs{0};
    int src[3] = {-1, -1, -1};
    int dst[3] = {-1, -1, -1};
};
std::array<TPassLog, 64> g_passes;

void fakePass(int line, int v0, int v1, int v2, int lineLength, uint64_t* scratch, TFakeTile* src,
              TFakeTile* dst)
{
    if (!scratch)
        return; // shows as a missing pass below
    scratch[lineLength - 1] = uint64_t(v0 + v1 + v2); // the whole line is the task's
    TPassLog& log = g_passes[size_t(line)];
    const int k = log.runs.fetch_add(1);
    if (k < 3) {
        log.src[k] = src->id;
        log.dst[k] = dst->id;
    }
}

TEST_F(ParallelItems, RowInterleavedPassOwnsEveryLineOnce)
{
    TFakeTile a{1}, b{2};
    vemo::TRowInterleavedJob<TFakeTile> record;
    record.first = 5;
    record.count = 40;
    record.values[0] = 1;
    record.values[1] = 2;
    record.values[2] = 3;
    record.lineLength = 300;
    record.a = &a;
    record.b = &b;
    for (int threads : {1, 2, 4, 16}) {
        for (bool on : {true, false}) {
            vemo::setThreadCount(threads);
            vemo::setMultiThreadEnabled(on);
            for (TPassLog& l : g_passes) {
                l.runs = 0;
                for (int k = 0; k < 3; ++k)
                    l.src[k] = l.dst[k] = -1;
            }
            vemo::runRowInterleaved(record, 16,
                                    &vemo::rowInterleavedWorker<TFakeTile, &fakePass>);
            for (int line = 0; line < 64; ++line) {
                const TPassLog& l = g_passes[size_t(line)];
                const bool owned = line >= 5 && line < 45;
                ASSERT_EQ(l.runs.load(), owned ? 3 : 0) << "line " << line << ", " << threads;
                if (owned) {
                    EXPECT_EQ(l.src[0], 1);
                    EXPECT_EQ(l.dst[0], 2);
                    EXPECT_EQ(l.src[1], 2);
                    EXPECT_EQ(l.dst[1], 1);
                    EXPECT_EQ(l.src[2], 1);
                    EXPECT_EQ(l.dst[2], 2);
                }
            }
        }
    }
}

} // namespace
