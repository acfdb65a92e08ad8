/*
 * Turns pen events into edits of the current vector layer's objects, with a separate path for
 * moving text. Hover and press fill the controller's shared vectorHit record by a hit test; begin
 * then picks one action from that record, the modifiers and the sub tool, and sets the flag that
 * motion, end and cancel branch on. Point and rectangle edits write the object itself, after
 * recordOnce has pushed a single undo step for the drag. Object moves gather an offset in the
 * layer, which end commits. A press that starts none of these becomes a box selection, carried out
 * at the release.
 */
#include "canvas/vector_edit_tool.h"

#include "_manga/canvas_settings.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "_manga/snap_state.h"
#include "_manga/tool_state.h"
#include "brush/paint_state.h"
#include "canvas/canvas_view.h"
#include "canvas/command_frame.h"
#include "canvas/manga_event.h"
#include "canvas/view_transform.h"
#include "core/curve.h"
#include "history/history_refresh.h"
#include "history/undo_history.h"
#include "objects/object_geometry.h"
#include "objects/vector_list.h"
#include "transform/plane_geometry.h"

#include <cmath>
#include <cstdlib>

namespace vemo {

namespace {

constexpr double kHalfPi = 1.57079632679489661923;

// Null without a document, without a current layer, or when that layer is not a vector layer, so
// callers need just one test.
CMangaLayer* currentVectorLayer(const CMangaEvent& controller)
{
    const CMangaDoc* doc = controller.document();
    CMangaLayer* layer = doc ? doc->currentLayer() : nullptr;
    return layer && layer->isVector() ? layer : nullptr;
}

// The (x, y) points an object is edited by: the vertices, or a curve's path
// points without their widths.
std::vector<TPointD> editPoints(const CVectorObject& object)
{
    // Both branches return a copy: callers may change it freely and then hand it to setEditPoints
    // or compare it with the object.
    if (object.kind() != kVectorCurve)
        return object.points;
    std::vector<TPointD> out;
    out.reserve(object.pathPoints.size());
    for (const TVector3& p : object.pathPoints)
        out.emplace_back(p.x, p.y);
    return out;
}

// The counterpart of editPoints. A curve keeps its number of path points and their widths (z), and
// surplus entries are ignored; other kinds take the list whole, so their number of points may
// change.
void setEditPoints(CVectorObject& object, const std::vector<TPointD>& points)
{
    if (object.kind() != kVectorCurve) {
        object.points = points;
        return;
    }
    for (size_t i = 0; i < points.size() && i < object.pathPoints.size(); ++i) {
        object.pathPoints[i].x = points[i].x;
        object.pathPoints[i].y = points[i].y;
    }
}

// An exact comparison without tolerance. The drags use it to tell that a motion changed nothing,
// so that no undo step is pushed for it.
bool samePoints(const std::vector<TPointD>& a, const std::vector<TPointD>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].x != b[i].x || a[i].y != b[i].y)
            return false;
    return true;
}

// The shape tools' grid snapping is on (the grid may still be hidden, when
// the snapped point is only the whole pixel).
bool gridSnaps(const CMangaEvent& controller)
{
    const CSnapState* snap = controller.snapState();
    return snap && !snap->isGridSnapOff();
}

// Kinds edited through object.rect: their handles resize the rectangle and they have no vertices
// to drag.
bool isBoxKind(int kind) { return isRectShapeKind(kind) || kind == kVector3D; }
// Kinds that cannot be reshaped here: grabbing one of their handles counts as grabbing the body
// and moves the object.
bool isMovedWholeKind(int kind) { return kind == kVectorImage || kind == kVectorText; }

// Whether the canvas point lies on the object, by its kind.
bool containsPoint(const CVectorObject& object, double x, double y)
{
    // Curves and lines have no body in this test and give false; they are reached through their
    // points and segments instead.
    const int kind = object.kind();
    TRect r;
    if (isBoxKind(kind))
        r = object.rect;
    else if (isMovedWholeKind(kind))
        r = object.handleRect();
    else if (kind == kVectorPolygon || kind == kVectorFrame)
        return pointInConvexPolygon(object.points, x, y) == 1;
    else
        return false;
    // The right and bottom edges are outside: x = 10 with width 5 covers 10 up to but not
    // including 15. The sums are made in double, so a large rectangle cannot overflow an int.
    return x >= r.x && y >= r.y && x < double(r.x) + r.width && y < double(r.y) + r.height;
}

