#include "ui/mainwindow/main_window.h"

#include "canvas/canvas_core.h"
#include "commands/canvas_command_gate.h"
#include "commands/canvas_commands.h"
#include "_manga/canvas_settings.h"
#include "brush/paint_state.h"
#include "canvas/status_texts.h"
#include "commands/program_defaults.h"
#include "history/update_flags.h"
#include "core/key_state.h"
#include "core/ui_language.h"
#include "core/ui_utils.h"
#include "ui/app/app_state.h"
#include "ui/app/dock_table.h"
#include "ui/app/first_paint.h"
#include "ui/app/ini_settings.h"
#include "ui/app/memory_edge.h"
#include "ui/app/program_title.h"
#include "ui/app/settings_io.h"
#include "ui/app/startup_layout.h"
#include "ui/actions/action_registry.h"
#include "ui/actions/shortcut_titles.h"
#include "ui/actions/ui_registry.h"
#include "ui/canvas/widget_canvas.h"
#include "ui/canvas/widget_central.h"
#include "ui/commands/command_context.h"
#include "ui/commands/document_windows.h"
#include "ui/commands/edit_commands.h"
#include "ui/commands/file_commands.h"
#include "ui/commands/option_bar_commands.h"
#include "ui/commands/program_context.h"
#include "ui/commands/recent_commands.h"
#include "ui/commands/rasterize_commands.h"
#include "ui/commands/ruler_commands.h"
#include "ui/commands/brush_menu_commands.h"
#include "ui/commands/brush_script_commands.h"
#include "ui/commands/brush_store_commands.h"
#include "ui/commands/color_commands.h"
#include "ui/commands/help_commands.h"
#include "ui/commands/anime_commands.h"
#include "ui/commands/view_commands.h"
#include "ui/commands/window_commands.h"
#include "ui/commands/snap_commands.h"
#include "ui/commands/tool_commands.h"
#include "ui/dialogs/about/dialog_about.h"
#include "ui/dialogs/logs/debug_log.h"
#include "ui/dialogs/material_koma/dialog_material_koma.h"
#include "ui/dialogs/print/print_document.h"
#include "ui/mainwindow/log_window_hooks.h"
#include "ui/mainwindow/main_window_chrome.h"
#include "ui/mainwindow/dock_keys.h"
#include "ui/mainwindow/main_window_docks.h"
#include "ui/mainwindow/menu_builder.h"
#include "ui/mainwindow/menu_layout.h"
#include "ui/panels/brushes/widget_brush.h"
#include "ui/panels/brushes/widget_brush_control.h"
#include "ui/panels/brushes/widget_brush_preview.h"
#include "ui/panels/brushes/widget_brush_size.h"
#include "ui/panels/color/widget_color.h"
#include "ui/panels/history/widget_color_history.h"
#include "ui/panels/layers/layer_panel.h"
#include "ui/panels/navigator/widget_navi.h"
#include "ui/panels/palette/widget_palette.h"
#include "ui/panels/reference/widget_reference.h"
#include "ui/mainwindow/tool_bar_icons.h"
#include "ui/mainwindow/transform_strip_link.h"
#include "ui/mainwindow/window_layout.h"
#include "ui/mainwindow/window_state_manager.h"
#include "ui/mainwindow/window_style.h"
#include "ui/dialogs/shortcuts/dialog_shortcut.h"
#include "ui/dialogs/tablet_api/dialog_tablet_api.h"
#include "ui/mainwindow/preference_hooks.h"
#include "ui/texts/about_texts.h"
#include "ui/texts/general_texts.h"
#include "ui/texts/language_setting.h"
#include "ui/texts/message_box.h"
#include "ui/texts/save_message_texts.h"
#include "ui/texts/qt_translation.h"
#include "web/dialog_ad.h"
#include "web/dialog_staff.h"

#include <QtCore/QPointer>
#include <QtCore/QCoreApplication>
#include <QtCore/QLocale>
#include <QtCore/QSettings>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QAction>
#include <QtWidgets/QDockWidget>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>


