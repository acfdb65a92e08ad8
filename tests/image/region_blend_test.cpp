/*
 * Checks the region blends between tile and plain images of several pixel widths against a simple
 * model computed pixel by pixel. The shared harness fills both images with random pixels, saves
 * the destination, runs one blend, and expects the family's one-pixel result inside the clipped
 * rectangle and the old value elsewhere. Further tests pin down what the harness does not look at:
 * the position and touched rectangle left in the parameter, which destination tiles come into
 * being, cut masks, slots, and the wrappers that take shorter argument lists. A parameter is both
 * input and output, so the tests give a blend a fresh one unless they want to see it left
 * unchanged.
 */
#include "image/region_blend.h"

#include "blend/div255.h"
#include "blend/span_color32.h"
#include "blend/span_color64.h"
#include "blend/span_cov16.h"
#include "blend/span_cov8.h"
#include "blend/span_mask1.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

namespace {

using namespace vemo;

// Only tile images with 128-pixel tiles match the specialisation below; any other type takes the
// plain-image branch of fillRandom.
template <class I> struct TIsTile : std::false_type {
};
template <class T> struct TIsTile<CImageTile<T, 128>> : std::true_type {
};

// Widening to 64 bits lets one harness store and compare pixels of any width.
template <class I> uint64_t pixelOf(const I& im, int x, int y)
{
    return uint64_t(im.getPixel(x, y));
}

template <class I> void putPixel(I& im, int x, int y, uint64_t v)
{
    // The cast goes to the type getPixel returns, so callers can pass a 64-bit value whose low
    // bits hold the pixel.
    im.setPixel(x, y, static_cast<decltype(im.getPixel(0, 0))>(v));
}

// Random pixels of a pixel width: 1, 8, 16, 32 or 64 bits.
uint64_t randomPixel(std::mt19937_64& rng, int bits)
{
    const uint64_t v = rng();
    // Shifting a 64-bit value by 64 is undefined, so full-width pixels return before the mask is
    // built. For 8 bits the mask is (1 << 8) - 1 = 0xFF.
    if (bits >= 64)
        return v;
    return v & ((uint64_t(1) << bits) - 1);
}

// Fills an image with random pixels. A tile image gets three kinds of tile
// position in turn: absent with a non-default fill, absent with the default
// fill, and present with random pixels.
template <class I> void fillRandom(I& im, int bits, std::mt19937_64& rng)
{
    // The branch is chosen at compile time because rows, cols and setFillValue are tile members
    // that a plain image need not have.
    if constexpr (TIsTile<I>::value) {
        for (int r = 0; r < im.rows; ++r) {
            for (int c = 0; c < im.cols; ++c) {
                // The 2 * r term shifts the pattern from row to row: row 0 runs 0, 1, 2 and row 1
                // runs 2, 0, 1, so rows and columns both meet mixed tiles. Kind 1 has no branch
                // and leaves the tile absent with its default fill.
                const int kind = (c + 2 * r) % 3;
                if (kind == 0) {
                    uint64_t f = randomPixel(rng, bits);
                    // Zero is the default fill, so a random zero is moved to 1 to keep this kind
                    // distinct. For 1-bit images the fill is therefore 1 each time.
                    if (f == 0)
                        f = 1;
                    im.setFillValue(c, r, static_cast<typename I::Pixel>(f));
                } else if (kind == 2) {
                    // Tiles at the right and bottom edges can reach past the image, so the loops
                    // also stop at its height and width.
                    for (int y = r * 128; y < r * 128 + 128 && y < im.height; ++y)
                        for (int x = c * 128; x < c * 128 + 128 && x < im.width; ++x)
                            putPixel(im, x, y, randomPixel(rng, bits));
                }
            }
        }
    } else {
        for (int y = 0; y < im.height; ++y)
            for (int x = 0; x < im.width; ++x)
                putPixel(im, x, y, randomPixel(rng, bits));
    }
}

// ASSERT_TRUE returns from the enclosing function without a value, so it needs a void helper like
// this one.
template <class I> void makeImage(I& im, int w, int h) { ASSERT_TRUE(im.resize(w, h)); }

// The destination size, the source size, the destination corner, the source corner, and the extent
// shared by both rectangles, in the order the blends take the last three.
struct TGeometry {
    int dw, dh, sw, sh;
    int x, y, sx, sy, w, h;
};

// Rectangles partly outside either image, negative offsets, sizes that are
// not multiples of 128.
const TGeometry kGeometries[] = {
    { 300, 260, 270, 200, 3, 4, -5, -7, 200, 150 }, // source rect starts outside the source
    { 300, 260, 270, 200, -10, -130, 0, 0, 300, 300 }, // negative destination offset
    { 257, 190, 300, 300, 100, 50, 120, 130, 400, 400 }, // runs past both right and bottom
    { 129, 129, 129, 129, 1, 127, 0, 0, 129, 129 }, // one row across a tile boundary
    { 384, 384, 256, 256, 128, 128, 0, 0, 256, 256 }, // span ending on tile boundaries
};

// Blends with a random source and destination and compares every destination
// pixel with the one-pixel form of the span family: inside the clipped
// rectangle ref(dst, src), elsewhere the old value.
template <class Param, class Dst, class Src>
void checkAgainstReference(const std::string& name,
    const std::function<bool(Param&, Dst&, int, int, const Src&, int, int, int, int)>& blend,
    const std::function<uint64_t(const Param&, uint64_t, uint64_t)>& ref, int dstBits, int srcBits,
    std::initializer_list<int> ops)
{
    // The seed is fixed so a failure can be repeated. The generator is not reset between ops or
    // geometries, so each combination gets other pixels.
    std::mt19937_64 rng(12345);
    for (const int op : ops) {
        for (const TGeometry& g : kGeometries) {
            SCOPED_TRACE(name + " op " + std::to_string(op) + " at " + std::to_string(g.x) + ","
                + std::to_string(g.y));
            Dst dst;
            Src src;
            makeImage(dst, g.dw, g.dh);
            makeImage(src, g.sw, g.sh);
            fillRandom(dst, dstBits, rng);
            fillRandom(src, srcBits, rng);
            // The blend overwrites dst, so the old pixels are saved first: they are both the input
            // of the reference and the expected value outside the rectangle.
            std::vector<uint64_t> before(size_t(g.dw) * size_t(g.dh));
            for (int y = 0; y < g.dh; ++y)
                for (int x = 0; x < g.dw; ++x)
                    before[size_t(y) * size_t(g.dw) + size_t(x)] = pixelOf(dst, x, y);

            // Only the op is set and the rest keeps its defaults. A new parameter per run stops
            // the position and touched rectangle of one blend from reaching the next.
            Param param;
            param.op = TBlendOp(op);
            EXPECT_TRUE(blend(param, dst, g.x, g.y, src, g.sx, g.sy, g.w, g.h));

            int mismatches = 0;
            // Both loops stop after five mismatches, so a broken blend does not flood the log with
            // one failure per pixel.
            for (int y = 0; y < g.dh && mismatches < 5; ++y) {
                for (int x = 0; x < g.dw && mismatches < 5; ++x) {
                    // Destination and source move in step, so a cut on one side shifts the other.
                    // In the first geometry x = 3 pairs with column -5, and the first destination
                    // column that has a source pixel is 8.
                    const int u = g.sy + (y - g.y);
                    const int k = g.sx + (x - g.x);
                    const uint64_t d = before[size_t(y) * size_t(g.dw) + size_t(x)];
                    // The model tests each pixel instead of computing a clipped rectangle, so it
                    // shares no clipping arithmetic with the blend. In the second geometry, x =
                    // -10 and y = -130 with a 270 by 200 source leave columns 0 to 259 and rows 0
                    // to 69.
                    const bool inside = x >= g.x && x < g.x + g.w && y >= g.y && y < g.y + g.h
                        && k >= 0 && k < g.sw && u >= 0 && u < g.sh && k >= g.sx && u >= g.sy;
                    const uint64_t want = inside ? ref(param, d, pixelOf(src, k, u)) : d;
                    const uint64_t got = pixelOf(dst, x, y);
                    if (want != got) {
                        ++mismatches;
                        ADD_FAILURE() << "pixel " << x << "," << y << " want " << std::hex << want
                                      << " got " << got;
                    }
                }
            }
        }
    }
}

// The one-pixel forms, on the low bits of uint64_t values.
template <class DP, class SP, class Param>
std::function<uint64_t(const Param&, uint64_t, uint64_t)> pixelRef(
    DP (*form)(const Param&, const DP*, const SP*))
{
    // The function pointer is captured by value, so the returned function stays valid after
    // pixelRef ends. The forms take pointers, hence the two locals, and they return the result
    // instead of writing it.
    return [form](const Param& p, uint64_t d, uint64_t s) {
        const DP dd = DP(d);
        const SP ss = SP(s);
        return uint64_t(form(p, &dd, &ss));
    };
}

// Where a family has no one-pixel form (the 1-bit masks, 64-bit colour into
// 16-bit values), its span run on one pixel. 1-bit rows hold the pixel in
// bit 0.
template <class SP, class DP, class Param, class Func>
std::function<uint64_t(const Param&, uint64_t, uint64_t)> spanRef(Func (*select)(const Param&),
    void (*run)(const Param&, Func, const SP*, int, DP*, int, int), bool oneBitDst = false)
{
    // The op function is looked up from the parameter on each call, since the op changes between
    // runs. The span writes into dd, so the result is read from there: both offsets are 0 and the
    // length is 1.
    return [select, run, oneBitDst](const Param& p, uint64_t d, uint64_t s) {
        const SP ss = SP(s);
        DP dd = DP(d);
        run(p, select(p), &ss, 0, &dd, 0, 1);
        // Only bit 0 is the pixel, so the other bits of the row unit are dropped before the
        // comparison with getPixel.
        return oneBitDst ? uint64_t(dd & 1) : uint64_t(dd);
    };
}

// Wraps a blend in a lambda that passes nullptr for the cut masks, which gives all blends the
// signature the harness expects. The trailing arguments become the list of ops. The template
// arguments are spelled out because they cannot be deduced from a lambda.
#define REGION_CASE(NAME, PARAM, DST, SRC, REF, DBITS, SBITS, ...)                                 \
    checkAgainstReference<PARAM, DST, SRC>(#NAME,                                                  \
        [](PARAM& p, DST& d, int x, int y, const SRC& s, int sx, int sy, int w, int h) {           \
            return NAME(p, d, x, y, s, sx, sy, w, h, nullptr);                                     \
        },                                                                                         \
        REF, DBITS, SBITS, { __VA_ARGS__ })

// The blend names read source to destination, but the types and bit widths are given destination
// first: blendTile64ToTile32 takes 32, 64. A swapped pair would cut the random pixels to the wrong
// width.
TEST(RegionBlendTest, TileSourcesMatchOnePixelForms)
{
    REGION_CASE(blendTile32ToTile32, TBlendParam32, CImageTile32, CImageTile32,
        pixelRef(&blendPixelColor32To32), 32, 32, 0, 4, 27);
    REGION_CASE(blendTile8ToTile8, TBlendParam8, CImageTile8, CImageTile8,
        pixelRef(&blendPixelCov8To8), 8, 8, 0, 4, 27, 56);
    REGION_CASE(blendTile16ToTile8, TBlendParam8, CImageTile8, CImageTile16,
        pixelRef(&blendPixelCov16To8), 8, 16, 0, 4, 27);
    REGION_CASE(blendTile32ToTile8, TBlendParam8, CImageTile8, CImageTile32,
        pixelRef(&blendPixelColor32To8), 8, 32, 0, 27);
    REGION_CASE(blendTile64ToTile32, TBlendParam32, CImageTile32, CImageTile64,
        pixelRef(&blendPixelColor64To32), 32, 64, 0, 27);
    REGION_CASE(blendTile64ToTile64, TBlendParam64, CImageTile64, CImageTile64,
        pixelRef(&blendPixelColor64To64), 64, 64, 0, 4, 27);
    REGION_CASE(blendTile8ToTile32, TBlendParam32, CImageTile32, CImageTile8,
        pixelRef(&blendPixelCov8To32), 32, 8, 0, 27);
    REGION_CASE(blendTile8ToTile1, TBlendParam8, CImageTile1, CImageTile8,
        pixelRef(&blendPixelCov8To1), 1, 8, 0, 27);
    // 1-bit destinations take the 8-bit parameter type. The final true makes spanRef keep only the
    // pixel's bit.
    REGION_CASE(blendTile1ToTile1, TBlendParam8, CImageTile1, CImageTile1,
        spanRef(&spanOpMask1To1, &runSpanMask1To1, true), 1, 1, 0, 2, 27);
    REGION_CASE(blendTile32ToImage32, TBlendParam32, CImage32, CImageTile32,
        pixelRef(&blendPixelColor32To32), 32, 32, 0, 27);
    REGION_CASE(blendTile8ToTile16, TBlendParam16, CImageTile16, CImageTile8,
        pixelRef(&blendPixelCov8To16), 16, 8, 0, 4, 27);
    // The destination is 16 bits wide here, so spanRef keeps its default and returns the whole
    // value.
    REGION_CASE(blendTile64ToTile16, TBlendParam16, CImageTile16, CImageTile64,
        spanRef(&spanOpColor64To16, &runSpanColor64To16), 16, 64, 0, 27);
    REGION_CASE(blendTile8ToTile64, TBlendParam64, CImageTile64, CImageTile8,
        pixelRef(&blendPixelCov8To64), 64, 8, 0, 27);
    REGION_CASE(blendTile32ToTile64, TBlendParam64, CImageTile64, CImageTile32,
        pixelRef(&blendPixelColor32To64), 64, 32, 0, 27);
    REGION_CASE(blendTile8ToImage32, TBlendParam32, CImage32, CImageTile8,
        pixelRef(&blendPixelCov8To32), 32, 8, 0, 27);
    REGION_CASE(blendTile64ToImage32, TBlendParam32, CImage32, CImageTile64,
        pixelRef(&blendPixelColor64To32), 32, 64, 0, 27);
    REGION_CASE(blendTile1ToImage64, TBlendParam64, CImage64, CImageTile1,
        spanRef(&spanOpMask1To64, &runSpanMask1To64), 64, 1, 0, 27);
    REGION_CASE(blendTile8ToImage64, TBlendParam64, CImage64, CImageTile8,
        pixelRef(&blendPixelCov8To64), 64, 8, 0, 27);
    REGION_CASE(blendTile32ToImage64, TBlendParam64, CImage64, CImageTile32,
        pixelRef(&blendPixelColor32To64), 64, 32, 0, 27);
    REGION_CASE(blendTile64ToImage64, TBlendParam64, CImage64, CImageTile64,
        pixelRef(&blendPixelColor64To64), 64, 64, 0, 27);
    REGION_CASE(blendTile8ToImage8, TBlendParam8, CImage8, CImageTile8,
        pixelRef(&blendPixelCov8To8), 8, 8, 0, 27);
    REGION_CASE(blendTile1ToImage32, TBlendParam32, CImage32, CImageTile1,
        spanRef(&spanOpMask1To32, &runSpanMask1To32), 32, 1, 0, 27);
}

// Source-over between 32-bit tile images whose tiles under a row are all
// present runs straight between the tiles' rows, piece by piece where either
// image's tiles end; a row meeting an absent tile goes through the scratch
// rows. Both match the one-pixel form, at every phase of the two tile grids,
// with and without gamma mixing and at partial opacity.
TEST(RegionBlendTest, SourceOverBetweenPresentTilesMatchesTheOnePixelForm)
{
    struct TCase {
        int x, y, sx, sy, w, h;
    };
    // In the third case the first piece is column 127 alone, up to the destination tile edge at
    // 128. The next is 126 pixels, up to source column 256, and then 2 pixels, up to destination
    // column 256.
    const TCase cases[] = {
        {0, 0, 0, 0, 300, 40},      // the grids in step
        {5, 120, 70, 3, 290, 20},   // out of step, rows across a tile row
        {127, 1, 129, 130, 200, 9}, // pieces of one pixel at the tile ends
        {250, 30, 0, 60, 50, 30},   // inside one tile of each
    };
    std::mt19937_64 rng(31);
    for (const TCase& c : cases)
        for (int gamma : {0, 1})
            for (int opacity : {255, 140}) {
                CImageTile32 dst(384, 260), src(300, 260);
                // Writing every pixel makes every tile of both images present, which the direct
                // path needs.
                for (CImageTile32* im : {&dst, &src})
                    for (int y = 0; y < im->height; ++y)
                        for (int x = 0; x < im->width; ++x)
                            im->setPixel(x, y, uint32_t(rng()));
                // One absent tile, so that some rows take the scratch rows.
                dst.releaseTile(2, 1);
                const CImageTile32 before = dst;
                TBlendParam32 p;
                p.op = kBlendNormalOver;
                p.gammaMix = uint8_t(gamma);
                p.opacity = uint8_t(opacity);
                ASSERT_TRUE(blendTile32ToTile32(p, dst, c.x, c.y, src, c.sx, c.sy, c.w, c.h));
                for (int y = 0; y < dst.height; ++y)
                    for (int x = 0; x < dst.width; ++x) {
                        uint32_t want = before.getPixel(x, y);
                        if (x >= c.x && x < c.x + c.w && y >= c.y && y < c.y + c.h) {
                            const uint32_t s = src.getPixel(c.sx + x - c.x, c.sy + y - c.y);
                            // want enters as the old destination pixel and is then replaced by the
                            // blended one, so pixels outside the rectangle keep the old value as
                            // their expectation.
                            want = blendPixelColor32To32(p, &want, &s);
                        }
                        ASSERT_EQ(dst.getPixel(x, y), want)
                            << "case " << c.x << "," << c.y << " gamma " << gamma << " opacity "
                            << opacity << " at " << x << "," << y;
                    }
            }
}

// A plain source has no absent tiles, so fillRandom randomises all its pixels. Tile destinations
// still mix absent, filled and present tiles.
TEST(RegionBlendTest, ImageSourcesMatchOnePixelForms)
{
    REGION_CASE(blendImage32ToImage32, TBlendParam32, CImage32, CImage32,
        pixelRef(&blendPixelColor32To32), 32, 32, 0, 2, 4, 27);
    REGION_CASE(blendImage64ToImage32, TBlendParam32, CImage32, CImage64,
        pixelRef(&blendPixelColor64To32), 32, 64, 0, 27);
    REGION_CASE(blendImage16ToImage8, TBlendParam8, CImage8, CImage16,
        pixelRef(&blendPixelCov16To8), 8, 16, 0, 27);
    REGION_CASE(blendImage8ToImage32, TBlendParam32, CImage32, CImage8,
        pixelRef(&blendPixelCov8To32), 32, 8, 0, 27);
    REGION_CASE(blendImage32ToTile8, TBlendParam8, CImageTile8, CImage32,
        pixelRef(&blendPixelColor32To8), 8, 32, 0, 27);
    REGION_CASE(blendImage32ToTile32, TBlendParam32, CImageTile32, CImage32,
        pixelRef(&blendPixelColor32To32), 32, 32, 0, 27);
    REGION_CASE(blendImage16ToTile16, TBlendParam16, CImageTile16, CImage16,
        pixelRef(&blendPixelCov16To16), 16, 16, 0, 4, 27);
    REGION_CASE(blendImage8ToTile8, TBlendParam8, CImageTile8, CImage8,
        pixelRef(&blendPixelCov8To8), 8, 8, 0, 27);
    REGION_CASE(blendImage8ToTile16, TBlendParam16, CImageTile16, CImage8,
        pixelRef(&blendPixelCov8To16), 16, 8, 0, 27);
    REGION_CASE(blendImage64ToTile64, TBlendParam64, CImageTile64, CImage64,
        pixelRef(&blendPixelColor64To64), 64, 64, 0, 27);
    REGION_CASE(blendImage32ToImage8, TBlendParam8, CImage8, CImage32,
        pixelRef(&blendPixelColor32To8), 8, 32, 0, 27);
    REGION_CASE(blendImage8ToImage8, TBlendParam8, CImage8, CImage8, pixelRef(&blendPixelCov8To8),
        8, 8, 0, 4, 27, 56);
    REGION_CASE(blendImage1ToImage32, TBlendParam32, CImage32, CImage1,
        spanRef(&spanOpMask1To32, &runSpanMask1To32), 32, 1, 0, 27);
    REGION_CASE(blendImage16ToImage32, TBlendParam32, CImage32, CImage16,
        pixelRef(&blendPixelCov16To32), 32, 16, 0, 27);
    REGION_CASE(blendImage64ToImage64, TBlendParam64, CImage64, CImage64,
        pixelRef(&blendPixelColor64To64), 64, 64, 0, 27);
    REGION_CASE(blendImage1ToTile1, TBlendParam8, CImageTile1, CImage1,
        spanRef(&spanOpMask1To1, &runSpanMask1To1, true), 1, 1, 0, 27);
}

TEST(RegionBlendTest, ClippingToNothingTouchesNothing)
{
    CImage32 dst, src;
    ASSERT_TRUE(dst.resize(50, 40));
    ASSERT_TRUE(src.resize(30, 30));
    dst.fill(0x11223344u);
    TBlendParam32 param;
    // These marks show that a rejected call leaves the position alone: a blend that runs would
    // overwrite them.
    param.x = 7;
    param.y = 9;
    // Wholly outside the source, wholly outside the destination, empty.
    EXPECT_FALSE(blendImage32ToImage32(param, dst, 0, 0, src, 30, 0, 10, 10, nullptr));
    // The destination is 50 wide, so column 50 is the first one outside. The next call covers
    // columns -10 to -1 and ends just before the image.
    EXPECT_FALSE(blendImage32ToImage32(param, dst, 50, 0, src, 0, 0, 10, 10, nullptr));
    EXPECT_FALSE(blendImage32ToImage32(param, dst, -10, 0, src, 0, 0, 10, 10, nullptr));
    EXPECT_FALSE(blendImage32ToImage32(param, dst, 0, 0, src, 0, 0, 0, 10, nullptr));
    EXPECT_TRUE(param.touched.isNull());
    EXPECT_EQ(param.x, 7);
    EXPECT_EQ(param.y, 9);
    EXPECT_EQ(dst.getPixel(0, 0), 0x11223344u);
}

TEST(RegionBlendTest, NegativeOffsetShiftsSourceColumns)
{
    CImage8 src, dst;
    ASSERT_TRUE(src.resize(100, 1));
    ASSERT_TRUE(dst.resize(200, 1));
    // The values run from 1 to 100, so they fit in 8 bits and none equals the 0 that marks an
    // untouched destination pixel.
    for (int x = 0; x < 100; ++x)
        src.setPixel(x, 0, x + 1);
    dst.fill(0);
    TBlendParam8 param;
    ASSERT_TRUE(blendImage8ToImage8(param, dst, -10, 0, src, 0, 0, 100, 1, nullptr));
    // Destination column 0 takes source column 10, whose value is 11. The last of the 90 columns,
    // 89, takes source column 99 with value 100.
    for (int x = 0; x < 90; ++x)
        EXPECT_EQ(dst.getPixel(x, 0), x + 11) << x;
    EXPECT_EQ(dst.getPixel(90, 0), 0);
    // One row of width 90 at (0, 0): touched reaches two pixels beyond it.
    EXPECT_EQ(param.touched.x, 0);
    EXPECT_EQ(param.touched.y, 0);
    EXPECT_EQ(param.touched.width, 92);
    EXPECT_EQ(param.touched.height, 1);
    // The position is the clipped one, so x is 0 and not the -10 passed in.
    EXPECT_EQ(param.x, 0);
    EXPECT_EQ(param.y, 0);
}

TEST(RegionBlendTest, ParamHoldsLastRowAndTouchedCoversRows)
{
    CImageTile32 dst(300, 300), src(200, 200);
    // One pixel is enough to create the source tile at (0, 0), which covers all 40 rows of the
    // blend. Rows that hold only zeros then still count as touched.
    src.setPixel(5, 5, 0xFF0000FFu);
    TBlendParam32 param;
    param.op = kBlendNormalOver;
    ASSERT_TRUE(blendTile32ToTile32(param, dst, 20, 30, src, 0, 0, 50, 40, nullptr));
    EXPECT_EQ(param.x, 20);
    // Rows 30 to 69 are blended, and y stays at the last of them, 30 + 40 - 1.
    EXPECT_EQ(param.y, 69);
    EXPECT_EQ(dst.getPixel(25, 35), 0xFF0000FFu);
    // Every source row lies in the one tile that exists, so none is skipped.
    EXPECT_EQ(param.touched.x, 20);
    EXPECT_EQ(param.touched.y, 30);
    EXPECT_EQ(param.touched.width, 52);
    EXPECT_EQ(param.touched.height, 40);
}

// An 8-bit source whose rows lie only in absent tiles with the default value,
// over a destination of absent tiles, one of which has a non-default fill.
class RegionBlendEmptySourceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(src.resize(300, 300));
        ASSERT_TRUE(dst.resize(300, 300));
        // The fill covers columns 128 to 255 and rows 0 to 127 without creating a tile, so
        // tileCount() starts at 0.
        dst.setFillValue(1, 0, 5);
    }
    size_t tileCount() const
    {
        return dst.presentTileCount();
    }
    CImageTile8 src, dst;
};