// The fewest points a kind keeps when a vertex is removed; 0 for kinds
// without vertices.
size_t minimumPoints(int kind)
{
    switch (kind) {
    case kVectorPolygon:
    case kVectorFrame:
        return 3;
    case kVectorCurve:
    case kVectorLine:
        return 2;
    default:
        return 0;
    }
}

} // namespace

// In screen pixels, since isNearHandle compares it with a distance on the screen; 7 when there are
// no settings.
double handleRadius(const CMangaEvent& controller)
{
    const CCanvasSettings* settings = controller.canvasSettings();
    return settings ? settings->handleMarkSize : 7.0;
}

// x and y are screen coordinates, canvasX and canvasY canvas ones. The handle is brought to the
// screen before measuring, so the grab area has the same size at every zoom. The distance is
// written even when the result is false.
bool isNearHandle(const CMangaEvent& controller, double x, double y, double canvasX, double canvasY,
                  double& distance)
{
    const CCanvasView* view = controller.view();
    const TPointD s = view ? view->canvasToScreen(canvasX, canvasY) : TPointD(canvasX, canvasY);
    distance = std::hypot(s.x - x, s.y - y);
    return distance < handleRadius(controller);
}

// Takes screen coordinates. Unlike the handle test it also finds objects that are not selected; -1
// when nothing visible lies there or the layer is not a vector layer.
int findObjectAtPointer(const CMangaEvent& controller, double x, double y)
{
    const CMangaLayer* layer = currentVectorLayer(controller);
    if (!layer)
        return -1;
    const CCanvasView* view = controller.view();
    const TPointD p = view ? view->screenToCanvas(x, y) : TPointD(x, y);
    const TPtrArray<CVectorObject>& objects = layer->vectorObjects().objects();
    // Searched from the end of the list, so where objects overlap the one with the highest index
    // wins.
    for (int i = objects.count() - 1; i >= 0; --i) {
        const CVectorObject* object = objects.at(i);
        if (object && object->isVisible() && containsPoint(*object, p.x, p.y))
            return i;
    }
    return -1;
}

// Tests in the order handles, outline, body, and returns true just for a handle that may be
// edited. The other hits are reported through the record alone, so callers must read its flags.
// record.point is not reset here and has a meaning only together with pointHit.
bool hitTestVectorObjects(CMangaEvent& controller, int x, int y, TVectorHit& record)
{
    record.layer = -1;
    record.object = -1;
    record.pointHit = false;
    record.segmentHit = false;
    record.bodyHit = false;
    record.edgeMidpointHit = false;
    record.segmentIndex = -1;
    const CMangaLayer* layer = currentVectorLayer(controller);
    if (!layer)
        return false;
    const CCanvasView* view = controller.view();
    const double radius = handleRadius(controller);
    const TPtrArray<CVectorObject>& objects = layer->vectorObjects().objects();
    record.layer = controller.document()->currentLayerIndex();
    // Larger than any real screen distance, so the first handle inside the radius is accepted.
    double best = 99999999.0;
    // Keeps the nearest handle over all the objects tested. A tie does not replace the earlier
    // find: after distances 5 and 3, another 3 is turned away, so the object later in the list
    // keeps the hit.
    const auto candidate = [&](int object, int point, double canvasX, double canvasY, bool body,
                               bool midpoint) {
        double d = 0.0;
        if (!isNearHandle(controller, x, y, canvasX, canvasY, d) || d >= best)
            return;
        best = d;
        record.object = object;
        record.point = point;
        record.pointHit = !body;
        record.bodyHit = body;
        record.edgeMidpointHit = midpoint;
    };
    for (int i = objects.count() - 1; i >= 0; --i) {
        const CVectorObject* object = objects.at(i);
        // Handles belong to selected objects, so an unselected one cannot be grabbed by its points
        // or outline.
        if (!object || !object->isVisible() || !objects.isSelected(i))
            continue;
        const int kind = object->kind();
        if (isBoxKind(kind) || isMovedWholeKind(kind)) {
            for (int h = 0; h < kObjectHandleCount; ++h) {
                const TPointD p = objectHandlePoint(*object, h);
                // An image or text reports bodyHit here, so a press on its handle leads begin to a
                // move and not to an anchor drag.
                candidate(i, h, p.x, p.y, isMovedWholeKind(kind), false);
            }
            continue;
        }
        if (!hasPointList(kind))
            continue;
        const std::vector<TPointD> points = editPoints(*object);
        const int n = int(points.size());
        for (int k = 0; k < n; ++k)
            candidate(i, k, points[size_t(k)].x, points[size_t(k)].y, false, false);
        // A frame also offers the middle of each edge, numbered after its vertices as n + k. With
        // four points, number 7 is the middle of the edge from point 3 back to point 0.
        if (kind == kVectorFrame)
            for (int k = 0; k < n; ++k) {
                const TPointD& a = points[size_t(k)];
                const TPointD& b = points[size_t((k + 1) % n)];
                candidate(i, n + k, (a.x + b.x) / 2.0, (a.y + b.y) / 2.0, false, true);
            }
        // The outline is tested for the current object alone, and a segment needs two points.
        if (i != objects.current() || n < 2)
            continue;
        // Measured on the screen for the same reason as the handles; the foot of the perpendicular
        // goes back to canvas coordinates below, because an added anchor is stored there.
        std::vector<TPointD> screen;
        screen.reserve(points.size());
        for (const TPointD& p : points)
            screen.push_back(view ? view->canvasToScreen(p.x, p.y) : p);
        const bool closed = kind == kVectorPolygon || kind == kVectorFrame;
        int segment = -1;
        double footX = 0.0, footY = 0.0;
        const double d = nearestSegmentPoint(screen, closed, x, y, segment, footX, footY);
        if (segment != -1 && d < radius) {
            record.segmentHit = true;
            record.segmentIndex = segment;
            record.segmentPoint = view ? view->screenToCanvas(footX, footY) : TPointD(footX, footY);
            if (record.object < 0)
                record.object = i;
        }
    }
    // The topmost object decides: if it is not selected it hides a selected one beneath it and
    // there is no body hit. A segment hit keeps the object it was found on.
    if (!record.pointHit) {
        const int under = findObjectAtPointer(controller, x, y);
        if (under >= 0 && objects.isSelected(under)) {
            record.bodyHit = true;
            if (record.object < 0 || !record.segmentHit)
                record.object = under;
        }
    }
    // A handle takes precedence over the outline. With several objects selected it is turned into
    // a body hit, so that the drag moves objects instead of reshaping one of them.
    if (record.pointHit) {
        record.segmentHit = false;
        if (objects.selectedCount() > 1) {
            record.pointHit = false;
            record.bodyHit = true;
        }
    }
    return record.pointHit;
}

