/*
 * Cuts a grid of points into small textured quads. For each grid cell the splitter evaluates a
 * patch of surface points from the 4 x 4 control points around it, then joins neighbouring patch
 * points into quads with linearly stepped texture coordinates. Border cells use extrapolated
 * control points, so they go through the same arithmetic as inner ones.
 */
#include "transform/mesh_split.h"

#include "draw/polyline_smoothing.h"

#include <algorithm>

namespace vemo {

namespace {

TPointD at(const TMeshGrid& grid, int row, int column)
{
    const TMeshPoint& p = grid[size_t(row)][size_t(column)];
    return TPointD(p.x, p.y);
}

// The control point (i, j), which may lie one step beyond the grid: the
// nearest grid point, continued in a straight line across each edge passed.
TPointD controlPoint(const TMeshGrid& grid, int i, int j)
{
    // The grid needs at least two rows and two columns of equal length, as inner neighbours are
    // read by index below; split checks this before evaluating a patch.
    const int rows = int(grid.size()), cols = int(grid[0].size());
    const int ic = std::clamp(i, 0, rows - 1), jc = std::clamp(j, 0, cols - 1);
    const TPointD p = at(grid, ic, jc);
    TPointD q = p;
    // At a corner two edges apply and their steps add up: with neighbours 10 to the right and 10
    // below, the point at (0, 0) continues to (-10, -10).
    const auto add = [&](const TPointD& inner) {
        q.x += p.x - inner.x;
        q.y += p.y - inner.y;
    };
    if (j < 0)
        add(at(grid, ic, 1));
    if (j >= cols)
        add(at(grid, ic, cols - 2));
    if (i < 0)
        add(at(grid, 1, jc));
    if (i >= rows)
        add(at(grid, rows - 2, jc));
    return q;
}

} // namespace

bool TMeshSplit::evaluatePatch(std::vector<TPointD>& patch, const TMeshGrid& grid, int column,
                               int row) const
{
    const int s = std::max(1, divisions);
    TPointD q[4][4];
    for (int a = 0; a < 4; ++a)
        for (int b = 0; b < 4; ++b)
            q[a][b] = controlPoint(grid, row - 1 + a, column - 1 + b);
    patch.assign(size_t(s + 1) * size_t(s + 1), TPointD());
    const double step = 1.0 / s;
    for (int jj = 0; jj <= s; ++jj) {
        const double t = jj * step;
        for (int kk = 0; kk <= s; ++kk) {
            const double u = kk * step;
            // Four curves along the rows at u give one point each, and a curve down through those
            // at t gives the surface point.
            TPointD h[4];
            for (int a = 0; a < 4; ++a)
                h[a] = catmullRomPoint(q[a][0], q[a][1], q[a][2], q[a][3], u);
            patch[size_t(jj) * size_t(s + 1) + size_t(kk)] =
                catmullRomPoint(h[0], h[1], h[2], h[3], t);
        }
    }
    return true;
}

void TMeshSplit::split(const TMeshGrid& grid, std::vector<TTexQuad>& cells) const
{
    // Emptied before the checks, so a refused grid leaves no cells from an earlier call.
    cells.clear();
    if (divisions < 1 || grid.size() < 2)
        return;
    const size_t cols = grid[0].size();
    for (const auto& r : grid)
        if (r.size() != cols)
            return;
    if (cols < 2)
        return;
    const int s = divisions;
    std::vector<TPointD> patch;
    for (int r = 0; r + 1 < int(grid.size()); ++r)
        for (int c = 0; c + 1 < int(cols); ++c) {
            (void)evaluatePatch(patch, grid, c, r);
            const TMeshPoint& p = grid[size_t(r)][size_t(c)];
            // The steps come from the right and lower neighbours alone, which relies on a regular
            // texture lattice: u from 0 to 64 in 4 divisions steps by 16.
            const double du = (grid[size_t(r)][size_t(c) + 1].u - p.u) / s;
            const double dv = (grid[size_t(r) + 1][size_t(c)].v - p.v) / s;
            const auto point = [&](int k, int m) { return patch[size_t(k) * size_t(s + 1) + size_t(m)]; };
            for (int k = 1; k <= s; ++k)
                for (int m = 0; m < s; ++m) {
                    TTexQuad q;
                    const int corner[4][2] = {{k - 1, m}, {k - 1, m + 1}, {k, m + 1}, {k, m}};
                    for (const auto& km : corner) {
                        const TPointD d = point(km[0], km[1]);
                        (void)q.addVertex(d.x, d.y, p.u + km[1] * du, p.v + km[0] * dv);
                    }
                    cells.push_back(q);
                }
        }
}

} // namespace vemo
