#include "image/mipmap.h"

#include "blend/fill_row.h"
#include "core/cpu_avx2.h"
#include "core/invariant.h"
#include "core/parallel_items.h"
#include "image/clip.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif
#ifdef VEMO_AVX2_BUILD
#include <immintrin.h>
#endif

namespace vemo {

namespace {

constexpr int kTile = 128;
constexpr int kQuarter = 64;

// ---- Block reductions on raw pixels: w by h outputs (at most 64 by 64, a
// quarter) from the 2w by 2h source pixels at src, whose rows are 128 pixels
// apart (a tile's), into rows `stride` pixels apart.

void block8(const uint8_t* src, uint8_t* dst, ptrdiff_t stride, int w, int h)
{
    for (int y = 0; y < h; ++y, dst += stride) {
        const uint8_t* s0 = src + ptrdiff_t(2 * y) * kTile;
        const uint8_t* s1 = s0 + kTile;
        for (int x = 0; x < w; ++x)
            dst[x] = uint8_t((unsigned(s0[2 * x]) + s0[2 * x + 1] + s1[2 * x] + s1[2 * x + 1]) >> 2);
    }
}

void block16(const uint16_t* src, uint16_t* dst, ptrdiff_t stride, int w, int h)
{
    for (int y = 0; y < h; ++y, dst += stride) {
        const uint16_t* s0 = src + ptrdiff_t(2 * y) * kTile;
        const uint16_t* s1 = s0 + kTile;
        for (int x = 0; x < w; ++x)
            dst[x] = uint16_t((uint32_t(s0[2 * x]) + s0[2 * x + 1] + s1[2 * x] + s1[2 * x + 1]) >> 2);
    }
}

// Exact division of a weighted channel sum (at most 1020 x 255, under 2^18)
// by an alpha sum s of 1..1020: floor(n / s) = (n x ceil(2^32 / s)) >> 32.
// The rounding error of the reciprocal, times n, stays below 2^28, far
// from moving the result across an integer.
struct TReciprocals32 {
    uint64_t m[1021] = {};
    constexpr TReciprocals32()
    {
        for (uint64_t d = 1; d <= 1020; ++d)
            m[d] = ((uint64_t(1) << 32) + d - 1) / d;
    }
};
constexpr TReciprocals32 kReciprocals32;

inline uint32_t divideBySum(uint32_t n, uint32_t s)
{
    return uint32_t((uint64_t(n) * kReciprocals32.m[s]) >> 32);
}

// The plain mean of four 32-bit pixels, every channel (alpha included), two
// channels per word: a sum of four fits in 10 bits, and the bits the shift
// moves into the gaps are masked off.
inline uint32_t mean32(uint32_t p0, uint32_t p1, uint32_t p2, uint32_t p3)
{
    constexpr uint32_t m = 0x00FF00FFu;
    const uint32_t rb = (((p0 & m) + (p1 & m) + (p2 & m) + (p3 & m)) >> 2) & m;
    const uint32_t ag =
        ((((p0 >> 8) & m) + ((p1 >> 8) & m) + ((p2 >> 8) & m) + ((p3 >> 8) & m)) >> 2) & m;
    return rb | (ag << 8);
}

// The alpha-weighted mean of four 32-bit pixels, with the shortcuts of the
// cell kernel; its results equal the per-pixel rule in every case.
inline uint32_t reduce32(uint32_t p0, uint32_t p1, uint32_t p2, uint32_t p3)
{
    const uint32_t a0 = p0 >> 24, a1 = p1 >> 24, a2 = p2 >> 24, a3 = p3 >> 24;
    const uint32_t s = a0 + a1 + a2 + a3;
    if (s == 0)
        return 0;
    if (s == 1020 && p0 == p1 && p0 == p2 && p0 == p3)
        return p0;
    // Equal weights (opaque included): the plain mean, whose alpha is a0 =
    // s >> 2.
    if (a0 == a1 && a0 == a2 && a0 == a3)
        return mean32(p0, p1, p2, p3);
    // Blue and red weighted in one 64-bit word (blue in the low half, red
    // in the high half; each sum is below 2^18), green on its own.
    auto spread = [](uint32_t p) { return uint64_t(p & 0xFFu) | (uint64_t(p & 0xFF0000u) << 16); };
    const uint64_t rb = spread(p0) * a0 + spread(p1) * a1 + spread(p2) * a2 + spread(p3) * a3;
    const uint32_t g = a0 * ((p0 >> 8) & 0xFF) + a1 * ((p1 >> 8) & 0xFF) +
                       a2 * ((p2 >> 8) & 0xFF) + a3 * ((p3 >> 8) & 0xFF);
    return ((s >> 2) << 24) | (divideBySum(uint32_t(rb >> 32), s) << 16) |
           (divideBySum(g, s) << 8) | divideBySum(uint32_t(rb), s);
}

#ifdef __SSE2__
// mean32 of four outputs at a time: each channel of the 2 by 2 block summed
// in 16 bits (at most 1020) and shifted down by 2, the same floor of the
// quarter sum as mean32 takes. all gathers the AND of every source pixel
// read, so that the means and the test for opaque rows take one pass.
inline int meanRow32(const uint32_t* s0, const uint32_t* s1, uint32_t* dst, int w, __m128i& all)
{
    const __m128i zero = _mm_setzero_si128();
    int x = 0;
    for (; x + 4 <= w; x += 4) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s0 + 2 * x));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s0 + 2 * x + 4));
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s1 + 2 * x));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s1 + 2 * x + 4));
        all = _mm_and_si128(all, _mm_and_si128(_mm_and_si128(a, b), _mm_and_si128(c, d)));
        // Column sums of source pixels 0 1, 2 3, 4 5 and 6 7.
        const __m128i v01 = _mm_add_epi16(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(c, zero));
        const __m128i v23 = _mm_add_epi16(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(c, zero));
        const __m128i v45 = _mm_add_epi16(_mm_unpacklo_epi8(b, zero), _mm_unpacklo_epi8(d, zero));
        const __m128i v67 = _mm_add_epi16(_mm_unpackhi_epi8(b, zero), _mm_unpackhi_epi8(d, zero));
        // Even pixels beside odd ones: outputs 0 1, then 2 3.
        const __m128i o01 = _mm_add_epi16(_mm_unpacklo_epi64(v01, v23), _mm_unpackhi_epi64(v01, v23));
        const __m128i o23 = _mm_add_epi16(_mm_unpacklo_epi64(v45, v67), _mm_unpackhi_epi64(v45, v67));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x),
                         _mm_packus_epi16(_mm_srli_epi16(o01, 2), _mm_srli_epi16(o23, 2)));
    }
    return x;
}

#ifdef VEMO_AVX2_BUILD
VEMO_AVX2_BEGIN
// meanRow32 eight outputs at a time (the same sums, each 128-bit half as
// there, the halves put back in order at the end); *all gathers the AND of
// every source pixel read.
int meanRow32Avx2(const uint32_t* s0, const uint32_t* s1, uint32_t* dst, int w, uint32_t* all)
{
    const __m256i zero = _mm256_setzero_si256();
    __m256i gathered = _mm256_set1_epi32(-1);
    int x = 0;
    for (; x + 8 <= w; x += 8) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s0 + 2 * x));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s0 + 2 * x + 8));
        const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s1 + 2 * x));
        const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s1 + 2 * x + 8));
        gathered = _mm256_and_si256(gathered, _mm256_and_si256(_mm256_and_si256(a, b), _mm256_and_si256(c, d)));
        // Per half: column sums of pixels 0 1 and 2 3, then outputs 0 1.
        const __m256i ac0 = _mm256_add_epi16(_mm256_unpacklo_epi8(a, zero), _mm256_unpacklo_epi8(c, zero));
        const __m256i ac1 = _mm256_add_epi16(_mm256_unpackhi_epi8(a, zero), _mm256_unpackhi_epi8(c, zero));
        const __m256i bd0 = _mm256_add_epi16(_mm256_unpacklo_epi8(b, zero), _mm256_unpacklo_epi8(d, zero));
        const __m256i bd1 = _mm256_add_epi16(_mm256_unpackhi_epi8(b, zero), _mm256_unpackhi_epi8(d, zero));
        const __m256i oa = _mm256_add_epi16(_mm256_unpacklo_epi64(ac0, ac1), _mm256_unpackhi_epi64(ac0, ac1));
        const __m256i ob = _mm256_add_epi16(_mm256_unpacklo_epi64(bd0, bd1), _mm256_unpackhi_epi64(bd0, bd1));
        // Outputs 0 1 4 5 | 2 3 6 7 after the pack, 0 .. 7 after the swap.
        const __m256i packed = _mm256_packus_epi16(_mm256_srli_epi16(oa, 2), _mm256_srli_epi16(ob, 2));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + x), _mm256_permute4x64_epi64(packed, 0xD8));
    }
    const __m128i half = _mm_and_si128(_mm256_castsi256_si128(gathered), _mm256_extracti128_si256(gathered, 1));
    alignas(16) uint32_t lanes[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), half);
    *all &= lanes[0] & lanes[1] & lanes[2] & lanes[3];
    return x;
}
VEMO_AVX2_END
#endif

