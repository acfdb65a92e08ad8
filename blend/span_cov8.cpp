// 8-bit coverage into 16-, 8- and 1-bit rows, the 8-bit fills and the
// wrappers of every destination. The colour destinations live in
// span_cov8_to32.cpp and span_cov8_to64.cpp.
#include "blend/span_cov8.h"

#include "blend/span_cov_depth.h"

#include "blend/dab_kernel.h"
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

// mix16(d, v, a) = div65535((65535 - a) * d + a * v).
inline uint16_t mix16(uint32_t d, uint32_t v, uint32_t a)
{
    return uint16_t(div65535((65535u - a) * d + a * v));
}

// ---- 16-bit destination. The coverage byte widens as c * 257.

// Coverage shaping of ops 4, 27 and 56: the radial falloff of the param's
// dab kernel (0 outside its radius), then the texture.
inline uint32_t shapeCoverage16(const TBlendParam16& param, int i, int c)
{
    if (param.falloff)
        c = param.falloff->falloffCoverage(param.x + i, param.y, c);
    return uint32_t(shapeByTexture(param, i, c));
}

void spanCov8To16Copy(const TBlendParam16&, uint16_t* dst, const uint8_t* src, int count)
{
    for (int i = 0; i < count; ++i)
        dst[i] = src[i] == 255 ? uint16_t(65535) : uint16_t(src[i] << 8);
}

// Ops 4 and 27: the value mixed in by the shaped coverage times opacity.
void spanCov8To16Mix(const TBlendParam16& param, uint16_t* dst, const uint8_t* src, int count)
{
    const uint32_t o = param.opacity;
    const uint32_t v = param.color;
    for (int i = 0; i < count; ++i) {
        if (src[i] == 0)
            continue;
        uint32_t e = shapeCoverage16(param, i, src[i]) * 257u;
        if (o != 65535)
            e = div65535(e * o);
        dst[i] = mix16(dst[i], v, e);
    }
}

// Op 7: the shaped coverage subtracted; no opacity.
void spanCov8To16Sub(const TBlendParam16& param, uint16_t* dst, const uint8_t* src, int count)
{
    for (int i = 0; i < count; ++i) {
        if (src[i] == 0)
            continue;
        const int e = shapeByTexture(param, i, src[i]) * 257;
        dst[i] = uint16_t(std::max(0, int(dst[i]) - e));
    }
}

// Op 54: as the mix, but values already equal to the colour are skipped.
void spanCov8To16MixSkipEqual(const TBlendParam16& param, uint16_t* dst, const uint8_t* src,
                              int count)
{
    const uint32_t o = param.opacity;
    const uint32_t v = param.color;
    for (int i = 0; i < count; ++i) {
        if (src[i] == 0 || dst[i] == v)
            continue;
        uint32_t e = uint32_t(shapeByTexture(param, i, src[i])) * 257u;
        if (o != 65535)
            e = div65535(e * o);
        dst[i] = mix16(dst[i], v, e);
    }
}

// Op 56: raise toward the colour scaled by the shaped coverage.
void spanCov8To16Max(const TBlendParam16& param, uint16_t* dst, const uint8_t* src, int count)
{
    const uint32_t o = param.opacity;
    const uint32_t v = param.color;
    for (int i = 0; i < count; ++i) {
        if (src[i] == 0)
            continue;
        const uint32_t e = shapeCoverage16(param, i, src[i]) * 257u;
        const uint32_t t = v == 65535 ? e : div65535(v * e);
        const uint16_t h = mix16(dst[i], t, o);
        if (h > dst[i])
            dst[i] = h;
    }
}

// Op 57: the inverted coverage subtracted; no opacity.
void spanCov8To16Intersect(const TBlendParam16& param, uint16_t* dst, const uint8_t* src,
                           int count)
{
    for (int i = 0; i < count; ++i) {
        const int u = 255 - src[i];
        if (u == 0)
            continue;
        const int e = shapeByTexture(param, i, u) * 257;
        dst[i] = uint16_t(std::max(0, int(dst[i]) - e));
    }
}

