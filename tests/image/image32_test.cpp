/*
 * Checks the 32-bit colour image against slow reference formulas written with plain divisions,
 * then against worked numbers and edge cases. A sweep fills pixels from mixChannels, runs the
 * member under test, and calls mixChannels again with the same arguments to get the old pixel for
 * the reference, so no copy of the image is kept. Later tests cover clipping, sizes, failed
 * allocations and two derived images that replace the pixel store, one with padded rows and one
 * with none. The add mode is a setting outside the images, so tests that change it must put it
 * back.
 */
#include "image/image32.h"

#include "blend/blend_tables.h"
#include "blend/pixel_blend32.h"
#include "blend/pixel_color.h"

#include "core/numeric.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <vector>

namespace {

using namespace vemo;

// ---- References written from the formula text, with plain divisions.

unsigned ch(uint32_t c, int shift) { return (c >> shift) & 0xFFu; }

uint32_t pack(unsigned a, unsigned r, unsigned g, unsigned b)
{
    // Nothing is masked here: a part above 255 would spill into the channel above it, so callers
    // pass values from 0 to 255.
    return (a << 24) | (r << 16) | (g << 8) | b;
}

// Mix keeping the pixel's alpha.
uint32_t refNormal(uint32_t p, uint32_t c, unsigned o)
{
    const unsigned a = c >> 24;
    // Neither early return changes the outcome. A weight of 0 would give p * 255 / 255, and a
    // weight of 255 would give the colour's channels exactly.
    if (o == 0 || a == 0)
        return p;
    if (o == 255 && a == 255)
        return (p & 0xFF000000u) | (c & 0x00FFFFFFu);
    // Opacity and colour alpha are merged into one truncated weight before mixing. Opacity 200
    // with alpha 128 gives 100, not 100.4, and a member that rounds at another point would differ
    // by one in some channels.
    const unsigned w = o * a / 255;
    unsigned out[3];
    for (int i = 0; i < 3; ++i) {
        const int s = 16 - 8 * i;
        out[i] = (ch(p, s) * (255 - w) + ch(c, s) * w) / 255;
    }
    return pack(p >> 24, out[0], out[1], out[2]);
}

// Straight-alpha source-over.
uint32_t refNormalOver(uint32_t p, uint32_t c, unsigned o)
{
    const uint64_t a = c >> 24, d = p >> 24;
    const uint64_t prod = o * a;
    // With both alphas zero, l below would be 0 and the division would fail. Past this test l is
    // positive, because either d or prod adds to it.
    if (prod == 0 && d == 0)
        return p;
    const uint64_t w = prod / 255;
    // This is the resulting alpha times 255, kept undivided as the divisor for the channels. For
    // an alpha of 128 over 128 at full opacity, prod is 32640, w is 128 and l is 48896, so the new
    // alpha is 191.
    const uint64_t l = d * 255 + prod - w * d;
    unsigned out[3];
    for (int i = 0; i < 3; ++i) {
        const int s = 16 - 8 * i;
        const uint64_t pc = ch(p, s), cc = ch(c, s);
        // The two channel weights add up to l, so equal channels would come out of the division
        // unchanged; the shortcut gives the same value.
        out[i] = pc == cc ? unsigned(pc) : unsigned((cc * prod + pc * d * (255 - w)) / l);
    }
    return pack(unsigned(l / 255), out[0], out[1], out[2]);
}

uint32_t refBlendPixel(uint32_t p, uint32_t c, unsigned o)
{
    const unsigned a = c >> 24, d = p >> 24;
    // A transparent pixel has no colour worth mixing, so it takes the colour with its alpha scaled
    // by opacity. This happens even at opacity 0: the colour bytes are replaced and alpha stays 0,
    // whereas refNormalOver would return p.
    if (d == 0)
        return o == 255 ? c : ((c & 0x00FFFFFFu) | ((o * a / 255) << 24));
    if (o == 255 && a == 255)
        return c;
    if (d == 255)
        return refNormal(p, c, o);
    return refNormalOver(p, c, o);
}

uint32_t refPlotMaxAlpha(uint32_t p, uint32_t c, unsigned o)
{
    const unsigned n = (c >> 24) * o / 255;
    // The colour replaces the pixel whole, with alpha n; channels are not mixed. An equal alpha
    // isn't enough, since the comparison is strict.
    return (p >> 24) < n ? ((c & 0x00FFFFFFu) | (n << 24)) : p;
}

uint32_t refAdd(uint32_t p, uint32_t c, unsigned o, bool premultiplied)
{
    const unsigned n = o * (c >> 24) / 255;
    if (n == 0)
        return p;
    unsigned out[3];
    for (int i = 0; i < 3; ++i) {
        const int s = 16 - 8 * i;
        const unsigned d = ch(p, s), sc = ch(c, s);
        // The two modes saturate at different points. With d = 200, sc = 100 and n = 128, the
        // premultiplied form adds 100 * 128 / 255 = 50 and gives 250, while the other caps the sum
        // at 255 first and then mixes it with 200 to give 227. Alpha is kept in both.
        if (premultiplied) {
            out[i] = std::min(255u, d + n * sc / 255);
        } else {
            const unsigned m = std::min(255u, d + sc);
            out[i] = n == 255 ? m : (m * n + d * (255 - n)) / 255;
        }
    }
    return pack(p >> 24, out[0], out[1], out[2]);
}

// Source-over of a 32-bit colour span (blit): transparent source pixels are
// skipped, the rest as blendPixel.
uint32_t refSpanOver(uint32_t p, uint32_t s, unsigned o)
{
    // This matters only on a transparent destination, where refBlendPixel would store the source's
    // colour bytes with alpha 0.
    if ((s >> 24) == 0)
        return p;
    return refBlendPixel(p, s, o);
}

// Normal keeping alpha in a colour span: nothing on a transparent pixel.
uint32_t refSpanNormal(uint32_t p, uint32_t s, unsigned o)
{
    if ((p >> 24) == 0)
        return p;
    return refNormal(p, s, o);
}

// Deterministic varied colour channels for sweep position (i, j, k).
uint32_t mixChannels(unsigned alpha, unsigned i, unsigned j, unsigned k)
{
    // Unsigned products wrap by definition, so the value is the same on any platform. The shift
    // below folds higher bits into the 24 that are kept, and alpha is passed through exactly
    // because the sweeps depend on it.
    const uint32_t h = (i * 2654435761u) ^ (j * 40503u) ^ (k * 2246822519u);
    return (alpha << 24) | ((h ^ (h >> 13)) & 0x00FFFFFFu);
}

// ---- Sweeps of every plot member: colour alpha x opacity x destination
// alpha, all 256 values each.

using TPlotMember = void (CImage32::*)(int, int, uint32_t, int);
using TReference = uint32_t (*)(uint32_t, uint32_t, unsigned);

void sweepPlot(TPlotMember member, TReference reference, const char* name)
{
    // The column is the destination alpha, so one row holds all 256 of them for a given colour
    // alpha and opacity.
    CImage32 img(256, 1);
    for (unsigned a = 0; a < 256; ++a)
        for (unsigned o = 0; o < 256; ++o) {
            const uint32_t colour = mixChannels(a, a, o, 7);
            for (unsigned d = 0; d < 256; ++d)
                img.setPixel(int(d), 0, mixChannels(d, d, a, o));
            // Plotting the whole row before checking it lets a write that strays into a
            // neighbouring pixel show up as well.
            for (unsigned d = 0; d < 256; ++d)
                (img.*member)(int(d), 0, colour, int(o));
            for (unsigned d = 0; d < 256; ++d) {
                const uint32_t before = mixChannels(d, d, a, o);
                ASSERT_EQ(img.getPixel(int(d), 0), reference(before, colour, o))
                    << name << " a=" << a << " o=" << o << " d=" << d << std::hex
                    << " pixel=" << before << " colour=" << colour;
            }
        }
}

TEST(Image32Plot, BlendPixelSweep)
{
    sweepPlot(&CImage32::blendPixel, refBlendPixel, "blendPixel");
}

TEST(Image32Plot, BlendPixelKeepAlphaSweep)
{
    sweepPlot(&CImage32::blendPixelKeepAlpha, refNormal, "blendPixelKeepAlpha");
}

TEST(Image32Plot, BlendPixelLockedSweep)
{
    // A transparent pixel stays as it is, colour bytes included; otherwise the keep-alpha mix
    // applies.
    sweepPlot(&CImage32::blendPixelLocked,
              [](uint32_t p, uint32_t c, unsigned o) { return (p >> 24) ? refNormal(p, c, o) : p; },
              "blendPixelLocked");
}

TEST(Image32Plot, PlotMaxAlphaSweep)
{
    sweepPlot(&CImage32::plotMaxAlpha, refPlotMaxAlpha, "plotMaxAlpha");
}

TEST(Image32Plot, AddPixelSweepBothAddModes)
{
    const bool saved = premultipliedAdd();
    setPremultipliedAdd(true);
    sweepPlot(&CImage32::addPixel,
              [](uint32_t p, uint32_t c, unsigned o) { return refAdd(p, c, o, true); },
              "addPixel premultiplied");
    setPremultipliedAdd(false);
    sweepPlot(&CImage32::addPixel,
              [](uint32_t p, uint32_t c, unsigned o) { return refAdd(p, c, o, false); },
              "addPixel mixed");
    // This line is reached even after a mismatch, because a failed ASSERT inside sweepPlot returns
    // from sweepPlot only and not from the test.
    setPremultipliedAdd(saved);
}

TEST(Image32Plot, PlotWithCallsTheFormulaAndNopDoesNothing)
{
    CImage32 img(2, 2);
    img.fill(0x80102030u);
    // The callable gets the pixel by reference and writes through it: 0xFF000000 ^ 5 gives
    // 0xFF000005. For the coordinates outside, it must not change anything.
    img.plotWith([](uint32_t& p, uint32_t c, unsigned o) { p = c ^ o; }, 1, 0, 0xFF000000u, 5);
    img.plotWith([](uint32_t& p, uint32_t, unsigned) { p = 0; }, 2, 0, 0, 5); // outside
    img.plotNop(0, 0, 0xFFFFFFFFu, 255);
    // On colour pixels the maximum and minimum members do nothing, although these arguments would
    // change any channel-wise result.
    img.maxPixel(0, 1, 0xFFFFFFFFu);
    img.minPixel(1, 1, 0u);
    EXPECT_EQ(img.getPixel(1, 0), 0xFF000005u);
    EXPECT_EQ(img.getPixel(0, 0), 0x80102030u);
    EXPECT_EQ(img.getPixel(0, 1), 0x80102030u);
    EXPECT_EQ(img.getPixel(1, 1), 0x80102030u);

    // The blend code's pixel formulas plug in directly.
    CImage32 a(1, 1), b(1, 1);
    a.fill(0xC0123456u);
    b.fill(0xC0123456u);
    a.plotWith(pixelBlend32Normal, 0, 0, 0x80FEDCBAu, 77);
    b.blendPixelKeepAlpha(0, 0, 0x80FEDCBAu, 77);
    EXPECT_TRUE(a.equals(b));
}

// ---- Sweeps of the span-based members: every destination alpha in one
// row or column per (colour alpha, opacity).

TEST(Image32Lines, DrawVLineSweep)
{
    // The image is one pixel wide and the row is the destination alpha, so one line from 0 to 255
    // covers the 256 cases.
    CImage32 img(1, 256);
    for (unsigned a = 0; a < 256; ++a)
        for (unsigned o = 0; o < 256; ++o) {
            const uint32_t colour = mixChannels(a, o, a, 3);
            for (unsigned d = 0; d < 256; ++d)
                img.setPixel(0, int(d), mixChannels(d, o, d, a));
            ASSERT_TRUE(img.drawVLine(0, 255, 0, colour, int(o)));
            for (unsigned d = 0; d < 256; ++d) {
                const uint32_t before = mixChannels(d, o, d, a);
                // Vertical lines differ from blendPixel in one case: when opacity times colour
                // alpha is 0, a transparent pixel is left alone and doesn't take the colour bytes.
                const uint32_t want =
                    d == 255 ? refNormal(before, colour, o) : refNormalOver(before, colour, o);
                ASSERT_EQ(img.getPixel(0, int(d)), want) << "a=" << a << " o=" << o << " d=" << d;
            }
        }
}

// drawHLine and blendRect are source-over fills with the same shortcuts as
// blendPixel (transparent pixels take the colour, opaque ones the keep-alpha
// mix); fillRect writes the colour.
TEST(Image32Lines, HorizontalFillsSweep)
{
    CImage32 img(256, 3);
    // Opacities 0 to 8 and 248 to 255 are tested one by one, the ones between in steps of 3; 8 +
    // 80 * 3 lands on 248, so the top end is not skipped.
    for (unsigned a = 0; a < 256; ++a)
        for (unsigned o = 0; o < 256; o += (o < 8 || o > 247) ? 1 : 3) {
            const uint32_t colour = mixChannels(a, o, 11, a);
            for (int y = 0; y < 3; ++y)
                for (unsigned d = 0; d < 256; ++d)
                    img.setPixel(int(d), y, mixChannels(d, a, o, y));
            // The ends are passed right to left, so swapped ends are part of the sweep. The three
            // rows have different starting pixels, which keeps a write to the wrong row from
            // passing unnoticed.
            ASSERT_TRUE(img.drawHLine(255, 0, 0, colour, int(o)));
            ASSERT_TRUE(img.blendRect(0, 1, 256, 1, colour, int(o)));
            ASSERT_TRUE(img.fillRect(0, 2, 256, 1, colour));
            for (unsigned d = 0; d < 256; ++d) {
                const uint32_t want0 = refBlendPixel(mixChannels(d, a, o, 0), colour, o);
                const uint32_t want1 = refBlendPixel(mixChannels(d, a, o, 1), colour, o);
                ASSERT_EQ(img.getPixel(int(d), 0), want0) << "a=" << a << " o=" << o << " d=" << d;
                ASSERT_EQ(img.getPixel(int(d), 1), want1) << "a=" << a << " o=" << o << " d=" << d;
                ASSERT_EQ(img.getPixel(int(d), 2), colour);
            }
        }
}

// The blend blit: source alpha down the rows, destination alpha across the
// columns, one blit per opacity. Row 0 is a fully transparent source run.
void sweepBlit(int op, TReference reference)
{
    CImage32 src(256, 256), dst(256, 256);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            src.setPixel(x, y, mixChannels(unsigned(y), unsigned(x), 5, unsigned(y)));
    for (unsigned o = 0; o < 256; ++o) {
        // Every fifth row is opaque all along and the row after it
        // transparent; the others run through every destination alpha.
        auto destBefore = [o](int x, int y) {
            // Whole rows of one alpha give long runs of opaque or transparent pixels, while the
            // ramp in the other rows changes alpha at each pixel, so code that handles runs meets
            // both.
            const unsigned alpha = y % 5 == 4 ? 255u : (y % 5 == 0 ? 0u : unsigned(x));
            return mixChannels(alpha, unsigned(y), o, 9);
        };
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x)
                dst.setPixel(x, y, destBefore(x, y));
        TBlendParam32 param;
        param.op = op;
        param.opacity = uint8_t(o);
        // Odd opacities blit from column 1: rows of 255 pixels, so that runs
        // of every length and alignment are covered.
        const int x0 = int(o & 1);
        // The source and destination start at the same column, so a pixel is compared with the
        // source pixel at its own position. When x0 is 1, column 0 must keep its old value.
        ASSERT_TRUE(dst.blit(param, x0, 0, src, x0, 0, 256 - x0, 256));
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) {
                const uint32_t before = destBefore(x, y);
                const uint32_t s = src.getPixel(x, y);
                ASSERT_EQ(dst.getPixel(x, y), x < x0 ? before : reference(before, s, o))
                    << "op " << op << " o=" << o << " a=" << y << " d=" << x;
            }
    }
}

