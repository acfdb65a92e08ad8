// The coverage path of the polygon fill: each pixel row is sampled on n
// sub-rows into an 8-bit buffer of n rows, the n entries of a column add up
// to the pixel's coverage, and the coverage, shaped by the kernel, the hard
// edge, the opacity, the texture and the mask, is the strength with which
// the target's own pixel operation plots the value.
#include "draw/dab_kernel.h"
#include "draw/polygon_scan.h"

#include "blend/div255.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace vemo {

using namespace polygon_detail;

namespace {

enum class TPlotMode { normal, keepMax, touchOnly };

// ---- The pixel operations of each mode, per plain pixel type (a tile or
// a plain target).

template <class T>
struct TPlotOps;

template <>
struct TPlotOps<CImage1> {
    using Value = uint8_t;
    static void normal(CImage1& im, int x, int y, Value v, int s) { im.blendPixel(x, y, v, s); }
    static void keepMax(CImage1&, int, int, Value, int) {} // 1-bit: only the tiles appear
    static void touch(CImage1&, int, int, Value, int) {}
};
template <>
struct TPlotOps<CImage8> {
    using Value = uint8_t;
    static void normal(CImage8& im, int x, int y, Value v, int s) { im.blendPixel(x, y, v, s); }
    static void keepMax(CImage8& im, int x, int y, Value v, int s) { im.plotMax(x, y, v, s); }
    static void touch(CImage8&, int, int, Value, int) {}
};
template <>
struct TPlotOps<CImage16> {
    using Value = uint16_t;
    static void normal(CImage16& im, int x, int y, Value v, int s) { im.blendPixel(x, y, v, s); }
    static void keepMax(CImage16& im, int x, int y, Value v, int s) { im.plotMax(x, y, v, s); }
    static void touch(CImage16&, int, int, Value, int) {}
};
template <>
struct TPlotOps<CImage32> {
    using Value = uint32_t;
    static void normal(CImage32& im, int x, int y, Value v, int s) { im.blendPixel(x, y, v, s); }
    static void keepMax(CImage32& im, int x, int y, Value v, int s)
    {
        im.plotMaxAlpha(x, y, v, s);
    }
    static void touch(CImage32&, int, int, Value, int) {}
};
template <>
struct TPlotOps<CImage64> {
    using Value = uint64_t;
    static void normal(CImage64& im, int x, int y, Value v, int s)
    {
        im.blendPixelOver(x, y, v, s);
    }
    static void keepMax(CImage64& im, int x, int y, Value v, int s)
    {
        im.plotMaxAlpha(x, y, v, s);
    }
    // The touch-only mode paints on 64-bit targets, source-over.
    static void touch(CImage64& im, int x, int y, Value v, int s) { im.blendPixel(x, y, v, s); }
};

template <class T, class Op>
void plotPixels(T& im, int px0, int y, const int* strength, int count,
                typename TPlotOps<T>::Value v, Op op)
{
    for (int k = 0; k < count; ++k)
        if (strength[k] != 0)
            op(im, px0 + k, y, v, strength[k]);
}

template <class T>
void plotWithMode(T& im, TPlotMode mode, int px0, int y, const int* strength, int count,
                  typename TPlotOps<T>::Value v)
{
    switch (mode) {
    case TPlotMode::normal:
        plotPixels(im, px0, y, strength, count, v, TPlotOps<T>::normal);
        break;
    case TPlotMode::keepMax:
        plotPixels(im, px0, y, strength, count, v, TPlotOps<T>::keepMax);
        break;
    case TPlotMode::touchOnly:
        plotPixels(im, px0, y, strength, count, v, TPlotOps<T>::touch);
        break;
    }
}

// Plots row y from column x0 on. A pixel of strength 0 is left alone: the
// plot could not change it, and no tile is made for it (touch-only, whose
// point is making the tiles, makes them under every column visited). An
// absent tile stays absent where no plot can change its pixels: the blend
// of its own fill value (when that leaves the pixel as it is), or the
// keep-the-larger plot of a value below it.
template <class T>
void plotRow(CImageTile<T, 128>& im, TPlotMode mode, int x0, int y, const int* strength,
             int count, typename CImageTile<T, 128>::Pixel v)
{
    using Image = CImageTile<T, 128>;
    using Traits = tile_detail::TTileTraits<T>;
    if (unsigned(y) >= unsigned(im.height))
        return;
    const int r = y >> Image::kTileShift, ty = y & Image::kTileMask;
    const int end = x0 + count;
    for (int x = x0; x < end;) {
        const int c = x >> Image::kTileShift;
        const int segEnd = int(std::min<int64_t>(end, int64_t(c + 1) * Image::kTileSize));
        const int* s = strength + (x - x0);
        const int n = segEnd - x;
        x = segEnd;
        if (mode != TPlotMode::touchOnly && std::all_of(s, s + n, [](int k) { return k == 0; }))
            continue;
        T* t = im.tile(c, r);
        if (!t) {
            const typename Image::Pixel f = im.fillValue(c, r);
            if (mode == TPlotMode::normal && f == v && Traits::blendKeeps(f))
                continue;
            if (mode == TPlotMode::keepMax && f > v)
                continue;
            t = im.getOrCreateTile(c, r);
            if (!t)
                continue; // no memory: these pixels are skipped
        }
        plotWithMode(*t, mode, (segEnd - n) & Image::kTileMask, ty, s, n, v);
    }
}

void plotRow(CImage8& im, TPlotMode mode, int x0, int y, const int* strength, int count, uint8_t v)
{
    plotWithMode(im, mode, x0, y, strength, count, v);
}
void plotRow(CImage32& im, TPlotMode mode, int x0, int y, const int* strength, int count,
             uint32_t v)
{
    plotWithMode(im, mode, x0, y, strength, count, v);
}

// ---- Strength

// a x b / 255 for a coverage on the target's scale and an 8-bit factor.
// 8-bit scale: the rounding shift of all dab code. 16-bit scale: the exact
// quotient, so that full coverage at full opacity (or under a full texel or
// mask value) stays 65535 and a fill reaches its value.
template <bool kWide>
inline int scaleBy(int a, int b)
{
    if (kWide)
        return int(uint32_t(a) * uint32_t(b) / 255u);
    return div255(a * b);
}

// Everything that shapes one pixel's coverage, read once per fill.
struct TShaper {
    const TDabKernel* kernel = nullptr;
    bool hardEdge = false;
    int opacity = 255;
    const CImage8* texture = nullptr;
    int textureX = 0, textureY = 0, textureMode = 0, textureStrength = 255;
    const CImageTile<CImage8, 128>* mask = nullptr;
    int maskX = 0, maskY = 0;

