#include "core/replacing_file.h"

#include "core/file_stream.h"

#include <QtCore/QByteArray>
#include <QtCore/QFile>
#include <QtCore/QString>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace vemo {

namespace {

// As many links as the kernel follows before it gives up.
constexpr int kMaxLinks = 40;
// Room for the hidden prefix and the unique tail within a 255-byte name.
constexpr int kMaxTempStemBytes = 200;
constexpr mode_t kWriteBits = S_IWUSR | S_IWGRP | S_IWOTH;

QByteArray encoded(const std::wstring& s)
{
    return QFile::encodeName(QString::fromStdWString(s));
}

std::wstring decoded(const QByteArray& bytes)
{
    return QFile::decodeName(bytes).toStdWString();
}

QByteArray folderOf(const QByteArray& path)
{
    const int slash = path.lastIndexOf('/');
    return slash <= 0 ? QByteArray("/") : path.left(slash);
}

// The process's file-creation mask, read without changing it (umask() would
// set it, racing other threads).
mode_t currentUmask()
{
    mode_t mask = 022;
    if (FILE* f = std::fopen("/proc/self/status", "re")) {
        char line[256];
        while (std::fgets(line, sizeof(line), f)) {
            unsigned value = 0;
            if (std::sscanf(line, "Umask: %o", &value) == 1) {
                mask = mode_t(value);
                break;
            }
        }
        std::fclose(f);
    }
    return mask;
}

// The path with its folder in canonical form ("links/../real" is where the
// kernel takes it, not where the text says); as it is when the folder does
// not exist.
QByteArray withRealFolder(const QByteArray& path)
{
    char* real = ::realpath(folderOf(path).constData(), nullptr);
    if (!real)
        return path;
    QByteArray folder(real);
    std::free(real);
    if (!folder.endsWith('/'))
        folder += '/';
    return folder + path.mid(path.lastIndexOf('/') + 1);
}

// The path made absolute, with links followed until a name that is not a
// link (which need not exist). False for a loop, an unreadable link, or a
// name that would not come back the same through the wide paths callers
// open the temporary file by.
bool resolvePath(const std::wstring& path, QByteArray& out)
{
    QByteArray p = encoded(path);
    if (p.isEmpty() || p.contains('\0'))
        return false;
    if (p[0] != '/') {
        char* cwd = ::getcwd(nullptr, 0);
        if (!cwd)
            return false;
        p = QByteArray(cwd) + '/' + p;
        std::free(cwd);
    }
    for (int hops = 0; hops <= kMaxLinks; ++hops) {
        struct stat st;
        if (::lstat(p.constData(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            out = withRealFolder(p);
            return encoded(decoded(out)) == out;
        }
        char link[PATH_MAX];
        const ssize_t n = ::readlink(p.constData(), link, sizeof(link));
        if (n <= 0 || size_t(n) >= sizeof(link))
            return false;
        const QByteArray next(link, int(n));
        p = next[0] == '/' ? next : folderOf(p) + '/' + next;
    }
    return false;
}

// Whether the user may write at path, as the kernel and the mode bits say
// (see the header on files without write bits); when not, why: EROFS for a
// read-only file system, else EACCES.
bool mayWrite(const QByteArray& path, const struct stat& st, int how, int& why)
{
    why = EACCES;
    if ((st.st_mode & kWriteBits) == 0)
        return false;
    if (::faccessat(AT_FDCWD, path.constData(), how, AT_EACCESS) == 0)
        return true;
    if (errno == EROFS)
        why = EROFS;
    return false;
}

struct TTargetState {
    QByteArray folder;
    mode_t mode = 0; // what the new file gets
    TReplaceError error = kReplaceOk;
    int systemError = 0;
};

// Refuses the target for a reason the system's error number names.
bool refuse(TTargetState& state, TReplaceError error, int systemError)
{
    state.error = error;
    state.systemError = systemError;
    return false;
}

// Checks a resolved target and its folder; false with state.error set when
// the target is refused.
bool checkTarget(const QByteArray& target, TTargetState& state)
{
    const int slash = target.lastIndexOf('/');
    const QByteArray name = target.mid(slash + 1);
    state.folder = folderOf(target);
    if (name.isEmpty() || name == "." || name == "..")
        return refuse(state, kReplaceNotAFile, EISDIR);
    struct stat st;
    int why = 0;
    if (::lstat(target.constData(), &st) == 0) {
        if (!S_ISREG(st.st_mode))
            return refuse(state, kReplaceNotAFile, S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
        if (!mayWrite(target, st, W_OK, why))
            return refuse(state, kReplaceReadOnlyFile, why);
        state.mode = st.st_mode & 0777;
    } else if (errno == ENOENT) {
        state.mode = 0666 & ~currentUmask();
    } else {
        return refuse(state, kReplaceNotAFile, errno);
    }
    if (::stat(state.folder.constData(), &st) != 0)
        return refuse(state, kReplaceNoFolder, errno);
    if (!S_ISDIR(st.st_mode))
        return refuse(state, kReplaceNoFolder, ENOTDIR);
    if (!mayWrite(state.folder, st, W_OK | X_OK, why))
        return refuse(state, kReplaceReadOnlyFolder, why);
    return true;
}

// The hidden stem of the temporary file's name: the target's name, cut at
// a character boundary when it is long.
QByteArray tempStem(const QByteArray& name)
{
    QByteArray stem = name.left(kMaxTempStemBytes);
    while (!stem.isEmpty() && stem.size() < name.size()
           && (uchar(name[stem.size()]) & 0xC0) == 0x80)
        stem.chop(1);
    return stem;
}

// Whether name is "." + stem + "." + six letters or digits, then nothing or
// "." and one to eight letters or digits; with withLock, also such a name
// with ".lock" after it.
bool isTempNameOf(const QByteArray& name, const QByteArray& stem, bool withLock = false)
{
    if (withLock && name.endsWith(".lock") && isTempNameOf(name.chopped(5), stem))
        return true;
    const QByteArray head = '.' + stem + '.';
    if (!name.startsWith(head))
        return false;
    auto alnum = [](char c) { return std::isalnum(uchar(c)) != 0; };
    const QByteArray rest = name.mid(head.size());
    if (rest.size() < 6 || !std::all_of(rest.begin(), rest.begin() + 6, alnum))
        return false;
    if (rest.size() == 6)
        return true;
    const QByteArray suffix = rest.mid(7);
    return rest[6] == '.' && !suffix.isEmpty() && suffix.size() <= 8
           && std::all_of(suffix.begin(), suffix.end(), alnum);
}

QByteArray withSlash(QByteArray folder)
{
    if (!folder.endsWith('/'))
        folder += '/';
    return folder;
}

// Makes a rename in the folder survive a crash; a failure only costs that.
void syncFolder(const QByteArray& folder)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        (void)::fsync(fd);
        ::close(fd);
    }
}

} // namespace

// When this process started, in seconds of the real-time clock: the boot
// moment (the real-time clock less the time since boot) plus the start
// recorded in clock ticks since boot, which are whole ticks, so the result
// is never later than the true start. 0 when unknown, which removes nothing.
double processStartSeconds()
{
    static const double start = [] {
        unsigned long long ticks = 0;
        if (FILE* f = std::fopen("/proc/self/stat", "re")) {
            char buffer[1024];
            const size_t n = std::fread(buffer, 1, sizeof(buffer) - 1, f);
            buffer[n] = '\0';
            std::fclose(f);
            // Field 22; the command name before it may hold spaces.
            const char* p = std::strrchr(buffer, ')');
            for (int field = 2; p && field < 22; ++field)
                p = std::strchr(p + 1, ' ');
            if (p)
                ticks = std::strtoull(p + 1, nullptr, 10);
        }
        struct timespec real {}, sinceBoot {};
        const long hz = ::sysconf(_SC_CLK_TCK);
        if (ticks == 0 || hz <= 0 || ::clock_gettime(CLOCK_REALTIME, &real) != 0
            || ::clock_gettime(CLOCK_BOOTTIME, &sinceBoot) != 0)
            return 0.0;
        const double boot = double(real.tv_sec - sinceBoot.tv_sec)
                            + double(real.tv_nsec - sinceBoot.tv_nsec) * 1e-9;
        return boot + double(ticks) / double(hz);
    }();
    return start;
}

double processStartTick()
{
    const long hz = ::sysconf(_SC_CLK_TCK);
    return hz > 0 ? 1.0 / double(hz) : 0.0;
}

namespace {

double realTimeNow()
{
    struct timespec now {};
    (void)::clock_gettime(CLOCK_REALTIME, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// The temporary files this process made while a file made then could still
// look as old as its start (within two ticks of it, a file time lagging the
// clock by up to one): never taken for an earlier process's. Only the first
// moments of a run add to it, so it stays short.
// Known by device and inode, whatever path names them.
std::mutex g_earlyTempsMutex;
std::vector<std::pair<dev_t, ino_t>> g_earlyTemps;

double earlyTempsEnd()
{
    return processStartSeconds() + 2.0 * processStartTick();
}

// The temporary file just made, open as fd.
void noteOwnTemp(int fd)
{
    struct stat st;
    if (realTimeNow() >= earlyTempsEnd() || ::fstat(fd, &st) != 0)
        return;
    const std::lock_guard<std::mutex> lock(g_earlyTempsMutex);
    g_earlyTemps.push_back(std::pair<dev_t, ino_t>(dev_t(st.st_dev), ino_t(st.st_ino)));
}

bool isOwnEarlyTemp(const struct stat& st)
{
    const std::lock_guard<std::mutex> lock(g_earlyTempsMutex);
    const dev_t device = st.st_dev;
    const ino_t inode = st.st_ino;
    return std::any_of(g_earlyTemps.begin(), g_earlyTemps.end(),
                       [&](const std::pair<dev_t, ino_t>& t) { return t.first == device && t.second == inode; });
}

} // namespace

CReplacingFile::~CReplacingFile()
{
    discard();
}

namespace {

thread_local TReplaceFailure t_lastFailure;

} // namespace

const TReplaceFailure& lastReplaceFailure() { return t_lastFailure; }

void clearLastReplaceFailure()
{
    t_lastFailure = TReplaceFailure();
    clearLastFileWriteError();
}

void CReplacingFile::noteFailure(TReplaceError error, int systemError)
{
    m_error = error;
    t_lastFailure.error = error;
    t_lastFailure.systemError = systemError;
    t_lastFailure.target = m_target;
}

bool CReplacingFile::fail(TReplaceError error, int systemError)
{
    discard();
    noteFailure(error, systemError);
    return false;
}

std::wstring createTempFileFor(const std::wstring& folder, const std::wstring& targetName,
                               const std::wstring& suffix)
{
    const QByteArray tail = encoded(suffix);
    if (tail.size() > 9 || (!tail.isEmpty() && !isTempNameOf(".x.aaaaaa" + tail, "x")))
        return std::wstring();
    QByteArray name = withSlash(encoded(folder)) + '.' + tempStem(encoded(targetName)) + ".XXXXXX" + tail;
    const int fd = ::mkostemps(name.data(), int(tail.size()), O_CLOEXEC);
    if (fd < 0)
        return std::wstring();
    noteOwnTemp(fd);
    ::close(fd);
    return decoded(name);
}

int removeStaleTempFiles(const std::wstring& target)
{
    const double start = processStartSeconds();
    const QByteArray path = encoded(target);
    const int slash = path.lastIndexOf('/');
    if (start <= 0 || slash < 0)
        return 0;
    const QByteArray folder = withSlash(folderOf(path));
    const QByteArray stem = tempStem(path.mid(slash + 1));
    if (stem.isEmpty())
        return 0;
    DIR* dir = ::opendir(folder.constData());
    if (!dir)
        return 0;
    // The start is rounded down to a tick: a file an earlier process made
    // just before it may carry a time up to a tick later.
    const double before = start + processStartTick();
    int removed = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (!isTempNameOf(name, stem, true))
            continue;
        const QByteArray file = folder + name;
        struct stat st;
        if (::lstat(file.constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::getuid())
            continue;
        const double changed = double(st.st_mtim.tv_sec) + double(st.st_mtim.tv_nsec) * 1e-9;
        // An inode of ours, freed and taken again by a file that carries an
        // old time, is not ours: ours were made after the start.
        const bool ours = changed >= start - processStartTick() && isOwnEarlyTemp(st);
        if (changed < before && !ours && ::unlink(file.constData()) == 0)
            ++removed;
    }
    ::closedir(dir);
    return removed;
}

bool CReplacingFile::prepare(const std::wstring& target)
{
    discard();
    m_target.clear();
    m_error = kReplaceOk;
    QByteArray resolved;
    if (!resolvePath(target, resolved))
        return fail(kReplaceNotAFile, ELOOP);
    TTargetState state;
    m_target = decoded(resolved);
    if (!checkTarget(resolved, state)) {
        // The failure names the refused file; this object keeps no target.
        (void)fail(state.error, state.systemError);
        m_target.clear();
        return false;
    }
    (void)removeStaleTempFiles(m_target);
    return true;
}

bool CReplacingFile::begin(const std::wstring& target)
{
    if (!prepare(target))
        return false;
    const QByteArray resolved = encoded(m_target);
    QByteArray name = withSlash(folderOf(resolved)) + '.'
                      + tempStem(resolved.mid(resolved.lastIndexOf('/') + 1)) + ".XXXXXX";
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0)
        return fail(kReplaceCreate, errno);
    noteOwnTemp(fd);
    m_fd = fd;
    m_owned = true;
    m_temp = decoded(name);
    return true;
}

bool CReplacingFile::adopt(const std::wstring& finishedFile, const std::wstring& target)
{
    if (!prepare(target))
        return false;
    const QByteArray file = encoded(finishedFile);
    struct stat st;
    if (file.isEmpty() || ::lstat(file.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return fail(kReplaceNotBegun, errno);
    // Renaming a file over another name of itself does nothing at all.
    struct stat old;
    if (::stat(encoded(m_target).constData(), &old) == 0 && old.st_dev == st.st_dev
        && old.st_ino == st.st_ino)
        return fail(kReplaceNotAFile, EINVAL);
    const int fd = ::open(file.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return fail(kReplaceNotBegun, errno);
    m_fd = fd;
    m_owned = false;
    m_temp = finishedFile;
    return true;
}

bool CReplacingFile::write(const void* data, size_t n)
{
    if (m_fd < 0 || m_writeFailed || (n > 0 && !data))
        return false;
    const char* p = static_cast<const char*>(data);
    while (n > 0) {
        const ssize_t put = ::write(m_fd, p, n < size_t(1) << 30 ? n : size_t(1) << 30);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0) {
            // A write that puts nothing without an error is a full disk.
            m_writeErrno = put < 0 ? errno : ENOSPC;
            m_writeFailed = true;
            noteFailure(kReplaceWrite, m_writeErrno);
            return false;
        }
        p += put;
        n -= size_t(put);
    }
    return true;
}

namespace {

// Moves temp to target unless a file is there (errno EEXIST then). A file
// system without the no-replace rename gets a hard link and an unlink, which
// refuses an existing target just the same.
bool placeWithoutReplacing(const QByteArray& temp, const QByteArray& target)
{
    if (::renameat2(AT_FDCWD, temp.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    if (::link(temp.constData(), target.constData()) != 0)
        return false;
    (void)::unlink(temp.constData());
    return true;
}

} // namespace

bool CReplacingFile::commit()
{
    if (m_fd < 0)
        return fail(kReplaceNotBegun, EBADF);
    if (m_writeFailed)
        return fail(kReplaceWrite, m_writeErrno);
    // Checked again: the target may have changed while the file was written.
    const QByteArray target = encoded(m_target);
    TTargetState state;
    if (!checkTarget(target, state))
        return fail(state.error, state.systemError);
    // The bits first, so that the flush carries them too.
    if (::fchmod(m_fd, m_ownerOnly ? (S_IRUSR | S_IWUSR) : state.mode) != 0)
        return fail(kReplacePermissions, errno);
    if (::fsync(m_fd) != 0)
        return fail(kReplaceSync, errno);
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0)
        return fail(kReplaceWrite, errno);
    if (m_hook && !m_hook(m_temp, m_target))
        return fail(kReplaceStopped, ECANCELED);
    if (m_keepExisting) {
        if (!placeWithoutReplacing(encoded(m_temp), target))
            return fail(errno == EEXIST ? kReplaceExists : kReplaceRename, errno);
    } else if (::rename(encoded(m_temp).constData(), target.constData()) != 0) {
        return fail(kReplaceRename, errno);
    }
    m_temp.clear(); // it is the target now
    m_owned = false;
    syncFolder(state.folder);
    m_error = kReplaceOk;
    return true;
}

void CReplacingFile::discard()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (m_owned && !m_temp.empty())
        (void)::unlink(encoded(m_temp).constData());
    m_temp.clear();
    m_owned = false;
    m_writeFailed = false;
    m_writeErrno = 0;
}

std::wstring CReplacingFile::resolveTarget(const std::wstring& path)
{
    QByteArray resolved;
    return resolvePath(path, resolved) ? decoded(resolved) : std::wstring();
}

namespace {

bool writeWhole(const std::wstring& target, const void* data, size_t n, bool keepExisting,
                TReplaceError* error)
{
    CReplacingFile file;
    file.setKeepExisting(keepExisting);
    const bool ok = file.begin(target) && file.write(data, n) && file.commit();
    if (error)
        *error = file.error();
    return ok;
}

} // namespace

bool replaceFileWith(const std::wstring& target, const void* data, size_t n, TReplaceError* error)
{
    return writeWhole(target, data, n, false, error);
}

bool createFileWith(const std::wstring& target, const void* data, size_t n, TReplaceError* error)
{
    return writeWhole(target, data, n, true, error);
}

} // namespace vemo
