// The vector rows of the 32-bit normal source-over span (op 27 without gamma
// mixing). Each takes the row from its start and returns how many pixels it
// did, fewer than one vector short of the count; the span does the rest with
// its scalar loop. Every one gives the scalar loop's bits exactly; they are
// declared here so tests can hold each to the scalar pixel on the same input.
// Opacity 0 is the span's alone.
#pragma once

#include <cstdint>

namespace vemo {

// Four pixels at a time; 0 where SSE2 is not compiled in.
int blendRowNormalOverSse2(uint32_t* dst, const uint32_t* src, int count, int opacity);

// Eight pixels at a time (after four, to align the destination); 0 when the
// processor has no AVX2.
int blendRowNormalOverAvx2(uint32_t* dst, const uint32_t* src, int count, int opacity);

// The same for a destination row already in the cache (read and written
// layer after layer while the sources come from memory): the same bits, with
// only the source lines asked for ahead.
int blendRowNormalOverAvx2CachedDst(uint32_t* dst, const uint32_t* src, int count, int opacity);

// Whether the processor runs the eight-pixel row (asked once).
bool normalOverRowsHaveAvx2();

// Sixteen pixels at a time (after four at a time up to a cache line); 0 when
// the processor has no AVX-512 with 16-bit lanes.
int blendRowNormalOverAvx512(uint32_t* dst, const uint32_t* src, int count, int opacity);

// The same for a destination row already in the cache (read and written
// layer after layer while the sources come from memory): the same bits, with
// only the source lines asked for ahead.
int blendRowNormalOverAvx512CachedDst(uint32_t* dst, const uint32_t* src, int count,
                                      int opacity);

// Whether the processor runs the sixteen-pixel row (asked once).
bool normalOverRowsHaveAvx512();

// The widest rows this processor runs, then the narrower ones, with one
// colour as the source of every pixel (opacity 1..255); returns how many
// pixels they did, fewer than four short of the count. The scalar span of
// op 27 with that colour gives the same bits.
int blendRowNormalOverColour(uint32_t* dst, uint32_t colour, int count, int opacity);

} // namespace vemo
