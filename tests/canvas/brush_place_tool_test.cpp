// Brush strokes placed by clicks: the Shift line from the last stroke's end,
// the corners of the brush's polyline, polygon and curve shapes stroked at
// the double click, the pattern brush's source point, and the A key's layer
// pick. The shape stroke itself is the engine command's (tested with it);
// here the rig records what reaches it.
#include "canvas/brush_place_tool.h"

#include "_manga/manga_layer.h"
#include "canvas/stroke_tool.h"
#include "canvas/tool_rig.h"
#include "canvas/view_transform.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace vemo;
using namespace vemo::test;

struct TShapeCall {
    std::vector<TPointD> points;
    bool taper = false;
    bool smooth = false;
};

struct TPlaceRig : TToolRig {
    explicit TPlaceRig(const std::vector<TLayerSpec>& layers = {{k32, kTopLevel, kCurrent}})
        : TToolRig(layers)
    {
        tools().setBrush();
        view.setPointerInside(true);
        pointer().setBrushShapeCommit(
            [this](const std::vector<TPointD>& points, bool taper, bool smooth) {
                calls.push_back({points, taper, smooth});
                return true;
            });
    }
    TUpdateFlags click(double x, double y, int button = kButtonPrimary)
    {
        const TToolModifiers m = ctl->heldModifiers();
        pointer().hover(x, y, false, TToolModifiers());
        TUpdateFlags flags = pointer().press(button, TPenInput(x, y, 1.0, m));
        flags |= pointer().release(button, TPenInput(x, y, 0.0, m));
        return flags;
    }
    std::vector<TShapeCall> calls;
};

// Consecutive Shift clicks draw a connected polyline, each segment one
// stroke; the first click with no stroke before it only marks the start
// (a line from the canvas corner would be nobody's intent).
TEST(BrushPlace, ShiftClicksJoinStraightLines)
{
    TPlaceRig rig;
    rig.down(VK_SHIFT);
    ASSERT_EQ(rig.ctl->heldKeyMode, 8);
    EXPECT_EQ(rig.click(10, 20), 0u);
    EXPECT_TRUE(rig.calls.empty());
    EXPECT_NE(rig.click(50, 20) & update_flag::LAYER, 0u);
    EXPECT_NE(rig.click(50, 60) & update_flag::LAYER, 0u);
    ASSERT_EQ(rig.calls.size(), 2u);
    EXPECT_TRUE(samePoints(rig.calls[0].points, {{10, 20}, {50, 20}}));
    EXPECT_TRUE(samePoints(rig.calls[1].points, {{50, 20}, {50, 60}}));
    EXPECT_TRUE(rig.calls[1].smooth);
    EXPECT_FALSE(rig.calls[1].taper);
    // Nothing of it went the freehand road: no stroke is left open.
    EXPECT_FALSE(rig.ctl->strokeTool()->strokeActive);
}

// The line starts where the last stroke ended, and a layer the brush may
// not draw on takes no line (nor moves the start).
TEST(BrushPlace, TheLineStartsAtTheLastStrokeAndNeedsAnEditableLayer)
{
    TPlaceRig rig;
    rig.pointer().setLastStrokePoint(30.5, 40.5);
    rig.doc->currentLayer()->setLocked(true);
    rig.down(VK_SHIFT);
    EXPECT_EQ(rig.click(80, 40), 0u);
    EXPECT_TRUE(rig.calls.empty());
    rig.doc->currentLayer()->setLocked(false);
    rig.click(80, 40);
    ASSERT_EQ(rig.calls.size(), 1u);
    EXPECT_TRUE(samePoints(rig.calls[0].points, {{30.5, 40.5}, {80, 40}}));
}

// The corner shapes: each click adds the pressed pixel's centre (the same
// pixel twice once), a right click takes the last corner back, and the
// double click strokes them by the draw mode.
TEST(BrushPlace, CornerShapesStrokeAtTheDoubleClick)
{
    const struct {
        int shape;
        bool closes;
        bool curve;
    } cases[] = {
        {CPaintState::kShapePolyline, false, false},
        {CPaintState::kShapePolygon, true, false},
        {CPaintState::kShapeCurve, false, true},
    };
    for (const auto& c : cases) {
        TPlaceRig rig;
        rig.paint().brushShapeMode = c.shape;
        rig.click(12.7, 3.2);
        rig.click(12.9, 3.4); // the same pixel
        rig.click(40.2, 30.9);
        rig.click(70, 70);
        rig.click(70, 70, kButtonSecondary);
        ASSERT_EQ(rig.ctl->polylinePoints.size(), 2u) << c.shape;
        rig.click(20.1, 50.1);
        EXPECT_TRUE(rig.calls.empty()) << "nothing strokes before the double click";
        const TUpdateFlags flags = rig.pointer().doubleClick(TToolModifiers());
        EXPECT_NE(flags & update_flag::LAYER, 0u) << c.shape;
        ASSERT_EQ(rig.calls.size(), 1u) << c.shape;
        std::vector<TPointD> expected{{12.5, 3.5}, {40.5, 30.5}, {20.5, 50.5}};
        if (c.closes)
            expected.push_back(expected.front());
        EXPECT_TRUE(samePoints(rig.calls[0].points, expected)) << c.shape;
        EXPECT_EQ(rig.calls[0].smooth, c.curve) << c.shape;
        EXPECT_TRUE(rig.ctl->polylinePoints.empty());
        EXPECT_FALSE(rig.ctl->strokeTool()->strokeActive);
    }
}