    explicit TShaper(const TPolygonFill& f, int o)
        : kernel(f.kernel), hardEdge(f.hardEdge != 0), opacity(o), texture(f.texture),
          textureX(f.textureX), textureY(f.textureY), textureMode(f.textureMode),
          textureStrength(std::clamp(int(f.textureStrength), 0, 255)), mask(f.mask),
          maskX(f.maskX), maskY(f.maskY)
    {
        if (texture && (texture->width <= 0 || texture->height <= 0 || !texture->data))
            texture = nullptr;
    }

    // The texel at (x, y) shifted by the offset, wrapped around the
    // texture (positions far off wrap like near ones).
    int texel(int x, int y) const
    {
        auto wrap = [](int64_t p, int n) {
            int64_t m = p % n;
            return int(m < 0 ? m + n : m);
        };
        return texture->getPixel(wrap(int64_t(x) + textureX, texture->width),
                                 wrap(int64_t(y) + textureY, texture->height));
    }
    // The mask value at (x, y) shifted by the offset; 0 outside the mask.
    int maskValue(int x, int y) const
    {
        const int64_t mx = int64_t(x) + maskX, my = int64_t(y) + maskY;
        if (mx < 0 || my < 0 || mx >= mask->width || my >= mask->height)
            return 0;
        return mask->getPixel(int(mx), int(my));
    }

