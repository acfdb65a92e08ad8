/*
 * Starts the program's own web requests and routes each finished reply to what waits for it. The
 * request methods go through prepare(), which needs a manager and a web address, and started(),
 * which lists the reply in inFlight and puts the bounds on it. A caller that wants the result then
 * pushes the reply with its kind onto pendingReplies. When the manager signals the end,
 * onReplyFinished() strikes the reply from inFlight, hands a good body to the handler of its kind
 * and releases the reply. Http::Init() has to come first, since no request starts without a
 * manager.
 */
#include "web/http_client.h"

#include "core/timer.h"
#include "web/bounded_reply.h"
#include "web/http_engine.h"
#include "web/pixiv_sketch.h"
#include "web/web_service.h"

#include <QtCore/QPointer>
#include <QtCore/QUrlQuery>
#include <QtNetwork/QHttpMultiPart>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>

#include <algorithm>

namespace {

const QString kFormType = QStringLiteral("application/x-www-form-urlencoded");

} // namespace

bool HttpClient::createManager(QObject* parent)
{
    if (manager)
        return false;
    manager = new vemo::BoundedNetworkManager(parent);
    // The lambda holds this with no context object to cut the connection, so the client has to
    // outlive the manager.
    QObject::connect(manager, &QObject::destroyed, [this] { managerGone(); });
    return true;
}

// The replies are the manager's children and die with it, so both lists are emptied before a
// dangling pointer can be used. With manager null again, requests are refused and createManager()
// may make a new one.
void HttpClient::managerGone()
{
    manager = nullptr;
    inFlight.clear();
    LarkNet::pendingReplies.clear();
}

bool HttpClient::prepare(const QString& url, QNetworkRequest& request) const
{
    const QUrl parsed(url, QUrl::TolerantMode);
    if (!manager || !vemo::isWebAddress(parsed))
        return false;
    request.setUrl(parsed);
    vemo::prepareBoundedRequest(request);
    return true;
}

// A CHttpReply opens its connection from the event loop, so the bounds set here are in place
// before its first signal. The limits are read now: changing them later leaves this reply as it
// is.
QNetworkReply* HttpClient::started(QNetworkReply* reply)
{
    if (!reply)
        return nullptr;
    inFlight.push_back(reply);
    vemo::boundReply(reply, maxReplyBytes, timeoutMs);
    return reply;
}

QNetworkReply* HttpClient::get(const QString& url)
{
    QNetworkRequest request;
    if (!prepare(url, request))
        return nullptr;
    request.setHeader(QNetworkRequest::ContentTypeHeader, kFormType);
    return started(manager->get(request));
}

QNetworkReply* HttpClient::postForm(const QString& url, const QByteArray& bytes)
{
    QNetworkRequest request;
    if (!prepare(url, request))
        return nullptr;
    request.setHeader(QNetworkRequest::ContentTypeHeader, kFormType);
    return started(manager->post(request, bytes));
}

QNetworkReply* HttpClient::postQuery(const QString& url, const QUrlQuery& query)
{
    // Percent-encoded as a form body needs it: a value "a b" is sent as "a%20b".
    return postForm(url, query.toString(QUrl::FullyEncoded).toUtf8());
}

QNetworkReply* HttpClient::postWithHeader(const QString& url, const QByteArray& name, const QByteArray& value,
                                          const QByteArray& bytes)
{
    QNetworkRequest request;
    if (!prepare(url, request))
        return nullptr;
    request.setRawHeader(name, value);
    return started(manager->post(request, bytes));
}

QNetworkReply* HttpClient::postMultipart(const QString& url, QHttpMultiPart* parts)
{
    return postMultipartWithHeader(url, QByteArray(), QByteArray(), parts);
}

// The multipart is taken over whatever the outcome, so the caller must neither use nor delete it
// after a null return. An empty name means no extra header, which is how postMultipart() calls
// this.
QNetworkReply* HttpClient::postMultipartWithHeader(const QString& url, const QByteArray& name,
                                                   const QByteArray& value, QHttpMultiPart* parts)
{
    QNetworkRequest request;
    if (!parts)
        return nullptr;
    if (!prepare(url, request)) {
        delete parts;
        return nullptr;
    }
    if (!name.isEmpty())
        request.setRawHeader(name, value);
    QNetworkReply* reply = manager->post(request, parts);
    if (!reply) {
        delete parts;
        return nullptr;
    }
    // The body lives as long as its reply.
    parts->setParent(reply);
    return started(reply);
}

bool HttpClient::forgetReply(QNetworkReply* reply)
{
    const auto it = std::find(inFlight.begin(), inFlight.end(), reply);
    if (it == inFlight.end())
        return false;
    inFlight.erase(it);
    return true;
}

HttpClient& httpClient()
{
    static HttpClient client;
    return client;
}

