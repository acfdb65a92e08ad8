// A loopback HTTP server for tests of the program's own requests: each
// whole request (headers and body) is kept and answered by the test's
// script, which may also answer with a body that never ends or not at all.
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QTimer>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>

#include <functional>

namespace vemo {
namespace test {

struct TSeenRequest {
    QByteArray method;
    QByteArray target; // the path and query as sent
    QByteArray head;   // the request line and every header line
    QByteArray body;
    QByteArray header(const QByteArray& name) const
    {
        for (const QByteArray& line : head.split('\n')) {
            const int colon = line.indexOf(':');
            if (colon > 0 && line.left(colon).trimmed().toLower() == name.toLower())
                return line.mid(colon + 1).trimmed();
        }
        return QByteArray();
    }
};

struct TAnswer {
    // Endless: body chunks as fast as they are taken; Trickle: a byte of
    // body every 20 ms, for ever.
    enum Kind { Bytes, Endless, Trickle, Silent } kind = Bytes;
    QByteArray bytes; // the whole response, or the head of an endless one
};

class ScriptedServer : public QObject {
public:
    using TScript = std::function<TAnswer(const TSeenRequest&)>;

    explicit ScriptedServer(TScript script) : m_script(std::move(script))
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection())
                serve(socket);
        });
        (void)m_server.listen(QHostAddress::LocalHost);
    }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1/").arg(m_server.serverPort()); }
    quint16 port() const { return m_server.serverPort(); }

    QList<TSeenRequest> requests;
    // Bytes written of endless bodies so far.
    qint64 endlessBytes = 0;

private:
    void serve(QTcpSocket* socket)
    {
        auto* buffer = new QByteArray;
        connect(socket, &QObject::destroyed, [buffer] { delete buffer; });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
            *buffer += socket->readAll();
            const int end = buffer->indexOf("\r\n\r\n");
            if (end < 0)
                return;
            TSeenRequest seen;
            seen.head = buffer->left(end);
            const QList<QByteArray> first = seen.head.left(seen.head.indexOf("\r\n")).split(' ');
            seen.method = first.value(0);
            seen.target = first.value(1);
            const qint64 length = seen.header("Content-Length").toLongLong();
            if (buffer->size() - end - 4 < length)
                return;
            seen.body = buffer->mid(end + 4, int(length));
            buffer->clear();
            requests << seen;
            const TAnswer answer = m_script(seen);
            if (answer.kind == TAnswer::Silent)
                return;
            socket->write(answer.bytes);
            if (answer.kind == TAnswer::Bytes) {
                socket->disconnectFromHost();
                return;
            }
            if (answer.kind == TAnswer::Trickle) {
                auto* timer = new QTimer(socket);
                connect(timer, &QTimer::timeout, socket, [socket] { socket->write("x"); });
                timer->start(20);
                return;
            }
            // An endless body: another chunk whenever the last one left.
            const QByteArray chunk(64 * 1024, 'x');
            connect(socket, &QTcpSocket::bytesWritten, socket, [this, socket, chunk] {
                if (socket->bytesToWrite() < chunk.size() && socket->state() == QAbstractSocket::ConnectedState) {
                    endlessBytes += chunk.size();
                    socket->write(chunk);
                }
            });
        });
    }

    QTcpServer m_server;
    TScript m_script;
};

inline TAnswer answer(const char* status, const QByteArray& body, const QByteArray& headers = QByteArray(),
                      const char* type = "application/json")
{
    return {TAnswer::Bytes, QByteArray("HTTP/1.1 ") + status + "\r\nContent-Type: " + type +
                                "\r\nContent-Length: " + QByteArray::number(body.size()) +
                                "\r\nConnection: close\r\n" + headers + "\r\n" + body};
}

} // namespace test
} // namespace vemo
