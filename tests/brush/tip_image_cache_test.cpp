/*
 * Checks the 64-slot cache of brush tip pictures, from loading to lookup. loadTipImageSlot turns a
 * picture into an entry holding the image, an ink mask and ten successively halved levels of both;
 * the lookups then return entries by slot, with a size ratio relative to the other loaded tips.
 * The tests also pin down what callers get for empty slots, indices out of range, a cleared cache
 * and a failed allocation.
 */
#include "brush/tip_image_cache.h"

#include "blend/pixel_color.h"
#include "image/image_base.h"

#include <gtest/gtest.h>

using namespace vemo;

namespace {

CImage32 filled(int w, int h, uint32_t colour)
{
    CImage32 image(w, h);
    image.fill(colour);
    return image;
}

} // namespace

TEST(TipImageCache, NewCacheHoldsTheEmptyEntry)
{
    const TTipImageCache cache;
    EXPECT_EQ(cache.occupiedCount(), 1);
    const TTipImage* e = cache.slot(0);
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->name.empty());
    EXPECT_EQ(e->sourceIndex, 0);
    // The flag is 0 although the placeholder's only pixel has alpha 0, so it can't be used to tell
    // that this entry is blank.
    EXPECT_EQ(e->hasTransparency, 0);
    EXPECT_EQ(e->image.width, 1);
    EXPECT_EQ(e->image.getPixel(0, 0), 0u);
    EXPECT_EQ(e->mask.getPixel(0, 0), 0);
    ASSERT_NE(e->imageLevel(10), nullptr);
    EXPECT_EQ(e->imageLevel(10)->getPixel(0, 0), 0u);
    for (int i = 1; i < TTipImageCache::kSlotCount; ++i)
        EXPECT_EQ(cache.slot(i), nullptr);
    EXPECT_EQ(cache.slot(64), nullptr);
    EXPECT_EQ(cache.slot(-1), nullptr);
}

TEST(TipImageCache, OnePixelPictureLevels)
{
    TTipImageCache cache;
    ASSERT_TRUE(loadTipImageSlot(cache, filled(1, 1, 0xFF000000u), L"dot.png", 0, 3));
    const TTipImage* e = cache.slot(0);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->name, L"dot.png");
    EXPECT_EQ(e->sourceIndex, 3);
    EXPECT_EQ(e->hasTransparency, 0);
    EXPECT_EQ(e->mask.getPixel(0, 0), 255);
    // Level 0 is the full-size picture itself, not a copy. Levels 1 to 10 are the reduced ones,
    // and an index outside 0..10 gives null.
    EXPECT_EQ(e->imageLevel(0), &e->image);
    EXPECT_EQ(e->maskLevel(0), &e->mask);
    // Each level of a single pixel keeps the colour with a quarter of the
    // alpha (and a quarter of the mask value).
    EXPECT_EQ(e->imageLevel(1)->getPixel(0, 0), 63u << 24);
    EXPECT_EQ(e->imageLevel(2)->getPixel(0, 0), 15u << 24);
    EXPECT_EQ(e->maskLevel(1)->getPixel(0, 0), 63);
    EXPECT_EQ(e->maskLevel(2)->getPixel(0, 0), 15);
    EXPECT_EQ(e->imageLevel(11), nullptr);
    EXPECT_EQ(e->maskLevel(-1), nullptr);
}

