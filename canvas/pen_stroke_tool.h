// The path tools on a pen layer: the stored stroke under the pointer is
// hovered; a press inside the selected strokes' frame drags them, a press on
// one of the frame's eight handles stretches them (past the opposite edge
// they turn over), and a drag anywhere else selects strokes by a box.
//
// Records: a move makes one record of its offset at the release (none when
// it came back to where it started); a stretch records the whole layer at
// the press ("Move Corner"). A cancelled move or stretch puts the strokes
// back as they were at the press.
//
// Threads: as the pointer tool.
#pragma once

#include "_manga/pen_layer_strokes.h"
#include "canvas/canvas_tool.h"

#include <vector>

namespace vemo {

class CMangaEvent;
class CMangaLayer;

// The path tool's cursor over a pen layer, by the codes of the canvas
// window's cursor choice (TObjectCursor): a size-all cursor over a handle of
// the selected strokes' frame, the move cursor over a hovered stroke or
// inside the frame, else none. None when the current layer is no pen layer.
int penStrokeCursorCode(const CMangaEvent& controller);

class CPenStrokeEditTool : public CCanvasTool {
public:
    explicit CPenStrokeEditTool(CMangaEvent* controller) : m_controller(controller) { }

    TUpdateFlags begin(const TToolEvent& event) override;
    TUpdateFlags motion(const TToolEvent& event) override;
    TUpdateFlags end(const TToolEvent& event) override;
    void cancel() override;
    // The hovered stroke follows the pointer (the pointer tool's
    // hoveredStroke).
    TUpdateFlags hover(const TToolEvent& event) override;
    bool isDragging() const override { return m_dragging; }

private:
    CMangaLayer* penLayer() const;
    double zoom() const;
    void redraw(CMangaLayer& layer);
    // The layer's strokes put back as they were at the press.
    void cancelChanges(CMangaLayer& layer);

    CMangaEvent* m_controller; // not owned
    bool m_dragging = false;
    bool m_boxSelect = false;
    TToolModifiers m_pressModifiers;
    TPointD m_press;
    TPointD m_last;
    TRect m_pressBounds;
    std::vector<TPenLayerStroke> m_pressStrokes;
};

} // namespace vemo
