/*
 * Drives the transform box through hit tests and drags, and checks the geometry that results. The
 * rig paints and selects a rectangle, and a test then begins a plain, free, mesh or flagged
 * transform on the view's own state. Points are written as fractions of the captured rectangle,
 * turned into screen points and given to transformHitTest, which fills a hit record; dragTransform
 * reads that record to decide what to change. The press test must therefore come before the drag
 * and share its record.
 */
#include "canvas/move_tool.h"

#include "_manga/doc_builder.h"
#include "_manga/manga_select.h"
#include "canvas/canvas_view.h"
#include "canvas/guide_overlay.h"
#include "canvas/transform_state.h"
#include "canvas/view_transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace vemo {
namespace {

using namespace test;

// A 40 by 20 selection at (40, 40) of a painted layer, its view (zoom 2)
// and the view's transform state.
struct TBoxRig {
    // The order of these members matters: the view is built from the document, and the state is a
    // reference into the view. Members are initialized in this order and destroyed in reverse.
    CTestDoc doc;
    CCanvasView view;
    CTransformState& state;

    TBoxRig() : doc({{k32, kTopLevel, kCurrent}}, 200, 160), view(doc.doc.get()),
                state(*view.transformState())
    {
        view.resize(300, 240);
        view.transform()->setZoom(2.0);
        // Each pixel gets its own opaque value; (40, 40), for example, becomes 0xFF002828.
        for (int y = 40; y < 60; ++y)
            for (int x = 40; x < 80; ++x)
                doc.layer(0).grid32.setPixel(x, y, 0xFF000000u | uint32_t(x * 256 + y));
        doc.select(TRect(40, 40, 40, 20));
        doc->currentSelection()->mode = kSelectModeRect;
    }
    // The point at fractions (fx, fy) of the captured rectangle, moved by
    // (dx, dy) canvas pixels.
    TPointD box(double fx, double fy, double dx = 0, double dy = 0) const
    {
        // Uses the rectangle captured by a begin call, so call it after one. For 40 by 20 at (40,
        // 40), box(0.5, 0.5, 60, 0) is (120, 50). It doesn't follow the corners as they are
        // dragged.
        const TRect& r = state.sourceRect;
        return TPointD(r.x + fx * r.width + dx, r.y + fy * r.height + dy);
    }
    int hit(const TPointD& p, TTransformHit& h, bool press)
    {
        // The hit test takes window points, so the canvas point goes through the view first; this
        // keeps the tests valid at zoom 2 and in a turned view.
        const TPointD s = view.canvasToScreen(p.x, p.y);
        return transformHitTest(view, state, s.x, s.y, h, press);
    }
    // One press at a and a single drag step to b, with a new hit record each time. The press
    // result is dropped, since the record is what carries the chosen handle or drag kind on to
    // dragTransform.
    void drag(const TPointD& a, const TPointD& b)
    {
        TTransformHit h;
        (void)hit(a, h, true);
        const TPointD p = view.canvasToScreen(a.x, a.y), q = view.canvasToScreen(b.x, b.y);
        dragTransform(view, state, h, p.x, p.y, q.x, q.y);
    }
};

TEST(TransformBox, HitTestFindsHandlesInsideAndOutside)
{
    struct TCase {
        double fx, fy, dx, dy;
        int code, handle;
    };
    // Code 0 is a handle, 1 the inside and 2 the outside, with handle -1 when none is hit. The
    // plain box numbers its handles clockwise from the top-left corner: 0 there, 1 at the top
    // middle, 4 at the bottom right and 7 at the left middle.
    const TCase cases[] = {{0, 0, 0, 0, 0, 0},     {1, 1, 0, 0, 0, 4},     {0.5, 0, 0, 0, 0, 1},
                           {0, 0.5, 0, 0, 0, 7},   {0.5, 0.5, 0, 0, 1, -1}, {0.3, 0.25, 0, 0, 1, -1},
                           {0.5, 0.5, 60, 0, 2, -1}, {0.5, 0.5, 0, 40, 2, -1}};
    TBoxRig rig;
    ASSERT_TRUE(rig.state.beginTransform());
    for (const TCase& c : cases) {
        TTransformHit h;
        EXPECT_EQ(rig.hit(rig.box(c.fx, c.fy, c.dx, c.dy), h, false), c.code) << c.fx << "," << c.fy;
        EXPECT_EQ(h.handle, c.handle) << c.fx << "," << c.fy;
        EXPECT_EQ(h.hoverCode, c.code);
    }
    TTransformHit h;
    (void)rig.hit(rig.box(0.5, 0.5, 60, 0), h, true);
    // A press outside arms a rotation; the hover tests above pass false for the press.
    EXPECT_TRUE(h.rotateDrag);
    EXPECT_EQ(rig.state.pressOutline.size(), 8u);
}

TEST(TransformBox, ATransformOfTheMoveToolHasNoHandles)
{
    TBoxRig rig;
    ASSERT_TRUE(rig.state.beginFlagged(true));
    TTransformHit h;
    // The corner that would be handle 0 on a plain box counts as inside here and arms a move. Even
    // a point well off the box gives 1, so a drag can start anywhere.
    EXPECT_EQ(rig.hit(rig.box(0, 0), h, true), 1);
    EXPECT_TRUE(h.moveDrag);
    EXPECT_EQ(rig.hit(TPointD(150, 130), h, false), 1);
}

TEST(TransformBox, DragsMoveRotateAndScale)
{
    struct TCase {
        const char* what;
        bool fixCenter;
        double afx, afy, adx, ady; // press: box fractions and canvas offset
        double bfx, bfy, bdx, bdy; // release
        double tfx, tx, tfy, ty;   // translation: fractions of the box's sides plus pixels
        double angle, sx, sy;
    };
    // Scale follows the distance from the fixed point. About the centre, the right edge going from
    // 1 to 1.5 doubles that distance, 0.5 to 1, hence 2; going to 0.25 makes it -0.25, hence -0.5,
    // a mirror. Against the opposite side the centre shifts too: halving the width from the left
    // moves it from 0.5 to 0.75, a translation of a quarter width.
    const TCase cases[] = {
        {"move", true, .5, .5, 0, 0, .5, .5, 10, 5, 0, 10, 0, 5, 0, 1, 1},
        {"rotate a quarter", true, .5, .5, 60, 0, .5, .5, 0, 60, 0, 0, 0, 0, M_PI / 2, 1, 1},
        {"right edge about the centre", true, 1, .5, 0, 0, 1.5, .5, 0, 0, 0, 0, 0, 0, 0, 2, 1},
        {"right edge across the centre mirrors", true, 1, .5, 0, 0, .25, .5, 0, 0, 0, 0, 0, 0, 0,
         -0.5, 1},
        {"bottom edge against the top", false, .5, 1, 0, 0, .5, 2, 0, 0, 0, 0, .5, 0, 0, 1, 2},
        {"left edge against the right", false, 0, .5, 0, 0, .5, .5, 0, 0, .25, 0, 0, 0, 0, .5, 1},
    };
    // The geometry follows the canvas points, whatever the view's turn and
    // mirror.
    for (bool turnedView : {false, true})
        for (const TCase& c : cases) {
            TBoxRig rig;
            if (turnedView) {
                rig.view.transform()->setRotation(0.4);
                rig.view.transform()->setMirrored(true);
            }
            // True scales about the centre; false holds the side opposite the dragged handle.
            rig.state.setAnchorFlag(c.fixCenter);
            ASSERT_TRUE(rig.state.beginTransform());
            rig.drag(rig.box(c.afx, c.afy, c.adx, c.ady), rig.box(c.bfx, c.bfy, c.bdx, c.bdy));
            // Translations are expected in terms of the captured size, so the table doesn't depend
            // on the selection's dimensions.
            const double w = rig.state.sourceRect.width, h = rig.state.sourceRect.height;
            EXPECT_NEAR(rig.state.translationX(), c.tfx * w + c.tx, 1e-9) << c.what;
            EXPECT_NEAR(rig.state.translationY(), c.tfy * h + c.ty, 1e-9) << c.what;
            EXPECT_NEAR(rig.state.angle(), c.angle, 1e-9) << c.what;
            EXPECT_NEAR(rig.state.scaleX(), c.sx, 1e-9) << c.what;
            EXPECT_NEAR(rig.state.scaleY(), c.sy, 1e-9) << c.what;
        }
}

// A corner dragged with the opposite side held keeps the opposite corner
// and the box's aspect.
TEST(TransformBox, CornerAgainstTheOppositeKeepsAnchorAndAspect)
{
    TBoxRig rig;
    rig.state.setAnchorFlag(false);
    ASSERT_TRUE(rig.state.beginTransform());
    rig.drag(rig.box(1, 1), rig.box(1, 1, 50, 30));
    // A plain box is driven by translation, angle and scale, so the corners are worked out from
    // those before they are read.
    rig.state.computeCorners();
    EXPECT_NEAR(rig.state.corner(0).x, rig.box(0, 0).x, 1e-9);
    EXPECT_NEAR(rig.state.corner(0).y, rig.box(0, 0).y, 1e-9);
    EXPECT_NEAR(rig.state.scaleX(), rig.state.scaleY(), 1e-9);
    // On the 40 by 20 box the pull reaches 90/40 = 2.25 across and 50/20 = 2.5 down. Both exceed
    // 2, so the check doesn't fix how they are merged into one scale.
    EXPECT_GT(rig.state.scaleX(), 2.0);
}

TEST(TransformBox, FreeCornersAndEdgesFollowThePointer)
{
    TBoxRig rig;
    ASSERT_TRUE(rig.state.beginFreeTransform());
    const TPointD c1 = rig.box(1, 0), c2 = rig.box(1, 1), top = rig.box(0.5, 0);
    TTransformHit h;
    EXPECT_EQ(rig.hit(c2, h, false), 0);
    // Free corners count 0 to 3 clockwise from the top left, so the bottom right is 2 here but 4
    // on a plain box.
    EXPECT_EQ(h.handle, 2);
    rig.drag(c2, TPointD(c2.x + 10, c2.y + 15));
    EXPECT_NEAR(rig.state.corner(2).x, c2.x + 10, 1e-9);
    EXPECT_NEAR(rig.state.corner(2).y, c2.y + 15, 1e-9);
    EXPECT_NEAR(rig.state.corner(1).x, c1.x, 1e-9);
    // The top edge's midpoint moves both top corners.
    rig.drag(top, TPointD(top.x, top.y - 10));
    EXPECT_NEAR(rig.state.corner(0).y, top.y - 10, 1e-9);
    EXPECT_NEAR(rig.state.corner(1).y, top.y - 10, 1e-9);
    rig.state.setSymmetricX(true);
    // With one symmetry the partner mirrors about the centroid of the
    // corners once the dragged one has moved.
    const TPointD c0 = rig.state.corner(0);
    // The centroid is taken with corner 0 already moved. With corners starting at x 40, 80, 90 and
    // 40, the drag to 35 gives (35 + 80 + 90 + 40) / 4 = 61.25, so the partner lands at 122.5 - 35
    // = 87.5. It moves 7.5 while the dragged corner moves 5, because the box is no longer
    // symmetric.
    const double kx = (c0.x - 5 + rig.state.corner(1).x + rig.state.corner(2).x
                       + rig.state.corner(3).x) / 4;
    rig.drag(c0, TPointD(c0.x - 5, c0.y));
    EXPECT_NEAR(rig.state.corner(0).x, c0.x - 5, 1e-9);
    EXPECT_NEAR(rig.state.corner(1).x, 2 * kx - (c0.x - 5), 1e-9);
    EXPECT_NEAR(rig.state.corner(1).y, c0.y, 1e-9);
}

TEST(TransformBox, MeshPointsDragAndTheInsideMoves)
{
    TBoxRig rig;
    // The size is set before the transform begins. Three by three gives nine points, numbered so
    // that the middle one, meshPoint(1, 1), is handle 4.
    rig.state.setMeshSize(3, 3);
    ASSERT_TRUE(rig.state.beginMeshTransform());
    TTransformHit h;
    const TPointD middle = rig.box(0.5, 0.5);
    EXPECT_EQ(rig.hit(middle, h, false), 0);
    EXPECT_EQ(h.handle, 4);
    rig.drag(middle, TPointD(middle.x + 2, middle.y + 3));
    EXPECT_NEAR(rig.state.meshPoint(1, 1).x, middle.x + 2, 1e-9);
    EXPECT_EQ(rig.hit(rig.box(0.25, 0.25), h, false), 1);
    EXPECT_EQ(rig.hit(rig.box(2, 0.25), h, false), 2);
}

// A locked mesh is neither moved nor turned by a drag inside or outside
// it; its points still follow the pointer.
TEST(TransformBox, ALockedMeshKeepsItsPlace)
{
    TBoxRig rig;
    rig.state.setMeshSize(3, 3);
    ASSERT_TRUE(rig.state.beginMeshTransform());
    rig.state.meshLocked = true;
    // A copy, so the exact comparison after the two drags covers all mesh points and not only one.
    const std::vector<TPointD> before = rig.state.meshPoints;
    rig.drag(rig.box(0.25, 0.25), rig.box(0.25, 0.25, 12, 7));
    // This drag starts outside the mesh, the gesture that turns a box; the one before it starts
    // inside and would move it.
    rig.drag(rig.box(2, 0.5), rig.box(0.5, 2));
    EXPECT_EQ(rig.state.meshPoints, before);
    const TPointD middle = rig.box(0.5, 0.5);
    rig.drag(middle, TPointD(middle.x + 2, middle.y + 3));
    EXPECT_NEAR(rig.state.meshPoint(1, 1).x, middle.x + 2, 1e-9);
    EXPECT_NEAR(rig.state.meshPoint(0, 0).x, before[0].x, 1e-9);
    // Unlocked, the inside moves the whole mesh.
    rig.state.meshLocked = false;
    rig.drag(rig.box(0.25, 0.25), rig.box(0.25, 0.25, 12, 7));
    // The middle point's drag left point 0 alone, so the shift can still be counted from the copy.
    EXPECT_NEAR(rig.state.meshPoint(0, 0).x, before[0].x + 12, 1e-9);
}

TEST(TransformBox, CtrlOnACornerFreesItAlone)
{
    TBoxRig rig;
    ASSERT_TRUE(rig.state.beginTransform());
    const TPointD corner = rig.box(1, 1), moved = rig.box(1, 1, 30, 0);
    const TPointD s = rig.view.canvasToScreen(corner.x, corner.y);
    const TPointD t = rig.view.canvasToScreen(moved.x, moved.y);
    // One record serves the hover, the press and the drag. The press refills it, so dragTransform
    // works with the handle number of the freed box.
    TTransformHit h;
    // Hovering with Ctrl finds the free numbering (2 is the bottom-right
    // corner) and changes nothing; the press frees the box.
    EXPECT_EQ(transformHitTest(rig.view, rig.state, s.x, s.y, h, false, true), 0);
    EXPECT_EQ(h.handle, 2);
    EXPECT_TRUE(rig.state.isPlainTransform());
    EXPECT_EQ(transformHitTest(rig.view, rig.state, s.x, s.y, h, true, true), 0);
    // The press has already changed the kind of transform, before any movement; dragTransform is
    // not passed Ctrl and relies on the state.
    ASSERT_TRUE(rig.state.isFreeTransform());
    dragTransform(rig.view, rig.state, h, s.x, s.y, t.x, t.y);
    // Only the dragged corner moved.
    const TPointD want[4] = {rig.box(0, 0), rig.box(1, 0), moved, rig.box(0, 1)};
    // All four corners are compared, since converting a plain box to a free one could itself shift
    // those that were not dragged.
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(rig.state.corner(i).x, want[i].x, 1e-6) << i;
        EXPECT_NEAR(rig.state.corner(i).y, want[i].y, 1e-6) << i;
    }
    // Without Ctrl a press on a plain box's corner keeps it plain.
    TBoxRig plain;
    ASSERT_TRUE(plain.state.beginTransform());
    // Same corner and same press, without the Ctrl argument: still a handle hit, but the kind of
    // transform stays.
    EXPECT_EQ(plain.hit(plain.box(1, 1), h, true), 0);
    EXPECT_TRUE(plain.state.isPlainTransform());
}

} // namespace
} // namespace vemo
