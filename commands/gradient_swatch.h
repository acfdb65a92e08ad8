// A gradient drawn as a swatch for the lists that show gradients: the
// gradient over a checkerboard of white and light grey cells, linear along
// the middle line, radial and conic from the top left corner to the bottom
// right.
#pragma once

#include <cstdint>
#include <vector>

namespace vemo {

class CGradient;

// Rows of opaque 0xAARRGGBB, width by height (each at least 1); cell is the
// checkerboard's cell side in pixels. fore and back are the colours of the
// stops that take them, always opaque.
std::vector<uint32_t> gradientSwatch(const CGradient& g, int width, int height, int cell, uint32_t fore,
                                     uint32_t back);

} // namespace vemo
