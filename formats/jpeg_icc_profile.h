// ICC profiles embedded in JPEG files: APP2 segments that start with
// "ICC_PROFILE\0", a sequence number (1-based) and the segment count, each
// carrying one piece of the profile.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vemo {

class CColorManager;

// Largest profile accepted.
constexpr size_t kJpegIccMaxBytes = size_t(16) << 20;

// The profile of the JPEG bytes, its pieces joined in sequence order. Walks
// the markers up to the start of the scan; segments of another kind, and
// APP2 segments of other data, are skipped. False (profile empty) for no
// JPEG, no profile, a segment whose length does not hold, pieces missing or
// repeated, or more than kJpegIccMaxBytes.
[[nodiscard]] bool readJpegIccProfile(const uint8_t* data, size_t size, std::vector<uint8_t>& profile);
[[nodiscard]] bool readJpegIccProfile(const std::wstring& path, std::vector<uint8_t>& profile);

// Takes the file's embedded profile into the manager's slot of its colour
// space: an RGB profile into the RGB slot (colour management turns on when
// the display transform can be built from it), a CMYK one into the CMYK
// slot; the transforms are rebuilt. A file without a usable RGB or CMYK
// profile leaves the manager unchanged.
void loadJpegIccProfile(CColorManager& manager, const std::wstring& path);

} // namespace vemo
