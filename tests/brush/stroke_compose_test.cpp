/*
 * Exercises stroke compositing on small tile grids: restoring from a backup, blending stroke
 * coverage, filling with patterns, and mixing or copying under a mask. A test fills its input
 * grids with known values, runs one operation and reads single pixels back, next to or just
 * outside the region as well as in it. Some tests also count the tiles that hold pixels of their
 * own, because work that changes nothing must leave a grid sparse. The pattern tests share a
 * fixture with full coverage and add their own pattern source; the others build their grids
 * locally.
 */
#include "brush/stroke_compose.h"

#include "blend/blend_op.h"
#include "brush/tip_image_cache.h"
#include "core/parallel_for.h"
#include "image/image1.h"
#include "image/image32.h"
#include "image/image64.h"
#include "image/image8.h"
#include "image/region_blend.h"
#include "image/tile_image.h"
#include "image/tile_rows.h"
#include "support/unity_id.h"

#include <gtest/gtest.h>

#include <cstdint>

// Its own namespace, so that its names do not meet its unity batch mates'.
namespace MARROWLARK_UNITY_ID {
namespace {

using namespace vemo;

namespace {

// Counts tiles with pixel storage. A tile known only by its fill value is not counted, so a grid
// after fill() can still give 0.
int tileCount(const CImageTile32& g)
{
    return int(g.presentTileCount());
}

template <class T>
int tileCountOf(const CImageTile<T, 128>& g)
{
    return int(g.presentTileCount());
}

// Compares through getPixel, so a uniform tile equals a stored tile with the same values; how the
// tiles are held does not matter here.
template <class T>
bool samePixels(const CImageTile<T, 128>& a, const CImageTile<T, 128>& b)
{
    if (a.width != b.width || a.height != b.height)
        return false;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (a.getPixel(x, y) != b.getPixel(x, y))
                return false;
    return true;
}

// A grid whose pixels differ from tile to tile and inside each tile.
void fillGradient(CImageTile32& g)
{
    // Red follows x, green follows y, both modulo 256, with opaque alpha and a fixed blue. Pixel
    // (30, 40) is 0xFF1E2840, and x = 300 gives red 44.
    for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x)
            g.setPixel(x, y,
                       0xFF000000u | uint32_t(x & 0xFF) << 16 | uint32_t(y & 0xFF) << 8 | 0x40u);
}

} // namespace

// ---- Restore

TEST(StrokeComposeRestore, WholeTilesStayUniform)
{
    CImageTile64 target(256, 256), backup(256, 256);
    backup.setTileUniform(0, 0, 0xFFFF123456789ABCull); // uniform backup tile
    target.setTileUniform(1, 1, 7);                      // equal fill values elsewhere
    backup.setTileUniform(1, 1, 7);
    // The rectangle covers all four 128-pixel tiles completely, so fill values can pass from
    // backup to target without any pixels being allocated.
    ASSERT_TRUE(copyTilesFrom64(target, backup, TRect(0, 0, 256, 256)));
    EXPECT_EQ(tileCountOf(target), 0);
    EXPECT_EQ(target.fillValue(0, 0), 0xFFFF123456789ABCull);
    EXPECT_EQ(target.fillValue(1, 1), 7u);
}

TEST(StrokeComposeRestore, PartialPiecesCopyOnlyTheRegion)
{
    CImageTile32 target(300, 200), backup(300, 200);
    fillGradient(backup);
    target.fill(0xFF00FF00u);
    // Covers x 100 to 199 and y 50 to 149, so the borders at 128 cut it into four pieces, none of
    // them a whole tile.
    const TRect region(100, 50, 100, 100); // crosses tile borders on both axes
    ASSERT_TRUE(restoreTileRegion(target, backup, region));
    // A step of 7 does not divide the tile size, so the samples fall at varying offsets within the
    // tiles, both inside and outside the region.
    for (int y = 0; y < 200; y += 7)
        for (int x = 0; x < 300; x += 7) {
            const uint32_t want = region.contains(x, y) ? backup.getPixel(x, y) : 0xFF00FF00u;
            ASSERT_EQ(target.getPixel(x, y), want) << x << "," << y;
        }
}

TEST(StrokeComposeRestore, AbsentBackupTileFillsItsValue)
{
    CImageTile8 target(128, 128), backup(128, 128);
    fillRect(target, 0, 0, 128, 128, 200);
    backup.setTileUniform(0, 0, 9);
    // The backup tile has no pixels to read, so the 9 has to come from its fill value. Only x and
    // y 10 to 14 change; (20, 20) keeps 200.
    ASSERT_TRUE(restoreTileRegion(target, backup, TRect(10, 10, 5, 5)));
    EXPECT_EQ(target.getPixel(12, 12), 9);
    EXPECT_EQ(target.getPixel(20, 20), 200);
}

TEST(StrokeComposeRestore, DifferentSizesDoNothing)
{
    CImageTile32 target(128, 128), backup(256, 128);
    backup.fill(0xFFFFFFFFu);
    // The region would fit in both grids; the unequal widths alone make the call refuse and leave
    // the target as it was.
    EXPECT_FALSE(restoreTileRegion(target, backup, TRect(0, 0, 64, 64)));
    EXPECT_EQ(target.getPixel(5, 5), 0u);
}

// ---- Row-wise blends of stroke buffers

TEST(StrokeComposeBlend, MatchesTheRegionBlendAndAllThreadCounts)
{
    // The coverage has gaps and varying strengths. Its size differs from the target's, and the
    // source start (13, 25) against the target start (3, 5) shifts the tile borders of the two
    // grids against each other.
    CImageTile8 coverage(520, 400);
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 520; ++x)
            if ((x * 7 + y * 3) % 11 < 6)
                coverage.setPixel(x, y, uint8_t((x + 2 * y) & 0xFF));
    CImageTile32 base(500, 380);
    fillGradient(base);
    TBlendParam32 p;
    p.op = kBlendNormalOver;
    p.color = 0xC0336699u;
    p.opacity = 200;

