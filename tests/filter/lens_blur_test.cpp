/*
 * Checks TLensBlur pixel by pixel against a slow reference that sums the whole disc afresh for
 * each pixel. A test fills a TFilterScope, hands it with the image to prepare, then calls render
 * (serial) or apply (parallel) in steps with a time budget until done is set, and reads
 * blur.result. Listeners that refuse or accept drive the cancel and step tests; refuse counts its
 * calls in a shared counter that a test zeroes before its step. The thread count and the progress
 * throttle are shared too, so they are set just before the step that depends on them.
 */
#include "filter/lens_blur.h"

#include "core/parallel_for.h"
#include "core/progress.h"
#include "filter_test_util.h"
#include "support/unity_id.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace vemo {
// Its own namespace, so that its names do not meet its unity batch mates'.
namespace MARROWLARK_UNITY_ID {

namespace {

// The blurred value of (x, y) the slow way: the whole disc summed afresh,
// reads clamped into the image.
uint32_t referenceDisc(const CImageTile32& src, int x, int y, int r, double p)
{
    // sa sums the alphas, sc each colour's p-th power weighted by alpha, so a fully transparent
    // pixel adds no colour.
    double sa = 0, sc[3] = {0, 0, 0};
    int n = 0;
    for (int dy = -r; dy <= r; ++dy) {
        // Half-width of the disc's row at dy. For r = 2 the rows reach 0, 1, 2, 1, 0 pixels to
        // either side, which makes 1 + 3 + 5 + 3 + 1 = 13 pixels.
        const int half = int(std::floor(std::sqrt(double(r * r - dy * dy))));
        for (int dx = -half; dx <= half; ++dx) {
            // Positions outside read the nearest border pixel again, so n is the same at a corner
            // as in the middle.
            const uint32_t px = src.getPixel(std::clamp(x + dx, 0, src.width - 1),
                                             std::clamp(y + dy, 0, src.height - 1));
            const double a = px >> 24;
            sa += a;
            for (int c = 0; c < 3; ++c)
                sc[c] += a * std::pow(double((px >> (16 - 8 * c)) & 255u), p);
            ++n;
        }
    }
    // Without any alpha in the disc the colour division by sa below would be 0 / 0.
    if (sa / n == 0)
        return 0;
    // Alpha is the mean over all n pixels, transparent ones included, and is truncated. The
    // colours are divided by sa instead, the weight they were summed with.
    uint32_t out = uint32_t(sa / n) << 24;
    // The 1e-6 lifts a root that lands just under a whole number: 203.9999999 would otherwise be
    // cut to 203.
    for (int c = 0; c < 3; ++c)
        out |= uint32_t(std::pow(sc[c] / sa, 1.0 / p) + 1e-6) << (16 - 8 * c);
    return out;
}

// Steps the blur until it is done or cancelled. The ASSERT leaves only this helper, so the calling
// test goes on after a failure here.
void runToEnd(TLensBlur& blur, bool parallel)
{
    // The guard bounds the loop, so a blur that makes no headway fails the assertion below instead
    // of hanging.
    for (int guard = 0; guard < 100000 && !blur.done; ++guard) {
        parallel ? blur.apply(100) : blur.render(100);
        if (blur.cancelled)
            break;
    }
    ASSERT_TRUE(blur.done);
}

// Calls of refuse since a test last zeroed it; it carries over from one test to the next.
int refusals = 0;
int refuse(TProgress)
{
    // Returning 0 is what makes the blur stop with cancelled set.
    ++refusals;
    return 0;
}

class LensBlur : public ::testing::Test {
protected:
    void SetUp() override { setMultiThreadEnabled(true); }
};

TEST_F(LensBlur, StepsMatchTheDiscMeanOnEveryPixel)
{
    CImageTile32 im(150, 140);
    filter_test::fillRandom(im, TRect(0, 0, 150, 140), 3);
    CImageTile8 mask(150, 140);
    // Columns 0 to 39 keep the source, 100 and up take the full blur, and those between mix: x =
    // 40, y = 0 gives 200. The sum wraps, so some pixels between are 0 or 255 as well.
    for (int y = 0; y < 140; ++y)
        for (int x = 0; x < 150; ++x)
            mask.setPixel(x, y, uint8_t(x < 40 ? 0 : (x < 100 ? (x * 5 + y) & 255 : 255)));
    struct Case {
        int radius;
        double exponent;
        bool masked;
    };
    for (const Case c : {Case{3, 2.0, false}, Case{5, 3.2, true}, Case{1, 1.0, false}}) {
        for (const bool parallel : {false, true}) {
            TFilterScope scope;
            scope.setupWhole(im, nullptr);
            // Starts above the image and ends inside it: columns 10 to 144 and rows up to 114 are
            // blurred, the rest must stay as the source.
            scope.workRect = TRect(10, -5, 135, 120);
            if (c.masked)
                scope.mask = &mask;
            TLensBlur blur;
            ASSERT_TRUE(blur.prepare(scope, im, c.radius, c.exponent));
            runToEnd(blur, parallel);
            for (int y = 0; y < 140; ++y)
                for (int x = 0; x < 150; ++x) {
                    const uint32_t s = im.getPixel(x, y);
                    uint32_t want = s;
                    if (x >= 10 && x < 145 && y < 115) {
                        const uint32_t b = referenceDisc(im, x, y, c.radius, c.exponent);
                        const uint32_t m = c.masked ? mask.getPixel(x, y) : 255;
                        // Partial mask values start from 0 here because the loop below ORs the
                        // four channels in.
                        want = m == 255 ? b : (m == 0 ? s : 0);
                        if (m != 0 && m != 255)
                            for (int sh = 0; sh < 32; sh += 8) {
                                // With the + 1, the shifts divide by 255 exactly, rounding down.
                                // For s = 100, b = 200, m = 64 the sum is 31900, v is 31901, and
                                // (31901 + 124) >> 8 = 125.
                                const uint32_t v = ((s >> sh) & 255) * (255 - m) + ((b >> sh) & 255) * m + 1;
                                want |= ((v + (v >> 8)) >> 8) << sh;
                            }
                    }
                    ASSERT_EQ(blur.result.getPixel(x, y), want)
                        << x << "," << y << " radius " << c.radius << " parallel " << parallel;
                }
        }
    }
}

TEST_F(LensBlur, RadiusZeroGivesEveryPixelBack)
{
    // Through the power and the root a channel must not come back one low.
    CImageTile32 im(256, 3);
    // Row 0 takes every channel value through the blur at full alpha, row 1 pairs each grey with
    // an equal alpha, and row 2 is transparent black, the one transparent pixel that comes back
    // unchanged.
    for (int x = 0; x < 256; ++x) {
        const uint32_t v = uint32_t(x);
        im.setPixel(x, 0, 0xFF000000u | v << 16 | (255 - v) << 8 | (v * 7 & 255));
        im.setPixel(x, 1, uint32_t(std::max(1, x)) << 24 | v << 16 | v << 8 | v);
        im.setPixel(x, 2, 0);
    }
    for (const double p : {1.0, 2.0, 2.2, 3.0, 3.7, 4.0}) {
        TFilterScope scope;
        scope.setupWhole(im, nullptr);
        TLensBlur blur;
        ASSERT_TRUE(blur.prepare(scope, im, 0, p));
        runToEnd(blur, false);
        EXPECT_EQ(filter_test::firstDifference(blur.result, im), "") << "exponent " << p;
    }
}

TEST_F(LensBlur, HandWorkedDiscs)
{
    // Radius 1 is the cross of five pixels. Exponent 1 is the alpha-weighted
    // mean: centre 0xFF000000 among four 0xFFFFFFFF gives 4 * 255 / 5 = 204.
    CImageTile32 im(3, 3);
    im.fill(0xFFFFFFFFu);
    im.setPixel(1, 1, 0xFF000000u);
    TFilterScope scope;
    scope.setupWhole(im, nullptr);
    // One object is prepared again for each disc below, so prepare has to clear done; otherwise
    // runToEnd would return at once with the old result.
    TLensBlur blur;
    ASSERT_TRUE(blur.prepare(scope, im, 1, 1.0));
    runToEnd(blur, false);
    EXPECT_EQ(blur.result.getPixel(1, 1), 0xFFCCCCCCu);
    // Exponent 2: sqrt(4 * 255^2 / 5) = 228.08, truncated.
    ASSERT_TRUE(blur.prepare(scope, im, 1, 2.0));
    runToEnd(blur, false);
    EXPECT_EQ(blur.result.getPixel(1, 1), 0xFFE4E4E4u);
    // A disc over transparent pixels is transparent black.
    CImageTile32 clear(4, 4);
    // The colour under alpha 0 is not black, so the 0 expected below shows that it is dropped.
    clear.fill(0x00FF8040u);
    ASSERT_TRUE(blur.prepare(scope, clear, 2, 2.0));
    runToEnd(blur, false);
    EXPECT_EQ(blur.result.getPixel(1, 1), 0u);
}

TEST_F(LensBlur, EmptyRegionsAndBadExponentsBlurNothing)
{
    CImageTile32 im(40, 40);
    filter_test::fillRandom(im, TRect(0, 0, 40, 40), 5);
    // NaN compares false with every number, so a test for p <= 0 alone would let it through.
    for (const double p : {0.0, -1.0, std::nan("")}) {
        TFilterScope scope;
        scope.setupWhole(im, nullptr);
        TLensBlur blur;
        ASSERT_TRUE(blur.prepare(scope, im, 3, p));
        EXPECT_TRUE(blur.done);
        EXPECT_EQ(filter_test::firstDifference(blur.result, im), "");
    }
    TFilterScope flat;
    flat.setupWhole(im, nullptr);
    // A region of no rows; done is looked at after one step here, not straight after prepare.
    flat.workRect = TRect(0, 0, 40, 0);
    TLensBlur blur;
    ASSERT_TRUE(blur.prepare(flat, im, 3, 2.0));
    blur.render(100);
    EXPECT_TRUE(blur.done);
    EXPECT_EQ(filter_test::firstDifference(blur.result, im), "");
}

TEST_F(LensBlur, RefusedProgressCancelsAfterOneRowOrBandAndResumes)
{
    CImageTile32 im(64, 64);
    filter_test::fillRandom(im, TRect(0, 0, 64, 64), 8);
    for (const bool parallel : {false, true}) {
        TFilterScope scope;
        scope.setupWhole(im, &refuse);
        TLensBlur blur;
        ASSERT_TRUE(blur.prepare(scope, im, 2, 2.0));
        refusals = 0;
        resetProgressThrottleForTest();
        parallel ? blur.apply(1000) : blur.render(1000);
        EXPECT_TRUE(blur.cancelled);
        EXPECT_FALSE(blur.done);
        EXPECT_EQ(refusals, 1);
        EXPECT_EQ(blur.nextRow, 0); // the refused row is not counted as done
        // The refused row has been written all the same, though nextRow does not count it.
        EXPECT_EQ(blur.result.getPixel(5, 0), referenceDisc(im, 5, 0, 2, 2.0));
        // The serial step stops after row 0. The parallel one may have written its whole first
        // band, so a row beyond that is looked at.
        EXPECT_EQ(blur.result.getPixel(5, parallel ? 20 : 1), im.getPixel(5, parallel ? 20 : 1));
        // Without a listener the same state goes on to the end.
        blur.scope.progress = nullptr;
        // runToEnd gives up when cancelled is set after a step, so a resumed step has to clear it.
        runToEnd(blur, parallel);
        EXPECT_EQ(blur.result.getPixel(5, 40), referenceDisc(im, 5, 40, 2, 2.0));
    }
}

int accept(TProgress)
{
    return 1;
}

TEST_F(LensBlur, ParallelStepsMatchRenderOnEveryThreadCount)
{
    // The workers share a step's rows between them; whatever the split, the
    // budget or where a step stops for a report, every row comes out as
    // render makes it, and each step ends on a whole row.
    struct Case {
        int width, height;
        TRect work;
        int radius;
        int budgetMs;
        bool listener; // a listener makes every step stop where it may report
    };
    const Case cases[] = {
        {1, 1, TRect(0, 0, 1, 1), 2, 100, false},
        {131, 45, TRect(-3, 2, 140, 41), 3, 0, false},     // one band per step
        {131, 45, TRect(5, 0, 120, 45), 4, 100, true},
        {257, 131, TRect(0, 7, 257, 119), 5, 100, false},  // the whole region in one step
        {257, 131, TRect(9, 0, 200, 131), 2, 0, true},
        {3, 70, TRect(0, 0, 3, 70), 6, 0, false},          // fewer columns than the radius
    };
    for (const Case& c : cases) {
        CImageTile32 im(c.width, c.height);
        filter_test::fillRandom(im, TRect(0, 0, c.width, c.height), 11);
        TFilterScope scope;
        scope.setupWhole(im, c.listener ? &accept : nullptr);
        scope.workRect = c.work;
        // One serial result per case, compared with the parallel result of each thread count.
        TLensBlur serial;
        ASSERT_TRUE(serial.prepare(scope, im, c.radius, 3.2));
        runToEnd(serial, false);
        for (const int threads : {1, 2, 3, 8}) {
            SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + " radius "
                         + std::to_string(c.radius) + " budget " + std::to_string(c.budgetMs)
                         + " threads " + std::to_string(threads));
            setThreadCount(threads);
            TLensBlur blur;
            ASSERT_TRUE(blur.prepare(scope, im, c.radius, 3.2));
            for (int guard = 0; guard < 100000 && !blur.done; ++guard) {
                const int before = blur.nextRow;
                // Lets each step report again, however soon after the last one.
                if (c.listener)
                    resetProgressThrottleForTest();
                blur.apply(c.budgetMs);
                ASSERT_FALSE(blur.cancelled);
                // Even a budget of 0 must bring 16 rows or the rest of the region. With rows 2 to
                // 42, steps of one band end at 18, 34 and 43.
                ASSERT_GE(blur.nextRow, std::min(before + 16, blur.workY + blur.workHeight));
            }
            setThreadCount(0);
            ASSERT_TRUE(blur.done);
            EXPECT_EQ(filter_test::firstDifference(blur.result, serial.result), "");
        }
    }
}

TEST_F(LensBlur, RefusedParallelStepWritesNoRowPastItsFirstBand)
{
    CImageTile32 im(90, 200);
    filter_test::fillRandom(im, TRect(0, 0, 90, 200), 12);
    for (const int threads : {1, 2, 3, 8}) {
        SCOPED_TRACE("threads " + std::to_string(threads));
        setThreadCount(threads);
        TFilterScope scope;
        scope.setupWhole(im, &refuse);
        scope.workRect = TRect(0, 3, 90, 197);
        TLensBlur blur;
        ASSERT_TRUE(blur.prepare(scope, im, 2, 2.0));
        refusals = 0;
        resetProgressThrottleForTest();
        blur.apply(1000);
        setThreadCount(0);
        EXPECT_TRUE(blur.cancelled);
        EXPECT_EQ(refusals, 1);
        EXPECT_EQ(blur.nextRow, 3);
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 90; x += 7) {
                // The first band is the 16 rows 3 to 18. It is finished although nextRow stays at
                // 3, and no worker may have gone past it.
                const uint32_t want =
                    y >= 3 && y < 19 ? referenceDisc(im, x, y, 2, 2.0) : im.getPixel(x, y);
                ASSERT_EQ(blur.result.getPixel(x, y), want) << x << "," << y;
            }
    }
}

TEST_F(LensBlur, CancelFreesTheWorkImages)
{
    CImageTile32 im(300, 300);
    im.fill(0xFF102030u);
    TFilterScope scope;
    scope.setupWhole(im, nullptr);
    TLensBlur blur;
    ASSERT_TRUE(blur.prepare(scope, im, 2, 2.0));
    // Every result tile exists after prepare, so the zero counts below come from cancel.
    EXPECT_EQ(blur.result.presentTileCount(), blur.result.tileCount);
    blur.cancel();
    EXPECT_EQ(blur.result.presentTileCount(), 0u);
    EXPECT_EQ(blur.source.presentTileCount(), 0u);
}

} // namespace

} // namespace MARROWLARK_UNITY_ID
} // namespace vemo
