#include "web/http_engine.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QPointer>
#include <QtCore/QUrl>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>
#include <QtNetwork/QSslSocket>
#include <QtNetwork/QTcpSocket>

#include <algorithm>

namespace vemo {

namespace {

// A status line and headers longer than this are no answer of a service.
constexpr int kMaxHeadBytes = 64 * 1024;
// What is read from the connection at a time.
constexpr qint64 kReadBytes = 64 * 1024;

// One request and its answer.
class CHttpReply : public QNetworkReply {
public:
    CHttpReply(QNetworkAccessManager::Operation op, const QNetworkRequest& request, const QByteArray& body,
               QObject* parent);

    void abort() override;
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return m_body.size() - m_offset + QNetworkReply::bytesAvailable(); }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    enum State { Connecting, StatusLine, Headers, Body, ChunkSize, ChunkData, ChunkEnd, Trailers, Done };

    void onConnected();
    void onReadyRead();
    void onDisconnected();
    void onSocketError(QAbstractSocket::SocketError error);
    // Parses what was read; false once the reply finished.
    bool parse();
    // The next line of the head, without its end; false while it is not
    // all there (or the reply failed).
    bool takeLine(QByteArray& line);
    bool headersDone();
    bool deliver(const QByteArray& bytes);
    void fail(NetworkError code, const QString& text);
    void complete();
    void finish();

