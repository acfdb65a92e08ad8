/*
 * Checks that large dabs, painted as bands of rows on several threads, give the same tile images
 * as stamping row by row on one thread. serialStamp builds the reference by driving a prepared
 * stamp through a row kernel, and difference compares it with what the entry under test drew, down
 * to which cells hold tiles. The comparisons are exact, with no rounding tolerance. The remaining
 * tests cover the radius threshold between the two paths, refused dabs, the split of rows into
 * bands, failed allocations and the threading switch. Thread count and switch are shared by the
 * tests, so the fixture resets them after each test.
 */
#include "draw/dab_dispatch.h"

#include "core/parallel_for.h"
#include "image/image_base.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace vemo;

// Every test leaves the thread count automatic and threading on.
class DabDispatch : public ::testing::Test {
protected:
    // gtest runs TearDown even after a failed ASSERT has ended the test body early, so a forced
    // thread count or disabled threading cannot leak into the next test.
    void TearDown() override
    {
        setThreadCount(0);
        setMultiThreadEnabled(true);
    }
};

// "" when both images hold the same tiles (present or absent), fill values
// and pixels; else where they first differ.
template <class T>
std::string difference(const CImageTile<T, 128>& a, const CImageTile<T, 128>& b)
{
    // Sizes have to match first: the loops below take their limits from a and use the same indices
    // on b.
    if (a.width != b.width || a.height != b.height)
        return "size";
    for (int r = 0; r < a.rows; ++r)
        for (int c = 0; c < a.cols; ++c) {
            // Presence is compared apart from the pixels, because a uniform cell and a tile filled
            // with the same value read alike through getPixel.
            if ((a.tile(c, r) == nullptr) != (b.tile(c, r) == nullptr))
                return "tile presence at cell " + std::to_string(c) + "," + std::to_string(r);
            if (a.fillValue(c, r) != b.fillValue(c, r))
                return "fill at cell " + std::to_string(c) + "," + std::to_string(r);
        }
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (a.getPixel(x, y) != b.getPixel(x, y))
                return "pixel " + std::to_string(x) + "," + std::to_string(y);
    return "";
}

template <class T>
bool hasAnyTile(const CImageTile<T, 128>& image)
{
    // Counts real tiles only; a cell that merely has a fill value adds nothing. The allocation
    // test relies on the same count being 0 for an image filled with 5 when no allocation
    // succeeds.
    return image.presentTileCount() != 0;
}

// A target with something to blend with: a few tiles of a pattern and a few
// uniform cells with a fill value; the rest blank.
template <class T, class Pattern>
void prepareTarget(CImageTile<T, 128>& image, int w, int h, Pattern pattern)
{
    // A failed ASSERT returns from this helper only, not from the calling test, which would then
    // carry on with the unprepared image.
    ASSERT_TRUE(image.resize(w, h));
    for (int r = 0; r < image.rows; ++r)
        for (int c = 0; c < image.cols; ++c) {
            // Mixes the cell kinds under each dab. In row 0, columns 0 to 3 give k = 0, 3, 2, 1:
            // blank, blank, pixels, uniform. Each further row adds 5, which shifts the sequence by
            // one, so the kinds also alternate downwards.
            const int k = (c * 3 + r * 5) % 4;
            if (k == 1) {
                // Here the pattern gets the cell's indices, not pixel coordinates; any value will
                // do, as long as the expected and the tested image get the same one.
                image.setTileUniform(c, r, pattern(c, r));
            } else if (k == 2) {
                // The limits are cut to the image because the last column and row of cells may
                // reach past its edge.
                for (int y = 128 * r; y < std::min(h, 128 * r + 128); ++y)
                    for (int x = 128 * c; x < std::min(w, 128 * c + 128); ++x)
                        image.setPixel(x, y, pattern(x, y));
            }
        }
}

// Owns the mask and texture that target points to. The context must outlive every draw that uses
// target, and a copy's target would still point into the original.
struct TContext {
    CImageTile8 mask;
    CImage8 texture;
    TDabTarget target;

