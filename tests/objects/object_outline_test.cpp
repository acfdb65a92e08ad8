/*
 * Checks the point lists that an object builds for drawing and selection: an outline, a set of
 * handles, and for frames a pair of polygons. Each test sets up an object, calls buildOutline on a
 * record and compares the points. A view can be passed in, and it acts on the lists differently:
 * outline points are shifted, scaled and then offset, while handles are only shifted. The record
 * is often reused between calls, so the tests also rely on each call replacing what was there.
 */
#include "objects/object_outline.h"

#include "_manga/manga_doc.h"
#include "core/numeric.h"
#include "objects/vector_object.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace vemo;

namespace {

using TPoints = std::vector<TPointD>;

// The size check is an ASSERT because the loop indexes both lists; a shorter expected list would
// otherwise be read past its end.
void expectPoints(const TPoints& actual, const TPoints& expected, double tolerance = 1e-9)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) {
        EXPECT_NEAR(actual[i].x, expected[i].x, tolerance) << "point " << i;
        EXPECT_NEAR(actual[i].y, expected[i].y, tolerance) << "point " << i;
    }
}

TRectD boundsOf(const TPoints& points)
{
    TRectD r;
    for (const TPointD& p : points)
        r.unitePoint(p.x, p.y);
    return r;
}

// Returns the object it was given, so that a caller can go on to set another property in the same
// statement.
CVectorObject& rectObject(CVectorObject& o, int kind, TRect r)
{
    o.props.kind = kind;
    o.rect = r;
    return o;
}

// Gives both axes the same values. A test that needs them to differ changes a field afterwards.
TObjectTransform transform(double offset, double scale, double shift)
{
    TObjectTransform t;
    t.offsetX = t.offsetY = offset;
    t.scaleX = t.scaleY = scale;
    t.shiftX = t.shiftY = shift;
    return t;
}

} // namespace

TEST(ObjectOutline, RectangleKindsUnderTheIdentityAndAView)
{
    for (int kind : {kVectorRect, kVectorImage, kVectorText, kVector3D}) {
        SCOPED_TRACE(kind);
        CVectorObject o;
        rectObject(o, kind, TRect(10, 20, 100, 50));
        TObjectOutline out;
        o.buildOutline(out);
        expectPoints(out.outline, {{10, 20}, {110, 20}, {110, 70}, {10, 70}});
        // Eight handles and the first one again, which makes a closed polyline. The outline has no
        // such repeat and is closed by whoever draws it.
        ASSERT_EQ(out.handles.size(), 9u);
        EXPECT_EQ(out.handles.front().x, 10.0);
        EXPECT_EQ(out.handles.front().y, 20.0);
        EXPECT_EQ(out.handles.back().x, 10.0);
        EXPECT_EQ(out.handles.back().y, 20.0);
        EXPECT_EQ(out.handles[4].x, 110.0);
        EXPECT_TRUE(out.polygons.empty());

        o.buildOutline(out, transform(5, 2, 1));
        ASSERT_EQ(out.outline.size(), 4u);
        // The shift comes before the scale and the offset after it: (10 + 1) x 2 + 5 = 27 and (20
        // + 1) x 2 + 5 = 47.
        EXPECT_EQ(out.outline[0].x, 27.0);
        EXPECT_EQ(out.outline[0].y, 47.0);
        EXPECT_EQ(out.outline[2].x - out.outline[0].x, 200.0);
        EXPECT_EQ(out.outline[2].y - out.outline[0].y, 100.0);
        EXPECT_EQ(out.handles[0].x, 11.0); // handles: shifted, not scaled
        EXPECT_EQ(out.handles[0].y, 21.0);
        EXPECT_EQ(out.handles[4].x, 111.0);
    }

    // Rotation turns the corners about the centre, top-left first.
    CVectorObject turned;
    rectObject(turned, kVectorRect, TRect(10, 20, 100, 50)).rotation = kPi / 2;
    TObjectOutline out;
    turned.buildOutline(out);
    // The centre is (60, 45). The top-left corner is offset from it by (-50, -25), which a quarter
    // turn makes (25, -50), giving (85, -5).
    expectPoints(out.outline, {{85, -5}, {85, 95}, {35, 95}, {35, -5}});
}

TEST(ObjectOutline, ImageOutlineSpansTheContentPixels)
{
    TPartsBundle parts;
    CMangaDoc doc(&parts);
    doc.setSize(1000, 1000);
    doc.setDpi(300);
    CVectorObject o;
    o.document = &doc;
    CImage32 im(100, 50);
    im.fill(0);
    ASSERT_TRUE(o.setImage(im, kVectorImage));
    o.props.dpi = 600;
    TObjectOutline out;
    o.buildOutline(out);
    // The outline keeps the full 100 content pixels, while the handles use 100 x 300 / 600 = 50.
    // The two lists of an image must not be mixed without allowing for its dpi.
    EXPECT_EQ(out.outline[2].x, 100.0);
    EXPECT_EQ(out.handles[4].x, 50.0); // the handles show the displayed size
    EXPECT_EQ(out.handles[4].y, 25.0);
}

