/*
 * Records changed areas as a row-major vector of cells and turns them into rectangle lists on
 * request. Marks end in markCellUnchecked, which flags the cell, stores the clipped part and drops
 * m_allClean. The queries look at m_allClean first and scan the cells when it is false. The take
 * functions also set the reported flag, so their result depends on earlier calls until a clear.
 * TRectList and subtractRect work on plain rectangles and share no state with the grid.
 */
#include "image/dirty_grid.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <new>

namespace vemo {

CDirtyGrid::CDirtyGrid() = default;

CDirtyGrid::CDirtyGrid(int width, int height, int cellSize)
    : m_width(0), m_height(0), m_cols(0), m_rows(0), m_cells()
{
    // A refused cell size keeps 128 so that later marks never divide by 0.
    resize(width, height, cellSize, true);
}

bool CDirtyGrid::resize(int width, int height, int cellSize, bool force)
{
    if (cellSize < 1)
        return true;
    width = std::max(width, 0);
    height = std::max(height, 0);
    // After a failed allocation the stored size is 0 by 0, so a repeated request for the large
    // size does not match here and is tried again.
    if (width == m_width && height == m_height && cellSize == m_cellSize) {
        if (force)
            clear();
        return true;
    }

    // In 64 bits: width + cellSize - 1 and cols * rows overflow an int for
    // large sizes and small cells.
    const int64_t cols = (int64_t(width) + cellSize - 1) / cellSize;
    // Rounds up: 300 pixels in cells of 128 give (300 + 127) / 128 = 3, the last cell lying partly
    // outside.
    const int64_t rows = (int64_t(height) + cellSize - 1) / cellSize;
    const int64_t count = cols * rows;
    bool ok = count <= INT_MAX;
    if (ok) {
        try {
            std::vector<TDirtyCell> cells(static_cast<size_t>(count));
            m_cells.swap(cells);
        } catch (const std::bad_alloc&) {
            ok = false;
        }
    }
    if (!ok) {
        std::vector<TDirtyCell>().swap(m_cells);
        m_width = m_height = m_cols = m_rows = 0;
        m_cellSize = cellSize;
        m_allClean = true;
        return false;
    }
    m_width = width;
    m_height = height;
    m_cellSize = cellSize;
    m_cols = int(cols);
    m_rows = int(rows);
    // The new cells are already blank; the call is needed for m_allClean, which may still be false
    // from marks on the old cells.
    clear();
    return true;
}

void CDirtyGrid::clear()
{
    std::fill(m_cells.begin(), m_cells.end(), TDirtyCell());
    m_allClean = true;
}

// m_allClean stays as it is, even if this was the last dirty cell; isClean then finds out by
// scanning.
void CDirtyGrid::clearCell(int col, int row)
{
    if (TDirtyCell* c = cell(col, row))
        *c = TDirtyCell();
}

TDirtyCell* CDirtyGrid::resetCellAt(int index)
{
    if (index < 0 || size_t(index) >= m_cells.size())
        return nullptr;
    m_cells[size_t(index)] = TDirtyCell();
    return &m_cells[size_t(index)];
}

// Writing dirty through the returned pointer does not lower m_allClean, so the queries would still
// take a grid flagged clean as clean; markCell does both.
TDirtyCell* CDirtyGrid::cell(int col, int row)
{
    // Both axes are tested, because a column equal to m_cols would otherwise land on the first
    // cell of the next row.
    if (col < 0 || row < 0 || col >= m_cols || row >= m_rows)
        return nullptr;
    return &m_cells[size_t(col) + size_t(row) * size_t(m_cols)];
}

const TDirtyCell* CDirtyGrid::cell(int col, int row) const
{
    return const_cast<CDirtyGrid*>(this)->cell(col, row);
}

// ---- Marking

void CDirtyGrid::markCellUnchecked(int col, int row, const TRect* r)
{
    TDirtyCell& c = m_cells[size_t(col) + size_t(row) * size_t(m_cols)];
    // reported is left alone, so a cell already handed out does not count as new when marked again
    // before a clear.
    c.dirty = true;
    m_allClean = false;
    if (r) {
        TRect part;
        // Clipped to the grid as well as the cell: in a grid 300 pixels wide, column 2 spans 256
        // to 383 but stores at most 256 to 299.
        part.setIntersection(cellRect(col, row), TRect(m_width, m_height));
        part.setIntersection(part, *r);
        c.rect.unite(part);
    }
}

void CDirtyGrid::markCell(int col, int row, const TRect* r)
{
    // Negative indices are refused here as well: a caller's slip must not
    // write before the cell vector.
    if (col < 0 || row < 0 || col >= m_cols || row >= m_rows)
        return;
    markCellUnchecked(col, row, r);
}

void CDirtyGrid::markCellChecked(int col, int row, const TRect* r)
{
    markCell(col, row, r);
}

void CDirtyGrid::markRect(const TRect& r)
{
    if (r.isNull())
        return;
    // c is turned into cell units while r stays in pixels for the clipping later. With cells of
    // 128, pixels 100 to 159 mark column 0 with 100 to 127 and column 1 with 128 to 159.
    TRect c = r;
    c.toCells(m_cellSize);
    // Only the cells inside the grid: a huge rectangle costs no more than
    // the grid itself.
    const int64_t col0 = std::max<int64_t>(c.x, 0);
    const int64_t row0 = std::max<int64_t>(c.y, 0);
    const int64_t col1 = std::min<int64_t>(c.right64(), m_cols);
    const int64_t row1 = std::min<int64_t>(c.bottom64(), m_rows);
    // The limits above make each index valid, which markCellUnchecked relies on.
    for (int64_t i = row0; i < row1; ++i)
        for (int64_t j = col0; j < col1; ++j)
            markCellUnchecked(int(j), int(i), &r);
}

void CDirtyGrid::markFrom(const CDirtyGrid& other)
{
    // The rectangles are in pixels, so the two cell sizes may differ. Dirty cells without a
    // rectangle are not carried over.
    const std::vector<TRect> rects = other.dirtyRects();
    for (const TRect& r : rects)
        markRect(r);
}

// ---- Queries

bool CDirtyGrid::isClean() const
{
    if (m_allClean)
        return true;
    for (const TDirtyCell& c : m_cells)
        if (c.dirty)
            return false;
    return true;
}

TRect CDirtyGrid::dirtyCellBounds() const
{
    TRect out;
    if (m_allClean)
        return out;
    for (int row = 0; row < m_rows; ++row)
        for (int col = 0; col < m_cols; ++col)
            if (m_cells[size_t(col) + size_t(row) * size_t(m_cols)].dirty)
                out.unite(cellRect(col, row));
    return out;
}

TRect CDirtyGrid::dirtyBounds() const
{
    TRect out;
    if (m_allClean)
        return out;
    for (const TDirtyCell& c : m_cells)
        if (c.dirty)
            out.unite(c.rect);
    return out;
}

void CDirtyGrid::getDirtyCells(std::vector<TRect>& out) const
{
    out.clear();
    if (m_allClean)
        return;
    for (int row = 0; row < m_rows; ++row)
        for (int col = 0; col < m_cols; ++col)
            if (m_cells[size_t(col) + size_t(row) * size_t(m_cols)].dirty)
                out.push_back(cellRect(col, row));
}

void CDirtyGrid::takeNewDirtyCells(std::vector<TRect>& out)
{
    out.clear();
    if (m_allClean)
        return;
    for (int row = 0; row < m_rows; ++row)
        for (int col = 0; col < m_cols; ++col) {
            TDirtyCell& c = m_cells[size_t(col) + size_t(row) * size_t(m_cols)];
            if (c.dirty && !c.reported) {
                c.reported = true;
                out.push_back(cellRect(col, row));
            }
        }
}

void CDirtyGrid::getCells(std::vector<TRect>& out, bool onlyNew)
{
    if (onlyNew)
        takeNewDirtyCells(out);
    else
        getDirtyCells(out);
}

void CDirtyGrid::takeMergedDirtyRects(std::vector<TRect>& out)
{
    out.clear();
    if (m_allClean)
        return;
    std::vector<TRect> fresh;
    takeNewDirtyCells(fresh);
    // One greedy pass: a cell joins the first rectangle it touches. On the
    // cell grid the touch rule accepts only shared edges of equal length, so
    // every union stays exactly the cells it was made of.
    for (const TRect& c : fresh) {
        // Rectangles already in out are not merged with one another. Four dirty cells of 128 in a
        // square give two rectangles of 256 by 128: the first cell of the lower row does not match
        // the full lower edge of the upper pair and starts its own.
        auto it = std::find_if(out.begin(), out.end(), [&c](const TRect& o) { return c.touches(o); });
        if (it != out.end())
            it->unite(c);
        else
            out.push_back(c);
    }
}

void CDirtyGrid::dirtyRects(std::vector<TRect>& out) const
{
    out.clear();
    if (m_allClean)
        return;
    for (const TDirtyCell& c : m_cells)
        if (c.dirty && !c.rect.isNull())
            out.push_back(c.rect);
}

std::vector<TRect> CDirtyGrid::dirtyRects() const
{
    std::vector<TRect> out;
    dirtyRects(out);
    return out;
}

void CDirtyGrid::rowMergedRects(std::vector<TRect>& out) const
{
    out.clear();
    if (m_allClean)
        return;
    for (int row = 0; row < m_rows; ++row) {
        TRect run;
        for (int col = 0; col < m_cols; ++col) {
            const TDirtyCell& c = m_cells[size_t(col) + size_t(row) * size_t(m_cols)];
            if (c.dirty && !c.rect.isNull()) {
                // The union can cover unmarked pixels: pixel rows 0 to 9 in one cell and 100 to
                // 109 in the next give a run from 0 to 109.
                run.unite(c.rect);
                continue;
            }
            if (!run.isNull())
                out.push_back(run);
            run.clear();
        }
        // A run that reaches the last column has no cell after it to end it, so it is stored here.
        if (!run.isNull())
            out.push_back(run);
    }
}

std::vector<TRect> CDirtyGrid::rowMergedRects() const
{
    std::vector<TRect> out;
    rowMergedRects(out);
    return out;
}

std::vector<TRect> CDirtyGrid::dirtyRectList(bool rowMerged) const
{
    return rowMerged ? rowMergedRects() : dirtyRects();
}

int CDirtyGrid::dirtyPercent() const
{
    if (m_allClean)
        return 100;
    const TRect u = dirtyBounds();
    if (u.area() == 0)
        return 100;
    // 64 bits: the summed areas of a large image times 100 overflow an int.
    int64_t sum = 0;
    for (const TDirtyCell& c : m_cells)
        if (c.dirty && !c.rect.isNull())
            sum += c.rect.area();
    return int(sum * 100 / u.area());
}

// ---- TRectList

void TRectList::add(const TRect& r)
{
    if (r.isNull())
        return;
    // Both members change together: cellUnions skips cells outside bounds, so a rectangle pushed
    // straight into rects could be missed there.
    rects.push_back(r);
    bounds.unite(r);
}

void TRectList::addAll(const std::vector<TRect>& list)
{
    // The list may be rects itself, which add can reallocate during the loop.
    const std::vector<TRect> copy = list;
    for (const TRect& r : copy)
        add(r);
}

std::vector<TRect> TRectList::cellUnions(int width, int height, int cellW, int cellH) const
{
    std::vector<TRect> out;
    if (cellW < 1 || cellH < 1 || width <= 0 || height <= 0 || rects.empty())
        return out;
    const int64_t cols = (int64_t(width) + cellW - 1) / cellW;
    const int64_t rows = (int64_t(height) + cellH - 1) / cellH;
    // Cells outside the list's bounds can hold nothing; skip them.
    const TRect area = intersectRects(bounds, TRect(width, height));
    if (area.isNull())
        return out;
    // area starts at 0 or more, so this division rounds down. An area from x 100 to 300 with cells
    // of 128 gives columns 0 up to, but not including, (300 + 127) / 128 = 3.
    const int64_t col0 = area.x / cellW;
    const int64_t row0 = area.y / cellH;
    const int64_t col1 = std::min<int64_t>((area.right64() + cellW - 1) / cellW, cols);
    const int64_t row1 = std::min<int64_t>((area.bottom64() + cellH - 1) / cellH, rows);
    for (int64_t row = row0; row < row1; ++row)
        for (int64_t col = col0; col < col1; ++col) {
            const TRect cellRect =
                intersectRects(TRect(int(col * cellW), int(row * cellH), cellW, cellH), TRect(width, height));
            TRect u;
            for (const TRect& r : rects)
                u.unite(intersectRects(r, cellRect));
            if (!u.isNull())
                out.push_back(u);
        }
    return out;
}

// ---- subtractRect

bool subtractRect(const TRect& r, const TRect& s, std::vector<TRect>& out, int& code)
{
    if (r.isNull()) {
        code = kSubtractNullRect;
        return false;
    }
    if (s.isNull()) {
        code = kSubtractNothing;
        out.push_back(r);
        return true;
    }
    if (s == r) {
        code = kSubtractEqual;
        return false;
    }
    // Strict comparisons let a shared edge through: with r ending at 10, s starting at 10 reaches
    // the touching case below, and s starting at 11 is apart.
    if (s.right64() < r.x || s.x > r.right64() || s.bottom64() < r.y || s.y > r.bottom64()) {
        code = kSubtractApart;
        out.push_back(r);
        return true;
    }
    const TRect common = intersectRects(r, s);
    if (common.isNull()) {
        code = kSubtractTouching;
        out.push_back(r);
        return true;
    }
    if (common == r) {
        code = kSubtractCovered;
        return false;
    }
    code = kSubtractPieces;
    const int64_t top = common.y - int64_t(r.y);
    const int64_t bottom = r.bottom64() - common.bottom64();
    const int64_t left = common.x - int64_t(r.x);
    const int64_t right = r.right64() - common.right64();
    // For r = (0, 0, 10, 10) and s = (2, 3, 4, 5) the pieces are (0, 0, 10, 3), (0, 8, 10, 2), (0,
    // 3, 2, 5) and (6, 3, 4, 5). r must not refer to an element of out, whose storage may move
    // between the appends.
    if (top > 0)
        out.push_back(TRect(r.x, r.y, r.width, int(top)));
    if (bottom > 0)
        out.push_back(TRect(r.x, common.bottom(), r.width, int(bottom)));
    if (left > 0)
        out.push_back(TRect(r.x, common.y, int(left), common.height));
    if (right > 0)
        out.push_back(TRect(common.right(), common.y, int(right), common.height));
    // common lies inside r and differs from it, so at least one piece was appended.
    return true;
}

} // namespace vemo
