/*
 * Checks the point samplers that read a 16.16 position out of tile images and plain images:
 * bilinear, bicubic, wrapping and the faded one for 8-bit images. Small patterned images are built
 * first, then sampled at positions whose result is known from the pattern, from weights worked out
 * by hand or from a second call inside the image. The fixture puts nine bilinear samplers behind
 * one 64-bit call, so one loop tests them alike; the other tests call the samplers directly.
 * Outputs are often preset to a value the sampler must replace, so a missing write fails the test.
 */
#include "transform/samplers.h"

#include "blend/pixel_color.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vemo {
namespace {

constexpr int64_t kOne = 65536; // one pixel in 16.16

// ---- Every depth behind one interface, so one table covers them all.

// A 5 x 4 image whose pixels all differ, 16-bit values from 258 up (where a
// division by 256 instead of 255 shows), colours with varied alpha.
constexpr int kW = 5, kH = 4;

// The factors keep all twenty values apart and inside a byte: a whole row spans 11 x 4 = 44, less
// than the row step 53, and the largest value, at (4, 3), is 20 + 44 + 159 = 223. A sampler that
// mixes up two pixels therefore gives a wrong number.
uint8_t grey8(int x, int y) { return uint8_t(20 + 11 * x + 53 * y); }
uint16_t grey16(int x, int y) { return uint16_t(258 + 3200 * (x + 5 * y)); }
uint32_t colour32(int x, int y)
{
    // Alpha falls to 255 - 92 - 93 = 70 at (4, 3) and stays above 0 on the whole image. Colour is
    // weighted by alpha, so a pixel with alpha 0 would come back as 0 and lose the colour that the
    // exact comparisons expect.
    return makeColor32(unsigned(30 * x + 7), unsigned(200 - 40 * y), unsigned(17 * (x + y)),
                       unsigned(255 - 23 * x - 31 * y));
}
uint64_t colour64(int x, int y)
{
    return makeColor64(unsigned(4000 * x + 258), unsigned(65535 - 9000 * y),
                       unsigned(1234 * (x + y) + 1), unsigned(65535 - 3001 * x - 4099 * y));
}

// One row of the table. Both calls widen their value to 64 bits, so a grey byte and a 64-bit
// colour go through the same comparison, and the name tells the depths apart in a failure.
struct TDepth {
    std::string name;
    std::function<uint64_t(int, int)> pixel;                  // the image's pixel (x, y)
    std::function<bool(int64_t, int64_t, uint64_t&)> sample; // the bilinear sampler
};

template <class Img, class Px>
Img plainImage(Px (*pattern)(int, int))
{
    Img img(kW, kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            img.setPixel(x, y, pattern(x, y));
    return img;
}

template <class Tile, class Px>
Tile tileImage(Px (*pattern)(int, int))
{
    Tile img(kW, kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            img.setPixel(x, y, pattern(x, y));
    return img;
}

// Holds one image per depth and kind together with the table that samples them. GoogleTest builds
// a fresh fixture for each test, so tests share no images. The lambdas in depths capture this and
// read the members when called, so they must not outlive the fixture.
class SamplerDepths : public ::testing::Test {
protected:
    void SetUp() override
    {
        tile8 = tileImage<CImageTile8>(grey8);
        tile16 = tileImage<CImageTile16>(grey16);
        tile32 = tileImage<CImageTile32>(colour32);
        tile64 = tileImage<CImageTile64>(colour64);
        image8 = plainImage<CImage8>(grey8);
        image16 = plainImage<CImage16>(grey16);
        image32 = plainImage<CImage32>(colour32);
        image64 = plainImage<CImage64>(colour64);
        depths = {
            {"Tile8", [](int x, int y) { return uint64_t(grey8(x, y)); },
             [this](int64_t x, int64_t y, uint64_t& o) {
                 // The preset 7 is copied out whether or not the sampler succeeds. If a call
                 // outside the range returned false without writing, o would become 7 and the
                 // check for 0 would fail; the other entries work the same way.
                 uint8_t v = 7;
                 const bool ok = sampleBilinearTile8(tile8, x, y, v);
                 o = v;
                 return ok;
             }},
            {"Tile16", [](int x, int y) { return uint64_t(grey16(x, y)); },
             [this](int64_t x, int64_t y, uint64_t& o) {
                 uint16_t v = 7;
                 const bool ok = sampleBilinearTile16(tile16, x, y, v);
                 o = v;
                 return ok;
             }},
            {"Tile32", [](int x, int y) { return uint64_t(colour32(x, y)); },
             [this](int64_t x, int64_t y, uint64_t& o) {
                 uint32_t v = 7;
                 const bool ok = sampleBilinearTile32(tile32, x, y, v);
                 o = v;
                 return ok;
             }},
            {"Tile64", [](int x, int y) { return colour64(x, y); },
             [this](int64_t x, int64_t y, uint64_t& o) {
                 uint64_t v = 7;
                 const bool ok = sampleBilinearTile64(tile64, x, y, v);
                 o = v;
                 return ok;
             }},
            {"Image8", [](int x, int y) { return uint64_t(grey8(x, y)); },
             [this](int64_t x, int64_t y, uint64_t& o) {
                 uint8_t v = 7;
                 const bool ok = sampleBilinearImage8(image8, x, y, v);
                 o = v;
                 return ok;
             }},
            {"Image16", [](int x, int y) { return uint64_t(grey16(x, y)); },
             [this](int64_t x, int64_t y, uint64_t& o) {
                 uint16_t v = 7;
                 const bool ok = sampleBilinearImage16(image16, x, y, v);
                 o = v;
                 return ok;
             }},
            {"Image32", [](int x, int y) { return uint64_t(colour32(x, y)); },
             [this](int64_t x, int64_t y, uint64_t& o) {
                 uint32_t v = 7;
                 const bool ok = sampleBilinearImage32(image32, x, y, v);
                 o = v;
                 return ok;
             }},
            {"ImageView", [](int x, int y) { return uint64_t(colour32(x, y)); },
             [this](int64_t x, int64_t y, uint64_t& o) {
                 uint32_t v = 7;
                 const bool ok = sampleBilinearImageView(image32, x, y, v);
                 o = v;
                 return ok;
             }},
            {"Image64", [](int x, int y) { return colour64(x, y); },
             [this](int64_t x, int64_t y, uint64_t& o) {
                 uint64_t v = 7;
                 const bool ok = sampleBilinearImage64(image64, x, y, v);
                 o = v;
                 return ok;
             }},
        };
    }

    CImageTile8 tile8;
    CImageTile16 tile16;
    CImageTile32 tile32;
    CImageTile64 tile64;
    CImage8 image8;
    CImage16 image16;
    CImage32 image32;
    CImage64 image64;
    std::vector<TDepth> depths;
};

TEST_F(SamplerDepths, BilinearReturnsEachPixelExactlyAtFractionZero)
{
    for (const TDepth& d : depths) {
        SCOPED_TRACE(d.name);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                uint64_t v = 0;
                // With fraction 0 on both axes the upper-left weight is (256 x 255) >> 8 = 255 and
                // the other three are 0. The result is exactly pixel (x, y), and in the last row
                // and column the neighbours outside the image add nothing.
                EXPECT_TRUE(d.sample(x * kOne, y * kOne, v));
                EXPECT_EQ(v, d.pixel(x, y)) << x << "," << y;
            }
    }
}

TEST_F(SamplerDepths, BilinearRangeAndEdges)
{
    enum TWant { kZero, kPixel43 };
    struct Case {
        int64_t x, y;
        bool ok;
        TWant want;
    };
    // Positions run from -1.0 inclusive to the width or height exclusive. With kW = 5 the largest
    // x accepted is 5 x 65536 - 1 = 327679, whose column is 4 and whose 8-bit fraction is 255,
    // which moves the full weight to the column on the right.
    const Case cases[] = {
        {-kOne, 0, true, kZero},           // column -1 reads 0 and carries all the weight
        {0, -kOne, true, kZero},           // the same for row -1
        {-kOne - 1, 0, false, kZero},      // below -1.0: outside the range
        {0, -kOne - 1, false, kZero},
        {kW * kOne, 0, false, kZero},      // x0 = width
        {0, kH * kOne, false, kZero},      // y0 = height
        {kW * kOne - 1, 0, true, kZero},   // inside; all weight on column 5, which reads 0
        {4 * kOne, 3 * kOne, true, kPixel43}, // the last pixel itself
        {4 * kOne + 255, 3 * kOne + 255, true, kPixel43}, // low fraction bits are ignored
    };
    for (const TDepth& d : depths) {
        SCOPED_TRACE(d.name);
        for (const Case& c : cases) {
            uint64_t v = 99;
            EXPECT_EQ(d.sample(c.x, c.y, v), c.ok) << c.x << "," << c.y;
            EXPECT_EQ(v, c.want == kZero ? 0u : d.pixel(4, 3)) << c.x << "," << c.y;
        }
    }
}

TEST(SamplerBilinear, GreyWeightsAndRounding)
{
    // 0, 100 / 200, 255 around (0, 0): at fx = fy = 128 the weights are 63,
    // 63, 64, 65, so S = 35675.
    CImageTile8 t8(2, 2);
    CImageTile16 t16(2, 2);
    const int v[4] = {0, 100, 200, 255};
    // Bit 0 of k is the column and bit 1 the row, so k = 2 lands at (0, 1). Multiplying by 257
    // stretches a byte over 16 bits, 255 becoming 65535.
    for (int k = 0; k < 4; ++k) {
        t8.setPixel(k & 1, k >> 1, uint8_t(v[k]));
        t16.setPixel(k & 1, k >> 1, uint16_t(v[k] * 257));
    }
    uint8_t o8 = 0;
    uint16_t o16 = 0;
    EXPECT_TRUE(sampleBilinearTile8(t8, 0x8000, 0x8000, o8));
    EXPECT_EQ(o8, 139); // floor(35675 / 255)
    EXPECT_TRUE(sampleBilinearTile16(t16, 0x8000, 0x8000, o16));
    EXPECT_EQ(o16, 35955); // 35675 * 257 / 255, rounded
    // Fraction 255 on both axes is the lower-right neighbour.
    EXPECT_TRUE(sampleBilinearTile8(t8, 0xFFFF, 0xFFFF, o8));
    EXPECT_EQ(o8, 255);

    // Full values stay full at every depth of grey.
    CImageTile8 full8(2, 2);
    // The whole 2 x 2 image lies in tile (0, 0), which gets a fill value instead of pixels. The
    // four weights must add up to 255 at each fraction; a sum of 254 would turn 255 into 254.
    full8.setTileUniform(0, 0, 255);
    CImageTile16 full16(2, 2);
    full16.setTileUniform(0, 0, 65535);
    for (int64_t f : {int64_t(0), int64_t(0x4000), int64_t(0x8000), int64_t(0xFF00)}) {
        EXPECT_TRUE(sampleBilinearTile8(full8, f, f, o8));
        EXPECT_EQ(o8, 255);
        EXPECT_TRUE(sampleBilinearTile16(full16, f, 0, o16));
        EXPECT_EQ(o16, 65535) << f;
    }
}

TEST(SamplerBilinear, AbsentTilesReadTheirFillValue)
{
    CImageTile8 t(300, 200);
    t.setTileUniform(1, 0, 200);
    uint8_t v = 0;
    EXPECT_TRUE(sampleBilinearTile8(t, 140 * kOne + 0x8000, 50 * kOne + 0x3000, v));
    EXPECT_EQ(v, 200);
    // Across the border of the uniform tile the two fill values blend.
    EXPECT_TRUE(sampleBilinearTile8(t, 127 * kOne + 0x8000, 50 * kOne, v));
    // At column 127.5 the neighbours are column 127, which reads 0, and column 128, which reads
    // 200. The right weight is (129 x 255) >> 8 = 128, and 200 x 128 / 255 = 100.4 is cut to 100.
    EXPECT_EQ(v, 100); // weights 127 / 128 of 255

    CImageTile16 t16(300, 200);
    t16.setTileUniform(2, 1, 40000);
    uint16_t v16 = 0;
    EXPECT_TRUE(sampleBilinearTile16(t16, 260 * kOne + 0x1234, 150 * kOne + 0x9876, v16));
    EXPECT_EQ(v16, 40000);
}

TEST(SamplerBilinear, ColourIsWeightedByAlpha)
{
    // Opaque red beside transparent black: red with less alpha, no dark fringe.
    CImageTile32 t32(2, 1);
    // Pixel (1, 0) is not set and reads as transparent black. Red comes out as 127 x 255 x 255 /
    // (127 x 255) = 255, since the transparent side has alpha 0 and drops out of both sums; a
    // plain average would darken it to 127.
    t32.setPixel(0, 0, 0xFFFF0000u);
    uint32_t c32 = 0;
    EXPECT_TRUE(sampleBilinearTile32(t32, 0x8000, 0, c32));
    EXPECT_EQ(c32, 0x7FFF0000u); // weights 127 and 128: alpha 32385 / 255
    CImage32 i32(2, 1);
    i32.fill(0);
    i32.setPixel(0, 0, 0xFFFF0000u);
    EXPECT_TRUE(sampleBilinearImage32(i32, 0x8000, 0, c32));
    EXPECT_EQ(c32, 0x7FFF0000u);

    CImageTile64 t64(2, 1);
    t64.setPixel(0, 0, makeColor64(65535, 0, 0, 65535));
    uint64_t c64 = 0;
    EXPECT_TRUE(sampleBilinearTile64(t64, 0x8000, 0, c64));
    EXPECT_EQ(c64, makeColor64(65535, 0, 0, 32639)); // 65535 * 127 / 255, rounded

    // Nothing but transparent pixels: transparent black, still inside.
    CImageTile32 clear(4, 4);
    EXPECT_TRUE(sampleBilinearTile32(clear, 0x18000, 0x18000, c32));
    EXPECT_EQ(c32, 0u);
}

// Four pixels of one alpha, at every 8-bit fraction: the channels are the
// alpha-weighted quotients, computed here the long way, and the alpha stays.
TEST(SamplerBilinear, EqualAlphasGiveTheWeightedQuotient)
{
    const uint32_t alphas[] = {255, 128, 1};
    for (const uint32_t a : alphas) {
        const uint32_t px[4] = {a << 24 | 0xFF0080u, a << 24 | 0x01FE7Fu, a << 24 | 0x80FF00u,
                                a << 24 | 0x3C5AA5u};
        CImageTile32 t32(2, 2);
        for (int k = 0; k < 4; ++k)
            t32.setPixel(k & 1, k >> 1, px[k]);
        for (uint32_t fy = 0; fy < 256; ++fy)
            for (uint32_t fx = 0; fx < 256; ++fx) {
                uint32_t w[4];
                w[0] = ((256 - fx) * (255 - fy)) >> 8;
                w[1] = ((fx + 1) * (255 - fy)) >> 8;
                w[2] = (fy * (256 - fx)) >> 8;
                // The last weight takes what the three truncated ones leave, so the four add up to
                // 255. At fx = 64, fy = 0 they are 191, 64, 0 and 0; computing the fourth by its
                // own shift would let the sum drop to 254 at fx = fy = 128.
                w[3] = 255 - w[0] - w[1] - w[2];
                uint32_t want = a << 24;
                for (int shift = 0; shift < 24; shift += 8) {
                    uint32_t sum = 0;
                    for (int k = 0; k < 4; ++k)
                        sum += a * w[k] * ((px[k] >> shift) & 0xFF);
                    // The divisor is the weighted alpha sum, a x 255, because all four alphas are
                    // a. The division cuts down instead of rounding.
                    want |= (sum / (a * 255)) << shift;
                }
                uint32_t got = 0;
                ASSERT_TRUE(sampleBilinearTile32(t32, int64_t(fx) << 8, int64_t(fy) << 8, got));
                ASSERT_EQ(got, want) << "alpha " << a << " at " << fx << ", " << fy;
            }
    }
}

// ---- Cubic combiners

TEST(SamplerCubic, GreyCombiners)
{
    // The 16-bit combiner runs on the same shapes scaled by 257.
    struct Case {
        int p0, p1, p2, p3;
        float t;
        int want8, want16;
    };
    // The first row is the midpoint of a step, 127.5 at 8 bits and 32767.5 at 16, and both
    // expectations cut the half away. At t = 0 the result is p1 and at t = 1 it is p2. Four equal
    // values must survive a fraction such as 0.7 unchanged.
    const Case cases[] = {
        {0, 0, 255, 255, 0.5f, 127, 32767},
        {0, 0, 255, 255, 128.0f / 255.0f, 128, 32912},
        {0, 255, 255, 255, 0.5f, 255, 65535}, // 278.9 before the clamp
        {10, 20, 30, 40, 0.0f, 20, 20 * 257},
        {10, 20, 30, 40, 1.0f, 30, 30 * 257},
        {9, 9, 9, 9, 0.7f, 9, 9 * 257},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cubicInterp8(c.p0, c.p1, c.p2, c.p3, c.t), c.want8) << c.p2 << " " << c.t;
        const int k = 257;
        EXPECT_EQ(cubicInterp16(c.p0 * k, c.p1 * k, c.p2 * k, c.p3 * k, c.t), c.want16)
            << c.p2 << " " << c.t;
    }
}

TEST(SamplerCubic, ColourCombiners)
{
    // All opaque: each channel on its own, alpha stays full.
    EXPECT_EQ(cubicInterp32(0xFF000000u, 0xFF000000u, 0xFFFFFFFFu, 0xFFFFFFFFu, 0.5f),
              0xFF7F7F7Fu);
    // Opaque blue beside transparent: alpha halves, the colour stays blue.
    EXPECT_EQ(cubicInterp32(0xFF0000FFu, 0xFF0000FFu, 0, 0, 0.5f), 0x7F0000FFu);
    EXPECT_EQ(cubicInterp64(makeColor64(0, 0, 65535, 65535), makeColor64(0, 0, 65535, 65535), 0,
                            0, 0.5f),
              makeColor64(0, 0, 65535, 32767));
    // At a pixel the pixel, translucent or not.
    const uint32_t p[4] = {0x40102030u, 0x80A0B0C0u, 0xFF000000u, 0x11223344u};
    EXPECT_EQ(cubicInterp32(p[0], p[1], p[2], p[3], 0.0f), p[1]);
    EXPECT_EQ(cubicInterp32(p[0], p[1], p[2], p[3], 1.0f), p[2]);
    const uint64_t q = colour64(2, 1);
    EXPECT_EQ(cubicInterp64(colour64(0, 0), q, colour64(4, 3), colour64(1, 1), 0.0f), q);
}

TEST_F(SamplerDepths, BicubicReturnsEachPixelExactlyAtFractionZero)
{
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            uint8_t v8 = 0;
            uint16_t v16 = 0;
            uint32_t v32 = 0;
            uint64_t v64 = 0;
            EXPECT_TRUE(sampleBicubicTile8(tile8, x * kOne, y * kOne, v8, false));
            EXPECT_EQ(v8, grey8(x, y));
            EXPECT_TRUE(sampleBicubicImage8(image8, x * kOne, y * kOne, v8, false));
            EXPECT_EQ(v8, grey8(x, y));
            EXPECT_TRUE(sampleBicubicTile16(tile16, x * kOne, y * kOne, v16, false));
            EXPECT_EQ(v16, grey16(x, y));
            EXPECT_TRUE(sampleBicubicTile32(tile32, x * kOne, y * kOne, v32, false));
            EXPECT_EQ(v32, colour32(x, y));
            EXPECT_TRUE(sampleBicubicImage32(image32, x * kOne, y * kOne, v32, false));
            EXPECT_EQ(v32, colour32(x, y));
            EXPECT_TRUE(sampleBicubicTile64(tile64, x * kOne, y * kOne, v64, false));
            EXPECT_EQ(v64, colour64(x, y));
        }
    // Far outside: sixteen zeros.
    uint8_t v8 = 9;
    uint64_t v64 = 9;
    // Unlike the bilinear samplers, which return false out here, the bicubic ones report success
    // and give 0. The shifted position below is column 16777216, far beyond the image but still a
    // valid 64-bit input.
    EXPECT_TRUE(sampleBicubicTile8(tile8, -50 * kOne, 70 * kOne, v8, false));
    EXPECT_EQ(v8, 0);
    EXPECT_TRUE(sampleBicubicTile64(tile64, int64_t(1) << 40, 0, v64, false));
    EXPECT_EQ(v64, 0u);
}

