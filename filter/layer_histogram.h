// Histograms of layer pixels, 256 bins of 32-bit counts, and their plots.
//
// Combined: every counted pixel adds 1 at its red, 1 at its green and 1 at
// its blue value (three counts a pixel). Per channel: three arrays, one
// count each. 32-bit pixels use the channel byte, 64-bit ones the high byte
// of the 16-bit channel, 8-bit ones the byte. Colour pixels count only when
// their alpha is not 0 (the whole 16-bit alpha for 64 bits); 8-bit pixels
// always. Callers own and zero the arrays; counting only adds.
//
// The tile forms walk every position of the grid and count a tile whole,
// 128 by 128 (the edge tiles' pixels beyond the image too); an absent tile
// counts as 16384 pixels of its fill value (a colour fill of alpha 0 adds
// nothing).
#pragma once

#include "image/image32.h"
#include "image/image64.h"
#include "image/image8.h"
#include "image/tile_image.h"

#include <cstdint>

namespace vemo {

using THistogram = uint32_t[256];

void histogramLumaImage64(THistogram& counts, const CImage64& image);
void histogramLumaImage32(THistogram& counts, const CImage32& image);
void histogramImage8(THistogram& counts, const CImage8& image);
void histogramRgbImage64(THistogram& red, THistogram& green, THistogram& blue, const CImage64& image);
void histogramRgbImage32(THistogram& red, THistogram& green, THistogram& blue, const CImage32& image);

void histogramLumaTile64(THistogram& counts, const CImageTile64& tiles);
void histogramLumaTile32(THistogram& counts, const CImageTile32& tiles);
void histogramTile8(THistogram& counts, const CImageTile8& tiles);
void histogramRgbTile64(THistogram& red, THistogram& green, THistogram& blue, const CImageTile64& tiles);
void histogramRgbTile32(THistogram& red, THistogram& green, THistogram& blue, const CImageTile32& tiles);

// One histogram into image: the background, then per column x the bin
// trunc(x / width x 256) as a bar from the bottom row, scale x count /
// largest of the height (an empty bin still marks the bottom row; nothing
// when every bin is 0); columns of bins below low or above high are shaded
// with 0xFFA0A0A0 at opacity 64.
void drawHistogram(const THistogram& counts, CImage32& image, double scale, uint32_t colour,
                   uint32_t background, int low, int high);
// Red, green and blue over each other on 0xFF404040, added at strength 162
// so that overlaps mix, scaled by the largest bin of the three; the same
// shading.
void drawHistogramRgb(const THistogram& red, const THistogram& green, const THistogram& blue,
                      CImage32& image, double scale, int low, int high);

} // namespace vemo