// Decides from the record of the latest hit test and tests nothing itself. The order, handle
// before segment before body, mirrors the order in which begin picks its action.
int objectCursorCode(const CMangaEvent& controller, const TToolModifiers& modifiers)
{
    const CToolState* tools = controller.toolState();
    const CMangaLayer* layer = currentVectorLayer(controller);
    if (!tools || !tools->isPathGroup())
        return kObjectCursorNone;
    if (!layer)
        return kObjectCursorRefused;
    // Shift and ctrl held together cancel each other here; a modifierOverride of 1 or 2 stands for
    // shift or ctrl whatever keys are down.
    const bool shift = (modifiers.shift && !modifiers.ctrl) || tools->modifierOverride == 1;
    const bool ctrl = (modifiers.ctrl && !modifiers.shift) || tools->modifierOverride == 2;
    const TVectorHit& hit = controller.vectorHit;
    const TPtrArray<CVectorObject>& objects = layer->vectorObjects().objects();
    const CVectorObject* object = objects.at(hit.object);
    const int kind = object ? object->kind() : kVectorNone;
    if (object && hit.pointHit) {
        if (isMovedWholeKind(kind))
            return kObjectCursorMove;
        // The middle of a frame's edge is not a vertex, so there is nothing to remove there.
        if (ctrl || tools->isPathSub2()) {
            if (!hasPointList(kind))
                return kObjectCursorRefused;
            return hit.edgeMidpointHit ? kObjectCursorRefused : kObjectCursorRemoveVertex;
        }
        if (tools->isPathSub3())
            return kind == kVectorCurve || kind == kVectorLine ? kObjectCursorPoint
                                                               : kObjectCursorRefused;
        if (tools->isPathSub1())
            return isBoxKind(kind) ? kObjectCursorRefused : kObjectCursorPoint;
        if (isBoxKind(kind)) {
            if (isLeftRightHandle(hit.point))
                return kObjectCursorSizeHor;
            if (isTopBottomHandle(hit.point))
                return kObjectCursorSizeVer;
        }
        return kObjectCursorPoint;
    }
    if (object && hit.segmentHit) {
        if (isBoxKind(kind) || isMovedWholeKind(kind))
            return kObjectCursorRefused;
        return shift || tools->isPathSub1() ? kObjectCursorAddAnchor : kObjectCursorPath;
    }
    if (object && hit.bodyHit)
        return kObjectCursorMove;
    if (shift)
        return kObjectCursorAddMode;
    if (ctrl)
        return kObjectCursorRemoveMode;
    return kObjectCursorPath;
}

