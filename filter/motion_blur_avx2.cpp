#include "filter/motion_blur_avx2.h"

#include "core/cpu_avx2.h"

#include <cstdint>
#include <type_traits>

#ifdef VEMO_AVX2_BUILD
#include <immintrin.h>
#endif

namespace vemo {

bool motionBlurHaveAvx2() { return cpuHasAvx2(); }

#ifdef VEMO_AVX2_BUILD

VEMO_AVX2_BEGIN

// Named, so that the helpers meet no others when sources are built together.
namespace motion_lanes {

// Unsigned 32-bit lanes as floats, eight at a time, each within a relative
// 2^-24 of its value: lanes from 2^31 up are halved first (the lowest bit
// is lost), the others converted as they are.
inline __m256 toFloat(__m256i v)
{
    const __m256 direct = _mm256_cvtepi32_ps(v);
    const __m256 halved = _mm256_mul_ps(_mm256_cvtepi32_ps(_mm256_srli_epi32(v, 1)), _mm256_set1_ps(2.0f));
    return _mm256_blendv_ps(direct, halved, _mm256_castsi256_ps(v));
}

// n / d truncated for unsigned 32-bit lanes whose quotients are at most 255,
// with an estimate of 1 / d: n times it lies within 0.1 of the quotient (the
// estimate is good to 2^-11, the roundings to 2^-22), so it truncates to the
// quotient or one off it either way; the remainder, below 2^31 in size,
// tells which. Narrow: every n is below 2^31, a signed lane's range.
template <bool Narrow>
inline __m256i smallQuotient(__m256i n, __m256i d, __m256 inv)
{
    const __m256 nf = Narrow ? _mm256_cvtepi32_ps(n) : toFloat(n);
    const __m256i q = _mm256_cvttps_epi32(_mm256_mul_ps(nf, inv));
    const __m256i r = _mm256_sub_epi32(n, _mm256_mullo_epi32(q, d));
    const __m256i over = _mm256_cmpgt_epi32(r, _mm256_sub_epi32(d, _mm256_set1_epi32(1)));
    const __m256i under = _mm256_cmpgt_epi32(_mm256_setzero_si256(), r);
    return _mm256_add_epi32(_mm256_sub_epi32(q, over), under);
}

// alpha = a / w; each colour its sum / a; no alpha at all keeps the colour
// bits of the last sample. Each quotient is at most 255: a is at most 255 w
// and each colour sum at most 255 a.
// `counted`, when given, holds each pixel's sum of the weights that count
// (total for all of them otherwise). Narrow: every sum is below 2^31.
template <bool Narrow = false>
__attribute__((always_inline)) inline void finishEight(__m256i sa, __m256i sr, __m256i sg, __m256i sb,
                                                       uint32_t total, const uint32_t* counted,
                                                       const uint32_t* lastAt, uint32_t* out)
{
    const __m256i none = _mm256_cmpeq_epi32(sa, _mm256_setzero_si256());
    const __m256i a = _mm256_blendv_epi8(sa, _mm256_set1_epi32(1), none);
    const __m256i w = counted ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(counted))
                              : _mm256_set1_epi32(int(total));
    const __m256i alpha = smallQuotient<Narrow>(sa, w, _mm256_rcp_ps(_mm256_cvtepi32_ps(w)));
    const __m256 inv = _mm256_rcp_ps(_mm256_cvtepi32_ps(a));
    const __m256i colour = _mm256_or_si256(
        _mm256_or_si256(_mm256_slli_epi32(alpha, 24), _mm256_slli_epi32(smallQuotient<Narrow>(sr, a, inv), 16)),
        _mm256_or_si256(_mm256_slli_epi32(smallQuotient<Narrow>(sg, a, inv), 8), smallQuotient<Narrow>(sb, a, inv)));
    const __m256i lastColour = _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(lastAt)),
                                                _mm256_set1_epi32(0x00FFFFFF));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_blendv_epi8(colour, lastColour, none));
}

void pixelsOfEight(const uint32_t* at, const std::ptrdiff_t* offsets, const uint32_t* weights, int n,
                   uint32_t total, std::ptrdiff_t last, uint32_t* out)
{
    const __m256i low = _mm256_set1_epi32(0xFF);
    __m256i sa = _mm256_setzero_si256(), sr = sa, sg = sa, sb = sa;
    for (int i = 0; i < n; ++i) {
        const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + offsets[i]));
        const __m256i t = _mm256_mullo_epi32(_mm256_srli_epi32(p, 24), _mm256_set1_epi32(int(weights[i])));
        sa = _mm256_add_epi32(sa, t);
        sr = _mm256_add_epi32(sr, _mm256_mullo_epi32(t, _mm256_and_si256(_mm256_srli_epi32(p, 16), low)));
        sg = _mm256_add_epi32(sg, _mm256_mullo_epi32(t, _mm256_and_si256(_mm256_srli_epi32(p, 8), low)));
        sb = _mm256_add_epi32(sb, _mm256_mullo_epi32(t, _mm256_and_si256(p, low)));
    }
    finishEight(sa, sr, sg, sb, total, nullptr, at + last, out);
}

