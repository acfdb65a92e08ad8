/*
 * Draws a rotated, scaled and optionally mirrored source into a rectangle of the destination by
 * walking destination pixels and looking up the source position of each. One set-up step turns
 * angle, scale and centre into fixed-point steps, and the row loop then only adds them along a
 * row. The serial and the threaded entry points share both, the threaded one splitting the clipped
 * rectangle into bands of whole rows. Pixels are read and written directly with no buffer between,
 * so source and destination must not share pixels.
 */
#include "image/rotated_draw.h"

#include "core/parallel_items.h"
#include "image/clip.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace vemo {

namespace {

// The fixed-point set-up shared by every row of one draw. Positions are
// carried in 64 bits: at small scales the steps times a column far from
// the origin leave 32 bits, and a wrapped position would sample some far
// part of the source.
struct TRotateSetup {
    // Units are 1/65536 of a source pixel. At angle 0, scale 2 and no mirror, a is 32768: each
    // destination column moves half a source pixel.
    int64_t a = 0, b = 0, d = 0, e = 0; // column step (a, b), row step (d, e)
    int64_t p0 = 0, q0 = 0;             // the centre offsets of the top-left corner
};

// Rounds towards zero, so the tiny residue that cos gives at a right angle becomes 0 and an
// upright draw at ordinary scales does not drift sideways from row to row.
int64_t fixed(double v)
{
    return int64_t(std::trunc(v));
}

// Maps the destination's centre to source point (cx, cy), working back from there to the top-left
// corner. For a 100 by 100 destination at angle 0, scale 2 and cx 50, p0 is (50 - 50 * 0.5) *
// 65536, or source column 25. The scale must be finite and not zero; a null mirror means factors
// of 1.
TRotateSetup rotateSetup(const CImage32& destination, double angle, double scale,
                         const double* mirror, int cx, int cy)
{
    TRotateSetup s;
    const double f = 1.0 / scale;
    const double mx = mirror ? mirror[0] : 1.0, my = mirror ? mirror[1] : 1.0;
    const double c = std::cos(angle), sn = std::sin(angle);
    s.a = fixed(65536.0 * f * mx * c);
    s.b = fixed(65536.0 * f * mx * sn);
    // The row step leaves the vertical mirror to the corner offset.
    const double down = angle + 1.57079632679489661923;
    s.d = fixed(65536.0 * f * std::cos(down));
    s.e = fixed(65536.0 * f * std::sin(down));
    const double ox = -0.5 * destination.width * mx, oy = -0.5 * destination.height * my;
    s.p0 = fixed(65536.0 * (cx + c * (ox * f) - sn * (oy * f)));
    s.q0 = fixed(65536.0 * (cy + sn * (ox * f) + c * (oy * f)));
    return s;
}

// Does no range check of its own: callers test x and y first. The direct index holds only when
// rows follow each other without gaps.
inline uint32_t sourcePixel(const CImage32& source, bool contiguous, int64_t x, int64_t y)
{
    if (contiguous)
        return source.data[size_t(y) * size_t(source.width) + size_t(x)];
    return *source.pixelAddressUnchecked(int(x), int(y));
}

uint32_t bilinearMix(uint32_t p00, uint32_t p01, uint32_t p10, uint32_t p11, int64_t p,
                     int64_t q)
{
    const unsigned fx = unsigned(p >> 8) & 0xFFu, fy = unsigned(q >> 8) & 0xFFu;
    const unsigned w00 = ((256 - fx) * (255 - fy)) >> 8;
    const unsigned w01 = ((fx + 1) * (255 - fy)) >> 8;
    const unsigned w10 = ((256 - fx) * fy) >> 8;
    // Taking the remainder makes the four weights add up to exactly 255 despite the rounding down
    // of the others.
    const unsigned w11 = 255 - w00 - w01 - w10;
    uint32_t out = 0xFF000000u;
    for (unsigned shift = 0; shift < 24; shift += 8) {
        // The 510 lets full brightness survive the shift: 255 * 255 + 510 is 65535, which gives
        // 255 and cannot spill into the next channel.
        const unsigned v = (w00 * ((p00 >> shift) & 0xFF) + w01 * ((p01 >> shift) & 0xFF) +
                            w10 * ((p10 >> shift) & 0xFF) + w11 * ((p11 >> shift) & 0xFF) + 510) >>
                           8;
        out |= uint32_t(v) << shift;
    }
    return out;
}

// Rows first .. last - 1 of the clipped columns x0 .. x0 + w - 1.
void drawRows(CImage32& destination, const CImage32& source, const TRotateSetup& s,
              bool bilinear, int x0, int w, int first, int last)
{
    const bool contiguous = source.isContiguous();
    const int64_t sw = source.width, sh = source.height;
    for (int yy = first; yy < last; ++yy) {
        uint32_t* out = destination.pixelAddressUnchecked(x0, yy);
        // Computed afresh from the absolute row, so a band gives the same pixels as a full draw.
        // The half steps move the sample from the pixel's corner to its centre.
        int64_t p = s.a * x0 + s.p0 + s.d * yy + s.a / 2 + s.d / 2;
        int64_t q = s.b * x0 + s.q0 + s.e * yy + s.b / 2 + s.e / 2;
        if (!bilinear) {
            for (int i = 0; i < w; ++i, p += s.a, q += s.b) {
                const int64_t ix = p >> 16, iy = q >> 16;
                // Pixels that fall outside the source keep what the destination held.
                if (ix >= 0 && ix < sw && iy >= 0 && iy < sh)
                    out[i] = sourcePixel(source, contiguous, ix, iy);
            }
            continue;
        }
        // Moves whole positions onto source pixel centres, so the low 16 bits measure the way from
        // one centre to the next.
        p -= 0x8000;
        q -= 0x8000;
        for (int i = 0; i < w; ++i, p += s.a, q += s.b) {
            const int64_t ix = p >> 16, iy = q >> 16;
            // The last column and row have no right or lower neighbour.
            if (ix < 0 || ix > sw - 2 || iy < 0 || iy > sh - 2) {
                // Unlike the nearest-pixel path, this one overwrites uncovered pixels with 0.
                out[i] = 0;
                continue;
            }
            const uint32_t p00 = sourcePixel(source, contiguous, ix, iy);
            const uint32_t p01 = sourcePixel(source, contiguous, ix + 1, iy);
            const uint32_t p10 = sourcePixel(source, contiguous, ix, iy + 1);
            const uint32_t p11 = sourcePixel(source, contiguous, ix + 1, iy + 1);
            // Equal neighbours are copied, which keeps flat areas exact and preserves the top
            // byte. The mix would turn a channel of 100 into 101 and force the top byte to FF.
            out[i] = (p00 == p01 && p00 == p10 && p00 == p11) ? p00
                                                               : bilinearMix(p00, p01, p10, p11,
                                                                             p, q);
        }
    }
}

} // namespace

