/*
 * File and folder helpers that turn wide paths into Qt or C library calls. Most of them check for
 * an empty path first, since Qt could take it for the working folder. Copying exists in two
 * strengths: replaceFile goes through CReplacingFile and commits at the end, while copyFile writes
 * straight into the target.
 */
#include "core/file_system.h"

#include "core/file_stream.h"
#include "core/replacing_file.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QStandardPaths>

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace vemo {

namespace {

QString qs(const std::wstring& s)
{
    return QString::fromStdWString(s);
}

} // namespace

bool fileExists(const std::wstring& path)
{
    return !path.empty() && QFile::exists(qs(path));
}

int64_t fileSize(const std::wstring& path)
{
    if (path.empty())
        return 0;
    QFile file(qs(path));
    if (!file.exists())
        return 0;
    return int64_t(file.size());
}

void removeFile(const std::wstring& path)
{
    if (!path.empty())
        QFile::remove(qs(path));
}

bool replaceFile(const std::wstring& source, const std::wstring& target)
{
    if (source.empty() || target.empty())
        return false;
    QFile src(qs(source));
    if (!src.open(QIODevice::ReadOnly))
        return false;
    CReplacingFile out;
    if (!out.begin(target))
        return false;
    char buffer[65536];
    for (;;) {
        const qint64 got = src.read(buffer, sizeof(buffer));
        if (got < 0)
            return false;
        if (got == 0)
            break;
        if (!out.write(buffer, size_t(got)))
            return false;
    }
    // A read of 0 bytes ends the loop, and atEnd confirms that it was the real end before the
    // target is replaced.
    return src.atEnd() && out.commit();
}

bool filesEqual(const std::wstring& a, const std::wstring& b)
{
    const int64_t size = fileSize(a);
    if (size != fileSize(b))
        return false;
    CFileStream fa;
    CFileStream fb;
    // Two missing files both have size 0 and pass the size test, but fail here, so they do not
    // count as equal.
    if (!fa.openRead(a) || !fb.openRead(b))
        return false;
    uint8_t ba[4096];
    uint8_t bb[4096];
    for (int64_t left = size; left > 0;) {
        // The last block is cut to what is left, because CFileStream::read treats a short block as
        // a failure: 5000 bytes are compared as 4096 and 904.
        const int64_t n = left < int64_t(sizeof(ba)) ? left : int64_t(sizeof(ba));
        if (!fa.read(ba, n) || !fb.read(bb, n))
            return false;
        if (std::memcmp(ba, bb, size_t(n)) != 0)
            return false;
        left -= n;
    }
    return true;
}

bool copyFile(const std::wstring& source, const std::wstring& target)
{
    FILE* in = openFileW(source, L"rb");
    if (!in)
        return false;
    // This empties the target at once, so a copy that fails later leaves it incomplete;
    // replaceFile is the one that keeps the old content.
    FILE* out = openFileW(target, L"wb");
    if (!out) {
        std::fclose(in);
        return false;
    }
    bool ok = true;
    char buffer[4096];
    for (;;) {
        const size_t got = std::fread(buffer, 1, sizeof(buffer), in);
        if (got > 0 && std::fwrite(buffer, 1, got, out) != got) {
            ok = false;
            break;
        }
        // A short block means either the end or an error, which ferror tells apart after the loop.
        if (got < sizeof(buffer))
            break;
    }
    if (std::ferror(in))
        ok = false;
    std::fclose(in);
    if (std::fclose(out) != 0) // buffered data that could not be written
        ok = false;
    return ok;
}

bool dirExists(const std::wstring& path)
{
    // QDir("") would mean the working folder.
    return !path.empty() && QDir(qs(path)).exists();
}

void makePath(const std::wstring& path)
{
    if (!path.empty())
        QDir().mkpath(qs(path));
}

void removeDir(const std::wstring& path)
{
    if (!path.empty())
        QDir().rmdir(qs(path));
}

std::wstring tempFolder()
{
    const QStringList locations = QStandardPaths::standardLocations(QStandardPaths::TempLocation);
    const QString folder = locations.isEmpty() ? QDir::tempPath() : locations.first();
    return folder.toStdWString() + pathSeparator;
}

bool preadAll(int fd, void* buffer, size_t n, int64_t offset)
{
    auto* p = static_cast<char*>(buffer);
    while (n > 0) {
        // pread takes its own offset and leaves the descriptor's file position alone. A signal may
        // interrupt it before any byte arrives, and then the same read is tried again; 0 means
        // that the file ended too early.
        const ssize_t got = ::pread(fd, p, n, off_t(offset));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        p += got;
        n -= size_t(got);
        offset += got;
    }
    return true;
}

} // namespace vemo
