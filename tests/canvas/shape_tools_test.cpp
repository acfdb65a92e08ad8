// The selection and fill shapes dragged through the controller: the shape a
// drag makes, the one commit a finished drag asks for, and none for a drag
// that is cancelled or whose tool changes under it.
#include "canvas/shape_tools.h"

#include "_manga/canvas_settings.h"
#include "_manga/manga_doc.h"
#include "_manga/snap_state.h"
#include "canvas/tool_rig.h"
#include "canvas/view_transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace {

using namespace vemo;
using namespace vemo::test;

// The shape commits recorded.
struct TShapeRig : TToolRig {
    // Requests add up in order over the life of a rig. A test that drags twice on one rig finds
    // the second commit at index 1.
    std::vector<TShapeRequest> commits;

    TShapeRig()
    {
        // The callback captures the rig's own address, so a rig has to stay where it was
        // constructed. Copying or moving it would leave the callback writing to the old object.
        ctl->pointerTool()->setShapeCommit([this](const TShapeRequest& r) {
            commits.push_back(r);
            return true;
        });
    }

    // The keys the events come with.
    TToolModifiers keys;

    void press(double x, double y, int kind = kButtonPrimary) { ctl->pointerPress(kind, TPenInput(x, y, 1.0, keys)); }
    void drag(double x, double y, int kind = kButtonPrimary)
    {
        // The move and the drag carry the same point and the same keys, so the controller never
        // sees the two disagree within one step.
        ctl->pointerMove(x, y, true, keys);
        ctl->pointerDrag(kind, TPenInput(x, y, 1.0, keys));
    }
    TUpdateFlags release(double x, double y, int kind = kButtonPrimary)
    {
        return ctl->pointerRelease(kind, TPenInput(x, y, 1.0, keys));
    }
    // Two drag steps come before the release, the first at the halfway point: (20, 20) to (60, 50)
    // passes through (40, 35). A shape that stuck at an intermediate point, or a commit made per
    // step, would therefore show up in the tests. The release repeats the last drag point.
    TUpdateFlags dragShape(double x0, double y0, double x1, double y1, int kind = kButtonPrimary)
    {
        press(x0, y0, kind);
        drag((x0 + x1) / 2, (y0 + y1) / 2, kind);
        drag(x1, y1, kind);
        return release(x1, y1, kind);
    }
};

TEST(ShapeRect, DragsMakeTheShapesTheOptionsAsk)
{
    // Points and results are in canvas units, so zoom 2 does not scale them. Square: the extents
    // from (20, 40) to (50, 30) are 30 and -10; the larger size, 30, goes to both sides and each
    // keeps its own sign, giving 30 by -30. From centre: the pointer is 5 right of (40, 40), so x
    // is 40 - 5 = 35 and the width 2 x 5 = 10, while the height stays 0.
    const struct {
        const char* name;
        double zoom;
        TPointD press, pointer;
        bool square, fromCentre;
        double x, y, w, h;
    } cases[] = {
        {"plain drag", 1.0, {20, 20}, {60, 50}, false, false, 20, 20, 40, 30},
        {"backwards drag keeps its signs", 1.0, {60, 50}, {20, 20}, false, false, 60, 50, -40, -30},
        {"square takes the larger extent", 1.0, {20, 40}, {50, 30}, true, false, 20, 40, 30, -30},
        {"from centre at zoom 2", 2.0, {40, 40}, {45, 40}, false, true, 35, 40, 10, 0},
    };
    for (const auto& c : cases) {
        TShapeRig rig;
        rig.view.transform()->setZoom(c.zoom);
        const TShapeRect r = shapeRect(rig.view, c.press, c.pointer, c.square, c.fromCentre);
        EXPECT_NEAR(r.x, c.x, 1e-9) << c.name;
        EXPECT_NEAR(r.y, c.y, 1e-9) << c.name;
        EXPECT_NEAR(r.w, c.w, 1e-9) << c.name;
        EXPECT_NEAR(r.h, c.h, 1e-9) << c.name;
    }
}

