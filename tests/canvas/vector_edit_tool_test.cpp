// The path tools on a vector layer through the pointer tool: handle and
// point hits at the handle radius, anchor moves, added and removed
// vertices, stroke bends and turns, object moves and the box selection, each
// edit one undo record that undo and redo take back exactly.
#include "canvas/vector_edit_tool.h"

#include "canvas/tool_rig.h"
#include "canvas/view_transform.h"
#include "history/history_apply.h"
#include "objects/object_geometry.h"
#include "objects/vector_list.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using namespace vemo;
using namespace vemo::test;

// Test rig: a document with a vector layer, driven through the pointer tool as a user's pen would
// drive it. Building an object through add(), polygon() or line() leaves no undo record, so a test
// can compare the history count with the number of gestures it made.
struct TVectorRig : TToolRig {
    struct TBox {
        int x, y, w, h, mode;
    };
    // The box selections the pointer tool has asked for, in order of arrival. Width and height
    // keep their sign, so a box dragged upwards has a negative h.
    std::vector<TBox> boxes;

    TVectorRig() : TToolRig(kVector)
    {
        tools().setPath();
        // The anchor tool is the default here; a test of another sub-tool sets pathSub again
        // before its first press.
        tools().pathSub = CToolState::kMoveAnchorTool;
        // The callback holds this, so a rig has to stay at its address for as long as its pointer
        // tool can call back; do not copy or move one.
        pointer().setObjectSelectCommit([this](int x, int y, int w, int h, int mode) {
            boxes.push_back({x, y, w, h, mode});
            return true;
        });
    }

    CMangaLayer& layer() { return *doc->currentLayer(); }
    TPtrArray<CVectorObject>& objects() { return layer().vectorObjects().objects(); }
    // Appends an object and makes it the active one. Indices therefore follow the order of
    // creation: the first object added is 0, and a later one lies above it.
    CVectorObject* add()
    {
        CVectorObject* o = doc->insertVectorObject(&layer(), objects().count());
        objects().setActive(objects().count() - 1);
        return o;
    }
    CVectorObject* polygon(const std::vector<TPointD>& points)
    {
        CVectorObject* o = add();
        o->setPolygon(points, false, 1.0);
        return o;
    }
    CVectorObject* line(const std::vector<TPointD>& points)
    {
        CVectorObject* o = add();
        o->setLine(points, false, 1.0, 1.0);
        return o;
    }

    // Hovers with no modifier keys, even when the press that follows carries some.
    void hover(double x, double y) { pointer().hover(x, y, false, TToolModifiers()); }
    // A drag from a to b in steps, with the modifiers held throughout.
    TUpdateFlags drag(TPointD a, TPointD b, TToolModifiers m = {}, int steps = 4)
    {
        hover(a.x, a.y);
        TUpdateFlags flags = pointer().press(kButtonPrimary, TPenInput(a.x, a.y, 1.0, m));
        // The last step has t = 1 and so lands on b: from x 150 to 180.5 in four steps gives
        // 157.625, 165.25, 172.875 and 180.5. With steps = 0 the loop is skipped and nothing is
        // divided by zero.
        for (int i = 1; i <= steps; ++i) {
            const double t = double(i) / steps;
            flags |= pointer().drag(kButtonPrimary, TPenInput(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t,
                                    1.0, m));
        }
        return flags | pointer().release(kButtonPrimary, TPenInput(b.x, b.y, 0.0, m));
    }
    // A press followed at once by a release at the same point, with no drag event between them.
    TUpdateFlags click(TPointD a, TToolModifiers m = {}) { return drag(a, a, m, 0); }

    void undo()
    {
        int type = -1;
        // The vemo:: prefix is needed because the member function hides the free one of the same
        // name. A type still at -1 counts as nothing having been undone.
        vemo::undo(&*doc, nullptr, &history, &type);
        // A fatal assertion leaves just this helper; the calling test is marked as failed but runs
        // on.
        ASSERT_NE(type, -1);
    }
    void redo()
    {
        int type = -1;
        vemo::redo(&*doc, nullptr, &history, &type);
        ASSERT_NE(type, -1);
    }
};

