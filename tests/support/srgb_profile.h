// The sRGB profile as bytes, for tests that embed or read a colour profile.
#pragma once

#include <lcms2.h>

#include <cstdint>
#include <vector>

namespace vemo {
namespace test {

// Little CMS's own sRGB profile; empty when it cannot be made.
inline std::vector<uint8_t> srgbProfileBytes()
{
    std::vector<uint8_t> bytes;
    cmsHPROFILE p = cmsCreate_sRGBProfile();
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

} // namespace test
} // namespace vemo
