/*
 * Appends named chunks to a PAC file and finds and reads them back by name. On the writing side
 * errors collect in flags, and the result of CPacWriter::close is the verdict on the whole file.
 * On the reading side every lookup by name goes through search, which has headerAt validate each
 * header, and data is then fetched with positioned reads once its sizes have been checked. Lookups
 * change the remembered walk and the look-ahead buffer, so they must not run concurrently on one
 * reader; the const read methods change no members.
 */
#include "core/pac_container.h"

#include "core/file_system.h"
#include "core/zlib_codec.h"

#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace vemo {

namespace {

// The tag is four bytes without a terminating NUL, so it is copied and compared by length, not as
// a C string.
constexpr char kPacTag[4] = {'P', 'A', 'C', ' '};
// Chunk copies move this much per read and write.
constexpr int64_t kCopyBufferSize = int64_t(1) << 20;
// The writer's stream buffer: chunk headers and small records gather here
// instead of costing a system call each.
constexpr size_t kWriteBufferSize = size_t(256) << 10;
// The reader's look-ahead when it walks headers.
constexpr size_t kReadAhead = 8192;

// Deflate cannot expand data by more than this ratio, so a raw size beyond it
// is a lie and is refused before anything is allocated for it.
constexpr uint64_t kMaxInflateRatio = 1032;

// Clearing the whole field first keeps stale bytes out of the file and leaves a NUL after the
// name. The cut to 63 bytes matters for copyChunkTo, as makePacHeader refuses longer names
// beforehand.
void setName(TPacHeader& header, const std::string& name)
{
    std::memset(header.name, 0, sizeof header.name);
    std::memcpy(header.name, name.data(), std::min<size_t>(name.size(), sizeof header.name - 1));
}

// Frees a malloc'ed block on every way out of a scope. A copy would free the same block twice, so
// it must stay a plain local.
struct FreeOnExit {
    void* p;
    ~FreeOnExit() { std::free(p); }
};


} // namespace

bool makePacHeader(TPacHeader& header, const std::string& name, int compression)
{
    // Tested before any field is touched, so a refused name leaves the header as it was.
    if (name.size() >= sizeof header.name)
        return false;
    std::memcpy(header.tag, kPacTag, 4);
    header.chunkSize = 0;
    header.compression = compression;
    header.storedSize = 0;
    header.rawSize = 0;
    std::memset(header.reserved, 0, sizeof header.reserved);
    setName(header, name);
    return true;
}

std::string pacHeaderName(const TPacHeader& header)
{
    // The search is bounded because a name read from a file may fill all 64 bytes without a NUL.
    const char* end = static_cast<const char*>(std::memchr(header.name, 0, sizeof header.name));
    size_t n = end ? size_t(end - header.name) : sizeof header.name;
    return std::string(header.name, n);
}

// ---------------------------------------------------------------- writer

CPacWriter::~CPacWriter()
{
    // The stream must be closed while m_buffer still exists, since closing flushes through it;
    // members are destroyed right after this body, before the base class. The result is lost here,
    // so a caller who needs to know whether the file is complete calls close itself.
    CFileStream::close();
}

bool CPacWriter::open(const std::wstring& path)
{
    m_broken = false;
    m_writebackDone = 0;
    m_opened = openWrite(path);
    if (m_opened) {
        // A buffer from an earlier open is reused. It must be attached before any other operation
        // on the new stream, as setvbuf requires.
        if (!m_buffer)
            m_buffer.reset(new (std::nothrow) char[kWriteBufferSize]);
        // Without a buffer of our own the C library's default one serves.
        if (m_buffer)
            (void)std::setvbuf(handle(), m_buffer.get(), _IOFBF, kWriteBufferSize);
    }
    return m_opened;
}

