#include "core/curve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using vemo::CCurve;
using vemo::CPiecewiseMap;
using vemo::TPointD;

namespace {

std::vector<double> table256(const CCurve& c)
{
    std::vector<double> t;
    c.makeTable256(t);
    return t;
}

CCurve curveOf(std::vector<TPointD> points)
{
    CCurve c;
    c.setPoints(points);
    return c;
}

// Every entry a number inside 0..top.
void expectInRange(const std::vector<double>& t, double top)
{
    for (size_t i = 0; i < t.size(); ++i) {
        ASSERT_FALSE(std::isnan(t[i])) << "entry " << i;
        ASSERT_GE(t[i], 0.0) << "entry " << i;
        ASSERT_LE(t[i], top) << "entry " << i;
    }
}

} // namespace

TEST(Curve, NewCurveIsTheDiagonalAndItsTablesAreTheIndex)
{
    CCurve c;
    EXPECT_TRUE(c.isIdentity());
    ASSERT_EQ(c.pointCount(), 2);
    ASSERT_EQ(c.sampledPoints().size(), 2u);

    std::vector<double> small(3, 7.0);
    std::vector<double> big;
    c.makeTable256(small);
    c.makeTable65536(big);
    ASSERT_EQ(small.size(), 256u);
    ASSERT_EQ(big.size(), 65536u);
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(small[size_t(i)], i);
    for (int i = 0; i < 65536; ++i)
        ASSERT_EQ(big[size_t(i)], i);
}

TEST(Curve, IdentityFlagNeedsExactlyTheTwoCorners)
{
    struct Case {
        std::vector<TPointD> points;
        bool identity;
    };
    const Case cases[] = {
        {{{0, 0}, {1, 1}}, true},
        {{{0, 0}, {1, 0.999}}, false},
        {{{-0.5, -1}, {1, 3}}, true}, // clamped onto the corners
        {{{0, 0}, {0.5, 0.5}, {1, 1}}, false},
        {{{0.3, 0.3}}, true}, // one point resets
        {{}, true},
    };
    for (const Case& k : cases) {
        const CCurve c = curveOf(k.points);
        EXPECT_EQ(c.isIdentity(), k.identity) << k.points.size() << " points";
    }
}

TEST(Curve, SetPointsClampsIntoTheUnitSquare)
{
    const CCurve c = curveOf({{-0.2, 0.5}, {0.4, 1.7}, {1.3, -4}});
    ASSERT_EQ(c.pointCount(), 3);
    EXPECT_EQ(c.controlPoints()[0].x, 0.0);
    EXPECT_EQ(c.controlPoints()[0].y, 0.5);
    EXPECT_EQ(c.controlPoints()[1].x, 0.4);
    EXPECT_EQ(c.controlPoints()[1].y, 1.0);
    EXPECT_EQ(c.controlPoints()[2].x, 1.0);
    EXPECT_EQ(c.controlPoints()[2].y, 0.0);
}

TEST(Curve, StraightCurveRisesLinearlyBetweenItsEnds)
{
    const std::vector<double> t = table256(curveOf({{0, 0.2}, {1, 0.8}}));
    EXPECT_EQ(t[0], 51.0);   // trunc(0.2 * 255)
    EXPECT_EQ(t[255], 204.0); // trunc(0.8 * 255)
    for (int i = 0; i < 256; ++i)
        EXPECT_NEAR(t[size_t(i)], 51.0 + 0.6 * i, 1e-9) << "entry " << i;
}

TEST(Curve, FlatLeftEndThenRise)
{
    const std::vector<double> t = table256(curveOf({{0.5, 0}, {1, 1}}));
    for (int i = 0; i <= 127; ++i)
        ASSERT_EQ(t[size_t(i)], 0.0) << "entry " << i;
    EXPECT_EQ(t[255], 255.0);
    for (int i = 128; i < 256; ++i) {
        EXPECT_GT(t[size_t(i)], t[size_t(i - 1)]) << "entry " << i;
        EXPECT_NEAR(t[size_t(i)], (i - 127.5) * 2.0, 1e-9) << "entry " << i;
    }
}

