#include "core/curve.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vemo {

namespace {

// ---- Catmull-Rom sampling of the control points.
//
// This is the drawing code's polyline smoothing (Hermite spans with tangents
// (P[i+1] - P[i-1]) / 2, phantom end points that continue the bend), kept here
// so that the curve does not depend on the drawing library; both must sample
// alike, so the formulas are written the same way.

double catmullRom(double p0, double p1, double p2, double p3, double t2, double t3, double t)
{
    const double m1 = (p2 - p0) / 2.0;
    const double m2 = (p3 - p1) / 2.0;
    return p1 + (m2 + m1 + 2.0 * p1 - 2.0 * p2) * t3 + (-3.0 * p1 + 3.0 * p2 - 2.0 * m1 - m2) * t2 +
           m1 * t;
}

TPointD catmullRomPoint(const TPointD& p0, const TPointD& p1, const TPointD& p2, const TPointD& p3,
                        double t)
{
    const double t2 = t * t;
    const double t3 = t2 * t;
    return TPointD(catmullRom(p0.x, p1.x, p2.x, p3.x, t2, t3, t),
                   catmullRom(p0.y, p1.y, p2.y, p3.y, t2, t3, t));
}

double pointDistance(const TPointD& a, const TPointD& b)
{
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y));
}

// The point at `index`; beyond either end of three or more points a phantom
// point a quarter of the end edge away that turns again by the angle the path
// turned at the neighbouring point, else the end point itself.
TPointD curvePointAt(const std::vector<TPointD>& points, int index)
{
    const int n = static_cast<int>(points.size());
    if (n == 0)
        return TPointD();
    if (index >= 0 && index < n)
        return points[size_t(index)];
    if (index < 0) {
        if (n < 3)
            return points[0];
        const double b = pointAngle(points[0], points[1]);
        const double a = pointAngle(points[1], points[2]);
        const double len = pointDistance(points[1], points[0]) / 4.0;
        return TPointD(points[0].x + len * std::cos(2.0 * b - a),
                       points[0].y + len * std::sin(2.0 * b - a));
    }
    if (n < 3)
        return points[size_t(n - 1)];
    const TPointD& last = points[size_t(n - 1)];
    const double b = pointAngle(last, points[size_t(n - 2)]);
    const double a = pointAngle(points[size_t(n - 2)], points[size_t(n - 3)]);
    const double len = pointDistance(last, points[size_t(n - 2)]) / 4.0;
    return TPointD(last.x + len * std::cos(2.0 * b - a), last.y + len * std::sin(2.0 * b - a));
}

// More samples than any table has columns; bounds the work for points far
// outside the unit square.
constexpr double kMaxSpanSamples = 65536.0;

// Samples the spline through `points` about every `step` units into `out`:
// each span from its start point (its end point is the next span's start),
// then the last point. Fewer than two points give nothing.
void smoothPolyline(const std::vector<TPointD>& points, std::vector<TPointD>& out, double step)
{
    out.clear();
    const int n = static_cast<int>(points.size());
    if (n < 2)
        return;
    for (int i = 1; i < n; ++i) {
        const TPointD p0 = curvePointAt(points, i - 2);
        const TPointD p1 = curvePointAt(points, i - 1);
        const TPointD p2 = curvePointAt(points, i);
        const TPointD p3 = curvePointAt(points, i + 1);
        double length = 0.0;
        TPointD prev = catmullRomPoint(p0, p1, p2, p3, 0.0);
        for (int j = 1; j <= 5; ++j) {
            const TPointD q = catmullRomPoint(p0, p1, p2, p3, j * 0.2);
            length += pointDistance(prev, q);
            prev = q;
        }
        if (!(length > 0.0) || !std::isfinite(length))
            continue; // a span of no length (or of non-numbers) adds nothing
        const double samples = std::min(std::trunc(length / step) + 1.0, kMaxSpanSamples);
        const int count = static_cast<int>(samples);
        const double dt = 1.0 / count;
        for (int j = 0; j < count; ++j)
            out.push_back(catmullRomPoint(p0, p1, p2, p3, j * dt));
    }
    out.push_back(points[size_t(n - 1)]);
}

// ---- Segment geometry of the hit tests.

TPointD unitDirection(const TPointD& from, const TPointD& to)
{
    const double dx = to.x - from.x;
    const double dy = to.y - from.y;
    const double len = std::sqrt(dx * dx + dy * dy);
    if (len == 0.0)
        return TPointD();
    return TPointD(dx / len, dy / len);
}

// Whether the perpendicular foot of p on the line a-b lies on the closed
// segment: neither end angle is obtuse. A zero-length segment always passes.
bool projectsInside(const TPointD& a, const TPointD& b, const TPointD& p)
{
    const TPointD ab = unitDirection(a, b);
    const TPointD ap = unitDirection(a, p);
    const TPointD ba = unitDirection(b, a);
    const TPointD bp = unitDirection(b, p);
    return ab.x * ap.x + ab.y * ap.y >= 0.0 && ba.x * bp.x + ba.y * bp.y >= 0.0;
}

