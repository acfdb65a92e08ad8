// The HLS and HSV adjustments of 32-bit pixels eight or sixteen at a time,
// chosen at run time: the same arithmetic as the plain conversions, without
// a branch. Internal to the colour tile filters.
#pragma once

#include <cstdint>

namespace vemo {

// Whether this processor runs the eight-lane loops; the sixteen-lane ones.
bool colourAdjustHaveAvx2();
bool colourAdjustHaveAvx512();

// For each of the first count pixels of `in`: to HLS, hue + turn (less 360
// once it reaches 360), lightness and saturation times their factors, each
// at most 1, back to RGB; alpha as it was. Equal to the plain conversions
// to the last bit. With leaveClear a pixel of alpha 0 is left as it is (so
// `out` may be `in` for a filter, which takes no clear pixel). Returns the
// pixels done, a multiple of 8 up to count: 0 without the instructions.
int hlsAdjust32Avx2(const uint32_t* in, uint32_t* out, int count, float turn, float lightness,
                    float saturation, bool leaveClear = false);

// The integer HSV adjustment: rgbToHsv (blend/color_model.h), hue + turn
// in tenths of a degree (less 3600 once it reaches 3600), saturation
// min(s saturation / 1000, 1000) and value min(v value / 1000, 255) with
// the factors in thousandths, both at least 0, then hsvToRgbInts; alpha
// as it was; with leaveClear a pixel of alpha 0 left as it is. Equal to
// the plain one to the last bit. Returns the pixels done, a multiple of 8
// up to count: 0 without the instructions.
int hsvAdjust32Avx2(const uint32_t* in, uint32_t* out, int count, int turn, int saturation, int value,
                    bool leaveClear = false);

// The same sixteen at a time, the same bits: the pixels done are a
// multiple of 16, 0 without AVX-512.
int hlsAdjust32Avx512(const uint32_t* in, uint32_t* out, int count, float turn, float lightness,
                      float saturation, bool leaveClear = false);
int hsvAdjust32Avx512(const uint32_t* in, uint32_t* out, int count, int turn, int saturation,
                      int value, bool leaveClear = false);

// The widest this processor runs: sixteen at a time, the rest eight at a
// time. Returns the pixels done, a multiple of 8 (0 without AVX2).
int hlsAdjust32Wide(const uint32_t* in, uint32_t* out, int count, float turn, float lightness,
                    float saturation, bool leaveClear = false);
int hsvAdjust32Wide(const uint32_t* in, uint32_t* out, int count, int turn, int saturation,
                    int value, bool leaveClear = false);

// For the tests, each piece of the above alone, on the first count values
// (returning those done, as above): rgb32ToHls (image/color_hls.h) and
// rgbToHsv (blend/color_model.h) of each pixel; the 8-bit level of a
// channel the HLS adjustment stores (trunc(c 255 + 1e-4) in double
// precision, held to 0..255); and n / d truncated for the constant
// divisors the HSV adjustment uses (6, 600, 1000) over the numerators it
// gives them (0 .. 1001000).
int hlsOfRgb32Avx2(const uint32_t* in, float* hue, float* lightness, float* saturation, int count);
int hsvOfRgb32Avx2(const uint32_t* in, int* hue, int* saturation, int* value, int count);
int levels255Avx2(const float* channel, int* level, int count);
int quotientsByAvx2(const int* n, int* q, int count, int d);
// The same sixteen at a time.
int hlsOfRgb32Avx512(const uint32_t* in, float* hue, float* lightness, float* saturation,
                     int count);
int hsvOfRgb32Avx512(const uint32_t* in, int* hue, int* saturation, int* value, int count);
int levels255Avx512(const float* channel, int* level, int count);
int quotientsByAvx512(const int* n, int* q, int count, int d);

} // namespace vemo
