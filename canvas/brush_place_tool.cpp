/*
 * Turns presses and releases of the brush into point paths and hands them to the commit that
 * strokes them. A press fixes the mode: the straight line, the corner and the pattern's source
 * point act at once, while a dragged shape waits for the release. Corners gather in the controller
 * until finishCorners strokes and empties them, and the straight line starts from the last stroke
 * point kept by the pointer tool. Refresh flags for a stroke are returned only when the commit
 * reports that it drew. The layer pick at the end shares just the press and release handling.
 */
#include "canvas/brush_place_tool.h"

#include "_manga/tool_state.h"
#include "brush/paint_state.h"
#include "canvas/canvas_view.h"
#include "canvas/manga_event.h"
#include "canvas/pointer_tool.h"
#include "canvas/polygon_tools.h"
#include "canvas/view_transform.h"
#include "draw/shape_outlines.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace vemo {

namespace {

constexpr TUpdateFlags kStrokedFlags =
    update_flag::LAYER | update_flag::OBJECT | update_flag::NAVI;

bool isDragShape(int shape)
{
    return shape == CPaintState::kShapeLine || shape == CPaintState::kShapeRect
           || shape == CPaintState::kShapeEllipse;
}

bool isCornerShape(int shape)
{
    return shape == CPaintState::kShapePolyline || shape == CPaintState::kShapePolygon
           || shape == CPaintState::kShapeCurve;
}

// The dot pen's dot side, 0 for the other brushes.
int dotPenSize(const CMangaEvent& controller)
{
    const CToolState* tools = controller.toolState();
    const CPaintState* paint = controller.paintState();
    if (!tools || !paint || !tools->isDot())
        return 0;
    // At least 1, because 0 tells dragShapePath that the brush is not the dot pen.
    return std::max(1, paint->currentBrush().options.dotSize);
}

} // namespace

CBrushPlaceTool::TMode CBrushPlaceTool::modeFor(int heldKeyMode, const CToolState& tools,
                                                const CPaintState& paint)
{
    if (!tools.isBrushGroup())
        return kNoPlacing;
    // Tested before the shapes, so with this brush the source point wins whatever the draw mode
    // is.
    if (heldKeyMode == 5 && tools.isBrushSub3())
        return kPatternOrigin;
    // Ctrl is the one key the corners allow; Shift stands for the line.
    if (isCornerShape(paint.brushShapeMode))
        return heldKeyMode == 0 || heldKeyMode == 13 ? kCorners : kNoPlacing;
    // Shift squares the dragged shapes and snaps their lines.
    if (isDragShape(paint.brushShapeMode))
        return heldKeyMode == 0 || heldKeyMode == 8 || heldKeyMode == 13 ? kDragShape
                                                                          : kNoPlacing;
    if (heldKeyMode == 8 && paint.brushShapeMode == CPaintState::kFreehand)
        return kStraightLine;
    return kNoPlacing;
}

TUpdateFlags CBrushPlaceTool::begin(const TToolEvent& event)
{
    CDragTool::begin(event);
    m_pressSnapped = event.snapped;
    // Cleared before the checks, so that a refused press does not leave the previous press's mode
    // for end to act on.
    m_mode = kNoPlacing;
    const CToolState* tools = m_controller->toolState();
    const CPaintState* paint = m_controller->paintState();
    if (!tools || !paint || !m_controller->canEditSelection())
        return 0;
    m_mode = modeFor(m_controller->heldKeyMode, *tools, *paint);
    switch (m_mode) {
    case kStraightLine:
        return placeLine(event);
    case kPatternOrigin: {
        CPointerTool* pointer = m_controller->pointerTool();
        pointer->patternSourceX = int(std::trunc(event.canvas.x));
        pointer->patternSourceY = int(std::trunc(event.canvas.y));
        pointer->patternOriginSet = true;
        return update_flag::TOOL;
    }
    case kCorners:
        return placeCorner(event);
    case kDragShape:
    case kNoPlacing:
        break;
    }
    return 0;
}

TUpdateFlags CBrushPlaceTool::end(const TToolEvent& event)
{
    if (!m_dragging)
        return 0;
    // Cleared before stroking, so a second release without a new press does nothing.
    m_dragging = false;
    return m_mode == kDragShape && m_button == kButtonPrimary ? strokeDragShape(event) : 0;
}

