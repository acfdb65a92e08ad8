/*
 * Draws small images through the rotate-and-scale functions and checks the pixels against
 * hand-worked values or against a second call that must agree. The centre passed in is a source
 * position that lands on the middle of the destination rectangle, and most expected pixels follow
 * from that mapping. Plain images, tiled images and the compositing view are covered, as are the
 * progress callback and the turning of single points. The last two tests cut one drawing into row
 * bands, run them through the parallel route and compare the result with a single call.
 */
#include "transform/free_transform.h"

#include "core/parallel_items.h"
#include "core/progress.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace vemo {
namespace {

// Values run from 1 to 250 and never reach 0, so a 0 in a destination can only mean that no source
// pixel landed there. Pixel (2, 1) gets 1 + 27 = 28.
void paintPattern(CImageTile8& t)
{
    for (int y = 0; y < t.height; ++y)
        for (int x = 0; x < t.width; ++x)
            t.setPixel(x, y, uint8_t(1 + (x * 7 + y * 13) % 250));
}

// Angle 0, scale 1 and the centre at half the size: nearest copies every
// pixel, whatever the depth; a quarter turn lands each pixel where the
// mapping says (u = cx + 0.5 - (Y - H / 2), v = cy + 0.5 + (X - W / 2)).
TEST(FreeTransform, IdentityAndQuarterTurnLandEveryPixel)
{
    CImageTile8 src(64, 64);
    paintPattern(src);
    CImageTile8 same(64, 64);
    transformTile8(same, src, 0.0, 1.0, 0, nullptr, 0, 0, 64, 64, 32, 32, 0, 0, nullptr);
    CImage8 plainSrc(64, 64), plain(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            plainSrc.setPixel(x, y, src.getPixel(x, y));
    transformImage8(plain, plainSrc, 0.0, 1.0, 0, nullptr, 0, 0, 64, 64, 32, 32, 0, 0);
    CImageTile8 turned(64, 64);
    transformTile8(turned, src, M_PI / 2, 1.0, 0, nullptr, 0, 0, 64, 64, 32, 32, 0, 0, nullptr);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            ASSERT_EQ(same.getPixel(x, y), src.getPixel(x, y));
            ASSERT_EQ(plain.getPixel(x, y), src.getPixel(x, y));
            // This is u = 64 - y and v = x. Row 0 asks for column 64, one past the last, so 0 is
            // expected there; row 1 reads column 63.
            const int u = 32 - (y - 32), v = 32 + (x - 32);
            ASSERT_EQ(turned.getPixel(x, y), u < 64 ? src.getPixel(u, v) : 0) << x << "," << y;
        }
    // Bilinear at identity reads half-way to the next pixel.
    CImage8 ramp(8, 2), half(8, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 8; ++x)
            ramp.setPixel(x, y, uint8_t(x * 20));
    // Pixel 2 reads between 40 and 60, hence 50, with 1 allowed for rounding. Both rows are alike,
    // so the vertical blend changes nothing.
    transformImage8(half, ramp, 0.0, 1.0, 1, nullptr, 0, 0, 8, 2, 4, 1, 0, 0);
    EXPECT_NEAR(half.getPixel(2, 0), 50, 1);
}

TEST(FreeTransform, WritesFollowTheMemberAndTheKind)
{
    // The 4 x 4 source lands on destination pixels 4 to 7 each way, so (6, 6) is covered and (0,
    // 0) lies far outside.
    CImage32 src(4, 4), dst(12, 12);
    src.fill(0xFF112233u);
    // Nearest keeps pixels that map outside; bilinear clears them.
    dst.fill(0xFF00FF00u);
    transformImage32(dst, src, 0.0, 1.0, 0, nullptr, 0, 0, 12, 12, 2, 2, 0, 0);
    EXPECT_EQ(dst.getPixel(6, 6), 0xFF112233u);
    EXPECT_EQ(dst.getPixel(0, 0), 0xFF00FF00u);
    transformImage32(dst, src, 0.0, 1.0, 1, nullptr, 0, 0, 12, 12, 2, 2, 0, 0);
    EXPECT_EQ(dst.getPixel(0, 0), 0u);
    // Scale 0, an unknown kind and a rectangle outside write nothing.
    dst.fill(7);
    // Kind 1 also clears pixels that map outside, as just seen, so a call that ran at all would
    // replace some of the 7s.
    transformImage32(dst, src, 0.3, 0.0, 1, nullptr, 0, 0, 12, 12, 2, 2, 0, 0);
    transformImage32(dst, src, 0.3, 1.0, 3, nullptr, 0, 0, 12, 12, 2, 2, 0, 0);
    transformImage32(dst, src, 0.3, 1.0, 1, nullptr, 20, 20, 5, 5, 2, 2, 0, 0);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
            ASSERT_EQ(dst.getPixel(x, y), 7u);
    // The view member composites and skips only a sample of exactly 0.
    CImage32 view(12, 12);
    view.fill(0xFF0000FFu);
    transformImageView(view, src, 0.0, 1.0, 0, nullptr, 0, 0, 12, 12, 2, 2, 0, 0, nullptr);
    EXPECT_EQ(view.getPixel(0, 0), 0xFF0000FFu);
    EXPECT_EQ(view.getPixel(6, 6), 0xFF112233u);
    // A negative rectangle covers its normalised pixels.
    CImage8 a(10, 10), b(10, 10), s8(10, 10);
    a.fill(0);
    b.fill(0);
    s8.fill(9);
    transformImage8(a, s8, 0.2, 1.5, 1, nullptr, 2, 3, 5, 4, 5, 5, 0, 0);
    // From (7, 7) back by 5 and 4 covers columns 2 to 6 and rows 3 to 6, the same pixels as the
    // call above.
    transformImage8(b, s8, 0.2, 1.5, 1, nullptr, 7, 7, -5, -4, 5, 5, 0, 0);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            ASSERT_EQ(a.getPixel(x, y), b.getPixel(x, y));
}

TEST(FreeTransform, TileMembersCreateTilesOnlyForNewValues)
{
    // An empty source writes nothing and makes no tile.
    CImageTile32 empty(300, 300), dst(300, 300);
    transformTile32(dst, empty, 0.5, 1.2, 1, nullptr, 0, 0, 300, 300, 150, 150, 0, 0, nullptr);
    EXPECT_FALSE(dst.hasContent());
    // Every cell is looked at, since a tile made but left blank would cost memory without showing
    // in the pixels.
    for (int r = 0; r < dst.rows; ++r)
        for (int c = 0; c < dst.cols; ++c)
            ASSERT_EQ(dst.tile(c, r), nullptr);
    // A sample equal to an absent cell's fill value changes nothing.
    CImageTile16 flat(256, 256), into(256, 256);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c) {
            // A uniform cell holds one value without a tile. That is why the checks below find no
            // tile and yet read 500.
            flat.setTileUniform(c, r, 500);
            into.setTileUniform(c, r, 500);
        }
    transformTile16(into, flat, 0.0, 1.0, 0, nullptr, 0, 0, 256, 256, 128, 128, 0, 0, nullptr);
    EXPECT_EQ(into.tile(0, 0), nullptr);
    EXPECT_EQ(into.getPixel(5, 5), 500);
    // 64-bit samples are drawn over what the destination holds.
    CImageTile64 over(8, 8), half(8, 8);
    // Alpha sits in the top 16 bits. The sample has about half alpha and a full channel at bit 32,
    // drawn over an opaque pixel with a full lowest channel, so each of the two ends near half and
    // alpha stays full.
    over.setPixel(4, 4, (uint64_t(0xFFFF) << 48) | 0xFFFF);
    half.setPixel(4, 4, (uint64_t(0x8000) << 48) | (uint64_t(0xFFFF) << 32));
    transformTile64(over, half, 0.0, 1.0, 0, nullptr, 0, 0, 8, 8, 4, 4, 0, 0, nullptr);
    const uint64_t p = over.getPixel(4, 4);
    EXPECT_EQ(p >> 48, 0xFFFFu);
    EXPECT_NEAR(double((p >> 32) & 0xFFFF), 0x8000, 0x200);
    EXPECT_NEAR(double(p & 0xFFFF), 0x7FFF, 0x200);
}

