// The one interface every canvas tool family is built behind, and the record
// each of its calls receives.
//
// The pointer tool turns a press, drag, release, focus loss and plain move
// into begin, motion, end, cancel and hover of the tool the tool state names,
// and holds none of the tools' logic itself. Each call carries the sample of
// its event and the modifier set that came with that event, so a tool never
// asks the keyboard what was held: the key-state provider is read only when
// an event arrives without its own modifiers.
//
// Threads: as the pointer tool, on whichever thread runs the controller.
#pragma once

#include "brush/pen_sample.h"
#include "canvas/tool_modifiers.h"
#include "core/rect.h"
#include "history/update_flags.h"

#include <cstdint>

namespace vemo {

// One pointer event as a tool sees it.
struct TToolEvent {
    int32_t button = 0;  // TPointerButton of the press that started the drag
    TPointD screen;      // window pixels of the view
    TPointD canvas;      // document pixels
    TPointD snapped;     // canvas, on the grid point while the shape tools snap to the grid
    TPenSample sample;   // canvas position, pressure and time of the event
    TToolModifiers modifiers;
};

class CCanvasTool {
public:
    virtual ~CCanvasTool() = default;

    // The press that starts a drag.
    virtual TUpdateFlags begin(const TToolEvent& event) = 0;
    // Every move while the drag lasts.
    virtual TUpdateFlags motion(const TToolEvent& event) = 0;
    // The release: the tool commits what the drag made (at most one edit
    // command, and so at most one undo record).
    virtual TUpdateFlags end(const TToolEvent& event) = 0;
    // The drag is abandoned (focus loss, Escape, the tool changed under it):
    // nothing is committed and the tool is idle again.
    virtual void cancel() = 0;
    // A move with no drag running.
    virtual TUpdateFlags hover(const TToolEvent& /*event*/) { return 0; }
    // Between begin and end or cancel.
    virtual bool isDragging() const = 0;
};

// A tool that follows one drag from its press: the press and pointer in
// document pixels, the button and the modifier set of the press.
class CDragTool : public CCanvasTool {
public:
    TUpdateFlags begin(const TToolEvent& event) override;
    TUpdateFlags motion(const TToolEvent& event) override;
    void cancel() override { m_dragging = false; }
    bool isDragging() const override { return m_dragging; }

protected:
    bool m_dragging = false;
    // The press and the pointer follow the event's snapped position (the
    // shapes, the gradation) rather than its own.
    bool m_snapsToGrid = false;
    int32_t m_button = 0;
    TToolModifiers m_pressModifiers;
    TPointD m_press;
    TPointD m_pointer;
};

} // namespace vemo