    // withMask: a mask offset from the target with graded values and holes;
    // withTexture: a small texture of a ramp.
    TContext(bool withMask, bool withTexture)
    {
        if (withMask) {
            // EXPECT rather than ASSERT, since gtest's fatal assertions contain a return that does
            // not compile in a constructor.
            EXPECT_TRUE(mask.resize(900, 800));
            // Only every third row gets values; the rows between are the holes.
            for (int y = 0; y < 800; y += 3)
                for (int x = 0; x < 900; ++x)
                    mask.setPixel(x, y, uint8_t((x * 7 + y) & 255));
            // These two calls must follow the pixel loop, as they replace what it wrote. Cell (2,
            // 2) covers columns and rows 256 to 383; cell (3, 1) covers columns 384 to 511 and
            // rows 128 to 255.
            mask.setTileUniform(2, 2, 0);
            mask.setTileUniform(3, 1, 128);
            target.mask = &mask;
            target.offsetX = 37;
            target.offsetY = -11;
        }
        if (withTexture) {
            EXPECT_TRUE(texture.resize(37, 23));
            for (int y = 0; y < 23; ++y)
                for (int x = 0; x < 37; ++x)
                    texture.setPixel(x, y, (x * 11 + y * 29) & 255);
            target.texture = &texture;
        }
    }
};

// The small path's stamp run over every row of the dab on this thread, for
// any radius: what the bands must reproduce.
template <class T>
bool serialStamp(const TDabPaint<T>& paint, CImageTile<T, 128>& image, const TDabPoint& dab,
                 const TDabTarget& target, typename TDabBand<T>::RowKernel kernel)
{
    TRect bounds;
    // Written as a negated comparison so that a NaN radius is refused too: NaN > 0.0 is false,
    // whereas a test for radius <= 0.0 would let it through.
    if (!(dab.radius > 0.0) || !dabTileBounds(dab, image, bounds))
        return false;
    TDabStamp<T> stamp;
    // The stamp is prepared once for the whole dab, then setRow has to come before the kernel on
    // each row, as the kernel reads the row's state from the stamp. finish closes it after the
    // last row.
    stamp.prepare(paint, dab, bounds);
    for (int row = bounds.y; row < bounds.y + bounds.height; ++row) {
        stamp.setRow(row, target);
        kernel(image, target.mask, target.texture, stamp, row);
    }
    stamp.finish();
    return true;
}

// With cells of 128 pixels this gives 6 by 6 cells, the last column only 60 pixels wide and the
// last row 10 high, so partly used cells are covered as well.
constexpr int kW = 700;
constexpr int kH = 650;

// All radii are at least 256. The third dab spans columns 270 to 1110 and rows 280 to 1120, of
// which the image holds only those up to 699 and 649.
const TDabPoint kDabs[] = {
    {333.3, 310.7, 300.5}, // inside, all rows
    {256.0, 200.25, 256.0}, // the threshold, clipped at the top and left
    {690.0, 700.0, 420.0},  // mostly below and right of the image
};
// A count of 1 runs the large path without any sharing, which tells an error in the path itself
// from one in the split between threads.
const int kThreads[] = {1, 2, 4, 16};

// Runs `large` on a fresh target and compares with the serial stamp for
// each forced thread count and dab.
template <class T, class Paint, class Pattern, class Large>
void expectBandsMatchSerial(const Paint& paint, const TDabTarget& target, Pattern pattern,
                            Large large, typename TDabBand<T>::RowKernel kernel)
{
    // T appears only inside TDabBand<T>, from which it cannot be deduced, so callers name it
    // explicitly. The serial result is made once per dab; each thread count then starts from a
    // freshly prepared target, since blending depends on what was there before.
    for (const TDabPoint& dab : kDabs) {
        CImageTile<T, 128> expected;
        prepareTarget(expected, kW, kH, pattern);
        ASSERT_TRUE(serialStamp<T>(paint, expected, dab, target, kernel));
        for (const int threads : kThreads) {
            // setThreadCount returns the count in effect. Asserting it keeps a run from passing
            // under a different count than the message reports.
            ASSERT_EQ(setThreadCount(threads), threads);
            CImageTile<T, 128> got;
            prepareTarget(got, kW, kH, pattern);
            ASSERT_TRUE(large(paint, got, dab, target));
            EXPECT_EQ(difference(got, expected), "")
                << "threads " << threads << ", dab " << dab.x << "," << dab.y << " r "
                << dab.radius;
        }
    }
}

