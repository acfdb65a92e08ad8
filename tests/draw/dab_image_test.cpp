/*
 * Draws soft dabs into images of 8, 16, 32 and 64 bits per pixel and compares the pixels with
 * values worked out from the same integer formulas. A test fills a paint, which says what is laid
 * down, and a job, which says where and through which mask, texture and kernel table, then hands
 * both to a draw call that changes the image in place. Paint and job hold plain pointers, so the
 * images and tables behind them must live until the call returns. Copying dabs read a second image
 * instead of a colour, and the tile fill at the end works on whole tiles of a larger image.
 */
#include "draw/dab_image.h"

#include "blend/dab_kernel.h"
#include "support/unity_id.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>

// Its own namespace, so that its names do not meet its unity batch mates'.
namespace MARROWLARK_UNITY_ID {

namespace {

using namespace vemo;

// v / 255 rounded down, for products up to 255 * 255. For example 200 * 128 + 10 * 127 = 26870
// gives (26871 + 104) >> 8 = 105.
uint32_t div255(uint32_t v)
{
    return ((v + 1) + ((v + 1) >> 8)) >> 8;
}

// The whole of a 128 by 128 cell at `originX`, `originY` as the job's
// visit rectangle.
TSoftDabJob cellJob(double x, double y, double radius, int originX = 0, int originY = 0)
{
    TSoftDabJob job;
    job.originX = originX;
    job.originY = originY;
    // The centre is given in the same space as the origin, not relative to the cell: with origin
    // (128, 0), x = 188 and y = 70 put it on the cell's pixel (60, 70).
    job.x = x;
    job.y = y;
    job.radius = radius;
    job.width = 128;
    job.height = 128;
    return job;
}

template <class Image, class V>
std::unique_ptr<Image> filledImage(V value, int w = 128, int h = 128)
{
    auto image = std::make_unique<Image>();
    // EXPECT, not ASSERT: an ASSERT returns without a value and so does not compile in a function
    // that returns one.
    EXPECT_TRUE(image->resize(w, h));
    image->fill(value);
    return image;
}

template <class Image>
bool sameImage(const Image& a, const Image& b)
{
    // Sizes come first because the loops read b with the bounds of a.
    if (a.width != b.width || a.height != b.height)
        return false;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (a.getPixel(x, y) != b.getPixel(x, y))
                return false;
    return true;
}

// A kernel table the way the soft-dab wrappers build it; freed with the
// holder.
struct TTable {
    TDabKernel kernel;
    TTable(double radius, int scale, int kind = 0, double exponent = 1.0)
    {
        // The scale goes with the paint: 255 for the 8-bit one, 65535 for the 16-bit one. A job
        // only points at kernel.table, so the holder must outlive the draw.
        kernel.build(radius, scale, kind, exponent);
    }
};

TEST(DabImage, FullyCoveredFillsEveryPixelAndIgnoresMaskAndTexture)
{
    auto image = filledImage<CImage8>(10);
    auto zeroMask = filledImage<CImage8>(0);
    auto texture = filledImage<CImage8>(0, 8, 8);
    TDabPaint8 paint;
    paint.value = 200;
    paint.opacity = 128;
    // A dab far away from most of the image: the fill does not look.
    TSoftDabJob job = cellJob(3.0, 3.0, 2.0);
    job.fullyCovered = 1;
    job.mask = zeroMask.get();
    job.texture = texture.get();
    drawSoftDabImage8(paint, *image, job);
    // 26870 / 255 = 105 on every pixel; had the zero mask counted, the 10 would have stayed.
    const uint32_t mixed = div255(200 * 128 + 10 * 127);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x)
            ASSERT_EQ(uint32_t(image->getPixel(x, y)), mixed) << x << "," << y;

