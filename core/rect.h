// The integer rectangle of the core library and the small geometry beside it.
//
// TRect is built by the hundred thousand (pixel loops, tile walks, dirty
// marks), so it stays four public ints with inline operations, no virtuals and
// no heap. Edges are summed in 64 bits so that huge rectangles do not wrap.
#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

namespace vemo {

namespace rect_detail {

constexpr int clampToInt(int64_t v)
{
    return v > INT_MAX ? INT_MAX : (v < INT_MIN ? INT_MIN : static_cast<int>(v));
}

} // namespace rect_detail

// Floor of a to a multiple of n, for any sign of a. n = 0 returns a.
constexpr int floorToMultiple(int a, int n)
{
    if (n == 0 || a == 0)
        return a;
    const int64_t q = int64_t(a) / n;
    if (a > 0)
        return rect_detail::clampToInt(q * n);
    if (a % n == 0)
        return a;
    return rect_detail::clampToInt(q * n - n);
}

// Ceiling of a to a multiple of n (callers pass a >= 0). n = 0 returns a.
constexpr int ceilToMultiple(int a, int n)
{
    if (n == 0 || a % n == 0)
        return a;
    return rect_detail::clampToInt((int64_t(a) / n + 1) * n);
}

// x, y inclusive; right = x + width and bottom = y + height exclusive. The
// null rectangle (all four fields 0) means "nothing".
struct TRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    constexpr TRect() = default;
    constexpr TRect(int x_, int y_, int w, int h) : x(x_), y(y_), width(w), height(h) {}
    constexpr TRect(int w, int h) : width(w), height(h) {}
    constexpr TRect(const TRect& r) = default;
    constexpr TRect(const TRect& r, int dx, int dy)
        : x(rect_detail::clampToInt(int64_t(r.x) + dx)),
          y(rect_detail::clampToInt(int64_t(r.y) + dy)), width(r.width), height(r.height)
    {
    }
    TRect& operator=(const TRect& r) = default;

    void set(int x_, int y_, int w, int h)
    {
        x = x_;
        y = y_;
        width = w;
        height = h;
    }
    void setSize(int w, int h) { set(0, 0, w, h); }
    void copy(const TRect& r) { *this = r; }
    void clear() { set(0, 0, 0, 0); }

    // ---- Queries

    constexpr bool isNull() const { return x == 0 && y == 0 && width == 0 && height == 0; }
    constexpr bool equalsSize(int w, int h) const
    {
        return x == 0 && y == 0 && width == w && height == h;
    }
    constexpr bool operator==(const TRect& r) const
    {
        return x == r.x && y == r.y && width == r.width && height == r.height;
    }
    constexpr bool operator!=(const TRect& r) const { return !(*this == r); }

    constexpr int64_t right64() const { return int64_t(x) + width; }
    constexpr int64_t bottom64() const { return int64_t(y) + height; }

    constexpr bool contains(int px, int py) const
    {
        return x <= px && px < right64() && y <= py && py < bottom64();
    }
    constexpr bool containsRect(const TRect& r) const
    {
        return x <= r.x && y <= r.y && r.right64() <= right64() && r.bottom64() <= bottom64();
    }

    // True when an edge of this rectangle lies on the opposite edge of r and
    // the extents along that edge meet. Deliberately not symmetric: the dirty
    // grid lets a cell join a merged rectangle only when the shared edge has
    // the same extent on both sides.
    constexpr bool touches(const TRect& r) const
    {
        if (y == r.bottom64() && extentsMeet(x, right64(), r.x, r.right64()))
            return true;
        if (bottom64() == r.y && extentsMeet(x, right64(), r.x, r.right64()))
            return true;
        if (x == r.right64() && extentsMeet(y, bottom64(), r.y, r.bottom64()))
            return true;
        if (right64() == r.x && extentsMeet(y, bottom64(), r.y, r.bottom64()))
            return true;
        return false;
    }

    constexpr int left() const { return x; }
    constexpr int top() const { return y; }
    constexpr int right() const { return rect_detail::clampToInt(right64()); }
    constexpr int bottom() const { return rect_detail::clampToInt(bottom64()); }
    constexpr double centerX() const { return x + width * 0.5; }
    constexpr double centerY() const { return y + height * 0.5; }
    // 64-bit so that large images do not overflow.
    constexpr int64_t area() const { return int64_t(width) * height; }

