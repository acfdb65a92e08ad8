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

} // namespace test
} // namespace vemo
