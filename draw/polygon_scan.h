// What the span and coverage workers of the polygon fill share: the target
// kinds with their value types and opacity scales, the crossings of one
// sampled line with the rule that turns them into spans, and the workers'
// declarations (instantiated once per target kind in polygon_fill.cpp and
// polygon_coverage.cpp). Internal to draw/polygon_*.
#pragma once

#include "draw/polygon_fill.h"

#include <cmath>
#include <cstdint>

namespace vemo {
namespace polygon_detail {

// A scanline with this many crossings ends the fill with false.
constexpr int kMaxCrossings = 256;
// The active list is refilled every this many rows, from the band of the
// rows up to the next refill.
constexpr int kActiveBand = 16;
// Crossings are kept inside this range so that every later conversion to
// int is defined; no image reaches that far, so nothing painted changes.
constexpr double kFarCrossing = 1073741824.0; // 2^30

// Value type and opacity scale of each target kind.
template <class Target>
struct TFillTarget;

template <class T>
struct TFillTarget<CImageTile<T, 128>> {
    using Value = typename CImageTile<T, 128>::Pixel;
    static constexpr bool kWide = sizeof(Value) == 2 || sizeof(Value) == 8;
};
template <>
struct TFillTarget<CImage8> {
    using Value = uint8_t;
    static constexpr bool kWide = false;
};
template <>
struct TFillTarget<CImage32> {
    using Value = uint32_t;
    static constexpr bool kWide = false;
};

template <class Target>
using TFillValue = typename TFillTarget<Target>::Value;

template <class Target>
constexpr int maxFillOpacity()
{
    return TFillTarget<Target>::kWide ? 65535 : 255;
}

// The crossings of one sampled line, with the down flag of each edge.
struct TCrossings {
    double x[kMaxCrossings];
    uint8_t down[kMaxCrossings];
    int count = 0;
};

// Refills the active list at the first row and on every 16th row.
inline void refreshActive(const TPolygonEdgeList& edges, TPolygonEdgeList& active, int row,
                          bool first)
{
    if (!first && (row & (kActiveBand - 1)) != 0)
        return;
    active.clear();
    edges.collectActive(active, double(row), double(kActiveBand));
    active.prepare();
}

// The crossings of the line y (plus the scan offset) with the active edges,
// in list order. False when the count reaches the limit.
inline bool collectCrossings(const TPolygonEdgeList& active, double y, TCrossings& out)
{
    out.count = 0;
    const int n = active.size();
    for (int i = 0; i < n; ++i) {
        double x = 0.0;
        if (!active.crossingAt(i, y, x))
            continue;
        if (x < -kFarCrossing)
            x = -kFarCrossing;
        else if (x > kFarCrossing)
            x = kFarCrossing;
        out.x[out.count] = x;
        out.down[out.count] = active.isDown(i) ? 1 : 0;
        if (++out.count >= kMaxCrossings)
            return false;
    }
    return true;
}

// Ascending, equal crossings keeping their order (what passes of adjacent
// exchanges give); the down flags move along. Rows hold few crossings and
// neighbouring rows nearly the same order, so insertion is quick.
inline void sortCrossings(TCrossings& c)
{
    for (int i = 1; i < c.count; ++i) {
        const double x = c.x[i];
        const uint8_t d = c.down[i];
        int j = i;
        while (j > 0 && c.x[j - 1] > x) {
            c.x[j] = c.x[j - 1];
            c.down[j] = c.down[j - 1];
            --j;
        }
        c.x[j] = x;
        c.down[j] = d;
    }
}

// Calls fn(left, right) for every span of the sorted crossings. Even-odd:
// the pairs (x0, x1), (x2, x3), ... (a last odd crossing is left over).
// Nonzero: the neighbouring pairs inside which the winding number is not 0,
// a pair that starts exactly where the previous one ended joined to it:
// where the winding steps from one non-zero value to another the fill goes
// on, and one span paints the pixel there at its true coverage (two spans
// would mix two partial ends, a seam; starting the second at the pixel's
// left edge would over-cover it when the first also starts inside it).
template <class F>
void forEachSpan(const TCrossings& c, bool nonZero, F&& fn)
{
    if (!nonZero) {
        for (int k = 1; k < c.count; k += 2)
            fn(c.x[k - 1], c.x[k]);
        return;
    }
    int winding = 0;
    bool open = false;
    double left = 0.0, right = 0.0;
    for (int k = 1; k < c.count; ++k) {
        winding += c.down[k - 1] ? 1 : -1;
        if (winding == 0)
            continue;
        if (open && c.x[k - 1] == right) {
            right = c.x[k];
            continue;
        }
        if (open)
            fn(left, right);
        left = c.x[k - 1];
        right = c.x[k];
        open = true;
    }
    if (open)
        fn(left, right);
}

} // namespace polygon_detail

// ---- The workers: (record, target, edge table, value, opacity in the
// target's scale, first row, last row) -> bool. The record is never null.

template <class Target>
bool fillPolygonSpansEvenOdd(const TPolygonFill* fill, Target& target,
                             const TPolygonEdgeList& edges,
                             polygon_detail::TFillValue<Target> value, int opacity, int firstRow,
                             int lastRow);
template <class Target>
bool fillPolygonSpansNonZero(const TPolygonFill* fill, Target& target,
                             const TPolygonEdgeList& edges,
                             polygon_detail::TFillValue<Target> value, int opacity, int firstRow,
                             int lastRow);
template <class Target>
bool fillPolygonCoverageEvenOdd(const TPolygonFill* fill, Target& target,
                                const TPolygonEdgeList& edges,
                                polygon_detail::TFillValue<Target> value, int opacity,
                                int firstRow, int lastRow);
template <class Target>
bool fillPolygonCoverageNonZero(const TPolygonFill* fill, Target& target,
                                const TPolygonEdgeList& edges,
                                polygon_detail::TFillValue<Target> value, int opacity,
                                int firstRow, int lastRow);

} // namespace vemo
