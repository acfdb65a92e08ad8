#include "draw/dab_small.h"

#include "draw/circle_coverage.h"
#include "draw/dab_over32.h"

#include "blend/pixel_blend32.h"
#include "blend/pixel_blend64.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <type_traits>

namespace vemo {

namespace {

// Divisions by 65535 with the rounding of all dab code, on unsigned
// 32- and 64-bit values.
inline uint32_t div65535u(uint32_t v)
{
    return ((v + 1) + ((v + 1) >> 16)) >> 16;
}
inline uint64_t div65535w(uint64_t v)
{
    return ((v + 1) + ((v + 1) >> 16)) >> 16;
}

inline int dabSmallClampInt(int64_t v)
{
    return v > INT_MAX ? INT_MAX : (v < INT_MIN ? INT_MIN : int(v));
}

// Mask positions are kept within +-2^30, far outside any mask, so that
// adding a column offset inside a row cannot overflow.
inline int clampMaskPos(int64_t v)
{
    constexpr int64_t kLimit = int64_t(1) << 30;
    return int(v > kLimit ? kLimit : (v < -kLimit ? -kLimit : v));
}


// The selection mask as a row kernel reads it: looked up once per 128
// mask columns, 0 outside the mask image.
class CMaskCursor {
public:
    CMaskCursor(const CImageTile8* mask, int maskY) : m_mask(mask)
    {
        m_rowInside = mask && unsigned(maskY) < unsigned(mask->height);
        m_tileRow = maskY >> 7;
        m_ty = maskY & 127;
    }

    void seek(int mx)
    {
        m_line = nullptr;
        m_fill = 0;
        if (!m_rowInside || unsigned(mx) >= unsigned(m_mask->width))
            return;
        const size_t i = size_t(m_tileRow) * size_t(m_mask->cols) + size_t(mx >> 7);
        m_fill = m_mask->fillAt(i);
        if (const CImage8* t = m_mask->tileAt(i))
            m_line = t->getLine(0, m_ty);
    }

    // Columns past the mask's right edge read 0 even inside its last tile,
    // whose spare pixels are no part of the selection.
    int value(int mx) const
    {
        if (!m_rowInside || unsigned(mx) >= unsigned(m_mask->width))
            return 0;
        return m_line ? m_line[mx & 127] : m_fill;
    }

private:
    const CImageTile8* m_mask;
    bool m_rowInside = false;
    int m_tileRow = 0;
    int m_ty = 0;
    const uint8_t* m_line = nullptr;
    int m_fill = 0;
};

// How a hard dab covers pixel x of the row: 0 not at all, 1 partly (to be
// sampled), 2 wholly.
template <class T>
int hardCoverageClass(const TDabStamp<T>& s, int x, int x0)
{
    if (s.tiny)
        return 1;
    const int64_t X = s.cornerX8 + 8 * int64_t(x - x0);
    const int64_t Y = s.cornerY8;
    if (X * X + Y * Y < s.inner8Squared)
        return 2;
    const int64_t X1 = X + 8, Y1 = Y + 8;
    const int64_t r2 = s.radius8Squared;
    const int corners = int(X * X + Y * Y < r2) + int(X1 * X1 + Y * Y < r2)
                        + int(X * X + Y1 * Y1 < r2) + int(X1 * X1 + Y1 * Y1 < r2);
    return corners == 0 ? 0 : (corners == 4 ? 2 : 1);
}

// Exact floor(n / d) by one multiplication, for 0 <= n < 2^bits: with
// 2^l >= d and m = ceil(2^(bits + l) / d), floor(n / d) = (n m) >> (bits + l),
// since n m / 2^(bits + l) exceeds n / d by less than 2^-l <= 1 / d.
struct TReciprocal {
    uint64_t magic = 0;
    int shift = 0;

