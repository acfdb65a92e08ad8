/*
 * Edits the strokes of the current pen layer by dragging. The press settles which of three drags
 * follows: a stretch by a handle, a move of the selection, or a box that selects. The first two
 * are marked in the pointer tool's fields, where the guides read them too, and the box in this
 * tool. A move or stretch changes the layer's strokes in place at each motion and renders them
 * again. The copy of the strokes made at the press is the base of a stretch, the old half of a
 * move's record and what a cancel puts back, so it is kept until the release or cancel.
 */
#include "canvas/pen_stroke_tool.h"

#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "canvas/canvas_view.h"
#include "canvas/command_frame.h"
#include "canvas/manga_event.h"
#include "canvas/pointer_tool.h"
#include "canvas/transform_state.h"
#include "canvas/vector_edit_tool.h"
#include "canvas/view_transform.h"
#include "history/undo_history.h"

#include <algorithm>
#include <cmath>

namespace vemo {

// The handle is tested before the frame, because handles lie on the frame's edge and the inside
// test could claim the same point. Without a view the zoom counts as 1.
int penStrokeCursorCode(const CMangaEvent& controller)
{
    const CMangaDoc* doc = controller.document();
    const CMangaLayer* layer = doc && doc->layerCount() ? doc->currentLayer() : nullptr;
    const CPointerTool* pointer = controller.pointerTool();
    if (!layer || !layer->isPen() || !pointer)
        return kObjectCursorNone;
    const CPenLayerStrokes& strokes = layer->penStrokes();
    const TPointD at = pointer->pointerCanvas;
    const double zoom = controller.view() ? controller.view()->transform()->zoom() : 1.0;
    if (strokes.selectedCount() > 0 && strokes.handleAt(at.x, at.y, zoom) >= 0)
        return kObjectCursorSizeAll;
    if (pointer->hoveredPenStroke() >= 0 || strokes.selectionContains(at.x, at.y))
        return kObjectCursorMove;
    return kObjectCursorNone;
}

// Looked up anew for each event and never kept, so a switch to another kind of layer during a drag
// gives null here.
CMangaLayer* CPenStrokeEditTool::penLayer() const
{
    CMangaDoc* doc = m_controller->document();
    CMangaLayer* layer = doc && doc->layerCount() ? doc->currentLayer() : nullptr;
    return layer && layer->isPen() ? layer : nullptr;
}

double CPenStrokeEditTool::zoom() const
{
    const CCanvasView* view = m_controller->view();
    return view ? view->transform()->zoom() : 1.0;
}

void CPenStrokeEditTool::redraw(CMangaLayer& layer)
{
    (void)layer.renderPenStrokes();
    CMangaDoc* doc = m_controller->document();
    doc->markLayerChanged(&layer);
    doc->setModified();
    invalidateWholeView(doc, m_controller->view());
}

TUpdateFlags CPenStrokeEditTool::hover(const TToolEvent& event)
{
    const CMangaLayer* layer = penLayer();
    CPointerTool* pointer = m_controller->pointerTool();
    if (!layer || m_dragging)
        return 0;
    // The old index is kept to see a change: the overlay is drawn again only when the pointer
    // passes to another stroke.
    pointer->previousHoveredStroke = pointer->hoveredStroke;
    pointer->hoveredStroke = layer->penStrokes().strokeAt(event.canvas.x, event.canvas.y, zoom());
    // The stroke under the pointer is drawn over in the overlay; the
    // picture under it stays as it is.
    if (pointer->hoveredStroke != pointer->previousHoveredStroke)
        if (CCanvasView* view = m_controller->view()) {
            TViewUpdateOptions options = viewOptionsDefault();
            options.values[kUpdateHighlightedStroke] = pointer->hoveredStroke;
            view->drawOverlay(options);
            view->redrawOverlayAll();
        }
    return 0;
}

TUpdateFlags CPenStrokeEditTool::begin(const TToolEvent& event)
{
    CMangaLayer* layer = penLayer();
    CMangaDoc* doc = m_controller->document();
    CPointerTool* pointer = m_controller->pointerTool();
    const CCanvasView* view = m_controller->view();
    const CTransformState* transform = view ? view->transformState() : nullptr;
    if (!layer || !doc || (transform && transform->isActive())
        || !m_controller->canEditLayer(true, -1))
        return 0;
    // Set only after the checks above, so the motions and release of a refused press do nothing.
    m_dragging = true;
    m_boxSelect = false;
    m_pressModifiers = event.modifiers;
    m_press = event.canvas;
    m_last = event.canvas;
    CPenLayerStrokes& strokes = layer->penStrokes();
    m_pressBounds = strokes.selectedBounds();
    m_pressStrokes = strokes.strokes;
    pointer->draggedBoxHandle = -1;
    pointer->penStrokeMove = false;
    pointer->penStrokeMoveTotal = TPointD();
    // Any modifier makes the press a box selection, even on a handle or inside the frame.
    if (!event.modifiers.none()) {
        m_boxSelect = true;
        return 0;
    }
    if (strokes.selectedCount() > 0)
        pointer->draggedBoxHandle = strokes.handleAt(m_press.x, m_press.y, zoom());
    if (pointer->draggedBoxHandle != -1) {
        CMangaUndo* history = m_controller->history();
        // The record is made now, while the layer still holds the unstretched strokes. Without it
        // the drag is dropped, so no stretch happens that undo could not take back.
        if (!history || !history->pushLayer(*layer, doc->currentLayerIndex(), "Move Corner")) {
            pointer->draggedBoxHandle = -1;
            m_dragging = false;
        }
        return 0;
    }
    if (strokes.selectionContains(m_press.x, m_press.y)) {
        pointer->penStrokeMove = true;
        return 0;
    }
    m_boxSelect = true;
    return 0;
}

TUpdateFlags CPenStrokeEditTool::motion(const TToolEvent& event)
{
    CMangaLayer* layer = penLayer();
    CPointerTool* pointer = m_controller->pointerTool();
    if (!m_dragging || !layer)
        return 0;
    const double dx = event.canvas.x - m_last.x;
    const double dy = event.canvas.y - m_last.y;
    m_last = event.canvas;
    CPenLayerStrokes& strokes = layer->penStrokes();
    if (pointer->penStrokeMove) {
        if (dx == 0.0 && dy == 0.0)
            return 0;
        // Summed for the record at the release: steps of 3 and then -3 end at 0 and leave no
        // record.
        pointer->penStrokeMoveTotal.x += dx;
        pointer->penStrokeMoveTotal.y += dy;
        strokes.moveSelected(dx, dy);
        redraw(*layer);
    } else if (pointer->draggedBoxHandle != -1) {
        // Worked out from the strokes and frame of the press, not of the last motion, so that
        // scaling does not build up from step to step.
        strokes.stretchSelected(m_pressStrokes, m_pressBounds, pointer->draggedBoxHandle,
                                event.canvas.x, event.canvas.y);
        redraw(*layer);
    }
    return 0;
}

TUpdateFlags CPenStrokeEditTool::end(const TToolEvent& event)
{
    if (!m_dragging)
        return 0;
    // The release point counts as a last motion. This must run while m_dragging is still set,
    // since motion ignores calls without it.
    motion(event);
    m_dragging = false;
    CMangaLayer* layer = penLayer();
    CMangaDoc* doc = m_controller->document();
    CPointerTool* pointer = m_controller->pointerTool();
    TUpdateFlags flags = 0;
    if (layer && pointer->penStrokeMove) {
        const TPointD total = pointer->penStrokeMoveTotal;
        CMangaUndo* history = m_controller->history();
        if ((total.x != 0.0 || total.y != 0.0) && history) {
            // Where the samples were at the press and are now: undo and redo
            // put them there exactly.
            const std::vector<int> moved = layer->penStrokes().selectedIndices();
            // Old positions first, from the copy of the press, then the new ones.
            std::vector<TPointD> positions;
            for (int i : moved)
                if (i >= 0 && size_t(i) < m_pressStrokes.size())
                    for (const TPenSample& p : m_pressStrokes[size_t(i)].samples.samples())
                        positions.emplace_back(p.x, p.y);
            const std::vector<TPointD> after = layer->penStrokes().samplePositions(moved);
            positions.insert(positions.end(), after.begin(), after.end());
            if (history->pushPenStrokeMove(doc->currentLayerIndex(), total.x, total.y, moved, "",
                                           positions))
                flags |= update_flag::LAYER | update_flag::NAVI;
            else
                cancelChanges(*layer); // no record: the move does not stay
        }
    } else if (layer && pointer->draggedBoxHandle != -1) {
        flags |= update_flag::LAYER | update_flag::NAVI;
    } else if (layer && m_boxSelect) {
        // Shift with Ctrl counts as neither and selects with mode 0. The keys of the press decide,
        // even if they were let go before the release.
        const bool shift = m_pressModifiers.shift && !m_pressModifiers.ctrl;
        const bool ctrl = m_pressModifiers.ctrl && !m_pressModifiers.shift;
        const int x0 = int(std::floor(std::min(m_press.x, event.canvas.x)));
        const int y0 = int(std::floor(std::min(m_press.y, event.canvas.y)));
        const int x1 = int(std::floor(std::max(m_press.x, event.canvas.x)));
        const int y1 = int(std::floor(std::max(m_press.y, event.canvas.y)));
        // Both end pixels are included: a press at x 10.7 released at 4.2 gives x0 4, x1 10 and a
        // width of 7. A click without a drag still gives a box of one pixel.
        layer->penStrokes().selectInRect(TRect(x0, y0, x1 - x0 + 1, y1 - y0 + 1),
                                         ctrl        ? 2
                                             : shift ? 1
                                                     : 0);
        if (CCanvasView* view = m_controller->view())
            view->invalidateAll();
        flags |= update_flag::LAYER | update_flag::NAVI;
    }
    pointer->penStrokeMove = false;
    pointer->penStrokeMoveTotal = TPointD();
    pointer->draggedBoxHandle = -1;
    m_boxSelect = false;
    m_pressStrokes.clear();
    return flags;
}

// Does nothing when the number of strokes differs from that of the press, as the copy then no
// longer matches the layer.
void CPenStrokeEditTool::cancelChanges(CMangaLayer& layer)
{
    // The strokes as they were at the press: selection flags, samples and
    // all.
    if (m_pressStrokes.size() == layer.penStrokes().strokes.size()) {
        layer.penStrokes().strokes = m_pressStrokes;
        layer.redrawPenStrokes();
        redraw(layer);
    }
}

void CPenStrokeEditTool::cancel()
{
    CMangaLayer* layer = penLayer();
    CPointerTool* pointer = m_controller->pointerTool();
    // A box has changed no stroke before its release, so only a move or stretch has something to
    // put back. The fields that tell which drag it was are cleared after this.
    if (m_dragging && layer && (pointer->penStrokeMove || pointer->draggedBoxHandle != -1))
        cancelChanges(*layer);
    pointer->penStrokeMove = false;
    pointer->penStrokeMoveTotal = TPointD();
    pointer->draggedBoxHandle = -1;
    m_dragging = false;
    m_boxSelect = false;
    m_pressStrokes.clear();
}

} // namespace vemo
