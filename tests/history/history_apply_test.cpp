// Undo and redo of single entries: what each direction does, the refresh it
// asks of the view and the update flags it returns.
#include "doc_compare.h"
#include "history_fixture.h"

#include "_manga/layer_materials.h"
#include "history/history_apply.h"
#include "history/layer_extent.h"
#include "history/undo_history.h"

#include <gtest/gtest.h>

#include <vector>

namespace vemo::test {
namespace {

using namespace update_flag;

// Pushes a history record by hand, makes the edit it stands for, then runs undo and redo and
// checks the document, the returned flags and the reported type. A record that saves old state has
// to be pushed before the edit; one for an added layer, material or vector object is pushed after
// it. The class here replaces the view and keeps what it was asked to do; tests that don't look at
// the refresh pass nullptr instead. The fixture builds the same document from the same kind and
// seed, so a second one can serve as the expected state.
class CRecordingView : public CHistoryView {
public:
    void centerCanvas() override { ++centred; }
    void invalidateAll() override { ++invalidated; }
    void updateArea(int x, int y, int width, int height, const TViewUpdateOptions&) override
    {
        // Kept in call order and in the caller's coordinates, so a test can compare the exact area
        // and not just that some refresh came.
        areas.push_back(TRect(x, y, width, height));
    }
    void updateView() override { ++updated; }

