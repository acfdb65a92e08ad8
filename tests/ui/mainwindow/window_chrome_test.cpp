// The window as a painter meets it: the docks a first start shows and the
// room they get, a Window row for every dock, tool keys that keep working
// after a click in a panel, the keys a focused field keeps, and the
// modified mark on a document's tab.
#include "main_window_fixture.h"

#include "_manga/manga_doc.h"
#include "_manga/snap_state.h"
#include "brush/paint_state.h"
#include "canvas/canvas_core.h"
#include "canvas/canvas_view.h"
#include "canvas/view_transform.h"
#include "canvas/manga_event.h"
#include "core/ui_utils.h"
#include "history/undo_history.h"
#include "ui/actions/action_registry.h"
#include "ui/app/app_state.h"
#include "ui/commands/tool_commands.h"
#include "ui/mainwindow/main_window_docks.h"
#include "ui/panels/brushes/widget_brush.h"
#include "ui/panels/brushes/widget_brush_control.h"
#include "ui/panels/brushes/widget_brush_size.h"
#include "ui/panels/layers/layer_panel.h"

#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDockWidget>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QTabBar>

namespace {

class WindowChrome : public mwtest::MainWindowFixture {
protected:
    QDockWidget* dock(const char* name) const
    {
        return window->findChild<QDockWidget*>(QLatin1String(name), Qt::FindDirectChildrenOnly);
    }
    QAction* action(const char* id) const { return window->actionRegistry()->action(QLatin1String(id)); }
    void showActive()
    {
        window->show();
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    static int currentTool()
    {
        return vemo::toolIndexOf(*AppState::instance()->toolState(), *AppState::instance()->canvasSettings());
    }
    QString tabText() const
    {
        const QTabBar* tabs = window->widgetCentral()->mdiArea()->findChild<QTabBar*>();
        return tabs && tabs->count() == 1 ? tabs->tabText(0) : QStringLiteral("(no single tab)");
    }
};

// The Help menu's about rows carry their menu roles, and "About Qt"
// tells in the status bar what it shows.
TEST_F(WindowChrome, TheAboutRowsHaveTheirRolesAndAboutQtItsStatusTip)
{
    QAction* aboutQt = action("action_HelpQt");
    QAction* about = action("action_HelpAbout");
    ASSERT_TRUE(aboutQt && about);
    EXPECT_EQ(aboutQt->menuRole(), QAction::AboutQtRole);
    EXPECT_EQ(about->menuRole(), QAction::AboutRole);
    EXPECT_EQ(aboutQt->statusTip(), QStringLiteral("Show the Qt library's About box"));
}

TEST_F(WindowChrome, AFirstStartGivesTheNavigatorAndTheBrushListRoom)
{
    // A first start opens maximised; here at a size of its own.
    window->setWindowState(Qt::WindowNoState);
    window->resize(1100, 850);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QCoreApplication::processEvents();
    // The brush list shares the left edge with five other docks, the
    // palette and the navigator keep a few rows of their own.
    EXPECT_GE(dock("DockNavi")->height(), vemo::scaleUi(120));
    const auto* list = window->findChild<QListWidget*>(QStringLiteral("BrushList"));
    ASSERT_TRUE(list && list->count() > 0);
    const int row = list->visualItemRect(list->item(0)).height();
    ASSERT_GT(row, 0);
    EXPECT_GE(list->viewport()->height(), 4 * row);
    // Every dock the Window menu names stands, and a first start shows the
    // brush control and brush size panels.
    for (const char* name : {"DockBrushControl", "DockBrushSize"}) {
        ASSERT_TRUE(dock(name)) << name;
        EXPECT_TRUE(dock(name)->isVisible()) << name;
        EXPECT_GE(dock(name)->height(), vemo::scaleUi(60)) << name;
    }
}

TEST_F(WindowChrome, ALayoutSavedLaterWinsOverTheFirstStartSizes)
{
    // A frame inside this test screen's 800 x 600, so that it comes back
    // unchanged.
    window->setWindowState(Qt::WindowNoState);
    window->resize(780, 560);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QCoreApplication::processEvents();
    const int firstStart = dock("DockNavi")->height();
    window->resizeDocks({dock("DockNavi")}, {firstStart + 60}, Qt::Vertical);
    QCoreApplication::processEvents();
    const int chosen = dock("DockNavi")->height();
    ASSERT_GT(chosen, firstStart + 15);
    ASSERT_TRUE(window->close());
    window = std::make_unique<MainWindow>();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QCoreApplication::processEvents();
    EXPECT_NEAR(dock("DockNavi")->height(), chosen, 4);
}

TEST_F(WindowChrome, TheBrushControlAndBrushSizeRowsShowAndHideTheirDocks)
{
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    const struct {
        const char* row;
        const char* dock;
        QWidget* panel;
    } rows[] = {
        {"action_WindowBrushControl", "DockBrushControl", window->docks()->brushPanel()->brushControl()},
        {"action_WindowBrushSize", "DockBrushSize", window->docks()->brushPanel()->brushSize()},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.row);
        QDockWidget* d = dock(r.dock);
        ASSERT_TRUE(d);
        EXPECT_TRUE(d->isAncestorOf(r.panel));
        EXPECT_FALSE(window->docks()->brushDock()->isAncestorOf(r.panel));
        window->refreshMenu(vemo::kMenuWindow);
        EXPECT_TRUE(action(r.row)->isEnabled());
        EXPECT_TRUE(action(r.row)->isChecked());
        action(r.row)->trigger();
        EXPECT_FALSE(d->isVisible());
        window->refreshMenu(vemo::kMenuWindow);
        EXPECT_FALSE(action(r.row)->isChecked());
        action(r.row)->trigger();
        EXPECT_TRUE(d->isVisible());
    }
}

TEST_F(WindowChrome, ToolKeysReachTheWindowFromAPanelButATextFieldKeepsItsKeys)
{
    showActive();
    vemo::CCanvasCore& core = *addCanvas()->core();
    for (const char* name : {"BrushList", "LayerList", "PaletteList"}) {
        SCOPED_TRACE(name);
        auto* panel = window->findChild<QWidget*>(QLatin1String(name));
        ASSERT_TRUE(panel);
        action("action_ToolBrush")->trigger();
        ASSERT_EQ(currentTool(), 0);
        // As a click leaves it: the list holds the keyboard.
        panel->setFocus(Qt::MouseFocusReason);
        QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : panel;
        QTest::keyClick(focus, Qt::Key_E);
        EXPECT_EQ(currentTool(), 1) << "E chooses the eraser";
        // A key the tools hold down reaches the canvas.
        QTest::sendKeyEvent(QTest::Press, focus, Qt::Key_Space, QString(QLatin1Char(' ')), Qt::NoModifier);
        EXPECT_FALSE(core.controller()->keyTracker.noKeysHeld());
        QTest::sendKeyEvent(QTest::Release, focus, Qt::Key_Space, QString(QLatin1Char(' ')), Qt::NoModifier);
        EXPECT_TRUE(core.controller()->keyTracker.noKeysHeld());
    }
    // The list keeps its own way through its rows.
    auto* brushes = window->findChild<QListWidget*>(QStringLiteral("BrushList"));
    brushes->setFocus(Qt::MouseFocusReason);
    brushes->setCurrentRow(0);
    QTest::keyClick(brushes, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(brushes->currentRow(), 1);

    action("action_ToolBrush")->trigger();
    QLineEdit* size = window->docks()->brushPanel()->brushControl()->sizeEdit();
    size->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(size->hasFocus());
    QTest::keyClick(size, Qt::Key_E);
    EXPECT_EQ(currentTool(), 0) << "typed into the size field, not a tool key";

    // A menu a panel opens keeps its keys too.
    QMenu menu(window->docks()->layerPanel());
    QAction* first = menu.addAction(QStringLiteral("first"));
    QAction* second = menu.addAction(QStringLiteral("second"));
    menu.popup(window->mapToGlobal(QPoint(40, 40)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    menu.setActiveAction(first);
    QTest::keyClick(&menu, Qt::Key_Down);
    EXPECT_EQ(menu.activeAction(), second);
}

// The layer list and the palette are lists too: their arrows move them and
// leave the view as it was, with Ctrl the arrows are the window's again, and
// Escape gives the canvas the keyboard.
TEST_F(WindowChrome, TheLayerListAndThePaletteKeepTheirArrowsFromTheViewCommands)
{
    showActive();
    WidgetCanvas* canvas = addCanvas();
    vemo::CMangaDoc& doc = *canvas->document();
    for (int i = 0; i < 2; ++i) {
        int pos = doc.layerCount() - 1;
        ASSERT_NE(doc.addLayer32(pos, false, false), nullptr);
    }
    doc.setCurrentLayer(2);
    const vemo::CViewTransform& view = *canvas->core()->view()->transform();
    vemo::CPaintState& paint = *AppState::instance()->paintState();
    auto* layers = window->findChild<QWidget*>(QStringLiteral("LayerList"));
    auto* palette = window->findChild<QWidget*>(QStringLiteral("PaletteList"));
    ASSERT_TRUE(layers && palette);
    for (QWidget* list : {layers, palette}) {
        SCOPED_TRACE(list->objectName().toStdString());
        list->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(list->hasFocus());
        const uint32_t fore = paint.foreColor();
        for (Qt::Key key : {Qt::Key_Down, Qt::Key_Left, Qt::Key_Right, Qt::Key_End})
            QTest::keyClick(list, key);
        EXPECT_GT(view.mirrorX(), 0) << "not flipped";
        EXPECT_EQ(view.rotation(), 0.0) << "not turned";
        if (list == layers)
            EXPECT_EQ(doc.currentLayerIndex(), 0) << "Down, then End to the bottom layer";
        else
            EXPECT_NE(paint.foreColor(), fore) << "a swatch was picked";
        // With Ctrl the arrow is the window's.
        QTest::keyClick(list, Qt::Key_Down, Qt::ControlModifier);
        EXPECT_EQ(doc.currentLayerIndex(), 0);
        QTest::keyClick(list, Qt::Key_Escape);
        QCoreApplication::processEvents();
        EXPECT_TRUE(canvas->hasFocus()) << "Escape gives the canvas the keyboard";
    }
    action("action_ViewRight")->trigger();
    EXPECT_NE(view.rotation(), 0.0) << "the view command itself works";
}

TEST_F(WindowChrome, AFocusedFieldKeepsTabDigitsAndItsEditKeysAndEscapeGivesTheCanvasTheKeys)
{
    showActive();
    WidgetCanvas* canvas = addCanvas();
    vemo::CSnapState& snap = *AppState::instance()->snapState();
    const int snapBefore = snap.snapKind();
    auto* red = window->findChild<QLineEdit*>(QStringLiteral("ColorRed"));
    auto* green = window->findChild<QLineEdit*>(QStringLiteral("ColorGreen"));
    ASSERT_TRUE(red && green);
    red->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(red->hasFocus());

    // Ctrl+A selects the field's text, not the canvas; what is typed
    // replaces it.
    QTest::keyClick(red, Qt::Key_A, Qt::ControlModifier);
    EXPECT_FALSE(canvas->document()->hasSelection());
    QTest::keyClicks(red, QStringLiteral("200"));
    EXPECT_EQ(red->text(), QStringLiteral("200"));
    QTest::keyClick(red, Qt::Key_Backspace);
    EXPECT_EQ(red->text(), QStringLiteral("20"));

    // Tab moves on to the next field; the docks stay.
    QTest::keyClick(red, Qt::Key_Tab);
    EXPECT_TRUE(dock("DockColor")->isVisible()) << "Tab reached Window > Show/Hide";
    EXPECT_TRUE(dock("DockLayer")->isVisible());
    EXPECT_TRUE(green->hasFocus());
    // A digit is typed, not a snap mode.
    QTest::keyClick(green, Qt::Key_7, Qt::NoModifier);
    EXPECT_EQ(green->text(), QStringLiteral("7"));
    EXPECT_EQ(snap.snapKind(), snapBefore);

    // Escape: the canvas has the keyboard, and a tool key works again.
    QTest::keyClick(green, Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_TRUE(canvas->hasFocus());
    action("action_ToolBrush")->trigger();
    QTest::keyClick(canvas, Qt::Key_E);
    EXPECT_EQ(currentTool(), 1) << "E chooses the eraser";
    // Enter in a field does the same.
    red->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(red, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_TRUE(canvas->hasFocus());
}

TEST_F(WindowChrome, TheTabMarksUnsavedChangesUntilSavedOrUndoneBackToTheFile)
{
    showActive();
    WidgetCanvas* canvas = addCanvas();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("picture.kvp"));
    canvas->document()->setName(path.toStdWString());
    canvas->updateTitle();
    EXPECT_EQ(tabText(), QStringLiteral("picture.kvp"));

    QAction* addLayer = window->actionRegistry()->action(QStringLiteral("action_LayerAdd32"));
    ASSERT_TRUE(addLayer);
    QAction* undoAction = window->actionRegistry()->action(QStringLiteral("action_EditUndo"));
    QAction* redoAction = window->actionRegistry()->action(QStringLiteral("action_EditRedo"));
    ASSERT_TRUE(undoAction && redoAction);
    const auto undo = [&] { undoAction->trigger(); };
    const auto redo = [&] { redoAction->trigger(); };
    const QString marked = QStringLiteral("picture.kvp*");
    const QString clean = QStringLiteral("picture.kvp");

    addLayer->trigger();
    EXPECT_EQ(tabText(), marked) << "an edit";
    undo();
    EXPECT_EQ(tabText(), clean) << "undone back to the state opened";
    redo();
    EXPECT_EQ(tabText(), marked) << "redone";

    ASSERT_TRUE(canvas->saveDocument(path, true, true));
    EXPECT_EQ(tabText(), clean) << "saved";
    undo();
    EXPECT_EQ(tabText(), marked) << "undone past the save";
    EXPECT_TRUE(canvas->needsSaveQuestion()) << "the file still holds the undone layer";
    redo();
    EXPECT_EQ(tabText(), clean) << "redone to the save";

    // A new edit after undoing past the save leaves no way back to it.
    undo();
    addLayer->trigger();
    undo();
    EXPECT_EQ(tabText(), marked);
    undo();
    EXPECT_EQ(tabText(), marked);
}

} // namespace