// Returns a copy, so points taken before an undo stay as they were while the object changes.
std::vector<TPointD> pointsOf(const CVectorObject& o) { return o.points; }

const std::vector<TPointD> kTriangle = {{50, 50}, {150, 60}, {90, 150}};

// A handle counts within the handle radius in window pixels, whatever the
// zoom, and the radius grows with the interface scale (the mark size is
// scaled at start-up).
TEST(VectorEditHits, HandleRadiusInWindowPixels)
{
    struct TCase {
        double zoom;
        double markSize;
        double offset;
        bool hit;
    };
    // Mark size 7 takes a hit at 6 window pixels and refuses one at 8, at zoom 0.5, 1 and 2 alike.
    // Doubling the mark size to 14 moves the limit to somewhere between 12 and 16.
    for (const TCase c :
         {TCase{1.0, 7.0, 6.0, true}, TCase{1.0, 7.0, 8.0, false}, TCase{2.0, 7.0, 6.0, true},
          TCase{2.0, 7.0, 8.0, false}, TCase{0.5, 7.0, 6.0, true}, TCase{0.5, 7.0, 8.0, false},
          TCase{1.0, 14.0, 12.0, true}, TCase{1.0, 14.0, 16.0, false}}) {
        TVectorRig rig;
        rig.doc.parts.canvasSettings.handleMarkSize = c.markSize;
        rig.view.transform()->setZoom(c.zoom);
        CVectorObject* o = rig.add();
        o->setRect(100, 100, 60, 40);
        // The corner is converted to window pixels first and the offset subtracted after that, so
        // 6 means 6 pixels on screen: 3 canvas units at zoom 2, 12 at zoom 0.5. Going left leaves
        // the rectangle, so its body cannot be hit instead.
        const TPointD corner = rig.view.canvasToScreen(100, 100);
        TVectorHit hit;
        const bool found =
            hitTestVectorObjects(*rig.ctl, int(corner.x - c.offset), int(corner.y), hit);
        EXPECT_EQ(found, c.hit) << c.zoom << " " << c.markSize << " " << c.offset;
        if (c.hit) {
            EXPECT_EQ(hit.point, 0);
            EXPECT_EQ(hit.object, 0);
        }
    }
}

