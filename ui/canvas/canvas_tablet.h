// The lean of a tablet pen as the pen samples carry it.
#pragma once

namespace vemo {

// A pen's two tilt angles (degrees) as the direction of its lean, in turns
// [0, 1) a quarter turn on from the x axis, and its altitude, 1 upright to
// 0 lying flat.
void tiltToAzimuthAltitude(double xTiltDegrees, double yTiltDegrees, double& azimuth, double& altitude);

} // namespace vemo

struct TTabletAngles {
    double azimuth = 0.25; // direction of the lean, fraction of a turn 0..1
    double altitude = 1.0; // 1 upright .. 0 lying flat; negative for the eraser end
};

// From Qt's two tilt angles (degrees, -60..60 on most tablets), through
// tiltToAzimuthAltitude; the eraser end's altitude is negative.
TTabletAngles tabletAngles(double xTiltDegrees, double yTiltDegrees, bool eraserEnd);
