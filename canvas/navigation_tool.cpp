/*
 * Turns a pointer drag or click into scrolling, rotating or zooming of the view. The press fixes
 * the mode, from the held key first and the selected tool second, and that mode stays in force
 * until release or cancel. Moves then change the view transform directly for scroll and rotate,
 * while zoom goes through the navigator, in steps or continuously. The release adds a single zoom
 * step if the drag made none. The navigator's dragging flag is raised at the press and lowered on
 * both ways out, so begin must be paired with end or cancel.
 */
#include "canvas/navigation_tool.h"

#include "_manga/canvas_settings.h"
#include "_manga/tool_state.h"
#include "canvas/canvas_view.h"
#include "canvas/manga_event.h"
#include "canvas/transform_state.h"
#include "canvas/view_navigator.h"
#include "canvas/view_transform.h"
#include "core/timer.h"

#include <cmath>
#include <cstdlib>

namespace vemo {

namespace {

// The held-key modes of the controller that stand for a navigation.
constexpr int kHeldHand = 1;
constexpr int kHeldRotate = 2;
constexpr int kHeldZoomIn = 6;
constexpr int kHeldZoomOut = 7;

// A zoom step also changes what the brush outline and the navigator show.
constexpr TUpdateFlags kZoomFlags =
    update_flag::CHILD_SCROLL | update_flag::NAVI | update_flag::BRUSHCONTROL;

// The rotate drags right after a double click's reset are ignored this long.
constexpr uint32_t kRotationResetQuietMs = 500;

uint32_t nowMs()
{
    return static_cast<uint32_t>(elapsedMs());
}

// A transform box is on the canvas: a view moved by keys is then redrawn
// with the box at once, live navigation or not.
bool viewHoldsTransform(const CCanvasView* view)
{
    const CTransformState* t = view ? view->transformState() : nullptr;
    return t && t->isActive();
}

} // namespace

// Must list the same values as the switch in modeFor: begin stores this answer as m_byKeys, and a
// key known only to the switch would zoom under the rules of the zoom tools, with no drag.
bool CNavigationTool::isNavigationKeyMode(int heldKeyMode)
{
    return heldKeyMode == kHeldHand || heldKeyMode == kHeldRotate || heldKeyMode == kHeldZoomIn
           || heldKeyMode == kHeldZoomOut;
}

// A held key wins over the selected tool. Ctrl takes the hand and the isViewSub1 tool out of
// navigation but leaves the two zoom tools in their mode; zoomClick then turns down a click with
// modifiers.
CNavigationTool::TMode CNavigationTool::modeFor(int heldKeyMode, const CToolState& tools,
                                                const TToolModifiers& modifiers)
{
    switch (heldKeyMode) {
    case kHeldHand:
        return kScroll;
    case kHeldRotate:
        return kRotate;
    case kHeldZoomIn:
        return kZoomIn;
    case kHeldZoomOut:
        return kZoomOut;
    default:
        break;
    }
    if (tools.isHand() && !modifiers.ctrl)
        return modifiers.shift ? kRotate : kScroll;
    if (tools.isViewSub1() && !modifiers.ctrl)
        return kRotate;
    if (tools.isViewSub3())
        return kZoomIn;
    if (tools.isViewSub4())
        return kZoomOut;
    return kNoNavigation;
}

TUpdateFlags CNavigationTool::begin(const TToolEvent& event)
{
    const CToolState* tools = m_controller->toolState();
    m_mode = tools ? modeFor(m_controller->heldKeyMode, *tools, event.modifiers) : kNoNavigation;
    m_byKeys = isNavigationKeyMode(m_controller->heldKeyMode);
    m_zoomStepped = false;
    m_moved = false;
    m_last = event.screen;
    m_press = event.screen;
    m_anchor = event.screen;
    if (CCanvasView* view = m_controller->view())
        view->navigator()->setDragging(m_mode != kNoNavigation);
    return 0;
}

// Dereferences the view unchecked, so the caller tests it first, as motion does. With live
// navigation off and no transform being scrolled, only the scroll bars follow the drag here.
void CNavigationTool::redrawWhileMoving()
{
    CCanvasView* view = m_controller->view();
    const CCanvasSettings* settings = m_controller->canvasSettings();
    if (m_mode == kScroll && viewHoldsTransform(view))
        view->updateWithOptions(viewOptionsUnfiltered());
    else if (settings && settings->liveNavigation)
        view->updateWithOptions(viewOptionsRotation());
    view->syncScrollBars();
}

TUpdateFlags CNavigationTool::motion(const TToolEvent& event)
{
    CCanvasView* view = m_controller->view();
    if (!view || m_mode == kNoNavigation)
        return 0;
    const TPointD at = event.screen;
    switch (m_mode) {
    case kScroll:
        if (at.x == m_last.x && at.y == m_last.y)
            return 0;
        view->transform()->scrollByScreen(at.x - m_last.x, at.y - m_last.y);
        m_last = at;
        m_moved = true;
        redrawWhileMoving();
        return 0;
    case kRotate: {
        // The pointer is still tracked during the quiet time, so the first drag after it turns by
        // its own small step and not by all the movement that was ignored.
        if (m_rotationResetSeen && nowMs() - m_rotationResetMs < kRotationResetQuietMs) {
            m_last = at;
            return 0;
        }
        const double cx = double(view->width() / 2);
        const double cy = double(view->height() / 2);
        // The angle the pointer swept around the view centre since the last event. Crossing the
        // negative x axis can give a step such as -358 degrees instead of 2, which is the same
        // turn.
        const double step =
            std::atan2(at.y - cy, at.x - cx) - std::atan2(m_last.y - cy, m_last.x - cx);
        m_last = at;
        if (step == 0.0 || !std::isfinite(step))
            return 0;
        CViewTransform& t = *view->transform();
        // Mirroring reverses the sense of a turn on screen, so the sign flips with it.
        t.rotateBy(t.isMirrored() ? step : -step);
        m_moved = true;
        redrawWhileMoving();
        return 0;
    }
    case kZoomIn:
    case kZoomOut:
        // With the zoom tools a drag does nothing; their zoom waits for the release in zoomClick.
        return m_byKeys ? zoomDrag(event) : 0;
    default:
        return 0;
    }
}

// Measures from m_anchor, which moves only when a step is made, so slow movement adds up over
// several events. In stepped mode a vertical drag from y 100 first zooms at 161 (61 is over 60);
// the anchor is then 161 and the next step comes at 192 (31 is over 30). Inversion applies to the
// vertical axis only.
TUpdateFlags CNavigationTool::zoomDrag(const TToolEvent& event)
{
    CCanvasView* view = m_controller->view();
    const CCanvasSettings* settings = m_controller->canvasSettings();
    const int axis = settings ? settings->zoomDragAxis : 0;
    const bool invert = settings && settings->invertZoomDirection;
    const bool continuous = settings && settings->zoomDragMode == 1;
    int m = axis == 1 ? int(event.screen.x - m_anchor.x) : int(event.screen.y - m_anchor.y);
    if (axis != 1 && invert)
        m = -m;
    const int threshold = continuous ? (m_zoomStepped ? 1 : 15) : (m_zoomStepped ? 30 : 60);
    if (std::abs(m) <= threshold)
        return 0;
    const int px = int(m_press.x), py = int(m_press.y);
    if (continuous) {
        // Read before setZoom, because the conversion depends on the zoom: this is the canvas
        // point under the press at the old scale. With m at 25 the zoom is then multiplied by 1.2.
        const TPointD fixed = view->screenToCanvas(m_press.x, m_press.y);
        CViewTransform& t = *view->transform();
        t.setZoom(t.zoom() * (1.0 + m / 125.0));
        view->navigator()->zoomAt(fixed.x, fixed.y, px, py);
    } else if (m < 0) {
        view->navigator()->zoomOutAt(px, py);
    } else {
        view->navigator()->zoomInAt(px, py);
    }
    m_anchor = event.screen;
    m_zoomStepped = true;
    m_moved = true;
    return kZoomFlags;
}

TUpdateFlags CNavigationTool::zoomClick(TMode mode, const TToolEvent& event)
{
    CCanvasView* view = m_controller->view();
    // A drag that has already zoomed must not gain one more step from its release.
    if (m_zoomStepped)
        return 0;
    const int x = int(event.screen.x), y = int(event.screen.y);
    // With a held key any button and any modifiers will do, and the zoom is about the release
    // point, whereas zoomDrag works about the press point.
    if (m_byKeys) {
        if (mode == kZoomOut)
            view->navigator()->zoomOutAt(x, y);
        else
            view->navigator()->zoomInAt(x, y);
        return kZoomFlags;
    }
    // The zoom tools zoom about the view centre, and only by a plain click.
    if (event.button != 1 || !event.modifiers.none())
        return 0;
    if (mode == kZoomOut)
        view->navigator()->zoomOut();
    else
        view->navigator()->zoomIn();
    return kZoomFlags;
}

TUpdateFlags CNavigationTool::end(const TToolEvent& event)
{
    // The mode is copied and cleared before the view is tested, so even without a view no later
    // motion goes on navigating.
    const TMode mode = m_mode;
    CCanvasView* view = m_controller->view();
    m_mode = kNoNavigation;
    if (!view)
        return 0;
    view->navigator()->setDragging(false);
    TUpdateFlags flags = 0;
    if (mode == kZoomIn || mode == kZoomOut)
        flags |= zoomClick(mode, event);
    if (mode == kScroll || mode == kRotate || m_moved) {
        // While keys are still held (Space for the hand) the view is
        // finished when they go up: the navigation may go on at once.
        if (m_controller->isKeyTrackerBusy())
            m_controller->finishNavigation();
        flags |= update_flag::NAVI;
    }
    return flags;
}

void CNavigationTool::cancel()
{
    if (m_mode == kNoNavigation)
        return;
    m_mode = kNoNavigation;
    if (CCanvasView* view = m_controller->view()) {
        view->navigator()->setDragging(false);
        // Where the view went stays: only the unfinished redraw is made good.
        m_controller->finishNavigation();
    }
}

} // namespace vemo
