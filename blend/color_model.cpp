/*
 * Converts colours between RGB channels and three kinds of model: HSV in integers and in floats,
 * hue with chroma and luma, and Oklab. The functions keep no state between calls, so they need no
 * order. The hue formulas divide by chroma, so greys get a hue by convention, 0 in HSV and -1
 * beside luma, and the ways back from HSV and luma test for grey before they use the hue.
 */
#include "blend/color_model.h"

#include <algorithm>
#include <cmath>

namespace vemo {

bool rgbToHsv(uint32_t rgb, int& hue, int& saturation, int& value)
{
    const int r = int((rgb >> 16) & 0xFFu);
    const int g = int((rgb >> 8) & 0xFFu);
    const int b = int(rgb & 0xFFu);
    const int mx = r > g ? (r > b ? r : b) : (g > b ? g : b);
    const int mn = r < g ? (r < b ? r : b) : (g < b ? g : b);
    value = mx;
    hue = 0;
    saturation = 0;
    if (mx == 0)
        return true;
    const int c = mx - mn;
    // With mx at most 255, a chroma of 1 already gives at least 3 here, so saturation is 0 only
    // when c is 0. The return below therefore also keeps the hue formulas from dividing by zero.
    saturation = 1000 * c / mx;
    if (saturation == 0)
        return true;
    int h;
    if (r == mx)
        h = 100 * (g - b) / c;
    else if (g == mx)
        h = 100 * (b - r) / c + 200;
    else
        h = 100 * (r - g) / c + 400;
    // h counts hundredths of a 60 degree sector, so six times h is tenths of a degree. It is
    // negative when red is largest and blue exceeds green: 0xFF0080 gives h = -50, then -300, then
    // 3300.
    hue = 6 * h;
    if (hue < 0)
        hue += 3600;
    return true;
}

void hsvToRgbInts(int hue, int saturation, int value, int& red, int& green, int& blue)
{
    if (saturation == 0) {
        red = green = blue = value;
        return;
    }
    if (hue == 3600) {
        red = value;
        green = blue = value * (1000 - saturation) / 1000;
        return;
    }
    // A negative hue would truncate into sector 0; it is not a colour.
    const int sector = hue >= 0 ? hue / 600 : -1;
    if (sector < 0 || sector > 5) {
        red = green = blue = 0;
        return;
    }
    // f is the position inside the sector in thousandths, in steps of 10; p is the smallest
    // channel, while q falls and t rises across the sector. Hue 900 at saturation 1000 and value
    // 255 gives sector 1, f = 500 and q = 127, so the result is 127, 255, 0.
    const int f = (hue / 6 - 100 * sector) * 10;
    const int p = (1000 - saturation) * value / 1000;
    const int q = (1000 - saturation * f / 1000) * value / 1000;
    const int t = (1000 - saturation * (1000 - f) / 1000) * value / 1000;
    switch (sector) {
    case 0: red = value; green = t; blue = p; break;
    case 1: red = q; green = value; blue = p; break;
    case 2: red = p; green = value; blue = t; break;
    case 3: red = p; green = q; blue = value; break;
    case 4: red = t; green = p; blue = value; break;
    default: red = value; green = p; blue = q; break;
    }
}

bool hsvToRgb32(float hue, float saturation, float value, uint32_t& colour)
{
    float r = value, g = value, b = value;
    if (saturation > 0.0f) {
        const float p = value * (1.0f - saturation);
        if (hue == 360.0f) {
            g = b = p;
        } else if (!(hue >= 0.0f && hue < 360.0f)) {
            // Outside the circle is no colour: black, as the integer pair does.
            r = g = b = 0.0f;
        } else {
            const float h = hue / 60.0f;
            const int sector = int(h);
            const float f = h - float(sector);
            const float q = value * (1.0f - saturation * f);
            const float t = value * (1.0f - saturation * (1.0f - f));
            switch (sector) {
            case 0: r = value; g = t; b = p; break;
            case 1: r = q; g = value; b = p; break;
            case 2: r = p; g = value; b = t; break;
            case 3: r = p; g = q; b = value; break;
            case 4: r = t; g = p; b = value; break;
            default: r = value; g = p; b = q; break;
            }
        }
    }
    auto byte = [](float c) { return uint32_t(int(c * 255.0f)) & 0xFFu; };
    colour = (colour & 0xFF000000u) | (byte(r) << 16) | (byte(g) << 8) | byte(b);
    return true;
}

bool rgb32ToHsv(uint32_t colour, float& hue, float& saturation, float& value)
{
    const float r = float((colour >> 16) & 0xFFu) / 255.0f;
    const float g = float((colour >> 8) & 0xFFu) / 255.0f;
    const float b = float(colour & 0xFFu) / 255.0f;
    const float mx = std::max(r, std::max(g, b));
    const float mn = std::min(r, std::min(g, b));
    const float c = mx - mn;
    value = mx;
    saturation = mx > 0.0f ? c / mx : 0.0f;
    hue = 0.0f;
    if (c > 0.0f) {
        if (mx == r)
            hue = 60.0f * (g - b) / c;
        else if (mx == g)
            hue = 60.0f * (b - r) / c + 120.0f;
        else
            hue = 60.0f * (r - g) / c + 240.0f;
        if (hue < 0.0f)
            hue += 360.0f;
    }
    return true;
}

void hsvToRgb(int hue, int saturation, int value, uint8_t* out)
{
    int r, g, b;
    hsvToRgbInts(hue, saturation, value, r, g, b);
    out[0] = uint8_t(b);
    out[1] = uint8_t(g);
    out[2] = uint8_t(r);
}

// Folds the hue by one turn at most, so it expects -360 to 720. Low 0.2 and high 0.8 at hue 210
// give 0.2 + 0.6 * 30 / 60 = 0.5.
float hueRampValue(float low, float high, float hue)
{
    if (hue > 360.0f)
        hue -= 360.0f;
    else if (hue < 0.0f)
        hue += 360.0f;
    if (hue < 60.0f)
        return low + (high - low) * hue / 60.0f;
    if (hue < 180.0f)
        return high;
    if (hue < 240.0f)
        return low + (high - low) * (240.0f - hue) / 60.0f;
    return low;
}

void rgbToHueChromaLuma(float red, float green, float blue, float& hue, float& chroma, float& luma)
{
    chroma = 0.0f;
    // Preset for the early returns below, which leave the hue that hueChromaLumaToRgb recognises
    // as grey.
    hue = -1.0f;
    if (red == 1.0f && green == 1.0f && blue == 1.0f) {
        luma = 1.0f;
        return;
    }
    if (red == 0.0f && green == 0.0f && blue == 0.0f) {
        luma = 0.0f;
        return;
    }
    luma = 0.59f * green + 0.3f * red + 0.11f * blue;
    const float mx = std::fmax(red, std::fmax(green, blue));
    const float mn = std::fmin(red, std::fmin(green, blue));
    if (mx == mn)
        return;
    chroma = mx - mn;
    if (red == mx)
        hue = (green - blue) * 60.0f / chroma;
    else if (green == mx)
        hue = (blue - red) * 60.0f / chroma + 120.0f;
    else
        hue = (red - green) * 60.0f / chroma + 240.0f;
    if (hue < 0.0f)
        hue += 360.0f;
}

void rgbToHueChromaLuma32(uint32_t pixel, float& hue, float& chroma, float& luma)
{
    rgbToHueChromaLuma(float((pixel >> 16) & 0xFFu) / 255.0f, float((pixel >> 8) & 0xFFu) / 255.0f,
                       float(pixel & 0xFFu) / 255.0f, hue, chroma, luma);
}

void rgbToHueChromaLuma64(uint64_t pixel, float& hue, float& chroma, float& luma)
{
    rgbToHueChromaLuma(float((pixel >> 32) & 0xFFFFu) / 65535.0f,
                       float((pixel >> 16) & 0xFFFFu) / 65535.0f, float(pixel & 0xFFFFu) / 65535.0f,
                       hue, chroma, luma);
}

namespace {

int toChannel(float v, int max)
{
    const float f = v * float(max);
    // Written as a negation so that not a number also becomes 0. The upper bound is tested before
    // the cast, which is undefined for a float too large for int.
    if (!(f > 0.0f))
        return 0;
    return f >= float(max) ? max : int(f);
}

} // namespace

void hueChromaLumaToRgb(float hue, float chroma, float luma, int max, int& red, int& green, int& blue)
{
    if (chroma == 0.0f || hue == -1.0f) {
        red = green = blue = toChannel(luma, max);
        return;
    }
    const int k = int(hue / 60.0f);
    // x is the middle channel's share of the chroma, rising from 0 to 1 in even sectors and
    // falling back in odd ones. Hue 200 has k = 3 and 3.33 - 2 - 1 = 0.33, so x = 0.67.
    float x = hue / 60.0f - float(2 * (k / 2)) - 1.0f;
    x = x < 0.0f ? x + 1.0f : 1.0f - x;

    constexpr float kWr = 0.3f, kWg = 0.59f, kWb = 0.11f;
    // Channel order (largest, middle, smallest) per sector: 0 red, 1 green,
    // 2 blue.
    static const int kOrder[6][3] = {{0, 1, 2}, {1, 0, 2}, {1, 2, 0},
                                     {2, 1, 0}, {2, 0, 1}, {0, 2, 1}};
    static const float kWeight[3] = {kWr, kWg, kWb};
    if (k < 0 || k > 5) {
        red = green = blue = 0;
        return;
    }
    const float wX = kWeight[kOrder[k][0]];
    const float wY = kWeight[kOrder[k][1]];
    float X, Y;
    // The weights sum to 1, so raising all three channels by Z raises the luma by Z; Z is what the
    // chroma part leaves over.
    float Z = luma - (wX * chroma + wY * x * chroma);
    if (Z < 0.0f) {
        // The chroma is too strong for so dark a luma. Z stays at 0 and the other two shrink
        // together, which keeps luma and hue: hue 240 with chroma 1 and luma 0.055 gives X = 0.055
        // / 0.11 = 0.5.
        X = luma / (wX + wY * x);
        Y = x * X;
        Z = 0.0f;
    } else {
        X = chroma + Z;
        if (X > 1.0f) {
            // c2 is the chroma that brings X down to 1 at this luma. Hue 120 with chroma 1 and
            // luma 0.795 gives c2 = 0.205 / 0.41 = 0.5, then X = 1 and Y = Z = 0.5. The divisor
            // cannot reach 0, because x is at most 1 and the third channel's weight remains.
            const float c2 = (1.0f - luma) / (1.0f - wX - wY * x);
            Z = luma - (wX * c2 + wY * x * c2);
            Y = x * c2 + Z;
            X = c2 + Z;
        } else {
            Y = x * chroma + Z;
        }
    }
    float rgb[3];
    rgb[kOrder[k][0]] = X;
    rgb[kOrder[k][1]] = Y;
    rgb[kOrder[k][2]] = Z;
    red = toChannel(rgb[0], max);
    green = toChannel(rgb[1], max);
    blue = toChannel(rgb[2], max);
}

namespace {

// Cube root through pow in single precision; odd, so negative inputs (out of
// gamut colours) keep their sign instead of turning into NaN.
float cubeRoot(float v)
{
    return v < 0.0f ? -std::pow(-v, 1.0f / 3.0f) : std::pow(v, 1.0f / 3.0f);
}

} // namespace

void linearRgbToOklab(float r, float g, float b, float& L, float& a, float& bOut)
{
    const float l = 0.4122214708f * r + 0.5363325363f * g + 0.0514459929f * b;
    const float m = 0.2119034982f * r + 0.6806995451f * g + 0.1073969566f * b;
    const float s = 0.0883024619f * r + 0.2817188376f * g + 0.6299787005f * b;
    // The roots sit between two matrices, so a grey of value v gives L close to the cube root of
    // v, with a and bOut near 0: 0.125 gives about 0.5.
    const float l_ = cubeRoot(l), m_ = cubeRoot(m), s_ = cubeRoot(s);
    L = 0.2104542553f * l_ + 0.7936177850f * m_ - 0.0040720468f * s_;
    a = 1.9779984951f * l_ - 2.4285922050f * m_ + 0.4505937099f * s_;
    bOut = 0.0259040371f * l_ + 0.7827717662f * m_ - 0.8086757660f * s_;
}

void oklabToLinearRgb(float L, float a, float b, float& r, float& g, float& bOut)
{
    const float l_ = L + 0.3963377774f * a + 0.2158037573f * b;
    const float m_ = L - 0.1055613458f * a - 0.0638541728f * b;
    const float s_ = L - 0.0894841775f * a - 1.2914855480f * b;
    // Cubing undoes cubeRoot, sign included. Nothing is clamped, so a colour outside the RGB gamut
    // comes out with channels below 0 or above 1.
    const float l = l_ * l_ * l_, m = m_ * m_ * m_, s = s_ * s_ * s_;
    r = 4.0767416621f * l - 3.3077115913f * m + 0.2309699292f * s;
    g = -1.2684380046f * l + 2.6097574011f * m - 0.3413193965f * s;
    bOut = -0.0041960863f * l - 0.7034186147f * m + 1.7076147010f * s;
}

} // namespace vemo