TEST(SamplerCubic, WrapFoldsEachCoordinateOnce)
{
    // Ten columns, every row alike, so the row pass alone decides.
    CImage8 img(10, 10);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            img.setPixel(x, y, 10 + 20 * x);
    // The fraction 0x8000 is reduced to its upper 8 bits, 128, and then divided by 255, so the
    // expected t is 128 / 255 and not 0.5. Row 4 with fraction 0 keeps rows 3 to 6 inside the
    // image, so columns alone are folded.
    const float t = 128.0f / 255.0f;
    const int64_t y = 4 * kOne;
    uint8_t v = 0;
    // x0 = -1: columns 8, 9, 0, 1.
    EXPECT_TRUE(sampleBicubicImage8(img, -kOne + 0x8000, y, v, true));
    EXPECT_EQ(v, cubicInterp8(170, 190, 10, 30, t));
    // x0 = -11: columns -12 and -11 stay outside after one fold, -10 and -9
    // become 0 and 1.
    EXPECT_TRUE(sampleBicubicImage8(img, -11 * kOne + 0x8000, y, v, true));
    EXPECT_EQ(v, cubicInterp8(0, 0, 10, 30, t));
    // Without wrap the same position reads zeros.
    EXPECT_TRUE(sampleBicubicImage8(img, -11 * kOne + 0x8000, y, v, false));
    EXPECT_EQ(v, 0);
}

