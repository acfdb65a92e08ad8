#include "render/view_cache.h"

#include "_manga/manga_doc.h"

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
