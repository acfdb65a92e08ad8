// Closed areas inside a lasso: rings drawn on small references, circled by a
// rectangular lasso, and the 1-bit square grow and shrink beside a
// brute-force reference.
#include "filter/closed_areas.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace vemo {
namespace {

constexpr int kSize = 32;
constexpr uint32_t kBlack = 0xff000000u;

// The outline of the square from (a, a) to (b, b), one pixel wide, with the
// top edge broken over the columns gapFrom .. gapFrom + gapWidth - 1.
template <class Image, class Pixel>
void drawRing(Image& image, int a, int b, Pixel line, int gapFrom = 0, int gapWidth = 0)
{
    for (int i = a; i <= b; ++i) {
        // With gapWidth 0 one of the two tests holds for any i, so the top edge is whole; 13 and 3
        // leave columns 13, 14 and 15 blank. A gap over a corner would not open it, since the side
        // edges draw the corners again.
        if (i < gapFrom || i >= gapFrom + gapWidth)
            image.setPixel(i, a, line);
        image.setPixel(i, b, line);
        image.setPixel(a, i, line);
        image.setPixel(b, i, line);
    }
}

CImageTile8 rectLasso(int x0, int x1)
{
    // One pair of bounds serves both axes, ends included, so 4 and 26 give 23 by 23 pixels. The
    // value 200 is neither 0 nor 255: a partly selected pixel has to count as inside the lasso.
    CImageTile8 lasso(kSize, kSize);
    for (int y = x0; y <= x1; ++y)
        for (int x = x0; x <= x1; ++x)
            lasso.setPixel(x, y, 200);
    return lasso;
}

int marked(const CImageTile8& m)
{
    int n = 0;
    for (int y = 0; y < m.height; ++y)
        for (int x = 0; x < m.width; ++x)
            n += m.getPixel(x, y) != 0;
    return n;
}

TEST(ClosedAreasTest, RingsFillInsideAndNeverOutside)
{
    const struct {
        const char* what;
        uint32_t line;
        // Kinds 0 and 3 see black as line, and 3 marks the ring as well; kind 1 goes by alpha, so
        // opaque white is line there.
        int kind;
        int gapWidth;
        int gapSize;
        // The ring's sides are 13 pixels long and enclose 9..19, so there are 11 * 11 = 121 pixels
        // inside and 169 with the ring; the bridged gap adds its own 3.
        int filled; // pixels marked
    } cases[] = {
        {"inside only", kBlack, 0, 0, 0, 11 * 11},
        {"all takes the ring too", kBlack, 3, 0, 0, 13 * 13},
        {"a gap leaks", kBlack, 0, 3, 0, 0},
        {"closed by gap size 2", kBlack, 0, 3, 2, 11 * 11 + 3},
        {"light paint is no line", 0xffffffffu, 0, 0, 0, 0},
        {"light paint is a line by alpha", 0xffffffffu, 1, 0, 0, 11 * 11},
        {"faint paint is no line", 0x00000000u, 1, 0, 0, 0},
    };
    for (const auto& c : cases) {
        CImageTile32 ref(kSize, kSize);
        drawRing(ref, 8, 20, c.line, 13, c.gapWidth);
        const CImageTile8 lasso = rectLasso(4, 26);
        CImageTile8 result(kSize, kSize);
        // The result is above 0 even in the rows that mark no pixel, so it must not be read as a
        // sign that something was filled.
        EXPECT_GT(findClosedAreas32(result, ref, lasso, c.kind, 77, 1, true, c.gapSize), 0)
            << c.what;
        EXPECT_EQ(marked(result), c.filled) << c.what;
        if (c.filled > 0) {
            EXPECT_EQ(result.getPixel(14, 14), 77) << c.what;
        }
        EXPECT_EQ(result.getPixel(5, 5), 0) << c.what;
    }
}

TEST(ClosedAreasTest, TheImageBorderClosesAnAreaButTheLassoEdgeDoesNot)
{
    CImageTile32 ref(kSize, kSize);
    CImageTile8 result(kSize, kSize);
    // The empty layer has no line for kind 0, so the whole canvas is one area held by the image
    // border: 32 * 32 = 1024 marks.
    EXPECT_EQ(findClosedAreas32(result, ref, rectLasso(0, kSize - 1), 0, 9, 1, true, 0), 1);
    EXPECT_EQ(marked(result), kSize * kSize);
    // White ignores alpha: the transparent black of an empty layer is line.
    result.clear();
    EXPECT_EQ(findClosedAreas32(result, ref, rectLasso(0, kSize - 1), 2, 9, 1, true, 0), 0);
    EXPECT_EQ(marked(result), 0);
}

TEST(ClosedAreasTest, NarrowAreasAreSkippedOnlyWhenAsked)
{
    const struct {
        int holeWidth;
        bool skip;
        int filled;
    } cases[] = {{4, true, 0}, {5, true, 5}, {4, false, 4}};
    for (const auto& c : cases) {
        CImageTile8 ref(kSize, kSize);
        for (int y = 8; y <= 12; ++y)
            for (int x = 8; x <= 16; ++x)
                ref.setPixel(x, y, 1);
        // The hole is one pixel high, in columns 10..13 or 10..14 of a solid block 8..16, so its
        // pixel count equals its width, and skipping drops 4 but keeps 5.
        for (int x = 10; x < 10 + c.holeWidth; ++x)
            ref.setPixel(x, 10, 0);
        CImageTile8 result(kSize, kSize);
        (void)findClosedAreas8(result, ref, rectLasso(4, 26), 0, 255, 1, c.skip, 0);
        EXPECT_EQ(marked(result), c.filled) << c.holeWidth << " " << c.skip;
    }
}

TEST(ClosedAreasTest, OneBitAndWideReferencesClassifyLikeColours)
{
    CImageTile1 bits(kSize, kSize);
    drawRing(bits, 8, 20, uint8_t(1));
    CImageTile64 wide(kSize, kSize);
    drawRing(wide, 8, 20, uint64_t(0xffff000000000000ull));
    CImageTile8 a(kSize, kSize), b(kSize, kSize);
    (void)findClosedAreas1(a, bits, rectLasso(4, 26), 0, 5, 1, true, 0);
    (void)findClosedAreas64(b, wide, rectLasso(4, 26), 0, 5, 1, true, 0);
    EXPECT_EQ(marked(a), 11 * 11);
    EXPECT_EQ(marked(b), 11 * 11);
}

TEST(ClosedAreasTest, MismatchedSizesFindNothing)
{
    // One row shorter than the lasso and the result: the call has to return 0 and leave the result
    // unmarked instead of reading a row that is not there.
    CImageTile32 ref(kSize, kSize - 1);
    CImageTile8 result(kSize, kSize);
    EXPECT_EQ(findClosedAreas32(result, ref, rectLasso(4, 26), 0, 5, 1, true, 0), 0);
    EXPECT_EQ(marked(result), 0);
}

// The values index the names array of the test below, so both must keep the same order.
enum TKind { kGrow, kShrink, kErode };

// Grow: any set pixel in the square; shrink: all of it set, the outside
// empty; erode: all of it that lies inside set.
bool bruteSquare(const CImageTile1& m, int x, int y, int r, TKind kind)
{
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx) {
            const int u = x + dx, v = y + dy;
            const bool inside = u >= 0 && v >= 0 && u < m.width && v < m.height;
            const bool set = inside && m.getPixel(u, v);
            if (kind == kGrow && set)
                return true;
            // Pixels off the image count as unset: at x = 0 and r = 1 column -1 makes shrink fail,
            // while erode passes over it.
            if (kind == kShrink && !set)
                return false;
            if (kind == kErode && inside && !set)
                return false;
        }
    return kind != kGrow;
}

