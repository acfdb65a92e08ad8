// Chunk-by-chunk reading of PNG bytes from a file or from memory. Every chunk
// header is checked before the caller sees it: the length fits in 31 bits and
// within the bytes left (payload and CRC included), and the type is four
// letters. Payloads are read in pieces, each piece joining the chunk's CRC,
// so a caller can check the CRC of what it used without holding the chunk.
#pragma once

#include "core/crc32.h"
#include "core/file_stream.h"
#include "formats/png/png_chunks.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace vemo {

struct TPngChunk {
    uint32_t length = 0;
    uint8_t type[4] = {};
    int kind = kPngChunkOther;
};

class CPngChunkSource {
public:
    CPngChunkSource() = default;
    CPngChunkSource(const CPngChunkSource&) = delete;
    CPngChunkSource& operator=(const CPngChunkSource&) = delete;

    // Opens the file or takes the bytes (borrowed: they must outlive the
    // source) and reads the eight signature bytes. kPngNotPng when the file
    // does not open or the signature is wrong.
    [[nodiscard]] TPngError openFile(const std::wstring& path);
    [[nodiscard]] TPngError openMemory(const void* data, size_t size);

    // Moves to the next chunk header, skipping what is left of the current
    // chunk and its CRC unchecked. atEnd is set (with kPngOk) when the bytes
    // end exactly where a chunk would start.
    [[nodiscard]] TPngError nextChunk(TPngChunk& chunk, bool& atEnd);

    // Reads n bytes of the current payload (n at most payloadLeft()); false
    // on a read failure or a request past the payload.
    [[nodiscard]] bool readPayload(void* buffer, size_t n);
    // Reads the rest of the payload into the CRC and compares the stored CRC:
    // kPngBadCrc on a mismatch, kPngTruncated on a read failure.
    [[nodiscard]] TPngError finishChunk();
    // Skips the rest of the payload and the CRC without checking them.
    [[nodiscard]] bool skipChunk();

    uint32_t payloadLeft() const { return m_payloadLeft; }
    uint64_t position() const { return m_position; }
    uint64_t size() const { return m_size; }
    bool atEnd() const { return !m_inChunk && m_position >= m_size; }

private:
    bool readRaw(void* buffer, size_t n);
    bool skipRaw(uint64_t n);

    CFileStream m_stream;
    const uint8_t* m_memory = nullptr;
    bool m_isFile = false;
    bool m_open = false;
    uint64_t m_size = 0;
    uint64_t m_position = 0;
    bool m_inChunk = false;
    uint32_t m_payloadLeft = 0;
    uint32_t m_crc = 0;
    CCrc32 m_crcTable;
};

} // namespace vemo
