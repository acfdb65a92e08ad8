/*
 * Turns a mouse drag into a selection or fill request. CShapeTool records press and pointer
 * through its drag base, and currentRect combines them with the option bar's settings through
 * shapeRect, both during the drag and at its end. end then adds selection operation, colour,
 * opacity and corner rate and passes the request to the owner's commit once. The tool changes no
 * document itself; its update flags depend on what the commit returns.
 */
#include "canvas/shape_tools.h"

#include "_manga/tool_state.h"
#include "brush/paint_state.h"
#include "canvas/canvas_view.h"
#include "canvas/manga_event.h"
#include "canvas/pointer_tool.h"
#include "canvas/view_transform.h"
#include "core/ui_utils.h"

#include <algorithm>
#include <cmath>

namespace vemo {

namespace {

double clampUnit(double v)
{
    return std::isnan(v) ? 0.0 : std::min(1.0, std::max(0.0, v));
}

} // namespace

TShapeRect shapeRect(const CCanvasView& view, TPointD press, TPointD pointer, bool square,
                     bool fromCentre)
{
    const double zoom = view.transform()->zoom();
    TShapeRect r;
    r.x = press.x;
    r.y = press.y;
    r.w = pointer.x - press.x;
    r.h = pointer.y - press.y;
    const TPointD p = view.canvasToScreen(press.x, press.y);
    const TPointD q = view.canvasToScreen(pointer.x, pointer.y);
    double dx = q.x - p.x;
    double dy = q.y - p.y;
    // Dividing by the zoom turns screen pixels into document units: 100 pixels on screen at zoom 2
    // are 50.
    r.sw = std::abs(dx) / zoom;
    r.sh = std::abs(dy) / zoom;
    if (square) {
        equalizeMagnitude(r.w, r.h);
        // The screen offsets are equalized separately because in a rotated view they differ from
        // the document offsets. A drag of 30 by -50 becomes 50 by -50.
        equalizeMagnitude(dx, dy);
        r.sw = std::abs(dx) / zoom;
        r.sh = std::abs(dy) / zoom;
    }
    if (view.transform()->rotation() != 0.0) {
        // The middle of the drag is the same point at any rotation, so the rectangle is rebuilt
        // around it with the screen extents. From here on, w and h are no longer negative.
        const TPointD c = view.screenToCanvas(p.x + dx / 2.0, p.y + dy / 2.0);
        r.x = c.x - r.sw / 2.0;
        r.y = c.y - r.sh / 2.0;
        r.w = r.sw;
        r.h = r.sh;
    }
    // This comes last and replaces the position found above, rotated or not. In an upright view at
    // press x = 100, a drag of 30 gives sw = 60, x = 70 and w = 60.
    if (fromCentre) {
        r.sw *= 2.0;
        r.sh *= 2.0;
        r.x = press.x - r.sw / 2.0;
        r.y = press.y - r.sh / 2.0;
        r.w = r.sw;
        r.h = r.sh;
    }
    return r;
}

double cornerRateFromPercent(double percent)
{
    return clampUnit(percent / 100.0);
}

double cornerRadius(double w, double h, double rate)
{
    // Extents may be negative, hence the absolute values. A shape of 200 by -80 with rate 0.5 gets
    // a radius of 20.
    return clampUnit(rate) * std::min(std::abs(w), std::abs(h)) / 2.0;
}

int effectiveSelectOp(int toolBarOp, const TToolModifiers& modifiers, int modifierOverride)
{
    // The order of the tests decides when keys and override disagree: they are not added up. Ctrl
    // alone with override 1 gives 2, and Shift alone with override 2 also gives 2.
    if ((modifiers.shift && modifiers.ctrl) || modifierOverride == 3)
        return 3;
    if ((modifiers.ctrl && !modifiers.shift) || modifierOverride == 2)
        return 2;
    if ((modifiers.shift && !modifiers.ctrl) || modifierOverride == 1)
        return 1;
    return toolBarOp;
}

int modifierOverrideOf(const CMangaEvent& controller)
{
    const CToolState* tools = controller.toolState();
    return tools ? tools->modifierOverride : 0;
}

bool isFillShape(TShapeKind kind)
{
    return kind == kShapeFillRect || kind == kShapeFillEllipse || kind == kShapeFillRectFrame;
}

CShapeTool::CShapeTool(CMangaEvent* controller, TShapeKind kind, const TShapeCommit* commit)
    : m_controller(controller), m_kind(kind), m_commit(commit)
{
    m_snapsToGrid = true;
}

TUpdateFlags CShapeTool::begin(const TToolEvent& event)
{
    // Selections are dragged with the primary button only; the fills also
    // take the secondary one, which fills with the background colour.
    CDragTool::begin(event);
    // Set after the base call so that this choice of buttons stands. A refused button leaves the
    // flag false, and end then returns without a commit.
    m_dragging = event.button == kButtonPrimary
                 || (isFillShape(m_kind) && event.button == kButtonSecondary);
    return 0;
}

TUpdateFlags CShapeTool::motion(const TToolEvent& event)
{
    CDragTool::motion(event);
    return 0;
}

TShapeRect CShapeTool::currentRect() const
{
    const CPaintState* paint = m_controller->paintState();
    const CCanvasView* view = m_controller->view();
    const bool fill = isFillShape(m_kind);
    // The bars' "Select From Center" and "Constrain Proportions" boxes.
    const bool fromCentre = paint && (fill ? paint->fillOption1 : paint->selectOption1);
    const bool square = paint && (fill ? paint->fillOption2 : paint->selectOption2);
    // Without a view there is no zoom or rotation to apply. The plain signed offsets are used, and
    // the square and centre options have no effect.
    if (!view) {
        TShapeRect r;
        r.x = m_press.x;
        r.y = m_press.y;
        r.w = r.sw = m_pointer.x - m_press.x;
        r.h = r.sh = m_pointer.y - m_press.y;
        return r;
    }
    return shapeRect(*view, m_press, m_pointer, square, fromCentre);
}

TUpdateFlags CShapeTool::end(const TToolEvent& event)
{
    if (!m_dragging)
        return 0;
    // currentRect reads m_pointer, so the snapped release point has to be stored before the
    // request is filled.
    m_pointer = event.snapped;
    m_dragging = false;
    TShapeRequest request;
    request.kind = m_kind;
    request.rect = currentRect();
    const TShapeRect& r = request.rect;
    // Only fills are dropped when flat; a selection drag of no size still reaches the commit.
    const bool fill = isFillShape(m_kind);
    // A shape flat on the document and on screen covers nothing.
    if (fill && r.w * r.h == 0.0 && r.sw * r.sh == 0.0)
        return 0;
    const CPaintState* paint = m_controller->paintState();
    if (paint) {
        // The keys are those held at the press, so letting go of Shift during the drag does not
        // change the operation. The override is read now, at the end.
        request.selectOp = effectiveSelectOp(paint->selectOperation, m_pressModifiers,
                                             modifierOverrideOf(*m_controller));
        request.colour = m_button == kButtonSecondary ? paint->backColor() : paint->drawColor();
        request.opacity = paint->fillOpacity;
        // Each bar's "RoundCorner" box switches its corners on; the fill
        // commands read the same fill field.
        const bool rounded = fill ? paint->fillRoundCorner : paint->selectOption3;
        request.cornerRate = rounded ? clampUnit(fill ? paint->fillScale : paint->selectScale) : 0.0;
    }
    // A missing commit, an empty one and one that returns false all end the same way, with no
    // update flags.
    if (!m_commit || !*m_commit || !(*m_commit)(request))
        return 0;
    return fill ? update_flag::OBJECT_R | update_flag::LAYER : update_flag::LAYER;
}

} // namespace vemo
