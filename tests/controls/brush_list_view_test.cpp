#include "controls/brush_list_view.h"

#include "core/ui_utils.h"
#include "image/ui_paint.h"
#include "tests/support/offscreen_gui_application.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <string>
#include <vector>

namespace vemo::test {
namespace {

// Brushes named by their first index, so an order reads as a list of ids.
class FakeBrushes : public CBrushListModel {
public:
    FakeBrushes(std::vector<int> groupOf, std::vector<TBrushGroup> groups)
        : group(std::move(groupOf)), groupList(std::move(groups))
    {
        for (int i = 0; i < int(group.size()); ++i)
            id.push_back(i);
    }
    int brushCount() const override { return int(id.size()); }
    int brushGroup(int brush) const override { return group[size_t(brush)]; }
    const std::vector<TBrushGroup>& groups() const override { return groupList; }
    int currentBrush() const override { return current; }
    void selectBrush(int brush) override { current = brush; }
    void setGroupExpanded(int g, bool expand) override { groupList[size_t(g)].expand = expand; }
    void setBrushGroup(int brush, int g) override
    {
        group[size_t(brush)] = g;
        ++changes;
    }
    void moveBrush(int from, int to, int g) override
    {
        const int moved = id[size_t(from)];
        id.erase(id.begin() + from);
        id.insert(id.begin() + to, moved);
        group.erase(group.begin() + from);
        group.insert(group.begin() + to, g);
        ++changes;
    }

    std::vector<int> id;
    std::vector<int> group;
    std::vector<TBrushGroup> groupList;
    int current = 0;
    int changes = 0;
};

// Rows of 20 pixels at scale 1, a list 200 wide.
constexpr int kBrushRow = 20;
constexpr int kBrushListWidth = 200;

struct BrushListBench {
    explicit BrushListBench(FakeBrushes& b) : brushes(b)
    {
        view.bind(&brushes);
        view.setWidth(kBrushListWidth);
    }
    int y(int row) const { return row * kBrushRow + kBrushRow / 2; }
    // A press on one row, moves in steps to another, the release there.
    TBrushListRelease drag(int fromRow, int toRow, int x = 50)
    {
        view.move(x, y(fromRow));
        view.press(x, y(fromRow), kBrushButtonLeft);
        const int step = toRow > fromRow ? 1 : -1;
        for (int r = fromRow; r != toRow; r += step)
            view.move(x, y(r + step));
        return view.release(x, y(toRow), kBrushButtonLeft);
    }
    FakeBrushes& brushes;
    CBrushListView view;
};

std::vector<int> brushesUngrouped(int n)
{
    return std::vector<int>(size_t(n), -1);
}

TEST(BrushListView, RowsListHeadersOpenGroupsThenTheUngrouped)
{
    struct Case {
        const char* what;
        std::vector<int> groupOf;
        std::vector<bool> expand;
        std::vector<TBrushListRow> rows;
    };
    const Case cases[] = {
        {"no groups", {-1, -1, -1}, {}, {{0, -1}, {1, -1}, {2, -1}}},
        {"a brush of a missing group is never shown", {-1, 3, -1}, {true, true}, {{-1, 0}, {-1, 1}, {0, -1}, {2, -1}}},
        {"open and closed", {1, 0, -1, 0}, {true, false}, {{-1, 0}, {1, 0}, {3, 0}, {-1, 1}, {2, -1}}},
        {"an empty group keeps its header", {-1}, {true}, {{-1, 0}, {0, -1}}},
    };
    for (const Case& c : cases) {
        std::vector<TBrushGroup> groups;
        for (bool e : c.expand)
            groups.push_back({L"g", e});
        FakeBrushes brushes(c.groupOf, groups);
        BrushListBench bench(brushes);
        const std::vector<TBrushListRow> rows = bench.view.rows();
        ASSERT_EQ(rows.size(), c.rows.size()) << c.what;
        for (size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].brush, c.rows[i].brush) << c.what << " row " << i;
            EXPECT_EQ(rows[i].group, c.rows[i].group) << c.what << " row " << i;
        }
        EXPECT_EQ(bench.view.rowCount(), int(c.rows.size())) << c.what;
        EXPECT_EQ(bench.view.contentHeight(), int(c.rows.size()) * kBrushRow) << c.what;
    }
}

