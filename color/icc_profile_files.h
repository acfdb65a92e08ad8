// ICC profile files: telling an RGB profile from a CMYK one, and the
// folders where Linux desktops keep colour profiles.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vemo {

// Opens the bytes as a profile: true for an RGB (isCmyk false) or CMYK
// (isCmyk true) profile. The description is delivered whenever the bytes
// open, also for another colour space (then false).
[[nodiscard]] bool readIccProfileInfo(const uint8_t* bytes, size_t length, bool& isCmyk, std::string& description);

// The user's and the system's colour-profile folders that exist, most
// personal first: $XDG_DATA_HOME/icc (~/.local/share/icc), ~/.color/icc,
// /usr/local/share/color/icc, /usr/share/color/icc, /var/lib/colord/icc.
std::vector<std::wstring> systemColorDirectories();

// The first of those, empty when none exists.
std::wstring systemColorDirectory();

} // namespace vemo
