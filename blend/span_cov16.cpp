#include "blend/span_cov16.h"

#include "blend/div255.h"
#include "blend/pixel_average.h"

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
    if (count > 0)
        std::memmove(dst, src, size_t(count) * sizeof(uint16_t));
}

void spanCov16To16Or(const TBlendParam16&, uint16_t* dst, const uint16_t* src, int count)
{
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
        if (c == 65535 && o == 65535) {
            dst[i] = uint16_t(v);
            continue;
        }
        const uint32_t m = div65535(c * o);
        dst[i] = uint16_t(div65535(v * m + dst[i] * (65535u - m)));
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
    if (o == 65535) {
        fillSpan16Write(param, row, x, count);
        return;
    }
    const uint32_t v = param.color;
    uint16_t* p = row + x;
    for (int i = 0; i < count; ++i)
        p[i] = uint16_t(div65535(p[i] * (65535u - o) + v * o));
}

void fillSpan16Max(const TBlendParam16& param, uint16_t* row, int x, int count)
{
    const uint32_t o = param.opacity;
    const uint16_t t = uint16_t(o == 65535 ? param.color : div65535(uint32_t(param.color) * o));
    uint16_t* p = row + x;
    for (int i = 0; i < count; ++i)
        if (p[i] < t)
            p[i] = t;
}

} // namespace

TSpanCov16To16Func spanOpCov16To16(const TBlendParam16& param)
{
    switch (param.op) {
    case kBlendOr:
        return spanCov16To16Or;
    case kBlendNormal:
    case kBlendNormalOver:
        return spanCov16To16Mix;
    case kBlendCopy:
    default:
        return spanCov16To16Copy;
    }
}

void runSpanCov16To16(const TBlendParam16& param, TSpanCov16To16Func fn, const uint16_t* srcRow,
                      int sx, uint16_t* dstRow, int dx, int count)
{
    runSpanRows(param, fn, srcRow, sx, dstRow, dx, count);
}

void blendSpanCov16To16(const TBlendParam16& param, const uint16_t* srcRow, int sx,
                        uint16_t* dstRow, int dx, int count)
{
    if (srcRow == nullptr || dstRow == nullptr)
        return;
    runSpanRows(param, spanOpCov16To16(param), srcRow, sx, dstRow, dx, count);
}

uint16_t blendPixelCov16To16(const TBlendParam16& param, const uint16_t* dst, const uint16_t* src)
{
    uint16_t pixel = *dst;
    spanOpCov16To16(param)(param, &pixel, src, 1);
    return pixel;
}

TFillSpan16Func fillSpanOp16(const TBlendParam16& param)
{
    switch (param.op) {
    case kBlendNormal:
        return fillSpan16Mix;
    case kBlendMax:
        return fillSpan16Max;
    case kBlendCopy:
    default:
        return fillSpan16Write;
    }
}

void fillSpan16(const TBlendParam16& param, uint16_t* row, int x, int count)
{
    if (row == nullptr || count <= 0)
        return;
    fillSpanOp16(param)(param, row, x, count);
}

void fillSpanAA16(const TBlendParam16& param, uint16_t* row, int width, double x0, double x1)
{
    TAntialiasedSpan span;
    if (row == nullptr || !antialiasedSpan(width, x0, x1, span))
        return;
    const uint32_t o = param.opacity;
    const uint32_t v = param.color;
    // The end amounts are w * O / 255 exactly: the 8-bit add-and-shift
    // division falls short above 65535 and would keep a fully covered end
    // pixel from reaching the value.
    if (span.single) {
        uint16_t& p = row[span.first];
        p = mix16Shift(p, v, uint32_t(span.singleWeight) * o / 255u);
        return;
    }
    for (int x = span.first; x <= span.last; ++x) {
        uint32_t a = o;
        if (x == span.firstEnd)
            a = uint32_t(span.firstWeight) * o / 255u;
        else if (x == span.lastEnd)
            a = uint32_t(span.lastWeight) * o / 255u;
        row[x] = mix16Shift(row[x], v, a);
    }
}

} // namespace vemo
