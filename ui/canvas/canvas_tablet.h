// The lean of a tablet pen as the pen samples carry it.
#pragma once

struct TTabletAngles {
    double azimuth = 0.0;  // direction of the lean, fraction of a turn 0..1
    double altitude = 1.0; // 1 upright .. 0 lying flat; negative for the eraser end
};

// From Qt's two tilt angles (degrees, -60..60 on most tablets).
TTabletAngles tabletAngles(double xTiltDegrees, double yTiltDegrees, bool eraserEnd);
