/*
 * Feeds presses, drags, key steps and redraws to a 3D view control, with null as their first
 * argument, and checks the result in the scene, the camera or the drawn pixels. ViewBench wires
 * scene, view, control and fake keys together, so a gesture on the control shows up in the box's
 * angles or position or in the view's own. A gesture is a press, then one or more drags or none,
 * then usually endDrag. Angles are radians, and the expected zoom and move amounts come from the
 * distance tables that one test checks on their own.
 */
#include "controls/view3d_control.h"

#include "core/key_state.h"
#include "core/numeric.h"
#include "objects/camera3d.h"
#include "objects/scene3d.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vemo {
namespace {

// A stage and one box in a 640 x 480 viewport at scale 1, rotate mode, the
// box current.
struct ViewBench {
    // The view is given a pointer to the scene and the control one to the view, so this order
    // makes destruction run from the control back to the scene.
    C3DScene scene;
    C3DView view;
    C3DViewControl control;
    // Never passed to the control: a press recorded here has to reach it through shared key state.
    CFakeKeyState keys;

    ViewBench()
    {
        // Added first, so the stage has index 0, which the empty-space click test relies on.
        C3DObject* stage = addPlaneObject(scene, default3DSecondColor);
        stage->stage = true;
        stage->name = L"Stage";
        int box = -1;
        (void)addBoxObject(scene, default3DObjectColor, &box);
        // box() returns the current object, so the box has to be selected before a test calls it.
        scene.select(box);
        view.setScene(&scene);
        control.attach(&view, 1.0);
        control.resize(nullptr, 800, 600);
        control.mode = C3DViewControl::kModeRotate;
    }
    // Follows the selection: after a click that picks something else, this is no longer the box.
    C3DObject& box() { return *scene.currentObject(); }
};

TEST(View3DControl, TheYawDialTurnsFromPiToMinusPiAcrossItsWidth)
{
    ViewBench b;
    // With a width of 800 the dial covers x 590 to 770 and y 10 to 30.
    const TRect d = b.control.yawDialRect();
    EXPECT_EQ(d.width, 180);
    EXPECT_EQ(d.height, 20);
    EXPECT_EQ(d.x, 800 - 210);
    EXPECT_EQ(d.y, 10);

    // The yaw is pi - 2 pi * offset / 180, or 2 degrees a pixel: offset 0 gives pi, 45 gives pi /
    // 2, 90 gives 0 and 180 gives -pi.
    b.control.press(nullptr, d.x, d.y + 10, C3DViewControl::kLeft);
    EXPECT_NEAR(b.box().ry, kPi, 1e-9);
    b.control.drag(nullptr, d.x + 90, d.y + 10);
    EXPECT_NEAR(b.box().ry, 0.0, 1e-9);
    b.control.drag(nullptr, d.x + 45, d.y + 10);
    EXPECT_NEAR(b.box().ry, kPi / 2, 1e-9);
    b.control.drag(nullptr, d.x + 180, d.y + 10);
    EXPECT_NEAR(b.box().ry, -kPi, 1e-9);
    // Past the end the angle wraps to the other end, as the dial shows it.
    b.control.drag(nullptr, d.x + 181, d.y + 10);
    // The result is pi itself, not pi less the 2 degrees that the extra pixel would take off.
    EXPECT_NEAR(b.box().ry, kPi, 1e-9);
    b.control.endDrag();
    EXPECT_TRUE(b.control.changed);

    // A right click on the dial resets the yaw.
    b.control.press(nullptr, d.x + 5, d.y + 5, C3DViewControl::kRight);
    b.control.endDrag();
    // Compared exactly, because a reset stores zero; reading the angle from offset 5 would give
    // 170 degrees.
    EXPECT_EQ(b.box().ry, 0.0);
}

TEST(View3DControl, RightClicksResetEachDial)
{
    ViewBench b;
    b.box().rx = 0.3;
    b.box().ry = 0.4;
    b.box().rz = 0.5;
    const TRect pitch = b.control.pitchDialRect();
    const TRect roll = b.control.rollDialRect();
    b.control.press(nullptr, pitch.x + 5, pitch.y + 5, C3DViewControl::kRight);
    b.control.endDrag();
    EXPECT_EQ(b.box().rx, 0.0);
    // The yaw must survive both neighbouring resets, which shows that each dial writes its own
    // angle.
    EXPECT_EQ(b.box().ry, 0.4);
    b.control.press(nullptr, roll.x + 5, roll.y + 5, C3DViewControl::kRight);
    b.control.endDrag();
    EXPECT_EQ(b.box().rz, 0.0);
    EXPECT_EQ(b.box().ry, 0.4);
}

TEST(View3DControl, ABillboardGreysTheYawDialAndIgnoresIt)
{
    const auto markerColumns = [](const ViewBench& b) {
        // The red marker of the yaw dial: a column with pure red pixels.
        const TRect d = b.control.yawDialRect();
        // Scans the middle row and leaves out the first and last column of the dial.
        int red = 0;
        for (int x = d.x + 1; x < d.x + d.width - 1; ++x)
            red += b.control.screen().getPixel(x, d.y + d.height / 2) == 0xffff0000u ? 1 : 0;
        return red;
    };
    // Returns the lowest colour byte, so a larger number is a brighter pixel. The spot is 30
    // pixels right of the centre, clear of the marker, which stands at the centre for yaw 0.
    const auto darkness = [](const ViewBench& b) {
        const TRect d = b.control.yawDialRect();
        return b.control.screen().getPixel(d.x + d.width / 2 + 30, d.y + d.height - 3) & 0xffu;
    };

    // The same drawing without the billboard flag, so that the differences below can come from
    // nothing else.
    ViewBench plain;
    plain.control.redraw(nullptr);
    EXPECT_EQ(markerColumns(plain), 1);
    EXPECT_EQ(darkness(plain), 0xffu);

    ViewBench board;
    board.box().billboard = true;
    board.control.redraw(nullptr);
    EXPECT_EQ(markerColumns(board), 0);
    EXPECT_LT(darkness(board), 0xffu);
    const TRect d = board.control.yawDialRect();
    // On an ordinary box this drag would pass through 140 degrees and end at -120.
    board.control.press(nullptr, d.x + 20, d.y + 10, C3DViewControl::kLeft);
    board.control.drag(nullptr, d.x + 150, d.y + 10);
    board.control.endDrag();
    EXPECT_EQ(board.box().ry, 0.0);
    EXPECT_FALSE(board.control.changed);
}

TEST(View3DControl, SpaceDragOrbitsByAHundredthRadianPerPixel)
{
    ViewBench b;
    // Select mode, so that the orbit has to come from the held Space key and not from the mode.
    b.control.mode = C3DViewControl::kModeSelect;
    const double rx = b.view.rx;
    const double ry = b.view.ry;
    b.keys.press(VK_SPACE);
    b.control.press(nullptr, 300, 300, C3DViewControl::kLeft);
    // 37 pixels right and 12 up: ry falls by 0.37 and rx rises by 0.12.
    b.control.drag(nullptr, 337, 288);
    b.control.endDrag();
    EXPECT_NEAR(b.view.ry, ry - 0.37, 1e-9);
    EXPECT_NEAR(b.view.rx, rx + 0.12, 1e-9);
    EXPECT_TRUE(b.control.changed);
}

TEST(View3DControl, SpaceAndCtrlZoomOneStepPerMove)
{
    ViewBench b;
    b.control.mode = C3DViewControl::kModeSelect;
    // At 50 the distance step is 5 and a zoom drag uses half of it, so one move gives 47.5 whether
    // it covers 40 pixels or 10.
    b.view.distance = 50.0;
    b.keys.press(VK_SPACE);
    b.keys.press(VK_CONTROL);
    b.control.press(nullptr, 300, 300, C3DViewControl::kLeft);
    b.control.drag(nullptr, 300, 340); // toward the bottom: closer, whatever the size
    EXPECT_DOUBLE_EQ(b.view.distance, 47.5);
    // Returning to exactly 50 needs the same 2.5 step at 47.5, so both distances must lie in one
    // band of the table.
    b.control.drag(nullptr, 300, 330);
    EXPECT_DOUBLE_EQ(b.view.distance, 50.0);
}

TEST(View3DControl, MovesOnTheGroundAndUp)
{
    ViewBench b;
    b.control.mode = C3DViewControl::kModeMove;
    // With no camera yaw a sideways drag runs along x alone, and at distance 600 the move step is
    // 1, so 10 pixels are 10 units.
    b.view.ry = 0.0;
    b.view.distance = 600.0;
    b.control.press(nullptr, 300, 300, C3DViewControl::kLeft);
    b.control.drag(nullptr, 310, 300);
    b.control.endDrag();
    EXPECT_NEAR(b.box().position.x, 10.0, 1e-9);
    EXPECT_NEAR(b.box().position.z, 0.0, 1e-9);
    // The right button moves the box in height: 4 pixels up the screen raise y by 4.
    b.control.press(nullptr, 300, 300, C3DViewControl::kRight);
    b.control.drag(nullptr, 300, 296);
    b.control.endDrag();
    EXPECT_NEAR(b.box().position.y, 4.0, 1e-9);
}

TEST(View3DControl, StepTablesFollowTheAbsoluteDistance)
{
    struct Case {
        double distance, distanceStep, pan, move;
    };
    // Negative distances are looked up by size, as 5 and -5 show. The columns change at different
    // places: from 1999 to 2000 the distance step goes from 40 to 100 while pan and move stay the
    // same.
    const Case cases[] = {
        {5, 1, 0.1, 0.25},     {-5, 1, 0.1, 0.25},   {10, 2, 0.25, 0.25}, {50, 5, 0.5, 0.25},
        {399, 10, 1, 1},       {600, 20, 2, 1},      {799, 20, 2, 1},     {1999, 40, 5, 2},
        {2000, 100, 5, 2},     {-5000, 100, 5, 5},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(C3DViewControl::distanceStep(c.distance), c.distanceStep) << c.distance;
        EXPECT_EQ(C3DViewControl::zoomDragStep(c.distance), c.distanceStep / 2) << c.distance;
        EXPECT_EQ(C3DViewControl::panStep(c.distance), c.pan) << c.distance;
        EXPECT_EQ(C3DViewControl::moveStep(c.distance), c.move) << c.distance;
    }
}

TEST(View3DControl, ZoomingPastTheTargetHasNoLimit)
{
    ViewBench b;
    // The step is 1 this close, so the distance goes 1, 0, -1 and then back to 0. It must stay
    // above zero at distance 0, or the zoom would stick there.
    b.view.distance = 1.0;
    b.control.zoomIn(nullptr);
    b.control.zoomIn(nullptr);
    EXPECT_DOUBLE_EQ(b.view.distance, -1.0);
    b.control.zoomOut(nullptr);
    EXPECT_DOUBLE_EQ(b.view.distance, 0.0);
}

TEST(View3DControl, AnEmptySceneLeavesTheScreenAlone)
{
    // Built by hand because ViewBench would put two objects into the scene.
    C3DScene scene;
    C3DView view;
    view.setScene(&scene);
    C3DViewControl control;
    control.attach(&view, 1.0);
    control.resize(nullptr, 100, 80);
    (void)const_cast<CImageView&>(control.screen()).fillRect(0, 0, 100, 80, 0xff123456u);
    // The fill comes after resize, which sets the size of the screen, and a redraw that cleared or
    // painted anything at the centre would replace its colour.
    control.redraw(nullptr);
    EXPECT_EQ(control.screen().getPixel(50, 40), 0xff123456u);
}

TEST(View3DControl, AClickOnEmptySpaceSelectsTheStage)
{
    ViewBench b;
    b.control.mode = C3DViewControl::kModeSelect;
    // The top-left corner of the screen lies off the render rectangle.
    b.control.press(nullptr, 1, 1, C3DViewControl::kLeft);
    b.control.endDrag();
    // The box was current before the click, so index 0 proves that the selection moved.
    EXPECT_EQ(b.scene.current(), 0);
}

TEST(View3DControl, ArrowKeysTurnInFifteenDegreeSteps)
{
    ViewBench b;
    b.box().rx = degToRad(20.0);
    b.box().ry = degToRad(30.0);
    b.control.keyStep(nullptr, VK_UP);
    // A key goes to the next multiple of 15, so 20 becomes 30 and not 35; an angle already on a
    // multiple, such as 30, moves a full step to 45.
    EXPECT_NEAR(radToDeg(b.box().rx), 30.0, 1e-9);
    b.control.keyStep(nullptr, VK_RIGHT);
    EXPECT_NEAR(radToDeg(b.box().ry), 45.0, 1e-9);
    b.control.keyStep(nullptr, VK_LEFT);
    EXPECT_NEAR(radToDeg(b.box().ry), 30.0, 1e-9);
}

} // namespace
} // namespace vemo
