/*
 * Does the arithmetic for 3D vectors, triangles and 4x4 matrices, including tests of rays, planes
 * and triangles against each other. The tests are layered: trianglesIntersect runs edges through
 * segmentHitsTriangle, which asks TTriangle3 for the hit with its plane and then checks distance
 * and containment. Vector rotations and object transforms go through the matrix setters, so the
 * signs of the angles are decided there. Comparisons with zero are exact, without a tolerance.
 */
#include "objects/math3d.h"

#include <cmath>

namespace vemo {

// ---- TVector3

double TVector3::length() const
{
    return std::sqrt(lengthSquared());
}

double TVector3::distanceTo(const TVector3& p) const
{
    return (p - *this).length();
}

void TVector3::setCross(const TVector3& u, const TVector3& v)
{
    const double cx = u.y * v.z - u.z * v.y;
    const double cy = u.z * v.x - u.x * v.z;
    const double cz = u.x * v.y - u.y * v.x;
    set(cx, cy, cz);
}

void TVector3::setTriangleNormal(const TVector3& p, const TVector3& q, const TVector3& r)
{
    // Corners (0,0,0), (1,0,0), (0,1,0) give (1,0,0) x (-1,1,0) = (0,0,1); swapping two corners
    // flips the sign. The length is twice the triangle's area.
    setCross(q - p, r - q);
}

void TVector3::setReflection(const TVector3& p, const TVector3& n)
{
    *this = p - n * (2.0 * p.dot(n));
}

void TVector3::setLength(double L)
{
    const double len = length();
    if (len == 0.0 || !std::isfinite(len))
        return;
    scale(L / len);
}

bool TVector3::intersectRayPlane(const TVector3& p0, const TVector3& n, const TVector3& o,
                                 const TVector3& d)
{
    const double k = n.dot(d);
    if (k == 0.0 || !std::isfinite(k))
        return false;
    // t counts in lengths of d. From o = (0,2,0) along (0,-1,0) to the plane y = 0 with normal
    // (0,1,0), k is -1 and t = -2 / -1 = 2. The negated test below also rejects a NaN.
    const double t = -n.dot(o - p0) / k;
    if (!(t > 0.0))
        return false;
    *this = o + d * t;
    return true;
}

void TVector3::rotateX(double a)
{
    TMatrix4 r;
    r.setRotationX(a);
    r.transformVector(*this, *this);
}

void TVector3::rotateY(double a)
{
    TMatrix4 r;
    r.setRotationY(a);
    r.transformVector(*this, *this);
}

void TVector3::rotateZ(double a)
{
    TMatrix4 r;
    r.setRotationZ(a);
    r.transformVector(*this, *this);
}

// ---- TTriangle3

bool TTriangle3::intersectRay(TVector3& out, const TVector3& o, const TVector3& d) const
{
    TVector3 n;
    // Corners on one line give a zero normal, which setLength leaves as it is; the plane test then
    // finds k = 0 and reports no hit.
    n.setTriangleNormal(a, b, c);
    n.setLength(1.0);
    TVector3 dir = d;
    dir.setLength(1.0);
    return out.intersectRayPlane(a, n, o, dir);
}

int TTriangle3::side(const TVector3& v) const
{
    TVector3 n;
    n.setTriangleNormal(a, b, c);
    const double s = n.dot(v);
    return s > 0.0 ? 1 : (s < 0.0 ? -1 : 0);
}

bool TTriangle3::containsProjection(const TVector3& p) const
{
    TVector3 P, Q, R;
    // Each normal belongs to one edge and p; inside the triangle all three point the same way. For
    // (0,0), (4,0), (0,4) in a plane, p = (1,1) gives 4, 8, 4, while p = (3,3) gives 12, -8, 12
    // and pq is negative. On an edge one normal is zero, which passes.
    P.setTriangleNormal(a, b, p);
    Q.setTriangleNormal(b, c, p);
    R.setTriangleNormal(c, a, p);
    const double pq = P.dot(Q);
    const double qr = Q.dot(R);
    const double pr = P.dot(R);
    return pq >= 0.0 && qr >= 0.0 && pr >= 0.0 && pq * qr * pr >= 0.0;
}

// ---- Free functions

bool solveLinear2(const TPointD& a, const TPointD& b, const TPointD& c, double& s, double& t)
{
    const double det = a.x * b.y - a.y * b.x;
    if (det == 0.0) {
        s = t = 0.0;
        return false;
    }
    // With a = (2,0), b = (0,4), c = (6,8): det = 8, s = 24 / 8 = 3, t = 16 / 8 = 2.
    s = (c.x * b.y - c.y * b.x) / det;
    t = (a.x * c.y - a.y * c.x) / det;
    return true;
}

namespace {

// Whether segment p-q meets triangle t: its hit with the triangle's plane lies
// on the segment and inside the triangle.
bool segmentHitsTriangle(const TVector3& p, const TVector3& q, const TTriangle3& t)
{
    const TVector3 d = q - p;
    const double len = d.length();
    if (!(len > 0.0) || !std::isfinite(len))
        return false;
    TVector3 hit;
    if (!t.intersectRay(hit, p, d))
        return false;
    // The ray test wants a hit strictly ahead of p, so a segment that starts on the plane gives
    // none. edgesHitTriangle meets that corner again as the end of the preceding edge.
    return p.distanceTo(hit) <= len && t.containsProjection(hit);
}

bool edgesHitTriangle(const TVector3& a, const TVector3& b, const TVector3& c,
                      const TTriangle3& t)
{
    return segmentHitsTriangle(a, b, t) || segmentHitsTriangle(b, c, t)
           || segmentHitsTriangle(c, a, t);
}

} // namespace

bool trianglesIntersect(const TVector3& a, const TVector3& b, const TVector3& c, const TVector3& d,
                        const TVector3& e, const TVector3& f)
{
    TTriangle3 second;
    second.set(d, e, f);
    // The sides are taken relative to a corner of the second triangle, so
    // they tell on which side of its plane each point lies.
    const int sa = second.side(a - d);
    const int sb = second.side(b - d);
    const int sc = second.side(c - d);
    // Three corners strictly on one side rule out contact without any edge tests. If a corner lies
    // on the plane (side 0), the edges still have to decide.
    if (sa != 0 && sa == sb && sb == sc)
        return false;
    // Two crossing triangles meet along a segment whose ends are where an
    // edge of one passes through the other, so both directions are tried.
    TTriangle3 first;
    first.set(a, b, c);
    return edgesHitTriangle(a, b, c, second) || edgesHitTriangle(d, e, f, first);
}

// ---- TMatrix4

void TMatrix4::setIdentity()
{
    for (int i = 0; i < 16; ++i)
        m[i] = (i % 5 == 0) ? 1.0 : 0.0;
}

void TMatrix4::setTranslation(double x, double y, double z)
{
    setIdentity();
    putTranslation(x, y, z);
}

void TMatrix4::putTranslation(double x, double y, double z)
{
    m[12] = x;
    m[13] = y;
    m[14] = z;
}

void TMatrix4::setScale(double sx, double sy, double sz)
{
    setIdentity();
    m[0] = sx;
    m[5] = sy;
    m[10] = sz;
}

void TMatrix4::setRotationX(double a)
{
    // With row vectors, each row is where that axis lands: a quarter turn sends +y to -z and +z to
    // +y.
    setIdentity();
    const double c = std::cos(a);
    const double s = std::sin(a);
    m[5] = c;
    m[6] = -s;
    m[9] = s;
    m[10] = c;
}

void TMatrix4::setRotationY(double a)
{
    // A quarter turn sends +x to +z and +z to -x.
    setIdentity();
    const double c = std::cos(a);
    const double s = std::sin(a);
    m[0] = c;
    m[2] = s;
    m[8] = -s;
    m[10] = c;
}

void TMatrix4::setRotationZ(double a)
{
    // A quarter turn sends +x to +y and +y to -x.
    setIdentity();
    const double c = std::cos(a);
    const double s = std::sin(a);
    m[0] = c;
    m[1] = s;
    m[4] = -s;
    m[5] = c;
}

void TMatrix4::setRotationAxis(double x, double y, double z, double a)
{
    const double c = std::cos(a);
    const double s = std::sin(a);
    const double t = 1.0 - c;
    // The terms hold for a unit axis only. Axes (1,0,0) and (0,1,0) give the same matrices as
    // setRotationX and setRotationY.
    setIdentity();
    m[0] = c + x * x * t;
    m[1] = x * y * t - z * s;
    m[2] = x * z * t + y * s;
    m[4] = x * y * t + z * s;
    m[5] = c + y * y * t;
    m[6] = y * z * t - x * s;
    m[8] = x * z * t - y * s;
    m[9] = y * z * t + x * s;
    m[10] = c + z * z * t;
}

void TMatrix4::setProduct(const TMatrix4& A, const TMatrix4& B)
{
    double r[16];
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k)
                sum += A.m[row * 4 + k] * B.m[k * 4 + col];
            r[row * 4 + col] = sum;
        }
    for (int i = 0; i < 16; ++i)
        m[i] = r[i];
}

