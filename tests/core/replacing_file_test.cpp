/*
 * Puts new content over real files in a temporary folder and checks what is on disk after success,
 * refusal, a failed write or an abandoned save. The staged path is begin or adopt, then write,
 * then commit, with an optional hook between the finished temporary file and the rename;
 * replaceFileWith and createFileWith do it in one call. A typical test seeds the target with kOld,
 * offers kNew, then compares content, error code and folder listing, so that a stray temporary
 * shows up as an extra name. Tests that use recordHook share the global g_hook and reset it before
 * the commit.
 */
#include "core/replacing_file.h"

#include "support/file_size_limit.h"
#include "support/temp_folder.h"
#include "support/unity_id.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegExp>

#include <cerrno>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

// Its own namespace, so that its names do not meet its unity batch mates'.
namespace MARROWLARK_UNITY_ID {
namespace {

using namespace vemo;

namespace {

// Uses Qt's file name encoding, so that the POSIX calls reach the same file as QFile does. The
// result is a temporary: a pointer from constData() is good only until the end of the statement
// that made it.
QByteArray encodedPath(const std::wstring& p)
{
    return QFile::encodeName(QString::fromStdWString(p));
}

// Masks off the file type, so the result compares directly with an octal mode. A failed stat gives
// mode_t(-1), which no masked mode can equal, so a missing file fails the comparison instead of
// passing as mode 0. Links are followed.
mode_t modeOf(const std::wstring& p)
{
    struct stat st;
    return ::stat(encodedPath(p).constData(), &st) == 0 ? st.st_mode & 07777 : mode_t(-1);
}

// A failed ASSERT leaves only this helper, not the test that called it; the test is marked as
// failed but runs on.
void setMode(const std::wstring& p, mode_t mode)
{
    ASSERT_EQ(::chmod(encodedPath(p).constData(), mode), 0);
}

// Names given to the helpers are relative to the temporary folder. The member link hides the POSIX
// function of that name inside the tests, so a hard link has to be made with ::link.
class ReplacingFile : public TempFolderTest {
protected:
    // Every name in the folder, hidden ones (temporary files) included.
    QStringList entries(const char* folder = ".") const
    {
        // Sorted by name, so that tests can compare with a literal list. Without QDir::System, Qt
        // leaves out pipes and links that point nowhere.
        return QDir(m_dir.filePath(QString::fromUtf8(folder)))
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                       QDir::Name);
    }

    // Makes one level only, and fails if the name is already taken.
    void makeFolder(const char* name) const { ASSERT_TRUE(QDir(m_dir.path()).mkdir(name)); }

    // The text in "to" is stored as given and need not name anything that exists. A relative one
    // is resolved from the folder of the link, not from the working directory.
    void link(const char* to, const char* at) const
    {
        ASSERT_EQ(::symlink(to, encodedPath(path(at)).constData()), 0);
    }

