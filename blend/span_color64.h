// The span family whose source is a row of 64-bit colour pixels (four 16-bit
// channels, blue lowest, straight alpha), into 64-, 32-, 16- and 8-bit rows.
// Also the solid and the antialiased fills of 64-bit rows.
//
// Ops into a 64-bit row: 0 copy, 2 or, 4 normal keeping the destination
// alpha, 5..25 the layer modes (skipping all-zero source pixels), 26 and 49
// unchanged, 27 normal source-over, 28..48 the over pattern of the layer
// modes, 50 erase, 52 erase in proportion, 54 source colour with the alpha
// moved toward the source's; any other op copies.
// Into a 32-bit row the source is narrowed to its high bytes: 0 copy, 4,
// 5..26 the layer modes on every pixel, 27 source-over, 28..49 the over
// pattern, 50..53 the erases; any other op copies narrowed.
// Into 16- and 8-bit rows the source's ink (full minus luma) is painted: 27
// mixes it into a 16-bit row, 7 subtracts it from an 8-bit row, any other op
// writes it weighted by the source alpha.
#pragma once

#include "blend/blend_param.h"
#include "blend/span_common.h"

#include <cstdint>

namespace vemo {

using TSpanColor64To64Func = TSpanFunc<TBlendParam64, uint64_t, uint64_t>;
using TSpanColor64To32Func = TSpanFunc<TBlendParam32, uint32_t, uint64_t>;
using TSpanColor64To16Func = TSpanFunc<TBlendParam16, uint16_t, uint64_t>;
using TSpanColor64To8Func = TSpanFunc<TBlendParam8, uint8_t, uint64_t>;
using TFillSpan64Func = void (*)(const TBlendParam64& param, uint64_t* row, int x, int count);

// Selectors: the span function for the param's op (the default for an op not
// listed above). Never null.
TSpanColor64To64Func spanOpColor64To64(const TBlendParam64& param);
TSpanColor64To32Func spanOpColor64To32(const TBlendParam32& param);
TSpanColor64To16Func spanOpColor64To16(const TBlendParam16& param);
TSpanColor64To8Func spanOpColor64To8(const TBlendParam8& param);

// Run wrappers: nothing when a row or the function is null or count <= 0.
void runSpanColor64To64(const TBlendParam64& param, TSpanColor64To64Func fn,
                        const uint64_t* srcRow, int sx, uint64_t* dstRow, int dx, int count);
void runSpanColor64To32(const TBlendParam32& param, TSpanColor64To32Func fn,
                        const uint64_t* srcRow, int sx, uint32_t* dstRow, int dx, int count);
void runSpanColor64To16(const TBlendParam16& param, TSpanColor64To16Func fn,
                        const uint64_t* srcRow, int sx, uint16_t* dstRow, int dx, int count);
void runSpanColor64To8(const TBlendParam8& param, TSpanColor64To8Func fn, const uint64_t* srcRow,
                       int sx, uint8_t* dstRow, int dx, int count);

// Select and run in one call.
void blendSpanColor64To64(const TBlendParam64& param, const uint64_t* srcRow, int sx,
                          uint64_t* dstRow, int dx, int count);
void blendSpanColor64To32(const TBlendParam32& param, const uint64_t* srcRow, int sx,
                          uint32_t* dstRow, int dx, int count);
void blendSpanColor64To16(const TBlendParam16& param, const uint64_t* srcRow, int sx,
                          uint16_t* dstRow, int dx, int count);
void blendSpanColor64To8(const TBlendParam8& param, const uint64_t* srcRow, int sx,
                         uint8_t* dstRow, int dx, int count);

// The selected span run once on a copy of *dst; *dst is not written.
uint64_t blendPixelColor64To64(const TBlendParam64& param, const uint64_t* dst,
                               const uint64_t* src);
uint32_t blendPixelColor64To32(const TBlendParam32& param, const uint32_t* dst,
                               const uint64_t* src);
uint16_t blendPixelColor64To16(const TBlendParam16& param, const uint16_t* dst,
                               const uint64_t* src);
uint8_t blendPixelColor64To8(const TBlendParam8& param, const uint8_t* dst, const uint64_t* src);

// Fill of count pixels from x with the colour: op 0 writes it, op 4 blends it
// keeping the destination alpha, op 27 composites it source-over; any other
// op writes it.
TFillSpan64Func fillSpanOp64(const TBlendParam64& param);
// Nothing for a null row.
void fillSpan64(const TBlendParam64& param, uint64_t* row, int x, int count);

// Antialiased horizontal span of the colour between x0 and x1 (either order),
// touching only pixels 0 .. width - 1. Opaque pixels take the keep-alpha
// normal blend, others the source-over one; a span inside one pixel always
// the source-over one. The op is not consulted.
void fillSpanAA64(const TBlendParam64& param, uint64_t* row, int width, double x0, double x1);

} // namespace vemo
