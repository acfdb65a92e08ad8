/*
 * Builds the store's addresses and downloads brushes from it one at a time, handing each file to
 * an install callback. start() sends a request at once or queues it; onFinished stores and
 * installs the reply, then sends the next one. m_running is the lock of this scheme: while it is
 * set, new requests wait. Requests may belong to a visit, whose entry in m_visits counts the files
 * handed over and lasts until the visit is closed and its running download is done.
 */
#include "web/store_download.h"

#include "web/bounded_reply.h"
#include "web/http_client.h"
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

#include <algorithm>

namespace vemo {

namespace {

// The version as one number: major times 100 plus minor (0.1 gives 1).
QString revisionText()
{
    // Further parts of the version are ignored: 1.12.3 gives 112.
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

// path has to end in its question mark, since the items are appended to it directly.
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
    // Ids start at 1; for anything lower the result is an empty URL and not a request for a brush
    // that cannot exist.
    if (id < 1)
        return QUrl();
    return serviceUrl(settings, QStringLiteral("ml_request?"), storeDownloadItems(client, id));
}

QString storeBrushName(const QByteArray& contentDisposition)
{
    const int nul = contentDisposition.indexOf('\0');
    const QString text = QString::fromLatin1(nul < 0 ? contentDisposition : contentDisposition.left(nul));
    const int first = text.indexOf(QLatin1Char('"'));
    // The name is what stands between the first and the last quote, less its last extension:
    // filename="Soft.Ink.kvb" gives Soft.Ink. Without a quote there is no name to take.
    if (first < 0)
        return QStringLiteral("NONAME");
    const int last = text.lastIndexOf(QLatin1Char('"'));
    // With a single quote first and last are the same place, and the rest of the header is taken:
    // filename="Ink.kvb without its end quote still gives Ink.
    QString name = last > first ? text.mid(first + 1, last - first - 1) : text.mid(first + 1);
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0)
        name.truncate(dot);
    // The server's header is shown as the brush's name: no control
    // characters, and no more than a list row can show.
    name.remove(QRegularExpression(QStringLiteral("[\\x00-\\x1f\\x7f]")));
    // Cut last, after the control characters are gone, so they do not use up the length. The
    // result may be empty, as for a file named only .kvb.
    return name.left(kMaxStoreBrushNameLength);
}

StoreDownloads::StoreDownloads(TInstall install, QObject* parent)
    : QObject(parent), m_install(std::move(install)), m_manager(new BoundedNetworkManager(this))
{
    // Every reply of the manager ends in onFinished, so there is one place that frees the slot and
    // starts the next request.
    connect(m_manager, &QNetworkAccessManager::finished, this, &StoreDownloads::onFinished);
    m_clock.start();
}

StoreDownloads::~StoreDownloads() = default;

quint64 StoreDownloads::beginVisit()
{
    // The number is raised before it is used, which keeps 0 free as the sign for a request outside
    // any visit.
    m_visits[++m_lastVisit] = TVisit();
    return m_lastVisit;
}

int StoreDownloads::endVisit(quint64 visit)
{
    const auto found = m_visits.find(visit);
    if (found == m_visits.end())
        return 0;
    // Marked closed first, so start() refuses the visit from here on. Its waiting requests are
    // dropped and their number returned; a download already running is not aborted.
    found->second.open = false;
    const auto before = m_waiting.size();
    m_waiting.erase(std::remove_if(m_waiting.begin(), m_waiting.end(),
                                   [visit](const TWaiting& w) { return w.visit == visit; }),
                    m_waiting.end());
    // This may erase the entry, so found must not be used after it.
    forgetVisitIfDone(visit);
    return int(before - m_waiting.size());
}

void StoreDownloads::forgetVisitIfDone(quint64 visit)
{
    const auto found = m_visits.find(visit);
    // An entry stays while its download runs, even when closed: keepAndInstall looks it up with
    // operator[], which would otherwise make a new one with its count at zero.
    if (found != m_visits.end() && !found->second.open && !(m_running && m_runningVisit == visit))
        m_visits.erase(found);
}

TStoreAsk StoreDownloads::start(const QUrl& url, quint64 visit)
{
    // Refusals for the address or a closed visit come before the rate count, so they use up none
    // of the allowance.
    if (!isWebAddress(url))
        return TStoreAsk::NotWeb;
    if (visit != 0) {
        const auto found = m_visits.find(visit);
        if (found == m_visits.end() || !found->second.open)
            return TStoreAsk::Closed;
    }
    const qint64 now = m_clock.elapsed();
    // Sliding window: m_taken holds the times of accepted requests, oldest first, and one leaves
    // once it is a full kStoreRequestWindowMs old.
    while (!m_taken.empty() && now - m_taken.front() >= kStoreRequestWindowMs)
        m_taken.pop_front();
    if (int(m_taken.size()) >= kStoreRequestsPerMinute)
        return TStoreAsk::Dropped;
    if (m_running && int(m_waiting.size()) >= kMaxWaitingStoreDownloads)
        return TStoreAsk::Dropped;
    // Counted when accepted, not when sent: a waiting request uses its share now and is not
    // counted again when its turn comes.
    m_taken.push_back(now);
    if (m_running) {
        m_waiting.push_back({url, visit});
        return TStoreAsk::Waiting;
    }
    send({url, visit});
    return TStoreAsk::Started;
}

void StoreDownloads::send(const TWaiting& request)
{
    const QString address = request.url.toString();
    LarkNet::log(address);
    LarkNet::log(QStringLiteral("LarkNet::brushDownload"));
    LarkNet::log(address);
    QNetworkRequest get(request.url);
    get.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    // The server answers itself or not at all, and no more than a brush.
    prepareBoundedRequest(get);
    // m_running and m_runningVisit are set together; onFinished knows the reply and its visit only
    // from them.
    m_running = m_manager->get(get);
    m_runningVisit = request.visit;
    boundReply(m_running, m_maxBytes, m_timeoutMs);
}

void StoreDownloads::onFinished(QNetworkReply* reply)
{
    // Only the current reply may free the slot; any other is just discarded.
    if (reply != m_running) {
        reply->deleteLater();
        return;
    }
    // Copied because the member is cleared below and send() then sets it for the next request.
    const quint64 visit = m_runningVisit;
    // Runs while m_running is still set: if the install lets events in and start() is called, that
    // request waits instead of starting a second download.
    const bool installed = keepAndInstall(reply, visit);
    reply->deleteLater();
    // Cleared before forgetVisitIfDone, which would otherwise take the visit for busy and keep a
    // closed one for good.
    m_running = nullptr;
    m_runningVisit = 0;
    forgetVisitIfDone(visit);
    if (!m_waiting.empty()) {
        // A copy, since pop_front destroys the element.
        const TWaiting next = m_waiting.front();
        m_waiting.pop_front();
        send(next);
    }
    // Emitted last, so a slot that calls start() finds the queue already moved on and cannot
    // overtake a waiting request.
    Q_EMIT downloadFinished(installed);
}

bool StoreDownloads::keepAndInstall(QNetworkReply* reply, quint64 visit)
{
    if (reply->error() != QNetworkReply::NoError)
        return false;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // A missing status reads as 0 and fails here too, as does a redirect answer: only a 2xx reply
    // holds a brush.
    if (status < 200 || status > 299)
        return false;
    const QByteArray body = boundedBody(reply);
    const QByteArray disposition = reply->rawHeader("Content-Disposition");
    const int nul = disposition.indexOf('\0');
    const QString dispositionText = QString::fromLatin1(nul < 0 ? disposition : disposition.left(nul));
    LarkNet::log(QStringLiteral("Content-Disposition: ") + dispositionText);
    LarkNet::log(dispositionText);
    if (body.isEmpty())
        return false;
    // A folder of its own per download, so two replies never share a file.
    QTemporaryDir folder;
    if (!folder.isValid())
        return false;
    // The folder and its file are deleted when this function returns, so the install has to read
    // or copy the file before it returns.
    const QString path = folder.filePath(QStringLiteral("download.kvb"));
    QFile file(path);
    // A short write, as on a full disk, counts as a failure: no partial brush reaches the install.
    if (!file.open(QIODevice::WriteOnly) || file.write(body) != body.size())
        return false;
    // Closing flushes the buffered bytes, so the install finds the whole file at path.
    file.close();
    TStoreDelivery delivery{path, storeBrushName(disposition), visit, 0};
    LarkNet::log(QStringLiteral("LarkNet::onBrushStoreReply ") + path);
    LarkNet::log(QStringLiteral("fileName: ") + delivery.name);
    if (visit != 0) {
        // The count goes up before the install runs: a question it asks
        // lets events in, and the next file must know of this one.
        TVisit& counted = m_visits[visit];
        // The old value is handed over: the first file of a visit gets 0, the second 1. The
        // reference is not used again after this, since the install may change m_visits.
        delivery.earlier = counted.handed++;
    }
    if (m_install)
        m_install(delivery);
    // True means the file was written and passed on; the callback's own outcome is not known here.
    return true;
}

} // namespace vemo
