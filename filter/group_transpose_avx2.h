// Turning 16 lines of 32-bit pixels into a group's scratch layout (entry
// q * 16 + k is line k at position q) and back, eight by eight through
// vector registers, chosen at run time. Internal to the filters
// (tile_lines.h calls them for full groups of rows).
#pragma once

#include <cstddef>
#include <cstdint>

namespace vemo::line_windows {

// dst[q * 16 + k] = src[k * stride + q] for q < count, k < 16, and the OR of
// every value read into `any`. False, with nothing done, when the processor
// lacks the instructions.
bool gatherLines16Avx2(const uint32_t* src, size_t stride, int count, uint32_t* dst,
                       uint32_t& any);

// dst[k * stride + q] = src[q * 16 + k] for q < count, k < 16. False, with
// nothing done, when the processor lacks the instructions.
bool scatterLines16Avx2(const uint32_t* src, int count, uint32_t* dst, size_t stride);

} // namespace vemo::line_windows