// Eight pixels' terms in 32-bit lanes, less 32768.
inline void termsOfEight(__m256i p, __m256i& b, __m256i& g, __m256i& r, __m256i& a)
{
    const __m256i low = _mm256_set1_epi32(0xFF), bias = _mm256_set1_epi32(32768);
    const __m256i alpha = _mm256_srli_epi32(p, 24);
    // Products of two bytes fill the low 16 bits of their 32-bit lane.
    b = _mm256_sub_epi32(_mm256_mullo_epi16(alpha, _mm256_and_si256(p, low)), bias);
    g = _mm256_sub_epi32(_mm256_mullo_epi16(alpha, _mm256_and_si256(_mm256_srli_epi32(p, 8), low)), bias);
    r = _mm256_sub_epi32(_mm256_mullo_epi16(alpha, _mm256_and_si256(_mm256_srli_epi32(p, 16), low)), bias);
    a = _mm256_sub_epi32(alpha, bias);
}

// Two sets of eight 32-bit lanes, each in -32768..32767, as sixteen 16-bit
// lanes in order.
inline void storeSixteen(int16_t* to, __m256i first, __m256i second)
{
    const __m256i packed = _mm256_permute4x64_epi64(_mm256_packs_epi32(first, second), 0xD8);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to), packed);
}

void planes(const uint32_t* in, int count, int16_t* const out[4])
{
    int i = 0;
    for (; i + 16 <= count; i += 16) {
        __m256i t0[4], t1[4];
        termsOfEight(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i)), t0[0], t0[1], t0[2], t0[3]);
        termsOfEight(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i + 8)), t1[0], t1[1], t1[2],
                     t1[3]);
        for (int c = 0; c < 4; ++c)
            storeSixteen(out[c] + i, t0[c], t1[c]);
    }
    for (; i < count; ++i) {
        const uint32_t p = in[i], alpha = p >> 24;
        out[0][i] = int16_t(int(alpha * (p & 255u)) - 32768);
        out[1][i] = int16_t(int(alpha * ((p >> 8) & 255u)) - 32768);
        out[2][i] = int16_t(int(alpha * ((p >> 16) & 255u)) - 32768);
        out[3][i] = int16_t(int(alpha) - 32768);
    }
}

// Sixteen pixels from the planes, the taps two at a time: each 32-bit lane
// of a pair's multiply-add is one pixel's two terms times their weights.
// One channel's pair of taps added into its two accumulators.
inline void pairInto(const int16_t* plane, std::ptrdiff_t first, std::ptrdiff_t second, __m256i w, __m256i& lo,
                     __m256i& hi)
{
    const __m256i u = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(plane + first));
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(plane + second));
    lo = _mm256_add_epi32(lo, _mm256_madd_epi16(_mm256_unpacklo_epi16(u, v), w));
    hi = _mm256_add_epi32(hi, _mm256_madd_epi16(_mm256_unpackhi_epi16(u, v), w));
}

// Sixteen pixels from the planes, the taps two at a time: each 32-bit lane
// of a pair's multiply-add is one pixel's two terms times their weights.
// The accumulators are named one by one so that they stay in registers.
void pixelsOfSixteen(const int16_t* const planes[4], std::ptrdiff_t index, const uint32_t* at,
                     const std::ptrdiff_t* offsets, const uint32_t* weights, int n, uint32_t total,
                     const uint32_t* counted, std::ptrdiff_t last, uint32_t* out)
{
    const int16_t *pb = planes[0] + index, *pg = planes[1] + index, *pr = planes[2] + index,
                  *pa = planes[3] + index;
    __m256i bLo = _mm256_setzero_si256(), bHi = bLo, gLo = bLo, gHi = bLo, rLo = bLo, rHi = bLo, aLo = bLo,
            aHi = bLo;
    for (int i = 0; i < n; i += 2) {
        const bool pair = i + 1 < n;
        const std::ptrdiff_t first = offsets[i], second = offsets[pair ? i + 1 : i];
        const __m256i w = _mm256_set1_epi32(int(weights[i] | (pair ? weights[i + 1] << 16 : 0u)));
        pairInto(pb, first, second, w, bLo, bHi);
        pairInto(pg, first, second, w, gLo, gHi);
        pairInto(pr, first, second, w, rLo, rHi);
        pairInto(pa, first, second, w, aLo, aHi);
    }
    // The terms were 32768 short each: the sums total x 32768 short. The
    // lanes hold pixels 0-3 and 8-11 (lo), 4-7 and 12-15 (hi).
    const __m256i bias = _mm256_set1_epi32(int(total * 32768u));
    const auto firstEight = [&bias](__m256i lo, __m256i hi) {
        return _mm256_add_epi32(_mm256_permute2x128_si256(lo, hi, 0x20), bias);
    };
    const auto secondEight = [&bias](__m256i lo, __m256i hi) {
        return _mm256_add_epi32(_mm256_permute2x128_si256(lo, hi, 0x31), bias);
    };
    finishEight(firstEight(aLo, aHi), firstEight(rLo, rHi), firstEight(gLo, gHi), firstEight(bLo, bHi), total,
                counted, at + last, out);
    finishEight(secondEight(aLo, aHi), secondEight(rLo, rHi), secondEight(gLo, gHi), secondEight(bLo, bHi),
                total, counted ? counted + 8 : nullptr, at + 8 + last, out + 8);
}


