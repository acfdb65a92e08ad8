#include "draw/liquify_dab.h"

#include <gtest/gtest.h>

#include <cstdint>

using namespace vemo;

namespace {

int32_t dxOf(uint64_t p) { return int32_t(uint32_t(p)); }
int32_t dyOf(uint64_t p) { return int32_t(uint32_t(p >> 32)); }

// A hard dab at full weight and strength 100 over an identity map, with the
// identity map itself as the snapshot.
TDabPaint64 fullPaint(int mode, double dirX, double dirY, const CImageTile64* snapshot)
{
    TDabPaint64 p;
    p.opacity = 0xFFFF;
    p.antialias = 1;
    p.liquifySource = snapshot;
    p.liquifyMode = mode;
    p.liquifyStrength = 100;
    p.directionX = dirX;
    p.directionY = dirY;
    return p;
}

} // namespace

TEST(LiquifyDab, PushMovesTheSourceAgainstTheDrag)
{
    struct TCase {
        double dirX, dirY;
        int32_t dx, dy; // whole pixels the content comes from
    };
    const TCase cases[] = {
        {1, 0, -2, 0},
        {-1, 0, 2, 0},
        {1, 1, -1, -1}, // the shift floors
        {-1, -1, 2, 2},
    };
    for (const TCase& c : cases) {
        CImageTile64 map(300, 300);
        const CImageTile64 snapshot(300, 300);
        ASSERT_TRUE(
            stampKernelDabTile64(fullPaint(2, c.dirX, c.dirY, &snapshot), map, {150, 150, 50}, {}));
        const uint64_t p = map.getPixel(140, 160);
        EXPECT_EQ(dxOf(p), c.dx * 65536) << c.dirX << "," << c.dirY;
        EXPECT_EQ(dyOf(p), c.dy * 65536) << c.dirX << "," << c.dirY;
        // Outside the dab the map stays the identity and grows no tile.
        EXPECT_EQ(map.getPixel(280, 280), 0u);
        EXPECT_EQ(map.tile(2, 2), nullptr);
    }
}

TEST(LiquifyDab, ModesPickTheirSourceAndTheMaskHolds)
{
    CImageTile64 map(300, 300);
    const CImageTile64 snapshot(300, 300);
    // Expansion pulls from toward the centre and leaves the centre cell.
    ASSERT_TRUE(stampKernelDabTile64(fullPaint(0, 0, 0, &snapshot), map, {150.5, 150.5, 40}, {}));
    EXPECT_EQ(map.getPixel(150, 150), 0u);
    EXPECT_GT(dxOf(map.getPixel(130, 150)), 0);
    EXPECT_LT(dxOf(map.getPixel(170, 150)), 0);

    // A rotation moves a pixel right of the centre up or down by its way.
    CImageTile64 turned(300, 300);
    ASSERT_TRUE(
        stampKernelDabTile64(fullPaint(3, 0, 0, &snapshot), turned, {150.5, 150.5, 40}, {}));
    CImageTile64 other(300, 300);
    ASSERT_TRUE(stampKernelDabTile64(fullPaint(4, 0, 0, &snapshot), other, {150.5, 150.5, 40}, {}));
    EXPECT_LT(dyOf(turned.getPixel(170, 150)) * int64_t(dyOf(other.getPixel(170, 150))), 0);

    // A mask of zero keeps its pixels; a radius of 0 draws nothing.
    CImageTile8 mask(300, 300);
    for (int x = 0; x < 150; ++x)
        mask.setPixel(x, 140, 255);
    CImageTile64 masked(300, 300);
    TDabTarget context;
    context.mask = &mask;
    ASSERT_TRUE(
        stampKernelDabTile64(fullPaint(2, 1, 0, &snapshot), masked, {150, 150, 50}, context));
    EXPECT_EQ(dxOf(masked.getPixel(140, 140)), -2 * 65536);
    EXPECT_EQ(masked.getPixel(160, 140), 0u);
    EXPECT_EQ(masked.getPixel(140, 141), 0u);
    EXPECT_FALSE(stampKernelDabTile64(fullPaint(2, 1, 0, &snapshot), masked, {150, 150, 0}, {}));
}
