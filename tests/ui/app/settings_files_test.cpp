// The settings files on a full disk and over a read-only file: a write that
// fails keeps the previous file byte for byte and says so, one that succeeds
// leaves the whole new file; a file without write bits is refused (even for
// root). The shortcut and brush-size files are written without reading the
// old file through an object-building reader, in a process without a GUI
// application. The next start removes what a killed write left behind, and
// nothing else.
#include "core/replacing_file.h"
#include "ui/actions/shortcut_store.h"
#include "ui/canvas/autosave_manager.h"
#include "ui/app/data_paths.h"
#include "ui/app/ini_settings.h"
#include "ui/app/startup_layout.h"
#include "ui/panels/brushes/brush_size_list.h"
#include "ui/texts/language_setting.h"

#include "support/file_size_limit.h"
#include "support/unity_id.h"
#include "ui/ui_test_app.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QEvent>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QLockFile>
#include <QtCore/QTemporaryDir>

#include <cerrno>
#include <cstdlib>
#include <functional>
#include <vector>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace MARROWLARK_UNITY_ID {
namespace {

using vemo::ShortcutManager;

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

std::vector<double> manySizes()
{
    std::vector<double> sizes;
    for (int i = 1; i <= 600; ++i)
        sizes.push_back(i * 0.5);
    return sizes;
}

// Every settings writer of the program, each writing its file in full, and
// a size the disk is full at for it: below its new file's size, above a lock
// file's.
struct TWriter {
    const char* name;
    std::function<bool(const QString&)> write;
    rlim_t fullAt = 4096;
};

const std::vector<TWriter>& writers()
{
    static const std::vector<TWriter> list = {
        {"Config.ini",
         [](const QString& path) {
             const auto config = newIniSettings(path);
             config->setValue(QStringLiteral("main/geometry2"), QByteArray(6000, 'g'));
             config->setValue(QStringLiteral("uuid"), QStringLiteral("{0e3c5a3e-1111-2222-3333-444455556666}"));
             config->setValue(QStringLiteral("env/autoSave"), true);
             return saveIniSettings(*config);
         }},
        {"Initialize.ini",
         [](const QString& path) { return writeStartupLayout(path, QByteArray(5000, 'l'), QByteArray(900, 's')); }},
        {"Shortcut.ini", [](const QString& path) { return ShortcutManager().save(path); }},
        {"BrushSize.ini", [](const QString& path) { return writeBrushSizeFile(path, manySizes()); }},
        {"Language.ini", [](const QString& path) { return vemo::writeLanguageSetting(path, 7); }, 10},
    };
    return list;
}

// A previous good file: settings of the same form, other values.
QByteArray oldFileOf(const char* name)
{
    return "[old]\nname=" + QByteArray(name) + "\nkept=" + QByteArray(3000, 'k') + "\n";
}

class SettingsFiles : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString path(const QString& name) const { return m_dir.filePath(name); }

    // What each writer writes over its old file with room enough.
    QByteArray fullOutput(const TWriter& w)
    {
        const QString folder = path(QStringLiteral("full-") + QLatin1String(w.name));
        EXPECT_TRUE(QDir().mkpath(folder));
        const QString file = folder + QLatin1Char('/') + QLatin1String(w.name);
        writeFile(file, oldFileOf(w.name));
        EXPECT_TRUE(w.write(file)) << w.name;
        return readFile(file);
    }

    QTemporaryDir m_dir;
};

