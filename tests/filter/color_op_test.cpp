// The colour-operation framework on every pixel format: table results
// without a selection, the selection mix at aligned and unaligned mask
// offsets against the mixing formulas written out here, the mask's edge,
// the work rectangle, uniform tiles and allocation failures.
#include "filter/color_op.h"
#include "filter/filter_scope.h"
#include "filter_test_util.h"
#include "image/image_base.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace vemo {
namespace {

using filter_test::Px;

// ---- The mixing formulas, one per format, as the framework defines them.

uint32_t referenceMix8(uint32_t old, uint32_t v, uint32_t m)
{
    // The quotient is cut off, not rounded: old 10 and v 245 at m 128 give (245 * 128 + 127 * 10)
    // / 255 = 32630 / 255, so 127.
    return m == 255 ? v : (v * m + (255 - m) * old) / 255;
}

uint32_t referenceMix16(uint32_t old, uint32_t v, uint32_t m)
{
    // Times 257 spreads 0..255 over 0..65535 with both ends exact. The weighted sum on the next
    // line is at most 65535 * 65535, which still fits in 32 bits.
    const uint32_t M = m * 257;
    // The shift divides by 65536, one more than the weights add up to, so full coverage needs its
    // own case: 65535 mixed over 0 would otherwise come out as 65534.
    return M == 65535 ? v : ((65535 - M) * old + M * v) >> 16;
}

// The weight is the mask times the old pixel's alpha, so a faint pixel moves less than an opaque
// one under the same selection. Alpha itself is taken from old.
uint32_t referenceMix32(uint32_t old, uint32_t v, uint32_t m)
{
    const uint32_t a = old >> 24;
    // A clear pixel is returned whole, hidden colour bits included.
    if (a == 0)
        return old;
    if (a == 255 && m == 255)
        return (old & 0xFF000000u) | (v & 0x00FFFFFFu);
    uint32_t w;
    if (a == 255)
        w = m;
    else if (m == 255)
        w = a;
    else {
        // Adding 1 and folding in the high byte divides by 255 without a division, cut off to a
        // whole number: m 128 and a 128 give t = 16385 and w = 64, as 16384 / 255 does. The two
        // cases above are what this yields when one factor is 255.
        const uint32_t t = m * a + 1;
        w = (t + (t >> 8)) >> 8;
    }
    uint32_t out = old & 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        const uint32_t o = (old >> shift) & 255u, n = (v >> shift) & 255u;
        // The weights w and 255 - w add up to 255, so s is at most 65026 and equal values mix to
        // themselves. Channel 10 towards 245 at w 128 gives s = 32631 and the result 127.
        const uint32_t s = o * (255 - w) + n * w + 1;
        out |= ((s + (s >> 8)) >> 8) << shift;
    }
    return out;
}

uint64_t referenceMix64(uint64_t old, uint64_t v, uint32_t m)
{
    // The mask weight is widened to the 16 bits of a channel; the divisions below then work as in
    // the 32-bit mix, with 65535 and a shift of 16 in place of 255 and 8.
    const uint64_t M = uint64_t(m) * 257, A = old >> 48;
    if (A == 65535 && M == 65535)
        return (old & 0xFFFF000000000000ull) | (v & 0x0000FFFFFFFFFFFFull);
    uint64_t w;
    if (A == 65535) {
        // This comes out as exactly M, so an opaque pixel is weighed by the mask alone.
        const uint64_t t = M * 65535 + 1;
        w = (t + (t >> 16)) >> 16;
    } else if (M == 65535) {
        w = A;
    } else {
        const uint64_t t = M * A + 1;
        w = (t + (t >> 16)) >> 16;
    }
    uint64_t out = old & 0xFFFF000000000000ull;
    for (int shift = 0; shift < 48; shift += 16) {
        const uint64_t o = (old >> shift) & 0xFFFFu, n = (v >> shift) & 0xFFFFu;
        const uint64_t s = n * w + o * (65535 - w) + 1;
        out |= ((s + (s >> 16)) >> 16) << shift;
    }
    return out;
}

// ---- Per-format access to the framework.

template <class T>
struct TOp;

