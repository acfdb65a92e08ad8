// The inner loop of the small-radius blur's kernel passes over 32-bit colour
// pixels, eight 32-bit lanes wide, chosen at run time. Internal to the
// filters (line_windows.h calls it).
#pragma once

#include <cstdint>

namespace vemo::line_windows {

// Whether this processor runs the wide loop.
bool kernelWindowHaveAvx2();

// Outputs for `count` neighbouring positions of a group of 16 lines whose
// kernel lies wholly inside the range: `at` holds the terms (a, a r, a g,
// a b) of the first position's 16 lines, 64 values per position, with n
// positions of terms on either side; out takes 16 pixels per position. The
// same pixels as the plain loop, for full weight sums below 2^31 / 65025 (so
// that every sum is exact in a signed lane). Returns the positions done: 0
// when the processor lacks the instructions.
int kernelInteriorColour32Avx2(const uint32_t* at, int count, const int* weights, int n,
                               uint32_t full, uint32_t* out);

} // namespace vemo::line_windows
