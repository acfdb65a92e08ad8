// The layer dock and the Layer menu as the main window holds them: the dock
// found by its saved name, the menu after Edit, its rows' states from the
// current canvas, and a row's command reaching the document and the panel.
#include "_manga/manga_doc.h"
#include "main_window_fixture.h"
#include "ui/app/app_state.h"
#include "ui/app/settings_io.h"
#include "ui/actions/action_registry.h"
#include "ui/panels/color/widget_color.h"
#include "ui/panels/history/widget_color_history.h"
#include "ui/panels/palette/widget_palette.h"
#include "ui/widgets/color_picker_widget.h"
#include "ui/widgets/widget_grad.h"
#include "ui/panels/gradients/dialog_grad_edit.h"
#include "ui/panels/tool_options/gradient_option_bar.h"
#include "history/update_flags.h"
#include "ui/mainwindow/main_window_docks.h"
#include "brush/paint_state.h"
#include "ui/panels/brushes/brush_list_data.h"
#include "ui/panels/brushes/widget_brush.h"
#include "ui/panels/brushes/widget_brush_size.h"
#include "ui/panels/layers/layer_list_widget.h"
#include "ui/panels/layers/layer_panel.h"
#include "core/key_state.h"
#include "ui/canvas/widget_canvas.h"
#include "ui/app/data_paths.h"
#include "ui/texts/message_box.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDockWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QToolBar>
#include <QtTest/QTest>

#include <cstring>
#include <functional>

using namespace vemo;

namespace {

using LayerDock = mwtest::MainWindowFixture;

QMenu* layerMenu(MainWindow& window)
{
    return window.menuBar()->findChild<QMenu*>(QStringLiteral("menu_Layer"), Qt::FindDirectChildrenOnly);
}

// The row as the Layer menu (or one of its submenus) holds it.
QAction* rowIn(const QMenu& menu, const QString& id)
{
    for (QAction* action : menu.actions()) {
        if (action->objectName() == id)
            return action;
        if (action->menu())
            if (QAction* inner = rowIn(*action->menu(), id))
                return inner;
    }
    return nullptr;
}

QAction* layerRow(MainWindow& window, const char* id)
{
    QMenu* menu = layerMenu(window);
    return menu ? rowIn(*menu, QString::fromLatin1(id)) : nullptr;
}

// What opening the Layer menu does first.
void refreshLayerMenu(MainWindow& window)
{
    if (QMenu* menu = layerMenu(window))
        Q_EMIT menu->aboutToShow();
}

TEST_F(LayerDock, TheSavedLayoutFindsTheDockByItsName)
{
    auto* dock = window->findChild<QDockWidget*>(QStringLiteral("DockLayer"));
    ASSERT_NE(dock, nullptr);
    EXPECT_EQ(dock->widget(), window->docks()->layerPanel());
    window->show();
    const QByteArray shown = window->saveState();
    dock->hide();
    ASSERT_TRUE(window->restoreState(shown));
    EXPECT_TRUE(dock->isVisibleTo(window.get()));
}

TEST_F(LayerDock, TheLayerMenuFollowsEdit)
{
    QStringList names;
    for (const QAction* action : window->menuBar()->actions())
        if (action->menu())
            names << action->menu()->objectName();
    const int edit = names.indexOf(QStringLiteral("menu_Edit"));
    ASSERT_GE(edit, 0);
    ASSERT_LT(edit + 1, names.size());
    EXPECT_EQ(names[edit + 1], QStringLiteral("menu_Layer"));
}

TEST_F(LayerDock, RowsAreEnabledOnlyWithACanvas)
{
    const char* rows[] = {"action_LayerAdd32", "action_LayerAddFolder", "action_LayerDuplicate"};
    refreshLayerMenu(*window);
    for (const char* id : rows) {
        ASSERT_NE(layerRow(*window, id), nullptr) << id;
        EXPECT_FALSE(layerRow(*window, id)->isEnabled()) << id;
    }
    addCanvas();
    refreshLayerMenu(*window);
    for (const char* id : rows)
        EXPECT_TRUE(layerRow(*window, id)->isEnabled()) << id;
}

struct RowCase {
    const char* id;
    int layersAfter; // a new document holds one layer
};

class LayerRowRuns : public mwtest::MainWindowFixture, public ::testing::WithParamInterface<RowCase> {};

TEST_P(LayerRowRuns, ChangesTheDocumentAndThePanelFollows)
{
    WidgetCanvas* canvas = addCanvas();
    vemo::LayerPanel* panel = window->docks()->layerPanel();
    refreshLayerMenu(*window);
    QAction* row = layerRow(*window, GetParam().id);
    ASSERT_NE(row, nullptr);
    row->trigger();
    EXPECT_EQ(canvas->document()->layerCount(), GetParam().layersAfter);
    // The refresh after the command brought the strip to the current layer.
    EXPECT_TRUE(panel->blendBox()->isEnabled());
}

const RowCase kRows[] = {
    {"action_LayerAdd32", 2},
    {"action_LayerAddFolder", 2},
    {"action_LayerDuplicate", 2},
};

// The dock's "Show only Active Layer" box and the View menu's row are two
// doors to one view option of the document: each shows what the other set.
TEST_F(LayerDock, TheShowActiveBoxAndTheViewRowShareTheDocumentsOption)
{
    WidgetCanvas* canvas = addCanvas();
    window->mangaUpdate(0);
    vemo::LayerPanel* panel = window->docks()->layerPanel();
    QCheckBox* box = panel->showActiveBox();
    QAction* row = window->actionRegistry()->action(QStringLiteral("action_ViewActiveLayer"));
    ASSERT_TRUE(box && row);
    EXPECT_TRUE(box->isEnabled());
    EXPECT_FALSE(box->isChecked());
    row->trigger();
    EXPECT_TRUE(canvas->document()->showActiveLayerOnly());
    EXPECT_TRUE(box->isChecked()) << "the refresh after the row brought the box along";
    box->click();
    EXPECT_FALSE(canvas->document()->showActiveLayerOnly());
    window->refreshMenu(vemo::kMenuView);
    EXPECT_FALSE(row->isChecked());
    box->click();
    EXPECT_TRUE(canvas->document()->showActiveLayerOnly());
    EXPECT_TRUE(box->isChecked());
    window->refreshMenu(vemo::kMenuView);
    EXPECT_TRUE(row->isChecked());
}

// With the pointer resting on a thumbnail of the layer list, Ctrl pressed
// and released on the canvas marks and unmarks that row, as a move with
// Ctrl held would.
TEST_F(LayerDock, TheListsCtrlMarkFollowsCtrlOnTheCanvas)
{
    vemo::CFakeKeyState keys;
    WidgetCanvas* canvas = addCanvas();
    window->show();
    vemo::LayerListWidget* list = window->docks()->layerPanel()->list();
    list->resize(260, 300); // the offscreen dock leaves the list no height
    list->refresh();
    const int y = vemo::CLayerListView::rowHeight() / 2;
    QMouseEvent move(QEvent::MouseMove, QPointF(vemo::CLayerListView::eyeWidth() + 10, y), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(list, &move);
    ASSERT_EQ(list->view().ctrlHoverRow(), -1) << "no Ctrl yet";
    keys.press(vemo::VK_CONTROL);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
    canvas->keyPress(&press);
    EXPECT_EQ(list->view().ctrlHoverRow(), 0);
    keys.release(vemo::VK_CONTROL);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
    canvas->keyRelease(&release);
    EXPECT_EQ(list->view().ctrlHoverRow(), -1);
}

INSTANTIATE_TEST_SUITE_P(Rows, LayerRowRuns, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<RowCase>& info) {
                             return std::string(info.param.id + std::strlen("action_"));
                         });

} // namespace

