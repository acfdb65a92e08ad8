#include "filter/motion_blur.h"

#include "core/parallel_for.h"
#include "core/progress.h"
#include "filter_test_util.h"
#include "support/unity_id.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

namespace vemo {
// Its own namespace, so that its names do not meet its unity batch mates'.
namespace MARROWLARK_UNITY_ID {

namespace {

using filter_test::Px;

template <class T>
bool blur(const TFilterScope& s, CImageTile<T, 128>& im, double d, double a);
template <>
bool blur<CImage32>(const TFilterScope& s, CImageTile32& im, double d, double a)
{
    return motionBlurTile32(s, im, d, a);
}
template <>
bool blur<CImage8>(const TFilterScope& s, CImageTile8& im, double d, double a)
{
    return motionBlurTile8(s, im, d, a);
}

// The blur of one pixel the slow way, straight from the definition: weights
// from the formula, samples outside the work rectangle left out.
template <class T>
Px<T> referencePixel(const CImageTile<T, 128>& src, const TFilterScope& scope, int x, int y, double d,
                     double angle)
{
    const int s = int(2 * d);
    const int dx = int(std::cos(angle) * 65536 * 0.5), dy = int(std::sin(angle) * 65536 * 0.5);
    const double a = s * 0.33;
    int x0, y0, x1, y1;
    EXPECT_TRUE(scope.clampedWorkRect(src.width, src.height, x0, y0, x1, y1));
    uint64_t sb = 0, sg = 0, sr = 0, sa = 0, sw = 0;
    Px<T> last = 0;
    bool lastIn = false;
    for (int l = -s; l <= s; ++l) {
        const int sx = x + ((l * dx) >> 16), sy = y + ((l * dy) >> 16);
        if (sx < x0 || sx >= x1 || sy < y0 || sy >= y1)
            continue;
        const uint64_t w = uint64_t(100 * std::exp(-double(std::abs(l)) * std::abs(l) / (2 * a * a)));
        const uint32_t p = src.getPixel(sx, sy);
        if (l == s) {
            last = Px<T>(p);
            lastIn = true;
        }
        if constexpr (sizeof(Px<T>) == 4) {
            const uint64_t t = w * (p >> 24);
            sb += t * (p & 255);
            sg += t * ((p >> 8) & 255);
            sr += t * ((p >> 16) & 255);
            sa += t;
        } else {
            sa += w * p;
        }
        sw += w;
    }
    Px<T> v = 0;
    if (sw) {
        if constexpr (sizeof(Px<T>) == 4) {
            if (sa == 0)
                v = lastIn ? (last & 0xFFFFFFu) : 0;
            else
                v = uint32_t(sa / sw) << 24 | uint32_t(sr / sa) << 16 | uint32_t(sg / sa) << 8 | uint32_t(sb / sa);
        } else {
            v = Px<T>(sa / sw);
        }
    }
    const uint32_t m = uint32_t(scope.maskValueAt(x, y));
    if (m == 255)
        return v;
    const Px<T> p = src.getPixel(x, y);
    Px<T> out = 0;
    for (int sh = 0; sh < int(sizeof(Px<T>)) * 8; sh += 8)
        out |= Px<T>(((m * ((v >> sh) & 255u) + (255 - m) * ((p >> sh) & 255u)) / 255) << sh);
    return out;
}

class MotionBlur : public ::testing::Test {
protected:
    void SetUp() override { setMultiThreadEnabled(true); }
};

TEST_F(MotionBlur, StepsFollowTheWorkedValues)
{
    // Distance 1 at angle 0: two half-pixel steps each way, weights 100, 31, 1.
    const TMotionBlurSteps one = motionBlurSteps(1.0, 0.0);
    EXPECT_EQ(one.stepCount, 2);
    EXPECT_EQ(one.stepX, 32768);
    EXPECT_EQ(one.stepY, 0);
    EXPECT_EQ(one.weights, (std::vector<int>{100, 31, 1}));
    const TMotionBlurSteps down = motionBlurSteps(1.0, M_PI / 2);
    EXPECT_EQ(down.stepX, 0);
    EXPECT_EQ(down.stepY, 32768);
    // Below half a pixel there is no step at all.
    EXPECT_EQ(motionBlurSteps(0.4, 0.0).stepCount, 0);
    EXPECT_EQ(motionBlurSteps(std::nan(""), 0.0).stepCount, 0);
}

TEST_F(MotionBlur, OffsetsFloorTowardMinusInfinity)
{
    // Angle 0, S = 2: offsets -1, -1, 0, 0, +1, so the left neighbour weighs
    // 32, the pixel 131 and the right neighbour 1.
    struct Case {
        uint8_t left, centre, right;
    };
    for (const Case c : {Case{164, 0, 0}, Case{0, 164, 0}, Case{0, 0, 164}, Case{10, 200, 90}}) {
        CImageTile8 im(3, 1);
        im.setPixel(0, 0, c.left);
        im.setPixel(1, 0, c.centre);
        im.setPixel(2, 0, c.right);
        TFilterScope scope;
        scope.setupWhole(im, nullptr);
        ASSERT_TRUE(motionBlurTile8(scope, im, 1.0, 0.0));
        EXPECT_EQ(im.getPixel(1, 0), (32 * c.left + 131 * c.centre + 1 * c.right) / 164);
    }
    // The same weights on colour, alpha-weighted.
    CImageTile32 im(3, 1);
    im.setPixel(0, 0, 0xFF000000u);
    im.setPixel(1, 0, 0xFFA4A4A4u);
    im.setPixel(2, 0, 0x00FFFFFFu);
    TFilterScope scope;
    scope.setupWhole(im, nullptr);
    ASSERT_TRUE(motionBlurTile32(scope, im, 1.0, 0.0));
    // Weights 32 and 131 of alpha 255, the right sample transparent:
    // alpha 255 * 163 / 164, colour 164 * 131 / 163.
    const uint32_t c = 164 * 131 / 163;
    EXPECT_EQ(im.getPixel(1, 0), (255u * 163 / 164) << 24 | c << 16 | c << 8 | c);
}

template <class T>
void expectReference(uint32_t seed, double d, double angle, bool withMask, const TRect& work)
{
    CImageTile<T, 128> im(300, 200);
    filter_test::fillRandom(im, TRect(0, 0, 300, 200), seed);
    CImageTile8 mask(300, 200);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x)
            mask.setPixel(x, y, uint8_t((x * 7 + y * 3) % 300 < 256 ? (x * 7 + y * 3) % 256 : 255));
    TFilterScope scope;
    scope.setupWhole(im, nullptr);
    scope.workRect = work;
    if (withMask)
        scope.mask = &mask;
    const CImageTile<T, 128> src(im);
    ASSERT_TRUE(blur<T>(scope, im, d, angle));
    int x0, y0, x1, y1;
    ASSERT_TRUE(scope.clampedWorkRect(300, 200, x0, y0, x1, y1));
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x) {
            const bool inside = x >= x0 && x < x1 && y >= y0 && y < y1;
            const Px<T> want = inside ? referencePixel<T>(src, scope, x, y, d, angle) : src.getPixel(x, y);
            ASSERT_EQ(im.getPixel(x, y), want) << "at " << x << "," << y << " d " << d << " angle " << angle;
        }
}

TEST_F(MotionBlur, EveryPixelMatchesTheDefinition)
{
    struct Case {
        double distance, angle;
        bool mask;
        TRect work;
    };
    const Case cases[] = {
        {1.0, 0.0, false, TRect(0, 0, 300, 200)},
        {7.3, 0.6, false, TRect(0, 0, 300, 200)},
        {12.0, -2.2, true, TRect(0, 0, 300, 200)},
        {40.0, M_PI / 2, false, TRect(-20, 30, 200, 400)},
        // A work rectangle narrower than a tile: only it changes and
        // only it is sampled.
        {9.0, 0.3, false, TRect(130, 20, 40, 50)},
        {5.0, 3.0, true, TRect(17, 140, 250, 33)},
    };
    uint32_t seed = 1;
    for (const Case& c : cases) {
        expectReference<CImage32>(seed++, c.distance, c.angle, c.mask, c.work);
        expectReference<CImage8>(seed++, c.distance, c.angle, c.mask, c.work);
    }
}

// Blocks of a few colours, some transparent: many pixels' means are whole
// numbers and many lines see no alpha at all, on the reaches the filter
// command uses, the wide interior included.
TEST_F(MotionBlur, BlocksOfFewColoursMatchTheDefinition)
{
    const uint32_t palette[] = {0xFF102030u, 0x80FFFFFFu, 0x00ABCDEFu, 0xFFFF0000u, 0x01020304u, 0x00000000u};
    CImageTile32 im(300, 200);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x)
            im.setPixel(x, y, palette[size_t((x / 23 + y / 9 * 2) % 6)]);
    const CImageTile32 src(im);
    TFilterScope scope;
    scope.setupWhole(im, nullptr);
    const struct {
        double distance, angle;
    } cases[] = {{30, 0}, {30, M_PI / 6}, {10, 0}, {64, -M_PI / 2}};
    for (const auto& c : cases) {
        CImageTile32 blurred(src);
        ASSERT_TRUE(motionBlurTile32(scope, blurred, c.distance, c.angle));
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 300; ++x)
                ASSERT_EQ(blurred.getPixel(x, y), referencePixel<CImage32>(src, scope, x, y, c.distance, c.angle))
                    << "at " << x << "," << y << " d " << c.distance << " angle " << c.angle;
    }
}

