#include "draw/tone_patterns.h"

#include "draw/dab_soft.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace vemo;

namespace {

// Disc k of a large dot screen's candidates as the 1-bit dab stamp draws it.
CImage1 candidate(int c, int k)
{
    CImage1 disc;
    EXPECT_TRUE(disc.resize(c, c));
    disc.fill(0);
    TDabPaint8 paint;
    paint.value = 1;
    paint.subdivisions = 20;
    const double r = c * (k / 1023.0) * 0.5 * std::sqrt(2.0) * 1.1;
    (void)stampDabImage1(paint, disc, TDabPoint(c / 2.0 + 0.25, c / 2.0 + 1.0 / 6.0, r));
    return disc;
}

int inked(const CImage1& image)
{
    int n = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            n += image.getPixel(x, y);
    return n;
}

} // namespace

// A large dot cell's levels are the stamped discs whose share of ink is
// nearest the level's, the upper half their inverses; the plain test reads
// a level's own pattern.
TEST(TonePatterns, LargeDotLevelsAreStampedDiscs)
{
    TTonePatterns big;
    big.build(1, 20, 600);
    const int c = big.cellWidth();
    ASSERT_EQ(c, 21);
    std::vector<int> counts(1024, 0);
    for (int k = 1; k < 1024; ++k)
        counts[size_t(k)] = inked(candidate(c, k));
    for (int level : {1, 17, 64, 100, 127}) {
        SCOPED_TRACE(level);
        int best = 0;
        for (int k = 1; k < 1024; ++k)
            if (std::fabs(counts[size_t(k)] / double(c * c) - level / 127.0)
                < std::fabs(counts[size_t(best)] / double(c * c) - level / 127.0))
                best = k;
        const CImage1 disc = candidate(c, best);
        for (int y = 0; y < c; ++y)
            for (int x = 0; x < c; ++x) {
                ASSERT_EQ(big.plainPixelOn(x + 2 * c, y + c, level), disc.getPixel(x, y) != 0)
                    << x << "," << y;
                ASSERT_EQ(big.plainPixelOn(x, y, 255 - level), disc.getPixel(x, y) == 0)
                    << x << "," << y;
            }
    }
    EXPECT_FALSE(big.plainPixelOn(10, 10, 0));
    EXPECT_TRUE(big.plainPixelOn(0, 0, 255));
    TTonePatterns none;
    EXPECT_FALSE(none.plainPixelOn(1, 1, 128));
}

// A copied bank answers as its original at every level and position, also
// when it held a screen of another kind and cell before; a copy of an empty
// bank is empty.
TEST(TonePatterns, CopyAnswersAsTheOriginal)
{
    const struct {
        int kind;
        double lines;
    } screens[] = {{1, 60}, {1, 20}, {2, 60}, {3, 45}};
    for (const auto& s : screens) {
        SCOPED_TRACE(s.kind);
        TTonePatterns original;
        original.build(s.kind, s.lines, 600);
        TTonePatterns copy;
        copy.build(s.kind == 2 ? 3 : 2, 17, 600);
        ASSERT_TRUE(copy.copyFrom(original));
        EXPECT_EQ(copy.kind(), original.kind());
        EXPECT_EQ(copy.cellWidth(), original.cellWidth());
        for (int v = 0; v < 256; v += 3)
            for (int y = 0; y < 48; ++y)
                for (int x = 0; x < 48; ++x)
                    ASSERT_EQ(copy.pixelOn(x, y, v), original.pixelOn(x, y, v))
                        << x << "," << y << " level " << v;
    }
    TTonePatterns empty, copy;
    copy.build(1, 60, 600);
    ASSERT_TRUE(copy.copyFrom(empty));
    EXPECT_TRUE(copy.isEmpty());
    EXPECT_FALSE(copy.pixelOn(3, 3, 128));
}
