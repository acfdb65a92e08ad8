// What changed in an image, cell by cell.
//
// The image is cut into square cells (128 pixels unless told otherwise).
// Painting code marks rectangles; each touched cell remembers that it is
// dirty and the union of the marked parts that fell inside it. Consumers then
// ask for the change in the shape they need: one bounding box, one rectangle
// per cell, runs along a row, touching cells merged, or only the cells not
// handed out before. Grids do no locking; one owner at a time.
//
// A plain rectangle list with a running bounding box sits beside the grid.
#pragma once

#include "core/rect.h"

#include <cstdint>
#include <vector>

namespace vemo {

struct TDirtyCell {
    bool dirty = false;    // marked since the last clear
    bool reported = false; // handed out by takeNewDirtyCells / takeMergedDirtyRects
    TRect rect;            // union of the marks inside this cell and the grid; null if none
};

class CDirtyGrid {
public:
    static constexpr int kDefaultCellSize = 128;

    // 128 by 128 pixels in one 128-pixel cell, clean.
    CDirtyGrid();
    // resize(width, height, cellSize, true). A cell size below 1 leaves an
    // empty grid: 0 by 0 pixels, no cells, clean.
    CDirtyGrid(int width, int height, int cellSize = kDefaultCellSize);

    CDirtyGrid(const CDirtyGrid&) = default;
    CDirtyGrid& operator=(const CDirtyGrid&) = default;

    // A cell size below 1 changes nothing (true). When the geometry differs,
    // it is taken (negative sizes as 0), the cells are rebuilt and cleared;
    // with the same geometry the grid is cleared only when force is set.
    // False when the cell table cannot be had: the grid is then empty (0 by
    // 0, no cells) and clean, so every mark is ignored.
    bool resize(int width, int height, int cellSize, bool force);

    // Every cell clean, not reported, no rectangle.
    void clear();
    // Cell (col, row) back to zero; ignored outside the grid.
    void clearCell(int col, int row);
    // Element index of the cell vector back to zero; returns it, or null when
    // index is outside the vector. The pointer is the grid's.
    TDirtyCell* resetCellAt(int index);

    // The grid becomes an exact copy of other.
    void copyFrom(const CDirtyGrid& other) { *this = other; }

    int width() const { return m_width; }
    int height() const { return m_height; }
    int cols() const { return m_cols; }
    int rows() const { return m_rows; }
    int cellSize() const { return m_cellSize; }

    // The cell at (col, row), or null outside the grid. The pointer is the
    // grid's and stays valid until the next resize.
    TDirtyCell* cell(int col, int row);
    const TDirtyCell* cell(int col, int row) const;
    // Row-major: cell (col, row) is element col + row * cols.
    const std::vector<TDirtyCell>& cells() const { return m_cells; }

    // The cell's full rectangle; the last column and row may reach past the
    // grid's width and height.
    TRect cellRect(int col, int row) const
    {
        return TRect(rect_detail::clampToInt(int64_t(col) * m_cellSize),
                     rect_detail::clampToInt(int64_t(row) * m_cellSize), m_cellSize, m_cellSize);
    }

    // ---- Marking

    // Marks cell (col, row) dirty and, with r, unites its rectangle with r
    // clipped to the cell and the grid. Ignored outside the grid.
    void markCell(int col, int row, const TRect* r);
    // Same as markCell; kept for callers that pass unchecked indices.
    void markCellChecked(int col, int row, const TRect* r);
    // Marks every cell r touches (a zero-sized r off the cell lines touches
    // the one cell around it, which becomes dirty without a rectangle). A
    // null r marks nothing; parts outside the grid are dropped.
    void markRect(const TRect& r);
    void markRectXYWH(int x, int y, int width, int height) { markRect(TRect(x, y, width, height)); }
    // Marks every stored rectangle of other (other may be this grid).
    void markFrom(const CDirtyGrid& other);

    // ---- Queries. All lists run row by row from the top, left to right.

    bool isClean() const;
    // Union of the full rectangles of the dirty cells; null when clean.
    TRect dirtyCellBounds() const;
    void dirtyCellBounds(TRect& out) const { out = dirtyCellBounds(); }
    // Union of the stored rectangles of the dirty cells; null when clean.
    TRect dirtyBounds() const;
    void dirtyBounds(TRect& out) const { out = dirtyBounds(); }

    // The full rectangle of every dirty cell (out is emptied first).
    void getDirtyCells(std::vector<TRect>& out) const;
    // Like getDirtyCells, but only cells not reported before; those become
    // reported.
    void takeNewDirtyCells(std::vector<TRect>& out);
    // takeNewDirtyCells when onlyNew, else getDirtyCells.
    void getCells(std::vector<TRect>& out, bool onlyNew);
    // The new dirty cells (which become reported), touching cells merged in
    // one greedy pass; the result covers exactly those cells.
    void takeMergedDirtyRects(std::vector<TRect>& out);

    // The non-null stored rectangle of every dirty cell.
    std::vector<TRect> dirtyRects() const;
    void dirtyRects(std::vector<TRect>& out) const;
    // Per row, the stored rectangles of consecutive dirty cells united into
    // runs; a clean cell or a dirty one without a rectangle ends a run.
    std::vector<TRect> rowMergedRects() const;
    void rowMergedRects(std::vector<TRect>& out) const;
    // rowMergedRects when rowMerged, else dirtyRects.
    std::vector<TRect> dirtyRectList(bool rowMerged) const;

    // How much of the dirty bounding box the stored rectangles fill, 0..100
    // (truncated; overlaps count twice); 100 when clean or the box is empty.
    // Chooses between one bounding repaint and a repaint per piece.
    int dirtyPercent() const;

private:
    int m_width = kDefaultCellSize;
    int m_height = kDefaultCellSize;
    int m_cols = 1;
    int m_rows = 1;
    int m_cellSize = kDefaultCellSize;
    bool m_allClean = true;
    std::vector<TDirtyCell> m_cells = std::vector<TDirtyCell>(1);

    void markCellUnchecked(int col, int row, const TRect* r);
};

// Rectangles in the order added, with their running bounding box.
struct TRectList {
    TRect bounds;            // union of everything added
    std::vector<TRect> rects;

    // Appends r and grows bounds; a null r is ignored.
    void add(const TRect& r);
    // add of each element in order (safe with the list's own vector).
    void addAll(const std::vector<TRect>& list);
    void clear()
    {
        bounds.clear();
        rects.clear();
    }

    // Cuts the list along a grid of cellW by cellH cells over width by
    // height: for each cell, row by row and left to right, the union of the
    // list's parts inside the cell (clipped to width by height), when any.
    // Empty when cellW or cellH is below 1.
    std::vector<TRect> cellUnions(int width, int height, int cellW, int cellH) const;
};

// Outcome codes of subtractRect.
enum TSubtractCode {
    kSubtractNullRect = -1, // r is null: nothing appended
    kSubtractNothing = 0,   // s is null: r appended whole
    kSubtractEqual = 1,     // s equals r: nothing left
    kSubtractApart = 2,     // s lies wholly apart, not even sharing an edge: r appended
    kSubtractTouching = 3,  // s only shares an edge or corner: r appended
    kSubtractCovered = 4,   // s contains r: nothing left
    kSubtractPieces = 5     // s overlaps r: the parts of r outside s appended
};

// Appends to out what is left of r after taking s away: at most four
// rectangles (the band above s, the band below s, then the parts left and
// right of s between them). code receives the case. True when something was
// appended.
bool subtractRect(const TRect& r, const TRect& s, std::vector<TRect>& out, int& code);

} // namespace vemo
