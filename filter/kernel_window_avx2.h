// The inner loops of the blur's kernel and box passes over 32-bit colour
// pixels, eight 32-bit lanes wide, chosen at run time. Internal to the
// filters (line_windows.h calls them).
#pragma once

#include <cstddef>
#include <cstdint>

namespace vemo::line_windows {

// Whether this processor runs the wide loop.
bool kernelWindowHaveAvx2();

// Outputs for `count` neighbouring positions of a group of 16 lines whose
// kernel lies wholly inside the range: `pixels` holds the 16 lines' pixels
// of the first position, 16 per position, with n readable positions on
// either side; out takes 16 pixels per position. The same pixels as the
// plain loop, for full weight sums below 2^31 / 65025 (so that every sum is
// exact in a signed lane) and weights below 2^15. `work` is scratch of
// `workBytes`. Returns the positions done: 0 when the processor lacks the
// instructions or the scratch is too small (kernelInteriorChunk).
// With `inside`, alpha is divided by inside[i] for position i instead (the
// weights of the taps that land in the range, the pixels beyond it 0).
int kernelInteriorColour32Avx2(const uint32_t* pixels, int count, const int* weights, int n,
                               uint32_t full, const uint32_t* inside, uint32_t* out, void* work,
                               size_t workBytes);

// The positions the interior loop does per round with `workBytes` of
// scratch for a kernel of half width n; 0 when it cannot run at all.
int kernelInteriorChunk(int n, size_t workBytes);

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
