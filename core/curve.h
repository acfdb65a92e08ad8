// Control-point curves in the unit square and piecewise-linear slider maps.
//
// CCurve is the tone curve of the tone-curve filter and the input curve of the
// brush inputs (pressure, speed, altitude, azimuth): control points, a smooth
// polyline sampled through them, and lookup tables of 256 or 65536 entries
// that the filters and the brush engine apply per pixel or per sample.
// CPiecewiseMap maps slider positions to values for non-linear sliders.
// Beside them: the nearest-point searches the curve editors hit-test with and
// the polyline rasteriser that writes a curve into a table.
//
// A curve is changed on the GUI thread; tables are built before a filter or a
// stroke starts and then only read, so workers never touch a curve.
#pragma once

#include "core/rect.h"

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace vemo {

class CCurve {
public:
    // Sampling step of the smooth polyline: about one sample per column of
    // the 256-entry table.
    static constexpr double kSampleStep = 1.0 / 256.0;

    CCurve(); // the diagonal (0, 0) - (1, 1)

    // Control points (0, 0) and (1, 1).
    void reset();
    // Replaces the control points, each clamped into [0, 1]; fewer than two
    // points reset the curve. The caller keeps them ordered by x.
    void setPoints(const std::vector<TPointD>& points);
    // Moves control point i to (x, y) as given (no clamping, no reordering).
    // False, and nothing changes, when i is out of range.
    bool setPoint(double x, double y, int i);
    // Inserts a control point before index i (i = count appends). False, and
    // nothing changes, when i is outside 0..count.
    bool insertPoint(double x, double y, int i);
    // Removes control point i. False, and nothing changes, when i is out of
    // range or only two points are left (the end points stay).
    bool removePoint(int i);
    // y becomes 1 - y for every control point.
    void invert();
    // Clamps every control point's x and y into [0, 1].
    void clampPoints();
    // True for 0 < i < count - 1: the end points are not removable.
    bool isInnerIndex(int i) const;

    // Recomputes the identity flag and the sampled polyline from the control
    // points. Every mutator above runs it.
    void update();
    // Rebuilds the sampled polyline (the two end points of the diagonal for
    // the identity curve).
    void resample();

    // Fill `table` with 256 values in 0..255 (65536 values in 0..65535): the
    // curve's height across x, with fractions inside the curve; the identity
    // curve gives entry i = i.
    void makeTable256(std::vector<double>& table) const;
    void makeTable65536(std::vector<double>& table) const;

    // Distance from (x, y) to the nearest control point and its index (0 and
    // index 0 when there are none).
    double nearestControlPoint(double x, double y, int& index) const;
    // Distance from (x, y) to the sampled polyline (open) and the segment
    // index; 0 and index -1 when no segment has a perpendicular foot on it.
    double distanceToCurve(double x, double y, int& index) const;

    bool isIdentity() const { return m_identity; }
    int pointCount() const { return static_cast<int>(m_points.size()); }
    const std::vector<TPointD>& controlPoints() const { return m_points; }
    // (A curve moved from has none.)
    const std::vector<TPointD>& sampledPoints() const;

private:
    void makeTable(std::vector<double>& table, int size) const;

    bool m_identity = true;
    // Never changed once made, so copies of a curve share it: a brush holds
    // dozens of curves of a few kilobytes each, and the brush lists copy
    // their brushes.
    std::shared_ptr<const std::vector<TPointD>> m_samples;
    std::vector<TPointD> m_points; // ordered by x, at least two
};

// Slider position (a fraction 0..1 of the track) to value and back, linear
// between breakpoints. Breakpoints are added in ascending order of both.
class CPiecewiseMap {
public:
    // Empties both lists, keeping their storage.
    void clear();
    void addPoint(double position, double value);

    // Pixel position of `value` on a track `length` pixels long: the first or
    // last position (times length) outside the values; the value itself when
    // there are no breakpoints.
    double positionOf(double value, double length) const;
    // Value at pixel position `pixel` of a track `length` pixels long: the
    // first or last value outside the positions; the pixel itself when there
    // are no breakpoints.
    double valueAt(double pixel, double length) const;

    int count() const { return static_cast<int>(m_positions.size()); }
    const std::vector<double>& positions() const { return m_positions; }
    const std::vector<double>& values() const { return m_values; }

private:
    std::vector<double> m_positions;
    std::vector<double> m_values;
};

// ---- Nearest-point searches of the curve editors.

// Euclidean distance from (x, y) to the nearest point of the list and its
// index; the earlier point wins on equal distances. An empty list gives 0 and
// index 0.
double nearestCurvePoint(const std::vector<TPointD>& points, double x, double y, int& index);

// Distance from (x, y) to the nearest segment of a polyline (closed: also the
// segment from the last point back to the first; a closed list of one point is
// one segment of zero length). A segment counts only when the perpendicular
// foot of (x, y) on its line falls on it, end points included; a zero-length
// segment always counts, at the largest double. Gives the segment's index and
// the foot point; the earlier segment wins on equal distances. When no segment
// counts, or an open list has fewer than two points (a closed one none), the
// result is 0 with index -1 and the foot left as it was.
double nearestSegmentPoint(const std::vector<TPointD>& points, bool closed, double x, double y,
                           int& index, double& footX, double& footY);

// The nearest point on a cubic path to (x, y): its distance, segment and
// parameter t. Path provides
//   int segmentCount() const;
//   int pointAt(int segment, double t, double& x, double& y) const; // 0 out of range
//   double segmentLength(int segment, int samples) const;
// A coarse pass tries t = 0, 1/6, ..., 5/6 on every segment; a fine pass then
// walks the winning segment in steps of about half a unit of its length. A
// path without segments gives segment 0, t 0 and the largest double.
template <class Path>
double nearestPathPoint(const Path& path, double x, double y, int& segment, double& t)
{
    segment = 0;
    t = 0.0;
    double best = std::numeric_limits<double>::infinity();
    double bestX = 0.0;
    double bestY = 0.0;
    const int segments = path.segmentCount();
    for (int s = 0; s < segments; ++s) {
        for (int j = 0; j < 6; ++j) {
            const double tj = j / 6.0;
            double px = 0.0;
            double py = 0.0;
            if (!path.pointAt(s, tj, px, py))
                continue;
            const double d2 = (px - x) * (px - x) + (py - y) * (py - y);
            if (d2 < best) {
                best = d2;
                segment = s;
                t = tj;
                bestX = px;
                bestY = py;
            }
        }
    }
    if (!(best < std::numeric_limits<double>::infinity()))
        return std::numeric_limits<double>::max();

    // Half a unit per sample; a non-finite or absurd length keeps the coarse
    // answer rather than looping for ever.
    const double steps = 2.0 * path.segmentLength(segment, 16);
    constexpr double kMaxFineSteps = double(1 << 22);
    const int count = steps >= 1.0 && steps <= kMaxFineSteps ? static_cast<int>(steps) : 0;
    if (count > 0) {
        double fine = std::numeric_limits<double>::infinity();
        for (int i = 0; i < count; ++i) {
            const double ti = double(i) / count;
            double px = 0.0;
            double py = 0.0;
            if (!path.pointAt(segment, ti, px, py))
                continue;
            const double d2 = (px - x) * (px - x) + (py - y) * (py - y);
            if (d2 < fine) {
                fine = d2;
                t = ti;
                bestX = px;
                bestY = py;
            }
        }
    }
    const double d2 = (bestX - x) * (bestX - x) + (bestY - y) * (bestY - y);
    return d2 > 0.0 ? std::sqrt(d2) : 0.0;
}

// ---- Writing a polyline into a table indexed by x.

// Every integer x from ceil(p0.x) to floor(p1.x) receives the line's height
// there; in max mode an entry is only ever raised. Nothing is written unless
// p0.x < p1.x and both lie in [0, n): segments that run backwards in x (a
// smooth curve through close points can make them) are skipped.
void rasterSegment(const TPointD& p0, const TPointD& p1, double* table, int n, bool maxMode);
// rasterSegment of each consecutive pair of points.
void rasterPolyline(const std::vector<TPointD>& points, double* table, int n, bool maxMode);

} // namespace vemo
