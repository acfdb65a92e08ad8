/*
 * Checks the growing of 8-bit images, in which each pixel takes the largest value found within a
 * given distance, square or round. sparseImage makes repeatable input, grow changes a copy of it
 * in place, and firstDifference compares the result with the slow referenceGrowth or with the
 * untouched source. The table covers sizes and distances, and the tests after it cover empty
 * images, distances of zero or less, very large distances and refused calls.
 */
#include "filter/outline_growth.h"

#include "image/image_base.h"
#include "image/image8.h"
#include "support/unity_id.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

// Its own namespace, so that its names do not meet its unity batch mates'.
namespace MARROWLARK_UNITY_ID {
namespace {

using namespace vemo;

namespace {

enum class Shape { square, round };

// The image is overwritten with the result, so callers keep the source apart when they need it for
// comparison.
bool grow(Shape shape, CImage8& image, int d)
{
    return shape == Shape::square ? outlineImage8Square(image, d) : outlineImage8Round(image, d);
}

// A sparse random image: `dots` pixels of random value, plus a few pixels on
// tile borders and image edges where mistakes in the tiling show first.
CImage8 sparseImage(int w, int h, int dots, unsigned seed)
{
    CImage8 im(w, h);
    im.fill(0);
    std::mt19937 rng(seed);
    // Values run from 1 to 255, never 0, so no dot is written as background.
    for (int i = 0; i < dots; ++i)
        im.setPixel(int(rng() % unsigned(w)), int(rng() % unsigned(h)), int(1 + rng() % 255));
    // Images under 128 pixels wide, such as the 3 by 200 case, do not contain this position or the
    // next, so this relies on setPixel ignoring coordinates outside the image.
    im.setPixel(127, 127, 200);
    im.setPixel(128, 0, 90);
    // As 255 is the largest value, DistanceBeyondTheImageSeesEverything can expect 255 everywhere.
    // In a 1 by 1 image the next line hits the same pixel, which ends up as 30.
    im.setPixel(w - 1, h - 1, 255);
    im.setPixel(0, h / 2, 30);
    return im;
}

// Every source pixel stamps its value into the pixels within reach, keeping
// the maximum: the definition, slow and plain.
CImage8 referenceGrowth(const CImage8& src, int d, Shape shape)
{
    // Written to a separate image, because values stamped into the source would be met again and
    // grow a second time.
    CImage8 out(src.width, src.height);
    out.fill(0);
    for (int y = 0; y < src.height; ++y)
        for (int x = 0; x < src.width; ++x) {
            const int v = src.getPixel(x, y);
            if (v == 0)
                continue;
            for (int dy = -d; dy <= d; ++dy)
                for (int dx = -d; dx <= d; ++dx) {
                    // The circle includes its rim. With d = 2, the offset (2, 0) gives 4 and is
                    // kept, while (2, 1) gives 5 and is dropped. The products are 64-bit so that
                    // large distances do not overflow.
                    if (shape == Shape::round && int64_t(dx) * dx + int64_t(dy) * dy > int64_t(d) * d)
                        continue;
                    const int px = x + dx, py = y + dy;
                    if (px >= 0 && py >= 0 && px < src.width && py < src.height
                        && out.getPixel(px, py) < v)
                        out.setPixel(px, py, v);
                }
        }
    return out;
}

// Returns -2 for different sizes, -1 for equal images, or else the index of the first differing
// pixel in row order. In an image 300 wide, 605 means row 2, column 5.
int firstDifference(const CImage8& a, const CImage8& b)
{
    if (a.width != b.width || a.height != b.height)
        return -2;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (a.getPixel(x, y) != b.getPixel(x, y))
                return y * a.width + x;
    return -1;
}

// The name becomes part of the test's name, so it must be unique and hold only letters, digits and
// underscores.
struct GrowthCase {
    const char* name;
    Shape shape;
    int width, height, distance, dots;
};

class OutlineGrowthTable : public ::testing::TestWithParam<GrowthCase> {
};

} // namespace

TEST_P(OutlineGrowthTable, MatchesTheMaximumOverTheReach)
{
    const GrowthCase& c = GetParam();
    // The seed follows from width and distance, so roundOnePixel and squareOnePixel, both 300 * 31
    // + 1 = 9301, grow the same picture by different shapes.
    const CImage8 source = sparseImage(c.width, c.height, c.dots, unsigned(c.width * 31 + c.distance));
    CImage8 image(source);
    ASSERT_TRUE(grow(c.shape, image, c.distance));
    EXPECT_EQ(image.width, c.width);
    EXPECT_EQ(image.height, c.height);
    EXPECT_EQ(firstDifference(image, referenceGrowth(source, c.distance, c.shape)), -1);
}

// The reference tries (2d + 1) squared offsets per lit pixel, 78961 for d = 140, so the
// far-reaching cases stay quick with only 4 dots.
INSTANTIATE_TEST_SUITE_P(
    Cases, OutlineGrowthTable,
    ::testing::Values(
        GrowthCase{"roundOnePixel", Shape::round, 300, 130, 1, 40},
        GrowthCase{"roundSmallChord", Shape::round, 300, 130, 2, 40},
        GrowthCase{"roundAcrossTiles", Shape::round, 300, 260, 9, 60},
        GrowthCase{"roundReachBeyondATile", Shape::round, 260, 140, 140, 4},
        GrowthCase{"squareOnePixel", Shape::square, 300, 130, 1, 40},
        GrowthCase{"squareAcrossTiles", Shape::square, 300, 260, 7, 60},
        GrowthCase{"squareReachBeyondATile", Shape::square, 260, 140, 135, 4},
        GrowthCase{"narrowImage", Shape::round, 3, 200, 4, 6},
        GrowthCase{"singlePixel", Shape::square, 1, 1, 3, 1}),
    [](const ::testing::TestParamInfo<GrowthCase>& info) { return std::string(info.param.name); });

TEST(OutlineGrowth, EmptyImagesAndNoDistanceChangeNothing)
{
    for (Shape shape : {Shape::square, Shape::round}) {
        CImage8 empty(400, 300);
        empty.fill(0);
        ASSERT_TRUE(grow(shape, empty, 12));
        EXPECT_EQ(empty.width, 400);
        EXPECT_EQ(empty.height, 300);
        EXPECT_TRUE(empty.isAll(0));

        CImage8 none;
        none.releaseBuffer();
        EXPECT_TRUE(grow(shape, none, 5));
        EXPECT_EQ(none.width, 0);
        EXPECT_EQ(none.height, 0);

        const CImage8 source = sparseImage(200, 150, 20, 7);
        // INT_MIN has no positive counterpart in an int, so negating it would overflow.
        for (int d : {0, -3, INT_MIN}) {
            CImage8 image(source);
            EXPECT_TRUE(grow(shape, image, d));
            EXPECT_EQ(firstDifference(image, source), -1);
        }
    }
}

TEST(OutlineGrowth, DistanceBeyondTheImageSeesEverything)
{
    // Any distance past the diagonal reaches every pixel from every other:
    // the image becomes its own maximum, however large the distance asked.
    const CImage8 source = sparseImage(90, 70, 10, 3);
    for (Shape shape : {Shape::square, Shape::round}) {
        CImage8 image(source);
        // Adding INT_MAX to a coordinate or squaring it in an int would overflow, so the distance
        // has to be limited first.
        ASSERT_TRUE(grow(shape, image, INT_MAX));
        EXPECT_TRUE(image.isAll(255));
    }
}

TEST(OutlineGrowth, RefusesWhatItCannotDoAndLeavesTheImage)
{
    const CImage8 source = sparseImage(3000, 2, 10, 11);
    CImage8 far(source);
    // The round form accepts the far larger INT_MAX on the 90 by 70 image above, so whether a
    // distance is refused depends on the image size too.
    EXPECT_FALSE(outlineImage8Round(far, kMaxOutlineDistance + 1));
    EXPECT_EQ(firstDifference(far, source), -1);

    CImage8 image(source);
    {
        // Allocations fail only inside these braces; the image is compared after normal behaviour
        // is back.
        CImageAllocFailScope failAll(0);
        EXPECT_FALSE(outlineImage8Square(image, 3));
    }
    EXPECT_EQ(firstDifference(image, source), -1);
}

} // namespace
} // namespace MARROWLARK_UNITY_ID
