// Two-point gradients, linear or circular, rendered into a tile image of 8,
// 16, 32 or 64 bits or into a plain 32-bit image (the gradient button):
// from a start value at the start point to an end value at the end point,
// or one value fading to transparency; held, repeated or reflected beyond
// the end; limited to a rectangle and, optionally, to a selection mask.
//
// The parameter t runs from 0 at the start to its full scale (255 for 8 and
// 32 bits, 65535 for 16 and 64 bits) at the end. Linear: t is the
// projection ((p - start) . (end - start)) / L^2 in 16.16 fixed point,
// formed in 64 bits so that a short drag on a large canvas cannot overflow.
// Circular: t follows the squared distance ratio when held (half the radius
// gives a quarter of the scale) and the distance ratio when repeated or
// reflected.
//
// Opacity: the mask value (255 without a mask); in the fading modes also
// (full scale - t). With protect alpha the colour is mixed in keeping the
// pixel's alpha, over the image's content only.
//
// Results: false when the start and end points coincide (nothing drawn) or
// when the progress callback, asked after every row, refuses (the rows drawn
// so far stay); true otherwise, also for a shape or mode that draws nothing.
//
// Threads: on the calling thread; nobody else may touch the image meanwhile.
#pragma once

#include "core/progress.h"
#include "core/rect.h"
#include "image/image32.h"
#include "image/tile_image.h"

#include <cstdint>
#include <functional>

namespace vemo {

struct TGradientLine {
    TPointD start;
    TPointD end;
    int shape = 0;  // 0 linear, 1 circular (2 conic: table fills only); others draw nothing
    int spread = 0; // 0 held at the end value, 1 repeat, 2 reflect
    bool protectAlpha = false;
    bool antialias = true; // table fills (draw/gradient_table.h): the antialiased sampler
};

// Modes: 0 value 1 to value 2; 1 value 1 fading to transparent; 2
// transparent to value 1; others draw nothing. Mask pixel (x + maskX, y +
// maskY) belongs to pixel (x, y); a mask value of 0 leaves the pixel.
[[nodiscard]] bool drawGradient(CImageTile8& image, const CImageTile8* mask, const TRect& rect,
                                int maskX, int maskY, const TGradientLine& gradient,
                                uint8_t value1, uint8_t value2, int mode, TProgressFunc progress);
[[nodiscard]] bool drawGradient(CImageTile16& image, const CImageTile8* mask, const TRect& rect,
                                int maskX, int maskY, const TGradientLine& gradient,
                                uint16_t value1, uint16_t value2, int mode,
                                TProgressFunc progress);
[[nodiscard]] bool drawGradient(CImageTile32& image, const CImageTile8* mask, const TRect& rect,
                                int maskX, int maskY, const TGradientLine& gradient,
                                uint32_t value1, uint32_t value2, int mode,
                                TProgressFunc progress);
[[nodiscard]] bool drawGradient(CImageTile64& image, const CImageTile8* mask, const TRect& rect,
                                int maskX, int maskY, const TGradientLine& gradient,
                                uint64_t value1, uint64_t value2, int mode,
                                TProgressFunc progress);
// Whether 1-bit pixel (x, y) takes ink at tone level v (0..255): the
// halftone of 1-bit painting (draw/halftone.h), handed in by the caller.
using TToneTest = std::function<bool(int x, int y, int level)>;
// The 1-bit form: the values are tone levels that toneOn turns into ink;
// only pixels whose mask value is 128 or more change. Mode 0 sets or clears
// each pixel by the tone between the levels; the fading modes only add ink.
[[nodiscard]] bool drawGradient(CImageTile1& image, const CImageTile8* mask, const TRect& rect,
                                int maskX, int maskY, const TGradientLine& gradient,
                                uint8_t level1, uint8_t level2, int mode, const TToneTest& toneOn,
                                TProgressFunc progress);
[[nodiscard]] bool drawGradient(CImage32& image, const CImageTile8* mask, const TRect& rect,
                                int maskX, int maskY, const TGradientLine& gradient,
                                uint32_t value1, uint32_t value2, int mode,
                                TProgressFunc progress);

// One share of a gradient split over tiles (draw/gradient_fill.h): the
// same pixels over exactly `part`, which must lie inside the image, without
// the protect-alpha cut to the content (the caller has made it) and without
// progress. Only pixels are written: the tiles under `part` must be present
// or stay absent by themselves (a pixel onto an absent tile creates it).
[[nodiscard]] bool drawGradientPart(CImageTile8& image, const CImageTile8* mask, const TRect& part,
                                    int maskX, int maskY, const TGradientLine& gradient,
                                    uint8_t value1, uint8_t value2, int mode);
[[nodiscard]] bool drawGradientPart(CImageTile16& image, const CImageTile8* mask,
                                    const TRect& part, int maskX, int maskY,
                                    const TGradientLine& gradient, uint16_t value1,
                                    uint16_t value2, int mode);
[[nodiscard]] bool drawGradientPart(CImageTile32& image, const CImageTile8* mask,
                                    const TRect& part, int maskX, int maskY,
                                    const TGradientLine& gradient, uint32_t value1,
                                    uint32_t value2, int mode);
[[nodiscard]] bool drawGradientPart(CImageTile64& image, const CImageTile8* mask,
                                    const TRect& part, int maskX, int maskY,
                                    const TGradientLine& gradient, uint64_t value1,
                                    uint64_t value2, int mode);

} // namespace vemo
