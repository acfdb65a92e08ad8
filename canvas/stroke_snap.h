// The guide a stroke follows on the concentric-circle and curve snap
// rulers: a dense polyline built at the stroke's first sample, walked one
// guide point at a time, so that a fast pen still traces every point of the
// guide between two samples. The other rulers bend samples in the stroke
// tool and pass through here unchanged.
#pragma once

#include "brush/pen_sample.h"
#include "core/rect.h"

#include <vector>

namespace vemo {

class CSnapState;

class CStrokeSnap {
public:
    // The guide for a stroke starting at (x, y), both in the target's
    // coordinates, the target lying at (ox, oy) in the document. Empty
    // without a snap state or with another ruler.
    void update(const CSnapState* snap, double x, double y, double ox, double oy);
    // The circle, or a curve whose ends are less than a pixel apart.
    bool isClosed(const CSnapState* snap) const;
    // The whole guide's nearest point at the first call of a stroke; after
    // it, the nearer neighbour of the current point (the next one on a
    // tie), wrapping round a closed guide. An empty guide gives (x, y).
    TPointD nearestPoint(double x, double y, bool closed);

    const std::vector<TPointD>& guide() const { return m_guide; }
    int currentIndex() const { return m_index; }
    void setCurrentIndex(int index) { m_index = index; }

private:
    std::vector<TPointD> m_guide;
    int m_index = -1;
};

// The new sample s moved onto the guide and grown into the run of guide
// points from the previous position towards it; pressure, altitude, twist
// and extra spread evenly from the previous sample p over the run. Other
// rulers give [s].
std::vector<TPenSample> snapStrokeSample(CStrokeSnap& guide, const CSnapState* snap,
                                         const TPenSample& s, const TPenSample& p);

} // namespace vemo
