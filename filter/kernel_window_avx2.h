// The inner loops of the blur's kernel and box passes over 32-bit colour
// pixels, eight 32-bit lanes wide, chosen at run time. Internal to the
// filters (line_windows.h calls them).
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

// The box window's steps i0 .. i1 - 1 over a group of 16 lines: `sums` holds
// the window's terms (a, a r, a g, a b) of each line, 64 values, and n the
// positions in it, both carried on; `scratch` the line pixels, 16 per
// position; the window of radius r is cut to [start, end). out takes 16
// pixels per step. The same pixels as the plain loop while every sum stays
// below 2^31 (boxFitsLanes). Returns the steps done: 0 when the processor
// lacks the instructions.
int boxColour32Avx2(uint32_t* sums, uint32_t& n, const uint32_t* scratch, int i0, int i1, int r,
                    int start, int end, uint32_t* out);

// Whether a box of radius r keeps its colour sums below 2^31.
inline bool boxFitsLanes(int r)
{
    return (2 * int64_t(r) + 1) * 65025 < (int64_t(1) << 31);
}

} // namespace vemo::line_windows
