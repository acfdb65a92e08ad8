/*
 * Carries GET and POST requests for http and https over sockets of its own, in place of Qt's HTTP
 * code. BoundedNetworkManager::createRequest() makes a CHttpReply, which builds the whole request
 * at once, connects from the event loop and writes it when the connection is ready. Bytes then go
 * from the socket through CHttpAnswerReader to publishHead() and deliver(), where the manager may
 * refuse the answer, and on to m_body, from which readData() serves the caller. Every end passes
 * through finish(). A slot may delete the reply during a signal, so the code checks a QPointer
 * before it touches a member after emitting.
 */
#include "web/http_engine.h"

#include "web/http_answer.h"

#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>
#include <QtNetwork/QSslSocket>
#include <QtNetwork/QTcpSocket>

#include <algorithm>

namespace vemo {

namespace {

// What is read from the connection at a time.
constexpr qint64 kReadBytes = 64 * 1024;

// One request and its answer.
class CHttpReply : public QNetworkReply {
public:
    CHttpReply(QNetworkAccessManager::Operation op, const QNetworkRequest& request, const QByteArray& body,
               BoundedNetworkManager* owner);

    void abort() override;
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return m_body.size() - m_offset + QNetworkReply::bytesAvailable(); }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    void onConnected();
    void onReadyRead();
    void onDisconnected();
    void onSocketError(QAbstractSocket::SocketError error);
    // Hands on what the answer's reader gives; false once the reply
    // finished.
    bool read();
    bool publishHead();
    bool deliver(const QByteArray& bytes);
    void fail(NetworkError code, const QString& text);
    void finish();