// The callback is a plain function without a context argument, so its records have to live outside
// the test.
std::vector<int> g_rows;
// Keeps the percentages of kind 0 reports only, and returns 0 each time to ask for a stop.
int recordRows(TProgress p)
{
    if (p.kind == 0)
        g_rows.push_back(int(std::lround(p.percent)));
    return 0;
}

TEST(FreeTransform, ProgressAfterEveryRowCannotCancel)
{
    CImageTile8 src(20, 20), dst(20, 20);
    paintPattern(src);
    // Rows and throttle state left by earlier tests must not affect which reports arrive here.
    g_rows.clear();
    resetProgressThrottleForTest();
    transformTile8(dst, src, 0.1, 1.0, 1, nullptr, 0, 0, 20, 20, 10, 10, 0, 0, recordRows);
    EXPECT_FALSE(g_rows.empty());
    // Row 18 is near the end and the pattern has no 0, so a value here proves that drawing went on
    // after the first report.
    EXPECT_NE(dst.getPixel(10, 18), 0); // the refusal did not stop it
}

TEST(FreeTransform, PointsTurnAboutTheirCentre)
{
    // A positive angle turns +x towards +y, so (2, 0) goes to (0, 2).
    TPointD p(2, 0);
    rotatePoint(p, M_PI / 2);
    EXPECT_NEAR(p.x, 0, 1e-12);
    EXPECT_NEAR(p.y, 2, 1e-12);
    std::vector<TPointD> ps = {TPointD(11, 5), TPointD(10, 6)};
    rotatePoints(ps, 10, 5, M_PI);
    EXPECT_NEAR(ps[0].x, 9, 1e-12);
    EXPECT_NEAR(ps[0].y, 5, 1e-12);
    EXPECT_NEAR(ps[1].x, 10, 1e-12);
    EXPECT_NEAR(ps[1].y, 4, 1e-12);
    std::vector<TPointD> none;
    rotatePoints(none, 0, 0, 1);
    EXPECT_TRUE(none.empty());
}