// Op 58: erase in proportion to the shaped coverage; no opacity.
void spanCov8To16EraseProportional(const TBlendParam16& param, uint16_t* dst, const uint8_t* src,
                                   int count)
{
    for (int i = 0; i < count; ++i) {
        if (src[i] == 0)
            continue;
        const uint32_t e = uint32_t(shapeByTexture(param, i, src[i])) * 257u;
        dst[i] = e == 65535 ? uint16_t(0) : uint16_t(dst[i] - div65535(e * dst[i]));
    }
}

// ---- 8-bit destination. The source acts as coverage or as plain values.

void spanCov8To8Copy(const TBlendParam8&, uint8_t* dst, const uint8_t* src, int count)
{
    if (count > 0)
        std::memmove(dst, src, size_t(count));
}

void spanCov8To8And(const TBlendParam8&, uint8_t* dst, const uint8_t* src, int count)
{
    for (int i = 0; i < count; ++i)
        dst[i] = uint8_t(dst[i] & src[i]);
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

// Op 5: saturated add of the source scaled by the opacity.
void spanCov8To8Add(const TBlendParam8& param, uint8_t* dst, const uint8_t* src, int count)
{
    const int o = param.opacity;
    for (int i = 0; i < count; ++i)
        dst[i] = uint8_t(std::min(255, dst[i] + div255(o * src[i])));
}

// Op 7: the shaped coverage times opacity subtracted.
void spanCov8To8Sub(const TBlendParam8& param, uint8_t* dst, const uint8_t* src, int count)
{
    const int o = param.opacity;
    for (int i = 0; i < count; ++i) {
        if (src[i] == 0)
            continue;
        int s = shapeByTexture(param, i, src[i]);
        if (o != 255)
            s = div255(s * o);
        dst[i] = uint8_t(std::max(0, dst[i] - s));
    }
}

void spanCov8To8Mul(const TBlendParam8&, uint8_t* dst, const uint8_t* src, int count)
{
    for (int i = 0; i < count; ++i)
        dst[i] = uint8_t(div255(dst[i] * src[i]));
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

// Op 57: the inverted source times opacity subtracted.
void spanCov8To8Intersect(const TBlendParam8& param, uint8_t* dst, const uint8_t* src, int count)
{
    const int o = param.opacity;
    for (int i = 0; i < count; ++i)
        dst[i] = uint8_t(std::max(0, dst[i] - div255((255 - src[i]) * o)));
}

// Op 58: erase in proportion to the source; no texture.
void spanCov8To8EraseProportional(const TBlendParam8& param, uint8_t* dst, const uint8_t* src,
                                  int count)
{
    const int o = param.opacity;
    for (int i = 0; i < count; ++i) {
        const int s = src[i];
        if (s == 0)
            continue;
        if (o != 255) {
            const int e = div255(s * o);
            dst[i] = uint8_t(dst[i] - div255(e * dst[i]));
        } else {
            dst[i] = s == 255 ? uint8_t(0) : uint8_t(dst[i] - div255(s * dst[i]));
        }
    }
}

// Op 61: the source mixed in by the opacity except where it equals the key.
void spanCov8To8SkipKey(const TBlendParam8& param, uint8_t* dst, const uint8_t* src, int count)
{
    const int o = param.opacity;
    const int key = param.keyColor;
    for (int i = 0; i < count; ++i)
        if (src[i] != key)
            dst[i] = mix8(dst[i], src[i], o);
}

// Op 66: the colour mixed in by the opacity where the source is set.
void spanCov8To8NormalWhereSet(const TBlendParam8& param, uint8_t* dst, const uint8_t* src,
                               int count)
{
    const int o = param.opacity;
    const int v = param.color;
    for (int i = 0; i < count; ++i)
        if (src[i] >= 128)
            dst[i] = mix8(dst[i], v, o);
}

// Op 68: the opacity subtracted where the source is set.
void spanCov8To8EraseWhereSet(const TBlendParam8& param, uint8_t* dst, const uint8_t* src,
                              int count)
{
    const int o = param.opacity;
    for (int i = 0; i < count; ++i)
        if (src[i] >= 128)
            dst[i] = uint8_t(std::max(0, dst[i] - o));
}

// ---- 8-bit fills.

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

} // namespace

TSpanCov8To16Func spanOpCov8To16(const TBlendParam16& param)
{
    switch (param.op) {
    case kBlendNormal:
    case kBlendNormalOver:
        return spanCov8To16Mix;
    case kBlendSub:
        return spanCov8To16Sub;
    case kBlendOverAlphaMix:
        return spanCov8To16MixSkipEqual;
    case kBlendMax:
        return spanCov8To16Max;
    case kBlendIntersect:
        return spanCov8To16Intersect;
    case kBlendEraseProportionalValue:
        return spanCov8To16EraseProportional;
    case kBlendCopy:
    default:
        return spanCov8To16Copy;
    }
}

TSpanCov8To8Func spanOpCov8To8(const TBlendParam8& param)
{
    switch (param.op) {
    case kBlendAnd:
        return spanCov8To8And;
    case kBlendOr:
        return spanCov8To8Or;
    case kBlendNormal:
    case kBlendNormalOver:
        return spanCov8To8Normal;
    case kBlendAdd:
        return spanCov8To8Add;
    case kBlendSub:
        return spanCov8To8Sub;
    case kBlendMul:
        return spanCov8To8Mul;
    case kBlendMax:
        return spanCov8To8Max;
    case kBlendIntersect:
        return spanCov8To8Intersect;
    case kBlendEraseProportionalValue:
        return spanCov8To8EraseProportional;
    case kBlendSkipKey:
        return spanCov8To8SkipKey;
    case kBlendNormalWhereSet:
        return spanCov8To8NormalWhereSet;
    case kBlendEraseWhereSet:
        return spanCov8To8EraseWhereSet;
    case kBlendCopy:
    default:
        return spanCov8To8Copy;
    }
}

TSpanCov8To1Func spanOpCov8To1(const TBlendParam8& param)
{
    return span_cov_detail::spanOpCovTo1<uint8_t>(param);
}

VEMO_SPAN_FAMILY_FACES(Cov8To64, TBlendParam64, uint64_t, uint8_t)
VEMO_SPAN_FAMILY_FACES(Cov8To32, TBlendParam32, uint32_t, uint8_t)
VEMO_SPAN_FAMILY_FACES(Cov8To16, TBlendParam16, uint16_t, uint8_t)
VEMO_SPAN_FAMILY_FACES(Cov8To8, TBlendParam8, uint8_t, uint8_t)
VEMO_SPAN_FAMILY_FACES(Cov8To1, TBlendParam8, uint8_t, uint8_t)

TFillSpan8Func fillSpanOp8(const TBlendParam8& param)
{
    switch (param.op) {
    case kBlendNormal:
    case kBlendNormalOver:
        return fillSpan8Mix;
    case kBlendMax:
        return span_cov_detail::fillSpanMax<uint8_t>;
    case kBlendCopy:
    default:
        return fillSpan8Write;
    }
}

void fillSpan8(const TBlendParam8& param, uint8_t* row, int x, int count)
{
    fillSpanRow(&fillSpanOp8, param, row, x, count);
}

void fillSpanAA8(const TBlendParam8& param, uint8_t* row, int width, double x0, double x1)
{
    TAntialiasedSpan span;
    if (row == nullptr || !antialiasedSpan(width, x0, x1, span))
        return;
    const int v = param.color;
    paintAntialiasedSpan(
        span, param.opacity, [&](int x, uint32_t a) { row[x] = mix8(row[x], v, int(a)); },
        [&](int x, uint32_t a) { row[x] = a == 255 ? uint8_t(v) : mix8(row[x], v, int(a)); });
}

} // namespace vemo