// Reshapes a stroke whose point k is dragged to target. An inner point bends the stroke between
// its fixed ends; an end point turns and stretches the whole stroke about the other end. The input
// must be the points at the press, not the previous result, or the effect would pile up with each
// motion. An invalid k or fewer than two points returns them unchanged.
std::vector<TPointD> transformStrokePoints(const std::vector<TPointD>& saved, int k, TPointD target)
{
    std::vector<TPointD> out = saved;
    const int n = int(saved.size());
    if (k < 0 || k >= n || n < 2)
        return out;
    if (k > 0 && k < n - 1) {
        const double dx = target.x - saved[size_t(k)].x;
        const double dy = target.y - saved[size_t(k)].y;
        // The falloff reaches 0 at both ends, so it runs over the k points
        // before the grabbed one and the n - 1 - k after it.
        for (int i = 1; i <= n - 2; ++i) {
            // With five points and k = 2, points 1 and 3 get sin(45 degrees), about 0.707 of the
            // offset, and point 2 all of it. Since 0 < k < n - 1, neither divisor can be zero.
            double f = 1.0;
            if (i < k)
                f = std::sin(double(i) / k * kHalfPi);
            else if (i > k)
                f = std::sin((1.0 - double(i - k) / double(n - 1 - k)) * kHalfPi);
            out[size_t(i)].x = saved[size_t(i)].x + f * dx;
            out[size_t(i)].y = saved[size_t(i)].y + f * dy;
        }
        return out;
    }
    // The fixed end: the last point when the first is dragged, otherwise the first.
    const TPointD c = saved[size_t(k == 0 ? n - 1 : 0)];
    const double ax = saved[size_t(k)].x - c.x;
    const double ay = saved[size_t(k)].y - c.y;
    const double lengthA = std::hypot(ax, ay);
    // Ends that coincide give no axis to stretch along: a zero ratio would
    // fold the whole stroke into one point.
    if (lengthA == 0.0)
        return out;
    const double bx = target.x - c.x;
    const double by = target.y - c.y;
    // Example: fixed end (0, 0), dragged end from (10, 0) to (0, 20). Then r = 2, alpha = 0 and
    // theta is 90 degrees; a point at (5, 1) becomes u = 10, v = 1 and lands on (-1, 10), while
    // the dragged end lands exactly on the target.
    const double r = std::hypot(bx, by) / lengthA;
    const double alpha = std::atan2(ay, ax);
    const double theta = std::atan2(by, bx) - alpha;
    const double ca = std::cos(alpha), sa = std::sin(alpha);
    const double ct = std::cos(theta + alpha), st = std::sin(theta + alpha);
    for (int i = 0; i < n; ++i) {
        const double px = saved[size_t(i)].x - c.x;
        const double py = saved[size_t(i)].y - c.y;
        // Into the axis frame, stretched along the axis, back out turned.
        const double u = (ca * px + sa * py) * r;
        // Not multiplied by r: the distance from the axis stays, so a stretched stroke gets longer
        // but its curves do not get higher.
        const double v = -sa * px + ca * py;
        out[size_t(i)].x = c.x + ct * u - st * v;
        out[size_t(i)].y = c.y + st * u + ct * v;
    }
    return out;
}

// ---- CVectorEditTool

CVectorObject* CVectorEditTool::editedObject() const
{
    const CMangaDoc* doc = m_controller->document();
    return doc ? doc->vectorObjectAt(m_layer, m_object) : nullptr;
}

// Must be called before the object is written, while the object handed to the history is still
// unedited. Later calls in the same drag return true without pushing again. On false there is no
// undo step, and the caller must leave the object as it is.
bool CVectorEditTool::recordOnce(const char* name)
{
    if (m_changed)
        return true;
    CVectorObject* object = editedObject();
    CMangaUndo* history = m_controller->history();
    if (!object || !history || !history->pushVectorObject(*object, m_layer, m_object, name))
        return false;
    m_changed = true;
    return true;
}

