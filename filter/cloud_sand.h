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
// The value-noise renderer sums octaves of small random 8-bit lattices
// (draws of the seeded generator mod 255) sampled with wrap-around, each
// octave twice as fine and weighted by persistence^j: bilinear with both
// fractions faded through a half-cosine table, or bicubic. size is the
// power of two covering the region's longer side, the first lattice
// 2 (size / valueNoiseGridSize(size)) points on a side (at least 2), and
// each octave's 16.16 step (n - 1) / size, so size pixels span the
// lattice. The shading and the writing are the Perlin renderer's, except
// that kept transparency under a mask mixes with the pixel's alpha kept.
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

struct TValueNoiseParams {
    unsigned int seed = 0;
    bool bicubic = false;
    bool keepTransparency = false;
    float persistence = 0.5f;
    int octaves = 6;

    void setCloud()
    {
        octaves = 6;
        persistence = 0.5f;
    }
    void setSand()
    {
        octaves = 8;
        persistence = 1.0f;
    }
};

int cloudPerlinTile32(const TFilterScope& scope, CImageTile32& target, uint32_t first, uint32_t second,
                      const TPerlinNoiseParams& params);
int cloudPerlinTile8(const TFilterScope& scope, CImageTile8& target, uint32_t first, uint32_t second,
                     const TPerlinNoiseParams& params);

int cloudValueNoiseTile32(const TFilterScope& scope, CImageTile32& target, uint32_t first, uint32_t second,
                          const TValueNoiseParams& params);
int cloudValueNoiseTile8(const TFilterScope& scope, CImageTile8& target, uint32_t first, uint32_t second,
                         const TValueNoiseParams& params);
// The lattice base of the value-noise renderer: 512 from 512 on, 128 below
// 256, else 256.
int valueNoiseGridSize(int n);

// The value-noise renderer's geometry for a region's longer side.
struct TValueNoiseGeometry {
    int size = 1;       // the power of two at least the side
    int levels = 1;     // 1 + the doublings from 1 to size
    int base = 128;     // valueNoiseGridSize(size)
    int firstPoints = 2; // lattice points on a side of the first octave
};
TValueNoiseGeometry valueNoiseGeometry(int longerSide);

// Ramp entry k between the second colour (k = 0) and the first (k = 255),
// alpha 255; for 8-bit layers the low bytes give the value.
uint32_t cloudRampColour(uint32_t first, uint32_t second, int k);

} // namespace vemo