    // False, leaving the record, for d < 1 or bits outside 1 .. 62.
    bool set(int64_t d, int bits)
    {
        if (d < 1 || bits < 1 || bits > 62)
            return false;
        int l = 0;
        while ((int64_t(1) << l) < d)
            ++l;
        const unsigned __int128 p = (unsigned __int128)(1) << (bits + l);
        magic = uint64_t((p + uint64_t(d) - 1) / uint64_t(d)); // at most 2^(bits + 1)
        shift = bits + l;
        return true;
    }
    uint64_t divide(uint64_t n) const
    {
        return uint64_t(static_cast<unsigned __int128>(n) * magic >> shift);
    }
};

// The soft table's value for squared distance d2 (0 <= d2 < radius8Squared)
// by the index rule: d2 * indexScale / radius8Squared for tiny dabs,
// (d2 >> 8) * indexScale / (radius8Squared >> 8) for others. The stamp's
// reciprocal stands in for the division. The index stays within the table.
template <class T>
int softTableWeight(const TDabStamp<T>& s, int64_t d2)
{
    const int64_t num = (d2 >> s.weightShift) * int64_t(s.indexScale);
    int64_t index;
    if (s.weightMagic != 0)
        index = int64_t(TReciprocal{s.weightMagic, s.weightMagicShift}.divide(uint64_t(num)));
    else
        index = num / s.weightDivisor;
    const TDabKernel& kernel = s.softKernel();
    if (index < 0 || index >= kernel.tableSize)
        return 0;
    return kernel.table[index];
}

// The same through the lookup by squared distance when the stamp has one.
template <class T>
inline int softWeightAt(const TDabStamp<T>& s, const int* weights, int64_t d2)
{
    return weights ? weights[d2 >> s.weightShift] : softTableWeight(s, d2);
}

// Dabs up to about radius 512 get the lookup by squared distance.
constexpr int64_t kMaxSoftWeights = int64_t(1) << 16;

// ---- Row spans: exact integer bounds of the columns a row can cover.

// floor(v / 8) and ceil(v / 8) for either sign.
inline int64_t floorDiv8(int64_t v)
{
    return v >= 0 ? v / 8 : -((7 - v) / 8);
}
inline int64_t ceilDiv8(int64_t v)
{
    return -floorDiv8(-v);
}

// The largest h >= 0 with h * h < v, for 0 < v < 2^62.
inline int64_t rootBelow(int64_t v)
{
    int64_t h = int64_t(std::sqrt(double(v)));
    while (h > 0 && h * h >= v)
        --h;
    while ((h + 1) * (h + 1) < v)
        ++h;
    return h;
}

struct TRowSpan {
    int begin = 0;      // columns begin .. end - 1 may be covered; elsewhere
    int end = 0;        // the row kernel would skip every pixel
    int innerBegin = 0; // hard dabs: columns the inner radius covers wholly
    int innerEnd = 0;
    int64_t dy2 = 0;    // soft dabs: the row's part of the squared distance
};

// Columns lo .. hi (inclusive) clipped to x0 .. x1 - 1, as [begin, end);
// empty as begin = end.
inline void clipColumns(int64_t lo, int64_t hi, int x0, int x1, int& begin, int& end)
{
    lo = std::max<int64_t>(lo, x0);
    hi = std::min<int64_t>(hi + 1, x1);
    begin = int(lo);
    end = int(lo < hi ? hi : lo);
}

// The covered columns of a row, found from the same squared distances the
// pixel tests use, so a column outside the span is one the tests refuse:
// - soft: d2 = (centreX8 - 8 x - 4)^2 + dy2 < radius8Squared;
// - hard: some corner inside, min(X^2, (X + 8)^2) + min(Y^2, (Y + 8)^2) <
//   radius8Squared with X = cornerX8 + 8 (x - x0), Y = cornerY8; the inner
//   test X^2 + Y^2 < inner8Squared makes a pixel full;
// - hard tiny dabs sample every pixel of the row.
template <class T>
TRowSpan rowSpan(const TDabStamp<T>& s, bool soft, int row, int x0, int x1)
{
    TRowSpan span;
    span.begin = span.end = x0;
    span.innerBegin = span.innerEnd = x0;
    if (soft) {
        const int64_t dy = s.centreY8 - (8 * int64_t(row) + 4);
        span.dy2 = dy * dy;
        const int64_t rest = s.radius8Squared - span.dy2;
        if (rest > 0) {
            const int64_t h = rootBelow(rest); // |dx| <= h
            const int64_t c = s.centreX8 - 4;  // dx = c - 8 x
            clipColumns(ceilDiv8(c - h), floorDiv8(c + h), x0, x1, span.begin, span.end);
        }
        return span;
    }
    if (s.tiny) {
        span.end = x1;
        return span;
    }
    const int64_t Y = s.cornerY8, Y1 = Y + 8;
    const int64_t base = s.cornerX8 - 8 * int64_t(x0); // X = base + 8 x
    const int64_t rest = s.radius8Squared - std::min(Y * Y, Y1 * Y1);
    if (rest > 0) {
        const int64_t h = rootBelow(rest); // X in [-h - 8, h]
        clipColumns(ceilDiv8(-h - 8 - base), floorDiv8(h - base), x0, x1, span.begin, span.end);
    }
    const int64_t restInner = s.inner8Squared - Y * Y;
    if (restInner > 0) {
        const int64_t h = rootBelow(restInner); // X in [-h, h]
        clipColumns(ceilDiv8(-h - base), floorDiv8(h - base), x0, x1, span.innerBegin,
                    span.innerEnd);
    }
    return span;
}

// floor(v / d) for d > 0 and either sign of v.
inline int64_t dabSmallFloorDiv(int64_t v, int64_t d)
{
    return v >= 0 ? v / d : -((d - 1 - v) / d);
}

// The sub-samples of a row's pixels, counted by sample row. The sample rows
// sy = row m - centreYSub + j stepY (while j stepY < m) are the same for
// every pixel of the row, so each gets its half width once: the samples of
// row j inside the dab are those with sx^2 + sy^2 < radiusSubSquared, that
// is |sx| <= half[j] (-1: none). A pixel's count is then a few comparisons
// per sample row. Made on the first pixel that needs it.
template <class T>
class CSampleRows {
public:
    CSampleRows(const TDabStamp<T>& s, int row) : m_s(s), m_row(row) {}

