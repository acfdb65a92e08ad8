/*
 * Keeps the press and the latest pointer of one drag for derived tools; the button, modifiers and
 * press point stay as begin took them.
 */
#include "canvas/canvas_tool.h"

namespace vemo {

TUpdateFlags CDragTool::begin(const TToolEvent& event)
{
    m_dragging = true;
    m_button = event.button;
    m_pressModifiers = event.modifiers;
    m_press = m_snapsToGrid ? event.snapped : event.canvas;
    m_pointer = m_press;
    return 0;
}

TUpdateFlags CDragTool::motion(const TToolEvent& event)
{
    if (m_dragging)
        m_pointer = m_snapsToGrid ? event.snapped : event.canvas;
    return 0;
}

} // namespace vemo
