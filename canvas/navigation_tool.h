// Moving the view by pointer: the hand scrolls, the rotate drag turns the
// view about its centre, and the zoom modes zoom by click or by drag. They
// run for the view tools (hand, rotate, zoom in, zoom out) and, whatever
// the tool, while the held keys stand for them (Space the hand; Space with
// Shift or Alt, or NonConvert, the rotation; Space with Ctrl zoom in, with
// Ctrl and Alt zoom out). The document is never touched, so there is nothing
// to record and a cancel only stops following the pointer.
//
// Threads: as the pointer tool.
#pragma once

#include "canvas/canvas_tool.h"

#include <cstdint>

namespace vemo {

class CMangaEvent;
class CToolState;

class CNavigationTool : public CCanvasTool {
public:
    enum TMode : int32_t {
        kNoNavigation = 0,
        kScroll = 1,
        kRotate = 2,
        kZoomIn = 3,  // by click, or by drag while the zoom keys are held
        kZoomOut = 4,
    };

    // The controller is not owned and outlives the tool.
    explicit CNavigationTool(CMangaEvent* controller) : m_controller(controller) {}

    // The navigation that a press with these modifiers starts, given the
    // controller's held-key mode and the tool chosen; none when the press
    // belongs to another tool. Ctrl stops the hand and rotation tools.
    static TMode modeFor(int heldKeyMode, const CToolState& tools, const TToolModifiers& modifiers);
    // Held-key modes that stand for a navigation whatever the tool.
    static bool isNavigationKeyMode(int heldKeyMode);

    TUpdateFlags begin(const TToolEvent& event) override;
    TUpdateFlags motion(const TToolEvent& event) override;
    TUpdateFlags end(const TToolEvent& event) override;
    void cancel() override;
    bool isDragging() const override { return m_mode != kNoNavigation; }

    TMode mode() const { return m_mode; }
    // A double click's rotation reset: the rotate drags of the next 500 ms
    // are ignored, so the rest of the click does not turn the view again.
    void noteRotationReset(uint32_t nowMs)
    {
        m_rotationResetMs = nowMs;
        m_rotationResetSeen = true;
    }

private:
    TUpdateFlags zoomDrag(const TToolEvent& event);
    TUpdateFlags zoomClick(TMode mode, const TToolEvent& event);
    // The last drawn after a scroll or turn: live while the settings ask.
    void redrawWhileMoving();

    CMangaEvent* m_controller; // not owned
    TMode m_mode = kNoNavigation;
    bool m_byKeys = false;     // the held keys chose the mode, not the tool
    bool m_zoomStepped = false; // a zoom drag made a step: no click zoom at release
    bool m_moved = false;
    TPointD m_last;   // window pixels of the last processed point
    TPointD m_press;  // window pixels of the press
    TPointD m_anchor; // where the zoom drag's displacement is measured from
    uint32_t m_rotationResetMs = 0;
    bool m_rotationResetSeen = false;
};

} // namespace vemo
