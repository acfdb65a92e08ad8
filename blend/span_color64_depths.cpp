// The 64-bit colour family into 32-, 16- and 8-bit rows.
#include "blend/span_color64.h"

#include "blend/blend_tables.h"
#include "blend/div255.h"
#include "blend/pixel_blend32.h"
#include "blend/pixel_color.h"
#include "blend/span_color_to32.h"

namespace vemo {

namespace {

using span_to32_detail::colorTo32Erase;

// Every 16-bit channel narrowed to its high byte (no rounding).
inline uint32_t narrow64(uint64_t p)
{
    return span_to32_detail::TColorSourceTo32<uint64_t>::pixel(p);
}

inline uint32_t alpha16Of(uint64_t p)
{
    return span_to32_detail::TColorSourceTo32<uint64_t>::alpha16(p);
}

// ---- Into 32-bit rows.

// Op 0 and the default.
void color64To32Narrow(const TBlendParam32&, uint32_t* dst, const uint64_t* src, int count)
{
    for (int i = 0; i < count; ++i)
        dst[i] = narrow64(src[i]);
}

// Op 27: source-over on the narrowed source.
void color64To32NormalOver(const TBlendParam32& param, uint32_t* dst, const uint64_t* src,
                           int count)
{
    const uint8_t* gamma;
    const uint8_t* inverse;
    // Both pointers are declared without a value, which is fine because gammaTables sets them even
    // when it returns false. Null then makes the shared loop mix linearly.
    span_to32_detail::gammaTables(param, gamma, inverse);
    span_to32_detail::colorTo32NormalOverFrom(0, param, dst, src, count, gamma, inverse);
}

// ---- Into 16- and 8-bit rows.

// The source's ink (65535 - luma) weighted by its alpha.
inline uint32_t weightedInk16(uint64_t p)
{
    const uint32_t ink = 65535u - luma64(p);
    const uint32_t a = alpha16Of(p);
    // An opaque source skips the division. Otherwise the product is at most 65535 * 65535 =
    // 4294836225, which still fits in 32 bits.
    return a == 65535 ? ink : div65535(a * ink);
}

// Every op but 27.
void color64To16Ink(const TBlendParam16&, uint16_t* dst, const uint64_t* src, int count)
{
    // The old value is never read and the opacity is ignored, so a transparent source pixel writes
    // 0 instead of leaving the pixel alone.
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
        // The weights m and 65535 - m add up to 65535, so the sum of both products also stays
        // within 32 bits. An opaque source at opacity 65535 gives the old value weight 0.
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
        // Dividing by 65535 takes the 16-bit ink straight to the opacity's scale: full ink at
        // opacity 255 gives 255, so no shift by 8 is needed here.
        const uint32_t t = div65535(weightedInk16(src[i]) * o);
        // Stops at 0 instead of wrapping: 40 less 60 would otherwise be stored as 236.
        dst[i] = uint8_t(dst[i] > t ? dst[i] - t : 0);
    }
}

} // namespace

TSpanColor64To32Func spanOpColor64To32(const TBlendParam32& param)
{
    // Null means the op is not a layer mode, and only then does the switch below decide.
    if (const TSpanColor64To32Func mode = span_to32_detail::colorTo32ModeSpan<uint64_t>(param.op))
        return mode;
    switch (param.op) {
    case kBlendNormal:
        return span_to32_detail::colorTo32Normal<uint64_t>;
    case kBlendNormalOver:
        return color64To32NormalOver;
    case kBlendErase:
        // The flags are outside and proportional. At full opacity, source alpha 64 over
        // destination alpha 200 leaves 136 here, 200 - 191 = 9 with outside, and 200 - 50 = 150
        // with proportional.
        return colorTo32Erase<uint64_t, false, false>;
    case kBlendEraseOutside:
        return colorTo32Erase<uint64_t, true, false>;
    case kBlendEraseProportional:
        return colorTo32Erase<uint64_t, false, true>;
    case kBlendEraseProportionalOutside:
        return colorTo32Erase<uint64_t, true, true>;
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
    // Op 7 is the only one here that reads the old 8-bit value and the opacity; the other span
    // overwrites the row.
    return param.op == kBlendSub ? color64To8Sub : color64To8Ink;
}

VEMO_SPAN_FAMILY_FACES(Color64To32, TBlendParam32, uint32_t, uint64_t)
VEMO_SPAN_FAMILY_FACES(Color64To16, TBlendParam16, uint16_t, uint64_t)
VEMO_SPAN_FAMILY_FACES(Color64To8, TBlendParam8, uint8_t, uint64_t)

} // namespace vemo
