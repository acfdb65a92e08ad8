#include "transform/resample.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace vemo {
namespace {

// A 256 by 130 tile source: tile (0, 0) absent with fill 77, tile (1, 0) a
// pattern, the second tile row absent at 0 except one pixel.
void makeSource(CImageTile8& src)
{
    ASSERT_TRUE(src.resize(256, 130));
    src.setTileUniform(0, 0, 77);
    for (int y = 0; y < 128; ++y)
        for (int x = 128; x < 256; ++x)
            src.setPixel(x, y, uint8_t((x * 7 + y * 13) & 255));
    src.setPixel(3, 129, 200);
}

TEST(Resample, SameSizeIsAnExactCopyForEveryKind)
{
    CImageTile8 src;
    makeSource(src);
    for (int kind : {0, 1, 2, 3, 4, -1}) {
        SCOPED_TRACE(kind);
        CImageTile8 dst;
        ASSERT_TRUE(dst.resize(256, 130));
        ASSERT_TRUE(resampleTileImage(dst, src, 0, 0, 256, 130, kind, nullptr));
        for (int y = 0; y < 130; ++y)
            for (int x = 0; x < 256; ++x)
                ASSERT_EQ(dst.getPixel(x, y), src.getPixel(x, y)) << x << "," << y;
    }
}

TEST(Resample, WholeMultipleEnlargementReplicatesPixels)
{
    CImage8 src(3, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            src.setPixel(x, y, 10 + 40 * x + 100 * y);
    // Bicubic and an unknown kind alike become nearest at whole multiples.
    for (int kind : {2, 9}) {
        CImage8 dst(6, 4);
        dst.fill(1);
        ASSERT_TRUE(resampleRegion(dst, src, 0, 0, 6, 4, kind, nullptr));
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 6; ++x)
                ASSERT_EQ(dst.getPixel(x, y), src.getPixel(x / 2, y / 2)) << kind;
    }
}

TEST(Resample, StepsFollowTheKind)
{
    struct Case {
        int srcW, srcH, dstW, dstH, kind;
        int wantKind;
        int64_t stepX, stepY;
    };
    const Case cases[] = {
        // 100 to 50 is no whole multiple: corner-to-corner for the
        // interpolating kinds, box steps for nearest and area.
        {100, 100, 50, 50, 1, 1, int64_t(99.0 / 49.0 * 65536.0), int64_t(99.0 / 49.0 * 65536.0)},
        {100, 100, 50, 50, 2, 2, int64_t(99.0 / 49.0 * 65536.0), int64_t(99.0 / 49.0 * 65536.0)},
        {100, 100, 50, 50, 0, 0, 2 * 65536, 2 * 65536},
        {100, 100, 50, 50, 3, 3, 2 * 65536, 2 * 65536},
        // 2x one way, 1.5x the other: bicubic stays, corner to corner.
        {10, 10, 20, 15, 2, 2, int64_t(9.0 / 19.0 * 65536.0), int64_t(9.0 / 14.0 * 65536.0)},
        {10, 10, 20, 20, 2, 0, 32768, 32768},
        // One destination column: step 0 corner to corner.
        {5, 1, 1, 2, 1, 1, 0, 0},
        // Far beyond 16 bits of source: steps stay exact in 64 bits.
        {40000, 1, 1, 3, 3, 3, int64_t(40000) * 65536, 21845},
    };
    for (const Case& c : cases) {
        int x = 0, y = 0, w = c.dstW, h = c.dstH, kind = c.kind;
        int64_t sx = 0, sy = 0;
        ASSERT_TRUE(scaledCopySteps(c.srcW, c.srcH, c.dstW, c.dstH, x, y, w, h, kind, sx, sy));
        EXPECT_EQ(kind, c.wantKind) << c.srcW << "->" << c.dstW;
        EXPECT_EQ(sx, c.stepX) << c.srcW << "->" << c.dstW;
        EXPECT_EQ(sy, c.stepY) << c.srcW << "->" << c.dstW;
    }
}

TEST(Resample, OneColumnDestinationPerKind)
{
    CImageTile8 src;
    ASSERT_TRUE(src.resize(5, 1));
    const int values[] = {10, 20, 30, 40, 60};
    for (int x = 0; x < 5; ++x)
        src.setPixel(x, 0, uint8_t(values[x]));
    struct Case {
        int kind;
        int want;
    };
    // Bilinear and bicubic take the first column, nearest the middle one
    // (5 / 2), area the mean of the row.
    const Case cases[] = {{1, 10}, {2, 10}, {0, 30}, {3, 32}};
    for (const Case& c : cases) {
        CImage8 dst(1, 1);
        dst.fill(0);
        ASSERT_TRUE(resampleRegion(dst, src, 0, 0, 1, 1, c.kind, nullptr));
        EXPECT_EQ(dst.getPixel(0, 0), c.want) << c.kind;
    }
}

TEST(Resample, UnknownKindWritesNothing)
{
    CImage8 src(10, 10);
    src.fill(50);
    CImage8 dst(7, 7);
    dst.fill(3);
    EXPECT_TRUE(resampleRegion(dst, src, 0, 0, 7, 7, 4, nullptr));
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 7; ++x)
            ASSERT_EQ(dst.getPixel(x, y), 3);
}

