// Reading an INI file in the form Qt's settings files take, without letting
// the file decide what gets built: every value is text (or, for a value of
// unquoted parts between commas, a list of texts), whatever it says.
//
// The form read: "[group]" lines, "key=value" lines, comments from ";" or
// "#" at the start of a line and from ";" outside quotes; keys with %XX and
// %UXXXX escapes, "\" read as "/", group "General" meaning none; values in
// UTF-8 with "..." quotes and the backslash escapes (\n, \t, \", \\, \xHH..,
// octal, a backslash before a line end continuing the line); unquoted values
// trimmed. A later key of the same name wins.
//
// The one "@" rule: a text beginning with "@@" loses its first "@" (the way
// settings writers escape a text that begins with "@"); every other text is
// taken as it stands. "@Invalid()", "@ByteArray(...)" and the like are
// plain text here, never an object or a missing value. The one exception
// is the binary form settings writers give a plain number (a float, a
// byte): "@Variant(" with a scalar number inside reads as that number;
// "@Variant(" with anything else inside stays text.
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

namespace vemo {

// How values beginning with "@" read: as text (kIniPlainText: the files
// whose values are all texts and numbers), or, for a settings file that
// also holds byte strings and geometry (kIniSettingsValues), with
// "@ByteArray(...)", "@Rect(x y w h)", "@Size(w h)" and "@Point(x y)" as
// those plain values and "@Invalid()" as no value, the way settings writers
// store them. Neither builds any other kind of object.
enum TIniValues : int { kIniPlainText, kIniSettingsValues };

class CIniText {
public:
    CIniText() = default;
    explicit CIniText(const QByteArray& bytes, TIniValues values = kIniPlainText) { parse(bytes, values); }

    // Replaces what was read with the entries of bytes.
    void parse(const QByteArray& bytes, TIniValues values = kIniPlainText);

    // The whole file at path when it is a regular file of at most maxBytes;
    // false, the entries cleared, when it is missing, too long or unreadable.
    [[nodiscard]] bool readFile(const QString& path, qint64 maxBytes, TIniValues values = kIniPlainText);

    // Keys are "group/key", or "key" outside any group.
    bool contains(const QString& key) const { return m_values.contains(key); }
    // A QString, a QStringList for a list, a number for a stored number, or
    // def when the key is missing;
    // the conversions of QVariant then apply as they would to a settings
    // file's value.
    QVariant value(const QString& key, const QVariant& def = QVariant()) const;
    int size() const { return int(m_values.size()); }
    // Whether a line was neither a group, a key with "=", a comment nor
    // blank, or a group's "]" was missing (as Qt's reader reports a format
    // error); what could be read is read all the same.
    bool damaged() const { return m_damaged; }
    const QHash<QString, QVariant>& values() const { return m_values; }

private:
    QHash<QString, QVariant> m_values;
    bool m_damaged = false;
};

// A text as a quoted INI value that CIniText (and Qt's settings reader) read
// back as the same text: quotes, backslashes and control characters escaped,
// a leading "@" doubled. UTF-8.
QByteArray iniQuotedText(const QString& text);

// How a settings file writes characters past ASCII: as UTF-8 (kIniUtf8), or
// as "\xHHHH" escapes in plain ASCII (kIniAsciiEscapes, the form of the
// files written without a text encoding).
enum TIniCharacters : int { kIniUtf8, kIniAsciiEscapes };

// The whole text of a settings file holding values, keys "group/key" or
// "key" (in [General]), in the form Qt's settings writer gives it: groups in
// order of name, keys in order within a group, each value in the form the
// settings reader takes back ("true", numbers, "@ByteArray(...)",
// "@Rect(...)", a list between commas, "@Variant(...)" for other objects).
QByteArray iniSettingsText(const QMap<QString, QVariant>& values, TIniCharacters characters);

// The entries of the INI file at path (at most maxBytes) into values: true,
// none, for a missing file; false, none, for one that is there but could
// not be read (a writer keeping its other keys must not write over it).
[[nodiscard]] bool readIniFileValues(const QString& path, qint64 maxBytes, TIniValues kind,
                                     QMap<QString, QVariant>& values);

// Writes that text to path through the replacing file: false, the previous
// file untouched (a read-only one refused), when any step fails; the
// reason is the thread's last replacement failure. With ownerOnly the file
// is left readable and writable by its owner only.
[[nodiscard]] bool writeIniSettingsFile(const QString& path, const QMap<QString, QVariant>& values,
                                        TIniCharacters characters, bool ownerOnly = false);

} // namespace vemo
