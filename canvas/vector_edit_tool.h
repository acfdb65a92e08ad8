// The path tools on a vector layer: what the pointer is over among the
// objects' handles, points, outlines and bodies, the cursor that says what a
// press would do there, and the drag that carries the edit out: moving an
// anchor or a box handle, adding an anchor on an outline, removing a vertex,
// bending or turning a whole line or curve by one of its points, moving the
// selected objects, or, over nothing, a box that selects objects.
//
// The hover fills the controller's vector hit record (hitTestVectorObjects)
// while no drag runs, so a press acts on what the pointer was over. Each
// edit makes one undo record of the object as it was: a point or handle drag
// records at its first real step, so a click that does not move records
// nothing; adding and removing record at the press.
//
// Threads: as the pointer tool.
#pragma once

#include "canvas/canvas_tool.h"
#include "canvas/move_tool.h"
#include "canvas/pointer_tool.h"

#include <vector>

namespace vemo {

class CMangaEvent;
class CVectorObject;
struct TVectorHit;

// The handle radius in window pixels: the canvas settings' handle mark size
// (already scaled to the interface at start-up).
double handleRadius(const CMangaEvent& controller);

// The canvas point taken to the window; distance := its window distance to
// (x, y). True when that is below the handle radius.
bool isNearHandle(const CMangaEvent& controller, double x, double y, double canvasX, double canvasY,
                  double& distance);

// Fills the record for the window point (x, y) on the current vector layer:
// the nearest handle or point of a selected object, the outline of the
// current one, else the body of the topmost object under the point (which
// counts only when selected). True when a handle or point was found.
bool hitTestVectorObjects(CMangaEvent& controller, int x, int y, TVectorHit& record);

// The object of the current vector layer under the window point, topmost
// first (by its rectangle, handle box or convex outline), or -1.
int findObjectAtPointer(const CMangaEvent& controller, double x, double y);

// What the path tool's cursor shows, by the codes of the canvas window's
// cursor choice.
enum TObjectCursor : int {
    kObjectCursorNone = 0,
    kObjectCursorRefused = 1,
    kObjectCursorMove = 4,
    kObjectCursorPath = 48,
    kObjectCursorSizeAll = 49,    // a corner or box handle
    kObjectCursorAddMode = 50,    // Shift over nothing
    kObjectCursorRemoveMode = 51, // Ctrl over nothing
    kObjectCursorSizeHor = 53,
    kObjectCursorSizeVer = 54,
    kObjectCursorPoint = 55, // a size cursor by the hit point's index
    kObjectCursorAddAnchor = 56,
    kObjectCursorRemoveVertex = 57,
};
// The path tool's cursor for the controller's hit record and the keys; for
// kObjectCursorPoint the record's point index chooses the direction.
int objectCursorCode(const CMangaEvent& controller, const TToolModifiers& modifiers);

// The stroke transform of a line or curve grabbed at point k of its points
// as they were at the press (saved), pulled to target: an inner point bends
// the inner points by a sine falloff with the ends kept, an end point turns
// and stretches the whole list about the other end. The result has the
// saved list's size.
std::vector<TPointD> transformStrokePoints(const std::vector<TPointD>& saved, int k,
                                           TPointD target);

class CVectorEditTool : public CCanvasTool {
public:
    // None of the three is owned; they outlive the tool.
    CVectorEditTool(CMangaEvent* controller, const TLayerMoveHooks* move,
                    const TObjectSelectCommit* select)
        : m_controller(controller), m_move(move), m_select(select)
    {
    }

    TUpdateFlags begin(const TToolEvent& event) override;
    TUpdateFlags motion(const TToolEvent& event) override;
    TUpdateFlags end(const TToolEvent& event) override;
    // An anchor edit keeps what it did (its record exists); an object move
    // is put back.
    void cancel() override;
    // Refreshes the hit record while no drag runs.
    TUpdateFlags hover(const TToolEvent& event) override;
    bool isDragging() const override { return m_dragging; }

    // The box being dragged over nothing (document pixels), for the overlay.
    bool isBoxSelecting() const { return m_dragging && m_boxSelect; }

private:
    CVectorObject* editedObject() const;
    // The object's record before its first change; false when it could not
    // be stored (the edit then does nothing).
    bool recordOnce(const char* name);
    // The text tool's press: a text layer or text object under it starts
    // a move of its layer.
    TUpdateFlags beginTextMove(const TToolEvent& event);
    void dragAnchor(const TToolEvent& event);
    // The layer drawn again; whole also rebuilds its caches and marks it
    // changed.
    void refreshLayer(bool whole);

    CMangaEvent* m_controller;           // not owned
    const TLayerMoveHooks* m_move;       // not owned
    const TObjectSelectCommit* m_select; // not owned
    bool m_dragging = false;
    bool m_boxSelect = false;
    bool m_changed = false;
    const char* m_undoName = "";
    int m_layer = -1;
    int m_object = -1;
    TPointD m_press;
    TPointD m_pressSnapped; // on the grid, as the anchors take it
    TPointD m_last;
    TToolModifiers m_pressModifiers;
};

} // namespace vemo