// The plain means of an output row of up to 64 pixels into dst when both
// source rows are opaque (the usual painted content); false, dst untouched,
// otherwise. The means go through a row of scratch first: a reader of the
// level never sees a mean the weighted rule then replaces.
inline bool opaqueMeanRow32(const uint32_t* s0, const uint32_t* s1, uint32_t* dst, int w)
{
    alignas(16) uint32_t means[kQuarter];
    if (w > kQuarter)
        return false; // not reached: a block is at most a quarter wide
    uint32_t rest = 0xFFFFFFFFu;
    int x = 0;
#ifdef VEMO_AVX2_BUILD
    if (cpuHasAvx2())
        x = meanRow32Avx2(s0, s1, means, w, &rest);
#endif
    __m128i all = _mm_set1_epi32(-1);
    x += meanRow32(s0 + 2 * x, s1 + 2 * x, means + x, w - x, all);
    const __m128i alpha = _mm_set1_epi32(int(0xFF000000u));
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(all, alpha), alpha)) != 0xFFFF)
        return false;
    for (int i = 2 * x; i < 2 * w; ++i)
        rest &= s0[i] & s1[i];
    if ((rest >> 24) != 0xFF)
        return false;
    for (; x < w; ++x)
        means[x] = mean32(s0[2 * x], s0[2 * x + 1], s1[2 * x], s1[2 * x + 1]);
    std::memcpy(dst, means, size_t(w) * sizeof(uint32_t));
    return true;
}
#endif

void block32(const uint32_t* src, uint32_t* dst, ptrdiff_t stride, int w, int h)
{
    for (int y = 0; y < h; ++y, dst += stride) {
        const uint32_t* s0 = src + ptrdiff_t(2 * y) * kTile;
        const uint32_t* s1 = s0 + kTile;
        // Two opaque rows (the usual painted content) need only the plain
        // mean, without a branch per pixel.
#ifdef __SSE2__
        if (opaqueMeanRow32(s0, s1, dst, w))
            continue;
#else
        uint32_t all = 0xFFFFFFFFu;
        for (int x = 0; x < 2 * w; ++x)
            all &= s0[x] & s1[x];
        if ((all >> 24) == 0xFF) {
            for (int x = 0; x < w; ++x)
                dst[x] = mean32(s0[2 * x], s0[2 * x + 1], s1[2 * x], s1[2 * x + 1]);
            continue;
        }
#endif
        for (int x = 0; x < w; ++x)
            dst[x] = reduce32(s0[2 * x], s0[2 * x + 1], s1[2 * x], s1[2 * x + 1]);
    }
}

inline uint32_t ch64(uint64_t p, int shift) { return uint32_t((p >> shift) & 0xFFFF); }

// The mean of four 64-bit pixels, for every family: equal alphas give the
// plain mean of the colours with that alpha, unequal ones the weights a >> 2
// with the divisor and alpha e = sum >> 2. Equal alphas must not take the
// weighted form: where an alpha is not a multiple of 4 the quartered weights
// add up to less than e, which darkens four equal pixels (alpha 0x7FFF, a
// channel 0x433D becomes 0x433B) and blacks out alphas 1 to 3. The weighted
// sums reach 4 294 639 620 and fit an unsigned 32-bit sum.
inline uint64_t reduce64(uint64_t p0, uint64_t p1, uint64_t p2, uint64_t p3)
{
    const uint32_t a0 = uint32_t(p0 >> 48), a1 = uint32_t(p1 >> 48), a2 = uint32_t(p2 >> 48),
                   a3 = uint32_t(p3 >> 48);
    const uint32_t s = a0 + a1 + a2 + a3;
    if (s == 0)
        return 0;
    if (s == 4u * 65535u && p0 == p1 && p0 == p2 && p0 == p3)
        return p0;
    if (a0 == a1 && a0 == a2 && a0 == a3) {
        uint64_t result = uint64_t(a0) << 48;
        for (int shift = 0; shift < 48; shift += 16)
            result |= uint64_t((ch64(p0, shift) + ch64(p1, shift) + ch64(p2, shift) +
                                ch64(p3, shift)) >> 2)
                      << shift;
        return result;
    }
    const uint32_t e = s >> 2;
    if (e == 0)
        return 0;
    const uint32_t w0 = a0 >> 2, w1 = a1 >> 2, w2 = a2 >> 2, w3 = a3 >> 2;
    uint64_t result = uint64_t(e) << 48;
    for (int shift = 0; shift < 48; shift += 16) {
        const uint32_t sum = w0 * ch64(p0, shift) + w1 * ch64(p1, shift) + w2 * ch64(p2, shift) +
                             w3 * ch64(p3, shift);
        result |= uint64_t(sum / e) << shift;
    }
    return result;
}

void block64(const uint64_t* src, uint64_t* dst, ptrdiff_t stride, int w, int h)
{
    for (int y = 0; y < h; ++y, dst += stride) {
        const uint64_t* s0 = src + ptrdiff_t(2 * y) * kTile;
        const uint64_t* s1 = s0 + kTile;
        for (int x = 0; x < w; ++x)
            dst[x] = reduce64(s0[2 * x], s0[2 * x + 1], s1[2 * x], s1[2 * x + 1]);
    }
}

// A block of w by h destination pixels (rows 128 apart) filled with one
// value.
template <class P>
void fillBlock(P* dst, P value, int w, int h);
template <>
void fillBlock(uint8_t* dst, uint8_t value, int w, int h)
{
    for (int y = 0; y < h; ++y)
        fillRow8(dst + ptrdiff_t(y) * kTile, w, value);
}
template <>
void fillBlock(uint16_t* dst, uint16_t value, int w, int h)
{
    for (int y = 0; y < h; ++y)
        fillRow16(dst + ptrdiff_t(y) * kTile, w * 2, value);
}
template <>
void fillBlock(uint32_t* dst, uint32_t value, int w, int h)
{
    for (int y = 0; y < h; ++y)
        fillRow32(dst + ptrdiff_t(y) * kTile, w * 4, value);
}
template <>
void fillBlock(uint64_t* dst, uint64_t value, int w, int h)
{
    for (int y = 0; y < h; ++y)
        fillRow64(dst + ptrdiff_t(y) * kTile, w * 8, uint32_t(value), uint32_t(value >> 32));
}

// The kernel of a job: its block reduced from src, or filled with its value.
template <class P>
void runBlock(const P* src, P* dst, P value, int w, int h)
{
    if (!dst)
        return;
    if (!src) {
        fillBlock(dst, value, w, h);
        return;
    }
    if constexpr (sizeof(P) == 1)
        block8(src, dst, kTile, w, h);
    else if constexpr (sizeof(P) == 2)
        block16(src, dst, kTile, w, h);
    else if constexpr (sizeof(P) == 4)
        block32(src, dst, kTile, w, h);
    else
        block64(src, dst, kTile, w, h);
}

// ---- The reduction rule of each source pixel class, for the per-pixel
// family: what a block, a uniform tile and a fill value become.

template <class S>
struct TRule;

template <>
struct TRule<CImage1> {
    using Out = uint8_t;
    // A uniform 1-bit value stands for four set or four clear pixels.
    static Out mapFill(uint8_t v) { return (v & 1) ? 255 : 0; }
    static bool uniform(const CImage1& t, Out& u)
    {
        int v = 0;
        if (!t.isUniform(v))
            return false;
        u = mapFill(uint8_t(v));
        return true;
    }
    static Out blockChecked(const CImage1& t, int x, int y) { return Out(t.coverage2x2(x, y)); }
    static void quarter(const CImage1& t, Out* dst, ptrdiff_t stride)
    {
        for (int y = 0; y < kQuarter; ++y, dst += stride)
            for (int x = 0; x < kQuarter; ++x)
                dst[x] = Out(t.coverage2x2Unchecked(2 * x, 2 * y));
    }
};

template <>
struct TRule<CImage8> {
    using Out = uint8_t;
    static Out mapFill(uint8_t v) { return v; }
    static bool uniform(const CImage8& t, Out& u)
    {
        int v = 0;
        if (!t.isUniform(v))
            return false;
        u = Out(v);
        return true;
    }
    static Out blockChecked(const CImage8& t, int x, int y) { return Out(t.average2x2(x, y)); }
    static void quarter(const CImage8& t, Out* dst, ptrdiff_t stride)
    {
        VEMO_ASSERT(t.pitch == kTile);
        block8(t.getLine(0, 0), dst, stride, kQuarter, kQuarter);
    }
};

template <>
struct TRule<CImage16> {
    using Out = uint16_t;
    static Out mapFill(uint16_t v) { return v; }
    static bool uniform(const CImage16& t, Out& u)
    {
        int v = 0;
        if (!t.isUniform(v))
            return false;
        u = Out(v);
        return true;
    }
    static Out blockChecked(const CImage16& t, int x, int y) { return Out(t.average2x2(x, y)); }
    static void quarter(const CImage16& t, Out* dst, ptrdiff_t stride)
    {
        VEMO_ASSERT(t.pitch == kTile * 2);
        block16(t.getLine(0, 0), dst, stride, kQuarter, kQuarter);
    }
};

template <>
struct TRule<CImage32> {
    using Out = uint32_t;
    static Out mapFill(uint32_t v) { return v; }
    static bool uniform(const CImage32& t, Out& u) { return t.isUniform(u); }
    static Out blockChecked(const CImage32& t, int x, int y) { return t.average2x2(x, y); }
    static void quarter(const CImage32& t, Out* dst, ptrdiff_t stride)
    {
        VEMO_ASSERT(t.pitch == kTile * 4);
        block32(t.getLine(0, 0), dst, stride, kQuarter, kQuarter);
    }
};