TEST(Image32Blit, NormalOverSweep)
{
    sweepBlit(kBlendNormalOver, refSpanOver);
}

TEST(Image32Blit, NormalKeepAlphaSweep)
{
    sweepBlit(kBlendNormal, refSpanNormal);
}

TEST(Image32Blit, CopyAndOr)
{
    // Copy writes the source word whatever the opacity, even 0, and takes transparent source
    // pixels too.
    sweepBlit(kBlendCopy, [](uint32_t, uint32_t s, unsigned) { return s; });
    CImage32 src(3, 1), dst(3, 1);
    src.setPixel(0, 0, 0x0F0F0F0Fu);
    src.setPixel(1, 0, 0u);
    src.setPixel(2, 0, 0x80000001u);
    dst.fill(0x10203040u);
    TBlendParam32 param;
    // The operation works on whole words, alpha included: 0x10203040 | 0x0F0F0F0F is 0x1F2F3F4F.
    param.op = kBlendOr;
    ASSERT_TRUE(dst.blitImage(param, 0, 0, src));
    EXPECT_EQ(dst.getPixel(0, 0), 0x1F2F3F4Fu);
    EXPECT_EQ(dst.getPixel(1, 0), 0x10203040u);
    EXPECT_EQ(dst.getPixel(2, 0), 0x90203041u);
}