// Perpendicular distance from p to the line a-b and the foot point;
// horizontal and vertical lines exactly, a zero-length segment the largest
// double with the foot at its point.
double distanceToLine(const TPointD& a, const TPointD& b, const TPointD& p, double& footX,
                      double& footY)
{
    if (a.x != b.x) {
        if (a.y == b.y) {
            footX = p.x;
            footY = a.y;
            return std::fabs(a.y - p.y);
        }
        const double m = (b.y - a.y) / (b.x - a.x);
        footX = (m * m * a.x + m * (p.y - a.y) + p.x) / (m * m + 1.0);
        footY = a.y + m * (footX - a.x);
        const double d2 = (p.x - footX) * (p.x - footX) + (p.y - footY) * (p.y - footY);
        return d2 > 0.0 ? std::sqrt(d2) : 0.0;
    }
    footX = a.x;
    if (a.y != b.y) {
        footY = p.y;
        return std::fabs(a.x - p.x);
    }
    footY = a.y;
    return std::numeric_limits<double>::max();
}

// Entries below 0 (and non-numbers) become 0, entries above top become top.
double clampEntry(double v, double top)
{
    if (!(v > 0.0))
        return 0.0;
    return v > top ? top : v;
}

} // namespace

// ---- CCurve

CCurve::CCurve()
{
    reset();
}

void CCurve::reset()
{
    m_points.assign({TPointD(0.0, 0.0), TPointD(1.0, 1.0)});
    update();
}

void CCurve::setPoints(const std::vector<TPointD>& points)
{
    if (points.size() < 2) {
        reset();
        return;
    }
    m_points = points;
    clampPoints();
}

bool CCurve::setPoint(double x, double y, int i)
{
    if (i < 0 || i >= pointCount())
        return false;
    m_points[size_t(i)] = TPointD(x, y);
    update();
    return true;
}

bool CCurve::insertPoint(double x, double y, int i)
{
    if (i < 0 || i > pointCount())
        return false;
    m_points.insert(m_points.begin() + i, TPointD(x, y));
    update();
    return true;
}

bool CCurve::removePoint(int i)
{
    if (i < 0 || i >= pointCount() || pointCount() <= 2)
        return false;
    m_points.erase(m_points.begin() + i);
    update();
    return true;
}

void CCurve::invert()
{
    for (TPointD& p : m_points)
        p.y = 1.0 - p.y;
    update();
}

void CCurve::clampPoints()
{
    // NaN is not in [0, 1] either; it becomes 0.
    const auto unit = [](double v) { return v > 0.0 ? (v < 1.0 ? v : 1.0) : 0.0; };
    for (TPointD& p : m_points) {
        p.x = unit(p.x);
        p.y = unit(p.y);
    }
    update();
}

bool CCurve::isInnerIndex(int i) const
{
    return i > 0 && i < pointCount() - 1;
}

void CCurve::update()
{
    m_identity = m_points.size() == 2 && m_points[0].x == 0.0 && m_points[0].y == 0.0 &&
                 m_points[1].x == 1.0 && m_points[1].y == 1.0;
    resample();
}

void CCurve::resample()
{
    auto samples = std::make_shared<std::vector<TPointD>>();
    if (m_identity) {
        samples->push_back(TPointD(0.0, 0.0));
        samples->push_back(TPointD(1.0, 1.0));
    } else {
        smoothPolyline(m_points, *samples, kSampleStep);
    }
    m_samples = std::move(samples);
}

const std::vector<TPointD>& CCurve::sampledPoints() const
{
    static const std::vector<TPointD> none;
    return m_samples ? *m_samples : none;
}

void CCurve::makeTable256(std::vector<double>& table) const
{
    makeTable(table, 256);
}

void CCurve::makeTable65536(std::vector<double>& table) const
{
    makeTable(table, 65536);
}

void CCurve::makeTable(std::vector<double>& table, int size) const
{
    table.assign(size_t(size), 0.0);
    if (m_identity) {
        for (int i = 0; i < size; ++i)
            table[size_t(i)] = i;
        return;
    }
    if (m_points.empty())
        return;
    const double top = size - 1;

    // Flat ends left of the first and right of the last control point. The
    // indices are clamped to the table: setPoint may leave a point outside
    // the unit square.
    const TPointD& first = m_points.front();
    const double firstEnd = std::trunc(first.x * top);
    const double firstValue = std::trunc(first.y * top);
    for (int j = 0; j <= size - 1 && j <= firstEnd; ++j)
        table[size_t(j)] = firstValue;
    const TPointD& last = m_points.back();
    const double lastStart = std::trunc(last.x * top);
    const double lastValue = std::trunc(last.y * top);
    if (lastStart <= top) {
        for (int j = lastStart > 0.0 ? static_cast<int>(lastStart) : 0; j < size; ++j)
            table[size_t(j)] = lastValue;
    }

    std::vector<TPointD> scaled(sampledPoints());
    for (TPointD& p : scaled) {
        p.x *= top;
        p.y *= top;
    }
    rasterPolyline(scaled, table.data(), size, true);

    for (double& v : table)
        v = clampEntry(v, top);
}

