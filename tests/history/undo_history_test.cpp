// The ring of the undo history: slots, counters, dropping undone entries,
// the memory budget and its trimming, and pushes that cannot store what
// their undo needs.
#include "history_fixture.h"

#include "core/memory_stream.h"
#include "history/history_apply.h"
#include "history/undo_history.h"
#include "image/image_base.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace vemo::test {
namespace {

constexpr int64_t kTile32 = 65536;

// Records an entry holding `tiles` copied 32-bit tiles (each counted as
// 65536 bytes), named by its number.
void pushSized(CMangaUndo& history, int tiles, int number)
{
    TUndoEntry* e = history.beginPush();
    e->type = kUndoMaterialAdded;
    e->name = std::to_string(number);
    e->grid32 = std::make_unique<CImageTile32>(128 * (tiles > 0 ? tiles : 1), 128);
    for (int c = 0; c < tiles; ++c)
        e->grid32->getOrCreateTile(c, 0);
    history.endPush();
}

std::vector<std::string> liveNames(CMangaUndo& history)
{
    std::vector<std::string> names;
    for (int i = history.count(); i > 0; --i)
        names.push_back(history.entryAt(history.head() - i).name);
    return names;
}

struct TTrimCase {
    const char* what;
    std::vector<int> tiles; // per push, oldest first
    int limitTiles;
    std::vector<std::string> survivors;
};

class UndoHistoryTrim : public ::testing::TestWithParam<TTrimCase> {};

TEST_P(UndoHistoryTrim, KeepsTheNewestEntriesThatFit)
{
    const TTrimCase& c = GetParam();
    CMangaUndo history(nullptr);
    history.setMemoryLimit(c.limitTiles * kTile32);
    for (size_t i = 0; i < c.tiles.size(); ++i)
        pushSized(history, c.tiles[i], int(i));
    EXPECT_EQ(liveNames(history), c.survivors) << c.what;
    // Every slot outside the kept entries was freed.
    EXPECT_LE(history.memoryUsage(), std::max<int64_t>(history.memoryLimit(),
                                                        c.tiles.back() * kTile32));
}

INSTANTIATE_TEST_SUITE_P(
    Table, UndoHistoryTrim,
    ::testing::Values(TTrimCase{"all fit", {3, 3, 3}, 10, {"0", "1", "2"}},
                      TTrimCase{"exactly the budget still fits", {5, 5}, 10, {"0", "1"}},
                      TTrimCase{"the entry crossing the budget goes", {3, 3, 3, 3}, 10,
                                {"1", "2", "3"}},
                      TTrimCase{"older entries go with it", {1, 1, 9, 1}, 10, {"2", "3"}},
                      TTrimCase{"the newest stays even alone over budget", {3, 3, 11}, 10, {"2"}},
                      TTrimCase{"entries without memory are never trimmed", {0, 0, 0, 0}, 0,
                                {"0", "1", "2", "3"}}));

TEST(UndoHistoryTest, BudgetIsCountedIn64Bits)
{
    CMangaUndo history(nullptr);
    EXPECT_EQ(history.memoryLimit(), int64_t(64) << 20);
    history.setMemoryLimit(int64_t(5) << 32);
    EXPECT_EQ(history.memoryLimit(), int64_t(5) << 32);
}

TEST(UndoHistoryTest, RingOf128ReusesTheOldestSlot)
{
    TTestDocument t(kLayerType32Bit);
    CMangaUndo history(t.doc.get());
    for (int i = 0; i < 128; ++i)
        ASSERT_TRUE(history.pushDpi(i, i + 1, std::to_string(i)));
    EXPECT_EQ(history.count(), 128);
    EXPECT_EQ(history.head(), 0);
    EXPECT_EQ(history.serial(), 129u);
    ASSERT_TRUE(history.pushDpi(7, 8, "128"));
    EXPECT_EQ(history.count(), 128);
    EXPECT_EQ(history.head(), 1);
    EXPECT_EQ(history.entryAt(0).name, "128");
    EXPECT_EQ(liveNames(history).front(), "1");
    EXPECT_EQ(history.position(), 129);
    EXPECT_EQ(t.doc->changeCount(), 129);
}

TEST(UndoHistoryTest, PushAfterUndoDropsTheUndoneEntries)
{
    TTestDocument t(kLayerType32Bit);
    CMangaUndo history(t.doc.get());
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(history.pushDpi(100 + i, 101 + i, std::to_string(i)));
    for (int i = 0; i < 3; ++i)
        ASSERT_NE(undo(t.doc.get(), nullptr, &history, nullptr), 0u);
    EXPECT_EQ(history.redoOffset(), -3);
    EXPECT_TRUE(history.canRedo());
    ASSERT_TRUE(history.pushDpi(1, 2, "new"));
    EXPECT_EQ(history.count(), 3);
    EXPECT_FALSE(history.canRedo());
    EXPECT_EQ(liveNames(history), (std::vector<std::string>{"0", "1", "new"}));
    EXPECT_EQ(history.entryAt(2).name, "new"); // the slot of the first undone entry
}

TEST(UndoHistoryTest, CountersThroughUndoAndRedo)
{
    TTestDocument t(kLayerType32Bit);
    CMangaUndo history(t.doc.get());
    EXPECT_FALSE(history.canUndo());
    EXPECT_FALSE(history.canRedo());
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(history.pushDpi(100 + i, 101 + i, ""));
    for (int i = 0; i < 3; ++i)
        undo(t.doc.get(), nullptr, &history, nullptr);
    EXPECT_FALSE(history.canUndo());
    EXPECT_TRUE(history.canRedo());
    EXPECT_EQ(history.position(), 0);
    EXPECT_EQ(t.doc->changeCount(), 0);
    EXPECT_EQ(history.serial(), 7u); // never falls back
    redo(t.doc.get(), nullptr, &history, nullptr);
    EXPECT_TRUE(history.canUndo());
    EXPECT_TRUE(history.canRedo());
    EXPECT_EQ(history.position(), 1);
    EXPECT_EQ(t.doc->changeCount(), 1);

    history.clear();
    EXPECT_EQ(history.count(), 0);
    EXPECT_EQ(history.position(), 0);
    EXPECT_FALSE(history.canRedo());
    EXPECT_EQ(history.serial(), 8u);
    history.clear();
    EXPECT_EQ(history.serial(), 8u);
}

TEST(UndoHistoryTest, DroppedEntriesCountUntilTheirSlotIsReused)
{
    CMangaUndo history(nullptr);
    pushSized(history, 2, 0);
    pushSized(history, 3, 1);
    pushSized(history, 4, 2);
    // Two steps back (without a document nothing is recaptured), then a new
    // push drops both undone entries but reuses only the first one's slot.
    ASSERT_NE(history.takeUndoEntry(nullptr), nullptr);
    ASSERT_NE(history.takeUndoEntry(nullptr), nullptr);
    pushSized(history, 1, 3);
    EXPECT_EQ(liveNames(history), (std::vector<std::string>{"0", "3"}));
    EXPECT_EQ(history.memoryUsage(), (2 + 1 + 4) * kTile32);
    pushSized(history, 1, 4); // takes the slot entry 2 still held
    EXPECT_EQ(history.memoryUsage(), (2 + 1 + 1) * kTile32);
}

TEST(UndoHistoryTest, PushesWithNothingToRecordLeaveTheHistoryAlone)
{
    TTestDocument t(kLayerType8Bit);
    CMangaUndo history(t.doc.get());
    CMangaLayer& layer = *t.doc->layerAt(0);
    EXPECT_TRUE(history.pushRect8(layer.grid8, TRect(), 0, "Fill (Rect)"));
    CDirtyGrid clean(kDocW, kDocH, 128);
    EXPECT_TRUE(history.pushRegions8(layer.grid8, clean, 0, "Brush"));
    EXPECT_EQ(history.count(), 0);
    EXPECT_EQ(history.serial(), 1u);
    // A selection push always records, with 0 cells for a null rectangle.
    CMangaSelect& s = *t.doc->currentSelection();
    EXPECT_TRUE(history.pushSelection(s.mask, TRect(), 0, s.mode, "Select (Clear)"));
    ASSERT_EQ(history.count(), 1);
    const CTileStream& stream = *history.lastEntry()->stream8;
    ASSERT_TRUE(hasTileData(&stream));
    EXPECT_EQ(stream.stream().data()[0], 0);
}

// The shared pushes, handed a layer's grid of any depth: the record type and
// stream of that depth, from a rectangle or from dirty cells; a 16-bit grid
// has no record type and fails without recording.
TEST(UndoHistoryTest, SharedPushesRecordTheGridsDepth)
{
    struct Case {
        TLayerType kind;
        int type; // -1: no record
    };
    const Case cases[] = {
        {kLayerType1Bit, kUndoRect1},   {kLayerType8Bit, kUndoRect8},
        {kLayerType16Bit, -1},          {kLayerType32Bit, kUndoRect32},
        {kLayerType64Bit, kUndoRect64},
    };
    for (const Case& c : cases) {
        for (const bool byCells : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.kind << (byCells ? " cells" : " rect"));
            TTestDocument t(c.kind);
            CMangaUndo history(t.doc.get());
            CMangaLayer& layer = *t.doc->layerAt(0);
            CDirtyGrid cells(kDocW, kDocH, 128);
            cells.markRect(TRect(0, 0, 10, 10));
            bool ok = false;
            int bits = 0;
            ASSERT_TRUE(visitGrid(layer.kindGrid(), [&](const auto& grid) {
                bits = gridBits(layer.kindGrid());
                ok = byCells ? history.pushRegions(grid, cells, 0, "Brush")
                             : history.pushRect(grid, TRect(0, 0, 10, 10), 0, "Brush");
            }));
            EXPECT_EQ(ok, c.type >= 0);
            ASSERT_EQ(history.count(), c.type >= 0 ? 1 : 0);
            if (c.type < 0)
                continue;
            const TUndoEntry& e = *history.lastEntry();
            EXPECT_EQ(e.type, c.type);
            const std::unique_ptr<CTileStream>* streams[] = {&e.stream1, &e.stream8, &e.stream16,
                                                             &e.stream32, &e.stream64};
            const int depths[] = {1, 8, 16, 32, 64};
            for (int i = 0; i < 5; ++i)
                EXPECT_EQ(*streams[i] != nullptr, depths[i] == bits) << depths[i];
        }
    }
}

