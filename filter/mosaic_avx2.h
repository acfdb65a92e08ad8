// The cell sums of the 32-bit mosaic, four pixels at a time, chosen at run
// time. Internal to the mosaic.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vemo {

// Adds the sums of a block of 32-bit pixels to sums: [0] blue x alpha,
// [1] green x alpha, [2] red x alpha, [3] alpha, for the width by height
// pixels from `first` on, rows `stride` pixels apart. A block holds at most
// 128 by 128 pixels. False, with sums untouched, without the instructions.
bool mosaicBlockSums32Avx2(const uint32_t* first, int width, int height, std::ptrdiff_t stride,
                           uint64_t sums[4]);

} // namespace vemo
