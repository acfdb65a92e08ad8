/*
 * Checks area-average scaling at 1, 8, 16, 32 and 64 bits per pixel against a slow reference
 * written in plain double arithmetic. Seeded random images go through the single-pixel samplers,
 * whose results must lie within a small tolerance of the reference. The scaling functions for
 * whole images are then compared with those samplers, or with values worked out by hand for simple
 * patterns. Both sides share one 16.16 fixed-point step from stepOf, so rounding of the step
 * itself never counts as a difference.
 */
#include "transform/area_sampling.h"

#include "core/parallel_for.h"
#include "transform/resample.h"
#include "transform/resample_tiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>

namespace vemo {
namespace {

// The exact area average: every source pixel weighted by the part of it the
// destination pixel's footprint covers, the footprint cut at the image edge.
// Colours are weighted by their alpha. Returns channel k (0 blue .. 3 alpha)
// of Bits each; for a one-channel source Bits covers the whole value.
struct TReference {
    int srcW, srcH;
    double stepX, stepY; // source pixels per destination pixel

    // Sums coverage times value over the footprint and divides by the coverage actually summed.
    // The footprint must start inside the source, otherwise that sum is 0 and the division has no
    // meaning. With colour false the mean is in out[3] and the other three slots are 0.
    template <class Read>
    void average(int dx, int dy, Read read, bool colour, int bits, double out[4]) const
    {
        // For 301 to 111 the step is about 2.7117, so dx = 1 covers 2.7117 to 5.4234: columns 2 to
        // 5 with weights 0.288, 1, 1 and 0.423. Truncating with int() gives the first column
        // because coordinates are never negative.
        const double x0 = dx * stepX, x1 = std::min(double(srcW), x0 + stepX);
        const double y0 = dy * stepY, y1 = std::min(double(srcH), y0 + stepY);
        const uint64_t mask = (uint64_t(1) << bits) - 1;
        double total = 0, alpha = 0, ch[3] = {0, 0, 0};
        for (int y = int(y0); y < int(std::ceil(y1)); ++y)
            for (int x = int(x0); x < int(std::ceil(x1)); ++x) {
                const double cover = (std::min(x1, x + 1.0) - std::max(x0, double(x)))
                                     * (std::min(y1, y + 1.0) - std::max(y0, double(y)));
                const uint64_t v = read(x, y);
                total += cover;
                // A one-channel value is summed in the alpha slot, so the division by total below
                // serves both kinds of source.
                if (!colour) {
                    alpha += cover * double(v);
                    continue;
                }
                // Alpha sits in the top channel. Its product with the coverage is the weight of
                // the three colours, so a transparent pixel adds nothing to them.
                const double a = double((v >> (3 * bits)) & mask) * cover;
                alpha += a;
                for (int k = 0; k < 3; ++k)
                    ch[k] += a * double((v >> (k * bits)) & mask);
            }
        // Dividing by the covered area, not by the full step squared, keeps a footprint cut at the
        // edge from coming out darker.
        out[3] = alpha / total;
        // The coverage is already inside alpha, so dividing by it alone gives the weighted mean
        // colour. A fully transparent footprint has no colour to recover and yields 0.
        for (int k = 0; k < 3; ++k)
            out[k] = colour && alpha > 0 ? ch[k] / alpha : 0;
    }
};

struct TCase {
    int srcW, srcH, dstW, dstH;
};
// Halving, an odd reduction, a strong one and a reduction of one axis only.
const TCase kCases[] = {{64, 48, 32, 24}, {301, 157, 111, 58}, {200, 90, 23, 10}, {130, 64, 61, 64}};

int64_t stepOf(int src, int dst) { return int64_t(double(src) / double(dst) * 65536.0); }

// Random pixels, with runs of one value so that uniform footprints occur.
template <class Tile>
void randomise(Tile& tile, uint64_t mask, unsigned seed, bool opaqueRuns)
{
    // The fixed seed gives the same image on each run, so a failing pixel can be reproduced.
    std::mt19937_64 rng(seed);
    for (int y = 0; y < tile.height; ++y)
        for (int x = 0; x < tile.width; ++x) {
            uint64_t v = rng() & mask;
            // Every third 8 x 8 block along a row or column gets one constant value: all bits set
            // for colour images, a third of the range otherwise (0x55 for 8 bits). With a mask of
            // 1 the integer division gives 0, so the runs of a 1-bit image are clear.
            if ((x / 8 + y / 8) % 3 == 0)
                v = opaqueRuns ? mask : mask / 3;
            tile.setPixel(x, y, typename Tile::Pixel(v));
        }
}

// Samples each destination pixel and holds it to TReference. The tolerance is in units of one
// channel, so it has to grow with the depth. A failed assertion returns from this helper only, and
// the calling test goes on with its next image.
template <class Tile, class Sample>
void expectNearReference(const Tile& src, const TCase& c, bool colour, int bits, double tolerance,
                         Sample sample)
{
    const int64_t sx = stepOf(c.srcW, c.dstW), sy = stepOf(c.srcH, c.dstH);
    // The reference gets the truncated steps, not the true ratio; otherwise footprints would drift
    // apart towards the right and bottom edges.
    const TReference ref{c.srcW, c.srcH, sx / 65536.0, sy / 65536.0};
    const uint64_t mask = (uint64_t(1) << bits) - 1;
    const auto read = [&](int x, int y) { return uint64_t(src.getPixel(x, y)); };
    for (int dy = 0; dy < c.dstH; ++dy)
        for (int dx = 0; dx < c.dstW; ++dx) {
            typename Tile::Pixel got{};
            ASSERT_TRUE(sample(src, sx, sy, dx, dy, got));
            double want[4];
            ref.average(dx, dy, read, colour, bits, want);
            const uint64_t g = uint64_t(got);
            if (!colour) {
                ASSERT_NEAR(double(g), want[3], tolerance) << dx << "," << dy;
                continue;
            }
            // Each side's colour is multiplied by its own alpha below, so an alpha error adds to
            // the colour error there. At alpha 1, colours 200 and 100 differ by only 0.4 after
            // this, although they are 100 apart as stored.
            const double a = double((g >> (3 * bits)) & mask);
            ASSERT_NEAR(a, want[3], tolerance) << dx << "," << dy;
            // Colours compared premultiplied: a touched pixel's smallest
            // weight moves a faint footprint's colour, not what it shows.
            for (int k = 0; k < 3; ++k)
                ASSERT_NEAR(double((g >> (k * bits)) & mask) * a / double(mask),
                            want[k] * want[3] / double(mask), tolerance * 1.5)
                    << dx << "," << dy << " channel " << k;
        }
}

TEST(AreaSampling, EveryDepthMatchesTheExactAreaAverage)
{
    for (const TCase& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.srcW << "x" << c.srcH << " to " << c.dstW << "x"
                                        << c.dstH);
        CImageTile8 g8(c.srcW, c.srcH);
        randomise(g8, 0xFF, 1, false);
        expectNearReference(g8, c, false, 8, 2.0, sampleAreaTile8);
        CImageTile16 g16(c.srcW, c.srcH);
        randomise(g16, 0xFFFF, 2, false);
        // 65535 / 255 is 257, so this is the 8-bit tolerance of 2 carried over to the 16-bit
        // range.
        expectNearReference(g16, c, false, 16, 2.0 * 257, sampleAreaTile16);
        CImageTile32 g32(c.srcW, c.srcH);
        randomise(g32, 0xFFFFFFFFu, 3, true);
        expectNearReference(g32, c, true, 8, 2.0, sampleAreaTile32);
        CImageTile64 g64(c.srcW, c.srcH);
        randomise(g64, ~uint64_t(0), 4, true);
        expectNearReference(g64, c, true, 16, 2.0 * 257, sampleAreaTile64);
        CImageTile1 g1(c.srcW, c.srcH);
        randomise(g1, 1, 5, false);
        // 1-bit coverage scaled to 0..255.
        const int64_t sx = stepOf(c.srcW, c.dstW), sy = stepOf(c.srcH, c.dstH);
        // Handled apart from expectNearReference because the sampler answers in 0..255 while the
        // reference mean of single bits is in 0..1. A footprint half set has a mean of 0.5 and
        // should give about 127.
        const TReference ref{c.srcW, c.srcH, sx / 65536.0, sy / 65536.0};
        for (int dy = 0; dy < c.dstH; ++dy)
            for (int dx = 0; dx < c.dstW; ++dx) {
                uint8_t got = 0;
                ASSERT_TRUE(sampleAreaTile1(g1, sx, sy, dx, dy, got));
                double want[4];
                ref.average(dx, dy, [&](int x, int y) { return uint64_t(g1.getPixel(x, y)); },
                            false, 1, want);
                ASSERT_NEAR(got, want[3] * 255, 3.0) << dx << "," << dy;
            }
    }
}

TEST(AreaSampling, PlainImagesSampleAsTileImages)
{
    const TCase c{301, 157, 111, 58};
    CImageTile32 tile(c.srcW, c.srcH);
    randomise(tile, 0xFFFFFFFFu, 7, true);
    CImage32 image(c.srcW, c.srcH);
    for (int y = 0; y < c.srcH; ++y)
        for (int x = 0; x < c.srcW; ++x)
            image.setPixel(x, y, tile.getPixel(x, y));
    const int64_t sx = stepOf(c.srcW, c.dstW), sy = stepOf(c.srcH, c.dstH);
    for (int dy = 0; dy < c.dstH; ++dy)
        for (int dx = 0; dx < c.dstW; ++dx) {
            // The two start unequal, so samplers that both left their output untouched would not
            // pass as equal.
            uint32_t a = 0, b = 1;
            ASSERT_TRUE(sampleAreaTile32(tile, sx, sy, dx, dy, a));
            ASSERT_TRUE(sampleAreaImage32(image, sx, sy, dx, dy, b));
            ASSERT_EQ(a, b) << dx << "," << dy;
        }
}

TEST(AreaSampling, EdgeColumnsAndSharedValuesSurvive)
{
    // Only the last column and row set: a reduction that cuts the footprint
    // at the edge still shows them with their real coverage.
    CImageTile8 edge(301, 301);
    for (int i = 0; i < 301; ++i) {
        edge.setPixel(300, i, 255);
        edge.setPixel(i, 300, 255);
    }
    // The step is about 2.007, so pixel 149 covers 298.99 to 300.998. The set column 300 makes up
    // nearly half of that, which gives about 127; a footprint ending at column 300 would give 0.
    const int64_t s = stepOf(301, 150);
    uint8_t v = 0;
    ASSERT_TRUE(sampleAreaTile8(edge, s, s, 149, 10, v));
    EXPECT_GT(v, 64);
    ASSERT_TRUE(sampleAreaTile8(edge, s, s, 10, 149, v));
    EXPECT_GT(v, 64);

    // A uniform footprint returns its value; pixels sharing one alpha keep it.
    CImageTile32 colour(40, 40);
    // Red and blue vary while alpha stays at 0x80. The largest value, 39 * 6 = 234, fits in its
    // byte and cannot spill into the next channel.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            colour.setPixel(x, y, 0x80000000u | uint32_t(x * 6) << 16 | uint32_t(y * 6));
    uint32_t c = 0;
    const int64_t t = stepOf(40, 13);
    for (int d = 0; d < 13; ++d) {
        ASSERT_TRUE(sampleAreaTile32(colour, t, t, d, d, c));
        EXPECT_EQ(c >> 24, 0x80u) << d;
    }
    CImageTile64 flat(40, 40);
    // The four 16-bit channels all differ, so a swapped channel shows as well as one that loses a
    // unit when its alpha weight is divided out again.
    flat.setTileUniform(0, 0, 0x1234567890ABCDEFull);
    uint64_t f = 0;
    ASSERT_TRUE(sampleAreaTile64(flat, t, t, 5, 7, f));
    EXPECT_EQ(f, 0x1234567890ABCDEFull);
    // Transparent pixels give 0 whatever their colour bits.
    CImageTile32 clear(40, 40);
    for (int x = 0; x < 40; ++x)
        clear.setPixel(x, 0, 0x00FF00FFu | uint32_t(x));
    // c still holds a colour with alpha 0x80 from the loop above, so reading 0 afterwards shows
    // that the sampler wrote it.
    ASSERT_TRUE(sampleAreaTile32(clear, t, t, 3, 0, c));
    EXPECT_EQ(c, 0u);
}

TEST(AreaSampling, ScaledCopyWritesEveryTouchedTileOnAnyThreadCount)
{
    CImageTile32 src(700, 300);
    randomise(src, 0xFFFFFFFFu, 9, true);
    // The copy is given sizes, not steps. The exact comparison below therefore relies on it
    // deriving the same truncated steps as stepOf.
    const int64_t sx = stepOf(700, 259), sy = stepOf(300, 111);
    for (bool threaded : {true, false}) {
        SCOPED_TRACE(threaded);
        const bool was = isMultiThreadEnabled();
        setMultiThreadEnabled(threaded);
        CImageTile32 dst(259, 111);
        ASSERT_TRUE(scaleTile32Parallel(dst, src, 0, 0, 259, 111, kSampleArea, nullptr));
        // Put back before the pixel loop, where a mismatch leaves the test at once.
        setMultiThreadEnabled(was);
        for (int y = 0; y < 111; ++y)
            for (int x = 0; x < 259; ++x) {
                uint32_t want = 0;
                (void)sampleAreaTile32(src, sx, sy, x, y, want);
                ASSERT_EQ(dst.getPixel(x, y), want) << x << "," << y;
            }
    }
    // A rectangle limits the pixels written; the rest keeps its fill.
    CImageTile8 g(300, 300);
    randomise(g, 0xFF, 11, false);
    CImageTile8 part(100, 100);
    // The 9 marks pixels the copy has not written. The check at (99, 99) relies on the first tile
    // covering the whole 100 x 100 image.
    part.setTileUniform(0, 0, 9);
    ASSERT_TRUE(scaleRectTile8(part, g, TRect(30, 30, 60, 60), kSampleArea, nullptr));
    EXPECT_EQ(part.getPixel(5, 5), 9);
    EXPECT_EQ(part.getPixel(99, 99), 9);
    // 300 to 100 is a step of exactly 3, so pixel (20, 20) averages source columns and rows 60 to
    // 62.
    uint8_t v = 0;
    (void)sampleAreaTile8(g, stepOf(300, 100), stepOf(300, 100), 20, 20, v);
    EXPECT_EQ(part.getPixel(20, 20), v);
}

TEST(AreaSampling, WholeMultiplesAndOtherKindsCopyByNearest)
{
    CImageTile16 src(50, 40);
    randomise(src, 0xFFFF, 13, false);
    CImageTile16 twice(100, 80);
    // Area sampling is asked for, but an exact doubling has nothing to average: each source pixel
    // must appear unchanged as a 2 x 2 block.
    ASSERT_TRUE(scaleTile16Parallel(twice, src, 0, 0, 100, 80, kSampleArea, nullptr));
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 100; ++x)
            ASSERT_EQ(twice.getPixel(x, y), src.getPixel(x / 2, y / 2)) << x << "," << y;
    // Nearest reads the footprint's centre; values equal to an absent
    // tile's fill leave the tile absent.
    CImageTile64 empty(300, 300);
    CImageTile64 small(100, 100);
    ASSERT_TRUE(scaleTile64Parallel(small, empty, 0, 0, 100, 100, kSampleNearest, nullptr));
    EXPECT_EQ(small.tile(0, 0), nullptr);
    // An empty source or destination is a no-op.
    CImageTile8 none;
    CImageTile8 dst(10, 10);
    // Copying from an empty image counts as success and leaves the destination without content,
    // whereas the single-pixel sampler below reports false.
    EXPECT_TRUE(scaleTile8Parallel(dst, none, 0, 0, 10, 10, kSampleArea, nullptr));
    EXPECT_FALSE(dst.hasContent());
    // Starts at 1 so that the final 0 proves the output is cleared even when sampling fails.
    uint8_t v = 1;
    EXPECT_FALSE(sampleAreaTile8(none, 65536, 65536, 0, 0, v));
    EXPECT_EQ(v, 0);
}

