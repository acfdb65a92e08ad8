// Snap rulers set and reshaped by the pointer: presses place the points of
// the ruler being set, hovers turn and move it, and the curve ruler's panel
// drags work from the curve as it was at the press.
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "_manga/snap_state.h"
#include "canvas/pointer_tool.h"
#include "canvas/view_transform.h"
#include "core/numeric.h"
#include "objects/scene3d.h"
#include "objects/vector_object.h"
#include "tool_rig.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vemo;
using namespace vemo::test;

namespace {

struct TSnapRig : TToolRig {
    TSnapRig() { tools().setBrush(); }
    CSnapState& snap() { return *doc->snapState(); }
    void click(double x, double y, int kind = kButtonPrimary)
    {
        ctl->pointerPress(kind, TPenInput(x, y, 1.0));
        ctl->pointerRelease(kind, TPenInput(x, y, 1.0));
    }
    void hover(double x, double y, const TToolModifiers& keys = TToolModifiers())
    {
        ctl->pointerMove(x, y, false, keys);
    }
};

} // namespace

TEST(PointerSnap, FourPointsPlacedByPressesEndTheSetting)
{
    TSnapRig rig;
    rig.snap().kind = CSnapState::kFourPoint;
    rig.snap().settingPoints = true;
    rig.click(10, 10);
    rig.click(50, 12);
    rig.click(99, 99, kButtonSecondary); // takes one point back
    EXPECT_EQ(rig.snap().fourPointCount, 1);
    rig.click(60, 14);
    rig.click(10, 100);
    EXPECT_TRUE(rig.snap().settingPoints);
    rig.click(70, 90);
    EXPECT_FALSE(rig.snap().settingPoints);
    EXPECT_EQ(rig.snap().fourPointCount, 4);
    EXPECT_EQ(rig.snap().fourPoints[1].x, 60);
    EXPECT_EQ(rig.snap().fourPoints[3].y, 90);
    // Once set, presses draw again: nothing changes the ruler.
    rig.click(5, 5);
    EXPECT_EQ(rig.snap().fourPoints[0].x, 10);
}

TEST(PointerSnap, CurvePointsAndTheDoubleClick)
{
    TSnapRig rig;
    rig.snap().kind = CSnapState::kCurve;
    rig.snap().curveBackup = {{1, 1}, {2, 2}, {3, 3}};
    rig.snap().settingPoints = true;
    rig.click(20, 20);
    rig.click(20, 20); // the same point once
    EXPECT_EQ(rig.snap().curvePoints.size(), 1u);
    rig.click(40, 30);
    rig.click(0, 0, kButtonSecondary);
    EXPECT_EQ(rig.snap().curvePoints.size(), 1u);
    rig.click(40, 30);
    // Two points are too few: the previous curve comes back.
    (void)rig.pointer().doubleClick(TToolModifiers());
    EXPECT_FALSE(rig.snap().settingPoints);
    EXPECT_EQ(rig.snap().curvePoints.size(), 3u);

    rig.snap().settingPoints = true;
    rig.snap().curvePoints.clear();
    rig.click(20, 20);
    rig.click(40, 30);
    rig.click(60, 20);
    (void)rig.pointer().doubleClick(TToolModifiers());
    EXPECT_FALSE(rig.snap().settingPoints);
    EXPECT_EQ(rig.snap().curveBackup.size(), 3u);
    EXPECT_FALSE(rig.snap().curveClosed);
}

// A parallel ruler follows the pointer about its pivot; with Ctrl it snaps
// to 15 degrees.
TEST(PointerSnap, ParallelAngleSnapsWithCtrl)
{
    const struct {
        double degrees;
        bool ctrl;
        double want;
    } cases[] = {{7.9, true, 0}, {8.0, true, 15}, {-8.0, true, -15}, {30.5, false, 30.503},
                 {100, false, -79.99}};
    for (const auto& c : cases) {
        TSnapRig rig;
        rig.snap().kind = CSnapState::kParallel;
        rig.snap().pivot = {100, 100};
        rig.snap().settingPoints = true;
        TToolModifiers keys;
        keys.ctrl = c.ctrl;
        const double a = degToRad(c.degrees * 1.0001); // clear of the whole-degree edge
        rig.hover(100 + 80 * std::cos(a), 100 + 80 * std::sin(a), keys);
        EXPECT_NEAR(radToDeg(rig.snap().angle), c.want, 0.01) << c.degrees;
    }
}

