/*
 * Writes and reads the text lines of the channel, in both directions. The readers first bound the
 * length and the bytes, then match the words, and let a number or address through only if writing
 * it again would give the same text. A result reaches the caller's object only on success, so a
 * refused line leaves it untouched.
 */
#include "web/page_host_message.h"

#include <QtCore/QList>

namespace vemo {

namespace {

// A decimal number of digits alone, at most max, written as the host writes
// it: no leading zero, so that a line read is the very line written again.
bool decimal(const QByteArray& text, quint64 max, quint64* value)
{
    // Twenty digits are the length of the largest 64-bit value; "0" passes, "07" does not.
    if (text.isEmpty() || text.size() > 20 || (text.size() > 1 && text[0] == '0'))
        return false;
    // toULongLong would also take a plus sign or leading blanks, so the digits are checked first.
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    bool ok = false;
    const quint64 v = text.toULongLong(&ok);
    if (!ok || v > max)
        return false;
    *value = v;
    return true;
}

// An address as the host encodes it: absolute, valid, and written the way
// QUrl writes it again, so that no byte of it was read loosely.
bool encodedUrl(const QByteArray& text, QUrl* url)
{
    const QUrl parsed = QUrl::fromEncoded(text, QUrl::StrictMode);
    if (!parsed.isValid() || parsed.isRelative() || parsed.toEncoded() != text)
        return false;
    *url = parsed;
    return true;
}

} // namespace

bool parsePageHostLine(const QByteArray& line, TPageHostMessage* message)
{
    // The newline is already gone here: 4095 bytes and the newline make the full 4096.
    if (line.isEmpty() || line.size() >= kMaxPageHostLine)
        return false;
    for (const char c : line) {
        // Where char is signed, bytes from 0x80 up are negative and fail the first test; where it
        // is unsigned, they fail the second.
        if (c < 0x20 || c > 0x7e)
            return false;
    }
    // split keeps empty parts, so a doubled or trailing blank gives an extra, empty word, and no
    // message matches.
    const QList<QByteArray> words = line.split(' ');
    const QByteArray& word = words.first();
    TPageHostMessage m;
    quint64 number = 0;
    if (word == "beat" && words.size() == 1) {
        m.kind = TPageHostMessage::Beat;
    } else if (word == "window" && words.size() == 2 && decimal(words[1], 0xffffffffu, &number) && number != 0) {
        m.kind = TPageHostMessage::Window;
        m.window = number;
    } else if (word == "loaded" && words.size() == 2 && (words[1] == "0" || words[1] == "1")) {
        m.kind = TPageHostMessage::Loaded;
        m.ok = words[1] == "1";
    } else if (word == "brush" && words.size() == 3 && decimal(words[1], 0x7fffffff, &number) &&
               encodedUrl(words[2], &m.url)) {
        m.kind = TPageHostMessage::Brush;
        m.id = int(number);
    } else if (word == "link" && words.size() == 2 && encodedUrl(words[1], &m.url)) {
        m.kind = TPageHostMessage::Link;
    } else if (word == "close" && words.size() == 1) {
        m.kind = TPageHostMessage::Close;
    } else {
        return false;
    }
    *message = m;
    return true;
}

QByteArray pageHostLine(const TPageHostMessage& message)
{
    QByteArray line;
    switch (message.kind) {
    case TPageHostMessage::Beat:
        line = "beat";
        break;
    case TPageHostMessage::Window:
        line = "window " + QByteArray::number(message.window);
        break;
    case TPageHostMessage::Loaded:
        line = message.ok ? "loaded 1" : "loaded 0";
        break;
    case TPageHostMessage::Brush:
        line = "brush " + QByteArray::number(message.id) + ' ' + message.url.toEncoded();
        break;
    case TPageHostMessage::Link:
        line = "link " + message.url.toEncoded();
        break;
    case TPageHostMessage::Close:
        line = "close";
        break;
    }
    return line + '\n';
}

QByteArray pageHostPageLine(const QUrl& page)
{
    const QByteArray line = "page " + page.toEncoded() + '\n';
    // The size counts the newline, so a line of exactly 4096 passes, which the reader sees as
    // 4095.
    return line.size() > kMaxPageHostLine ? QByteArray() : line;
}

bool parsePageHostPageLine(const QByteArray& line, QUrl* page)
{
    if (!line.startsWith("page ") || line.size() >= kMaxPageHostLine)
        return false;
    for (const char c : line) {
        if (c < 0x20 || c > 0x7e)
            return false;
    }
    // Drops the five bytes of "page "; a blank further on fails, since an encoded address holds
    // none.
    return encodedUrl(line.mid(5), page);
}

QByteArray pageHostShowLine() { return QByteArrayLiteral("show\n"); }

} // namespace vemo