// Calls drawLargeDabTile8 directly, so the entry's choice by radius plays no part. Opacity 180
// leaves some of the old pixel in the blended cases, which makes a row that is stamped twice or
// missed visible.
TEST_F(DabDispatch, BandsEqualSerialStamping8)
{
    const auto pattern = [](int x, int y) { return uint8_t((x * 13 + y * 7) & 255); };
    struct TCase {
        const char* name;
        bool soft, antialias, noise, maxMode, unionMode, mask, texture;
        int kind;
    };
    const TCase cases[] = {
        {"hard antialiased", false, true, false, false, false, false, false, 0},
        {"soft", true, false, false, false, false, false, false, 0},
        {"soft wide, mask, texture", true, true, false, false, false, true, true, 1},
        {"hard noise", false, false, true, false, false, true, false, 0},
        {"max", false, true, false, true, false, false, false, 0},
        {"union soft", true, false, false, false, true, false, true, 2},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TDabPaint8 paint;
        paint.value = 201;
        paint.opacity = 180;
        paint.soft = c.soft;
        paint.antialias = c.antialias;
        paint.noise = c.noise;
        paint.maxMode = c.maxMode;
        paint.unionMode = c.unionMode;
        paint.kernelKind = c.kind;
        paint.exponent = 1.5;
        paint.subdivisions = 4;
        const TContext context(c.mask, c.texture);
        expectBandsMatchSerial<CImage8>(paint, context.target, pattern, drawLargeDabTile8,
                                        stampDabRowsTile8);
    }
}

// One context with mask and texture serves every depth. The large function and the row kernel
// passed together must belong to the same depth and blend, or the reference describes another
// operation.
TEST_F(DabDispatch, BandsEqualSerialStampingOtherDepths)
{
    const TContext context(true, true);
    {
        SCOPED_TRACE("1-bit");
        TDabPaint8 paint;
        paint.value = 1;
        paint.opacity = 140;
        paint.noise = 1;
        expectBandsMatchSerial<CImage1>(
            paint, context.target, [](int x, int y) { return uint8_t((x ^ y) & 1); },
            drawLargeDabTile1, stampDabRowsTile1);
    }
    {
        SCOPED_TRACE("16-bit");
        TDabPaint16 paint;
        paint.value = 50000;
        paint.opacity = 40000;
        paint.soft = 1;
        paint.unionMode = 1;
        // The cast keeps the low 16 bits: at (699, 649) the sum 87922 becomes 22386.
        expectBandsMatchSerial<CImage16>(
            paint, context.target, [](int x, int y) { return uint16_t(x * 97 + y * 31); },
            drawLargeDabTile16, stampDabRowsTile16);
    }
    // Packs coordinates into the four bytes so that a displaced pixel shows: (10, 3) gives
    // 0x350A0340, its top byte being 10 * 5 + 3 = 53.
    const auto colour32 = [](int x, int y) {
        return uint32_t(((x * 5 + y) & 255) << 24 | (x & 255) << 16 | (y & 255) << 8 | 0x40);
    };
    {
        SCOPED_TRACE("32-bit over");
        TDabPaint32 paint;
        paint.value = 0xC0336699u;
        paint.opacity = 200;
        paint.antialias = 1;
        paint.overMode = 1;
        expectBandsMatchSerial<CImage32>(paint, context.target, colour32, drawLargeDabTile32,
                                         stampDabRowsTile32);
    }
    const auto colour64 = [](int x, int y) {
        return uint64_t((x * 331 + y * 17) & 0xFFFF) << 48 | uint64_t(x * 123) << 32
               | uint64_t(y * 77) << 16 | 0x1234;
    };
    // Shared by both 64-bit blocks, so they differ only in the function and the kernel they use.
    TDabPaint64 paint;
    paint.value = 0x9000111122223333ull;
    paint.opacity = 50000;
    paint.soft = 1;
    paint.antialias = 1;
    {
        SCOPED_TRACE("64-bit");
        expectBandsMatchSerial<CImage64>(paint, context.target, colour64, drawLargeDabTile64,
                                         stampDabRowsTile64);
    }
    {
        SCOPED_TRACE("64-bit over kernel");
        expectBandsMatchSerial<CImage64>(paint, context.target, colour64,
                                         drawLargeDabTile64Over, stampDabRowsTile64Over);
    }
}

