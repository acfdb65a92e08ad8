// The guides a tool shows over the canvas while it is dragged or a key is
// held, and the two handle hit records that the pointer tool fills and the
// cursor choice reads.
//
// CGuideOverlay works out each guide in window pixels as the debug
// overlay's two-tone marks (black with white beside it, so they show on any
// picture) and hands them to the view, which keeps them over the picture
// until the next guide replaces them (CCanvasView::setToolGuide). Every
// guide but the drag box repeats in each copy of the guide ruler, each point
// mapped in document pixels as the tool's edit command will map it.
//
// Handle codes of a box: 0..7, -1 none. 0 and 4 are the corners of the
// falling diagonal, 2 and 6 those of the rising one, 1 and 5 the top and
// bottom edges, 3 and 7 the left and right edges; the code with bit 2
// cleared names the handle's axis.
#pragma once

#include "brush/symmetry_ruler.h"
#include "canvas/canvas_tool.h"
#include "canvas/debug_overlay.h"
#include "core/rect.h"

#include <cstdint>
#include <vector>

namespace vemo {

class CMangaEvent;

class CGuideOverlay {
public:
    // The controller is not owned and outlives the overlay.
    void setController(CMangaEvent* controller) { m_controller = controller; }

    // The ruler the guides repeat in: the brush ruler where it applies
    // (CToolState::guidesVisible), the fill ruler for the fill shapes,
    // else none (one copy).
    CSymmetryRuler guideRuler() const;

    // Each replaces the view's guide with its own marks. Positions come
    // from the pointer tool; the modifiers are those of the event.

    // The Shift line's preview from the last stroke's end to the pointer,
    // in each copy of the brush ruler; none while a snap ruler is set.
    void drawBrushCursor();
    // The drag box from the press to the pointer, without copies.
    void drawPointerCross();
    // The corners clicked together, with a rubber band from the last one to
    // the pointer and, closed, back to the first; none while the selection
    // is moved.
    void drawSymmetryMirror(bool closed);
    // The line from the press to the pointer (pixel centres); a line drag
    // tool's end snaps to 45 degrees on the screen as its commit will.
    void drawSymmetryRotational(const TToolModifiers& modifiers);
    // The rectangle and the ellipse of a fill, selection or brush shape,
    // with the bars' square, from-centre and round-corner options.
    void drawShapeGuide(const TToolModifiers& modifiers);
    void drawShapeGuide2(const TToolModifiers& modifiers);
    // The curve through the corners and the pointer.
    void drawSymmetryGrid();
    // The line from a parallel ruler's pivot to the point it is turned to
    // (document pixels), while the ruler is set.
    void drawPivotLine(TPointD pivot, TPointD to);
    // No guide.
    void clear();

private:
    void shapeOutline(bool ellipse, const TToolModifiers& modifiers);
    void show(TDebugOverlay marks);

    CMangaEvent* m_controller = nullptr; // not owned
};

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
