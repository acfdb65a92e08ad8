/*
 * Gathers a freehand drag into an outline and hands it over as one request. begin empties the
 * shared point list, motion appends to it, and end moves it into the request with the paint
 * settings. m_dragging gates motion and end, so a press with Alt or Space held leads to a drag
 * that does nothing.
 */
#include "canvas/lasso_tools.h"

#include "brush/paint_state.h"
#include "canvas/manga_event.h"
#include "canvas/pointer_tool.h"
#include "canvas/shape_tools.h"

#include <utility>

namespace vemo {

CLassoTool::CLassoTool(CMangaEvent* controller, bool fill, const TLassoCommit* commit)
    : m_controller(controller), m_fill(fill), m_commit(commit)
{
}

TUpdateFlags CLassoTool::begin(const TToolEvent& event)
{
    CDragTool::begin(event);
    // Shift and Ctrl choose how the selection combines; Alt and Space are
    // other modes.
    const TToolModifiers& m = event.modifiers;
    m_dragging = event.button == kButtonPrimary && !m.alt && !m.space;
    m_controller->polylinePoints.clear();
    return 0;
}

TUpdateFlags CLassoTool::motion(const TToolEvent& event)
{
    if (m_dragging)
        m_controller->polylinePoints.push_back(event.canvas);
    return 0;
}

TUpdateFlags CLassoTool::end(const TToolEvent& /*event*/)
{
    if (!m_dragging)
        return 0;
    m_dragging = false;
    TLassoRequest request;
    request.fill = m_fill;
    // A moved-from vector has no promised content; the clear after it makes the list surely empty
    // for canEditSelection, which tests it.
    request.points = std::move(m_controller->polylinePoints);
    m_controller->polylinePoints.clear();
    if (request.points.size() < kMinPoints)
        return 0;
    if (const CPaintState* paint = m_controller->paintState()) {
        request.selectOp = effectiveSelectOp(paint->selectOperation, m_pressModifiers,
                                             modifierOverrideOf(*m_controller));
        request.colour = paint->drawColor();
        request.opacity = paint->fillLassoOpacity;
    }
    // A null pointer, an empty function and a refused commit all end alike, with nothing to
    // refresh.
    if (!m_commit || !*m_commit || !(*m_commit)(request))
        return 0;
    return m_fill ? update_flag::OBJECT_R | update_flag::LAYER : update_flag::LAYER;
}

void CLassoTool::cancel()
{
    if (m_dragging)
        m_controller->polylinePoints.clear();
    m_dragging = false;
}

} // namespace vemo
