/*
 * Reshapes or carries the active transform and, when there is none, moves layers or starts a
 * transform from the selection. A press first asks activeState: an active transform goes through
 * transformHitTest, which fills the controller's transformHit, and motion lets dragTransform act
 * on that record; otherwise beginMove decides. A layer drag is marked by m_layerDrag and runs
 * through the m_layerMove hooks, its pending state shared through the pointer tool's floatingMove.
 * The hit codes are 0 for a handle, 1 for a move, 2 for a turn and -1 for nothing. begin must come
 * before motion, as it sets m_last and m_press.
 */
#include "canvas/move_tool.h"

#include "_manga/canvas_settings.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "_manga/manga_select.h"
#include "_manga/tool_state.h"
#include "brush/paint_state.h"
#include "canvas/canvas_view.h"
#include "canvas/command_frame.h"
#include "canvas/manga_event.h"
#include "canvas/guide_overlay.h"
#include "canvas/pointer_tool.h"
#include "canvas/transform_state.h"
#include "core/numeric.h"
#include "core/ui_utils.h"
#include "transform/plane_geometry.h"

#include <cmath>
#include <vector>

namespace vemo {

namespace {

// Rotation by a radians about the origin: (1, 0) turned by pi / 2 gives (0, 1). Called with the
// negated box angle it takes a canvas offset into the box's own axes, and with the angle itself
// back again.
TPointD turned(double x, double y, double a)
{
    const double c = std::cos(a), s = std::sin(a);
    return TPointD(x * c - y * s, x * s + y * c);
}

bool isNear(const CCanvasView& view, double x, double y, const TPointD& canvasPoint)
{
    // The distance is taken on screen, so a handle's reach does not shrink or grow with the zoom.
    const TPointD s = view.canvasToScreen(canvasPoint.x, canvasPoint.y);
    return std::hypot(s.x - x, s.y - y) < kTransformHandleRadius;
}

// The centre of the plain transform's box, canvas pixels.
TPointD plainCentre(const CTransformState& st)
{
    return TPointD(st.sourceRect.centerX() + st.positionX(),
                   st.sourceRect.centerY() + st.positionY());
}

int plainHit(const CCanvasView& view, CTransformState& st, double x, double y, TTransformHit& hit,
             bool press)
{
    std::vector<TPointD> outline;
    st.outline(outline);
    int r = -1;
    // While isMoving the handles are not tested, so the press can only carry the pixels.
    if (!st.isMoving())
        for (int i = 0; i < int(outline.size()); ++i)
            if (isNear(view, x, y, outline[size_t(i)])) {
                // The loop goes on after a match, so where handles overlap the last one in the
                // outline wins.
                r = 0;
                hit.handle = i;
                hit.hitValue1 = int(x);
                hit.hitValue2 = int(y);
            }
    // pullAgainstOpposite measures from this copy for the whole drag, because the live outline
    // changes with each step.
    if (press)
        st.pressOutline = outline;
    if (r != -1)
        return r;
    if (st.isMoving())
        return 1;
    const TPointD c = plainCentre(st);
    const TPointD p = view.screenToCanvas(x, y);
    // The offset is turned back by the box's angle, so a turned box is tested like an upright one:
    // with half sizes 50 and 20, an offset of (40, 10) in box axes is inside. fabs keeps the half
    // sizes of a mirrored box positive.
    const TPointD d = turned(p.x - c.x, p.y - c.y, -st.angle());
    const double hw = st.sourceRect.width / 2.0 * std::fabs(st.scaleX());
    const double hh = st.sourceRect.height / 2.0 * std::fabs(st.scaleY());
    // A box without area has no inside, so a press off its handles turns it.
    if (hw <= 0.0 || hh <= 0.0)
        return 2;
    return std::fabs(d.x) <= hw && std::fabs(d.y) <= hh ? 1 : 2;
}

int freeHit(const CCanvasView& view, CTransformState& st, double x, double y, TTransformHit& hit)
{
    int r = -1;
    for (int i = 0; i < 8; ++i) {
        const TPointD a = st.corner(i % 4);
        const TPointD b = st.corner((i + 1) % 4);
        // 0 to 3 are the corners and 4 to 7 the middles of the edges, 4 between corners 0 and 1, 7
        // between 3 and 0. The plain box alternates corners and middles instead, so a handle
        // number means something only together with the mode.
        const TPointD p = i < 4 ? a : TPointD((a.x + b.x) / 2.0, (a.y + b.y) / 2.0);
        if (isNear(view, x, y, p)) {
            r = 0;
            hit.handle = i;
        }
    }
    if (r != -1)
        return r;
    std::vector<TPointD> quad;
    st.cornerPolygon(quad);
    const TPointD p = view.screenToCanvas(x, y);
    const int in = pointInConvexPolygon(quad, p.x, p.y);
    // A result of 0 becomes -1, for which a press sets no drag flag.
    return in > 0 ? 1 : (in < 0 ? 2 : -1);
}

int meshHit(const CCanvasView& view, CTransformState& st, double x, double y, TTransformHit& hit)
{
    int r = -1;
    for (int row = 0; row < st.meshRows; ++row)
        for (int col = 0; col < st.meshColumns; ++col)
            if (isNear(view, x, y, st.meshPoint(col, row))) {
                r = 0;
                // pullMeshPoint takes this number apart again: with 4 columns, handle 6 is column
                // 2 in row 1.
                hit.handle = col + row * st.meshColumns;
            }
    if (r != -1)
        return r;
    const TPointD p = view.screenToCanvas(x, y);
    for (int row = 1; row < st.meshRows; ++row)
        for (int col = 0; col + 1 < st.meshColumns; ++col) {
            // The points go round the cell; listed row by row they would make an outline that
            // crosses itself.
            const std::vector<TPointD> cell = {st.meshPoint(col, row - 1),
                                               st.meshPoint(col + 1, row - 1),
                                               st.meshPoint(col + 1, row), st.meshPoint(col, row)};
            if (pointInConvexPolygon(cell, p.x, p.y) > 0)
                return 1;
        }
    return 2;
}

void translate(CTransformState& st, double dx, double dy)
{
    if (st.isPlainTransform()) {
        st.setTranslationX(st.translationX() + dx);
        st.setTranslationY(st.translationY() + dy);
    } else if (st.isFreeTransform()) {
        for (int i = 0; i < 4; ++i) {
            st.corner(i).x += dx;
            st.corner(i).y += dy;
        }
    } else if (!st.meshLocked) {
        // A locked mesh keeps its place; only its points are dragged.
        st.translateMesh(dx, dy);
    }
}

void rotate(CTransformState& st, const TPointD& from, const TPointD& to)
{
    if (st.isMeshTransform() && st.meshLocked)
        return;
    TPointD k;
    if (st.isPlainTransform())
        k = plainCentre(st);
    else if (st.isFreeTransform())
        st.cornersCentroid(k.x, k.y);
    else
        st.meshCentroid(k.x, k.y);
    // Only the angle about the pivot counts, not the distance from it. The pivot comes from the
    // shape as it stands now, so it follows the box when it has been moved.
    const double a = safeAtan2(to.y - k.y, to.x - k.x) - safeAtan2(from.y - k.y, from.x - k.x);
    if (a == 0.0)
        return;
    if (st.isPlainTransform())
        st.setAngle(st.angle() + a);
    else if (st.isFreeTransform())
        st.rotateCorners(k.x, k.y, a);
    else
        st.rotateMesh(k.x, k.y, a);
}

// Scaling about the centre.
void pullAboutCentre(CTransformState& st, int handle, const TPointD& t)
{
    const TPointD c = plainCentre(st);
    const TPointD d = turned(t.x - c.x, t.y - c.y, -st.angle());
    const double w = st.sourceRect.width, h = st.sourceRect.height;
    if (w <= 0 || h <= 0)
        return;
    // The pointer's distance from the centre over half the source size is the scale: height 100
    // and d.y = -75 give e = 1.5. An edge handle pulled past the centre mirrors the box, so the
    // top handle at d.y = 25 sets -0.5. Corners take the mean of both and never go negative.
    const double g = std::fabs(d.x) / (w / 2.0), e = std::fabs(d.y) / (h / 2.0);
    switch (handle) {
    case 1: st.setScaleY(d.y > 0 ? -e : e); break;
    case 3: st.setScaleX(d.x < 0 ? -g : g); break;
    case 5: st.setScaleY(d.y < 0 ? -e : e); break;
    case 7: st.setScaleX(d.x > 0 ? -g : g); break;
    default:
        st.setScaleX((g + e) / 2.0);
        st.setScaleY((g + e) / 2.0);
        break;
    }
}

// Scaling with the opposite side held where it was at the press.
void pullAgainstOpposite(CTransformState& st, int handle, const TPointD& t)
{
    const std::vector<TPointD>& o = st.pressOutline;
    const double w = st.sourceRect.width, h = st.sourceRect.height;
    // The fixed side is read from the press outline, so without its 8 points nothing is scaled.
    if (o.size() < 8 || w <= 0 || h <= 0)
        return;
    const double a = st.angle();
    TPointD centre;
    if (handle % 2 == 1) {
        // For an edge handle, the two corners of the facing side; the rows of even handles are not
        // read. The midpoint r of those corners is the point that stays.
        static const int kOpposite[8][2] = {{0, 0}, {4, 6}, {0, 0}, {0, 6},
                                            {0, 0}, {0, 2}, {0, 0}, {2, 4}};
        const TPointD& p = o[size_t(kOpposite[handle][0])];
        const TPointD& q = o[size_t(kOpposite[handle][1])];
        const TPointD r((p.x + q.x) / 2.0, (p.y + q.y) / 2.0);
        double j = t.x - r.x, i = t.y - r.y;
        if (handle == 1 || handle == 5)
            j = 0.0;
        else
            i = 0.0;
        // In an unturned box 100 high with its top at y = 0, handle 5 dragged to y = 150 gives i =
        // 150 and a scale of 1.5, and the centre goes to y = 75. Dragging past the fixed side
        // makes the scale negative.
        switch (handle) {
        case 1: st.setScaleY(-i / h); break;
        case 5: st.setScaleY(i / h); break;
        case 3: st.setScaleX(j / w); break;
        default: st.setScaleX(-j / w); break;
        }
        const TPointD half = turned(j / 2.0, i / 2.0, a);
        centre = TPointD(r.x + half.x, r.y + half.y);
    } else {
        const TPointD& anchor = o[size_t((handle + 4) % 8)];
        const double l = std::hypot(t.x - anchor.x, t.y - anchor.y);
        // The pointer's distance from the anchor sets the size, and the corner is put on the box's
        // own diagonal, so the proportions hold even when the pointer strays from it. A 30 by 40
        // source has k = 50, and l = 100 makes both scales 2.
        const double k = std::floor(std::sqrt(w * w + h * h));
        TPointD b = t;
        if (k != 0.0) {
            // The signs point from the anchor to the dragged corner: handle 2, top right, lies
            // right of and above its anchor, so they are 1 and -1.
            const double sx = handle == 2 || handle == 4 ? 1.0 : -1.0;
            const double sy = handle >= 4 ? 1.0 : -1.0;
            const TPointD diag = turned(sx * w, sy * h, a);
            b = TPointD(anchor.x + diag.x * l / k, anchor.y + diag.y * l / k);
        }
        centre = TPointD((anchor.x + b.x) / 2.0, (anchor.y + b.y) / 2.0);
        const TPointD v = turned(b.x - anchor.x, b.y - anchor.y, -a);
        st.setScaleX(std::fabs(v.x) / w);
        st.setScaleY(std::fabs(v.y) / h);
    }
    // A new scale alone would grow the box about its centre and shift the fixed side, so the
    // centre is placed anew with every step.
    st.setTranslationX(centre.x - st.sourceRect.centerX());
    st.setTranslationY(centre.y - st.sourceRect.centerY());
}

void pullFreeHandle(CTransformState& st, int handle, double dx, double dy)
{
    if (handle >= 4) {
        // An edge middle moves both ends of its edge: handle 7 takes corners 3 and (7 - 3) % 4 =
        // 0. The return leaves the symmetry options out of it.
        for (int i : {handle - 4, (handle - 3) % 4}) {
            st.corner(i).x += dx;
            st.corner(i).y += dy;
        }
        return;
    }
    TPointD& c = st.corner(handle);
    c.x += dx;
    c.y += dy;
    // A partner is mirrored only when exactly one symmetry is on; with both or neither the corner
    // moves alone. The centroid used below already includes the moved corner.
    if (st.isSymmetricX() == st.isSymmetricY())
        return;
    double kx = 0.0, ky = 0.0;
    st.cornersCentroid(kx, ky);
    if (st.isSymmetricX())
        st.corner(CTransformState::horizontalPartner(handle)) = TPointD(2.0 * kx - c.x, c.y);
    else
        st.corner(CTransformState::verticalPartner(handle)) = TPointD(c.x, 2.0 * ky - c.y);
}

void pullMeshPoint(CTransformState& st, int handle, double dx, double dy)
{
    const int cols = st.meshColumns, rows = st.meshRows;
    // Without columns the division below would be by 0, and a handle past the last point would
    // reach outside the mesh.
    if (cols <= 0 || handle >= cols * rows)
        return;
    const int col = handle % cols, row = handle / cols;
    TPointD& p = st.meshPoint(col, row);
    p.x += dx;
    p.y += dy;
    double kx = 0.0, ky = 0.0;
    st.meshCentroid(kx, ky);
    // The mirrored column and row: with 5 columns, column 1 pairs with 3, while column 2 pairs
    // with itself, so mc != col fails and no horizontal partner is written.
    const int mc = cols - 1 - col, mr = rows - 1 - row;
    const bool sx = st.isMeshSymmetricX(), sy = st.isMeshSymmetricY();
    if (sx && mc != col)
        st.meshPoint(mc, row) = TPointD(2.0 * kx - p.x, p.y);
    if (sy && mr != row)
        st.meshPoint(col, mr) = TPointD(p.x, 2.0 * ky - p.y);
    if (sx && sy && mc != col)
        st.meshPoint(mc, mr) = TPointD(2.0 * kx - p.x, 2.0 * ky - p.y);
}

} // namespace

int transformHitTest(const CCanvasView& view, CTransformState& state, double x, double y,
                     TTransformHit& hit, bool press, bool ctrl)
{
    // Cleared first, so even the early return for an inactive transform leaves no drag flag from
    // an earlier press.
    hit.handleDrag = hit.moveDrag = hit.rotateDrag = false;
    hit.hoverCode = -1;
    hit.handle = -1;
    if (!state.isActive())
        return -1;
    int r = -1;
    if (state.isPlainTransform() && ctrl && !state.isMoving()) {
        // freeHit reads the corners, so they are worked out from the plain box first. The handle
        // it stores uses the free numbering, which fits the mode set below when a press lands on
        // one.
        state.computeCorners();
        r = freeHit(view, state, x, y, hit);
        // Ctrl pressed on a handle frees the box's corners: from here on
        // it is the free transform of the same box.
        if (press && r == 0)
            state.mode = CTransformState::kModeFree;
    } else if (state.isPlainTransform())
        r = plainHit(view, state, x, y, hit, press);
    else if (state.isFreeTransform())
        r = freeHit(view, state, x, y, hit);
    else
        r = meshHit(view, state, x, y, hit);
    hit.hoverCode = r;
    // At most one drag flag is set, and only on a press. A hover refreshes the handle and the
    // hover code and leaves the flags cleared.
    if (press) {
        hit.handleDrag = r == 0;
        hit.moveDrag = r == 1;
        hit.rotateDrag = r == 2;
    }
    return r;
}

void dragTransform(const CCanvasView& view, CTransformState& state, const TTransformHit& hit,
                   double px, double py, double x, double y, const TPointD* axisFrom)
{
    if (!state.isActive())
        return;
    // Both points go through the view, so the step is in canvas pixels: at double zoom, 10 screen
    // pixels make a step of 5.
    const TPointD from = view.screenToCanvas(px, py);
    const TPointD to = view.screenToCanvas(x, y);
    const double dx = to.x - from.x, dy = to.y - from.y;
    if (hit.moveDrag && axisFrom && state.isMoving() && state.isPlainTransform()) {
        // Measured in canvas pixels, so the kept axis follows the pointer
        // in a turned or mirrored view too.
        const TPointD press = view.screenToCanvas(axisFrom->x, axisFrom->y);
        // Measured from the press and added to the base, not to the last step, so the other axis
        // falls back to its base when the pointer changes direction. With a = 30 and b = -12 only
        // x moves, by 30; a tie moves y.
        const double a = to.x - press.x, b = to.y - press.y;
        const bool across = std::fabs(a) > std::fabs(b);
        state.setTranslationX(state.moveBaseX + (across ? a : 0.0));
        state.setTranslationY(state.moveBaseY + (across ? 0.0 : b));
    } else if (hit.moveDrag) {
        translate(state, dx, dy);
    } else if (hit.rotateDrag) {
        rotate(state, from, to);
    } else if (hit.handleDrag && hit.handle >= 0) {
        // Scaling a plain box needs the pointer's position, whereas free corners and mesh points
        // move by the step.
        if (state.isPlainTransform() && state.anchorFlag())
            pullAboutCentre(state, hit.handle, to);
        else if (state.isPlainTransform())
            pullAgainstOpposite(state, hit.handle, to);
        else if (state.isFreeTransform())
            pullFreeHandle(state, hit.handle, dx, dy);
        else
            pullMeshPoint(state, hit.handle, dx, dy);
    }
}

CTransformState* CMoveTool::activeState() const
{
    CCanvasView* view = m_controller ? m_controller->view() : nullptr;
    CTransformState* state = view ? view->transformState() : nullptr;
    // A missing controller, view or state reads the same as an inactive one, so a result that is
    // not null also proves that the view exists.
    return state && state->isActive() ? state : nullptr;
}

namespace {

// Neither Alt nor Space: the press is the move tool's own, with or
// without Shift and Ctrl.
bool plainModifiers(const TToolModifiers& m)
{
    return !m.alt && !m.space;
}

bool shiftAlone(const TToolModifiers& m)
{
    return m.shift && !m.ctrl && !m.alt && !m.space;
}

} // namespace

bool CMoveTool::hasLayerMoveHooks() const
{
    // motion calls the drag hook without testing it, so beginMove asks here before it starts a
    // floating move.
    return m_layerMove && m_layerMove->drag && m_layerMove->commit;
}

bool CMoveTool::movesEachDrag() const
{
    const CPaintState* paint = m_controller->paintState();
    // Without a paint state, each drag is committed by itself.
    return !paint || paint->moveUndoEach;
}

bool CMoveTool::startFromSelection(const TToolEvent& event)
{
    CCanvasView* view = m_controller->view();
    CMangaDoc* doc = m_controller->document();
    const CPaintState* paint = m_controller->paintState();
    CTransformState* state = view ? view->transformState() : nullptr;
    const CMangaLayer* layer = doc ? doc->currentLayer() : nullptr;
    const CMangaSelect* selection = doc ? doc->currentSelection() : nullptr;
    if (!state || !layer || !selection)
        return false;
    // A press on the selected pixels carries them; a press beside them
    // moves the whole layer, unless the option lets any press carry them.
    const TRect bounds = doc->selectionBounds(false);
    const bool onSelection =
        m_controller->isPointerOnSelection() && bounds.width > 0 && bounds.height > 0;
    const bool anySelected = selection->mask.hasContent();
    // On a raster layer the option lets a press beside the selection start too, as long as the
    // mask has content. A folder needs the press on the selection, and other kinds of layer never
    // start here.
    const bool starts = (layer->isRaster()
                         && (onSelection || (paint && paint->pointerOptionTransform && anySelected)))
                        || (layer->isFolder() && onSelection);
    if (!starts)
        return false;
    CWaitCursorScope wait;
    // When this gives false, beginMove goes on to an ordinary layer move.
    return state->beginFlagged(!event.modifiers.ctrl);
}

TUpdateFlags CMoveTool::beginMove(const TToolEvent& event)
{
    CMangaDoc* doc = m_controller->document();
    const CToolState* tools = m_controller->toolState();
    const CPaintState* paint = m_controller->paintState();
    CPointerTool* pointer = m_controller->pointerTool();
    if (!doc || !tools || !pointer)
        return 0;
    TUpdateFlags flags = 0;
    const bool plain = plainModifiers(event.modifiers);
    if (paint && paint->pointerOptionPickLayer && plain && m_controller->canStartDrag())
        flags |= m_controller->pickLayerAtPress();
    // A press that fails this test starts no drag, but the flags of a layer pick made above are
    // still returned.
    if (!(m_controller->canEditSelection() && plain && event.button == kButtonPrimary
          && tools->isMoveLayer())) {
        // A pending move keeps the axis it is shown with.
        if (!pointer->floatingMove)
            doc->setAxisLock(false);
        return flags;
    }
    const bool axis = event.modifiers.shift || (paint && paint->pointerOptionAxisLock);
    // A pending move was shown on the other rule: it is recorded as shown.
    if (doc->isAxisLocked() != axis)
        flags |= m_controller->commitFloating();
    doc->setAxisLock(axis);
    // Looked up after the pick and the commit, so the move acts on the layer that is current by
    // now. When a move is already floating, the block below is skipped and the new drag adds to
    // that move.
    const CMangaLayer* layer = doc->layerCount() ? doc->currentLayer() : nullptr;
    if (!pointer->floatingMove && layer && !layer->isLocked()) {
        if (startFromSelection(event)) {
            // The transform just begun is carried as a move without a hit test. m_layerDrag is not
            // set, so motion takes the transform path.
            m_controller->transformHit.reset();
            m_controller->transformHit.moveDrag = true;
            m_dragging = true;
            invalidateWholeView(doc, m_controller->view());
            m_controller->view()->updateView();
            m_controller->showMoveOffset();
            return flags | update_flag::LAYER | update_flag::CHILD_R;
        }
        if (hasLayerMoveHooks())
            pointer->floatingMove = true;
    }
    m_controller->showMoveOffset();
    // No move is floating here when the layer is missing or locked or the hooks are not set, and
    // then no drag starts.
    if (!pointer->floatingMove)
        return flags;
    m_dragging = true;
    m_layerDrag = true;
    return flags | update_flag::CHILD_R;
}

TUpdateFlags CMoveTool::begin(const TToolEvent& event)
{
    m_last = event.screen;
    m_press = event.screen;
    CCanvasView* view = m_controller->view();
    if (CTransformState* state = activeState()) {
        // The box's own drags keep to one axis by its own rule.
        if (CMangaDoc* doc = m_controller->document())
            doc->setAxisLock(false);
        // Kept for comparison, since a Ctrl press on a handle makes the hit test switch to the
        // free form, and the view must then be drawn again.
        const bool plain = state->isPlainTransform();
        (void)transformHitTest(*view, *state, event.screen.x, event.screen.y,
                               m_controller->transformHit, true, event.modifiers.ctrl);
        // Set even when the hit code is -1; dragTransform then finds no drag flag and changes
        // nothing.
        m_dragging = true;
        if (plain != state->isPlainTransform())
            invalidateWholeView(m_controller->document(), view);
        return update_flag::CHILD_R;
    }
    return beginMove(event);
}

void CMoveTool::endFloatingByCancel()
{
    CPointerTool* pointer = m_controller->pointerTool();
    CMangaDoc* doc = m_controller->document();
    const bool floating = pointer && pointer->floatingMove;
    m_dragging = false;
    m_layerDrag = false;
    if (!floating || !doc)
        return;
    // The drags already released were shown where they went; only the
    // running one is dropped.
    if (!movesEachDrag())
        (void)m_controller->commitFloating();
    pointer->floatingMove = false;
    bool shown = false;
    for (int i = 0; i < doc->layerCount(); ++i) {
        CMangaLayer* layer = doc->layerAt(i);
        // The offsets are read before they are cleared, and the view is drawn again only if some
        // layer still had one.
        shown = shown || layer->moveDx() != 0 || layer->moveDy() != 0;
        layer->setMoveDelta(0.0, 0.0);
        if (layer->isVector())
            layer->refreshVectorImage();
    }
    if (shown)
        if (CCanvasView* view = m_controller->view()) {
            invalidateWholeView(doc, view);
            view->updateViewDirty();
        }
}

void CMoveTool::cancel()
{
    if (m_layerDrag) {
        endFloatingByCancel();
        return;
    }
    // A transform drag is only ended here: the box keeps the shape it has reached.
    m_dragging = false;
}

TUpdateFlags CMoveTool::motion(const TToolEvent& event)
{
    // While Space is held the pointer moves without carrying anything.
    if (event.modifiers.space) {
        // Following the pointer here lets the drag go on without a jump once Space is released.
        m_last = event.screen;
        return 0;
    }
    if (m_layerDrag) {
        if (!m_controller->canEditSelection())
            return 0;
        const CCanvasView& view = *m_controller->view();
        // The previous and the new position are both converted with the view as it is now, so the
        // hook receives a step in canvas pixels.
        const TPointD from = view.screenToCanvas(m_last.x, m_last.y);
        const TPointD to = view.screenToCanvas(event.screen.x, event.screen.y);
        m_layerMove->drag(m_controller, to.x - from.x, to.y - from.y);
        m_last = event.screen;
        invalidateWholeView(m_controller->document(), m_controller->view());
        // The layers follow the pointer on screen while they are dragged.
        m_controller->view()->updateViewHalfResAuto();
        m_controller->showMoveOffset();
        // The layer panel's debug view follows the offsets as they change.
        return update_flag::CHILD_R | (layerDebug() ? update_flag::LAYER : 0);
    }
    CTransformState* state = activeState();
    if (!m_dragging || !state)
        return 0;
    CCanvasView& view = *m_controller->view();
    // m_press is handed over for Shift alone, which selects the one-axis rule; with null the drag
    // goes by steps.
    dragTransform(view, *state, m_controller->transformHit, m_last.x, m_last.y, event.screen.x,
                  event.screen.y, shiftAlone(event.modifiers) ? &m_press : nullptr);
    m_last = event.screen;
    invalidateWholeView(m_controller->document(), &view);
    // The pixels follow the box while it is dragged, drawn quickly; the
    // release draws them with the transform's own sampling.
    const CCanvasSettings* settings = m_controller->canvasSettings();
    if (settings && settings->pointerToolFlag)
        view.updateViewUnfiltered();
    return update_flag::CHILD_R;
}

TUpdateFlags CMoveTool::end(const TToolEvent& event)
{
    // Runs first, because motion reads m_dragging and m_layerDrag, which are reset below. It also
    // takes in the last stretch up to the release point.
    TUpdateFlags flags = motion(event);
    m_dragging = false;
    if (m_layerDrag) {
        m_layerDrag = false;
        CMangaLayer* layer = m_controller->document()->currentLayer();
        if (layer)
            layer->commitMoveDelta();
        // A vector layer is committed at every release, even when the option lets moves float on.
        if ((layer && layer->isVector()) || movesEachDrag())
            return flags | m_controller->commitFloating();
        // The move floats on, shown where it went, until a commit.
        if (CCanvasView* view = m_controller->view())
            view->updateView();
        return flags;
    }
    CTransformState* state = activeState();
    if (!state)
        return flags;
    {
        CWaitCursorScope wait;
        m_controller->view()->updateViewDirty();
    }
    // The next Shift drag measures from here.
    if (state->isMoving()) {
        state->moveBaseX = state->translationX();
        state->moveBaseY = state->translationY();
    }
    // A transform of the move tool is determined by the drag that made it
    // when each drag is; any other waits for its commit, drawn as it stands.
    if (state->isMoving() && movesEachDrag())
        flags |= m_controller->commitFloating();
    // The cursor after the release shows what lies under the pointer now,
    // not what the press grabbed.
    if (CTransformState* still = activeState())
        (void)transformHitTest(*m_controller->view(), *still, event.screen.x, event.screen.y,
                               m_controller->transformHit, false, event.modifiers.ctrl);
    return flags;
}

TUpdateFlags CMoveTool::hover(const TToolEvent& event)
{
    // Passing false for press leaves the mode and the press outline alone, so hovering with Ctrl
    // held shows the free handles without freeing the box.
    if (CTransformState* state = activeState())
        (void)transformHitTest(*m_controller->view(), *state, event.screen.x, event.screen.y,
                               m_controller->transformHit, false, event.modifiers.ctrl);
    return 0;
}

} // namespace vemo
