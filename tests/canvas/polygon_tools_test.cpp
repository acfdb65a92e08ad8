// The polygon tools, the magic wand and the selection move through the
// pointer tool: corners gather click by click and close once, the wand
// selects at a click, and a press on the selection drags it.
#include "canvas/polygon_tools.h"

#include "_manga/manga_select.h"
#include "canvas/tool_rig.h"
#include "canvas/view_transform.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace vemo;
using namespace vemo::test;

// Rig whose commit callbacks record each request and return true instead of changing the document,
// so a test can count the commits and read their arguments. The callbacks capture this, so a rig
// has to stay where it was built: a copy's callbacks would still write into the first rig's
// vectors.
struct TPolygonRig : TToolRig {
    std::vector<TLassoRequest> commits;
    struct TWandClick {
        int x, y, op;
    };
    // Wand clicks keep whole pixels and the operation number; the moves below keep the whole-pixel
    // offset, stored as doubles in a point.
    std::vector<TWandClick> wands;
    std::vector<TPointD> moves;

    TPolygonRig()
    {
        pointer().setLassoCommit([this](const TLassoRequest& r) {
            commits.push_back(r);
            return true;
        });
        pointer().setWandCommit([this](int x, int y, int op) {
            wands.push_back({x, y, op});
            return true;
        });
        pointer().setSelectionMoveCommit([this](int dx, int dy) {
            moves.emplace_back(dx, dy);
            return true;
        });
    }
    // Press and release fall on the same position, so no drag step comes between them; the pen
    // pressure drops from 1 to 0 at the release. The calls go straight to the pointer tool, not
    // through the controller.
    void click(double x, double y, int button = kButtonPrimary,
               TToolModifiers keys = TToolModifiers())
    {
        pointer().press(button, TPenInput(x, y, 1.0, keys));
        pointer().release(button, TPenInput(x, y, 0.0, keys));
    }
    // The first tile of the selection fully selected.
    void selectCorner()
    {
        // The mask is written directly for pixels 0 to 63 both ways. A press at (20, 20) therefore
        // lands on the selection and one at x 100 lands beside it.
        CMangaSelect* selection = doc->currentSelection();
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                selection->mask.setPixel(x, y, 255);
    }
};

TEST(PolygonTools, CornersGatherClickByClickAndCloseOnceAtTheDoubleClick)
{
    // Selecting and filling gather corners in the same way; the request differs in its fill flag.
    for (bool fill : {false, true}) {
        TPolygonRig rig;
        if (fill)
            rig.tools().setFillShape2();
        else
            rig.tools().setSelectShape2();
        // Corners are rounded to the nearest whole pixel: (10.2, 10.7) becomes (10, 11). The next
        // click at (10.4, 10.9) rounds to the same corner and is dropped.
        rig.click(10.2, 10.7);
        rig.click(10.4, 10.9); // the same corner again counts once
        rig.click(50, 10);
        rig.click(90, 90);
        // The secondary click removes (90, 90) wherever it lands and places nothing at (70, 70),
        // which leaves two corners before (50, 60) makes the third.
        rig.click(70, 70, kButtonSecondary); // takes the last corner back
        rig.click(50, 60);
        EXPECT_TRUE(rig.commits.empty()) << fill;
        rig.pointer().doubleClick(TToolModifiers());
        ASSERT_EQ(rig.commits.size(), 1u) << fill;
        const TLassoRequest& r = rig.commits[0];
        EXPECT_EQ(r.fill, fill);
        EXPECT_TRUE(r.polygon);
        const std::vector<TPointD> corners = {TPointD(10, 11), TPointD(50, 10), TPointD(50, 60)};
        ASSERT_EQ(r.points.size(), corners.size()) << fill;
        for (size_t i = 0; i < corners.size(); ++i) {
            EXPECT_EQ(r.points[i].x, corners[i].x) << fill << i;
            EXPECT_EQ(r.points[i].y, corners[i].y) << fill << i;
        }
        EXPECT_TRUE(rig.ctl->polylinePoints.empty());
        // The double click's own press places no further corner.
        rig.click(50, 60);
        EXPECT_TRUE(rig.ctl->polylinePoints.empty()) << fill;
    }
}

