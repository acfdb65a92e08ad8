/*
 * Turns INI settings text into a flat map from "group/key" to values, and such a map back into
 * text. Reading runs from readFile to parse, which cuts the bytes into logical lines and has the
 * two sides of "=" unescaped separately; texts starting with "@" may then become typed values.
 * Writing runs from writeIniSettingsFile through iniSettingsText, which sorts keys into groups and
 * escapes names and values by different rules. The two directions share their conventions for "@",
 * backslashes, quotes and the General group, so a change to one side needs the matching change on
 * the other.
 */
#include "core/ini_text.h"

#include "core/replacing_file.h"

#include <QtCore/QDataStream>
#include <QtCore/QDateTime>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QPoint>
#include <QtCore/QRect>
#include <QtCore/QSize>
#include <QtCore/QTextCodec>

#include <cstring>

namespace vemo {

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t';
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// One logical line from pos: up to a line end or ";" outside quotes, a
// backslash taking the character after it (so a line end after one does
// not end the line). Sets equals to the first "=" outside quotes, or -1.
int lineEnd(const QByteArray& d, int pos, int& equals)
{
    // An open quote hides line ends as well, so a quote that is never closed carries the line on
    // to the end of the data.
    bool quoted = false;
    equals = -1;
    int i = pos;
    while (i < d.size()) {
        const char c = d[i];
        // The index returned is that of the terminator itself, which parse then handles. In
        // a="x;y";z the first ";" is hidden by the quotes, the line ends at the second one, and
        // equals is 1.
        if ((c == '\n' || c == '\r' || c == ';') && !quoted)
            return i;
        ++i;
        if (c == '=' && !quoted && equals < 0)
            equals = i - 1;
        else if (c == '"')
            quoted = !quoted;
        else if (c == '\\' && i < d.size()) {
            const char next = d[i++];
            // Two different line-end characters after a backslash are one line break. Without this
            // step the second would end the line that the backslash is meant to continue.
            if (i < d.size() && ((next == '\n' && d[i] == '\r') || (next == '\r' && d[i] == '\n')))
                ++i;
        }
    }
    return i;
}

// A key or group name: %XX and %UXXXX escapes, "\" as "/", trimmed.
QString unescapedKey(const QByteArray& d, int from, int to)
{
    while (from < to && isSpace(d[from]))
        ++from;
    while (to > from && isSpace(d[to - 1]))
        --to;
    QString out;
    // run is the start of the bytes not yet decoded. They are decoded as one stretch up to the
    // next escape, so that a UTF-8 character of several bytes is never split. In "a%20b" the "a"
    // is flushed, a space is added, and run moves on to the "b".
    int run = from;
    auto flush = [&](int end) {
        if (end > run)
            out += QString::fromUtf8(d.constData() + run, end - run);
    };
    for (int i = from; i < to;) {
        const char c = d[i];
        if (c == '\\') {
            flush(i);
            out += QLatin1Char('/');
            run = ++i;
        } else if (c == '%' && i + 6 <= to && d[i + 1] == 'U') {
            int v = 0;
            bool ok = true;
            for (int k = 2; k < 6; ++k) {
                const int h = hexValue(d[i + k]);
                ok = ok && h >= 0;
                v = v * 16 + (h < 0 ? 0 : h);
            }
            // A digit that is not hexadecimal leaves run where it was, so the "%" and the text
            // after it stay in the name unchanged.
            if (!ok) {
                ++i;
                continue;
            }
            flush(i);
            out += QChar(ushort(v));
            run = i += 6;
        } else if (c == '%' && i + 3 <= to && hexValue(d[i + 1]) >= 0 && hexValue(d[i + 2]) >= 0) {
            flush(i);
            out += QChar(ushort(hexValue(d[i + 1]) * 16 + hexValue(d[i + 2])));
            run = i += 3;
        } else {
            ++i;
        }
    }
    flush(to);
    return out;
}

QVariant storedNumber(const QString& text);

// Undoes the doubling that valueText and iniQuotedText apply to a text that begins with "@":
// "@@home" becomes "@home", while a single "@" stays.
QString withoutEscapeAt(QString text)
{
    if (text.startsWith(QLatin1String("@@")))
        text.remove(0, 1);
    return text;
}

// The plain values a settings writer stores under "@": a byte string,
// geometry or no value; invalid for any other text.
QVariant storedSettingsValue(const QString& text, bool& none)
{
    // An invalid result has two meanings, and none separates them: set, the file says that there
    // is no value; clear, the text is not a stored value and the caller keeps it as text.
    none = false;
    if (!text.startsWith(QLatin1Char('@')) || text.startsWith(QLatin1String("@@")))
        return QVariant();
    if (text == QLatin1String("@Invalid()")) {
        none = true;
        return QVariant();
    }
    if (!text.endsWith(QLatin1Char(')')))
        return QVariant();
    if (text.startsWith(QLatin1String("@ByteArray("))) {
        // The head is 11 characters and the closing bracket one more, hence 12. "@ByteArray(ab)"
        // has 14 characters, and the two from index 11 are the bytes.
        const QString inside = text.mid(11, text.size() - 12);
        QByteArray bytes;
        bytes.reserve(inside.size());
        for (QChar c : inside) {
            // A character above 0xFF cannot stand for one byte, so the whole value is left as
            // text.
            if (c.unicode() > 0xFF)
                return QVariant();
            bytes += char(c.unicode());
        }
        return QVariant(bytes);
    }
    struct TShape {
        const char* head;
        int numbers;
    };
    static const TShape kShapes[] = {{"@Rect(", 4}, {"@Size(", 2}, {"@Point(", 2}};
    for (const TShape& shape : kShapes) {
        const QString head = QLatin1String(shape.head);
        if (!text.startsWith(head))
            continue;
        // The numbers must be parted by exactly one space, since a second space makes an empty
        // part and the count no longer fits. "@Size(10 20)" has a head of 6 characters, and the 5
        // after it split into 10 and 20.
        const QStringList parts = text.mid(head.size(), text.size() - head.size() - 1).split(QLatin1Char(' '));
        if (parts.size() != shape.numbers)
            return QVariant();
        int v[4] = {0, 0, 0, 0};
        for (int i = 0; i < shape.numbers; ++i) {
            bool ok = false;
            v[i] = parts[i].toInt(&ok);
            if (!ok)
                return QVariant();
        }
        if (shape.numbers == 4)
            return QVariant(QRect(v[0], v[1], v[2], v[3]));
        return head == QLatin1String("@Size(") ? QVariant(QSize(v[0], v[1])) : QVariant(QPoint(v[0], v[1]));
    }
    return QVariant();
}

// A value: its text, a list of texts when unquoted commas split it, or a
// stored number (and, for settings values, the other stored plain values).
QVariant unescapedValue(const QByteArray& d, int from, int to, TIniValues values)
{
    bool list = false;
    QStringList parts;
    QString text = QLatin1String(""); // empty, never null: the key is there
    bool quoted = false;
    int quotedEnd = 0; // spaces up to here came from inside quotes
    // Drops trailing blanks that stood outside quotes. For a quoted "a " followed by two more
    // blanks, text grows to 4 characters while quotedEnd is 2, so only the outer two go.
    auto chop = [&]() {
        while (text.size() > quotedEnd && (text.back() == QLatin1Char(' ') || text.back() == QLatin1Char('\t')))
            text.chop(1);
    };
    int i = from;
    while (i < to && isSpace(d[i]))
        ++i;
    while (i < to) {
        const char c = d[i];
        if (c == '\\') {
            if (++i >= to)
                break;
            const char e = d[i++];
            switch (e) {
            case 'a': text += QChar(7); break;
            case 'b': text += QChar(8); break;
            case 'f': text += QChar(12); break;
            case 'n': text += QChar(10); break;
            case 'r': text += QChar(13); break;
            case 't': text += QChar(9); break;
            case 'v': text += QChar(11); break;
            case '"': case '\'': case '?': case '\\': text += QLatin1Char(e); break;
            case 'x': {
                unsigned v = 0;
                // Takes every hex digit that follows and keeps the low 16 bits. Since the length
                // is open, a writer must also escape a real hex digit that comes right after such
                // an escape.
                while (i < to && hexValue(d[i]) >= 0)
                    v = ((v << 4) | unsigned(hexValue(d[i++]))) & 0xFFFFu;
                text += QChar(ushort(v));
                break;
            }
            case '\n': case '\r':
                // An escaped line end adds nothing to the value, which simply goes on in the next
                // line.
                if (i < to && (d[i] == '\n' || d[i] == '\r') && d[i] != e)
                    ++i;
                break;
            default:
                if (e >= '0' && e <= '7') {
                    unsigned v = unsigned(e - '0');
                    // Octal digits are read the same open-ended way: \101 gives 65, the letter A.
                    while (i < to && d[i] >= '0' && d[i] <= '7')
                        v = ((v << 3) | unsigned(d[i++] - '0')) & 0xFFFFu;
                    text += QChar(ushort(v));
                }
                break; // any other escaped character is dropped
            }
        } else if (c == '"') {
            ++i;
            quoted = !quoted;
            quotedEnd = text.size();
        } else if (c == ',' && !quoted) {
            // Each part is trimmed by itself, and quotedEnd starts again at 0 because it is an
            // index into the new text. Parts remain plain texts even if they look like a stored
            // number, and a trailing comma gives an empty last part.
            chop();
            list = true;
            parts << withoutEscapeAt(text);
            text = QLatin1String("");
            quotedEnd = 0;
            ++i;
            while (i < to && isSpace(d[i]))
                ++i;
        } else {
            // Plain bytes are gathered up to the next special one and decoded together, which
            // keeps multi-byte characters whole.
            int j = i + 1;
            while (j < to && d[j] != '\\' && d[j] != '"' && !(d[j] == ',' && !quoted))
                ++j;
            text += QString::fromUtf8(d.constData() + i, j - i);
            i = j;
        }
    }
    chop();
    if (list) {
        parts << withoutEscapeAt(text);
        return parts;
    }
    // The typed forms are tried while a doubled "@" is still in place. If it were removed first,
    // the escaped text "@@Variant(...)" would be taken for a stored number.
    const QVariant number = storedNumber(text);
    if (number.isValid())
        return number;
    if (values == kIniSettingsValues) {
        bool none = false;
        const QVariant stored = storedSettingsValue(text, none);
        if (stored.isValid() || none)
            return stored;
    }
    return QVariant(withoutEscapeAt(text));
}

// The numbers settings writers store in binary form ("@Variant(" + type
// + value + ")", big-endian, type numbers as the old stream form has them).
// Only these scalar types are decoded; no object of any other kind is
// built from a file.
QVariant storedNumber(const QString& text)
{
    if (!text.startsWith(QLatin1String("@Variant(")) || !text.endsWith(QLatin1Char(')')))
        return QVariant();
    QByteArray b;
    for (int i = 9; i + 1 < text.size(); ++i) {
        if (text[i].unicode() > 0xFF)
            return QVariant();
        b += char(text[i].unicode());
    }
    // Four bytes of type and at least one of value are needed before the type is read below.
    if (b.size() < 5)
        return QVariant();
    // Reads the n value bytes behind the type, high byte first. It does not check the length, so
    // it may run only after the size test in the loop.
    auto be = [&](int n) {
        quint64 v = 0;
        for (int i = 0; i < n; ++i)
            v = (v << 8) | uchar(b[4 + i]);
        return v;
    };
    const quint64 type = (quint64(uchar(b[0])) << 24) | (uchar(b[1]) << 16) | (uchar(b[2]) << 8) | uchar(b[3]);
    struct TScalar {
        quint64 type;
        int bytes;
    };
    static const TScalar kScalars[] = {{1, 1}, {2, 4}, {3, 4}, {4, 8}, {5, 8}, {6, 8}, {129, 8},
                                       {130, 2}, {131, 1}, {132, 8}, {133, 2}, {134, 1}, {135, 4}};
    for (const TScalar& s : kScalars) {
        if (s.type != type)
            continue;
        // The length must match exactly. The bytes 00 00 00 02 00 00 00 07 are type 2 with four
        // value bytes and give the int 7; one byte more or less and the text stays text.
        if (b.size() != 4 + s.bytes)
            return QVariant();
        const quint64 v = be(s.bytes);
        switch (type) {
        case 1: return QVariant(v != 0);
        case 2: return QVariant(int(qint32(quint32(v))));
        case 3: return QVariant(uint(v));
        case 4: case 129: return QVariant(qlonglong(v));
        case 5: case 132: return QVariant(qulonglong(v));
        case 6: { double d; quint64 u = v; std::memcpy(&d, &u, 8); return QVariant(d); }
        // The value passes through the narrow signed type so that its sign survives: FF FE gives
        // -2, where a direct conversion would give 65534.
        case 130: return QVariant(int(qint16(quint16(v))));
        case 131: return QVariant(int(qint8(quint8(v))));
        case 135: { float f; quint32 u = quint32(v); std::memcpy(&f, &u, 4); return QVariant(double(f)); }
        // Reached by the table's types without a case of their own, 133 and 134, which are read as
        // unsigned numbers.
        default: return QVariant(uint(v));
        }
    }
    return QVariant();
}

} // namespace

