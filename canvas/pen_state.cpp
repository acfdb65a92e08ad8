/*
 * Writes the shared pen record with no range check; entering proximity sets both flags that
 * isInProximity needs together.
 */
#include "canvas/pen_state.h"

namespace vemo {

void CPenState::setSample(double x_, double y_, double pressure_, double altitude_)
{
    x = x_;
    y = y_;
    pressure = pressure_;
    altitude = altitude_;
}

void CPenState::setAzimuth(double azimuth_)
{
    azimuth = azimuth_;
}

void CPenState::enterProximity()
{
    tabletActive = true;
    inProximity = true;
}

} // namespace vemo
