#include "blend/span_color32.h"

#include "blend/blend_tables.h"
#include "blend/div255.h"
#include "blend/pixel_blend32.h"
#include "blend/span_color_to32.h"
#include "blend/span_normal_over_rows.h"

#include <algorithm>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace vemo {

namespace {

using span_to32_detail::chan32;
using span_to32_detail::colorTo32Erase;
using span_to32_detail::gammaTables;
using span_to32_detail::kAlpha32;
using span_to32_detail::kColorBits32;
using span_to32_detail::mixColor32;
using span_to32_detail::overPixel32;

void color32To32Copy(const TBlendParam32&, uint32_t* dst, const uint32_t* src, int count)
{
    if (count > 0)
        std::memmove(dst, src, size_t(count) * sizeof(uint32_t));
}

void color32To32And(const TBlendParam32&, uint32_t* dst, const uint32_t* src, int count)
{
    for (int i = 0; i < count; ++i)
        dst[i] &= src[i];
}

void color32To32Or(const TBlendParam32&, uint32_t* dst, const uint32_t* src, int count)
{
    for (int i = 0; i < count; ++i)
        dst[i] |= src[i];
}

} // namespace

#ifdef __SSE2__
// Source-over of a 32-bit colour row (the span of op 27 without gamma
// mixing), four pixels at a time, for the large blits of layer compositing.
// Returns how many pixels it did (a multiple of 4); the span does the rest.
// It gives the span's bits exactly:
// - the general formula covers the span's shortcuts: a transparent source
//   gives A = 255 d and the channels back unchanged; a transparent
//   destination gives A = e and the source colour with alpha div255(s o); an
//   opaque source at full opacity gives A = 65025 and the source word; only
//   the opaque destination takes the keep-alpha mix instead, and A = 0
//   leaves the pixel;
// - every product and sum is an integer below 2^24, so exact in float;
// - the quotient n / A (n <= 255 A) is the float division truncated: a
//   quotient that is not whole lies at least 1 / A >= 1 / 65280 below the
//   next integer k <= 255, more than half the spacing of the floats just
//   below k (that half is at most 2^-17), so the correctly rounded division
//   never reaches k.
// Opacity 0 is left to the span (it writes the colour of a transparent
// source onto a transparent destination).
// Kept out of line: inlined into the scalar span it lost a quarter of its
// speed to register pressure.
__attribute__((noinline)) int blendRowNormalOverSse2(uint32_t* dst, const uint32_t* src,
                                                     int count, int o)
{
    const __m128i one = _mm_set1_epi32(1);
    const __m128i byteMask = _mm_set1_epi32(0xFF);
    const __m128i opaque = _mm_set1_epi32(255);
    const __m128i alphaBits = _mm_set1_epi32(int(0xFF000000u));
    const __m128i one16 = _mm_set1_epi16(1);
    const __m128i opaque16 = _mm_set1_epi16(255);
    const __m128 opacity = _mm_set1_ps(float(o));
    const __m128 f255 = _mm_set1_ps(255.0f);
    const __m128 fOne = _mm_set1_ps(1.0f);
    auto div255v = [&](__m128i x) {
        const __m128i x1 = _mm_add_epi32(x, one);
        return _mm_srli_epi32(_mm_add_epi32(x1, _mm_srli_epi32(x1, 8)), 8);
    };
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        const __m128i sa = _mm_srli_epi32(s, 24);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(sa, _mm_setzero_si128())) == 0xFFFF)
            continue; // transparent source pixels leave the destination
        const __m128i da = _mm_srli_epi32(d, 24);
        const __m128 daf = _mm_cvtepi32_ps(da);
        const __m128 ef = _mm_mul_ps(_mm_cvtepi32_ps(sa), opacity);
        const __m128i f = div255v(_mm_cvttps_epi32(ef));
        const __m128 ff = _mm_cvtepi32_ps(f);
        const __m128 gf = _mm_sub_ps(f255, ff);
        const __m128i d8 = _mm_srli_epi32(d, 8), s8 = _mm_srli_epi32(s, 8);
        const __m128i d16 = _mm_srli_epi32(d, 16), s16 = _mm_srli_epi32(s, 16);
        // The keep-alpha mix div255(c_d (255 - f) + c_s f) of all channels in
        // 16-bit lanes (every product and sum stays below 65536); the alpha
        // lanes are overwritten with 255.
        auto keepPixels = [&] {
            const __m128i f16 = _mm_packs_epi32(f, f);            // f0 f1 f2 f3 f0 f1 f2 f3
            const __m128i f16x2 = _mm_unpacklo_epi16(f16, f16);   // f0 f0 f1 f1 f2 f2 f3 f3
            const __m128i fLo = _mm_unpacklo_epi32(f16x2, f16x2); // pixels 0 and 1
            const __m128i fHi = _mm_unpackhi_epi32(f16x2, f16x2); // pixels 2 and 3
            const __m128i zero = _mm_setzero_si128();
            auto mix = [&](__m128i dc, __m128i sc, __m128i fw) {
                const __m128i x = _mm_add_epi16(_mm_mullo_epi16(dc, _mm_sub_epi16(opaque16, fw)),
                                                _mm_mullo_epi16(sc, fw));
                const __m128i x1 = _mm_add_epi16(x, one16);
                return _mm_srli_epi16(_mm_add_epi16(x1, _mm_srli_epi16(x1, 8)), 8);
            };
            const __m128i lo = mix(_mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi8(s, zero), fLo);
            const __m128i hi = mix(_mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi8(s, zero), fHi);
            return _mm_or_si128(_mm_packus_epi16(lo, hi), alphaBits);
        };
        const __m128i useKeep = _mm_cmpeq_epi32(da, opaque);
        if (_mm_movemask_epi8(useKeep) == 0xFFFF) {
            // An opaque destination: only the keep-alpha mix.
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), keepPixels());
            continue;
        }
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(da, _mm_setzero_si128())) == 0xFFFF) {
            // A transparent destination takes the source colour with alpha
            // div255(s o), except under a transparent source (A = 0).
            const __m128i taken = _mm_or_si128(_mm_andnot_si128(alphaBits, s),
                                               _mm_slli_epi32(f, 24));
            const __m128i keepDest = _mm_cmpeq_epi32(sa, _mm_setzero_si128());
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i),
                             _mm_or_si128(_mm_and_si128(keepDest, d),
                                          _mm_andnot_si128(keepDest, taken)));
            continue;
        }
        const __m128 wf = _mm_mul_ps(gf, daf);
        const __m128 af = _mm_sub_ps(_mm_add_ps(ef, _mm_mul_ps(f255, daf)), _mm_mul_ps(ff, daf));
        const __m128i a = _mm_cvttps_epi32(af);
        const __m128 divisor = _mm_max_ps(af, fOne);
        // The over quotient of one channel, floor((c_d w + c_s e) / A).
        auto overChannel = [&](__m128i dcBits, __m128i scBits) {
            const __m128 dc = _mm_cvtepi32_ps(_mm_and_si128(dcBits, byteMask));
            const __m128 sc = _mm_cvtepi32_ps(_mm_and_si128(scBits, byteMask));
            const __m128 n = _mm_add_ps(_mm_mul_ps(dc, wf), _mm_mul_ps(sc, ef));
            return _mm_cvttps_epi32(_mm_div_ps(n, divisor));
        };
        const __m128i over = _mm_or_si128(
            _mm_or_si128(_mm_slli_epi32(div255v(a), 24), _mm_slli_epi32(overChannel(d16, s16), 16)),
            _mm_or_si128(_mm_slli_epi32(overChannel(d8, s8), 8), overChannel(d, s)));
        __m128i result = over;
        if (_mm_movemask_epi8(useKeep) != 0) {
            const __m128i keep = keepPixels();
            result = _mm_or_si128(_mm_and_si128(useKeep, keep), _mm_andnot_si128(useKeep, over));
        }
        const __m128i unchanged = _mm_cmpeq_epi32(a, _mm_setzero_si128());
        result = _mm_or_si128(_mm_and_si128(unchanged, d), _mm_andnot_si128(unchanged, result));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), result);
    }
    return i;
}
#else
int blendRowNormalOverSse2(uint32_t*, const uint32_t*, int, int)
{
    return 0;
}
#endif

