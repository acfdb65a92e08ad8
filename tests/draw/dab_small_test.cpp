/*
 * Checks the small-dab stampers pixel by pixel against refWeight and write rules restated here. A
 * depth struct bundles an image type, a paint type, test values, a stamper and a write rule, so
 * one typed test body serves the depths. A table case becomes a paint and a target, the stamper
 * draws into a prepared image, refWeight gives a weight or nothing for a pixel inside the dab's
 * bounds, and the rule turns the old pixel and that weight into the expected one. Where there is
 * no weight the old pixel must remain. Further tests cover large radii, worked examples, failed
 * tile allocations, reuse of a stamp, the kernel cache along a stroke and random dabs.
 */
#include "draw/dab_small.h"

#include "draw/dab_dispatch.h"

#include "blend/pixel_blend32.h"
#include "blend/pixel_blend64.h"
#include "dab_reference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace vemo;
using dab_test::refDiv255;
using dab_test::refWeight;

// Division by 65535 rounded down, for products of two 16-bit values. The argument is 64-bit
// because refOver64 and the 16-bit union rule add two such products, which can pass 32 bits.
uint32_t refDiv65535(uint64_t v)
{
    // 65534 gives 0, 65535 gives 1, and 65535 * 65535 gives exactly 65535, so a full weight leaves
    // a value unchanged.
    return uint32_t(((v + 1) + ((v + 1) >> 16)) >> 16);
}

// ---- The write rules, restated per depth

uint32_t refOver32(uint32_t d, uint32_t color, uint32_t t)
{
    const uint32_t ca = color >> 24, da = d >> 24;
    // An empty pixel has no colour of its own to mix in, so it takes the paint's channels unscaled
    // and the weight goes into the alpha alone: an opaque colour at weight 128 gives alpha 128.
    if (da == 0)
        return t == 255 ? color : (color & 0xFFFFFFu) | (refDiv255(ca * t) << 24);
    if (t == 255 && ca == 255)
        return color;
    auto ch = [](uint32_t p, int k) { return (p >> (8 * k)) & 0xFFu; };
    uint32_t out = 0;
    // The alpha stays 255 and the two factors add up to 255, so no mix exceeds 255 * 255. Colour
    // channel 48 over 192 with sa 51 is (192 * 204 + 48 * 51) / 255 = 163.
    if (da == 255) {
        const uint32_t sa = refDiv255(ca * t);
        out = 0xFF000000u;
        for (int k = 0; k < 3; ++k)
            out |= refDiv255(ch(d, k) * (255 - sa) + ch(color, k) * sa) << (8 * k);
        return out;
    }
    // s stays on the 255 * 255 scale so that the division by A further down loses nothing early;
    // only sa is rounded.
    const uint32_t s = t * ca, sa = refDiv255(s);
    // The union alpha times 255. An opaque colour at weight 128 over alpha 128 has s = 32640 and
    // sa = 128, so A = 32640 + 32640 - 16384 = 48896, and the stored alpha is 48896 / 255 = 191.
    const uint32_t A = 255 * da + s - sa * da;
    if (A == 0)
        return d;
    // f + s equals A exactly, so the quotient below is a true weighted mean and cannot pass 255.
    // In the example f = 128 * 127 = 16256, and channel 48 over 192 gives (192 * 16256 + 48 *
    // 32640) / 48896 = 95.
    const uint32_t f = da * (255 - sa);
    out = refDiv255(A) << 24;
    for (int k = 0; k < 3; ++k) {
        const uint32_t c = ch(d, k), cc = ch(color, k);
        out |= (c == cc ? c : (c * f + cc * s) / A) << (8 * k);
    }
    return out;
}

// Channel k of a 64-bit pixel, 16 bits each: 3 is the alpha, 0 to 2 are the colour channels.
uint64_t ch64(uint64_t p, int k)
{
    return (p >> (16 * k)) & 0xFFFFu;
}

// The 64-bit over rule; `lerpAlpha` selects the over kernel's alpha.
uint64_t refOver64(uint64_t d, uint64_t color, uint32_t t, bool overKernel)
{
    // overKernel changes the stored alpha and turns off the shortcut for opaque pixels, since that
    // shortcut would keep an alpha which the over kernel has to move.
    const uint64_t ca = ch64(color, 3), da = ch64(d, 3);
    if (da == 0) {
        const uint64_t a = t == 65535 ? ca : refDiv65535(t * ca);
        return (color & 0xFFFFFFFFFFFFull) | (a << 48);
    }
    if (!overKernel && t == 65535 && ca == 65535)
        return color;
    // The alpha bits are taken over from d untouched and the channels are mixed with factors that
    // add up to 65535.
    if (!overKernel && da == 65535) {
        const uint64_t sa = refDiv65535(ca * t);
        uint64_t out = d & 0xFFFF000000000000ull;
        for (int k = 0; k < 3; ++k)
            out |= uint64_t(refDiv65535(ch64(color, k) * sa + ch64(d, k) * (65535 - sa)))
                   << (16 * k);
        return out;
    }
    const uint64_t s = uint64_t(t) * ca, sa = refDiv65535(s);
    // Unlike the 32-bit rule, the union alpha is brought down to 0..65535 before the channels are
    // divided by it, and f below is rounded the same way. The rounding steps are part of the rule:
    // dropping one shifts results by a unit.
    const uint64_t A = refDiv65535(65535 * da + s - sa * da);
    if (A == 0)
        return d;
    const uint64_t f = refDiv65535((65535 - sa) * da);
    uint64_t out = 0;
    for (int k = 0; k < 3; ++k) {
        const uint64_t c = ch64(d, k), cc = ch64(color, k);
        // The test for equal channels matters here, because f + sa can fall one short of A. With
        // weight 32768, colour alpha 50000 and pixel alpha 32768, sa = 25000, f = 20267 and A =
        // 45268, so an equal channel of 40000 would come out as 39999.
        out |= (c == cc ? c : (c * f + cc * sa) / A) << (16 * k);
    }
    // The over kernel moves the alpha in a straight line from the pixel's to the colour's, so full
    // weight ends at the colour's alpha even when that is lower. Otherwise the alpha is the union,
    // which does not drop below the pixel's by more than rounding.
    const uint64_t a = overKernel ? refDiv65535(t * ca + da * (65535 - t)) : A;
    return out | (a << 48);
}

// ---- The depths under test

