/*
 * Exercises the profiler's slot table through its public calls: begin and end add elapsed time to
 * a slot, count adds one, and totalMs and totalTicks read the two sums back. Each test builds its
 * own CProfiler, so no totals pass from one test to the next, and has to switch it on before it
 * can record. Where a table must stay as it was, a TTotals snapshot from before is compared slot
 * by slot with one from after. Measured times are checked against lower bounds only, since the
 * machine may add any delay.
 */
#include "core/profiler.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using vemo::CProfiler;

namespace {

// Every slot's totals, for before/after comparisons.
struct TTotals {
    int32_t ms[CProfiler::kSlotCount];
    int64_t ticks[CProfiler::kSlotCount];

    // Reads the slots one after another, not as one atomic picture, so take a snapshot while no
    // other thread records.
    explicit TTotals(const CProfiler& p)
    {
        for (unsigned i = 0; i < CProfiler::kSlotCount; ++i) {
            ms[i] = p.totalMs(i);
            ticks[i] = p.totalTicks(i);
        }
    }
};

void expectSameTotals(const TTotals& a, const TTotals& b)
{
    for (unsigned i = 0; i < CProfiler::kSlotCount; ++i) {
        // EXPECT rather than ASSERT, so one run names each slot that differs instead of stopping
        // at the first.
        EXPECT_EQ(a.ms[i], b.ms[i]) << "slot " << i;
        EXPECT_EQ(a.ticks[i], b.ticks[i]) << "slot " << i;
    }
}

// Counts n into every slot, so that each holds n in both totals.
void fillAll(CProfiler& p, int n)
{
    for (unsigned i = 0; i < CProfiler::kSlotCount; ++i)
        for (int k = 0; k < n; ++k)
            p.count(i);
}

void sleepMs(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

} // namespace

TEST(Profiler, StartsOffAndEmpty)
{
    CProfiler p;
    EXPECT_FALSE(p.enabled());
    for (unsigned i = 0; i < CProfiler::kSlotCount; ++i) {
        EXPECT_EQ(p.totalMs(i), 0);
        EXPECT_EQ(p.totalTicks(i), 0);
    }
    ASSERT_NE(vemo::profiler(), nullptr);
    EXPECT_EQ(vemo::profiler(), vemo::profiler());
}

TEST(Profiler, RecordsNothingWhileOff)
{
    CProfiler p;
    p.setEnabled(true);
    // Totals of 2 instead of 0 let the comparison also catch a table that is cleared on switching
    // off.
    fillAll(p, 2);
    p.setEnabled(false);
    const TTotals before(p);
    for (unsigned i = 0; i < CProfiler::kSlotCount; ++i) {
        p.begin(i);
        p.count(i);
    }
    // Gives end a real span: an interval recorded by mistake could otherwise round to 0 ms and go
    // unseen.
    sleepMs(2);
    for (unsigned i = 0; i < CProfiler::kSlotCount; ++i)
        p.end(i);
    expectSameTotals(before, TTotals(p));
}

TEST(Profiler, SlotsBeyondTheTableAreIgnored)
{
    CProfiler p;
    p.setEnabled(true);
    // 72 is the first index after the last slot, 71. unsigned(-1) is the largest value and would
    // pass an upper bound check made after a conversion to int.
    for (unsigned slot : {72u, 73u, 1000u, unsigned(-1)}) {
        p.begin(slot);
        p.count(slot);
        p.end(slot);
        p.resetSlot(slot);
        EXPECT_EQ(p.totalMs(slot), 0) << slot;
        EXPECT_EQ(p.totalTicks(slot), 0) << slot;
    }
    expectSameTotals(TTotals(CProfiler()), TTotals(p));
}

TEST(Profiler, TimingPairsAddUp)
{
    CProfiler p;
    p.setEnabled(true);
    // Two pairs on one slot: if the second end replaced the total instead of adding to it, about 7
    // ms would remain, not 12.
    p.begin(5);
    sleepMs(5);
    p.end(5);
    p.begin(5);
    sleepMs(7);
    p.end(5);
    // A sleep lasts at least as asked, so the sums cannot fall short.
    EXPECT_GE(p.totalMs(5), 12);
    EXPECT_GE(p.totalTicks(5), 12 * 1000000); // nanosecond ticks
    EXPECT_EQ(p.totalMs(4), 0);
    EXPECT_EQ(p.totalMs(6), 0);

    // Switching off and on again keeps the totals.
    const int32_t ms = p.totalMs(5);
    const int64_t ticks = p.totalTicks(5);
    p.setEnabled(false);
    p.setEnabled(true);
    EXPECT_EQ(p.totalMs(5), ms);
    EXPECT_EQ(p.totalTicks(5), ticks);
}

TEST(Profiler, CountsGoIntoBothTotals)
{
    CProfiler p;
    p.setEnabled(true);
    for (int i = 0; i < 3; ++i)
        p.count(30);
    // A count is added to both totals without any unit conversion.
    EXPECT_EQ(p.totalMs(30), 3);
    EXPECT_EQ(p.totalTicks(30), 3);
}

TEST(Profiler, GroupResetsClearOnlyTheirSlots)
{
    struct Case {
        void (CProfiler::*reset)();
        unsigned first, last;
    };
    const Case cases[] = {
        {&CProfiler::resetSlots0to7, 0, 7},     {&CProfiler::resetSlots8to12, 8, 12},
        {&CProfiler::resetSlots13to19, 13, 19}, {&CProfiler::resetSlots20to30, 20, 30},
        {&CProfiler::resetSlots31to35, 31, 35}, {&CProfiler::resetSlots36to37, 36, 37},
        {&CProfiler::resetSlots38to40, 38, 40}, {&CProfiler::resetSlots41to49, 41, 49},
        {&CProfiler::resetSlots50to56, 50, 56}, {&CProfiler::resetSlots57to62, 57, 62},
        {&CProfiler::resetSlots63to65, 63, 65}, {&CProfiler::resetSlots66to71, 66, 71},
        {&CProfiler::clearAll, 0, 71},
    };
    for (const Case& k : cases) {
        // A fresh, refilled profiler per case, so slots cleared by an earlier group cannot hide a
        // reset that does nothing.
        CProfiler p;
        p.setEnabled(true);
        fillAll(p, 2);
        (p.*k.reset)();
        for (unsigned i = 0; i < CProfiler::kSlotCount; ++i) {
            // Both bounds are inclusive: for 8 to 12, slots 7 and 13 must still hold 2, so a range
            // off by one fails at its edge.
            const int expected = i >= k.first && i <= k.last ? 0 : 2;
            ASSERT_EQ(p.totalMs(i), expected) << "group " << k.first << " slot " << i;
            ASSERT_EQ(p.totalTicks(i), expected) << "group " << k.first << " slot " << i;
        }
    }

    CProfiler p;
    p.setEnabled(true);
    fillAll(p, 1);
    p.resetSlot(40);
    EXPECT_EQ(p.totalMs(39), 1);
    EXPECT_EQ(p.totalMs(40), 0);
    EXPECT_EQ(p.totalMs(41), 1);
}

TEST(Profiler, ResetKeepsARunningBegin)
{
    // Resets clear totals only: an end after a reset still measures from the
    // begin before it.
    CProfiler p;
    p.setEnabled(true);
    p.begin(10);
    sleepMs(3);
    p.resetSlots8to12();
    p.end(10);
    EXPECT_GE(p.totalMs(10), 3);
}

TEST(Profiler, ThreadsRecordingIntoOwnSlotsLoseNothing)
{
    // The GUI thread and the canvas worker record at once; on separate slots
    // no update may be lost.
    CProfiler p;
    p.setEnabled(true);
    constexpr int kCount = 20000;
    std::thread worker([&] {
        for (int i = 0; i < kCount; ++i) {
            p.count(30);
            p.begin(21);
            p.end(21);
        }
    });
    for (int i = 0; i < kCount; ++i) {
        p.count(3);
        p.begin(1);
        p.end(1);
    }
    // The totals are read after the join, which makes the worker's last writes visible to this
    // thread.
    worker.join();
    EXPECT_EQ(p.totalMs(30), kCount);
    EXPECT_EQ(p.totalMs(3), kCount);
    // A begin followed at once by its end may measure 0 ticks, so only a negative sum can be ruled
    // out.
    EXPECT_GE(p.totalTicks(21), 0);
    EXPECT_GE(p.totalTicks(1), 0);
}