namespace {

MainWindow* g_instance = nullptr;

const QString kWindowStateKey = QStringLiteral("main/windowState2");

// The size and the place on the screen, so a scenario can point at it.
QString geometryText(const QWidget* w)
{
    const QPoint at = w->isWindow() ? w->geometry().topLeft() : w->mapToGlobal(QPoint(0, 0));
    return QStringLiteral("%1x%2+%3+%4").arg(w->width()).arg(w->height()).arg(at.x()).arg(at.y());
}

} // namespace

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent)
{
    // The form's part: the window's own name, the placeholder title that the
    // program replaces, the menu bar and the status bar.
    setObjectName(QStringLiteral("MainWindow"));
    setWindowTitle(QStringLiteral("MainWindow"));
    menuBar();
    statusBar();
    // With the trace on, what the status bar shows, as it shows it: the
    // scenarios read the line a person reads.
    if (startupTraceEnabled())
        connect(statusBar(), &QStatusBar::messageChanged, this,
                [](const QString& text) { startupTrace(QStringLiteral("status ") + text); });
    // The status line names the held keys: it follows them wherever their
    // press or release went (a dialog, another program).
    vemo::setKeyChangeListener([this] {
        if (vemo::heldKeysText() != m_statusKeys)
            updateStatusText();
    });
    g_instance = this;
    vemo::setCurrentCanvasCoreSource([this] { return currentCanvasCore(); });
    vemo::setProgramRuleHost(this);
    installLogWindowHooks(*this);

    vemo::applyProgramBlendDefaults();
    setContextMenuPolicy(Qt::NoContextMenu);
    QCoreApplication::setOrganizationName(productName());
    // A neutral placeholder: the program has no web domain of its own yet.
    QCoreApplication::setOrganizationDomain(QStringLiteral("marrowlark.invalid"));
    QCoreApplication::setApplicationName(productName());
    vemo::applyEnvironmentStartValues(*AppState::instance()->canvasSettings(), *AppState::instance()->paintState());

    m_paths = makeDataPaths(standardDataFolder());
    m_startupMarkerFound = prepareDataFolders(m_paths);

    m_languageIndex = vemo::chooseInterfaceLanguage(m_paths.language);
    // No translation file just leaves Qt's own dialogs in English.
    vemo::installQtTranslation();

    m_central = new WidgetCentral(this);
    setCentralWidget(m_central);
    TransformStripLink::install(*this, *m_central);
    m_documentWindows = DocumentWindows::install(this, m_central->mdiArea(), m_paths.dataFolder, m_paths.config);
    m_documentWindows->setCanvasHost(this);
    // A document window that comes and goes between two panel ticks (Ctrl+W
    // right after File > New) still leaves its mark: the next tick refreshes
    // the panels whatever window it finds, none included.
    connect(m_central->mdiArea(), &QMdiArea::subWindowActivated, this, [this] { m_lastCanvasSeen = this; });
    // An animated PNG can be opened as its frames or turned into a GIF.
    m_documentWindows->setApngConverter(
        [this](const QString& path) { (void)WidgetCanvas::exportTimeLapseGif(this, path.toStdWString()); });
    vemo::connectRecentLists(*m_documentWindows);
    setDocumentHooks(m_documentWindows);

    installChrome();
    m_docks = std::make_unique<MainWindowDocks>(*this);
    registerPanels();
    // Once the memory warning is closed the screen and the panels are drawn
    // again: what was drawn while memory was short may have come out blank.
    vemo::setAfterMemoryWarning([self = QPointer<MainWindow>(this)] {
        vemo::CCanvasCore* canvas = self ? self->currentCanvasCore() : nullptr;
        if (canvas && !vemo::canvasHoldsPenEvents(*canvas) && !canvas->isStroking())
            self->mangaUpdate(vemo::settleAfterMemoryFailure(canvas, vemo::memoryMark(nullptr)));
    });
    // A click in a panel does not take the tool keys away from the window.
    new vemo::DockKeyRouter(*this);
    // The chrome is built in the chosen language already; this keeps every
    // text on the one path a later change of language takes too.
    if (vemo::UiLanguage::instance()->language() != 0)
        retranslateMenus();
    registerShortcutCommands();
    scaleCanvasSizesToUi(*AppState::instance()->canvasSettings(), vemo::uiScale());
    loadSettings();
    loadShortcuts();
    // The profile lists serve only the colour dialogs: at the program's
    // start they are read (every profile of the desktop's colour folders)
    // once the window is painted.
    deferUntilFirstPaint(this, [this] {
        initColorProfiles(paths(), AppState::instance()->paintState()->colorProfileSettings());
    });

    // No input method on the main window: keys go to shortcuts and tools.
    setAttribute(Qt::WA_InputMethodEnabled, false);
    startupTrace(QStringLiteral("main window constructed"));
}

