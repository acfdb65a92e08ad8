#include "core/zlib_decode.h"

#include <zlib.h>

#include <cstring>

namespace vemo {

namespace zlib_decode_detail {

// The bit buffer takes eight stream bytes at once as one little-endian word.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the word refill reads little-endian");

// What a code decodes to: a literal byte, a length or a distance (base and
// extra bits), the block's end, a pointer to a second-level table for codes
// longer than the first level, or a pattern no code has.
struct TEntry {
    uint16_t value; // literal, base, or the second-level table's offset
    uint8_t bits;   // bits of the code this level takes
    uint8_t tag;    // kind in the top three bits, extra or table bits below
};

constexpr uint8_t kLiteral = 0 << 5;
constexpr uint8_t kLength = 1 << 5;
constexpr uint8_t kEnd = 2 << 5;
constexpr uint8_t kSub = 3 << 5;
constexpr uint8_t kBad = 4 << 5;
constexpr uint8_t kDistance = 5 << 5;
constexpr uint8_t kKindMask = 0xE0;
constexpr uint8_t kLowMask = 0x1F;

constexpr int kMaxCodeBits = 15;
constexpr int kLitBits = 10;
constexpr int kDistBits = 8;
constexpr int kLenBits = 7;
// A code's long codes are at most its symbol count, each under a prefix of
// its own at worst, and every second-level table of a code is the same size.
constexpr int kLitTableSize = (1 << kLitBits) + 288 * (1 << (kMaxCodeBits - kLitBits));
constexpr int kDistTableSize = (1 << kDistBits) + 32 * (1 << (kMaxCodeBits - kDistBits));
constexpr int kLenTableSize = 1 << kLenBits;

constexpr uint16_t kLengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                      31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                      2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr uint16_t kDistBase[30] = {1,    2,    3,    4,    5,    7,     9,     13,    17,  25,
                                    33,   49,   65,   97,   129,  193,   257,   385,   513, 769,
                                    1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr uint8_t kDistExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                    6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// The order the code length code's lengths are stored in.
constexpr uint8_t kLenOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

TEntry litEntry(int symbol, int bits)
{
    const uint8_t b = uint8_t(bits);
    if (symbol < 256)
        return {uint16_t(symbol), b, kLiteral};
    if (symbol == 256)
        return {0, b, kEnd};
    if (symbol <= 285)
        return {kLengthBase[symbol - 257], b, uint8_t(kLength | kLengthExtra[symbol - 257])};
    return {0, b, kBad};
}

TEntry distEntry(int symbol, int bits)
{
    if (symbol < 30)
        return {kDistBase[symbol], uint8_t(bits), uint8_t(kDistance | kDistExtra[symbol])};
    return {0, uint8_t(bits), kBad};
}

TEntry lenEntry(int symbol, int bits) { return {uint16_t(symbol), uint8_t(bits), kLiteral}; }

unsigned reverseBits(unsigned code, int bits)
{
    unsigned r = 0;
    for (int i = 0; i < bits; ++i) {
        r = (r << 1) | (code & 1);
        code >>= 1;
    }
    return r;
}

// Builds the table of the canonical code with these lengths: first level
// primaryBits wide, then second-level tables after it. False for a code
// that is over-full, or has unused patterns other than a lone one-bit code;
// a code with no symbols at all fills the table with bad patterns.
template <class MakeEntry>
bool buildTable(const uint8_t* lengths, int symbols, int primaryBits, int capacity, TEntry* table,
                MakeEntry make)
{
    int count[kMaxCodeBits + 1] = {};
    for (int s = 0; s < symbols; ++s)
        ++count[lengths[s]];
    count[0] = 0;
    int maxLen = 0;
    for (int l = 1; l <= kMaxCodeBits; ++l)
        if (count[l])
            maxLen = l;
    const int primarySize = 1 << primaryBits;
    const TEntry bad{0, 1, kBad};
    for (int i = 0; i < primarySize; ++i)
        table[i] = bad;
    if (maxLen == 0)
        return true;
    int left = 1;
    for (int l = 1; l <= kMaxCodeBits; ++l) {
        left = (left << 1) - count[l];
        if (left < 0)
            return false;
    }
    if (left > 0 && !(maxLen == 1 && count[1] == 1))
        return false;

    unsigned next[kMaxCodeBits + 2] = {};
    unsigned code = 0;
    for (int l = 1; l <= kMaxCodeBits; ++l) {
        code = (code + unsigned(count[l - 1])) << 1;
        next[l] = code;
    }
    const int subBits = maxLen > primaryBits ? maxLen - primaryBits : 0;
    const int subSize = 1 << subBits;
    int used = primarySize;
    for (int s = 0; s < symbols; ++s) {
        const int len = lengths[s];
        if (!len)
            continue;
        const unsigned r = reverseBits(next[len]++, len);
        if (len <= primaryBits) {
            const TEntry e = make(s, len);
            for (unsigned i = r; i < unsigned(primarySize); i += 1u << len)
                table[i] = e;
            continue;
        }
        const unsigned prefix = r & unsigned(primarySize - 1);
        if ((table[prefix].tag & kKindMask) != kSub) {
            if (used + subSize > capacity)
                return false;
            table[prefix] = {uint16_t(used), uint8_t(primaryBits), uint8_t(kSub | subBits)};
            for (int i = 0; i < subSize; ++i)
                table[used + i] = bad;
            used += subSize;
        }
        const int off = table[prefix].value;
        const TEntry e = make(s, len - primaryBits);
        for (unsigned i = r >> primaryBits; i < unsigned(subSize); i += 1u << (len - primaryBits))
            table[off + int(i)] = e;
    }
    return true;
}

// Fills the bit buffer to at least 56 bits: a word at a time while eight
// bytes remain, then byte by byte with zeros past the end, counted, so a
// stream that ran out is seen. The bits above count are the stream's next
// ones or zero, so a later word can be or-ed over them.
inline void refillBits(const uint8_t*& p, const uint8_t* end, uint64_t& buf, unsigned& count,
                       unsigned& pastEnd)
{
    if (end - p >= 8) {
        uint64_t word;
        std::memcpy(&word, p, 8);
        buf |= word << count;
        p += (63 - count) >> 3;
        count |= 56;
        return;
    }
    while (count <= 56) {
        uint64_t b = 0;
        if (p < end)
            b = *p++;
        else
            ++pastEnd;
        buf |= b << count;
        count += 8;
    }
}

// The n bits at the bottom of the buffer, taken.
inline unsigned takeBits(uint64_t& buf, unsigned& count, unsigned n)
{
    const unsigned v = unsigned(buf & ((uint64_t(1) << n) - 1));
    buf >>= n;
    count -= n;
    return v;
}

// The entry of the code at the bottom of the buffer, its bits taken.
template <int PrimaryBits>
inline TEntry takeCode(const TEntry* table, uint64_t& buf, unsigned& count)
{
    TEntry e = table[buf & ((uint64_t(1) << PrimaryBits) - 1)];
    if ((e.tag & kKindMask) == kSub) {
        buf >>= PrimaryBits;
        count -= PrimaryBits;
        e = table[e.value + (buf & ((uint64_t(1) << (e.tag & kLowMask)) - 1))];
    }
    buf >>= e.bits;
    count -= e.bits;
    return e;
}

// Bits of the stream, lowest first, in a 64-bit buffer (see refillBits).
struct TBits {
    const uint8_t* p;
    const uint8_t* end;
    uint64_t buf = 0;
    unsigned count = 0;
    unsigned pastEnd = 0;

    // At least 56 bits in the buffer after it.
    void refill() { refillBits(p, end, buf, count, pastEnd); }
    unsigned take(unsigned n) { return takeBits(buf, count, n); }
    // The zeros fed past the end are more than any code could leave unread.
    bool ranOut() const { return pastEnd > 8; }
    // Drops the bits of a partly read byte; the rest of the buffer goes
    // back to the stream. False when the stream was read past its end.
    bool alignToByte()
    {
        const unsigned whole = count >> 3;
        if (pastEnd > whole)
            return false;
        p -= whole - pastEnd;
        buf = 0;
        count = 0;
        pastEnd = 0;
        return true;
    }
};

struct TTables {
    TEntry lit[kLitTableSize];
    TEntry dist[kDistTableSize];
};

const TTables& fixedTables()
{
    static const TTables* tables = [] {
        auto* t = new TTables();
        uint8_t lengths[320];
        int s = 0;
        for (; s < 144; ++s)
            lengths[s] = 8;
        for (; s < 256; ++s)
            lengths[s] = 9;
        for (; s < 280; ++s)
            lengths[s] = 7;
        for (; s < 288; ++s)
            lengths[s] = 8;
        for (int d = 0; d < 32; ++d)
            lengths[288 + d] = 5;
        const bool built = buildTable(lengths, 288, kLitBits, kLitTableSize, t->lit, litEntry)
                           && buildTable(lengths + 288, 32, kDistBits, kDistTableSize, t->dist, distEntry);
        (void)built; // the fixed code is complete by its definition
        return t;
    }();
    return *tables;
}

// Reads a dynamic block's code lengths and builds its tables.
bool readDynamicTables(TBits& in, TTables& tables)
{
    in.refill();
    const int litCount = int(in.take(5)) + 257;
    const int distCount = int(in.take(5)) + 1;
    const int lenCount = int(in.take(4)) + 4;
    if (litCount > 286 || distCount > 30)
        return false;
    uint8_t lenLengths[19] = {};
    for (int i = 0; i < lenCount; ++i) {
        if (in.count < 3)
            in.refill();
        lenLengths[kLenOrder[i]] = uint8_t(in.take(3));
    }
    TEntry lenTable[kLenTableSize];
    if (!buildTable(lenLengths, 19, kLenBits, kLenTableSize, lenTable, lenEntry))
        return false;
    uint8_t lengths[286 + 30];
    const int total = litCount + distCount;
    int i = 0;
    while (i < total) {
        in.refill();
        if (in.ranOut())
            return false;
        const TEntry e = lenTable[in.buf & (kLenTableSize - 1)];
        if ((e.tag & kKindMask) != kLiteral)
            return false;
        in.take(e.bits);
        const int sym = e.value;
        if (sym < 16) {
            lengths[i++] = uint8_t(sym);
            continue;
        }
        int repeat = 0;
        uint8_t value = 0;
        if (sym == 16) {
            if (i == 0)
                return false;
            value = lengths[i - 1];
            repeat = 3 + int(in.take(2));
        } else if (sym == 17) {
            repeat = 3 + int(in.take(3));
        } else {
            repeat = 11 + int(in.take(7));
        }
        if (repeat > total - i)
            return false;
        std::memset(lengths + i, value, size_t(repeat));
        i += repeat;
    }
    if (lengths[256] == 0)
        return false; // no way to end the block
    return buildTable(lengths, litCount, kLitBits, kLitTableSize, tables.lit, litEntry)
           && buildTable(lengths + litCount, distCount, kDistBits, kDistTableSize, tables.dist, distEntry);
}

// Decodes one block's codes into [out, outEnd), from outStart on. The bit
// buffer lives in locals here: every byte written could otherwise alias it
// and force it back through memory.
bool decodeCodes(TBits& in, const TTables& tables, const uint8_t* outStart, uint8_t*& outRef,
                 uint8_t* outEnd)
{
    uint8_t* out = outRef;
    const TEntry* const lit = tables.lit;
    const TEntry* const dist = tables.dist;
    const uint8_t* p = in.p;
    const uint8_t* const end = in.end;
    uint64_t buf = in.buf;
    unsigned count = in.count;
    unsigned pastEnd = in.pastEnd;
    bool ok = false;
    for (;;) {
        refillBits(p, end, buf, count, pastEnd);
        if (pastEnd > 8)
            break;
        const TEntry e = takeCode<kLitBits>(lit, buf, count);
        if (e.tag == kLiteral) {
            if (out == outEnd)
                break;
            *out++ = uint8_t(e.value);
            continue;
        }
        const uint8_t kind = e.tag & kKindMask;
        if (kind == kEnd) {
            ok = true;
            break;
        }
        if (kind != kLength)
            break;
        const unsigned length = e.value + takeBits(buf, count, e.tag & kLowMask);
        const TEntry d = takeCode<kDistBits>(dist, buf, count);
        if ((d.tag & kKindMask) != kDistance)
            break;
        const size_t distance = d.value + size_t(takeBits(buf, count, d.tag & kLowMask));
        if (distance > size_t(out - outStart) || length > size_t(outEnd - out))
            break;
        const uint8_t* from = out - distance;
        uint8_t* const stop = out + length;
        if (distance >= 8 && size_t(outEnd - out) >= length + 16) {
            // Whole words, each read from bytes already written: most
            // matches are short, so two words go first without a test. The
            // copy may run up to fifteen bytes past its end, inside the output.
            uint64_t w;
            std::memcpy(&w, from, 8);
            std::memcpy(out, &w, 8);
            std::memcpy(&w, from + 8, 8);
            std::memcpy(out + 8, &w, 8);
            if (length > 16) {
                from += 16;
                for (uint8_t* o = out + 16; o < stop; o += 8, from += 8) {
                    std::memcpy(&w, from, 8);
                    std::memcpy(o, &w, 8);
                }
            }
        } else if (distance == 1) {
            std::memset(out, out[-1], length);
        } else {
            for (uint8_t* o = out; o < stop; ++o, ++from)
                *o = *from;
        }
        out = stop;
    }
    in.p = p;
    in.buf = buf;
    in.count = count;
    in.pastEnd = pastEnd;
    outRef = out;
    return ok;
}

} // namespace zlib_decode_detail

bool decodeZlibExact(const uint8_t* data, size_t n, uint8_t* output, size_t size)
{
    using namespace zlib_decode_detail;
    if (!data || !output || n < 6)
        return false;
    const unsigned cmf = data[0];
    const unsigned flg = data[1];
    // Deflate, a window of at most 32 KiB, a sound header check, no dictionary.
    if ((cmf & 0x0F) != 8 || (cmf >> 4) > 7 || ((cmf << 8) | flg) % 31 != 0 || (flg & 0x20))
        return false;

    TBits in{data + 2, data + n};
    uint8_t* out = output;
    uint8_t* const outEnd = output + size;
    thread_local TTables dynamic;
    bool last = false;
    while (!last) {
        in.refill();
        if (in.ranOut())
            return false;
        last = in.take(1) != 0;
        const unsigned type = in.take(2);
        if (type == 0) {
            if (!in.alignToByte() || in.end - in.p < 4)
                return false;
            const unsigned len = unsigned(in.p[0]) | unsigned(in.p[1]) << 8;
            const unsigned nlen = unsigned(in.p[2]) | unsigned(in.p[3]) << 8;
            in.p += 4;
            if ((len ^ 0xFFFFu) != nlen || size_t(in.end - in.p) < len || size_t(outEnd - out) < len)
                return false;
            std::memcpy(out, in.p, len);
            in.p += len;
            out += len;
        } else if (type == 1) {
            if (!decodeCodes(in, fixedTables(), output, out, outEnd))
                return false;
        } else if (type == 2) {
            if (!readDynamicTables(in, dynamic) || !decodeCodes(in, dynamic, output, out, outEnd))
                return false;
        } else {
            return false;
        }
    }
    if (out != outEnd || !in.alignToByte() || in.end - in.p < 4)
        return false;
    const uLong stored = uLong(in.p[0]) << 24 | uLong(in.p[1]) << 16 | uLong(in.p[2]) << 8 | uLong(in.p[3]);
    return adler32_z(adler32(0, nullptr, 0), output, size) == stored;
}

} // namespace vemo
