#include "core/zlib_codec.h"

#include "core/byte_array.h"
#include "core/parallel_items.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

namespace vemo {

static_assert(sizeof(uLong) >= sizeof(size_t), "zlib lengths must hold a size_t");

namespace {

constexpr size_t kScratchSize = size_t(64) << 10;

// Feeds the next piece of a long input; zlib counts in 32-bit units.
void refillInput(z_stream& zs, const uint8_t*& in, size_t& inLeft)
{
    if (zs.avail_in == 0 && inLeft > 0) {
        const size_t chunk = std::min<size_t>(inLeft, UINT_MAX);
        zs.next_in = const_cast<Bytef*>(in);
        zs.avail_in = uInt(chunk);
        in += chunk;
        inLeft -= chunk;
    }
}

// A compressor and a decompressor a thread: their tables take longer to set up
// than a tile takes to pack, and no two threads may share one.
struct TDeflateCompressor {
    libdeflate_compressor* c = libdeflate_alloc_compressor(kZlibDeflateLevel);
    TDeflateCompressor() = default;
    ~TDeflateCompressor() { libdeflate_free_compressor(c); }
    TDeflateCompressor(const TDeflateCompressor&) = delete;
    TDeflateCompressor& operator=(const TDeflateCompressor&) = delete;
};

struct TDeflateDecompressor {
    libdeflate_decompressor* d = libdeflate_alloc_decompressor();
    TDeflateDecompressor() = default;
    ~TDeflateDecompressor() { libdeflate_free_decompressor(d); }
    TDeflateDecompressor(const TDeflateDecompressor&) = delete;
    TDeflateDecompressor& operator=(const TDeflateDecompressor&) = delete;
};

struct TInflater {
    z_stream zs{};
    bool open = false;
    TInflater() { open = inflateInit(&zs) == Z_OK; }
    ~TInflater()
    {
        if (open)
            inflateEnd(&zs);
    }
    TInflater(const TInflater&) = delete;
    TInflater& operator=(const TInflater&) = delete;
};

} // namespace

bool zlibDeflate(const void* data, size_t n, void* output, size_t* outLength, size_t capacity)
{
    size_t unused = 0;
    size_t& length = outLength ? *outLength : unused;
    length = 0;
    // No input gives an empty stream, as qCompress gives its length prefix alone.
    if (n == 0)
        return true;
    if (!data || n > std::numeric_limits<size_t>::max() / 2)
        return false;
    if (!output)
        capacity = 0;

    thread_local TDeflateCompressor compressor;
    if (!compressor.c)
        return false;
    const size_t bound = libdeflate_zlib_compress_bound(compressor.c, n);
    if (bound <= capacity) {
        length = libdeflate_zlib_compress(compressor.c, data, n, output, capacity);
        return length > 0;
    }

    // The capacity may still hold the stream: compress aside to learn its
    // length, so that nothing is written into an output it does not fit.
    std::unique_ptr<uint8_t, decltype(&std::free)> block(static_cast<uint8_t*>(std::malloc(bound)),
                                                          &std::free);
    if (!block)
        return false;
    length = libdeflate_zlib_compress(compressor.c, data, n, block.get(), bound);
    if (length == 0 || length > capacity)
        return false;
    std::memcpy(output, block.get(), length);
    return true;
}

namespace {

// A piece's room past its raw deflate bound: the empty stored block that
// ends it on a byte.
constexpr size_t kJoinRoom = 8;

size_t pieceRoom(size_t n)
{
    return libdeflate_deflate_compress_bound(nullptr, n) + kJoinRoom;
}

size_t pieceCount(size_t n)
{
    return n < 2 * kDeflatePieceSize ? 1 : (n + kDeflatePieceSize - 1) / kDeflatePieceSize;
}

// Makes a raw deflate stream one that another stream's blocks may follow,
// as a sync flush would have ended it: its last block loses its final bit,
// and an empty stored block after it (three zero bits, zeros to the byte,
// then 00 00 FF FF) ends it on a byte. libdeflate cannot leave a stream
// open, and a deflate stream says where its blocks begin only to a decoder:
// zlib's inflate, stopped at every block's end, says where the last one
// begins and ends. Its count of bytes out must be n. The new length, or 0
// when the stream does not read as expected.
size_t openStreamEnd(uint8_t* s, size_t length, size_t n, size_t room)
{
    z_stream zs{};
    if (inflateInit2(&zs, -MAX_WBITS) != Z_OK)
        return 0;
    std::unique_ptr<uint8_t[]> scratch(new (std::nothrow) uint8_t[kScratchSize]);
    const uint8_t* in = s;
    size_t inLeft = length;
    uint64_t lastBlock = 0, end = 0;
    bool ended = false;
    while (scratch) {
        refillInput(zs, in, inLeft);
        zs.next_out = scratch.get();
        zs.avail_out = uInt(kScratchSize);
        if (inflate(&zs, Z_BLOCK) != Z_OK)
            break;
        // At a block's end data_type has 128 and the bits left unread in
        // the last byte taken; 64 once the block was the last one.
        if ((zs.data_type & 128) != 0) {
            const uint64_t at = uint64_t(zs.next_in - s) * 8 - uint64_t(zs.data_type & 7);
            if ((zs.data_type & 64) != 0) {
                end = at;
                ended = true;
                break;
            }
            lastBlock = at;
        }
    }
    const uint64_t out = zs.total_out;
    inflateEnd(&zs);
    const size_t joined = size_t((end + 3 + 7) / 8);
    if (!ended || out != n || joined + 4 > room)
        return 0;
    s[lastBlock >> 3] = uint8_t(s[lastBlock >> 3] & ~(1u << (lastBlock & 7)));
    // The bits past the end cleared; a stream that ends on a byte has no
    // byte there yet (the room holds it).
    s[end >> 3] = (end & 7) != 0 ? uint8_t(s[end >> 3] & ((1u << (end & 7)) - 1)) : 0;
    for (size_t k = size_t(end >> 3) + 1; k < joined; ++k)
        s[k] = 0;
    const uint8_t emptyStored[4] = {0x00, 0x00, 0xFF, 0xFF};
    std::memcpy(s + joined, emptyStored, 4);
    return joined + 4;
}

struct TDeflatePiece {
    const uint8_t* in = nullptr;
    size_t n = 0;
    uint8_t* out = nullptr; // room bytes of the caller's output
    size_t room = 0;
    bool last = false;
    size_t length = 0; // 0: failed
    uint32_t adler = 1;
};

void deflatePiece(TDeflatePiece& piece, int)
{
    thread_local TDeflateCompressor compressor;
    piece.length = 0;
    if (!compressor.c)
        return;
    const size_t length = libdeflate_deflate_compress(compressor.c, piece.in, piece.n, piece.out,
                                                      piece.room - kJoinRoom);
    if (length == 0)
        return;
    piece.adler = libdeflate_adler32(1, piece.in, piece.n);
    piece.length = piece.last ? length : openStreamEnd(piece.out, length, piece.n, piece.room);
}

void storeBigEndian32(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}

} // namespace

size_t zlibDeflateInPiecesBound(size_t n)
{
    const size_t pieces = pieceCount(n);
    if (pieces == 1)
        return zlibDeflateBound(n);
    const size_t whole = (pieces - 1) * pieceRoom(kDeflatePieceSize)
                         + pieceRoom(n - (pieces - 1) * kDeflatePieceSize);
    return std::max(zlibDeflateBound(n), 2 + whole + 4);
}

bool zlibDeflateInPieces(const void* data, size_t n, void* output, size_t* outLength,
                         size_t capacity)
{
    const size_t pieces = pieceCount(n);
    if (pieces == 1 || !data || !output || n > std::numeric_limits<size_t>::max() / 2
        || capacity < zlibDeflateInPiecesBound(n))
        return zlibDeflate(data, n, output, outLength, capacity);

    auto* const out = static_cast<uint8_t*>(output);
    const auto* const in = static_cast<const uint8_t*>(data);
    std::vector<TDeflatePiece> list(pieces);
    size_t at = 2;
    for (size_t k = 0; k < pieces; ++k) {
        TDeflatePiece& piece = list[k];
        piece.in = in + k * kDeflatePieceSize;
        piece.n = k + 1 < pieces ? kDeflatePieceSize : n - k * kDeflatePieceSize;
        piece.room = pieceRoom(piece.n);
        piece.out = out + at;
        piece.last = k + 1 == pieces;
        at += piece.room;
    }
    parallelForEachPulled<TDeflatePiece, deflatePiece>(list, 0, list.size());
    for (const TDeflatePiece& piece : list)
        if (piece.length == 0)
            return zlibDeflate(data, n, output, outLength, capacity);

    // The zlib header of the default level (as libdeflate's 6 writes it),
    // the pieces moved up behind each other, and the Adler-32 of the whole.
    out[0] = 0x78;
    out[1] = 0x9C;
    size_t length = 2;
    uint32_t adler = list[0].adler;
    for (size_t k = 0; k < pieces; ++k) {
        const TDeflatePiece& piece = list[k];
        std::memmove(out + length, piece.out, piece.length);
        length += piece.length;
        if (k > 0)
            adler = uint32_t(adler32_combine(adler, piece.adler, z_off_t(piece.n)));
    }
    storeBigEndian32(out + length, adler);
    length += 4;
    if (outLength)
        *outLength = length;
    return true;
}

size_t zlibDeflateBound(size_t n)
{
    // The bound depends on the input's size alone: any compressor answers it.
    return libdeflate_zlib_compress_bound(nullptr, n);
}

bool zlibInflate(const void* data, size_t n, void* output, size_t* outLength, size_t capacity)
{
    size_t unused = 0;
    size_t& length = outLength ? *outLength : unused;
    length = 0;
    if (!data || n == 0)
        return true;
    if (!output)
        capacity = 0;

    TInflater inflater;
    if (!inflater.open)
        return true;
    z_stream& zs = inflater.zs;

    const auto* in = static_cast<const uint8_t*>(data);
    size_t inLeft = n;
    auto* out = static_cast<uint8_t*>(output);
    size_t outLeft = capacity;

    // Past the capacity the output only counts; it lands in a scratch block
    // (a small local one when even 64 KiB cannot be had).
    std::unique_ptr<uint8_t[]> scratch;
    uint8_t fallback[512];
    uint8_t* scratchBlock = nullptr;
    size_t scratchSize = 0;

    for (;;) {
        refillInput(zs, in, inLeft);
        if (zs.avail_out == 0) {
            if (outLeft > 0) {
                const size_t chunk = std::min<size_t>(outLeft, UINT_MAX);
                zs.next_out = out;
                zs.avail_out = uInt(chunk);
                out += chunk;
                outLeft -= chunk;
            } else {
                if (!scratchBlock) {
                    scratch.reset(new (std::nothrow) uint8_t[kScratchSize]);
                    scratchBlock = scratch ? scratch.get() : fallback;
                    scratchSize = scratch ? kScratchSize : sizeof(fallback);
                }
                if (size_t(zs.total_out) - capacity > kInflateCountLimit) {
                    length = size_t(zs.total_out); // a lower bound
                    return false;
                }
                zs.next_out = scratchBlock;
                zs.avail_out = uInt(scratchSize);
            }
        }
        const int rc = inflate(&zs, Z_NO_FLUSH);
        if (rc == Z_STREAM_END)
            break;
        if (rc != Z_OK) {
            // Corrupt, truncated (Z_BUF_ERROR: input used up) or needing a
            // preset dictionary: no result.
            return true;
        }
    }
    length = size_t(zs.total_out);
    return length <= capacity;
}

bool zlibInflateExact(const void* data, size_t n, void* output, size_t size)
{
    if (!data || !output || n == 0)
        return false;
    thread_local TDeflateDecompressor decompressor;
    if (!decompressor.d)
        return false;
    // With no place for the actual length, libdeflate succeeds only when the
    // stream holds exactly size bytes and its Adler-32 matches; it writes
    // nothing past size, so a bomb stops at the tile's end.
    return libdeflate_zlib_decompress(decompressor.d, data, n, output, size, nullptr)
           == LIBDEFLATE_SUCCESS;
}

bool zlibInflateAppend(const void* data, size_t n, CByteArray& out)
{
    if (!data || n == 0)
        return false;
    TInflater inflater;
    if (!inflater.open)
        return false;
    z_stream& zs = inflater.zs;
    std::unique_ptr<uint8_t[]> scratch(new (std::nothrow) uint8_t[kScratchSize]);
    if (!scratch)
        return false;

    const size_t start = out.size();
    const auto* in = static_cast<const uint8_t*>(data);
    size_t inLeft = n;
    for (;;) {
        refillInput(zs, in, inLeft);
        zs.next_out = scratch.get();
        zs.avail_out = uInt(kScratchSize);
        const int rc = inflate(&zs, Z_NO_FLUSH);
        const size_t produced = kScratchSize - zs.avail_out;
        if ((rc != Z_OK && rc != Z_STREAM_END) || out.size() - start + produced > kInflateAppendLimit) {
            out.truncate(start);
            return false;
        }
        out.append(scratch.get(), produced);
        if (rc == Z_STREAM_END)
            break;
    }
    return out.size() > start;
}

} // namespace vemo
