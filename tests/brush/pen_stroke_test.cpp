/*
 * Checks the pen samples and strokes that feed the brush, with expected values worked out by hand
 * or by separate code. Samples enter a CPenStroke through addSample or addSmoothedSample, where a
 * moving window may average them, and are read back by index or between indices through
 * interpolate. applyPressureProcessing then rewrites the stored pressures in place, driven by a
 * CBrushPP. The helpers build either a ragged recorded stroke or a straight one whose distances
 * are easy to work out. Order matters in places: the window must be set before samples arrive, and
 * the random generator is reseeded just before the call that draws from it.
 */
#include "brush/pen_stroke.h"

#include "brush/brush_info.h"
#include "brush/pen_sample.h"
#include "core/random.h"
#include "draw/bezier_path.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace vemo;

namespace {

// A short stroke as a tablet delivers it: uneven spacing, a wobble, ragged
// pressure, a speed channel and time stamps 4 to 9 ms apart. Written by hand
// after the shape of a real quick curve; the tests only need its raggedness.
struct TRecorded {
    double x, y, pressure, altitude, extra;
    int32_t time;
};
// x climbs to 166.1 and then turns back, and y dips to 184.6 and then rises, so the tests meet
// differences of both signs. Time only grows here; backward and wrapping clocks have a test of
// their own.
const TRecorded kRecorded[] = {
    {100.0, 200.0, 0.12, 0.80, 0.00, 5000}, {101.5, 199.0, 0.18, 0.80, 0.05, 5008},
    {104.0, 197.5, 0.27, 0.79, 0.11, 5012}, {108.2, 195.1, 0.35, 0.79, 0.20, 5019},
    {113.9, 192.0, 0.41, 0.78, 0.28, 5024}, {121.0, 188.8, 0.44, 0.78, 0.35, 5031},
    {129.4, 186.0, 0.50, 0.77, 0.41, 5036}, {138.0, 184.6, 0.49, 0.77, 0.44, 5043},
    {146.7, 184.9, 0.53, 0.76, 0.46, 5049}, {154.1, 186.8, 0.58, 0.76, 0.43, 5054},
    {160.0, 190.3, 0.55, 0.75, 0.38, 5062}, {164.2, 195.5, 0.51, 0.75, 0.30, 5067},
    {166.0, 201.0, 0.46, 0.74, 0.22, 5075}, {166.1, 206.2, 0.37, 0.74, 0.14, 5080},
    {165.0, 210.0, 0.25, 0.73, 0.07, 5088}, {163.4, 212.1, 0.10, 0.73, 0.02, 5093},
};
constexpr int kRecordedCount = int(sizeof(kRecorded) / sizeof(kRecorded[0]));

// set has no argument for the extra channel, so it is assigned separately, without clamping. The
// table's values already lie in range.
TPenSample recordedSample(int i)
{
    const TRecorded& r = kRecorded[i];
    TPenSample s;
    s.set(r.x, r.y, r.pressure, r.altitude, r.time);
    s.extra = r.extra;
    return s;
}

// setPoint also zeroes time and altitude, so a test that needs a time must assign it after calling
// this.
TPenSample point(double x, double y, double pressure)
{
    TPenSample s;
    s.setPoint(x, y, pressure);
    return s;
}

// A straight stroke along x with the given pressures, samples `step` apart.
CPenStroke lineStroke(const std::vector<double>& pressures, double step)
{
    // The stroke's length is (count - 1) * step, and fades and ink pools are fractions of it: 11
    // pressures 10 apart give 100, so a fade of 0.2 covers 20.
    CPenStroke s;
    for (size_t i = 0; i < pressures.size(); ++i)
        s.addSample(point(double(i) * step, 0.0, pressures[i]));
    return s;
}

// A neutral setting with no fades, no pools and both multipliers at 1. Each test switches on just
// the part it measures, so a changed pressure can be traced to that part.
CBrushPP plainPP()
{
    CBrushPP pp;
    pp.setFade(0.0, 0.0, CBrushPP::kLinear);
    pp.setInkPool(0.0, 0.0, 0.0, 0.0, 0.0, 0.0, CBrushPP::kInkLinear);
    pp.setMultipliers(1.0, 1.0);
    return pp;
}

} // namespace

