/*
 * Blends one row of 64-bit pixels (16 bits per channel, alpha in the top bits, colours not
 * multiplied by alpha) onto another, and fills such rows with a single colour. A selector maps the
 * param's op to a span function, looking among the layer modes first and the remaining ops second;
 * that function then walks the row and changes the destination in place. The spans keep no state
 * between calls, though ops 4 and 27 read the shared gamma tables when the param asks for them.
 * Antialiased fills bypass the op and choose their blend from each pixel's alpha.
 */
#include "blend/span_color64.h"

#include "blend/blend_tables.h"
#include "blend/div255.h"
#include "blend/pixel_blend64.h"

#include <cstring>

namespace vemo {

namespace {

// The two masks are complementary: the top 16 bits and the 48 colour bits below. Alpha from one
// pixel can therefore be ORed with colour from another without overlap.
constexpr uint64_t kSpanColor64Alpha64 = 0xFFFF000000000000ull;
constexpr uint64_t kSpanColor64ColorBits64 = 0x0000FFFFFFFFFFFFull;

inline uint32_t spanColor64Chan64(uint64_t p, int shift)
{
    return uint32_t((p >> shift) & 0xFFFFu);
}

inline uint32_t alpha64Of(uint64_t p)
{
    return uint32_t(p >> 48);
}

// Copies whole pixels, alpha included; the opacity is not applied.
void color64To64Copy(const TBlendParam64&, uint64_t* dst, const uint64_t* src, int count)
{
    // A negative count converted to size_t would become a huge length. memmove also keeps the
    // result right when the two rows overlap.
    if (count > 0)
        std::memmove(dst, src, size_t(count) * sizeof(uint64_t));
}

// Combines all 64 bits, so the alphas are ORed too; the opacity plays no part.
void color64To64Or(const TBlendParam64&, uint64_t* dst, const uint64_t* src, int count)
{
    for (int i = 0; i < count; ++i)
        dst[i] |= src[i];
}

// The gamma pair when the param asks for it and the tables are built.
inline void gammaTables16(const TBlendParam64& param, const int32_t*& gamma,
                          const int32_t*& inverse)
{
    // Both pointers end up null or both set, which is why callers test gamma alone before using
    // inverse.
    gamma = nullptr;
    inverse = nullptr;
    if (param.gammaMix == 0)
        return;
    const TBlendTables& t = blendTables();
    if (t.gamma16() == nullptr || t.inverseGamma16() == nullptr)
        return;
    gamma = t.gamma16();
    inverse = t.inverseGamma16();
}

// The colour channels of d mixed toward those of s by f / 65535; the alpha
// bits are given.
inline uint64_t mixColor64(uint64_t d, uint64_t s, uint32_t f, uint64_t alphaBits,
                           const int32_t* gamma, const int32_t* inverse)
{
    // f must not exceed 65535 or g wraps. As f + g = 65535, the linear sum in ch is at most 65535
    // * 65535 = 4294836225, which still fits 32 bits.
    const uint32_t g = 65535u - f;
    auto ch = [&](int shift) {
        const uint32_t dc = spanColor64Chan64(d, shift);
        const uint32_t sc = spanColor64Chan64(s, shift);
        // With gamma, the channels are mixed as table values and the result is mapped back through
        // the inverse table. Without it, sc = 65535, dc = 0 and f = 32768 give 32768.
        const uint32_t v = gamma != nullptr
            ? uint32_t(inverse[div65535(uint32_t(gamma[sc]) * f + uint32_t(gamma[dc]) * g)])
            : div65535(sc * f + dc * g);
        return uint64_t(v) << shift;
    };
    return alphaBits | ch(32) | ch(16) | ch(0);
}

// Op 4: normal keeping the destination alpha; empty source or destination
// pixels are left.
void color64To64Normal(const TBlendParam64& param, uint64_t* dst, const uint64_t* src, int count)
{
    const uint32_t o = param.opacity;
    const int32_t* gamma;
    const int32_t* inverse;
    gammaTables16(param, gamma, inverse);
    for (int i = 0; i < count; ++i) {
        const uint64_t s = src[i];
        const uint64_t d = dst[i];
        const uint32_t sa = alpha64Of(s);
        if (sa == 0 || alpha64Of(d) == 0)
            continue;
        // At full strength the source colour is taken bit for bit, with no trip through the gamma
        // tables.
        if (sa == 65535 && o == 65535)
            dst[i] = (d & kSpanColor64Alpha64) | (s & kSpanColor64ColorBits64);
        else
            dst[i] = mixColor64(d, s, div65535(sa * o), d & kSpanColor64Alpha64, gamma, inverse);
    }
}

// Op 27: normal source-over.
void color64To64NormalOver(const TBlendParam64& param, uint64_t* dst, const uint64_t* src,
                           int count)
{
    const uint32_t o = param.opacity;
    const int32_t* gamma;
    const int32_t* inverse;
    gammaTables16(param, gamma, inverse);
    for (int i = 0; i < count; ++i) {
        const uint64_t s = src[i];
        const uint32_t sa = alpha64Of(s);
        if (sa == 0)
            continue;
        const uint64_t d = dst[i];
        const uint32_t da = alpha64Of(d);
        // An empty destination has no meaningful colour to mix in, so the source colour is taken
        // whole and just its alpha is scaled by the opacity.
        if (da == 0) {
            dst[i] = o == 65535 ? s : (s & kSpanColor64ColorBits64) | (uint64_t(div65535(sa * o)) << 48);
            continue;
        }
        if (sa == 65535 && o == 65535) {
            dst[i] = s;
            continue;
        }
        const uint32_t f = div65535(sa * o);
        // Over an opaque destination the united alpha is 65535 again, so a plain mix by f is
        // enough and the per-channel division is avoided.
        if (da == 65535) {
            dst[i] = mixColor64(d, s, f, kSpanColor64Alpha64, gamma, inverse);
            continue;
        }
        // The united alpha; the sum can pass 32 bits before the division.
        const uint64_t united =
            div65535Wide(uint64_t(sa) * o + uint64_t(65535) * da - uint64_t(f) * da);
        // Guards the divisions by united below.
        if (united == 0)
            continue;
        // The destination's share of the united alpha. With sa = da = 32768 and full opacity, f is
        // 32768, w about 16384 and united about 49152; dc = 0 and sc = 65535 then mix to about
        // 43690.
        const uint64_t w = div65535(da * (65535u - f));
        auto ch = [&](int shift) {
            const uint32_t dc = spanColor64Chan64(d, shift);
            const uint32_t sc = spanColor64Chan64(s, shift);
            // Keeps equal channels exact. w, f and united are rounded separately and the division
            // truncates, so the formula could shift the value slightly.
            if (dc == sc)
                return uint64_t(dc) << shift;
            const uint64_t v = gamma != nullptr
                ? uint64_t(inverse[(uint64_t(gamma[dc]) * w + uint64_t(gamma[sc]) * f) / united])
                : (uint64_t(dc) * w + uint64_t(sc) * f) / united;
            return v << shift;
        };
        dst[i] = (united << 48) | ch(32) | ch(16) | ch(0);
    }
}

// Ops 26 and 49 have no effect on 64-bit pixels.
void color64To64None(const TBlendParam64&, uint64_t*, const uint64_t*, int) {}

// Ops 5..25: the layer mode on every pixel whose source value is not 0.
template <TPixelBlend64Func F>
void color64To64Keep(const TBlendParam64& param, uint64_t* dst, const uint64_t* src, int count)
{
    const unsigned o = param.opacity;
    // The test is on the whole word, not the alpha: a source pixel with alpha 0 but some colour
    // bits still reaches F.
    for (int i = 0; i < count; ++i) {
        if (src[i] != 0)
            F(dst[i], src[i], o);
    }
}

// Ops 28..48: the over pattern in 16 bits.
template <TPixelBlend64Func Over, TPixelBlend64Func Keep>
void color64To64Over(const TBlendParam64& param, uint64_t* dst, const uint64_t* src, int count)
{
    const uint32_t o = param.opacity;
    for (int i = 0; i < count; ++i) {
        const uint64_t s = src[i];
        const uint32_t sa = alpha64Of(s);
        if (sa == 0)
            continue;
        // The destination alpha picks the path: empty takes the source with scaled alpha, opaque
        // uses the Keep function, and partial alpha needs Over.
        const uint32_t da = alpha64Of(dst[i]);
        if (da == 0)
            dst[i] = o == 65535 ? s : (s & kSpanColor64ColorBits64) | (uint64_t(div65535(sa * o)) << 48);
        else if (da == 65535)
            Keep(dst[i], s, o);
        else
            Over(dst[i], s, o);
    }
}

// a must fit 16 bits, since the shift drops anything higher. The colour bits survive even when the
// alpha becomes 0.
inline void setAlpha64(uint64_t& d, uint32_t a)
{
    d = (d & kSpanColor64ColorBits64) | (uint64_t(a) << 48);
}

// Op 50: the alpha loses the source alpha (scaled by the opacity), as in
// every other family.
void color64To64Erase(const TBlendParam64& param, uint64_t* dst, const uint64_t* src, int count)
{
    const uint32_t o = param.opacity;
    for (int i = 0; i < count; ++i) {
        const uint32_t s = alpha64Of(src[i]);
        if (s == 0)
            continue;
        const uint32_t a = o != 65535 ? div65535(s * o) : s;
        const uint32_t d = alpha64Of(dst[i]);
        // The comparison stops the unsigned subtraction from wrapping. With a = 32768, an alpha of
        // 40000 drops to 7232 and one of 20000 drops to 0.
        setAlpha64(dst[i], d > a ? d - a : 0);
    }
}

// Op 52: the alpha shrinks in proportion to the source alpha.
void color64To64EraseProportional(const TBlendParam64& param, uint64_t* dst,
                                  const uint64_t* src, int count)
{
    const uint32_t o = param.opacity;
    for (int i = 0; i < count; ++i) {
        const uint32_t s = alpha64Of(src[i]);
        if (s == 0)
            continue;
        const uint32_t a = o != 65535 ? div65535(s * o) : s;
        const uint32_t d = alpha64Of(dst[i]);
        // The product divided by 65535 cannot exceed d, so no clamp is needed. With d = 40000 and
        // a = 32768 about 20000 is removed, leaving half.
        setAlpha64(dst[i], d - div65535(a * d));
    }
}

// Op 54: the colours mixed as source-over, the alpha moved toward the
// source alpha by the opacity. Transparent sources are not skipped.
void color64To64OverAlphaMix(const TBlendParam64& param, uint64_t* dst, const uint64_t* src,
                             int count)
{
    const uint32_t o = param.opacity;
    for (int i = 0; i < count; ++i) {
        const uint64_t s = src[i];
        const uint32_t sa = alpha64Of(s);
        const uint64_t d = dst[i];
        const uint32_t da = alpha64Of(d);
        if (da == 0) {
            dst[i] = o == 65535 ? s : (s & kSpanColor64ColorBits64) | (uint64_t(div65535(sa * o)) << 48);
            continue;
        }
        // For a transparent source f is 0, so w and united both equal da and the colours stay as
        // they were; the alpha below still moves. Gamma mixing is not consulted in this op.
        const uint32_t f = div65535(sa * o);
        // This alpha serves as the divisor for the colours and is not the one written to the
        // pixel.
        const uint64_t united =
            div65535Wide(uint64_t(sa) * o + uint64_t(65535) * da - uint64_t(f) * da);
        if (united == 0)
            continue;
        const uint64_t w = div65535(da * (65535u - f));
        auto ch = [&](int shift) {
            const uint32_t dc = spanColor64Chan64(d, shift);
            const uint32_t sc = spanColor64Chan64(s, shift);
            if (dc == sc)
                return uint64_t(dc) << shift;
            return ((uint64_t(dc) * w + uint64_t(sc) * f) / united) << shift;
        };
        // A linear step from da to sa: with da = 65535, sa = 0 and opacity 32768 the alpha falls
        // to 32767, where source-over would have left it opaque.
        const uint64_t alpha = div65535Wide(uint64_t(sa) * o + uint64_t(da) * (65535u - o));
        dst[i] = (alpha << 48) | ch(32) | ch(16) | ch(0);
    }
}

// Name is pasted into both the case label and the pixel function, so a new mode needs a kBlend
// constant and a pixelBlend64 function spelled alike.
#define VEMO_COLOR64_MODE(Name) \
    case kBlend##Name:          \
        return color64To64Keep<pixelBlend64##Name>;
// The Over function comes first and the Keep one second. Both have the same type, so swapping them
// would still compile and blend wrongly.
#define VEMO_COLOR64_OVER(Name) \
    case kBlend##Name##Over:    \
        return color64To64Over<pixelBlend64##Name##Over, pixelBlend64##Name>;

// Template arguments must be compile-time constants, hence a switch with one instantiation per
// mode rather than a function passed at run time.
TSpanColor64To64Func color64To64ModeSpan(TBlendOp op)
{
    switch (op) {
        VEMO_COLOR64_MODE(Add)
        VEMO_COLOR64_MODE(AddWeighted)
        VEMO_COLOR64_MODE(Sub)
        VEMO_COLOR64_MODE(Mul)
        VEMO_COLOR64_MODE(Div)
        VEMO_COLOR64_MODE(Overlay)
        VEMO_COLOR64_MODE(Screen)
        VEMO_COLOR64_MODE(Light)
        VEMO_COLOR64_MODE(Dark)
        VEMO_COLOR64_MODE(Diff)
        VEMO_COLOR64_MODE(Exclusion)
        VEMO_COLOR64_MODE(Dodge)
        VEMO_COLOR64_MODE(Burn)
        VEMO_COLOR64_MODE(LDodge)
        VEMO_COLOR64_MODE(LBurn)
        VEMO_COLOR64_MODE(SoftLight)
        VEMO_COLOR64_MODE(HardLight)
        VEMO_COLOR64_MODE(Hue)
        VEMO_COLOR64_MODE(Saturation)
        VEMO_COLOR64_MODE(Color)
        VEMO_COLOR64_MODE(Luminosity)
        VEMO_COLOR64_OVER(Add)
        VEMO_COLOR64_OVER(AddWeighted)
        VEMO_COLOR64_OVER(Sub)
        VEMO_COLOR64_OVER(Mul)
        VEMO_COLOR64_OVER(Div)
        VEMO_COLOR64_OVER(Overlay)
        VEMO_COLOR64_OVER(Screen)
        VEMO_COLOR64_OVER(Light)
        VEMO_COLOR64_OVER(Dark)
        VEMO_COLOR64_OVER(Diff)
        VEMO_COLOR64_OVER(Exclusion)
        VEMO_COLOR64_OVER(Dodge)
        VEMO_COLOR64_OVER(Burn)
        VEMO_COLOR64_OVER(LDodge)
        VEMO_COLOR64_OVER(LBurn)
        VEMO_COLOR64_OVER(SoftLight)
        VEMO_COLOR64_OVER(HardLight)
        VEMO_COLOR64_OVER(Hue)
        VEMO_COLOR64_OVER(Saturation)
        VEMO_COLOR64_OVER(Color)
        VEMO_COLOR64_OVER(Luminosity)
    default:
        // Null means the op is not a layer mode and tells spanOpColor64To64 to go on to its own
        // switch.
        return nullptr;
    }
}

#undef VEMO_COLOR64_MODE
#undef VEMO_COLOR64_OVER

// Stores the colour with its own alpha and ignores the opacity. Like the other fills, it writes
// nothing for a count of 0 or less.
void fillSpan64Write(const TBlendParam64& param, uint64_t* row, int x, int count)
{
    uint64_t* p = row + x;
    for (int i = 0; i < count; ++i)
        p[i] = param.color;
}

void fillSpan64Normal(const TBlendParam64& param, uint64_t* row, int x, int count)
{
    uint64_t* p = row + x;
    for (int i = 0; i < count; ++i)
        pixelBlend64Normal(p[i], param.color, param.opacity);
}

void fillSpan64NormalOver(const TBlendParam64& param, uint64_t* row, int x, int count)
{
    uint64_t* p = row + x;
    for (int i = 0; i < count; ++i)
        pixelBlend64NormalOver(p[i], param.color, param.opacity);
}

} // namespace

// Never returns null: an op matched by neither switch falls to the plain copy.
TSpanColor64To64Func spanOpColor64To64(const TBlendParam64& param)
{
    if (const TSpanColor64To64Func mode = color64To64ModeSpan(param.op))
        return mode;
    switch (param.op) {
    case kBlendOr:
        return color64To64Or;
    case kBlendNormal:
        return color64To64Normal;
    case kBlendNormalOver:
        return color64To64NormalOver;
    case kBlendInverse:
    case kBlendInverseOver:
        return color64To64None;
    case kBlendErase:
        return color64To64Erase;
    case kBlendEraseProportional:
        return color64To64EraseProportional;
    case kBlendOverAlphaMix:
        return color64To64OverAlphaMix;
    case kBlendCopy:
    default:
        return color64To64Copy;
    }
}

// The arguments are the name suffix, the param type, the destination pixel type and the source
// pixel type, in that order; here both pixel types are the same.
VEMO_SPAN_FAMILY_FACES(Color64To64, TBlendParam64, uint64_t, uint64_t)

TFillSpan64Func fillSpanOp64(const TBlendParam64& param)
{
    switch (param.op) {
    case kBlendNormal:
        return fillSpan64Normal;
    case kBlendNormalOver:
        return fillSpan64NormalOver;
    case kBlendCopy:
    default:
        return fillSpan64Write;
    }
}

void fillSpan64(const TBlendParam64& param, uint64_t* row, int x, int count)
{
    // The selector itself is passed, not a function already chosen from it.
    fillSpanRow(&fillSpanOp64, param, row, x, count);
}

void fillSpanAA64(const TBlendParam64& param, uint64_t* row, int width, double x0, double x1)
{
    // Filled in by antialiasedSpan; when that returns false there is nothing to paint and span is
    // not used.
    TAntialiasedSpan span;
    if (row == nullptr || !antialiasedSpan(width, x0, x1, span))
        return;
    const uint64_t c = param.color;
    // Two callbacks share the painting: the first composites source-over whatever the destination
    // alpha, the second decides per pixel. The amount a they receive takes the place of the
    // opacity in the blend call.
    paintAntialiasedSpan(
        span, param.opacity, [&](int x, uint32_t a) { pixelBlend64NormalOver(row[x], c, a); },
        [&](int x, uint32_t a) {
            if (alpha64Of(row[x]) == 65535)
                pixelBlend64Normal(row[x], c, a);
            else
                pixelBlend64NormalOver(row[x], c, a);
        });
}

} // namespace vemo
