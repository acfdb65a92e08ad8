/*
 * Fills one malloc block from memory or from a file, and gives it up by freeing it or handing it
 * over. Both ways of filling empty the buffer first and set the size last, so a failure leaves a
 * null pointer and size 0.
 */
#include "core/mem_buffer.h"

#include "core/file_stream.h"
#include "core/file_system.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace vemo {

CMemBuffer::~CMemBuffer()
{
    std::free(m_data);
}

void CMemBuffer::clear()
{
    std::free(m_data);
    m_data = nullptr;
    m_size = 0;
}

uint8_t* CMemBuffer::release()
{
    uint8_t* block = m_data;
    m_data = nullptr;
    m_size = 0;
    return block;
}

bool CMemBuffer::assign(const void* source, size_t n)
{
    // The old block goes before the copy is made, so source must not point into it.
    clear();
    if (n == 0)
        return true;
    if (!source)
        return false;
    m_data = static_cast<uint8_t*>(std::malloc(n));
    if (!m_data)
        return false;
    std::memcpy(m_data, source, n);
    m_size = n;
    return true;
}

bool CMemBuffer::loadFile(const std::wstring& path)
{
    clear();
    if (!fileExists(path))
        return false;
    const int64_t size = fileSize(path);
    if (size <= 0 || uint64_t(size) > uint64_t(PTRDIFF_MAX))
        return false;

    CFileStream file;
    if (!file.openRead(path))
        return false;
    // Held in a local until the read has been checked, so the members never describe a partly read
    // file.
    auto* block = static_cast<uint8_t*>(std::malloc(size_t(size)));
    if (!block)
        return false;
    // The size was taken before opening: a file that changed in between is
    // refused rather than returned short or cut off.
    const bool whole = file.read(block, size) && std::fgetc(file.handle()) == EOF
        && !std::ferror(file.handle());
    file.close();
    if (!whole) {
        std::free(block);
        return false;
    }
    m_data = block;
    m_size = size_t(size);
    return true;
}

} // namespace vemo
