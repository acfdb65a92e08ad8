// The busy indicator of a canvas window while a post is on its way: one
// frame of a pulsing circle that grows from the middle to nearly the
// image's half width while it fades from white to grey, every 800 ms.
#pragma once

#include <QtGui/QImage>

#include <cstdint>

namespace vemo {

class CImage32;

// The frame at n milliseconds into the pulse, into image (cleared first).
void drawLoadingPattern(CImage32& image, int64_t n);
// The same frame as a square premultiplied Qt image of that side; null for
// a side below 1.
QImage loadingPatternImage(int side, int64_t n);

} // namespace vemo
