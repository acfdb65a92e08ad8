// Held keys and the view tools through the controller: the mode the exact
// set of held keys stands for, the view moved by pointer, and the tool
// chosen coming back when the keys go up.
#include "canvas/navigation_tool.h"

#include "canvas/stroke_tool.h"
#include "canvas/tool_rig.h"
#include "canvas/transform_state.h"
#include "canvas/view_transform.h"
#include "core/key_state.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using namespace vemo;
using namespace vemo::test;

constexpr double kPi = 3.14159265358979323846;

struct TKeysRig : TToolRig {
    CViewTransform& t() { return *view.transform(); }
    // The document point under a window point.
    TPointD under(double x, double y) { return view.screenToCanvas(x, y); }
};

// Each row builds a new rig, presses its keys in turn and reads the mode at the end. Intermediate
// sets have modes of their own: Space, Ctrl, Alt passes through 1 and 6 before 7. What counts is
// the whole set, so Space with A gives 0 although Space alone pans.
TEST(HeldKeyModes, TheExactSetOfHeldKeysChoosesTheMode)
{
    const struct {
        const char* name;
        std::vector<int> keys;
        bool patternBrush;
        bool pointerInside;
        int mode;
    } cases[] = {
        {"nothing", {}, false, true, 0},
        {"Space pans", {VK_SPACE}, false, true, 1},
        {"Space and Shift turn", {VK_SPACE, VK_SHIFT}, false, true, 2},
        {"Space and Alt turn", {VK_SPACE, VK_MENU}, false, true, 2},
        {"NonConvert turns", {VK_NONCONVERT}, false, true, 2},
        {"Alt picks", {VK_MENU}, false, true, 3},
        {"Alt and Shift pick the other source", {VK_MENU, VK_SHIFT}, false, true, 4},
        {"Alt sets the pattern origin", {VK_MENU}, true, true, 5},
        {"Alt and Shift mean nothing to the pattern brush", {VK_MENU, VK_SHIFT}, true, true, 0},
        {"Space and Ctrl zoom in", {VK_SPACE, VK_CONTROL}, false, true, 6},
        {"Space, Ctrl and Alt zoom out", {VK_SPACE, VK_CONTROL, VK_MENU}, false, true, 7},
        {"Shift draws a straight line", {VK_SHIFT}, false, true, 8},
        {"Shift outside the view is nothing", {VK_SHIFT}, false, false, 0},
        {"Alt and Ctrl size the brush", {VK_MENU, VK_CONTROL}, false, true, 10},
        {"A picks a layer", {'A'}, false, true, 12},
        {"Ctrl alone", {VK_CONTROL}, false, true, 13},
        {"Space with A is no set of ours", {VK_SPACE, 'A'}, false, true, 0},
    };
    for (const auto& c : cases) {
        TKeysRig rig;
        if (c.patternBrush)
            rig.tools().setBrushSub3();
        // Set before the keys go down, because the mode is worked out on key events. The two Shift
        // rows differ only in this: 8 inside the view, 0 outside.
        rig.view.setPointerInside(c.pointerInside);
        for (int key : c.keys)
            rig.down(key);
        EXPECT_EQ(rig.ctl->heldKeyMode, c.mode) << c.name;
        // The pointer's two flags must agree with the mode number: hand only in mode 1, rotate
        // only in mode 2, and neither in the zoom modes although Space is held there too.
        EXPECT_EQ(rig.pointer().handMode, c.mode == 1) << c.name;
        EXPECT_EQ(rig.pointer().rotateMode, c.mode == 2) << c.name;
    }
}

TEST(HeldKeyModes, ReleasingKeysStepsBackThroughTheModes)
{
    TKeysRig rig;
    rig.down(VK_SPACE);
    EXPECT_EQ(rig.ctl->heldKeyMode, 1);
    rig.down(VK_SHIFT);
    EXPECT_EQ(rig.ctl->heldKeyMode, 2);
    // A repeat of a held key changes nothing.
    rig.ctl->keyPress(VK_SHIFT);
    EXPECT_EQ(rig.ctl->heldKeyMode, 2);
    rig.up(VK_SHIFT);
    EXPECT_EQ(rig.ctl->heldKeyMode, 1);
    // Space was never released, so letting Shift go must bring the pan back without a new press of
    // Space.
    EXPECT_TRUE(rig.pointer().handMode);
    rig.up(VK_SPACE);
    EXPECT_EQ(rig.ctl->heldKeyMode, 0);
    EXPECT_FALSE(rig.pointer().handMode);
}

