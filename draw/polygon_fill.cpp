// The entry points of the polygon fill and its span path.
#include "draw/polygon_fill.h"

#include "draw/polygon_scan.h"
#include "image/tile_rows.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <type_traits>

namespace vemo {

using namespace polygon_detail;

namespace {

// ---- Row operations of the span path, per target kind.

// The tile image's drawHLine, straight into the tiles' rows when every tile
// it would gather is present: the span operation then runs on each tile's
// segment of the row as it would on the gathered row, and storing the row
// back would only copy the segments into the tiles they came from. Anything
// else (an absent tile, whose making drawHLine decides; 1-bit rows; ends
// outside the image) takes drawHLine itself.
template <class T>
void spanInto(CImageTile<T, 128>& im, int x0, int x1, int y,
              typename CImageTile<T, 128>::Pixel value, int opacity)
{
    using Image = CImageTile<T, 128>;
    if constexpr (!std::is_same<T, CImage1>::value) {
        // The unsigned comparison rejects a negative y and a y past the last row in one test. Both
        // x0 and x1 are painted, so x1 must lie strictly below the width.
        if (unsigned(y) < unsigned(im.height) && 0 <= x0 && x0 <= x1 && x1 < im.width) {
            const int r = y >> Image::kTileShift, ty = y & Image::kTileMask;
            // drawHLine gathers up to the tile holding x1 + 1.
            const int c0 = x0 >> Image::kTileShift;
            // With x1 = 127 this gives column 1, so tile 1 must be present too although no pixel
            // in it is painted. The min keeps a span that ends on the last pixel from asking for a
            // column past the last one.
            const int c1 = std::min((x1 + 1) >> Image::kTileShift, im.cols - 1);
            bool present = true;
            for (int c = c0; c <= c1 && present; ++c)
                present = im.tile(c, r) != nullptr;
            if (present) {
                TTileBlendParam<T> p;
                p.op = kBlendNormalOver;
                p.color = value;
                // runWorker has already clamped the opacity to the target's maximum, so converting
                // it to the tile's opacity type comes after the range check.
                p.opacity = TTileOpacity<T>(opacity);
                // One pass per tile. With 128-pixel tiles a span from 100 to 300 becomes 100..127,
                // 128..255 and 256..300, that is 28, 128 and 45 pixels. Since x jumps to end, the
                // first pixel of the next tile, no pixel is blended twice.
                for (int x = x0; x <= x1;) {
                    const int c = x >> Image::kTileShift;
                    const int end = std::min(x1 + 1, (c + 1) * Image::kTileSize);
                    tile_rows_detail::TRowOps<T>::fill(p, im.tile(c, r)->getLine(0, ty),
                                                       x & Image::kTileMask, end - x);
                    x = end;
                }
                return;
            }
        }
    }
    (void)drawHLine(im, x0, x1, y, value, TTileOpacity<T>(opacity));
}
// Takes the real-valued ends as they are, whereas spanInto takes the first and last whole pixel,
// both included.
template <class T>
void spanAAInto(CImageTile<T, 128>& im, double x0, double x1, int y,
                typename CImageTile<T, 128>::Pixel value, int opacity)
{
    (void)drawHLineAA(im, x0, x1, y, value, TTileOpacity<T>(opacity));
}
// The plain images get overloads under the same two names, so fillSpans can be written once for
// every target; here the image's own drawHLine does the whole span.
void spanInto(CImage8& im, int x0, int x1, int y, uint8_t value, int opacity)
{
    (void)im.drawHLine(x0, x1, y, value, opacity);
}
void spanAAInto(CImage8& im, double x0, double x1, int y, uint8_t value, int opacity)
{
    (void)im.drawHLineAA(x0, x1, y, value, opacity);
}
void spanInto(CImage32& im, int x0, int x1, int y, uint32_t colour, int opacity)
{
    (void)im.drawHLine(x0, x1, y, colour, opacity);
}
void spanAAInto(CImage32& im, double x0, double x1, int y, uint32_t colour, int opacity)
{
    (void)im.drawHLineAA(x0, x1, y, colour, opacity);
}

// Scans the rows firstRow..lastRow, both included, in rising order: collect the row's crossings,
// sort them by x, pair them into spans under the fill rule and paint each span. Rows outside the
// target may be asked for; they are scanned but not painted.
template <class Target>
bool fillSpans(const TPolygonFill& fill, Target& target, const TPolygonEdgeList& edges,
               TFillValue<Target> value, int opacity, int firstRow, int lastRow, bool nonZero)
{
    const int w = target.width, h = target.height;
    TKeptTables<TEdgeScan::TTables> tables;
    TEdgeScan scan(edges, *tables);
    TCrossings crossings;
    // A 64-bit counter: the last row may be the largest int.
    for (int64_t row = firstRow; row <= lastRow; ++row) {
        const int r = int(row);
        // A failed collect ends the whole fill, and rows painted before it are not undone.
        if (!scan.collect(double(r), crossings))
            return false;
        // Crossings bound spans in pairs, so an odd number leaves one end without a partner; such
        // a row is left unpainted and the fill goes on.
        if (crossings.count == 0 || (crossings.count & 1) != 0)
            continue;
        sortCrossings(crossings);
        // This test comes after collect on purpose: a record with paint 0, or a row such as -1,
        // still goes through the crossing scan and can still make the fill fail.
        if (!fill.paint || r < 0 || r >= h)
            continue;
        forEachSpan(crossings, nonZero, [&](double left, double right) {
            // Drops spans wholly to the left or right of the target, and spans of zero width,
            // which the rule below would otherwise widen to one pixel.
            if (right < 0.0 || left >= double(w) || left == right)
                return;
            // Clamping comes before the conversions to int: it keeps huge coordinates within int
            // range, and with left at 0 or more the truncation below rounds down.
            left = std::max(left, 0.0);
            right = std::min(right, double(w));
            if (fill.antialiasX) {
                spanAAInto(target, left, right, r, value, opacity);
                return;
            }
            // Pixels whose centres the span covers; a span narrower than a
            // pixel still paints the one nearest to it.
            const int a = int(left + 0.5), b = int(right + 0.5);
            // The last pixel is included, hence b - 1. A span from 2.3 to 5.6 gives a = 2 and b =
            // 6 and paints 2..5; one from 3.1 to 3.3 gives 3 for both and paints pixel 3.
            spanInto(target, a, b > a ? b - 1 : a, r, value, opacity);
        });
    }
    return true;
}

// ---- Entry points

// Where a polygon's rows lie: the smallest and largest y, each truncated
// toward zero and kept within [-1, height] (which decides the same tests
// without overflowing int). False when a coordinate is not a finite number.
bool polygonRows(const TPointList& points, int height, int& minRow, int& maxRow)
{
    // The first point replaces both zeros, so they survive only for an empty list, which the
    // callers rule out by asking for three points first.
    double lo = 0.0, hi = 0.0;
    for (size_t i = 0; i < points.size(); ++i) {
        const TPointD& p = points[i];
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            return false;
        if (i == 0 || p.y < lo)
            lo = p.y;
        if (i == 0 || p.y > hi)
            hi = p.y;
    }
    // The range is tested on the double, because converting an out-of-range double to int is
    // undefined. For a height of 100, -0.4 gives 0, -7.9 gives -1 and 1e12 gives 100.
    auto row = [height](double y) {
        const double t = std::trunc(y);
        return t < -1.0 ? -1 : (t > double(height) ? height : int(t));
    };
    minRow = row(lo);
    maxRow = row(hi);
    return true;
}

// Whether a polygon with these rows reaches the target's rows.
bool rowsOverlap(int minRow, int maxRow, int height)
{
    // The clamped values are enough here: a polygon wholly above ends with maxRow = -1 and fails
    // the second test, one starting at or below the bottom has minRow = height and fails the
    // first. A height of 0 never overlaps.
    return std::max(0, minRow) < height && maxRow >= 0;
}

// The polygon's edges, apart from those wholly above or below the target.
void addEdges(const TPointList& points, int height, TPolygonEdgeList& edges)
{
    const size_t n = points.size();
    const double h = double(height);
    for (size_t i = 0; i < n; ++i) {
        const TPointD* a = &points[i];
        // The last point is joined to point 0, which closes the polygon. The table keeps these
        // addresses, so the point list must stay in place until the worker returns.
        const TPointD* b = &points[i + 1 < n ? i + 1 : 0];
        // Only y decides. Edges beyond the left or right side stay in, because their crossings
        // still pair with those inside the target and count towards the winding.
        if ((a->y < 0.0 && b->y < 0.0) || (a->y > h && b->y > h))
            continue;
        (void)edges.add(a, b);
    }
}

template <class Target>
bool runWorker(const TPolygonFill& fill, Target& target, const TPolygonEdgeList& edges,
               TFillValue<Target> value, int opacity, int firstRow, int lastRow)
{
    // Clamped once here, so both paths receive an opacity within the target's own range.
    opacity = std::clamp(opacity, 0, maxFillOpacity<Target>());
    // The rule becomes a yes or no at this point: every value other than even-odd selects the
    // nonzero worker.
    const bool nonZero = fill.fillRule != kFillRuleEvenOdd;
    const int a = firstRow, b = lastRow;
    if (fill.isPlain())
        return nonZero ? fillPolygonSpansNonZero(&fill, target, edges, value, opacity, a, b)
                       : fillPolygonSpansEvenOdd(&fill, target, edges, value, opacity, a, b);
    return nonZero ? fillPolygonCoverageNonZero(&fill, target, edges, value, opacity, a, b)
                   : fillPolygonCoverageEvenOdd(&fill, target, edges, value, opacity, a, b);
}

const TPolygonFill& recordOrDefault(const TPolygonFill* fill)
{
    // A null record means the defaults: even-odd, no antialiasing and no kernel, mask or texture,
    // so such a fill takes the span path. The shared object is const and is initialised once, even
    // with several threads.
    static const TPolygonFill kDefault;
    return fill ? *fill : kDefault;
}

// A fill's edge table, kept for the next fill (see TKeptTables).
struct TEdgeTables {
    TPolygonEdgeList list;
    void trim()
    {
        // The decision rests on the edges now in the list: up to 4096 the storage is kept for
        // reuse, above that it is freed so that one huge polygon does not hold its memory. Either
        // way the list ends up empty.
        if (list.size() > 4096)
            list.release();
        else
            list.clear();
    }
};

template <class Target>
bool fillOne(const TPolygonFill* fill, Target& target, const TPointList& points,
             TFillValue<Target> value, int opacity)
{
    if (points.size() < 3)
        return false;
    const int h = target.height;
    int minRow = 0, maxRow = 0;
    // The order matters: polygonRows sets minRow and maxRow, and rowsOverlap reads them only if it
    // succeeded.
    if (!polygonRows(points, h, minRow, maxRow) || !rowsOverlap(minRow, maxRow, h))
        return false;
    // The tables come from std::vector; running out of memory for them
    // fails the fill instead of leaving through an exception.
    try {
        TKeptTables<TEdgeTables> tables;
        TPolygonEdgeList& edges = tables->list;
        edges.clear();
        // Each point starts at most one edge, so this reservation suffices and addEdges never has
        // to grow the list.
        edges.reserve(points.size());
        addEdges(points, h, edges);
        const int top = std::max(0, minRow);
        // The range is widened by one row on each side. Rows 10..20 become 9..21; a polygon
        // covering a target of height 100 gets -1..100, and the span path scans those two outer
        // rows without painting them.
        return runWorker(recordOrDefault(fill), target, edges, value, opacity, top - 1,
                         std::min(maxRow, h - 1) + 1);
    } catch (const std::bad_alloc&) {
        return false;
    }
}

template <class Target>
bool fillList(const TPolygonFill* fill, Target& target, const TPointLists& polygons,
              TFillValue<Target> value, int opacity)
{
    const int h = target.height;
    try {
        TKeptTables<TEdgeTables> tables;
        TPolygonEdgeList& edges = tables->list;
        edges.clear();
        size_t total = 0;
        // Polygons skipped later are counted too, so the total is an upper bound for the edges.
        for (const TPointList& p : polygons)
            total += p.size();
        edges.reserve(total);
        bool any = false;
        int top = 0, bottom = 0;
        for (const TPointList& points : polygons) {
            int minRow = 0, maxRow = 0;
            // A rejected polygon is skipped before addEdges, so none of its edges, non-finite ones
            // included, reach the shared table, and its rows do not widen the range.
            if (points.size() < 3 || !polygonRows(points, h, minRow, maxRow)
                || !rowsOverlap(minRow, maxRow, h))
                continue;
            addEdges(points, h, edges);
            // The first accepted polygon sets the range and later ones extend it; taking the min
            // with the initial 0 would pull the top of every list up to row 0.
            top = any ? std::min(top, minRow) : minRow;
            bottom = any ? std::max(bottom, maxRow) : maxRow;
            any = true;
        }
        // If no polygon was accepted, the worker still runs, with an empty table, and its result
        // is returned; fillOne returns false in that case.
        return runWorker(recordOrDefault(fill), target, edges, value, opacity,
                         std::max(0, top) - 1, std::min(bottom, h - 1) + 1);
    } catch (const std::bad_alloc&) {
        return false;
    }
}

} // namespace

// ---- The span workers

template <class Target>
bool fillPolygonSpansEvenOdd(const TPolygonFill* fill, Target& target,
                             const TPolygonEdgeList& edges, TFillValue<Target> value, int opacity,
                             int firstRow, int lastRow)
{
    // The record is dereferenced unchecked, so fill must not be null; runWorker passes the address
    // of a record that recordOrDefault has already chosen.
    return fillSpans(*fill, target, edges, value, opacity, firstRow, lastRow, false);
}

template <class Target>
bool fillPolygonSpansNonZero(const TPolygonFill* fill, Target& target,
                             const TPolygonEdgeList& edges, TFillValue<Target> value, int opacity,
                             int firstRow, int lastRow)
{
    return fillSpans(*fill, target, edges, value, opacity, firstRow, lastRow, true);
}

// The worker templates are defined in this source file, so explicit instantiations give other
// source files something to link against. A further target type needs its own line in the list
// below.
#define VEMO_POLYGON_SPAN_WORKERS(Target)                                                          \
    template bool fillPolygonSpansEvenOdd<Target>(const TPolygonFill*, Target&,                    \
                                                  const TPolygonEdgeList&, TFillValue<Target>,     \
                                                  int, int, int);                                  \
    template bool fillPolygonSpansNonZero<Target>(const TPolygonFill*, Target&,                    \
                                                  const TPolygonEdgeList&, TFillValue<Target>,     \
                                                  int, int, int);
VEMO_POLYGON_SPAN_WORKERS(CImageTile1)
VEMO_POLYGON_SPAN_WORKERS(CImageTile8)
VEMO_POLYGON_SPAN_WORKERS(CImageTile16)
VEMO_POLYGON_SPAN_WORKERS(CImageTile32)
VEMO_POLYGON_SPAN_WORKERS(CImageTile64)
VEMO_POLYGON_SPAN_WORKERS(CImage8)
VEMO_POLYGON_SPAN_WORKERS(CImage32)
#undef VEMO_POLYGON_SPAN_WORKERS

// ---- Entry points

bool fillPolygonTile1(const TPolygonFill* fill, CImageTile<CImage1, 128>& target,
                      const TPointList& points, uint8_t value, int opacity)
{
    // This and the following entry points only fix the target type, from which the value type and
    // the opacity limit follow; all checks happen in fillOne and fillList.
    return fillOne(fill, target, points, value, opacity);
}
bool fillPolygonsTile1(const TPolygonFill* fill, CImageTile<CImage1, 128>& target,
                       const TPointLists& polygons, uint8_t value, int opacity)
{
    return fillList(fill, target, polygons, value, opacity);
}
bool fillPolygonTile8(const TPolygonFill* fill, CImageTile<CImage8, 128>& target,
                      const TPointList& points, uint8_t value, int opacity)
{
    return fillOne(fill, target, points, value, opacity);
}
bool fillPolygonsTile8(const TPolygonFill* fill, CImageTile<CImage8, 128>& target,
                       const TPointLists& polygons, uint8_t value, int opacity)
{
    return fillList(fill, target, polygons, value, opacity);
}
bool fillPolygonTile16(const TPolygonFill* fill, CImageTile<CImage16, 128>& target,
                       const TPointList& points, uint16_t value, int opacity)
{
    // The opacity scale changes with the target: 255 is full strength on an 8-bit tile but only
    // about 0.4 percent of the 65535 used here.
    return fillOne(fill, target, points, value, opacity);
}
bool fillPolygonsTile16(const TPolygonFill* fill, CImageTile<CImage16, 128>& target,
                        const TPointLists& polygons, uint16_t value, int opacity)
{
    return fillList(fill, target, polygons, value, opacity);
}
bool fillPolygonTile32(const TPolygonFill* fill, CImageTile<CImage32, 128>& target,
                       const TPointList& points, uint32_t colour, int opacity)
{
    return fillOne(fill, target, points, colour, opacity);
}
bool fillPolygonsTile32(const TPolygonFill* fill, CImageTile<CImage32, 128>& target,
                        const TPointLists& polygons, uint32_t colour, int opacity)
{
    return fillList(fill, target, polygons, colour, opacity);
}
bool fillPolygonTile64(const TPolygonFill* fill, CImageTile<CImage64, 128>& target,
                       const TPointList& points, uint64_t colour, int opacity)
{
    return fillOne(fill, target, points, colour, opacity);
}
bool fillPolygonsTile64(const TPolygonFill* fill, CImageTile<CImage64, 128>& target,
                        const TPointLists& polygons, uint64_t colour, int opacity)
{
    return fillList(fill, target, polygons, colour, opacity);
}
bool fillPolygonImage8(const TPolygonFill* fill, CImage8& target, const TPointList& points,
                       uint8_t value, int opacity)
{
    return fillOne(fill, target, points, value, opacity);
}
bool fillPolygonsImage8(const TPolygonFill* fill, CImage8& target, const TPointLists& polygons,
                        uint8_t value, int opacity)
{
    return fillList(fill, target, polygons, value, opacity);
}
bool fillPolygonImage32(const TPolygonFill* fill, CImage32& target, const TPointList& points,
                        uint32_t colour, int opacity)
{
    return fillOne(fill, target, points, colour, opacity);
}
bool fillPolygonsImage32(const TPolygonFill* fill, CImage32& target, const TPointLists& polygons,
                         uint32_t colour, int opacity)
{
    // All polygons go into one edge table and are scanned once, so overlapping rings are resolved
    // by the fill rule; separate single fills would blend the overlap twice.
    return fillList(fill, target, polygons, colour, opacity);
}

} // namespace vemo