TEST_F(RegionBlendEmptySourceTest, SkippingOpChangesNothing)
{
    TBlendParam8 param;
    param.op = kBlendNormalOver;
    ASSERT_TRUE(blendTile8ToTile8(param, dst, 0, 0, src, 0, 0, 300, 300, nullptr));
    EXPECT_EQ(tileCount(), 0u);
    EXPECT_TRUE(param.touched.isNull());
    // Column 130 lies in the filled tile. It still reads 5 though no tile is present, so the blend
    // has neither created the tile nor reset its fill.
    EXPECT_EQ(dst.getPixel(130, 0), 5);
}

TEST_F(RegionBlendEmptySourceTest, CopyCreatesTilesOnlyWhereNeeded)
{
    TBlendParam8 param; // op 0 does not skip
    ASSERT_TRUE(blendTile8ToTile8(param, dst, 0, 0, src, 0, 0, 300, 300, nullptr));
    // The zero rows over default tiles leave them absent; the tile with fill
    // 5 must hold the copied zeros.
    ASSERT_EQ(tileCount(), 1u);
    ASSERT_NE(dst.tile(1, 0), nullptr);
    // The first and last rows of the tile are read, since a new tile that kept its fill in some
    // rows would still show 5 there.
    EXPECT_EQ(dst.getPixel(130, 0), 0);
    EXPECT_EQ(dst.getPixel(130, 127), 0);
    EXPECT_FALSE(param.touched.isNull());
}

