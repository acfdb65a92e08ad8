#include "web/dialog_store.h"

#include "core/ui_utils.h"
#include "web/page_view.h"
#include "web/page_window.h"
#include "web/web_service.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QGuiApplication>
#include <QtGui/QWindow>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace vemo {

StoreBridge::StoreBridge(TDownload download, QObject* parent) : QObject(parent), m_download(std::move(download))
{
}

void StoreBridge::brush_dl(int id)
{
    if (id >= 1 && m_download)
        m_download(id);
}

bool storeBridgeAllowed(const QSettings* settings, const QUrl& url)
{
    if (!hasServiceBaseUrl(settings))
        return false;
    // The page's scheme, host and port together: a page served over http
    // beside an https store, on another port or on a look-alike host is
    // somebody else's page.
    return isSameOrigin(url, serviceBaseUrl(settings));
}

std::function<QString()>& stoppedText()
{
    static std::function<QString()> text;
    return text;
}

std::function<QString(const QString&)>& noHostText()
{
    static std::function<QString(const QString&)> text;
    return text;
}

std::function<QString()>& ownWindowText()
{
    static std::function<QString()> text;
    return text;
}

std::function<QString(const QString&)>& notShownText()
{
    static std::function<QString(const QString&)> text;
    return text;
}

void setStorePageTexts(std::function<QString()> stopped, std::function<QString(const QString& reason)> noHost,
                       std::function<QString()> ownWindow, std::function<QString(const QString& reason)> notShown)
{
    stoppedText() = std::move(stopped);
    noHostText() = std::move(noHost);
    ownWindowText() = std::move(ownWindow);
    notShownText() = std::move(notShown);
}

} // namespace vemo

namespace {

// How often the placed window is looked at while it is placed, and once
// it shows.
constexpr int kPlacingWatchMs = 50;
constexpr int kShownWatchMs = 250;

} // namespace

DialogStore::DialogStore(QWidget* parent) : QDialog(parent)
{
    m_placeWatch.setInterval(kPlacingWatchMs);
    connect(&m_placeWatch, &QTimer::timeout, this, &DialogStore::watchPlacedWindow);
}

// The host first: its window goes with its process.
DialogStore::~DialogStore()
{
    if (m_filtering)
        QCoreApplication::instance()->removeNativeEventFilter(this);
    delete m_host;
}

bool DialogStore::nativeEventFilter(const QByteArray& eventType, void* message, long*)
{
    const quint64 closed = vemo::x11CloseRequest(eventType, message);
    if (closed == 0 || !isVisible())
        return false;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window == this || !window->isVisible() || !window->windowHandle() || !window->windowHandle()->handle() ||
            quint64(window->winId()) != closed)
            continue;
        // Qt drops the close of a window a modal dialog blocks; the
        // dialog goes first, then the window closes as it would have.
        m_closeAskedFor = window;
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
        break;
    }
    return false;
}

void DialogStore::setup(const QSettings* settings, const vemo::TStoreClient& client, const QString& title,
                        vemo::StoreBridge::TDownload download)
{
    m_settings = settings;
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setContentsMargins(0, 0, 0, 0);
    setWindowTitle(title);
    m_bridge = new vemo::StoreBridge(std::move(download), this);
    m_layout = new QVBoxLayout;
    m_layout->setContentsMargins(0, 0, 0, 0);
    setLayout(m_layout);
    // The page's place until its window comes.
    setPageWidget(new QWidget);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);

    const bool served = vemo::hasServiceBaseUrl(settings);
    vemo::TPageHostStart start;
    start.page = served ? vemo::storePageUrl(settings, client) : vemo::shippedPageUrl(QStringLiteral("store.html"));
    // The host offers the bridge to the server's pages only; the dialog
    // checks each call again.
    if (served)
        start.bridgeOrigin = vemo::serviceBaseUrl(settings);
    start.zoom = vemo::uiScale();
    start.limits = vemo::pageLimits();
    // Only X11 lets the dialog hold another program's window; elsewhere
    // the page has a window of its own (the tests' offscreen screens show
    // nothing either way).
    const QString platform = QGuiApplication::platformName();
    const bool ownWindow = platform != QLatin1String("xcb") && platform != QLatin1String("offscreen");
    if (ownWindow)
        start.ownWindowTitle = title;
    m_host = new vemo::PageHost(this);
    connect(m_host, &vemo::PageHost::windowReady, this, &DialogStore::showPageWindow);
    connect(m_host, &vemo::PageHost::brushAsked, this, &DialogStore::onBrushAsked);
    connect(m_host, &vemo::PageHost::linkClicked, this, &DialogStore::onLink);
    // Escape pressed in the page, which has the keyboard then.
    connect(m_host, &vemo::PageHost::closeAsked, this, &QDialog::reject);
    connect(m_host, &vemo::PageHost::stopped, this, [this](vemo::PageHost::Stop, const QString& detail) {
        m_placeWatch.stop();
        if (!m_failure.isEmpty()) {
            showMessage(vemo::notShownText()
                            ? vemo::notShownText()(m_failure)
                            : QStringLiteral("The store's page cannot be shown in this dialog.\n\n%1").arg(m_failure));
        } else {
            qWarning("marrowlark: the store page stopped: %s", qPrintable(detail));
            showMessage(vemo::stoppedText() ? vemo::stoppedText()()
                                            : QStringLiteral("The store's page stopped responding and was closed."));
        }
        Q_EMIT pageStopped();
    });
    if (platform == QLatin1String("xcb")) {
        QCoreApplication::instance()->installNativeEventFilter(this);
        m_filtering = true;
    }
    const QString program = vemo::pageHostProgram();
    QString failure;
    if (program.isEmpty())
        failure = QStringLiteral("%1 is in none of %2")
                      .arg(QLatin1String(vemo::kPageHostName), vemo::pageViewLibraryFolders().join(QStringLiteral(", ")));
    else
        (void)m_host->start(program, start, &failure);
    if (failure.isEmpty() && ownWindow)
        showMessage(vemo::ownWindowText() ? vemo::ownWindowText()()
                                          : QStringLiteral("The store's page is shown in a window of its own."));
    if (!failure.isEmpty()) {
        qWarning("marrowlark: no store page: %s", qPrintable(failure));
        delete m_host;
        m_host = nullptr;
        showMessage(vemo::noHostText() ? vemo::noHostText()(failure)
                                       : QStringLiteral("The store's page cannot be shown.\n\n%1").arg(failure));
    }
}

