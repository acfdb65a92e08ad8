// TIFF pictures read into the plain images, for opening and placing files.
//
// Taken: both byte orders, pixels in strips or tiles, no compression, LZW,
// Deflate (both tag numbers) or PackBits, with or without horizontal
// prediction; 1-bit bilevel, 8- and 16-bit grey (with or without alpha),
// RGB, RGBA and CMYK (with or without alpha), samples stored pixel by pixel.
// Sixteen-bit samples become 8-bit ones rounded to nearest; CMYK becomes
// RGB without a colour profile (R = (255 - C) (255 - K) / 255). Only the
// first image of the file is read.
//
// The file is hostile input: every offset and count is checked against the
// file before it is used, sizes are bounded before anything is allocated,
// and a damaged stream ends the reading with an error instead of reading
// past what it was given. A strip or tile that the file cuts short leaves
// its missing rows white; that alone is not an error.
#pragma once

#include "core/progress.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vemo {

class CImage1;
class CImage8;
class CImage32;

enum TTiffError : int {
    kTiffOk = 0,
    kTiffOpenFailed,   // the file could not be opened or read
    kTiffNotTiff,      // no TIFF header
    kTiffDamaged,      // an offset, count or compressed stream that does not hold
    kTiffUnsupported,  // a valid TIFF of a kind not taken (see above)
    kTiffTooLarge,     // more pixels than kTiffMaxPixels, or a side above kTiffMaxSide
    kTiffNoMemory,     // the picture or its target image could not be had
    kTiffNoTarget,     // no target image given for the file's kind
};

constexpr int kTiffMaxSide = 1 << 20;
constexpr int64_t kTiffMaxPixels = int64_t(1) << 28;
// Larger files are refused rather than read into memory.
constexpr int64_t kTiffMaxFileBytes = int64_t(1) << 31;

// The decoded picture: 8-bit samples, pixel after pixel, row after row.
struct TTiffPicture {
    int width = 0;
    int height = 0;
    // 1: bilevel (samples 0 white, 255 black); 8: grey as darkness (0 white,
    // 255 black); 24: R, G, B; 32: R, G, B, A (straight alpha).
    int bitsPerPixel = 0;
    int dpi = 0; // 0 when the file gives none
    std::vector<uint8_t> samples; // 1, 1, 3 or 4 per pixel
    // The file lacks part of what it declares (a strip cut short or past
    // the file's end, a directory chain that loops): the missing rows are
    // white, and the picture must not be taken for a whole one.
    bool damaged = false;
};

// The picture of the TIFF file in data (n bytes).
[[nodiscard]] TTiffError decodeTiff(const uint8_t* data, size_t n, TTiffPicture& out,
                                    TProgressFunc progress = nullptr);

// The file's picture into the target of its kind: bitsPerPixel 1 into
// image1 (set bits black), 8 into image8 (darkness), 24 and 32 into image32
// (0xAARRGGBB). dpi is set only when the file gives a resolution. True when
// the picture was read into its target; otherwise error (when given) says
// why, and no target has changed. damaged (when given) is set when the
// picture was read from a damaged file (TTiffPicture::damaged).
[[nodiscard]] bool readTiff(CImage32* image32, CImage8* image8, CImage1* image1, int& dpi, int& bitsPerPixel,
                            const std::wstring& path, TProgressFunc progress = nullptr,
                            TTiffError* error = nullptr, bool* damaged = nullptr);

} // namespace vemo