TEST(Curve, InvertedDiagonalFalls)
{
    CCurve c;
    c.invert();
    EXPECT_FALSE(c.isIdentity());
    EXPECT_EQ(c.controlPoints()[0].y, 1.0);
    EXPECT_EQ(c.controlPoints()[1].y, 0.0);
    const std::vector<double> t = table256(c);
    EXPECT_EQ(t[0], 255.0);
    EXPECT_EQ(t[255], 0.0);
    for (int i = 0; i < 256; ++i)
        EXPECT_NEAR(t[size_t(i)], 255.0 - i, 1e-9) << "entry " << i;

    c.invert();
    EXPECT_TRUE(c.isIdentity());
}

TEST(Curve, SamplesPassThroughEveryControlPoint)
{
    const std::vector<TPointD> points = {{0, 0}, {0.25, 0.6}, {0.7, 0.65}, {1, 1}};
    const CCurve c = curveOf(points);
    const std::vector<TPointD>& s = c.sampledPoints();
    // Roughly one sample per 1/256 of length.
    EXPECT_GT(s.size(), 256u);
    EXPECT_LT(s.size(), 2048u);
    for (const TPointD& p : points) {
        bool found = false;
        for (const TPointD& q : s)
            found = found || (q.x == p.x && q.y == p.y);
        EXPECT_TRUE(found) << p.x << ", " << p.y;
    }
    // Neighbouring samples stay close: the curve is continuous.
    for (size_t i = 1; i < s.size(); ++i)
        ASSERT_LT(std::hypot(s[i].x - s[i - 1].x, s[i].y - s[i - 1].y), 0.01) << i;
}

TEST(Curve, BigTableIsTheSmallOneAtFinerResolution)
{
    // Both tables rasterise the same polyline, so where their columns meet
    // (x = i / 255) entry 257 i of the big table is 257 times entry i.
    const CCurve c = curveOf({{0, 0}, {0.2, 0.5}, {0.6, 0.7}, {1, 1}});
    std::vector<double> small;
    std::vector<double> big;
    c.makeTable256(small);
    c.makeTable65536(big);
    expectInRange(small, 255.0);
    expectInRange(big, 65535.0);
    for (int i = 0; i < 256; ++i)
        ASSERT_NEAR(big[size_t(257 * i)], 257.0 * small[size_t(i)], 1e-6) << "entry " << i;
    // Inside the curve the entries keep their fractions.
    bool fraction = false;
    for (double v : small)
        fraction = fraction || v != std::floor(v);
    EXPECT_TRUE(fraction);
}

TEST(Curve, OvershootingCurveIsClampedToTheTable)
{
    // A steep rise then a plateau makes the spline overshoot above 1.
    const CCurve c = curveOf({{0, 0}, {0.1, 1}, {0.2, 1}, {1, 1}});
    std::vector<double> t;
    c.makeTable65536(t);
    expectInRange(t, 65535.0);
    EXPECT_EQ(t[65535], 65535.0);
}

TEST(Curve, PointsMovedOutsideTheSquareNeverLeaveTheTable)
{
    // setPoint takes the editor's values unclamped; the table must still be
    // filled only inside its bounds and with entries in range.
    struct Case {
        double x, y;
        int index;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {1.5, 2.0, 1},  {-3.0, -1.0, 0}, {nan, 0.5, 1},  {0.5, nan, 0},
        {1e300, 1e300, 1}, {-1e300, 0.5, 0}, {0.5, 1e300, 1},
    };
    for (const Case& k : cases) {
        CCurve c = curveOf({{0, 0}, {0.5, 0.3}, {1, 1}});
        const int i = k.index == 1 ? 2 : 0; // an end point
        ASSERT_TRUE(c.setPoint(k.x, k.y, i));
        std::vector<double> t;
        c.makeTable256(t);
        ASSERT_EQ(t.size(), 256u);
        expectInRange(t, 255.0);
    }
}