    // ---- Modifiers

    void translate(int dx, int dy)
    {
        x = rect_detail::clampToInt(int64_t(x) + dx);
        y = rect_detail::clampToInt(int64_t(y) + dy);
    }
    void scale(int n)
    {
        x = rect_detail::clampToInt(int64_t(x) * n);
        y = rect_detail::clampToInt(int64_t(y) * n);
        width = rect_detail::clampToInt(int64_t(width) * n);
        height = rect_detail::clampToInt(int64_t(height) * n);
    }
    // Truncates toward zero; dividing by 0 leaves the rectangle unchanged.
    void divide(int n)
    {
        if (n == 0)
            return;
        x = rect_detail::clampToInt(int64_t(x) / n);
        y = rect_detail::clampToInt(int64_t(y) / n);
        width = rect_detail::clampToInt(int64_t(width) / n);
        height = rect_detail::clampToInt(int64_t(height) / n);
    }
    // A null rectangle stays null; negative values shrink, nothing is clamped.
    void inflate(int dx, int dy)
    {
        if (isNull())
            return;
        x = rect_detail::clampToInt(int64_t(x) - dx);
        y = rect_detail::clampToInt(int64_t(y) - dy);
        width = rect_detail::clampToInt(int64_t(width) + 2 * int64_t(dx));
        height = rect_detail::clampToInt(int64_t(height) + 2 * int64_t(dy));
    }
    // Bounding box of this and r; a null side does not take part, a non-null
    // rectangle of zero size takes part with its position.
    void unite(const TRect& r)
    {
        if (r.isNull())
            return;
        if (isNull()) {
            *this = r;
            return;
        }
        const int64_t x0 = std::min<int64_t>(x, r.x);
        const int64_t y0 = std::min<int64_t>(y, r.y);
        const int64_t x1 = std::max(right64(), r.right64());
        const int64_t y1 = std::max(bottom64(), r.bottom64());
        x = static_cast<int>(x0);
        y = static_cast<int>(y0);
        width = rect_detail::clampToInt(x1 - x0);
        height = rect_detail::clampToInt(y1 - y0);
    }
    void unitePoint(int px, int py) { unite(TRect(px, py, 1, 1)); }

    // this = the intersection of a and b; null when they do not overlap
    // (sharing only an edge, or one of them of zero size). a or b may be this.
    void setIntersection(const TRect& a, const TRect& b)
    {
        const int64_t x0 = std::max<int64_t>(a.x, b.x);
        const int64_t y0 = std::max<int64_t>(a.y, b.y);
        const int64_t x1 = std::min(a.right64(), b.right64());
        const int64_t y1 = std::min(a.bottom64(), b.bottom64());
        if (x1 > x0 && y1 > y0)
            set(int(x0), int(y0), rect_detail::clampToInt(x1 - x0), rect_detail::clampToInt(y1 - y0));
        else
            clear();
    }
    void intersectWithSize(const TRect& r, int w, int h) { setIntersection(r, TRect(w, h)); }

    // Grows outward to multiples of gx and gy. A null rectangle stays null; a
    // zero-width rectangle off the grid grows to one full step. A grid step of
    // 0 or less leaves that axis unchanged.
    void alignToGrid(int gx, int gy)
    {
        if (isNull())
            return;
        alignAxis(x, width, gx);
        alignAxis(y, height, gy);
    }
    void alignToCell(int n) { alignToGrid(n, n); }
    // The n by n cells the rectangle touches: (first column, first row,
    // columns, rows).
    void toCells(int n)
    {
        alignToCell(n);
        divide(n);
    }

private:
    // [a0, a1) is this rectangle's extent along the shared edge, [b0, b1) r's.
    static constexpr bool extentsMeet(int64_t p0, int64_t p1, int64_t q0, int64_t q1)
    {
        const int64_t a0 = std::min(p0, p1), a1 = std::max(p0, p1);
        const int64_t b0 = std::min(q0, q1), b1 = std::max(q0, q1);
        return (a0 == b0 && a1 == b1) || (b0 != a0 && a0 <= b0 && b0 < a1) || (a0 < b1 && b1 < a1);
    }

