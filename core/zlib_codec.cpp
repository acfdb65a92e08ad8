#include "core/zlib_codec.h"

#include "core/zlib_decode.h"

#include "core/byte_array.h"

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
    // qCompress turns no input into its length prefix alone: an empty stream.
    if (n == 0)
        return true;
    if (!data || n > std::numeric_limits<size_t>::max() / 2)
        return false;
    if (!output)
        capacity = 0;

    const uLong bound = compressBound(uLong(n));
    if (bound <= capacity) {
        uLongf written = uLongf(capacity);
        if (compress2(static_cast<Bytef*>(output), &written, static_cast<const Bytef*>(data),
                      uLong(n), Z_DEFAULT_COMPRESSION)
            != Z_OK)
            return false;
        length = size_t(written);
        return true;
    }

    // The capacity may still hold the stream: compress aside to learn its length.
    std::unique_ptr<Bytef, decltype(&std::free)> block(static_cast<Bytef*>(std::malloc(bound)),
                                                        &std::free);
    if (!block)
        return false;
    uLongf written = bound;
    if (compress2(block.get(), &written, static_cast<const Bytef*>(data), uLong(n),
                  Z_DEFAULT_COMPRESSION)
        != Z_OK)
        return false;
    length = size_t(written);
    if (length > capacity)
        return false;
    std::memcpy(output, block.get(), length);
    return true;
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
    if (!data || !output || n == 0 || n > UINT_MAX || size > UINT_MAX)
        return false;
    // The whole-stream decoder is the faster; zlib has the last word on a
    // stream it refuses, so a readable tile is never lost to it.
    if (decodeZlibExact(static_cast<const uint8_t*>(data), n, static_cast<uint8_t*>(output), size))
        return true;
    thread_local TInflater inflater;
    if (!inflater.open || inflateReset(&inflater.zs) != Z_OK)
        return false;
    z_stream& zs = inflater.zs;
    zs.next_in = const_cast<Bytef*>(static_cast<const Bytef*>(data));
    zs.avail_in = uInt(n);
    zs.next_out = static_cast<Bytef*>(output);
    zs.avail_out = uInt(size);
    // Finishing in one call keeps no window: a stream that needs more room
    // than size stops with Z_BUF_ERROR, a broken one with its error.
    return inflate(&zs, Z_FINISH) == Z_STREAM_END && zs.total_out == size;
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
