// The coverage path of the polygon fill: each pixel row is sampled on n
// sub-rows, every sub-row's spans give each pixel a value 0..255 (255
// inside, the covered part at the span ends), the n values of a column add
// up to the pixel's coverage, and the coverage, shaped by the kernel, the
// hard edge, the opacity, the texture and the mask, is the strength with
// which the target's own pixel operation plots the value.
//
// The sub-row values are never stored as n rows of bytes: a sub-row's
// run of fully covered pixels is two steps in one row of running sums, and
// only its end pixels are added one by one. The sum of a column is then one
// pass over the row, whatever n is. A sub-row's end pixels are mixed as the
// 8-bit antialiased span mixes them (a pixel reached by two spans of one
// sub-row takes the second over the first), so the sums are those of n
// byte rows painted span by span.
#include "blend/dab_kernel.h"
#include "draw/polygon_scan.h"
#include "image/tile_grid_ref.h"

#include "blend/div255.h"
#include "blend/pixel_average.h"
#include "blend/pixel_blend32.h"
#include "blend/span_normal_over_rows.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <type_traits>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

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

// ---- Runs of one strength

// CImage32::blendPixel over a run of pixels at one strength. The interior
// of a shape meets the same pixel value again and again (an empty target,
// or a shape painted earlier), so the last result at each strength is kept:
// such a pixel costs a comparison instead of a blend with divisions.
//
// A longer run goes through the vector rows of the normal source-over span,
// with the colour as its source: that blend gives the same bits for every
// colour with some alpha (a clear colour would leave the colour channels of
// a clear pixel, where this blend sets them), and does eight or sixteen
// pixels at a time where the destination varies (over earlier shapes and
// their edges, or painted content).
class TBlendRun32 {
public:
    explicit TBlendRun32(uint32_t colour) : m_colour(colour), m_alpha(colour >> 24)
    {
        // blend(0, o) for every strength, as its first branch has it (at
        // 255 the colour's own alpha, which div255(255 * alpha) is). A
        // fill makes these for every band of every shape, so the loop is
        // one the compiler runs in vectors.
        const uint32_t rgb = m_colour & 0x00FFFFFFu;
        for (unsigned o = 0; o < 256; ++o) {
            m_in[o] = 0;
            m_out[o] = rgb | (uint32_t(div255(int(o * m_alpha))) << 24);
        }
    }

    void run(uint32_t* row, int count, int s)
    {
        const unsigned o = s < 0 ? 0u : (s > 255 ? 255u : unsigned(s));
        if (o == 0)
            return;
        if (count < 4) {
            // The end pixels of a shape's rows, one or two at a time.
            for (int k = 0; k < count; ++k) {
                const uint32_t d = row[k];
                if (d != m_in[o]) {
                    m_in[o] = d;
                    m_out[o] = blend(d, o);
                }
                row[k] = m_out[o];
            }
            return;
        }
        runLong(row, count, o);
    }

private:
    __attribute__((noinline)) void runLong(uint32_t* row, int count, unsigned o)
    {
        if (o == 255 && m_alpha == 255) {
            // Every pixel, empty or not, becomes the colour.
            std::fill(row, row + count, m_colour);
            return;
        }
        const bool vectors = count >= kVectorRun && m_alpha != 0;
        int misses = 0;
        for (int k = 0; k < count;) {
            const uint32_t d = row[k];
            if (d != m_in[o]) {
                // A long run over varied pixels goes to the vector rows once
                // a few blends in a row were not repeated far.
                if (vectors && ++misses > kMisses) {
                    runVectors(row + k, count - k, o);
                    return;
                }
                m_in[o] = d;
                m_out[o] = blend(d, o);
            }
            row[k++] = m_out[o];
            const int from = k;
            k = repeat(row, k, count, o);
            if (k - from >= kVectorRun)
                misses = 0;
        }
    }

    // Runs this long may take the vector rows; before they do, the kept
    // result is tried on them, as an inside meets one pixel value (an empty
    // target, or one shape's colour) far more often than varied ones, and a
    // repeated result is a comparison where the vector blend is a division.
    static constexpr int kVectorRun = 16;
    static constexpr int kMisses = 4;

    void runVectors(uint32_t* row, int count, unsigned o)
    {
        for (int k = blendRowNormalOverColour(row, m_colour, count, int(o)); k < count; ++k)
            row[k] = blend(row[k], o);
    }

