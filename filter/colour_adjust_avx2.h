// The HLS and HSV adjustments of 32-bit pixels eight at a time, chosen at
// run time: the same arithmetic as the plain conversions, without a
// branch. Internal to the colour tile filters.
#pragma once

#include <cstdint>

namespace vemo {

// Whether this processor runs the wide loop.
bool colourAdjustHaveAvx2();

// For each of the first count pixels of `in`: to HLS, hue + turn (less 360
// once it reaches 360), lightness and saturation times their factors, each
// at most 1, back to RGB; alpha as it was. Equal to the plain
// conversions to the last bit. Returns the pixels done, a multiple of 8
// up to count: 0 without the instructions.
int hlsAdjust32Avx2(const uint32_t* in, uint32_t* out, int count, float turn, float lightness,
                    float saturation);

// The integer HSV adjustment: rgbToHsv (blend/color_model.h), hue + turn
// in tenths of a degree (less 3600 once it reaches 3600), saturation
// min(s saturation / 1000, 1000) and value min(v value / 1000, 255) with
// the factors in thousandths, both at least 0, then hsvToRgbInts; alpha
// as it was. Equal to the plain one to the last bit. Returns the pixels
// done, a multiple of 8 up to count: 0 without the instructions.
int hsvAdjust32Avx2(const uint32_t* in, uint32_t* out, int count, int turn, int saturation, int value);

} // namespace vemo
