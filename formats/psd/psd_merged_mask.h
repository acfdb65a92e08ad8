// A one-channel PSD file's merged image read as a mask: a grayscale file
// into an 8-bit image (255 minus the grey, so black is full coverage), a
// bitmap file into a 1-bit image (a set bit stays set). Other files are
// refused.
//
// The file is outside bytes: the header is checked (signature, version 1,
// sides up to kPsdMaxSide, the depth of the mode) before anything is
// allocated and every section length against what remains. Planes cut
// short or not decoding end the reading; the rows not read stay clear.
#pragma once

#include <string>

namespace vemo {

class CImage1;
class CImage8;

// Either image may be null (the file's kind then fills nothing). False,
// both images untouched, for a file that is not a one-channel grayscale or
// bitmap PSD.
[[nodiscard]] bool readPsdMergedMask(const std::wstring& path, CImage8* grey, CImage1* bits);

} // namespace vemo
