// The guards every main-window command shares: whether a command must be
// refused now, whether the wheel must be left alone, and whether the main
// window's timers must keep away from the current canvas. They read the
// current canvas's state at the moment of the call and never wait.
#pragma once

namespace vemo {

class CCanvasCore;
class CPaintState;
class CToolState;

// Why commands are refused now, tested in this order; the first that holds
// wins.
enum TMenuRefusal : int {
    kMenuAllowed,
    kRefusedBrushing,    // a stroke is being painted
    kRefusedMouseDown,   // the pointer tool's pointer is down
    kRefusedWorking,     // the document runs a whole-document operation
    kRefusedEventLocked, // a long command holds the controller's event lock
};

// kMenuAllowed without a canvas.
TMenuRefusal menuRefusal(const CCanvasCore* canvas);
// The Debug Log line of a refusal ("isMenuForbidden Brushing", ...); null
// for kMenuAllowed.
const char* menuRefusalLogText(TMenuRefusal refusal);

// The tools that keep the wheel during a stroke: the selection, fill and
// move families, and the brush family while the brush draws a shape.
bool toolKeepsWheel(const CToolState& tool, const CPaintState& paint);

// A long command of the canvas's controller runs (its progress reports
// may let events in); false without a canvas.
bool isEventLocked(const CCanvasCore* canvas);

// The canvas's worker still holds queued pen events; false without one.
bool hasPendingPenEvents(const CCanvasCore* canvas);

// The edge scroll of a drag: -step when the position is within 3 pixels of
// the low edge (pos < 3), +step within 2 of the high edge (pos >= size - 2),
// else 0.
int edgeScrollStep(int pos, int size, int step);

} // namespace vemo

namespace vemo {

// What the edge scroll of a drag looks at besides the tool.
struct TEdgeScrollState {
    bool pointerDown = false;
    bool onlyShiftCtrlHeld = false; // no key other than Shift and Ctrl is held
    bool noKeyHeld = false;
    bool hasShapeVertex = false;    // the shape being drawn has a vertex
};

// A drag near the view's edge scrolls the view: with the pointer down for a
// box tool with only Shift and Ctrl held, for the gradient tool, or for a
// shape with a vertex and no key held; with the pointer up only the shape.
bool dragScrollsAtEdge(const CToolState& tool, const CPaintState& paint, const TEdgeScrollState& s);

} // namespace vemo
