// The layer list and the palette with the keyboard: a click gives them the
// keys, the arrows, Home, End and (in the layer list) the page keys move
// the current layer or the chosen swatch as a click on it would, over the
// rows shown, and the list scrolls to keep it in sight. With Ctrl the keys
// are not theirs.
#include "ui/panels/layers/layer_list_widget.h"
#include "ui/panels/palette/widget_palette.h"

#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "brush/paint_state.h"
#include "canvas/canvas_core.h"
#include "history/update_flags.h"
#include "ui/app/app_state.h"
#include "ui/ui_test_app.h"
#include "ui/widgets/keyboard_list.h"

#include <gtest/gtest.h>

#include <QtCore/QTemporaryDir>
#include <QtGui/QMouseEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QScrollBar>

#include <vector>

using namespace vemo;

namespace listkeystest {

class LayerListKeys : public ::testing::Test, uitest::WithApplication {
protected:
    // Layers 0 (bottom) to count - 1 (top), plain colour layers.
    void build(int count, int height)
    {
        ASSERT_TRUE(core.initDocument32(64, 64, 0));
        for (int i = 1; i < count; ++i) {
            int pos = doc().layerCount() - 1;
            ASSERT_NE(doc().addLayer32(pos, false, false), nullptr);
        }
        ASSERT_EQ(doc().layerCount(), count);
        list.resize(260, height);
        list.show();
        QApplication::setActiveWindow(&list);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&list));
        list.refresh();
    }
    CMangaDoc& doc() { return *core.document(); }
    std::vector<int> rows()
    {
        std::vector<CMangaLayer*> layers;
        std::vector<int> indices;
        layerListRows(core.view(), layers, indices);
        return indices;
    }
    // A click as a person makes it: the pointer moves there first.
    void click(QPoint at)
    {
        QMouseEvent move(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&list, &move);
        QTest::mouseClick(&list, Qt::LeftButton, Qt::NoModifier, at);
    }
    // The middle of listed row `position` (bottom first), right of its eye.
    QPoint rowAt(int position)
    {
        const int h = CLayerListView::rowHeight();
        return QPoint(150, (int(rows().size()) - 1 - position) * h + h / 2 - list.scrollBar()->value());
    }

    CCanvasCore core{AppState::instance()};
    std::vector<uint32_t> reports;
    LayerListWidget list{[this] { return &core; }, [this](uint32_t f) { reports.push_back(f); }};
};

