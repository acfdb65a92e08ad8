// The per-pixel colour filters that run tile by tile on the parallel-for:
// monochrome, line extraction, the HSV, HLS and hue (HLS2) adjustments,
// colour balance, chromatic aberration and the channel operation.
//
// Every member collects one work item per tile of the scope's tile range
// (filterTileRange) that exists or holds a non-zero fill value, in row-major
// order; a uniform tile taking part is made real first on the calling
// thread (a tile that cannot be allocated is skipped). The items then run on
// the parallel-for with the scope's progress callback; a run that the
// callback stops leaves the tiles not yet reached unchanged (the command's
// undo record restores the rest). Each worker writes only its own tile and
// reads the selection mask, nobody writing either meanwhile.
//
// Selection: the mask value m of layer pixel (x, y) is read at (x + mask
// offset x, y + mask offset y), 0 outside the mask, 255 without a mask.
// Pixels with m = 0 are left byte for byte. For 0 < m < 255 the filtered
// colour is mixed with the old one by m alone, whatever the pixel's alpha,
// so that a fully selected pixel gets exactly the unselected result:
// 8-bit channels s = new m + old (255 - m) + 1, (s + (s >> 8)) >> 8;
// 16-bit channels (new m + old (255 - m) + 127) / 255, which keeps a
// channel that the filter did not change. Alpha never changes unless the
// filter says so.
//
// Pixels of alpha 0 are left by all but the channel operation.
#pragma once

#include "filter/filter_scope.h"
#include "filter/table_filters.h"
#include "image/tile_image.h"

#include <cstdint>

namespace vemo {

// ---- Monochrome: red, green and blue all become one grey g; alpha stays.
// Luma: s = 19595 R + 38469 G + 7471 B + 1, g = (s + (s >> 16)) >> 16.
// Mean: (R + G + B) / 3.
void monoLumaTile32(const TFilterScope& scope, CImageTile32& grid);
void monoMeanTile32(const TFilterScope& scope, CImageTile32& grid);
void monoLumaTile64(const TFilterScope& scope, CImageTile64& grid);
void monoMeanTile64(const TFilterScope& scope, CImageTile64& grid);

// ---- Line extraction: each channel of a fully opaque pixel goes through
// the level table of `levels`; with l the luma of the three results the
// pixel becomes black of alpha 255 - l. Pixels not fully opaque stay. A
// selection acts as a threshold: mask values from 128 convert the pixel
// fully, lower ones leave it.
void lineExtractTile32(const TFilterScope& scope, const TLevelParams& levels, CImageTile32& grid);

// ---- Colour-model adjustments. Hue turns are degrees (0..359 from the
// dialogs), added once and brought back below 360 once; a turn outside
// 0..360 is first taken into it (-90 turns as 270, 450 as 90).
//
// HSV: 32-bit in the integer model (hue tenths, saturation thousandths,
// value 0..255): h + trunc(10 hue), saturation trunc(1000 factor) s / 1000
// (at most 1000), value trunc(1000 factor) v / 1000 (at most 255); 64-bit
// in floating point, saturation and value times their factors, at most 1.
void hsvAdjustTile32(const TFilterScope& scope, CImageTile32& grid, double hue, double saturation,
                     double value);
void hsvAdjustTile64(const TFilterScope& scope, CImageTile64& grid, double hue, double saturation,
                     double value);
// Hue, chroma and luma of the hue and saturation blend modes' model: the hue
// turned (grey stays grey), chroma and luma times their factors, at most 1.
void hclAdjustTile32(const TFilterScope& scope, CImageTile32& grid, double hue, double chroma,
                     double luma);
// HLS: lightness and saturation times their factors, at most 1.
void hlsAdjustTile32(const TFilterScope& scope, CImageTile32& grid, double hue, double lightness,
                     double saturation);
void hlsAdjustTile64(const TFilterScope& scope, CImageTile64& grid, double hue, double lightness,
                     double saturation);
// HLS2, the Hue dialog's filter: the hue turned and the saturation scaled
// (at most 1) at the same lightness, then brightness d (clamped to 0..2)
// applied per channel: d <= 1 gives trunc(d c), d > 1 c + trunc((d - 1)
// (S - c)). So d = 0 is black, 1 unchanged, 2 white.
void hueAdjustTile32(const TFilterScope& scope, CImageTile32& grid, double hue, double brightness,
                     double saturation);
void hueAdjustTile64(const TFilterScope& scope, CImageTile64& grid, double hue, double brightness,
                     double saturation);

// ---- Colour balance: the amounts towards red, yellow, green, cyan, blue
// and magenta (0..255; 0 or less means none).
struct TBalanceAmounts {
    int red = 0;
    int yellow = 0;
    int green = 0;
    int cyan = 0;
    int blue = 0;
    int magenta = 0;
};

// One 0xAARRGGBB pixel in place. Lightness (min + max) / 2 below 2 or above
// 253: unchanged. Otherwise, with the mid-tone weight w = 128 - |l - 128|,
// the pixel is mixed towards each opaque target colour whose amount a is
// positive, in the order above, at opacity (a w >> 9) & 255 (the keep-alpha
// normal blend); then the hue and chroma of the mixed colour are rebuilt at
// the luma (0.3 R + 0.59 G + 0.11 B) the pixel had before. Alpha stays.
void colorBalancePixel32(uint32_t& pixel, const TBalanceAmounts& amounts);
// The tile filter writes the balanced colour through the keep-alpha normal
// blend with the pixel's alpha: a pixel of alpha below 255 takes the change
// only by its alpha fraction, with or without a selection.
void colorBalanceTile32(const TFilterScope& scope, CImageTile32& grid,
                        const TBalanceAmounts& amounts);

// ---- Chromatic aberration: `source` is an unchanged copy of grid, of the
// same size. Each pixel P of alpha above 0 takes its red from source pixel
// (x + dx, y + dy) and its blue from (x - dx, y + dy), 0 outside the
// source; alpha and green stay. With a selection red and blue are mixed
// with P's by m. Nothing happens when the sizes differ.
void chromaticAberrationTile32(const TFilterScope& scope, CImageTile32& grid,
                               const CImageTile32& source, int dx, int dy);
void chromaticAberrationTile64(const TFilterScope& scope, CImageTile64& grid,
                               const CImageTile64& source, int dx, int dy);

// ---- Channel operation: each output channel (alpha, red, green, blue) is
// taken from the pixel's old channels by its source:
enum TChannelSource : int {
    kChannelAlpha = 0,
    kChannelRed = 1,
    kChannelGreen = 2,
    kChannelBlue = 3,
    kChannelInvertedAlpha = 4,
    kChannelInvertedRed = 5,
    kChannelInvertedGreen = 6,
    kChannelInvertedBlue = 7,
    kChannelZero = 8,
    kChannelFull = 9,       // 255 or 65535
    kChannelMean = 10,      // (R + G + B) / 3
    kChannelInvertedMean = 11,
    // any other number keeps the channel
};
// Every pixel of the tiles taking part, whatever its alpha; with a
// selection all four channels are mixed with the old pixel by m, so the
// pixels outside it stay.
void channelOperationTile32(const TFilterScope& scope, CImageTile32& grid, int alpha, int red,
                            int green, int blue);
void channelOperationTile64(const TFilterScope& scope, CImageTile64& grid, int alpha, int red,
                            int green, int blue);
// One pixel through the four sources.
uint32_t channelOperationPixel32(uint32_t pixel, int alpha, int red, int green, int blue);
uint64_t channelOperationPixel64(uint64_t pixel, int alpha, int red, int green, int blue);

} // namespace vemo