void TMatrix4::transformPoint(const TVector3& p, TVector3& out) const
{
    const double x = p.x * m[0] + p.y * m[4] + p.z * m[8] + m[12];
    const double y = p.x * m[1] + p.y * m[5] + p.z * m[9] + m[13];
    const double z = p.x * m[2] + p.y * m[6] + p.z * m[10] + m[14];
    out.set(x, y, z);
}

void TMatrix4::transformVector(const TVector3& v, TVector3& out) const
{
    const double x = v.x * m[0] + v.y * m[4] + v.z * m[8];
    const double y = v.x * m[1] + v.y * m[5] + v.z * m[9];
    const double z = v.x * m[2] + v.y * m[6] + v.z * m[10];
    out.set(x, y, z);
}

void TMatrix4::setObjectTransform(const TVector3& pos, double rx, double ry, double rz)
{
    TMatrix4 pitch, yaw, R;
    pitch.setRotationX(rx);
    yaw.setRotationY(ry);
    // Pitch acts before yaw. The axis is where the object's Z lands: with rx = 0 and a
    // quarter-turn yaw, (-1,0,0). R is a pure rotation, so the axis keeps the unit length
    // setRotationAxis needs. Moving last keeps pos unrotated.
    R.setProduct(pitch, yaw);
    TVector3 axis;
    R.transformPoint(TVector3(0.0, 0.0, 1.0), axis);
    TMatrix4 roll, move;
    roll.setRotationAxis(axis, rz);
    move.setTranslation(pos);
    setProduct(R, roll);
    setProduct(*this, move);
}