TEST(BrushListView, HitZonesByRowAndColumn)
{
    // Header of group 0, its brush 1, then the ungrouped 0 and 2.
    FakeBrushes brushes({-1, 0, -1}, {{L"g", true}});
    BrushListBench bench(brushes);
    struct Case {
        int x;
        int y;
        int hit;
        bool isGroup;
    };
    const Case cases[] = {
        {10, 5, 0, true},          // the header
        {-30, 5, 0, true},         // headers ignore x
        {10, 25, 1, false},        // the grouped brush
        {kBrushListWidth + 40, 25, 1, false}, // grouped rows ignore x
        {10, 45, 0, false},        // first ungrouped
        {kBrushListWidth - 1, 65, 2, false},
        {kBrushListWidth, 65, -1, false},   // ungrouped rows need x in the list
        {-1, 45, -1, false},
        {10, 80, -1, false},       // below the last row
        {10, -1, -1, false},       // above the first
    };
    for (const Case& c : cases) {
        bool isGroup = true;
        EXPECT_EQ(bench.view.hitTest(c.x, c.y, isGroup), c.hit) << c.x << "," << c.y;
        EXPECT_EQ(isGroup, c.isGroup) << c.x << "," << c.y;
    }
    // Scrolled by one and a half rows, the origin 30 pixels down.
    bench.view.setOrigin(30);
    bench.view.setScroll(30);
    bool isGroup = false;
    EXPECT_EQ(bench.view.hitTest(10, 25, isGroup), 1);
    bench.view.setScroll(50);
    EXPECT_EQ(bench.view.hitTest(10, 25, isGroup), 0);
    EXPECT_FALSE(isGroup);
}

TEST(BrushListView, PressesOpenGroupsAndChooseBrushes)
{
    FakeBrushes brushes({0, -1, -1}, {{L"full", false}, {L"empty", false}});
    BrushListBench bench(brushes);
    // Rows: header 0, header 1, brush 1, brush 2.
    TBrushListPress p = bench.view.press(10, bench.y(0), kBrushButtonLeft);
    EXPECT_FALSE(p.selected);
    EXPECT_TRUE(brushes.groupList[0].expand);
    bench.view.release(10, bench.y(0), kBrushButtonLeft);
    // An empty group stays closed; a right press never toggles.
    bench.view.press(10, bench.y(2), kBrushButtonLeft);
    bench.view.release(10, bench.y(2), kBrushButtonLeft);
    EXPECT_FALSE(brushes.groupList[1].expand);
    bench.view.press(10, bench.y(0), kBrushButtonRight);
    bench.view.release(10, bench.y(0), kBrushButtonRight);
    EXPECT_TRUE(brushes.groupList[0].expand);

    // Rows now: header 0, brush 0, header 1, brush 1, brush 2.
    p = bench.view.press(10, bench.y(3), kBrushButtonLeft);
    EXPECT_TRUE(p.selected);
    EXPECT_EQ(p.index, 1);
    EXPECT_EQ(brushes.current, 1);
    EXPECT_TRUE(bench.view.pressed());
    bench.view.release(10, bench.y(3), kBrushButtonLeft);
    EXPECT_FALSE(bench.view.pressed());
    EXPECT_EQ(bench.view.pressedIndex(), -1);
    // The current brush again, and a right press: nothing chosen, but armed.
    p = bench.view.press(10, bench.y(3), kBrushButtonLeft);
    EXPECT_FALSE(p.selected);
    bench.view.release(10, bench.y(3), kBrushButtonLeft);
    p = bench.view.press(10, bench.y(4), kBrushButtonRight);
    EXPECT_FALSE(p.selected);
    EXPECT_EQ(brushes.current, 1);
    EXPECT_EQ(bench.view.pressedIndex(), 2);
    bench.view.release(10, bench.y(4), kBrushButtonRight);
    // Outside every row.
    p = bench.view.press(10, bench.y(9), kBrushButtonLeft);
    EXPECT_FALSE(p.selected);
    EXPECT_FALSE(bench.view.pressed());
}