TEST_F(RegionBlendEmptySourceTest, SourceFillValueIsRead)
{
    // The source tile stays absent, but its fill is not the default, so its rows must be blended
    // as if they held 77s.
    src.setFillValue(0, 0, 77);
    TBlendParam8 param;
    param.op = kBlendNormalOver;
    ASSERT_TRUE(blendTile8ToTile8(param, dst, 0, 0, src, 0, 0, 300, 300, nullptr));
    EXPECT_EQ(dst.getPixel(0, 0), 77);
    EXPECT_EQ(dst.getPixel(127, 127), 77);
    ASSERT_NE(dst.tile(0, 0), nullptr);
    // Rows below the first tile row have only default tiles: skipped.
    EXPECT_EQ(param.touched.y + param.touched.height, 128);
}

TEST(RegionBlendTest, DestinationTilesAppearOnlyWhereWritten)
{
    CImageTile8 dst(512, 512);
    CImage8 src;
    ASSERT_TRUE(src.resize(50, 50));
    src.fill(3);
    TBlendParam8 param;
    ASSERT_TRUE(blendImage8ToTile8(param, dst, 130, 260, src, 0, 0, 50, 50, nullptr));
    // The image has 512 / 128 = 4 tile columns, and tiles are indexed row by row. The square
    // starts at (130, 260), in column 1 of row 2, and ends at (179, 309) in the same tile, so only
    // index 2 * 4 + 1 = 9 may exist.
    for (size_t i = 0; i < dst.tileCount; ++i)
        EXPECT_EQ(dst.tileAt(i) != nullptr, i == 2 * 4 + 1) << i;
    EXPECT_EQ(dst.getPixel(179, 309), 3);
    EXPECT_EQ(dst.getPixel(180, 309), 0);
}

