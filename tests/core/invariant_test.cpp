/*
 * Exercises VEMO_ASSERT in both build modes; the NDEBUG branches skip the death test and expect
 * the condition to stay unevaluated.
 */
#include "core/invariant.h"

#include <gtest/gtest.h>

namespace {

// A failed check names its place and its condition, then aborts.
TEST(Invariant, FailedCheckReportsWhereAndAborts)
{
#ifdef NDEBUG
    GTEST_SKIP() << "checks are compiled out with NDEBUG";
#else
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // One past the last valid slot: slot >= 0 holds and slot < 16 fails.
    const int slot = 16;
    EXPECT_DEATH(VEMO_ASSERT(slot >= 0 && slot < 16),
                 "invariant_test\\.cpp:[0-9]+: invariant failed: slot >= 0 && slot < 16");
#endif
}

TEST(Invariant, HoldingCheckEvaluatesItsConditionOnce)
{
    int evaluations = 0;
    VEMO_ASSERT(++evaluations > 0);
#ifdef NDEBUG
    EXPECT_EQ(evaluations, 0);
#else
    EXPECT_EQ(evaluations, 1);
#endif
}

} // namespace
