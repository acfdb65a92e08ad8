/*
 * Both soft dab falloffs share one bell-shaped curve and differ only in its divisor.
 */
#include "blend/dab_profile.h"

#include <cmath>

namespace vemo {

namespace {

double profile(double t, double exponent, double divisor)
{
    const double d = exponent == 1.0 ? t : std::pow(t, exponent);
    double v = std::exp(-(d * d) / divisor);
    // The factor is 1 at d = 0.9, so the fade starts without a step; at d = 0.95 it halves v.
    if (d >= 0.9)
        v = v * ((1.0 - d) * 10.0);
    return v;
}

} // namespace

double softDabProfile(double t, double exponent)
{
    return profile(t, exponent, 0.1458);
}

double softDabProfileWide(double t, double exponent)
{
    return profile(t, exponent, 0.22217778);
}

} // namespace vemo