MainWindow::~MainWindow()
{
    if (g_instance == this)
        vemo::setKeyChangeListener(nullptr);
    // The canvas windows call their host as they go, so they go while the
    // whole window still stands.
    delete m_central;
    m_central = nullptr;
    if (g_instance == this) {
        // The registry's panels go with the window.
        vemo::UIRegistry::instance()->setPanels(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                nullptr, nullptr, nullptr, nullptr, nullptr);
        g_instance = nullptr;
        vemo::setCurrentCanvasCoreSource(nullptr);
        vemo::setProgramRuleHost(nullptr);
    }
}

void MainWindow::registerPanels()
{
    // Dialogs and panels find each other through the registry.
    WidgetBrush* brush = m_docks->brushPanel();
    vemo::UIRegistry::instance()->setPanels(this, m_docks->naviPanel(), m_docks->layerPanel(), brush,
                                            brush ? brush->brushControl() : nullptr,
                                            brush ? brush->preview() : nullptr,
                                            brush ? brush->brushSize() : nullptr, m_docks->colorPanel(),
                                            m_docks->historyPanel(), m_docks->palettePanel(), m_central,
                                            m_docks->referencePanel());
}

MainWindow* MainWindow::instance()
{
    return g_instance;
}

void MainWindow::installChrome()
{
    // Every action once, from the action table; the menus, "ToolBar", "UndoBar"
    // and the option bars (the brush bar shown, "NullBar" among the hidden
    // ones) are built from it.
    m_registry = std::make_unique<vemo::ActionRegistry>(this);
    m_optionBars = vemo::installMainWindowChrome(*this, *m_registry);
    vemo::connectOptionBars(*this);
    // The Style submenu joins the Window menu; a style picked is kept at once.
    vemo::buildStyleMenu(*this, [this](QAction* row) {
        onWindowStyle(row);
        if (m_startupStepDone)
            saveLayoutNow();
    });
    m_mainToolBar = findChild<QToolBar*>(QStringLiteral("ToolBar"));
    m_nullBar = findChild<QToolBar*>(QStringLiteral("NullBar"));
    m_registry->connectRows(
        [this](const vemo::TActionRow& row, bool checked) { (void)vemo::runCommandRow(*this, row, checked); });
    vemo::connectMenuRefreshes(*menuBar(), *this, *m_registry);
}

void MainWindow::loadShortcuts()
{
    vemo::UIRegistry::instance()->shortcuts.load(m_paths.shortcut);
    clearShortcuts();
    setupShortcuts();
}

void MainWindow::retranslateMenus()
{
    vemo::retranslateMainWindowChrome(*this, *m_registry);
    vemo::retranslateStyleMenu(*this);
}

void MainWindow::onWindowStyle(QAction* row)
{
    if (!row)
        return;
    vemo::applyWindowStyle(row->data().toString());
    mangaUpdate(0);
    mangaUpdate(vemo::update_flag::BRUSHCONTROLFIXED);
    vemo::setDarkTitleBar(this, vemo::isDarkStyle());
}

