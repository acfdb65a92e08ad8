// The span family whose source is a row of 32-bit colour pixels (0xAARRGGBB,
// straight alpha), into 64-, 32-, 8- and 1-bit rows. Also the solid,
// antialiased and horizontally scaled fills and blends of 32-bit rows.
//
// Ops into a 32-bit row: 0 copy, 1 and, 2 or, 4 normal keeping the
// destination alpha, 5..26 the layer modes (skipping all-zero source
// words), 27 normal source-over, 28..49 the over pattern of the layer modes,
// 50..52 the erases, 61 normal except where the source is the key colour,
// 62 the param's colour through the source alpha; any other op copies.
// Into a 64-bit row: 0 copy shifted to 16 bits (255 becomes 65280), 4, 5..25
// and 28..48 on the source widened by 257, 26 and 49 unchanged, 27
// source-over with the source alpha shaped by the texture and the falloff,
// 56 maximum; any other op copies shifted.
// Into an 8-bit row the source's ink (255 - luma) is painted: 0 by the
// source alpha, 4 and 27 mixed, 7 subtracted, 63 the key mask, 65 the
// source alpha; any other op as 0.
// Into a 1-bit row, pixels with alpha >= 128 set their bit when dark and
// clear it when light (op 7 only clears).
#pragma once

#include "blend/blend_param.h"
#include "blend/span_common.h"

#include <cstdint>

namespace vemo {

using TSpanColor32To64Func = TSpanFunc<TBlendParam64, uint64_t, uint32_t>;
using TSpanColor32To32Func = TSpanFunc<TBlendParam32, uint32_t, uint32_t>;
using TSpanColor32To8Func = TSpanFunc<TBlendParam8, uint8_t, uint32_t>;
using TSpanColor32To1Func = TSpanFuncTo1<TBlendParam8, uint32_t>;
using TFillSpan32Func = void (*)(const TBlendParam32& param, uint32_t* row, int x, int count);

// Selectors: the span function for the param's op (the default for an op not
// listed above). Never null.
TSpanColor32To64Func spanOpColor32To64(const TBlendParam64& param);
TSpanColor32To32Func spanOpColor32To32(const TBlendParam32& param);
TSpanColor32To8Func spanOpColor32To8(const TBlendParam8& param);
TSpanColor32To1Func spanOpColor32To1(const TBlendParam8& param);
// spanOpColor32To32's function for a destination row already in the cache (a
// tile composed in place while its layers come from memory): the same bits,
// with normal source-over asking ahead only for the source.
TSpanColor32To32Func spanOpColor32To32CachedDst(const TBlendParam32& param);

// Run wrappers: nothing when a row or the function is null or count <= 0.
// The 1-bit destination x is a bit index.
void runSpanColor32To64(const TBlendParam64& param, TSpanColor32To64Func fn,
                        const uint32_t* srcRow, int sx, uint64_t* dstRow, int dx, int count);
void runSpanColor32To32(const TBlendParam32& param, TSpanColor32To32Func fn,
                        const uint32_t* srcRow, int sx, uint32_t* dstRow, int dx, int count);
void runSpanColor32To8(const TBlendParam8& param, TSpanColor32To8Func fn, const uint32_t* srcRow,
                       int sx, uint8_t* dstRow, int dx, int count);
void runSpanColor32To1(const TBlendParam8& param, TSpanColor32To1Func fn, const uint32_t* srcRow,
                       int sx, uint8_t* dstRow, int dx, int count);

// Select and run in one call.
void blendSpanColor32To64(const TBlendParam64& param, const uint32_t* srcRow, int sx,
                          uint64_t* dstRow, int dx, int count);
void blendSpanColor32To32(const TBlendParam32& param, const uint32_t* srcRow, int sx,
                          uint32_t* dstRow, int dx, int count);
void blendSpanColor32To8(const TBlendParam8& param, const uint32_t* srcRow, int sx,
                         uint8_t* dstRow, int dx, int count);
void blendSpanColor32To1(const TBlendParam8& param, const uint32_t* srcRow, int sx,
                         uint8_t* dstRow, int dx, int count);

// The selected span run once on a copy of *dst; *dst is not written. The
// 1-bit form works on bit 0 of the byte.
uint64_t blendPixelColor32To64(const TBlendParam64& param, const uint64_t* dst,
                               const uint32_t* src);
uint32_t blendPixelColor32To32(const TBlendParam32& param, const uint32_t* dst,
                               const uint32_t* src);
uint8_t blendPixelColor32To8(const TBlendParam8& param, const uint8_t* dst, const uint32_t* src);
uint8_t blendPixelColor32To1(const TBlendParam8& param, const uint8_t* dst, const uint32_t* src);

// Fill of count pixels from x with the colour: op 0 writes it, op 4 blends it
// keeping the destination alpha, op 27 composites it source-over, ops 28, 30
// and 31 take the over pattern of add, subtract and multiply; any other op
// writes it.
TFillSpan32Func fillSpanOp32(const TBlendParam32& param);
// Nothing for a null row.
void fillSpan32(const TBlendParam32& param, uint32_t* row, int x, int count);

// Antialiased horizontal span of the colour between x0 and x1 (either order),
// touching only pixels 0 .. width - 1. Opaque pixels take the keep-alpha
// normal blend, others the source-over one; a span inside one pixel always
// the source-over one. The op is not consulted.
void fillSpanAA32(const TBlendParam32& param, uint32_t* row, int width, double x0, double x1);

// A horizontally scaled source row: destination pixel dx + k takes source
// pixel (srcPos + k * step) >> 16, both 16.16 fixed point. Op 0 writes it,
// op 4 blends it keeping the destination alpha, op 27 composites it
// source-over; other ops do nothing. `srcWidth` is not read: the caller keeps
// the positions inside the source row.
void blendSpanScaledColor32To32(const TBlendParam32& param, const uint32_t* srcRow,
                                uint32_t* dstRow, int dx, int count, int srcPos, int srcWidth,
                                int step);

} // namespace vemo
