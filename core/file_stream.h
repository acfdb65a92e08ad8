// Binary file streams over the C library's buffered FILE.
//
// A stream counts the bytes it has moved and remembers, instead of failing
// at once, whether any read or write fell short: a writer may issue a series
// of writes and test writeFailed() once when it closes. A new stream has both
// flags set; opening for reading clears only the read flag, opening for
// writing or appending only the write flag, so a direction that was never
// opened reports a failure. The position is a plain 64-bit counter: it
// advances by the requested length even when a transfer falls short, and it
// does not follow the file offset of a file opened for appending.
#pragma once

#include "core/file_system.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace vemo {

class CFileStream {
public:
    CFileStream();
    virtual ~CFileStream();
    CFileStream(const CFileStream&) = delete;
    CFileStream& operator=(const CFileStream&) = delete;

    // Each closes a file that is still open and starts at position 0.
    [[nodiscard]] bool openRead(const std::wstring& path);
    [[nodiscard]] bool openWrite(const std::wstring& path);   // create or truncate
    [[nodiscard]] bool openAppend(const std::wstring& path);  // openWrite when missing

    // fclose result, 0 when nothing was open. The flags keep their values.
    int close();

    // n <= 0 or no file: nothing, false. Otherwise one block; the position
    // advances by n; a short transfer sets the direction's flag.
    bool read(void* buffer, int64_t n);
    bool write(const void* data, int64_t n);
    bool writeBytes(const void* data, int64_t n);

    // The low n bytes of value, least significant first; n above 4 is refused.
    bool writeValue(uint32_t value, int n);
    bool writeInt32(int32_t value);

    // After n bytes were written: pads them to a multiple of 4 with 0xFF
    // (fill) or 0x00 bytes. True when nothing was needed or the pad was written.
    bool padTo4(int64_t n, bool fill);

    // Zero bytes up to the next multiple of n (1..4) of the position; false
    // for any other n or when the padding fell short.
    bool alignWrite(int n);

    // Relative seek of the file offset; the position advances by n. A failed
    // seek returns false and sets the read flag, so a reader never goes on
    // from a place it is not at.
    bool skip(int64_t n);

    // Seek to the start, position 0.
    bool rewind();

    // Skips to the next multiple of n (n > 0) of the position.
    bool alignRead(int n);

    int64_t position() const { return m_position; }
    FILE* handle() const { return m_handle; }
    bool isOpen() const { return m_handle != nullptr; }
    bool readFailed() const { return m_readFailed; }
    bool writeFailed() const { return m_writeFailed; }

private:
    friend void copyStreamBytes(CFileStream&, CFileStream&, void*, int64_t, int64_t);

    bool openWith(const std::wstring& path, const wchar_t* mode);

    FILE* m_handle = nullptr;
    int64_t m_position = 0;
    bool m_readFailed = true;
    bool m_writeFailed = true;
};

// Copies n bytes from a reading stream to a writing stream through the
// caller's buffer of bufferSize bytes; n <= 0 copies nothing. Failures show
// in the flags only. The copy stops at the first short transfer so that no
// stale buffer bytes reach the destination; a short read (or an unusable
// buffer) also sets the destination's write flag, since it did not receive
// the n bytes it was meant to hold.
void copyStreamBytes(CFileStream& dst, CFileStream& src, void* buffer, int64_t bufferSize, int64_t n);

// The system's error number of the last write, flush or close of a file
// stream on this thread that failed (EIO when the system gave none); 0
// after clearLastFileWriteError. A writer that fills a replacing file's
// temporary file by name leaves the reason of its failure here.
int lastFileWriteError();
void clearLastFileWriteError();
void noteFileWriteError(int systemError);

// Stand-in for _wfopen: fopen on the file-system encoding of the wide path,
// with the (ASCII) mode narrowed; the file is not inherited by child
// processes. Null on failure or for a non-ASCII mode. The caller owns the
// FILE and closes it with fclose.
FILE* openFileW(const std::wstring& path, const std::wstring& mode);

} // namespace vemo