    std::string linkText(const char* at) const
    {
        char buffer[4096];
        // readlink writes no terminating zero, so the string is built from the returned count.
        const ssize_t n = ::readlink(encodedPath(path(at)).constData(), buffer, sizeof(buffer));
        return n < 0 ? std::string("<not a link>") : std::string(buffer, size_t(n));
    }
};

// Restores the process's file-creation mask when it goes.
class CUmask {
public:
    // umask sets the new mask and returns the old one in the same call, which is how the value to
    // restore is obtained. The mask belongs to the whole process, so keep the scope of this object
    // small.
    explicit CUmask(mode_t mask) : m_old(::umask(mask)) {}
    ~CUmask() { ::umask(m_old); }

private:
    mode_t m_old;
};

// The old content is longer than the new, 22 bytes against 9, so bytes left over from an overwrite
// without truncation would show in the comparison.
const QByteArray kOld = "the previous good file";
const QByteArray kNew = "new bytes";

bool replace(const std::wstring& target, const QByteArray& bytes, TReplaceError* error = nullptr)
{
    return replaceFileWith(target, bytes.constData(), size_t(bytes.size()), error);
}

TEST_F(ReplacingFile, ReplacesTheWholeFileAndLeavesNoTemporary)
{
    writeAll(path("doc.png"), "old bytes, longer than the new ones");
    ASSERT_TRUE(replace(path("doc.png"), kNew));
    EXPECT_EQ(readAll(path("doc.png")), kNew);
    // No bytes and no earlier file: both are valid, and the result is an empty file. The listing
    // below proves that it exists.
    ASSERT_TRUE(replace(path("fresh.png"), QByteArray()));
    EXPECT_EQ(readAll(path("fresh.png")), QByteArray());
    EXPECT_EQ(entries(), (QStringList{"doc.png", "fresh.png"}));
}

TEST_F(ReplacingFile, ALinkIsFollowedToItsFileAndStaysALink)
{
    makeFolder("real");
    makeFolder("links");
    const std::string absolute = encodedPath(path("real/doc.png")).toStdString();
    struct Case {
        const char* link;
        std::string to;
        const char* file; // the file the link names, at last
    };
    // The order matters: chain.png points to relative.png, which the first round makes. The last
    // link names a file that does not exist yet, so the save has to create it at the far end of
    // the link.
    const std::vector<Case> cases = {
        {"links/relative.png", "../real/doc.png", "real/doc.png"},
        {"links/absolute.png", absolute, "real/doc.png"},
        {"links/chain.png", "relative.png", "real/doc.png"},
        {"links/dangling.png", "../real/new.png", "real/new.png"},
    };
    for (const Case& c : cases) {
        // Put back to the old content each round, so that a save that did nothing cannot pass on
        // the bytes of the round before.
        writeAll(path("real/doc.png"), kOld);
        link(c.to.c_str(), c.link);
        // The link's name is part of the content, which makes the bytes of each round different.
        const QByteArray bytes = kNew + c.link;
        ASSERT_TRUE(replace(path(c.link), bytes)) << c.link;
        EXPECT_EQ(linkText(c.link), c.to) << c.link;
        EXPECT_EQ(readAll(path(c.file)), bytes) << c.link;
        // For the dangling link this is asked after the save, when real/new.png is already there.
        EXPECT_EQ(CReplacingFile::resolveTarget(path(c.link)), path(c.file)) << c.link;
    }
    EXPECT_EQ(entries("real"), (QStringList{"doc.png", "new.png"}));
    EXPECT_EQ(entries("links"),
              (QStringList{"absolute.png", "chain.png", "dangling.png", "relative.png"}));

    // Links that run in a loop name no file.
    link("loop-b", "loop-a");
    // loop-a now names loop-b and loop-b names loop-a. The refusal must leave the links themselves
    // alone, which the last check confirms.
    link("loop-a", "loop-b");
    TReplaceError error = kReplaceOk;
    EXPECT_FALSE(replace(path("loop-a"), kNew, &error));
    EXPECT_EQ(error, kReplaceNotAFile);
    EXPECT_EQ(linkText("loop-a"), "loop-b");
}

TEST_F(ReplacingFile, AnExistingFileKeepsItsPermissionBits)
{
    // With a umask of 022 a new file would get 0644, which is none of these, so a match has to
    // come from the file that was replaced.
    for (const mode_t mode : {mode_t(0640), mode_t(0600), mode_t(0604), mode_t(0755)}) {
        writeAll(path("doc.kvp"), kOld);
        setMode(path("doc.kvp"), mode);
        ASSERT_TRUE(replace(path("doc.kvp"), kNew)) << std::oct << mode;
        EXPECT_EQ(modeOf(path("doc.kvp")), mode) << std::oct << mode;
        ASSERT_TRUE(QFile::remove(QString::fromStdWString(path("doc.kvp"))));
    }
}

TEST_F(ReplacingFile, ANewFileGetsTheUmasksBits)
{
    // The expected mode is 0666 without the bits of the mask: 0666 & ~027 is 0640.
    const struct {
        mode_t mask;
        mode_t mode;
    } cases[] = {{022, 0644}, {027, 0640}, {077, 0600}, {002, 0664}};
    for (const auto& c : cases) {
        // to_string writes the mask in decimal, so 022 gives new18 and 027 gives new23. The names
        // differ, so no round finds an earlier file whose bits would be kept.
        const std::wstring file = path(("new" + std::to_string(c.mask)).c_str());
        {
            // The mask covers the one save and is back before the mode is checked.
            CUmask mask(c.mask);
            ASSERT_TRUE(replace(file, kNew)) << std::oct << c.mask;
        }
        EXPECT_EQ(modeOf(file), c.mode) << std::oct << c.mask;
    }
}

// Refused for root as well: a file without write bits is read-only by the
// owner's choice, whatever the kernel would let root do.
TEST_F(ReplacingFile, AReadOnlyFileIsRefusedAndStaysAsItWas)
{
    // Mode 0 also takes away reading, so the refusal cannot depend on being able to open the old
    // file.
    for (const mode_t mode : {mode_t(0444), mode_t(0400), mode_t(0)}) {
        writeAll(path("doc.psd"), kOld);
        setMode(path("doc.psd"), mode);
        TReplaceError error = kReplaceOk;
        EXPECT_FALSE(replace(path("doc.psd"), kNew, &error)) << std::oct << mode;
        EXPECT_EQ(error, kReplaceReadOnlyFile) << std::oct << mode;
        EXPECT_EQ(modeOf(path("doc.psd")), mode) << std::oct << mode;
        // Comes after the mode check, which it would spoil, and before the read, which mode 0
        // would deny to an ordinary user.
        setMode(path("doc.psd"), 0600);
        EXPECT_EQ(readAll(path("doc.psd")), kOld) << std::oct << mode;
        EXPECT_EQ(entries(), QStringList{"doc.psd"}) << std::oct << mode;
        ASSERT_TRUE(QFile::remove(QString::fromStdWString(path("doc.psd"))));
    }
}

TEST_F(ReplacingFile, AReadOnlyFolderIsRefusedCleanly)
{
    // doc.kvp itself is writable here; it is the folder that takes no new names, and the temporary
    // file and the rename both need that. The error therefore names the folder, for an existing
    // target as for a new one.
    makeFolder("locked");
    writeAll(path("locked/doc.kvp"), kOld);
    setMode(path("locked"), 0555);
    for (const char* name : {"locked/doc.kvp", "locked/new.kvp"}) {
        TReplaceError error = kReplaceOk;
        EXPECT_FALSE(replace(path(name), kNew, &error)) << name;
        EXPECT_EQ(error, kReplaceReadOnlyFolder) << name;
    }
    // Entries of a folder without write bits cannot be deleted by an ordinary user, so the bits
    // come back for the cleanup.
    setMode(path("locked"), 0755);
    EXPECT_EQ(readAll(path("locked/doc.kvp")), kOld);
    EXPECT_EQ(entries("locked"), QStringList{"doc.kvp"});
}

TEST_F(ReplacingFile, OnlyARegularFileIsReplaced)
{
    makeFolder("folder");
    // Opening a pipe for writing normally waits for a reader, so a save that opened its target
    // before looking at its type could hang here.
    ASSERT_EQ(::mkfifo(encodedPath(path("pipe")).constData(), 0644), 0);
    // A missing parent folder has its own code, apart from targets that are no regular file. The
    // folder is tried with a trailing slash too, where the part after the last slash is empty.
    const struct {
        std::wstring target;
        TReplaceError error;
    } cases[] = {
        {L"", kReplaceNotAFile},
        {path("folder"), kReplaceNotAFile},
        {path("folder") + L"/", kReplaceNotAFile},
        {path("pipe"), kReplaceNotAFile},
        {path("nowhere/doc.kvp"), kReplaceNoFolder},
    };
    for (const auto& c : cases) {
        TReplaceError error = kReplaceOk;
        EXPECT_FALSE(replace(c.target, kNew, &error)) << QString::fromStdWString(c.target).toStdString();
        EXPECT_EQ(error, c.error) << QString::fromStdWString(c.target).toStdString();
    }
    EXPECT_EQ(entries(), (QStringList{"folder", "pipe"}));
    // With the trailing slash, "folder" could be taken for the parent of an empty name; nothing
    // may have been left inside it.
    EXPECT_EQ(entries("folder"), QStringList());
}

TEST_F(ReplacingFile, AFailedWriteLeavesTheOldFileAndNoTemporary)
{
    writeAll(path("doc.kvp"), kOld);
    // 65536 bytes against a limit of 4096: the write cannot complete, however it is cut into
    // pieces.
    const QByteArray big(64 * 1024, 'x');
    {
        CFileSizeLimit limit(4096);
        ASSERT_TRUE(limit.ok());
        CReplacingFile file;
        ASSERT_TRUE(file.begin(path("doc.kvp")));
        // The failure sticks: the 4 bytes offered next and the commit are refused as well, and
        // error() still tells of the write.
        EXPECT_FALSE(file.write(big.constData(), size_t(big.size())));
        EXPECT_FALSE(file.write("more", 4)); // a failed file takes nothing more
        EXPECT_FALSE(file.commit());
        EXPECT_EQ(file.error(), kReplaceWrite);

        // The same failure through the one-call form, while the staged object for the same target
        // is still alive.
        TReplaceError error = kReplaceOk;
        EXPECT_FALSE(replace(path("doc.kvp"), big, &error));
        EXPECT_EQ(error, kReplaceWrite);
    }
    // Checked outside the block, when the limit is lifted and the staged object has gone with its
    // temporary file.
    EXPECT_EQ(readAll(path("doc.kvp")), kOld);
    EXPECT_EQ(entries(), QStringList{"doc.kvp"});
}

TEST_F(ReplacingFile, AFailureLeavesTheSystemsReasonForTheCaller)
{
    makeFolder("locked");
    makeFolder("folder");
    setMode(path("locked"), 0555);
    const QByteArray big(64 * 1024, 'x');
    // Each target fails for another reason, and the errno of that reason has to survive the
    // cleanup that follows the failure. doc.kvp does not exist, so EFBIG comes from writing a new
    // file.
    const struct {
        std::wstring target;
        int reason;
        bool limited; // written under a file size limit
    } cases[] = {
        {path("locked/new.kvp"), EACCES, false},
        {path("nowhere/doc.kvp"), ENOENT, false},
        {path("folder"), EISDIR, false},
        {path("doc.kvp"), EFBIG, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromStdWString(c.target).toStdString());
        // Without this, a round could pass on the record of the round before.
        clearLastReplaceFailure();
        EXPECT_EQ(lastReplaceFailure().error, kReplaceOk);
        std::unique_ptr<CFileSizeLimit> limit(c.limited ? new CFileSizeLimit(4096) : nullptr);
        TReplaceError error = kReplaceOk;
        EXPECT_FALSE(replace(c.target, big, &error));
        // Lifted at once, so that the limit covers only the call under test and not the successful
        // save below.
        limit.reset();
        EXPECT_EQ(lastReplaceFailure().error, error);
        EXPECT_EQ(lastReplaceFailure().systemError, c.reason);
        // A later success leaves the failure for whoever asks about it.
        EXPECT_TRUE(replace(path("fine.kvp"), kNew));
        EXPECT_EQ(lastReplaceFailure().systemError, c.reason);
    }
    setMode(path("locked"), 0755);
}

// A file system mounted read-only is told as such, not as a permission the
// user lacks: for a file there and for a new one. Needs root for the mount.
TEST_F(ReplacingFile, AReadOnlyFileSystemIsToldAsSuch)
{
    makeFolder("ro");
    const QByteArray folder = QFile::encodeName(QString::fromStdWString(path("ro")));
    // The mount is tried only as root. The skip returns from the test, which is fine here because
    // nothing has been mounted yet.
    if (::geteuid() != 0 || ::mount("tmpfs", folder.constData(), "tmpfs", 0, "size=64k,mode=0755") != 0)
        GTEST_SKIP() << "no tmpfs could be mounted here";
    // Has to be written before the remount, after which nothing can be.
    writeAll(path("ro/doc.kvp"), kOld);
    // Kept in a flag instead of asserted: an early return would leave the tmpfs mounted inside the
    // temporary folder. The flag is checked after the unmount.
    const bool readOnly =
        ::mount("tmpfs", folder.constData(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=64k,mode=0755") == 0;
    for (const std::wstring& target : {path("ro/doc.kvp"), path("ro/new.kvp")}) {
        if (!readOnly)
            break;
        SCOPED_TRACE(QString::fromStdWString(target).toStdString());
        clearLastReplaceFailure();
        EXPECT_FALSE(replace(target, kNew));
        EXPECT_EQ(lastReplaceFailure().systemError, EROFS);
    }
    // Read before the unmount, because the content of a tmpfs goes with it.
    EXPECT_EQ(readAll(path("ro/doc.kvp")), kOld);
    (void)::umount2(folder.constData(), MNT_DETACH);
    EXPECT_TRUE(readOnly) << "the tmpfs could not be made read-only";
}

TEST_F(ReplacingFile, AnAbandonedFileLeavesNothing)
{
    writeAll(path("doc.png"), kOld);
    {
        CReplacingFile file;
        ASSERT_TRUE(file.begin(path("doc.png")));
        ASSERT_TRUE(file.write(kNew.constData(), size_t(kNew.size())));
        // The target and its temporary file, which lies in the same folder. Leaving the block
        // without a commit has to remove it.
        EXPECT_EQ(entries().size(), 2);
    }
    EXPECT_EQ(readAll(path("doc.png")), kOld);
    EXPECT_EQ(entries(), QStringList{"doc.png"});

    // A commit with no begin or adopt before it is an error, not an empty success.
    CReplacingFile unused;
    EXPECT_FALSE(unused.commit());
    EXPECT_EQ(unused.error(), kReplaceNotBegun);
}

// Carries the answer into recordHook and what it saw back out. proceed starts as false, so a fresh
// record makes the hook stop the commit.
struct THookRecord {
    QByteArray tempBytes;
    mode_t tempMode = 0;
    std::wstring target;
    bool proceed = false;
} g_hook;

// Looks at the temporary file by its path, as another program would see it at that moment. The
// marker text tells a file that could not be opened from an empty one. Returning false stops the
// commit with kReplaceStopped.
bool recordHook(const std::wstring& temp, const std::wstring& target)
{
    QFile file(QString::fromStdWString(temp));
    g_hook.tempBytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
    g_hook.tempMode = modeOf(temp);
    g_hook.target = target;
    return g_hook.proceed;
}

TEST_F(ReplacingFile, TheLastMomentBeforeTheRenameSeesTheFinishedFile)
{
    writeAll(path("doc.kvp"), kOld);
    setMode(path("doc.kvp"), 0640);
    // The stopped round has to come first: it leaves kOld in place, which is both what it checks
    // and the start of the second round.
    for (const bool proceed : {false, true}) {
        g_hook = THookRecord();
        g_hook.proceed = proceed;
        CReplacingFile file;
        file.setHook(&recordHook);
        ASSERT_TRUE(file.begin(path("doc.kvp")));
        ASSERT_TRUE(file.write(kNew.constData(), size_t(kNew.size())));
        EXPECT_EQ(file.commit(), proceed);
        EXPECT_EQ(file.error(), proceed ? kReplaceOk : kReplaceStopped);
        EXPECT_EQ(g_hook.tempBytes, kNew);
        // The bits of the old file are on the temporary file before the rename, so the target
        // never appears with other permissions.
        EXPECT_EQ(g_hook.tempMode, mode_t(0640));
        EXPECT_EQ(g_hook.target, path("doc.kvp"));
        EXPECT_EQ(readAll(path("doc.kvp")), proceed ? kNew : kOld);
        EXPECT_EQ(entries(), QStringList{"doc.kvp"});
    }
}

// A file a user puts at the target while the new one is written.
bool userFileAppears(const std::wstring&, const std::wstring& target)
{
    // A failed or short write returns false, which stops the commit with kReplaceStopped, so a
    // broken setup cannot pass for kReplaceExists.
    QFile file(QString::fromStdWString(target));
    return file.open(QIODevice::WriteOnly) && file.write(kOld) == kOld.size();
}

TEST_F(ReplacingFile, ANewFileNeverReplacesOneThatIsThereOrAppears)
{
    struct TCase {
        bool keepExisting;
        bool appears;
        bool placed;
        TReplaceError error;
    };
    // In the second case the target is still free at begin and fills up only in the hook, so the
    // commit itself has to notice it. The third shows that without setKeepExisting the same
    // newcomer is replaced.
    const TCase cases[] = {
        {true, false, true, kReplaceOk},
        {true, true, false, kReplaceExists},
        {false, true, true, kReplaceOk},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "keep " << c.keepExisting << " appears " << c.appears);
        // The result is ignored, as there is nothing to remove in the first round.
        QFile::remove(QString::fromStdWString(path("tip.png")));
        CReplacingFile file;
        file.setKeepExisting(c.keepExisting);
        if (c.appears)
            file.setHook(&userFileAppears);
        ASSERT_TRUE(file.begin(path("tip.png")));
        ASSERT_TRUE(file.write(kNew.constData(), size_t(kNew.size())));
        EXPECT_EQ(file.commit(), c.placed);
        EXPECT_EQ(file.error(), c.error);
        EXPECT_EQ(readAll(path("tip.png")), c.placed ? kNew : kOld);
        EXPECT_EQ(entries(), QStringList{"tip.png"});
    }
    // The whole-file form: a file that is there already stays.
    TReplaceError error = kReplaceOk;
    // tip.png holds kNew from the last round. The three bytes offered differ from it, so a
    // replacement would show.
    EXPECT_FALSE(createFileWith(path("tip.png"), kOld.constData(), 3, &error));
    EXPECT_EQ(error, kReplaceExists);
    EXPECT_EQ(readAll(path("tip.png")), kNew);
    ASSERT_TRUE(createFileWith(path("other.png"), kNew.constData(), size_t(kNew.size())));
    EXPECT_EQ(readAll(path("other.png")), kNew);
    EXPECT_EQ(entries(), (QStringList{"other.png", "tip.png"}));
}

TEST_F(ReplacingFile, AnAdoptedFileIsPutInPlaceOrLeftToItsOwner)
{
    // An adopted file stays its owner's until a commit succeeds: after a refused adopt or a
    // stopped commit it is still there under its own name, unlike the temporary file that begin
    // makes.
    writeAll(path("doc.kvp"), kOld);
    writeAll(path("tmp_1.kvp"), kNew);
    writeAll(path("locked.kvp"), kOld);
    setMode(path("locked.kvp"), 0444);

    CReplacingFile file;
    EXPECT_FALSE(file.adopt(path("tmp_1.kvp"), path("locked.kvp")));
    EXPECT_EQ(file.error(), kReplaceReadOnlyFile);
    // The same object is used again after a failure, and error() tells of the latest attempt.
    EXPECT_FALSE(file.adopt(path("missing.kvp"), path("doc.kvp")));
    EXPECT_EQ(file.error(), kReplaceNotBegun);
    EXPECT_EQ(readAll(path("tmp_1.kvp")), kNew);

    ASSERT_TRUE(file.adopt(path("tmp_1.kvp"), path("doc.kvp")));
    file.setHook(&recordHook);
    g_hook = THookRecord();
    EXPECT_FALSE(file.commit());
    EXPECT_EQ(readAll(path("tmp_1.kvp")), kNew);
    EXPECT_EQ(readAll(path("doc.kvp")), kOld);

    // A second name of the target is no new content.
    ASSERT_EQ(::link(encodedPath(path("doc.kvp")).constData(),
                     encodedPath(path("hard.kvp")).constData()),
              0);
    // Both names lead to one file, and POSIX rename between two such names does nothing yet
    // reports success. Adopting it has to fail up front.
    EXPECT_FALSE(file.adopt(path("hard.kvp"), path("doc.kvp")));

    ASSERT_TRUE(file.adopt(path("tmp_1.kvp"), path("doc.kvp")));
    // recordHook is still set and its record still says stop, so this commit would be refused
    // without the reset.
    file.setHook(nullptr);
    ASSERT_TRUE(file.commit());
    EXPECT_EQ(readAll(path("doc.kvp")), kNew);
    // tmp_1.kvp is gone because it was moved, not copied. hard.kvp remains as the second name of
    // the old file, since a rename changes only the name it lands on.
    EXPECT_EQ(entries(), (QStringList{"doc.kvp", "hard.kvp", "locked.kvp"}));
}

TEST_F(ReplacingFile, AWriterMayWriteTheTemporaryFileByName)
{
    writeAll(path("doc.png"), kOld);
    CReplacingFile file;
    ASSERT_TRUE(file.begin(path("doc.png")));
    // A rename works only within one file system, hence the same folder as the target.
    EXPECT_EQ(QFileInfo(QString::fromStdWString(file.tempPath())).absolutePath(), m_dir.path());
    writeAll(file.tempPath(), kNew);
    ASSERT_TRUE(file.commit());
    // The name is valid only up to the commit, so a caller that needs it has to ask before.
    EXPECT_TRUE(file.tempPath().empty());
    EXPECT_EQ(readAll(path("doc.png")), kNew);
    EXPECT_EQ(entries(), QStringList{"doc.png"});
}

} // namespace

// What a process that died mid-save left beside its target goes at the next
// save of that target: only the target's own temporary names, only regular
// files, only those older than this process.
TEST_F(ReplacingFile, TheNextSaveRemovesWhatACrashLeft)
{
    // The names to be removed are a dot, the target's name, a dot, six letters or digits and
    // optionally a short suffix. The near misses break one part each: a1B2 has four characters,
    // a1B2c3d seven, and a-B2c3 a dash.
    const struct {
        const char* name;
        bool old;
        bool removed;
    } cases[] = {
        {".doc.kvp.a1B2c3", true, true},
        {".doc.kvp.a1B2c3.kvi", true, true},
        {".doc.kvp.Zz09yy.kvibin", true, true},
        {".doc.kvp.Zz09yy.kvp", true, true},
        {".doc.kvp.n0wNow", false, false},      // another save running now
        {".doc.kvp.n0wNow.kvi", false, false},
        {".doc.kvp.a1B2", true, false},         // not the pattern
        {".doc.kvp.a1B2c3d", true, false},
        {".doc.kvp.a1B2c3.toolongsuffix", true, false},
        {".doc.kvp.a-B2c3", true, false},
        {"doc.kvp.a1B2c3", true, false},        // not hidden
        {".other.kvp.a1B2c3", true, false},     // another file's
        {".doc.kvp", true, false},
    };
    writeAll(path("doc.kvp"), "old");
    for (const auto& c : cases) {
        const std::wstring p = path(c.name);
        writeAll(p, "left");
        if (c.old) {
            // Access time, then modification time, both a million seconds after the epoch, about
            // eleven and a half days, and so long before this process began. Files not marked old
            // keep the time at which this test wrote them.
            const struct timespec times[2] = {{1000000, 0}, {1000000, 0}};
            ASSERT_EQ(::utimensat(AT_FDCWD, encodedPath(p).constData(), times, 0), 0);
        }
    }
    makeFolder(".doc.kvp.F0lder");
    ASSERT_TRUE(replaceFileWith(path("doc.kvp"), "new", 3));
    EXPECT_EQ(readAll(path("doc.kvp")), QByteArray("new"));
    for (const auto& c : cases) {
        const bool there = QFileInfo::exists(QString::fromStdWString(path(c.name)));
        EXPECT_EQ(there, !c.removed) << c.name << (c.old ? " (old)" : " (new)");
    }
    EXPECT_TRUE(QFileInfo(QString::fromStdWString(path(".doc.kvp.F0lder"))).isDir());

    // A temporary file made for the target takes such a name.
    const std::wstring made = createTempFileFor(m_dir.path().toStdWString(), L"doc.kvp", L".kvi");
    const QString name = QFileInfo(QString::fromStdWString(made)).fileName();
    // The same shape as the names removed above, which is what lets a later save recognize such a
    // file.
    EXPECT_TRUE(QRegExp(QStringLiteral("\\.doc\\.kvp\\.[A-Za-z0-9]{6}\\.kvi")).exactMatch(name)) << name.toStdString();
    // A suffix without its leading dot is refused with an empty path.
    EXPECT_TRUE(createTempFileFor(m_dir.path().toStdWString(), L"doc.kvp", L"kvi").empty());
}

} // namespace
} // namespace MARROWLARK_UNITY_ID