namespace {

using BrushDock = mwtest::PrivateFolders;

TEST_F(BrushDock, TheListsStartFromTheDefaultsAndComeBackAsClosed)
{
    int brushesLeft = 0;
    int erasersLeft = 0;
    {
        MainWindow window;
        auto* dock = window.findChild<QDockWidget*>(QStringLiteral("DockBrush"));
        ASSERT_NE(dock, nullptr);
        EXPECT_TRUE(dock->isAncestorOf(window.docks()->brushPanel()));
        CBrushListData& brushes = window.docks()->brushes();
        CBrushListData& erasers = window.docks()->erasers();
        ASSERT_GT(brushes.count(), 1);
        ASSERT_GT(erasers.count(), 1);
        // Not the brush the strokes draw with: the panel's own remove moves
        // the strokes off a brush first.
        ASSERT_NE(brushes.at(1), &AppState::instance()->paintState()->currentBrush());
        ASSERT_TRUE(brushes.remove(1));
        brushesLeft = brushes.count();
        erasersLeft = erasers.count();
        ASSERT_TRUE(window.close());
    }
    MainWindow again;
    EXPECT_EQ(again.docks()->brushes().count(), brushesLeft);
    EXPECT_EQ(again.docks()->erasers().count(), erasersLeft);
}

// A list that cannot reach its file is told once, the other list is still
// written, and the caller hears of the failure.
TEST_F(BrushDock, AListThatCannotBeWrittenIsToldAndTheOtherIsStillWritten)
{
    MainWindow window;
    const DataPaths& paths = window.paths();
    QFile::remove(paths.brushNew);
    QFile::remove(paths.eraserNew);
    // A folder in the file's place: no write can replace it.
    ASSERT_TRUE(QDir().mkpath(paths.brushNew));
    QStringList warnings;
    const auto previous = vemo::setMessageBoxHook(
        [&warnings](QMessageBox::Icon icon, const QString& text, QMessageBox::StandardButtons) {
            if (icon == QMessageBox::Warning)
                warnings << text;
            return QMessageBox::Ok;
        });
    EXPECT_FALSE(window.docks()->saveBrushLists());
    EXPECT_EQ(warnings, QStringList{QStringLiteral("Failed to save brush list")});
    EXPECT_TRUE(QFileInfo(paths.eraserNew).isFile());
    warnings.clear();
    ASSERT_TRUE(QDir(paths.brushNew).removeRecursively());
    EXPECT_TRUE(window.docks()->saveBrushLists());
    EXPECT_TRUE(warnings.isEmpty());
    EXPECT_TRUE(QFileInfo(paths.brushNew).isFile());
    vemo::setMessageBoxHook(previous);
}

// The size list as edited, in its order; one left empty keeps no entry, so
// the next start has the defaults again.
TEST_F(BrushDock, TheSizeListComesBackAsClosed)
{
    const auto sizesOf = [](MainWindow& w) {
        return w.docks()->brushPanel()->brushSize()->sizes();
    };
    const std::vector<double> edited = {33, 0.5, 2000, 0.5};
    {
        MainWindow window;
        EXPECT_EQ(sizesOf(window), defaultBrushSizes()) << "a first start has the defaults";
        window.docks()->brushPanel()->brushSize()->setSizes(edited);
        ASSERT_TRUE(window.close());
    }
    {
        MainWindow again;
        EXPECT_EQ(sizesOf(again), edited);
        again.docks()->brushPanel()->brushSize()->setSizes({});
        ASSERT_TRUE(again.close());
    }
    MainWindow emptied;
    EXPECT_EQ(sizesOf(emptied), defaultBrushSizes());
}

} // namespace