// ---- The pen sample

TEST(PenSample, SettersClamp)
{
    TPenSample s;
    s.set(1.0, 2.0, 1.7, -4.0, 123);
    EXPECT_EQ(s.pressure, 1.0);
    EXPECT_EQ(s.altitude, -1.0); // the eraser end's sign survives
    EXPECT_EQ(s.timeMs, 123);
    s.set(1.0, 2.0, -0.3, 0.5, -77);
    EXPECT_EQ(s.pressure, 0.0);
    EXPECT_EQ(s.timeMs, -77);

    // Direct assignment bypasses the limits until clamp runs. The lower bound of azimuth is 0,
    // unlike altitude, which reaches down to -1.
    s.twist = 3.0;
    s.azimuth = -1.0;
    s.extra = 2.0;
    s.clamp();
    EXPECT_EQ(s.twist, 1.0);
    EXPECT_EQ(s.azimuth, 0.0);
    EXPECT_EQ(s.extra, 1.0);

    // Non-zero values go in first so that the reset done by setPoint shows.
    s.altitude = 0.9;
    s.timeMs = 55;
    s.setPoint(-1e9, 3e9, 0.5); // positions are never limited
    EXPECT_EQ(s.x, -1e9);
    EXPECT_EQ(s.y, 3e9);
    EXPECT_EQ(s.timeMs, 0);
    EXPECT_EQ(s.altitude, 0.0);

    // clamp passes NaN through unchanged, so code that calls it cannot count on a number
    // afterwards.
    s.pressure = std::numeric_limits<double>::quiet_NaN();
    s.clamp();
    EXPECT_TRUE(std::isnan(s.pressure));

    // With no last sample to copy, assignLast resets the sample, which clears the NaN and the huge
    // position left from above.
    CPenStroke stroke;
    s.assignLast(stroke);
    EXPECT_EQ(s.x, 0.0);
    EXPECT_EQ(s.pressure, 0.0);
    stroke.addSample(point(4.0, 5.0, 0.25));
    stroke.addSample(point(6.0, 7.0, 0.75));
    s.assignLast(stroke);
    EXPECT_EQ(s.x, 6.0);
    EXPECT_EQ(s.pressure, 0.75);
}

// ---- Smoothing

TEST(PenStroke, WithoutAWindowSamplesAreKept)
{
    CPenStroke s;
    for (int i = 0; i < kRecordedCount; ++i)
        s.addSample(recordedSample(i));
    ASSERT_EQ(s.count(), kRecordedCount);
    for (int i = 0; i < kRecordedCount; ++i) {
        EXPECT_EQ(s.sample(i).x, kRecorded[i].x);
        EXPECT_EQ(s.samplePoint(i).pressure, kRecorded[i].pressure);
        EXPECT_EQ(s.sample(i).timeMs, kRecorded[i].time);
    }
}

// A window of N averages the new sample with the N before it, so size 3 means a mean of four.
// Filling it with the first sample gives a full divisor from the start.
TEST(PenStroke, WindowOfThreeFillsWithTheFirstSample)
{
    CPenStroke s;
    s.setWindowSize(3);
    TPenSample a = point(0.0, 0.0, 0.2);
    TPenSample result;
    ASSERT_TRUE(s.addSmoothedSample(a, result));
    EXPECT_EQ(result.x, 0.0); // three copies of itself
    EXPECT_DOUBLE_EQ(result.pressure, 0.2);
    TPenSample b = point(8.0, 4.0, 0.6);
    ASSERT_TRUE(s.addSmoothedSample(b, result));
    EXPECT_DOUBLE_EQ(result.x, 2.0); // (0 + 0 + 0 + 8) / 4
    EXPECT_DOUBLE_EQ(result.y, 1.0);
    EXPECT_DOUBLE_EQ(result.pressure, 0.3);
    EXPECT_DOUBLE_EQ(b.x, 2.0); // the sample itself is averaged too
    // The window must hold raw values, although b itself was overwritten with its mean. Had it
    // kept b's averaged x of 2, this result would be (0 + 0 + 2 + 16) / 4 = 4.5 and not 6.
    TPenSample c = point(16.0, 0.0, 1.0);
    ASSERT_TRUE(s.addSmoothedSample(c, result));
    EXPECT_DOUBLE_EQ(result.x, 6.0); // (0 + 0 + 8 + 16) / 4: the window stays at four
    TPenSample d = point(4.0, 0.0, 0.0);
    ASSERT_TRUE(s.addSmoothedSample(d, result));
    EXPECT_DOUBLE_EQ(result.x, 7.0); // (0 + 8 + 16 + 4) / 4
    EXPECT_EQ(s.count(), 4);
}