TEST(RegionBlendTest, MissingSlotBlendsNothingButSucceeds)
{
    // A slot that cannot be used is not an error: the call returns true, leaves touched null and
    // writes no pixel. 16 is just past the last slot that works, 15.
    for (const int slot : { 16, -2, 100 }) {
        SCOPED_TRACE(slot);
        CImageTile8 dst(200, 200);
        CImage8 src;
        ASSERT_TRUE(src.resize(50, 50));
        src.fill(9);
        TBlendParam8 param;
        param.slot = slot;
        EXPECT_TRUE(blendImage8ToTile8(param, dst, 0, 0, src, 0, 0, 50, 50, nullptr));
        EXPECT_TRUE(param.touched.isNull());
        EXPECT_EQ(dst.getPixel(0, 0), 0);
    }
    // Another valid slot works like slot 0.
    CImageTile8 dst(200, 200);
    CImage8 src;
    ASSERT_TRUE(src.resize(50, 50));
    src.fill(9);
    TBlendParam8 param;
    param.slot = 15;
    EXPECT_TRUE(blendImage8ToTile8(param, dst, 0, 0, src, 0, 0, 50, 50, nullptr));
    EXPECT_EQ(dst.getPixel(49, 49), 9);
}

TEST(RegionBlendTest, CutMasksReduceTheFetchedSourceOnly)
{
    CImageTile16 mask(64, 64);
    mask.setPixel(12, 3, 65535);
    mask.setPixel(13, 3, 32767);
    // The two numbers are added to source coordinates, so source columns 10, 11 and 12 of row 0
    // read mask values 65535, 32767 and 0: full cut, about half, and none.
    TBlendCutMaskList masks { { &mask, 2, 3 } }; // source (10, 0) -> mask (12, 3)

    {
        CImageTile8 src(40, 10);
        CImage8 dst;
        ASSERT_TRUE(dst.resize(40, 10));
        src.setPixel(10, 0, 200);
        src.setPixel(11, 0, 200);
        src.setPixel(12, 0, 200);
        TBlendParam8 param;
        ASSERT_TRUE(blendTile8ToImage8(param, dst, 0, 0, src, 0, 0, 40, 10, &masks));
        EXPECT_EQ(dst.getPixel(10, 0), 0);
        // The 16-bit mask is first reduced to 8 bits: 32767 >> 8 = 127. The part removed is 127 *
        // 200 / 255, about 99.6, and the expectation goes through div255 so that the rounding
        // agrees.
        EXPECT_EQ(dst.getPixel(11, 0), 200 - int(div255((32767u >> 8) * 200u)));
        EXPECT_EQ(dst.getPixel(12, 0), 200);
        // The cut applies to the fetched row, so the source image must still hold its full value.
        EXPECT_EQ(src.getPixel(10, 0), 200);
    }
    {
        CImageTile1 src(40, 10), dst(40, 10);
        src.setPixel(10, 0, 1);
        src.setPixel(11, 0, 1);
        TBlendParam8 param = TBlendParam1();
        ASSERT_TRUE(blendTile1ToTile1(param, dst, 0, 0, src, 0, 0, 40, 10, &masks));
        EXPECT_EQ(dst.getPixel(10, 0), 0);
        // One bit cannot be halved: the mask value 32767 keeps the pixel, while 65535 clears it.
        EXPECT_EQ(dst.getPixel(11, 0), 1);
        EXPECT_EQ(src.getPixel(10, 0), 1);
    }
    {
        CImageTile32 src(40, 10), dst(40, 10);
        src.setPixel(10, 0, 0xFF123456u);
        src.setPixel(11, 0, 0xFF123456u);
        TBlendParam32 param;
        ASSERT_TRUE(blendTile32ToTile32(param, dst, 0, 0, src, 0, 0, 40, 10, &masks));
        // For colour the mask reduces only alpha. A full cut gives alpha 0 and leaves the colour
        // bytes 123456 as they were.
        EXPECT_EQ(dst.getPixel(10, 0), 0x00123456u);
        // 127 * 255 / 255 = 127, so the alpha left is 255 - 127 = 128.
        EXPECT_EQ(dst.getPixel(11, 0) >> 24, 255u - div255((32767u >> 8) * 255u));
    }
    {
        CImageTile64 src(40, 10), dst(40, 10);
        src.setPixel(11, 0, 0xFFFF000100020003ull);
        TBlendParam64 param;
        ASSERT_TRUE(blendTile64ToTile64(param, dst, 0, 0, src, 0, 0, 40, 10, &masks));
        // 64-bit pixels use the mask at full 16-bit precision: 65535 - 32767 = 32768, or 0x8000,
        // in the top 16 bits. The product 32767 * 65535 still fits in 32 bits, and the widening
        // cast must come before the shift by 48.
        EXPECT_EQ(dst.getPixel(11, 0),
            (uint64_t(65535u - div65535(32767u * 65535u)) << 48) | 0x000100020003ull);
    }
    {
        // A plain-image source ignores the list.
        CImage8 src, dst;
        ASSERT_TRUE(src.resize(40, 10));
        ASSERT_TRUE(dst.resize(40, 10));
        src.fill(200);
        TBlendParam8 param;
        ASSERT_TRUE(blendImage8ToImage8(param, dst, 0, 0, src, 0, 0, 40, 10, &masks));
        EXPECT_EQ(dst.getPixel(10, 0), 200);
    }
}