    // The region blends of the blending code are the reference.
    CImageTile32 reference = base;
    // The reference blend gets a copy, so p reaches the calls below exactly as set above.
    TBlendParam32 q = p;
    ASSERT_TRUE(blendTile8ToTile32(q, reference, 3, 5, coverage, 13, 25, 470, 350));

    for (int threads : {1, 2, 4, 16}) {
        setThreadCount(threads);
        // Blending reads what is already in the target, so every run needs a fresh copy of the
        // base.
        CImageTile32 got = base;
        // The extra parentheses keep the comma between the template arguments from splitting the
        // macro's argument.
        ASSERT_TRUE((blendStrokeRegion<CImage8, CImage32>(p, got, 3, 5, coverage, 13, 25, 470, 350,
                                                          true)));
        EXPECT_TRUE(samePixels(got, reference)) << threads << " threads";
    }
    // The setting outlives the loop; 0 returns it to the automatic choice, so later tests do not
    // run with 16.
    setThreadCount(0);
    CImageTile32 serial = base;
    ASSERT_TRUE((blendStrokeRegion<CImage8, CImage32>(p, serial, 3, 5, coverage, 13, 25, 470, 350,
                                                      false)));
    EXPECT_TRUE(samePixels(serial, reference));
}

TEST(StrokeComposeBlend, EmptySourceRowsCreateNoTiles)
{
    CImageTile16 coverage(256, 256);
    // The only covered pixel lies in tile (1, 1), so the three other target tiles must stay
    // without storage.
    coverage.setPixel(200, 200, 65535);
    CImageTile32 target(256, 256);
    TBlendParam32 p;
    p.op = kBlendNormalOver;
    ASSERT_TRUE((blendStrokeRegion<CImage16, CImage32>(p, target, 0, 0, coverage, 0, 0, 256, 256,
                                                       true)));
    EXPECT_EQ(tileCount(target), 1);
    // p.color keeps its default here; full 16-bit coverage of it over a transparent pixel gives
    // opaque black.
    EXPECT_EQ(target.getPixel(200, 200), 0xFF000000u);
    // Nothing of the rectangle inside both grids.
    EXPECT_FALSE((blendStrokeRegion<CImage16, CImage32>(p, target, 300, 0, coverage, 0, 0, 10, 10,
                                                        false)));
}

// ---- Pattern fills

namespace {

// Common start of the pattern tests. The fill holds plain pointers to the coverage and to the
// source a test declares, so these must live until the fill call returns.
struct PatternFixture : ::testing::Test {
    CImageTile8 coverage{64, 64};
    TPatternFill fill;

    void SetUp() override
    {
        // With full coverage the pattern alone decides the result. Tests that need less lower
        // single pixels later, which the fill sees through its pointer.
        fillRect(coverage, 0, 0, 64, 64, 255);
        fill.coverage = &coverage;
    }
};

} // namespace

TEST_F(PatternFixture, WhiteTipPixelAsInkPaintsNothing)
{
    CImage32 picture(4, 4);
    picture.fill(0xFFFFFFFFu);
    TTipImage tip;
    ASSERT_TRUE(tip.setFromPicture(picture, L"white", 0));
    fill.tip = &tip;
    fill.option1 = true;
    CImageTile32 target(64, 64);
    target.fill(0xFF808080u);
    fillPatternTile32(fill, target, TRect(0, 0, 64, 64));
    EXPECT_EQ(target.getPixel(10, 10), 0xFF808080u);
    // Painting no ink must not turn the uniform target tile into a stored one.
    EXPECT_EQ(tileCount(target), 0);
}