// Two settings objects over one file, as the main window's and the document
// windows' are: each writes what it changed onto the file as it is then, so
// neither loses the other's keys, and after a write each sees the file.
TEST_F(SettingsFiles, EachObjectWritesItsChangesOntoTheFileAsItIsNow)
{
    const QString file = path(QStringLiteral("Config.ini"));
    writeFile(file, "[env]\nautoSave=true\nold=1\n\n[main]\ngeometry2=@ByteArray(abc)\n");
    const auto a = newIniSettings(file);
    {
        const auto b = newIniSettings(file);
        b->setValue(QStringLiteral("main/geometry2"), QByteArray("new"));
        b->remove(QStringLiteral("env/old"));
        ASSERT_TRUE(saveIniSettings(*b));
    }
    a->beginGroup(QStringLiteral("env"));
    a->setValue(QStringLiteral("autoSaveSeconds"), 30);
    ASSERT_TRUE(saveIniSettings(*a));
    a->setValue(QStringLiteral("rotate"), 15); // still in the group
    a->endGroup();
    EXPECT_EQ(a->value(QStringLiteral("main/geometry2")).toByteArray(), QByteArray("new"));
    EXPECT_FALSE(a->contains(QStringLiteral("env/old")));
    ASSERT_TRUE(saveIniSettings(*a));
    EXPECT_EQ(readFile(file), QByteArray("[env]\nautoSave=true\nautoSaveSeconds=30\nrotate=15\n\n"
                                         "[main]\ngeometry2=@ByteArray(new)\n"));
    // Nothing changed: nothing written.
    const QFileInfo before(file);
    ASSERT_TRUE(saveIniSettings(*a));
    EXPECT_EQ(QFileInfo(file).lastModified(), before.lastModified());
    EXPECT_EQ(entries(m_dir.path()), QStringList{"Config.ini"});
}

TEST_F(SettingsFiles, AFailedWriteKeepsTheOldFileAndSaysSo)
{
    for (const TWriter& w : writers()) {
        const QString file = path(QLatin1String(w.name));
        const QByteArray old = oldFileOf(w.name);
        writeFile(file, old);
        bool written = true;
        {
            // Every file this process writes stops there: a full disk.
            CFileSizeLimit limit(w.fullAt);
            ASSERT_TRUE(limit.ok());
            written = w.write(file);
        }
        EXPECT_FALSE(written) << w.name;
        EXPECT_EQ(readFile(file), old) << w.name;
        EXPECT_EQ(vemo::lastReplaceFailure().error, vemo::kReplaceWrite) << w.name;
    }
    // No temporary file stays behind.
    QStringList names;
    for (const TWriter& w : writers())
        names << QLatin1String(w.name);
    names.sort();
    EXPECT_EQ(entries(m_dir.path()), names);
}

TEST_F(SettingsFiles, AReadOnlyFileIsRefusedAndKeepsItsMode)
{
    for (const TWriter& w : writers()) {
        const QString file = path(QLatin1String(w.name));
        const QByteArray old = oldFileOf(w.name);
        writeFile(file, old);
        ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0444), 0);
        EXPECT_FALSE(w.write(file)) << w.name;
        EXPECT_EQ(readFile(file), old) << w.name;
        EXPECT_EQ(vemo::lastReplaceFailure().error, vemo::kReplaceReadOnlyFile) << w.name;
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0444u) << w.name;
    }
}

// A small tmpfs the test mounts (root only; skipped where mounting is not
// allowed), filled up to the free room asked for.
class CSmallDisk {
public:
    explicit CSmallDisk(const QString& folder) : m_folder(folder)
    {
        if (::geteuid() != 0 || !QDir().mkpath(folder))
            return;
        m_mounted = ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, "size=128k,mode=0700") == 0;
    }
    ~CSmallDisk()
    {
        if (m_mounted)
            (void)::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
    }
    CSmallDisk(const CSmallDisk&) = delete;
    CSmallDisk& operator=(const CSmallDisk&) = delete;
    bool mounted() const { return m_mounted; }

    // Fills the disk, then frees room bytes of the filler.
    bool leaveFree(off_t room) const
    {
        const QByteArray filler = QFile::encodeName(m_folder + QStringLiteral("/filler"));
        const int fd = ::open(filler.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0)
            return false;
        const std::vector<char> block(4096, 'f');
        off_t size = 0;
        for (;;) {
            const ssize_t put = ::write(fd, block.data(), block.size());
            if (put <= 0)
                break;
            size += put;
        }
        const bool full = errno == ENOSPC && size >= room;
        const bool freed = full && ::ftruncate(fd, size - room) == 0;
        ::close(fd);
        return freed;
    }