template <>
struct TRule<CImage64> {
    using Out = uint64_t;
    static Out mapFill(uint64_t v) { return v; }
    static bool uniform(const CImage64& t, Out& u) { return t.isUniform(u); }
    // The rule of the cell kernel, also here: both families give the same
    // levels, and four equal pixels give themselves back.
    static Out blockChecked(const CImage64& t, int x, int y)
    {
        if (x < 0 || y < 0 || int64_t(x) + 1 >= t.width || int64_t(y) + 1 >= t.height || !t.data)
            return 0;
        const uint64_t* p0 = t.getLine(0, y) + x;
        const uint64_t* p1 = t.getLine(0, y + 1) + x;
        return reduce64(p0[0], p0[1], p1[0], p1[1]);
    }
    static void quarter(const CImage64& t, Out* dst, ptrdiff_t stride)
    {
        VEMO_ASSERT(t.pitch == kTile * 8);
        block64(t.getLine(0, 0), dst, stride, kQuarter, kQuarter);
    }
};

// ---- Sources one pixel thin
//
// A source one pixel wide (high) has no second column (row) for its 2 by 2
// blocks: the kernels would take the clear pixels beside it, and every level
// of a picture one pixel high or wide halved its opacity again (and a small
// picture's deepest level faded). There the block takes its one column
// (row) twice: the mean of what is there. These pixels are done again after
// each reduction, reading what the kernels read otherwise.

template <class S>
struct TThinMean;

template <>
struct TThinMean<CImage1> {
    static uint8_t of(uint8_t p0, uint8_t p1, uint8_t p2, uint8_t p3)
    {
        const int n = (p0 & 1) + (p1 & 1) + (p2 & 1) + (p3 & 1);
        return uint8_t(n == 4 ? 255 : 64 * n);
    }
};
template <>
struct TThinMean<CImage8> {
    static uint8_t of(uint8_t p0, uint8_t p1, uint8_t p2, uint8_t p3)
    {
        return uint8_t((unsigned(p0) + p1 + p2 + p3) >> 2);
    }
};
template <>
struct TThinMean<CImage16> {
    static uint16_t of(uint16_t p0, uint16_t p1, uint16_t p2, uint16_t p3)
    {
        return uint16_t((uint32_t(p0) + p1 + p2 + p3) >> 2);
    }
};
template <>
struct TThinMean<CImage32> {
    static uint32_t of(uint32_t p0, uint32_t p1, uint32_t p2, uint32_t p3) { return reduce32(p0, p1, p2, p3); }
};
template <>
struct TThinMean<CImage64> {
    static uint64_t of(uint64_t p0, uint64_t p1, uint64_t p2, uint64_t p3) { return reduce64(p0, p1, p2, p3); }
};

// A source pixel as the kernels read it: the tile's, also past the image's
// size inside its last tiles, else the fill value.
template <class S>
typename CImageTile<S, 128>::Pixel rawPixel(const CImageTile<S, 128>& src, int x, int y)
{
    const int col = x / kTile, row = y / kTile;
    if (col >= src.cols || row >= src.rows)
        return src.fillValue(col, row);
    if (const S* t = src.tile(col, row))
        return tile_detail::TTileTraits<S>::read(*t, x % kTile, y % kTile);
    return src.fillValue(col, row);
}

// How far a source level holds the picture along each side, in its pixels:
// a block across that edge (the edge column or row when the extent is odd)
// takes the picture's last column (row) twice instead of the clear one
// beyond. 0 on a side: no block there is redone.
struct TThinEdge {
    int64_t cols = 0;
    int64_t rows = 0;
};

// The edge of a source seen alone: only a source one pixel wide (high).
template <class S>
TThinEdge sourceEdge(const CImageTile<S, 128>& src)
{
    return {src.width == 1 ? 1 : 0, src.height == 1 ? 1 : 0};
}

// Level k's extent along a base side of n pixels: the picture's own pixels
// halved level by level (a straddling pixel counts), within the level's
// size. A side of a tile or more keeps the one-pixel rule alone: its edge
// pixels lie beyond the drawn document, and its levels are also made by the
// whole-tile reductions, which the rule must then agree with.
int64_t pictureExtent(int n, int k, int levelSide)
{
    if (n >= kTile)
        return levelSide == 1 ? 1 : 0;
    int64_t c = std::max(n, 0);
    for (int i = 1; i <= k; ++i)
        c = std::min<int64_t>((c + 1) / 2, CMipmap<CImage8>::levelSize(n, i));
    return c;
}

// The edge of source level k (0: the base) of a pyramid over base.
template <class B, class S>
TThinEdge pictureEdge(const B& base, int k, const S& src)
{
    return {pictureExtent(base.width, k, src.width), pictureExtent(base.height, k, src.height)};
}

// The destination pixels of [x0, x1) by [y0, y1) (destination pixels) whose
// block lies across the picture's edge, reduced again.
template <class S, class L>
void redoThinBlocks(L& dst, const CImageTile<S, 128>& src, const TThinEdge& edge, int64_t x0, int64_t y0,
                    int64_t x1, int64_t y1)
{
    const int64_t cx = (edge.cols & 1) ? (edge.cols - 1) / 2 : -1;
    const int64_t ry = (edge.rows & 1) ? (edge.rows - 1) / 2 : -1;
    if (cx < 0 && ry < 0)
        return;
    x0 = std::max<int64_t>(x0, 0);
    y0 = std::max<int64_t>(y0, 0);
    x1 = std::min<int64_t>(x1, dst.width);
    y1 = std::min<int64_t>(y1, dst.height);
    const auto redo = [&](int64_t x, int64_t y) {
        const int sx0 = int(2 * x), sy0 = int(2 * y);
        const int sx1 = x == cx ? sx0 : sx0 + 1, sy1 = y == ry ? sy0 : sy0 + 1;
        dst.setPixel(int(x), int(y),
                     TThinMean<S>::of(rawPixel(src, sx0, sy0), rawPixel(src, sx1, sy0), rawPixel(src, sx0, sy1),
                                      rawPixel(src, sx1, sy1)));
    };
    if (cx >= x0 && cx < x1)
        for (int64_t y = y0; y < y1; ++y)
            redo(cx, y);
    if (ry >= y0 && ry < y1)
        for (int64_t x = x0; x < x1; ++x)
            if (x != cx)
                redo(x, ry);
}

// ---- Writing quarters into a level

// Fills the quarter at destination pixel (qx, qy), cut to the level's size,
// with u. An absent tile that already reads as u stays absent; otherwise the
// tile is created (skipped when that fails).
template <class L>
void fillQuarterClipped(L& dst, int qx, int qy, typename L::Pixel u)
{
    if (qx < 0 || qy < 0 || qx >= dst.width || qy >= dst.height)
        return;
    const int w = std::min(kQuarter, dst.width - qx);
    const int h = std::min(kQuarter, dst.height - qy);
    const int col = qx / kTile, row = qy / kTile;
    auto* tile = dst.tile(col, row);
    if (!tile) {
        if (dst.fillValue(col, row) == u)
            return;
        tile = dst.getOrCreateTile(col, row);
        if (!tile)
            return;
    }
    for (int y = 0; y < h; ++y) {
        auto* p = tile->getLine(0, (qy % kTile) + y) + (qx % kTile);
        std::fill(p, p + w, u);
    }
}

// Stores 64 by 64 reduced pixels q (rows 64 apart) at destination pixel
// (qx, qy), cut to the level's size. skipZero leaves zero results alone (the
// whole-level reduction, whose destination was just cleared); otherwise
// zeros are written too. An absent tile is created only for a value that
// differs from its fill value; when that fails the rest is skipped.
template <class L>
void storeQuarter(L& dst, int qx, int qy, const typename L::Pixel* q, bool skipZero)
{
    if (qx < 0 || qy < 0 || qx >= dst.width || qy >= dst.height)
        return;
    const int w = std::min(kQuarter, dst.width - qx);
    const int h = std::min(kQuarter, dst.height - qy);
    const int col = qx / kTile, row = qy / kTile;
    auto* tile = dst.tile(col, row);
    const auto fill = dst.fillValue(col, row);
    for (int y = 0; y < h; ++y) {
        const auto* in = q + ptrdiff_t(y) * kQuarter;
        for (int x = 0; x < w; ++x) {
            const auto r = in[x];
            if (skipZero && r == 0)
                continue;
            if (!tile) {
                if (r == fill)
                    continue;
                tile = dst.getOrCreateTile(col, row);
                if (!tile)
                    return;
            }
            tile->getLine(0, (qy % kTile) + y)[(qx % kTile) + x] = r;
        }
    }
}

// Scratch quarter of the per-pixel family, on the stack (32 KiB at 64 bits).
template <class P>
struct TQuarterBuffer {
    P pixels[kQuarter * kQuarter];
};

