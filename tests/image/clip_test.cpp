#include "image/clip.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

namespace vemo {
namespace {

TEST(ClipRectToSize, Table)
{
    struct Case {
        int x, y, w, h;
        bool ok;
        int ex, ey, ew, eh;
    };
    const Case cases[] = {
        {-3, 2, 5, 20, true, 0, 2, 2, 8},
        {10, 0, 5, 5, false, 10, 0, 5, 5},
        {0, 10, 5, 5, false, 0, 10, 5, 5},
        {-5, 0, 5, 5, false, -5, 0, 5, 5}, // right edge on 0
        {0, 0, 0, 5, false, 0, 0, 0, 5},
        {0, 0, 5, -1, false, 0, 0, 5, -1},
        {2, 3, 4, 4, true, 2, 3, 4, 4},
        {-100, -100, 300, 300, true, 0, 0, 10, 10},
        {9, 9, 1, 1, true, 9, 9, 1, 1},
        // Sums that overflow int must not wrap into the image.
        {INT_MAX - 2, 0, 10, 10, false, INT_MAX - 2, 0, 10, 10},
        {INT_MIN, 0, INT_MAX, 5, false, INT_MIN, 0, INT_MAX, 5},
        {-5, -5, INT_MAX, INT_MAX, true, 0, 0, 10, 10},
    };
    for (const Case& c : cases) {
        int x = c.x, y = c.y, w = c.w, h = c.h;
        EXPECT_EQ(clipRectToSize(10, 10, x, y, w, h), c.ok) << c.x << "," << c.y << "," << c.w
                                                            << "," << c.h;
        EXPECT_EQ(x, c.ex);
        EXPECT_EQ(y, c.ey);
        EXPECT_EQ(w, c.ew);
        EXPECT_EQ(h, c.eh);
    }
    TRect r(-3, 2, 5, 20);
    ASSERT_TRUE(clipRectToSize(10, 10, r));
    EXPECT_EQ(r, TRect(0, 2, 2, 8));
}

TEST(ClipRectToImage, NormalisesNegativeSizesFirst)
{
    int x = 5, y = 5, w = -3, h = -10;
    ASSERT_TRUE(clipRectToImage(10, 10, x, y, w, h));
    EXPECT_EQ(x, 2);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 5);
    // Nothing left: false, with the normalised values written back.
    x = 20;
    y = 0;
    w = -5;
    h = 3;
    EXPECT_FALSE(clipRectToImage(10, 10, x, y, w, h));
    EXPECT_EQ(x, 15);
    EXPECT_EQ(w, 5);
}

TEST(ClipBlit, Table)
{
    struct Case {
        TBlitRect in;
        bool ok;
        TBlitRect out;
    };
    const Case cases[] = {
        // source 4x4 into destination 10x10
        {{0, 0, 4, 4, -2, 9}, true, {2, 0, 2, 1, 0, 9}},
        {{-1, 0, 3, 1, 5, 0}, true, {0, 0, 2, 1, 6, 0}},
        {{0, 0, 4, 4, 8, 8}, true, {0, 0, 2, 2, 8, 8}},
        {{1, 1, 10, 10, 0, 0}, true, {1, 1, 3, 3, 0, 0}},
        {{4, 0, 1, 1, 0, 0}, false, {}},   // source x at the width
        {{0, 0, 4, 4, 10, 0}, false, {}},  // destination x at the width
        {{0, 0, 4, 4, -4, 0}, false, {}},  // ends left of the destination
        {{-5, 0, 4, 4, 0, 0}, false, {}},  // ends left of the source
        {{-4, 0, 4, 4, 0, 0}, false, {}},  // touches the source only at its edge
        {{0, 0, -3, 4, 5, 5}, false, {}},  // negative width
        {{0, 0, 4, 4, INT_MAX, 0}, false, {}},
        {{INT_MIN, 0, INT_MAX, 4, 0, 0}, false, {}},
        {{-3, -3, 8, 8, INT_MAX - 1, 0}, false, {}},
    };
    for (const Case& c : cases) {
        TBlitRect r = c.in;
        EXPECT_EQ(clipBlit(4, 4, 10, 10, r), c.ok)
            << c.in.sx << "," << c.in.sy << "," << c.in.width << "," << c.in.height << ","
            << c.in.dx << "," << c.in.dy;
        const TBlitRect& e = c.ok ? c.out : c.in; // failure leaves the blit as it was
        EXPECT_EQ(r.sx, e.sx);
        EXPECT_EQ(r.sy, e.sy);
        EXPECT_EQ(r.width, e.width);
        EXPECT_EQ(r.height, e.height);
        EXPECT_EQ(r.dx, e.dx);
        EXPECT_EQ(r.dy, e.dy);
    }
}

TEST(ClipBlit, ResultAlwaysLiesInsideBothImages)
{
    // A dense sweep of positions and sizes around both images.
    for (int sx = -6; sx <= 6; ++sx)
        for (int dx = -8; dx <= 8; ++dx)
            for (int w = -2; w <= 12; ++w) {
                TBlitRect r(sx, 1, w, 2, dx, 3);
                if (!clipBlit(5, 4, 7, 6, r))
                    continue;
                ASSERT_GT(r.width, 0);
                ASSERT_GE(r.sx, 0);
                ASSERT_LE(r.sx + r.width, 5);
                ASSERT_GE(r.dx, 0);
                ASSERT_LE(r.dx + r.width, 7);
                // Source and destination move together.
                ASSERT_EQ(r.dx - r.sx, dx - sx);
            }
}

TEST(ClipScaledBlit, CutsTheDestinationAndMovesTheSource)
{
    TScaledBlitRect r(0, 0, 100, 1, -10, 0, 50, 1);
    ASSERT_TRUE(clipScaledBlit(100, 1, 100, 1, r));
    EXPECT_DOUBLE_EQ(r.dx, 0.0);
    EXPECT_DOUBLE_EQ(r.dw, 40.0);
    EXPECT_DOUBLE_EQ(r.sx, 20.0);
    EXPECT_DOUBLE_EQ(r.stepX, 2.0);
    EXPECT_DOUBLE_EQ(r.stepY, 1.0);

    // A destination past the right edge is cut to the image.
    TScaledBlitRect right(0, 0, 10, 10, 95, 0, 10, 10);
    ASSERT_TRUE(clipScaledBlit(10, 10, 100, 100, right));
    EXPECT_DOUBLE_EQ(right.dw, 5.0);

    // A source starting left of 0 moves the destination right.
    TScaledBlitRect left(-5, 0, 10, 10, 0, 0, 20, 10);
    ASSERT_TRUE(clipScaledBlit(10, 10, 100, 100, left));
    EXPECT_DOUBLE_EQ(left.sx, 0.0);
    EXPECT_DOUBLE_EQ(left.dx, 10.0);
    EXPECT_DOUBLE_EQ(left.dw, 10.0);
}

TEST(ClipScaledBlit, RefusesEmptyNegativeAndNonFiniteRectangles)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const TScaledBlitRect bad[] = {
        {0, 0, 10, 10, 0, 0, 0, 10},    // destination width 0
        {0, 0, 10, 10, 0, 0, 10, -1},
        {0, 0, -10, 10, 0, 0, 10, 10},  // a mirrored source would read before it
        {0, 0, 0, 10, 0, 0, 10, 10},
        {nan, 0, 10, 10, 0, 0, 10, 10},
        {0, 0, 10, 10, inf, 0, 10, 10},
        {0, 0, 10, 10, 200, 0, 10, 10}, // right of the destination
        {20, 0, 10, 10, 0, 0, 10, 10},  // right of the source
    };
    for (const TScaledBlitRect& b : bad) {
        TScaledBlitRect r = b;
        EXPECT_FALSE(clipScaledBlit(10, 10, 100, 100, r))
            << b.sx << "," << b.sw << "," << b.dx << "," << b.dw << "," << b.dh;
    }
}

