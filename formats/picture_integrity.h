// Checks of picture files before the system's image readers see them.
//
// Those readers take a declared size at its word and allocate it before
// reading a pixel, and they open a cut or broken JPEG or GIF as if it were
// whole, filling what is missing as they please. So the engine looks at the
// bytes first: it walks the file's structure to its end, and it compares
// the size the header declares with what the file's length could hold.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vemo {

enum TPictureKind : int {
    kPictureOther = 0,
    kPictureBmp,
    kPictureIco,
    kPictureJpeg,
    kPictureGif,
};

// The kind by the first bytes (a suffix may lie).
TPictureKind pictureKindOf(const uint8_t* data, size_t size);

// Whether a picture taking pictureBytes of memory may come of a file of
// fileBytes whose data expands at most expansion times: a few megabytes
// always, beyond that only what the bytes could hold.
bool pictureFitsItsBytes(uint64_t pictureBytes, uint64_t fileBytes, uint64_t expansion);

struct TPictureCheck {
    bool whole = false; // the structure runs complete to its end
    int width = 0;      // as the header declares (the GIF's screen)
    int height = 0;
    bool fits = false;  // the file is long enough for the declared size
};

// A JPEG: every segment whole, the frame header read, each scan's coded
// data ended by a marker and the file by its end marker. Coded data holds
// at least one bit per 8 by 8 block of the first component.
TPictureCheck checkJpeg(const uint8_t* data, size_t size);

// A GIF: every extension and image block whole with its sub-blocks, ended
// by the trailer or at a block's end. Its LZW codes hold at most 4096
// pixels per 12 bits.
TPictureCheck checkGif(const uint8_t* data, size_t size);

} // namespace vemo
