/*
 * Answers yes-or-no and which-way questions about the current canvas, tool and paint state without
 * changing them. menuRefusal checks the canvas from the most specific activity to the controller's
 * lock, and its result can be turned into a log line; the remaining functions decide about the
 * wheel, queued pen events and scrolling at the view's edge.
 */
#include "ui/app/command_guards.h"

#include "_manga/manga_doc.h"
#include "_manga/tool_state.h"
#include "brush/paint_state.h"
#include "canvas/canvas_core.h"
#include "canvas/canvas_thread.h"
#include "canvas/command_frame.h"

namespace vemo {

TMenuRefusal menuRefusal(const CCanvasCore* canvas)
{
    if (!canvas)
        return kMenuAllowed;
    if (canvas->isStroking())
        return kRefusedBrushing;
    if (canvas->isPointerDown())
        return kRefusedMouseDown;
    const CMangaDoc* doc = canvas->document();
    // A canvas may have no document; the event lock below is still tested then.
    if (doc && doc->isBusy())
        return kRefusedWorking;
    if (isEventLocked(canvas))
        return kRefusedEventLocked;
    return kMenuAllowed;
}

const char* menuRefusalLogText(TMenuRefusal refusal)
{
    switch (refusal) {
    case kRefusedBrushing:
        return "isMenuForbidden Brushing";
    case kRefusedMouseDown:
        return "isMenuForbidden MouseDown";
    case kRefusedWorking:
        return "isMenuForbidden Working";
    case kRefusedEventLocked:
        return "isMenuForbidden EventLocked";
    case kMenuAllowed:
        break;
    }
    // Reached for kMenuAllowed and for a value outside the enum.
    return nullptr;
}

bool toolKeepsWheel(const CToolState& tool, const CPaintState& paint)
{
    if (tool.isSelectGroup() || tool.isFillGroup() || tool.isMoveGroup())
        return true;
    return tool.isBrushGroup() && paint.brushShapeMode != CPaintState::kFreehand;
}

bool isEventLocked(const CCanvasCore* canvas)
{
    return canvas && isCommandRunning(canvas->controller());
}

bool hasPendingPenEvents(const CCanvasCore* canvas)
{
    return canvas && canvas->worker() && canvas->worker()->hasPendingEvents();
}

int edgeScrollStep(int pos, int size, int step)
{
    // With size 100, positions up to 2 give -step, 3 to 97 give 0, and 98 upwards +step, positions
    // outside the view included. In a view so small that both edges match, the low edge wins.
    if (pos < 3)
        return -step;
    if (pos >= size - 2)
        return step;
    return 0;
}

} // namespace vemo

namespace vemo {

bool dragScrollsAtEdge(const CToolState& tool, const CPaintState& paint, const TEdgeScrollState& s)
{
    const bool shape = tool.shapeFillMode(paint) && s.noKeyHeld && s.hasShapeVertex;
    // The box and gradient tools scroll only during a press, while a shape that already has a
    // vertex scrolls between presses too.
    if (!s.pointerDown)
        return shape;
    return (tool.isRectOrEllipseTool() && s.onlyShiftCtrlHeld) || tool.isGradation() || shape;
}

} // namespace vemo
