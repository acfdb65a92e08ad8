/*
 * Fills pen samples so that no field keeps an old value. Both setters write all eight fields
 * before they call clamp(), while assignLast copies a stored sample as it stands, without clamping
 * it.
 */
#include "brush/pen_sample.h"

#include "brush/pen_stroke.h"

namespace vemo {

namespace {

// Comparisons with NaN are false, so a value that is not a number passes
// through unchanged.
void clampInto(double& v, double lo, double hi)
{
    if (v < lo)
        v = lo;
    else if (v > hi)
        v = hi;
}

} // namespace

void TPenSample::set(double x_, double y_, double pressure_, double altitude_, int32_t timeMs_)
{
    x = x_;
    y = y_;
    pressure = pressure_;
    altitude = altitude_;
    timeMs = timeMs_;
    twist = 0.0;
    azimuth = 0.0;
    extra = 0.0;
    clamp();
}

void TPenSample::setPoint(double x_, double y_, double pressure_)
{
    x = x_;
    y = y_;
    pressure = pressure_;
    timeMs = 0;
    altitude = 0.0;
    twist = 0.0;
    azimuth = 0.0;
    extra = 0.0;
    clamp();
}

void TPenSample::clamp()
{
    clampInto(pressure, 0.0, 1.0);
    clampInto(twist, 0.0, 1.0);
    clampInto(azimuth, 0.0, 1.0);
    clampInto(extra, 0.0, 1.0);
    // The lower bound is -1 because the sign carries the eraser mark: with 0 as the bound, an
    // eraser sample of -0.6 would become a pen lying flat.
    clampInto(altitude, -1.0, 1.0);
}

void TPenSample::assignLast(const CPenStroke& stroke)
{
    const int n = stroke.count();
    if (n <= 0)
        clear();
    else
        *this = stroke.sample(n - 1);
}

} // namespace vemo
