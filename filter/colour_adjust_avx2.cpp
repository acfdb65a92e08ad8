#include "filter/colour_adjust_avx2.h"

#include "core/cpu_avx2.h"

#include <cmath>

#ifdef VEMO_AVX2_BUILD
#include <immintrin.h>
#endif

namespace vemo {

bool colourAdjustHaveAvx2() { return cpuHasAvx2(); }

bool colourAdjustHaveAvx512() { return cpuHasAvx512(); }

#ifdef VEMO_AVX2_BUILD

VEMO_AVX2_BEGIN

// Named, so that the helpers meet no others when sources are built together.
namespace colour_lanes {

// Lane-wise a ? b : c.
inline __m256d pick(__m256d a, __m256d b, __m256d c) { return _mm256_blendv_pd(c, b, a); }

inline __m256 pick(__m256 a, __m256 b, __m256 c) { return _mm256_blendv_ps(c, b, a); }

// The colour `rgb` with the alpha of p.
[[gnu::always_inline]] inline __m256i withAlpha(__m256i p, __m256i rgb)
{
    return _mm256_or_si256(_mm256_andnot_si256(_mm256_set1_epi32(0x00FFFFFF), p), rgb);
}

// The result, or p itself where p's alpha is 0 (pixels the adjustments
// leave, so that a row can be adjusted in place).
[[gnu::always_inline]] inline __m256i keepClear(__m256i p, __m256i result)
{
    const __m256i clear = _mm256_cmpeq_epi32(_mm256_srli_epi32(p, 24), _mm256_setzero_si256());
    return _mm256_blendv_epi8(result, p, clear);
}

// Whether every pixel of p has alpha 0: groups the adjustments skip, so
// that a layer's transparent stretches cost next to nothing.
[[gnu::always_inline]] inline bool allClear(__m256i p)
{
    return _mm256_testz_si256(p, _mm256_set1_epi32(int(0xFF000000u)));
}

// hueRampValue of blend/color_model, eight lanes. The rising and the
// falling edge share one division: each lane takes the edge its hue is on
// before dividing, the same arithmetic as the one edge it would keep.
[[gnu::always_inline]] inline __m256 hueRamp(__m256 low, __m256 high, __m256 hue)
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
[[gnu::always_inline]] inline __m128i level255(__m128 channel)
{
    const __m256d v = _mm256_add_pd(_mm256_mul_pd(_mm256_cvtps_pd(channel), _mm256_set1_pd(255.0)),
                                    _mm256_set1_pd(1e-4));
    const __m256d kept = pick(_mm256_cmp_pd(v, _mm256_set1_pd(255.0), _CMP_GE_OQ), _mm256_set1_pd(255.0), v);
    const __m256d positive = _mm256_and_pd(kept, _mm256_cmp_pd(v, _mm256_setzero_pd(), _CMP_GT_OQ));
    return _mm256_cvttpd_epi32(positive);
}

[[gnu::always_inline]] inline __m256i level255(__m256 channel)
{
    return _mm256_set_m128i(level255(_mm256_extractf128_ps(channel, 1)), level255(_mm256_castps256_ps128(channel)));
}

// The same in single precision, eight lanes at once, with the lanes it
// cannot vouch for. c 255 + 1e-4 rounded twice to floats is within 2^-16 of
// its double value while c 255 is below 256 (and above that, or below 0,
// either gives 255 or 0 alike); so only a sum within 2^-15 of an integer
// could truncate apart, and those lanes are marked for the double form.
// The nudge keeps the channels that are whole levels (a grey's, most of a
// picture's) a ten-thousandth clear of that.
[[gnu::always_inline]] inline __m256i level255Fast(__m256 channel, __m256& unsure)
{
    const __m256 v = _mm256_add_ps(_mm256_mul_ps(channel, _mm256_set1_ps(255.0f)), _mm256_set1_ps(1e-4f));
    const __m256i k = _mm256_cvttps_epi32(v);
    const __m256 fraction = _mm256_sub_ps(v, _mm256_cvtepi32_ps(k)); // exact but for k 0 or out of range
    unsure = _mm256_or_ps(unsure, _mm256_or_ps(_mm256_cmp_ps(fraction, _mm256_set1_ps(0x1p-15f), _CMP_LT_OQ),
                                               _mm256_cmp_ps(fraction, _mm256_set1_ps(1.0f - 0x1p-15f), _CMP_GT_OQ)));
    return _mm256_max_epi32(_mm256_min_epi32(k, _mm256_set1_epi32(255)), _mm256_setzero_si256());
}

// The levels of three channels, as level255 gives them.
[[gnu::always_inline]] inline __m256i levelsOfThree(__m256 r, __m256 g, __m256 b)
{
    __m256 unsure = _mm256_setzero_ps();
    __m256i lr = level255Fast(r, unsure), lg = level255Fast(g, unsure), lb = level255Fast(b, unsure);
    if (__builtin_expect(_mm256_movemask_ps(unsure) != 0, 0)) {
        lr = level255(r);
        lg = level255(g);
        lb = level255(b);
    }
    return _mm256_or_si256(_mm256_slli_epi32(lr, 16), _mm256_or_si256(_mm256_slli_epi32(lg, 8), lb));
}

// rgb32ToHls of eight pixels in single precision. Each result there is a
// double-precision value within a few units of its 53rd bit of a quotient
// of two small integers, taken to single precision; here it is that
// quotient divided once in single precision, correctly rounded. The two
// agree unless the quotient lay within 2^-50 of the middle between two
// floats, and no quotient with a divisor below 511 and a dividend below
// 2^17 lies nearer than 2^-33 to one; a test checks every colour.
[[gnu::always_inline]] inline void toHlsEight(__m256i p, __m256& hue, __m256& light, __m256& sat)
{
    // Every value below is a whole number under 2^24, so exact in a float.
    const __m256i low8 = _mm256_set1_epi32(0xFF);
    const __m256 r = _mm256_cvtepi32_ps(_mm256_and_si256(_mm256_srli_epi32(p, 16), low8));
    const __m256 g = _mm256_cvtepi32_ps(_mm256_and_si256(_mm256_srli_epi32(p, 8), low8));
    const __m256 b = _mm256_cvtepi32_ps(_mm256_and_si256(p, low8));
    const __m256 mx = _mm256_max_ps(r, _mm256_max_ps(g, b));
    const __m256 mn = _mm256_min_ps(r, _mm256_min_ps(g, b));
    const __m256 sum = _mm256_add_ps(mx, mn), d = _mm256_sub_ps(mx, mn);
    const __m256 zero = _mm256_setzero_ps(), one = _mm256_set1_ps(1.0f);
    // (mx + mn) / 510.
    light = _mm256_div_ps(sum, _mm256_set1_ps(510.0f));
    // d / (mx + mn) up to half lightness, d / (510 - mx - mn) above; the
    // grey lanes (d 0) divide by at least 1 and are dropped.
    const __m256 lowHalf = _mm256_cmp_ps(sum, _mm256_set1_ps(255.0f), _CMP_LE_OQ);
    const __m256 below = pick(lowHalf, sum, _mm256_sub_ps(_mm256_set1_ps(510.0f), sum));
    const __m256 grey = _mm256_cmp_ps(d, zero, _CMP_EQ_OQ);
    sat = _mm256_andnot_ps(grey, _mm256_div_ps(d, _mm256_max_ps(below, one)));
    // 60 (n / d + sector) in degrees, 360 more below 0, as one quotient:
    // (60 n + 60 sector d + 360 d) / d.
    const __m256 redMax = _mm256_cmp_ps(r, mx, _CMP_EQ_OQ), greenMax = _mm256_cmp_ps(g, mx, _CMP_EQ_OQ);
    const __m256 n = pick(redMax, _mm256_sub_ps(g, b), pick(greenMax, _mm256_sub_ps(b, r), _mm256_sub_ps(r, g)));
    const __m256 sector = pick(redMax, zero, pick(greenMax, _mm256_set1_ps(120.0f), _mm256_set1_ps(240.0f)));
    __m256 top = _mm256_add_ps(_mm256_mul_ps(_mm256_set1_ps(60.0f), n), _mm256_mul_ps(sector, d));
    top = _mm256_add_ps(top, _mm256_and_ps(_mm256_cmp_ps(top, zero, _CMP_LT_OQ),
                                           _mm256_mul_ps(_mm256_set1_ps(360.0f), d)));
    hue = _mm256_andnot_ps(grey, _mm256_div_ps(top, _mm256_max_ps(d, one)));
}

// Eight pixels: to HLS, the turn and the factors, back to RGB.
[[gnu::always_inline]] inline __m256i adjustEight(__m256i p, __m256 turn, __m256 lightnessFactor, __m256 saturationFactor)
{
    __m256 hue, light, sat;
    toHlsEight(p, hue, light, sat);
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
    return withAlpha(p, levelsOfThree(rc, gc, bc));
}

// Quotients of small lanes not below 0 without the integer divide the
// instructions lack.

// n / d truncated, for 0 <= n < 2^24 and 0 < d < 256 with n / d below
// 1024: the single-precision quotient, correctly rounded, is the integer
// quotient plus r / d, at least 1/d below the next integer, and rounding
// moves it by at most 2^-14.
[[gnu::always_inline]] inline __m256i quotient(__m256 n, __m256 d) { return _mm256_cvttps_epi32(_mm256_div_ps(n, d)); }
inline __m256i quotient(__m256i n, __m256i d) { return quotient(_mm256_cvtepi32_ps(n), _mm256_cvtepi32_ps(d)); }

// n / d truncated for a constant d of 2..1000 and 0 <= n <= 2^20, by the
// reciprocal of d rounded up (`up`): n up is at least the quotient, and its
// excess (under 2^-13 from the reciprocal, 2^-15 from the rounding) stays
// below the 1/d that a remainder leaves to the next integer.
[[gnu::always_inline]] inline __m256i quotientBy(__m256i n, __m256 up) { return _mm256_cvttps_epi32(_mm256_mul_ps(_mm256_cvtepi32_ps(n), up)); }

inline __m256i pickI(__m256i a, __m256i b, __m256i c) { return _mm256_blendv_epi8(c, b, a); }

struct THsvLanes {
    __m256i turn, saturation, value;
    __m256 by6, by600, by1000;
};

// rgbToHsv of eight pixels, its hue, saturation and value.
[[gnu::always_inline]] inline void hsvOfEight(__m256i p, __m256i& h, __m256i& s, __m256i& v)
{
    const __m256i low8 = _mm256_set1_epi32(0xFF), zero = _mm256_setzero_si256(), one = _mm256_set1_epi32(1);
    const __m256i r = _mm256_and_si256(_mm256_srli_epi32(p, 16), low8);
    const __m256i g = _mm256_and_si256(_mm256_srli_epi32(p, 8), low8);
    const __m256i b = _mm256_and_si256(p, low8);
    const __m256i mx = _mm256_max_epi32(r, _mm256_max_epi32(g, b));
    const __m256i mn = _mm256_min_epi32(r, _mm256_min_epi32(g, b));
    const __m256i c = _mm256_sub_epi32(mx, mn);
    // Lanes that would divide by 0 divide by 1; black has c 0 and so s 0.
    s = quotient(_mm256_mul_ps(_mm256_cvtepi32_ps(c), _mm256_set1_ps(1000.0f)),
                 _mm256_cvtepi32_ps(_mm256_max_epi32(mx, one)));
    const __m256i flat = _mm256_cmpeq_epi32(s, zero);
    // The sector's difference first, so that one division serves all three.
    const __m256i redMax = _mm256_cmpeq_epi32(r, mx), greenMax = _mm256_cmpeq_epi32(g, mx);
    const __m256i difference = pickI(redMax, _mm256_sub_epi32(g, b),
                                     pickI(greenMax, _mm256_sub_epi32(b, r), _mm256_sub_epi32(r, g)));
    const __m256i offset = pickI(redMax, zero, pickI(greenMax, _mm256_set1_epi32(200), _mm256_set1_epi32(400)));
    // Truncated toward 0 like the integer division: the magnitude divided.
    const __m256 hundredths = _mm256_mul_ps(_mm256_cvtepi32_ps(_mm256_abs_epi32(difference)), _mm256_set1_ps(100.0f));
    const __m256i ratio = _mm256_sign_epi32(quotient(hundredths, _mm256_cvtepi32_ps(_mm256_max_epi32(c, one))),
                                            difference);
    const __m256i sixth = _mm256_add_epi32(ratio, offset);
    h = _mm256_add_epi32(_mm256_slli_epi32(sixth, 2), _mm256_slli_epi32(sixth, 1)); // 6 times
    h = _mm256_add_epi32(h, _mm256_and_si256(_mm256_cmpgt_epi32(zero, h), _mm256_set1_epi32(3600)));
    h = _mm256_andnot_si256(flat, h); // grey and black: hue 0
    v = mx;
}

// rgbToHsv, the turn and the factors, and hsvToRgbInts of THsv32, for
// eight pixels.
[[gnu::always_inline]] inline __m256i hsvEight(__m256i p, const THsvLanes& k)
{
    const __m256i low8 = _mm256_set1_epi32(0xFF), zero = _mm256_setzero_si256();
    const __m256i k1000 = _mm256_set1_epi32(1000);
    __m256i h, s, v;
    hsvOfEight(p, h, s, v);
    // The turn and the factors. A product of any factor may be large or
    // below 0 (wrapped as the plain one's): past 1001 thousandths the
    // saturation is 1000 and past 256 the value 255 whatever it is, and
    // below 0 both are 0, so the product is held to that range first.
    h = _mm256_add_epi32(h, k.turn);
    h = _mm256_sub_epi32(h, _mm256_andnot_si256(_mm256_cmpgt_epi32(_mm256_set1_epi32(3600), h),
                                                _mm256_set1_epi32(3600)));
    const auto held = [&](__m256i n, int most) {
        return _mm256_max_epi32(_mm256_min_epi32(n, _mm256_set1_epi32(most)), zero);
    };
    s = _mm256_min_epi32(quotientBy(held(_mm256_mullo_epi32(k.saturation, s), 1001000), k.by1000), k1000);
    v = _mm256_min_epi32(quotientBy(held(_mm256_mullo_epi32(k.value, v), 256000), k.by1000), low8);
    // Back to RGB; from here on every quotient is small and not negative.
    const __m256i noSat = _mm256_cmpeq_epi32(s, zero);
    const __m256i full = _mm256_cmpeq_epi32(h, _mm256_set1_epi32(3600));
    const __m256i pv = quotientBy(_mm256_mullo_epi32(_mm256_sub_epi32(k1000, s), v), k.by1000);
    // Hues of 3600 and more are past the last sector whatever their size.
    const __m256i sector = pickI(_mm256_cmpgt_epi32(zero, h), _mm256_set1_epi32(-1),
                                 quotientBy(_mm256_min_epi32(h, _mm256_set1_epi32(3600)), k.by600));
    const __m256i outside = _mm256_or_si256(_mm256_cmpgt_epi32(zero, sector),
                                            _mm256_cmpgt_epi32(sector, _mm256_set1_epi32(5)));
    const __m256i hs = pickI(outside, zero, h); // keeps the divisions below in range
    const __m256i k100 = _mm256_set1_epi32(100);
    const __m256i f = _mm256_mullo_epi32(
        _mm256_sub_epi32(quotientBy(hs, k.by6), _mm256_mullo_epi32(k100, _mm256_max_epi32(sector, zero))),
        _mm256_set1_epi32(10));
    const auto scaled = [&](__m256i part) { // (1000 - s part / 1000) v / 1000
        const __m256i kept = _mm256_sub_epi32(k1000, quotientBy(_mm256_mullo_epi32(s, part), k.by1000));
        return quotientBy(_mm256_mullo_epi32(kept, v), k.by1000);
    };
    const __m256i q = scaled(f);
    const __m256i t = scaled(_mm256_sub_epi32(k1000, f));
    const auto sectorIs = [&](int n) { return _mm256_cmpeq_epi32(sector, _mm256_set1_epi32(n)); };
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
    return withAlpha(p, _mm256_or_si256(_mm256_slli_epi32(_mm256_and_si256(rr, low8), 16),
                                        _mm256_or_si256(_mm256_slli_epi32(_mm256_and_si256(gg, low8), 8),
                                                        _mm256_and_si256(bb, low8))));
}

template <bool leaveClear>
int adjustRun(const uint32_t* in, uint32_t* out, int count, float turn, float lightness, float saturation)
{
    const __m256 t = _mm256_set1_ps(turn), l = _mm256_set1_ps(lightness), s = _mm256_set1_ps(saturation);
    int done = 0;
    for (; done + 8 <= count; done += 8) {
        const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + done));
        if (leaveClear && allClear(p)) {
            if (out != in)
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + done), p);
            continue;
        }
        const __m256i q = adjustEight(p, t, l, s);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + done), leaveClear ? keepClear(p, q) : q);
    }
    return done;
}

