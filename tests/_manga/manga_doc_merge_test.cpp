/*
 * Checks what is left of the pixels, masks and stack order when layers are merged down, by folder
 * or by selection. The merge-down test runs a table of upper and lower kinds and reads one pixel
 * of the remaining layer through lowerPixel. The other tests look at the place, name and parent of
 * the result. A merge changes the indices, so the tests look layers up again by index afterwards.
 */
#include "_manga/doc_builder.h"

#include <gtest/gtest.h>

#include <string>

using namespace vemo;
using namespace vemo::test;

namespace {

// What the lower layer holds at a point after the merge, as a number of its
// kind.
uint64_t lowerPixel(CMangaLayer& l, int x, int y)
{
    // Only the grid that matches the layer's kind holds its pixels, so the kind has to choose the
    // grid. Widening to 64 bits lets one expected column serve them all.
    switch (l.type()) {
    case kLayerType1Bit:
        return uint64_t(l.grid1.getPixel(x, y));
    case kLayerType8Bit:
        return uint64_t(l.grid8.getPixel(x, y));
    case kLayerType64Bit:
        return l.grid64.getPixel(x, y);
    default:
        return l.grid32.getPixel(x, y);
    }
}

} // namespace

TEST(MangaDocMerge, TheLowerKindDecidesHowThePixelsJoin)
{
    struct TCase {
        const char* what;
        TLayerSpec upper, lower;
        int opacity;
        int x, y;
        uint64_t expected;
    };
    // Every upper layer holds opaque black (also at (100, 100)) or the value
    // 200 at (10, 10); every lower 32-bit one an opaque blue field at 0..63,
    // the others their kind's pixel at (10, 10).
    const TCase cases[] = {
        {"opaque black over blue",
         {k32, kTopLevel, kCurrent | kContent},
         {k32},
         255,
         10,
         10,
         0xFF000000u},
        {"clipped onto a transparent pixel keeps it transparent",
         {k32, kTopLevel, kCurrent | kContent | kClipping},
         {k32},
         255,
         100,
         100,
         0},
        {"a mask layer erases by its cover",
         {k8, kTopLevel, kCurrent | kContent | kMasking},
         {k32},
         255,
         10,
         10,
         0x370000FFu},
        {"a stencil erases outside its cover",
         {k8, kTopLevel, kCurrent | kContent | kStencil},
         {k32},
         255,
         40,
         40,
         0x000000FFu},
        {"a stencil keeps what it covers",
         {k8, kTopLevel, kCurrent | kContent | kStencil},
         {k32},
         255,
         10,
         10,
         0xC80000FFu},
        {"black colour becomes a full grey value",
         {k32, kTopLevel, kCurrent | kContent},
         {k8, kTopLevel, kContent},
         255,
         10,
         10,
         255},
        {"a bit layer takes no opacity", {k8, kTopLevel, kCurrent | kContent}, {k1}, 10, 10, 10, 1},
    };
    for (const TCase& c : cases) {
        // The builder takes layers from the bottom up, so the lower one comes first although the
        // table lists the upper one first.
        CTestDoc doc({c.lower, c.upper});
        CMangaLayer& lower = doc.layer(0);
        if (lower.type() == kLayerType32Bit)
            for (int y = 0; y < 64; ++y)
                for (int x = 0; x < 64; ++x)
                    lower.grid32.setPixel(x, y, 0xFF0000FFu);
        doc.layer(1).setOpacity(c.opacity);
        if (doc.layer(1).type() == kLayerType32Bit) {
            // Replaces the builder's own content pixel at this point, which is not black.
            doc.layer(1).grid32.setPixel(10, 10, 0xFF000000u);
            doc.layer(1).grid32.setPixel(100, 100, 0xFF000000u);
        }
        // The argument is the index of the upper layer, which is merged into the one below it and
        // disappears.
        ASSERT_TRUE(doc->mergeDown(1)) << c.what;
        ASSERT_EQ(doc->layerCount(), 1) << c.what;
        EXPECT_EQ(doc->currentLayerIndex(), 0) << c.what;
        EXPECT_EQ(lowerPixel(doc.layer(0), c.x, c.y), c.expected) << c.what;
    }
}

TEST(MangaDocMerge, MasksJoinAndUnmergeableLayersStay)
{
    CTestDoc doc({{k32}, {k32, kTopLevel, kCurrent | kMask | kMaskContent}});
    ASSERT_TRUE(doc->mergeDown(1));
    // The lower layer started without a mask, so the merge had to create one to carry over the
    // upper layer's.
    ASSERT_TRUE(doc.layer(0).hasMask());
    EXPECT_EQ(doc.layer(0).mask()->image.getPixel(20, 20), 0xFFFF);
    // The neighbouring point is still 0, so the mask came across pixel by pixel and not as a
    // filled area.
    EXPECT_EQ(doc.layer(0).mask()->image.getPixel(21, 20), 0);

    // A lower kind without a rule: nothing merged and nothing lost.
    CTestDoc deep({{k16}, {k32, kTopLevel, kCurrent | kContent}});
    EXPECT_FALSE(deep->mergeDown(1));
    EXPECT_EQ(deep->layerCount(), 2);
    // The bottom layer has nothing below it to merge into, so index 0 is refused.
    EXPECT_FALSE(deep->mergeDown(0));
}

TEST(MangaDocMerge, AFolderBecomesOneNormalLayerInItsPlace)
{
    // The current folder at index 3 holds layers 1 and 2 and lies in the folder at index 4. Those
    // three entries become one, so five layers turn into three and the result takes index 1.
    CTestDoc doc({{k32}, {k32, 3, kContent}, {k8, 3, kContent}, {kFolder, 4, kCurrent}, {kFolder}});
    doc.layer(3).setName(L"Inks");
    ASSERT_TRUE(doc->mergeFolder());
    ASSERT_EQ(doc->layerCount(), 3);
    CMangaLayer& merged = doc.layer(1);
    EXPECT_EQ(doc->currentLayer(), &merged);
    EXPECT_EQ(merged.name(), L"Inks");
    EXPECT_EQ(merged.type(), kLayerType32Bit);
    EXPECT_EQ(merged.blendMode(), 1);
    // The outer folder has moved down from index 4 to 2. The merged layer must belong to it,
    // because the inner folder's id is gone.
    EXPECT_EQ(merged.parentId(), doc.layer(2).id());
    EXPECT_EQ(merged.grid32.getPixel(10, 10) >> 24, 0xFFu);
}

TEST(MangaDocMerge, TheSelectedLayersBecomeOneAtTheLowestPlace)
{
    // Layers 1 and 3 take part, one selected and one current. The grey layer between them does
    // not, and it ends up above the result because the result takes the lower place.
    CTestDoc doc({{k32}, {k32, kTopLevel, kSelected}, {k8}, {k32, kTopLevel, kCurrent}});
    doc.layer(1).grid32.setPixel(3, 3, 0xFF00FF00u);
    doc.layer(3).grid32.setPixel(4, 4, 0xFFFF0000u);
    ASSERT_TRUE(doc->mergeSelected());
    ASSERT_EQ(doc->layerCount(), 3);
    CMangaLayer& merged = doc.layer(1);
    EXPECT_EQ(doc->currentLayer(), &merged);
    // One pixel from either source shows that both contributed and that neither overwrote the
    // other.
    EXPECT_EQ(merged.grid32.getPixel(3, 3), 0xFF00FF00u);
    EXPECT_EQ(merged.grid32.getPixel(4, 4), 0xFFFF0000u);
    EXPECT_EQ(doc.layer(2).type(), kLayerType8Bit);
}
