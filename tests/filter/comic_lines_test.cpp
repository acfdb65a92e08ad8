#include "filter/comic_lines.h"

#include "core/progress.h"
#include "core/random.h"
#include "support/unity_id.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vemo {
// Its own namespace, so that its names do not meet its unity batch mates'.
namespace MARROWLARK_UNITY_ID {

namespace {

template <class Lines, class Draw>
std::vector<TComicLine> linesOf(Lines lines, unsigned seed, Draw&& draw)
{
    lines.seed = seed;
    draw(lines);
    return lines.lines;
}

TEST(ComicLines, CountsBelowOneStillDrawOneLine)
{
    CImageTile8 im(200, 200);
    // A tiny density, a zero-size rectangle: either way one line.
    TConcentLines concent;
    concent.reset();
    concent.density = 0.0001;
    TRect rect(0, 0, 200, 200);
    concent.seed = 1;
    concent.drawTile8(im, &rect, 1.0, 100, 100, 255);
    EXPECT_EQ(concent.lines.size(), 1u);
    TRect point(100, 100, 0, 0);
    concent.reset();
    concent.drawTile8(im, &point, 1.0, 100, 100, 255);
    EXPECT_EQ(concent.lines.size(), 1u);
    TUrchinLines urchin;
    urchin.reset();
    urchin.drawTile8(im, &point, 1.0, 100, 100, 255);
    EXPECT_EQ(urchin.lines.size(), 1u);
    TRyusenLines speed;
    speed.reset();
    speed.lineWidth = 1e9;
    speed.drawTile8(im, &rect, 1.0, 255);
    EXPECT_EQ(speed.lines.size(), 1u);
    // The counts the expressions give otherwise: R0 = 100 sqrt 2.
    concent.reset();
    concent.drawTile8(im, &rect, 1.0, 100, 100, 255);
    EXPECT_EQ(concent.lines.size(), size_t(100 * std::sqrt(2.0) * 2 * M_PI / 10 * 0.5));
    speed.reset();
    speed.drawTile8(im, &rect, 1.0, 255);
    EXPECT_EQ(speed.lines.size(), size_t(0.5 * (2 * 100 * std::sqrt(2.0) / 10)));
}

TEST(ComicLines, ConcentrationLinesStartBeyondTheFarthestCornerWithTheAspect)
{
    struct Case {
        double aspect, sx, sy;
    };
    for (const Case c : {Case{0, 1, 1}, Case{1, 1, 0.5}, Case{-1, 0.5, 1}}) {
        TConcentLines lines;
        lines.reset();
        lines.aspect = c.aspect;
        lines.length = 0;
        lines.lengthRandom = 0;
        CImageTile8 im(300, 200);
        TRect rect(0, 0, 300, 200);
        const auto drawn = linesOf(lines, 5, [&](TConcentLines& l) { l.drawTile8(im, &rect, 1.0, 100, 50, 255); });
        const double outer = farthestCorner(100, 50, rect) * (1 + std::fabs(c.aspect) / 2);
        ASSERT_FALSE(drawn.empty());
        for (const TComicLine& l : drawn) {
            const double ux = (l.first.x - 100) / c.sx, uy = (l.first.y - 50) / c.sy;
            EXPECT_NEAR(std::hypot(ux, uy), outer, 1e-6);
            // Length 0: the inner end lies on the outer radius too.
            EXPECT_NEAR(l.second.x, l.first.x, 1e-9);
            EXPECT_NEAR(l.second.y, l.first.y, 1e-9);
        }
    }
}

TEST(ComicLines, SeedsScaleAndClippingKeepTheSameLines)
{
    const auto speed = [](double scale, TRect clip) {
        TRyusenLines l;
        l.reset();
        l.direction = 0.4;
        l.clipRect = clip;
        CImageTile8 im(400, 300);
        TRect rect(0, 0, 400, 300);
        return linesOf(l, 42, [&](TRyusenLines& r) { r.drawTile8(im, &rect, scale, 255); });
    };
    const auto whole = speed(1.0, TRect());
    EXPECT_EQ(speed(1.0, TRect()).size(), whole.size());
    const auto half = speed(0.5, TRect());
    ASSERT_EQ(half.size(), whole.size());
    for (size_t i = 0; i < whole.size(); ++i) {
        EXPECT_NEAR(half[i].first.x, whole[i].first.x * 0.5, 1e-9);
        EXPECT_NEAR(half[i].second.y, whole[i].second.y * 0.5, 1e-9);
        EXPECT_NEAR(half[i].halfWidth, whole[i].halfWidth * 0.5, 1e-9);
    }
    // A clip rectangle skips lines but the ones kept are the same lines.
    const auto clipped = speed(1.0, TRect(0, 0, 100, 60));
    ASSERT_EQ(clipped.size(), whole.size());
    int kept = 0;
    for (size_t i = 0; i < whole.size(); ++i) {
        EXPECT_DOUBLE_EQ(clipped[i].first.x, whole[i].first.x);
        EXPECT_DOUBLE_EQ(clipped[i].second.y, whole[i].second.y);
        kept += clipped[i].drawn;
    }
    EXPECT_GT(kept, 0);
    EXPECT_LT(kept, int(whole.size()));
    // Another seed, other lines.
    TRyusenLines other;
    other.reset();
    CImageTile8 im(400, 300);
    TRect rect(0, 0, 400, 300);
    const auto moved = linesOf(other, 43, [&](TRyusenLines& r) { r.drawTile8(im, &rect, 1.0, 255); });
    EXPECT_NE(moved[3].second.x, whole[3].second.x);
}

// A progress report that lets other work draw from the thread's generator
// (a preview redrawn meanwhile) moves no line: the record draws from its
// own sequence.
int g_reports = 0;
int disturbingReport(TProgress)
{
    ++g_reports;
    seedRandom(7);
    (void)random();
    return 1;
}

TEST(ComicLines, OtherRandomNumbersMeanwhileMoveNoLine)
{
    const auto concent = [](unsigned threadSeed, TProgressFunc progress) {
        TConcentLines l;
        l.reset();
        l.seed = 5;
        l.progress = progress;
        CImageTile8 im(300, 300);
        TRect rect(0, 0, 300, 300);
        seedRandom(threadSeed);
        l.drawTile8(im, &rect, 1.0, 150, 150, 255);
        return l.lines;
    };
    const auto quiet = concent(99, nullptr);
    g_reports = 0;
    // A clock that a second passes on at every look: every line reports.
    setProgressClockForTest([] {
        static uint32_t now = 0;
        return now += 1000;
    });
    const auto disturbed = concent(12345, disturbingReport);
    setProgressClockForTest(nullptr);
    EXPECT_GT(g_reports, 1);
    ASSERT_EQ(disturbed.size(), quiet.size());
    for (size_t i = 0; i < quiet.size(); ++i) {
        EXPECT_DOUBLE_EQ(disturbed[i].first.x, quiet[i].first.x) << i;
        EXPECT_DOUBLE_EQ(disturbed[i].second.y, quiet[i].second.y) << i;
        EXPECT_DOUBLE_EQ(disturbed[i].halfWidth, quiet[i].halfWidth) << i;
    }
}

TEST(ComicLines, LinesAreInkAlongTheirRays)
{
    // Concentration lines on an empty layer: ink near the border, none at
    // the centre's free area.
    CImageTile8 im(300, 300);
    TConcentLines lines;
    lines.reset();
    lines.lengthRandom = 0;
    lines.density = 1.0;
    TRect rect(0, 0, 300, 300);
    lines.seed = 3;
    lines.drawTile8(im, &rect, 1.0, 150, 150, 255);
    int inkOuter = 0, inkCentre = 0;
    for (int a = 0; a < 360; ++a) {
        const double t = a * M_PI / 180;
        inkOuter += im.getPixel(int(150 + 140 * std::cos(t)), int(150 + 140 * std::sin(t))) > 0;
        inkCentre += im.getPixel(int(150 + 40 * std::cos(t)), int(150 + 40 * std::sin(t))) > 0;
    }
    EXPECT_GT(inkOuter, 60);
    EXPECT_EQ(inkCentre, 0);
    // Speed lines along x: rows alternate between ink and none across the
    // band, and each inked row is ink from the left edge on.
    CImageTile8 band(300, 300);
    TRyusenLines speed;
    speed.reset();
    speed.densityRandom = 0;
    speed.lengthRandom = 0;
    speed.length = 1.0;
    speed.lineWidth = 3;
    speed.density = 0.3;
    speed.seed = 4;
    speed.drawTile8(band, &rect, 1.0, 255);
    int inkRows = 0, clearRows = 0;
    for (int y = 0; y < 300; ++y) {
        const bool ink = band.getPixel(2, y) > 0;
        inkRows += ink;
        clearRows += !ink;
    }
    EXPECT_GT(inkRows, 20);
    EXPECT_GT(clearRows, 20);
}

} // namespace

} // namespace MARROWLARK_UNITY_ID
} // namespace vemo