void MainWindow::registerShortcutCommands()
{
    vemo::registerShortcutTitles(vemo::UIRegistry::instance()->shortcuts);
}

void MainWindow::clearShortcuts()
{
    m_registry->clearShortcuts();
}

void MainWindow::applyShortcuts()
{
    m_registry->applyShortcuts(vemo::UIRegistry::instance()->shortcuts);
}

void MainWindow::setupShortcuts()
{
    // The Help menu's rows and the Window menu's show/hide row join with
    // their menus; until then these find nothing.
    if (QAction* aboutQt = m_registry->action(QLatin1String(vemo::kRowHelpQt))) {
        aboutQt->setMenuRole(QAction::AboutQtRole);
        // Qt's own box, so Qt's own words in the status bar.
        aboutQt->setStatusTip(tr("Show the Qt library's About box"));
    }
    if (QAction* about = m_registry->action(QLatin1String(vemo::kRowHelpAbout)))
        about->setMenuRole(QAction::AboutRole);
    setShortcutIfNotEmpty(m_registry->action(QLatin1String(vemo::kRowWindowShowHide)),
                          QKeySequence(Qt::Key_Tab));
    // Kept from every command by the shortcut store: closing the document
    // window is the desktop's key, not one the user binds.
    setShortcutIfNotEmpty(m_registry->action(QLatin1String(vemo::kRowFileClose)),
                          QKeySequence(Qt::CTRL | Qt::Key_W));
    applyShortcuts();
}

void MainWindow::addOptionBar(QToolBar* bar)
{
    addToolBar(Qt::TopToolBarArea, bar);
}

void MainWindow::setDocumentHooks(CentralDocumentHooks* hooks)
{
    m_documentHooks = hooks;
}

CentralDocumentHooks* MainWindow::documentHooks()
{
    return this;
}

QString MainWindow::generalText(int id)
{
    return vemo::generalTexts(id);
}

void MainWindow::setShortcutIfNotEmpty(QAction* action, const QKeySequence& sequence)
{
    if (action && !sequence.isEmpty())
        action->setShortcut(sequence);
}

void MainWindow::loadSettings()
{
    // The layout the constructor built, for the Window menu's reset.
    if (!writeStartupLayout(m_paths.initialize, saveGeometry(), saveState()))
        qWarning("Marrowlark: the start-up layout could not be written to %s",
                 qPrintable(m_paths.initialize));
    const auto config = newIniSettings(m_paths.config);
    // Geometry and docks as saved, put back once more when the shown window
    // has settled; which docks show follows then.
    m_windowState = new vemo::WindowStateManager(*this);
    connect(m_windowState, &vemo::WindowStateManager::restoreFinished, this, [this] { restoreSettled(); });
    m_refitRestoredFrame = m_windowState->restore(*config);
    if (m_refitRestoredFrame) {
        vemo::bringInsideScreen(*this);
    } else if (!config->contains(kWindowStateKey)) {
        // First start: maximised, over the whole screen also where nothing
        // maximises it.
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            setGeometry(screen->availableGeometry());
        setWindowState(windowState() | Qt::WindowMaximized);
        // Narrow columns of panels leave the canvas most of the window; the
        // heights stay the docks' own.
        QList<QDockWidget*> columns;
        QList<int> widths;
        for (const auto& [id, width] : {std::pair{vemo::TDockId::color, 225}, std::pair{vemo::TDockId::layer, 295}}) {
            const vemo::TDockEntry* entry = vemo::dockEntry(id);
            if (auto* d = entry ? findChild<QDockWidget*>(QLatin1String(entry->dock)) : nullptr) {
                columns << d;
                widths << int(width * vemo::uiScale());
            }
        }
        resizeDocks(columns, widths, Qt::Horizontal);
    }
    vemo::loadWindowStyle(*config, *this, [this](QAction* row) { onWindowStyle(row); });
    m_iconScaler.setEnabled(config->value(QStringLiteral("main/adjustIconSize"), false).toBool());
    m_installationId = ::installationId(*config);
    // A key the settings file lacks keeps the start's value (the load
    // applies the start defaults first).
    vemo::loadProgramSettings(*config, *AppState::instance());
    vemo::loadOptionBarSettings(*config, *this);
    vemo::applyColorSettings(*this, *config);
    // The rows ticked by kept settings (Rulers, Restore Colors at Startup)
    // show them before any menu opens.
    m_registry->refresh(vemo::programRuleContext());
    // Whatever option bar the saved layout shows, the program starts with
    // the brush.
    (void)vemo::runCommand(*this, vemo::setBrushTool);
}