// ---- The worked examples.

TEST(Image32Examples, PlotExamples)
{
    struct Case {
        const char* what;
        uint32_t pixel;
        uint32_t colour;
        int opacity;
        uint32_t want;
    };
    const Case cases[] = {
        {"opaque colour at 128 on transparent", 0x00000000u, 0xFF336699u, 128, 0x80336699u},
        {"opaque colour at 255 replaces", 0x7F123456u, 0xFF336699u, 255, 0xFF336699u},
        {"opaque colour at 255 replaces opaque", 0xFF123456u, 0xFF336699u, 255, 0xFF336699u},
        {"half-transparent colour on opaque keeps alpha", 0xFF000000u, 0x80FFFFFFu, 255,
         0xFF808080u},
        {"zero opacity on opaque", 0xFF123456u, 0xFF336699u, 0, 0xFF123456u},
    };
    for (const Case& c : cases) {
        CImage32 img(1, 1);
        img.setPixel(0, 0, c.pixel);
        img.blendPixel(0, 0, c.colour, c.opacity);
        EXPECT_EQ(img.getPixel(0, 0), c.want) << c.what;
    }

    // Normal: destination alpha 128 (16, 32, 48), source alpha 128
    // (255, 128, 64), opacity 200 -> (109, 69, 54), alpha kept.
    CImage32 img(1, 1);
    img.setPixel(0, 0, 0x80102030u);
    // The weight is 200 * 128 / 255 = 100, so red becomes (16 * 155 + 255 * 100) / 255 = 109.
    img.blendPixelKeepAlpha(0, 0, 0x80FF8040u, 200);
    EXPECT_EQ(img.getPixel(0, 0), pack(128, 109, 69, 54));

    // Premultiplied add: destination alpha 20 (12, 161, 168), source alpha 35
    // (151, 200, 132), opacity 204 -> (28, 182, 182).
    const bool saved = premultipliedAdd();
    setPremultipliedAdd(true);
    img.setPixel(0, 0, pack(20, 12, 161, 168));
    // Here n is 204 * 35 / 255 = 28. Red gains 151 * 28 / 255 = 16, green 21 and blue 14, each
    // truncated before it is added.
    img.addPixel(0, 0, pack(35, 151, 200, 132), 204);
    EXPECT_EQ(img.getPixel(0, 0), pack(20, 28, 182, 182));
    setPremultipliedAdd(saved);

    // plotMaxAlpha with the pixel's alpha equal to n leaves it.
    img.setPixel(0, 0, 0x64010203u);
    img.plotMaxAlpha(0, 0, 0xC8FFFFFFu, 128); // n = 200 * 128 / 255 = 100
    EXPECT_EQ(img.getPixel(0, 0), 0x64010203u);
    img.plotMaxAlpha(0, 0, 0xC8FFFFFFu, 129); // n = 101
    EXPECT_EQ(img.getPixel(0, 0), 0x65FFFFFFu);
}

TEST(Image32Examples, WrappedReads)
{
    CImage32 four(4, 4), three(3, 3);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            four.setPixel(x, y, uint32_t(y * 10 + x));
            // For x or y equal to 3 this writes outside the 3 by 3 image and is ignored, which
            // lets one loop fill both.
            three.setPixel(x, y, uint32_t(y * 10 + x));
        }
    EXPECT_TRUE(four.pow2);
    EXPECT_FALSE(three.pow2);
    // A pixel's value is its row times 10 plus its column, so the expected number shows which
    // pixel was read. The two sizes cover the power-of-two case and the general one.
    EXPECT_EQ(four.getPixelWrapped(-1, -1), 33u);
    EXPECT_EQ(three.getPixelWrapped(-1, -1), 22u);
    EXPECT_EQ(four.getPixelWrapped(4, 0), 0u);
    EXPECT_EQ(three.getPixelWrapped(-3, 7), 10u);
    // Both INT_MIN and INT_MAX are 1 modulo 3, so pixel (1, 1) is read. A plain % would give a
    // negative index for INT_MIN.
    EXPECT_EQ(three.getPixelWrapped(INT_MIN, INT_MAX), three.getPixel(positiveMod(INT_MIN, 3),
                                                                      positiveMod(INT_MAX, 3)));
}

TEST(Image32Examples, HorizontalLineEndsInEitherOrder)
{
    CImage32 a(16, 2), b(16, 2);
    a.fill(0x40102030u);
    b.fill(0x40102030u);
    // Both ends belong to the line: columns 2 and 10 change, while 1 and 11 do not.
    EXPECT_TRUE(a.drawHLine(10, 2, 1, 0xC0FF0000u, 200));
    EXPECT_TRUE(b.drawHLine(2, 10, 1, 0xC0FF0000u, 200));
    EXPECT_TRUE(a.equals(b));
    EXPECT_EQ(a.getPixel(1, 1), 0x40102030u);
    EXPECT_NE(a.getPixel(2, 1), 0x40102030u);
    EXPECT_NE(a.getPixel(10, 1), 0x40102030u);
    EXPECT_EQ(a.getPixel(11, 1), 0x40102030u);
    EXPECT_FALSE(a.drawHLine(-5, -1, 0, 0xFFFFFFFFu, 255));
    EXPECT_FALSE(a.drawHLine(16, 30, 0, 0xFFFFFFFFu, 255));
    EXPECT_FALSE(a.drawHLine(0, 5, 2, 0xFFFFFFFFu, 255));
    // The ends must be clipped before a length is taken, since INT_MAX - INT_MIN does not fit an
    // int.
    EXPECT_TRUE(a.drawHLine(INT_MIN, INT_MAX, 0, 0xFFFFFFFFu, 255));
    EXPECT_TRUE(a.isAll(0x40102030u) == false);
    for (int x = 0; x < 16; ++x)
        EXPECT_EQ(a.getPixel(x, 0), 0xFFFFFFFFu);
}