// Ctrl is held for the first corner and not for the later two, yet the request carries operation
// 2: the choice is made at the first press and kept until the polygon closes.
TEST(PolygonTools, TheFirstCornersKeysChooseHowTheSelectionCombines)
{
    TPolygonRig rig;
    rig.tools().setSelectShape2();
    TToolModifiers ctrl;
    ctrl.ctrl = true;
    rig.click(10, 10, kButtonPrimary, ctrl);
    rig.click(50, 10);
    rig.click(50, 50);
    rig.pointer().finishPolygon();
    ASSERT_EQ(rig.commits.size(), 1u);
    EXPECT_EQ(rig.commits[0].selectOp, 2);
}

TEST(PolygonTools, TooFewCornersEscapeOrAnotherFamilyCommitNothing)
{
    {
        // Two corners enclose no area, so finishing returns 0 and still clears them; otherwise
        // they would carry over into the next polygon.
        TPolygonRig rig;
        rig.tools().setSelectShape2();
        rig.click(10, 10);
        rig.click(50, 10);
        EXPECT_EQ(rig.pointer().finishPolygon(), 0u);
        EXPECT_TRUE(rig.commits.empty());
        EXPECT_TRUE(rig.ctl->polylinePoints.empty());
    }
    {
        TPolygonRig rig;
        rig.tools().setFillShape2();
        rig.click(10, 10);
        rig.click(50, 10);
        rig.click(50, 50);
        // Three corners would be enough to close, so the empty commit list afterwards shows that
        // Escape dropped them. The key goes through the controller, which also holds the corner
        // list.
        rig.ctl->keyPress(VK_ESCAPE);
        rig.ctl->keyRelease(VK_ESCAPE);
        rig.pointer().finishPolygon();
        EXPECT_TRUE(rig.commits.empty());
    }
    {
        TPolygonRig rig;
        rig.tools().setSelectShape2();
        rig.click(10, 10);
        rig.click(50, 10);
        rig.click(50, 50);
        // A tool of another family closes no polygon.
        rig.tools().setSelectShape0();
        // Both ways of closing are tried after the switch, the double click and the direct call,
        // again with enough corners to make a polygon.
        rig.pointer().doubleClick(TToolModifiers());
        EXPECT_TRUE(rig.commits.empty());
        EXPECT_EQ(rig.pointer().finishPolygon(), 0u);
    }
}

TEST(MagicWand, APlainClickSelectsAtThePressWithTheOperationOfItsKeys)
{
    TToolModifiers shift, alt;
    shift.shift = true;
    alt.alt = true;
    const struct {
        const char* name;
        int button;
        TToolModifiers keys;
        // Expected number of wand commits. Where it is 0 the operation beside it is not compared.
        size_t clicks;
        int op;
        // Rows that leave the zoom out run at 1.0. At 0.5 the same window position falls beside
        // the page, so the click selects nothing.
        double zoom = 1.0;
    } cases[] = {
        {"plain", kButtonPrimary, TToolModifiers(), 1, 0},
        {"beside the page, zoomed out", kButtonPrimary, TToolModifiers(), 0, 0, 0.5},
        {"Shift adds", kButtonPrimary, shift, 1, 1},
        {"the secondary button", kButtonSecondary, TToolModifiers(), 0, 0},
        {"Alt picks a colour instead", kButtonPrimary, alt, 0, 0},
    };
    for (const auto& c : cases) {
        TPolygonRig rig;
        rig.tools().setWand();
        rig.view.transform()->setZoom(c.zoom);
        rig.click(30.7, 40.2, c.button, c.keys);
        ASSERT_EQ(rig.wands.size(), c.clicks) << c.name;
        if (c.clicks) {
            // The wand takes the pixel that holds the point, so 30.7 gives 30, where a polygon
            // corner would round to 31.
            EXPECT_EQ(rig.wands[0].x, 30) << c.name;
            EXPECT_EQ(rig.wands[0].y, 40) << c.name;
            EXPECT_EQ(rig.wands[0].op, c.op) << c.name;
        }
    }
}

