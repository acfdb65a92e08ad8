#include "web/store_download.h"

#include "web/bounded_reply.h"
#include "web/http_engine.h"
#include "web/web_service.h"

#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QSysInfo>
#include <QtCore/QTemporaryDir>
#include <QtCore/QVersionNumber>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>

namespace vemo {

namespace {

// The version as one number: major times 100 plus minor (0.1 gives 1).
QString revisionText()
{
    const QVersionNumber version = QVersionNumber::fromString(QStringLiteral(MARROWLARK_VERSION));
    return QString::number(version.majorVersion() * 100 + version.minorVersion());
}

// The items both requests share, after the language (and the kind and id of
// a download).
QStringList systemItems(const TStoreClient& client)
{
    return {QStringLiteral("country=") + encodedValue(client.country), QStringLiteral("os=linux"),
            QStringLiteral("osver=") + encodedValue(QSysInfo::productVersion()),
            QStringLiteral("revision=") + revisionText(),
            QStringLiteral("version=") + encodedValue(QStringLiteral(MARROWLARK_VERSION))};
}

QUrl serviceUrl(const QSettings* settings, const QString& path, const QStringList& items)
{
    // The values are encoded already; strict parsing keeps them as they are.
    return QUrl(serviceBaseUrl(settings).toString() + path + items.join(QLatin1Char('&')), QUrl::StrictMode);
}

} // namespace

QStringList storePageItems(const TStoreClient& client)
{
    QStringList items{QStringLiteral("mode=brush"), QStringLiteral("lang=") + encodedValue(client.languageCode)};
    items << systemItems(client) << QStringLiteral("product_kind=ml")
          << (client.darkStyle ? QStringLiteral("ui_color=dark") : QStringLiteral("ui_color=light"))
          << QStringLiteral("uuid=") + encodedValue(client.installationId);
    return items;
}

QStringList storeDownloadItems(const TStoreClient& client, int id)
{
    QStringList items{QStringLiteral("lang=") + encodedValue(client.languageCode), QStringLiteral("kind=brush"),
                      QStringLiteral("id=") + QString::number(id)};
    items << systemItems(client) << QStringLiteral("uuid=") + encodedValue(client.installationId);
    return items;
}

QUrl storePageUrl(const QSettings* settings, const TStoreClient& client)
{
    return serviceUrl(settings, QStringLiteral("ml_material/?"), storePageItems(client));
}

QUrl storeDownloadUrl(const QSettings* settings, const TStoreClient& client, int id)
{
    if (id < 1)
        return QUrl();
    return serviceUrl(settings, QStringLiteral("ml_request?"), storeDownloadItems(client, id));
}

QString storeBrushName(const QByteArray& contentDisposition)
{
    const int nul = contentDisposition.indexOf('\0');
    const QString text = QString::fromLatin1(nul < 0 ? contentDisposition : contentDisposition.left(nul));
    const int first = text.indexOf(QLatin1Char('"'));
    if (first < 0)
        return QStringLiteral("NONAME");
    const int last = text.lastIndexOf(QLatin1Char('"'));
    QString name = last > first ? text.mid(first + 1, last - first - 1) : text.mid(first + 1);
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0)
        name.truncate(dot);
    // The server's header is shown as the brush's name: no control
    // characters, and no more than a list row can show.
    name.remove(QRegularExpression(QStringLiteral("[\\x00-\\x1f\\x7f]")));
    return name.left(kMaxStoreBrushNameLength);
}

StoreDownloads::StoreDownloads(TInstall install, QObject* parent)
    : QObject(parent), m_install(std::move(install)), m_manager(new BoundedNetworkManager(this))
{
    connect(m_manager, &QNetworkAccessManager::finished, this, &StoreDownloads::onFinished);
}

StoreDownloads::~StoreDownloads() = default;

QNetworkReply* StoreDownloads::start(const QUrl& url)
{
    if (!isWebAddress(url))
        return nullptr;
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    // The server answers itself or not at all, and no more than a brush.
    prepareBoundedRequest(request);
    QNetworkReply* reply = m_manager->get(request);
    ++m_pending;
    boundReply(reply, m_maxBytes, m_timeoutMs);
    return reply;
}

void StoreDownloads::onFinished(QNetworkReply* reply)
{
    --m_pending;
    const bool installed = keepAndInstall(reply);
    reply->deleteLater();
    Q_EMIT downloadFinished(installed);
}

bool StoreDownloads::keepAndInstall(QNetworkReply* reply)
{
    if (reply->error() != QNetworkReply::NoError)
        return false;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status < 200 || status > 299)
        return false;
    const QByteArray body = boundedBody(reply);
    if (body.isEmpty())
        return false;
    // A folder of its own per download, so two replies never share a file.
    QTemporaryDir folder;
    if (!folder.isValid())
        return false;
    const QString path = folder.filePath(QStringLiteral("download.kvb"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(body) != body.size())
        return false;
    file.close();
    if (m_install)
        m_install(path, storeBrushName(reply->rawHeader("Content-Disposition")));
    return true;
}

} // namespace vemo
