#include "_manga/doc_builder.h"

#include "objects/vector_object.h"

#include <gtest/gtest.h>

using namespace vemo;
using namespace vemo::test;

TEST(MangaDocConvert, TheGreyOfABitLayersColourMovesIntoItsValues)
{
    struct TCase {
        uint32_t colour;
        int mode;
        int value;           // at the set pixel
        uint32_t colourAfter;
    };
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
    pen.grid32.setPixel(7, 7, 0xFF102030u);
    EXPECT_TRUE(doc->convertTo32bpp(pen, nullptr));
    EXPECT_EQ(pen.type(), kLayerType32Bit);
    EXPECT_EQ(pen.grid32.getPixel(7, 7), 0xFF102030u);
}
