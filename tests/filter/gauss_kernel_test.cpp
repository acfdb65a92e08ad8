#include "filter/gauss_kernel.h"

#include "core/parallel_for.h"
#include "filter_test_util.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

namespace vemo {
namespace {

using filter_test::Px;

std::vector<int> kernelOf(double sigma)
{
    int n = -1;
    int* w = makeGaussKernel(sigma, n);
    EXPECT_NE(w, nullptr);
    if (!w)
        return {};
    std::vector<int> v(w, w + n + 1);
    std::free(w);
    return v;
}

TEST(GaussKernel, HalfWeights)
{
    EXPECT_EQ(kernelOf(0.5), (std::vector<int>{64, 8}));
    EXPECT_EQ(kernelOf(1.0), (std::vector<int>{64, 38, 8, 0}));
    EXPECT_EQ(kernelOf(2.0), (std::vector<int>{64, 56, 38, 20, 8, 2, 0}));
    EXPECT_EQ(kernelOf(0.3), (std::vector<int>{64}));
    EXPECT_EQ(kernelOf(8.99).size(), 27u); // 26 taps on each side
    // Nothing sensible to blur with: the identity.
    EXPECT_EQ(kernelOf(0.0), (std::vector<int>{64}));
    EXPECT_EQ(kernelOf(-3.0), (std::vector<int>{64}));
    EXPECT_EQ(kernelOf(std::numeric_limits<double>::quiet_NaN()), (std::vector<int>{64}));
    int n = 5;
    {
        CImageAllocFailScope fail(0);
        EXPECT_EQ(makeGaussKernel(1.0, n), nullptr);
    }
    EXPECT_EQ(n, 0);
}

TEST(GaussKernel, WorkedExamplesOnRows)
{
    // 8-bit 0, 255, 0 inside a wider range, sigma 0.5.
    CImageTile8 src(20, 3), dst(20, 3);
    src.setPixel(10, 1, 255);
    TFilterScope scope;
    scope.workRect = TRect(5, 0, 10, 3);
    ASSERT_TRUE(gaussKernelRowsTile8(scope, dst, src, 0.5));
    EXPECT_EQ(dst.getPixel(10, 1), 204); // 16320 / 80
    EXPECT_EQ(dst.getPixel(9, 1), 25);   // 2040 / 80
    EXPECT_EQ(dst.getPixel(11, 1), 25);
    // At the start of the range: own value 0, right neighbour 255.
    src.setPixel(6, 1, 255);
    ASSERT_TRUE(gaussKernelRowsTile8(scope, dst, src, 0.5));
    EXPECT_EQ(dst.getPixel(5, 1), 28); // 2040 / 72
    EXPECT_EQ(dst.getPixel(4, 1), 0);  // outside the range

    // One opaque white pixel among transparent black, sigma 0.5.
    CImageTile32 w(9, 9), t(9, 9), out(9, 9);
    w.setPixel(4, 4, 0xFFFFFFFFu);
    scope.setupWhole(w, nullptr);
    ASSERT_TRUE(gaussKernelRowsTile32(scope, t, w, 0.5));
    EXPECT_EQ(t.getPixel(4, 4), 0xCCFFFFFFu); // alpha 204
    EXPECT_EQ(t.getPixel(3, 4), 0x19FFFFFFu); // alpha 25
    EXPECT_EQ(t.getPixel(5, 4), 0x19FFFFFFu);
    EXPECT_EQ(t.getPixel(4, 3), 0u);
    ASSERT_TRUE(gaussKernelColumnsTile32(scope, out, t, 0.5));
    EXPECT_EQ(out.getPixel(4, 4), 0xA3FFFFFFu); // 13056 / 80 = 163
    EXPECT_EQ(out.getPixel(4, 3), 0x14FFFFFFu); // 20
    EXPECT_EQ(out.getPixel(4, 5), 0x14FFFFFFu);
    EXPECT_EQ(out.getPixel(3, 3), 0x02FFFFFFu); // 2
    EXPECT_EQ(out.getPixel(5, 5), 0x02FFFFFFu);
    EXPECT_EQ(out.getPixel(2, 4), 0u);
}

TEST(GaussKernel, NarrowKernelsAndRanges)
{
    // n = 0: colour pixels come out as they are unless transparent.
    CImageTile32 src(6, 2), dst(6, 2);
    const uint32_t px[] = {0xFF102030u, 0x80FFFFFFu, 0x00123456u, 0x01010101u, 0u, 0xFFFFFFFFu};
    for (int x = 0; x < 6; ++x)
        src.setPixel(x, 0, px[x]);
    TFilterScope scope;
    scope.setupWhole(src, nullptr);
    ASSERT_TRUE(gaussKernelRowsTile32(scope, dst, src, 0.3));
    for (int x = 0; x < 6; ++x)
        EXPECT_EQ(dst.getPixel(x, 0), (px[x] >> 24) ? px[x] : 0u) << x;
    CImageTile16 s16(4, 1), d16(4, 1);
    s16.setPixel(1, 0, 7);
    s16.setPixel(2, 0, 65535);
    scope.setupWhole(s16, nullptr);
    ASSERT_TRUE(gaussKernelColumnsTile16(scope, d16, s16, 0.2));
    EXPECT_EQ(d16.getPixel(1, 0), 7);
    EXPECT_EQ(d16.getPixel(2, 0), 65535);

    // A work rectangle one column wide: the rows average each pixel with
    // itself, the columns blur along that column alone.
    CImageTile8 a(10, 10), t(10, 10), b(10, 10);
    a.setPixel(5, 5, 200);
    a.setPixel(6, 5, 255);
    TFilterScope one;
    one.workRect = TRect(5, 0, 1, 10);
    ASSERT_TRUE(gaussKernelRowsTile8(one, t, a, 1.0));
    EXPECT_EQ(t.getPixel(5, 5), 200);
    EXPECT_EQ(t.getPixel(6, 5), 0);
    ASSERT_TRUE(gaussKernelColumnsTile8(one, b, t, 1.0));
    EXPECT_EQ(b.getPixel(5, 5), 200 * 64 / 156);
    EXPECT_EQ(b.getPixel(5, 4), 200 * 38 / 156);

    // A row whose range is empty of content gets zeros; what lies just
    // outside the range is not read.
    CImageTile8 s(40, 2), d(40, 2);
    s.setPixel(9, 0, 255);
    d.fill(3);
    TFilterScope r;
    r.workRect = TRect(10, 0, 20, 1);
    ASSERT_TRUE(gaussKernelRowsTile8(r, d, s, 2.0));
    EXPECT_EQ(d.getPixel(10, 0), 0);
    EXPECT_EQ(d.getPixel(9, 0), 3);
    EXPECT_EQ(d.getPixel(10, 1), 3);
}

// Random images of every depth: both drivers against the reference line by
// line, and the one-line forms on the same lines.
template <class T>
void compareDrivers(bool (*rows)(const TFilterScope&, CImageTile<T, 128>&,
                                 const CImageTile<T, 128>&, double),
                    bool (*columns)(const TFilterScope&, CImageTile<T, 128>&,
                                    const CImageTile<T, 128>&, double))
{
    CImageTile<T, 128> src(290, 270);
    filter_test::fillRandom(src, TRect(10, 10, 260, 240), 41);
    TFilterScope scope;
    scope.workRect = TRect(-7, 33, 250, 400);
    const TRect clamped = intersectRects(scope.workRect, TRect(290, 270));
    for (double sigma : {0.7, 2.5, 8.99}) {
        const std::vector<int> w = kernelOf(sigma);
        for (bool col : {false, true}) {
            SCOPED_TRACE("sigma " + std::to_string(sigma) + (col ? " columns" : " rows"));
            CImageTile<T, 128> got(290, 270), want(290, 270);
            ASSERT_TRUE((col ? columns : rows)(scope, got, src, sigma));
            filter_test::referencePass(src, want, col, clamped,
                                       [&w](const std::vector<Px<T>>& line, int s, int e) {
                                           return filter_test::referenceKernelLine<T>(line, s, e, w);
                                       });
            ASSERT_EQ(filter_test::firstDifference(got, want), "");
        }
    }
}

TEST(GaussKernel, DriversMatchTheReferenceOnEveryDepth)
{
    compareDrivers<CImage8>(gaussKernelRowsTile8, gaussKernelColumnsTile8);
    compareDrivers<CImage16>(gaussKernelRowsTile16, gaussKernelColumnsTile16);
    compareDrivers<CImage32>(gaussKernelRowsTile32, gaussKernelColumnsTile32);
    compareDrivers<CImage64>(gaussKernelRowsTile64, gaussKernelColumnsTile64);
}

// Full groups of 32-bit lines at the ends of the value range (the widest
// sums, the faintest alpha, empty windows) against the reference, on both
// axes; the work rectangle leaves room for the kernel inside the range, and
// the widest kernel leaves the rows only a few outputs to do inside it.
TEST(GaussKernel, ColourExtremesMatchTheReference)
{
    const uint32_t values[] = {0u,          0xFFFFFFFFu, 0x01FFFFFFu, 0x01000000u,
                               0xFF000000u, 0x00FFFFFFu, 0x80FF00FFu, 0x0200FF00u};
    CImageTile32 src(160, 144);
    uint32_t seed = 7u;
    for (int y = 0; y < src.height; ++y)
        for (int x = 0; x < src.width; ++x) {
            seed = seed * 1664525u + 1013904223u;
            // Runs of one value, so some windows hold only it.
            const int run = (x / 23 + y / 19) % 3 == 0 ? 0 : int(seed >> 29);
            src.setPixel(x, y, values[run]);
        }
    TFilterScope scope;
    scope.workRect = TRect(3, 5, 150, 130);
    const TRect clamped = intersectRects(scope.workRect, TRect(160, 144));
    for (double sigma : {1.0, 5.0, 8.99, 24.9}) {
        const std::vector<int> w = kernelOf(sigma);
        for (bool col : {false, true}) {
            SCOPED_TRACE("sigma " + std::to_string(sigma) + (col ? " columns" : " rows"));
            CImageTile32 got(160, 144), want(160, 144);
            ASSERT_TRUE((col ? gaussKernelColumnsTile32 : gaussKernelRowsTile32)(scope, got, src,
                                                                                 sigma));
            filter_test::referencePass(src, want, col, clamped,
                                       [&w](const std::vector<Px<CImage32>>& line, int s, int e) {
                                           return filter_test::referenceKernelLine<CImage32>(
                                               line, s, e, w);
                                       });
            ASSERT_EQ(filter_test::firstDifference(got, want), "");
        }
    }
}

TEST(GaussKernel, SingleLinesUseTheScratchImage)
{
    CImageTile32 src(200, 150), a(200, 150), b(200, 150);
    filter_test::fillRandom(src, TRect(0, 0, 200, 150), 51);
    const std::vector<int> w = kernelOf(3.0);
    CImage32 rowScratch(200, 1), columnScratch(150, 1);
    TFilterScope scope;
    scope.workRect = TRect(20, 10, 150, 120);
    ASSERT_TRUE(gaussKernelRowsTile32(scope, a, src, 3.0));
    for (int y = 10; y < 130; ++y)
        gaussKernelRowTile32(y, 20, 170, int(w.size()) - 1, rowScratch, w.data(), src, b);
    EXPECT_EQ(filter_test::firstDifference(a, b), "");
    CImageTile64 s64(100, 120), c(100, 120), d(100, 120);
    filter_test::fillRandom(s64, TRect(0, 0, 100, 120), 52);
    CImage64 scratch64(120, 1);
    scope.workRect = TRect(0, 0, 100, 120);
    ASSERT_TRUE(gaussKernelColumnsTile64(scope, c, s64, 3.0));
    for (int x = 0; x < 100; ++x)
        gaussKernelColumnTile64(x, 0, 120, int(w.size()) - 1, scratch64, w.data(), s64, d);
    EXPECT_EQ(filter_test::firstDifference(c, d), "");
}

TEST(GaussKernel, SmallRadiusBlurWithMask)
{
    CImageTile8 image(200, 200);
    filter_test::fillRandom(image, TRect(0, 0, 200, 200), 61);
    CImageTile8 mask(256, 256);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            mask.setPixel(x, y, x < 100 ? 0 : (x < 150 ? 255 : 100));
    TFilterScope plain;
    plain.workRect = TRect(0, 0, 200, 200);
    CImageTile8 blurred(image);
    ASSERT_TRUE(gaussKernelBlurTile8(plain, blurred, 2.0));

    TFilterScope masked = plain;
    masked.mask = &mask;
    CImageTile8 target(image);
    ASSERT_TRUE(gaussKernelBlurTile8(masked, target, 2.0));
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x) {
            const int m = masked.maskValueAt(x, y);
            const int want = m == 0     ? image.getPixel(x, y)
                             : m == 255 ? blurred.getPixel(x, y)
                                        : maskMix8(blurred.getPixel(x, y), image.getPixel(x, y),
                                                   uint32_t(m));
            ASSERT_EQ(target.getPixel(x, y), want) << x << ", " << y;
        }