double CCurve::nearestControlPoint(double x, double y, int& index) const
{
    return nearestCurvePoint(m_points, x, y, index);
}

double CCurve::distanceToCurve(double x, double y, int& index) const
{
    double footX = 0.0;
    double footY = 0.0;
    return nearestSegmentPoint(sampledPoints(), false, x, y, index, footX, footY);
}

// ---- CPiecewiseMap

void CPiecewiseMap::clear()
{
    m_positions.clear();
    m_values.clear();
}

void CPiecewiseMap::addPoint(double position, double value)
{
    m_positions.push_back(position);
    m_values.push_back(value);
}

double CPiecewiseMap::positionOf(double value, double length) const
{
    const int n = count();
    if (n == 0)
        return value;
    if (value >= m_values.back())
        return length * m_positions.back();
    if (value < m_values.front())
        return length * m_positions.front();
    // From the top: the breakpoint found is the first whose value is not above
    // `value` while the one after it is, so the span has a positive width.
    for (int i = n - 2; i >= 0; --i) {
        const size_t k = size_t(i);
        if (value >= m_values[k]) {
            const double f = (value - m_values[k]) / (m_values[k + 1] - m_values[k]);
            return length * (m_positions[k] + f * (m_positions[k + 1] - m_positions[k]));
        }
    }
    return length * m_positions.front(); // a non-number
}

double CPiecewiseMap::valueAt(double pixel, double length) const
{
    const double p = pixel / length;
    const int n = count();
    if (n == 0)
        return pixel;
    if (p >= m_positions.back())
        return m_values.back();
    if (p < m_positions.front())
        return m_values.front();
    for (int i = n - 2; i >= 0; --i) {
        const size_t k = size_t(i);
        if (p >= m_positions[k]) {
            const double f = (p - m_positions[k]) / (m_positions[k + 1] - m_positions[k]);
            return m_values[k] + f * (m_values[k + 1] - m_values[k]);
        }
    }
    return m_values.front(); // a non-number (a zero length at pixel 0)
}

// ---- Nearest-point searches

double nearestCurvePoint(const std::vector<TPointD>& points, double x, double y, int& index)
{
    index = 0;
    if (points.empty())
        return 0.0;
    double best = std::numeric_limits<double>::infinity();
    for (size_t i = 0; i < points.size(); ++i) {
        const double dx = points[i].x - x;
        const double dy = points[i].y - y;
        const double d2 = dx * dx + dy * dy;
        if (d2 < best) {
            best = d2;
            index = static_cast<int>(i);
        }
    }
    return best < std::numeric_limits<double>::infinity() ? std::sqrt(best) : 0.0;
}

double nearestSegmentPoint(const std::vector<TPointD>& points, bool closed, double x, double y,
                           int& index, double& footX, double& footY)
{
    index = -1;
    const size_t n = points.size();
    if (closed ? n < 1 : n < 2)
        return 0.0;
    const size_t segments = closed ? n : n - 1;
    const TPointD p(x, y);
    double best = 0.0;
    for (size_t k = 0; k < segments; ++k) {
        const TPointD& a = points[k];
        const TPointD& b = points[(k + 1) % n];
        if (!projectsInside(a, b, p))
            continue;
        double fx = 0.0;
        double fy = 0.0;
        const double d = distanceToLine(a, b, p, fx, fy);
        if (index < 0 || d < best) {
            best = d;
            index = static_cast<int>(k);
            footX = fx;
            footY = fy;
        }
    }
    return index < 0 ? 0.0 : best;
}

// ---- Rasterising into a table

void rasterSegment(const TPointD& p0, const TPointD& p1, double* table, int n, bool maxMode)
{
    if (!(p0.x < p1.x) || !(p0.x >= 0.0 && p0.x < n) || !(p1.x >= 0.0 && p1.x < n))
        return;
    int i = static_cast<int>(p0.x);
    const double f = p0.x - i;
    double y = p0.y;
    const double slope = (p1.y - p0.y) / (p1.x - p0.x);
    if (f != 0.0) {
        // Start at the first whole x right of p0, i + 1, taken as the integer
        // itself: forming it as p0.x + 1 - f in floating point can round just
        // below the integer and shift the whole segment by a column.
        if (p1.x <= i + 1)
            return; // no integer x inside
        ++i;
        y += slope * (1.0 - f);
    }
    const int last = static_cast<int>(p1.x);
    for (int j = i; j <= last; ++j) {
        if (!maxMode || y > table[j])
            table[j] = y;
        y += slope;
    }
}

void rasterPolyline(const std::vector<TPointD>& points, double* table, int n, bool maxMode)
{
    for (size_t i = 1; i < points.size(); ++i)
        rasterSegment(points[i - 1], points[i], table, n, maxMode);
}

} // namespace vemo
