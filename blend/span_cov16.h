// The span family whose source is a row of 16-bit coverage values (65535
// full). Also the solid and the antialiased fills of 16-bit rows.
//
// Present ops into a 16-bit row: 0 copy, 2 or, 4 and 27 mix the value by
// coverage times opacity; any other op takes the default (copy).
#pragma once

#include "blend/blend_param.h"
#include "blend/span_common.h"

#include <cstdint>

namespace vemo {

using TSpanCov16To16Func = TSpanFunc<TBlendParam16, uint16_t, uint16_t>;
using TFillSpan16Func = void (*)(const TBlendParam16& param, uint16_t* row, int x, int count);

TSpanCov16To16Func spanOpCov16To16(const TBlendParam16& param);
// Nothing when a row or the function is null or count <= 0.
void runSpanCov16To16(const TBlendParam16& param, TSpanCov16To16Func fn, const uint16_t* srcRow,
                      int sx, uint16_t* dstRow, int dx, int count);
void blendSpanCov16To16(const TBlendParam16& param, const uint16_t* srcRow, int sx,
                        uint16_t* dstRow, int dx, int count);
// The selected span run once on a copy of *dst; *dst is not written.
uint16_t blendPixelCov16To16(const TBlendParam16& param, const uint16_t* dst,
                             const uint16_t* src);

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
