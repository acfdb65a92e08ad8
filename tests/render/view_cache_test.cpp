#include "render/view_cache.h"

#include "_manga/doc_builder.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"

#include <gtest/gtest.h>

using namespace vemo;

TEST(ViewCache, DisabledCacheGathersOnlyTheChangeRect)
{
    TPartsBundle parts;
    CMangaDoc doc(&parts);
    doc.setSize(300, 200);
    CViewCache& cache = *doc.viewCache();
    EXPECT_FALSE(cache.isComplete());
    ASSERT_TRUE(cache.reset(300, 200));
    EXPECT_EQ(cache.validBits().size(), 6u);
    EXPECT_EQ(cache.composite().cols, 3);
    const int widths[10] = {150, 76, 38, 18, 10, 4, 2, 2, 1, 1};
    const int heights[10] = {100, 50, 26, 12, 6, 4, 2, 1, 1, 1};
    for (int i = 0; i < 10; ++i) {
        ASSERT_NE(cache.levels().level(unsigned(i + 1)), nullptr);
        EXPECT_EQ(cache.levels().level(unsigned(i + 1))->width, widths[i]) << i;
        EXPECT_EQ(cache.levels().level(unsigned(i + 1))->height, heights[i]) << i;
    }

    cache.invalidateRegion(10, 20, 5, 5);
    cache.invalidate(100, 100, 10, 10, false);
    EXPECT_EQ(cache.changeRect(), TRect(10, 20, 100, 90));
    cache.changeRect() = TRect();
    cache.invalidateAll();
    EXPECT_EQ(cache.changeRect(), TRect(0, 0, 300, 200));
    EXPECT_FALSE(cache.isComplete());

    ASSERT_TRUE(cache.reset(300, 200));
    EXPECT_EQ(cache.composite().width, 300);
    cache.freeAll();
    EXPECT_EQ(cache.composite().width, 0);
    EXPECT_TRUE(cache.validBits().empty());
}

// Enabled, the cache composes the stack tile by tile in row order: an empty
// tile stays absent, a drawn one gets its pixels and a green frame, and
// the levels follow; an eager cache is complete again after every change.
TEST(ViewCache, AnEnabledCacheRebuildsTileByTileWithItsLevels)
{
    vemo::test::CTestDoc doc({{}}, 300, 200);
    CMangaLayer& layer = doc.layer(0);
    for (int y = 10; y < 30; ++y)
        for (int x = 140; x < 160; ++x)
            layer.grid32.setPixel(x, y, 0xFFFF0000u);
    CViewCache& cache = *doc->viewCache();
    int percent = -1;
    ASSERT_TRUE(cache.reset(300, 200));
    cache.setEnabled(true);
    EXPECT_FALSE(cache.isComplete());

    EXPECT_FALSE(cache.rebuildNextTile(percent));
    EXPECT_EQ(percent, 0);
    EXPECT_TRUE(cache.validBits()[0]);
    EXPECT_EQ(cache.composite().tile(0, 0), nullptr) << "a transparent tile stays absent";

    EXPECT_FALSE(cache.rebuildNextTile(percent));
    EXPECT_EQ(percent, 16);
    const CImage32* tile = cache.composite().tile(1, 0);
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->getPixel(150 - 128, 20), 0xFFFF0000u);
    const uint32_t frame = tile->getPixel(64, 0);
    EXPECT_GT((frame >> 8) & 0xFF, 0u) << "the green frame";
    EXPECT_EQ((frame >> 16) & 0xFF, 0u);
    EXPECT_EQ(tile->getPixel(64, 64), 0u);
    const auto* level1 = cache.levels().level(1u);
    ASSERT_NE(level1, nullptr);
    EXPECT_EQ(level1->getPixel(75, 10), 0xFFFF0000u) << "the level follows the tile";

    cache.rebuildAll();
    EXPECT_TRUE(cache.isComplete());
    EXPECT_TRUE(cache.rebuildNextTile(percent));

    cache.invalidateRegion(290, 190, 5, 5);
    EXPECT_FALSE(cache.isComplete());
    EXPECT_FALSE(cache.validBits()[5]);
    cache.setEagerRebuild(true);
    cache.invalidateRegion(0, 0, 5, 5);
    EXPECT_TRUE(cache.isComplete());
}

// The change log a view reads before it composes: the rectangles in order,
// the whole document for invalidateAll and reset, and everything for a
// reader that fell behind what the log keeps.
TEST(ViewCache, TheChangeLogGivesEachReaderWhatChangedSinceItsLastLook)
{
    TPartsBundle parts;
    CMangaDoc doc(&parts);
    doc.setSize(300, 200);
    CViewCache& cache = *doc.viewCache();
    const uint64_t start = cache.changeSerial();
    TViewChanges changes;
    EXPECT_EQ(cache.changesSince(start, changes), start);
    EXPECT_FALSE(changes.all);
    EXPECT_TRUE(changes.rects.empty());

    cache.invalidateRegion(10, 20, 5, 5);
    cache.invalidate(100, 100, 10, 10, false);
    cache.invalidateRegion(1, 1, 0, 4); // nothing
    const uint64_t two = cache.changesSince(start, changes);
    EXPECT_EQ(two, start + 2);
    EXPECT_FALSE(changes.all);
    EXPECT_EQ(changes.rects, (std::vector<TRect>{TRect(10, 20, 5, 5), TRect(100, 100, 10, 10)}));
    (void)cache.changesSince(start + 1, changes);
    EXPECT_EQ(changes.rects, std::vector<TRect>{TRect(100, 100, 10, 10)});

    cache.invalidateAll();
    (void)cache.changesSince(two, changes);
    EXPECT_TRUE(changes.all);
    const uint64_t afterAll = cache.changeSerial();
    ASSERT_TRUE(cache.reset(300, 200));
    (void)cache.changesSince(afterAll, changes);
    EXPECT_TRUE(changes.all) << "a reset drops every picture made before it";

    const uint64_t before = cache.changeSerial();
    for (int i = 0; i < 300; ++i)
        cache.invalidateRegion(i, 0, 1, 1);
    EXPECT_EQ(cache.changesSince(before, changes), before + 300);
    EXPECT_TRUE(changes.all) << "a reader further behind than the log must drop everything";
    (void)cache.changesSince(before + 299, changes);
    EXPECT_EQ(changes.rects, std::vector<TRect>{TRect(299, 0, 1, 1)});
}
