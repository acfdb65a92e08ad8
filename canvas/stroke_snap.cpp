/*
 * Pulls pen samples onto a guide line, a circle or a smoothed curve held as a list of points. The
 * guide has to be built by update before samples are snapped. The index of the last point used is
 * kept between samples, so a stroke walks along the guide point by point instead of jumping to a
 * distant part that happens to be nearer.
 */
#include "canvas/stroke_snap.h"

#include "_manga/snap_state.h"
#include "core/numeric.h"
#include "draw/polyline_smoothing.h"

#include <cmath>

namespace vemo {

namespace {

// No circle guide grows past this many points, whatever the radius.
constexpr double kMaxCirclePoints = 1 << 20;

double squared(double x, double y, const TPointD& p)
{
    return (x - p.x) * (x - p.x) + (y - p.y) * (y - p.y);
}

} // namespace

// Rebuilds the guide in coordinates shifted by (ox, oy) and forgets the remembered index, which
// would otherwise point into the old list. Without a usable snap the guide stays empty, and
// nearestPoint then returns its input unchanged.
void CStrokeSnap::update(const CSnapState* snap, double x, double y, double ox, double oy)
{
    m_guide.clear();
    m_index = -1;
    if (!snap)
        return;
    if (snap->isCircle()) {
        const TPointD c{snap->centre.x - ox, snap->centre.y - oy};
        // The radius is the distance from the centre to the given point, so the circle passes
        // through that point.
        const double r = std::hypot(x - c.x, y - c.y);
        if (!std::isfinite(r))
            return;
        if (r == 0.0) {
            m_guide.assign(10, c);
            return;
        }
        // Points lie about half a unit apart: a radius of 10 gives 125. Small circles get extra
        // points, so a radius of 0.5 gives 6, raised to 70.
        double n = std::floor(std::min(4.0 * kPi * r, kMaxCirclePoints));
        if (n < 10)
            n = 10 * n + 10;
        double theta = 0.0;
        for (int k = 0; k < int(n); ++k) {
            m_guide.push_back(TPointD{c.x + r * std::cos(theta), c.y + r * std::sin(theta)});
            theta += 2.0 * kPi / n;
        }
    } else if (snap->isCurve() && snap->curvePoints.size() >= 2) {
        smoothPolylineStep(snap->curvePoints, m_guide, 0.5);
        for (TPointD& p : m_guide) {
            p.x -= ox;
            p.y -= oy;
        }
    }
}

bool CStrokeSnap::isClosed(const CSnapState* snap) const
{
    if (!snap)
        return false;
    if (snap->isCircle())
        return true;
    // A curve counts as closed when its ends are less than one unit apart.
    if (snap->isCurve() && m_guide.size() >= 2)
        return std::sqrt(squared(m_guide.front().x, m_guide.front().y, m_guide.back())) < 1.0;
    return false;
}

// The first call after update searches the whole guide. Later calls compare only the two
// neighbours and move to one of them, even if the current point was nearer; a tie goes to the next
// one. The caller has to undo an unwanted move.
TPointD CStrokeSnap::nearestPoint(double x, double y, bool closed)
{
    const int n = int(m_guide.size());
    if (n == 0)
        return TPointD{x, y};
    if (m_index < 0) {
        int best = 0;
        for (int i = 1; i < n; ++i)
            if (squared(x, y, m_guide[size_t(i)]) < squared(x, y, m_guide[size_t(best)]))
                best = i;
        m_index = best;
        return m_guide[size_t(best)];
    }
    int prev = m_index - 1, next = m_index + 1;
    if (closed) {
        prev = prev < 0 ? n - 1 : prev;
        next = next >= n ? 0 : next;
    } else {
        // At an open end the missing neighbour is replaced by the end point itself, so the index
        // can stay there.
        prev = prev < 0 ? 0 : prev;
        next = next >= n ? n - 1 : next;
    }
    m_index = squared(x, y, m_guide[size_t(prev)]) < squared(x, y, m_guide[size_t(next)]) ? prev
                                                                                          : next;
    return m_guide[size_t(m_index)];
}

std::vector<TPenSample> snapStrokeSample(CStrokeSnap& guide, const CSnapState* snap,
                                         const TPenSample& s, const TPenSample& p)
{
    if (!snap || !snap->isCircleOrCurve())
        return {s};
    const bool closed = guide.isClosed(snap);
    std::vector<TPenSample> out;
    TPointD q = guide.nearestPoint(s.x, s.y, closed);
    TPenSample first = s;
    first.x = q.x;
    first.y = q.y;
    out.push_back(first);
    double d = std::hypot(s.x - q.x, s.y - q.y);
    // Each step moves one guide point; a guide cannot be walked further than
    // its length in one sample.
    for (size_t steps = 0; steps < guide.guide().size(); ++steps) {
        const int remembered = guide.currentIndex();
        q = guide.nearestPoint(s.x, s.y, closed);
        const double next = std::hypot(s.x - q.x, s.y - q.y);
        // The lookup has already moved the index, so it is put back when the step brings no gain.
        if (d <= next) {
            guide.setCurrentIndex(remembered);
            break;
        }
        TPenSample step = s;
        step.x = q.x;
        step.y = q.y;
        out.push_back(step);
        d = next;
    }
    const size_t m = out.size();
    if (m >= 2)
        for (size_t k = 1; k <= m; ++k) {
            // Spreads the change from p to s over the points, ending on s: pressure from 0.2 to
            // 0.6 over four points gives 0.3, 0.4, 0.5 and 0.6. A single point keeps the values of
            // s.
            const double f = double(k) / double(m);
            TPenSample& o = out[k - 1];
            o.pressure = p.pressure + (s.pressure - p.pressure) * f;
            o.altitude = p.altitude + (s.altitude - p.altitude) * f;
            o.twist = p.twist + (s.twist - p.twist) * f;
            o.extra = p.extra + (s.extra - p.extra) * f;
        }
    return out;
}

} // namespace vemo
