// The brush store: the addresses of its page and of a brush download on the
// maker's web server (web/web_service.h), and the downloads themselves.
//
// A downloaded brush file is outside bytes: a download is taken only from
// the server's own http or https address, only with a success status and
// only up to kMaxStoreBrushBytes and within its time limit (the bounds of
// web/bounded_reply.h); anything else is dropped, never handed on.
// What a kept file becomes (it is read through the brush import, which asks
// before a carried script is installed) is the caller's business.
#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QUrl>

#include <functional>

class QNetworkAccessManager;
class QNetworkReply;
class QSettings;

namespace vemo {

// What the server is told of the installation with each request.
struct TStoreClient {
    QString languageCode; // of the interface ("en", "ja", ...)
    QString country;      // the English name of the interface locale's country
    QString installationId;
    bool darkStyle = false;
};

// The client's "key=value" items in the order the server takes them, each
// value percent-encoded (a country name may hold blanks, an id "&"); the
// page also names the product and the interface colours, the download not.
QStringList storePageItems(const TStoreClient& client);
QStringList storeDownloadItems(const TStoreClient& client, int id);

// base + "ml_material/?" + the page items joined by "&".
QUrl storePageUrl(const QSettings* settings, const TStoreClient& client);
// base + "ml_request?" + the download items; invalid for an id below 1.
QUrl storeDownloadUrl(const QSettings* settings, const TStoreClient& client, int id);

// The brush name a download's Content-Disposition header gives: the text
// between its first and its last double quote (after the only one when
// there is one), cut before its last "."; "NONAME" without a quote.
// Control characters are dropped and the name ends after
// kMaxStoreBrushNameLength characters.
constexpr int kMaxStoreBrushNameLength = 100;
QString storeBrushName(const QByteArray& contentDisposition);

// More than this is no brush file; the download stops.
constexpr qint64 kMaxStoreBrushBytes = 32 * 1024 * 1024;
// A download not done by then is dropped.
constexpr int kDefaultStoreTimeoutMs = 120 * 1000;

class StoreDownloads : public QObject {
    Q_OBJECT
public:
    // Gets the kept file's path (in a folder of its own that goes once the
    // call returns) and the brush name from the reply's header.
    using TInstall = std::function<void(const QString& path, const QString& name)>;

    explicit StoreDownloads(TInstall install, QObject* parent = nullptr);
    ~StoreDownloads() override;

    // Starts a download; null, nothing started, for an address that is not
    // http or https. The reply belongs to the downloads and goes once it is
    // handled.
    QNetworkReply* start(const QUrl& url);
    int pendingCount() const { return m_pending; }
    // A test's cap instead of kMaxStoreBrushBytes.
    void setMaxBytes(qint64 bytes) { m_maxBytes = bytes; }
    // The time limit of the downloads started from now on.
    void setTimeoutMs(int ms) { m_timeoutMs = ms; }

Q_SIGNALS:
    // After each download: installed tells whether the install ran.
    void downloadFinished(bool installed);

private:
    void onFinished(QNetworkReply* reply);
    bool keepAndInstall(QNetworkReply* reply);

    TInstall m_install;
    QNetworkAccessManager* m_manager;
    qint64 m_maxBytes = kMaxStoreBrushBytes;
    int m_timeoutMs = kDefaultStoreTimeoutMs;
    int m_pending = 0;
};

} // namespace vemo
