/*
 * Collects the samples of a stroke, smooths them on entry and reads them back at fractional
 * positions. Raw samples pass through m_window, and their means land in m_samples, which is what
 * length, search and interpolation work on. Window size and averaging flags act at the moment a
 * sample is added, so a later change leaves stored samples alone. Pressure processing rewrites the
 * stored pressures in place and needs the whole length, so it belongs after the last sample; a
 * second run would reshape values already reshaped.
 */
#include "brush/pen_stroke.h"

#include "brush/brush_info.h"
#include "core/random.h"
#include "draw/bezier_path.h"

#include <algorithm>
#include <cmath>

namespace vemo {

namespace {

double distance(const TPenSample& a, const TPenSample& b)
{
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    return std::sqrt(dx * dx + dy * dy);
}

// a + t (b - a) with the difference taken as a signed 32-bit number, the
// product truncated toward zero; the sum wraps like the clock does.
int32_t lerpTime(int32_t a, int32_t b, double t)
{
    // Subtracting as unsigned keeps the difference right across a clock wrap: from 2147483647 to
    // -2147483648 gives 1, not an overflow.
    const int32_t diff = int32_t(uint32_t(b) - uint32_t(a));
    const double step = std::trunc(t * double(diff));
    // Converting a double that is not finite or does not fit to an integer is undefined, so the
    // step is bounded inside the 64-bit range first. A t that is not a number gives step 0, which
    // is a's own time.
    const int64_t s = std::isfinite(step) ? int64_t(std::min(std::max(step, -4.0e18), 4.0e18)) : 0;
    return int32_t(uint32_t(a) + uint32_t(uint64_t(s)));
}

void lerpStraight(const TPenSample& a, const TPenSample& b, double t, TPenSample& out)
{
    out.altitude = a.altitude + t * (b.altitude - a.altitude);
    out.extra = a.extra + t * (b.extra - a.extra);
    out.timeMs = lerpTime(a.timeMs, b.timeMs, t);
}

// f of the ink pools: linear, or smoothstep.
double inkShape(double x, int func)
{
    // Both shapes run from 0 at x = 0 to 1 at x = 1; smoothstep flattens the ends, so 0.25 gives
    // 0.15625.
    return func == CBrushPP::kInkLinear ? x : x * x * (3.0 - 2.0 * x);
}

} // namespace

void CPenStroke::clear()
{
    // The window goes too, otherwise the first samples of the next stroke would be averaged with
    // the end of this one.
    m_window.clear();
    m_samples.clear();
}

void CPenStroke::setWindowSize(int n)
{
    m_windowSize = std::min(std::max(n, 0), kMaxWindowSize);
}

void CPenStroke::copySamples(const CPenStroke& other)
{
    m_samples = other.m_samples;
    m_curved = other.m_curved;
    m_windowSize = other.m_windowSize;
}

void CPenStroke::addSample(const TPenSample& sample)
{
    // The smoothing overwrites its argument with the means, so a const sample has to be copied
    // first.
    TPenSample copy = sample;
    (void)addSmoothedSample(copy);
}

bool CPenStroke::addSmoothedSample(TPenSample& sample)
{
    TPenSample result;
    return addSmoothedSample(sample, result);
}

bool CPenStroke::addSmoothedSample(TPenSample& sample, TPenSample& result)
{
    const size_t n = size_t(std::min(std::max(m_windowSize, 0), kMaxWindowSize));
    if (n > 0) {
        m_window.push_back(sample);
        // Repeating the first sample weights the start of the stroke. With N = 3, x = 0 followed
        // by x = 8 stores 0 and then (0 + 0 + 0 + 8) / 4 = 2.
        while (m_window.size() < n)
            m_window.push_back(sample);
        // Usually drops one entry, but several at once when the window size was lowered between
        // samples.
        if (m_window.size() > n + 1)
            m_window.erase(m_window.begin(), m_window.end() - std::ptrdiff_t(n + 1));
        double sx = 0.0;
        double sy = 0.0;
        double sp = 0.0;
        for (const TPenSample& w : m_window) {
            sx += w.x;
            sy += w.y;
            sp += w.pressure;
        }
        const double count = double(m_window.size());
        // The window received the sample before this overwrite, so means are taken over raw input
        // and never over earlier means. Time, altitude and the other fields stay those of the
        // newest sample.
        if (m_averagePosition) {
            sample.x = sx / count;
            sample.y = sy / count;
        }
        if (m_averagePressure)
            sample.pressure = sp / count;
    }
    m_samples.push_back(sample);
    result = sample;
    return true;
}

double CPenStroke::length() const
{
    double total = 0.0;
    for (size_t i = 1; i < m_samples.size(); ++i)
        total += distance(m_samples[i - 1], m_samples[i]);
    return total;
}

int CPenStroke::nearestSample(double x, double y) const
{
    int best = -1;
    double bestD2 = 0.0;
    for (size_t i = 0; i < m_samples.size(); ++i) {
        const double dx = m_samples[i].x - x;
        const double dy = m_samples[i].y - y;
        const double d2 = dx * dx + dy * dy;
        if (best < 0 || d2 < bestD2) {
            best = int(i);
            bestD2 = d2;
        }
    }
    return best;
}

// Needs at least one sample, which both interpolators check before calling. The index is a long
// long so that index + 1 and index + 2 cannot overflow an int.
const TPenSample& CPenStroke::clampedSample(long long i) const
{
    const long long last = (long long)m_samples.size() - 1;
    return m_samples[size_t(std::min(std::max(i, 0LL), last))];
}

bool CPenStroke::interpolate(int index, double t, TPenSample& out, double* segmentLength) const
{
    return m_curved ? interpolateCurve(index, t, out, segmentLength)
                    : interpolateLinear(index, t, out, segmentLength);
}

bool CPenStroke::interpolateLinear(int index, double t, TPenSample& out,
                                   double* segmentLength) const
{
    if (m_samples.empty())
        return false; // there is no sample to clamp to
    // At the last index both ends clamp to the same sample, so the result is that sample's
    // position and pressure, with a segment length of 0.
    const TPenSample& a = clampedSample(index);
    const TPenSample& b = clampedSample((long long)index + 1);
    out.x = a.x + t * (b.x - a.x);
    out.y = a.y + t * (b.y - a.y);
    out.pressure = a.pressure + t * (b.pressure - a.pressure);
    lerpStraight(a, b, t, out);
    if (segmentLength)
        *segmentLength = distance(a, b);
    return true;
}

bool CPenStroke::interpolateCurve(int index, double t, TPenSample& out,
                                  double* segmentLength) const
{
    if (m_samples.empty())
        return false;
    // At the stroke's ends the missing neighbour is replaced by the end sample itself: for index
    // 0, p0 and p1 are the same sample.
    const TPenSample& p0 = clampedSample((long long)index - 1);
    const TPenSample& p1 = clampedSample(index);
    const TPenSample& p2 = clampedSample((long long)index + 1);
    const TPenSample& p3 = clampedSample((long long)index + 2);
    out.x = catmullRom(p0.x, p1.x, p2.x, p3.x, t);
    out.y = catmullRom(p0.y, p1.y, p2.y, p3.y, t);
    out.pressure = catmullRom(p0.pressure, p1.pressure, p2.pressure, p3.pressure, t);
    lerpStraight(p1, p2, t, out);
    if (segmentLength)
        *segmentLength = distance(p1, p2);
    return true;
}

void CPenStroke::applyPressureProcessing(const CBrushPP& pp)
{
    const double total = length();
    // Written as a negation so that a length that is not a number also returns. A positive length
    // implies two samples or more, which makes the divisions by n and by total below valid.
    if (!(total > 0.0) || !std::isfinite(total))
        return;
    const size_t n = m_samples.size();

    double sum = 0.0;
    for (const TPenSample& s : m_samples)
        sum += s.pressure;
    // The mean is taken before any scaling: 0.8 selects fingerMul, 0.5 selects stylusMul.
    const double multiplier = sum / double(n) >= 0.75 ? pp.fingerMul : pp.stylusMul;
    double largest = 0.0;
    for (TPenSample& s : m_samples) {
        s.pressure *= multiplier;
        largest = std::max(largest, s.pressure);
    }

    // Distance of every sample from the first, summed the way length() sums,
    // so that the last one is exactly the length.
    std::vector<double> along(n, 0.0);
    for (size_t i = 1; i < n; ++i)
        along[i] = along[i - 1] + distance(m_samples[i - 1], m_samples[i]);

    // The fade replaces each pressure instead of multiplying it; of the measured pressures, just
    // the largest one, after the multiplier, enters the result.
    if ((pp.fadeInLen != 0.0 || pp.fadeOutLen != 0.0) && n >= 5)
        for (size_t i = 0; i < n; ++i)
            m_samples[i].pressure = pp.factorAt(along[i] / total, largest);

    if (pp.inkInLen != 0.0 || pp.inkOutLen != 0.0) {
        // Pool lengths are fractions of the stroke: 0.1 of a length of 200 gives w = 20, and with
        // the linear shape a sample at d = 5 gains 0.75 of addIn. A zero w or u never reaches its
        // division, since d is never below 0 nor above total.
        const double w = pp.inkInLen * total;
        const double u = pp.inkOutLen * total;
        // Drawn once per call and not per sample, so a pool fades smoothly, yet processing equal
        // strokes twice can give different pressures.
        const double addIn = pp.inkInAdd + random01() * pp.inkInRand;
        const double addOut = pp.inkOutAdd + random01() * pp.inkOutRand;
        for (size_t i = 0; i < n; ++i) {
            const double d = along[i];
            if (d < w)
                m_samples[i].pressure += addIn * (1.0 - inkShape(d / w, pp.inkFunc));
            if (d > total - u)
                m_samples[i].pressure += addOut * (1.0 - inkShape((total - d) / u, pp.inkFunc));
        }
    }

    double peak = 0.0;
    for (const TPenSample& s : m_samples)
        peak = std::max(peak, s.pressure);
    // Scales the whole stroke down to keep its proportions: with a peak of 1.25, a pressure of 1.0
    // becomes 0.8. Weaker strokes are never scaled up.
    if (peak > 1.0)
        for (TPenSample& s : m_samples)
            s.pressure /= peak;
}

bool samePoint(const TPointD& point, const TPenSample& sample)
{
    return point.x == sample.x && point.y == sample.y;
}

} // namespace vemo
