// The plain INI reader: Qt's written forms read as Qt reads them, except
// that no value ever turns into an object or a missing value, and any text
// written by iniQuotedText comes back as it went in.
#include "core/ini_text.h"

#include <QtCore/QFile>
#include <QtCore/QPoint>
#include <QtCore/QRect>
#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

using namespace vemo;

TEST(IniText, ReadsTheFormsSettingsFilesTake)
{
    // One text holds all the forms, so they are also checked side by side. Backslashes are doubled
    // for C++, and the reader sees single ones. Keys before the first section and keys under
    // [General] are both looked up without a group, as top and root show.
    const CIniText ini(QByteArray("; comment\n"
                                  "top=1\n"
                                  "[General]\n"
                                  "root=  spaced out  \n"
                                  "[0]\n"
                                  "name=\"quoted, with \\\"escapes\\\"\\n\\x41\\101\" ; trailing comment\n"
                                  "list=a, b ,c\n"
                                  "at=@@double\n"
                                  "invalid=@Invalid()\n"
                                  "pixmap=@Variant(\\0\\0\\0\\x44\\0\\0\\0\\x1)\n"
                                  "float=@Variant(\\0\\0\\0\\x87?\\xc0\\0\\0)\n"
                                  "byte=@Variant(\\0\\0\\0\\x86\\x41)\n"
                                  "cont=one\\\ntwo\n"
                                  "utf8=\xe6\x9c\xb1\n"
                                  "[a%20b]\n"
                                  "k%3D=v\r\n"
                                  "later=1\nlater=2\n"));
    struct TCase {
        const char* key;
        QVariant value;
    };
    // In name, \x41 and \101 are the hex and octal forms of A. Unquoted commas make a trimmed
    // list, a doubled @ stands for one, a backslash at the line end joins two lines, and of two
    // equal keys the later wins. The float is decoded from its last four bytes, 3F C0 00 00 with ?
    // as 3F, which is 1.5. The pixmap stays text with its escapes decoded; its length of 18 is
    // given because it contains NULs.
    const TCase cases[] = {
        {"top", QStringLiteral("1")},
        {"root", QStringLiteral("spaced out")},
        {"0/name", QStringLiteral("quoted, with \"escapes\"\nAA")},
        {"0/list", QStringList{"a", "b", "c"}},
        {"0/at", QStringLiteral("@double")},
        {"0/invalid", QStringLiteral("@Invalid()")},
        {"0/pixmap", QString::fromLatin1("@Variant(\0\0\0\x44\0\0\0\x1)", 18)},
        {"0/float", 1.5},
        {"0/byte", 0x41u},
        {"0/cont", QStringLiteral("onetwo")},
        {"0/utf8", QString::fromUtf8("\xe6\x9c\xb1")},
        {"a b/k=", QStringLiteral("v")},
        {"a b/later", QStringLiteral("2")},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.key);
        ASSERT_TRUE(ini.contains(QString::fromLatin1(c.key)));
        EXPECT_EQ(ini.value(QString::fromLatin1(c.key)), c.value);
    }
    EXPECT_FALSE(ini.damaged());
    EXPECT_FALSE(ini.contains(QStringLiteral("0/missing")));
    // The default comes back with its own type and only when the key is absent; a key holding
    // @Invalid() yields that text instead.
    EXPECT_EQ(ini.value(QStringLiteral("0/missing"), 7), QVariant(7));
}

