/*
 * Edits the placement of the current material directly while the pointer drags, and settles it at
 * the release. begin decides what was grabbed and copies the placement into m_saved; motion
 * applies each step to the live placement and redraws it; end hands the result to commit, while
 * cancel copies m_saved back. Which drag is running is held outside the class, in the pointer
 * tool's materialMove and materialRotate and in the controller's vectorHit, so materialCursorCode
 * can read the grabbed handle too. endFlags clears these together with m_dragging once a drag is
 * over.
 */
#include "canvas/material_edit_tool.h"

#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "canvas/canvas_view.h"
#include "canvas/command_frame.h"
#include "canvas/manga_event.h"
#include "canvas/pointer_tool.h"
#include "canvas/vector_edit_tool.h"
#include "canvas/view_overlay.h"
#include "canvas/view_transform.h"
#include "core/numeric.h"
#include "history/undo_history.h"

#include <algorithm>
#include <cmath>

namespace vemo {

namespace {

// Exact comparison with no tolerance, so the smallest step counts as a change. motion uses it to
// skip needless redraws and commit to skip empty records. The sizes are compared before the loop,
// which keeps b.points[i] in range.
bool samePlacement(const TMaterialPlacement& a, const TMaterialPlacement& b)
{
    if (a.x != b.x || a.y != b.y || a.mulx != b.mulx || a.muly != b.muly || a.rot != b.rot
        || a.x0 != b.x0 || a.y0 != b.y0 || a.x1 != b.x1 || a.y1 != b.y1 || a.color != b.color
        || a.fw != b.fw || a.points.size() != b.points.size())
        return false;
    for (size_t i = 0; i < a.points.size(); ++i)
        if (a.points[i].x != b.points[i].x || a.points[i].y != b.points[i].y)
            return false;
    return true;
}

int materialEditToolTruncToInt(double v)
{
    // NaN is the one value that differs from itself. Converting it, or a value outside the int
    // range, is undefined in C++, so NaN becomes 0 and the rest is clamped first. The cast then
    // cuts towards zero: 3.7 gives 3 and -3.7 gives -3.
    if (!(v == v))
        return 0;
    return int(std::clamp(v, -2147483648.0, 2147483647.0));
}

const CMaterial* currentOf(const CMangaEvent& controller)
{
    const CMangaLayer* layer = materialLayer(controller);
    return layer ? layer->materials().items.currentItem() : nullptr;
}

} // namespace

CMangaLayer* materialLayer(const CMangaEvent& controller)
{
    CMangaDoc* doc = controller.document();
    // The layer count is tested before currentLayer is asked, so an empty document gives null. The
    // handlers look the layer up again at each event instead of keeping a pointer, so a change of
    // current layer in between is noticed.
    CMangaLayer* layer = doc && doc->layerCount() ? doc->currentLayer() : nullptr;
    return layer && layer->isRaster() && layer->materials().hasMaterials() ? layer : nullptr;
}

int materialHandleAt(const CMangaEvent& controller, int x, int y)
{
    const CMaterial* m = currentOf(controller);
    if (!m)
        return -1;
    double d = 0.0;
    if (m->kind != kMaterialFramePoly) {
        // The order of the outline's points is the handle numbering. The first handle near enough
        // wins, so of two that overlap the lower index is taken.
        const std::vector<TPointD> handles = m->outlinePolygon();
        for (size_t i = 0; i < handles.size(); ++i)
            if (isNearHandle(controller, x, y, handles[i].x, handles[i].y, d))
                return int(i);
        return -1;
    }
    const std::vector<TPointD>& points = m->placement.points;
    const int n = int(points.size());
    for (int i = 0; i < n; ++i)
        if (isNearHandle(controller, x, y, points[size_t(i)].x, points[size_t(i)].y, d))
            return i;
    // Edge middles are tried after all the points, so on a short edge the points win. With 4
    // points the middles are 4 to 7, and the wrap puts 7 between points 3 and 0. An empty polygon
    // never enters the loop, so the modulo never meets n = 0.
    for (int j = 0; j < n; ++j) {
        const TPointD& a = points[size_t(j)];
        const TPointD& b = points[size_t((j + 1) % n)];
        if (isNearHandle(controller, x, y, (a.x + b.x) / 2.0, (a.y + b.y) / 2.0, d))
            return n + j;
    }
    return -1;
}

int materialBarButtonAt(const CMangaEvent& controller, int x, int y)
{
    const CCanvasView* view = controller.view();
    const CViewOverlay* overlay = view ? view->overlayPainter() : nullptr;
    if (!overlay || !currentOf(controller))
        return -1;
    // Buttons are as wide as the bar is high, so the offset divided by the height is the button:
    // with bar.x 100 and height 24, x = 150 gives 50 / 24 = 2. Testing the height first keeps 0
    // out of the division. The result is not capped at 4; begin ignores larger values.
    const TRect& bar = overlay->iconBarRect();
    if (bar.height <= 0 || !bar.contains(x, y))
        return -1;
    return (x - bar.x) / bar.height;
}

int materialCursorCode(const CMangaEvent& controller)
{
    const CMangaLayer* layer = materialLayer(controller);
    const CPointerTool* pointer = controller.pointerTool();
    if (!layer || !pointer)
        return kObjectCursorNone;
    // The material is tested in canvas coordinates, the handles in window coordinates. The
    // material's answer is only the fallback, returned when no handle is found.
    int index = -1;
    int code = layer->materials().hitTest(materialEditToolTruncToInt(pointer->pointerCanvas.x),
                                          materialEditToolTruncToInt(pointer->pointerCanvas.y),
                                          index)
                   ? kObjectCursorMove
                   : kObjectCursorNone;
    int h = materialHandleAt(controller, materialEditToolTruncToInt(pointer->pointerScreen.x),
                             materialEditToolTruncToInt(pointer->pointerScreen.y));
    // During a stretch the pointer can run ahead of the handle, so the handle recorded at the
    // press keeps its cursor.
    if (h < 0 && controller.vectorHit.handleHit)
        h = controller.vectorHit.handle;
    if (h < 0)
        return code;
    // A polygon frame's handles are its points: no edge to size along.
    const CMaterial* m = currentOf(controller);
    if (m && m->kind == kMaterialFramePoly)
        return kObjectCursorSizeAll;
    if (isLeftRightHandle(h))
        return kObjectCursorSizeHor;
    if (isTopBottomHandle(h))
        return kObjectCursorSizeVer;
    return kObjectCursorSizeAll;
}

// Turns the pointer's place relative to the picture into scales: on a corner handle, u = 1.5 and v
// = 2.5 set both to 2.0. A handle outside 0 to 7 leaves the current scales.
void stretchPictureScales(const CMaterial& material, int h, double px, double py, double& mulx,
                          double& muly)
{
    double u = 0.0, v = 0.0;
    // This runs before the outputs are written, because motion passes the material's own mulx and
    // muly as those outputs.
    material.relativePosition(px, py, u, v);
    mulx = material.placement.mulx;
    muly = material.placement.muly;
    switch (h) {
    case 0:
    case 2:
    case 4:
    case 6:
        mulx = muly = (u + v) / 2.0;
        break;
    case 1:
    case 5:
        muly = v;
        break;
    case 3:
    case 7:
        mulx = u;
        break;
    default:
        return;
    }
    // A scale of 0 would make the picture's inverse placement divide by 0.
    mulx = std::isfinite(mulx) ? std::max(mulx, kMinMaterialScale) : material.placement.mulx;
    muly = std::isfinite(muly) ? std::max(muly, kMinMaterialScale) : material.placement.muly;
}

CMaterial* CMaterialEditTool::currentMaterial() const
{
    CMangaLayer* layer = materialLayer(*m_controller);
    return layer ? layer->materials().items.currentItem() : nullptr;
}

// motion passes false for a render at the view's zoom, end and cancel pass true. Rendering comes
// before the marking and the view update, so the view draws the new pixels. Without a view the
// zoom counts as 1.
void CMaterialEditTool::redraw(CMaterialList& list, bool full)
{
    CCanvasView* view = m_controller->view();
    if (full)
        list.render();
    else
        list.renderForZoom(view ? view->transform()->zoom() : 1.0);
    CMangaDoc* doc = m_controller->document();
    // A layer found here proves that doc is not null, since materialLayer returns null without a
    // document.
    if (CMangaLayer* layer = materialLayer(*m_controller))
        doc->markLayerChanged(layer);
    invalidateWholeView(doc, view);
    if (view)
        view->updateView();
}

TUpdateFlags CMaterialEditTool::begin(const TToolEvent& event)
{
    CPointerTool* pointer = m_controller->pointerTool();
    CMangaLayer* layer = materialLayer(*m_controller);
    // Cleared before the modifier test, so a press that is turned away leaves motion no old drag
    // to continue.
    m_dragging = false;
    pointer->materialMove = false;
    pointer->materialRotate = false;
    m_controller->vectorHit.handleHit = false;
    if (!layer || !event.modifiers.none())
        return 0;
    CMaterialList& list = layer->materials();
    m_last = event.canvas;
    m_lastScreen = event.screen;
    const int sx = materialEditToolTruncToInt(event.screen.x), sy = materialEditToolTruncToInt(event.screen.y);

    // A handle of the current material wins over the bar and over a
    // material under it.
    const int h = materialHandleAt(*m_controller, sx, sy);
    // Stored even when it is -1; handleHit tells whether the number is in use.
    m_controller->vectorHit.handle = h;
    if (h != -1) {
        m_controller->vectorHit.handleHit = true;
        m_saved = list.items.currentItem()->placement;
        m_dragging = true;
        return 0;
    }

    const int button = materialBarButtonAt(*m_controller, sx, sy);
    if (button >= 0) {
        // Not null here: materialBarButtonAt returns -1 when there is no current material.
        const CMaterial* current = list.items.currentItem();
        switch (button) {
        case 0:
            if (current->kind == kMaterialBitmap) {
                pointer->materialRotate = true;
                m_saved = current->placement;
                m_dragging = true;
            }
            return 0;
        case 1:
        case 2:
        case 3: {
            // Both the pointer and the function it points to may be empty. m_dragging stays false
            // for these buttons, so the release returns early and adds no record of its own.
            if (m_order && *m_order)
                (void)(*m_order)(button);
            if (CCanvasView* view = m_controller->view())
                view->updateView();
            return update_flag::LAYER | update_flag::NAVI_R | update_flag::CHILD_R;
        }
        case 4:
            if (m_controller->materialPropertyCallback)
                m_controller->materialPropertyCallback();
            return 0;
        default:
            return 0;
        }
    }

    int index = -1;
    if (list.hitTest(materialEditToolTruncToInt(event.canvas.x), materialEditToolTruncToInt(event.canvas.y), index)) {
        // Compared before setActive replaces the old index. m_saved is taken after it, so it
        // belongs to the material just picked.
        const bool changed = index != list.items.current();
        list.items.setActive(index);
        pointer->materialMove = true;
        m_saved = list.items.currentItem()->placement;
        m_dragging = true;
        // The handles and the bar follow the material picked.
        if (changed)
            if (CCanvasView* view = m_controller->view()) {
                view->invalidateAll();
                view->updateView();
            }
    }
    return 0;
}

TUpdateFlags CMaterialEditTool::motion(const TToolEvent& event)
{
    CPointerTool* pointer = m_controller->pointerTool();
    CMaterial* m = currentMaterial();
    const double dx = event.canvas.x - m_last.x;
    const double dy = event.canvas.y - m_last.y;
    const TPointD previousScreen = m_lastScreen;
    m_last = event.canvas;
    m_lastScreen = event.screen;
    if (!m_dragging || !m)
        return 0;
    TMaterialPlacement& p = m->placement;
    const TMaterialPlacement before = p;
    if (pointer->materialMove) {
        if (m->kind == kMaterialBitmap) {
            p.x += dx;
            p.y += dy;
        } else if (m->kind == kMaterialFrameRect) {
            // Both corners shift by the same amount, so the frame keeps its size.
            p.x0 += dx;
            p.y0 += dy;
            p.x1 += dx;
            p.y1 += dy;
        } else {
            for (TPointD& q : p.points)
                q = {q.x + dx, q.y + dy};
        }
    }
    if (pointer->materialRotate) {
        const CCanvasView* view = m_controller->view();
        // The turn is the change of the pointer's angle about the centre as seen on screen, from
        // the previous event to this one. Going from 175 to -175 degrees gives -350, which the
        // correction below makes 10.
        const TPointD centre = m->center();
        const TPointD c = view ? view->canvasToScreen(centre.x, centre.y) : centre;
        double turn = safeAtan2(event.screen.y - c.y, event.screen.x - c.x)
                      - safeAtan2(previousScreen.y - c.y, previousScreen.x - c.x);
        // Across the half-turn line the two angles differ by a whole turn
        // too much: the picture would look the same, its angle would not.
        if (turn > kPi)
            turn -= 2.0 * kPi;
        else if (turn < -kPi)
            turn += 2.0 * kPi;
        // A mirrored view shows turns the other way round, so the turn measured on screen is
        // negated for the canvas.
        if (view && view->transform()->isMirrored())
            turn = -turn;
        p.rot += turn;
    }
    if (m_controller->vectorHit.handleHit) {
        const int h = m_controller->vectorHit.handle;
        if (m->kind == kMaterialBitmap) {
            // A picture's scale follows from where the pointer is, while the frames below add the
            // step since the last event.
            stretchPictureScales(*m, h, event.canvas.x, event.canvas.y, p.mulx, p.muly);
        } else if (m->kind == kMaterialFrameRect) {
            // A corner handle belongs to two sides: 0 is both left and top, so it moves x0 and y0
            // together.
            const bool left = h == 0 || h == 6 || h == 7, right = h == 2 || h == 3 || h == 4;
            const bool top = h == 0 || h == 1 || h == 2, bottom = h == 4 || h == 5 || h == 6;
            if (left)
                p.x0 += dx;
            if (right)
                p.x1 += dx;
            if (top)
                p.y0 += dy;
            if (bottom)
                p.y1 += dy;
        } else {
            const int n = int(p.points.size());
            if (n > 0 && h >= 0) {
                if (h < n) {
                    p.points[size_t(h)] = {p.points[size_t(h)].x + dx, p.points[size_t(h)].y + dy};
                } else if (h < 2 * n) {
                    // An edge middle carries both points of its edge: with n = 4, h = 7 moves
                    // points 3 and 0.
                    for (int k : {h - n, (h - n + 1) % n})
                        p.points[size_t(k)] = {p.points[size_t(k)].x + dx,
                                               p.points[size_t(k)].y + dy};
                }
            }
        }
    }
    // materialLayer is not null here, because m was taken from it.
    if (!samePlacement(before, p))
        redraw(materialLayer(*m_controller)->materials(), false);
    return 0;
}

// Returns true when there is nothing to record as well as when the record was stored. On false the
// material is left with the placement of the press and the document is not marked modified. A
// missing history counts as a failed push.
bool CMaterialEditTool::commit(CMangaLayer& layer, const char* name)
{
    CMaterial* m = layer.materials().items.currentItem();
    if (!m)
        return true;
    m->normalizeFrame();
    if (samePlacement(m->placement, m_saved))
        return true;
    // The record holds the placement of the press: put it in for the push,
    // then the edited one back.
    const TMaterialPlacement edited = m->placement;
    m->placement = m_saved;
    CMangaDoc* doc = m_controller->document();
    CMangaUndo* history = m_controller->history();
    const bool stored =
        history && history->pushMaterial(layer, doc->layerCount() ? doc->currentLayerIndex() : -1, name);
    if (!stored)
        return false;
    m->placement = edited;
    doc->setModified();
    return true;
}

TUpdateFlags CMaterialEditTool::end(const TToolEvent& event)
{
    if (!m_dragging)
        return 0;
    // The release may lie beyond the last motion event, so its step is applied first. This must
    // come before endFlags, which clears the flags motion reads.
    motion(event);
    CPointerTool* pointer = m_controller->pointerTool();
    CMangaLayer* layer = materialLayer(*m_controller);
    // Read before endFlags resets them, as they choose the record's name and tell whether there is
    // an edit to commit.
    const bool moved = pointer->materialMove || pointer->materialRotate;
    const bool stretched = m_controller->vectorHit.handleHit;
    const char* name = pointer->materialRotate ? "Rot Material"
                       : stretched            ? "Stretch Material"
                                              : "Move Material";
    endFlags();
    if (!layer || !(moved || stretched))
        return 0;
    // Without its record the edit does not stay.
    if (!commit(*layer, name))
        if (CMaterial* m = layer->materials().items.currentItem())
            m->placement = m_saved;
    // Drawn in full even when the edit was put back, since motion may have left the materials
    // rendered at the view's zoom.
    redraw(layer->materials(), true);
    return update_flag::NAVI_R;
}

void CMaterialEditTool::endFlags()
{
    CPointerTool* pointer = m_controller->pointerTool();
    pointer->materialMove = false;
    pointer->materialRotate = false;
    m_controller->vectorHit.handleHit = false;
    m_dragging = false;
}

void CMaterialEditTool::cancel()
{
    CPointerTool* pointer = m_controller->pointerTool();
    // Worked out before endFlags clears what it reads; otherwise the placement would never be
    // restored.
    const bool editing =
        m_dragging
        && (pointer->materialMove || pointer->materialRotate || m_controller->vectorHit.handleHit);
    endFlags();
    CMangaLayer* layer = materialLayer(*m_controller);
    CMaterial* m = layer ? layer->materials().items.currentItem() : nullptr;
    if (!editing || !m)
        return;
    m->placement = m_saved;
    redraw(layer->materials(), true);
}

} // namespace vemo