TEST(HeldKeyModes, AReleaseLostToAnotherWindowIsMendedByTheNextRelease)
{
    TKeysRig rig;
    rig.down(VK_SPACE);
    rig.down(VK_CONTROL);
    EXPECT_EQ(rig.ctl->heldKeyMode, 6);
    // Space went up while another window had the focus.
    rig.systemKeys.release(VK_SPACE);
    // Taking only Ctrl out of the tracker would leave Space behind and the view stuck in mode 1.
    // The release must also notice that the system has no key down, and empty the tracker.
    rig.up(VK_CONTROL);
    EXPECT_EQ(rig.ctl->heldKeyMode, 0);
    EXPECT_TRUE(rig.ctl->keyTracker.noKeysHeld());
}

TEST(HeldKeyModes, AShortTapOfNonConvertPutsTheViewUpright)
{
    // The limit is strict: 199 ms is still a tap, 200 is not.
    const struct {
        uint32_t heldMs;
        bool upright;
    } cases[] = {{150, true}, {199, true}, {200, false}, {300, false}};
    for (const auto& c : cases) {
        TKeysRig rig;
        rig.t().setRotation(0.5);
        // Explicit times make the held duration exact, with no dependence on the clock.
        rig.ctl->keyPressAt(VK_NONCONVERT, 1000);
        const TUpdateFlags flags = rig.ctl->keyReleaseAt(VK_NONCONVERT, 1000 + c.heldMs);
        EXPECT_EQ(rig.t().rotation() == 0.0, c.upright) << c.heldMs;
        // A longer hold must not ask for a navigator update, since its release changes nothing in
        // the view.
        EXPECT_EQ((flags & update_flag::NAVI) != 0, c.upright) << c.heldMs;
    }
}

TEST(HeldKeyModes, EscapeDropsThePolylinePoints)
{
    TKeysRig rig;
    rig.ctl->polylinePoints = {TPointD(1, 1), TPointD(5, 5)};
    rig.down(VK_ESCAPE);
    EXPECT_TRUE(rig.ctl->polylinePoints.empty());
}

TEST(ViewByPointer, SpaceDragPansTheViewWithThePointerAndPaintsNothing)
{
    TKeysRig rig;
    rig.tools().setBrush();
    // The document point under the press. A correct pan keeps it under the pointer, so after the
    // move by (30, 10) it must be found at (70, 50).
    const TPointD grabbed = rig.under(40, 40);
    const uint32_t records = rig.history.serial();
    rig.down(VK_SPACE);
    rig.pointer().press(kButtonPrimary, TPenInput(40, 40, 1.0));
    for (int i = 1; i <= 5; ++i)
        rig.pointer().drag(kButtonPrimary, TPenInput(40 + 6 * i, 40 + 2 * i, 1.0));
    EXPECT_EQ(rig.pointer().navigationMode(), 1);
    const TUpdateFlags flags = rig.pointer().release(kButtonPrimary, TPenInput(70, 50, 0.0));
    EXPECT_NE(flags & update_flag::NAVI, 0u);
    const TPointD now = rig.under(70, 50);
    EXPECT_NEAR(now.x, grabbed.x, 1e-9);
    EXPECT_NEAR(now.y, grabbed.y, 1e-9);
    // The brush is the chosen tool, so this and the unchanged history serial show that Space took
    // the press before the stroke tool could start.
    EXPECT_FALSE(rig.ctl->strokeTool()->strokeActive);
    EXPECT_EQ(rig.history.serial(), records);
}

TEST(ViewByPointer, APanReleasedWithSpaceStillHeldIsFinishedWhenSpaceGoesUp)
{
    TKeysRig rig;
    rig.tools().setBrush();
    rig.t().setZoom(0.5);
    // A scroll offset between whole pixels, which finishing the pan rounds.
    rig.t().scrollByScreen(0.25, 0.25);
    rig.down(VK_SPACE);
    rig.pointer().press(kButtonPrimary, TPenInput(40, 40, 1.0));
    // The drag is purely horizontal, so the vertical offset keeps its fraction; that is why the
    // checks below look at scrollY.
    rig.pointer().drag(kButtonPrimary, TPenInput(50, 40, 1.0));
    EXPECT_NE(rig.pointer().release(kButtonPrimary, TPenInput(50, 40, 0.0)) & update_flag::NAVI,
              0u);
    // Space is still down, so another pan may follow and the offset stays unrounded. The rounding
    // belongs to the release of the key, not of the button.
    EXPECT_NE(std::trunc(rig.t().scrollY()), rig.t().scrollY());
    rig.up(VK_SPACE);
    EXPECT_EQ(std::trunc(rig.t().scrollY()), rig.t().scrollY());
}

