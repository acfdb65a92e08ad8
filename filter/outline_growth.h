// Outline growth of plain 8-bit coverage images (0 empty, 255 full): every
// pixel takes the largest value within a distance of it, so a glyph or a
// shape gets a thick border. The text rasteriser grows copies of a text's
// coverage with the round form to draw its inner and outer edges.
//
// The image is moved into a temporary 128 by 128 tile image first, so that
// the growth skips the empty tiles of sparse coverage (text is mostly
// empty), and copied back afterwards; it keeps its width and height.
//
// Reach: the square form takes the maximum over the (2d + 1) by (2d + 1)
// square around each pixel (two separable passes), the round form over the
// disc of pixels (dx, dy) with dx^2 + dy^2 <= d^2. Pixels outside the image
// count as 0.
//
// Results: true when the image holds the grown coverage (also when there was
// nothing to do: a distance of 0 or less, or an image of width or height 0).
// False when memory for the temporary could not be had or the distance lies
// beyond kMaxOutlineDistance; the image is then unchanged.
//
// Threads: the tiles of the result are grown on the parallel-for, each
// worker with its own window; a call touches nothing but its temporaries
// and the image.
#pragma once

#include "image/image8.h"

namespace vemo {

// Largest distance either form takes. A distance beyond the image's
// diagonal changes nothing more, so it is cut to the diagonal before this
// limit is applied.
constexpr int kMaxOutlineDistance = 1024;

[[nodiscard]] bool outlineImage8Square(CImage8& image, int distance);
[[nodiscard]] bool outlineImage8Round(CImage8& image, int distance);

} // namespace vemo
