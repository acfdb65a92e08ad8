// ICC profiles embedded in PNG files (iCCP chunk: a name of 1 to 79 bytes, a
// NUL, compression method 0 and the zlib stream of the profile), and their
// import into a document's colour manager.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vemo {

class CColorManager;

// Largest profile accepted, inflated or compressed.
constexpr size_t kPngIccMaxBytes = size_t(16) << 20;

enum TPngIccResult {
    kPngIccNone = 0, // no iCCP chunk before the image data (or no PNG at all)
    kPngIccUnusable, // an iCCP chunk whose name, method, CRC or stream is broken, or too large
    kPngIccFound,    // the profile bytes were read
};

// Finds the first iCCP chunk before the image data. The profile bytes (and
// the name, when asked for) are set only with kPngIccFound.
TPngIccResult readPngIccProfile(const std::wstring& path, std::vector<uint8_t>& profile,
                                std::string* name = nullptr);
TPngIccResult readPngIccProfile(const void* data, size_t size, std::vector<uint8_t>& profile,
                                std::string* name = nullptr);

// Takes the file's embedded profile into the manager's RGB slot, rebuilds
// the transforms and turns colour management on when the display transform
// can be built from it. Returns whether the file has an iCCP chunk, loaded
// or not; the manager is unchanged when the chunk is unusable. Bytes that
// are no profile leave the RGB slot empty.
// (The document's open command calls this for PNG files; it stands for the
// manager's own PNG import, which the manager class does not offer.)
bool loadPngIccProfile(CColorManager& manager, const std::wstring& path);

} // namespace vemo
