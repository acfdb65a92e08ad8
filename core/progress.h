// Progress reporting of long operations.
//
// An operation receives a TProgressFunc from its caller and reports through
// the functions below. They call it at most once per 100 ms in the whole
// process (one shared throttle) and map a step's percentage into the current
// phase of a multi-phase operation.
#pragma once

#include <cstdint>

namespace vemo {

// One report, passed by value. Only the fields of its kind carry meaning:
// kind 0 percent; kind 1 done and total; kind 2 count.
struct TProgress {
    int32_t kind = 0;
    double percent = 0.0;
    int32_t done = 0;
    int32_t total = 0;
    int32_t count = 0;

    TProgress() = default;
    explicit TProgress(double percent_) : kind(0), percent(percent_) {}
    TProgress(int32_t done_, int32_t total_) : kind(1), done(done_), total(total_) {}
    explicit TProgress(int32_t count_) : kind(2), count(count_) {}
};

// Non-zero to continue, zero to cancel. A null pointer means nobody listens.
using TProgressFunc = int (*)(TProgress);

// Phase index and count of a multi-phase operation: set (0, n) before the
// first step, (1, n) before the second, ..., clear at the end.
void setProgressPhase(int index, int count);
void clearProgressPhase();

// Kind-0 report, throttled and scaled into the phase. Returns the callback's
// answer, or 1 (continue) when it was not called.
int reportProgress(TProgressFunc callback, double percent);

// reportProgress with done * 100 / total; 0 % when total is 0.
int reportProgressRatio(TProgressFunc callback, int done, int total);

// reportProgress with value clamped to [low, high] mapped to 0..100; 0 % when
// low equals high.
int reportProgressRange(TProgressFunc callback, double value, double low, double high);

// Kind-1 report (done of total), throttled but not phase-scaled.
int reportProgressCount(TProgressFunc callback, int done, int total);

// now = low 32 bits of elapsedMs(). True, and now becomes the last report
// time, when at least 100 ms have passed since the last report.
bool progressDue(uint32_t& now);

// Milliseconds until a report would pass the throttle, 0 when one would now;
// claims nothing. Lets a parallel step run until its caller's next report
// could reach the listener instead of stopping to ask after every band.
uint32_t progressWaitMs();

// Test hook: makes the next report pass the throttle, as if the last report
// had been 100 ms ago. Not for program code.
void resetProgressThrottleForTest();

// Test hook: the throttle reads this clock (milliseconds) instead of the
// machine's; null gives the machine's back. Not for program code.
void setProgressClockForTest(uint32_t (*clock)());

} // namespace vemo
