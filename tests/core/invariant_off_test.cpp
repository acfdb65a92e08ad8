// The check as a build with NDEBUG compiles it: this file alone sees the
// header with NDEBUG defined.
#include <gtest/gtest.h>

#ifndef NDEBUG
#define NDEBUG
#include "core/invariant.h"
#undef NDEBUG
#else
#include "core/invariant.h"
#endif

namespace {

TEST(InvariantWithNdebug, CheckNeitherEvaluatesNorAborts)
{
    int evaluations = 0;
    VEMO_ASSERT(++evaluations < 0);
    EXPECT_EQ(evaluations, 0);
}

} // namespace