    // In max mode the fill only raises pixels to value * opacity.
    image->fill(120);
    image->setPixel(5, 5, 40);
    paint.maxMode = 1;
    drawSoftDabImage8(paint, *image, job);
    // The ceiling is 200 * 128 / 255 = 100, so 120 stays and 40 rises to 100.
    EXPECT_EQ(image->getPixel(0, 0), 120);
    EXPECT_EQ(image->getPixel(5, 5), int(div255(200 * 128)));
}

TEST(DabImage, CopyingDabsAreNeverFilledWhole)
{
    // A clone or displacement dab marked fully covered still copies per
    // pixel: pixels away from the dab keep their values.
    CImageTile64 source, snapshot;
    ASSERT_TRUE(source.resize(128, 128));
    ASSERT_TRUE(snapshot.resize(128, 128));
    // One value throughout, so the copy expected at the dab's centre does not depend on which
    // source pixel is read.
    source.fill(0xFFFF123456789ABCull);
    auto image = filledImage<CImage64>(uint64_t(0x0000000100000002ull));
    TDabPaint64 paint;
    paint.value = 0xFFFF000000000000ull;
    TSoftDabJob job = cellJob(64.0, 64.0, 10.0);
    job.fullyCovered = 1;
    paint.source = &source;
    drawSoftDabImage64(paint, *image, job);
    EXPECT_EQ(image->getPixel(0, 0), 0x0000000100000002ull);
    EXPECT_EQ(image->getPixel(64, 64), 0xFFFF123456789ABCull);
    // Cleared first, so that liquifySource alone makes the next dab a copying one.
    paint.source = nullptr;
    paint.liquifySource = &snapshot;
    drawSoftDabImage64(paint, *image, job);
    EXPECT_EQ(image->getPixel(0, 0), 0x0000000100000002ull);
}

TEST(DabImage, RadiusFiftySwitchesToTheWholePixelPath)
{
    TDabPaint8 paint;
    paint.value = 255;
    paint.opacity = 255;
    paint.antialias = 1;
    paint.rimWidth = 2;
    // The limit itself belongs to the large path: 49.9 must match the small one and 50.0 the large
    // one.
    for (const double radius : {49.9, 50.0}) {
        const TSoftDabJob job = cellJob(70.3, 60.6, radius);
        auto viaEntry = filledImage<CImage8>(0);
        auto small = filledImage<CImage8>(0);
        auto large = filledImage<CImage8>(0);
        drawSoftDabImage8(paint, *viaEntry, job);
        drawSoftDabSmall8(paint, *small, job);
        drawSoftDabLarge8(paint, *large, job);
        // If both paths gave equal images, the next check would pass whichever one the entry took.
        EXPECT_FALSE(sameImage(*small, *large)) << "the paths must differ to tell them apart";
        EXPECT_TRUE(sameImage(*viaEntry, radius < 50.0 ? *small : *large)) << radius;
    }
}

TEST(DabImage, TinyDabIsHardWithoutAntialiasAndGradedWithIt)
{
    TDabPaint8 paint;
    paint.value = 200;
    paint.opacity = 255;
    const TSoftDabJob job = cellJob(20.3, 20.6, 3.0);
    auto hard = filledImage<CImage8>(0);
    drawSoftDabImage8(paint, *hard, job);
    paint.antialias = 1;
    auto graded = filledImage<CImage8>(0);
    drawSoftDabImage8(paint, *graded, job);
    int full = 0, between = 0;
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            const int h = hard->getPixel(x, y), g = graded->getPixel(x, y);
            // Opacity 255 over 0 gives the paint value itself, so a hard edge leaves 0 or 200 and
            // nothing between.
            EXPECT_TRUE(h == 0 || h == 200) << x << "," << y << ": " << h;
            full += h == 200;
            between += g > 0 && g < 200;
        }
    // A disc of radius 3 has an area of about 28 pixels and a rim about 19 long, so the bounds 20
    // and 8 leave room for how edge pixels are counted.
    EXPECT_GT(full, 20);
    EXPECT_GT(between, 8);
}

