/*
 * Walks PNG chunks over a file or a block of memory behind one pair of raw read and skip
 * functions, which check each request against the bytes left. Opening reads the signature, then
 * nextChunk makes a chunk current and starts its CRC, readPayload carries the CRC on, and
 * finishChunk or skipChunk ends the chunk. m_inChunk and m_payloadLeft hold the place between
 * these calls.
 */
#include "formats/png/png_chunk_source.h"

#include "core/file_system.h"

#include <algorithm>
#include <cstring>

namespace vemo {

TPngError CPngChunkSource::openFile(const std::wstring& path)
{
    m_open = false;
    m_memory = nullptr;
    m_isFile = true;
    m_position = 0;
    m_inChunk = false;
    m_payloadLeft = 0;
    const int64_t size = fileSize(path);
    if (size < int64_t(sizeof(kPngSignature)) || !m_stream.openRead(path))
        return kPngNotPng;
    m_size = uint64_t(size);
    // readRaw refuses to work on a closed source, so it counts as open while the signature is
    // read.
    m_open = true;
    uint8_t signature[8];
    if (!readRaw(signature, sizeof(signature)) || !isPngSignature(signature)) {
        m_open = false;
        return kPngNotPng;
    }
    return kPngOk;
}

TPngError CPngChunkSource::openMemory(const void* data, size_t size)
{
    m_stream.close();
    m_open = false;
    m_isFile = false;
    m_memory = static_cast<const uint8_t*>(data);
    // Null data counts as zero bytes and fails the length check below.
    m_size = data ? size : 0;
    m_position = 0;
    m_inChunk = false;
    m_payloadLeft = 0;
    if (m_size < sizeof(kPngSignature))
        return kPngNotPng;
    m_open = true;
    uint8_t signature[8];
    if (!readRaw(signature, sizeof(signature)) || !isPngSignature(signature)) {
        m_open = false;
        return kPngNotPng;
    }
    return kPngOk;
}

bool CPngChunkSource::readRaw(void* buffer, size_t n)
{
    // Compares with what is left instead of adding n to the position, so a huge n cannot wrap
    // around and pass.
    if (!m_open || n > m_size - std::min(m_position, m_size))
        return false;
    if (m_isFile) {
        if (!m_stream.read(buffer, int64_t(n)))
            return false;
    } else {
        std::memcpy(buffer, m_memory + m_position, n);
    }
    m_position += n;
    return true;
}

bool CPngChunkSource::skipRaw(uint64_t n)
{
    if (!m_open || n > m_size - std::min(m_position, m_size))
        return false;
    if (n == 0)
        return true;
    if (m_isFile && !m_stream.skip(int64_t(n)))
        return false;
    m_position += n;
    return true;
}

TPngError CPngChunkSource::nextChunk(TPngChunk& chunk, bool& atEnd)
{
    atEnd = false;
    if (!m_open)
        return kPngNotPng;
    if (m_inChunk && !skipChunk())
        return kPngTruncated;
    const uint64_t left = m_size - std::min(m_position, m_size);
    if (left == 0) {
        atEnd = true;
        return kPngOk;
    }
    // Length, type and CRC at least.
    if (left < 12)
        return kPngTruncated;
    uint8_t head[8];
    if (!readRaw(head, sizeof(head)))
        return kPngTruncated;
    chunk.length = loadBE32(head);
    std::memcpy(chunk.type, head + 4, 4);
    chunk.kind = pngChunkKind(chunk.type);
    if (chunk.length > kPngMaxChunkLength || !isValidChunkType(chunk.type))
        return kPngBadChunk;
    // left still counts the 8 header bytes just read, and the 4 are the CRC. With 12 bytes left
    // only an empty chunk fits: 0 + 4 against 4.
    if (uint64_t(chunk.length) + 4 > left - 8)
        return kPngTruncated;
    m_inChunk = true;
    m_payloadLeft = chunk.length;
    // The CRC takes in the type but not the length, and stays uninverted until finishChunk
    // compares it.
    m_crc = m_crcTable.update(0xFFFFFFFFu, chunk.type, 4);
    return kPngOk;
}

bool CPngChunkSource::readPayload(void* buffer, size_t n)
{
    if (!m_inChunk || n > m_payloadLeft)
        return false;
    if (n == 0)
        return true;
    if (!readRaw(buffer, n))
        return false;
    m_crc = m_crcTable.update(m_crc, buffer, n);
    m_payloadLeft -= uint32_t(n);
    return true;
}

TPngError CPngChunkSource::finishChunk()
{
    if (!m_inChunk)
        return kPngOk;
    uint8_t piece[16384];
    while (m_payloadLeft > 0) {
        const size_t n = std::min<size_t>(m_payloadLeft, sizeof(piece));
        if (!readPayload(piece, n))
            return kPngTruncated;
    }
    uint8_t stored[4];
    // Cleared only after the loop, since readPayload needs a current chunk.
    m_inChunk = false;
    if (!readRaw(stored, sizeof(stored)))
        return kPngTruncated;
    return loadBE32(stored) == ~m_crc ? kPngOk : kPngBadCrc;
}

bool CPngChunkSource::skipChunk()
{
    if (!m_inChunk)
        return true;
    m_inChunk = false;
    // Added in 64 bits, with the 4 bytes of the CRC. Bytes already read are not counted again: 10
    // of 100 read leaves 94 to skip.
    const uint64_t n = uint64_t(m_payloadLeft) + 4;
    m_payloadLeft = 0;
    return skipRaw(n);
}

} // namespace vemo