// ---- Wrapping samplers

TEST(SamplerWrap, BilinearMembersReadTheOtherSide)
{
    // In a 10-pixel-wide image, -1.5 and -21.5 pixels both read columns 8
    // and 9, as 8.5 does.
    CImageTile8 t8(10, 3);
    CImageTile16 t16(10, 3);
    CImageTile32 t32(10, 3);
    CImage8 i8(10, 3);
    CImage32 i32(10, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 10; ++x) {
            // g ends at 5 + 225 + 6 = 236, so it fits a byte, 250 - g stays positive and g * 251 +
            // 7 reaches 59243, below 65536.
            const int g = 5 + 25 * x + 3 * y;
            t8.setPixel(x, y, uint8_t(g));
            t16.setPixel(x, y, uint16_t(g * 251 + 7));
            t32.setPixel(x, y, makeColor32(unsigned(g), 3, unsigned(250 - g), unsigned(40 + 20 * x)));
            i8.setPixel(x, y, g);
            i32.setPixel(x, y, makeColor32(unsigned(g), 9, 1, 255));
        }
    const int64_t y = kOne + 0x4000;
    // Each start must round down before folding: -1.5 has column -2, which becomes 8, and -21.5
    // has column -22, which also becomes 8. Rounding towards zero would give -1 and so column 9.
    // 18.5 tests the same fold from the right.
    for (int64_t x : {-kOne - 0x8000, -21 * kOne - 0x8000, 18 * kOne + 0x8000}) {
        SCOPED_TRACE(x);
        const int64_t inside = 8 * kOne + 0x8000;
        uint8_t a8 = 0, b8 = 1;
        sampleWrapBilinearTile8(t8, x, y, a8);
        ASSERT_TRUE(sampleBilinearTile8(t8, inside, y, b8));
        EXPECT_EQ(a8, b8);
        sampleWrapBilinearImage8(i8, x, y, a8);
        ASSERT_TRUE(sampleBilinearImage8(i8, inside, y, b8));
        EXPECT_EQ(a8, b8);
        uint16_t a16 = 0, b16 = 1;
        sampleWrapBilinearTile16(t16, x, y, a16);
        ASSERT_TRUE(sampleBilinearTile16(t16, inside, y, b16));
        EXPECT_EQ(a16, b16);
        uint32_t a32 = 0, b32 = 1;
        sampleWrapBilinearTile32(t32, x, y, a32);
        ASSERT_TRUE(sampleBilinearTile32(t32, inside, y, b32));
        EXPECT_EQ(a32, b32);
        sampleWrapBilinearImage32(i32, x, y, a32);
        ASSERT_TRUE(sampleBilinearImage32(i32, inside, y, b32));
        EXPECT_EQ(a32, b32);
    }
    // Wrapping also joins the last column to the first.
    uint8_t v = 0;
    sampleWrapBilinearTile8(t8, 9 * kOne + 0x8000, kOne, v);
    EXPECT_EQ(v, (t8.getPixel(9, 1) * 127 + t8.getPixel(0, 1) * 128) / 255); // weights 127, 128
}

