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

// pshufb indices (per 128-bit half): each pixel's alpha byte to both of its
// 16-bit halves; byte 1 or 2 of each lane to its low byte; a lane's low
// byte to byte 1 or 2.
#define VEMO_EACH_LANE(a, b, c, d)                                                                 \
    a, b, c, d, 4 + a, 4 + b, 4 + c, 4 + d, 8 + a, 8 + b, 8 + c, 8 + d, 12 + a, 12 + b, 12 + c,    \
        12 + d
constexpr int8_t kNone = -128;
alignas(32) constexpr int8_t kAlphaToHalves[32] = {VEMO_EACH_LANE(3, kNone, 3, kNone),
                                                   VEMO_EACH_LANE(3, kNone, 3, kNone)};
alignas(32) constexpr int8_t kGreenToLow[32] = {VEMO_EACH_LANE(1, kNone, kNone, kNone),
                                                VEMO_EACH_LANE(1, kNone, kNone, kNone)};
alignas(32) constexpr int8_t kRedToLow[32] = {VEMO_EACH_LANE(2, kNone, kNone, kNone),
                                              VEMO_EACH_LANE(2, kNone, kNone, kNone)};
alignas(32) constexpr int8_t kLowToGreen[32] = {VEMO_EACH_LANE(kNone, 0, kNone, kNone),
                                                VEMO_EACH_LANE(kNone, 0, kNone, kNone)};
alignas(32) constexpr int8_t kLowToRed[32] = {VEMO_EACH_LANE(kNone, kNone, 0, kNone),
                                              VEMO_EACH_LANE(kNone, kNone, 0, kNone)};
#undef VEMO_EACH_LANE