struct TDepth1 {
    using T = CImage1;
    using Paint = TDabPaint8;
    // The scale of the weights: refWeight returns 0..255 here even though the pixels hold one bit.
    static constexpr uint32_t kFull = 255;
    static constexpr bool kTexture = false;
    static constexpr bool kDither = true;
    static uint8_t value() { return 1; }
    // 7 and 3 are odd, so the low bit is that of x ^ y: a checkerboard, in which both old values
    // lie under a dab of a few pixels.
    static uint8_t pattern(int x, int y) { return uint8_t(((x * 7) ^ (y * 3)) & 1); }
    static uint8_t uniform() { return 1; }
    static bool stamp(const Paint& p, CImageTile<T, 128>& im, const TDabPoint& d,
                      const TDabTarget& t)
    {
        return stampDabTile1(p, im, d, t);
    }
    // The weight plays no part: a pixel that refWeight does not reject takes the low bit of the
    // paint's value, so value 0 clears.
    static uint8_t rule(uint8_t, uint32_t, const Paint& p) { return p.value & 1; }
};

// 8-bit coverage, with four write rules tried in the order maximum, full weight, union and plain
// mix.
struct TDepth8 {
    using T = CImage8;
    using Paint = TDabPaint8;
    static constexpr uint32_t kFull = 255;
    static constexpr bool kTexture = true;
    static constexpr bool kDither = true;
    static uint8_t value() { return 200; }
    static uint8_t pattern(int x, int y) { return uint8_t((x * 7 + y * 13) & 255); }
    static uint8_t uniform() { return 90; }
    static bool stamp(const Paint& p, CImageTile<T, 128>& im, const TDabPoint& d,
                      const TDabTarget& t)
    {
        return stampDabTile8(p, im, d, t);
    }
    static uint8_t rule(uint8_t d, uint32_t t, const Paint& p)
    {
        const uint32_t v = p.value;
        // In max mode the weight itself is the candidate pixel and the paint's value is not looked
        // at. For a hard dab the caller therefore folds the value into the opacity before it asks
        // for the weight.
        if (p.maxMode)
            return t > d ? uint8_t(t) : d;
        if (t == 255)
            return uint8_t(v);
        // Union: d + s - d * s on a 0..255 scale. Value 200 at weight 160 over 90 has s = 32000,
        // whose share is 125, so the result is (22950 + 32000 - 11250) / 255 = 171.
        if (p.unionMode) {
            const uint32_t s = t * v;
            return uint8_t(refDiv255(255 * d + s - d * refDiv255(s)));
        }
        // Plain mix: value 200 at weight 160 over 90 gives (32000 + 90 * 95) / 255 = 159.
        return uint8_t(refDiv255(v * t + d * (255 - t)));
    }
};

// The 8-bit rules on a 0..65535 scale, with the paint's value held in 64 bits so that the products
// are too.
struct TDepth16 {
    using T = CImage16;
    using Paint = TDabPaint16;
    static constexpr uint32_t kFull = 65535;
    static constexpr bool kTexture = true;
    static constexpr bool kDither = true;
    static uint16_t value() { return 51234; }
    static uint16_t pattern(int x, int y) { return uint16_t((x * 977 + y * 4513) & 0xFFFF); }
    static uint16_t uniform() { return 30000; }
    static bool stamp(const Paint& p, CImageTile<T, 128>& im, const TDabPoint& d,
                      const TDabTarget& t)
    {
        return stampDabTile16(p, im, d, t);
    }
    static uint16_t rule(uint16_t d, uint32_t t, const Paint& p)
    {
        const uint64_t v = p.value;
        if (p.maxMode)
            return t > d ? uint16_t(t) : d;
        if (t == 65535)
            return uint16_t(v);
        if (p.unionMode) {
            const uint64_t s = t * v;
            // 65535 * d plus s can reach twice 65535 squared, which does not fit 32 bits, hence
            // the widening of d before the multiplication.
            return uint16_t(refDiv65535(65535 * uint64_t(d) + s - d * uint64_t(refDiv65535(s))));
        }
        return uint16_t(refDiv65535(v * t + uint64_t(d) * (65535 - t)));
    }
};

struct TDepth32 {
    using T = CImage32;
    using Paint = TDabPaint32;
    static constexpr uint32_t kFull = 255;
    // The target still carries the texture when a case has one, but the reference is not given it,
    // so the stamper must draw as if there were none. The 1-bit depth is set the same way.
    static constexpr bool kTexture = false;
    static constexpr bool kDither = true;
    static uint32_t value() { return 0xC04080F0u; }
    static uint32_t pattern(int x, int y)
    {
        // One alpha for the empty branch of refOver32, one for the opaque branch and two for the
        // translucent division, spread along diagonals so that neighbouring pixels take different
        // branches.
        static const uint32_t alphas[4] = {0, 255, 128, 37};
        return (alphas[(x + y) & 3] << 24) | uint32_t((x * 5) & 255) << 16
               | uint32_t((y * 3) & 255) << 8 | 0x40u;
    }
    static uint32_t uniform() { return 0xFF204060u; }
    static bool stamp(const Paint& p, CImageTile<T, 128>& im, const TDabPoint& d,
                      const TDabTarget& t)
    {
        return stampDabTile32(p, im, d, t);
    }
    static uint32_t rule(uint32_t d, uint32_t t, const Paint& p)
    {
        if (!p.overMode) {
            // Without overMode the expected pixel comes from the library's own blend, which
            // changes d in place. That comparison covers the weights and the pixels visited, while
            // the over rule is restated independently.
            pixelBlend32Normal(d, p.value, t);
            return d;
        }
        return refOver32(d, p.value, t);
    }
};

// The 64-bit small dab has no stamper: it is run as the dispatchers run it.
template <bool kOverKernel>
struct TDepth64Base {
    using T = CImage64;
    using Paint = TDabPaint64;
    static constexpr uint32_t kFull = 65535;
    static constexpr bool kTexture = true;
    // The over kernel is expected to ignore the paint's noise flag, so its reference is asked for
    // the weight without dithering.
    static constexpr bool kDither = !kOverKernel;
    static uint64_t value() { return CImage64::makeColor(60000, 1234, 40000, 50000); }
    static uint64_t pattern(int x, int y)
    {
        static const uint32_t alphas[4] = {0, 65535, 32768, 999};
        return CImage64::makeColor(uint32_t(x * 301) & 0xFFFF, uint32_t(y * 77) & 0xFFFF, 4000,
                                   alphas[(x + 2 * y) & 3]);
    }
    static uint64_t uniform() { return CImage64::makeColor(1, 2, 3, 65535); }
    static bool stamp(const Paint& p, CImageTile<T, 128>& im, const TDabPoint& d,
                      const TDabTarget& t)
    {
        // Written as a negated comparison so that a NaN radius, for which radius > 0 is false, is
        // refused together with zero and negative ones.
        if (!(d.radius > 0.0) || d.radius > kMaxDabRadius)
            return false;
        TRect bounds;
        if (!dabTileBounds(d, im, bounds))
            return false;
        TDabStamp<CImage64> s;
        // The order matters: prepare once for the dab, setRow before each row so that the row's
        // corner and mask position are current, and finish after the last row.
        s.prepare(p, d, bounds);
        for (int row = bounds.y; row < bounds.y + bounds.height; ++row) {
            s.setRow(row, t);
            if (kOverKernel)
                stampDabRowsTile64Over(im, t.mask, t.texture, s, row);
            else
                stampDabRowsTile64(im, t.mask, t.texture, s, row);
        }
        s.finish();
        return true;
    }
    static uint64_t rule(uint64_t d, uint32_t t, const Paint& p)
    {
        // The over kernel uses its own rule whatever overMode says; the other 64-bit kernel
        // switches to the library blend when overMode is off.
        if (!kOverKernel && !p.overMode) {
            pixelBlend64Normal(d, p.value, t);
            return d;
        }
        return refOver64(d, p.value, t, kOverKernel);
    }
};
using TDepth64 = TDepth64Base<false>;
using TDepth64Over = TDepth64Base<true>;