TEST(SamplerWrap, NearestBitAndEmptySources)
{
    CImageTile1 bits(10, 2);
    bits.setPixel(9, 1, 1);
    uint8_t v = 7;
    sampleWrapTile1(bits, -kOne, -kOne, v);
    EXPECT_EQ(v, 1);
    // Column -10.5 rounds down to -11 and folds to 9, and row 3 folds to 1 in a height of 2, so
    // this reads the bit set above. Cutting towards zero would give column 0, whose bit is clear.
    sampleWrapTile1(bits, -11 * kOne + 0x8000, 3 * kOne, v);
    EXPECT_EQ(v, 1);
    sampleWrapTile1(bits, 0, 0, v);
    EXPECT_EQ(v, 0);

    // A source without pixels cannot be wrapped into: the sample is 0.
    CImageTile1 none1;
    CImageTile8 none8;
    CImageTile16 none16;
    CImageTile32 none32;
    // Folding needs a remainder by the width, which has no meaning at width 0, so this case needs
    // an answer of its own. The preset 7 is renewed before each call to show that 0 is written.
    v = 7;
    sampleWrapTile1(none1, kOne, kOne, v);
    EXPECT_EQ(v, 0);
    v = 7;
    sampleWrapBilinearTile8(none8, -kOne, 5, v);
    EXPECT_EQ(v, 0);
    uint16_t v16 = 7;
    sampleWrapBilinearTile16(none16, 3, 3, v16);
    EXPECT_EQ(v16, 0);
    uint32_t v32 = 7;
    sampleWrapBilinearTile32(none32, 3, 3, v32);
    EXPECT_EQ(v32, 0u);
}

