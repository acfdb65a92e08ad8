/*
 * Checks the gradient noise and the two cloud renderers against separate calculations and against
 * rules such as repeatability and kept alpha. The noise tests build on each other: table and
 * gradients, then the plane form against the full octave sum, then grid rows against the plane
 * form. The gradient clouds are compared with two references, one using the library's noise and
 * ramp, the other written out here from generator to colour. In both, two seeded draws give the
 * offsets, the field is held as floats, its lowest and highest values stretch it to 0..255, and
 * that level picks the colour.
 */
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
    // 256 distinct values with lowest 0 and highest 255 can be nothing but a permutation of
    // 0..255.
    const std::set<int> values(p, p + 256);
    EXPECT_EQ(values.size(), 256u);
    EXPECT_EQ(*values.begin(), 0);
    EXPECT_EQ(*values.rbegin(), 255);
    EXPECT_EQ(p[0], 151);
    EXPECT_EQ(p[255], 180);
    // The table is held twice over, so an index of up to 511, such as a table value plus a cell
    // number, needs no wrapping.
    EXPECT_TRUE(std::equal(p, p + 256, p + 256));
    // At integer coordinates every gradient term is 0.
    for (const double c : {0.0, 1.0, 17.0, -3.0, 255.0, 300.0})
        EXPECT_EQ(perlinNoise(c, c + 2, -c), 0.5) << c;
    // The hash picks the term: with x 1, y 2 and z 4, hash 0 gives x + y = 3, 14 gives y - x = 1,
    // 13 gives z - y = 2 and 15 gives -y - z = -6.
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
    // The row without octaves can pass only if both forms avoid NaN, as NaN differs from itself.
    // Persistence 0 leaves the first octave as the whole sum.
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
        // Steps are added up and not computed as start + i * step, so the places carry the same
        // rounding as the reference fields below, which move along a row in this way.
        for (int i = 0; i < grid.count; ++i, x += grid.step)
            xs.push_back(x);
        const CPerlinPlaneRows rows(xs, grid.octaves, grid.persistence);
        ASSERT_EQ(rows.size(), grid.count);
        // ok() tells whether the tables cover the octave count, here 1 to 16. The rows with 20 and
        // 0 octaves report false and still have to give the right values below.
        EXPECT_EQ(rows.ok(), grid.octaves >= 1 && grid.octaves <= 16) << grid.octaves;
        // prepare comes before the first row; one scratch then serves rows far apart and out of
        // order, so nothing of an earlier y may show in a later row.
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
    // Columns 13..302 and rows 7..266 cross tile edges on both axes and start off them, so a
    // mix-up of region and image coordinates shows.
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

        // The offsets come from the seeded generator, x before y; another draw in between or a
        // swap moves the whole field. The name is qualified because some C libraries declare a
        // random of their own.
        seedRandom(params.seed);
        const double ox = vemo::random() % 255, oy = vemo::random() % 255;
        const double scale = std::min(region.width, region.height);
        std::vector<float> field;
        double low = 99999, high = -99999;
        for (int y = 0; y < region.height; ++y) {
            double nx = ox;
            for (int x = 0; x < region.width; ++x) {
                // Values are rounded to float before the extremes are taken, so the lowest and
                // highest are values the field really holds.
                field.push_back(float(perlinOctaveNoise(nx, y / scale + oy, 0, params.octaves, params.persistence)));
                low = std::min(low, double(field.back()));
                high = std::max(high, double(field.back()));
                // x is summed step by step while y is divided afresh for each row; x / scale would
                // round otherwise and could move a level by one.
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

// ---- The cloud field written out: the classic generator's draws for the
// offsets, the published improved-noise permutation and its gradient noise
// summed over octaves, the normalisation to 0..255 and the colour ramp.

const int kPublishedPermutation[256] = {
    151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103, 30,  69,  142,
    8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,  197, 62,  94,  252, 219, 203,
    117, 35,  11,  32,  57,  177, 33,  88,  237, 149, 56,  87,  174, 20,  125, 136, 171, 168, 68,  175, 74,  165,
    71,  134, 139, 48,  27,  166, 77,  146, 158, 231, 83,  111, 229, 122, 60,  211, 133, 230, 220, 105, 92,  41,
    55,  46,  245, 40,  244, 102, 143, 54,  65,  25,  63,  161, 1,   216, 80,  73,  209, 76,  132, 187, 208, 89,
    18,  169, 200, 196, 135, 130, 116, 188, 159, 86,  164, 100, 109, 198, 173, 186, 3,   64,  52,  217, 226, 250,
    124, 123, 5,   202, 38,  147, 118, 126, 255, 82,  85,  212, 207, 206, 59,  227, 47,  16,  58,  17,  182, 189,
    28,  42,  223, 183, 170, 213, 119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101, 155, 167, 43,  172, 9,
    129, 22,  39,  253, 19,  98,  108, 110, 79,  113, 224, 232, 178, 185, 112, 104, 218, 246, 97,  228, 251, 34,
    242, 193, 238, 210, 144, 12,  191, 179, 162, 241, 81,  51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,
    181, 199, 106, 157, 184, 84,  204, 176, 115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,  222, 114,
    67,  29,  24,  72,  243, 141, 128, 195, 78,  66,  215, 61,  156, 180};

// The classic C runtime generator, one state per thread.
struct TClassicRand {
    uint32_t x;
    int next()
    {
        // Unsigned arithmetic wraps at 2^32, which the generator relies on. From 1 the state
        // becomes 214013 + 2531011 = 2745024, and bits 16 to 30 of it are 41.
        x = x * 214013u + 2531011u;
        return int((x >> 16) & 0x7FFF);
    }
};

double gradientTerm(int hash, double x, double y, double z)
{
    // The twelve edge directions of a cube fill sixteen cases, so four of them come up twice: 0
    // and 12, 1 and 14, 9 and 13, 11 and 15.
    switch (hash & 15) {
    case 0: case 12: return x + y;
    case 1: return y - x;
    case 2: return x - y;
    case 3: return -x - y;
    case 4: return x + z;
    case 5: return z - x;
    case 6: return x - z;
    case 7: return -x - z;
    case 8: return y + z;
    case 9: case 13: return z - y;
    case 10: return y - z;
    case 14: return y - x;
    default: return -y - z; // 11 and 15
    }
}

double improvedNoise(double x, double y, double z)
{
    const auto p = [](int i) { return kPublishedPermutation[i & 255]; };
    // int() cuts toward zero, so the coordinates must not be negative. The offsets are 0..254 and
    // the field runs on upward from them, which keeps to this.
    const int ix = int(x), iy = int(y), iz = int(z);
    const double fx = x - ix, fy = y - iy, fz = z - iz;
    // The curve is flat at 0 and 1, so cells join without a crease; at 0.5 it gives 0.125 * (0.5 *
    // -12 + 10) = 0.5.
    const auto fade = [](double t) { return t * t * t * (t * (t * 6 - 15) + 10); };
    const double u = fade(fx), v = fade(fy), w = fade(fz);
    const int X = ix & 255, Y = iy & 255, Z = iz & 255;
    // The neighbour cell may be 256, which p folds back to entry 0, so the pattern repeats after
    // 256 cells.
    const auto inc = [](int k) { return (k & 255) + 1; };
    // One hash per corner of the cell in the plane: X goes in first, then Y, and Z is added below.
    // In the names a is the near side and b the far one, x before y.
    const int aa = p(p(X) + Y), ab = p(p(X) + inc(Y)), ba = p(p(inc(X)) + Y), bb = p(p(inc(X)) + inc(Y));
    const auto lerp = [](double a, double b, double t) { return a + (b - a) * t; };
    const double x1 = lerp(gradientTerm(p(aa + Z), fx, fy, fz), gradientTerm(p(ba + Z), fx - 1, fy, fz), u);
    const double x2 = lerp(gradientTerm(p(ab + Z), fx, fy - 1, fz), gradientTerm(p(bb + Z), fx - 1, fy - 1, fz), u);
    // The far z layer takes fz - 1. At z = 0, where octaveNoise stays, w is 0 and this layer adds
    // nothing.
    const double x3 = lerp(gradientTerm(p(aa + inc(Z)), fx, fy, fz - 1), gradientTerm(p(ba + inc(Z)), fx - 1, fy, fz - 1), u);
    const double x4 =
        lerp(gradientTerm(p(ab + inc(Z)), fx, fy - 1, fz - 1), gradientTerm(p(bb + inc(Z)), fx - 1, fy - 1, fz - 1), u);
    return (lerp(lerp(x1, x2, v), lerp(x3, x4, v), w) + 1) * 0.5;
}

double octaveNoise(double x, double y, int octaves, double persistence)
{
    double total = 0, weight = 0, frequency = 1, amplitude = 1;
    for (int i = 0; i < octaves; ++i) {
        total += improvedNoise(x * frequency, y * frequency, 0) * amplitude;
        // Dividing by the summed weights keeps the result in the range of a single octave: with
        // persistence 0.5 and two octaves the weight is 1.5. At least one octave is needed, or it
        // would be 0 / 0.
        weight += amplitude;
        frequency *= 2;
        amplitude *= persistence;
    }
    return total / weight;
}

uint32_t rampEntry(uint32_t first, uint32_t second, int k)
{
    uint32_t out = 0xFF000000u;
    for (int s = 0; s < 24; s += 8) {
        const int a = int((first >> s) & 255u), b = int((second >> s) & 255u);
        // k = 255 gives first and k = 0 gives second, with the division cutting down: for a = 32,
        // b = 240 and k = 128 it is (61200 - 26624) / 255 = 135.
        out |= uint32_t((b * 255 + k * (a - b)) / 255) << s;
    }
    return out;
}

// The ramp indices of a w by h field for a seed.
std::vector<int> referenceField(int w, int h, unsigned seed, int octaves, double persistence)
{
    TClassicRand rng{seed};
    const double ox = rng.next() % 255, oy = rng.next() % 255;
    // The shorter side spans one lattice cell in the first octave, up to 512 pixels; a larger
    // field shows more cells of that size. 40 by 24 gives scale 24.
    const double scale = std::min(512, std::min(w, h));
    std::vector<float> values;
    float low = 99999, high = -99999;
    for (int y = 0; y < h; ++y) {
        double nx = ox;
        for (int x = 0; x < w; ++x) {
            values.push_back(float(octaveNoise(nx, y / scale + oy, octaves, persistence)));
            low = std::min(low, values.back());
            high = std::max(high, values.back());
            nx += 1 / scale;
        }
    }
    // A flat field, such as a single pixel, would divide by 0; with range 1 its indices are 0.
    const double range = high - low == 0 ? 1 : double(high) - double(low);
    std::vector<int> index;
    // The highest value gives int(255.5) = 255 and the lowest 0, so no clamp is needed, and the
    // top level covers half the width of the others.
    for (const float v : values)
        index.push_back(int((double(v) - double(low)) / range * 255.5));
    return index;
}

TEST(CloudSand, FieldEqualsTheWrittenOutGenerator)
{
    // The classic sequence seeded with 1 starts 41, 18467: offsets 41 and 107.
    TClassicRand one{1};
    EXPECT_EQ(one.next(), 41);
    EXPECT_EQ(one.next(), 18467);
    // With the table, the generator and one noise value settled first, a mismatch in the cases
    // below points to the field or the ramp.
    EXPECT_TRUE(std::equal(kPublishedPermutation, kPublishedPermutation + 256, perlinPermutation()));
    // Noise at (0.5, 0.5, 0), worked by hand: the fades are 0.5, 0.5 and 0;
    // aa = p[p[0]] = p[151] = 17, ab = p[152] = 182, ba = p[p[1]] = p[160]
    // = 119, bb = p[161] = 248; the corners at z = 0 hash to p[17] = 36,
    // p[119] = 86, p[182] = 108 and p[248] = 128, so the gradients 4, 6, 12
    // and 0: x + z, x - z, x + y, x + y, that is 0.5, -0.5, 0 and -1 at
    // the four corner offsets. x1 = 0, x2 = -0.5, y1 = -0.25: (y1 + 1) / 2.
    EXPECT_DOUBLE_EQ(improvedNoise(0.5, 0.5, 0), 0.375);
    EXPECT_DOUBLE_EQ(perlinNoise(0.5, 0.5, 0), 0.375);

    const uint32_t first = 0xFF2050C0u, second = 0xFFF0C010u;
    const struct {
        int w, h;
        unsigned seed;
        bool sand;
    } cases[] = {{40, 24, 1, false}, {31, 45, 12345, true}, {64, 20, 777, false}};
    for (const auto& c : cases) {
        TPerlinNoiseParams params;
        params.seed = c.seed;
        if (c.sand)
            params.setSand();
        const std::vector<int> want = referenceField(c.w, c.h, c.seed, params.octaves, params.persistence);
        CImageTile32 im(c.w, c.h);
        CImageTile8 grey(c.w, c.h);
        TFilterScope scope;
        // The scope is set up from im and then serves grey too, which holds because both have the
        // same size.
        scope.setupWhole(im, nullptr);
        ASSERT_EQ(cloudPerlinTile32(scope, im, first, second, params), 1);
        ASSERT_EQ(cloudPerlinTile8(scope, grey, first, second, params), 1);
        std::set<int> levels;
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                const int k = want[size_t(y) * size_t(c.w) + size_t(x)];
                levels.insert(k);
                ASSERT_EQ(im.getPixel(x, y), rampEntry(first, second, k))
                    << "seed " << c.seed << " at " << x << "," << y << " level " << k;
                // An 8-bit image takes the low byte of the ramp colour, its blue: level 0 here is
                // 0x10 and level 255 is 0xC0.
                ASSERT_EQ(int(grey.getPixel(x, y)), int(rampEntry(first, second, k) & 255u))
                    << "seed " << c.seed << " at " << x << "," << y;
            }
        EXPECT_EQ(*levels.begin(), 0);
        EXPECT_EQ(*levels.rbegin(), 255);
        EXPECT_GT(levels.size(), 100u) << "seed " << c.seed;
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
        // The stretch sends the lowest value to level 0 and the highest to 255, so both colours
        // have to turn up unmixed.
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
    // The scope holds a pointer, so the mask has to live until the call is over.
    ms.mask = &mask;
    ASSERT_EQ(cloudPerlinTile32(ms, masked, 0xFF000000u, 0xFFFFFFFFu, TPerlinNoiseParams()), 1);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 150; ++x)
            ASSERT_EQ(masked.getPixel(x, y), before.getPixel(x, y));
    // Inside the selection and without keepTransparency, the alpha of 0x80 becomes opaque.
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
    // The whole image is the region again, so the 0 below comes from refused memory and not from
    // an empty rectangle.
    scope.setupWhole(im, nullptr);
    {
        // The predicate answers true for any size, so image memory is refused until the block ends
        // and the checks after it run as usual.
        CImageAllocFailScope fail([](size_t) { return true; });
        EXPECT_EQ(cloudPerlinTile32(scope, im, 0xFFFFFFFFu, 0xFF000000u, TPerlinNoiseParams()), 0);
    }
    // fill has left the image without stored tiles, and a failed call must not add one or touch
    // the colour.
    EXPECT_EQ(im.presentTileCount(), 0u);
    EXPECT_EQ(im.getPixel(3, 3), 0xFF445566u);
}

TEST(CloudSandValueNoise, GeometryFollowsTheRegionsLongerSide)
{
    // 600 rounds up to 1024 = 2^10, which gives 11 levels counted from size 1; its grid is 512,
    // the largest size in the rows below.
    const TValueNoiseGeometry g = valueNoiseGeometry(600);
    EXPECT_EQ(g.size, 1024);
    EXPECT_EQ(g.levels, 11);
    EXPECT_EQ(g.base, 512);
    EXPECT_EQ(g.firstPoints, 4);
    // The step between the first points in 16.16 fixed point: 3 * 65536 / 1024 = 192.
    EXPECT_EQ(((int64_t(g.firstPoints) - 1) << 16) / g.size, 192);
    EXPECT_EQ(valueNoiseGeometry(1).size, 1);
    EXPECT_EQ(valueNoiseGeometry(1).levels, 1);
    EXPECT_EQ(valueNoiseGeometry(1).firstPoints, 2);
    EXPECT_EQ(valueNoiseGeometry(200).firstPoints, 2); // 256 / 256
    // The grid is the largest power of two not above n, held between 128 and 512 in these rows:
    // 100 is raised to 128, 511 drops to 256 and 4096 stops at 512.
    for (const auto& [n, base] : {std::pair{100, 128}, {255, 128}, {256, 256}, {511, 256}, {512, 512}, {4096, 512}})
        EXPECT_EQ(valueNoiseGridSize(n), base) << n;
    TValueNoiseParams p;
    EXPECT_EQ(p.octaves, 6);
    EXPECT_EQ(p.persistence, 0.5f);
    EXPECT_FALSE(p.bicubic || p.keepTransparency || p.seed);
    p.setSand();
    EXPECT_EQ(p.octaves, 8);
    EXPECT_EQ(p.persistence, 1.0f);
}

TEST(CloudSandValueNoise, ShadesBetweenTheColoursRepeatsAndKeepsWhatItMust)
{
    const uint32_t first = 0xFF20C040u, second = 0xFF901008u;
    const auto render = [&](unsigned seed, bool sand, bool bicubic) {
        CImageTile32 im(300, 200);
        TFilterScope scope;
        scope.setupWhole(im, nullptr);
        TValueNoiseParams params;
        params.seed = seed;
        params.bicubic = bicubic;
        if (sand)
            params.setSand();
        EXPECT_EQ(cloudValueNoiseTile32(scope, im, first, second, params), 1);
        return im;
    };
    for (const bool sand : {false, true})
        for (const bool bicubic : {false, true}) {
            const CImageTile32 im = render(99, sand, bicubic);
            std::set<uint32_t> seen;
            for (int y = 0; y < 200; ++y)
                for (int x = 0; x < 300; ++x)
                    seen.insert(im.getPixel(x, y));
            EXPECT_TRUE(seen.count(first) && seen.count(second)) << sand << bicubic;
            EXPECT_GT(seen.size(), 64u) << sand << bicubic;
        }
    EXPECT_EQ(filter_test::pixelsOf(render(5, false, false)), filter_test::pixelsOf(render(5, false, false)));
    EXPECT_NE(filter_test::pixelsOf(render(5, false, false)), filter_test::pixelsOf(render(6, false, false)));

    // Kept transparency: transparent pixels stay whole, the others keep
    // their alpha; an 8-bit layer under a selection changes only inside it.
    CImageTile32 im(200, 100);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x)
            im.setPixel(x, y, x < 100 ? 0x00123456u : 0x80FFFFFFu);
    TFilterScope scope;
    scope.setupWhole(im, nullptr);
    TValueNoiseParams keep;
    keep.keepTransparency = true;
    ASSERT_EQ(cloudValueNoiseTile32(scope, im, 0xFF000000u, 0xFFFFFFFFu, keep), 1);
    for (int y = 0; y < 100; y += 7)
        for (int x = 0; x < 200; x += 3)
            ASSERT_EQ(x < 100 ? im.getPixel(x, y) : im.getPixel(x, y) >> 24, x < 100 ? 0x00123456u : 0x80u);
    CImageTile8 grey(200, 100);
    CImageTile8 mask(200, 100);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x)
            mask.setPixel(x, y, x >= 150 ? 255 : 0);
    TFilterScope ms;
    ms.setupWhole(grey, nullptr);
    ms.mask = &mask;
    ASSERT_EQ(cloudValueNoiseTile8(ms, grey, 0xFF, 0x00, TValueNoiseParams()), 1);
    int changed = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x) {
            if (x < 150) {
                ASSERT_EQ(grey.getPixel(x, y), 0);
            }
            // grey starts at 0, so a pixel other than 0 was written by the call. The selection
            // holds 5000 pixels; asking for over 1000 leaves room for those whose level comes out
            // as 0.
            changed += grey.getPixel(x, y) != 0;
        }
    EXPECT_GT(changed, 1000);
    scope.workRect = TRect(0, 0, 0, 50);
    EXPECT_EQ(cloudValueNoiseTile32(scope, im, 0xFFFFFFFFu, 0xFF000000u, TValueNoiseParams()), 0);
}

} // namespace

} // namespace MARROWLARK_UNITY_ID
} // namespace vemo
