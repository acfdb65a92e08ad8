/*
 * Tests the Gaussian blur of four pixel depths against hand-built pass sequences, double-precision
 * references and its own results under other conditions. TBlur ties an image type to its blur and
 * its masked mix, so one check template can serve several depths. Radii up to 8.99 go through a
 * kernel and radii from 9 through box passes, which is why several loops pick radii on both sides.
 * The blur works in place, so tests copy the image first and compare afterwards. Thread settings
 * and the progress throttle are set through free functions and outlive a test, so they are reset
 * around the runs.
 */
#include "filter/gauss_blur.h"

#include "blur_reference.h"
#include "core/parallel_for.h"
#include "core/progress.h"
#include "filter/box_blur.h"
#include "filter/gauss_kernel.h"
#include "filter_test_util.h"
#include "image/tile_copy.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vemo {
namespace {

using filter_test::Px;

// The blur of each depth by pixel type.
template <class T>
struct TBlur;
// A new depth needs its own specialisation, as the primary template is declared without a body.
// The mix wrapper narrows the result back to the pixel type, so it compares directly with
// getPixel.
template <>
struct TBlur<CImage8> {
    static constexpr auto blur = gaussBlurTile8;
    static uint8_t mix(uint8_t s, uint8_t d, uint32_t m) { return maskMix8(s, d, m); }
};
template <>
struct TBlur<CImage16> {
    static constexpr auto blur = gaussBlurTile16;
    static uint16_t mix(uint16_t s, uint16_t d, uint32_t m) { return maskMix16(s, d, m); }
};
template <>
struct TBlur<CImage32> {
    static constexpr auto blur = gaussBlurTile32;
    static uint32_t mix(uint32_t s, uint32_t d, uint32_t m) { return maskMix32(s, d, m); }
};
template <>
struct TBlur<CImage64> {
    static constexpr auto blur = gaussBlurTile64;
    static uint64_t mix(uint64_t s, uint64_t d, uint32_t m) { return maskMix64(s, d, m); }
};

// Tests switch threading off and change the thread count, so both are restored before and after
// each one; otherwise a test's outcome could depend on which ran before it.
class GaussBlur : public ::testing::Test {
protected:
    void SetUp() override
    {
        setThreadCount(0);
        setMultiThreadEnabled(true);
        // Drops a progress phase that an earlier blur may have left, so that percentages start
        // from a known state.
        clearProgressPhase();
    }
    void TearDown() override
    {
        setThreadCount(0);
        setMultiThreadEnabled(true);
    }
};

template <class T>
CImageTile<T, 128> copyOf(const CImageTile<T, 128>& im)
{
    CImageTile<T, 128> c;
    // EXPECT is needed here, since the ASSERT macros return without a value and this function
    // returns an image.
    EXPECT_TRUE(copyFrom(c, im));
    return c;
}

// ---- Dispatch

TEST_F(GaussBlur, RadiiUpTo8Point99TakeTheKernel)
{
    CImageTile8 image(300, 260);
    filter_test::fillRandom(image, TRect(0, 0, 300, 260), 71);
    TFilterScope scope;
    // Lies inside the image on all sides, so the comparison also covers pixels that must stay as
    // they were.
    scope.workRect = TRect(10, 5, 270, 240);

    CImageTile8 a = copyOf(image), b = copyOf(image);
    ASSERT_TRUE(gaussBlurTile8(scope, a, 8.99));
    ASSERT_TRUE(gaussKernelBlurTile8(scope, b, 8.99));
    EXPECT_EQ(filter_test::firstDifference(a, b), "");

    // 9.0 and 9.7: six box passes of radius 9.
    CImageTile8 manual = copyOf(image), t(300, 260);
    // Rows go from manual into t and columns from t back into manual, so each round ends with the
    // result in manual. The last argument counts the passes 0 to 5.
    for (int k = 0; k < 3; ++k) {
        ASSERT_TRUE(boxBlurRowsTile8(scope, t, manual, 9, 2 * k));
        ASSERT_TRUE(boxBlurColumnsTile8(scope, manual, t, 9, 2 * k + 1));
    }
    // The fraction is dropped on the box path: 9.7 gives the same pixels as 9.0.
    for (double radius : {9.0, 9.7}) {
        CImageTile8 c = copyOf(image);
        ASSERT_TRUE(gaussBlurTile8(scope, c, radius));
        EXPECT_EQ(filter_test::firstDifference(c, manual), "") << radius;
    }

    // 32-bit: three row passes, then three column passes.
    CImageTile32 c32(300, 260);
    filter_test::fillRandom(c32, TRect(0, 0, 300, 260), 72);
    CImageTile32 m32 = copyOf(c32), t32(300, 260);
    // The order matters for equality: each pass truncates, so alternating rows and columns as in
    // the 8-bit case could give other values. The radius 9.5 below is again taken as 9.
    ASSERT_TRUE(tripleBoxBlurRowsTile32(scope, t32, m32, 9, 0));
    ASSERT_TRUE(tripleBoxBlurColumnsTile32(scope, m32, t32, 9, 1));
    ASSERT_TRUE(gaussBlurTile32(scope, c32, 9.5));
    EXPECT_EQ(filter_test::firstDifference(c32, m32), "");

    // Radii that are not positive do nothing.
    CImageTile8 d = copyOf(image);
    // The false return tells the caller that nothing was blurred, and the image must be unchanged.
    EXPECT_FALSE(gaussBlurTile8(scope, d, 0.0));
    EXPECT_FALSE(gaussBlurTile8(scope, d, -2.0));
    EXPECT_EQ(filter_test::firstDifference(d, image), "");
}

// ---- Against a double-precision reference

// Each integer pass truncates its means, so the result lies below the exact
// means of the same passes by less than one level per pass, and never above
// them; colour channels also see the truncated alphas, so they may stray by
// about a level more either way.
template <class T>
void checkAgainstReference(double radius)
{
    // One step of a channel on a scale from 0 to 1: 1/255 for 8-bit channels and 1/65535 for
    // 16-bit ones.
    const double level = 1.0 / filter_test::TChannels<T>::kMax;
    CImageTile<T, 128> image(260, 240);
    filter_test::fillRandom(image, TRect(0, 0, 260, 240), 81);
    TFilterScope scope;
    // Sticks out at the left and bottom, so the blur has to clip it itself. The reference uses the
    // clipped form, x 0 to 219 and y 20 to 239.
    scope.workRect = TRect(-30, 20, 250, 300);
    const TRect rect = intersectRects(scope.workRect, TRect(260, 240));
    filter_test::TRefImage ref = filter_test::toReference(image);
    // Mirrors the dispatch under test: 3.5 takes the kernel, with the same whole-number weights as
    // the blur, and 12.0 takes three box rounds of radius 12.
    const int r = int(radius);
    if (r <= 8)
        filter_test::referenceGaussian(ref, rect, filter_test::integerKernelWeights(radius));
    else
        filter_test::referenceTripleBox(ref, rect, r);
    ASSERT_TRUE(TBlur<T>::blur(scope, image, radius));
    // The kernel runs once over rows and once over columns; the box path makes three passes in
    // each direction.
    const double passes = r <= 8 ? 2 : 6;
    const auto e = filter_test::compareWithReference(image, ref, rect, 0.25);
    // The small allowance covers rounding in the double arithmetic, not a result above the
    // reference.
    EXPECT_LE(e.signedMax, 1e-9);
    EXPECT_GE(e.signedMin, -passes * level);
    // One level more than the passes, for the truncated alphas: 3 levels for the kernel and 7 for
    // the boxes.
    EXPECT_LE(e.colour, (passes + 1) * level);
}

TEST_F(GaussBlur, ResultsLieWithinTheDoublePrecisionReference)
{
    for (double radius : {1.0, 3.5, 12.0, 40.0}) {
        SCOPED_TRACE(radius);
        checkAgainstReference<CImage8>(radius);
        checkAgainstReference<CImage16>(radius);
        checkAgainstReference<CImage32>(radius);
        checkAgainstReference<CImage64>(radius);
    }
}

TEST_F(GaussBlur, KernelPathApproximatesTheTrueGaussian)
{
    // A smooth gradient with a step, so that every tap counts.
    CImageTile8 image(200, 200);
    // The left half rises from 0 to 99 along x. At x = 100 it jumps to 255 in the top row and to
    // 156 in the bottom row, so both directions have something to smooth.
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x)
            image.setPixel(x, y, x < 100 ? x : 255 - y / 2);
    TFilterScope scope;
    scope.setupWhole(image, nullptr);
    // All three stay below 9 and so on the kernel path.
    for (double sigma : {1.0, 4.0, 8.5}) {
        SCOPED_TRACE(sigma);
        CImageTile8 b = copyOf(image);
        filter_test::TRefImage ref = filter_test::toReference(image);
        // Uses the true Gaussian weights instead of the integer ones, so this measures the error
        // of the kernel itself and not just of the truncation.
        filter_test::referenceGaussian(ref, TRect(200, 200), filter_test::gaussianWeights(sigma));
        ASSERT_TRUE(gaussBlurTile8(scope, b, sigma));
        const auto e = filter_test::compareWithReference(b, ref, TRect(200, 200), 0);
        // The weights are whole 64ths: a couple of levels off.
        EXPECT_LE(e.value, 3.0 / 255);
    }
}

