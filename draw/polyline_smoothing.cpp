/*
 * Densifies a point list by sampling a Catmull-Rom spline one segment at a time. Five chords first
 * estimate a segment's length, the length sets the sample count, and the samples then sit at even
 * steps of t, which need not be even distances along the curve.
 */
#include "draw/polyline_smoothing.h"

#include "draw/bezier_path.h"

#include <cmath>

namespace vemo {

namespace {

double chord(const TPointD& a, const TPointD& b) { return std::hypot(b.x - a.x, b.y - a.y); }

} // namespace

TPointD catmullRomPoint(const TPointD& p0, const TPointD& p1, const TPointD& p2, const TPointD& p3,
                        double t)
{
    return TPointD(catmullRom(p0.x, p1.x, p2.x, p3.x, t), catmullRom(p0.y, p1.y, p2.y, p3.y, t));
}

TPointD clampedPointAt(const std::vector<TPointD>& points, int index)
{
    if (points.empty())
        return TPointD();
    if (index < 0)
        return points.front();
    if (size_t(index) >= points.size())
        return points.back();
    return points[size_t(index)];
}

TPointD catmullRomAtExtended(const std::vector<TPointD>& p, int index, double t)
{
    return catmullRomPoint(curvePointAt(p, index - 1), curvePointAt(p, index),
                           curvePointAt(p, index + 1), curvePointAt(p, index + 2), t);
}

TPointD catmullRomAtClamped(const std::vector<TPointD>& p, int index, double t)
{
    return catmullRomPoint(clampedPointAt(p, index - 1), clampedPointAt(p, index),
                           clampedPointAt(p, index + 1), clampedPointAt(p, index + 2), t);
}

int curveStepCount(double length)
{
    // NaN fails every comparison below and would otherwise come out as 1.
    if (std::isnan(length))
        return 5;
    // Comparing the quotient as a double before the cast keeps an infinite length from reaching
    // int. The count drops across this threshold: length 30 gives 15 samples, length 31 gives 6.
    if (length > 30)
        return length / 5 < kMaxSmoothingSamples ? int(length / 5) : kMaxSmoothingSamples;
    if (length > 15)
        return int(length / 2);
    return length >= 2 ? 5 : 1;
}

void smoothPolylineStep(const std::vector<TPointD>& points, std::vector<TPointD>& out,
                        double spacing)
{
    // The output is emptied before the input is read, so the two must be different vectors.
    out.clear();
    const int n = int(points.size());
    if (n < 2)
        return;
    for (int i = 1; i < n; ++i) {
        const TPointD p0 = curvePointAt(points, i - 2), p1 = curvePointAt(points, i - 1);
        const TPointD p2 = curvePointAt(points, i), p3 = curvePointAt(points, i + 1);
        double length = 0.0;
        TPointD previous = p1;
        for (int j = 1; j <= 5; ++j) {
            const TPointD q = catmullRomPoint(p0, p1, p2, p3, j * 0.2);
            length += chord(previous, q);
            previous = q;
        }
        if (length == 0.0 || !std::isfinite(length))
            continue;
        int count = curveStepCount(length);
        if (spacing != 0.0) {
            // Length 10 at spacing 4 gives trunc(2.5) + 1 = 3, so t takes 0, 1/3 and 2/3. A
            // negative or NaN spacing ends at one sample.
            const double c = std::trunc(length / spacing) + 1;
            count =
                c >= 1 && c < kMaxSmoothingSamples ? int(c) : (c >= 1 ? kMaxSmoothingSamples : 1);
        }
        for (int j = 0; j < count; ++j)
            out.push_back(catmullRomPoint(p0, p1, p2, p3, j * (1.0 / count)));
    }
    out.push_back(points.back());
}

void smoothPolyline(const std::vector<TPointD>& points, std::vector<TPointD>& out)
{
    smoothPolylineStep(points, out, 0.0);
}

} // namespace vemo
