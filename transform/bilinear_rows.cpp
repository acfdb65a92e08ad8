/*
 * Blends pairs of source rows into a row of 32-bit pixels, eight at a time where AVX2 is available
 * and singly otherwise. bilinearRow32 calls the wide row first, which reports how many pixels it
 * finished, and the scalar row continues from there. Inside the wide loop, lanes that its
 * shared-alpha arithmetic cannot handle are recomputed by bilinearPixel32, the same function the
 * scalar row uses. Both paths must therefore keep identical rounding, or pixels would differ with
 * their position in the row.
 */
#include "transform/bilinear_rows.h"

#include "core/cpu_avx2.h"
#include "transform/bilinear_math.h"

#ifdef VEMO_AVX2_BUILD
#include <immintrin.h>
#endif

namespace vemo {

namespace {

inline uint32_t bilinearPixel32(const uint32_t* upper, const uint32_t* lower, int32_t k,
                                uint32_t fx, uint32_t fy)
{
    const uint32_t p[4] = {upper[k], upper[k + 1], lower[k], lower[k + 1]};
    // Equal neighbours return untouched, including colour bits under alpha 0, which the combine
    // would turn into plain 0. The vector loop keeps this rule through allSame.
    if (p[0] == p[1] && p[0] == p[2] && p[0] == p[3])
        return p[0];
    return bilinear_math::TCombineColour32()(p, bilinear_math::bilinearWeightsOf(fx, fy));
}

} // namespace

void bilinearRow32Scalar(const uint32_t* upper, const uint32_t* lower, const int32_t* k,
                         const uint32_t* fx, uint32_t fy, int count, uint32_t* out)
{
    for (int i = 0; i < count; ++i)
        out[i] = bilinearPixel32(upper, lower, k[i], fx[i], fy);
}

#ifdef VEMO_AVX2_BUILD

VEMO_AVX2_BEGIN
namespace {

// ((s + 1) + ((s + 1) >> 8)) >> 8 in every lane.
inline __m256i div255ShiftV(__m256i s)
{
    // The sum 65025 becomes 65026, plus 254 is 65280, and the shift gives 255; a sum of 254 gives
    // 0.
    const __m256i t = _mm256_add_epi32(s, _mm256_set1_epi32(1));
    return _mm256_srli_epi32(_mm256_add_epi32(t, _mm256_srli_epi32(t, 8)), 8);
}

// The scalar rule per lane: four equal neighbours are themselves; four equal
// non-zero alphas take the shared-alpha sums; any other lane is left to the
// scalar combine, which is rare in paint (edges of transparency).
int bilinearRow32Lanes(const uint32_t* upper, const uint32_t* lower, const int32_t* k,
                       const uint32_t* fx, uint32_t fy, int count, uint32_t* out)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i lowBytes = _mm256_set1_epi32(0x00FF00FF);
    const __m256i byteMask = _mm256_set1_epi32(0xFF);
    const __m256i lowHalf = _mm256_set1_epi32(0xFFFF);
    const __m256i c255 = _mm256_set1_epi32(255);
    const __m256i c256 = _mm256_set1_epi32(256);
    const __m256i one = _mm256_set1_epi32(1);
    const __m256i fyV = _mm256_set1_epi32(int(fy));
    const __m256i notFy = _mm256_set1_epi32(int(255 - fy));
    const int* up = reinterpret_cast<const int*>(upper);
    const int* low = reinterpret_cast<const int*>(lower);
    int i = 0;
    // Only full groups of eight run, so 19 pixels stop at i = 16 and the caller does the other
    // three.
    for (; i + 8 <= count; i += 8) {
        const __m256i idx = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(k + i));
        const __m256i idx1 = _mm256_add_epi32(idx, one);
        // The scale of 4 turns pixel indices into byte offsets. Columns k and k + 1 are read in
        // both rows for every lane, whatever the weights, so k + 1 must be readable even at
        // fraction 0.
        const __m256i p0 = _mm256_i32gather_epi32(up, idx, 4);
        const __m256i p1 = _mm256_i32gather_epi32(up, idx1, 4);
        const __m256i p2 = _mm256_i32gather_epi32(low, idx, 4);
        const __m256i p3 = _mm256_i32gather_epi32(low, idx1, 4);
        const __m256i f = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(fx + i));

