// The table colour filters on every depth they have, each pixel checked
// against the filter's formula computed here channel by channel; the table
// examples the filters are known by; the 1-bit negative through a
// selection; and what happens to parameters that have no sensible table.
#include "filter/table_filters.h"
#include "filter_test_util.h"
#include "support/unity_id.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <vector>

namespace vemo {
// Its own namespace, so that its names do not meet its unity batch mates'.
namespace MARROWLARK_UNITY_ID {

using filter_test::Px;
using filter_test::TChannels;

constexpr int kW = 200, kH = 150; // edge tiles cut by the size

// Each caller passes its own seed, so the depths are not tested on one shared pattern. The same
// seed fills the same grid again.
template <class T>
CImageTile<T, 128> randomGrid(uint32_t seed)
{
    CImageTile<T, 128> g(kW, kH);
    filter_test::fillRandom(g, TRect(kW, kH), seed);
    return g;
}

// Takes the lowest bit of each random number, so ones and zeros are mixed within the tiles. A test
// that needs a uniform tile has to set it afterwards.
CImageTile1 randomGrid1(uint32_t seed)
{
    CImageTile1 g(kW, kH);
    std::mt19937 rng(seed);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            g.setPixel(x, y, uint8_t(rng() & 1));
    return g;
}

// A scope with no selection, whose work rectangle is the full grid from its origin. Tests that
// need a mask or a smaller rectangle build their own scope.
TFilterScope wholeScope(int w, int h)
{
    TFilterScope s;
    s.workRect = TRect(w, h);
    return s;
}

// Channel k (1 red, 2 green, 3 blue; 0 for a grey pixel) of every pixel
// must be ref(k, old value); alpha never changes.
template <class T>
void expectMapped(const CImageTile<T, 128>& before, const CImageTile<T, 128>& after,
                  const std::function<int64_t(int, int64_t)>& ref, const char* what)
{
    using C = TChannels<T>;
    for (int y = 0; y < before.height; ++y)
        for (int x = 0; x < before.width; ++x) {
            // The split puts alpha in slot 0 and red, green, blue in 1 to 3. A pixel without
            // colour has its single value in slot 0, which is why the two branches below read slot
            // 0 differently.
            const auto b = C::split(before.getPixel(x, y));
            const auto a = C::split(after.getPixel(x, y));
            // Alpha is compared with the old pixel directly and never passed to ref, so a filter
            // that ran its table over alpha as well would fail here.
            if (filter_test::kColour<T>) {
                ASSERT_EQ(a[0], b[0]) << what << " alpha at " << x << "," << y;
                for (int k = 1; k < 4; ++k)
                    ASSERT_EQ(int64_t(a[size_t(k)]), ref(k, b[size_t(k)]))
                        << what << " channel " << k << " at " << x << "," << y;
            } else {
                ASSERT_EQ(int64_t(a[0]), ref(0, b[0])) << what << " at " << x << "," << y;
            }
        }
}

// Turns a computed level into an integer from 0 to top, dropping the fraction. The bounds are
// tested before the cast, since casting a double that does not fit is undefined.
int64_t clampTo(double v, int64_t top)
{
    // Written as a negated comparison so that NaN, which compares false with everything, also ends
    // up as 0.
    if (!(v > 0))
        return 0;
    return v >= double(top) ? top : int64_t(v);
}

// ---- The formulas.

int64_t levelRef(int64_t i, int64_t top, const TLevelParams& p)
{
    // Works on a 0 to 1 scale, so one set of parameters serves both depths. The input white must
    // lie above the input black and gamma must not be 0, or the next lines divide by zero; such
    // parameters are checked with hand-written entries further down.
    const double v = double(i) / double(top);
    const double x = std::min(std::max(v, p.inputBlack), p.inputWhite);
    // The input is already held between black and white, so t runs from 0 to 1 and the power
    // cannot leave that range. A gamma above 1 gives an exponent below 1 and lifts the middle
    // tones.
    const double t = std::pow((x - p.inputBlack) / (p.inputWhite - p.inputBlack), 1.0 / p.gamma);
    // With the third set of kLevels, input 255 has t = 1 and gives 0.7 * 255 = 178.5, which is cut
    // to 178.
    return clampTo((p.outputBlack + t * (p.outputWhite - p.outputBlack)) * double(top), top);
}

int64_t posterizeRef(int64_t i, int64_t top, int n)
{
    // Splits the range into n bands of width q and spreads n output levels from 0 to top. For n =
    // 5 and top = 255, q is 51, so input 100 falls in band 1 and gives 255 / 4 = 63.75, cut to 63.
    const double q = double(top) / n;
    const double e = std::trunc(double(top) / (n - 1) * std::trunc(double(i) / q));
    // The top input falls one band too high: 255 / 51 is band 5, which would give 318. The cap
    // brings it back to 255.
    return e > double(top) ? top : int64_t(e);
}

int64_t brightnessContrastRef(int64_t i, int64_t top, int b, int c)
{
    // Contrast from -100 to 0 scales by 0 to 1, and from 0 to 100 by 1 to 4. The two halves meet
    // at a factor of 1 when c is 0.
    const double k = c <= 0 ? (c + 100) / 100.0 : c / 100.0 * 3 + 1;
    // The fixed point of the contrast scaling: this input keeps its value whatever the factor.
    const int64_t middle = top == 255 ? 128 : 32768;
    // Brightness is given in 8-bit steps, so one step is 256 at 16 bits.
    const int64_t step = top == 255 ? 1 : 256;
    // The scaled value is cut to an integer before brightness is added. With b = 20 and c = -40,
    // input 100 becomes 0.6 * -28 + 128 = 111.2, then 111, then 131.
    const int64_t v = int64_t(std::trunc(k * double(i - middle) + double(middle))) + b * step;
    return std::min(std::max<int64_t>(v, 0), top);
}

// One set per colour channel, each with a real ramp as levelRef requires. The sets differ so that
// exchanged channels would show; a grey pixel uses the first. The second number of each set takes
// no part in levelRef.
const TLevelParams kLevels[3] = {
    {0.1, 0.5, 0.9, 0.05, 0.95, 1.7},
    {0.0, 0.5, 0.6, 0.2, 1.0, 0.6},
    {0.25, 0.5, 1.0, 0.0, 0.7, 1.0},
};

TEST(TableFiltersTest, LevelOnEveryDepth)
{
    // Returns the reference for a depth. The inner function holds top by value because it outlives
    // the call that made it. Channels 1 to 3 select sets 0 to 2, and channel 0 of a grey pixel
    // selects set 0.
    auto refFor = [](int64_t top) {
        return [top](int k, int64_t v) { return levelRef(v, top, kLevels[k == 0 ? 0 : k - 1]); };
    };
    {
        auto g = randomGrid<CImage64>(1);
        const auto before = g;
        EXPECT_TRUE(levelTile64(wholeScope(kW, kH), g, kLevels[0], kLevels[1], kLevels[2]));
        expectMapped(before, g, refFor(65535), "64");
    }
    {
        auto g = randomGrid<CImage32>(2);
        const auto before = g;
        EXPECT_TRUE(levelTile32(wholeScope(kW, kH), g, kLevels[0], kLevels[1], kLevels[2]));
        expectMapped(before, g, refFor(255), "32");
    }
    {
        auto g = randomGrid<CImage16>(3);
        const auto before = g;
        EXPECT_TRUE(levelTile16(wholeScope(kW, kH), g, kLevels[0]));
        expectMapped(before, g, refFor(65535), "16");
    }
    {
        auto g = randomGrid<CImage8>(4);
        const auto before = g;
        EXPECT_TRUE(levelTile8(wholeScope(kW, kH), g, kLevels[0]));
        expectMapped(before, g, refFor(255), "8");
    }
}

TEST(TableFiltersTest, NegativeOnEveryDepthAndTwiceIsIdentity)
{
    const TFilterScope s = wholeScope(kW, kH);
    // Takes the depth's top value and returns v to top - v, ignoring the channel because a
    // negative treats them alike.
    auto inv = [](int64_t top) { return [top](int, int64_t v) { return top - v; }; };
    {
        auto g = randomGrid<CImage64>(5);
        const auto before = g;
        EXPECT_TRUE(negaPosiTile64(s, g));
        expectMapped(before, g, inv(65535), "64");
        // The second pass starts from the inverted grid, and top - (top - v) must give back v with
        // nothing lost to rounding.
        EXPECT_TRUE(negaPosiTile64(s, g));
        EXPECT_EQ(filter_test::firstDifference(before, g), "");
    }
    {
        auto g = randomGrid<CImage32>(6);
        const auto before = g;
        EXPECT_TRUE(negaPosiTile32(s, g));
        expectMapped(before, g, inv(255), "32");
        EXPECT_TRUE(negaPosiTile32(s, g));
        EXPECT_EQ(filter_test::firstDifference(before, g), "");
    }
    {
        auto g = randomGrid<CImage16>(7);
        const auto before = g;
        EXPECT_TRUE(negaPosiTile16(s, g));
        expectMapped(before, g, inv(65535), "16");
        EXPECT_TRUE(negaPosiTile16(s, g));
        EXPECT_EQ(filter_test::firstDifference(before, g), "");
    }
    {
        auto g = randomGrid<CImage8>(8);
        const auto before = g;
        EXPECT_TRUE(negaPosiTile8(s, g));
        expectMapped(before, g, inv(255), "8");
        EXPECT_TRUE(negaPosiTile8(s, g));
        EXPECT_EQ(filter_test::firstDifference(before, g), "");
    }
    {
        CImageTile1 g = randomGrid1(9);
        g.setTileUniform(1, 1, 1); // a uniform tile is inverted too
        // Copied after the tile is made uniform, so the expected picture includes that tile.
        const CImageTile1 before = g;
        EXPECT_TRUE(negaPosiTile1(s, g));
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                ASSERT_EQ(g.getPixel(x, y), before.getPixel(x, y) ^ 1) << x << "," << y;
        EXPECT_EQ(g.tile(1, 1), nullptr); // compacted back
        // A uniform tile keeps one value instead of pixels. It held 1, so its negative holds 0.
        EXPECT_EQ(g.fillValue(1, 1), 0);
        // The second pass must also turn the uniform tile back from its stored 0.
        EXPECT_TRUE(negaPosiTile1(s, g));
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                ASSERT_EQ(g.getPixel(x, y), before.getPixel(x, y));
    }
}

TEST(TableFiltersTest, PosterizeOnEveryDepth)
{
    const TFilterScope s = wholeScope(kW, kH);
    // Two levels is the smallest count with a formula, since n - 1 divides. At 128 levels an 8-bit
    // band is just under two values wide, so band edges fall between whole inputs.
    for (int n : {2, 5, 128}) {
        auto ref = [n](int64_t top) {
            return [top, n](int, int64_t v) { return posterizeRef(v, top, n); };
        };
        auto g64 = randomGrid<CImage64>(10);
        const auto b64 = g64;
        EXPECT_TRUE(posterizeTile64(s, g64, n));
        expectMapped(b64, g64, ref(65535), "64");
        auto g32 = randomGrid<CImage32>(11);
        const auto b32 = g32;
        EXPECT_TRUE(posterizeTile32(s, g32, n));
        expectMapped(b32, g32, ref(255), "32");
        auto g8 = randomGrid<CImage8>(12);
        const auto b8 = g8;
        EXPECT_TRUE(posterizeTile8(s, g8, n));
        expectMapped(b8, g8, ref(255), "8");
    }
}

TEST(TableFiltersTest, ToneCurveOnEveryDepth)
{
    const TFilterScope s = wholeScope(kW, kH);
    std::mt19937 rng(3);
    // Draws below top, and the tops end in .9 so that the highest level can still be reached after
    // the fraction is dropped. The samples are in no order, so a table that assumed a rising curve
    // would fail.
    auto samples = [&](size_t n, double top) {
        std::vector<double> v(n);
        std::uniform_real_distribution<double> d(0.0, top);
        for (double& e : v)
            e = d(rng);
        return v;
    };
    // Three different curves, one per channel, so that a channel reading another's curve is
    // noticed. The 16-bit tables need 65536 samples and the 8-bit ones 256.
    const std::vector<std::vector<double>> c16 = {samples(65536, 65535.9), samples(65536, 65535.9),
                                                  samples(65536, 65535.9)};
    const std::vector<std::vector<double>> c8 = {samples(256, 255.9), samples(256, 255.9),
                                                 samples(256, 255.9)};
    // The returned function refers to the curves without copying them, so they must be named
    // objects that outlive the comparison, as c16 and c8 are.
    auto ref = [](const std::vector<std::vector<double>>& c) {
        return [&c](int k, int64_t v) { return int64_t(c[size_t(k == 0 ? 0 : k - 1)][size_t(v)]); };
    };
    auto g64 = randomGrid<CImage64>(13);
    const auto b64 = g64;
    EXPECT_TRUE(toneCurveTile64(s, g64, c16[0], c16[1], c16[2]));
    expectMapped(b64, g64, ref(c16), "64");
    auto g32 = randomGrid<CImage32>(14);
    const auto b32 = g32;
    EXPECT_TRUE(toneCurveTile32(s, g32, c8[0], c8[1], c8[2]));
    expectMapped(b32, g32, ref(c8), "32");
    auto g8 = randomGrid<CImage8>(15);
    const auto b8 = g8;
    // A grey layer takes a single curve, which the reference finds at index 0.
    EXPECT_TRUE(toneCurveTile8(s, g8, c8[0]));
    expectMapped(b8, g8, ref(c8), "8");
}

TEST(TableFiltersTest, BrightnessContrastOnEveryDepth)
{
    const TFilterScope s = wholeScope(kW, kH);
    // The pairs cover the identity, a contrast cut, a contrast boost, and both settings at their
    // highest, where most inputs run into the upper or lower limit.
    for (const auto& bc :
         std::vector<std::pair<int, int>>{{0, 0}, {20, -40}, {-30, 70}, {100, 100}}) {
        const int b = bc.first, c = bc.second;
        auto ref = [b, c](int64_t top) {
            return [top, b, c](int, int64_t v) { return brightnessContrastRef(v, top, b, c); };
        };
        auto g64 = randomGrid<CImage64>(16);
        const auto b64 = g64;
        EXPECT_TRUE(brightnessContrastTile64(s, g64, b, c));
        expectMapped(b64, g64, ref(65535), "64");
        auto g32 = randomGrid<CImage32>(17);
        const auto b32 = g32;
        EXPECT_TRUE(brightnessContrastTile32(s, g32, b, c));
        expectMapped(b32, g32, ref(255), "32");
        auto g8 = randomGrid<CImage8>(18);
        const auto b8 = g8;
        EXPECT_TRUE(brightnessContrastTile8(s, g8, b, c));
        expectMapped(b8, g8, ref(255), "8");
    }
}

TEST(TableFiltersTest, PercentageScaleAndHomogenize)
{
    const TFilterScope s = wholeScope(kW, kH);
    auto g32 = randomGrid<CImage32>(19);
    const auto b32 = g32;
    EXPECT_TRUE(scaleChannelsTile32(s, g32, 50, 100, 150));
    // Indexed by channel number. Entry 0 is only a filler, because a colour pixel's alpha is not
    // passed to the reference.
    const double percent[4] = {0, 50, 100, 150};
    expectMapped(
        b32, g32,
        [&](int k, int64_t v) {
            // Cut to an integer, then capped: at 150 percent an old value of 200 would be 300 and
            // becomes 255, while 50 percent of 255 is 127.
            return std::min<int64_t>(int64_t(percent[k] * double(v) / 100.0), 255);
        },
        "scale");
    // A fill of 0 clears the whole layer, 77 is an ordinary value and 255 is the top. In each case
    // pixels that were 0 must stay 0.
    for (int f : {0, 77, 255}) {
        auto g8 = randomGrid<CImage8>(20);
        const auto b8 = g8;
        EXPECT_TRUE(fillNonZeroTile8(s, g8, uint8_t(f)));
        expectMapped(
            b8, g8, [f](int, int64_t v) { return v == 0 ? 0 : int64_t(f); }, "homogenize");
    }
}

// The examples the filters are known by, on the 8-bit tables.
struct TTableCase {
    // One example: a label for the failure message, a builder that fills the table, and the
    // entries to look up in it. Leaving out an input claims nothing about it.
    const char* what;
    std::function<void(TColorTable8&)> build;
    std::vector<std::pair<int, int>> entries; // input, output
};

class TableExamples : public ::testing::TestWithParam<TTableCase> { };

TEST_P(TableExamples, Entries)
{
    const TTableCase& c = GetParam();
    // Each case starts from a zeroed table, so nothing carries over from the case before.
    TColorTable8 t{};
    c.build(t);
    // Entries are compared as int so that a failure prints numbers instead of characters.
    for (const auto& e : c.entries)
        EXPECT_EQ(int(t[size_t(e.first)]), e.second) << c.what << " entry " << e.first;
}

// The entries were chosen at band edges and limits. Posterize 4 has bands 63.75 wide, so 63 gives
// 0, 64 gives 85 and 128 gives 170. Contrast 100 takes 100 to 4 * -28 + 128 = 16, and 160 to 256,
// which is capped at 255. Contrast -100 multiplies by 0 and leaves 128 plus the brightness of 10.
INSTANTIATE_TEST_SUITE_P(
    Table, TableExamples,
    ::testing::Values(TTableCase{"level: input white 0.5 stretches the lower half",
                                 [](TColorTable8& t) {
                                     // Input 64 is 0.251 of the range, and half the range is
                                     // stretched over all of it, so it doubles to 128. From 128 up
                                     // the input is past the white point.
                                     buildLevelTable8(t, {0, 0.5, 0.5, 0, 1, 1});
                                 },
                                 {{0, 0}, {64, 128}, {128, 255}, {200, 255}, {255, 255}}},
                      TTableCase{"level: output white 0.5 caps at 127",
                                 [](TColorTable8& t) {
                                     // The top is 0.5 * 255 = 127.5, cut to 127.
                                     buildLevelTable8(t, {0, 0.5, 1, 0, 0.5, 1});
                                 },
                                 {{0, 0}, {255, 127}, {128, 64}}},
                      TTableCase{"posterize 2",
                                 [](TColorTable8& t) { buildPosterizeTable8(t, 2); },
                                 {{0, 0}, {127, 0}, {128, 255}, {255, 255}}},
                      TTableCase{"posterize 4",
                                 [](TColorTable8& t) { buildPosterizeTable8(t, 4); },
                                 {{255, 255}, {64, 85}, {63, 0}, {128, 170}}},
                      TTableCase{"brightness/contrast 0, 0 is the identity",
                                 [](TColorTable8& t) { buildBrightnessContrastTable8(t, 0, 0); },
                                 {{0, 0}, {1, 1}, {128, 128}, {254, 254}, {255, 255}}},
                      TTableCase{
                          "contrast -100 flattens to 128 + b",
                          [](TColorTable8& t) { buildBrightnessContrastTable8(t, 10, -100); },
                          {{0, 138}, {128, 138}, {255, 138}}},
                      TTableCase{"contrast 100 is a factor of 4",
                                 [](TColorTable8& t) { buildBrightnessContrastTable8(t, 0, 100); },
                                 {{100, 16}, {160, 255}, {128, 128}, {0, 0}}},
                      TTableCase{"invert",
                                 [](TColorTable8& t) { buildInvertTable8(t); },
                                 {{0, 255}, {255, 0}, {100, 155}}},
                      TTableCase{"percentage 50",
                                 [](TColorTable8& t) { buildScaleTable8(t, 50); },
                                 {{255, 127}, {1, 0}, {2, 1}}},
                      // Input white not above input black: a threshold at input black.
                      TTableCase{"level without a ramp",
                                 [](TColorTable8& t) {
                                     // The step is at 0.5: 127 / 255 is just below it and gets 0.1
                                     // * 255 = 25.5, cut to 25, while 128 / 255 is above and gets
                                     // 229.5, cut to 229.
                                     buildLevelTable8(t, {0.5, 0.5, 0.5, 0.1, 0.9, 1});
                                 },
                                 {{0, 25}, {127, 25}, {128, 229}, {255, 229}}},
                      TTableCase{"level with white below black",
                                 [](TColorTable8& t) {
                                     // The step sits at the input black, 0.6 * 255 = 153, and not
                                     // at the lower white point of 0.2, which would be 51.
                                     buildLevelTable8(t, {0.6, 0.5, 0.2, 0, 1, 1});
                                 },
                                 {{0, 0}, {152, 0}, {153, 255}, {255, 255}}},
                      TTableCase{"level with a gamma of 0 counts it as 1",
                                 [](TColorTable8& t) {
                                     // levelRef would divide by this gamma, so the fallback is
                                     // fixed by hand entries. Output equal to input shows that the
                                     // curve is a straight line.
                                     buildLevelTable8(t, {0, 0.5, 1, 0, 1, 0});
                                 },
                                 {{0, 0}, {100, 100}, {255, 255}}},
                      TTableCase{"posterize below 2 levels counts as 2",
                                 [](TColorTable8& t) { buildPosterizeTable8(t, 1); },
                                 {{0, 0}, {127, 0}, {128, 255}}},
                      TTableCase{"posterize of 0 and negative levels too",
                                 [](TColorTable8& t) { buildPosterizeTable8(t, -5); },
                                 {{0, 0}, {127, 0}, {128, 255}}}));

TEST(TableFiltersTest, SixteenBitTablesFollowTheEightBitRules)
{
    auto t = newColorTable16();
    // Stops the test here, because the lines below dereference the table.
    ASSERT_TRUE(t);
    // One table is reused for all the builders, so each must overwrite the entries that are read
    // after it. At the top end 65535 + 256 is capped at 65535.
    buildBrightnessContrastTable16(*t, 1, 0);
    EXPECT_EQ((*t)[0], 256); // brightness in 8-bit steps
    EXPECT_EQ((*t)[65535], 65535);
    buildBrightnessContrastTable16(*t, 0, 100);
    EXPECT_EQ((*t)[32768], 32768);
    // One step above the middle is scaled by 4: 32768 + 4 = 32772.
    EXPECT_EQ((*t)[32769], 32772);
    // Two bands of 32767.5 each, so the change falls between 32767 and 32768.
    buildPosterizeTable16(*t, 2);
    EXPECT_EQ((*t)[32767], 0);
    EXPECT_EQ((*t)[32768], 65535);
    buildInvertTable16(*t);
    EXPECT_EQ((*t)[1], 65534);
    // Uses the default parameters and takes the expected values from levelRef, so this check does
    // not pin down what the defaults are.
    buildLevelTable16(*t, TLevelParams());
    for (int i : {0, 1, 32768, 65534, 65535})
        EXPECT_EQ(int((*t)[size_t(i)]), levelRef(i, 65535, TLevelParams()));
}

TEST(TableFiltersTest, CurveSamplesOutsideTheRangeAreClamped)
{
    // Valid samples lose their fraction: 10.5 becomes 10. Entries 1 to 5 each hold one kind of
    // value that does not fit a byte.
    std::vector<double> s(256, 10.5);
    s[1] = -3.0;
    s[2] = 300.0;
    s[3] = std::numeric_limits<double>::quiet_NaN();
    s[4] = std::numeric_limits<double>::infinity();
    s[5] = -std::numeric_limits<double>::infinity();
    TColorTable8 t{};
    // The builder receives a bare pointer and cannot tell the length, so it must be given the full
    // 256 samples. The length check is tested on the filters themselves in the next test.
    buildCurveTable8(t, s.data());
    EXPECT_EQ(t[0], 10);
    EXPECT_EQ(t[1], 0);
    EXPECT_EQ(t[2], 255);
    // Not a number becomes 0, as negative samples do, while positive infinity becomes 255.
    EXPECT_EQ(t[3], 0);
    EXPECT_EQ(t[4], 255);
    EXPECT_EQ(t[5], 0);
}

TEST(TableFiltersTest, CurveOfTheWrongLengthChangesNothing)
{
    const TFilterScope s = wholeScope(kW, kH);
    auto g32 = randomGrid<CImage32>(21);
    const auto b32 = g32;
    const std::vector<double> ok(256, 1.0), shortCurve(255, 1.0);
    // One short curve in the middle spoils the whole call: red and blue must not be mapped even
    // though their curves are valid.
    EXPECT_FALSE(toneCurveTile32(s, g32, ok, shortCurve, ok));
    auto g64 = randomGrid<CImage64>(22);
    const auto b64 = g64;
    EXPECT_FALSE(toneCurveTile64(s, g64, ok, ok, ok)); // 64-bit needs 65536 samples
    auto g8 = randomGrid<CImage8>(23);
    const auto b8 = g8;
    EXPECT_FALSE(toneCurveTile8(s, g8, std::vector<double>()));
    EXPECT_EQ(filter_test::firstDifference(b32, g32), "");
    EXPECT_EQ(filter_test::firstDifference(b64, g64), "");
    EXPECT_EQ(filter_test::firstDifference(b8, g8), "");
}

// A 1-bit pixel inverts at a mask value of 128 or more and stays below.
TEST(TableFiltersTest, OneBitNegativeThroughASelection)
{
    CImageTile8 mask(kW, kH);
    // Four vertical bands. The values 127 and 128 sit directly on either side of the limit, and
    // 255 and 0 are the clear cases.
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            mask.setPixel(x, y, x < 50 ? 127 : (x < 100 ? 128 : (x < 150 ? 255 : 0)));
    CImageTile1 g = randomGrid1(24);
    const CImageTile1 before = g;
    TFilterScope s;
    s.mask = &mask;
    s.maskOffsetX = 3; // the layer lies three pixels right of the mask's origin
    // The mask's area in the layer's coordinates: it starts at -3 and ends before 197, so the
    // layer's last three columns lie outside it.
    s.workRect = TRect(-3, 0, kW, kH);
    EXPECT_TRUE(negaPosiTile1(s, g));
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            // Goes from layer to mask position. Mask columns 50 to 149 invert, which are layer
            // columns 47 to 146.
            const int mx = x + 3;
            const bool inverts = mx < kW && mx >= 50 && mx < 150;
            ASSERT_EQ(g.getPixel(x, y), before.getPixel(x, y) ^ (inverts ? 1 : 0)) << x << "," << y;
        }
}

// Without a selection only the work rectangle is inverted, whole tiles and
// cut ones alike.
TEST(TableFiltersTest, OneBitNegativeKeepsToTheWorkRectangle)
{
    CImageTile1 g(300, 300);
    g.setTileUniform(1, 1, 1);
    // Lies left of the work rectangle, so this set bit must come through unchanged.
    g.setPixel(5, 5, 1);
    const CImageTile1 before = g;
    TFilterScope s;
    // Covers columns 100 to 299 and rows 0 to 289, so a strip on the left and ten rows at the
    // bottom have to stay as they were.
    s.workRect = TRect(100, 0, 200, 290);
    EXPECT_TRUE(negaPosiTile1(s, g));
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 300; ++x)
            ASSERT_EQ(g.getPixel(x, y), before.getPixel(x, y) ^ (s.workRect.contains(x, y) ? 1 : 0))
                << x << "," << y;
}

} // namespace MARROWLARK_UNITY_ID
} // namespace vemo
