// The byte sink of the PSD writers: a seekable Qt device (the save file, or a
// buffer in tests) with a sticky failed flag, so that a writer issues its
// writes and asks once at the end. Byte-count tables and length fields are
// patched by seeking back to a position taken earlier. Multi-byte values go
// out big-endian. On a file the disk writes of what has been written are
// started every few megabytes (write-behind), so that a save's closing sync
// has little left to wait for.
#pragma once

#include <cstddef>
#include <cstdint>

class QIODevice;

namespace vemo {

class CByteArray;

class CPsdOutput {
public:
    // The device (not owned) must be open for writing and seekable.
    explicit CPsdOutput(QIODevice* device);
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
    bool patchU16(int64_t position, uint16_t v);
    bool patchU32(int64_t position, uint32_t v);

    bool failed() const { return m_failed; }
    // Why the first write, flush or seek of a file failed: the system's
    // error number taken right after the failing call, ENOSPC whenever Qt
    // says the disk ran out of room; 0 while none failed, and for a device
    // that is not a file. The writes may run on another thread than the
    // save's, which reads it once they are done.
    int systemError() const { return m_systemError; }
    void fail() { m_failed = true; }

private:
    // On a file: starts the disk writes of what has been written so far
    // once enough has gathered (see write).
    void writeBehind();
    void noteFailure(int systemError);

    QIODevice* m_device;
    bool m_failed;
    int m_handle = -1;          // the file's descriptor, or -1 (not a file)
    int64_t m_flushedTo = 0;    // end of the last range handed to the disk
    int m_systemError = 0;
};

} // namespace vemo
