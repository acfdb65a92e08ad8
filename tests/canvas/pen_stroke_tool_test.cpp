// The path tools on a pen layer through the pointer tool: hovering a stroke,
// selecting strokes by a box, moving the selected ones (one record at the
// release, undone and redone exactly), stretching them by the frame's
// handles (past the opposite edge they turn over) and a cancel that puts
// them back.
#include "canvas/pen_stroke_tool.h"

#include "_manga/manga_layer.h"
#include "canvas/tool_rig.h"
#include "canvas/view_transform.h"
#include "history/history_apply.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace vemo;
using namespace vemo::test;

struct TPenRig : TToolRig {
    TPenRig() : TToolRig(kPen)
    {
        tools().setPath();
        // Two horizontal strokes: 20..60 at y 50 and 120..160 at y 150.
        for (int s = 0; s < 2; ++s) {
            TPenLayerStroke stroke;
            for (int i = 0; i < 5; ++i) {
                TPenSample p;
                p.set(20.0 + 100.0 * s + 10.0 * i, 50.0 + 100.0 * s, 0.5, 0.0, 100 + i);
                stroke.samples.addSample(p);
            }
            strokes().strokes.push_back(stroke);
        }
    }
    CMangaLayer& layer() { return *doc->currentLayer(); }
    CPenLayerStrokes& strokes() { return layer().penStrokes(); }
    double x(int s, int i) { return strokes().strokes[size_t(s)].samples.sample(i).x; }
    double y(int s, int i) { return strokes().strokes[size_t(s)].samples.sample(i).y; }
    void drag(TPointD a, TPointD b, TToolModifiers m = {}, int steps = 4)
    {
        pointer().hover(a.x, a.y, false, TToolModifiers());
        pointer().press(kButtonPrimary, TPenInput(a.x, a.y, 1.0, m));
        for (int i = 1; i <= steps; ++i)
            pointer().drag(kButtonPrimary, TPenInput(a.x + (b.x - a.x) * i / steps,
                           a.y + (b.y - a.y) * i / steps, 1.0, m));
        pointer().release(kButtonPrimary, TPenInput(b.x, b.y, 0.0, m));
    }
};

TEST(PenStrokeEdit, HoverFindsTheStrokeUnderThePointer)
{
    TPenRig rig;
    rig.pointer().hover(40, 53, false, TToolModifiers());
    EXPECT_EQ(rig.pointer().hoveredPenStroke(), 0);
    rig.pointer().hover(140, 146, false, TToolModifiers());
    EXPECT_EQ(rig.pointer().hoveredPenStroke(), 1);
    rig.pointer().hover(100, 100, false, TToolModifiers());
    EXPECT_EQ(rig.pointer().hoveredPenStroke(), -1);
}

// The hovered stroke is drawn over in red in the overlay, and only while
// the pointer is over it.
TEST(PenStrokeEdit, TheHoveredStrokeIsHighlighted)
{
    TPenRig rig;
    CImage32& overlay = rig.view.selectionImage();
    ASSERT_EQ(overlay.width, 256);
    auto redAlong = [&](int y) {
        int red = 0;
        for (int x = 20; x <= 60; ++x)
            for (int dy = -1; dy <= 1; ++dy) {
                const uint32_t p = overlay.getPixel(x, y + dy);
                red += (p >> 24) != 0 && (p >> 16 & 0xFF) > 128 && (p >> 8 & 0xFF) < 64;
            }
        return red;
    };
    rig.pointer().hover(100, 100, false, TToolModifiers());
    EXPECT_EQ(redAlong(50), 0);
    rig.pointer().hover(40, 53, false, TToolModifiers());
    EXPECT_GE(redAlong(50), 30);
    rig.pointer().hover(100, 100, false, TToolModifiers());
    EXPECT_EQ(redAlong(50), 0);
}

TEST(PenStrokeEdit, ABoxSelectsTheStrokesItHolds)
{
    TPenRig rig;
    rig.drag({100, 120}, {200, 200});
    EXPECT_EQ(rig.strokes().selectedIndices(), std::vector<int>{1});
    TToolModifiers shift;
    shift.shift = true;
    rig.drag({0, 30}, {80, 70}, shift);
    EXPECT_EQ(rig.strokes().selectedIndices(), (std::vector<int>{0, 1}));
    EXPECT_EQ(rig.history.count(), 0);
}

TEST(PenStrokeEdit, MoveIsOneRecordThatUndoAndRedoApply)
{
    TPenRig rig;
    rig.strokes().strokes[1].selected = 1;
    // A click inside the frame (away from its handles) that does not move
    // records nothing.
    rig.drag({125, 150}, {125, 150}, {}, 0);
    EXPECT_EQ(rig.history.count(), 0);
    rig.drag({125, 150}, {137.5, 145});
    ASSERT_EQ(rig.history.count(), 1);
    EXPECT_DOUBLE_EQ(rig.x(1, 0), 132.5);
    EXPECT_DOUBLE_EQ(rig.y(1, 0), 145.0);
    EXPECT_DOUBLE_EQ(rig.x(0, 0), 20.0);
    int type = -1;
    undo(&*rig.doc, nullptr, &rig.history, &type);
    EXPECT_EQ(type, kUndoPenStrokeMove);
    EXPECT_DOUBLE_EQ(rig.x(1, 0), 120.0);
    EXPECT_DOUBLE_EQ(rig.y(1, 0), 150.0);
    redo(&*rig.doc, nullptr, &rig.history, nullptr);
    EXPECT_DOUBLE_EQ(rig.x(1, 4), 172.5);
}

