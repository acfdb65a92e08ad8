/*
 * Checks integer rectangles, their alignment to cells and grids, and floating-point geometry such
 * as rotated extents, angles and mapping into a quad. A TRect is an origin with a width and a
 * height, and its right and bottom edges lie just outside it. Several tests chain modifiers on one
 * object, so an expectation builds on the value the lines before it left, and their order matters.
 * Cases near INT_MIN and INT_MAX are there because the sum of a position and a size need not fit
 * an int.
 */
#include "core/rect.h"

#include "core/numeric.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <ostream>

namespace vemo {
// Readable failure messages.
void PrintTo(const TRect& r, std::ostream* os)
{
    *os << "(" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << ")";
}
} // namespace vemo

namespace {

using vemo::TRect;

TEST(Rect, NullIsAllFieldsZero)
{
    EXPECT_TRUE(TRect().isNull());
    EXPECT_TRUE(TRect(0, 0, 0, 0).isNull());
    EXPECT_FALSE(TRect(1, 0, 0, 0).isNull());
    // No area is not the same as null: a zero-size rectangle with a position still counts in unite
    // and in the cell conversions.
    EXPECT_FALSE(TRect(5, 5, 0, 0).isNull());
    EXPECT_EQ(TRect(3, 4), TRect(0, 0, 3, 4));
    EXPECT_EQ(TRect(TRect(1, 2, 3, 4), 10, 20), TRect(11, 22, 3, 4));
    EXPECT_TRUE(TRect(3, 4).equalsSize(3, 4));
    // The origin must be 0, 0 as well; a matching size alone is not enough.
    EXPECT_FALSE(TRect(1, 0, 3, 4).equalsSize(3, 4));
    TRect r(1, 2, 3, 4);
    r.clear();
    EXPECT_TRUE(r.isNull());
}

TEST(Rect, ContainsUsesExclusiveEdges)
{
    const TRect r(10, 20, 5, 6);
    EXPECT_TRUE(r.contains(10, 20));
    // The last point inside: 10 + 5 - 1 = 14 and 20 + 6 - 1 = 25.
    EXPECT_TRUE(r.contains(14, 25));
    EXPECT_FALSE(r.contains(15, 20));
    EXPECT_FALSE(r.contains(10, 26));
    EXPECT_FALSE(r.contains(9, 20));
    EXPECT_FALSE(TRect(10, 20, 0, 0).contains(10, 20));
    EXPECT_TRUE(r.containsRect(TRect(10, 20, 5, 6)));
    // A zero-size rectangle counts as contained, although it contains no point itself.
    EXPECT_TRUE(r.containsRect(TRect(12, 22, 0, 0)));
    EXPECT_FALSE(r.containsRect(TRect(11, 20, 5, 6)));
    // A rectangle reaching INT_MAX does not wrap around.
    const TRect huge(INT_MAX - 10, 0, 100, 10);
    EXPECT_TRUE(huge.contains(INT_MAX - 1, 5));
    EXPECT_FALSE(huge.contains(0, 5));
}

TEST(Rect, EdgesCentreAndArea)
{
    const TRect r(10, 20, 5, 6);
    EXPECT_EQ(r.left(), 10);
    EXPECT_EQ(r.top(), 20);
    EXPECT_EQ(r.right(), 15);
    EXPECT_EQ(r.bottom(), 26);
    EXPECT_DOUBLE_EQ(r.centerX(), 12.5);
    EXPECT_DOUBLE_EQ(r.centerY(), 23.0);
    EXPECT_EQ(r.area(), 30);
    // 65536 * 65536 is 2^32, so the product has to be formed in 64 bits.
    EXPECT_EQ(TRect(65536, 65536).area(), int64_t(1) << 32);
}

TEST(Rect, Intersection)
{
    struct Case {
        TRect a, b, expected;
    };
    // Without an overlap the result is the null rectangle, not an empty one with a position. In
    // the fourth case x runs from 0 to min(10, 15) = 10 and y from 8 to min(10, 28) = 10, which
    // gives (0, 8, 10, 2).
    const Case cases[] = {
        {{0, 0, 10, 10}, {10, 0, 5, 5}, {}},          // shared edge
        {{0, 0, 10, 10}, {5, 5, 0, 0}, {}},           // zero size inside
        {{0, 0, 10, 10}, {2, 3, 4, 4}, {2, 3, 4, 4}}, // inside
        {{0, 0, 10, 10}, {-5, 8, 20, 20}, {0, 8, 10, 2}},
        {{0, 0, 10, 10}, {20, 20, 5, 5}, {}},
        // Sums past INT_MAX must not wrap into a bogus overlap.
        {{INT_MAX - 5, 0, INT_MAX, 10}, {0, 0, 100, 10}, {}},
        {{INT_MAX - 5, 0, INT_MAX, 10}, {INT_MAX - 2, 0, 100, 10}, {INT_MAX - 2, 0, 100, 10}},
        {{-100, -100, INT_MAX, INT_MAX}, {0, 0, INT_MAX, INT_MAX},
         {0, 0, INT_MAX - 100, INT_MAX - 100}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(vemo::intersectRects(c.a, c.b), c.expected);
        EXPECT_EQ(vemo::intersectRects(c.b, c.a), c.expected);
    }
    TRect r(0, 0, 10, 10);
    r.setIntersection(r, TRect(5, 5, 10, 10)); // the result may alias an input
    EXPECT_EQ(r, TRect(5, 5, 5, 5));
    // The previous value of r plays no part. The argument spans x from -3 to 7 and y from 95 to
    // 105; cut to 0 to 100 that leaves 7 by 5.
    r.intersectWithSize(TRect(-3, 95, 10, 10), 100, 100);
    EXPECT_EQ(r, TRect(0, 95, 7, 5));
}

TEST(Rect, Union)
{
    TRect r(1, 2, 3, 4);
    // Null is neutral in a union. Taken as a point at the origin, it would stretch the result to
    // 0, 0.
    r.unite(TRect());
    EXPECT_EQ(r, TRect(1, 2, 3, 4));

    TRect n;
    n.unite(TRect(1, 2, 3, 4));
    EXPECT_EQ(n, TRect(1, 2, 3, 4));

    TRect z(5, 5, 0, 0); // not null: takes part with its position
    z.unite(TRect(10, 10, 2, 2));
    EXPECT_EQ(z, TRect(5, 5, 7, 7));

    TRect p;
    p.unitePoint(0, 0);
    EXPECT_EQ(p, TRect(0, 0, 1, 1));
    // An integer point covers one unit, so x now runs from -2 to 1 and y from 0 to 4, both ends
    // exclusive.
    p.unitePoint(-2, 3);
    EXPECT_EQ(p, TRect(-2, 0, 3, 4));

    TRect big(INT_MIN, 0, 10, 1);
    big.unite(TRect(INT_MAX - 10, 0, 10, 1)); // wider than int: saturates, no wrap
    EXPECT_EQ(big.x, INT_MIN);
    EXPECT_EQ(big.width, INT_MAX);
}

TEST(Rect, Modifiers)
{
    TRect r(10, 10, 4, 4);
    r.inflate(2, 3);
    EXPECT_EQ(r, TRect(8, 7, 8, 10));
    r.inflate(-2, -3);
    EXPECT_EQ(r, TRect(10, 10, 4, 4));
    TRect n;
    n.inflate(2, 3);
    // Growing a null rectangle would otherwise turn it into (-2, -3, 4, 6), which has an area.
    EXPECT_TRUE(n.isNull());

    r.translate(-10, 5);
    EXPECT_EQ(r, TRect(0, 15, 4, 4));
    r.scale(3);
    EXPECT_EQ(r, TRect(0, 45, 12, 12));
    TRect d(-7, 7, 9, -9);
    d.divide(2);
    // Rounding down would give -4 for -7 / 2 and -5 for -9 / 2.
    EXPECT_EQ(d, TRect(-3, 3, 4, -4)); // toward zero
    d.divide(0);
    EXPECT_EQ(d, TRect(-3, 3, 4, -4));
}

TEST(Rect, FloorAndCeilToMultiple)
{
    EXPECT_EQ(vemo::floorToMultiple(0, 128), 0);
    EXPECT_EQ(vemo::floorToMultiple(130, 128), 128);
    // Negative values go down, away from zero; plain integer division would give 0 here.
    EXPECT_EQ(vemo::floorToMultiple(-1, 128), -128);
    EXPECT_EQ(vemo::floorToMultiple(-128, 128), -128);
    EXPECT_EQ(vemo::floorToMultiple(-129, 128), -256);
    // The true multiple is -2147483649, one below INT_MIN, so the result is held at INT_MIN, which
    // is not a multiple of 3.
    EXPECT_EQ(vemo::floorToMultiple(INT_MIN + 1, 3), INT_MIN); // saturates
    EXPECT_EQ(vemo::ceilToMultiple(0, 128), 0);
    EXPECT_EQ(vemo::ceilToMultiple(1, 128), 128);
    EXPECT_EQ(vemo::ceilToMultiple(256, 128), 256);
    EXPECT_EQ(vemo::ceilToMultiple(INT_MAX, 128), INT_MAX);
}

TEST(Rect, AlignmentAndCells)
{
    struct Case {
        TRect in, cells;
    };
    // A cell counts as soon as it is partly covered: x from 120 to 136 meets cells 0 and 1, so the
    // width is 2. With -1 the first cell is -1, which again needs rounding down.
    const Case cases[] = {
        {{130, 5, 10, 10}, {1, 0, 1, 1}},
        {{120, 0, 16, 1}, {0, 0, 2, 1}},
        {{-1, -1, 2, 2}, {-1, -1, 2, 2}},
        {{}, {}},
        {{0, 0, 128, 256}, {0, 0, 1, 2}},
        {{128, 0, 0, 0}, {1, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        TRect r = c.in;
        r.toCells(128);
        EXPECT_EQ(r, c.cells);
    }
    TRect z(5, 5, 0, 0);
    z.alignToCell(128);
    // The edges round outward: 5 goes down to 0 and up to 128, so a zero size becomes a whole
    // cell. In the next case 128 already lies on a grid line, and the size stays 0.
    EXPECT_EQ(z, TRect(0, 0, 128, 128));
    TRect g(128, 0, 0, 0);
    g.alignToGrid(128, 128);
    EXPECT_EQ(g, TRect(128, 0, 0, 0));
    TRect a(3, 10, 5, 1);
    a.alignToGrid(4, 16);
    // x from 3 to 8 on a step of 4 becomes 0 to 8; y from 10 to 11 on a step of 16 becomes 0 to
    // 16.
    EXPECT_EQ(a, TRect(0, 0, 8, 16));
    a.alignToGrid(0, 0); // no grid: unchanged, no division by zero
    EXPECT_EQ(a, TRect(0, 0, 8, 16));
}

TEST(Rect, TouchesNeedsMatchingEdges)
{
    const TRect cell(0, 0, 128, 128);
    EXPECT_TRUE(TRect(128, 0, 128, 128).touches(cell));  // to the right
    EXPECT_TRUE(TRect(-128, 0, 128, 128).touches(cell)); // to the left
    EXPECT_TRUE(TRect(0, 128, 128, 128).touches(cell));  // below
    EXPECT_TRUE(TRect(0, -128, 128, 128).touches(cell)); // above
    EXPECT_FALSE(TRect(0, 256, 128, 128).touches(cell)); // gap
    EXPECT_FALSE(TRect(128, 128, 128, 128).touches(cell)); // corner only

    // A cell under a wider rectangle starting at the same x does not meet it;
    // the rule is not symmetric.
    const TRect wide(0, 0, 256, 128);
    EXPECT_FALSE(TRect(0, 128, 128, 128).touches(wide));
    EXPECT_TRUE(wide.touches(TRect(0, -128, 128, 128)));
    // r strictly containing this extent on both sides does not meet.
    EXPECT_FALSE(TRect(128, 128, 128, 128).touches(TRect(0, 0, 512, 128)));
    // r starting inside this extent meets.
    EXPECT_TRUE(TRect(0, 128, 256, 128).touches(TRect(128, 0, 256, 128)));
}

TEST(Rect, NormalizeRect)
{
    int x = 10, y = 10, w = -4, h = 3;
    vemo::normalizeRect(x, y, w, h);
    // The covered span stays the same: 10 - 4 = 6 becomes the left edge, and 10 is now the right
    // one.
    EXPECT_EQ(x, 6);
    EXPECT_EQ(w, 4);
    EXPECT_EQ(y, 10);
    EXPECT_EQ(h, 3);
    x = 0, y = 0, w = 2, h = INT_MIN;
    vemo::normalizeRect(x, y, w, h);
    EXPECT_EQ(y, INT_MIN);
    // The negated INT_MIN does not fit an int, so the height is held at INT_MAX.
    EXPECT_EQ(h, INT_MAX);
}

TEST(RectGeometry, FitAspect)
{
    struct Case {
        int boxW, boxH, aspectW, aspectH;
        TRect expected;
    };
    // The tighter side decides and the other is cut to a whole number: 50 * 4 / 3 = 66.67 gives
    // 66, and 50 * 3 / 4 = 37.5 gives 37. An aspect of 0 to 0 fills the box, and an extreme one
    // may leave a width of 0.
    const Case cases[] = {
        {100, 50, 4, 3, {0, 0, 66, 50}},
        {50, 100, 4, 3, {0, 0, 50, 37}},
        {100, 100, 0, 0, {0, 0, 100, 100}},
        {100, 100, 200, 100, {0, 0, 100, 50}},
        {100, 100, 100, 200, {0, 0, 50, 100}},
        {300, 100, 16, 9, {0, 0, 177, 100}},
        {100, 100, 1, 1000000000, {0, 0, 0, 100}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(vemo::fitAspect(c.boxW, c.boxH, c.aspectW, c.aspectH), c.expected)
            << c.boxW << "x" << c.boxH << " " << c.aspectW << ":" << c.aspectH;
    TRect out(9, 9, 9, 9);
    vemo::fitAspectRect(100, 50, 4, 3, out);
    EXPECT_EQ(out, TRect(0, 0, 66, 50));
}

TEST(RectGeometry, RotatedExtent)
{
    double w = -1, h = -1;
    vemo::rotatedExtent(TRect(7, 9, 40, 20), 0.0, w, h); // position ignored
    EXPECT_DOUBLE_EQ(w, 40.0);
    EXPECT_DOUBLE_EQ(h, 20.0);
    vemo::rotatedExtent(TRect(40, 20), vemo::kPi / 2, w, h);
    // A quarter turn swaps the sides. The cosine of kPi / 2 is not exactly 0 in floating point,
    // hence the tolerance.
    EXPECT_NEAR(w, 20.0, 1e-9);
    EXPECT_NEAR(h, 40.0, 1e-9);
    vemo::rotatedExtent(10.0, 10.0, vemo::kPi / 4, w, h);
    EXPECT_NEAR(w, 10.0 * std::sqrt(2.0), 1e-9);
    EXPECT_NEAR(h, 10.0 * std::sqrt(2.0), 1e-9);
    vemo::rotatedExtent(TRect(), 1.0, w, h);
    EXPECT_DOUBLE_EQ(w, 0.0);
    EXPECT_DOUBLE_EQ(h, 0.0);
}

TEST(RectGeometry, RectDGrowsByPoints)
{
    vemo::TRectD r;
    EXPECT_TRUE(r.isEmpty());
    r.unitePoint(1, 1);
    EXPECT_FALSE(r.isEmpty());
    EXPECT_DOUBLE_EQ(r.x, 1);
    EXPECT_DOUBLE_EQ(r.y, 1);
    // Unlike TRect::unitePoint, a point adds no size here. Zero width and height therefore do not
    // mean empty, while a negative height does.
    EXPECT_DOUBLE_EQ(r.width, 0);
    EXPECT_DOUBLE_EQ(r.height, 0);
    r.unitePoint(3, -2);
    EXPECT_DOUBLE_EQ(r.x, 1);
    EXPECT_DOUBLE_EQ(r.y, -2);
    EXPECT_DOUBLE_EQ(r.width, 2);
    EXPECT_DOUBLE_EQ(r.height, 3);
    r.unitePoint(2, 0); // inside: unchanged
    EXPECT_DOUBLE_EQ(r.width, 2);
    EXPECT_DOUBLE_EQ(r.height, 3);
    vemo::TRectD e(0, 0, 5, -1);
    EXPECT_TRUE(e.isEmpty());
}

TEST(RectGeometry, TaggedRectReset)
{
    vemo::TTaggedRect t;
    EXPECT_TRUE(t.rect.isNull());
    EXPECT_EQ(t.a, 0);
    EXPECT_EQ(t.b, 0);
    EXPECT_EQ(t.c, 0);
    t.rect.set(1, 2, 3, 4);
    t.a = 7;
    t.b = 8;
    t.c = 9;
    t.reset();
    EXPECT_TRUE(t.rect.isNull());
    EXPECT_EQ(t.a, 7);
    // reset copies a over b, so the 8 is replaced by 7, and leaves a and c alone.
    EXPECT_EQ(t.b, 7);
    EXPECT_EQ(t.c, 9);
}

TEST(RectGeometry, Angles)
{
    using vemo::TPointD;
    // Equal points have no direction; the answer is defined as 0. Otherwise the angle is that of
    // the first point as seen from the second.
    EXPECT_EQ(vemo::pointAngle(TPointD(2, 3), TPointD(2, 3)), 0.0);
    EXPECT_DOUBLE_EQ(vemo::pointAngle(TPointD(0, 1), TPointD(0, 0)), vemo::kPi / 2);
    EXPECT_DOUBLE_EQ(vemo::pointAngle(TPointD(-1, 0), TPointD(0, 0)), vemo::kPi);

    EXPECT_DOUBLE_EQ(vemo::turnAngle(TPointD(0, 0), TPointD(1, 1), TPointD(2, 2)), 0.0);
    // The turn at the middle point is the change of heading: 0 straight on, kPi for going back the
    // way one came.
    EXPECT_DOUBLE_EQ(vemo::turnAngle(TPointD(0, 0), TPointD(1, 0), TPointD(0, 0)), vemo::kPi);
    EXPECT_NEAR(vemo::turnAngle(TPointD(0, 0), TPointD(1, 0), TPointD(1, 1)), vemo::kPi / 2, 1e-12);
    // Across the +-pi seam the short way round is taken.
    const double t = vemo::turnAngle(TPointD(-1, 0.01), TPointD(0, 0), TPointD(1, 0.01));
    EXPECT_GE(t, 0.0);
    EXPECT_LE(t, vemo::kPi);
    // The path falls at an angle of atan(0.01) and then rises at the same angle, so the turn is
    // twice that.
    EXPECT_NEAR(t, 2 * std::atan(0.01), 1e-12);
}

TEST(RectGeometry, MapPointToQuad)
{
    using vemo::TPointD;
    // The corners belong to (0, 0), (1, 0), (1, 1) and (0, 1) in this order. The centre (0.5, 0.5)
    // lies halfway between the edge midpoints (20, 10) and (20, 50), at (20, 30).
    const std::vector<TPointD> quad = {{10, 10}, {30, 10}, {40, 50}, {0, 50}};
    struct Case {
        TPointD uv, expected;
    };
    const Case cases[] = {
        {{0, 0}, {10, 10}}, {{1, 0}, {30, 10}}, {{1, 1}, {40, 50}},
        {{0, 1}, {0, 50}},  {{0.5, 0.5}, {20, 30}},
    };
    for (const Case& c : cases) {
        // The point is both input and output, so each case works on a copy.
        TPointD p = c.uv;
        vemo::mapPointToQuad(p, quad);
        EXPECT_DOUBLE_EQ(p.x, c.expected.x);
        EXPECT_DOUBLE_EQ(p.y, c.expected.y);
    }
    TPointD p(0.5, 0.5);
    vemo::mapPointToQuad(p, {{0, 0}, {1, 0}, {1, 1}}); // not four corners
    EXPECT_DOUBLE_EQ(p.x, 0.5);
    EXPECT_DOUBLE_EQ(p.y, 0.5);
    vemo::mapPointToQuadNop(p, quad);
    EXPECT_DOUBLE_EQ(p.x, 0.5);
    EXPECT_DOUBLE_EQ(p.y, 0.5);
}

} // namespace