TEST(Resample, RectangleIsClippedToTheDestination)
{
    CImage8 src(4, 4);
    src.fill(90);
    CImage8 dst(6, 6);
    dst.fill(1);
    ASSERT_TRUE(resampleRegion(dst, src, -2, 4, 5, 10, 3, nullptr));
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
            ASSERT_EQ(dst.getPixel(x, y), (x < 3 && y >= 4) ? 90 : 1) << x << "," << y;
    CImage8 untouched(6, 6);
    untouched.fill(1);
    EXPECT_TRUE(resampleRegion(untouched, src, 6, 0, 5, 5, 3, nullptr));
    EXPECT_TRUE(untouched.isAll(1));
}

TEST(Resample, SourceWithoutPixelsFails)
{
    CImageTile8 empty;
    CImageTile8 dst;
    ASSERT_TRUE(dst.resize(10, 10));
    EXPECT_FALSE(resampleTileImage(dst, empty, 0, 0, 10, 10, 3, nullptr));
    EXPECT_FALSE(dst.hasContent());
}

TEST(Resample, AreaAveragesCoveredPixels)
{
    // 6 to 4: spans of 1.5 pixels. A uniform source stays exact; an edge
    // gives values between its sides.
    CImage8 src(6, 6);
    src.fill(0);
    src.fillRect(0, 0, 3, 6, 240);
    CImage8 dst(4, 4);
    ASSERT_TRUE(resampleRegion(dst, src, 0, 0, 4, 4, 3, nullptr));
    for (int y = 0; y < 4; ++y) {
        EXPECT_EQ(dst.getPixel(0, y), 240);
        EXPECT_GT(dst.getPixel(1, y), 100);
        EXPECT_LT(dst.getPixel(1, y), 240);
        EXPECT_EQ(dst.getPixel(3, y), 0);
    }
    // 4 to 2 (no whole multiple): a span ending on a pixel edge still reads
    // the next pixel at the smallest weight, so 200 beside 0 gives 199.
    CImage8 half(4, 4);
    half.fill(0);
    half.fillRect(0, 0, 2, 4, 200);
    CImage8 out(2, 2);
    ASSERT_TRUE(resampleRegion(out, half, 0, 0, 2, 2, 3, nullptr));
    EXPECT_EQ(out.getPixel(0, 0), 199);
    EXPECT_EQ(out.getPixel(1, 0), 0);
}

TEST(Resample, BilinearSampler)
{
    CImageTile8 src;
    ASSERT_TRUE(src.resize(2, 1));
    src.setPixel(1, 0, 255);
    uint8_t v = 1;
    EXPECT_TRUE(sampleBilinearTile8(src, 0x8000, 0, v));
    EXPECT_EQ(v, 128);
    EXPECT_TRUE(sampleBilinearTile8(src, -65536, 0, v)); // reads column -1 as 0
    EXPECT_FALSE(sampleBilinearTile8(src, -65537, 0, v));
    EXPECT_EQ(v, 0);
    EXPECT_FALSE(sampleBilinearTile8(src, 2 * 65536, 0, v));
}

TEST(Resample, CubicInterpolation)
{
    struct Case {
        int p0, p1, p2, p3;
        float t;
        int want;
    };
    const Case cases[] = {
        {0, 0, 100, 100, 0.5f, 50},   // the step's midpoint
        {0, 100, 100, 0, 0.5f, 100},  // overshoot clamped to the inputs' range
        {10, 20, 30, 40, 0.0f, 20},   // at a pixel: the pixel
        {10, 20, 30, 40, 1.0f, 30},   // at the next pixel
        {7, 7, 7, 7, 0.3f, 7},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cubicInterp8(c.p0, c.p1, c.p2, c.p3, c.t), c.want) << c.p0 << " " << c.t;

    // A fraction of 255/256 counts as a whole pixel; outside reads 0.
    CImage8 row(4, 1);
    for (int x = 0; x < 4; ++x)
        row.setPixel(x, 0, 10 + 10 * x);
    uint8_t v = 0;
    EXPECT_TRUE(sampleBicubicImage8(row, 0xFF00, 0, v, false));
    EXPECT_EQ(v, 20);
    // At the border the neighbour beyond the edge is 0; the row above and
    // below are 0 too, so the pixel itself comes out at an exact position.
    EXPECT_TRUE(sampleBicubicImage8(row, 3 * 65536, 0, v, false));
    EXPECT_EQ(v, 40);
    // With wrap the missing neighbours come from the other side.
    CImage8 flat(4, 4);
    flat.fill(80);
    EXPECT_TRUE(sampleBicubicImage8(flat, 0x8000, 0x8000, v, true));
    EXPECT_EQ(v, 80);
}

