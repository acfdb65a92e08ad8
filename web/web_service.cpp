/*
 * Builds the web addresses and the request time limit the program uses from its settings, falling
 * back to built-in values where a setting is missing or unusable. Stored addresses pass through
 * storedWebUrl, which gives either a checked address ending in "/" or an invalid QUrl, so callers
 * can append a path as plain text. Paths that need a configured server go through onServer and
 * come out invalid without one. Settings are read afresh on each call; the one state kept is that
 * the shipped pages are registered.
 */
#include "web/web_service.h"

#include <QtCore/QSettings>

// Outside the namespace, as the resource macro asks; the library is static,
// so its pages register when first named.
static void registerWebPages() { Q_INIT_RESOURCE(web_pages); }

namespace vemo {

namespace {

const QString kServiceBaseUrlKey = QStringLiteral("web/serviceBaseUrl");
const QString kPlaceholderBaseUrl = QStringLiteral("https://marrowlark.invalid/");
const QString kPixivSketchUrlKey = QStringLiteral("web/pixivSketchUrl");
const QString kPixivSketchDefault = QStringLiteral("https://sketch.pixiv.net/");
const QString kSiteUrlKey = QStringLiteral("web/siteUrl");
const QString kTimeoutKey = QStringLiteral("web/timeoutSeconds");
constexpr int kDefaultTimeoutSeconds = 120;

// A hand-edited value may be anything; only a web address with a host
// counts, never a local file or another scheme.
QUrl storedWebUrl(const QSettings* settings, const QString& key)
{
    // Null settings count as an unset key, so the callers' fallbacks cover both cases.
    if (!settings)
        return QUrl();
    QString text = settings->value(key).toString().trimmed();
    if (text.isEmpty())
        return QUrl();
    // Callers join paths by plain concatenation: without the slash, a base ending in "/app" plus
    // "p/?" would run together as "/appp/?".
    if (!text.endsWith(QLatin1Char('/')))
        text += QLatin1Char('/');
    // Strict parsing rejects a malformed entry instead of repairing it into some other address.
    const QUrl url(text, QUrl::StrictMode);
    return isWebAddress(url) ? url : QUrl();
}

QUrl storedBaseUrl(const QSettings* settings) { return storedWebUrl(settings, kServiceBaseUrlKey); }

QUrl onServer(const QSettings* settings, const QString& path)
{
    // serviceBaseUrl would answer with the placeholder here, so this test keeps a path from being
    // built on it.
    if (!hasServiceBaseUrl(settings))
        return QUrl();
    return QUrl(serviceBaseUrl(settings).toString() + path, QUrl::TolerantMode);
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
    // The static's initializer runs once, on the first call, so the pages are registered before
    // any address of theirs is handed out.
    static const bool registered = (registerWebPages(), true);
    (void)registered;
    return QUrl(QStringLiteral("qrc:/web/pages/") + fileName);
}

bool isSameOrigin(const QUrl& url, const QUrl& base)
{
    if (!isWebAddress(url) || !isWebAddress(base))
        return false;
    const QString scheme = url.scheme().toLower();
    // The default comes from url's scheme but also serves base, since the schemes are compared
    // first. An https address without a port equals one with 443, but not one with 8443.
    const int defaultPort = scheme == QLatin1String("https") ? 443 : 80;
    // user@host names the same host but is no address the program gives out.
    return scheme == base.scheme().toLower() && url.userInfo().isEmpty()
           && url.host().compare(base.host(), Qt::CaseInsensitive) == 0
           && url.port(defaultPort) == base.port(defaultPort);
}

QString encodedValue(const QString& value) { return QString::fromLatin1(QUrl::toPercentEncoding(value)); }

QByteArray formItem(const char* name, const QString& value)
{
    // The name goes in as it stands; a value "a&b c" becomes "a%26b%20c", so it can't split the
    // item.
    return QByteArray(name) + '=' + QUrl::toPercentEncoding(value);
}

QUrl pixivSketchUrl(const QSettings* settings)
{
    const QUrl stored = storedWebUrl(settings, kPixivSketchUrlKey);
    return stored.isValid() ? stored : QUrl(kPixivSketchDefault);
}

QUrl pixivSketchPostUrl(const QSettings* settings)
{
    return QUrl(pixivSketchUrl(settings).toString() + QStringLiteral("api/temporary_media/?"), QUrl::TolerantMode);
}

QUrl pixivSketchTokenUrl(const QSettings* settings)
{
    return onServer(settings, QStringLiteral("pixiv_sketch_token.php"));
}

QUrl larkGetPostUrl(const QSettings* settings) { return onServer(settings, QStringLiteral("p/?")); }

QUrl announcementUrl(const QSettings* settings) { return onServer(settings, QStringLiteral("a2/?")); }

QUrl larkGetSiteUrl(const QSettings* settings, bool japanese)
{
    const QUrl stored = storedWebUrl(settings, kSiteUrlKey);
    // Unlike the onServer addresses, this one stays valid with no server set: it then rests on the
    // placeholder.
    const QUrl site = stored.isValid() ? stored : serviceBaseUrl(settings);
    return QUrl(site.toString() + (japanese ? QStringLiteral("get/") : QStringLiteral("en/get/")));
}

QString serviceHostName(const QSettings* settings) { return serviceBaseUrl(settings).host(); }

int webTimeoutMs(const QSettings* settings)
{
    bool ok = false;
    const int seconds = settings ? settings->value(kTimeoutKey, kDefaultTimeoutSeconds).toInt(&ok) : 0;
    // Out-of-range values aren't clamped: 0, 3601 or "abc" all give 120 seconds, thus 120000. Null
    // settings leave ok false and end there too. The upper bound keeps the product at 3600000,
    // well within an int.
    return (ok && seconds >= 1 && seconds <= 3600 ? seconds : kDefaultTimeoutSeconds) * 1000;
}

} // namespace vemo