// Image Size's area kind averages on every depth: a one-pixel checkerboard
// halved becomes its mean.
TEST(AreaSampling, ResizingByAreaAveragesEveryDepth)
{
    // 61 to 30 is a step of about 2.03, so footprints do not line up with pairs of squares and the
    // mean is only nearly exact.
    CImageTile32 board32(61, 41);
    CImageTile64 board64(61, 41);
    CImageTile16 board16(61, 41);
    for (int y = 0; y < 41; ++y)
        for (int x = 0; x < 61; ++x) {
            const bool on = (x + y) & 1;
            // Half the squares hold 0xF0 and half 0, so the mean is 0x78; at 16 bits 0xF000
            // likewise gives 0x7800. Every colour pixel is opaque, so alpha must stay at its
            // maximum exactly.
            board32.setPixel(x, y, on ? 0xFF0000F0u : 0xFF000000u);
            board64.setPixel(x, y, (uint64_t(0xFFFF) << 48) | (on ? 0xF000u : 0u));
            board16.setPixel(x, y, on ? 0xF000 : 0);
        }
    CImageTile32 half32(30, 20);
    CImageTile64 half64(30, 20);
    CImageTile16 half16(30, 20);
    ASSERT_TRUE(resampleTiles(half32, board32, kSampleArea, nullptr));
    ASSERT_TRUE(resampleTiles(half64, board64, kSampleArea, nullptr));
    ASSERT_TRUE(resampleTiles(half16, board16, kSampleArea, nullptr));
    for (int y = 0; y < 19; ++y)
        for (int x = 0; x < 29; ++x) {
            ASSERT_EQ(half32.getPixel(x, y) >> 24, 0xFFu);
            ASSERT_NEAR(int(half32.getPixel(x, y) & 0xFF), 0x78, 2) << x << "," << y;
            ASSERT_NEAR(int(half64.getPixel(x, y) & 0xFFFF), 0x7800, 2 * 257) << x << "," << y;
            ASSERT_NEAR(int(half16.getPixel(x, y)), 0x7800, 2 * 257) << x << "," << y;
        }
}