TEST(RegionBlendTest, WrappersPassTheirRectangles)
{
    CImageTile8 src(200, 200), a(300, 300), b(300, 300);
    std::mt19937_64 rng(7);
    fillRandom(src, 8, rng);
    TBlendParam8 p1, p2;
    ASSERT_TRUE(blendTile8ToTile8(p1, a, 40, 50, src, 0, 0, 200, 200, nullptr));
    ASSERT_TRUE(blendTile8ToTile8At(p2, b, 40, 50, src, nullptr));
    // The steps of 7 and 5 sample the images rather than compare all 90000 pixels.
    for (int y = 0; y < 300; y += 7)
        for (int x = 0; x < 300; x += 5)
            ASSERT_EQ(a.getPixel(x, y), b.getPixel(x, y));

    CImageTile8 c(300, 300);
    TBlendParam8 p3;
    // The rectangle serves for both images, so pixels keep their coordinates. Its last pixel is
    // (30 + 100 - 1, 20 + 60 - 1) = (129, 79), and column 29 lies just outside.
    ASSERT_TRUE(blendTile8ToTile8InPlace(p3, c, src, TRect(30, 20, 100, 60), nullptr));
    EXPECT_EQ(c.getPixel(30, 20), src.getPixel(30, 20));
    EXPECT_EQ(c.getPixel(129, 79), src.getPixel(129, 79));
    EXPECT_EQ(c.getPixel(29, 20), 0);

    CImageTile8 d(300, 300);
    TBlendParam8 p4;
    // Here the rectangle selects source pixels only, and its corner (30, 20) lands at the given
    // destination position (0, 0).
    ASSERT_TRUE(blendTile8ToTile8Rect(p4, d, 0, 0, src, TRect(30, 20, 100, 60), nullptr));
    EXPECT_EQ(d.getPixel(0, 0), src.getPixel(30, 20));
    EXPECT_EQ(d.getPixel(99, 59), src.getPixel(129, 79));
}