TEST(Curve, PointEditsKeepTheEndsAndRefuseBadIndices)
{
    CCurve c;
    EXPECT_FALSE(c.removePoint(0)); // two points left
    EXPECT_FALSE(c.setPoint(0.5, 0.5, 2));
    EXPECT_FALSE(c.setPoint(0.5, 0.5, -1));
    EXPECT_FALSE(c.insertPoint(0.5, 0.5, 3));
    EXPECT_FALSE(c.insertPoint(0.5, 0.5, -1));
    EXPECT_TRUE(c.isIdentity());

    ASSERT_TRUE(c.insertPoint(0.5, 0.8, 1));
    EXPECT_FALSE(c.isIdentity());
    EXPECT_EQ(c.pointCount(), 3);
    EXPECT_FALSE(c.isInnerIndex(0));
    EXPECT_TRUE(c.isInnerIndex(1));
    EXPECT_FALSE(c.isInnerIndex(2));
    EXPECT_GT(table256(c)[128], 180.0);

    ASSERT_TRUE(c.insertPoint(1.0, 1.0, 3)); // count appends
    EXPECT_EQ(c.pointCount(), 4);
    ASSERT_TRUE(c.removePoint(3));
    ASSERT_TRUE(c.removePoint(1));
    EXPECT_TRUE(c.isIdentity()); // back to the two corners
    EXPECT_EQ(c.sampledPoints().size(), 2u);

    // The flat end takes trunc(0.25 * 255) = 63, and the curve itself, which
    // starts there, raises entry 0 to its height 63.75.
    ASSERT_TRUE(c.setPoint(0.0, 0.25, 0));
    EXPECT_EQ(table256(c)[0], 63.75);
    ASSERT_TRUE(c.setPoint(0.5, 0.25, 0));
    EXPECT_EQ(table256(c)[127], 63.0); // trunc(0.5 * 255) = 127: the flat end
    EXPECT_EQ(table256(c)[0], 63.0);
    c.reset();
    EXPECT_TRUE(c.isIdentity());
}

TEST(Curve, HitTestsInCurveUnits)
{
    CCurve c;
    int index = -2;
    EXPECT_NEAR(c.nearestControlPoint(0.9, 0.95, index), std::hypot(0.1, 0.05), 1e-12);
    EXPECT_EQ(index, 1);
    // Off the diagonal by 0.1 vertically: perpendicular distance 0.1 / sqrt 2.
    EXPECT_NEAR(c.distanceToCurve(0.5, 0.6, index), 0.1 / std::sqrt(2.0), 1e-12);
    EXPECT_EQ(index, 0);
    // Beyond the end of the curve nothing is hit.
    EXPECT_EQ(c.distanceToCurve(1.2, 1.3, index), 0.0);
    EXPECT_EQ(index, -1);
}