// Each accepted sample is the mean of the raw samples k - N .. k, indices
// before the first standing for the first sample.
TEST(PenStroke, SmoothingOnARecordedStroke)
{
    for (int n : {1, 2, 5}) {
        // Bit 0 switches position averaging and bit 1 pressure averaging, giving the four
        // combinations. A trace of 52 therefore means window 5 with pressure averaged alone.
        for (int flags = 0; flags < 4; ++flags) {
            SCOPED_TRACE(n * 10 + flags);
            const bool position = flags & 1;
            const bool pressure = flags & 2;
            CPenStroke s;
            s.setWindowSize(n);
            s.setAveragePosition(position);
            s.setAveragePressure(pressure);
            for (int i = 0; i < kRecordedCount; ++i)
                s.addSample(recordedSample(i));
            ASSERT_EQ(s.count(), kRecordedCount);
            for (int k = 0; k < kRecordedCount; ++k) {
                double mx = 0.0;
                double my = 0.0;
                double mp = 0.0;
                // For k = 1 and n = 2 the indices are -1, 0 and 1, read as 0, 0 and 1, so the
                // expected x is (100 + 100 + 101.5) / 3 = 100.5.
                for (int j = k - n; j <= k; ++j) {
                    const TRecorded& r = kRecorded[std::max(j, 0)];
                    mx += r.x;
                    my += r.y;
                    mp += r.pressure;
                }
                const TPenSample& got = s.sample(k);
                EXPECT_NEAR(got.x, position ? mx / (n + 1) : kRecorded[k].x, 1e-9) << k;
                EXPECT_NEAR(got.y, position ? my / (n + 1) : kRecorded[k].y, 1e-9) << k;
                EXPECT_NEAR(got.pressure, pressure ? mp / (n + 1) : kRecorded[k].pressure, 1e-12);
                EXPECT_EQ(got.timeMs, kRecorded[k].time); // time is never averaged
                EXPECT_EQ(got.extra, kRecorded[k].extra);
            }
        }
    }
}

TEST(PenStroke, WindowSizeIsBounded)
{
    CPenStroke s;
    s.setWindowSize(2000000000); // a brush file's correction value
    EXPECT_EQ(s.windowSize(), CPenStroke::kMaxWindowSize);
    s.setWindowSize(-3);
    EXPECT_EQ(s.windowSize(), 0);
    // Even at the largest size one sample is enough to fill the window, and the mean of its copies
    // is the sample itself.
    s.setWindowSize(CPenStroke::kMaxWindowSize);
    s.addSample(point(1.0, 1.0, 0.5));
    EXPECT_EQ(s.sample(0).x, 1.0);
}

