// A per-pixel reference of the small-dab weight, written straight from the
// rule with no pointer walking, tile lookups or shortcuts: what the row
// kernels must agree with pixel for pixel.
#pragma once

#include "blend/dab_kernel.h"
#include "draw/dab_geometry.h"
#include "draw/dab_noise.h"
#include "draw/dab_paint.h"
#include "image/image8.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>

namespace dab_test {

using namespace vemo;

inline uint32_t refDiv255(uint64_t v)
{
    return uint32_t(((v + 1) + ((v + 1) >> 8)) >> 8);
}

inline int64_t tr(double v)
{
    return int64_t(v);
}

// The coverage table of the last dab asked for, kept across pixels.
inline const std::vector<int>& cachedTable(double radius, int scale, int kind, double exponent)
{
    struct TKey {
        double radius = -1;
        int scale = 0, kind = 0;
        double exponent = 0;
    };
    static thread_local TKey key;
    static thread_local std::vector<int> table;
    if (key.radius != radius || key.scale != scale || key.kind != kind
        || key.exponent != exponent) {
        int count = 0;
        int* t = buildDabKernelTable(radius, scale, kind, exponent, &count);
        table.assign(t, t + count);
        std::free(t);
        key = TKey{radius, scale, kind, exponent};
    }
    return table;
}

// Sub-samples of pixel (px, py) inside the dab, as 0..255.
template <class Paint>
int refSampled(const Paint& p, const TDabPoint& dab, int px, int py)
{
    const int64_t m = std::max(1, p.subdivisions);
    const int64_t sx = std::max(1, p.stepX), sy = std::max(1, p.stepY);
    const int64_t cx = tr(dab.x * double(m)), cy = tr(dab.y * double(m));
    const int64_t r = tr(dab.radius * double(m));
    int in = 0, n = 0;
    for (int64_t j = 0; j < m; j += sy)
        for (int64_t i = 0; i < m; i += sx) {
            const __int128 X = int64_t(px) * m + i - cx;
            const __int128 Y = int64_t(py) * m + j - cy;
            ++n;
            if (X * X + Y * Y < __int128(r) * r)
                ++in;
        }
    return in * 255 / n;
}

// The weight of pixel (px, py) on a full scale of `full` (255 or 65535), or
// nothing when the pixel is left alone. maskValue < 0: no mask. The noise
// and the texture are applied when given (noise as the row kernels read it).
template <class Paint>
std::optional<uint32_t> refWeight(const Paint& p, const TDabPoint& dab, int px, int py,
                                  uint32_t full, int maskValue, const CImage8* texture,
                                  bool oneBit = false, bool dither = true)
{
    const bool tiny = dab.radius <= 3.0;
    uint32_t t = 0;
    bool partial = false;
    if (!p.soft) {
        t = p.opacity;
        if (tiny) {
            partial = true;
        } else {
            const __int128 X = 8 * int64_t(px) - tr(8 * dab.x);
            const __int128 Y = 8 * int64_t(py) - tr(8 * dab.y);
            const __int128 R = tr(8 * dab.radius);
            const __int128 I = dab.radius > 2 ? tr(8 * (dab.radius - 2)) : 0;
            if (X * X + Y * Y < I * I) {
                partial = false;
            } else {
                int corners = 0;
                for (int a = 0; a < 2; ++a)
                    for (int b = 0; b < 2; ++b) {
                        const __int128 x = X + 8 * a, y = Y + 8 * b;
                        corners += x * x + y * y < R * R;
                    }
                if (corners == 0)
                    return std::nullopt;
                partial = corners != 4;
            }
        }
    } else {
        const std::vector<int>& table =
            cachedTable(dab.radius, int(p.opacity), p.kernelKind, p.exponent);
        const int count = int(table.size());
        const __int128 dx = tr(8 * dab.x) - (8 * int64_t(px) + 4);
        const __int128 dy = tr(8 * dab.y) - (8 * int64_t(py) + 4);
        const __int128 d2 = dx * dx + dy * dy;
        const __int128 R = __int128(tr(8 * dab.radius)) * tr(8 * dab.radius);
        const __int128 h = tr(4 * dab.radius);
        int k = 0;
        if (d2 < R) {
            const __int128 index = tiny ? d2 * h / R : (d2 >> 8) * h / (R >> 8);
            k = index < count ? table[int(index)] : 0;
        }
        if (k <= 0)
            return std::nullopt;
        t = uint32_t(k);
        partial = tiny && !oneBit;
    }
    if (maskValue >= 0) {
        if (oneBit ? maskValue < 128 : maskValue == 0)
            return std::nullopt;
        if (!oneBit && maskValue != 255)
            t = refDiv255(uint64_t(t) * uint32_t(maskValue));
    }
    if (partial) {
        const int s = refSampled(p, dab, px, py);
        if (oneBit) {
            if (s < 128)
                return std::nullopt;
        } else if (p.antialias) {
            t = refDiv255(uint64_t(s) * t);
        } else if (s < 128) {
            return std::nullopt;
        }
    }
    if (p.noise && dither) {
        const uint32_t n = uint32_t(noiseAt(unsigned(px), unsigned(py)));
        if ((full == 255 || oneBit ? t : t >> 8) < n)
            return std::nullopt;
        t = full;
    }
    if (texture && !oneBit)
        t = refDiv255(uint64_t(t) * uint32_t(texture->getPixelWrapped(px, py)));
    return t;
}

} // namespace dab_test
