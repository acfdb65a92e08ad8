// The drag-a-line tools: the gradation, drawn along the line from the press
// to the release, and the frame division, which cuts the comic frames along
// it. Each commits once, at the release, through the call its owner hands in.
#pragma once

#include "canvas/canvas_tool.h"

#include <functional>

namespace vemo {

class CMangaEvent;

// The centre of the pixel the point lies in: where the lines of these tools
// (and their guides) start and end.
TPointD pixelCentre(TPointD p);

// The gradation from start to end (document pixels, pixel centres); custom
// asks for the custom gradient. True when it recorded its undo entry.
using TGradationCommit = std::function<bool(TPointD start, TPointD end, bool custom)>;
// The frames divided along the line between two document pixels; withCtrl
// is the held Ctrl. True when it recorded its undo entry.
using TDivideCommit = std::function<bool(int x0, int y0, int x1, int y1, bool withCtrl)>;

// A drag of the controller's view.
class CLineDragTool : public CDragTool {
public:
    explicit CLineDragTool(CMangaEvent* controller) : m_controller(controller) {}

protected:
    CMangaEvent* m_controller; // not owned
};

class CGradationTool : public CLineDragTool {
public:
    // The gradient bar's fill list entry that stands for the custom gradient.
    static constexpr int kCustomGradient = 3;

    CGradationTool(CMangaEvent* controller, const TGradationCommit* commit)
        : CLineDragTool(controller), m_commit(commit)
    {
        m_snapsToGrid = true;
    }
    // Always the refresh of the panels the gradation touches, drawn or not;
    // Shift snaps the line to 45 degrees on screen, Space held at the press
    // or Ctrl or Alt at the release draw nothing.
    TUpdateFlags end(const TToolEvent& event) override;

private:
    const TGradationCommit* m_commit; // not owned
};

class CDivideTool : public CLineDragTool {
public:
    CDivideTool(CMangaEvent* controller, const TDivideCommit* commit)
        : CLineDragTool(controller), m_commit(commit)
    {
    }
    // The line snaps to 45 degrees on screen unless Shift is held.
    TUpdateFlags end(const TToolEvent& event) override;

private:
    const TDivideCommit* m_commit; // not owned
};

} // namespace vemo
