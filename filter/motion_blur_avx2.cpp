#include "filter/motion_blur_avx2.h"

#include "core/cpu_avx2.h"

#ifdef VEMO_AVX2_BUILD
#include <immintrin.h>
#endif

namespace vemo {

bool motionBlurHaveAvx2() { return cpuHasAvx2(); }

#ifdef VEMO_AVX2_BUILD

VEMO_AVX2_BEGIN

// Named, so that the helpers meet no others when sources are built together.
namespace motion_lanes {

// Unsigned 32-bit lanes as doubles, four at a time.
inline __m256d toDouble(__m128i v)
{
    const __m128i flipped = _mm_xor_si128(v, _mm_set1_epi32(int(0x80000000u)));
    return _mm256_add_pd(_mm256_cvtepi32_pd(flipped), _mm256_set1_pd(2147483648.0));
}

// n / d truncated, for unsigned 32-bit lanes and d > 0: the quotient of two
// integers below 2^53 rounds to a double that truncates to the integer
// quotient.
inline __m256i quotient(__m256i n, __m256i d)
{
    const __m256d lo = _mm256_div_pd(toDouble(_mm256_castsi256_si128(n)), toDouble(_mm256_castsi256_si128(d)));
    const __m256d hi = _mm256_div_pd(toDouble(_mm256_extracti128_si256(n, 1)), toDouble(_mm256_extracti128_si256(d, 1)));
    return _mm256_set_m128i(_mm256_cvttpd_epi32(hi), _mm256_cvttpd_epi32(lo));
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
    // alpha = a / w; each colour its sum / a; no alpha at all keeps the
    // colour bits of the last sample.
    const __m256i none = _mm256_cmpeq_epi32(sa, _mm256_setzero_si256());
    const __m256i a = _mm256_blendv_epi8(sa, _mm256_set1_epi32(1), none);
    const __m256i alpha = quotient(sa, _mm256_set1_epi32(int(total)));
    const __m256i colour = _mm256_or_si256(
        _mm256_or_si256(_mm256_slli_epi32(alpha, 24), _mm256_slli_epi32(quotient(sr, a), 16)),
        _mm256_or_si256(_mm256_slli_epi32(quotient(sg, a), 8), quotient(sb, a)));
    const __m256i lastColour = _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + last)),
                                                _mm256_set1_epi32(0x00FFFFFF));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_blendv_epi8(colour, lastColour, none));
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

} // namespace vemo