TEST(ClipScaledBlit, SampledColumnsStayInsideTheSource)
{
    // Every destination column the caller visits (trunc dx .. trunc dx +
    // trunc dw) must read a source column inside [0, SW).
    for (double dx = -7.5; dx < 12; dx += 0.75)
        for (double dw = 0.5; dw < 30; dw += 1.25) {
            TScaledBlitRect r(1.5, 0, 7, 1, dx, 0, dw, 1);
            if (!clipScaledBlit(8, 1, 10, 1, r))
                continue;
            const int x0 = int(std::trunc(r.dx));
            const int n = int(std::trunc(r.dw));
            ASSERT_GE(x0, 0);
            ASSERT_LE(x0 + n, 10);
            for (int j = 0; j < n; ++j) {
                const double s = r.sx + j * r.stepX;
                ASSERT_GE(s, 0.0);
                ASSERT_LT(s, 8.0) << "dx " << dx << " dw " << dw << " column " << j;
            }
        }
}

TEST(ClipLineToRect, ClipsAlongTheMajorAxis)
{
    const TRect rect(0, 0, 5, 5);
    double x0 = -10, y0 = 0, x1 = 10, y1 = 1;
    bool swapped = true, xMajor = false;
    ASSERT_TRUE(clipLineToRect(x0, y0, x1, y1, rect, swapped, xMajor));
    EXPECT_DOUBLE_EQ(x0, 0.0);
    EXPECT_DOUBLE_EQ(y0, 0.5);
    EXPECT_DOUBLE_EQ(x1, 5.0);
    EXPECT_DOUBLE_EQ(y1, 0.75);
    EXPECT_TRUE(xMajor);
    EXPECT_FALSE(swapped);

    x0 = 10, y0 = 1, x1 = -10, y1 = 0;
    ASSERT_TRUE(clipLineToRect(x0, y0, x1, y1, rect, swapped, xMajor));
    EXPECT_DOUBLE_EQ(x0, 0.0);
    EXPECT_DOUBLE_EQ(y0, 0.5);
    EXPECT_DOUBLE_EQ(x1, 5.0);
    EXPECT_DOUBLE_EQ(y1, 0.75);
    EXPECT_TRUE(swapped);

    // Steep: y is clipped, x (the minor axis) may stay outside.
    x0 = -3, y0 = -10, x1 = 1, y1 = 20;
    ASSERT_TRUE(clipLineToRect(x0, y0, x1, y1, rect, swapped, xMajor));
    EXPECT_FALSE(xMajor);
    EXPECT_DOUBLE_EQ(y0, 0.0);
    EXPECT_DOUBLE_EQ(y1, 5.0);
    EXPECT_NEAR(x0, -3 + 4.0 / 3.0, 1e-12);
    EXPECT_NEAR(x1, -1.0, 1e-12);

    // A tie counts as y-major; wholly outside is refused.
    x0 = 0, y0 = 0, x1 = 2, y1 = 2;
    ASSERT_TRUE(clipLineToRect(x0, y0, x1, y1, rect, swapped, xMajor));
    EXPECT_FALSE(xMajor);
    x0 = -3, y0 = 1, x1 = -1, y1 = 2;
    EXPECT_FALSE(clipLineToRect(x0, y0, x1, y1, rect));
    x0 = 1, y0 = 7, x1 = 3, y1 = 9;
    EXPECT_FALSE(clipLineToRect(x0, y0, x1, y1, rect));
}

