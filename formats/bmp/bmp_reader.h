// Windows bitmaps (BMP files and the bitmaps inside ICO files) read into a
// plain 32-bit image.
//
// The bytes come from outside and are taken as hostile: every header field,
// offset and length is checked against the bytes at hand, and the picture's
// size against what those bytes can hold, before a pixel is allocated. The
// system's image readers are not used for these files: they refuse
// top-down files, widen 16-bit channels by shifting (white becomes
// 248, 252, 248) and leave the rows of a cut file as whatever memory held.
//
// Here rows stored top-down open right side up, 5- and 6-bit channels widen
// by repeating their high bits (full scale stays full scale), and pixels
// the file does not hold are transparent, with the result saying the file
// was damaged.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace vemo {

class CImage32;

enum TBmpReadResult : int {
    kBmpRead = 0,
    kBmpDamaged,     // read, but cut short or broken: the missing pixels are transparent
    kBmpNotBmp,      // no bitmap, a header that does not hold, or not one row of pixels
    kBmpUnsupported, // a sound bitmap of a kind not read (embedded JPEG or PNG, odd depths)
    kBmpTooLarge,    // a side over the limit, or more pixels than the file can hold
    kBmpNoMemory,    // the picture could not be allocated
};

// Longest side taken, as for every picture read through the system's readers.
constexpr int kBmpMaxSide = 20000;

struct TBmpReadInfo {
    int width = 0;
    int height = 0;
    int bitCount = 0;
    int compression = 0;
    bool topDown = false;
    int dpi = 0; // from the header's pixels per metre, 0 when it names none
};

// The BMP file's bytes into image. Depths 1, 4, 8, 16, 24 and 32;
// uncompressed, run-length (8 and 4 bits) and bit-field files; the header
// sizes 12, 16, 40, 52, 56, 64, 108 and 124. A TBmpReadResult: with
// kBmpRead and kBmpDamaged image holds the picture, otherwise it is
// untouched.
[[nodiscard]] int readBmpImage(const uint8_t* data, size_t size, CImage32& image, TBmpReadInfo* info = nullptr);
[[nodiscard]] int readBmpFile(const std::wstring& path, CImage32& image, TBmpReadInfo* info = nullptr);

// A bitmap as an ICO entry stores it: the info header without the file
// header, a height that counts the colour rows and the 1-bit transparency
// mask's rows together, the palette and pixels, then the mask (a set bit
// is clear). Depths of 24 bits and less take their transparency from the
// mask, 32-bit ones from their alpha.
[[nodiscard]] int readIcoBitmap(const uint8_t* data, size_t size, CImage32& image);

} // namespace vemo