TEST(RegionBlendTest, CopiesUseTheDefaultParam)
{
    CImageTile16 src16(130, 10);
    // Column 129 lies in the second source tile. Shifted by (2, 3), the pixel arrives at (131,
    // 12), and of 0xABCD the high byte 0xAB is kept.
    src16.setPixel(129, 9, 0xABCD);
    CImageTile8 dst8(140, 20);
    ASSERT_TRUE(copyTile16ToTile8(dst8, 2, 3, src16, nullptr));
    EXPECT_EQ(dst8.getPixel(131, 12), 0xAB);

    CImageTile64 src64(10, 10);
    src64.setPixel(1, 1, 0xFFFF12345678ABCDull);
    CImageTile32 dst32(10, 10);
    ASSERT_TRUE(copyTile64ToTile32(dst32, 0, 0, src64, TRect(0, 0, 10, 10), nullptr));
    // Each 16-bit channel keeps its high byte: FFFF, 1234, 5678 and ABCD become FF, 12, 56 and AB.
    EXPECT_EQ(dst32.getPixel(1, 1), 0xFF1256ABu);

    CImageTile32 src32(10, 10);
    // The source has a fill but no present tile, so the copy must read the fill value for its
    // pixels.
    src32.setFillValue(0, 0, 0x80FFFFFFu);
    CImage32 img;
    ASSERT_TRUE(img.resize(10, 10));
    ASSERT_TRUE(copyTile32ToImage32(img, 0, 0, src32, nullptr));
    EXPECT_EQ(img.getPixel(9, 9), 0x80FFFFFFu);
}

