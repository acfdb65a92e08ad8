// Append-only byte buffers: the output collector of the image writers and
// encoders, and a zero-terminated UTF-16 copy of a wide string.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace vemo {

// An append-only byte array. The capacity starts at 16 and doubles; every
// byte from the size up to the capacity is zero and at least one such byte
// always exists, so the content can be used as a zero-terminated C string.
// Allocation is assumed to succeed: when the heap refuses a block the process
// ends with a message (std::abort) rather than writing through a null pointer.
class CByteArray {
public:
    CByteArray();
    ~CByteArray();
    CByteArray(const CByteArray&) = delete;
    CByteArray& operator=(const CByteArray&) = delete;
    // The moved-from array is left empty and usable.
    CByteArray(CByteArray&& other) noexcept;
    CByteArray& operator=(CByteArray&& other) noexcept;

    // Frees the content and starts again with 16 zero bytes, size 0.
    void reset();

    // Copies n bytes behind the content, doubling the capacity as needed.
    void append(const void* data, size_t n);
    void appendByte(uint8_t v);
    // Little-endian.
    void appendInt16(uint16_t v);
    void appendInt32(uint32_t v);
    // Little-endian, or big-endian when swap is true (PSD and PNG fields).
    void appendInt16Order(uint16_t v, bool swap);
    void appendInt32Order(uint32_t v, bool swap);
    // The characters of a zero-terminated string, without the terminator;
    // null appends nothing.
    void appendString(const char* text);
    void appendCrLf();
    // n = 2 or 4: zero bytes up to the next multiple of n; other n do nothing.
    void alignTo(int n);

    // Drops the bytes past n (n >= size does nothing); the capacity is kept.
    // Lets a caller take back a partial append that failed.
    void truncate(size_t n);

    size_t size() const { return m_size; }
    size_t capacity() const { return m_capacity; }
    bool empty() const { return m_size == 0; }
    // The content, owned by the array and valid until the next append/reset.
    const uint8_t* data() const { return m_data; }
    uint8_t* data() { return m_data; }
    // The content as zero-terminated text.
    const char* c_str() const { return reinterpret_cast<const char*>(m_data); }

private:
    void grow(size_t needed);

    uint8_t* m_data = nullptr;
    size_t m_capacity = 0;
    size_t m_size = 0;
};

// A zero-terminated UTF-16 copy of a wide string in a heap block, for
// interfaces that take 16-bit strings.
class CWideBuffer {
public:
    CWideBuffer() = default;
    ~CWideBuffer();
    CWideBuffer(const CWideBuffer&) = delete;
    CWideBuffer& operator=(const CWideBuffer&) = delete;

    // Replaces the copy with the text converted to UTF-16 (characters beyond
    // the basic plane become surrogate pairs) and a terminating 0.
    void assign(const std::wstring& text);
    // The block, owned by the buffer; null before the first assign.
    const char16_t* get() const { return m_data; }
    // UTF-16 units before the terminator.
    size_t length() const { return m_length; }

private:
    char16_t* m_data = nullptr;
    size_t m_length = 0;
};

} // namespace vemo
