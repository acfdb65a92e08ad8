/*
 * Checks progress reporting, which passes a TProgress to a callback and hands back its answer,
 * together with the clock functions and the lap timer. Throttle and phase are state shared by the
 * report calls, so the Progress fixture resets both before each test and installs a clock that is
 * moved by hand. A test calls a report function, recordReport stores what arrives in g_reports and
 * returns g_answer, and the test then checks the return value and the stored reports. Advancing
 * g_nowMs opens the 100 ms throttle without any sleeping.
 */
#include "core/progress.h"
#include "core/timer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

namespace {

// The callbacks are plain function pointers, so they record into globals.
std::vector<vemo::TProgress> g_reports;
// What recordReport answers: 1 to go on, 0 to cancel.
int g_answer = 1;
// The throttle's clock in these tests: it moves only when a test moves it.
uint32_t g_nowMs = 5000;
uint32_t testClock() { return g_nowMs; }

int recordReport(vemo::TProgress p)
{
    g_reports.push_back(p);
    return g_answer;
}

class Progress : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_reports.clear();
        g_answer = 1;
        g_nowMs = 5000;
        vemo::setProgressClockForTest(testClock);
        vemo::clearProgressPhase();
        vemo::resetProgressThrottleForTest();
    }
    void TearDown() override
    {
        vemo::clearProgressPhase();
        // Takes testClock out again, so that it does not stay installed after the test.
        vemo::setProgressClockForTest(nullptr);
    }

    // Percent of the one report the callback received.
    double reportedPercent()
    {
        EXPECT_EQ(g_reports.size(), 1u);
        // The size check above does not stop the function, and ASSERT cannot be used in one that
        // returns a value. The early return keeps element 0 of an empty vector from being read,
        // and -1 matches no expected percent.
        if (g_reports.empty())
            return -1.0;
        EXPECT_EQ(g_reports[0].kind, 0);
        return g_reports[0].percent;
    }
};

TEST(Timer, ClockAndCounterMoveForward)
{
    const int64_t ms0 = vemo::elapsedMs();
    const int64_t t0 = vemo::performanceCounter();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The millisecond clock may stand still over a short wait, so it only must not go back; the
    // finer counter has to have moved.
    EXPECT_GE(vemo::elapsedMs(), ms0);
    EXPECT_GT(vemo::performanceCounter(), t0);
    EXPECT_NE(t0, 0);
    EXPECT_EQ(vemo::performanceFrequency(), 1000000000);
    vemo::debugTrace();
    vemo::debugTrace2();
    vemo::debugTrace3();
}

TEST(Timer, LapTimerKeepsTheLastTenLaps)
{
    vemo::CLapTimer t;
    EXPECT_EQ(t.averageMs(), 0u);
    EXPECT_EQ(t.lapCount(), 0);
    for (uint32_t i = 1; i <= 12; ++i)
        t.addLap(i * 10);
    // Laps 30..120 remain.
    EXPECT_EQ(t.lapCount(), 10);
    // Of the laps 10 to 120 the two oldest, 10 and 20, have dropped out: 30 + 40 + ... + 120 =
    // 750, and 750 / 10 = 75.
    EXPECT_EQ(t.averageMs(), 75u);

    t.start();
    t.lap();
    EXPECT_EQ(t.lapCount(), 10);
}

TEST(Timer, LapAverageDoesNotOverflow)
{
    vemo::CLapTimer t;
    t.addLap(0xF0000000u);
    t.addLap(0xF0000000u);
    // The sum 0x1E0000000 needs 33 bits. Kept in 32 it would wrap to 0xE0000000 and the average
    // would come out as 0x70000000.
    EXPECT_EQ(t.averageMs(), 0xF0000000u);
}

