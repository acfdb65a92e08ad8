#include "filter/colour_adjust_avx2.h"

#include "core/cpu_avx2.h"

#ifdef VEMO_AVX2_BUILD
#include <immintrin.h>
#endif

namespace vemo {

bool colourAdjustHaveAvx2() { return cpuHasAvx2(); }

#ifdef VEMO_AVX2_BUILD

VEMO_AVX2_BEGIN

// Named, so that the helpers meet no others when sources are built together.
namespace colour_lanes {

// The four 64-bit lane masks of a comparison as four 32-bit lane masks.
inline __m128 narrow(__m256d mask)
{
    const __m256i low = _mm256_permutevar8x32_epi32(_mm256_castpd_si256(mask), _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7));
    return _mm_castsi128_ps(_mm256_castsi256_si128(low));
}

// Lane-wise a ? b : c.
inline __m256d pick(__m256d a, __m256d b, __m256d c) { return _mm256_blendv_pd(c, b, a); }
inline __m128 pick(__m128 a, __m128 b, __m128 c) { return _mm_blendv_ps(c, b, a); }

inline __m256 pick(__m256 a, __m256 b, __m256 c) { return _mm256_blendv_ps(c, b, a); }

// hueRampValue of blend/color_model, eight lanes. The rising and the
// falling edge share one division: each lane takes the edge its hue is on
// before dividing, the same arithmetic as the one edge it would keep.
__m256 hueRamp(__m256 low, __m256 high, __m256 hue)
{
    const __m256 k0 = _mm256_setzero_ps(), k60 = _mm256_set1_ps(60.0f), k180 = _mm256_set1_ps(180.0f),
                 k240 = _mm256_set1_ps(240.0f), k360 = _mm256_set1_ps(360.0f);
    hue = pick(_mm256_cmp_ps(hue, k360, _CMP_GT_OS), _mm256_sub_ps(hue, k360),
               pick(_mm256_cmp_ps(hue, k0, _CMP_LT_OS), _mm256_add_ps(hue, k360), hue));
    const __m256 spread = _mm256_sub_ps(high, low);
    const __m256 rising = _mm256_cmp_ps(hue, k60, _CMP_LT_OS);
    const __m256 along = pick(rising, hue, _mm256_sub_ps(k240, hue));
    const __m256 edge = _mm256_add_ps(low, _mm256_div_ps(_mm256_mul_ps(spread, along), k60));
    return pick(rising, edge,
                pick(_mm256_cmp_ps(hue, k180, _CMP_LT_OS), high,
                     pick(_mm256_cmp_ps(hue, k240, _CMP_LT_OS), edge, low)));
}

// The level of a channel of 0..1: trunc(c 255 + 1e-4), 0 for anything not
// above 0, at most 255.
__m128i level255(__m128 channel)
{
    const __m256d v = _mm256_add_pd(_mm256_mul_pd(_mm256_cvtps_pd(channel), _mm256_set1_pd(255.0)),
                                    _mm256_set1_pd(1e-4));
    const __m256d kept = pick(_mm256_cmp_pd(v, _mm256_set1_pd(255.0), _CMP_GE_OQ), _mm256_set1_pd(255.0), v);
    const __m256d positive = _mm256_and_pd(kept, _mm256_cmp_pd(v, _mm256_setzero_pd(), _CMP_GT_OQ));
    return _mm256_cvttpd_epi32(positive);
}

__m256i level255(__m256 channel)
{
    return _mm256_set_m128i(level255(_mm256_extractf128_ps(channel, 1)), level255(_mm256_castps256_ps128(channel)));
}

// rgb32ToHls of four pixels, in double precision as there, each result
// then taken to single precision.
void toHlsFour(__m128i p, __m128& hue, __m128& light, __m128& sat)
{
    const __m128i low8 = _mm_set1_epi32(0xFF);
    const __m256d k255 = _mm256_set1_pd(255.0);
    const __m256d r = _mm256_div_pd(_mm256_cvtepi32_pd(_mm_and_si128(_mm_srli_epi32(p, 16), low8)), k255);
    const __m256d g = _mm256_div_pd(_mm256_cvtepi32_pd(_mm_and_si128(_mm_srli_epi32(p, 8), low8)), k255);
    const __m256d b = _mm256_div_pd(_mm256_cvtepi32_pd(_mm_and_si128(p, low8)), k255);
    // std::max (a < b ? b : a) and std::min (b < a ? b : a) of values that
    // are never NaN: the vector forms give the same.
    const __m256d mx = _mm256_max_pd(r, _mm256_max_pd(g, b));
    const __m256d mn = _mm256_min_pd(r, _mm256_min_pd(g, b));
    const __m256d sum = _mm256_add_pd(mx, mn);
    const __m256d l = _mm256_mul_pd(sum, _mm256_set1_pd(0.5));
    const __m256d grey = _mm256_cmp_pd(mx, mn, _CMP_EQ_OQ);
    const __m256d d = _mm256_sub_pd(mx, mn);
    const __m256d lowHalf = _mm256_cmp_pd(l, _mm256_set1_pd(0.5), _CMP_LE_OQ);
    const __m256d s = _mm256_div_pd(d, pick(lowHalf, sum, _mm256_sub_pd(_mm256_set1_pd(2.0), sum)));
    // The hue: the red sector takes no offset at all (adding 0 would turn a
    // -0 into 0).
    const __m256d redMax = _mm256_cmp_pd(r, mx, _CMP_EQ_OQ);
    const __m256d greenMax = _mm256_cmp_pd(g, mx, _CMP_EQ_OQ);
    const __m256d numerator = pick(redMax, _mm256_sub_pd(g, b),
                                   pick(greenMax, _mm256_sub_pd(b, r), _mm256_sub_pd(r, g)));
    const __m256d q = _mm256_div_pd(numerator, d);
    __m256d h = pick(redMax, q, _mm256_add_pd(q, pick(greenMax, _mm256_set1_pd(2.0), _mm256_set1_pd(4.0))));
    h = _mm256_mul_pd(h, _mm256_set1_pd(60.0));
    h = pick(_mm256_cmp_pd(h, _mm256_setzero_pd(), _CMP_LT_OQ), _mm256_add_pd(h, _mm256_set1_pd(360.0)), h);
    const __m128 greyF = narrow(grey);
    hue = _mm_andnot_ps(greyF, _mm256_cvtpd_ps(h));
    sat = _mm_andnot_ps(greyF, _mm256_cvtpd_ps(s));
    light = _mm256_cvtpd_ps(l);
}

// Eight pixels: to HLS four at a time, the rest eight wide.
__m256i adjustEight(__m256i p, __m256 turn, __m256 lightnessFactor, __m256 saturationFactor)
{
    __m128 hue0, light0, sat0, hue1, light1, sat1;
    toHlsFour(_mm256_castsi256_si128(p), hue0, light0, sat0);
    toHlsFour(_mm256_extracti128_si256(p, 1), hue1, light1, sat1);
    __m256 hue = _mm256_set_m128(hue1, hue0), light = _mm256_set_m128(light1, light0),
           sat = _mm256_set_m128(sat1, sat0);
    // The turn and the factors, in single precision.
    const __m256 k360 = _mm256_set1_ps(360.0f), one = _mm256_set1_ps(1.0f);
    hue = _mm256_add_ps(hue, turn);
    hue = pick(_mm256_cmp_ps(hue, k360, _CMP_GE_OS), _mm256_sub_ps(hue, k360), hue);
    light = _mm256_min_ps(one, _mm256_mul_ps(light, lightnessFactor)); // 1 < x ? 1 : x
    sat = _mm256_min_ps(one, _mm256_mul_ps(sat, saturationFactor));
    // Back to RGB.
    const __m256 m2 = pick(_mm256_cmp_ps(light, _mm256_set1_ps(0.5f), _CMP_LE_OS),
                           _mm256_mul_ps(light, _mm256_add_ps(one, sat)),
                           _mm256_sub_ps(_mm256_add_ps(light, sat), _mm256_mul_ps(light, sat)));
    const __m256 m1 = _mm256_sub_ps(_mm256_mul_ps(_mm256_set1_ps(2.0f), light), m2);
    const __m256 k120 = _mm256_set1_ps(120.0f);
    __m256 rc = hueRamp(m1, m2, _mm256_add_ps(hue, k120));
    __m256 gc = hueRamp(m1, m2, hue);
    __m256 bc = hueRamp(m1, m2, _mm256_sub_ps(hue, k120));
    const __m256 noSat = _mm256_cmp_ps(sat, _mm256_setzero_ps(), _CMP_EQ_OQ);
    const __m256 noHue = _mm256_andnot_ps(noSat, _mm256_cmp_ps(hue, _mm256_set1_ps(-1.0f), _CMP_EQ_OQ));
    rc = _mm256_andnot_ps(noHue, pick(noSat, light, rc));
    gc = _mm256_andnot_ps(noHue, pick(noSat, light, gc));
    bc = _mm256_andnot_ps(noHue, pick(noSat, light, bc));
    const __m256i alpha = _mm256_andnot_si256(_mm256_set1_epi32(0x00FFFFFF), p);
    return _mm256_or_si256(_mm256_or_si256(alpha, _mm256_slli_epi32(level255(rc), 16)),
                           _mm256_or_si256(_mm256_slli_epi32(level255(gc), 8), level255(bc)));
}

// Quotients of 32-bit lanes without a divide: an estimate from a
// reciprocal, then the remainder settles it. The estimate is within one of
// the quotient, so one step up or down makes it exact.

// Settles q, an estimate within one of floor(n / d), for n >= 0, d > 0.
inline __m256i settle(__m256i n, __m256i d, __m256i q)
{
    const __m256i r = _mm256_sub_epi32(n, _mm256_mullo_epi32(q, d));
    q = _mm256_sub_epi32(q, _mm256_cmpgt_epi32(r, _mm256_sub_epi32(d, _mm256_set1_epi32(1)))); // r >= d: one more
    return _mm256_add_epi32(q, _mm256_cmpgt_epi32(_mm256_setzero_si256(), r));                 // r < 0: one less
}

// floor(n / d) for 0 <= n < 2^21 and 0 < d < 2^21 with y about 1 / d (a
// relative error below 2^-21): the single-precision product of two such
// numbers is within one of the quotient.
inline __m256i divideSmall(__m256i n, __m256i d, __m256 y)
{
    const __m256i q = _mm256_cvttps_epi32(_mm256_mul_ps(_mm256_cvtepi32_ps(n), y));
    return settle(n, d, q);
}

// 1 / d for lanes of 1..2^21: the processor's estimate and one Newton step.
inline __m256 reciprocal(__m256i d)
{
    const __m256 f = _mm256_cvtepi32_ps(d);
    const __m256 y = _mm256_rcp_ps(f);
    return _mm256_mul_ps(y, _mm256_sub_ps(_mm256_set1_ps(2.0f), _mm256_mul_ps(f, y)));
}

inline __m256i divideSmall(__m256i n, __m256i d) { return divideSmall(n, d, reciprocal(d)); }

inline __m256i divideSmallBy(__m256i n, int d)
{
    return divideSmall(n, _mm256_set1_epi32(d), _mm256_set1_ps(1.0f / float(d)));
}

// Truncating n / d for any n and a constant d > 0: the estimate through
// doubles, which hold every |n| exactly (2^31 too), settled on |n|. The
// remainder is small, so its wrapped 32-bit form is exact.
inline __m256i divideAnyBy(__m256i n, int d)
{
    const __m256i a = _mm256_abs_epi32(n); // -2^31 stays, to be read as 2^31
    const __m256d y = _mm256_set1_pd(1.0 / double(d)), wrap = _mm256_set1_pd(4294967296.0);
    const auto half = [&](__m128i lanes) {
        __m256d v = _mm256_cvtepi32_pd(lanes);
        v = _mm256_add_pd(v, _mm256_and_pd(_mm256_cmp_pd(v, _mm256_setzero_pd(), _CMP_LT_OQ), wrap));
        return _mm256_cvttpd_epi32(_mm256_mul_pd(v, y));
    };
    const __m256i q = _mm256_set_m128i(half(_mm256_extracti128_si256(a, 1)), half(_mm256_castsi256_si128(a)));
    return _mm256_sign_epi32(settle(a, _mm256_set1_epi32(d), q), n);
}

inline __m256i pickI(__m256i a, __m256i b, __m256i c) { return _mm256_blendv_epi8(c, b, a); }
// rgbToHsv, the turn and the factors, and hsvToRgbInts of THsv32, for
// eight pixels.
__m256i hsvEight(__m256i p, __m256i turn, __m256i sf, __m256i vf)
{
    const __m256i low8 = _mm256_set1_epi32(0xFF), zero = _mm256_setzero_si256();
    const __m256i k1000 = _mm256_set1_epi32(1000);
    const __m256i r = _mm256_and_si256(_mm256_srli_epi32(p, 16), low8);
    const __m256i g = _mm256_and_si256(_mm256_srli_epi32(p, 8), low8);
    const __m256i b = _mm256_and_si256(p, low8);
    const __m256i mx = _mm256_max_epi32(r, _mm256_max_epi32(g, b));
    const __m256i mn = _mm256_min_epi32(r, _mm256_min_epi32(g, b));
    const __m256i c = _mm256_sub_epi32(mx, mn);
    // Lanes that divide by 0 take 1 and are dropped after.
    const __m256i one = _mm256_set1_epi32(1);
    const __m256i black = _mm256_cmpeq_epi32(mx, zero);
    __m256i s = _mm256_andnot_si256(black, divideSmall(_mm256_mullo_epi32(k1000, c), pickI(black, one, mx)));
    const __m256i flat = _mm256_cmpeq_epi32(s, zero);
    const __m256i cc = pickI(flat, one, c);
    // The sector's difference first, so that one division serves all three.
    const __m256i redMax = _mm256_cmpeq_epi32(r, mx), greenMax = _mm256_cmpeq_epi32(g, mx);
    const __m256i difference = pickI(redMax, _mm256_sub_epi32(g, b),
                                     pickI(greenMax, _mm256_sub_epi32(b, r), _mm256_sub_epi32(r, g)));
    const __m256i offset = pickI(redMax, zero, pickI(greenMax, _mm256_set1_epi32(200), _mm256_set1_epi32(400)));
    const __m256i hundredths = _mm256_mullo_epi32(_mm256_set1_epi32(100), difference);
    // Truncated toward 0 like the integer division: the magnitude divided.
    const __m256i ratio = _mm256_sign_epi32(divideSmall(_mm256_abs_epi32(hundredths), cc), hundredths);
    __m256i h = _mm256_mullo_epi32(_mm256_set1_epi32(6), _mm256_add_epi32(ratio, offset));
    h = _mm256_add_epi32(h, _mm256_and_si256(_mm256_cmpgt_epi32(zero, h), _mm256_set1_epi32(3600)));
    h = _mm256_andnot_si256(flat, h); // grey and black: hue 0
    const __m256i v0 = mx;
    // The turn and the factors (any factor: those products may be large).
    h = _mm256_add_epi32(h, turn);
    h = _mm256_sub_epi32(h, _mm256_andnot_si256(_mm256_cmpgt_epi32(_mm256_set1_epi32(3600), h),
                                                _mm256_set1_epi32(3600)));
    s = _mm256_min_epi32(divideAnyBy(_mm256_mullo_epi32(sf, s), 1000), k1000);
    __m256i v = _mm256_min_epi32(divideAnyBy(_mm256_mullo_epi32(vf, v0), 1000), low8);
    s = _mm256_max_epi32(s, zero);
    v = _mm256_max_epi32(v, zero);
    // Back to RGB; from here on every quotient is small and not negative.
    const __m256i noSat = _mm256_cmpeq_epi32(s, zero);
    const __m256i full = _mm256_cmpeq_epi32(h, _mm256_set1_epi32(3600));
    const __m256i pv = divideSmallBy(_mm256_mullo_epi32(_mm256_sub_epi32(k1000, s), v), 1000);
    // Hues of 3600 and more are past the last sector whatever their size.
    const __m256i sector = pickI(_mm256_cmpgt_epi32(zero, h), _mm256_set1_epi32(-1),
                                 divideSmallBy(_mm256_min_epi32(h, _mm256_set1_epi32(3600)), 600));
    const __m256i outside = _mm256_or_si256(_mm256_cmpgt_epi32(zero, sector),
                                            _mm256_cmpgt_epi32(sector, _mm256_set1_epi32(5)));
    const __m256i hs = pickI(outside, zero, h); // keeps the divisions below in range
    const __m256i k100 = _mm256_set1_epi32(100);
    const __m256i f = _mm256_mullo_epi32(
        _mm256_sub_epi32(divideSmallBy(hs, 6), _mm256_mullo_epi32(k100, _mm256_max_epi32(sector, zero))),
        _mm256_set1_epi32(10));
    const __m256i q = divideSmallBy(
        _mm256_mullo_epi32(_mm256_sub_epi32(k1000, divideSmallBy(_mm256_mullo_epi32(s, f), 1000)), v), 1000);
    const __m256i t = divideSmallBy(
        _mm256_mullo_epi32(_mm256_sub_epi32(k1000, divideSmallBy(_mm256_mullo_epi32(s, _mm256_sub_epi32(k1000, f)), 1000)), v),
        1000);
    const auto sectorIs = [&](int k) { return _mm256_cmpeq_epi32(sector, _mm256_set1_epi32(k)); };
    const __m256i s0 = sectorIs(0), s1 = sectorIs(1), s2 = sectorIs(2), s3 = sectorIs(3), s4 = sectorIs(4);
    __m256i rr = pickI(s0, v, pickI(s1, q, pickI(s2, pv, pickI(s3, pv, pickI(s4, t, v)))));
    __m256i gg = pickI(s0, t, pickI(s1, v, pickI(s2, v, pickI(s3, q, pickI(s4, pv, pv)))));
    __m256i bb = pickI(s0, pv, pickI(s1, pv, pickI(s2, t, pickI(s3, v, pickI(s4, v, q)))));
    rr = _mm256_andnot_si256(outside, rr);
    gg = _mm256_andnot_si256(outside, gg);
    bb = _mm256_andnot_si256(outside, bb);
    // Hue 3600 is red; no saturation is grey of the value.
    rr = pickI(full, v, rr);
    gg = pickI(full, pv, gg);
    bb = pickI(full, pv, bb);
    rr = pickI(noSat, v, rr);
    gg = pickI(noSat, v, gg);
    bb = pickI(noSat, v, bb);
    const __m256i alpha = _mm256_andnot_si256(_mm256_set1_epi32(0x00FFFFFF), p);
    return _mm256_or_si256(_mm256_or_si256(alpha, _mm256_slli_epi32(_mm256_and_si256(rr, low8), 16)),
                           _mm256_or_si256(_mm256_slli_epi32(_mm256_and_si256(gg, low8), 8),
                                           _mm256_and_si256(bb, low8)));
}


int adjustRun(const uint32_t* in, uint32_t* out, int count, float turn, float lightness, float saturation)
{
    const __m256 t = _mm256_set1_ps(turn), l = _mm256_set1_ps(lightness), s = _mm256_set1_ps(saturation);
    int done = 0;
    for (; done + 8 <= count; done += 8) {
        const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + done));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + done), adjustEight(p, t, l, s));
    }
    return done;
}