// A layer of 3 by 2 tiles, the last ones cut: random pixels, a band of
// transparent pixels whose colour bits differ, a uniform tile with a value
// and one without.
template <class T>
CImageTile<T, 128> edgeLayer(uint32_t seed)
{
    CImageTile<T, 128> im(280, 150);
    filter_test::fillRandom(im, TRect(0, 0, 280, 150), seed);
    for (int y = 100; y < 150; ++y)
        for (int x = 0; x < 140; ++x)
            im.setPixel(x, y, Px<T>(sizeof(Px<T>) == 4 ? uint32_t(x * 3 + y) & 0x00FFFFFFu : 0u));
    im.setTileUniform(1, 1, Px<T>(sizeof(Px<T>) == 4 ? 0x80402010u : 0x55u));
    im.setTileUniform(2, 0, 0);
    return im;
}

template <class T>
void expectEdgeLayer(uint32_t seed, double d, double angle, const CImageTile8* mask, const TRect& work)
{
    CImageTile<T, 128> im = edgeLayer<T>(seed);
    const CImageTile<T, 128> src(im);
    TFilterScope scope;
    scope.setupWhole(im, nullptr);
    scope.workRect = work;
    scope.mask = mask;
    ASSERT_TRUE(blur<T>(scope, im, d, angle));
    int x0, y0, x1, y1;
    ASSERT_TRUE(scope.clampedWorkRect(im.width, im.height, x0, y0, x1, y1));
    for (int y = 0; y < im.height; ++y)
        for (int x = 0; x < im.width; ++x) {
            const bool inside = x >= x0 && x < x1 && y >= y0 && y < y1;
            const Px<T> want = inside ? referencePixel<T>(src, scope, x, y, d, angle) : src.getPixel(x, y);
            ASSERT_EQ(im.getPixel(x, y), want) << "at " << x << "," << y << " d " << d << " angle " << angle;
        }
}

