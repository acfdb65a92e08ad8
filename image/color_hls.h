// HLS and HSV of packed pixels in floating point, for the colour filters,
// the HLS tile workers and the brushes. Hue in degrees 0..360, the other
// components 0..1; the channel scale is 255 for 32-bit pixels (0xAARRGGBB)
// and 65535 for 64-bit ones (alpha, red, green, blue from the top 16 bits
// down). The conversions back write red, green and blue and keep the alpha
// of the pixel they are given.
//
// The models are the standard ones: ties between the largest channels go to
// red, then green; grey has hue 0 and saturation 0. Channels come back as
// trunc(component x scale) after a nudge of 1e-4 of a level, so that a value
// that went in exactly survives the single-precision round trip instead of
// dropping one level.
//
// The 32-bit HSV pair lives with the colour pickers' models
// (blend/color_model.h: rgb32ToHsv, hsvToRgb32).
#pragma once

#include <cstdint>

namespace vemo {

bool rgb32ToHls(uint32_t pixel, float& hue, float& lightness, float& saturation);
bool rgb64ToHls(uint64_t pixel, float& hue, float& lightness, float& saturation);
// Saturation 0 gives the grey of the lightness; a hue of exactly -1 with a
// saturation writes black channels.
bool hlsToRgb32(float hue, float lightness, float saturation, uint32_t& pixel);
bool hlsToRgb64(float hue, float lightness, float saturation, uint64_t& pixel);

bool rgb64ToHsv(uint64_t pixel, float& hue, float& saturation, float& value);
// Hue 360 equals hue 0; a hue outside 0..360 gives black.
bool hsvToRgb64(float hue, float saturation, float value, uint64_t& pixel);

} // namespace vemo