TEST(IniText, DamageIsWhatQtCallsAFormatError)
{
    struct TCase {
        const char* text;
        bool damaged;
    };
    // A section header without its closing bracket and a line without an equals sign count as
    // damage. An empty key, a quote left open, blank lines and comments do not.
    const TCase cases[] = {
        {"[0]\nname=a\n[1\nname=b\n", true}, {"[0]\nname=a\njunk\n", true}, {"\x01\x02garbage", true},
        {"=x\n", false}, {"[0]\nname=\"open\n", false}, {"[0]\n  \n;c\nk=v\n", false},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(CIniText(QByteArray(c.text)).damaged(), c.damaged) << c.text;
    // What could be read is read.
    EXPECT_EQ(CIniText(QByteArray("[0]\nname=a\n[1\nname=b\n")).value(QStringLiteral("1/name")), QVariant("b"));
}

TEST(IniText, QuotedTextComesBackAsItWentIn)
{
    // Each text would change if written bare: a leading @ starts a special form, a comma makes a
    // list, a semicolon starts a comment, and outer spaces are trimmed. The control character
    // followed by 1f checks that hex digits after an escape are not read as part of it. The last
    // entry is a null string, which Qt compares as equal to an empty one.
    const QString texts[] = {
        QStringLiteral("@"), QStringLiteral("@@"), QStringLiteral("@@double"), QStringLiteral("@Invalid()"),
        QStringLiteral("@Variant(\\0\\0\\0\\x87?\\xc0\\0\\0)"), QStringLiteral("@ByteArray(x)"),
        QStringLiteral("a=b;c # d"), QStringLiteral("line\nbreak\r\ttab"), QStringLiteral(" spaces "),
        QStringLiteral("comma, list"), QStringLiteral("\"quotes\" and \\"), QString::fromUtf8("\xe6\x9c\xb1 \xf0\x9f\x8e\xa8"),
        QString::fromLatin1("\x01" "1f\x7f" "a", 5), QString(),
    };
    QTemporaryDir dir;
    int n = 0;
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        // iniQuotedText supplies the quotes itself, so its result goes straight after the equals
        // sign.
        const QByteArray file = "[0]\nname=" + iniQuotedText(text) + "\n";
        EXPECT_EQ(CIniText(file).value(QStringLiteral("0/name")), QVariant(text));
        // Qt's own reader, which older versions of the program used, agrees.
        // A file of its own per text: Qt keeps what it read of a file and
        // reads it again only when its size or time (in milliseconds) moved,
        // so a rewrite of the same size would read back the text before.
        QFile f(dir.filePath(QStringLiteral("t%1.ini").arg(++n)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(file);
        // Closing flushes the text to disk before QSettings opens the same file by name.
        f.close();
        QSettings qt(f.fileName(), QSettings::IniFormat);
        // The codec has to be set before the first value is read, or the UTF-8 bytes would not be
        // decoded as such.
        qt.setIniCodec("UTF-8");
        EXPECT_EQ(qt.value(QStringLiteral("0/name")).toString(), text);
    }
}

// The settings writer gives the file Qt's own settings writer gave it, byte
// for byte, in both character forms: earlier files and earlier versions of
// the program read the same text.
TEST(IniText, SettingsTextIsQtsWritersText)
{
    // A QMap hands out its keys in sorted order, so both writers get the same entries in the same
    // order.
    QMap<QString, QVariant> values;
    values.insert(QStringLiteral("top"), 1);
    // Qt writes keys without a group under [General], so a real group of that name, in either
    // case, needs a different header to stay apart from top.
    values.insert(QStringLiteral("General/x"), QStringLiteral("general group"));
    values.insert(QStringLiteral("general/y"), true);
    values.insert(QStringLiteral("main/geometry2"), QByteArray("\x01\xd9\xd0\xcb\0\x03\0\0\0\0\x07\x80,=;\"\\ ", 20));
    values.insert(QStringLiteral("main/flag"), false);
    values.insert(QStringLiteral("main/size"), 12.5);
    values.insert(QStringLiteral("main/whole"), 30.0);
    values.insert(QStringLiteral("main/small"), 1e-7);
    values.insert(QStringLiteral("main/float"), QVariant(1.5f));
    values.insert(QStringLiteral("main/big"), qint64(1) << 40);
    // Rectangles, sizes and points each have a text form of their own that starts with @, and so
    // does the invalid value below.
    values.insert(QStringLiteral("main/box"), QRect(-1, 2, 300, 4));
    values.insert(QStringLiteral("main/side"), QSize(5, 6));
    values.insert(QStringLiteral("main/at"), QPoint(7, -8));
    values.insert(QStringLiteral("main/none"), QVariant());
    values.insert(QStringLiteral("mru/files"), QStringList{"/a b.kvp", "@x", "c,d"});
    // A list with one entry or none has no comma to show that it is a list, so both are checked
    // besides the longer one.
    values.insert(QStringLiteral("mru/one"), QStringList{"only"});
    values.insert(QStringLiteral("mru/empty"), QStringList());
    values.insert(QStringLiteral("mru/mixed"), QVariantList{1, QStringLiteral("two")});
    values.insert(QStringLiteral("text/at"), QStringLiteral("@Variant(not one)"));
    values.insert(QStringLiteral("text/spaces"), QStringLiteral(" padded "));
    // The literal is split after \x7f because a C++ hex escape takes in every hex digit that
    // follows, and ab would become part of it.
    values.insert(QStringLiteral("text/escapes"), QStringLiteral("tab\there\nline \"q\" back\\slash \x01\x7f""ab"));
    values.insert(QStringLiteral("text/nul"), QString(QChar(0)) + QStringLiteral("1f"));
    // A Latin-1 letter, a CJK character and one beyond 16 bits, which QString holds as a surrogate
    // pair. These are where the UTF-8 and the escaped form differ.
    values.insert(QStringLiteral("text/wide"), QStringLiteral("J\u00fcrgen \u7d75 \U0001F58C"));
    values.insert(QStringLiteral("text/empty"), QString());
    // Only the first slash separates group from key; the second belongs to the key and has to be
    // escaped, as do the space, = and %.
    values.insert(QStringLiteral("key with/space=and%/sub/key"), QStringLiteral("v"));
    values.insert(QStringLiteral("\u00e9t\u00e9/\u7d75"), 3);
    // Text order puts group 10 before group 2, so sorting the groups as numbers would change the
    // output.
    values.insert(QStringLiteral("0/id"), QStringLiteral("file_new"));
    values.insert(QStringLiteral("10/id"), QStringLiteral("file_open"));
    values.insert(QStringLiteral("2/id"), QStringLiteral("file_save"));

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const TIniCharacters characters : {kIniUtf8, kIniAsciiEscapes}) {
        // Each character form has its own file, so the second pass does not merge with what
        // QSettings wrote in the first.
        const QString file = dir.filePath(QStringLiteral("qt%1.ini").arg(int(characters)));
        {
            QSettings qt(file, QSettings::IniFormat);
            // Without a codec, QSettings writes characters outside ASCII as escapes, which is the
            // form kIniAsciiEscapes must match.
            if (characters == kIniUtf8)
                qt.setIniCodec("UTF-8");
            for (auto it = values.constBegin(); it != values.constEnd(); ++it)
                qt.setValue(it.key(), it.value());
            // QSettings may hold changes back, so sync forces the write, and the status is checked
            // after it to catch a write error.
            qt.sync();
            ASSERT_EQ(qt.status(), QSettings::NoError);
        }
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray expected = f.readAll();
        const QByteArray written = iniSettingsText(values, characters);
        // std::string compares all bytes, NULs included, and prints readable text on a mismatch.
        EXPECT_EQ(written.toStdString(), expected.toStdString()) << int(characters);
    }
    // With no values there is no output at all, not even a [General] header.
    EXPECT_EQ(iniSettingsText({}, kIniUtf8), QByteArray());
}
