// The lassos through the pointer tool: the outline gathers one point a drag
// and is committed once at the release, or thrown away when the drag ends
// any other way.
#include "canvas/lasso_tools.h"

#include "canvas/tool_rig.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using namespace vemo;
using namespace vemo::test;

// Collects the lasso requests the pointer tool commits, so that a test can count them and look
// into them.
struct TLassoRig : TToolRig {
    std::vector<TLassoRequest> commits;

    TLassoRig()
    {
        // The callback holds this, so the rig must stay where it was built.
        pointer().setLassoCommit([this](const TLassoRequest& r) {
            commits.push_back(r);
            return true;
        });
    }
    // A press at (20, 20) and n drags round a square.
    void outline(int n, TToolModifiers keys = TToolModifiers())
    {
        pointer().press(kButtonPrimary, TPenInput(20, 20, 1.0, keys));
        for (int i = 1; i <= n; ++i) {
            // The integer divisions walk the corners in turn: i = 1 gives (20, 50), 2 gives (50,
            // 50), 3 gives (50, 20), 4 gives (20, 20), and then the round starts again.
            const double x = 20 + 30 * ((i / 2) % 2);
            const double y = 20 + 30 * (((i + 1) / 2) % 2);
            pointer().drag(kButtonPrimary, TPenInput(x, y, 1.0, keys));
        }
    }
};

TEST(LassoTools, TheOutlineIsCommittedOnceAtTheRelease)
{
    TToolModifiers shift;
    shift.shift = true;
    const struct {
        const char* name;
        bool fill;
        TToolModifiers keys;
        int drags;
        size_t commits;
        int op;
    } cases[] = {
        {"selection lasso", false, TToolModifiers(), 6, 1, 0},
        {"selection lasso with Shift adds", false, shift, 6, 1, 1},
        {"fill lasso", true, TToolModifiers(), 6, 1, 0},
        {"two points enclose nothing", false, TToolModifiers(), 2, 0, 0},
    };
    for (const auto& c : cases) {
        TLassoRig rig;
        if (c.fill)
            rig.tools().setFillLasso();
        else
            rig.tools().setLasso();
        rig.paint().setForeColor(0xFF405060u);
        rig.outline(c.drags, c.keys);
        // The press adds no point of its own: six drags make six points.
        EXPECT_EQ(rig.ctl->polylinePoints.size(), size_t(c.drags)) << c.name;
        rig.pointer().release(kButtonPrimary, TPenInput(20, 20, 1.0, c.keys));
        // The outline is emptied by the release even when two points were too few to commit.
        EXPECT_TRUE(rig.ctl->polylinePoints.empty()) << c.name;
        // This has to stop the test on a mismatch, because commits[0] is read below.
        ASSERT_EQ(rig.commits.size(), c.commits) << c.name;
        if (!c.commits)
            continue;
        const TLassoRequest& r = rig.commits[0];
        EXPECT_EQ(r.fill, c.fill) << c.name;
        EXPECT_EQ(r.points.size(), size_t(c.drags)) << c.name;
        EXPECT_EQ(r.selectOp, c.op) << c.name;
        // The foreground colour travels with the request for a selection lasso too, not just for a
        // fill.
        EXPECT_EQ(r.colour, 0xFF405060u) << c.name;
    }
}

TEST(LassoTools, ADragEndedWithoutItsReleaseLeavesNoOutline)
{
    const struct {
        const char* name;
        std::function<void(TLassoRig&)> interrupt;
    } cases[] = {
        {"cancelled", [](TLassoRig& r) { r.ctl->cancelDrag(); }},
        {"tool switched", [](TLassoRig& r) { r.tools().setSelectShape0(); }},
    };
    for (const auto& c : cases) {
        TLassoRig rig;
        rig.tools().setLasso();
        rig.outline(6);
        c.interrupt(rig);
        // The button is still held after the interruption, so a late drag and release follow. They
        // must neither begin a new outline nor commit the six points gathered before.
        rig.pointer().drag(kButtonPrimary, TPenInput(60, 60, 1.0, TToolModifiers()));
        rig.pointer().release(kButtonPrimary, TPenInput(60, 60, 1.0, TToolModifiers()));
        EXPECT_TRUE(rig.commits.empty()) << c.name;
        EXPECT_TRUE(rig.ctl->polylinePoints.empty()) << c.name;
    }
}

} // namespace