    // Pixels from k on that hold the kept input take the kept result; the
    // first column that does not (or count).
    int repeat(uint32_t* row, int k, int count, unsigned o) const
    {
        const uint32_t in = m_in[o], out = m_out[o];
#ifdef __SSE2__
        const __m128i in4 = _mm_set1_epi32(int(in));
        const __m128i out4 = _mm_set1_epi32(int(out));
        while (k + 4 <= count) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + k));
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(v, in4)) != 0xFFFF)
                break;
            _mm_storeu_si128(reinterpret_cast<__m128i*>(row + k), out4);
            k += 4;
        }
#endif
        while (k < count && row[k] == in)
            row[k++] = out;
        return k;
    }

    uint32_t blend(uint32_t pixel, unsigned o) const
    {
        const unsigned d = pixel >> 24;
        if (d == 0) {
            if (o == 255)
                return m_colour;
            return (m_colour & 0x00FFFFFFu) | (unsigned(div255(int(o * m_alpha))) << 24);
        }
        if (o == 255 && m_alpha == 255)
            return m_colour;
        if (d == 255)
            pixelBlend32Normal(pixel, m_colour, o);
        else
            pixelBlend32NormalOver(pixel, m_colour, o);
        return pixel;
    }

    uint32_t m_colour;
    unsigned m_alpha;
    // The last pixel blended at each strength and its result: a shape's
    // edge crosses one pixel value (an empty target, another shape's
    // inside) at strengths that come back row after row, and a kept result
    // is a comparison where the blend is a division.
    uint32_t m_in[256];
    uint32_t m_out[256];
};

// The plots of a fill on one plain pixel type: a run of pixels at one
// strength, and a row of pixels each with its own. The generic form calls
// the image's per-pixel operation; 32- and 8-bit images have row forms of
// the normal plot with the same arithmetic.
template <class T>
class TRowPlot {
public:
    using Value = typename TPlotOps<T>::Value;
    TRowPlot(TPlotMode mode, Value v) : m_mode(mode), m_value(v) {}
    TPlotMode mode() const { return m_mode; }
    void run(T& im, int px0, int y, int count, int s)
    {
        if (s == 0)
            return;
        switch (m_mode) {
        case TPlotMode::normal:
            for (int k = 0; k < count; ++k)
                TPlotOps<T>::normal(im, px0 + k, y, m_value, s);
            break;
        case TPlotMode::keepMax:
            for (int k = 0; k < count; ++k)
                TPlotOps<T>::keepMax(im, px0 + k, y, m_value, s);
            break;
        case TPlotMode::touchOnly:
            for (int k = 0; k < count; ++k)
                TPlotOps<T>::touch(im, px0 + k, y, m_value, s);
            break;
        }
    }
    void pixels(T& im, int px0, int y, const int* strength, int count)
    {
        plotWithMode(im, m_mode, px0, y, strength, count, m_value);
    }

private:
    TPlotMode m_mode;
    Value m_value;
};

template <>
class TRowPlot<CImage32> {
public:
    TRowPlot(TPlotMode mode, uint32_t v) : m_mode(mode), m_value(v), m_blend(v) {}
    TPlotMode mode() const { return m_mode; }
    void run(CImage32& im, int px0, int y, int count, int s)
    {
        if (s == 0)
            return;
        if (m_mode == TPlotMode::normal) {
            if (uint32_t* row = rowOf(im, y)) {
                m_blend.run(row + px0, count, s);
                return;
            }
        }
        for (int k = 0; k < count; ++k)
            plotWithMode(im, m_mode, px0 + k, y, &s, 1, m_value);
    }
    // run() on a tile of a tile image. The tile image makes its tiles as
    // plain CImage32 (rows width pixels apart from data), so the row is had
    // without the two virtual address calls rowOf makes for every tile a
    // row crosses.
    void runInTile(CImage32& tile, int px0, int y, int count, int s)
    {
        if (s == 0)
            return;
        if (m_mode == TPlotMode::normal && tile.data && unsigned(y) < unsigned(tile.height)) {
            m_blend.run(tile.data + size_t(y) * size_t(tile.width) + size_t(px0), count, s);
            return;
        }
        run(tile, px0, y, count, s);
    }
    void pixels(CImage32& im, int px0, int y, const int* strength, int count)
    {
        if (m_mode == TPlotMode::normal) {
            if (uint32_t* row = rowOf(im, y)) {
                for (int k = 0; k < count; ++k)
                    m_blend.run(row + px0 + k, 1, strength[k]);
                return;
            }
        }
        plotWithMode(im, m_mode, px0, y, strength, count, m_value);
    }

private:
    // Row y when its pixels lie one after another (screen images may keep
    // their rows elsewhere), else null; kept for the runs of a row that
    // fall into the same image (a tile stays where it is during a fill).
    uint32_t* rowOf(CImage32& im, int y)
    {
        if (&im != m_rowImage || y != m_rowY) {
            m_rowImage = &im;
            m_rowY = y;
            uint32_t* first = im.pixelAddress(0, y);
            const uint32_t* last = im.pixelAddress(im.width - 1, y);
            m_row = first && last && last - first == im.width - 1 ? first : nullptr;
        }
        return m_row;
    }