// Copies share their sampled polyline until one side changes: every edit of
// either side leaves the other as it was, and gives what the same edit of a
// curve of its own gives.
TEST(Curve, CopiesKeepTheirOwnSamplesThroughEveryEdit)
{
    struct TEdit {
        const char* name;
        void (*apply)(CCurve&);
    };
    const TEdit edits[] = {
        {"reset", [](CCurve& c) { c.reset(); }},
        {"setPoints", [](CCurve& c) { c.setPoints({{0.0, 0.2}, {0.6, 0.1}, {1.0, 0.9}}); }},
        {"setPoint", [](CCurve& c) { (void)c.setPoint(0.4, 0.9, 1); }},
        {"insertPoint", [](CCurve& c) { (void)c.insertPoint(0.8, 0.2, 2); }},
        {"removePoint", [](CCurve& c) { (void)c.removePoint(1); }},
        {"invert", [](CCurve& c) { c.invert(); }},
        {"clampPoints", [](CCurve& c) {
             (void)c.setPoint(1.4, -0.5, 2);
             c.clampPoints();
         }},
        {"update", [](CCurve& c) { c.update(); }},
        {"resample", [](CCurve& c) { c.resample(); }},
    };
    const CCurve start = curveOf({{0.0, 0.0}, {0.3, 0.7}, {1.0, 1.0}});
    const std::vector<TPointD> startSamples = start.sampledPoints();
    ASSERT_GT(startSamples.size(), 2u);
    for (const TEdit& edit : edits) {
        SCOPED_TRACE(edit.name);
        CCurve alone = curveOf({{0.0, 0.0}, {0.3, 0.7}, {1.0, 1.0}});
        edit.apply(alone);
        for (const bool editTheCopy : {true, false}) {
            CCurve original = start;
            CCurve copy;
            copy = original;
            CCurve& edited = editTheCopy ? copy : original;
            const CCurve& kept = editTheCopy ? original : copy;
            edit.apply(edited);
            EXPECT_EQ(edited.sampledPoints(), alone.sampledPoints());
            EXPECT_EQ(kept.sampledPoints(), startSamples);
            EXPECT_EQ(table256(kept), table256(start));
            EXPECT_EQ(table256(edited), table256(alone));
        }
    }
}

TEST(PiecewiseMap, BlurRadiusMap)
{
    CPiecewiseMap m;
    m.addPoint(0.0, 0.5);
    m.addPoint(0.4, 10);
    m.addPoint(0.6, 50);
    m.addPoint(0.85, 150);
    m.addPoint(1.0, 500);

    EXPECT_DOUBLE_EQ(m.positionOf(10, 200), 80.0);
    EXPECT_DOUBLE_EQ(m.valueAt(160, 200), 130.0);
    EXPECT_DOUBLE_EQ(m.positionOf(0.2, 200), 0.0);
    EXPECT_DOUBLE_EQ(m.positionOf(500, 200), 200.0);
    EXPECT_DOUBLE_EQ(m.positionOf(9000, 200), 200.0);
    EXPECT_DOUBLE_EQ(m.valueAt(-3, 200), 0.5);
    EXPECT_DOUBLE_EQ(m.valueAt(200, 200), 500.0);
    EXPECT_DOUBLE_EQ(m.valueAt(250, 200), 500.0);
    // The two directions undo each other inside the map.
    for (double v : {0.5, 3.0, 10.0, 42.0, 149.0, 499.0})
        EXPECT_NEAR(m.valueAt(m.positionOf(v, 200), 200), v, 1e-9) << v;

    m.clear();
    EXPECT_EQ(m.count(), 0);
    EXPECT_EQ(m.positionOf(33, 200), 33.0); // no breakpoints: unchanged
    EXPECT_EQ(m.valueAt(17, 200), 17.0);
}

TEST(PiecewiseMap, DegenerateMapsGiveNumbers)
{
    CPiecewiseMap one;
    one.addPoint(0.5, 7);
    EXPECT_EQ(one.positionOf(7, 100), 50.0);
    EXPECT_EQ(one.positionOf(3, 100), 50.0);
    EXPECT_EQ(one.valueAt(90, 100), 7.0);
    EXPECT_EQ(one.valueAt(10, 100), 7.0);

    // A plateau of equal values and a zero-length track.
    CPiecewiseMap plateau;
    plateau.addPoint(0.0, 1);
    plateau.addPoint(0.5, 1);
    plateau.addPoint(1.0, 2);
    EXPECT_EQ(plateau.positionOf(1, 100), 50.0);
    EXPECT_EQ(plateau.valueAt(0, 0), 1.0); // 0 / 0
    EXPECT_EQ(plateau.valueAt(5, 0), 2.0); // 5 / 0 is beyond the end
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(std::isnan(plateau.positionOf(nan, 100)));
}

