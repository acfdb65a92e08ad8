/*
 * Sums a block of 32-bit pixels as alpha-weighted colour plus alpha, four pixels at a time. The
 * entry function asks the processor first and answers false with the sums untouched, so that its
 * caller can add the pixels itself. Otherwise blockSums multiplies each group of four through
 * weighed, takes the rest of a row one by one and adds both totals to the caller's sums.
 */
#include "filter/mosaic_avx2.h"

#include "core/cpu_avx2.h"

#ifdef VEMO_AVX2_BUILD
#include <immintrin.h>
#endif

namespace vemo {

#ifdef VEMO_AVX2_BUILD

VEMO_AVX2_BEGIN

namespace mosaic_lanes {

// Four pixels widened to 16-bit channels and multiplied by (alpha, alpha,
// alpha, 1): alpha x blue, green and red, and alpha, each below 2^16.
inline __m256i weighed(__m128i four)
{
    const __m256i channels = _mm256_cvtepu8_epi16(four);
    // The shuffle copies each pixel's alpha over its three colours and clears the alpha place,
    // which the or then fills with 1. The largest product, 255 x 255 = 65025, still fits an
    // unsigned 16-bit lane.
    const __m256i spread = _mm256_setr_epi8(6, 7, 6, 7, 6, 7, -1, -1, 14, 15, 14, 15, 14, 15, -1, -1, //
                                            6, 7, 6, 7, 6, 7, -1, -1, 14, 15, 14, 15, 14, 15, -1, -1);
    const __m256i one = _mm256_setr_epi16(0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1);
    const __m256i factor = _mm256_or_si256(_mm256_shuffle_epi8(channels, spread), one);
    return _mm256_mullo_epi16(channels, factor);
}

void blockSums(const uint32_t* first, int width, int height, std::ptrdiff_t stride, uint64_t sums[4])
{
    // 32-bit lanes: a block of 128 by 128 pixels sums to below 2^31 in each.
    const __m256i zero = _mm256_setzero_si256();
    __m256i acc = zero;
    uint64_t b = 0, g = 0, r = 0, a = 0;
    for (int y = 0; y < height; ++y) {
        const uint32_t* line = first + y * stride;
        int x = 0;
        for (; x + 4 <= width; x += 4) {
            const __m256i p = weighed(_mm_loadu_si128(reinterpret_cast<const __m128i*>(line + x)));
            // Unpacking with zero widens the products as unsigned; a signed widening would turn
            // those above 32767 negative. Each half of acc gains two pixels per step.
            acc = _mm256_add_epi32(acc, _mm256_add_epi32(_mm256_unpacklo_epi16(p, zero),
                                                         _mm256_unpackhi_epi16(p, zero)));
        }
        // Up to three pixels are left over; loading four here would read past the row.
        for (; x < width; ++x) {
            const uint32_t v = line[x], al = v >> 24;
            b += al * (v & 255u);
            g += al * ((v >> 8) & 255u);
            r += al * ((v >> 16) & 255u);
            a += al;
        }
    }
    const __m128i both = _mm_add_epi32(_mm256_castsi256_si128(acc), _mm256_extracti128_si256(acc, 1));
    sums[0] += b + uint32_t(_mm_extract_epi32(both, 0));
    sums[1] += g + uint32_t(_mm_extract_epi32(both, 1));
    sums[2] += r + uint32_t(_mm_extract_epi32(both, 2));
    sums[3] += a + uint32_t(_mm_extract_epi32(both, 3));
}

} // namespace mosaic_lanes

VEMO_AVX2_END

#endif

bool mosaicBlockSums32Avx2(const uint32_t* first, int width, int height, std::ptrdiff_t stride,
                           uint64_t sums[4])
{
#ifdef VEMO_AVX2_BUILD
    if (!cpuHasAvx2())
        return false;
    mosaic_lanes::blockSums(first, width, height, stride, sums);
    return true;
#else
    (void)first, (void)width, (void)height, (void)stride, (void)sums;
    return false;
#endif
}

} // namespace vemo
