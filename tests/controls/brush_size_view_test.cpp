/*
 * Checks a scrollable grid of brush sizes in two ways: through layout, label, dot and hover values
 * that need no drawing, and by reading pixels back from the rendered image. A view gets its size
 * list and dimensions from resize before it is asked for anything, and the list is passed in again
 * to hoverSize and render. Scroll, hover and pressed state are set on the view between those
 * calls, so pixels depend on what was set last. The pixel tests run in a fixture that sets up an
 * offscreen GUI application and the light theme.
 */
#include "controls/brush_size_view.h"

#include "core/ui_utils.h"
#include "tests/support/offscreen_gui_application.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vemo::test {
namespace {

// Cells of 40 by 50 at interface scale 1.
constexpr int kCellW = 40;
constexpr int kCellH = 50;

// Gives n sizes in steps of 5, so cell i holds (i + 1) * 5 and a size tells which cell it came
// from. An n of 0 gives an empty list.
std::vector<double> sizesUpTo(int n)
{
    std::vector<double> sizes;
    for (int i = 1; i <= n; ++i)
        sizes.push_back(i * 5.0);
    return sizes;
}

TEST(BrushSizeView, TheGridTakesAsManyColumnsAsCellsFitAndTheRowsTheSizesNeed)
{
    struct Case {
        int sizes, width, columns, rows;
    };
    // Columns are width / 40 rounded down, but at least 1; rows are sizes / columns rounded up.
    // For 28 sizes in 200 that is 5 columns, and 28 / 5 needs 6 rows. The columns do not depend on
    // the sizes: an empty list still has 5, with 0 rows.
    const Case cases[] = {
        {12, 130, 3, 4},  {12, 79, 1, 12}, {12, 80, 2, 6}, {12, 20, 1, 12}, // narrower than a cell: one column
        {0, 200, 5, 0},   {1, 400, 10, 1}, {28, 200, 5, 6},
    };
    for (const Case& c : cases) {
        CBrushSizeView view;
        view.resize(sizesUpTo(c.sizes), c.width, 300);
        EXPECT_EQ(view.columns(), c.columns) << c.sizes << " sizes in " << c.width;
        EXPECT_EQ(view.rows(), c.rows) << c.sizes << " sizes in " << c.width;
        // The content height follows the rows and not the view height of 300: 12 rows give 600, an
        // empty list 0.
        EXPECT_EQ(view.contentHeight(), c.rows * kCellH);
        EXPECT_EQ(view.image().width, c.width);
    }
}

TEST(BrushSizeView, LabelsAreWholeUnlessASmallSizeHasAFraction)
{
    // 99.5 keeps its fraction and 150.5 loses it, becoming 150 and not 151. A kept fraction has
    // one decimal, so 1.25 shows as 1.2, and whole values get no ".0".
    const std::pair<double, const wchar_t*> cases[] = {
        {2.5, L"2.5"}, {150.5, L"150"}, {30.0, L"30"},   {0.5, L"0.5"},
        {99.5, L"99.5"}, {2000, L"2000"}, {1.25, L"1.2"}, {0.0, L"0"},
    };
    for (const auto& [size, label] : cases)
        EXPECT_EQ(CBrushSizeView::sizeLabel(size), label) << size;
}

TEST(BrushSizeView, DotsAreHalfTheSizeUpToWhatTheCellHolds)
{
    // The radius is the smaller of size / 2 and the theme's cap: 200 / 2 = 100 is cut to 14 or 12,
    // while 5 / 2 = 2.5 stays.
    EXPECT_DOUBLE_EQ(CBrushSizeView::dotRadius(200, false), 14) << "0.28 of 50 in the light theme";
    EXPECT_DOUBLE_EQ(CBrushSizeView::dotRadius(200, true), 12) << "0.25 of 50 in the dark theme";
    EXPECT_DOUBLE_EQ(CBrushSizeView::dotRadius(5, false), 2.5);
    EXPECT_DOUBLE_EQ(CBrushSizeView::dotRadius(28, false), 14);
}

TEST(BrushSizeView, HoverFollowsThePointerAndReportsOnlyChanges)
{
    CBrushSizeView view;
    const std::vector<double> sizes = sizesUpTo(12);
    view.resize(sizes, 130, 120); // 3 columns, 4 rows
    struct Step {
        int x, y, scroll;
        int cell;
        bool changed;
        double size;
    };
    // The steps share one view, so "changed" is relative to the step before and the order matters.
    // A cell is column + 3 * row, with the scroll added to y first: 10 + 100 = 110 is row 2, cell
    // 6, size 35.
    const Step steps[] = {
        {-1, 10, 0, -1, false, 0},                       // left of the grid, nothing was hovered
        {5, 5, 0, 0, true, 5},                           // first cell
        {39, 49, 0, 0, false, 5},                        // same cell, its far corner
        {45, 60, 0, 4, true, 25},                        // second column, second row
        {125, 10, 0, -1, true, 0},                       // past the third column (120 wide)
        {10, -1, 0, -1, false, 0},                       // above the top
        {10, 10, 2 * kCellH, 6, true, 35},               // scrolled two rows down
        {-5, 10, 0, -1, true, 0},                        // left again: the hover goes
        {85, 4 * kCellH + 5, 0, 14, true, 0},            // below the last row: hovered, no size
    };
    for (const Step& s : steps) {
        // The scroll is taken as given, even past the end: 100 exceeds the 200 - 120 = 80 that the
        // content allows, and a clamp to 80 would put y 10 in row 1, cell 3.
        view.setScroll(s.scroll);
        EXPECT_EQ(view.hoverAt(s.x, s.y), s.changed) << s.x << "," << s.y;
        EXPECT_EQ(view.hoverCell(), s.cell) << s.x << "," << s.y;
        EXPECT_EQ(view.hoverSize(sizes), s.size) << s.x << "," << s.y;
    }
    // The last step left cell 14 hovered, so the first clear reports a change and the second finds
    // nothing to clear.
    EXPECT_TRUE(view.clearHover());
    EXPECT_FALSE(view.clearHover());
}

// The theme is set by a free function and outlives a single test, so it is put back to light both
// before and after each one.
class BrushSizeViewRender : public ::testing::Test {
protected:
    void SetUp() override
    {
        (void)offscreenGuiApplication("test_controls");
        setDarkTheme(false);
    }
    void TearDown() override { setDarkTheme(false); }
    // Forces the alpha byte to FF, so the expected colours are compared on RGB alone.
    static uint32_t at(CBrushSizeView& view, int x, int y) { return view.image().getPixel(x, y) | 0xFF000000u; }
};

TEST_F(BrushSizeViewRender, CellsShowTheirDotAndNumberOnTheThemeBackground)
{
    for (const bool dark : {false, true}) {
        setDarkTheme(dark);
        const uint32_t ground = dark ? 0xFF4A4747u : 0xFFF0F0F0u;
        const uint32_t cell = dark ? 0xFF5C5C5Cu : 0xFFFFFFFFu;
        const uint32_t dot = dark ? 0xFFF0F0F0u : 0xFF202020u;
        CBrushSizeView view;
        const std::vector<double> sizes = {10, 200};
        view.resize(sizes, 130, 120);
        view.render(sizes);
        // The cell's one-pixel frame is the background, its inside the cell colour.
        EXPECT_EQ(at(view, 0, 10), ground);
        EXPECT_EQ(at(view, 2, 2), cell);
        // Dot centres at (20, 20) and (60, 20); the large one is capped.
        EXPECT_EQ(at(view, 20, 20), dot);
        EXPECT_EQ(at(view, 20 + 8, 20), cell) << "a size of 10 has a dot of radius 5";
        const int cap = dark ? 12 : 14;
        // Sampling 2 pixels to each side of the cap avoids the dot's edge itself: in the light
        // theme x 72 must be dot and x 76 cell.
        EXPECT_EQ(at(view, 60 + cap - 2, 20), dot);
        EXPECT_EQ(at(view, 60 + cap + 2, 20), cell) << "the dot keeps inside the cell";
        // The number under the dot: some pixels of the label's band differ.
        int inked = 0;
        // The band starts at y 30, below the first dot, which ends near y 25, and stays off the
        // frame, so a differing pixel belongs to the label.
        for (int y = 30; y < kCellH - 1; ++y)
            for (int x = 2; x < kCellW - 2; ++x)
                inked += at(view, x, y) != cell;
        EXPECT_GT(inked, 4) << "dark " << dark;
        // Past the last size: background only.
        EXPECT_EQ(at(view, 100, 20), ground);
    }
}

TEST_F(BrushSizeViewRender, TheHoveredCellIsHighlightedHalfOrFullWhilePressed)
{
    CBrushSizeView view;
    const std::vector<double> sizes = {1, 1, 1};
    view.resize(sizes, 130, 60);
    view.hoverAt(45, 5);
    view.render(sizes);
    // The half highlight is only required to differ from both the plain cell and the full
    // highlight; its exact blend is left open.
    const uint32_t half = at(view, 42, 45);
    EXPECT_NE(half, 0xFFFFFFFFu);
    EXPECT_NE(half, 0xFFC8E3F3u);
    EXPECT_EQ(at(view, 2, 45), 0xFFFFFFFFu) << "other cells stay plain";
    view.setPressed(true);
    view.render(sizes);
    EXPECT_EQ(at(view, 42, 45), 0xFFC8E3F3u);
    // A hover past the last size draws nothing highlighted.
    view.setPressed(false);
    // x 115 is column 2 and y 55 is row 1, so this hovers cell 5 while only cells 0 to 2 have
    // sizes.
    view.hoverAt(125 - 10, 5 + kCellH);
    view.render(sizes);
    for (int x : {2, 42, 82})
        EXPECT_EQ(at(view, x, 45), 0xFFFFFFFFu);
}

TEST_F(BrushSizeViewRender, ScrollingMovesTheCellsUpAndAnEmptyListIsBackgroundOnly)
{
    CBrushSizeView view;
    std::vector<double> sizes = sizesUpTo(12);
    view.resize(sizes, 130, 120);
    view.setScroll(kCellH);
    view.hoverAt(5, 5); // the first cell of the second row
    EXPECT_EQ(view.hoverCell(), 3);
    view.setPressed(true);
    view.render(sizes);
    EXPECT_EQ(at(view, 2, 45), 0xFFC8E3F3u) << "cell 3 is drawn at the top";

    // The list is emptied while the view was last hovered and pressed, so no highlight may remain
    // in the next render.
    sizes.clear();
    view.resize(sizes, 130, 120);
    EXPECT_EQ(view.rows(), 0);
    view.render(sizes);
    for (int y = 0; y < 120; y += 7)
        for (int x = 0; x < 130; x += 7)
            ASSERT_EQ(at(view, x, y), 0xFFF0F0F0u) << x << "," << y;
}

} // namespace
} // namespace vemo::test
