// The one place that links QtWebKit: a QWebView behind the page view
// interface, with the settings every dialog's page gets.
#include "web/webview/webkit_page_view.h"

#include <QtCore/QtGlobal>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkRequest>
#include <QtWebKit/QWebSettings>
#include <QtWebKitWidgets/QWebFrame>
#include <QtWebKitWidgets/QWebPage>
#include <QtWebKitWidgets/QWebView>

namespace {

// The script engine reads its time limit once, from the environment, when
// it starts: it is set for that moment only, so that no program started
// later (the browser a link opens) inherits it. This engine's watchdog can
// miss its moment (a timer of a page script may run on), so it bounds what
// it catches; the pages that need no script run none (setScriptsAllowed),
// and the store's page, which needs them, runs in a process of its own
// (web/page_host.h).
void startScriptEngine(int limitMs)
{
    static const bool started = [limitMs] {
        const QByteArray name = "JSC_watchdog";
        const bool had = qEnvironmentVariableIsSet(name.constData());
        if (!had && limitMs > 0)
            qputenv(name.constData(), QByteArray::number(limitMs));
        {
            QWebPage first;
            first.mainFrame()->evaluateJavaScript(QStringLiteral("0"));
        }
        if (!had)
            qunsetenv(name.constData());
        return true;
    }();
    (void)started;
}

class WebKitPageView final : public QWebView, public vemo::PageView {
public:
    explicit WebKitPageView(const vemo::TPageViewSetup& setup)
    {
        startScriptEngine(setup.scriptLimitMs);
        // Before anything loads: the page fetches through it alone.
        page()->setNetworkAccessManager(setup.network);
        setup.network->setParent(page());
        setZoomFactor(setup.zoom);
        QWebSettings* web = settings();
        web->setAttribute(QWebSettings::PluginsEnabled, false);
        web->setAttribute(QWebSettings::JavascriptCanOpenWindows, false);
        page()->setLinkDelegationPolicy(QWebPage::DelegateAllLinks);
        connect(this, &QWebView::linkClicked, this, [this](const QUrl& url) {
            if (m_link)
                m_link(url);
        });
        connect(this, &QWebView::loadFinished, this, [this](bool ok) {
            if (m_loadFinished)
                m_loadFinished(ok);
        });
        connect(page()->mainFrame(), &QWebFrame::javaScriptWindowObjectCleared, this, [this] {
            if (m_cleared)
                m_cleared();
        });
    }

    // Nothing of the dialog may be called while the view goes: the page
    // reports its abandoned load as it is destroyed.
    ~WebKitPageView() override
    {
        m_link = nullptr;
        m_loadFinished = nullptr;
        m_cleared = nullptr;
        disconnect(this, nullptr, nullptr, nullptr);
        page()->disconnect(this);
        page()->mainFrame()->disconnect(this);
        stop();
    }

    QWidget* widget() override { return this; }
    bool showsPages() const override { return true; }
    void load(const QUrl& url) override { QWebView::load(url); }
    void post(const QNetworkRequest& request, const QByteArray& body) override
    {
        QWebView::load(request, QNetworkAccessManager::PostOperation, body);
    }
    void setContent(const QByteArray& data, const QString& mimeType, const QUrl& baseUrl) override
    {
        QWebView::setContent(data, mimeType, baseUrl);
    }
    void hideScrollBars() override
    {
        page()->mainFrame()->setScrollBarPolicy(Qt::Vertical, Qt::ScrollBarAlwaysOff);
        page()->mainFrame()->setScrollBarPolicy(Qt::Horizontal, Qt::ScrollBarAlwaysOff);
    }
    void setScriptsAllowed(bool allowed) override
    {
        settings()->setAttribute(QWebSettings::JavascriptEnabled, allowed);
    }
    QUrl pageUrl() const override
    {
        const QWebFrame* frame = page()->mainFrame();
        return frame->url().isEmpty() ? frame->requestedUrl() : frame->url();
    }
    void addToJavaScriptWindowObject(const QString& name, QObject* object) override
    {
        page()->mainFrame()->addToJavaScriptWindowObject(name, object);
    }
    void setLinkHandler(std::function<void(const QUrl&)> handler) override { m_link = std::move(handler); }
    void setLoadFinishedHandler(std::function<void(bool)> handler) override { m_loadFinished = std::move(handler); }
    void setWindowObjectClearedHandler(std::function<void()> handler) override { m_cleared = std::move(handler); }

private:
    std::function<void(const QUrl&)> m_link;
    std::function<void(bool)> m_loadFinished;
    std::function<void()> m_cleared;
};

} // namespace

namespace vemo {

QWebView* webKitViewOf(PageView* view) { return view ? qobject_cast<QWebView*>(view->widget()) : nullptr; }

} // namespace vemo

// The entry the program looks up by name; null for a caller of another
// build, whose idea of the view's interface may differ, or without a
// network manager.
extern "C" Q_DECL_EXPORT vemo::PageView* marrowlark_create_page_view(int abi, const vemo::TPageViewSetup* setup)
{
    if (abi != vemo::kPageViewAbi || !setup || !setup->network)
        return nullptr;
    return new WebKitPageView(*setup);
}