void MainWindow::restoreSettled()
{
    const auto config = newIniSettings(m_paths.config);
    vemo::loadDockVisibility(*config, *this);
    m_restoreSettled = true;
    if (m_startupStepWaits)
        runStartupStep();
}

void MainWindow::saveLayout(QSettings& config)
{
    m_windowState->save(config);
    vemo::saveWindowStyle(config, *this);
    vemo::saveDockVisibility(config, *this);
}

void MainWindow::saveLayoutNow()
{
    if (m_settingsSaved || isMinimized())
        return;
    const auto config = newIniSettings(m_paths.config);
    saveLayout(*config);
    if (!saveIniSettings(*config)) {
        qWarning("Marrowlark: the window layout could not be written to %s", qPrintable(m_paths.config));
        startupTrace(QStringLiteral("layout not saved: the file could not be written"));
    } else if (startupTraceEnabled()) {
        startupTrace(QStringLiteral("layout saved"));
        // Where everything is now, for scenarios.
        traceWidgetTree();
    }
}

bool MainWindow::saveSettings()
{
    const auto config = newIniSettings(m_paths.config);
    saveLayout(*config);
    config->setValue(QStringLiteral("uuid"), m_installationId);
    vemo::keepColorSettings(*this);
    vemo::saveProgramSettings(*config, *AppState::instance());
    vemo::saveOptionBarSettings(*config, *this);
    const bool configSaved = saveIniSettings(*config);
    const bool languageSaved = vemo::writeLanguageSetting(m_paths.language, m_languageIndex);
    return configSaved && languageSaved;
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    m_forceRelayout = true;
    m_iconScaler.setSmallIcon(*this, vemo::ToolBarIconScaler::wantsSmallIcons(height()));
}

void MainWindow::runStartupStep()
{
    if (m_startupStepDone)
        return;
    // The trace of the start shows the layout as restored.
    m_startupStepWaits = !m_restoreSettled;
    if (m_startupStepWaits)
        return;
    // A window that was never painted (started minimised) still gets what
    // waited for its first paint.
    releaseFirstPaintHold();
    // The run before died while starting: show the user the folder of
    // settings and lists, which may hold what made it fail.
    if (m_startupMarkerFound)
        vemo::showFolderInFileBrowser(m_paths.dataFolder);
    for (const QString& file : m_commandLineFiles)
        openFileByExtension(file, true);
    m_commandLineFiles.clear();
    if (DocumentWindows* windows = DocumentWindows::instance(); windows && !dataFolderShared())
        windows->autosave().restore();
    removeStartupMarker(m_paths);
    // The server's announcements, when a server and its key are set.
    {
        const QLocale locale = vemo::UiLanguage::instance()->locale();
        vemo::runAnnouncementDialog(settings(), {QLocale::languageToString(locale.language()),
                                                 QLocale::countryToString(locale.country()), m_installationId});
    }
    // A window manager adds its borders after the first show.
    if (m_refitRestoredFrame)
        vemo::bringInsideScreen(*this);
    m_refitRestoredFrame = false;
    m_startupStepDone = true;
    // From here on every change of the layout is kept soon after it.
    if (!m_layoutWatch)
        m_layoutWatch = new vemo::LayoutSaveWatch(*this, [this] { saveLayoutNow(); });
    startupTrace(QStringLiteral("ready"));
    traceWidgetTree();
}

void MainWindow::noteStart(const QString& note)
{
    debugLog(note);
}

