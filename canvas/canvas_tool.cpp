#include "canvas/canvas_tool.h"

#include "core/key_state.h"

namespace vemo {

TToolModifiers TToolModifiers::fromKeyState()
{
    TToolModifiers m;
    m.shift = isKeyDown(VK_SHIFT);
    m.ctrl = isKeyDown(VK_CONTROL);
    m.alt = isKeyDown(VK_MENU);
    m.space = isKeyDown(VK_SPACE);
    return m;
}

TUpdateFlags CDragTool::begin(const TToolEvent& event)
{
    m_dragging = true;
    m_button = event.button;
    m_pressModifiers = event.modifiers;
    m_press = event.canvas;
    m_pointer = event.canvas;
    return 0;
}

TUpdateFlags CDragTool::motion(const TToolEvent& event)
{
    if (m_dragging)
        m_pointer = event.canvas;
    return 0;
}

} // namespace vemo