TEST(Resample, TileDestinationKeepsUniformTilesAbsent)
{
    CImageTile8 src;
    ASSERT_TRUE(src.resize(128, 128));
    src.setTileUniform(0, 0, 77);
    CImageTile8 dst;
    ASSERT_TRUE(dst.resize(256, 256));
    dst.setTileUniform(0, 0, 77);
    dst.setTileUniform(1, 1, 77);
    // 2x: nearest replication; tiles whose fill already is 77 stay absent,
    // the others are created.
    ASSERT_TRUE(resampleTileImage(dst, src, 0, 0, 256, 256, 3, nullptr));
    EXPECT_EQ(dst.tile(0, 0), nullptr);
    EXPECT_EQ(dst.tile(1, 1), nullptr);
    EXPECT_NE(dst.tile(1, 0), nullptr);
    EXPECT_EQ(dst.getPixel(200, 20), 77);
}

int g_progressCalls = 0;
int cancelAlways(TProgress)
{
    ++g_progressCalls;
    return 0;
}

TEST(Resample, ProgressCannotCancel)
{
    CImage8 src(9, 9);
    src.fill(60);
    CImage8 dst(5, 5);
    dst.fill(0);
    g_progressCalls = 0;
    resetProgressThrottleForTest();
    ASSERT_TRUE(resampleRegion(dst, src, 0, 0, 5, 5, 3, cancelAlways));
    EXPECT_GE(g_progressCalls, 1);
    EXPECT_TRUE(dst.isAll(60));
}

TEST(ResampleRect, ReachesTheScaledSourceRectangleAndOneMorePixel)
{
    struct Case {
        TRect source;
        double fx, fy;
        TRect expected;
    };
    const Case cases[] = {
        {TRect(10, 10, 20, 20), 1.5, 1.5, TRect(15, 15, 31, 31)},
        {TRect(7, 3, 5, 9), 0.5, 0.5, TRect(3, 1, 3, 5)},
        {TRect(0, 0, 100, 40), 1.0, 2.0, TRect(0, 0, 101, 81)},
        {TRect(-4, 2, 3, 3), 0.5, 1.0, TRect(-2, 2, 2, 4)}, // truncates toward zero
    };
    for (const Case& c : cases) {
        const TRect r = scaledRectOf(c.source, c.fx, c.fy);
        EXPECT_EQ(r.x, c.expected.x);
        EXPECT_EQ(r.y, c.expected.y);
        EXPECT_EQ(r.width, c.expected.width);
        EXPECT_EQ(r.height, c.expected.height);
    }
}

// A 100 x 100 source of every depth into a 150 x 150 destination holding a
// sentinel: only the reached rectangle changes, and there the pixels are the
// whole resample's.
template <class T, class F>
void checkRectResample(F resampleRect, typename T::Pixel (*pattern)(int, int),
                       typename T::Pixel sentinel)
{
    T src;
    ASSERT_TRUE(src.resize(100, 100));
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            src.setPixel(x, y, pattern(x, y));
    for (int kind : {0, 1, 2, 3}) {
        SCOPED_TRACE(kind);
        T whole, part;
        ASSERT_TRUE(whole.resize(150, 150));
        ASSERT_TRUE(part.resize(150, 150));
        whole.fill(sentinel);
        part.fill(sentinel);
        ASSERT_TRUE(resampleTileImage(whole, src, 0, 0, 150, 150, kind, nullptr));
        ASSERT_TRUE(resampleRect(part, src, TRect(10, 10, 20, 20), kind, nullptr));
        int changed = 0;
        for (int y = 0; y < 150; ++y)
            for (int x = 0; x < 150; ++x) {
                const bool inside = x >= 15 && x < 46 && y >= 15 && y < 46;
                ASSERT_EQ(part.getPixel(x, y), inside ? whole.getPixel(x, y) : sentinel)
                    << x << "," << y;
                changed += part.getPixel(x, y) != sentinel;
            }
        EXPECT_GT(changed, 31 * 31 / 2);
    }
}

