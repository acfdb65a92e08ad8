// The two handle hit records that the pointer tool fills and the cursor
// choice reads. (The guides a dragged tool shows, its shape, polyline and
// line, are drawn with the rest of the overlay, canvas/view_overlay.h.)
//
// Handle codes of a box: 0..7, -1 none. 0 and 4 are the corners of the
// falling diagonal, 2 and 6 those of the rising one, 1 and 5 the top and
// bottom edges, 3 and 7 the left and right edges; the code with bit 2
// cleared names the handle's axis.
#pragma once

#include "core/rect.h"

#include <cstdint>
#include <vector>

namespace vemo {

bool isLeftRightHandle(int handle); // 3 or 7
bool isTopBottomHandle(int handle); // 1 or 5
bool isCornerHandle(int handle);    // 0, 2, 4 or 6

// What the pointer is over or dragging among the handles and segments of
// vector objects and materials.
struct TVectorHit {
    int32_t layer = 0;
    int32_t object = 0;
    int32_t point = 0;  // point index within the object
    int32_t handle = 0; // box handle code; for materials the material handle
    std::vector<TPointD> savedPoints; // the object's points at the press
    bool pointHit = false;
    bool segmentHit = false;
    bool bodyHit = false;
    bool edgeMidpointHit = false;
    bool anchorMove = false;
    bool transformStroke = false;
    bool objectMove = false;
    bool widthEdit = false;
    bool handleHit = false; // `handle` holds a hit
    bool editBegan = false; // the edit has pushed its undo record
    int32_t segmentIndex = -1;
    TPointD segmentPoint; // nearest point on the segment hit, document pixels

    // Flags false, no segment; the indices and saved points stay.
    void reset();
    bool isEditing() const { return anchorMove || transformStroke || objectMove || widthEdit; }
    bool isLeftRightHandle() const { return handleHit && vemo::isLeftRightHandle(handle); }
    bool isTopBottomHandle() const { return handleHit && vemo::isTopBottomHandle(handle); }
    bool isCornerHandle() const { return handleHit && vemo::isCornerHandle(handle); }
};

// What the pointer is over or dragging on the transform box.
struct TTransformHit {
    int32_t handle = -1;
    int32_t hitValue1 = 0; // written by the pointer tool's hit test
    int32_t hitValue2 = 0;
    bool handleDrag = false;
    bool moveDrag = false;
    bool rotateDrag = false;
    // -1 nothing, 0 a handle, 1 inside (move), 2 outside (rotate).
    int32_t hoverCode = -1;

    // No handle, no drag.
    void reset();
    bool anyDrag() const { return handleDrag || moveDrag || rotateDrag; }
    bool isLeftRightHandle() const { return vemo::isLeftRightHandle(handle); }
    bool isTopBottomHandle() const { return vemo::isTopBottomHandle(handle); }
    // A handle that is not an edge: a corner.
    bool isOtherHandle() const;
};

} // namespace vemo
