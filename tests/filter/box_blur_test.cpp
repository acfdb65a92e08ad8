/*
 * Checks the box blur at three levels: single lines with hand-worked values, random lines against
 * a reference, and whole-rectangle drivers against reference passes, with the parallel triple
 * forms held equal to the serial ones. Line tests allocate the scratch and call one line function;
 * driver tests fill a TFilterScope and compare whole images through the filter_test helpers. The
 * triple drivers overwrite both of their images, so an input that is needed again has to be copied
 * first. Thread settings and the progress throttle live outside the test objects and carry over
 * between calls, so tests that depend on them set them first.
 */
#include "filter/box_blur.h"

#include "core/parallel_for.h"
#include "core/progress.h"
#include "filter_test_util.h"
#include "image/tile_copy.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace vemo {
namespace {

using filter_test::Px;

// Arguments in order: line index, start and end of the half-open output range, radius, line
// length, scratch, source, destination. The line index is a y for row functions and an x for
// column functions.
template <class T>
using TLineFn = void (*)(int, int, int, int, int, Px<T>*, const CImageTile<T, 128>&,
                         CImageTile<T, 128>&);

// ---- Single lines: the cases of the window rules, on rows and columns.

template <class T>
std::vector<Px<T>> runLine(TLineFn<T> fn, bool column, const std::vector<Px<T>>& values,
                           int start, int end, int r)
{
    // The image is three lines thick and the values go on the middle one. The outer lines stay 0,
    // so a function that steps along the wrong axis picks up zeros and gives a different mean.
    const int n = int(values.size());
    CImageTile<T, 128> src(column ? 3 : n, column ? n : 3), dst(src.width, src.height);
    for (int p = 0; p < n; ++p)
        column ? src.setPixel(1, p, values[size_t(p)]) : src.setPixel(p, 1, values[size_t(p)]);
    // The scratch has one element for each pixel of the whole line, not just of the range from
    // start to end.
    std::vector<Px<T>> scratch(static_cast<size_t>(n));
    fn(1, start, end, r, n, scratch.data(), src, dst);
    // Returns the full line, so callers can also check that pixels outside the range kept the 0 of
    // a fresh destination.
    return filter_test::lineOf(dst, column, 1);
}

TEST(BoxBlurLine, WindowIsCutToTheRange)
{
    // r = 10 and a range 5 wide: every output is the mean of those 5.
    std::vector<uint8_t> v(40, 0);
    // Pixels 20 to 24 hold 100, 105, 110, 115 and 120, which sum to 550 and average 110. Any pixel
    // read from beyond the range would shift that mean on at least one output, as the ramp is not
    // symmetric around each window.
    for (int p = 0; p < 40; ++p)
        v[size_t(p)] = uint8_t(p * 5);
    for (bool column : {false, true}) {
        SCOPED_TRACE(column ? "column" : "row");
        const TLineFn<CImage8> fn = column ? boxBlurColumnTile8 : boxBlurRowTile8;
        auto out = runLine<CImage8>(fn, column, v, 20, 25, 10);
        for (int p = 0; p < 40; ++p)
            EXPECT_EQ(out[size_t(p)], (p >= 20 && p < 25) ? 110 : 0) << p;
        // At the left edge with r = 2 the first window holds 0..2.
        out = runLine<CImage8>(fn, column, v, 0, 40, 2);
        EXPECT_EQ(out[0], (0 + 5 + 10) / 3);
        // The divisor is the number of pixels left in the cut window, not 2r + 1: here 30 / 4,
        // which truncates to 7.
        EXPECT_EQ(out[1], (0 + 5 + 10 + 15) / 4);
        EXPECT_EQ(out[2], (0 + 5 + 10 + 15 + 20) / 5);
    }
    // {1, 2} truncates to 1.
    EXPECT_EQ(runLine<CImage8>(boxBlurRowTile8, false, {1, 2}, 0, 2, 1)[0], 1);
}

TEST(BoxBlurLine, ColourMeansAreAlphaWeighted)
{
    // Opaque red and transparent black: half the alpha, full red.
    EXPECT_EQ(runLine<CImage32>(boxBlurRowTile32, false, {0xFFFF0000u, 0u}, 0, 2, 1)[0],
              0x7FFF0000u);
    // With r = 1 and two pixels both windows hold the whole line, so output 1 must agree with what
    // output 0 would give. Alpha is 65535 / 2 = 32767, or 0x7FFF, while red is divided by the
    // alpha sum and stays at 0xFFFF.
    EXPECT_EQ(runLine<CImage64>(boxBlurColumnTile64, true, {0xFFFFFFFF00000000ull, 0ull}, 0, 2,
                                1)[1],
              0x7FFFFFFF00000000ull);
    // Colour without alpha counts for nothing.
    const auto clear = runLine<CImage32>(boxBlurRowTile32, false, {0x00FF00FFu, 0x0012ABCDu}, 0,
                                         2, 1);
    // The alpha sum is the divisor for colour, so a window whose alphas are all 0 needs its own
    // case: the whole pixel becomes 0 and the hidden colour is dropped.
    EXPECT_EQ(clear[0], 0u);
    EXPECT_EQ(clear[1], 0u);
    // 16-bit plain mean.
    EXPECT_EQ(runLine<CImage16>(boxBlurColumnTile16, true, {65535, 65535, 0}, 0, 3, 1)[1], 43690);
}

TEST(BoxBlurLine, EmptyReadRangeWritesZerosAndCreatesNothing)
{
    // The destination still holds an earlier pass (here: 77 everywhere).
    CImageTile8 src(300, 4), dst(300, 4);
    // A non-zero fill tells the two outcomes apart: 0 means the function wrote the pixel, 77 means
    // it left it alone. Skipping the write because the source is empty would leave the earlier
    // pass's values in the range.
    dst.fill(77);
    src.setPixel(5, 1, 200); // outside [100 - 9, 160 + 9]
    std::vector<uint8_t> scratch(300);
    boxBlurRowTile8(1, 100, 160, 9, 300, scratch.data(), src, dst);
    for (int x = 0; x < 300; ++x)
        EXPECT_EQ(dst.getPixel(x, 1), (x >= 100 && x < 160) ? 0 : 77) << x;
    EXPECT_EQ(dst.getPixel(120, 0), 77);

    // Content only in the margin: the line is averaged, and every output is 0.
    CImageTile8 d2(300, 4);
    d2.fill(5);
    // Pixel 95 is within 9 of the range start at 100, yet windows are cut to the range, so it must
    // not add to any output. Without the cut, output 100 would take in 200 / 19, which is 10.
    src.setPixel(95, 1, 200);
    boxBlurRowTile8(1, 100, 160, 9, 300, scratch.data(), src, d2);
    EXPECT_EQ(d2.getPixel(100, 1), 0);
    EXPECT_EQ(d2.getPixel(99, 1), 5);

    // Zeros over a tile that is absent with fill 0 create no tile.
    CImageTile32 s32(512, 256), d32(512, 256);
    std::vector<uint32_t> scratch32(512);
    for (int y = 0; y < 256; ++y)
        boxBlurRowTile32(y, 0, 512, 9, 512, scratch32.data(), s32, d32);
    // All 256 rows were written over the full width, so a tile made by any of those zero writes
    // would show in this count.
    EXPECT_EQ(d32.presentTileCount(), 0u);
}

// Random lines of every depth against the reference, rows and columns, with
// ranges that start and end anywhere.
template <class T>
void compareLines(TLineFn<T> row, TLineFn<T> column, uint32_t seed)
{
    // A fixed seed makes the 40 cases the same on each run, and the trace below names the line,
    // range and radius of a failing one.
    std::mt19937 rng(seed);
    CImageTile<T, 128> src(300, 290);
    // The random content stops short of the image edges, so lines and ranges also cross stretches
    // of plain zeros.
    filter_test::fillRandom(src, TRect(20, 10, 250, 260), seed);
    for (int k = 0; k < 40; ++k) {
        const bool col = k % 2 == 1;
        const int length = col ? src.height : src.width;
        const int start = int(rng() % uint32_t(length));
        // The + 1 lets end reach length, and also lets it equal start. An empty range must leave
        // the destination line as it was.
        const int end = start + int(rng() % uint32_t(length - start + 1));
        // Radii run from 0, where each window is a single pixel, to 39, which is often wider than
        // the range.
        const int r = int(rng() % 40);
        const int line = int(rng() % uint32_t(col ? src.width : src.height));
        SCOPED_TRACE("line " + std::to_string(line) + (col ? " column" : " row") + " [" +
                     std::to_string(start) + ", " + std::to_string(end) + ") r " +
                     std::to_string(r));
        CImageTile<T, 128> dst(src.width, src.height);
        // The destination starts with different random content, so a stray write outside the range
        // shows up against the copy taken in before.
        filter_test::fillRandom(dst, TRect(0, 0, 300, 290), seed + 1);
        const auto before = filter_test::lineOf(dst, col, line);
        std::vector<Px<T>> scratch(static_cast<size_t>(length));
        (col ? column : row)(line, start, end, r, length, scratch.data(), src, dst);
        const auto got = filter_test::lineOf(dst, col, line);
        // The reference returns just the outputs of the range, so want[0] belongs to pixel start;
        // hence the shift by start in the comparison.
        const auto want = filter_test::referenceBoxLine<T>(filter_test::lineOf(src, col, line),
                                                           start, end, r);
        for (int p = 0; p < length; ++p)
            ASSERT_EQ(got[size_t(p)],
                      (p >= start && p < end) ? want[size_t(p - start)] : before[size_t(p)])
                << "at " << p;
    }
}

TEST(BoxBlurLine, MatchesTheReferenceOnEveryDepth)
{
    compareLines<CImage8>(boxBlurRowTile8, boxBlurColumnTile8, 1);
    compareLines<CImage16>(boxBlurRowTile16, boxBlurColumnTile16, 2);
    compareLines<CImage32>(boxBlurRowTile32, boxBlurColumnTile32, 3);
    compareLines<CImage64>(boxBlurRowTile64, boxBlurColumnTile64, 4);
}

// ---- Drivers

class BoxBlurDrivers : public ::testing::Test {
protected:
    // Resetting on both sides keeps a forced thread count from reaching another test, even when a
    // failed ASSERT leaves a test before its own reset.
    void SetUp() override
    {
        setThreadCount(0);
        setMultiThreadEnabled(true);
        clearProgressPhase();
    }
    void TearDown() override
    {
        setThreadCount(0);
        setMultiThreadEnabled(true);
    }
};

// The second image holds the input. The passes go from second to first, back to second, and to
// first again, so the result ends in the first image and the second is left holding pass two.
template <class T>
using TTripleFn = bool (*)(const TFilterScope&, CImageTile<T, 128>&, CImageTile<T, 128>&, int,
                           int);

// The triple drivers against three reference passes per line, for a work
// rectangle that reaches past the image; then the parallel forms equal the
// serial ones at every forced thread count.
template <class T>
void checkTriple(TTripleFn<T> rows, TTripleFn<T> columns, TTripleFn<T> rowsParallel,
                 TTripleFn<T> columnsParallel)
{
    CImageTile<T, 128> image(700, 650);
    filter_test::fillRandom(image, TRect(30, 20, 640, 600), 21);
    TFilterScope scope;
    scope.workRect = TRect(-20, 10, 700, 900);
    // Windows are cut to the part of the work rectangle inside the image, so the reference needs
    // the clamped one: x starts at 0 instead of -20 and the bottom falls from 900 or beyond to
    // 650.
    const TRect clamped = intersectRects(scope.workRect, TRect(700, 650));
    int r = 13;

    for (bool col : {false, true}) {
        SCOPED_TRACE(col ? "columns" : "rows");
        CImageTile<T, 128> a(700, 650), b(700, 650);
        // The driver overwrites b, so each axis starts from a fresh copy of image.
        ASSERT_TRUE(copyFrom(b, image));
        ASSERT_TRUE((col ? columns : rows)(scope, a, b, r, 0));

        CImageTile<T, 128> ra(700, 650), rb(700, 650);
        ASSERT_TRUE(copyFrom(rb, image));
        auto ref = [r](const std::vector<Px<T>>& line, int s, int e) {
            return filter_test::referenceBoxLine<T>(line, s, e, r);
        };
        // Each pass reads the truncated integers of the one before. Rounding just once at the end
        // would not match the driver bit for bit.
        filter_test::referencePass(rb, ra, col, clamped, ref);
        filter_test::referencePass(ra, rb, col, clamped, ref);
        filter_test::referencePass(rb, ra, col, clamped, ref);
        ASSERT_EQ(filter_test::firstDifference(a, ra), "");
        // After three passes b must still hold the second one, so this pins down the intermediate
        // step as well as the result.
        ASSERT_EQ(filter_test::firstDifference(b, rb), "");

    }

    // Tall and wide images give a phase up to 16 workers.
    for (const TRect shape : {TRect(700, 650), TRect(90, 4200), TRect(4200, 90)}) {
        CImageTile<T, 128> big(shape.width, shape.height);
        filter_test::fillRandom(big, TRect(3, 5, shape.width - 9, shape.height - 4), 22);
        TFilterScope whole;
        whole.setupWhole(big, nullptr);
        for (bool col : {false, true}) {
            SCOPED_TRACE(std::to_string(shape.width) + " x " + std::to_string(shape.height)
                         + (col ? " columns" : " rows"));
            // The serial result is computed once per axis and serves as the expected value for
            // each thread count. Only pa and pb are rebuilt in the loop, because the driver
            // overwrites them.
            CImageTile<T, 128> sa(shape.width, shape.height), sb(shape.width, shape.height);
            ASSERT_TRUE(copyFrom(sb, big));
            ASSERT_TRUE((col ? columns : rows)(whole, sa, sb, r, 0));
            for (int threads : {1, 2, 4, 16}) {
                SCOPED_TRACE("threads " + std::to_string(threads));
                setThreadCount(threads);
                CImageTile<T, 128> pa(shape.width, shape.height), pb(shape.width, shape.height);
                ASSERT_TRUE(copyFrom(pb, big));
                // The workers write only into existing tiles.
                for (int ty = 0; ty < pa.rows; ++ty)
                    for (int tx = 0; tx < pa.cols; ++tx) {
                        (void)pa.getOrCreateTile(tx, ty);
                        (void)pb.getOrCreateTile(tx, ty);
                    }
                ASSERT_TRUE((col ? columnsParallel : rowsParallel)(whole, pa, pb, r, 0));
                EXPECT_EQ(filter_test::firstDifference(pa, sa), "");
                EXPECT_EQ(filter_test::firstDifference(pb, sb), "");
            }
            setThreadCount(0);
        }
    }
}

TEST_F(BoxBlurDrivers, TripleDriversSerialAndParallel)
{
    checkTriple<CImage32>(tripleBoxBlurRowsTile32, tripleBoxBlurColumnsTile32,
                          tripleBoxBlurRowsTile32Parallel, tripleBoxBlurColumnsTile32Parallel);
    checkTriple<CImage64>(tripleBoxBlurRowsTile64, tripleBoxBlurColumnsTile64,
                          tripleBoxBlurRowsTile64Parallel, tripleBoxBlurColumnsTile64Parallel);
}

// Unlike the triple form, a single pass takes a const source as its second image and writes only
// to the first.
template <class T>
using TPassFn = bool (*)(const TFilterScope&, CImageTile<T, 128>&, const CImageTile<T, 128>&, int,
                         int);

template <class T>
void checkSinglePass(TPassFn<T> rows, TPassFn<T> columns)
{
    CImageTile<T, 128> src(300, 280);
    filter_test::fillRandom(src, TRect(0, 0, 300, 280), 31);
    TFilterScope scope;
    scope.workRect = TRect(17, -5, 250, 200);
    for (bool col : {false, true}) {
        SCOPED_TRACE(col ? "columns" : "rows");
        CImageTile<T, 128> dst(300, 280), want(300, 280);
        ASSERT_TRUE((col ? columns : rows)(scope, dst, src, 11, 0));
        // The reference helper takes the source first and the driver takes the destination first.
        // Both outputs start at 0, so a write outside the clamped rectangle also counts as a
        // difference.
        filter_test::referencePass(src, want, col, intersectRects(scope.workRect, TRect(300, 280)),
                                   [](const std::vector<Px<T>>& line, int s, int e) {
                                       return filter_test::referenceBoxLine<T>(line, s, e, 11);
                                   });
        EXPECT_EQ(filter_test::firstDifference(dst, want), "");
    }
}

// The largest sums a 32-bit colour box holds: opaque white beside
// transparent and barely opaque stripes, at radii from one pixel to wider
// than the image, against three reference passes.
TEST_F(BoxBlurDrivers, ExtremeColoursAtEveryRadius)
{
    const uint32_t kinds[] = {0xFFFFFFFFu, 0u, 0x01FFFFFFu, 0xFF000000u, 0xFFFFFFFFu};
    CImageTile32 image(300, 290);
    // Cells are 7 pixels wide and 5 high, and the pattern moves on by one kind per cell along both
    // axes. The last and first kinds are both opaque white, so white runs are two cells long, 14
    // pixels in a row.
    for (int y = 0; y < 290; ++y)
        for (int x = 0; x < 300; ++x)
            image.setPixel(x, y, kinds[size_t(((x / 7) + (y / 5)) % 5)]);
    TFilterScope scope;
    scope.workRect = TRect(300, 290);
    // From r = 299 on, each window along a 300-pixel row is the whole row, so r = 400 gives the
    // largest row sums: up to 300 * 255 * 255 = 19507500 for a colour weighted by alpha.
    for (int r : {1, 2, 40, 250, 400}) {
        for (bool col : {false, true}) {
            SCOPED_TRACE("r " + std::to_string(r) + (col ? " columns" : " rows"));
            CImageTile32 a(300, 290), b(300, 290);
            ASSERT_TRUE(copyFrom(b, image));
            ASSERT_TRUE((col ? tripleBoxBlurColumnsTile32 : tripleBoxBlurRowsTile32)(scope, a, b,
                                                                                   r, 0));
            CImageTile32 ra(300, 290), rb(300, 290);
            ASSERT_TRUE(copyFrom(rb, image));
            auto ref = [r](const std::vector<uint32_t>& line, int s, int e) {
                return filter_test::referenceBoxLine<CImage32>(line, s, e, r);
            };
            filter_test::referencePass(rb, ra, col, scope.workRect, ref);
            filter_test::referencePass(ra, rb, col, scope.workRect, ref);
            filter_test::referencePass(rb, ra, col, scope.workRect, ref);
            ASSERT_EQ(filter_test::firstDifference(b, rb), "");
        }
    }
}

TEST_F(BoxBlurDrivers, SinglePassDriversOfPlainDepths)
{
    checkSinglePass<CImage8>(boxBlurRowsTile8, boxBlurColumnsTile8);
    checkSinglePass<CImage16>(boxBlurRowsTile16, boxBlurColumnsTile16);
}

int g_reports = 0;
int countReports(TProgress)
{
    ++g_reports;
    // Without this reset the throttle could hold back later reports, and the count would depend on
    // how fast the machine runs.
    resetProgressThrottleForTest();
    return 0; // the passes do not stop
}

TEST_F(BoxBlurDrivers, PhasesOfFewerThan512LinesRunSerially)
{
    // Eight threads are more than these sizes need, so the number of lines, not the thread
    // setting, decides between serial and parallel.
    setThreadCount(8);
    CImageTile32 a(64, 700), b(64, 700);
    filter_test::fillRandom(b, TRect(0, 0, 64, 700), 5);
    TFilterScope scope;
    scope.progress = countReports;
    // 511 rows: one worker, so the serial driver runs and reports.
    scope.workRect = TRect(0, 0, 64, 511);
    g_reports = 0;
    // Clears what an earlier test may have left in the throttle, so the first report of this run
    // is not held back.
    resetProgressThrottleForTest();
    ASSERT_TRUE(tripleBoxBlurRowsTile32Parallel(scope, a, b, 9, 0));
    EXPECT_GT(g_reports, 0);
    // 512 rows: two workers; the parallel form reports nothing.
    for (int ty = 0; ty < a.rows; ++ty)
        for (int tx = 0; tx < a.cols; ++tx) {
            (void)a.getOrCreateTile(tx, ty);
            (void)b.getOrCreateTile(tx, ty);
        }
    scope.workRect = TRect(0, 0, 64, 512);
    // The callback is still set, so a count that stays at 0 shows the run did not go through the
    // reporting serial driver.
    g_reports = 0;
    ASSERT_TRUE(tripleBoxBlurRowsTile32Parallel(scope, a, b, 9, 0));
    EXPECT_EQ(g_reports, 0);
    // The whole 700 rows give the same as the serial driver.
    scope.workRect = TRect(0, 0, 64, 700);
    scope.progress = nullptr;
    CImageTile32 sa(64, 700), sb(64, 700);
    // This copy has to come before the parallel run, which overwrites b. What the earlier runs
    // left in a does not matter, as the work rectangle now covers all 700 rows.
    ASSERT_TRUE(copyFrom(sb, b));
    ASSERT_TRUE(tripleBoxBlurRowsTile32(scope, sa, sb, 9, 0));
    ASSERT_TRUE(tripleBoxBlurRowsTile32Parallel(scope, a, b, 9, 0));
    EXPECT_EQ(filter_test::firstDifference(a, sa), "");
}

TEST_F(BoxBlurDrivers, NoScratchNoChange)
{
    CImageTile8 src(200, 200), dst(200, 200);
    src.fill(90);
    TFilterScope scope;
    scope.workRect = TRect(0, 0, 200, 200);
    {
        // The images are made and filled before this guard, so only the driver's own allocations
        // fall under it. The block ends the guard before the pixels are checked.
        CImageAllocFailScope fail(0);
        EXPECT_FALSE(boxBlurRowsTile8(scope, dst, src, 9, 0));
        EXPECT_FALSE(boxBlurColumnsTile8(scope, dst, src, 9, 0));
    }
    // The mean of a uniform 90 is 90, so a 0 here shows that neither pass wrote its output before
    // giving up.
    EXPECT_EQ(dst.getPixel(100, 100), 0);
    CImageTile32 a(200, 200), b(200, 200);
    b.fill(0xFF808080u);
    {
        CImageAllocFailScope fail(0);
        EXPECT_FALSE(tripleBoxBlurRowsTile32(scope, a, b, 9, 0));
    }
    // A first pass over the uniform grey would have left 0xFF808080 here, so 0 means the driver
    // returned before writing to a.
    EXPECT_EQ(a.getPixel(100, 100), 0u);
    EXPECT_EQ(b.getPixel(100, 100), 0xFF808080u);
}

} // namespace
} // namespace vemo