TEST(BrushListView, DragReordersWithOneChange)
{
    struct Case {
        int from;
        int to;
        std::vector<int> order;
    };
    const Case cases[] = {
        {5, 2, {0, 1, 5, 2, 3, 4, 6, 7}},
        {2, 5, {0, 1, 3, 4, 5, 2, 6, 7}},
        {0, 7, {1, 2, 3, 4, 5, 6, 7, 0}},
        {7, 0, {7, 0, 1, 2, 3, 4, 5, 6}},
    };
    for (const Case& c : cases) {
        FakeBrushes brushes(brushesUngrouped(8), {});
        BrushListBench bench(brushes);
        const TBrushListRelease r = bench.drag(c.from, c.to);
        EXPECT_EQ(brushes.id, c.order) << c.from << " -> " << c.to;
        EXPECT_EQ(brushes.changes, 1) << c.from << " -> " << c.to;
        EXPECT_EQ(r.code, kBrushReleaseMoved);
        EXPECT_EQ(r.index, c.to);
        EXPECT_EQ(brushes.current, c.to) << "the moved brush is current";
    }
}

TEST(BrushListView, TheMovedBrushTakesTheGroupOfItsTarget)
{
    // Group 0 open with brushes 0 and 1; brushes 2..4 ungrouped.
    FakeBrushes brushes({0, 0, -1, -1, -1}, {{L"g", true}});
    BrushListBench bench(brushes);
    // Rows: header, 0, 1, 2, 3, 4. Brush 4 (row 5) onto brush 1 (row 2).
    const TBrushListRelease r = bench.drag(5, 2);
    EXPECT_EQ(r.code, kBrushReleaseMoved);
    EXPECT_EQ(brushes.id, (std::vector<int>{0, 4, 1, 2, 3}));
    EXPECT_EQ(brushes.group, (std::vector<int>{0, 0, 0, -1, -1}));
    EXPECT_EQ(brushes.changes, 1);
}

