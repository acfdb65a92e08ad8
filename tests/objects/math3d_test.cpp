/*
 * Checks the vector, matrix, triangle and two-by-two solver code against results worked out by
 * hand, or against the same result reached by another route. Matrices are stored row by row in
 * m[16] and act on row vectors, so in a * b the left factor works first; the transform tests build
 * on that. Each test makes its own values and shares no state with the others. Computed numbers
 * are compared within a tolerance, while exact comparison is kept for signs, flags and values that
 * must stay untouched or be exactly zero.
 */
#include "objects/math3d.h"

#include "objects/vector3_expect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vemo {
namespace {

// The cosine of this double is not exactly 0 but about 6e-17, so quarter turns have to be compared
// with a tolerance.
constexpr double kHalfPi = 1.57079632679489661923;

// Goes through all 16 entries even after a mismatch, so one failure lists every entry that
// differs; entry i is row i / 4, column i % 4.
void expectSameMatrix(const TMatrix4& a, const TMatrix4& b, double tolerance = 1e-12)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(a.m[i], b.m[i], tolerance) << "m[" << i << "]";
}

TEST(Vector3, SetLengthScalesAndLeavesDegenerateVectorsAlone)
{
    // Length 5 becomes 10, so each component doubles.
    TVector3 v(3.0, 0.0, 4.0);
    v.setLength(10.0);
    expectNear(v, TVector3(6.0, 0.0, 8.0));

    TVector3 zero;
    zero.setLength(1.0);
    EXPECT_TRUE(zero.isZero());

    const double inf = std::numeric_limits<double>::infinity();
    TVector3 huge(inf, 0.0, 0.0);
    huge.setLength(1.0);
    EXPECT_EQ(huge.x, inf); // no direction to keep: left alone, not turned into NaN
    EXPECT_EQ(huge.y, 0.0);
}

TEST(Vector3, CrossTriangleNormalAndReflection)
{
    TVector3 c;
    c.setCross(TVector3(1, 0, 0), TVector3(0, 1, 0));
    expectNear(c, TVector3(0, 0, 1));
    // (q - p) x (r - q): the second edge starts at q, not at p.
    c.setTriangleNormal(TVector3(0, 0, 0), TVector3(2, 0, 0), TVector3(2, 3, 0));
    // The edges (2,0,0) and (0,3,0) give (0,0,6): the normal is not scaled to unit length, and its
    // length is twice the area of the triangle, here 3.
    expectNear(c, TVector3(0, 0, 6));
    // The incoming direction keeps its part along the surface and flips its part along the normal:
    // d - 2(d.n)n with d.n = -1 gives (1, 1, 0).
    c.setReflection(TVector3(1, -1, 0), TVector3(0, 1, 0));
    expectNear(c, TVector3(1, 1, 0));
    EXPECT_DOUBLE_EQ(TVector3(1, 2, 2).distanceTo(TVector3(1, 2, 5)), 3.0);
}

