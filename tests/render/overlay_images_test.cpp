/*
 * Checks the overlay list's limit of eight entries, its null results for a full list or an index
 * out of range, and that copying replaces the contents with independent images and levels.
 */
#include "render/overlay_images.h"

#include <gtest/gtest.h>

using namespace vemo;

TEST(OverlayImages, EightEntriesAtMostAndDeepCopies)
{
    COverlayImageList list;
    list.setDocument(nullptr);
    for (int i = 0; i < 8; ++i)
        ASSERT_NE(list.add(), nullptr);
    EXPECT_EQ(list.add(), nullptr);
    EXPECT_EQ(list.count(), 8);
    EXPECT_EQ(list.at(8), nullptr);
    EXPECT_EQ(list.at(-1), nullptr);
    list.clear();
    EXPECT_EQ(list.count(), 0);

    COverlayImageList source;
    for (int i = 0; i < 3; ++i) {
        COverlayImage* e = source.add();
        ASSERT_TRUE(e->image.resize(200, 100));
        ASSERT_TRUE(e->levels.resizeLevels());
        // The blue byte carries the index, so entry 2 holds 0xFF00FF02 and a copy in the wrong
        // order would show.
        e->image.setPixel(150, 50, 0xFF00FF00u + uint32_t(i));
        ASSERT_TRUE(e->levels.rebuild());
        e->x = i;
        e->y = 10 * i;
    }
    ASSERT_TRUE(list.copyFrom(source));
    ASSERT_EQ(list.count(), 3);
    EXPECT_EQ(list.at(2)->image.getPixel(150, 50), 0xFF00FF02u);
    EXPECT_EQ(list.at(2)->y, 20);
    EXPECT_EQ(list.at(1)->levels.level(1)->width, 100);
    // Level 1 is half size, so image pixel (150, 50) falls at (75, 25).
    EXPECT_EQ(list.at(1)->levels.level(1)->getPixel(75, 25),
              source.at(1)->levels.level(1)->getPixel(75, 25));
    source.at(2)->image.setPixel(150, 50, 0);
    EXPECT_EQ(list.at(2)->image.getPixel(150, 50), 0xFF00FF02u);

    COverlayImageList empty;
    ASSERT_TRUE(list.copyFrom(empty));
    EXPECT_EQ(list.count(), 0);
}