// An image with content of three kinds: pattern tiles, a uniform cell of a
// non-default value and absent default cells; the last column and row of
// cells are partial.
template <class D>
void prepareImage(CImageTile<typename D::T, 128>& image)
{
    // 300 by 270 makes 3 by 3 cells of 128, the last column 44 pixels wide and the last row 14
    // high.
    ASSERT_TRUE(image.resize(300, 270));
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            // The loop fills cells (0, 0) and (1, 1). With the uniform cell at (1, 0) and nothing
            // at (0, 1), a dab around (128, 128) meets the three kinds at once.
            image.setPixel(x, y, D::pattern(x, y));
            image.setPixel(x + 128, y + 128, D::pattern(x + 128, y + 128));
        }
    image.setTileUniform(1, 0, D::uniform());
}

CImageTile8 makeMask()
{
    // 200 x 150: smaller than the images; a ramp, a uniform 0 cell, a
    // uniform 128 cell and the default elsewhere.
    CImageTile8 mask(200, 150);
    // The ramp wraps at 256, so it holds 0, 255 and values on both sides of the 1-bit threshold of
    // 128.
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x)
            mask.setPixel(x, y, uint8_t((x * 2 + y) % 256));
    mask.setTileUniform(1, 0, 0);
    mask.setTileUniform(0, 1, 128);
    // The fourth cell passes paint in full, so none of the mask's 2 by 2 cells is left at its
    // default.
    mask.setTileUniform(1, 1, 255);
    return mask;
}

CImage8 makeTexture()
{
    // 37 and 23 do not divide 128, so the repeats of the texture do not line up with the tile
    // edges inside the test image. A row that restarted the texture at a tile would differ from
    // the reference.
    CImage8 tex(37, 23);
    for (int y = 0; y < 23; ++y)
        for (int x = 0; x < 37; ++x)
            tex.setPixel(x, y, (x * 31 + y * 17) % 256);
    return tex;
}

// One dab with its paint settings, free of any depth: makePaint turns it into a paint for a given
// depth, and the test fills the target from the mask and texture fields.
struct TDabCase {
    const char* name;
    TDabPoint dab;
    bool soft = false;
    int kind = 0;
    double exponent = 1.0;
    bool antialias = true;
    // Sub-samples per pixel side and the steps through them: 5 with steps of 1 gives 25 samples
    // for a pixel.
    int m = 5, sx = 1, sy = 1;
    // Stands for 160 at the 255 scale and 41000 at the 65535 scale, about 63 % in both.
    bool partialOpacity = false;
    bool unionMode = false;
    bool maxMode = false;
    bool overMode = false;
    bool mask = false;
    // Added to an image position to get the mask position, so a negative offset moves the mask to
    // the right or down.
    int offsetX = 0, offsetY = 0;
    bool texture = false;
    bool noise = false;
};

std::vector<TDabCase> dabCases()
{
    std::vector<TDabCase> c;
    // The returned reference points into the vector and the next add may move the elements, so a
    // case must be completed before another is added.
    auto add = [&c](const char* name, TDabPoint dab) -> TDabCase& {
        c.push_back(TDabCase{});
        c.back().name = name;
        c.back().dab = dab;
        return c.back();
    };
    add("tiny_hard", {10.0, 10.0, 2.5});
    add("tiny_hard_no_aa", {20.4, 61.7, 2.9}).antialias = false;
    // Radius 0.3 at 5 sub-steps truncates to 1, so a single sample lies inside and the pixel's
    // share is 255 / 25 = 10. That is under the 128 which a 1-bit pixel needs.
    add("subpixel_hard", {100.3, 100.8, 0.3});
    add("tiny_soft", {40.3, 7.9, 1.7}).soft = true;
    add("hard_across_tiles", {130.6, 126.2, 10.3});
    add("hard_across_tiles_no_aa", {130.6, 126.2, 10.3}).antialias = false;
    {
        // With 3 sub-steps and a column step of 2, the samples are columns 0 and 2 of rows 0, 1
        // and 2: a rim pixel is judged by 6 samples rather than 9.
        TDabCase& k = add("hard_steps", {60.1, 200.9, 6.2});
        k.m = 3;
        k.sx = 2;
    }
    add("soft_kind0", {127.5, 130.25, 40.0}).soft = true;
    {
        TDabCase& k = add("soft_kind1_exp", {70.2, 150.6, 23.7});
        k.soft = true;
        k.kind = 1;
        k.exponent = 2.5;
    }
    {
        TDabCase& k = add("soft_kind2", {250.0, 20.0, 12.0});
        k.soft = true;
        k.kind = 2;
    }
    // The centre itself is outside the image; only the columns up to 5 can get paint.
    add("over_left_edge", {-3.5, 250.2, 9.0}).partialOpacity = true;
    add("over_bottom_right", {296.7, 266.1, 14.4});
    {
        TDabCase& k = add("union_partial", {180.5, 60.5, 30.0});
        k.unionMode = true;
        k.partialOpacity = true;
    }
    {
        TDabCase& k = add("max_soft", {150.0, 140.0, 33.0});
        k.maxMode = true;
        k.soft = true;
    }
    add("max_hard", {20.0, 30.0, 17.0}).maxMode = true;
    {
        TDabCase& k = add("over_mode", {128.0, 128.0, 60.0});
        k.overMode = true;
        k.partialOpacity = true;
    }
    {
        TDabCase& k = add("over_mode_soft", {40.0, 200.0, 25.0});
        k.overMode = true;
        k.soft = true;
    }
    {
        // Image columns 50 to 190 read mask columns 30 to 170, across the mask's cell edge at 128.
        // Rows 20 to 160 read 53 to 193, past its last row, 149.
        TDabCase& k = add("mask_offset", {120.0, 90.0, 70.0});
        k.mask = true;
        k.offsetX = -20;
        k.offsetY = 33;
    }
    {
        // The pixels under this dab read mask columns 6 to 10 and rows 8 to 12, where the ramp is
        // between 20 and 32. A 1-bit target, which needs 128, gets nothing.
        TDabCase& k = add("mask_soft_tiny", {5.2, 140.7, 2.2});
        k.mask = true;
        k.soft = true;
        k.offsetX = 3;
        k.offsetY = -130;
    }
    {
        TDabCase& k = add("texture_soft", {200.0, 200.0, 45.0});
        k.texture = true;
        k.soft = true;
        k.partialOpacity = true;
    }
    {
        TDabCase& k = add("noise_hard", {90.0, 90.0, 50.0});
        k.noise = true;
        k.partialOpacity = true;
    }
    {
        TDabCase& k = add("noise_soft_mask_texture", {210.0, 100.0, 66.0});
        k.noise = true;
        k.soft = true;
        k.mask = true;
        k.texture = true;
    }
    return c;
}

