// The magic wand: the region it selects on the merged image and on one
// layer (at the layer's exact offset), gap closing, growing and shrinking,
// the four ways of combining, one exact undo record, and the cases that
// find nothing and record nothing.
#include "edit_command_fixture.h"

#include "_manga/layer_mask.h"
#include "_manga/layer_materials.h"
#include "image/image32.h"
#include "objects/vector_object.h"
#include "_manga/manga_select.h"
#include "brush/paint_state.h"
#include "canvas/command_frame.h"
#include "commands/select_commands.h"
#include "core/progress.h"
#include "image/tile_rows.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace vemo::test {
namespace {

// Drives selectAuto on small documents built for each case and compares the selection mask it
// leaves with a region worked out by hand. The wand's settings travel through the document's paint
// state (wandMode, wandThreshold, wandLeakSize, wandAA), so a test sets them before the call,
// while the seed, the way of combining, the growth and the progress callback are arguments. In
// wandMode 0 reads the canvas and 1 the active layer. Seeds and expected regions are in canvas
// coordinates, while drawFrame works in layer coordinates.
constexpr uint32_t kBlack = 0xFF000000u;

CImageTile8& maskOf(TCommandBench& b) { return b->currentSelection()->mask; }

// A black frame two pixels thick around (40, 30)..(159, 119) in layer
// coordinates, broken on its top side by `gap` pixels from x = 100 on.
void drawFrame(CImageTile32& grid, int gap)
{
    fillRect(grid, 40, 30, 120, 2, kBlack);
    fillRect(grid, 40, 118, 120, 2, kBlack);
    fillRect(grid, 40, 30, 2, 90, kBlack);
    fillRect(grid, 158, 30, 2, 90, kBlack);
    // The break is cut after the bars are drawn, by writing transparent pixels over both rows of
    // the top bar. A gap of 3 clears x = 100 to 102 in rows 30 and 31.
    if (gap > 0)
        fillRect(grid, 100, 30, gap, 2, 0u);
}

// Takes a canvas point and the layer's offset. The bounds are the frame's outer rectangle less its
// two-pixel bars: 40 + 2 = 42 up to 160 - 2 = 158 across, 30 + 2 = 32 up to 120 - 2 = 118 down,
// the upper ends excluded.
bool insideFrame(int x, int y, int ox = 0, int oy = 0)
{
    x -= ox;
    y -= oy;
    return x >= 42 && x < 158 && y >= 32 && y < 118;
}

// Every pixel of the selection against the expected coverage.
void expectSelection(TCommandBench& b, const std::function<int(int, int)>& want)
{
    // Both loops stop after five wrong pixels, so a region that is off everywhere does not flood
    // the log with one failure per pixel.
    const CImageTile8& mask = maskOf(b);
    int wrong = 0;
    for (int y = 0; y < mask.height && wrong < 5; ++y)
        for (int x = 0; x < mask.width && wrong < 5; ++x)
            if (mask.getPixel(x, y) != want(x, y)) {
                ADD_FAILURE() << "(" << x << ", " << y << ") holds " << int(mask.getPixel(x, y))
                              << ", not " << want(x, y);
                ++wrong;
            }
}

TEST(AutoSelectTest, RegionsOnTheMergedImageAndOnALayer)
{
    // An expand of 2 widens the inside from 42..157 to 40..159, which is the frame's outer
    // rectangle, square corners included. An expand of -3 narrows it to 45..154 across and 35..114
    // down.
    const struct {
        const char* what;
        int reference, gap, gapSize, offsetX, offsetY, expand;
        std::function<int(int, int)> want;
    } rows[] = {
        {"canvas: the inside of a closed frame", 0, 0, 0, 0, 0, 0,
         [](int x, int y) { return insideFrame(x, y) ? 255 : 0; }},
        {"canvas: a broken frame leaks", 0, 3, 0, 0, 0, 0,
         [](int x, int y) {
             // Through the break the region reaches the whole canvas, so what stays unselected is
             // the frame itself, less the three columns of the break in its top two rows.
             const bool frame = (x >= 40 && x < 160 && y >= 30 && y < 120) && !insideFrame(x, y)
                                && !(y < 32 && x >= 100 && x < 103);
             return frame ? 0 : 255;
         }},
        {"canvas: gap closing keeps it inside", 0, 3, 2, 0, 0, 0,
         nullptr},
        {"layer at (100, 50): seed and region moved by the offset", 1, 0, 0, 100, 50, 0,
         [](int x, int y) { return insideFrame(x, y, 100, 50) ? 255 : 0; }},
        {"canvas: grown by 2", 0, 0, 0, 0, 0, 2,
         [](int x, int y) { return x >= 40 && x < 160 && y >= 30 && y < 120 ? 255 : 0; }},
        {"canvas: shrunk by 3", 0, 0, 0, 0, 0, -3,
         [](int x, int y) { return x >= 45 && x < 155 && y >= 35 && y < 115 ? 255 : 0; }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        TCommandBench b({{k32, kTopLevel, kCurrent}}, 300, 200);
        b->setCanvasSize(300, 200); // the merged-row table
        drawFrame(b.doc.layer(0).grid32, row.gap);
        b.doc.layer(0).setOffset(row.offsetX, row.offsetY);
        CPaintState& paint = *b->paintState();
        paint.wandMode = row.reference;
        paint.wandLeakSize = row.gapSize;
        paint.wandThreshold = 1;
        // The seed moves with the layer. At offset (100, 50) it is (200, 125) on the canvas, which
        // is again (100, 75) in the layer, inside the frame.
        ASSERT_TRUE(selectAuto(&b.controller, 100 + row.offsetX, 75 + row.offsetY, kSelectReplace,
                               row.expand, nullptr));
        // An empty function marks the gap-closing row, where single points are checked instead of
        // every pixel.
        if (row.want) {
            expectSelection(b, row.want);
        } else {
            // The bridge over the break may take part of the break itself;
            // outside the frame nothing is selected.
            EXPECT_EQ(maskOf(b).getPixel(100, 75), 255);
            // The first pixel inside the top left corner: closing gaps must not cost the region
            // its corners. Further down, (101, 20) lies straight above the break, where a leak
            // would show first, and (41, 75) is on the left bar.
            EXPECT_EQ(maskOf(b).getPixel(42, 32), 255);
            EXPECT_EQ(maskOf(b).getPixel(5, 5), 0);
            EXPECT_EQ(maskOf(b).getPixel(101, 20), 0);
            EXPECT_EQ(maskOf(b).getPixel(41, 75), 0);
        }
        EXPECT_EQ(b->currentSelection()->mode, kSelectModeShape);
    }
}

// With the canvas reference the current selection marks the merged image,
// so a region on one colour stops at the selection's edge, unless the
// tolerance is wide enough to cross it.
TEST(AutoSelectTest, TheSelectionEdgeHoldsTheCanvasRegionWithinTolerance)
{
    // The layer is one flat colour, so only the mark of the selection can stop the region.
    // Tolerance 1 keeps it to the block 20..69 by 20..59, and 200 lets it cover the canvas.
    for (const int tolerance : {1, 200}) {
        SCOPED_TRACE(tolerance);
        TCommandBench b({{k32, kTopLevel, kCurrent}}, 200, 150);
        b->setCanvasSize(200, 150);
        fillRect(b.doc.layer(0).grid32, 0, 0, 200, 150, 0xFF3060A0u);
        b.doc.select(TRect(20, 20, 50, 40));
        b->paintState()->wandMode = 0;
        b->paintState()->wandThreshold = tolerance;
        ASSERT_TRUE(selectAuto(&b.controller, 30, 30, kSelectReplace, 0, nullptr));
        const bool crosses = tolerance == 200;
        expectSelection(b, [&](int x, int y) {
            return crosses || (x >= 20 && x < 70 && y >= 20 && y < 60) ? 255 : 0;
        });
    }
}

TEST(AutoSelectTest, EveryOperationRecordsOnceAndUndoesExactly)
{
    // The block and the frame's inside overlap in x 42..79 and y 32..59, 38 * 28 = 1064 pixels.
    // Intersecting keeps these, subtracting leaves 2400 - 1064 = 1336 of the block, and adding
    // gives 9976 + 1336 = 11312.
    const struct {
        int op;
        const char* name;
        std::function<int(int, int)> want; // the selection block is (20, 20, 60, 40)
    } rows[] = {
        {kSelectReplace, "Select (Auto)",
         [](int x, int y) { return insideFrame(x, y) ? 255 : 0; }},
        {kSelectAdd, "Select (+Auto)",
         [](int x, int y) {
             return insideFrame(x, y) || (x >= 20 && x < 80 && y >= 20 && y < 60) ? 255 : 0;
         }},
        {kSelectSubtract, "Select (-Auto)",
         [](int x, int y) {
             return !insideFrame(x, y) && (x >= 20 && x < 80 && y >= 20 && y < 60) ? 255 : 0;
         }},
        {kSelectIntersect, "Select (&Auto)",
         [](int x, int y) {
             return insideFrame(x, y) && (x >= 20 && x < 80 && y >= 20 && y < 60) ? 255 : 0;
         }},
    };
    for (const auto& row : rows) {
        TCommandBench b({{k32, kTopLevel, kCurrent}}, 300, 200);
        drawFrame(b.doc.layer(0).grid32, 0);
        b.doc.select(TRect(20, 20, 60, 40));
        // Differs from the shape mode a replacing wand leaves, so the command changes the mode as
        // well as the mask.
        b->currentSelection()->mode = kSelectModeRect;
        // The layer is the reference because on the canvas the earlier selection would mark the
        // image, and its edge could cut the region short before the two are combined.
        b->paintState()->wandMode = 1;
        b->paintState()->wandThreshold = 1;
        expectRecordedAndReversible(
            b,
            [&] { return selectAuto(&b.controller, 100, 75, row.op, 0, nullptr) ? 1u : 0u; },
            {row.name, kUndoSelection}, row.name);
        // Runs after the undo check, so it relies on the helper ending with the command applied.
        expectSelection(b, row.want);
    }
}

TEST(AutoSelectTest, TheMaskAsEditTargetIsFloodedByItsValues)
{
    TCommandBench b({{k32, kTopLevel, kCurrent}}, 256, 256);
    CMangaLayer& layer = b.doc.layer(0);
    CLayerMask* mask = layer.createMaskForEdit();
    ASSERT_NE(mask, nullptr);
    // The flood follows the mask's values only while the mask is the edit target, so the case
    // means nothing without this.
    ASSERT_TRUE(layer.isEditingMask());
    fillRect(mask->image, 10, 10, 30, 20, uint16_t(60000));
    b->paintState()->wandMode = 1;
    b->paintState()->wandThreshold = 1;
    ASSERT_TRUE(selectAuto(&b.controller, 15, 15, kSelectReplace, 0, nullptr));
    expectSelection(b, [](int x, int y) { return x >= 10 && x < 40 && y >= 10 && y < 30 ? 255 : 0; });
}

// With the wand's antialiasing the edge of an ellipse gets values between
// 0 and 255; its inside stays fully selected.
TEST(AutoSelectTest, AntialiasingSoftensTheEdge)
{
    for (const bool antialias : {false, true}) {
        TCommandBench b({{k32, kTopLevel, kCurrent}}, 200, 150);
        b->setCanvasSize(200, 150);
        CImageTile32& grid = b.doc.layer(0).grid32;
        // An ellipse around (100, 75) with half axes of 45 and 30: 4 * 45 * 45 and 9 * 30 * 30
        // both give 8100, the limit 90 * 90.
        for (int y = 0; y < 150; ++y)
            for (int x = 0; x < 200; ++x)
                if ((x - 100) * (x - 100) * 4 + (y - 75) * (y - 75) * 9 <= 90 * 90)
                    grid.setPixel(x, y, kBlack);
        b->paintState()->wandMode = 0;
        b->paintState()->wandAA = antialias;
        ASSERT_TRUE(selectAuto(&b.controller, 100, 75, kSelectReplace, 0, nullptr));
        int partial = 0;
        for (int y = 0; y < 150; ++y)
            for (int x = 0; x < 200; ++x) {
                const int v = maskOf(b).getPixel(x, y);
                partial += v > 0 && v < 255;
            }
        // Checks both ways: some partial values with antialiasing, and not a single one without
        // it.
        EXPECT_EQ(partial > 0, antialias);
        EXPECT_EQ(maskOf(b).getPixel(100, 75), 255);
        EXPECT_EQ(maskOf(b).getPixel(3, 3), 0);
    }
}

// A progress callback that returns 0 at its first call, which asks the command to stop.
int refuse(TProgress) { return 0; }

TEST(AutoSelectTest, WhatFindsNothingRecordsNothing)
{
    // In the last row the seed, reference and operation are ones other tests succeed with, so the
    // refusal is what makes it fail.
    const struct {
        const char* what;
        int kind, reference, x, y, op, expand;
        TProgressFunc progress;
    } rows[] = {
        {"seed outside the canvas", k32, 0, -1, 10, kSelectReplace, 0, nullptr},
        {"seed outside the layer", k32, 1, 10, 300, kSelectReplace, 0, nullptr},
        {"a 16-bit layer", k16, 1, 10, 10, kSelectReplace, 0, nullptr},
        {"an unknown reference", k32, 2, 10, 10, kSelectReplace, 0, nullptr},
        {"an unknown operation", k32, 0, 10, 10, 4, 0, nullptr},
        {"a refused grow", k32, 0, 10, 10, kSelectAdd, 3, refuse},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        TCommandBench b({{row.kind, kTopLevel, kCurrent}});
        b.doc.select(TRect(5, 5, 20, 20));
        b->paintState()->wandMode = row.reference;
        // Copied after the selection is made, so the comparison at the end also shows that the
        // earlier selection survived.
        const TDocCopy before(*b);
        // Keeps the outcome of a row from depending on progress reported shortly before, which
        // could hold back the call to refuse.
        resetProgressThrottleForTest();
        EXPECT_FALSE(selectAuto(&b.controller, row.x, row.y, row.op, row.expand, row.progress));
        EXPECT_EQ(b.history.count(), 0);
        // A failed call must also close the command it opened, not just leave the history empty.
        EXPECT_FALSE(isCommandRunning(&b.controller));
        EXPECT_EQ(compareDocuments(*b, before.doc), "");
    }
}

// The active layer as the canvas shows it: a 32-bit layer's materials
// over its pixels, a vector layer's drawn objects.
TEST(AutoSelectTest, TheActiveLayerIsFloodedAsItIsShown)
{
    {
        TCommandBench b({{k32, kTopLevel, kCurrent}});
        CMangaLayer& layer = b.doc.layer(0);
        // With an offset other than zero, a region shifted by the layer's offset by mistake would
        // miss the expected bounds by (10, 20).
        layer.setOffset(10, 20);
        CImage32 picture(30, 20);
        picture.fill(kBlack);
        TMaterialPlacement place;
        place.setTransform(80, 90, 1, 1, 0);
        ASSERT_NE(layer.materials().addImage(picture, place, true), nullptr);
        // The expected region is read from the composite the materials are drawn into, not worked
        // out from the placement, and its centre serves as the seed.
        const TRect shown = layer.materials().composite.contentBounds();
        ASSERT_FALSE(shown.isNull());
        b->paintState()->wandMode = 1;
        b->paintState()->wandThreshold = 1;
        const int cx = shown.x + shown.width / 2, cy = shown.y + shown.height / 2;
        ASSERT_TRUE(selectAuto(&b.controller, cx, cy, kSelectReplace, 0, nullptr));
        EXPECT_EQ(maskOf(b).contentBounds(), shown) << "the material, where the canvas shows it";
    }
    {
        TCommandBench b({{kVector, kTopLevel, kCurrent}});
        CMangaLayer& layer = *b->currentLayer();
        CVectorObject* o = b->insertVectorObject(&layer, 0);
        ASSERT_NE(o, nullptr);
        // The object covers x 40..69 and y 50..69, so the seed (55, 60) is well inside it and (10,
        // 10) well outside.
        o->setRect(40, 50, 30, 20);
        o->props.color = kBlack;
        o->props.alpha = 255;
        b->paintState()->wandMode = 1;
        b->paintState()->wandThreshold = 1;
        ASSERT_TRUE(selectAuto(&b.controller, 55, 60, kSelectReplace, 0, nullptr));
        EXPECT_EQ(maskOf(b).getPixel(55, 60), 255);
        EXPECT_EQ(maskOf(b).getPixel(10, 10), 0) << "the transparent rest is another region";
    }
}

} // namespace
} // namespace vemo::test