TEST(TipImageCache, LevelSizesRoundUp)
{
    TTipImageCache cache;
    // Without a name argument, the slot comes next and then the source index; the entry's name
    // stays empty.
    ASSERT_TRUE(loadTipImageSlot(cache, filled(5, 3, 0xFF808080u), 0, 0));
    const TTipImage* e = cache.slot(0);
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->name.empty());
    // Each side becomes (n + 1) / 2, so 5 by 3 gives 3 by 2, then 2 by 1, then 1 by 1. Rounding up
    // keeps a side from reaching 0, and all ten levels exist even after the size stops shrinking.
    const int want[][2] = {{3, 2}, {2, 1}, {1, 1}, {1, 1}, {1, 1},
                           {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}};
    for (int k = 1; k <= 10; ++k) {
        EXPECT_EQ(e->imageLevel(k)->width, want[k - 1][0]) << k;
        EXPECT_EQ(e->imageLevel(k)->height, want[k - 1][1]) << k;
        EXPECT_EQ(e->maskLevel(k)->width, want[k - 1][0]) << k;
        EXPECT_EQ(e->maskLevel(k)->height, want[k - 1][1]) << k;
    }
    // A uniform picture stays uniform down to the 1 by 1 level.
    EXPECT_EQ(e->imageLevel(3)->getPixel(0, 0), 0xFF808080u);
    EXPECT_EQ(e->maskLevel(3)->getPixel(0, 0), 255 - luma32(0xFF808080u));
}

TEST(TipImageCache, MaskIsInkOverWhite)
{
    CImage32 p(4, 1);
    p.setPixel(0, 0, 0xFFFF0000u); // opaque red
    p.setPixel(1, 0, 0x00000000u); // fully transparent: white, no ink
    p.setPixel(2, 0, 0x80000000u); // half-transparent black: mid grey
    p.setPixel(3, 0, 0xFEFFFFFFu); // alpha 254 makes the picture transparent
    TTipImageCache cache;
    ASSERT_TRUE(loadTipImageSlot(cache, p, L"p.png", 0, 0));
    const TTipImage* e = cache.slot(0);
    EXPECT_EQ(e->hasTransparency, 1);
    EXPECT_EQ(e->mask.getPixel(0, 0), 255 - luma32(0xFFFF0000u));
    EXPECT_EQ(e->mask.getPixel(1, 0), 0);
    // Alpha 128 black over white leaves a grey of about 127, and 255 - 127 = 128. The tolerance of
    // 1 allows for rounding in the blend.
    EXPECT_NEAR(e->mask.getPixel(2, 0), 128, 1);
    EXPECT_EQ(e->mask.getPixel(3, 0), 0);

    // Loading into an occupied slot replaces its entry, so the slot is looked up again here
    // instead of reading through e.
    ASSERT_TRUE(loadTipImageSlot(cache, filled(2, 2, 0xFFFFFFFFu), 0, 0));
    EXPECT_EQ(cache.slot(0)->hasTransparency, 0); // the old entry went with its flag
}

TEST(TipImageCache, LevelsAverageBlocksAndClampAtOddEdges)
{
    // Two black and two white pixels: mask 255, 255, 0, 0.
    CImage32 p(2, 2);
    p.setPixel(0, 0, 0xFF000000u);
    p.setPixel(1, 0, 0xFF000000u);
    p.setPixel(0, 1, 0xFFFFFFFFu);
    p.setPixel(1, 1, 0xFFFFFFFFu);
    TTipImageCache cache;
    ASSERT_TRUE(loadTipImageSlot(cache, p, 0, 0));
    const TTipImage* e = cache.slot(0);
    // (255 + 255 + 0 + 0) / 4 = 127.5, cut down to 127.
    EXPECT_EQ(e->maskLevel(1)->getPixel(0, 0), 127);
    EXPECT_EQ(e->imageLevel(1)->getPixel(0, 0), p.average2x2(0, 0));

    // A row of three: the blocks past the bottom edge read the edge pixel.
    CImage32 row(3, 1);
    row.setPixel(0, 0, 0xFF000000u);
    row.setPixel(1, 0, 0xFFFFFFFFu);
    row.setPixel(2, 0, 0xFF000000u);
    ASSERT_TRUE(loadTipImageSlot(cache, row, 1, 0));
    const TTipImage* r = cache.slot(1);
    ASSERT_EQ(r->maskLevel(1)->width, 2);
    EXPECT_EQ(r->maskLevel(1)->getPixel(0, 0), 255);
    EXPECT_EQ(r->maskLevel(1)->getPixel(1, 0), 255);
    EXPECT_EQ(r->maskLevel(2)->getPixel(0, 0), 255);
    // Level 2 is already a single pixel, so level 3 drops to a quarter: 255 / 4 = 63.
    EXPECT_EQ(r->maskLevel(3)->getPixel(0, 0), 63);
}