TEST(VectorEditHits, PointsSegmentsBodiesAndSelections)
{
    TVectorRig rig;
    CVectorObject* frame = rig.add();
    frame->setFramePolygon({{20, 20}, {120, 20}, {120, 80}, {20, 80}}, 1.0);
    TVectorHit hit;
    // A frame's edge midpoint is point n + edge.
    EXPECT_TRUE(hitTestVectorObjects(*rig.ctl, 70, 21, hit));
    // The frame has n = 4 corners and the top edge is edge 0, so its midpoint (70, 20) is point 4
    // + 0. The pointer is one pixel below it.
    EXPECT_EQ(hit.point, 4);
    EXPECT_TRUE(hit.edgeMidpointHit);
    // The current object's outline between points.
    EXPECT_FALSE(hitTestVectorObjects(*rig.ctl, 40, 22, hit));
    // The return value speaks for handles; an outline or body hit comes back as false with its
    // flag set in hit. At (40, 22) the pointer is 20 pixels from the corner and 30 from the
    // midpoint, but 2 from the edge.
    EXPECT_TRUE(hit.segmentHit);
    EXPECT_EQ(hit.segmentIndex, 0);
    // The segment point is the pointer brought onto the outline, hence y = 20 and not the
    // pointer's 22.
    EXPECT_DOUBLE_EQ(hit.segmentPoint.y, 20.0);
    // Inside it: the body.
    EXPECT_FALSE(hitTestVectorObjects(*rig.ctl, 60, 50, hit));
    EXPECT_TRUE(hit.bodyHit);
    // Nothing at all outside.
    EXPECT_FALSE(hitTestVectorObjects(*rig.ctl, 200, 200, hit));
    // The same hit object is passed to each call, so this also checks that flags left by the
    // previous call are cleared.
    EXPECT_FALSE(hit.bodyHit || hit.segmentHit || hit.pointHit);

    // With two objects selected a handle moves the selection as a whole.
    CVectorObject* second = rig.add();
    second->setRect(150, 150, 40, 40);
    // add() made the second object active; flagging object 0 as well gives a selection of two. The
    // point tested next is a corner of the second rectangle, which would be a handle if that
    // object were selected alone.
    rig.objects().setFlag(0, true);
    EXPECT_FALSE(hitTestVectorObjects(*rig.ctl, 150, 150, hit));
    EXPECT_TRUE(hit.bodyHit);
    EXPECT_EQ(hit.object, 1);
    // An unselected object on top keeps the one below from counting.
    rig.objects().setActive(0);
    EXPECT_FALSE(hitTestVectorObjects(*rig.ctl, 170, 170, hit));
    EXPECT_FALSE(hit.bodyHit);
    // Unlike the hit test, this lookup ignores the selection: it finds the unselected object 1 and
    // gives -1 where there is none.
    EXPECT_EQ(findObjectAtPointer(*rig.ctl, 170, 170), 1);
    EXPECT_EQ(findObjectAtPointer(*rig.ctl, 60, 50), 0);
    EXPECT_EQ(findObjectAtPointer(*rig.ctl, 5, 5), -1);
}

// Moving an anchor: one record however many steps, undo gives the object
// back exactly, redo the moved one.
TEST(VectorEditAnchors, MoveMakesOneRecordThatUndoAndRedoApply)
{
    TVectorRig rig;
    CVectorObject* o = rig.polygon(kTriangle);
    const int before = rig.history.count();
    rig.drag({150, 60}, {180.5, 90.25});
    ASSERT_EQ(rig.history.count(), before + 1);
    // Both target coordinates are exact in binary, and the drag starts right on the vertex, so the
    // point must end at the pointer's position with no tolerance.
    const std::vector<TPointD> moved = pointsOf(*o);
    EXPECT_DOUBLE_EQ(moved[1].x, 180.5);
    EXPECT_DOUBLE_EQ(moved[1].y, 90.25);
    EXPECT_TRUE(samePoints({moved[0], moved[2]}, {kTriangle[0], kTriangle[2]}));
    rig.undo();
    // The object is fetched from the list again, so the check does not rely on undo keeping the
    // object that o points to.
    EXPECT_TRUE(samePoints(pointsOf(*rig.objects().at(0)), kTriangle));
    rig.redo();
    EXPECT_TRUE(samePoints(pointsOf(*rig.objects().at(0)), moved));
}

TEST(VectorEditAnchors, AClickThatDoesNotMoveRecordsNothing)
{
    TVectorRig rig;
    rig.polygon(kTriangle);
    const int before = rig.history.count();
    rig.click({150, 60}); // a point
    // Drag events do arrive here, all at the starting place, so an edit must be judged by movement
    // and not by the mere presence of drag events.
    rig.drag({150, 60}, {150, 60}, {}, 3);
    rig.click({90, 80}); // the body
    EXPECT_EQ(rig.history.count(), before);
    EXPECT_TRUE(samePoints(pointsOf(*rig.objects().at(0)), kTriangle));
}

TEST(VectorEditAnchors, ShiftKeepsOneAxisInWholeUnits)
{
    TVectorRig rig;
    CVectorObject* o = rig.polygon(kTriangle);
    TToolModifiers shift;
    shift.shift = true;
    // The pointer moves by (20.7, 4.2). The larger part, x, is kept and y is held at 60; 20.7 is
    // cut to 20, not rounded to 21, which gives 170.
    rig.drag({150, 60}, {170.7, 64.2}, shift);
    EXPECT_DOUBLE_EQ(o->points[1].x, 170.0);
    EXPECT_DOUBLE_EQ(o->points[1].y, 60.0);
}

