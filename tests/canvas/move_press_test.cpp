// The move tool's press, drag and release on a document connected to the
// edit commands: Shift keeps a move on one axis, the press may pick the
// layer under it, "Determine by Each Drag" decides when a move is recorded,
// and only a press on the selected pixels carries them alone.
#include "canvas/move_tool.h"

#include "_manga/manga_select.h"
#include "canvas/tool_rig.h"
#include "canvas/transform_state.h"
#include "commands/tool_commits.h"
#include "history/undo_history.h"
#include "support/unity_id.h"

#include <gtest/gtest.h>

#include <string>

namespace MARROWLARK_UNITY_ID {
namespace {

using namespace vemo;
using namespace vemo::test;

constexpr uint32_t kInk = 0xFF000000u;

// The move tool over one or more 32-bit layers of a 320 by 240 document
// (window and document pixels coincide), with the commands connected.
struct TMoveRig : TToolRig {
    TBucketChoice bucket;

    explicit TMoveRig(const std::vector<TLayerSpec>& layers = {{k32, kTopLevel, kCurrent}})
        : TToolRig(layers, 320, 240)
    {
        doc->setCanvasSize(doc->width(), doc->height());
        connectToolCommits(ctl.get(), &bucket);
        tools().setMoveLayer();
    }
    void ink(int layer, const TRect& r)
    {
        for (int y = r.y; y < r.bottom(); ++y)
            for (int x = r.x; x < r.right(); ++x)
                doc.layer(layer).grid32.setPixel(x, y, kInk);
    }
    // The inked rectangle of a layer where the document shows it.
    TRect inked(int layer)
    {
        const CMangaLayer& l = doc.layer(layer);
        TRect r = l.grid32.contentBounds();
        r.x += l.offsetX();
        r.y += l.offsetY();
        return r;
    }
    // A press at a, a drag in steps to b and, unless told not to, the
    // release there, all with the keys given.
    void drag(TPointD a, TPointD b, const TToolModifiers& keys = {}, bool release = true)
    {
        pointer().press(kButtonPrimary, TPenInput(a.x, a.y, 1.0, keys));
        for (int i = 1; i <= 6; ++i)
            pointer().drag(kButtonPrimary,
                           TPenInput(a.x + (b.x - a.x) * i / 6, a.y + (b.y - a.y) * i / 6, 1.0, keys));
        if (release)
            pointer().release(kButtonPrimary, TPenInput(b.x, b.y, 0.0, keys));
    }
    std::string lastRecord()
    {
        return history.lastEntry() ? history.lastEntry()->name : std::string();
    }
};

TToolModifiers shift()
{
    TToolModifiers m;
    m.shift = true;
    return m;
}

TEST(MovePress, ShiftKeepsALayerMoveOnTheLongerAxis)
{
    struct TCase {
        const char* what;
        bool shift, option;
        double dx, dy;
        int wantX, wantY;
    };
    const TCase cases[] = {
        {"free", false, false, 90, 30, 90, 30},
        {"Shift across", true, false, 90, 30, 90, 0},
        {"Shift down", true, false, 30, 90, 0, 90},
        {"Shift left and up", true, false, -40, -25, -40, 0},
        {"the axis option without Shift", false, true, 30, 90, 0, 90},
    };
    for (const TCase& c : cases) {
        TMoveRig rig;
        rig.ink(0, TRect(100, 80, 20, 10));
        rig.paint().pointerOptionAxisLock = c.option;
        const TToolModifiers keys = c.shift ? shift() : TToolModifiers();
        const TPointD a(150, 120), b(150 + c.dx, 120 + c.dy);
        rig.drag(a, b, keys, false);
        // Shown on the kept axis while dragged, recorded so at the release.
        EXPECT_EQ(rig.doc.layer(0).moveDx(), c.wantX) << c.what;
        EXPECT_EQ(rig.doc.layer(0).moveDy(), c.wantY) << c.what;
        rig.pointer().release(kButtonPrimary, TPenInput(b.x, b.y, 0.0, keys));
        EXPECT_EQ(rig.lastRecord(), "Move Layer") << c.what;
        EXPECT_EQ(rig.inked(0), TRect(100 + c.wantX, 80 + c.wantY, 20, 10)) << c.what;
        EXPECT_FALSE(rig.pointer().floatingMove) << c.what;
    }
    // With Space down after the press the pointer carries nothing.
    TMoveRig rig;
    rig.ink(0, TRect(100, 80, 20, 10));
    TToolModifiers space;
    space.space = true;
    rig.pointer().press(kButtonPrimary, TPenInput(150, 120, 1.0));
    rig.pointer().drag(kButtonPrimary, TPenInput(190, 130, 1.0, space));
    EXPECT_EQ(rig.doc.layer(0).moveDx(), 0);
    rig.pointer().drag(kButtonPrimary, TPenInput(200, 130, 1.0));
    EXPECT_EQ(rig.doc.layer(0).moveDx(), 10) << "only the move without Space";
}

// A transform the move tool started keeps to one axis with Shift, counted
// from the press of each drag: a tie goes down.
TEST(MovePress, ShiftKeepsTheSelectedPixelsOnOneAxis)
{
    TMoveRig rig;
    rig.paint().moveUndoEach = false;
    rig.ink(0, TRect(100, 80, 20, 10));
    rig.doc.select(TRect(90, 70, 40, 30));
    CTransformState& box = *rig.view.transformState();
    rig.drag({110, 85}, {200, 115}, shift());
    ASSERT_TRUE(box.isActive());
    EXPECT_TRUE(box.isMoving());
    EXPECT_DOUBLE_EQ(box.translationX(), 90.0);
    EXPECT_DOUBLE_EQ(box.translationY(), 0.0);
    // The second drag starts where the first left the box.
    rig.drag({200, 85}, {180, 105}, shift());
    EXPECT_DOUBLE_EQ(box.translationX(), 90.0);
    EXPECT_DOUBLE_EQ(box.translationY(), 20.0);
    // Without Shift the box follows the pointer.
    rig.drag({200, 105}, {210, 108});
    EXPECT_DOUBLE_EQ(box.translationX(), 100.0);
    EXPECT_DOUBLE_EQ(box.translationY(), 23.0);
    // The commit writes the pixels where the box shows them.
    (void)rig.ctl->commitFloating();
    EXPECT_FALSE(box.isActive());
    EXPECT_EQ(rig.inked(0), TRect(200, 103, 20, 10));
}

TEST(MovePress, ThePressPicksTheLayerUnderItWhenAsked)
{
    for (const bool pick : {false, true}) {
        TMoveRig rig({{k32, kTopLevel}, {k32, kTopLevel, kCurrent}});
        rig.ink(0, TRect(20, 20, 10, 10));
        rig.ink(1, TRect(200, 150, 10, 10));
        rig.paint().pointerOptionPickLayer = pick;
        rig.drag({25, 25}, {45, 35});
        const int moved = pick ? 0 : 1, kept = pick ? 1 : 0;
        EXPECT_EQ(rig.doc->currentLayerIndex(), moved) << pick;
        const TRect at[2] = {TRect(20, 20, 10, 10), TRect(200, 150, 10, 10)};
        EXPECT_EQ(rig.inked(moved), TRect(at[moved].x + 20, at[moved].y + 10, 10, 10)) << pick;
        EXPECT_EQ(rig.inked(kept), at[kept]) << pick;
    }
}

// Without "Determine by Each Drag" the drags float, shown moved, until the
// controller's commit records them as one move; a press on the other axis
// rule records what floated first; a focus loss keeps what was released
// and drops only the running drag.
TEST(MovePress, WithoutDetermineByEachDragTheMoveFloatsUntilCommitted)
{
    TMoveRig rig;
    rig.paint().moveUndoEach = false;
    rig.ink(0, TRect(100, 80, 20, 10));
    const uint32_t start = rig.history.serial();
    rig.drag({150, 120}, {160, 125});
    rig.drag({160, 125}, {170, 135});
    EXPECT_EQ(rig.history.serial(), start) << "nothing recorded while it floats";
    EXPECT_TRUE(rig.pointer().floatingMove);
    EXPECT_EQ(rig.doc.layer(0).moveDx(), 20);
    EXPECT_EQ(rig.doc.layer(0).moveDy(), 15);
    // A release that came without its press resets the pointer, not the
    // move that floats.
    rig.pointer().release(kButtonPrimary, TPenInput(10, 10, 0.0));
    EXPECT_TRUE(rig.pointer().floatingMove);
    EXPECT_NE(rig.ctl->commitFloating(), 0u);
    EXPECT_EQ(rig.history.serial(), start + 1);
    EXPECT_EQ(rig.lastRecord(), "Move Layer");
    EXPECT_EQ(rig.inked(0), TRect(120, 95, 20, 10));
    EXPECT_FALSE(rig.pointer().floatingMove);

    // A floating free move, then a Shift press: the free move is recorded
    // as it was shown before the Shift drag floats on.
    rig.drag({150, 120}, {155, 130});
    EXPECT_EQ(rig.history.serial(), start + 1);
    rig.drag({150, 120}, {190, 125}, shift());
    EXPECT_EQ(rig.history.serial(), start + 2);
    EXPECT_EQ(rig.inked(0), TRect(125, 105, 20, 10));
    EXPECT_EQ(rig.doc.layer(0).moveDx(), 40);
    EXPECT_EQ(rig.doc.layer(0).moveDy(), 0);

    // Focus lost in the middle of the next drag: the released Shift drag
    // is recorded, the running one is not.
    rig.drag({150, 120}, {150, 200}, shift(), false);
    rig.ctl->cancelDrag();
    EXPECT_EQ(rig.history.serial(), start + 3);
    EXPECT_EQ(rig.inked(0), TRect(165, 105, 20, 10));
    EXPECT_FALSE(rig.pointer().floatingMove);
    EXPECT_EQ(rig.doc.layer(0).moveDx(), 0);

    // Escape's cancel drops what floats, with no record.
    rig.drag({150, 120}, {170, 140});
    EXPECT_NE(rig.ctl->cancelFloating(), 0u);
    EXPECT_EQ(rig.history.serial(), start + 3);
    EXPECT_EQ(rig.doc.layer(0).moveDx(), 0);
    EXPECT_EQ(rig.inked(0), TRect(165, 105, 20, 10));
    EXPECT_EQ(rig.ctl->commitFloating(), 0u) << "nothing left to commit";
    EXPECT_EQ(rig.history.serial(), start + 3);
}

TEST(MovePress, WithDetermineByEachDragEveryReleaseRecords)
{
    TMoveRig rig;
    rig.ink(0, TRect(100, 80, 20, 10));
    ASSERT_TRUE(rig.paint().moveUndoEach);
    const uint32_t start = rig.history.serial();
    rig.drag({150, 120}, {160, 125});
    EXPECT_EQ(rig.history.serial(), start + 1);
    rig.drag({160, 125}, {170, 135});
    EXPECT_EQ(rig.history.serial(), start + 2);
    EXPECT_FALSE(rig.pointer().floatingMove);
    EXPECT_EQ(rig.inked(0), TRect(120, 95, 20, 10));
    // A selection's pixels are determined by their drag too.
    rig.doc.select(TRect(110, 85, 20, 30));
    rig.drag({125, 100}, {155, 100});
    EXPECT_FALSE(rig.view.transformState()->isActive());
    EXPECT_EQ(rig.history.serial(), start + 3);
    EXPECT_EQ(rig.inked(0), TRect(130, 95, 30, 10)) << "the selected half moved alone";
}

// A press beside the selection moves the whole layer; one on the selected
// pixels carries them alone; with the option on any press carries them.
TEST(MovePress, OnlyAPressOnTheSelectionCarriesTheSelectedPixels)
{
    struct TCase {
        const char* what;
        TPointD press;
        bool option;
        TRect want;
    };
    const TCase cases[] = {
        {"beside", {250, 180}, false, TRect(150, 80, 100, 140)},
        {"on it", {120, 100}, false, TRect(150, 80, 70, 90)},
        {"beside, with the option", {250, 180}, true, TRect(150, 80, 70, 90)},
    };
    for (const TCase& c : cases) {
        TMoveRig rig;
        rig.ink(0, TRect(100, 30, 70, 90));  // selected
        rig.ink(0, TRect(180, 130, 20, 40)); // not selected
        rig.doc.select(TRect(90, 20, 85, 105));
        rig.paint().pointerOptionTransform = c.option;
        rig.drag(c.press, TPointD(c.press.x + 50, c.press.y + 50));
        EXPECT_FALSE(rig.view.transformState()->isActive()) << c.what;
        EXPECT_EQ(rig.inked(0), c.want) << c.what;
    }
}

// After a release the hit record tells what lies under the pointer there:
// a handle pulled along its edge leaves the pointer off the box.
TEST(MovePress, TheReleaseTestsTheBoxWhereThePointerIs)
{
    struct TCase {
        const char* what;
        TPointD press, release;
        int wantPress, wantRelease;
    };
    const TCase cases[] = {
        {"right handle pulled up", {140, 95}, {140, 30}, 0, 2},
        {"inside moved", {120, 95}, {150, 120}, 1, 1},
        {"outside turned", {200, 95}, {200, 150}, 2, 2},
    };
    for (const TCase& c : cases) {
        TMoveRig rig;
        rig.ink(0, TRect(100, 80, 40, 30));
        rig.doc.select(TRect(100, 80, 40, 30));
        CTransformState& box = *rig.view.transformState();
        ASSERT_TRUE(box.beginTransform());
        box.setAnchorFlag(false);
        rig.drag(c.press, c.release, {}, false);
        EXPECT_EQ(rig.ctl->transformHit.hoverCode, c.wantPress) << c.what;
        rig.pointer().release(kButtonPrimary, TPenInput(c.release.x, c.release.y, 0.0, {}));
        EXPECT_EQ(rig.ctl->transformHit.hoverCode, c.wantRelease) << c.what;
        EXPECT_FALSE(rig.ctl->transformHit.anyDrag()) << c.what;
    }
}

} // namespace
} // namespace MARROWLARK_UNITY_ID
