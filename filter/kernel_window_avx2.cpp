#include "filter/kernel_window_avx2.h"

#include "core/cpu_avx2.h"

#include <algorithm>
#include <cstddef>

#ifdef VEMO_AVX2_BUILD
#include <immintrin.h>
#endif

namespace vemo::line_windows {

bool kernelWindowHaveAvx2()
{
    return cpuHasAvx2();
}

#ifdef VEMO_AVX2_BUILD

namespace {

// The interior works on 16-bit terms: a and a c are below 65536, so they fit
// a signed 16-bit lane once 32768 is taken off, and pairs of neighbouring
// positions interleaved let one multiply-add weigh two taps. The offset
// comes back as 32768 times the full weight sum.
constexpr int kPairStride = 128;  // 16-bit values per interleaved position
constexpr int kMaxChunk = 64;     // outputs per round
constexpr size_t kPairBytes = kPairStride * sizeof(int16_t);

size_t weightBytes(int n)
{
    return (size_t(n + 1) * sizeof(int32_t) + 31) & ~size_t(31);
}

} // namespace

VEMO_AVX2_BEGIN
namespace {

// An estimate q within one of floor(num / den) to the quotient itself: the
// remainder says which way to step. Lanes hold values below 2^31.
inline __m256i settleQuotient(__m256i q, __m256i num, __m256i den)
{
    const __m256i rest = _mm256_sub_epi32(num, _mm256_mullo_epi32(q, den));
    const __m256i over = _mm256_cmpgt_epi32(rest, _mm256_sub_epi32(den, _mm256_set1_epi32(1)));
    const __m256i under = _mm256_cmpgt_epi32(_mm256_setzero_si256(), rest);
    return _mm256_add_epi32(_mm256_sub_epi32(q, over), under);
}

// floor(num / den) lane by lane as divTrunc does it, the same float steps in
// the same order: the single-precision estimate is within one, and the
// remainder settles it.
inline __m256i divTruncLanes(__m256i num, __m256i den)
{
    const __m256 inv = _mm256_div_ps(_mm256_set1_ps(1.0f), _mm256_cvtepi32_ps(den));
    return settleQuotient(_mm256_cvttps_epi32(_mm256_mul_ps(_mm256_cvtepi32_ps(num), inv)), num,
                          den);
}

// Two pixels' sums (a r g b | a r g b) to their means, each replicated over
// its half: alpha a / full, colours c / a, 0 where a is 0.
inline __m256i meanPair(__m256i s, __m256i full, __m256i shifts)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i alpha = _mm256_shuffle_epi32(s, 0x00);
    const __m256i empty = _mm256_cmpeq_epi32(alpha, zero);
    __m256i den = _mm256_blend_epi32(alpha, full, 0x11);
    den = _mm256_blendv_epi8(den, _mm256_set1_epi32(1), _mm256_cmpeq_epi32(den, zero));
    const __m256i q = _mm256_andnot_si256(empty, divTruncLanes(s, den));
    __m256i x = _mm256_sllv_epi32(q, shifts);
    x = _mm256_or_si256(x, _mm256_shuffle_epi32(x, 0xB1));
    return _mm256_or_si256(x, _mm256_shuffle_epi32(x, 0x4E));
}

// The eight pixels of lines 0..7 of a group from the sums of four vectors,
// vector q holding lines 2q and 2q + 1 (alpha over `full`), in line order.
inline void storeMeans(const __m256i* s, __m256i full, __m256i shifts, uint32_t* out)
{
    const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    const __m256i m0 = meanPair(s[0], full, shifts);
    const __m256i m1 = meanPair(s[1], full, shifts);
    const __m256i m2 = meanPair(s[2], full, shifts);
    const __m256i m3 = meanPair(s[3], full, shifts);
    const __m256i mixed = _mm256_blend_epi32(_mm256_blend_epi32(m0, m1, 0x22),
                                             _mm256_blend_epi32(m2, m3, 0x88), 0xCC);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out),
                        _mm256_permutevar8x32_epi32(mixed, order));
}

// The terms of one position's 16 pixels, minus 32768, in pixel order b, g,
// r, a: vector q holds lines 4q .. 4q + 3 (two per 128-bit half).
inline void positionTerms(const uint32_t* p, __m256i* v)
{
    // Each pixel's alpha over its four 16-bit lanes.
    const __m256i alpha = _mm256_setr_epi8(6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15,
                                           6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15);
    const __m256i bias = _mm256_set1_epi16(int16_t(0x8000));
#pragma GCC unroll 4
    for (int q = 0; q < 4; ++q) {
        const __m256i c = _mm256_cvtepu8_epi16(
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 4 * q)));
        // Channels below 256: the low 16 bits are the whole product.
        const __m256i product = _mm256_mullo_epi16(c, _mm256_shuffle_epi8(c, alpha));
        v[q] = _mm256_xor_si256(_mm256_blend_epi16(product, c, 0x88), bias);
    }
}

