#include "ui/mainwindow/main_window.h"

#include "commands/program_defaults.h"
#include "core/ui_language.h"
#include "core/ui_utils.h"
#include "ui/app/app_state.h"
#include "ui/app/ini_settings.h"
#include "ui/app/program_title.h"
#include "ui/app/settings_io.h"
#include "ui/app/startup_layout.h"
#include "ui/actions/action_registry.h"
#include "ui/actions/shortcut_titles.h"
#include "ui/actions/ui_registry.h"
#include "ui/canvas/widget_canvas.h"
#include "ui/canvas/widget_central.h"
#include "ui/commands/document_windows.h"
#include "ui/commands/edit_commands.h"
#include "ui/commands/file_commands.h"
#include "ui/commands/option_bar_commands.h"
#include "ui/commands/program_context.h"
#include "ui/commands/snap_commands.h"
#include "ui/commands/tool_commands.h"
#include "ui/mainwindow/main_window_chrome.h"
#include "ui/mainwindow/main_window_docks.h"
#include "ui/panels/layers/layer_panel.h"
#include "ui/mainwindow/tool_bar_icons.h"
#include "ui/mainwindow/menu_builder.h"
#include "ui/mainwindow/transform_strip_link.h"
#include "ui/mainwindow/window_layout.h"
#include "ui/texts/general_texts.h"
#include "ui/texts/language_setting.h"
#include "ui/texts/qt_translation.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QSettings>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtWidgets/QAction>
#include <QtWidgets/QDockWidget>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QToolBar>

namespace {

MainWindow* g_instance = nullptr;

const QString kGeometryKey = QStringLiteral("main/geometry2");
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
    g_instance = this;
    vemo::setCurrentCanvasCoreSource([this] { return currentCanvasCore(); });

    vemo::applyProgramBlendDefaults();
    setContextMenuPolicy(Qt::NoContextMenu);
    QCoreApplication::setOrganizationName(productName());
    // A neutral placeholder: the program has no web domain of its own yet.
    QCoreApplication::setOrganizationDomain(QStringLiteral("marrowlark.invalid"));
    QCoreApplication::setApplicationName(productName());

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
    setDocumentHooks(m_documentWindows);

    installChrome();
    m_docks = std::make_unique<MainWindowDocks>(*this);
    // The chrome is built in the chosen language already; this keeps every
    // text on the one path a later change of language takes too.
    if (vemo::UiLanguage::instance()->language() != 0)
        retranslateMenus();
    registerShortcutCommands();
    scaleCanvasSizesToUi(*AppState::instance()->canvasSettings(), vemo::uiScale());
    loadSettings();
    loadShortcuts();

    // No input method on the main window: keys go to shortcuts and tools.
    setAttribute(Qt::WA_InputMethodEnabled, false);
    startupTrace(QStringLiteral("main window constructed"));
}

MainWindow::~MainWindow()
{
    // The canvas windows call their host as they go, so they go while the
    // whole window still stands.
    delete m_central;
    m_central = nullptr;
    if (g_instance == this) {
        g_instance = nullptr;
        vemo::setCurrentCanvasCoreSource(nullptr);
    }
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
    vemo::installMainWindowChrome(*this, *m_registry);
    vemo::connectOptionBars(*this);
    m_mainToolBar = findChild<QToolBar*>(QStringLiteral("ToolBar"));
    m_nullBar = findChild<QToolBar*>(QStringLiteral("NullBar"));
    const QStringList missing =
        m_registry->connectHandlers(*this) + vemo::connectMenuRefreshes(*menuBar(), *this);
    if (!missing.isEmpty())
        qWarning("Marrowlark: no main window slot for %s", qPrintable(missing.join(QStringLiteral(", "))));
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
    if (QAction* aboutQt = m_registry->action(QStringLiteral("action_HelpQt")))
        aboutQt->setMenuRole(QAction::AboutQtRole);
    if (QAction* about = m_registry->action(QStringLiteral("action_HelpAbout")))
        about->setMenuRole(QAction::AboutRole);
    setShortcutIfNotEmpty(m_registry->action(QStringLiteral("action_WindowShowHide")),
                          QKeySequence(Qt::Key_Tab));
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
    const QByteArray geometry = config->value(kGeometryKey).toByteArray();
    if (geometry.isEmpty() || !restoreGeometry(geometry)) {
        // First start: most of the screen, centred.
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect area = screen->availableGeometry();
            const QSize size = area.size() * 0.8;
            setGeometry(QRect(area.center() - QPoint(size.width() / 2, size.height() / 2), size));
        }
    }
    restoreState(config->value(kWindowStateKey).toByteArray());
    vemo::restoreWindowLayout(*config, *this);
    m_iconScaler.setEnabled(config->value(QStringLiteral("main/adjustIconSize"), false).toBool());
    m_installationId = ::installationId(*config);
    vemo::loadProgramSettings(*config, *AppState::instance());
    vemo::loadOptionBarSettings(*config, *this);
    // Whatever option bar the saved layout shows, the program starts with
    // the brush.
    setBrushTool();
}