int blendRowNormalOverColour(uint32_t* dst, uint32_t colour, int count, int opacity)
{
    // The source row, a whole number of every row's vectors long so that
    // only the last piece leaves pixels over.
    constexpr int kPiece = 128;
    uint32_t source[kPiece];
    std::fill_n(source, kPiece, colour);
    int done = 0;
    while (done < count) {
        const int n = std::min(count - done, kPiece);
        uint32_t* p = dst + done;
        int i = blendRowNormalOverAvx512(p, source, n, opacity);
        i += blendRowNormalOverAvx2(p + i, source + i, n - i, opacity);
        i += blendRowNormalOverSse2(p + i, source + i, n - i, opacity);
        done += i;
        if (i < n)
            break;
    }
    return done;
}

namespace {

// Op 27: normal source-over. Without gamma mixing, the widest vector row the
// processor runs takes the row, the narrower ones what is left of a whole
// vector of theirs, and the scalar loop the rest. sixteen and eight: the
// rows for a destination from memory or for one already in the cache.
using TNormalOverRow = int (*)(uint32_t*, const uint32_t*, int, int);
template <TNormalOverRow sixteen, TNormalOverRow eight>
void color32To32NormalOverWith(const TBlendParam32& param, uint32_t* dst, const uint32_t* src,
                               int count)
{
    const int o = param.opacity;
    const uint8_t* gamma;
    const uint8_t* inverse;
    int i = 0;
    if (!gammaTables(param, gamma, inverse) && o != 0) {
        i = sixteen(dst, src, count, o);
        i += eight(dst + i, src + i, count - i, o);
        i += blendRowNormalOverSse2(dst + i, src + i, count - i, o);
    }
    span_to32_detail::colorTo32NormalOverFrom(i, param, dst, src, count, gamma, inverse);
}

constexpr auto color32To32NormalOver =
    color32To32NormalOverWith<blendRowNormalOverAvx512, blendRowNormalOverAvx2>;
constexpr auto color32To32NormalOverCachedDst =
    color32To32NormalOverWith<blendRowNormalOverAvx512CachedDst, blendRowNormalOverAvx2CachedDst>;

// Op 61: normal keeping the alpha, except where the source is the key.
void color32To32SkipKey(const TBlendParam32& param, uint32_t* dst, const uint32_t* src, int count)
{
    const unsigned o = param.opacity;
    const uint32_t key = param.keyColor;
    for (int i = 0; i < count; ++i) {
        if (src[i] != key)
            pixelBlend32Normal(dst[i], src[i], o);
    }
}

// Op 62: the param's colour composited through the source alpha.
void color32To32ColorBySourceAlpha(const TBlendParam32& param, uint32_t* dst,
                                   const uint32_t* src, int count)
{
    const uint32_t c = param.color;
    for (int i = 0; i < count; ++i) {
        const unsigned s = src[i] >> 24;
        if (s != 0)
            pixelBlend32NormalOver(dst[i], c, s);
    }
}

void fillSpan32Write(const TBlendParam32& param, uint32_t* row, int x, int count)
{
    uint32_t* p = row + x;
    const uint32_t c = param.color;
    // A colour of four equal bytes (clearing to transparent above all: the
    // view's overlay is cleared whole on every tick of the ants) is a byte
    // fill, which the library does at memory speed; the loop below is not
    // vectorised.
    if (c == (c & 0xFFu) * 0x01010101u) {
        std::memset(p, int(c & 0xFFu), size_t(count) * sizeof(uint32_t));
        return;
    }
    for (int i = 0; i < count; ++i)
        p[i] = c;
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
    int i = 0;
    // Longer spans of a colour with some alpha through the vector rows (a
    // clear colour would leave a clear pixel's colour channels, which this
    // loop sets).
    if (ca != 0 && o != 0 && count >= 16)
        i = blendRowNormalOverColour(p, c, count, o);
    for (; i < count; ++i) {
        const uint32_t da = p[i] >> 24;
        if (da == 0)
            p[i] = onEmpty;
        else if (da == 255)
            pixelBlend32Normal(p[i], c, unsigned(o));
        else
            pixelBlend32NormalOver(p[i], c, unsigned(o));
    }
}

// Ops 28, 30 and 31: the over pattern with the fixed colour (no test for an
// empty source).
template <TPixelBlend32Func Over, TPixelBlend32Func Keep>
void fillSpan32Over(const TBlendParam32& param, uint32_t* row, int x, int count)
{
    uint32_t* p = row + x;
    for (int i = 0; i < count; ++i)
        overPixel32<uint32_t, Over, Keep>(p[i], param.color, param.opacity);
}

} // namespace