// The sums of eight pixels to their means: vectors s[0] .. s[3] hold the
// sums (b, g, r, a) of lines 0 and 2, 1 and 3, 4 and 6, 5 and 7, a line a
// half. Turned into one vector per channel first, so that the colours share
// their reciprocal of alpha: alpha over `full`, colours over alpha. Where
// alpha is 0 every colour sum is 0 too, so that alpha 1 in its place gives
// the 0 pixel.
inline __m256i meansOfEight(const __m256i* s, __m256i full, __m256 invFull)
{
    const __m256i t0 = _mm256_unpacklo_epi32(s[0], s[1]), t1 = _mm256_unpackhi_epi32(s[0], s[1]);
    const __m256i t2 = _mm256_unpacklo_epi32(s[2], s[3]), t3 = _mm256_unpackhi_epi32(s[2], s[3]);
    // Lines 0, 1, 4, 5 in the low half, 2, 3, 6, 7 in the high one.
    const __m256i b = _mm256_unpacklo_epi64(t0, t2), g = _mm256_unpackhi_epi64(t0, t2);
    const __m256i r = _mm256_unpacklo_epi64(t1, t3), a = _mm256_unpackhi_epi64(t1, t3);
    const __m256i alpha = settleQuotient(
        _mm256_cvttps_epi32(_mm256_mul_ps(_mm256_cvtepi32_ps(a), invFull)), a, full);
    const __m256i den = _mm256_max_epu32(a, _mm256_set1_epi32(1));
    const __m256 inv = _mm256_rcp_ps(_mm256_cvtepi32_ps(den));
    const auto colour = [&](__m256i c) {
        return settleQuotient(_mm256_cvttps_epi32(_mm256_mul_ps(_mm256_cvtepi32_ps(c), inv)), c,
                              den);
    };
    const __m256i pixels =
        _mm256_or_si256(_mm256_or_si256(_mm256_slli_epi32(alpha, 24), _mm256_slli_epi32(colour(r), 16)),
                        _mm256_or_si256(_mm256_slli_epi32(colour(g), 8), colour(b)));
    return _mm256_permute4x64_epi64(pixels, 0xD8); // lines in order
}

int interior(const uint32_t* pixels, int count, const int* weights, int n, uint32_t full,
             const uint32_t* inside, uint32_t* out, int chunk, void* work)
{
    // Weight pairs: pair j weighs positions i - n + 2j and the next, the last
    // pair's second tap lying beyond the kernel.
    auto* pairWeights = static_cast<int32_t*>(work);
    for (int j = 0; j <= n; ++j) {
        const int t = 2 * j - n;
        const int lo = weights[t < 0 ? -t : t];
        const int hi = t + 1 <= n ? weights[t + 1 < 0 ? -(t + 1) : t + 1] : 0;
        pairWeights[j] = int32_t(uint32_t(uint16_t(lo)) | uint32_t(hi) << 16);
    }
    // Pairs of weight 0 (the kernel's truncated tail) add nothing, not even
    // to the offset: they are left out.
    int jFirst = 0, jLast = n;
    while (jFirst < jLast && pairWeights[jFirst] == 0)
        ++jFirst;
    while (jLast > jFirst && pairWeights[jLast] == 0)
        --jLast;
    auto* pairs = reinterpret_cast<int16_t*>(static_cast<char*>(work) + weightBytes(n));
    const __m256i fullV = _mm256_set1_epi32(int(full));
    const __m256 invFull = _mm256_rcp_ps(_mm256_cvtepi32_ps(fullV));
    const __m256i offset = _mm256_set1_epi32(int(32768u * full));
    // The last readable position, relative to the first output.
    const int lastReadable = count - 1 + n;
    for (int c0 = 0; c0 < count; c0 += chunk) {
        const int c1 = std::min(count, c0 + chunk);
        // Interleaved pairs for positions c0 - n .. c1 - 1 + n.
        __m256i cur[4], next[4];
        positionTerms(pixels + ptrdiff_t(c0 - n) * 16, cur);
        for (int p = c0 - n; p <= c1 - 1 + n; ++p) {
            if (p + 1 <= lastReadable)
                positionTerms(pixels + ptrdiff_t(p + 1) * 16, next);
            else
                for (int q = 0; q < 4; ++q)
                    next[q] = _mm256_setzero_si256();
            int16_t* d = pairs + size_t(p - (c0 - n)) * kPairStride;
#pragma GCC unroll 4
            for (int q = 0; q < 4; ++q) {
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + 32 * q),
                                    _mm256_unpacklo_epi16(cur[q], next[q]));
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + 32 * q + 16),
                                    _mm256_unpackhi_epi16(cur[q], next[q]));
                cur[q] = next[q];
            }
        }
        for (int i = c0; i < c1; ++i) {
            // Vector 2q holds lines 4q and 4q + 2, vector 2q + 1 lines 4q + 1
            // and 4q + 3.
            // Unrolled, so that the sums stay in registers.
            __m256i s[8];
#pragma GCC unroll 8
            for (int v = 0; v < 8; ++v)
                s[v] = offset;
            const int16_t* base = pairs + size_t(i - c0) * kPairStride;
            for (int j = jFirst; j <= jLast; ++j) {
                const __m256i w = _mm256_set1_epi32(pairWeights[j]);
                const int16_t* at = base + size_t(2 * j) * kPairStride;
#pragma GCC unroll 8
                for (int v = 0; v < 8; ++v)
                    s[v] = _mm256_add_epi32(
                        s[v], _mm256_madd_epi16(
                                  _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 16 * v)),
                                  w));
            }
            uint32_t* o = out + size_t(i) * 16;
            __m256i weight = fullV;
            __m256 invWeight = invFull;
            if (inside) {
                weight = _mm256_set1_epi32(int(inside[i]));
                invWeight = _mm256_rcp_ps(_mm256_cvtepi32_ps(weight));
            }
