// The 32-bit unsharp step, eight pixels at a time, chosen at run time.
// Internal to the unsharp mask.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vemo {

// For the first count pixels of `line`, each colour channel c with its
// blurred channel b becomes unsharpChannel(c, b, amount, 255); alpha stays.
// Amounts from -10000 to 10000 (beyond them nothing is done). Returns the
// pixels done, a multiple of 8 up to count: 0 without the instructions.
int unsharpLine32Avx2(uint32_t* line, const uint32_t* blurred, int count, int amount);

// unsharpLine32Avx2 over `rows` rows of `pixels`, `stride` pixels apart, and
// of `blurred`, count apart, fetching the rows of `pixels` ahead. Returns the
// pixels done in each row, a multiple of 8 up to count: 0 without the
// instructions or for an amount beyond -10000..10000.
int unsharpRows32Avx2(uint32_t* pixels, std::ptrdiff_t stride, const uint32_t* blurred, int count, int rows,
                      int amount);

} // namespace vemo