// ---- Faint content

TEST_F(GaussBlur, LargeBlursLeaveNoFaintPixelUnblurred)
{
    // Each of these averages to 0 everywhere: nothing of the original may
    // survive, whatever the earlier passes left in the images.
    {
        CImageTile8 im(300, 300);
        // Radius 9 averages 19 pixels, and 18 / 19 truncates to 0 in the first pass. 18 is the
        // largest value that vanishes like this; 19 would leave a 1.
        im.setPixel(150, 150, 18);
        im.setPixel(20, 200, 1);
        TFilterScope scope;
        scope.setupWhole(im, nullptr);
        ASSERT_TRUE(gaussBlurTile8(scope, im, 9.0));
        // An empty rectangle means that no content is left anywhere, including at the two original
        // positions.
        EXPECT_EQ(im.contentBounds(), TRect());
    }
    {
        CImageTile8 im(100, 100);
        // The kernel path has the same duty: the centre tap carries just a part of the weight, so
        // a lone 1 truncates to 0.
        im.setPixel(50, 50, 1);
        TFilterScope scope;
        scope.setupWhole(im, nullptr);
        ASSERT_TRUE(gaussBlurTile8(scope, im, 1.0));
        EXPECT_EQ(im.getPixel(50, 50), 0);
    }
    // Both modes are needed because the threaded run gives tiles buffers that the serial run
    // leaves absent, as a later test shows.
    for (bool threaded : {false, true}) {
        setMultiThreadEnabled(threaded);
        CImageTile32 im(600, 600);
        im.setPixel(300, 300, 0x01000000u); // black at alpha 1
        // Alpha 2 spread over the 41 pixels of radius 20 truncates to 0, and the white colour must
        // vanish along with it.
        im.setPixel(40, 500, 0x02FFFFFFu);
        TFilterScope scope;
        scope.setupWhole(im, nullptr);
        ASSERT_TRUE(gaussBlurTile32(scope, im, 20.0));
        EXPECT_EQ(im.contentBounds(), TRect()) << threaded;
        CImageTile16 im16(300, 300);
        im16.setPixel(100, 100, 18);
        scope.setupWhole(im16, nullptr);
        ASSERT_TRUE(gaussBlurTile16(scope, im16, 9.0));
        EXPECT_EQ(im16.contentBounds(), TRect());
    }
}

