// The frame the edit commands share: the current-layer record and commit,
// the coverage bounds, the mip level rule, the liquify commit that comes
// ahead of a command's own record, and the command-running flag.
#include "edit_command_fixture.h"

#include "_manga/layer_mask.h"
#include "_manga/manga_select.h"
#include "commands/edit_command.h"
#include "commands/layer_property_commands.h"
#include "image/image_base.h"
#include "render/view_cache.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vemo::test {
namespace {

// Exercises the helpers that edit commands share by calling them on a small document and
// inspecting the history entries, tile grids, returned rectangles and flags they leave.
// Table-driven tests that need a document build a new one per row, so no record or liquify
// displacement carries over. Layer offset, selection, edit target and the pending liquify flag are
// the inputs that steer the helpers. Pixel areas come out in whole 128-pixel tiles, so a single
// marked pixel stands for its whole tile.
TEST(EditCommandTest, CurrentLayerRecordCoversTheSelectionInLayerPixels)
{
    enum TSelect { kNoSelection, kOneTile, kAll };
    // The offset shifts the rect in the first row but not in the second: with everything selected
    // the record covers the layer's own 256 by 256 pixels, starting at (0, 0).
    const struct {
        const char* what;
        int kind;
        int offsetX, offsetY;
        TSelect selection;
        int type; // -1: no record
        TRect rect;
    } table[] = {
        {"tile at (128, 0), offset (10, 20)", k32, 10, 20, kOneTile, kUndoRect32,
         TRect(118, -20, 128, 128)},
        {"select all: uniform tiles only", k32, 10, 20, kAll, kUndoRect32, TRect(0, 0, 256, 256)},
        {"no selection, 64 bits", k64, 0, 0, kNoSelection, kUndoRect64, TRect(0, 0, 256, 256)},
        {"8 bits", k8, 0, 0, kOneTile, kUndoRect8, TRect(128, 0, 128, 128)},
        {"1 bit", k1, 0, 0, kNoSelection, kUndoRect1, TRect(0, 0, 256, 256)},
        {"16 bits get no record", k16, 0, 0, kOneTile, -1, TRect()},
        {"nor do folders", kFolder, 0, 0, kNoSelection, -1, TRect()},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.what);
        TCommandBench b({{row.kind, kTopLevel, kCurrent}});
        b->currentLayer()->setOffset(row.offsetX, row.offsetY);
        CMangaSelect& selection = *b->currentSelection();
        // Pixel (130, 5) lies in the tile at canvas (128, 0). Taking off the layer offset (10, 20)
        // gives (118, -20) in layer pixels, so a record's rect may start at a negative coordinate.
        if (row.selection == kOneTile)
            selection.mask.setPixel(130, 5, 255);
        else if (row.selection == kAll)
            selection.mask.fill(255);
        // The call also succeeds for the layer kinds that get no record, so the return value does
        // not tell whether one was pushed; the history count does.
        ASSERT_TRUE(pushUndoCurrentLayer(&b.controller, "Fill (Rect)"));
        if (row.type < 0) {
            EXPECT_EQ(b.history.count(), 0);
            continue;
        }
        ASSERT_EQ(b.history.count(), 1);
        EXPECT_EQ(b.history.lastEntry()->type, row.type);
        EXPECT_EQ(b.history.lastEntry()->name, "Fill (Rect)");
        EXPECT_EQ(show(b.history.lastEntry()->rect), show(row.rect));
    }
}

TEST(EditCommandTest, CurrentLayerCommitCompactsAndRefreshes)
{
    TCommandBench b({{k32, kTopLevel, kCurrent}});
    CMangaLayer& layer = *b->currentLayer();
    // Gives every pixel of tile column 0, row 1 the same colour, which lets the commit replace the
    // tile's pixels by one fill value.
    for (int y = 128; y < 256; ++y)
        for (int x = 0; x < 128; ++x)
            layer.grid32.setPixel(x, y, 0xFF00FF00u);
    b->currentSelection()->mask.fill(255);
    b->clearModified();
    commitCurrentLayer(&b.controller);
    // The null pointer shows that the pixel storage is gone, and the fill value below shows that
    // the colour survived it.
    EXPECT_EQ(layer.grid32.tile(0, 1), nullptr);
    EXPECT_EQ(layer.grid32.fillValue(0, 1), 0xFF00FF00u);
    EXPECT_TRUE(b->isModified());
    EXPECT_TRUE(layer.isChanged());

    // Neither a record nor a refresh for a 16-bit layer.
    TCommandBench deep({{k16, kTopLevel, kCurrent}});
    deep->clearModified();
    commitCurrentLayer(&deep.controller);
    EXPECT_FALSE(deep->isModified());
}