    static void alignAxis(int& pos, int& size, int g)
    {
        if (g <= 0)
            return;
        const int aligned = floorToMultiple(pos, g);
        const int64_t e = int64_t(size) + (int64_t(pos) - aligned);
        const int64_t grown = (e % g == 0) ? e : (e / g + 1) * g;
        pos = aligned;
        size = rect_detail::clampToInt(grown);
    }
};

inline TRect intersectRects(const TRect& a, const TRect& b)
{
    TRect r;
    r.setIntersection(a, b);
    return r;
}

// Turns a rectangle given by two arbitrary corners into one with
// non-negative sizes.
inline void normalizeRect(int& x, int& y, int& w, int& h)
{
    if (w < 0) {
        x = rect_detail::clampToInt(int64_t(x) + w);
        w = rect_detail::clampToInt(-int64_t(w));
    }
    if (h < 0) {
        y = rect_detail::clampToInt(int64_t(y) + h);
        h = rect_detail::clampToInt(-int64_t(h));
    }
}

// The largest rectangle of aspect aspectW:aspectH inside boxW by boxH, at
// (0, 0). A zero aspect height counts as aspect 1, a zero box height as a
// square box.
void fitAspectRect(int boxW, int boxH, int aspectW, int aspectH, TRect& out);
TRect fitAspect(int boxW, int boxH, int aspectW, int aspectH);

// Width and height of the bounding box of a width by height rectangle rotated
// by `angle` radians about its centre. The TRect form uses only r's size.
void rotatedExtent(double width, double height, double angle, double& outW, double& outH);
void rotatedExtent(const TRect& r, double angle, double& outW, double& outH);

// The double rectangle that grows point by point (bounding boxes of paths).
// A negative width or height means empty.
struct TRectD {
    double x = 0.0;
    double y = 0.0;
    double width = -1.0;
    double height = -1.0;

    constexpr TRectD() = default;
    constexpr TRectD(double x_, double y_, double w, double h) : x(x_), y(y_), width(w), height(h) {}

    void set(double x_, double y_, double w, double h)
    {
        x = x_;
        y = y_;
        width = w;
        height = h;
    }
    constexpr bool isEmpty() const { return width < 0.0 || height < 0.0; }

    void unitePoint(double px, double py)
    {
        if (isEmpty()) {
            set(px, py, 0.0, 0.0);
            return;
        }
        if (px < x) {
            width += x - px;
            x = px;
        }
        if (py < y) {
            height += y - py;
            y = py;
        }
        if (px > x + width)
            width = px - x;
        if (py > y + height)
            height = py - y;
    }
};

struct TPointD {
    double x = 0.0;
    double y = 0.0;

    constexpr TPointD() = default;
    constexpr TPointD(double x_, double y_) : x(x_), y(y_) {}
    // Exact: for telling whether a point list came out bit for bit the same.
    constexpr bool operator==(const TPointD& o) const { return x == o.x && y == o.y; }
    constexpr bool operator!=(const TPointD& o) const { return !(*this == o); }
};

// A rectangle with three integers of the caller's.
struct TTaggedRect {
    TRect rect;
    int a = 0;
    int b = 0;
    int c = 0;

    constexpr TTaggedRect() = default;
    // Zeroes the rectangle and carries a into b; a and c stay.
    void reset()
    {
        rect.clear();
        b = a;
    }
};

// Direction from b to a in radians (atan2); exactly 0 when the points are
// equal.
double pointAngle(const TPointD& a, const TPointD& b);

// How much a path a -> b -> c turns at b, in [0, pi].
double turnAngle(const TPointD& a, const TPointD& b, const TPointD& c);

// Maps p, read as unit-square coordinates (u, v), bilinearly into the quad
// c0 (0,0), c1 (1,0), c2 (1,1), c3 (0,1); p is replaced by the result. Does
// nothing unless the quad holds exactly four points.
void mapPointToQuad(TPointD& p, const std::vector<TPointD>& quad);

// Same parameters, does nothing: selected instead of mapPointToQuad when
// points are to stay unmapped.
void mapPointToQuadNop(TPointD& p, const std::vector<TPointD>& quad);

} // namespace vemo
