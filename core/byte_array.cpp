/*
 * Implements a growing byte buffer whose unused tail stays zero, and a UTF-16 copy of a string,
 * both on C heap blocks that their objects own. The typed appends build their bytes locally and go
 * through append, which calls grow when the content plus a terminating zero would not fit.
 */
#include "core/byte_array.h"

#include "core/byte_order.h"

#include <QString>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace vemo {

namespace {

constexpr size_t kInitialCapacity = 16;

// Writers that fill these buffers have no failure path, so an allocation that
// fails ends the process with a message instead of corrupting memory.
[[noreturn]] void allocationFailed(const char* what, size_t bytes)
{
    std::fprintf(stderr, "%s: cannot allocate %zu bytes\n", what, bytes);
    std::fflush(stderr);
    std::abort();
}

} // namespace

CByteArray::CByteArray()
{
    reset();
}

CByteArray::~CByteArray()
{
    std::free(m_data);
}

CByteArray::CByteArray(CByteArray&& other) noexcept
    : m_data(other.m_data), m_capacity(other.m_capacity), m_size(other.m_size)
{
    // Cleared first because reset frees m_data, and that block now belongs to this array. The
    // reset allocates a new block, so even a move can abort when memory runs out.
    other.m_data = nullptr;
    other.reset();
}

CByteArray& CByteArray::operator=(CByteArray&& other) noexcept
{
    // Without this test a self-move would free the block it is about to take over.
    if (this != &other) {
        std::free(m_data);
        m_data = other.m_data;
        m_capacity = other.m_capacity;
        m_size = other.m_size;
        other.m_data = nullptr;
        other.reset();
    }
    return *this;
}

void CByteArray::reset()
{
    std::free(m_data);
    // calloc supplies the zero tail that c_str relies on.
    m_data = static_cast<uint8_t*>(std::calloc(kInitialCapacity, 1));
    if (!m_data)
        allocationFailed("CByteArray", kInitialCapacity);
    m_capacity = kInitialCapacity;
    m_size = 0;
}

void CByteArray::grow(size_t needed)
{
    // needed counts the terminating zero byte too.
    size_t capacity = m_capacity;
    // From capacity 16, a need of 40 bytes goes through 32 to 64.
    while (capacity < needed) {
        if (capacity > std::numeric_limits<size_t>::max() / 2) {
            capacity = needed; // doubling would wrap: take exactly what is needed
            break;
        }
        capacity *= 2;
    }
    auto* data = static_cast<uint8_t*>(std::realloc(m_data, capacity));
    if (!data)
        allocationFailed("CByteArray", capacity);
    // realloc leaves the added bytes undefined; m_capacity must still hold the old value here to
    // mark where they start.
    std::memset(data + m_capacity, 0, capacity - m_capacity);
    m_data = data;
    m_capacity = capacity;
}

void CByteArray::append(const void* data, size_t n)
{
    if (n == 0 || !data)
        return;
    // Guards the sum m_size + n + 1 below against wrapping round to a small size.
    if (n > std::numeric_limits<size_t>::max() - m_size - 1)
        allocationFailed("CByteArray", std::numeric_limits<size_t>::max());
    // One byte stays reserved for the terminator, so capacity 16 holds 15 bytes and the sixteenth
    // grows it to 32. Since grow may move the block, data must not point into this array.
    if (m_capacity - 1 < m_size + n)
        grow(m_size + n + 1);
    std::memcpy(m_data + m_size, data, n);
    m_size += n;
}

void CByteArray::appendByte(uint8_t v)
{
    append(&v, 1);
}

void CByteArray::appendInt16(uint16_t v)
{
    appendInt16Order(v, false);
}

void CByteArray::appendInt32(uint32_t v)
{
    appendInt32Order(v, false);
}

void CByteArray::appendInt16Order(uint16_t v, bool swap)
{
    // Shifts make the order independent of the host: 0x1234 is stored as 34 12, or as 12 34 with
    // swap.
    uint8_t b[2] = {uint8_t(v), uint8_t(v >> 8)};
    byteSwap16If(b, swap);
    append(b, 2);
}

void CByteArray::appendInt32Order(uint32_t v, bool swap)
{
    uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    byteSwap32If(b, swap);
    append(b, 4);
}

void CByteArray::appendString(const char* text)
{
    if (text)
        append(text, std::strlen(text));
}

void CByteArray::appendCrLf()
{
    append("\r\n", 2);
}

void CByteArray::alignTo(int n)
{
    if (n != 2 && n != 4)
        return;
    static const uint8_t zeros[4] = {0, 0, 0, 0};
    // Size 5 with n = 4 leaves rest 1, so three zero bytes follow.
    size_t rest = m_size % size_t(n);
    if (rest != 0)
        append(zeros, size_t(n) - rest);
}

void CByteArray::truncate(size_t n)
{
    if (n >= m_size)
        return;
    // Clears the dropped bytes so that the tail is zero again and the text ends at n.
    std::memset(m_data + n, 0, m_size - n);
    m_size = n;
}

CWideBuffer::~CWideBuffer()
{
    std::free(m_data);
}

void CWideBuffer::assign(const std::wstring& text)
{
    // wchar_t is 32-bit here; Qt does the UTF-32 to UTF-16 step.
    const QString s = QString::fromStdWString(text);
    // Counts UTF-16 units, so a surrogate pair counts as two.
    const size_t units = size_t(s.size());
    auto* data = static_cast<char16_t*>(std::malloc((units + 1) * sizeof(char16_t)));
    if (!data)
        allocationFailed("CWideBuffer", (units + 1) * sizeof(char16_t));
    if (units)
        std::memcpy(data, s.utf16(), units * sizeof(char16_t));
    data[units] = 0;
    std::free(m_data);
    m_data = data;
    m_length = units;
}

} // namespace vemo