TEST(PenStroke, ClearCopyLengthAndNearest)
{
    CPenStroke s;
    EXPECT_EQ(s.length(), 0.0);
    EXPECT_EQ(s.nearestSample(0.0, 0.0), -1);
    s.setWindowSize(2);
    s.setCurved(false);
    CBrushInfo brush;
    s.setBrush(&brush);
    // With both averages off the window of 2 leaves the samples raw, so the distances below come
    // from the points as given.
    s.setAveragePosition(false);
    s.setAveragePressure(false);
    s.addSample(point(0.0, 0.0, 0.1));
    s.addSample(point(3.0, 4.0, 0.2));
    s.addSample(point(3.0, 10.0, 0.3));
    s.addSample(point(0.0, 0.0, 0.4));
    EXPECT_DOUBLE_EQ(s.length(), 5.0 + 6.0 + std::sqrt(109.0));
    EXPECT_EQ(s.nearestSample(0.0, 0.1), 0); // a tie between 0 and 3: the earlier
    // The distance is taken to the samples and not to the line between them: (3, 6) is 2 from
    // sample 1 and 4 from sample 2.
    EXPECT_EQ(s.nearestSample(3.0, 6.0), 1);
    EXPECT_EQ(s.nearestSample(10.0, 10.0), 2);

    CPenStroke copy;
    // Samples, curve flag and window size are copied. The brush pointer and the averaging flags
    // are not, so the copy has no brush and still averages positions.
    copy.copySamples(s);
    EXPECT_EQ(copy.count(), 4);
    EXPECT_FALSE(copy.isCurved());
    EXPECT_EQ(copy.windowSize(), 2);
    EXPECT_EQ(copy.brushConst(), nullptr);
    EXPECT_TRUE(copy.averagePosition());

    s.clear();
    EXPECT_EQ(s.count(), 0);
    EXPECT_EQ(s.windowSize(), 2);
    EXPECT_EQ(s.brush(), &brush);
    EXPECT_FALSE(s.averagePosition());
    // The window went with the samples: the next sample starts afresh.
    s.setAveragePosition(true);
    // If the last two points (3, 10) and (0, 0) were still in the window, x would come out as (3 +
    // 0 + 9) / 3 = 4.
    s.addSample(point(9.0, 9.0, 0.5));
    EXPECT_EQ(s.sample(0).x, 9.0);

    EXPECT_TRUE(samePoint(TPointD(9.0, 9.0), s.sample(0)));
    EXPECT_FALSE(samePoint(TPointD(9.0, 9.000001), s.sample(0)));
}

// ---- Interpolation

TEST(PenStroke, LinearInterpolationOnARecordedStroke)
{
    CPenStroke s;
    s.setCurved(false);
    for (int i = 0; i < kRecordedCount; ++i)
        s.addSample(recordedSample(i));
    for (int i = 0; i + 1 < kRecordedCount; ++i) {
        const TRecorded& a = kRecorded[i];
        const TRecorded& b = kRecorded[i + 1];
        for (double t : {0.0, 0.25, 0.5, 1.0}) {
            TPenSample out;
            out.twist = 0.33; // not carried: stays as the caller set it
            out.azimuth = 0.66;
            double len = -1.0;
            ASSERT_TRUE(s.interpolate(i, t, out, &len));
            EXPECT_NEAR(out.x, a.x + t * (b.x - a.x), 1e-12);
            EXPECT_NEAR(out.y, a.y + t * (b.y - a.y), 1e-12);
            EXPECT_NEAR(out.pressure, a.pressure + t * (b.pressure - a.pressure), 1e-12);
            EXPECT_NEAR(out.altitude, a.altitude + t * (b.altitude - a.altitude), 1e-12);
            EXPECT_NEAR(out.extra, a.extra + t * (b.extra - a.extra), 1e-12);
            // The time step is cut towards zero: between 5012 and 5019 a quarter is 1.75, which
            // gives 5013.
            EXPECT_EQ(out.timeMs, a.time + int32_t(std::trunc(t * (b.time - a.time))));
            EXPECT_EQ(out.twist, 0.33);
            EXPECT_EQ(out.azimuth, 0.66);
            // The reported length is the straight distance between the two samples, whatever t is.
            EXPECT_DOUBLE_EQ(len, std::hypot(b.x - a.x, b.y - a.y));
        }
    }
}

