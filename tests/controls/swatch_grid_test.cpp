// The swatch grid's layout, hit tests and drag reordering.
#include "controls/swatch_grid.h"

#include <gtest/gtest.h>

using namespace vemo;

namespace {

// Stands in for the scroll bar: a test sets the position the grid reads, and the maximum the grid
// asks for is kept for checking.
class CFakeScroll : public CSwatchScroll {
public:
    int value() const override { return scroll; }
    void setRange(int minimum, int maximum, int page, int single) override
    {
        (void)minimum;
        max = maximum;
        (void)page;
        (void)single;
    }
    int scroll = 0;
    // -1 means that no range has been set yet, which a real maximum of 0 could not express.
    int max = -1;
};

// Each character becomes an entry whose name is that letter and whose colour is opaque with the
// letter's code in the low byte, so entries can be found by either.
TSwatchList letters(const char* s)
{
    TSwatchList out;
    for (const char* p = s; *p; ++p)
        out.push_back(TSwatchEntry{0xFF000000u | uint32_t(*p), std::wstring(1, wchar_t(*p))});
    return out;
}

// The inverse of letters: the order of the entries as a string, easy to compare after a drag.
std::string names(const TSwatchList& l)
{
    std::string s;
    for (const TSwatchEntry& e : l)
        s += char(e.name[0]);
    return s;
}

struct TGrid {
    explicit TGrid(const char* entries, int width = 100, int height = 40) : list(letters(entries))
    {
        grid.bind(&scroll, 0, &list);
        grid.resize(width, height);
        grid.render(nullptr);
        grid.resize(width, height);
    }
    // The centre of entry i's cell.
    int cx(int i) const { return (i % grid.columns()) * grid.cellSize() + grid.cellSize() / 2; }
    // Valid for an unscrolled grid with entries: an empty one has 0 columns, and the division
    // would fail.
    int cy(int i) const { return (i / grid.columns()) * grid.cellSize() + grid.cellSize() / 2; }
    void drag(int from, int to, int button = CSwatchGridView::kButtonLeft)
    {
        last = grid.press(cx(from), cy(from), button);
        grid.move(cx(to), cy(to));
        // The result of the press is overwritten, so last holds what the release reported.
        last = grid.release();
    }
    TSwatchList list;
    CFakeScroll scroll;
    CSwatchGridView grid;
    TSwatchAction last;
};

} // namespace

TEST(SwatchGrid, RowsBreakBeforeTheLastWholeCell)
{
    const int cell = TGrid("a").grid.cellSize();
    struct TCase {
        int width;
        int columns;
    };
    // The columns are (width - 1) / cell, at least 1: a width of exactly 7 cells gives 6, and one
    // more pixel gives 7. The 16 entries then need 3 rows in both cases, or 16 rows in a single
    // column.
    for (const TCase& c : {TCase{7 * cell, 6}, TCase{7 * cell + 1, 7}, TCase{cell / 2, 1}}) {
        TGrid g("abcdefghijklmnop", c.width);
        EXPECT_EQ(g.grid.columns(), c.columns) << c.width;
        EXPECT_EQ(g.grid.rows(), (16 + c.columns - 1) / c.columns) << c.width;
    }
    TGrid empty("");
    EXPECT_EQ(empty.grid.columns(), 0);
    EXPECT_EQ(empty.grid.rows(), 1);
    EXPECT_EQ(empty.grid.indexAt(1, 1), -1);
    // An empty grid still counts one row, so the range is what one cell exceeds the height of 40
    // by.
    EXPECT_EQ(empty.scroll.max, std::max(0, cell - 40));
}

TEST(SwatchGrid, HitTestsStayInsideTheEntries)
{
    TGrid g("abcdefghijklmno", 7 * TGrid("a").grid.cellSize() + 1);
    const int cell = g.grid.cellSize();
    EXPECT_EQ(g.grid.indexAt(-1, 1), -1);
    EXPECT_EQ(g.grid.indexAt(1, -1), -1);
    // This x is inside the grid's width, which is one pixel more than 7 cells, but right of the
    // last column.
    EXPECT_EQ(g.grid.indexAt(7 * cell, 1), -1);
    EXPECT_EQ(g.grid.indexAt(cell + 1, 2 * cell + 1), -1); // past the last entry
    // Fifteen entries in 7 columns make rows of 7, 7 and 1, so the third row holds index 14 alone.
    EXPECT_EQ(g.grid.indexAt(1, 2 * cell + 1), 14);
    // Scrolled down by one cell, the top left corner shows the second row, which starts at index
    // 7.
    g.scroll.scroll = cell;
    EXPECT_EQ(g.grid.indexAt(1, 1), 7);
}

TEST(SwatchGrid, DragsReorderAndPick)
{
    struct TCase {
        int from, to;
        const char* after;
    };
    // The entry is taken out and put in at the target's index. Moving b from 1 to 4 leaves acdef,
    // then gives acdebf, so the reported index equals the target in both directions.
    for (const TCase& c : {TCase{5, 2, "abfcde"}, TCase{1, 4, "acdebf"}}) {
        TGrid g("abcdef");
        g.drag(c.from, c.to);
        EXPECT_EQ(names(g.list), c.after);
        EXPECT_EQ(g.last.kind, TSwatchAction::kPick);
        EXPECT_EQ(g.last.index, c.to);
    }
    TGrid right("abcdef");
    right.drag(2, 2, CSwatchGridView::kButtonRight);
    EXPECT_EQ(right.last.kind, TSwatchAction::kContext);
    EXPECT_EQ(right.last.index2, 2);
    EXPECT_EQ(names(right.list), "abcdef");
}

TEST(SwatchGrid, LockedGridPicksButNeverReorders)
{
    TGrid g("abcdef");
    g.grid.setLocked(true);
    // In a locked grid the press itself reports the pick, and the release has nothing to add.
    EXPECT_EQ(g.grid.press(g.cx(1), g.cy(1), CSwatchGridView::kButtonLeft).kind, TSwatchAction::kPick);
    g.grid.move(g.cx(4), g.cy(4));
    EXPECT_EQ(g.grid.release().kind, TSwatchAction::kNone);
    EXPECT_EQ(names(g.list), "abcdef");
}

TEST(SwatchGrid, MarksFollowTheEntries)
{
    TGrid g("abc");
    g.grid.selectColor(0xFF000000u | 'b');
    EXPECT_EQ(g.grid.selectedIndex(), 1);
    g.grid.removeSelected();
    EXPECT_EQ(names(g.list), "ac");
    // The selection is dropped with its entry and does not pass to c, which now has index 1.
    EXPECT_FALSE(g.grid.hasSelection());
    // Two entries remain, so index 5 is out of range and selects nothing.
    g.grid.setSelected(5);
    EXPECT_FALSE(g.grid.hasSelection());
}
