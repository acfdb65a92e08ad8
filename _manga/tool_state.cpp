/*
 * Answers questions about the current tool from CToolState's group and sub-tool codes, and turns
 * that tool into the brush that strokes use. A group's sub-tool code stays set while another group
 * is current, so each predicate checks the group as well as the code. Code 0, for instance, is at
 * once the brush, the rectangle fill and the rectangle selection.
 */
#include "_manga/tool_state.h"

#include "brush/paint_state.h"

namespace vemo {

CBrushInfo& applyBrushForTool(CPaintState& paint, const CToolState& tools, CBrushInfo* chosen)
{
    CBrushInfo* brush = chosen;
    // The three tests compare the same brushSub, so at most one replaces the chosen brush and
    // their order is free. For other tools the chosen pointer goes on as given, null included.
    if (tools.isBrushSub3())
        brush = &paint.patternBrush;
    if (tools.isLiquify())
        brush = &paint.liquifyBrush;
    if (tools.isDot())
        brush = &paint.dotBrush;
    return paint.setStrokeBrush(brush);
}

bool CToolState::isBrushLikeTool() const
{
    if (group == kBrushGroup)
        return brushSub == kBrushTool || brushSub == kEraserTool || brushSub == kPatternBrushTool
               || brushSub == kLiquifyTool;
    return isSelectPen();
}

bool CToolState::shapeFillMode(const CPaintState& paint) const
{
    switch (group) {
    case kFillGroup:
        return fillSub == kFillPolygonTool || fillSub == kFillLineTool || fillSub == kFillFrameTool;
    case kSelectGroup:
        return selectSub == kSelectPolygonTool;
    case kBrushGroup:
        // The brush sub-tool is not looked at, so with a polyline or polygon mode set this also
        // holds for the eraser and the dot pen.
        return paint.brushShapeMode == CPaintState::kShapePolyline
               || paint.brushShapeMode == CPaintState::kShapePolygon;
    default:
        return false;
    }
}

bool CToolState::isBrushCurveMode(const CPaintState& paint) const
{
    return group == kBrushGroup && paint.brushShapeMode == CPaintState::kShapeCurve;
}

bool CToolState::isLineDragTool(const CPaintState& paint) const
{
    return group == kGradationGroup || group == kDivideGroup || isViewSub5()
           || (group == kBrushGroup && paint.brushShapeMode == CPaintState::kShapeLine);
}

bool CToolState::isRectOrEllipseTool() const
{
    if (group == kSelectGroup)
        return selectSub == kSelectRectTool || selectSub == kSelectEllipseTool;
    if (group == kFillGroup)
        return fillSub == kFillRectTool || fillSub == kFillEllipseTool
               || fillSub == kFillRectFrameTool;
    return false;
}

bool CToolState::isLayerEditingTool() const
{
    switch (group) {
    case kBrushGroup:
    case kFillGroup:
    case kPathGroup:
    case kMoveGroup:
    case kTextGroup:
    case kGradationGroup:
        return true;
    default:
        return false;
    }
}

bool CToolState::guidesVisible(bool currentIsPenLayer) const
{
    if (group == kBrushGroup)
        return true;
    return currentIsPenLayer && (group == kPathGroup || group == kMoveGroup);
}

bool CToolState::isFillShapeOrSub56() const
{
    // This leans on the numeric order of TFillSub: codes 0 to 6 without the bucket's 4, which
    // leaves 0, 1, 2, 3, 5 and 6.
    return group == kFillGroup && fillSub != kBucketTool && fillSub != kFillLassoTool
           && fillSub >= kFillRectTool && fillSub <= kFillRectFrameTool;
}

bool CToolState::hasShape2() const
{
    if (group == kFillGroup)
        return fillSub == kFillRectTool || fillSub == kFillPolygonTool;
    if (group == kSelectGroup)
        return selectSub == kSelectRectTool || selectSub == kSelectPolygonTool;
    return false;
}

bool CToolState::hasShape1() const
{
    if (group == kFillGroup)
        return fillSub == kFillRectTool || fillSub == kFillEllipseTool;
    if (group == kSelectGroup)
        return selectSub == kSelectRectTool || selectSub == kSelectEllipseTool;
    return false;
}

} // namespace vemo
