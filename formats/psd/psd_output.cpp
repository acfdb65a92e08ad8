#include "formats/psd/psd_output.h"

#include "core/byte_array.h"

#include <QtCore/QIODevice>

namespace vemo {

bool CPsdOutput::write(const void* data, size_t n)
{
    if (m_failed)
        return false;
    if (n == 0)
        return true;
    if (m_device->write(static_cast<const char*>(data), qint64(n)) != qint64(n))
        m_failed = true;
    return !m_failed;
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
    if (!m_device->seek(qint64(position)))
        m_failed = true;
    return !m_failed;
}

bool CPsdOutput::patchU32(int64_t position, uint32_t v)
{
    const int64_t back = this->position();
    return seek(position) && writeU32(v) && seek(back);
}

} // namespace vemo
