/*
 * Writes a file beside its target and swaps it in with a rename. begin reserves the temporary
 * name, the caller writes to that path, and commit syncs it, sets its mode and renames it, in that
 * order. A non-empty m_temp means that a temporary file is still owned; discard, which the
 * destructor and begin also run, relies on this.
 */
#include "formats/png/replacing_file.h"

#include <QtCore/QByteArray>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryFile>

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vemo {

namespace {

QString qs(const std::wstring& s)
{
    return QString::fromStdWString(s);
}

// The process's file-creation mask, read without changing it (umask() would
// set it, racing other threads).
mode_t currentUmask()
{
    // Stays in use when the status file cannot be opened or has no Umask line; a new file then
    // gets 0666 & ~022 = 0644.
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

bool syncPath(const QByteArray& path, int flags)
{
    const int fd = ::open(path.constData(), flags | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

} // namespace

CReplacingFile::~CReplacingFile()
{
    discard();
}

bool CReplacingFile::begin(const std::wstring& target)
{
    discard();
    m_target.clear();
    if (target.empty())
        return false;
    QFileInfo info(qs(target));
    // Saving through a link replaces the file it points to, not the link.
    if (info.isSymLink())
        info = QFileInfo(info.symLinkTarget());
    QTemporaryFile temp(info.absolutePath() + QLatin1String("/.") + info.fileName()
                        + QLatin1String(".XXXXXX"));
    // The file has to outlive this function, which keeps only its name.
    temp.setAutoRemove(false);
    if (!temp.open())
        return false;
    m_temp = temp.fileName().toStdWString();
    m_target = info.absoluteFilePath().toStdWString();
    temp.close();
    return true;
}

bool CReplacingFile::commit()
{
    if (m_temp.empty())
        return false;
    const QByteArray from = QFile::encodeName(qs(m_temp));
    const QByteArray to = QFile::encodeName(qs(m_target));
    // The contents go to disk before the rename, so that a crash cannot leave the target's name on
    // unwritten data.
    bool ok = syncPath(from, O_RDONLY);
    if (ok) {
        struct stat existing;
        const mode_t mode = ::stat(to.constData(), &existing) == 0
                                ? (existing.st_mode & 07777)
                                : (0666 & ~currentUmask());
        ok = ::chmod(from.constData(), mode) == 0;
    }
    if (ok)
        ok = std::rename(from.constData(), to.constData()) == 0;
    if (!ok) {
        discard();
        return false;
    }
    // The temporary name no longer exists, so discard must not act on it. The folder sync that
    // follows cannot fail the commit, since the rename has already happened.
    m_temp.clear();
    const QString folder = QFileInfo(qs(m_target)).absolutePath();
    (void)syncPath(QFile::encodeName(folder), O_RDONLY | O_DIRECTORY);
    return true;
}

void CReplacingFile::discard()
{
    if (!m_temp.empty())
        QFile::remove(qs(m_temp));
    m_temp.clear();
}

} // namespace vemo
