#include "web/web_service.h"

#include <QtCore/QSettings>

// Outside the namespace, as the resource macro asks; the library is static,
// so its pages register when first named.
static void registerWebPages() { Q_INIT_RESOURCE(web_pages); }

namespace vemo {

namespace {

const QString kServiceBaseUrlKey = QStringLiteral("web/serviceBaseUrl");
const QString kPlaceholderBaseUrl = QStringLiteral("https://marrowlark.invalid/");

// A hand-edited value may be anything; only a web address with a host
// counts, never a local file or another scheme.
QUrl storedBaseUrl(const QSettings* settings)
{
    if (!settings)
        return QUrl();
    QString text = settings->value(kServiceBaseUrlKey).toString().trimmed();
    if (text.isEmpty())
        return QUrl();
    if (!text.endsWith(QLatin1Char('/')))
        text += QLatin1Char('/');
    const QUrl url(text, QUrl::StrictMode);
    return isWebAddress(url) ? url : QUrl();
}

} // namespace

bool isWebAddress(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty()
           && (scheme == QLatin1String("https") || scheme == QLatin1String("http"));
}

QUrl serviceBaseUrl(const QSettings* settings)
{
    const QUrl stored = storedBaseUrl(settings);
    return stored.isValid() ? stored : QUrl(kPlaceholderBaseUrl);
}

bool hasServiceBaseUrl(const QSettings* settings) { return storedBaseUrl(settings).isValid(); }

QUrl staffPageUrl(const QSettings* settings)
{
    if (!hasServiceBaseUrl(settings))
        return shippedPageUrl(QStringLiteral("staff.html"));
    return QUrl(serviceBaseUrl(settings).toString() + QStringLiteral("ml_page?kind=staff_pc"),
                QUrl::TolerantMode);
}

QUrl shippedPageUrl(const QString& fileName)
{
    static const bool registered = (registerWebPages(), true);
    (void)registered;
    return QUrl(QStringLiteral("qrc:/web/pages/") + fileName);
}

} // namespace vemo
