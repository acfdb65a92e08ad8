/*
 * Tests the operations of CMangaDoc that change what a layer is made of, conversion to 8 or 32
 * bits, baking a halftone and simplifying the whole stack, together with the choice of layers for
 * a filter and the gathering of text names. Conversions work in place, so a reference taken before
 * the call shows the new kind and pixels after it. Their result says whether the layer was
 * converted.
 */
#include "_manga/doc_builder.h"

#include "objects/vector_object.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

using namespace vemo;
using namespace vemo::test;

TEST(MangaDocConvert, TheGreyOfABitLayersColourMovesIntoItsValues)
{
    struct TCase {
        uint32_t colour;
        int mode;
        int value; // at the set pixel
        uint32_t colourAfter;
    };
    // In mode 1 the set pixel becomes 255 minus the grey of the colour, and the colour turns
    // black: white gives 0, 0x80 gives 255 - 128 = 127. In mode 0 the pixel is 255 and the colour
    // is kept.
    const TCase cases[] = {
        {0xFFFFFFFFu, 1, 0, 0xFF000000u},
        {0xFFFFFFFFu, 0, 255, 0xFFFFFFFFu},
        {0xFF808080u, 1, 127, 0xFF000000u},
    };
    for (const TCase& c : cases) {
        CTestDoc doc({{k1, kTopLevel, kCurrent}});
        CMangaLayer& layer = doc.layer(0);
        layer.setColor(c.colour);
        layer.grid1.setPixel(4, 4, 1);
        EXPECT_TRUE(doc->convertTo8bpp(layer, c.mode, nullptr));
        EXPECT_EQ(layer.type(), kLayerType8Bit);
        EXPECT_EQ(layer.grid8.getPixel(4, 4), c.value) << c.mode;
        EXPECT_EQ(layer.color(), c.colourAfter) << c.mode;
        EXPECT_FALSE(doc->isBusy());
    }
}

TEST(MangaDocConvert, KindsWithoutARuleKeepTheirPixels)
{
    CTestDoc doc({{k16, kTopLevel, kCurrent | kContent}, {k32, kTopLevel, kContent}});
    EXPECT_FALSE(doc->convertTo32bpp(doc.layer(0), nullptr));
    EXPECT_EQ(doc.layer(0).type(), kLayerType16Bit);
    EXPECT_NE(doc.layer(0).grid16.getPixel(10, 10), 0);
    // Already of the kind: nothing, and not busy.
    EXPECT_FALSE(doc->convertTo32bpp(doc.layer(1), nullptr));
}

TEST(MangaDocConvert, VectorAndPenLayersBecomeThePixelsTheyShow)
{
    CTestDoc doc({{kVector, kTopLevel, kCurrent}, {kPen}});
    CMangaLayer& vector = doc.layer(0);
    doc->insertVectorObject(&vector, 0)->setPolygon({{10, 10}, {90, 20}, {40, 80}}, false, 1.0);
    EXPECT_TRUE(doc->convertTo32bpp(vector, nullptr));
    EXPECT_EQ(vector.type(), kLayerType32Bit);
    EXPECT_EQ(vector.grid32.width, 256);
    EXPECT_TRUE(vector.grid32.hasContent());

    CMangaLayer& pen = doc.layer(1);
    // A pen layer already holds its pixels in grid32, so this one has to come through unaltered.
    pen.grid32.setPixel(7, 7, 0xFF102030u);
    EXPECT_TRUE(doc->convertTo32bpp(pen, nullptr));
    EXPECT_EQ(pen.type(), kLayerType32Bit);
    EXPECT_EQ(pen.grid32.getPixel(7, 7), 0xFF102030u);
}

TEST(MangaDocConvert, TheLayersAFilterActsOn)
{
    // The second field of a spec is the index of the parent: layers 2 and 3 lie in folder 4, which
    // comes after them.
    CTestDoc doc({{k32, kTopLevel, kSelected},
                  {k8, kTopLevel, kSelected | kHidden},
                  {k32, 4, 0},
                  {kText, 4, 0},
                  {kFolder, kTopLevel, kCurrent},
                  {k8}});
    // The folder is selected, so its raster member is; the hidden layer,
    // the text layer and the unselected one are not.
    EXPECT_EQ(doc->filterTargets(), (std::vector<int>{0, 2}));

    // While the folder's mask is being edited, the folder alone is the target, not its selected
    // member.
    CTestDoc mask({{k32, 1, kSelected}, {kFolder, kTopLevel, kCurrent | kMaskEdit}});
    EXPECT_EQ(mask->filterTargets(), (std::vector<int>{1}));
}

TEST(MangaDocConvert, BakingAScreenGivesItsDots)
{
    CTestDoc doc({{k8, kTopLevel, kCurrent}});
    CMangaLayer& layer = doc.layer(0);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            layer.grid8.setPixel(x, y, 128);
    layer.setHalftone(1, 60, true);
    // An empty set of patterns would make the dot counts below meaningless, so the test stops
    // here.
    ASSERT_FALSE(layer.tonePatterns.isEmpty());
    EXPECT_TRUE(doc->bakeHalftone(nullptr));
    EXPECT_EQ(layer.halftoneType(), kHalftoneNone);
    int on = 0, off = 0, between = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const int v = layer.grid8.getPixel(x, y);
            // The conditional yields one of the three counters itself, and that one is
            // incremented.
            ++(v == 255 ? on : v == 0 ? off : between);
        }
    EXPECT_GT(on, 0);
    EXPECT_GT(off, 0);
    EXPECT_EQ(between, 0);
    EXPECT_EQ(layer.grid8.getPixel(100, 100), 0);

    CTestDoc colour({{k32, kTopLevel, kCurrent}});
    EXPECT_FALSE(colour->bakeHalftone(nullptr));
}

TEST(MangaDocConvert, SimplifiedKindsAndTextNames)
{
    CTestDoc doc({{k1, kTopLevel, kContent}, {kVector, kTopLevel, kCurrent}, {kVector}});
    for (int i : {1, 2})
        for (const wchar_t* name : {L"Title", L"Title", L"Caption"}) {
            CVectorObject* o = doc->insertVectorObject(&doc.layer(i), 0);
            o->setRect(0, 0, 10, 10);
            o->props.kind = kVectorText;
            o->props.name = name;
        }
    // The list starts with a name that the layers also use: it is not added again, and Title,
    // present four times, comes once.
    std::vector<std::wstring> names{L"Caption"};
    doc->collectTextObjectNames(names);
    EXPECT_EQ(names, (std::vector<std::wstring>{L"Caption", L"Title"}));

    doc->simplifyLayerKinds();
    EXPECT_EQ(doc.layer(0).type(), kLayerType8Bit);
    EXPECT_EQ(doc.layer(0).grid8.getPixel(10, 10), 255);
    EXPECT_EQ(doc.layer(1).type(), kLayerType32Bit);
}