TEST(ProgressValue, Constructors)
{
    const vemo::TProgress def;
    EXPECT_EQ(def.kind, 0);
    EXPECT_EQ(def.percent, 0.0);
    // The argument type picks the kind: a double is a percent, a single int a count. TProgress(9)
    // below is therefore not 9 percent.
    const vemo::TProgress pct(42.5);
    EXPECT_EQ(pct.kind, 0);
    EXPECT_EQ(pct.percent, 42.5);
    const vemo::TProgress ratio(3, 7);
    EXPECT_EQ(ratio.kind, 1);
    EXPECT_EQ(ratio.done, 3);
    EXPECT_EQ(ratio.total, 7);
    const vemo::TProgress count(9);
    EXPECT_EQ(count.kind, 2);
    EXPECT_EQ(count.count, 9);
}

TEST_F(Progress, NullCallbackContinuesAndLeavesTheThrottleAlone)
{
    EXPECT_EQ(vemo::reportProgress(nullptr, 50), 1);
    EXPECT_EQ(vemo::reportProgressRatio(nullptr, 1, 2), 1);
    EXPECT_EQ(vemo::reportProgressRange(nullptr, 1, 0, 2), 1);
    EXPECT_EQ(vemo::reportProgressCount(nullptr, 1, 2), 1);
    // The throttle was not claimed: a real report still gets through.
    EXPECT_EQ(vemo::reportProgress(recordReport, 10), 1);
    EXPECT_EQ(g_reports.size(), 1u);
}

TEST_F(Progress, SecondReportWithin100MsIsSwallowed)
{
    EXPECT_EQ(vemo::reportProgress(recordReport, 10), 1);
    g_answer = 0; // would cancel if it were called
    g_nowMs += 99;
    const int second = vemo::reportProgress(recordReport, 20);
    // The count form is held back by the same throttle as the percent form, so it too returns 1
    // without a call.
    const int count = vemo::reportProgressCount(recordReport, 1, 2);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(count, 1);
    ASSERT_EQ(g_reports.size(), 1u);
    EXPECT_EQ(g_reports[0].percent, 10.0);
}

TEST_F(Progress, ReportPassesAgainAfter100Ms)
{
    EXPECT_EQ(vemo::reportProgress(recordReport, 10), 1);
    // Exactly 100 ms is enough; at 99 the report is still held.
    g_nowMs += 100;
    EXPECT_EQ(vemo::reportProgress(recordReport, 20), 1);
    ASSERT_EQ(g_reports.size(), 2u);
    EXPECT_EQ(g_reports[1].percent, 20.0);
}

TEST_F(Progress, TheThrottleHoldsAcrossTheClocksWrap)
{
    g_nowMs = 0xFFFFFFF0u;
    vemo::resetProgressThrottleForTest();
    EXPECT_EQ(vemo::reportProgress(recordReport, 10), 1);
    // 0xFFFFFFF0 + 50 wraps to 0x22, a smaller number than the last report's time. The unsigned
    // difference is still 50, so this report is held, and the next one at a difference of 100
    // passes.
    g_nowMs += 50; // past the 32-bit wrap
    EXPECT_EQ(vemo::reportProgress(recordReport, 20), 1);
    EXPECT_EQ(g_reports.size(), 1u);
    g_nowMs += 50;
    EXPECT_EQ(vemo::reportProgress(recordReport, 30), 1);
    EXPECT_EQ(g_reports.size(), 2u);
}

TEST_F(Progress, CancelAnswerIsPassedBack)
{
    g_answer = 0;
    EXPECT_EQ(vemo::reportProgress(recordReport, 10), 0);
    // The clock has not moved, so without this the second report would be swallowed and answer 1,
    // not 0.
    vemo::resetProgressThrottleForTest();
    EXPECT_EQ(vemo::reportProgressCount(recordReport, 1, 2), 0);
    ASSERT_EQ(g_reports.size(), 2u);
    EXPECT_EQ(g_reports[1].kind, 1);
    EXPECT_EQ(g_reports[1].done, 1);
    EXPECT_EQ(g_reports[1].total, 2);
}