// The dragged shapes stroke once, at the release, along their path: the
// line between the pixels' centres, the rectangle round from its top left
// (Shift makes its sides equal), the ellipse closed by its first point.
TEST(BrushPlace, DraggedShapesStrokeAtTheRelease)
{
    TPlaceRig rig;
    const auto dragShape = [&](int shape, TPointD a, TPointD b) {
        rig.paint().brushShapeMode = shape;
        rig.calls.clear();
        const TToolModifiers m = rig.ctl->heldModifiers();
        rig.pointer().hover(a.x, a.y, false, TToolModifiers());
        rig.pointer().press(kButtonPrimary, TPenInput(a.x, a.y, 1.0, m));
        rig.pointer().hover(b.x, b.y, false, TToolModifiers());
        rig.pointer().drag(kButtonPrimary, TPenInput(b.x, b.y, 1.0, m));
        EXPECT_TRUE(rig.calls.empty()) << "nothing before the release";
        return rig.pointer().release(kButtonPrimary, TPenInput(b.x, b.y, 0.0, m));
    };
    EXPECT_NE(dragShape(CPaintState::kShapeLine, {10.4, 10.6}, {50.7, 30.2}) & update_flag::LAYER, 0u);
    ASSERT_EQ(rig.calls.size(), 1u);
    EXPECT_TRUE(samePoints(rig.calls[0].points, {{10.5, 10.5}, {50.5, 30.5}}));
    EXPECT_TRUE(rig.calls[0].smooth);

    dragShape(CPaintState::kShapeRect, {60, 40}, {20, 50});
    ASSERT_EQ(rig.calls.size(), 1u);
    EXPECT_TRUE(samePoints(rig.calls[0].points, {{20, 40}, {60, 40}, {60, 50}, {20, 50}, {20, 40}}));
    EXPECT_FALSE(rig.calls[0].smooth);

    rig.down(VK_SHIFT);
    dragShape(CPaintState::kShapeRect, {20, 20}, {50, 30});
    ASSERT_EQ(rig.calls.size(), 1u);
    EXPECT_TRUE(samePoints(rig.calls[0].points, {{20, 20}, {50, 20}, {50, 50}, {20, 50}, {20, 20}}));
    rig.up(VK_SHIFT);

    dragShape(CPaintState::kShapeEllipse, {20, 20}, {120, 80});
    ASSERT_EQ(rig.calls.size(), 1u);
    const std::vector<TPointD>& e = rig.calls[0].points;
    ASSERT_GE(e.size(), 33u);
    EXPECT_TRUE(samePoints({e.front()}, {e.back()}));
    for (const TPointD& p : e) {
        const double u = (p.x - 70.0) / 49.5, v = (p.y - 50.0) / 29.5;
        EXPECT_NEAR(u * u + v * v, 1.0, 1e-9);
    }
    EXPECT_EQ(rig.history.count(), 0); // the records are the shape stroke's
}

// The dot pen's rectangle runs through whole pixels (halves away from
// zero), its sides half a dot inside the dragged box.
TEST(BrushPlace, TheDotPensRectangleLiesHalfADotInside)
{
    const std::vector<TPointD> path = CBrushPlaceTool::dragShapePath(
        CPaintState::kShapeRect, {10.4, 10.6}, {20.5, 20.4}, false, 0.0, 3);
    EXPECT_TRUE(samePoints(path, {{11.5, 12.5}, {19.5, 12.5}, {19.5, 18.5}, {11.5, 18.5}, {11.5, 12.5}}));

    TPlaceRig rig;
    rig.tools().setDot();
    rig.paint().currentBrush().options.dotSize = 3;
    rig.paint().brushShapeMode = CPaintState::kShapeRect;
    const TToolModifiers m;
    rig.pointer().hover(10.4, 10.6, false, TToolModifiers());
    rig.pointer().press(kButtonPrimary, TPenInput(10.4, 10.6, 1.0, m));
    rig.pointer().hover(20.5, 20.4, false, TToolModifiers());
    rig.pointer().drag(kButtonPrimary, TPenInput(20.5, 20.4, 1.0, m));
    rig.pointer().release(kButtonPrimary, TPenInput(20.5, 20.4, 0.0, m));
    ASSERT_EQ(rig.calls.size(), 1u);
    EXPECT_TRUE(samePoints(rig.calls[0].points, path));
}