    // Whether strength changes a coverage at all.
    bool shapes() const { return kernel || hardEdge || opacity != 255 || texture || mask; }

    // Coverage g (0..255) of pixel (x, y) to plot strength.
    template <bool kWide>
    int strength(int g, int x, int y) const
    {
        if (kernel)
            g = kernel->falloffCoverage(x, y, g);
        if (hardEdge)
            g = g < 128 ? 0 : 255;
        if (opacity != 255)
            g = scaleBy<kWide>(opacity, g);
        if (texture) {
            const int t = texel(x, y);
            const int k = textureStrength;
            const int l = scaleBy<kWide>(g, t);
            switch (textureMode) {
            case 0:
                if (kWide)
                    g = int((uint32_t(255 - k) * uint32_t(g) + uint32_t(k) * uint32_t(l)) / 255u);
                else
                    g = div255((255 - k) * g + k * l);
                break;
            case 1: {
                int m = 255 - t;
                if (k != 255)
                    m = div255(k * m);
                // The inverted texel on the coverage's own scale.
                if (kWide)
                    m *= 257;
                g = m < g ? g - m : 0;
                break;
            }
            case 2:
                g = k == 255 ? l : scaleBy<kWide>(k, l);
                break;
            default:
                break;
            }
        }
        if (mask) {
            const int v = maskValue(x, y);
            if (v != 255)
                g = scaleBy<kWide>(g, v);
        }
        return g;
    }
};

// sum[k] = (first ? 0 : sum[k]) + row[k], and row[k] = 0.
void addRow(int* __restrict sum, uint8_t* __restrict row, int count, bool first)
{
    if (first)
        for (int k = 0; k < count; ++k)
            sum[k] = row[k];
    else
        for (int k = 0; k < count; ++k)
            sum[k] += row[k];
    std::memset(row, 0, size_t(count));
}

// sum[k] /= n, n one of the sub-row counts (a constant divisor per case).
template <int kN>
void divideBy(int* sum, int count)
{
    for (int k = 0; k < count; ++k)
        sum[k] /= kN;
}
void divideAll(int* sum, int count, int n)
{
    switch (n) {
    case 1:
        break;
    case 4:
        divideBy<4>(sum, count);
        break;
    case 8:
        divideBy<8>(sum, count);
        break;
    case 12:
        divideBy<12>(sum, count);
        break;
    case 16:
        divideBy<16>(sum, count);
        break;
    default:
        for (int k = 0; k < count; ++k)
            sum[k] /= n;
        break;
    }
}

template <class Target>
bool fillCoverage(const TPolygonFill& fill, Target& target, const TPolygonEdgeList& edges,
                  TFillValue<Target> value, int opacity, int firstRow, int lastRow, bool nonZero)
{
    constexpr bool kWide = TFillTarget<Target>::kWide;
    const int w = target.width, h = target.height;
    const int quality = std::clamp(int(fill.quality), 1, 4);
    const int n = fill.antialiasY ? 4 * quality : 1;
    const TPlotMode mode = fill.touchOnly ? TPlotMode::touchOnly
                           : fill.keepMax ? TPlotMode::keepMax
                                          : TPlotMode::normal;

    // One buffer row per sub-row, cleared once: every entry read is set
    // back to 0, so the buffer is clear again when the next row starts.
    CImage8 buffer;
    if (!buffer.resize(std::max(w, 1), n))
        return false;
    buffer.fill(0);
    std::vector<TCrossings> crossings(static_cast<size_t>(n));
    std::vector<int> sums(static_cast<size_t>(std::max(w, 1)));
    TPolygonEdgeList active;
    active.reserve(size_t(edges.size()));
    const TShaper shaper(fill, opacity);
    const double step = 1.0 / double(n);

    // A 64-bit counter: the last row may be the largest int.
    for (int64_t row = firstRow; row <= lastRow; ++row) {
        const int r = int(row);
        refreshActive(edges, active, r, r == firstRow);
        for (int j = 0; j < n; ++j) {
            const double y = double(r) + (double(j) + 0.5) * step;
            if (!collectCrossings(active, y, crossings[size_t(j)]))
                return false;
        }
        for (int j = 0; j < n; ++j)
            sortCrossings(crossings[size_t(j)]);
        if (!fill.paint)
            continue;

        // The spans of every sub-row into its buffer row, with the extreme
        // columns they reach.
        bool any = false;
        double minLeft = 0.0, maxRight = 0.0;
        int lastColumn = 0;
        for (int j = 0; j < n; ++j) {
            forEachSpan(crossings[size_t(j)], nonZero, [&](double left, double right) {
                if (right < 0.0 || left >= double(w) || left == right)
                    return;
                // Ends beyond the row paint as the row's ends do.
                left = std::max(left, -1.0);
                right = std::min(right, double(w) + 1.0);
                minLeft = any ? std::min(minLeft, left) : left;
                maxRight = any ? std::max(maxRight, right) : right;
                any = true;
                if (fill.antialiasX) {
                    (void)buffer.drawHLineAA(left, right, j, 255, 255);
                    return;
                }
                const int a = int(left + 0.5), b = int(right + 0.5);
                if (b > a) {
                    (void)buffer.drawHLine(a, b - 1, j, 255, 255);
                } else {
                    (void)buffer.drawHLine(a, a, j, 255, 255);
                    lastColumn = std::max(lastColumn, a);
                }
            });
        }
        if (!any)
            continue;
        const int x0 = std::min(std::max(0, int(minLeft)), w - 1);
        const int x1 = std::min(std::max({0, int(maxRight), lastColumn}), w - 1);
        const int count = x1 - x0 + 1;

        // Column sums, clearing the buffer as it is read.
        int* const sum = sums.data();
        addRow(sum, buffer.pixelAddressUnchecked(x0, 0), count, true);
        for (int j = 1; j < n; ++j)
            addRow(sum, buffer.pixelAddressUnchecked(x0, j), count, false);
        if (r < 0 || r >= h)
            continue;
        divideAll(sum, count, n);
        if (shaper.shapes())
            for (int k = 0; k < count; ++k)
                sum[k] = shaper.strength<kWide>(sum[k], x0 + k, r);
        plotRow(target, mode, x0, r, sum, count, value);
    }
    return true;
}

} // namespace