// Damage is noted but does not stop the reading, so the lines around it still count. When a key
// comes twice in a group, the later value replaces the earlier one. The text "[a]", then "b=1",
// stores "1" under "a/b".
void CIniText::parse(const QByteArray& d, TIniValues values)
{
    m_values.clear();
    m_damaged = false;
    QString group;
    int pos = 0;
    while (pos < d.size()) {
        const char c = d[pos];
        if (c == '\n' || c == '\r' || isSpace(c)) {
            ++pos;
            continue;
        }
        // The rest of a line after an unquoted ";" also arrives here, because lineEnd stops at
        // that character. Quotes and backslashes mean nothing in a comment, so it ends at the
        // first line end.
        if (c == ';') {
            while (pos < d.size() && d[pos] != '\n' && d[pos] != '\r')
                ++pos;
            continue;
        }
        int equals = -1;
        const int end = lineEnd(d, pos, equals);
        if (c == '[') {
            int close = d.indexOf(']', pos + 1);
            // A "]" found only in a later line does not belong to this header. The name then
            // reaches to the end of the line and the text counts as damaged.
            if (close < 0 || close > end) {
                close = end;
                m_damaged = true;
            }
            const QString name = unescapedKey(d, pos + 1, close);
            // Keys under [General] have no group prefix, so a group really named General needs the
            // spelling [%General], which iniSettingsText writes for it.
            if (name.compare(QLatin1String("general"), Qt::CaseInsensitive) == 0)
                group.clear();
            else if (name.compare(QLatin1String("%general"), Qt::CaseInsensitive) == 0)
                group = QStringLiteral("General/");
            else
                group = name.isEmpty() ? QString() : name + QLatin1Char('/');
        } else if (equals < 0) {
            // Text without "=" stores nothing. A line that begins with "=" is passed over too, but
            // without the mark.
            m_damaged = true;
        } else if (equals > pos) {
            const QString key = unescapedKey(d, pos, equals);
            if (!key.isEmpty()) {
                m_values.insert(group + key, unescapedValue(d, equals + 1, end, values));
            }
        }
        // The terminator is left for the next round, which skips a line end or reads ";" as a
        // comment. The + 1 keeps the loop moving in any case.
        pos = end > pos ? end : pos + 1;
    }
}

