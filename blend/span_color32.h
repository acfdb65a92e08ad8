// The span family whose source is a row of 32-bit colour pixels (0xAARRGGBB,
// straight alpha). Also the solid, antialiased and horizontally scaled fills
// and blends of 32-bit rows.
//
// Present ops into a 32-bit row: 0 copy, 2 bitwise or, 4 normal keeping the
// destination alpha, 27 normal source-over; any other op takes the default
// (copy).
#pragma once

#include "blend/blend_param.h"
#include "blend/span_common.h"

#include <cstdint>

namespace vemo {

using TSpanColor32To32Func = TSpanFunc<TBlendParam32, uint32_t, uint32_t>;
using TFillSpan32Func = void (*)(const TBlendParam32& param, uint32_t* row, int x, int count);

TSpanColor32To32Func spanOpColor32To32(const TBlendParam32& param);
// Nothing when a row or the function is null or count <= 0.
void runSpanColor32To32(const TBlendParam32& param, TSpanColor32To32Func fn,
                        const uint32_t* srcRow, int sx, uint32_t* dstRow, int dx, int count);
void blendSpanColor32To32(const TBlendParam32& param, const uint32_t* srcRow, int sx,
                          uint32_t* dstRow, int dx, int count);
// The selected span run once on a copy of *dst; *dst is not written.
uint32_t blendPixelColor32To32(const TBlendParam32& param, const uint32_t* dst,
                               const uint32_t* src);

// Fill of count pixels from x with the colour: op 0 writes it, op 4 blends it
// keeping the destination alpha, op 27 composites it source-over; any other
// op writes it.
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
