// The snap ruler by pointer: placing the points of a ruler being set,
// turning and moving it by hovering, and the drags of the curve ruler's
// panel (move, point, rotate, stretch).
#include "canvas/pointer_tool.h"

#include "_manga/canvas_settings.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "_manga/snap_state.h"
#include "brush/brush_info.h"
#include "brush/paint_state.h"
#include "canvas/canvas_view.h"
#include "canvas/command_frame.h"
#include "canvas/manga_event.h"
#include "canvas/stroke_tool.h"
#include "core/numeric.h"
#include "core/timer.h"
#include "core/wait_cursor.h"
#include "objects/camera3d.h"
#include "objects/scene3d.h"
#include "objects/vector_list.h"
#include "objects/vector_object.h"

#include <cmath>

namespace vemo {

namespace {

bool exactlyCtrl(const TToolModifiers& m) { return m.ctrl && !m.shift && !m.alt && !m.space; }

// The mean of the points, not the middle of their bounding box, so a crowd of points pulls it to
// their side. An empty list skips the division.
TPointD centroid(const std::vector<TPointD>& points)
{
    TPointD c;
    for (const TPointD& p : points) {
        c.x += p.x;
        c.y += p.y;
    }
    if (!points.empty()) {
        c.x /= double(points.size());
        c.y /= double(points.size());
    }
    return c;
}

void redraw(CCanvasView* view)
{
    if (view)
        view->updateView();
}

// The curve becomes the ellipse in the box from the press to the pointer;
// false for a box too small to hold one. The release asks for more than a
// flick of the pointer (checkSize: the radii's product above 9) before the
// ellipse becomes the ruler; the preview shows any box a pixel or more.
bool ellipseFromBox(CSnapState& snap, const TPointD& a, const TPointD& b, bool checkSize)
{
    const double rx = std::fabs(b.x - a.x) / 2, ry = std::fabs(b.y - a.y) / 2;
    // A box of 6 by 6 has radii 3 and 3, product 9, and is refused at the release; 7 by 6 gives
    // 10.5 and passes. The preview needs each radius to be at least 1.
    if (checkSize ? !(rx * ry > 9.0) : (rx < 1.0 || ry < 1.0))
        return false;
    snap.setEllipse((a.x + b.x) / 2, (a.y + b.y) / 2, rx, ry);
    return true;
}

// While a 3D ruler is being set, the scene object under the pointer in the
// last 3D object there becomes its scene's current object, drawn again
// with its layer. False when the pointer picks nothing new.
bool pick3DSceneObject(CMangaDoc* doc, CCanvasView* view, const TPointD& p)
{
    if (!doc)
        return false;
    // Floor, not a cast, so that -0.5 falls in pixel -1 and not in pixel 0.
    const int px = int(std::floor(p.x)), py = int(std::floor(p.y));
    CVectorObject* last = nullptr;
    CMangaLayer* lastLayer = nullptr;
    int lastPick = -1;
    for (int li = 0; li < doc->layerCount(); ++li) {
        CMangaLayer* layer = doc->layerAt(li);
        if (!layer || !layer->isVector())
            continue;
        TPtrArray<CVectorObject>& objects = layer->vectorObjects().objects();
        for (int oi = 0; oi < objects.count(); ++oi) {
            CVectorObject* o = objects.at(oi);
            if (!o || o->kind() != kVector3D || !o->scene || !o->rect.contains(px, py))
                continue;
            // A later hit replaces an earlier one together with its pick, so the last object
            // decides even when its pick is negative and an earlier one had found something.
            last = o;
            lastLayer = layer;
            lastPick = o->view3D.pick(TRect(0, 0, o->rect.width, o->rect.height), px - o->rect.x,
                                      py - o->rect.y);
        }
    }
    // Picking the current object again ends here, so hovering over it does not render the scene at
    // every move.
    if (!last || lastPick < 0 || lastPick == last->scene->current())
        return false;
    last->scene->select(lastPick);
    CWaitCursorScope wait;
    // The object's image comes first, so that the layer's cache and thumbnail are refreshed from
    // the new picture.
    last->render3DImage();
    lastLayer->updateCacheAndThumbnail();
    if (view)
        view->updateViewDirty();
    return true;
}

} // namespace

// Three stages in order: the brush's base point, which leaves the press untaken; the placing of
// points, which returns; and the handles of a finished curve. taken tells the caller that the
// ruler used the press.
void CPointerTool::snapPress(int kind, TUpdateFlags& flags, bool& taken, const TToolModifiers& keys)
{
    taken = false;
    CSnapState* snap = m_controller->snapState();
    CCanvasView* view = m_controller->view();
    if (!snap)
        return;
    const TPointD p = pressCanvas;
    // Exactly Ctrl with a base-point script brush: the press sets the base
    // point, and the stroke it starts draws from it.
    CPaintState* paint = m_controller->paintState();
    if (CBrushInfo* brush = paint ? paint->stroke().brush() : nullptr) {
        if (view)
            view->setCursorBrush(brush);
        if (exactlyCtrl(keys) && m_controller->basePointBrush()) {
            brush->options.baseX = p.x;
            brush->options.baseY = p.y;
            redraw(view);
        }
    }
    if (snap->settingPoints) {
        if (!keys.none() && !exactlyCtrl(keys))
            return;
        switch (snap->snapKind()) {
        case CSnapState::kCurve:
            if (exactlyCtrl(keys))
                snap->ellipseDrag = true;
            else if (kind == kButtonPrimary) {
                // The second press of a double click can land on the same point and must not add
                // it twice, or the 3 points that snapDoubleClick asks for could be reached with 2
                // different ones.
                const bool same = !snap->curvePoints.empty() && snap->curvePoints.back().x == p.x
                                  && snap->curvePoints.back().y == p.y;
                if (!same)
                    snap->curvePoints.push_back(p);
            } else if (kind == kButtonSecondary && !snap->curvePoints.empty())
                snap->curvePoints.pop_back();
            break;
        case CSnapState::kFourPoint: {
            int& c = snap->fourPointCount;
            // A finished setting leaves the count at 4, and the next press starts again at point
            // 0. c is a reference, so the steps below change the ruler's own count.
            if (c >= 4 || c < 0)
                c = 0;
            if (kind == kButtonPrimary) {
                snap->fourPoints[c] = p;
                ++c;
                if (c == 4)
                    snap->settingPoints = false;
            } else if (kind == kButtonSecondary && c > 0)
                --c;
            break;
        }
        default:
            // The kinds that snapHover sets have their values already, so a press of any button
            // only ends the setting.
            snap->settingPoints = false;
            break;
        }
        // The parallel ruler's pivot line goes with the setting.
        m_controller->guideOverlay().clear();
        redraw(view);
        flags |= update_flag::ALIGN;
        taken = true;
        return;
    }
    if (!snap->isCurve() || keys.space || !view)
        return;
    // The panel and handles are tested in screen pixels, while the curve's points are in canvas
    // coordinates.
    const TPointD sp = view->canvasToScreen(p.x, p.y);
    const int sx = int(sp.x), sy = int(sp.y);
    if (exactlyCtrl(keys)) {
        // The point the cursor shows as grabbable: the nearest within reach
        // of an open curve (an ellipse has no point handles).
        const int near = m_controller->curveSnapHover();
        if (near >= 0) {
            snap->pointDrag = true;
            snap->dragPoint = near;
            taken = true;
        }
    }
    if (CStrokeTool* stroke = m_controller->strokeTool())
        snap->pressNearCurve = stroke->curvePointAtPointer() != -1;
    if (snap->panelRect.contains(sx, sy)) {
        if (snap->closeButton.contains(sx, sy)) {
            snap->setSnapKind(CSnapState::kOff);
            flags |= update_flag::ALIGN | update_flag::CHILD;
            m_controller->snapPressActive = true;
        } else if (snap->flipVerticalButton.contains(sx, sy)) {
            snap->flipCurveVertical();
            flags |= update_flag::CHILD;
        } else if (snap->flipHorizontalButton.contains(sx, sy)) {
            snap->flipCurveHorizontal();
            flags |= update_flag::CHILD;
        } else if (snap->rotateButton.contains(sx, sy)) {
            // snapHover turns this copy afresh at each move, so it must be taken before the first
            // one.
            snap->rotateDrag = true;
            snap->curveBackup = snap->curvePoints;
        } else if (sx >= snap->flipHorizontalButton.right())
            snap->moveDrag = true;
        view->updateViewQuick();
        // The whole panel takes the press, even between its buttons.
        taken = true;
    }
    bool* drags[3] = {&snap->stretchXDrag, &snap->stretchYDrag, &snap->stretchDrag};
    const TRect* handles[3] = {&snap->stretchXHandle, &snap->stretchYHandle, &snap->stretchHandle};
    for (int i = 0; i < 3; ++i)
        if (handles[i]->contains(sx, sy)) {
            *drags[i] = true;
            snap->curveBackup = snap->curvePoints;
            view->updateViewQuick();
            taken = true;
        }
}

// While points are being set the ruler follows the pointer; afterwards only a drag flag set in
// snapPress lets a hover change the curve. True means that the ruler changed or was drawn again.
bool CPointerTool::snapHover(const TToolModifiers& keys)
{
    CSnapState* snap = m_controller->snapState();
    CCanvasView* view = m_controller->view();
    if (!snap)
        return false;
    const TPointD p = pointerCanvas;
    snap->pointer = p;
    if (snap->settingPoints && (keys.none() || exactlyCtrl(keys))) {
        switch (snap->snapKind()) {
        case CSnapState::kParallel: {
            // A line looks the same from both ends, so the angle is folded to between -90 and 90
            // degrees: 120 becomes -60 and -135 becomes 45.
            double a = std::atan2(p.y - snap->pivot.y, p.x - snap->pivot.x);
            if (a >= kPi / 2)
                a -= kPi;
            else if (a <= -kPi / 2)
                a += kPi;
            if (keys.ctrl) {
                // Whole degrees to the nearest 15, 0 to 7 giving 0.
                const int d = int(radToDeg(a));
                // 360 keeps the sum positive, so that the division rounds down for negative angles
                // too, and 7 is half a step: 52 gives 419 / 15 = 27, so 45; 53 gives 28, so 60; -8
                // gives 23, so -15.
                a = degToRad(((d + 367) / 15) * 15 - 360);
            }
            snap->angle = a;
            redraw(view);
            m_controller->guideOverlay().drawPivotLine(TPointD(snap->pivot.x, snap->pivot.y), p);
            return true;
        }
        case CSnapState::kRadial:
        case CSnapState::kCircle:
            snap->centre = {saturateTrunc(p.x), saturateTrunc(p.y)};
            redraw(view);
            return true;
        case CSnapState::kFourPoint:
            redraw(view);
            return true;
        case CSnapState::k3D:
            if (pick3DSceneObject(m_controller->document(), view, p))
                return true;
            break;
        case CSnapState::kCurve:
            // A box still too small leaves the curve as it was; the release makes the final test.
            if (m_pressed && exactlyCtrl(keys))
                (void)ellipseFromBox(*snap, pressCanvas, p, false);
            redraw(view);
            return true;
        default:
            break;
        }
    }
    if (snap->settingPoints || !snap->isCurve() || !view)
        return false;
    // The previous screen point goes through the view as it is now, which gives the step in canvas
    // units. Move and point drags add up these steps, so previousPointerScreen must hold the
    // position of the last hover.
    const TPointD before = view->screenToCanvas(previousPointerScreen.x, previousPointerScreen.y);
    const double dx = p.x - before.x, dy = p.y - before.y;
    if (snap->moveDrag) {
        for (TPointD& q : snap->curvePoints) {
            q.x += dx;
            q.y += dy;
        }
        view->restoreFromBackBuffer();
        return true;
    }
    if (snap->pointDrag) {
        if (snap->dragPoint >= 0 && size_t(snap->dragPoint) < snap->curvePoints.size()) {
            snap->curvePoints[size_t(snap->dragPoint)].x += dx;
            snap->curvePoints[size_t(snap->dragPoint)].y += dy;
        }
        redraw(view);
        return true;
    }
    const bool stretching = snap->stretchXDrag || snap->stretchYDrag || snap->stretchDrag;
    if (!snap->rotateDrag && !stretching)
        return false;
    const TPointD k = centroid(snap->curveBackup);
    const double pressDistance = std::hypot(pressCanvas.x - k.x, pressCanvas.y - k.y);
    // A press 50 from the centre with the pointer now at 100 gives 2. A press exactly on the
    // centre would divide by 0 and keeps the size instead.
    double s = pressDistance > 0 ? std::hypot(p.x - k.x, p.y - k.y) / pressDistance : 1.0;
    if (snap->rotateDrag) {
        const TPointD ks = view->canvasToScreen(k.x, k.y);
        // A jump from 180 to -180 degrees adds a whole turn, which sine and cosine do not notice.
        // With Ctrl, s becomes 1 and the curve only turns.
        snap->rotation += std::atan2(pointerScreen.y - ks.y, pointerScreen.x - ks.x)
                          - std::atan2(previousPointerScreen.y - ks.y, previousPointerScreen.x - ks.x);
        if (keys.ctrl)
            s = 1.0;
        const double c = std::cos(snap->rotation), n = std::sin(snap->rotation);
        // Turned from the backup by the whole angle, so rounding does not build up: at 90 degrees
        // and s 2, an offset of (10, 0) becomes (0, 20).
        snap->curvePoints = snap->curveBackup;
        for (TPointD& q : snap->curvePoints) {
            const double x = q.x - k.x, y = q.y - k.y;
            q = TPointD{k.x + s * (c * x - n * y), k.y + s * (n * x + c * y)};
        }
    } else {
        // s is a ratio of distances and never negative, so pulling a handle past the centre does
        // not turn the curve over.
        const double sx = snap->stretchYDrag ? 1.0 : s, sy = snap->stretchXDrag ? 1.0 : s;
        snap->curvePoints = snap->curveBackup;
        for (TPointD& q : snap->curvePoints)
            q = TPointD{k.x + sx * (q.x - k.x), k.y + sy * (q.y - k.y)};
    }
    view->restoreFromBackBuffer();
    return true;
}

void CPointerTool::snapRelease(TUpdateFlags& flags, const TToolModifiers& keys)
{
    CSnapState* snap = m_controller->snapState();
    CCanvasView* view = m_controller->view();
    if (!snap)
        return;
    if (snap->moveDrag) {
        snap->endMove();
        redraw(view);
    }
    if (snap->rotateDrag) {
        snap->endRotate();
        redraw(view);
    }
    if (snap->stretchXDrag || snap->stretchYDrag || snap->stretchDrag) {
        snap->endStretch();
        redraw(view);
    }
    // Read before clearHover, so that the test below goes by the drag as it ended.
    const bool ellipse = snap->ellipseDrag;
    snap->clearHover();
    // If Ctrl was let go before the release, this is passed over and the setting goes on.
    if (snap->settingPoints && exactlyCtrl(keys) && snap->isCurve() && ellipse) {
        if (ellipseFromBox(*snap, pressCanvas, pointerCanvas, true)) {
            snap->finishEllipseSetting();
        } else {
            // Too small a box makes no ruler: its preview goes.
            snap->curvePoints.clear();
            snap->curveClosed = false;
        }
        redraw(view);
        flags |= update_flag::ALIGN;
    }
}

// Ends the setting of a curve ruler. Fewer than 3 points make no new curve, and the one in the
// backup comes back. Otherwise the new points become the backup too, and the curve is left open.
void CPointerTool::snapDoubleClick(TUpdateFlags& flags, const TToolModifiers& keys)
{
    CSnapState* snap = m_controller->snapState();
    if (!snap || !snap->settingPoints || !keys.none() || !snap->isCurve())
        return;
    snap->settingPoints = false;
    snap->moveDrag = false;
    if (snap->curvePoints.size() < 3)
        snap->curvePoints = snap->curveBackup;
    else {
        snap->curveBackup = snap->curvePoints;
        snap->settingFinishedAt = int32_t(elapsedMs());
        snap->curveClosed = false;
        snap->curveClosedBackup = false;
    }
    redraw(m_controller->view());
    flags |= update_flag::ALIGN;
}

} // namespace vemo