bool MainWindow::saveSettings()
{
    const auto config = newIniSettings(m_paths.config);
    config->setValue(kGeometryKey, saveGeometry());
    config->setValue(kWindowStateKey, saveState());
    vemo::saveDockVisibility(*config, *this);
    config->setValue(QStringLiteral("uuid"), m_installationId);
    vemo::saveProgramSettings(*config, *AppState::instance());
    vemo::saveOptionBarSettings(*config);
    config->sync();
    const bool configSaved = config->status() == QSettings::NoError;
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
    // The run before died while starting: show the user the folder of
    // settings and lists, which may hold what made it fail.
    if (m_startupMarkerFound)
        onHelpConfig();
    for (const QString& file : m_commandLineFiles)
        openFileByExtension(file, true);
    m_commandLineFiles.clear();
    if (DocumentWindows* windows = DocumentWindows::instance())
        windows->autosave().restore();
    removeStartupMarker(m_paths);
    m_startupStepDone = true;
    startupTrace(QStringLiteral("ready"));
    traceWidgetTree();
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

void MainWindow::onHelpConfig()
{
    vemo::showFolderInFileBrowser(m_paths.dataFolder);
}

void MainWindow::showPendingStatus()
{
    QString text;
    if (AppState::instance()->takePendingStatus(&text))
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
    for (const QDockWidget* dock : findChildren<QDockWidget*>(QString(), Qt::FindDirectChildrenOnly))
        line("dock", dock);
    if (const QWidget* layers = m_docks->layerPanel())
        for (const char* name : {"LayerBottomBar", "LayerList", "LayerBlend", "LayerOpacity"})
            if (const QWidget* part = layers->findChild<QWidget*>(QLatin1String(name)))
                line("layer", part);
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

void MainWindow::onFileMenu() { vemo::refreshFileMenu(*m_registry); }
void MainWindow::onEditMenu() { vemo::refreshEditMenu(*m_registry); }

void MainWindow::onFileOpen() { openFileDialog(); }
void MainWindow::onFileNew() { vemo::fileNew(); }
void MainWindow::onFileSave() { vemo::fileSave(); }
void MainWindow::onFileSaveAs() { vemo::fileSaveAs(); }
void MainWindow::onFileSaveAsDate() { vemo::fileSaveAsDate(); }
void MainWindow::onFileClose() { vemo::fileClose(); }
void MainWindow::onFileAutoBackup() { vemo::showFolderInFileBrowser(m_paths.autosaveBackup); }

// These rows are connected so that none is silently dead; their commands
// come with the document windows, the dialogs and the recent lists.
void MainWindow::onFileNewClip() {}
void MainWindow::onFileOpenAsLayer() {}
void MainWindow::onFileExport()
{
    if (WidgetCanvas* canvas = currentCanvas())
        (void)canvas->exportImage();
}
void MainWindow::onFileExportCMYK() {}
void MainWindow::onFileExportICO()
{
    if (WidgetCanvas* canvas = currentCanvas())
        (void)canvas->exportIco();
}
void MainWindow::onFileExportBase64()
{
    if (WidgetCanvas* canvas = currentCanvas())
        (void)canvas->exportBase64();
}
void MainWindow::onFileExportAGIF() {}
void MainWindow::onFileExportAPNG()
{
    if (WidgetCanvas* canvas = currentCanvas())
        (void)canvas->exportApng();
}
void MainWindow::onFileExportMP4() {}
void MainWindow::onFileRasterize() {}
void MainWindow::onFileSerial() {}
void MainWindow::onFilePrint() {}
void MainWindow::onFileEnv() {}
void MainWindow::onFileEnvBrush() {}
void MainWindow::onFileStylusAPI() {}
void MainWindow::onFileShortcut() {}
void MainWindow::onFileMRU0() {}
void MainWindow::onFileMRU1() {}
void MainWindow::onFileMRU2() {}
void MainWindow::onFileMRU3() {}
void MainWindow::onFileMRU4() {}
void MainWindow::onFileMRU5() {}
void MainWindow::onFileMRU6() {}
void MainWindow::onFileMRU7() {}
void MainWindow::onFileMRUFolder0() {}
void MainWindow::onFileMRUFolder1() {}
void MainWindow::onFileMRUFolder2() {}
void MainWindow::onFileMRUFolder3() {}
void MainWindow::onFileMRUFolder4() {}
void MainWindow::onFileMRUFolder5() {}
void MainWindow::onFileMRUFolder6() {}
void MainWindow::onFileMRUFolder7() {}
void MainWindow::onFileLapseBegin() {}
void MainWindow::onFileLapseEnd() {}
void MainWindow::onEditCut() {}
void MainWindow::onEditCopy() {}
void MainWindow::onEditCopyMerged() {}
void MainWindow::onEditPaste() {}
void MainWindow::onEditTrimming() {}
void MainWindow::onEditRotateLeft() {}
void MainWindow::onEditRotateRight() {}
void MainWindow::onEditMirror() {}

// Undo and redo first settle a transform in progress, then run on the
// current canvas window, which repaints and refreshes itself.
WidgetCanvas* MainWindow::canvasForHistoryStep()
{
    if (WidgetCanvas* canvas = currentCanvas())
        canvas->commitTransformKey();
    if (isMenuForbidden())
        return nullptr;
    return currentCanvas();
}

void MainWindow::onEditUndo()
{
    if (WidgetCanvas* canvas = canvasForHistoryStep())
        canvas->undo();
}

void MainWindow::onEditRedo()
{
    if (WidgetCanvas* canvas = canvasForHistoryStep())
        canvas->redo();
}

void MainWindow::setBrushTool() { vemo::chooseTool(*this, *m_registry, vemo::kToolBrush); }
void MainWindow::setEraserTool() { vemo::chooseTool(*this, *m_registry, vemo::kToolEraser); }
void MainWindow::setDotTool() { vemo::chooseTool(*this, *m_registry, vemo::kToolDot); }
void MainWindow::setLiquifyTool() { vemo::chooseTool(*this, *m_registry, vemo::kToolLiquify); }
void MainWindow::setMoveTool() { vemo::chooseTool(*this, *m_registry, vemo::kToolMove); }
void MainWindow::setBucketTool() { vemo::chooseTool(*this, *m_registry, vemo::kToolBucket); }
void MainWindow::setGradTool() { vemo::chooseTool(*this, *m_registry, vemo::kToolGradient); }
void MainWindow::setFillTool() { vemo::chooseTool(*this, *m_registry, vemo::kToolFill); }
void MainWindow::setFillLassoTool() { vemo::chooseTool(*this, *m_registry, vemo::kToolFillLasso); }
void MainWindow::setSelectTool() { vemo::chooseTool(*this, *m_registry, vemo::kToolSelect); }
void MainWindow::setLassoTool() { vemo::chooseTool(*this, *m_registry, vemo::kToolLasso); }
void MainWindow::setWandTool() { vemo::chooseTool(*this, *m_registry, vemo::kToolWand); }
void MainWindow::setSelectPenTool() { vemo::chooseTool(*this, *m_registry, vemo::kToolSelectPen); }
void MainWindow::setSelectEraseTool() { vemo::chooseTool(*this, *m_registry, vemo::kToolSelectErase); }
void MainWindow::setTextTool() { vemo::chooseTool(*this, *m_registry, vemo::kToolText); }
void MainWindow::setPathTool() { vemo::chooseTool(*this, *m_registry, vemo::kToolPath); }
void MainWindow::setDivTool() { vemo::chooseTool(*this, *m_registry, vemo::kToolDivide); }
void MainWindow::setSpoitTool() { vemo::chooseTool(*this, *m_registry, vemo::kToolSpoit); }
void MainWindow::setHandTool() { vemo::chooseTool(*this, *m_registry, vemo::kToolHand); }

void MainWindow::onSnapOff(bool) { vemo::chooseSnapKind(*m_registry, 0); }
void MainWindow::onSnapParaButton(bool) { vemo::chooseSnapKind(*m_registry, 1); }
void MainWindow::onSnapXY(bool) { vemo::chooseSnapKind(*m_registry, 2); }
void MainWindow::onSnapFour(bool) { vemo::chooseSnapKind(*m_registry, 3); }
void MainWindow::onSnapRadial(bool) { vemo::chooseSnapKind(*m_registry, 4); }
void MainWindow::onSnapCircle(bool) { vemo::chooseSnapKind(*m_registry, 5); }
void MainWindow::onSnapCurve(bool) { vemo::chooseSnapKind(*m_registry, 6); }
void MainWindow::onSnap3D(bool) { vemo::chooseSnapKind(*m_registry, 7); }
void MainWindow::onSnapGrid(bool) { vemo::chooseSnapKind(*m_registry, 8); }
void MainWindow::onSnapSettingButton(bool) { vemo::chooseSnapSetting(*m_registry); }