void drawImageRotated(CImage32& destination, const CImage32& source, double angle, double scale,
                      bool bilinear, const double* mirror, int x, int y, int width, int height,
                      int cx, int cy)
{
    if (scale == 0.0 || !std::isfinite(scale))
        return;
    if (!clipRectToImage(destination.width, destination.height, x, y, width, height))
        return;
    // Uses the whole destination's size, not the clipped rectangle, so the rectangle only selects
    // which pixels are written and never shifts the picture.
    const TRotateSetup s = rotateSetup(destination, angle, scale, mirror, cx, cy);
    drawRows(destination, source, s, bilinear, x, width, y, y + height);
}

void drawImageRotatedFull(CImage32& destination, const CImage32& source, double angle,
                          double scale, bool bilinear, const double* mirror, int cx, int cy)
{
    drawImageRotated(destination, source, angle, scale, bilinear, mirror, 0, 0,
                     destination.width, destination.height, cx, cy);
}

// Each job repeats the clip on its own copies and derives its rows from bandIndex, so bands never
// overlap and need no locking.
void drawImageRotatedWorker(void* param)
{
    int slot = 0;
    TRotateJob* job = parallelRecord<TRotateJob>(param, slot);
    if (!job || job->scale == 0.0 || !std::isfinite(job->scale) || job->rowsPerBand < 1)
        return;
    int x = job->x, y = job->y, w = job->width, h = job->height;
    CImage32& destination = *job->destination;
    if (!clipRectToImage(destination.width, destination.height, x, y, w, h))
        return;
    // Bands count from the clipped top but are sized from the requested height. If 100 rows on 4
    // threads are clipped to 40, the bands get 25, 15, 0 and 0 rows, and the empty ones return.
    const int64_t first = int64_t(y) + int64_t(job->bandIndex) * job->rowsPerBand;
    const int64_t last = std::min<int64_t>(first + job->rowsPerBand, int64_t(y) + h);
    if (first >= last)
        return;
    const TRotateSetup s =
        rotateSetup(destination, job->angle, job->scale, job->mirror, job->cx, job->cy);
    drawRows(destination, *job->source, s, job->bilinear, x, w, int(first), int(last));
}

void drawImageRotatedParallel(CImage32& destination, const CImage32& source, double angle,
                              double scale, bool bilinear, const double* mirror, int x, int y,
                              int width, int height, int cx, int cy)
{
    if (scale == 0.0 || !std::isfinite(scale))
        return;
    const int n = threadCount();
    // From the requested height; a negative one is laid out upwards by the
    // clip, so its size counts.
    const int64_t rows = std::llabs(int64_t(height));
    // Rounds up so that n bands cover every row: 10 rows on 4 threads give 3, 3, 3 and 1. Zero
    // rows give 0 and end the call below.
    const int rowsPerBand = int((rows + n - 1) / n);
    if (rowsPerBand < 1)
        return;
    std::vector<TRotateJob> jobs(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        TRotateJob& j = jobs[size_t(i)];
        // Images and mirror are held by pointer, so they must stay alive until the jobs have run.
        j.destination = &destination;
        j.source = &source;
        j.rowsPerBand = rowsPerBand;
        j.bandIndex = i;
        j.angle = angle;
        j.scale = scale;
        j.bilinear = bilinear;
        j.mirror = mirror;
        j.x = x;
        j.y = y;
        j.width = width;
        j.height = height;
        j.cx = cx;
        j.cy = cy;
    }
    (void)parallelForEach(jobs, &drawImageRotatedWorker);
}

void drawImageRotatedParallelFull(CImage32& destination, const CImage32& source, double angle,
                                  double scale, bool bilinear, const double* mirror, int cx,
                                  int cy)
{
    drawImageRotatedParallel(destination, source, angle, scale, bilinear, mirror, 0, 0,
                             destination.width, destination.height, cx, cy);
}

} // namespace vemo