TEST_F(DabDispatch, EntriesGiveTheSameImageOnEitherSideOfTheThreshold)
{
    setThreadCount(4);
    TDabPaint8 paint;
    paint.value = 255;
    paint.opacity = 255;
    paint.antialias = 1;
    const TDabTarget target;
    // One radius just below the threshold and one exactly on it. The larger dab spans columns 84.5
    // to 596.5 and rows 74.25 to 586.25, so its whole rim lies inside the image and is compared.
    for (const double radius : {255.9, 256.0}) {
        const TDabPoint dab(340.5, 330.25, radius);
        CImageTile8 viaEntry, viaStamper;
        ASSERT_TRUE(viaEntry.resize(kW, kH));
        ASSERT_TRUE(viaStamper.resize(kW, kH));
        EXPECT_TRUE(drawDabTile8(paint, viaEntry, dab, target));
        EXPECT_TRUE(stampDabTile8(paint, viaStamper, dab, target));
        EXPECT_EQ(difference(viaEntry, viaStamper), "") << "radius " << radius;
    }
    // The 64-bit entries stamp small dabs themselves.
    TDabPaint64 paint64;
    paint64.value = 0xFFFF0000FFFF0000ull;
    // 12.5 takes the small path and 300 the large one; both are held against the same serial row
    // kernel.
    for (const double radius : {12.5, 300.0}) {
        const TDabPoint dab(100.5, 90.0, radius);
        CImageTile64 viaEntry, viaStamp;
        ASSERT_TRUE(viaEntry.resize(kW, kH));
        ASSERT_TRUE(viaStamp.resize(kW, kH));
        EXPECT_TRUE(drawDabTile64(paint64, viaEntry, dab, target));
        EXPECT_TRUE(serialStamp<CImage64>(paint64, viaStamp, dab, target, stampDabRowsTile64));
        EXPECT_EQ(difference(viaEntry, viaStamp), "") << "radius " << radius;
    }
}

TEST_F(DabDispatch, DabsThatCannotLandTouchNothing)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Besides dabs that miss the image, the list holds radii and centres that are not usable
    // numbers or are far too large. Converting NaN, infinity or 1e300 to int is undefined in C++,
    // so such dabs have to be turned away while still doubles.
    const TDabPoint dabs[] = {
        {-1000.0, -1000.0, 300.0}, // outside
        {5000.0, 300.0, 400.0},    // outside to the right
        {300.0, 300.0, 0.0},
        {300.0, 300.0, -300.0},
        {300.0, 300.0, nan},
        {nan, 300.0, 300.0},
        {300.0, inf, 300.0},
        {300.0, 300.0, inf},
        {300.0, 300.0, 1e300},
        {300.0, 300.0, kMaxDabRadius * 2},
    };
    const TDabTarget target;
    TDabPaint8 paint8;
    paint8.soft = 1;
    TDabPaint64 paint64;
    for (const TDabPoint& dab : dabs) {
        CImageTile8 image8;
        CImageTile1 image1;
        CImageTile64 image64;
        ASSERT_TRUE(image8.resize(kW, kH));
        ASSERT_TRUE(image1.resize(kW, kH));
        ASSERT_TRUE(image64.resize(kW, kH));
        EXPECT_FALSE(drawDabTile8(paint8, image8, dab, target));
        EXPECT_FALSE(drawLargeDabTile8(paint8, image8, dab, target));
        EXPECT_FALSE(drawDabTile1(paint8, image1, dab, target));
        EXPECT_FALSE(drawDabTile64(paint64, image64, dab, target));
        EXPECT_FALSE(drawDabTile64Over(paint64, image64, dab, target));
        EXPECT_FALSE(drawLargeDabTile64(paint64, image64, dab, target));
        // The images start without tiles, so even a tile made but left unpainted would be caught
        // here.
        EXPECT_FALSE(hasAnyTile(image8));
        EXPECT_FALSE(hasAnyTile(image1));
        EXPECT_FALSE(hasAnyTile(image64));
    }
}