// Each specialisation gives one pixel format the same set of names, so that a typed test is
// written once: random() draws tables, apply() runs the framework, and map() and mix() work out
// the expected pixel without it. The general template has no body, so a format without a
// specialisation does not compile.
template <>
struct TOp<CImage8> {
    struct TTables {
        TColorTable8 t;
    };
    // Read by the test without a selection: true where a tile of uniform 0 is expected to stay as
    // it is instead of taking the table's entry for 0.
    static constexpr bool kSkipsTransparent = false;
    static TTables random(std::mt19937& rng)
    {
        TTables s;
        for (auto& e : s.t)
            e = uint8_t(rng());
        return s;
    }
    static void apply(const TFilterScope& sc, CImageTile8& g, const TTables& s)
    {
        applyColorTableTile8(sc, g, s.t);
    }
    static uint8_t map(uint8_t p, const TTables& s) { return s.t[p]; }
    static uint8_t mix(uint8_t o, uint8_t v, uint32_t m) { return uint8_t(referenceMix8(o, v, m)); }
    // The offsets ox and oy are added to a layer position to find its mask position. The last
    // argument of the setup call is the progress callback, which these tests do without.
    static void setup(TFilterScope& sc, const CImageTile8& g, int ox, int oy, const CImageTile8* m)
    {
        sc.setupTile8(g, ox, oy, m, nullptr);
    }
};

template <>
struct TOp<CImage16> {
    struct TTables {
        // Held by pointer, so TTables can be moved out of random() but not copied.
        std::unique_ptr<TColorTable16> t = newColorTable16();
    };
    static constexpr bool kSkipsTransparent = false;
    static TTables random(std::mt19937& rng)
    {
        TTables s;
        for (auto& e : *s.t)
            e = uint16_t(rng());
        return s;
    }
    static void apply(const TFilterScope& sc, CImageTile16& g, const TTables& s)
    {
        applyColorTableTile16(sc, g, *s.t);
    }
    static uint16_t map(uint16_t p, const TTables& s) { return (*s.t)[p]; }
    static uint16_t mix(uint16_t o, uint16_t v, uint32_t m)
    {
        return uint16_t(referenceMix16(o, v, m));
    }
    static void setup(TFilterScope& sc, const CImageTile16& g, int ox, int oy, const CImageTile8* m)
    {
        sc.setupTile16(g, ox, oy, m, nullptr);
    }
};

template <>
struct TOp<CImage32> {
    struct TTables {
        TColorTable8 r, g, b;
    };
    static constexpr bool kSkipsTransparent = true;
    static TTables random(std::mt19937& rng)
    {
        TTables s;
        // Red, green and blue get separate tables, so that mixed-up channels show in the result.
        for (size_t i = 0; i < 256; ++i) {
            s.r[i] = uint8_t(rng());
            s.g[i] = uint8_t(rng());
            s.b[i] = uint8_t(rng());
        }
        return s;
    }
    static void apply(const TFilterScope& sc, CImageTile32& g, const TTables& s)
    {
        applyColorTablesTile32(sc, g, s.r, s.g, s.b);
    }
    static uint32_t map(uint32_t p, const TTables& s)
    {
        // Alpha passes through; red sits in bits 16..23, green in 8..15 and blue in 0..7. With
        // three inverting tables 0xFF0A141E becomes 0xFFF5EBE1.
        return (p & 0xFF000000u) | uint32_t(s.r[(p >> 16) & 255u]) << 16
               | uint32_t(s.g[(p >> 8) & 255u]) << 8 | s.b[p & 255u];
    }
    static uint32_t mix(uint32_t o, uint32_t v, uint32_t m) { return referenceMix32(o, v, m); }
    static void setup(TFilterScope& sc, const CImageTile32& g, int ox, int oy, const CImageTile8* m)
    {
        sc.setupTile32(g, ox, oy, m, nullptr);
    }
};

