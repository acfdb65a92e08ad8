// A guide line of the document: a vertical or horizontal line at a canvas
// position, as stored in files.
#pragma once

#include <cstdint>

namespace vemo {

// The names are those of the file attributes "dir" and "pos" of the
// element "Guide".
struct TGuideLine {
    int32_t dir = 0;  // 0 vertical, 1 horizontal (the PSD guide direction byte)
    double pos = 0.0; // canvas pixels
};

} // namespace vemo
