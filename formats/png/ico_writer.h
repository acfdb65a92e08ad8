// ICO files holding one PNG-compressed icon: a 6-byte directory header, one
// 16-byte entry (little-endian fields) and the PNG file of the image.
#pragma once

#include <string>

namespace vemo {

class CImage32;

// Largest icon side the directory entry can describe (256 is stored as 0).
constexpr int kIcoMaxSide = 256;

// Writes the image as an ICO file. Images over 256 pixels on a side write
// nothing. The PNG is encoded in memory and the file replaces the target
// only once it is complete. True when the file was written and is in place.
[[nodiscard]] bool saveIco(const std::wstring& path, const CImage32& image);

} // namespace vemo