TEST(DabImage, SubPixelPathLeavesPixelsWithoutACornerInside)
{
    // The disc reaches y = 54.99 above its centre (64.5, 64.5), so it
    // passes through pixel (64, 54), but none of that pixel's corners lies
    // inside it.
    TDabPaint8 paint;
    paint.value = 255;
    paint.antialias = 1;
    auto image = filledImage<CImage8>(0);
    drawSoftDabImage8(paint, *image, cellJob(64.5, 64.5, 9.51));
    // The pixel's lower corners, (64, 55) and (65, 55), are at squared distance 0.25 + 90.25 =
    // 90.5, just over 9.51 * 9.51 = 90.44.
    EXPECT_EQ(image->getPixel(64, 54), 0);
    EXPECT_GT(image->getPixel(64, 55), 0);
}

TEST(DabImage, SoftSubPixelDabLeavesPixelsWhoseCentreIsNotInside)
{
    // Kind 2 rises toward the edge, so a pixel just inside gets a large
    // weight and one just outside would show.
    const double radius = 17.3;
    const TTable table(radius, 255, 2);
    TDabPaint8 paint;
    paint.value = 255;
    paint.soft = 1;
    paint.kernelKind = 2;
    paint.antialias = 1;
    TSoftDabJob job = cellJob(60.2, 61.7, radius);
    job.kernelTable = table.kernel.table;
    auto image = filledImage<CImage8>(0);
    drawSoftDabImage8(paint, *image, job);
    // From here on lengths are in eighths of a pixel, rounded down: the centre is (481, 493) and
    // the radius 138. A pixel's centre is then 8 * x + 4.
    const int64_t cx8 = int64_t(std::floor(8 * 60.2)), cy8 = int64_t(std::floor(8 * 61.7));
    const int64_t r8 = int64_t(8 * radius);
    int near = 0;
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            const int64_t dx = 8 * x + 4 - cx8, dy = 8 * y + 4 - cy8;
            // A centre exactly on the radius counts as outside. On row 61, x = 77 has dx = 139 and
            // dy = -1, so 19322 against 138 * 138 = 19044 and no paint; x = 76 has dx = 131 and is
            // inside.
            if (dx * dx + dy * dy >= r8 * r8) {
                ASSERT_EQ(image->getPixel(x, y), 0) << x << "," << y;
            } else if (image->getPixel(x, y) > 200) {
                ++near;
            }
        }
    // Shows that the rim really is bright, without which the zeros outside would say little.
    EXPECT_GT(near, 10);
}

TEST(DabImage, MaxModeNeverLowersAPixel)
{
    TDabPaint8 paint;
    paint.value = 200;
    paint.opacity = 128; // value * opacity / 255 = 100
    paint.maxMode = 1;
    paint.antialias = 1;
    // The radii lie on either side of 50, so both drawing paths are held to the rule.
    for (const double radius : {20.0, 60.0}) {
        auto image = filledImage<CImage8>(0);
        // Values run from 0 to 159, so some pixels start below the ceiling of 100 and some above
        // it.
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x)
                image->setPixel(x, y, (x * 37 + y * 11) % 160);
        auto before = std::make_unique<CImage8>(*image);
        drawSoftDabImage8(paint, *image, cellJob(64.0, 64.0, radius));
        int raised = 0;
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x) {
                const int old = before->getPixel(x, y), now = image->getPixel(x, y);
                ASSERT_GE(now, old) << x << "," << y;
                // At or above the ceiling a pixel keeps its exact value; below it, it may rise,
                // but not past 100.
                if (old >= 100) {
                    ASSERT_EQ(now, old);
                }
                raised += now > old;
                ASSERT_LE(now, std::max(old, 100));
            }
        EXPECT_GT(raised, 100) << radius;
    }
}