TEST(FreeTransform, BandsCoverTheRowsOnceAndDrawWhatOneCallDraws)
{
    struct Case {
        int height, workers;
        std::vector<int> rows; // rows of each band
    };
    // The band count is the smaller of height / 128 and the worker count, but at least one. For
    // 1000 rows and 3 workers, 1000 / 128 = 7 is cut to 3; rounding 1000 / 3 up gives 334, and the
    // last band takes 1000 - 668 = 332.
    const Case cases[] = {
        {300, 4, {150, 150}},       // H / 128 = 2 bands
        {1000, 3, {334, 334, 332}}, // worker count limits, the last takes the rest
        {255, 8, {255}},            // under two bands' height: one call
        {1000, 1, {1000}},          // one worker: one call
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.height << " rows, " << c.workers << " workers");
        CImage32 src(90, 70), whole(120, c.height), banded(120, c.height);
        for (int y = 0; y < 70; ++y)
            for (int x = 0; x < 90; ++x)
                src.setPixel(x, y, 0xFF000000u | uint32_t(x * 0x030201 + y * 0x010307));
        whole.fill(0);
        banded.fill(0);
        TTransformBand b;
        b.dst32 = &banded;
        b.src32 = &src;
        b.angle = 0.4;
        b.scale = 1.7;
        b.kind = 1;
        b.w = 120;
        b.h = c.height;
        b.cx = 45;
        b.cy = 35;
        b.ox = -0.3;
        b.oy = 0.2;
        std::vector<TTransformBand> bands = splitTransformBands(b, c.height, c.workers);
        ASSERT_EQ(bands.size(), c.rows.size());
        // Each band must start where the one before ended: a gap would leave rows undrawn, and an
        // overlap would let two workers write the same pixels.
        int next = 0;
        for (size_t k = 0; k < bands.size(); ++k) {
            EXPECT_EQ(bands[k].y, next);
            EXPECT_EQ(bands[k].h, c.rows[k]);
            EXPECT_EQ(bands[k].w, 120);
            next += bands[k].h;
        }
        EXPECT_EQ(next, c.height);
        // All bands share one destination and one source. Each must still map its rows about the
        // middle of the full height; using its own middle would shift the picture and break the
        // comparison below.
        ASSERT_TRUE(parallelForEach(bands, transformImage32Worker));
        transformImage32(whole, src, b.angle, b.scale, b.kind, nullptr, 0, 0, 120, c.height, b.cx,
                         b.cy, b.ox, b.oy);
        int drawn = 0;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < 120; ++x) {
                ASSERT_EQ(banded.getPixel(x, y), whole.getPixel(x, y)) << x << "," << y;
                drawn += whole.getPixel(x, y) != 0;
            }
        // Two blank images would also be equal, so a minimum of drawn pixels is required.
        EXPECT_GT(drawn, 1000);
    }
}

TEST(FreeTransform, ATallDestinationDrawsTheSameInBandsAsInOneCall)
{
    // The switch outlasts this test, so its value is read first and put back in the last line.
    const bool was = isMultiThreadEnabled();
    setMultiThreadEnabled(true);
    CImage8 src(50, 200), whole(80, 520), banded(80, 520);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 50; ++x)
            src.setPixel(x, y, (x * 7 + y * 3) & 255);
    for (int kind : {0, 1, 2}) {
        SCOPED_TRACE(kind);
        whole.fill(0);
        banded.fill(0);
        // Built anew for every kind. Only oy keeps its default, and the single call below passes
        // b.oy so that both routes use the same value.
        TTransformBand b;
        b.dst8 = &banded;
        b.src8 = &src;
        b.angle = -0.7;
        b.scale = 2.3;
        b.kind = kind;
        b.w = 80;
        b.h = 520;
        b.cx = 25;
        b.cy = 100;
        b.ox = -0.25;
        transformImageInBands(b);
        transformImage8(whole, src, b.angle, b.scale, kind, nullptr, 0, 0, 80, 520, b.cx, b.cy,
                        b.ox, b.oy);
        for (int y = 0; y < 520; ++y)
            for (int x = 0; x < 80; ++x)
                ASSERT_EQ(banded.getPixel(x, y), whole.getPixel(x, y)) << x << "," << y;
        EXPECT_FALSE(whole.isAll(0));
    }
    setMultiThreadEnabled(was);
}

} // namespace
} // namespace vemo