private:
    QString m_folder;
    bool m_mounted = false;
};

TEST_F(SettingsFiles, OnANearlyFullDiskAFileIsWholeOldOrWholeNew)
{
    std::vector<QByteArray> full;
    for (const TWriter& w : writers())
        full.push_back(fullOutput(w));
    const CSmallDisk disk(path(QStringLiteral("small")));
    if (!disk.mounted())
        GTEST_SKIP() << "no tmpfs could be mounted here";
    int failures = 0;
    for (const off_t room : {off_t(0), off_t(4096), off_t(8192), off_t(12288)}) {
        for (size_t i = 0; i < writers().size(); ++i) {
            const TWriter& w = writers()[i];
            for (const QString& name : entries(path(QStringLiteral("small"))))
                ASSERT_TRUE(QFile::remove(path(QStringLiteral("small/") + name)));
            const QString file = path(QStringLiteral("small/") + QLatin1String(w.name));
            const QByteArray old = oldFileOf(w.name);
            writeFile(file, old);
            ASSERT_TRUE(disk.leaveFree(room));
            const bool written = w.write(file);
            EXPECT_EQ(readFile(file), written ? full[i] : old) << w.name << " with " << room << " bytes free";
            failures += written ? 0 : 1;
            EXPECT_EQ(entries(path(QStringLiteral("small"))), (QStringList{QLatin1String(w.name), "filler"}))
                << w.name;
        }
    }
    // The disk was full enough to make each writer fail at least once.
    EXPECT_GE(failures, int(writers().size()));
}

// A change is written once the event loop runs, as QSettings writes its
// own, without a save by the caller.
class SettingsFilesEventLoop : public ::testing::Test, uitest::WithApplication {};

TEST_F(SettingsFilesEventLoop, AChangeIsWrittenOnTheNextTurnOfTheLoop)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("Config.ini"));
    const auto config = newIniSettings(file);
    config->setValue(QStringLiteral("env/rotate"), 45);
    EXPECT_FALSE(QFileInfo::exists(file));
    QCoreApplication::sendPostedEvents(config.get(), QEvent::UpdateRequest);
    EXPECT_EQ(readFile(file), QByteArray("[env]\nrotate=45\n"));
}

// Qt's reader builds the object a "@Variant(...)" value describes; a pixmap
// (type 65) without a GUI application ends the process. The writers read
// nothing of the old file that way: in a child process that has no
// application at all, both saves run through and write their own file.
TEST(SettingsFilesWithoutApplication, SavesOverAnObjectValueBuildNothing)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray pixmap = "[0]\nid=@Variant(\\0\\0\\0\\x41\\0\\0\\0\\0\\0)\nsize=@Variant(\\0\\0\\0\\x41\\0\\0\\0\\0\\0)\n";
    const QString shortcuts = dir.filePath(QStringLiteral("Shortcut.ini"));
    const QString sizes = dir.filePath(QStringLiteral("BrushSize.ini"));
    const auto run = [&] {
        if (QCoreApplication::instance())
            std::exit(2);
        writeFile(shortcuts, pixmap);
        writeFile(sizes, pixmap);
        ShortcutManager store;
        const bool ok = store.save(shortcuts) && writeBrushSizeFile(sizes, {3, 40.5});
        const bool plain = !readFile(shortcuts).contains("@Variant") && readFile(sizes) == "[0]\nsize=3\n\n[1]\nsize=40.5\n";
        ShortcutManager loaded;
        loaded.clearAll();
        loaded.load(shortcuts);
        const bool back = loaded.shortcutText(QStringLiteral("FileOpen")) == QStringLiteral("Ctrl+O");
        std::exit(ok && plain && back ? 0 : 1);
    };
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(0), "");
}

