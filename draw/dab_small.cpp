#include "draw/dab_small.h"

#include "blend/pixel_blend32.h"
#include "blend/pixel_blend64.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <type_traits>

namespace vemo {

namespace {

// Divisions by 255 and 65535 with the rounding of all dab code, on unsigned
// 32-bit values.
inline uint32_t div255u(uint32_t v)
{
    return ((v + 1) + ((v + 1) >> 8)) >> 8;
}
inline uint32_t div65535u(uint32_t v)
{
    return ((v + 1) + ((v + 1) >> 16)) >> 16;
}
inline uint64_t div65535w(uint64_t v)
{
    return ((v + 1) + ((v + 1) >> 16)) >> 16;
}

// Truncation toward zero into 64 bits, saturating at 2^30: beyond every
// accepted dab in eighths and in sub-samples (the stampers refuse larger
// ones), and small enough that sums of two squares stay inside 64 bits for
// a stray caller.
inline int64_t trunc64(double v)
{
    constexpr double kLimit = 1073741824.0; // 2^30
    if (!(v == v))
        return 0;
    if (v > kLimit)
        return int64_t(kLimit);
    if (v < -kLimit)
        return -int64_t(kLimit);
    return int64_t(v);
}

inline int clampInt(int64_t v)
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

// Sub-sample counts beyond this only cost time: 256 x 256 samples per pixel
// already resolve any edge.
constexpr int kMaxSubdivisions = 256;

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
        m_fill = m_mask->fills[i];
        if (const CImage8* t = m_mask->tiles[i])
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

// The share of the pixel's sub-samples inside the dab, 0..255.
template <class T>
int sampledCoverage(const TDabStamp<T>& s, int x, int row)
{
    const int64_t m = s.subdivisions;
    const int64_t sy0 = int64_t(row) * m - s.centreYSub;
    const int64_t sx0 = int64_t(x) * m - s.centreXSub;
    int inside = 0, samples = 0;
    for (int64_t sy = sy0; sy - sy0 < m; sy += s.stepY) {
        const int64_t sy2 = sy * sy;
        for (int64_t sx = sx0; sx - sx0 < m; sx += s.stepX) {
            ++samples;
            if (sx * sx + sy2 < s.radiusSubSquared)
                ++inside;
        }
    }
    return inside * 255 / samples;
}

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

// The soft table's value at pixel (x, row), measured at the pixel's centre;
// 0 outside the dab.
// The soft table's value for squared distance d2 (d2 < radius8Squared) by
// the index rule. Tiny dabs divide the exact squares; others drop 8 bits of
// both first. Either way the index stays within the table.
template <class T>
int softTableWeight(const TDabStamp<T>& s, int64_t d2)
{
    const int64_t index = s.tiny ? d2 * s.indexScale / s.radius8Squared
                                 : (d2 >> 8) * s.indexScale / (s.radius8Squared >> 8);
    if (index < 0 || index >= s.kernel.tableSize)
        return 0;
    return s.kernel.table[index];
}

template <class T>
int softWeight(const TDabStamp<T>& s, int x, int row)
{
    const int64_t dx = s.centreX8 - (8 * int64_t(x) + 4);
    const int64_t dy = s.centreY8 - (8 * int64_t(row) + 4);
    const int64_t d2 = dx * dx + dy * dy;
    if (d2 >= s.radius8Squared)
        return 0;
    if (!s.softWeights.empty())
        return s.softWeights[size_t(d2 >> s.weightShift)];
    return softTableWeight(s, d2);
}

// Dabs up to about radius 512 get the lookup by squared distance.
constexpr int64_t kMaxSoftWeights = int64_t(1) << 16;

// ---- The write rules of the colour and value depths.

struct TWrite8 {
    using T = CImage8;
    static constexpr uint32_t kFull = 255;
    static constexpr bool kMaxSkip = true;
    static constexpr bool kDither = true;
    static constexpr bool kTexture = true;

