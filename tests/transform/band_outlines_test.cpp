// Bands along polylines and polygons, grown polygons and stroke outlines: the
// points each builder gives for small shapes worked out by hand.
#include "transform/band_outlines.h"

#include "transform/plane_geometry.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>

namespace vemo {
namespace {

// A size mismatch ends only this helper, before any index can run past the shorter list; the
// calling test carries on.
void expectPoints(const TBandPoints& got, const TBandPoints& want, const std::string& what)
{
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_NEAR(got[i].x, want[i].x, 1e-9) << what << " point " << i;
        EXPECT_NEAR(got[i].y, want[i].y, 1e-9) << what << " point " << i;
    }
}

// The outline record writes its own points and leaves its rectangle.
TEST(BandOutlinesTest, PolygonRecordTakesTheBands)
{
    TPolygon polygon;
    EXPECT_TRUE(polygon.points.empty());
    EXPECT_TRUE(polygon.rect.isNull());
    const TBandPoints line{{0, 0}, {10, 0}};
    // The expected points come from the free function, so this test only ties the record's methods
    // to it; the tests below check the numbers themselves.
    TBandPoints want;
    offsetOutline(line, 4, want);
    // Set before both builds and compared after them, so a method that touched the rectangle would
    // fail the last check on it.
    polygon.rect = TRect(1, 2, 3, 4);
    polygon.offsetOutline(line, 4);
    expectPoints(polygon.points, want, "open");
    const TBandPoints ring{{0, 0}, {10, 0}, {10, 10}, {0, 0}};
    offsetOutlineClosed(ring, 2, want);
    polygon.offsetOutlineClosed(ring, 2);
    expectPoints(polygon.points, want, "closed");
    EXPECT_EQ(polygon.rect, TRect(1, 2, 3, 4));
    std::vector<TBandPoints> list(3);
    initPolygonList(list);
    EXPECT_TRUE(list.empty());
}

TEST(BandOutlinesTest, OpenBandsRunOutAlongOneSideAndBackAlongTheOther)
{
    // Half the width goes to each side along the normal (-dy, dx). In the right angle with width 2
    // the first edge moves to y = 1 and the second to x = 9, so one side turns where they cross,
    // at (9, 1), and the other at (11, -1). A single point has no direction and gives no band.
    const struct {
        const char* what;
        TBandPoints points;
        double width;
        TBandPoints band;
    } cases[] = {
        {"one point", {{3, 3}}, 2, {}},
        {"segment", {{0, 0}, {10, 0}}, 2, {{0, 1}, {10, 1}, {10, -1}, {0, -1}}},
        {"straight on",
         {{0, 0}, {5, 0}, {10, 0}},
         4,
         {{0, 2}, {5, 2}, {10, 2}, {10, -2}, {5, -2}, {0, -2}}},
        {"right angle",
         {{0, 0}, {10, 0}, {10, 10}},
         2,
         {{0, 1}, {9, 1}, {9, 10}, {11, 10}, {11, -1}, {0, -1}}},
        {"steep straight on",
         {{0, 0}, {0, 5}, {0, 10}},
         2,
         {{-1, 0}, {-1, 5}, {-1, 10}, {1, 10}, {1, 5}, {1, 0}}},
    };
    for (const auto& c : cases) {
        // The stray point shows that the builder replaces the list, even when the result is empty.
        TBandPoints band{{7, 7}};
        offsetOutline(c.points, c.width, band);
        expectPoints(band, c.band, c.what);
    }
}

TEST(BandOutlinesTest, ClosedBandsHoldTheOuterRingForwardAndTheInnerBackward)
{
    // Closing repeats the first corner, which makes five points. Each ring of the band repeats its
    // own first corner too, hence ten points below.
    TBandPoints square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    closePolyline(square);
    ASSERT_EQ(square.size(), 5u);
    TBandPoints band;
    offsetOutlineClosed(square, 2, band);
    // Clockwise on the screen the normal points inwards, so +d/2 is the
    // inner ring here.
    expectPoints(
        band,
        {{1, 1}, {9, 1}, {9, 9}, {1, 9}, {1, 1}, {-1, -1}, {-1, 11}, {11, 11}, {11, -1}, {-1, -1}},
        "square");
    // Going out and back leaves two distinct corners, too few for a ring. The band still holds the
    // square's ten points here, so the call has to empty it.
    offsetOutlineClosed({{0, 0}, {10, 0}, {0, 0}}, 2, band);
    EXPECT_TRUE(band.empty());
}

TEST(BandOutlinesTest, PolygonBandsInsideDoNotDependOnTheTurningDirection)
{
    const TBandPoints clockwise{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const TBandPoints anticlockwise{{0, 0}, {0, 10}, {10, 10}, {10, 0}};
    std::vector<TBandPoints> a, b;
    // With the last argument true the whole width goes inwards: the first entry lies 2 inside
    // every edge and the second is the input itself, both in the input's own point order.
    offsetPolygons(a, clockwise, 2, true);
    offsetPolygons(b, anticlockwise, 2, true);
    ASSERT_EQ(a.size(), 2u);
    expectPoints(a[0], {{2, 2}, {8, 2}, {8, 8}, {2, 8}}, "clockwise inner");
    expectPoints(a[1], clockwise, "clockwise itself");
    expectPoints(b[0], {{2, 2}, {2, 8}, {8, 8}, {8, 2}}, "anticlockwise inner");
    expectPoints(b[1], anticlockwise, "anticlockwise itself");

    // With false the width is shared, 1 to each side of the input, so neither entry is the input.
    offsetPolygons(a, clockwise, 2, false);
    expectPoints(a[0], {{1, 1}, {9, 1}, {9, 9}, {1, 9}}, "centred, one side");
    expectPoints(a[1], {{-1, -1}, {11, -1}, {11, 11}, {-1, 11}}, "centred, other side");
    // Callers can index both entries even for an empty polygon: the list keeps its two entries and
    // only their points go.
    offsetPolygons(a, {}, 2, false);
    ASSERT_EQ(a.size(), 2u);
    EXPECT_TRUE(a[0].empty() && a[1].empty());
}

TEST(BandOutlinesTest, GrownPolygonsMoveEveryEdgeAwayFromTheCentre)
{
    TBandPoints out;
    // The result starts at the input's second corner: (10, 0) becomes (11, -1) as the first point,
    // and the first corner comes last.
    ASSERT_TRUE(growPolygonXY({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, out, 1, 1));
    expectPoints(out, {{11, -1}, {11, 11}, {-1, 11}, {-1, -1}}, "square");
    // The two amounts differ to show which edges each one moves: 3 takes the upright edges to x =
    // 13 and -3, 1 takes the level ones to y = -1 and 11.
    ASSERT_TRUE(growPolygonXY({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, out, 3, 1));
    expectPoints(out, {{13, -1}, {13, 11}, {-3, 11}, {-3, -1}}, "steep edges by dx");
    // The first two edges lie on one line, so moved outwards they have no single crossing to use
    // as a corner.
    EXPECT_FALSE(growPolygonXY({{0, 0}, {5, 0}, {10, 0}, {5, 5}}, out, 1, 1));
    out = {{1, 1}};
    ASSERT_TRUE(growPolygonXY({}, out, 1, 1));
    EXPECT_TRUE(out.empty());
}

TEST(BandOutlinesTest, StrokeOutlinesFollowTheirProfiles)
{
    // Lambdas without captures convert to a plain function pointer, so builders with different
    // parameters fit one table. In the stroke rows 0.5 and 0.4 are fractions of the length 10: the
    // full-width part is 4 long about x = 5, from 3 to 7. At 0.1 it would run from -1 to 3, so it
    // slides to 0 to 4 and keeps its length.
    const struct {
        const char* what;
        void (*build)(TBandPoints&);
        TBandPoints points;
    } cases[] = {
        {"tapered",
         [](TBandPoints& l) { taperedLineOutline(l, 0, 0, 2, 10, 0, 1); },
         {{0, 2}, {0, -2}, {10, -1}, {10, 1}}},
        {"square caps",
         [](TBandPoints& l) { squareCapLineOutline(l, 0, 0, 2, 10, 0, 1); },
         {{-2, 2}, {-2, -2}, {11, -1}, {11, 1}}},
        {"wedge",
         [](TBandPoints& l) { wedgeOutline(l, 0, 0, 0, 10, 3); },
         {{-3, 0}, {3, 0}, {0, 10}}},
        {"kite",
         [](TBandPoints& l) { kiteOutline(l, 0, 0, 10, 0, 2, 0.25); },
         {{0, 0}, {2.5, 2}, {10, 0}, {2.5, -2}}},
        {"stroke",
         [](TBandPoints& l) { strokeOutline(l, 0, 0, 10, 0, 1, 0.5, 0.4); },
         {{0, 0}, {3, 1}, {7, 1}, {10, 0}, {7, -1}, {3, -1}}},
        {"stroke held at the start",
         [](TBandPoints& l) { strokeOutline(l, 0, 0, 10, 0, 1, 0.1, 0.4); },
         {{0, 0}, {0, 1}, {4, 1}, {10, 0}, {4, -1}, {0, -1}}},
        {"stroke held at the end",
         [](TBandPoints& l) { strokeOutline(l, 0, 0, 10, 0, 1, 0.9, 0.4); },
         {{0, 0}, {6, 1}, {10, 1}, {10, 0}, {10, -1}, {6, -1}}},
    };
    for (const auto& c : cases) {
        TBandPoints list{{9, 9}};
        c.build(list);
        expectPoints(list, c.points, c.what);
    }
}

TEST(BandOutlinesTest, SegmentsMeasureProjectAndShift)
{
    // The distance is to the endless line, not to the nearer end: (-1, 3) gives 3 with its foot at
    // (-1, 0), outside the segment. A foot exactly on an end counts as inside.
    const struct {
        const char* what;
        TSegment segment;
        TPointD point;
        double distance;
        TPointD foot;
        bool inside;
    } cases[] = {
        {"flat", {0, 0, 10, 0}, {5, 3}, 3, {5, 0}, true},
        {"flat, beyond the start", {0, 0, 10, 0}, {-1, 3}, 3, {-1, 0}, false},
        {"flat, over the end", {0, 0, 10, 0}, {10, 3}, 3, {10, 0}, true},
        {"upright", {2, 0, 2, 10}, {5, 4}, 3, {2, 4}, true},
        {"oblique", {0, 0, 10, 10}, {0, 10}, std::sqrt(50.0), {5, 5}, true},
        {"oblique, on the line", {0, 0, 10, 10}, {4, 4}, 0, {4, 4}, true},
        {"no length", {3, 3, 3, 3}, {5, 5}, DBL_MAX, {3, 3}, true},
    };
    for (const auto& c : cases) {
        double fx = 0, fy = 0;
        const double d = c.segment.distanceToPoint(c.point, fx, fy);
        // DBL_MAX marks a segment without length, so it is compared exactly.
        if (c.distance == DBL_MAX)
            EXPECT_EQ(d, DBL_MAX) << c.what;
        else
            EXPECT_NEAR(d, c.distance, 1e-9) << c.what;
        EXPECT_NEAR(fx, c.foot.x, 1e-9) << c.what;
        EXPECT_NEAR(fy, c.foot.y, 1e-9) << c.what;
        EXPECT_EQ(c.segment.projectsInside(c.point), c.inside) << c.what;
    }

    TSegment s(0, 0, 10, 0);
    s.offset(2);
    expectPoints({{s.x1, s.y1}, {s.x2, s.y2}}, {{0, 2}, {10, 2}}, "offset");
    // Without length there is no normal to move along, so the points stay put.
    TSegment still(4, 4, 4, 4);
    still.offset(2);
    EXPECT_EQ(still.x1, 4);
    EXPECT_EQ(still.y2, 4);
}

TEST(BandOutlinesTest, LinePointsAtAnAbscissaOrOrdinate)
{
    // The line climbs 1 for every 2 across: x = 4 gives y = 2, and y = 4 gives x = 8.
    TPointD p;
    linePointAtX({0, 0}, {10, 5}, 4, p);
    expectPoints({p}, {{4, 2}}, "at x");
    linePointAtY({0, 0}, {10, 5}, 4, p);
    expectPoints({p}, {{8, 4}}, "at y");
}

} // namespace
} // namespace vemo