TEST(EditCommandTest, CoverageBoundsInTargetPixels)
{
    // The coverage pixel (130, 5) marks the tile at (128, 0). The target rect is that tile less
    // the offset of whatever is edited: (118, -20) for the layer, (125, -3) for the mask. The
    // selection is matched by tile, not by pixel: (200, 100) shares the tile and keeps the target,
    // while (5, 5) lies in another tile and empties it. The canvas rect stays the same in both
    // cases.
    const struct {
        const char* what;
        bool editMask;
        TRect selected; // painted into the selection; null for none
        TRect canvas;
        TRect target;
    } table[] = {
        {"layer offset", false, TRect(), TRect(128, 0, 128, 128), TRect(118, -20, 128, 128)},
        {"selection on the same cell", false, TRect(200, 100, 2, 2), TRect(128, 0, 128, 128),
         TRect(118, -20, 128, 128)},
        {"selection elsewhere", false, TRect(5, 5, 2, 2), TRect(128, 0, 128, 128), TRect()},
        {"mask offset", true, TRect(), TRect(128, 0, 128, 128), TRect(125, -3, 128, 128)},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.what);
        CTestDoc doc({{k32, kTopLevel, kCurrent | kMaskEdit}});
        CMangaLayer& layer = doc.layer(0);
        layer.setOffset(10, 20);
        layer.mask()->setOffset(3, 3);
        // The other rows edit the layer's own pixels, so its offset (10, 20) applies instead of
        // the mask's (3, 3).
        if (!row.editMask)
            layer.setEditTarget(0);
        if (!row.selected.isNull())
            doc.select(row.selected);
        CImageTile8 coverage(256, 256);
        coverage.setPixel(130, 5, 255);
        TRect canvas, target;
        coverageBounds(layer, doc->currentSelection(), coverage, canvas, target);
        EXPECT_EQ(show(canvas), show(row.canvas));
        EXPECT_EQ(show(target), show(row.target));
    }
}

TEST(EditCommandTest, MipLevelOfAScale)
{
    // The level is the deepest halving that is still at least as large as the scale, so what
    // remains is a reduction by more than one half up to one. For 0.3 that is level 1 at 0.5, with
    // a residual of 0.6; 0.51 stays at level 0 while exactly 0.5 moves to level 1. Scales above 1
    // stay at level 0. Level 9 is the last one: 2^-10 would need level 10 and gives -1.
    const struct {
        double scale;
        int level;
        double levelScale;
    } table[] = {
        {4.0, 0, 1.0},    {0.51, 0, 1.0},          {0.5, 1, 0.5},
        {0.3, 1, 0.5},    {0.25, 2, 0.25},         {0.0011, 9, std::ldexp(1.0, -9)},
        {std::ldexp(1.0, -10), -1, -7.0},
    };
    for (const auto& row : table) {
        // -7.0 is a marker no valid scale produces, so the row that returns -1 can show that both
        // outputs were left unwritten.
        double levelScale = -7.0, residual = -7.0;
        EXPECT_EQ(mipLevelForScale(row.scale, levelScale, residual), row.level) << row.scale;
        EXPECT_EQ(levelScale, row.levelScale) << row.scale;
        if (row.level >= 0)
            EXPECT_DOUBLE_EQ(residual, row.scale / row.levelScale) << row.scale;
        else
            EXPECT_EQ(residual, -7.0);
    }
}

TEST(EditCommandTest, MaskRefreshNeedsAMask)
{
    TCommandBench b({{k32, kTopLevel, kCurrent}});
    b->clearModified();
    // The layer is built without a mask, so both calls return 0 and must not mark the document
    // changed.
    EXPECT_EQ(refreshMaskRect(&b.view, b->currentLayer(), 0, 0, 10, 10), 0);
    EXPECT_EQ(refreshMask(&b.view, b->currentLayer()), 0);
    EXPECT_FALSE(b->isModified());
}

// A pending liquify becomes its own record ahead of the command's.
TEST(EditCommandTest, PendingLiquifyIsCommittedFirst)
{
    for (bool pending : {false, true}) {
        SCOPED_TRACE(pending ? "after liquify strokes" : "nothing pending");
        TCommandBench b({{k32, kTopLevel, kCurrent | kContent}});
        b->resizeStrokeBuffers();
        CImageTile64& displacement = b->strokeBuffers().displacement64;
        // The value packs 3 into the top 16 bits and 2 into bits 16 to 31. Tile (0, 0) spans 0 to
        // 127; grown by at most 4 it reaches from -4 to 131, and whole tiles widen that to -128 to
        // 255, a side of 384.
        if (pending)
            displacement.setPixel(5, 5, (uint64_t(3) << 48) | (uint64_t(2) << 16));
        EXPECT_NE(setOpacityCommand(&b.controller, 100), 0u);
        ASSERT_EQ(b.history.count(), pending ? 2 : 1);
        EXPECT_EQ(b.history.lastEntry()->name, "Opacity");
        if (pending) {
            // The opacity record is the newest, so the liquify entry sits one place before it, two
            // below the head.
            const TUndoEntry& first = b.history.entryAt(b.history.head() - 2);
            EXPECT_EQ(first.name, "Liquify Done");
            EXPECT_EQ(first.type, kUndoLiquifyDone);
            // The used tile grown by the largest displacement (2 and 3
            // pixels, plus one) and widened to whole tiles.
            EXPECT_EQ(show(first.rect), show(TRect(-128, -128, 384, 384)));
        }
        EXPECT_FALSE(displacement.hasContent());
    }
}