// The smallest float not below 1 / d.
float reciprocalUp(int d)
{
    float m = 1.0f / float(d);
    if (double(m) * double(d) < 1.0) // exact: 24 bits times at most 10
        m = std::nextafter(m, 1.0f);
    return m;
}

template <bool leaveClear>
int hsvRun(const uint32_t* in, uint32_t* out, int count, int turn, int saturation, int value)
{
    static const float by6 = reciprocalUp(6), by600 = reciprocalUp(600), by1000 = reciprocalUp(1000);
    const THsvLanes k{_mm256_set1_epi32(turn), _mm256_set1_epi32(saturation), _mm256_set1_epi32(value),
                      _mm256_set1_ps(by6), _mm256_set1_ps(by600), _mm256_set1_ps(by1000)};
    int done = 0;
    for (; done + 8 <= count; done += 8) {
        const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + done));
        if (leaveClear && allClear(p)) {
            if (out != in)
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + done), p);
            continue;
        }
        const __m256i q = hsvEight(p, k);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + done), leaveClear ? keepClear(p, q) : q);
    }
    return done;
}

int hlsOfRun(const uint32_t* in, float* hue, float* light, float* sat, int count)
{
    int done = 0;
    for (; done + 8 <= count; done += 8) {
        __m256 h, l, s;
        toHlsEight(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + done)), h, l, s);
        _mm256_storeu_ps(hue + done, h);
        _mm256_storeu_ps(light + done, l);
        _mm256_storeu_ps(sat + done, s);
    }
    return done;
}

