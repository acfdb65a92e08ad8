// The bucket: the region under a click on the merged image or on one layer
// at its offset, tolerance at the edges of its range, gap closing, the
// selection limit, erasing, growing and shrinking, one exact record, and
// what fills nothing.
#include "edit_command_fixture.h"

#include "_manga/layer_mask.h"
#include "_manga/layer_materials.h"
#include "_manga/manga_select.h"
#include "brush/paint_state.h"
#include "commands/bucket_fill.h"
#include "commands/coverage_fill.h"
#include "image/tile_rows.h"
#include "support/unity_id.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace vemo::test {
// Its own namespace, so that its names do not meet its unity batch mates'.
namespace MARROWLARK_UNITY_ID {

namespace {

constexpr uint32_t kBlack = 0xFF000000u, kRed = 0xFFFF0000u;

// A black frame two pixels thick around (40, 30)..(159, 119), broken on its
// top side by `gap` pixels from x = 100 on.
void drawFrame(CImageTile32& grid, int gap)
{
    // The sides overlap at the corners, which closes the frame there. Its hollow is columns 42 ..
    // 157 and rows 32 .. 117.
    fillRect(grid, 40, 30, 120, 2, kBlack);
    fillRect(grid, 40, 118, 120, 2, kBlack);
    fillRect(grid, 40, 30, 2, 90, kBlack);
    fillRect(grid, 158, 30, 2, 90, kBlack);
    // The gap is cut last, through both rows of the top side, since the sides drawn earlier would
    // otherwise paint over it. A gap of 3 opens columns 100 .. 102.
    if (gap > 0)
        fillRect(grid, 100, 30, gap, 2, 0u);
}

// Takes canvas coordinates and moves them back by the layer's offset, so the same numbers describe
// the frame wherever the layer lies.
bool inside(int x, int y, int ox = 0, int oy = 0)
{
    x -= ox;
    y -= oy;
    return x >= 42 && x < 158 && y >= 32 && y < 118;
}

TEST(BucketFillTest, RegionsFilledOnTheCanvasAndOnALayer)
{
    // Reference 0 floods the merged canvas and 1 the active layer. A negative expand shrinks the
    // region: by 3, columns 42 .. 157 become 45 .. 154. A row whose red is null has its fill
    // checked at a few points instead of along whole lines.
    const struct {
        const char* what;
        int reference, gap, gapSize, ox, oy;
        int expand;
        std::function<bool(int, int)> red; // where red must be (checked on row 75 and column 100)
    } rows[] = {
        {"canvas: the inside of a closed frame", 0, 0, 0, 0, 0, 0,
         [](int x, int y) { return inside(x, y); }},
        {"layer at (100, 50): at its exact offset", 1, 0, 0, 100, 50, 0,
         [](int x, int y) { return inside(x, y, 100, 50); }},
        {"canvas: a broken frame leaks without gap closing", 0, 3, 0, 0, 0, 0,
         [](int x, int y) {
             // After a leak, red covers the canvas outside the frame, the hollow, and the two rows
             // of the gap itself. The frame's own black pixels remain.
             return !(x >= 40 && x < 160 && y >= 30 && y < 120) || inside(x, y) || (y < 32 && x >= 100 && x < 103);
         }},
        {"canvas: gap size 2 holds a 3-pixel break", 0, 3, 2, 0, 0, 0, nullptr},
        {"layer: gap size 2 holds a 3-pixel break", 1, 3, 2, 0, 0, 0, nullptr},
        {"shrunk by 3 before painting", 0, 0, 0, 0, 0, -3,
         [](int x, int y) { return x >= 45 && x < 155 && y >= 35 && y < 115; }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        TCommandBench b({{k32, kTopLevel, kCurrent}}, 300, 200);
        b->setCanvasSize(300, 200);
        CMangaLayer& layer = b.doc.layer(0);
        // The frame is drawn in the layer's own pixels and the offset set afterwards moves it: at
        // (100, 50) its left side stands at canvas column 140.
        drawFrame(layer.grid32, row.gap);
        layer.setOffset(row.ox, row.oy);
        CPaintState& paint = *b->paintState();
        paint.bucketThreshold = 1;
        paint.bucketLeakSize = row.gapSize;
        paint.bucketExtend = row.expand;
        CImageTile8 drag(300, 200);
        expectRecordedAndReversible(
            b,
            [&] {
                // The click is in canvas pixels whichever reference is used, so the offset is
                // added to stay near the middle of the frame.
                return bucketFill(&b.controller, 100 + row.ox, 75 + row.oy, kRed, row.reference, &drag)
                           ? 1u
                           : 0u;
            },
            {"Fill (Bucket)", kUndoRect32}, row.what);
        // Goes the other way, from canvas to layer pixels, because the grid knows nothing of the
        // offset.
        auto isRed = [&](int x, int y) { return layer.grid32.getPixel(x - row.ox, y - row.oy) == kRed; };
        if (row.red) {
            // The row and the column through the click cross all four sides of the frame, and
            // column 100 also passes through the gap.
            for (int x = 0; x < 300; ++x)
                ASSERT_EQ(isRed(x, 75 + row.oy), row.red(x, 75 + row.oy)) << "x " << x;
            for (int y = 0; y < 200 - row.oy; ++y)
                ASSERT_EQ(isRed(100 + row.ox, y), row.red(100 + row.ox, y)) << "y " << y;
        } else {
            EXPECT_TRUE(isRed(100, 75));
            // The inner corner shows that closing the gap does not keep the fill out of narrow
            // places. Below, (101, 20) lies just above the break, where a leak would show first.
            EXPECT_TRUE(isRed(42, 32));
            EXPECT_FALSE(isRed(5, 5));
            EXPECT_FALSE(isRed(101, 20));
        }
        EXPECT_EQ(drag.getPixel(100 + row.ox, 75 + row.oy) != 0, true) << "the drag mask";
    }
}

// Two areas of 100 and 100 + 10 on an 8-bit layer: the tolerance decides
// whether the second joins.
// On the active layer a 32-bit layer is flooded as the canvas shows it: its
// materials over its pixels, so a material's frame holds the fill.
TEST(BucketFillTest, TheActiveLayersMaterialsBoundTheRegion)
{
    // The rule has to hold both with gap closing off and with it on.
    for (int gapSize : {0, 2}) {
        SCOPED_TRACE(gapSize);
        TCommandBench b({{k32, kTopLevel, kCurrent}}, 200, 150);
        CMangaLayer& layer = b.doc.layer(0);
        layer.setOffset(10, 5);
        CMaterialList& materials = layer.materials();
        ASSERT_NE(materials.add(TMaterialPlacement(), true, false), nullptr);
        ASSERT_TRUE(materials.composite.resize(200, 150));
        // The composite is drawn by hand, so the placement added above serves just to make the
        // layer one that has materials.
        drawFrame(materials.composite, 0); // canvas pixels
        CPaintState& paint = *b->paintState();
        paint.bucketLeakSize = gapSize;
        ASSERT_TRUE(bucketFill(&b.controller, 100, 75, kRed, 1, nullptr));
        EXPECT_EQ(layer.grid32.getPixel(100 - 10, 75 - 5), kRed) << "inside the frame";
        // The layer's own pixels are empty. Had the flood looked at them alone, nothing would have
        // stopped it at the frame and this pixel would be red.
        EXPECT_EQ(layer.grid32.getPixel(10 - 10, 10 - 5), 0u) << "outside the frame";
    }
}

TEST(BucketFillTest, ToleranceAtTheEdgesOfItsRange)
{
    // The second area joins when the step is at most the tolerance: 10 over 10 joins, 9 over 10
    // does not.
    const struct {
        int tolerance, step;
        bool joins;
    } rows[] = {{10, 10, true}, {9, 10, false}, {1, 1, true}, {1, 2, false}, {254, 154, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.tolerance) + " over " + std::to_string(row.step));
        TCommandBench b({{k8, kTopLevel, kCurrent}});
        CImageTile8& grid = b.doc.layer(0).grid8;
        fillRect(grid, 0, 0, 128, 256, uint8_t(100));
        // The step must stay at or below 154. Black paints 255, so an area that started at 100 +
        // 155 = 255 would look filled whether it joined or not.
        fillRect(grid, 128, 0, 128, 256, uint8_t(100 + row.step));
        b->paintState()->bucketThreshold = row.tolerance;
        ASSERT_TRUE(bucketFill(&b.controller, 10, 10, kBlack, 1, nullptr));
        EXPECT_EQ(grid.getPixel(10, 10), 255);
        EXPECT_EQ(grid.getPixel(200, 10) == 255, row.joins);
    }
}

TEST(BucketFillTest, TheSelectionLimitsTheFillAndErasingClears)
{
    {
        TCommandBench b({{k32, kTopLevel, kCurrent}});
        // The selection covers columns 20 .. 69 and rows 20 .. 59. The checks below take its last
        // pixel, (69, 59), and the first ones past its right and bottom edges.
        b.doc.select(TRect(20, 20, 50, 40));
        CImageTile32& grid = b.doc.layer(0).grid32;
        EXPECT_FALSE(bucketFill(&b.controller, 5, 5, kRed, 1, nullptr)) << "outside the selection";
        EXPECT_EQ(b.history.count(), 0);
        ASSERT_TRUE(bucketFill(&b.controller, 30, 30, kRed, 1, nullptr));
        EXPECT_EQ(grid.getPixel(30, 30), kRed);
        EXPECT_EQ(grid.getPixel(69, 59), kRed);
        EXPECT_EQ(grid.getPixel(70, 30), 0u);
        EXPECT_EQ(grid.getPixel(30, 60), 0u);
    }
    {
        TCommandBench b({{k32, kTopLevel, kCurrent}});
        CImageTile32& grid = b.doc.layer(0).grid32;
        // The layer is one even colour, so the region is the whole of it and a correct erase
        // leaves no content behind.
        fillRect(grid, 0, 0, 256, 256, kRed);
        ASSERT_TRUE(bucketFill(&b.controller, 30, 30, 0u, 1, nullptr));
        EXPECT_FALSE(grid.hasContent()) << "colour 0 erases";
    }
    {
        TCommandBench b({{k32, kTopLevel, kCurrent}});
        CMangaLayer& layer = b.doc.layer(0);
        ASSERT_NE(layer.createMaskForEdit(), nullptr);
        expectRecordedAndReversible(
            b, [&] { return bucketFill(&b.controller, 30, 30, kBlack, 1, nullptr) ? 1u : 0u; },
            {"Fill Mask (Bucket)", kUndoMaskRect}, "the mask");
        // The mask holds 16-bit values, and black gives the highest one. The record also has a
        // name of its own, apart from a fill of the layer's pixels.
        EXPECT_EQ(layer.mask()->image.getPixel(30, 30), 65535);
    }
}

TEST(BucketFillTest, WhatFillsNothingRecordsNothing)
{
    // The seeds test two limits: 300 lies beyond the canvas width of 256 set below, and -1 lies
    // left of a layer that has no offset.
    const struct {
        const char* what;
        int kind;
        bool hide;
        int x, y, reference;
    } rows[] = {
        {"a hidden layer", k32, true, 10, 10, 1},
        {"a folder", kFolder, false, 10, 10, 1},
        {"a 16-bit layer", k16, false, 10, 10, 1},
        {"a seed outside the canvas", k32, false, 300, 10, 0},
        {"a seed outside the layer", k32, false, -1, 10, 1},
        {"an unknown reference", k32, false, 10, 10, 2},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        TCommandBench b({{row.kind, kTopLevel, kCurrent}});
        b->setCanvasSize(256, 256);
        if (row.hide)
            b.doc.layer(0).setVisible(false);
        // Taken after the layer is hidden, so that the comparison sees changes made by the fill
        // and not by the set-up.
        const TDocCopy before(*b);
        EXPECT_FALSE(bucketFill(&b.controller, row.x, row.y, kRed, row.reference, nullptr));
        EXPECT_EQ(b.history.count(), 0);
        EXPECT_EQ(compareDocuments(*b, before.doc), "");
    }
}

// The coverage fills' colour rules at each depth.
TEST(BucketFillTest, CoverageFillsPaintByTheirDepthsRules)
{
    // On 8 bits the result is 255 minus the colour's luma, 85 for red. On 1 bit the two greys sit
    // on either side of the limit: 7F still sets and 80 already clears.
    const struct {
        const char* what;
        int kind;
        uint32_t colour;
        std::function<int(CMangaLayer&)> at;
        int want;
    } rows[] = {
        {"8 bits: red paints 255 - 85", k8, kRed, [](CMangaLayer& l) { return int(l.grid8.getPixel(9, 9)); }, 170},
        {"1 bit: a dark colour sets", k1, 0xFF7F7F7Fu, [](CMangaLayer& l) { return int(l.grid1.getPixel(9, 9)); }, 1},
        {"1 bit: a light colour clears", k1, 0xFF808080u, [](CMangaLayer& l) { return int(l.grid1.getPixel(9, 9)); }, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        TCommandBench b({{row.kind, kTopLevel, kCurrent}});
        // The 1-bit area starts with the opposite of the wanted value, so a fill that did nothing
        // would fail the row.
        if (row.kind == k1)
            fillRect(b.doc.layer(0).grid1, 0, 0, 20, 20, uint8_t(row.want ? 0 : 1));
        CImageTile8 coverage(256, 256);
        fillRect(coverage, 0, 0, 20, 20, uint8_t(255));
        TRect changed;
        const bool ok = row.kind == k8 ? fillCoverage8bpp(changed, row.colour, coverage, *b, b.history, "Fill")
                                       : fillCoverage1bpp(changed, row.colour, coverage, *b, b.history, "Fill");
        ASSERT_TRUE(ok);
        EXPECT_EQ(row.at(b.doc.layer(0)), row.want);
        // The changed area comes back as 128 by 128 although the coverage is 20 by 20, so a caller
        // must not take it for the exact bounds of the paint.
        EXPECT_EQ(changed, TRect(0, 0, 128, 128));
    }
}

} // namespace

} // namespace MARROWLARK_UNITY_ID
} // namespace vemo::test