// Only the pending flag that liquify strokes set asks for the commit; a
// displacement without it is not guessed at, and the commit clears the flag.
TEST(EditCommandTest, PendingLiquifyFollowsItsFlag)
{
    struct TCase {
        const char* name;
        bool flag;
        bool liquifyTool;
        int records;
    } const cases[] = {
        {"displacement without the flag", false, false, 0},
        {"flag set, liquify tool current", true, true, 0},
        {"flag set, another tool", true, false, 1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TCommandBench b({{k32, kTopLevel, kCurrent | kContent}});
        b->resizeStrokeBuffers();
        b->strokeBuffers().displacement64.setPixel(5, 5, uint64_t(1) << 16);
        b->setLiquifyPending(c.flag);
        // The row without the flag uses the brush as well, so the missing flag alone holds its
        // commit back.
        if (c.liquifyTool)
            b->toolState()->setLiquify();
        else
            b->toolState()->setBrush();
        commitLiquifyIfPending(&b.controller);
        EXPECT_EQ(b.history.count(), c.records);
        // The flag survives in just the middle row, where it was set and the current liquify tool
        // kept the commit from happening.
        EXPECT_EQ(b->isLiquifyPending(), c.records == 0 && c.flag);
        EXPECT_EQ(b->strokeBuffers().displacement64.hasContent(), c.records == 0);
    }
}

// A liquify whose record cannot be stored is dropped rather than left in
// the layers without a record.
TEST(EditCommandTest, UnrecordableLiquifyIsDropped)
{
    TCommandBench b({{k32, kTopLevel, kCurrent | kContent}});
    b->resizeStrokeBuffers();
    b->strokeBuffers().displacement64.setPixel(5, 5, uint64_t(1) << 16);
    b->setLiquifyPending(true);
    {
        // Image allocations fail while this scope lives, so the record cannot be stored. The
        // braces end it before the checks below.
        CImageAllocFailScope failAll(0);
        EXPECT_FALSE(commitLiquify(&b.controller));
    }
    EXPECT_EQ(b.history.count(), 0);
    EXPECT_FALSE(b->strokeBuffers().displacement64.hasContent());
    EXPECT_FALSE(b->isLiquifyPending()) << "nothing is left to commit";
}

// Object rectangles are canvas rectangles already: the layer's offset is not
// added to what the view is told to draw again.
TEST(EditCommandTest, ObjectRectRefreshInvalidatesTheCanvasRectAsGiven)
{
    TCommandBench b({{kVector, kTopLevel, kCurrent | kContent}});
    CMangaLayer& layer = *b->currentLayer();
    // A nonzero offset makes a mistaken shift visible: adding it would give (35, 46), subtracting
    // it (-25, -34), instead of (5, 6).
    layer.setOffset(30, 40);
    ASSERT_NE(b->viewCache(), nullptr);
    // Taken after the setup, so the changes asked for later leave out those made while building
    // and moving the layer.
    const uint64_t seen = b->viewCache()->changeSerial();
    b->clearModified();
    refreshVectorObjectRect(&b.controller, &layer, nullptr, 5, 6, 7, 8);
    TViewChanges changes;
    (void)b->viewCache()->changesSince(seen, changes);
    EXPECT_FALSE(changes.all);
    // The loop below would pass on an empty list, so at least one rect is required first.
    ASSERT_FALSE(changes.rects.empty());
    for (const TRect& r : changes.rects)
        EXPECT_EQ(show(r), show(TRect(5, 6, 7, 8)));
    EXPECT_TRUE(b->isModified());
}

TEST(EditCommandTest, CommandRunningFlagIsHeldByItsScope)
{
    TCommandBench b({{k32, kTopLevel, kCurrent}});
    TCommandBench other({{k32, kTopLevel, kCurrent}});
    EXPECT_FALSE(isCommandRunning(&b.controller));
    {
        CCommandRunningScope running(&b.controller);
        EXPECT_TRUE(isCommandRunning(&b.controller));
        EXPECT_EQ(b.controller.commandRunning, 1);
        // The state belongs to one controller, so a command running on one document does not block
        // another.
        EXPECT_FALSE(isCommandRunning(&other.controller));
        {
            // The inner scope ends at once; its end must bring back the state it found, not reset
            // the flag.
            CCommandRunningScope nested(&b.controller);
        }
        EXPECT_TRUE(isCommandRunning(&b.controller)) << "an inner scope must not clear it";
    }
    EXPECT_FALSE(isCommandRunning(&b.controller));
    // A null controller is accepted and counts as having no command running.
    EXPECT_FALSE(isCommandRunning(nullptr));
}

} // namespace
} // namespace vemo::test
