/*
 * Checks the 8-bit image class, mostly by storing known values, running one member and comparing
 * the pixels read back with a formula or a number worked out by hand. One reference mix serves the
 * plot, rectangle and line tests, so these must all round alike. Other tests cover wrapped and
 * clamped reads, bit operations, scaling, queries, overlapping copies and row access. Many cases
 * sit on an edge: empty rectangles, positions just outside, and coordinates near the int limits.
 */
#include "image/image8.h"
#include "core/numeric.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

namespace vemo {
namespace {

// The mix of the 8-bit plot members, written from its formula with exact
// integer division.
int mix8Ref(int pixel, int v, int o)
{
    // The weights add up to 255, so o = 0 returns pixel and o = 255 returns v exactly. In between
    // the result is truncated: pixel 10, v 200, o 128 gives 26870 / 255 = 105.
    return (v * o + pixel * (255 - o)) / 255;
}

TEST(Image8, PlotMembersMatchTheirFormulasForEveryValueAndOpacity)
{
    CImage8 img(1, 1);
    const int pixels[] = {0, 1, 77, 128, 254, 255};
    for (int d : pixels)
        for (int v = 0; v < 256; ++v)
            for (int o = 0; o < 256; ++o) {
                img.setPixel(0, 0, d);
                img.blendPixel(0, 0, v, o);
                ASSERT_EQ(img.getPixel(0, 0), mix8Ref(d, v, o)) << d << " " << v << " " << o;
                img.setPixel(0, 0, d);
                img.blendPixelLocked(0, 0, v, o);
                ASSERT_EQ(img.getPixel(0, 0), mix8Ref(d, v, o));
                img.setPixel(0, 0, d);
                img.blendValue(0, 0, v, o);
                ASSERT_EQ(img.getPixel(0, 0), o == 255 ? v : mix8Ref(d, v, o));
                img.setPixel(0, 0, d);
                img.plotMax(0, 0, v, o);
                const int n = v * o / 255;
                ASSERT_EQ(img.getPixel(0, 0), n >= d ? n : d);
            }
}

TEST(Image8, PlotWorkedExamples)
{
    CImage8 img(2, 1);
    img.setPixel(0, 0, 99);
    img.plotMax(0, 0, 200, 128); // n = 100
    EXPECT_EQ(img.getPixel(0, 0), 100);
    img.setPixel(0, 0, 101);
    img.plotMax(0, 0, 200, 128);
    EXPECT_EQ(img.getPixel(0, 0), 101);
    img.setPixel(1, 0, 40);
    img.blendValue(1, 0, 7, 0);
    EXPECT_EQ(img.getPixel(1, 0), 40);
    img.blendValue(1, 0, 7, 255);
    EXPECT_EQ(img.getPixel(1, 0), 7);
    img.maxPixel(1, 0, 3);
    EXPECT_EQ(img.getPixel(1, 0), 7);
    img.maxPixel(1, 0, 9);
    EXPECT_EQ(img.getPixel(1, 0), 9);
    img.minPixel(1, 0, 200);
    EXPECT_EQ(img.getPixel(1, 0), 9);
    img.minPixel(1, 0, 2);
    EXPECT_EQ(img.getPixel(1, 0), 2);
    // Positions outside do nothing.
    for (int x : {-1, 2, INT_MIN, INT_MAX}) {
        // The values are chosen so that a stray write would show: 255 would raise a pixel and the
        // 0 given to minPixel would lower one.
        img.blendPixel(x, 0, 255, 255);
        img.blendValue(x, 0, 255, 255);
        img.plotMax(x, 0, 255, 255);
        img.maxPixel(x, 0, 255);
        img.minPixel(0, x, 0);
    }
    EXPECT_EQ(img.getPixel(0, 0), 101);
    EXPECT_EQ(img.getPixel(1, 0), 2);
}

TEST(Image8, FillsMatchPerPixelReferences)
{
    CImage8 img(9, 7);
    for (int o : {0, 1, 128, 254, 255}) {
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 9; ++x)
                img.setPixel(x, y, (x * 37 + y * 11) & 255);
        CImage8 before(img);
        // Opacity 0 must return true as well: the result tells that the rectangle meets the image,
        // not that a pixel changed.
        ASSERT_TRUE(img.fillRect(-2, 3, 6, 10, 201, o)); // clipped to (0, 3, 4, 4)
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 9; ++x) {
                const int d = before.getPixel(x, y);
                const bool in = x < 4 && y >= 3;
                ASSERT_EQ(img.getPixel(x, y), in ? mix8Ref(d, 201, o) : d)
                    << "o " << o << " at " << x << "," << y;
            }
    }
    ASSERT_TRUE(img.fillRect(1, 1, 2, 2, 17));
    EXPECT_EQ(img.getPixel(1, 1), 17);
    EXPECT_EQ(img.getPixel(2, 2), 17);
    EXPECT_FALSE(img.fillRect(9, 0, 3, 3, 1));
    EXPECT_FALSE(img.fillRect(0, 0, 3, 0, 1));
    // x + w does not fit in an int here, so clipping must not let the sum wrap round into the
    // image.
    EXPECT_FALSE(img.fillRect(INT_MAX, INT_MAX, INT_MAX, INT_MAX, 1));
    img.fill(5);
    EXPECT_TRUE(img.isAll(5));
    EXPECT_TRUE(img.blendFill(255, 255));
    EXPECT_TRUE(img.isAll(255));
}

