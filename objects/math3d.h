// The small linear-algebra kit of the 3D scenes: a vector of three doubles, a
// triangle of three of them, and a 4x4 matrix.
//
// Conventions (they decide where everything lands on screen): vectors are
// row vectors multiplied on the left, p' = p x M, so the translation sits in
// m[12], m[13], m[14] and in a product A x B the transformation A acts first.
// There is no perspective row; no transform here divides by w. Angles are
// radians; the world has y up.
#pragma once

#include "core/rect.h"

namespace vemo {

struct TVector3 {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    constexpr TVector3() = default;
    constexpr TVector3(double x_, double y_, double z_) : x(x_), y(y_), z(z_) {}

    void clear() { x = y = z = 0.0; }
    void set(double x_, double y_, double z_)
    {
        x = x_;
        y = y_;
        z = z_;
    }
    void assign(const TVector3& v) { *this = v; }
    void add(const TVector3& v)
    {
        x += v.x;
        y += v.y;
        z += v.z;
    }
    void subtract(const TVector3& v)
    {
        x -= v.x;
        y -= v.y;
        z -= v.z;
    }
    void scale(double s)
    {
        x *= s;
        y *= s;
        z *= s;
    }
    void negate()
    {
        x = -x;
        y = -y;
        z = -z;
    }
    constexpr double dot(const TVector3& v) const { return x * v.x + y * v.y + z * v.z; }
    constexpr double lengthSquared() const { return x * x + y * y + z * z; }
    double length() const;
    double distanceTo(const TVector3& p) const;
    constexpr bool isZero() const { return x == 0.0 && y == 0.0 && z == 0.0; }
    constexpr bool operator==(const TVector3& v) const { return x == v.x && y == v.y && z == v.z; }
    constexpr bool operator!=(const TVector3& v) const { return !(*this == v); }

    // this = u x v.
    void setCross(const TVector3& u, const TVector3& v);
    // this = (q - p) x (r - q), not normalised.
    void setTriangleNormal(const TVector3& p, const TVector3& q, const TVector3& r);
    // this = p - 2 (p . n) n; n is expected to have length 1.
    void setReflection(const TVector3& p, const TVector3& n);
    // Scales to length L. A zero vector, and one whose length is not finite,
    // is left as it is: there is no direction to keep.
    void setLength(double L);

    // Where the ray from o along d meets the plane through p0 with normal n.
    // True and this = the hit point only for a hit strictly ahead of o; a ray
    // parallel to the plane, or a plane behind or at o, gives false and leaves
    // this unchanged.
    [[nodiscard]] bool intersectRayPlane(const TVector3& p0, const TVector3& n, const TVector3& o,
                                         const TVector3& d);

    // This vector times the rotation matrix of the same name (no translation).
    void rotateX(double a);
    void rotateY(double a);
    void rotateZ(double a);
};

constexpr TVector3 operator+(const TVector3& a, const TVector3& b)
{
    return TVector3(a.x + b.x, a.y + b.y, a.z + b.z);
}
constexpr TVector3 operator-(const TVector3& a, const TVector3& b)
{
    return TVector3(a.x - b.x, a.y - b.y, a.z - b.z);
}
constexpr TVector3 operator*(const TVector3& a, double s)
{
    return TVector3(a.x * s, a.y * s, a.z * s);
}

struct TTriangle3 {
    TVector3 a;
    TVector3 b;
    TVector3 c;

    void set(const TVector3& a_, const TVector3& b_, const TVector3& c_)
    {
        a = a_;
        b = b_;
        c = c_;
    }
    // Where the ray from o along d meets the triangle's plane (the hit need
    // not lie inside the triangle); false for no hit ahead of o, out unchanged.
    [[nodiscard]] bool intersectRay(TVector3& out, const TVector3& o, const TVector3& d) const;
    // The sign (1, -1 or 0) of the triangle normal dotted with the direction v.
    int side(const TVector3& v) const;
    // Whether p, a point of the triangle's plane (a ray hit), lies inside the
    // triangle or on its edges.
    bool containsProjection(const TVector3& p) const;
};

// s and t with s a + t b = c by Cramer's rule. A zero determinant gives
// s = t = 0 and false.
bool solveLinear2(const TPointD& a, const TPointD& b, const TPointD& c, double& s, double& t);

// Whether triangles (a, b, c) and (d, e, f) cross or touch.
bool trianglesIntersect(const TVector3& a, const TVector3& b, const TVector3& c, const TVector3& d,
                        const TVector3& e, const TVector3& f);

constexpr double zeroValue() { return 0.0; }

struct TMatrix4 {
    double m[16];

    // The identity.
    TMatrix4() { setIdentity(); }

    void setIdentity();
    void assign(const TMatrix4& other) { *this = other; }
    void setTranslation(double x, double y, double z);
    void setTranslation(const TVector3& t) { setTranslation(t.x, t.y, t.z); }
    // Overwrites the translation row only.
    void putTranslation(double x, double y, double z);
    void setScale(double sx, double sy, double sz);
    void setRotationX(double a);
    void setRotationY(double a);
    void setRotationZ(double a);
    // Rotation about the unit axis (x, y, z). For (0, 0, 1) this is the
    // transpose of setRotationZ: the opposite sense.
    void setRotationAxis(double x, double y, double z, double a);
    void setRotationAxis(const TVector3& axis, double a) { setRotationAxis(axis.x, axis.y, axis.z, a); }
    // this = A x B; either may be this matrix.
    void setProduct(const TMatrix4& A, const TMatrix4& B);

    // out = p x M with the translation; out may be p.
    void transformPoint(const TVector3& p, TVector3& out) const;
    // The same without the translation.
    void transformVector(const TVector3& v, TVector3& out) const;
    TVector3 transformed(const TVector3& p) const
    {
        TVector3 out;
        transformPoint(p, out);
        return out;
    }

    // The world transform of a scene object: pitch rx, then yaw ry, then roll
    // rz about the object's own turned Z axis, then the move to pos.
    void setObjectTransform(const TVector3& pos, double rx, double ry, double rz);
    // The same with a scale applied first; the roll axis ignores the scale.
    void setScaledObjectTransform(const TVector3& pos, double rx, double ry, double rz, double sx,
                                  double sy, double sz);
    // Flattens every point straight down onto y = 0.
    void setGroundProjection();
    void setMirrorY();
    // Scales each of the first three columns to length 1; a zero column stays.
    void normalizeColumns();
};

// A x B: A acts first.
TMatrix4 operator*(const TMatrix4& A, const TMatrix4& B);

} // namespace vemo
