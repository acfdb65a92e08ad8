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

} // namespace vemo