void CPacWriter::startWriteback()
{
    if (!handle())
        return;
    // A flush that fails has lost bytes the close would no longer see.
    if (std::fflush(handle()) != 0) {
        noteFileWriteError(errno);
        m_broken = true;
        return;
    }
    // Only the range added since the last call is submitted: after calls at 1 MiB and 3 MiB, the
    // second hands over the 2 MiB between. The request is merely a hint, so its result is ignored
    // and it does not replace an fsync.
    const int64_t end = position();
    if (end > m_writebackDone) {
        (void)::sync_file_range(::fileno(handle()), off_t(m_writebackDone),
                                off_t(end - m_writebackDone), SYNC_FILE_RANGE_WRITE);
        m_writebackDone = end;
    }
}

bool CPacWriter::writeChunk(const void* data, size_t size, const std::string& name, int compression)
{
    TPacHeader header;
    if (!makePacHeader(header, name, compression))
        return false;
    // The limit guarantees that size + 132 fits the 32-bit chunkSize field. Null data is accepted
    // only together with size 0.
    if (size > kPacMaxChunkData || (size > 0 && !data))
        return false;

    if (compression == kPacStored) {
        header.storedSize = header.rawSize = uint32_t(size);
        header.chunkSize = uint32_t(size + kPacHeaderSize);
        write(&header, kPacHeaderSize);
        if (size > 0)
            write(data, int64_t(size));
        // True means that the chunk was accepted, not that its bytes reached the disk; close
        // reports failed writes.
        return true;
    }
    if (compression != kPacZlib)
        return false;

    // Room for the worst case of deflate, so incompressible data still fits.
    size_t capacity = std::max<size_t>(size + 65536, compressBound(uLong(size)));
    void* buffer = std::malloc(capacity);
    if (!buffer)
        return false;
    FreeOnExit hold{buffer};
    size_t streamLength = 0;
    // Compression finishes in memory before the header is written, so the sizes are known without
    // patching and a failure leaves the file untouched.
    if (!zlibDeflate(data, size, buffer, &streamLength, capacity) || streamLength > kPacMaxChunkData)
        return false;
    // 1000 bytes that deflate to 300 give storedSize 300, rawSize 1000 and chunkSize 432.
    header.storedSize = uint32_t(streamLength);
    header.rawSize = uint32_t(size);
    header.chunkSize = uint32_t(streamLength + kPacHeaderSize);
    write(&header, kPacHeaderSize);
    if (streamLength > 0)
        write(buffer, int64_t(streamLength));
    return true;
}

bool CPacWriter::reserveHeader(int64_t& offset)
{
    // The offset has to be taken before the write moves the position; patchHeader needs the
    // header's start.
    offset = position();
    static const uint8_t zeros[kPacHeaderSize] = {};
    // Until it is patched the placeholder lacks the tag, so a reader's walk would end at it.
    return write(zeros, kPacHeaderSize);
}

bool CPacWriter::patchHeader(int64_t offset, int64_t size, const std::string& name)
{
    TPacHeader header;
    if (!makePacHeader(header, name, kPacStored))
        return false;
    if (size < 0 || uint64_t(size) > kPacMaxChunkData || offset < 0) {
        // The data is already in the file; without a header that describes it
        // the file is unusable, so the whole write must report failure.
        m_broken = true;
        return false;
    }
    header.storedSize = header.rawSize = uint32_t(size);
    header.chunkSize = uint32_t(size + kPacHeaderSize);

    // The position is saved so that the next write appends again. For a header reserved at 200
    // with 1000 data bytes behind it, the patch covers 200 to 331 and the stream returns to 1332.
    const int64_t back = position();
    bool ok = rewind() && skip(offset) && write(&header, kPacHeaderSize) && rewind() && skip(back);
    // After a failed step the stream may stand anywhere or the header may be incomplete, so the
    // file as a whole counts as failed.
    if (!ok)
        m_broken = true;
    return ok;
}

