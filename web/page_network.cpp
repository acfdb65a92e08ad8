/*
 * Decides what an embedded page may fetch and stops answers that grow too large. createRequest
 * sorts requests by scheme and operation: shipped and inline content goes to Qt's own engine, web
 * GETs and POSTs to the bounded one, the rest to a reply that only fails. The bounded engine
 * consults headRefusal and bodyRefusal, and a reason from either fails the reply.
 */
#include "web/page_network.h"

#include "web/web_service.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>

namespace vemo {

namespace {

// The property on a reply that holds how many of its bytes m_viewBytes already includes.
const char* const kCountedProperty = "marrowlarkCounted";

QString tooLarge(qint64 limit) { return QStringLiteral("the answer is larger than %1 bytes").arg(limit); }

// A request the pages may not make: it fails from the event loop, as a
// reply of the network would.
class CRefusedReply : public QNetworkReply {
public:
    CRefusedReply(QNetworkAccessManager::Operation op, const QNetworkRequest& request, const QString& why,
                  QObject* parent)
        : QNetworkReply(parent)
    {
        setOperation(op);
        setRequest(request);
        setUrl(request.url());
        open(QIODevice::ReadOnly);
        setError(ContentAccessDenied, why);
        // The zero timer gives the caller time to connect its slots before the signals come. A
        // slot may delete the reply, hence the check between the two signals.
        QPointer<CRefusedReply> self(this);
        QTimer::singleShot(0, this, [self] {
            if (!self)
                return;
            Q_EMIT self->errorOccurred(ContentAccessDenied);
            if (!self)
                return;
            self->setFinished(true);
            Q_EMIT self->finished();
        });
    }
    void abort() override {}
    bool isSequential() const override { return true; }

protected:
    // There is never a body: -1 tells the reader that nothing will come.
    qint64 readData(char*, qint64) override { return -1; }
};

} // namespace

TPageLimits& pageLimits()
{
    static TPageLimits limits;
    return limits;
}

PageNetworkManager::PageNetworkManager(const TPageLimits& limits, QObject* parent)
    : BoundedNetworkManager(parent), m_limits(limits)
{
    replyTimeoutMs = limits.answerTimeoutMs;
}

QString PageNetworkManager::headRefusal(const QNetworkReply* reply) const
{
    // A missing header, or one that is no number, leaves ok false; bodyRefusal then bounds the
    // bytes as they come.
    bool ok = false;
    const qint64 length = reply->rawHeader("Content-Length").trimmed().toLongLong(&ok);
    if (ok && length > m_limits.answerBytes)
        return tooLarge(m_limits.answerBytes);
    const QUrl target = reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
    if (target.isValid()) {
        // A relative target such as "/next" takes scheme, host and port from the reply's address,
        // so it stays in the same place.
        const QUrl to = reply->url().resolved(target);
        // The view follows a redirect on its own: within the page's own
        // place only, as the program's client follows none.
        if (!isSameOrigin(to, reply->url()))
            return QStringLiteral("the answer leads to another place (%1)")
                .arg(to.toString(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery));
    }
    return QString();
}

QString PageNetworkManager::bodyRefusal(const QNetworkReply* reply, qint64 received)
{
    if (received > m_limits.answerBytes)
        return tooLarge(m_limits.answerBytes);
    auto* counted = const_cast<QNetworkReply*>(reply);
    // received is the reply's running total, so only its growth is added: 1000 and then 2500 add
    // 1000 and 1500. The sum never shrinks, even once replies are gone.
    const qint64 before = counted->property(kCountedProperty).toLongLong();
    counted->setProperty(kCountedProperty, received);
    m_viewBytes += received - before;
    if (m_viewBytes > m_limits.viewBytes)
        return QStringLiteral("the page's answers are larger than %1 bytes together").arg(m_limits.viewBytes);
    return QString();
}

QNetworkReply* PageNetworkManager::createRequest(Operation op, const QNetworkRequest& request,
                                                 QIODevice* outgoingData)
{
    const QString scheme = request.url().scheme().toLower();
    if (scheme == QLatin1String("qrc") || scheme == QLatin1String("data"))
        return QNetworkAccessManager::createRequest(op, request, outgoingData);
    const bool web = scheme == QLatin1String("http") || scheme == QLatin1String("https");
    if (!web || (op != GetOperation && op != PostOperation))
        return new CRefusedReply(op, request, QStringLiteral("a page may not fetch this"), this);
    QNetworkRequest bounded(request);
    bounded.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // Replaces whatever encodings the request itself asked for.
    bounded.setRawHeader("Accept-Encoding", "identity");
    return BoundedNetworkManager::createRequest(op, bounded, outgoingData);
}

} // namespace vemo
