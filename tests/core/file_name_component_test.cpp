/*
 * Checks the two guards for file names that come from document or user text. safeFileNameComponent
 * turns any text into one usable path component, with a fallback when nothing is left, and
 * isPlainFileName only answers whether a name is already free of folder parts. Both are run on
 * wide strings and on QString, and one test builds real paths to see that the result stays in its
 * folder.
 */
#include "core/file_name_component.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>

#include <string>

namespace {

using vemo::isPlainFileName;
using vemo::safeFileNameComponent;

TEST(FileNameComponent, ReducesNamesToOneComponent)
{
    // Separators turn into underscores and leading dots are dropped: ../../etc/passwd passes
    // through .._.._etc_passwd to _.._etc_passwd. A trailing dot stays, and a name of only dots or
    // spaces gives the fallback.
    const struct {
        const wchar_t* name;
        const wchar_t* expected;
    } cases[] = {
        {L"Pencil", L"Pencil"},
        {L"鉛筆 ブラシ", L"鉛筆 ブラシ"},
        {L"../../etc/passwd", L"_.._etc_passwd"},
        {L"a/b\\c", L"a_b_c"},
        {L".hidden", L"hidden"},
        {L"...", L"Untitled"},
        {L"..", L"Untitled"},
        {L".", L"Untitled"},
        {L"", L"Untitled"},
        {L"   ", L"Untitled"},
        {L"  name  ", L"name"},
        {L"tab\there\nnew", L"tab_here_new"},
        {L"<img src=x>.kvp", L"<img src=x>.kvp"},
        {L"name.", L"name."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(safeFileNameComponent(c.name, L"Untitled"), c.expected) << c.name;
}

TEST(FileNameComponent, NulAndCharactersWithoutUtf8FormAreReplaced)
{
    std::wstring name = L"a";
    // The NUL is added as a single character because a plain literal would end at it.
    name += L'\0';
    name += static_cast<wchar_t>(0xD800);
    // One past the last Unicode code point. It needs a 32-bit wchar_t, as does the emoji in the
    // length test.
    name += static_cast<wchar_t>(0x110000);
    name += L"b";
    EXPECT_EQ(safeFileNameComponent(name, L"x"), L"a___b");
    // A lone surrogate in a QString must not pass through either.
    QString q = QStringLiteral("a");
    q += QChar(0xDC00);
    const QString out = safeFileNameComponent(q, QStringLiteral("x"));
    EXPECT_EQ(out.toUtf8(), QString::fromUtf8(out.toUtf8()).toUtf8());
    EXPECT_FALSE(out.contains(QChar(0xDC00)));
}

TEST(FileNameComponent, EmptyFallbackStillGivesAName)
{
    // The slash becomes an underscore, so the name is not empty and the fallback is not used. In
    // the next two cases the name vanishes, and the fallback goes through the same reduction: ../x
    // gives _x, and a fallback of .. leaves the final underscore.
    EXPECT_EQ(safeFileNameComponent(L"/", L""), L"_");
    EXPECT_EQ(safeFileNameComponent(L"..", L"../x"), L"_x");
    EXPECT_EQ(safeFileNameComponent(L"", L".."), L"_");
}

TEST(FileNameComponent, LongNamesAreCutAtWholeCharacters)
{
    const std::wstring ascii(500, L'a');
    EXPECT_EQ(safeFileNameComponent(ascii, L"x").size(), size_t(vemo::kMaxFileNameComponentBytes));
    // Three bytes each in UTF-8: 66 fit in 200 bytes.
    const std::wstring kana(100, L'あ');
    const QString cut = QString::fromStdWString(safeFileNameComponent(kana, L"x"));
    // 66 times 3 is 198 bytes; a 67th character would need 201, and cutting at byte 200 would
    // split it.
    EXPECT_EQ(cut.size(), 66);
    EXPECT_LE(cut.toUtf8().size(), vemo::kMaxFileNameComponentBytes);
    // Four bytes each: 50 fit exactly.
    const std::wstring emoji(60, static_cast<wchar_t>(0x1F600));
    EXPECT_EQ(safeFileNameComponent(emoji, L"x").size(), size_t(50));
}

TEST(FileNameComponent, ProposedPathStaysInItsFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char* name : {"../../escape", "/abs/path", "..", "a/../../b", "sub\\..\\..\\x"}) {
        // The extension is added after the reduction, so the length limit does not count it.
        const QString proposed = QDir(dir.path()).filePath(
            safeFileNameComponent(QString::fromUtf8(name), QStringLiteral("Untitled")) +
            QStringLiteral(".mlb"));
        // absolutePath is the parent folder of the proposed file, so a separator or .. left in the
        // name would make the two sides differ.
        EXPECT_EQ(QFileInfo(proposed).absolutePath(), QFileInfo(dir.path()).absoluteFilePath())
            << name;
    }
}

TEST(FileNameComponent, PlainFileNamesStayInTheirFolder)
{
    struct TCase {
        const wchar_t* name;
        bool plain;
    };
    // A leading dot is fine here although safeFileNameComponent strips it; what counts is whether
    // the name could lead to another folder.
    for (const TCase c : {TCase{L"marker.bs", true}, TCase{L".hidden", true}, TCase{L"", false},
                          TCase{L".", false}, TCase{L"..", false}, TCase{L"../x.bs", false},
                          TCase{L"a/b", false}, TCase{L"a\\b", false}, TCase{L"/abs", false}}) {
        const QString shown = QString::fromWCharArray(c.name);
        EXPECT_EQ(isPlainFileName(std::wstring(c.name)), c.plain) << shown.toStdString();
        EXPECT_EQ(isPlainFileName(shown), c.plain);
    }
}

} // namespace