    static void write(uint8_t& pixel, uint32_t t, const TDabStamp<CImage8>& s)
    {
        const uint32_t d = pixel;
        const uint32_t v = s.value;
        if (s.maxMode) {
            if (t > d)
                pixel = uint8_t(t);
        } else if (t == 255) {
            pixel = uint8_t(v);
        } else if (s.paint->unionMode) {
            const uint32_t sv = t * v;
            pixel = uint8_t(div255u(255 * d + sv - d * div255u(sv)));
        } else {
            pixel = uint8_t(div255u(v * t + d * (255 - t)));
        }
    }
};

struct TWrite16 {
    using T = CImage16;
    static constexpr uint32_t kFull = 65535;
    static constexpr bool kMaxSkip = false;
    static constexpr bool kDither = true;
    static constexpr bool kTexture = true;

    static void write(uint16_t& pixel, uint32_t t, const TDabStamp<CImage16>& s)
    {
        const uint32_t d = pixel;
        const uint32_t v = s.value;
        if (s.maxMode) {
            // The weight itself, not scaled by the value.
            if (t > d)
                pixel = uint16_t(t);
        } else if (t == 65535) {
            pixel = uint16_t(v);
        } else if (s.paint->unionMode) {
            // Modulo 2^32 on the way; the union itself fits.
            const uint32_t sv = t * v;
            pixel = uint16_t(div65535u(65535u * d + sv - d * div65535u(sv)));
        } else {
            pixel = uint16_t(div65535u(v * t + d * (65535 - t)));
        }
    }
};

struct TWrite32 {
    using T = CImage32;
    static constexpr uint32_t kFull = 255;
    static constexpr bool kMaxSkip = false;
    static constexpr bool kDither = true;
    static constexpr bool kTexture = false;

    static void write(uint32_t& pixel, uint32_t t, const TDabStamp<CImage32>& s)
    {
        const uint32_t color = s.value;
        if (!s.paint->overMode) {
            pixelBlend32Normal(pixel, color, t);
            return;
        }
        const uint32_t ca = color >> 24;
        const uint32_t da = pixel >> 24;
        if (da == 0) {
            pixel = t == 255 ? color : (color & 0x00FFFFFFu) | (div255u(ca * t) << 24);
            return;
        }
        if (t == 255 && ca == 255) {
            pixel = color;
            return;
        }
        if (da == 255) {
            const uint32_t sa = div255u(ca * t);
            uint32_t out = 0xFF000000u;
            for (int shift = 0; shift < 24; shift += 8) {
                const uint32_t c = (pixel >> shift) & 0xFFu;
                const uint32_t cc = (color >> shift) & 0xFFu;
                out |= div255u(c * (255 - sa) + cc * sa) << shift;
            }
            pixel = out;
            return;
        }
        const uint32_t sv = t * ca;
        const uint32_t sa = div255u(sv);
        const uint32_t A = 255 * da + sv - sa * da;
        if (A == 0)
            return;
        const uint32_t f = da * (255 - sa);
        uint32_t out = div255u(A) << 24;
        for (int shift = 0; shift < 24; shift += 8) {
            const uint32_t c = (pixel >> shift) & 0xFFu;
            const uint32_t cc = (color >> shift) & 0xFFu;
            const uint32_t n = c == cc ? c : std::min<uint32_t>((c * f + cc * sv) / A, 255);
            out |= n << shift;
        }
        pixel = out;
    }
};

inline uint32_t chan64(uint64_t p, int shift)
{
    return uint32_t((p >> shift) & 0xFFFFu);
}

// Source-over of the colour at weight t onto a pixel of alpha da (0 < da),
// the shared step of both 64-bit over rules: the colour channels into `out`
// and the united alpha in `A`. False when A is 0 (nothing changes).
inline bool over64Channels(uint64_t pixel, uint64_t color, uint32_t t, uint64_t& out,
                           uint32_t& A, uint32_t& sa)
{
    const uint64_t ca = chan64(color, 48);
    const uint64_t da = chan64(pixel, 48);
    const uint64_t sv = uint64_t(t) * ca;
    sa = uint32_t(div65535w(sv));
    A = uint32_t(std::min<uint64_t>(div65535w(65535 * da + sv - uint64_t(sa) * da), 65535));
    if (A == 0)
        return false;
    const uint64_t f = div65535w((65535 - uint64_t(sa)) * da);
    out = 0;
    for (int shift = 0; shift < 48; shift += 16) {
        const uint64_t c = chan64(pixel, shift);
        const uint64_t cc = chan64(color, shift);
        const uint64_t n = c == cc ? c : std::min<uint64_t>((c * f + cc * sa) / A, 65535);
        out |= n << shift;
    }
    return true;
}

constexpr uint64_t kColorBits64 = 0x0000FFFFFFFFFFFFull;

struct TWrite64 {
    using T = CImage64;
    static constexpr uint32_t kFull = 65535;
    static constexpr bool kMaxSkip = false;
    static constexpr bool kDither = true;
    static constexpr bool kTexture = true;

