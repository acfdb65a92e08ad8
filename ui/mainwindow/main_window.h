// The program's one top-level window: the shell that everything else is
// built into.
//
// The shell owns the order of construction, the data paths, the interface
// language, the central document area, the settings read at construction
// and written at close, and the one-time start-up step after the first
// show. It holds no command bodies.
//
// The menus and bars are built from the action table by installChrome()
// (through installMainWindowChrome of ui/mainwindow/main_window_chrome.h):
//   - menuBar(): the menus the table holds so far;
//   - mainToolBar(): the tool bar "ToolBar" in the left area;
//   - the option bar area: the top tool bar area, with "UndoBar" and one
//     option bar per tool ("NullBar" is what a tool without options shows);
//     further bars join with addOptionBar.
// The constructor calls installChrome() once, after the central area exists
// and before the saved window layout is restored, so restoreState finds every
// bar by its object name. installChrome() also has every action run its
// row's handler (ui/commands/, through runCommandRow, which refreshes by the
// flags the handler returns) and connects the menus to their refreshes; the
// keys of the shortcut store (with Shortcut.ini's bindings) are given after
// the settings. The window is the handlers' CommandHost.
//
// Opening documents goes through CentralDocumentHooks: the file commands
// give theirs with setDocumentHooks; until then a file to open is only
// traced.
//
// The command frame every handler shares (main_window_frame.cpp):
// currentCanvas, the guards isMenuForbidden and isWheelForbidden, the
// commit of floating work (endFloating) and the panel refresh by update
// flags (mangaUpdate, through ui/refresh). The periodic work runs on five
// timers started at the first show (main_window_timers.cpp); every timer
// event is dropped while the current canvas's long command holds its event
// lock or the central area is busy. The menus' states are computed before
// a menu opens, after undo and redo, and before every key press and
// shortcut reaches the window.
#pragma once

#include "ui/actions/action_table.h"
#include "ui/app/data_paths.h"
#include "ui/app/tablet_application.h"
#include "ui/canvas/central_document_hooks.h"
#include "ui/commands/command_host.h"
#include "ui/mainwindow/tool_bar_icons.h"

#include <QtCore/QStringList>
#include <QtWidgets/QMainWindow>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QKeyEvent;
class QKeySequence;
class QToolBar;
class WidgetCanvas;
class DocumentWindows;
class WidgetCentral;
class MainWindowDocks;

namespace vemo {
class ActionRegistry;
class CCanvasCore;
class LayoutSaveWatch;
class WindowStateManager;
}