TEST(PointerSnap, RadialCentreFollowsThePointerWhileSet)
{
    TSnapRig rig;
    rig.snap().kind = CSnapState::kRadial;
    rig.snap().settingPoints = true;
    rig.hover(77.6, 40.2);
    EXPECT_EQ(rig.snap().centre.x, 77);
    EXPECT_EQ(rig.snap().centre.y, 40);
    rig.click(77, 40);
    EXPECT_FALSE(rig.snap().settingPoints);
    rig.hover(10, 10);
    EXPECT_EQ(rig.snap().centre.x, 77);
}

// Rotating by the panel's button: without Ctrl, the pointer at twice the
// press distance from the centroid doubles the curve.
// A Ctrl press grabs the curve point the cursor shows as grabbable: the
// nearest closer than 8 window pixels, and only on an open curve.
TEST(PointerSnap, ACtrlPressGrabsTheNearestPointOfAnOpenCurve)
{
    const struct {
        const char* name;
        double x;
        bool closed;
        int point; // -1: no point grabbed
    } cases[] = {
        {"the nearer of two within reach", 107, false, 1},
        {"9 pixels off", 209, false, -1},
        {"an ellipse has no point handles", 100, true, -1},
    };
    for (const auto& c : cases) {
        TSnapRig rig;
        CSnapState& s = rig.snap();
        s.kind = CSnapState::kCurve;
        s.curvePoints = {{100, 100}, {104, 100}, {200, 100}};
        s.curveBackup = s.curvePoints;
        s.curveClosed = c.closed;
        TToolModifiers ctrl;
        ctrl.ctrl = true;
        rig.systemKeys.press(VK_CONTROL);
        rig.ctl->pointerPress(kButtonPrimary, TPenInput(c.x, 100, 1.0, ctrl));
        EXPECT_EQ(s.pointDrag, c.point >= 0) << c.name;
        EXPECT_EQ(s.dragPoint, c.point) << c.name;
    }
}

TEST(PointerSnap, RotateDragScalesFromTheBackup)
{
    TSnapRig rig;
    CSnapState& s = rig.snap();
    s.kind = CSnapState::kCurve;
    s.curvePoints = {{90, 100}, {110, 100}};
    s.curveBackup = s.curvePoints;
    s.panelRect = TRect(0, 0, 60, 24);
    s.rotateButton = TRect(2, 2, 20, 20);
    rig.ctl->pointerPress(kButtonPrimary, TPenInput(10, 10, 1.0));
    EXPECT_TRUE(s.rotateDrag);
    // The centroid is (100, 100); the press lay 127.3 away along the
    // diagonal, the pointer goes twice as far on the same line.
    const double far = 100 - 2 * 90;
    rig.ctl->pointerMove(far, far, true, TToolModifiers());
    rig.ctl->pointerDrag(kButtonPrimary, TPenInput(far, far, 1.0));
    ASSERT_EQ(s.curvePoints.size(), 2u);
    EXPECT_NEAR(std::hypot(s.curvePoints[1].x - s.curvePoints[0].x,
                           s.curvePoints[1].y - s.curvePoints[0].y),
                40, 0.01);
    rig.ctl->pointerRelease(kButtonPrimary, TPenInput(far, far, 1.0));
    EXPECT_FALSE(s.rotateDrag);
    EXPECT_EQ(s.curveBackup.size(), 2u);
    EXPECT_NEAR(s.curveBackup[0].x - s.curveBackup[1].x, -40, 0.01);
}