template <class D>
typename D::Paint makePaint(const TDabCase& c)
{
    typename D::Paint p;
    p.value = D::value();
    // The full scale tells the depths apart: opacity has to be on the same scale as the weights,
    // or a 16-bit dab would be nearly invisible.
    p.opacity = c.partialOpacity ? (D::kFull == 255 ? 160 : 41000) : D::kFull;
    p.antialias = c.antialias;
    p.subdivisions = c.m;
    p.stepX = c.sx;
    p.stepY = c.sy;
    p.soft = c.soft;
    p.kernelKind = c.kind;
    p.exponent = c.exponent;
    p.unionMode = c.unionMode;
    p.maxMode = c.maxMode;
    p.overMode = c.overMode;
    p.noise = c.noise;
    return p;
}

template <class D>
class DabStampDepth : public testing::Test {};

using TDepths = testing::Types<TDepth1, TDepth8, TDepth16, TDepth32, TDepth64, TDepth64Over>;
TYPED_TEST_SUITE(DabStampDepth, TDepths);

// Every dab of the table, drawn into an image holding pattern tiles, a
// uniform cell and absent cells, equals the per-pixel reference everywhere.
TYPED_TEST(DabStampDepth, MatchesPerPixelReference)
{
    using D = TypeParam;
    using T = typename D::T;
    const CImageTile8 mask = makeMask();
    const CImage8 texture = makeTexture();
    for (const TDabCase& c : dabCases()) {
        SCOPED_TRACE(c.name);
        CImageTile<T, 128> image;
        prepareImage<D>(image);
        // The stamp works in place, so this copy supplies the old pixels for the write rule and
        // the old tiles and fill values for the checks at the end.
        const CImageTile<T, 128> before(image);
        const auto paint = makePaint<D>(c);
        TDabTarget target;
        if (c.mask) {
            target.mask = &mask;
            target.offsetX = c.offsetX;
            target.offsetY = c.offsetY;
        }
        if (c.texture)
            target.texture = &texture;
        ASSERT_TRUE(D::stamp(paint, image, c.dab, target));
        TRect bounds;
        ASSERT_TRUE(dabTileBounds(c.dab, image, bounds));

        const bool oneBit = std::is_same_v<T, CImage1>;
        const bool is8 = std::is_same_v<T, CImage8>;
        const int valueOpacity = int(paint.value) * int(paint.opacity) / 255;
        int painted = 0;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x) {
                auto expected = before.getPixel(x, y);
                if (bounds.contains(x, y)) {
                    // -1 tells refWeight that there is no mask; 0 would mean a mask that blocks
                    // the pixel.
                    const int mv = c.mask ? mask.getPixel(x + c.offsetX, y + c.offsetY) : -1;
                    auto p = paint;
                    // A hard 8-bit dab in max mode competes with value * opacity / 255. Putting
                    // that product in the copy's opacity lets refWeight apply rim and mask to it;
                    // the paint passed to the rule stays as it was.
                    if (is8 && c.maxMode && !c.soft)
                        p.opacity = decltype(p.opacity)(valueOpacity);
                    // The 8-bit max kernels leave a pixel alone once it has reached value *
                    // opacity / 255. This shows with a soft dab, whose weight comes from the
                    // opacity alone: with a limit of 200, a pixel of 210 under weight 230 must
                    // stay 210.
                    const bool skip = is8 && c.maxMode && int(expected) >= valueOpacity;
                    const auto w = skip ? std::nullopt
                                        : refWeight(p, c.dab, x, y, D::kFull, mv,
                                                    D::kTexture && c.texture ? &texture : nullptr,
                                                    oneBit, D::kDither);
                    if (w) {
                        expected = D::rule(expected, *w, paint);
                        ++painted;
                    }
                }
                ASSERT_EQ(uint64_t(image.getPixel(x, y)), uint64_t(expected))
                    << "pixel " << x << "," << y;
            }
        // A 1-bit pixel needs half its samples, and a mask value of 128:
        // the sub-pixel dab and the masked tiny one leave none.
        if (!oneBit || (std::string(c.name) != "subpixel_hard"
                        && std::string(c.name) != "mask_soft_tiny")) {
            // Guards against a case that passes because neither side painted anything.
            EXPECT_GT(painted, 0);
        }
        // Tiles are created under the bounds and nowhere else.
        TRect cells = bounds;
        // From here on the rectangle counts cells of 128 pixels instead of pixels.
        cells.toCells(128);
        for (int r = 0; r < image.rows; ++r)
            for (int col = 0; col < image.cols; ++col) {
                const bool under = col >= cells.x && col < cells.x + cells.width && r >= cells.y
                                   && r < cells.y + cells.height;
                const bool had = before.tile(col, r) != nullptr;
                // A cell under the bounds gets a tile even when the disc misses all its pixels, so
                // the bounds decide here and not the painted pixels.
                EXPECT_EQ(image.tile(col, r) != nullptr, had || under) << col << "," << r;
                EXPECT_EQ(image.fillValue(col, r), before.fillValue(col, r));
            }
    }
}

TYPED_TEST(DabStampDepth, RefusesEmptyDabsAndTouchesNothing)
{
    using D = TypeParam;
    CImageTile<typename D::T, 128> image(300, 270);
    typename D::Paint paint;
    paint.value = D::value();
    const TDabTarget target;
    // Zero, negative and NaN radii, a dab ending at column -20, one starting at 301.5 in an image
    // 300 wide, and a radius beyond the largest allowed.
    for (const TDabPoint& dab : {TDabPoint(50, 50, 0.0), TDabPoint(50, 50, -2.0),
                                 TDabPoint(50, 50, std::nan("")), TDabPoint(-40, 50, 20.0),
                                 TDabPoint(350.5, 100, 49.0), TDabPoint(50, 50, 1e30)}) {
        EXPECT_FALSE(D::stamp(paint, image, dab, target))
            << dab.x << "," << dab.y << " r " << dab.radius;
    }
    // No tile may have been created by a refused dab, which would show here even if its pixels
    // held the default.
    EXPECT_TRUE(image.tileBounds().isNull());
}