TEST(BrushListView, ShortOrSidewaysMovesAreClicks)
{
    FakeBrushes brushes(brushesUngrouped(4), {});
    BrushListBench bench(brushes);
    const int limit = bench.view.dragThreshold();
    ASSERT_EQ(limit, 13); // (int)(20 * 0.65)
    // Onto the next row, but no further than the limit: still a click.
    bench.view.press(50, 35, kBrushButtonLeft);
    bench.view.move(50, 35 + 7);
    bench.view.move(50, 35 + 13);
    EXPECT_EQ(bench.view.hoverRow(), 2);
    EXPECT_FALSE(bench.view.dragging());
    EXPECT_EQ(bench.view.release(50, 48, kBrushButtonLeft).code, kBrushReleaseNone);
    // Sideways moves never count, even onto another row's x range.
    bench.view.press(50, 30, kBrushButtonLeft);
    for (int x = 50; x < 190; x += 10)
        bench.view.move(x, 30);
    EXPECT_EQ(bench.view.travel(), 0);
    EXPECT_EQ(bench.view.release(180, 30, kBrushButtonLeft).code, kBrushReleaseNone);
    EXPECT_EQ(brushes.id, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(brushes.changes, 0);
    // Onto its own row after a long way: nothing moves.
    bench.view.press(50, bench.y(1), kBrushButtonLeft);
    bench.view.move(50, bench.y(3));
    bench.view.move(50, bench.y(1));
    EXPECT_EQ(bench.view.release(50, bench.y(1), kBrushButtonLeft).code, kBrushReleaseNone);
    EXPECT_EQ(brushes.changes, 0);
}

TEST(BrushListView, DropOnAHeaderJoinsTheGroupInPlace)
{
    // Group 0 closed and empty, group 1 closed with brush 0.
    FakeBrushes brushes({1, -1, -1, -1}, {{L"a", false}, {L"b", false}});
    BrushListBench bench(brushes);
    // Rows: header a, header b, 1, 2, 3. Brush 3 (row 4) onto header a.
    const TBrushListRelease r = bench.drag(4, 0);
    EXPECT_EQ(r.code, kBrushReleaseNone);
    EXPECT_EQ(brushes.id, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(brushes.group[3], 0);
    EXPECT_TRUE(brushes.groupList[0].expand);
    EXPECT_FALSE(brushes.groupList[1].expand);
    EXPECT_EQ(brushes.changes, 1);
}

TEST(BrushListView, DragFeedbackFollowsThePointer)
{
    FakeBrushes brushes({-1, -1, 0, -1}, {{L"g", true}});
    BrushListBench bench(brushes);
    // Rows: header, 2, 0, 1, 3.
    bench.view.move(50, bench.y(2));
    bench.view.press(50, bench.y(2), kBrushButtonLeft);
    EXPECT_FALSE(bench.view.washed());
    EXPECT_EQ(bench.view.dropRow(), -1);
    bench.view.move(50, bench.y(3));
    EXPECT_TRUE(bench.view.washed());
    EXPECT_EQ(bench.view.dropRow(), 3);
    bench.view.move(50, bench.y(0));
    EXPECT_EQ(bench.view.dropRow(), 0) << "the header's row";
    bench.view.move(50, bench.y(8));
    EXPECT_EQ(bench.view.dropRow(), -1) << "below the rows";
    bench.view.release(50, bench.y(8), kBrushButtonLeft);
    EXPECT_FALSE(bench.view.washed());
    EXPECT_EQ(brushes.changes, 0);
}

// A click over the option icon asks for the options; a drop that ends
// there stays a drop (the moved brush must become the one in use, not an
// editor open on whatever its old slot now holds).
TEST(BrushListView, ReleaseOverTheOptionIconOpensOptionsOnlyWhenNothingMoved)
{
    FakeBrushes brushes(brushesUngrouped(4), {});
    BrushListBench bench(brushes);
    bench.view.setOptionIconWidth(16);
    const int iconX = kBrushListWidth - 16 - 4;
    TBrushListRelease r = bench.drag(3, 1, iconX);
    EXPECT_EQ(r.code, kBrushReleaseMoved);
    EXPECT_EQ(r.index, 1);
    EXPECT_EQ(brushes.id, (std::vector<int>{0, 3, 1, 2}));
    EXPECT_EQ(brushes.current, 1);
    r = bench.drag(2, 2, iconX);
    EXPECT_EQ(r.code, kBrushReleaseOption) << "a click on the icon";
    EXPECT_EQ(r.index, 2);
    bench.view.press(iconX - 1, bench.y(0), kBrushButtonLeft);
    r = bench.view.release(iconX - 1, bench.y(0), kBrushButtonLeft);
    EXPECT_EQ(r.code, kBrushReleaseNone) << "left of the icon";
}

TEST(BrushListView, RowOfHeadersAndBrushes)
{
    FakeBrushes brushes({0, 1, -1, 0}, {{L"a", true}, {L"b", false}});
    BrushListBench bench(brushes);
    // Rows: header a, 0, 3, header b, 2.
    EXPECT_EQ(bench.view.rowOf(0, true), 0);
    EXPECT_EQ(bench.view.rowOf(1, true), 3);
    EXPECT_EQ(bench.view.rowOf(3, false), 2);
    EXPECT_EQ(bench.view.rowOf(2, false), 4);
    EXPECT_EQ(bench.view.rowOf(1, false), -1) << "in a closed group";
    EXPECT_EQ(bench.view.rowOf(-1, false), -1);
    EXPECT_EQ(bench.view.brushesInGroup(0), (std::vector<int>{0, 3}));
    EXPECT_EQ(bench.view.brushesInGroup(-1), (std::vector<int>{2}));
}

TEST(BrushListView, SizeTextsAndKindColours)
{
    EXPECT_EQ(CBrushListView::sizeText(150.5), L"150");
    EXPECT_EQ(CBrushListView::sizeText(7.5), L"7.5");
    EXPECT_EQ(CBrushListView::sizeText(99.94), L"99.9");
    EXPECT_EQ(CBrushListView::sizeText(100.0), L"100");
    EXPECT_EQ(CBrushListView::kindColor(0), 0xFF303030u);
    EXPECT_EQ(CBrushListView::kindColor(19), 0xFFC2FF00u);
    for (int kind : {4, 16, 20, -1})
        EXPECT_EQ(CBrushListView::kindColor(kind), 0xFFFFFFFFu) << kind;
    EXPECT_EQ(CBrushListView::modeRowHeight(0), 20);
    EXPECT_EQ(CBrushListView::modeRowHeight(1), 35);
}

TEST(BrushListView, WithoutAModelNothingIsHit)
{
    CBrushListView view;
    bool isGroup = true;
    EXPECT_EQ(view.hitTest(5, 5, isGroup), -1);
    EXPECT_FALSE(isGroup);
    EXPECT_EQ(view.rowCount(), 0);
    EXPECT_FALSE(view.press(5, 5, kBrushButtonLeft).selected);
    EXPECT_EQ(view.release(5, 5, kBrushButtonLeft).code, kBrushReleaseNone);
    EXPECT_TRUE(view.brushesInGroup(-1).empty());
}

// Brushes with looks: brush i of kind kinds[i], named "b<i>", size 10 (or
// 12 for the ones in `resized`, whose base stays 10).
class LookingBrushes : public FakeBrushes {
public:
    LookingBrushes(std::vector<int> groupOf, std::vector<TBrushGroup> groups, std::vector<int> kinds)
        : FakeBrushes(std::move(groupOf), std::move(groups)), kind(std::move(kinds))
    {
    }
    bool brushLook(int brush, TBrushRowLook& look) const override
    {
        const int i = id[size_t(brush)];
        look.label = L"b" + std::to_wstring(i);
        look.kind = kind[size_t(i)];
        look.size = resized == i ? 12 : 10;
        look.baseSize = 10;
        return true;
    }
    std::vector<int> kind;
    int resized = -1;
};

class BrushListRender : public ::testing::Test {
protected:
    void SetUp() override
    {
        (void)offscreenGuiApplication("test_controls");
        setDarkTheme(false);
    }
    static uint32_t at(CBrushListView& view, int x, int y) { return view.image().getPixel(x, y) | 0xFF000000u; }
    // Pixels of a strong red (the changed size's colour) in a rectangle.
    static int reds(CBrushListView& view, int x0, int y0, int x1, int y1)
    {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const uint32_t p = at(view, x, y);
                n += ((p >> 16) & 0xFF) > 200 && ((p >> 8) & 0xFF) < 120 && (p & 0xFF) < 120;
            }
        return n;
    }
};

TEST_F(BrushListRender, RowsShowHeadersKindMarksAndTheCurrentBrush)
{
    // Rows: header "open" (brushes 1, 2), header "empty", header "shut"
    // (brush 3, hidden), then 0 and 4.
    LookingBrushes brushes({-1, 0, 0, 2, -1}, {{L"open", true}, {L"empty", false}, {L"shut", false}},
                           {0, 2, 11, 5, 19});
    brushes.current = 4;
    BrushListBench bench(brushes);
    bench.view.render(8 * kBrushRow);
    CImageView& image = bench.view.image();
    ASSERT_EQ(image.width, kBrushListWidth);
    // Header rows: their grey, the expander black when the group has
    // brushes and faint when it has none.
    for (int row : {0, 3, 4})
        EXPECT_EQ(at(bench.view, kBrushListWidth - 5, bench.y(row)), 0xFFDBDBDBu) << row;
    EXPECT_EQ(at(bench.view, 10, bench.y(0)), 0xFF000000u) << "open group's expander";
    const uint32_t faint = at(bench.view, 10, bench.y(3));
    EXPECT_NE(faint, 0xFF000000u);
    EXPECT_NE(faint, 0xFFDBDBDBu);
    // Kind marks at each brush row's left (grouped rows indented by 20),
    // in display order 1, 2, then 0, 4.
    const struct {
        int row, x, kind;
    } marks[] = {{1, 20 + 10, 2}, {2, 20 + 10, 11}, {5, 10, 0}, {6, 10, 19}};
    for (const auto& m : marks)
        EXPECT_EQ(at(bench.view, m.x, bench.y(m.row)), CBrushListView::kindColor(m.kind)) << "row " << m.row;
    // The current brush's row is boxed, the others plain.
    EXPECT_EQ(at(bench.view, kBrushListWidth - 5, bench.y(5)), 0xFFFFFFFFu);
    EXPECT_NE(at(bench.view, kBrushListWidth - 5, bench.y(6)), 0xFFFFFFFFu);
    // Below the rows: the list's border colour.
    EXPECT_EQ(at(bench.view, 50, bench.y(7)), themeListBorder() | 0xFF000000u);
    // Hovered rows are tinted, differently from the current one.
    bench.view.move(50, bench.y(5));
    bench.view.render(8 * kBrushRow);
    const uint32_t hover = at(bench.view, kBrushListWidth - 5, bench.y(5));
    EXPECT_NE(hover, 0xFFFFFFFFu);
    EXPECT_NE(hover, at(bench.view, kBrushListWidth - 5, bench.y(6)));
}

TEST_F(BrushListRender, AChangedSizeIsRedAndScrollingMovesTheRowsUp)
{
    LookingBrushes brushes(brushesUngrouped(3), {}, {0, 0, 0});
    brushes.resized = 1;
    BrushListBench bench(brushes);
    bench.view.render(3 * kBrushRow);
    EXPECT_EQ(reds(bench.view, 22, 0, 54, kBrushRow), 0) << "size as made";
    EXPECT_GT(reds(bench.view, 22, kBrushRow, 54, 2 * kBrushRow), 3) << "size changed";
    bench.view.setScroll(kBrushRow);
    bench.view.render(3 * kBrushRow);
    EXPECT_GT(reds(bench.view, 22, 0, 54, kBrushRow), 3) << "brush 1 in the first row";
    EXPECT_EQ(at(bench.view, 50, bench.y(2)), themeListBorder() | 0xFF000000u) << "nothing below the last";
}

// A changed size on the current row stands on the selection's box: in
// both themes its strongest pixel reads there as text does, and it stays
// red, apart from the list's plain text.
TEST_F(BrushListRender, AChangedSizeReadsOnTheCurrentRowInBothThemes)
{
    const auto luminance = [](uint32_t p) {
        const auto linear = [](uint32_t c) {
            const double v = c / 255.0;
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear((p >> 16) & 0xFF) + 0.7152 * linear((p >> 8) & 0xFF) + 0.0722 * linear(p & 0xFF);
    };
    for (const bool dark : {false, true}) {
        setDarkTheme(dark);
        LookingBrushes brushes(brushesUngrouped(2), {}, {0, 0});
        brushes.resized = 1;
        brushes.current = 1;
        BrushListBench bench(brushes);
        bench.view.render(2 * kBrushRow);
        const uint32_t box = at(bench.view, 150, bench.y(1));
        const double boxLight = luminance(box);
        double best = 1.0;
        uint32_t strongest = box;
        for (int y = kBrushRow + 2; y < 2 * kBrushRow - 2; ++y)
            for (int x = 22; x < 54; ++x) {
                const uint32_t p = at(bench.view, x, y);
                const double a = luminance(p), ratio = (std::max(a, boxLight) + 0.05) / (std::min(a, boxLight) + 0.05);
                if (ratio > best) {
                    best = ratio;
                    strongest = p;
                }
            }
        EXPECT_GE(best, 4.0) << (dark ? "dark" : "light") << ": the size's strongest pixel " << std::hex << strongest
                             << " on the box " << box;
        const int red = int((strongest >> 16) & 0xFF), green = int((strongest >> 8) & 0xFF);
        EXPECT_GT(red - green, 60) << (dark ? "dark" : "light") << ": the changed size is not red: " << std::hex
                                   << strongest;
    }
    setDarkTheme(false);
}

TEST_F(BrushListRender, AHeldBrushWashesTheListAndOutlinesWhereItWouldLand)
{
    LookingBrushes brushes(brushesUngrouped(5), {}, {0, 5, 5, 5, 5});
    BrushListBench bench(brushes);
    bench.view.move(150, bench.y(0));
    bench.view.press(150, bench.y(0), kBrushButtonLeft);
    bench.view.render(5 * kBrushRow);
    EXPECT_EQ(at(bench.view, 150, bench.y(4)), 0xFFFFFFFFu) << "still on its own row: no wash";
    for (int r = 1; r <= 3; ++r)
        bench.view.move(150, bench.y(r));
    ASSERT_TRUE(bench.view.dragging());
    bench.view.render(5 * kBrushRow);
    // The held row is drawn again, outlined in blue, at row 3 over the
    // washed list.
    EXPECT_EQ(at(bench.view, 0, 3 * kBrushRow), 0xFF0000FFu);
    EXPECT_EQ(at(bench.view, 1, 3 * kBrushRow + 1), 0xFF0000FFu);
    EXPECT_EQ(at(bench.view, 10, bench.y(3)), CBrushListView::kindColor(0)) << "brush 0's mark at its landing row";
    EXPECT_NE(at(bench.view, 10, bench.y(2)), CBrushListView::kindColor(5)) << "the other rows are washed";
    bench.view.release(150, bench.y(3), kBrushButtonLeft);
    bench.view.render(5 * kBrushRow);
    EXPECT_EQ(at(bench.view, 10, bench.y(2)), CBrushListView::kindColor(5)) << "no wash after the drop";
}

// The gear shows at the right end of the current row, 4 pixels from the
// edge: plain while the pointer is elsewhere, full while it is over the
// gear; a hovered row shows it faintly only while the pointer is over it.
TEST(BrushListView, TheGearAnswersThePointerOnTheCurrentAndTheHoveredRow)
{
    FakeBrushes brushes(brushesUngrouped(4), {});
    brushes.current = 1;
    BrushListBench bench(brushes);
    const CImage32 gear = makeGearIcon(16, 0xFFFF0000u);
    ASSERT_EQ(gear.width, 16);
    EXPECT_EQ(gear.getPixel(8, 8) >> 24, 0u) << "the hole";
    EXPECT_EQ(gear.getPixel(8, 3), 0xFFFF0000u) << "the body";
    bench.view.setOptionIcon(gear);
    const int gearX = kBrushListWidth - 16 - 4;
    // The opacity the body pixel (8, 3) of the gear was laid with on a row,
    // read from its green against the row's own green beside the gear; 0
    // for no gear.
    const auto gearOpacity = [&](int row) {
        const CImage32& image = bench.view.image();
        const int y = row * kBrushRow + kBrushRow / 2 - 8 + 1 + 3;
        const double under = double((image.getPixel(gearX - 2, y) >> 8) & 0xFF);
        const double seen = double((image.getPixel(gearX + 8, y) >> 8) & 0xFF);
        return int(std::lround(255.0 * (under - seen) / under));
    };
    struct Case {
        int pointerX;
        int current, hovered, other;
    };
    const Case cases[] = {
        {50, CBrushListView::kOptionRestOpacity, 0, 0},
        {gearX + 2, 255, CBrushListView::kOptionHoverOpacity, 0},
        {99999, CBrushListView::kOptionRestOpacity, 0, 0}, // the pointer left the list
    };
    for (const Case& c : cases) {
        bench.view.move(c.pointerX, bench.y(3));
        bench.view.render(4 * kBrushRow);
        EXPECT_NEAR(gearOpacity(1), c.current, 3) << "current, pointer at " << c.pointerX;
        EXPECT_NEAR(gearOpacity(3), c.hovered, 3) << "hovered, pointer at " << c.pointerX;
        EXPECT_EQ(gearOpacity(0), c.other);
        EXPECT_EQ(gearOpacity(2), c.other);
    }
    // Its width is the click zone's.
    const TBrushListRelease r = bench.drag(2, 2, gearX);
    EXPECT_EQ(r.code, kBrushReleaseOption);
}

} // namespace
} // namespace vemo::test