// Letting go of Ctrl during the drag that draws an elliptic curve ruler
// drops the ellipse it was drawing; the release then makes none.
TEST(PointerSnap, CtrlLetGoDropsTheEllipseBeingDrawn)
{
    TSnapRig rig;
    rig.snap().kind = CSnapState::kCurve;
    rig.snap().settingPoints = true;
    TToolModifiers ctrl;
    ctrl.ctrl = true;
    (void)rig.ctl->keyPress(VK_CONTROL);
    rig.ctl->pointerPress(kButtonPrimary, TPenInput(20, 20, 1.0, ctrl));
    rig.ctl->pointerMove(120, 80, true, ctrl);
    ASSERT_TRUE(rig.snap().ellipseDrag);
    ASSERT_FALSE(rig.snap().curvePoints.empty());
    (void)rig.ctl->keyRelease(VK_CONTROL);
    EXPECT_FALSE(rig.snap().ellipseDrag);
    EXPECT_TRUE(rig.snap().curvePoints.empty());
    EXPECT_FALSE(rig.snap().curveClosed);
    rig.ctl->pointerRelease(kButtonPrimary, TPenInput(120, 80, 1.0));
    EXPECT_TRUE(rig.snap().settingPoints);
    EXPECT_TRUE(rig.snap().curvePoints.empty());
}

// A Ctrl drag makes the elliptic curve ruler only from a box whose radii
// multiply to more than 9; a smaller one leaves the ruler being set and
// drops its preview.
TEST(PointerSnap, AnEllipseRulerNeedsABoxOfSomeSize)
{
    struct TCase {
        double dx, dy;
        bool made;
    };
    const TCase cases[] = {{4, 4, false}, {6, 6, false}, {7, 6, true}, {40, 30, true}};
    for (const TCase& c : cases) {
        TSnapRig rig;
        rig.snap().kind = CSnapState::kCurve;
        rig.snap().settingPoints = true;
        TToolModifiers ctrl;
        ctrl.ctrl = true;
        (void)rig.ctl->keyPress(VK_CONTROL);
        rig.ctl->pointerPress(kButtonPrimary, TPenInput(20, 20, 1.0, ctrl));
        rig.ctl->pointerMove(20 + c.dx, 20 + c.dy, true, ctrl);
        rig.ctl->pointerRelease(kButtonPrimary, TPenInput(20 + c.dx, 20 + c.dy, 1.0, ctrl));
        EXPECT_EQ(!rig.snap().settingPoints, c.made) << c.dx << "x" << c.dy;
        EXPECT_EQ(rig.snap().curvePoints.empty(), !c.made) << c.dx << "x" << c.dy;
    }
}

// While a 3D ruler is being set, the hover makes the scene object under the
// pointer current in its scene; beside the 3D object nothing changes.
TEST(PointerSnap, SettingA3DRulerPicksTheSceneObjectUnderThePointer)
{
    TToolRig rig(kVector);
    rig.tools().setBrush();
    CMangaLayer* layer = rig.doc->currentLayer();
    CVectorObject* o = rig.doc->insertVectorObject(layer, 0);
    ASSERT_NE(o, nullptr);
    o->set3D(L"scene");
    ASSERT_NE(o->scene, nullptr);
    ASSERT_NE(addBoxObject(*o->scene, default3DObjectColor), nullptr);
    C3DObject* stage = addPlaneObject(*o->scene, default3DSecondColor);
    ASSERT_NE(stage, nullptr);
    stage->stage = true;
    o->rect = TRect(20, 20, 200, 150);
    o->view3D.updateEye();
    o->render3DImage();
    const TRect local(0, 0, o->rect.width, o->rect.height);
    const int onBox = o->view3D.pick(local, 100, 75);
    const int beside = o->view3D.pick(local, 2, 2);
    ASSERT_GE(onBox, 0);
    ASSERT_GE(beside, 0);
    ASSERT_NE(onBox, beside);
    o->scene->select(beside);

    CSnapState& snap = *rig.doc->snapState();
    snap.kind = CSnapState::k3D;
    snap.settingPoints = true;
    rig.ctl->pointerMove(120, 95, false, TToolModifiers());
    EXPECT_EQ(o->scene->current(), onBox);
    rig.ctl->pointerMove(22, 22, false, TToolModifiers());
    EXPECT_EQ(o->scene->current(), beside);
    // Outside the object the pick leaves the scene as it was.
    rig.ctl->pointerMove(240, 200, false, TToolModifiers());
    EXPECT_EQ(o->scene->current(), beside);
    // Without a setting the hover picks nothing.
    snap.settingPoints = false;
    rig.ctl->pointerMove(120, 95, false, TToolModifiers());
    EXPECT_EQ(o->scene->current(), beside);
}
