// Polyline smoothing: the samples each segment gets and where they lie.
#include "draw/polyline_smoothing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace vemo {
namespace {

TEST(PolylineSmoothingTest, StepCountsFollowTheLength)
{
    // The counts fit half the length from 15.5 to 30 (15.5 gives 7, 30 gives 15) and a fifth of it
    // beyond (31 gives 6), so a slightly longer segment can get far fewer steps. NaN must still
    // give a finite count.
    const struct {
        double length;
        int count;
    } cases[] = {{0.5, 1},
                 {1.99, 1},
                 {2, 5},
                 {15, 5},
                 {15.5, 7},
                 {30, 15},
                 {31, 6},
                 {100, 20},
                 {std::numeric_limits<double>::quiet_NaN(), 5},
                 {1e300, kMaxSmoothingSamples}};
    for (const auto& c : cases)
        EXPECT_EQ(curveStepCount(c.length), c.count) << c.length;
}

TEST(PolylineSmoothingTest, TwoPointsGiveUnevenSamplesAlongTheSegment)
{
    std::vector<TPointD> out;
    smoothPolyline({{0, 0}, {10, 0}}, out);
    // Length 10 gives 5 steps plus the end point. With each end repeated as its own missing
    // neighbour, x = 5t + 15t^2 - 10t^3, so t = 0.2 gives 1 + 0.6 - 0.08 = 1.52.
    const double want[] = {0, 1.52, 3.76, 6.24, 8.48, 10};
    ASSERT_EQ(out.size(), 6u);
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_NEAR(out[i].x, want[i], 1e-12) << i;
        EXPECT_EQ(out[i].y, 0.0) << i;
    }
}

TEST(PolylineSmoothingTest, SpacingAndDegenerateInputs)
{
    // The first two counts fit floor(length / spacing) + 1 steps plus the last point: 10 / 2.5
    // gives 5 + 1 = 6.
    const struct {
        const char* what;
        std::vector<TPointD> points;
        double spacing;
        size_t size;
    } cases[] = {
        {"spacing 1 over 10 pixels", {{0, 0}, {10, 0}}, 1, 12},
        {"spacing 2.5 over 10 pixels", {{0, 0}, {10, 0}}, 2.5, 6},
        {"a segment of no length adds only the last point", {{4, 0}, {4, 0}}, 1, 1},
        {"one point", {{3, 3}}, 0, 0},
        {"no points", {}, 0, 0},
        {"a far point is capped", {{0, 0}, {1e300, 0}}, 1e-300, size_t(kMaxSmoothingSamples) + 1},
    };
    for (const auto& c : cases) {
        // The stale point shows that the output is replaced, even when the result is empty.
        std::vector<TPointD> out{{7, 7}};
        smoothPolylineStep(c.points, out, c.spacing);
        EXPECT_EQ(out.size(), c.size) << c.what;
        // The one-point row has input but expects no output, so there is no front or back to read.
        if (!c.points.empty() && c.size > 0) {
            EXPECT_EQ(out.front().x, c.points.front().x) << c.what;
            EXPECT_EQ(out.back().x, c.points.back().x) << c.what;
        }
    }
}

TEST(PolylineSmoothingTest, TheCurvePassesThroughEveryPoint)
{
    const std::vector<TPointD> bend{{0, 0}, {40, 0}, {40, 40}, {0, 40}};
    std::vector<TPointD> out;
    smoothPolyline(bend, out);
    for (const TPointD& p : bend) {
        bool found = false;
        for (const TPointD& q : out)
            found = found || (std::abs(q.x - p.x) < 1e-9 && std::abs(q.y - p.y) < 1e-9);
        EXPECT_TRUE(found) << p.x << ", " << p.y;
    }
    // Between two corners the curve bows out past the straight edge.
    double furthest = 40;
    // The y range keeps only samples inside the right-hand edge. Halfway along it the curve
    // reaches x = (9 * 40 + 9 * 40 - 0 - 0) / 16 = 45, well over the limit.
    for (const TPointD& q : out)
        if (q.y > 1 && q.y < 39)
            furthest = std::max(furthest, q.x);
    EXPECT_GT(furthest, 40.5);
}

TEST(PolylineSmoothingTest, ClampedNeighboursHoldTheEnds)
{
    const std::vector<TPointD> p{{1, 2}, {3, 4}, {5, 6}};
    // Indices outside the list read the nearest end, and an empty list reads as zero.
    EXPECT_EQ(clampedPointAt(p, -5).x, 1);
    EXPECT_EQ(clampedPointAt(p, 6).y, 6);
    EXPECT_EQ(clampedPointAt({}, 0).x, 0);
    const TPointD mid = catmullRomAtClamped(p, 0, 0.0);
    EXPECT_EQ(mid.x, 1);
    // Segment 1 runs from p[1] to p[2], so t = 1 must land on the last point although the
    // neighbour beyond it does not exist.
    const TPointD end = catmullRomAtExtended(p, 1, 1.0);
    EXPECT_NEAR(end.x, 5, 1e-12);
}

} // namespace
} // namespace vemo