// After a move the layer draws its strokes again a slice per controller
// tick, until the picture shows them at their new place.
TEST(PenStrokeEdit, TheTimerDrawsMovedStrokesAgain)
{
    TPenRig rig;
    for (TPenLayerStroke& s : rig.strokes().strokes) {
        s.brush.setRadius(3.0, true);
        s.colors.initFromBrush(s.brush);
    }
    rig.layer().redrawPenStrokes();
    auto tick = [&] {
        bool stepped = false, rendered = false, any = false;
        for (int guard = 0; guard < 1000 && rig.layer().isPenRendering(); ++guard) {
            (void)rig.ctl->onTimer(stepped, rendered);
            any = any || rendered;
        }
        return any;
    };
    EXPECT_TRUE(tick());
    const CImageTile32& grid = rig.layer().grid32;
    ASSERT_NE(grid.getPixel(140, 150) >> 24, 0u);
    rig.strokes().strokes[1].selected = 1;
    // The ticks come between the drag's steps, as the canvas timer's do.
    rig.pointer().hover(125, 150, false, TToolModifiers());
    rig.pointer().press(kButtonPrimary, TPenInput(125, 150, 1.0, TToolModifiers()));
    for (int i = 1; i <= 4; ++i) {
        rig.pointer().hover(125, 150 + 10 * i, false, TToolModifiers());
        rig.pointer().drag(kButtonPrimary, TPenInput(125, 150 + 10 * i, 1.0, TToolModifiers()));
        EXPECT_TRUE(tick()) << i;
    }
    rig.pointer().release(kButtonPrimary, TPenInput(125, 190, 0.0, TToolModifiers()));
    ASSERT_EQ(rig.history.count(), 1);
    (void)tick();
    EXPECT_FALSE(rig.layer().isPenRendering());
    EXPECT_EQ(grid.getPixel(140, 150) >> 24, 0u);
    EXPECT_NE(grid.getPixel(140, 190) >> 24, 0u);
    EXPECT_NE(grid.getPixel(40, 50) >> 24, 0u); // the other stroke stays drawn
    // The reduced levels a zoomed-out view shows follow.
    const CImageTile32* half = rig.layer().mip32.level(1);
    ASSERT_NE(half, nullptr);
    EXPECT_EQ(half->getPixel(70, 75) >> 24, 0u);
    EXPECT_NE(half->getPixel(70, 95) >> 24, 0u);
    bool stepped = false, rendered = true;
    (void)rig.ctl->onTimer(stepped, rendered);
    EXPECT_FALSE(rendered); // nothing left to draw
}

// The frame of one horizontal stroke is 11 units high: 5 on each side.
// Handle 4 (the right edge's middle) dragged past the left edge mirrors
// the strokes; a click on a handle records the layer.
// At zoom 2 the handles of so thin a frame lie apart on the screen.
TEST(PenStrokeEdit, HandlesStretchAndMirror)
{
    TPenRig rig;
    rig.view.transform()->setZoom(2.0);
    rig.strokes().strokes[1].selected = 1;
    const TRect frame = rig.strokes().selectedBounds();
    ASSERT_EQ(frame.height, 11);
    const double middle = frame.y + frame.height / 2.0;
    const TPointD right = rig.view.canvasToScreen(frame.x + frame.width, middle);
    ASSERT_TRUE(right.x >= 0 && right.y >= 0 && right.x < rig.view.width()
                && right.y < rig.view.height());
    rig.drag(right, right, {}, 0);
    ASSERT_EQ(rig.history.count(), 1);
    EXPECT_EQ(rig.history.lastEntry()->name, "Move Corner");
    rig.drag(right, rig.view.canvasToScreen(frame.x - double(frame.width), middle));
    EXPECT_GT(rig.x(1, 0), rig.x(1, 4)); // turned over
    EXPECT_LT(rig.x(1, 4), frame.x);
    EXPECT_NEAR(rig.y(1, 0), 150.0, 1e-9);
    EXPECT_DOUBLE_EQ(rig.x(0, 0), 20.0); // not selected: unchanged
    int type = -1;
    undo(&*rig.doc, nullptr, &rig.history, &type);
    EXPECT_DOUBLE_EQ(rig.layer().penStrokes().strokes[1].samples.sample(0).x, 120.0);
}

TEST(PenStrokeEdit, CancelPutsTheStrokesBack)
{
    TPenRig rig;
    rig.strokes().strokes[0].selected = 1;
    rig.pointer().hover(30, 50, false, TToolModifiers());
    rig.pointer().press(kButtonPrimary, TPenInput(30, 50, 1.0, TToolModifiers()));
    rig.pointer().drag(kButtonPrimary, TPenInput(60, 80, 1.0, TToolModifiers()));
    EXPECT_DOUBLE_EQ(rig.x(0, 0), 50.0);
    rig.pointer().cancelDrag();
    EXPECT_DOUBLE_EQ(rig.x(0, 0), 20.0);
    EXPECT_DOUBLE_EQ(rig.y(0, 0), 50.0);
    rig.pointer().release(kButtonPrimary, TPenInput(70, 80, 0.0, TToolModifiers()));
    EXPECT_EQ(rig.history.count(), 0);
}

} // namespace