    QPointer<BoundedNetworkManager> m_owner;
    QTcpSocket* m_socket = nullptr;
    QByteArray m_request;
    CHttpAnswerReader m_answer;
    bool m_connected = false;
    bool m_closed = false;
    QByteArray m_body; // read, not yet taken by the reader
    int m_offset = 0;
    qint64 m_received = 0;
};

// What stands after the method in the request line: path and query, without fragment or user info.
// A path "/x/../y" with query "q=1" gives "/y?q=1"; an empty path becomes "/", as the request line
// cannot go without one.
QByteArray requestTarget(const QUrl& url)
{
    QUrl copy = url;
    QUrl::FormattingOptions format = QUrl::RemoveFragment | QUrl::RemoveUserInfo | QUrl::FullyEncoded |
                                     QUrl::RemoveScheme | QUrl::RemoveAuthority;
    if (copy.path().isEmpty())
        copy.setPath(QStringLiteral("/"));
    else
        format |= QUrl::NormalizePathSegments;
    return copy.toEncoded(format);
}

// The port is named only when it differs from the scheme's own: under https, 443 gives the bare
// host and 8443 adds ":8443". A host with a colon is an IPv6 literal, which QUrl returns without
// the brackets the header needs.
QByteArray hostHeader(const QUrl& url, int defaultPort)
{
    QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
    if (host.contains(':'))
        host = '[' + host + ']';
    const int port = url.port(defaultPort);
    return port == defaultPort ? host : host + ':' + QByteArray::number(port);
}

CHttpReply::CHttpReply(QNetworkAccessManager::Operation op, const QNetworkRequest& request, const QByteArray& body,
                       BoundedNetworkManager* owner)
    : QNetworkReply(owner), m_owner(owner)
{
    setOperation(op);
    setRequest(request);
    setUrl(request.url());
    // Unbuffered, because m_body is the buffer. A second copy inside QIODevice would escape the
    // count of held bytes in onReadyRead().
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    // A reply nobody reads holds its connection back instead of its body.
    QNetworkReply::setReadBufferSize(kReadBytes);

    const QUrl url = request.url();
    const bool secure = url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
    const int defaultPort = secure ? 443 : 80;
    const bool post = op == QNetworkAccessManager::PostOperation;
    // One connection serves one answer. Asking for the close lets the server mark the end of a
    // body that has neither length nor chunks.
    m_request = (post ? "POST " : "GET ") + requestTarget(url) + " HTTP/1.1\r\nHost: " + hostHeader(url, defaultPort) +
                "\r\nConnection: close\r\n";
    bool agent = false;
    // Headers set through setHeader(), such as the content type, are in this list too.
    for (const QByteArray& name : request.rawHeaderList()) {
        const QByteArray lower = name.toLower();
        // The framing is this connection's own.
        if (lower == "host" || lower == "connection" || lower == "content-length" || lower == "transfer-encoding")
            continue;
        agent = agent || lower == "user-agent";
        m_request += name + ": " + request.rawHeader(name) + "\r\n";
    }
    if (!agent)
        m_request += "User-Agent: Mozilla/5.0\r\n";
    // Stated for an empty body as well, as 0, so the server does not wait for more.
    if (post)
        m_request += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    m_request += "\r\n" + body;

    if (secure) {
        auto* ssl = new QSslSocket(this);
        m_socket = ssl;
        // Waits for encrypted, not connected, so the request is written only after the handshake.
        // No slot here ignores certificate errors, so QSslSocket gives up on one and
        // onSocketError() reports it.
        connect(ssl, &QSslSocket::encrypted, this, &CHttpReply::onConnected);
    } else {
        m_socket = new QTcpSocket(this);
        connect(m_socket, &QTcpSocket::connected, this, &CHttpReply::onConnected);
    }
    // The connection keeps no more than a read of its own.
    m_socket->setReadBufferSize(kReadBytes);
    connect(m_socket, &QTcpSocket::readyRead, this, &CHttpReply::onReadyRead);
    connect(m_socket, &QTcpSocket::disconnected, this, &CHttpReply::onDisconnected);
    connect(m_socket, &QAbstractSocket::errorOccurred, this, &CHttpReply::onSocketError);
    // Zero or less means no limit. The time covers the whole exchange from construction, not the
    // pauses between bytes, so a slow but steady answer is cut as well. The message rounds up:
    // 1500 ms reads as 2 seconds.
    if (owner->replyTimeoutMs > 0) {
        const int limit = owner->replyTimeoutMs;
        QTimer::singleShot(limit, this, [this, limit] {
            fail(TimeoutError, QStringLiteral("no complete answer within %1 seconds").arg((limit + 999) / 1000));
        });
    }
    // Started from the event loop, as Qt's replies are, so the caller
    // connects its signals first.
    QPointer<CHttpReply> self(this);
    QMetaObject::invokeMethod(
        this,
        [self, secure, url, defaultPort] {
            // The caller may have aborted or deleted the reply before the loop came round.
            if (!self || self->isFinished())
                return;
            const QString host = url.host();
            const quint16 port = quint16(url.port(defaultPort));
            if (secure)
                static_cast<QSslSocket*>(self->m_socket)->connectToHostEncrypted(host, port);
            else
                self->m_socket->connectToHost(host, port);
        },
        Qt::QueuedConnection);
}

void CHttpReply::onConnected()
{
    if (isFinished())
        return;
    // Opens the gate for the loop in onReadyRead(). The request is cleared afterwards because the
    // socket has its own copy, and an upload can be large.
    m_connected = true;
    m_socket->write(m_request);
    m_request.clear();
}

void CHttpReply::onReadyRead()
{
    while (!isFinished() && m_connected) {
        // What the reader has not taken holds the connection back.
        const qint64 held = m_body.size() - m_offset;
        // Tested before each read, so m_body can pass the limit by one read: with 65535 bytes held
        // another 65536 may still come in. A buffer size of 0 means no limit, as in Qt.
        if (readBufferSize() > 0 && held >= readBufferSize())
            return;
        const QByteArray bytes = m_socket->read(kReadBytes);
        if (bytes.isEmpty())
            break;
        m_answer.add(bytes);
        if (!read())
            return;
    }
    // The end is told only after the socket is drained. Told earlier, the reader would take a body
    // still in the socket's buffer for a cut one.
    if (!isFinished() && m_closed && m_socket->bytesAvailable() == 0) {
        m_answer.closed();
        (void)read();
    }
}

void CHttpReply::onDisconnected()
{
    m_closed = true;
    onReadyRead();
}

void CHttpReply::onSocketError(QAbstractSocket::SocketError error)
{
    if (isFinished())
        return;
    // The usual end after "Connection: close", so no failure in itself: the answer's reader
    // decides whether the answer was whole.
    if (error == QAbstractSocket::RemoteHostClosedError) {
        onDisconnected();
        return;
    }
    NetworkError code = UnknownNetworkError;
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
        code = ConnectionRefusedError;
        break;
    case QAbstractSocket::HostNotFoundError:
        code = HostNotFoundError;
        break;
    case QAbstractSocket::SocketTimeoutError:
        code = TimeoutError;
        break;
    case QAbstractSocket::SslHandshakeFailedError:
        code = SslHandshakeFailedError;
        break;
    default:
        break;
    }
    fail(code, m_socket->errorString());
}

// Drains the answer's reader until it needs more bytes, as one read may hold the head, several
// parts of the body and the end. After false the reply may already be deleted, so callers return
// without touching a member.
bool CHttpReply::read()
{
    QByteArray part;
    for (;;) {
        switch (m_answer.next(part)) {
        case CHttpAnswerReader::NeedMore:
            return true;
        case CHttpAnswerReader::Head:
            if (!publishHead())
                return false;
            break;
        case CHttpAnswerReader::Body:
            if (!deliver(part))
                return false;
            break;
        case CHttpAnswerReader::Finished:
            finish();
            return false;
        case CHttpAnswerReader::Broken:
            // The error code hangs on the wording of the reader's message: one containing "closed"
            // counts as a lost connection, any other as a protocol failure.
            fail(m_answer.error().contains(QLatin1String("closed")) ? RemoteHostClosedError : ProtocolFailure,
                 m_answer.error());
            return false;
        }
    }
}