// ---- Large dabs: the squared distances and table indices are 64-bit, so
// the rim of a big dab has no holes.

template <class Paint>
void expectDiscMatches(const Paint& paint, const TDabPoint& dab, int w, int h)
{
    CImageTile8 image(w, h);
    ASSERT_TRUE(stampDabTile8(paint, image, dab, TDabTarget()));
    int painted = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const auto t = refWeight(paint, dab, x, y, 255, -1, nullptr);
            // The image starts at 0, so the plain mix reduces to value * weight / 255; with the
            // value 255 used by the callers that is the weight itself.
            const int expected = t ? int(refDiv255(uint64_t(paint.value) * *t)) : 0;
            painted += expected != 0;
            ASSERT_EQ(image.getPixel(x, y), expected) << x << "," << y;
        }
    EXPECT_GT(painted, 0);
}

TEST(DabStampLarge, HardRadius1500EqualsReferenceDisc)
{
    TDabPaint8 paint;
    paint.value = 255;
    paint.antialias = 1;
    expectDiscMatches(paint, TDabPoint(1500.3, 1500.6, 1500.0), 3002, 3003);
}

TEST(DabStampLarge, SoftRadius1500HasNoHoles)
{
    TDabPaint8 paint;
    paint.value = 255;
    paint.soft = 1;
    const TDabPoint dab(1500.5, 1500.5, 1500.0);
    expectDiscMatches(paint, dab, 3001, 3001);
    // Every pixel well inside the fade gets paint: the ring of the rim
    // between 0.8 r and 0.85 r, where a 32-bit index would go negative.
    CImageTile8 image(3001, 3001);
    ASSERT_TRUE(stampDabTile8(paint, image, dab, TDabTarget()));
    for (int a = 0; a < 3600; ++a) {
        const double angle = a * M_PI / 1800.0;
        // The table index is (d2 >> 8) * h / (R >> 8), with d2 in eighths of a pixel squared and h
        // = 4 r = 6000. At 0.8 r, d2 >> 8 is 360000 and the product 2160000000, just above the
        // signed 32-bit limit of 2147483647.
        for (double f : {0.80, 0.82, 0.85}) {
            const int x = int(dab.x + std::cos(angle) * 1500.0 * f);
            const int y = int(dab.y + std::sin(angle) * 1500.0 * f);
            ASSERT_GT(image.getPixel(x, y), 0) << x << "," << y;
        }
    }
}

TEST(DabStampLarge, RimOfRadius6000DabFarOffCentre)
{
    // Only the rim crosses the image; 8 r squared no longer fits 32 bits.
    TDabPaint8 paint;
    paint.value = 255;
    paint.antialias = 1;
    // The rim crosses row 100 near column 99. 8 * 6000 squared is 2304000000, above the signed
    // 32-bit limit, and the centre far to the left makes the pixel distances as large.
    expectDiscMatches(paint, TDabPoint(-5900.25, 100.5, 6000.0), 256, 256);
    paint.soft = 1;
    paint.kernelKind = 2; // rises toward the rim, so the rim has weight
    expectDiscMatches(paint, TDabPoint(-5900.25, 100.5, 6000.0), 256, 256);
}

// ---- The worked examples, as a table

struct TExample {
    // Becomes the last part of the test's name, so it must be unique in the table and made of
    // letters, digits and underscores.
    const char* name;
    // A fatal assertion inside returns from this function only, which ends the example since the
    // test does nothing after the call.
    std::function<void()> run;
};

CImageTile8 image8(int w = 64, int h = 64)
{
    return CImageTile8(w, h);
}

