// Fuzz target: arbitrary bytes as what a server sends back on the
// connection of one of the program's own requests. The answer reads the
// same however the connection cuts the bytes (whole, or in pieces of any
// size): the same head, the same body, the same end. The body is never
// longer than what came, and the head never longer than its bound.
#include "web/http_answer.h"

#include <cstdint>
#include <cstdlib>

namespace {

struct TRead {
    int heads = 0;
    int status = 0;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    vemo::CHttpAnswerReader::Step end = vemo::CHttpAnswerReader::NeedMore;

    bool operator==(const TRead& o) const
    {
        return heads == o.heads && status == o.status && headers == o.headers && body == o.body && end == o.end;
    }
};

// Steps through everything added; false once the answer ended.
bool drain(vemo::CHttpAnswerReader& reader, TRead& read)
{
    QByteArray part;
    for (;;) {
        switch (reader.next(part)) {
        case vemo::CHttpAnswerReader::NeedMore:
            return true;
        case vemo::CHttpAnswerReader::Head:
            ++read.heads;
            read.status = reader.status();
            read.headers = reader.headers();
            break;
        case vemo::CHttpAnswerReader::Body:
            if (part.isEmpty() || read.heads != 1)
                std::abort();
            read.body += part;
            break;
        case vemo::CHttpAnswerReader::Finished:
            read.end = vemo::CHttpAnswerReader::Finished;
            return false;
        case vemo::CHttpAnswerReader::Broken:
            if (reader.error().isEmpty())
                std::abort();
            read.end = vemo::CHttpAnswerReader::Broken;
            return false;
        }
    }
}

TRead readInPieces(const QByteArray& bytes, int piece)
{
    vemo::CHttpAnswerReader reader;
    TRead read;
    for (int at = 0; at < bytes.size(); at += piece) {
        reader.add(bytes.mid(at, piece));
        if (!drain(reader, read))
            return read;
    }
    reader.closed();
    (void)drain(reader, read);
    return read;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    const TRead whole = readInPieces(bytes, std::max(1, bytes.size()));
    if (whole.heads > 1 || whole.body.size() > bytes.size() || whole.end == vemo::CHttpAnswerReader::NeedMore)
        std::abort();
    if (whole.heads == 1 && (whole.status < 200 || whole.status > 999))
        std::abort();
    int headBytes = 0;
    for (const auto& header : whole.headers)
        headBytes += header.first.size() + header.second.size();
    if (headBytes > vemo::kMaxHttpHeadBytes)
        std::abort();
    for (const int piece : {1, 7, 4096})
        if (!(readInPieces(bytes, piece) == whole))
            std::abort();
    return 0;
}
