/*
 * Draws a rotated and scaled source into a rectangle of a destination by walking the destination
 * pixels and looking up where each comes from. TFreeMap turns a row's start into 16.16 source
 * coordinates, forEachSample steps along the row, sampleAt fetches the value by kind, and a small
 * write function per image type stores or blends it. Flat 8-bit and 32-bit images can also be
 * split into row bands for worker threads; tile images run on the calling thread and gain tiles as
 * needed. The mapping depends on the destination's full size and not on the rectangle, so bands
 * join without a seam.
 */
#include "transform/free_transform.h"

#include "core/parallel_items.h"
#include "image/clip.h"
#include "transform/samplers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <type_traits>

namespace vemo {

namespace {

// a in 16.16, truncated toward zero; far values held where they cannot
// overflow a row of steps.
int64_t fixed16(double a)
{
    // The clamp comes before the cast because converting an out-of-range double to int64_t is
    // undefined. A NaN fails the comparison and lands on the lower limit.
    constexpr double kLimit = 4.0e15;
    const double v = a * 65536.0;
    if (!(v > -kLimit))
        return int64_t(-kLimit);
    return int64_t(std::min(v, kLimit));
}

// The mapping of one call: where each row starts and the column step.
struct TFreeMap {
    // The order of these members matters: they are initialised as declared, and stepU and stepV at
    // the end are computed from c, s, t and sx.
    double c = 1, s = 0, t = 1, sx = 1, sy = 1, cx = 0, cy = 0, ox = 0, oy = 0;
    int halfW = 0, halfH = 0;
    int64_t stepU = 0, stepV = 0;