TEST_F(DabDispatch, HugeDabFarAwayPaintsOnlyWhatReachesTheImage)
{
    setThreadCount(8);
    TDabPaint16 paint;
    paint.value = 65535;
    paint.opacity = 65535;
    paint.antialias = 1;
    // The rim of a dab a million pixels wide crosses the image.
    const TDabPoint dab(kW + 1000000.0 - 350.0, 300.0, 1000000.0);
    const TDabTarget target;
    CImageTile16 got, expected;
    ASSERT_TRUE(got.resize(kW, kH));
    ASSERT_TRUE(expected.resize(kW, kH));
    EXPECT_TRUE(drawDabTile16(paint, got, dab, target));
    EXPECT_TRUE(serialStamp<CImage16>(paint, expected, dab, target, stampDabRowsTile16));
    EXPECT_EQ(difference(got, expected), "");
    // The centre lies at x = 1000350, which puts the left rim at x = 350 in row 300. Over the
    // image's height the rim bends by less than a tenth of a pixel, so column 699 is well inside
    // and column 0 well outside.
    EXPECT_EQ(got.getPixel(kW - 1, 300), 65535);
    EXPECT_EQ(got.getPixel(0, 300), 0);
}

// A plain TEST, as the function only does arithmetic and no thread setting needs resetting.
TEST(DabBandRows, HeightRoundedUpToTheBandCount)
{
    // rows must hold one pair for each band, because the loop below indexes it without a bounds
    // check.
    struct TCase {
        int top, height, bands;
        std::vector<std::pair<int, int>> rows; // first, end of each band
    };
    // 650 rows in 8 bands round up to 656, or 82 a band, and the last end is cut back to 650. With
    // 3 rows the bands are one row high, and those past the third are empty, first and end both
    // being 13. The negative top checks that the split works relative to top.
    const TCase cases[] = {
        {10, 3, 8, {{10, 11}, {11, 12}, {12, 13}, {13, 13}, {13, 13}, {13, 13}, {13, 13}, {13, 13}}},
        {0, 650, 8, {{0, 82}, {82, 164}, {164, 246}, {246, 328}, {328, 410}, {410, 492},
                     {492, 574}, {574, 650}}},
        {-5, 7, 2, {{-5, -1}, {-1, 2}}},
        {4, 9, 1, {{4, 13}}},
        {4, 16, 4, {{4, 8}, {8, 12}, {12, 16}, {16, 20}}},
    };
    for (const TCase& c : cases) {
        for (int i = 0; i < c.bands; ++i) {
            int first = 0, end = 0;
            dabBandRows(c.top, c.height, c.bands, i, first, end);
            EXPECT_EQ(first, c.rows[size_t(i)].first) << c.height << " rows, band " << i;
            EXPECT_EQ(end, c.rows[size_t(i)].second) << c.height << " rows, band " << i;
        }
    }
}

// More workers than rows, so some bands have nothing to do, as in the 3-row case above. The radius
// of 400 covers the whole 300 by 3 image.
TEST_F(DabDispatch, LargeDabOnAThreeRowImageWithEightWorkers)
{
    setThreadCount(8);
    TDabPaint8 paint;
    paint.value = 90;
    paint.opacity = 255;
    const TDabPoint dab(150.0, 1.5, 400.0);
    const TDabTarget target;
    CImageTile8 got, expected;
    ASSERT_TRUE(got.resize(300, 3));
    ASSERT_TRUE(expected.resize(300, 3));
    EXPECT_TRUE(drawDabTile8(paint, got, dab, target));
    EXPECT_TRUE(serialStamp<CImage8>(paint, expected, dab, target, stampDabRowsTile8));
    EXPECT_EQ(difference(got, expected), "");
    EXPECT_EQ(got.getPixel(150, 2), 90);
}

