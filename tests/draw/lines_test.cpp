// Thin lines: which pixels each line plots and with what opacity, against a
// reference that plots the expected pixels one by one.
#include "draw/lines.h"

#include "blend/pixel_blend32.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace vemo {
namespace {

// Compares drawn lines with a second image that holds the expected pixels. For single lines the
// expected image is built with blendPixel, from TPlot lists or a simple loop; for double lines it
// comes from two separate drawLine or drawLineAA calls, one shifted by a pixel. Both images must
// start with the same content, and sameImage gives the verdict. The line paint is checked apart
// from the images, value by value against pixelBlend32Plot.
struct TPlot {
    int x;
    int y;
    int opacity;
};

// Returns a bool and reports nothing itself, so that tests can also demand a difference. It reads
// by the size of a, so both images must have the same size, and it compares values only: whether a
// tile exists has to be checked separately.
template <class Image>
bool sameImage(const Image& a, const Image& b)
{
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (a.getPixel(x, y) != b.getPixel(x, y))
                return false;
    return true;
}

TEST(LinesTest, AntialiasedLinesShareTheMinorDriftBetweenTwoPixels)
{
    // At each step the opacity is split by the drift across the line. For (0, 0) to (3, 1) the
    // line is at y = 1/3 in column 1, so row 0 gets 255 x 2/3 = 170 and row 1 gets 85. Opacity
    // given per end runs evenly between them, so 0 to 100 has 50 in the middle, and it stays with
    // its end when the ends are swapped.
    const struct {
        const char* what;
        double x1, y1;
        int o1;
        double x2, y2;
        int o2;
        std::vector<TPlot> plots;
    } cases[] = {
        {"flat", 2, 5, 255, 4, 5, 255, {{2, 5, 255}, {3, 5, 255}, {4, 5, 255}}},
        {"fractions dropped",
         2.9,
         5.7,
         255,
         4.9,
         5.2,
         255,
         {{2, 5, 255}, {3, 5, 255}, {4, 5, 255}}},
        {"one in three",
         0,
         0,
         255,
         3,
         1,
         255,
         {{0, 0, 255}, {1, 0, 170}, {1, 1, 85}, {2, 0, 85}, {2, 1, 170}, {3, 1, 255}}},
        {"ends swapped keep their opacities",
         3,
         1,
         255,
         0,
         0,
         255,
         {{0, 0, 255}, {1, 0, 170}, {1, 1, 85}, {2, 0, 85}, {2, 1, 170}, {3, 1, 255}}},
        {"steep", 4, 1, 200, 4, 3, 200, {{4, 1, 200}, {4, 2, 200}, {4, 3, 200}}},
        {"opacity runs along", 1, 2, 0, 3, 2, 100, {{1, 2, 0}, {2, 2, 50}, {3, 2, 100}}},
        {"opacity runs back", 3, 2, 0, 1, 2, 100, {{1, 2, 100}, {2, 2, 50}, {3, 2, 0}}},
        {"clipped on the right", 6, 2, 255, 12, 2, 255, {{6, 2, 255}, {7, 2, 255}}},
    };
    for (const auto& c : cases) {
        // New images for each case, since plots left from an earlier line would be blended over.
        CImageTile8 image(8, 8), expected(8, 8);
        EXPECT_TRUE(drawLineAA(image, c.x1, c.y1, c.o1, c.x2, c.y2, c.o2, 240)) << c.what;
        for (const TPlot& p : c.plots)
            expected.blendPixel(p.x, p.y, 240, p.opacity);
        EXPECT_TRUE(sameImage(image, expected)) << c.what;
    }
}

TEST(LinesTest, EachColumnOfALongFadeTakesItsIndexAsOpacity)
{
    CImage32 image(256, 1), expected(256, 1); // one row: the weight-0 row below is outside
    image.fill(0);
    expected.fill(0);
    // The line has 255 steps and the opacity rises by 255, so each column gains exactly 1. An
    // error that adds up along the line would show in the later columns.
    ASSERT_TRUE(drawLineAA(image, 0, 0, 0, 255, 0, 255, 0xff102030u));
    for (int x = 0; x < 256; ++x)
        expected.blendPixel(x, 0, 0xff102030u, x);
    EXPECT_TRUE(sameImage(image, expected));
}

TEST(LinesTest, PlotsOntoAbsentTilesCreateThemOnlyWhenTheValueDiffers)
{
    CImageTile8 image(256, 256);
    // Row 127 is the last row of the upper tile, so the second pixel of each pair, with weight 0,
    // falls in the tile below.
    ASSERT_TRUE(drawLineAA(image, 2, 127, 255, 9, 127, 255, 0));
    EXPECT_EQ(image.tile(0, 0), nullptr); // the fill value already
    ASSERT_TRUE(drawLineAA(image, 2, 127, 255, 9, 127, 255, 90));
    EXPECT_NE(image.tile(0, 0), nullptr);
    // The weight-0 plots one row down still make the tile below.
    ASSERT_NE(image.tile(0, 1), nullptr);
    // The weight-0 plot created the tile but must leave its values unchanged.
    EXPECT_EQ(image.getPixel(5, 128), 0);
    EXPECT_EQ(image.getPixel(5, 127), 90);
}

TEST(LinesTest, LinesThatMissTheTargetDrawNothing)
{
    // The first two lines lie wholly outside the 8 x 8 image, one left of column 0 and one below
    // row 7. In the third, 1e308 * 10 overflows to infinity, which must be refused before it is
    // turned into a pixel position.
    const struct {
        const char* what;
        double x1, y1, x2, y2;
    } cases[] = {
        {"left", -9, 1, -2, 6},
        {"below", 1, 9, 6, 12},
        {"not finite", 1, 1, 1e308 * 10, 3},
    };
    for (const auto& c : cases) {
        CImageTile8 tiles(8, 8);
        CImage32 plain(8, 8), clean(8, 8);
        plain.fill(0);
        clean.fill(0);
        EXPECT_FALSE(drawLineAA(tiles, c.x1, c.y1, 255, c.x2, c.y2, 255, 9)) << c.what;
        EXPECT_FALSE(drawLine(plain, c.x1, c.y1, c.x2, c.y2, 0xffffffffu, 255)) << c.what;
        // A miss must not even create a tile, which comparing pixel values would not show.
        EXPECT_EQ(tiles.tile(0, 0), nullptr) << c.what;
        EXPECT_TRUE(sameImage(plain, clean)) << c.what;
    }
}

TEST(LinesTest, PlainLinesRoundTheStartAndCountTheTruncatedSpan)
{
    CImage32 image(8, 8), expected(8, 8);
    image.fill(0);
    expected.fill(0);
    // The start 0.6 rounds to column 1. The ends cut to 0 and 3 give a span of 3, so four pixels
    // are plotted and the line reaches column 4, one past the cut end.
    ASSERT_TRUE(drawLine(image, 0.6, 2, 3.4, 2, 0xff000000u, 255));
    for (int x = 1; x <= 4; ++x)
        expected.blendPixel(x, 2, 0xff000000u, 255);
    EXPECT_TRUE(sameImage(image, expected));
}

TEST(LinesTest, OneBitLinesSetTheBitFromHalfOpacity)
{
    const struct {
        int opacity;
        int value;
        bool drawn;
    } cases[] = {{127, 1, false}, {128, 1, true}, {255, 3, true}};
    for (const auto& c : cases) {
        CImageTile1 image(8, 8);
        // The result is true even at opacity 127, where no bit is set: it tells that the line
        // meets the image, not that a pixel changed.
        ASSERT_TRUE(drawLine(image, 1, 1, 5, 1, c.value, c.opacity));
        // A value of 3 also reads back as 1, since a pixel holds a single bit.
        EXPECT_EQ(image.getPixel(3, 1), c.drawn ? 1 : 0) << c.opacity;
        EXPECT_EQ(image.getPixel(3, 2), 0) << c.opacity;
    }
}

// The two lines of a pair are walked together; every pixel must still come
// out as if the first line were drawn whole and then the second, over
// opaque and half-clear pixels, for lines cut at the image's edges and
// lines with far-off ends.
TEST(LinesTest, DoubleLinesMatchTheirTwoLinesDrawnInTurn)
{
    const struct {
        const char* what;
        double x1, y1, x2, y2;
    } cases[] = {
        {"horizontal", -5, 7.4, 60, 7.4},
        {"vertical", 11.6, 40, 11.6, -3},
        {"diagonal", 0, 0, 39, 29},
        {"nearly 45 degrees, cut", -10.3, -9.9, 50.2, 49.7},
        {"steep, off the bottom", 30.5, 2.2, 25.1, 80},
        {"shallow, off both sides", -100, 3, 140, 27.5},
        {"far-off ends", -1e7, 15, 1e7, 16},
        {"ends on the last row and column", 39, 0, 0, 29},
        {"one pixel", 4.2, 4.7, 4.4, 4.9},
    };
    CImage32 background(40, 30);
    for (int y = 0; y < background.height; ++y)
        for (int x = 0; x < background.width; ++x) {
            // Each seventh diagonal is half clear, so a line crosses both kinds of pixel and both
            // ways of blending are used.
            const uint32_t a = (x + y) % 7 == 0 ? 0x80u : 0xFFu;
            // The product is cut to 24 bits so that it cannot spill into the alpha.
            background.setPixel(x, y, (a << 24) | ((uint32_t(x * 97 + y * 31) * 40503u) & 0xFFFFFFu));
        }
    for (const auto& c : cases)
        for (int opacity : {90, 255}) {
            CImage32 image(40, 30), expected(40, 30);
            (void)image.copyFrom(background);
            (void)expected.copyFrom(background);
            const bool drawn = drawDoubleLine(image, c.x1, c.y1, c.x2, c.y2, 0xff102030u,
                                              0x80f0e0d0u, opacity);
            // The second line lies one pixel down when the line is longer in x, and one pixel
            // right otherwise, ties included. The conditional picks which of the two variables is
            // set to 1.
            double dx = 0, dy = 0;
            (std::abs(c.x1 - c.x2) > std::abs(c.y1 - c.y2) ? dy : dx) = 1;
            // Both results are stored before they are combined. Written as one expression with ||,
            // the second line would not be drawn once the first had succeeded.
            const bool first = drawLine(expected, c.x1, c.y1, c.x2, c.y2, 0xff102030u, opacity);
            const bool second = drawLine(expected, c.x1 + dx, c.y1 + dy, c.x2 + dx, c.y2 + dy,
                                         0x80f0e0d0u, opacity);
            // The pair counts as drawn when either line meets the image, even if the other lies
            // wholly outside.
            EXPECT_EQ(drawn, first || second) << c.what;
            EXPECT_TRUE(sameImage(image, expected)) << c.what << " at " << opacity;
            // Guards against a match between two images on which nothing was drawn.
            EXPECT_FALSE(sameImage(image, background)) << c.what;
        }
}

// A line's paint, worked out once, plots every pixel as pixelBlend32Plot
// does: every channel value under every opacity over every pixel value for
// an opaque colour over opaque pixels, and translucent colours and pixels.
TEST(LinesTest, APaintWorkedOutOnceForALinePlotsAsThePixelPlot)
{
    // Differences are counted and checked once at the end, because the loops make 256 x 256 x 256,
    // about 16.8 million, comparisons.
    long mismatches = 0;
    for (unsigned o = 0; o < 256; ++o)
        for (uint32_t s = 0; s < 256; ++s) {
            // As s runs from 0 to 255, each colour channel takes all 256 values, in a different
            // order per channel.
            const uint32_t colour = 0xFF000000u | s << 16 | (255 - s) << 8 | (s ^ 0x5Au);
            // Built outside the loop over d, so one paint serves 256 pixels, as it does along a
            // line.
            const TPlotPaint32 paint(colour, o);
            for (uint32_t d = 0; d < 256; ++d) {
                // The factor 7 is odd, so d * 7 cut to 8 bits also passes through all 256 values.
                const uint32_t under = 0xFF000000u | d << 16 | ((d * 7) & 255u) << 8 | (255 - d);
                uint32_t got = under, want = under;
                paint.apply(got);
                pixelBlend32Plot(want, colour, o);
                mismatches += got != want ? 1 : 0;
            }
        }
    EXPECT_EQ(mismatches, 0);
    // Covers what the loops above leave out: colours and pixels that are half or fully clear, at
    // no, partial and full opacity.
    for (const uint32_t colour : {0x80F0E0D0u, 0x00123456u, 0xFF102030u})
        for (const uint32_t under : {0x00000000u, 0x40FFFFFFu, 0xC0336699u, 0xFFFFFFFFu})
            for (unsigned o : {0u, 90u, 255u}) {
                uint32_t got = under, want = under;
                TPlotPaint32(colour, o).apply(got);
                pixelBlend32Plot(want, colour, o);
                EXPECT_EQ(got, want) << std::hex << colour << " over " << under << " at " << o;
            }
}

TEST(LinesTest, DoubleLinesRepeatOnePixelDownOrRight)
{
    const struct {
        const char* what;
        double x1, y1, x2, y2;
        double dx, dy;
    } cases[] = {
        {"x-major goes down", 0, 0, 10, 3, 0, 1},
        {"a tie goes right", 0, 0, 3, 3, 1, 0},
        {"y-major goes right", 2, 0, 4, 9, 1, 0},
    };
    for (const auto& c : cases) {
        CImage32 image(12, 12), expected(12, 12);
        image.fill(0);
        expected.fill(0);
        ASSERT_TRUE(drawDoubleLine(image, c.x1, c.y1, c.x2, c.y2, 0xff000000u, 0xffffffffu, 255));
        (void)drawLine(expected, c.x1, c.y1, c.x2, c.y2, 0xff000000u, 255);
        (void)drawLine(expected, c.x1 + c.dx, c.y1 + c.dy, c.x2 + c.dx, c.y2 + c.dy, 0xffffffffu,
                       255);
        EXPECT_TRUE(sameImage(image, expected)) << c.what;

        // The images are used again, so the plain lines must be cleared before the antialiased
        // pair is drawn.
        image.fill(0);
        expected.fill(0);
        // An antialiased line can spread over two pixels across its direction, so the shifted line
        // can overlap it. Such shared pixels must be blended twice, as the two separate calls do.
        ASSERT_TRUE(drawDoubleLineAA(image, c.x1, c.y1, c.x2, c.y2, 0xff336699u, 180));
        (void)drawLineAA(expected, c.x1, c.y1, 180, c.x2, c.y2, 180, 0xff336699u);
        (void)drawLineAA(expected, c.x1 + c.dx, c.y1 + c.dy, 180, c.x2 + c.dx, c.y2 + c.dy, 180,
                         0xff336699u);
        EXPECT_TRUE(sameImage(image, expected)) << c.what;

        // The two-pixel line: the same pair in one colour, on a plain image
        // and across the tiles of a tile image.
        image.fill(0);
        drawLine2px(image, c.x1, c.y1, c.x2, c.y2, 0xff102030u, 200);
        // A reference of its own, because expected now holds the antialiased pair.
        CImage32 pair(12, 12);
        pair.fill(0);
        (void)drawLine(pair, c.x1, c.y1, c.x2, c.y2, 0xff102030u, 200);
        (void)drawLine(pair, c.x1 + c.dx, c.y1 + c.dy, c.x2 + c.dx, c.y2 + c.dy, 0xff102030u, 200);
        EXPECT_TRUE(sameImage(image, pair)) << c.what;
        // Moved right by 120, the first case runs from column 120 to 130 and so crosses from one
        // tile into the next at column 128.
        CImageTile32 tiles(300, 12), tilePair(300, 12);
        drawLine2px(tiles, c.x1 + 120, c.y1, c.x2 + 120, c.y2, 0xff102030u, 200);
        (void)drawLine(tilePair, c.x1 + 120, c.y1, c.x2 + 120, c.y2, 0xff102030u, 200);
        (void)drawLine(tilePair, c.x1 + 120 + c.dx, c.y1 + c.dy, c.x2 + 120 + c.dx, c.y2 + c.dy,
                       0xff102030u, 200);
        EXPECT_TRUE(sameImage(tiles, tilePair)) << c.what;
        // The line's first pixel must be painted, otherwise two empty images would pass the
        // comparison.
        EXPECT_NE(tiles.getPixel(int(c.x1) + 120, int(c.y1)), 0u) << c.what;
    }
}

} // namespace
} // namespace vemo
