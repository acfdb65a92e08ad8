// What every round-dab rasteriser shares about a dab's geometry: the dab
// record, its bounding rectangle on a target, the radius thresholds that
// pick a rasteriser, the soft falloff profiles and the horizontal spans of an
// integer circle.
#pragma once

#include "image/clip.h"
#include "image/rect.h"
#include "image/tile_image.h"

#include <cmath>
#include <vector>

namespace vemo {

// A round dab or circle: centre and radius in target pixels. A radius of 0
// or less (or not a number) draws nothing.
struct TDabPoint {
    double x = 0.0;
    double y = 0.0;
    double radius = 0.0;

    constexpr TDabPoint() = default;
    constexpr TDabPoint(double x_, double y_, double r) : x(x_), y(y_), radius(r) {}
};

// An integer point: one end of a circle span.
struct TPointI {
    int x = 0;
    int y = 0;

    constexpr TPointI() = default;
    constexpr TPointI(int x_, int y_) : x(x_), y(y_) {}
    constexpr bool operator==(const TPointI& o) const { return x == o.x && y == o.y; }
};

// ---- Radius thresholds

// Dabs of this radius and more are split into parallel bands of rows.
constexpr double kLargeDabRadius = 256.0;
// Dabs of this radius and less sample every pixel.
constexpr double kTinyDabRadius = 3.0;
// The plain-image dabs test whole pixels from this radius on.
constexpr double kWholePixelDabRadius = 50.0;
// No renderer takes a dab larger than this: a canvas side is at most 32760
// pixels, and the cap keeps every fixed-point square of the rasterisers (in
// 1/32 pixel and in sub-samples) well inside 64 bits.
constexpr double kMaxDabRadius = double(1 << 20);

inline bool isLargeDab(const TDabPoint& dab)
{
    return dab.radius >= kLargeDabRadius;
}
inline bool isTinyDab(double radius)
{
    return radius <= kTinyDabRadius;
}

// ---- Bounds

// The integer bounding rectangle of a dab, floor(x - r), floor(y - r) to
// ceil(x + r), ceil(y + r), clipped to a target of the given size. False
// when nothing is left, and for a centre or radius that is not finite.
[[nodiscard]] bool dabBounds(const TDabPoint& dab, int width, int height, TRect& bounds);

// The same clipped to a tile image of any pixel type.
template <class T>
[[nodiscard]] bool dabTileBounds(const TDabPoint& dab, const CImageTile<T, 128>& image,
                                 TRect& bounds)
{
    return dabBounds(dab, image.width, image.height, bounds);
}

// ---- Soft profiles

// The falloff at normalised distance t (0 at the centre, 1 at the edge):
// d = t^exponent (t itself for exponent 1), v = exp(-d^2 / 0.1458), faded
// linearly to 0 between d = 0.9 and d = 1. Negative beyond d = 1; callers
// clamp.
double softDabProfile(double t, double exponent);
// The same with the wider divisor 0.22217778.
double softDabProfileWide(double t, double exponent);

// ---- Circle spans

// Appends, for every row y from -r to r, the left end (-half, y) and the
// right end (half, y) of the circle of integer radius r, half =
// trunc(sqrt(r^2 - y^2)). Nothing for a negative r.
void buildCircleSpans(std::vector<TPointI>& spans, int r);
// The same with the exact square root as the half width (-0.0 and 0.0 on the
// extreme rows).
void buildCircleSpansD(std::vector<TPointD>& spans, int r);

} // namespace vemo
