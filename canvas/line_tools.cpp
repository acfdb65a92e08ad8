/*
 * Turns a finished drag into one line for a commit callback. Both end methods lower the drag flag,
 * take the release point, snap the angle when there is a view, and then commit. The gradation runs
 * between pixel centres, the division between whole pixels.
 */
#include "canvas/line_tools.h"

#include "brush/paint_state.h"
#include "canvas/canvas_view.h"
#include "canvas/manga_event.h"

#include <cmath>

namespace vemo {

TPointD pixelCentre(TPointD p)
{
    // floor also rounds down below zero: 3.7 gives 3.5 and -0.2 gives -0.5, where a cast to int
    // would give 0.5.
    return TPointD(std::floor(p.x) + 0.5, std::floor(p.y) + 0.5);
}

TUpdateFlags CGradationTool::end(const TToolEvent& event)
{
    if (!m_dragging)
        return 0;
    m_dragging = false;
    m_pointer = event.snapped;
    const TUpdateFlags flags =
        update_flag::CHILD_R | update_flag::OBJECT_R | update_flag::NAVI | update_flag::LAYER;
    const TToolModifiers& m = event.modifiers;
    // The flag is already down here, so a drag that draws nothing is finished too.
    if (m_pressModifiers.space || m.space || m.ctrl || m.alt)
        return flags;
    const TPointD start = pixelCentre(m_press);
    TPointD end = pixelCentre(m_pointer);
    if (const CCanvasView* view = m_controller->view())
        CCanvasView::snapAngleOnScreenIf(m.shift, *view, start, end);
    const CPaintState* paint = m_controller->paintState();
    const bool custom = paint && paint->gradientFillIndex == kCustomGradient;
    if (m_commit && *m_commit)
        (*m_commit)(start, end, custom);
    return flags;
}

TUpdateFlags CDivideTool::end(const TToolEvent& event)
{
    if (!m_dragging)
        return 0;
    m_dragging = false;
    m_pointer = event.canvas;
    const int x0 = int(m_press.x);
    const int y0 = int(m_press.y);
    int x1 = int(m_pointer.x);
    int y1 = int(m_pointer.y);
    if (const CCanvasView* view = m_controller->view())
        CCanvasView::snapAngleIntUnless(event.modifiers.shift, *view, x0, y0, x1, y1);
    if (m_commit && *m_commit)
        (*m_commit)(x0, y0, x1, y1, event.modifiers.ctrl);
    return update_flag::OBJECT_R | update_flag::NAVI_R | update_flag::LAYER;
}

} // namespace vemo