TEST(ShapeRect, ARotatedViewGivesTheRectangleUprightOnScreen)
{
    TShapeRig rig;
    // acos(-1) is pi, so the view is turned by a quarter. Measured along the canvas axes the 40 by
    // 30 screen drag would come out as 30 by 40, so the sizes below show that the extents are
    // taken along the screen.
    rig.view.transform()->setRotation(std::acos(-1.0) / 2.0);
    const TPointD press = rig.view.screenToCanvas(20, 20);
    const TPointD pointer = rig.view.screenToCanvas(60, 50);
    const TShapeRect r = shapeRect(rig.view, press, pointer, false, false);
    EXPECT_NEAR(r.w, 40.0, 1e-9);
    EXPECT_NEAR(r.h, 30.0, 1e-9);
    // The centre is compared, not the corner: under rotation x and y are not the canvas position
    // of the press, but the middle of the rectangle still matches the middle of the drag, (20 +
    // 60) / 2 = 40 and (20 + 50) / 2 = 35 on screen.
    const TPointD centre = rig.view.screenToCanvas(40, 35);
    EXPECT_NEAR(r.x + r.w / 2, centre.x, 1e-9);
    EXPECT_NEAR(r.y + r.h / 2, centre.y, 1e-9);
}

TEST(ShapeCorners, TheRadiusNeverPassesHalfTheShorterSide)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The radius is rate x half the shorter side, with the rate held to 0..1 and the sides taken
    // without sign. For 40 by 10 at 1.5 the rate counts as 1 and gives 5; for -40 by 10 at 0.5 it
    // is 0.5 x 5 = 2.5. A NaN rate and an empty side both give 0.
    const struct {
        double rate, w, h, radius;
    } cases[] = {
        {1.0, 40, 10, 5},  {1.5, 40, 10, 5},  {0.5, -40, 10, 2.5},
        {-0.2, 40, 10, 0}, {nan, 40, 10, 0},  {1.0, 0, 10, 0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(cornerRadius(c.w, c.h, c.rate), c.radius) << c.rate;

    // NaN needs its own row because it fails every ordered comparison, so a simple range check can
    // let it through.
    const struct {
        double percent, rate;
    } percents[] = {{0, 0}, {37, 0.37}, {100, 1}, {150, 1}, {-5, 0}, {nan, 0}};
    for (const auto& c : percents)
        EXPECT_DOUBLE_EQ(cornerRateFromPercent(c.percent), c.rate) << c.percent;
}

TEST(ShapeTools, ADragCommitsOnceWithTheShapeAndTheHeldOperation)
{
    const struct {
        const char* name;
        std::function<void(CToolState&)> choose;
        std::vector<int> keys;
        TShapeKind kind;
        int op;
    } cases[] = {
        {"select rectangle", [](CToolState& t) { t.setSelectShape0(); }, {}, kShapeSelectRect, 0},
        {"select ellipse, Shift adds", [](CToolState& t) { t.setSelectShape1(); }, {VK_SHIFT},
         kShapeSelectEllipse, 1},
        {"select rectangle, Ctrl subtracts", [](CToolState& t) { t.setSelectShape0(); },
         {VK_CONTROL}, kShapeSelectRect, 2},
        {"select rectangle, both intersect", [](CToolState& t) { t.setSelectShape0(); },
         {VK_SHIFT, VK_CONTROL}, kShapeSelectRect, 3},
        {"fill rectangle", [](CToolState& t) { t.setFillShape0(); }, {}, kShapeFillRect, 0},
        {"fill ellipse", [](CToolState& t) { t.setFillShape1(); }, {}, kShapeFillEllipse, 0},
        {"fill rectangle frame", [](CToolState& t) { t.setFillSub6(); }, {}, kShapeFillRectFrame,
         0},
    };
    for (const auto& c : cases) {
        TShapeRig rig;
        c.choose(rig.tools());
        // The stored rates are out of range on purpose. Fill shapes must commit 1.7 as 1.0, the
        // ellipse and the frame included, while selections must commit 0.0.
        rig.paint().fillRoundCorner = true;
        rig.paint().fillScale = 1.7;
        rig.paint().selectScale = -3.0;
        for (int k : c.keys) {
            // The flags are or-ed in, so the pass for VK_CONTROL does not clear the Shift set by
            // the pass before it.
            rig.keys.shift |= k == VK_SHIFT;
            rig.keys.ctrl |= k == VK_CONTROL;
        }
        const TUpdateFlags flags = rig.dragShape(20, 20, 60, 50);
        // A fatal check, since commits[0] is read next and would be out of bounds with no commit.
        ASSERT_EQ(rig.commits.size(), 1u) << c.name;
        const TShapeRequest& r = rig.commits[0];
        EXPECT_EQ(r.kind, c.kind) << c.name;
        EXPECT_EQ(r.selectOp, c.op) << c.name;
        EXPECT_DOUBLE_EQ(r.rect.x, 20) << c.name;
        EXPECT_DOUBLE_EQ(r.rect.y, 20) << c.name;
        // The size stays 40 by 30 in the Shift rows too: for a selection Shift picks the operation
        // and does not make the shape square.
        EXPECT_DOUBLE_EQ(r.rect.w, 40) << c.name;
        EXPECT_DOUBLE_EQ(r.rect.h, 30) << c.name;
        EXPECT_DOUBLE_EQ(r.cornerRate, isFillShape(c.kind) ? 1.0 : 0.0) << c.name;
        EXPECT_NE(flags & update_flag::LAYER, 0u) << c.name;
        EXPECT_EQ(rig.ctl->pointerTool()->activeTool(), nullptr) << c.name;
    }
}

TEST(ShapeTools, TheBarOptionsShapeTheDrag)
{
    // From centre, the press (20, 20) is the middle and the pointer lies (40, 30) away, so the
    // corner is (-20, -10) and the size 80 by 60; negative coordinates are kept. Constrained, the
    // larger extent, 40, serves for both sides.
    const struct {
        const char* name;
        bool fromCentre, square, rounded;
        double x, y, w, h, rate;
    } cases[] = {
        {"plain", false, false, false, 20, 20, 40, 30, 0},
        {"from centre", true, false, false, -20, -10, 80, 60, 0},
        {"constrained", false, true, false, 20, 20, 40, 40, 0},
        {"rounded at 60 percent", false, false, true, 20, 20, 40, 30, 0.6},
    };
    for (const auto& c : cases) {
        TShapeRig rig;
        rig.tools().setFillShape0();
        rig.paint().fillOption1 = c.fromCentre;
        rig.paint().fillOption2 = c.square;
        rig.paint().fillRoundCorner = c.rounded;
        // Set in every row, so the rows expecting rate 0 show that the box decides and not the
        // stored rate.
        rig.paint().fillScale = cornerRateFromPercent(60);
        rig.dragShape(20, 20, 60, 50);
        ASSERT_EQ(rig.commits.size(), 1u) << c.name;
        const TShapeRequest& r = rig.commits[0];
        EXPECT_DOUBLE_EQ(r.rect.x, c.x) << c.name;
        EXPECT_DOUBLE_EQ(r.rect.y, c.y) << c.name;
        EXPECT_DOUBLE_EQ(r.rect.w, c.w) << c.name;
        EXPECT_DOUBLE_EQ(r.rect.h, c.h) << c.name;
        EXPECT_DOUBLE_EQ(r.cornerRate, c.rate) << c.name;
    }
}

// A rectangle selection keeps square corners until the selection bar's own
// "RoundCorner" box is on, whatever rate its list holds.
TEST(ShapeTools, SelectionCornersFollowTheirOwnBox)
{
    for (const bool rounded : {false, true}) {
        TShapeRig rig;
        rig.tools().setSelectShape0();
        rig.paint().selectScale = cornerRateFromPercent(60);
        rig.paint().selectOption3 = rounded;
        // The fill bar's box is given the opposite value, so reading it in place of the
        // selection's would fail in both rounds.
        rig.paint().fillRoundCorner = !rounded;
        rig.dragShape(20, 20, 60, 50);
        ASSERT_EQ(rig.commits.size(), 1u) << rounded;
        EXPECT_DOUBLE_EQ(rig.commits[0].cornerRate, rounded ? 0.6 : 0.0) << rounded;
    }
}

TEST(ShapeTools, TheModifiersOfTheEventWinOverTheKeyboard)
{
    TShapeRig rig;
    rig.tools().setSelectShape0();
    // The keyboard holds Ctrl while the events carry Shift. Operation 1 means only the event
    // counted; 2 would mean the keyboard won, and 3 that the two were merged.
    rig.systemKeys.press(VK_CONTROL);
    TToolModifiers shift;
    shift.shift = true;
    CPointerTool& pointer = *rig.ctl->pointerTool();
    pointer.press(kButtonPrimary, TPenInput(20, 20, 1.0, shift));
    pointer.drag(kButtonPrimary, TPenInput(40, 40, 1.0, shift));
    pointer.release(kButtonPrimary, TPenInput(40, 40, 1.0, shift));
    ASSERT_EQ(rig.commits.size(), 1u);
    EXPECT_EQ(rig.commits[0].selectOp, 1);
}

TEST(ShapeTools, TheToolStateOverrideStandsForTheKeys)
{
    // override, keys held, operation
    const struct {
        int override;
        bool shift;
        int op;
    } cases[] = {{1, false, 1}, {2, false, 2}, {3, false, 3}, {2, true, 2}, {0, false, 0}};
    for (const auto& c : cases) {
        TShapeRig rig;
        rig.tools().setSelectShape0();
        rig.tools().modifierOverride = c.override;
        rig.keys.shift = c.shift;
        rig.dragShape(20, 20, 60, 50);
        ASSERT_EQ(rig.commits.size(), 1u) << c.override;
        EXPECT_EQ(rig.commits[0].selectOp, c.op) << c.override;
    }
}

TEST(ShapeTools, FillsTakeTheColourOfTheButtonAndSkipFlatShapes)
{
    TShapeRig rig;
    rig.tools().setFillShape0();
    rig.paint().setForeColor(0xFF102030u);
    rig.paint().setBackColor(0xFFA0B0C0u);
    rig.paint().fillOpacity = 90;

    rig.dragShape(20, 20, 60, 20); // flat on the document and on screen
    EXPECT_TRUE(rig.commits.empty());

    // The rig is reused, so a count of 1 here also confirms that the flat drag left nothing behind
    // to be committed later.
    rig.dragShape(20, 20, 60, 50, kButtonSecondary);
    ASSERT_EQ(rig.commits.size(), 1u);
    EXPECT_EQ(rig.commits[0].colour, 0xFFA0B0C0u);
    EXPECT_EQ(rig.commits[0].opacity, 90);

    rig.dragShape(20, 20, 60, 50);
    ASSERT_EQ(rig.commits.size(), 2u);
    EXPECT_EQ(rig.commits[1].colour, 0xFF102030u);
}

TEST(ShapeTools, SelectionsAreDraggedWithThePrimaryButtonOnly)
{
    TShapeRig rig;
    rig.tools().setSelectShape0();
    rig.dragShape(20, 20, 60, 50, kButtonSecondary);
    EXPECT_TRUE(rig.commits.empty());
}

TEST(ShapeTools, ADragEndedWithoutItsReleaseCommitsNothing)
{
    const struct {
        const char* name;
        std::function<void(TShapeRig&)> interrupt;
    } cases[] = {
        {"tool switched to the brush", [](TShapeRig& r) { r.tools().setBrush(); }},
        {"tool switched to another shape", [](TShapeRig& r) { r.tools().setFillShape0(); }},
        {"drag cancelled", [](TShapeRig& r) { r.ctl->cancelDrag(); }},
    };
    for (const auto& c : cases) {
        // The second round sends one more drag after the interruption, which must not revive the
        // old drag or start one with the newly chosen tool.
        for (bool moveAfter : {false, true}) {
            TShapeRig rig;
            rig.tools().setSelectShape0();
            rig.press(20, 20);
            rig.drag(40, 40);
            c.interrupt(rig);
            if (moveAfter)
                rig.drag(50, 50);
            // The release still arrives, as the button is let go after the interruption. Here it
            // has no drag to finish, so it must neither commit nor add to the history.
            rig.release(60, 50);
            EXPECT_TRUE(rig.commits.empty()) << c.name << " " << moveAfter;
            EXPECT_EQ(rig.ctl->pointerTool()->activeTool(), nullptr) << c.name;
            EXPECT_EQ(rig.history.count(), 0) << c.name;

            // The next drag with a shape tool starts afresh and commits once.
            rig.tools().setSelectShape0();
            // Two of the interruptions changed the tool, hence the selection above. The new
            // rectangle must start at 10; an x of 20 would mean the old press point survived.
            rig.dragShape(10, 10, 30, 30);
            ASSERT_EQ(rig.commits.size(), 1u) << c.name;
            EXPECT_DOUBLE_EQ(rig.commits[0].rect.x, 10) << c.name;
        }
    }
}

} // namespace

