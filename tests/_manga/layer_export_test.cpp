/*
 * Checks how a layer finds the box around its pixels, exactly or rounded out to tiles, and how it
 * paints itself into a plain CImage32, cropped or at full size.
 */
#include "_manga/doc_builder.h"

#include <gtest/gtest.h>

using namespace vemo;
using namespace vemo::test;

TEST(LayerExport, ContentRectanglesByPixelAndByTile)
{
    CTestDoc doc({{k32, kTopLevel, kCurrent}, {kFolder}, {k8}});
    CMangaLayer& colour = doc.layer(0);
    colour.grid32.setPixel(130, 5, 0xFF000000u);
    EXPECT_EQ(colour.contentRect(), TRect(130, 5, 1, 1));
    EXPECT_EQ(colour.cachedContentRect(), TRect(130, 5, 1, 1));
    EXPECT_TRUE(doc.layer(1).contentRect().isNull());
    EXPECT_TRUE(doc.layer(2).contentRect().isNull());

    colour.setOffset(-256, 128);
    // The pixel at (130, 5) lies in the 128-pixel tile that starts at (128, 0); adding the offset
    // (-256, 128) gives (-128, 128). The folder gives the whole canvas instead.
    EXPECT_EQ(layerContentRect(colour), TRect(-128, 128, 128, 128));
    EXPECT_EQ(layerContentRect(doc.layer(1)), TRect(0, 0, 256, 256));
}

TEST(LayerExport, PixelsIntoAPlainPicture)
{
    CTestDoc doc({{k8, kTopLevel, kCurrent}, {k32}, {kFolder}});
    CMangaLayer& grey = doc.layer(0);
    CImage32 image(3, 3);
    image.fill(0x12345678u);
    // Nothing to crop to: the picture stays as it was.
    EXPECT_FALSE(grey.toImage32(image, true));
    EXPECT_EQ(image.getPixel(0, 0), 0x12345678u);
    EXPECT_TRUE(grey.toImage32(image, false));
    EXPECT_EQ(image.width, 256);
    EXPECT_EQ(image.getPixel(9, 9), 0u);

    grey.grid8.setPixel(9, 9, 200);
    ASSERT_TRUE(grey.toImage32(image, false));
    // An 8-bit value turns into alpha over black: 200 is 0xC8.
    EXPECT_EQ(image.getPixel(9, 9), 0xC8000000u);
    EXPECT_EQ(image.getPixel(10, 9), 0u);

    CMangaLayer& colour = doc.layer(1);
    colour.grid32.setPixel(40, 50, 0x80102030u);
    colour.grid32.setPixel(41, 52, 0xFF102030u);
    ASSERT_TRUE(colour.toImage32(image, true));
    // The crop spans x 40 to 41 and y 50 to 52, so 2 by 3.
    EXPECT_EQ(image.width, 2);
    EXPECT_EQ(image.height, 3);
    EXPECT_EQ(image.getPixel(0, 0), 0x80102030u);
    EXPECT_FALSE(doc.layer(2).toImage32(image, false));
}