TEST(ObjectOutline, RoundedRectangleCornersFollowTheRate)
{
    struct Case {
        double rate;
        double radius;
    } cases[] = {{1.0, 20.0}, {0.5, 10.0}, {0.0, 0.0}};
    // The rate is a share of the largest radius that fits, half the shorter side: 40 / 2 = 20 at
    // rate 1 and 10 at rate 0.5.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        CVectorObject o;
        rectObject(o, kVectorRect, TRect(0, 0, 100, 40));
        o.props.round = true;
        o.props.roundRate = c.rate;
        TObjectOutline out;
        o.buildOutline(out);
        // 16 steps give 17 points for each corner, and 4 x 17 = 68. At rate 0 the count is the
        // same, with the points of each corner falling together.
        ASSERT_EQ(out.outline.size(), 68u); // 16 steps per corner at these sizes
        EXPECT_NEAR(out.outline[0].x, c.radius, 1e-12);
        EXPECT_EQ(out.outline[0].y, 0.0);
        for (const TPointD& p : out.outline) {
            EXPECT_GE(p.x, -1e-9);
            EXPECT_LE(p.x, 100 + 1e-9);
            EXPECT_GE(p.y, -1e-9);
            EXPECT_LE(p.y, 40 + 1e-9);
            // Points left of the straight edges lie on the corner circle.
            if (p.x < c.radius - 1e-9) {
                // The left side has two corner circles; the half of the rectangle a point lies in
                // tells which centre to measure from.
                const double cy = p.y < 20 ? c.radius : 40 - c.radius;
                EXPECT_NEAR(std::hypot(p.x - c.radius, p.y - cy), c.radius, 1e-9);
            }
        }
    }
}

TEST(ObjectOutline, EllipseAndPolygons)
{
    CVectorObject ellipse;
    rectObject(ellipse, kVectorEllipse, TRect(0, 0, 100, 60));
    TObjectOutline out;
    ellipse.buildOutline(out);
    // The longer half-axis sets the number of points, about one for every 8 units of its
    // circumference: 314.16 / 8 = 39.27, cut to 39. The empty ellipse below still gets 32 points.
    ASSERT_EQ(out.outline.size(), 39u); // trunc(50 x 2 pi / 8)
    EXPECT_NEAR(out.outline[0].x, 100, 1e-12);
    EXPECT_NEAR(out.outline[0].y, 30, 1e-12);
    EXPECT_EQ(out.handles.size(), 9u);
    rectObject(ellipse, kVectorEllipse, TRect(0, 0, 0, 0));
    ellipse.buildOutline(out);
    EXPECT_EQ(out.outline.size(), 32u);

    CVectorObject poly;
    poly.setPolygon({{0, 0}, {100, 0}, {50, 80}}, false, 1.0);
    poly.buildOutline(out, transform(1, 2, 0));
    expectPoints(out.outline, {{1, 1}, {201, 1}, {101, 161}});
    expectPoints(out.handles, {{0, 0}, {100, 0}, {50, 80}, {0, 0}});

    // Smoothed: a closed curve through the vertices.
    poly.props.round = true;
    poly.props.roundRate = 0.5;
    poly.buildOutline(out);
    EXPECT_GT(out.outline.size(), 3u);
    // Looks for the nearest curve point to each vertex, since the position of a vertex within the
    // flattened list is not fixed.
    for (const TPointD& v : poly.points) {
        double nearest = 1e9;
        for (const TPointD& p : out.outline)
            nearest = std::min(nearest, std::hypot(p.x - v.x, p.y - v.y));
        EXPECT_LT(nearest, 1e-6);
    }
}

TEST(ObjectOutline, HugeSmoothedPolygonsFallBackToTheirVertices)
{
    // 600 vertices a long way apart would flatten into 600 x 4096 points.
    TPoints ring;
    for (int i = 0; i < 600; ++i) {
        const double a = 2 * kPi * i / 600;
        ring.emplace_back(1e6 * std::cos(a), 1e6 * std::sin(a));
    }
    CVectorObject poly;
    poly.setPolygon(ring, true, 0.5);
    TObjectOutline out;
    poly.buildOutline(out);
    // The fallback gives up the smoothing but keeps every vertex, so the shape still follows its
    // ring and the list stays at 600 points.
    expectPoints(out.outline, ring);
    EXPECT_EQ(out.handles.size(), 601u);
}