// The whole-level reduction: dst cleared, then each source tile into its
// quarter (uniform and absent tiles as one fill).
template <class S, class L>
void reduceWhole(L& dst, const CImageTile<S, 128>& src, const TThinEdge& edge)
{
    using Rule = TRule<S>;
    using Out = typename Rule::Out;
    static_assert(std::is_same<Out, typename L::Pixel>::value, "level pixel mismatch");
    dst.clear();
    TQuarterBuffer<Out> q;
    for (int row = 0; row < src.rows; ++row)
        for (int col = 0; col < src.cols; ++col) {
            const int qx = col * kQuarter, qy = row * kQuarter;
            if (const S* t = src.tile(col, row)) {
                Out u = 0;
                if (Rule::uniform(*t, u)) {
                    fillQuarterClipped(dst, qx, qy, u);
                } else {
                    Rule::quarter(*t, q.pixels, kQuarter);
                    storeQuarter(dst, qx, qy, q.pixels, true);
                }
            } else {
                const auto v = src.fillValue(col, row);
                if (v != 0)
                    fillQuarterClipped(dst, qx, qy, Rule::mapFill(v));
            }
        }
    redoThinBlocks(dst, src, edge, 0, 0, dst.width, dst.height);
}

// The rectangle reduction (source pixels), pixel by pixel for small
// rectangles and by the whole cells it touches for large ones.
template <class S, class L>
void reduceRectOf(L& dst, const CImageTile<S, 128>& src, const TThinEdge& edge, int x, int y, int w, int h)
{
    using Rule = TRule<S>;
    using Out = typename Rule::Out;
    if (!clipRectToSize(src.width, src.height, x, y, w, h))
        return;
    // Blocks start on even pixels, so that each lies inside one tile and
    // lands on the level pixel it belongs to.
    if (x & 1) {
        --x;
        ++w;
    }
    if (y & 1) {
        --y;
        ++h;
    }
    w = std::max(w, 2);
    h = std::max(h, 2);
    if (w + h <= 255) {
        for (int py = y; py < y + h; py += 2)
            for (int px = x; px < x + w; px += 2) {
                Out v = 0;
                if (unsigned(px) < unsigned(src.width) && unsigned(py) < unsigned(src.height)) {
                    const int col = px / kTile, row = py / kTile;
                    if (const S* t = src.tile(col, row))
                        v = Rule::blockChecked(*t, px % kTile, py % kTile);
                    else
                        v = Rule::mapFill(src.fillValue(col, row));
                }
                dst.setPixel(px >> 1, py >> 1, v);
            }
        redoThinBlocks(dst, src, edge, x >> 1, y >> 1, (int64_t(x) + w + 1) >> 1, (int64_t(y) + h + 1) >> 1);
        return;
    }
    TRect cells(x, y, w, h);
    cells.toCells(kTile);
    TQuarterBuffer<Out> q;
    for (int row = cells.y; row < cells.y + cells.height; ++row)
        for (int col = cells.x; col < cells.x + cells.width; ++col) {
            const int qx = col * kQuarter, qy = row * kQuarter;
            const S* t = src.tile(col, row);
            Out u = 0;
            if (t && !Rule::uniform(*t, u)) {
                Rule::quarter(*t, q.pixels, kQuarter);
                storeQuarter(dst, qx, qy, q.pixels, false);
                continue;
            }
            if (!t)
                u = Rule::mapFill(src.fillValue(col, row)); // defaultFill outside the grid
            fillQuarterClipped(dst, qx, qy, u);
        }
    redoThinBlocks(dst, src, edge, int64_t(cells.x) * kQuarter, int64_t(cells.y) * kQuarter,
                   int64_t(cells.x + cells.width) * kQuarter, int64_t(cells.y + cells.height) * kQuarter);
}

// Fills a quarter (rows `stride` apart) of a tile that exists.
template <class P>
void fillQuarterRaw(P* dst, ptrdiff_t stride, P value)
{
    for (int y = 0; y < kQuarter; ++y, dst += stride)
        std::fill(dst, dst + kQuarter, value);
}

// The four-tile rebuild of one level step: each destination tile from its
// four source tiles. Absent sources fill their quarter; four absent sources
// of one value leave the destination tile absent with that value. Given a
// job list, the quarters of the tiles it creates or keeps are listed there
// (whole 64 by 64 cells, the same reduction) for the caller to run; the
// tiles themselves are looked up, created and released here, on the calling
// thread.
template <class S, class L>
void reduceFourTiles(L& dst, const CImageTile<S, 128>& src,
                     std::vector<TReduceTileJob<typename TRule<S>::Out>>* jobs = nullptr,
                     std::vector<size_t>* jobTiles = nullptr)
{
    using Rule = TRule<S>;
    using Out = typename Rule::Out;
    for (int row = 0; row < dst.rows; ++row)
        for (int col = 0; col < dst.cols; ++col) {
            const S* tiles[4];
            Out fills[4];
            bool anyTile = false;
            for (int k = 0; k < 4; ++k) {
                const int sc = 2 * col + (k & 1), sr = 2 * row + (k >> 1);
                tiles[k] = src.tile(sc, sr);
                fills[k] = Rule::mapFill(src.fillValue(sc, sr));
                anyTile = anyTile || tiles[k];
            }
            if (!anyTile) {
                if (fills[0] == 0 && fills[1] == 0 && fills[2] == 0 && fills[3] == 0) {
                    dst.releaseTile(col, row);
                    continue;
                }
                if (fills[0] == fills[1] && fills[0] == fills[2] && fills[0] == fills[3]) {
                    dst.setTileUniform(col, row, fills[0]);
                    continue;
                }
            }
            // Every quarter of the tile is written below, so a new tile is
            // not filled first (a fill was a fifth of a large rebuild).
            auto* tile = dst.tile(col, row);
            if (!tile) {
                tile = L::newUnfilledTile();
                if (!tile)
                    continue;
                if (!dst.adoptTile(col, row, tile)) {
                    delete tile;
                    continue;
                }
            }
            Out* origin = tile->getLine(0, 0);
            if (jobs && jobTiles)
                jobTiles->push_back(dst.cellIndex(col, row));
            for (int k = 0; k < 4; ++k) {
                Out* q = origin + ptrdiff_t(k >> 1) * kQuarter * kTile + (k & 1) * kQuarter;
                if constexpr (!std::is_same_v<S, CImage1>) {
                    if (jobs) {
                        TReduceTileJob<Out> job;
                        job.src = tiles[k] ? tiles[k]->getLine(0, 0) : nullptr;
                        job.dst = q;
                        job.value = fills[k];
                        jobs->push_back(job);
                        continue;
                    }
                }
                if (tiles[k])
                    Rule::quarter(*tiles[k], q, kTile);
                else
                    fillQuarterRaw(q, kTile, fills[k]);
            }
        }
}

// ---- Cell jobs

template <class P>
struct TCellKernel;

template <class P>
struct TCellKernel {
    static void run(TReduceTileJob<P>& j, int) { runBlock(j.src, j.dst, j.value, j.width, j.height); }
};

// Task bodies per pixel width, for the batched runner.
template <class P>
struct TCellWorkers;
template <>
struct TCellWorkers<uint8_t> {
    static constexpr TParallelWorker one = reduceTile8Worker;
    static constexpr TParallelWorker batch = reduceTile8Batch;
};
template <>
struct TCellWorkers<uint16_t> {
    static constexpr TParallelWorker one = reduceTile16Worker;
    static constexpr TParallelWorker batch = reduceTile16Batch;
};
template <>
struct TCellWorkers<uint32_t> {
    static constexpr TParallelWorker one = reduceTile32Worker;
    static constexpr TParallelWorker batch = reduceTile32Batch;
};
template <>
struct TCellWorkers<uint64_t> {
    static constexpr TParallelWorker one = reduceTile64Worker;
    static constexpr TParallelWorker batch = reduceTile64Batch;
};

// Steps 1 to 3 of a cell reduction: the job for cell (cx, cy) of src into
// dst, the whole quarter, with its destination tile looked up or created
// here. False when the cell changes nothing (or its tile cannot be had).
template <class L>
bool prepareCellJob(L& dst, const L& src, int cx, int cy, TReduceTileJob<typename L::Pixel>& job)
{
    using Pixel = typename L::Pixel;
    const int64_t sx = int64_t(cx) * kTile, sy = int64_t(cy) * kTile;
    const int64_t dx = sx / 2, dy = sy / 2;
    bool have = false;
    if (cx >= 0 && cy >= 0 && sx < src.width && sy < src.height) {
        const Pixel v = src.fillValue(cx, cy);
        if (const auto* t = src.tile(cx, cy)) {
            VEMO_ASSERT(size_t(t->pitch) == kTile * sizeof(Pixel));
            job.src = t->getLine(0, 0);
            job.value = v;
            have = true;
        } else if (v != 0) {
            job.src = nullptr;
            job.value = v;
            have = true;
        }
    }
    if (!have) {
        // Nothing (or zero) to bring: only a quarter that may hold content
        // needs clearing.
        if (dx < 0 || dy < 0 || dx >= dst.width || dy >= dst.height)
            return false;
        const int col = int(dx / kTile), row = int(dy / kTile);
        if (!dst.tile(col, row) && dst.fillValue(col, row) == 0)
            return false;
        job.src = nullptr;
        job.value = 0;
    }
    if (dx < 0 || dy < 0 || dx / kTile >= dst.cols || dy / kTile >= dst.rows)
        return false;
    const int col = int(dx / kTile), row = int(dy / kTile);
    auto* tile = dst.tile(col, row);
    if (!tile) {
        // An absent tile that already reads as the value stays absent.
        if (!job.src && dst.fillValue(col, row) == job.value)
            return false;
        tile = dst.getOrCreateTile(col, row);
        if (!tile)
            return false;
    }
    VEMO_ASSERT(size_t(tile->pitch) == kTile * sizeof(Pixel));
    job.dst = tile->getLine(0, int(dy % kTile)) + (dx % kTile);
    job.width = kQuarter;
    job.height = kQuarter;
    return true;
}

