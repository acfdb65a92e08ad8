#include "canvas/screen_tile_cache.h"

#include "_manga/doc_builder.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "canvas/view_compositor.h"
#include "support/unity_id.h"

#include <gtest/gtest.h>

#include <cstdint>

// Its own namespace, so that its names do not meet its unity batch mates'.
namespace MARROWLARK_UNITY_ID {
namespace {

using namespace vemo;
using namespace vemo::test;

namespace {

constexpr uint32_t kOld = 0xFF204060u;
constexpr uint32_t kNew = 0xFFC08010u;

// A document of one opaque 32-bit layer over a white background; the tiles
// show the layer's colour, so a tile still showing the old colour after the
// layer changed was not composed again.
struct ScreenTileCache : ::testing::Test {
    explicit ScreenTileCache(int w = 512, int h = 512) : doc({{k32, kTopLevel, kCurrent}}, w, h) {}

    CTestDoc doc;
    CViewCompositor compositor{doc.doc.get(), nullptr, nullptr};
    CScreenTileCache cache;

    void SetUp() override
    {
        doc->setCheckerBackground(false);
        paint(kOld);
    }
    void paint(uint32_t colour)
    {
        CMangaLayer& l = doc.layer(0);
        l.grid32.fill(colour);
        ASSERT_TRUE(l.mip32.rebuild());
    }
    CImage32* get(int x, int y, double scale, bool& upToDate)
    {
        const int level = scale == 1 ? 0 : (scale == 0.5 ? 1 : 2);
        return cache.getTile(&compositor, x, y, level, scale, upToDate);
    }
};

} // namespace

TEST_F(ScreenTileCache, SlotsFollowTheViewSize)
{
    EXPECT_EQ(cache.slotCount(), 64);
    cache.setSize(1920, 1080);
    EXPECT_EQ(cache.slotCount(), 2304);
    EXPECT_DOUBLE_EQ(cache.capacityMB(), 144.0);
    bool upToDate = true;
    ASSERT_NE(get(0, 0, 1, upToDate), nullptr);
    EXPECT_DOUBLE_EQ(cache.memoryMB(), 65536.0 / 1048576.0);
    cache.clear();
    EXPECT_EQ(cache.slotCount(), 2304);
    EXPECT_EQ(cache.tileCount(), 0);
    ASSERT_NE(get(0, 0, 1, upToDate), nullptr);
    cache.setSize(0, 0);
    EXPECT_EQ(cache.slotCount(), 16);
    EXPECT_EQ(cache.tileCount(), 0);
    EXPECT_EQ(cache.memoryMB(), 0.0);
}

TEST_F(ScreenTileCache, SecondRequestIsAHitAndComposesNothing)
{
    bool upToDate = true;
    CImage32* a = get(128, 0, 1, upToDate);
    ASSERT_NE(a, nullptr);
    EXPECT_FALSE(upToDate);
    EXPECT_EQ(a->getPixel(5, 5), kOld);
    paint(kNew);
    CImage32* b = get(128, 0, 1, upToDate);
    EXPECT_EQ(a, b);
    EXPECT_TRUE(upToDate);
    EXPECT_EQ(b->getPixel(5, 5), kOld); // not composed again
    // Another scale is another tile.
    CImage32* c = get(0, 0, 0.5, upToDate);
    ASSERT_NE(c, nullptr);
    EXPECT_FALSE(upToDate);
    EXPECT_EQ(c->getPixel(5, 5), kNew);
    EXPECT_EQ(cache.tileCount(), 2);
    // Without a compositor a miss gives nothing.
    EXPECT_EQ(cache.getTile(nullptr, 256, 256, 0, 1, upToDate), nullptr);
}

TEST_F(ScreenTileCache, InvalidationDropsWholeCellsAndRecomposesOnlyParts)
{
    bool upToDate = false;
    CImage32* tile = get(128, 128, 1, upToDate);
    ASSERT_NE(get(0, 0, 0.5, upToDate), nullptr); // covers the same area at level 1
    ASSERT_NE(tile, nullptr);
    paint(kNew);

    // A part of the cell: the tile stays and only that part is composed
    // again; the overlapping tile of the other scale is gone.
    cache.invalidateRegion(TRect(138, 148, 20, 10), 1);
    EXPECT_EQ(cache.findTile(0, 0, 0.5), -1);
    const int slot = cache.findTile(128, 128, 1);
    ASSERT_GE(slot, 0);
    EXPECT_EQ(cache.slot(slot).dirty, TRect(10, 20, 20, 10));
    tile = get(128, 128, 1, upToDate);
    EXPECT_FALSE(upToDate);
    EXPECT_EQ(tile->getPixel(10, 20), kNew);
    EXPECT_EQ(tile->getPixel(29, 29), kNew);
    EXPECT_EQ(tile->getPixel(9, 20), kOld);
    EXPECT_EQ(tile->getPixel(30, 20), kOld);
    EXPECT_EQ(tile->getPixel(10, 30), kOld);
    EXPECT_TRUE(cache.slot(slot).dirty.isNull());

    // The whole cell: the tile is dropped.
    cache.invalidateRegion(TRect(100, 100, 200, 200), 1);
    EXPECT_EQ(cache.findTile(128, 128, 1), -1);
    EXPECT_EQ(cache.tileCount(), 0);
}

TEST_F(ScreenTileCache, PartsAreAlignedToThePixelsOfTheLevel)
{
    bool upToDate = false;
    CImage32* tile = get(0, 0, 0.5, upToDate); // canvas 0..255, level pixels 0..127
    ASSERT_NE(tile, nullptr);
    paint(kNew);
    cache.invalidateRegion(TRect(11, 11, 3, 3), 0.5); // grows to (10, 10, 4, 4)
    tile = get(0, 0, 0.5, upToDate);
    EXPECT_FALSE(upToDate);
    EXPECT_EQ(tile->getPixel(4, 4), kOld);
    EXPECT_EQ(tile->getPixel(5, 5), kNew);
    EXPECT_EQ(tile->getPixel(6, 6), kNew);
    EXPECT_EQ(tile->getPixel(7, 7), kOld);
}

TEST_F(ScreenTileCache, ReservedTilesAreComposedByTheWorkers)
{
    const int a = cache.reserveTile(0, 128, 1);
    const int b = cache.reserveTile(128, 128, 1);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    EXPECT_NE(a, b);
    cache.renderTile(&compositor, a, 0, 128, 0, 1, 3);
    cache.renderTile(&compositor, b, 128, 128, 0, 1, 4);
    cache.renderTile(&compositor, -1, 0, 0, 0, 1, 5); // nothing
    EXPECT_EQ(cache.slot(a).image->getPixel(64, 64), kOld);
    EXPECT_EQ(cache.slot(b).image->getPixel(64, 64), kOld);
    EXPECT_EQ(cache.reserveTile(0, 128, 1), -1); // clean now

    paint(kNew);
    cache.invalidateRegion(TRect(0, 128, 64, 64), 1);
    EXPECT_EQ(cache.reserveTile(0, 128, 1), a);
    cache.renderTile(&compositor, a, 0, 128, 0, 1, 2);
    EXPECT_EQ(cache.slot(a).image->getPixel(63, 63), kNew);
    EXPECT_EQ(cache.slot(a).image->getPixel(64, 64), kOld);
    EXPECT_EQ(cache.reserveTile(0, 128, 1), -1);
}

TEST_F(ScreenTileCache, FullCacheGivesUpTheLeastRecentlyUsedTile)
{
    cache.setSize(0, 0); // 16 slots
    bool upToDate = false;
    for (int i = 0; i < 16; ++i)
        ASSERT_NE(get((i % 4) * 128, (i / 4) * 128, 1, upToDate), nullptr);
    EXPECT_EQ(cache.tileCount(), 16);
    ASSERT_NE(get(0, 0, 1, upToDate), nullptr); // tile 0 used again: tile 1 is now the oldest
    EXPECT_TRUE(upToDate);
    const int oldestSlot = cache.findTile(128, 0, 1);
    ASSERT_NE(get(0, 0, 0.25, upToDate), nullptr); // a 17th tile
    EXPECT_EQ(cache.tileCount(), 16);
    EXPECT_EQ(cache.findTile(128, 0, 1), -1);
    EXPECT_EQ(cache.findTile(0, 0, 0.25), oldestSlot);
    EXPECT_GE(cache.findTile(0, 0, 1), 0);
    // A tile met again after others were dropped is still found.
    cache.dropTile(256, 0, 1);
    EXPECT_GE(cache.findTile(384, 384, 1), 0);
    EXPECT_EQ(cache.tileCount(), 14); // (256, 0) at scale 1 and the 0.25 tile over it
}

} // namespace
} // namespace MARROWLARK_UNITY_ID