TEST(ClosedAreasTest, OneBitSquareGrowShrinkAndErodeMatchBruteForce)
{
    // Across a tile edge and up to the border; and a small patch in one
    // inner tile of a larger image, whose result spills into the next tiles.
    CImageTile1 wide(150, 140), patch(300, 300);
    for (int y = 0; y < wide.height; ++y)
        for (int x = 0; x < wide.width; ++x)
            if ((x > 20 && x < 90 && y > 30 && y < 135) || (x * 7 + y * 13) % 23 == 0 || x > 140)
                wide.setPixel(x, y, 1);
    // The patch stays in the middle tile, 128..255 on both axes; grown by 17 it reaches from 112
    // to 266 across, into the tiles on either side.
    for (int y = 130; y < 200; ++y)
        for (int x = 129; x < 250; ++x)
            if ((x * 5 + y * 3) % 17 != 0)
                patch.setPixel(x, y, 1);
    const char* const names[] = {"grow", "shrink", "erode"};
    for (const CImageTile1* source : {&wide, &patch})
        for (const int r : {1, 2, 5, 17}) {
            for (const TKind kind : {kGrow, kShrink, kErode}) {
                // The operations change m in place, so the source stays whole for the reference.
                CImageTile1 m(*source);
                ASSERT_TRUE(kind == kGrow         ? extendMaskTile1(m, r)
                                : kind == kShrink ? shrinkMask(m, r)
                                                  : erodeMask(m, r));
                int wrong = 0;
                for (int y = 0; y < m.height; ++y)
                    for (int x = 0; x < m.width; ++x)
                        wrong += (m.getPixel(x, y) != 0) != bruteSquare(*source, x, y, r, kind);
                EXPECT_EQ(wrong, 0) << source->width << " wide, r " << r << " " << names[kind];
            }
        }
}

TEST(ClosedAreasTest, GapMasksHoldWhatTheClosingAdds)
{
    CImageTile1 lines(kSize, kSize), gap;
    for (int x = 4; x <= 20; ++x)
        if (x < 10 || x > 12)
            lines.setPixel(x, 8, 1);
    ASSERT_TRUE(buildGapMask1(lines, gap, 2));
    for (int x = 10; x <= 12; ++x)
        EXPECT_EQ(gap.getPixel(x, 8), 1) << x;
    EXPECT_EQ(gap.getPixel(6, 8), 0); // a line pixel itself
    // Growing the line by 2 covers this pixel from (9, 8), so the shrink that follows has to take
    // it away again.
    EXPECT_EQ(gap.getPixel(11, 10), 0);
}

} // namespace
} // namespace vemo