void MainWindow::openHandedOverFiles(const QStringList& files)
{
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
    for (const QString& file : files)
        openFileByExtension(file, true);
}

void MainWindow::showPendingStatus()
{
    QString text;
    // A hidden status bar drops the text: it shows the next one.
    if (AppState::instance()->takePendingStatus(&text) && statusBar()->isVisible())
        statusBar()->showMessage(text);
}

void MainWindow::traceWidgetTree()
{
    if (!startupTraceEnabled())
        return;
    const auto line = [](const char* kind, const QWidget* w) {
        startupTrace(QStringLiteral("widget %1 %2 visible=%3 %4")
                         .arg(QString::fromLatin1(kind), w->objectName().isEmpty() ? QStringLiteral("-") : w->objectName())
                         .arg(w->isVisible() ? 1 : 0)
                         .arg(geometryText(w)));
    };
    line("window", this);
    line("menubar", menuBar());
    // Each menu's title in the bar by its menu's name, for scenarios that
    // open a menu with a click.
    for (QAction* action : menuBar()->actions())
        if (const QMenu* menu = action->menu()) {
            const QRect r = menuBar()->actionGeometry(action);
            if (action->isVisible() && !r.isEmpty() && !menu->objectName().isEmpty())
                startupTrace(QStringLiteral("widget menutitle %1 visible=1 %2x%3+%4+%5")
                                 .arg(menu->objectName())
                                 .arg(r.width()).arg(r.height())
                                 .arg(menuBar()->mapToGlobal(r.topLeft()).x())
                                 .arg(menuBar()->mapToGlobal(r.topLeft()).y()));
        }
    // The window's own bars only: a panel's bar is listed with its panel.
    for (const QToolBar* bar : findChildren<QToolBar*>(QString(), Qt::FindDirectChildrenOnly)) {
        const bool left = toolBarArea(const_cast<QToolBar*>(bar)) == Qt::LeftToolBarArea;
        line(left ? "toolbar-left" : "toolbar-top", bar);
        // A tool's button under its action's name, so a scenario finds it.
        for (QAction* action : bar->actions())
            if (const QWidget* button = left ? bar->widgetForAction(action) : nullptr)
                if (!action->objectName().isEmpty())
                    startupTrace(QStringLiteral("widget tool %1 visible=%2 %3")
                                     .arg(action->objectName())
                                     .arg(button->isVisible() ? 1 : 0)
                                     .arg(geometryText(button)));
    }
    for (const QDockWidget* dock : findChildren<QDockWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        line("dock", dock);
        // Its title bar's close button, for scenarios that close it by its ×.
        if (const QWidget* close = dock->findChild<QWidget*>(QStringLiteral("qt_dockwidget_closebutton")))
            startupTrace(QStringLiteral("widget dockclose %1 visible=%2 %3")
                             .arg(dock->objectName())
                             .arg(close->isVisible() ? 1 : 0)
                             .arg(geometryText(close)));
    }
    // Every dock's icon buttons, by dock and place, for scenarios that look
    // at them on the screen; a disabled one says so in its kind.
    for (const QDockWidget* dock : findChildren<QDockWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        int place = 0;
        for (const QToolButton* button : dock->findChildren<QToolButton*>())
            if (!button->icon().isNull() && !button->objectName().startsWith(QLatin1String("qt_")))
                startupTrace(QStringLiteral("widget %1 %2.%3 visible=%4 %5")
                                 .arg(button->isEnabled() ? QLatin1String("dockbutton")
                                                          : QLatin1String("dockbutton-disabled"))
                                 .arg(dock->objectName())
                                 .arg(place++)
                                 .arg(button->isVisible() ? 1 : 0)
                                 .arg(geometryText(button)));
    }
    // The brush bar's shape and symmetry boxes, for scenarios that choose them.
    for (const char* name : {"brushShapeCheck", "brushTypeCombo", "brushSymmetryCheck"})
        if (const QWidget* part = findChild<QWidget*>(QLatin1String(name)))
            line("option", part);
    // The snap buttons by their actions' names, for scenarios that click them.
    for (const QToolBar* bar : findChildren<QToolBar*>())
        for (QAction* action : m_registry->actionsInGroup(vemo::kGroupSnap))
            if (const QWidget* button = bar->widgetForAction(action))
                startupTrace(QStringLiteral("widget snap %1 visible=%2 %3")
                                 .arg(action->objectName())
                                 .arg(button->isVisible() ? 1 : 0)
                                 .arg(geometryText(button)));
    if (const QWidget* layers = m_docks->layerPanel())
        for (const char* name : {"LayerBottomBar", "LayerList", "LayerBlend", "LayerOpacity"})
            if (const QWidget* part = layers->findChild<QWidget*>(QLatin1String(name)))
                line("layer", part);
    for (const char* name : {"NaviMain", "PaletteList", "PaletteChoice", "PaletteAdd", "PaletteDelete", "PaletteName",
                             "BrushList", "BrushPreview", "BrushSizeGrid", "BrushSizeScroll", "BrushSizeBar",
                             "BrushSizeEdit", "BrushOpacityBar", "ColorRed", "ColorGreen", "ColorForeBack"})
        if (const QWidget* part = findChild<QWidget*>(QLatin1String(name)))
            line("panel", part);
    // The brush list's first row, for scenarios that pick entries by row.
    if (const auto* brushes = findChild<QListWidget*>(QStringLiteral("BrushList")))
        if (const QListWidgetItem* first = brushes->item(0)) {
            const QRect r = brushes->visualItemRect(first);
            const QPoint at = brushes->viewport()->mapToGlobal(r.topLeft());
            startupTrace(QStringLiteral("widget panel BrushListRow visible=1 %1x%2+%3+%4")
                             .arg(r.width()).arg(r.height()).arg(at.x()).arg(at.y()));
        }
    line("central", m_central);
    line("documents", m_central->mdiArea());
    line("statusbar", statusBar());
}