TEST(Image32Examples, CheckerAndFlatten)
{
    CImage32 img(16, 16);
    ASSERT_TRUE(img.fillChecker(0xFFFFFFFFu, 0xFF000000u, 8));
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // The size argument is the full period of the pattern, so a size of 8 gives squares of
            // 4 pixels.
            const bool a = ((x / 4) + (y / 4)) % 2 == 0;
            ASSERT_EQ(img.getPixel(x, y), a ? 0xFFFFFFFFu : 0xFF000000u) << x << "," << y;
        }
    // An offset of one period is no offset; of half a period swaps the colours.
    CImage32 shifted(16, 16);
    ASSERT_TRUE(shifted.fillCheckerOffset(0xFFFFFFFFu, 0xFF000000u, 8, -8, 16));
    EXPECT_TRUE(shifted.equals(img));
    // A shift of 4 is half the period of 8, in x only, so the colours trade places along the row.
    ASSERT_TRUE(shifted.fillCheckerOffset(0xFFFFFFFFu, 0xFF000000u, 8, 4, 0));
    EXPECT_EQ(shifted.getPixel(0, 0), 0xFF000000u);
    EXPECT_EQ(shifted.getPixel(4, 0), 0xFFFFFFFFu);
    EXPECT_FALSE(img.fillChecker(0xFFFFFFFFu, 0xFF000000u, 0));

    // Keep-alpha form: only the colour bytes change.
    img.fill(0x12345678u);
    ASSERT_TRUE(img.fillCheckerKeepAlpha(0xFFFFFFFFu, 0xFF000000u, 8));
    EXPECT_EQ(img.getPixel(0, 0), 0x12FFFFFFu);
    EXPECT_EQ(img.getPixel(4, 0), 0x12000000u);

    // Flatten: alpha 0 becomes the background word, 255 stays, others mix.
    CImage32 f(3, 1);
    f.setPixel(0, 0, 0x00FFFFFFu);
    f.setPixel(1, 0, 0xFF123456u);
    f.setPixel(2, 0, 0x80FF0000u);
    // The result takes the background's alpha, so the half-transparent pixel ends up opaque as
    // well.
    ASSERT_TRUE(f.flattenOnColor(0xFF0000FFu));
    EXPECT_EQ(f.getPixel(0, 0), 0xFF0000FFu);
    EXPECT_EQ(f.getPixel(1, 0), 0xFF123456u);
    // red 255 * 128 / 255 = 128, blue 255 * 127 / 255 = 127.
    EXPECT_EQ(f.getPixel(2, 0), 0xFF80007Fu);
    EXPECT_FALSE(f.flattenOnColorRect(3, 0, 1, 1, 0xFF000000u));

    // Flatten on a checker uses each pixel's own checker colour.
    CImage32 g(8, 1);
    g.fill(0u);
    // A period of 4 gives squares of 2, so column 2 already shows the second colour. The pixels
    // are transparent, so the checker comes through unmixed.
    ASSERT_TRUE(g.flattenOnChecker(0xFFAAAAAAu, 0xFF555555u, 4));
    EXPECT_EQ(g.getPixel(0, 0), 0xFFAAAAAAu);
    EXPECT_EQ(g.getPixel(2, 0), 0xFF555555u);
}

TEST(Image32Examples, BitOps)
{
    CImage32 img(4, 1);
    const uint32_t pixels[4] = {0x00FFFFFFu, 0x7F000000u, 0x80102030u, 0xFF808080u};
    auto load = [&] {
        for (int x = 0; x < 4; ++x)
            img.setPixel(x, 0, pixels[x]);
    };
    load();
    // Kind 4 reduces alpha to its top bit, stored as 0 or 1, and keeps the colour: 0x7F becomes 0,
    // 0x80 and 0xFF become 1.
    ASSERT_TRUE(img.applyBitOp(4, 0));
    EXPECT_EQ(img.getPixel(0, 0), 0x00FFFFFFu);
    EXPECT_EQ(img.getPixel(1, 0), 0x00000000u);
    EXPECT_EQ(img.getPixel(2, 0), 0x01102030u);
    EXPECT_EQ(img.getPixel(3, 0), 0x01808080u);

    load();
    // A kind outside the known range still returns true but leaves the pixels alone.
    ASSERT_TRUE(img.applyBitOp(9, 0xFFFFFFFFu));
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(img.getPixel(x, 0), pixels[x]);

    struct Case {
        int kind;
        uint32_t value;
        uint32_t (*want)(uint32_t p, uint32_t v);
    };
    // In kind 5 the value is the backdrop and the pixel is laid over it, so the arguments of
    // refNormal are swapped and the result has the value's alpha.
    const Case cases[] = {
        {0, 0xF0F0F0F0u, [](uint32_t p, uint32_t v) { return p & v; }},
        {1, 0xFF000000u, [](uint32_t p, uint32_t v) { return p | v; }},
        {2, 0x0F0F0F0Fu, [](uint32_t p, uint32_t v) { return p ^ v; }},
        {3, 0, [](uint32_t p, uint32_t) { return ~p; }},
        {5, 0xC0204060u, [](uint32_t p, uint32_t v) { return refNormal(v, p, 255); }},
        {6, 0x00ABCDEFu,
         [](uint32_t p, uint32_t v) {
             // Darker pixels give a higher alpha, scaled by the pixel's own. Adding 1 to that
             // alpha makes the shift exact at both ends: 255 gives x * 256 >> 8 = x, and 0 gives x
             // >> 8 = 0 for a byte x.
             return (v & 0xFFFFFFu) | ((unsigned(255 - luma32(p)) * ((p >> 24) + 1)) >> 8) << 24;
         }},
        {7, 0,
         [](uint32_t p, uint32_t) {
             const unsigned l = unsigned(luma32(p));
             return pack(p >> 24, l, l, l);
         }},
        {8, 0x00ABCDEFu,
         [](uint32_t p, uint32_t v) {
             const unsigned avg = (ch(p, 16) + ch(p, 8) + ch(p, 0)) / 3;
             return (v & 0xFFFFFFu) | ((255 - avg) << 24);
         }},
    };
    for (const Case& c : cases) {
        // The operation edits the pixels in place, so they are reloaded before the next kind.
        load();
        ASSERT_TRUE(img.applyBitOp(c.kind, c.value));
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(img.getPixel(x, 0), c.want(pixels[x], c.value)) << "kind " << c.kind;
    }
    load();
    // The height of 5 is clipped to the single row, and only columns 1 and 2 are inverted.
    ASSERT_TRUE(img.applyBitOpRect(1, 0, 2, 5, 3, 0));
    EXPECT_EQ(img.getPixel(0, 0), pixels[0]);
    EXPECT_EQ(img.getPixel(1, 0), ~pixels[1]);
    EXPECT_EQ(img.getPixel(2, 0), ~pixels[2]);
    EXPECT_EQ(img.getPixel(3, 0), pixels[3]);
    EXPECT_FALSE(img.applyBitOpRect(4, 0, 2, 1, 3, 0));
}

TEST(Image32Examples, PremultiplyBothWays)
{
    CImage32 img(256, 1);
    for (int a = 0; a < 256; ++a)
        img.setPixel(a, 0, pack(unsigned(a), 255, 128, 1));
    // The original stays in img, so the expected values can be worked out from it after pre has
    // changed.
    CImage32 pre(img);
    pre.premultiply();
    for (int a = 0; a < 256; ++a) {
        // Alpha 0 is left alone and not cleared, so 0x00FF8001 keeps its colour; at 255 the
        // scaling would change nothing.
        const uint32_t want = (a == 0 || a == 255)
            ? img.getPixel(a, 0)
            : pack(unsigned(a), 255u * a / 255, 128u * a / 255, 1u * a / 255);
        ASSERT_EQ(pre.getPixel(a, 0), want) << a;
    }
    pre.unpremultiply();
    for (int a = 1; a < 255; ++a) {
        const uint32_t p = pack(unsigned(a), 255u * a / 255, 128u * a / 255, 1u * a / 255);
        auto un = [a](unsigned c) {
            // The round trip loses precision: 128 at alpha 128 is stored as 64 and comes back as
            // 127. The order of the floating-point steps matters here, because truncation can turn
            // a tiny rounding difference into a whole step.
            return unsigned(std::min(255.0, std::trunc(c / (a / 255.0))));
        };
        ASSERT_EQ(pre.getPixel(a, 0), pack(unsigned(a), un(ch(p, 16)), un(ch(p, 8)), un(ch(p, 0))));
    }
}

