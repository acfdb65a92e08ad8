// Comparing 3D vectors in tests, with the failing component named.
#pragma once

#include "objects/math3d.h"

#include <gtest/gtest.h>

namespace vemo {

inline void expectNear(const TVector3& actual, const TVector3& expected, double tolerance = 1e-9)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance) << "x";
    EXPECT_NEAR(actual.y, expected.y, tolerance) << "y";
    EXPECT_NEAR(actual.z, expected.z, tolerance) << "z";
}

} // namespace vemo