// A push that cannot store its snapshot records nothing and leaves the
// history (the undone steps included) as it was, so the edit can report the
// failure instead of running without an undo record.
TEST(UndoHistoryTest, PushThatCannotStoreRecordsNothing)
{
    TTestDocument t(kLayerType32Bit);
    CMangaUndo history(t.doc.get());
    CMangaLayer& layer = *t.doc->layerAt(0);
    layer.grid32.setPixel(3, 3, 0xFF00FF00u); // a tile that is not uniform
    ASSERT_TRUE(history.pushDpi(1, 2, "a"));
    ASSERT_TRUE(history.pushDpi(2, 3, "b"));
    undo(t.doc.get(), nullptr, &history, nullptr);
    const uint32_t serial = history.serial();
    const int changes = t.doc->changeCount();

    using TPush = bool (*)(CMangaUndo&, CMangaDoc&);
    const std::vector<std::pair<const char*, TPush>> pushes = {
        {"rect", [](CMangaUndo& h, CMangaDoc& d) {
             return h.pushRect32(d.layerAt(0)->grid32, TRect(0, 0, 200, 200), 0, "Fill");
         }},
        {"cells", [](CMangaUndo& h, CMangaDoc& d) {
             CDirtyGrid dirty(kDocW, kDocH, 128);
             dirty.markRect(TRect(0, 0, 10, 10));
             return h.pushRegions32(d.layerAt(0)->grid32, dirty, 0, "Brush");
         }},
        {"layer", [](CMangaUndo& h, CMangaDoc& d) { return h.pushLayer(*d.layerAt(0), 0, "Cut"); }},
        {"document", [](CMangaUndo& h, CMangaDoc& d) { return h.pushDocument(d, "Resize", nullptr); }},
        {"listed", [](CMangaUndo& h, CMangaDoc& d) {
             return h.pushLayers(d, {0, 1}, true, "Filter (Gauss)");
         }},
    };
    for (const auto& [what, push] : pushes) {
        {
            CImageAllocFailScope failAll(0);
            EXPECT_FALSE(push(history, *t.doc)) << what;
        }
        EXPECT_EQ(history.count(), 2) << what;
        EXPECT_EQ(history.redoOffset(), -1) << what;
        EXPECT_EQ(history.serial(), serial) << what;
        EXPECT_EQ(t.doc->changeCount(), changes) << what;
        EXPECT_EQ(history.position(), 1) << what;
    }
    // Once memory is back, the same push records.
    EXPECT_TRUE(history.pushRect32(layer.grid32, TRect(0, 0, 200, 200), 0, "Fill"));
    EXPECT_EQ(history.count(), 2);
    EXPECT_FALSE(history.canRedo());
}

