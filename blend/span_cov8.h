// The span family whose source is a row of 8-bit values: coverage through
// which the param's colour or value is painted, or, for 8-bit destinations,
// plain values combined with the destination. Also the solid and the
// antialiased fills of 8-bit rows.
//
// Present ops into an 8-bit row: 0 copy, 2 or, 4 and 27 mix the value by
// coverage times opacity, 56 maximum; any other op takes the default (copy).
#pragma once

#include "blend/blend_param.h"
#include "blend/span_common.h"

#include <cstdint>

namespace vemo {

using TSpanCov8To8Func = TSpanFunc<TBlendParam8, uint8_t, uint8_t>;
using TFillSpan8Func = void (*)(const TBlendParam8& param, uint8_t* row, int x, int count);

TSpanCov8To8Func spanOpCov8To8(const TBlendParam8& param);
// Nothing when a row or the function is null or count <= 0.
void runSpanCov8To8(const TBlendParam8& param, TSpanCov8To8Func fn, const uint8_t* srcRow, int sx,
                    uint8_t* dstRow, int dx, int count);
void blendSpanCov8To8(const TBlendParam8& param, const uint8_t* srcRow, int sx, uint8_t* dstRow,
                      int dx, int count);
// The selected span run once on a copy of *dst; *dst is not written.
uint8_t blendPixelCov8To8(const TBlendParam8& param, const uint8_t* dst, const uint8_t* src);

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

} // namespace vemo
