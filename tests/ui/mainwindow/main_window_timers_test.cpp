// The main window's timers, its close and the menu refresh before keys: a
// long command's event lock or a busy central area holds every tick, a
// document window that refuses to close keeps the program running, and a
// shortcut meets actions whose states match the document.
#include "main_window_fixture.h"

#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "canvas/manga_event.h"
#include "canvas/modifier_keys.h"
#include "canvas/pointer_tool.h"
#include "history/undo_history.h"
#include "ui/actions/action_registry.h"
#include "ui/app/data_paths.h"
#include "ui/app/idle_timers.h"
#include "ui/widgets/widget_processing.h"
#include "ui/commands/document_windows.h"
#include "ui/dialogs/logs/debug_log.h"
#include "ui/dialogs/brush_edit/dialog_brush_edit.h"

#include <QtCore/QDeadlineTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QFile>
#include <QtCore/QTimer>
#include <QtGui/QCloseEvent>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QStatusBar>

#include <functional>

using namespace vemo;

namespace {

class MainWindowTimers : public mwtest::MainWindowFixture {};

// The autosave's periodic tick, found by its name.
const QTimer* autosaveTick()
{
    DocumentWindows* windows = DocumentWindows::instance();
    return windows ? windows->findChild<QTimer*>(QStringLiteral("autosaveTick")) : nullptr;
}

// Runs events for a while: long enough that every timer of the window, the
// 500 ms start-up tick too, had its turn several times.
void runEventsForAWhile()
{
    QEventLoop loop;
    QTimer::singleShot(1200, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs events until done holds; false when a minute passed first, which
// the caller reports as the failure it is rather than waiting for ever.
[[nodiscard]] bool runEventsUntil(const std::function<bool()>& done)
{
    const QDeadlineTimer limit(60000);
    while (!done()) {
        if (limit.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// A document-area window that refuses to close while it is told to.
class RefusingWindow : public QLabel {
public:
    bool refuse = true;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        if (refuse)
            event->ignore();
        else
            event->accept();
    }
};

TEST_F(MainWindowTimers, ALongCommandOrABusyAreaHoldsEveryTickUntilItEnds)
{
    const struct {
        const char* what;
        std::function<void(WidgetCanvas&)> hold;
        std::function<void(WidgetCanvas&)> release;
    } cases[] = {
        {"event lock", [](WidgetCanvas& c) { c.core()->controller()->commandRunning = 1; },
         [](WidgetCanvas& c) { c.core()->controller()->commandRunning = 0; }},
        {"busy central area", [](WidgetCanvas&) { beginBusy(); }, [](WidgetCanvas&) { endBusy(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        window = std::make_unique<MainWindow>();
        // Shown first: a window shown later takes the area's activation
        // along and leaves no sub-window current.
        window->show();
        WidgetCanvas* canvas = addCanvas();
        c.hold(*canvas);
        const QString message = QStringLiteral("held during ") + QLatin1String(c.what);
        showStatusMessage(message);
        EXPECT_TRUE(window->timersRunning());
        runEventsForAWhile();
        EXPECT_FALSE(window->startupStepDone());
        const QString shownWhileHeld = window->statusBar()->currentMessage();
        EXPECT_NE(shownWhileHeld, message);

        c.release(*canvas);
        ASSERT_TRUE(runEventsUntil([&] { return window->startupStepDone(); })) << "the start-up step never ran";
        // The first free tick shows what is pending: the message, or the new
        // document's status line that the held refresh set after it.
        EXPECT_TRUE(runEventsUntil([&] { return window->statusBar()->currentMessage() != shownWhileHeld; }))
            << "the status bar kept '" << shownWhileHeld.toStdString() << "' after the release";
    }
}

// A document window closed before the panels' next tick saw it (Ctrl+W
// right after File > New) still takes its status line and panels along.
TEST_F(MainWindowTimers, ADocumentWindowGoneBetweenTwoTicksLeavesNothingOfItShown)
{
    window->show();
    runEventsForAWhile(); // the ticks have seen no document window
    WidgetCanvas* canvas = addCanvas();
    canvas->setReady(true);
    window->updateStatusText(); // as the new document's own refresh does
    delete area().subWindowList().back();
    runEventsForAWhile();
    EXPECT_EQ(window->statusBar()->currentMessage().toStdString(), "");
}

// A stroke saved at once (the save clears the layers' unsaved mark before
// the layer has rested) still reaches the layer list's thumbnail.
TEST_F(MainWindowTimers, ALayerSavedRightAfterItsChangeStillGetsItsThumbnail)
{
    window->show();
    WidgetCanvas* canvas = addCanvas();
    canvas->setReady(true);
    CMangaLayer& layer = *canvas->document()->currentLayer();
    ASSERT_TRUE(runEventsUntil([&] { return window->startupStepDone(); })) << "the start-up step never ran";
    layer.grid32.fill(0xFF336699u);
    layer.updateCache(false);
    layer.markChanged();
    canvas->document()->clearChangedFlags();
    EXPECT_TRUE(runEventsUntil([&] { return layer.thumb32.getPixel(3, 3) == 0xFF336699u; }))
        << "the thumbnail was never drawn";
}

// With a document open and nothing happening the ticks stop; the next key
// starts them again, and what they do then still happens.
TEST_F(MainWindowTimers, TheTicksSleepWhileNothingHappensAndWakeOnTheNextKey)
{
    window->show();
    WidgetCanvas* canvas = addCanvas();
    canvas->setReady(true);
    ASSERT_TRUE(runEventsUntil([&] { return window->startupStepDone(); })) << "the start-up step never ran";
    IdleTimers::instance().setQuietMs(50);
    const QTimer* autosave = autosaveTick();
    ASSERT_NE(autosave, nullptr);
    (void)runEventsUntil([&] { return !window->timersRunning() && !autosave->isActive(); });
    EXPECT_FALSE(window->timersRunning()) << "the ticks never slept";
    EXPECT_FALSE(autosave->isActive()) << "the autosave tick never slept";

    QTest::keyClick(window.get(), Qt::Key_Shift);
    EXPECT_TRUE(window->timersRunning());
    EXPECT_TRUE(autosave->isActive());
    IdleTimers::instance().setQuietMs(IdleTimers::kQuietMs);
    const QString message = QStringLiteral("shown after the wake");
    showStatusMessage(message);
    EXPECT_TRUE(runEventsUntil([&] { return window->statusBar()->currentMessage() == message; }))
        << "the status bar never showed '" << message.toStdString() << "'";
}

// An edit not yet autosaved keeps the autosave tick running while the
// other ticks sleep: the sleep must not leave a change unsaved until the
// next input.
TEST_F(MainWindowTimers, AnEditWaitingForTheAutosaveKeepsItsTickAwake)
{
    window->show();
    WidgetCanvas* canvas = addCanvas();
    canvas->setReady(true);
    ASSERT_TRUE(runEventsUntil([&] { return window->startupStepDone(); })) << "the start-up step never ran";
    CCanvasCore& core = *canvas->core();
    const CImageTile32& grid = core.document()->layerAt(0)->grid32;
    ASSERT_TRUE(core.history()->pushRect32(grid, TRect(0, 0, 64, 64), 0, "Brush"));
    const QTimer* autosave = autosaveTick();
    ASSERT_NE(autosave, nullptr);
    IdleTimers::instance().setQuietMs(50);
    EXPECT_TRUE(runEventsUntil([&] { return !window->timersRunning(); })) << "the ticks never slept";
    // Ticks of its own pass and it still runs.
    const QDeadlineTimer ticks(3 * 100 + 50);
    (void)runEventsUntil([&] { return ticks.hasExpired(); });
    EXPECT_TRUE(autosave->isActive()) << "the autosave tick slept with a change unsaved";
    IdleTimers::instance().setQuietMs(IdleTimers::kQuietMs);
}

// A menu's rules read what is there and build nothing: a refresh of every
// row, with a document open, makes no widget (the brush editor, with its
// timers, among them).
TEST_F(MainWindowTimers, TheMenusRulesBuildNoWidget)
{
    window->show();
    WidgetCanvas* canvas = addCanvas();
    canvas->setReady(true);
    ASSERT_TRUE(runEventsUntil([&] { return window->startupStepDone(); })) << "the start-up step never ran";
    QCoreApplication::processEvents();
    const int before = QApplication::allWidgets().size();
    window->refreshAllMenus(); // every row of every menu, by its rules
    EXPECT_EQ(DialogBrushEdit::instance(), nullptr) << "a rule made the brush editor";
    EXPECT_EQ(QApplication::allWidgets().size(), before) << "a rule made a widget";
}

TEST_F(MainWindowTimers, AShowAfterTheFirstStartsNoFurtherTimers)
{
    window->show();
    ASSERT_TRUE(runEventsUntil([&] { return window->startupStepDone(); })) << "the start-up step never ran";
    window->hide();
    window->show();
    // The start-up tick ran once and stays gone: its id is not started again.
    EXPECT_TRUE(window->timersRunning());
    runEventsForAWhile();
    EXPECT_TRUE(window->startupStepDone());
}

TEST_F(MainWindowTimers, ClosingStopsAtADocumentWindowThatRefusesAndSavesNothing)
{
    const DataPaths paths = window->paths();
    auto* refusing = new RefusingWindow;
    addOther(new QLabel);
    addOther(refusing);
    window->show();
    ASSERT_TRUE(QFile::exists(paths.initialize));
    ASSERT_FALSE(QFile::exists(paths.config));

    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->timersRunning());
    EXPECT_TRUE(QFile::exists(paths.initialize));
    EXPECT_FALSE(QFile::exists(paths.config));

    refusing->refuse = false;
    EXPECT_TRUE(window->close());
    EXPECT_FALSE(window->timersRunning());
    EXPECT_FALSE(QFile::exists(paths.initialize));
    EXPECT_TRUE(QFile::exists(paths.config));
}

TEST_F(MainWindowTimers, AShortcutOfADisabledActionDoesNothing)
{
    QAction* undo = window->actionRegistry()->action(QStringLiteral("action_EditUndo"));
    QAction* redo = window->actionRegistry()->action(QStringLiteral("action_EditRedo"));
    ASSERT_EQ(undo->shortcut(), QKeySequence(Qt::CTRL + Qt::Key_Z));
    ASSERT_EQ(redo->shortcut(), QKeySequence(Qt::CTRL + Qt::Key_Y));
    window->show();
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));

    CCanvasCore* core = nullptr;
    const auto pushStep = [&] {
        const CImageTile32& grid = core->document()->layerAt(0)->grid32;
        ASSERT_TRUE(core->history()->pushRect32(grid, TRect(0, 0, 64, 64), 0, "Brush"));
    };
    // Each state leaves both actions enabled, as an earlier state might
    // have: the refresh before the key decides.
    const struct {
        const char* state;
        std::function<void()> set;
        QAction* action;
        Qt::Key key;
        bool fires;
    } cases[] = {
        {"no document", [] {}, undo, Qt::Key_Z, false},
        {"a document with a step to undo", [&] { core = addCanvas()->core(); pushStep(); }, undo, Qt::Key_Z, true},
        {"the history emptied", [&] { core->history()->clear(); }, undo, Qt::Key_Z, false},
        {"nothing to redo", [] {}, redo, Qt::Key_Y, false},
        {"another document without a history", [&] { core = addCanvas()->core(); }, undo, Qt::Key_Z, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        c.set();
        undo->setEnabled(true);
        redo->setEnabled(true);
        QSignalSpy fired(c.action, &QAction::triggered);
        QTest::keyClick(window.get(), c.key, Qt::ControlModifier);
        EXPECT_EQ(fired.count(), c.fires ? 1 : 0);
    }
}

TEST_F(MainWindowTimers, LosingTheActivationEndsTheDragAndForgetsTheHeldKeys)
{
    window->show();
    CCanvasCore& core = *addCanvas()->core();
    core.controller()->pointerTool()->setPointerDown(true);
    core.controller()->keyTracker.keyDown(Qt::Key_Space);
    ASSERT_FALSE(core.controller()->keyTracker.noKeysHeld());
    ASSERT_FALSE(window->isActiveWindow());
    QEvent change(QEvent::ActivationChange);
    QCoreApplication::sendEvent(window.get(), &change);
    EXPECT_FALSE(core.isPointerDown());
    EXPECT_TRUE(core.controller()->keyTracker.noKeysHeld());
}

TEST_F(MainWindowTimers, AnAutoRepeatedKeyReachesNoShortcut)
{
    window->show();
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    WidgetCanvas* canvas = addCanvas();
    CCanvasCore& core = *canvas->core();
    const CImageTile32& grid = core.document()->layerAt(0)->grid32;
    ASSERT_TRUE(core.history()->pushRect32(grid, TRect(0, 0, 64, 64), 0, "Brush"));
    QAction* undo = window->actionRegistry()->action(QStringLiteral("action_EditUndo"));
    QSignalSpy undone(undo, &QAction::triggered);
    QTest::sendKeyEvent(QTest::Press, window.get(), Qt::Key_Z, QString(), Qt::ControlModifier);
    EXPECT_EQ(undone.count(), 1);
    QTest::simulateEvent(window.get(), true, Qt::Key_Z, Qt::ControlModifier, QString(), true);
    EXPECT_EQ(undone.count(), 1);
    QTest::sendKeyEvent(QTest::Release, window.get(), Qt::Key_Z, QString(), Qt::ControlModifier);
}

} // namespace
