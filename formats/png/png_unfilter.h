// Reversal of PNG's row filters, the Adam7 pass layout, and row decoders for
// plain 8-bit indexed, RGB and RGBA data (the general decoder of every format
// is CPngFrameDecoder).
#pragma once

#include "formats/png/png_chunks.h"

#include <cstddef>
#include <cstdint>

namespace vemo {

class CImage32;

// The Paeth predictor: the one of a (left), b (above), c (above-left)
// closest to a + b - c, ties going to a, then b.
inline int paethPredictor(int a, int b, int c)
{
    const int p = a + b - c;
    const int pa = p > a ? p - a : a - p;
    const int pb = p > b ? p - b : b - p;
    const int pc = p > c ? p - c : c - p;
    if (pa <= pb && pa <= pc)
        return a;
    return pb <= pc ? b : c;
}

// Reverses one row's filter in place. prior is the previous row of the same
// image or pass, already unfiltered, or null for the first row (read as 0);
// bytesPerPixel is the distance to the "left" byte (at least 1). False, with
// the row untouched, for a filter type other than 0 to 4.
[[nodiscard]] bool unfilterRow(uint8_t* row, const uint8_t* prior, size_t rowBytes,
                               int bytesPerPixel, int filterType);

// One reduced image of the data: its pixels sit at (x0 + i dx, y0 + j dy).
struct TPngPass {
    uint32_t x0 = 0;
    uint32_t y0 = 0;
    uint32_t dx = 1;
    uint32_t dy = 1;
    uint32_t width = 0;
    uint32_t height = 0;
};

// The passes of a width x height image in data order: one for interlace 0,
// the non-empty ones of the seven Adam7 passes for interlace 1. Returns
// their number.
int pngPasses(uint32_t width, uint32_t height, int interlace, TPngPass passes[7]);

// Bytes of the inflated data of a width x height image in the header's
// format, filter bytes included; false when it does not fit size_t.
[[nodiscard]] bool pngImageDataSize(const TPngHeader& header, uint32_t width, uint32_t height,
                                    size_t& bytes);

// The row decoders of plain 8-bit data (no interlace): `rows` holds `size`
// inflated bytes (a filter byte, then width x 1, 3 or 4 bytes per row).
// The image is resized to width x height. A row that is missing from short
// data or has an unknown filter type becomes opaque black (0xFF000000) and
// reads as 0 for the row below it. False when that happened or the image
// could not be allocated.
[[nodiscard]] bool unfilterPaletteRows(const uint8_t* rows, size_t size, int width, int height,
                                       const uint32_t* palette, CImage32& image);
[[nodiscard]] bool unfilterRgbRows(const uint8_t* rows, size_t size, int width, int height,
                                   CImage32& image);
[[nodiscard]] bool unfilterRgbaRows(const uint8_t* rows, size_t size, int width, int height,
                                    CImage32& image);

} // namespace vemo
