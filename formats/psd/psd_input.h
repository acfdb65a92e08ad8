// The byte source of the PSD readers: a file or a block of memory, read
// forwards with every request checked against the bytes that remain.
//
// A read or skip that would pass the end fails without moving and sets a
// sticky failed flag, after which every request fails: a reader can issue a
// series of reads and test once, and it never goes on from a place it is not
// at. Seeks go to an absolute position inside the source (section ends).
// Multi-byte values are big-endian.
#pragma once

#include "core/file_stream.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace vemo {

class CPsdInput {
public:
    CPsdInput() = default;
    CPsdInput(const CPsdInput&) = delete;
    CPsdInput& operator=(const CPsdInput&) = delete;

    // Opens the file; its size is taken once, here. False when it does not
    // open.
    [[nodiscard]] bool openFile(const std::wstring& path);
    // Reads from the caller's block, which must outlive the input.
    void openMemory(const uint8_t* data, size_t size);
    // A second, independent reader over the source of `other` (the same
    // file opened again, or the same block), at position 0 and with the size
    // `other` took, so that parts of one file can be decoded on several
    // threads at once. False when the file does not open again.
    [[nodiscard]] bool openAlike(const CPsdInput& other);

    bool read(void* buffer, int64_t n);
    bool skip(int64_t n);
    // An absolute position in 0..size.
    bool seek(int64_t position);

    bool readU8(uint8_t& v);
    bool readU16(uint16_t& v);
    bool readU32(uint32_t& v);
    bool readI16(int16_t& v);
    bool readI32(int32_t& v);

    int64_t position() const { return m_position; }
    int64_t size() const { return m_size; }
    int64_t remaining() const { return m_size - m_position; }
    bool failed() const { return m_failed; }
    // Marks the input failed (a reader's own check refused what it read).
    void fail() { m_failed = true; }

private:
    bool usable(int64_t n);

    CFileStream m_file;
    std::wstring m_path;
    const uint8_t* m_memory = nullptr;
    bool m_isFile = false;
    int64_t m_size = 0;
    int64_t m_position = 0;
    bool m_failed = true; // until opened
};

} // namespace vemo