bool CIniText::readFile(const QString& path, qint64 maxBytes, TIniValues values)
{
    // Cleared before the checks, so a failed read leaves an empty object and not the values of an
    // earlier file.
    m_values.clear();
    m_damaged = false;
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > maxBytes)
        return false;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // One byte more than allowed is asked for, so that a file that grew after the size check is
    // noticed instead of being cut at the limit.
    const QByteArray bytes = f.read(maxBytes + 1);
    if (bytes.size() > maxBytes || f.error() != QFileDevice::NoError)
        return false;
    parse(bytes, values);
    return true;
}

QVariant CIniText::value(const QString& key, const QVariant& def) const
{
    // def stands in only for a missing key. A key stored as having no value gives an invalid
    // QVariant instead.
    return m_values.value(key, def);
}

QByteArray iniQuotedText(const QString& text)
{
    QByteArray out = "\"";
    bool afterHex = false;
    if (text.startsWith(QLatin1Char('@')))
        out += '@';
    // Works on whole code points, so a character outside the 16-bit range becomes one UTF-8
    // sequence and not two halves. The quotes around the result let ";", ",", "=" and blanks at
    // the ends pass unescaped.
    const std::u32string wide = text.toStdU32String();
    for (char32_t c : wide) {
        const bool wasHex = afterHex;
        afterHex = false;
        if (c == U'"' || c == U'\\') {
            out += '\\';
            out += char(c);
        } else if (c == U'\n') {
            out += "\\n";
        } else if (c == U'\r') {
            out += "\\r";
        } else if (c == U'\t') {
            // After a hex escape, a following hex digit is escaped as well: character 1 and then
            // "b" come out as \x1\x62. The test below 0x80 comes before the cast to char, which
            // would turn U+0141 into 0x41, the digit "A".
            out += "\\t";
        } else if (c < 0x20 || c == 0x7F || (wasHex && c < 0x80 && hexValue(char(c)) >= 0)) {
            out += "\\x" + QByteArray::number(uint(c), 16);
            afterHex = true;
        } else {
            out += QString::fromUcs4(&c, 1).toUtf8();
        }
    }
    return out + '"';
}