namespace {

using ColorDocks = mwtest::PrivateFolders;

TEST_F(ColorDocks, ThePickerFormThePaletteChoiceAndFlagsComeBackAsClosed)
{
    const auto restore = [](MainWindow& w) {
        return w.actionRegistry()->action(QStringLiteral("action_ColorRestore"));
    };
    // The stored settings belong to the process: an earlier test's rows may
    // have changed them.
    AppState::instance()->storedSettings() = vemo::TStoredSettings();
    {
        MainWindow window;
        MainWindowDocks& docks = *window.docks();
        EXPECT_FALSE(docks.palettePanel()->list()->grid().isLarge()) << "a first start keeps the small cells";
        EXPECT_FALSE(restore(window)->isChecked());
        docks.colorPanel()->picker()->setMode(1);
        docks.palettePanel()->selectPalette(4);
        docks.palettePanel()->list()->grid().setLocked(true);
        window.actionRegistry()->action(QStringLiteral("action_ColorLargePalette"))->trigger();
        restore(window)->trigger();
        ASSERT_TRUE(window.close());
    }
    // The stored settings outlive the window: only the file can bring the
    // values back.
    AppState::instance()->storedSettings() = vemo::TStoredSettings();

    MainWindow next;
    MainWindowDocks& docks = *next.docks();
    EXPECT_EQ(docks.colorPanel()->picker()->picker().mode(), 1);
    EXPECT_EQ(docks.palettePanel()->list()->current(), 4);
    EXPECT_TRUE(docks.palettePanel()->list()->grid().isLocked());
    EXPECT_TRUE(docks.palettePanel()->list()->grid().isLarge());
    EXPECT_TRUE(docks.historyPanel()->list()->grid().isLarge());
    EXPECT_TRUE(restore(next)->isChecked());
    AppState::instance()->storedSettings() = vemo::TStoredSettings();
}


using ColourFollowers = mwtest::MainWindowFixture;

// Counts a widget's paint events.
class PaintCounter : public QObject {
public:
    int count = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

// Whether the widget painted after the act: the events are run until it
// did, at most 200 rounds.
bool paintsAfter(PaintCounter& paints, const std::function<void()>& act)
{
    for (int i = 0; i < 200; ++i)
        QCoreApplication::processEvents();
    paints.count = 0;
    act();
    for (int i = 0; i < 200 && paints.count == 0; ++i)
        QCoreApplication::processEvents();
    return paints.count > 0;
}

TEST_F(ColourFollowers, EveryRoadOfANewForegroundRepaintsTheGradientButtonAndMovesThePaletteMark)
{
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    window->actionRegistry()->action(QStringLiteral("gradToolAction"))->trigger();
    QToolBar* bar = window->findChild<QToolBar*>(QStringLiteral("GradBar"));
    ASSERT_TRUE(bar && bar->isVisible());
    // A row of its own, where the small test screen leaves the button room.
    window->insertToolBarBreak(bar);
    WidgetGrad* button = gradientButton(*bar);
    ASSERT_TRUE(button);
    PaintCounter paints;
    button->installEventFilter(&paints);
    MainWindowDocks& docks = *window->docks();
    WidgetPalette& palette = *docks.palettePanel();
    CPaintState& paint = *AppState::instance()->paintState();
    const TSwatchList& swatches = palette.list()->palette(palette.list()->current());
    ASSERT_GT(swatches.size(), 60u);
    const auto first = [&swatches](uint32_t colour) {
        for (size_t i = 0; i < swatches.size(); ++i)
            if ((swatches[i].color & 0xFFFFFFu) == (colour & 0xFFFFFFu))
                return int(i);
        return -1;
    };

    // The eyedropper's road: the colour set, then the refresh's colour bit.
    const uint32_t picked = swatches[56].color;
    EXPECT_TRUE(paintsAfter(paints, [&] {
        paint.setForeColor(picked);
        window->mangaUpdate(update_flag::COLOR_CHANGE);
    })) << "the eyedropper";
    EXPECT_EQ(palette.list()->grid().selectedIndex(), first(picked));

    // A drag in the colour dock's picker: nothing marked in the palette
    // holds the colour it ends on, or its own swatch is marked.
    WidgetColorPicker* picker = docks.colorPanel()->picker();
    const QPoint middle(picker->width() / 2, picker->height() / 2);
    const auto dragInPicker = [picker, middle](QPoint by) {
        QTest::mousePress(picker, Qt::LeftButton, Qt::NoModifier, middle);
        QMouseEvent move(QEvent::MouseMove, QPointF(middle + by), Qt::LeftButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(picker, &move);
        QTest::mouseRelease(picker, Qt::LeftButton, Qt::NoModifier, middle + by);
    };
    EXPECT_TRUE(paintsAfter(paints, [&] { dragInPicker(QPoint(3, 2)); })) << "the picker";
    EXPECT_EQ(paint.foreColor(), picker->color());
    EXPECT_EQ(palette.list()->grid().selectedIndex(), first(paint.foreColor()));

    // A typed channel.
    QLineEdit* red = docks.colorPanel()->info()->rgbCode->edits[0];
    EXPECT_TRUE(paintsAfter(paints, [&] {
        red->selectAll();
        QTest::keyClicks(red, QStringLiteral("161"));
    })) << "a typed channel";
    EXPECT_EQ(paint.foreColor() >> 16 & 0xFFu, 161u);
    EXPECT_EQ(palette.list()->grid().selectedIndex(), first(paint.foreColor()));

    // A palette swatch.
    CSwatchGridView& grid = palette.list()->grid();
    const QPoint swatch(grid.cellSize() / 2, grid.cellSize() / 2);
    EXPECT_TRUE(paintsAfter(paints, [&] {
        QTest::mouseClick(palette.list(), Qt::LeftButton, Qt::NoModifier, swatch);
    })) << "a palette swatch";
    EXPECT_EQ(paint.foreColor() | 0xFF000000u, swatches[0].color | 0xFF000000u);

    // An open gradient editor follows the end of a drag too.
    docks.showGradientEditor();
    QDialog* editor = nullptr;
    for (QDialog* d : window->findChildren<QDialog*>())
        if (dynamic_cast<DialogGradEdit*>(d) && d->isVisible())
            editor = d;
    ASSERT_TRUE(editor);
    PaintCounter editorPaints;
    editor->installEventFilter(&editorPaints);
    EXPECT_TRUE(paintsAfter(editorPaints, [&] { dragInPicker(QPoint(-4, 3)); })) << "the editor";
    editor->hide();
}

} // namespace

namespace {

// The close writes the brush lists itself: a save still to come a second
// after an edit is dropped, and no edit during the close (its warning box
// runs events) starts one that would show a second box inside the first.
TEST_F(BrushDock, TheCloseLeavesNoBrushSaveToCome)
{
    MainWindow window;
    window.docks()->brushesChanged();
    ASSERT_TRUE(window.docks()->brushSavePending());
    ASSERT_TRUE(window.close());
    EXPECT_FALSE(window.docks()->brushSavePending());
    window.docks()->brushesChanged();
    EXPECT_FALSE(window.docks()->brushSavePending());
}

} // namespace
