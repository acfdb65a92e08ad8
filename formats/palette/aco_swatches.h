// Adobe colour swatch files (.aco), big-endian 16-bit numbers throughout:
//
//   version 1 section: version (1), count, count entries of five numbers
//     (colour space, w, x, y, z);
//   version 2 section, optional, after it: version (2), count, the same
//     entries each followed by a name (32-bit length in UTF-16 units, the
//     terminating 0 counted, then the UTF-16 text and the 0).
//
// Colour spaces read: 0 RGB (w, x, y over 0..65535), 1 HSB (hue over
// 0..65535 for 0..360 degrees, saturation and brightness over 0..65535),
// 2 CMYK (0 is full ink), 7 Lab (lightness 0..10000, a and b signed
// hundredths), 8 grey (0 white .. 10000 black). Other spaces are skipped.
// Files that hold only a version 2 section are read too. Without names an
// entry is called "NONAME".
//
// The writer writes both sections, so older readers find their colours and
// newer ones the names too.
//
// Files come from anywhere: a short read, a count the bytes cannot hold or
// an unknown version fails the whole import, and the palette is then
// untouched.
#pragma once

#include "color/swatch_entry.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace vemo {

// More colours than one file can count.
constexpr size_t kMaxAcoEntries = 65535;
constexpr long long kMaxAcoFileBytes = 16ll << 20;

// The colours of the bytes appended to palette. False, palette unchanged,
// for anything that is no swatch file.
[[nodiscard]] bool parseAco(const uint8_t* data, size_t n, TSwatchList& palette);
[[nodiscard]] bool importAco(const std::wstring& path, TSwatchList& palette);

// The file's bytes; false (nothing made) for more than kMaxAcoEntries colours.
[[nodiscard]] bool acoBytes(const TSwatchList& palette, std::string& bytes);
// Replaces the file only once it is complete; false for too many colours or
// when the file cannot be written.
[[nodiscard]] bool exportAco(const std::wstring& path, const TSwatchList& palette);

// The colour spaces as RGB, for the reader and its tests: 0xFFRRGGBB.
uint32_t acoColorToRgb(int space, uint16_t w, uint16_t x, uint16_t y, uint16_t z, bool* known);

} // namespace vemo
