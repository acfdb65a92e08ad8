#include "formats/psd/psd_packbits.h"

#include "formats/psd/psd_zip.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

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
        // Short packets with 16 bytes of room on both sides move as one
        // 16-byte block; the bytes past the packet are overwritten by the
        // next one or lie past the row's end, inside both buffers.
        if (n >= 0) {
            const int count = n + 1;
            if (count > width - stored || size_t(count) > inSize - at)
                return false;
#ifdef __SSE2__
            if (count <= 16 && stored + 16 <= width && at + 16 <= inSize)
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + stored),
                                 _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + at)));
            else
#endif
                std::memcpy(out + stored, in + at, size_t(count));
            at += size_t(count);
            stored += count;
        } else {
            const int count = 1 - n;
            if (count > width - stored || at >= inSize)
                return false;
            const uint8_t v = in[at++];
#ifdef __SSE2__
            if (count <= 16 && stored + 16 <= width)
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + stored), _mm_set1_epi8(char(v)));
            else
#endif
                std::memset(out + stored, v, size_t(count));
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

namespace {

// Bytes equal to v from p on, at most n.
int runLength(const uint8_t* p, uint8_t v, int n)
{
    int k = 0;
#ifdef __SSE2__
    const __m128i value = _mm_set1_epi8(char(v));
    for (; k + 16 <= n; k += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k));
        const unsigned differ = ~unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, value))) & 0xFFFFu;
        if (differ)
            return k + __builtin_ctz(differ);
    }
#endif
    while (k < n && p[k] == v)
        ++k;
    return k;
}

// The first j < n with p[j] == p[j + 1], or n; reads p[0 .. n].
int firstEqualPair(const uint8_t* p, int n)
{
    int j = 0;
#ifdef __SSE2__
    for (; j + 16 <= n; j += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + j));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + j + 1));
        const unsigned equal = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(a, b)));
        if (equal)
            return j + __builtin_ctz(equal);
    }
#endif
    while (j < n && p[j] != p[j + 1])
        ++j;
    return j;
}

} // namespace

size_t psdPackRunTo(int count, uint8_t value, uint8_t* out)
{
    size_t n = 0;
    for (int i = 0; i < count / kRunChunk; ++i) {
        out[n++] = uint8_t(1 - kRunChunk);
        out[n++] = value;
    }
    const int rest = count > 0 ? count % kRunChunk : 0;
    if (rest) {
        out[n++] = uint8_t(1 - rest);
        out[n++] = value;
    }
    return n;
}

namespace {

// Rows up to this long are packed through bit maps kept on the stack;
// longer ones (beyond any canvas) packet by packet from the bytes.
constexpr int kMaxMappedRow = 32768;
constexpr int kMapWords = kMaxMappedRow / 64 + 2;

constexpr uint64_t kEvenBits = 0x5555555555555555ull;

bool bitAt(const uint64_t* bits, int i)
{
    return (bits[i >> 6] >> (i & 63)) & 1;
}

void copy16(uint8_t* to, const uint8_t* from)
{
#ifdef __SSE2__
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm_loadu_si128(reinterpret_cast<const __m128i*>(from)));
#else
    std::memcpy(to, from, 16);
#endif
}

// Stores the packet of the k bytes at q (a run of in[q] when run) at
// out + n and returns the new end. Every packet so far stored at most 1.5
// bytes a byte, so a copy that reads inside the row also writes inside
// psdPackBitsBound; what it stores past its packet is overwritten by the
// next one or lies past the result.
inline __attribute__((always_inline)) size_t emitPacket(const uint8_t* in, int length, int q, int k,
                                                      bool run, uint8_t* out, size_t n)
{
    out[n] = uint8_t(run ? 1 - k : k - 1);
    const int stored = run ? 1 : k;
    if (q + 16 <= length) {
        copy16(out + n + 1, in + q);
        for (int off = 16; off < stored; off += 16) {
            if (q + off + 16 <= length)
                copy16(out + n + 1 + off, in + q + off);
            else
                std::memcpy(out + n + 1 + off, in + q + off, size_t(stored - off));
        }
    } else {
        std::memcpy(out + n + 1, in + q, size_t(stored));
    }
    return n + size_t(1 + stored);
}

// The row's packets, found from two bit maps instead of byte by byte.
//
// equal: bit i is set when byte i equals byte i + 1 (i < length - 1). A
// packet starting at p lasts up to the first position t > p where that bit
// changes: a run (bit p set) up to the first byte that differs from its
// successor, a literal up to the first byte of an equal pair, the pair's
// second byte starting the next packet. The next packet starts at t + 1.
//
// starts: the packet starts that rule gives from 0 on, ignoring the packet
// size limit. Among the change positions the chain takes the first after
// the previous start, then the first past it + 1, ...: within a block of
// consecutive change positions every other one from the block's first. That
// is found for 64 positions at once with the carry of an addition (adding 1
// at the first bit of a block clears the block), so the packets come from
// walking the set bits of starts. Where a packet would pass the size limit
// it is cut as the byte loop cuts it, packet by packet, until a packet
// starts on the chain again.
class CPackBitsMap {
public:
    CPackBitsMap(const uint8_t* in, int length) : m_in(in), m_length(length)
    {
        m_words = (length >> 6) + 2;
        mapEqual();
        mapStarts();
    }

    size_t pack(uint8_t* out) const;

private:
    void mapEqual();
    void mapStarts();
    // One packet at q as the byte loop makes it (the size limit applied);
    // returns where the next one starts.
    int cutPacket(int q, uint8_t* out, size_t& n) const;

    const uint8_t* m_in;
    int m_length;
    int m_words;
    uint64_t m_equal[kMapWords];
    uint64_t m_starts[kMapWords];
};