    // The share of pixel x's sub-samples inside the dab, 0..255.
    int coverage(int x)
    {
        if (m_rows == 0)
            prepare();
        const int64_t m = m_s.subdivisions;
        const int64_t step = m_s.stepX;
        const int64_t sx0 = int64_t(x) * m - m_s.centreXSub;
        int64_t inside = 0;
        if (step == 1) {
            const int64_t last = sx0 + m - 1;
            for (int j = 0; j < m_rows; ++j) {
                const int64_t h = m_half[j];
                const int64_t lo = std::max(sx0, -h), hi = std::min(last, h);
                if (lo <= hi)
                    inside += hi - lo + 1;
            }
        } else {
            // Samples sx = sx0 + k step, k = 0 .. columns - 1.
            for (int j = 0; j < m_rows; ++j) {
                const int64_t h = m_half[j];
                const int64_t lo = std::max<int64_t>(0, -dabSmallFloorDiv(sx0 + h, step));
                const int64_t hi = std::min<int64_t>(m_columns - 1, dabSmallFloorDiv(h - sx0, step));
                if (lo <= hi)
                    inside += hi - lo + 1;
            }
        }
        return int(m_perSample.divide(uint64_t(inside) * 255));
    }

private:
    void prepare()
    {
        const int64_t m = m_s.subdivisions;
        const int64_t sy0 = int64_t(m_row) * m - m_s.centreYSub;
        m_columns = (m + m_s.stepX - 1) / m_s.stepX;
        for (int64_t sy = sy0; sy - sy0 < m; sy += m_s.stepY) {
            const int64_t rest = m_s.radiusSubSquared - sy * sy;
            m_half[m_rows++] = rest > 0 ? rootBelow(rest) : -1;
        }
        // inside * 255 < 2^24 for up to 256 x 256 samples.
        (void)m_perSample.set(m_columns * m_rows, 24);
    }

    const TDabStamp<T>& m_s;
    int m_row;
    int m_rows = 0;
    int64_t m_columns = 0;
    TReciprocal m_perSample;
    int64_t m_half[kMaxSubdivisions];
};

// The squared distance of a soft dab stepped along a row: d2 of column x,
// and what it grows by to the next column, d2(x + 1) - d2(x) = 64 - 16 dx.
struct TSoftWalk {
    int64_t d2 = 0;
    int64_t step = 0;

    template <class T>
    TSoftWalk(const TDabStamp<T>& s, const TRowSpan& span, int x)
    {
        const int64_t dx = s.centreX8 - (8 * int64_t(x) + 4);
        d2 = dx * dx + span.dy2;
        step = 64 - 16 * dx;
    }
    void next()
    {
        d2 += step;
        step += 128;
    }
};

// The selection mask position walked along a row: sought at the first
// visited column and at every mask cell boundary after it. A seek depends
// only on the column's cell, so skipping columns in between changes nothing.
class CMaskWalk {
public:
    CMaskWalk(const CImageTile8* mask, int maskY) : m_cursor(mask, maskY) {}

    int value(int mx)
    {
        if (mx >= m_nextSeek) {
            m_cursor.seek(mx);
            m_nextSeek = (mx & ~127) + 128;
        }
        return m_cursor.value(mx);
    }

private:
    CMaskCursor m_cursor;
    int m_nextSeek = INT_MIN;
};

// ---- The write rules of the colour and value depths. Each takes what it
// reads of the stamp and the paint record once per row, so the pixel loop
// keeps them in registers.

struct TDabSmallWrite8 {
    using T = CImage8;
    static constexpr uint32_t kFull = 255;
    static constexpr bool kMaxSkip = true;
    static constexpr bool kDither = true;
    static constexpr bool kTexture = true;

    uint32_t v;
    int valueOpacity;
    bool maxMode;
    bool unionMode;

    explicit TDabSmallWrite8(const TDabStamp<CImage8>& s)
        : v(uint32_t(s.value)), valueOpacity(s.valueOpacity), maxMode(s.maxMode),
          unionMode(s.paint->unionMode != 0)
    {
    }

