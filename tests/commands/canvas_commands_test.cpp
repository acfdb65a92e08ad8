// The canvas turned, mirrored and trimmed to the selection, each under one
// record that undo and redo reverse exactly; a trim without a selection is
// refused rather than leaving a canvas of no size.
#include "edit_command_fixture.h"

#include "_manga/manga_select.h"
#include "commands/canvas_commands.h"
#include "image/tile_rows.h"

#include <gtest/gtest.h>

namespace vemo::test {
namespace {

// Runs each canvas command on a small bench document and checks the size and a few marked pixels
// afterwards. The call goes through expectRecordedAndReversible together with the name and kind
// its undo record must have, and the document is inspected once that helper returns, with the
// command in effect. Calls with a bad kind, anchor, rectangle or selection go through
// expectRefused instead. Positions on the canvas are turned into grid positions by taking off the
// layer's offset wherever a command may have moved the layer.
TEST(CanvasCommandsTest, TurnsMoveEveryPixel)
{
    // The landing points follow from the old size of 200 by 100. A right turn sends (x, y) to (99
    // - y, x), so (10, 20) lands at (79, 10); a left turn sends it to (y, 199 - x), which is (20,
    // 189). The half turn and the two mirrors use 199 - x and 99 - y.
    const struct {
        int kind;
        const char* name;
        int width, height; // the canvas after, from 200 by 100
        int x, y;          // where the pixel at (10, 20) lands
    } rows[] = {
        {kTurnRight, "Rotate (Right)", 100, 200, 79, 10},
        {kTurnLeft, "Rotate (Left)", 100, 200, 20, 189},
        {kTurnHalf, "Rotate (180deg)", 200, 100, 189, 79},
        {kTurnMirror, "Rotate (Mirror)", 200, 100, 189, 20},
        {kTurnUpsideDown, "Rotate (Upside Down)", 200, 100, 10, 79},
    };
    for (const auto& row : rows) {
        TCommandBench b({{k32, kTopLevel, kCurrent}}, 200, 100);
        // The mark sits off every axis of symmetry, so the five turns send it to five different
        // places and none can pass for another.
        b.doc.layer(0).grid32.setPixel(10, 20, 0xFF112233u);
        expectRecordedAndReversible(b, [&] { return rotateCanvasCommand(&b.controller, row.kind, nullptr); },
                                    {row.name, kUndoRotateCanvas}, row.name);
        EXPECT_EQ(b->width(), row.width) << row.name;
        EXPECT_EQ(b->height(), row.height) << row.name;
        EXPECT_EQ(b.doc.layer(0).grid32.getPixel(row.x, row.y), 0xFF112233u) << row.name;
    }
    TCommandBench b({{k32, kTopLevel, kCurrent}});
    expectRefused(b, [&] { return rotateCanvasCommand(&b.controller, 5, nullptr); }, "no such turn");
}

TEST(CanvasCommandsTest, TrimCutsTheCanvasToTheSelection)
{
    for (bool crop : {true, false}) {
        TCommandBench b({{k32, kTopLevel, kCurrent}});
        // One mark inside the selection, which spans x 20 to 69 and y 30 to 89, and one outside it
        // at (5, 5).
        b.doc.layer(0).grid32.setPixel(30, 40, 0xFF0000FFu);
        b.doc.layer(0).grid32.setPixel(5, 5, 0xFF00FF00u);
        b.doc.select(TRect(20, 30, 50, 60));
        expectRecordedAndReversible(b, [&] { return trimToSelection(&b.controller, crop, nullptr); },
                                    {"Trimming", kUndoDocument}, crop ? "crop" : "keep");
        EXPECT_EQ(b->width(), 50);
        EXPECT_EQ(b->height(), 60);
        // The redo puts back a copy: the layer is read afresh.
        const CMangaLayer& l = b.doc.layer(0);
        // The selection's corner becomes the new origin: (30, 40) less (20, 30) is (10, 10), and
        // (5, 5) becomes (-15, -25), off the canvas but still readable in the grid when the pixels
        // are kept.
        EXPECT_EQ(l.grid32.getPixel(10 - l.offsetX(), 10 - l.offsetY()), 0xFF0000FFu);
        EXPECT_EQ(l.grid32.getPixel(-15 - l.offsetX(), -25 - l.offsetY()), crop ? 0u : 0xFF00FF00u)
            << "without crop the pixels beyond the edge stay";
    }
    TCommandBench empty({{k32, kTopLevel, kCurrent | kContent}});
    expectRefused(empty, [&] { return trimToSelection(&empty.controller, true, nullptr); }, "nothing selected");
}

TEST(CanvasCommandsTest, ResolutionRescalesEveryLayerUnderOneRecord)
{
    TCommandBench b({{k32, kTopLevel, kCurrent}}, 200, 100);
    ASSERT_TRUE(fillRect(b.doc.layer(0).grid32, 0, 0, 20, 20, 0xFF112233u));
    // Started below zero, so the checks further down show that the command filled both in.
    int pushMs = -1, resizeMs = -1;
    expectRecordedAndReversible(
        b, [&] { return setResolutionCommand(&b.controller, 100, 50, 300, pushMs, resizeMs, nullptr); },
        {"Resolution", kUndoDocument}, "resolution");
    EXPECT_EQ(b->width(), 100);
    EXPECT_EQ(b->height(), 50);
    EXPECT_EQ(b->dpi(), 300);
    EXPECT_GE(pushMs, 0);
    EXPECT_GE(resizeMs, 0);
    // Halving the canvas turns the 20 by 20 square into 10 by 10, so (5, 5) is still inside and
    // (15, 15) no longer is.
    EXPECT_EQ(b.doc.layer(0).grid32.getPixel(5, 5), 0xFF112233u);
    EXPECT_EQ(b.doc.layer(0).grid32.getPixel(15, 15), 0u) << "the square shrank to half";
}

TEST(CanvasCommandsTest, CanvasResizePlacesTheOldCanvasByItsAnchor)
{
    // The canvas grows by 100 each way, and the anchor decides how much of that goes to the left
    // and top: nothing for 0, half for 4, all of it for 8.
    const struct {
        int anchor;
        int x, y; // where the pixel at (0, 0) of a 200 by 100 canvas lands in 300 by 200
    } rows[] = {{0, 0, 0}, {4, 50, 50}, {8, 100, 100}};
    for (const auto& row : rows) {
        TCommandBench b({{k32, kTopLevel, kCurrent}}, 200, 100);
        b.doc.layer(0).grid32.setPixel(0, 0, 0xFF445566u);
        expectRecordedAndReversible(
            b, [&] { return resizeCanvasCommand(&b.controller, row.anchor, 300, 200, true, nullptr); },
            {"Resize", kUndoDocument}, "anchored");
        const CMangaLayer& l = b.doc.layer(0);
        EXPECT_EQ(b->width(), 300);
        EXPECT_EQ(l.grid32.getPixel(row.x - l.offsetX(), row.y - l.offsetY()), 0xFF445566u) << row.anchor;
    }
    TCommandBench r({{k32, kTopLevel, kCurrent}}, 200, 100);
    expectRecordedAndReversible(
        r, [&] { return resizeCanvasToRectCommand(&r.controller, TRect(10, 10, 50, 40), true, nullptr); },
        {"Resize", kUndoDocument}, "to a rectangle");
    EXPECT_EQ(r->width(), 50);
    EXPECT_EQ(r->height(), 40);
    expectRefused(r, [&] { return resizeCanvasCommand(&r.controller, 9, 300, 200, true, nullptr); }, "no such anchor");
    // The height is valid here; a single side of zero is enough for a refusal.
    expectRefused(r, [&] { return resizeCanvasToRectCommand(&r.controller, TRect(0, 0, 0, 5), true, nullptr); },
                  "no area");
}

} // namespace
} // namespace vemo::test
