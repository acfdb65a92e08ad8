// The noise filter: random offsets added to the pixels of the scope's work
// rectangle (clamped to the layer), colour or monochrome on 32-bit layers,
// one channel on 16- and 8-bit tile images, bit flips on 1-bit layers.
//
// Amount is the strength 0..1 of full scale: A = trunc(amount S) with S =
// 255 (65535 for 16-bit), v = max(A, 1), h = A > 0 ? A >> 1 : 0, and each
// offset is (r mod v) - h for a draw r; channels are clamped to 0..S. Mode
// (32-bit): 0 colour noise, three draws for red, green and blue; 1
// monochrome, one draw for all three; any other leaves the colours.
// 16-bit draws take two draws (30 bits), so that offsets cover the whole
// channel range. 1-bit: E = A clamped to 1..128, and the bit flips when
// (r & 255) < E.
//
// The noise is a function of the pixel's position and the process-wide
// seed: each pixel seeds the calling thread's generator (core/random.h)
// from (seed, x, y) before its draws. So the same settings give the same
// noise on every run, and a preview of part of a layer shows exactly the
// noise the whole layer gets.
//
// Only pixels of alpha above 0 change on 32-bit layers. Selection: m = 255
// or no mask writes the noisy value, 0 < m < 255 mixes it with the old by m
// (8-bit channels s = n m + o (255 - m) + 1, (s + (s >> 8)) >> 8; 16-bit
// (n m + o (255 - m) + 127) / 255), m = 0 keeps the pixel; 1-bit pixels
// take the new bit from m = 128 on.
//
// Tiles are made real on the calling thread (32-bit: only those that exist
// or hold a non-zero fill value; a tile that cannot be allocated is
// skipped), then processed in parallel, each worker on its own tile.
#pragma once

#include "filter/filter_scope.h"
#include "image/tile_image.h"

#include <cstdint>

namespace vemo {

void setNoiseSeed(uint32_t seed);
uint32_t noiseSeed();

void noiseTile32(const TFilterScope& scope, CImageTile32& grid, double amount, int mode);
void noiseTile16(const TFilterScope& scope, CImageTile16& grid, double amount);
void noiseTile8(const TFilterScope& scope, CImageTile8& grid, double amount);
void noiseTile1(const TFilterScope& scope, CImageTile1& grid, double amount);

} // namespace vemo
