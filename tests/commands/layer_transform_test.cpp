/*
 * Checks the horizontal and vertical flips on single layers and on folders, with no selection, a
 * rectangular one or a shaped one. A test builds a small document, may paint and select in it, and
 * runs the command through the bench's controller. Without a selection the mirror spans the
 * canvas, and with one it stays inside the selection's content bounds. A folder's layers are
 * mirrored across the canvas even when something is selected. The results are judged by the undo
 * record, by single pixels or by the whole document after a second flip.
 */
#include "commands/layer_transform.h"

#include "_manga/manga_select.h"
#include "edit_command_fixture.h"

#include <gtest/gtest.h>

namespace vemo::test {
namespace {

// The undo record's name depends on what is current, a layer or a folder, so each command carries
// both expected names.
struct TFlipCommand {
    const char* layerName;
    const char* folderName;
    TUpdateFlags (*run)(CMangaEvent*);
};
const TFlipCommand kFlips[] = {{"Layer Mirror", "Folder Mirror", flipLayerHorizontal},
                               {"Layer Upside Down", "Folder Upside Down", flipLayerVertical}};

enum TSelectionCase { kNoSelection, kRectSelection, kShapeSelection };

void selectCase(TCommandBench& b, TSelectionCase s)
{
    if (s == kNoSelection)
        return;
    b.doc.select(TRect(5, 5, 30, 20));
    // In the shaped case the half-covered mask pixel at (40, 12) widens the content bounds from 30
    // columns to 36, which shifts the mirror axis.
    b->currentSelection()->mode = s == kRectSelection ? kSelectModeRect : kSelectModeShape;
    if (s == kShapeSelection)
        b->currentSelection()->mask.setPixel(40, 12, 128);
}

// Content across a tile edge as well as the builder's one pixel.
void paintMore(CMangaLayer& layer)
{
    // This strip lies to the right of both selections, which end at columns 34 and 40, so only a
    // flip without a selection carries it along.
    for (int x = 120; x < 140; ++x)
        paintContent(layer, x, 7);
    // Inside both selections and off their centre: the rectangle's flips send it to (33, 21) or to
    // (6, 8).
    paintContent(layer, 6, 21);
}

TEST(LayerTransformCommands, EveryKindFlipsUnderOneReversibleRecord)
{
    struct TCase {
        int kind;
        TSelectionCase selection;
        int recordType;
    };
    // The record type follows what the flip changes: the whole layer without a selection, just the
    // pixels in the rectangle at the layer's depth, or layer and selection together when the mask
    // moves too. The vector layer records itself whole even under a shaped selection.
    const TCase cases[] = {
        {k32, kNoSelection, kUndoLayer},      {k32, kRectSelection, kUndoRect32},
        {k32, kShapeSelection, kUndoLayerAndSelection},
        {k64, kNoSelection, kUndoLayer},      {k64, kRectSelection, kUndoRect64},
        {k64, kShapeSelection, kUndoLayerAndSelection},
        {k8, kNoSelection, kUndoLayer},       {k8, kRectSelection, kUndoRect8},
        {k8, kShapeSelection, kUndoLayerAndSelection},
        {k1, kNoSelection, kUndoLayer},       {k1, kRectSelection, kUndoRect1},
        {k1, kShapeSelection, kUndoLayerAndSelection},
        {kVector, kShapeSelection, kUndoLayer},
    };
    for (const TFlipCommand& flip : kFlips)
        for (const TCase& c : cases) {
            TCommandBench b({{c.kind, kTopLevel, kCurrent | kContent}}, 251, 199);
            paintMore(b.doc.layer(0));
            selectCase(b, c.selection);
            expectRecordedAndReversible(
                b, [&] { return flip.run(&b.controller); }, {flip.layerName, c.recordType},
                std::string(flip.layerName) + " kind " + std::to_string(c.kind) + " selection "
                    + std::to_string(int(c.selection)));
        }
}

TEST(LayerTransformCommands, TwoFlipsGiveTheDocumentBack)
{
    for (const TFlipCommand& flip : kFlips)
        for (TSelectionCase s : {kNoSelection, kRectSelection, kShapeSelection})
            for (int kind : {k1, k8, k32, k64}) {
                TCommandBench b({{kind, kTopLevel, kCurrent | kContent}}, 133, 257);
                paintMore(b.doc.layer(0));
                selectCase(b, s);
                const TDocCopy before(*b);
                ASSERT_NE(flip.run(&b.controller), 0u);
                // The second run undoes the first only if it mirrors in the same box. That holds
                // for a shape because its mask is mirrored within its own bounds: (40, 12) goes to
                // (5, 12) and back.
                ASSERT_NE(flip.run(&b.controller), 0u);
                EXPECT_EQ(compareDocuments(TDocCopy(*b).doc, before.doc), "")
                    << flip.layerName << " kind " << kind << " selection " << int(s);
            }
}

TEST(LayerTransformCommands, PixelsLandWhereTheFlipPutsThem)
{
    // A column goes to first + last - x of the mirrored span: 0 + 250 - 10 = 240 on the canvas, 5
    // + 34 - 10 = 29 in the rectangle, 5 + 40 - 10 = 35 in the shape.
    struct TCase {
        TSelectionCase selection;
        int flip; // index into kFlips
        int x, y; // where the pixel at (10, 10) goes
    };
    // The selection's content bounds are (5, 5, 30, 20), or (5, 5, 36, 20)
    // with the shaped selection's lone pixel at (40, 12).
    const TCase cases[] = {
        {kNoSelection, 0, 240, 10}, {kNoSelection, 1, 10, 188},
        {kRectSelection, 0, 29, 10}, {kRectSelection, 1, 10, 19},
        {kShapeSelection, 0, 35, 10}, {kShapeSelection, 1, 10, 19},
    };
    for (const TCase& c : cases) {
        TCommandBench b({{k32, kTopLevel, kCurrent | kContent}}, 251, 199);
        selectCase(b, c.selection);
        ASSERT_NE(kFlips[c.flip].run(&b.controller), 0u);
        const CImageTile32& grid = b.doc.layer(0).grid32;
        EXPECT_EQ(grid.getPixel(c.x, c.y), 0xFF102030u) << int(c.selection) << " " << c.flip;
        // The pixel has to be moved, not copied; no case maps (10, 10) onto itself.
        EXPECT_EQ(grid.getPixel(10, 10), 0u) << int(c.selection) << " " << c.flip;
    }
}

// A shaped selection moves only the selected pixels, and the selection
// moves with them.
TEST(LayerTransformCommands, ShapedSelectionLeavesTheRestInPlace)
{
    TCommandBench b({{k8, kTopLevel, kCurrent | kContent}}, 100, 100);
    CMangaLayer& layer = b.doc.layer(0);
    layer.grid8.setPixel(60, 10, 90); // inside the bounds, outside the selection
    b.doc.select(TRect(0, 0, 20, 20));
    CImageTile8& mask = b->currentSelection()->mask;
    // This lone pixel stretches the bounds to columns 0 to 79, so column x goes to 79 - x and the
    // content at 10 lands on 69.
    mask.setPixel(79, 10, 255);
    b->currentSelection()->mode = kSelectModeShape;
    ASSERT_NE(flipLayerHorizontal(&b.controller), 0u);
    EXPECT_EQ(layer.grid8.getPixel(69, 10), 200);
    EXPECT_EQ(layer.grid8.getPixel(10, 10), 0);
    EXPECT_EQ(layer.grid8.getPixel(60, 10), 90);
    // The reference was taken before the flip, so the command has to change this mask in place.
    // Column 61 now holds what was at 18, while 19 mirrors the unselected 60 and ends up clear.
    EXPECT_EQ(mask.getPixel(0, 10), 255);
    EXPECT_EQ(mask.getPixel(79, 10), 255);
    EXPECT_EQ(mask.getPixel(61, 10), 255);
    EXPECT_EQ(mask.getPixel(19, 10), 0);
}

TEST(LayerTransformCommands, FolderFlipsEveryLayerInsideWholly)
{
    for (const TFlipCommand& flip : kFlips) {
        TCommandBench b({{k32, 2, kContent}, {k64, 2, kContent}, {kFolder, kTopLevel, kCurrent}},
                        120, 90);
        selectCase(b, kRectSelection);
        expectRecordedAndReversible(
            b, [&] { return flip.run(&b.controller); }, {flip.folderName, kUndoLayersAt},
            flip.folderName);
    }
    TCommandBench b({{k32, 1, kContent}, {kFolder, kTopLevel, kCurrent}}, 120, 90);
    selectCase(b, kShapeSelection);
    ASSERT_NE(flipLayerHorizontal(&b.controller), 0u);
    // Across the 120 columns of the canvas 10 goes to 109; a mirror inside the shaped selection
    // would have put it at 35.
    EXPECT_EQ(b.doc.layer(0).grid32.getPixel(109, 10), 0xFF102030u);
}

TEST(LayerTransformCommands, KindsWithoutPixelsRecordNothing)
{
    TCommandBench b({{kText, kTopLevel, kCurrent}});
    const uint32_t serial = b.history.serial();
    (void)flipLayerVertical(&b.controller);
    EXPECT_EQ(b.history.serial(), serial);
}

} // namespace
} // namespace vemo::test
