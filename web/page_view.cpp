#include "web/page_view.h"

#include "core/ui_utils.h"
#include "core/wait_cursor.h"

#include <QtGui/QDesktopServices>
#include <QtWebKit/QWebSettings>
#include <QtWebKitWidgets/QWebPage>
#include <QtWebKitWidgets/QWebView>

namespace vemo {

QWebView* createPageView(const QUrl& url)
{
    auto* view = new QWebView;
    view->setZoomFactor(uiScale());
    QWebSettings* web = view->settings();
    web->setAttribute(QWebSettings::PluginsEnabled, false);
    web->setAttribute(QWebSettings::JavascriptCanOpenWindows, false);
    if (!url.isEmpty())
        view->load(url);
    view->page()->setLinkDelegationPolicy(QWebPage::DelegateAllLinks);
    return view;
}

bool openLinkOutside(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("https") && scheme != QLatin1String("http"))
        return false;
    const TCursorHandle cursor = beginWaitCursor();
    QDesktopServices::openUrl(url);
    restoreCursor(cursor);
    return true;
}

} // namespace vemo
