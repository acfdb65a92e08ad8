// Layer and document snapshots through undo and redo: masks of their own
// size, 16-bit layers, selections whose mode disagrees with their pixels,
// region and dirty-cell records, and the stream readers on bad bytes.
#include "doc_compare.h"
#include "history_fixture.h"

#include "history/history_apply.h"
#include "history/history_push.h"
#include "history/undo_history.h"
#include "history/undo_snapshot.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace vemo::test {
namespace {

// Undo of the last entry must give `before`, redo `after`.
void expectUndoRedo(CMangaDoc& doc, CMangaUndo& history, const CMangaDoc& before,
                    const CMangaDoc& after, const std::string& what)
{
    int type = -1;
    EXPECT_NE(undo(&doc, nullptr, &history, &type), 0u) << what;
    EXPECT_EQ(compareDocuments(doc, before), "") << what << " undo";
    EXPECT_NE(redo(&doc, nullptr, &history, &type), 0u) << what;
    EXPECT_EQ(compareDocuments(doc, after), "") << what << " redo";
    EXPECT_NE(undo(&doc, nullptr, &history, &type), 0u) << what;
    EXPECT_EQ(compareDocuments(doc, before), "") << what << " second undo";
}

struct TRecordCase {
    const char* what;
    std::function<bool(CMangaUndo&, CMangaDoc&)> push;
    std::function<void(CMangaDoc&)> edit;
};

// Records and edits that rebuild a layer from a whole-layer snapshot.
std::vector<TRecordCase> wholeLayerRecords(int index)
{
    return {
        {"layer", [=](CMangaUndo& h, CMangaDoc& d) { return h.pushLayer(*d.layerAt(index), index, "Cut"); },
         [=](CMangaDoc& d) {
             d.layerAt(index)->removeMask();
             withKindGrid(*d.layerAt(index), [](auto& g) { g.fill(1); });
         }},
        {"document", [](CMangaUndo& h, CMangaDoc& d) { return h.pushDocument(d, "Resize", nullptr); },
         [=](CMangaDoc& d) { d.layers().removeAt(index); }},
        {"listed layers", [=](CMangaUndo& h, CMangaDoc& d) {
             return h.pushLayers(d, {index}, false, "Layer (to 32bpp)");
         },
         [=](CMangaDoc& d) {
             withKindGrid(*d.layerAt(index), [](auto& g) { g.clear(); });
             d.layerAt(index)->mask()->resize(10, 10);
         }},
        {"layer deleted", [=](CMangaUndo& h, CMangaDoc& d) {
             return h.pushLayerDeleted(*d.layerAt(index), index, "Layer (Delete)");
         },
         [=](CMangaDoc& d) {
             d.layers().removeAt(index);
             d.setCurrentLayer(index - 1);
         }},
        {"mask removed", [=](CMangaUndo& h, CMangaDoc& d) {
             return h.pushMaskRemoved(*d.layerAt(index), index, "Remove Mask");
         },
         [=](CMangaDoc& d) { d.layerAt(index)->removeMask(); }},
    };
}

// Layer 2 of the fixture has a mask larger than the layer, placed off the
// canvas, with pixels beyond the layer's size: all of them come back.
TEST(UndoSnapshotTest, MaskOfItsOwnSizeKeepsAllItsTiles)
{
    for (const TRecordCase& c : wholeLayerRecords(2)) {
        TTestDocument work(kLayerType8Bit), before(kLayerType8Bit), after(kLayerType8Bit);
        const CLayerMask& mask = *work.doc->layerAt(2)->mask();
        const int maskWidth = mask.width();
        ASSERT_GT(maskWidth, work.doc->width());
        ASSERT_NE(mask.image.getPixel(kDocW + 250, kDocH + 150), 0);
        CMangaUndo history(work.doc.get());
        ASSERT_TRUE(c.push(history, *work.doc)) << c.what;
        c.edit(*work.doc);
        copyDocument(*work.doc, *after.doc);
        expectUndoRedo(*work.doc, history, *before.doc, *after.doc, c.what);
        EXPECT_EQ(work.doc->layerAt(2)->mask()->width(), maskWidth) << c.what;
        EXPECT_EQ(work.doc->layerAt(2)->mask()->image.getPixel(kDocW + 250, kDocH + 150), 0xFFFF)
            << c.what;
    }
}

// 16-bit layers have no region records; their pixels live through every
// whole-layer and whole-document record.
TEST(UndoSnapshotTest, SixteenBitPixelsSurviveWholeLayerRecords)
{
    for (const TRecordCase& c : wholeLayerRecords(1)) {
        TTestDocument work(kLayerType16Bit), before(kLayerType16Bit), after(kLayerType16Bit);
        ASSERT_TRUE(work.doc->layerAt(1)->grid16.hasContent());
        CMangaUndo history(work.doc.get());
        ASSERT_TRUE(c.push(history, *work.doc)) << c.what;
        c.edit(*work.doc);
        copyDocument(*work.doc, *after.doc);
        expectUndoRedo(*work.doc, history, *before.doc, *after.doc, c.what);
    }
}

// A canvas change leaves the grid a text or pen layer keeps its picture in
// at its own size while the other grids take the canvas size: every record
// that rebuilds the layer gives each grid back at the size it had.
TEST(UndoSnapshotTest, GridsOfTheirOwnSizeKeepThem)
{
    for (int kind : {kLayerTypeText, kLayerTypePen}) {
        for (const TRecordCase& c : wholeLayerRecords(2)) {
            SCOPED_TRACE(kind);
            const auto reshape = [kind](CMangaDoc& d) {
                CMangaLayer& layer = *d.layerAt(2);
                layer.setType(kind);
                ASSERT_TRUE(layer.grid32.resize(kDocW + 40, kDocH - 60));
                if (kind == kLayerTypeText) {
                    ASSERT_TRUE(layer.grid8.resize(kDocW - 100, kDocH));
                }
                layer.grid32.setPixel(kDocW + 20, 7, 0xFF102030u);
            };
            TTestDocument work(kLayerType32Bit), before(kLayerType32Bit), after(kLayerType32Bit);
            reshape(*work.doc);
            reshape(*before.doc);
            CMangaUndo history(work.doc.get());
            ASSERT_TRUE(c.push(history, *work.doc)) << c.what;
            c.edit(*work.doc);
            copyDocument(*work.doc, *after.doc);
            expectUndoRedo(*work.doc, history, *before.doc, *after.doc, c.what);
            const CMangaLayer& back = *work.doc->layerAt(2);
            EXPECT_EQ(back.grid32.width, kDocW + 40) << c.what;
            EXPECT_EQ(back.grid8.width, kind == kLayerTypeText ? kDocW - 100 : kDocW) << c.what;
            EXPECT_EQ(back.grid32.getPixel(kDocW + 20, 7), 0xFF102030u) << c.what;
        }
    }
}

// The selection record's mode says "none" or "all" while the mask holds
// another shape (a moved selection keeps its old mode): undo brings back the
// recorded pixels, and the recorded mode as data.
TEST(UndoSnapshotTest, SelectionUndoRestoresThePixelsWhateverTheMode)
{
    for (const int recordedMode : {kSelectModeNone, kSelectModeAll, kSelectModeRect}) {
        TTestDocument t(kLayerType32Bit);
        CMangaSelect& s = *t.doc->currentSelection();
        s.mode = recordedMode;
        CImageTile8 recorded(s.mask);
        CMangaUndo history(t.doc.get());
        const TRect whole(s.mask.width, s.mask.height);
        ASSERT_TRUE(history.pushSelection(s.mask, whole, 0, s.mode, "Select (Move)"));
        s.mask.clear();
        std::mt19937 rng(4);
        paintRect(s.mask, TRect(200, 100, 60, 60), rng);
        s.mode = kSelectModeShape;
        CImageTile8 edited(s.mask);

        ASSERT_EQ(undo(t.doc.get(), nullptr, &history, nullptr), update_flag::CHILD);
        EXPECT_EQ(compareGrids(s.mask, recorded), "") << recordedMode;
        EXPECT_EQ(s.mode, recordedMode);
        ASSERT_NE(redo(t.doc.get(), nullptr, &history, nullptr), 0u);
        EXPECT_EQ(compareGrids(s.mask, edited), "") << recordedMode;
        EXPECT_EQ(s.mode, kSelectModeShape);
    }
}

TEST(UndoSnapshotTest, SelectionSnapshotResizesMaskAndLevels)
{
    CMangaSelect source;
    ASSERT_TRUE(source.resize(1000, 300));
    source.mask.setPixel(999, 299, 255);
    source.mode = kSelectModeShape;
    TSelectionSnapshot snapshot;
    ASSERT_TRUE(captureSelectionMask(source, CTileStream::kBlockSnappy, snapshot));

    CMangaSelect target;
    ASSERT_TRUE(target.resize(64, 64));
    target.mask.setPixel(3, 3, 255);
    ASSERT_TRUE(restoreSelectionMask(snapshot, target));
    EXPECT_EQ(compareGrids(target.mask, source.mask), "");
    EXPECT_EQ(target.mode, kSelectModeShape);
    const int widths[] = {500, 250, 126, 62, 32, 16, 8, 4, 2, 1};
    for (unsigned k = 1; k <= 10; ++k)
        EXPECT_EQ(target.levels.level(k)->width, widths[k - 1]) << "level " << k;
}

// A region record puts back only the cells its rectangle touched.
TEST(UndoSnapshotTest, RegionRecordRestoresOnlyItsCells)
{
    TTestDocument t(kLayerType32Bit);
    CMangaLayer& layer = *t.doc->layerAt(0);
    layer.grid32.clear();
    CMangaUndo history(t.doc.get());
    ASSERT_TRUE(history.pushLayersRegion(*t.doc, {0}, TRect(10, 10, 20, 20), true, "Brushes"));
    const CUndoLayer& snapshot = *history.lastEntry()->docSnapshot->layers[0];
    EXPECT_EQ(snapshot.effect32, nullptr); // the saved tiles were empty
    layer.grid32.setPixel(15, 15, 0xFF0000FFu);  // inside the record
    layer.grid32.setPixel(300, 300, 0xFF00FF00u); // outside it
    undo(t.doc.get(), nullptr, &history, nullptr);
    EXPECT_EQ(layer.grid32.getPixel(15, 15), 0u);
    EXPECT_EQ(layer.grid32.getPixel(300, 300), 0xFF00FF00u);
    redo(t.doc.get(), nullptr, &history, nullptr);
    EXPECT_EQ(layer.grid32.getPixel(15, 15), 0xFF0000FFu);
}

// Both snapshot restores leave the layer and the folder holding it marked
// changed, which the fast save reads: a region snapshot too (the record of
// an erase through several layers), in either direction.
TEST(UndoSnapshotTest, RestoresMarkTheLayerAndItsFolderChanged)
{
    TTestDocument t(kLayerType32Bit);
    CMangaDoc& doc = *t.doc;
    CMangaLayer& layer = *doc.layerAt(1);
    CMangaLayer& folder = *doc.layerAt(4);
    layer.setParentId(folder.id());
    CMangaUndo history(&doc);
    const std::vector<std::function<bool()>> pushes = {
        [&] { return history.pushLayersRegion(doc, {1}, TRect(10, 10, 200, 90), false, "Brushes"); },
        [&] { return history.pushLayer(layer, 1, "Filter (Gauss)"); },
    };
    for (size_t i = 0; i < pushes.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(pushes[i]());
        layer.grid32.setPixel(15, 15, 0xFF0000FFu);
        for (int direction : {0, 1}) {
            doc.clearChangedFlags();
            EXPECT_NE(applyHistory(direction, &doc, nullptr, &history, nullptr), 0u) << direction;
            EXPECT_TRUE(layer.isChanged()) << direction;
            EXPECT_TRUE(folder.isChanged()) << direction;
            EXPECT_FALSE(doc.layerAt(0)->isChanged()) << direction;
        }
    }
}

// A stroke's record keeps exactly its dirty cells, and its rectangle is the
// union of the dirty rectangles.
TEST(UndoSnapshotTest, StrokeRecordKeepsOnlyTheDirtyCells)
{
    TTestDocument t(kLayerType8Bit);
    CMangaLayer& layer = *t.doc->layerAt(0);
    layer.grid8.clear();
    CDirtyGrid dirty(kDocW, kDocH, 128);
    dirty.markRect(TRect(5, 5, 10, 10));
    dirty.markRect(TRect(300, 200, 20, 20));
    CMangaUndo history(t.doc.get());
    ASSERT_TRUE(history.pushRegions8(layer.grid8, dirty, 0, "Brush"));
    const TUndoEntry& e = *history.lastEntry();
    EXPECT_EQ(e.rect, TRect(5, 5, 315, 215));
    ASSERT_TRUE(hasTileData(e.stream8.get()));
    EXPECT_EQ(e.stream8->stream().data()[0], 2); // two cells
    layer.grid8.setPixel(6, 6, 9);
    layer.grid8.setPixel(310, 210, 9);
    layer.grid8.setPixel(200, 10, 9); // a cell the stroke did not touch
    undo(t.doc.get(), nullptr, &history, nullptr);
    EXPECT_EQ(layer.grid8.getPixel(6, 6), 0);
    EXPECT_EQ(layer.grid8.getPixel(310, 210), 0);
    EXPECT_EQ(layer.grid8.getPixel(200, 10), 9);
}

// Dirty-cell streams read back like stored ones, uniform cells included.
TEST(UndoSnapshotTest, DirtyCellStreamsRoundTripEveryDepth)
{
    CImageTile1 g1(384, 320);
    CImageTile8 g8(384, 320);
    CImageTile16 g16(384, 320);
    CImageTile32 g32(384, 320);
    CImageTile64 g64(384, 320);
    auto check = [&](auto& grid, auto value, auto load) {
        grid.setPixel(1, 1, value);
        grid.setTileUniform(1, 0, value);
        const std::vector<TRect> cells = {TRect(0, 0, 128, 128), TRect(128, 0, 128, 128),
                                          TRect(256, 0, 128, 128), TRect(512, 512, 128, 128)};
        for (int mode : {CTileStream::kBlockRaw, CTileStream::kBlockSnappy}) {
            auto copy = grid;
            copy.clear();
            CTileStream stream(mode);
            ASSERT_TRUE(storeDirtyCells(stream, grid, cells));
            ASSERT_TRUE(load(stream, copy)) << mode;
            EXPECT_EQ(compareGrids(copy, grid), "") << mode;
        }
    };
    check(g1, uint8_t(1), [](CTileStream& s, CImageTile1& g) { return s.loadTiles1(g); });
    check(g8, uint8_t(77), [](CTileStream& s, CImageTile8& g) { return s.loadTiles8(g); });
    check(g16, uint16_t(4000), [](CTileStream& s, CImageTile16& g) { return s.loadTiles16(g); });
    check(g32, 0xFF112233u, [](CTileStream& s, CImageTile32& g) { return s.loadTiles32(g); });
    check(g64, uint64_t(0xFFFF00001111ull),
          [](CTileStream& s, CImageTile64& g) { return s.loadTiles64(g); });
}

TEST(UndoSnapshotTest, ReinsertAtZeroMakesTheLayerCurrentAndAloneSelected)
{
    TTestDocument t(kLayerType32Bit);
    CUndoLayer snapshot;
    ASSERT_TRUE(snapshot.capture(*t.doc->layerAt(3)));
    const int count = t.doc->layerCount();
    const int firstId = t.doc->layerAt(0)->id();
    ASSERT_TRUE(reinsertLayer(*t.doc, snapshot, 0));
    EXPECT_EQ(t.doc->layerCount(), count + 1);
    EXPECT_EQ(t.doc->currentLayerIndex(), 0);
    EXPECT_EQ(t.doc->flaggedCount(), 1);
    EXPECT_EQ(t.doc->layerAt(1)->id(), firstId);
    EXPECT_EQ(compareLayers(*t.doc->layerAt(0), *t.doc->layerAt(4)), "");
}

// Stream bytes are read as outside data: a damaged stream reports failure
// and leaves the grid as it was.
TEST(UndoSnapshotTest, DamagedStreamLeavesTheGridAlone)
{
    CImageTile32 grid(384, 320);
    grid.setPixel(7, 7, 0xFF445566u);
    std::unique_ptr<CTileStream> stream = storeGridTiles(grid, nullptr, CTileStream::kBlockSnappy);
    ASSERT_NE(stream, nullptr);
    std::vector<uint8_t> bytes(stream->stream().data(),
                               stream->stream().data() + stream->stream().length());
    CImageTile32 target(384, 320);
    target.setPixel(100, 100, 0xFF000001u);
    const CImageTile32 untouched(target);
    // The count, a column, a kind and a block length (the block itself has no
    // checksum to fail).
    for (size_t at : {size_t(0), size_t(4), size_t(12), size_t(16)}) {
        std::vector<uint8_t> damaged = bytes;
        damaged[at] ^= 0x5A;
        ASSERT_TRUE(stream->stream().assign(damaged.data(), int64_t(damaged.size())));
        EXPECT_FALSE(restoreTiles32(stream.get(), target)) << at;
        EXPECT_EQ(compareGrids(target, untouched), "") << at;
    }
    // Cut short.
    ASSERT_TRUE(stream->stream().assign(bytes.data(), int64_t(bytes.size() / 2)));
    EXPECT_FALSE(restoreTiles32(stream.get(), target));
    EXPECT_EQ(compareGrids(target, untouched), "");
}

} // namespace
} // namespace vemo::test
