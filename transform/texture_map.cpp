#include "transform/texture_map.h"

#include "blend/div255.h"
#include "blend/pixel_blend32.h"
#include "blend/span_normal_over_rows.h"
#include "transform/samplers.h"
#include "transform/texel_rows.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace vemo {

namespace {

// ---- Fixed-point texture positions

// 16.16 positions are held in 64 bits and clamped to +-2^60: a span of at
// most 2^31 steps of at most 1000 x 65536 each then stays far inside int64,
// and no double is converted out of range.
constexpr double kFixedLimit = 1152921504606846976.0; // 2^60

inline int64_t toFixed(double v)
{
    const double f = v * 65536.0;
    if (!(f == f))
        return 0;
    if (f >= kFixedLimit)
        return int64_t(1) << 60;
    if (f <= -kFixedLimit)
        return -(int64_t(1) << 60);
    return int64_t(f);
}

// ---- Texel fetch per source type

template <class S>
inline auto readTexel(const S& s, int64_t i, int64_t j) -> decltype(s.getPixel(0, 0))
{
    if (i < 0 || j < 0 || i >= s.width || j >= s.height)
        return 0;
    return s.getPixel(int(i), int(j));
}

template <class S>
inline auto readTexelWrapped(const S& s, int64_t i, int64_t j) -> decltype(s.getPixel(0, 0))
{
    if (s.width < 1 || s.height < 1)
        return 0;
    return s.getPixel(int(wrapSampleIndex(i, s.width)), int(wrapSampleIndex(j, s.height)));
}

template <class S>
struct TFetch;

// The nearest fetches, alike for every source type.
template <class S, class T>
struct TNearestFetch {
    using Texel = T;
    static Texel nearest(const S& s, int64_t i, int64_t j) { return Texel(readTexel(s, i, j)); }
    static Texel nearestWrapped(const S& s, int64_t i, int64_t j)
    {
        return Texel(readTexelWrapped(s, i, j));
    }
};

template <>
struct TFetch<CImageTile1> : TNearestFetch<CImageTile1, uint8_t> {
    // A 1-bit source has no interpolation: the pixel under the shifted
    // position.
    static Texel bilinear(const CImageTile1& s, int64_t x, int64_t y)
    {
        return nearest(s, x >> 16, y >> 16);
    }
    static Texel bilinearWrapped(const CImageTile1& s, int64_t x, int64_t y)
    {
        Texel t = 0;
        sampleWrapTile1(s, x, y, t);
        return t;
    }
    static Texel bicubic(const CImageTile1& s, int64_t x, int64_t y) { return bilinear(s, x, y); }
};

// The interpolating fetches of one source type, from its three samplers.
#define VEMO_TEXEL_FETCH(SrcType, TexelType, Bilinear, BilinearWrapped, Bicubic)              \
    template <>                                                                              \
    struct TFetch<SrcType> : TNearestFetch<SrcType, TexelType> {                             \
        static Texel bilinear(const SrcType& s, int64_t x, int64_t y)                        \
        {                                                                                    \
            Texel t = 0;                                                                     \
            (void)Bilinear(s, x, y, t);                                                      \
            return t;                                                                        \
        }                                                                                    \
        static Texel bilinearWrapped(const SrcType& s, int64_t x, int64_t y)                 \
        {                                                                                    \
            Texel t = 0;                                                                     \
            BilinearWrapped(s, x, y, t);                                                     \
            return t;                                                                        \
        }                                                                                    \
        static Texel bicubic(const SrcType& s, int64_t x, int64_t y)                         \
        {                                                                                    \
            Texel t = 0;                                                                     \
            (void)Bicubic(s, x, y, t, false);                                                \
            return t;                                                                        \
        }                                                                                    \
    };

// No caller repeats a 64-bit source; its wrapped bilinear fetch is the
// unwrapped one.
inline void sampleBilinearTile64Unwrapped(const CImageTile64& s, int64_t x, int64_t y,
                                          uint64_t& out)
{
    (void)sampleBilinearTile64(s, x, y, out);
}

VEMO_TEXEL_FETCH(CImage8, uint8_t, sampleBilinearImage8, sampleWrapBilinearImage8,
                 sampleBicubicImage8)
VEMO_TEXEL_FETCH(CImageTile8, uint8_t, sampleBilinearTile8, sampleWrapBilinearTile8,
                 sampleBicubicTile8)
VEMO_TEXEL_FETCH(CImageTile16, uint16_t, sampleBilinearTile16, sampleWrapBilinearTile16,
                 sampleBicubicTile16)
VEMO_TEXEL_FETCH(CImage32, uint32_t, sampleBilinearImage32, sampleWrapBilinearImage32,
                 sampleBicubicImage32)
VEMO_TEXEL_FETCH(CImageTile32, uint32_t, sampleBilinearTile32, sampleWrapBilinearTile32,
                 sampleBicubicTile32)
VEMO_TEXEL_FETCH(CImageTile64, uint64_t, sampleBilinearTile64, sampleBilinearTile64Unwrapped,
                 sampleBicubicTile64)

#undef VEMO_TEXEL_FETCH

// ---- The scanline walk

struct TSpanEnd {
    double x = 0.0, u = 0.0, v = 0.0;
};

// Calls span(j, start, end, U, V, dU, dV) for every row j the polygon
// covers: pixels start .. end - 1 of the row, the first at texture position
// (U, V) in 16.16, each next one dU, dV on.
template <class Span>
void rasteriseSpans(const TTexQuad& quad, int W, int H, bool halfShift, Span span)
{
    const int n = quad.size() < 4 ? quad.size() : 4;
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(quad.vertex(i)->x) || !std::isfinite(quad.vertex(i)->y))
            return;

