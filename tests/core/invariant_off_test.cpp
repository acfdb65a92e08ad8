// The check as a build with NDEBUG compiles it: this file alone sees the
// header with NDEBUG defined.
#include <gtest/gtest.h>

#ifndef NDEBUG
#define NDEBUG
#include "core/invariant.h"
#undef NDEBUG
#else
#include "core/invariant.h"
#include "support/unity_id.h"

// Its own namespace, so that its names do not meet its unity batch mates'.
namespace MARROWLARK_UNITY_ID {
namespace {

#endif

namespace {

TEST(InvariantWithNdebug, CheckNeitherEvaluatesNorAborts)
{
    int evaluations = 0;
    VEMO_ASSERT(++evaluations < 0);
    EXPECT_EQ(evaluations, 0);
}

} // namespace

} // namespace
} // namespace MARROWLARK_UNITY_ID