TEST(PenStroke, CurvedInterpolationOnARecordedStroke)
{
    CPenStroke s;
    ASSERT_TRUE(s.isCurved());
    for (int i = 0; i < kRecordedCount; ++i)
        s.addSample(recordedSample(i));
    // Neighbours beyond either end repeat the end sample, so the first and last spans still have
    // four control points.
    auto at = [](int i) { return kRecorded[std::min(std::max(i, 0), kRecordedCount - 1)]; };
    // The Catmull-Rom span written out independently of the code under test.
    auto spline = [](double p0, double p1, double p2, double p3, double t) {
        return 0.5 * (2.0 * p1 + (-p0 + p2) * t + (2.0 * p0 - 5.0 * p1 + 4.0 * p2 - p3) * t * t +
                      (-p0 + 3.0 * p1 - 3.0 * p2 + p3) * t * t * t);
    };
    for (int i = 0; i < kRecordedCount; ++i) {
        const TRecorded p0 = at(i - 1), p1 = at(i), p2 = at(i + 1), p3 = at(i + 2);
        for (double t : {0.0, 0.3, 0.5, 1.0}) {
            TPenSample out;
            double len = 0.0;
            ASSERT_TRUE(s.interpolate(i, t, out, &len));
            EXPECT_NEAR(out.x, spline(p0.x, p1.x, p2.x, p3.x, t), 1e-9) << i << " " << t;
            EXPECT_NEAR(out.y, spline(p0.y, p1.y, p2.y, p3.y, t), 1e-9);
            // In curved mode position and pressure follow the spline, while altitude and time stay
            // linear between the two inner samples.
            EXPECT_NEAR(out.pressure, spline(p0.pressure, p1.pressure, p2.pressure, p3.pressure, t),
                        1e-12);
            EXPECT_NEAR(out.altitude, p1.altitude + t * (p2.altitude - p1.altitude), 1e-12);
            EXPECT_EQ(out.timeMs, p1.time + int32_t(std::trunc(t * (p2.time - p1.time))));
            EXPECT_DOUBLE_EQ(len, std::hypot(p2.x - p1.x, p2.y - p1.y));
        }
        // The curve passes through the samples.
        TPenSample start;
        ASSERT_TRUE(s.interpolateCurve(i, 0.0, start));
        EXPECT_EQ(start.x, p1.x);
        EXPECT_EQ(start.pressure, p1.pressure);
    }
    EXPECT_DOUBLE_EQ(catmullRom(0.0, 1.0, 3.0, 4.0, 0.5), spline(0.0, 1.0, 3.0, 4.0, 0.5));
}

TEST(PenStroke, InterpolationClampsIndicesAndRefusesAnEmptyStroke)
{
    CPenStroke s;
    TPenSample out;
    out.x = 42.0;
    double len = 7.0;
    // A refused call must leave both outputs as the caller had them, hence the marker values 42
    // and 7.
    EXPECT_FALSE(s.interpolate(0, 0.5, out, &len));
    EXPECT_EQ(out.x, 42.0);
    EXPECT_EQ(len, 7.0);

    CPenStroke straight = lineStroke({0.2, 0.4, 0.6}, 10.0);
    straight.setCurved(false);
    // At the last index both ends clamp to the last sample.
    ASSERT_TRUE(straight.interpolate(2, 0.5, out, &len));
    EXPECT_EQ(out.x, 20.0);
    EXPECT_EQ(out.pressure, 0.6);
    EXPECT_EQ(len, 0.0);

    for (bool curved : {false, true}) {
        CPenStroke line = lineStroke({0.2, 0.4, 0.6}, 10.0);
        line.setCurved(curved);
        // Each control index is clamped on its own, so at 1000 the four points coincide and x is
        // exactly 20. At index 2 in curved mode the sample before would still count, giving 20.625
        // at t = 0.5.
        ASSERT_TRUE(line.interpolate(1000, 0.5, out, &len));
        EXPECT_EQ(len, 0.0);
        EXPECT_EQ(out.x, 20.0);
        ASSERT_TRUE(line.interpolate(-5, 0.5, out, nullptr));
        EXPECT_EQ(out.x, 0.0);
        // Adding 1 to this index would overflow a signed int, so the index has to be limited
        // before its neighbours are worked out.
        ASSERT_TRUE(line.interpolate(std::numeric_limits<int>::max(), 0.0, out, nullptr));
        EXPECT_EQ(out.x, 20.0);
    }
}