TEST(AreaSampling, OneBitIntoCoverage)
{
    // Columns 0 to 29 are set and the step is 3.2. Pixel 0 covers only set columns, pixel 19 (60.8
    // to 64) only clear ones, and pixel 9 straddles the border.
    CImage1 src(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 30; ++x)
            src.setPixel(x, y, 1);
    CImage8 dst(20, 20);
    ASSERT_TRUE(scaleImage1ToImage8(dst, src, 0, 0, 20, 20, kSampleArea, nullptr));
    EXPECT_EQ(dst.getPixel(0, 5), 255);
    EXPECT_EQ(dst.getPixel(19, 5), 0);
    EXPECT_NEAR(dst.getPixel(9, 5), 255 * 1.2 / 3.2, 3); // 28.8 .. 32, set up to 30
    CImageTile1 tile(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 30; ++x)
            tile.setPixel(x, y, 1);
    CImage8 same(20, 20);
    // The same bits held in tiles must give exactly the same coverage as the plain image.
    ASSERT_TRUE(scaleTile1ToImage8(same, tile, 0, 0, 20, 20, kSampleArea, nullptr));
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(same.getPixel(x, y), dst.getPixel(x, y));
    // Nearest: a set pixel is 255.
    CImage8 near(20, 20);
    // Pixel 8 has its centre at 8.5 * 3.2 = 27.2, inside the set columns; pixel 9 has it at 9.5 *
    // 3.2 = 30.4, in the first clear one. No value between 0 and 255 arises here.
    ASSERT_TRUE(scaleImage1ToImage8(near, src, 0, 0, 20, 20, kSampleNearest, nullptr));
    EXPECT_EQ(near.getPixel(8, 5), 255); // centre 28.8
    EXPECT_EQ(near.getPixel(9, 5), 0);   // centre 30.4
}

} // namespace
} // namespace vemo
