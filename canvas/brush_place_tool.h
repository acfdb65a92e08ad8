// Brush strokes the pointer places rather than draws: the straight line
// from the end of the last stroke while Shift is held, the corners of the
// brush's polyline, polygon and curve shapes (stroked at the double click),
// the line, rectangle and ellipse shapes dragged from the press to the
// release (Shift: 45 degree lines, equal sides), and the source point of
// the pattern brush while Alt is held. And the layer pick of the A key: a click makes the layer under the
// pointer current.
//
// Each placed stroke goes through one commit (the engine's shape stroke,
// one undo record); the corners and the source point record nothing.
#pragma once

#include "canvas/canvas_tool.h"

#include <functional>
#include <vector>

namespace vemo {

class CCanvasView;
class CMangaEvent;
class CPaintState;
class CToolState;

// The current brush stroked along the points (document pixels), as the
// engine's shape stroke does: taper thins both ends, smooth runs a curve
// through the points. True when it drew and recorded its undo entry.
using TBrushShapeCommit =
    std::function<bool(const std::vector<TPointD>& points, bool taper, bool smooth)>;

class CBrushPlaceTool : public CDragTool {
public:
    enum TMode {
        kNoPlacing = 0,
        kStraightLine,  // held Shift: from the last stroke's end to the press
        kPatternOrigin, // held Alt with the pattern brush: the source point
        kCorners,       // the polyline, polygon and curve shapes
        kDragShape,     // the line, rectangle and ellipse shapes
    };

    CBrushPlaceTool(CMangaEvent* controller, const TBrushShapeCommit* commit)
        : m_controller(controller), m_commit(commit)
    {
    }

    // What a press of the brush group does with the held-key mode and the
    // brush's draw mode; kNoPlacing leaves it to the stroke.
    static TMode modeFor(int heldKeyMode, const CToolState& tools, const CPaintState& paint);

    // The clicks place at the press; the dragged shapes at the release.
    TUpdateFlags begin(const TToolEvent& event) override;
    TUpdateFlags end(const TToolEvent& event) override;

    // The path a dragged shape strokes, in document pixels: the line between
    // the pressed and the released pixel's centres, the rectangle's corners
    // from the top left round and back, or the ellipse's outline closed by
    // its first point; upright on the screen (turned by the view's rotation
    // about its centre). square: Shift or the shape bar's equal sides.
    // dotSize is the dot pen's square side (0 for the other brushes): the
    // dot pen's rectangle runs through whole pixels, its sides half a dot
    // inside, so the dots on its edges stay inside the dragged box.
    static std::vector<TPointD> dragShapePath(int shape, TPointD press, TPointD pointer,
                                              bool square, double viewRotation, int dotSize = 0);

    // The rectangle of a dragged shape in a turned view, from the press and
    // the pointer in document pixels: the box between their screen
    // positions (squared on the screen when asked), as the corners `from`
    // and `to` of an upright box about its centre in document pixels, which
    // dragShapePath then turns with the view.
    static void brushShapeBox(const CCanvasView& view, TPointD press, TPointD pointer, bool square,
                              TPointD& from, TPointD& to);

    // The corners collected so far stroked with the brush as the draw mode
    // asks (open, closed back to the first corner, or a curve through
    // them) and emptied. 0 when there were fewer than two or nothing was
    // drawn, else the layer, object and navigator refresh.
    TUpdateFlags finishCorners();

private:
    TUpdateFlags placeLine(const TToolEvent& event);
    TUpdateFlags placeCorner(const TToolEvent& event);
    TUpdateFlags strokeDragShape(const TToolEvent& event);

    TMode m_mode = kNoPlacing; // of the press
    TPointD m_pressSnapped;    // the press on the grid, for the unturned box

    CMangaEvent* m_controller;       // not owned
    const TBrushShapeCommit* m_commit; // not owned
};

// The A key's click: the layer whose pixel lies under the press becomes
// current (the topmost; the material or vector object there becomes the
// current one of that layer). It acts at the release, as one click.
class CLayerPickTool : public CDragTool {
public:
    explicit CLayerPickTool(CMangaEvent* controller) : m_controller(controller) {}
    TUpdateFlags end(const TToolEvent& event) override;

private:
    CMangaEvent* m_controller; // not owned
};

} // namespace vemo