// With whole false it redraws the layer's picture for a running drag; whole true completes an edit
// and has to follow the last change.
void CVectorEditTool::refreshLayer(bool whole)
{
    CMangaDoc* doc = m_controller->document();
    CMangaLayer* layer = doc ? doc->layerAt(m_layer) : nullptr;
    if (!layer)
        return;
    layer->refreshVectorImage();
    // While the pointer moves only the picture follows; the levels, the
    // thumbnail and the change marks wait for the end of the edit.
    if (whole) {
        if (CVectorObject* object = editedObject())
            object->resetThumbnail();
        updateLayerCaches(*layer);
        doc->markLayerChanged(layer);
        doc->setModified();
    }
    invalidateWholeView(doc, m_controller->view());
}

// Does nothing during a drag or an edit: a new hit test would overwrite the record that motion and
// end rely on.
TUpdateFlags CVectorEditTool::hover(const TToolEvent& event)
{
    if (m_dragging || m_controller->vectorHit.isEditing())
        return 0;
    hitTestVectorObjects(*m_controller, int(event.screen.x), int(event.screen.y),
                         m_controller->vectorHit);
    return 0;
}

// The checks run from the most specific action to the least: add an anchor, act on a handle, move
// the body, select by a box. Adding and removing are complete at the press; the others just set
// flags and let motion do the work.
TUpdateFlags CVectorEditTool::begin(const TToolEvent& event)
{
    m_dragging = true;
    m_boxSelect = false;
    m_changed = false;
    // Three positions with different uses: m_press is the corner of a box selection,
    // m_pressSnapped the origin of anchor offsets, and m_last moves along with every motion.
    m_press = event.canvas;
    m_pressSnapped = event.snapped;
    m_last = event.canvas;
    // Kept because the box selection runs at the release but uses the modifiers held at the press.
    m_pressModifiers = event.modifiers;
    TVectorHit& hit = m_controller->vectorHit;
    // Handled before the vector test, since text is searched for by the controller and need not
    // lie on the current layer.
    if (const CToolState* t = m_controller->toolState(); t && t->isText())
        return beginTextMove(event);
    hit.reset();
    hitTestVectorObjects(*m_controller, int(event.screen.x), int(event.screen.y), hit);
    const CToolState* tools = m_controller->toolState();
    CMangaDoc* doc = m_controller->document();
    CMangaLayer* layer = currentVectorLayer(*m_controller);
    if (!tools || !doc || !layer || !m_controller->canEditLayer(true, -1)) {
        m_dragging = false;
        return 0;
    }
    m_layer = hit.layer;
    m_object = hit.object;
    TPtrArray<CVectorObject>& objects = layer->vectorObjects().objects();
    CVectorObject* object = objects.at(m_object);
    const bool shift = event.modifiers.shift || tools->modifierOverride == 1;
    const bool ctrl = event.modifiers.ctrl || tools->modifierOverride == 2;
    const CCanvasView* view = m_controller->view();
    // On a transformed view shift alone adds no anchor; the sub tool still does.
    const bool turned = view && view->transform()->isTransformed();

    // An anchor added on the outline.
    if (object && hit.segmentHit && hit.segmentIndex != -1
        && ((shift && !turned) || tools->isPathSub1()) && hasPointList(object->kind())) {
        if (!recordOnce("Anchor (Add)"))
            return 0;
        // The new point goes between the ends of the segment: a hit on segment 1 inserts at 2. On
        // the closing segment of a four-point polygon, segment 3, the position equals the size and
        // the point is appended.
        const int at = hit.segmentIndex + 1;
        const TPointD p = hit.segmentPoint;
        if (object->kind() == kVectorCurve) {
            std::vector<TVector3>& path = object->pathPoints;
            const size_t a = size_t(hit.segmentIndex);
            // The new path point gets the mean width of its neighbours, 3 between widths 2 and 4,
            // so the stroke does not jump in thickness there.
            const double w = a + 1 < path.size() ? (path[a].z + path[a + 1].z) / 2.0 : path[a].z;
            path.insert(path.begin() + at, TVector3(p.x, p.y, w));
        } else if (size_t(at) >= object->points.size()) {
            object->points.push_back(p);
        } else {
            object->points.insert(object->points.begin() + at, p);
        }
        // The list has changed, so the old hit no longer describes it. No drag flag is set either,
        // and moving on with the pen down changes nothing.
        hit.pointHit = false;
        hit.segmentHit = false;
        hit.editBegan = true;
        refreshLayer(true);
        return update_flag::NAVI | update_flag::OBJECT | update_flag::LAYER;
    }

    if (object && hit.pointHit) {
        objects.setActive(m_object);
        const int kind = object->kind();
        if (ctrl || tools->isPathSub2()) {
            // Removing stops where the kind needs its points.
            std::vector<TPointD> points = editPoints(*object);
            // Kinds without vertices have a minimum of 0 and are skipped. The index test leaves
            // out a frame's edge middles, numbered from n on, and a triangle stays whole because 3
            // is not more than 3.
            if (minimumPoints(kind) && size_t(hit.point) < points.size()
                && points.size() > minimumPoints(kind)) {
                if (!recordOnce("Remove Vertex"))
                    return 0;
                if (kind == kVectorCurve)
                    object->pathPoints.erase(object->pathPoints.begin() + hit.point);
                else
                    object->points.erase(object->points.begin() + hit.point);
                refreshLayer(true);
            }
            hit.editBegan = true;
            return m_changed ? update_flag::NAVI | update_flag::OBJECT | update_flag::LAYER : 0;
        }
        if (tools->isPathSub3()) {
            if (kind != kVectorCurve && kind != kVectorLine)
                return 0;
            m_undoName = kind == kVectorCurve ? "Transform (Stroke)" : "Transform (Line)";
            hit.transformStroke = true;
            // The unedited points from which each motion computes the stroke anew.
            hit.savedPoints = editPoints(*object);
            hit.editBegan = true;
            return 0;
        }
        hit.anchorMove = true;
        if (isBoxKind(kind)) {
            const TRect& r = object->rect;
            // Stored as left, top, right and bottom edges, not as a size, so that dragAnchor can
            // hold the opposite edge still.
            m_controller->pressObjectRect[0] = r.x;
            m_controller->pressObjectRect[1] = r.y;
            m_controller->pressObjectRect[2] = double(r.x) + r.width;
            m_controller->pressObjectRect[3] = double(r.y) + r.height;
            m_undoName = "Anchor (Rect)";
        } else {
            const std::vector<TPointD> points = editPoints(*object);
            const int n = int(points.size());
            // Maps an edge middle to the first vertex of its edge: with four points, handle 6
            // gives 2, and points 2 and 3 are stored. For a vertex the pair is the vertex itself
            // and the next one.
            const int first = hit.point < n ? hit.point : hit.point - n;
            const TPointD a = points[size_t(first % n)];
            const TPointD b = points[size_t((first + 1) % n)];
            m_controller->pressAnchor[0] = int(a.x);
            m_controller->pressAnchor[1] = int(a.y);
            m_controller->pressAnchor[2] = int(b.x);
            m_controller->pressAnchor[3] = int(b.y);
            m_undoName = "Anchor (Move)";
        }
        if (CCanvasView* v = m_controller->view()) {
            v->setDragMark(true, hit.point);
            v->invalidateAll();
        }
        hit.editBegan = true;
        return 0;
    }
    // With space held, a press on the body falls through to the box selection.
    if (hit.bodyHit && !event.modifiers.space) {
        hit.objectMove = true;
        return 0;
    }
    m_boxSelect = true;
    return 0;
}