    int centred = 0;
    int invalidated = 0;
    int updated = 0;
    std::vector<TRect> areas;
};

// The numbers are sums of update_flag bits: 17 is LAYER | NAVI (1 + 16), 33 is LAYER | NAVI_R (1 +
// 32), 129 is LAYER | OBJECT_R (1 + 128) and 2720 is NAVI_R | OBJECT_R | CHILD_R | LAYER_R (32 +
// 128 + 512 + 2048). Plain numbers pin the values themselves, so renumbering a flag fails here
// even where tests that use the names still pass. The last two rows expect no flags.
TEST(HistoryApplyTest, FlagsPerType)
{
    const struct {
        int type;
        TUpdateFlags flags;
    } table[] = {
        {kUndoRect32, 17},        {kUndoMaskRect, 17},      {kUndoPenStrokeMove, 17},
        {kUndoMaterial, 32},      {kUndoLayerOffset, 33},   {kUndoMaterialOrder, 33},
        {kUndoVectorAdded, 129},  {kUndoRotateCanvas, 161}, {kUndoVectorShift, 161},
        {kUndoSelection, 256},    {kUndoDpi, 512},          {kUndoBackground, 544},
        {kUndoLayerMove, 2080},   {kUndoMergeDown, 2080},   {kUndoLayerAdd, 2208},
        {kUndoMaskRemoved, 2208}, {kUndoDocument, 2720},    {kUndoLayerOrder, 2720},
        {46, 0},                  {-1, 0},
    };
    for (const auto& row : table)
        EXPECT_EQ(historyUpdateFlags(row.type), row.flags) << row.type;
}

TEST(HistoryApplyTest, NothingToApply)
{
    TTestDocument t(kLayerType32Bit);
    CMangaUndo history(t.doc.get());
    // Starts at 5 so that the check for -1 can't pass on a variable nobody wrote.
    int type = 5;
    EXPECT_EQ(undo(t.doc.get(), nullptr, &history, &type), 0u);
    EXPECT_EQ(type, -1);

    // One record pushed and none undone: the position is 1 and there is nothing to redo, which is
    // the case the next call needs.
    ASSERT_TRUE(history.pushDpi(600, 300, ""));
    ASSERT_TRUE(t.doc->strokeBuffers().coverage8.resize(256, 256));
    t.doc->strokeBuffers().coverage8.setPixel(1, 1, 9);
    EXPECT_EQ(redo(t.doc.get(), nullptr, &history, &type), 0u);
    EXPECT_EQ(type, -1);
    EXPECT_EQ(t.doc->strokeBuffers().coverage8.getPixel(1, 1), 0); // cleared all the same
    // 2 is not a direction applyHistory takes, so the record is left alone: no flags, and the
    // position stays 1.
    EXPECT_EQ(applyHistory(2, t.doc.get(), nullptr, &history, &type), 0u);
    EXPECT_EQ(history.position(), 1);
}

// The rectangle covers x 130 to 139 and y 5 to 14, inside the 128-pixel cell that starts at (128,
// 0). The view is asked for the whole cell on the canvas, so the layer's offset is added: 128 -
// 128 = 0.
TEST(HistoryApplyTest, RegionRefreshesItsCellsMovedByTheOffset)
{
    TTestDocument t(kLayerType32Bit);
    CMangaLayer& layer = *t.doc->layerAt(0);
    layer.setOffset(-128, 0);
    CMangaUndo history(t.doc.get());
    ASSERT_TRUE(history.pushRect32(layer.grid32, TRect(130, 5, 10, 10), 0, "Fill (Rect)"));
    // Written after the push, so the record starts without this colour. The redo below can show it
    // only because the undo kept the current pixels when it put the old ones back.
    layer.grid32.setPixel(131, 6, 0xFF010203u);
    CRecordingView view;
    int type = -1;
    EXPECT_EQ(undo(t.doc.get(), &view, &history, &type), LAYER | NAVI);
    EXPECT_EQ(type, kUndoRect32);
    ASSERT_EQ(view.areas.size(), 1u);
    EXPECT_EQ(view.areas[0], TRect(0, 0, 128, 128)); // cell (128, 0) moved by -128
    EXPECT_EQ(view.invalidated, 0);
    EXPECT_NE(layer.grid32.getPixel(131, 6), 0xFF010203u);
    EXPECT_EQ(redo(t.doc.get(), &view, &history, &type), LAYER | NAVI);
    EXPECT_EQ(layer.grid32.getPixel(131, 6), 0xFF010203u);
}

// An 8-bit layer under a halftone screen shows its dots: undoing and redoing
// a fill of a region screens that region again, as a fresh screening of
// the whole layer would.
TEST(HistoryApplyTest, AHalftoneLayersDotsFollowItsPixelsThroughUndoAndRedo)
{
    TTestDocument t(kLayerType8Bit);
    CMangaLayer& layer = *t.doc->layerAt(0);
    layer.setHalftone(kHalftoneYLine, 75, true);
    layer.grid8.setTileUniform(0, 0, 96);
    layer.rebuildHalftonePreview();
    CMangaUndo history(t.doc.get());
    const TRect rect(130, 5, 60, 40);
    ASSERT_TRUE(history.pushRect8(layer.grid8, rect, 0, "Fill (Rect)"));
    for (int y = rect.y; y < rect.y + rect.height; ++y)
        for (int x = rect.x; x < rect.x + rect.width; ++x)
            layer.grid8.setPixel(x, y, 160);
    // Screens just the filled rectangle. The first assert below checks that this equals a full
    // screening, so a later mismatch comes from the undo or the redo.
    layer.updateHalftoneRect(rect);
    // Copies the current dots, screens the whole layer again and compares; an empty string means
    // no difference. The rebuild leaves grid1 freshly screened, so a check also resets the dots
    // for the next step.
    const auto screenedAfresh = [&] {
        const CImageTile1 now(layer.grid1);
        layer.rebuildHalftonePreview();
        return compareGridPixels(now, layer.grid1);
    };
    ASSERT_EQ(screenedAfresh(), "");
    undo(t.doc.get(), nullptr, &history, nullptr);
    // Guards the comparison: if the undo did nothing, the old dots would still match the old
    // pixels. The fixture paints 8-bit layers with 0, 50 and 255, so 160 comes from the fill.
    ASSERT_NE(layer.grid8.getPixel(140, 10), 160);
    EXPECT_EQ(screenedAfresh(), "") << "after the undo";
    redo(t.doc.get(), nullptr, &history, nullptr);
    ASSERT_EQ(layer.grid8.getPixel(140, 10), 160);
    EXPECT_EQ(screenedAfresh(), "") << "after the redo";
}

// pushDpi gets the old and the new value, so its undo gives 600 although the test never sets that.
// The background record is pushed before the change and knows the old state alone; its redo can
// give the dark colour because the undo took over the newer state.
TEST(HistoryApplyTest, DpiAndBackground)
{
    TTestDocument t(kLayerType8Bit);
    CMangaUndo history(t.doc.get());
    ASSERT_TRUE(history.pushDpi(600, 350, ""));
    t.doc->setDpi(350);
    ASSERT_TRUE(history.pushBackground(*t.doc, "Change Background Color"));
    t.doc->setCheckerBackground(false);
    t.doc->setBackgroundColor(0xFF102030u);

    EXPECT_EQ(undo(t.doc.get(), nullptr, &history, nullptr), NAVI_R | CHILD_R);
    EXPECT_TRUE(t.doc->isCheckerBackground());
    EXPECT_EQ(t.doc->backgroundColor(), 0xFFFFFFFFu);
    EXPECT_EQ(undo(t.doc.get(), nullptr, &history, nullptr), CHILD_R);
    EXPECT_EQ(t.doc->dpi(), 600);
    redo(t.doc.get(), nullptr, &history, nullptr);
    EXPECT_EQ(t.doc->dpi(), 350);
    redo(t.doc.get(), nullptr, &history, nullptr);
    EXPECT_FALSE(t.doc->isCheckerBackground());
    EXPECT_EQ(t.doc->backgroundColor(), 0xFF102030u);
}

// The first pass removes a layer, the second also halves the width to 192. Only the second may
// centre the view; doing so at an unchanged size would shift the canvas under the user for
// nothing.
TEST(HistoryApplyTest, WholeDocumentRecentresOnlyWhenTheSizeChanged)
{
    for (const bool resize : {false, true}) {
        TTestDocument t(kLayerType32Bit);
        CMangaUndo history(t.doc.get());
        ASSERT_TRUE(history.pushDocument(*t.doc, "Resize", nullptr));
        if (resize)
            t.doc->setSize(kDocW / 2, kDocH);
        t.doc->layers().removeAt(0);
        CRecordingView view;
        EXPECT_EQ(undo(t.doc.get(), &view, &history, nullptr), 2720u);
        EXPECT_EQ(view.centred, resize ? 1 : 0);
        EXPECT_EQ(t.doc->width(), kDocW);
        EXPECT_EQ(t.doc->layerCount(), 5);
        EXPECT_GE(view.invalidated, 1);
        EXPECT_EQ(view.updated, 1);
    }
}

// A record that takes the removed layers instead of copying them: undo puts
// those very layers back, redo takes them into the record again, and any
// number of rounds gives the exact documents; a stack whose shape changed
// behind the history's back keeps the layers it has.
TEST(HistoryApplyTest, WholeDocumentRecordHoldingTheRemovedLayers)
{
    TTestDocument t(kLayerType32Bit);
    CMangaDoc& doc = *t.doc;
    TTestDocument before(kLayerType32Bit);
    copyDocument(doc, *before.doc);
    // The addresses tell the very same objects from equal copies. They stay valid while the layers
    // are out of the stack because the record then holds them.
    CMangaLayer* first = doc.layerAt(0);
    CMangaLayer* third = doc.layerAt(2);
    CMangaUndo history(&doc);
    // Takes indices 2 and 0 out of the stack itself, with no removeAt by the caller. Ids 1, 2, 3,
    // 4, 5 become 2, 4, 5, so index 0 has id 2 and index 1 has id 4.
    ASSERT_TRUE(history.pushDocumentTaking(doc, {2, 0}, "Merge All"));
    ASSERT_EQ(doc.layerCount(), 3);
    EXPECT_EQ(doc.layerAt(0)->id(), 2);
    EXPECT_EQ(doc.layerAt(1)->id(), 4);
    // Layers held by the record have to count in its memory. The figure in KB is widened before
    // the multiplication, so a large layer can't overflow an int.
    EXPECT_GT(history.memoryUsage(), int64_t(first->memoryUsageKB()) * 1024);
    // The command goes on to change the layers it kept.
    doc.layerAt(0)->grid32.setPixel(5, 5, 0xFF0000FFu);
    doc.setBackgroundColor(0xFF102030u);
    TTestDocument after(kLayerType32Bit);
    copyDocument(doc, *after.doc);

    // Two rounds, because the layers change hands in both directions, and a layer lost or taken
    // twice might not show until the second.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(undo(&doc, nullptr, &history, nullptr), NAVI_R | OBJECT_R | CHILD_R | LAYER_R);
        EXPECT_EQ(compareDocuments(doc, *before.doc), "");
        EXPECT_EQ(doc.layerAt(0), first);
        EXPECT_EQ(doc.layerAt(2), third);
        EXPECT_NE(redo(&doc, nullptr, &history, nullptr), 0u);
        EXPECT_EQ(compareDocuments(doc, *after.doc), "");
    }