// Eight pixels' terms as pairs: the low 16 bits of lane k the term of pixel
// k, the high 16 bits that of pixel k + delta.
void pairPlanes(const uint32_t* in, int count, int delta, int32_t* const out[4])
{
    const __m256i low = _mm256_set1_epi32(0xFFFF);
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        __m256i u[4], v[4];
        termsOfEight(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i)), u[0], u[1], u[2], u[3]);
        termsOfEight(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i + delta)), v[0], v[1], v[2],
                     v[3]);
        for (int c = 0; c < 4; ++c)
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out[c] + i),
                                _mm256_or_si256(_mm256_and_si256(u[c], low), _mm256_slli_epi32(v[c], 16)));
    }
    for (; i < count; ++i) {
        const uint32_t p = in[i], q = in[i + delta];
        const uint32_t pa = p >> 24, qa = q >> 24;
        const uint32_t terms[4][2] = {{pa * (p & 255u), qa * (q & 255u)},
                                      {pa * ((p >> 8) & 255u), qa * ((q >> 8) & 255u)},
                                      {pa * ((p >> 16) & 255u), qa * ((q >> 16) & 255u)},
                                      {pa, qa}};
        for (int c = 0; c < 4; ++c)
            out[c][i] = int32_t(((terms[c][0] - 32768u) & 0xFFFFu) | (terms[c][1] - 32768u) << 16);
    }
}

inline __m256i loadPair(const int32_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }

// The sums of sixteen pixels from pair planes: one multiply-add per channel
// and eight pixels takes a pair of taps, the lanes in pixel order; sums[c]
// and sums[c + 4] hold channel c (b, g, r, a) of pixels 0-7 and 8-15. Apart
// from the finish, so that the compiler keeps the eight sums in place
// rather than moving them from register to register every tap.
__attribute__((noinline)) void sumsOfSixteenPairs(const int32_t* pb, const int32_t* pg, const int32_t* pr,
                                                  const int32_t* pa, const std::ptrdiff_t* offsets,
                                                  const uint32_t* weights, int n, __m256i* sums)
{
    __m256i b0 = _mm256_setzero_si256(), b1 = b0, g0 = b0, g1 = b0, r0 = b0, r1 = b0, a0 = b0, a1 = b0;
    for (int i = 0; i < n; ++i) {
        const std::ptrdiff_t f = offsets[i];
        const __m256i w = _mm256_set1_epi32(int(weights[i]));
        b0 = _mm256_add_epi32(b0, _mm256_madd_epi16(loadPair(pb + f), w));
        b1 = _mm256_add_epi32(b1, _mm256_madd_epi16(loadPair(pb + f + 8), w));
        g0 = _mm256_add_epi32(g0, _mm256_madd_epi16(loadPair(pg + f), w));
        g1 = _mm256_add_epi32(g1, _mm256_madd_epi16(loadPair(pg + f + 8), w));
        r0 = _mm256_add_epi32(r0, _mm256_madd_epi16(loadPair(pr + f), w));
        r1 = _mm256_add_epi32(r1, _mm256_madd_epi16(loadPair(pr + f + 8), w));
        a0 = _mm256_add_epi32(a0, _mm256_madd_epi16(loadPair(pa + f), w));
        a1 = _mm256_add_epi32(a1, _mm256_madd_epi16(loadPair(pa + f + 8), w));
    }
    sums[0] = b0, sums[1] = g0, sums[2] = r0, sums[3] = a0;
    sums[4] = b1, sums[5] = g1, sums[6] = r1, sums[7] = a1;
}