TEST(DabImage, MaskProtectsAndMaskValueWeights)
{
    TDabPaint8 paint;
    paint.value = 255;
    paint.opacity = 255;
    auto mask = filledImage<CImage8>(255);
    mask->setPixel(64, 64, 0);
    mask->setPixel(65, 64, 128);
    TSoftDabJob job = cellJob(64.0, 64.0, 20.0);
    job.mask = mask.get();
    auto image = filledImage<CImage8>(30);
    drawSoftDabImage8(paint, *image, job);
    EXPECT_EQ(image->getPixel(64, 64), 30);
    // Mask 128 mixes the two: 36450 / 255 = 142.
    EXPECT_EQ(image->getPixel(65, 64), int(div255(255 * 128 + 30 * 127)));
    EXPECT_EQ(image->getPixel(66, 64), 255);

    // Without a mask image, maskValue 0 weighs every pixel 0.
    job.mask = nullptr;
    job.maskValue = 0;
    image->fill(30);
    drawSoftDabImage8(paint, *image, job);
    EXPECT_EQ(image->getPixel(64, 64), 30);
    // The draw with maskValue 0 left the 30 in place, so no new fill is needed. Weight 64 then
    // gives 22050 / 255 = 86.
    job.maskValue = 64;
    drawSoftDabImage8(paint, *image, job);
    EXPECT_EQ(image->getPixel(64, 64), int(div255(255 * 64 + 30 * 191)));
}

TEST(DabImage, TextureModesWeightAFullPixel)
{
    // A pixel wholly inside at weight 255, texel 100, strength 128, value
    // 255 over 0: the pixel ends up holding the weight.
    struct TCase {
        int mode;
        int strength;
        int expected;
    };
    const TCase cases[] = {
        {0, 128, 177}, // div255(255 * 127 + 128 * 100)
        {1, 128, 178}, // 255 - div255(155 * 128)
        {2, 128, 50},  // div255(128 * 100)
        {2, 255, 100},
        {1, 255, 100}, // 255 - 155
        {7, 128, 255}, // no such mode: no change
    };
    // Every texel is 100, so the result does not depend on which one the pixel reads.
    auto texture = filledImage<CImage8>(100, 16, 16);
    for (const TCase& c : cases) {
        TDabPaint8 paint;
        paint.value = 255;
        paint.opacity = 255;
        TSoftDabJob job = cellJob(64.0, 64.0, 20.0);
        job.texture = texture.get();
        job.textureMode = c.mode;
        job.textureStrength = c.strength;
        auto image = filledImage<CImage8>(0);
        drawSoftDabImage8(paint, *image, job);
        EXPECT_EQ(image->getPixel(64, 64), c.expected) << "mode " << c.mode;
    }
}

TEST(DabImage, ColourDabsOnTransparentAndOpaquePixels)
{
    TDabPaint32 paint;
    paint.value = 0xFF336699u;
    paint.opacity = 255;
    paint.antialias = 1;
    auto image = filledImage<CImage32>(0xFFFFFFFFu);
    drawSoftDabImage32(paint, *image, cellJob(64.0, 64.0, 20.0));
    EXPECT_EQ(image->getPixel(64, 64), 0xFF336699u); // weight 255, opaque colour

    // A transparent pixel takes the colour's channels at once, at any weight.
    auto clear = filledImage<CImage32>(0u);
    TSoftDabJob job = cellJob(64.0, 64.0, 20.0);
    job.maskValue = 100;
    drawSoftDabImage32(paint, *clear, job);
    // The weight, 100 * 255 / 255 = 100 or 0x64, goes into alpha alone: the pixel is 0x64336699,
    // its channels not darkened.
    EXPECT_EQ(clear->getPixel(64, 64), 0x00336699u | (div255(100 * 255) << 24));
    // Pixels the dab gives no weight keep their zero: a tiny dab's corner
    // pixels have no sample inside.
    auto tiny = filledImage<CImage32>(0u);
    drawSoftDabImage32(paint, *tiny, cellJob(10.5, 10.5, 2.2));
    // The dab's bounds begin at 10.5 - 2.2 = 8.3, so they take in this pixel although it gets no
    // weight. The colour's channels at alpha 0, 0x00336699, would look just as transparent, so the
    // check is for exactly 0.
    EXPECT_EQ(tiny->getPixel(8, 8), 0u);
    EXPECT_NE(tiny->getPixel(10, 10), 0u);

    TDabPaint64 paint64;
    paint64.value = 0x8000300020001000ull;
    paint64.antialias = 1;
    auto clear64 = filledImage<CImage64>(uint64_t(0));
    drawSoftDabImage64(paint64, *clear64, cellJob(10.5, 10.5, 2.2));
    EXPECT_EQ(clear64->getPixel(8, 8), 0u);
    EXPECT_NE(clear64->getPixel(10, 10), 0u);
}

