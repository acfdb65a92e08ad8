// PAC chunk files: a flat run of named binary chunks, each a 132-byte header
// followed by its data. The binary body of kvp documents and the whole of kvb
// brush files are PAC chunks. There is no directory in the file: a lookup
// walks the headers from the base offset until the first chunk of the name.
// The reader remembers what its walk has seen, so every header is read once
// however many chunks are looked up.
#pragma once

#include "core/file_stream.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

namespace vemo {

// The on-disk chunk header, little-endian, read and written as raw bytes.
struct TPacHeader {
    char tag[4];            // "PAC "
    uint32_t chunkSize;     // storedSize + 132; written, never trusted by the reader
    int32_t compression;    // 0 stored, 1 zlib
    uint32_t storedSize;    // data bytes that follow the header
    uint32_t rawSize;       // size before compression; equals storedSize for code 0
    uint8_t reserved[48];
    char name[64];          // at most 63 bytes, NUL padded
};
static_assert(sizeof(TPacHeader) == 132, "the header is 132 bytes on disk");
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "headers are stored as raw little-endian bytes");

constexpr int kPacHeaderSize = 132;
constexpr int kPacStored = 0;
constexpr int kPacZlib = 1;
// Largest data a chunk can describe: its chunk size field is 32 bits.
constexpr uint64_t kPacMaxChunkData = 0xFFFFFFFFull - kPacHeaderSize;

// Fills tag, compression, zeroed reserved bytes and the name; the caller sets
// the sizes. False for a name of 64 bytes or more.
[[nodiscard]] bool makePacHeader(TPacHeader& header, const std::string& name, int compression);

// The header's name up to its first NUL (at most 64 bytes).
std::string pacHeaderName(const TPacHeader& header);

class CPacWriter : public CFileStream {
public:
    CPacWriter() = default;
    ~CPacWriter() override;

    // Creates or truncates the file.
    [[nodiscard]] bool open(const std::wstring& path);

    // Appends one chunk, stored (code 0) or deflated (code 1). False with
    // nothing written for a long name, an unknown code, data too large for a
    // chunk, or a failed allocation. Write errors go to the write-failed flag.
    bool writeChunk(const void* data, size_t size, const std::string& name, int compression);

    // Writes a zeroed placeholder header and gives its offset; the data is
    // then streamed through this writer and patchHeader fills the header in.
    bool reserveHeader(int64_t& offset);
    // Writes a stored header for `size` data bytes at `offset` and returns to
    // the current position. A size too large for a chunk marks the file as
    // failed, since its data is already written.
    bool patchHeader(int64_t offset, int64_t size, const std::string& name);

    // Closes the file: true only when it was opened and every write, the
    // final flush included, succeeded.
    [[nodiscard]] bool close();

    // Hands what was written so far to the kernel and asks it to start
    // putting it on disk without waiting, so that a later fsync of a large
    // file has little left to do. Only worth it for a file that is kept.
    void startWriteback();

private:
    bool m_opened = false;
    bool m_broken = false;
    int64_t m_writebackDone = 0;        // bytes already handed to the disk
    std::unique_ptr<char[]> m_buffer;   // the stream's buffer; outlives the FILE
};

class CPacReader : public CFileStream {
public:
    CPacReader() = default;
    ~CPacReader() override;

    [[nodiscard]] bool open(const std::wstring& path);
    // A new base starts a new walk.
    void setBaseOffset(int64_t offset);
    int64_t baseOffset() const { return m_baseOffset; }
    int64_t fileSize() const { return m_fileSize; }

    // Finds the first chunk of that name and returns its bytes in a block
    // allocated with malloc, which the caller frees. A chunk of raw size 0
    // gives true with data null. On failure data is null.
    [[nodiscard]] bool readChunk(const std::string& name, TPacHeader& header, void*& data);
    // Finds the chunk; the stream is left at its first data byte.
    [[nodiscard]] bool findChunk(const std::string& name, TPacHeader& header);
    // Copies the chunk, header and stored bytes unchanged but for the name
    // (cut to 63 bytes), to the end of another PAC file's stream.
    [[nodiscard]] bool copyChunkTo(const std::string& name, const std::string& newName, CFileStream& destination);

    // The lookup of findChunk without moving the stream: the header and the
    // file offset of the chunk's first data byte.
    [[nodiscard]] bool locateChunk(const std::string& name, TPacHeader& header, int64_t& dataOffset);
    // The data of a located chunk, as readChunk gives it (a malloc'ed block
    // the caller frees; null for raw size 0), read with positioned reads
    // that leave the stream alone. Several threads may call this at once
    // while nothing else uses the reader. When memory for the block ran
    // out, noMemory (if given) is set: the file may well be sound.
    [[nodiscard]] bool readChunkDataAt(const TPacHeader& header, int64_t dataOffset, void*& data,
                                       bool* noMemory = nullptr) const;
    // The data of a located chunk, read as readChunkDataAt reads it, into
    // a buffer of the caller's of header.rawSize bytes. noMemory (if given)
    // is set when a working buffer could not be had.
    [[nodiscard]] bool readChunkDataInto(const TPacHeader& header, int64_t dataOffset, void* buffer,
                                         bool* noMemory = nullptr) const;
    // The first n bytes of a located stored chunk (n at most its size),
    // read as readChunkDataAt reads, into buffer.
    [[nodiscard]] bool readChunkPrefixAt(const TPacHeader& header, int64_t dataOffset,
                                         void* buffer, size_t n) const;
    // The n bytes from `from` on of a located stored chunk (all inside it),
    // read as readChunkPrefixAt reads, into buffer.
    [[nodiscard]] bool readChunkBytesAt(const TPacHeader& header, int64_t dataOffset, uint64_t from,
                                        void* buffer, size_t n) const;

    // Chunk names the reader remembers at most; a file with more distinct
    // names is walked from the first one it forgot for the names it does not
    // know, as if there were no memory at all.
    static constexpr size_t kMaxRememberedChunks = size_t(1) << 18;

private:
    // The chunk's stored bytes lie inside the file and its sizes agree
    // with its compression.
    bool chunkDataFits(const TPacHeader& header, int64_t dataOffset) const;
    bool search(const std::string& name, TPacHeader& header, int64_t& dataOffset);
    // Reads the header at pos when it starts a chunk that fits the file.
    bool headerAt(int64_t pos, TPacHeader& header);
    bool seekTo(int64_t offset);
    void forgetWalk();

    int64_t m_baseOffset = 0;
    int64_t m_fileSize = 0;

    // The walk so far: the header offset of the first chunk of each name,
    // where the walk goes on, and whether it has met the end (the end of the
    // file, a header that is no chunk's, or a failed read).
    std::unordered_map<std::string, int64_t> m_firstChunk;
    bool m_walkStarted = false;
    bool m_walkEnded = false;
    int64_t m_walkNext = 0;
    // The first header whose name the walk could not keep (-1: none).
    int64_t m_forgottenFrom = -1;
    // The bytes from a header on, so that a file of many small chunks does
    // not cost a read per header.
    std::unique_ptr<uint8_t[]> m_ahead;
    int64_t m_aheadStart = 0;
    size_t m_aheadLength = 0;
};

// Reads one chunk of a file without keeping a reader: the first chunk starts
// `skip` bytes into the file. The block is malloc'ed and owned by the caller.
[[nodiscard]] bool readPacChunk(const std::wstring& path, int64_t skip, const std::string& name,
                                TPacHeader& header, void*& data);

} // namespace vemo
