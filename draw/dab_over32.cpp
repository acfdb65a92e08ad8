#include "draw/dab_over32.h"

#include "core/cpu_avx2.h"

#ifdef VEMO_AVX2_BUILD
#include <immintrin.h>
#endif

namespace vemo {

void dabOverSpan32Plain(uint32_t* pixels, const uint8_t* weights, int count, uint32_t colour)
{
    const TDabOver32 over(colour);
    for (int i = 0; i < count; ++i)
        if (weights[i] != 0)
            over(pixels[i], weights[i]);
}

#ifdef VEMO_AVX2_BUILD

VEMO_AVX2_BEGIN
namespace {

// TDabOver32 eight pixels at a time. Its shortcuts all agree with the plain
// formulas (a channel equal to the colour's gives itself back, and a full
// weight of an opaque colour gives the colour), so every lane works out the
// three cases that differ, an empty pixel, an opaque one and a translucent
// one, and keeps its own. The translucent mix divides by A in floats: every
// numerator c f + cc sv is at most 255 A < 2^24, so the products and sums
// are exact, the quotient by the reciprocal is off by less than one, and
// one remainder test each way gives the integer quotient itself.
void dabOverSpan32Avx2(uint32_t* pixels, const uint8_t* weights, int count, uint32_t colour)
{
    const __m256i byteMask = _mm256_set1_epi32(0xFF);
    const __m256i full = _mm256_set1_epi32(255);
    const __m256i zero = _mm256_setzero_si256();
    const __m256i one = _mm256_set1_epi32(1);
    const __m256i ca = _mm256_set1_epi32(int(colour >> 24));
    const __m256i rgbMask = _mm256_set1_epi32(0x00FFFFFF);
    const __m256i colourRgb = _mm256_set1_epi32(int(colour & 0x00FFFFFFu));
    const __m256i opaqueAlpha = _mm256_set1_epi32(int(0xFF000000u));
    const __m256i allSet = _mm256_set1_epi32(-1);
    const __m256 fOne = _mm256_set1_ps(1.0f);
    const __m256 fZero = _mm256_setzero_ps();
    __m256i cc[3];
    __m256 ccF[3];
    for (int k = 0; k < 3; ++k) {
        cc[k] = _mm256_set1_epi32(int((colour >> (8 * k)) & 0xFFu));
        ccF[k] = _mm256_cvtepi32_ps(cc[k]);
    }
    auto div255v = [&](__m256i x) {
        const __m256i x1 = _mm256_add_epi32(x, one);
        return _mm256_srli_epi32(_mm256_add_epi32(x1, _mm256_srli_epi32(x1, 8)), 8);
    };
    // Both factors below 2^16 with a product below 2^16: the 16-bit multiply
    // is exact in every 32-bit lane.
    auto mul16 = [&](__m256i a, __m256i b) { return _mm256_mullo_epi16(a, b); };
    auto select = [&](__m256i mask, __m256i a, __m256i b) { return _mm256_blendv_epi8(b, a, mask); };

    const __m256i colourV = _mm256_set1_epi32(int(colour));
    const bool opaqueColour = (colour >> 24) == 255;
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    auto none = [&](__m256i mask) { return _mm256_testz_si256(mask, mask) != 0; };
    for (int i = 0; i < count; i += 8) {
        // The last group reads and writes only the pixels of the run.
        const int left = count - i;
        const __m256i inRun = _mm256_cmpgt_epi32(_mm256_set1_epi32(left), lanes);
        uint8_t tail[8] = {};
        const uint8_t* w = weights + i;
        if (left < 8) {
            for (int k = 0; k < left; ++k)
                tail[k] = w[k];
            w = tail;
        }
        const __m256i t =
            _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(w)));
        if (none(t))
            continue;
        int* at = reinterpret_cast<int*>(pixels + i);
        const __m256i p = left < 8 ? _mm256_maskload_epi32(at, inRun)
                                   : _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
        auto store = [&](__m256i out) {
            if (left < 8)
                _mm256_maskstore_epi32(at, inRun, out);
            else
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(at), out);
        };
        // Paint of an opaque colour over itself stays as it is.
        if (opaqueColour && _mm256_movemask_epi8(_mm256_cmpeq_epi32(p, colourV)) == -1)
            continue;
        const __m256i da = _mm256_srli_epi32(p, 24);
        const __m256i sv = mul16(t, ca);
        const __m256i sa = div255v(sv);
        const __m256i rest = _mm256_sub_epi32(full, sa);