    ASSERT_NE(undo(&doc, nullptr, &history, nullptr), 0u);
    // Takes the folder at the top out without a record, so the stack no longer has the shape the
    // record left. The redo must still reach the final document, folder included.
    doc.layers().removeAt(4);
    ASSERT_NE(redo(&doc, nullptr, &history, nullptr), 0u);
    EXPECT_EQ(compareDocuments(doc, *after.doc), "");
    // The record lost its layers with the changed stack: its undo is
    // refused and changes nothing.
    EXPECT_EQ(undo(&doc, nullptr, &history, nullptr), 0u);
    EXPECT_EQ(compareDocuments(doc, *after.doc), "");
}

TEST(HistoryApplyTest, LayerAddAndDelete)
{
    TTestDocument t(kLayerType32Bit);
    CMangaDoc& doc = *t.doc;
    CMangaUndo history(&doc);
    doc.setCurrentLayer(1);
    CMangaLayer* added = newLayer(doc, kLayerType32Bit, 50);
    added->grid32.setPixel(9, 9, 0xFF0000FFu);
    ASSERT_TRUE(doc.layers().insert(added, 3));
    doc.setCurrentLayer(3);
    // Pushed after the insert, with the new index and the layer that was current before. The undo
    // has to keep the removed layer, since the redo brings back id 50 with its painted pixel.
    ASSERT_TRUE(history.pushLayerAdd(3, 1, "Layer Add (Folder)"));

    EXPECT_EQ(undo(&doc, nullptr, &history, nullptr), 2208u);
    EXPECT_EQ(doc.layerCount(), 5);
    EXPECT_EQ(doc.currentLayerIndex(), 1);
    redo(&doc, nullptr, &history, nullptr);
    ASSERT_EQ(doc.layerCount(), 6);
    EXPECT_EQ(doc.layerAt(3)->id(), 50);
    EXPECT_EQ(doc.layerAt(3)->grid32.getPixel(9, 9), 0xFF0000FFu);
    EXPECT_EQ(doc.currentLayerIndex(), 3);

    // The layer must still be in the stack here, as the record reads it through this reference.
    ASSERT_TRUE(history.pushLayerDeleted(*doc.layerAt(2), 2, "Layer (Delete)"));
    const int deletedId = doc.layerAt(2)->id();
    doc.layers().removeAt(2);
    undo(&doc, nullptr, &history, nullptr);
    EXPECT_EQ(doc.layerAt(2)->id(), deletedId);
    EXPECT_EQ(doc.currentLayerIndex(), 2);
    redo(&doc, nullptr, &history, nullptr);
    EXPECT_EQ(doc.layerCount(), 5);
    // Redoing a delete selects the layer below, 2 - 1 = 1, whereas undoing it selects the layer
    // that came back.
    EXPECT_EQ(doc.currentLayerIndex(), 1);
}

TEST(HistoryApplyTest, CombineInFolder)
{
    TTestDocument t(kLayerType32Bit);
    CMangaDoc& doc = *t.doc;
    CMangaUndo history(&doc);
    // Same kind and default seed as t, so it equals the starting document without a copy.
    TTestDocument before(kLayerType32Bit);
    ASSERT_TRUE(history.pushLayerOrder(doc, "Combine In Folder"));
    CMangaLayer* folder = newLayer(doc, kLayerTypeFolder, 60);
    // From index 0 up the ids are now 1, 2, 60, 3, 4, 5. The later move takes the destination
    // first, so id 3 goes from index 3 to 1, giving 1, 3, 2, 60, 4, 5 with the folder above its
    // three children.
    ASSERT_TRUE(doc.layers().insert(folder, 2));
    doc.layerAt(0)->setParentId(60);
    doc.layerAt(1)->setParentId(60);
    doc.layers().move(1, 3); // a third layer joins the folder
    doc.layerAt(1)->setParentId(60);
    TTestDocument after(kLayerType32Bit);
    copyDocument(doc, *after.doc);

    undo(&doc, nullptr, &history, nullptr);
    EXPECT_EQ(compareDocuments(doc, *before.doc), "");
    redo(&doc, nullptr, &history, nullptr);
    EXPECT_EQ(compareDocuments(doc, *after.doc), "");
}

// One axis of a piece w long placed at x, against an extent of w0. In these rows the offset is 0
// or x rounded down to a multiple of 128, and offset + paste gives x again: -128 + 88 = -40. The
// size grows by what sticks out: 1000 + 128 = 1128 to the left, 910 + 200 = 1110 to the right. At
// exactly -128 no further cell is added.
TEST(HistoryApplyTest, ExtentRule)
{
    const struct {
        int x, w, w0;
        int offset, paste, size;
    } table[] = {
        {-40, 200, 1000, -128, 88, 1128},
        {910, 200, 1000, 0, 910, 1110},
        {10, 200, 1000, 0, 10, 1000},
        {-128, 50, 1000, -128, 0, 1128},
    };
    for (const auto& row : table) {
        int offset = 0, paste = 0, size = 0;
        fitExtentAxis(row.x, row.w, row.w0, offset, paste, size);
        EXPECT_EQ(offset, row.offset) << row.x;
        EXPECT_EQ(paste, row.paste) << row.x;
        EXPECT_EQ(size, row.size) << row.x;
    }
}

// A move off the canvas and back keeps every pixel where it was on the canvas.
TEST(HistoryApplyTest, LayerMoveKeepsContentMovedOffTheCanvas)
{
    TTestDocument t(kLayerType32Bit);
    CMangaDoc& doc = *t.doc;
    CMangaLayer& layer = *doc.layerAt(3);
    layer.removeMask();
    layer.grid32.clear();
    layer.grid32.setPixel(5, 5, 0xFF0000FFu);
    layer.grid32.setPixel(300, 200, 0xFF00FF00u);
    CMangaUndo history(&doc);
    ASSERT_TRUE(history.pushLayerOffset(layer, 3, -100, 30, "Move Layer"));
    fitLayerExtent(layer, -100, 30);
    // Reads by canvas position. The grid may begin off the canvas, so the layer's offset is taken
    // off first: with an offset of -128, canvas x -95 is grid x 33. The offset is read anew on
    // each call because undo and redo can change it.
    auto onCanvas = [&](int x, int y) {
        return layer.grid32.getPixel(x - layer.offsetX(), y - layer.offsetY());
    };
    EXPECT_EQ(onCanvas(-95, 35), 0xFF0000FFu); // off the canvas, kept
    EXPECT_EQ(onCanvas(200, 230), 0xFF00FF00u);
    EXPECT_EQ(undo(&doc, nullptr, &history, nullptr), LAYER | NAVI_R);
    EXPECT_EQ(onCanvas(5, 5), 0xFF0000FFu);
    EXPECT_EQ(onCanvas(300, 200), 0xFF00FF00u);
    redo(&doc, nullptr, &history, nullptr);
    EXPECT_EQ(onCanvas(-95, 35), 0xFF0000FFu);
}

TEST(HistoryApplyTest, Materials)
{
    TTestDocument t(kLayerType32Bit);
    CMangaDoc& doc = *t.doc;
    CMangaLayer& layer = *doc.layerAt(0);
    CMaterialList& list = layer.materials();
    CMangaUndo history(&doc);

    TMaterialPlacement frame;
    frame.setFrameRect(10, 20, 110, 220, 3);
    frame.color = 0xFF00FF00u;
    ASSERT_NE(list.add(frame, true, true), nullptr);
    // A frame has no picture, so an empty grid goes into its record.
    ASSERT_TRUE(history.pushMaterialAdded(layer, 0, CImageTile32(), "Add Material (Koma)"));
    TMaterialPlacement poly;
    poly.setPolygon({{0, 0}, {50, 0}, {25, 40}}, 2);
    poly.color = 0xFFFF0000u;
    ASSERT_NE(list.add(poly, false, true), nullptr);
    ASSERT_TRUE(history.pushMaterialAdded(layer, 0, CImageTile32(), "Add Material (Koma)"));
    // Must come before the point moves, as it saves the placement. No material index is passed:
    // the record is of the list's current material, here the polygon just added.
    ASSERT_TRUE(history.pushMaterial(layer, 0, "Move Material"));
    list.items.at(1)->placement.points[2] = TPointD(99, 99);
    ASSERT_TRUE(history.pushMaterialOrder(layer, 0, 1, 0, "Lower"));
    list.items.move(0, 1);

    EXPECT_EQ(undo(&doc, nullptr, &history, nullptr), LAYER | NAVI_R); // order
    EXPECT_EQ(list.items.at(1)->kind, kMaterialFramePoly);
    EXPECT_EQ(undo(&doc, nullptr, &history, nullptr), NAVI_R); // placement
    EXPECT_EQ(list.items.at(1)->placement.points[2].y, 40.0);
    undo(&doc, nullptr, &history, nullptr); // the polygon goes
    ASSERT_EQ(list.count(), 1);
    undo(&doc, nullptr, &history, nullptr); // the frame goes
    EXPECT_EQ(list.count(), 0);

    // Replays frame, polygon, placement and order, so the polygon ends at index 0 with its moved
    // point and the frame at index 1. Colour, width and corners are read as well, because both
    // materials had left the list and come back from their records.
    for (int i = 0; i < 4; ++i)
        redo(&doc, nullptr, &history, nullptr);
    ASSERT_EQ(list.count(), 2);
    const CMaterial& first = *list.items.at(0);
    const CMaterial& second = *list.items.at(1);
    EXPECT_EQ(first.kind, kMaterialFramePoly);
    EXPECT_EQ(first.placement.points[2].x, 99.0);
    EXPECT_EQ(first.placement.color, 0xFFFF0000u);
    EXPECT_EQ(first.placement.fw, 2);
    EXPECT_EQ(second.kind, kMaterialFrameRect);
    EXPECT_EQ(second.placement.y1, 220.0);
    EXPECT_EQ(second.placement.fw, 3);
}

TEST(HistoryApplyTest, VectorObjects)
{
    TTestDocument t(kLayerType32Bit);
    CMangaDoc& doc = *t.doc;
    CMangaLayer* layer = newLayer(doc, kLayerTypeVector, 70);
    ASSERT_TRUE(doc.layers().insert(layer, 0));
    CVectorObject* rect = doc.insertVectorObject(layer, 0);
    rect->props.kind = kVectorRect;
    rect->rect = TRect(10, 10, 50, 50);
    CMangaUndo history(&doc);

    CVectorObject* line = doc.insertVectorObject(layer, 1);
    line->props.kind = kVectorLine;
    line->points = {{0, 0}, {10, 10}};
    ASSERT_TRUE(history.pushVectorAdded(0, 1, "Add (Line)"));
    layer->vectorObjects().select({0, 1});
    // The caller passes no object list; the record reads the selection, hence indices 0 and 1. The
    // edit below moves by 2 and -2, the shift cut toward zero. Rounding to nearest would give 3
    // and -3, and the undo would miss the starting place.
    ASSERT_TRUE(history.pushVectorShift(*layer, 0, 2.9, -2.9, "Move Vector"));
    ASSERT_EQ(history.lastEntry()->indices, (std::vector<int32_t>{0, 1}));
    rect->rect.translate(2, -2);
    for (TPointD& p : line->points) {
        p.x += 2;
        p.y -= 2;
    }
    ASSERT_TRUE(history.pushVectorObject(*rect, 0, 0, "Anchor (Move)"));
    rect->rect = TRect(0, 0, 5, 5);

    EXPECT_EQ(undo(&doc, nullptr, &history, nullptr), LAYER | NAVI_R | OBJECT_R);
    // rect still points at the live object, so the undo has to write the old values into it and
    // not put another object in its place.
    EXPECT_EQ(rect->rect, TRect(12, 8, 50, 50));
    EXPECT_EQ(undo(&doc, nullptr, &history, nullptr), LAYER | NAVI_R | OBJECT_R);
    EXPECT_EQ(rect->rect, TRect(10, 10, 50, 50)); // 2.9 moves by 2
    EXPECT_EQ(line->points[1].x, 10.0);
    EXPECT_EQ(undo(&doc, nullptr, &history, nullptr), LAYER | OBJECT_R);
    EXPECT_EQ(layer->vectorObjects().objects().count(), 1);
    redo(&doc, nullptr, &history, nullptr);
    ASSERT_EQ(layer->vectorObjects().objects().count(), 2);
    // Read through the list, because undoing the add took the object out and the line pointer need
    // not be the one that came back.
    EXPECT_EQ(layer->vectorObjects().objects().at(1)->kind(), kVectorLine);
}

// A liquify stroke's record brings back the pending displacement (and its
// stroke-end copy); the commit's record makes it pending again on undo and
// drops it on redo, with the layers' pixels in the rectangle.
TEST(HistoryApplyTest, LiquifyStrokeAndCommit)
{
    TTestDocument t(kLayerType32Bit);
    CMangaDoc& doc = *t.doc;
    doc.resizeStrokeBuffers();
    CStrokeBuffers& buffers = doc.strokeBuffers();
    ASSERT_EQ(buffers.displacement64.width, kDocW);
    const TRect rect(0, 0, 256, 128);
    CMangaUndo history(&doc);
    // Pushed before the stroke's displacement is written, so its undo leaves an empty grid. The
    // commit's record is pushed before the grid is cleared, so its undo gives the mark back.
    ASSERT_TRUE(history.pushLiquify(doc, {0}, buffers.displacement64, rect, "Liquify"));
    buffers.displacement64.setPixel(10, 10, 0x0001000000010000ull);
    ASSERT_TRUE(history.pushLiquifyDone(doc, {0}, buffers.displacement64, rect, "Liquify Done"));
    buffers.displacement64.clear();
    doc.layerAt(0)->grid32.setPixel(20, 20, 0xFF0A0B0Cu);
    // The colour the commit writes: undoing the commit has to take it away, and the last redo has
    // to bring it back.
    const uint32_t before = 0xFF0A0B0Cu;

    EXPECT_EQ(undo(&doc, nullptr, &history, nullptr), 2720u);
    EXPECT_EQ(buffers.displacement64.getPixel(10, 10), 0x0001000000010000ull);
    EXPECT_EQ(buffers.displacementSpare.getPixel(10, 10), 0x0001000000010000ull);
    EXPECT_NE(doc.layerAt(0)->grid32.getPixel(20, 20), before);
    EXPECT_EQ(undo(&doc, nullptr, &history, nullptr), 2720u);
    EXPECT_EQ(buffers.displacement64.getPixel(10, 10), 0u);
    redo(&doc, nullptr, &history, nullptr);
    EXPECT_EQ(buffers.displacement64.getPixel(10, 10), 0x0001000000010000ull);
    redo(&doc, nullptr, &history, nullptr);
    EXPECT_EQ(buffers.displacement64.getPixel(10, 10), 0u);
    EXPECT_EQ(doc.layerAt(0)->grid32.getPixel(20, 20), before);
}

// A pen layer's stroke record: undo drops the stroke it added, redo puts
// the same stroke back.
TEST(HistoryApplyTest, PenLayerStroke)
{
    TTestDocument t(kLayerType32Bit);
    CMangaDoc& doc = *t.doc;
    CMangaLayer* pen = newLayer(doc, kLayerTypePen, 80);
    ASSERT_TRUE(doc.layers().insert(pen, 0));
    CMangaUndo history(&doc);
    // Pushed before the stroke is appended, so the undo has to find the stroke added since and
    // keep it for the redo; the seed coming back shows that it did.
    ASSERT_TRUE(history.pushRect32Pen(pen->grid32, TRect(0, 0, 50, 50), 0, "Brush"));
    TPenLayerStroke stroke;
    stroke.seed = 1234;
    stroke.bounds = TRect(1, 2, 3, 4);
    pen->penStrokes().strokes.push_back(stroke);
    pen->grid32.setPixel(5, 5, 0xFF332211u);

    EXPECT_EQ(undo(&doc, nullptr, &history, nullptr), LAYER | NAVI);
    EXPECT_EQ(pen->penStrokes().strokeCount(), 0);
    EXPECT_EQ(pen->grid32.getPixel(5, 5), 0u);
    redo(&doc, nullptr, &history, nullptr);
    ASSERT_EQ(pen->penStrokes().strokeCount(), 1);
    EXPECT_EQ(pen->penStrokes().strokes[0].seed, 1234);
    EXPECT_EQ(pen->grid32.getPixel(5, 5), 0xFF332211u);
}

// Moved pen strokes: undo moves the listed strokes back by the record's
// offset, redo moves them again; the others stay.
TEST(HistoryApplyTest, PenStrokesMoved)
{
    TTestDocument t(kLayerType32Bit);
    CMangaDoc& doc = *t.doc;
    CMangaLayer* pen = newLayer(doc, kLayerTypePen, 80);
    ASSERT_TRUE(doc.layers().insert(pen, 0));
    for (int s = 0; s < 2; ++s) {
        TPenLayerStroke stroke;
        for (int i = 0; i < 3; ++i) {
            TPenSample p;
            // Sample i of stroke s lies at x = 10.25 + 20i, y = 30.5 + 40s, so sample 2 of stroke
            // 1 is at (50.25, 70.5). These values and the offset are exact binary fractions, which
            // lets EXPECT_EQ compare them.
            p.set(10.25 + 20.0 * i, 30.5 + 40.0 * s, 0.5, 0.0, 100 + i);
            stroke.samples.addSample(p);
        }
        pen->penStrokes().strokes.push_back(stroke);
    }
    CMangaUndo history(&doc);
    ASSERT_TRUE(history.pushPenStrokeMove(0, 7.5, -3.25, {1}, "Move Pen"));
    pen->penStrokes().moveStrokes({1}, 7.5, -3.25);
    const auto at = [&](int s, int i) { return pen->penStrokes().strokes[size_t(s)].samples.sample(i); };

    int type = -1;
    EXPECT_EQ(undo(&doc, nullptr, &history, &type), LAYER | NAVI);
    EXPECT_EQ(type, kUndoPenStrokeMove);
    EXPECT_EQ(at(1, 2).x, 50.25);
    EXPECT_EQ(at(1, 2).y, 70.5);
    EXPECT_EQ(at(0, 0).x, 10.25);
    redo(&doc, nullptr, &history, nullptr);
    EXPECT_EQ(at(1, 0).x, 17.75);
    EXPECT_EQ(at(1, 0).y, 67.25);
    EXPECT_EQ(at(0, 0).y, 30.5);
}

// The record names layer 0, a 32-bit layer with no pen strokes to move. The undo still uses the
// record up: the position drops to 0 and the type is reported, yet the flags are 0. So flags of 0
// don't mean that no step was taken; a type of -1 does.
TEST(HistoryApplyTest, OperationsTheDocumentLacksChangeNothing)
{
    TTestDocument t(kLayerType32Bit);
    CMangaUndo history(t.doc.get());
    ASSERT_TRUE(history.pushPenStrokeMove(0, 3, 4, {0}, "Move"));
    int type = -1;
    EXPECT_EQ(undo(t.doc.get(), nullptr, &history, &type), 0u);
    EXPECT_EQ(type, kUndoPenStrokeMove);
    EXPECT_EQ(history.position(), 0);
    EXPECT_TRUE(history.canRedo());
}

// A canvas rotation record holds the turn alone: undo turns back, redo
// turns again, each giving the exact document, masks of their own size and
// selections included.
TEST(HistoryApplyTest, RotationRecordTurnsBackAndAgain)
{
    for (int mode = kRotateRight; mode <= kRotateUpsideDown; ++mode) {
        SCOPED_TRACE(mode);
        TTestDocument t(kLayerType32Bit), before(kLayerType32Bit), after(kLayerType32Bit);
        t.doc->selectionAt(0)->mask.setPixel(30, 20, 255);
        before.doc->selectionAt(0)->mask.setPixel(30, 20, 255);
        CMangaUndo history(t.doc.get());
        ASSERT_TRUE(history.pushRotateCanvas(mode, "Rotate"));
        ASSERT_TRUE(turnDocumentAsRecorded(*t.doc, mode, false, nullptr));
        copyDocument(*t.doc, *after.doc);
        // Guards against a turn that does nothing, with which the undo check would pass for free.
        EXPECT_NE(compareDocuments(*t.doc, *before.doc), "");
        CRecordingView view;
        int type = -1;
        EXPECT_EQ(undo(t.doc.get(), &view, &history, &type), historyUpdateFlags(kUndoRotateCanvas));
        EXPECT_EQ(type, kUndoRotateCanvas);
        EXPECT_EQ(compareDocuments(*t.doc, *before.doc), "") << "undo";
        // The document is 384 by 320, so a quarter turn swaps unequal sides and the view is
        // centred; the modes after kRotateLeft leave it where it is. Checked before the redo,
        // which may centre again.
        EXPECT_EQ(view.centred, mode <= kRotateLeft ? 1 : 0);
        EXPECT_NE(redo(t.doc.get(), &view, &history, &type), 0u);
        EXPECT_EQ(compareDocuments(*t.doc, *after.doc), "") << "redo";
    }
    TTestDocument t(kLayerType32Bit);
    EXPECT_FALSE(turnDocumentAsRecorded(*t.doc, 5, false, nullptr));
}

} // namespace
} // namespace vemo::test