bool CPacWriter::close()
{
    // Sampled before closing, because the handle is needed to tell whether there was a stream to
    // close. A second call returns false, as m_opened is cleared below.
    const bool wasOpen = handle() != nullptr;
    const bool flushed = CFileStream::close() == 0;
    const bool ok = m_opened && wasOpen && flushed && !writeFailed() && !m_broken;
    m_opened = false;
    return ok;
}

// ---------------------------------------------------------------- reader

CPacReader::~CPacReader()
{
    CFileStream::close();
}

bool CPacReader::open(const std::wstring& path)
{
    // Drops what was learned from a previous file; the base offset is kept across opens.
    forgetWalk();
    // All later bounds checks use this one size, so bytes appended after opening are not seen. The
    // qualifier is needed because the member fileSize hides the free function.
    m_fileSize = vemo::fileSize(path);
    return openRead(path);
}

void CPacReader::setBaseOffset(int64_t offset)
{
    if (offset != m_baseOffset)
        forgetWalk();
    m_baseOffset = offset;
}

void CPacReader::forgetWalk()
{
    // A zero length marks the look-ahead as empty, while its allocation stays for reuse. Without
    // this, a newly opened file could be served bytes of the old one.
    m_aheadLength = 0;
    m_firstChunk.clear();
    m_walkStarted = false;
    m_walkEnded = false;
    m_walkNext = 0;
    m_forgottenFrom = -1;
}

bool CPacReader::headerAt(int64_t pos, TPacHeader& header)
{
    // Positions only move forward, by at least a header each step, and every
    // stored size is checked against what is left of the file, so a hostile
    // header can neither loop a walk nor send it past the end.
    if (pos < 0 || m_fileSize - pos < kPacHeaderSize || !handle())
        return false;
    const int fd = ::fileno(handle());
    // The window must cover the whole header, otherwise it is refilled starting at pos. One read
    // of 8192 bytes can serve up to 62 headers of empty chunks.
    if (pos < m_aheadStart || pos + kPacHeaderSize > m_aheadStart + int64_t(m_aheadLength)) {
        // Emptied before the read, so that a failed or short one cannot leave a window that does
        // not cover pos. The code below then falls back to reading just the header.
        m_aheadLength = 0;
        if (!m_ahead)
            m_ahead.reset(new (std::nothrow) uint8_t[kReadAhead]);
        const ssize_t got = m_ahead ? ::pread(fd, m_ahead.get(), kReadAhead, off_t(pos)) : -1;
        if (got >= kPacHeaderSize) {
            m_aheadStart = pos;
            m_aheadLength = size_t(got);
        }
    }
    if (m_aheadLength > 0)
        std::memcpy(&header, m_ahead.get() + (pos - m_aheadStart), kPacHeaderSize);
    else if (!preadAll(fd, &header, kPacHeaderSize, pos))
        return false;
    if (std::memcmp(header.tag, kPacTag, 4) != 0)
        return false;
    // In a file of 1000 bytes, a header at 800 leaves 68 bytes for data, so a stored size of 69 is
    // refused.
    return int64_t(header.storedSize) <= m_fileSize - pos - kPacHeaderSize;
}