namespace {

const char kHexDigits[] = "0123456789ABCDEF";

// A key or group name: letters, digits, "_", "-" and "." as they are, "/"
// as "\", the rest as %XX or %UXXXX.
void appendEscapedKey(const QString& key, QByteArray& out)
{
    // Goes by UTF-16 units, so a character made of two units becomes two %U escapes, which
    // unescapedKey puts together again. U+00E9 gives %E9 and U+20AC gives %U20AC.
    for (const QChar qc : key) {
        uint c = qc.unicode();
        if (c == '/') {
            out += '\\';
        } else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'
                   || c == '-' || c == '.') {
            out += char(c);
        } else if (c <= 0xFF) {
            out += '%';
            out += kHexDigits[c / 16];
            out += kHexDigits[c % 16];
        } else {
            out += "%U";
            char hex[4];
            for (int i = 3; i >= 0; --i, c >>= 4)
                hex[i] = kHexDigits[c % 16];
            out.append(hex, 4);
        }
    }
}

// One value text: control characters, quotes and backslashes escaped, a
// hex escape followed by a hex digit kept apart by escaping that digit too,
// quotes around it when it holds ";", "," or "=" or starts or ends with a
// space. Byte strings and objects stay one byte per character.
void appendEscapedText(const QString& text, QByteArray& out, TIniCharacters characters)
{
    static QTextCodec* const utf8 = QTextCodec::codecForName("UTF-8");
    const bool useCodec = characters == kIniUtf8 && utf8 && !text.startsWith(QLatin1String("@ByteArray("))
                          && !text.startsWith(QLatin1String("@Variant("));
    bool needsQuotes = false;
    bool escapeNextIfDigit = false;
    // out already holds the key and any earlier list parts, so the quote test and the insertion
    // below must count from here.
    const int start = out.size();
    const QChar* unicode = text.unicode();
    for (int i = 0; i < text.size(); ++i) {
        const uint c = unicode[i].unicode();
        if (c == ';' || c == ',' || c == '=')
            needsQuotes = true;
        if (escapeNextIfDigit && ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) {
            out += "\\x" + QByteArray::number(c, 16);
            // Leaves the flag set, so a whole run of hex digits is escaped: character 1 followed
            // by "ab" gives \x1\x61\x62.
            continue;
        }
        escapeNextIfDigit = false;
        switch (c) {
        case '\0':
            out += "\\0";
            // The reader takes further octal digits after \0, so a digit that follows must not
            // stand there plainly.
            escapeNextIfDigit = true;
            break;
        case '\a':
            out += "\\a";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\v':
            out += "\\v";
            break;
        case '"':
        case '\\':
            out += '\\';
            out += char(c);
            break;
        default:
            if (c <= 0x1F || (c >= 0x7F && !useCodec)) {
                out += "\\x" + QByteArray::number(c, 16);
                escapeNextIfDigit = true;
            } else if (useCodec) {
                // One UTF-16 unit at a time, as earlier versions wrote it.
                out += utf8->fromUnicode(&unicode[i], 1);
            } else {
                // Without the codec only 0x20 to 0x7E get here, since higher characters were
                // turned into hex escapes above.
                out += char(c);
            }
        }
    }
    // Unquoted, a ";" would end the line, a "," would split the value into a list, and spaces at
    // the ends would be trimmed on reading. The size comparison keeps at() off an empty text.
    if (needsQuotes || (start < out.size() && (out.at(start) == ' ' || out.at(out.size() - 1) == ' '))) {
        out.insert(start, '"');
        out += '"';
    }
}

