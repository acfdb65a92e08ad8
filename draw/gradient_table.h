// Gradients read from a table of 65536 colours (the custom gradient's, see
// brush/gradient.h): every pixel takes the entry at its position along the
// line, linear, radial (about the start point, the radius the line's
// length) or conic (the angle about the start point from the line's
// direction, growing clockwise), held, repeated or reflected past the end.
//
// With the line's antialias flag a pixel whose four corners fall on
// different colours is the alpha-weighted mean of 10 by 10 samples; else it
// takes the entry at its own position. The colour is written at full
// opacity (the table's alpha shows), keeping the pixel's alpha with
// protect alpha. A mask gates the pixels: any value but 0 writes.
//
// Threads: the fills run the tiles of each row of tiles on the
// parallel-for, creating missing tiles on the calling thread first; the
// table, mask and line are only read.
#pragma once

#include "core/progress.h"
#include "core/rect.h"
#include "image/gradient_render.h"
#include "image/tile_image.h"

#include <cstdint>
#include <vector>

namespace vemo {

constexpr int kGradientTableEntries = 65536;

// What a line gives the position rule: the linear position of (x, y) is
// x ax + y ay + a0 (0 at the start, 1 at the end).
struct TGradientGeometry {
    double startX = 0.0; // the line's points
    double startY = 0.0;
    double endX = 0.0;
    double endY = 0.0;
    double ax = 0.0; // linear position x ax + y ay + a0: 0 at the start, 1 at the end
    double ay = 0.0;
    double a0 = 0.0;
    double lengthSquared = 0.0;
    double length = 0.0;
    double inverseLength = 0.0;
    double angle = 0.0; // direction of the line, radians
    // False for a line of length 0.
    bool set(const TGradientLine& line);
};

// The table index of (x, y), the spread applied: 0 .. 65535.
int gradientPosition(const TGradientLine& line, const TGradientGeometry& geometry, double x,
                     double y);
// The colour of pixel (x, y) through the antialiased sampler.
uint32_t sampleGradient32(const TGradientLine& line, const TGradientGeometry& geometry,
                          const uint32_t* table, int x, int y);
uint64_t sampleGradient64(const TGradientLine& line, const TGradientGeometry& geometry,
                          const uint64_t* table, int x, int y);

// The gradient into the rectangle of the image (its coordinates); mask
// pixel (x + maskX, y + maskY) gates pixel (x, y). False, nothing drawn,
// for a line of length 0 or a table of fewer than 65536 entries; false too
// when the progress callback, asked after each row of tiles, refuses (the
// rows done so far stay).
[[nodiscard]] bool fillGradientTile32Parallel(CImageTile32& image, const CImageTile8* mask,
                                              const TRect& rect, int maskX, int maskY,
                                              const TGradientLine& line,
                                              const std::vector<uint32_t>& table,
                                              TProgressFunc progress);
[[nodiscard]] bool fillGradientTile64Parallel(CImageTile64& image, const CImageTile8* mask,
                                              const TRect& rect, int maskX, int maskY,
                                              const TGradientLine& line,
                                              const std::vector<uint64_t>& table,
                                              TProgressFunc progress);

// The same into the rectangle of a plain 32-bit image on this thread (the
// previews): the gradient taken at (x + offsetX, y + offsetY), the mask
// read and the pixel written at (x, y). False, nothing drawn, for a line of
// length 0 or a table of fewer than 65536 entries.
[[nodiscard]] bool drawGradientImage32(CImage32& image, const CImageTile8* mask, const TRect& rect,
                                       int offsetX, int offsetY, const TGradientLine& line,
                                       const std::vector<uint32_t>& table);

} // namespace vemo
