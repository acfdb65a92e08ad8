/*
 * Checks what soft and hard dabs leave in tiled images of 128-pixel cells, both the pixel values
 * and how a cell is held: as a real tile, or as no tile plus one fill value. After a draw call the
 * tests look at the image, the bool result and, for the Rect variants, a TSoftDabWork with cell
 * counts, touched bounds and thread flags. Expected pixels come from small local arithmetic or
 * from a serial run that threaded runs must equal. Thread settings outlive a test, so the tests
 * that change them run under the SoftDab fixture, which puts them back.
 */
#include "draw/dab_soft.h"

#include "core/parallel_for.h"
#include "draw/dab_small.h"
#include "support/unity_id.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

// Its own namespace, so that its names do not meet its unity batch mates'.
namespace MARROWLARK_UNITY_ID {

namespace {

using namespace vemo;

// Divides by 255 without a division and rounds down, exact for products of two bytes. For 200 *
// 128 + 50 * 127 = 31950: 31951 + (31951 >> 8 = 124) = 32075, and 32075 >> 8 = 125.
uint32_t div255(uint32_t v)
{
    return ((v + 1) + ((v + 1) >> 8)) >> 8;
}

class SoftDab : public ::testing::Test {
protected:
    // GoogleTest runs this even when an ASSERT has left the test body early, so a comparison that
    // stops while multi-threading is off does not carry that state into the next test.
    void TearDown() override
    {
        setThreadCount(0);
        setMultiThreadEnabled(true);
    }
};

// Returns the first mismatch as text and an empty string for equal images, so that a failed
// EXPECT_EQ against "" prints where they part.
template <class T>
std::string difference(const CImageTile<T, 128>& a, const CImageTile<T, 128>& b)
{
    // Must come first: the loops below run to a's limits and index b with them.
    if (a.width != b.width || a.height != b.height)
        return "size";
    for (int r = 0; r < a.rows; ++r)
        for (int c = 0; c < a.cols; ++c) {
            // Stricter than comparing pixels: a tile filled with 200 and an absent tile with fill
            // value 200 read the same but count as different here.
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

// Corners of cell (cx, cy) closer to the dab centre than its radius.
int cornersInside(const TDabPoint& dab, int cx, int cy)
{
    int n = 0;
    for (int k = 0; k < 4; ++k) {
        // Bit 0 of k picks the left or right edge, bit 1 the top or bottom one. For a dab at (512,
        // 512) with radius 300, cell (2, 2) has corners 362, 286, 286 and 181 away, so three are
        // inside.
        const double dx = 128.0 * (cx + (k & 1)) - dab.x;
        const double dy = 128.0 * (cy + (k >> 1)) - dab.y;
        n += std::sqrt(dx * dx + dy * dy) < dab.radius;
    }
    return n;
}

TEST_F(SoftDab, HardDabAtFullOpacityMakesInnerCellsUniform)
{
    TDabPaint8 paint;
    paint.value = 200;
    paint.opacity = 255;
    paint.antialias = 1;
    const TDabPoint dab(512.0, 512.0, 300.0);
    CImageTile8 image;
    ASSERT_TRUE(image.resize(1024, 1024));
    TSoftDabWork work;
    EXPECT_TRUE(drawSoftDabTile8Rect(paint, image, dab, TDabTarget(), work));
    // The bounds start at 512 - 300 = 212 and are 2 * 300 = 600 wide. They end at pixel 811, so
    // they meet cells 212 / 128 = 1 to 811 / 128 = 6, the range of the loops below.
    EXPECT_EQ(work.touched, TRect(212, 212, 600, 600));
    int inner = 0;
    for (int cy = 1; cy <= 6; ++cy)
        for (int cx = 1; cx <= 6; ++cx) {
            const int corners = cornersInside(dab, cx, cy);
            // A disc is convex, so four corners inside mean that the whole cell is inside.
            if (corners == 4) {
                ++inner;
                EXPECT_EQ(image.tile(cx, cy), nullptr) << cx << "," << cy;
                EXPECT_EQ(image.fillValue(cx, cy), 200);
            } else {
                // The rim cells get tiles; the four corner cells of the
                // bounds lie beyond the disc and stay blank.
                EXPECT_EQ(image.tile(cx, cy) != nullptr, corners > 0) << cx << "," << cy;
            }
        }
    // Twelve cells qualify: the 4 x 4 block from 2 to 5 without its corner cells, which have three
    // corners inside.
    EXPECT_EQ(inner, work.cellsFilled);
    EXPECT_GT(inner, 4);
    // Cells beyond the bounds are not looked at.
    EXPECT_EQ(image.tile(0, 3), nullptr);
    EXPECT_EQ(image.tile(7, 3), nullptr);
    // This pixel lies in rim cell (4, 1), 262 from the centre, so it checks full coverage in a
    // cell that has a tile.
    EXPECT_EQ(image.getPixel(512, 250), 200);
}

TEST_F(SoftDab, PartialOpacityFillsBlankCellsAndBlendsOverContent)
{
    TDabPaint8 paint;
    paint.value = 200;
    paint.opacity = 128;
    const TDabPoint dab(512.0, 512.0, 300.0);
    CImageTile8 image;
    ASSERT_TRUE(image.resize(1024, 1024));
    CImage8* content = image.getOrCreateTile(4, 4);
    ASSERT_NE(content, nullptr);
    content->fill(50);
    // A uniform value other than blank also has to be blended over, and the cell is expected to
    // gain a tile by it.
    image.setTileUniform(3, 4, 60);
    EXPECT_TRUE(drawSoftDabTile8(paint, image, dab, TDabTarget()));
    // Blank and inside: uniform at the scaled value, 100.
    EXPECT_EQ(image.tile(4, 3), nullptr);
    EXPECT_EQ(image.fillValue(4, 3), scaleByOpacity8(200, 128));
    EXPECT_EQ(image.fillValue(4, 3), 100);
    // Content inside: filled whole through a job.
    ASSERT_NE(image.tile(4, 4), nullptr);
    // 125, as the new value weighs 128 and the old one 255 - 128 = 127.
    const int over50 = int(div255(200 * 128 + 50 * 127));
    // The first and the last pixel of cell (4, 4). The last is about 180 from the centre, well
    // inside, so both have full coverage.
    EXPECT_EQ(image.getPixel(512, 512), over50);
    EXPECT_EQ(image.getPixel(639, 639), over50);
    ASSERT_NE(image.tile(3, 4), nullptr);
    EXPECT_EQ(image.getPixel(400, 600), int(div255(200 * 128 + 60 * 127)));
}

TEST_F(SoftDab, SoftDabsNeverMakeCellsUniform)
{
    TDabPaint16 paint;
    paint.value = 65535;
    paint.soft = 1;
    const TDabPoint dab(512.0, 512.0, 300.0);
    CImageTile16 image;
    ASSERT_TRUE(image.resize(1024, 1024));
    TSoftDabWork work;
    EXPECT_TRUE(drawSoftDabTile16Rect(paint, image, dab, TDabTarget(), work));
    EXPECT_EQ(work.cellsFilled, 0);
    EXPECT_NE(image.tile(4, 4), nullptr);
    // Both pixels are in cell (4, 4), 88 apart: the falloff within one cell is what rules out a
    // single fill value.
    EXPECT_GT(image.getPixel(512, 512), image.getPixel(600, 512));
    EXPECT_GT(image.getPixel(600, 512), 0);
}

TEST_F(SoftDab, MaskCellOfZeroKeepsItsTargetCell)
{
    TDabPaint8 paint;
    paint.value = 200;
    CImageTile8 mask;
    ASSERT_TRUE(mask.resize(1024, 1024));
    mask.fill(255);
    mask.setTileUniform(4, 4, 0);
    TDabTarget target;
    target.mask = &mask;
    target.offsetX = 500; // not applied: cells are matched by position
    CImageTile8 image;
    ASSERT_TRUE(image.resize(1024, 1024));
    EXPECT_TRUE(drawSoftDabTile8(paint, image, TDabPoint(512.0, 512.0, 300.0), target));
    EXPECT_EQ(image.tile(4, 4), nullptr);
    EXPECT_EQ(image.fillValue(4, 4), 0);
    // A mask cell that is uniformly 255 does not stand in the way of the uniform fill.
    EXPECT_EQ(image.fillValue(3, 4), 200);
    // A graded mask cell is drawn pixel by pixel.
    CImage8* graded = mask.getOrCreateTile(3, 3);
    ASSERT_NE(graded, nullptr);
    graded->fill(128);
    // The first dab left 200 in cell (3, 3). Blending over that would give 200 again and hide the
    // mask's effect; over a blank cell the result is 25600 / 255, rounded down to 100.
    image.clear();
    EXPECT_TRUE(drawSoftDabTile8(paint, image, TDabPoint(512.0, 512.0, 300.0), target));
    ASSERT_NE(image.tile(3, 3), nullptr);
    EXPECT_EQ(image.getPixel(420, 420), int(div255(200 * 128)));
}

TEST_F(SoftDab, SixteenListedCellsGoToTheParallelFor)
{
    setThreadCount(4);
    TDabPaint8 paint;
    paint.value = 255;
    paint.soft = 1;
    struct TCase {
        int width, height;
        bool parallel;
    };
    // The dab covers the whole image, so every cell is listed.
    const TCase cases[] = {{640, 384, false}, {512, 512, true}, {384, 128, false}};
    for (const TCase& c : cases) {
        CImageTile8 image;
        ASSERT_TRUE(image.resize(c.width, c.height));
        TSoftDabWork work;
        EXPECT_TRUE(drawSoftDabTile8Rect(paint, image, TDabPoint(c.width / 2.0, c.height / 2.0,
                                                                 1000.0),
                                         TDabTarget(), work));
        EXPECT_EQ(work.cellsDrawn, image.cols * image.rows);
        // This flag is true for 3 and 15 cells too, so it does not depend on the count;
        // ranParallel does.
        EXPECT_TRUE(work.parallel);
        EXPECT_EQ(work.ranParallel, c.parallel) << work.cellsDrawn << " cells";
    }
}

TEST_F(SoftDab, CellsTheDabMissesStayUntouched)
{
    // The bounds (61..139 square) reach cell (1, 1), the disc does not: its
    // nearest point (128, 128) lies 39.6 from the centre.
    TDabPaint8 paint;
    paint.value = 255;
    paint.antialias = 1;
    CImageTile8 image;
    ASSERT_TRUE(image.resize(256, 256));
    TSoftDabWork work;
    EXPECT_TRUE(drawSoftDabTile8Rect(paint, image, TDabPoint(100.0, 100.0, 39.0), TDabTarget(),
                                     work));
    // The counts overlap: cell (1, 1) is among the four touched by the bounds and is also the one
    // left.
    EXPECT_EQ(work.cellsTouched, 4);
    EXPECT_EQ(work.cellsLeft, 1);
    EXPECT_EQ(image.tile(1, 1), nullptr);
    EXPECT_NE(image.tile(1, 0), nullptr);
    EXPECT_NE(image.tile(0, 1), nullptr);
}

// A target with content in some cells and uniform values in others.
template <class T, class Pattern>
void prepare(CImageTile<T, 128>& image, int w, int h, Pattern pattern)
{
    ASSERT_TRUE(image.resize(w, h));
    for (int r = 0; r < image.rows; ++r)
        for (int c = 0; c < image.cols; ++c) {
            // Gives 0 for a blank cell, 1 for a uniform one and 2 for content. Row 0 runs 0, 1, 2
            // and row 1 runs 2, 0, 1, so neighbouring cells differ in kind. The pattern gets cell
            // indices for uniform cells and pixel coordinates for content.
            const int k = (c + 2 * r) % 3;
            if (k == 1)
                image.setTileUniform(c, r, pattern(c, r));
            else if (k == 2)
                for (int y = 128 * r; y < std::min(h, 128 * r + 128); ++y)
                    for (int x = 128 * c; x < std::min(w, 128 * c + 128); ++x)
                        image.setPixel(x, y, pattern(x, y));
        }
}

// T is the image class of one tile and has to be named by the caller; the other parameters are
// deduced.
template <class T, class Paint, class Pattern, class Draw>
void expectThreadsAgree(const Paint& paint, const TDabTarget& target, Pattern pattern, Draw draw)
{
    // The first dab spans 9 x 8 cells, the second hangs over the left and bottom edges of the 1200
    // x 1100 image, and the third sits on a cell corner and meets just four cells.
    const TDabPoint dabs[] = {{600.3, 520.8, 480.0}, {100.0, 900.0, 350.5}, {640.0, 512.0, 40.0}};
    for (const TDabPoint& dab : dabs) {
        setMultiThreadEnabled(false);
        CImageTile<T, 128> expected;
        prepare(expected, 1200, 1100, pattern);
        ASSERT_TRUE(draw(paint, expected, dab, target));
        setMultiThreadEnabled(true);
        for (const int threads : {1, 2, 4, 16}) {
            // Asserts that the requested count is really in force, since a capped count would make
            // the comparison weaker without notice.
            ASSERT_EQ(setThreadCount(threads), threads);
            CImageTile<T, 128> got;
            // Drawing changes its target, so each run needs a newly prepared image that equals the
            // serial run's start.
            prepare(got, 1200, 1100, pattern);
            ASSERT_TRUE(draw(paint, got, dab, target));
            EXPECT_EQ(difference(got, expected), "") << "threads " << threads << ", radius "
                                                     << dab.radius;
        }
    }
}

TEST_F(SoftDab, ThreadedCellsEqualSerialCells)
{
    CImageTile8 mask;
    ASSERT_TRUE(mask.resize(1200, 1100));
    mask.fill(255);
    for (int y = 300; y < 700; ++y)
        for (int x = 200; x < 900; x += 2)
            mask.setPixel(x, y, uint8_t(x ^ y));
    // Has to follow the loop, which also writes rows 640 to 699 of this cell. The mask then holds
    // uniform, graded and zero cells.
    mask.setTileUniform(5, 5, 0);
    CImage8 texture(19, 31);
    for (int y = 0; y < 31; ++y)
        for (int x = 0; x < 19; ++x)
            texture.setPixel(x, y, (x * 40 + y * 9) & 255);
    TDabTarget target;
    target.mask = &mask;

    TDabPaint8 paint8;
    paint8.value = 230;
    paint8.opacity = 200;
    paint8.soft = 1;
    paint8.antialias = 1;
    paint8.rimWidth = 3;
    expectThreadsAgree<CImage8>(paint8, target, [](int x, int y) { return uint8_t(x * 3 + y); },
                                drawSoftDabTile8);

    // The target keeps its mask, so the 16-bit and 64-bit runs combine mask and texture, while the
    // 8-bit run had the mask alone.
    target.texture = &texture;
    target.textureMode = kTextureModeSubtract;
    target.textureStrength = 180;
    TDabPaint16 paint16;
    paint16.value = 60000;
    paint16.antialias = 1;
    paint16.maxMode = 1;
    expectThreadsAgree<CImage16>(paint16, target,
                                 [](int x, int y) { return uint16_t(x * 91 + y * 13); },
                                 drawSoftDabTile16);

    TDabPaint64 paint64;
    paint64.value = 0xC000100020003000ull;
    paint64.opacity = 50000;
    paint64.soft = 1;
    paint64.alphaLerp = 1;
    // The pattern varies alpha in the top 16 bits; the shift drops what exceeds them. At (1199,
    // 1099) the sum is 67044, which leaves 1508.
    expectThreadsAgree<CImage64>(
        paint64, target,
        [](int x, int y) { return uint64_t(x * 55 + y) << 48 | uint64_t(x) << 16 | uint64_t(y); },
        drawSoftDabTile64);
}

TEST_F(SoftDab, CopyingAndTranslucentColourDabsAreDrawnPerPixel)
{
    // Cells wholly inside a hard 64-bit dab over content: a uniform fill of
    // the colour would lose the clone copy, the displacement and the blend
    // of a translucent colour.
    const TDabPoint dab(512.0, 512.0, 300.0);
    const uint64_t old = 0xFFFF100010001000ull;
    CImageTile64 source;
    ASSERT_TRUE(source.resize(1024, 1024));
    // One colour throughout, so the expected pixel does not depend on which source pixel is
    // copied.
    source.fill(0xFFFF777766665555ull);

    TDabPaint64 clone;
    clone.source = &source;
    clone.sourceX = 512;
    clone.sourceY = 512;
    CImageTile64 image;
    ASSERT_TRUE(image.resize(1024, 1024));
    image.fill(old);
    EXPECT_TRUE(drawSoftDabTile64(clone, image, dab, TDabTarget()));
    EXPECT_EQ(image.getPixel(512, 512), 0xFFFF777766665555ull);

    TDabPaint64 translucent;
    translucent.value = 0x8000FFFF00000000ull;
    // The clone dab has overwritten the inner pixels, so the old colour is restored before the
    // next dab.
    image.fill(old);
    EXPECT_TRUE(drawSoftDabTile64(translucent, image, dab, TDabTarget()));
    const uint64_t p = image.getPixel(512, 512);
    EXPECT_EQ(p >> 48, 0xFFFFu);                 // opaque stays opaque
    EXPECT_GT((p >> 32) & 0xFFFF, 0x1000u);      // red rises
    EXPECT_LT((p >> 32) & 0xFFFF, 0xFFFFu);      // but only half way
    EXPECT_NE(image.tile(4, 4), nullptr);

    // An opaque colour replaces content exactly: the cell may go uniform.
    TDabPaint64 opaque;
    opaque.value = 0xFFFF000011112222ull;
    image.fill(old);
    EXPECT_TRUE(drawSoftDabTile64(opaque, image, dab, TDabTarget()));
    EXPECT_EQ(image.tile(4, 4), nullptr);
    EXPECT_EQ(image.fillValue(4, 4), 0xFFFF000011112222ull);

    // A displacement dab whose snapshot is the target itself still runs,
    // on one thread.
    setThreadCount(8);
    TDabPaint64 liquify;
    liquify.liquifyMode = 0;
    liquify.liquifyStrength = 50;
    // From an image of zeros, a nonzero pixel afterwards can come only from the dab.
    image.fill(0);
    liquify.liquifySource = &image;
    EXPECT_TRUE(drawSoftDabTile64(liquify, image, dab, TDabTarget()));
    EXPECT_NE(image.getPixel(400, 512), 0u);
    EXPECT_EQ(image.getPixel(512, 512), 0u); // the centre does not move
}

TEST_F(SoftDab, DabsThatCannotLandTouchNothing)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A NaN makes comparisons such as radius <= 0 false, so it needs its own handling. The last
    // two dabs are finite but far beyond the range of int, where a conversion is undefined; 1e200
    // is refused although such a disc would cover the image.
    const TDabPoint dabs[] = {{-900.0, 100.0, 300.0}, {100.0, 100.0, 0.0},
                              {100.0, 100.0, nan},    {nan, 100.0, 10.0},
                              {100.0, 100.0, 1e200},  {1e300, 1e300, 1e6}};
    TDabPaint8 paint;
    paint.value = 255;
    for (const TDabPoint& dab : dabs) {
        CImageTile8 image;
        ASSERT_TRUE(image.resize(512, 512));
        TSoftDabWork work;
        EXPECT_FALSE(drawSoftDabTile8Rect(paint, image, dab, TDabTarget(), work));
        // The work record is checked after a refusal too: parallel is true and the bounds are
        // null.
        EXPECT_TRUE(work.parallel);
        EXPECT_TRUE(work.touched.isNull());
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r) {
                EXPECT_EQ(image.tile(c, r), nullptr);
                EXPECT_EQ(image.fillValue(c, r), 0);
            }
    }
}

TEST(StampDabImage1, MatchesTheOneBitTileStamp)
{
    // The tone patterns' use: value 1, 20 sub-samples per side, steps of 1;
    // a rim pixel is set when more than half its 400 samples lie inside.
    TDabPaint8 paint;
    paint.value = 1;
    paint.subdivisions = 20;
    for (const double r : {0.7, 2.5, 3.0, 6.3, 17.45, 40.0}) {
        // The centre is off the pixel grid, and even radius 40 stays within the 128 x 128 image,
        // so no dab is clipped and the area check below holds.
        const TDabPoint dab(63.7, 62.2, r);
        CImage1 plain(128, 128);
        plain.fill(0);
        CImageTile1 tiles;
        ASSERT_TRUE(tiles.resize(128, 128));
        EXPECT_TRUE(stampDabImage1(paint, plain, dab));
        EXPECT_TRUE(stampDabTile1(paint, tiles, dab, TDabTarget()));
        int set = 0;
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x) {
                ASSERT_EQ(plain.getPixel(x, y), tiles.getPixel(x, y)) << r << ": " << x << "," << y;
                set += plain.getPixel(x, y);
            }
        // Rounding happens only at rim pixels, so the allowance grows with the radius and not with
        // the area: 82 pixels of about 5027 at radius 40.
        EXPECT_NEAR(set, M_PI * r * r, 2.0 + 2.0 * r) << r;
    }
    // Value 0 clears; far away or radius 0 is refused.
    CImage1 image(16, 16);
    image.fill(1);
    paint.value = 0;
    EXPECT_TRUE(stampDabImage1(paint, image, TDabPoint(8.0, 8.0, 3.0)));
    EXPECT_EQ(image.getPixel(8, 8), 0);
    // This corner is about 11 from the centre, beyond the radius of 3, so it keeps its 1.
    EXPECT_EQ(image.getPixel(0, 0), 1);
    EXPECT_FALSE(stampDabImage1(paint, image, TDabPoint(100.0, 8.0, 3.0)));
    EXPECT_FALSE(stampDabImage1(paint, image, TDabPoint(8.0, 8.0, 0.0)));
}

} // namespace

} // namespace MARROWLARK_UNITY_ID