void CPackBitsMap::mapEqual()
{
    std::memset(m_equal, 0, size_t(m_words) * 8);
    const int pairs = m_length - 1;
    int i = 0;
#ifdef __SSE2__
    uint16_t* halves = reinterpret_cast<uint16_t*>(m_equal);
    for (; i + 16 <= pairs; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(m_in + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(m_in + i + 1));
        const uint16_t mask = uint16_t(_mm_movemask_epi8(_mm_cmpeq_epi8(a, b)));
        // Little-endian: the k-th 16 bits of the map are bits 16k .. 16k + 15.
        std::memcpy(halves + i / 16, &mask, 2);
    }
#endif
    for (; i < pairs; ++i)
        if (m_in[i] == m_in[i + 1])
            m_equal[i >> 6] |= uint64_t(1) << (i & 63);
}

void CPackBitsMap::mapStarts()
{
    uint64_t lastEqual = m_equal[0] & 1; // position 0 is no change
    uint64_t lastChange = 0, lastChosen = 0, carry = 0;
    for (int w = 0; w < m_words; ++w) {
        const uint64_t e = m_equal[w];
        const uint64_t change = e ^ ((e << 1) | lastEqual);
        lastEqual = e >> 63;
        const uint64_t blockStarts = change & ~((change << 1) | lastChange);
        lastChange = change >> 63;
        // Blocks starting on an even position are cleared by the addition.
        const uint64_t evenStarts = blockStarts & kEvenBits;
        const uint64_t sum = change + evenStarts;
        const uint64_t carried = sum + carry;
        carry = uint64_t(sum < change) | uint64_t(carried < sum);
        const uint64_t evenBlocks = change & ~carried;
        const uint64_t chosen = (evenBlocks & kEvenBits) | (change & ~evenBlocks & ~kEvenBits);
        m_starts[w] = (chosen << 1) | lastChosen;
        lastChosen = chosen >> 63;
    }
    m_starts[0] |= 1;
    // Nothing starts at or past the end.
    const int end = m_length;
    m_starts[end >> 6] &= (uint64_t(1) << (end & 63)) - 1;
    for (int w = (end >> 6) + 1; w < m_words; ++w)
        m_starts[w] = 0;
}

int CPackBitsMap::cutPacket(int q, uint8_t* out, size_t& n) const
{
    if (q == m_length - 1) {
        n = emitPacket(m_in, m_length, q, 1, false, out, n);
        return m_length;
    }
    const int limit = std::min(kMaxPacket, m_length - q);
    const int stop = q + limit - 1;
    const bool run = bitAt(m_equal, q);
    // The first position from `from` before stop whose bit differs from
    // the run flag.
    const uint64_t flip = run ? ~uint64_t(0) : 0;
    const int from = run ? q : q + 1;
    int word = from >> 6;
    uint64_t w = (m_equal[word] ^ flip) & (~uint64_t(0) << (from & 63));
    while (w == 0 && (word + 1) * 64 < stop)
        w = m_equal[++word] ^ flip;
    const int at = w ? std::min(word * 64 + __builtin_ctzll(w), stop) : stop;
    const int k = at - q + 1;
    n = emitPacket(m_in, m_length, q, k, run, out, n);
    return q + k;
}

size_t CPackBitsMap::pack(uint8_t* out) const
{
    const uint8_t* in = m_in;
    const int length = m_length;
    size_t n = 0;
    int q = 0;
    while (q < length) {
        // q starts a packet of the chain: walk the chain's set bits.
        int word = q >> 6;
        uint64_t rest = m_starts[word] & (~uint64_t(1) << (q & 63));
        for (;;) {
            while (rest == 0 && word + 1 < m_words)
                rest = m_starts[++word];
            const int next = rest ? word * 64 + __builtin_ctzll(rest) : length;
            if (next - q > kMaxPacket)
                break;
            n = emitPacket(in, length, q, next - q, bitAt(m_equal, q), out, n);
            q = next;
            if (q >= length)
                return n;
            rest &= rest - 1;
        }
        // Too long for one packet: cut it, and go on packet by packet until
        // a packet starts on the chain again.
        do
            q = cutPacket(q, out, n);
        while (q < length && !bitAt(m_starts, q));
    }
    return n;
}

} // namespace

size_t psdPackBitsTo(const uint8_t* in, int length, uint8_t* out)
{
    if (length <= 0)
        return 0;
    if (length <= kMaxMappedRow)
        return CPackBitsMap(in, length).pack(out);
    size_t n = 0;
    int q = 0;
    while (q < length) {
        if (q == length - 1) {
            out[n++] = 0;
            out[n++] = in[q];
            break;
        }
        const int limit = std::min(kMaxPacket, length - q);
        if (in[q] == in[q + 1]) {
            const int k = 2 + runLength(in + q + 2, in[q], limit - 2);
            out[n++] = uint8_t(1 - k);
            out[n++] = in[q];
            q += k;
        } else {
            const int k = 2 + firstEqualPair(in + q + 1, limit - 2);
            out[n++] = uint8_t(k - 1);
            std::memcpy(out + n, in + q, size_t(k));
            n += size_t(k);
            q += k;
        }
    }
    return n;
}

bool psdPackRun(int count, uint8_t value, std::vector<uint8_t>& out)
{
    const size_t at = out.size();
    out.resize(at + psdPackBitsBound(count));
    out.resize(at + psdPackRunTo(count, value, out.data() + at));
    return true;
}

bool psdPackBits(const uint8_t* in, int length, std::vector<uint8_t>& out)
{
    const size_t at = out.size();
    out.resize(at + psdPackBitsBound(length));
    out.resize(at + psdPackBitsTo(in, length, out.data() + at));
    return true;
}

} // namespace vemo
