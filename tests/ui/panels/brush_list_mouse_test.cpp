// The brush list under the mouse: real press, move and release events on
// its rows open groups, choose entries and drag them to a new place.
#include "ui/panels/brushes/brush_list_data.h"
#include "ui/panels/brushes/widget_brush_list.h"

#include "_manga/tool_state.h"
#include "brush/paint_state.h"
#include "core/ui_utils.h"
#include "ui/dialogs/brush_edit/dialog_brush_edit.h"
#include "ui/ui_test_app.h"

#include <gtest/gtest.h>

#include <QtGui/QCursor>
#include <QtGui/QMouseEvent>
#include <QtGui/QWheelEvent>
#include <QtTest/QTest>
#include <QtWidgets/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>
#include <QtWidgets/QScrollBar>

#include <string>
#include <vector>

using namespace vemo;

namespace {

// Holds a list of eight entries, B0 to B7, and a shown panel working on it. The panel is given
// pointers to the list, the paint state and the tools, so it is declared last and destroyed first.
// Tests change the list either through mouse events or directly; after a direct change they call
// relayout so that the rows match the list again.
class BrushListMouse : public ::testing::Test, uitest::WithApplication {
protected:
    void SetUp() override
    {
        for (int i = 0; i < 8; ++i) {
            CBrushInfo b;
            b.name = L"B" + std::to_wstring(i);
            (void)list.insert(b);
        }
        ASSERT_TRUE(list.select(0));
        panel = std::make_unique<WidgetBrushList>(&list, &paint);
        tools.setBrush();
        panel->setToolState(&tools);
        // Twelve rows of height leave the eight entries and a few group headers in view without
        // scrolling.
        panel->resize(260, 12 * panel->rowHeight());
        panel->show();
        QApplication::processEvents();
    }
    std::vector<std::wstring> names() const
    {
        std::vector<std::wstring> out;
        for (int i = 0; i < list.count(); ++i)
            out.push_back(list.at(i)->name);
        return out;
    }
    // The middle of a row in viewport coordinates, less the scrolled distance. With rows of 20 and
    // the bar at 203, row 13 is at 260 + 10 - 203 = 67. The row counts headers too, so it equals
    // the entry index only while no group exists.
    QPoint rowPoint(int row) const
    {
        const int h = panel->rowHeight();
        return {60, row * h + h / 2 - panel->verticalScrollBar()->value()};
    }
    // Goes to the viewport, where an item view receives its mouse input, and is handled before
    // this returns. The button is the one that caused the event, and the held buttons are those
    // down after it: a move has no cause, a release no longer holds its button.
    void send(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held)
    {
        QMouseEvent event(type, at, panel->viewport()->mapToGlobal(at), button, held, Qt::NoModifier);
        QApplication::sendEvent(panel->viewport(), &event);
    }
    // Press on one row, move through the rows between, release on another.
    void drag(int fromRow, int toRow)
    {
        // A move with nothing held comes first, as when a real pointer arrives at the row before
        // the press.
        send(QEvent::MouseMove, rowPoint(fromRow), Qt::NoButton, Qt::NoButton);
        send(QEvent::MouseButtonPress, rowPoint(fromRow), Qt::LeftButton, Qt::LeftButton);
        // Visits each row on the way: from 5 to 2 the moves go to 4, 3 and 2. With equal rows the
        // loop sends nothing and the drag is a plain click.
        const int step = toRow > fromRow ? 1 : -1;
        for (int r = fromRow; r != toRow; r += step)
            send(QEvent::MouseMove, rowPoint(r + step), Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, rowPoint(toRow), Qt::LeftButton, Qt::NoButton);
    }

