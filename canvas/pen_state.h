// What the tablet pen is doing: its last position, pressure, altitude,
// azimuth and twist, whether a tablet pen has been seen at all and whether
// the pen is near the tablet now.
//
// One record serves the whole process: the application state creates it
// before any canvas window and destroys it at exit; every canvas controller
// keeps a pointer to it. The canvas window's tablet handler writes the
// sample values on every tablet event; the tablet application writes the
// proximity flags. Values are stored as the tablet gave them: clamping
// happens only when a pen sample is made from them.
//
// Written and read on the GUI thread only; the canvas worker thread gets pen
// values inside its queued events and never reads this record.
#pragma once

namespace vemo {

class CPenState {
public:
    bool tabletActive = false; // a tablet pen has entered proximity once; never cleared
    bool inProximity = false;  // the pen is near the tablet now
    double x = 0.0;            // last position, canvas window pixels
    double y = 0.0;
    double pressure = 0.0; // 0..1 as the tablet event gave it
    double twist = 0.0;    // rotation about the pen's axis, fraction of a turn
    double altitude = 0.0; // -1..1, negative for the eraser end
    double azimuth = 0.0;  // direction of lean, fraction of a turn

    CPenState() = default;
    ~CPenState() = default;

    // Stores the four values unchanged.
    void setSample(double x, double y, double pressure, double altitude);
    void setAzimuth(double azimuth);

    // The pen came near the tablet: a tablet is known from now on.
    void enterProximity();
    // The pen left; the tablet stays known.
    void leaveProximity() { inProximity = false; }
    // A tablet pen is known and near the tablet now.
    bool isInProximity() const { return tabletActive && inProximity; }
};

} // namespace vemo