// Every way the wide step reads its taps (in pairs one column, one row or
// one diagonal step apart, forwards or backwards, or one by one), on both
// depths, across tile edges and cut tiles, over uniform tiles, inside a
// work rectangle off the tile grid and through a selection.
TEST_F(MotionBlur, EveryAngleMatchesTheDefinitionAcrossTileEdges)
{
    CImageTile8 mask(280, 150);
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 280; ++x)
            mask.setPixel(x, y, uint8_t(x * 5 + y * 11 < 600 ? 255 : (x * 5 + y * 11) % 256));
    const double angles[] = {0.0, M_PI / 4, M_PI / 2, 3 * M_PI / 4, M_PI, -M_PI / 2, -M_PI / 4, 0.3, 2.0};
    uint32_t seed = 100;
    for (const double angle : angles) {
        for (const double d : {1.0, 4.5, 20.0})
            expectEdgeLayer<CImage32>(seed++, d, angle, nullptr, TRect(0, 0, 280, 150));
        expectEdgeLayer<CImage32>(seed++, 12.0, angle, &mask, TRect(0, 0, 280, 150));
        expectEdgeLayer<CImage32>(seed++, 9.0, angle, nullptr, TRect(100, 20, 170, 117));
        expectEdgeLayer<CImage8>(seed++, 4.5, angle, nullptr, TRect(0, 0, 280, 150));
        expectEdgeLayer<CImage8>(seed++, 9.0, angle, &mask, TRect(100, 20, 170, 117));
    }
}