TEST(Vector3, RayPlaneHitsOnlyAheadOfTheOrigin)
{
    const TVector3 p0(0, 10, 0);
    const TVector3 up(0, 1, 0);
    struct Case {
        const char* what;
        TVector3 origin;
        TVector3 dir;
        bool hit;
        TVector3 expected;
    };
    // In the slanted case the ray climbs 2 per unit of its parameter and needs 10, so the
    // parameter is 5 and the hit is 5 * (1, 2, 0). An origin on the plane has parameter 0, which
    // counts as a miss.
    const Case cases[] = {
        {"straight up into it", {1, 0, 2}, {0, 1, 0}, true, {1, 10, 2}},
        {"slanted", {0, 0, 0}, {1, 2, 0}, true, {5, 10, 0}},
        {"parallel", {0, 0, 0}, {1, 0, 0}, false, {}},
        {"pointing away", {0, 0, 0}, {0, -1, 0}, false, {}},
        {"origin on the plane", {0, 10, 0}, {0, 1, 0}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A value no case expects, so a miss that still writes to the output is caught.
        TVector3 out(7, 7, 7);
        EXPECT_EQ(out.intersectRayPlane(p0, up, c.origin, c.dir), c.hit);
        expectNear(out, c.hit ? c.expected : TVector3(7, 7, 7));
    }
}

TEST(Vector3, RotationsFollowTheCameraConvention)
{
    const double a = 0.3;
    const double b = -1.1;
    // A positive turn about x takes z towards y, and one about y takes z towards -x; the second
    // check starts from the result of the first.
    TVector3 v(0, 0, 1);
    v.rotateX(a);
    expectNear(v, TVector3(0, std::sin(a), std::cos(a)));
    v.rotateY(b);
    expectNear(v, TVector3(-std::cos(a) * std::sin(b), std::sin(a), std::cos(a) * std::cos(b)));

    TVector3 w(1, 0, 0);
    w.rotateZ(kHalfPi);
    expectNear(w, TVector3(0, 1, 0));
}

TEST(Matrix4, AxisRotationsMatchTheNamedOnes)
{
    const double a = 0.7;
    TMatrix4 named, axis;
    named.setRotationX(a);
    axis.setRotationAxis(1, 0, 0, a);
    expectSameMatrix(named, axis);
    named.setRotationY(a);
    axis.setRotationAxis(0, 1, 0, a);
    expectSameMatrix(named, axis);
    // About z the axis form turns the other way: it is the transpose.
    named.setRotationZ(a);
    axis.setRotationAxis(0, 0, 1, a);
    // The transpose of a rotation is its inverse, so exchanging the two forms about z would turn a
    // roll the other way.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(named.m[r * 4 + c], axis.m[c * 4 + r], 1e-12);
}

TEST(Matrix4, ProductAppliesTheLeftMatrixFirst)
{
    TMatrix4 move, turn;
    move.setTranslation(10, 0, 0);
    turn.setRotationY(kHalfPi);
    // Moved to (10, 0, 0), then turned a quarter about y: x goes to z.
    expectNear((move * turn).transformed(TVector3()), TVector3(0, 0, 10));
    // Here the turn comes first and leaves the origin where it is, so only the move shows.
    expectNear((turn * move).transformed(TVector3()), TVector3(10, 0, 0));

    // The destination may be either factor: entries written straight into it would spoil values
    // still needed for the later ones, so both positions are tried.
    TMatrix4 inPlace = move;
    inPlace.setProduct(inPlace, turn);
    expectSameMatrix(inPlace, move * turn);
    inPlace = turn;
    inPlace.setProduct(move, inPlace);
    expectSameMatrix(inPlace, move * turn);
}

TEST(Matrix4, PointsCarryTheTranslationVectorsDoNot)
{
    TMatrix4 m;
    m.setRotationX(0.4);
    m.putTranslation(1, 2, 3);
    TVector3 out;
    m.transformPoint(TVector3(), out);
    expectNear(out, TVector3(1, 2, 3));
    // The x axis is unmoved by a turn about x, so any difference here would come from the
    // translation.
    m.transformVector(TVector3(1, 0, 0), out);
    expectNear(out, TVector3(1, 0, 0));

    TMatrix4 ground;
    ground.setGroundProjection();
    expectNear(ground.transformed(TVector3(3, 5, 7)), TVector3(3, 0, 7));
    TMatrix4 mirror;
    mirror.setMirrorY();
    expectNear(mirror.transformed(TVector3(3, 5, 7)), TVector3(3, -5, 7));
}

TEST(Matrix4, ObjectTransformPitchYawThenRollAboutTheTurnedAxis)
{
    TMatrix4 identity, t;
    t.setObjectTransform(TVector3(), 0, 0, 0);
    expectSameMatrix(t, identity);

    // The roll agrees with the axis form, not with setRotationZ: (1, 0, 0) goes towards -y.
    const double rz = 0.5;
    TMatrix4 roll;
    roll.setRotationAxis(0, 0, 1, rz);
    t.setObjectTransform(TVector3(), 0, 0, rz);
    expectSameMatrix(t, roll);
    expectNear(t.transformed(TVector3(1, 0, 0)), TVector3(std::cos(rz), -std::sin(rz), 0));

    // A point on the object's own z axis stays on it through the roll, so it
    // lands where pitch and yaw alone put it, then moves with the position.
    const TVector3 pos(5, 6, 7);
    t.setObjectTransform(pos, 0.3, 0.8, 1.9);
    TVector3 axis(0, 0, 2);
    axis.rotateX(0.3);
    axis.rotateY(0.8);
    expectNear(t.transformed(TVector3(0, 0, 2)), axis + pos);
}

TEST(Matrix4, ScaledObjectTransformScalesFirstAndKeepsTheRollAxis)
{
    const TVector3 pos(1, 2, 3);
    TMatrix4 scaled, plain, scale;
    scaled.setScaledObjectTransform(pos, 0.2, -0.6, 1.2, 2, 3, 4);
    plain.setObjectTransform(pos, 0.2, -0.6, 1.2);
    scale.setScale(2, 3, 4);
    // In the other order the scale would stretch the position too, putting the origin at (2, 6,
    // 12) instead of (1, 2, 3).
    expectSameMatrix(scaled, scale * plain);
    expectNear(scaled.transformed(TVector3(1, 1, 1)), plain.transformed(TVector3(2, 3, 4)));
}

TEST(Matrix4, NormalizeColumnsGivesUnitColumns)
{
    TMatrix4 m;
    m.setScale(2, 0, 1);
    // The first column is entries 0, 4 and 8; its length is the root of 8, so each 2 becomes 2 /
    // sqrt(8) = sqrt(0.5).
    m.m[8] = 2; // first column (2, 0, 2)
    m.normalizeColumns();
    EXPECT_NEAR(m.m[0], std::sqrt(0.5), 1e-12);
    EXPECT_NEAR(m.m[8], std::sqrt(0.5), 1e-12);
    // A zero column stays zero instead of dividing by zero.
    EXPECT_EQ(m.m[1], 0.0);
    EXPECT_EQ(m.m[5], 0.0);
    EXPECT_EQ(m.m[9], 0.0);
    EXPECT_NEAR(m.m[10], 1.0, 1e-12);
}

TEST(Triangle3, SideContainmentAndRayHit)
{
    TTriangle3 t;
    t.set(TVector3(0, 0, 0), TVector3(4, 0, 0), TVector3(0, 4, 0)); // normal +z
    EXPECT_EQ(t.side(TVector3(0, 0, 3)), 1);
    EXPECT_EQ(t.side(TVector3(1, 1, -3)), -1);
    EXPECT_EQ(t.side(TVector3(1, 1, 0)), 0);

    // The slanted edge is x + y = 4, so (3, 3) lies outside although both coordinates are below 4.
    // Points on an edge count as inside.
    EXPECT_TRUE(t.containsProjection(TVector3(1, 1, 0)));
    EXPECT_TRUE(t.containsProjection(TVector3(2, 0, 0))); // on an edge
    EXPECT_FALSE(t.containsProjection(TVector3(3, 3, 0)));
    EXPECT_FALSE(t.containsProjection(TVector3(-1, 1, 0)));

    TVector3 hit;
    // The direction need not have unit length: the hit is halfway along the vector of length 10.
    // The last two calls point away from the plane or have no direction, and both must report a
    // miss.
    ASSERT_TRUE(t.intersectRay(hit, TVector3(1, 1, 5), TVector3(0, 0, -10)));
    expectNear(hit, TVector3(1, 1, 0));
    EXPECT_FALSE(t.intersectRay(hit, TVector3(1, 1, 5), TVector3(0, 0, 1)));
    EXPECT_FALSE(t.intersectRay(hit, TVector3(1, 1, 5), TVector3()));
}

TEST(Triangle3, TrianglesIntersect)
{
    // In the plane z = 10, away from the origin, so that a side test taken
    // against the origin instead of the plane would go wrong.
    const TVector3 d(-5, -5, 10), e(5, -5, 10), f(0, 5, 10);
    struct Case {
        const char* what;
        TVector3 a, b, c;
        bool expected;
    };
    // In the first case the edges cross z = 10 at x = -0.5 and 0.5, inside the triangle; in the
    // fourth they cross at 19.5 and 20.5, far beside it. In the last, the big triangle's edges
    // cross at x = -25 and 25, outside the small one, whose own edges pierce the big one at x =
    // -2.5 and 2.5. The edges of both triangles therefore have to be tested.
    const Case cases[] = {
        {"crossing through the middle", {0, 0, 9}, {1, 0, 11}, {-1, 0, 11}, true},
        {"wholly above", {0, 0, 11}, {1, 0, 12}, {-1, 0, 12}, false},
        {"wholly below", {0, 0, 9}, {1, 0, 8}, {-1, 0, 8}, false},
        {"straddling the plane beside the triangle", {20, 0, 9}, {21, 0, 11}, {19, 0, 11}, false},
        // The second triangle's edges pierce the big first one; none of the
        // first one's edges meets the small triangle.
        {"big triangle pierced by the small one", {-50, -50, 10.5}, {50, -50, 10.5},
         {0, 50, 9.5}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(trianglesIntersect(c.a, c.b, c.c, d, e, f), c.expected);
    }
}

TEST(Linear2, CramerAndTheSingularCase)
{
    double s = 9, t = 9;
    // Solves s * (1, 0) + t * (1, 1) = (3, 2): the second row gives t = 2, and the first then
    // gives s = 1.
    EXPECT_TRUE(solveLinear2(TPointD(1, 0), TPointD(1, 1), TPointD(3, 2), s, t));
    EXPECT_DOUBLE_EQ(s, 1.0);
    EXPECT_DOUBLE_EQ(t, 2.0);
    // The columns are parallel, with determinant 1 * 4 - 2 * 2 = 0. The outputs still hold 1 and 2
    // from the call before, so the zeros below show that a failed solve overwrites them.
    EXPECT_FALSE(solveLinear2(TPointD(1, 2), TPointD(2, 4), TPointD(3, 2), s, t));
    EXPECT_EQ(s, 0.0);
    EXPECT_EQ(t, 0.0);
    EXPECT_EQ(zeroValue(), 0.0);
}

} // namespace
} // namespace vemo
