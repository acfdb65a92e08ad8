#include "blend/fill_row.h"

#include <cstring>

namespace vemo {

namespace {

// Writes byteCount / sizeof(T) copies of value. The row need not be aligned
// to T, so the values go through memcpy: a value whose bytes are all equal
// (white, opaque black's channels, clear) is a byte fill, any other is
// copied in blocks of a cache line, which the compiler turns into vector
// stores where a plain loop stored one value at a time.
template <class T>
void fillValues(void* row, int byteCount, T value)
{
    if (row == nullptr || byteCount <= 0)
        return;
    if (value == 0) {
        std::memset(row, 0, size_t(byteCount));
        return;
    }
    unsigned char* p = static_cast<unsigned char*>(row);
    const size_t bytes = size_t(byteCount) / sizeof(T) * sizeof(T);
    const T everyByte = T(~T(0)) / T(0xFF); // 0x0101...
    if (value == T(value & 0xFF) * everyByte) {
        std::memset(p, int(value & 0xFF), bytes);
        return;
    }
    constexpr size_t kBlock = 64;
    unsigned char block[kBlock];
    for (size_t i = 0; i < kBlock; i += sizeof(T))
        std::memcpy(block + i, &value, sizeof(T));
    size_t k = 0;
    for (; k + kBlock <= bytes; k += kBlock)
        std::memcpy(p + k, block, kBlock);
    std::memcpy(p + k, block, bytes - k);
}

} // namespace

void fillRow1(void* row, int byteCount, int value)
{
    if (row == nullptr || byteCount <= 0)
        return;
    std::memset(row, (value & 1) ? 0xFF : 0x00, size_t(byteCount));
}

void fillRow8(void* row, int byteCount, int value)
{
    if (row == nullptr || byteCount <= 0)
        return;
    std::memset(row, value & 0xFF, size_t(byteCount));
}

void fillRow16(void* row, int byteCount, int value)
{
    fillValues<uint16_t>(row, byteCount, uint16_t(value & 0xFFFF));
}

void fillRow32(void* row, int byteCount, uint32_t value)
{
    fillValues<uint32_t>(row, byteCount, value);
}

void fillRow64(void* row, int byteCount, uint32_t low, uint32_t high)
{
    fillValues<uint64_t>(row, byteCount, (uint64_t(high) << 32) | low);
}

} // namespace vemo
