// Readers of a PSD file's merged (flattened) image alone, without its
// layers, for pictures placed or opened as plain images, and small probes
// of a file's kind.
//
// Like the layered reader they take outside bytes: the header is checked
// (signature, version 1, 1 to 56 channels, sides up to 30000, 8 bits per
// channel or 1 for bitmap) before anything is allocated, and every section
// length against what remains. A merged image whose planes end early or do
// not decode keeps the pixels of the planes read so far.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace vemo {

class CImage32;
class CPsdInput;

// The merged image as opaque pixels on white (with the fourth channel of an
// RGB file, or the second of a grey one, as alpha). Bitmap, grayscale,
// indexed and RGB files; CMYK and other modes are refused. False, the image
// untouched, for a file that is not one of those.
[[nodiscard]] bool readPsdMergedImage(const std::wstring& path, CImage32& image);
[[nodiscard]] bool readPsdMergedImageFromMemory(const uint8_t* data, size_t size, CImage32& image);

// The depth a file's merged image maps to: 8 for one-channel grayscale, 1
// for one-channel bitmap, 32 for everything else. False without the PSD
// signature.
[[nodiscard]] bool psdMergedBits(const std::wstring& path, int& bits);
// A PSD file in grayscale mode.
[[nodiscard]] bool psdIsGrayscale(const std::wstring& path);

} // namespace vemo