// m_dragging is cleared first and set again only when text is found, so a refused press or one on
// empty canvas makes motion and end return at once.
TUpdateFlags CVectorEditTool::beginTextMove(const TToolEvent& event)
{
    TVectorHit& hit = m_controller->vectorHit;
    hit.reset();
    CMangaDoc* doc = m_controller->document();
    const CPaintState* paint = m_controller->paintState();
    int layer = -1;
    int object = -1;
    m_dragging = false;
    if (!doc || !m_controller->canEditSelection())
        return 0;
    // A text layer under the press first, then a text object of a vector
    // layer; either is dragged as a layer move, committed at the release.
    if (m_controller->findTextLayerAtPointer(layer)) {
        doc->setAxisLock(event.modifiers.shift || (paint && paint->pointerOptionAxisLock));
        doc->setCurrentLayer(layer);
        m_layer = layer;
        // No single object: the whole text layer is being moved.
        m_object = -1;
        hit.objectMove = true;
        m_dragging = true;
        return update_flag::CHILD | update_flag::OBJECT | update_flag::LAYER;
    }
    if (m_controller->findObjectAtPointer(layer, object, true) && object >= 0) {
        TPtrArray<CVectorObject>& objects = doc->layerAt(layer)->vectorObjects().objects();
        objects.setActive(object);
        doc->layerAt(layer)->vectorObjects().select({object});
        m_layer = layer;
        m_object = object;
        hit.objectMove = true;
        m_dragging = true;
        return update_flag::OBJECT_R | update_flag::CHILD | update_flag::LAYER_R;
    }
    return 0;
}