// Long segments over bright opaque pixels: the colour sums pass 2^31, the
// wide step's 32-bit lanes hold them unsigned.
TEST_F(MotionBlur, LongSegmentsOverBrightPixelsMatchTheDefinition)
{
    CImageTile32 im(300, 24);
    std::mt19937 rng(5);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 300; ++x)
            im.setPixel(x, y, 0xFF000000u | uint32_t(0xF0F0F0u + (rng() & 0x0F0F0Fu)));
    const CImageTile32 src(im);
    TFilterScope scope;
    scope.setupWhole(im, nullptr);
    for (const double angle : {0.0, M_PI}) {
        CImageTile32 blurred(src);
        ASSERT_TRUE(motionBlurTile32(scope, blurred, 250.0, angle));
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 300; ++x)
                ASSERT_EQ(blurred.getPixel(x, y), referencePixel<CImage32>(src, scope, x, y, 250.0, angle))
                    << "at " << x << "," << y << " angle " << angle;
    }
}

uint32_t g_fakeMs = 0;
uint32_t fakeClock()
{
    return g_fakeMs += 1000; // every report passes the throttle
}

int refuse(TProgress) { return 0; }

// A refusal between runs of jobs: every tile is either blurred as a whole or
// left as it was, and some of each.
TEST_F(MotionBlur, ARefusalLeavesTheTilesNotStartedAsTheyWere)
{
    CImageTile32 im(2048, 1152); // 144 tiles, more than one run of jobs
    filter_test::fillRandom(im, TRect(0, 0, 2048, 1152), 31);
    const CImageTile32 before(im);
    CImageTile32 whole(im);
    TFilterScope scope;
    scope.setupWhole(im, nullptr);
    ASSERT_TRUE(motionBlurTile32(scope, whole, 3.0, 0.7));
    setProgressClockForTest(&fakeClock);
    scope.progress = &refuse;
    ASSERT_TRUE(motionBlurTile32(scope, im, 3.0, 0.7));
    setProgressClockForTest(nullptr);
    int blurred = 0, kept = 0;
    for (int row = 0; row < im.rows; ++row)
        for (int col = 0; col < im.cols; ++col) {
            bool same = true, asWhole = true;
            for (int y = row * 128; y < row * 128 + 128; ++y)
                for (int x = col * 128; x < col * 128 + 128; ++x) {
                    same = same && im.getPixel(x, y) == before.getPixel(x, y);
                    asWhole = asWhole && im.getPixel(x, y) == whole.getPixel(x, y);
                }
            ASSERT_TRUE(same || asWhole) << "tile " << col << "," << row;
            blurred += asWhole;
            kept += same;
        }
    EXPECT_GT(blurred, 0);
    EXPECT_GT(kept, 0);
}

