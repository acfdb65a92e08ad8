// Shape outlines: the points each builder makes and their counts.
#include "draw/shape_outlines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace vemo {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Compares with a tolerance because the sine and cosine of a turned outline round: cos(kPi / 2) is
// not exactly 0.
void expectPoint(const TPointD& p, double x, double y)
{
    EXPECT_NEAR(p.x, x, 1e-9);
    EXPECT_NEAR(p.y, y, 1e-9);
}

TEST(ShapeOutlinesTest, RectanglesStartTopLeftAndTurnClockwise)
{
    // The point already in the list must go: the builder replaces the contents, so four points
    // remain and not five.
    TPointList list{{1, 1}};
    rectOutline(list, 10, 20, 4, 2, 0);
    ASSERT_EQ(list.size(), 4u);
    expectPoint(list[0], 8, 19);
    expectPoint(list[1], 12, 19);
    expectPoint(list[2], 12, 21);
    expectPoint(list[3], 8, 21);
    // y grows downwards, so a positive angle turns clockwise on screen. The top left offset (-2,
    // -1) becomes (1, -2), which from the centre (10, 20) is (11, 18).
    rectOutline(list, 10, 20, 4, 2, kPi / 2);
    expectPoint(list[0], 11, 18); // the top left turned a quarter clockwise
    expectPoint(list[2], 9, 22);
}

TEST(ShapeOutlinesTest, RectangleHandlesAddTheEdgeMiddles)
{
    TPointList list{{1, 1}};
    rectOutlineMidpoints(list, 10, 20, 4, 2, 0);
    ASSERT_EQ(list.size(), 8u);
    // Corners sit at even indices and edge middles at odd ones, each middle following the corner
    // that starts its edge.
    const double want[8][2] = {{8, 19}, {10, 19}, {12, 19}, {12, 20},
                               {12, 21}, {10, 21}, {8, 21}, {8, 20}};
    for (int i = 0; i < 8; ++i)
        expectPoint(list[size_t(i)], want[i][0], want[i][1]);
    rectOutlineMidpoints(list, 10, 20, 4, 2, kPi / 2);
    expectPoint(list[1], 11, 20); // the top middle turned a quarter clockwise
    expectPoint(list[3], 10, 22);
}

TEST(ShapeOutlinesTest, PointCountsFollowTheSize)
{
    // Ellipse and circle counts fit 2 * pi * the larger half axis / 8, rounded down: 500 gives 392
    // and 100 gives 78. Half axis 5 would give 3 and is raised to 32, while 2500 would give 1963
    // and is held at 512. A star has two vertices per point, and too few sides or points leave the
    // list empty.
    const struct {
        const char* what;
        std::function<void(TPointList&)> build;
        size_t count;
    } rows[] = {
        {"small ellipse", [](TPointList& l) { ellipseOutline(l, 0, 0, 10, 6, 0); }, 32},
        {"ellipse of half axis 500", [](TPointList& l) { ellipseOutline(l, 0, 0, 1000, 30, 0); }, 392},
        {"huge ellipse", [](TPointList& l) { ellipseOutline(l, 0, 0, 5000, 30, 0); }, 512},
        {"circle of radius 100", [](TPointList& l) { circleOutline(l, 0, 0, 100); }, 78},
        {"round rectangle, r 100", [](TPointList& l) { roundRectPoints(l, 0, 0, 400, 200, 1.0); },
         8 + 4 * 18},
        {"round rectangle, small r", [](TPointList& l) { roundRectPoints(l, 0, 0, 40, 20, 0.5); },
         8 + 4 * 15},
        {"hexagon", [](TPointList& l) { regularPolygonOutline(l, 0, 0, 6, 10, 0); }, 6},
        {"two sides", [](TPointList& l) { regularPolygonOutline(l, 0, 0, 2, 10, 0); }, 0},
        {"five-pointed star", [](TPointList& l) { starOutline(l, 0, 0, 10, 0.5, 5); }, 10},
        {"star of no points", [](TPointList& l) { starOutline(l, 0, 0, 10, 0.5, 0); }, 0},
    };
    for (const auto& row : rows) {
        // Each row needs its own list, since the polygon builder adds to what is there and the
        // count would include earlier rows.
        TPointList list;
        row.build(list);
        EXPECT_EQ(list.size(), row.count) << row.what;
    }
}

TEST(ShapeOutlinesTest, CurvedOutlinesLieOnTheirCurves)
{
    TPointList list;
    ellipseOutline(list, 50, 40, 60, 20, kPi / 6);
    // The outline starts at the end of the half axis of 30, turned by the ellipse's angle about
    // (50, 40).
    expectPoint(list[0], 50 + 30 * std::cos(kPi / 6), 40 + 30 * std::sin(kPi / 6));
    for (const TPointD& p : list) {
        // Back into the ellipse's own axes.
        const double dx = p.x - 50, dy = p.y - 40;
        const double u = dx * std::cos(-kPi / 6) - dy * std::sin(-kPi / 6);
        const double v = dx * std::sin(-kPi / 6) + dy * std::cos(-kPi / 6);
        // Half axes 30 and 10 give the divisors 900 and 100; a point on the ellipse makes the sum
        // 1.
        EXPECT_NEAR(u * u / 900 + v * v / 100, 1.0, 1e-9);
    }
    // A 40 by 20 rectangle rounded fully: half circles of radius 10 about
    // (-10, 0) and (10, 0) joined by the straight top and bottom.
    roundRectPoints(list, 0, 0, 40, 20, 1.0);
    expectPoint(list[0], -10, -10);
    expectPoint(list[1], 10, -10);
    for (const TPointD& p : list) {
        // Points up to the arc centres' x belong to the straight edges, where the circle equation
        // does not hold; the margin absorbs rounding at the joins.
        if (std::abs(p.x) <= 10 + 1e-9)
            continue;
        // Taking the absolute x folds both half circles onto one, so ex is the distance beyond
        // either centre.
        const double ex = std::abs(p.x) - 10;
        EXPECT_NEAR(ex * ex + p.y * p.y, 100.0, 1e-9);
    }
    list.clear(); // the polygon builder appends
    regularPolygonOutline(list, 5, 5, 4, 2, 0);
    expectPoint(list[0], 5, 3); // straight above the centre
    // No clear is needed here: the star replaces the four polygon points, or list[0] would still
    // be (5, 3).
    starOutline(list, 0, 0, 10, 0.5, 4);
    expectPoint(list[0], 0, -10);
    // Four points make eight vertices 45 degrees apart, alternating between radius 10 and 10 * 0.5
    // = 5. The second is therefore an inner one, at -90 + 45 = -45 degrees.
    expectPoint(list[1], 5 * std::cos(-kPi / 4), 5 * std::sin(-kPi / 4));
}

} // namespace
} // namespace vemo