TEST(Image32Examples, QueriesAndDiffBounds)
{
    CImage32 a(5, 4), b(5, 4);
    a.fill(0x00000000u);
    EXPECT_TRUE(a.isTransparent());
    EXPECT_TRUE(a.hasTransparency());
    uint32_t u = 1;
    EXPECT_TRUE(a.isUniform(u));
    EXPECT_EQ(u, 0u);
    EXPECT_FALSE(a.hasDistinctCorners());
    a.fill(0xFF010203u);
    b.fill(0xFF010203u);
    EXPECT_FALSE(a.hasTransparency());
    EXPECT_FALSE(a.isTransparent());
    EXPECT_TRUE(a.isAll(0xFF010203u));
    EXPECT_TRUE(a.equals(b));
    EXPECT_TRUE(CImage32::diffBounds(a, b).isNull());

    b.setPixel(1, 1, 0u);
    b.setPixel(3, 2, 0u);
    EXPECT_FALSE(a.equals(b));
    EXPECT_FALSE(b.isUniform(u));
    // The rectangle is given as position and size. Changes at (1, 1) and (3, 2) span columns 1 to
    // 3 and rows 1 to 2, so it is 3 wide and 2 high.
    EXPECT_EQ(CImage32::diffBounds(a, b), TRect(1, 1, 3, 2));
    EXPECT_TRUE(b.hasTransparency());

    CImage32 c(6, 4);
    // Images of different sizes aren't compared pixel by pixel: the full 5 by 4 area of the
    // smaller one is reported.
    EXPECT_EQ(CImage32::diffBounds(a, c), TRect(0, 0, 5, 4));
    EXPECT_FALSE(a.equals(c));

    a.setPixel(4, 3, 0xFF000000u);
    EXPECT_TRUE(a.hasDistinctCorners());

    CImage32 clean(2, 1);
    clean.setPixel(0, 0, 0x00FFFFFFu);
    clean.setPixel(1, 0, 0x01FFFFFFu);
    // Only a pixel with alpha 0 loses its colour; alpha 1 is enough to keep it.
    clean.cleanTransparent();
    EXPECT_EQ(clean.getPixel(0, 0), 0u);
    EXPECT_EQ(clean.getPixel(1, 0), 0x01FFFFFFu);
    EXPECT_EQ(clean.getPixelCleared(1, 0), 0x01FFFFFFu);
    clean.setPixel(0, 0, 0x00ABCDEFu);
    // The cleared read returns 0 for a transparent pixel whatever colour bytes are stored in it.
    EXPECT_EQ(clean.getPixelCleared(0, 0), 0u);
}

// Cleaning takes rows four pixels at a time: a transparent pixel at each
// place of rows whole in fours and with a tail, beside opaque, faint and
// already clean ones, is cleared alone.
TEST(Image32Examples, CleanTransparentClearsEachTransparentPixelAlone)
{
    // Widths 1 and 3 are all tail, 4 and 8 are whole groups, and 7 and 13 have both.
    for (int w : {1, 3, 4, 7, 8, 13}) {
        for (int at = 0; at < w; ++at) {
            SCOPED_TRACE(testing::Message() << w << " wide, at " << at);
            CImage32 img(w, 2);
            for (int x = 0; x < w; ++x) {
                // The conditional binds more loosely than the bitwise or, so the column number is
                // added only to the opaque pixels.
                img.setPixel(x, 0, x % 3 == 0 ? 0x01ABCDEFu : 0xFF000000u | uint32_t(x));
                img.setPixel(x, 1, x % 2 == 0 ? 0u : 0x80102030u);
            }
            img.setPixel(at, 0, 0x00ABCDEFu);
            // One lowest colour bit with alpha 0 is the smallest value that still has to be
            // cleared. It differs from the clean zeros beside it by that bit alone.
            img.setPixel(at, 1, 0x00000001u);
            img.cleanTransparent();
            for (int x = 0; x < w; ++x) {
                EXPECT_EQ(img.getPixel(x, 0), x == at ? 0u : x % 3 == 0 ? 0x01ABCDEFu : 0xFF000000u | uint32_t(x)) << x;
                EXPECT_EQ(img.getPixel(x, 1), x == at || x % 2 == 0 ? 0u : 0x80102030u) << x;
            }
        }
    }
}

TEST(Image32Examples, GradientAndAverages)
{
    CImage32 img(3, 4);
    img.fillVerticalGradient(0xFF000000u, 0xFFFFFFFFu);
    for (int y = 0; y < 4; ++y) {
        // The step divides by the height and not by height - 1, so the opacities are 0, 63, 127
        // and 191 and the last row stops short of the second colour.
        const uint32_t want = refNormal(0xFF000000u, 0xFFFFFFFFu, unsigned(y * 255 / 4));
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(img.getPixel(x, y), want);
    }

    CImage32 q(3, 3);
    q.fill(0xFF102030u);
    q.setPixel(2, 2, 0x00000000u);
    EXPECT_EQ(q.average2x2(0, 0), 0xFF102030u);
    EXPECT_EQ(q.average2x2(2, 0), 0u);  // block reaches past the right edge
    EXPECT_EQ(q.average2x2(-1, 0), 0u);
    // Clamping repeats the last column or row: at (2, 0) the block reads column 2 twice and finds
    // four equal pixels.
    EXPECT_EQ(q.average2x2Clamped(2, 0), 0xFF102030u);
    EXPECT_EQ(q.average2x2Clamped(2, 2), 0x00000000u);
    EXPECT_EQ(q.average2x2Clamped(5, 7), 0x00000000u);
    // Only the right and bottom edges are clamped; a start left of the image gives 0.
    EXPECT_EQ(q.average2x2Clamped(-1, 0), 0u);
    EXPECT_EQ(q.average2x2Unchecked(0, 0), q.average2x2(0, 0));
    // Three opaque pixels and a transparent one: colour of the opaque ones,
    // alpha 765 >> 2.
    EXPECT_EQ(q.average2x2(1, 1), 0xBF102030u);
    uint32_t p00, p10, p01, p11;
    // Pixels of the block that fall outside are returned as 0, so the caller always gets four
    // values.
    q.get2x2(2, 2, p00, p10, p01, p11);
    EXPECT_EQ(p00, 0u);
    EXPECT_EQ(p10, 0u);
    q.get2x2(1, 1, p00, p10, p01, p11);
    EXPECT_EQ(p00, 0xFF102030u);
    EXPECT_EQ(p11, 0u);
    q.get2x2Unchecked(0, 0, p00, p10, p01, p11);
    EXPECT_EQ(p11, 0xFF102030u);
    EXPECT_EQ(q.lumaAt(0, 0), luma32(0xFF102030u));
    EXPECT_EQ(q.lumaAt(3, 0), 0);
}

// ---- Blits, copies, cropping and scaling.

TEST(Image32Copy, BlitClipsOnBothSides)
{
    CImage32 src(4, 4), dst(10, 10);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            src.setPixel(x, y, 0xFF000000u | uint32_t(y * 4 + x));
    dst.fill(0u);
    EXPECT_FALSE(dst.pasteFrom(0, 0, src, 4, 0, 4, 4)); // wholly outside the source
    EXPECT_FALSE(dst.pasteFrom(0, 0, src, -4, 0, 4, 4));
    EXPECT_FALSE(dst.paste(10, 0, src));
    EXPECT_FALSE(dst.paste(-4, 0, src));
    EXPECT_TRUE(dst.isAll(0u));

    // Two columns are cut on the left and three rows at the bottom, so only source pixels (2, 0)
    // and (3, 0) land. The source start has to move by the same amount as the clipped destination.
    ASSERT_TRUE(dst.paste(-2, 9, src));
    CImage32 want(10, 10);
    want.fill(0u);
    want.setPixel(0, 9, src.getPixel(2, 0));
    want.setPixel(1, 9, src.getPixel(3, 0));
    EXPECT_TRUE(dst.equals(want));
    EXPECT_EQ(CImage32::diffBounds(dst, want), TRect());

    dst.fill(0u);
    // The rectangle is used in both images: the pixels land at the coordinates they came from.
    ASSERT_TRUE(dst.pasteRect(src, TRect(1, 1, 2, 2)));
    EXPECT_EQ(dst.getPixel(1, 1), src.getPixel(1, 1));
    EXPECT_EQ(dst.getPixel(2, 2), src.getPixel(2, 2));
    EXPECT_EQ(dst.getPixel(0, 0), 0u);
    EXPECT_EQ(dst.getPixel(3, 3), 0u);
    EXPECT_TRUE(dst.paste(INT_MIN, INT_MAX, src) == false);
}