// Narrows a whole-quarter job of cell (cx, cy) to the part of the cell
// [x0, x1) x [y0, y1) (source pixels, even edges, inside the cell).
template <class P>
void narrowJob(TReduceTileJob<P>& job, int cx, int cy, int x0, int y0, int x1, int y1)
{
    const int ox = x0 - cx * kTile, oy = y0 - cy * kTile;
    VEMO_ASSERT(ox >= 0 && oy >= 0 && !(ox & 1) && !(oy & 1));
    if (job.src)
        job.src += ptrdiff_t(oy) * kTile + ox;
    job.dst += ptrdiff_t(oy / 2) * kTile + ox / 2;
    job.width = (x1 - x0) / 2;
    job.height = (y1 - y0) / 2;
}

} // namespace

// ---- Kernels

void reduceTile8(const uint8_t* src, uint8_t* dst, uint8_t value)
{
    runBlock(src, dst, value, kQuarter, kQuarter);
}

void reduceTile16(const uint16_t* src, uint16_t* dst, uint16_t value)
{
    runBlock(src, dst, value, kQuarter, kQuarter);
}

void reduceTile32(const uint32_t* src, uint32_t* dst, uint32_t value)
{
    runBlock(src, dst, value, kQuarter, kQuarter);
}

void reduceTile64(const uint64_t* src, uint64_t* dst, uint32_t low, uint32_t high)
{
    runBlock(src, dst, uint64_t(low) | (uint64_t(high) << 32), kQuarter, kQuarter);
}

void reduceTile8Worker(void* param)
{
    recordWorker<TReduceTileJob8, &TCellKernel<uint8_t>::run>(param);
}
void reduceTile8Batch(void* param)
{
    batchWorker<TReduceTileJob8, &TCellKernel<uint8_t>::run>(param);
}
void reduceTile16Worker(void* param)
{
    recordWorker<TReduceTileJob16, &TCellKernel<uint16_t>::run>(param);
}
void reduceTile16Batch(void* param)
{
    batchWorker<TReduceTileJob16, &TCellKernel<uint16_t>::run>(param);
}
void reduceTile32Worker(void* param)
{
    recordWorker<TReduceTileJob32, &TCellKernel<uint32_t>::run>(param);
}
void reduceTile32Batch(void* param)
{
    batchWorker<TReduceTileJob32, &TCellKernel<uint32_t>::run>(param);
}
void reduceTile64Worker(void* param)
{
    recordWorker<TReduceTileJob64, &TCellKernel<uint64_t>::run>(param);
}
void reduceTile64Batch(void* param)
{
    batchWorker<TReduceTileJob64, &TCellKernel<uint64_t>::run>(param);
}

// ---- The pyramid

template <class T>
CMipmap<T>::CMipmap()
{
    for (TLevel*& l : levels)
        l = new (std::nothrow) TLevel();
}

template <class T>
CMipmap<T>::~CMipmap()
{
    destroyLevels();
}

template <class T>
void CMipmap<T>::destroyLevels()
{
    for (TLevel*& l : levels) {
        delete l; // frees its tiles, arrays and scratch rows
        l = nullptr;
    }
}

template <class T>
int64_t CMipmap<T>::memoryUsage() const
{
    int64_t tiles = 0;
    for (const TLevel* l : levels) {
        if (!l)
            continue;
        for (size_t i = 0; i < l->tileCount; ++i)
            tiles += l->tileAt(i) != nullptr;
    }
    return tiles * int64_t(TLevel::kTileSize) * TLevel::kTileSize * int64_t(sizeof(Pixel));
}

template <class T>
typename CMipmap<T>::TLevel* CMipmap<T>::level(unsigned i) const
{
    if (i == 0) {
        if constexpr (std::is_same<T, TLevelImage>::value)
            return base;
        else
            return nullptr;
    }
    return i <= unsigned(kLevelCount) ? levels[i - 1] : nullptr;
}

template <class T>
int CMipmap<T>::levelSize(int n, int k)
{
    if (n <= 0 || k < 0)
        return n <= 0 ? 1 : n;
    const int q = k >= 31 ? 0 : n >> k;
    if (q == 0)
        return 1;
    return (q & 1) ? q + 1 : q;
}

template <class T>
bool CMipmap<T>::resizeLevels()
{
    if (!base)
        return false;
    bool ok = true;
    for (int k = 0; k < kLevelCount; ++k)
        if (levels[k] &&
            !levels[k]->resize(levelSize(base->width, k + 1), levelSize(base->height, k + 1)))
            ok = false;
    return ok;
}

template <class T>
void CMipmap<T>::releaseLevelTiles()
{
    if (!base)
        return;
    for (TLevel* l : levels)
        if (l)
            l->clear();
}

template <class T>
bool CMipmap<T>::rebuild()
{
    if (!base)
        return false;
    if (levels[0])
        reduceWhole(*levels[0], *base, pictureEdge(*base, 0, *base));
    for (int k = 1; k < kLevelCount; ++k)
        if (levels[k] && levels[k - 1])
            reduceWhole(*levels[k], *levels[k - 1], pictureEdge(*base, k, *levels[k - 1]));
    return true;
}

template <class T>
void CMipmap<T>::updatePixels(int x, int y, int w, int h)
{
    if (!base)
        return;
    TRect clipped(x, y, w, h);
    if (!clipRectToSize(base->width, base->height, clipped))
        return;
    for (int i = 0; i < kLevelCount; ++i) {
        TRect r = clipped;
        r.alignToCell(2 << i);
        r.divide(1 << i);
        if (i == 0 && levels[0])
            reduceRectOf(*levels[0], *base, pictureEdge(*base, 0, *base), r.x, r.y, r.width, r.height);
        else if (i > 0 && levels[i] && levels[i - 1])
            reduceRectOf(*levels[i], *levels[i - 1], pictureEdge(*base, i, *levels[i - 1]), r.x, r.y,
                         r.width, r.height);
    }
}

namespace {

// A run of positions of one level's tile row, for the parallel compaction.
template <class L>
struct TCompactRun {
    L* level = nullptr;
    size_t first = 0;
    size_t count = 0;
};

template <class L>
void compactRun(TCompactRun<L>& run, int)
{
    for (size_t i = 0; i < run.count; ++i)
        run.level->compactIndex(run.first + i);
}

// Compacting a tile reads every pixel of it: past this many positions over
// all levels (a canvas-sized change) they are shared out by tile rows.
constexpr int64_t kParallelCompactCells = 64;

} // namespace

template <class T>
void CMipmap<T>::compactLevels(int x, int y, int w, int h)
{
    // The positions compactRect visits on each level, by tile rows.
    std::vector<TCompactRun<TLevel>> runs;
    int64_t cells = 0;
    for (int k = 1; k <= kLevelCount; ++k) {
        TLevel* l = levels[k - 1];
        if (!l)
            break;
        TRect r(x, y, w, h);
        r.toCells(1 << k);
        const typename TLevel::TCellSpan s = l->compactCells(r);
        for (int64_t row = s.r0; row <= s.r1 && s.c0 <= s.c1; ++row) {
            runs.push_back({l, size_t(row) * size_t(l->cols) + size_t(s.c0), size_t(s.c1 - s.c0 + 1)});
            cells += s.c1 - s.c0 + 1;
        }
    }
    if (cells < kParallelCompactCells) {
        for (TCompactRun<TLevel>& run : runs)
            compactRun(run, 0);
        return;
    }
    parallelForEachBatched<TCompactRun<TLevel>, compactRun<TLevel>>(runs, 0);
}

template <class T>
void CMipmap<T>::reduceLevel(TLevel* dst, const TLevel* src)
{
    if (dst && src)
        reduceWhole(*dst, *src, sourceEdge(*src));
}

template <class T>
void CMipmap<T>::reduceBaseLevel(TLevel* dst, const TBase* base)
{
    if (dst && base)
        reduceWhole(*dst, *base, sourceEdge(*base));
}

template <class T>
void CMipmap<T>::reduceRect(TLevel* dst, const TLevel* src, int x, int y, int w, int h)
{
    if (dst && src)
        reduceRectOf(*dst, *src, sourceEdge(*src), x, y, w, h);
}

template <class T>
void CMipmap<T>::reduceBaseRect(TLevel* dst, const TBase* base, int x, int y, int w, int h)
{
    if (dst && base)
        reduceRectOf(*dst, *base, sourceEdge(*base), x, y, w, h);
}

template <class T>
void CMipmap<T>::reduceCells(TLevel* dst, const TLevel* src, const TRect& cells)
{
    if (!dst || !src)
        return;
    TReduceTileJob<Pixel> job;
    for (int cy = cells.y; cy < cells.y + cells.height; ++cy)
        for (int cx = cells.x; cx < cells.x + cells.width; ++cx)
            if (prepareCellJob(*dst, *src, cx, cy, job))
                TCellKernel<Pixel>::run(job, 0);
    redoThinBlocks(*dst, *src, sourceEdge(*src), int64_t(cells.x) * kQuarter, int64_t(cells.y) * kQuarter,
                   int64_t(cells.x + cells.width) * kQuarter, int64_t(cells.y + cells.height) * kQuarter);
}

