// The 64-bit colour family into 32-, 16- and 8-bit rows.
#include "blend/span_color64.h"

#include "blend/blend_tables.h"
#include "blend/div255.h"
#include "blend/pixel_blend32.h"
#include "blend/pixel_color.h"

namespace vemo {

namespace {

constexpr uint32_t kAlpha32 = 0xFF000000u;
constexpr uint32_t kColorBits32 = 0x00FFFFFFu;

inline int chan32(uint32_t p, int shift)
{
    return int((p >> shift) & 0xFFu);
}

// Every 16-bit channel narrowed to its high byte (no rounding).
inline uint32_t narrow64(uint64_t p)
{
    return uint32_t((p >> 8) & 0xFFu) | (uint32_t((p >> 24) & 0xFFu) << 8) |
           (uint32_t((p >> 40) & 0xFFu) << 16) | (uint32_t((p >> 56) & 0xFFu) << 24);
}

inline uint32_t alpha16Of(uint64_t p)
{
    return uint32_t(p >> 48);
}

// The alpha an empty destination takes: the narrowed alpha at full opacity,
// else the 16-bit alpha scaled by the opacity.
inline uint32_t emptyAlpha(uint32_t a16, int o)
{
    return o == 255 ? a16 >> 8 : (a16 * uint32_t(o)) >> 16;
}

inline void setAlpha32(uint32_t& d, int a)
{
    d = (d & kColorBits32) | (uint32_t(a) << 24);
}

// The 8-bit gamma pair when the param asks for it and the tables are built.
inline void gammaTables8(const TBlendParam32& param, const uint8_t*& gamma,
                         const uint8_t*& inverse)
{
    gamma = nullptr;
    inverse = nullptr;
    if (param.gammaMix == 0)
        return;
    const TBlendTables& t = blendTables();
    if (t.gamma8() == nullptr || t.inverseGamma8() == nullptr)
        return;
    gamma = t.gamma8();
    inverse = t.inverseGamma8();
}

// The colour channels of d mixed toward those of s by f / 255.
inline uint32_t mixColor32(uint32_t d, uint32_t s, int f, uint32_t alphaBits, const uint8_t* gamma,
                           const uint8_t* inverse)
{
    const int g = 255 - f;
    auto ch = [&](int shift) {
        const int dc = chan32(d, shift);
        const int sc = chan32(s, shift);
        const int v = gamma != nullptr ? inverse[div255(gamma[dc] * g + gamma[sc] * f)]
                                       : div255(dc * g + sc * f);
        return uint32_t(v) << shift;
    };
    return alphaBits | ch(16) | ch(8) | ch(0);
}

// ---- Into 32-bit rows.

// Op 0 and the default.
void color64To32Narrow(const TBlendParam32&, uint32_t* dst, const uint64_t* src, int count)
{
    for (int i = 0; i < count; ++i)
        dst[i] = narrow64(src[i]);
}

// Op 4: keep the destination alpha; transparent destinations take the mixed
// colour too.
void color64To32Normal(const TBlendParam32& param, uint32_t* dst, const uint64_t* src, int count)
{
    const int o = param.opacity;
    const uint8_t* gamma;
    const uint8_t* inverse;
    gammaTables8(param, gamma, inverse);
    for (int i = 0; i < count; ++i) {
        const uint32_t a16 = alpha16Of(src[i]);
        if (a16 == 0)
            continue;
        const uint32_t s = narrow64(src[i]);
        const uint32_t d = dst[i];
        if (a16 == 65535 && o == 255)
            dst[i] = (d & kAlpha32) | (s & kColorBits32);
        else
            dst[i] = mixColor32(d, s, div255(int(a16 >> 8) * o), d & kAlpha32, gamma, inverse);
    }
}

// Op 27: source-over on the narrowed source.
void color64To32NormalOver(const TBlendParam32& param, uint32_t* dst, const uint64_t* src,
                           int count)
{
    const int o = param.opacity;
    const uint8_t* gamma;
    const uint8_t* inverse;
    gammaTables8(param, gamma, inverse);
    for (int i = 0; i < count; ++i) {
        const uint32_t a16 = alpha16Of(src[i]);
        if (a16 == 0)
            continue;
        const uint32_t s = narrow64(src[i]);
        const int sa = int(a16 >> 8);
        const uint32_t d = dst[i];
        const int da = int(d >> 24);
        if (da == 0) {
            dst[i] = (s & kColorBits32) | (emptyAlpha(a16, o) << 24);
            continue;
        }
        if (a16 == 65535 && o == 255) {
            dst[i] = s | kAlpha32;
            continue;
        }
        if (da == 255) {
            dst[i] = mixColor32(d, s, div255(sa * o), kAlpha32, gamma, inverse);
            continue;
        }
        const int e = sa * o;
        const int f = div255(e);
        const int a = e + 255 * da - f * da;
        if (a == 0)
            continue;
        const int w = (255 - f) * da;
        auto ch = [&](int shift) {
            const int dc = chan32(d, shift);
            const int sc = chan32(s, shift);
            if (dc == sc)
                return uint32_t(dc) << shift;
            const int v = gamma != nullptr ? inverse[(gamma[sc] * e + gamma[dc] * w) / a]
                                           : (dc * w + sc * e) / a;
            return uint32_t(v) << shift;
        };
        dst[i] = (uint32_t(div255(a)) << 24) | ch(16) | ch(8) | ch(0);
    }
}

// Ops 5..26: the 32-bit layer mode on every narrowed pixel.
template <TPixelBlend32Func F>
void color64To32Keep(const TBlendParam32& param, uint32_t* dst, const uint64_t* src, int count)
{
    const unsigned o = param.opacity;
    for (int i = 0; i < count; ++i)
        F(dst[i], narrow64(src[i]), o);
}

// Ops 28..49: the over pattern on the narrowed source.
template <TPixelBlend32Func Over, TPixelBlend32Func Keep>
void color64To32Over(const TBlendParam32& param, uint32_t* dst, const uint64_t* src, int count)
{
    const int o = param.opacity;
    for (int i = 0; i < count; ++i) {
        const uint32_t a16 = alpha16Of(src[i]);
        if (a16 == 0)
            continue;
        const uint32_t s = narrow64(src[i]);
        const uint32_t da = dst[i] >> 24;
        if (da == 0)
            dst[i] = (s & kColorBits32) | (emptyAlpha(a16, o) << 24);
        else if (da == 255)
            Keep(dst[i], s, unsigned(o));
        else
            Over(dst[i], s, unsigned(o));
    }
}

// Op 50: the alpha loses the narrowed source alpha.
void color64To32Erase(const TBlendParam32& param, uint32_t* dst, const uint64_t* src, int count)
{
    const int o = param.opacity;
    for (int i = 0; i < count; ++i) {
        const int s = int(alpha16Of(src[i]) >> 8);
        if (s == 0)
            continue;
        const int a = o != 255 ? div255(s * o) : s;
        const int d = int(dst[i] >> 24);
        setAlpha32(dst[i], d > a ? d - a : 0);
    }
}

// Op 51: the alpha loses what the source does not cover.
void color64To32EraseOutside(const TBlendParam32& param, uint32_t* dst, const uint64_t* src,
                             int count)
{
    const int o = param.opacity;
    for (int i = 0; i < count; ++i) {
        const int s = int(alpha16Of(src[i]) >> 8);
        if (s == 255)
            continue;
        const int a = o != 255 ? div255((255 - s) * o) : 255 - s;
        const int d = int(dst[i] >> 24);
        setAlpha32(dst[i], d > a ? d - a : 0);
    }
}

// Op 52: the alpha shrinks in proportion to the source alpha.
void color64To32EraseProportional(const TBlendParam32& param, uint32_t* dst,
                                  const uint64_t* src, int count)
{
    const int o = param.opacity;
    for (int i = 0; i < count; ++i) {
        const int s = int(alpha16Of(src[i]) >> 8);
        if (s == 0)
            continue;
        const int a = o != 255 ? div255(s * o) : s;
        const int d = int(dst[i] >> 24);
        setAlpha32(dst[i], d - div255(a * d));
    }
}

// Op 53: the alpha shrinks in proportion to what the source does not cover.
void color64To32EraseProportionalOutside(const TBlendParam32& param, uint32_t* dst,
                                         const uint64_t* src, int count)
{
    const int o = param.opacity;
    for (int i = 0; i < count; ++i) {
        const int s = int(alpha16Of(src[i]) >> 8);
        if (s == 255)
            continue;
        const int b = o != 255 ? div255((255 - s) * o) : 255 - s;
        const int d = int(dst[i] >> 24);
        setAlpha32(dst[i], d - div255(b * d));
    }
}

#define VEMO_COLOR64TO32_MODE(Name) \
    case kBlend##Name:              \
        return color64To32Keep<pixelBlend32##Name>;
#define VEMO_COLOR64TO32_OVER(Name) \
    case kBlend##Name##Over:        \
        return color64To32Over<pixelBlend32##Name##Over, pixelBlend32##Name>;

TSpanColor64To32Func color64To32ModeSpan(TBlendOp op)
{
    switch (op) {
        VEMO_COLOR64TO32_MODE(Add)
        VEMO_COLOR64TO32_MODE(AddWeighted)
        VEMO_COLOR64TO32_MODE(Sub)
        VEMO_COLOR64TO32_MODE(Mul)
        VEMO_COLOR64TO32_MODE(Div)
        VEMO_COLOR64TO32_MODE(Overlay)
        VEMO_COLOR64TO32_MODE(Screen)
        VEMO_COLOR64TO32_MODE(Light)
        VEMO_COLOR64TO32_MODE(Dark)
        VEMO_COLOR64TO32_MODE(Diff)
        VEMO_COLOR64TO32_MODE(Exclusion)
        VEMO_COLOR64TO32_MODE(Dodge)
        VEMO_COLOR64TO32_MODE(Burn)
        VEMO_COLOR64TO32_MODE(LDodge)
        VEMO_COLOR64TO32_MODE(LBurn)
        VEMO_COLOR64TO32_MODE(SoftLight)
        VEMO_COLOR64TO32_MODE(HardLight)
        VEMO_COLOR64TO32_MODE(Hue)
        VEMO_COLOR64TO32_MODE(Saturation)
        VEMO_COLOR64TO32_MODE(Color)
        VEMO_COLOR64TO32_MODE(Luminosity)
        VEMO_COLOR64TO32_MODE(Inverse)
        VEMO_COLOR64TO32_OVER(Add)
        VEMO_COLOR64TO32_OVER(AddWeighted)
        VEMO_COLOR64TO32_OVER(Sub)
        VEMO_COLOR64TO32_OVER(Mul)
        VEMO_COLOR64TO32_OVER(Div)
        VEMO_COLOR64TO32_OVER(Overlay)
        VEMO_COLOR64TO32_OVER(Screen)
        VEMO_COLOR64TO32_OVER(Light)
        VEMO_COLOR64TO32_OVER(Dark)
        VEMO_COLOR64TO32_OVER(Diff)
        VEMO_COLOR64TO32_OVER(Exclusion)
        VEMO_COLOR64TO32_OVER(Dodge)
        VEMO_COLOR64TO32_OVER(Burn)
        VEMO_COLOR64TO32_OVER(LDodge)
        VEMO_COLOR64TO32_OVER(LBurn)
        VEMO_COLOR64TO32_OVER(SoftLight)
        VEMO_COLOR64TO32_OVER(HardLight)
        VEMO_COLOR64TO32_OVER(Hue)
        VEMO_COLOR64TO32_OVER(Saturation)
        VEMO_COLOR64TO32_OVER(Color)
        VEMO_COLOR64TO32_OVER(Luminosity)
        VEMO_COLOR64TO32_OVER(Inverse)
    default:
        return nullptr;
    }
}

#undef VEMO_COLOR64TO32_MODE
#undef VEMO_COLOR64TO32_OVER

// ---- Into 16- and 8-bit rows.

// The source's ink (65535 - luma) weighted by its alpha.
inline uint32_t weightedInk16(uint64_t p)
{
    const uint32_t ink = 65535u - luma64(p);
    const uint32_t a = alpha16Of(p);
    return a == 65535 ? ink : div65535(a * ink);
}

// Every op but 27.
void color64To16Ink(const TBlendParam16&, uint16_t* dst, const uint64_t* src, int count)
{
    for (int i = 0; i < count; ++i)
        dst[i] = uint16_t(weightedInk16(src[i]));
}

// Op 27: the ink mixed in by the source alpha and the opacity.
void color64To16Mix(const TBlendParam16& param, uint16_t* dst, const uint64_t* src, int count)
{
    const uint32_t o = param.opacity;
    for (int i = 0; i < count; ++i) {
        const uint32_t a = alpha16Of(src[i]);
        const uint32_t m = a == 65535 ? o : div65535(a * o);
        const uint32_t ink = 65535u - luma64(src[i]);
        dst[i] = uint16_t(div65535(ink * m + uint32_t(dst[i]) * (65535u - m)));
    }
}

// Every op but 7.
void color64To8Ink(const TBlendParam8&, uint8_t* dst, const uint64_t* src, int count)
{
    for (int i = 0; i < count; ++i)
        dst[i] = uint8_t(weightedInk16(src[i]) >> 8);
}

// Op 7: the weighted ink subtracted.
void color64To8Sub(const TBlendParam8& param, uint8_t* dst, const uint64_t* src, int count)
{
    const uint32_t o = param.opacity;
    for (int i = 0; i < count; ++i) {
        const uint32_t t = div65535(weightedInk16(src[i]) * o);
        dst[i] = uint8_t(dst[i] > t ? dst[i] - t : 0);
    }
}

} // namespace

TSpanColor64To32Func spanOpColor64To32(const TBlendParam32& param)
{
    if (const TSpanColor64To32Func mode = color64To32ModeSpan(param.op))
        return mode;
    switch (param.op) {
    case kBlendNormal:
        return color64To32Normal;
    case kBlendNormalOver:
        return color64To32NormalOver;
    case kBlendErase:
        return color64To32Erase;
    case kBlendEraseOutside:
        return color64To32EraseOutside;
    case kBlendEraseProportional:
        return color64To32EraseProportional;
    case kBlendEraseProportionalOutside:
        return color64To32EraseProportionalOutside;
    default:
        return color64To32Narrow;
    }
}

TSpanColor64To16Func spanOpColor64To16(const TBlendParam16& param)
{
    return param.op == kBlendNormalOver ? color64To16Mix : color64To16Ink;
}

TSpanColor64To8Func spanOpColor64To8(const TBlendParam8& param)
{
    return param.op == kBlendSub ? color64To8Sub : color64To8Ink;
}

void runSpanColor64To32(const TBlendParam32& param, TSpanColor64To32Func fn,
                        const uint64_t* srcRow, int sx, uint32_t* dstRow, int dx, int count)
{
    runSpanRows(param, fn, srcRow, sx, dstRow, dx, count);
}

void runSpanColor64To16(const TBlendParam16& param, TSpanColor64To16Func fn,
                        const uint64_t* srcRow, int sx, uint16_t* dstRow, int dx, int count)
{
    runSpanRows(param, fn, srcRow, sx, dstRow, dx, count);
}

void runSpanColor64To8(const TBlendParam8& param, TSpanColor64To8Func fn, const uint64_t* srcRow,
                       int sx, uint8_t* dstRow, int dx, int count)
{
    runSpanRows(param, fn, srcRow, sx, dstRow, dx, count);
}

void blendSpanColor64To32(const TBlendParam32& param, const uint64_t* srcRow, int sx,
                          uint32_t* dstRow, int dx, int count)
{
    blendSpanRow(&spanOpColor64To32, param, srcRow, sx, dstRow, dx, count);
}

void blendSpanColor64To16(const TBlendParam16& param, const uint64_t* srcRow, int sx,
                          uint16_t* dstRow, int dx, int count)
{
    blendSpanRow(&spanOpColor64To16, param, srcRow, sx, dstRow, dx, count);
}

void blendSpanColor64To8(const TBlendParam8& param, const uint64_t* srcRow, int sx,
                         uint8_t* dstRow, int dx, int count)
{
    blendSpanRow(&spanOpColor64To8, param, srcRow, sx, dstRow, dx, count);
}

uint32_t blendPixelColor64To32(const TBlendParam32& param, const uint32_t* dst,
                               const uint64_t* src)
{
    return blendSpanPixel(&spanOpColor64To32, param, dst, src);
}

uint8_t blendPixelColor64To8(const TBlendParam8& param, const uint8_t* dst, const uint64_t* src)
{
    return blendSpanPixel(&spanOpColor64To8, param, dst, src);
}

} // namespace vemo