TEST(Image32Copy, CopiesAndCrop)
{
    CImage32 a(5, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            a.setPixel(x, y, uint32_t(y * 5 + x + 1));
    CImage32 b(a);
    EXPECT_TRUE(b.equals(a));
    CImage32 c;
    c = a;
    EXPECT_TRUE(c.equals(a));
    // Copying an image to itself must succeed and keep its pixels; releasing the old store before
    // reading would lose them.
    EXPECT_TRUE(c.copyFrom(c));
    EXPECT_TRUE(c.equals(a));

    // Same size at another position: nothing happens.
    EXPECT_FALSE(b.cropTo(TRect(2, 1, 5, 3)));
    EXPECT_TRUE(b.equals(a));
    // The part inside the image.
    EXPECT_TRUE(b.cropTo(TRect(3, 1, 10, 10)));
    EXPECT_EQ(b.width, 2);
    EXPECT_EQ(b.height, 2);
    EXPECT_EQ(b.getPixel(0, 0), a.getPixel(3, 1));
    EXPECT_EQ(b.getPixel(1, 1), a.getPixel(4, 2));
    EXPECT_FALSE(b.cropTo(TRect(50, 50, 3, 3))); // no overlap
    EXPECT_EQ(b.width, 2);
}

TEST(Image32Copy, DrawScaledGeometry)
{
    CImage32 src(100, 1), dst(100, 1);
    for (int x = 0; x < 100; ++x)
        src.setPixel(x, 0, 0xFF000000u | uint32_t(x));
    dst.fill(0u);
    // Destination x -10 is cut: width 40 from source x 20 at step 2.
    ASSERT_TRUE(dst.drawScaled(TBlendParam32(), -10, 0, 50, 1, src, 0, 0, 100, 1));
    for (int x = 0; x < 40; ++x)
        ASSERT_EQ(dst.getPixel(x, 0), 0xFF000000u | uint32_t(20 + 2 * x)) << x;
    for (int x = 40; x < 100; ++x)
        ASSERT_EQ(dst.getPixel(x, 0), 0u) << x;

    EXPECT_FALSE(dst.drawScaled(TBlendParam32(), 0, 0, 0, 1, src, 0, 0, 100, 1));
    EXPECT_FALSE(dst.drawScaled(TBlendParam32(), 0, 0, 10, 1, src, 0, 0, 0, 1));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Every ordered comparison with NaN is false, so a check written only as "less than or equal
    // to zero" would let it through.
    EXPECT_FALSE(dst.drawScaled(TBlendParam32(), nan, 0, 10, 1, src, 0, 0, 10, 1));

    // Doubling: every source pixel twice, rows too.
    CImage32 small(3, 2), big(6, 4);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            small.setPixel(x, y, 0xFF000000u | uint32_t(y * 3 + x));
    // With both sides doubled, an output pixel takes the source pixel at half its coordinates,
    // rounded down, with no blending between neighbours.
    ASSERT_TRUE(big.stretchFrom(small));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            ASSERT_EQ(big.getPixel(x, y), small.getPixel(x / 2, y / 2)) << x << "," << y;

    big.fill(0u);
    ASSERT_TRUE(big.stretchInto(1, 1, 3, 2, small));
    EXPECT_EQ(big.getPixel(0, 0), 0u);
    EXPECT_EQ(big.getPixel(1, 1), small.getPixel(0, 0));
    EXPECT_EQ(big.getPixel(3, 2), small.getPixel(2, 1));
    EXPECT_EQ(big.getPixel(4, 1), 0u);
}

// Sources wider than 32767 pixels: the 16.16 positions pass the int range.
TEST(Image32Copy, DrawScaledWideSource)
{
    const int w = 70000;
    CImage32 src(w, 1), same(w, 1), half(w / 2, 1);
    // A failed allocation would leave the image at 1 by 1, so the size is checked before the long
    // loops depend on it.
    ASSERT_EQ(src.width, w);
    for (int x = 0; x < w; ++x)
        src.setPixel(x, 0, 0xFF000000u | uint32_t(x));
    ASSERT_TRUE(same.stretchFrom(src));
    EXPECT_TRUE(same.equals(src));
    // The step is exactly 2, so output column x must read source column 2 * x. The last one reads
    // 69998, whose 16.16 position is about 4.6 billion, past the int limit of about 2.1 billion.
    ASSERT_TRUE(half.stretchFrom(src));
    for (int x = 0; x < w / 2; ++x)
        ASSERT_EQ(half.getPixel(x, 0), 0xFF000000u | uint32_t(2 * x)) << x;
}

// ---- Sizes, allocation failure and coordinates outside.

TEST(Image32Size, ConstructionAndResize)
{
    CImage32 def;
    EXPECT_EQ(def.width, 1);
    EXPECT_EQ(def.height, 1);
    EXPECT_EQ(def.pitch, 4);
    EXPECT_TRUE(def.pow2);
    EXPECT_TRUE(def.isContiguous());

    // Sides below 1 are raised to 1, so an image is never empty and pixel (0, 0) exists.
    CImage32 neg(-5, 0);
    EXPECT_EQ(neg.width, 1);
    EXPECT_EQ(neg.height, 1);
    EXPECT_TRUE(neg.resize(0, -5));
    EXPECT_EQ(neg.width, 1);

    CImage32 img(128, 64);
    EXPECT_TRUE(img.pow2);
    EXPECT_EQ(img.pitch, 512);
    img.fill(0x11223344u);
    EXPECT_TRUE(img.resize(128, 64));
    EXPECT_TRUE(img.isAll(0x11223344u)); // same size keeps the pixels
    EXPECT_TRUE(img.resize(128, 96));
    // Both sides must be powers of two for the flag, and 96 is not; the resize has to update it.
    EXPECT_FALSE(img.pow2);
}

TEST(Image32Size, HugeSizesFallBackToOnePixel)
{
    struct Size {
        int w, h;
    };
    // The last entry shows that raising a negative side to 1 doesn't rescue a size whose other
    // side is too large. The product of 200000 and 200000 alone is beyond the range of a 32-bit
    // int.
    const Size sizes[] = {{INT_MAX, 1}, {1, INT_MAX}, {INT_MAX, INT_MAX}, {200000, 200000},
                          {kMaxImageSide + 1, 1}, {-7, kMaxImageSide + 1}};
    for (const Size& s : sizes) {
        CImage32 img(s.w, s.h);
        EXPECT_EQ(img.width, 1) << s.w << "x" << s.h;
        EXPECT_EQ(img.height, 1);
        // The fallback cell lies inside the object itself, so data points to one usable pixel even
        // when no memory could be had.
        EXPECT_EQ(img.data, &img.fallback);
        img.setPixel(0, 0, 0xFF00FF00u);
        EXPECT_EQ(img.getPixel(0, 0), 0xFF00FF00u);
        // A failed resize reports false, unlike the constructor, whose caller has to look at the
        // size or at imageAllocFailed.
        EXPECT_FALSE(img.resize(s.w, s.h));
        EXPECT_TRUE(imageAllocFailed());
        // A later resize to a sane size allocates again.
        EXPECT_TRUE(img.resize(3, 2));
        EXPECT_NE(img.data, &img.fallback);
    }
}

TEST(Image32Size, AllocationFailureHook)
{
    CImage32 src(4, 4);
    src.fill(0xFFABCDEFu);
    src.setPixel(0, 0, 0xFF010203u);
    {
        // The source is built before this scope begins, so it has its own memory. The allocations
        // made while failAll is alive fail.
        CImageAllocFailScope failAll(0);
        CImage32 img(10, 10);
        EXPECT_EQ(img.width, 1);
        EXPECT_EQ(img.data, &img.fallback);
        EXPECT_FALSE(img.resize(20, 20));
        // The image is already 1 by 1 on its fallback cell, so this needs no memory and succeeds.
        EXPECT_TRUE(img.resize(1, 1)); // keeps the inline cell
        EXPECT_EQ(img.data, &img.fallback);
        // A copy under failure keeps the source's top-left pixel.
        CImage32 copy(src);
        EXPECT_EQ(copy.width, 1);
        EXPECT_EQ(copy.getPixel(0, 0), 0xFF010203u);
        // Cropping needs memory: it fails and leaves the image.
        EXPECT_FALSE(src.cropTo(TRect(0, 0, 2, 2)));
        EXPECT_EQ(src.width, 4);
    }
    // The failure flag is still set after the scope has ended.
    EXPECT_TRUE(imageAllocFailed());
}

TEST(Image32Size, OutsideCoordinatesDoNothing)
{
    CImage32 img(7, 5);
    img.fill(0x55555555u);
    const CImage32 before(img);
    const int xs[] = {-1, 7, INT_MIN, INT_MAX};
    for (int x : xs) {
        for (int y : {-1, 0, 5, INT_MIN, INT_MAX}) {
            // A negative number turned to unsigned becomes very large, so one comparison covers
            // both ends of the range.
            if (unsigned(y) < 5u && unsigned(x) < 7u)
                continue;
            EXPECT_EQ(img.getPixel(x, y), 0u);
            EXPECT_EQ(img.pixelAddress(x, y), nullptr);
            img.setPixel(x, y, 1);
            img.blendPixel(x, y, 0xFFFFFFFFu, 255);
            img.blendPixelKeepAlpha(x, y, 0xFFFFFFFFu, 255);
            img.blendPixelLocked(x, y, 0xFFFFFFFFu, 255);
            img.plotMaxAlpha(x, y, 0xFFFFFFFFu, 255);
            img.addPixel(x, y, 0xFFFFFFFFu, 255);
        }
        EXPECT_FALSE(img.drawVLine(x, 0, 4, 0xFFFFFFFFu, 255));
        // The same list serves as row numbers here, with 5 in place of 7 as the first row below
        // the image.
        EXPECT_FALSE(img.drawHLine(0, 6, x == 7 ? 5 : x, 0xFFFFFFFFu, 255));
        EXPECT_FALSE(img.drawVLineAA(x, 0.0, 4.0, 0xFFFFFFFFu, 255));
    }
    EXPECT_FALSE(img.fillRect(0, 0, -3, 2, 1));
    EXPECT_FALSE(img.fillRect(0, 0, 3, 0, 1));
    EXPECT_FALSE(img.blendRect(7, 0, 3, 3, 1, 255));
    EXPECT_FALSE(img.fillRect(INT_MIN, INT_MIN, 10, 10, 1));
    EXPECT_FALSE(img.fillCheckerRect(-10, -10, 5, 5, 1, 2, 4, 0, 0));
    EXPECT_FALSE(img.flattenOnCheckerRect(0, 5, 1, 1, 1, 2, 4, 0, 0));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(img.drawHLineAA(nan, 3.0, 1, 0xFFFFFFFFu, 255));
    EXPECT_FALSE(img.drawVLineAA(1, nan, 3.0, 0xFFFFFFFFu, 255));
    EXPECT_FALSE(img.drawVLineAA(1, -5.0, -1.0, 0xFFFFFFFFu, 255));
    EXPECT_FALSE(img.fillCircle(3, 3, 0.0, 0xFFFFFFFFu, 255, false));
    // A centre at -100 with radius 10 reaches only to -90, well left of column 0.
    EXPECT_FALSE(img.fillCircle(-100, 3, 10, 0xFFFFFFFFu, 255, true));
    EXPECT_FALSE(img.fillCircle(nan, 3, 10, 0xFFFFFFFFu, 255, true));
    EXPECT_TRUE(img.equals(before));

    // Huge rectangles are clipped, not wrapped.
    EXPECT_TRUE(img.fillRect(INT_MIN, INT_MIN, INT_MAX, INT_MAX, 1) == false);
    EXPECT_TRUE(img.fillRect(-5, -5, INT_MAX, INT_MAX, 0x01020304u));
    EXPECT_TRUE(img.isAll(0x01020304u));
}

TEST(Image32Size, HugeCircleCoversTheImageOnly)
{
    CImage32 img(9, 6);
    img.fill(0u);
    // A radius of 1e9 squares to 1e18, far beyond an int, and the rows of the circle reach far
    // outside the image on both sides.
    EXPECT_TRUE(img.fillCircle(4, 3, 1e9, 0xFF00FF00u, 255, false));
    EXPECT_TRUE(img.isAll(0xFF00FF00u));
    img.fill(0u);
    EXPECT_TRUE(img.fillCircle(4, 3, 1e6, 0xFF0000FFu, 255, true));
    EXPECT_TRUE(img.isAll(0xFF0000FFu));
}

TEST(Image32Lines, VerticalAntialiasedEnds)
{
    CImage32 img(1, 6);
    img.fill(0u);
    // 1.5 .. 3.25: row 1 gets 255 - 127 = 128 of 200, rows 2 full, row 3 63 of 200.
    ASSERT_TRUE(img.drawVLineAA(0, 3.25, 1.5, 0xFFFFFFFFu, 200));
    EXPECT_EQ(img.getPixel(0, 0), 0u);
    // Coverage first scales the opacity, 200 * 128 / 255 = 100, and the colour's alpha of 255 then
    // leaves it at 100.
    EXPECT_EQ(img.getPixel(0, 1), 0x00FFFFFFu | uint32_t(255 * (200 * 128 / 255) / 255) << 24);
    EXPECT_EQ(img.getPixel(0, 2), 0xC8FFFFFFu);
    EXPECT_EQ(img.getPixel(0, 3), 0x00FFFFFFu | uint32_t(200 * 63 / 255) << 24);
    // Within one row: the covered fraction.
    img.fill(0u);
    ASSERT_TRUE(img.drawVLineAA(0, 4.25, 4.75, 0xFFFFFFFFu, 255));
    EXPECT_EQ(img.getPixel(0, 4) >> 24, 127u);
    // A start above the image leaves the rows inside fully covered, never
    // more than the opacity.
    img.fill(0u);
    // The start is clipped to row 0 and its fraction dropped; applying the half from -0.5 here
    // would give row 0 too little. The end at 1.0 fills row 0 completely.
    ASSERT_TRUE(img.drawVLineAA(0, -0.5, 1.0, 0xFFFFFFFFu, 200));
    EXPECT_EQ(img.getPixel(0, 0), 0xC8FFFFFFu);
    img.fill(0u);
    // Row 4 begins halfway and gets 255 - 127 = 128 of the opacity, while row 5, the last in the
    // image, is fully covered.
    ASSERT_TRUE(img.drawVLineAA(0, 4.5, 100.0, 0xFFFFFFFFu, 200));
    EXPECT_EQ(img.getPixel(0, 5), 0xC8FFFFFFu);
    EXPECT_EQ(img.getPixel(0, 4) >> 24, uint32_t(200 * 128 / 255));
}

TEST(Image32Lines, RowAccessProtocol)
{
    CImage32 img(3, 2);
    EXPECT_EQ(img.getLine(5, 1), img.pixelAddress(0, 1));
    // The column is ignored, even a negative one: the result is the start of the row. Only the row
    // is checked against the height.
    EXPECT_EQ(img.getLine(-1, 0), img.data);
    EXPECT_EQ(img.getLine(0, 2), nullptr);
    EXPECT_EQ(img.getLine(0, -1), nullptr);
    EXPECT_TRUE(img.writeLine(img.getLine(0, 0), 0, 0, 3));
    EXPECT_TRUE(img.hasLineData(0, 0, 3));
    // The answer is true even for coordinates outside the image, so it can't serve as a bounds
    // check.
    EXPECT_TRUE(img.hasLineData(100, 100, 3));
}

// An image whose rows lie apart in its own store and are reached only through
// the virtual pixel access, as a screen image's are.
class CPaddedImage32 : public CImage32 {
public:
    CPaddedImage32(int w, int h) : CImage32(false)
    {
        // The whole store starts with the marker value, pixels and padding alike. paddingIntact
        // later looks for it in the words that no pixel owns.
        store_.assign(size_t(w + kPad) * size_t(h), 0xDEADBEEFu);
        setSize(w, h, 4.0);
    }
    // Rows are not back to back, so code that ran through the image as a single block would write
    // into the padding. Returning false tells members to go row by row.
    bool isContiguous() const override { return false; }
    // Nothing is released here because the vector owns the memory and frees it with the object.
    void releaseBuffer() override {}
    bool resize(int w, int h) override
    {
        // The old pixels are lost on a resize, even to the same size, and the markers are laid
        // down again for the new row length.
        store_.assign(size_t(w + kPad) * size_t(h), 0xDEADBEEFu);
        setSize(w, h, 4.0);
        return true;
    }
    uint32_t* pixelAddress(int x, int y) override
    {
        return unsigned(x) < unsigned(width) && unsigned(y) < unsigned(height)
            ? pixelAddressUnchecked(x, y)
            : nullptr;
    }
    const uint32_t* pixelAddress(int x, int y) const override
    {
        // Dropping const only lets both versions share one address calculation; nothing is written
        // here, and callers get a const pointer back.
        return const_cast<CPaddedImage32*>(this)->pixelAddress(x, y);
    }
    uint32_t* pixelAddressUnchecked(int x, int y) override
    {
        // A row takes width + 3 words. With a width of 6, pixel (0, 1) is word 9 and words 6 to 8
        // are padding. Coordinates must already be inside, as they aren't checked here.
        return store_.data() + size_t(y) * size_t(width + kPad) + size_t(x);
    }
    const uint32_t* pixelAddressUnchecked(int x, int y) const override
    {
        return const_cast<CPaddedImage32*>(this)->pixelAddressUnchecked(x, y);
    }
    bool paddingIntact() const
    {
        for (int y = 0; y < height; ++y)
            for (int i = 0; i < kPad; ++i)
                if (store_[size_t(y) * size_t(width + kPad) + size_t(width + i)] != 0xDEADBEEFu)
                    return false;
        return true;
    }

private:
    static constexpr int kPad = 3;
    std::vector<uint32_t> store_;
};

TEST(Image32Virtual, MembersGoThroughTheVirtualPixelAccess)
{
    CPaddedImage32 padded(6, 4);
    CImage32 plain(6, 4);
    padded.fill(0x40102030u);
    plain.fill(0x40102030u);
    CImage32 src(3, 3);
    src.fillChecker(0xFFFF0000u, 0x800000FFu, 2);
    // The same operations run in the same order on both images, so a later step works on matching
    // pixels unless an earlier one went wrong.
    auto both = [&](auto&& op) {
        // Calling through the base type is the point of the test: the members are the base
        // class's, and only the virtual functions lead to the padded store.
        op(static_cast<CImage32&>(padded));
        op(plain);
    };
    both([](CImage32& i) { i.blendPixel(2, 1, 0x80FFFFFFu, 200); });
    both([](CImage32& i) { i.drawHLine(0, 5, 3, 0xFF00FF00u, 100); });
    both([](CImage32& i) { i.drawVLine(5, 0, 3, 0xFF0000FFu, 100); });
    // The 3 by 3 source is clipped to two rows here, since row 4 is outside. A write past it would
    // land outside the store.
    both([&](CImage32& i) { i.paste(2, 2, src); });
    both([&](CImage32& i) { i.blendRect(0, 0, 2, 2, 0x80000000u, 255); });
    both([](CImage32& i) { i.fillChecker(0xFFFFFFFFu, 0x00000000u, 4); });
    both([](CImage32& i) { i.flattenOnColor(0xFF808080u); });
    EXPECT_TRUE(padded.paddingIntact());
    EXPECT_TRUE(CImage32::diffBounds(padded, plain).isNull());
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            ASSERT_EQ(padded.getPixel(x, y), plain.getPixel(x, y)) << x << "," << y;
    EXPECT_EQ(padded.getPixelWrapped(-1, -1), plain.getPixelWrapped(-1, -1));
    EXPECT_TRUE(padded.equals(plain));
    // A copy of a padded image must gather its rows one at a time, leaving the padding behind.
    CImage32 copy(padded);
    EXPECT_TRUE(copy.equals(plain));
}

} // namespace

