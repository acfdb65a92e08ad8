// The smooth mesh transform: a grid of dragged points turned into small
// textured cells on the bicubic surface through every grid point.
//
// The source side of the grid is a regular lattice (each grid cell an
// axis-aligned rectangle of texture); the destination side is the grid of
// points, and between them the surface follows uniform Catmull-Rom curves
// along both axes. Each grid cell is cut into divisions by divisions planar
// cells whose corners lie on that surface and whose texture coordinates
// divide the grid cell's rectangle evenly. Beyond the grid's edges the
// missing control points continue the last segment in a straight line, so a
// grid still on its lattice gives cells equal to their texture and the
// surface passes through every point. Cells come grid row by grid row,
// grid cell by grid cell, small row by small row, in the corner order of
// the quads (top left, top right, bottom right, bottom left).
#pragma once

#include "core/rect.h"
#include "transform/tex_quad.h"

#include <vector>

namespace vemo {

// A grid point: destination position (x, y) and texture position (u, v).
struct TMeshPoint {
    double x = 0, y = 0, u = 0, v = 0;
};

// Rows from the top, points from the left; every row as long as row 0.
using TMeshGrid = std::vector<std::vector<TMeshPoint>>;

struct TMeshSplit {
    int divisions = 1; // small cells along each side of a grid cell

    // cells emptied, then (rows - 1)(columns - 1) divisions^2 cells
    // appended; nothing for fewer than two rows or columns or divisions
    // below 1.
    void split(const TMeshGrid& grid, std::vector<TTexQuad>& cells) const;
    // The (divisions + 1)^2 surface points of the grid cell whose top-left
    // point is (column, row), row by row; patch is resized to fit.
    bool evaluatePatch(std::vector<TPointD>& patch, const TMeshGrid& grid, int column,
                       int row) const;
};

} // namespace vemo