int hsvOfRun(const uint32_t* in, int* hue, int* sat, int* value, int count)
{
    int done = 0;
    for (; done + 8 <= count; done += 8) {
        __m256i h, s, v;
        hsvOfEight(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + done)), h, s, v);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(hue + done), h);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(sat + done), s);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(value + done), v);
    }
    return done;
}

int levelsRun(const float* c, int* out, int count)
{
    int done = 0;
    for (; done + 8 <= count; done += 8) {
        const __m256 v = _mm256_loadu_ps(c + done);
        // One channel's levels through the three-channel form.
        const __m256i l = _mm256_and_si256(levelsOfThree(_mm256_setzero_ps(), _mm256_setzero_ps(), v),
                                           _mm256_set1_epi32(0xFF));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + done), l);
    }
    return done;
}

int quotientsByRun(const int* n, int* q, int count, int d)
{
    const __m256 up = _mm256_set1_ps(reciprocalUp(d));
    int done = 0;
    for (; done + 8 <= count; done += 8)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(q + done),
                            quotientBy(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(n + done)), up));
    return done;
}

} // namespace colour_lanes

VEMO_AVX2_END

VEMO_AVX512_BEGIN

// The sixteen-lane forms: the eight-lane arithmetic above step for step, so
// every lane gives the same bits; the lane tests are masks. Plain functions
// only here (a lambda may miss the target).
namespace colour_lanes16 {

// Lane-wise a ? b : c.
inline __m512 pick(__mmask16 a, __m512 b, __m512 c) { return _mm512_mask_blend_ps(a, c, b); }
inline __m512i pick(__mmask16 a, __m512i b, __m512i c) { return _mm512_mask_blend_epi32(a, c, b); }
inline __m512d pick(__mmask8 a, __m512d b, __m512d c) { return _mm512_mask_blend_pd(a, c, b); }

[[gnu::always_inline]] inline __m512i withAlpha(__m512i p, __m512i rgb)
{
    return _mm512_or_si512(_mm512_andnot_si512(_mm512_set1_epi32(0x00FFFFFF), p), rgb);
}

[[gnu::always_inline]] inline __m512i keepClear(__m512i p, __m512i result)
{
    const __mmask16 clear = _mm512_testn_epi32_mask(p, _mm512_set1_epi32(int(0xFF000000u)));
    return _mm512_mask_blend_epi32(clear, result, p);
}

[[gnu::always_inline]] inline bool allClear(__m512i p)
{
    return _mm512_test_epi32_mask(p, _mm512_set1_epi32(int(0xFF000000u))) == 0;
}

[[gnu::always_inline]] inline __m512 hueRamp(__m512 low, __m512 high, __m512 hue)
{
    const __m512 k0 = _mm512_setzero_ps(), k60 = _mm512_set1_ps(60.0f),
                 k180 = _mm512_set1_ps(180.0f), k240 = _mm512_set1_ps(240.0f),
                 k360 = _mm512_set1_ps(360.0f);
    hue = pick(_mm512_cmp_ps_mask(hue, k360, _CMP_GT_OS), _mm512_sub_ps(hue, k360),
               pick(_mm512_cmp_ps_mask(hue, k0, _CMP_LT_OS), _mm512_add_ps(hue, k360), hue));
    const __m512 spread = _mm512_sub_ps(high, low);
    const __mmask16 rising = _mm512_cmp_ps_mask(hue, k60, _CMP_LT_OS);
    const __m512 along = pick(rising, hue, _mm512_sub_ps(k240, hue));
    const __m512 edge = _mm512_add_ps(low, _mm512_div_ps(_mm512_mul_ps(spread, along), k60));
    return pick(rising, edge,
                pick(_mm512_cmp_ps_mask(hue, k180, _CMP_LT_OS), high,
                     pick(_mm512_cmp_ps_mask(hue, k240, _CMP_LT_OS), edge, low)));
}

[[gnu::always_inline]] inline __m256i level255(__m256 channel)
{
    const __m512d v = _mm512_add_pd(_mm512_mul_pd(_mm512_cvtps_pd(channel), _mm512_set1_pd(255.0)),
                                    _mm512_set1_pd(1e-4));
    const __m512d kept =
        pick(_mm512_cmp_pd_mask(v, _mm512_set1_pd(255.0), _CMP_GE_OQ), _mm512_set1_pd(255.0), v);
    const __m512d positive =
        _mm512_maskz_mov_pd(_mm512_cmp_pd_mask(v, _mm512_setzero_pd(), _CMP_GT_OQ), kept);
    return _mm512_cvttpd_epi32(positive);
}

[[gnu::always_inline]] inline __m512i level255(__m512 channel)
{
    return _mm512_inserti64x4(_mm512_castsi256_si512(level255(_mm512_castps512_ps256(channel))),
                              level255(_mm512_extractf32x8_ps(channel, 1)), 1);
}

[[gnu::always_inline]] inline __m512i level255Fast(__m512 channel, __mmask16& unsure)
{
    const __m512 v =
        _mm512_add_ps(_mm512_mul_ps(channel, _mm512_set1_ps(255.0f)), _mm512_set1_ps(1e-4f));
    const __m512i k = _mm512_cvttps_epi32(v);
    const __m512 fraction = _mm512_sub_ps(v, _mm512_cvtepi32_ps(k));
    unsure |= _mm512_cmp_ps_mask(fraction, _mm512_set1_ps(0x1p-15f), _CMP_LT_OQ)
        | _mm512_cmp_ps_mask(fraction, _mm512_set1_ps(1.0f - 0x1p-15f), _CMP_GT_OQ);
    return _mm512_max_epi32(_mm512_min_epi32(k, _mm512_set1_epi32(255)), _mm512_setzero_si512());
}

[[gnu::always_inline]] inline __m512i levelsOfThree(__m512 r, __m512 g, __m512 b)
{
    __mmask16 unsure = 0;
    __m512i lr = level255Fast(r, unsure), lg = level255Fast(g, unsure),
            lb = level255Fast(b, unsure);
    if (__builtin_expect(unsure != 0, 0)) {
        lr = level255(r);
        lg = level255(g);
        lb = level255(b);
    }
    return _mm512_or_si512(_mm512_slli_epi32(lr, 16),
                           _mm512_or_si512(_mm512_slli_epi32(lg, 8), lb));
}

[[gnu::always_inline]] inline void toHlsSixteen(__m512i p, __m512& hue, __m512& light, __m512& sat)
{
    const __m512i low8 = _mm512_set1_epi32(0xFF);
    const __m512 r = _mm512_cvtepi32_ps(_mm512_and_si512(_mm512_srli_epi32(p, 16), low8));
    const __m512 g = _mm512_cvtepi32_ps(_mm512_and_si512(_mm512_srli_epi32(p, 8), low8));
    const __m512 b = _mm512_cvtepi32_ps(_mm512_and_si512(p, low8));
    const __m512 mx = _mm512_max_ps(r, _mm512_max_ps(g, b));
    const __m512 mn = _mm512_min_ps(r, _mm512_min_ps(g, b));
    const __m512 sum = _mm512_add_ps(mx, mn), d = _mm512_sub_ps(mx, mn);
    const __m512 zero = _mm512_setzero_ps(), one = _mm512_set1_ps(1.0f);
    light = _mm512_div_ps(sum, _mm512_set1_ps(510.0f));
    const __mmask16 lowHalf = _mm512_cmp_ps_mask(sum, _mm512_set1_ps(255.0f), _CMP_LE_OQ);
    const __m512 below = pick(lowHalf, sum, _mm512_sub_ps(_mm512_set1_ps(510.0f), sum));
    const __mmask16 coloured = _mm512_cmp_ps_mask(d, zero, _CMP_NEQ_UQ);
    sat = _mm512_maskz_mov_ps(coloured, _mm512_div_ps(d, _mm512_max_ps(below, one)));
    const __mmask16 redMax = _mm512_cmp_ps_mask(r, mx, _CMP_EQ_OQ),
                    greenMax = _mm512_cmp_ps_mask(g, mx, _CMP_EQ_OQ);
    const __m512 n =
        pick(redMax, _mm512_sub_ps(g, b), pick(greenMax, _mm512_sub_ps(b, r), _mm512_sub_ps(r, g)));
    const __m512 sector =
        pick(redMax, zero, pick(greenMax, _mm512_set1_ps(120.0f), _mm512_set1_ps(240.0f)));
    __m512 top = _mm512_add_ps(_mm512_mul_ps(_mm512_set1_ps(60.0f), n), _mm512_mul_ps(sector, d));
    top = _mm512_add_ps(top,
                        _mm512_maskz_mov_ps(_mm512_cmp_ps_mask(top, zero, _CMP_LT_OQ),
                                            _mm512_mul_ps(_mm512_set1_ps(360.0f), d)));
    hue = _mm512_maskz_mov_ps(coloured, _mm512_div_ps(top, _mm512_max_ps(d, one)));
}

[[gnu::always_inline]] inline __m512i adjustSixteen(__m512i p, __m512 turn, __m512 lightnessFactor,
                                                    __m512 saturationFactor)
{
    __m512 hue, light, sat;
    toHlsSixteen(p, hue, light, sat);
    const __m512 k360 = _mm512_set1_ps(360.0f), one = _mm512_set1_ps(1.0f);
    hue = _mm512_add_ps(hue, turn);
    hue = pick(_mm512_cmp_ps_mask(hue, k360, _CMP_GE_OS), _mm512_sub_ps(hue, k360), hue);
    light = _mm512_min_ps(one, _mm512_mul_ps(light, lightnessFactor));
    sat = _mm512_min_ps(one, _mm512_mul_ps(sat, saturationFactor));
    const __m512 m2 = pick(_mm512_cmp_ps_mask(light, _mm512_set1_ps(0.5f), _CMP_LE_OS),
                           _mm512_mul_ps(light, _mm512_add_ps(one, sat)),
                           _mm512_sub_ps(_mm512_add_ps(light, sat), _mm512_mul_ps(light, sat)));
    const __m512 m1 = _mm512_sub_ps(_mm512_mul_ps(_mm512_set1_ps(2.0f), light), m2);
    const __m512 k120 = _mm512_set1_ps(120.0f);
    __m512 rc = hueRamp(m1, m2, _mm512_add_ps(hue, k120));
    __m512 gc = hueRamp(m1, m2, hue);
    __m512 bc = hueRamp(m1, m2, _mm512_sub_ps(hue, k120));
    const __mmask16 noSat = _mm512_cmp_ps_mask(sat, _mm512_setzero_ps(), _CMP_EQ_OQ);
    const __mmask16 hued =
        __mmask16(~(~noSat & _mm512_cmp_ps_mask(hue, _mm512_set1_ps(-1.0f), _CMP_EQ_OQ)));
    rc = _mm512_maskz_mov_ps(hued, pick(noSat, light, rc));
    gc = _mm512_maskz_mov_ps(hued, pick(noSat, light, gc));
    bc = _mm512_maskz_mov_ps(hued, pick(noSat, light, bc));
    return withAlpha(p, levelsOfThree(rc, gc, bc));
}

[[gnu::always_inline]] inline __m512i quotient(__m512 n, __m512 d)
{
    return _mm512_cvttps_epi32(_mm512_div_ps(n, d));
}

[[gnu::always_inline]] inline __m512i quotientBy(__m512i n, __m512 up)
{
    return _mm512_cvttps_epi32(_mm512_mul_ps(_mm512_cvtepi32_ps(n), up));
}

// n held to 0..most.
[[gnu::always_inline]] inline __m512i held(__m512i n, int most)
{
    return _mm512_max_epi32(_mm512_min_epi32(n, _mm512_set1_epi32(most)), _mm512_setzero_si512());
}

struct THsvLanes {
    __m512i turn, saturation, value;
    __m512 by6, by600, by1000;
};

[[gnu::always_inline]] inline void hsvOfSixteen(__m512i p, __m512i& h, __m512i& s, __m512i& v)
{
    const __m512i low8 = _mm512_set1_epi32(0xFF), zero = _mm512_setzero_si512(),
                  one = _mm512_set1_epi32(1);
    const __m512i r = _mm512_and_si512(_mm512_srli_epi32(p, 16), low8);
    const __m512i g = _mm512_and_si512(_mm512_srli_epi32(p, 8), low8);
    const __m512i b = _mm512_and_si512(p, low8);
    const __m512i mx = _mm512_max_epi32(r, _mm512_max_epi32(g, b));
    const __m512i mn = _mm512_min_epi32(r, _mm512_min_epi32(g, b));
    const __m512i c = _mm512_sub_epi32(mx, mn);
    s = quotient(_mm512_mul_ps(_mm512_cvtepi32_ps(c), _mm512_set1_ps(1000.0f)),
                 _mm512_cvtepi32_ps(_mm512_max_epi32(mx, one)));
    const __mmask16 flat = _mm512_cmpeq_epi32_mask(s, zero);
    const __mmask16 redMax = _mm512_cmpeq_epi32_mask(r, mx),
                    greenMax = _mm512_cmpeq_epi32_mask(g, mx);
    const __m512i difference = pick(redMax, _mm512_sub_epi32(g, b),
                                    pick(greenMax, _mm512_sub_epi32(b, r), _mm512_sub_epi32(r, g)));
    const __m512i offset =
        pick(redMax, zero, pick(greenMax, _mm512_set1_epi32(200), _mm512_set1_epi32(400)));
    const __m512 hundredths =
        _mm512_mul_ps(_mm512_cvtepi32_ps(_mm512_abs_epi32(difference)), _mm512_set1_ps(100.0f));
    // The sign of the difference put back (a difference of 0 has quotient 0).
    const __m512i magnitude = quotient(hundredths, _mm512_cvtepi32_ps(_mm512_max_epi32(c, one)));
    const __m512i ratio = _mm512_mask_sub_epi32(
        magnitude, _mm512_cmplt_epi32_mask(difference, zero), zero, magnitude);
    const __m512i sixth = _mm512_add_epi32(ratio, offset);
    h = _mm512_add_epi32(_mm512_slli_epi32(sixth, 2), _mm512_slli_epi32(sixth, 1));
    h = _mm512_mask_add_epi32(h, _mm512_cmplt_epi32_mask(h, zero), h, _mm512_set1_epi32(3600));
    h = _mm512_maskz_mov_epi32(__mmask16(~flat), h);
    v = mx;
}

// (1000 - s part / 1000) v / 1000.
[[gnu::always_inline]] inline __m512i scaled(__m512i part, __m512i s, __m512i v, __m512 by1000)
{
    const __m512i kept =
        _mm512_sub_epi32(_mm512_set1_epi32(1000), quotientBy(_mm512_mullo_epi32(s, part), by1000));
    return quotientBy(_mm512_mullo_epi32(kept, v), by1000);
}

[[gnu::always_inline]] inline __m512i hsvSixteen(__m512i p, const THsvLanes& k)
{
    const __m512i low8 = _mm512_set1_epi32(0xFF), zero = _mm512_setzero_si512();
    const __m512i k1000 = _mm512_set1_epi32(1000), k3600 = _mm512_set1_epi32(3600);
    __m512i h, s, v;
    hsvOfSixteen(p, h, s, v);
    h = _mm512_add_epi32(h, k.turn);
    h = _mm512_mask_sub_epi32(h, _mm512_cmpge_epi32_mask(h, k3600), h, k3600);
    s = _mm512_min_epi32(quotientBy(held(_mm512_mullo_epi32(k.saturation, s), 1001000), k.by1000),
                         k1000);
    v = _mm512_min_epi32(quotientBy(held(_mm512_mullo_epi32(k.value, v), 256000), k.by1000), low8);
    const __mmask16 noSat = _mm512_cmpeq_epi32_mask(s, zero);
    const __mmask16 full = _mm512_cmpeq_epi32_mask(h, k3600);
    const __m512i pv = quotientBy(_mm512_mullo_epi32(_mm512_sub_epi32(k1000, s), v), k.by1000);
    const __m512i sector = pick(_mm512_cmplt_epi32_mask(h, zero), _mm512_set1_epi32(-1),
                                quotientBy(_mm512_min_epi32(h, k3600), k.by600));
    const __mmask16 outside = _mm512_cmplt_epi32_mask(sector, zero)
        | _mm512_cmpgt_epi32_mask(sector, _mm512_set1_epi32(5));
    const __m512i hs = _mm512_maskz_mov_epi32(__mmask16(~outside), h);
    const __m512i f =
        _mm512_mullo_epi32(_mm512_sub_epi32(quotientBy(hs, k.by6),
                                            _mm512_mullo_epi32(_mm512_set1_epi32(100),
                                                               _mm512_max_epi32(sector, zero))),
                           _mm512_set1_epi32(10));
    const __m512i q = scaled(f, s, v, k.by1000);
    const __m512i t = scaled(_mm512_sub_epi32(k1000, f), s, v, k.by1000);
    const __mmask16 s0 = _mm512_cmpeq_epi32_mask(sector, zero),
                    s1 = _mm512_cmpeq_epi32_mask(sector, _mm512_set1_epi32(1)),
                    s2 = _mm512_cmpeq_epi32_mask(sector, _mm512_set1_epi32(2)),
                    s3 = _mm512_cmpeq_epi32_mask(sector, _mm512_set1_epi32(3)),
                    s4 = _mm512_cmpeq_epi32_mask(sector, _mm512_set1_epi32(4));
    __m512i rr = pick(s0, v, pick(s1, q, pick(s2, pv, pick(s3, pv, pick(s4, t, v)))));
    __m512i gg = pick(s0, t, pick(s1, v, pick(s2, v, pick(s3, q, pick(s4, pv, pv)))));
    __m512i bb = pick(s0, pv, pick(s1, pv, pick(s2, t, pick(s3, v, pick(s4, v, q)))));
    rr = _mm512_maskz_mov_epi32(__mmask16(~outside), rr);
    gg = _mm512_maskz_mov_epi32(__mmask16(~outside), gg);
    bb = _mm512_maskz_mov_epi32(__mmask16(~outside), bb);
    rr = pick(full, v, rr);
    gg = pick(full, pv, gg);
    bb = pick(full, pv, bb);
    rr = pick(noSat, v, rr);
    gg = pick(noSat, v, gg);
    bb = pick(noSat, v, bb);
    return withAlpha(
        p,
        _mm512_or_si512(_mm512_slli_epi32(_mm512_and_si512(rr, low8), 16),
                        _mm512_or_si512(_mm512_slli_epi32(_mm512_and_si512(gg, low8), 8),
                                        _mm512_and_si512(bb, low8))));
}

template <bool leaveClear>
int adjustRun(const uint32_t* in, uint32_t* out, int count, float turn, float lightness,
              float saturation)
{
    const __m512 t = _mm512_set1_ps(turn), l = _mm512_set1_ps(lightness),
                 s = _mm512_set1_ps(saturation);
    int done = 0;
    for (; done + 16 <= count; done += 16) {
        const __m512i p = _mm512_loadu_si512(in + done);
        if (leaveClear && allClear(p)) {
            if (out != in)
                _mm512_storeu_si512(out + done, p);
            continue;
        }
        const __m512i q = adjustSixteen(p, t, l, s);
        _mm512_storeu_si512(out + done, leaveClear ? keepClear(p, q) : q);
    }
    return done;
}

template <bool leaveClear>
int hsvRun(const uint32_t* in, uint32_t* out, int count, int turn, int saturation, int value)
{
    static const float by6 = colour_lanes::reciprocalUp(6), by600 = colour_lanes::reciprocalUp(600),
                       by1000 = colour_lanes::reciprocalUp(1000);
    const THsvLanes k{_mm512_set1_epi32(turn),  _mm512_set1_epi32(saturation),
                      _mm512_set1_epi32(value), _mm512_set1_ps(by6),
                      _mm512_set1_ps(by600),    _mm512_set1_ps(by1000)};
    int done = 0;
    for (; done + 16 <= count; done += 16) {
        const __m512i p = _mm512_loadu_si512(in + done);
        if (leaveClear && allClear(p)) {
            if (out != in)
                _mm512_storeu_si512(out + done, p);
            continue;
        }
        const __m512i q = hsvSixteen(p, k);
        _mm512_storeu_si512(out + done, leaveClear ? keepClear(p, q) : q);
    }
    return done;
}

int hlsOfRun(const uint32_t* in, float* hue, float* light, float* sat, int count)
{
    int done = 0;
    for (; done + 16 <= count; done += 16) {
        __m512 h, l, s;
        toHlsSixteen(_mm512_loadu_si512(in + done), h, l, s);
        _mm512_storeu_ps(hue + done, h);
        _mm512_storeu_ps(light + done, l);
        _mm512_storeu_ps(sat + done, s);
    }
    return done;
}

int hsvOfRun(const uint32_t* in, int* hue, int* sat, int* value, int count)
{
    int done = 0;
    for (; done + 16 <= count; done += 16) {
        __m512i h, s, v;
        hsvOfSixteen(_mm512_loadu_si512(in + done), h, s, v);
        _mm512_storeu_si512(hue + done, h);
        _mm512_storeu_si512(sat + done, s);
        _mm512_storeu_si512(value + done, v);
    }
    return done;
}

int levelsRun(const float* c, int* out, int count)
{
    int done = 0;
    for (; done + 16 <= count; done += 16) {
        const __m512 v = _mm512_loadu_ps(c + done);
        const __m512i l = _mm512_and_si512(
            levelsOfThree(_mm512_setzero_ps(), _mm512_setzero_ps(), v), _mm512_set1_epi32(0xFF));
        _mm512_storeu_si512(out + done, l);
    }
    return done;
}

int quotientsByRun(const int* n, int* q, int count, int d)
{
    const __m512 up = _mm512_set1_ps(colour_lanes::reciprocalUp(d));
    int done = 0;
    for (; done + 16 <= count; done += 16)
        _mm512_storeu_si512(q + done, quotientBy(_mm512_loadu_si512(n + done), up));
    return done;
}

} // namespace colour_lanes16