TEST(DabImage, CloneCopiesTheSourceAtFullWeight)
{
    CImageTile64 source;
    ASSERT_TRUE(source.resize(300, 300));
    // Each source pixel carries its own column and row, so a copied pixel tells where it was read.
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 300; ++x)
            source.setPixel(x, y, 0xFFFF000000000000ull | uint64_t(x) << 16 | uint64_t(y));
    TDabPaint64 paint;
    paint.source = &source;
    paint.sourceX = 200; // the source point under the dab centre
    paint.sourceY = 150;
    auto image = filledImage<CImage64>(uint64_t(0));
    // The dab at (60, 70) in a cell whose origin is (128, 0).
    drawSoftDabImage64(paint, *image, cellJob(188.0, 70.0, 30.0, 128, 0));
    for (const auto& p : {std::pair<int, int>{60, 70}, {50, 75}, {70, 60}}) {
        // Adding the cell's origin, taking off the dab's centre and adding the source point leads
        // to the source pixel: (60, 70) reads 60 + 128 + 200 - 188 = 200 and 70 + 150 - 70 = 150,
        // the source point itself.
        const int sx = p.first + 128 + 200 - 188, sy = p.second + 150 - 70;
        EXPECT_EQ(image->getPixel(p.first, p.second), source.getPixel(sx, sy));
    }
    EXPECT_EQ(image->getPixel(5, 5), 0u);
}

// A displacement pixel packs two signed 32-bit numbers, x in the low half and y in the high half.
int32_t offsetX(uint64_t p)
{
    return int32_t(uint32_t(p));
}
int32_t offsetY(uint64_t p)
{
    return int32_t(uint32_t(p >> 32));
}
// Each number goes through uint32_t first; otherwise the sign bits of a negative x would spill
// into the half that holds y.
uint64_t offsets(int32_t x, int32_t y)
{
    return uint64_t(uint32_t(x)) | uint64_t(uint32_t(y)) << 32;
}

TEST(DabImage, PushWithoutDirectionMovesOffsetsTowardTheSnapshot)
{
    CImageTile64 snapshot;
    ASSERT_TRUE(snapshot.resize(128, 128));
    // 65536 stands for one pixel, so the snapshot holds a shift of 3 in x and -1 in y.
    snapshot.fill(offsets(3 * 65536, -65536));
    TDabPaint64 paint;
    paint.liquifySource = &snapshot;
    paint.liquifyMode = 2;
    paint.liquifyStrength = 60;
    auto image = filledImage<CImage64>(uint64_t(0));
    drawSoftDabImage64(paint, *image, cellJob(64.0, 64.0, 60.0));
    // w = 65535 inside; J = max(5 * base / R, w), base = (-1190 + 2048) * 2000.
    const int64_t base = (60 * -1984 / 100 + 2048) * 2000;
    // base is (-1190 + 2048) * 2000 = 1716000, so J = max(143000, 65535) = 143000, and the zero
    // offsets move 65535 / 143000, a little under half, of the way to the snapshot.
    const int64_t J = std::max<int64_t>(5 * base / 60, 65535);
    const uint64_t p = image->getPixel(64, 64);
    // The product is about 1.3e10, too large for 32 bits, hence the 64-bit factor. The result is
    // 90102 here and, cut toward zero, -30034 for y.
    EXPECT_EQ(offsetX(p), int32_t(3 * 65536 * int64_t(65535) / J));
    EXPECT_EQ(offsetY(p), int32_t(-65536 * int64_t(65535) / J));
    EXPECT_EQ(image->getPixel(0, 0), 0u);

    // These modes must leave even the pixel under the dab's centre as it was.
    for (const int mode : {5, -1, 99}) {
        paint.liquifyMode = mode;
        auto untouched = filledImage<CImage64>(offsets(7, 9));
        drawSoftDabImage64(paint, *untouched, cellJob(64.0, 64.0, 60.0));
        EXPECT_EQ(untouched->getPixel(64, 64), offsets(7, 9)) << "mode " << mode;
    }
}