// Computes the shape from the values stored at the press and not from the previous motion, so
// rounding does not add up and going back to the start restores a rectangle. Whether anything was
// written shows in m_changed.
void CVectorEditTool::dragAnchor(const TToolEvent& event)
{
    CVectorObject* object = editedObject();
    const TVectorHit& hit = m_controller->vectorHit;
    if (!object)
        return;
    // Handles and points go to the pointer as the shape tools place it
    // (whole pixels, the grid while grid snapping is on); a curve's point
    // follows the pointer itself unless the grid snaps.
    const TPointD p = event.snapped;
    int dx = int(std::trunc(p.x - m_pressSnapped.x));
    int dy = int(std::trunc(p.y - m_pressSnapped.y));
    // Shift keeps the larger of the two offsets: (7, -3) becomes (7, 0). Equal amounts count as
    // vertical, so (5, 5) becomes (0, 5). The box kinds below do not use these offsets.
    if (event.modifiers.shift) {
        if (std::abs(dx) > std::abs(dy))
            dy = 0;
        else
            dx = 0;
    }
    const int kind = object->kind();
    if (isBoxKind(kind)) {
        const double* r = m_controller->pressObjectRect;
        const double L = r[0], T = r[1], R = r[2], B = r[3];
        double x = L, y = T, w = R - L, h = B - T;
        // Handles run clockwise from the top-left corner, 0 to 7. Each case moves the edges its
        // handle touches and leaves the opposite ones where they were at the press.
        switch (hit.point) {
        case 0:
            x = p.x;
            y = p.y;
            w = R - p.x;
            h = B - p.y;
            break;
        case 1:
            y = p.y;
            h = B - p.y;
            break;
        case 2:
            y = p.y;
            w = p.x - L;
            h = B - p.y;
            break;
        case 3:
            w = p.x - L;
            break;
        case 4:
            w = p.x - L;
            h = p.y - T;
            break;
        case 5:
            h = p.y - T;
            break;
        case 6:
            x = p.x;
            w = R - p.x;
            h = p.y - T;
            break;
        case 7:
            x = p.x;
            w = R - p.x;
            break;
        default:
            return;
        }
        TRect next(int(std::trunc(x)), int(std::trunc(y)), int(std::trunc(w)), int(std::trunc(h)));
        // Dragging past the opposite edge gives a negative size, which is turned round. With left
        // 10 and right 30, pulling handle 3 to x = 4 gives width -6, and the rectangle becomes x =
        // 4, width 6.
        if (next.width < 0) {
            next.x += next.width;
            next.width = -next.width;
        }
        if (next.height < 0) {
            next.y += next.height;
            next.height = -next.height;
        }
        // The comparison comes before recordOnce, so a press that moves nothing leaves no undo
        // step.
        if (next == object->rect || !recordOnce(m_undoName))
            return;
        object->rect = next;
        return;
    }
    std::vector<TPointD> points = editPoints(*object);
    const int n = int(points.size());
    const int* a = m_controller->pressAnchor;
    if (hit.point < n) {
        TPointD to = p;
        if (kind == kVectorCurve && !gridSnaps(*m_controller))
            to = event.canvas;
        // Shift moves a vertex along one axis from its whole-pixel position at the press; a
        // curve's point ignores shift.
        if (kind != kVectorCurve && event.modifiers.shift)
            to = TPointD(a[0] + dx, a[1] + dy);
        points[size_t(hit.point)] = to;
    } else if (hit.point < 2 * n) {
        // The middle of a frame's edge: both end points take the same offset, so the edge shifts
        // parallel to itself.
        const int j = hit.point - n;
        points[size_t(j)] = TPointD(a[0] + dx, a[1] + dy);
        points[size_t((j + 1) % n)] = TPointD(a[2] + dx, a[3] + dy);
    }
    if (samePoints(points, editPoints(*object)) || !recordOnce(m_undoName))
        return;
    setEditPoints(*object, points);
}

