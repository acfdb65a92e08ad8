#include "image/region_blend_tiles.h"

#include "blend/blend_op.h"
#include "core/parallel_for.h"
#include "image/region_blend.h"

#include <gtest/gtest.h>

#include <random>

using namespace vemo;

namespace {

template <class Tile>
int presentTiles(const Tile& t)
{
    int n = 0;
    for (size_t i = 0; i < t.tileCount; ++i)
        n += t.tileAt(i) != nullptr;
    return n;
}

template <class Tile>
void expectSamePixels(const Tile& a, const Tile& b)
{
    ASSERT_EQ(a.width, b.width);
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (a.getPixel(x, y) != b.getPixel(x, y)) {
                ADD_FAILURE() << "pixel " << x << "," << y;
                return;
            }
}

// Noise in some tiles, a non-zero fill in one, the rest absent and 0.
CImageTile8 coverageTiles(int w, int h, unsigned seed)
{
    CImageTile8 t(w, h);
    std::mt19937 rng(seed);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (((x >> 7) + (y >> 7)) % 2 == 0)
                t.setPixel(x, y, uint8_t(rng() % 256));
    t.setTileUniform(1, 0, 90);
    return t;
}

CImageTile32 colourTiles(int w, int h, unsigned seed)
{
    CImageTile32 t(w, h);
    std::mt19937 rng(seed);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            t.setPixel(x, y, uint32_t(rng()));
    return t;
}

CImage8 texture64()
{
    CImage8 tex(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            tex.setPixel(x, y, uint8_t((x * 4) ^ (y * 3)));
    return tex;
}

} // namespace

// The serial and parallel tile-source forms give the pixels of the row-wise
// blend of the same rectangle at the same offset, a texture included: the
// texture is read at each row's own destination position.
TEST(RegionBlendTiles, TileSourceFormsMatchRowWiseBlend)
{
    const CImageTile8 src = coverageTiles(700, 600, 7);
    const CImage8 tex = texture64();
    struct Case {
        int op;
        bool textured;
        TRect rect;
    } cases[] = {
        {kBlendNormalOver, false, TRect(0, 0, 700, 600)},
        {kBlendNormalOver, true, TRect(30, 10, 600, 580)},
        {kBlendCopy, false, TRect(100, 140, 500, 400)},
        {kBlendErase, true, TRect(0, 0, 640, 512)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.op);
        TBlendParam32 param;
        param.op = c.op;
        param.color = 0xC0306090u;
        param.opacity = 200;
        if (c.textured) {
            param.texture = &tex;
            param.textureMode = kTextureModeMultiply;
        }
        const CImageTile32 base = colourTiles(900, 900, 3);
        CImageTile32 rowWise(base), serial(base), parallel(base);
        TBlendParam32 rp = param;
        blendTile8ToTile32(rp, rowWise, c.rect.x + 128, c.rect.y + 256, src, c.rect.x, c.rect.y,
                           c.rect.width, c.rect.height);
        const TBlendParam32 before = param;
        EXPECT_TRUE(blendTile8ToTile32PerTile(param, serial, 128, 256, src, c.rect));
        EXPECT_TRUE(blendTile8ToTile32Parallel(param, parallel, 128, 256, src, c.rect));
        EXPECT_EQ(param.x, before.x);
        EXPECT_EQ(param.y, before.y);
        expectSamePixels(rowWise, serial);
        expectSamePixels(rowWise, parallel);
    }
}

// Offsets of whole tiles only; a negative offset drops the source tiles
// that land left of the grid.
TEST(RegionBlendTiles, TileSourceOffsets)
{
    CImageTile32 src(512, 256), dst(512, 512);
    src.fill(0xFF102030u);
    TBlendParam32 param;
    EXPECT_FALSE(blendTile32ToTile32PerTile(param, dst, 64, 0, src, TRect(0, 0, 512, 256)));
    EXPECT_FALSE(blendTile32ToTile32Parallel(param, dst, 64, 0, src, TRect(0, 0, 512, 256)));
    EXPECT_EQ(presentTiles(dst), 0);
    src.setPixel(0, 0, 0xFF000001u);    // tile (0, 0): lands on column -1
    src.setPixel(200, 10, 0xFF000002u); // tile (1, 0): lands on (0, 2)
    EXPECT_TRUE(blendTile32ToTile32PerTile(param, dst, -128, 256, src, TRect(0, 0, 512, 256)));
    EXPECT_EQ(dst.getPixel(200 - 128, 10 + 256), 0xFF000002u);
    EXPECT_EQ(dst.getPixel(0, 256), 0xFF102030u); // from source tile (1, 0)
    EXPECT_EQ(dst.getPixel(0, 0), 0u);
}

// Whole empty uniform source tiles: skipped under an op that skips empty
// sources, blended under copy; the parallel form keeps a whole uniform
// result as the destination's fill value instead of a tile.
TEST(RegionBlendTiles, UniformSourceTiles)
{
    const TRect all(0, 0, 512, 512); // 16 tiles: the parallel path
    CImageTile32 src(512, 512);
    {
        TBlendParam32 over;
        over.op = kBlendNormalOver;
        CImageTile32 a(512, 512), b(512, 512);
        EXPECT_TRUE(blendTile32ToTile32PerTile(over, a, 0, 0, src, all));
        EXPECT_TRUE(blendTile32ToTile32Parallel(over, b, 0, 0, src, all));
        EXPECT_EQ(presentTiles(a), 0);
        EXPECT_EQ(presentTiles(b), 0);
        // Partly inside the rect: the tile is made and keeps its fill.
        a.setTileUniform(0, 0, 0x80FF0000u);
        EXPECT_TRUE(blendTile32ToTile32PerTile(over, a, 0, 0, src, TRect(0, 0, 100, 100)));
        ASSERT_NE(a.tile(0, 0), nullptr);
        EXPECT_EQ(a.getPixel(50, 50), 0x80FF0000u);
    }
    TBlendParam32 copy;
    copy.op = kBlendCopy;
    src.setTileUniform(2, 1, 0xFF00FF00u);
    CImageTile32 serial(512, 512), parallel(512, 512);
    parallel.setPixel(300, 130, 0x12345678u); // tile (2, 1) present
    EXPECT_TRUE(blendTile32ToTile32PerTile(copy, serial, 0, 0, src, all));
    EXPECT_EQ(presentTiles(serial), 16);
    EXPECT_EQ(serial.getPixel(0, 0), 0u);
    EXPECT_EQ(serial.getPixel(300, 130), 0xFF00FF00u);
    EXPECT_TRUE(blendTile32ToTile32Parallel(copy, parallel, 0, 0, src, all));
    EXPECT_EQ(presentTiles(parallel), 1);
    EXPECT_EQ(parallel.getPixel(300, 130), 0xFF00FF00u);
    EXPECT_EQ(parallel.getPixel(256, 128), 0xFF00FF00u);
    src.setTileUniform(0, 3, 0xFF0000FFu);
    EXPECT_TRUE(blendTile32ToTile32Parallel(copy, parallel, 0, 0, src, all));
    EXPECT_EQ(parallel.tile(0, 3), nullptr);
    EXPECT_EQ(parallel.fillValue(0, 3), 0xFF0000FFu);
}

// Image sources: clipped, every touched tile made, the param's position
// left at the last span; the parallel form leaves the param alone. Both give
// the pixels of the row-wise blend, serial and parallel, with and without
// threads.
TEST(RegionBlendTiles, ImageSourceForms)
{
    CImage8 src(300, 200);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x)
            src.setPixel(x, y, uint8_t((x * 7 + y * 13) & 255));
    TBlendParam8 param;
    param.op = kBlendNormal;
    param.color = 200;
    CImageTile8 dst(400, 140);
    EXPECT_FALSE(blendImage8ToTile8PerTile(param, dst, -300, 0, src, 0, 0, 300, 20));
    EXPECT_FALSE(blendImage8ToTile8PerTile(param, dst, 400, 0, src, 0, 0, 300, 20));
    EXPECT_TRUE(blendImage8ToTile8PerTile(param, dst, 100, 120, src, 0, 0, 300, 20));
    EXPECT_EQ(presentTiles(dst), 8);
    EXPECT_EQ(param.x, 384);
    EXPECT_EQ(param.y, 139);

    for (bool threads : {true, false}) {
        const bool saved = isMultiThreadEnabled();
        setMultiThreadEnabled(threads);
        TBlendParam64 p64;
        p64.op = kBlendNormalOver;
        p64.color = 0xFFFF123456789ABCull;
        CImageTile64 rowWise(700, 700), serial(700, 700), parallel(700, 700);
        TBlendParam64 rp = p64, sp = p64;
        blendImage8ToTile64(rp, rowWise, -10, 150, src, 0, 0, 300, 200);
        EXPECT_TRUE(blendImage8ToTile64PerTile(sp, serial, -10, 150, src, 0, 0, 300, 200));
        EXPECT_TRUE(blendImage8ToTile64ParallelAt(p64, parallel, -10, 150, src));
        EXPECT_EQ(p64.x, 0);
        expectSamePixels(rowWise, serial);
        expectSamePixels(rowWise, parallel);
        setMultiThreadEnabled(saved);
    }
}