void pixelsOfSixteenPairs(const int32_t* const pairs[4], std::ptrdiff_t index, const uint32_t* at,
                          const std::ptrdiff_t* offsets, const uint32_t* weights, int n, uint32_t total,
                          const uint32_t* counted, std::ptrdiff_t last, uint32_t* out)
{
    __m256i s[8];
    sumsOfSixteenPairs(pairs[0] + index, pairs[1] + index, pairs[2] + index, pairs[3] + index, offsets, weights,
                       n, s);
    // Every term was 32768 short: the sums total x 32768 short.
    const __m256i bias = _mm256_set1_epi32(int(total * 32768u));
    const auto finish = [&](auto narrow) {
        for (int h = 0; h < 2; ++h) {
            const __m256i* e = s + 4 * h;
            finishEight<decltype(narrow)::value>(
                _mm256_add_epi32(e[3], bias), _mm256_add_epi32(e[2], bias), _mm256_add_epi32(e[1], bias),
                _mm256_add_epi32(e[0], bias), total, counted ? counted + 8 * h : nullptr, at + 8 * h + last,
                out + 8 * h);
        }
    };
    // A sum is at most total x 255 x 255.
    if (total <= uint32_t(INT32_MAX) / 65025u)
        finish(std::true_type());
    else
        finish(std::false_type());
}

// Runs sixteen(done) for each whole group of sixteen pixels of count; the
// groups done, none without AVX2 or weight.
template <class Sixteen>
int inSixteens(int count, uint32_t total, Sixteen&& sixteen)
{
    if (!cpuHasAvx2() || total == 0)
        return 0;
    int done = 0;
    for (; done + 16 <= count; done += 16)
        sixteen(done);
    return done;
}

} // namespace motion_lanes

VEMO_AVX2_END

#endif

int motionPixels32Avx2(const uint32_t* at, int count, const std::ptrdiff_t* offsets, const uint32_t* weights,
                       int n, uint32_t total, std::ptrdiff_t last, uint32_t* out)
{
#ifdef VEMO_AVX2_BUILD
    if (!cpuHasAvx2() || total == 0)
        return 0;
    int done = 0;
    for (; done + 8 <= count; done += 8)
        motion_lanes::pixelsOfEight(at + done, offsets, weights, n, total, last, out + done);
    return done;
#else
    (void)at, (void)count, (void)offsets, (void)weights, (void)n, (void)total, (void)last, (void)out;
    return 0;
#endif
}

bool motionPlanes32Avx2(const uint32_t* in, int count, int16_t* const out[4])
{
#ifdef VEMO_AVX2_BUILD
    if (!cpuHasAvx2())
        return false;
    motion_lanes::planes(in, count, out);
    return true;
#else
    (void)in, (void)count, (void)out;
    return false;
#endif
}

int motionPixels32PlanesAvx2(const int16_t* const planes[4], std::ptrdiff_t index, const uint32_t* at, int count,
                             const std::ptrdiff_t* offsets, const uint32_t* weights, int n, uint32_t total,
                             const uint32_t* counted, std::ptrdiff_t last, uint32_t* out)
{
#ifdef VEMO_AVX2_BUILD
    return motion_lanes::inSixteens(count, total, [&](int done) {
        motion_lanes::pixelsOfSixteen(planes, index + done, at + done, offsets, weights, n, total,
                                      counted ? counted + done : nullptr, last, out + done);
    });
#else
    (void)planes, (void)index, (void)at, (void)count, (void)offsets, (void)weights, (void)n, (void)total;
    (void)counted, (void)last, (void)out;
    return 0;
#endif
}

bool motionPairPlanes32Avx2(const uint32_t* in, int count, int delta, int32_t* const out[4])
{
#ifdef VEMO_AVX2_BUILD
    if (!cpuHasAvx2() || delta < 0)
        return false;
    motion_lanes::pairPlanes(in, count, delta, out);
    return true;
#else
    (void)in, (void)count, (void)delta, (void)out;
    return false;
#endif
}

int motionPixels32PairsAvx2(const int32_t* const pairs[4], std::ptrdiff_t index, const uint32_t* at, int count,
                            const std::ptrdiff_t* offsets, const uint32_t* weights, int n, uint32_t total,
                            const uint32_t* counted, std::ptrdiff_t last, uint32_t* out)
{
#ifdef VEMO_AVX2_BUILD
    return motion_lanes::inSixteens(count, total, [&](int done) {
        motion_lanes::pixelsOfSixteenPairs(pairs, index + done, at + done, offsets, weights, n, total,
                                           counted ? counted + done : nullptr, last, out + done);
    });
#else
    (void)pairs, (void)index, (void)at, (void)count, (void)offsets, (void)weights, (void)n, (void)total;
    (void)counted, (void)last, (void)out;
    return 0;
#endif
}

} // namespace vemo
