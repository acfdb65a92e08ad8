#include "filter/unsharp_mask.h"

#include "core/parallel_for.h"
#include "filter/gauss_blur.h"
#include "filter_test_util.h"

#include <gtest/gtest.h>

namespace vemo {
namespace {

using filter_test::Px;

template <class T>
struct TSharpen;
template <>
struct TSharpen<CImage8> {
    static constexpr auto run = unsharpMaskTile8;
    static constexpr auto blur = gaussBlurTile8;
    static constexpr int kChannels = 1, kBits = 8, kMax = 255;
};
template <>
struct TSharpen<CImage32> {
    static constexpr auto run = unsharpMaskTile32;
    static constexpr auto blur = gaussBlurTile32;
    static constexpr int kChannels = 3, kBits = 8, kMax = 255;
};
template <>
struct TSharpen<CImage64> {
    static constexpr auto run = unsharpMaskTile64;
    static constexpr auto blur = gaussBlurTile64;
    static constexpr int kChannels = 3, kBits = 16, kMax = 65535;
};

TEST(UnsharpMask, ChannelRuleTruncatesTowardZero)
{
    struct Case {
        int c, blurred, amount, want;
    };
    const Case cases[] = {
        {200, 100, 100, 255}, // 300, clamped
        {200, 210, 50, 195},  // 200 + (50 * -10) / 100
        {100, 101, 99, 100},  // -99 / 100 is 0: the pixel stays
        {101, 100, 99, 101},  // 99 / 100 is 0 as well
        {10, 200, 300, 0},    // clamped below
        {100, 50, 0, 100},    // amount 0
        {60000, 50000, 100, 65535},
    };
    for (const Case& c : cases)
        EXPECT_EQ(unsharpChannel(c.c, c.blurred, c.amount, c.c > 255 ? 65535 : 255), c.want)
            << c.c << " " << c.blurred << " " << c.amount;
}

template <class T>
void expectAgainstBlur(uint32_t seed, double radius, int amount, bool withMask)
{
    using Traits = TSharpen<T>;
    CImageTile<T, 128> im(260, 150);
    filter_test::fillRandom(im, TRect(0, 0, 260, 150), seed);
    CImageTile8 mask(260, 150);
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 260; ++x)
            mask.setPixel(x, y, uint8_t(x < 100 ? 255 : (x < 180 ? x : 0)));
    TFilterScope scope;
    scope.setupWhole(im, nullptr);
    if (withMask)
        scope.mask = &mask;
    CImageTile<T, 128> blurred(im);
    ASSERT_TRUE(Traits::blur(scope, blurred, radius));
    const CImageTile<T, 128> before(im);
    ASSERT_TRUE(Traits::run(scope, im, radius, amount));
    const auto cmask = Px<T>((uint64_t(1) << Traits::kBits) - 1);
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 260; ++x) {
            const Px<T> u = before.getPixel(x, y), b = blurred.getPixel(x, y);
            Px<T> want = u;
            for (int c = 0; c < Traits::kChannels; ++c) {
                const int sh = c * Traits::kBits;
                const int v = unsharpChannel(int((u >> sh) & cmask), int((b >> sh) & cmask), amount, Traits::kMax);
                want = Px<T>((want & ~Px<T>(cmask << sh)) | Px<T>(Px<T>(v) << sh));
            }
            ASSERT_EQ(im.getPixel(x, y), want) << x << "," << y;
        }
}

TEST(UnsharpMask, EveryDepthFollowsItsBlurredCopy)
{
    setMultiThreadEnabled(true);
    expectAgainstBlur<CImage32>(1, 2.0, 120, false);
    expectAgainstBlur<CImage32>(2, 12.0, 80, true);
    expectAgainstBlur<CImage64>(3, 3.0, 150, true);
    expectAgainstBlur<CImage8>(4, 1.5, 200, false);
    expectAgainstBlur<CImage8>(5, 20.0, 60, true);
}

TEST(UnsharpMask, FlatAreasStayBitIdentical)
{
    // A flat field with one dark square: far from the square nothing moves,
    // and the uniform tiles stay uniform in the 8-bit member.
    CImageTile32 im(512, 256);
    im.fill(0xFF808080u);
    for (int y = 20; y < 40; ++y)
        for (int x = 20; x < 40; ++x)
            im.setPixel(x, y, 0xFF202020u);
    const CImageTile32 before(im);
    TFilterScope scope;
    scope.setupWhole(im, nullptr);
    ASSERT_TRUE(unsharpMaskTile32(scope, im, 3.0, 300));
    for (int y = 0; y < 256; ++y)
        for (int x = 60; x < 512; ++x)
            ASSERT_EQ(im.getPixel(x, y), before.getPixel(x, y)) << x << "," << y;
    EXPECT_GT(im.getPixel(19, 30) & 255u, 0x80u); // the light side of the edge is lighter
    EXPECT_LT(im.getPixel(20, 30) & 255u, 0x20u);

    CImageTile8 grey(512, 256);
    grey.fill(90);
    grey.setPixel(130, 5, 200); // tile (1, 0) has pixels, its neighbours are uniform
    TFilterScope s8;
    s8.setupWhole(grey, nullptr);
    ASSERT_TRUE(unsharpMaskTile8(s8, grey, 4.0, 100));
    EXPECT_EQ(grey.tile(0, 0), nullptr);
    EXPECT_EQ(grey.getPixel(127, 5), 90); // a uniform tile beside the edge keeps its value
    EXPECT_NE(grey.getPixel(131, 5), 90);
}

TEST(UnsharpMask, RefusesRadiiThatAreNotPositive)
{
    CImageTile32 im(20, 20);
    filter_test::fillRandom(im, TRect(0, 0, 20, 20), 6);
    const CImageTile32 before(im);
    TFilterScope scope;
    scope.setupWhole(im, nullptr);
    EXPECT_FALSE(unsharpMaskTile32(scope, im, 0.0, 100));
    EXPECT_FALSE(unsharpMaskTile32(scope, im, -2.0, 100));
    EXPECT_TRUE(unsharpMaskTile32(scope, im, 2.0, 0));
    EXPECT_EQ(filter_test::firstDifference(im, before), "");
}

} // namespace
} // namespace vemo