        const __m256i skip = _mm256_cmpeq_epi32(t, zero);
        const __m256i isEmpty = _mm256_cmpeq_epi32(da, zero);
        const __m256i isOpaque = _mm256_cmpeq_epi32(da, full);
        __m256i out = select(isEmpty, _mm256_or_si256(colourRgb, _mm256_slli_epi32(sa, 24)), p);
        // Each of the other two mixes only where some pixel of the group
        // needs it.
        if (!none(_mm256_andnot_si256(skip, isOpaque))) {
            __m256i opaque = opaqueAlpha;
            for (int k = 0; k < 3; ++k) {
                const __m256i c = _mm256_and_si256(_mm256_srli_epi32(p, 8 * k), byteMask);
                const __m256i o = div255v(_mm256_add_epi32(mul16(c, rest), mul16(cc[k], sa)));
                opaque = _mm256_or_si256(opaque, _mm256_slli_epi32(o, 8 * k));
            }
            out = select(isOpaque, opaque, out);
        }
        const __m256i isMixed =
            _mm256_andnot_si256(_mm256_or_si256(_mm256_or_si256(isEmpty, isOpaque), skip), allSet);
        if (!none(isMixed)) {
            const __m256i f = mul16(da, rest);
            const __m256i A = _mm256_add_epi32(f, sv);
            const __m256i alpha = _mm256_slli_epi32(div255v(A), 24);
            const __m256i otherRgb = _mm256_andnot_si256(
                _mm256_cmpeq_epi32(_mm256_and_si256(p, rgbMask), colourRgb), isMixed);
            if (none(otherRgb)) {
                // Over its own colour a stroke changes the alpha only.
                const __m256i mixed = _mm256_or_si256(_mm256_and_si256(p, rgbMask), alpha);
                out = select(isMixed, select(_mm256_cmpeq_epi32(A, zero), p, mixed), out);
                out = select(skip, p, out);
                store(out);
                continue;
            }
            const __m256 AF = _mm256_cvtepi32_ps(A);
            const __m256 reciprocal = _mm256_div_ps(fOne, AF);
            const __m256 fF = _mm256_cvtepi32_ps(f);
            const __m256 svF = _mm256_cvtepi32_ps(sv);
            __m256i mixed = alpha;
            for (int k = 0; k < 3; ++k) {
                const __m256i c = _mm256_and_si256(_mm256_srli_epi32(p, 8 * k), byteMask);
                const __m256 n = _mm256_add_ps(_mm256_mul_ps(_mm256_cvtepi32_ps(c), fF),
                                               _mm256_mul_ps(ccF[k], svF));
                __m256 q = _mm256_floor_ps(_mm256_mul_ps(n, reciprocal));
                const __m256 r = _mm256_sub_ps(n, _mm256_mul_ps(q, AF));
                q = _mm256_sub_ps(q, _mm256_and_ps(_mm256_cmp_ps(r, fZero, _CMP_LT_OQ), fOne));
                q = _mm256_add_ps(q, _mm256_and_ps(_mm256_cmp_ps(r, AF, _CMP_GE_OQ), fOne));
                mixed = _mm256_or_si256(mixed, _mm256_slli_epi32(_mm256_cvtps_epi32(q), 8 * k));
            }
            mixed = select(_mm256_cmpeq_epi32(A, zero), p, mixed);
            out = select(isMixed, mixed, out);
        }
        out = select(skip, p, out);
        store(out);
    }
}

} // namespace
VEMO_AVX2_END

#endif

bool dabOverSpan32IsWide()
{
    return cpuHasAvx2();
}

void dabOverSpan32(uint32_t* pixels, const uint8_t* weights, int count, uint32_t colour)
{
#ifdef VEMO_AVX2_BUILD
    if (cpuHasAvx2()) {
        dabOverSpan32Avx2(pixels, weights, count, colour);
        return;
    }
#endif
    dabOverSpan32Plain(pixels, weights, count, colour);
}

} // namespace vemo
