// One sample of pen, mouse or touch input: the record that the canvas window,
// the controller and the tools hand to the stroke engine, and the element of
// every stroke's sample lists.
//
// Every setter ends with the clamp, so that no sample with a pressure or an
// angle outside its range reaches the stroke engine. x, y and the time stamp
// are never limited.
#pragma once

#include <cstdint>

namespace vemo {

class CPenStroke;

struct TPenSample {
    double x = 0.0; // in the space of whoever made the sample (window or document pixels)
    double y = 0.0;
    double pressure = 0.0; // 0 no contact .. 1 full pressure
    int32_t timeMs = 0;    // elapsedMs() of the sample; 0 when the maker gives none
    // -1..1: 1 upright, 0 lying flat; a negative value marks a sample whose
    // stroke erases (the pen's eraser end).
    double altitude = 0.0;
    double twist = 0.0;   // rotation about the pen's axis, fraction of a turn 0..1
    double azimuth = 0.0; // direction the pen leans in, fraction of a turn 0..1
    // 0..1: the pen speed of a stroke sample. Makers set 0; the stroke tool
    // writes the speed, and the pen stroke carries it through interpolation.
    double extra = 0.0;

    // Every field 0.
    void clear() { *this = TPenSample(); }

    // Stores the five fields, zeroes twist, azimuth and extra, then clamps.
    void set(double x, double y, double pressure, double altitude, int32_t timeMs);

    // A sample made from a bare point: time, altitude, twist, azimuth and
    // extra 0 (upright is not assumed), then the clamp.
    void setPoint(double x, double y, double pressure);

    // pressure, twist, azimuth and extra into [0, 1], altitude into [-1, 1].
    // A value that is not a number is left as it is.
    void clamp();

    // The stroke's last accepted sample, or every field 0 for an empty stroke.
    void assignLast(const CPenStroke& stroke);
};

} // namespace vemo