std::vector<TExample> examples()
{
    std::vector<TExample> e;
    e.push_back({"tiny_dab_samples_every_pixel", [] {
        CImageTile8 im = image8();
        TDabPaint8 p;
        p.value = 255;
        p.antialias = 1;
        ASSERT_TRUE(stampDabTile8(p, im, TDabPoint(10, 10, 2.5), TDabTarget()));
        EXPECT_EQ(im.getPixel(10, 10), 255);
        const int corner = im.getPixel(8, 8);
        EXPECT_GT(corner, 0);
        EXPECT_LT(corner, 255);
        // Radius 2.5 at 5 sub-steps truncates to 12 and the samples of pixel (8, 8) lie 6 to 10
        // sub-steps from the centre on both axes. 15 of the 25 are inside, so the value is 15 *
        // 255 / 25 = 153.
        EXPECT_EQ(corner, dab_test::refSampled(p, TDabPoint(10, 10, 2.5), 8, 8));
    }});
    e.push_back({"antialias_off_needs_half_the_samples", [] {
        // Find rim pixels with 12 and 13 of 25 samples inside, then check
        // that only the second is written.
        TDabPaint8 p;
        p.value = 255;
        bool saw12 = false, saw13 = false;
        // Shifts centre and radius a little each time until both counts have turned up. The radius
        // stays below 3, where the dab counts as tiny and each pixel is decided by its samples.
        for (int k = 0; k < 40 && !(saw12 && saw13); ++k) {
            const TDabPoint dab(20.0 + k * 0.137, 20.0 + k * 0.071, 2.0 + k * 0.023);
            CImageTile8 im = image8();
            ASSERT_TRUE(stampDabTile8(p, im, dab, TDabTarget()));
            for (int y = 15; y < 26; ++y)
                for (int x = 15; x < 28; ++x) {
                    const int s = dab_test::refSampled(p, dab, x, y);
                    // 12 samples give 122 and 13 give 132, the two neighbours of the threshold
                    // 128. The same truncating division as in refSampled is needed for the
                    // comparison to hit.
                    if (s == 12 * 255 / 25) {
                        saw12 = true;
                        EXPECT_EQ(im.getPixel(x, y), 0);
                    } else if (s == 13 * 255 / 25) {
                        saw13 = true;
                        EXPECT_EQ(im.getPixel(x, y), 255);
                    }
                }
        }
        EXPECT_TRUE(saw12 && saw13);
    }});
    e.push_back({"one_bit_value_0_clears_opacity_ignored", [] {
        CImageTile1 im(64, 64);
        im.fill(1);
        TDabPaint8 p;
        p.value = 0;
        // A 1-bit hard dab without noise writes its value whatever the opacity, so even 3 of 255
        // must clear the pixels.
        p.opacity = 3;
        ASSERT_TRUE(stampDabTile1(p, im, TDabPoint(32, 32, 10), TDabTarget()));
        EXPECT_EQ(im.getPixel(32, 32), 0);
        EXPECT_EQ(im.getPixel(25, 32), 0);
        EXPECT_EQ(im.getPixel(32, 20), 1);
        EXPECT_EQ(im.getPixel(0, 0), 1);
    }});
    e.push_back({"one_bit_noise_half_opacity", [] {
        TDabPaint8 p;
        p.value = 1;
        p.opacity = 128;
        p.noise = 1;
        const TDabPoint dab(100, 100, 60);
        CImageTile1 a(200, 200), b(200, 200);
        ASSERT_TRUE(stampDabTile1(p, a, dab, TDabTarget()));
        ASSERT_TRUE(stampDabTile1(p, b, dab, TDabTarget()));
        int inside = 0, set = 0;
        // The farthest corner of this square is under 57 pixels from the centre, inside the 58
        // within which a dab of radius 60 has full weight, so the noise alone decides.
        for (int y = 60; y < 140; ++y)
            for (int x = 60; x < 140; ++x) {
                ++inside;
                set += a.getPixel(x, y);
                EXPECT_EQ(a.getPixel(x, y), 128 >= noiseAt(unsigned(x), unsigned(y)) ? 1 : 0);
                // The noise depends on the position and not on the dab, so a second stamp must set
                // the same pixels.
                ASSERT_EQ(a.getPixel(x, y), b.getPixel(x, y));
            }
        EXPECT_NEAR(double(set) / inside, 0.5, 0.05);
    }});
    e.push_back({"mask_uniform_zero_cell_blocks", [] {
        CImageTile8 mask(256, 128);
        mask.fill(255);
        mask.setTileUniform(1, 0, 0);
        TDabTarget t;
        t.mask = &mask;
        CImageTile8 im(256, 128);
        TDabPaint8 p;
        p.value = 255;
        ASSERT_TRUE(stampDabTile8(p, im, TDabPoint(128, 64, 40), t));
        EXPECT_EQ(im.getPixel(120, 64), 255);
        // Starts at the first column of the blocked cell and runs past the dab's right edge at
        // 168.
        for (int x = 128; x < 170; ++x)
            EXPECT_EQ(im.getPixel(x, 64), 0) << x;
    }});
    e.push_back({"mask_128_halves_8bit_and_passes_1bit_127_blocks", [] {
        // The two values on either side of the 1-bit threshold; the 8-bit image scales with them
        // instead.
        for (int mv : {128, 127}) {
            CImageTile8 mask(64, 64);
            mask.fill(uint8_t(mv));
            TDabTarget t;
            t.mask = &mask;
            TDabPaint8 p;
            p.value = 255;
            CImageTile8 im = image8();
            ASSERT_TRUE(stampDabTile8(p, im, TDabPoint(32, 32, 10), t));
            EXPECT_EQ(im.getPixel(32, 32), mv); // div255(255 * mv) = mv
            p.value = 1;
            CImageTile1 bits(64, 64);
            ASSERT_TRUE(stampDabTile1(p, bits, TDabPoint(32, 32, 10), t));
            EXPECT_EQ(bits.getPixel(32, 32), mv == 128 ? 1 : 0);
        }
    }});
    e.push_back({"mask_smaller_than_target_and_negative", [] {
        CImageTile8 mask(40, 40);
        mask.fill(255);
        TDabTarget t;
        t.mask = &mask;
        t.offsetX = -10;
        t.offsetY = 0;
        CImageTile8 im = image8();
        TDabPaint8 p;
        p.value = 255;
        ASSERT_TRUE(stampDabTile8(p, im, TDabPoint(30, 20, 25), t));
        for (int x = 0; x < 64; ++x) {
            // Image columns 10 to 49 map to mask columns 0 to 39. The dab also covers 5 to 9 and
            // 50 to 54, which lie outside the mask and must stay 0.
            const bool inMask = x - 10 >= 0 && x - 10 < 40;
            if (!inMask) {
                EXPECT_EQ(im.getPixel(x, 20), 0) << x;
            } else if (std::abs(x - 30) < 20) {
                // Leaves a margin of 5 pixels to the dab's edge, so the mask is what the test sees
                // and not the rim.
                EXPECT_EQ(im.getPixel(x, 20), 255) << x;
            }
        }
    }});
    e.push_back({"untouched_cells_under_the_dab_get_tiles", [] {
        CImageTile8 im(512, 512);
        im.setTileUniform(2, 2, 77);
        TDabPaint8 p;
        p.value = 255;
        // The bounds reach cell (2, 2) only with their corner, outside the
        // disc: the cell gets a tile holding its value.
        ASSERT_TRUE(stampDabTile8(p, im, TDabPoint(240.0, 240.0, 20.0), TDabTarget()));
        // The bounds end at 260, past the cell's start at 256, while its corner is 16 pixels away
        // on both axes, about 22.6, which is more than the radius of 20.
        ASSERT_NE(im.tile(2, 2), nullptr);
        EXPECT_EQ(im.getPixel(256, 256), 77);
        EXPECT_EQ(im.getPixel(300, 300), 77);
        EXPECT_NE(im.tile(1, 1), nullptr);
        EXPECT_EQ(im.getPixel(240, 240), 255);
        EXPECT_EQ(im.tile(0, 0), nullptr);
        EXPECT_EQ(im.tile(3, 3), nullptr);
    }});
    e.push_back({"max_mode_never_lowers", [] {
        CImageTile8 im = image8();
        for (int x = 0; x < 64; ++x)
            im.setPixel(x, 32, uint8_t(x * 4));
        TDabPaint8 p;
        p.value = 200;
        p.opacity = 128; // valueOpacity 100
        p.maxMode = 1;
        ASSERT_TRUE(stampDabTile8(p, im, TDabPoint(32, 32, 30), TDabTarget()));
        // The candidate is 200 * 128 / 255 = 100, so columns 5 to 25 are raised to 100 and those
        // from 26 on keep their higher value.
        for (int x = 5; x < 60; ++x)
            EXPECT_EQ(im.getPixel(x, 32), std::max(100, x * 4)) << x;
    }});
    e.push_back({"over_mode_32_on_transparent", [] {
        CImageTile32 im(32, 32);
        TDabPaint32 p;
        p.value = 0xFF112233u;
        p.opacity = 128;
        p.overMode = 1;
        ASSERT_TRUE(stampDabTile32(p, im, TDabPoint(16, 16, 8), TDabTarget()));
        EXPECT_EQ(im.getPixel(16, 16), 0x80112233u);
        CImageTile32 keep(32, 32);
        p.overMode = 0;
        ASSERT_TRUE(stampDabTile32(p, keep, TDabPoint(16, 16, 8), TDabTarget()));
        // Without overMode a transparent pixel must keep alpha 0, whatever is painted on it.
        EXPECT_EQ(keep.getPixel(16, 16) >> 24, 0u);
    }});
    e.push_back({"over_kernel_64_moves_alpha_to_colour", [] {
        CImageTile64 im(32, 32);
        im.fill(CImage64::makeColor(100, 200, 300, 65535));
        TDabPaint64 p;
        p.value = CImage64::makeColor(9000, 8000, 7000, 32768);
        ASSERT_TRUE(TDepth64Over::stamp(p, im, TDabPoint(16, 16, 8), TDabTarget()));
        // Full weight takes the opaque pixel all the way down to the colour's alpha; the other
        // over rule would have kept 65535.
        EXPECT_EQ(CImage64::alphaOf(im.getPixel(16, 16)), 32768u);
    }});
    e.push_back({"noise_wraps_every_512", [] {
        EXPECT_EQ(noiseAt(512, 0), noiseAt(0, 0));
        // Minus one as unsigned is a multiple of 512 plus 511, so positions left of or above the
        // origin continue the pattern without a jump.
        EXPECT_EQ(noiseAt(unsigned(-1), 7), noiseAt(511, 7));
        EXPECT_EQ(noiseAt(3, 512 * 9 + 5), noiseAt(3, 5));
    }});
    return e;
}