TSpanColor32To32Func spanOpColor32To32(const TBlendParam32& param)
{
    if (const TSpanColor32To32Func mode = span_to32_detail::colorTo32ModeSpan<uint32_t>(param.op))
        return mode;
    switch (param.op) {
    case kBlendAnd:
        return color32To32And;
    case kBlendOr:
        return color32To32Or;
    case kBlendNormal:
        return span_to32_detail::colorTo32Normal<uint32_t>;
    case kBlendNormalOver:
        return color32To32NormalOver;
    case kBlendErase:
        return colorTo32Erase<uint32_t, false, false>;
    case kBlendEraseOutside:
        return colorTo32Erase<uint32_t, true, false>;
    case kBlendEraseProportional:
        return colorTo32Erase<uint32_t, false, true>;
    case kBlendSkipKey:
        return color32To32SkipKey;
    case kBlendColorBySourceAlpha:
        return color32To32ColorBySourceAlpha;
    case kBlendCopy:
    default:
        return color32To32Copy;
    }
}

TSpanColor32To32Func spanOpColor32To32CachedDst(const TBlendParam32& param)
{
    const TSpanColor32To32Func fn = spanOpColor32To32(param);
    return fn == color32To32NormalOver ? color32To32NormalOverCachedDst : fn;
}