TEST(ResampleRect, EveryDepthRewritesOnlyTheReachedPixels)
{
    {
        SCOPED_TRACE("8-bit");
        checkRectResample<CImageTile8>(
            resampleRectTile8, [](int x, int y) { return uint8_t((x * 5 + y * 3) % 250); },
            uint8_t(255));
    }
    {
        SCOPED_TRACE("16-bit");
        checkRectResample<CImageTile16>(
            resampleRectTile16, [](int x, int y) { return uint16_t(x * 600 + y * 17); },
            uint16_t(65535));
    }
    {
        SCOPED_TRACE("32-bit");
        checkRectResample<CImageTile32>(
            resampleRectTile32,
            [](int x, int y) { return 0xFF000000u | uint32_t(x * 0x020301 + y * 0x010002); },
            0x12345678u);
    }
    {
        SCOPED_TRACE("64-bit");
        checkRectResample<CImageTile64>(
            resampleRectTile64,
            [](int x, int y) {
                return uint64_t(0xFFFF000000000000ull | (x * 0x000100020003ull + y * 0x0201ull));
            },
            uint64_t(0x0001000200030004ull));
    }
}

// The plain destinations of every depth give, pixel for pixel, what a tile
// destination gets from the same source, whether the source is a tile image
// or a plain copy of it.
template <class Tile, class Plain, class P>
void expectPlainFormsMatchTheTileForm(P (*pattern)(int x, int y))
{
    constexpr int kW = 200, kH = 140;
    Tile tileSrc;
    ASSERT_TRUE(tileSrc.resize(kW, kH));
    Plain plainSrc(kW, kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const P v = x < 128 && y < 128 ? pattern(3, 5) : pattern(x, y);
            tileSrc.setPixel(x, y, v);
            plainSrc.setPixel(x, y, v);
        }
    tileSrc.compact();
    for (int kind : {0, 1, 2, 3}) {
        for (const auto& size : {std::pair<int, int>{77, 53}, {300, 210}}) {
            SCOPED_TRACE(testing::Message() << "kind " << kind << " to " << size.first);
            Tile want;
            ASSERT_TRUE(want.resize(size.first, size.second));
            ASSERT_TRUE(resampleTileImage(want, tileSrc, 0, 0, size.first, size.second, kind,
                                          nullptr));
            Plain fromTile(size.first, size.second), fromPlain(size.first, size.second);
            fromTile.fill(0);
            fromPlain.fill(0);
            ASSERT_TRUE(resampleRegion(fromTile, tileSrc, 0, 0, size.first, size.second, kind,
                                       nullptr));
            ASSERT_TRUE(resampleRegion(fromPlain, plainSrc, 0, 0, size.first, size.second, kind,
                                       nullptr));
            for (int y = 0; y < size.second; ++y)
                for (int x = 0; x < size.first; ++x) {
                    ASSERT_EQ(fromTile.getPixel(x, y), want.getPixel(x, y)) << x << "," << y;
                    ASSERT_EQ(fromPlain.getPixel(x, y), want.getPixel(x, y)) << x << "," << y;
                }
        }
    }
}

TEST(Resample, PlainDestinationsOfEveryDepth)
{
    {
        SCOPED_TRACE("16-bit");
        expectPlainFormsMatchTheTileForm<CImageTile16, CImage16, uint16_t>(
            [](int x, int y) { return uint16_t((x * 331 + y * 977) & 0xFFFF); });
    }
    {
        SCOPED_TRACE("32-bit");
        expectPlainFormsMatchTheTileForm<CImageTile32, CImage32, uint32_t>([](int x, int y) {
            return uint32_t((((x + y) % 3) ? 0xFF000000u : 0x60000000u) | uint32_t(x * 5) << 16 |
                            uint32_t(y * 3 & 255) << 8 | uint32_t((x ^ y) & 255));
        });
    }
    {
        SCOPED_TRACE("64-bit");
        expectPlainFormsMatchTheTileForm<CImageTile64, CImage64, uint64_t>([](int x, int y) {
            const uint64_t a = ((x + y) % 3) ? 0xFFFF : 0x6000;
            return a << 48 | uint64_t(x * 301 & 0xFFFF) << 32 | uint64_t(y * 211 & 0xFFFF) << 16 |
                   uint64_t((x * y) & 0xFFFF);
        });
    }
}

} // namespace
} // namespace vemo