TEST(DabImage, DisplacementPastColumn32767KeepsItsSign)
{
    // Expansion samples 1.2 times the way to the centre. For the last
    // pixel before x = 32768 the sample point lies beyond it, where x *
    // 65536 no longer fits 32 bits.
    CImageTile64 snapshot;
    ASSERT_TRUE(snapshot.resize(1, 1)); // every sample point outside: (0, 0)
    TDabPaint64 paint;
    paint.liquifySource = &snapshot;
    paint.liquifyMode = 0;
    paint.liquifyStrength = 100;
    auto image = filledImage<CImage64>(uint64_t(0));
    // Column 127 of a cell that starts at 32640 is x = 32767, 13 short of the dab's centre.
    drawSoftDabImage64(paint, *image, cellJob(32780.0, 64.0, 60.0, 32640, 0));
    // 13 * 12 / 10 is 15 in whole numbers, so qx = 32782. With J = 64 * 2000 = 128000 the expected
    // offset is 15 * 65536 * 65535 / 128000 = 503308, about 7.7 pixels and positive.
    const int64_t px = 32767, qx = px + (32780 - px) * 12 / 10;
    const int64_t J = (100 * -1984 / 100 + 2048) * 2000;
    const int64_t expected = (qx - px) * 65536 * 65535 / J;
    const uint64_t p = image->getPixel(127, 64);
    EXPECT_EQ(offsetX(p), int32_t(expected));
    EXPECT_GT(offsetX(p), 0);
    // Row 64 is the centre's own row, so the sample point has no vertical shift.
    EXPECT_EQ(offsetY(p), 0);
}

TEST(DabImage, LargeSoftDabHasAWholeRim)
{
    // The rim of a dab of radius 3000 crosses the cell; every pixel inside
    // the radius whose table entry is above 0 gets paint.
    const double radius = 3000.0;
    const TTable table(radius, 65535, 2);
    TDabPaint16 paint;
    paint.value = 65535;
    paint.soft = 1;
    paint.kernelKind = 2;
    // The centre is at x = -2872, far left of the cell, so column 127 on row 64 is 2999 away, the
    // last whole step inside the radius.
    TSoftDabJob job = cellJob(64.0 - 3000.0 + 64.0, 64.0, radius);
    job.kernelTable = table.kernel.table;
    auto image = filledImage<CImage16>(0);
    drawSoftDabImage16(paint, *image, job);
    const int64_t cx = int64_t(std::floor(job.x)), R = 3000;
    int painted = 0;
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            const int64_t d2 = (x - cx) * (x - cx) + int64_t(y - 64) * (y - 64);
            // At that pixel d2 = 8994001 picks entry 8994001 * 4 / 3000 = 11992, close to the end
            // of the range at 4 * R = 12000.
            if (d2 < R * R && table.kernel.table[d2 * 4 / R] > 0) {
                ASSERT_GT(image->getPixel(x, y), 0) << x << "," << y;
                ++painted;
            } else {
                ASSERT_EQ(image->getPixel(x, y), 0) << x << "," << y;
            }
        }
    EXPECT_GT(painted, 1000);
}

