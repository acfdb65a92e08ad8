// One pen, mouse or touch event as the canvas window saw it: the record
// that travels from the window through the worker's queue, the canvas core
// and the controller to the stroke tool.
//
// Everything a tool decides from is in it: the position, the pressure, the
// pen's angles, whether the pen was near the tablet, the time, which
// pointer it was and the modifier keys held with it. A queued event is
// handled after the pen and the keys moved on, so no tool reads the pen
// state or the key state of the moment instead.
#pragma once

#include "canvas/tool_modifiers.h"

#include <cstdint>

namespace vemo {

// The road a pen contact takes, chosen once when the contact begins and
// carried in every record of it, so that nothing that changes during the
// contact (a brush grown costly, threaded input switched, the worker's
// queue running empty) moves the rest of a stroke onto another road, where
// both roads or neither would draw it.
enum class TPenRoad : uint8_t {
    kUnset,  // no contact chose one (a hover, a caller below the window): the receiver decides
    kTablet, // the tablet's own samples draw at once on the interface thread; the pointer
             // events made of them only press and release the pointer tool
    kAtOnce, // the records go into the canvas core at once, on the interface thread
    kQueued, // the records go through the canvas worker's queue
};

struct TPenInput {
    double x = 0.0; // widget pixels
    double y = 0.0;
    double pressure = 0.0; // 0..1
    // As the tablet gave them (clamped when a stroke sample is made):
    // altitude -1..1 (negative for the eraser end), azimuth and twist
    // fractions of a turn. 0 for the mouse and touch without a tablet.
    double altitude = 0.0;
    double azimuth = 0.0;
    double twist = 0.0;
    // A tablet pen was known and near the tablet when the window saw the
    // event (also for the mouse events made of the pen).
    bool inProximity = false;
    int32_t timeMs = 0;      // elapsedMs() when the window saw the event
    int32_t pointerId = -1;  // -1 for mouse and tablet
    int32_t pointerType = 3; // 0 touch, 1 and 2 pen, 3 mouse left, 4 middle, 5 right
    TToolModifiers modifiers;
    TPenRoad road = TPenRoad::kUnset;

    TPenInput() = default;
    TPenInput(double px, double py, double p, int32_t id, int32_t type,
              const TToolModifiers& keys = TToolModifiers())
        : x(px), y(py), pressure(p), pointerId(id), pointerType(type), modifiers(keys)
    {
    }
    // A point for the tools below the canvas core, which know no pointer.
    TPenInput(double px, double py, double p, const TToolModifiers& keys = TToolModifiers())
        : x(px), y(py), pressure(p), modifiers(keys)
    {
    }
    // The same event at another position and pressure (a smoothed sample).
    TPenInput movedTo(double px, double py, double p) const
    {
        TPenInput moved = *this;
        moved.x = px;
        moved.y = py;
        moved.pressure = p;
        return moved;
    }
};

} // namespace vemo