// Box handles by code; a drag past the opposite edge turns the box over.
TEST(VectorEditAnchors, RectangleHandles)
{
    struct TCase {
        int handle;
        TPointD to;
        TRect expect;
    };
    // Handles 0 and 4 are the top left and bottom right corners; 3, 5 and 7 are the right, bottom
    // and left edges and ignore the pointer's other coordinate. Handle 7 dragged to x = 180 passes
    // the right edge at 160, so the box becomes 160 to 180, 20 wide.
    for (const TCase c :
         {TCase{4, {190, 170}, TRect(100, 100, 90, 70)}, TCase{0, {90, 80}, TRect(90, 80, 70, 60)},
          TCase{3, {120, 120}, TRect(100, 100, 20, 40)},
          TCase{7, {180, 120}, TRect(160, 100, 20, 40)},
          TCase{5, {0, 60}, TRect(100, 60, 60, 40)}}) {
        TVectorRig rig;
        CVectorObject* o = rig.add();
        o->setRect(100, 100, 60, 40);
        const TPointD from = objectHandlePoint(*o, c.handle);
        rig.drag(from, c.to);
        EXPECT_EQ(o->rect, c.expect) << c.handle;
        EXPECT_EQ(rig.history.count(), 1) << c.handle;
    }
}

// With the shape tools' grid snapping on and the grid shown, a dragged
// point and a box handle land on the grid as the pointer passes near it.
TEST(VectorEditAnchors, PointsAndHandlesLandOnTheGridWhileItSnaps)
{
    TVectorRig rig;
    TGridSettings& grid = rig.doc->canvasSettings()->grid;
    grid.setVisible(true);
    grid.setUnit(TGridSettings::kPixels);
    grid.setPixelSize(10, 10);
    rig.doc->snapState()->setGridSnapMode(1);
    CVectorObject* p = rig.polygon(kTriangle);
    // With a 10 pixel grid, 173.6 goes to 170 and 88.2 to 90.
    rig.drag({150, 60}, {173.6, 88.2});
    EXPECT_TRUE(samePoints({p->points[1]}, {{170, 90}}));

    TVectorRig boxRig;
    // The grid settings are copied from the first document, but the snap mode is kept apart from
    // them and has to be set again.
    boxRig.doc->canvasSettings()->grid = grid;
    boxRig.doc->snapState()->setGridSnapMode(1);
    CVectorObject* o = boxRig.add();
    o->setRect(100, 100, 60, 40);
    // The corner goes to (190, 160), the grid point nearest to (187.2, 163.9), which makes the box
    // 90 by 60.
    boxRig.drag(objectHandlePoint(*o, 4), {187.2, 163.9});
    EXPECT_EQ(o->rect, TRect(100, 100, 90, 60));
}