// Tries the remembered names first, then the headers past the memory limit, and otherwise
// continues the walk where the last lookup stopped. On failure the header may hold another chunk's
// fields, so callers must not use it.
bool CPacReader::search(const std::string& name, TPacHeader& header, int64_t& dataOffset)
{
    if (!handle() || m_baseOffset < 0 || m_baseOffset > m_fileSize)
        return false;
    if (!m_walkStarted) {
        m_walkStarted = true;
        m_walkNext = m_baseOffset;
    }
    const auto known = m_firstChunk.find(name);
    if (known != m_firstChunk.end()) {
        // The map holds offsets only, so the header is read and checked again.
        if (!headerAt(known->second, header))
            return false;
        dataOffset = known->second + kPacHeaderSize;
        return true;
    }
    // Every name met before m_forgottenFrom is in the map, so starting there cannot miss an
    // earlier chunk of this name.
    if (m_forgottenFrom >= 0) {
        // The name may lie among the headers walked but not kept: walk them
        // again, keeping nothing.
        for (int64_t pos = m_forgottenFrom; headerAt(pos, header);
             pos += kPacHeaderSize + int64_t(header.storedSize)) {
            if (pacHeaderName(header) == name) {
                dataOffset = pos + kPacHeaderSize;
                return true;
            }
        }
        return false;
    }
    while (!m_walkEnded) {
        const int64_t pos = m_walkNext;
        if (!headerAt(pos, header)) {
            m_walkEnded = true;
            break;
        }
        // Advanced before a match returns, so the next lookup resumes behind this chunk. A header
        // at 100 with 50 stored bytes puts the next one at 282.
        m_walkNext = pos + kPacHeaderSize + int64_t(header.storedSize);
        std::string found = pacHeaderName(header);
        // Compared now because the string may be moved into the map just below.
        const bool match = found == name;
        if (m_firstChunk.size() < kMaxRememberedChunks)
            m_firstChunk.emplace(std::move(found), pos); // a later duplicate keeps the first
        else if (m_firstChunk.find(found) == m_firstChunk.end())
            m_forgottenFrom = pos;
        if (match) {
            dataOffset = pos + kPacHeaderSize;
            return true;
        }
        // The memory has just run out. The nested call takes the branch for forgotten headers,
        // which always returns, so the recursion is one level deep.
        if (m_forgottenFrom >= 0)
            return search(name, header, dataOffset);
    }
    return false;
}

bool CPacReader::seekTo(int64_t offset)
{
    return rewind() && skip(offset);
}

bool CPacReader::readChunkDataAt(const TPacHeader& header, int64_t dataOffset, void*& data,
                                 bool* noMemory) const
{
    data = nullptr;
    if (noMemory)
        *noMemory = false;
    // Answered before any check of place or sizes, so an empty chunk succeeds with data left null.
    if (header.rawSize == 0)
        return true;
    // The chunk's place and sizes are checked before its block is had.
    if (!chunkDataFits(header, dataOffset))
        return false;
    void* block = std::malloc(header.rawSize);
    if (!block) {
        // A block that cannot be had is no fault of the file.
        if (noMemory)
            *noMemory = true;
        return false;
    }
    if (!readChunkDataInto(header, dataOffset, block, noMemory)) {
        std::free(block);
        return false;
    }
    data = block;
    return true;
}

bool CPacReader::chunkDataFits(const TPacHeader& header, int64_t dataOffset) const
{
    if (!handle() || dataOffset < 0 || int64_t(header.storedSize) > m_fileSize - dataOffset)
        return false;
    // Stored data is read straight into a buffer of rawSize bytes, so the two sizes must agree.
    if (header.compression == kPacStored)
        return header.rawSize == header.storedSize;
    // The product is taken in 64 bits, as it can exceed 32. Ten stored bytes may claim up to 10 *
    // 1032 + 65536 = 75856 raw bytes.
    return header.compression == kPacZlib && header.storedSize != 0
           && uint64_t(header.rawSize) <= uint64_t(header.storedSize) * kMaxInflateRatio + 65536;
}

bool CPacReader::readChunkDataInto(const TPacHeader& header, int64_t dataOffset, void* buffer,
                                   bool* noMemory) const
{
    if (noMemory)
        *noMemory = false;
    if (header.rawSize == 0)
        return true;
    if (!buffer || !chunkDataFits(header, dataOffset))
        return false;
    const int fd = ::fileno(handle());
    // Stored data needs no working block; it goes directly to the caller's buffer.
    if (header.compression == kPacStored)
        return preadAll(fd, buffer, header.rawSize, dataOffset);
    void* packed = std::malloc(header.storedSize);
    if (!packed) {
        if (noMemory)
            *noMemory = true;
        return false;
    }
    FreeOnExit holdPacked{packed};
    if (!preadAll(fd, packed, header.storedSize, dataOffset))
        return false;
    size_t length = 0;
    // A stream that inflates to fewer bytes than promised is refused, since the rest of the buffer
    // would be left unwritten. After a failure the buffer's contents are not to be used.
    return zlibInflate(packed, header.storedSize, buffer, &length, header.rawSize) && length == header.rawSize;
}