// ---- Selection and work rectangle

// With a mask: 0 keeps the pixel exactly, 255 takes the unmasked blur of the
// same work rectangle, values between mix. Also a flat area under a partial
// selection stays exactly as it was.
template <class T>
void checkMasked(double radius)
{
    using C = filter_test::TChannels<T>;
    // The upper 300 rows are random, to exercise the mixing; the rest is one opaque colour, to
    // reveal drift where the blur has nothing to change.
    CImageTile<T, 128> image(600, 560);
    filter_test::fillRandom(image, TRect(0, 0, 600, 300), 91);
    const Px<T> flat = C::join({C::kMax, C::kMax, C::kMax / 3, C::kMax});
    for (int y = 300; y < 560; ++y)
        for (int x = 0; x < 600; ++x)
            image.setPixel(x, y, flat);
    // Larger than the image so that the offset (30, 10) never leads outside it. The bands of mask
    // columns are 0 below 200, 255 up to 399 and 1 to 254 beyond, which puts the borders at target
    // x 170 and 370.
    CImageTile8 mask(700, 700);
    for (int y = 0; y < 700; ++y)
        for (int x = 0; x < 700; ++x)
            mask.setPixel(x, y, x < 200 ? 0 : (x < 400 ? 255 : uint8_t(1 + (x + 3 * y) % 254)));
    TFilterScope masked;
    // The temporary image lends its size alone, so the 8-bit set-up serves for any T.
    masked.setupTile8(CImageTile8(600, 560), 30, 10, &mask, nullptr);
    // Set-up drops a uniform mask; without this check the test could pass while comparing two
    // unmasked blurs.
    ASSERT_EQ(masked.mask, &mask);
    // Must follow the set-up, which writes its own work rectangle.
    masked.workRect = TRect(-10, -20, 590, 600);
    // Copied after the rectangle is set, so both blurs cut their windows at the same edges; a
    // different rectangle would change the values near them.
    TFilterScope plain = masked;
    plain.mask = nullptr;

    CImageTile<T, 128> blurred = copyOf(image), target = copyOf(image);
    ASSERT_TRUE(TBlur<T>::blur(plain, blurred, radius));
    ASSERT_TRUE(TBlur<T>::blur(masked, target, radius));
    for (int y = 0; y < 560; ++y)
        for (int x = 0; x < 600; ++x) {
            // Mixes use the original pixel, not an intermediate pass, so the expected value is
            // built from the untouched image.
            const Px<T> old = image.getPixel(x, y);
            Px<T> want = old;
            if (masked.workRect.contains(x, y)) {
                const int m = masked.maskValueAt(x, y);
                if (m == 255)
                    want = blurred.getPixel(x, y);
                else if (m != 0)
                    want = TBlur<T>::mix(blurred.getPixel(x, y), old, uint32_t(m));
            }
            ASSERT_EQ(target.getPixel(x, y), want) << x << ", " << y;
            // Far inside the flat area the blur changes nothing, so no
            // selection value may change it either.
            if (y >= 300 + 3 * int(radius) + 10 && y < 540 && x < 560) {
                // Three box passes of radius r reach 3r pixels, so rows nearer to the random part
                // may change. For radius 11 the check starts at 300 + 33 + 10 = 343.
                ASSERT_EQ(target.getPixel(x, y), flat) << x << ", " << y;
            }
        }
}