template <>
struct TOp<CImage64> {
    struct TTables {
        std::unique_ptr<TColorTable16> r = newColorTable16(), g = newColorTable16(),
                                       b = newColorTable16();
    };
    static constexpr bool kSkipsTransparent = true;
    static TTables random(std::mt19937& rng)
    {
        TTables s;
        for (size_t i = 0; i < 65536; ++i) {
            (*s.r)[i] = uint16_t(rng());
            (*s.g)[i] = uint16_t(rng());
            (*s.b)[i] = uint16_t(rng());
        }
        return s;
    }
    static void apply(const TFilterScope& sc, CImageTile64& g, const TTables& s)
    {
        applyColorTablesTile64(sc, g, *s.r, *s.g, *s.b);
    }
    static uint64_t map(uint64_t p, const TTables& s)
    {
        // Alpha is the top 16 bits. Red must be cast to 64 bits before its shift, as it goes to
        // bits 32..47.
        return (p & 0xFFFF000000000000ull) | uint64_t((*s.r)[(p >> 32) & 0xFFFFu]) << 32
               | uint64_t((*s.g)[(p >> 16) & 0xFFFFu]) << 16 | (*s.b)[p & 0xFFFFu];
    }
    static uint64_t mix(uint64_t o, uint64_t v, uint32_t m) { return referenceMix64(o, v, m); }
    static void setup(TFilterScope& sc, const CImageTile64& g, int ox, int oy, const CImageTile8* m)
    {
        sc.setupTile64(g, ox, oy, m, nullptr);
    }
};

// A 300 by 260 target: random pixels over most of it, one uniform tile of a
// random non-zero value, the rest uniform 0.
template <class T>
CImageTile<T, 128> makeTarget(uint32_t seed)
{
    // Tiles are 128 pixels wide and high, so this makes three by three of them, the last column 44
    // pixels wide and the last row 4 high.
    CImageTile<T, 128> g(300, 260);
    filter_test::fillRandom(g, TRect(0, 0, 300, 128), seed);
    filter_test::fillRandom(g, TRect(128, 128, 172, 60), seed + 1);
    std::mt19937 rng(seed + 2);
    // Setting the lowest bit rules out a random value of 0, which colour formats would treat as an
    // empty tile.
    g.setTileUniform(0, 1, filter_test::randomPixel<T>(rng) | 1);
    return g;
}

// A mask of 333 by 290 (its edge tiles cut by its size): random coverage, a
// uniform 255 tile and a uniform partial tile on the right edge, uniform 0
// elsewhere.
CImageTile8 makeMask(uint32_t seed)
{
    CImageTile8 m(333, 290);
    filter_test::fillRandom(m, TRect(0, 0, 256, 200), seed);
    // Tile column 2 starts at x 256, so its values also stand beyond the mask's width of 333. With
    // the offset 128, 0 the target pixels from x 205 on read there and must stay unchanged.
    m.setTileUniform(2, 0, 255);
    m.setTileUniform(2, 1, 100);
    return m;
}

template <class T>
class ColorOpTest : public ::testing::Test {
};

using Depths = ::testing::Types<CImage8, CImage16, CImage32, CImage64>;
TYPED_TEST_SUITE(ColorOpTest, Depths);

TYPED_TEST(ColorOpTest, WithoutSelectionEveryPixelTakesItsTableResult)
{
    using T = TypeParam;
    using Op = TOp<T>;
    std::mt19937 rng(11);
    const auto tables = Op::random(rng);
    CImageTile<T, 128> g = makeTarget<T>(3);
    const std::vector<Px<T>> before = filter_test::pixelsOf(g);

    TFilterScope scope;
    Op::setup(scope, g, 0, 0, nullptr);
    Op::apply(scope, g, tables);

    const std::vector<Px<T>> after = filter_test::pixelsOf(g);
    for (size_t i = 0; i < before.size(); ++i) {
        // The index is turned back into a tile position to tell an absent tile of 0 from a 0 pixel
        // inside a real tile: the first is skipped by colour formats, the second still goes
        // through the tables.
        const bool untouchedTransparent = Op::kSkipsTransparent && before[i] == 0
                                          && !g.tile(int(i % 300) / 128, int(i / 300) / 128);
        const Px<T> want = untouchedTransparent ? before[i] : Op::map(before[i], tables);
        ASSERT_EQ(after[i], want) << "pixel " << i % 300 << "," << i / 300;
    }
    // Colour layers leave their uniform transparent tiles alone.
    if (Op::kSkipsTransparent) {
        // Tile (1, 2) lies in the bottom row, which makeTarget leaves empty.
        EXPECT_EQ(g.tile(1, 2), nullptr);
        EXPECT_EQ(g.fillValue(1, 2), Px<T>(0));
    }
}

struct TOffsetCase {
    int x, y;
};

