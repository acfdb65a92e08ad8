#include "web/http_answer.h"

#include <algorithm>

namespace vemo {

bool CHttpAnswerReader::takeLine(QByteArray& line)
{
    const int end = m_in.indexOf('\n');
    const int length = end < 0 ? m_in.size() : end + 1;
    if (m_headBytes + length > kMaxHttpHeadBytes) {
        (void)fail(QStringLiteral("the answer's head is longer than %1 bytes").arg(kMaxHttpHeadBytes));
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

CHttpAnswerReader::Step CHttpAnswerReader::fail(const QString& why)
{
    if (m_state != Failed)
        m_error = why;
    m_state = Failed;
    m_in.clear();
    return Broken;
}

CHttpAnswerReader::Step CHttpAnswerReader::headDone()
{
    // An interim answer ("100 Continue") is followed by the real one.
    if (m_status < 200) {
        m_headers.clear();
        m_state = StatusLine;
        return NeedMore;
    }
    // Repeated names are one header, as Qt's replies give them.
    QList<QPair<QByteArray, QByteArray>> joined;
    for (const auto& header : m_headers) {
        auto same = std::find_if(joined.begin(), joined.end(), [&header](const QPair<QByteArray, QByteArray>& h) {
            return h.first.compare(header.first, Qt::CaseInsensitive) == 0;
        });
        if (same == joined.end())
            joined.append(header);
        else
            same->second += ", " + header.second;
    }
    m_headers = joined;
    QByteArray encoding;
    QByteArray length;
    bool hasLength = false;
    for (const auto& header : m_headers) {
        if (header.first.compare("Transfer-Encoding", Qt::CaseInsensitive) == 0)
            encoding = header.second.toLower();
        if (header.first.compare("Content-Length", Qt::CaseInsensitive) == 0) {
            length = header.second;
            hasLength = true;
        }
    }
    // Each chunk's line, and the trailers, have the bound anew.
    m_headBytes = 0;
    if (m_status == 204 || m_status == 304) {
        m_state = Done;
    } else if (encoding.contains("chunked")) {
        m_state = ChunkSize;
    } else if (hasLength) {
        bool ok = false;
        const qint64 n = length.toLongLong(&ok);
        if (!ok || n < 0)
            return fail(QStringLiteral("the server's answer has a broken length"));
        m_length = n;
        m_left = n;
        m_state = n == 0 ? Done : Length;
    } else {
        m_state = UntilClose;
    }
    return Head;
}

CHttpAnswerReader::Step CHttpAnswerReader::next(QByteArray& body)
{
    body.clear();
    QByteArray line;
    for (;;) {
        switch (m_state) {
        case Done:
            return Finished;
        case Failed:
            return Broken;
        case StatusLine: {
            if (!takeLine(line))
                break;
            const QList<QByteArray> parts = line.split(' ');
            bool ok = false;
            const int status = parts.size() >= 2 && parts[0].startsWith("HTTP/1.") && parts[1].size() == 3
                                   ? parts[1].toInt(&ok)
                                   : 0;
            if (!ok || status < 100)
                return fail(QStringLiteral("the server's answer is no HTTP answer"));
            m_status = status;
            m_reason = line.mid(parts[0].size() + 5).trimmed();
            m_state = Headers;
            continue;
        }
        case Headers: {
            if (!takeLine(line))
                break;
            if (line.isEmpty()) {
                const Step step = headDone();
                if (step != NeedMore)
                    return step;
                continue;
            }
            const int colon = line.indexOf(':');
            if (colon <= 0 || line.startsWith(' ') || line.startsWith('\t'))
                return fail(QStringLiteral("the server's answer has a broken header"));
            m_headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
            continue;
        }
        case Length:
        case ChunkData: {
            if (m_in.isEmpty())
                break;
            const int n = int(std::min<qint64>(m_left, m_in.size()));
            body = m_in.left(n);
            m_in.remove(0, n);
            m_left -= n;
            if (m_left == 0)
                m_state = m_state == Length ? Done : ChunkEnd;
            return Body;
        }
        case UntilClose:
            if (m_in.isEmpty()) {
                if (!m_closed)
                    return NeedMore;
                m_state = Done;
                return Finished;
            }
            body.swap(m_in);
            return Body;
        case ChunkSize: {
            if (!takeLine(line))
                break;
            const int extension = line.indexOf(';');
            const QByteArray digits = (extension < 0 ? line : line.left(extension)).trimmed();
            bool ok = false;
            const qint64 size = digits.size() <= 15 ? digits.toLongLong(&ok, 16) : -1;
            if (!ok || size < 0)
                return fail(QStringLiteral("the server's answer has a broken chunk"));
            m_left = size;
            m_state = size == 0 ? Trailers : ChunkData;
            m_headBytes = 0;
            continue;
        }
        case ChunkEnd:
            if (!takeLine(line))
                break;
            if (!line.isEmpty())
                return fail(QStringLiteral("the server's answer has a broken chunk"));
            m_state = ChunkSize;
            m_headBytes = 0;
            continue;
        case Trailers:
            if (!takeLine(line))
                break;
            if (line.isEmpty())
                m_state = Done;
            continue;
        }
        // Not all there yet.
        if (m_state == Failed)
            return Broken;
        if (m_closed)
            return fail(QStringLiteral("the server closed the connection before the answer's end"));
        return NeedMore;
    }
}

} // namespace vemo