TEST(Image8, HorizontalLines)
{
    CImage8 a(12, 2), b(12, 2);
    a.fill(10);
    b.fill(10);
    EXPECT_TRUE(a.drawHLine(10, 2, 1, 200, 128));
    // The ends may come in either order and both are drawn, so 2 to 10 covers nine pixels.
    EXPECT_TRUE(b.drawHLine(2, 10, 1, 200, 128));
    for (int x = 0; x < 12; ++x) {
        EXPECT_EQ(a.getPixel(x, 1), b.getPixel(x, 1));
        EXPECT_EQ(a.getPixel(x, 1), (x >= 2 && x <= 10) ? mix8Ref(10, 200, 128) : 10) << x;
    }
    // The first two spans miss the 12 columns entirely and the third names row 2 of 2; a span that
    // is only partly outside is clipped and returns true.
    EXPECT_FALSE(a.drawHLine(-5, -1, 0, 1, 255));
    EXPECT_FALSE(a.drawHLine(12, 20, 0, 1, 255));
    EXPECT_FALSE(a.drawHLine(0, 5, 2, 1, 255));
    EXPECT_TRUE(a.drawHLine(-5, 100, 0, 1, 255));
    for (int x = 0; x < 12; ++x)
        EXPECT_EQ(a.getPixel(x, 0), 1);

    CImage8 aa(8, 1);
    aa.fill(0);
    // The ends are given in reverse and must be sorted before weighting. On the black row pixel 1
    // becomes 100 and pixel 4 becomes 49.
    EXPECT_TRUE(aa.drawHLineAA(4.25, 1.5, 0, 200, 255));
    // First pixel weighted 255 - trunc(0.5 x 255) = 128, last trunc(0.25 x 255) = 63.
    const int expect[8] = {0, 200 * 128 / 255, 200, 200, 200 * 63 / 255, 0, 0, 0};
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(aa.getPixel(x, 0), expect[x]) << x;
    EXPECT_FALSE(aa.drawHLineAA(0, 5, 1, 200, 255));
}

