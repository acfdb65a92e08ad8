/*
 * Converts packed pixels to HLS or HSV and back through one shared form, three doubles from 0 to
 * 1. The 32-bit and 64-bit entry points differ only in how they unpack and store channels; the
 * model arithmetic between is common to both. Nothing is kept between calls, and the public
 * functions return true for any input.
 */
#include "image/color_hls.h"

#include "blend/color_model.h"

#include <algorithm>
#include <cmath>

namespace vemo {

namespace {

constexpr double kNudge = 1e-4;

struct TRgb {
    double r, g, b;
};

TRgb channels32(uint32_t p)
{
    return {double((p >> 16) & 0xFFu) / 255.0, double((p >> 8) & 0xFFu) / 255.0,
            double(p & 0xFFu) / 255.0};
}

TRgb channels64(uint64_t p)
{
    return {double((p >> 32) & 0xFFFFu) / 65535.0, double((p >> 16) & 0xFFFFu) / 65535.0,
            double(p & 0xFFFFu) / 65535.0};
}

// The hue of a colour with max mx and spread d > 0, in degrees.
double hueOf(const TRgb& c, double mx, double d)
{
    // The exact comparisons work because mx is a copy of one of the channels. Only the red case
    // can go negative: (1, 0, 0.5) gives -0.5, so -30 degrees, which wraps to 330.
    double h;
    if (c.r == mx)
        h = (c.g - c.b) / d;
    else if (c.g == mx)
        h = (c.b - c.r) / d + 2.0;
    else
        h = (c.r - c.g) / d + 4.0;
    h *= 60.0;
    return h < 0.0 ? h + 360.0 : h;
}

void toHls(const TRgb& c, float& hue, float& lightness, float& saturation)
{
    const double mx = std::max(c.r, std::max(c.g, c.b));
    const double mn = std::min(c.r, std::min(c.g, c.b));
    const double l = (mx + mn) * 0.5;
    lightness = float(l);
    // Grey must leave before the divisions below: black would divide by mx + mn = 0 and white by 2
    // - 2 = 0.
    if (mx == mn) {
        hue = 0.0f;
        saturation = 0.0f;
        return;
    }
    const double d = mx - mn;
    saturation = float(l <= 0.5 ? d / (mx + mn) : d / (2.0 - (mx + mn)));
    hue = float(hueOf(c, mx, d));
}

void toHsv(const TRgb& c, float& hue, float& saturation, float& value)
{
    const double mx = std::max(c.r, std::max(c.g, c.b));
    const double mn = std::min(c.r, std::min(c.g, c.b));
    value = float(mx);
    hue = 0.0f;
    saturation = 0.0f;
    if (mx <= 0.0)
        return;
    const double d = mx - mn;
    saturation = float(d / mx);
    if (d > 0.0)
        hue = float(hueOf(c, mx, d));
}

uint32_t level(double component, uint32_t scale)
{
    // An 8-bit level that comes back as 99.99999 would truncate to 99; the nudge lifts it to 100.
    const double v = component * double(scale) + kNudge;
    // Written as a negation so that NaN also gives 0 and never reaches the integer cast.
    if (!(v > 0.0))
        return 0;
    return v >= double(scale) ? scale : uint32_t(v);
}

void hlsToChannels(float hue, float lightness, float saturation, double& r, double& g, double& b)
{
    if (saturation == 0.0f) {
        r = g = b = lightness;
        return;
    }
    if (hue == -1.0f) {
        r = g = b = 0.0;
        return;
    }
    const float m2 = lightness <= 0.5f ? lightness * (1.0f + saturation)
                                       : lightness + saturation - lightness * saturation;
    // m1 and m2 are the lowest and highest channel values, placed evenly around the lightness:
    // 0.25 with saturation 0.5 gives 0.125 and 0.375. The hues passed on below are not wrapped and
    // can run from -120 to 480.
    const float m1 = 2.0f * lightness - m2;
    r = hueRampValue(m1, m2, hue + 120.0f);
    g = hueRampValue(m1, m2, hue);
    b = hueRampValue(m1, m2, hue - 120.0f);
}

// False for a hue outside 0..360, which gives black.
bool hsvToChannels(float hue, float saturation, float value, double& r, double& g, double& b)
{
    r = g = b = value;
    if (saturation == 0.0f)
        return true;
    const double v = value;
    const double p = v * (1.0 - saturation);
    // Handled ahead of the range test, which would turn 360 into black.
    if (hue == 360.0f) {
        g = b = p;
        return true;
    }
    // The negated test also sends a NaN hue to black.
    if (!(hue >= 0.0f && hue < 360.0f)) {
        r = g = b = 0.0;
        return false;
    }
    // Splits the circle into six sectors of 60 degrees, with f the position inside one. Hue 90 at
    // full saturation and value gives sector 1 and f = 0.5, so red 0.5, green 1 and blue 0.
    const double h = double(hue) / 60.0;
    const int sector = int(std::floor(h));
    const double f = h - sector;
    const auto q = [&](double k) { return v * (1.0 - saturation * k); };
    switch (sector) {
    case 0: r = v; g = q(1 - f); b = p; break;
    case 1: r = q(f); g = v; b = p; break;
    case 2: r = p; g = v; b = q(1 - f); break;
    case 3: r = p; g = q(f); b = v; break;
    case 4: r = q(1 - f); g = p; b = v; break;
    default: r = v; g = p; b = q(f); break;
    }
    return true;
}

void store32(double r, double g, double b, uint32_t& pixel)
{
    pixel = (pixel & 0xFF000000u) | level(r, 255) << 16 | level(g, 255) << 8 | level(b, 255);
}

void store64(double r, double g, double b, uint64_t& pixel)
{
    // level never exceeds its scale, so no channel spills into its neighbour. Red must be widened
    // before the shift, since shifting a 32-bit value by 32 is undefined.
    pixel = (pixel & 0xFFFF000000000000ull) | uint64_t(level(r, 65535)) << 32
            | uint64_t(level(g, 65535)) << 16 | uint64_t(level(b, 65535));
}

} // namespace

bool rgb32ToHls(uint32_t pixel, float& hue, float& lightness, float& saturation)
{
    toHls(channels32(pixel), hue, lightness, saturation);
    return true;
}

bool rgb64ToHls(uint64_t pixel, float& hue, float& lightness, float& saturation)
{
    toHls(channels64(pixel), hue, lightness, saturation);
    return true;
}

bool hlsToRgb32(float hue, float lightness, float saturation, uint32_t& pixel)
{
    double r, g, b;
    hlsToChannels(hue, lightness, saturation, r, g, b);
    store32(r, g, b, pixel);
    return true;
}

bool hlsToRgb64(float hue, float lightness, float saturation, uint64_t& pixel)
{
    double r, g, b;
    hlsToChannels(hue, lightness, saturation, r, g, b);
    store64(r, g, b, pixel);
    return true;
}

bool rgb64ToHsv(uint64_t pixel, float& hue, float& saturation, float& value)
{
    toHsv(channels64(pixel), hue, saturation, value);
    return true;
}

// The result of hsvToChannels is dropped, so a hue out of range stores black and still returns
// true.
bool hsvToRgb64(float hue, float saturation, float value, uint64_t& pixel)
{
    double r, g, b;
    (void)hsvToChannels(hue, saturation, value, r, g, b);
    store64(r, g, b, pixel);
    return true;
}

} // namespace vemo
