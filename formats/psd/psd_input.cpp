/*
 * Serves big-endian reads, skips and seeks from a file or a memory block behind one position
 * counter. Reads and skips pass usable() first, and the fixed-width readers are built on read(),
 * so the bounds check and the failure flag live in one place. Opening resets the position and the
 * flag, so an object can be opened again.
 */
#include "formats/psd/psd_input.h"

#include "core/file_system.h"

#include <cstring>

namespace vemo {

bool CPsdInput::openFile(const std::wstring& path)
{
    m_memory = nullptr;
    m_isFile = false;
    m_position = 0;
    m_size = 0;
    // Failed until the stream is open: after a failed open, later requests are refused.
    m_failed = true;
    if (!m_file.openRead(path))
        return false;
    m_isFile = true;
    m_path = path;
    m_size = fileSize(path);
    m_failed = false;
    return true;
}

bool CPsdInput::openAlike(const CPsdInput& other)
{
    if (!other.m_isFile) {
        openMemory(other.m_memory, size_t(other.m_size));
        return true;
    }
    m_memory = nullptr;
    m_position = 0;
    m_failed = true;
    m_isFile = false;
    if (!m_file.openRead(other.m_path))
        return false;
    m_isFile = true;
    m_path = other.m_path;
    // The size is copied, not measured again, so both readers share the same bounds.
    m_size = other.m_size;
    m_failed = false;
    return true;
}

void CPsdInput::openMemory(const uint8_t* data, size_t size)
{
    m_file.close();
    m_isFile = false;
    m_memory = data;
    m_size = data ? int64_t(size) : 0;
    m_position = 0;
    m_failed = false;
}

bool CPsdInput::usable(int64_t n)
{
    // Comparing with the difference avoids the overflow that m_position + n could reach with a
    // huge n.
    if (m_failed || n < 0 || n > m_size - m_position) {
        m_failed = true;
        return false;
    }
    return true;
}

bool CPsdInput::read(void* buffer, int64_t n)
{
    if (!usable(n))
        return false;
    if (n == 0)
        return true;
    if (m_isFile) {
        if (!m_file.read(buffer, n)) {
            m_failed = true;
            return false;
        }
    } else {
        std::memcpy(buffer, m_memory + m_position, size_t(n));
    }
    m_position += n;
    return true;
}

bool CPsdInput::skip(int64_t n)
{
    if (!usable(n))
        return false;
    if (n == 0)
        return true;
    if (m_isFile && !m_file.skip(n)) {
        m_failed = true;
        return false;
    }
    m_position += n;
    return true;
}

bool CPsdInput::seek(int64_t position)
{
    if (m_failed || position < 0 || position > m_size) {
        m_failed = true;
        return false;
    }
    // The stream moves by the difference, which is negative for a backward seek: from 100 to 40 it
    // is -60.
    const int64_t delta = position - m_position;
    if (delta == 0)
        return true;
    if (m_isFile && !m_file.skip(delta)) {
        m_failed = true;
        return false;
    }
    m_position = position;
    return true;
}

bool CPsdInput::readU8(uint8_t& v)
{
    return read(&v, 1);
}

bool CPsdInput::readU16(uint16_t& v)
{
    uint8_t b[2];
    if (!read(b, 2))
        return false;
    v = uint16_t(b[0] << 8 | b[1]);
    return true;
}

bool CPsdInput::readU32(uint32_t& v)
{
    uint8_t b[4];
    if (!read(b, 4))
        return false;
    v = uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | uint32_t(b[3]);
    return true;
}

bool CPsdInput::readI16(int16_t& v)
{
    uint16_t u = 0;
    if (!readU16(u))
        return false;
    // Keeps the bit pattern: 0xFFFF becomes -1.
    v = int16_t(u);
    return true;
}

bool CPsdInput::readI32(int32_t& v)
{
    uint32_t u = 0;
    if (!readU32(u))
        return false;
    v = int32_t(u);
    return true;
}

} // namespace vemo