    static void write(uint64_t& pixel, uint32_t t, const TDabStamp<CImage64>& s)
    {
        const uint64_t color = s.value;
        if (!s.paint->overMode) {
            pixelBlend64Normal(pixel, color, t);
            return;
        }
        const uint32_t ca = chan64(color, 48);
        const uint32_t da = chan64(pixel, 48);
        if (da == 0) {
            pixel = t == 65535 ? color
                               : (color & kColorBits64) | (uint64_t(div65535u(ca * t)) << 48);
            return;
        }
        if (t == 65535 && ca == 65535) {
            pixel = color;
            return;
        }
        if (da == 65535) {
            const uint32_t sa = div65535u(ca * t);
            uint64_t out = pixel & ~kColorBits64;
            for (int shift = 0; shift < 48; shift += 16) {
                const uint32_t c = chan64(pixel, shift);
                const uint32_t cc = chan64(color, shift);
                out |= uint64_t(div65535u(cc * sa + c * (65535 - sa))) << shift;
            }
            pixel = out;
            return;
        }
        uint64_t rgb = 0;
        uint32_t A = 0, sa = 0;
        if (over64Channels(pixel, color, t, rgb, A, sa))
            pixel = rgb | (uint64_t(A) << 48);
    }
};

struct TWrite64Over {
    using T = CImage64;
    static constexpr uint32_t kFull = 65535;
    static constexpr bool kMaxSkip = false;
    static constexpr bool kDither = false;
    static constexpr bool kTexture = true;