TEST_F(GaussBlur, MaskedBlurOfEveryDepth)
{
    for (bool threaded : {true, false}) {
        SCOPED_TRACE(threaded ? "threaded" : "serial");
        setMultiThreadEnabled(threaded);
        // 2.5 runs the kernel and 11.0 the boxes.
        for (double radius : {2.5, 11.0}) {
            SCOPED_TRACE(radius);
            checkMasked<CImage8>(radius);
            checkMasked<CImage16>(radius);
            checkMasked<CImage32>(radius);
            checkMasked<CImage64>(radius);
        }
    }
}

template <class T>
void checkWorkRect(double radius)
{
    CImageTile<T, 128> a(300, 300);
    filter_test::fillRandom(a, TRect(0, 0, 300, 300), 101);
    // Both images agree inside the work rectangle, x 40 to 249 and y 60 to 299. The refills below
    // replace the rows above it and the columns to its right.
    CImageTile<T, 128> b = copyOf(a);
    // Different content outside the rectangle must not matter.
    filter_test::fillRandom(b, TRect(0, 0, 300, 60), 102);
    filter_test::fillRandom(b, TRect(250, 0, 50, 300), 103);
    const CImageTile<T, 128> before = copyOf(b);
    TFilterScope scope;
    scope.workRect = TRect(40, 60, 210, 400);
    ASSERT_TRUE(TBlur<T>::blur(scope, a, radius));
    ASSERT_TRUE(TBlur<T>::blur(scope, b, radius));
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 300; ++x) {
            if (scope.workRect.contains(x, y)) {
                // Equal results show that the window is cut at the rectangle: a tap reaching
                // across the edge would pick up different pixels in a and b.
                ASSERT_EQ(a.getPixel(x, y), b.getPixel(x, y)) << x << ", " << y;
            } else {
                ASSERT_EQ(b.getPixel(x, y), before.getPixel(x, y)) << x << ", " << y;
            }
        }
}