TEST(PenStroke, InterpolatedTimeTruncatesAndWraps)
{
    CPenStroke s;
    s.setCurved(false);
    TPenSample a = point(0.0, 0.0, 0.5);
    TPenSample b = point(1.0, 0.0, 0.5);
    a.timeMs = 100;
    b.timeMs = 103;
    s.addSample(a);
    s.addSample(b);
    s.addSample(a); // back again: a negative difference
    TPenSample out;
    ASSERT_TRUE(s.interpolate(0, 0.5, out));
    EXPECT_EQ(out.timeMs, 101);
    ASSERT_TRUE(s.interpolate(1, 0.5, out));
    // Rounding down would give 101 here; truncation makes a backward step lose its fraction just
    // as a forward one does.
    EXPECT_EQ(out.timeMs, 102); // 103 + trunc(-1.5)

    CPenStroke w;
    w.setCurved(false);
    a.timeMs = std::numeric_limits<int32_t>::max() - 1;
    // The difference has to be taken modulo 2^32 to come out as 3. Half of it is 1.5, cut to 1,
    // which lands on the largest int32_t; a plain difference would be about -4.29 billion.
    b.timeMs = std::numeric_limits<int32_t>::min() + 1; // the clock wrapped: 3 ms later
    w.addSample(a);
    w.addSample(b);
    ASSERT_TRUE(w.interpolate(0, 1.0, out));
    EXPECT_EQ(out.timeMs, b.timeMs);
    ASSERT_TRUE(w.interpolate(0, 0.5, out));
    EXPECT_EQ(out.timeMs, std::numeric_limits<int32_t>::max());
}

// ---- Pressure post-processing

TEST(PenStroke, MeanOfThreeQuartersUsesTheFingerMultiplierAndFourSamplesGetNoFades)
{
    CBrushPP pp = plainPP();
    pp.setMultipliers(2.0, 0.8);
    pp.fadeInLen = 0.5; // fades need five samples
    pp.fadeOutLen = 0.5;
    // The mean is (0.5 + 1.0 + 0.75 + 0.75) / 4 = 0.75, which already counts as a finger, so the
    // factor is 0.8 and not 2.0.
    CPenStroke s = lineStroke({0.5, 1.0, 0.75, 0.75}, 10.0);
    s.applyPressureProcessing(pp);
    const double want[] = {0.4, 0.8, 0.6, 0.6};
    for (int i = 0; i < 4; ++i)
        EXPECT_DOUBLE_EQ(s.sample(i).pressure, want[i]) << i;

    // A mean of 0.5 lies below that limit, so the first multiplier applies: 0.5 * 1.5 = 0.75.
    CPenStroke light = lineStroke({0.5, 0.5, 0.5, 0.5}, 10.0);
    pp.setMultipliers(1.5, 0.8);
    light.applyPressureProcessing(pp);
    EXPECT_DOUBLE_EQ(light.sample(0).pressure, 0.75); // pen strokes take the stylus multiplier
}

TEST(PenStroke, FourSamplesStillGetInkPoolsAndNormalisation)
{
    CBrushPP pp = plainPP();
    // With four samples this fade is skipped: the first pressure ends at 0.9 / 1.5 = 0.6, where a
    // fade-in would have made it 0.
    pp.fadeInLen = 0.5;
    pp.setInkPool(0.0, 0.0, 0.0, 0.5, 0.6, 0.0, CBrushPP::kInkLinear);
    CPenStroke s = lineStroke({0.9, 0.9, 0.9, 0.9}, 10.0);
    s.applyPressureProcessing(pp);
    // Length 30, pool 15 long: +0.2 at distance 20, +0.6 at the end; then
    // everything divided by 1.5.
    const double want[] = {0.6, 0.6, 1.1 / 1.5, 1.0};
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(s.sample(i).pressure, want[i], 1e-12) << i;
}

TEST(PenStroke, LinearFadeIn)
{
    CBrushPP pp = plainPP();
    pp.setFade(0.2, 0.0, CBrushPP::kLinear);
    std::vector<double> pressures(11, 0.8);
    pressures[3] = 0.2; // replaced: with fades every pressure is M shaped
    // The fade scales a level of 0.8, the highest pressure given; the mean would be 8.2 / 11,
    // about 0.745. Sample 1 lies 10 into a fade 20 long, so it gets half, 0.4.
    CPenStroke s = lineStroke(pressures, 10.0);
    s.applyPressureProcessing(pp);
    EXPECT_DOUBLE_EQ(s.sample(0).pressure, 0.0);
    EXPECT_DOUBLE_EQ(s.sample(1).pressure, 0.4);
    EXPECT_DOUBLE_EQ(s.sample(3).pressure, 0.8);
    EXPECT_DOUBLE_EQ(s.sample(5).pressure, 0.8);
    EXPECT_DOUBLE_EQ(s.sample(10).pressure, 0.8);

    // Smooth fade-out at the end.
    pp.setFade(0.0, 0.5, CBrushPP::kSmooth);
    CPenStroke t = lineStroke(std::vector<double>(11, 1.0), 10.0);
    t.applyPressureProcessing(pp);
    EXPECT_DOUBLE_EQ(t.sample(5).pressure, 1.0);
    // The fade-out covers the last 50 units. Sample 8 is 20 from the end, so it takes the sine at
    // 20 / 50 = 0.4 of a quarter turn, about 0.588.
    EXPECT_NEAR(t.sample(8).pressure, std::sin(0.4 * 3.14159265358979323846 / 2.0), 1e-12);
    EXPECT_NEAR(t.sample(10).pressure, 0.0, 1e-12);
}