VEMO_AVX512_END

// The entry points: each form's loop where the processor runs it, else
// nothing done.

int hlsAdjust32Avx2(const uint32_t* in, uint32_t* out, int count, float turn, float lightness,
                    float saturation, bool leaveClear)
{
    if (!cpuHasAvx2())
        return 0;
    return leaveClear ? colour_lanes::adjustRun<true>(in, out, count, turn, lightness, saturation)
                      : colour_lanes::adjustRun<false>(in, out, count, turn, lightness, saturation);
}

int hsvAdjust32Avx2(const uint32_t* in, uint32_t* out, int count, int turn, int saturation, int value,
                    bool leaveClear)
{
    if (!cpuHasAvx2())
        return 0;
    return leaveClear ? colour_lanes::hsvRun<true>(in, out, count, turn, saturation, value)
                      : colour_lanes::hsvRun<false>(in, out, count, turn, saturation, value);
}

int hlsAdjust32Avx512(const uint32_t* in, uint32_t* out, int count, float turn, float lightness,
                      float saturation, bool leaveClear)
{
    if (!cpuHasAvx512())
        return 0;
    return leaveClear
        ? colour_lanes16::adjustRun<true>(in, out, count, turn, lightness, saturation)
        : colour_lanes16::adjustRun<false>(in, out, count, turn, lightness, saturation);
}

