// What the span and coverage workers of the polygon fill share: the target
// kinds with their value types and opacity scales, the crossings of one
// sampled line with the rule that turns them into spans, and the workers'
// declarations (instantiated once per target kind in polygon_fill.cpp and
// polygon_coverage.cpp). Internal to draw/polygon_*.
#pragma once

#include "draw/polygon_fill.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace vemo {
namespace polygon_detail {

// A scanline with this many crossings ends the fill with false.
constexpr int kMaxCrossings = 256;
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

// Tables a fill needs for its rows, kept per thread for the next fill: a
// shape drawn band by band is a fill per band, and taking the tables from
// the heap each time was a good part of a small fill's cost. A fill that
// finds them taken (one inside another on the same thread) has its own.
// T::trim() lets go of storage grown beyond what is worth keeping.
template <class T>
class TKeptTables {
public:
    TKeptTables()
    {
        TSlot& s = slot();
        if (!s.busy) {
            s.busy = true;
            m_tables = &s.tables;
        } else {
            m_own.reset(new T());
            m_tables = m_own.get();
        }
    }
    ~TKeptTables()
    {
        if (m_own)
            return;
        m_tables->trim();
        slot().busy = false;
    }
    TKeptTables(const TKeptTables&) = delete;
    TKeptTables& operator=(const TKeptTables&) = delete;

    T& operator*() { return *m_tables; }
    T* operator->() { return m_tables; }

private:
    struct TSlot {
        T tables;
        bool busy = false;
    };
    static TSlot& slot()
    {
        thread_local TSlot s;
        return s;
    }

    T* m_tables = nullptr;
    std::unique_ptr<T> m_own;
};

// A vector emptied, its storage freed when it holds more than `keep`
// elements' worth.
template <class V>
void trimTable(V& v, size_t keep)
{
    if (v.capacity() > keep)
        V().swap(v);
    else
        v.clear();
}

// The crossings of one sampled line, with the down flag of each edge and
// its place in the edge table (which orders equal crossings).
struct TCrossings {
    double x[kMaxCrossings];
    uint32_t edge[kMaxCrossings];
    uint8_t down[kMaxCrossings];
    int count = 0;
};

// The edges of a fill in the order the scan meets them: sorted once by
// their top, and an active list that takes an edge in when the sampled
// lines reach its top and drops it when they pass its bottom. Each edge is
// held as TPolygonEdgeList::crossingAt reads it (its y range, the end with
// the smaller y, the slope), so that a line reads no point; horizontal
// edges never cross and are left out. The crossings of a line are those of
// every edge of the table whose closed y range holds the line, as refilling
// an active list from the table every few rows would find them.
class TEdgeScan {
private:
    struct TEdge {
        double lo, hi; // the y range, ends included
        double px, py; // the end with the smaller y
        double slope;
        uint32_t index; // place in the edge table
        uint8_t down;
    };

public:
    // The scan's own tables (TKeptTables keeps them for the next scan).
    struct TTables {
        std::vector<TEdge> edges; // by top, then table order
        std::vector<TEdge> live;
        void trim()
        {
            trimTable(edges, 4096);
            trimTable(live, 4096);
        }
    };

    TEdgeScan(const TPolygonEdgeList& edges, TTables& tables)
        : m_edges(tables.edges), m_live(tables.live)
    {
        const int n = edges.size();
        m_edges.clear();
        m_live.clear();
        m_edges.reserve(size_t(n));
        for (int i = 0; i < n; ++i) {
            const TPolygonEdge& e = edges.edge(i);
            const double ay = e.a->y, by = e.b->y;
            if (ay == by)
                continue;
            TEdge t;
            t.lo = ay < by ? ay : by;
            t.hi = ay < by ? by : ay;
            const TPointD* p = ay > by ? e.b : e.a;
            t.px = p->x;
            t.py = p->y;
            t.slope = (e.b->x - e.a->x) / (by - ay);
            t.index = uint32_t(i);
            t.down = by > ay ? 1 : 0;
            m_edges.push_back(t);
        }
        std::sort(m_edges.begin(), m_edges.end(), [](const TEdge& u, const TEdge& v) {
            return u.lo < v.lo || (u.lo == v.lo && u.index < v.index);
        });
        m_live.reserve(m_edges.size());
    }

    // collect() for the n sub-rows of pixel row r, sub-row j at y = r +
    // (j + 0.5) * step, into out[0..n); false as soon as one is. One call
    // a row, so that the lines' common work stays in this loop.
    bool collectRow(int r, int n, double step, TCrossings* out)
    {
        for (int j = 0; j < n; ++j) {
            const double y = double(r) + (double(j) + 0.5) * step;
            if (!collect(y, out[j]))
                return false;
        }
        return true;
    }

    // The crossings of the line y (plus the scan offset), in no particular
    // order (sortCrossings orders them). The lines of one scan must come
    // in increasing order. False when the count reaches the limit; the scan
    // is then over.
    __attribute__((always_inline)) bool collect(double y, TCrossings& out)
    {
        const double line = y + kPolygonScanOffset;
        while (m_next < m_edges.size() && m_edges[m_next].lo <= line)
            m_live.push_back(m_edges[m_next++]);
        // The live list and the count in locals: the stores into `out`
        // could otherwise be taken to change them, and every edge of every
        // sub-row would read them again.
        TEdge* const live = m_live.data();
        const size_t n = m_live.size();
        int count = 0;
        size_t keep = 0;
        for (size_t i = 0; i < n; ++i) {
            const TEdge& e = live[i];
            if (!(line <= e.hi))
                continue; // passed: no later line meets it
            if (keep != i)
                live[keep] = e;
            ++keep;
            double x = e.px + e.slope * (line - e.py);
            // An edge so steep that its slope overflowed can give inf x 0
            // here; such a crossing has no place on the line.
            if (std::isnan(x))
                continue;
            if (x < -kFarCrossing)
                x = -kFarCrossing;
            else if (x > kFarCrossing)
                x = kFarCrossing;
            out.x[count] = x;
            out.edge[count] = e.index;
            out.down[count] = e.down;
            if (++count >= kMaxCrossings) {
                out.count = count;
                return false;
            }
        }
        out.count = count;
        m_live.resize(keep);
        return true;
    }

private:
    std::vector<TEdge>& m_edges; // by top, then table order
    size_t m_next = 0;           // the first edge not yet taken in
    std::vector<TEdge>& m_live;
};

// Ascending, equal crossings in edge-table order (the order in which the
// table meets them, kept by stable adjacent exchanges); the down flags move
// along. Rows hold few crossings and neighbouring rows nearly the same
// order, so insertion is quick.
inline void sortCrossings(TCrossings& c)
{
    for (int i = 1; i < c.count; ++i) {
        const double x = c.x[i];
        const uint32_t e = c.edge[i];
        const uint8_t d = c.down[i];
        int j = i;
        while (j > 0 && (c.x[j - 1] > x || (c.x[j - 1] == x && c.edge[j - 1] > e))) {
            c.x[j] = c.x[j - 1];
            c.edge[j] = c.edge[j - 1];
            c.down[j] = c.down[j - 1];
            --j;
        }
        c.x[j] = x;
        c.edge[j] = e;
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
