#include "filter/group_transpose_avx2.h"

#include "core/cpu_avx2.h"

#ifdef VEMO_AVX2_BUILD
#include <immintrin.h>
#endif

namespace vemo::line_windows {

#ifdef VEMO_AVX2_BUILD

VEMO_AVX2_BEGIN
namespace {

// Row i of the 8 × 8 block at src (rows `from` apart) becomes column i of
// the block at dst (rows `to` apart); returns the OR of its values.
// (Unrolled, so that the block stays in registers.)
inline __m256i transpose8(const uint32_t* src, size_t from, uint32_t* dst, size_t to)
{
    __m256i r[8], t[8], u[8];
    __m256i any = _mm256_setzero_si256();
#pragma GCC unroll 8
    for (int i = 0; i < 8; ++i) {
        r[i] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + size_t(i) * from));
        any = _mm256_or_si256(any, r[i]);
    }
#pragma GCC unroll 4
    // The unpacks work within each 128-bit half, so after both rounds u[j] holds column j of rows
    // 0 to 3 in its low half and column j + 4 in its high half; u[j + 4] holds the same for rows 4
    // to 7.
    for (int i = 0; i < 8; i += 2) {
        t[i] = _mm256_unpacklo_epi32(r[i], r[i + 1]);
        t[i + 1] = _mm256_unpackhi_epi32(r[i], r[i + 1]);
    }
#pragma GCC unroll 2
    for (int i = 0; i < 8; i += 4) {
        u[i] = _mm256_unpacklo_epi64(t[i], t[i + 2]);
        u[i + 1] = _mm256_unpackhi_epi64(t[i], t[i + 2]);
        u[i + 2] = _mm256_unpacklo_epi64(t[i + 1], t[i + 3]);
        u[i + 3] = _mm256_unpackhi_epi64(t[i + 1], t[i + 3]);
    }
#pragma GCC unroll 4
    // 0x20 joins the two low halves into column j, 0x31 the two high halves into column j + 4.
    for (int j = 0; j < 4; ++j) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + size_t(j) * to),
                            _mm256_permute2x128_si256(u[j], u[j + 4], 0x20));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + size_t(j + 4) * to),
                            _mm256_permute2x128_si256(u[j], u[j + 4], 0x31));
    }
    return any;
}

// Folds eight lanes to one by halving: 256 bits to 128, then 64, then 32.
inline uint32_t orLanes(__m256i v)
{
    __m128i x = _mm_or_si128(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
    x = _mm_or_si128(x, _mm_shuffle_epi32(x, 0x4E));
    x = _mm_or_si128(x, _mm_shuffle_epi32(x, 0xB1));
    return uint32_t(_mm_cvtsi128_si32(x));
}

void gatherLines(const uint32_t* src, size_t stride, int count, uint32_t* dst, uint32_t& any)
{
    __m256i acc = _mm256_setzero_si256();
    int q = 0;
    for (; q + 8 <= count; q += 8)
        for (int k0 = 0; k0 < 16; k0 += 8)
            acc = _mm256_or_si256(acc, transpose8(src + size_t(k0) * stride + size_t(q), stride,
                                                  dst + size_t(q) * 16 + size_t(k0), 16));
    uint32_t rest = 0;
    // With count 20, blocks cover positions 0 to 15 and this loop 16 to 19; another block would
    // read past count.
    for (; q < count; ++q)
        for (int k = 0; k < 16; ++k) {
            const uint32_t v = src[size_t(k) * stride + size_t(q)];
            dst[size_t(q) * 16 + size_t(k)] = v;
            rest |= v;
        }
    // Added to the caller's value, not assigned, so bits from earlier calls stay set.
    any |= orLanes(acc) | rest;
}

void scatterLines(const uint32_t* src, int count, uint32_t* dst, size_t stride)
{
    int q = 0;
    for (; q + 8 <= count; q += 8)
        for (int k0 = 0; k0 < 16; k0 += 8)
            (void)transpose8(src + size_t(q) * 16 + size_t(k0), 16,
                             dst + size_t(k0) * stride + size_t(q), stride);
    // A full block here would overwrite destination pixels beyond count.
    for (; q < count; ++q)
        for (int k = 0; k < 16; ++k)
            dst[size_t(k) * stride + size_t(q)] = src[size_t(q) * 16 + size_t(k)];
}

} // namespace
VEMO_AVX2_END

bool gatherLines16Avx2(const uint32_t* src, size_t stride, int count, uint32_t* dst,
                       uint32_t& any)
{
    // Must come first: AVX2 instructions fault on a processor without them.
    if (!cpuHasAvx2())
        return false;
    gatherLines(src, stride, count, dst, any);
    return true;
}

bool scatterLines16Avx2(const uint32_t* src, int count, uint32_t* dst, size_t stride)
{
    if (!cpuHasAvx2())
        return false;
    scatterLines(src, count, dst, stride);
    return true;
}

#else

bool gatherLines16Avx2(const uint32_t*, size_t, int, uint32_t*, uint32_t&)
{
    return false;
}

bool scatterLines16Avx2(const uint32_t*, int, uint32_t*, size_t)
{
    return false;
}

#endif

} // namespace vemo::line_windows
