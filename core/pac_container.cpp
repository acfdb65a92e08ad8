#include "core/pac_container.h"

#include "core/file_system.h"
#include "core/zlib_codec.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace vemo {

namespace {

constexpr char kPacTag[4] = {'P', 'A', 'C', ' '};
constexpr int64_t kCopyBufferSize = 65536;

// Deflate cannot expand data by more than this ratio, so a raw size beyond it
// is a lie and is refused before anything is allocated for it.
constexpr uint64_t kMaxInflateRatio = 1032;

void setName(TPacHeader& header, const std::string& name)
{
    std::memset(header.name, 0, sizeof header.name);
    std::memcpy(header.name, name.data(), std::min<size_t>(name.size(), sizeof header.name - 1));
}

struct FreeOnExit {
    void* p;
    ~FreeOnExit() { std::free(p); }
};

} // namespace

bool makePacHeader(TPacHeader& header, const std::string& name, int compression)
{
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
    const char* end = static_cast<const char*>(std::memchr(header.name, 0, sizeof header.name));
    size_t n = end ? size_t(end - header.name) : sizeof header.name;
    return std::string(header.name, n);
}

// ---------------------------------------------------------------- writer

CPacWriter::~CPacWriter()
{
    CFileStream::close();
}

bool CPacWriter::open(const std::wstring& path)
{
    m_broken = false;
    m_opened = openWrite(path);
    return m_opened;
}

bool CPacWriter::writeChunk(const void* data, size_t size, const std::string& name, int compression)
{
    TPacHeader header;
    if (!makePacHeader(header, name, compression))
        return false;
    if (size > kPacMaxChunkData || (size > 0 && !data))
        return false;

    if (compression == kPacStored) {
        header.storedSize = header.rawSize = uint32_t(size);
        header.chunkSize = uint32_t(size + kPacHeaderSize);
        write(&header, kPacHeaderSize);
        if (size > 0)
            write(data, int64_t(size));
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
    if (!zlibDeflate(data, size, buffer, &streamLength, capacity) || streamLength > kPacMaxChunkData)
        return false;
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
    offset = position();
    static const uint8_t zeros[kPacHeaderSize] = {};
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

    const int64_t back = position();
    bool ok = rewind() && skip(offset) && write(&header, kPacHeaderSize) && rewind() && skip(back);
    if (!ok)
        m_broken = true;
    return ok;
}

bool CPacWriter::close()
{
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
    m_fileSize = vemo::fileSize(path);
    return openRead(path);
}

bool CPacReader::search(const std::string& name, TPacHeader& header)
{
    if (!handle() || m_baseOffset < 0 || m_baseOffset > m_fileSize)
        return false;
    if (!rewind() || !skip(m_baseOffset))
        return false;

    // Positions only move forward, by at least a header each step, and every
    // stored size is checked against what is left of the file, so a hostile
    // header can neither loop the scan nor send it past the end.
    int64_t pos = m_baseOffset;
    for (;;) {
        if (m_fileSize - pos < kPacHeaderSize)
            return false;
        if (!read(&header, kPacHeaderSize) || std::memcmp(header.tag, kPacTag, 4) != 0)
            return false;
        pos += kPacHeaderSize;
        if (int64_t(header.storedSize) > m_fileSize - pos)
            return false;
        if (pacHeaderName(header) == name)
            return true;
        if (!skip(header.storedSize))
            return false;
        pos += header.storedSize;
    }
}

bool CPacReader::readFoundData(const TPacHeader& header, void*& data)
{
    data = nullptr;
    if (header.rawSize == 0)
        return true;

    if (header.compression == kPacStored) {
        if (header.rawSize != header.storedSize)
            return false;
        void* block = std::malloc(header.rawSize);
        if (!block)
            return false;
        if (!read(block, header.rawSize)) {
            std::free(block);
            return false;
        }
        data = block;
        return true;
    }

    if (header.compression != kPacZlib || header.storedSize == 0)
        return false;
    if (uint64_t(header.rawSize) > uint64_t(header.storedSize) * kMaxInflateRatio + 65536)
        return false;
    void* packed = std::malloc(header.storedSize);
    if (!packed)
        return false;
    FreeOnExit holdPacked{packed};
    if (!read(packed, header.storedSize))
        return false;
    void* block = std::malloc(header.rawSize);
    if (!block)
        return false;
    size_t length = 0;
    if (!zlibInflate(packed, header.storedSize, block, &length, header.rawSize) || length != header.rawSize) {
        std::free(block);
        return false;
    }
    data = block;
    return true;
}

bool CPacReader::readChunk(const std::string& name, TPacHeader& header, void*& data)
{
    data = nullptr;
    if (!search(name, header))
        return false;
    return readFoundData(header, data);
}

bool CPacReader::findChunk(const std::string& name, TPacHeader& header)
{
    return search(name, header);
}

bool CPacReader::copyChunkTo(const std::string& name, const std::string& newName, CFileStream& destination)
{
    TPacHeader header;
    if (!search(name, header))
        return false;
    void* buffer = std::malloc(kCopyBufferSize);
    if (!buffer)
        return false;
    FreeOnExit hold{buffer};

    setName(header, newName);
    if (!destination.write(&header, kPacHeaderSize))
        return false;
    int64_t left = header.storedSize;
    while (left > 0) {
        const int64_t piece = std::min(left, kCopyBufferSize);
        if (!read(buffer, piece) || !destination.write(buffer, piece))
            return false;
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
    return reader.readChunk(name, header, data);
}

} // namespace vemo
