// Cloud and Sand: the filter region of a 32- or 8-bit layer filled with
// fractal noise, shaded between two colours. The Perlin renderer sums
// octaves of improved gradient noise (perlin_noise.h) sampled at z = 0.
//
// The noise of the region (work rectangle clamped to the layer) is taken
// once per pixel, with scale = min(width, height) capped at 512, at
// ((x - x0) / scale + ox, (y - y0) / scale + oy), where the offsets ox and
// oy are the first two draws of the seeded generator (core/random.h) mod
// 255. It is then stretched so that its darkest value becomes ramp entry 0
// (exactly the second colour) and its brightest entry 255 (exactly the
// first): ramp entry k has alpha 255 and channels
// (b 255 + k (a - b)) / 255, integer division.
//
// Writing: with a mask m the colour is composited source-over at opacity m
// (keep transparency: mixed in keeping the pixel's alpha, pixels of alpha 0
// left); without a mask the opaque ramp colour replaces the pixel (keep
// transparency: the colour of every pixel whose alpha is not 0, alpha kept).
// 8-bit layers mix the ramp value by m or write it; they have no
// keep-transparency case. The same seed and region give the same picture.
//
// Returns 1 when it drew, 0 when it did nothing (an empty region, or no
// memory for the noise buffer), the layer then unchanged.
#pragma once

#include "filter/filter_scope.h"
#include "image/image32.h"
#include "image/image8.h"
#include "image/tile_image.h"

#include <cstdint>

namespace vemo {

struct TPerlinNoiseParams {
    int octaves = 6;
    double persistence = 0.6;
    unsigned int seed = 0;
    bool keepTransparency = false;

    void setCloud()
    {
        octaves = 6;
        persistence = 0.6;
    }
    void setSand()
    {
        octaves = 8;
        persistence = 1.0;
    }
};

int cloudPerlinTile32(const TFilterScope& scope, CImageTile32& target, uint32_t first, uint32_t second,
                      const TPerlinNoiseParams& params);
int cloudPerlinTile8(const TFilterScope& scope, CImageTile8& target, uint32_t first, uint32_t second,
                     const TPerlinNoiseParams& params);

// Ramp entry k between the second colour (k = 0) and the first (k = 255),
// alpha 255; for 8-bit layers the low bytes give the value.
uint32_t cloudRampColour(uint32_t first, uint32_t second, int k);

} // namespace vemo