int hsvAdjust32Avx512(const uint32_t* in, uint32_t* out, int count, int turn, int saturation,
                      int value, bool leaveClear)
{
    if (!cpuHasAvx512())
        return 0;
    return leaveClear ? colour_lanes16::hsvRun<true>(in, out, count, turn, saturation, value)
                      : colour_lanes16::hsvRun<false>(in, out, count, turn, saturation, value);
}

// For the tests: the pieces above one at a time.
int hlsOfRgb32Avx2(const uint32_t* in, float* hue, float* lightness, float* saturation, int count)
{
    return cpuHasAvx2() ? colour_lanes::hlsOfRun(in, hue, lightness, saturation, count) : 0;
}

int hsvOfRgb32Avx2(const uint32_t* in, int* hue, int* saturation, int* value, int count)
{
    return cpuHasAvx2() ? colour_lanes::hsvOfRun(in, hue, saturation, value, count) : 0;
}

int levels255Avx2(const float* channel, int* level, int count)
{
    return cpuHasAvx2() ? colour_lanes::levelsRun(channel, level, count) : 0;
}

int quotientsByAvx2(const int* n, int* q, int count, int d)
{
    return cpuHasAvx2() ? colour_lanes::quotientsByRun(n, q, count, d) : 0;
}

int hlsOfRgb32Avx512(const uint32_t* in, float* hue, float* lightness, float* saturation, int count)
{
    return cpuHasAvx512() ? colour_lanes16::hlsOfRun(in, hue, lightness, saturation, count) : 0;
}

