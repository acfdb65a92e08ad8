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
#include <vector>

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

// Checks that a file's sections and merged image end exactly where the file
// does, without decoding a pixel. Messages are appended to `messages`:
// "open file failed" (false) when the file does not open, "header error"
// (false) for a header this program does not read, "Unpack RLE failed" when
// the merged image's planes cannot be passed over, and "File size error"
// (false) when the walk does not end at the file's end.
[[nodiscard]] bool readPsdMerged(const std::wstring& path, std::vector<std::string>& messages);

// The thumbnail resource of a PSD file. width and height receive the
// document's size from the header. A raw thumbnail (format 0) keeps its
// three bytes per pixel in the low, middle and high byte of each opaque
// pixel; a JPEG one (format 1) goes through the decoder, whose result is
// returned. Without a thumbnail (none stored, none readable, a JPEG one and
// no decoder) the image becomes a 128 x 128 checkerboard of 16-pixel cells
// and the result is false. A file without a readable header gives false with
// the image untouched.
using TPsdThumbnailDecoder = bool (*)(CImage32& image, const uint8_t* data, size_t size);
[[nodiscard]] bool readPsdThumbnail(const std::wstring& path, CImage32& image, int& width, int& height,
                                    TPsdThumbnailDecoder decoder);
[[nodiscard]] bool readPsdThumbnailFromMemory(const uint8_t* data, size_t size, CImage32& image, int& width,
                                              int& height, TPsdThumbnailDecoder decoder);
// The picture a file without a thumbnail shows.
constexpr int kPsdNoThumbnailSide = 128;
constexpr int kPsdNoThumbnailCell = 16;
constexpr uint32_t kPsdNoThumbnailLight = 0xFFF0F0F0u;
constexpr uint32_t kPsdNoThumbnailDark = 0xFFD0D0D0u;

} // namespace vemo
