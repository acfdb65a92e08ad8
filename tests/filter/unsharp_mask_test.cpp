#include "filter/unsharp_mask.h"

#include "core/cpu_avx2.h"
#include "core/parallel_for.h"
#include "filter/gauss_blur.h"
#include "filter/unsharp_mask_avx2.h"
#include "filter_test_util.h"
#include "support/unity_id.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <vector>

namespace vemo {
// Its own namespace, so that its names do not meet its unity batch mates'.
namespace MARROWLARK_UNITY_ID {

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

// The eight-wide step of 32-bit layers against the channel rule on every
// pair of channel and blurred value, for amounts whose products land on
// whole hundreds and beside them, and on either side of the largest
// amounts it takes sixteen bits wide; beyond its amounts it leaves the line
// to the plain step.
TEST(UnsharpMask, WideStepFollowsTheChannelRule)
{
    if (!cpuHasAvx2())
        GTEST_SKIP() << "no eight-wide step on this processor";
    std::vector<uint32_t> line(256 * 256), blurred(line.size()), before;
    for (int c = 0; c < 256; ++c)
        for (int b = 0; b < 256; ++b) {
            const size_t i = size_t(c) * 256 + size_t(b);
            line[i] = uint32_t((c * 7) & 255) << 24 | uint32_t(c) << 16 | uint32_t(b) << 8 | uint32_t(255 - c);
            blurred[i] = uint32_t(b * 3 & 255) << 24 | uint32_t(b) << 16 | uint32_t(c) << 8 | uint32_t(255 - b);
        }
    before = line;
    for (const int amount :
         {-10000, -250, -129, -128, -100, -37, 0, 1, 50, 99, 100, 101, 128, 129, 150, 200, 500, 9999, 10000}) {
        line = before;
        const int done = unsharpLine32Avx2(line.data(), blurred.data(), int(line.size()), amount);
        ASSERT_EQ(done, int(line.size()));
        for (size_t i = 0; i < line.size(); ++i) {
            const uint32_t u = before[i], b = blurred[i];
            uint32_t want = u & 0xFF000000u;
            for (int sh = 0; sh < 24; sh += 8)
                want |= uint32_t(unsharpChannel(int((u >> sh) & 255), int((b >> sh) & 255), amount, 255)) << sh;
            ASSERT_EQ(line[i], want) << "pixel " << i << " amount " << amount;
        }
    }
    EXPECT_EQ(unsharpLine32Avx2(line.data(), blurred.data(), 64, 10001), 0);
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

// ---- Against a blur and mix written out here: a direct two-dimensional
// convolution with the Gaussian weights trunc(64 exp(-i^2 / (2 sigma^2))),
// i up to trunc(3 sigma), renormalised over the taps inside the picture,
// and the sharpening c + amount (c - b) / 100 (truncated, clamped).
//
// The blur divides with truncation after its row pass and after its column
// pass, so its value lies in (b - 1, b] for the exact mean b before the
// last truncation: floor(b) or floor(b) - 1, never anything else. The
// sharpened channel must then be the mix with one of those two.

// The exact blurred value of every channel, channel c of pixel (x, y) at
// ((y w) + x) channels + c.
std::vector<double> directGaussian(const std::vector<int>& v, int w, int h, int channels, double sigma)
{
    const int n = int(3 * sigma);
    std::vector<double> weight(size_t(n) + 1);
    for (int i = 0; i <= n; ++i)
        weight[size_t(i)] = double(int(std::exp(-double(i * i) / (2 * sigma * sigma)) * 64));
    std::vector<double> out(v.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < channels; ++c) {
                double sum = 0, total = 0;
                for (int j = -n; j <= n; ++j)
                    for (int i = -n; i <= n; ++i) {
                        const int sx = x + i, sy = y + j;
                        if (sx < 0 || sy < 0 || sx >= w || sy >= h)
                            continue;
                        const double wt = weight[size_t(std::abs(i))] * weight[size_t(std::abs(j))];
                        sum += wt * v[(size_t(sy) * size_t(w) + size_t(sx)) * size_t(channels) + size_t(c)];
                        total += wt;
                    }
                out[(size_t(y) * size_t(w) + size_t(x)) * size_t(channels) + size_t(c)] = sum / total;
            }
    return out;
}

int sharpened(int c, int b, int amount, int max)
{
    const int v = c + amount * (c - b) / 100;
    return std::clamp(v, 0, max);
}

template <class T>
void expectAgainstDirectGaussian(double sigma, int amount, uint32_t seed)
{
    using C = filter_test::TChannels<T>;
    const int w = 37, h = 29, colours = C::kCount == 4 ? 3 : 1;
    // Opaque content with hard edges: random blocks and single pixels.
    std::mt19937 rng(seed);
    CImageTile<T, 128> im(w, h);
    std::vector<int> values(size_t(w) * size_t(h) * size_t(colours));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::array<uint32_t, 4> ch{C::kMax, 0, 0, 0};
            for (int c = 0; c < colours; ++c) {
                const uint32_t block = (uint32_t(x / 5 + 7 * (y / 4)) * 2654435761u + uint32_t(c) * 97u) % (C::kMax + 1);
                ch[size_t(C::kCount == 4 ? c + 1 : 0)] = rng() % 4 == 0 ? rng() % (C::kMax + 1) : block;
            }
            const auto px = C::join(ch);
            im.setPixel(x, y, px);
            for (int c = 0; c < colours; ++c)
                values[(size_t(y) * size_t(w) + size_t(x)) * size_t(colours) + size_t(c)] =
                    int(C::split(px)[size_t(C::kCount == 4 ? c + 1 : 0)]);
        }
    const std::vector<double> blurred = directGaussian(values, w, h, colours, sigma);
    const CImageTile<T, 128> before(im);
    TFilterScope scope;
    scope.setupWhole(im, nullptr);
    ASSERT_TRUE(TSharpen<T>::run(scope, im, sigma, amount));
    int changed = 0, lower = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const auto got = C::split(im.getPixel(x, y));
            if (C::kCount == 4) {
                ASSERT_EQ(got[0], C::kMax) << x << "," << y;
            }
            for (int c = 0; c < colours; ++c) {
                const size_t i = (size_t(y) * size_t(w) + size_t(x)) * size_t(colours) + size_t(c);
                const int u = values[i];
                const int hi = int(std::floor(blurred[i] + 1e-7)), lo = int(std::floor(blurred[i] - 1e-7)) - 1;
                const int want = sharpened(u, hi, amount, int(C::kMax));
                const int alsoRight = sharpened(u, lo, amount, int(C::kMax));
                const int v = int(got[size_t(C::kCount == 4 ? c + 1 : 0)]);
                ASSERT_TRUE(v == want || v == alsoRight)
                    << x << "," << y << " channel " << c << ": " << v << " from " << u << ", exact blur "
                    << blurred[i] << " gives " << want << " (or " << alsoRight << " one level lower)";
                changed += v != u;
                lower += v != want;
            }
        }
    // The picture is sharpened in earnest, and the lower blur level is the
    // exception.
    EXPECT_GT(changed, w * h * colours / 2);
    EXPECT_LT(lower, w * h * colours / 2);
}

TEST(UnsharpMask, EqualsADirectGaussianAndTheMix)
{
    expectAgainstDirectGaussian<CImage8>(1.0, 100, 11);
    expectAgainstDirectGaussian<CImage8>(2.6, 250, 12);
    expectAgainstDirectGaussian<CImage32>(1.5, 80, 13);
    expectAgainstDirectGaussian<CImage32>(3.0, 160, 14);
    expectAgainstDirectGaussian<CImage64>(2.0, 120, 15);
}

} // namespace

} // namespace MARROWLARK_UNITY_ID
} // namespace vemo