TEST(TipImageCache, SlotsRatiosAndPicking)
{
    TTipImageCache cache;
    ASSERT_TRUE(loadTipImageSlot(cache, filled(100, 50, 0xFF000000u), L"a", 0, 0));
    ASSERT_TRUE(loadTipImageSlot(cache, filled(200, 200, 0xFF000000u), L"b", 1, 0));
    // Two, not three: the first load took over slot 0 from the placeholder entry.
    EXPECT_EQ(cache.occupiedCount(), 2);
    // 100 / 200 = 0.5, from the widths; the heights would give 0.25. The larger tip was loaded
    // second, so a ratio must take later loads into account. An empty slot reports 1.0.
    EXPECT_EQ(cache.sizeRatio(0), 0.5);
    EXPECT_EQ(cache.sizeRatio(1), 1.0);
    EXPECT_EQ(cache.sizeRatio(5), 1.0);

    double ratio = 0.0;
    EXPECT_EQ(cache.entryAt(70, &ratio), cache.slot(0));
    EXPECT_EQ(ratio, 0.5);
    EXPECT_EQ(cache.entryAt(-3, &ratio), cache.slot(0));
    EXPECT_EQ(cache.entryAt(5, &ratio), cache.slot(0)); // empty slot: slot 0 and its ratio
    EXPECT_EQ(ratio, 0.5);
    EXPECT_EQ(cache.entryAt(1, &ratio), cache.slot(1));
    EXPECT_EQ(ratio, 1.0);
    EXPECT_EQ(cache.entryOnly(1), cache.slot(1));
    // The index wraps at the number of occupied slots: 5 modulo 2 is 1. entryAt differs in that it
    // falls back to slot 0.
    EXPECT_EQ(cache.entryModulo(5, &ratio), cache.slot(1));
    EXPECT_EQ(cache.entryModulo(-2, &ratio), cache.slot(0));

    // Slots outside 0..63 are ignored on loading.
    EXPECT_FALSE(loadTipImageSlot(cache, filled(9, 9, 0xFF000000u), L"x", 64, 0));
    EXPECT_FALSE(loadTipImageSlot(cache, filled(9, 9, 0xFF000000u), L"x", -1, 0));
    EXPECT_EQ(cache.occupiedCount(), 2);

    clearTipSlots(cache);
    EXPECT_EQ(cache.occupiedCount(), 0);
    EXPECT_EQ(cache.slot(0), nullptr);
    // With no entries there is nothing to wrap by and no slot 0 to fall back on, so both lookups
    // return null and set the ratio to 1.0. Callers must check the pointer.
    EXPECT_EQ(cache.entryModulo(3, &ratio), nullptr);
    EXPECT_EQ(ratio, 1.0);
    EXPECT_EQ(cache.entryAt(0, &ratio), nullptr);
    EXPECT_EQ(ratio, 1.0);
}

TEST(TipImageCache, FailedAllocationLeavesAConsistentEntry)
{
    const CImage32 picture = filled(300, 300, 0xFF102030u);
    TTipImageCache cache;
    bool ok = true;
    {
        // Allocations fail only while this object lives. The picture is built before it, and the
        // inner braces end it before the entry is examined.
        CImageAllocFailScope failAll(0);
        ok = loadTipImageSlot(cache, picture, L"big.png", 2, 0);
    }
    EXPECT_FALSE(ok);
    const TTipImage* e = cache.slot(2);
    // A failed load still fills the slot. Image and mask must keep equal sizes, so that code
    // walking one can index the other.
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->name, L"big.png");
    EXPECT_EQ(e->mask.width, e->image.width);
    EXPECT_EQ(e->mask.height, e->image.height);
    EXPECT_LE(e->image.width, 1);
}
