// The traditional pattern generators: the size of one repeat for cell sizes
// that are odd or not multiples of 8, pixels worked out by hand for the
// patterns of plain rectangles, the two ways of drawing the counting-rod
// bars, the dot radius limits, and backgrounds that stay transparent.
#include "filter/wagara.h"

#include <gtest/gtest.h>

#include <set>

namespace vemo {
namespace {

constexpr uint32_t kInk = 0xFF102030u;
constexpr uint32_t kPaper = 0xFFF0E0D0u;

CImage32 pattern(int index, int size, uint32_t background = kPaper, int density = 40)
{
    CImage32 image;
    EXPECT_TRUE(drawWagaraPattern(image, index, size, kInk, background, density));
    return image;
}

bool sameImage(const CImage32& a, const CImage32& b)
{
    if (a.width != b.width || a.height != b.height)
        return false;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (a.getPixel(x, y) != b.getPixel(x, y))
                return false;
    return true;
}

TEST(WagaraPatterns, RepeatSizesByCell)
{
    // {index, cell, width, height}, worked by hand from the repeat rules.
    const int cases[][4] = {
        {0, 9, 18, 9},     {1, 13, 26, 13},   {2, 9, 9, 9},      {3, 13, 13, 13},
        {4, 12, 24, 24},   {5, 33, 70, 96},   {6, 33, 70, 128},  {5, 13, 26, 36},
        {7, 32, 32, 55},   {7, 13, 13, 22},   {8, 9, 18, 18},    {9, 13, 13, 13},
        {10, 9, 9, 9},     {11, 32, 54, 96},  {11, 13, 20, 36},  {12, 9, 18, 18},
        {13, 32, 110, 64}, {13, 13, 45, 26},  {14, 32, 32, 80},  {14, 13, 13, 32},
        {15, 9, 9, 9},     {16, 32, 69, 80},  {16, 13, 28, 33},  {17, 9, 9, 9},
        {18, 13, 13, 13},
    };
    for (const auto& c : cases) {
        const CImage32 image = pattern(c[0], c[1]);
        EXPECT_EQ(image.width, c[2]) << "pattern " << c[0] << " cell " << c[1];
        EXPECT_EQ(image.height, c[3]) << "pattern " << c[0] << " cell " << c[1];
    }
    CImage32 lines;
    drawWagaraDiagonalLines(lines, 10, kInk, kPaper, 1);
    EXPECT_EQ(lines.width, 21);
    EXPECT_EQ(lines.height, 10);
    CImage32 untouched(3, 3);
    EXPECT_FALSE(drawWagaraPattern(untouched, 19, 32, kInk, kPaper, 40));
    EXPECT_FALSE(drawWagaraPattern(untouched, -1, 32, kInk, kPaper, 40));
    EXPECT_EQ(untouched.width, 3);
}

TEST(WagaraPatterns, RectanglePatternsByHand)
{
    struct TPixel {
        int index, cell, x, y;
        uint32_t expected;
    };
    const TPixel cases[] = {
        // Checker board of cell 8: the top-left and bottom-right cells.
        {12, 8, 0, 0, kInk},  {12, 8, 7, 7, kInk},   {12, 8, 8, 0, kPaper}, {12, 8, 0, 8, kPaper},
        {12, 8, 15, 15, kInk},
        // Stripes of the odd cell 9 take 9 / 2 = 4 columns or rows.
        {17, 9, 3, 8, kInk},  {17, 9, 4, 0, kPaper}, {18, 9, 8, 3, kInk},   {18, 9, 0, 4, kPaper},
        // Counting-rod bars of cell 32 (a multiple of 8): rectangles of
        // e = 4 rows from x = f = 2, 28 long, every 8 rows; the upright
        // quarter at (32, 0).
        {4, 32, 2, 2, kInk},  {4, 32, 29, 5, kInk},  {4, 32, 30, 5, kPaper}, {4, 32, 1, 2, kPaper},
        {4, 32, 2, 6, kPaper}, {4, 32, 2, 26, kInk}, {4, 32, 34, 2, kInk},   {4, 32, 34, 1, kPaper},
        {4, 32, 34 + 24, 29, kInk}, {4, 32, 2 + 32, 2 + 32, kInk},
        // Hound's tooth of cell 8: the full square at (0, 8), the first
        // polygon's top row from x = 4.
        {8, 8, 0, 8, kInk},   {8, 8, 7, 15, kInk},   {8, 8, 5, 0, kInk},    {8, 8, 3, 0, kPaper},
    };
    for (const TPixel& c : cases)
        EXPECT_EQ(pattern(c.index, c.cell).getPixel(c.x, c.y), c.expected)
            << "pattern " << c.index << " cell " << c.cell << " at " << c.x << "," << c.y;
}

TEST(WagaraPatterns, CountingRodBarsAtRealCoordinatesOffTheEighths)
{
    // Cell 12: the bars run from 0.75 to 2.25 (and every 3 rows), so row 0
    // stays clear and rows 1 and 2 are drawn. Integer rectangles would give
    // e = 1 and f = 0: a bar on row 0 and none on row 1.
    const CImage32 real = pattern(4, 12);
    EXPECT_EQ(real.getPixel(5, 0), kPaper);
    EXPECT_EQ(real.getPixel(5, 1), kInk);
    EXPECT_EQ(real.getPixel(5, 2), kInk);
    EXPECT_EQ(real.getPixel(5, 3), kPaper);
    CImage32 plain;
    drawWagaraSankiKuzushi(plain, 12, kInk, kPaper, 0); // no antialias: integer rectangles
    EXPECT_EQ(plain.getPixel(5, 0), kInk);
    EXPECT_EQ(plain.getPixel(5, 1), kPaper);
}

TEST(WagaraPatterns, HalvedSizesAndDotLimits)
{
    // The arrows take half the cell by integer division: 32 and 33 draw alike.
    EXPECT_TRUE(sameImage(pattern(5, 32), pattern(5, 33)));
    EXPECT_TRUE(sameImage(pattern(6, 32), pattern(6, 33)));
    // Dot radius: 0.025 of the cell up to density 5, half the cell from 100 up.
    EXPECT_TRUE(sameImage(pattern(9, 40, kPaper, 0), pattern(9, 40, kPaper, 4)));
    EXPECT_TRUE(sameImage(pattern(9, 40, kPaper, 100), pattern(9, 40, kPaper, 250)));
    EXPECT_FALSE(sameImage(pattern(9, 40, kPaper, 50), pattern(9, 40, kPaper, 100)));
    // At density 100 the dots of radius 20 meet: the centre and the corner
    // are ink, and so is the middle of the top edge (both dots reach it).
    const CImage32 dots = pattern(9, 40, kPaper, 100);
    EXPECT_EQ(dots.getPixel(20, 20), kInk);
    EXPECT_EQ(dots.getPixel(0, 0), kInk);
    EXPECT_EQ(dots.getPixel(20, 2) >> 24, 0xFFu);
}

TEST(WagaraPatterns, TransparentBackgroundStaysClear)
{
    for (int index = 0; index < kWagaraPatternCount; ++index)
        for (int cell : {9, 16, 21}) {
            const CImage32 image = pattern(index, cell, 0u, 40);
            int clear = 0, ink = 0;
            std::set<uint32_t> colours;
            for (int y = 0; y < image.height; ++y)
                for (int x = 0; x < image.width; ++x) {
                    const uint32_t p = image.getPixel(x, y);
                    if (p == 0)
                        ++clear;
                    else if ((p >> 24) == 0)
                        colours.insert(p); // a transparent pixel that is not 0
                    else {
                        ++ink;
                        if ((p & 0xFFFFFFu) != (kInk & 0xFFFFFFu))
                            colours.insert(p);
                    }
                }
            EXPECT_GT(clear, 0) << "pattern " << index << " cell " << cell;
            EXPECT_GT(ink, 0) << "pattern " << index << " cell " << cell;
            EXPECT_TRUE(colours.empty()) << "pattern " << index << " cell " << cell << ": "
                                         << std::hex << *colours.begin();
        }
}

TEST(WagaraPatterns, ObliqueDirections)
{
    TPointD d[4];
    obliqueDirections(4.0, d);
    const double s = 4.0 * 0.8660254037844386;
    const double expected[4][2] = {{s, -2.0}, {s, 2.0}, {-s, 2.0}, {-s, -2.0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(d[i].x, expected[i][0], 1e-12) << i;
        EXPECT_NEAR(d[i].y, expected[i][1], 1e-12) << i;
    }
}

} // namespace
} // namespace vemo
