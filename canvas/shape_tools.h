// The selection and fill shapes drawn by dragging: rectangles, ellipses and
// rectangle frames from the press point to the release point.
//
// While the drag runs, the pointer tool shows the shape it would make as the
// tool's guide (canvas/guide_overlay.h). A drag commits once, at its end,
// through the shape commit the owner hands in: one edit command, so one undo
// record, per finished drag and none for a cancelled one. The commit is where the selection and fill commands are
// called; it returns whether the command recorded its entry.
#pragma once

#include "canvas/canvas_tool.h"

#include <cstdint>
#include <functional>

namespace vemo {

class CCanvasView;
class CMangaEvent;

// A dragged shape in document pixels: x, y, w, h (w and h may be negative)
// and sw, sh, the extent of the drag on screen in document units.
struct TShapeRect {
    double x = 0.0;
    double y = 0.0;
    double w = 0.0;
    double h = 0.0;
    double sw = 0.0;
    double sh = 0.0;
};

// The shape from the press to the pointer (document pixels) as the view
// shows them: square makes both extents the larger one, each keeping its
// sign; a rotated view gives the rectangle that is upright on screen; from
// centre doubles the extents about the press point.
TShapeRect shapeRect(const CCanvasView& view, TPointD press, TPointD pointer, bool square,
                     bool fromCentre);

// The rounded-corner rate of an option bar's list, given in percent: clamped
// to 0..100 (NaN counts as 0) and turned into 0..1.
double cornerRateFromPercent(double percent);
// The corner radius of a w by h shape with the rate (clamped to 0..1, NaN
// as 0): never more than half the shorter side, so the outline cannot cross
// itself.
double cornerRadius(double w, double h, double rate);

// The selection operation of a drag: the tool bar's, replaced by add while
// only Shift is held, subtract while only Ctrl is held and intersect while
// both are. The tool state's modifier override (1 Shift, 2 Ctrl, 3 both)
// stands for the keys, as it does for the controller's combine mode.
int effectiveSelectOp(int toolBarOp, const TToolModifiers& modifiers, int modifierOverride = 0);
// The override of the controller's tool state, 0 without one.
int modifierOverrideOf(const CMangaEvent& controller);

enum TShapeKind : int32_t {
    kShapeSelectRect = 0,
    kShapeSelectEllipse = 1,
    kShapeFillRect = 2,
    kShapeFillEllipse = 3,
    kShapeFillRectFrame = 4,
};

bool isFillShape(TShapeKind kind);

// What a finished drag asks of the engine.
struct TShapeRequest {
    TShapeKind kind = kShapeSelectRect;
    TShapeRect rect;
    int32_t selectOp = 0;       // TSelectOp, for the selection shapes
    uint32_t colour = 0;        // for the fills: draw colour, background for the secondary button
    int32_t opacity = 255;      // the fill bar's opacity
    double cornerRate = 0.0;    // 0..1 of half the shorter side
};

using TShapeCommit = std::function<bool(const TShapeRequest&)>;

class CShapeTool : public CDragTool {
public:
    // Neither pointer is owned; both outlive the tool. The commit may be
    // empty, and then a finished drag commits nothing.
    CShapeTool(CMangaEvent* controller, TShapeKind kind, const TShapeCommit* commit);

    TShapeKind kind() const { return m_kind; }

    TUpdateFlags begin(const TToolEvent& event) override;
    TUpdateFlags motion(const TToolEvent& event) override;
    TUpdateFlags end(const TToolEvent& event) override;

    // The shape the drag would commit now.
    TShapeRect currentRect() const;

private:
    CMangaEvent* m_controller; // not owned
    TShapeKind m_kind;
    const TShapeCommit* m_commit; // not owned
};

} // namespace vemo