// An undo whose entry cannot be read back (out of memory) is taken back in
// the history and can be tried again; nothing changed in the document.
TEST(UndoHistoryTest, UndoThatCannotRestoreIsTakenBack)
{
    TTestDocument t(kLayerType32Bit);
    CMangaUndo history(t.doc.get());
    CMangaLayer& layer = *t.doc->layerAt(0);
    ASSERT_TRUE(history.pushRect32(layer.grid32, TRect(0, 0, 384, 320), 0, "Fill"));
    for (int y = 0; y < 300; ++y)
        layer.grid32.setPixel(y, y, 0xFF123456u);
    const uint32_t before = layer.grid32.getPixel(5, 5);
    int type = 7;
    {
        CImageAllocFailScope failAll(0);
        EXPECT_EQ(undo(t.doc.get(), nullptr, &history, &type), 0u);
    }
    EXPECT_EQ(type, -1);
    EXPECT_TRUE(history.canUndo());
    EXPECT_FALSE(history.canRedo());
    EXPECT_EQ(history.position(), 1);
    EXPECT_EQ(layer.grid32.getPixel(5, 5), before);

    EXPECT_NE(undo(t.doc.get(), nullptr, &history, &type), 0u);
    EXPECT_EQ(type, kUndoRect32);
    EXPECT_TRUE(history.canRedo());
}

