#include "filter/unsharp_mask_avx2.h"

#include "core/cpu_avx2.h"

#ifdef VEMO_AVX2_BUILD
#include <immintrin.h>
#endif

namespace vemo {

#ifdef VEMO_AVX2_BUILD

VEMO_AVX2_BEGIN

namespace unsharp_lanes {

// One channel of eight pixels: c + amount (c - b) / 100 truncated toward
// zero, clamped to 0..255. k = amount (c - b) is a whole number below
// 2.55e6 in size, exact in single precision. It is multiplied by the float
// just above 1/100 instead of divided (a division costs ten times more):
// the product is never below |k| / 100, so a whole quotient stays whole,
// and it exceeds it by under 0.003 (k times 7.1e-10, then half an ulp of
// at most 2^-10), while a quotient that is not whole lies at least 0.01
// below the next whole number: it truncates to the same. Every amount of
// -10000..10000 and difference of -255..255 was checked to agree.
inline __m256i channel(__m256i u, __m256i b, int shift, __m256 amount)
{
    const __m256i low = _mm256_set1_epi32(0xFF);
    const __m256i c = _mm256_and_si256(_mm256_srli_epi32(u, shift), low);
    const __m256i d = _mm256_sub_epi32(c, _mm256_and_si256(_mm256_srli_epi32(b, shift), low));
    const __m256 product = _mm256_mul_ps(_mm256_cvtepi32_ps(d), amount);
    const __m256i q = _mm256_cvttps_epi32(_mm256_mul_ps(product, _mm256_set1_ps(0.010000000707805156f)));
    const __m256i v = _mm256_min_epi32(_mm256_max_epi32(_mm256_add_epi32(c, q), _mm256_setzero_si256()), low);
    return _mm256_slli_epi32(v, shift);
}

// Amounts up to 128 in size keep amount (c - b) within 16 bits: sixteen
// channels a vector. The quotient of |k| by 100 is |k| 41944 / 2^22, which
// is at most 0.0075 above |k| / 100 for |k| below 2^15, while a quotient
// that is not whole lies at least 0.01 below the next whole number: it
// floors to the same. The pack to bytes clamps to 0..255.
constexpr int kNarrowAmount = 128;

inline __m256i narrowChannels(__m256i u, __m256i b, __m256i amount)
{
    const __m256i k = _mm256_mullo_epi16(_mm256_sub_epi16(u, b), amount);
    const __m256i q = _mm256_srli_epi16(_mm256_mulhi_epu16(_mm256_abs_epi16(k), _mm256_set1_epi16(-23592)), 6);
    return _mm256_add_epi16(u, _mm256_sign_epi16(q, k));
}

int narrowLine(uint32_t* line, const uint32_t* blurred, int count, int amount)
{
    const __m256i a = _mm256_set1_epi16(int16_t(amount));
    const __m256i alpha = _mm256_set1_epi32(int(0xFF000000u));
    int done = 0;
    for (; done + 8 <= count; done += 8) {
        const __m256i u = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(line + done));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(blurred + done));
        const __m256i zero = _mm256_setzero_si256();
        const __m256i lo = narrowChannels(_mm256_unpacklo_epi8(u, zero), _mm256_unpacklo_epi8(b, zero), a);
        const __m256i hi = narrowChannels(_mm256_unpackhi_epi8(u, zero), _mm256_unpackhi_epi8(b, zero), a);
        const __m256i out = _mm256_blendv_epi8(_mm256_packus_epi16(lo, hi), u, alpha);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(line + done), out);
    }
    return done;
}

int line(uint32_t* line, const uint32_t* blurred, int count, int amount)
{
    if (amount >= -kNarrowAmount && amount <= kNarrowAmount)
        return narrowLine(line, blurred, count, amount);
    const __m256 a = _mm256_set1_ps(float(amount));
    const __m256i alpha = _mm256_set1_epi32(int(0xFF000000u));
    int done = 0;
    for (; done + 8 <= count; done += 8) {
        const __m256i u = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(line + done));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(blurred + done));
        const __m256i out = _mm256_or_si256(_mm256_and_si256(u, alpha),
                                            _mm256_or_si256(_mm256_or_si256(channel(u, b, 16, a), channel(u, b, 8, a)),
                                                            channel(u, b, 0, a)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(line + done), out);
    }
    return done;
}

// A row a cache line wide or so down a tile: the rows this far ahead are
// asked for while the present one is sharpened.
constexpr int kAhead = 8;

void rows(uint32_t* pixels, std::ptrdiff_t stride, const uint32_t* blurred, int count, int n, int amount)
{
    for (int r = 0; r < n; ++r) {
        if (r + kAhead < n)
            __builtin_prefetch(pixels + (r + kAhead) * stride, 1);
        (void)line(pixels + r * stride, blurred + std::ptrdiff_t(r) * count, count, amount);
    }
}

} // namespace unsharp_lanes

VEMO_AVX2_END

#endif

int unsharpLine32Avx2(uint32_t* line, const uint32_t* blurred, int count, int amount)
{
#ifdef VEMO_AVX2_BUILD
    if (!cpuHasAvx2() || amount < -10000 || amount > 10000)
        return 0;
    return unsharp_lanes::line(line, blurred, count, amount);
#else
    (void)line, (void)blurred, (void)count, (void)amount;
    return 0;
#endif
}

int unsharpRows32Avx2(uint32_t* pixels, std::ptrdiff_t stride, const uint32_t* blurred, int count, int rows,
                      int amount)
{
#ifdef VEMO_AVX2_BUILD
    if (!cpuHasAvx2() || amount < -10000 || amount > 10000 || count < 8)
        return 0;
    unsharp_lanes::rows(pixels, stride, blurred, count, rows, amount);
    return count & ~7;
#else
    (void)pixels, (void)stride, (void)blurred, (void)count, (void)rows, (void)amount;
    return 0;
#endif
}

} // namespace vemo