std::vector<TPointD> CBrushPlaceTool::dragShapePath(int shape, TPointD press, TPointD pointer,
                                                    bool square, double viewRotation, int dotSize)
{
    std::vector<TPointD> path;
    if (shape == CPaintState::kShapeLine) {
        // Both ends move to the centre of their pixel: 10.3 becomes 10.5. The line ignores square,
        // the rotation and the dot size, and a drag within one pixel gives two equal points.
        path.emplace_back(std::trunc(press.x) + 0.5, std::trunc(press.y) + 0.5);
        path.emplace_back(std::trunc(pointer.x) + 0.5, std::trunc(pointer.y) + 0.5);
        return path;
    }
    double w = pointer.x - press.x, h = pointer.y - press.y;
    if (square) {
        // The longer side wins and each direction is kept: a drag of 30 by -12 becomes 30 by -30,
        // still growing up and to the right from the press.
        const double side = std::max(std::fabs(w), std::fabs(h));
        w = w < 0.0 ? -side : side;
        h = h < 0.0 ? -side : side;
    }
    double left = std::min(press.x, press.x + w), right = std::max(press.x, press.x + w);
    double top = std::min(press.y, press.y + h), bottom = std::max(press.y, press.y + h);
    if (dotSize > 0 && shape == CPaintState::kShapeRect) {
        // With a dot of 4, edges at 10.2 and 50.4 round to 10 and 50 and the path runs at 12 and
        // 48, so the dots cover 10 to 14 and 46 to 50.
        const double inset = dotSize / 2.0;
        left = std::round(left) + inset;
        right = std::round(right) - inset;
        top = std::round(top) + inset;
        bottom = std::round(bottom) - inset;
    }
    const double cx = (left + right) / 2.0, cy = (top + bottom) / 2.0;
    if (shape == CPaintState::kShapeEllipse) {
        // Both sizes are one less than the box's: a box of 21 by 11 passes 20 and 10. The rotation
        // goes in here because this branch returns before the turn below.
        ellipseOutline(path, cx, cy, right - left - 1.0, bottom - top - 1.0, viewRotation);
        if (!path.empty())
            path.push_back(path.front());
        return path;
    }
    // The first corner is repeated at the end, since a path is stroked open unless it comes back
    // to its start.
    path = {{left, top}, {right, top}, {right, bottom}, {left, bottom}, {left, top}};
    // Upright on the screen: turned with the view about the centre.
    if (viewRotation != 0.0) {
        const double c = std::cos(viewRotation), s = std::sin(viewRotation);
        // A quarter turn about the centre (50, 50) takes (70, 50) to (50, 70). The centre itself
        // stays put, which is what brushShapeBox relies on.
        for (TPointD& p : path)
            p = TPointD(cx + c * (p.x - cx) - s * (p.y - cy), cy + s * (p.x - cx) + c * (p.y - cy));
    }
    return path;
}

void CBrushPlaceTool::brushShapeBox(const CCanvasView& view, TPointD press, TPointD pointer,
                                    bool square, TPointD& from, TPointD& to)
{
    // The box is formed between the screen positions, because in a turned view the upright box
    // between the document points has other corners than the one seen on the screen.
    TPointD a = view.canvasToScreen(press.x, press.y);
    const TPointD b = view.canvasToScreen(pointer.x, pointer.y);
    double d = b.x - a.x, e = b.y - a.y;
    if (square) {
        const double side = std::max(std::fabs(d), std::fabs(e));
        d = d < 0.0 ? -side : side;
        e = e < 0.0 ? -side : side;
    }
    // Makes `a` the top left corner with sides that are not negative: a press at (100, 80) and a
    // pointer at (60, 110) give the corner (60, 80) and sides 40 and 30.
    if (d < 0.0) {
        a.x += d;
        d = -d;
    }
    if (e < 0.0) {
        a.y += e;
        e = -e;
    }
    // Only the centre is mapped back. The sides are lengths, which a turn leaves alone, so
    // dividing by the zoom is enough: 40 by 30 at zoom 2 becomes 20 by 15. A zoom that is not
    // positive counts as 1, which avoids dividing by zero.
    const TPointD c = view.screenToCanvas(a.x + d / 2.0, a.y + e / 2.0);
    const double zoom = view.transform()->zoom() > 0.0 ? view.transform()->zoom() : 1.0;
    const double w = d / zoom, h = e / zoom;
    from = TPointD(c.x - w / 2.0, c.y - h / 2.0);
    to = TPointD(from.x + w, from.y + h);
}

