// The interior of the 32-bit motion blur, eight pixels at a time, chosen at
// run time. Internal to the motion blur.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vemo {

// Whether this processor runs the wide loop.
bool motionBlurHaveAvx2();

// The blurred pixels of `count` neighbouring pixels at at[0], at[1], ...
// over n taps: tap i reads at[k + offsets[i]] with weight weights[i] and
// adds t = weight alpha to a and t times each colour to r, g and b, sums
// that must stay below 2^32 (total weight times 255 times 255). Then alpha
// a / total, each colour its sum / a, and a pixel without alpha the colour
// bits of its sample at `last` (the one at l = +S): the same pixels as the
// plain sums. Returns the pixels done, a multiple of 8 up to count: 0
// without the instructions.
int motionPixels32Avx2(const uint32_t* at, int count, const std::ptrdiff_t* offsets, const uint32_t* weights,
                       int n, uint32_t total, std::ptrdiff_t last, uint32_t* out);

} // namespace vemo