TEST_F(GaussBlur, NothingOutsideTheWorkRectChangesOrContributes)
{
    for (double radius : {3.0, 15.0}) {
        SCOPED_TRACE(radius);
        checkWorkRect<CImage8>(radius);
        checkWorkRect<CImage16>(radius);
        checkWorkRect<CImage32>(radius);
        checkWorkRect<CImage64>(radius);
    }
}

TEST_F(GaussBlur, BuffersForParallelPhasesOnlyWhenThreaded)
{
    for (bool threaded : {true, false}) {
        setMultiThreadEnabled(threaded);
        CImageTile32 im(700, 600);
        // The single content pixel sits in tile (0, 0). Three passes of radius 10 spread it by at
        // most 30 pixels, to x and y 40, so the result stays within that tile.
        im.setPixel(10, 10, 0xFF00FF00u);
        TFilterScope scope;
        scope.workRect = TRect(0, 0, 300, 600);
        ASSERT_TRUE(gaussBlurTile32(scope, im, 10.0));
        for (int r = 0; r < im.rows; ++r)
            for (int c = 0; c < im.cols; ++c) {
                const bool inRange = c < 3; // columns 0..299 touch tiles 0..2
                // The rectangle is as high as the image, so in threaded mode all rows of the first
                // three columns get buffers; serially, tiles that would hold just 0 stay absent.
                EXPECT_EQ(im.tile(c, r) != nullptr, (threaded && inRange) || (c == 0 && r == 0))
                    << c << ", " << r << (threaded ? " threaded" : " serial");
            }
        EXPECT_EQ(im.getPixel(500, 500), 0u);

        // An empty target stays empty.
        CImageTile64 empty(640, 640);
        scope.setupWhole(empty, nullptr);
        ASSERT_TRUE(gaussBlurTile64(scope, empty, 30.0));
        // Asks for content instead of tiles, because the threaded run may leave buffers full of
        // zeros.
        EXPECT_EQ(empty.contentBounds(), TRect());
    }
}

// ---- Threads

template <class T>
void checkThreads(bool withMask, double radius)
{
    CImageTile<T, 128> image(1100, 1000);
    // Leaves a border of absent or partly filled tiles, so the threads meet both empty and full
    // ones.
    filter_test::fillRandom(image, TRect(50, 40, 1000, 900), 111);
    CImageTile8 mask(1100, 1000);
    filter_test::fillRandom(mask, TRect(0, 0, 1100, 1000), 112);
    TFilterScope scope;
    scope.setupTile8(CImageTile8(1100, 1000), 0, 0, &mask, nullptr);
    // Cleared after the set-up, so that the runs with and without a mask share everything else.
    if (!withMask)
        scope.mask = nullptr;
    scope.workRect = TRect(-5, 7, 1090, 2000);

    // The serial result is the reference, and it has to be exact: the work may be split in any
    // way, but no pixel may depend on the split.
    setMultiThreadEnabled(false);
    CImageTile<T, 128> serial = copyOf(image);
    ASSERT_TRUE(TBlur<T>::blur(scope, serial, radius));
    setMultiThreadEnabled(true);
    for (int threads : {1, 2, 4, 16}) {
        SCOPED_TRACE("threads " + std::to_string(threads));
        setThreadCount(threads);
        CImageTile<T, 128> threaded = copyOf(image);
        ASSERT_TRUE(TBlur<T>::blur(scope, threaded, radius));
        EXPECT_EQ(filter_test::firstDifference(threaded, serial), "");
    }
    // Returns to the setting of SetUp, as the next depth calls this function within the same test.
    setThreadCount(0);
}

