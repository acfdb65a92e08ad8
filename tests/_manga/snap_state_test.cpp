/*
 * Checks how the snapping state and the records saved from it change together. The curve has a
 * working point list and a backup list, and a move, a flip of several points or an applied record
 * has to reach both. A record takes its values from one CSnapState with storeFrom and writes them
 * into another with applyTo, so the last test sends a curve through both calls.
 */
#include "_manga/snap_state.h"

#include <gtest/gtest.h>

using namespace vemo;

TEST(SnapState, Defaults)
{
    CSnapState s;
    EXPECT_TRUE(s.isOff());
    EXPECT_EQ(s.centre.x, 10);
    EXPECT_EQ(s.angle, 0.78539816339744830962);
    EXPECT_EQ(s.dragPoint, -1);
    EXPECT_EQ(s.perspectiveAngle, -1);
    EXPECT_TRUE(s.isGridSnapOff());
    s.setSnapKind(CSnapState::kCurve);
    EXPECT_TRUE(s.isCircleOrCurve());
    EXPECT_TRUE(s.hasSettingPoints());
    s.setSnapKind(CSnapState::kGrid);
    EXPECT_TRUE(s.isLineKind());
    EXPECT_FALSE(s.hasSettingPoints());
}

TEST(SnapState, TranslateAndScaleMoveEveryPoint)
{
    CSnapState s;
    s.curvePoints = {{1, 2}, {3, 4}};
    s.curveBackup = s.curvePoints;
    s.fourPoints[3] = {5, 5};
    s.translate(-20, 0);
    EXPECT_EQ(s.centre.x, -10);
    EXPECT_EQ(s.centre.y, 10);
    EXPECT_EQ(s.curvePoints[1].x, -17);
    EXPECT_EQ(s.curveBackup[0].x, -19);
    EXPECT_EQ(s.fourPoints[3].x, -15);
    // Scaling is about the origin and acts on the moved points: centre x goes 10 - 20 = -10, then
    // -10 * 0.5 = -5.
    s.scale(0.5, 2);
    EXPECT_EQ(s.centre.x, -5);
    EXPECT_EQ(s.centre.y, 20);
    EXPECT_EQ(s.curvePoints[1].y, 8);

    TSnapRecord r;
    r.centre = {7, 9};
    r.points = {{1, 1}};
    r.translate(1, 1);
    r.scale(3, 3);
    EXPECT_EQ(r.centre.x, 24);
    EXPECT_EQ(r.points[0].x, 6);
}

TEST(SnapState, CurveFlipsAndEllipse)
{
    CSnapState s;
    // For these points the flip maps y to 40 - y, so 10 and 30 swap and 20 stays where it is. The
    // backup starts empty and must hold three points afterwards.
    s.curvePoints = {{0, 10}, {0, 30}, {0, 20}};
    s.flipCurveVertical();
    EXPECT_EQ(s.curvePoints[0].y, 30);
    EXPECT_EQ(s.curvePoints[1].y, 10);
    EXPECT_EQ(s.curvePoints[2].y, 20);
    EXPECT_EQ(s.curveBackup.size(), 3u);
    // With a single point the flip leaves the emptied backup empty.
    s.curvePoints = {{4, 4}};
    s.curveBackup.clear();
    s.flipCurveHorizontal();
    EXPECT_TRUE(s.curveBackup.empty());

    // The outline takes 64 steps from (cx, cy + ry): index 16 is a quarter turn on, at (100 + 50,
    // 100), and index 64 repeats the first point to close the ring.
    s.setEllipse(100, 100, 50, 20);
    ASSERT_EQ(s.curvePoints.size(), 65u);
    EXPECT_NEAR(s.curvePoints[0].x, 100, 1e-9);
    EXPECT_NEAR(s.curvePoints[0].y, 120, 1e-9);
    EXPECT_NEAR(s.curvePoints[16].x, 150, 1e-9);
    EXPECT_NEAR(s.curvePoints[16].y, 100, 1e-9);
    EXPECT_NEAR(s.curvePoints[64].y, 120, 1e-9);
    EXPECT_TRUE(s.curveClosed);
    EXPECT_FALSE(s.curveClosedBackup);
}

TEST(SnapState, RecordsStoreAndApply)
{
    CSnapState s;
    // The XY kind is stored as a parallel record with angle 0, not with the state's default angle
    // of pi / 4.
    s.setSnapKind(CSnapState::kXY);
    TSnapRecord xy;
    xy.storeFrom(s);
    EXPECT_EQ(xy.type, TSnapRecord::kParallel);
    EXPECT_EQ(xy.angle, 0.0);

    s.setSnapKind(CSnapState::kCurve);
    s.curvePoints = {{1, 2}, {3, 4}, {5, 6}};
    s.curveClosed = true;
    TSnapRecord curve;
    curve.storeFrom(s);
    EXPECT_EQ(curve.type, TSnapRecord::kCurve);
    EXPECT_TRUE(curve.closed);

    CSnapState other;
    other.settingPoints = true;
    other.curveClosedBackup = false;
    curve.applyTo(other);
    EXPECT_FALSE(other.settingPoints);
    EXPECT_TRUE(other.isCurve());
    EXPECT_EQ(other.curvePoints.size(), 3u);
    EXPECT_EQ(other.curveBackup.size(), 3u);
    EXPECT_TRUE(other.curveClosed);
    EXPECT_FALSE(other.curveClosedBackup);
}
