// Colour profiles as bytes, for tests that embed or read a colour profile.
#pragma once

#include <lcms2.h>

#include <cstdint>
#include <vector>

namespace vemo {
namespace test {

// The profile's bytes, closing it; empty when it cannot be saved (or is
// null).
inline std::vector<uint8_t> iccProfileBytes(cmsHPROFILE p)
{
    std::vector<uint8_t> bytes;
    cmsUInt32Number n = 0;
    if (p && cmsSaveProfileToMem(p, nullptr, &n) && n > 0) {
        bytes.resize(n);
        if (!cmsSaveProfileToMem(p, bytes.data(), &n))
            bytes.clear();
    }
    if (p)
        cmsCloseProfile(p);
    return bytes;
}

// Little CMS's own sRGB profile; empty when it cannot be made.
inline std::vector<uint8_t> srgbProfileBytes() { return iccProfileBytes(cmsCreate_sRGBProfile()); }

// An RGB display profile of the primaries and gamma given, D65; empty when
// it cannot be made.
inline std::vector<uint8_t> monitorProfileBytes(const cmsCIExyYTRIPLE& primaries, double gamma)
{
    cmsCIExyY white;
    cmsWhitePointFromTemp(&white, 6504);
    cmsToneCurve* curve = cmsBuildGamma(nullptr, gamma);
    if (!curve)
        return {};
    cmsToneCurve* curves[3] = {curve, curve, curve};
    cmsHPROFILE p = cmsCreateRGBProfile(&white, &primaries, curves);
    cmsFreeToneCurve(curve);
    return iccProfileBytes(p);
}

// A wide-gamut monitor: Adobe RGB primaries, gamma 2.2.
inline std::vector<uint8_t> wideGamutProfileBytes()
{
    const cmsCIExyYTRIPLE primaries = {{0.64, 0.33, 1.0}, {0.21, 0.71, 1.0}, {0.15, 0.06, 1.0}};
    return monitorProfileBytes(primaries, 2.2);
}

} // namespace test
} // namespace vemo