bool MainWindow::hasFreeSlot()
{
    return m_documentHooks ? m_documentHooks->hasFreeSlot() : AppState::instance()->hasFreeSlot();
}

bool MainWindow::hasCurrentCanvas()
{
    return m_documentHooks && m_documentHooks->hasCurrentCanvas();
}

void MainWindow::openFileByExtension(const QString& path, bool remember)
{
    if (m_documentHooks)
        m_documentHooks->openFileByExtension(path, remember);
    else
        startupTrace(QStringLiteral("open ") + path);
}

void MainWindow::openFileDialog()
{
    if (m_documentHooks)
        m_documentHooks->openFileDialog();
}

void MainWindow::relayoutCurrentCanvas()
{
    if (m_documentHooks)
        m_documentHooks->relayoutCurrentCanvas();
}

void MainWindow::runPreferences(bool brush)
{
    if (brush)
        (void)vemo::runBrushPreferencesDialog(this, vemo::brushPreferenceHooks(*this));
    else
        (void)vemo::runPreferencesDialog(this, vemo::preferenceHooks(*this));
}

void MainWindow::refreshMenu(vemo::TMenu menu)
{
    if (const vemo::TMenuSpec* spec = vemo::findMenuSpec(menu))
        vemo::refreshMenu(*spec, *m_registry);
}

vemo::CommandDocks* MainWindow::commandDocks() const
{
    return m_docks.get();
}

AppState& MainWindow::appState() const { return *AppState::instance(); }

DocumentWindows* MainWindow::documentWindows() const { return m_documentWindows; }

QToolBar* MainWindow::optionBar(const char* name) const
{
    for (QToolBar* bar : m_optionBars)
        if (bar->objectName() == QLatin1String(name))
            return bar;
    return nullptr;
}

bool MainWindow::openNewView()
{
    return m_documentWindows && vemo::openNewView(*m_documentWindows);
}

void MainWindow::reapplyShortcuts()
{
    clearShortcuts();
    applyShortcuts();
}
