// Source-over of one colour at a weight onto 32-bit straight-alpha pixels
// (0xAARRGGBB), the write of a soft dab over paint. TDabOver32 is the rule
// for one pixel; dabOverSpan32 writes a run of pixels with a weight each,
// eight at a time where the processor has the wide lanes, with the same bits.
#pragma once

#include "draw/circle_coverage.h"

#include <cstdint>

namespace vemo {

struct TDabOver32 {
    uint32_t color;
    uint32_t ca;

    explicit TDabOver32(uint32_t colour) : color(colour), ca(colour >> 24) {}

    // Weight t in 0 .. 255. The cases a stroke of one colour meets, inline;
    // mixing with another colour out of line.
    [[gnu::always_inline]] void operator()(uint32_t& pixel, uint32_t t) const
    {
        const uint32_t p = pixel;
        const uint32_t da = p >> 24;
        if (da == 0) {
            pixel = t == 255 ? color : (color & 0x00FFFFFFu) | (div255u(ca * t) << 24);
            return;
        }
        if (((p ^ color) & 0x00FFFFFFu) != 0) {
            pixel = overOtherColour(p, t);
            return;
        }
        // Channels equal to the colour's stay as they are in both mixes of
        // the other path (div255(255 c) = c): only the alpha can change.
        if (t == 255 && ca == 255) {
            pixel = color;
            return;
        }
        if (da == 255)
            return;
        const uint32_t sv = t * ca;
        const uint32_t A = 255 * da + sv - div255u(sv) * da;
        if (A != 0)
            pixel = (p & 0x00FFFFFFu) | (div255u(A) << 24);
    }

    // Source-over onto a pixel of alpha da > 0 whose colour channels are
    // not all the colour's.
    [[gnu::noinline]] uint32_t overOtherColour(uint32_t p, uint32_t t) const
    {
        const uint32_t da = p >> 24;
        if (t == 255 && ca == 255)
            return color;
        if (da == 255) {
            const uint32_t sa = div255u(ca * t);
            uint32_t out = 0xFF000000u;
            for (int shift = 0; shift < 24; shift += 8) {
                const uint32_t c = (p >> shift) & 0xFFu;
                const uint32_t cc = (color >> shift) & 0xFFu;
                out |= div255u(c * (255 - sa) + cc * sa) << shift;
            }
            return out;
        }
        const uint32_t sv = t * ca;
        const uint32_t sa = div255u(sv);
        const uint32_t A = 255 * da + sv - sa * da;
        if (A == 0)
            return p;
        // A = f + sv, so each channel (c f + cc sv) / A lies between c and
        // cc: one equal to the colour's stays, and none exceeds 255. The
        // three divisions then need no tests between them.
        const uint32_t f = da * (255 - sa);
        const uint32_t r = (((p >> 16) & 0xFFu) * f + ((color >> 16) & 0xFFu) * sv) / A;
        const uint32_t g = (((p >> 8) & 0xFFu) * f + ((color >> 8) & 0xFFu) * sv) / A;
        const uint32_t b = ((p & 0xFFu) * f + (color & 0xFFu) * sv) / A;
        return (div255u(A) << 24) | (r << 16) | (g << 8) | b;
    }
};

// Pixel i of `pixels` takes `colour` at weight weights[i] by TDabOver32, for
// i < count; weight 0 leaves the pixel as it is.
void dabOverSpan32(uint32_t* pixels, const uint8_t* weights, int count, uint32_t colour);

// The same one pixel at a time, on any processor.
void dabOverSpan32Plain(uint32_t* pixels, const uint8_t* weights, int count, uint32_t colour);

// Whether dabOverSpan32 takes the eight-lane path here.
bool dabOverSpan32IsWide();

} // namespace vemo
