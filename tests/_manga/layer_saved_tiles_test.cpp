/*
 * Swaps a layer's saved tiles with its live pixels and back again, and shows that a marked dirty
 * cell gives the layer a dirty region.
 */
#include "_manga/doc_builder.h"

#include <gtest/gtest.h>

using namespace vemo;
using namespace vemo::test;

TEST(LayerSavedTiles, SwappingTwiceGivesBothBack)
{
    CTestDoc doc({{k32, kTopLevel, kCurrent}});
    CMangaLayer& layer = doc.layer(0);
    layer.grid32.setPixel(10, 10, 0xFF0000FF);  // tile (0, 0)
    layer.grid32.setPixel(200, 10, 0xFF00FF00); // tile (1, 0)
    layer.copyToSavedTiles();
    EXPECT_EQ(layer.savedTiles.grid32.getPixel(200, 10), 0xFF00FF00u);

    // The stroke paints over both tiles; only tile (0, 0) was saved for it.
    layer.savedTiles.grid32.setTileUniform(1, 0, 0);
    layer.grid32.setPixel(10, 10, 0xFFFFFFFF);
    layer.grid32.setPixel(200, 10, 0xFFFFFFFF);
    // Tile (1, 0) is blank in the saved copy, so the swap passes it by and the stroke's white
    // stays at (200, 10).
    layer.swapSavedTiles();
    EXPECT_EQ(layer.grid32.getPixel(10, 10), 0xFF0000FFu);
    EXPECT_EQ(layer.grid32.getPixel(200, 10), 0xFFFFFFFFu);
    layer.swapSavedTiles();
    EXPECT_EQ(layer.grid32.getPixel(10, 10), 0xFFFFFFFFu);
    EXPECT_EQ(layer.savedTiles.grid32.getPixel(10, 10), 0xFF0000FFu);
}

TEST(LayerSavedTiles, DirtyCellsAreDirtyRegions)
{
    CTestDoc doc({{k8, kTopLevel, kCurrent}});
    CMangaLayer& layer = doc.layer(0);
    // Resizing leaves no cell dirty, so the later true comes from markRect alone.
    layer.resizeSavedTiles();
    EXPECT_FALSE(layer.hasDirtyRegions());
    layer.dirtyCells.markRect(TRect(130, 0, 4, 4));
    EXPECT_TRUE(layer.hasDirtyRegions());
}
