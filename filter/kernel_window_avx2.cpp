#include "filter/kernel_window_avx2.h"

#include "core/cpu_avx2.h"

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

VEMO_AVX2_BEGIN
namespace {

constexpr int kStride = 64; // values per position: 16 lines of 4 terms

// floor(num / den) lane by lane as divTrunc does it, the same float steps in
// the same order: the single-precision estimate is within one, and the
// remainder settles it. Lanes hold values below 2^31.
inline __m256i divTruncLanes(__m256i num, __m256i den)
{
    const __m256 inv = _mm256_div_ps(_mm256_set1_ps(1.0f), _mm256_cvtepi32_ps(den));
    __m256i q = _mm256_cvttps_epi32(_mm256_mul_ps(_mm256_cvtepi32_ps(num), inv));
    const __m256i rest = _mm256_sub_epi32(num, _mm256_mullo_epi32(q, den));
    const __m256i over = _mm256_cmpgt_epi32(rest, _mm256_sub_epi32(den, _mm256_set1_epi32(1)));
    const __m256i under = _mm256_cmpgt_epi32(_mm256_setzero_si256(), rest);
    q = _mm256_sub_epi32(q, over);
    return _mm256_add_epi32(q, under);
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

int interior(const uint32_t* at, int count, const int* weights, int n, uint32_t full,
             uint32_t* out)
{
    const __m256i fullV = _mm256_set1_epi32(int(full));
    const __m256i shifts = _mm256_setr_epi32(24, 16, 8, 0, 24, 16, 8, 0);
    for (int j = 0; j < count; ++j) {
        const uint32_t* c = at + size_t(j) * kStride;
        __m256i s[8];
        const __m256i w0 = _mm256_set1_epi32(weights[0]);
        for (int q = 0; q < 8; ++q)
            s[q] = _mm256_mullo_epi32(
                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(c + q * 8)), w0);
        for (int t = 1; t <= n; ++t) {
            const __m256i v = _mm256_set1_epi32(weights[t]);
            const uint32_t* lo = c - ptrdiff_t(t) * kStride;
            const uint32_t* hi = c + ptrdiff_t(t) * kStride;
            for (int q = 0; q < 8; ++q) {
                const __m256i pair = _mm256_add_epi32(
                    _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lo + q * 8)),
                    _mm256_loadu_si256(reinterpret_cast<const __m256i*>(hi + q * 8)));
                s[q] = _mm256_add_epi32(s[q], _mm256_mullo_epi32(pair, v));
            }
        }
        // Vector q holds lines 2q and 2q + 1; four of them make eight pixels.
        for (int h = 0; h < 2; ++h)
            storeMeans(s + 4 * h, fullV, shifts, out + size_t(j) * 16 + h * 8);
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

int kernelInteriorColour32Avx2(const uint32_t* at, int count, const int* weights, int n,
                               uint32_t full, uint32_t* out)
{
    if (!kernelWindowHaveAvx2() || count <= 0)
        return 0;
    return interior(at, count, weights, n, full, out);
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

int kernelInteriorColour32Avx2(const uint32_t*, int, const int*, int, uint32_t, uint32_t*)
{
    return 0;
}

int boxColour32Avx2(uint32_t*, uint32_t&, const uint32_t*, int, int, int, int, int, uint32_t*)
{
    return 0;
}

#endif

} // namespace vemo::line_windows