// ---- Faded sampler

TEST(SamplerFaded, ReadsTheBlockUpAndLeft)
{
    CImage8 img(6, 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x)
            img.setPixel(x, y, 10 * x + 40 * y + 1);
    uint8_t v = 0;
    // At pixel (3, 2) the block has corners (2, 1) and (3, 2). Fraction 0 without a table puts the
    // full weight on the upper-left corner, so the result is 61 and not the 111 found at the
    // position itself.
    EXPECT_TRUE(sampleBilinearImage8Faded(img, 3 * kOne, 2 * kOne, v, nullptr, false));
    EXPECT_EQ(v, img.getPixel(2, 1));

    // A table that sends every fraction to 255 reads the block's far corner.
    std::vector<int> full(256, 255);
    EXPECT_TRUE(sampleBilinearImage8Faded(img, 3 * kOne, 2 * kOne, v, full.data(), false));
    EXPECT_EQ(v, img.getPixel(3, 2));
    // Out-of-range table entries are clamped.
    std::vector<int> wild(256, 1000);
    EXPECT_TRUE(sampleBilinearImage8Faded(img, 3 * kOne, 2 * kOne, v, wild.data(), false));
    EXPECT_EQ(v, img.getPixel(3, 2));

    // At column 0 the block starts at column -1: 0, or the last column with wrap.
    EXPECT_TRUE(sampleBilinearImage8Faded(img, 0, 2 * kOne, v, nullptr, false));
    EXPECT_EQ(v, 0);
    EXPECT_TRUE(sampleBilinearImage8Faded(img, 0, 2 * kOne, v, nullptr, true));
    // With wrap, column -1 becomes column 5, which holds 50 + 40 + 1 = 91 in row 1. The row needs
    // no fold, since the block's upper row is 1.
    EXPECT_EQ(v, img.getPixel(5, 1));
}

} // namespace
} // namespace vemo
