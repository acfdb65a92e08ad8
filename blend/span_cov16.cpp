// 16-bit coverage into 16-, 8- and 1-bit rows, the 16-bit fills and the
// wrappers of every destination. The colour destinations live in
// span_cov16_color.cpp.
#include "blend/span_cov16.h"

#include "blend/span_cov_depth.h"

#include "blend/div255.h"
#include "blend/pixel_average.h"

#include <algorithm>
#include <cstring>

namespace vemo {

namespace {

// mixValue16 as a value: nothing at amount 0, the source at 65535, else the
// 16-bit shift mix.
inline uint16_t mix16Shift(uint16_t value, uint32_t source, uint32_t amount)
{
    mixValue16(value, source, amount);
    return value;
}

void spanCov16To16Copy(const TBlendParam16&, uint16_t* dst, const uint16_t* src, int count)
{
    // The test comes before the cast because a negative count would turn into a huge size_t.
    // memmove also allows the two rows to overlap. Colour and opacity play no part in this op.
    if (count > 0)
        std::memmove(dst, src, size_t(count) * sizeof(uint16_t));
}

void spanCov16To16Or(const TBlendParam16&, uint16_t* dst, const uint16_t* src, int count)
{
    // The bits are merged, not added: 0x00F0 onto 0x0F00 gives 0x0FF0. Zero coverage leaves a
    // value as it is, and 65535 sets it to 65535.
    for (int i = 0; i < count; ++i)
        dst[i] = uint16_t(dst[i] | src[i]);
}

// Ops 4 and 27: the value mixed in by coverage times opacity.
void spanCov16To16Mix(const TBlendParam16& param, uint16_t* dst, const uint16_t* src, int count)
{
    const uint32_t o = param.opacity;
    const uint32_t v = param.color;
    for (int i = 0; i < count; ++i) {
        const uint32_t c = src[i];
        if (c == 0)
            continue;
        // Full coverage at full opacity stores the value directly, without either division.
        if (c == 65535 && o == 65535) {
            dst[i] = uint16_t(v);
            continue;
        }
        const uint32_t m = div65535(c * o);
        // The two weights add up to 65535, so the sum is at most 65535 * 65535 and still fits in
        // 32 unsigned bits. With v = 65535, m = 16384 and an old value of 0 the result is 16384.
        dst[i] = uint16_t(div65535(v * m + dst[i] * (65535u - m)));
    }
}

// Ops 7 and 50: coverage times opacity subtracted.
void spanCov16To16Sub(const TBlendParam16& param, uint16_t* dst, const uint16_t* src, int count)
{
    const uint32_t o = param.opacity;
    for (int i = 0; i < count; ++i) {
        const uint32_t m = o == 65535 ? src[i] : div65535(src[i] * o);
        // The comparison comes first because an unsigned subtraction would wrap below zero: 1000
        // less 400 gives 600, while 1000 less 1200 stops at 0.
        dst[i] = m < dst[i] ? uint16_t(dst[i] - m) : uint16_t(0);
    }
}

// Ops 52 and 58: the value lowered in proportion to itself, as the same ops
// do into 8-bit rows and the 8-bit coverage family does into 16-bit rows.
void spanCov16To16EraseProportional(const TBlendParam16& param, uint16_t* dst,
                                    const uint16_t* src, int count)
{
    const uint32_t o = param.opacity;
    for (int i = 0; i < count; ++i) {
        const uint32_t c = src[i];
        if (c == 0)
            continue;
        const uint32_t a = o == 65535 ? c : div65535(c * o);
        // The amount taken away is a share of the value itself, so it cannot exceed the value and
        // needs no clamp. With a = 16384 a value of 65535 drops to 49151.
        dst[i] = a == 65535 ? uint16_t(0) : uint16_t(dst[i] - div65535(a * dst[i]));
    }
}

// ---- 8-bit destination; c8 is the coverage's high byte.

void spanCov16To8Copy(const TBlendParam8&, uint8_t* dst, const uint16_t* src, int count)
{
    // The low byte is dropped without rounding: 0x80FF becomes 0x80, and coverage below 256 stores
    // 0.
    for (int i = 0; i < count; ++i)
        dst[i] = uint8_t(src[i] >> 8);
}

// Ops 4 and 27: the value mixed in by coverage times opacity.
void spanCov16To8Mix(const TBlendParam8& param, uint8_t* dst, const uint16_t* src, int count)
{
    const int o = param.opacity;
    const int v = param.color;
    for (int i = 0; i < count; ++i) {
        const int c = src[i];
        if (c == 0)
            continue;
        if (c == 65535 && o == 255) {
            dst[i] = uint8_t(v);
            continue;
        }
        // Both forms bring the 16-bit coverage down to an 8-bit weight. Coverage 32768 gives 128
        // at opacity 255, and (32768 * 128) >> 16 = 64 at opacity 128.
        const int m = o == 255 ? c >> 8 : (c * o) >> 16;
        dst[i] = uint8_t(div255(v * m + dst[i] * (255 - m)));
    }
}

// Ops 7 and 50: coverage times opacity subtracted.
void spanCov16To8Sub(const TBlendParam8& param, uint8_t* dst, const uint16_t* src, int count)
{
    const int o = param.opacity;
    for (int i = 0; i < count; ++i)
        dst[i] = uint8_t(std::max(0, dst[i] - ((src[i] * o) >> 16)));
}

// Ops 52 and 58: the value lowered in proportion to itself.
void spanCov16To8EraseProportional(const TBlendParam8& param, uint8_t* dst, const uint16_t* src,
                                   int count)
{
    const int o = param.opacity;
    for (int i = 0; i < count; ++i) {
        const int c8 = src[i] >> 8;
        if (c8 == 0)
            continue;
        if (o == 255 && c8 == 255) {
            dst[i] = 0;
            continue;
        }
        const int a = o == 255 ? c8 : div255(c8 * o);
        // With a = 51 a value of 100 loses 51 * 100 / 255 = 20 and becomes 80. As a is at most
        // 255, the result stays at 0 or above.
        dst[i] = uint8_t(dst[i] - div255(a * dst[i]));
    }
}

void fillSpan16Write(const TBlendParam16& param, uint16_t* row, int x, int count)
{
    uint16_t* p = row + x;
    for (int i = 0; i < count; ++i)
        p[i] = param.color;
}

void fillSpan16Mix(const TBlendParam16& param, uint16_t* row, int x, int count)
{
    const uint32_t o = param.opacity;
    // At full opacity the old values have no weight, so the plain write gives the same row without
    // reading it.
    if (o == 65535) {
        fillSpan16Write(param, row, x, count);
        return;
    }
    const uint32_t v = param.color;
    uint16_t* p = row + x;
    for (int i = 0; i < count; ++i)
        p[i] = uint16_t(div65535(p[i] * (65535u - o) + v * o));
}

} // namespace

TSpanCov16To16Func spanOpCov16To16(const TBlendParam16& param)
{
    // These rows have no alpha, so the normal op and its over form share one function, and so do
    // subtract and erase. The default shares the copy's return, which keeps the result non-null
    // for an unknown op.
    switch (param.op) {
    case kBlendOr:
        return spanCov16To16Or;
    case kBlendNormal:
    case kBlendNormalOver:
        return spanCov16To16Mix;
    case kBlendSub:
    case kBlendErase:
        return spanCov16To16Sub;
    case kBlendEraseProportional:
    case kBlendEraseProportionalValue:
        return spanCov16To16EraseProportional;
    case kBlendCopy:
    default:
        return spanCov16To16Copy;
    }
}

TSpanCov16To8Func spanOpCov16To8(const TBlendParam8& param)
{
    // There is no case for kBlendOr here: with that op an 8-bit row is overwritten by the copy,
    // whereas a 16-bit row has the coverage merged in.
    switch (param.op) {
    case kBlendNormal:
    case kBlendNormalOver:
        return spanCov16To8Mix;
    case kBlendSub:
    case kBlendErase:
        return spanCov16To8Sub;
    case kBlendEraseProportional:
    case kBlendEraseProportionalValue:
        return spanCov16To8EraseProportional;
    case kBlendCopy:
    default:
        return spanCov16To8Copy;
    }
}

TSpanCov16To1Func spanOpCov16To1(const TBlendParam8& param)
{
    return span_cov_detail::spanOpCovTo1<uint16_t>(param);
}

// The faces of all five destinations are defined here. For the 64- and 32-bit ones the selectors
// are defined in span_cov16_color.cpp, and the declarations in the header are enough to take their
// addresses.
VEMO_SPAN_FAMILY_FACES(Cov16To64, TBlendParam64, uint64_t, uint16_t)
VEMO_SPAN_FAMILY_FACES(Cov16To32, TBlendParam32, uint32_t, uint16_t)
VEMO_SPAN_FAMILY_FACES(Cov16To16, TBlendParam16, uint16_t, uint16_t)
VEMO_SPAN_FAMILY_FACES(Cov16To8, TBlendParam8, uint8_t, uint16_t)
VEMO_SPAN_FAMILY_FACES(Cov16To1, TBlendParam8, uint8_t, uint16_t)

TFillSpan16Func fillSpanOp16(const TBlendParam16& param)
{
    // The plain write does not read the opacity, so an op without a case here, kBlendNormalOver
    // included, fills at full strength.
    switch (param.op) {
    case kBlendNormal:
        return fillSpan16Mix;
    case kBlendMax:
        return span_cov_detail::fillSpanMax<uint16_t>;
    case kBlendCopy:
    default:
        return fillSpan16Write;
    }
}

void fillSpan16(const TBlendParam16& param, uint16_t* row, int x, int count)
{
    fillSpanRow(&fillSpanOp16, param, row, x, count);
}

void fillSpanAA16(const TBlendParam16& param, uint16_t* row, int width, double x0, double x1)
{
    TAntialiasedSpan span;
    // The row is tested first, and a false result means that span holds nothing to paint, so the
    // row stays untouched.
    if (row == nullptr || !antialiasedSpan(width, x0, x1, span))
        return;
    const uint32_t v = param.color;
    // One lambda serves as both callbacks, since a span inside a single pixel is mixed like any
    // other pixel here. The amount already includes the end weight: weight 51 at opacity 65535
    // arrives as 51 * 65535 / 255 = 13107.
    auto paint = [&](int x, uint32_t a) { row[x] = mix16Shift(row[x], v, a); };
    paintAntialiasedSpan(span, param.opacity, paint, paint);
}

} // namespace vemo
