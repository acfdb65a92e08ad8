// The span family whose source is a row of 8-bit values: mostly coverage
// (a brush dab, an antialiased shape, a selection or mask row) through which
// the param's colour or value is painted; for 8-bit and 16-bit destinations
// the row can also act as plain values (copy, and, or, multiply, add). Also
// the solid and the antialiased fills of 8-bit rows and a horizontally
// scaled coverage span into 32-bit rows.
//
// Ops with a span of their own, per destination (any other op takes the
// default in brackets):
//   64-bit: 4..51, 54, 55, 56, 64              (27)
//   32-bit: 0, 4..52, 59, 60, 66, 67, 68       (4)
//   16-bit: 0, 4, 7, 27, 54, 56, 57, 58        (0)
//    8-bit: 0, 1, 2, 4, 5, 7, 8, 27, 56, 57, 58, 61, 66, 68   (0)
//    1-bit: 2, 7, 57, 66, 68                   (2)
//
// The param's texture shapes the coverage where a span says so. Its falloff
// (a soft dab's kernel) attenuates the coverage radially in the spans of
// ops 27, 54, 55 and 56 into 64-bit rows (after the texture) and of ops 4,
// 27 and 56 into 16-bit rows (before the texture); every other span ignores
// it.
#pragma once

#include "blend/blend_param.h"
#include "blend/span_common.h"

#include <cstdint>

namespace vemo {

using TSpanCov8To64Func = TSpanFunc<TBlendParam64, uint64_t, uint8_t>;
using TSpanCov8To32Func = TSpanFunc<TBlendParam32, uint32_t, uint8_t>;
using TSpanCov8To16Func = TSpanFunc<TBlendParam16, uint16_t, uint8_t>;
using TSpanCov8To8Func = TSpanFunc<TBlendParam8, uint8_t, uint8_t>;
using TSpanCov8To1Func = TSpanFuncTo1<TBlendParam8, uint8_t>;
using TFillSpan8Func = void (*)(const TBlendParam8& param, uint8_t* row, int x, int count);

// Selectors: the span function for the param's op, never null.
TSpanCov8To64Func spanOpCov8To64(const TBlendParam64& param);
TSpanCov8To32Func spanOpCov8To32(const TBlendParam32& param);
TSpanCov8To16Func spanOpCov8To16(const TBlendParam16& param);
TSpanCov8To8Func spanOpCov8To8(const TBlendParam8& param);
TSpanCov8To1Func spanOpCov8To1(const TBlendParam8& param);

// Run wrappers: nothing when a row or the function is null or count <= 0;
// otherwise the function on the rows advanced by their x (the bit index for
// a 1-bit destination).
void runSpanCov8To64(const TBlendParam64& param, TSpanCov8To64Func fn, const uint8_t* srcRow,
                     int sx, uint64_t* dstRow, int dx, int count);
void runSpanCov8To32(const TBlendParam32& param, TSpanCov8To32Func fn, const uint8_t* srcRow,
                     int sx, uint32_t* dstRow, int dx, int count);
void runSpanCov8To16(const TBlendParam16& param, TSpanCov8To16Func fn, const uint8_t* srcRow,
                     int sx, uint16_t* dstRow, int dx, int count);
void runSpanCov8To8(const TBlendParam8& param, TSpanCov8To8Func fn, const uint8_t* srcRow, int sx,
                    uint8_t* dstRow, int dx, int count);
void runSpanCov8To1(const TBlendParam8& param, TSpanCov8To1Func fn, const uint8_t* srcRow, int sx,
                    uint8_t* dstRow, int dx, int count);

// Select and run in one call; nothing when a row is null.
void blendSpanCov8To64(const TBlendParam64& param, const uint8_t* srcRow, int sx,
                       uint64_t* dstRow, int dx, int count);
void blendSpanCov8To32(const TBlendParam32& param, const uint8_t* srcRow, int sx,
                       uint32_t* dstRow, int dx, int count);
void blendSpanCov8To16(const TBlendParam16& param, const uint8_t* srcRow, int sx,
                       uint16_t* dstRow, int dx, int count);
void blendSpanCov8To8(const TBlendParam8& param, const uint8_t* srcRow, int sx, uint8_t* dstRow,
                      int dx, int count);
void blendSpanCov8To1(const TBlendParam8& param, const uint8_t* srcRow, int sx, uint8_t* dstRow,
                      int dx, int count);

// The selected span run once on a copy of *dst; *dst is not written. The
// 1-bit form works on bit 0 of the byte.
uint64_t blendPixelCov8To64(const TBlendParam64& param, const uint64_t* dst, const uint8_t* src);
uint32_t blendPixelCov8To32(const TBlendParam32& param, const uint32_t* dst, const uint8_t* src);
uint16_t blendPixelCov8To16(const TBlendParam16& param, const uint16_t* dst, const uint8_t* src);
uint8_t blendPixelCov8To8(const TBlendParam8& param, const uint8_t* dst, const uint8_t* src);
uint8_t blendPixelCov8To1(const TBlendParam8& param, const uint8_t* dst, const uint8_t* src);

// Fill of count values from x with the colour: op 0 writes it, ops 4 and 27
// mix it in by the opacity, op 56 raises each value to at least it (scaled by
// the opacity); any other op writes it.
TFillSpan8Func fillSpanOp8(const TBlendParam8& param);
// Nothing for a null row.
void fillSpan8(const TBlendParam8& param, uint8_t* row, int x, int count);

// Antialiased horizontal span of the colour between x0 and x1 (either order),
// touching only pixels 0 .. width - 1; the end pixels are weighted by the
// part of them the span covers. The op is not consulted.
void fillSpanAA8(const TBlendParam8& param, uint8_t* row, int width, double x0, double x1);

// Coverage scaled horizontally into a 32-bit row: destination pixel dx + k
// reads the source byte at (srcPos + k * step) >> 16, both 16.16 fixed
// point. Op 0 writes the colour with that byte as alpha, op 4 blends it
// keeping alpha, op 27 source-over; other ops change nothing. The unused
// argument is kept for the callers' sake. Nothing when a row is null.
void blendSpanScaledCov8To32(const TBlendParam32& param, const uint8_t* srcRow, uint32_t* dstRow,
                             int dx, int count, int srcPos, int unused, int step);

} // namespace vemo