// The next start removes the temporary files and stale lock files that a
// run killed mid-write left, as old as its start or up to a clock tick
// younger, and nothing else: not another run's files made since, not
// files of other names.
TEST_F(SettingsFiles, TheNextStartRemovesWhatAKilledWriteLeft)
{
    const QString data = path(QStringLiteral("data")) + QLatin1Char('/');
    const DataPaths paths = makeDataPaths(data);
    ASSERT_TRUE(QDir().mkpath(paths.autosave + QStringLiteral("123")));
    ASSERT_TRUE(QDir().mkpath(paths.autosaveBackup));
    const double start = vemo::processStartSeconds();
    const double tick = vemo::processStartTick();
    ASSERT_GT(start, 0.0);
    ASSERT_GT(tick, 0.0);
    enum TAge { kLongAgo, kWithinATick, kNow };
    const struct {
        const char* name;
        TAge age;
        bool removed;
    } cases[] = {
        {".Config.ini.a1B2c3.ini.lock", kLongAgo, true},     // a lock an older writer kept
        {".Config.ini.a1B2c3.ini", kLongAgo, true},
        {".Config.ini.Qw3rty", kLongAgo, true},
        {".Shortcut.ini.Zz09yy", kWithinATick, true},        // made just before this start
        {".BrushSize.ini.x1y2z3", kLongAgo, true},
        {".Language.ini.aaaaaa", kWithinATick, true},
        {".Reference.ini.bbbbbb", kLongAgo, true},
        {"autosave/123/.auto_save_path.xml.c1c2c3", kLongAgo, true},
        {"autosave/123/.auto_save.kvp.d1d2d3.kvp", kLongAgo, true},
        {"autosave_backup/.123.kvp.e1e2e3", kLongAgo, true},
        {".Config.ini.n0wN0w.ini.lock", kNow, false},        // another run writing now
        {".Config.ini.n0wN0w", kNow, false},
        {"Config.ini.lock", kLongAgo, true},                 // an older version's visible lock
        {".Config.ini.a1B2.ini.lock", kLongAgo, false},
        {".Config.ini.a1B2c3.lock.old", kLongAgo, false},
        {".Notes.ini.a1B2c3", kLongAgo, false},              // no file of the program
        {"notes.txt", kLongAgo, false},
        {"autosave/123/notes.txt", kLongAgo, false},
        {"autosave_backup/.notes.kvp.e1e2e3", kLongAgo, false},
    };
    writeFile(paths.config, "[main]\nkept=1\n");
    for (const auto& c : cases) {
        const QString file = data + QLatin1String(c.name);
        writeFile(file, "left");
        const double when = c.age == kLongAgo ? 1000000.0 : c.age == kWithinATick ? start + 0.5 * tick : -1.0;
        if (when > 0) {
            struct timespec times[2];
            times[0].tv_sec = times[1].tv_sec = time_t(when);
            times[0].tv_nsec = times[1].tv_nsec = long((when - double(time_t(when))) * 1e9);
            ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(file).constData(), times, 0), 0);
        }
    }
    (void)prepareDataFolders(paths);
    removeStartupMarker(paths);
    AutosaveManager autosave(nullptr);
    autosave.createFolders(data);
    autosave.restore();
    for (const auto& c : cases)
        EXPECT_EQ(QFileInfo::exists(data + QLatin1String(c.name)), !c.removed) << c.name;
    EXPECT_EQ(readFile(paths.config), QByteArray("[main]\nkept=1\n"));
}

