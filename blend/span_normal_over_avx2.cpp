#include "blend/span_normal_over_rows.h"

#include "core/cpu_avx2.h"

#ifdef VEMO_AVX2_BUILD
#include <immintrin.h>
#endif

namespace vemo {

bool normalOverRowsHaveAvx2()
{
    return cpuHasAvx2();
}

#ifdef VEMO_AVX2_BUILD

VEMO_AVX2_BEGIN
namespace {

constexpr int kPrefetchAhead = 1024; // bytes
// With the destination in the cache only the source is asked for, into the
// second-level cache, and further ahead (see the sixteen-lane row).
constexpr int kPrefetchAheadCached = 4096;

// The four-pixel row eight lanes wide, the same bits: see the reasoning there
// for why every float step is exact. The byte and 16-bit shuffles work inside
// each 128-bit half, so the half holding pixels 4..7 lays its channels out
// just as the one holding pixels 0..3. The target is set for the whole
// stretch so that the lambdas inside take it too; only the dispatch below
// runs on any processor.
template <bool cachedDst>
int normalOverAvx2(uint32_t* dst, const uint32_t* src, int count, int o)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i allSet = _mm256_set1_epi32(-1);
    const __m256i one = _mm256_set1_epi32(1);
    const __m256i opaque = _mm256_set1_epi32(255);
    const __m256i alphaBits = _mm256_set1_epi32(int(0xFF000000u));
    const __m256i lowBytes = _mm256_set1_epi32(0x00FF00FF);
    const __m256i over255 = _mm256_set1_epi16(short(0x8081));
    const __m256i byteMask = _mm256_set1_epi32(0xFF);
    const __m256i opacity = _mm256_set1_epi32(o);
    const bool full = o == 255;
    const __m256 f255 = _mm256_set1_ps(255.0f);
    const __m256 fOne = _mm256_set1_ps(1.0f);
    auto div255v = [&](__m256i x) {
        const __m256i x1 = _mm256_add_epi32(x, one);
        return _mm256_srli_epi32(_mm256_add_epi32(x1, _mm256_srli_epi32(x1, 8)), 8);
    };
    auto all = [&](__m256i mask) { return _mm256_testc_si256(mask, allSet) != 0; };
    auto select = [&](__m256i mask, __m256i a, __m256i b) { return _mm256_blendv_epi8(b, a, mask); };
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        // Without asking for the lines ahead this row ran slower than the
        // four-pixel one on images beyond the cache (waiting on memory),
        // though twice as fast on rows inside it.
        if constexpr (cachedDst) {
            _mm_prefetch(reinterpret_cast<const char*>(src + i) + kPrefetchAheadCached, _MM_HINT_T1);
        } else {
            _mm_prefetch(reinterpret_cast<const char*>(src + i) + kPrefetchAhead, _MM_HINT_T0);
            _mm_prefetch(reinterpret_cast<const char*>(dst + i) + kPrefetchAhead, _MM_HINT_T0);
        }
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        const __m256i sa = _mm256_srli_epi32(s, 24);
        const __m256i clearSource = _mm256_cmpeq_epi32(sa, zero);
        if (all(clearSource))
            continue; // transparent source pixels leave the destination
        if (full && all(_mm256_cmpeq_epi32(sa, opaque))) {
            // Opaque source pixels at full opacity come out as they are over
            // any destination (A = 65025 and the quotients give the source
            // channels), the common case of painted layers.
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), s);
            continue;
        }
        const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i));
        const __m256i da = _mm256_srli_epi32(d, 24);
        // At full opacity, the common case of a flatten, the weight is the
        // source alpha itself (the divide of 255 times it gives it back),
        // which spares the slow 32-bit multiply and the divide.
        const __m256i e = full ? _mm256_sub_epi32(_mm256_slli_epi32(sa, 8), sa)
                               : _mm256_mullo_epi32(sa, opacity);
        const __m256i f = full ? sa : div255v(e);
        // The keep-alpha mix div255(c_d (255 - f) + c_s f) with every channel
        // in a 16-bit lane and no shuffles: blue and red from the low bytes,
        // green and alpha from the high ones, the weight in both halves of
        // each pixel. Every sum is at most 65025, where the divide by 255
        // is the high half of the product with 0x8081 shifted by 7, and
        // 255 - f is f ^ 255; the alpha lanes are overwritten with 255.
        auto keepPixels = [&] {
            const __m256i f2 = _mm256_or_si256(f, _mm256_slli_epi32(f, 16));
            const __m256i g2 = _mm256_xor_si256(f2, lowBytes);
            auto mix = [&](__m256i dc, __m256i sc) {
                const __m256i x =
                    _mm256_add_epi16(_mm256_mullo_epi16(dc, g2), _mm256_mullo_epi16(sc, f2));
                return _mm256_srli_epi16(_mm256_mulhi_epu16(x, over255), 7);
            };
            const __m256i blueRed =
                mix(_mm256_and_si256(d, lowBytes), _mm256_and_si256(s, lowBytes));
            const __m256i greenAlpha = mix(_mm256_srli_epi16(d, 8), _mm256_srli_epi16(s, 8));
            return _mm256_or_si256(_mm256_or_si256(blueRed, _mm256_slli_epi16(greenAlpha, 8)),
                                   alphaBits);
        };
        const __m256i useKeep = _mm256_cmpeq_epi32(da, opaque);
        if (all(useKeep)) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), keepPixels());
            continue;
        }
        if (all(_mm256_cmpeq_epi32(da, zero))) {
            const __m256i taken =
                _mm256_or_si256(_mm256_andnot_si256(alphaBits, s), _mm256_slli_epi32(f, 24));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), select(clearSource, d, taken));
            continue;
        }
        const __m256 daf = _mm256_cvtepi32_ps(da);
        const __m256 ef = _mm256_cvtepi32_ps(e);
        const __m256 ff = _mm256_cvtepi32_ps(f);
        const __m256 wf = _mm256_mul_ps(_mm256_sub_ps(f255, ff), daf);
        const __m256 af =
            _mm256_sub_ps(_mm256_add_ps(ef, _mm256_mul_ps(f255, daf)), _mm256_mul_ps(ff, daf));
        const __m256i a = _mm256_cvttps_epi32(af);
        const __m256 divisor = _mm256_max_ps(af, fOne);
        auto overChannel = [&](int shift) {
            const __m256 dc = _mm256_cvtepi32_ps(_mm256_and_si256(_mm256_srli_epi32(d, shift), byteMask));
            const __m256 sc = _mm256_cvtepi32_ps(_mm256_and_si256(_mm256_srli_epi32(s, shift), byteMask));
            const __m256 n = _mm256_add_ps(_mm256_mul_ps(dc, wf), _mm256_mul_ps(sc, ef));
            return _mm256_slli_epi32(_mm256_cvttps_epi32(_mm256_div_ps(n, divisor)), shift);
        };
        __m256i result = _mm256_or_si256(
            _mm256_or_si256(_mm256_slli_epi32(div255v(a), 24), overChannel(16)),
            _mm256_or_si256(overChannel(8), overChannel(0)));
        if (!_mm256_testz_si256(useKeep, useKeep))
            result = select(useKeep, keepPixels(), result);
        result = select(_mm256_cmpeq_epi32(a, zero), d, result);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), result);
    }
    return i;
}

} // namespace
VEMO_AVX2_END

