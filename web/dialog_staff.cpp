#include "web/dialog_staff.h"

#include "core/ui_utils.h"
#include "core/wait_cursor.h"
#include "web/web_service.h"

#include <QtGui/QDesktopServices>
#include <QtWebKit/QWebSettings>
#include <QtWebKitWidgets/QWebPage>
#include <QtWebKitWidgets/QWebView>
#include <QtWidgets/QVBoxLayout>

DialogStaff::DialogStaff(QWidget* parent) : QDialog(parent) {}

DialogStaff::~DialogStaff() { delete m_view; }

void DialogStaff::setup(const QSettings* settings, const QString& title)
{
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setContentsMargins(0, 0, 0, 0);
    setWindowTitle(title);
    m_layout = new QVBoxLayout;
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_view = new QWebView;
    m_view->setZoomFactor(vemo::uiScale());
    // The page is only shown: no plug-ins, and no script opens windows.
    QWebSettings* web = m_view->settings();
    web->setAttribute(QWebSettings::PluginsEnabled, false);
    web->setAttribute(QWebSettings::JavascriptCanOpenWindows, false);
    m_view->load(vemo::staffPageUrl(settings));
    m_layout->addWidget(m_view);
    setLayout(m_layout);
    m_view->page()->setLinkDelegationPolicy(QWebPage::DelegateAllLinks);
    connect(m_view, &QWebView::linkClicked, this, &DialogStaff::onLink);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
}

QSize DialogStaff::sizeHint() const { return QSize(vemo::scaleUi(500), vemo::scaleUi(500)); }

void DialogStaff::onLink(const QUrl& url)
{
    // A served page may link anything; only web addresses leave the
    // dialog, never a local file or program.
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("https") && scheme != QLatin1String("http"))
        return;
    const vemo::TCursorHandle cursor = vemo::beginWaitCursor();
    QDesktopServices::openUrl(url);
    vemo::restoreCursor(cursor);
}

namespace vemo {

void runStaffDialog(QWidget* parent, const QSettings* settings, const QString& title)
{
    auto* dialog = new DialogStaff(parent);
    dialog->setup(settings, title);
    dialog->exec();
    delete dialog;
}

} // namespace vemo
