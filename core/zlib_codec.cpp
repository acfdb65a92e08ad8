#include "core/zlib_codec.h"

#include "core/byte_array.h"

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