TEST(PenStroke, InkPoolAtTheStart)
{
    CBrushPP pp = plainPP();
    // The first three values describe the pool at the start (length, amount, random part) and the
    // next three the one at the end. Here it is 50 long, so sample 1 at 25 gets half of 0.4, and
    // the peak of 0.85 + 0.4 = 1.25 becomes the divisor.
    pp.setInkPool(0.5, 0.4, 0.0, 0.0, 0.0, 0.0, CBrushPP::kInkLinear);
    CPenStroke s = lineStroke({0.85, 0.85, 0.85, 0.85, 0.85}, 25.0);
    s.applyPressureProcessing(pp);
    // +0.4 at the start, +0.2 a quarter along, then divided by 1.25.
    const double want[] = {1.0, 1.05 / 1.25, 0.68, 0.68, 0.68};
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(s.sample(i).pressure, want[i], 1e-12) << i;

    // The drop shape: smoothstep instead of the line.
    pp.inkFunc = CBrushPP::kInkDrop;
    // Starting from 0.5 keeps the peak at 0.9, below 1, so no division follows and the added
    // amounts can be read directly.
    CPenStroke d = lineStroke({0.5, 0.5, 0.5, 0.5, 0.5}, 25.0);
    d.applyPressureProcessing(pp);
    EXPECT_NEAR(d.sample(0).pressure, 0.9, 1e-12);
    EXPECT_NEAR(d.sample(1).pressure, 0.5 + 0.4 * (1.0 - 0.5), 1e-12); // smoothstep(0.5) = 0.5
}

TEST(PenStroke, InkPoolRandomPartsDrawStartThenEnd)
{
    seedRandom(7);
    // Two separate statements fix the order of the draws: the first belongs to the start pool and
    // the second to the end pool.
    const double r1 = random01();
    const double r2 = random01();
    CBrushPP pp = plainPP();
    pp.setInkPool(0.1, 0.1, 0.2, 0.1, 0.05, 0.3, CBrushPP::kInkLinear);
    // Length 40 makes each pool 4 long, so with samples 10 apart only the two end samples are
    // raised. The sums stay below 1, which keeps normalisation out of the result.
    CPenStroke s = lineStroke({0.3, 0.3, 0.3, 0.3, 0.3}, 10.0);
    // Reseeding replays the same two numbers inside the call; any other draw in between would
    // shift them.
    seedRandom(7);
    s.applyPressureProcessing(pp);
    EXPECT_NEAR(s.sample(0).pressure, 0.3 + 0.1 + r1 * 0.2, 1e-12);
    EXPECT_NEAR(s.sample(4).pressure, 0.3 + 0.05 + r2 * 0.3, 1e-12);
    EXPECT_NEAR(s.sample(2).pressure, 0.3, 1e-12);
}

TEST(PenStroke, PostProcessingNeedsALength)
{
    CBrushPP pp = plainPP();
    pp.setMultipliers(3.0, 3.0);
    CPenStroke still;
    still.addSample(point(5.0, 5.0, 0.2));
    // Two samples on one spot give a length of 0, of which no fraction can be taken. The whole
    // step is then skipped, even the multiplier of 3.
    still.addSample(point(5.0, 5.0, 0.3));
    still.applyPressureProcessing(pp);
    EXPECT_EQ(still.sample(0).pressure, 0.2);
    CPenStroke empty;
    empty.applyPressureProcessing(pp);
    EXPECT_EQ(empty.count(), 0);
}