TEST(BrushPlace, ASingleCornerStrokesNothing)
{
    TPlaceRig rig;
    rig.paint().brushShapeMode = CPaintState::kShapePolyline;
    rig.click(10, 10);
    EXPECT_EQ(rig.ctl->commitPolyline(), 0u);
    EXPECT_TRUE(rig.calls.empty());
    EXPECT_TRUE(rig.ctl->polylinePoints.empty());
    EXPECT_EQ(rig.ctl->commitPolyline(), 0u); // nothing left
}

// Alt with the pattern brush sets its source; the next plain press sets the
// copy offset to source minus press, once.
TEST(BrushPlace, ThePatternBrushTakesItsSourceAndThenItsOffset)
{
    TPlaceRig rig;
    rig.tools().brushSub = CToolState::kPatternBrushTool;
    rig.down(VK_MENU);
    ASSERT_EQ(rig.ctl->heldKeyMode, 5);
    EXPECT_NE(rig.click(100.7, 40.2) & update_flag::TOOL, 0u);
    EXPECT_TRUE(rig.pointer().patternOriginSet);
    rig.up(VK_MENU);
    const CBrushStroke& s0 = rig.paint().patternBrush.unified.stroke[0];
    EXPECT_NE(rig.click(30.2, 50.9) & update_flag::TOOL, 0u);
    EXPECT_FALSE(rig.pointer().patternOriginSet);
    EXPECT_EQ(s0.cloneOffsetX, 70);
    EXPECT_EQ(s0.cloneOffsetY, -10);
    rig.click(0, 0);
    EXPECT_EQ(s0.cloneOffsetX, 70); // the source was used up
    EXPECT_TRUE(rig.calls.empty());
}

// A held A picks the layer under the click: the topmost with a pixel
// there; a click over nothing changes nothing.
TEST(BrushPlace, HeldAPicksTheLayerUnderTheClick)
{
    TPlaceRig rig({{k32, kTopLevel, 0}, {k32, kTopLevel, 0}, {k32, kTopLevel, kCurrent}});
    rig.doc->layerAt(0)->grid32.setPixel(20, 20, 0xFF0000FFu);
    rig.doc->layerAt(1)->grid32.setPixel(60, 60, 0xFF00FF00u);
    rig.doc->layerAt(0)->grid32.setPixel(60, 60, 0xFF0000FFu);
    rig.down('A');
    ASSERT_EQ(rig.ctl->heldKeyMode, 12);
    EXPECT_EQ(rig.click(100, 100), 0u);
    EXPECT_EQ(rig.doc->currentLayerIndex(), 2);
    EXPECT_NE(rig.click(20, 20) & update_flag::LAYERACTIVE, 0u);
    EXPECT_EQ(rig.doc->currentLayerIndex(), 0);
    rig.click(60, 60);
    EXPECT_EQ(rig.doc->currentLayerIndex(), 1);
    EXPECT_EQ(rig.history.count(), 0);
    EXPECT_TRUE(rig.calls.empty());
}

} // namespace

// In a turned view the dragged box is the screen's: the rectangle's corners
// come back under the press, the release and the box's other two corners,
// and the ellipse fills that box on the screen.
TEST(BrushPlace, ATurnedViewKeepsTheDraggedBoxUprightOnTheScreen)
{
    TPlaceRig rig;
    rig.view.transform()->setRotation(0.5);
    const TPointD a(60, 40), b(140, 100);
    const auto drag = [&](int shape) {
        rig.paint().brushShapeMode = shape;
        rig.calls.clear();
        const TToolModifiers m;
        rig.pointer().hover(a.x, a.y, false, m);
        rig.pointer().press(kButtonPrimary, TPenInput(a.x, a.y, 1.0, m));
        rig.pointer().hover(b.x, b.y, false, m);
        rig.pointer().drag(kButtonPrimary, TPenInput(b.x, b.y, 1.0, m));
        rig.pointer().release(kButtonPrimary, TPenInput(b.x, b.y, 0.0, m));
        EXPECT_EQ(rig.calls.size(), 1u);
        std::vector<TPointD> screen;
        for (const TPointD& p : rig.calls.empty() ? std::vector<TPointD>() : rig.calls[0].points)
            screen.push_back(rig.view.canvasToScreen(p.x, p.y));
        return screen;
    };
    const std::vector<TPointD> rect = drag(CPaintState::kShapeRect);
    const std::vector<TPointD> corners{{60, 40}, {140, 40}, {140, 100}, {60, 100}, {60, 40}};
    ASSERT_EQ(rect.size(), corners.size());
    for (size_t i = 0; i < rect.size(); ++i) {
        EXPECT_NEAR(rect[i].x, corners[i].x, 1e-6) << i;
        EXPECT_NEAR(rect[i].y, corners[i].y, 1e-6) << i;
    }
    for (const TPointD& p : drag(CPaintState::kShapeEllipse)) {
        const double u = (p.x - 100.0) / 39.5, v = (p.y - 70.0) / 29.5;
        EXPECT_NEAR(u * u + v * v, 1.0, 1e-6);
    }
}