namespace {

// A derived image that reports a size but has no store (a screen image whose
// buffer could not be had): every member must do nothing instead of writing
// through a null row.
class CStorelessImage32 : public CImage32 {
public:
    // The object reports 8 by 4 pixels, so coordinates inside that range pass a size check; only
    // the null address tells a member that there is nothing to write to.
    CStorelessImage32() : CImage32(false) { setSize(8, 4, 4.0); }
    bool isContiguous() const override { return false; }
    void releaseBuffer() override {}
    bool resize(int, int) override { return false; }
    uint32_t* pixelAddress(int, int) override { return nullptr; }
    const uint32_t* pixelAddress(int, int) const override { return nullptr; }
    // The unchecked form returns null as well, so members that clip first and then use it still
    // have to test the pointer.
    uint32_t* pixelAddressUnchecked(int, int) override { return nullptr; }
    const uint32_t* pixelAddressUnchecked(int, int) const override { return nullptr; }
};

TEST(Image32Virtual, StorelessImageDoesNothing)
{
    CStorelessImage32 img;
    CImage32 src(8, 4);
    src.fill(0x80FF0000u);
    EXPECT_EQ(img.getPixel(1, 1), 0u);
    EXPECT_EQ(img.getPixelWrapped(-1, 9), 0u);
    EXPECT_EQ(img.average2x2(0, 0), 0u);
    EXPECT_EQ(img.average2x2Clamped(7, 3), 0u);
    img.setPixel(1, 1, 1);
    img.blendPixel(1, 1, 0xFFFFFFFFu, 255);
    img.fill(0xFFFFFFFFu);
    img.drawHLine(0, 7, 1, 0xFFFFFFFFu, 255);
    img.drawVLine(1, 0, 3, 0xFFFFFFFFu, 255);
    img.drawHLineAA(0.5, 6.5, 1, 0xFFFFFFFFu, 255);
    img.drawVLineAA(1, 0.5, 2.5, 0xFFFFFFFFu, 255);
    img.fillCircle(4, 2, 3, 0xFFFFFFFFu, 255, true);
    img.fillRect(0, 0, 8, 4, 1);
    img.blendFill(0x80FFFFFFu, 128);
    img.fillVerticalGradient(0xFF000000u, 0xFFFFFFFFu);
    img.fillChecker(1, 2, 4);
    img.flattenOnChecker(1, 2, 4);
    img.applyBitOp(3, 0);
    img.premultiply();
    img.unpremultiply();
    img.cleanTransparent();
    img.paste(0, 0, src);
    img.stretchFrom(src);
    // The sizes match, but with no pixels to compare the images can't count as equal.
    EXPECT_FALSE(img.equals(src));
    CImage32 copy(img); // copies what it can read: nothing
    EXPECT_EQ(copy.width, 8);
    // A source without rows leaves the destination as it was, which the check of the fill colour
    // confirms.
    src.paste(0, 0, img);
    EXPECT_TRUE(src.isAll(0x80FF0000u));
}

} // namespace
