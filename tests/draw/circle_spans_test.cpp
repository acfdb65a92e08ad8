// Hard circles by spans into 1- and 16-bit tile images: the rows and span
// ends the circle gives, the refusals, the maximum plot, and agreement with
// the sub-sampled hard dab away from the edge.
#include "draw/circle_spans.h"

#include "draw/dab_soft.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace vemo;

// The set columns of row y, as first and last; (-1, -1) for none.
template <class Grid>
std::pair<int, int> rowSpan(const Grid& g, int y)
{
    int first = -1, last = -1;
    for (int x = 0; x < g.width; ++x)
        if (g.getPixel(x, y) != 0) {
            if (first < 0)
                first = x;
            last = x;
        }
    return {first, last};
}

TEST(CircleSpans, RowsAreTestedAtTheirTopEdgeAndSpansTruncated)
{
    struct Case {
        TDabPoint dab;
        int row, first, last;
    };
    const Case cases[] = {
        {{10, 10, 3}, 6, -1, -1},        {{10, 10, 3}, 7, -1, -1}, // d2 = 0 skips the top row
        {{10, 10, 3}, 10, 7, 13},        {{10, 10, 3}, 12, 7, 12}, {{10, 10, 3}, 13, -1, -1},
        {{1, 10, 3}, 10, 0, 4}, // half outside the left edge: from column 0
        {{10.5, 10.5, 0.5}, 10, -1, -1},
    };
    for (const Case& c : cases) {
        CImageTile16 g16;
        CImageTile1 g1;
        ASSERT_TRUE(g16.resize(40, 30));
        ASSERT_TRUE(g1.resize(40, 30));
        TDabPaint16 p16;
        p16.value = 1000;
        TDabPaint8 p1;
        p1.value = 1;
        EXPECT_TRUE(fillCircleTile16(p16, g16, c.dab));
        EXPECT_TRUE(fillCircleTile1(p1, g1, c.dab));
        const std::pair<int, int> want{c.first, c.last};
        EXPECT_EQ(rowSpan(g16, c.row), want) << c.dab.x << "," << c.dab.y << " row " << c.row;
        EXPECT_EQ(rowSpan(g1, c.row), want) << c.dab.x << "," << c.dab.y << " row " << c.row;
        if (c.first >= 0) {
            EXPECT_EQ(g16.getPixel(c.first, c.row), 1000);
        }
    }
}

TEST(CircleSpans, RefusesDabsWithoutAreaOrOutsideTheImage)
{
    const TDabPoint cases[] = {{10, 10, 0}, {10, 10, -2}, {-20, 10, 3},
                               {10, 90, 3}, {NAN, 10, 3}, {10, 10, NAN}};
    for (const TDabPoint& dab : cases) {
        CImageTile16 g;
        ASSERT_TRUE(g.resize(40, 30));
        EXPECT_FALSE(fillCircleTile16(TDabPaint16(), g, dab))
            << dab.x << "," << dab.y << "," << dab.radius;
        EXPECT_FALSE(g.hasContent());
    }
}

TEST(CircleSpans, TheMaximumPlotKeepsHigherValuesAndTheOneBitFillClearsToo)
{
    CImageTile16 g;
    ASSERT_TRUE(g.resize(40, 30));
    g.setPixel(10, 10, 60000);
    g.setPixel(11, 10, 100);
    TDabPaint16 p;
    p.value = 65535;
    p.opacity = 32768;
    p.maxMode = 1;
    ASSERT_TRUE(fillCircleTile16(p, g, {10, 10, 4}));
    EXPECT_EQ(g.getPixel(10, 10), 60000);
    EXPECT_EQ(g.getPixel(11, 10), 32768);

    CImageTile1 bits;
    ASSERT_TRUE(bits.resize(40, 30));
    TDabPaint8 one;
    one.value = 1;
    ASSERT_TRUE(fillCircleTile1(one, bits, {20, 15, 6}));
    one.value = 2; // bit 0 clear
    ASSERT_TRUE(fillCircleTile1(one, bits, {20, 15, 3}));
    EXPECT_EQ(bits.getPixel(20, 15), 0);
    EXPECT_EQ(bits.getPixel(20, 11), 1);
}

// The eraser's hard dab by spans against the sub-sampled hard dab: every
// pixel whose centre lies more than one and a half pixels from the circle
// is set by both or by neither. Nearer the edge the two roundings may
// differ: the spans test each row at its top edge and truncate their ends
// (up to a pixel), the sub-sampled dab tests whole pixels on large dabs.
TEST(CircleSpans, AgreesWithTheSubSampledHardDabAwayFromTheEdge)
{
    const double radii[] = {1.5, 4.0, 7.3, 20.0, 61.7};
    const double offsets[] = {0.0, 0.25, 0.5, 0.75};
    for (double r : radii)
        for (double ox : offsets)
            for (double oy : offsets) {
                const TDabPoint dab{140.0 + ox, 70.0 + oy, r};
                TDabPaint16 p;
                p.value = 65535;
                p.maxMode = 1;
                CImageTile16 spans, sampled;
                ASSERT_TRUE(spans.resize(300, 200));
                ASSERT_TRUE(sampled.resize(300, 200));
                ASSERT_TRUE(fillCircleTile16(p, spans, dab));
                ASSERT_TRUE(drawSoftDabTile16(p, sampled, dab, TDabTarget()));
                int differing = 0;
                for (int y = 0; y < 200; ++y)
                    for (int x = 0; x < 300; ++x) {
                        const double d = std::hypot(x + 0.5 - dab.x, y + 0.5 - dab.y);
                        const bool a = spans.getPixel(x, y) != 0, b = sampled.getPixel(x, y) != 0;
                        if (a != b) {
                            ++differing;
                            EXPECT_LE(std::fabs(d - r), 1.5) << "r " << r << " at " << dab.x << ","
                                                             << dab.y << " pixel " << x << "," << y;
                        }
                        if (a) {
                            EXPECT_EQ(spans.getPixel(x, y), 65535);
                        }
                    }
                // The edge differs by a thin ring at most.
                EXPECT_LE(differing, int(2 * 3.1416 * (r + 1) * 2) + 4) << r;
            }
}

} // namespace
