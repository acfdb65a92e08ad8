#include "ui/mainwindow/main_window.h"

#include "commands/program_defaults.h"
#include "core/wait_cursor.h"
#include "ui/app/app_state.h"
#include "ui/app/ini_settings.h"
#include "ui/app/program_title.h"
#include "ui/canvas/widget_central.h"
#include "ui/texts/general_texts.h"
#include "ui/texts/language_setting.h"
#include "ui/texts/qt_translation.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QSettings>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtGui/QCloseEvent>
#include <QtGui/QDesktopServices>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtWidgets/QAction>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QToolBar>

#include "ui/actions/action_registry.h"
#include "ui/mainwindow/main_window_chrome.h"

namespace {

MainWindow* g_instance = nullptr;

const QString kGeometryKey = QStringLiteral("main/geometry2");
const QString kWindowStateKey = QStringLiteral("main/windowState2");

QString geometryText(const QWidget* w)
{
    const QRect r = w->geometry();
    return QStringLiteral("%1x%2+%3+%4").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y());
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

    installChrome();
    loadSettings();

    // No input method on the main window: keys go to shortcuts and tools.
    setAttribute(Qt::WA_InputMethodEnabled, false);
    startupTrace(QStringLiteral("main window constructed"));
}

MainWindow::~MainWindow()
{
    if (g_instance == this)
        g_instance = nullptr;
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
    m_registry = new vemo::ActionRegistry(this);
    vemo::installMainWindowChrome(*this, *m_registry);
    m_mainToolBar = findChild<QToolBar*>(QStringLiteral("ToolBar"));
    m_nullBar = findChild<QToolBar*>(QStringLiteral("NullBar"));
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
}

bool MainWindow::saveSettings()
{
    const auto config = newIniSettings(m_paths.config);
    config->setValue(kGeometryKey, saveGeometry());
    config->setValue(kWindowStateKey, saveState());
    config->sync();
    const bool configSaved = config->status() == QSettings::NoError;
    const bool languageSaved = vemo::writeLanguageSetting(m_paths.language, m_languageIndex);
    return configSaved && languageSaved;
}

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!m_firstShowPending)
        return;
    m_firstShowPending = false;
    m_statusTimer = new QTimer(this);
    connect(m_statusTimer, &QTimer::timeout, this, &MainWindow::showPendingStatus);
    m_statusTimer->start(100);
    QTimer::singleShot(500, this, &MainWindow::runStartupStep);
    startupTrace(QStringLiteral("main window shown"));
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (!m_settingsSaved) {
        m_settingsSaved = true;
        if (!saveSettings())
            qWarning("Marrowlark: the settings could not be written to %s",
                     qPrintable(m_paths.dataFolder));
    }
    event->accept();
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
    const vemo::TCursorHandle cursor = vemo::beginWaitCursor();
    QDesktopServices::openUrl(QUrl::fromLocalFile(m_paths.dataFolder));
    vemo::restoreCursor(cursor);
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
    for (const QToolBar* bar : findChildren<QToolBar*>()) {
        const bool left = toolBarArea(const_cast<QToolBar*>(bar)) == Qt::LeftToolBarArea;
        line(left ? "toolbar-left" : "toolbar-top", bar);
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