    // The map runs from destination to source, hence the inverse scale t: at scale 2 one
    // destination pixel advances half a source pixel. An axis factor multiplies the step too, so a
    // larger one makes the picture smaller along that destination axis.
    TFreeMap(double angle, double scale, const double* axis, int dstW, int dstH, double cx_,
             double cy_, double ox_, double oy_)
        : c(std::cos(angle)), s(std::sin(angle)), t(1.0 / scale), sx(axis ? axis[0] : 1.0),
          sy(axis ? axis[1] : 1.0), cx(cx_), cy(cy_), ox(ox_), oy(oy_), halfW(dstW / 2),
          halfH(dstH / 2), stepU(fixed16(t * sx * c)), stepV(fixed16(t * sx * s))
    {
    }
    void rowStart(int x0, int y, int64_t& u, int64_t& v) const
    {
        // Offsets are taken from the destination's middle, which lands on (cx, cy) when ox and oy
        // are 0. With angle 0, scale 2, cx = 20 and halfW = 50, column 50 gives u = 20.5 and
        // column 52 gives 21.5, so nearest reads pixels 20 and 21. The 0.5 aims at the middle of a
        // source pixel. As ox and oy are added after scaling but before the turn, they count in
        // source pixels along the destination's axes.
        const double px = ox + (x0 - halfW) * sx * t, py = oy + (y - halfH) * sy * t;
        u = fixed16(cx + 0.5 + px * c - py * s);
        v = fixed16(cy + 0.5 + px * s + py * c);
    }
};

// These overloads give the samplers one name per method, so the template sampleAt can serve every
// source type. There is none for 1-bit tiles.
bool bilinear(const CImage8& s, int64_t u, int64_t v, uint8_t& o) { return sampleBilinearImage8(s, u, v, o); }
bool bilinear(const CImage32& s, int64_t u, int64_t v, uint32_t& o) { return sampleBilinearImage32(s, u, v, o); }
bool bilinear(const CImageTile8& s, int64_t u, int64_t v, uint8_t& o) { return sampleBilinearTile8(s, u, v, o); }
bool bilinear(const CImageTile16& s, int64_t u, int64_t v, uint16_t& o) { return sampleBilinearTile16(s, u, v, o); }
bool bilinear(const CImageTile32& s, int64_t u, int64_t v, uint32_t& o) { return sampleBilinearTile32(s, u, v, o); }
bool bilinear(const CImageTile64& s, int64_t u, int64_t v, uint64_t& o) { return sampleBilinearTile64(s, u, v, o); }
bool bicubic(const CImage8& s, int64_t u, int64_t v, uint8_t& o) { return sampleBicubicImage8(s, u, v, o, false); }
bool bicubic(const CImage32& s, int64_t u, int64_t v, uint32_t& o) { return sampleBicubicImage32(s, u, v, o, false); }
bool bicubic(const CImageTile8& s, int64_t u, int64_t v, uint8_t& o) { return sampleBicubicTile8(s, u, v, o, false); }
bool bicubic(const CImageTile16& s, int64_t u, int64_t v, uint16_t& o) { return sampleBicubicTile16(s, u, v, o, false); }
bool bicubic(const CImageTile32& s, int64_t u, int64_t v, uint32_t& o) { return sampleBicubicTile32(s, u, v, o, false); }
bool bicubic(const CImageTile64& s, int64_t u, int64_t v, uint64_t& o) { return sampleBicubicTile64(s, u, v, o, false); }

// The sample at (u, v) by kind; false when the pixel gets nothing (nearest
// outside the source, or an unknown kind).
template <class S, class P>
bool sampleAt(const S& src, int kind, int64_t u, int64_t v, P& out)
{
    switch (kind) {
    case 0: {
        // The shift rounds down, so a position just below 0 becomes -1 and is rejected. The bounds
        // are tested in 64 bits, before the casts to int could wrap a far position back into the
        // image.
        const int64_t x = u >> 16, y = v >> 16;
        if (x < 0 || y < 0 || x >= src.width || y >= src.height)
            return false;
        out = P(src.getPixel(int(x), int(y)));
        return true;
    }
    default:
        break;
    }
    // Without if constexpr the 1-bit instance would not compile, having no matching overloads.
    // Kinds 1 and 2 therefore draw nothing from a 1-bit source.
    if constexpr (!std::is_same_v<S, CImageTile1>) {
        // The sampler's own answer is dropped, so a position outside the source still counts as
        // sampled, unlike for kind 0. What then happens to the pixel is up to the caller's write
        // function.
        if (kind == 1) {
            (void)bilinear(src, u, v, out);
            return true;
        }
        if (kind == 2) {
            (void)bicubic(src, u, v, out);
            return true;
        }
    }
    return false;
}

// Runs write(X, Y, value) for every sampled pixel of the clipped rectangle.
template <class S, class P, class Write>
void forEachSample(int dstW, int dstH, const S& src, double angle, double scale, int kind,
                   const double* axis, int x, int y, int w, int h, double cx, double cy,
                   double ox, double oy, TProgressFunc progress, Write write)
{
    // These tests must precede the map, which divides by scale. clipRectToImage also narrows x, y,
    // w and h in place, and the loops below rely on that.
    if (scale == 0.0 || !std::isfinite(scale) || !std::isfinite(angle)
        || !clipRectToImage(dstW, dstH, x, y, w, h))
        return;
    const TFreeMap map(angle, scale, axis, dstW, dstH, cx, cy, ox, oy);
    // Each row starts from a freshly computed position, so rounding of the fixed-point steps
    // builds up along one row only and never down the image.
    for (int Y = y; Y < y + h; ++Y) {
        int64_t u = 0, v = 0;
        map.rowStart(x, Y, u, v);
        for (int X = x; X < x + w; ++X, u += map.stepU, v += map.stepV) {
            // Reset for every pixel, so no value can carry over from the previous one.
            P value = 0;
            if (sampleAt(src, kind, u, v, value))
                write(X, Y, value);
        }
        (void)reportProgressRatio(progress, Y - y, h);
    }
}

// The tile members' write: a zero sample skipped, a sample equal to an
// absent tile's fill value changes nothing, else the tile (made when
// needed) takes the plot.
template <class T, class Plot>
void transformTiles(CImageTile<T, 128>& dst, const CImageTile<T, 128>& src, double angle,
                    double scale, int kind, const double* axis, int x, int y, int w, int h,
                    double cx, double cy, double ox, double oy, TProgressFunc progress, Plot plot)
{
    using P = typename CImageTile<T, 128>::Pixel;
    forEachSample<CImageTile<T, 128>, P>(
        dst.width, dst.height, src, angle, scale, kind, axis, x, y, w, h, cx, cy, ox, oy,
        progress, [&](int X, int Y, P value) {
            // Clear or fully zero samples leave the destination alone; a transform can add to a
            // tile image but not erase from it.
            if (value == 0)
                return;
            // Tiles are 128 pixels square: X = 300 falls in column 2 at offset 44.
            const int col = X >> 7, row = Y >> 7;
            T* tile = dst.tile(col, row);
            // An absent tile already reads as its fill value, so a matching sample needs no
            // allocation.
            if (!tile) {
                if (value == dst.fillValue(col, row))
                    return;
                tile = dst.getOrCreateTileChecked(col, row);
                // If the tile cannot be made, this pixel is dropped and the loop goes on; nothing
                // is reported to the caller.
                if (!tile)
                    return;
            }
            plot(*tile, X & 127, Y & 127, value);
        });
}

} // namespace

void rotatePoint(TPointD& p, double angle)
{
    const double c = std::cos(angle), s = std::sin(angle);
    // Both coordinates are computed from the old p before the assignment. A quarter turn takes (1,
    // 0) to (0, 1).
    p = TPointD(p.x * c - p.y * s, p.x * s + p.y * c);
}

void rotatePoints(std::vector<TPointD>& points, double cx, double cy, double angle)
{
    if (points.empty())
        return;
    // One sine and cosine serve all points, so they turn as a rigid shape about (cx, cy).
    const double c = std::cos(angle), s = std::sin(angle);
    for (TPointD& p : points) {
        const double dx = p.x - cx, dy = p.y - cy;
        p = TPointD(cx + dx * c - dy * s, cy + dx * s + dy * c);
    }
}

// Writes replace the destination pixel, zeros included. Reading and writing alternate, so src must
// be a different image from dst, or later samples would read pixels already transformed.
void transformImage8(CImage8& dst, const CImage8& src, double angle, double scale, int kind,
                     const double* axis, int x, int y, int w, int h, double cx, double cy,
                     double ox, double oy)
{
    forEachSample<CImage8, uint8_t>(dst.width, dst.height, src, angle, scale, kind, axis, x, y,
                                    w, h, cx, cy, ox, oy, nullptr,
                                    [&](int X, int Y, uint8_t v) { dst.setPixel(X, Y, v); });
}

void transformImage32(CImage32& dst, const CImage32& src, double angle, double scale, int kind,
                      const double* axis, int x, int y, int w, int h, double cx, double cy,
                      double ox, double oy)
{
    forEachSample<CImage32, uint32_t>(dst.width, dst.height, src, angle, scale, kind, axis, x,
                                      y, w, h, cx, cy, ox, oy, nullptr,
                                      [&](int X, int Y, uint32_t v) { dst.setPixel(X, Y, v); });
}

void transformImageView(CImage32& dst, const CImage32& src, double angle, double scale, int kind,
                        const double* axis, int x, int y, int w, int h, double cx, double cy,
                        double ox, double oy, TProgressFunc progress)
{
    forEachSample<CImage32, uint32_t>(dst.width, dst.height, src, angle, scale, kind, axis, x,
                                      y, w, h, cx, cy, ox, oy, progress,
                                      [&](int X, int Y, uint32_t v) {
                                          // Zero samples are skipped here and the others blended
                                          // at full strength, where transformImage32 overwrites.
                                          if (v)
                                              dst.blendPixel(X, Y, v, 255);
                                      });
}

void transformImageBand(TTransformBand& b, int /*slot*/)
{
    // The 8-bit pair wins if both are set, and a band without a complete pair does nothing.
    if (b.dst8 && b.src8)
        transformImage8(*b.dst8, *b.src8, b.angle, b.scale, b.kind, b.axis, b.x, b.y, b.w, b.h,
                        b.cx, b.cy, b.ox, b.oy);
    else if (b.dst32 && b.src32)
        transformImage32(*b.dst32, *b.src32, b.angle, b.scale, b.kind, b.axis, b.x, b.y, b.w,
                         b.h, b.cx, b.cy, b.ox, b.oy);
}

// Both workers run the same band function; the record's pointers pick the image type, not the
// worker's name.
void transformImage8Worker(void* param)
{
    recordWorker<TTransformBand, transformImageBand>(param);
}

void transformImage32Worker(void* param)
{
    recordWorker<TTransformBand, transformImageBand>(param);
}

std::vector<TTransformBand> splitTransformBands(const TTransformBand& whole, int height,
                                                int workers)
{
    std::vector<TTransformBand> bands;
    // Bands average at least 128 rows: height 300 with 8 workers gives two, and a height under 256
    // stays whole. The list is never empty, which transformImageInBands relies on when it takes
    // front().
    const int n = std::min(height / 128, workers);
    if (n < 2) {
        bands.push_back(whole);
        return bands;
    }
    // Rounded up so that n bands cover all rows: height 1001 with 4 workers gives 251, 251, 251
    // and a last band of 248. Bands share no row, so the workers never write the same pixel.
    const int rows = (height + n - 1) / n;
    for (int k = 0, y = 0; y < height; ++k, y += rows) {
        TTransformBand b = whole;
        b.x = 0;
        b.w = whole.dst8 ? whole.dst8->width : whole.dst32 ? whole.dst32->width : whole.w;
        b.y = y;
        b.h = std::min(rows, height - y);
        b.rowsPerBand = rows;
        b.bandIndex = k;
        bands.push_back(b);
    }
    return bands;
}

void transformImageInBands(const TTransformBand& whole)
{
    // With no destination the height is 0, which yields a single band that transformImageBand
    // ignores.
    const int height = whole.dst8 ? whole.dst8->height : whole.dst32 ? whole.dst32->height : 0;
    const int workers = isMultiThreadEnabled() ? threadCount() : 1;
    std::vector<TTransformBand> bands = splitTransformBands(whole, height, workers);
    // A single band runs directly on the calling thread, without a parallel run.
    if (bands.size() < 2) {
        transformImageBand(bands.front(), 0);
        return;
    }
    (void)parallelForEach(bands, whole.dst8 ? transformImage8Worker : transformImage32Worker);
}

void transformTile8(CImageTile8& dst, const CImageTile8& src, double angle, double scale, int kind,
                    const double* axis, int x, int y, int w, int h, double cx, double cy,
                    double ox, double oy, TProgressFunc progress)
{
    transformTiles(dst, src, angle, scale, kind, axis, x, y, w, h, cx, cy, ox, oy, progress,
                   [](CImage8& t, int px, int py, uint8_t v) { t.blendPixel(px, py, v, 255); });
}

void transformTile1(CImageTile1& dst, const CImageTile1& src, double angle, double scale, int kind,
                    const double* axis, int x, int y, int w, int h, double cx, double cy,
                    double ox, double oy, TProgressFunc progress)
{
    // The position was masked to 0..127, so the unchecked write stays inside the tile. Only set
    // pixels get this far.
    transformTiles(dst, src, angle, scale, kind, axis, x, y, w, h, cx, cy, ox, oy, progress,
                   [](CImage1& t, int px, int py, uint8_t v) { t.setPixelUnchecked(px, py, v); });
}

void transformTile16(CImageTile16& dst, const CImageTile16& src, double angle, double scale,
                     int kind, const double* axis, int x, int y, int w, int h, double cx,
                     double cy, double ox, double oy, TProgressFunc progress)
{
    // Full strength is 65535 at this depth, against 255 for the 8-bit and 32-bit tiles.
    transformTiles(dst, src, angle, scale, kind, axis, x, y, w, h, cx, cy, ox, oy, progress,
                   [](CImage16& t, int px, int py, uint16_t v) { t.blendPixel(px, py, v, 65535); });
}

void transformTile32(CImageTile32& dst, const CImageTile32& src, double angle, double scale,
                     int kind, const double* axis, int x, int y, int w, int h, double cx,
                     double cy, double ox, double oy, TProgressFunc progress)
{
    transformTiles(dst, src, angle, scale, kind, axis, x, y, w, h, cx, cy, ox, oy, progress,
                   [](CImage32& t, int px, int py, uint32_t v) { t.blendPixel(px, py, v, 255); });
}

void transformTile64(CImageTile64& dst, const CImageTile64& src, double angle, double scale,
                     int kind, const double* axis, int x, int y, int w, int h, double cx,
                     double cy, double ox, double oy, TProgressFunc progress)
{
    transformTiles(dst, src, angle, scale, kind, axis, x, y, w, h, cx, cy, ox, oy, progress,
                   [](CImage64& t, int px, int py, uint64_t v) {
                       // Colour tiles of this depth go through blendPixelOver rather than the
                       // blendPixel of the other depths, again at full strength.
                       t.blendPixelOver(px, py, v, 65535);
                   });
}

} // namespace vemo