// When the state for redo cannot be kept, the undo still happens and the
// redo steps from there are dropped instead of restoring a wrong state.
TEST(UndoHistoryTest, UndoWithoutRoomForItsRedoDropsTheRedoSteps)
{
    TTestDocument t(kLayerType32Bit);
    CMangaUndo history(t.doc.get());
    CMangaLayer& layer = *t.doc->layerAt(0);
    ASSERT_TRUE(history.pushRect32(layer.grid32, TRect(0, 0, 100, 100), 0, "Fill"));
    layer.grid32.setPixel(5, 5, 0xFF123456u);
    ASSERT_TRUE(history.pushDpi(600, 300, ""));
    t.doc->setDpi(300);
    undo(t.doc.get(), nullptr, &history, nullptr);
    ASSERT_TRUE(history.canRedo());

    CMemoryStream::setReallocForTest([](void*, size_t) -> void* { return nullptr; });
    int type = -1;
    const TUpdateFlags flags = undo(t.doc.get(), nullptr, &history, &type);
    CMemoryStream::setReallocForTest(nullptr);
    EXPECT_NE(flags, 0u);
    EXPECT_EQ(type, kUndoRect32);
    EXPECT_NE(layer.grid32.getPixel(5, 5), 0xFF123456u);
    EXPECT_FALSE(history.canRedo());
    EXPECT_FALSE(history.canUndo());
    EXPECT_EQ(history.count(), 0);
    EXPECT_EQ(redo(t.doc.get(), nullptr, &history, &type), 0u);
}

} // namespace
} // namespace vemo::test