// The order matters. A reply stopped by a bound carries a network error too, and the bound's own
// words say more. The status is tested last because a CHttpReply ends a 404 without any network
// error; a 302 fails here as well, since redirects are not followed, while a 204 passes.
QString replyFailure(QNetworkReply* reply)
{
    const QString refused = vemo::boundFailure(reply);
    if (!refused.isEmpty())
        return refused;
    if (reply->error() != QNetworkReply::NoError)
        return reply->errorString();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid() && (status.toInt() < 200 || status.toInt() > 299))
        return QStringLiteral("the server answered %1").arg(status.toInt());
    return QString();
}

namespace LarkNet {

std::vector<PendingReply> pendingReplies;
int64_t lastPostTime = 0;

THooks& hooks()
{
    static THooks h;
    return h;
}

void log(const QString& line)
{
    if (hooks().log)
        hooks().log(line);
}

namespace {

void pendingChanged()
{
    if (hooks().pendingChanged)
        hooks().pendingChanged();
}

} // namespace

// Null is what a refused request returns, so the result of a request method can be passed on
// unchecked.
void pushPending(int32_t kind, QNetworkReply* reply)
{
    if (!reply)
        return;
    pendingReplies.push_back({kind, reply});
    pendingChanged();
}

bool finishReply(QNetworkReply* reply, QByteArray& body)
{
    // The reply leaves the list before the size is read, so the count is of the others: with three
    // in flight the first to end logs "Finished (2)".
    QString text = httpClient().forgetReply(reply)
                       ? QStringLiteral("Finished (%1) : ").arg(httpClient().inFlight.size())
                       : QStringLiteral("Reply not found : ");
    body = vemo::boundedBody(reply);
    const QString failure = replyFailure(reply);
    const bool ok = failure.isEmpty();
    if (ok)
        text += QString::number(body.size()) + QStringLiteral(" bytes -> ");
    else
        text += failure + QStringLiteral(" -> ");
    // The address only: headers and bodies may carry the service's token.
    text += reply->request().url().toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery);
    log(text);
    return ok;
}

void onReplyFinished(QNetworkReply* reply)
{
    QByteArray body;
    const bool ok = finishReply(reply, body);
    // Only the known kinds are routed. A reply nobody pushed is still logged by finishReply() and
    // released at the end.
    const auto it = std::find_if(pendingReplies.begin(), pendingReplies.end(), [reply](const PendingReply& p) {
        return p.reply == reply && p.kind >= TOKEN && p.kind <= STORE;
    });
    if (it != pendingReplies.end()) {
        // Copied, because the erase below invalidates the iterator. Erasing before the handlers
        // run also lets them push new entries.
        const int32_t kind = it->kind;
        // The reply is released below: no later entry may keep it.
        pendingReplies.erase(std::remove_if(pendingReplies.begin(), pendingReplies.end(),
                                            [reply](const PendingReply& p) { return p.reply == reply; }),
                             pendingReplies.end());
        // Counted before the handler runs, so an entry the handler pushes is not in the logged
        // number.
        const QString left = QString::number(pendingReplies.size());
        if (kind == TOKEN) {
            log(QStringLiteral("Pixiv Sketch Token: %1 bytes received").arg(body.size()));
            if (ok)
                onPixivSketchToken(body);
            log(left + QStringLiteral(" items remained [token]"));
        } else if (kind == SKETCH_POST) {
            log(QStringLiteral("Pixiv Sketch Post: %1 bytes received").arg(body.size()));
            if (ok)
                onPixivSketchPosted(body, hooks().settings);
            log(left + QStringLiteral(" items remained [post]"));
            if (!ok && hooks().postFailed)
                hooks().postFailed(replyFailure(reply));
        } else {
            log(QStringLiteral("Brush Store: %1 bytes received").arg(body.size()));
            if (ok && hooks().store)
                hooks().store(body, reply->rawHeader("Content-Disposition"));
            log(left + QStringLiteral(" items remained [store]"));
        }
        // Told after the handler, so the listener sees the list with whatever the handler added.
        pendingChanged();
    }
    // Handled once; its body (an upload's picture) goes with it.
    reply->deleteLater();
}

} // namespace LarkNet

namespace Http {

bool Init(QObject* mainWindow, const std::function<void()>& endFloating)
{
    if (endFloating)
        endFloating();
    const int64_t start = vemo::elapsedMs();
    HttpClient& client = httpClient();
    if (!client.createManager(mainWindow))
        return false;
    // Reached only for a manager just made. A second connection would run onReplyFinished() twice
    // for one reply.
    QObject::connect(client.manager, &QNetworkAccessManager::finished, mainWindow,
                     [](QNetworkReply* reply) { LarkNet::onReplyFinished(reply); });
    LarkNet::log(QString::number(vemo::elapsedMs() - start) + QStringLiteral(" ms [Http::Init]"));
    return true;
}

} // namespace Http