TEST(RegionBlendTest, ColorizeReplacesCoveredPixels)
{
    CImage8 shape;
    ASSERT_TRUE(shape.resize(4, 2));
    shape.fill(0);
    shape.setPixel(1, 0, 128);
    shape.setPixel(2, 1, 255);
    CImage32 tip;
    ASSERT_TRUE(tip.resize(6, 4));
    tip.fill(0xFFFFFFFFu);
    // The alpha 0x40 of the colour is not used: the shape's value becomes the alpha. Shape pixel
    // (1, 0), value 128, gives 0x80 at tip (2, 1).
    colorizeImage8IntoImage32(tip, 1, 1, shape, 0x40102030u);
    // Zero coverage also replaces the pixel: the white is gone and the colour stands with alpha 0.
    EXPECT_EQ(tip.getPixel(1, 1), 0x00102030u);
    EXPECT_EQ(tip.getPixel(2, 1), 0x80102030u);
    EXPECT_EQ(tip.getPixel(3, 2), 0xFF102030u);
    EXPECT_EQ(tip.getPixel(0, 0), 0xFFFFFFFFu);
    // The shape is 4 wide and placed at column 1, so it ends at column 4 and column 5 keeps its
    // white.
    EXPECT_EQ(tip.getPixel(5, 1), 0xFFFFFFFFu);
}

} // namespace