// A value as the text the reader takes back as that value.
QString valueText(const QVariant& v)
{
    switch (v.userType()) {
    case QMetaType::UnknownType:
        return QStringLiteral("@Invalid()");
    case QMetaType::QByteArray: {
        const QByteArray a = v.toByteArray();
        // The length is passed along, so zero bytes inside the array are kept.
        return QLatin1String("@ByteArray(") + QLatin1String(a.constData(), a.size()) + QLatin1Char(')');
    }
    case QMetaType::QString:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Bool:
    case QMetaType::Double:
    case QMetaType::QKeySequence: {
        QString text = v.toString();
        if (text.contains(QChar::Null))
            text = QLatin1String("@String(") + text + QLatin1Char(')');
        else if (text.startsWith(QLatin1Char('@')))
            text.prepend(QLatin1Char('@'));
        return text;
    }
    case QMetaType::QRect: {
        const QRect r = v.toRect();
        return QString::asprintf("@Rect(%d %d %d %d)", r.x(), r.y(), r.width(), r.height());
    }
    case QMetaType::QSize: {
        const QSize s = v.toSize();
        return QString::asprintf("@Size(%d %d)", s.width(), s.height());
    }
    case QMetaType::QPoint: {
        const QPoint p = v.toPoint();
        return QString::asprintf("@Point(%d %d)", p.x(), p.y());
    }
    default: {
        const bool dateTime = v.userType() == QMetaType::QDateTime;
        QByteArray a;
        {
            QDataStream s(&a, QIODevice::WriteOnly);
            // The version decides the layout and type numbers of the bytes, so it is fixed here
            // and does not follow the Qt in use. storedNumber expects the numbers of the old form.
            s.setVersion(dateTime ? QDataStream::Qt_5_6 : QDataStream::Qt_4_0);
            s << v;
        }
        return QLatin1String(dateTime ? "@DateTime(" : "@Variant(") + QLatin1String(a.constData(), a.size())
               + QLatin1Char(')');
    }
    }
}

