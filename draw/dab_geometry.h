// What every round-dab rasteriser shares about a dab's geometry: the dab
// record, its bounding rectangle on a target, the radius thresholds that
// pick a rasteriser, the soft falloff profiles and the horizontal spans of an
// integer circle.
#pragma once

#include "blend/dab_profile.h"
#include "core/rect.h"
#include "image/clip.h"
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

// ---- Circle spans

// Appends, for every row y from -r to r, the left end (-half, y) and the
// right end (half, y) of the circle of integer radius r, half =
// trunc(sqrt(r^2 - y^2)). Nothing for a negative r.
void buildCircleSpans(std::vector<TPointI>& spans, int r);
// The same with the exact square root as the half width (-0.0 and 0.0 on the
// extreme rows).
void buildCircleSpansD(std::vector<TPointD>& spans, int r);

} // namespace vemo
