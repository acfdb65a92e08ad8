// The brush store: the addresses of its page and of a brush download on the
// maker's web server (web/web_service.h), and the downloads themselves.
//
// A downloaded brush file is outside bytes: a download is taken only from
// the server's own http or https address, only with a success status and
// only up to kMaxStoreBrushBytes and within its time limit (the bounds of
// web/bounded_reply.h); anything else is dropped, never handed on.
// What a kept file becomes (it is read through the brush import, which asks
// before a carried script is installed) is the caller's business; how many
// a page may ask for is not (below).
#pragma once

#include <QtCore/QElapsedTimer>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QUrl>

#include <deque>
#include <functional>
#include <map>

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

// What a store page may ask of the downloads: at most one download runs at
// a time, at most kMaxWaitingStoreDownloads wait behind it, and no more
// than kStoreRequestsPerMinute are taken in any minute. A page that asks
// for more has the rest dropped: a script repeating its request must cost
// the server, the brush list and the interface nothing.
constexpr int kMaxWaitingStoreDownloads = 3;
constexpr int kStoreRequestsPerMinute = 6;
constexpr int kStoreRequestWindowMs = 60 * 1000;

// What became of a request.
enum class TStoreAsk {
    Started,
    Waiting,
    // Over the rate or behind a full queue.
    Dropped,
    // Its page visit has ended.
    Closed,
    // The address is not http or https.
    NotWeb,
};

// A kept download handed to the install: its file (in a folder of its own
// that goes once the call returns), the brush name from the reply's header,
// the page visit that asked for it, and how many files that visit was
// handed before this one (0 outside any visit).
struct TStoreDelivery {
    QString path;
    QString name;
    quint64 visit = 0;
    int earlier = 0;
};

class StoreDownloads : public QObject {
    Q_OBJECT
public:
    using TInstall = std::function<void(const TStoreDelivery& delivery)>;

    explicit StoreDownloads(TInstall install, QObject* parent = nullptr);
    ~StoreDownloads() override;

    // One showing of a store page: its requests are counted together and
    // end together. Visit 0 is none.
    quint64 beginVisit();
    // The visit's waiting downloads are dropped and its later requests
    // refused; one already running finishes and is handed on. Gives the
    // number dropped.
    int endVisit(quint64 visit);

    // Asks for the download at url for visit. The reply belongs to the
    // downloads and goes once it is handed on.
    TStoreAsk start(const QUrl& url, quint64 visit = 0);
    // Running and waiting.
    int pendingCount() const { return (m_running ? 1 : 0) + int(m_waiting.size()); }
    // A test's cap instead of kMaxStoreBrushBytes.
    void setMaxBytes(qint64 bytes) { m_maxBytes = bytes; }
    // The time limit of the downloads started from now on.
    void setTimeoutMs(int ms) { m_timeoutMs = ms; }

Q_SIGNALS:
    // After each download: installed tells whether the install ran.
    void downloadFinished(bool installed);

private:
    struct TWaiting {
        QUrl url;
        quint64 visit;
    };
    struct TVisit {
        int handed = 0;
        bool open = true;
    };

    void send(const TWaiting& request);
    void onFinished(QNetworkReply* reply);
    bool keepAndInstall(QNetworkReply* reply, quint64 visit);
    void forgetVisitIfDone(quint64 visit);

    TInstall m_install;
    QNetworkAccessManager* m_manager;
    qint64 m_maxBytes = kMaxStoreBrushBytes;
    int m_timeoutMs = kDefaultStoreTimeoutMs;
    // The one download running, held until its install returned (which
    // may ask the user, and run events meanwhile).
    QNetworkReply* m_running = nullptr;
    quint64 m_runningVisit = 0;
    std::deque<TWaiting> m_waiting;
    // When each request of the last window was taken.
    QElapsedTimer m_clock;
    std::deque<qint64> m_taken;
    quint64 m_lastVisit = 0;
    std::map<quint64, TVisit> m_visits;
};

} // namespace vemo
