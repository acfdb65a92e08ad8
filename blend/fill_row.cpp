#include "blend/fill_row.h"

#include <cstring>

namespace vemo {

namespace {

// Writes byteCount / sizeof(T) copies of value; the row need not be aligned
// to T, so each value goes through memcpy (the compiler turns it into plain
// stores).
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
    const size_t n = size_t(byteCount) / sizeof(T);
    for (size_t i = 0; i < n; ++i)
        std::memcpy(p + i * sizeof(T), &value, sizeof(T));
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
