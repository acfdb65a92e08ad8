// The modifier keys held when a pointer event happened.
//
// The canvas window fills one for every press, move and release from the
// modifiers the window system reported with the event (Shift, Ctrl, Alt) and
// the Space presses and releases the window itself was given; the set
// travels with the event through the worker's queue to the tools. A tool
// decides from the set of its event, never from the key state at the time
// it handles the event: a queued event is handled after the keys may have
// changed, and a key pressed or released over another window never reached
// the canvas.
#pragma once

namespace vemo {

struct TToolModifiers {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    bool space = false;

    // No modifier at all.
    bool none() const { return !shift && !ctrl && !alt && !space; }
};

} // namespace vemo
