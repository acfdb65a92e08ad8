#include "web/bounded_reply.h"

#include <QtCore/QTimer>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>

#include <algorithm>

namespace vemo {

namespace {

const char* const kFailureProperty = "marrowlarkFailure";

// What arrived of a reply's body so far, and its limit.
class CReplyBody : public QObject {
public:
    CReplyBody(qint64 limit, QObject* parent) : QObject(parent), limit(limit) {}
    // Reads what is there, one byte past the limit at most.
    void take(QNetworkReply* reply)
    {
        const qint64 room = std::max<qint64>(0, limit + 1 - bytes.size());
        if (room > 0)
            bytes += reply->read(room);
    }
    const qint64 limit;
    QByteArray bytes;
};

CReplyBody* bodyOf(QNetworkReply* reply)
{
    for (QObject* child : reply->children())
        if (auto* body = dynamic_cast<CReplyBody*>(child))
            return body;
    return nullptr;
}

void refuse(QNetworkReply* reply, const QString& why)
{
    if (reply->property(kFailureProperty).toString().isEmpty())
        reply->setProperty(kFailureProperty, why);
    reply->abort();
}

QString tooLarge(qint64 limit) { return QStringLiteral("the answer is larger than %1 bytes").arg(limit); }

} // namespace

void prepareBoundedRequest(QNetworkRequest& request)
{
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setRawHeader("Accept-Encoding", "identity");
}

void boundReply(QNetworkReply* reply, qint64 limit, int timeoutMs)
{
    // Read before the request starts (it starts from the event loop), so
    // even the first bytes are held to it.
    reply->setReadBufferSize(kReplyReadBufferBytes);
    auto* body = new CReplyBody(limit, reply);
    QObject::connect(reply, &QNetworkReply::readyRead, body, [reply, body] {
        body->take(reply);
        if (body->bytes.size() > body->limit)
            refuse(reply, tooLarge(body->limit));
    });
    // A length announced above the limit is refused before its body comes.
    QObject::connect(reply, &QNetworkReply::metaDataChanged, body, [reply, limit] {
        bool ok = false;
        const qint64 length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&ok);
        if (ok && length > limit)
            refuse(reply, tooLarge(limit));
    });
    auto* timer = new QTimer(reply);
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, reply, [reply, timeoutMs] {
        if (reply->isRunning())
            refuse(reply, QStringLiteral("no complete answer within %1 seconds").arg((timeoutMs + 999) / 1000));
    });
    timer->start(timeoutMs);
}

QByteArray boundedBody(QNetworkReply* reply)
{
    CReplyBody* body = bodyOf(reply);
    if (!body)
        return reply->readAll();
    if (reply->isOpen())
        body->take(reply);
    return body->bytes.left(int(std::min<qint64>(body->limit, body->bytes.size())));
}

QString boundFailure(QNetworkReply* reply) { return reply->property(kFailureProperty).toString(); }

} // namespace vemo