    // Out of memory: the target stays as it was.
    CImageTile8 kept(image);
    {
        CImageAllocFailScope fail(0);
        EXPECT_FALSE(gaussKernelBlurTile8(masked, kept, 2.0));
        EXPECT_FALSE(gaussKernelBlurTile8(plain, kept, 2.0));
    }
    EXPECT_EQ(filter_test::firstDifference(kept, image), "");
}

// The row pass's workers share their blocks out as they go: when some of
// them get no scratch the others take every block, when none does the
// calling thread takes them all, and when that fails too the layer stays.
std::atomic<int> g_rowScratchFailures{0};
constexpr size_t kRowTermBytes = size_t(1100) * 16 * 32; // a 1100-pixel row's terms, 16 lines
bool failRowScratch(size_t size)
{
    return size == kRowTermBytes && g_rowScratchFailures.fetch_sub(1) > 0;
}

TEST(GaussKernel, WorkersWithoutScratchLeaveTheirBlocksToTheOthers)
{
    CImageTile32 image(1100, 900); // 3 row workers, 900 / 256
    filter_test::fillRandom(image, TRect(0, 0, 1100, 900), 71);
    TFilterScope scope;
    scope.workRect = TRect(0, 0, 1100, 900);
    CImageTile32 serial(image);
    setMultiThreadEnabled(false);
    ASSERT_TRUE(gaussKernelBlurTile32(scope, serial, 4.0));
    setMultiThreadEnabled(true);
    setThreadCount(4);
    for (const int failures : {0, 1, 3}) {
        CImageTile32 threaded(image);
        g_rowScratchFailures = failures;
        {
            CImageAllocFailScope fail(&failRowScratch);
            ASSERT_TRUE(gaussKernelBlurTile32(scope, threaded, 4.0)) << failures;
        }
        EXPECT_EQ(filter_test::firstDifference(threaded, serial), "") << failures;
    }
    CImageTile32 kept(image);
    g_rowScratchFailures = 4;
    {
        CImageAllocFailScope fail(&failRowScratch);
        EXPECT_FALSE(gaussKernelBlurTile32(scope, kept, 4.0));
    }
    setThreadCount(0);
    EXPECT_EQ(filter_test::firstDifference(kept, image), "");
}

} // namespace
} // namespace vemo