    // Max mode leaves pixels already at valueOpacity or above alone,
    // whatever the weight.
    bool skips(uint8_t pixel) const { return maxMode && int(pixel) >= valueOpacity; }

    [[gnu::always_inline]] void operator()(uint8_t& pixel, uint32_t t) const
    {
        const uint32_t d = pixel;
        if (maxMode) {
            if (int(d) < valueOpacity && t > d)
                pixel = uint8_t(t);
        } else if (t == 255) {
            pixel = uint8_t(v);
        } else if (unionMode) {
            const uint32_t sv = t * v;
            pixel = uint8_t(div255u(255 * d + sv - d * div255u(sv)));
        } else {
            pixel = uint8_t(div255u(v * t + d * (255 - t)));
        }
    }
};

struct TDabSmallWrite16 {
    using T = CImage16;
    static constexpr uint32_t kFull = 65535;
    static constexpr bool kMaxSkip = false;
    static constexpr bool kDither = true;
    static constexpr bool kTexture = true;

    uint32_t v;
    bool maxMode;
    bool unionMode;

    explicit TDabSmallWrite16(const TDabStamp<CImage16>& s)
        : v(uint32_t(s.value)), maxMode(s.maxMode), unionMode(s.paint->unionMode != 0)
    {
    }

    bool skips(uint16_t) const { return false; }

    [[gnu::always_inline]] void operator()(uint16_t& pixel, uint32_t t) const
    {
        const uint32_t d = pixel;
        if (maxMode) {
            // The weight itself, not scaled by the value.
            if (t > d)
                pixel = uint16_t(t);
        } else if (t == 65535) {
            pixel = uint16_t(v);
        } else if (unionMode) {
            // Modulo 2^32 on the way; the union itself fits.
            const uint32_t sv = t * v;
            pixel = uint16_t(div65535u(65535u * d + sv - d * div65535u(sv)));
        } else {
            pixel = uint16_t(div65535u(v * t + d * (65535 - t)));
        }
    }
};

struct TDabSmallWrite32 {
    using T = CImage32;
    static constexpr uint32_t kFull = 255;
    static constexpr bool kMaxSkip = false;
    static constexpr bool kDither = true;
    static constexpr bool kTexture = false;

    uint32_t color;
    TDabOver32 over;
    bool overMode;

    explicit TDabSmallWrite32(const TDabStamp<CImage32>& s)
        : color(s.value), over(s.value), overMode(s.paint->overMode != 0)
    {
    }

    bool skips(uint32_t) const { return false; }

    [[gnu::always_inline]] void operator()(uint32_t& pixel, uint32_t t) const
    {
        if (overMode)
            over(pixel, t);
        else
            pixelBlend32Normal(pixel, color, t);
    }
};

inline uint32_t dabSmallChan64(uint64_t p, int shift)
{
    return uint32_t((p >> shift) & 0xFFFFu);
}

constexpr uint64_t kDabSmallColorBits64 = 0x0000FFFFFFFFFFFFull;

// Source-over of the colour at weight t onto a pixel of alpha da (0 < da),
// the shared step of both 64-bit over rules: the colour channels into `out`
// and the united alpha in `A`. False when A is 0 (nothing changes).
inline bool over64Channels(uint64_t pixel, uint64_t color, uint32_t t, uint64_t& out,
                           uint32_t& A, uint32_t& sa)
{
    const uint64_t ca = dabSmallChan64(color, 48);
    const uint64_t da = dabSmallChan64(pixel, 48);
    const uint64_t sv = uint64_t(t) * ca;
    sa = uint32_t(div65535w(sv));
    A = uint32_t(std::min<uint64_t>(div65535w(65535 * da + sv - uint64_t(sa) * da), 65535));
    if (A == 0)
        return false;
    if (((pixel ^ color) & kDabSmallColorBits64) == 0) {
        out = pixel & kDabSmallColorBits64; // equal channels stay
        return true;
    }
    const uint64_t f = div65535w((65535 - uint64_t(sa)) * da);
    out = 0;
    for (int shift = 0; shift < 48; shift += 16) {
        const uint64_t c = dabSmallChan64(pixel, shift);
        const uint64_t cc = dabSmallChan64(color, shift);
        const uint64_t n = c == cc ? c : std::min<uint64_t>((c * f + cc * sa) / A, 65535);
        out |= n << shift;
    }
    return true;
}

struct TDabSmallWrite64 {
    using T = CImage64;
    static constexpr uint32_t kFull = 65535;
    static constexpr bool kMaxSkip = false;
    static constexpr bool kDither = true;
    static constexpr bool kTexture = true;

    uint64_t color;
    uint32_t ca;
    bool overMode;

