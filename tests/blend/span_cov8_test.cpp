/*
 * Checks the blending of 8-bit coverage rows into 64-, 32-, 16-, 8- and 1-bit rows, and the plain
 * and antialiased fills of 8-bit rows, against slow formulas worked out one pixel at a time. The
 * ref functions take a parameter block, the old pixel, a coverage byte and the pixel's index in
 * the span, and return the pixel that must come out. The sweep template builds one row from all
 * pairs of test pixel and coverage, runs the selected span function over it and compares the
 * results with the reference for that depth. Smaller tests add hand-worked values, scaled spans,
 * null rows, empty counts and texture shaping. Results are compared for exact equality, so the
 * order of the floor divisions in a reference is part of what is tested.
 */
#include "blend/span_cov8.h"

#include "blend/blend_tables.h"
#include "blend/div255.h"
#include "blend/pixel_blend32.h"
#include "blend/pixel_blend64.h"
#include "image/image8.h"
#include "support/unity_id.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

// Its own namespace, so that its names do not meet its unity batch mates'.
namespace MARROWLARK_UNITY_ID {

namespace {

using namespace vemo;

// The arithmetic as written: floor divisions.
int mix8Ref(int d, int v, int a)
{
    // Weight 0 gives d and weight 255 gives v exactly. With d 240, v 40 and a 200 the sum is 13200
    // + 8000 = 21200, and 21200 / 255 is 83. The operands are not negative, so integer division
    // rounds down.
    return ((255 - a) * d + a * v) / 255;
}

uint32_t mix16Ref(uint32_t d, uint32_t v, uint32_t a)
{
    return uint32_t((uint64_t(65535 - a) * d + uint64_t(a) * v) / 65535);
}

// A 3 x 2 texture read with wrap-around, and the coverage it shapes.
struct TTexture {
    CImage8 image{3, 2};
    // The constructor copies these values into the image, indexed [y][x]. The code under test
    // reads the image and the references read the array, so the two must hold the same values.
    int texels[2][3] = {{0, 90, 255}, {200, 30, 160}};
    TTexture()
    {
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                image.setPixel(x, y, texels[y][x]);
    }
    // The remainder of a negative number is zero or negative in C++, so the second step adds the
    // size and reduces again: x = -1 gives -1, then 2, the last column.
    int texel(int x, int y) const { return texels[((y % 2) + 2) % 2][((x % 3) + 3) % 3]; }
};

// The parameter blocks keep a raw pointer to this texture's image, so it has to outlive them. A
// function-local static is built on first use and stays at one address until the program ends.
const TTexture& testTexture()
{
    static const TTexture t;
    return t;
}

// Pixel 0 of the span reads texel x = -7 + 4 = -3 and y = 3 - 1 = 2, which wrap to column 0 of row
// 0. The span thus starts left of the texture and runs through its row 0 values 0, 90, 255 again
// and again, which exercises the wrap for negative positions.
template <class Param>
void attachTexture(Param& p, int mode, int strength)
{
    p.texture = &testTexture().image;
    p.textureMode = mode;
    p.textureStrength = strength;
    p.textureOffsetX = 4;
    p.textureOffsetY = -1;
    p.x = -7;
    p.y = 3;
}

// Returns coverage c as changed by the texel under pixel i, or c itself when there is no texture
// or the mode is not 0, 1 or 2. With t 90 and c 200, mode 0 at strength 140 takes 90 * 200 / 255 =
// 70 and mixes (115 * 200 + 140 * 70) / 255 = 128. Mode 1 at strength 255 subtracts 255 - 90 = 165
// and gives 35, stopping at 0. Mode 2 at strength 255 gives the product, 70.
template <class Param>
int shapeRef(const Param& p, int i, int c)
{
    if (p.texture == nullptr)
        return c;
    const int t = testTexture().texel(p.x + i + p.textureOffsetX, p.y + p.textureOffsetY);
    const int k = p.textureStrength;
    switch (p.textureMode) {
    case 0:
        return ((255 - k) * c + k * (t * c / 255)) / 255;
    case 1: {
        const int inv = k == 255 ? 255 - t : (255 - t) * k / 255;
        return inv < c ? c - inv : 0;
    }
    case 2:
        return k == 255 ? t * c / 255 : k * (t * c / 255) / 255;
    default:
        return c;
    }
}

// ---- Per-pixel references, one op at a time.

int a32(uint32_t p)
{
    return int(p >> 24);
}
int ch32(uint32_t p, int s)
{
    return int((p >> s) & 0xFF);
}
uint32_t setA32(uint32_t p, int a)
{
    // Expects a in 0..255; higher bits would be shifted out of the word and lost rather than
    // clamped, so callers clamp before they call.
    return (p & 0xFFFFFFu) | (uint32_t(a) << 24);
}
uint32_t a64(uint64_t p)
{
    return uint32_t(p >> 48);
}
uint32_t ch64(uint64_t p, int s)
{
    return uint32_t((p >> s) & 0xFFFF);
}
uint64_t setA64(uint64_t p, uint32_t a)
{
    return (p & 0xFFFFFFFFFFFFull) | (uint64_t(a) << 48);
}

// The expected 32-bit pixel. The order of the branches matters: op 0 and ops 51 and 59 can change
// a pixel at coverage 0, so they come before the early return for c == 0. For ops 5 to 26 and 28
// to 49 the blend itself is taken from pixelBlend32ForOp, so there the sweep checks which blend is
// chosen and what colour and coverage it receives, not the blend's own arithmetic.
uint32_t refCov8To32(const TBlendParam32& p, uint32_t d, int c, int i)
{
    const int op = p.op;
    const int o = p.opacity;
    const uint32_t C = p.color;
    const int A = a32(C);
    // The colour with its alpha scaled by the opacity, used by the ops that hand over to a pixel
    // blend. Alpha 128 at opacity 128 becomes 16384 / 255 = 64.
    const uint32_t Cs = setA32(C, A * o / 255);
    if (op == 0)
        return setA32(C, c);
    if (op == 51 || op == 59) {
        int u = 255 - c;
        if (u == 0)
            return d;
        if (op == 51) {
            if (o == 255 && u == 255)
                return 0;
            if (o != 255)
                u = u * o / 255;
            // When no alpha is left the whole pixel becomes 0, colour included. Alpha 200 with
            // coverage 100 and opacity 128 has u = 155, scaled to 77, and keeps alpha 123; at
            // opacity 255 it keeps 200 - 155 = 45.
            return a32(d) - u > 0 ? setA32(d, a32(d) - u) : 0u;
        }
        u = shapeRef(p, i, u);
        if (o != 255)
            u = u * o / 255;
        // A full weight stores the colour with its own alpha. Smaller weights mix the three colour
        // channels, with the colour's alpha as a further factor, and keep the destination's alpha.
        if (u == 255)
            return C;
        const int w = u * A / 255;
        uint32_t r = d & 0xFF000000u;
        for (int s : {0, 8, 16})
            r |= uint32_t(mix8Ref(ch32(d, s), ch32(C, s), w)) << s;
        return r;
    }
    if (c == 0)
        return d;
    if (op >= 5 && op <= 26) {
        pixelBlend32ForOp(op)(d, Cs, unsigned(c));
        return d;
    }
    if (op >= 28 && op <= 49) {
        // An empty pixel has no colour to blend with, so it takes the source colour, its alpha
        // scaled by the coverage.
        if (a32(d) == 0)
            return c == 255 ? Cs : setA32(Cs, c * a32(Cs) / 255);
        // For an opaque destination the op 23 lower is used: 28 becomes 5 and 49 becomes 26, which
        // lands exactly on the range handled above.
        pixelBlend32ForOp(a32(d) == 255 ? op - 23 : op)(d, Cs, unsigned(c));
        return d;
    }
    const uint8_t* g = blendTables().gamma8();
    const uint8_t* ig = blendTables().inverseGamma8();
    switch (op) {
    case 27: {
        const int cs = shapeRef(p, i, c);
        if (a32(d) == 0)
            return setA32(C, o == 255 ? cs : cs * o / 255);
        if (cs == 255 && A == 255 && o == 255)
            return C;
        const int w = cs * o / 255;
        if (a32(d) == 255) {
            uint32_t r = 0xFF000000u;
            for (int s : {0, 8, 16}) {
                const int v = p.gammaMix ? ig[mix8Ref(g[ch32(d, s)], g[ch32(C, s)], w)]
                                         : mix8Ref(ch32(d, s), ch32(C, s), w);
                r |= uint32_t(v) << s;
            }
            return r;
        }
        // S is the source weight scaled by 255, and t is the united alpha on the same scale. The
        // channel weights S and dw add up to exactly t, so each weighted mean stays between its
        // two inputs. With da 128, w 128 and A 255, S is 32640, sa is 128, dw is 16256 and t is
        // 48896. The new alpha is 48896 / 255 = 191, and a channel going from 0 toward 255 becomes
        // 255 * 32640 / 48896 = 170.
        const int S = w * A, sa = S / 255, da = a32(d);
        const int t = da * 255 + S - sa * da;
        if (t == 0)
            return d;
        const int dw = (255 - sa) * da;
        uint32_t r = uint32_t(t / 255) << 24;
        for (int s : {0, 8, 16}) {
            const int dc = ch32(d, s), sc = ch32(C, s);
            int v = dc;
            // Equal channels are kept as they are, which spares them a round trip through the
            // gamma tables.
            if (dc != sc)
                v = p.gammaMix ? ig[(g[sc] * S + g[dc] * dw) / t] : (sc * S + dc * dw) / t;
            r |= uint32_t(v) << s;
        }
        return r;
    }
    case 50: {
        int e = shapeRef(p, i, c);
        if (o != 255)
            e = e * o / 255;
        return e < a32(d) && e != 255 ? setA32(d, a32(d) - e) : 0u;
    }
    case 52: {
        if (o == 255 && c == 255)
            return 0;
        const int e = o == 255 ? c : c * o / 255;
        // Scales the alpha down instead of subtracting a fixed amount, and keeps the colour bits.
        // Alpha 200 at coverage 128 and full opacity loses 128 * 200 / 255 = 100 and ends at 100.
        // The texture plays no part in this op.
        return setA32(d, a32(d) - e * a32(d) / 255);
    }
    case 60: {
        // The step e is at most 127, so no byte can wrap or carry into its neighbour: 128 - 127 is
        // 1 and 127 + 127 is 254. The alpha byte moves like the others.
        const int e = (c * o / 255) * 127 / 255;
        uint32_t r = 0;
        for (int s : {0, 8, 16, 24}) {
            const int b = ch32(d, s);
            r |= uint32_t(b >= 128 ? b - e : b + e) << s;
        }
        return r;
    }
    case 66:
        // Ops 66 to 68 use the coverage as a switch at 128; the amount comes from the opacity
        // alone.
        if (c >= 128)
            pixelBlend32Normal(d, C, unsigned(o));
        return d;
    case 67:
        if (c >= 128)
            pixelBlend32NormalOver(d, C, unsigned(o));
        return d;
    case 68:
        // Unlike op 51, this keeps the colour bits when the alpha reaches 0.
        return c >= 128 ? setA32(d, std::max(0, a32(d) - o)) : d;
    default: { // op 4 and every op not listed
        int cs = shapeRef(p, i, c);
        if (o != 255)
            cs = cs * o / 255;
        // Copies the colour channels whatever the colour's alpha, and keeps the destination's
        // alpha. Below this full weight the colour's alpha does scale the mix.
        if (cs == 255)
            return (d & 0xFF000000u) | (C & 0xFFFFFFu);
        const int w = cs * A / 255;
        uint32_t r = d & 0xFF000000u;
        for (int s : {0, 8, 16}) {
            const int v = p.gammaMix ? ig[mix8Ref(g[ch32(d, s)], g[ch32(C, s)], w)]
                                     : mix8Ref(ch32(d, s), ch32(C, s), w);
            r |= uint32_t(v) << s;
        }
        return r;
    }
    }
}

// Source-over of the colour channels at weight w, as ops 27, 54, 55, 56 of
// the 64-bit rows state it. False when the united alpha is 0.
bool over64Ref(uint64_t d, uint64_t C, uint64_t w, uint64_t& rgb, uint64_t& ra)
{
    const uint64_t A = a64(C), da = a64(d);
    const uint64_t sa = w * A / 65535;
    // With the added 1, the shift form on the next line is an exact floor division by 65535. Here
    // t is the united alpha scaled by 65535: destination plus source, less their product.
    const uint64_t t = da * 65535 + w * A - sa * da + 1;
    ra = (t + (t >> 16)) >> 16;
    if (ra == 0)
        return false;
    const uint64_t dw = da * (65535 - sa) / 65535;
    rgb = 0;
    for (int s : {0, 16, 32}) {
        const uint64_t dc = ch64(d, s), sc = ch64(C, s);
        // Both sa and dw were rounded down, so together they equal ra or ra - 1. An equal channel
        // put through the division could therefore drop below its value, and the test keeps it
        // exact.
        rgb |= (dc == sc ? dc : (sc * sa + dc * dw) / ra) << s;
    }
    return true;
}

// The expected 64-bit pixel, with 16 bits per channel. Ops 51 and 64 act at coverage 0 and so come
// before the early return. The op ranges end at 25 and 48, one short of the 32-bit ones, because
// ops 26 and 49 leave a 64-bit pixel unchanged.
uint64_t refCov8To64(const TBlendParam64& p, uint64_t d, int c, int i)
{
    const int op = p.op;
    const uint32_t O = p.opacity;
    const uint64_t C = p.color;
    const uint32_t A = a64(C);
    // Coverage is scaled by 256 here, not 257, so the ends need cases of their own. At c == 0 the
    // subtraction would be 255 * 256 = 65280 and leave an opaque pixel with alpha 255 instead of
    // 0. The colour channels stay even when the alpha is cleared.
    if (op == 51)
        return c == 255 ? d : setA64(d, c == 0 ? 0 : uint32_t(std::max(0, int(a64(d)) - (255 - c) * 256)));
    // Caps the alpha at c * 256. Full coverage is split off because 255 * 256 = 65280 would lower
    // an opaque alpha of 65535.
    if (op == 64)
        return c == 255 ? d : setA64(d, std::min(a64(d), uint32_t(c) * 256));
    if (c == 0)
        return d;
    if (op >= 5 && op <= 25) {
        // The coverage replaces the colour's own alpha. Multiplying by 257 maps 255 to exactly
        // 65535 and 128 to 32896. The opacity is passed on separately.
        pixelBlend64ForOp(op)(d, setA64(C, uint32_t(c) * 257), O);
        return d;
    }
    if (op >= 28 && op <= 48) {
        const uint64_t s = setA64(C, uint32_t(c) * 257);
        if (a64(d) == 0)
            return O == 65535 ? s : setA64(s, uint32_t(uint64_t(c) * 257 * O / 65535));
        pixelBlend64ForOp(a64(d) == 65535 ? op - 23 : op)(d, s, O);
        return d;
    }
    const uint32_t cs = uint32_t(shapeRef(p, i, c));
    // A shift form close to cs * O / 255 that can come out one lower: cs 128 at O 65535 gives
    // 32895, not 32896, and full coverage at full opacity gives 65534. The exact rounding matters,
    // since the span code must match it to the bit. Ops 4, 54 and 55 do not use w.
    const uint32_t w = (cs * O + 1 + ((cs * O + 1) >> 8)) >> 8;
    switch (op) {
    case 4: {
        // Here an empty pixel is left alone, while op 4 on a 32-bit row paints its colour
        // channels. The 64-bit op 4 also uses the plain coverage c, not the texture-shaped cs.
        if (a64(d) == 0)
            return d;
        if (c == 255 && O == 65535)
            return (d & ~0xFFFFFFFFFFFFull) | (C & 0xFFFFFFFFFFFFull);
        const uint32_t a = uint32_t(uint64_t(c) * 257 * O / 65535);
        const int32_t* g = blendTables().gamma16();
        const int32_t* ig = blendTables().inverseGamma16();
        uint64_t r = d & ~0xFFFFFFFFFFFFull;
        for (int s : {0, 16, 32}) {
            const uint32_t v = p.gammaMix
                                   ? uint32_t(ig[mix16Ref(uint32_t(g[ch64(d, s)]), uint32_t(g[ch64(C, s)]), a)])
                                   : mix16Ref(ch64(d, s), ch64(C, s), a);
            r |= uint64_t(v) << s;
        }
        return r;
    }
    case 26:
    case 49:
        return d;
    case 50:
        return setA64(d, c == 255 ? 0 : uint32_t(std::max(0, int(a64(d)) - c * 256)));
    case 54:
    case 55: {
        if (d == C)
            return d;
        uint32_t v = cs * 257;
        if (O != 65535)
            v = uint32_t(uint64_t(v) * O / 65535);
        // On an empty pixel op 55 stores the colour channels and keeps alpha 0, while op 54 also
        // stores an alpha, the weight times the colour's alpha.
        if (a64(d) == 0)
            return op == 55 ? (C & 0xFFFFFFFFFFFFull)
                            : setA64(C, v == 65535 ? A : uint32_t(uint64_t(v) * A / 65535));
        uint64_t rgb, ra;
        if (!over64Ref(d, C, v, rgb, ra))
            return d;
        // The colour channels come from source-over, but the united alpha ra is not used: op 55
        // keeps the destination's alpha and op 54 moves it straight toward the colour's alpha A by
        // weight v.
        return rgb | (uint64_t(op == 55 ? a64(d) : mix16Ref(a64(d), A, v)) << 48);
    }
    case 56: {
        const uint32_t da = a64(d);
        // Op 56 leaves the larger of the two alphas. Below w the pixel is replaced by the colour
        // with alpha w, so alpha 10000 under w 32895 becomes 32895; otherwise the alpha stays and
        // just the colour channels are mixed.
        if (da < w)
            return setA64(C, w);
        if (da == 0)
            return C & 0xFFFFFFFFFFFFull;
        if (A == 65535 && w == 65535)
            return (d & ~0xFFFFFFFFFFFFull) | (C & 0xFFFFFFFFFFFFull);
        if (da == 65535) {
            const uint32_t sa = uint32_t(uint64_t(w) * A / 65535);
            uint64_t r = d & ~0xFFFFFFFFFFFFull;
            for (int s : {0, 16, 32})
                r |= uint64_t(mix16Ref(ch64(d, s), ch64(C, s), sa)) << s;
            return r;
        }
        uint64_t rgb, ra;
        return over64Ref(d, C, w, rgb, ra) ? rgb | (d & ~0xFFFFFFFFFFFFull) : d;
    }
    default: { // op 27 and every op not listed
        const uint32_t da = a64(d);
        // Full coverage takes the opacity itself, because w would be 65534 at full opacity and the
        // pixel would not become opaque. The colour's own alpha is not used for an empty pixel,
        // which is why this test has to precede the one that returns C whole.
        if (da == 0)
            return setA64(C, cs == 255 ? O : w);
        if (cs == 255 && O == 65535)
            return C;
        if (da == 65535) {
            const uint32_t sa = uint32_t(uint64_t(w) * A / 65535);
            uint64_t r = d & ~0xFFFFFFFFFFFFull;
            for (int s : {0, 16, 32})
                r |= uint64_t(mix16Ref(ch64(d, s), ch64(C, s), sa)) << s;
            return r;
        }
        uint64_t rgb, ra;
        return over64Ref(d, C, w, rgb, ra) ? rgb | (ra << 48) : d;
    }
    }
}

// The expected 16-bit value. A shaped coverage is widened by 257, so 255 becomes 65535. Ops 7, 57
// and 58 do not look at the opacity.
uint16_t refCov8To16(const TBlendParam16& p, uint16_t d, int c, int i)
{
    const uint32_t O = p.opacity, V = p.color;
    switch (p.op) {
    case 4:
    case 27:
    case 54: {
        if (c == 0 || (p.op == 54 && d == V))
            return d;
        uint32_t e = uint32_t(shapeRef(p, i, c)) * 257;
        if (O != 65535)
            e = uint32_t(uint64_t(e) * O / 65535);
        return uint16_t(mix16Ref(d, V, e));
    }
    case 7:
        return c == 0 ? d : uint16_t(std::max(0, int(d) - shapeRef(p, i, c) * 257));
    case 56: {
        if (c == 0)
            return d;
        const uint32_t e = uint32_t(shapeRef(p, i, c)) * 257;
        // The colour is scaled by the coverage, then the result may raise the value but not lower
        // it. Colour 40000 at coverage 128 without a texture gives 40000 * 32896 / 65535 = 20078,
        // so at full opacity 1000 becomes 20078 and 32768 stays.
        const uint32_t t = V == 65535 ? e : uint32_t(uint64_t(V) * e / 65535);
        return uint16_t(std::max<uint32_t>(d, mix16Ref(d, t, O)));
    }
    case 57:
        return c == 255 ? d : uint16_t(std::max(0, int(d) - shapeRef(p, i, 255 - c) * 257));
    case 58: {
        if (c == 0)
            return d;
        const uint32_t e = uint32_t(shapeRef(p, i, c)) * 257;
        return e == 65535 ? 0 : uint16_t(d - uint64_t(e) * d / 65535);
    }
    default:
        // Full coverage is split off because 255 * 256 is 65280, short of 65535.
        return c == 255 ? 65535 : uint16_t(c * 256);
    }
}

// The expected 8-bit value. The source byte s is a coverage for some ops and a value for others:
// ops 1, 2 and 8 combine it directly with d, and ops 56 and 61 mix toward it by the opacity. The
// texture shapes ops 4, 27 and 7, and leaves the rest alone.
uint8_t refCov8To8(const TBlendParam8& p, uint8_t d, int s, int i)
{
    const int O = p.opacity, V = p.color;
    switch (p.op) {
    case 1:
        return uint8_t(d & s);
    case 2:
        return uint8_t(d | s);
    case 4:
    case 27: {
        if (s == 0)
            return d;
        int t = shapeRef(p, i, s);
        if (t == 255 && O == 255)
            return uint8_t(V);
        if (O != 255)
            t = t * O / 255;
        return uint8_t(mix8Ref(d, V, t));
    }
    case 5:
        // The sum is clamped, not wrapped: d 200 with opacity 128 and s 255 would be 328 and
        // becomes 255.
        return uint8_t(std::min(255, d + O * s / 255));
    case 7: {
        if (s == 0)
            return d;
        int t = shapeRef(p, i, s);
        if (O != 255)
            t = t * O / 255;
        return uint8_t(std::max(0, d - t));
    }
    case 8:
        return uint8_t(d * s / 255);
    case 56:
        return uint8_t(std::max<int>(d, mix8Ref(d, s, O)));
    case 57:
        return uint8_t(std::max(0, d - (255 - s) * O / 255));
    case 58:
        if (s == 0)
            return d;
        if (O != 255)
            return uint8_t(d - (s * O / 255) * d / 255);
        return s == 255 ? 0 : uint8_t(d - s * d / 255);
    case 61:
        return s == p.keyColor ? d : uint8_t(mix8Ref(d, s, O));
    case 66:
        return s >= 128 ? uint8_t(mix8Ref(d, V, O)) : d;
    case 68:
        return s >= 128 ? uint8_t(std::max(0, d - O)) : d;
    default:
        return uint8_t(s);
    }
}

// The expected bit, 0 or 1. Coverage counts as set from 128 up. Ops 7 and 68 clear a covered bit,
// op 57 clears an uncovered one, and the other ops, listed or not, set a covered bit.
int refCov8To1(int op, int bit, int s)
{
    if (op == 7 || op == 68)
        return s >= 128 ? 0 : bit;
    if (op == 57)
        return s < 128 ? 0 : bit;
    return s >= 128 ? 1 : bit;
}

// ---- The sweep: every op (and some unlisted ones) over every pair of test
// destination pixel and coverage, run at odd offsets between guard pixels,
// checked pixel by pixel against the reference and the one-pixel form.

const std::vector<int>& sweepOps()
{
    static const std::vector<int> ops = [] {
        std::vector<int> v;
        for (int op = -1; op <= 70; ++op)
            v.push_back(op);
        v.push_back(1000);
        return v;
    }();
    return ops;
}

// The fixed bytes are the two ends, their neighbours and both sides of the threshold at 128. The
// generator has a fixed seed, so the four extra bytes are the same on each run and a failure can
// be repeated.
std::vector<uint8_t> sweepCoverages()
{
    std::vector<uint8_t> c = {0, 1, 127, 128, 254, 255};
    std::mt19937 rng(11);
    for (int k = 0; k < 4; ++k)
        c.push_back(uint8_t(rng()));
    return c;
}

// Runs one depth for all given parameter blocks. sel picks the span function, run applies it to a
// row, pixel is the one-pixel form and ref the expected result. A failed ASSERT leaves this
// function but not the calling test, which goes on with its next sweep.
template <class Param, class D, class Sel, class Run, class Pixel, class Ref>
void sweep(const char* name, const std::vector<Param>& params, const std::vector<D>& dsts,
           const std::vector<uint8_t>& covs, Sel sel, Run run, Pixel pixel, Ref ref)
{
    const D guard = D(0x5A5A5A5A5A5A5A5Aull);
    const int n = int(dsts.size() * covs.size());
    // Source data starts at 5 and destination data at 3, so code that used one offset for both
    // rows would read or write the wrong elements. The filler 77 around the source differs from
    // the guard around the destination.
    std::vector<uint8_t> src(size_t(n) + 8, 77);
    std::vector<D> before(static_cast<size_t>(n));
    for (size_t k = 0; k < dsts.size(); ++k)
        for (size_t j = 0; j < covs.size(); ++j) {
            src[5 + k * covs.size() + j] = covs[j];
            before[k * covs.size() + j] = dsts[k];
        }
    for (const Param& p : params) {
        const auto fn = sel(p);
        ASSERT_NE(fn, nullptr);
        // Three guard elements lie on each side of the n pixels. The row is built afresh for each
        // parameter block, so one op's output is not the next op's input.
        std::vector<D> row(size_t(n) + 6, guard);
        std::copy(before.begin(), before.end(), row.begin() + 3);
        // Counts of 0 and less change nothing.
        run(p, fn, src.data(), 5, row.data(), 3, 0);
        run(p, fn, src.data(), 5, row.data(), 3, -4);
        for (int i = 0; i < n; ++i)
            ASSERT_EQ(row[size_t(i) + 3], before[size_t(i)]) << name << " op " << p.op;
        run(p, fn, src.data(), 5, row.data(), 3, n);
        ASSERT_EQ(row[2], guard) << name << " op " << p.op;
        ASSERT_EQ(row[size_t(n) + 3], guard) << name << " op " << p.op;
        for (int i = 0; i < n; ++i) {
            // The expected value is computed from the saved old pixel, since the row has been
            // overwritten by now. The index i goes along because the texel depends on the position
            // in the span.
            const D want = ref(p, before[size_t(i)], src[size_t(i) + 5], i);
            ASSERT_EQ(row[size_t(i) + 3], want)
                << name << " op " << p.op << " opacity " << int(p.opacity) << " texture "
                << (p.texture != nullptr) << " dst " << std::hex << uint64_t(before[size_t(i)])
                << std::dec << " cov " << int(src[size_t(i) + 5]) << " at " << i;
        }
        // The one-pixel form, with no texture (its pixel is at index 0).
        if (p.texture != nullptr)
            continue;
        // A step of 3 shares no factor with the 10 coverages, so this thinned pass still meets
        // each of them.
        for (int i = 0; i < n; i += 3) {
            ASSERT_EQ(pixel(p, &before[size_t(i)], &src[size_t(i) + 5]),
                      ref(p, before[size_t(i)], src[size_t(i) + 5], 0))
                << name << " one pixel, op " << p.op << " at " << i;
        }
    }
}

// Builds one block for each op, opacity and texture choice: none, mode 1 at full strength, or mode
// 0 at strength 140. With 73 ops and 4 opacities that makes 876 blocks.
template <class Param>
std::vector<Param> sweepParams(typename Param::color_type color,
                               std::initializer_list<typename Param::opacity_type> opacities)
{
    std::vector<Param> out;
    for (int op : sweepOps())
        for (auto o : opacities)
            for (int tex = 0; tex < 3; ++tex) {
                Param p;
                p.op = op;
                p.opacity = o;
                p.color = color;
                // 128 is also one of the sweep's coverages, so op 61 meets a source byte equal to
                // its key.
                p.keyColor = typename Param::color_type(128);
                if (tex == 1)
                    attachTexture(p, 1, 255);
                else if (tex == 2)
                    attachTexture(p, 0, 140);
                out.push_back(p);
            }
    return out;
}

TEST(SpanCov8, EveryOpOfEveryDepthAgainstThePerPixelFormula)
{
    const auto covs = sweepCoverages();

    for (uint32_t color : {0xFF2080F0u, 0x80FF0000u, 0x00123456u}) {
        auto params = sweepParams<TBlendParam32>(color, {255, 128, 1, 0});
        for (int g = 0; g < 2; ++g) {
            for (auto& p : params)
                p.gammaMix = uint8_t(g);
            // Includes empty pixels with and without colour bits, opaque ones, alphas in between
            // and the colour itself, so the branches for alpha 0, alpha 255 and equal channels are
            // reached.
            const std::vector<uint32_t> dsts = {0, 0x00FFFFFF, 0xFF000000, 0xFF2080F0, 0x7F408010,
                                                0x01FEFEFE, 0xC0102030, color};
            sweep("Cov8To32", params, dsts, covs, spanOpCov8To32, runSpanCov8To32,
                  blendPixelCov8To32, refCov8To32);
        }
    }

    for (uint64_t color : {0xFFFF2000A000F000ull, 0x8000FFFF00000100ull, 0x0000123456789ABCull}) {
        auto params = sweepParams<TBlendParam64>(color, {65535, 32768, 257, 1, 0});
        // An op has 5 opacities times 3 textures, 15 blocks in a row, so marking the even indices
        // gives op 4, the 64-bit op whose reference reads this flag, runs both with and without
        // gamma.
        for (size_t k = 0; k < params.size(); k += 2)
            params[k].gammaMix = 1;
        const std::vector<uint64_t> dsts = {0,
                                            0x0000FFFF80001000ull,
                                            0xFFFF000000000000ull,
                                            0xFFFF123456789ABCull,
                                            0x7FFF400080001000ull,
                                            0x0001FFFEFFFEFFFEull,
                                            0xC000102030405060ull,
                                            color};
        sweep("Cov8To64", params, dsts, covs, spanOpCov8To64, runSpanCov8To64,
              blendPixelCov8To64, refCov8To64);
    }

    for (uint16_t color : {uint16_t(65535), uint16_t(40000), uint16_t(0)}) {
        const auto params = sweepParams<TBlendParam16>(color, {65535, 32768, 257, 1, 0});
        const std::vector<uint16_t> dsts = {0, 1, 1000, 32768, 65534, 65535, color};
        sweep("Cov8To16", params, dsts, covs, spanOpCov8To16, runSpanCov8To16,
              blendPixelCov8To16, refCov8To16);
    }

    for (uint8_t color : {uint8_t(255), uint8_t(90), uint8_t(0)}) {
        const auto params = sweepParams<TBlendParam8>(color, {255, 128, 1, 0});
        const std::vector<uint8_t> dsts = {0, 1, 100, 128, 254, 255, color};
        sweep("Cov8To8", params, dsts, covs, spanOpCov8To8, runSpanCov8To8, blendPixelCov8To8,
              refCov8To8);
    }
}

// 1-bit rows: each bit from a starting bit index that is not byte aligned.
TEST(SpanCov8, OneBitRowsThresholdTheCoverage)
{
    std::mt19937 rng(5);
    std::vector<uint8_t> src(40);
    for (auto& s : src)
        s = uint8_t(rng());
    src[3] = 127;
    src[4] = 128;
    for (int op : sweepOps()) {
        TBlendParam1 param;
        param.op = op;
        for (uint8_t fillByte : {uint8_t(0x00), uint8_t(0xFF), uint8_t(0xA5)}) {
            std::vector<uint8_t> row(8, fillByte);
            runSpanCov8To1(param, spanOpCov8To1(param), src.data(), 0, row.data(), 0, -3);
            blendSpanCov8To1(param, src.data(), 1, row.data(), 11, 0);
            ASSERT_EQ(row, std::vector<uint8_t>(8, fillByte));
            // Writes bits 11 to 47 from source bytes 1 to 37, so bit x belongs to source byte x -
            // 10. The span starts at bit 3 of byte 1, ends at the last bit of byte 5, and the
            // lowest bit of a byte is the leftmost pixel.
            blendSpanCov8To1(param, src.data(), 1, row.data(), 11, 37);
            for (int x = 0; x < 64; ++x) {
                const int old = (fillByte >> (x & 7)) & 1;
                const int want = x < 11 || x >= 48 ? old : refCov8To1(op, old, src[size_t(x - 10)]);
                ASSERT_EQ((row[size_t(x >> 3)] >> (x & 7)) & 1, want) << "op " << op << " bit " << x;
            }
            // The one-pixel form returns a whole byte with the result in bit 0; the other seven
            // bits must come through as they were.
            const uint8_t one = blendPixelCov8To1(param, &fillByte, &src[4]);
            EXPECT_EQ(one & 1, refCov8To1(op, fillByte & 1, src[4]));
            EXPECT_EQ(one & 0xFE, fillByte & 0xFE);
        }
    }
}

// The worked examples: one pixel, one coverage byte, the expected pixel.
TEST(SpanCov8, WorkedExamples)
{
    struct Case32 {
        int op, o;
        uint32_t color, dst;
        uint8_t c;
        uint32_t want;
    };
    const Case32 cases32[] = {
        // An empty pixel takes the colour with the coverage as alpha,
        // whatever the colour's own alpha.
        {27, 255, 0xFF102030, 0x00000000, 200, 0xC8102030},
        {27, 255, 0x80102030, 0x00000000, 200, 0xC8102030},
        // An opaque pixel mixes by coverage times opacity only.
        {27, 255, 0x00FF0000, 0xFF000000, 255, 0xFFFF0000},
        // Op 4 paints a transparent pixel and keeps its alpha 0.
        {4, 255, 0xFF102030, 0x00FFFFFF, 255, 0x00102030},
        // Op 50: full coverage, or coverage equal to the alpha, clears all.
        {50, 255, 0, 0x80FFFFFF, 255, 0},
        {50, 255, 0, 0x80FFFFFF, 128, 0},
        {50, 255, 0, 0x80FFFFFF, 100, 0x1CFFFFFF},
        // Op 51: no coverage at full opacity clears; full coverage leaves.
        {51, 255, 0, 0xFF123456, 0, 0},
        {51, 255, 0, 0xFF123456, 255, 0xFF123456},
        // Op 60: every byte moves 127 toward the middle.
        {60, 255, 0, 0x7F8000FF, 255, 0xFE017F80},
    };
    for (const Case32& k : cases32) {
        TBlendParam32 p;
        p.op = k.op;
        p.opacity = uint8_t(k.o);
        p.color = k.color;
        EXPECT_EQ(blendPixelCov8To32(p, &k.dst, &k.c), k.want) << "op " << k.op;
    }

    struct Case64 {
        int op;
        uint64_t dst;
        uint8_t c;
        uint64_t want;
    };
    // Coverage 128 caps the alpha at 128 * 256 = 0x8000 in op 64, while alpha 0x03E8, which is
    // 1000, already lies below that cap and stays.
    const Case64 cases64[] = {
        {4, 0x0000111122223333ull, 200, 0x0000111122223333ull}, // alpha 0: unchanged
        {51, 0xFFFF111122223333ull, 0, 0x0000111122223333ull},
        {51, 0xFFFF111122223333ull, 255, 0xFFFF111122223333ull},
        {64, 0xFFFF111122223333ull, 128, 0x8000111122223333ull},
        {64, 0x03E8111122223333ull, 128, 0x03E8111122223333ull},
        {26, 0x8000111122223333ull, 200, 0x8000111122223333ull},
        {49, 0x8000111122223333ull, 200, 0x8000111122223333ull},
    };
    for (const Case64& k : cases64) {
        TBlendParam64 p;
        p.op = k.op;
        p.opacity = 12345; // opacity plays no part in these
        p.color = 0xFFFFAAAABBBBCCCCull;
        EXPECT_EQ(blendPixelCov8To64(p, &k.dst, &k.c), k.want) << "op " << k.op;
    }

    // Op 0 into a 16-bit row maps 255 to 65535 and 128 to 32768.
    TBlendParam16 p16;
    const uint16_t v16 = 7;
    const uint8_t full = 255, half = 128;
    EXPECT_EQ(blendPixelCov8To16(p16, &v16, &full), 65535);
    EXPECT_EQ(blendPixelCov8To16(p16, &v16, &half), 32768);

    // Op 61 leaves a value whose source byte equals the key.
    TBlendParam8 p8;
    p8.op = 61;
    p8.keyColor = 9;
    p8.opacity = 255;
    const uint8_t d8 = 200, key = 9, other = 10;
    EXPECT_EQ(blendPixelCov8To8(p8, &d8, &key), 200);
    EXPECT_EQ(blendPixelCov8To8(p8, &d8, &other), 10);
}

TEST(SpanCov8, ScaledSpanInto32BitRows)
{
    const uint8_t src[4] = {0, 255, 128, 64};
    for (int op : {0, 4, 27, 2, 50}) {
        for (int o : {255, 100}) {
            TBlendParam32 p;
            p.op = op;
            p.opacity = uint8_t(o);
            p.color = 0xC0FF8040;
            std::vector<uint32_t> row(10, 0x80102030);
            // 0.75 source pixels per destination pixel, starting at 0.5.
            blendSpanScaledCov8To32(p, src, row.data(), 1, 5, 0x8000, 12345, 0xC000);
            for (int j = 0; j < 10; ++j) {
                uint32_t want = 0x80102030;
                if (j >= 1 && j < 6) {
                    // Positions are 16.16 fixed point. From 0.5 in steps of 0.75 they are 0.5,
                    // 1.25, 2.0, 2.75 and 3.5, which pick source bytes 0, 1, 2, 2 and 3. The
                    // argument 12345 has no part in the expected result.
                    const int b = src[(0x8000 + (j - 1) * 0xC000) >> 16];
                    // Coverage and opacity are merged into one weight before the blend. Op 0
                    // ignores it and stores the raw byte as alpha, and ops 2 and 50 must leave a
                    // scaled row unchanged.
                    const int a = b * o / 255;
                    if (op == 0)
                        want = 0x00FF8040u | (uint32_t(b) << 24);
                    else if (op == 4 && b != 0 && a == 255)
                        want = 0x80FF8040u;
                    else if (op == 4 && b != 0)
                        pixelBlend32Normal(want, p.color, unsigned(a));
                    else if (op == 27 && b != 0)
                        pixelBlend32NormalOver(want, p.color, unsigned(a));
                }
                ASSERT_EQ(row[size_t(j)], want) << "op " << op << " o " << o << " at " << j;
            }
            blendSpanScaledCov8To32(p, nullptr, row.data(), 0, 5, 0, 0, 0x10000);
            blendSpanScaledCov8To32(p, src, nullptr, 0, 5, 0, 0, 0x10000);
        }
    }
}

TEST(SpanCov8, WrappersOfEveryDepthIgnoreNullRows)
{
    const uint8_t src[2] = {255, 255};
    uint64_t d64[2] = {1, 2};
    uint32_t d32[2] = {1, 2};
    uint16_t d16[2] = {1, 2};
    uint8_t d1[1] = {0};
    TBlendParam64 p64;
    TBlendParam32 p32;
    TBlendParam16 p16;
    TBlendParam1 p1;
    blendSpanCov8To64(p64, nullptr, 0, d64, 0, 2);
    blendSpanCov8To64(p64, src, 0, nullptr, 0, 2);
    // A null span function must be ignored just like a null row.
    runSpanCov8To64(p64, nullptr, src, 0, d64, 0, 2);
    blendSpanCov8To32(p32, nullptr, 0, d32, 0, 2);
    blendSpanCov8To32(p32, src, 0, nullptr, 0, 2);
    blendSpanCov8To16(p16, nullptr, 0, d16, 0, 2);
    blendSpanCov8To16(p16, src, 0, nullptr, 0, 2);
    blendSpanCov8To1(p1, nullptr, 0, d1, 0, 2);
    blendSpanCov8To1(p1, src, 0, nullptr, 0, 2);
    runSpanCov8To1(p1, spanOpCov8To1(p1), src, 0, d1, 0, -2);
    EXPECT_EQ(d64[0], 1u);
    EXPECT_EQ(d32[1], 2u);
    EXPECT_EQ(d16[0], 1u);
    EXPECT_EQ(d1[0], 0u);
}

// Ops 4 and 27 shape the coverage by the texture, read with wrap-around at
// the span's destination position plus the texture offset.
TEST(SpanCov8To8, TextureShapesTheCoverageOfTheMix)
{
    CImage8 texture(4, 2);
    const int texels[2][4] = {{0, 64, 128, 255}, {255, 200, 100, 10}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            texture.setPixel(x, y, texels[y][x]);
    // The span starts at texel -5 + 2 = -3 in row 7 - 3 = 4, which wraps to column 1 of row 0, so
    // its six pixels read 64, 128, 255, 0, 64, 128. In mode 2 at full strength and opacity the
    // first pixel has coverage 64 and becomes (191 * 10 + 64 * 250) / 255 = 70.
    auto texel = [&](int x, int y) { return texels[((y % 2) + 2) % 2][((x % 4) + 4) % 4]; };
    struct Case {
        int mode, strength;
    };
    // Mode 7 is not a known mode and must leave the coverage as it is. Strength 0 does the same in
    // mode 0, but in mode 2 it brings the coverage to 0.
    const Case cases[] = {{0, 255}, {0, 100}, {0, 0}, {1, 255}, {1, 90},
                          {2, 255}, {2, 60},  {2, 0}, {7, 255}};
    for (const Case& k : cases) {
        for (int o : {255, 150}) {
            TBlendParam8 param;
            param.op = 27;
            param.color = 250;
            param.opacity = uint8_t(o);
            param.texture = &texture;
            param.textureMode = k.mode;
            param.textureStrength = k.strength;
            param.textureOffsetX = 2;
            param.textureOffsetY = -3;
            param.x = -5;
            param.y = 7;
            const uint8_t src[6] = {255, 200, 0, 128, 255, 30};
            uint8_t dst[6] = {10, 20, 30, 40, 50, 60};
            const uint8_t before[6] = {10, 20, 30, 40, 50, 60};
            blendSpanCov8To8(param, src, 0, dst, 0, 6);
            for (int i = 0; i < 6; ++i) {
                int want = before[i];
                int c = src[i];
                if (c != 0) {
                    const int t = texel(param.x + i + 2, param.y - 3);
                    const int kk = k.strength;
                    if (k.mode == 0)
                        c = ((255 - kk) * c + kk * (t * c / 255)) / 255;
                    else if (k.mode == 1) {
                        const int inv = kk == 255 ? 255 - t : (255 - t) * kk / 255;
                        c = inv < c ? c - inv : 0;
                    } else if (k.mode == 2) {
                        c = kk == 255 ? t * c / 255 : kk * (t * c / 255) / 255;
                    }
                    if (c == 255 && o == 255)
                        want = 250;
                    else
                        want = mix8Ref(before[i], 250, o == 255 ? c : c * o / 255);
                }
                EXPECT_EQ(dst[i], want)
                    << "mode " << k.mode << " strength " << k.strength << " o " << o << " at " << i;
            }
        }
    }
}

TEST(SpanCov8To8, WrappersIgnoreNullRowsAndEmptyCounts)
{
    TBlendParam8 param;
    uint8_t src[4] = {1, 2, 3, 4};
    uint8_t dst[4] = {9, 9, 9, 9};
    blendSpanCov8To8(param, nullptr, 0, dst, 0, 4);
    blendSpanCov8To8(param, src, 0, nullptr, 0, 4);
    blendSpanCov8To8(param, src, 0, dst, 0, 0);
    blendSpanCov8To8(param, src, 0, dst, 0, -1);
    runSpanCov8To8(param, spanOpCov8To8(param), src, 0, dst, 0, -7);
    fillSpan8(param, nullptr, 0, 4);
    fillSpan8(param, dst, 0, -2);
    fillSpanAA8(param, nullptr, 4, 0.0, 3.0);
    for (uint8_t v : dst)
        EXPECT_EQ(v, 9);
    // Source and destination x are separate; a negative one counts back.
    blendSpanCov8To8(param, src + 2, -1, dst + 1, 1, 2);
    // The source starts at src[2 - 1] and the destination at dst[1 + 1], so the bytes 2 and 3 land
    // in dst[2] and dst[3], and dst[1] stays.
    EXPECT_EQ(dst[2], 2);
    EXPECT_EQ(dst[3], 3);
    EXPECT_EQ(dst[1], 9);
}

TEST(FillSpan8, OpsWriteMixOrRaise)
{
    for (int op : {0, 4, 27, 56, 3, 70}) {
        for (int o : {255, 100, 0}) {
            TBlendParam8 param;
            param.op = op;
            param.opacity = uint8_t(o);
            param.color = 180;
            std::vector<uint8_t> row(256);
            // Each pixel starts with its own index as value, so the 200 filled pixels try the
            // start values 10 to 209 in a single call, and the rest show a write outside the span.
            for (int i = 0; i < 256; ++i)
                row[size_t(i)] = uint8_t(i);
            fillSpan8(param, row.data(), 10, 200);
            for (int i = 0; i < 256; ++i) {
                int want = i;
                if (i >= 10 && i < 210) {
                    if (op == 4 || op == 27)
                        want = o == 255 ? 180 : mix8Ref(i, 180, o);
                    else if (op == 56)
                        want = std::max(i, o == 255 ? 180 : 180 * o / 255);
                    else
                        want = 180;
                }
                ASSERT_EQ(row[size_t(i)], want) << "op " << op << " o " << o << " at " << i;
            }
        }
    }
}

// The end pixels of an antialiased span are weighted by the part they cover;
// with the colour 255 over 0 the written byte is the weight itself.
TEST(FillSpanAA8, EndWeightsFromTheCoveredFractions)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double x0, x1;
        int width;
        std::vector<int> weights; // per pixel of an 8-pixel row
    };
    // A right end rounds its covered part down, while a left end gets 255 less the rounded-down
    // part it skips. At x = 1.5 that is 127 for a span ending there and 128 for one starting
    // there, so two spans that meet inside a pixel add up to 255. The ends of 1e30 do not fit an
    // int, so they must be limited to the row before any conversion, and a NaN end must draw
    // nothing.
    const std::vector<Case> cases = {
        {2.0, 5.0, 8, {0, 0, 255, 255, 255, 0, 0, 0}},
        {5.0, 2.0, 8, {0, 0, 255, 255, 255, 0, 0, 0}}, // either order
        {2.25, 2.75, 8, {0, 0, 127, 0, 0, 0, 0, 0}},   // inside one pixel
        {-3.0, 1.5, 8, {255, 127, 0, 0, 0, 0, 0, 0}},  // off the left end
        {1.5, 2.25, 8, {0, 128, 63, 0, 0, 0, 0, 0}},
        {6.5, 20.0, 8, {0, 0, 0, 0, 0, 0, 128, 255}}, // off the right end
        {-0.5, 0.5, 8, {127, 0, 0, 0, 0, 0, 0, 0}},   // clamped start, one pixel
        {0.0, 8.0, 8, {255, 255, 255, 255, 255, 255, 255, 255}},
        {-1e30, 1e30, 8, {255, 255, 255, 255, 255, 255, 255, 255}},
        {-2.0, -0.5, 8, {0, 0, 0, 0, 0, 0, 0, 0}},
        {8.0, 9.0, 8, {0, 0, 0, 0, 0, 0, 0, 0}},
        {1.0, 3.0, 0, {0, 0, 0, 0, 0, 0, 0, 0}},
        {nan, 3.0, 8, {0, 0, 0, 0, 0, 0, 0, 0}},
        {1.0, 6.0, 4, {0, 255, 255, 255, 0, 0, 0, 0}}, // the width, not the buffer
    };
    for (const Case& k : cases) {
        for (int o : {255, 128}) {
            TBlendParam8 param;
            param.op = 99; // not consulted
            param.opacity = uint8_t(o);
            param.color = 255;
            std::vector<uint8_t> row(8, 0);
            fillSpanAA8(param, row.data(), k.width, k.x0, k.x1);
            for (int i = 0; i < 8; ++i) {
                const int w = k.weights[size_t(i)];
                const int want = o == 255 ? w : w * o / 255;
                EXPECT_EQ(row[size_t(i)], want)
                    << k.x0 << ".." << k.x1 << " o " << o << " pixel " << i;
            }
        }
    }
}

TEST(FillSpanAA8, MixesTowardTheColour)
{
    TBlendParam8 param;
    param.color = 40;
    param.opacity = 200;
    std::vector<uint8_t> row(4, 240);
    fillSpanAA8(param, row.data(), 4, 0.5, 2.5);
    // The left end weighs 128, times opacity 200 is 100, and the mix gives 161. The full pixel
    // mixes by 200 to 83. The right end weighs 127, which becomes 99 and gives 162, so the two
    // half-covered ends differ by one.
    EXPECT_EQ(row[0], mix8Ref(240, 40, (255 - 127) * 200 / 255));
    EXPECT_EQ(row[1], mix8Ref(240, 40, 200));
    EXPECT_EQ(row[2], mix8Ref(240, 40, 127 * 200 / 255));
    EXPECT_EQ(row[3], 240);
}

} // namespace

} // namespace MARROWLARK_UNITY_ID