    QTcpSocket* m_socket = nullptr;
    QByteArray m_request;
    QByteArray m_in;   // read from the connection, not yet parsed
    QByteArray m_body; // parsed, not yet taken by the reader
    int m_offset = 0;
    State m_state = Connecting;
    int m_status = 0;
    int m_headBytes = 0;
    bool m_untilClose = false;
    bool m_closed = false;
    qint64 m_left = 0;
    qint64 m_received = 0;
    qint64 m_total = -1;
    QList<QPair<QByteArray, QByteArray>> m_headers;
};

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

QByteArray hostHeader(const QUrl& url, int defaultPort)
{
    QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
    if (host.contains(':'))
        host = '[' + host + ']';
    const int port = url.port(defaultPort);
    return port == defaultPort ? host : host + ':' + QByteArray::number(port);
}

CHttpReply::CHttpReply(QNetworkAccessManager::Operation op, const QNetworkRequest& request, const QByteArray& body,
                       QObject* parent)
    : QNetworkReply(parent)
{
    setOperation(op);
    setRequest(request);
    setUrl(request.url());
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    // A reply nobody reads holds its connection back instead of its body.
    QNetworkReply::setReadBufferSize(kReadBytes);

    const QUrl url = request.url();
    const bool secure = url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
    const int defaultPort = secure ? 443 : 80;
    const bool post = op == QNetworkAccessManager::PostOperation;
    m_request = (post ? "POST " : "GET ") + requestTarget(url) + " HTTP/1.1\r\nHost: " + hostHeader(url, defaultPort) +
                "\r\nConnection: close\r\n";
    bool agent = false;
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
    if (post)
        m_request += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    m_request += "\r\n" + body;

    if (secure) {
        auto* ssl = new QSslSocket(this);
        m_socket = ssl;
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
    // Started from the event loop, as Qt's replies are, so the caller
    // connects its signals first.
    QPointer<CHttpReply> self(this);
    QMetaObject::invokeMethod(
        this,
        [self, secure, url, defaultPort] {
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
    m_state = StatusLine;
    m_socket->write(m_request);
    m_request.clear();
}

void CHttpReply::onReadyRead()
{
    while (!isFinished() && m_state != Connecting) {
        // What the reader has not taken holds the connection back.
        const qint64 held = m_body.size() - m_offset;
        if (readBufferSize() > 0 && held >= readBufferSize())
            return;
        const QByteArray bytes = m_socket->read(kReadBytes);
        if (bytes.isEmpty())
            break;
        m_in += bytes;
        if (!parse())
            return;
    }
    if (!isFinished() && m_closed && m_socket->bytesAvailable() == 0) {
        if (m_state == Body && m_untilClose)
            complete();
        else
            fail(RemoteHostClosedError, QStringLiteral("the server closed the connection before the answer's end"));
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

bool CHttpReply::takeLine(QByteArray& line)
{
    const int end = m_in.indexOf('\n');
    const int length = end < 0 ? m_in.size() : end + 1;
    if (m_headBytes + length > kMaxHeadBytes) {
        fail(ProtocolFailure, QStringLiteral("the answer's head is longer than %1 bytes").arg(kMaxHeadBytes));
        return false;
    }
    if (end < 0)
        return false;
    m_headBytes += length;
    line = m_in.left(end);
    if (line.endsWith('\r'))
        line.chop(1);
    m_in.remove(0, length);
    return true;
}

bool CHttpReply::parse()
{
    QByteArray line;
    while (!isFinished()) {
        switch (m_state) {
        case Connecting:
        case Done:
            return !isFinished();
        case StatusLine: {
            if (!takeLine(line))
                return !isFinished();
            const QList<QByteArray> parts = line.split(' ');
            bool ok = false;
            const int status = parts.size() >= 2 && parts[0].startsWith("HTTP/1.") && parts[1].size() == 3
                                   ? parts[1].toInt(&ok)
                                   : 0;
            if (!ok || status < 100) {
                fail(ProtocolFailure, QStringLiteral("the server's answer is no HTTP answer"));
                return false;
            }
            m_status = status;
            setAttribute(QNetworkRequest::HttpStatusCodeAttribute, status);
            setAttribute(QNetworkRequest::HttpReasonPhraseAttribute,
                         line.mid(parts[0].size() + 5).trimmed());
            m_headers.clear();
            m_state = Headers;
            break;
        }
        case Headers: {
            if (!takeLine(line))
                return !isFinished();
            if (!line.isEmpty()) {
                const int colon = line.indexOf(':');
                if (colon <= 0 || line.startsWith(' ') || line.startsWith('\t')) {
                    fail(ProtocolFailure, QStringLiteral("the server's answer has a broken header"));
                    return false;
                }
                m_headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
                break;
            }
            if (!headersDone())
                return false;
            break;
        }
        case Body: {
            if (m_in.isEmpty())
                return true;
            const qint64 n = m_untilClose ? m_in.size() : std::min<qint64>(m_left, m_in.size());
            const QByteArray part = m_in.left(int(n));
            m_in.remove(0, int(n));
            m_left -= n;
            if (!deliver(part))
                return false;
            if (!m_untilClose && m_left == 0)
                complete();
            break;
        }
        case ChunkSize: {
            if (!takeLine(line))
                return !isFinished();
            const int extension = line.indexOf(';');
            const QByteArray digits = (extension < 0 ? line : line.left(extension)).trimmed();
            bool ok = false;
            const qint64 size = digits.size() <= 15 ? digits.toLongLong(&ok, 16) : -1;
            if (!ok || size < 0) {
                fail(ProtocolFailure, QStringLiteral("the server's answer has a broken chunk"));
                return false;
            }
            m_left = size;
            m_state = size == 0 ? Trailers : ChunkData;
            m_headBytes = 0; // each chunk's line is held to the bound alone
            break;
        }
        case ChunkData: {
            if (m_in.isEmpty())
                return true;
            const qint64 n = std::min<qint64>(m_left, m_in.size());
            const QByteArray part = m_in.left(int(n));
            m_in.remove(0, int(n));
            m_left -= n;
            if (m_left == 0)
                m_state = ChunkEnd;
            if (!deliver(part))
                return false;
            break;
        }
        case ChunkEnd:
            if (!takeLine(line))
                return !isFinished();
            if (!line.isEmpty()) {
                fail(ProtocolFailure, QStringLiteral("the server's answer has a broken chunk"));
                return false;
            }
            m_state = ChunkSize;
            m_headBytes = 0;
            break;
        case Trailers:
            if (!takeLine(line))
                return !isFinished();
            if (line.isEmpty())
                complete();
            break;
        }
    }
    return false;
}

bool CHttpReply::headersDone()
{
    // An interim answer ("100 Continue") is followed by the real one.
    if (m_status < 200) {
        m_state = StatusLine;
        return true;
    }
    m_headBytes = 0; // the trailers of a chunked body have the bound anew
    QHash<QByteArray, QByteArray> joined;
    QList<QByteArray> order;
    for (const auto& header : m_headers) {
        const QByteArray key = header.first.toLower();
        if (!joined.contains(key)) {
            order << header.first;
            joined.insert(key, header.second);
        } else {
            joined[key] += ", " + header.second;
        }
    }
    for (const QByteArray& name : order)
        setRawHeader(name, joined.value(name.toLower()));
    const QByteArray location = joined.value("location");
    if (m_status >= 300 && m_status < 400 && !location.isEmpty())
        setAttribute(QNetworkRequest::RedirectionTargetAttribute, QUrl::fromEncoded(location));
    const QByteArray encoding = joined.value("transfer-encoding").toLower();
    bool ok = false;
    const qint64 length = joined.value("content-length").toLongLong(&ok);
    if (encoding.contains("chunked")) {
        m_state = ChunkSize;
    } else if (joined.contains("content-length")) {
        if (!ok || length < 0) {
            fail(ProtocolFailure, QStringLiteral("the server's answer has a broken length"));
            return false;
        }
        m_total = length;
        m_left = length;
        m_state = Body;
    } else {
        m_untilClose = true;
        m_state = Body;
    }
    QPointer<CHttpReply> self(this);
    Q_EMIT metaDataChanged();
    if (!self || isFinished())
        return false;
    if (m_status == 204 || m_status == 304 || (m_state == Body && !m_untilClose && m_left == 0))
        complete();
    return !isFinished();
}

bool CHttpReply::deliver(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return true;
    m_body += bytes;
    m_received += bytes.size();
    QPointer<CHttpReply> self(this);
    Q_EMIT downloadProgress(m_received, m_total);
    if (!self || isFinished())
        return false;
    Q_EMIT readyRead();
    return self && !isFinished();
}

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

void CHttpReply::complete()
{
    if (isFinished())
        return;
    m_state = Done;
    finish();
}

void CHttpReply::finish()
{
    setFinished(true);
    // Closing the connection says nothing more about the answer.
    m_socket->disconnect(this);
    m_socket->abort();
    Q_EMIT finished();
}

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

QNetworkReply* BoundedNetworkManager::createRequest(Operation op, const QNetworkRequest& request,
                                                    QIODevice* outgoingData)
{
    const QString scheme = request.url().scheme().toLower();
    const bool web = scheme == QLatin1String("http") || scheme == QLatin1String("https");
    if (!web || (op != GetOperation && op != PostOperation))
        return QNetworkAccessManager::createRequest(op, request, outgoingData);
    // The program's own uploads: a form or a picture, held whole anyway.
    const QByteArray body = outgoingData ? outgoingData->readAll() : QByteArray();
    return new CHttpReply(op, request, body, this);
}

} // namespace vemo
