// Reference mappings for the warp tests: the projective and bilinear maps of
// a quad computed directly (and inverted) in the test, and a comparison of a
// warped image with the source sampled at the inverse-mapped position of
// every destination pixel centre.
#pragma once

#include "blend/pixel_color.h"
#include "image/tile_image.h"
#include "transform/samplers.h"
#include "transform/tex_quad.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace vemo {
namespace warp_test {

// A smooth opaque test image: red rises 4 per column, green 5 per row.
inline CImageTile32 rampImage(int w, int h)
{
    CImageTile32 img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, makeColor32(unsigned(4 * x) & 255u, unsigned(5 * y) & 255u, 77, 255));
    return img;
}

// The quad whose vertices 0..3 are the given points, carrying the whole
// w x h source in the corner order of the transform code.
inline TTexQuad sourceQuad(const double (&p)[4][2], int w, int h)
{
    TTexQuad q;
    const double u[4] = {0, double(w), double(w), 0};
    const double v[4] = {0, 0, double(h), double(h)};
    for (int i = 0; i < 4; ++i)
        (void)q.addVertex(p[i][0], p[i][1], u[i], v[i]);
    return q;
}

// The projective map sending the unit square's corners (0, 0), (1, 0),
// (1, 1), (0, 1) to vertices 0..3 of a quad.
struct THomography {
    double a = 1, b = 0, c = 0, d = 0, e = 1, f = 0, g = 0, h = 0;

    explicit THomography(const TTexQuad& q)
    {
        const double x0 = q.vertices[0].x, y0 = q.vertices[0].y, x1 = q.vertices[1].x,
                     y1 = q.vertices[1].y, x2 = q.vertices[2].x, y2 = q.vertices[2].y,
                     x3 = q.vertices[3].x, y3 = q.vertices[3].y;
        const double sx = x0 - x1 + x2 - x3, sy = y0 - y1 + y2 - y3;
        const double dx1 = x1 - x2, dx2 = x3 - x2, dy1 = y1 - y2, dy2 = y3 - y2;
        const double den = dx1 * dy2 - dx2 * dy1;
        g = (sx * dy2 - dx2 * sy) / den;
        h = (dx1 * sy - sx * dy1) / den;
        a = x1 - x0 + g * x1;
        b = x3 - x0 + h * x3;
        c = x0;
        d = y1 - y0 + g * y1;
        e = y3 - y0 + h * y3;
        f = y0;
    }
    void map(double s, double t, double& x, double& y) const
    {
        const double w = g * s + h * t + 1.0;
        x = (a * s + b * t + c) / w;
        y = (d * s + e * t + f) / w;
    }
    void unmap(double x, double y, double& s, double& t) const
    {
        // (a - g x) s + (b - h x) t = x - c, and likewise for y.
        const double m00 = a - g * x, m01 = b - h * x, m10 = d - g * y, m11 = e - h * y;
        const double det = m00 * m11 - m01 * m10;
        s = ((x - c) * m11 - m01 * (y - f)) / det;
        t = (m00 * (y - f) - (x - c) * m10) / det;
    }
};

// The inverse of the bilinear map of a quad's four positions, by Newton steps.
inline void unmapBilinear(const TTexQuad& q, double x, double y, double& s, double& t)
{
    const TTexVertex* p = q.vertices;
    s = 0.5;
    t = 0.5;
    for (int k = 0; k < 40; ++k) {
        const double fx = (1 - t) * ((1 - s) * p[0].x + s * p[1].x)
                          + t * ((1 - s) * p[3].x + s * p[2].x) - x;
        const double fy = (1 - t) * ((1 - s) * p[0].y + s * p[1].y)
                          + t * ((1 - s) * p[3].y + s * p[2].y) - y;
        const double xs = (1 - t) * (p[1].x - p[0].x) + t * (p[2].x - p[3].x);
        const double ys = (1 - t) * (p[1].y - p[0].y) + t * (p[2].y - p[3].y);
        const double xt = ((1 - s) * p[3].x + s * p[2].x) - ((1 - s) * p[0].x + s * p[1].x);
        const double yt = ((1 - s) * p[3].y + s * p[2].y) - ((1 - s) * p[0].y + s * p[1].y);
        const double det = xs * yt - xt * ys;
        s -= (fx * yt - xt * fy) / det;
        t -= (xs * fy - fx * ys) / det;
    }
}

struct TComparison {
    int compared = 0; // pixels well inside the quad
    int worst = 0;    // largest channel difference among them
    int missing = 0;  // of them, left undrawn
    int stray = 0;    // pixels well outside the quad that were drawn
};

// For every destination pixel centre, unmap gives the unit-square position
// (s, t); the reference is the bilinear sample of the source at the
// corresponding source position, as the texture mapping addresses it.
// Pixels within a source pixel of the quad's border are skipped, since there
// the source's edge and the pixel coverage rule decide.
template <class Unmap>
TComparison compareWithReference(const CImageTile32& dst, const CImageTile32& src, Unmap unmap)
{
    TComparison r;
    const double w = src.width, h = src.height;
    for (int j = 0; j < dst.height; ++j)
        for (int i = 0; i < dst.width; ++i) {
            double s = 0, t = 0;
            unmap(i + 0.5, j + 0.5, s, t);
            const double u = s * w, v = t * h;
            const uint32_t got = dst.getPixel(i, j);
            if (u >= 1 && u <= w - 1 && v >= 1 && v <= h - 1) {
                uint32_t want = 0;
                (void)sampleBilinearTile32(src, int64_t(u * 65536) - 0x8000,
                                           int64_t(v * 65536) - 0x8000, want);
                ++r.compared;
                if (got == 0)
                    ++r.missing;
                for (int shift = 0; shift < 32; shift += 8) {
                    const int d = std::abs(int((got >> shift) & 255) - int((want >> shift) & 255));
                    r.worst = std::max(r.worst, d);
                }
            } else if ((u < -1 || u > w + 1 || v < -1 || v > h + 1) && got != 0) {
                ++r.stray;
            }
        }
    return r;
}

} // namespace warp_test
} // namespace vemo
