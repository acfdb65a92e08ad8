/*
 * Buffered binary streams over the C library's FILE, with a byte position counted apart from the
 * file offset. The open calls go through openWith to openFileW, and the write helpers all end in
 * write, where a shortfall sets a flag that stays until the next open in that direction. Padding
 * and alignment are worked out from the counter or from a length the caller gives, not from the
 * file. The system's reason for a failed write, seek or close is kept per thread, so it can still
 * be asked for when the stream itself is gone.
 */
#include "core/file_stream.h"

#include <QtCore/QFile>
#include <QtCore/QString>

#include <algorithm>
#include <cerrno>
#include <sys/types.h>

namespace vemo {

namespace {
thread_local int t_lastWriteError = 0;
}

int lastFileWriteError() { return t_lastWriteError; }
void clearLastFileWriteError() { t_lastWriteError = 0; }
// A zero becomes EIO, because 0 is kept to mean that nothing failed since the last clear.
void noteFileWriteError(int systemError) { t_lastWriteError = systemError ? systemError : EIO; }

static_assert(sizeof(off_t) >= 8, "streams need 64-bit file offsets (_FILE_OFFSET_BITS=64)");

FILE* openFileW(const std::wstring& path, const std::wstring& mode)
{
    std::string narrow;
    for (wchar_t c : mode) {
        // The test for 0 also refuses an embedded null, which would cut the mode short in c_str().
        if (c <= 0 || c > 127)
            return nullptr;
        narrow += char(c);
    }
    narrow += 'e'; // O_CLOEXEC: helper programs started later must not hold our files
    const QByteArray name = QFile::encodeName(QString::fromStdWString(path));
    if (name.isEmpty())
        return nullptr;
    return std::fopen(name.constData(), narrow.c_str());
}

CFileStream::CFileStream() = default;

CFileStream::~CFileStream()
{
    if (m_handle)
        std::fclose(m_handle);
}

bool CFileStream::openWith(const std::wstring& path, const wchar_t* mode)
{
    close();
    m_handle = openFileW(path, mode);
    return m_handle != nullptr;
}

bool CFileStream::openRead(const std::wstring& path)
{
    if (!openWith(path, L"rb"))
        return false;
    m_readFailed = false;
    fseeko(m_handle, 0, SEEK_SET);
    return true;
}

bool CFileStream::openWrite(const std::wstring& path)
{
    if (!openWith(path, L"wb"))
        return false;
    m_writeFailed = false;
    fseeko(m_handle, 0, SEEK_SET);
    return true;
}

bool CFileStream::openAppend(const std::wstring& path)
{
    // Either way the position starts at 0, so later alignment counts from the first appended byte,
    // not from the start of the file.
    if (!fileExists(path))
        return openWrite(path);
    if (!openWith(path, L"ab"))
        return false;
    m_writeFailed = false;
    return true;
}

int CFileStream::close()
{
    int result = 0;
    if (m_handle) {
        // Closing writes out the buffered bytes, so a full disk may first show here. The write
        // flag is not touched, so the result must be tested too. The handle is dropped even on
        // failure, since fclose has released it.
        result = std::fclose(m_handle);
        if (result != 0)
            noteFileWriteError(errno);
        m_handle = nullptr;
    }
    m_position = 0;
    return result;
}

bool CFileStream::read(void* buffer, int64_t n)
{
    if (n <= 0 || !m_handle)
        return false;
    // A null buffer counts as zero bytes read and so takes the path of a short transfer.
    const size_t got = buffer ? std::fread(buffer, 1, size_t(n), m_handle) : 0;
    m_position += n;
    if (got != size_t(n)) {
        m_readFailed = true;
        return false;
    }
    return true;
}

bool CFileStream::write(const void* data, int64_t n)
{
    if (n <= 0 || !m_handle)
        return false;
    const size_t put = data ? std::fwrite(data, 1, size_t(n), m_handle) : 0;
    m_position += n;
    if (put != size_t(n)) {
        m_writeFailed = true;
        noteFileWriteError(errno);
        return false;
    }
    return true;
}

bool CFileStream::writeBytes(const void* data, int64_t n)
{
    return write(data, n);
}

bool CFileStream::writeValue(uint32_t value, int n)
{
    if (n > 4)
        return false;
    const uint8_t bytes[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16),
                              uint8_t(value >> 24)};
    return write(bytes, n);
}

bool CFileStream::writeInt32(int32_t value)
{
    return writeValue(uint32_t(value), 4);
}

bool CFileStream::padTo4(int64_t n, bool fill)
{
    // For n = 5 the rest is 1 and three bytes follow; for n = 8 nothing is written.
    const int rest = int(n & 3);
    if (rest == 0)
        return true;
    const uint8_t pad[3] = {uint8_t(fill ? 0xFF : 0), uint8_t(fill ? 0xFF : 0),
                            uint8_t(fill ? 0xFF : 0)};
    return write(pad, 4 - rest);
}

bool CFileStream::alignWrite(int n)
{
    if (n < 1 || n > 4)
        return false;
    // The second modulo keeps the rest in 0..n-1 when a negative skip has made the position
    // negative. At position 6 with n = 4 the rest is 2, so two zeros follow.
    const int64_t rest = ((m_position % n) + n) % n;
    if (rest == 0)
        return true;
    const uint8_t zeros[4] = {0, 0, 0, 0};
    return write(zeros, n - rest);
}

bool CFileStream::skip(int64_t n)
{
    if (!m_handle)
        return false;
    const bool ok = fseeko(m_handle, off_t(n), SEEK_CUR) == 0;
    m_position += n;
    if (!ok) {
        m_readFailed = true;
        // A seek writes out what a writing stream holds: a full disk shows here.
        if (!m_writeFailed)
            noteFileWriteError(errno);
    }
    return ok;
}

bool CFileStream::rewind()
{
    if (!m_handle)
        return false;
    if (fseeko(m_handle, 0, SEEK_SET) != 0) {
        // A stream never opened for writing still has this flag set, so its seek failures do not
        // show up as write errors.
        if (!m_writeFailed)
            noteFileWriteError(errno);
        return false;
    }
    m_position = 0;
    return true;
}

bool CFileStream::alignRead(int n)
{
    if (n <= 0)
        return false;
    const int64_t rest = ((m_position % n) + n) % n;
    if (rest == 0)
        return true;
    return skip(n - rest);
}

void copyStreamBytes(CFileStream& dst, CFileStream& src, void* buffer, int64_t bufferSize, int64_t n)
{
    if (n <= 0)
        return;
    if (!buffer || bufferSize <= 0) {
        dst.m_writeFailed = true;
        return;
    }
    while (n > 0) {
        const int64_t chunk = std::min(n, bufferSize);
        if (!src.read(buffer, chunk)) {
            dst.m_writeFailed = true;
            return;
        }
        if (!dst.write(buffer, chunk))
            return;
        n -= chunk;
    }
}

} // namespace vemo