TEST_F(GaussBlur, ParallelEqualsSerial)
{
    // The kernel path and the box path.
    for (double radius : {5.0, 17.0})
        for (bool withMask : {false, true}) {
            SCOPED_TRACE(std::string(withMask ? "mask" : "no mask") + " radius "
                         + std::to_string(radius));
            checkThreads<CImage32>(withMask, radius);
            checkThreads<CImage64>(withMask, radius);
        }
}

// ---- Progress

std::vector<double> g_percents;
// The callback receives nothing but the report itself, so it collects the percentages in a global.
int recordPercent(TProgress p)
{
    if (p.kind == 0)
        g_percents.push_back(p.percent);
    // Without this the throttle could swallow reports that follow quickly, and their number would
    // depend on the speed of the machine.
    resetProgressThrottleForTest();
    return 0; // asks to stop; the blur goes on regardless
}

TEST_F(GaussBlur, PlainBoxPathReportsSixPasses)
{
    CImageTile8 im(200, 200);
    filter_test::fillRandom(im, TRect(0, 0, 200, 200), 121);
    TFilterScope scope;
    scope.setupWhole(im, recordPercent);
    CImageTile8 reference = copyOf(im);
    TFilterScope quiet;
    // A run without a callback gives the pixels that the reporting run must match.
    quiet.setupWhole(im, nullptr);
    ASSERT_TRUE(gaussBlurTile8(quiet, reference, 12.0));
    // Both resets belong directly before the measured run, so that its first report is neither
    // mixed with old ones nor held back.
    g_percents.clear();
    resetProgressThrottleForTest();
    ASSERT_TRUE(gaussBlurTile8(scope, im, 12.0));
    // 20 reports per pass (every tenth of 200 lines), six passes.
    ASSERT_EQ(g_percents.size(), 120u);
    // i / 20 is a whole-number division that yields the pass. Report 47 belongs to pass 2 and must
    // lie from 32 up to, but not including, 48.67.
    for (size_t i = 0; i < g_percents.size(); ++i) {
        const double pass = double(i / 20);
        EXPECT_GE(g_percents[i], pass * 16) << i;
        EXPECT_LT(g_percents[i], pass * 16 + 100.0 / 6) << i;
    }
    EXPECT_NEAR(g_percents.back(), 5 * 16 + 190.0 / 200 * 100 / 6, 1e-9);
    // The callback asked to stop at every report, yet the image must be blurred completely.
    EXPECT_EQ(filter_test::firstDifference(im, reference), "");
}

// ---- Scoped blur and plain images

TEST_F(GaussBlur, ScopedBlurAtTheSourceCorner)
{
    for (double radius : {2.0, 12.0}) {
        SCOPED_TRACE(radius);
        CImageTile32 source(400, 300);
        filter_test::fillRandom(source, TRect(0, 0, 400, 300), 131);
        const CImageTile32 original = copyOf(source);
        CImageTile32 dst(200, 200);
        // Touches the source's corner, so the margin around it exists only to the right and below.
        const TRect rect(0, 0, 60, 50);
        ASSERT_TRUE(gaussBlurTile32Scoped(dst, 100, 120, source, rect, radius));
        // The same as blurring the grown rectangle cut to the source.
        const int g = int(radius * 3) + 1;
        CImageTile32 want = copyOf(source);
        TFilterScope scope;
        scope.setupWhole(want, nullptr);
        // For radius 2 the margin is 7 and the rectangle runs from -7 to 67 and 57; the cut leaves
        // 67 x 57 pixels from (0, 0).
        scope.intersectWorkRect(TRect(-g, -g, 60 + 2 * g, 50 + 2 * g));
        ASSERT_TRUE(gaussBlurTile32(scope, want, radius));
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 200; ++x) {
                const bool inside = x >= 100 && x < 160 && y >= 120 && y < 170;
                // The result lands with its corner at (100, 120) and is 60 x 50 in size; the
                // margin is read for the blur but not written to dst.
                ASSERT_EQ(dst.getPixel(x, y), inside ? want.getPixel(x - 100, y - 120) : 0u)
                    << x << ", " << y;
            }
        // The source must come out unchanged, unlike the target of the in-place blurs.
        EXPECT_EQ(filter_test::firstDifference(source, original), "");
    }
    CImageTile64 s64(300, 300), d64(300, 300);
    filter_test::fillRandom(s64, TRect(0, 0, 300, 300), 132);
    ASSERT_TRUE(gaussBlurTile64Scoped(d64, 0, 0, s64, TRect(100, 100, 50, 50), 10.0));
    // The rect lands with its corner at (0, 0).
    EXPECT_NE(d64.getPixel(20, 20), 0u);
    // The first column past the 50-pixel result. The next check shows that nothing was written at
    // the rectangle's source position either.
    EXPECT_EQ(d64.getPixel(50, 20), 0u);
    EXPECT_EQ(d64.getPixel(120, 120), 0u);
}

