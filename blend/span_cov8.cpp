#include "blend/span_cov8.h"

#include "blend/div255.h"
#include "blend/pixel_average.h"

#include <algorithm>
#include <cstring>

namespace vemo {

namespace {

// mix8(d, v, a): d moved toward v by a / 255.
inline uint8_t mix8(uint8_t d, int v, int a)
{
    mixValue8(d, unsigned(v), unsigned(a));
    return d;
}

void spanCov8To8Copy(const TBlendParam8&, uint8_t* dst, const uint8_t* src, int count)
{
    if (count > 0)
        std::memmove(dst, src, size_t(count));
}

void spanCov8To8Or(const TBlendParam8&, uint8_t* dst, const uint8_t* src, int count)
{
    for (int i = 0; i < count; ++i)
        dst[i] = uint8_t(dst[i] | src[i]);
}

// Ops 4 and 27: the colour mixed in by coverage (shaped by the texture)
// times opacity.
void spanCov8To8Normal(const TBlendParam8& param, uint8_t* dst, const uint8_t* src, int count)
{
    const int o = param.opacity;
    const int v = param.color;
    for (int i = 0; i < count; ++i) {
        int s = src[i];
        if (s == 0)
            continue;
        s = shapeByTexture(param, i, s);
        if (s == 255 && o == 255) {
            dst[i] = uint8_t(v);
            continue;
        }
        if (o != 255)
            s = div255(s * o);
        dst[i] = mix8(dst[i], v, s);
    }
}

// Op 56: raise each value to at least its mix with the source.
void spanCov8To8Max(const TBlendParam8& param, uint8_t* dst, const uint8_t* src, int count)
{
    const int o = param.opacity;
    for (int i = 0; i < count; ++i) {
        const uint8_t m = mix8(dst[i], src[i], o);
        if (m > dst[i])
            dst[i] = m;
    }
}

void fillSpan8Write(const TBlendParam8& param, uint8_t* row, int x, int count)
{
    if (count > 0)
        std::memset(row + x, param.color, size_t(count));
}

void fillSpan8Mix(const TBlendParam8& param, uint8_t* row, int x, int count)
{
    const int o = param.opacity;
    if (o == 255) {
        fillSpan8Write(param, row, x, count);
        return;
    }
    uint8_t* p = row + x;
    for (int i = 0; i < count; ++i)
        p[i] = mix8(p[i], param.color, o);
}

void fillSpan8Max(const TBlendParam8& param, uint8_t* row, int x, int count)
{
    const int o = param.opacity;
    const uint8_t t = uint8_t(o == 255 ? param.color : div255(param.color * o));
    uint8_t* p = row + x;
    for (int i = 0; i < count; ++i)
        if (p[i] < t)
            p[i] = t;
}

} // namespace

TSpanCov8To8Func spanOpCov8To8(const TBlendParam8& param)
{
    switch (param.op) {
    case kBlendOr:
        return spanCov8To8Or;
    case kBlendNormal:
    case kBlendNormalOver:
        return spanCov8To8Normal;
    case kBlendMax:
        return spanCov8To8Max;
    case kBlendCopy:
    default:
        return spanCov8To8Copy;
    }
}

void runSpanCov8To8(const TBlendParam8& param, TSpanCov8To8Func fn, const uint8_t* srcRow, int sx,
                    uint8_t* dstRow, int dx, int count)
{
    runSpanRows(param, fn, srcRow, sx, dstRow, dx, count);
}

void blendSpanCov8To8(const TBlendParam8& param, const uint8_t* srcRow, int sx, uint8_t* dstRow,
                      int dx, int count)
{
    if (srcRow == nullptr || dstRow == nullptr)
        return;
    runSpanRows(param, spanOpCov8To8(param), srcRow, sx, dstRow, dx, count);
}

uint8_t blendPixelCov8To8(const TBlendParam8& param, const uint8_t* dst, const uint8_t* src)
{
    uint8_t pixel = *dst;
    spanOpCov8To8(param)(param, &pixel, src, 1);
    return pixel;
}

TFillSpan8Func fillSpanOp8(const TBlendParam8& param)
{
    switch (param.op) {
    case kBlendNormal:
    case kBlendNormalOver:
        return fillSpan8Mix;
    case kBlendMax:
        return fillSpan8Max;
    case kBlendCopy:
    default:
        return fillSpan8Write;
    }
}

void fillSpan8(const TBlendParam8& param, uint8_t* row, int x, int count)
{
    if (row == nullptr || count <= 0)
        return;
    fillSpanOp8(param)(param, row, x, count);
}

void fillSpanAA8(const TBlendParam8& param, uint8_t* row, int width, double x0, double x1)
{
    TAntialiasedSpan span;
    if (row == nullptr || !antialiasedSpan(width, x0, x1, span))
        return;
    const int o = param.opacity;
    const int v = param.color;
    if (span.single) {
        uint8_t& p = row[span.first];
        p = mix8(p, v, div255(span.singleWeight * o));
        return;
    }
    for (int x = span.first; x <= span.last; ++x) {
        int a = o;
        if (x == span.firstEnd)
            a = div255(span.firstWeight * o);
        else if (x == span.lastEnd)
            a = div255(span.lastWeight * o);
        row[x] = a == 255 ? uint8_t(v) : mix8(row[x], v, a);
    }
}

} // namespace vemo