TEST(VectorEditAnchors, RemovingVerticesKeepsWhatTheKindNeeds)
{
    struct TCase {
        int kind;
        size_t points;
        size_t after;
    };
    // A polygon keeps at least three points, a line or a curve at least two. A removal that would
    // go below that is refused.
    for (const TCase c :
         {TCase{kVectorPolygon, 3, 3}, TCase{kVectorPolygon, 4, 3}, TCase{kVectorLine, 3, 2},
          TCase{kVectorLine, 2, 2}, TCase{kVectorCurve, 2, 2}, TCase{kVectorCurve, 3, 2}}) {
        TVectorRig rig;
        std::vector<TPointD> points;
        // The points zigzag: (40, 40), (80, 65), (120, 40), (160, 65). They stand far enough apart
        // that the click on point 1 cannot catch a neighbour.
        for (size_t i = 0; i < c.points; ++i)
            points.push_back({40.0 + 40.0 * double(i), 40.0 + 25.0 * double(i % 2)});
        CVectorObject* o = rig.add();
        if (c.kind == kVectorPolygon) {
            o->setPolygon(points, false, 1.0);
        } else if (c.kind == kVectorLine) {
            o->setLine(points, false, 1.0, 1.0);
        } else {
            std::vector<TVector3> path;
            for (const TPointD& p : points)
                path.emplace_back(p.x, p.y, 0.5);
            o->setCurve(path, 2.0, 0.0, true);
        }
        TToolModifiers ctrl;
        ctrl.ctrl = true;
        rig.click(points[1], ctrl);
        // A curve keeps its vertices in pathPoints, the other kinds in points.
        const size_t now = c.kind == kVectorCurve ? o->pathPoints.size() : o->points.size();
        EXPECT_EQ(now, c.after) << c.kind << " " << c.points;
        // A refused removal must leave no record, or the user would have an undo step that changes
        // nothing.
        EXPECT_EQ(rig.history.count(), c.after < c.points ? 1 : 0) << c.kind << " " << c.points;
        if (c.after < c.points) {
            rig.undo();
            const CVectorObject* back = rig.objects().at(0);
            EXPECT_EQ(c.kind == kVectorCurve ? back->pathPoints.size() : back->points.size(),
                      c.points);
        }
    }
}

TEST(VectorEditAnchors, ShiftOnTheClosingSegmentAppends)
{
    TVectorRig rig;
    CVectorObject* o = rig.polygon({{40, 40}, {140, 40}, {140, 140}, {40, 140}});
    TToolModifiers shift;
    shift.shift = true;
    rig.click({40, 90}, shift); // the edge from the last point back to the first
    // The new vertex goes to the end, as index 4. Inserted at the front it would become the first
    // point and shift the indices of all the others.
    ASSERT_EQ(o->points.size(), 5u);
    EXPECT_DOUBLE_EQ(o->points[4].x, 40.0);
    EXPECT_DOUBLE_EQ(o->points[4].y, 90.0);
    rig.click({90, 40}, shift); // the first edge: inserted after point 0
    ASSERT_EQ(o->points.size(), 6u);
    EXPECT_DOUBLE_EQ(o->points[1].x, 90.0);
    EXPECT_EQ(rig.history.count(), 2);
    rig.undo();
    rig.undo();
    EXPECT_EQ(rig.objects().at(0)->points.size(), 4u);
}

TEST(VectorEditStrokes, InnerPointBendsBySineFalloff)
{
    const std::vector<TPointD> line = {{0, 0}, {10, 0}, {20, 0}, {30, 0}, {40, 0}};
    const std::vector<TPointD> out = transformStrokePoints(line, 2, {30, 0});
    // The middle point moves by 10. Its neighbours are halfway to the fixed ends and take sin(45°)
    // of that, about 7.07, so x becomes 17.07 and 37.07.
    const double side = std::sin(3.14159265358979323846 / 4.0) * 10.0;
    EXPECT_DOUBLE_EQ(out[0].x, 0.0);
    EXPECT_NEAR(out[1].x, 10.0 + side, 1e-9);
    EXPECT_NEAR(out[2].x, 30.0, 1e-9);
    EXPECT_NEAR(out[3].x, 30.0 + side, 1e-9);
    EXPECT_DOUBLE_EQ(out[4].x, 40.0);
}

TEST(VectorEditStrokes, EndPointStretchesAlongTheAxisAndTurns)
{
    // The axis runs from the fixed end (0, 0) to the dragged end (20, 0), so the middle point is
    // 10 along it and 3 across.
    const std::vector<TPointD> line = {{0, 0}, {10, 3}, {20, 0}};
    // Twice as far along the axis: the offsets across it stay.
    std::vector<TPointD> out = transformStrokePoints(line, 2, {40, 0});
    EXPECT_NEAR(out[1].x, 20.0, 1e-9);
    EXPECT_NEAR(out[1].y, 3.0, 1e-9);
    EXPECT_NEAR(out[2].x, 40.0, 1e-9);
    // A quarter turn about the first point.
    out = transformStrokePoints(line, 2, {0, 20});
    EXPECT_NEAR(out[1].x, -3.0, 1e-9);
    EXPECT_NEAR(out[1].y, 10.0, 1e-9);
    // Ends that meet give no axis: nothing moves.
    const std::vector<TPointD> loop = {{5, 5}, {9, 9}, {5, 5}};
    out = transformStrokePoints(loop, 0, {50, 50});
    EXPECT_TRUE(samePoints(out, loop));
}