TEST(SelectionMove, APressOnTheSelectionDragsItByWholePixels)
{
    // Declared before the rig because the callback holds a reference to it, so the counter
    // outlives the callback.
    int rectangles = 0;
    TPolygonRig rig;
    rig.pointer().setShapeCommit([&rectangles](const TShapeRequest&) {
        ++rectangles;
        return true;
    });
    rig.tools().setSelectShape0();
    rig.selectCorner();
    rig.pointer().press(kButtonPrimary, TPenInput(20, 20, 1.0, TToolModifiers()));
    EXPECT_TRUE(rig.pointer().selectionMove);
    rig.pointer().drag(kButtonPrimary, TPenInput(30, 25, 1.0, TToolModifiers()));
    rig.pointer().release(kButtonPrimary, TPenInput(32.6, 24.4, 0.0, TToolModifiers()));
    // One commit comes from the whole drag, measured from press to release: 32.6 - 20 = 12.6
    // rounds to 13 and 24.4 - 20 = 4.4 rounds to 4. The step at (30, 25) commits nothing by
    // itself.
    ASSERT_EQ(rig.moves.size(), 1u);
    EXPECT_EQ(rig.moves[0].x, 13);
    EXPECT_EQ(rig.moves[0].y, 4);
    EXPECT_EQ(rectangles, 0);
    EXPECT_FALSE(rig.pointer().selectionMove);

    // A click that moves less than half a pixel is the rectangle's click.
    rig.pointer().press(kButtonPrimary, TPenInput(20, 20, 1.0, TToolModifiers()));
    rig.pointer().release(kButtonPrimary, TPenInput(20.4, 20.3, 0.0, TToolModifiers()));
    // Still the one move from the first drag, as the list is not cleared in between.
    EXPECT_EQ(rig.moves.size(), 1u);
    EXPECT_EQ(rectangles, 1);
}

// At zoom 4 the 1.5 window pixels of this drag are 0.375 document pixels, which round to no move.
// The rectangle tool must not get the drag either, since it would then replace the selection.
TEST(SelectionMove, AShortDragAtAHighZoomNeitherMovesNorReplacesTheSelection)
{
    int rectangles = 0;
    TPolygonRig rig;
    rig.pointer().setShapeCommit([&rectangles](const TShapeRequest&) {
        ++rectangles;
        return true;
    });
    rig.tools().setSelectShape0();
    rig.view.transform()->setZoom(4.0);
    // A selected square under the middle of the view.
    const TPointD at(128, 128);
    // The selected square is placed from the view's own mapping, so the press hits it wherever the
    // zoom puts the page. Its 16 document pixels span 64 window pixels, so the whole drag stays
    // inside.
    const TPointD c = rig.view.screenToCanvas(at.x, at.y);
    CMangaSelect* selection = rig.doc->currentSelection();
    for (int y = int(c.y) - 8; y < int(c.y) + 8; ++y)
        for (int x = int(c.x) - 8; x < int(c.x) + 8; ++x)
            selection->mask.setPixel(x, y, 255);
    rig.pointer().press(kButtonPrimary, TPenInput(at.x, at.y, 1.0, TToolModifiers()));
    ASSERT_TRUE(rig.pointer().selectionMove);
    // A window pixel and a half is under half a document pixel: too little
    // to move the selection, too much for a click.
    rig.pointer().drag(kButtonPrimary, TPenInput(at.x + 1.5, at.y, 1.0, TToolModifiers()));
    rig.pointer().release(kButtonPrimary, TPenInput(at.x + 1.5, at.y, 0.0, TToolModifiers()));
    EXPECT_TRUE(rig.moves.empty());
    EXPECT_EQ(rectangles, 0);
    EXPECT_FALSE(rig.pointer().selectionMove);
}

TEST(SelectionMove, OffTheSelectionWithKeysOrTheKeepOptionTheShapeToolDrags)
{
    TToolModifiers shift;
    shift.shift = true;
    const struct {
        const char* name;
        double x;
        TToolModifiers keys;
        bool keep;
    } cases[] = {
        {"outside the selection", 100, TToolModifiers(), false},
        {"Shift adds a shape", 20, shift, false},
        {"the keep option", 20, TToolModifiers(), true},
    };
    // The last two rows press inside the selected corner, so only the Shift key or the option can
    // keep the move from starting. The drag covers 20 pixels across and 20 down, so an empty move
    // list cannot come from rounding to zero.
    for (const auto& c : cases) {
        TPolygonRig rig;
        rig.tools().setSelectShape0();
        // Set before the press, because the press decides whether the drag moves the selection.
        rig.paint().pointerOptionKeepSelection = c.keep;
        rig.selectCorner();
        rig.pointer().press(kButtonPrimary, TPenInput(c.x, 20, 1.0, c.keys));
        EXPECT_FALSE(rig.pointer().selectionMove) << c.name;
        rig.pointer().drag(kButtonPrimary, TPenInput(c.x + 20, 40, 1.0, c.keys));
        rig.pointer().release(kButtonPrimary, TPenInput(c.x + 20, 40, 0.0, c.keys));
        EXPECT_TRUE(rig.moves.empty()) << c.name;
    }
}

} // namespace
