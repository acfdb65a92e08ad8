/*
 * Pins down how a grid of square cells records changed areas of an image, and how rectangle lists
 * and rectangle subtraction behave beside it. A mark is clipped to the grid and split along cell
 * lines, and a touched cell keeps the bounds of its marked part, the dirty flag and a reported
 * flag. Queries read that state as whole cells, as stored parts or as merged runs, while the take
 * calls also set the reported flag, so the order of marks, takes and clears decides what comes out
 * next. Expected rectangles are written as x, y, width, height.
 */
#include "image/dirty_grid.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <set>
#include <utility>
#include <vector>

namespace {

using vemo::CDirtyGrid;
using vemo::TRect;
using vemo::TRectList;

// Rectangles as arrays, so that failures print the four numbers.
using R = std::array<int, 4>;

R r4(const TRect& r)
{
    return {r.x, r.y, r.width, r.height};
}

std::vector<R> r4s(const std::vector<TRect>& v)
{
    std::vector<R> out;
    for (const TRect& r : v)
        out.push_back(r4(r));
    return out;
}

std::vector<R> dirtyCells(const CDirtyGrid& g)
{
    std::vector<TRect> v;
    g.getDirtyCells(v);
    return r4s(v);
}

// Marks cell (col, row) of a 128-pixel grid across its whole area.
void markWholeCell(CDirtyGrid& g, int col, int row)
{
    g.markRectXYWH(col * 128, row * 128, 128, 128);
}

TEST(DirtyGrid, DefaultGridKeepsTheMarkedPartOfItsCell)
{
    CDirtyGrid g;
    EXPECT_EQ(g.cols(), 1);
    EXPECT_EQ(g.rows(), 1);
    EXPECT_TRUE(g.isClean());
    EXPECT_TRUE(g.dirtyBounds().isNull());

    g.markRectXYWH(10, 10, 5, 5);
    EXPECT_FALSE(g.isClean());
    // The cell queries answer with the whole 128-pixel cell, while the bounds and rectangle
    // queries keep the 5 by 5 part that was marked.
    EXPECT_EQ(dirtyCells(g), (std::vector<R>{{0, 0, 128, 128}}));
    EXPECT_EQ(r4(g.dirtyBounds()), (R{10, 10, 5, 5}));
    EXPECT_EQ(r4(g.dirtyCellBounds()), (R{0, 0, 128, 128}));
    EXPECT_EQ(r4s(g.dirtyRects()), (std::vector<R>{{10, 10, 5, 5}}));
}

TEST(DirtyGrid, MarksAreClippedToCellsAndGrid)
{
    CDirtyGrid g(300, 200, 128);
    ASSERT_EQ(g.cols(), 3);
    ASSERT_EQ(g.rows(), 2);

    // The mark spans x 250 to 350 and y 150 to 250. Clipped to 300 by 200 it ends at 300 and 200,
    // and the cell line at x = 256 cuts it into widths of 6 and 44, both 50 high and both in row
    // 1.
    g.markRectXYWH(250, 150, 100, 100);
    EXPECT_EQ(dirtyCells(g), (std::vector<R>{{128, 128, 128, 128}, {256, 128, 128, 128}}));
    EXPECT_EQ(r4(g.cell(1, 1)->rect), (R{250, 150, 6, 50}));
    EXPECT_EQ(r4(g.cell(2, 1)->rect), (R{256, 150, 44, 50}));
    EXPECT_FALSE(g.cell(2, 0)->dirty);
    EXPECT_EQ(r4(g.dirtyBounds()), (R{250, 150, 50, 50}));
    // Full cell rectangles are not clipped to the grid.
    EXPECT_EQ(r4(g.dirtyCellBounds()), (R{128, 128, 256, 128}));
}

TEST(DirtyGrid, OutsideMarksAndIndicesAreIgnored)
{
    CDirtyGrid g(300, 200, 128);
    // The part inside the grid ends at -50 + 100 = 50 and -60 + 100 = 40, so the stored rectangle
    // is 50 by 40 from the origin.
    g.markRectXYWH(-50, -60, 100, 100);
    EXPECT_EQ(dirtyCells(g), (std::vector<R>{{0, 0, 128, 128}}));
    EXPECT_EQ(r4(g.cell(0, 0)->rect), (R{0, 0, 50, 40}));

    // Indices outside the grid, negative ones included, change nothing.
    const TRect r(0, 0, 10, 10);
    g.markCell(-1, 0, &r);
    g.markCell(0, -1, &r);
    g.markCell(3, 0, &r);
    g.markCellChecked(-1, -1, &r);
    g.clearCell(-1, 5);
    EXPECT_EQ(dirtyCells(g), (std::vector<R>{{0, 0, 128, 128}}));
    EXPECT_EQ(g.cell(-1, 0), nullptr);
    EXPECT_EQ(g.cell(3, 0), nullptr);
    EXPECT_EQ(g.cell(0, 2), nullptr);
    EXPECT_EQ(g.resetCellAt(-1), nullptr);
    // resetCellAt takes one running index; 3 columns by 2 rows give 0 to 5, so 6 is the first one
    // outside.
    EXPECT_EQ(g.resetCellAt(6), nullptr);
    ASSERT_NE(g.resetCellAt(0), nullptr);
    EXPECT_FALSE(g.cell(0, 0)->dirty);

    // Far away or enormous rectangles: no wrap, only the grid's cells.
    CDirtyGrid h(300, 200, 128);
    h.markRectXYWH(INT_MAX - 10, 0, 10, 10);
    h.markRectXYWH(INT_MIN, INT_MIN, 100, 100);
    EXPECT_TRUE(h.isClean());
    // INT_MIN / 2 + INT_MAX is 1073741823, so this rectangle starts far left of and above the grid
    // and ends far beyond it, and it must reach the six cells without visiting billions of
    // imaginary ones.
    h.markRectXYWH(INT_MIN / 2, INT_MIN / 2, INT_MAX, INT_MAX);
    EXPECT_EQ(dirtyCells(h).size(), 6u);
    EXPECT_EQ(r4(h.dirtyBounds()), (R{0, 0, 300, 200}));
}

TEST(DirtyGrid, ZeroSizedMarks)
{
    CDirtyGrid g(300, 200, 128);
    g.markRect(TRect());
    EXPECT_TRUE(g.isClean());
    // On a cell line a zero-sized rectangle touches no cell.
    g.markRectXYWH(128, 0, 0, 0);
    EXPECT_TRUE(g.isClean());
    // Inside a cell it makes that cell dirty without a rectangle.
    g.markRectXYWH(5, 5, 0, 0);
    EXPECT_FALSE(g.isClean());
    EXPECT_EQ(dirtyCells(g), (std::vector<R>{{0, 0, 128, 128}}));
    EXPECT_TRUE(g.cell(0, 0)->rect.isNull());
    EXPECT_TRUE(g.dirtyRects().empty());
    EXPECT_TRUE(g.dirtyBounds().isNull());
    // With no stored rectangle there is no area to divide by, and the answer is 100, the same as
    // for a clean grid.
    EXPECT_EQ(g.dirtyPercent(), 100);
}

TEST(DirtyGrid, TakenCellsStayReportedUntilCleared)
{
    CDirtyGrid g(300, 200, 128);
    g.markRectXYWH(130, 10, 5, 5);
    std::vector<TRect> v;
    g.takeNewDirtyCells(v);
    EXPECT_EQ(r4s(v), (std::vector<R>{{128, 0, 128, 128}}));

    // The cell is still dirty and already reported, so a further mark in it does not make it new.
    // The empty result also shows that the output vector is replaced, not appended to.
    g.markRectXYWH(140, 10, 5, 5);
    g.takeNewDirtyCells(v);
    EXPECT_TRUE(v.empty());
    // With true the reported cells are left out; with false the dirty cell is listed whether
    // reported or not.
    g.getCells(v, true);
    EXPECT_TRUE(v.empty());
    g.getCells(v, false);
    EXPECT_EQ(r4s(v), (std::vector<R>{{128, 0, 128, 128}}));
    std::vector<TRect> merged;
    // The merge shares the reported flag with takeNewDirtyCells, so a cell taken by one is not
    // handed out again by the other.
    g.takeMergedDirtyRects(merged);
    EXPECT_TRUE(merged.empty());

    // A new cell comes out alone; a cleared cell is new again.
    g.markRectXYWH(0, 150, 5, 5);
    g.takeNewDirtyCells(v);
    EXPECT_EQ(r4s(v), (std::vector<R>{{0, 128, 128, 128}}));
    // Clearing drops the reported flag along with the dirty one, which is what lets the next mark
    // bring the cell out again.
    g.clearCell(1, 0);
    g.markRectXYWH(140, 10, 5, 5);
    g.takeNewDirtyCells(v);
    EXPECT_EQ(r4s(v), (std::vector<R>{{128, 0, 128, 128}}));
}

TEST(DirtyGrid, MergedRectsJoinEqualEdgesOnly)
{
    struct Case {
        std::vector<std::pair<int, int>> cells;
        std::vector<R> merged;
    };
    // A run grows to the right first and grows downwards only when it is one cell wide. So the 2
    // by 2 block gives two rows instead of one square, and in the third case (0, 0) has no right
    // neighbour, takes (0, 1) below it and leaves (1, 1) on its own.
    const Case cases[] = {
        {{{0, 0}, {1, 0}, {0, 1}, {1, 1}}, {{0, 0, 256, 128}, {0, 128, 256, 128}}},
        {{{0, 0}, {0, 1}}, {{0, 0, 128, 256}}},
        {{{0, 0}, {0, 1}, {1, 1}}, {{0, 0, 128, 256}, {128, 128, 128, 128}}},
        {{{0, 0}, {1, 0}, {3, 0}}, {{0, 0, 256, 128}, {384, 0, 128, 128}}},
        // The run (0..2, 0) does not take (1, 1): their edges differ.
        {{{0, 0}, {1, 0}, {2, 0}, {1, 1}}, {{0, 0, 384, 128}, {128, 128, 128, 128}}},
    };
    for (const Case& c : cases) {
        CDirtyGrid g(512, 512, 128);
        for (auto [col, row] : c.cells)
            markWholeCell(g, col, row);
        std::vector<TRect> out;
        g.takeMergedDirtyRects(out);
        EXPECT_EQ(r4s(out), c.merged) << "first case cell " << c.cells.front().first;
        // The cells were reported by the merge.
        g.takeNewDirtyCells(out);
        EXPECT_TRUE(out.empty());
    }
}

TEST(DirtyGrid, MergedRectsCoverExactlyTheDirtyCells)
{
    // Irregular patterns on an 8 by 8 grid: the merged rectangles never
    // overlap, never cover a clean cell and miss no dirty one.
    for (unsigned seed = 1; seed <= 40; ++seed) {
        CDirtyGrid g(1024, 1024, 128);
        std::set<std::pair<int, int>> dirty;
        unsigned x = seed;
        for (int i = 0; i < 64; ++i) {
            // The arithmetic generator is seeded by the loop counter, so a failing seed repeats
            // the same pattern on the next run; about a third of the cells become dirty.
            x = x * 1103515245u + 12345u;
            if ((x >> 16) % 3 == 0) {
                dirty.insert({i % 8, i / 8});
                markWholeCell(g, i % 8, i / 8);
            }
        }
        std::vector<TRect> out;
        g.takeMergedDirtyRects(out);
        std::set<std::pair<int, int>> covered;
        // Merged rectangles lie on cell lines, so dividing by 128 gives back cell indices. An
        // insert that finds its cell already present reveals an overlap, and comparing the two
        // sets afterwards catches both missed and surplus cells.
        for (const TRect& r : out)
            for (int row = r.y / 128; row < r.bottom() / 128; ++row)
                for (int col = r.x / 128; col < r.right() / 128; ++col)
                    EXPECT_TRUE(covered.insert({col, row}).second) << "overlap, seed " << seed;
        EXPECT_EQ(covered, dirty) << "seed " << seed;
    }
}

TEST(DirtyGrid, RowMergedRunsBreakAtCleanAndRectlessCells)
{
    CDirtyGrid g(512, 256, 128);
    g.markRectXYWH(10, 10, 10, 10);   // cell 0
    g.markRectXYWH(130, 20, 10, 10);  // cell 1
    g.markRectXYWH(400, 30, 10, 10);  // cell 3
    g.markRectXYWH(10, 130, 10, 10);  // row 1: cell 0
    g.markRectXYWH(200, 200, 0, 0);   // row 1: cell 1, no rectangle
    g.markRectXYWH(260, 140, 10, 10); // row 1: cell 2
    // Cells 0 and 1 join into the union of their marks, x 10 to 140 and y 10 to 30, hence 130 by
    // 20. Clean cell 2 ends that run, and in row 1 the dirty cell without a rectangle ends the run
    // just as a clean one would.
    EXPECT_EQ(r4s(g.rowMergedRects()), (std::vector<R>{{10, 10, 130, 20},
                                                       {400, 30, 10, 10},
                                                       {10, 130, 10, 10},
                                                       {260, 140, 10, 10}}));
    EXPECT_EQ(r4s(g.dirtyRectList(true)), r4s(g.rowMergedRects()));
    EXPECT_EQ(r4s(g.dirtyRectList(false)), r4s(g.dirtyRects()));
    // Six marks give five rectangles, because the zero-sized one stores none.
    EXPECT_EQ(g.dirtyRects().size(), 5u);
}

TEST(DirtyGrid, DirtyPercent)
{
    CDirtyGrid g(300, 200, 128);
    EXPECT_EQ(g.dirtyPercent(), 100);
    g.markRectXYWH(0, 0, 10, 10);
    // This mark ends at x = 256 and so stays inside cell 1. The two stored areas of 100 each are
    // measured against the bounds around them, 256 by 10, and 7.8 is cut to 7.
    g.markRectXYWH(246, 0, 10, 10);
    EXPECT_EQ(g.dirtyPercent(), 7); // 100 * 200 / 2560

    // Areas of a large image times 100 do not overflow.
    CDirtyGrid big(32000, 32000, 128);
    // The area is 1,024,000,000 pixels, which still fits 32 bits, but 100 times that does not.
    big.markRectXYWH(0, 0, 32000, 32000);
    EXPECT_EQ(big.dirtyPercent(), 100);
}

TEST(DirtyGrid, ResizeClearsOnlyWhenAskedOrChanged)
{
    CDirtyGrid g(300, 200, 128);
    g.markRectXYWH(10, 10, 5, 5);
    std::vector<TRect> v;
    g.takeNewDirtyCells(v);

    // With unchanged sizes and no request to clear, both the dirty and the reported flags survive
    // the call.
    EXPECT_TRUE(g.resize(300, 200, 128, false));
    EXPECT_TRUE(g.cell(0, 0)->dirty);
    EXPECT_TRUE(g.cell(0, 0)->reported);

    g.resize(300, 200, 128, true);
    EXPECT_TRUE(g.isClean());
    EXPECT_FALSE(g.cell(0, 0)->reported);

    g.markRectXYWH(10, 10, 5, 5);
    g.resize(300, 200, 0, true); // refused cell size: nothing happens
    EXPECT_FALSE(g.isClean());
    EXPECT_EQ(g.cellSize(), 128);

    // A new cell size drops the marks even though clearing was not asked for, since they belong to
    // cells that no longer exist. 300 / 64 and 200 / 64 round up to 5 columns and 4 rows.
    g.resize(300, 200, 64, false);
    EXPECT_TRUE(g.isClean());
    EXPECT_EQ(g.cols(), 5);
    EXPECT_EQ(g.rows(), 4);
    EXPECT_EQ(g.cells().size(), 20u);

    // Negative sizes count as 0: no cells, every mark ignored.
    g.resize(-500, -500, 128, false);
    EXPECT_EQ(g.width(), 0);
    EXPECT_EQ(g.cols(), 0);
    EXPECT_TRUE(g.cells().empty());
    g.markRectXYWH(-600, -600, 1000, 1000);
    EXPECT_TRUE(g.isClean());

    // A cell table too big to index is refused and leaves an empty grid.
    EXPECT_FALSE(g.resize(INT_MAX, INT_MAX, 1, false));
    EXPECT_EQ(g.cols(), 0);
    EXPECT_TRUE(g.cells().empty());
    g.markRectXYWH(0, 0, 10, 10);
    EXPECT_TRUE(g.isClean());

    // The constructor treats a cell size of 0 as an empty grid: width and height become 0 too, not
    // the 100 passed in.
    const CDirtyGrid empty(100, 100, 0);
    EXPECT_EQ(empty.width(), 0);
    EXPECT_EQ(empty.height(), 0);
    EXPECT_TRUE(empty.cells().empty());
    EXPECT_TRUE(empty.isClean());
}

TEST(DirtyGrid, CopiesAnswerLikeTheSourceAndStayApart)
{
    CDirtyGrid g(300, 200, 128);
    g.markRectXYWH(250, 150, 100, 100);
    g.markRectXYWH(3, 4, 5, 6);

    CDirtyGrid copy;
    copy.copyFrom(g);
    EXPECT_FALSE(copy.isClean());
    EXPECT_EQ(r4(copy.dirtyBounds()), r4(g.dirtyBounds()));
    EXPECT_EQ(dirtyCells(copy), dirtyCells(g));
    EXPECT_EQ(r4s(copy.dirtyRects()), r4s(g.dirtyRects()));

    CDirtyGrid assigned(10, 10, 4);
    // The target starts with another size and cell size; assignment must take over the source's
    // layout as well as its marks.
    assigned = g;
    EXPECT_EQ(assigned.cols(), 3);
    EXPECT_EQ(r4s(assigned.rowMergedRects()), r4s(g.rowMergedRects()));

    // Clearing the copy must not reach the source, so the two cannot share cell storage.
    copy.clear();
    EXPECT_FALSE(g.isClean());
}

TEST(DirtyGrid, MarkFromTakesTheStoredRects)
{
    CDirtyGrid a(300, 200, 128);
    a.markRectXYWH(250, 150, 100, 100);
    CDirtyGrid b(300, 200, 64);
    // The stored parts are marked again and split by the target's own cells: x 250 to 300 crosses
    // 256, and y 150 to 200 crosses 192, which gives the four rectangles.
    b.markFrom(a);
    EXPECT_EQ(r4(b.dirtyBounds()), (R{250, 150, 50, 50}));
    EXPECT_EQ(b.dirtyRects().size(), 4u); // 64-pixel cells: columns 3 and 4, rows 2 and 3

    // Marking a grid from itself changes nothing.
    const std::vector<R> before = r4s(a.dirtyRects());
    // Here the cells being read are also the ones being marked, and the stored parts must come
    // through unchanged.
    a.markFrom(a);
    EXPECT_EQ(r4s(a.dirtyRects()), before);
}

TEST(RectList, AddKeepsOrderAndBounds)
{
    TRectList list;
    list.add(TRect());
    EXPECT_TRUE(list.rects.empty());
    EXPECT_TRUE(list.bounds.isNull());

    list.add(TRect(10, 10, 5, 5));
    list.add(TRect(100, 0, 1, 1));
    // The bounds run from x 10 to 101 and from y 0 to 15, so they are 91 by 15.
    EXPECT_EQ(r4(list.bounds), (R{10, 0, 91, 15}));
    // Source and destination are the same vector, which grows and may reallocate during the call;
    // the two original entries must be appended exactly once.
    list.addAll(list.rects); // its own vector
    EXPECT_EQ(r4s(list.rects),
              (std::vector<R>{{10, 10, 5, 5}, {100, 0, 1, 1}, {10, 10, 5, 5}, {100, 0, 1, 1}}));
}

TEST(RectList, CellUnionsCutAlongTheGrid)
{
    TRectList list;
    list.add(TRect(90, 10, 20, 10));  // crosses the column line at 100
    list.add(TRect(20, 20, 10, 10));
    list.add(TRect(240, 140, 50, 50)); // partly outside 250 by 150
    // Each cell yields the union of the parts inside it. The first holds x 90 to 100 of the first
    // rectangle and the whole second one, together x 20 to 100 and y 10 to 30; the next holds the
    // remaining 10 pixels of the first; the last is cut at 250 and 150.
    EXPECT_EQ(r4s(list.cellUnions(250, 150, 100, 100)),
              (std::vector<R>{{20, 10, 80, 20}, {100, 10, 10, 10}, {240, 140, 10, 10}}));
    EXPECT_TRUE(list.cellUnions(250, 150, 0, 100).empty());
    EXPECT_TRUE(list.cellUnions(250, 150, 100, -1).empty());
    EXPECT_TRUE(TRectList().cellUnions(250, 150, 100, 100).empty());
}

TEST(SubtractRect, CasesAndPieces)
{
    struct Case {
        TRect s;
        int code;
        bool result;
        std::vector<R> pieces;
    };
    const TRect r(10, 10, 20, 20);
    // For the touching case, x = 30 is the right edge of r, so an edge is shared but no area.
    // Pieces come as the full-width strips above and below, then the left and right parts of the
    // middle band: cutting out 15 to 20 both ways leaves bands 5 and 10 high, with sides 5 and 10
    // wide. Empty pieces are left out, as the last case shows with its single right half.
    const Case cases[] = {
        {TRect(), vemo::kSubtractNothing, true, {{10, 10, 20, 20}}},
        {TRect(10, 10, 20, 20), vemo::kSubtractEqual, false, {}},
        {TRect(100, 100, 5, 5), vemo::kSubtractApart, true, {{10, 10, 20, 20}}},
        {TRect(30, 10, 5, 5), vemo::kSubtractTouching, true, {{10, 10, 20, 20}}},
        {TRect(0, 0, 50, 50), vemo::kSubtractCovered, false, {}},
        {TRect(15, 15, 5, 5), vemo::kSubtractPieces, true,
         {{10, 10, 20, 5}, {10, 20, 20, 10}, {10, 15, 5, 5}, {20, 15, 10, 5}}},
        {TRect(0, 0, 20, 50), vemo::kSubtractPieces, true, {{20, 10, 10, 20}}},
    };
    for (const Case& c : cases) {
        std::vector<TRect> out;
        int code = -99;
        EXPECT_EQ(vemo::subtractRect(r, c.s, out, code), c.result) << c.code;
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(r4s(out), c.pieces) << c.code;
    }
    std::vector<TRect> out;
    int code = 0;
    // A null first rectangle gives false with a code of its own, so it can be told apart from
    // being equal or covered.
    EXPECT_FALSE(vemo::subtractRect(TRect(), r, out, code));
    EXPECT_EQ(code, vemo::kSubtractNullRect);
    EXPECT_TRUE(out.empty());
}

} // namespace
