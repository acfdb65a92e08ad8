// A loopback HTTP server for tests that fetch: every request gets the same
// canned response, and the request lines are kept.
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>

namespace vemo {
namespace test {

// Answers every request on the loopback with one canned HTTP response and
// keeps the request lines it saw.
class CannedServer : public QObject {
public:
    explicit CannedServer(QByteArray response) : m_response(std::move(response))
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    m_request += socket->readAll();
                    if (!m_request.contains("\r\n\r\n"))
                        return;
                    requests << m_request.left(m_request.indexOf("\r\n"));
                    m_request.clear();
                    socket->write(m_response);
                    socket->disconnectFromHost();
                });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        (void)m_server.listen(QHostAddress::LocalHost);
    }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1/").arg(m_server.serverPort()); }

    QList<QByteArray> requests;

private:
    QTcpServer m_server;
    QByteArray m_response;
    QByteArray m_request;
};

inline QByteArray httpResponse(const char* status, const QByteArray& headers, const QByteArray& body,
                                const char* type = "application/octet-stream")
{
    return QByteArray("HTTP/1.1 ") + status + "\r\nContent-Type: " + type +
           "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n" + headers +
           "\r\n" + body;
}

} // namespace test
} // namespace vemo