TEST_F(Progress, PhaseScaling)
{
    // The index counts from 0. A phase starts at a whole percent, 33 or 66 with three phases,
    // while the share inside it is not rounded: 66 + 33.33 gives 99.33 for the last one.
    struct Case {
        int index, count;
        double percent, expected;
    };
    const Case cases[] = {
        {1, 4, 50, 37.5},       // 12.5 + 25
        {0, 0, 50, 50},         // no phases
        {1, 3, 0, 33},          // the second of three starts at 33
        {2, 3, 100, 66 + 100.0 / 3}, // the third ends below 100
    };
    for (const Case& c : cases) {
        g_reports.clear();
        vemo::resetProgressThrottleForTest();
        vemo::setProgressPhase(c.index, c.count);
        vemo::reportProgress(recordReport, c.percent);
        EXPECT_DOUBLE_EQ(reportedPercent(), c.expected) << c.index << "/" << c.count;
    }
}

TEST_F(Progress, CountReportsAreNotPhaseScaled)
{
    vemo::setProgressPhase(1, 4);
    vemo::reportProgressCount(recordReport, 5, 10);
    ASSERT_EQ(g_reports.size(), 1u);
    // Despite its name, reportProgressCount delivers a ratio, kind 1 with done and total, and the
    // phase leaves both numbers as they are.
    EXPECT_EQ(g_reports[0].kind, 1);
    EXPECT_EQ(g_reports[0].done, 5);
    EXPECT_EQ(g_reports[0].total, 10);
}

TEST_F(Progress, RatioAndRange)
{
    struct Case {
        int which; // 0 ratio, 1 range
        // For a ratio, a is done, b is total and c is unused. For a range, a is the value and b
        // and c are its bounds: 15 in 10 to 20 is 5 / 10, or 50 percent.
        double a, b, c;
        double expected;
    };
    const Case cases[] = {
        {0, 1, 4, 0, 25},   {0, 5, 0, 0, 0},     // total 0
        {1, 15, 10, 20, 50}, {1, 5, 10, 20, 0}, // below low
        {1, 25, 10, 20, 100},                   // above high
        {1, 7, 7, 7, 0},                        // low = high
        {1, 15, 20, 10, 50},                    // reversed range
        {1, 25, 20, 10, 0},                     // reversed, clamped to the low end
    };
    for (const Case& c : cases) {
        g_reports.clear();
        vemo::resetProgressThrottleForTest();
        if (c.which == 0)
            vemo::reportProgressRatio(recordReport, int(c.a), int(c.b));
        else
            vemo::reportProgressRange(recordReport, c.a, c.b, c.c);
        EXPECT_DOUBLE_EQ(reportedPercent(), c.expected) << c.which << " " << c.a;
    }
}

TEST_F(Progress, DueSharesTheThrottle)
{
    uint32_t now = 0;
    // A true answer claims the throttle just as a report does, and the current time is written to
    // the argument. That is why both calls 60 ms later are refused.
    EXPECT_TRUE(vemo::progressDue(now));
    EXPECT_EQ(now, g_nowMs);
    g_nowMs += 60;
    const bool again = vemo::progressDue(now);
    const int reported = vemo::reportProgress(recordReport, 10);
    EXPECT_FALSE(again);
    EXPECT_EQ(reported, 1);
    EXPECT_TRUE(g_reports.empty());
}

TEST_F(Progress, WaitSaysWhenTheThrottleOpensWithoutClaimingIt)
{
    EXPECT_EQ(vemo::progressWaitMs(), 0u);
    EXPECT_EQ(vemo::progressWaitMs(), 0u); // asking claimed nothing
    EXPECT_EQ(vemo::reportProgress(recordReport, 10), 1);
    EXPECT_EQ(g_reports.size(), 1u);
    EXPECT_EQ(vemo::progressWaitMs(), 100u);
    g_nowMs += 30;
    EXPECT_EQ(vemo::progressWaitMs(), 70u);
    g_nowMs += 70;
    EXPECT_EQ(vemo::progressWaitMs(), 0u);
}

} // namespace
