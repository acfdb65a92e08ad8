#include "transform/liquify_warp.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace vemo {
namespace {

// One warp task run the way the parallel-for hands it over.
void runWorker(void (*worker)(void*), TWarpTileItem& item)
{
    TParallelFuncParam p;
    p.item = &item;
    worker(&p);
}

// A 256 x 128 8-bit copy whose value (3 x column) & 255 tells which column a
// read came from, and a bilinear blend of two columns from either of them.
void makeRamp8(CImageTile8& src)
{
    ASSERT_TRUE(src.resize(256, 128));
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 256; ++x)
            src.setPixel(x, y, uint8_t((x * 3) & 255));
}

CImage64 uniformField(int32_t dx, int32_t dy)
{
    CImage64 f(128, 128);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x)
            f.setPixel(x, y, packDisplacement(dx, dy));
    return f;
}

TEST(LiquifyWarp, WithoutDisplacementEveryKindGivesBackTheCopy)
{
    CImageTile8 src8;
    makeRamp8(src8);
    CImageTile32 src32;
    ASSERT_TRUE(src32.resize(256, 128));
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 256; ++x)
            src32.setPixel(x, y, 0xFF000000u | uint32_t(x * 0x010203 + y * 0x30201));
    for (int kind : {0, 1, 2}) {
        SCOPED_TRACE(kind);
        CImage8 dst8(128, 128);
        CImage32 dst32(128, 128);
        TWarpTileItem a{nullptr, 1, 0, 0, 0, kind, &src8, &dst8};
        TWarpTileItem b{nullptr, 1, 0, 0, 0, kind, &src32, &dst32};
        runWorker(warpTile8Worker, a);
        runWorker(warpTile32Worker, b);
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x) {
                ASSERT_EQ(dst8.getPixel(x, y), src8.getPixel(128 + x, y)) << x << "," << y;
                ASSERT_EQ(dst32.getPixel(x, y), src32.getPixel(128 + x, y)) << x << "," << y;
            }
    }
}

// Tile column 1 of a layer placed 8 pixels right: destination pixel j reads
// copy column 120 + j moved by the field.
TEST(LiquifyWarp, DisplacementMovesTheReadPosition)
{
    CImageTile8 src;
    makeRamp8(src);
    struct Case {
        int kind;
        int32_t dx;
        int j;
        int expected;
    };
    const Case cases[] = {
        {0, -98304, 10, 128},     // -1.5 px floors to two columns left: column 128
        {1, -98304, 10, 129},     // columns 128 (128) and 129 (131), weights 127 and 128
        {0, 65536 * 3, 0, 113},   // three to the right: column 123
        {2, 65536 * -5, 20, 149}, // a whole offset is exact under bicubic too: 135
        {0, 65536 * 200, 0, 0},   // past the copy's right edge reads 0
        {1, -65536 * 121, 0, 0},  // column -1 reads 0 for a bilinear sample
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " dx " << c.dx);
        CImage64 field = uniformField(c.dx, 0);
        CImage8 dst(128, 128);
        TWarpTileItem item{&field, 1, 0, 8, 0, c.kind, &src, &dst};
        runWorker(warpTile8Worker, item);
        EXPECT_EQ(dst.getPixel(c.j, 5), c.expected);
    }
}

TEST(LiquifyWarp, VerticalOffsetIsTheHighWordAndNegativeWordsAreSigned)
{
    CImageTile8 src;
    ASSERT_TRUE(src.resize(128, 256));
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 128; ++x)
            src.setPixel(x, y, uint8_t(y));
    CImage64 field = uniformField(0, -65536 * 7);
    CImage8 dst(128, 128);
    TWarpTileItem item{&field, 0, 1, 0, 0, 0, &src, &dst};
    runWorker(warpTile8Worker, item);
    EXPECT_EQ(dst.getPixel(40, 10), 128 + 10 - 7);
}

TEST(LiquifyWarp, ThirtyTwoBitEdgeFadesToTransparentWithoutDarkFringe)
{
    CImageTile32 src;
    ASSERT_TRUE(src.resize(128, 128));
    src.fill(0xFFFF0000u);
    // Half a pixel past the right edge: the last column blends with column 128.
    CImage64 field = uniformField(32768, 0);
    CImage32 dst(128, 128);
    TWarpTileItem item{&field, 0, 0, 0, 0, 1, &src, &dst};
    runWorker(warpTile32Worker, item);
    const uint32_t edge = dst.getPixel(127, 3);
    EXPECT_EQ(edge & 0xFFFFFFu, 0xFF0000u);
    EXPECT_GT(edge >> 24, 100u);
    EXPECT_LT(edge >> 24, 160u);
    EXPECT_EQ(dst.getPixel(126, 3), 0xFFFF0000u);
}

TEST(LiquifyWarp, OneBitIsNearestWhateverTheKind)
{
    CImageTile1 src;
    ASSERT_TRUE(src.resize(128, 128));
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x)
            src.setPixel(x, y, (x & 1));
    CImage64 field = uniformField(-98304, 0); // floors to two left: same parity
    for (int kind : {1, 2, 7}) {
        SCOPED_TRACE(kind);
        CImage1 dst(128, 128);
        TWarpTileItem item{&field, 0, 0, 0, 0, kind, &src, &dst};
        runWorker(warpTile1Worker, item);
        EXPECT_EQ(dst.getPixel(5, 0), 1);
        EXPECT_EQ(dst.getPixel(6, 0), 0);
        EXPECT_EQ(dst.getPixel(1, 0), 0); // column -1 reads 0
    }
}

TEST(LiquifyWarp, UnknownKindLeavesTheTileAsItWas)
{
    CImageTile8 src;
    makeRamp8(src);
    CImage8 dst(128, 128);
    dst.fill(9);
    TWarpTileItem item{nullptr, 0, 0, 0, 0, 3, &src, &dst};
    runWorker(warpTile8Worker, item);
    EXPECT_EQ(dst.getPixel(50, 50), 9);
}

TEST(LiquifyWarp, TilesOfOneLayerRunOnTheParallelFor)
{
    CImageTile8 src;
    makeRamp8(src);
    CImage64 field = uniformField(65536, 0);
    std::vector<CImage8> tiles(2, CImage8(128, 128));
    std::vector<TWarpTileItem> items;
    for (int c = 0; c < 2; ++c)
        items.push_back(TWarpTileItem{&field, c, 0, 0, 0, 0, &src, &tiles[size_t(c)]});
    std::vector<void*> ptrs{&items[0], &items[1]};
    TParallelJob job(warpTile8Worker);
    parallelFor(&job, ptrs);
    EXPECT_EQ(tiles[0].getPixel(0, 0), 3);
    EXPECT_EQ(tiles[0].getPixel(127, 0), 128);
    EXPECT_EQ(tiles[1].getPixel(126, 0), 253);
    EXPECT_EQ(tiles[1].getPixel(127, 0), 0);
}

} // namespace
} // namespace vemo