QSize DialogStore::sizeHint() const { return QSize(vemo::scaleUi(720), vemo::scaleUi(500)); }

QString DialogStore::pageMessage() const
{
    const auto* label = qobject_cast<const QLabel*>(m_page);
    return label ? label->text() : QString();
}

void DialogStore::onLink(const QUrl& url) { (void)vemo::openLinkOutside(url); }

void DialogStore::onBrushAsked(int id, const QUrl& page)
{
    if (vemo::storeBridgeAllowed(m_settings, page))
        m_bridge->brush_dl(id);
}

void DialogStore::showPageWindow(quint64 window)
{
    // Nothing is placed: the page shows in the host's own window (or on
    // no screen at all).
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        m_host->showWindow();
        return;
    }
    // Any client of the display may name any window: only the host's own
    // is taken.
    const QString refusal = vemo::namedWindowRefusal(vemo::x11NamedWindow(window), m_host->processId());
    if (!refusal.isEmpty()) {
        failPage(refusal);
        return;
    }
    QWindow* foreign = QWindow::fromWinId(WId(window));
    if (!foreign) {
        failPage(QStringLiteral("the page host's window cannot be placed in the dialog"));
        return;
    }
    QWidget* container = QWidget::createWindowContainer(foreign, this);
    container->setObjectName(QStringLiteral("storePage"));
    container->setFocusPolicy(Qt::StrongFocus);
    setPageWidget(container);
    m_window = window;
    m_foreign = foreign;
    m_sinceWatch.start();
    m_placeWatch.start();
    watchPlacedWindow();
}

void DialogStore::watchPlacedWindow()
{
    if (!m_host || !m_host->running() || !m_foreign) {
        m_placeWatch.stop();
        return;
    }
    // Only the time the dialog shows counts: its page is placed once it
    // shows.
    const qint64 step = m_sinceWatch.restart();
    if (!isVisible())
        return;
    m_placingMs += step;
    const QWindow* parent = m_foreign->parent();
    const quint64 parentId = parent && parent->handle() ? quint64(parent->winId()) : 0;
    if (m_pageShown) {
        // The window the page showed in stays the host's to keep: one it
        // destroys or unmaps leaves the page's place empty. A dialog
        // minimised, or closing, unmaps it itself.
        if (!m_page || !m_page->isVisible() || isMinimized())
            return;
        bool mapped = false;
        if (!vemo::x11WindowIn(m_window, parentId, nullptr, &mapped))
            failPage(QStringLiteral("the page host's window left the dialog"));
        else if (!mapped)
            failPage(QStringLiteral("the page host's window was hidden in the dialog"));
        return;
    }
    if (parentId != 0 && !m_showSent && vemo::x11WindowIn(m_window, parentId)) {
        // The display has the window in the dialog before the host maps
        // it. The window's container mapped it when it showed: unmapped
        // again, it shows only when its host maps it, as a host whose page
        // is ready does.
        vemo::x11Unmap(m_window);
        vemo::x11Sync();
        m_host->showWindow();
        m_showSent = true;
    }
    bool viewable = false;
    if (m_showSent && vemo::x11WindowIn(m_window, parentId, &viewable) && viewable) {
        m_pageShown = true;
        // For the scenarios, as the program's start traces itself.
        if (qEnvironmentVariableIntValue("MARROWLARK_TRACE") == 1)
            qInfo("marrowlark: the store page is shown");
        // From here on only watched for going.
        m_placeWatch.setInterval(kShownWatchMs);
        return;
    }
    if (m_placingMs > vemo::kStorePageShowMs)
        failPage(m_showSent ? QStringLiteral("the page host's window did not show in the dialog within %1 s")
                                  .arg(vemo::kStorePageShowMs / 1000)
                            : QStringLiteral("the page host's window could not be placed in the dialog within %1 s")
                                  .arg(vemo::kStorePageShowMs / 1000));
}

void DialogStore::failPage(const QString& detail)
{
    qWarning("marrowlark: the store page is not shown: %s", qPrintable(detail));
    m_placeWatch.stop();
    m_failure = detail;
    // Its window goes with it; the message follows once it has ended.
    m_host->refuse(detail);
}

void DialogStore::showMessage(const QString& text)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    label->setMargin(vemo::scaleUi(12));
    label->setObjectName(QStringLiteral("storePageMessage"));
    // The dialog keeps the size it has with a page.
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    policy.setHeightForWidth(false);
    label->setSizePolicy(policy);
    setPageWidget(label);
}

void DialogStore::setPageWidget(QWidget* widget)
{
    if (m_page) {
        m_layout->removeWidget(m_page);
        m_page->hide();
        m_page->deleteLater();
    }
    m_page = widget;
    m_layout->addWidget(m_page);
    m_page->show();
}