    explicit TDabSmallWrite64(const TDabStamp<CImage64>& s)
        : color(s.value), ca(dabSmallChan64(s.value, 48)), overMode(s.paint->overMode != 0)
    {
    }

    bool skips(uint64_t) const { return false; }

    [[gnu::always_inline]] void operator()(uint64_t& pixel, uint32_t t) const
    {
        if (!overMode) {
            pixelBlend64Normal(pixel, color, t);
            return;
        }
        const uint64_t p = pixel;
        const uint32_t da = dabSmallChan64(p, 48);
        if (da == 0) {
            pixel = t == 65535 ? color
                               : (color & kDabSmallColorBits64) | (uint64_t(div65535u(ca * t)) << 48);
            return;
        }
        if (t == 65535 && ca == 65535) {
            pixel = color;
            return;
        }
        if (da == 65535) {
            if (((p ^ color) & kDabSmallColorBits64) == 0)
                return; // div65535(65535 c) = c: nothing changes
            const uint32_t sa = div65535u(ca * t);
            uint64_t out = p & ~kDabSmallColorBits64;
            for (int shift = 0; shift < 48; shift += 16) {
                const uint32_t c = dabSmallChan64(p, shift);
                const uint32_t cc = dabSmallChan64(color, shift);
                out |= uint64_t(div65535u(cc * sa + c * (65535 - sa))) << shift;
            }
            pixel = out;
            return;
        }
        uint64_t rgb = 0;
        uint32_t A = 0, sa = 0;
        if (over64Channels(p, color, t, rgb, A, sa))
            pixel = rgb | (uint64_t(A) << 48);
    }
};

struct TWrite64Over {
    using T = CImage64;
    static constexpr uint32_t kFull = 65535;
    static constexpr bool kMaxSkip = false;
    static constexpr bool kDither = false;
    static constexpr bool kTexture = true;

    uint64_t color;
    uint32_t ca;

    explicit TWrite64Over(const TDabStamp<CImage64>& s)
        : color(s.value), ca(dabSmallChan64(s.value, 48))
    {
    }

    bool skips(uint64_t) const { return false; }

