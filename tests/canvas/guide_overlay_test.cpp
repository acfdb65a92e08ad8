// The guides the tools show while they are dragged or a key is held: what
// each tool reports as its guide (window pixels; the rig's view is the
// document at zoom 1), its symmetry copies, that it goes with the release
// or the key, and that a change draws only where the guide was and is.
#include "canvas/guide_overlay.h"

#include "_manga/snap_state.h"
#include "brush/brush_info.h"
#include "canvas/tool_rig.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace vemo;
using namespace vemo::test;

struct TGuideRig : TToolRig {
    explicit TGuideRig(int layerKind = k32) : TToolRig(layerKind) { view.setPointerInside(true); }

    // The black line of each two-tone pair, in order.
    std::vector<TDebugLine> black()
    {
        std::vector<TDebugLine> out;
        for (const TDebugLine& l : view.toolGuide().lines)
            if (l.colour == kDebugBlack)
                out.push_back(l);
        return out;
    }
    void press(double x, double y, const TToolModifiers& m = TToolModifiers())
    {
        pointer().hover(x, y, false, TToolModifiers());
        pointer().press(kButtonPrimary, TPenInput(x, y, 1.0, m));
    }
    void dragTo(double x, double y, const TToolModifiers& m = TToolModifiers())
    {
        pointer().hover(x, y, false, TToolModifiers());
        pointer().drag(kButtonPrimary, TPenInput(x, y, 1.0, m));
    }
    void release(const TToolModifiers& m = TToolModifiers())
    {
        pointer().release(kButtonPrimary, TPenInput(pointer().pointerScreen.x, pointer().pointerScreen.y, 0.0, m));
    }
};

bool sameLine(const TDebugLine& l, int x1, int y1, int x2, int y2)
{
    return l.x1 == x1 && l.y1 == y1 && l.x2 == x2 && l.y2 == y2;
}

TEST(ToolGuides, TheLassosShowTheirOutlineAndRubberBandUntilTheRelease)
{
    for (const bool fill : {false, true}) {
        TGuideRig rig;
        if (fill)
            rig.tools().setFillLasso();
        else
            rig.tools().setLasso();
        rig.press(20, 20);
        EXPECT_TRUE(rig.black().empty()) << "no point yet";
        for (const TPointD& p : std::vector<TPointD>{{60, 20}, {60, 60}, {20, 60}})
            rig.dragTo(p.x, p.y);
        const std::vector<TPointD>& points = rig.ctl->polylinePoints;
        const std::vector<TDebugLine> lines = rig.black();
        // One line between each pair of points, and the band to the pointer.
        ASSERT_EQ(lines.size(), points.size()) << fill;
        EXPECT_EQ(lines.front().x1, int(points.front().x));
        for (size_t k = 0; k + 1 < lines.size(); ++k)
            EXPECT_TRUE(lines[k].x2 == lines[k + 1].x1 && lines[k].y2 == lines[k + 1].y1);
        EXPECT_EQ(lines.back().x2, 20);
        EXPECT_EQ(lines.back().y2, 60);
        rig.release();
        EXPECT_TRUE(rig.view.toolGuide().lines.empty()) << "the guide goes with the release";
    }
}

// The division snaps to 45 degrees unless Shift is held, the gradation only
// while it is, as their commits do.
TEST(ToolGuides, LineGuidesSnapAsTheirCommitsDo)
{
    TToolModifiers shift;
    shift.shift = true;
    const struct {
        bool divide;
        TToolModifiers keys;
        int endY;
    } cases[] = {
        {false, TToolModifiers(), 24},
        {false, shift, 20},
        {true, TToolModifiers(), 20},
        {true, shift, 24},
    };
    for (const auto& c : cases) {
        TGuideRig rig;
        if (c.divide)
            rig.tools().setDivide();
        else
            rig.tools().setGradation();
        rig.press(20.3, 20.6, c.keys);
        rig.dragTo(100.2, 24.1, c.keys);
        const std::vector<TDebugLine> lines = rig.black();
        ASSERT_EQ(lines.size(), 1u) << c.divide;
        EXPECT_TRUE(sameLine(lines[0], 20, 20, 100, c.endY))
            << c.divide << " " << lines[0].x2 << "," << lines[0].y2;
    }
}