bool CHttpReply::publishHead()
{
    const int status = m_answer.status();
    setAttribute(QNetworkRequest::HttpStatusCodeAttribute, status);
    setAttribute(QNetworkRequest::HttpReasonPhraseAttribute, m_answer.reason());
    for (const auto& header : m_answer.headers()) {
        setRawHeader(header.first, header.second);
        // Only a 3xx answer sets a target: a 302 with Location does, a 201 with Location does not.
        // The address is kept as sent, perhaps relative, and nothing here follows it.
        if (status >= 300 && status < 400 && header.first.compare("Location", Qt::CaseInsensitive) == 0)
            setAttribute(QNetworkRequest::RedirectionTargetAttribute, QUrl::fromEncoded(header.second));
    }
    // Asked after the status and headers are set, so that the manager can judge by them, and
    // before metaDataChanged, so that no listener acts on a refused head.
    const QString refused = m_owner ? m_owner->headRefusal(this) : QString();
    if (!refused.isEmpty()) {
        // Refused unseen: the reader learns of the answer only that it failed.
        setAttribute(QNetworkRequest::RedirectionTargetAttribute, QVariant());
        fail(ContentAccessDenied, refused);
        return false;
    }
    QPointer<CHttpReply> self(this);
    Q_EMIT metaDataChanged();
    return self && !isFinished();
}

bool CHttpReply::deliver(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return true;
    // The running total is judged, not the part, and before the part is stored: a refused part
    // never reaches m_body, though parts delivered earlier stay readable.
    m_received += bytes.size();
    const QString refused = m_owner ? m_owner->bodyRefusal(this, m_received) : QString();
    if (!refused.isEmpty()) {
        fail(ContentAccessDenied, refused);
        return false;
    }
    m_body += bytes;
    QPointer<CHttpReply> self(this);
    // The total is -1 when the head stated no length, which is Qt's sign for unknown.
    Q_EMIT downloadProgress(m_received, m_answer.length());
    if (!self || isFinished())
        return false;
    Q_EMIT readyRead();
    return self && !isFinished();
}

// Returns 0 while more may come and -1 once the reply is finished and emptied, as QIODevice
// expects. Taken bytes are skipped by the offset, not moved: of 100 bytes a read of 60 sets it to
// 60, and the next read of 40 clears the buffer.
qint64 CHttpReply::readData(char* data, qint64 maxSize)
{
    const qint64 n = std::min<qint64>(maxSize, m_body.size() - m_offset);
    if (n <= 0)
        return isFinished() ? -1 : 0;
    std::copy_n(m_body.constData() + m_offset, n, data);
    m_offset += int(n);
    if (m_offset == m_body.size()) {
        m_body.clear();
        m_offset = 0;
    }
    // Room again: what the connection holds back comes next.
    if (!isFinished() && m_socket->bytesAvailable() > 0) {
        QPointer<CHttpReply> self(this);
        // Queued, because a direct call could emit readyRead inside the caller's own read().
        QMetaObject::invokeMethod(
            this,
            [self] {
                if (self)
                    self->onReadyRead();
            },
            Qt::QueuedConnection);
    }
    return n;
}

// Does nothing once finished, so a late time limit cannot change the outcome. The error is set
// before the signals, so their slots can read it.
void CHttpReply::fail(NetworkError code, const QString& text)
{
    if (isFinished())
        return;
    setError(code, text);
    QPointer<CHttpReply> self(this);
    Q_EMIT errorOccurred(code);
    if (self)
        finish();
}

void CHttpReply::finish()
{
    // Set first, because the other methods test isFinished() to ignore late events.
    setFinished(true);
    // Closing the connection says nothing more about the answer.
    m_socket->disconnect(this);
    m_socket->abort();
    // Stays the last statement: a slot may delete the reply.
    Q_EMIT finished();
}

// Unlike fail(), this drops the bytes not yet read and closes the device, so nothing can be read
// afterwards. On a finished reply it does nothing, and the body stays readable.
void CHttpReply::abort()
{
    if (isFinished())
        return;
    m_body.clear();
    m_offset = 0;
    setError(OperationCanceledError, QStringLiteral("Operation canceled"));
    QPointer<CHttpReply> self(this);
    Q_EMIT errorOccurred(OperationCanceledError);
    if (!self)
        return;
    finish();
    if (self)
        close();
}

} // namespace

// Empty lets the answer go on; any text ends the reply with that text as its error. A subclass
// sets its limits by overriding this and bodyRefusal(), which gets the bytes received so far, the
// new part included.
QString BoundedNetworkManager::headRefusal(const QNetworkReply*) const { return QString(); }

QString BoundedNetworkManager::bodyRefusal(const QNetworkReply*, qint64) { return QString(); }

QNetworkReply* BoundedNetworkManager::createRequest(Operation op, const QNetworkRequest& request,
                                                    QIODevice* outgoingData)
{
    const QString scheme = request.url().scheme().toLower();
    const bool web = scheme == QLatin1String("http") || scheme == QLatin1String("https");
    // Other schemes and methods, such as PUT or HEAD, go to Qt's own implementation, where the two
    // refusals are not asked.
    if (!web || (op != GetOperation && op != PostOperation))
        return QNetworkAccessManager::createRequest(op, request, outgoingData);
    // The program's own uploads: a form or a picture, held whole anyway.
    const QByteArray body = outgoingData ? outgoingData->readAll() : QByteArray();
    return new CHttpReply(op, request, body, this);
}

} // namespace vemo