TEST(ViewByPointer, TheHandToolPansAndWithCtrlDoesNot)
{
    for (bool ctrl : {false, true}) {
        TKeysRig rig;
        rig.tools().setHand();
        TToolModifiers keys;
        // Ctrl arrives here with the pen input, not through the controller's key tracker, so it is
        // the hand tool itself that has to react to it.
        keys.ctrl = ctrl;
        const double before = rig.t().scrollX();
        rig.pointer().press(kButtonPrimary, TPenInput(10, 10, 1.0, keys));
        rig.pointer().drag(kButtonPrimary, TPenInput(30, 10, 1.0, keys));
        rig.pointer().release(kButtonPrimary, TPenInput(30, 10, 0.0, keys));
        EXPECT_EQ(rig.t().scrollX() != before, !ctrl) << ctrl;
    }
}

TEST(ViewByPointer, ARotateDragTurnsTheViewByTheAngleSweptAboutTheCentre)
{
    for (bool mirrored : {false, true}) {
        TKeysRig rig;
        rig.tools().setViewSub1();
        rig.t().setMirrored(mirrored);
        const double cx = rig.view.width() / 2, cy = rig.view.height() / 2;
        // A quarter turn about the centre, from right of it to below it.
        rig.pointer().press(kButtonPrimary, TPenInput(cx + 50, cy, 1.0, TToolModifiers()));
        // The drag goes through the 45 degree point, so the turn has to add up over the steps
        // instead of coming from one jump.
        rig.pointer().drag(kButtonPrimary, TPenInput(cx + 35, cy + 35, 1.0, TToolModifiers()));
        rig.pointer().drag(kButtonPrimary, TPenInput(cx, cy + 50, 1.0, TToolModifiers()));
        rig.pointer().release(kButtonPrimary, TPenInput(cx, cy + 50, 0.0, TToolModifiers()));
        // Unmirrored, the quarter turn takes the rotation to -pi/2, which reads back as 3*pi/2,
        // about 4.712; the mirrored view turns the other way and reads pi/2.
        const double expected = mirrored ? kPi / 2 : 2 * kPi - kPi / 2;
        EXPECT_NEAR(rig.t().rotation(), expected, 1e-9) << mirrored;
    }
}

TEST(ViewByPointer, RotateDragsRightAfterADoubleClickResetAreIgnored)
{
    TKeysRig rig;
    rig.tools().setViewSub1();
    rig.t().setRotation(1.0);
    // The double click resets the angle from 1.0 to exactly 0 and reports the change.
    EXPECT_NE(rig.pointer().doubleClick(TToolModifiers()) & update_flag::NAVI, 0u);
    EXPECT_EQ(rig.t().rotation(), 0.0);
    const double cx = rig.view.width() / 2, cy = rig.view.height() / 2;
    rig.pointer().press(kButtonPrimary, TPenInput(cx + 50, cy, 1.0, TToolModifiers()));
    // The same sweep turns the view in the test above. Here it must do nothing, or the movement of
    // the hand after the double click would undo the reset at once.
    rig.pointer().drag(kButtonPrimary, TPenInput(cx, cy + 50, 1.0, TToolModifiers()));
    EXPECT_EQ(rig.t().rotation(), 0.0);
}

TEST(ViewByPointer, ZoomKeysZoomByClickAndByDragButNotTwice)
{
    TKeysRig rig;
    rig.tools().setBrush();
    const uint32_t records = rig.history.serial();
    const double z0 = rig.t().zoom();
    rig.down(VK_SPACE);
    rig.down(VK_CONTROL);
    // A click zooms in one step about the pointer.
    rig.pointer().press(kButtonPrimary, TPenInput(100, 100, 1.0));
    // Comparing with the whole mask, instead of testing for non-zero, requires each of its bits to
    // be set.
    EXPECT_EQ(rig.pointer().release(kButtonPrimary, TPenInput(100, 100, 0.0)) & 0x40014u, 0x40014u);
    const double z1 = rig.t().zoom();
    EXPECT_GT(z1, z0);
    // A drag of exactly 60 pixels makes no step; 61 make one; the release
    // after a step zooms no more.
    rig.pointer().press(kButtonPrimary, TPenInput(100, 100, 1.0));
    // The step needs more than 60 pixels of travel, so 60 leaves the zoom at z1 and one pixel more
    // changes it.
    rig.pointer().drag(kButtonPrimary, TPenInput(100, 160, 1.0));
    EXPECT_EQ(rig.t().zoom(), z1);
    rig.pointer().drag(kButtonPrimary, TPenInput(100, 161, 1.0));
    const double z2 = rig.t().zoom();
    EXPECT_GT(z2, z1);
    rig.pointer().release(kButtonPrimary, TPenInput(100, 161, 0.0));
    // Without remembering that the drag already zoomed, the release would count as a click and add
    // a second step.
    EXPECT_EQ(rig.t().zoom(), z2);
    // With Alt too the click zooms out.
    rig.down(VK_MENU);
    // Space and Ctrl are still down from before, so adding Alt completes the set for mode 7.
    EXPECT_EQ(rig.ctl->heldKeyMode, 7);
    rig.pointer().press(kButtonPrimary, TPenInput(100, 100, 1.0));
    rig.pointer().release(kButtonPrimary, TPenInput(100, 100, 0.0));
    EXPECT_LT(rig.t().zoom(), z2);
    EXPECT_EQ(rig.history.serial(), records);
}

