// The span family whose source is a 1-bit mask: the param's colour is painted
// where a mask bit is set (ops 0 and 51 also act where it is clear), into
// 64-, 32-, 8- and 1-bit rows. Also the fills of 1-bit rows.
//
// Span functions take (param, destination row, destination x, mask row, mask
// bit x, count): the destination is indexed by pixel (by bit for a 1-bit
// destination), the mask by bit, pixel x of a 1-bit row being bit (x & 7) of
// byte x >> 3. Positions may be negative relative to the row pointers given.
// Positions are not clipped: callers keep the runs inside their rows.
#pragma once

#include "blend/blend_param.h"
#include "blend/span_common.h"

#include <cstdint>

namespace vemo {

using TSpanMask1To64Func = TSpanFuncMask1<TBlendParam64, uint64_t>;
using TSpanMask1To32Func = TSpanFuncMask1<TBlendParam32, uint32_t>;
using TSpanMask1To8Func = TSpanFuncMask1<TBlendParam8, uint8_t>;
using TSpanMask1To1Func = TSpanFuncMask1<TBlendParam8, uint8_t>;

// Selectors: the span function for param.op; an op not listed gives the
// default (64-bit: op 27; 32-bit: op 0; 8-bit: write 255 / 0; 1-bit: op 0).
TSpanMask1To64Func spanOpMask1To64(const TBlendParam64& param);
TSpanMask1To32Func spanOpMask1To32(const TBlendParam32& param);
TSpanMask1To8Func spanOpMask1To8(const TBlendParam8& param);
TSpanMask1To1Func spanOpMask1To1(const TBlendParam8& param);

// Run wrappers: nothing when a row or the function is null or count <= 0.
void runSpanMask1To64(const TBlendParam64& param, TSpanMask1To64Func fn, const uint8_t* maskRow,
                      int maskX, uint64_t* dstRow, int dx, int count);
void runSpanMask1To32(const TBlendParam32& param, TSpanMask1To32Func fn, const uint8_t* maskRow,
                      int maskX, uint32_t* dstRow, int dx, int count);
void runSpanMask1To8(const TBlendParam8& param, TSpanMask1To8Func fn, const uint8_t* maskRow,
                     int maskX, uint8_t* dstRow, int dx, int count);
void runSpanMask1To1(const TBlendParam8& param, TSpanMask1To1Func fn, const uint8_t* maskRow,
                     int maskX, uint8_t* dstRow, int dx, int count);

// Select-and-run wrappers, for single rows.
void blendSpanMask1To64(const TBlendParam64& param, const uint8_t* maskRow, int maskX,
                        uint64_t* dstRow, int dx, int count);
void blendSpanMask1To32(const TBlendParam32& param, const uint8_t* maskRow, int maskX,
                        uint32_t* dstRow, int dx, int count);
void blendSpanMask1To8(const TBlendParam8& param, const uint8_t* maskRow, int maskX,
                       uint8_t* dstRow, int dx, int count);
void blendSpanMask1To1(const TBlendParam8& param, const uint8_t* maskRow, int maskX,
                       uint8_t* dstRow, int dx, int count);

// A horizontally scaled mask into a 32-bit row: destination pixel dx + j reads
// mask bit (srcPos + j * step) >> 16, both 16.16 fixed point. Op 0 writes
// opaque black where the bit is set and opaque white where it is clear; op 4
// (keep-alpha normal) and op 27 (normal over) paint the colour where it is
// set; other ops do nothing. `unused` is not read.
void blendSpanScaledMask1To32(const TBlendParam32& param, const uint8_t* maskRow, uint32_t* dstRow,
                              int dx, int count, int srcPos, int unused, int step);

// Bits x .. x + count - 1 of a 1-bit row: ops 0 and 27 set them to bit 0 of
// the colour, op 1 ands, op 2 ors and op 3 xors them with it; any other op
// does nothing. Nothing for a null row.
void fillSpan1(const TBlendParam8& param, uint8_t* row, int x, int count);

// Sets trunc(hi - lo + 1) bits from bit trunc(lo) to bit 0 of the colour, lo
// and hi being the smaller and the larger of x0 and x1, clipped to the row's
// bits 0 .. width - 1. Nothing for a null row, a width of 0 or less or a NaN.
void fillSpanRange1(const TBlendParam8& param, uint8_t* row, int width, double x0, double x1);

} // namespace vemo
