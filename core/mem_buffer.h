// A whole file or encoded image held in one C-allocated block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace vemo {

class CMemBuffer {
public:
    CMemBuffer() = default;
    ~CMemBuffer();
    CMemBuffer(const CMemBuffer&) = delete;
    CMemBuffer& operator=(const CMemBuffer&) = delete;

    // Replaces the block by a copy of the n bytes at source. False (and the
    // buffer empty) when the allocation fails or source is null with n > 0.
    [[nodiscard]] bool assign(const void* source, size_t n);

    // Reads the whole file. False, with the buffer empty, when the file is
    // missing, empty, cannot be opened, does not fit in memory, or did not
    // read back at exactly the size it had (it shrank or grew meanwhile).
    [[nodiscard]] bool loadFile(const std::wstring& path);

    // Frees the block.
    void clear();

    // Hands the block to the caller, who frees it with free(); the buffer is
    // empty afterwards. Null when there was no block.
    uint8_t* release();

    uint8_t* data() { return m_data; }
    const uint8_t* data() const { return m_data; }
    size_t size() const { return m_size; }

private:
    uint8_t* m_data = nullptr;
    size_t m_size = 0;
};

} // namespace vemo
