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
// personal first: $XDG_DATA_HOME/icc (~/.local/share/icc),
// $XDG_DATA_HOME/color/icc, ~/.color/icc, "color/icc" in each folder of
// $XDG_DATA_DIRS (/usr/local/share and /usr/share when unset), and
// /var/lib/colord/icc.
std::vector<std::wstring> systemColorDirectories();

// Those folders, each followed by its sub-folders (by name, depth first,
// four levels at most, links to folders not followed): where the system's
// profiles are, some of them in a folder of their own package.
std::vector<std::wstring> colorProfileFolders();

// The first of those, empty when none exists.
std::wstring systemColorDirectory();

} // namespace vemo