TYPED_TEST(ColorOpTest, SelectionMixesAtEveryMaskOffset)
{
    using T = TypeParam;
    using Op = TOp<T>;
    std::mt19937 rng(5);
    const auto tables = Op::random(rng);
    const CImageTile8 mask = makeMask(9);
    // Aligned offsets use the whole-tile kernels, the others the per-pixel
    // routine; both must follow the same formulas.
    for (const TOffsetCase off : {TOffsetCase{0, 0}, TOffsetCase{128, -256}, TOffsetCase{128, 0},
                                  TOffsetCase{1, 0}, TOffsetCase{-37, 54}}) {
        // The filter works in place, so each offset starts from a new target and keeps a copy for
        // the expected values.
        CImageTile<T, 128> g = makeTarget<T>(7);
        const CImageTile<T, 128> before = g;
        TFilterScope scope;
        Op::setup(scope, g, off.x, off.y, &mask);
        // Without this check a setup that dropped the mask would show up only as a long list of
        // wrong pixels.
        ASSERT_EQ(scope.mask, &mask);
        Op::apply(scope, g, tables);
        for (int y = 0; y < g.height; ++y)
            for (int x = 0; x < g.width; ++x) {
                // With the offset -37, 54 layer pixel (0, 0) falls at mask x -37, outside, and
                // counts as unselected; (37, 0) is the first to read the mask, at (0, 54).
                const int mx = x + off.x, my = y + off.y;
                const uint32_t m = (mx < 0 || my < 0 || mx >= mask.width || my >= mask.height)
                                       ? 0
                                       : mask.getPixel(mx, my);
                const Px<T> old = before.getPixel(x, y);
                // Weight 0 must not go through mix(): the 16-bit formula loses one level there,
                // turning 1000 into 999.
                const Px<T> want = m == 0 ? old : Op::mix(old, Op::map(old, tables), m);
                ASSERT_EQ(g.getPixel(x, y), want)
                    << "offset " << off.x << "," << off.y << " pixel " << x << "," << y;
            }
    }
}

TYPED_TEST(ColorOpTest, WorkRectangleBoundsTheChange)
{
    using T = TypeParam;
    using Op = TOp<T>;
    std::mt19937 rng(21);
    const auto tables = Op::random(rng);
    CImageTile<T, 128> g = makeTarget<T>(13);
    const CImageTile<T, 128> before = g;
    TFilterScope scope;
    // The rectangle covers x 100..159 and y 50..189, so it cuts through the four tiles around
    // (128, 128). None of them is a uniform 0 tile, so the expected value needs no exception for
    // skipped tiles.
    scope.workRect = TRect(100, 50, 60, 140);
    Op::apply(scope, g, tables);
    for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x) {
            const Px<T> old = before.getPixel(x, y);
            const bool inside = scope.workRect.contains(x, y);
            const Px<T> want = inside ? Op::map(old, tables) : old;
            ASSERT_EQ(g.getPixel(x, y), want) << x << "," << y;
        }
}

TYPED_TEST(ColorOpTest, TileThatCannotBeAllocatedStaysUniform)
{
    using T = TypeParam;
    using Op = TOp<T>;
    std::mt19937 rng(2);
    const auto tables = Op::random(rng);
    CImageTile<T, 128> g(256, 256);
    // The value 1 is not 0, so colour formats do not skip these tiles for being empty, although
    // the pixels' alpha is 0.
    g.fill(Px<T>(1));
    TFilterScope scope;
    Op::setup(scope, g, 0, 0, nullptr);
    {
        // The inner braces end the forced failure before the checks run.
        CImageAllocFailScope failAll(0);
        Op::apply(scope, g, tables);
    }
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c) {
            // The tile must keep both its missing image and its old value, not end half changed.
            EXPECT_EQ(g.tile(c, r), nullptr);
            EXPECT_EQ(g.fillValue(c, r), Px<T>(1));
        }
}

