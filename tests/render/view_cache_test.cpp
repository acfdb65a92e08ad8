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