class DabWorkedExample : public testing::TestWithParam<TExample> {};

TEST_P(DabWorkedExample, Holds)
{
    GetParam().run();
}

INSTANTIATE_TEST_SUITE_P(Table, DabWorkedExample, testing::ValuesIn(examples()),
                         [](const testing::TestParamInfo<TExample>& i) {
                             return std::string(i.param.name);
                         });

// ---- Robustness

TEST(DabStamp, SubSampleCountsBelowOneReadAsOne)
{
    TDabPaint8 p;
    p.value = 255;
    p.antialias = 1;
    p.subdivisions = 0;
    // A step of 0 taken literally would never get past the first sample. Counts and steps below 1
    // are read as 1, which leaves one sample per pixel.
    p.stepX = 0;
    p.stepY = -4;
    CImageTile8 im = image8();
    ASSERT_TRUE(stampDabTile8(p, im, TDabPoint(20.5, 20.5, 2.0), TDabTarget()));
    TDabPaint8 one = p;
    one.subdivisions = one.stepX = one.stepY = 1;
    CImageTile8 ref = image8();
    ASSERT_TRUE(stampDabTile8(one, ref, TDabPoint(20.5, 20.5, 2.0), TDabTarget()));
    for (int y = 15; y < 26; ++y)
        for (int x = 15; x < 26; ++x)
            EXPECT_EQ(im.getPixel(x, y), ref.getPixel(x, y));
}

TEST(DabStamp, RowStopsWhereNoTileCanBeHad)
{
    CImageTile8 im(256, 128);
    TDabPaint8 p;
    p.value = 255;
    {
        // The first tile's pixels can be had, no later tile's.
        static int s_tiles = 0;
        // The static outlives the test body, so it is reset in case the test is run again in the
        // same process.
        s_tiles = 0;
        // 128 * 128 bytes is the pixel buffer of an 8-bit tile. The size is tested first, so other
        // allocations neither fail nor advance the count; the first tile succeeds and later ones
        // fail.
        CImageAllocFailScope fail([](size_t size) { return size == 128 * 128 && s_tiles++ > 0; });
        // The dab still counts as drawn although part of it could not be: the return value tells
        // that the dab met the image, not that all its pixels were written.
        ASSERT_TRUE(stampDabTile8(p, im, TDabPoint(128, 10, 5), TDabTarget()));
    }
    EXPECT_NE(im.tile(0, 0), nullptr);
    EXPECT_EQ(im.tile(1, 0), nullptr);
    EXPECT_EQ(im.getPixel(125, 10), 255);
    // Reading a cell without a tile gives its fill value, so the missing part looks untouched.
    EXPECT_EQ(im.getPixel(130, 10), 0);
    // Later rows and dabs try again.
    ASSERT_TRUE(stampDabTile8(p, im, TDabPoint(128, 10, 5), TDabTarget()));
    EXPECT_EQ(im.getPixel(130, 10), 255);
}

TEST(DabStamp, StampCanBeReused)
{
    TDabPaint16 soft;
    soft.value = 65535;
    soft.soft = 1;
    TDabStamp<CImage16> s;
    const TRect b(0, 0, 10, 10);
    s.prepare(soft, TDabPoint(5, 5, 4), b);
    ASSERT_NE(s.kernel.table, nullptr);
    EXPECT_EQ(s.kernel.table[0], 65535);
    // Four table steps per pixel of radius: 4 * 4 = 16.
    EXPECT_EQ(s.indexScale, 16);
    EXPECT_EQ(s.radius8Squared, 32 * 32);
    // Distances are kept in eighths of a pixel. The radius is 8 * 4 = 32, and the part needing no
    // rim test is two pixels smaller, 8 * (4 - 2) = 16.
    EXPECT_EQ(s.inner8Squared, 16 * 16);
    TDabPaint16 hard = soft;
    hard.soft = 0;
    s.prepare(hard, TDabPoint(5, 5, 1.5), b); // frees the previous table
    EXPECT_EQ(s.kernel.table, nullptr);
    EXPECT_TRUE(s.tiny);
    // A radius of 2 or less leaves no inner part, and the value is set to 0 rather than to the
    // square of a negative number.
    EXPECT_EQ(s.inner8Squared, 0);
    TDabTarget t;
    t.offsetX = 7;
    t.offsetY = -2;
    s.setRow(3, t);
    // The corner of the row's first pixel relative to the centre: 8 * 0 - 8 * 5 across, and 8 * 3
    // - 8 * 5 down.
    EXPECT_EQ(s.cornerX8, -40);
    EXPECT_EQ(s.cornerY8, 24 - 40);
    EXPECT_EQ(s.maskX, 7);
    // Row 3 with an offset of -2 reads mask row 1; the column starts at 0 + 7.
    EXPECT_EQ(s.maskY, 1);
}

// ---- The kernel cache under a stroke