TEST(ToolGuides, GuidesRepeatInTheRulersCopies)
{
    // The brush line in a mirror ruler: its copy across the middle line.
    {
        TGuideRig rig;
        rig.tools().setBrush();
        rig.paint().brushShapeMode = CPaintState::kShapeLine;
        rig.paint().brushSymmetry.setMode(CSymmetryRuler::kMirror);
        rig.press(20.3, 30.7);
        rig.dragTo(100.2, 40.5);
        const std::vector<TDebugLine> lines = rig.black();
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_TRUE(sameLine(lines[0], 20, 30, 100, 40));
        EXPECT_TRUE(sameLine(lines[1], 235, 30, 155, 40)); // 256 - 20.5, 256 - 100.5
    }
    // A fill rectangle in a 2-fold rotational fill ruler: the copy turned
    // half a turn about the canvas centre; the brush ruler does not count.
    {
        TGuideRig rig;
        rig.tools().setFillShape0();
        rig.paint().brushSymmetry.setMode(CSymmetryRuler::kMirror);
        rig.paint().shapeSymmetry.setMode(CSymmetryRuler::kRotational);
        rig.press(20, 30);
        rig.dragTo(60, 50);
        const TDebugOverlay guide = rig.view.toolGuide();
        // Two copies of four sides, each side twice (offset, then in place)
        // as a black and white pair.
        ASSERT_EQ(guide.lines.size(), 32u);
        EXPECT_TRUE(sameLine(guide.lines[8], 20, 30, 60, 30));
        const TRect box = overlayLinesBounds(guide);
        EXPECT_NEAR(box.x, 20, 1);
        EXPECT_NEAR(box.y, 30, 1);
        EXPECT_NEAR(box.x + box.width, 256 - 20 + 2, 1);
        EXPECT_NEAR(box.y + box.height, 256 - 30 + 2, 1);
    }
    // The lasso has no ruler: one copy whatever the rulers hold.
    {
        TGuideRig rig;
        rig.tools().setLasso();
        rig.paint().brushSymmetry.setMode(CSymmetryRuler::kMirror);
        rig.paint().shapeSymmetry.setMode(CSymmetryRuler::kMirror);
        rig.press(20, 20);
        rig.dragTo(40, 20);
        EXPECT_EQ(rig.black().size(), rig.ctl->polylinePoints.size());
    }
}

TEST(ToolGuides, ThePolygonsRubberBandClosesBackToTheFirstCorner)
{
    TGuideRig rig;
    rig.tools().setSelectShape2();
    rig.press(30.2, 29.8);
    rig.release();
    rig.pointer().hover(60, 40, false, TToolModifiers());
    // One corner: the band to the pointer and the same segment back.
    const std::vector<TDebugLine> lines = rig.black();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(sameLine(lines[0], 30, 30, 60, 40));
    EXPECT_TRUE(sameLine(lines[1], 60, 40, 30, 30));
    // Finished, the corners and their guide are gone.
    rig.ctl->commitPolyline();
    EXPECT_TRUE(rig.view.toolGuide().lines.empty());
}

// The polyline's rubber band ends at the grid-snapped pointer, but for the
// brush at the pointer itself.
TEST(ToolGuides, ThePolylineBandEndsAtTheRawPointerForTheBrush)
{
    for (const bool brush : {true, false}) {
        SCOPED_TRACE(brush);
        TGuideRig rig;
        if (brush) {
            rig.tools().setBrush();
            rig.paint().brushShapeMode = CPaintState::kShapePolyline;
        } else {
            rig.tools().setSelectShape2();
        }
        rig.ctl->polylinePoints = {{20.5, 20.5}};
        rig.pointer().hover(60.5, 40.5, false, TToolModifiers());
        rig.pointer().snappedPointer = TPointD(64.5, 48.5);
        rig.ctl->guideOverlay().drawSymmetryMirror(false);
        const std::vector<TDebugLine> lines = rig.black();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_TRUE(brush ? sameLine(lines[0], 20, 20, 60, 40) : sameLine(lines[0], 20, 20, 64, 48))
            << lines[0].x2 << "," << lines[0].y2;
    }
}

TEST(ToolGuides, TheBoxCurveAndPivotGuides)
{
    // A path tool on a vector layer drags a plain box, without copies.
    {
        TGuideRig rig(kVector);
        rig.tools().setPath();
        rig.paint().brushSymmetry.setMode(CSymmetryRuler::kMirror);
        rig.press(20, 30);
        rig.dragTo(60, 50);
        const std::vector<TDebugLine> lines = rig.black();
        ASSERT_EQ(lines.size(), 4u);
        EXPECT_TRUE(sameLine(lines[0], 20, 30, 60, 30));
        EXPECT_TRUE(sameLine(lines[2], 60, 50, 20, 50));
    }
    // The brush's curve: a smoothed line through the corners to the pointer.
    {
        TGuideRig rig;
        rig.tools().setBrush();
        rig.paint().brushShapeMode = CPaintState::kShapeCurve;
        rig.ctl->polylinePoints = {{20.5, 20.5}, {60.5, 60.5}};
        rig.pointer().hover(100.5, 20.5, false, TToolModifiers());
        const std::vector<TDebugLine> lines = rig.black();
        ASSERT_GT(lines.size(), 2u);
        EXPECT_EQ(lines.front().x1, 20);
        EXPECT_EQ(lines.back().x2, 100);
    }
    // Setting a parallel ruler: the line from its pivot to the pointer,
    // gone with the press that ends the setting.
    {
        TGuideRig rig;
        rig.tools().setBrush();
        CSnapState& snap = *rig.ctl->snapState();
        snap.setSnapKind(CSnapState::kParallel);
        snap.pivot = {30, 40};
        snap.settingPoints = true;
        rig.pointer().hover(90.5, 70.5, false, TToolModifiers());
        const std::vector<TDebugLine> lines = rig.black();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_TRUE(sameLine(lines[0], 30, 40, 90, 70));
        rig.pointer().press(kButtonPrimary, TPenInput(90.5, 70.5, 1.0, TToolModifiers()));
        EXPECT_FALSE(snap.settingPoints);
        EXPECT_TRUE(rig.view.toolGuide().lines.empty());
    }
}