    // Fills the list up to a total, not by a number: with eight entries, 60 adds B8 to B59. A list
    // that is already long enough is only laid out again.
    void addEntries(int upTo)
    {
        for (int i = list.count(); i < upTo; ++i) {
            CBrushInfo b;
            b.name = L"B" + std::to_wstring(i);
            (void)list.insert(b);
        }
        panel->relayout();
        // Lets the scroll bar take its new range before a caller sets it, since a bar cuts values
        // to the range it has.
        QApplication::processEvents();
    }
    void wheel(QPoint angle, QPoint pixels)
    {
        const QPoint at = rowPoint(1);
        QWheelEvent event(at, panel->viewport()->mapToGlobal(at), pixels, angle, Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(panel->viewport(), &event);
    }
    // The menus a right-button release opens, answered here.
    struct TMenuRun {
        QMenu* menu = nullptr;
        QPoint at;
        bool exportOn = false;
        bool importOn = false;
    };
    std::vector<TMenuRun> menus;
    void catchMenus()
    {
        // Takes the place of opening the menu, so no test waits on a popup. The enabled states are
        // copied at this moment because the same actions serve each opening and may change with
        // the tool before the next.
        panel->setMenuRunner([this](QMenu* menu, const QPoint& at) {
            menus.push_back({menu, at, panel->entryAction(WidgetBrushList::kEntryExport)->isEnabled(),
                             panel->entryAction(WidgetBrushList::kEntryImport)->isEnabled()});
        });
    }

    CBrushListData list;
    CPaintState paint;
    CToolState tools;
    std::unique_ptr<WidgetBrushList> panel;
};

TEST_F(BrushListMouse, DraggingAnEntryMovesItOnceAndMakesItCurrent)
{
    int chosen = 0;
    QObject::connect(panel.get(), &WidgetBrushList::brushSelected, [&](int) { ++chosen; });
    // B5 is taken out and put at index 2, so B2, B3 and B4 each move down by one and the rest keep
    // their places.
    drag(5, 2);
    EXPECT_EQ(names(), (std::vector<std::wstring>{L"B0", L"B1", L"B5", L"B2", L"B3", L"B4", L"B6", L"B7"}));
    EXPECT_EQ(list.currentIndex(), 2);
    // Compares addresses, so a copy with equal settings would not pass.
    EXPECT_EQ(&paint.currentBrush(), list.at(2)) << "the stroke draws with the moved entry";
    EXPECT_EQ(panel->entryAtRow(2), 2);
    EXPECT_EQ(panel->item(2)->text(), QStringLiteral("B5"));
    // Chosen at the press and again at its new place.
    EXPECT_EQ(chosen, 2);
}

TEST_F(BrushListMouse, AClickChoosesWithoutMoving)
{
    send(QEvent::MouseButtonPress, rowPoint(4), Qt::LeftButton, Qt::LeftButton);
    // Far sideways but only 3 pixels down from the middle, which is still inside row 4, so this
    // must not count as a drag to another row.
    send(QEvent::MouseMove, rowPoint(4) + QPoint(80, 3), Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, rowPoint(4) + QPoint(80, 3), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(list.currentIndex(), 4);
    EXPECT_EQ(panel->currentRow(), 4);
    EXPECT_EQ(names()[4], L"B4");
}

TEST_F(BrushListMouse, AClickOnTheGearOpensTheEditorOnThatEntry)
{
    // Aims inside the gear near the right edge: at scale 1 and a viewport 260 wide this is 260 - 6
    // - 4 = 250.
    const int gear = panel->viewport()->width() - scaleUi(12) / 2 - 4;
    const QPoint at(gear, rowPoint(3).y());
    send(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
    send(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(list.currentIndex(), 3);
    ASSERT_TRUE(panel->isEditorVisible());
    EXPECT_EQ(panel->editor()->brush(), list.at(3));
    // Hidden again, so that the last check can tell whether the plain click opened it.
    panel->editor()->hide();
    // Left of the gear a click only chooses.
    send(QEvent::MouseButtonPress, rowPoint(5), Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, rowPoint(5), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(list.currentIndex(), 5);
    EXPECT_FALSE(panel->isEditorVisible());
}

TEST_F(BrushListMouse, HeadersOpenAndCloseAndTakeDroppedEntries)
{
    (void)list.addGroup(L"Inks");
    (void)list.addGroup(L"Empty");
    ASSERT_TRUE(list.setGroup(0, 0));
    panel->relayout();
    // Rows: Inks, B0, Empty, B1 ... B7.
    ASSERT_EQ(panel->groupAtRow(0), 0);
    ASSERT_EQ(panel->groupAtRow(2), 1);
    send(QEvent::MouseButtonPress, rowPoint(0), Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, rowPoint(0), Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(list.groups()[0].expand);
    // Two headers and the seven entries without a group; with B0 showing there were ten rows.
    EXPECT_EQ(panel->count(), 1 + 1 + 7) << "B0 folded away";
    // An empty group does not open.
    list.setGroupExpanded(1, false);
    panel->relayout();
    // With B0 folded away the header of Empty is row 1, no longer row 2.
    send(QEvent::MouseButtonPress, rowPoint(1), Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, rowPoint(1), Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(list.groups()[1].expand);
    // Rows: Inks, Empty, B1 ... B7. B3 (row 4) dropped on Empty joins it
    // in its place and opens it.
    drag(4, 1);
    // Row and entry numbers differ here: the hidden B0 has no row but still counts in the list,
    // and two headers come first, so row 4 is entry 3. After the drop the same entry shows at row
    // 2, right under its new header, while its index stays 3.
    EXPECT_EQ(list.at(3)->group, 1);
    EXPECT_EQ(names()[3], L"B3");
    EXPECT_TRUE(list.groups()[1].expand);
    EXPECT_EQ(panel->groupAtRow(1), 1);
    EXPECT_EQ(panel->entryAtRow(2), 3);
}

TEST_F(BrushListMouse, ScrolledRowsAreHitWhereTheyShow)
{
    for (int i = 8; i < 40; ++i) {
        CBrushInfo b;
        b.name = L"B" + std::to_wstring(i);
        (void)list.insert(b);
    }
    panel->relayout();
    QApplication::processEvents();
    // The 3 extra pixels leave the top row partly hidden, so rows do not start at multiples of
    // their height in the viewport. For row 13 at height 20, the point 67 plus the scrolled 203 is
    // 270, and 270 / 20 gives 13 again.
    panel->verticalScrollBar()->setValue(10 * panel->rowHeight() + 3);
    send(QEvent::MouseButtonPress, rowPoint(13), Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, rowPoint(13), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(list.currentIndex(), 13);
    // Asks Qt's own item lookup, which must agree with the panel's choice above.
    EXPECT_EQ(panel->indexAt(rowPoint(13)).row(), 13) << "the view shows the row the logic hit";
}

// Rows are 20 pixels high, 35 in the large rows, both times the interface
// scale, and one wheel notch moves the list by exactly one row; a notch
// that comes in parts, as from a smooth wheel or a touchpad, moves it by
// one row too.
TEST_F(BrushListMouse, RowsHaveTheirHeightAndAWheelNotchMovesOneRow)
{
    // Sixty rows give the bar enough range in both row sizes for the turns below.
    addEntries(60);
    for (const bool large : {false, true}) {
        panel->setLargeRows(large);
        QApplication::processEvents();
        const int h = scaleUi(large ? 35 : 20);
        EXPECT_EQ(panel->rowHeight(), h) << large;
        // The rectangle is relative to the viewport, so this holds only with the list at its top.
        // The large round expects it too, although the small one ends with the bar at six rows.
        EXPECT_EQ(panel->visualItemRect(panel->item(3)).top(), 3 * h) << large;
        EXPECT_EQ(panel->visualItemRect(panel->item(3)).height(), h) << large;
        QScrollBar* bar = panel->verticalScrollBar();
        // Starts five rows down, so that an upward turn is not cut off at the top. The turns below
        // then move between rows 5 and 8.
        bar->setValue(5 * h);
        // The order of the turns matters, because a part of a notch is carried into the next one.
        // Two turns of 60 make one notch of 120. After -90, a turn of 120 moves a full row up: the
        // change of direction drops the part, where a plain sum of 30 would move nothing. The
        // second half stroke is h - h / 2, so that an odd height still adds up: 17 + 18 = 35.
        const struct {
            const char* what;
            QPoint angle, pixels;
            int rows;
        } turns[] = {
            {"a notch down", {0, -120}, {}, 1},
            {"a notch up", {0, 120}, {}, -1},
            {"three notches at once", {0, -360}, {}, 3},
            {"half a notch up", {0, 60}, {}, 0},
            {"and its other half", {0, 60}, {}, -1},
            {"a part of a notch down", {0, -90}, {}, 0},
            {"then up: the part down is forgotten", {0, 120}, {}, -1},
            {"a touchpad stroke up of a row", {}, {0, h}, -1},
            {"a touchpad stroke down of half a row", {}, {0, -h / 2}, 0},
            {"and another half", {}, {0, -(h - h / 2)}, 1},
            {"a sideways turn", {-120, 0}, {}, 0},
            {"nothing turned", {}, {}, 0},
        };
        for (const auto& t : turns) {
            // Read anew for each turn, so that the check measures this turn alone.
            const int before = bar->value();
            wheel(t.angle, t.pixels);
            EXPECT_EQ(bar->value() - before, t.rows * h) << t.what << (large ? " (large)" : "");
        }
    }
}

TEST_F(BrushListMouse, ADoubleClickOnAnEntryOpensTheEditorAndOnAHeaderTogglesTwice)
{
    (void)list.addGroup(L"Inks");
    ASSERT_TRUE(list.setGroup(0, 0));
    panel->relayout();
    // Rows: Inks, B0, B1 ... B7.
    const auto doubleClick = [this](int row) {
        // The order in which Qt reports a double click: press, release, then a double-click event
        // in place of the second press, and a last release. The panel therefore handles a full
        // single click first.
        send(QEvent::MouseMove, rowPoint(row), Qt::NoButton, Qt::NoButton);
        send(QEvent::MouseButtonPress, rowPoint(row), Qt::LeftButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, rowPoint(row), Qt::LeftButton, Qt::NoButton);
        send(QEvent::MouseButtonDblClick, rowPoint(row), Qt::LeftButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, rowPoint(row), Qt::LeftButton, Qt::NoButton);
    };
    doubleClick(4);
    // The header takes row 0, so row 4 is entry 3.
    EXPECT_EQ(list.currentIndex(), 3);
    ASSERT_TRUE(panel->isEditorVisible()) << "a double click edits the entry";
    EXPECT_EQ(panel->editor()->brush(), list.at(3));
    // An editor left open here would fail the check after the header's double click.
    panel->editor()->hide();
    doubleClick(0);
    EXPECT_TRUE(list.groups()[0].expand) << "closed by the first click, opened again by the second";
    EXPECT_FALSE(panel->isEditorVisible()) << "a header is not edited";
}

// The right button's release opens the entry menu (export, import) or,
// over a header, the group menu; a drag with the right button moves the
// entry first.
TEST_F(BrushListMouse, ARightClickOpensTheEntryOrTheGroupMenu)
{
    // Set before the first right-button release, so that the menus are recorded instead of shown.
    catchMenus();
    int exports = 0, imports = 0;
    QObject::connect(panel.get(), &WidgetBrushList::exportRequested, [&] { ++exports; });
    QObject::connect(panel.get(), &WidgetBrushList::importRequested, [&] { ++imports; });
    EXPECT_EQ(panel->entryAction(WidgetBrushList::kEntryExport)->text(), QStringLiteral("Export Brush File..."));
    EXPECT_EQ(panel->entryAction(WidgetBrushList::kEntryImport)->text(), QStringLiteral("Import Brush Files..."));

    send(QEvent::MouseMove, rowPoint(3), Qt::NoButton, Qt::NoButton);
    send(QEvent::MouseButtonPress, rowPoint(3), Qt::RightButton, Qt::RightButton);
    EXPECT_TRUE(menus.empty()) << "nothing opens at the press";
    send(QEvent::MouseButtonRelease, rowPoint(3), Qt::RightButton, Qt::NoButton);
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(menus[0].menu, panel->entryMenu());
    EXPECT_EQ(menus[0].at, panel->viewport()->mapToGlobal(rowPoint(3)));
    EXPECT_TRUE(menus[0].exportOn && menus[0].importOn);
    EXPECT_EQ(list.currentIndex(), 0) << "the right button chooses nothing";
    // The recorded menu was never opened, so its actions are triggered by hand; each must reach
    // its own signal once.
    panel->entryAction(WidgetBrushList::kEntryExport)->trigger();
    panel->entryAction(WidgetBrushList::kEntryImport)->trigger();
    EXPECT_EQ(exports, 1);
    EXPECT_EQ(imports, 1);

    // Below the last row too; with the eraser tool both are disabled.
    tools.setEraser();
    // Five pixels under the last entry and still inside the panel: at height 20 this is 165 of
    // 240.
    const QPoint below(60, list.count() * panel->rowHeight() + 5);
    send(QEvent::MouseButtonPress, below, Qt::RightButton, Qt::RightButton);
    send(QEvent::MouseButtonRelease, below, Qt::RightButton, Qt::NoButton);
    ASSERT_EQ(menus.size(), 2u);
    EXPECT_EQ(menus[1].menu, panel->entryMenu());
    EXPECT_FALSE(menus[1].exportOn || menus[1].importOn);
    tools.setBrush();

    // A right-button drag moves B5 to row 2, then the menu opens.
    send(QEvent::MouseMove, rowPoint(5), Qt::NoButton, Qt::NoButton);
    send(QEvent::MouseButtonPress, rowPoint(5), Qt::RightButton, Qt::RightButton);
    for (int r = 4; r >= 2; --r)
        send(QEvent::MouseMove, rowPoint(r), Qt::NoButton, Qt::RightButton);
    send(QEvent::MouseButtonRelease, rowPoint(2), Qt::RightButton, Qt::NoButton);
    EXPECT_EQ(names()[2], L"B5");
    // Unlike the plain right click, which left entry 0 current, a right-button move makes the
    // moved entry current.
    EXPECT_EQ(list.currentIndex(), 2);
    ASSERT_EQ(menus.size(), 3u);
    EXPECT_EQ(menus[2].menu, panel->entryMenu());

    (void)list.addGroup(L"Inks");
    panel->relayout();
    // The new group has no entries, but its header still takes row 0 and pushes the entries down
    // by one.
    send(QEvent::MouseMove, rowPoint(0), Qt::NoButton, Qt::NoButton);
    send(QEvent::MouseButtonPress, rowPoint(0), Qt::RightButton, Qt::RightButton);
    send(QEvent::MouseButtonRelease, rowPoint(0), Qt::RightButton, Qt::NoButton);
    ASSERT_EQ(menus.size(), 4u);
    EXPECT_EQ(menus[3].menu, panel->groupMenu());
    EXPECT_EQ(panel->menuGroup(), 0);
}

// A dragged entry held below the list scrolls it down, held above scrolls
// it up.
TEST_F(BrushListMouse, ADragHeldPastAnEdgeScrollsTheList)
{
    addEntries(60);
    QScrollBar* bar = panel->verticalScrollBar();
    // Twenty rows down in a list of sixty leaves room to scroll both ways.
    bar->setValue(20 * panel->rowHeight());
    const int start = bar->value();
    send(QEvent::MouseMove, rowPoint(25), Qt::NoButton, Qt::NoButton);
    send(QEvent::MouseButtonPress, rowPoint(25), Qt::LeftButton, Qt::LeftButton);
    // Two rows from the press, enough for the panel to report a drag, which the rest of the test
    // depends on.
    send(QEvent::MouseMove, rowPoint(27), Qt::NoButton, Qt::LeftButton);
    ASSERT_TRUE(panel->view().dragging());
    const QPoint viewportBelow(60, panel->viewport()->height() + 30);
    // From here to the release the test sends no mouse events of its own. It places the real
    // cursor 30 pixels under the viewport and waits, so the scrolling must go on while the button
    // is simply held.
    QCursor::setPos(panel->viewport()->mapToGlobal(viewportBelow));
    // Waiting runs the event loop and ends as soon as the bar has moved far enough; 20 seconds is
    // only the limit. Two steps are asked for, because one could come from a single scroll that
    // does not repeat.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->value() >= start + 2 * WidgetBrushList::kAutoScrollStep; }, 20000))
        << "waited for the list to scroll down twice, at " << bar->value();
    const QPoint viewportAbove(60, -30);
    QCursor::setPos(panel->viewport()->mapToGlobal(viewportAbove));
    // Measured from where the downward scrolling had got to, not from the start, so the way back
    // up counts by itself.
    const int low = bar->value();
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->value() <= low - 2 * WidgetBrushList::kAutoScrollStep; }, 20000))
        << "waited for the list to scroll up twice, at " << bar->value();
    send(QEvent::MouseButtonRelease, viewportAbove, Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(panel->view().dragging()) << "the release ends the drag and with it the scrolling";
}

TEST_F(BrushListMouse, WhileBusyTheMouseChangesNothing)
{
    panel->setBusyCheck([] { return true; });
    // The same drag that moves B5 to row 2 when the panel is not busy. The current entry staying 0
    // shows that the press is ignored as well, since a press alone would choose entry 5.
    drag(5, 2);
    EXPECT_EQ(names()[2], L"B2");
    EXPECT_EQ(list.currentIndex(), 0);
}

} // namespace
