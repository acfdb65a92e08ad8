#include "core/crc32.h"

#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define VEMO_CRC32_CLMUL 1
#endif

namespace vemo {

namespace {

constexpr uint32_t kPolynomial = 0xEDB88320u;

constexpr uint32_t tableEntry(uint32_t i)
{
    uint32_t c = i;
    for (int k = 0; k < 8; ++k)
        c = (c & 1) ? (c >> 1) ^ kPolynomial : c >> 1;
    return c;
}

// Slice k, entry i: the CRC register after byte i followed by k zero bytes.
// Sixteen of them let the loop fold 16 input bytes with independent lookups.
struct TSliceTables {
    uint32_t t[16][256];
};

constexpr TSliceTables makeSliceTables()
{
    TSliceTables s{};
    for (uint32_t i = 0; i < 256; ++i)
        s.t[0][i] = tableEntry(i);
    for (int k = 1; k < 16; ++k)
        for (uint32_t i = 0; i < 256; ++i)
            s.t[k][i] = (s.t[k - 1][i] >> 8) ^ s.t[0][s.t[k - 1][i] & 0xFF];
    return s;
}

// Built at compile time: read-only and shared by every object and thread.
constexpr TSliceTables kSlices = makeSliceTables();

inline uint32_t load32(const uint8_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    v = __builtin_bswap32(v);
#endif
    return v;
}

uint32_t updateSliced(uint32_t crc, const uint8_t* p, size_t n, const uint32_t* table)
{
    const auto& t = kSlices.t;
    while (n >= 16) {
        const uint32_t a = load32(p) ^ crc;
        const uint32_t b = load32(p + 4);
        const uint32_t c = load32(p + 8);
        const uint32_t d = load32(p + 12);
        crc = t[15][a & 0xFF] ^ t[14][(a >> 8) & 0xFF] ^ t[13][(a >> 16) & 0xFF] ^ t[12][a >> 24]
            ^ t[11][b & 0xFF] ^ t[10][(b >> 8) & 0xFF] ^ t[9][(b >> 16) & 0xFF] ^ t[8][b >> 24]
            ^ t[7][c & 0xFF] ^ t[6][(c >> 8) & 0xFF] ^ t[5][(c >> 16) & 0xFF] ^ t[4][c >> 24]
            ^ t[3][d & 0xFF] ^ t[2][(d >> 8) & 0xFF] ^ t[1][(d >> 16) & 0xFF] ^ t[0][d >> 24];
        p += 16;
        n -= 16;
    }
    while (n--)
        crc = table[(crc ^ *p++) & 0xFF] ^ (crc >> 8);
    return crc;
}

bool g_accelerationAllowed = true;

#ifdef VEMO_CRC32_CLMUL

// Folding constants. In the reflected bit order a 64-bit lane L stands for
// the polynomial sum of bit j times x^(63 - j), and a carry-less product of
// two lanes comes out multiplied by x. Moving the lane that starts a 128-bit
// block D bits further on therefore needs x^(63 + D) mod P for the first
// lane and x^(D - 1) mod P for the second, each bit-reversed into a lane.
constexpr uint64_t xPowerModP(int e)
{
    uint64_t r = 1;
    for (int i = 0; i < e; ++i) {
        r <<= 1;
        if (r & 0x100000000ull)
            r ^= 0x104C11DB7ull; // the polynomial in normal bit order
    }
    return r;
}

constexpr uint64_t reverse64(uint64_t v)
{
    uint64_t r = 0;
    for (int i = 0; i < 64; ++i)
        if ((v >> i) & 1)
            r |= uint64_t(1) << (63 - i);
    return r;
}

constexpr uint64_t foldConstant(int e)
{
    return reverse64(xPowerModP(e));
}

constexpr uint64_t kFold512Lo = foldConstant(63 + 512);
constexpr uint64_t kFold512Hi = foldConstant(512 - 1);
constexpr uint64_t kFold128Lo = foldConstant(63 + 128);
constexpr uint64_t kFold128Hi = foldConstant(128 - 1);

bool hasCarrylessMultiply()
{
    static const bool has = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
    return has;
}

__attribute__((target("pclmul,sse4.1"))) inline __m128i fold(__m128i x, __m128i k, __m128i next)
{
    const __m128i lo = _mm_clmulepi64_si128(x, k, 0x00);
    const __m128i hi = _mm_clmulepi64_si128(x, k, 0x11);
    return _mm_xor_si128(_mm_xor_si128(lo, hi), next);
}

// n is a multiple of 16 and at least 64. The whole block is folded into one
// 128-bit remainder congruent to it, whose CRC the table then gives.
__attribute__((target("pclmul,sse4.1"))) uint32_t updateCarryless(uint32_t crc, const uint8_t* p,
                                                                  size_t n, const uint32_t* table)
{
    const __m128i k512 = _mm_set_epi64x(static_cast<long long>(kFold512Hi),
                                        static_cast<long long>(kFold512Lo));
    const __m128i k128 = _mm_set_epi64x(static_cast<long long>(kFold128Hi),
                                        static_cast<long long>(kFold128Lo));
    auto load = [](const uint8_t* q) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(q)); };

    // A start value acts as if XORed into the first four bytes.
    __m128i x0 = _mm_xor_si128(load(p), _mm_cvtsi32_si128(static_cast<int>(crc)));
    __m128i x1 = load(p + 16);
    __m128i x2 = load(p + 32);
    __m128i x3 = load(p + 48);
    p += 64;
    n -= 64;
    while (n >= 64) {
        x0 = fold(x0, k512, load(p));
        x1 = fold(x1, k512, load(p + 16));
        x2 = fold(x2, k512, load(p + 32));
        x3 = fold(x3, k512, load(p + 48));
        p += 64;
        n -= 64;
    }
    x1 = fold(x0, k128, x1);
    x2 = fold(x1, k128, x2);
    x3 = fold(x2, k128, x3);
    while (n >= 16) {
        x3 = fold(x3, k128, load(p));
        p += 16;
        n -= 16;
    }
    uint8_t rest[16];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(rest), x3);
    return updateSliced(0, rest, 16, table);
}

#endif

} // namespace

void CCrc32::setAcceleratedForTest(bool allowed)
{
    g_accelerationAllowed = allowed;
}

CCrc32::CCrc32()
{
    buildTable();
}

void CCrc32::buildTable()
{
    for (uint32_t i = 0; i < 256; ++i)
        m_table[i] = tableEntry(i);
    m_built = 1;
}

uint32_t CCrc32::update(uint32_t crc, const void* data, size_t n)
{
    if (!m_built)
        buildTable();
    if (!data)
        return crc;
    const auto* p = static_cast<const uint8_t*>(data);
#ifdef VEMO_CRC32_CLMUL
    if (n >= 64 && g_accelerationAllowed && hasCarrylessMultiply()) {
        const size_t blocks = n & ~size_t(15);
        crc = updateCarryless(crc, p, blocks, m_table);
        p += blocks;
        n -= blocks;
    }
#endif
    return updateSliced(crc, p, n, m_table);
}

uint32_t CCrc32::compute(const void* data, size_t n)
{
    return ~update(0xFFFFFFFFu, data, n);
}

} // namespace vemo