    TPlotMode m_mode;
    uint32_t m_value;
    TBlendRun32 m_blend;
    const CImage32* m_rowImage = nullptr;
    int m_rowY = -1;
    uint32_t* m_row = nullptr;
};

template <>
class TRowPlot<CImage8> {
public:
    TRowPlot(TPlotMode mode, uint8_t v) : m_mode(mode), m_value(v) {}
    TPlotMode mode() const { return m_mode; }
    void run(CImage8& im, int px0, int y, int count, int s)
    {
        if (s == 0)
            return;
        uint8_t* row = m_mode == TPlotMode::normal ? consecutive(im, px0, y, count) : nullptr;
        if (!row) {
            for (int k = 0; k < count; ++k)
                plotWithMode(im, m_mode, px0 + k, y, &s, 1, m_value);
            return;
        }
        for (int k = 0; k < count; ++k)
            mixValue8(row[k], m_value, uint8_t(s));
    }
    void pixels(CImage8& im, int px0, int y, const int* strength, int count)
    {
        uint8_t* row = m_mode == TPlotMode::normal ? consecutive(im, px0, y, count) : nullptr;
        if (!row) {
            plotWithMode(im, m_mode, px0, y, strength, count, m_value);
            return;
        }
        for (int k = 0; k < count; ++k)
            if (strength[k] != 0)
                mixValue8(row[k], m_value, uint8_t(strength[k]));
    }

private:
    static uint8_t* consecutive(CImage8& im, int px0, int y, int count)
    {
        return im.pixelAddress(px0 + count - 1, y) ? im.pixelAddress(px0, y) : nullptr;
    }

    TPlotMode m_mode;
    uint8_t m_value;
};

// One pixel row's strengths as runs: run k holds `value[k]` from column
// start[k] up to the next run's start, the last one up to `end`. Runs start
// on distinct columns of the row, so there is room for one per column.
struct TStrengthRuns {
    int* start;
    int* value;
    int count = 0;
    int end = 0;

    // Room for width + 1 runs in each (unset).
    TStrengthRuns(int* startRoom, int* valueRoom) : start(startRoom), value(valueRoom) {}
    void clear(int endColumn)
    {
        count = 0;
        end = endColumn;
    }
    // Appends columns from x on at v; joined to the run before when equal.
    void add(int x, int v)
    {
        if (count > 0 && value[size_t(count) - 1] == v)
            return;
        start[size_t(count)] = x;
        value[size_t(count)] = v;
        ++count;
    }
    int runEnd(int k) const { return k + 1 < count ? start[size_t(k) + 1] : end; }
};

// Whether a tile whose pixels the fill would reach must be made: an absent
// tile stays absent where no plot can change its pixels (the blend of its
// own fill value when that leaves a pixel as it is, the keep-the-larger
// plot of a value below it). Null when the tile is absent and stays so, or
// cannot be had (its pixels are skipped).
template <class T>
__attribute__((noinline)) T* absentTileToPlot(CImageTile<T, 128>& im, TPlotMode mode, int c,
                                              int r, typename CImageTile<T, 128>::Pixel v)
{
    using Traits = tile_detail::TTileTraits<T>;
    const typename CImageTile<T, 128>::Pixel f = im.fillValue(c, r);
    if (mode == TPlotMode::normal && f == v && Traits::blendKeeps(f))
        return nullptr;
    if (mode == TPlotMode::keepMax && f > v)
        return nullptr;
    return im.getOrCreateTile(c, r);
}
template <class T>
inline T* tileToPlot(CImageTile<T, 128>& im, TPlotMode mode, int c, int r,
                     typename CImageTile<T, 128>::Pixel v)
{
    if (T* t = im.tile(c, r))
        return t;
    return absentTileToPlot(im, mode, c, r, v);
}