TEST_F(DabDispatch, CellsUnderTheBoundsBecomeTilesHoldingTheirFill)
{
    setThreadCount(8);
    // A dab that paints nothing still turns every cell under its bounds into
    // a tile of the cell's former value, as the small path does; the cells
    // beyond the bounds stay uniform, also those that the 617 rows of the
    // bounds rounded up to 8 bands of 78 would reach.
    TDabPaint8 paint;
    paint.value = 255;
    paint.opacity = 0;
    const TDabPoint dab(300.0, 328.5, 308.5); // rows 20..636, columns 0..608: cells 0..4
    const TDabTarget target;
    CImageTile8 image;
    ASSERT_TRUE(image.resize(900, 900));
    // Leaves every cell uniform with value 77 and without a tile, so any tile found afterwards was
    // made by the dab.
    image.fill(77);
    EXPECT_TRUE(drawDabTile8(paint, image, dab, target));
    for (int r = 0; r < image.rows; ++r)
        for (int c = 0; c < image.cols; ++c) {
            // Row 636 lies in cell 4, which ends at row 639. Eight bands of 78 make 624 rows and
            // would end at 20 + 624 = 644, inside cell row 5; a tile there means the rounded
            // height was used.
            const bool under = c <= 4 && r <= 4;
            EXPECT_EQ(image.tile(c, r) != nullptr, under) << "cell " << c << "," << r;
            EXPECT_EQ(image.fillValue(c, r), 77);
        }
    for (const auto& p : {std::pair<int, int>{0, 0}, {300, 300}, {639, 639}, {899, 899}})
        EXPECT_EQ(image.getPixel(p.first, p.second), 77);
}

TEST_F(DabDispatch, TilesThatCannotBeHadStayUniformLikeOnTheSmallPath)
{
    setThreadCount(8);
    TDabPaint8 paint;
    paint.value = 200;
    paint.opacity = 255;
    paint.antialias = 1;
    const TDabPoint dab(330.0, 320.0, 300.0);
    const TDabTarget target;
    // With none, 3 or 11 allocations to be had, the two images match only if both paths ask for
    // their tiles in the same order, because that order decides which cells stay uniform.
    for (const int succeed : {0, 3, 11}) { // allocations that succeed
        CImageTile8 got, expected;
        ASSERT_TRUE(got.resize(kW, kH));
        ASSERT_TRUE(expected.resize(kW, kH));
        got.fill(5);
        expected.fill(5);
        {
            // The scope opens after resize and fill, so their allocations do not use up the count,
            // and each path gets a scope of its own to start from the same number. The draw still
            // returns true when no tile can be had.
            CImageAllocFailScope fail(succeed);
            EXPECT_TRUE(drawDabTile8(paint, got, dab, target));
        }
        {
            CImageAllocFailScope fail(succeed);
            EXPECT_TRUE(stampDabTile8(paint, expected, dab, target));
        }
        EXPECT_EQ(difference(got, expected), "") << succeed << " allocations could be had";
        // 25 cells lie under the dab; only some got their tiles.
        const int tiles = int(got.presentTileCount());
        EXPECT_LT(tiles, 25);
        EXPECT_EQ(tiles == 0, succeed == 0);
    }
}

TEST_F(DabDispatch, SerialSwitchGivesTheSameImage)
{
    setThreadCount(8);
    TDabPaint32 paint;
    paint.value = 0xFF00FF00u;
    paint.soft = 1;
    const TDabPoint dab(320.0, 330.0, 310.0);
    const TDabTarget target;
    CImageTile32 threaded, serial;
    ASSERT_TRUE(threaded.resize(kW, kH));
    ASSERT_TRUE(serial.resize(kW, kH));
    EXPECT_TRUE(drawDabTile32(paint, threaded, dab, target));
    // Only the switch changes between the two draws; the thread count stays at 8, so the second
    // draw shows that the switch overrides it without altering the image.
    setMultiThreadEnabled(false);
    EXPECT_TRUE(drawDabTile32(paint, serial, dab, target));
    EXPECT_EQ(difference(threaded, serial), "");
}

} // namespace
