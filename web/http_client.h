// The one HTTP client of the program's own requests (the embedded pages
// fetch on their own): a network manager made on the first web action, the
// replies in flight, and the routing of each finished reply to the handler
// that waits for it.
//
// Replies are outside bytes: every request of the client is held to the
// bounds of web/bounded_reply.h, with the client's size and time limits.
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QUrl>

#include <cstdint>
#include <functional>
#include <vector>

class QHttpMultiPart;
class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;
class QObject;
class QSettings;
class QUrlQuery;

// Larger replies are refused; no answer of the services comes near it.
constexpr qint64 kMaxReplyBytes = 4 * 1024 * 1024;
constexpr int kDefaultReplyTimeoutMs = 120 * 1000;

class HttpClient {
public:
    QNetworkAccessManager* manager = nullptr;
    // Every reply started, in start order, until it finished.
    std::vector<QNetworkReply*> inFlight;

    // Makes the manager under parent; false, nothing done, when one exists.
    bool createManager(QObject* parent);
    // The manager destroyed by its parent: nothing is in flight any more.
    void managerGone();

    // Each parses url tolerantly and starts the request; null without a
    // manager or for an address that is not http or https.
    QNetworkReply* get(const QString& url);
    QNetworkReply* postForm(const QString& url, const QByteArray& bytes);
    QNetworkReply* postQuery(const QString& url, const QUrlQuery& query);
    QNetworkReply* postWithHeader(const QString& url, const QByteArray& name, const QByteArray& value,
                                  const QByteArray& bytes);
    // The multipart goes to the reply (deleted with the request when none
    // could be started).
    QNetworkReply* postMultipart(const QString& url, QHttpMultiPart* parts);
    QNetworkReply* postMultipartWithHeader(const QString& url, const QByteArray& name, const QByteArray& value,
                                           QHttpMultiPart* parts);
    // Removes the first entry of reply; false when it is not there.
    bool forgetReply(QNetworkReply* reply);

    // The limits of the requests started from now on.
    qint64 maxReplyBytes = kMaxReplyBytes;
    int timeoutMs = kDefaultReplyTimeoutMs;

private:
    QNetworkReply* started(QNetworkReply* reply);
    bool prepare(const QString& url, QNetworkRequest& request) const;
};

HttpClient& httpClient();

// Why a finished reply failed, in words for the log and the user: the time
// limit, the size limit, an answer that is no success, or the network's
// error text; empty for a reply that succeeded.
QString replyFailure(QNetworkReply* reply);

namespace LarkNet {

enum TReplyKind : int32_t { TOKEN = 1, SKETCH_POST = 2, STORE = 3 };

struct PendingReply {
    int32_t kind = 0;
    QNetworkReply* reply = nullptr;
};

// The replies whose result a handler awaits, in push order.
extern std::vector<PendingReply> pendingReplies;
// When the last sketch upload was pushed (core/timer.h elapsedMs); the
// busy indicator's phase counts from it.
extern int64_t lastPostTime;

// What the routing hands on to the rest of the program.
struct THooks {
    // The settings the services' addresses come from (not owned).
    const QSettings* settings = nullptr;
    std::function<void(const QString& line)> log;
    // The upload failed: the warning, with the reason.
    std::function<void(const QString& reason)> postFailed;
    // The page the upload's answer leads to, checked to be the service's.
    std::function<void(const QUrl& url)> openPage;
    // A store download's body and the Content-Disposition header's bytes.
    std::function<void(const QByteArray& body, const QByteArray& disposition)> store;
    // The pending list changed (the busy indicator follows it).
    std::function<void()> pendingChanged;
};
THooks& hooks();
void log(const QString& line);

// Appends {kind, reply} for a reply that is not null.
void pushPending(int32_t kind, QNetworkReply* reply);
// The body of a finished reply, at most the client's limit, and whether it
// succeeded; logs the outcome (never a header or the body).
bool finishReply(QNetworkReply* reply, QByteArray& body);
// The handler of the first entry of reply, which leaves the list; the
// reply is released afterwards.
void onReplyFinished(QNetworkReply* reply);

} // namespace LarkNet

namespace Http {

// Prepares the client on the first web action: endFloating first (every
// call), then the manager under mainWindow with its finished signal routed
// once. False when the manager existed already.
bool Init(QObject* mainWindow, const std::function<void()>& endFloating = {});

} // namespace Http