TEST(ViewByPointer, SpacePansTheViewAroundATransformBoxWithoutMovingIt)
{
    TKeysRig rig;
    rig.tools().setBrush();
    rig.doc.select(TRect(40, 40, 40, 20));
    CTransformState& box = *rig.view.transformState();
    ASSERT_TRUE(box.beginTransform());
    // Both positions are read before the drag: the scroll must change and the box's document
    // position must not.
    const double sx = rig.t().scrollX(), bx = box.positionX();
    rig.down(VK_SPACE);
    // The press lands inside the box, where a drag would move it.
    const TPointD at = rig.view.canvasToScreen(60, 50);
    // The point (60, 50) is the middle of the selection, so without Space this press would take
    // hold of the box.
    rig.pointer().press(kButtonPrimary, TPenInput(at.x, at.y, 1.0));
    rig.pointer().drag(kButtonPrimary, TPenInput(at.x + 30, at.y, 1.0));
    rig.pointer().release(kButtonPrimary, TPenInput(at.x + 30, at.y, 0.0));
    EXPECT_NE(rig.t().scrollX(), sx);
    EXPECT_EQ(box.positionX(), bx);
    EXPECT_TRUE(box.isActive());
}

TEST(ViewByPointer, TheToolChosenComesBackWhenTheKeysGoUp)
{
    TKeysRig rig;
    rig.tools().setSelectShape0();
    // Kept as a pointer, so the later comparisons check that the very same tool object comes back
    // and not just one of its kind.
    CCanvasTool* chosen = rig.pointer().toolFor(rig.tools(), TToolModifiers());
    ASSERT_NE(chosen, nullptr);
    rig.down(VK_SPACE);
    // The tool choice itself is untouched; only the answer of toolFor changes while Space is down.
    EXPECT_EQ(rig.pointer().toolFor(rig.tools(), TToolModifiers()), &rig.pointer().navigation());
    rig.up(VK_SPACE);
    EXPECT_EQ(rig.pointer().toolFor(rig.tools(), TToolModifiers()), chosen);
    // And a press then makes a selection again, not a pan.
    const double scroll = rig.t().scrollX();
    rig.pointer().press(kButtonPrimary, TPenInput(10, 10, 1.0));
    rig.pointer().drag(kButtonPrimary, TPenInput(40, 40, 1.0));
    // Asked in mid-drag, while a tool is active. Together with the unchanged scroll below, it
    // shows that no pan mode is left over from Space.
    EXPECT_EQ(rig.pointer().activeTool(), chosen);
    rig.pointer().release(kButtonPrimary, TPenInput(40, 40, 0.0));
    EXPECT_EQ(rig.t().scrollX(), scroll);
}

TEST(ViewByPointer, KeysChangedMidDragEndTheDragWithoutARecord)
{
    // A rectangle fill dragged, then Space pressed: the fill is dropped,
    // the rest of that drag does nothing, and nothing is recorded.
    TKeysRig rig;
    int fills = 0;
    // Stands in for the real fill and counts the requests, so a fill sent by mistake would be seen
    // even if it recorded nothing.
    rig.pointer().setShapeCommit([&fills](const TShapeRequest&) {
        ++fills;
        return true;
    });
    rig.tools().setFillShape0();
    const uint32_t records = rig.history.serial();
    rig.pointer().press(kButtonPrimary, TPenInput(10, 10, 1.0));
    rig.pointer().drag(kButtonPrimary, TPenInput(30, 30, 1.0));
    rig.down(VK_SPACE);
    // Read after Space goes down, so the rest of the drag would show up as a change if it turned
    // into a pan.
    const double scroll = rig.t().scrollX();
    rig.pointer().drag(kButtonPrimary, TPenInput(50, 50, 1.0));
    rig.pointer().release(kButtonPrimary, TPenInput(50, 50, 0.0));
    EXPECT_EQ(fills, 0);
    EXPECT_EQ(rig.t().scrollX(), scroll);
    EXPECT_EQ(rig.history.serial(), records);
    // The release also clears the active tool, so the next press starts afresh with whatever the
    // keys then select.
    EXPECT_EQ(rig.pointer().activeTool(), nullptr);
}

} // namespace