        const __m256i w0 = _mm256_srli_epi32(_mm256_mullo_epi32(_mm256_sub_epi32(c256, f), notFy), 8);
        const __m256i w1 = _mm256_srli_epi32(_mm256_mullo_epi32(_mm256_add_epi32(f, one), notFy), 8);
        const __m256i w2 = _mm256_srli_epi32(_mm256_mullo_epi32(fyV, _mm256_sub_epi32(c256, f)), 8);
        // Taking the last weight as the remainder makes the four sum to exactly 255 despite the
        // truncated shifts. At fx = fy = 0 they are 255, 0, 0, 0.
        const __m256i w3 =
            _mm256_sub_epi32(_mm256_sub_epi32(_mm256_sub_epi32(c255, w0), w1), w2);

        const __m256i a0 = _mm256_srli_epi32(p0, 24);
        // Alpha 0 is excluded because the shared-alpha sums would keep colour there, while the
        // scalar combine returns 0.
        const __m256i sameAlpha = _mm256_and_si256(
            _mm256_and_si256(_mm256_cmpeq_epi32(_mm256_srli_epi32(p1, 24), a0),
                             _mm256_cmpeq_epi32(_mm256_srli_epi32(p2, 24), a0)),
            _mm256_andnot_si256(_mm256_cmpeq_epi32(a0, zero),
                                _mm256_cmpeq_epi32(_mm256_srli_epi32(p3, 24), a0)));
        const __m256i allSame =
            _mm256_and_si256(_mm256_and_si256(_mm256_cmpeq_epi32(p0, p1), _mm256_cmpeq_epi32(p0, p2)),
                             _mm256_cmpeq_epi32(p0, p3));

        // Red and blue share a lane: each sum stays below 65536.
        auto rbOf = [&](__m256i p, __m256i w) { return _mm256_mullo_epi32(w, _mm256_and_si256(p, lowBytes)); };
        auto gOf = [&](__m256i p, __m256i w) {
            return _mm256_mullo_epi32(w, _mm256_and_si256(_mm256_srli_epi32(p, 8), byteMask));
        };
        // The largest sum is 255 * 255 = 65025, so blue never carries into red's upper half, and
        // the logical shift below reads red as unsigned.
        const __m256i rb = _mm256_add_epi32(_mm256_add_epi32(rbOf(p0, w0), rbOf(p1, w1)),
                                            _mm256_add_epi32(rbOf(p2, w2), rbOf(p3, w3)));
        const __m256i g = _mm256_add_epi32(_mm256_add_epi32(gOf(p0, w0), gOf(p1, w1)),
                                           _mm256_add_epi32(gOf(p2, w2), gOf(p3, w3)));
        __m256i result = _mm256_or_si256(
            _mm256_or_si256(_mm256_slli_epi32(a0, 24),
                            _mm256_slli_epi32(div255ShiftV(_mm256_srli_epi32(rb, 16)), 16)),
            _mm256_or_si256(_mm256_slli_epi32(div255ShiftV(g), 8),
                            div255ShiftV(_mm256_and_si256(rb, lowHalf))));
        // Must come after the arithmetic: it replaces lanes of equal pixels with p0, whatever
        // their alpha.
        result = _mm256_blendv_epi8(result, p0, allSame);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), result);
        // movemask takes one sign bit per lane, and inverting it leaves the lanes where neither
        // rule held. Their stored values are meaningless until the scalar loop overwrites them.
        const int rest = ~_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_or_si256(sameAlpha, allSame))) & 0xFF;
        if (rest != 0)
            for (int j = 0; j < 8; ++j)
                if (rest & (1 << j))
                    out[i + j] = bilinearPixel32(upper, lower, k[i + j], fx[i + j], fy);
    }
    return i;
}

} // namespace
VEMO_AVX2_END

int bilinearRow32Avx2(const uint32_t* upper, const uint32_t* lower, const int32_t* k,
                      const uint32_t* fx, uint32_t fy, int count, uint32_t* out)
{
    // Checked before any vector instruction is reached; 0 means no pixel was written, so the
    // caller does the whole row.
    if (!cpuHasAvx2())
        return 0;
    return bilinearRow32Lanes(upper, lower, k, fx, fy, count, out);
}

#else

// Reporting no progress lets bilinearRow32 stay the same in builds without AVX2.
int bilinearRow32Avx2(const uint32_t*, const uint32_t*, const int32_t*, const uint32_t*, uint32_t,
                      int, uint32_t*)
{
    return 0;
}

#endif

void bilinearRow32(const uint32_t* upper, const uint32_t* lower, const int32_t* k,
                   const uint32_t* fx, uint32_t fy, int count, uint32_t* out)
{
    // All per-pixel arrays advance by the same count; upper and lower do not, since k holds
    // absolute columns.
    const int done = bilinearRow32Avx2(upper, lower, k, fx, fy, count, out);
    bilinearRow32Scalar(upper, lower, k + done, fx + done, fy, count - done, out + done);
}

} // namespace vemo
