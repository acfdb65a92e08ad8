#include "core/progress.h"

#include "core/timer.h"

#include <algorithm>
#include <atomic>

namespace vemo {

namespace {

constexpr uint32_t kThrottleMs = 100;

// Shared by the GUI and worker threads; relaxed order is enough, these are
// independent words and a report more or less does no harm.
std::atomic<uint32_t> g_lastReport{0};
std::atomic<int32_t> g_phaseIndex{0};
std::atomic<int32_t> g_phaseCount{0};

// A test's own clock in place of the machine's, so the throttle's answers
// do not depend on how busy the machine is.
std::atomic<uint32_t (*)()> g_testClock{nullptr};

uint32_t nowMs()
{
    if (uint32_t (*clock)() = g_testClock.load(std::memory_order_relaxed))
        return clock();
    return static_cast<uint32_t>(elapsedMs());
}

// Claims the throttle: true when 100 ms have passed since the last report and
// this caller is the one that moved the last report time to now.
bool claimReport(uint32_t now)
{
    uint32_t last = g_lastReport.load(std::memory_order_relaxed);
    if (now - last < kThrottleMs)
        return false;
    return g_lastReport.compare_exchange_strong(last, now, std::memory_order_relaxed);
}

} // namespace

void setProgressPhase(int index, int count)
{
    g_phaseIndex.store(index, std::memory_order_relaxed);
    g_phaseCount.store(count, std::memory_order_relaxed);
}

void clearProgressPhase()
{
    setProgressPhase(0, 0);
}

int reportProgress(TProgressFunc callback, double percent)
{
    if (!callback)
        return 1;
    if (!claimReport(nowMs()))
        return 1;
    const int32_t n = g_phaseCount.load(std::memory_order_relaxed);
    if (n != 0) {
        const int32_t index = g_phaseIndex.load(std::memory_order_relaxed);
        // Whole-percent phase starts: with three phases they begin at 0, 33, 66.
        percent = percent / n + double(100 / n) * index;
    }
    return callback(TProgress(percent));
}

int reportProgressRatio(TProgressFunc callback, int done, int total)
{
    if (!callback)
        return 1;
    return reportProgress(callback, total == 0 ? 0.0 : done * 100.0 / total);
}

int reportProgressRange(TProgressFunc callback, double value, double low, double high)
{
    if (!callback)
        return 1;
    if (low == high)
        return reportProgress(callback, 0.0);
    value = std::max(std::min(low, high), std::min(value, std::max(low, high)));
    return reportProgress(callback, (value - low) * 100.0 / (high - low));
}

int reportProgressCount(TProgressFunc callback, int done, int total)
{
    if (!callback)
        return 1;
    if (!claimReport(nowMs()))
        return 1;
    return callback(TProgress(int32_t(done), int32_t(total)));
}

bool progressDue(uint32_t& now)
{
    now = nowMs();
    return claimReport(now);
}

uint32_t progressWaitMs()
{
    const uint32_t since = nowMs() - g_lastReport.load(std::memory_order_relaxed);
    return since >= kThrottleMs ? 0 : kThrottleMs - since;
}

void resetProgressThrottleForTest()
{
    g_lastReport.store(nowMs() - kThrottleMs, std::memory_order_relaxed);
}

void setProgressClockForTest(uint32_t (*clock)())
{
    g_testClock.store(clock, std::memory_order_relaxed);
}

} // namespace vemo
