// The byte sink of the PSD writers: a seekable Qt device (the save file, or a
// buffer in tests) with a sticky failed flag, so that a writer issues its
// writes and asks once at the end. Byte-count tables and length fields are
// patched by seeking back to a position taken earlier. Multi-byte values go
// out big-endian.
#pragma once

#include <cstddef>
#include <cstdint>

class QIODevice;

namespace vemo {

class CByteArray;

class CPsdOutput {
public:
    // The device (not owned) must be open for writing and seekable.
    explicit CPsdOutput(QIODevice* device) : m_device(device), m_failed(device == nullptr) {}
    CPsdOutput(const CPsdOutput&) = delete;
    CPsdOutput& operator=(const CPsdOutput&) = delete;

    bool write(const void* data, size_t n);
    bool write(const CByteArray& bytes);
    bool writeU8(uint8_t v);
    bool writeU16(uint16_t v);
    bool writeU32(uint32_t v);
    bool writeZeros(size_t n);

    int64_t position() const;
    bool seek(int64_t position);
    // Seeks to position, writes the value and comes back.
    bool patchU32(int64_t position, uint32_t v);

    bool failed() const { return m_failed; }
    void fail() { m_failed = true; }

private:
    QIODevice* m_device;
    bool m_failed;
};

} // namespace vemo