TEST(NearestSegmentPoint, OpenAndClosedPolylines)
{
    const std::vector<TPointD> square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    struct Case {
        bool closed;
        double x, y;
        int index;
        double distance, footX, footY;
    };
    const Case cases[] = {
        {false, 5, -2, 0, 2, 5, 0},    // below the first edge
        {false, 12, 4, 1, 2, 10, 4},   // right of the vertical edge
        {false, -1, 5, 1, 11, 10, 5},  // open: the far edge, the closing one is missing
        {true, -1, 5, 3, 1, 0, 5},     // closed: the closing edge
        {false, 5, 5, 0, 5, 5, 0},     // equal distances: the earlier edge
        {false, 13, 13, -1, 0, 0, 0},  // past a corner, no foot on any edge
        {false, 10, 0, 0, 0, 10, 0},   // on a corner: the earlier edge
    };
    for (const Case& k : cases) {
        int index = -2;
        double fx = 0.0;
        double fy = 0.0;
        const double d = vemo::nearestSegmentPoint(square, k.closed, k.x, k.y, index, fx, fy);
        EXPECT_EQ(index, k.index) << k.x << ", " << k.y;
        EXPECT_NEAR(d, k.distance, 1e-12) << k.x << ", " << k.y;
        if (k.index >= 0) {
            EXPECT_NEAR(fx, k.footX, 1e-12);
            EXPECT_NEAR(fy, k.footY, 1e-12);
        }
    }

    // An oblique edge: foot and distance of the perpendicular.
    int index = -2;
    double fx = 0.0;
    double fy = 0.0;
    const std::vector<TPointD> diagonal = {{0, 0}, {4, 4}};
    EXPECT_NEAR(vemo::nearestSegmentPoint(diagonal, false, 0, 4, index, fx, fy), std::sqrt(8.0),
                1e-12);
    EXPECT_EQ(index, 0);
    EXPECT_NEAR(fx, 2.0, 1e-12);
    EXPECT_NEAR(fy, 2.0, 1e-12);
}

TEST(NearestSegmentPoint, TooFewPoints)
{
    int index = 5;
    double fx = 1.0;
    double fy = 2.0;
    const std::vector<TPointD> none;
    const std::vector<TPointD> one = {{3, 3}};
    EXPECT_EQ(vemo::nearestSegmentPoint(none, true, 0, 0, index, fx, fy), 0.0);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(vemo::nearestSegmentPoint(one, false, 0, 0, index, fx, fy), 0.0);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(fx, 1.0); // untouched
    // A closed single point is one segment of no length: it counts, at the
    // largest distance, so it never wins a hit test.
    EXPECT_EQ(vemo::nearestSegmentPoint(one, true, 0, 0, index, fx, fy),
              std::numeric_limits<double>::max());
    EXPECT_EQ(index, 0);
}

TEST(NearestCurvePoint, EarlierPointWinsTies)
{
    int index = -1;
    EXPECT_EQ(vemo::nearestCurvePoint({}, 1, 1, index), 0.0);
    EXPECT_EQ(index, 0);
    const std::vector<TPointD> pts = {{0, 0}, {2, 0}, {1, 3}};
    EXPECT_DOUBLE_EQ(vemo::nearestCurvePoint(pts, 1, 0, index), 1.0);
    EXPECT_EQ(index, 0);
    EXPECT_DOUBLE_EQ(vemo::nearestCurvePoint(pts, 1, 2.5, index), 0.5);
    EXPECT_EQ(index, 2);
}

namespace {

// A path of straight segments run at constant speed, standing in for a cubic
// path with the same three operations.
struct LinePath {
    std::vector<TPointD> corners;

    int segmentCount() const { return corners.empty() ? 0 : int(corners.size()) - 1; }
    int pointAt(int i, double t, double& x, double& y) const
    {
        if (i < 0 || i >= segmentCount())
            return 0;
        const TPointD& a = corners[size_t(i)];
        const TPointD& b = corners[size_t(i) + 1];
        x = a.x + (b.x - a.x) * t;
        y = a.y + (b.y - a.y) * t;
        return 1;
    }
    double segmentLength(int i, int) const
    {
        if (i < 0 || i >= segmentCount())
            return 0.0;
        const TPointD& a = corners[size_t(i)];
        const TPointD& b = corners[size_t(i) + 1];
        return std::hypot(b.x - a.x, b.y - a.y);
    }
};

} // namespace

