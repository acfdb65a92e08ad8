// The headers of a BMP file: whether its pixels could be taken as 1-bit,
// 8-bit grey or 24-bit. Only the file and info headers and an 8-bit file's
// palette are read; a short or damaged file is refused, never read past.
#pragma once

#include <string>

namespace vemo {

// True for an uncompressed BMP of 1, 8 or 24 bits per pixel. bitCount and
// compressed are set whenever both headers were read; hasColour is true
// for an 8-bit file whose palette holds a colour that is not grey.
[[nodiscard]] bool readBmpInfo(const std::wstring& path, int& bitCount, bool& compressed, bool& hasColour);

} // namespace vemo
