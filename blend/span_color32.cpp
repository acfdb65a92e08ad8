#include "blend/span_color32.h"

#include "blend/blend_tables.h"
#include "blend/div255.h"
#include "blend/pixel_blend32.h"

#include <cstring>

namespace vemo {

namespace {

constexpr uint32_t kAlpha32 = 0xFF000000u;
constexpr uint32_t kColorBits32 = 0x00FFFFFFu;

inline int chan32(uint32_t p, int shift)
{
    return int((p >> shift) & 0xFFu);
}

void color32To32Copy(const TBlendParam32&, uint32_t* dst, const uint32_t* src, int count)
{
    if (count > 0)
        std::memmove(dst, src, size_t(count) * sizeof(uint32_t));
}

void color32To32Or(const TBlendParam32&, uint32_t* dst, const uint32_t* src, int count)
{
    for (int i = 0; i < count; ++i)
        dst[i] |= src[i];
}

// The colour channels of d mixed toward those of s by f / 255 (through the
// 8-bit gamma pair when gamma is set); the alpha bits are given.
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

// The gamma pair when the param asks for it and the tables are built.
inline bool gammaTables(const TBlendParam32& param, const uint8_t*& gamma,
                        const uint8_t*& inverse)
{
    gamma = nullptr;
    inverse = nullptr;
    if (param.gammaMix == 0)
        return false;
    const TBlendTables& t = blendTables();
    if (t.gamma8() == nullptr || t.inverseGamma8() == nullptr)
        return false;
    gamma = t.gamma8();
    inverse = t.inverseGamma8();
    return true;
}

// Op 4: normal keeping the destination alpha; empty source or destination
// pixels are left.
void color32To32Normal(const TBlendParam32& param, uint32_t* dst, const uint32_t* src, int count)
{
    const int o = param.opacity;
    const uint8_t* gamma;
    const uint8_t* inverse;
    gammaTables(param, gamma, inverse);
    for (int i = 0; i < count; ++i) {
        const uint32_t s = src[i];
        const uint32_t d = dst[i];
        const int sa = int(s >> 24);
        if (sa == 0 || (d >> 24) == 0)
            continue;
        if (sa == 255 && o == 255)
            dst[i] = (d & kAlpha32) | (s & kColorBits32);
        else
            dst[i] = mixColor32(d, s, div255(sa * o), d & kAlpha32, gamma, inverse);
    }
}

// Op 27: normal source-over.
void color32To32NormalOver(const TBlendParam32& param, uint32_t* dst, const uint32_t* src,
                           int count)
{
    const int o = param.opacity;
    const uint8_t* gamma;
    const uint8_t* inverse;
    gammaTables(param, gamma, inverse);
    for (int i = 0; i < count; ++i) {
        const uint32_t s = src[i];
        const int sa = int(s >> 24);
        if (sa == 0)
            continue;
        const uint32_t d = dst[i];
        const int da = int(d >> 24);
        if (da == 0) {
            dst[i] = o == 255 ? s : (s & kColorBits32) | (uint32_t(div255(sa * o)) << 24);
            continue;
        }
        if (sa == 255 && o == 255) {
            dst[i] = s;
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

void fillSpan32Write(const TBlendParam32& param, uint32_t* row, int x, int count)
{
    uint32_t* p = row + x;
    for (int i = 0; i < count; ++i)
        p[i] = param.color;
}

void fillSpan32Normal(const TBlendParam32& param, uint32_t* row, int x, int count)
{
    uint32_t* p = row + x;
    for (int i = 0; i < count; ++i)
        pixelBlend32Normal(p[i], param.color, param.opacity);
}

// Op 27 as the over pattern of ops 27 and 4 (the fixed colour needs no test
// for an empty source).
void fillSpan32NormalOver(const TBlendParam32& param, uint32_t* row, int x, int count)
{
    const uint32_t c = param.color;
    const int o = param.opacity;
    const int ca = int(c >> 24);
    if (ca == 255 && o == 255) {
        fillSpan32Write(param, row, x, count);
        return;
    }
    const uint32_t onEmpty =
        o == 255 ? c : (c & kColorBits32) | (uint32_t(div255(ca * o)) << 24);
    uint32_t* p = row + x;
    for (int i = 0; i < count; ++i) {
        const uint32_t da = p[i] >> 24;
        if (da == 0)
            p[i] = onEmpty;
        else if (da == 255)
            pixelBlend32Normal(p[i], c, unsigned(o));
        else
            pixelBlend32NormalOver(p[i], c, unsigned(o));
    }
}

} // namespace

TSpanColor32To32Func spanOpColor32To32(const TBlendParam32& param)
{
    switch (param.op) {
    case kBlendOr:
        return color32To32Or;
    case kBlendNormal:
        return color32To32Normal;
    case kBlendNormalOver:
        return color32To32NormalOver;
    case kBlendCopy:
    default:
        return color32To32Copy;
    }
}

void runSpanColor32To32(const TBlendParam32& param, TSpanColor32To32Func fn,
                        const uint32_t* srcRow, int sx, uint32_t* dstRow, int dx, int count)
{
    runSpanRows(param, fn, srcRow, sx, dstRow, dx, count);
}

void blendSpanColor32To32(const TBlendParam32& param, const uint32_t* srcRow, int sx,
                          uint32_t* dstRow, int dx, int count)
{
    if (srcRow == nullptr || dstRow == nullptr)
        return;
    runSpanRows(param, spanOpColor32To32(param), srcRow, sx, dstRow, dx, count);
}

uint32_t blendPixelColor32To32(const TBlendParam32& param, const uint32_t* dst,
                               const uint32_t* src)
{
    uint32_t pixel = *dst;
    spanOpColor32To32(param)(param, &pixel, src, 1);
    return pixel;
}

TFillSpan32Func fillSpanOp32(const TBlendParam32& param)
{
    switch (param.op) {
    case kBlendNormal:
        return fillSpan32Normal;
    case kBlendNormalOver:
        return fillSpan32NormalOver;
    case kBlendCopy:
    default:
        return fillSpan32Write;
    }
}

void fillSpan32(const TBlendParam32& param, uint32_t* row, int x, int count)
{
    if (row == nullptr || count <= 0)
        return;
    fillSpanOp32(param)(param, row, x, count);
}

void fillSpanAA32(const TBlendParam32& param, uint32_t* row, int width, double x0, double x1)
{
    TAntialiasedSpan span;
    if (row == nullptr || !antialiasedSpan(width, x0, x1, span))
        return;
    const uint32_t c = param.color;
    const int o = param.opacity;
    if (span.single) {
        pixelBlend32NormalOver(row[span.first], c, unsigned(div255(span.singleWeight * o)));
        return;
    }
    for (int x = span.first; x <= span.last; ++x) {
        int a = o;
        if (x == span.firstEnd)
            a = div255(span.firstWeight * o);
        else if (x == span.lastEnd)
            a = div255(span.lastWeight * o);
        if ((row[x] >> 24) == 255)
            pixelBlend32Normal(row[x], c, unsigned(a));
        else
            pixelBlend32NormalOver(row[x], c, unsigned(a));
    }
}

void blendSpanScaledColor32To32(const TBlendParam32& param, const uint32_t* srcRow,
                                uint32_t* dstRow, int dx, int count, int srcPos,
                                int /*srcWidth*/, int step)
{
    if (srcRow == nullptr || dstRow == nullptr || count <= 0)
        return;
    const TBlendOp op = param.op;
    if (op != kBlendCopy && op != kBlendNormal && op != kBlendNormalOver)
        return;
    const int o = param.opacity;
    uint32_t* dst = dstRow + dx;
    // 64-bit positions: a long row with a large step must not overflow.
    int64_t pos = srcPos;
    for (int k = 0; k < count; ++k, pos += step) {
        const uint32_t s = srcRow[pos >> 16];
        uint32_t& d = dst[k];
        if (op == kBlendCopy) {
            d = s;
            continue;
        }
        if (op == kBlendNormal) {
            pixelBlend32Normal(d, s, unsigned(o));
            continue;
        }
        const int sa = int(s >> 24);
        if (sa == 0)
            continue;
        const uint32_t da = d >> 24;
        if (da == 0)
            d = (s & kColorBits32) | (uint32_t((sa * (o + 1)) >> 8) << 24);
        else if (sa == 255 && o == 255)
            d = s;
        else if (da == 255)
            pixelBlend32Normal(d, s, unsigned(o));
        else
            pixelBlend32NormalOver(d, s, unsigned(o));
    }
}

} // namespace vemo
