// The reading of an HTTP/1.1 answer from the bytes of its connection, apart
// from the connection: the status line and headers (interim "1xx" answers
// passed over), then the body however it is framed (a length, chunks, or the
// end of the connection). The bytes are a server's: the head is bounded, and
// the body is handed on as it is read, never gathered.
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>

namespace vemo {

// A status line and headers longer than this are no answer of a service.
constexpr int kMaxHttpHeadBytes = 64 * 1024;

class CHttpAnswerReader {
public:
    enum Step {
        NeedMore, // everything added is read; add more (or say the end came)
        Head,     // the head is read: status(), headers()
        Body,     // a part of the body, in next()'s out bytes
        Finished, // the answer is whole
        Broken,   // no sound answer; error() says why
    };

    // Bytes as they came from the connection.
    void add(const QByteArray& bytes) { m_in += bytes; }
    // The server closed the connection: the end of a body framed by it, and
    // a cut answer for any other.
    void closed() { m_closed = true; }
    // What the bytes added so far give next; once Finished or Broken, that
    // for ever.
    Step next(QByteArray& body);

    int status() const { return m_status; }
    const QByteArray& reason() const { return m_reason; }
    // In their order, repeated names joined with ", " under the first one.
    const QList<QPair<QByteArray, QByteArray>>& headers() const { return m_headers; }
    // The body's length the head states; -1 when it states none.
    qint64 length() const { return m_length; }
    const QString& error() const { return m_error; }

private:
    enum State { StatusLine, Headers, Length, UntilClose, ChunkSize, ChunkData, ChunkEnd, Trailers, Done, Failed };

    bool takeLine(QByteArray& line);
    Step fail(const QString& why);
    Step headDone();

    QByteArray m_in;
    State m_state = StatusLine;
    bool m_closed = false;
    int m_headBytes = 0;
    int m_status = 0;
    QByteArray m_reason;
    QList<QPair<QByteArray, QByteArray>> m_headers;
    qint64 m_length = -1;
    qint64 m_left = 0;
    QString m_error;
};

} // namespace vemo