int hsvRun(const uint32_t* in, uint32_t* out, int count, int turn, int saturation, int value)
{
    const __m256i t = _mm256_set1_epi32(turn), s = _mm256_set1_epi32(saturation), v = _mm256_set1_epi32(value);
    int done = 0;
    for (; done + 8 <= count; done += 8) {
        const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + done));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + done), hsvEight(p, t, s, v));
    }
    return done;
}

} // namespace colour_lanes

VEMO_AVX2_END

#endif

int hlsAdjust32Avx2(const uint32_t* in, uint32_t* out, int count, float turn, float lightness,
                    float saturation)
{
#ifdef VEMO_AVX2_BUILD
    if (!cpuHasAvx2())
        return 0;
    return colour_lanes::adjustRun(in, out, count, turn, lightness, saturation);
#else
    (void)in, (void)out, (void)count, (void)turn, (void)lightness, (void)saturation;
    return 0;
#endif
}

int hsvAdjust32Avx2(const uint32_t* in, uint32_t* out, int count, int turn, int saturation, int value)
{
#ifdef VEMO_AVX2_BUILD
    if (!cpuHasAvx2())
        return 0;
    return colour_lanes::hsvRun(in, out, count, turn, saturation, value);
#else
    (void)in, (void)out, (void)count, (void)turn, (void)saturation, (void)value;
    return 0;
#endif
}

} // namespace vemo
