// The pointer tool's choice of the guide to show (CPointerTool::
// refreshGuides); the guides themselves are the guide overlay's.
#include "canvas/pointer_tool.h"

#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "_manga/tool_state.h"
#include "brush/paint_state.h"
#include "canvas/guide_overlay.h"
#include "canvas/manga_event.h"

namespace vemo {

// Works as a ladder: the first rung that fits draws one guide and returns, and a state that fits
// none clears the guide. The order matters, as the brush tools and the box shapes decide before
// the tests below them.
void CPointerTool::refreshGuides(int kind, const TToolModifiers& m)
{
    CGuideOverlay& guides = m_controller->guideOverlay();
    const CToolState* tools = m_controller->toolState();
    const CPaintState* paint = m_controller->paintState();
    const CMangaDoc* doc = m_controller->document();
    const CMangaLayer* layer = doc && doc->layerCount() ? doc->currentLayer() : nullptr;
    if (!tools || !paint || !layer)
        return guides.clear();

    // A brush-size drag, the view rotation keys and Space show no guide.
    const bool allowed = !brushSizeDrag && m_controller->heldKeyMode != 2 && !m.space;
    // Alt rules out a shape drag for the other tools but not in the brush block, which does not
    // ask for plain.
    const bool plain = !m.alt && !m.space;
    const bool canEdit = m_controller->canEditSelection();
    const bool canDrag = m_controller->canStartDrag();
    const bool raster = layer->isRaster();
    // The fills take the secondary button too; the others drag the primary.
    const bool down = m_pointerDown && (tools->isFillGroup() || kind == kButtonPrimary);
    const bool corners = !m_controller->polylinePoints.empty();
    const int shape = paint->brushShapeMode;

    // This block returns on every path, so the tests after it never see a brush tool.
    if (tools->isBrushGroup()) {
        if (canEdit && raster && allowed) {
            if (shape == CPaintState::kFreehand && m_controller->heldKeyMode == 8)
                return guides.drawBrushCursor();
            // Line, rectangle and ellipse are dragged, so they need the button down; the curve,
            // polyline and polygon below go by the corners already placed and keep their guide
            // between presses.
            if (down && shape == CPaintState::kShapeLine)
                return guides.drawSymmetryRotational(m);
            if (down && shape == CPaintState::kShapeRect)
                return guides.drawShapeGuide(m);
            if (down && shape == CPaintState::kShapeEllipse)
                return guides.drawShapeGuide2(m);
        }
        if (allowed && corners && shape == CPaintState::kShapeCurve && canEdit)
            return guides.drawSymmetryGrid();
        if (allowed && corners
            && (shape == CPaintState::kShapePolyline || shape == CPaintState::kShapePolygon))
            return guides.drawSymmetryMirror(shape == CPaintState::kShapePolygon);
        return guides.clear();
    }

    // While the selection itself is being moved, no new shape is dragged out.
    const bool dragsShape = down && !selectionMove && plain;
    const bool pathBox = tools->isPathGroup() && !m_controller->vectorHit.isEditing();
    if (canDrag && dragsShape
        && (tools->isFillShape0() || tools->isFillSub6() || tools->isSelectShape0() || pathBox)) {
        // A pen layer's stroke move or box handle drag is no box.
        const bool penEdit = layer->isPen() && (penStrokeMove || draggedBoxHandle != -1);
        if (penEdit || !allowed)
            return guides.clear();
        if (tools->isPathGroup())
            return raster ? guides.clear() : guides.drawPointerCross();
        return guides.drawShapeGuide(m);
    }
    if (canDrag && dragsShape && (tools->isFillShape1() || tools->isSelectShape1()))
        return allowed ? guides.drawShapeGuide2(m) : guides.clear();
    // Set corner by corner, so the guide stays with no button down and goes when the corner list
    // is empty.
    if ((tools->isFillShape2() || tools->isSelectShape2()) && corners)
        return allowed ? guides.drawSymmetryMirror(true) : guides.clear();
    if (tools->isDivide() && canEdit && down && plain)
        return guides.drawSymmetryRotational(m);
    // Asks for m_pointerDown and not for down, so the kind of button does not matter here. A press
    // begun with Space stays without a guide after Space is let go.
    if (tools->isGradation() && canEdit && m_pointerDown && plain && !spaceAtPress
        && (raster || !layer->isEditingLayer()))
        return guides.drawSymmetryRotational(m);
    if (tools->isLasso() && canDrag && plain && !selectionMove && down)
        return guides.drawSymmetryMirror(false);
    // Unlike the lasso above, this one keeps its guide whatever modifiers are held.
    if (tools->isFillLasso() && canEdit && m_pointerDown)
        return guides.drawSymmetryMirror(false);
    if (tools->isViewSub5() && plain && down)
        return guides.drawSymmetryRotational(m);
    guides.clear();
}

} // namespace vemo