    TTexQuadEdges edges;
    double minY = quad.vertex(0)->y, maxY = minY;
    for (int i = 0; i < n; ++i) {
        (void)edges.addEdge(quad.vertex(i), quad.vertex((i + 1) % n));
        minY = std::fmin(minY, quad.vertex(i)->y);
        maxY = std::fmax(maxY, quad.vertex(i)->y);
    }

    // Rows whose centre line can meet the polygon: ceil(minY - 0.5) ..
    // floor(maxY - 0.5), clamped to the destination.
    double first = std::trunc(minY);
    if (minY - first > 0.5)
        first += 1.0;
    double last = std::trunc(maxY);
    if (maxY - last < 0.5)
        last -= 1.0;
    const double bottom = double(H - 1);
    first = std::fmin(std::fmax(first, 0.0), bottom);
    last = std::fmin(std::fmax(last, 0.0), bottom);
    if (last < first)
        return;

    for (int j = int(first); j <= int(last); ++j) {
        const double y = j + 0.5;
        TSpanEnd a, b;
        int found = 0;
        for (int e = 0; e < edges.size() && found < 2; ++e) {
            TSpanEnd c;
            if (!edges.intersect(e, y, c.x, c.u, c.v))
                continue;
            if (found == 0) {
                a = c;
                found = 1;
            } else if (c.x != a.x) {
                b = c;
                found = 2;
            }
        }
        if (found < 2)
            continue;
        if ((a.x <= 0.0 && b.x <= 0.0) || (a.x >= W && b.x >= W))
            continue;
        TSpanEnd left = a.x < b.x ? a : b;
        const TSpanEnd right = a.x < b.x ? b : a;
        const double du = (right.u - left.u) / (right.x - left.x);
        const double dv = (right.v - left.v) / (right.x - left.x);
        // An extreme shrink or a sliver of a row; also skips slopes that
        // are not numbers.
        if (!(std::fabs(du) <= 1000.0) || !(std::fabs(dv) <= 1000.0))
            continue;

        int start = 0;
        double f = 0.0;
        if (left.x < 0.0) {
            left.u += du * -left.x;
            left.v += dv * -left.x;
        } else {
            const double t = std::trunc(left.x); // 0 <= left.x < W
            f = left.x - t;
            start = int(t) + (f > 0.5 ? 1 : 0);
        }
        int end = W;
        if (right.x <= W) {
            const double t = std::trunc(right.x); // 0 < right.x <= W
            end = int(t) + (right.x - t > 0.5 ? 1 : 0);
        }
        if (start >= end)
            continue;

        const double d = f <= 0.5 ? 0.5 - f : 1.5 - f;
        int64_t U = toFixed(left.u + du * d), V = toFixed(left.v + dv * d);
        const int64_t dU = toFixed(du), dV = toFixed(dv);
        if (halfShift) {
            // The interpolating samplers put texel i at position i.
            U -= 0x8000;
            V -= 0x8000;
        }
        span(j, start, end, U, V, dU, dV);
    }
}

template <class Fetch, class Plot>
void rasterise(const TTexQuad& quad, int W, int H, const CImageTile8* mask, bool halfShift,
               Fetch fetch, Plot plot)
{
    rasteriseSpans(quad, W, H, halfShift,
                   [&](int j, int start, int end, int64_t U, int64_t V, int64_t dU, int64_t dV) {
                       for (int x = start; x < end; ++x, U += dU, V += dV) {
                           int alpha = 255;
                           if (mask) {
                               alpha = mask->getPixel(x, j);
                               if (alpha == 0)
                                   continue;
                           }
                           plot(x, j, fetch(U, V), alpha);
                       }
                   });
}

