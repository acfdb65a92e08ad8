#pragma once

#include <cstdint>

namespace vemo {

// ---- Integer HSV (hue in tenths of a degree, saturation 0..1000).

// rgb is 0x..RRGGBB. value = max channel; saturation = 1000 * chroma / value;
// hue 0..3599 in steps of 6 (0 for grey). Always succeeds.
bool rgbToHsv(uint32_t rgb, int& hue, int& saturation, int& value);

// Writes blue, green, red to out[0..2]. Saturation 0 gives grey, hue 3600
// red; a hue outside 0..3600 gives black.
void hsvToRgb(int hue, int saturation, int value, uint8_t* out);

// The same conversion into three integers.
void hsvToRgbInts(int hue, int saturation, int value, int& red, int& green, int& blue);

// ---- Float HSV of the colour pickers (hue in degrees, saturation and value
// 0..1).

// Writes the red, green and blue bytes of `colour` (each the truncated
// channel times 255) and keeps its alpha byte; hue 360 gives red, a hue
// outside 0..360 black. Always succeeds.
bool hsvToRgb32(float hue, float saturation, float value, uint32_t& colour);
// Hue 0..360 (0 for greys), saturation (max - min) / max (0 for black),
// value max, from channels divided by 255. Always succeeds.
bool rgb32ToHsv(uint32_t colour, float& hue, float& saturation, float& value);

// The piecewise hue ramp of the HLS conversions: rises from low to high over
// 0..60 degrees, stays high to 180, falls back over 180..240, low above.
float hueRampValue(float low, float high, float hue);

// ---- Hue, chroma and luma (single precision), behind the hue, saturation,
// color and luminosity blend modes. Luma weights: 0.3 red, 0.59 green,
// 0.11 blue. Hue in degrees, -1 for grey; chroma and luma 0..1.

void rgbToHueChromaLuma(float red, float green, float blue, float& hue, float& chroma,
                        float& luma);
void rgbToHueChromaLuma32(uint32_t pixel, float& hue, float& chroma, float& luma);
void rgbToHueChromaLuma64(uint64_t pixel, float& hue, float& chroma, float& luma);

// Rebuilds a colour of the given luma; each channel is trunc(value * max),
// kept inside 0..max.
void hueChromaLumaToRgb(float hue, float chroma, float luma, int max, int& red, int& green,
                        int& blue);

// ---- Oklab on linear RGB floats.
void linearRgbToOklab(float r, float g, float b, float& L, float& a, float& bOut);
void oklabToLinearRgb(float L, float a, float b, float& r, float& g, float& bOut);

} // namespace vemo