VEMO_SPAN_FAMILY_FACES(Color32To32, TBlendParam32, uint32_t, uint32_t)

TFillSpan32Func fillSpanOp32(const TBlendParam32& param)
{
    switch (param.op) {
    case kBlendNormal:
        return fillSpan32Normal;
    case kBlendNormalOver:
        return fillSpan32NormalOver;
    case kBlendAddOver:
        return fillSpan32Over<pixelBlend32AddOver, pixelBlend32Add>;
    case kBlendSubOver:
        return fillSpan32Over<pixelBlend32SubOver, pixelBlend32Sub>;
    case kBlendMulOver:
        return fillSpan32Over<pixelBlend32MulOver, pixelBlend32Mul>;
    case kBlendCopy:
    default:
        return fillSpan32Write;
    }
}

void fillSpan32(const TBlendParam32& param, uint32_t* row, int x, int count)
{
    fillSpanRow(&fillSpanOp32, param, row, x, count);
}

void fillSpanAA32(const TBlendParam32& param, uint32_t* row, int width, double x0, double x1)
{
    TAntialiasedSpan span;
    if (row == nullptr || !antialiasedSpan(width, x0, x1, span))
        return;
    const uint32_t c = param.color;
    paintAntialiasedSpan(
        span, param.opacity, [&](int x, uint32_t a) { pixelBlend32NormalOver(row[x], c, a); },
        [&](int x, uint32_t a) {
            if ((row[x] >> 24) == 255)
                pixelBlend32Normal(row[x], c, a);
            else
                pixelBlend32NormalOver(row[x], c, a);
        });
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