TEST_F(GaussBlur, PlainImagesBlurLikeTileImages)
{
    CImage8 plain8(300, 200);
    CImageTile8 tile8(300, 200);
    CImage16 plain16(300, 200);
    CImageTile16 tile16(300, 200);
    std::mt19937 rng(141);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x) {
            // Content begins at x 101 and y 51, so the upper left stays 0 and the tile images have
            // an empty tile region that the plain ones store as ordinary zeros.
            const uint32_t v = (x > 100 && y > 50) ? rng() : 0;
            plain8.setPixel(x, y, int(v & 255));
            tile8.setPixel(x, y, uint8_t(v & 255));
            plain16.setPixel(x, y, int(v & 0xFFFF));
            tile16.setPixel(x, y, uint16_t(v & 0xFFFF));
        }
    TFilterScope scope;
    scope.workRect = TRect(20, 10, 250, 180);
    // Plain and tile images take the same box path here, so storage is the one difference between
    // the two results.
    ASSERT_TRUE(gaussBlurImage8(scope, plain8, 11.0));
    ASSERT_TRUE(gaussBlurTile8(scope, tile8, 11.0));
    ASSERT_TRUE(gaussKernelBlurImage16(scope, plain16, 11.0)); // the kernel, even at 11
    ASSERT_TRUE(gaussKernelBlurTile16(scope, tile16, 11.0));
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x) {
            ASSERT_EQ(plain8.getPixel(x, y), tile8.getPixel(x, y)) << x << ", " << y;
            ASSERT_EQ(plain16.getPixel(x, y), tile16.getPixel(x, y)) << x << ", " << y;
        }
}

TEST_F(GaussBlur, OutOfMemoryLeavesTheTarget)
{
    // With a selection the target is written only by the final merge, so
    // wherever memory runs out the target is either untouched or blurred.
    CImageTile32 image(600, 560);
    filter_test::fillRandom(image, TRect(0, 0, 600, 560), 151);
    CImageTile8 mask(600, 560);
    mask.setPixel(5, 5, 255);
    // A second selected tile far from the first: the work rectangle becomes columns 0 to 3 and
    // rows 0 to 2, and both full and partial selection take part.
    mask.setTileUniform(3, 2, 200);
    TFilterScope scope;
    scope.setupTile32(image, 0, 0, &mask, nullptr);
    for (double radius : {2.0, 12.0}) {
        for (bool threaded : {false, true}) {
            setMultiThreadEnabled(threaded);
            // Made with memory available, as the one acceptable result when the limited run
            // reports success.
            CImageTile32 blurred = copyOf(image);
            ASSERT_TRUE(gaussBlurTile32(scope, blurred, radius));
            // The budgets run from no allocation at all to several hundred, so the failure can
            // strike at different stages of the blur.
            for (int allowed : {0, 3, 19, 30, 45, 60, 90, 130, 200, 260, 330, 400}) {
                SCOPED_TRACE(std::to_string(radius) + (threaded ? " threaded, " : " serial, ")
                             + std::to_string(allowed));
                // Copied before the limit applies, so that the budget is spent by the blur and not
                // by the copy.
                CImageTile32 target = copyOf(image);
                bool ok;
                {
                    CImageAllocFailScope fail(allowed);
                    ok = gaussBlurTile32(scope, target, radius);
                }
                // The return value must tell the truth: true requires the full blur and false the
                // original pixels, with nothing in between.
                EXPECT_EQ(filter_test::firstDifference(target, ok ? blurred : image), "");
            }
        }
    }
}

} // namespace
} // namespace vemo