template <class Src, class Dst, class PlotFn>
int mapTexture(const TTexMapParam* param, Dst& dst, const Src& src, const CImageTile8* mask,
               const TTexQuad* quad, PlotFn plotFn)
{
    if (!param || !quad || quad->size() < 3)
        return 0;
    if (dst.width <= 0 || dst.height <= 0)
        return 1;
    using F = TFetch<Src>;
    using Texel = typename F::Texel;
    const TTexMapParam& p = *param;
    const int W = dst.width, H = dst.height;
    auto plot = [&](int x, int y, Texel t, int a) { plotFn(p, dst, x, y, t, a); };
    // The walk of the polygon with one fetch (halfShift: an interpolating
    // sampler's).
    auto walk = [&](bool halfShift, auto fetch) {
        rasterise(*quad, W, H, mask, halfShift, fetch, plot);
    };
    switch (p.sampling) {
    case kSampleNearest:
        if (p.wrap)
            walk(false, [&](int64_t U, int64_t V) {
                return F::nearestWrapped(src, U >> 16, V >> 16);
            });
        else
            walk(false, [&](int64_t U, int64_t V) { return F::nearest(src, U >> 16, V >> 16); });
        break;
    case kSampleBilinear:
        if (p.wrap)
            walk(true, [&](int64_t U, int64_t V) { return F::bilinearWrapped(src, U, V); });
        else
            walk(true, [&](int64_t U, int64_t V) { return F::bilinear(src, U, V); });
        break;
    case kSampleBicubic:
        walk(true, [&](int64_t U, int64_t V) { return F::bicubic(src, U, V); });
        break;
    default:
        break;
    }
    return 1;
}

// The plot of a member as a callable the walk can inline.
#define VEMO_PLOT(Fn)                                                                       \
    [](const TTexMapParam& p, auto& d, int x, int y, auto t, int a) { Fn(p, d, x, y, t, a); }

} // namespace

// The members, one per pairing of destination and source.
#define VEMO_MAP_TEXTURE(Name, Dst, Src, Plot)                                                \
    int Name(const TTexMapParam* param, Dst& dst, const Src& src, const CImageTile8* mask,   \
             const TTexQuad* quad)                                                           \
    {                                                                                        \
        return mapTexture(param, dst, src, mask, quad, VEMO_PLOT(Plot));                     \
    }

VEMO_MAP_TEXTURE(mapTextureTile1ToTile1, CImageTile1, CImageTile1, plotTexelTile1)
VEMO_MAP_TEXTURE(mapTextureImage8ToTile8, CImageTile8, CImage8, plotTexelTile8)
VEMO_MAP_TEXTURE(mapTextureTile8ToTile8, CImageTile8, CImageTile8, plotTexelTile8)
VEMO_MAP_TEXTURE(mapTextureImage8ToTile16, CImageTile16, CImage8, plotTexelTile16From8)
VEMO_MAP_TEXTURE(mapTextureTile16ToTile16, CImageTile16, CImageTile16, plotTexelTile16)
VEMO_MAP_TEXTURE(mapTextureTile1ToTile32, CImageTile32, CImageTile1, plotTexelTile32Mask1)
VEMO_MAP_TEXTURE(mapTextureTile8ToTile32, CImageTile32, CImageTile8, plotTexelTile32Alpha8)
VEMO_MAP_TEXTURE(mapTextureTile16ToTile32, CImageTile32, CImageTile16, plotTexelTile32Alpha16)
VEMO_MAP_TEXTURE(mapTextureTile64ToTile32, CImageTile32, CImageTile64, plotTexelTile32From64)
VEMO_MAP_TEXTURE(mapTextureImage32ToTile32, CImageTile32, CImage32, plotTexelTile32)
VEMO_MAP_TEXTURE(mapTextureImage32ToTile64, CImageTile64, CImage32, plotTexelTile64From32)
VEMO_MAP_TEXTURE(mapTextureTile64ToTile64, CImageTile64, CImageTile64, plotTexelTile64)
VEMO_MAP_TEXTURE(mapTextureImage32ToImage32, CImage32, CImage32, plotTexel32)
VEMO_MAP_TEXTURE(mapTextureTile1ToImage1, CImage1, CImageTile1, plotTexel1)
VEMO_MAP_TEXTURE(mapTextureTile8ToImage8, CImage8, CImageTile8, plotTexel8)
VEMO_MAP_TEXTURE(mapTextureTile16ToImage16, CImage16, CImageTile16, plotTexel16)
VEMO_MAP_TEXTURE(mapTextureTile32ToImage32, CImage32, CImageTile32, plotTexel32)
VEMO_MAP_TEXTURE(mapTextureTile64ToImage64, CImage64, CImageTile64, plotTexel64)