class MainWindow : public QMainWindow,
                   private CentralDocumentHooks,
                   public vemo::CommandHost,
                   public TabletProximityHost {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // The one main window: set in the constructor, null again once it is
    // destroyed.
    static MainWindow* instance();

    WidgetCentral* widgetCentral() const override { return m_central; }
    // The docked panels (main_window_docks.h).
    MainWindowDocks* docks() const { return m_docks.get(); }
    vemo::CommandDocks* commandDocks() const override;
    AppState& appState() const override;
    DocumentWindows* documentWindows() const override;
    QToolBar* optionBar(const char* name) const override;
    QMainWindow& frame() const override { return const_cast<MainWindow&>(*this); }
    QToolBar* mainToolBar() const { return m_mainToolBar; }
    QToolBar* nullBar() const { return m_nullBar; }
    // Adds an option bar to the top area (its object name identifies it in
    // the saved layout); the window takes it over.
    void addOptionBar(QToolBar* bar);

    const DataPaths& paths() const override { return m_paths; }

    // "language/index": 0 system language, 1 English, 2 to 14 one language.
    // A new choice is written at close and applies at the next start.
    int languageIndex() const override { return m_languageIndex; }

    // The installation id ("uuid" of the settings), made on the first run.
    QString installationId() const override { return m_installationId; }
    void setLanguageIndex(int index) override { m_languageIndex = index; }

    // The hooks the file commands give; null restores the built-in ones,
    // which only trace. Not owned.
    void setDocumentHooks(CentralDocumentHooks* hooks);
    CentralDocumentHooks* documentHooks();

    // The command line's files, opened by the start-up step.
    void setCommandLineFiles(const QStringList& files) { m_commandLineFiles = files; }
    // Why this start opens its files itself, kept in the Debug Log.
    void noteStart(const QString& note);
    // Files a later start handed over: the window comes to the front and
    // opens them.
    void openHandedOverFiles(const QStringList& files);

    // The general message table's text of id in the current language.
    static QString generalText(int id);
    // Sets sequence as the action's shortcut unless the sequence is empty.
    static void setShortcutIfNotEmpty(QAction* action, const QKeySequence& sequence);

    // Sets every menu title, row text and bar tip again from the text tables
    // in the current interface language (English: the menus' own texts).
    // The constructor runs it when the language is not English.
    void retranslateMenus();
    // Gives the shortcut store the commands' titles and categories in the
    // current interface language.
    void registerShortcutCommands();
    // Removes the key of every command-bound action; others keep theirs.
    void clearShortcuts();
    // Gives every command-bound action its command's current binding.
    void applyShortcuts();
    // The menu roles, the fixed keys, then applyShortcuts.
    void setupShortcuts();

public:

    // The one-time start-up step has run.
    bool startupStepDone() const { return m_startupStepDone; }

    // Every action of the window, from the action table.
    vemo::ActionRegistry* actionRegistry() const override { return m_registry.get(); }

    // ---- The command frame (main_window_frame.cpp)

    // The document area's current sub-window's canvas window; null without
    // a sub-window, or when it holds something else.
    WidgetCanvas* currentCanvas() override { return activeCanvas(); }
    // Its canvas core; null without one.
    vemo::CCanvasCore* currentCanvasCore() const override;
    // Every canvas window of the document area, in its order.
    std::vector<WidgetCanvas*> canvasWindows() const override;
    // What a canvas window reaches of the main window; set it on every new
    // canvas window.
    CanvasWindowHost* canvasHost() { return this; }
    // The file side of the host: the document windows answer it.
    QSettings* settings() override;
    void updateWindowTitle(WidgetCanvas* canvas) override;
    void refreshCanvasWindows() override;
    void dropCanvasAutosave(WidgetCanvas* canvas) override;
    void addMruFile(const QString& path) override;
    // A stroke, a pressed pointer, a busy document or a long command's
    // event lock on the current canvas: commands must be refused now (the
    // reason goes to the Debug Log).
    bool isMenuForbidden() override;
    // The canvas must ignore the wheel now: isMenuForbidden, unless the tool
    // keeps the wheel during a stroke.
    bool isWheelForbidden() override;
    // Commits what floats on the current canvas (a paste, a move, a
    // transform, with commitLiquify also a pending liquify) and refreshes
    // when something was committed.
    void endFloating(bool commitLiquify) override;
    // The foreground joins the colour history after a stroke.
    void pushColorHistory() override;
    void endFloating() { endFloating(true); }
    // A transform in progress on the current canvas is put back unapplied.
    void cancelPendingTransform();
    // The refresh after an edit: a status line of the Debug Log, then the
    // panels the flags name.
    void mangaUpdate(uint32_t flags) override;
    // After a layer is added, duplicated, merged, deleted or converted.
    void refreshAfterLayerChange();
    void updateUndoRedoButtons();
    // The option bars' buttons that follow the current document.
    void updateActionStates() override;
    bool openNewView() override;
    void reapplyShortcuts() override;
    // The window style named by row's data: the application's style and
    // palette, the dark theme, the icons, then every panel refreshed.
    void onWindowStyle(QAction* row);
    void selectionTransform(int kind) override;
    void runPreferences(bool brush) override;
    // The Edit menu's states again (after undo and redo).
    void refreshEditMenu() override;
    // Every menu's states, as before a menu opens.
    void refreshAllMenus();
    // The pen came near the tablet or left it (the application has set the
    // pen state): logged, and told to the current canvas window.
    void tabletProximity(QTabletEvent* event) override;
    // The pen's eraser end came near (true) or left (false): the eraser
    // (the select eraser from the select pen) while it is near, and the
    // tool before it after. Ignored while "env/huion" is on.
    void setEraserTail(bool on) override;
    // What opening the menu refreshes (its own refresh, or the rules').
    void refreshMenu(vemo::TMenu menu);
    // Frees every document window's screen tile cache and undo history.
    void heapSecure() override;
    // Hides the transform and mesh-transform strips of the central area.
    void hideTransformStrips() override;
    void followTransformAngle() override;
    // The status line of the current document window (empty without one);
    // kept as it is while a stroke runs. The idle tick shows it.
    void updateStatusText() override;
    // The snap buttons and Snap menu rows follow the snap state: the kind's
    // check, the settings button's enabled state.
    void updateSnapButton() override;
    void canvasKeyChanged(bool pressed) override;

    // The five timers run (from the first show until a close succeeded).
    bool timersRunning() const { return m_debugTimer != 0; }

protected:
    // A key's shortcut fires only while its row would be enabled in its
    // menu, so the menus' states are refreshed before each shortcut.
    bool event(QEvent* event) override;
    // The window's own part of an event (the menu refresh before keys and
    // shortcuts): true when it took the event.
    bool ownEvent(QEvent* event);
    // A handler of the window's own (an event's own part, a timer's tick)
    // at the memory edge: memory that runs out in it ends here, not in
    // Qt's event dispatch, and the document and the panels are settled.
    template <class Handler>
    void atMemoryEdge(Handler&& handler);
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    // Menus, tool bars and option bars from the action table; every row's
    // action runs its handler through the command rows.
    void installChrome();
    void registerPanels();
    // Shortcut.ini's bindings into the shortcut store, then onto the actions.
    void loadShortcuts();
    void loadSettings();
    [[nodiscard]] bool saveSettings();
    // The window's geometry, state and dock visibility into config.
    void saveLayout(QSettings& config);
    // saveLayout into Config.ini now, for the layout watch: a killed run
    // keeps the layout it had.
    void saveLayoutNow();
    // The saved layout has settled: the docks shown or hidden as kept, and
    // the start-up step, when it waited for this.
    void restoreSettled();
    void runStartupStep();
    void showPendingStatus();
    void traceWidgetTree();

    // The timers' work (main_window_timers.cpp).
    void startTimers();
    void stopTimers();
    bool timerEventsHeld() const;
    void onDebugTimer();
    void onPanelTimer();
    void onIdleTimer();
    void autoScrollAtEdge();
    void onStartupTimer();
    WidgetCanvas* activeCanvas() const;
    // The canvas host's reads of the window's state.
    bool takeForceRelayout() override;
    bool isCentralBusy() override;

    // The frame's parts the timers and keys use (main_window_frame.cpp).
    void refreshPanelsForNewCanvas();
    void refreshNavigatorMipmap();
    void repaintLayerThumbnails();
    void repaintCurrentCanvas();
    void forwardKeyToCanvas(QKeyEvent* event, bool press);
    // Closes every document window; true when none is left.
    bool closeCanvasWindows();
    // The settings and lists written once at a successful close.
    void saveAtClose();

    // Built-in document hooks: no documents yet.
    bool hasFreeSlot() override;
    bool hasCurrentCanvas() override;
    void openFileByExtension(const QString& path, bool remember) override;
    void openFileDialog() override;
    void relayoutCurrentCanvas() override;

    DataPaths m_paths;
    bool m_startupMarkerFound = false;
    int m_languageIndex = 0;
    // The held keys the status line was last built with.
    std::wstring m_statusKeys;
    WidgetCentral* m_central = nullptr;
    QToolBar* m_mainToolBar = nullptr;
    QToolBar* m_nullBar = nullptr;
    std::unique_ptr<vemo::ActionRegistry> m_registry; // its actions are the window's children
    std::unique_ptr<MainWindowDocks> m_docks;         // its widgets are the window's children
    vemo::ToolBarIconScaler m_iconScaler; // "main/adjustIconSize"
    CentralDocumentHooks* m_documentHooks = nullptr; // not owned; null: this
    QStringList m_commandLineFiles;
    int m_debugTimer = 0;   // 50 ms
    int m_panelTimer = 0;   // 200 ms
    int m_idleTimer = 0;    // 100 ms
    int m_scrollTimer = 0;  // 80 ms
    int m_startupTimer = 0; // 500 ms, once
    uint32_t m_idleLastRun = 0;
    uint32_t m_idleInterval = 150;
    // The current canvas the panel tick saw last; an impossible value
    // before the first tick, so that it counts as a change.
    const void* m_lastCanvasSeen = this;
    // Set by a resize of the main window, taken by the canvas relayout.
    bool m_forceRelayout = false;
    // The eraser end has switched the tool; the tool to go back to.
    bool m_eraserTailActive = false;
    int m_toolBeforeEraserTail = 0;
    bool m_firstShowPending = true;
    // A saved frame was restored: it is fitted inside the screen again once
    // the window has its borders.
    bool m_refitRestoredFrame = false;
    bool m_startupStepDone = false;
    bool m_settingsSaved = false;
    vemo::LayoutSaveWatch* m_layoutWatch = nullptr; // a child, from the start-up step
    vemo::WindowStateManager* m_windowState = nullptr; // a child, from the settings
    bool m_restoreSettled = false;
    bool m_startupStepWaits = false;
    int m_tracedHistory = -1; // the undo/redo state last traced
    QString m_installationId;
    DocumentWindows* m_documentWindows = nullptr; // owned by the window as a child
    std::vector<QToolBar*> m_optionBars;          // children, as the chrome built them
};
