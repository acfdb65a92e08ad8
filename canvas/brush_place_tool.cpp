#include "canvas/brush_place_tool.h"

#include "_manga/tool_state.h"
#include "brush/paint_state.h"
#include "canvas/manga_event.h"
#include "canvas/pointer_tool.h"

#include <cmath>
#include <utility>

namespace vemo {

namespace {

constexpr TUpdateFlags kStrokedFlags =
    update_flag::LAYER | update_flag::OBJECT | update_flag::NAVI;

bool isCornerShape(int shape)
{
    return shape == CPaintState::kShapePolyline || shape == CPaintState::kShapePolygon
           || shape == CPaintState::kShapeCurve;
}

} // namespace

CBrushPlaceTool::TMode CBrushPlaceTool::modeFor(int heldKeyMode, const CToolState& tools,
                                                const CPaintState& paint)
{
    if (!tools.isBrushGroup())
        return kNoPlacing;
    if (heldKeyMode == 5 && tools.isBrushSub3())
        return kPatternOrigin;
    // Ctrl is the one key the corners allow; Shift stands for the line.
    if (isCornerShape(paint.brushShapeMode))
        return heldKeyMode == 0 || heldKeyMode == 13 ? kCorners : kNoPlacing;
    if (heldKeyMode == 8 && paint.brushShapeMode == CPaintState::kFreehand)
        return kStraightLine;
    return kNoPlacing;
}

TUpdateFlags CBrushPlaceTool::begin(const TToolEvent& event)
{
    CDragTool::begin(event);
    const CToolState* tools = m_controller->toolState();
    const CPaintState* paint = m_controller->paintState();
    if (!tools || !paint || !m_controller->canEditSelection())
        return 0;
    switch (modeFor(m_controller->heldKeyMode, *tools, *paint)) {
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
    case kNoPlacing:
        break;
    }
    return 0;
}

TUpdateFlags CBrushPlaceTool::end(const TToolEvent& /*event*/)
{
    m_dragging = false;
    return 0;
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
    const std::vector<TPointD> points{pointer->lastStrokePoint, to};
    const bool drawn = m_commit && *m_commit && (*m_commit)(points, false, true);
    pointer->setLastStrokePoint(to.x, to.y);
    return drawn ? kStrokedFlags : 0;
}

TUpdateFlags CBrushPlaceTool::placeCorner(const TToolEvent& event)
{
    std::vector<TPointD>& corners = m_controller->polylinePoints;
    if (event.button == kButtonSecondary) {
        if (!corners.empty())
            corners.pop_back();
        return 0;
    }
    if (event.button != kButtonPrimary)
        return 0;
    // The centre of the pressed pixel.
    const TPointD corner(std::trunc(event.canvas.x) + 0.5, std::trunc(event.canvas.y) + 0.5);
    if (corners.empty() || corners.back().x != corner.x || corners.back().y != corner.y)
        corners.push_back(corner);
    return 0;
}

TUpdateFlags CBrushPlaceTool::finishCorners()
{
    std::vector<TPointD> points = std::move(m_controller->polylinePoints);
    m_controller->polylinePoints.clear();
    const CPaintState* paint = m_controller->paintState();
    if (!paint || points.size() < 2)
        return 0;
    const int shape = paint->brushShapeMode;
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
    return m_controller->pickLayerAt(int(std::trunc(m_press.x)), int(std::trunc(m_press.y)));
}

} // namespace vemo
