// The stroke being drawn: the pen samples accepted so far, after smoothing,
// with the brush they are drawn with. The canvas input feeds it one sample at
// a time; the stroke engine and dab placement read it back by index and
// interpolate between samples. When the brush's pressure post-processing is
// on, the pressures are reshaped along the stroke's length (fades, ink
// pools) before it is drawn. A stored pen-layer stroke keeps one each.
//
// Written by the thread that processes pen input and read by the stroke
// engine on that same thread.
#pragma once

#include "brush/pen_sample.h"
#include "core/rect.h"

#include <vector>

namespace vemo {

class CBrushInfo;
class CBrushPP;

class CPenStroke {
public:
    // The longest smoothing window: beyond the stabiliser's largest level
    // (100, plus one in proximity), so a brush file's correction value
    // cannot make the window grow without bound.
    static constexpr int kMaxWindowSize = 256;

    // No samples, no smoothing, curved interpolation, both averages on, no
    // brush.
    CPenStroke() = default;

    // Empties the window and the samples (keeping their storage); window
    // size, flags and brush stay.
    void clear();

    int count() const { return int(m_samples.size()); }
    const std::vector<TPenSample>& samples() const { return m_samples; }
    std::vector<TPenSample>& samplesRef() { return m_samples; }
    // Accepted sample i; callers pass 0 <= i < count.
    const TPenSample& sample(int i) const { return m_samples[size_t(i)]; }
    const TPenSample& samplePoint(int i) const { return sample(i); }

    // N: 0 turns smoothing off. Kept within 0..kMaxWindowSize.
    int windowSize() const { return m_windowSize; }
    void setWindowSize(int n);
    bool isCurved() const { return m_curved; }
    void setCurved(bool curved) { m_curved = curved; }
    bool averagePosition() const { return m_averagePosition; }
    bool averagePressure() const { return m_averagePressure; }
    void setAveragePosition(bool on) { m_averagePosition = on; }
    void setAveragePressure(bool on) { m_averagePressure = on; }

    // The brush is borrowed: the paint state's, or a stored stroke's own
    // copy.
    void setBrush(CBrushInfo* brush) { m_brush = brush; }
    CBrushInfo* brush() const { return m_brush; }
    const CBrushInfo* brushConst() const { return m_brush; }

    // The other stroke's accepted samples, curve flag and window size (not
    // its window, averaging flags or brush).
    void copySamples(const CPenStroke& other);

    // Adds a copy of the sample through addSmoothedSample.
    void addSample(const TPenSample& sample);
    // With a window of N: the raw sample enters the window (the first one N
    // times), which then keeps its last N + 1 entries; the sample's position
    // and pressure become the window's means as the flags say. The sample is
    // then appended and copied to result. Always true.
    bool addSmoothedSample(TPenSample& sample, TPenSample& result);
    bool addSmoothedSample(TPenSample& sample);

    // Sum of the straight distances between consecutive samples.
    double length() const;
    // Index of the sample nearest to (x, y), the earlier on a tie; -1 when
    // empty.
    int nearestSample(double x, double y) const;

    // The stroke at position t (0..1) of the segment from sample `index` to
    // the next, indices clamped into the stroke: Catmull-Rom for x, y and
    // pressure when curved, straight otherwise; altitude, extra (the speed)
    // and time always straight. twist and azimuth are left as the caller
    // set them. segmentLength, when given, receives the straight distance
    // between the two samples. False, with nothing written, for an empty
    // stroke.
    [[nodiscard]] bool interpolate(int index, double t, TPenSample& out,
                                   double* segmentLength = nullptr) const;
    [[nodiscard]] bool interpolateLinear(int index, double t, TPenSample& out,
                                         double* segmentLength = nullptr) const;
    [[nodiscard]] bool interpolateCurve(int index, double t, TPenSample& out,
                                        double* segmentLength = nullptr) const;

    // Reshapes the pressures along the stroke: the pen or finger multiplier
    // by the mean pressure, the fades (five samples or more), the ink pools,
    // then normalisation when a pressure exceeds 1. Nothing for a stroke of
    // no length.
    void applyPressureProcessing(const CBrushPP& pp);

private:
    const TPenSample& clampedSample(long long i) const;

    std::vector<TPenSample> m_window; // the most recent raw samples
    int m_windowSize = 0;
    std::vector<TPenSample> m_samples;
    bool m_curved = true;
    bool m_averagePosition = true;
    bool m_averagePressure = true;
    CBrushInfo* m_brush = nullptr; // borrowed
};

// The point's x and y equal the sample's exactly.
bool samePoint(const TPointD& point, const TPenSample& sample);

} // namespace vemo