TEST(NearestPathPoint, CoarseThenFinePass)
{
    const LinePath path{{{0, 0}, {10, 0}, {10, 10}}};
    int segment = -1;
    double t = -1.0;
    // Fine pass on segment 1: 20 steps of 0.05.
    EXPECT_NEAR(vemo::nearestPathPoint(path, 10.5, 6.1, segment, t), std::hypot(0.5, 0.1), 1e-9);
    EXPECT_EQ(segment, 1);
    EXPECT_DOUBLE_EQ(t, 0.6);
    // On the path exactly.
    EXPECT_EQ(vemo::nearestPathPoint(path, 5, 0, segment, t), 0.0);
    EXPECT_EQ(segment, 0);
    EXPECT_DOUBLE_EQ(t, 0.5);

    // No segments: nothing is near.
    const LinePath empty;
    EXPECT_EQ(vemo::nearestPathPoint(empty, 1, 1, segment, t), std::numeric_limits<double>::max());
    EXPECT_EQ(segment, 0);
    EXPECT_EQ(t, 0.0);

    // A segment too short for a fine step keeps the coarse answer.
    const LinePath tiny{{{0, 0}, {0.3, 0}}};
    EXPECT_NEAR(vemo::nearestPathPoint(tiny, 0.3, 0, segment, t), 0.05, 1e-12);
    EXPECT_DOUBLE_EQ(t, 5.0 / 6.0);
}

TEST(RasterSegment, WritesEveryIntegerColumnCovered)
{
    struct Case {
        TPointD p0, p1;
        bool maxMode;
        std::vector<double> expected; // 6 entries, starting from all 1.0
    };
    const Case cases[] = {
        {{0, 0}, {3, 3}, false, {0, 1, 2, 3, 1, 1}},
        {{0.5, 0}, {3.5, 3}, false, {1, 0.5, 1.5, 2.5, 1, 1}},
        {{0.5, 0}, {3.5, 3}, true, {1, 1, 1.5, 2.5, 1, 1}}, // only raises
        {{3, 3}, {0, 0}, false, {1, 1, 1, 1, 1, 1}},        // backwards: skipped
        {{1.2, 5}, {1.9, 5}, false, {1, 1, 1, 1, 1, 1}},    // no integer x inside
        {{4, 0}, {6, 2}, false, {1, 1, 1, 1, 1, 1}},        // end outside the table
        {{-1, 0}, {2, 3}, false, {1, 1, 1, 1, 1, 1}},       // start outside
        {{2, 4}, {5.9, 0.1}, false, {1, 1, 4, 3, 2, 1}},
        // 1.3 + 1 - 0.3 rounds below 2 in floating point; the first column
        // is still 2.
        {{1.3, 0}, {3.3, 2}, false, {1, 1, 0.7, 1.7, 1, 1}},
    };
    for (size_t k = 0; k < std::size(cases); ++k) {
        std::vector<double> t(6, 1.0);
        vemo::rasterSegment(cases[k].p0, cases[k].p1, t.data(), 6, cases[k].maxMode);
        for (size_t i = 0; i < 6; ++i)
            EXPECT_NEAR(t[i], cases[k].expected[i], 1e-12) << "case " << k << " entry " << i;
    }

    // A polyline is its segments in order.
    std::vector<double> t(6, 0.0);
    vemo::rasterPolyline({{0, 0}, {2, 2}, {5, 0.5}}, t.data(), 6, false);
    const double expected[] = {0, 1, 2, 1.5, 1, 0.5};
    for (size_t i = 0; i < 6; ++i)
        EXPECT_NEAR(t[i], expected[i], 1e-12) << i;
}