TEST(ObjectOutline, LinesAreBandsAroundTheirVertices)
{
    CVectorObject line;
    line.setLine({{0, 0}, {10, 0}}, false, 0.5, 4);
    TObjectOutline out;
    line.buildOutline(out);
    // Half the width lies on each side of the line. The points run along one side and back along
    // the other, so they form one closed band.
    expectPoints(out.outline, {{0, 2}, {10, 2}, {10, -2}, {0, -2}});
    expectPoints(out.handles, {{0, 0}, {10, 0}, {0, 0}});

    // The width follows the horizontal scale only; corners are mitred.
    TObjectTransform view = transform(0, 1, 0);
    view.scaleX = 2;
    line.setLine({{0, 0}, {10, 0}, {10, 10}}, false, 0.5, 2);
    line.buildOutline(out, view);
    // The corner is drawn at (20, 0) and the width becomes 2 x 2 = 4. Both sides are extended
    // until they meet, at (18, 2) inside and (22, -2) outside.
    expectPoints(out.outline, {{0, 2}, {18, 2}, {18, 10}, {22, 10}, {22, -2}, {0, -2}});

    line.setLine({{5, 5}}, false, 0.5, 4);
    line.buildOutline(out);
    // One vertex has no direction to place a band along, so no outline is made.
    EXPECT_TRUE(out.outline.empty());
}

TEST(ObjectOutline, FramesAreRingsInsideTheirEdge)
{
    CVectorObject frame;
    frame.setFrameRect(10, 10, 20, 20, 0); // a zero line width still rings one pixel
    TObjectOutline out;
    frame.buildOutline(out);
    ASSERT_EQ(out.polygons.size(), 2u);
    expectPoints(out.polygons[1], {{10, 10}, {30, 10}, {30, 30}, {10, 30}});
    // Polygon 0 is the inner edge and polygon 1 the frame's own edge. The width counts as at least
    // 1, so the inner edge runs from 11 to 29.
    expectPoints(out.polygons[0], {{11, 11}, {29, 11}, {29, 29}, {11, 29}});
    EXPECT_TRUE(out.outline.empty());
    EXPECT_EQ(out.handles.size(), 9u);

    frame.setFrameRect(10, 10, 20, 20, 3);
    frame.buildOutline(out, transform(0, 2, 0));
    const TRectD inner = boundsOf(out.polygons[0]);
    // The width scales with the view: the left edge is 10 x 2 = 20, and 3 x 2 = 6 further in gives
    // 26. The inner width is 40 - 2 x 6 = 28.
    EXPECT_NEAR(inner.x, 26, 1e-9);
    EXPECT_NEAR(inner.width, 28, 1e-9);

    // The ring lies inside whichever way the vertices run.
    const TPoints clockwise = {{10, 10}, {50, 10}, {50, 50}, {10, 50}};
    const TPoints anticlockwise(clockwise.rbegin(), clockwise.rend());
    // Reversing the vertices swaps which side of each edge is the inside. The inner edge must
    // still run from 15 to 45, and not from 5 to 55.
    for (const TPoints& edge : {clockwise, anticlockwise}) {
        CVectorObject panel;
        panel.setFramePolygon(edge, 5);
        panel.buildOutline(out);
        ASSERT_EQ(out.polygons.size(), 2u);
        expectPoints(out.polygons[1], edge);
        const TRectD r = boundsOf(out.polygons[0]);
        EXPECT_NEAR(r.x, 15, 1e-9);
        EXPECT_NEAR(r.y, 15, 1e-9);
        EXPECT_NEAR(r.width, 30, 1e-9);
        EXPECT_NEAR(r.height, 30, 1e-9);
        EXPECT_EQ(out.handles.size(), 5u);
    }
}

TEST(ObjectOutline, KindsWithoutOutlineGiveEmptyLists)
{
    CVectorObject rect;
    rectObject(rect, kVectorRect, TRect(0, 0, 5, 5));
    TObjectOutline out;
    // Fills the record first, so that points left over from the rectangle would show up in the
    // checks on the kinds below.
    rect.buildOutline(out);
    ASSERT_FALSE(out.isEmpty());

    CVectorObject curve;
    curve.setCurve({TVector3(1, 2, 3), TVector3(4, 5, 6)}, 2, 0, true);
    curve.buildOutline(out); // the record is emptied first
    EXPECT_TRUE(out.outline.empty());
    EXPECT_TRUE(out.handles.empty());
    EXPECT_TRUE(out.polygons.empty());

    CVectorObject page;
    page.setComic(L"page");
    page.buildOutline(out);
    EXPECT_TRUE(out.isEmpty());

    CVectorObject unknown;
    rectObject(unknown, 4, TRect(0, 0, 5, 5));
    unknown.buildOutline(out);
    EXPECT_TRUE(out.isEmpty());
}
