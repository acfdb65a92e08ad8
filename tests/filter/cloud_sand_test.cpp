#include "filter/cloud_sand.h"

#include "core/random.h"
#include "filter/perlin_noise.h"
#include "filter_test_util.h"
#include "image/image_base.h"
#include "support/unity_id.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <vector>

namespace vemo {
// Its own namespace, so that its names do not meet its unity batch mates'.
namespace MARROWLARK_UNITY_ID {

namespace {

TEST(PerlinNoise, PermutationAndLatticeValues)
{
    const int* p = perlinPermutation();
    const std::set<int> values(p, p + 256);
    EXPECT_EQ(values.size(), 256u);
    EXPECT_EQ(*values.begin(), 0);
    EXPECT_EQ(*values.rbegin(), 255);
    EXPECT_EQ(p[0], 151);
    EXPECT_EQ(p[255], 180);
    EXPECT_TRUE(std::equal(p, p + 256, p + 256));
    // At integer coordinates every gradient term is 0.
    for (const double c : {0.0, 1.0, 17.0, -3.0, 255.0, 300.0})
        EXPECT_EQ(perlinNoise(c, c + 2, -c), 0.5) << c;
    EXPECT_EQ(perlinGrad(0, 1, 2, 4), 3);
    EXPECT_EQ(perlinGrad(14, 1, 2, 4), 1);
    EXPECT_EQ(perlinGrad(13, 1, 2, 4), 2);
    EXPECT_EQ(perlinGrad(15, 1, 2, 4), -6);
    // Octave weights 1, 0.5, ..., 1/32: octaves of integer coordinates all
    // give 0.5, so the mean does too; and one octave is the noise itself.
    EXPECT_DOUBLE_EQ(perlinOctaveNoise(3, 4, 0, 6, 0.5), 0.5);
    EXPECT_DOUBLE_EQ(perlinOctaveNoise(0.3, 0.7, 0, 1, 0.5), perlinNoise(0.3, 0.7, 0));
    // A period repeats the pattern.
    EXPECT_DOUBLE_EQ(perlinNoise(0.25, 0.5, 0.75, 4), perlinNoise(4.25, 8.5, 0.75, 4));
    // Smooth across a lattice line.
    EXPECT_NEAR(perlinNoise(0.999999, 0.4, 0.2), perlinNoise(1.000001, 0.4, 0.2), 1e-5);
}

// The plane form is the octave noise at z = 0 to the last bit: on lattice
// points, halves, values just beside them and random places, negative too,
// for the octave counts and persistences Cloud and Sand use and others.
TEST(PerlinNoise, PlaneEqualsTheOctaveNoiseAtZeroDepth)
{
    std::vector<std::pair<double, double>> points = {{0, 0},     {3, 4},       {0.5, 0.5},   {255, 255.5},
                                                     {256, 1e-9}, {1 - 1e-12, 7}, {-3.25, 2.5}, {511.75, -0.125}};
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> coordinate(-40.0, 600.0);
    for (int i = 0; i < 20000; ++i)
        points.push_back({coordinate(rng), coordinate(rng)});
    const struct {
        int octaves;
        double persistence;
    } sums[] = {{6, 0.6}, {8, 1.0}, {1, 0.5}, {0, 0.6}, {3, 0.0}, {10, 0.9}};
    for (const auto& sum : sums)
        for (const auto& [x, y] : points)
            ASSERT_EQ(perlinOctaveNoisePlane(x, y, sum.octaves, sum.persistence),
                      perlinOctaveNoise(x, y, 0, sum.octaves, sum.persistence))
                << x << "," << y << " octaves " << sum.octaves;
}

// The rows of a grid equal the plane noise point by point: steps of the
// field's kind (many points per lattice cell) and coarse ones (a cell per
// point), negative places, octave counts the tables keep and beyond.
TEST(PerlinNoise, GridRowsEqualThePlaneNoise)
{
    const struct {
        double start, step;
        int count, octaves;
        double persistence;
    } grids[] = {{17, 1.0 / 512, 700, 6, 0.6}, {254.5, 1.0 / 37, 300, 8, 1.0}, {-3.3, 0.71, 90, 6, 0.6},
                 {0, 1, 64, 3, 0.0},           {9.9, 0.013, 50, 20, 0.9},    {5, 0.1, 20, 0, 0.6},
                 {1, 0.25, 1, 1, 0.5}};
    const double rowsAt[] = {0, 0.001, 3.5, 200.75, 254.999, -1.25};
    for (const auto& grid : grids) {
        std::vector<double> xs;
        double x = grid.start;
        for (int i = 0; i < grid.count; ++i, x += grid.step)
            xs.push_back(x);
        const CPerlinPlaneRows rows(xs, grid.octaves, grid.persistence);
        ASSERT_EQ(rows.size(), grid.count);
        EXPECT_EQ(rows.ok(), grid.octaves >= 1 && grid.octaves <= 16) << grid.octaves;
        CPerlinPlaneRows::TScratch scratch;
        ASSERT_TRUE(rows.prepare(scratch));
        std::vector<float> out(xs.size());
        for (const double y : rowsAt) {
            rows.row(y, scratch, out.data());
            for (size_t i = 0; i < xs.size(); ++i)
                ASSERT_EQ(out[i], float(perlinOctaveNoisePlane(xs[i], y, grid.octaves, grid.persistence)))
                    << "x " << xs[i] << " y " << y << " octaves " << grid.octaves;
        }
    }
}

// A region off the origin, rendered by bands and tiles side by side,
// equals the definition worked through pixel by pixel in one pass.
TEST(CloudSand, RegionEqualsTheDefinitionPixelForPixel)
{
    const uint32_t first = 0xFF20C040u, second = 0xFF901008u;
    const TRect region(13, 7, 290, 260);
    for (const bool sand : {false, true}) {
        TPerlinNoiseParams params;
        params.seed = 99;
        if (sand)
            params.setSand();
        CImageTile32 im(330, 300);
        TFilterScope scope;
        scope.setupWhole(im, nullptr);
        scope.workRect = region;
        ASSERT_EQ(cloudPerlinTile32(scope, im, first, second, params), 1);

        seedRandom(params.seed);
        const double ox = vemo::random() % 255, oy = vemo::random() % 255;
        const double scale = std::min(region.width, region.height);
        std::vector<float> field;
        double low = 99999, high = -99999;
        for (int y = 0; y < region.height; ++y) {
            double nx = ox;
            for (int x = 0; x < region.width; ++x) {
                field.push_back(float(perlinOctaveNoise(nx, y / scale + oy, 0, params.octaves, params.persistence)));
                low = std::min(low, double(field.back()));
                high = std::max(high, double(field.back()));
                nx += 1.0 / scale;
            }
        }
        for (int y = 0; y < im.height; ++y)
            for (int x = 0; x < im.width; ++x) {
                uint32_t want = 0;
                if (x >= region.x && x < region.right() && y >= region.y && y < region.bottom()) {
                    const float v = field[size_t(y - region.y) * size_t(region.width) + size_t(x - region.x)];
                    want = cloudRampColour(first, second,
                                           std::clamp(int((double(v) - low) / (high - low) * 255.5), 0, 255));
                }
                ASSERT_EQ(im.getPixel(x, y), want) << "at " << x << "," << y << (sand ? " sand" : " cloud");
            }
    }
}

TEST(CloudSand, DarkestAndBrightestAreExactlyTheTwoColours)
{
    const uint32_t first = 0xFF20C040u, second = 0xFF901008u;
    for (const bool sand : {false, true}) {
        CImageTile32 im(300, 200);
        TFilterScope scope;
        scope.setupWhole(im, nullptr);
        TPerlinNoiseParams params;
        params.seed = 1234;
        if (sand)
            params.setSand();
        ASSERT_EQ(cloudPerlinTile32(scope, im, first, second, params), 1);
        std::set<uint32_t> seen;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 300; ++x)
                seen.insert(im.getPixel(x, y));
        EXPECT_TRUE(seen.count(first));
        EXPECT_TRUE(seen.count(second));
        for (const uint32_t c : seen) {
            bool onRamp = false;
            for (int k = 0; k < 256 && !onRamp; ++k)
                onRamp = c == cloudRampColour(first, second, k);
            ASSERT_TRUE(onRamp) << std::hex << c;
        }
    }
    EXPECT_EQ(cloudRampColour(first, second, 0), second);
    EXPECT_EQ(cloudRampColour(first, second, 255), first);
    EXPECT_EQ(cloudRampColour(0xFF000000u, 0xFFFF0000u, 128), 0xFF7F0000u); // (255 * 255 - 128 * 255) / 255
}

TEST(CloudSand, FixedSeedsRepeatAndOtherSeedsDiffer)
{
    const auto render = [](unsigned seed) {
        CImageTile8 im(120, 90);
        TFilterScope scope;
        scope.setupWhole(im, nullptr);
        TPerlinNoiseParams params;
        params.seed = seed;
        EXPECT_EQ(cloudPerlinTile8(scope, im, 0xFF, 0x00, params), 1);
        return filter_test::pixelsOf(im);
    };
    EXPECT_EQ(render(7), render(7));
    EXPECT_NE(render(7), render(8));
}

TEST(CloudSand, SelectionAndTransparencyAreKept)
{
    CImageTile32 im(200, 100);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x)
            im.setPixel(x, y, x < 100 ? 0x00123456u : 0x80FFFFFFu);
    const CImageTile32 before(im);
    TFilterScope scope;
    scope.setupWhole(im, nullptr);
    TPerlinNoiseParams params;
    params.keepTransparency = true;
    ASSERT_EQ(cloudPerlinTile32(scope, im, 0xFF000000u, 0xFFFFFFFFu, params), 1);
    for (int y = 0; y < 100; y += 7)
        for (int x = 0; x < 200; x += 3) {
            if (x < 100)
                ASSERT_EQ(im.getPixel(x, y), 0x00123456u); // transparent pixels keep their colour bits
            else
                ASSERT_EQ(im.getPixel(x, y) >> 24, 0x80u); // the others keep their alpha
        }
    // With a mask, unselected pixels stay.
    CImageTile32 masked(before);
    CImageTile8 mask(200, 100);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x)
            mask.setPixel(x, y, x >= 150 ? 255 : 0);
    TFilterScope ms;
    ms.setupWhole(masked, nullptr);
    ms.mask = &mask;
    ASSERT_EQ(cloudPerlinTile32(ms, masked, 0xFF000000u, 0xFFFFFFFFu, TPerlinNoiseParams()), 1);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 150; ++x)
            ASSERT_EQ(masked.getPixel(x, y), before.getPixel(x, y));
    EXPECT_EQ(masked.getPixel(160, 50) >> 24, 0xFFu);
}

TEST(CloudSand, EmptyRegionsAndNoMemoryDrawNothing)
{
    CImageTile32 im(50, 50);
    im.fill(0xFF445566u);
    TFilterScope scope;
    scope.setupWhole(im, nullptr);
    scope.workRect = TRect(0, 0, 0, 50);
    EXPECT_EQ(cloudPerlinTile32(scope, im, 0xFFFFFFFFu, 0xFF000000u, TPerlinNoiseParams()), 0);
    scope.setupWhole(im, nullptr);
    {
        CImageAllocFailScope fail([](size_t) { return true; });
        EXPECT_EQ(cloudPerlinTile32(scope, im, 0xFFFFFFFFu, 0xFF000000u, TPerlinNoiseParams()), 0);
    }
    EXPECT_EQ(im.presentTileCount(), 0u);
    EXPECT_EQ(im.getPixel(3, 3), 0xFF445566u);
}

} // namespace

} // namespace MARROWLARK_UNITY_ID
} // namespace vemo