// Each element is escaped and quoted by itself, so only the joining commas remain outside quotes.
// The elements "a,b" and "c" come out as "a,b", c and are read back as two. An empty list is
// written like a missing value.
void appendValue(const QVariant& v, QByteArray& out, TIniCharacters characters)
{
    // A list of one stays one object, so that it reads back as a list.
    if (v.userType() == QMetaType::QStringList
        || (v.userType() == QMetaType::QVariantList && v.toList().size() != 1)) {
        const QVariantList list = v.toList();
        if (list.isEmpty()) {
            out += "@Invalid()";
            return;
        }
        for (int i = 0; i < list.size(); ++i) {
            if (i != 0)
                out += ", ";
            appendEscapedText(valueText(list[i]), out, characters);
        }
        return;
    }
    appendEscapedText(valueText(v), out, characters);
}

} // namespace

QByteArray iniSettingsText(const QMap<QString, QVariant>& values, TIniCharacters characters)
{
    // Group -> its keys, each in order of name.
    QMap<QString, QMap<QString, QVariant>> groups;
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        // Only the first "/" parts group and key: "a/b/c" goes to group "a" as "b/c", which is
        // written as b\c. The sorted maps make equal values give equal text, with the keys that
        // have no group first.
        const int slash = it.key().indexOf(QLatin1Char('/'));
        const QString group = slash < 0 ? QString() : it.key().left(slash);
        groups[group].insert(slash < 0 ? it.key() : it.key().mid(slash + 1), it.value());
    }
    QByteArray out;
    for (auto g = groups.constBegin(); g != groups.constEnd(); ++g) {
        QByteArray head;
        appendEscapedKey(g.key(), head);
        if (head.isEmpty())
            head = "[General]";
        else if (head.compare("general", Qt::CaseInsensitive) == 0)
            head = "[%General]";
        else
            head = '[' + head + ']';
        if (g != groups.constBegin())
            out += '\n';
        out += head + '\n';
        for (auto k = g.value().constBegin(); k != g.value().constEnd(); ++k) {
            appendEscapedKey(k.key(), out);
            out += '=';
            appendValue(k.value(), out, characters);
            out += '\n';
        }
    }
    return out;
}

bool readIniFileValues(const QString& path, qint64 maxBytes, TIniValues kind, QMap<QString, QVariant>& values)
{
    values.clear();
    CIniText ini;
    // A missing file counts as success with no values, while one that is there but too large or
    // unreadable gives false. Damaged text still gives true with whatever could be read.
    if (!ini.readFile(path, maxBytes, kind))
        return !QFileInfo::exists(path);
    for (auto it = ini.values().constBegin(); it != ini.values().constEnd(); ++it)
        values.insert(it.key(), it.value());
    return true;
}

bool writeIniSettingsFile(const QString& path, const QMap<QString, QVariant>& values, TIniCharacters characters,
                          bool ownerOnly)
{
    const QByteArray text = iniSettingsText(values, characters);
    CReplacingFile file;
    file.setOwnerOnly(ownerOnly);
    // The chain reaches commit only after begin and the whole write have succeeded, so text
    // written in part does not replace the settings file.
    return file.begin(path.toStdWString()) && file.write(text.constData(), size_t(text.size())) && file.commit();
}

} // namespace vemo