TEST(Image8, WrappedReadsAndAverages)
{
    // One size is a power of two and the other is not, so wrapping with a bit mask alone would
    // fail for 3.
    for (int n : {4, 3}) {
        CImage8 img(n, n);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x)
                img.setPixel(x, y, 10 * y + x);
        EXPECT_EQ(img.getPixelWrapped(-1, -1), img.getPixel(n - 1, n - 1)) << n;
        EXPECT_EQ(img.getPixelWrapped(n, 0), img.getPixel(0, 0)) << n;
        // In C++ INT_MIN % 3 is -2, so a plain remainder would not be a valid column. Row 2 * n +
        // 1 wraps to row 1.
        EXPECT_EQ(img.getPixelWrapped(INT_MIN, 2 * n + 1),
                  img.getPixel(positiveMod(INT_MIN, n), 1));
    }
    CImage8 img(3, 2);
    const int px[2][3] = {{1, 2, 250}, {3, 8, 251}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            img.setPixel(x, y, px[y][x]);
    EXPECT_EQ(img.average2x2(0, 0), (1 + 2 + 3 + 8) >> 2);
    // The sum is 511, more than a byte holds, so it has to be formed in a wider type before the
    // shift gives 127.
    EXPECT_EQ(img.average2x2(1, 0), (2 + 250 + 8 + 251) >> 2);
    EXPECT_EQ(img.average2x2(2, 0), 0);  // block leaves the image
    EXPECT_EQ(img.average2x2(-1, 0), 0);
    // Column 3 is clamped to column 2, giving (250 + 250 + 251 + 251) >> 2 = 250. Clamping works
    // only towards the far edges: a negative position yields 0, as below.
    EXPECT_EQ(img.average2x2Clamped(2, 0), 250);
    EXPECT_EQ(img.average2x2Clamped(5, 7), 251);
    EXPECT_EQ(img.average2x2Clamped(-1, 0), 0);
    int p00, p10, p01, p11;
    img.get2x2(2, 1, p00, p10, p01, p11);
    EXPECT_EQ(p00, 251);
    EXPECT_EQ(p10, 0);
    EXPECT_EQ(p01, 0);
    EXPECT_EQ(p11, 0);
    // x + 1 would overflow here, so the range has to be tested without forming it.
    img.get2x2(INT_MAX, INT_MAX, p00, p10, p01, p11);
    EXPECT_EQ(p00 | p10 | p01 | p11, 0);
    img.get2x2Unchecked(0, 0, p00, p10, p01, p11);
    EXPECT_EQ(p11, 8);
}

TEST(Image8, BitOpsScaleAndQueries)
{
    CImage8 img(256, 1);
    for (int x = 0; x < 256; ++x)
        img.setPixel(x, 0, x);
    CImage8 copy(img);
    // Kind 4 ignores nothing but the low seven bits: values from 128 up become 1, the rest 0.
    copy.applyBitOp(4, 0);
    for (int x = 0; x < 256; ++x)
        ASSERT_EQ(copy.getPixel(x, 0), x < 128 ? 0 : 1);
    struct Case {
        int kind, v;
        int (*f)(int p, int v);
    };
    // Kind 3 inverts without using v. Kind 9 changes no pixel, yet the call still returns true
    // because the rectangle meets the image.
    const Case cases[] = {
        {0, 0x5A, [](int p, int v) { return p & v; }},
        {1, 0x5A, [](int p, int v) { return p | v; }},
        {2, 0x5A, [](int p, int v) { return p ^ v; }},
        {3, 0, [](int p, int) { return 255 - p; }},
        {9, 0x5A, [](int p, int) { return p; }},
    };
    for (const Case& c : cases) {
        CImage8 t(img);
        EXPECT_TRUE(t.applyBitOpRect(10, 0, 100, 1, c.kind, c.v));
        for (int x = 0; x < 256; ++x)
            ASSERT_EQ(t.getPixel(x, 0), (x >= 10 && x < 110) ? c.f(x, c.v) : x) << c.kind;
    }
    EXPECT_FALSE(img.applyBitOpRect(0, 1, 5, 5, 3, 0));

    int lo = -1, hi = -1;
    CImage8 m(5, 3);
    m.fill(7);
    // The maximum sits in the very last pixel, so a scan that stops early would miss it.
    m.setPixel(4, 2, 255);
    m.minMax(lo, hi);
    EXPECT_EQ(lo, 7);
    EXPECT_EQ(hi, 255);

    CImage8 s(3, 1);
    s.setPixel(0, 0, 10);
    s.setPixel(1, 0, 100);
    s.setPixel(2, 0, 200);
    // 200 * 1.5 = 300 is held at 255 instead of wrapping to 44.
    s.scale(1.5);
    EXPECT_EQ(s.getPixel(0, 0), 15);
    EXPECT_EQ(s.getPixel(1, 0), 150);
    EXPECT_EQ(s.getPixel(2, 0), 255);
    s.scale(-1.0); // refused
    EXPECT_EQ(s.getPixel(0, 0), 15);

    // 3 bytes compare bytewise, 4 bytes as one word: both must see the last.
    for (int w : {3, 4}) {
        CImage8 u(w, 1);
        u.fill(9);
        int v = 0;
        EXPECT_TRUE(u.isUniform(v));
        EXPECT_EQ(v, 9);
        u.setPixel(w - 1, 0, 8);
        EXPECT_FALSE(u.isUniform());
        EXPECT_FALSE(u.isAll(9));
        EXPECT_TRUE(u.hasDistinctCorners() == false); // height 1
    }
    CImage8 c(2, 2);
    c.fill(0);
    EXPECT_TRUE(c.isClear());
    // 256 cut down to a byte would be 0 and match this clear image, so the value must not be
    // truncated before the comparison.
    EXPECT_FALSE(c.isAll(256));
    EXPECT_FALSE(c.hasDistinctCorners());
    c.setPixel(1, 1, 1);
    EXPECT_TRUE(c.hasDistinctCorners());
}

