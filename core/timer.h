// The process clock, the high-resolution counter, a lap timer and empty trace
// hooks.
#pragma once

#include <cstdint>
#include <deque>

namespace vemo {

// Milliseconds of the process clock; the first call starts it (and so returns
// about 0). Interval measurements take the low 32 bits and subtract in
// unsigned 32-bit arithmetic. Safe to call first from any thread.
int64_t elapsedMs();

// High-resolution counter in ticks of performanceFrequency() per second
// (nanoseconds of the monotonic clock; stands in for QueryPerformanceCounter).
// 0 would mean the counter is unavailable, which the monotonic clock never is.
int64_t performanceCounter();

// Ticks of performanceCounter() per second.
int64_t performanceFrequency();

// Trace hooks for interface actions: they do nothing, and are out of line so
// that a debugger can stop on them.
void debugTrace();
void debugTrace2();
void debugTrace3();

// Keeps the last 10 lap times in milliseconds.
class CLapTimer {
public:
    static constexpr int kMaxLaps = 10;

    // Start time = low 32 bits of elapsedMs().
    void start();
    // Records (now - start) as a lap.
    void lap();
    // Records a lap measured elsewhere; the oldest lap goes beyond 10.
    void addLap(uint32_t ms);
    // Integer mean of the kept laps; 0 when there are none.
    uint32_t averageMs() const;
    int lapCount() const { return static_cast<int>(m_laps.size()); }

private:
    std::deque<uint32_t> m_laps;
    uint32_t m_start = 0;
};

} // namespace vemo