// Plots row y from its runs. A pixel of strength 0 is left alone: the plot
// could not change it, and no tile is made for it (touch-only, whose point
// is making the tiles, makes them under every column visited). The tile is
// looked up once per run and 128-pixel segment of the row.
template <class T>
void plotRuns(CImageTile<T, 128>& im, TRowPlot<T>& plot, int y, const TStrengthRuns& runs,
              typename CImageTile<T, 128>::Pixel v)
{
    using Image = CImageTile<T, 128>;
    if (unsigned(y) >= unsigned(im.height))
        return;
    const TPlotMode mode = plot.mode();
    const int r = y >> Image::kTileShift, ty = y & Image::kTileMask;
    for (int k = 0; k < runs.count; ++k) {
        const int s = runs.value[size_t(k)];
        if (s == 0 && mode != TPlotMode::touchOnly)
            continue;
        const int end = runs.runEnd(k);
        for (int x = runs.start[size_t(k)]; x < end;) {
            const int c = x >> Image::kTileShift;
            const int segEnd = int(std::min<int64_t>(end, int64_t(c + 1) * Image::kTileSize));
            if (T* t = tileToPlot(im, mode, c, r, v)) {
                if constexpr (std::is_same<T, CImage32>::value)
                    plot.runInTile(*t, x & Image::kTileMask, ty, segEnd - x, s);
                else
                    plot.run(*t, x & Image::kTileMask, ty, segEnd - x, s);
            }
            x = segEnd;
        }
    }
}

template <class Plain>
void plotRuns(Plain& im, TRowPlot<Plain>& plot, int y, const TStrengthRuns& runs,
              typename TPlotOps<Plain>::Value)
{
    if (unsigned(y) >= unsigned(im.height))
        return;
    for (int k = 0; k < runs.count; ++k) {
        // Columns beyond the image are skipped as the pixel operations skip
        // them.
        const int a = std::max(runs.start[size_t(k)], 0);
        const int b = std::min(runs.runEnd(k), im.width);
        if (a < b)
            plot.run(im, a, y, b - a, runs.value[size_t(k)]);
    }
}

// Plots row y from column x0 on, each pixel with its own strength, under
// the rules of plotRuns.
template <class T>
void plotRow(CImageTile<T, 128>& im, TRowPlot<T>& plot, int x0, int y, const int* strength,
             int count, typename CImageTile<T, 128>::Pixel v)
{
    using Image = CImageTile<T, 128>;
    if (unsigned(y) >= unsigned(im.height))
        return;
    const TPlotMode mode = plot.mode();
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
        if (T* t = tileToPlot(im, mode, c, r, v))
            plot.pixels(*t, (segEnd - n) & Image::kTileMask, ty, s, n);
    }
}