TEST(DabImage, BadGeometryDrawsNothing)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct TCase {
        double x, y, r;
    };
    // A nan needs care because nan <= 0 is false. Radius 1e12 would cover the whole cell and must
    // still draw nothing, while the last dab is finite and simply does not reach the cell.
    const TCase cases[] = {{64, 64, 0},   {64, 64, -5},  {64, 64, nan}, {nan, 64, 10},
                           {64, inf, 10}, {64, 64, inf}, {64, 64, 1e12}, {-1e9, 64, 1e6}};
    for (const TCase& c : cases) {
        TDabPaint8 paint;
        paint.value = 255;
        paint.antialias = 1;
        paint.soft = 1;
        auto image = filledImage<CImage8>(7);
        drawSoftDabImage8(paint, *image, cellJob(c.x, c.y, c.r));
        // Both paths are also called directly, so each must turn bad geometry away without help
        // from the entry function.
        drawSoftDabSmall8(paint, *image, cellJob(c.x, c.y, c.r));
        drawSoftDabLarge8(paint, *image, cellJob(c.x, c.y, c.r));
        TDabPaint64 paint64;
        auto image64 = filledImage<CImage64>(uint64_t(7));
        drawSoftDabImage64(paint64, *image64, cellJob(c.x, c.y, c.r));
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x) {
                ASSERT_EQ(image->getPixel(x, y), 7);
                ASSERT_EQ(image64->getPixel(x, y), 7u);
            }
    }
    // A visit rectangle beyond the image is cut to it.
    TDabPaint8 paint;
    paint.value = 255;
    auto image = filledImage<CImage8>(0, 16, 16);
    TSoftDabJob job = cellJob(8.0, 8.0, 100.0);
    job.left = -1000;
    job.top = -1000;
    job.width = 1 << 30;
    job.height = 1 << 30;
    // The dab covers the whole 16 by 16 image, so the last pixel shows that cutting the rectangle
    // did not lose the image's far corner.
    drawSoftDabImage8(paint, *image, job);
    EXPECT_EQ(image->getPixel(15, 15), 255);
}

TEST(DabImage, TileCoverageFill)
{
    TDabPaint32 paint;
    paint.value = 0xC8112233u;
    CImageTile32 image;
    ASSERT_TRUE(image.resize(1024, 1024));
    image.setPixel(5, 900, 0xFF000000u); // a tile in a cell the dab misses
    EXPECT_TRUE(fillDabTileCoverage32(paint, image, TDabPoint(512.0, 512.0, 300.0)));
    // Alpha 0xC8 = 200 halved is 100 = 0x64; the colour bytes stay as they are.
    const uint32_t half = 0x64112233u;
    // Wholly inside: uniform colour, no tile.
    EXPECT_EQ(image.tile(4, 4), nullptr);
    // Tiles are 128 wide, so the far corner of tile (4, 4) is (640, 640), 181 from the centre and
    // well inside 300.
    EXPECT_EQ(image.fillValue(4, 4), 0xC8112233u);
    // Crossed by the edge: the whole tile at half alpha.
    ASSERT_NE(image.tile(1, 4), nullptr);
    // On row 512 this tile's pixels are 257 to 384 from the centre, across the radius of 300.
    // Pixel (128, 512) lies outside the dab and is painted all the same, because the fill goes by
    // whole tiles.
    EXPECT_EQ(image.getPixel(128, 512), half);
    EXPECT_EQ(image.getPixel(255, 639), half);
    // Beyond the bounds: untouched.
    EXPECT_EQ(image.getPixel(5, 900), 0xFF000000u);
    EXPECT_EQ(image.tile(0, 0), nullptr);

    // With soft set, even a tile wholly inside gets half alpha and real pixels, and the 0x64 takes
    // the place of the earlier 0xC8.
    paint.soft = 1;
    EXPECT_TRUE(fillDabTileCoverage32(paint, image, TDabPoint(512.0, 512.0, 300.0)));
    ASSERT_NE(image.tile(4, 4), nullptr);
    EXPECT_EQ(image.getPixel(600, 600), half);

    // The result is false when there is nothing to fill: radius 0, or a dab whose right edge, at x
    // = -4700, is left of the image.
    EXPECT_FALSE(fillDabTileCoverage32(paint, image, TDabPoint(512.0, 512.0, 0.0)));
    EXPECT_FALSE(fillDabTileCoverage32(paint, image, TDabPoint(-5000.0, 512.0, 300.0)));
}

} // namespace

} // namespace MARROWLARK_UNITY_ID
