/*
 * Checks the file helpers on real files: queries, folder creation, comparing, copying and
 * replacing. The fixture writes and reads files by short name in its temporary folder and can list
 * everything in it. That listing matters for replaceFile, which must leave either the new target
 * or the old one and no working file beside it. Failure cases use missing files, folders in place
 * of files and files without read permission.
 */
#include "core/file_system.h"

#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

namespace {

class FileSystem : public TempFolderTest {
protected:
    void put(const char* name, const QByteArray& bytes) const { writeAll(path(name), bytes); }

    QByteArray get(const char* name) const
    {
        // The marker keeps a file that does not exist apart from one that is empty, which reads as
        // an empty array.
        if (!QFile::exists(QString::fromStdWString(path(name))))
            return "<missing>";
        return readAll(path(name));
    }

    QStringList entries() const
    {
        // Hidden entries are included so that a leftover temporary file with a leading dot is seen
        // too. Sorting by name makes the list comparable with a fixed one.
        return QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                            QDir::Name);
    }
};

TEST_F(FileSystem, ExistsSizeRemove)
{
    EXPECT_FALSE(vemo::fileExists(path("a")));
    // A missing file has size 0, the same as an empty one, so only fileExists tells them apart.
    EXPECT_EQ(vemo::fileSize(path("a")), 0);
    put("a", "12345");
    EXPECT_TRUE(vemo::fileExists(path("a")));
    EXPECT_EQ(vemo::fileSize(path("a")), 5);
    EXPECT_TRUE(vemo::fileExists(m_dir.path().toStdWString())); // folders count
    vemo::removeFile(path("a"));
    EXPECT_FALSE(vemo::fileExists(path("a")));
    vemo::removeFile(path("a")); // missing: nothing happens
}

TEST_F(FileSystem, SizeIsSixtyFourBit)
{
    // A sparse file just over 4 GiB must not wrap to a small size.
    const std::wstring p = path("big.bin");
    {
        // The inner block closes the file before its size is asked for.
        QFile f(QString::fromStdWString(p));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Growing the file by resize writes no data, so little disk space is needed where sparse
        // files are supported. Elsewhere it may fail, and the test is skipped rather than failed.
        if (!f.resize((qint64(1) << 32) + 10))
            GTEST_SKIP() << "file system does not take a 4 GiB sparse file";
    }
    // Cut to 32 bits, this size would come back as 10.
    EXPECT_EQ(vemo::fileSize(p), (int64_t(1) << 32) + 10);
}

TEST_F(FileSystem, FoldersAndTemp)
{
    const std::wstring deep = path("x/y/z");
    EXPECT_FALSE(vemo::dirExists(deep));
    vemo::makePath(deep);
    EXPECT_TRUE(vemo::dirExists(deep));
    // Only the last folder goes; makePath created all three levels, and x/y is still there.
    vemo::removeDir(deep);
    EXPECT_FALSE(vemo::dirExists(deep));
    EXPECT_TRUE(vemo::dirExists(path("x/y")));
    EXPECT_FALSE(vemo::dirExists(L""));

    const std::wstring tmp = vemo::tempFolder();
    ASSERT_FALSE(tmp.empty());
    // The trailing slash lets a file name be appended directly.
    EXPECT_EQ(tmp.back(), L'/');
    EXPECT_TRUE(vemo::dirExists(tmp));
    EXPECT_EQ(std::wstring(vemo::pathSeparator), L"/");
}

TEST_F(FileSystem, ReplaceFileSwapsWholeAndLeavesNoTemp)
{
    put("new.kvp", "new bytes");
    // The old content is longer, so writing over it without cutting the file would leave its tail
    // behind the new bytes.
    put("doc.kvp", "old bytes, longer than the new ones");
    ASSERT_TRUE(vemo::replaceFile(path("new.kvp"), path("doc.kvp")));
    EXPECT_EQ(get("doc.kvp"), "new bytes");
    // The source stays in place with its content: this is a copy into the target, not a move.
    EXPECT_EQ(get("new.kvp"), "new bytes");
    EXPECT_EQ(entries(), (QStringList{"doc.kvp", "new.kvp"}));

    // A missing target is simply created; an empty source gives an empty target.
    put("empty", QByteArray());
    ASSERT_TRUE(vemo::replaceFile(path("empty"), path("fresh")));
    EXPECT_EQ(get("fresh"), "");
    EXPECT_EQ(entries(), (QStringList{"doc.kvp", "empty", "fresh", "new.kvp"}));
}