// ---- The span forms of the 32-bit tile pairing (texel_rows.h)

namespace texel_rows_detail {

constexpr int kRowTileSide = CImageTile32::kTileSize;
constexpr int kRowTileShift = CImageTile32::kTileShift;
constexpr int kRowTileMask = CImageTile32::kTileMask;

// The pixels of a tile as one block (data + x + y * side), or null when the
// tile keeps them another way.
const uint32_t* tileBlock(const CImage32& t)
{
    const uint32_t* first = t.pixelAddress(0, 0);
    const uint32_t* last = t.pixelAddress(kRowTileMask, kRowTileMask);
    if (!first || !last || last - first != ptrdiff_t(kRowTileMask) * (kRowTileSide + 1))
        return nullptr;
    return first;
}

// CImage32::blendPixel on one plain pixel.
// Below this many pixels the vector rows do not pay for their set-up.
constexpr int kVectorRun = 16;

} // namespace texel_rows_detail

void fetchNearestRowTile32(const CImageTile32& src, int64_t U, int64_t V, int64_t dU, int64_t dV,
                           int n, uint32_t* out)
{
    using namespace texel_rows_detail;
    const int64_t w = src.width, h = src.height;
    int k = 0;
    while (k < n) {
        const int64_t i = U >> 16, j = V >> 16;
        if (i < 0 || j < 0 || i >= w || j >= h) {
            out[k++] = 0;
            U += dU;
            V += dV;
            continue;
        }
        // The texels that follow in the same tile (and inside the source)
        // are read without looking the tile up again.
        const int c = int(i >> kRowTileShift), r = int(j >> kRowTileShift);
        const int64_t x0 = int64_t(c) << kRowTileShift, y0 = int64_t(r) << kRowTileShift;
        const uint64_t spanX = uint64_t(std::min<int64_t>(w - x0, kRowTileSide));
        const uint64_t spanY = uint64_t(std::min<int64_t>(h - y0, kRowTileSide));
        // Positions relative to the tile's corner: inside while both lie
        // in [0, span << 16).
        const int64_t cornerU = x0 * 65536, cornerV = y0 * 65536;
        const uint64_t limitU = spanX << 16, limitV = spanY << 16;
        int64_t u = U - cornerU, v = V - cornerV;
        auto inTile = [&] { return uint64_t(u) < limitU && uint64_t(v) < limitV; };
        const CImage32* tile = src.tile(c, r);
        const uint32_t* block = tile ? tileBlock(*tile) : nullptr;
        if (block) {
            do {
                out[k++] = block[(v >> 16) * kRowTileSide + (u >> 16)];
                u += dU;
                v += dV;
            } while (k < n && inTile());
        } else {
            const uint32_t fill = src.fillValue(c, r);
            do {
                out[k++] = tile ? tile->getPixel(int(u >> 16), int(v >> 16)) : fill;
                u += dU;
                v += dV;
            } while (k < n && inTile());
        }
        U = u + cornerU;
        V = v + cornerV;
    }
}

void blendTexelRow32(uint32_t* row, const uint32_t* texels, int n, int weight)
{
    using namespace texel_rows_detail;
    const unsigned o = unsigned(std::clamp(weight, 0, 255));
    int i = 0;
    if (o != 0 && n >= kVectorRun) {
        // A clear texel over a clear pixel: blendPixel writes the texel's
        // colour channels there (its alpha is 0 at any weight), the vector
        // rows leave the pixel; written first, the rows leave it right.
        for (int k = 0; k < n; ++k)
            if ((texels[k] >> 24) == 0 && (row[k] >> 24) == 0)
                row[k] = texels[k];
        i = blendRowNormalOverAvx512(row, texels, n, int(o));
        i += blendRowNormalOverAvx2(row + i, texels + i, n - i, int(o));
        i += blendRowNormalOverSse2(row + i, texels + i, n - i, int(o));
    }
    for (; i < n; ++i)
        pixelBlend32Plot(row[i], texels[i], o);
}

