// The canvas window's pen edge (WidgetCanvas::atPenEdge), for the sources
// of the window's own input roads: its pen and key events and the timers
// that poll its worker.
#pragma once

#include "commands/memory_settle.h"
#include "ui/canvas/widget_canvas.h"

#include <new>
#include <utility>

template <class Input>
void WidgetCanvas::atPenEdge(Input&& input)
{
    const vemo::TMemoryMark mark = vemo::memoryMark(m_core.get());
    try {
        std::forward<Input>(input)();
    } catch (const std::bad_alloc&) {
        m_penOutOfMemory = true;
    }
    try {
        settlePenMemory(mark);
    } catch (const std::bad_alloc&) {
        // Settled again at the next event.
        m_penOutOfMemory = true;
    }
}