TEST_F(FileSystem, FailedReplaceKeepsTheOldTarget)
{
    put("doc.kvp", "old bytes");

    EXPECT_FALSE(vemo::replaceFile(path("missing.kvp"), path("doc.kvp")));
    EXPECT_EQ(get("doc.kvp"), "old bytes");

    // A folder exists as a path but has no bytes to read, so existence alone must not be enough to
    // touch the target.
    vemo::makePath(path("folder"));
    EXPECT_FALSE(vemo::replaceFile(path("folder"), path("doc.kvp")));
    EXPECT_EQ(get("doc.kvp"), "old bytes");

    put("locked.kvp", "secret");
    ASSERT_EQ(::chmod(QFile::encodeName(QString::fromStdWString(path("locked.kvp"))).constData(), 0), 0);
    if (::geteuid() != 0) { // root reads anything
        EXPECT_FALSE(vemo::replaceFile(path("locked.kvp"), path("doc.kvp")));
        EXPECT_EQ(get("doc.kvp"), "old bytes");
    }
    // The listing also proves that none of the failed attempts left a working file.
    EXPECT_EQ(entries(), (QStringList{"doc.kvp", "folder", "locked.kvp"}));

    // A target in a folder that does not exist fails without side effects.
    EXPECT_FALSE(vemo::replaceFile(path("doc.kvp"), path("nowhere/doc.kvp")));
}

TEST_F(FileSystem, FilesEqual)
{
    put("a", "same bytes");
    put("b", "same bytes");
    // Same length as a, different only in the last byte, so the comparison has to read to the end.
    put("c", "same bytez");
    put("e1", QByteArray());
    put("e2", QByteArray());
    put("longer", "same bytes!");
    struct Case { const char* x; const char* y; bool equal; };
    // Two missing files are not equal, while two empty ones are.
    const Case cases[] = {
        {"a", "b", true}, {"a", "c", false}, {"e1", "e2", true},
        {"a", "longer", false}, {"a", "missing", false}, {"missing", "missing2", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(vemo::filesEqual(path(c.x), path(c.y)), c.equal) << c.x << " " << c.y;

    // Different sizes are decided without reading: an unreadable file of
    // another size still compares as different rather than failing to open.
    put("locked", "x");
    ::chmod(QFile::encodeName(QString::fromStdWString(path("locked"))).constData(), 0);
    // The sizes are 10 and 1 bytes. Reading a file's size needs no read permission on the file
    // itself.
    EXPECT_FALSE(vemo::filesEqual(path("a"), path("locked")));
}

TEST_F(FileSystem, CopyFile)
{
    QByteArray data;
    // 8209 bytes: two full blocks of 4096 and a rest of 17. The values run through all 256 bytes,
    // zero included.
    for (int i = 0; i < 4096 * 2 + 17; ++i)
        data.append(char(i));
    put("src", data);
    ASSERT_TRUE(vemo::copyFile(path("src"), path("dst")));
    EXPECT_EQ(get("dst"), data);

    put("exact", QByteArray(4096, 'q')); // exactly one block
    // dst still holds the 8209 bytes from before, so this also shows that a shorter copy cuts the
    // old tail, as the empty copy does below.
    ASSERT_TRUE(vemo::copyFile(path("exact"), path("dst")));
    EXPECT_EQ(get("dst"), QByteArray(4096, 'q'));

    put("empty", QByteArray());
    EXPECT_TRUE(vemo::copyFile(path("empty"), path("dst")));
    EXPECT_EQ(get("dst"), "");

    // The source has to be opened before the target is created, or a failed copy would leave an
    // empty dst2.
    EXPECT_FALSE(vemo::copyFile(path("missing"), path("dst2")));
    EXPECT_FALSE(vemo::fileExists(path("dst2")));
    EXPECT_FALSE(vemo::copyFile(path("src"), path("nowhere/dst")));
}

} // namespace