TEST(Image8, BlitsClipOnBothSides)
{
    CImage8 src(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            src.setPixel(x, y, 1 + x + 4 * y);
    CImage8 dst(10, 10);
    dst.fill(0);
    EXPECT_FALSE(dst.pasteFrom(0, 0, src, 4, 4, 2, 2));
    EXPECT_TRUE(dst.isClear());
    ASSERT_TRUE(dst.paste(-2, 9, src));
    EXPECT_EQ(dst.getPixel(0, 9), src.getPixel(2, 0));
    EXPECT_EQ(dst.getPixel(1, 9), src.getPixel(3, 0));
    int sum = 0;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            sum += dst.getPixel(x, y);
    // Source values start at 1 and the target was cleared, so a sum of 7 shows that nothing else
    // was written.
    EXPECT_EQ(sum, 3 + 4);
    ASSERT_TRUE(dst.pasteRect(src, TRect(1, 1, 2, 2)));
    EXPECT_EQ(dst.getPixel(1, 1), src.getPixel(1, 1));
    EXPECT_EQ(dst.getPixel(2, 2), src.getPixel(2, 2));
    EXPECT_EQ(dst.getPixel(3, 3), 0);

    // Overlapping blit inside one image: reads the rows as they were.
    CImage8 self(6, 6);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
            self.setPixel(x, y, 6 * y + x);
    CImage8 orig(self);
    // Each target row is also a later source row. Copying top down in place would put 0 at (2, 2),
    // taken from the already overwritten (1, 1), instead of the original 7.
    ASSERT_TRUE(self.pasteFrom(1, 1, self, 0, 0, 5, 5));
    for (int y = 1; y < 6; ++y)
        for (int x = 1; x < 6; ++x)
            ASSERT_EQ(self.getPixel(x, y), orig.getPixel(x - 1, y - 1)) << x << "," << y;

    CImage8 assigned(1, 1);
    assigned = src;
    EXPECT_EQ(assigned.width, 4);
    EXPECT_EQ(assigned.getPixel(3, 3), 16);
}

TEST(Image8, RowAccessProtocol)
{
    CImage8 img(5, 3);
    // The row alone decides: x = 5 is past the width and still yields the start of row 2, while
    // row 3 yields null. By contrast, hasLineData accepts row 99, so its true result does not
    // prove that a row exists.
    EXPECT_EQ(img.getLine(5, 2), img.pixelAddress(0, 2));
    EXPECT_EQ(img.getLine(-1, 3), nullptr);
    EXPECT_TRUE(img.writeLine(nullptr, 0, 0, 5));
    EXPECT_TRUE(img.hasLineData(0, 99, 5));
}

} // namespace
} // namespace vemo