    [[gnu::always_inline]] void operator()(uint64_t& pixel, uint32_t t) const
    {
        const uint64_t p = pixel;
        const uint32_t da = dabSmallChan64(p, 48);
        if (da == 0) {
            const uint32_t a = t == 65535 ? ca : div65535u(t * ca);
            pixel = (color & kDabSmallColorBits64) | (uint64_t(a) << 48);
            return;
        }
        uint64_t rgb = 0;
        uint32_t A = 0, sa = 0;
        if (!over64Channels(p, color, t, rgb, A, sa))
            return;
        // The alpha moves toward the colour's alpha by the weight instead of
        // uniting with it.
        const uint32_t a = div65535u(t * ca + da * (65535 - t));
        pixel = rgb | (uint64_t(a) << 48);
    }
};

// The row kernel of the 8- to 64-bit depths.
template <class W>
void stampRow(CImageTile<typename W::T, 128>& image, const CImageTile8* mask,
              const CImage8* texture, const TDabStamp<typename W::T>& s, int row)
{
    using T = typename W::T;
    using Row = typename CImageTile<T, 128>::Row;
    const TRect& b = *s.bounds;
    const auto& paint = *s.paint;
    const bool soft = paint.soft != 0;
    if (soft && s.softKernel().table == nullptr)
        return; // no table could be had: the dab covers nothing
    if (unsigned(row) >= unsigned(image.height))
        return;
    const int x0 = b.x;
    const int x1 = b.x + b.width;
    if (x1 <= x0)
        return;
    const int tileRow = row >> 7;
    const int ty = row & 127;
    const bool dither = W::kDither && paint.noise;
    const uint8_t* noise = dither ? noiseTexturePixels() : nullptr;
    const uint8_t* noiseRow =
        noise ? noise + size_t(unsigned(row) & 511u) * kNoiseTextureSize : nullptr;
    if (!W::kTexture)
        texture = nullptr;
    const W write(s);
    const uint32_t baseWeight =
        W::kMaxSkip && s.maxMode ? uint32_t(s.valueOpacity) : uint32_t(paint.opacity);
    const TRowSpan span = rowSpan(s, soft, row, x0, x1);
    const std::vector<int>& lookup = s.softLookup();
    const int* weights = lookup.empty() ? nullptr : lookup.data();
    // Without mask, noise or texture (the common brush stroke) a soft dab
    // costs one lookup and one write per covered pixel, and a hard dab one
    // write per pixel inside its inner radius.
    const bool plain = !mask && !noiseRow && !texture;
    const bool antialias = paint.antialias != 0;
    CMaskWalk maskWalk(mask, s.maskY);
    CSampleRows<T> samples(s, row);

    // Every test of the rule for pixels from .. to - 1 of one tile line.
    auto visit = [&](Row* line, int from, int to) {
        TSoftWalk walk(s, span, from);
        for (int x = from; x < to; ++x, walk.next()) {
            Row& pixel = line[x & 127];
            if (write.skips(pixel))
                continue;
            uint32_t t;
            bool partial;
            if (!soft) {
                const int cls = x >= span.innerBegin && x < span.innerEnd
                                    ? 2
                                    : hardCoverageClass(s, x, x0);
                if (cls == 0)
                    continue;
                t = baseWeight;
                partial = cls == 1;
            } else {
                const int k = softWeightAt(s, weights, walk.d2);
                if (k <= 0)
                    continue;
                t = uint32_t(k);
                partial = s.tiny;
            }
            if (mask) {
                const uint32_t v = uint32_t(maskWalk.value(s.maskX + (x - x0)));
                if (v == 0)
                    continue;
                if (v != 255)
                    t = div255u(t * v);
            }
            if (partial) {
                const uint32_t p = uint32_t(samples.coverage(x));
                if (antialias)
                    t = div255u(p * t);
                else if (p < 128)
                    continue;
            }
            if (noiseRow) {
                const uint32_t n = noiseRow[unsigned(x) & 511u];
                if ((W::kFull == 255 ? t : t >> 8) < n)
                    continue;
                t = W::kFull;
            }
            if (texture)
                t = div255u(t * uint32_t(texture->getPixelWrapped(x, row)));
            write(pixel, t);
        }
    };

    for (int cell = x0 >> 7; cell <= (x1 - 1) >> 7; ++cell) {
        // Every cell under the bounds gets its tile, covered or not; a cell
        // without one ends the row.
        T* tile = image.getOrCreateTileChecked(cell, tileRow);
        if (!tile)
            return;
        const int a = std::max(span.begin, cell << 7);
        const int e = std::min(span.end, (cell + 1) << 7);
        if (a >= e)
            continue;
        Row* line = tile->getLine(0, ty);
        if (plain && soft && !s.tiny) {
            TSoftWalk walk(s, span, a);
            if constexpr (std::is_same_v<W, TDabSmallWrite32>) {
                if (weights && write.overMode) {
                    // The weights of the line first, then the mix of the
                    // whole run at once.
                    uint8_t run[128];
                    for (int x = a; x < e; ++x, walk.next())
                        run[x - a] = uint8_t(std::max(weights[walk.d2 >> 8], 0));
                    dabOverSpan32(line + (a & 127), run, e - a, write.color);
                    continue;
                }
            }
            if (weights) {
                // Not tiny: the lookup drops 8 bits of the squared distance.
                for (int x = a; x < e; ++x, walk.next()) {
                    const int k = weights[walk.d2 >> 8];
                    if (k > 0)
                        write(line[x & 127], uint32_t(k));
                }
            } else {
                for (int x = a; x < e; ++x, walk.next()) {
                    const int k = softTableWeight(s, walk.d2);
                    if (k > 0)
                        write(line[x & 127], uint32_t(k));
                }
            }
        } else if (plain && !soft) {
            // The rim on both sides goes through the tests; the pixels in
            // between are full.
            const int ia = std::clamp(span.innerBegin, a, e);
            const int ie = std::clamp(span.innerEnd, ia, e);
            visit(line, a, ia);
            for (int x = ia; x < ie; ++x)
                write(line[x & 127], baseWeight);
            visit(line, ie, e);
        } else {
            visit(line, a, e);
        }
    }
}

template <class T>
int valueOpacityOf(const TDabPaint<T>& paint)
{
    if constexpr (std::is_same_v<T, CImage1> || std::is_same_v<T, CImage8>)
        return int(paint.value) * int(paint.opacity) / 255;
    else
        return 0;
}

template <class T, class RowKernel>
bool stampDab(const TDabPaint<T>& paint, CImageTile<T, 128>& image, const TDabPoint& dab,
              const TDabTarget& target, RowKernel rowKernel)
{
    if (!(dab.radius > 0.0) || dab.radius > kMaxDabRadius)
        return false;
    TRect bounds;
    if (!dabTileBounds(dab, image, bounds))
        return false;
    TDabStamp<T> stamp;
    stamp.prepare(paint, dab, bounds);
    for (int row = bounds.y; row < bounds.y + bounds.height; ++row) {
        stamp.setRow(row, target);
        rowKernel(image, target.mask, target.texture, stamp, row);
    }
    stamp.finish();
    return true;
}

} // namespace

// ---- The stamp

template <class T>
void TDabStamp<T>::prepareGeometry(const Paint& paintRecord, const TDabPoint& dab,
                                   const TRect& clippedBounds)
{
    x = dab.x;
    y = dab.y;
    radius = dab.radius;
    centreX8 = trunc64(8.0 * x);
    centreY8 = trunc64(8.0 * y);
    const int64_t r8 = trunc64(8.0 * radius);
    radius8Squared = r8 * r8;
    const int64_t i8 = radius > 2.0 ? trunc64(8.0 * (radius - 2.0)) : 0;
    inner8Squared = i8 * i8;
    subdivisions = std::clamp(paintRecord.subdivisions, 1, int(kMaxSubdivisions));
    stepX = std::max(paintRecord.stepX, 1);
    stepY = std::max(paintRecord.stepY, 1);
    radiusSub = trunc64(radius * subdivisions);
    radiusSubSquared = radiusSub * radiusSub;
    centreXSub = trunc64(x * subdivisions);
    centreYSub = trunc64(y * subdivisions);
    maxMode = paintRecord.maxMode != 0;
    valueOpacity = valueOpacityOf<T>(paintRecord);
    tiny = isTinyDab(radius);
    value = Pixel(paintRecord.value);
    kernel.clear();
    kernel.resetCache();
    indexScale = dabSmallClampInt(trunc64(4.0 * radius));
    paint = &paintRecord;
    bounds = &clippedBounds;
    softWeights.clear();
    shared = nullptr;
    weightShift = tiny ? 0 : 8;
    weightDivisor = radius8Squared >> weightShift;
    weightMagic = 0;
    weightMagicShift = 0;
    if (paintRecord.soft) {
        // The numerators (d2 >> shift) indexScale stay at most divisor times
        // indexScale; past 2^61 (only for a stray radius) the index divides.
        constexpr int kBits = 61;
        const int64_t limit = ((int64_t(1) << kBits) - 1) / std::max(indexScale, 1);
        TReciprocal r;
        if (weightDivisor < limit && r.set(weightDivisor, kBits)) {
            weightMagic = r.magic;
            weightMagicShift = r.shift;
        }
    }
}

template <class T>
void TDabStamp<T>::prepare(const Paint& paintRecord, const TDabPoint& dab,
                           const TRect& clippedBounds)
{
    prepareGeometry(paintRecord, dab, clippedBounds);
    if (paintRecord.soft) {
        kernel.build(radius, int(paintRecord.opacity), paintRecord.kernelKind,
                     paintRecord.exponent);
        const int64_t n = weightDivisor + 1;
        // The lookup pays only when the dab has more pixels than it has
        // entries; a tiny dab (a few dozen pixels, a few hundred entries)
        // reads the table through the reciprocal instead.
        const int64_t pixels = int64_t(clippedBounds.width) * int64_t(clippedBounds.height);
        if (kernel.table && weightDivisor > 0 && n <= kMaxSoftWeights && n <= pixels) {
            softWeights.resize(size_t(n));
            // Entry q stands for every d2 with d2 >> shift = q, which all
            // give the index q * indexScale / divisor; the index is stepped
            // along q as a quotient and remainder, without dividing.
            const int64_t d = weightDivisor;
            const int64_t S = indexScale;
            const int64_t stepQuot = S / d, stepRem = S % d;
            int64_t index = 0, rem = 0;
            for (int64_t q = 0; q < n; ++q) {
                softWeights[size_t(q)] = index < kernel.tableSize ? kernel.table[index] : 0;
                index += stepQuot;
                rem += stepRem;
                if (rem >= d) {
                    rem -= d;
                    ++index;
                }
            }
        }
    }
}

template <class T>
void TDabStamp<T>::prepareBand(const Paint& paintRecord, const TDabPoint& dab,
                               const TRect& clippedBounds, const TDabStamp& first)
{
    prepareGeometry(paintRecord, dab, clippedBounds);
    shared = first.shared ? first.shared : &first;
}

template <class T>
void TDabStamp<T>::setRow(int row, const TDabTarget& target)
{
    cornerX8 = 8 * int64_t(bounds->x) - centreX8;
    cornerY8 = 8 * int64_t(row) - centreY8;
    maskX = clampMaskPos(int64_t(bounds->x) + target.offsetX);
    maskY = clampMaskPos(int64_t(row) + target.offsetY);
}

template struct TDabStamp<CImage1>;
template struct TDabStamp<CImage8>;
template struct TDabStamp<CImage16>;
template struct TDabStamp<CImage32>;
template struct TDabStamp<CImage64>;

// ---- Row kernels

void stampDabRowsTile1(CImageTile1& image, const CImageTile8* mask, const CImage8* /*texture*/,
                       const TDabStamp<CImage1>& s, int row)
{
    const TRect& b = *s.bounds;
    const TDabPaint8& paint = *s.paint;
    const bool soft = paint.soft != 0;
    if (soft && s.softKernel().table == nullptr)
        return;
    if (unsigned(row) >= unsigned(image.height))
        return;
    const int x0 = b.x;
    const int x1 = b.x + b.width;
    if (x1 <= x0)
        return;
    const int tileRow = row >> 7;
    const int ty = row & 127;
    const uint8_t* noise = paint.noise ? noiseTexturePixels() : nullptr;
    const uint8_t* noiseRow =
        noise ? noise + size_t(unsigned(row) & 511u) * kNoiseTextureSize : nullptr;
    const bool set = (s.value & 1) != 0;
    const TRowSpan span = rowSpan(s, soft, row, x0, x1);
    const std::vector<int>& lookup = s.softLookup();
    const int* weights = lookup.empty() ? nullptr : lookup.data();
    CMaskWalk maskWalk(mask, s.maskY);
    CSampleRows<CImage1> samples(s, row);

    for (int cell = x0 >> 7; cell <= (x1 - 1) >> 7; ++cell) {
        CImage1* tile = image.getOrCreateTileChecked(cell, tileRow);
        if (!tile)
            return;
        const int a = std::max(span.begin, cell << 7);
        const int e = std::min(span.end, (cell + 1) << 7);
        if (a >= e)
            continue;
        uint8_t* line = tile->getLine(0, ty);
        TSoftWalk walk(s, span, a);
        for (int x = a; x < e; ++x, walk.next()) {
            // The 1-bit kernel never samples soft dabs; a hard one is sampled
            // where its edge crosses the pixel.
            int threshold; // the weight the noise must not exceed
            bool partial;
            if (!soft) {
                const int cls = x >= span.innerBegin && x < span.innerEnd
                                    ? 2
                                    : hardCoverageClass(s, x, x0);
                if (cls == 0)
                    continue;
                partial = cls == 1;
                threshold = paint.opacity;
            } else {
                const int k = softWeightAt(s, weights, walk.d2);
                if (k <= 0)
                    continue;
                partial = false;
                threshold = k;
            }
            if (mask && maskWalk.value(s.maskX + (x - x0)) < 128)
                continue;
            if (partial && samples.coverage(x) < 128)
                continue;
            if (noiseRow && threshold < int(noiseRow[unsigned(x) & 511u]))
                continue;
            uint8_t& byte = line[(x & 127) >> 3];
            const uint8_t bit = uint8_t(1u << (x & 7));
            byte = uint8_t(set ? (byte | bit) : (byte & ~bit));
        }
    }
}

void stampDabRowsTile8(CImageTile8& image, const CImageTile8* mask, const CImage8* texture,
                       const TDabStamp<CImage8>& stamp, int row)
{
    stampRow<TDabSmallWrite8>(image, mask, texture, stamp, row);
}

void stampDabRowsTile16(CImageTile16& image, const CImageTile8* mask, const CImage8* texture,
                        const TDabStamp<CImage16>& stamp, int row)
{
    stampRow<TDabSmallWrite16>(image, mask, texture, stamp, row);
}

void stampDabRowsTile32(CImageTile32& image, const CImageTile8* mask, const CImage8* texture,
                        const TDabStamp<CImage32>& stamp, int row)
{
    stampRow<TDabSmallWrite32>(image, mask, texture, stamp, row);
}

void stampDabRowsTile64(CImageTile64& image, const CImageTile8* mask, const CImage8* texture,
                        const TDabStamp<CImage64>& stamp, int row)
{
    stampRow<TDabSmallWrite64>(image, mask, texture, stamp, row);
}

void stampDabRowsTile64Over(CImageTile64& image, const CImageTile8* mask,
                            const CImage8* texture, const TDabStamp<CImage64>& stamp, int row)
{
    stampRow<TWrite64Over>(image, mask, texture, stamp, row);
}

// ---- Stampers

bool stampDabTile1(const TDabPaint8& paint, CImageTile1& image, const TDabPoint& dab,
                   const TDabTarget& target)
{
    return stampDab<CImage1>(paint, image, dab, target, stampDabRowsTile1);
}

bool stampDabTile8(const TDabPaint8& paint, CImageTile8& image, const TDabPoint& dab,
                   const TDabTarget& target)
{
    return stampDab<CImage8>(paint, image, dab, target, stampDabRowsTile8);
}

bool stampDabTile16(const TDabPaint16& paint, CImageTile16& image, const TDabPoint& dab,
                    const TDabTarget& target)
{
    return stampDab<CImage16>(paint, image, dab, target, stampDabRowsTile16);
}

bool stampDabTile32(const TDabPaint32& paint, CImageTile32& image, const TDabPoint& dab,
                    const TDabTarget& target)
{
    return stampDab<CImage32>(paint, image, dab, target, stampDabRowsTile32);
}

} // namespace vemo
