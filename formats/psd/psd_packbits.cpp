#include "formats/psd/psd_packbits.h"

#include "formats/psd/psd_zip.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace vemo {

namespace {

constexpr int kRunChunk = 120;
constexpr int kMaxPacket = 125;

// The packet loop over a source of header and data bytes: take(n) gives the
// next n bytes (null when the source is exhausted), put(bytes, count) or
// putRun(value, count) receives what the packet stores. Stops once `total`
// bytes are stored; false when a packet would pass it or the source ends.
template <class Take, class Put, class PutRun>
bool unpackLoop(int64_t total, Take take, Put put, PutRun putRun)
{
    int64_t stored = 0;
    while (stored < total) {
        const uint8_t* h = take(1);
        if (!h)
            return false;
        const int n = int8_t(*h);
        if (n == -128)
            continue;
        if (n >= 0) {
            const int64_t count = n + 1;
            if (count > total - stored)
                return false;
            const uint8_t* bytes = take(count);
            if (!bytes)
                return false;
            put(bytes, count);
            stored += count;
        } else {
            const int64_t count = 1 - n;
            if (count > total - stored)
                return false;
            const uint8_t* v = take(1);
            if (!v)
                return false;
            putRun(*v, count);
            stored += count;
        }
    }
    return true;
}

} // namespace

bool psdReadByteCounts(CPsdInput& input, std::vector<uint16_t>& table, int64_t count)
{
    table.clear();
    if (count < 0 || count > input.remaining() / 2) {
        input.fail();
        return false;
    }
    std::vector<uint8_t> bytes(size_t(count) * 2);
    if (count > 0 && !input.read(bytes.data(), int64_t(bytes.size())))
        return false;
    table.resize(size_t(count));
    for (size_t i = 0; i < table.size(); ++i)
        table[i] = uint16_t(bytes[2 * i] << 8 | bytes[2 * i + 1]);
    return true;
}

bool psdDecodeRow(const uint8_t* in, size_t inSize, uint8_t* out, int width)
{
    size_t at = 0;
    int stored = 0;
    while (at < inSize) {
        const int n = int8_t(in[at++]);
        if (n == -128)
            continue;
        if (n >= 0) {
            const int count = n + 1;
            if (count > width - stored || size_t(count) > inSize - at)
                return false;
            std::memcpy(out + stored, in + at, size_t(count));
            at += size_t(count);
            stored += count;
        } else {
            const int count = 1 - n;
            if (count > width - stored || at >= inSize)
                return false;
            std::memset(out + stored, in[at++], size_t(count));
            stored += count;
        }
    }
    return stored == width;
}

bool psdDecodeRows(CPsdInput& input, int width, int height, const std::vector<uint16_t>& table,
                   int channelIndex, const TPsdRowSink& sink)
{
    if (width < 0 || height < 0 || channelIndex < 0)
        return false;
    const size_t first = size_t(channelIndex) * size_t(height);
    if (first + size_t(height) > table.size())
        return false;
    std::vector<uint8_t> packed(65535);
    std::vector<uint8_t> row(size_t(width) + 1);
    for (int r = 0; r < height; ++r) {
        const uint16_t count = table[first + size_t(r)];
        if (!input.read(packed.data(), count))
            return false;
        if (!psdDecodeRow(packed.data(), count, row.data(), width))
            return false;
        if (sink)
            sink(r, row.data());
    }
    return true;
}

bool psdReadRawRows(CPsdInput& input, int rowBytes, int height, const TPsdRowSink& sink)
{
    if (rowBytes < 0 || height < 0)
        return false;
    if (int64_t(rowBytes) * height > input.remaining()) {
        input.fail();
        return false;
    }
    std::vector<uint8_t> row(size_t(rowBytes) + 1);
    for (int r = 0; r < height; ++r) {
        if (!input.read(row.data(), rowBytes))
            return false;
        if (sink)
            sink(r, row.data());
    }
    return true;
}

bool psdUnpackBits(CPsdInput& input, uint8_t* out, int64_t byteCount)
{
    if (!out || byteCount < 0)
        return false;
    uint8_t buffer[128];
    int64_t at = 0;
    auto take = [&](int64_t n) -> const uint8_t* { return input.read(buffer, n) ? buffer : nullptr; };
    auto put = [&](const uint8_t* bytes, int64_t n) {
        std::memcpy(out + at, bytes, size_t(n));
        at += n;
    };
    auto putRun = [&](uint8_t v, int64_t n) {
        std::memset(out + at, v, size_t(n));
        at += n;
    };
    return unpackLoop(byteCount, take, put, putRun);
}

bool psdSkipPackBits(CPsdInput& input, int64_t byteCount)
{
    if (byteCount < 0)
        return false;
    uint8_t buffer[128];
    auto take = [&](int64_t n) -> const uint8_t* { return input.read(buffer, n) ? buffer : nullptr; };
    return unpackLoop(byteCount, take, [](const uint8_t*, int64_t) {}, [](uint8_t, int64_t) {});
}

bool psdSkipChannelData(CPsdInput& input, int compression, int channels, int width, int height,
                        int bitsPerPixel)
{
    if (channels < 0 || width < 0 || height < 0)
        return false;
    const int64_t rowBytes = bitsPerPixel == 1 ? (int64_t(width) + 7) / 8 : width;
    const int64_t rows = int64_t(channels) * height;
    if (compression == 0)
        return input.skip(rows * rowBytes);
    if (compression == 2 || compression == 3)
        return rowBytes <= INT32_MAX
               && psdInflateRows(input, input.remaining(), int(rowBytes), rows, compression == 3, true,
                                 nullptr);
    if (compression != 1)
        return false;
    std::vector<uint16_t> table;
    if (!psdReadByteCounts(input, table, rows))
        return false;
    int64_t total = 0;
    for (uint16_t c : table)
        total += c;
    return input.skip(total);
}

bool psdPackRun(int count, uint8_t value, std::vector<uint8_t>& out)
{
    for (int i = 0; i < count / kRunChunk; ++i) {
        out.push_back(uint8_t(1 - kRunChunk));
        out.push_back(value);
    }
    const int rest = count > 0 ? count % kRunChunk : 0;
    if (rest) {
        out.push_back(uint8_t(1 - rest));
        out.push_back(value);
    }
    return true;
}

bool psdPackBits(const uint8_t* in, int length, std::vector<uint8_t>& out)
{
    int q = 0;
    while (q < length) {
        if (q == length - 1) {
            out.push_back(0);
            out.push_back(in[q]);
            ++q;
        } else if (in[q] == in[q + 1]) {
            const int limit = std::min(kMaxPacket, length - q);
            int k = 2;
            while (k < limit && in[q + k] == in[q])
                ++k;
            out.push_back(uint8_t(1 - k));
            out.push_back(in[q]);
            q += k;
        } else {
            // The literal ends at the first byte of an equal pair, so the
            // pair's second byte starts the next packet.
            const int limit = std::min(kMaxPacket, length - q);
            int k = 2;
            while (k < limit && in[q + k] != in[q + k - 1])
                ++k;
            out.push_back(uint8_t(k - 1));
            out.insert(out.end(), in + q, in + q + k);
            q += k;
        }
    }
    return true;
}

} // namespace vemo
