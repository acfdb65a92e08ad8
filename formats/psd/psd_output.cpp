#include "formats/psd/psd_output.h"

#include "core/byte_array.h"

#include <QtCore/QFileDevice>
#include <QtCore/QIODevice>

#include <cerrno>
#include <fcntl.h>

namespace vemo {

namespace {

// Written bytes gathered before their disk writes are started.
constexpr int64_t kWriteBehindBytes = int64_t(8) << 20;

} // namespace

CPsdOutput::CPsdOutput(QIODevice* device) : m_device(device), m_failed(device == nullptr)
{
    if (auto* file = qobject_cast<QFileDevice*>(device))
        m_handle = file->handle();
}

bool CPsdOutput::write(const void* data, size_t n)
{
    if (m_failed)
        return false;
    if (n == 0)
        return true;
    if (m_device->write(static_cast<const char*>(data), qint64(n)) != qint64(n)) {
        m_failed = true;
        noteFailure(errno);
    } else if (m_handle >= 0)
        writeBehind();
    return !m_failed;
}

void CPsdOutput::noteFailure(int systemError)
{
    auto* file = qobject_cast<QFileDevice*>(m_device);
    if (!file || m_systemError)
        return;
    // Qt's own word for a full disk, whatever errno has become since.
    if (file->error() == QFileDevice::ResourceError)
        systemError = ENOSPC;
    m_systemError = systemError ? systemError : EIO;
}

void CPsdOutput::writeBehind()
{
    // A large save ends in a sync of the whole file (the save file's commit);
    // starting the disk writes while later parts are still being made
    // leaves that sync little to wait for. Only a hint: the page cache
    // keeps the data either way, so a refusal changes nothing.
    const int64_t end = int64_t(m_device->pos());
    if (end - m_flushedTo < kWriteBehindBytes)
        return;
    auto* file = static_cast<QFileDevice*>(m_device);
    if (!file->flush()) {
        m_failed = true; // what the device still held could not be written
        noteFailure(errno);
        return;
    }
#ifdef SYNC_FILE_RANGE_WRITE
    (void)::sync_file_range(m_handle, m_flushedTo, end - m_flushedTo, SYNC_FILE_RANGE_WRITE);
#endif
    m_flushedTo = end;
}

bool CPsdOutput::write(const CByteArray& bytes)
{
    return write(bytes.data(), bytes.size());
}

bool CPsdOutput::writeU8(uint8_t v)
{
    return write(&v, 1);
}

bool CPsdOutput::writeU16(uint16_t v)
{
    const uint8_t b[2] = {uint8_t(v >> 8), uint8_t(v)};
    return write(b, 2);
}

bool CPsdOutput::writeU32(uint32_t v)
{
    const uint8_t b[4] = {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
    return write(b, 4);
}

bool CPsdOutput::writeZeros(size_t n)
{
    static const uint8_t zeros[256] = {};
    while (n > 0) {
        const size_t chunk = n < sizeof(zeros) ? n : sizeof(zeros);
        if (!write(zeros, chunk))
            return false;
        n -= chunk;
    }
    return true;
}

int64_t CPsdOutput::position() const
{
    return m_device ? int64_t(m_device->pos()) : 0;
}

bool CPsdOutput::seek(int64_t position)
{
    if (m_failed)
        return false;
    if (!m_device->seek(qint64(position))) {
        m_failed = true;
        noteFailure(errno);
    }
    return !m_failed;
}

bool CPsdOutput::patchU16(int64_t position, uint16_t v)
{
    const int64_t back = this->position();
    return seek(position) && writeU16(v) && seek(back);
}

bool CPsdOutput::patchU32(int64_t position, uint32_t v)
{
    const int64_t back = this->position();
    return seek(position) && writeU32(v) && seek(back);
}

} // namespace vemo
