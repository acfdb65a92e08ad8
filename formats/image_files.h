// Flat image files read into a 32-bit image by their extension, with the
// resolution they declare: PSD through its merged image, TIFF when it holds
// colour, everything else (PNG, JPEG, BMP and what Qt recognises by content)
// through Qt's readers. Brush tips and other plain pictures come this way.
//
// The file is outside bytes: a picture's size is read from its header and
// refused past kMaxImageFileSide before it is decoded, and a failed read
// leaves the image as it was.
#pragma once

#include <string>

namespace vemo {

class CImage32;

constexpr int kMaxImageFileSide = 32760;

// extension is lower case with its dot (".png"); case matters, so callers
// lower-case it first (loadImageFileByPath does). dpi receives the file's
// resolution, 600 when it declares none; bits is written by the TIFF reader
// only. A grey or 1-bit TIFF is read but gives false, since the result
// must be colour.
[[nodiscard]] bool loadImageFile(CImage32& image, const std::wstring& path,
                                 const std::wstring& extension, int& dpi, int& bits);
// The extension taken from the path: from its last "." on, lower-cased;
// empty without a ".".
[[nodiscard]] bool loadImageFileByPath(CImage32& image, const std::wstring& path, int& dpi,
                                       int& bits);

// An interface picture brought to the interface scale: each side times the
// scale, rounded up (scaleUi), by area averaging. Nothing for null or at a
// scale of exactly 1; a picture that cannot be scaled stays as it was.
void scaleImageToUi(CImage32* image);

} // namespace vemo