template <class Target>
bool fillPolygonCoverageEvenOdd(const TPolygonFill* fill, Target& target,
                                const TPolygonEdgeList& edges, TFillValue<Target> value,
                                int opacity, int firstRow, int lastRow)
{
    return fillCoverage(*fill, target, edges, value, opacity, firstRow, lastRow, false);
}

template <class Target>
bool fillPolygonCoverageNonZero(const TPolygonFill* fill, Target& target,
                                const TPolygonEdgeList& edges, TFillValue<Target> value,
                                int opacity, int firstRow, int lastRow)
{
    return fillCoverage(*fill, target, edges, value, opacity, firstRow, lastRow, true);
}

#define VEMO_POLYGON_COVERAGE_WORKERS(Target)                                                      \
    template bool fillPolygonCoverageEvenOdd<Target>(const TPolygonFill*, Target&,                 \
                                                     const TPolygonEdgeList&, TFillValue<Target>,  \
                                                     int, int, int);                               \
    template bool fillPolygonCoverageNonZero<Target>(const TPolygonFill*, Target&,                 \
                                                     const TPolygonEdgeList&, TFillValue<Target>,  \
                                                     int, int, int);
VEMO_POLYGON_COVERAGE_WORKERS(CImageTile1)
VEMO_POLYGON_COVERAGE_WORKERS(CImageTile8)
VEMO_POLYGON_COVERAGE_WORKERS(CImageTile16)
VEMO_POLYGON_COVERAGE_WORKERS(CImageTile32)
VEMO_POLYGON_COVERAGE_WORKERS(CImageTile64)
VEMO_POLYGON_COVERAGE_WORKERS(CImage8)
VEMO_POLYGON_COVERAGE_WORKERS(CImage32)
#undef VEMO_POLYGON_COVERAGE_WORKERS

} // namespace vemo