// A stroke of soft dabs whose radius, opacity, profile and exponent change
// from dab to dab (with some dabs returning to earlier keys, and two large
// ones taking the bands), drawn once through the kernel cache and once with
// the cache emptied before every dab: the pixels are the same.
TEST(DabStampKernelCache, StrokeEqualsFreshKernels)
{
    struct TStrokeDab {
        TDabPoint dab;
        int opacity;
        int kind;
        double exponent;
    };
    std::vector<TStrokeDab> stroke;
    for (int i = 0; i < 90; ++i) {
        double r = 2.0 + 30.0 * (0.5 + 0.5 * std::sin(i * 0.37)) + (i % 3) * 0.07;
        // Radius 12 returns every fifth dab, so some kernels are asked for again after others have
        // come between.
        if (i % 5 == 0)
            r = 12.0;
        // Must follow the test above, since 40 and 70 are multiples of 5 too; the radii become 300
        // and 330.
        if (i == 40 || i == 70)
            r = 260.0 + i;
        // The opacity is at most 100 + 155 = 255, so it fits the 8-bit field. The kind changes
        // every ten dabs and the exponent on every fourth.
        stroke.push_back({TDabPoint(30.0 + 3.7 * i, 150.0 + 90.0 * std::cos(i * 0.21), r),
                          100 + (i * 37) % 156, (i / 10) % 3, i % 4 == 0 ? 2.5 : 1.0});
    }
    auto draw = [&stroke](bool fresh, CImageTile32& colour, CImageTile8& cover) {
        ASSERT_TRUE(colour.resize(400, 300));
        ASSERT_TRUE(cover.resize(400, 300));
        // A translucent ground makes each result depend on the dabs before it, so one wrong kernel
        // early in the stroke carries on into the final pixels.
        colour.fill(0x80C08020u);
        for (const TStrokeDab& d : stroke) {
            TDabPaint32 p32;
            p32.value = 0xFF3060C0u;
            p32.opacity = uint8_t(d.opacity);
            p32.soft = 1;
            p32.overMode = 1;
            p32.kernelKind = d.kind;
            p32.exponent = d.exponent;
            TDabPaint8 p8;
            p8.value = 255;
            p8.opacity = uint8_t(d.opacity);
            p8.soft = 1;
            p8.maxMode = 1;
            p8.kernelKind = d.kind;
            p8.exponent = d.exponent;
            if (fresh)
                clearDabKernelCache();
            EXPECT_TRUE(drawDabTile32(p32, colour, d.dab, TDabTarget()));
            // Cleared a second time because the 32-bit dab just drawn has the same radius,
            // opacity, kind and exponent and may have left the kernel that the 8-bit dab needs.
            if (fresh)
                clearDabKernelCache();
            EXPECT_TRUE(drawDabTile8(p8, cover, d.dab, TDabTarget()));
        }
    };
    CImageTile32 cachedColour, freshColour;
    CImageTile8 cachedCover, freshCover;
    draw(false, cachedColour, cachedCover);
    draw(true, freshColour, freshCover);
    int painted = 0;
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x) {
            ASSERT_EQ(cachedColour.getPixel(x, y), freshColour.getPixel(x, y)) << x << "," << y;
            ASSERT_EQ(cachedCover.getPixel(x, y), freshCover.getPixel(x, y)) << x << "," << y;
            painted += cachedCover.getPixel(x, y) != 0;
        }
    EXPECT_GT(painted, 20000);
}

// ---- Row spans: random dabs against the per-pixel reference

// The row kernels visit only the columns their span says a row can cover,
// count sub-samples by sample row and write a hard dab's inner run without
// tests. Random centres (also off the image and on exact eighths), radii
// from sub-pixel to large, sub-sample counts and steps, hard and soft:
// every pixel equals the reference, on an 8-bit and a 32-bit image.
TEST(DabStampSpans, RandomDabsMatchPerPixelReference)
{
    // The fixed seed repeats the same sequence of random numbers, so a failure can be found again
    // by the dab's index.
    std::mt19937 rng(20240611);
    auto uniform = [&rng](double lo, double hi) {
        return std::uniform_real_distribution<double>(lo, hi)(rng);
    };
    auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    constexpr int kW = 150, kH = 140;
    for (int i = 0; i < 400; ++i) {
        double x = uniform(-30.0, kW + 30.0), y = uniform(-30.0, kH + 30.0);
        if (i % 4 == 1) {
            // On exact eighths nothing is cut off when the centre is scaled by 8, and pixel
            // corners can fall exactly on the rim, where the strict comparison counts them as
            // outside.
            x = std::floor(x * 8.0) / 8.0; // centres on exact eighths
            y = std::floor(y) + 0.5;
        }
        // Bands by radius: 0 is tiny, 1 has half-pixel steps from 1.5 to 20, 4 is large, and 2 and
        // 3 are medium. As 5 and 4 share no factor, each band also meets the centres on eighths.
        const int band = i % 5;
        const double r = band == 0   ? uniform(0.05, 3.0)
                         : band == 1 ? double(pick(3, 40)) * 0.5
                         : band == 4 ? uniform(60.0, 120.0)
                                     : uniform(3.0, 40.0);
        const TDabPoint dab(x, y, r);
        TDabPaint8 p8;
        p8.value = 200;
        p8.opacity = uint8_t(pick(1, 255));
        p8.antialias = uint8_t(pick(0, 1));
        p8.subdivisions = pick(1, 6);
        // About one dab in five skips sub-samples. A step larger than the sub-sample count is
        // allowed and leaves the first sample of the row.
        p8.stepX = pick(0, 4) == 0 ? pick(2, 3) : 1;
        p8.stepY = pick(0, 4) == 0 ? pick(2, 3) : 1;
        p8.soft = uint8_t(pick(0, 1));
        p8.kernelKind = pick(0, 2);
        // The fields that decide the weight are copied from the 8-bit paint, because the reference
        // weight is computed once from p8 and used for both images. A field that differed would
        // break the 32-bit comparison.
        TDabPaint32 p32;
        p32.value = TDepth32::value();
        p32.opacity = p8.opacity;
        p32.antialias = p8.antialias;
        p32.subdivisions = p8.subdivisions;
        p32.stepX = p8.stepX;
        p32.stepY = p8.stepY;
        p32.soft = p8.soft;
        p32.kernelKind = p8.kernelKind;
        p32.overMode = uint8_t(i % 2);
        SCOPED_TRACE(testing::Message() << "dab " << i << " at " << x << "," << y << " r " << r
                                        << (p8.soft ? " soft" : " hard"));

        CImageTile8 image8(kW, kH);
        CImageTile32 image32(kW, kH);
        for (int py = 0; py < kH; ++py)
            for (int px = 0; px < kW; ++px)
                image32.setPixel(px, py, TDepth32::pattern(px, py));
        TRect bounds;
        // Centres lie up to 30 pixels outside, so some dabs miss the image. Both stampers must
        // then return false and leave their pixels as they were.
        const bool drawn = dabTileBounds(dab, image8, bounds);
        EXPECT_EQ(stampDabTile8(p8, image8, dab, TDabTarget()), drawn);
        EXPECT_EQ(stampDabTile32(p32, image32, dab, TDabTarget()), drawn);
        for (int py = 0; py < kH; ++py)
            for (int px = 0; px < kW; ++px) {
                const auto w = drawn && bounds.contains(px, py)
                                   ? refWeight(p8, dab, px, py, 255, -1, nullptr)
                                   : std::nullopt;
                // The 8-bit image was blank, so the old pixel is 0; the 32-bit one needs its
                // pattern value back, as the image has already been drawn on.
                const uint8_t e8 = w ? TDepth8::rule(0, *w, p8) : 0;
                const uint32_t before = TDepth32::pattern(px, py);
                const uint32_t e32 = w ? TDepth32::rule(before, *w, p32) : before;
                ASSERT_EQ(image8.getPixel(px, py), e8) << "pixel " << px << "," << py;
                ASSERT_EQ(image32.getPixel(px, py), e32) << "pixel " << px << "," << py;
            }
    }
}

} // namespace