TEST_F(LayerListKeys, TheKeysMoveTheCurrentLayerAsAClickDoes)
{
    build(5, 400); // a page holds 10 rows: the page keys reach the ends
    click(rowAt(2));
    EXPECT_EQ(doc().currentLayerIndex(), 2);
    EXPECT_TRUE(list.hasFocus()) << "a click gives the list the keyboard";
    EXPECT_TRUE(isKeyboardList(&list));
    const struct {
        Qt::Key key;
        int from, to;
    } cases[] = {
        {Qt::Key_Up, 2, 3},       {Qt::Key_Down, 2, 1},     {Qt::Key_Up, 4, 4}, {Qt::Key_Down, 0, 0},
        {Qt::Key_Home, 1, 4},     {Qt::Key_End, 3, 0},      {Qt::Key_PageUp, 1, 4},
        {Qt::Key_PageDown, 3, 0},
    };
    for (const auto& c : cases) {
        doc().setCurrentLayer(c.from);
        reports.clear();
        QTest::keyClick(&list, c.key);
        EXPECT_EQ(doc().currentLayerIndex(), c.to) << c.key << " from " << c.from;
        if (c.from != c.to) {
            ASSERT_EQ(reports.size(), 1u) << c.key;
            EXPECT_TRUE(reports[0] & update_flag::LAYER) << "the panel and the canvas refresh";
        } else {
            EXPECT_TRUE(reports.empty()) << c.key << " at the end reports nothing";
        }
    }
    // With Ctrl the keys are the window's; Shift alone still moves.
    doc().setCurrentLayer(2);
    QTest::keyClick(&list, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(doc().currentLayerIndex(), 2);
    QTest::keyClick(&list, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(doc().currentLayerIndex(), 1);
}

// A closed folder's layers are passed over; the page keys go a page of
// rows and the list scrolls to show the current row.
TEST_F(LayerListKeys, TheKeysGoOverTheRowsShownAndScrollThemIntoSight)
{
    const int rh = CLayerListView::rowHeight();
    build(30, rh * 4 + rh / 2);
    int pos = 12;
    CMangaLayer* folder = doc().addFolder(pos, false);
    ASSERT_NE(folder, nullptr);
    int f = -1;
    for (int i = 0; i < doc().layerCount(); ++i)
        if (doc().layerAt(i) == folder)
            f = i;
    ASSERT_GT(f, 2);
    for (int i = f - 2; i < f; ++i)
        doc().layerAt(i)->setParentId(folder->id());
    folder->setFolderOpen(false);
    list.refresh();
    std::vector<int> shown = rows();
    ASSERT_EQ(int(shown.size()), doc().layerCount() - 2) << "the folder's two layers are not listed";

    doc().setCurrentLayer(f);
    list.setFocus(Qt::MouseFocusReason);
    QTest::keyClick(&list, Qt::Key_Down);
    EXPECT_EQ(doc().currentLayerIndex(), f - 3) << "Down passes over the closed folder's layers";
    QTest::keyClick(&list, Qt::Key_Up);
    EXPECT_EQ(doc().currentLayerIndex(), f);

    const auto inSight = [&] {
        const int top = list.view().currentRowTop(core.view());
        return top >= list.scrollBar()->value() && top + rh <= list.scrollBar()->value() + list.height();
    };
    QTest::keyClick(&list, Qt::Key_Home);
    EXPECT_EQ(doc().currentLayerIndex(), doc().layerCount() - 1);
    EXPECT_TRUE(inSight());
    QTest::keyClick(&list, Qt::Key_PageDown);
    EXPECT_EQ(doc().currentLayerIndex(), shown[shown.size() - 1 - 4]) << "a page is the four whole rows shown";
    QTest::keyClick(&list, Qt::Key_End);
    EXPECT_EQ(doc().currentLayerIndex(), 0);
    EXPECT_GT(list.scrollBar()->value(), 0);
    EXPECT_TRUE(inSight());
    QTest::keyClick(&list, Qt::Key_PageUp);
    EXPECT_EQ(doc().currentLayerIndex(), shown[4]);
    EXPECT_TRUE(inSight());
}

class PaletteKeys : public ::testing::Test, uitest::WithApplication {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        EXPECT_EQ(panel.loadPalettes(dir.path() + QLatin1Char('/')), 0);
        panel.resize(200, 60); // a few rows of the 110 built-in swatches show
        panel.show();
        QApplication::setActiveWindow(&panel);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&panel));
        panel.list()->relayout();
    }
    SwatchListWidget& list() { return *panel.list(); }
    uint32_t colourOf(int i) { return (*list().entries())[size_t(i)].color | 0xFF000000u; }
    QPoint cell(int i)
    {
        CSwatchGridView& g = list().grid();
        const int c = g.cellSize();
        return QPoint((i % g.columns()) * c + c / 2, (i / g.columns()) * c + c / 2 - list().findChild<QScrollBar*>()->value());
    }

    QTemporaryDir dir;
    CPaintState& paint = *AppState::instance()->paintState();
    WidgetPalette panel{paint};
};

TEST_F(PaletteKeys, TheKeysMoveTheChosenSwatchAndPickItsColour)
{
    const int columns = list().grid().columns();
    const int count = int(list().entries()->size());
    ASSERT_GT(columns, 2);
    ASSERT_EQ(count % columns == 0, false) << "the last row is short";
    QTest::mouseClick(&list(), Qt::LeftButton, Qt::NoModifier, cell(1));
    EXPECT_TRUE(list().hasFocus()) << "a click gives the palette the keyboard";
    EXPECT_TRUE(isKeyboardList(&list()));
    const int lastRow = (count - 1) / columns * columns;
    const struct {
        Qt::Key key;
        int from, to;
    } cases[] = {
        {Qt::Key_Right, 1, 2},
        {Qt::Key_Left, 1, 0},
        {Qt::Key_Left, 0, 0},
        {Qt::Key_Down, 1, 1 + columns},
        {Qt::Key_Up, 1 + columns, 1},
        {Qt::Key_Up, 1, 1},
        {Qt::Key_Down, lastRow - 1, count - 1}, // into the short last row
        {Qt::Key_Down, lastRow, lastRow},
        {Qt::Key_Home, 5, 0},
        {Qt::Key_End, 5, count - 1},
    };
    for (const auto& c : cases) {
        list().grid().setSelected(c.from);
        paint.setForeColor(0xFF010203u);
        int changes = 0;
        panel.colorChanged = [&changes] { ++changes; };
        QTest::keyClick(&list(), c.key);
        EXPECT_EQ(list().grid().selectedIndex(), c.to) << c.key << " from " << c.from;
        if (c.from != c.to) {
            EXPECT_EQ(paint.foreColor(), colourOf(c.to)) << "the swatch is picked";
            EXPECT_EQ(changes, 1);
        } else {
            EXPECT_EQ(changes, 0);
        }
    }
    // The last swatch's row is scrolled into sight.
    EXPECT_GT(list().findChild<QScrollBar*>()->value(), 0);
    const int lastY = cell(count - 1).y();
    EXPECT_TRUE(lastY > 0 && lastY < list().height()) << lastY;
    // With Ctrl the keys are the window's.
    list().grid().setSelected(1);
    QTest::keyClick(&list(), Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(list().grid().selectedIndex(), 1);
}

} // namespace listkeystest
