/*
 * Checks path helpers against literal wide strings: splitting a path, swapping its extension,
 * lower-casing, and numbering a name that is taken. The numbering test creates real files in a
 * temporary directory, since its answers depend on what exists on disk; the table-driven cases
 * create none.
 */
#include "core/path_helpers.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

namespace {

TEST(PathHelpers, NameExtAndReplace)
{
    struct Case { const wchar_t* path; const wchar_t* name; const wchar_t* ext; const wchar_t* png; };
    // Only a dot in the last component counts: the one in v1.2 gives README no extension, so
    // replacement leaves that path unchanged.
    const Case cases[] = {
        {L"/work/pages/page01.kvp", L"page01.kvp", L".kvp", L"/work/pages/page01.png"},
        {L"/work/v1.2/README", L"README", L"", L"/work/v1.2/README"},
        {L"/work/backup.tar.gz", L"backup.tar.gz", L".gz", L"/work/backup.tar.png"},
        {L"/work/\u753b\u50cf.PnG", L"\u753b\u50cf.PnG", L".PnG", L"/work/\u753b\u50cf.png"},
        {L"/work/dir/", L"", L"", L"/work/dir/"},
        {L"plain", L"plain", L"", L"plain"},
        {L"a\\b.txt", L"a\\b.txt", L".txt", L"a\\b.png"}, // backslash is not a separator
        {L"X", L"X", L"", L"X"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetFileName(c.path), c.name) << c.path;
        EXPECT_EQ(GetFileExt(c.path), c.ext) << c.path;
        EXPECT_EQ(vemo::replaceFileExt(c.path, L".png"), c.png) << c.path;
    }
    // An empty replacement removes the dot too.
    EXPECT_EQ(vemo::replaceFileExt(L"/work/page.kvp", L""), L"/work/page");
}

TEST(PathHelpers, FolderIsAbsoluteWithSlash)
{
    EXPECT_EQ(GetFileFolder(L"/work/pages/page01.kvp"), L"/work/pages/");
    EXPECT_EQ(GetFileFolder(L"/page.kvp"), L"/");
    // A bare name resolves against the current directory, so this expected value is built at run
    // time.
    const std::wstring cwd = QDir::currentPath().toStdWString();
    EXPECT_EQ(GetFileFolder(L"page.kvp"), cwd + L"/");
}

TEST(PathHelpers, LowerIsAsciiOnly)
{
    EXPECT_EQ(GetLower(L"ABC.PSD \u00c9\u00c4 \u6f2b\u753b .Jpeg"), L"abc.psd \u00c9\u00c4 \u6f2b\u753b .jpeg");
}

TEST(PathHelpers, UniqueFilePathNumbers)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A failed assertion leaves only the lambda, not the test; the file is closed when f is
    // destroyed.
    const auto touch = [&](const char* name) {
        QFile f(dir.filePath(QString::fromUtf8(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    };
    const std::wstring folder = QDir(dir.path()).absolutePath().toStdWString() + L"/";
    const std::wstring target = folder + L"brush.lua";

    EXPECT_EQ(vemo::uniqueFilePath(target), target); // free: the path itself
    // Each touch takes the name just returned, so the order of these steps matters.
    touch("brush.lua");
    EXPECT_EQ(vemo::uniqueFilePath(target), folder + L"brush_2.lua");
    touch("brush_2.lua");
    EXPECT_EQ(vemo::uniqueFilePath(target), folder + L"brush_3.lua");

    // Without an extension the number goes at the very end.
    touch("notes");
    EXPECT_EQ(vemo::uniqueFilePath(folder + L"notes"), folder + L"notes_2");
}

TEST(PathHelpers, SelfTestLines)
{
    const std::vector<std::wstring> lines = vemo::pathHelperSelfTest();
    // Four samples of 13 lines, then 5 lines for the lower-case sample.
    ASSERT_EQ(lines.size(), 4u * 13u + 5u);
    EXPECT_EQ(lines[0], std::wstring(37, L'='));
    EXPECT_EQ(lines[1], L"Path ->");
    // Samples start at multiples of 13, so 13 + 10 is in the second; 52 starts the lower-case
    // block.
    EXPECT_EQ(lines[13 + 10], L"GetFileExt ->");
    EXPECT_EQ(lines[13 + 11], L".PnG");
    EXPECT_EQ(lines[52 + 1], L"Source String ->");
    EXPECT_EQ(lines[52 + 4], GetLower(lines[52 + 2]));
}

} // namespace
