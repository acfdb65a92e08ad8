/*
 * Builds a grid of projectively placed points inside a convex quad and returns its cells. The
 * split sets the four outer corners, then halves from coarse to fine: each level reads corners
 * that earlier steps wrote and has splitCell fill in the centre and the edge midpoints. Positions
 * come from line crossings and texture coordinates from plain averages. The output list is touched
 * only after the whole grid has succeeded.
 */
#include "transform/perspective.h"

#include "core/numeric.h"

#include <cmath>

namespace vemo {

namespace {

constexpr double kPerspectiveTwoPi = 6.283185307179586;
// Directions closer than this (in degrees) count as equal, or as vertical.
constexpr double kAngleTolerance = 0.05;

// Direction from the second point to the first, in [0, 2 pi).
double segmentAngle(const TSegment& s)
{
    double a = safeAtan2(s.y1 - s.y2, s.x1 - s.x2);
    if (a < 0.0)
        a += kPerspectiveTwoPi;
    // A tiny negative angle plus 2 pi can round up to 2 pi itself; this brings it back to 0 and
    // keeps the range half open.
    if (a >= kPerspectiveTwoPi)
        a -= kPerspectiveTwoPi;
    return a;
}

void snapOne(TSegment& s)
{
    // Both 90 and 270 are tested because the direction depends on which end comes first: for
    // (100.05, 0) and (100, 100) it is about 270.03 degrees, so x1 becomes 100.
    const double d = radToDeg(segmentAngle(s));
    if (std::fabs(d - 90.0) < kAngleTolerance || std::fabs(d - 270.0) < kAngleTolerance)
        s.x1 = s.x2;
}

// Only directions that agree count: opposite segments are not parallel, and
// the difference is not wrapped around 0 degrees.
bool isParallel(const TSegment& p, const TSegment& q)
{
    return std::fabs(radToDeg(segmentAngle(p) - segmentAngle(q))) < kAngleTolerance;
}

// The vanishing point of two opposite edges. Parallel edges have none; a
// point along their summed direction from the centre gives the line through
// the centre that the construction needs.
bool vanishingPoint(const TSegment& a, const TSegment& b, const TPointD& centre, TPointD& out)
{
    if (isParallel(a, b)) {
        // Upright edges 100 long, given top to bottom, around a centre of (50, 50) give (50,
        // -150); only the direction from the centre matters.
        out = TPointD(centre.x + (a.x1 - a.x2) + (b.x1 - b.x2),
                      centre.y + (a.y1 - a.y2) + (b.y1 - b.y2));
        return true;
    }
    return a.lineIntersectionPoint(b, out);
}

TPointD mean(const TPointD& a, const TPointD& b)
{
    return TPointD((a.x + b.x) * 0.5, (a.y + b.y) * 0.5);
}

} // namespace

void TPerspectiveSplit::snapVertical(TSegment& a, TSegment& b)
{
    snapOne(a);
    snapOne(b);
}

bool TPerspectiveSplit::splitCell(const TPointD& tlIn, const TPointD& trIn, const TPointD& blIn,
                                  const TPointD& brIn, TPointD& centre, TPointD& top,
                                  TPointD& bottom, TPointD& left, TPointD& right)
{
    // Copies, so that outputs may share storage with the corners.
    const TPointD tl = tlIn, tr = trIn, bl = blIn, br = brIn;

    // With corners (25, 0), (75, 0), (0, 100) and (100, 100) the diagonals cross at (50, 33.3),
    // nearer the shorter top edge. The left and right midpoints then fall at (16.7, 33.3) and
    // (83.3, 33.3).
    TSegment d1 = TSegment::fromPoints(tl, br), d2 = TSegment::fromPoints(tr, bl);
    snapVertical(d1, d2);
    TPointD c;
    if (!d1.lineIntersectionPoint(d2, c))
        return false;
    centre = c;

    // Both edges run top to bottom, and the next pair left to right, because the parallel test
    // accepts matching directions alone.
    TSegment e1 = TSegment::fromPoints(tl, bl), e2 = TSegment::fromPoints(tr, br);
    snapVertical(e1, e2);
    TPointD v1;
    if (!vanishingPoint(e1, e2, c, v1))
        return false;

    const TSegment r1 = TSegment::fromPoints(c, v1);
    TSegment t1 = TSegment::fromPoints(tl, tr), t2 = TSegment::fromPoints(bl, br);
    snapVertical(t1, t2);
    if (!r1.lineIntersectionPoint(t1, top))
        return false;
    if (!r1.lineIntersectionPoint(t2, bottom))
        return false;

    TPointD v2;
    if (!vanishingPoint(t1, t2, c, v2))
        return false;
    const TSegment r2 = TSegment::fromPoints(c, v2);
    if (!r2.lineIntersectionPoint(e1, left))
        return false;
    return r2.lineIntersectionPoint(e2, right);
}

bool TPerspectiveSplit::split(const TTexQuad& quad, std::vector<TTexQuad>& cells) const
{
    std::vector<TPointD> corners(4);
    for (int i = 0; i < 4; ++i)
        corners[size_t(i)] = TPointD(quad.vertices[i].x, quad.vertices[i].y);
    if (isPolygonConvex(corners) != 1)
        return false;

    const int L = levels <= 0 ? 0 : (levels > kMaxLevels ? kMaxLevels : levels);
    const int N = 1 << L;
    const size_t side = size_t(N) + 1;
    std::vector<TPointD> pos(side * side), tex(side * side);
    auto at = [side](int r, int c) { return size_t(r) * side + size_t(c); };
    const int cornerCell[4][2] = {{0, 0}, {0, N}, {N, N}, {N, 0}};
    for (int i = 0; i < 4; ++i) {
        const TTexVertex& v = quad.vertices[i];
        const size_t k = at(cornerCell[i][0], cornerCell[i][1]);
        pos[k] = TPointD(v.x, v.y);
        tex[k] = TPointD(v.u, v.v);
    }

    for (int level = 0; level < L; ++level) {
        // s is half the current cell's side in grid steps: for 3 levels it goes 4, 2, 1 while
        // perSide goes 1, 2, 4.
        const int s = N >> (level + 1), perSide = 1 << level;
        for (int j = 0; j < perSide; ++j) {
            for (int k = 0; k < perSide; ++k) {
                const int r = 2 * s * j, c = 2 * s * k;
                const size_t tl = at(r, c), tr = at(r, c + 2 * s);
                const size_t bl = at(r + 2 * s, c), br = at(r + 2 * s, c + 2 * s);
                const size_t mid = at(r + s, c + s), top = at(r, c + s);
                const size_t bottom = at(r + 2 * s, c + s), left = at(r + s, c);
                const size_t right = at(r + s, c + 2 * s);
                // The texture divides evenly.
                tex[top] = mean(tex[tl], tex[tr]);
                tex[bottom] = mean(tex[bl], tex[br]);
                tex[left] = mean(tex[tl], tex[bl]);
                tex[right] = mean(tex[tr], tex[br]);
                // Takes u from the top edge and v from the left one, which is the centre when the
                // texture area is an upright rectangle.
                tex[mid] = TPointD((tex[tl].x + tex[tr].x) * 0.5, (tex[tl].y + tex[bl].y) * 0.5);
                // Cells on either side of an edge write its midpoint to the same grid slot and the
                // later result stays, so the finished quads share their corners.
                if (!splitCell(pos[tl], pos[tr], pos[bl], pos[br], pos[mid], pos[top],
                               pos[bottom], pos[left], pos[right]))
                    return false;
            }
        }
    }

    cells.reserve(cells.size() + size_t(N) * size_t(N));
    for (int i = 0; i < N; ++i) {
        for (int j = 0; j < N; ++j) {
            TTexQuad cell;
            const size_t order[4] = {at(i, j), at(i, j + 1), at(i + 1, j + 1), at(i + 1, j)};
            for (size_t k : order)
                (void)cell.addVertex(pos[k].x, pos[k].y, tex[k].x, tex[k].y);
            cells.push_back(cell);
        }
    }
    return true;
}

} // namespace vemo
