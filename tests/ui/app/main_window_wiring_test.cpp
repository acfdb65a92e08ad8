// The main window's actions reach their slots: every row is connected, the
// tool buttons switch the tool and its option bar, the File and Edit menus
// refresh before they open, and the shortcut store's keys fire the actions.
#include "app_test_support.h"

#include "_manga/canvas_settings.h"
#include "_manga/snap_state.h"
#include "_manga/tool_state.h"
#include "ui/actions/action_registry.h"
#include "ui/actions/ui_registry.h"
#include "ui/app/app_state.h"
#include "ui/app/data_paths.h"
#include "ui/commands/tool_commands.h"
#include "ui/mainwindow/main_window.h"
#include "ui/mainwindow/menu_builder.h"
#include "ui/mainwindow/tool_bars.h"

#include <QtCore/QDir>
#include <QtCore/QTimer>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QToolBar>

#include <memory>

namespace {

// The window is built only after the base fixture has set up its folders. It is destroyed with the
// fixture object, so it still exists while TearDown runs, and registry is used only within that
// time.
class MainWindowWiringTest : public apptest::XdgFoldersTest {
protected:
    void SetUp() override
    {
        apptest::XdgFoldersTest::SetUp();
        window = std::make_unique<MainWindow>();
        registry = window->actionRegistry();
        ASSERT_TRUE(registry);
    }

    QAction* action(const char* id) const { return registry->action(QLatin1String(id)); }