TUpdateFlags CVectorEditTool::motion(const TToolEvent& event)
{
    if (!m_dragging)
        return 0;
    TVectorHit& hit = m_controller->vectorHit;
    const TPointD delta(event.canvas.x - m_last.x, event.canvas.y - m_last.y);
    // Updated on every event whichever branch follows, so an object move adds just the distance
    // since the previous event.
    m_last = event.canvas;
    if (hit.anchorMove) {
        const bool before = m_changed;
        dragAnchor(event);
        if (m_changed || before)
            refreshLayer(false);
        return 0;
    }
    if (hit.transformStroke) {
        CVectorObject* object = editedObject();
        // While a modifier is held the stroke stays as the last motion left it.
        if (!object || event.modifiers.shift || event.modifiers.ctrl || event.modifiers.alt)
            return 0;
        const std::vector<TPointD> next = transformStrokePoints(
            hit.savedPoints, hit.point, gridSnaps(*m_controller) ? event.snapped : event.canvas);
        if (samePoints(next, editPoints(*object)) || !recordOnce(m_undoName))
            return 0;
        setEditPoints(*object, next);
        refreshLayer(false);
        return 0;
    }
    if (hit.objectMove) {
        CMangaDoc* doc = m_controller->document();
        CMangaLayer* layer = doc ? doc->layerAt(m_layer) : nullptr;
        // A zero step is dropped, so when end repeats motion at the last position nothing is added
        // or redrawn.
        if (!layer || (delta.x == 0.0 && delta.y == 0.0))
            return 0;
        // The drag gathers in the layer's move offset; this branch writes no coordinates of the
        // object and pushes no undo step.
        layer->addMoveDelta(delta.x, delta.y);
        layer->refreshVectorImage();
        invalidateWholeView(doc, m_controller->view());
        return 0;
    }
    return 0;
}

TUpdateFlags CVectorEditTool::end(const TToolEvent& event)
{
    if (!m_dragging)
        return 0;
    // Applies the release position first, so the edit ends where the pen was lifted. It has to run
    // before m_dragging is cleared, because motion ignores events after that.
    motion(event);
    m_dragging = false;
    TVectorHit& hit = m_controller->vectorHit;
    TUpdateFlags flags = 0;
    if (hit.anchorMove || hit.transformStroke) {
        if (CCanvasView* view = m_controller->view())
            view->setDragMark(false, -1);
        // A click on a handle without a change costs no cache update and reports no flags.
        if (m_changed) {
            refreshLayer(true);
            flags |= update_flag::NAVI | update_flag::OBJECT | update_flag::LAYER;
        }
    } else if (hit.objectMove) {
        CMangaDoc* doc = m_controller->document();
        if (CMangaLayer* layer = doc ? doc->layerAt(m_layer) : nullptr)
            layer->commitMoveDelta(); // the offset the move command records
        if (m_move && m_move->commit)
            flags |= m_move->commit(m_controller);
    } else if (m_boxSelect && m_select && *m_select) {
        const CToolState* tools = m_controller->toolState();
        const bool shift = m_pressModifiers.shift || (tools && tools->modifierOverride == 1);
        const bool ctrl = m_pressModifiers.ctrl || (tools && tools->modifierOverride == 2);
        // Ctrl wins over shift when both were held; 0 means neither.
        const int mode = ctrl ? 2 : shift ? 1 : 0;
        // Floor and not truncation, so that -0.5 falls in pixel -1 and not in 0. The width and
        // height passed on are signed: pressing at 10 and releasing at 4 gives -6.
        const int x0 = int(std::floor(m_press.x));
        const int y0 = int(std::floor(m_press.y));
        if ((*m_select)(x0, y0, int(std::floor(event.canvas.x)) - x0,
                        int(std::floor(event.canvas.y)) - y0, mode))
            flags |= update_flag::OBJECT | update_flag::NAVI;
    }
    m_boxSelect = false;
    // The drag flags must go before the new test, which shows what lies under the pen now that the
    // edit is over.
    hit.reset();
    hitTestVectorObjects(*m_controller, int(event.screen.x), int(event.screen.y), hit);
    return flags;
}

// An object move is taken back by dropping its offset. Anchor and stroke edits keep what was
// already written, along with their undo step, and get just the closing refresh.
void CVectorEditTool::cancel()
{
    TVectorHit& hit = m_controller->vectorHit;
    if (m_dragging && hit.objectMove) {
        CMangaDoc* doc = m_controller->document();
        if (CMangaLayer* layer = doc ? doc->layerAt(m_layer) : nullptr) {
            // Zeroed before the commit, which would otherwise apply the distance dragged so far.
            layer->setMoveDelta(0.0, 0.0);
            layer->commitMoveDelta();
            layer->refreshVectorImage();
            invalidateWholeView(doc, m_controller->view());
        }
    } else if (m_dragging && (hit.anchorMove || hit.transformStroke)) {
        if (CCanvasView* view = m_controller->view())
            view->setDragMark(false, -1);
        if (m_changed)
            refreshLayer(true);
    }
    m_dragging = false;
    m_boxSelect = false;
    hit.reset();
}

} // namespace vemo