    static void write(uint64_t& pixel, uint32_t t, const TDabStamp<CImage64>& s)
    {
        const uint64_t color = s.value;
        const uint32_t ca = chan64(color, 48);
        const uint32_t da = chan64(pixel, 48);
        if (da == 0) {
            const uint32_t a = t == 65535 ? ca : div65535u(t * ca);
            pixel = (color & kColorBits64) | (uint64_t(a) << 48);
            return;
        }
        uint64_t rgb = 0;
        uint32_t A = 0, sa = 0;
        if (!over64Channels(pixel, color, t, rgb, A, sa))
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
    if (soft && s.kernel.table == nullptr)
        return; // no table could be had: the dab covers nothing
    if (unsigned(row) >= unsigned(image.height))
        return;
    const int tileRow = row >> 7;
    const int ty = row & 127;
    const bool dither = W::kDither && paint.noise;
    const uint8_t* noise = dither ? noiseTexturePixels() : nullptr;
    const uint8_t* noiseRow =
        noise ? noise + size_t(unsigned(row) & 511u) * kNoiseTextureSize : nullptr;
    if (!W::kTexture)
        texture = nullptr;
    CMaskCursor cursor(mask, s.maskY);
    const uint32_t baseWeight =
        W::kMaxSkip && s.maxMode ? uint32_t(s.valueOpacity) : uint32_t(paint.opacity);

    const int x0 = b.x;
    const int x1 = b.x + b.width;
    Row* line = nullptr;
    for (int x = x0; x < x1; ++x) {
        if (x == x0 || (x & 127) == 0) {
            T* tile = image.getOrCreateTileChecked(x >> 7, tileRow);
            if (!tile)
                return; // outside the grid, or no memory: the rest of the row stays
            line = tile->getLine(0, ty);
        }
        const int mx = s.maskX + (x - x0);
        if (mask && (x == x0 || (mx & 127) == 0))
            cursor.seek(mx);
        Row& pixel = line[x & 127];
        if (W::kMaxSkip && s.maxMode && int(pixel) >= s.valueOpacity)
            continue;

        uint32_t t;
        bool partial;
        if (!soft) {
            const int cls = hardCoverageClass(s, x, x0);
            if (cls == 0)
                continue;
            t = baseWeight;
            partial = cls == 1;
        } else {
            const int k = softWeight(s, x, row);
            if (k <= 0)
                continue;
            t = uint32_t(k);
            partial = s.tiny;
        }
        if (mask) {
            const uint32_t v = uint32_t(cursor.value(mx));
            if (v == 0)
                continue;
            if (v != 255)
                t = div255u(t * v);
        }
        if (partial) {
            const uint32_t p = uint32_t(sampledCoverage(s, x, row));
            if (paint.antialias)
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
        W::write(pixel, t, s);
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
void TDabStamp<T>::prepare(const Paint& paintRecord, const TDabPoint& dab,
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
    subdivisions = std::clamp(paintRecord.subdivisions, 1, kMaxSubdivisions);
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
    indexScale = clampInt(trunc64(4.0 * radius));
    paint = &paintRecord;
    bounds = &clippedBounds;
    softWeights.clear();
    weightShift = tiny ? 0 : 8;
    if (paintRecord.soft) {
        kernel.build(radius, int(paintRecord.opacity), paintRecord.kernelKind,
                     paintRecord.exponent);
        const int64_t n = (radius8Squared >> weightShift) + 1;
        if (kernel.table && radius8Squared > 0 && n <= kMaxSoftWeights) {
            softWeights.resize(size_t(n));
            // Entry q stands for every d2 with d2 >> shift = q, which all
            // give the same index (the shift is the rule's own).
            for (int64_t q = 0; q < n; ++q)
                softWeights[size_t(q)] = softTableWeight(*this, q << weightShift);
        }
    }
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
    if (soft && s.kernel.table == nullptr)
        return;
    if (unsigned(row) >= unsigned(image.height))
        return;
    const int tileRow = row >> 7;
    const int ty = row & 127;
    const uint8_t* noise = paint.noise ? noiseTexturePixels() : nullptr;
    const uint8_t* noiseRow =
        noise ? noise + size_t(unsigned(row) & 511u) * kNoiseTextureSize : nullptr;
    CMaskCursor cursor(mask, s.maskY);
    const bool set = (s.value & 1) != 0;

    const int x0 = b.x;
    const int x1 = b.x + b.width;
    uint8_t* line = nullptr;
    for (int x = x0; x < x1; ++x) {
        if (x == x0 || (x & 127) == 0) {
            CImage1* tile = image.getOrCreateTileChecked(x >> 7, tileRow);
            if (!tile)
                return;
            line = tile->getLine(0, ty);
        }
        const int mx = s.maskX + (x - x0);
        if (mask && (x == x0 || (mx & 127) == 0))
            cursor.seek(mx);

        // The 1-bit kernel never samples soft dabs; a hard one is sampled
        // where its edge crosses the pixel.
        int threshold; // the weight the noise must not exceed
        bool partial;
        if (!soft) {
            const int cls = hardCoverageClass(s, x, x0);
            if (cls == 0)
                continue;
            partial = cls == 1;
            threshold = paint.opacity;
        } else {
            const int k = softWeight(s, x, row);
            if (k <= 0)
                continue;
            partial = false;
            threshold = k;
        }
        if (mask && cursor.value(mx) < 128)
            continue;
        if (partial && sampledCoverage(s, x, row) < 128)
            continue;
        if (noiseRow && threshold < int(noiseRow[unsigned(x) & 511u]))
            continue;
        uint8_t& byte = line[(x & 127) >> 3];
        const uint8_t bit = uint8_t(1u << (x & 7));
        byte = uint8_t(set ? (byte | bit) : (byte & ~bit));
    }
}

void stampDabRowsTile8(CImageTile8& image, const CImageTile8* mask, const CImage8* texture,
                       const TDabStamp<CImage8>& stamp, int row)
{
    stampRow<TWrite8>(image, mask, texture, stamp, row);
}

void stampDabRowsTile16(CImageTile16& image, const CImageTile8* mask, const CImage8* texture,
                        const TDabStamp<CImage16>& stamp, int row)
{
    stampRow<TWrite16>(image, mask, texture, stamp, row);
}

void stampDabRowsTile32(CImageTile32& image, const CImageTile8* mask, const CImage8* texture,
                        const TDabStamp<CImage32>& stamp, int row)
{
    stampRow<TWrite32>(image, mask, texture, stamp, row);
}

void stampDabRowsTile64(CImageTile64& image, const CImageTile8* mask, const CImage8* texture,
                        const TDabStamp<CImage64>& stamp, int row)
{
    stampRow<TWrite64>(image, mask, texture, stamp, row);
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
