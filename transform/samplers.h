// Pixel samplers: the value of a source image at a 16.16 fixed-point
// position, for every transform, resampler and warp.
//
// Position: pixel index = p >> 16 (arithmetic, so -0.5 is pixel -1 with
// fraction one half); pixel i sits exactly at i x 65536 and the interpolating
// rules blend pixel i towards i + 1. Only the top 8 fraction bits count:
// f = (p >> 8) & 255. Positions are taken in 64 bits so that a caller
// stepping far outside a large source never overflows; any int converts.
//
// Neighbours outside the image read 0 (so images fade to 0 over their last
// pixel); inside an absent tile they read the tile's fill value. A sampler
// reads at most sixteen pixels, keeps no state, allocates nothing and never
// creates a tile, so any number of threads may sample one source at once
// while nobody writes it.
//
// Pixel values: 8- and 16-bit sources hold one grey or coverage channel;
// 32-bit pixels are 0xAARRGGBB and 64-bit pixels four 16-bit channels (blue
// lowest, alpha highest), both with straight alpha. Colour results weight
// each neighbour's colour by its alpha, so transparent neighbours never darken
// an edge.
#pragma once

#include "image/image16.h"
#include "image/image32.h"
#include "image/image64.h"
#include "image/image8.h"
#include "image/tile_image.h"

#include <cstdint>