// The lock an older version's settings writer left beside a file goes at
// the next start when its owner is gone; one a running program holds, or
// one that reads as no lock, stays.
TEST_F(SettingsFiles, AStaleLockOfAnOlderVersionGoesAndAHeldOneStays)
{
    const QString data = path(QStringLiteral("data")) + QLatin1Char('/');
    const DataPaths paths = makeDataPaths(data);
    ASSERT_TRUE(QDir().mkpath(data));
    // A process number no system gives out: its owner is gone.
    writeFile(paths.config + QStringLiteral(".lock"), "999999999\nmarrowlark\n\n");
    writeFile(paths.shortcut + QStringLiteral(".lock"), "not a lock");
    QLockFile held(paths.language + QStringLiteral(".lock"));
    ASSERT_TRUE(held.tryLock(0));
    (void)prepareDataFolders(paths);
    removeStartupMarker(paths);
    EXPECT_FALSE(QFileInfo::exists(paths.config + QStringLiteral(".lock")));
    EXPECT_TRUE(QFileInfo::exists(paths.shortcut + QStringLiteral(".lock")));
    EXPECT_TRUE(QFileInfo::exists(paths.language + QStringLiteral(".lock")));
    held.unlock();
}

// The visible "<file>.lock" of an older version's writer, as a start finds
// it: gone whatever it holds once its process has ended or it is older than
// that writer's 30 s; kept when it is a link (the link and its target), a
// file of another user's or too large for a lock.
TEST_F(SettingsFiles, AnOlderVersionsVisibleLockGoesOnlyWhenItIsAStaleLockOfOurs)
{
    const QString data = path(QStringLiteral("data")) + QLatin1Char('/');
    const DataPaths paths = makeDataPaths(data);
    ASSERT_TRUE(QDir().mkpath(data));
    const QString target = path(QStringLiteral("target.lock"));
    writeFile(target, "999999999\nmarrowlark\n\n");
    enum TKind { kPlain, kLink, kOtherUser };
    const struct {
        const QString* file;
        QByteArray bytes;
        bool old;
        TKind kind;
        bool removed;
    } cases[] = {
        {&paths.config, "left", true, kPlain, true},
        {&paths.brush, "", true, kPlain, true},
        {&paths.eraser, "999999999\nmarrowlark\nanother-machine\n", true, kPlain, true},
        {&paths.brushGroup, "999999999\nmarrowlark\nanother-machine\n", false, kPlain, false},
        {&paths.eraserGroup, QByteArray(8192, 'x'), true, kPlain, false},
        {&paths.colorHistory, QByteArray(), true, kLink, false},
        {&paths.newHistory, "left", true, kOtherUser, false},
    };
    for (const auto& c : cases) {
        const QString lock = *c.file + QStringLiteral(".lock");
        if (c.kind == kLink) {
            ASSERT_TRUE(QFile::link(target, lock));
        } else {
            writeFile(lock, c.bytes);
        }
        if (c.kind == kOtherUser && ::geteuid() != 0) {
            ASSERT_TRUE(QFile::remove(lock)); // only root makes another user's file here
            continue;
        }
        if (c.kind == kOtherUser) {
            ASSERT_EQ(::chown(QFile::encodeName(lock).constData(), 65534, 65534), 0);
        }
        if (c.old) {
            struct timespec times[2] = {{1000000, 0}, {1000000, 0}};
            ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(lock).constData(), times, AT_SYMLINK_NOFOLLOW), 0);
            ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(target).constData(), times, 0), 0);
        }
    }
    (void)prepareDataFolders(paths);
    removeStartupMarker(paths);
    for (const auto& c : cases) {
        const QString lock = *c.file + QStringLiteral(".lock");
        if (c.kind == kOtherUser && ::geteuid() != 0)
            continue;
        EXPECT_EQ(QFileInfo(lock).exists() || QFileInfo(lock).isSymLink(), !c.removed) << lock.toStdString();
    }
    EXPECT_TRUE(QFileInfo::exists(target));
}

} // namespace
} // namespace MARROWLARK_UNITY_ID
