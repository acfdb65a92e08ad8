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
// angles are computed here, on the thread that edits the geometry.
void dragTransform(const CCanvasView& view, CTransformState& state, const TTransformHit& hit,
                   double px, double py, double x, double y);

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
// follows. Without a transform, the move tool's press on a raster layer or
// folder with a selection that holds something starts a transform of the
// selected pixels (a copy with Ctrl), and its release commits it; any other
// press on an unlocked layer drags the moving layers, shown shifted, and
// the release records the move.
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

private:
    CMangaEvent* m_controller;
    const TTransformCommit* m_commit;
    const TLayerMoveHooks* m_layerMove;
    bool m_dragging = false;
    bool m_layerDrag = false;
    TPointD m_last; // screen point of the previous event

    // The start of a layer drag; false when the hooks are missing or the
    // current layer is locked.
    bool startLayerDrag();

    CTransformState* activeState() const;
    // The move tool's start of a transform of the selected pixels.
    bool startFromSelection(const TToolEvent& event);
};

} // namespace vemo