// The mask's edge tile holds 255 beyond the mask's width: layer pixels
// whose mask position lies outside the mask stay, on the aligned path too.
TEST(ColorOpEdgeTest, PixelsBeyondTheMaskEdgeAreUnchanged)
{
    // The second mask tile spans x 128..255, while the mask ends at 199. The layer's third tile,
    // from x 256, has no mask tile at all.
    CImageTile8 mask(200, 128);
    mask.setTileUniform(1, 0, 255);
    CImageTile8 g(384, 128);
    g.fill(10);
    TColorTable8 invert;
    for (int i = 0; i < 256; ++i)
        invert[size_t(i)] = uint8_t(255 - i);
    TFilterScope scope;
    scope.setupTile8(g, 0, 0, &mask, nullptr);
    ASSERT_EQ(scope.mask, &mask);
    applyColorTableTile8(scope, g, invert);
    // In order: a mask tile of 0, the first and last selected columns, the first column past the
    // mask's width but inside its edge tile, and a column past all mask tiles. Selected pixels go
    // from 10 to 255 - 10.
    EXPECT_EQ(g.getPixel(127, 5), 10);
    EXPECT_EQ(g.getPixel(128, 5), 245);
    EXPECT_EQ(g.getPixel(199, 5), 245);
    EXPECT_EQ(g.getPixel(200, 5), 10);
    EXPECT_EQ(g.getPixel(300, 5), 10);
}

// Negative of an 8-bit layer of uniform 0 tiles: uniform 255 tiles, no
// tile images (8- and 16-bit targets are compacted).
TEST(ColorOpEdgeTest, UniformZeroGrayLayerEndsUniform)
{
    CImageTile8 g(300, 200);
    TColorTable8 invert;
    for (int i = 0; i < 256; ++i)
        invert[size_t(i)] = uint8_t(255 - i);
    TFilterScope scope;
    scope.setupTile8(g, 0, 0, nullptr, nullptr);
    applyColorTableTile8(scope, g, invert);
    for (int r = 0; r < g.rows; ++r)
        for (int c = 0; c < g.cols; ++c) {
            EXPECT_EQ(g.tile(c, r), nullptr);
            EXPECT_EQ(g.fillValue(c, r), 255);
        }
}

// Inside a full selection a pixel of alpha 128 moves only about halfway.
TEST(ColorOpEdgeTest, HalfTransparentPixelMovesByItsAlpha)
{
    // The layer covers just the first mask tile, which stays uniformly 255; the one unselected
    // pixel lies in another tile.
    CImageTile8 mask(256, 256);
    mask.fill(255);
    mask.setPixel(200, 200, 0); // a tile with pixels, so the mask limits
    CImageTile32 g(128, 128);
    g.setPixel(5, 5, 0x800A141Eu); // (10, 20, 30) at alpha 128
    g.setPixel(6, 5, 0xFF0A141Eu);
    TColorTable8 invert;
    for (int i = 0; i < 256; ++i)
        invert[size_t(i)] = uint8_t(255 - i);
    TFilterScope scope;
    scope.setupTile32(g, 0, 0, &mask, nullptr);
    ASSERT_EQ(scope.mask, &mask);
    applyColorTablesTile32(scope, g, invert, invert, invert);
    const uint32_t half = g.getPixel(5, 5);
    EXPECT_EQ(half >> 24, 0x80u);
    // The weight is 255 * 128 / 255 = 128, so red goes from 10 towards 245 and lands on 127; blue,
    // from 30 towards 225, does too. The tolerance leaves room for rounding.
    EXPECT_NEAR(int((half >> 16) & 255u), (10 + 245) / 2, 1);
    EXPECT_NEAR(int(half & 255u), (30 + 225) / 2, 1);
    // An opaque, fully selected pixel takes the table results exactly.
    EXPECT_EQ(g.getPixel(6, 5), 0xFFF5EBE1u);
}

TEST(ColorOpEdgeTest, ReportsProgressUpToTheWhole)
{
    // Static, so that the callback can reach it without a capture; it is cleared because its
    // content would outlive a repeated run.
    static std::vector<double> reports;
    reports.clear();
    CImageTile8 g(256, 256);
    TColorTable8 table{};
    // The layer is uniformly 0, so this one entry decides the result of all four tiles.
    table[0] = 7;
    TFilterScope scope;
    scope.setupTile8(g, 0, 0, nullptr, [](TProgress p) {
        reports.push_back(p.percent);
        return 0; // a colour operation cannot be cancelled
    });
    resetProgressThrottleForTest();
    applyColorTableTile8(scope, g, table);
    ASSERT_FALSE(reports.empty());
    // The first report comes after some work is done, and the last one does not pass the whole.
    EXPECT_GT(reports.front(), 0.0);
    EXPECT_LE(reports.back(), 100.0);
    // Every tile was processed although the callback answered "stop".
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c)
            EXPECT_EQ(g.fillValue(c, r), 7);
}

} // namespace
} // namespace vemo
