// The brush list under the mouse: real press, move and release events on
// its rows open groups, choose entries and drag them to a new place.
#include "ui/panels/brushes/brush_list_data.h"
#include "ui/panels/brushes/widget_brush_list.h"

#include "brush/paint_state.h"
#include "core/ui_utils.h"
#include "ui/dialogs/brush_edit/dialog_brush_edit.h"
#include "ui/ui_test_app.h"

#include <gtest/gtest.h>

#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QScrollBar>

#include <string>
#include <vector>

using namespace vemo;

namespace {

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
    QPoint rowPoint(int row) const
    {
        const int h = panel->rowHeight();
        return {60, row * h + h / 2 - panel->verticalScrollBar()->value()};
    }
    void send(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held)
    {
        QMouseEvent event(type, at, panel->viewport()->mapToGlobal(at), button, held, Qt::NoModifier);
        QApplication::sendEvent(panel->viewport(), &event);
    }
    // Press on one row, move through the rows between, release on another.
    void drag(int fromRow, int toRow)
    {
        send(QEvent::MouseMove, rowPoint(fromRow), Qt::NoButton, Qt::NoButton);
        send(QEvent::MouseButtonPress, rowPoint(fromRow), Qt::LeftButton, Qt::LeftButton);
        const int step = toRow > fromRow ? 1 : -1;
        for (int r = fromRow; r != toRow; r += step)
            send(QEvent::MouseMove, rowPoint(r + step), Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, rowPoint(toRow), Qt::LeftButton, Qt::NoButton);
    }

    CBrushListData list;
    CPaintState paint;
    std::unique_ptr<WidgetBrushList> panel;
};

TEST_F(BrushListMouse, DraggingAnEntryMovesItOnceAndMakesItCurrent)
{
    int chosen = 0;
    QObject::connect(panel.get(), &WidgetBrushList::brushSelected, [&](int) { ++chosen; });
    drag(5, 2);
    EXPECT_EQ(names(), (std::vector<std::wstring>{L"B0", L"B1", L"B5", L"B2", L"B3", L"B4", L"B6", L"B7"}));
    EXPECT_EQ(list.currentIndex(), 2);
    EXPECT_EQ(&paint.currentBrush(), list.at(2)) << "the stroke draws with the moved entry";
    EXPECT_EQ(panel->entryAtRow(2), 2);
    EXPECT_EQ(panel->item(2)->text(), QStringLiteral("B5"));
    // Chosen at the press and again at its new place.
    EXPECT_EQ(chosen, 2);
}

TEST_F(BrushListMouse, AClickChoosesWithoutMoving)
{
    send(QEvent::MouseButtonPress, rowPoint(4), Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, rowPoint(4) + QPoint(80, 3), Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, rowPoint(4) + QPoint(80, 3), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(list.currentIndex(), 4);
    EXPECT_EQ(panel->currentRow(), 4);
    EXPECT_EQ(names()[4], L"B4");
}

TEST_F(BrushListMouse, AClickOnTheGearOpensTheEditorOnThatEntry)
{
    const int gear = panel->viewport()->width() - scaleUi(12) / 2 - 4;
    const QPoint at(gear, rowPoint(3).y());
    send(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
    send(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(list.currentIndex(), 3);
    ASSERT_TRUE(panel->isEditorVisible());
    EXPECT_EQ(panel->editor()->brush(), list.at(3));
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
    EXPECT_EQ(panel->count(), 1 + 1 + 7) << "B0 folded away";
    // An empty group does not open.
    list.setGroupExpanded(1, false);
    panel->relayout();
    send(QEvent::MouseButtonPress, rowPoint(1), Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, rowPoint(1), Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(list.groups()[1].expand);
    // Rows: Inks, Empty, B1 ... B7. B3 (row 4) dropped on Empty joins it
    // in its place and opens it.
    drag(4, 1);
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
    panel->verticalScrollBar()->setValue(10 * panel->rowHeight() + 3);
    send(QEvent::MouseButtonPress, rowPoint(13), Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, rowPoint(13), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(list.currentIndex(), 13);
    EXPECT_EQ(panel->indexAt(rowPoint(13)).row(), 13) << "the view shows the row the logic hit";
}

TEST_F(BrushListMouse, WhileBusyTheMouseChangesNothing)
{
    panel->setBusyCheck([] { return true; });
    drag(5, 2);
    EXPECT_EQ(names()[2], L"B2");
    EXPECT_EQ(list.currentIndex(), 0);
}

} // namespace
