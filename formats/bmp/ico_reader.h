// Icon files (ICO) read into a plain 32-bit image: the first picture of the
// file's list, as the system's reader would give it, stored either as a
// bitmap (bmp_reader.h) or as a PNG (the engine's PNG reader).
//
// The list's offsets and lengths are checked against the file; an entry
// cut short by the end of the file opens with its missing pixels clear and
// the result says so. A PNG entry that does not decode cleanly is refused.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vemo {

class CImage32;

// A TBmpReadResult (bmp_reader.h); the image is untouched unless the result
// is kBmpRead or kBmpDamaged.
[[nodiscard]] int readIcoImage(const uint8_t* data, size_t size, CImage32& image);

} // namespace vemo
