// Whole-row fills of pixel buffers with one value. The mipmap kernels and
// the image classes fill rows (or quarters of rows) with them.
//
// Each takes the row and its length in bytes; nothing happens for a null row
// or a length of 0 or less. The 16-, 32- and 64-bit fills write whole values
// only: a remainder of the byte length that does not hold a whole value is
// left untouched. A value of 0 clears the bytes (the remainder included).
#pragma once

#include <cstdint>

namespace vemo {

// Every byte becomes 0xFF when bit 0 of value is set, else 0.
void fillRow1(void* row, int byteCount, int value);
// Every byte becomes the low 8 bits of value.
void fillRow8(void* row, int byteCount, int value);
// byteCount / 2 values of the low 16 bits of value.
void fillRow16(void* row, int byteCount, int value);
// byteCount / 4 values.
void fillRow32(void* row, int byteCount, uint32_t value);
// byteCount / 8 values whose low and high 32-bit halves are given.
void fillRow64(void* row, int byteCount, uint32_t low, uint32_t high);

} // namespace vemo