TEST(VectorEditStrokes, TransformSubToolRecordsOnceAndUndoes)
{
    TVectorRig rig;
    rig.tools().pathSub = CToolState::kTransformStrokeTool;
    const std::vector<TPointD> line = {{20, 20}, {60, 20}, {100, 20}, {140, 20}, {180, 20}};
    CVectorObject* o = rig.line(line);
    // Grabs point 2, the middle one, and pulls it 40 down. It follows the pointer fully while the
    // end points stay.
    rig.drag({100, 20}, {100, 60});
    EXPECT_EQ(rig.history.count(), 1);
    EXPECT_NEAR(o->points[2].y, 60.0, 1e-9);
    EXPECT_DOUBLE_EQ(o->points[0].y, 20.0);
    rig.undo();
    EXPECT_TRUE(samePoints(rig.objects().at(0)->points, line));
}

TEST(VectorEditSelection, ADragOverNothingAsksForABoxWithTheMode)
{
    struct TCase {
        bool shift, ctrl;
        int mode;
    };
    // No key gives mode 0, shift 1 and ctrl 2; with both held, ctrl wins.
    for (const TCase c : {TCase{false, false, 0}, TCase{true, false, 1}, TCase{false, true, 2},
                          TCase{true, true, 2}}) {
        TVectorRig rig;
        rig.polygon(kTriangle);
        TToolModifiers m;
        m.shift = c.shift;
        m.ctrl = c.ctrl;
        // The press is well clear of the triangle, which ends at 150. Dragging up and to the right
        // gives a width of 30 and a height of -20, passed on without being normalised.
        rig.drag({200, 200}, {230, 180}, m);
        ASSERT_EQ(rig.boxes.size(), 1u);
        EXPECT_EQ(rig.boxes[0].x, 200);
        EXPECT_EQ(rig.boxes[0].y, 200);
        EXPECT_EQ(rig.boxes[0].w, 30);
        EXPECT_EQ(rig.boxes[0].h, -20);
        EXPECT_EQ(rig.boxes[0].mode, c.mode);
        EXPECT_EQ(rig.history.count(), 0);
    }
}

TEST(VectorEditSelection, BodyDragMovesThroughTheLayerMoveHooks)
{
    TVectorRig rig;
    rig.polygon(kTriangle);
    double dx = 0.0, dy = 0.0;
    int commits = 0;
    // The first hook does nothing here; the second stands in for the commit and reads the offset
    // while the layer still carries it.
    rig.pointer().setLayerMoveHooks({[](CMangaEvent*, double, double) {},
                                     [&](CMangaEvent* c) {
                                         ++commits;
                                         CMangaLayer* layer = c->document()->currentLayer();
                                         dx = layer->moveDx();
                                         dy = layer->moveDy();
                                         return update_flag::LAYER;
                                     }});
    rig.drag({90, 90}, {110, 75});
    EXPECT_EQ(commits, 1);
    EXPECT_DOUBLE_EQ(dx, 20.0);
    EXPECT_DOUBLE_EQ(dy, -15.0);
    // Cancelled, the offset is dropped.
    rig.hover(90, 90);
    // The gesture is spelled out because drag() would end with a release, and the cancel has to
    // come while the button is still down.
    rig.pointer().press(kButtonPrimary, TPenInput(90, 90, 1.0, TToolModifiers()));
    rig.pointer().drag(kButtonPrimary, TPenInput(120, 90, 1.0, TToolModifiers()));
    rig.pointer().cancelDrag();
    EXPECT_DOUBLE_EQ(rig.layer().moveDx(), 0.0);
}

