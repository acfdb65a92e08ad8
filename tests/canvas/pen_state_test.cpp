#include "canvas/pen_state.h"

#include "brush/pen_sample.h"

#include <gtest/gtest.h>

namespace {

TEST(PenState, StoresTabletValuesUnclamped)
{
    vemo::CPenState pen;
    pen.setSample(12.5, -3.0, 1.3, -0.4);
    pen.setAzimuth(1.25);
    EXPECT_EQ(pen.x, 12.5);
    EXPECT_EQ(pen.y, -3.0);
    EXPECT_EQ(pen.pressure, 1.3);
    EXPECT_EQ(pen.altitude, -0.4);
    EXPECT_EQ(pen.azimuth, 1.25);

    // Only a pen sample made from the values clamps them.
    vemo::TPenSample s;
    s.set(pen.x, pen.y, pen.pressure, pen.altitude, 0);
    EXPECT_EQ(s.pressure, 1.0);
    EXPECT_EQ(s.altitude, -0.4);
}

TEST(PenState, RightButtonReleaseTurnsTheEraserOff)
{
    vemo::CPenState pen;
    pen.setSample(10, 20, 0.5, -1.0); // the eraser end
    // What the canvas window does after a right-button release.
    pen.setSample(pen.x, pen.y, pen.pressure, 1.0);
    EXPECT_EQ(pen.altitude, 1.0);
    EXPECT_EQ(pen.x, 10.0);
    EXPECT_EQ(pen.pressure, 0.5);
}

TEST(PenState, OnlyProximityFollowsThePen)
{
    vemo::CPenState pen;
    EXPECT_FALSE(pen.tabletActive);
    EXPECT_FALSE(pen.isInProximity());
    pen.inProximity = true; // a proximity report without a known tablet
    EXPECT_FALSE(pen.isInProximity());
    pen.enterProximity();
    EXPECT_TRUE(pen.tabletActive);
    EXPECT_TRUE(pen.isInProximity());
    pen.leaveProximity();
    EXPECT_TRUE(pen.tabletActive);
    EXPECT_FALSE(pen.inProximity);
    EXPECT_FALSE(pen.isInProximity());
}

} // namespace
