// The guides drawn over the canvas while a tool is dragged or a key is held
// (shape outlines, polylines, line segments, the straight-line preview of a
// Shift stroke), and the two handle hit records that the pointer tool fills
// and the cursor choice reads.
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

class CMangaEvent;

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

// Draws the tool guides of one controller. Owns no image: the guides go to
// the view's overlay as lines in window coordinates.
//
// Only the entry points exist so far; the guides themselves come with the
// shape, polyline and line tools of the pointer tool, and until then every
// entry point draws nothing.
class CGuideOverlay {
public:
    explicit CGuideOverlay(CMangaEvent* controller) : m_controller(controller) {}

    void setController(CMangaEvent* controller) { m_controller = controller; }
    CMangaEvent* controller() const { return m_controller; }

    // Straight-line preview of a Shift stroke.
    void drawBrushCursor() {}
    // The drag box from the press to the pointer.
    void drawPointerCross() {}
    // The controller's polyline with a rubber band to the pointer.
    void drawSymmetryMirror(bool closed) { (void)closed; }
    // The segment of a line tool.
    void drawSymmetryRotational() {}
    // The rectangle and the ellipse of a fill or selection shape.
    void drawShapeGuide() {}
    void drawShapeGuide2() {}
    // The curve through the controller's polyline and the pointer.
    void drawSymmetryGrid() {}

private:
    CMangaEvent* m_controller = nullptr; // not owned
};

} // namespace vemo
