#include "web/dialog_store.h"

#include "core/ui_utils.h"
#include "web/page_view.h"
#include "web/web_service.h"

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

} // namespace vemo

DialogStore::DialogStore(QWidget* parent) : QDialog(parent) {}

DialogStore::~DialogStore() { delete m_view; }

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
    const QUrl page = vemo::hasServiceBaseUrl(settings) ? vemo::storePageUrl(settings, client)
                                                        : vemo::shippedPageUrl(QStringLiteral("store.html"));
    m_view = vemo::createPageView(QUrl());
    m_view->setWindowObjectClearedHandler([this] { exposeBridge(); });
    m_view->load(page);
    m_layout->addWidget(m_view->widget());
    setLayout(m_layout);
    m_view->setLinkHandler([this](const QUrl& url) { onLink(url); });
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
}

QSize DialogStore::sizeHint() const { return QSize(vemo::scaleUi(720), vemo::scaleUi(500)); }

void DialogStore::onLink(const QUrl& url) { (void)vemo::openLinkOutside(url); }

void DialogStore::exposeBridge()
{
    // The address of the page now loading, even before its first byte.
    if (vemo::storeBridgeAllowed(m_settings, m_view->pageUrl()))
        m_view->addToJavaScriptWindowObject(QStringLiteral("dialogStore"), m_bridge);
}

namespace vemo {

void runStoreDialog(QWidget* parent, const QSettings* settings, const TStoreClient& client, const QString& title,
                    StoreBridge::TDownload download)
{
    auto* dialog = new DialogStore(parent);
    dialog->setup(settings, client, title, std::move(download));
    dialog->exec();
    delete dialog;
}

} // namespace vemo
