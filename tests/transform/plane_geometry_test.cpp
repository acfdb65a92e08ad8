// The tests on closed point lists: turning direction, convexity, and a
// point inside a convex polygon.
#include "draw/shape_outlines.h"
#include "transform/plane_geometry.h"

#include <gtest/gtest.h>

namespace vemo {
namespace {

// Covers both turning directions and the lists too short or flat to give an answer, where the
// result is 0 and not -1.
TEST(PlaneGeometryTest, TestsOnClosedPointLists)
{
    const TPointList square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    TPointList turned;
    rectOutline(turned, 10, 20, 4, 2, 0.5);
    EXPECT_EQ(polygonWinding(turned), -1) << "outlines run clockwise on the screen";
    const TPointList backwards{{0, 0}, {0, 10}, {10, 10}, {10, 0}};
    TPointList star;
    starOutline(star, 0, 0, 10, 0.4, 5);
    // With y pointing down, right along the top and then down the side is clockwise, hence -1; the
    // reversed list gives 1.
    EXPECT_EQ(polygonWinding(square), -1);
    EXPECT_EQ(polygonWinding(backwards), 1);
    EXPECT_EQ(polygonWinding({{0, 0}, {1, 1}}), 0);
    EXPECT_EQ(isPolygonConvex(square), 1);
    EXPECT_EQ(isPolygonConvex(star), -1);
    EXPECT_EQ(isPolygonConvex({{0, 0}, {1, 1}, {2, 2}}), 0);
    const struct {
        double x, y;
        // Edge point (10, 5) and corner (0, 0) count as inside; outside is -1, not 0.
        int want;
    } points[] = {{5, 5, 1}, {10, 5, 1}, {0, 0, 1}, {11, 5, -1}, {5, -0.5, -1}};
    for (const auto& p : points) {
        EXPECT_EQ(pointInConvexPolygon(square, p.x, p.y), p.want) << p.x << ", " << p.y;
        EXPECT_EQ(pointInConvexPolygon(backwards, p.x, p.y), p.want) << p.x << ", " << p.y;
    }
    // Two points make no polygon, so even a point equal to a vertex gives 0.
    EXPECT_EQ(pointInConvexPolygon({{0, 0}, {1, 0}}, 0, 0), 0);
}

} // namespace
} // namespace vemo
