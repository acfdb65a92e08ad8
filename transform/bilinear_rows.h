// A destination row of 32-bit bilinear samples from two fetched source rows
// (the row resampler of Image Size, transform/resample_tiles.cpp): pixel i
// combines upper[k[i]], upper[k[i] + 1], lower[k[i]], lower[k[i] + 1] with
// the weights of fraction fx[i] across and fy down, exactly as the sampler
// does (transform/bilinear_math.h).
#pragma once

#include <cstdint>

namespace vemo {

// Every pixel of the row, one at a time.
void bilinearRow32Scalar(const uint32_t* upper, const uint32_t* lower, const int32_t* k,
                         const uint32_t* fx, uint32_t fy, int count, uint32_t* out);

// Eight pixels at a time from the row's start; returns how many it did
// (fewer than eight short of the count), 0 when the processor has no AVX2.
// The scalar row gives the same bits.
int bilinearRow32Avx2(const uint32_t* upper, const uint32_t* lower, const int32_t* k,
                      const uint32_t* fx, uint32_t fy, int count, uint32_t* out);

// The widest row this processor runs, then the scalar one for the rest.
void bilinearRow32(const uint32_t* upper, const uint32_t* lower, const int32_t* k,
                   const uint32_t* fx, uint32_t fy, int count, uint32_t* out);

} // namespace vemo