namespace vemo::test {
namespace {

// The large rows' thumbnails: a held brush is not drawn again, and a brush
// past the 128 slots takes the least recently used one (never-used first).
TEST(BrushThumbSlots, ABrushPastTheSlotsTakesTheLeastRecentlyUsedOne)
{
    CBrushThumbSlots slots;
    int drawn = 0;
    const auto draw = [&](CImage32& image) {
        ++drawn;
        return image.resize(5, 1);
    };
    for (int id = 0; id < CBrushThumbSlots::kSlots; ++id)
        ASSERT_NE(slots.get(id, uint32_t(100 + id), draw), nullptr);
    EXPECT_EQ(drawn, CBrushThumbSlots::kSlots);
    EXPECT_EQ(slots.count(), CBrushThumbSlots::kSlots);
    // Brush 0 is seen again: it is now the most recent, and not drawn.
    EXPECT_NE(slots.get(0, 1000, draw), nullptr);
    EXPECT_EQ(drawn, CBrushThumbSlots::kSlots);
    const int slotOfOne = slots.slotOf(1);
    EXPECT_NE(slots.get(500, 1001, draw), nullptr);
    EXPECT_EQ(drawn, CBrushThumbSlots::kSlots + 1);
    EXPECT_EQ(slots.slotOf(1), -1) << "brush 1 was the least recently used";
    EXPECT_EQ(slots.slotOf(500), slotOfOne);
    EXPECT_GE(slots.slotOf(0), 0);
    EXPECT_EQ(slots.count(), CBrushThumbSlots::kSlots);
    // A picture that cannot be drawn holds no slot.
    EXPECT_EQ(slots.get(501, 1002, [](CImage32&) { return false; }), nullptr);
    EXPECT_EQ(slots.slotOf(501), -1);
    EXPECT_EQ(slots.count(), CBrushThumbSlots::kSlots - 1);
}

} // namespace
} // namespace vemo::test