TUpdateFlags CBrushPlaceTool::strokeDragShape(const TToolEvent& event)
{
    const CPaintState* paint = m_controller->paintState();
    const CCanvasView* view = m_controller->view();
    if (!paint)
        return 0;
    const int shape = paint->brushShapeMode;
    const bool shift = event.modifiers.shift && !event.modifiers.ctrl;
    bool square = shift || paint->brushShapeFlag;
    TPointD from = m_press;
    TPointD end = event.canvas;
    const double rotation = view ? view->transform()->rotation() : 0.0;
    if (shape == CPaintState::kShapeLine) {
        // Shift turns a line to the nearest 45 degrees on the screen.
        if (shift && view)
            view->snapAngleOnScreen(m_press, end);
    } else if (rotation != 0.0 && view) {
        // The box the user dragged is the screen's: its corners stay under
        // the press and the release whatever the view's turn.
        brushShapeBox(*view, m_press, event.canvas, square, from, end);
        // The sides were made equal on the screen already, so dragShapePath takes the box as it
        // is.
        square = false;
    } else {
        // Both corners come from the snapped positions, so the press and the release lie on the
        // same grid.
        from = m_pressSnapped;
        end = event.snapped;
    }
    const std::vector<TPointD> path =
        dragShapePath(shape, from, end, square, rotation, dotPenSize(*m_controller));
    // A line keeps its smoothing (its dabs follow the pen's spacing); the
    // outlines are stroked as drawn.
    const bool smooth = shape == CPaintState::kShapeLine;
    // An outline may come back empty, and the commit may be a null pointer or an empty function,
    // which would throw when called; all of these are ruled out before the call.
    if (path.size() < 2 || !m_commit || !*m_commit || !(*m_commit)(path, false, smooth))
        return 0;
    return kStrokedFlags;
}

TUpdateFlags CBrushPlaceTool::placeLine(const TToolEvent& event)
{
    CPointerTool* pointer = m_controller->pointerTool();
    const TPointD to = event.canvas;
    // With no stroke before it there is nothing to join: the click only
    // marks where the next line starts.
    if (!pointer->hasLastStrokePoint()) {
        pointer->setLastStrokePoint(to.x, to.y);
        return 0;
    }
    // The old end point is copied into the path before it is overwritten below.
    const std::vector<TPointD> points{pointer->lastStrokePoint, to};
    const bool drawn = m_commit && *m_commit && (*m_commit)(points, false, true);
    // Moved on even when nothing was drawn, so the next line starts at this click: presses at A, B
    // and C give the lines A to B and B to C.
    pointer->setLastStrokePoint(to.x, to.y);
    return drawn ? kStrokedFlags : 0;
}

TUpdateFlags CBrushPlaceTool::placeCorner(const TToolEvent& event)
{
    // The centre of the pressed pixel.
    clickCorner(m_controller->polylinePoints, event.button,
                TPointD(std::trunc(event.canvas.x) + 0.5, std::trunc(event.canvas.y) + 0.5));
    return 0;
}

TUpdateFlags CBrushPlaceTool::finishCorners()
{
    // The corners are taken out before the checks, so they are gone even when nothing is stroked.
    // The clear is needed because a moved-from vector is not guaranteed to be empty.
    std::vector<TPointD> points = std::move(m_controller->polylinePoints);
    m_controller->polylinePoints.clear();
    const CPaintState* paint = m_controller->paintState();
    if (!paint || points.size() < 2)
        return 0;
    const int shape = paint->brushShapeMode;
    // Corners A, B, C become A, B, C, A; a polygon of only two corners runs there and back.
    if (shape == CPaintState::kShapePolygon)
        points.push_back(points.front());
    const bool curve = shape == CPaintState::kShapeCurve;
    if (!m_commit || !*m_commit || !(*m_commit)(points, false, curve))
        return 0;
    return kStrokedFlags;
}

// ---- CLayerPickTool

TUpdateFlags CLayerPickTool::end(const TToolEvent& /*event*/)
{
    if (!m_dragging)
        return 0;
    m_dragging = false;
    if (m_button != kButtonPrimary || !m_controller->canStartDrag())
        return 0;
    // The pixel of the press counts, not that of the release, so moving the pointer in between
    // does not change which layer is picked.
    return m_controller->pickLayerAt(int(std::trunc(m_press.x)), int(std::trunc(m_press.y)));
}

} // namespace vemo