namespace {

template <bool cachedDst>
int eightLaneRow(uint32_t* dst, const uint32_t* src, int count, int opacity)
{
    if (!normalOverRowsHaveAvx2())
        return 0;
    // Pixel buffers start on a cache line, but a row taken from an odd
    // multiple of four pixels into one does not; such a row would split
    // every other 32-byte access across two cache lines, which cost more
    // than the width gained. Four pixels by the narrower row align it.
    int head = 0;
    if ((reinterpret_cast<uintptr_t>(dst) & 31u) == 16u && count >= 12)
        head = blendRowNormalOverSse2(dst, src, 4, opacity);
    return head + normalOverAvx2<cachedDst>(dst + head, src + head, count - head, opacity);
}

} // namespace

int blendRowNormalOverAvx2(uint32_t* dst, const uint32_t* src, int count, int opacity)
{
    return eightLaneRow<false>(dst, src, count, opacity);
}

int blendRowNormalOverAvx2CachedDst(uint32_t* dst, const uint32_t* src, int count, int opacity)
{
    return eightLaneRow<true>(dst, src, count, opacity);
}

// ---- Sixteen lanes

bool normalOverRowsHaveAvx512()
{
    return cpuHasAvx512();
}

VEMO_AVX512_BEGIN
namespace {

// Bytes ahead. A row of a layer beyond the cache is waiting on memory here,
// and at a quarter of this the lines asked for came in too late for the
// sixteen-lane loop, which gets through them faster than the eight-lane one.
constexpr int kPrefetchAhead512 = 4096;

// The eight-lane row sixteen lanes wide, step for step the same arithmetic
// (so the same bits); the lane tests are masks. Where a processor runs
// 512-bit vectors at full width this halves the instructions per pixel of
// a row the arithmetic, not the memory, held back.
// With cachedDst the destination is already in the cache (a tile composed
// in place, layer after layer) and only the source lines are asked for, into
// the second-level cache: asking for both into the first level kept this
// machine's one-thread flatten a third slower than its reads alone, while a
// row of two images from memory, at half opacity over part-transparent
// pixels, needs its lines in the first level.
template <bool cachedDst>
int normalOverAvx512(uint32_t* dst, const uint32_t* src, int count, int o)
{
    constexpr __mmask16 kEvery = 0xFFFF;
    const __m512i zero = _mm512_setzero_si512();
    const __m512i one = _mm512_set1_epi32(1);
    const __m512i opaque = _mm512_set1_epi32(255);
    const __m512i alphaBits = _mm512_set1_epi32(int(0xFF000000u));
    const __m512i lowBytes = _mm512_set1_epi32(0x00FF00FF);
    const __m512i over255 = _mm512_set1_epi16(short(0x8081));
    const __m512i byteMask = _mm512_set1_epi32(0xFF);
    const __m512i opacity = _mm512_set1_epi32(o);
    const bool full = o == 255;
    const __m512 f255 = _mm512_set1_ps(255.0f);
    const __m512 fOne = _mm512_set1_ps(1.0f);
    auto div255v = [&](__m512i x) {
        const __m512i x1 = _mm512_add_epi32(x, one);
        return _mm512_srli_epi32(_mm512_add_epi32(x1, _mm512_srli_epi32(x1, 8)), 8);
    };
    int i = 0;
    for (; i + 16 <= count; i += 16) {
        if constexpr (cachedDst) {
            _mm_prefetch(reinterpret_cast<const char*>(src + i) + kPrefetchAhead512, _MM_HINT_T1);
        } else {
            _mm_prefetch(reinterpret_cast<const char*>(src + i) + kPrefetchAhead512, _MM_HINT_T0);
            _mm_prefetch(reinterpret_cast<const char*>(dst + i) + kPrefetchAhead512, _MM_HINT_T0);
        }
        const __m512i s = _mm512_loadu_si512(src + i);
        const __m512i sa = _mm512_srli_epi32(s, 24);
        const __mmask16 clearSource = _mm512_cmpeq_epi32_mask(sa, zero);
        if (clearSource == kEvery)
            continue;
        if (full && _mm512_cmpeq_epi32_mask(sa, opaque) == kEvery) {
            _mm512_storeu_si512(dst + i, s);
            continue;
        }
        const __m512i d = _mm512_loadu_si512(dst + i);
        const __m512i da = _mm512_srli_epi32(d, 24);
        const __m512i e = full ? _mm512_sub_epi32(_mm512_slli_epi32(sa, 8), sa)
                               : _mm512_mullo_epi32(sa, opacity);
        const __m512i f = full ? sa : div255v(e);
        auto keepPixels = [&] {
            const __m512i f2 = _mm512_or_si512(f, _mm512_slli_epi32(f, 16));
            const __m512i g2 = _mm512_xor_si512(f2, lowBytes);
            auto mix = [&](__m512i dc, __m512i sc) {
                const __m512i x =
                    _mm512_add_epi16(_mm512_mullo_epi16(dc, g2), _mm512_mullo_epi16(sc, f2));
                return _mm512_srli_epi16(_mm512_mulhi_epu16(x, over255), 7);
            };
            const __m512i blueRed =
                mix(_mm512_and_si512(d, lowBytes), _mm512_and_si512(s, lowBytes));
            const __m512i greenAlpha = mix(_mm512_srli_epi16(d, 8), _mm512_srli_epi16(s, 8));
            return _mm512_or_si512(_mm512_or_si512(blueRed, _mm512_slli_epi16(greenAlpha, 8)),
                                   alphaBits);
        };
        const __mmask16 useKeep = _mm512_cmpeq_epi32_mask(da, opaque);
        if (useKeep == kEvery) {
            _mm512_storeu_si512(dst + i, keepPixels());
            continue;
        }
        if (_mm512_cmpeq_epi32_mask(da, zero) == kEvery) {
            const __m512i taken =
                _mm512_or_si512(_mm512_andnot_si512(alphaBits, s), _mm512_slli_epi32(f, 24));
            _mm512_storeu_si512(dst + i, _mm512_mask_blend_epi32(clearSource, taken, d));
            continue;
        }
        const __m512 daf = _mm512_cvtepi32_ps(da);
        const __m512 ef = _mm512_cvtepi32_ps(e);
        const __m512 ff = _mm512_cvtepi32_ps(f);
        const __m512 wf = _mm512_mul_ps(_mm512_sub_ps(f255, ff), daf);
        const __m512 af =
            _mm512_sub_ps(_mm512_add_ps(ef, _mm512_mul_ps(f255, daf)), _mm512_mul_ps(ff, daf));
        const __m512i a = _mm512_cvttps_epi32(af);
        const __m512 divisor = _mm512_max_ps(af, fOne);
        auto overChannel = [&](unsigned shift) {
            const __m512 dc = _mm512_cvtepi32_ps(_mm512_and_si512(_mm512_srli_epi32(d, shift), byteMask));
            const __m512 sc = _mm512_cvtepi32_ps(_mm512_and_si512(_mm512_srli_epi32(s, shift), byteMask));
            const __m512 n = _mm512_add_ps(_mm512_mul_ps(dc, wf), _mm512_mul_ps(sc, ef));
            return _mm512_slli_epi32(_mm512_cvttps_epi32(_mm512_div_ps(n, divisor)), shift);
        };
        __m512i result = _mm512_or_si512(
            _mm512_or_si512(_mm512_slli_epi32(div255v(a), 24), overChannel(16)),
            _mm512_or_si512(overChannel(8), overChannel(0)));
        if (useKeep != 0)
            result = _mm512_mask_blend_epi32(useKeep, result, keepPixels());
        result = _mm512_mask_blend_epi32(_mm512_cmpeq_epi32_mask(a, zero), result, d);
        _mm512_storeu_si512(dst + i, result);
    }
    return i;
}

} // namespace
VEMO_AVX512_END

