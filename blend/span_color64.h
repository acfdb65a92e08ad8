// The span family whose source is a row of 64-bit colour pixels (four 16-bit
// channels, blue lowest, straight alpha). Also the solid and the antialiased
// fills of 64-bit rows.
//
// Present ops into a 64-bit row: 0 copy, 2 bitwise or, 4 normal keeping the
// destination alpha, 27 normal source-over; any other op takes the default
// (copy).
#pragma once

#include "blend/blend_param.h"
#include "blend/span_common.h"

#include <cstdint>

namespace vemo {

using TSpanColor64To64Func = TSpanFunc<TBlendParam64, uint64_t, uint64_t>;
using TFillSpan64Func = void (*)(const TBlendParam64& param, uint64_t* row, int x, int count);

TSpanColor64To64Func spanOpColor64To64(const TBlendParam64& param);
// Nothing when a row or the function is null or count <= 0.
void runSpanColor64To64(const TBlendParam64& param, TSpanColor64To64Func fn,
                        const uint64_t* srcRow, int sx, uint64_t* dstRow, int dx, int count);
void blendSpanColor64To64(const TBlendParam64& param, const uint64_t* srcRow, int sx,
                          uint64_t* dstRow, int dx, int count);
// The selected span run once on a copy of *dst; *dst is not written.
uint64_t blendPixelColor64To64(const TBlendParam64& param, const uint64_t* dst,
                               const uint64_t* src);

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
