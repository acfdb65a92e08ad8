// The transform box by pointer: which part of the box a screen point meets
// (a handle, the inside that moves, the outside that rotates) and the drag
// that follows a press there, for the plain, free and mesh transforms of
// the view's transform state.
//
// Screen points are the view's widget pixels; the view converts them to
// canvas pixels with its zoom, rotation and mirror. A transform started by
// the move tool (moving) has no handles: every press moves it.
#pragma once

#include "canvas/canvas_tool.h"
#include "core/rect.h"

#include <functional>

namespace vemo {

class CCanvasView;
class CMangaEvent;
class CTransformState;
struct TTransformHit;

// A screen point this close to a handle (in widget pixels) grabs it.
constexpr double kTransformHandleRadius = 8.0;

// Fills the hit record for the screen point and returns its code: 0 a
// handle (hit.handle), 1 inside, 2 outside, -1 nothing (no transform, or a
// degenerate box). With press the drag flag of the code is set and, for the
// plain transform, the outline at the press is stored. With ctrl a plain
// transform is met as the free one its box would become: its four corners
// and four edge midpoints are the handles, numbered as the free ones, and
// a press on one of them makes it that free transform.
int transformHitTest(const CCanvasView& view, CTransformState& state, double x, double y,
                     TTransformHit& hit, bool press, bool ctrl = false);

// The drag from screen point (px, py) to (x, y) after a press: moves,
// rotates or pulls a handle as the hit record's flags say. Corners and
// angles are computed here, on the thread that edits the geometry. With
// axisFrom (the press's screen point, given while Shift alone is held) the
// move of a transform the move tool started keeps to one axis: the one the
// pointer went further along since the press, vertical on a tie, measured
// from the translation saved at the last release.
void dragTransform(const CCanvasView& view, CTransformState& state, const TTransformHit& hit,
                   double px, double py, double x, double y, const TPointD* axisFrom = nullptr);

// The transform commit of the engine's commands (applyTransform); until one
// is set a release of the move tool leaves the transform running.
using TTransformCommit = std::function<TUpdateFlags(CMangaEvent* controller)>;

// The layer move of the engine's commands: drag adds a canvas delta to the
// moving layers' pending offsets (moveSelectedBy), commit records the move
// (moveLayersCommand). Until both are set the move tool moves no layers.
struct TLayerMoveHooks {
    std::function<void(CMangaEvent* controller, double dx, double dy)> drag;
    std::function<TUpdateFlags(CMangaEvent* controller)> commit;
};

// The pointer's tool while a transform is active, and the move tool: a
// press on the box grabs a handle, the inside or the outside, and the drag
// follows. Without a transform, the move tool's press on the selected
// pixels of a raster layer or folder starts a transform of them (a copy
// with Ctrl); any other press on an unlocked layer floats the moving
// layers, shown shifted, until a commit records the move. Shift (or the
// paint state's axis option) keeps the move to one axis. "Determine by
// Each Drag" (moveUndoEach) commits at each release; without it the move
// keeps floating over several drags until the controller's commit.
class CMoveTool : public CCanvasTool {
public:
    // None is owned; all outlive the tool.
    CMoveTool(CMangaEvent* controller, const TTransformCommit* commit,
              const TLayerMoveHooks* layerMove = nullptr)
        : m_controller(controller), m_commit(commit), m_layerMove(layerMove)
    {
    }
    TUpdateFlags begin(const TToolEvent& event) override;
    TUpdateFlags motion(const TToolEvent& event) override;
    TUpdateFlags end(const TToolEvent& event) override;
    void cancel() override;
    TUpdateFlags hover(const TToolEvent& event) override;
    bool isDragging() const override { return m_dragging; }
    // The moving layers follow a drag now (not a transform).
    bool isLayerDragging() const { return m_layerDrag; }
    // Focus loss or Escape over a floating move: the running drag's offset
    // goes; without moveUndoEach the drags released before it are committed
    // first. The view is drawn again when anything was shown moved.
    void endFloatingByCancel();

private:
    CMangaEvent* m_controller;
    const TTransformCommit* m_commit;
    const TLayerMoveHooks* m_layerMove;
    bool m_dragging = false;
    bool m_layerDrag = false;
    TPointD m_last;  // screen point of the previous event
    TPointD m_press; // screen point of the press

    // The press of the move tool without a transform: the layer pick, the
    // axis lock, then a transform of the selected pixels or a floating move.
    TUpdateFlags beginMove(const TToolEvent& event);
    bool hasLayerMoveHooks() const;
    bool movesEachDrag() const;
    CTransformState* activeState() const;
    // The move tool's start of a transform of the selected pixels.
    bool startFromSelection(const TToolEvent& event);
};

} // namespace vemo