bool CPacReader::readChunkPrefixAt(const TPacHeader& header, int64_t dataOffset, void* buffer,
                                   size_t n) const
{
    // Only stored chunks qualify, because the leading bytes of a deflated chunk are not the
    // leading bytes of its data.
    if (header.compression != kPacStored || n > header.storedSize || !chunkDataFits(header, dataOffset))
        return false;
    return preadAll(::fileno(handle()), buffer, n, dataOffset);
}

bool CPacReader::readChunkBytesAt(const TPacHeader& header, int64_t dataOffset, uint64_t from,
                                  void* buffer, size_t n) const
{
    // Subtracting after the test of from avoids an overflowing from + n: with 100 stored bytes and
    // from 90, an n of 11 exceeds the remaining 10.
    if (header.compression != kPacStored || from > header.storedSize || n > header.storedSize - from
        || !chunkDataFits(header, dataOffset))
        return false;
    return preadAll(::fileno(handle()), buffer, n, dataOffset + int64_t(from));
}

bool CPacReader::locateChunk(const std::string& name, TPacHeader& header, int64_t& dataOffset)
{
    dataOffset = 0;
    return search(name, header, dataOffset);
}

bool CPacReader::readChunk(const std::string& name, TPacHeader& header, void*& data)
{
    data = nullptr;
    int64_t offset = 0;
    if (!search(name, header, offset))
        return false;
    // noMemory is not passed on, so false here covers a missing chunk, bad data and a failed
    // allocation alike.
    return readChunkDataAt(header, offset, data);
}

bool CPacReader::findChunk(const std::string& name, TPacHeader& header)
{
    int64_t offset = 0;
    // The search reads headers with positioned reads and leaves the stream where it was, so the
    // seek is a separate step that can fail by itself.
    return search(name, header, offset) && seekTo(offset);
}

bool CPacReader::copyChunkTo(const std::string& name, const std::string& newName, CFileStream& destination)
{
    TPacHeader header;
    int64_t offset = 0;
    if (!search(name, header, offset))
        return false;
    // Allocated before anything is written, so running out of memory leaves the destination
    // unchanged.
    void* buffer = std::malloc(kCopyBufferSize);
    if (!buffer)
        return false;
    FreeOnExit hold{buffer};

    // Only the name changes; the sizes and compression code still describe the bytes, which are
    // copied without being inflated.
    setName(header, newName);
    if (!destination.write(&header, kPacHeaderSize))
        return false;
    const int fd = ::fileno(handle());
    int64_t left = header.storedSize;
    while (left > 0) {
        const int64_t piece = std::min(left, kCopyBufferSize);
        // A failure here leaves a header with incomplete data in the destination, so the caller
        // has to treat that file as unusable.
        if (!preadAll(fd, buffer, size_t(piece), offset) || !destination.write(buffer, piece))
            return false;
        offset += piece;
        left -= piece;
    }
    return true;
}

bool readPacChunk(const std::wstring& path, int64_t skip, const std::string& name, TPacHeader& header,
                  void*& data)
{
    data = nullptr;
    CPacReader reader;
    if (!reader.open(path))
        return false;
    reader.setBaseOffset(skip);
    // The reader closes on return, but the block is separate malloc'ed memory and outlives it. A
    // negative skip, or one past the end of the file, makes the lookup fail.
    return reader.readChunk(name, header, data);
}

} // namespace vemo