template <class T>
void CMipmap<T>::updateLevels(int x, int y, int w, int h, bool parallel)
{
    if (!base)
        return;
    TRect clipped(x, y, w, h);
    if (!clipRectToSize(base->width, base->height, clipped))
        return;
    // The changed block of level i, [x0, x1) by [y0, y1) in its pixels. Only
    // its 2 by 2 blocks are reduced: the rest of each touched cell would give
    // what its quarter already holds.
    int64_t x0 = clipped.x, y0 = clipped.y, x1 = clipped.right64(), y1 = clipped.bottom64();
    std::vector<TReduceTileJob<Pixel>> jobs;
    for (int i = 0; i < kLevelCount; ++i) {
        TLevel* s = level(unsigned(i));
        TLevel* d = levels[i];
        if (!s || !d)
            break;
        // A block that reaches the level's last column or row also takes the
        // rest of its last tiles, beyond the level's size: a whole-cell
        // reduction reads those pixels, and the next level reads what they
        // give. This keeps an update of the whole base equal to one by whole
        // cells whatever the levels held before.
        const int64_t gridW = int64_t(s->cols) * kTile, gridH = int64_t(s->rows) * kTile;
        if (x1 >= s->width)
            x1 = gridW;
        if (y1 >= s->height)
            y1 = gridH;
        x0 = std::max<int64_t>(0, x0 & ~int64_t(1));
        y0 = std::max<int64_t>(0, y0 & ~int64_t(1));
        x1 = std::min(gridW, (x1 + 1) & ~int64_t(1));
        y1 = std::min(gridH, (y1 + 1) & ~int64_t(1));
        if (x0 >= x1 || y0 >= y1)
            break;
        const int c0 = int(x0 / kTile), c1 = int((x1 - 1) / kTile);
        const int r0 = int(y0 / kTile), r1 = int((y1 - 1) / kTile);
        const bool serial = !parallel || int64_t(c1 - c0 + 1) * (r1 - r0 + 1) < kParallelCells;
        // In parallel every destination tile is looked up or created here,
        // on the calling thread; the tasks then only read their source block
        // and write their own part of a quarter.
        jobs.clear();
        TReduceTileJob<Pixel> job;
        for (int cy = r0; cy <= r1; ++cy)
            for (int cx = c0; cx <= c1; ++cx) {
                if (!prepareCellJob(*d, *s, cx, cy, job))
                    continue;
                narrowJob(job, cx, cy, int(std::max<int64_t>(x0, int64_t(cx) * kTile)),
                          int(std::max<int64_t>(y0, int64_t(cy) * kTile)),
                          int(std::min<int64_t>(x1, int64_t(cx + 1) * kTile)),
                          int(std::min<int64_t>(y1, int64_t(cy + 1) * kTile)));
                if (serial)
                    TCellKernel<Pixel>::run(job, 0);
                else
                    jobs.push_back(job);
            }
        if (!jobs.empty())
            parallelForEachBatched(jobs, 0, TCellWorkers<Pixel>::one, TCellWorkers<Pixel>::batch);
        x0 /= 2;
        y0 /= 2;
        x1 /= 2;
        y1 /= 2;
        redoThinBlocks(*d, *s, pictureEdge(*base, i, *s), x0, y0, x1, y1);
    }
}

template <class T>
void CMipmap<T>::updateCells(int x, int y, int w, int h)
{
    updateLevels(x, y, w, h, false);
}

template <class T>
void CMipmap<T>::updateRect(int x, int y, int w, int h)
{
    updateLevels(x, y, w, h, true);
}

template <class T>
void CMipmap<T>::update()
{
    if (base)
        updateRect(0, 0, base->width, base->height);
}

namespace {

// One four-tile level step; a level of 16 or more tiles reduces its
// quarters on worker threads (each writes only its own quarter, so the level
// is the serial one).
template <class S, class L>
void reduceFourTilesShared(L& dst, const CImageTile<S, 128>& src)
{
    using Out = typename TRule<S>::Out;
    if constexpr (std::is_same_v<S, CImage1>) {
        reduceFourTiles(dst, src);
    } else {
        if (int64_t(dst.cols) * dst.rows < CMipmap<S>::kParallelCells) {
            reduceFourTiles(dst, src);
            return;
        }
        std::vector<TReduceTileJob<Out>> jobs;
        reduceFourTiles(dst, src, &jobs);
        if (!jobs.empty())
            parallelForEachBatched(jobs, 0, TCellWorkers<Out>::one, TCellWorkers<Out>::batch);
    }
}

// A destination tile's four quarter jobs and the tile's position, for the
// rebuild that compacts each tile as soon as it is written.
template <class L>
struct TTileReduceJob {
    L* level = nullptr;
    size_t index = 0;
    TReduceTileJob<typename L::Pixel> quarters[4];
};

template <class L>
void reduceAndCompactTile(TTileReduceJob<L>& job, int)
{
    for (const auto& q : job.quarters)
        runBlock(q.src, q.dst, q.value, q.width, q.height);
    job.level->compactIndex(job.index);
}

template <class L>
void compactWholeLevel(L& level)
{
    for (size_t i = 0; i < level.tileCount; ++i)
        level.compactIndex(i);
}

// reduceFourTilesShared followed by the compaction of every position of
// dst, each tile compacted by the worker that wrote it, while its pixels
// are still in that core's cache. Reducing the next level from the
// compacted tiles gives the same pixels: a uniform tile reduces to its own
// value, which is what its fill gives, and the weighted means ignore the
// colour of transparent pixels, which is all that cleaning changes.
template <class S, class L>
void reduceFourTilesCompacted(L& dst, const CImageTile<S, 128>& src)
{
    using Out = typename TRule<S>::Out;
    if constexpr (!std::is_same_v<S, CImage1>) {
        if (int64_t(dst.cols) * dst.rows >= CMipmap<S>::kParallelCells) {
            std::vector<TReduceTileJob<Out>> quarters;
            std::vector<size_t> tiles;
            reduceFourTiles(dst, src, &quarters, &tiles);
            VEMO_ASSERT(quarters.size() == 4 * tiles.size());
            std::vector<TTileReduceJob<L>> jobs(tiles.size());
            for (size_t t = 0; t < tiles.size(); ++t) {
                jobs[t].level = &dst;
                jobs[t].index = tiles[t];
                for (int k = 0; k < 4; ++k)
                    jobs[t].quarters[k] = quarters[4 * t + size_t(k)];
            }
            if (!jobs.empty())
                parallelForEachBatched<TTileReduceJob<L>, reduceAndCompactTile<L>>(jobs, 0);
            return;
        }
    }
    reduceFourTiles(dst, src);
    compactWholeLevel(dst);
}

} // namespace

template <class T>
void CMipmap<T>::rebuildCompacted()
{
    if (!base)
        return;
    (void)resizeLevels(); // a level that failed is empty and skipped below
    rebuildCompactedFrom(0, true);
}

template <class T>
void CMipmap<T>::rebuildCompactedWith(CLevelFeed& feed)
{
    int fed = base && feed.complete(*base) ? std::min(feed.finishedLevels(), int(kLevelCount)) : 0;
    // The feed's levels come from the kernels alone; below 128 pixels along a
    // side a fed level's source may be one pixel thin (see redoThinBlocks).
    if (base && (base->width < kTile || base->height < kTile))
        fed = 0;
    for (int k = 0; k < fed; ++k)
        if (!levels[k])
            fed = k; // a missing level: rebuildCompacted stops compacting there
    if (fed == 0) {
        feed.reset();
        rebuildCompacted();
        return;
    }
    (void)resizeLevels(); // a level that failed is empty and skipped below
    // The fed levels were compacted as they were written; the next compact
    // on unless a level is missing, as in rebuildCompacted.
    for (int k = 0; k < fed; ++k)
        std::swap(*levels[k], *feed.level(k));
    feed.reset();
    rebuildCompactedFrom(fed, true);
}

// Levels first.. of rebuildCompacted, those before it done; compacting
// false once a level before it was missing.
template <class T>
void CMipmap<T>::rebuildCompactedFrom(int first, bool compacting)
{
    // compactLevels stops at the first missing level, and so does the
    // compaction here; the levels are those of rebuildFull either way.
    for (int i = first; i < kLevelCount; ++i) {
        TLevel* d = levels[i];
        if (!d) {
            compacting = false;
            continue;
        }
        if (i > 0 && !levels[i - 1])
            continue;
        const bool fourTiles = i == 0 ? std::is_same<T, CImage1>::value
                                            || (base->width >= kTile && base->height >= kTile)
                                      : levels[i - 1]->width >= kTile && levels[i - 1]->height >= kTile;
        if (fourTiles && compacting) {
            if (i == 0)
                reduceFourTilesCompacted(*d, *base);
            else
                reduceFourTilesCompacted(*d, *levels[i - 1]);
            continue;
        }
        if (fourTiles) {
            if (i == 0)
                reduceFourTilesShared(*d, *base);
            else
                reduceFourTilesShared(*d, *levels[i - 1]);
        } else if (i == 0) {
            reduceWhole(*d, *base, pictureEdge(*base, 0, *base));
        } else {
            reduceWhole(*d, *levels[i - 1], pictureEdge(*base, i, *levels[i - 1]));
        }
        if (compacting)
            compactWholeLevel(*d);
    }
}

