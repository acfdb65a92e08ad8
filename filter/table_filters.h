// The table colour filters: level, negative/positive, posterize, tone curve,
// brightness/contrast, a per-channel percentage scale and the homogenize
// fill of 8-bit layers. Each builds the lookup table of the layer's pixel
// format and applies it through the colour-operation framework
// (color_op.h) inside the filter scope; the negative of a 1-bit layer is
// done pixel by pixel here.
//
// 64- and 16-bit members use 65536-entry tables, 32- and 8-bit members
// 256-entry ones; a filter with one set of parameters passes the same table
// for red, green and blue. The 65536-entry tables are allocated for the
// call; every member returns false, with the layer untouched, when one
// cannot be had or when a sample array has the wrong length, else true.
// Callers that need no answer may ignore it.
//
// Table entries are clamped into the channel range and a non-finite value
// counts as 0, so no parameter can wrap a channel.
//
// Runs on the calling thread like the framework.
#pragma once

#include "filter/color_op.h"
#include "filter/filter_scope.h"
#include "image/tile_image.h"

#include <cstdint>
#include <vector>

namespace vemo {

// The level settings: fractions 0..1 of the channel range, and the gamma.
// Input middle only serves the level dialog; the table does not read it.
struct TLevelParams {
    double inputBlack = 0.0;
    double inputMiddle = 0.5;
    double inputWhite = 1.0;
    double outputBlack = 0.0;
    double outputWhite = 1.0;
    double gamma = 1.0;
};

// ---- Table builders. Entry i, with v = i / 255 (i / 65535) and S = 255
// (65535):

// Level: x = min(max(v, input black), input white), t = ((x - input black) /
// (input white - input black)) ^ (1 / gamma), entry = trunc((output black +
// t (output white - output black)) S). When input white is not above input
// black the ramp has no width and becomes a threshold at input black: t = 0
// below it, 1 from it on. A gamma that is not positive counts as 1.
void buildLevelTable8(TColorTable8& table, const TLevelParams& params);
void buildLevelTable16(TColorTable16& table, const TLevelParams& params);
// S - i.
void buildInvertTable8(TColorTable8& table);
void buildInvertTable16(TColorTable16& table);
// n levels: trunc(S / (n - 1) trunc(i / (S / n))) in reals, at most S; n
// below 2 counts as 2.
void buildPosterizeTable8(TColorTable8& table, int levels);
void buildPosterizeTable16(TColorTable16& table, int levels);
// The sample truncated (256 or 65536 samples).
void buildCurveTable8(TColorTable8& table, const double* samples);
void buildCurveTable16(TColorTable16& table, const double* samples);
// k = (c + 100) / 100 for c <= 0, c / 100 x 3 + 1 above; 8-bit entry =
// trunc(k (i - 128) + 128) + b, 16-bit trunc(k (i - 32768) + 32768) + 256 b.
void buildBrightnessContrastTable8(TColorTable8& table, int brightness, int contrast);
void buildBrightnessContrastTable16(TColorTable16& table, int brightness, int contrast);
// trunc(p i / 100), at most 255.
void buildScaleTable8(TColorTable8& table, double percent);

// ---- The filters. 64- and 32-bit members take parameters per colour
// channel (red, green, blue) where the filter has them.

bool levelTile64(const TFilterScope& scope, CImageTile64& grid, const TLevelParams& red,
                 const TLevelParams& green, const TLevelParams& blue);
bool levelTile32(const TFilterScope& scope, CImageTile32& grid, const TLevelParams& red,
                 const TLevelParams& green, const TLevelParams& blue);
bool levelTile16(const TFilterScope& scope, CImageTile16& grid, const TLevelParams& params);
bool levelTile8(const TFilterScope& scope, CImageTile8& grid, const TLevelParams& params);

bool negaPosiTile64(const TFilterScope& scope, CImageTile64& grid);
bool negaPosiTile32(const TFilterScope& scope, CImageTile32& grid);
bool negaPosiTile16(const TFilterScope& scope, CImageTile16& grid);
bool negaPosiTile8(const TFilterScope& scope, CImageTile8& grid);
// Inverts every pixel of the work rectangle whose mask value is 128 or more
// (every pixel without a mask); uniform tiles are made real where a bit
// changes (without a mask a wholly covered uniform tile just takes the other
// value), and the whole image is compacted at the end. Progress is reported
// as a count of rows done, once per row of tiles.
bool negaPosiTile1(const TFilterScope& scope, CImageTile1& grid);

bool posterizeTile64(const TFilterScope& scope, CImageTile64& grid, int levels);
bool posterizeTile32(const TFilterScope& scope, CImageTile32& grid, int levels);
bool posterizeTile8(const TFilterScope& scope, CImageTile8& grid, int levels);

// Samples already in the output range: 65536 per channel for 64 bits, 256
// for 32 and 8 bits.
bool toneCurveTile64(const TFilterScope& scope, CImageTile64& grid, const std::vector<double>& red,
                     const std::vector<double>& green, const std::vector<double>& blue);
bool toneCurveTile32(const TFilterScope& scope, CImageTile32& grid, const std::vector<double>& red,
                     const std::vector<double>& green, const std::vector<double>& blue);
bool toneCurveTile8(const TFilterScope& scope, CImageTile8& grid,
                    const std::vector<double>& samples);

bool brightnessContrastTile64(const TFilterScope& scope, CImageTile64& grid, int brightness,
                              int contrast);
bool brightnessContrastTile32(const TFilterScope& scope, CImageTile32& grid, int brightness,
                              int contrast);
bool brightnessContrastTile8(const TFilterScope& scope, CImageTile8& grid, int brightness,
                             int contrast);

bool scaleChannelsTile32(const TFilterScope& scope, CImageTile32& grid, double redPercent,
                         double greenPercent, double bluePercent);

// Homogenize: every non-zero pixel takes the value, 0 stays 0.
bool fillNonZeroTile8(const TFilterScope& scope, CImageTile8& grid, uint8_t value);

} // namespace vemo
