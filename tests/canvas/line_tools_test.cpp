// The gradation and frame-division drags through the pointer tool: one
// commit at the release, along the line between the pixels, snapped to 45
// degrees as each tool's Shift rule says.
#include "canvas/line_tools.h"

#include "canvas/tool_rig.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using namespace vemo;
using namespace vemo::test;

// Records what the pointer tool commits for the two line tools, in separate lists, so that a test
// can also see that the other tool got nothing.
struct TLineRig : TToolRig {
    struct TGradation {
        TPointD start, end;
        bool custom;
    };
    struct TDivide {
        int x0, y0, x1, y1;
        bool ctrl;
    };
    std::vector<TGradation> gradations;
    std::vector<TDivide> divides;

    TLineRig()
    {
        // Both callbacks hold this and append to the rig's lists, so the rig must not be moved
        // once built.
        ctl->pointerTool()->setGradationCommit([this](TPointD s, TPointD e, bool custom) {
            gradations.push_back({s, e, custom});
            return true;
        });
        ctl->pointerTool()->setDivideCommit([this](int x0, int y0, int x1, int y1, bool ctrl) {
            divides.push_back({x0, y0, x1, y1, ctrl});
            return true;
        });
    }

    // A drag from a to b; the press holds pressKeys, the drag and release
    // keys.
    TUpdateFlags drag(TPointD a, TPointD b, TToolModifiers pressKeys, TToolModifiers keys)
    {
        // The release comes at the same point as the drag, and the flags returned are those of the
        // release alone.
        CPointerTool& p = *ctl->pointerTool();
        p.press(kButtonPrimary, TPenInput(a.x, a.y, 1.0, pressKeys));
        p.drag(kButtonPrimary, TPenInput(b.x, b.y, 1.0, keys));
        return p.release(kButtonPrimary, TPenInput(b.x, b.y, 1.0, keys));
    }
};

// The arguments stand in the order Shift, Ctrl, Space, which the case tables below rely on.
TToolModifiers keys(bool shift, bool ctrl, bool space)
{
    TToolModifiers m;
    m.shift = shift;
    m.ctrl = ctrl;
    m.space = space;
    return m;
}

TEST(GradationTool, DrawsBetweenPixelCentresAndSnapsOnlyWithShift)
{
    // The test wants these four bits together, so it compares the masked value with the whole mask
    // instead of with zero.
    const TUpdateFlags refresh =
        update_flag::CHILD_R | update_flag::OBJECT_R | update_flag::NAVI | update_flag::LAYER;
    const struct {
        const char* name;
        TToolModifiers press, release;
        int fillIndex;
        bool drawn;
        double endY;
        bool custom;
    } cases[] = {
        {"plain", keys(false, false, false), keys(false, false, false), 1, true, 21.5, false},
        {"Shift snaps to the horizontal", keys(false, false, false), keys(true, false, false), 1,
         true, 20.5, false},
        {"the custom gradient", keys(false, false, false), keys(false, false, false), 3, true,
         21.5, true},
        {"Space at the press", keys(false, false, true), keys(false, false, false), 1, false, 0,
         false},
        {"Ctrl at the release", keys(false, false, false), keys(false, true, false), 1, false, 0,
         false},
    };
    for (const auto& c : cases) {
        TLineRig rig;
        rig.doc->toolState()->setGradation();
        rig.doc->paintState()->gradientFillIndex = c.fillIndex;
        // Positions go to the centre of their pixel: 10.2 becomes 10.5, 20.7 becomes 20.5 and 21.3
        // becomes 21.5. The line runs about 40 pixels across and 1 down, so with Shift the nearest
        // 45-degree direction is the horizontal and the end takes the start's 20.5.
        const TUpdateFlags flags = rig.drag({10.2, 20.7}, {50.9, 21.3}, c.press, c.release);
        // The refresh is due even when Space or Ctrl has kept the gradation from being drawn.
        EXPECT_EQ(flags & refresh, refresh) << c.name;
        ASSERT_EQ(rig.gradations.size(), c.drawn ? 1u : 0u) << c.name;
        if (!c.drawn)
            continue;
        const auto& g = rig.gradations[0];
        EXPECT_DOUBLE_EQ(g.start.x, 10.5) << c.name;
        EXPECT_DOUBLE_EQ(g.start.y, 20.5) << c.name;
        // The snapped end is computed, so a tiny rounding error is allowed.
        EXPECT_NEAR(g.end.y, c.endY, 1e-9) << c.name;
        EXPECT_EQ(g.custom, c.custom) << c.name;
    }
}

TEST(DivideTool, SnapsUnlessShiftAndPassesCtrl)
{
    const struct {
        const char* name;
        TToolModifiers release;
        int endY;
        bool ctrl;
    } cases[] = {
        {"snapped to the horizontal", keys(false, false, false), 10, false},
        {"Shift keeps the line", keys(true, false, false), 12, false},
        {"Ctrl passed on", keys(false, true, false), 10, true},
    };
    for (const auto& c : cases) {
        TLineRig rig;
        rig.doc->toolState()->setDivide();
        const TUpdateFlags flags = rig.drag({10.8, 10.2}, {60.4, 12.9}, keys(false, false, false),
                                            c.release);
        EXPECT_NE(flags & update_flag::LAYER, 0u) << c.name;
        ASSERT_EQ(rig.divides.size(), 1u) << c.name;
        const auto& d = rig.divides[0];
        EXPECT_EQ(d.x0, 10) << c.name;
        EXPECT_EQ(d.y0, 10) << c.name;
        EXPECT_EQ(d.y1, c.endY) << c.name;
        EXPECT_EQ(d.ctrl, c.ctrl) << c.name;
    }
}

TEST(LineTools, ASwitchMidDragCommitsNothing)
{
    TLineRig rig;
    rig.doc->toolState()->setGradation();
    CPointerTool& p = *rig.ctl->pointerTool();
    p.press(kButtonPrimary, TPenInput(10, 10, 1.0, TToolModifiers()));
    // The press belongs to the gradation and the release meets the division tool. The half-made
    // line must not pass from one to the other, so both lists stay empty.
    rig.doc->toolState()->setDivide();
    p.drag(kButtonPrimary, TPenInput(40, 10, 1.0, TToolModifiers()));
    p.release(kButtonPrimary, TPenInput(40, 10, 1.0, TToolModifiers()));
    EXPECT_TRUE(rig.gradations.empty());
    EXPECT_TRUE(rig.divides.empty());
}

} // namespace