TEST_F(PatternFixture, MonoSourceSetsTheForegroundAlpha)
{
    CImage8 source(2, 1);
    source.setPixel(0, 0, 255);
    source.setPixel(1, 0, 0);
    fill.source8 = &source;
    fill.mono = true;
    fill.foreground = 0xFF102030u;
    CImageTile32 target(64, 64);
    fillPatternTile32(fill, target, TRect(0, 0, 8, 1));
    EXPECT_EQ(target.getPixel(0, 0), 0xFF102030u); // wrapped: even columns ink
    EXPECT_EQ(target.getPixel(4, 0), 0xFF102030u);
    EXPECT_EQ(target.getPixel(5, 0), 0u);
    // Column 8 would wrap to ink column 0, so only the region's end after column 7 keeps it empty.
    EXPECT_EQ(target.getPixel(8, 0), 0u); // outside the region
}

TEST_F(PatternFixture, EraseLowersAlphaByCoverageTimesPatternAlpha)
{
    CImage8 source(1, 1);
    source.setPixel(0, 0, 255);
    fill.source8 = &source;
    fill.erase = true;
    coverage.setPixel(3, 3, 100);
    CImageTile32 target(64, 64);
    target.fill(0xFF112233u);
    fillPatternTile32(fill, target, TRect(0, 0, 8, 8));
    // Full coverage times full pattern alpha removes all 255 of the alpha, while the colour bytes
    // stay.
    EXPECT_EQ(target.getPixel(2, 2), 0x00112233u);
    EXPECT_EQ(target.getPixel(3, 3), 0x9B112233u); // 255 - 100 * 255 / 255
}

TEST_F(PatternFixture, OneBitPatternErasesOnlyWhereSet)
{
    CImage1 source(2, 1);
    source.setPixel(0, 0, 1);
    source.setPixel(1, 0, 0);
    fill.source1 = &source;
    fill.erase = true;
    CImageTile8 target(64, 64);
    fillRect(target, 0, 0, 64, 64, 180);
    // The two-pixel pattern repeats over four columns: set bits erase to 0, clear bits leave the
    // 180 untouched.
    fillPatternTile8(fill, target, TRect(0, 0, 4, 1));
    EXPECT_EQ(target.getPixel(0, 0), 0);
    EXPECT_EQ(target.getPixel(1, 0), 180);
    EXPECT_EQ(target.getPixel(2, 0), 0);
    EXPECT_EQ(target.getPixel(3, 0), 180);
}

TEST_F(PatternFixture, EightBitTargetMixesTowardTheInk)
{
    CImage32 source(1, 1);
    source.fill(0xFF000000u); // opaque black: ink 255
    fill.source32 = &source;
    coverage.setPixel(1, 0, 128);
    CImageTile8 target(64, 64);
    // An 8-bit target stores ink, not brightness: black becomes 255, starting here from an empty
    // 0.
    fillPatternTile8(fill, target, TRect(0, 0, 2, 1));
    EXPECT_EQ(target.getPixel(0, 0), 255);
    EXPECT_EQ(target.getPixel(1, 0), 128); // blendValue: 255 x 128 / 255
}

TEST_F(PatternFixture, OneBitEraseNeedsHalfCoverage)
{
    CImage8 source(1, 1);
    source.setPixel(0, 0, 255); // dark everywhere
    fill.source8 = &source;
    fill.erase = true;
    // 127 and 128 sit on either side of the threshold: the first keeps its bit, the second clears
    // it.
    coverage.setPixel(0, 0, 127);
    coverage.setPixel(1, 0, 128);
    CImageTile1 target(64, 64);
    fillRect(target, 0, 0, 64, 64, 1);
    fillPatternTile1(fill, target, TRect(0, 0, 2, 1));
    EXPECT_EQ(target.getPixel(0, 0), 1);
    EXPECT_EQ(target.getPixel(1, 0), 0);
}

TEST_F(PatternFixture, OneBitSkipsTransparentPixels)
{
    CImage32 source(2, 1);
    // Both source pixels have the same white colour, so alpha alone decides between skipping and
    // clearing.
    source.setPixel(0, 0, 0x00FFFFFFu); // transparent white: skipped
    source.setPixel(1, 0, 0xFFFFFFFFu); // opaque white: clears
    fill.source32 = &source;
    CImageTile1 target(64, 64);
    // Starting from set bits makes a cleared pixel distinguishable from a skipped one.
    fillRect(target, 0, 0, 64, 64, 1);
    fillPatternTile1(fill, target, TRect(0, 0, 2, 1));
    EXPECT_EQ(target.getPixel(0, 0), 1);
    EXPECT_EQ(target.getPixel(1, 0), 0);
}

// ---- Masked mixes and copies

