// In-place byte-order swaps for the big-endian file formats (PSD, PNG). The
// readers and writers pass true as the flag for every multi-byte field.
#pragma once

#include <cstdint>
#include <cstring>

namespace vemo {

inline void byteSwap16(void* p)
{
    auto* b = static_cast<uint8_t*>(p);
    uint8_t t = b[0];
    b[0] = b[1];
    b[1] = t;
}

inline void byteSwap32(void* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    v = __builtin_bswap32(v);
    std::memcpy(p, &v, 4);
}

inline void byteSwap16If(void* p, bool swap)
{
    if (swap)
        byteSwap16(p);
}

inline void byteSwap32If(void* p, bool swap)
{
    if (swap)
        byteSwap32(p);
}

// Same as byteSwap32If; kept for callers that hold unsigned fields.
inline void byteSwapU32If(void* p, bool swap)
{
    byteSwap32If(p, swap);
}

// Size 2 swaps two bytes, size 4 reverses four; any other size does nothing.
inline void byteSwapBySize(void* p, int size)
{
    if (size == 2)
        byteSwap16(p);
    else if (size == 4)
        byteSwap32(p);
}

// Little-endian loads and stores of unaligned fields.
inline uint32_t loadLE32(const void* p)
{
    const auto* b = static_cast<const uint8_t*>(p);
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

inline void storeLE32(void* p, uint32_t v)
{
    auto* b = static_cast<uint8_t*>(p);
    b[0] = uint8_t(v);
    b[1] = uint8_t(v >> 8);
    b[2] = uint8_t(v >> 16);
    b[3] = uint8_t(v >> 24);
}

} // namespace vemo