void plotTexelRowTile32(CImageTile32& dst, int x, int y, const uint32_t* texels, int n,
                        int weight)
{
    using namespace texel_rows_detail;
    if (n <= 0 || y < 0 || y >= dst.height)
        return;
    int64_t first = x, last = int64_t(x) + n; // [first, last) in image columns
    if (first < 0)
        first = 0;
    if (last > dst.width)
        last = dst.width;
    const int r = y >> kRowTileShift, ty = y & kRowTileMask;
    for (int64_t a = first; a < last;) {
        const int c = int(a >> kRowTileShift);
        const int64_t b = std::min<int64_t>(last, int64_t(c + 1) * kRowTileSide);
        const uint32_t* from = texels + (a - x);
        const int count = int(b - a);
        CImage32* t = dst.tile(c, r);
        if (!t) {
            // The per-pixel plot makes the tile at the first texel that can
            // change its fill value; the texels before it leave the fill
            // value as it is, so blending them too changes nothing.
            const uint32_t f = dst.fillValue(c, r);
            const uint32_t fa = f >> 24;
            bool keeps = fa == 0 || fa == 255;
            for (int k = 0; k < count && keeps; ++k)
                keeps = from[k] == f;
            if (!keeps)
                t = dst.getOrCreateTile(c, r);
        }
        if (t) {
            uint32_t* row = t->pixelAddress(int(a) & kRowTileMask, ty);
            const uint32_t* end = t->pixelAddress(int(b - 1) & kRowTileMask, ty);
            if (row && end && end - row == count - 1) {
                blendTexelRow32(row, from, count, weight);
            } else {
                for (int k = 0; k < count; ++k)
                    t->blendPixel((int(a) & kRowTileMask) + k, ty, from[k], weight);
            }
        }
        a = b;
    }
}

// The 32-bit tile pairing draws the transform commits and the live drag
// preview: without a mask its spans are fetched and plotted a piece at a
// time (texel_rows.h), with the bits and tiles of the per-pixel walk.
int mapTextureTile32ToTile32(const TTexMapParam* param, CImageTile32& dst,
                             const CImageTile32& src, const CImageTile8* mask,
                             const TTexQuad* quad)
{
    const bool rows = param && !mask && !param->wrap && &src != &dst
                      && (param->sampling == kSampleNearest || param->sampling == kSampleBilinear);
    if (!rows)
        return mapTexture(param, dst, src, mask, quad, VEMO_PLOT(plotTexelTile32));
    if (!quad || quad->size() < 3)
        return 0;
    if (dst.width <= 0 || dst.height <= 0)
        return 1;
    const int weight = texel_plot_detail::weight8(*param, 255);
    const bool nearest = param->sampling == kSampleNearest;
    uint32_t texels[kTexelRowPiece];
    rasteriseSpans(*quad, dst.width, dst.height, !nearest,
                   [&](int j, int start, int end, int64_t U, int64_t V, int64_t dU, int64_t dV) {
                       for (int x = start; x < end;) {
                           const int n = std::min(end - x, kTexelRowPiece);
                           if (nearest) {
                               fetchNearestRowTile32(src, U, V, dU, dV, n, texels);
                           } else {
                               int64_t u = U, v = V;
                               for (int k = 0; k < n; ++k, u += dU, v += dV)
                                   texels[k] = TFetch<CImageTile32>::bilinear(src, u, v);
                           }
                           plotTexelRowTile32(dst, x, j, texels, n, weight);
                           x += n;
                           U += dU * n;
                           V += dV * n;
                       }
                   });
    return 1;
}

#undef VEMO_MAP_TEXTURE
#undef VEMO_PLOT

int drawImageToQuad(const TTexMapParam* param, CImage32* destination, double x, double y,
                    double angle, double scale, bool flip, const CImage32* source, double pivotX,
                    double pivotY)
{
    if (!destination || !source)
        return 0;
    const double w = source->width, h = source->height;
    const double c = std::cos(angle), s = std::sin(angle);
    const double offsets[4][2] = {
        {-pivotX, -pivotY}, {w - pivotX, -pivotY}, {w - pivotX, h - pivotY}, {-pivotX, h - pivotY}};
    const double plain[4][2] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
    const double mirrored[4][2] = {{w, 0}, {0, 0}, {0, h}, {w, h}};
    TTexQuad quad;
    quad.clear();
    for (int i = 0; i < 4; ++i) {
        const double a = offsets[i][0], b = offsets[i][1];
        const double rx = scale * (a * c - b * s), ry = scale * (a * s + b * c);
        const double* uv = flip ? mirrored[i] : plain[i];
        (void)quad.addVertex(flip ? x - rx : x + rx, y + ry, uv[0], uv[1]);
    }
    return mapTextureImage32ToImage32(param, *destination, *source, nullptr, &quad);
}

} // namespace vemo