void TMatrix4::setScaledObjectTransform(const TVector3& pos, double rx, double ry, double rz,
                                        double sx, double sy, double sz)
{
    TMatrix4 scale, turn;
    scale.setScale(sx, sy, sz);
    turn.setObjectTransform(pos, rx, ry, rz);
    // The scale acts before the move, so pos is not scaled: factor 2, pos (5,0,0) and no rotation
    // take (1,0,0) to (7,0,0).
    setProduct(scale, turn);
}

void TMatrix4::setGroundProjection()
{
    setIdentity();
    m[5] = 0.0;
}

void TMatrix4::setMirrorY()
{
    setIdentity();
    m[5] = -1.0;
}

void TMatrix4::normalizeColumns()
{
    for (int j = 0; j < 3; ++j) {
        // The three entries form column j; the translation in m[12] to m[14] stays out of it. A
        // rotation scaled uniformly by 2 has columns of length 2 and comes back as the plain
        // rotation.
        const double sum = m[j] * m[j] + m[4 + j] * m[4 + j] + m[8 + j] * m[8 + j];
        if (sum == 0.0 || !std::isfinite(sum))
            continue;
        const double len = std::sqrt(sum);
        m[j] /= len;
        m[4 + j] /= len;
        m[8 + j] /= len;
    }
}

TMatrix4 operator*(const TMatrix4& A, const TMatrix4& B)
{
    TMatrix4 r;
    r.setProduct(A, B);
    return r;
}

} // namespace vemo