// ---- The fed levels

namespace {

// The deepest fed level: a base tile's block there is one pixel.
constexpr int kDeepestFed = 7;

// Whether the side by side block at p (rows a tile apart) is all one value,
// which comes back in v, before its transparent pixels are cleaned in place.
// Every pixel is stored back, cleaned or not, so that the loop vectorises.
template <class Image, class P>
bool testAndCleanBlock(P* p, int side, P& v)
{
    v = p[0];
    P differs = 0;
    for (int y = 0; y < side; ++y, p += kTile)
        for (int x = 0; x < side; ++x) {
            P q = p[x];
            differs |= q ^ v;
            Image::cleanTransparentPixel(q);
            p[x] = q;
        }
    return differs == 0;
}

#ifdef __SSE2__
// The same test and cleaning for a row of 32-bit pixels four at a time (a
// pixel at a time it was as slow as the reduction that made the block),
// eight where the processor has AVX2; how many pixels were done comes back,
// and any difference from v sets *differs. Only the groups holding a
// transparent pixel are stored.
int testAndCleanRow32(uint32_t* p, int n, uint32_t v, bool* differs)
{
    const __m128i value = _mm_set1_epi32(int(v));
    const __m128i alpha = _mm_set1_epi32(int(0xFF000000u));
    const __m128i zero = _mm_setzero_si128();
    __m128i gathered = zero;
    int x = 0;
    for (; x + 4 <= n; x += 4) {
        __m128i* at = reinterpret_cast<__m128i*>(p + x);
        const __m128i q = _mm_loadu_si128(at);
        gathered = _mm_or_si128(gathered, _mm_xor_si128(q, value));
        const __m128i clear = _mm_cmpeq_epi32(_mm_and_si128(q, alpha), zero);
        if (_mm_movemask_epi8(clear) != 0)
            _mm_storeu_si128(at, _mm_andnot_si128(clear, q));
    }
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(gathered, zero)) != 0xFFFF)
        *differs = true;
    return x;
}

#ifdef VEMO_AVX2_BUILD
VEMO_AVX2_BEGIN
int testAndCleanRow32Avx2(uint32_t* p, int n, uint32_t v, bool* differs)
{
    const __m256i value = _mm256_set1_epi32(int(v));
    const __m256i alpha = _mm256_set1_epi32(int(0xFF000000u));
    const __m256i zero = _mm256_setzero_si256();
    __m256i gathered = zero;
    int x = 0;
    for (; x + 8 <= n; x += 8) {
        __m256i* at = reinterpret_cast<__m256i*>(p + x);
        const __m256i q = _mm256_loadu_si256(at);
        gathered = _mm256_or_si256(gathered, _mm256_xor_si256(q, value));
        const __m256i clear = _mm256_cmpeq_epi32(_mm256_and_si256(q, alpha), zero);
        if (!_mm256_testz_si256(clear, clear))
            _mm256_storeu_si256(at, _mm256_andnot_si256(clear, q));
    }
    if (!_mm256_testz_si256(gathered, gathered))
        *differs = true;
    return x;
}
VEMO_AVX2_END
#endif

template <>
bool testAndCleanBlock<CImage32, uint32_t>(uint32_t* p, int side, uint32_t& v)
{
    v = p[0];
    bool differs = false;
#ifdef VEMO_AVX2_BUILD
    const bool wide = cpuHasAvx2();
#endif
    for (int y = 0; y < side; ++y, p += kTile) {
        int x = 0;
#ifdef VEMO_AVX2_BUILD
        if (wide)
            x = testAndCleanRow32Avx2(p, side, v, &differs);
#endif
        x += testAndCleanRow32(p + x, side - x, v, &differs);
        for (; x < side; ++x) {
            differs = differs || p[x] != v;
            CImage32::cleanTransparentPixel(p[x]);
        }
    }
    return !differs;
}
#endif

// The side by side block at from into to (rows of both a tile apart):
// rows of whole cache lines go past the cache, the others as they are.
template <class P>
void copyBlockOut(const P* from, P* to, int side)
{
    const size_t bytes = size_t(side) * sizeof(P);
#ifdef __SSE2__
    if (bytes % 64 == 0 && (reinterpret_cast<uintptr_t>(to) & 63) == 0) {
        for (int y = 0; y < side; ++y, from += kTile, to += kTile)
            for (size_t i = 0; i < bytes; i += 16)
                _mm_stream_si128(reinterpret_cast<__m128i*>(reinterpret_cast<char*>(to) + i),
                                 _mm_load_si128(reinterpret_cast<const __m128i*>(reinterpret_cast<const char*>(from) + i)));
        return;
    }
#endif
    for (int y = 0; y < side; ++y, from += kTile, to += kTile)
        std::memcpy(to, from, bytes);
}

// The streamed stores made visible before the block is counted in.
inline void finishBlockCopies()
{
#ifdef __SSE2__
    _mm_sfence();
#endif
}

template <class Image, class P>
P cleaned(P v)
{
    Image::cleanTransparentPixel(v);
    return v;
}

} // namespace

template <class T>
bool CMipmap<T>::CLevelFeed::begin(int baseWidth, int baseHeight,
                                   typename TBase::Pixel baseDefaultFill)
{
    reset();
    return start(1, baseWidth, baseHeight, baseDefaultFill, baseWidth, baseHeight);
}

// Level k (1-based) of a base of baseWidth by baseHeight, from its source
// (the base, or level k - 1) of sourceWidth by sourceHeight, and the levels
// after it while their sources are a tile or more a side.
template <class T>
bool CMipmap<T>::CLevelFeed::start(int k, int sourceWidth, int sourceHeight,
                                   typename TBase::Pixel sourceFill, int baseWidth, int baseHeight)
{
    // Four-tile steps only, as rebuildCompacted takes them from a source of
    // a tile or more a side; the 1-bit rule has no quarter kernel.
    if constexpr (std::is_same_v<T, CImage1>) {
        (void)k;
        (void)sourceWidth;
        (void)sourceHeight;
        (void)sourceFill;
        (void)baseWidth;
        (void)baseHeight;
        return false;
    } else {
        if (k > kLevelCount || k > kDeepestFed || sourceWidth < kTile || sourceHeight < kTile
            || !m_level.resize(levelSize(baseWidth, k), levelSize(baseHeight, k)))
            return false;
        const size_t n = m_level.tileCount;
        const size_t baseTiles = size_t((baseWidth + kTile - 1) / kTile) * size_t((baseHeight + kTile - 1) / kTile);
        m_tiles.reset(new (std::nothrow) std::atomic<TLevelImage*>[n]);
        m_pending.reset(new (std::nothrow) std::atomic<int>[n]);
        m_blocks.reset(new (std::nothrow) TBlock[baseTiles]);
        if (!m_tiles || !m_pending || !m_blocks) {
            reset();
            return false;
        }
        const int sourceCols = (sourceWidth + kTile - 1) / kTile;
        const int sourceRows = (sourceHeight + kTile - 1) / kTile;
        for (int row = 0; row < m_level.rows; ++row)
            for (int col = 0; col < m_level.cols; ++col) {
                const size_t i = m_level.cellIndex(col, row);
                // The source positions inside the source's grid: those
                // outside read as its default fill and are never finished.
                const int across = std::min(2, sourceCols - 2 * col);
                const int down = std::min(2, sourceRows - 2 * row);
                if (across <= 0 || down <= 0) {
                    reset(); // not reached: every level tile starts inside the source
                    return false;
                }
                m_tiles[i].store(nullptr, std::memory_order_relaxed);
                m_pending[i].store(across * down, std::memory_order_relaxed);
            }
        m_depth = k;
        m_baseWidth = sourceWidth;
        m_baseHeight = sourceHeight;
        m_baseFill = sourceFill;
        m_active = true;
        // The next level is fed from this one's blocks as they are made.
        m_next.reset(new (std::nothrow) CLevelFeed());
        if (m_next && !m_next->start(k + 1, m_level.width, m_level.height, m_level.defaultFill,
                                     baseWidth, baseHeight))
            m_next.reset();
        if (m_next)
            m_next->m_prev = this;
        return true;
    }
}

template <class T>
typename CMipmap<T>::TLevelImage* CMipmap<T>::CLevelFeed::levelTile(size_t i)
{
    TLevelImage* tile = m_tiles[i].load(std::memory_order_acquire);
    if (tile)
        return tile;
    TLevelImage* made = TLevel::newUnfilledTile();
    if (!made) {
        m_failed.store(true, std::memory_order_relaxed);
        return nullptr;
    }
    if (m_tiles[i].compare_exchange_strong(tile, made, std::memory_order_acq_rel))
        return made;
    delete made; // the other feed of the tile made it first
    return tile;
}

