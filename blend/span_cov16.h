// The span family whose source is a row of 16-bit coverage values (65535
// full): masks, selections and soft stroke buffers stored as 16-bit images,
// painted into rows of every depth. For colour destinations the coverage
// says how much of the param's colour reaches a pixel, for 16- and 8-bit
// destinations it is combined with the value, for 1-bit destinations it is
// thresholded at 32768. Also the solid and the antialiased fills of 16-bit
// rows.
//
// Ops with a span of their own, per destination (any other op takes the
// default, op 0: the coverage copied, into colour rows as the alpha of the
// colour; op 2 for 1-bit rows):
//   64-bit: 4..49, 50, 52
//   32-bit: 4..49, 50, 51, 52, 53
//   16-bit: 2, 4, 27, 7, 50, 52, 58
//    8-bit: 4, 27, 7, 50, 52, 58
//    1-bit: 7, 50, 68 (clear where covered), 57 (clear where not covered)
#pragma once

#include "blend/blend_param.h"
#include "blend/span_common.h"

#include <cstdint>

namespace vemo {

using TSpanCov16To64Func = TSpanFunc<TBlendParam64, uint64_t, uint16_t>;
using TSpanCov16To32Func = TSpanFunc<TBlendParam32, uint32_t, uint16_t>;
using TSpanCov16To16Func = TSpanFunc<TBlendParam16, uint16_t, uint16_t>;
using TSpanCov16To8Func = TSpanFunc<TBlendParam8, uint8_t, uint16_t>;
using TSpanCov16To1Func = TSpanFuncTo1<TBlendParam8, uint16_t>;
using TFillSpan16Func = void (*)(const TBlendParam16& param, uint16_t* row, int x, int count);

// Selectors: the span function for the param's op, never null.
TSpanCov16To64Func spanOpCov16To64(const TBlendParam64& param);
TSpanCov16To32Func spanOpCov16To32(const TBlendParam32& param);
TSpanCov16To16Func spanOpCov16To16(const TBlendParam16& param);
TSpanCov16To8Func spanOpCov16To8(const TBlendParam8& param);
TSpanCov16To1Func spanOpCov16To1(const TBlendParam8& param);

// Run wrappers: nothing when a row or the function is null or count <= 0;
// otherwise the function on the rows advanced by their x (the bit index for
// a 1-bit destination).
void runSpanCov16To64(const TBlendParam64& param, TSpanCov16To64Func fn, const uint16_t* srcRow,
                      int sx, uint64_t* dstRow, int dx, int count);
void runSpanCov16To32(const TBlendParam32& param, TSpanCov16To32Func fn, const uint16_t* srcRow,
                      int sx, uint32_t* dstRow, int dx, int count);
void runSpanCov16To16(const TBlendParam16& param, TSpanCov16To16Func fn, const uint16_t* srcRow,
                      int sx, uint16_t* dstRow, int dx, int count);
void runSpanCov16To8(const TBlendParam8& param, TSpanCov16To8Func fn, const uint16_t* srcRow,
                     int sx, uint8_t* dstRow, int dx, int count);
void runSpanCov16To1(const TBlendParam8& param, TSpanCov16To1Func fn, const uint16_t* srcRow,
                     int sx, uint8_t* dstRow, int dx, int count);

// Select and run in one call; nothing when a row is null.
void blendSpanCov16To64(const TBlendParam64& param, const uint16_t* srcRow, int sx,
                        uint64_t* dstRow, int dx, int count);
void blendSpanCov16To32(const TBlendParam32& param, const uint16_t* srcRow, int sx,
                        uint32_t* dstRow, int dx, int count);
void blendSpanCov16To16(const TBlendParam16& param, const uint16_t* srcRow, int sx,
                        uint16_t* dstRow, int dx, int count);
void blendSpanCov16To8(const TBlendParam8& param, const uint16_t* srcRow, int sx, uint8_t* dstRow,
                       int dx, int count);
void blendSpanCov16To1(const TBlendParam8& param, const uint16_t* srcRow, int sx, uint8_t* dstRow,
                       int dx, int count);

// The selected span run once on a copy of *dst; *dst is not written. The
// 1-bit form works on bit 0 of the byte.
uint64_t blendPixelCov16To64(const TBlendParam64& param, const uint64_t* dst,
                             const uint16_t* src);
uint32_t blendPixelCov16To32(const TBlendParam32& param, const uint32_t* dst,
                             const uint16_t* src);
uint16_t blendPixelCov16To16(const TBlendParam16& param, const uint16_t* dst,
                             const uint16_t* src);
uint8_t blendPixelCov16To8(const TBlendParam8& param, const uint8_t* dst, const uint16_t* src);
uint8_t blendPixelCov16To1(const TBlendParam8& param, const uint8_t* dst, const uint16_t* src);

// Fill of count values from x with the colour: op 0 writes it, op 4 mixes it
// in by the opacity, op 56 raises each value to at least it (scaled by the
// opacity); any other op writes it.
TFillSpan16Func fillSpanOp16(const TBlendParam16& param);
// Nothing for a null row.
void fillSpan16(const TBlendParam16& param, uint16_t* row, int x, int count);

// Antialiased horizontal span of the colour between x0 and x1 (either order),
// touching only pixels 0 .. width - 1, each pixel mixed by mixValue16. The op
// is not consulted.
void fillSpanAA16(const TBlendParam16& param, uint16_t* row, int width, double x0, double x1);

} // namespace vemo