int hsvOfRgb32Avx512(const uint32_t* in, int* hue, int* saturation, int* value, int count)
{
    return cpuHasAvx512() ? colour_lanes16::hsvOfRun(in, hue, saturation, value, count) : 0;
}

int levels255Avx512(const float* channel, int* level, int count)
{
    return cpuHasAvx512() ? colour_lanes16::levelsRun(channel, level, count) : 0;
}

int quotientsByAvx512(const int* n, int* q, int count, int d)
{
    return cpuHasAvx512() ? colour_lanes16::quotientsByRun(n, q, count, d) : 0;
}

#else

// No wide loops in this build: nothing is ever done by them.
int hlsAdjust32Avx2(const uint32_t*, uint32_t*, int, float, float, float, bool) { return 0; }
int hsvAdjust32Avx2(const uint32_t*, uint32_t*, int, int, int, int, bool) { return 0; }
int hlsAdjust32Avx512(const uint32_t*, uint32_t*, int, float, float, float, bool) { return 0; }
int hsvAdjust32Avx512(const uint32_t*, uint32_t*, int, int, int, int, bool) { return 0; }
int hlsOfRgb32Avx2(const uint32_t*, float*, float*, float*, int) { return 0; }
int hsvOfRgb32Avx2(const uint32_t*, int*, int*, int*, int) { return 0; }
int levels255Avx2(const float*, int*, int) { return 0; }
int quotientsByAvx2(const int*, int*, int, int) { return 0; }
int hlsOfRgb32Avx512(const uint32_t*, float*, float*, float*, int) { return 0; }
int hsvOfRgb32Avx512(const uint32_t*, int*, int*, int*, int) { return 0; }
int levels255Avx512(const float*, int*, int) { return 0; }
int quotientsByAvx512(const int*, int*, int, int) { return 0; }

#endif

int hlsAdjust32Wide(const uint32_t* in, uint32_t* out, int count, float turn, float lightness,
                    float saturation, bool leaveClear)
{
    const int done = hlsAdjust32Avx512(in, out, count, turn, lightness, saturation, leaveClear);
    return done
        + hlsAdjust32Avx2(in + done, out + done, count - done, turn, lightness, saturation,
                          leaveClear);
}

int hsvAdjust32Wide(const uint32_t* in, uint32_t* out, int count, int turn, int saturation,
                    int value, bool leaveClear)
{
    const int done = hsvAdjust32Avx512(in, out, count, turn, saturation, value, leaveClear);
    return done
        + hsvAdjust32Avx2(in + done, out + done, count - done, turn, saturation, value, leaveClear);
}

} // namespace vemo