template <class T>
void CMipmap<T>::CLevelFeed::baseTileWritten(const TBase& base, int col, int row)
{
    if constexpr (!std::is_same_v<T, CImage1>) {
        if (!m_active || unsigned(col) >= unsigned(base.cols) || unsigned(row) >= unsigned(base.rows)
            || (col >> 1) >= m_level.cols || (row >> 1) >= m_level.rows)
            return;
        // An absent base tile leaves its blocks to the level tiles' last
        // feeds, which know its fill value and whether the tile is wanted.
        if (const T* source = base.tile(col, row)) {
            // The blocks of every level side by side in one scratch tile
            // half (the first level's 64 columns, the second's 32 beside
            // them, and so on), each reduced from the one before while both
            // are in this core's cache, then streamed into the level tiles,
            // which nobody reads before the levels are handed over: a store
            // into a level tile first waited for its line from memory.
            alignas(64) Pixel scratch[kQuarter * kTile];
            const Pixel* from = source->getLine(0, 0);
            const size_t b = base.cellIndex(col, row);
            int k = 1;
            for (CLevelFeed* f = this; f; f = f->m_next.get(), ++k) {
                const int lc = col >> k, lr = row >> k;
                if (lc >= f->m_level.cols || lr >= f->m_level.rows)
                    break;
                const int side = kTile >> k;
                Pixel* block = scratch + (kTile - 2 * side);
                runBlock(from, block, Pixel(0), side, side);
                TBlock& made = f->m_blocks[b];
                made.uniform = testAndCleanBlock<TLevelImage>(block, side, made.value);
                from = block;
                if (TLevelImage* tile = f->levelTile(f->m_level.cellIndex(lc, lr))) {
                    const int mask = (1 << k) - 1;
                    copyBlockOut(block, tile->getLine(0, 0) + ptrdiff_t((row & mask) * side) * kTile + (col & mask) * side,
                                 side);
                }
            }
            finishBlockCopies();
        }
        sourceDone(base, col >> 1, row >> 1);
    } else {
        (void)base;
        (void)col;
        (void)row;
    }
}

// One source position of the level tile is in: the base tile's blocks on
// every level, or the level tile before it, finished. The last finishes the
// tile and counts it in on the next level, so that each level tile finishes
// after every tile under it and sees them as they were left.
template <class T>
void CMipmap<T>::CLevelFeed::sourceDone(const TBase& base, int col, int row)
{
    if (m_pending[m_level.cellIndex(col, row)].fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    if (finishLevelTile(base, col, row))
        m_finished.fetch_add(1, std::memory_order_relaxed);
    if (m_next && (col >> 1) < m_next->m_level.cols && (row >> 1) < m_next->m_level.rows)
        m_next->sourceDone(base, col >> 1, row >> 1);
}

// The parts of the level tile (col, row) on level m_depth, as the levels
// before it left the positions under it: part(x, y, side, block, value)
// for each, block the block of a present base tile (its value is then its
// own), else null with the part's value before cleaning. level is the feed
// of level j (null for the base), and (col, row) a position there, whose
// part is side pixels a side at (x, y). A position inside a grid with a
// tile there is split into the four positions under it; any other is one
// value: its fill (the default fill outside the grid), as the level after
// it took it, and cleaned further down, where that level had a tile.
template <class T>
template <class F>
void CMipmap<T>::CLevelFeed::forEachPart(const TBase& base, const CLevelFeed* level, int j, int col,
                                         int row, int x, int y, int side, F&& part) const
{
    const bool raw = j == m_depth - 1;
    auto value = [raw](Pixel v) { return raw ? v : cleaned<TLevelImage>(v); };
    if (j == 0) {
        if (base.tile(col, row))
            part(x, y, side, &m_blocks[base.cellIndex(col, row)], Pixel(0));
        else
            part(x, y, side, nullptr, value(TRule<T>::mapFill(base.fillValue(col, row))));
        return;
    }
    const TLevel& grid = level->m_level;
    if (!grid.tile(col, row)) {
        part(x, y, side, nullptr, value(grid.fillValue(col, row)));
        return;
    }
    const int half = side / 2;
    for (int q = 0; q < 4; ++q)
        forEachPart(base, level->m_prev, j - 1, 2 * col + (q & 1), 2 * row + (q >> 1), x + (q & 1) * half,
                    y + (q >> 1) * half, half, part);
}

// What reduceFourTiles and the compaction make of the level tile, its
// present base tiles' blocks already in it; false when its tile could not
// be had.
template <class T>
bool CMipmap<T>::CLevelFeed::finishLevelTile(const TBase& base, int col, int row)
{
    if constexpr (!std::is_same_v<T, CImage1>) {
        if (m_failed.load(std::memory_order_relaxed))
            return false; // a block is missing: the levels from here are rebuilt whole
        const size_t i = m_level.cellIndex(col, row);
        auto eachPart = [&](auto&& part) {
            for (int q = 0; q < 4; ++q)
                forEachPart(base, m_prev, m_depth - 1, 2 * col + (q & 1), 2 * row + (q >> 1),
                            (q & 1) * kQuarter, (q >> 1) * kQuarter, kQuarter, part);
        };
        // Uniform as compaction tests it, on the pixels before cleaning.
        bool uniform = true, first = true;
        Pixel v = 0;
        eachPart([&](int, int, int, const TBlock* block, Pixel value) {
            if (block && !block->uniform)
                uniform = false;
            const Pixel u = block ? block->value : value;
            if (first)
                v = u;
            else if (u != v)
                uniform = false;
            first = false;
        });
        // A tile made of the level before's fills alone keeps its value as
        // it stands; one reduced from a tile there is compacted, cleaned.
        bool fromTiles = false;
        for (int q = 0; q < 4; ++q) {
            const int sc = 2 * col + (q & 1), sr = 2 * row + (q >> 1);
            fromTiles = fromTiles || (m_prev ? m_prev->m_level.tile(sc, sr) : base.tile(sc, sr)) != nullptr;
        }
        TLevelImage* tile = m_tiles[i].exchange(nullptr, std::memory_order_acq_rel);
        if (uniform) {
            // Adopted, the tile goes where the level lets its tiles go.
            if (tile && !m_level.adoptTile(col, row, tile))
                delete tile;
            m_level.setTileUniform(col, row, fromTiles ? cleaned<TLevelImage>(v) : v);
            return true;
        }
        if (!tile)
            tile = TLevel::newUnfilledTile();
        if (!tile || !m_level.adoptTile(col, row, tile)) {
            delete tile;
            m_failed.store(true, std::memory_order_relaxed);
            return false;
        }
        Pixel* origin = tile->getLine(0, 0);
        eachPart([&](int x, int y, int side, const TBlock* block, Pixel value) {
            if (!block)
                runBlock<Pixel>(nullptr, origin + ptrdiff_t(y) * kTile + x, cleaned<TLevelImage>(value), side, side);
        });
        return true;
    } else {
        (void)base;
        (void)col;
        (void)row;
        return false;
    }
}

template <class T>
bool CMipmap<T>::CLevelFeed::complete(const TBase& base) const
{
    return finished() && base.width == m_baseWidth && base.height == m_baseHeight
           && base.defaultFill == m_baseFill;
}

template <class T>
bool CMipmap<T>::CLevelFeed::finished() const
{
    return m_active && !m_failed.load(std::memory_order_relaxed)
           && m_finished.load(std::memory_order_relaxed) == m_level.tileCount;
}

template <class T>
int CMipmap<T>::CLevelFeed::finishedLevels() const
{
    int n = 0;
    for (const CLevelFeed* f = this; f && f->finished(); f = f->m_next.get())
        ++n;
    return n;
}

template <class T>
typename CMipmap<T>::TLevel* CMipmap<T>::CLevelFeed::level(int k)
{
    CLevelFeed* f = this;
    for (; f && k > 0; --k)
        f = f->m_next.get();
    return f ? &f->m_level : nullptr;
}

template <class T>
void CMipmap<T>::CLevelFeed::reset()
{
    if (m_tiles)
        for (size_t i = 0; i < m_level.tileCount; ++i)
            delete m_tiles[i].load(std::memory_order_relaxed);
    m_next.reset();
    m_tiles.reset();
    m_pending.reset();
    m_blocks.reset();
    m_level.releaseAll();
    m_finished.store(0, std::memory_order_relaxed);
    m_failed.store(false, std::memory_order_relaxed);
    m_prev = nullptr;
    m_depth = 0;
    m_baseWidth = m_baseHeight = 0;
    m_baseFill = 0;
    m_active = false;
}

template <class T>
void CMipmap<T>::rebuildFull()
{
    if (!base)
        return;
    (void)resizeLevels(); // a level that failed is empty and skipped below
    for (int i = 0; i < kLevelCount; ++i) {
        TLevel* d = levels[i];
        if (!d)
            continue;
        if (i == 0) {
            if (std::is_same<T, CImage1>::value || (base->width >= kTile && base->height >= kTile))
                reduceFourTilesShared(*d, *base);
            else
                reduceWhole(*d, *base, pictureEdge(*base, 0, *base));
            continue;
        }
        const TLevel* s = levels[i - 1];
        if (!s)
            continue;
        if (s->width >= kTile && s->height >= kTile)
            reduceFourTilesShared(*d, *s);
        else
            reduceWhole(*d, *s, pictureEdge(*base, i, *s));
    }
}

template class CMipmap<CImage1>;
template class CMipmap<CImage8>;
template class CMipmap<CImage16>;
template class CMipmap<CImage32>;
template class CMipmap<CImage64>;

} // namespace vemo