    std::unique_ptr<MainWindow> window;
    vemo::ActionRegistry* registry = nullptr;
};

TEST_F(MainWindowWiringTest, OpeningAMenuRefreshesItsRows)
{
    QAction* undo = action("action_EditUndo");
    ASSERT_TRUE(undo);
    // Undo is switched on by hand, so that finding it off afterwards can only be the work of the
    // refresh and not of the window's starting state.
    undo->setEnabled(true);
    auto* edit = window->menuBar()->findChild<QMenu*>(QStringLiteral("menu_Edit"));
    ASSERT_TRUE(edit);
    // Emitting the signal runs the connected refresh without a popup, which would need a shown
    // window and someone to close it.
    Q_EMIT edit->aboutToShow();
    EXPECT_FALSE(undo->isEnabled()) << "no document to undo in";
}

struct ToolCase {
    const char* action;
    const char* bar;
    // A pointer to a const member function, called below on the program's tool state, so each row
    // of the table brings its own test of the current tool.
    bool (vemo::CToolState::*holds)() const;
};

TEST_F(MainWindowWiringTest, ATriggeredToolIsTheOnlyCheckedOneShowsItsBarAloneAndBecomesTheTool)
{
    using T = vemo::CToolState;
    // Rows may share a bar or a predicate: selectPenToolAction and selectEraseToolAction both
    // expect SelectPenBar and isSelectPen, and only the checked action and the tool index tell
    // them apart. The brush comes last, so the shared tool state ends on it.
    const ToolCase cases[] = {
        {"eraserToolAction", "BrushBar", &T::isEraser},
        {"dotToolAction", "DotBar", &T::isDot},
        {"liquifyToolAction", "LiquifyBar", &T::isLiquify},
        {"moveToolAction", "MoveBar", &T::isMoveLayer},
        {"bucketToolAction", "BucketBar", &T::isBucket},
        {"gradToolAction", "GradBar", &T::isGradation},
        {"fillToolAction", "FillBar", &T::isFillShape0},
        {"fillLassoToolAction", "FillLassoBar", &T::isFillLasso},
        {"selectToolAction", "SelectBar", &T::isSelectShape0},
        {"lassoToolAction", "SelectBar", &T::isLasso},
        {"wandToolAction", "WandBar", &T::isWand},
        {"selectPenToolAction", "SelectPenBar", &T::isSelectPen},
        {"selectEraseToolAction", "SelectPenBar", &T::isSelectPen},
        {"textToolAction", "TextBar", &T::isText},
        {"pathToolAction", "NullBar", &T::isPathGroup},
        {"divToolAction", "DivideBar", &T::isDivide},
        {"spoitToolAction", "SpoitBar", &T::isSpoit},
        {"handToolAction", "NullBar", &T::isHand},
        {"brushToolAction", "BrushBar", &T::isBrush},
    };
    // isVisible() is true only when the parents are visible too. In a window that is not shown,
    // every bar would count as hidden.
    window->show();
    const vemo::CToolState& tools = *AppState::instance()->toolState();
    const vemo::CCanvasSettings& settings = *AppState::instance()->canvasSettings();
    for (const ToolCase& c : cases) {
        SCOPED_TRACE(c.action);
        action(c.action)->trigger();
        // The whole group is walked, so a previous tool that stayed checked fails here as well as
        // a new one that was not checked.
        for (QAction* tool : registry->actionsInGroup(vemo::kGroupTool))
            EXPECT_EQ(tool->isChecked(), tool->objectName() == QLatin1String(c.action))
                << tool->objectName().toStdString();
        for (const char* bar : vemo::kOptionBarNames)
            EXPECT_EQ(window->findChild<QToolBar*>(QLatin1String(bar))->isVisible(), qstrcmp(bar, c.bar) == 0)
                << bar;
        EXPECT_TRUE((tools.*c.holds)());
        // The index from toolIndexOf is a position in the tool group, so the order of the group's
        // actions must match it. It takes the canvas settings besides the tool state.
        EXPECT_EQ(registry->actionsInGroup(vemo::kGroupTool)[size_t(vemo::toolIndexOf(tools, settings))],
                  action(c.action));
    }
}

TEST_F(MainWindowWiringTest, TheSelectionPenAndEraserDifferByTheEraserFlag)
{
    const vemo::CCanvasSettings& settings = *AppState::instance()->canvasSettings();
    action("selectEraseToolAction")->trigger();
    // Both tools set selectionPenMode to 1 and differ only in selectErase. Leaving them for the
    // move tool brings the mode back to 0.
    EXPECT_EQ(settings.selectErase, 1);
    EXPECT_EQ(settings.selectionPenMode, 1);
    action("selectPenToolAction")->trigger();
    EXPECT_EQ(settings.selectErase, 0);
    action("moveToolAction")->trigger();
    EXPECT_EQ(settings.selectionPenMode, 0);
    // The application state outlives this window, so the test ends on the brush.
    action("brushToolAction")->trigger();
}

TEST_F(MainWindowWiringTest, ASnapButtonSetsTheKindAndIsTheOnlyCheckedKind)
{
    const vemo::CSnapState& snap = *AppState::instance()->snapState();
    // snapOffAction comes last, which leaves the shared snap state on that kind for later tests.
    for (const char* id : {"snapParaAction", "snapGridAction", "snapOffAction"}) {
        SCOPED_TRACE(id);
        action(id)->trigger();
        for (QAction* a : registry->actionsInGroup(vemo::kGroupSnap)) {
            // The group also may hold rows that cannot be checked; they take no part in the
            // choice.
            if (a->isCheckable()) {
                EXPECT_EQ(a->isChecked(), a == action(id)) << a->objectName().toStdString();
            }
        }
        // The expected kind is the parameter of the action's table row. The row is used without a
        // null check, so every id in the loop must be in the table.
        EXPECT_EQ(snap.snapKind(), vemo::findActionRow(id)->parameter);
        // Placing a guide needs a document.
        EXPECT_FALSE(action("snapSettingAction")->isEnabled());
        EXPECT_FALSE(snap.settingPoints);
    }
}

// Opens the menu's refresh as its showing does, after every row was enabled.
void refreshMenu(MainWindow& window, const char* menuName)
{
    QMenu* menu = window.menuBar()->findChild<QMenu*>(QLatin1String(menuName));
    ASSERT_TRUE(menu);
    // Only the menu's direct rows are switched on, a submenu's own row among them, but not the
    // rows inside a submenu.
    for (QAction* a : menu->actions())
        a->setEnabled(true);
    Q_EMIT menu->aboutToShow();
}

TEST_F(MainWindowWiringTest, WithoutADocumentOnlyTheRowsThatNeedNoneStayEnabled)
{
    refreshMenu(*window, "menu_File");
    refreshMenu(*window, "menu_Edit");
    for (const char* id : {"action_FileNew", "action_FileOpen", "action_FileAutoBackup", "action_FileEnv",
                           "action_FileEnvBrush", "action_FileStylusAPI", "action_FileShortcut"})
        EXPECT_TRUE(action(id)->isEnabled()) << id;
    for (const char* id :
         {"action_FileOpenAsLayer", "action_FileSave", "action_FileSaveAs", "action_FileSaveAsDate",
          "action_FileExport", "action_FileExportCMYK", "action_FileExportICO", "action_FileExportBase64",
          "action_FileExportAGIF", "action_FileExportAPNG", "action_FileRasterize", "action_FileSerial",
          "action_FilePrint", "action_FileClose", "action_EditUndo", "action_EditRedo", "action_EditCut",
          "action_EditCopy", "action_EditCopyMerged", "action_EditPaste", "action_EditTrimming",
          "action_EditRotateLeft", "action_EditRotateRight", "action_EditMirror", "action_EditResolution",
          "action_EditResize", "UndoUndo", "UndoRedo"})
        EXPECT_FALSE(action(id)->isEnabled()) << id;
    // A submenu is greyed out through its menuAction, the row that stands for it in the parent
    // menu.
    EXPECT_FALSE(window->menuBar()->findChild<QMenu*>(QStringLiteral("menu_FileLapse"))->menuAction()->isEnabled());
    // These rows are hidden rather than greyed out. QAction::isVisible() reads the action's own
    // flag, so the check works although the window is not shown.
    EXPECT_FALSE(action("action_FileExportMP4")->isVisible());
    EXPECT_FALSE(action("action_File0")->isVisible());
}

TEST_F(MainWindowWiringTest, ADocumentOnlyKeyDoesNothingWithoutADocument)
{
    window->show();
    QApplication::setActiveWindow(window.get());
    // Shortcuts fire only in the active window. Without this wait the key could go nowhere, and a
    // count of zero would prove nothing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QSignalSpy saves(action("action_FileSave"), &QAction::triggered);
    // The row is enabled by hand because a disabled action would ignore its key anyway. An enabled
    // state left from earlier must not be enough to let the key through.
    action("action_FileSave")->setEnabled(true);
    QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(saves.count(), 0);
}

TEST_F(MainWindowWiringTest, ADefaultKeyOfTheStoreFiresItsAction)
{
    window->show();
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QSignalSpy opens(action("action_FileOpen"), &QAction::triggered);
    QTest::keyClick(window.get(), Qt::Key_O, Qt::ControlModifier);
    // This is the counterpart to the Save test: it shows that a key sent this way does reach an
    // action.
    EXPECT_EQ(opens.count(), 1);
}

// This fixture builds no window, because the shortcut file has to exist before the window starts.
// The store is shared by the process, so the defaults are loaded again after the test.
class StoredShortcutTest : public apptest::XdgFoldersTest {
protected:
    void TearDown() override { vemo::UIRegistry::instance()->shortcuts.loadDefaults(); }
};

TEST_F(StoredShortcutTest, ABindingFromShortcutIniFiresItsActionAndReplacesTheDefault)
{
    vemo::ShortcutManager& store = vemo::UIRegistry::instance()->shortcuts;
    vemo::ShortcutEntry binding;
    // The store names the command without the prefix of the action's object name: "FileEnv" here
    // belongs to action_FileEnv.
    binding.name = QStringLiteral("FileEnv");
    binding.ctrl = true;
    binding.shift = true;
    binding.key = QStringLiteral("F");
    store.setBinding(binding);
    store.clearBinding(QStringLiteral("FileOpen"));
    ASSERT_TRUE(QDir().mkpath(dataFolder()));
    ASSERT_TRUE(store.save(makeDataPaths(dataFolder()).shortcut));
    // The binding is now only in the file. With the defaults back in memory, the window can learn
    // of Ctrl+Shift+F only by reading that file.
    store.loadDefaults();

    MainWindow window;
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QAction* env = window.actionRegistry()->action(QStringLiteral("action_FileEnv"));
    QAction* open = window.actionRegistry()->action(QStringLiteral("action_FileOpen"));
    EXPECT_TRUE(open->shortcut().isEmpty());
    QSignalSpy envs(env, &QAction::triggered);
    QSignalSpy opens(open, &QAction::triggered);
    // The command runs its modal dialog: each one that shows is cancelled.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            dialog->reject();
    });
    // The timer must run before the key is sent: the dialog's own event loop runs inside keyClick,
    // which returns only once the dialog is closed. It repeats every 10 ms, so a later dialog is
    // cancelled too.
    closer.start(10);
    QTest::keyClick(&window, Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(&window, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(envs.count(), 1);
    // Ctrl+O is the default key of FileOpen. A zero here shows that the cleared binding in the
    // file overrides the default instead of falling back to it.
    EXPECT_EQ(opens.count(), 0);
}

} // namespace
