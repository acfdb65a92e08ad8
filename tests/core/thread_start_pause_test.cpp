// After a worker fails to start, the pool tries no other start for a
// second: a process at its thread limit stays there a while, and asking the
// kernel again for every batch only costs each batch the failed attempt.
#include "core/parallel_for.h"
#include "core/thread_start.h"
#include "support/call_watchdog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

std::atomic<int> g_asked{0};
std::atomic<int> g_ran{0};

bool refuseAndCount()
{
    g_asked.fetch_add(1);
    return true;
}

bool allowAndCount()
{
    g_asked.fetch_add(1);
    return false;
}

void countItem(void*) { g_ran.fetch_add(1); }

// Runs eight items on the pool and says how many starts it asked for.
int startsAskedByOneJob()
{
    g_asked = 0;
    g_ran = 0;
    std::vector<int> values(8);
    std::vector<void*> items;
    for (int& v : values)
        items.push_back(&v);
    vemo::TParallelJob job(countItem);
    vemo::parallelFor(&job, items);
    EXPECT_EQ(job.state, vemo::TParallelJob::kDone);
    EXPECT_EQ(g_ran.load(), 8);
    return g_asked.load();
}

} // namespace

TEST(ThreadStartPause, NoStartIsTriedForASecondAfterOneFailed)
{
    vemo::test::CCallWatchdog watch(std::chrono::seconds(60), "a parallel-for after a refused thread start");
    const bool wasEnabled = vemo::isMultiThreadEnabled();
    const int wasCount = vemo::threadCount();
    vemo::setMultiThreadEnabled(true);
    vemo::setThreadCount(4);
    vemo::retireParallelWorkers();

    vemo::setThreadStartFailHook(&refuseAndCount);
    EXPECT_GE(startsAskedByOneJob(), 1) << "the pool asked for no worker";
    const auto failedAt = std::chrono::steady_clock::now();

    // Starts would succeed now, but the pool waits out its second.
    vemo::setThreadStartFailHook(&allowAndCount);
    const int askedSoon = startsAskedByOneJob();
    // A machine that stalled this thread past the second proves nothing.
    if (std::chrono::steady_clock::now() - failedAt < std::chrono::milliseconds(900)) {
        EXPECT_EQ(askedSoon, 0) << "a start was tried within a second of the one that failed";
    }

    std::this_thread::sleep_until(failedAt + std::chrono::milliseconds(1100));
    EXPECT_GE(startsAskedByOneJob(), 1) << "no start was tried a second after the one that failed";

    vemo::setThreadStartFailHook(nullptr);
    vemo::retireParallelWorkers();
    vemo::setThreadCount(wasCount);
    vemo::setMultiThreadEnabled(wasEnabled);
}
