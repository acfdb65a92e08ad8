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

// The terms of `count` pixels for motionPixels32PlanesAvx2, as four planes
// of 16-bit values: alpha times blue, green and red, and alpha, each less
// 32768 (out[0] to out[3]). False without the instructions.
bool motionPlanes32Avx2(const uint32_t* in, int count, int16_t* const out[4]);

// motionPixels32Avx2 with the terms read from planes made by
// motionPlanes32Avx2 (index: the first pixel's place in them, `at` its place
// among the pixels) and two taps in one multiply-add: sixteen pixels at a
// time, for weights below 256 each. Alpha is divided by total, or, when
// `counted` is given, by counted[k] for pixel k (the weights of the samples
// that count, where the others read as 0). The same pixels as the plain
// sums. Returns the pixels done, a multiple of 16 up to count: 0 without
// the instructions.
int motionPixels32PlanesAvx2(const int16_t* const planes[4], std::ptrdiff_t index, const uint32_t* at, int count,
                             const std::ptrdiff_t* offsets, const uint32_t* weights, int n, uint32_t total,
                             const uint32_t* counted, std::ptrdiff_t last, uint32_t* out);

// The terms of `count` pixels as pairs for motionPixels32PairsAvx2: out[c][i]
// holds, less 32768 each, term c of pixel i in its low 16 bits and term c of
// pixel i + delta in its high 16 bits (the terms as motionPlanes32Avx2 gives
// them); `in` holds count + delta pixels. False without the instructions or
// for a negative delta.
bool motionPairPlanes32Avx2(const uint32_t* in, int count, int delta, int32_t* const out[4]);

// motionPixels32PlanesAvx2 over pair planes made by motionPairPlanes32Avx2:
// tap pair i reads the pairs at offsets[i] with weights[i] (the first tap's
// weight in the low 16 bits, the second's in the high 16 bits, each below
// 256); total is the sum of every weight. The same pixels as the plain sums.
// Returns the pixels done, a multiple of 16 up to count: 0 without the
// instructions.
int motionPixels32PairsAvx2(const int32_t* const pairs[4], std::ptrdiff_t index, const uint32_t* at, int count,
                            const std::ptrdiff_t* offsets, const uint32_t* weights, int n, uint32_t total,
                            const uint32_t* counted, std::ptrdiff_t last, uint32_t* out);

} // namespace vemo
