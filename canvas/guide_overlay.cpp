#include "canvas/guide_overlay.h"

namespace vemo {

bool isLeftRightHandle(int handle)
{
    return handle == 3 || handle == 7;
}

bool isTopBottomHandle(int handle)
{
    return handle == 1 || handle == 5;
}

bool isCornerHandle(int handle)
{
    return handle == 0 || handle == 2 || handle == 4 || handle == 6;
}

void TVectorHit::reset()
{
    pointHit = false;
    segmentHit = false;
    bodyHit = false;
    edgeMidpointHit = false;
    anchorMove = false;
    transformStroke = false;
    objectMove = false;
    widthEdit = false;
    handleHit = false;
    editBegan = false;
    segmentIndex = -1;
    segmentPoint = TPointD();
}

void TTransformHit::reset()
{
    handle = -1;
    handleDrag = false;
    moveDrag = false;
    rotateDrag = false;
}

bool TTransformHit::isOtherHandle() const
{
    return handle != -1 && !isLeftRightHandle() && !isTopBottomHandle();
}

} // namespace vemo