TEST(ClipSegmentToRect, IntersectsWithTheEdges)
{
    const TRect rect(0, 0, 10, 10);
    double x0 = 1.5, y0 = 2.25, x1 = 8, y1 = 3;
    ASSERT_TRUE(clipSegmentToRect(x0, y0, x1, y1, rect));
    EXPECT_DOUBLE_EQ(x0, 1.5);
    EXPECT_DOUBLE_EQ(y0, 2.25);
    EXPECT_DOUBLE_EQ(x1, 8.0);
    EXPECT_DOUBLE_EQ(y1, 3.0);

    x0 = -5, y0 = -5, x1 = 15, y1 = 15;
    ASSERT_TRUE(clipSegmentToRect(x0, y0, x1, y1, rect));
    EXPECT_DOUBLE_EQ(x0, 0.0);
    EXPECT_DOUBLE_EQ(y0, 0.0);
    EXPECT_DOUBLE_EQ(x1, 10.0);
    EXPECT_DOUBLE_EQ(y1, 10.0);

    // Horizontal through the rectangle: only the side edges cut it.
    x0 = -4, y0 = 5, x1 = 14, y1 = 5;
    ASSERT_TRUE(clipSegmentToRect(x0, y0, x1, y1, rect));
    EXPECT_DOUBLE_EQ(x0, 0.0);
    EXPECT_DOUBLE_EQ(x1, 10.0);
    EXPECT_DOUBLE_EQ(y0, 5.0);

    // Shrinks onto the left edge line: false.
    x0 = -4, y0 = 2, x1 = 0, y1 = 8;
    EXPECT_FALSE(clipSegmentToRect(x0, y0, x1, y1, rect));
    // Wholly above: false.
    x0 = 1, y0 = -3, x1 = 9, y1 = -1;
    EXPECT_FALSE(clipSegmentToRect(x0, y0, x1, y1, rect));
}

} // namespace
} // namespace vemo
