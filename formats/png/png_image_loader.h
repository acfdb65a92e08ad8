// Plain PNG images (the default image of an APNG) decoded at the precision
// the caller asks for: 8-bit grey, 32-bit or 64-bit colour. Every colour
// type, bit depth and interlace method of the format is read.
#pragma once

#include "formats/png/png_chunks.h"

#include <cstddef>
#include <string>

namespace vemo {

class CImage8;
class CImage32;
class CImage64;

// Optional details of a load.
struct TPngLoadInfo {
    TPngHeader header;        // the file's IHDR
    TPngError error = kPngOk; // the first problem met
    // The horizontal pixels per metre of a pHYs chunk in metres before the
    // image data; 0 without one (or with one of no unit, an aspect only).
    uint32_t dotsPerMetre = 0;
};

// True for a clean decode: every chunk used passed its checks and the image
// data was complete. On false the image may hold a partial decode (rows
// that could not be decoded are opaque black) or be unchanged when the
// header was already unusable. 32-bit and 8-bit images take 16-bit samples
// rounded to 8 bits; 8-bit images take the luma of colour pixels.
[[nodiscard]] bool loadPngImage(const std::wstring& path, CImage32& image,
                                TPngLoadInfo* info = nullptr,
                                const TPngLimits& limits = TPngLimits());
[[nodiscard]] bool loadPngImage(const std::wstring& path, CImage64& image,
                                TPngLoadInfo* info = nullptr,
                                const TPngLimits& limits = TPngLimits());
[[nodiscard]] bool loadPngImage(const std::wstring& path, CImage8& image,
                                TPngLoadInfo* info = nullptr,
                                const TPngLimits& limits = TPngLimits());

// The same from bytes in memory.
[[nodiscard]] bool decodePngImage(const void* data, size_t size, CImage32& image,
                                  TPngLoadInfo* info = nullptr,
                                  const TPngLimits& limits = TPngLimits());
[[nodiscard]] bool decodePngImage(const void* data, size_t size, CImage64& image,
                                  TPngLoadInfo* info = nullptr,
                                  const TPngLimits& limits = TPngLimits());
[[nodiscard]] bool decodePngImage(const void* data, size_t size, CImage8& image,
                                  TPngLoadInfo* info = nullptr,
                                  const TPngLimits& limits = TPngLimits());

} // namespace vemo
