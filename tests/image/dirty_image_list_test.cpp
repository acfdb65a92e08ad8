/*
 * Checks a list that gathers dirty areas for several images, holding one entry per image with the
 * image pointer and a grid of the image's size. Marks go to the entry of their image, which is
 * added on its first non-empty mark, and the queries read the first entry or look one up by index
 * or pointer.
 */
#include "image/dirty_image_list.h"

#include "image/image32.h"
#include "support/unity_id.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

// Its own namespace, so that its names do not meet its unity batch mates'.
namespace MARROWLARK_UNITY_ID {

namespace {

using vemo::CDirtyImageList;
using vemo::CImage32;
using vemo::TRect;

using R = std::array<int, 4>;

R r4(const TRect& r)
{
    return {r.x, r.y, r.width, r.height};
}

// The images are declared before the list, so they are destroyed after it and the pointers it
// holds stay valid for its lifetime.
class DirtyImageList : public ::testing::Test {
protected:
    CImage32 a{300, 200};
    CImage32 b{64, 64};
    CDirtyImageList list;
};

TEST_F(DirtyImageList, EmptyMarksAddNothing)
{
    list.markDirty(&a, 0, 0, 0, 10);
    list.markDirty(&a, 0, 0, 10, -1);
    list.markDirty(nullptr, 0, 0, 10, 10);
    EXPECT_EQ(list.size(), 0);
    EXPECT_EQ(list.firstImage(), nullptr);
    EXPECT_TRUE(list.firstDirtyBounds().isNull());
    EXPECT_FALSE(list.hasSeveralImages());
    EXPECT_EQ(list.entry(0), nullptr);
}

TEST_F(DirtyImageList, OneEntryPerImageInMarkingOrder)
{
    list.markDirty(&a, 10, 10, 5, 5);
    EXPECT_FALSE(list.hasSeveralImages());
    list.markDirty(&b, TRect(1, 2, 3, 4));
    // The second mark on a joins entry 0 instead of adding a third entry or moving a behind b.
    list.markDirty(&a, 200, 150, 20, 20);
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list.entry(0)->image, &a);
    EXPECT_EQ(list.entry(1)->image, &b);
    EXPECT_EQ(list.entry(2), nullptr);
    EXPECT_EQ(list.entry(-1), nullptr);
    EXPECT_EQ(list.firstImage(), &a);
    EXPECT_TRUE(list.hasSeveralImages());

    // Both marks of a are in its one grid, sized to the image.
    const vemo::CDirtyGrid& g = list.entry(0)->grid;
    EXPECT_EQ(g.width(), 300);
    EXPECT_EQ(g.height(), 200);
    EXPECT_EQ(g.dirtyRects().size(), 2u);
    // The marks span x 10 to 220 and y 10 to 170, which gives 210 by 160.
    EXPECT_EQ(r4(list.firstDirtyBounds()), (R{10, 10, 210, 160}));
    EXPECT_EQ(r4(list.dirtyBoundsOf(&b)), (R{1, 2, 3, 4}));
    CImage32 other(8, 8);
    EXPECT_TRUE(list.dirtyBoundsOf(&other).isNull());
}

TEST_F(DirtyImageList, BoundsNeverLeaveTheImage)
{
    list.markDirty(&b, -10, 50, 100, 100);
    // Clipping to 64 by 64 leaves x 0 to 64 and y 50 to 64.
    EXPECT_EQ(r4(list.firstDirtyBounds()), (R{0, 50, 64, 14}));
    list.markDirty(&b, 1000, 1000, 10, 10);
    EXPECT_EQ(r4(list.firstDirtyBounds()), (R{0, 50, 64, 14}));
}

TEST_F(DirtyImageList, ClearAndRemove)
{
    CImage32 c(16, 16);
    list.markDirty(&a, 0, 0, 5, 5);
    list.markDirty(&b, 0, 0, 5, 5);
    list.markDirty(&c, 0, 0, 5, 5);
    // Removing the middle entry closes the gap, so c moves to index 1 and the marking order is
    // kept.
    list.removeImage(&b);
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list.entry(0)->image, &a);
    EXPECT_EQ(list.entry(1)->image, &c);
    list.removeImage(&b); // not there: nothing happens
    EXPECT_EQ(list.size(), 2);

    list.clear();
    EXPECT_EQ(list.size(), 0);
    // The mark at the origin made before clear must not return: bounds starting at 20 and a single
    // rectangle show that the new entry has a fresh grid.
    list.markDirty(&a, 20, 20, 5, 5);
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(r4(list.firstDirtyBounds()), (R{20, 20, 5, 5}));
    EXPECT_EQ(list.entry(0)->grid.dirtyRects().size(), 1u);
}

} // namespace

} // namespace MARROWLARK_UNITY_ID