// The four-pixel row eight lanes wide, the same bits. The byte and 16-bit
// shuffles work inside each 128-bit half, so the half holding pixels 4..7
// lays its channels out just as the one holding pixels 0..3. The target is
// set for the whole stretch so that the lambdas inside take it too; only the
// dispatch below runs on any processor.
//
// The general formula is not worked out as the four-pixel row does: its
// three float divisions and the conversions around them per channel kept
// this row at twice the time of the opaque-destination one, on the number
// of vector operations (it ran no faster with the divisions taken out).
// Here one division per eight pixels and 16-bit lanes, two channels at a
// time. With e = s o, f = div255(e), w = (255 - f) d and A = e + w, the
// channel floor((c_d w + c_s e) / A) is c_d + floor(D e / A), D = c_s - c_d,
// and that floor comes exactly from an estimate k with |k - D e / A| < 1:
// the remainder D e - k A is then negative just when the floor is k - 1, and
// while |D e - k A| < 2^15 its low 16 bits (16-bit products) are it. So:
// - div255(x) is (x 0x8081) >> 23 for every x below 2^16, the high half of
//   the 16-bit product shifted by 7; e, w and A (at most 65280) fit 16 bits;
// - t = e / A in float (A = 0, both transparent, has e = 0: the divisor is
//   kept at least 1, t = 0 and the pixel comes out unchanged);
// - with A at most 65025, k is D T / 2^15 rounded (the 16-bit rounding
//   product), T = t 2^15 rounded: within 0.5 + 255 0.502 / 2^15 of D e / A,
//   so |D e - k A| < 0.50391 A < 2^15. With w = 0, t = 1 and T is held to
//   32767, which gives k = D, exact; with w > 0, t 2^15 < 32767.5;
// - other vectors take k = D t rounded in float, within 0.5 + 255 2^-23 of
//   D e / A, and |D e - k A| < 0.5001 A < 2^15;
// - the floor's low byte added bytewise to c_d is the channel (it lies in
//   0..255, so no byte carries), and div255(A) takes the alpha byte's place.
template <bool cachedDst, bool full>
int normalOverAvx2(uint32_t* dst, const uint32_t* src, int count, int o)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i allSet = _mm256_set1_epi32(-1);
    const __m256i alphaBits = _mm256_set1_epi32(int(0xFF000000u));
    const __m256i lowBytes = _mm256_set1_epi32(0x00FF00FF);
    const __m256i over255 = _mm256_set1_epi16(short(0x8081));
    const __m256i opacity = _mm256_set1_epi16(short(o));
    auto table = [&](const int8_t* t) {
        return _mm256_load_si256(reinterpret_cast<const __m256i*>(t));
    };
    auto select = [&](__m256i mask, __m256i a, __m256i b) {
        return _mm256_blendv_epi8(b, a, mask);
    };
    // The keep-alpha mix div255(c_d (255 - f) + c_s f) with every channel
    // in a 16-bit lane and no shuffles: blue and red from the low bytes,
    // green and alpha from the high ones, the weight f2 in both halves of
    // each pixel. Every sum is at most 65025, and 255 - f is f ^ 255; the
    // alpha lanes are overwritten with 255.
    auto keepPixels = [&](__m256i d, __m256i s, __m256i f2) {
        const __m256i g2 = _mm256_xor_si256(f2, lowBytes);
        auto mix = [&](__m256i dc, __m256i sc) {
            const __m256i x =
                _mm256_add_epi16(_mm256_mullo_epi16(dc, g2), _mm256_mullo_epi16(sc, f2));
            return _mm256_srli_epi16(_mm256_mulhi_epu16(x, over255), 7);
        };
        const __m256i blueRed = mix(_mm256_and_si256(d, lowBytes), _mm256_and_si256(s, lowBytes));
        const __m256i greenAlpha = mix(_mm256_srli_epi16(d, 8), _mm256_srli_epi16(s, 8));
        return _mm256_or_si256(_mm256_or_si256(blueRed, _mm256_slli_epi16(greenAlpha, 8)),
                               alphaBits);
    };
    // The general vectors of a block wait until the block's others are
    // done, with what their division gave, so that the chains from the
    // loads to the division and from there to the store run apart. Blocks
    // of 64 vectors ran about 4 % faster than of 16 (in the cache, taking
    // turns with pixman), 128 no faster.
    constexpr int kBlock = 64;
    int putBy[kBlock];
    __m256i putByE2[kBlock], putByA2[kBlock], putByT2[kBlock];
    int wide[kBlock];
    // The channels' floors (the colour's bytes 0..2; its byte 3 is not
    // read) in place, the alpha byte and, where the vector may hold one,
    // the opaque destination pixels (the keep-alpha mix), stored. The high
    // half of A 0x8081 >> 16 is below 2^15 for every A (at most 65278), so
    // its bits 7..14, div255(A), shifted by one are the alpha byte.
    auto finish = [&](int at, __m256i s, __m256i d, __m256i e2, __m256i a2, __m256i colour,
                      bool mayBeOpaque) {
        const __m256i alpha = _mm256_slli_epi32(_mm256_mulhi_epu16(a2, over255), 1);
        __m256i result = select(alphaBits, alpha, _mm256_add_epi8(d, colour));
        if (mayBeOpaque && !_mm256_testz_si256(_mm256_cmpeq_epi8(d, allSet), alphaBits)) {
            const __m256i useKeep =
                _mm256_cmpeq_epi32(_mm256_or_si256(d, _mm256_set1_epi32(0x00FFFFFF)), allSet);
            const __m256i f2 = full ? _mm256_shuffle_epi8(s, table(kAlphaToHalves))
                                    : _mm256_srli_epi16(_mm256_mulhi_epu16(e2, over255), 7);
            result = select(useKeep, keepPixels(d, s, f2), result);
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + at), result);
    };
    int i = 0;
    while (i + 8 <= count) {
        int n = 0, m = 0;
        const int blockEnd = i + 8 * kBlock;
        for (; i + 8 <= count && i < blockEnd; i += 8) {
            // Without asking for the lines ahead this row ran slower than the
            // four-pixel one on images beyond the cache (waiting on memory),
            // though twice as fast on rows inside it.
            if constexpr (cachedDst) {
                _mm_prefetch(reinterpret_cast<const char*>(src + i) + kPrefetchAheadCached,
                             _MM_HINT_T1);
            } else {
                _mm_prefetch(reinterpret_cast<const char*>(src + i) + kPrefetchAhead, _MM_HINT_T0);
                _mm_prefetch(reinterpret_cast<const char*>(dst + i) + kPrefetchAhead, _MM_HINT_T0);
            }
            const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
            if (_mm256_testz_si256(s, alphaBits))
                continue; // transparent source pixels leave the destination
            if (full && _mm256_testc_si256(s, alphaBits)) {
                // Opaque source pixels at full opacity come out as they are over
                // any destination (A = 65025 and the quotients give the source
                // channels), the common case of painted layers.
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), s);
                continue;
            }
            const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i));
            // The source alpha, the weight e and f = div255(e) in both halves of
            // each lane. At full opacity, the common case of a flatten, e is 255
            // times the alpha and f the alpha itself.
            const __m256i sa2 = _mm256_shuffle_epi8(s, table(kAlphaToHalves));
            const __m256i e2 = full ? _mm256_sub_epi16(_mm256_slli_epi16(sa2, 8), sa2)
                                    : _mm256_mullo_epi16(sa2, opacity);
            const __m256i f2 = full ? sa2 : _mm256_srli_epi16(_mm256_mulhi_epu16(e2, over255), 7);
            // One test for the common case, alpha bits neither all set nor
            // all clear.
            if (!_mm256_testnzc_si256(d, alphaBits)) {
                if (_mm256_testc_si256(d, alphaBits)) {
                    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i),
                                        keepPixels(d, s, f2));
                    continue;
                }
                // A transparent destination: the source colour with alpha f,
                // except under a transparent source (A = 0).
                const __m256i taken =
                    _mm256_or_si256(_mm256_andnot_si256(alphaBits, s), _mm256_slli_epi32(f2, 24));
                const __m256i clearSource = _mm256_cmpeq_epi32(sa2, zero);
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i),
                                    select(clearSource, d, taken));
                continue;
            }
            const __m256i da2 = _mm256_shuffle_epi8(d, table(kAlphaToHalves));
            const __m256i a2 =
                _mm256_add_epi16(e2, _mm256_mullo_epi16(_mm256_xor_si256(f2, lowBytes), da2));
            const __m256i a = _mm256_srli_epi32(a2, 16);
            const __m256i e = _mm256_srli_epi32(e2, 16);
            const __m256 t = _mm256_div_ps(
                _mm256_cvtepi32_ps(e), _mm256_max_ps(_mm256_cvtepi32_ps(a), _mm256_set1_ps(1.0f)));
            // A lane with w = 0 has A = e, at most 65025, so only lanes
            // with w > 0 are wide. An opaque destination pixel has
            // A = 65025 + e - 255 f: at 65025 (e = 255 f) its quotient is the
            // keep-alpha mix, and above it its vector is wide, so only wide
            // vectors test for one.
            const __m256i wideLanes = _mm256_subs_epu16(a2, _mm256_set1_epi16(short(65025)));
            if (!_mm256_testz_si256(wideLanes, wideLanes)) {
                wide[m++] = i;
                continue;
            }
            putBy[n] = i;
            putByE2[n] = e2;
            putByA2[n] = a2;
            // T held to 32767 by the signed saturation of the pack, which
            // then goes to both halves of its pixel's lane.
            const __m256i estimate =
                _mm256_cvtps_epi32(_mm256_mul_ps(t, _mm256_set1_ps(32768.0f)));
            const __m256i held = _mm256_packs_epi32(estimate, estimate);
            putByT2[n] = _mm256_unpacklo_epi16(held, held);
            ++n;
        }
        for (int j = 0; j < n; ++j) {
            const int p = putBy[j];
            const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + p));
            const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + p));
            const __m256i e2 = putByE2[j], a2 = putByA2[j], t2 = putByT2[j];
            // The floors of two channels' D e / A from their D, one in each half
            // of the lanes, as the low byte of each half.
            auto overDeltas = [&](__m256i delta) {
                const __m256i k = _mm256_mulhrs_epi16(delta, t2);
                const __m256i rest =
                    _mm256_sub_epi16(_mm256_mullo_epi16(delta, e2), _mm256_mullo_epi16(k, a2));
                return _mm256_add_epi16(k, _mm256_srai_epi16(rest, 15));
            };
            const __m256i blueRed = overDeltas(
                _mm256_sub_epi16(_mm256_and_si256(s, lowBytes), _mm256_and_si256(d, lowBytes)));
            const __m256i greenAlpha =
                overDeltas(_mm256_sub_epi16(_mm256_srli_epi16(s, 8), _mm256_srli_epi16(d, 8)));
            finish(p, s, d, e2, a2,
                   select(_mm256_set1_epi32(int(0xFF00FF00u)), _mm256_slli_epi16(greenAlpha, 8),
                          blueRed),
                   false);
        }
        // Vectors with a lane of A above 65025 take the estimate from the
        // float product (all again from the pixels: they are few).
        for (int j = 0; j < m; ++j) {
            const int p = wide[j];
            const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + p));
            const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + p));
            const __m256i sa2 = _mm256_shuffle_epi8(s, table(kAlphaToHalves));
            const __m256i e2 = full ? _mm256_sub_epi16(_mm256_slli_epi16(sa2, 8), sa2)
                                    : _mm256_mullo_epi16(sa2, opacity);
            const __m256i f2 = full ? sa2 : _mm256_srli_epi16(_mm256_mulhi_epu16(e2, over255), 7);
            const __m256i da2 = _mm256_shuffle_epi8(d, table(kAlphaToHalves));
            const __m256i a2 =
                _mm256_add_epi16(e2, _mm256_mullo_epi16(_mm256_xor_si256(f2, lowBytes), da2));
            const __m256i a = _mm256_srli_epi32(a2, 16);
            const __m256i e = _mm256_srli_epi32(e2, 16);
            const __m256 t = _mm256_div_ps(_mm256_cvtepi32_ps(e), _mm256_cvtepi32_ps(a));
            // The floor of one channel's D e / A from D (in a whole lane), as
            // the low byte of the lane.
            auto overDelta = [&](__m256i delta) {
                const __m256i k = _mm256_cvtps_epi32(_mm256_mul_ps(_mm256_cvtepi32_ps(delta), t));
                const __m256i rest =
                    _mm256_sub_epi16(_mm256_mullo_epi16(delta, e), _mm256_mullo_epi16(k, a));
                return _mm256_add_epi32(k, _mm256_srai_epi16(rest, 15));
            };
            const __m256i byteMask = _mm256_set1_epi32(0xFF);
            const __m256i green = table(kGreenToLow), red = table(kRedToLow);
            const __m256i blue = overDelta(
                _mm256_sub_epi32(_mm256_and_si256(s, byteMask), _mm256_and_si256(d, byteMask)));
            const __m256i greenDelta = overDelta(
                _mm256_sub_epi32(_mm256_shuffle_epi8(s, green), _mm256_shuffle_epi8(d, green)));
            const __m256i redDelta = overDelta(
                _mm256_sub_epi32(_mm256_shuffle_epi8(s, red), _mm256_shuffle_epi8(d, red)));
            const __m256i colour = _mm256_or_si256(
                _mm256_or_si256(_mm256_and_si256(blue, byteMask),
                                _mm256_shuffle_epi8(greenDelta, table(kLowToGreen))),
                _mm256_shuffle_epi8(redDelta, table(kLowToRed)));
            finish(p, s, d, e2, a2, colour, true);
        }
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
    // Full opacity (the flatten's) has a loop of its own: the test of it in
    // the loop, and the values the other case keeps, cost registers.
    if (opacity == 255)
        return head
            + normalOverAvx2<cachedDst, true>(dst + head, src + head, count - head, opacity);
    return head + normalOverAvx2<cachedDst, false>(dst + head, src + head, count - head, opacity);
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
