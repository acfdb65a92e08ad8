#include "_manga/tool_state.h"

#include "brush/paint_state.h"

namespace vemo {

bool CToolState::isBrushLikeTool() const
{
    if (group == kBrushGroup)
        return brushSub == 0 || brushSub == 1 || brushSub == 3 || brushSub == 4;
    return isSelectPen();
}

bool CToolState::shapeFillMode(const CPaintState& paint) const
{
    switch (group) {
    case kFillGroup:
        return fillSub == 2 || fillSub == 3 || fillSub == 5;
    case kSelectGroup:
        return selectSub == 2;
    case kBrushGroup:
        return paint.brushShapeMode == 2 || paint.brushShapeMode == 3;
    default:
        return false;
    }
}

bool CToolState::isBrushCurveMode(const CPaintState& paint) const
{
    return group == kBrushGroup && paint.brushShapeMode == 6;
}

bool CToolState::isLineDragTool(const CPaintState& paint) const
{
    return group == kGradationGroup || group == kDivideGroup || isViewSub5()
           || (group == kBrushGroup && paint.brushShapeMode == 1);
}

bool CToolState::isRectOrEllipseTool() const
{
    if (group == kSelectGroup)
        return selectSub == 0 || selectSub == 1;
    if (group == kFillGroup)
        return fillSub == 0 || fillSub == 1 || fillSub == 6;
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
    return group == kFillGroup && fillSub != 4 && fillSub != 7 && fillSub >= 0 && fillSub <= 6;
}

bool CToolState::hasShape2() const
{
    if (group == kFillGroup)
        return fillSub == 0 || fillSub == 2;
    if (group == kSelectGroup)
        return selectSub == 0 || selectSub == 2;
    return false;
}

bool CToolState::hasShape1() const
{
    if (group == kFillGroup)
        return fillSub == 0 || fillSub == 1;
    if (group == kSelectGroup)
        return selectSub == 0 || selectSub == 1;
    return false;
}

} // namespace vemo