namespace {

template <bool cachedDst>
int sixteenLaneRow(uint32_t* dst, const uint32_t* src, int count, int opacity)
{
    if (!normalOverRowsHaveAvx512())
        return 0;
    // A 64-byte access off a cache line touches two; rows starting on a
    // multiple of four pixels (as pixel buffers and tiles do) are first
    // brought to a line by the four-pixel row.
    int head = 0;
    const unsigned misaligned = unsigned(reinterpret_cast<uintptr_t>(dst) & 63u);
    if (misaligned != 0 && (misaligned & 15u) == 0 && count >= 32)
        head = blendRowNormalOverSse2(dst, src, int(64u - misaligned) / 4, opacity);
    return head + normalOverAvx512<cachedDst>(dst + head, src + head, count - head, opacity);
}

} // namespace

int blendRowNormalOverAvx512(uint32_t* dst, const uint32_t* src, int count, int opacity)
{
    return sixteenLaneRow<false>(dst, src, count, opacity);
}

int blendRowNormalOverAvx512CachedDst(uint32_t* dst, const uint32_t* src, int count, int opacity)
{
    return sixteenLaneRow<true>(dst, src, count, opacity);
}

#else

int blendRowNormalOverAvx2(uint32_t*, const uint32_t*, int, int)
{
    return 0;
}

int blendRowNormalOverAvx2CachedDst(uint32_t*, const uint32_t*, int, int)
{
    return 0;
}

bool normalOverRowsHaveAvx512()
{
    return false;
}

int blendRowNormalOverAvx512(uint32_t*, const uint32_t*, int, int)
{
    return 0;
}

int blendRowNormalOverAvx512CachedDst(uint32_t*, const uint32_t*, int, int)
{
    return 0;
}

#endif

} // namespace vemo
