// The symmetry ruler: a drawing repeats once per copy, each point of copy i
// mapped by the ruler. A small value record, copied whole (the paint state
// holds a brush ruler and a fill ruler, the stroke engine a copy of the
// brush ruler).
//
// The centre of rotation and the mirror lines are those of the whole
// document, the point (W / 2, H / 2).
#pragma once

#include "core/rect.h"

#include <cstdint>
#include <vector>

namespace vemo {

class CSymmetryRuler {
public:
    enum TMode : int32_t { kOff = 0, kMirror = 1, kRotational = 2, kGrid = 3 };

    int32_t mode = kOff;
    int32_t mirrorAxis = 0;   // mirror: 0 left-right (x), 1 top-bottom (y)
    int32_t sectorCount = 2;  // rotational: N
    bool kaleidoscope = false; // rotational: a mirrored copy of every sector
    int32_t gridColumns = 2;  // grid: 1..16
    int32_t gridRows = 2;     // grid: 1..16
    bool gridStagger = false; // grid: every other column shifted by half a cell

    CSymmetryRuler() = default;

    void setMode(int m) { mode = m; }
    bool isOff() const { return mode == kOff; }
    bool isMirror() const { return mode == kMirror; }
    bool isRotational() const { return mode == kRotational; }
    bool isGrid() const { return mode == kGrid; }

    // 2 for the mirror; N, or 2N with the kaleidoscope; (C + 2) x (R + 2)
    // for the grid (its cells and a border of one cell); 1 otherwise.
    int copyCount() const;

    int gridColumnCount() const { return gridColumns; }
    int gridRowCount() const { return gridRows; }
    bool gridFlag() const { return gridStagger; }
    // Each count clamped to 1..16.
    void setGridCounts(int columns, int rows);
    void setGridFlag(bool b) { gridStagger = b; }

    // The fields the menus and the overlay painter edit in place.
    int32_t* modeAddress() { return &mirrorAxis; }
    int32_t* countAddress() { return &sectorCount; }
    bool* kaleidoscopeAddress() { return &kaleidoscope; }

    // Maps one point to copy i on a W by H document; the reference point
    // (normally the first point of the stroke) fixes the grid cell.
    void mapPoint(double& x, double& y, int i, int width, int height, const TPointD& reference) const;
    void mapPoints(std::vector<TPointD>& points, int i, int width, int height,
                   const TPointD& reference) const;
    void mapPolylines(std::vector<std::vector<TPointD>>& polylines, int i, int width, int height,
                      const TPointD& reference) const;
};

} // namespace vemo
