// The fill lasso's closed areas as a command: a ring circled on the merged
// image and on one layer at its offset, one exact record, and what fills
// nothing.
#include "edit_command_fixture.h"

#include "_manga/manga_select.h"
#include "brush/paint_state.h"
#include "commands/lasso_fill.h"
#include "image/tile_rows.h"
#include "support/unity_id.h"

#include <gtest/gtest.h>

namespace vemo::test {
// Its own namespace, so that its names do not meet its unity batch mates'.
namespace MARROWLARK_UNITY_ID {

namespace {

// The fill colour differs from the ring's, so a pixel shows whether it was filled, is still ring,
// or was left transparent.
constexpr uint32_t kBlack = 0xFF000000u, kRed = 0xFFFF0000u;

// A black ring two pixels wide round (42, 32)..(157, 117).
void drawRing(CImageTile32& grid)
{
    // The bars cover x 40 to 159 and y 30 to 119 and overlap at the corners, so the outline has no
    // gap. With a gap the inside would not be a closed area.
    fillRect(grid, 40, 30, 120, 2, kBlack);
    fillRect(grid, 40, 118, 120, 2, kBlack);
    fillRect(grid, 40, 30, 2, 90, kBlack);
    fillRect(grid, 158, 30, 2, 90, kBlack);
}

// The current layer of the bench, holding the ring.
CMangaLayer& ringLayer(TCommandBench& b)
{
    b->setCanvasSize(300, 200);
    CMangaLayer& layer = b.doc.layer(0);
    drawRing(layer.grid32);
    return layer;
}

// The lasso is a coverage image as large as the canvas, 255 inside the rectangle and 0 elsewhere.
// Its size matters, since a lasso of another size is refused.
CImageTile8 lassoRect(int x, int y, int w, int h)
{
    CImageTile8 lasso(300, 200);
    fillRect(lasso, x, y, w, h, uint8_t(255));
    return lasso;
}

TEST(LassoFillTest, ClosedAreasInsideTheLassoArePainted)
{
    const struct {
        const char* what;
        int reference, ox, oy, kind;
        bool ringPainted;
    } rows[] = {
        {"the merged image", 0, 0, 0, 0, false},
        {"the layer at (10, 20)", 1, 10, 20, 0, false},
        {"all: the ring too", 1, 0, 0, 3, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        TCommandBench b({{k32, kTopLevel, kCurrent}}, 300, 200);
        CMangaLayer& layer = ringLayer(b);
        // The offset moves the ring on the canvas but not within the layer's grid. The lasso below
        // is in canvas coordinates and so shifts by the same amount, while the pixel checks stay
        // in layer coordinates.
        layer.setOffset(row.ox, row.oy);
        CPaintState& paint = *b->paintState();
        paint.fillLassoMode1 = row.reference;
        paint.fillLassoMode2 = row.kind;
        paint.fillLassoOption2 = false;
        const CImageTile8 lasso = lassoRect(20 + row.ox, 10 + row.oy, 170, 130);
        expectRecordedAndReversible(
            b, [&] { return fillLassoClosed(&b.controller, lasso, kRed, 255) ? 1u : 0u; },
            {"FillLasso (Closed)", kUndoRect32}, row.what);
        auto at = [&](int x, int y) { return layer.grid32.getPixel(x, y); };
        // The probes are the middle of the ring, its innermost corner at (42, 32), a point inside
        // the lasso but outside the ring, and the ring's own corner at (40, 30), which turns red
        // in the last row alone.
        EXPECT_EQ(at(100, 75), kRed);
        EXPECT_EQ(at(42, 32), kRed);
        EXPECT_EQ(at(30, 20), 0u) << "outside the ring";
        EXPECT_EQ(at(40, 30) == kRed, row.ringPainted);
    }
}

TEST(LassoFillTest, WhatFillsNothingRecordsNothing)
{
    const struct {
        const char* what;
        int kind;
        bool hide;
        // The lasso spans y from 10 to 139. With x 60 and width 40 it covers columns 60 to 99,
        // while the ring's inside runs from 42 to 157: the area leaves the lasso on both sides and
        // is not closed within it.
        int lassoX, lassoW, opacity;
    } rows[] = {
        {"a lasso inside the ring reaches out of itself", k32, false, 60, 40, 255},
        {"a hidden layer", k32, true, 20, 170, 255},
        {"a 16-bit layer", k16, false, 20, 170, 255},
        {"a folder", kFolder, false, 20, 170, 255},
        {"opacity 0", k32, false, 20, 170, 0},
    };
    for (const auto& row : rows) {
        TCommandBench b({{row.kind, kTopLevel, kCurrent}}, 300, 200);
        b->setCanvasSize(300, 200);
        if (row.kind == k32)
            drawRing(b.doc.layer(0).grid32);
        if (row.hide)
            b.doc.layer(0).setVisible(false);
        b->paintState()->fillLassoMode1 = 1;
        const CImageTile8 lasso = lassoRect(row.lassoX, 10, row.lassoW, 130);
        expectRefused(
            b, [&] { return fillLassoClosed(&b.controller, lasso, kRed, row.opacity) ? 1u : 0u; },
            row.what);
    }
    // Kept out of the table because lassoRect makes images of the canvas size; this one is 100 by
    // 100 against a canvas of 300 by 200.
    TCommandBench b({{k32, kTopLevel, kCurrent}}, 300, 200);
    b->setCanvasSize(300, 200);
    const CImageTile8 small(100, 100);
    expectRefused(
        b, [&] { return fillLassoClosed(&b.controller, small, kRed, 255) ? 1u : 0u; },
        "a lasso of another size");
}

// The tool's outline: a polygon fill, or the closed areas inside it; a
// selection away from the ring leaves nothing to fill.
TEST(LassoFillTest, TheToolsOutlineFillsAsAPolygonOrItsClosedAreas)
{
    const struct {
        const char* what;
        bool closedArea;
        bool selectAway;
        // The name of the expected record, or null where the fill must be refused.
        const char* record;
        bool outsidePainted;
    } rows[] = {
        {"a plain polygon", false, false, "Fill (Polygon)", true},
        {"the closed areas", true, false, "FillLasso (Closed)", false},
        {"a selection away from the ring", true, true, nullptr, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        TCommandBench b({{k32, kTopLevel, kCurrent}}, 300, 200);
        CMangaLayer& layer = ringLayer(b);
        if (row.selectAway)
            b.doc.select(TRect(200, 150, 50, 40));
        CPaintState& paint = *b->paintState();
        paint.fillLassoOption1 = row.closedArea;
        paint.fillLassoMode1 = 1;
        // The same rectangle as lassoRect(20, 10, 170, 130): 20 + 170 = 190 and 10 + 130 = 140. It
        // surrounds the whole ring.
        const std::vector<TPointD> outline{{20, 10}, {190, 10}, {190, 140}, {20, 140}};
        auto run = [&] {
            // The call empties the list it is given, even when it fills nothing, so every run
            // needs its own copy of the outline.
            std::vector<TPointD> points = outline;
            const bool ok = fillShapeFromTool(&b.controller, points, kRed, 255);
            EXPECT_TRUE(points.empty());
            return ok ? 1u : 0u;
        };
        if (!row.record) {
            expectRefused(b, run, row.what);
            continue;
        }
        expectRecordedAndReversible(b, run, {row.record, kUndoRect32}, row.what);
        EXPECT_EQ(layer.grid32.getPixel(100, 75), kRed);
        // The point (30, 20) is inside the outline but outside the ring. The plain polygon paints
        // it and the closed-area fill must not, which is how the two modes are told apart.
        EXPECT_EQ(layer.grid32.getPixel(30, 20) == kRed, row.outsidePainted);
    }
}

} // namespace

} // namespace MARROWLARK_UNITY_ID
} // namespace vemo::test