#pragma GCC unroll 2
            for (int h = 0; h < 2; ++h)
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(o + 8 * h),
                                    meansOfEight(s + 4 * h, weight, invWeight));
        }
    }
    return count;
}

// The terms (a, a r, a g, a b) of the two pixels at p, each over its half.
inline __m256i termPair(const uint32_t* p)
{
    const __m256i v = _mm256_shuffle_epi32(
        _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p))), 0x1B);
    // Channels below 256: the 16-bit product is the whole 32-bit one.
    const __m256i product = _mm256_mullo_epi16(v, _mm256_shuffle_epi32(v, 0x00));
    return _mm256_blend_epi32(product, v, 0x11);
}

void box(uint32_t* sums, uint32_t& n, const uint32_t* s, int i0, int i1, int r, int start,
         int end, uint32_t* out)
{
    const __m256i shifts = _mm256_setr_epi32(24, 16, 8, 0, 24, 16, 8, 0);
    __m256i acc[8];
    for (int q = 0; q < 8; ++q)
        acc[q] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(sums + q * 8));
    for (int i = i0; i < i1; ++i) {
        const __m256i count = _mm256_set1_epi32(int(n));
        for (int h = 0; h < 2; ++h)
            storeMeans(acc + 4 * h, count, shifts, out + size_t(i - i0) * 16 + h * 8);
        if (int64_t(i) - r >= start) {
            const uint32_t* p = s + size_t(i - r) * 16;
            for (int q = 0; q < 8; ++q)
                acc[q] = _mm256_sub_epi32(acc[q], termPair(p + 2 * q));
            --n;
        }
        if (int64_t(i) + r + 1 < end) {
            const uint32_t* p = s + size_t(i + r + 1) * 16;
            for (int q = 0; q < 8; ++q)
                acc[q] = _mm256_add_epi32(acc[q], termPair(p + 2 * q));
            ++n;
        }
    }
    for (int q = 0; q < 8; ++q)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(sums + q * 8), acc[q]);
}

} // namespace
VEMO_AVX2_END

int kernelInteriorChunk(int n, size_t workBytes)
{
    if (n < 0 || n > (1 << 20))
        return 0;
    const size_t head = weightBytes(n);
    if (workBytes < head)
        return 0;
    const int64_t positions = int64_t((workBytes - head) / kPairBytes) - 2 * int64_t(n);
    return int(std::clamp<int64_t>(positions, 0, kMaxChunk));
}

int kernelInteriorColour32Avx2(const uint32_t* pixels, int count, const int* weights, int n,
                               uint32_t full, const uint32_t* inside, uint32_t* out, void* work,
                               size_t workBytes)
{
    const int chunk = kernelInteriorChunk(n, workBytes);
    if (!kernelWindowHaveAvx2() || count <= 0 || chunk <= 0 || !work)
        return 0;
    return interior(pixels, count, weights, n, full, inside, out, chunk, work);
}

int boxColour32Avx2(uint32_t* sums, uint32_t& n, const uint32_t* scratch, int i0, int i1, int r,
                    int start, int end, uint32_t* out)
{
    if (!kernelWindowHaveAvx2() || i1 <= i0)
        return 0;
    box(sums, n, scratch, i0, i1, r, start, end, out);
    return i1 - i0;
}

#else

int kernelInteriorChunk(int, size_t)
{
    return 0;
}

int kernelInteriorColour32Avx2(const uint32_t*, int, const int*, int, uint32_t, const uint32_t*,
                               uint32_t*, void*, size_t)
{
    return 0;
}

int boxColour32Avx2(uint32_t*, uint32_t&, const uint32_t*, int, int, int, int, int, uint32_t*)
{
    return 0;
}

#endif

} // namespace vemo::line_windows