TEST_F(MotionBlur, TransparentSamplesKeepTheColourOfTheLastSample)
{
    CImageTile32 im(5, 1);
    for (int x = 0; x < 5; ++x)
        im.setPixel(x, 0, 0x00000010u + uint32_t(x)); // transparent, colour bits differ
    TFilterScope scope;
    scope.setupWhole(im, nullptr);
    ASSERT_TRUE(motionBlurTile32(scope, im, 1.0, 0.0));
    EXPECT_EQ(im.getPixel(2, 0), 0x00000013u); // the sample at l = +S is x + 1
    EXPECT_EQ(im.getPixel(4, 0), 0x00000000u); // that sample lay outside the image
}

TEST_F(MotionBlur, RegionsFarFromContentAreNotTouched)
{
    CImageTile32 im(1024, 1024);
    im.setPixel(10, 10, 0xFFFFFFFFu);
    TFilterScope scope;
    scope.setupWhole(im, nullptr);
    ASSERT_TRUE(motionBlurTile32(scope, im, 20.0, 0.0));
    EXPECT_NE(im.tile(0, 0), nullptr);
    // Only the content tile and its neighbours are visited.
    EXPECT_LE(im.presentTileCount(), 4u);
    EXPECT_EQ(im.tile(3, 3), nullptr);
    EXPECT_EQ(im.tile(2, 0), nullptr);
    // A long segment reaches content more than three tiles away: the
    // pixel at x = 127 sees the block from x = 512 on, 385 pixels off.
    CImageTile8 far(1200, 10);
    for (int y = 0; y < 10; ++y)
        for (int x = 512; x < 600; ++x)
            far.setPixel(x, y, 255);
    TFilterScope s8;
    s8.setupWhole(far, nullptr);
    ASSERT_TRUE(motionBlurTile8(s8, far, 600.0, 0.0));
    EXPECT_GT(far.getPixel(127, 5), 0);
}

TEST_F(MotionBlur, MaskZeroAndShortDistancesKeepThePixels)
{
    CImageTile32 im(64, 64);
    filter_test::fillRandom(im, TRect(0, 0, 64, 64), 9);
    const CImageTile32 before(im);
    CImageTile8 mask(64, 64);
    mask.setTileUniform(0, 0, 0);
    mask.setPixel(63, 63, 0); // a tile with pixels, all 0
    TFilterScope scope;
    scope.setupWhole(im, nullptr);
    scope.mask = &mask;
    ASSERT_TRUE(motionBlurTile32(scope, im, 8.0, 1.0));
    EXPECT_EQ(filter_test::firstDifference(im, before), "");
    TFilterScope whole;
    whole.setupWhole(im, nullptr);
    ASSERT_TRUE(motionBlurTile32(whole, im, 0.3, 1.0));
    EXPECT_EQ(filter_test::firstDifference(im, before), "");
}

TEST_F(MotionBlur, SameResultOnOneThreadAndMany)
{
    CImageTile32 a(400, 300);
    filter_test::fillRandom(a, TRect(0, 0, 400, 300), 4);
    CImageTile32 b(a);
    TFilterScope scope;
    scope.setupWhole(a, nullptr);
    setMultiThreadEnabled(false);
    ASSERT_TRUE(motionBlurTile32(scope, a, 15.0, 0.8));
    setMultiThreadEnabled(true);
    ASSERT_TRUE(motionBlurTile32(scope, b, 15.0, 0.8));
    EXPECT_EQ(filter_test::firstDifference(a, b), "");
}

} // namespace

} // namespace MARROWLARK_UNITY_ID
} // namespace vemo