template <class Plain>
void plotRow(Plain& im, TRowPlot<Plain>& plot, int x0, int y, const int* strength, int count,
             typename TPlotOps<Plain>::Value)
{
    if (unsigned(y) >= unsigned(im.height))
        return;
    const int a = std::max(x0, 0);
    const int b = int(std::min<int64_t>(int64_t(x0) + count, im.width));
    if (a < b)
        plot.pixels(im, a, y, strength + (a - x0), b - a);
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
    int textureX = 0, textureY = 0, textureMode = kTextureModeMix, textureStrength = 255;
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

    // Whether the strength depends on the pixel's place (else it is a
    // function of the coverage alone).
    bool perPixel() const { return kernel || texture || mask; }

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
            case kTextureModeMix:
                if (kWide)
                    g = int((uint32_t(255 - k) * uint32_t(g) + uint32_t(k) * uint32_t(l)) / 255u);
                else
                    g = div255((255 - k) * g + k * l);
                break;
            case kTextureModeSubtract: {
                int m = 255 - t;
                if (k != 255)
                    m = div255(k * m);
                // The inverted texel on the coverage's own scale.
                if (kWide)
                    m *= 257;
                g = m < g ? g - m : 0;
                break;
            }
            case kTextureModeMultiply:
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

// ---- Coverage of one pixel row

// The sums of the sub-row values of one pixel row, kept as changes along
// the row: a run of fully covered pixels of a sub-row adds 255 to the sum
// at its first column and takes it off after its last; a partial end pixel
// adds its value to its column alone. Between two changes the sum stays, so
// a row costs its changes, not its width.
//
// Where the changes are kept is the Store's: it takes them one by one
// (push, every column 0..width), and hands them back by column, those of one
// column added up (sweep). Two stores give the same sums: sorted lists
// merged at the end of the row (the reference), and a flat row of cells
// with a bit per column that has one.
template <class Store>
class TRowCoverage {
public:
    // n sub-rows (1..16). Running out of memory here reaches the entry
    // points as bad_alloc, which fail the fill.
    TRowCoverage(int width, int n)
        : m_width(width), m_reciprocal((65536 + n - 1) / n), m_store(width)
    {
    }

    void startSubRow()
    {
        m_store.startList();
        m_pending = -1;
        m_pendingValue = 0;
        m_lastFull = -1;
    }
    void endSubRow() { flushPending(); }

    // Columns a..b (a <= b) at 255, clipped to the row: CImage8::drawHLine
    // at value and opacity 255 into a byte row. Columns already at 255 in
    // this sub-row are not counted twice.
    void addFull(int a, int b)
    {
        if (b < 0 || a >= m_width)
            return;
        a = std::max({a, 0, m_lastFull + 1});
        b = std::min(b, m_width - 1);
        if (a > b)
            return;
        addRun(a, b);
        m_lastFull = b;
    }

    // The antialiased span left..right: CImage8::drawHLineAA at value and
    // opacity 255 into a byte row. The spans of a sub-row come from left to
    // right and meet only in their end pixels, so an end pixel mixes only
    // with the end pixel before it. The caller passes finite ends with
    // left < right, right >= 0 and left < the width.
    void addAntialiased(double left, double right)
    {
        // The split of antialiasedSpan, in line as it runs for every span
        // of every sub-row: the ends truncated, a start left of 0 taken as
        // 0, an end at or right of the width as width - 1 (fraction 0);
        // x - trunc(x) is modf's exact fraction.
        int firstEnd = 0, first = 0;
        double fa = 0.0;
        if (left >= 0.0) {
            firstEnd = int(left);
            first = firstEnd;
            fa = left - double(firstEnd);
        } else {
            firstEnd = left > -1.0 ? 0 : -1;
        }
        int lastEnd = m_width, last = m_width - 1;
        double fb = 0.0;
        if (right < double(m_width)) {
            lastEnd = int(right);
            last = lastEnd;
            fb = right - double(lastEnd);
        }
        // Each end's value v (0..255) is the byte span's div255(v * 255),
        // which is v.
        if (firstEnd == lastEnd) {
            mixPending(first, int((fb - fa) * 255.0));
            return;
        }
        int lo = first, hi = last;
        if (firstEnd == lo) {
            mixPending(lo, 255 - int(fa * 255.0));
            ++lo;
        }
        const bool lastPart = lastEnd == last && last >= lo;
        if (lastPart)
            --hi;
        if (lo <= hi) {
            // No later span of the sub-row reaches the pixels before the
            // run: the changes of a sub-row come in column order.
            flushPending();
            addRun(lo, hi);
        }
        if (lastPart)
            mixPending(last, int(fb * 255.0));
    }

    // The coverages (column sums divided by n) of columns x0..x1 as runs;
    // the changes are used up. Every column a sub-row reached lies in the
    // range.
    void resolve(int x0, int x1, TStrengthRuns& runs)
    {
        runs.clear(x1 + 1);
        int sum = 0;
        int x = x0; // the first column not yet in a run
        m_store.sweep(x0, x1 + 1, [&](int m, int step, int part) {
            if (m > x && x <= x1) {
                runs.add(x, divide(sum));
                x = std::min(m, x1 + 1);
            }
            sum += step;
            if (m >= x && m <= x1) {
                runs.add(m, divide(sum + part));
                x = m + 1;
            }
        });
        if (x <= x1)
            runs.add(x, divide(sum));
    }

private:
    // mixValue8(d, 255, a): the pixel moved toward 255 by a / 255.
    static int mixUp(int d, int a) { return div255(255 * a + (255 - a) * d); }

    // s / n for a sum of n values 0..255: a multiplication by the rounded-up
    // reciprocal, exact while s * (reciprocal * n - 65536) < 65536, which
    // holds for every n of 1..16 and s up to 16 x 255.
    int divide(int s) const { return int((uint32_t(s) * uint32_t(m_reciprocal)) >> 16); }

    void addRun(int a, int b)
    {
        m_store.push(a, 255, 0);
        m_store.push(b + 1, -255, 0);
    }
    void mixPending(int x, int a)
    {
        if (x != m_pending) {
            flushPending();
            m_pending = x;
            m_pendingValue = a; // mixUp(0, a)
            return;
        }
        m_pendingValue = mixUp(m_pendingValue, a);
    }
    void flushPending()
    {
        if (m_pending >= 0)
            m_store.push(m_pending, 0, m_pendingValue);
        m_pending = -1;
    }

    int m_width;
    int m_reciprocal;
    Store m_store;
    int m_pending = -1; // the end pixel that the next span may still mix into
    int m_pendingValue = 0;
    int m_lastFull = -1;
};

// The reference store: each sub-row's changes as one sorted list, the
// lists merged pairwise at the end of the row.
class TSortedChanges {
public:
    explicit TSortedChanges(int) : m_buffer(2 * kStartSize)
    {
        m_changes = m_buffer.data();
        m_capacity = kStartSize;
    }

    void startList()
    {
        if (m_count != m_bounds[m_lists])
            m_bounds[++m_lists] = m_count;
    }

    // A change as one number, the column in the high half, so that its
    // order is the column order: from column x (0 or more) on the sum
    // moves by step (-255, 0 or 255), and x alone gains part (0..255).
    void push(int x, int step, int part)
    {
        if (m_count == m_capacity)
            grow();
        m_changes[m_count++] = (uint64_t(uint32_t(x)) << 32)
                               | (uint64_t(uint32_t(step + 255)) << 8) | uint64_t(uint32_t(part));
    }

    // fn(column, steps, parts) for every column with changes, in column
    // order; the changes are used up. The changes all lie in columns
    // first..last.
    template <class F>
    void sweep(int, int, F&& fn)
    {
        const uint64_t* c = sortChanges();
        const size_t count = m_count;
        for (size_t i = 0; i < count;) {
            const int m = int(c[i] >> 32);
            int step = 0, part = 0;
            for (; i < count && int(c[i] >> 32) == m; ++i) {
                const uint32_t low = uint32_t(c[i]);
                step += int((low >> 8) & 0x3FFu) - 255;
                part += int(low & 0xFFu);
            }
            fn(m, step, part);
        }
        m_count = 0;
        m_lists = 0;
    }

private:
    static constexpr size_t kStartSize = 256;
    static constexpr int kMaxLists = 16; // one per sub-row

    // The changes by column. Each sub-row's list comes in column order, so
    // the lists are merged pairwise, between the two halves of the buffer,
    // as many rounds as it takes. Returns where the sorted changes lie.
    const uint64_t* sortChanges()
    {
        if (m_count != m_bounds[m_lists])
            m_bounds[++m_lists] = m_count;
        uint64_t* from = m_changes;
        uint64_t* to = m_changes + m_capacity;
        size_t* bounds = m_bounds;
        size_t* next = m_nextBounds;
        int lists = m_lists;
        while (lists > 1) {
            int out = 0;
            next[0] = 0;
            for (int k = 0; k < lists; k += 2) {
                const size_t end = bounds[std::min(k + 2, lists)];
                std::merge(from + bounds[k], from + bounds[k + 1], from + bounds[k + 1], from + end,
                           to + bounds[k]);
                next[++out] = end;
            }
            std::swap(from, to);
            std::swap(bounds, next);
            lists = out;
        }
        return from;
    }

    void grow()
    {
        std::vector<uint64_t> larger(4 * m_capacity);
        std::copy(m_changes, m_changes + m_count, larger.data());
        m_buffer.swap(larger);
        m_changes = m_buffer.data();
        m_capacity *= 2;
    }

    std::vector<uint64_t> m_buffer; // the changes, then as much again for the merge
    uint64_t* m_changes = nullptr;  // since the last sweep
    size_t m_count = 0;
    size_t m_capacity = 0;
    // Where each sub-row's list starts (bounds[0] = 0, bounds[lists] = the
    // end), and the bounds of a merge round.
    size_t m_bounds[kMaxLists + 2] = {};
    size_t m_nextBounds[kMaxLists + 2] = {};
    int m_lists = 0;
};

// The flat store: a cell per column adding up its steps and its parts, and
// a bit per column marking the cells in use, so that the sweep finds them in
// column order by scanning the words of the row's columns (no sort, and a
// row of a few hundred columns is a few words). The cells are left zero
// after every sweep, so one zeroed row serves every row of the fill; the
// rows are kept per thread for the next fill.
class TFlatChanges {
public:
    explicit TFlatChanges(int width) : m_rows(rowsFor(width)) {}
    TFlatChanges(const TFlatChanges&) = delete;
    TFlatChanges& operator=(const TFlatChanges&) = delete;
    ~TFlatChanges()
    {
        if (m_pushed)
            clearAll();
        m_rows.inUse = false;
    }

    void startList() {}

    // The caller's sweep names the columns, so a change only marks its cell
    // (keeping the first and last marked word here cost more than the rest
    // of the change).
    // The steps add up in a cell's high half, the parts (0 or more, far
    // below 2^32 in sum) in its low half, which never carries into the
    // high one: one addition a change.
    void push(int x, int step, int part)
    {
        m_rows.cells[size_t(x)] += (uint64_t(int64_t(step)) << 32) + uint64_t(uint32_t(part));
        m_rows.marks[size_t(x >> 6)] |= uint64_t(1) << (x & 63);
        m_pushed = true;
    }

    template <class F>
    void sweep(int first, int last, F&& fn)
    {
        uint64_t* const cells = m_rows.cells.data();
        uint64_t* const marks = m_rows.marks.data();
        m_pushed = false;
        for (int w = first >> 6, lastWord = last >> 6; w <= lastWord; ++w) {
            uint64_t bits = marks[size_t(w)];
            marks[size_t(w)] = 0;
            while (bits != 0) {
                const int m = (w << 6) + __builtin_ctzll(bits);
                bits &= bits - 1;
                const uint64_t c = cells[m];
                cells[m] = 0;
                fn(m, int(int32_t(uint32_t(c >> 32))), int(uint32_t(c)));
            }
        }
    }

private:
    struct TRows {
        std::vector<uint64_t> cells; // columns 0..width: steps, parts
        std::vector<uint64_t> marks;
        bool inUse = false;
    };

    // This thread's rows, grown to the width (and zero), or rows of the
    // fill's own when a fill on this thread already holds them.
    TRows& rowsFor(int width)
    {
        thread_local TRows kept;
        TRows& rows = kept.inUse ? m_own : kept;
        const size_t cells = size_t(width) + 1;
        if (rows.cells.size() < cells) {
            rows.cells.assign(cells, 0);
            rows.marks.assign((cells + 63) / 64, 0);
        }
        rows.inUse = true;
        return rows;
    }

    // Cells left by a fill that stopped inside a row.
    void clearAll()
    {
        std::fill(m_rows.cells.begin(), m_rows.cells.end(), 0);
        std::fill(m_rows.marks.begin(), m_rows.marks.end(), 0);
    }

    TRows m_own;
    TRows& m_rows;
    bool m_pushed = false; // changes since the last sweep
};

std::atomic<bool> g_sortedCoverage{false};

// The tables of a coverage fill besides the row of changes: the runs of a
// row, the crossings of each sub-row and the edge scan's (see TKeptTables).
struct TCoverageTables {
    std::vector<int> start, value;
    std::vector<TCrossings> crossings;
    TEdgeScan::TTables scan;

    void size(int width, int n)
    {
        const size_t cells = size_t(width) + 1;
        if (start.size() < cells) {
            start.resize(cells);
            value.resize(cells);
        }
        if (crossings.size() < size_t(n))
            crossings.resize(size_t(n));
    }
    void trim()
    {
        // A wide target's rows are let go of; the crossings (16 sub-rows
        // at most) are kept.
        if (start.size() > 16384) {
            std::vector<int>().swap(start);
            std::vector<int>().swap(value);
        }
        scan.trim();
    }
};

template <class Store, class Target>
bool fillCoverageWith(const TPolygonFill& fill, Target& target, const TPolygonEdgeList& edges,
                      TFillValue<Target> value, int opacity, int firstRow, int lastRow,
                      bool nonZero)
{
    using Plain = TPlainImageOf<Target>;
    constexpr bool kWide = TFillTarget<Target>::kWide;
    const int w = target.width, h = target.height;
    const int quality = std::clamp(int(fill.quality), 1, 4);
    const int n = fill.antialiasY ? 4 * quality : 1;
    const TPlotMode mode = fill.touchOnly ? TPlotMode::touchOnly
                           : fill.keepMax ? TPlotMode::keepMax
                                          : TPlotMode::normal;

    // Per call (or per thread), so that fills into different targets may
    // run at once.
    const int width = std::max(w, 1);
    TRowCoverage<Store> coverage(width, n);
    TKeptTables<TCoverageTables> tables;
    tables->size(width, n);
    TStrengthRuns runs(tables->start.data(), tables->value.data());
    // Every sub-row's crossings are collected before they are read.
    TCrossings* const crossings = tables->crossings.data();
    TEdgeScan scan(edges, tables->scan);
    const TShaper shaper(fill, opacity);
    // Without a kernel, texture or mask the strength is a function of the
    // coverage alone (one table for the fill) and runs are plotted whole;
    // else each pixel is shaped on its own.
    const bool perPixel = shaper.perPixel();
    std::vector<int> strengths(perPixel ? static_cast<size_t>(width) : 0);
    int strengthOf[256];
    if (perPixel) {
        for (int g = 0; g < 256; ++g)
            strengthOf[g] = g;
    } else if (!shaper.hardEdge) {
        // The opacity alone, as strength() takes it, in line: the table is
        // made again for every fill, and a shape in a band is a fill.
        const int o = shaper.opacity;
        for (int g = 0; g < 256; ++g)
            strengthOf[g] = o == 255 ? g : scaleBy<kWide>(o, g);
    } else {
        for (int g = 0; g < 256; ++g)
            strengthOf[g] = shaper.strength<kWide>(g, 0, 0);
    }
    TRowPlot<Plain> plot(mode, value);
    const double step = 1.0 / double(n);

    // A 64-bit counter: the last row may be the largest int.
    for (int64_t row = firstRow; row <= lastRow; ++row) {
        const int r = int(row);
        if (!scan.collectRow(r, n, step, crossings))
            return false;
        if (!fill.paint || r < 0 || r >= h)
            continue;

        // The spans of every sub-row, with the extreme columns they reach.
        bool any = false;
        double minLeft = 0.0, maxRight = 0.0;
        int lastColumn = 0;
        for (int j = 0; j < n; ++j) {
            TCrossings& c = crossings[j];
            sortCrossings(c);
            coverage.startSubRow();
            forEachSpan(c, nonZero, [&](double left, double right) {
                if (right < 0.0 || left >= double(w) || left == right)
                    return;
                // Ends beyond the row paint as the row's ends do.
                left = std::max(left, -1.0);
                right = std::min(right, double(w) + 1.0);
                minLeft = any ? std::min(minLeft, left) : left;
                maxRight = any ? std::max(maxRight, right) : right;
                any = true;
                if (fill.antialiasX) {
                    coverage.addAntialiased(left, right);
                    return;
                }
                const int a = int(left + 0.5), b = int(right + 0.5);
                if (b > a) {
                    coverage.addFull(a, b - 1);
                } else {
                    coverage.addFull(a, a);
                    lastColumn = std::max(lastColumn, a);
                }
            });
            coverage.endSubRow();
        }
        if (!any)
            continue;
        const int x0 = std::min(std::max(0, int(minLeft)), w - 1);
        const int x1 = std::min(std::max({0, int(maxRight), lastColumn}), w - 1);

        coverage.resolve(x0, x1, runs);
        if (!perPixel) {
            for (int k = 0; k < runs.count; ++k)
                runs.value[size_t(k)] = strengthOf[runs.value[size_t(k)]];
            plotRuns(target, plot, r, runs, value);
            continue;
        }
        int* const s = strengths.data();
        for (int k = 0; k < runs.count; ++k) {
            const int a = runs.start[size_t(k)], b = runs.runEnd(k);
            for (int x = a; x < b; ++x)
                s[x - x0] = shaper.strength<kWide>(runs.value[size_t(k)], x, r);
        }
        plotRow(target, plot, x0, r, s, x1 - x0 + 1, value);
    }
    return true;
}

template <class Target>
bool fillCoverage(const TPolygonFill& fill, Target& target, const TPolygonEdgeList& edges,
                  TFillValue<Target> value, int opacity, int firstRow, int lastRow, bool nonZero)
{
    if (g_sortedCoverage.load(std::memory_order_relaxed))
        return fillCoverageWith<TSortedChanges>(fill, target, edges, value, opacity, firstRow,
                                                lastRow, nonZero);
    return fillCoverageWith<TFlatChanges>(fill, target, edges, value, opacity, firstRow, lastRow,
                                          nonZero);
}

} // namespace

void setPolygonCoverageSortedForTest(bool sorted)
{
    g_sortedCoverage.store(sorted, std::memory_order_relaxed);
}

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
