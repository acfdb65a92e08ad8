// A loopback HTTP server on a thread of its own, for tests of replies that
// are too large or never come: it keeps sending while the test's interface
// thread is busy, as a hostile server on the network would. Each connection
// gets the same answer: a head and then `bodyBytes` of body, plain or
// chunked, or what is given and then silence until the server goes.
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <thread>
#include <vector>

namespace vemo {
namespace test {

class FloodServer {
public:
    // Plain: the body's bytes after the head; Chunked: the body in chunks of
    // 64 KiB after a chunked head; Stalled: the head and the body's bytes,
    // then the connection held open without a word.
    enum Kind { Plain, Chunked, Stalled };

    FloodServer(Kind kind, QByteArray head, qint64 bodyBytes)
        : m_kind(kind), m_head(std::move(head)), m_bodyBytes(bodyBytes)
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::listen(m_listener, 4) != 0 ||
            ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { run(); });
    }
    ~FloodServer()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_listener >= 0)
            ::close(m_listener);
    }
    FloodServer(const FloodServer&) = delete;
    FloodServer& operator=(const FloodServer&) = delete;

    QString base() const { return QStringLiteral("http://127.0.0.1:%1/").arg(m_port); }
    // Body bytes the server got sent, over all connections.
    qint64 sentBytes() const { return m_sent.load(); }
    int connections() const { return m_connections.load(); }

private:
    // Waits until fd can be read (or written), checking for the end every
    // 50 ms; false once the server stops.
    bool waitFor(int fd, short events) const
    {
        while (!m_stop) {
            pollfd p{fd, events, 0};
            const int n = ::poll(&p, 1, 50);
            if (n > 0)
                return true;
            if (n < 0)
                return false;
        }
        return false;
    }
    bool sendAll(int fd, const char* data, size_t size)
    {
        while (size > 0) {
            if (!waitFor(fd, POLLOUT))
                return false;
            const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                continue;
            if (n <= 0)
                return false;
            data += n;
            size -= size_t(n);
        }
        return true;
    }
    void serve(int fd)
    {
        QByteArray request;
        char buffer[4096];
        while (!request.contains("\r\n\r\n")) {
            if (!waitFor(fd, POLLIN))
                return;
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                return;
            request.append(buffer, int(n));
        }
        if (!sendAll(fd, m_head.constData(), size_t(m_head.size())))
            return;
        const QByteArray chunk(64 * 1024, 'x');
        for (qint64 left = m_bodyBytes; left > 0; left -= chunk.size()) {
            const QByteArray part = chunk.left(int(std::min<qint64>(left, chunk.size())));
            const QByteArray chunkHead = QByteArray::number(part.size(), 16) + "\r\n";
            if (m_kind == Chunked && !sendAll(fd, chunkHead.constData(), size_t(chunkHead.size())))
                return;
            if (!sendAll(fd, part.constData(), size_t(part.size())))
                return;
            if (m_kind == Chunked && !sendAll(fd, "\r\n", 2))
                return;
            m_sent += part.size();
        }
        if (m_kind == Chunked)
            (void)sendAll(fd, "0\r\n\r\n", 5);
        if (m_kind == Stalled) {
            // Held open and silent until the client gives up or the end.
            while (waitFor(fd, POLLIN) && ::recv(fd, buffer, sizeof buffer, 0) > 0) {
            }
        }
    }
    void run()
    {
        while (waitFor(m_listener, POLLIN)) {
            const int fd = ::accept(m_listener, nullptr, nullptr);
            if (fd < 0)
                continue;
            ++m_connections;
            serve(fd);
            ::close(fd);
        }
    }

    Kind m_kind;
    QByteArray m_head;
    qint64 m_bodyBytes;
    int m_listener = -1;
    quint16 m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<qint64> m_sent{0};
    std::atomic<int> m_connections{0};
    std::thread m_thread;
};

// A gigabyte of body in each way that states no length, and with the
// statuses whose bodies Qt's own engine holds whole before anyone reads
// them (it reads them to the end to ask for credentials).
struct TFlood {
    const char* what;
    FloodServer::Kind kind;
    const char* head;
};
constexpr qint64 kFloodBytes = qint64(1) << 30;
inline const std::vector<TFlood>& floods()
{
    static const std::vector<TFlood> cases = {
        {"no length", FloodServer::Plain, "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n"},
        {"chunked", FloodServer::Chunked,
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n"},
        {"401 without a length", FloodServer::Plain,
         "HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"x\"\r\nConnection: close\r\n\r\n"},
        {"407 chunked", FloodServer::Chunked,
         "HTTP/1.1 407 Proxy Authentication Required\r\nProxy-Authenticate: Basic realm=\"x\"\r\n"
         "Transfer-Encoding: chunked\r\nConnection: close\r\n\r\n"},
    };
    return cases;
}

} // namespace test
} // namespace vemo