namespace vemo {

// The sampling-kind codes that transforms, resamplers and warps take. Nearest
// has no sampler here: the caller reads pixel (x >> 16, y >> 16) itself. Area
// averaging belongs to the scaled copies.
enum TSampleKind : int {
    kSampleNearest = 0,
    kSampleBilinear = 1,
    kSampleBicubic = 2,
    kSampleArea = 3,
};

// c modulo n in [0, n), also for negative c and for any distance. n must be
// at least 1.
inline int64_t wrapSampleIndex(int64_t c, int n)
{
    const int64_t m = c % n;
    return m < 0 ? m + n : m;
}

// ---- Bilinear (2 x 2)
//
// False, with out 0, outside the sampling range -1.0 <= x < width, -1.0 <= y
// < height; true inside it. The weights of fraction (fx, fy) are
//   w00 = ((256 - fx)(255 - fy)) >> 8, w10 = ((fx + 1)(255 - fy)) >> 8,
//   w01 = (fy (256 - fx)) >> 8,       w11 = 255 - w00 - w10 - w01,
// summing to 255. Grey 8-bit and colour 32-bit results divide the weighted
// sum by 255 with the shift form (exact there); the 16-bit grey results and
// the 64-bit alpha divide exactly with rounding, so every depth returns a
// pixel's own value at fraction 0 (the shift form loses one step on sums of
// 65536 and more). A colour neighbourhood without alpha gives 0.
// The 8- and 32-bit members return four equal neighbours unchanged.

bool sampleBilinearTile8(const CImageTile8& src, int64_t x, int64_t y, uint8_t& out);
bool sampleBilinearTile16(const CImageTile16& src, int64_t x, int64_t y, uint16_t& out);
bool sampleBilinearTile32(const CImageTile32& src, int64_t x, int64_t y, uint32_t& out);
bool sampleBilinearTile64(const CImageTile64& src, int64_t x, int64_t y, uint64_t& out);
bool sampleBilinearImage8(const CImage8& src, int64_t x, int64_t y, uint8_t& out);
bool sampleBilinearImage16(const CImage16& src, int64_t x, int64_t y, uint16_t& out);
// Reads through the image's virtual pixel access, so screen images (views)
// sample correctly too.
bool sampleBilinearImage32(const CImage32& src, int64_t x, int64_t y, uint32_t& out);
bool sampleBilinearImage64(const CImage64& src, int64_t x, int64_t y, uint64_t& out);

// The name the display code uses for screen images; a view is a CImage32.
inline bool sampleBilinearImageView(const CImage32& view, int64_t x, int64_t y, uint32_t& out)
{
    return sampleBilinearImage32(view, x, y, out);
}

// ---- Bicubic (4 x 4), Keys' cubic convolution with a = -0.75
//
// The combiners take the samples at offsets -1, 0, +1, +2 and the fraction t
// in [0, 1] between the middle two. Four equal inputs come back unchanged;
// otherwise v = sum of weight x sample + 0.45, truncated, and clamped into
// the range of the four inputs (per channel for colours), so the result never
// overshoots. Colour combiners weight the colour by alpha unless all four are
// opaque.
uint8_t cubicInterp8(int p0, int p1, int p2, int p3, float t);
uint16_t cubicInterp16(int p0, int p1, int p2, int p3, float t);
uint32_t cubicInterp32(uint32_t p0, uint32_t p1, uint32_t p2, uint32_t p3, float t);
uint64_t cubicInterp64(uint64_t p0, uint64_t p1, uint64_t p2, uint64_t p3, float t);

// Rows y0 - 1 .. y0 + 2, columns x0 - 1 .. x0 + 2, each row combined at
// fx / 255 and the rows at fy / 255 (so fraction 255 is the next pixel). No
// range test: far outside all sixteen read 0. With wrap, a coordinate up to
// one image size outside is folded back once; farther ones stay outside.
// Always true.
bool sampleBicubicTile8(const CImageTile8& src, int64_t x, int64_t y, uint8_t& out, bool wrap);
bool sampleBicubicTile16(const CImageTile16& src, int64_t x, int64_t y, uint16_t& out, bool wrap);
bool sampleBicubicTile32(const CImageTile32& src, int64_t x, int64_t y, uint32_t& out, bool wrap);
bool sampleBicubicTile64(const CImageTile64& src, int64_t x, int64_t y, uint64_t& out, bool wrap);
bool sampleBicubicImage8(const CImage8& src, int64_t x, int64_t y, uint8_t& out, bool wrap);
bool sampleBicubicImage16(const CImage16& src, int64_t x, int64_t y, uint16_t& out, bool wrap);
bool sampleBicubicImage32(const CImage32& src, int64_t x, int64_t y, uint32_t& out, bool wrap);
bool sampleBicubicImage64(const CImage64& src, int64_t x, int64_t y, uint64_t& out, bool wrap);

// ---- Wrapping samplers: the source repeats without end in both directions
//
// Each coordinate is taken modulo the source size (wrapSampleIndex), so any
// position samples the source. A source without pixels gives 0. The bilinear
// members wrap their two columns and two rows separately and then weigh and
// round as the plain bilinear members do (without the equal-neighbour
// return).

// Nearest: the bit at the wrapped (x >> 16, y >> 16), as 0 or 1.
void sampleWrapTile1(const CImageTile1& src, int64_t x, int64_t y, uint8_t& out);
void sampleWrapBilinearTile8(const CImageTile8& src, int64_t x, int64_t y, uint8_t& out);
void sampleWrapBilinearTile16(const CImageTile16& src, int64_t x, int64_t y, uint16_t& out);
void sampleWrapBilinearTile32(const CImageTile32& src, int64_t x, int64_t y, uint32_t& out);
void sampleWrapBilinearImage8(const CImage8& src, int64_t x, int64_t y, uint8_t& out);
void sampleWrapBilinearImage32(const CImage32& src, int64_t x, int64_t y, uint32_t& out);

// ---- Faded sampler (the noise filters' octave images)
//
// Bilinear over the block one pixel up and left of the usual one: fraction 0
// gives pixel (x0 - 1, y0 - 1). fadeTable (null, or 256 entries; values are
// clamped into 0..255) reshapes both fractions first, so a smoothing curve
// hides the lattice. wrap folds each coordinate back once, as the bicubic
// members do. Always true.
bool sampleBilinearImage8Faded(const CImage8& src, int64_t x, int64_t y, uint8_t& out,
                               const int* fadeTable, bool wrap);

} // namespace vemo