namespace {

// With the grid shown and the shape tools' grid snap on, a rectangle takes
// its corners from the grid points nearest the press and the release, and
// a polygon its corners; with the snap off the pointer's own points stay.
TEST(ShapeRect, TheGridSnapPutsShapesAndCornersOnTheGrid)
{
    for (bool snapOn : {false, true}) {
        TShapeRig rig;
        CCanvasSettings& settings = *rig.ctl->canvasSettings();
        settings.grid.setPixelSize(100, 100);
        settings.grid.setSubdivisions(4); // a point every 25 pixels
        settings.grid.setVisible(true);
        // The grid is visible in both rounds, so the snap mode alone makes the difference.
        rig.doc->snapState()->setGridSnapMode(snapOn ? 1 : 0);
        rig.tools().setSelectShape0();
        (void)rig.dragShape(37.4, 62.6, 130, 140);
        ASSERT_EQ(rig.commits.size(), 1u);
        const TShapeRect& r = rig.commits[0].rect;
        // 37.4 is 12.4 from 25 and 12.6 from 50, so it goes to 25; 62.6 goes to 75 in the same
        // way. The release (130, 140) goes to (125, 150), which makes the size 100 by 75.
        EXPECT_DOUBLE_EQ(r.x, snapOn ? 25.0 : 37.4);
        EXPECT_DOUBLE_EQ(r.y, snapOn ? 75.0 : 62.6);
        EXPECT_DOUBLE_EQ(r.w, snapOn ? 100.0 : 130 - 37.4);
        EXPECT_DOUBLE_EQ(r.h, snapOn ? 75.0 : 140 - 62.6);

        rig.tools().setSelectShape2();
        rig.ctl->polylinePoints.clear();
        // A press and release on one spot, with no drag between them, adds a single polygon
        // corner.
        rig.press(37.4, 62.6);
        (void)rig.release(37.4, 62.6);
        ASSERT_EQ(rig.ctl->polylinePoints.size(), 1u);
        // Without the snap a polygon corner is still rounded to whole pixels, 37.4 to 37 and 62.6
        // to 63, whereas the rectangle above keeps its fractions.
        EXPECT_EQ(rig.ctl->polylinePoints[0].x, snapOn ? 25.0 : 37.0);
        EXPECT_EQ(rig.ctl->polylinePoints[0].y, snapOn ? 75.0 : 63.0);
    }
}

} // namespace