TEST(ToolGuides, ShiftShowsTheStraightLineInEachBrushCopy)
{
    TGuideRig rig;
    rig.tools().setBrush();
    rig.paint().brushSymmetry.setMode(CSymmetryRuler::kMirror);
    rig.pointer().setLastStrokePoint(10.5, 10.5);
    rig.pointer().hover(60.5, 40.5, false, TToolModifiers());
    EXPECT_TRUE(rig.black().empty()) << "nothing without Shift";
    rig.down(VK_SHIFT);
    std::vector<TDebugLine> lines = rig.black();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(sameLine(lines[0], 10, 10, 60, 40));
    EXPECT_TRUE(sameLine(lines[1], 245, 10, 195, 40));
    // It follows the pointer.
    rig.pointer().hover(80.5, 20.5, false, TToolModifiers());
    lines = rig.black();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(sameLine(lines[0], 10, 10, 80, 20));
    rig.up(VK_SHIFT);
    EXPECT_TRUE(rig.view.toolGuide().lines.empty());
}

TEST(ToolGuides, CtrlShowsABasePointBrushsCrosshairAndAPressSetsTheBase)
{
    TGuideRig rig;
    rig.tools().setBrush();
    CBrushInfo& brush = rig.paint().currentBrush();
    brush.type = kBrushKindScript;
    brush.options.usesBase = 1;
    rig.pointer().hover(40, 50, false, TToolModifiers());
    rig.down(VK_CONTROL);
    EXPECT_TRUE(rig.ctl->crosshairShown);
    EXPECT_TRUE(rig.view.crosshairShown());
    rig.pointer().press(kButtonPrimary, TPenInput(40, 50, 1.0, rig.ctl->heldModifiers()));
    EXPECT_EQ(brush.options.baseX, 40.0);
    EXPECT_EQ(brush.options.baseY, 50.0);
    rig.pointer().release(kButtonPrimary, TPenInput(40, 50, 0.0, rig.ctl->heldModifiers()));
    rig.up(VK_CONTROL);
    EXPECT_FALSE(rig.ctl->crosshairShown);
    EXPECT_FALSE(rig.view.crosshairShown());
}

// A guide that moves draws the screen again over where it was and is, not
// over the whole view; the same guide again draws nothing.
TEST(ToolGuides, AChangedGuideRedrawsOnlyWhereItWasAndIs)
{
    TGuideRig rig;
    rig.tools().setGradation();
    rig.press(20, 20);
    rig.dragTo(60, 20);
    (void)rig.view.takeScreenDirtyBounds();
    rig.dragTo(60, 40);
    const TRect dirty = rig.view.takeScreenDirtyBounds();
    EXPECT_EQ(dirty.x, 20);
    EXPECT_EQ(dirty.y, 20);
    EXPECT_LE(dirty.x + dirty.width, 62);
    EXPECT_LE(dirty.y + dirty.height, 42);
    rig.pointer().drag(kButtonPrimary, TPenInput(60, 40, 1.0, TToolModifiers()));
    EXPECT_TRUE(rig.view.takeScreenDirtyBounds().isNull());
}

// A lasso that grows by a point draws its new end again, not its whole
// outline.
TEST(ToolGuides, AGrowingLassoRedrawsOnlyItsNewEnd)
{
    TGuideRig rig;
    rig.tools().setLasso();
    rig.press(20, 20);
    for (int x = 30; x <= 200; x += 10)
        rig.dragTo(x, 20 + (x % 20));
    for (int y = 30; y <= 200; y += 10)
        rig.dragTo(200, y);
    (void)rig.view.takeScreenDirtyBounds();
    rig.dragTo(200, 210);
    const TRect dirty = rig.view.takeScreenDirtyBounds();
    EXPECT_GE(dirty.x, 190);
    EXPECT_GE(dirty.y, 150);
    EXPECT_GT(dirty.width, 0);
}

} // namespace