TEST(StrokeComposeMerge, WeightPicksBetweenTheGrids)
{
    CImageTile32 a(64, 64), b(64, 64), dst(64, 64);
    a.fill(0xFF204060u);
    b.fill(0x80A0C0E0u);
    b.setPixel(2, 0, 0x00000000u); // transparent B
    CImageTile8 weight(80, 80);
    // The weight is read with the layer offset (5, 3).
    weight.setPixel(5, 3, 255);
    // Weight columns 5 to 8 serve destination columns 0 to 3: 255 takes A, 0 takes B, 51 mixes one
    // fifth of A with four fifths of B.
    weight.setPixel(6, 3, 0);
    weight.setPixel(7, 3, 0);
    weight.setPixel(8, 3, 51);
    mergeMaskedTile32(dst, a, b, &weight, 5, 3, false, TRect(0, 0, 4, 1));
    EXPECT_EQ(dst.getPixel(0, 0), 0xFF204060u);
    EXPECT_EQ(dst.getPixel(1, 0), 0x80A0C0E0u);
    EXPECT_EQ(dst.getPixel(2, 0), 0x00204060u); // A's colour with B's alpha
    // m = 51: (a 51 + b 204) / 255 per channel, divided as the blends do.
    auto mix = [](uint32_t x, uint32_t y, int shift) {
        const int v = int((x >> shift) & 0xFF) * 51 + int((y >> shift) & 0xFF) * 204;
        // Divides by 255 with shifts, rounding down. For alpha, 255 x 51 + 128 x 204 = 39117,
        // which gives 153, or 0x99.
        return uint32_t((v + 1 + ((v + 1) >> 8)) >> 8) << shift;
    };
    const uint32_t pa = 0xFF204060u, pb = 0x80A0C0E0u;
    EXPECT_EQ(dst.getPixel(3, 0),
              mix(pa, pb, 24) | mix(pa, pb, 16) | mix(pa, pb, 8) | mix(pa, pb, 0));
    // The same result as a literal, so the check does not rest on the lambda alone.
    EXPECT_EQ(dst.getPixel(3, 0), 0x9986A6C6u);

    // The weight of 255 gave alpha 0xFF above; with the flag set, only the colour still comes from
    // A.
    mergeMaskedTile32(dst, a, b, &weight, 5, 3, true, TRect(0, 0, 1, 1));
    EXPECT_EQ(dst.getPixel(0, 0), 0x80204060u); // protected: B's alpha
}

TEST(StrokeComposeMerge, EightBitFormula)
{
    CImageTile8 a(16, 16), b(16, 16), dst(16, 16), weight(16, 16);
    fillRect(a, 0, 0, 16, 16, 200);
    fillRect(b, 0, 0, 16, 16, 10);
    // Covers both ends, their neighbours and the middle. Results round down: m = 254 gives 50810 /
    // 255 = 199, and only 255 reaches the full 200.
    for (int m : {0, 1, 77, 128, 254, 255}) {
        weight.setPixel(0, 0, uint8_t(m));
        mergeMaskedTile8(dst, a, b, &weight, 0, 0, TRect(0, 0, 1, 1));
        const int v = 200 * m + 10 * (255 - m);
        EXPECT_EQ(dst.getPixel(0, 0), (v + 1 + ((v + 1) >> 8)) >> 8) << m;
    }
    // Without a weight grid the result is B, as with weight 0. The call uses a pixel that the loop
    // has not written.
    mergeMaskedTile8(dst, a, b, nullptr, 0, 0, TRect(1, 0, 1, 1));
    EXPECT_EQ(dst.getPixel(1, 0), 10);
}

TEST(StrokeComposeCopy, DisplacedPixelsUnderTheMask)
{
    CImageTile32 source(64, 64), dst(64, 64);
    fillGradient(source);
    CImageTile8 mask(64, 64);
    mask.setPixel(12, 11, 255); // read at (x + 2, y + 1)
    mask.setPixel(13, 11, 0);
    copyMasked32(dst, source, TRect(0, 0, 64, 64), mask, 20, 30, 2, 1);
    // Source and mask have separate displacements: (10, 10) reads the source at (10 + 20, 10 + 30)
    // and the mask at (12, 11).
    EXPECT_EQ(dst.getPixel(10, 10), source.getPixel(30, 40));
    EXPECT_EQ(dst.getPixel(11, 10), 0u);
    // Reads outside the source give a transparent pixel.
    CImageTile32 dst2(64, 64);
    // Column 10 now reads source column 110, past the width of 64, while the mask still lets the
    // pixel through.
    copyMasked32(dst2, source, TRect(0, 0, 64, 64), mask, 100, 0, 2, 1);
    EXPECT_EQ(dst2.getPixel(10, 10), 0u);
}

} // namespace
} // namespace MARROWLARK_UNITY_ID
