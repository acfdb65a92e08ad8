/*
 * Asks a row cache over tiled 8-bit images for single rows, then inspects its row table to see
 * which rows that filled and what comes back when allocation fails.
 */
#include "image/tile_row_cache.h"

#include "image/image_base.h"

#include <gtest/gtest.h>

namespace {

using vemo::CImageAllocFailScope;
using vemo::CImageTile8;
using vemo::TRowCache;

int filledRows(const TRowCache& cache)
{
    int n = 0;
    for (const uint8_t* r : cache.rows)
        n += r != nullptr;
    return n;
}

TEST(TileRowCache, FillsTheAlignedBlockOfSixtyFourRowsOnce)
{
    CImageTile8 image(200, 300);
    image.setPixel(130, 70, 9);
    TRowCache cache(image);
    // Row 70 lies in the block starting at 64, so this one request fills rows 64 to 127.
    const uint8_t* r70 = cache.row(70);
    ASSERT_NE(r70, nullptr);
    EXPECT_EQ(r70[130], 9);
    EXPECT_EQ(r70[0], 0);
    EXPECT_EQ(filledRows(cache), 64);
    EXPECT_NE(cache.rows[64], nullptr);
    EXPECT_NE(cache.rows[127], nullptr);
    EXPECT_EQ(cache.rows[63], nullptr);
    EXPECT_EQ(cache.rows[128], nullptr);
    {
        // The braces end the forced failure before row 290, whose block is still unfilled.
        CImageAllocFailScope failAll(0); // a filled row needs no allocation
        EXPECT_NE(cache.row(100), cache.fallback.data());
    }
    EXPECT_EQ(cache.row(290), cache.rows[290]);
    EXPECT_EQ(filledRows(cache), 64 + 44); // 256 .. 299 only
    EXPECT_EQ(cache.row(-1), nullptr);
    EXPECT_EQ(cache.row(300), nullptr);
}

TEST(TileRowCache, AbsentTilesReadAsTheirUniformValueAndFailuresAsZeros)
{
    CImageTile8 image(256, 128);
    // Tile (1, 0) covers x from 128 to 255; neither tile has pixels of its own.
    image.setTileUniform(1, 0, 255);
    TRowCache cache(image);
    const uint8_t* r = cache.row(5);
    for (int x = 0; x < 256; ++x)
        ASSERT_EQ(r[x], x < 128 ? 0 : 255) << x;

    TRowCache starved(image);
    CImageAllocFailScope failAll(0);
    EXPECT_EQ(starved.row(5), starved.fallback.data());
    EXPECT_EQ(starved.fallback.size(), 256u);
}

} // namespace