// The text tool drags the text under its press: a text layer, wherever it
// stands in the stack, becomes current and moves as a layer move; a press
// over no text moves nothing.
TEST(VectorEditSelection, TheTextToolDragsATextLayerAsALayerMove)
{
    for (bool overText : {true, false}) {
        // The text layer is index 0, with the current 32-bit layer above it, so the press has to
        // look past the current layer.
        TToolRig rig({{kText, kTopLevel, 0}, {k32, kTopLevel, kCurrent}});
        if (!overText)
            rig.doc.layer(0).setVisible(false);
        rig.tools().setText();
        int commits = 0, current = -1;
        double dx = 0.0, dy = 0.0;
        rig.pointer().setLayerMoveHooks({[](CMangaEvent*, double, double) {},
                                         [&](CMangaEvent* c) {
                                             ++commits;
                                             current = c->document()->currentLayerIndex();
                                             const CMangaLayer* layer = c->document()->currentLayer();
                                             dx = layer->moveDx();
                                             dy = layer->moveDy();
                                             return update_flag::LAYER;
                                         }});
        const TToolModifiers m;
        rig.pointer().hover(30, 30, false, m);
        const TUpdateFlags pressed = rig.pointer().press(kButtonPrimary, TPenInput(30, 30, 1.0, m));
        rig.pointer().hover(50, 45, false, m);
        rig.pointer().drag(kButtonPrimary, TPenInput(50, 45, 1.0, m));
        rig.pointer().release(kButtonPrimary, TPenInput(50, 45, 0.0, m));
        EXPECT_EQ(commits, overText ? 1 : 0) << overText;
        if (!overText)
            continue;
        // The change of current layer is already reported by the press, before any movement.
        EXPECT_NE(pressed & update_flag::CHILD, 0u);
        EXPECT_EQ(current, 0);
        EXPECT_DOUBLE_EQ(dx, 20.0);
        EXPECT_DOUBLE_EQ(dy, 15.0);
    }
}

TEST(VectorEditCursor, CodesFollowTheHitAndTheKeys)
{
    TVectorRig rig;
    rig.polygon(kTriangle);
    CVectorObject* box = rig.add();
    box->setRect(160, 160, 60, 40);
    // Moves the pointer first and then asks for the cursor code; the keys go to the query, not to
    // the hover.
    const auto at = [&](double x, double y, TToolModifiers m = {}) {
        rig.hover(x, y);
        return objectCursorCode(*rig.ctl, m);
    };
    TToolModifiers shift, ctrl;
    shift.shift = true;
    ctrl.ctrl = true;
    // The box was added last and is active, so its handles answer. It spans x 160 to 220 and y 160
    // to 200.
    EXPECT_EQ(at(220, 180), kObjectCursorSizeHor); // right edge handle
    EXPECT_EQ(at(190, 160), kObjectCursorSizeVer); // top edge handle
    EXPECT_EQ(at(160, 160), kObjectCursorPoint);   // corner
    EXPECT_EQ(at(190, 180), kObjectCursorMove);    // body
    EXPECT_EQ(at(10, 10), kObjectCursorPath);
    // Over nothing, the keys show what a box selection would do, matching modes 1 and 2 of the
    // drag test.
    EXPECT_EQ(at(10, 10, shift), kObjectCursorAddMode);
    EXPECT_EQ(at(10, 10, ctrl), kObjectCursorRemoveMode);
    // Makes the triangle active, since the next two lines ask about its vertex and its edge.
    rig.objects().setActive(0);
    EXPECT_EQ(at(150, 60, ctrl), kObjectCursorRemoveVertex);
    // (100, 55) is the middle of the edge from (50, 50) to (150, 60), well away from both
    // vertices.
    EXPECT_EQ(at(100, 55, shift), kObjectCursorAddAnchor);
}

} // namespace
