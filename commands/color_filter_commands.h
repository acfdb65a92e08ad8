// The colour and tone filter commands beyond the table filters: monochrome,
// line extraction, the hue (HLS2), HSV and HLS adjustments, colour balance,
// the channel operation, chromatic aberration, mosaic and noise.
//
// They follow the frame of filter_command.h: a preview renders into the
// preview's fresh copies of the targets and touches no layer; an apply
// snapshots every target under one undo record, filters each by its kind
// inside the selection, then compacts and refreshes them. Applies return
// false, with nothing changed and nothing recorded, without a document or
// history, for malformed arguments, or when memory runs out anywhere in the
// apply (the undo record, the kept copies, the copy of the layer that
// chromatic aberration and mosaic read, a kernel's tiles); then the core's
// outOfMemory is set.
//
// Pixels only: none of these has a variant for a layer's mask except the
// mosaic and the noise. 16-bit layers have none.
#pragma once

#include "commands/filter_command.h"
#include "filter/color_tile_filters.h"

namespace vemo {

// Mode 0 luma ("Filter (Mono/Y)"), 1 the mean of red, green and blue
// ("Filter (Mono/RGB)"); 64- and 32-bit layers.
void previewMonoFilter(TFilterCore& core, int mode);
bool applyMonoFilter(TFilterCore& core, int mode, TProgressFunc progress);

// Black lines on transparency from 32-bit layers, cut by the level record.
// "Filter (LineExt)".
void previewLineExtractFilter(TFilterCore& core, const TLevelParams& levels);
bool applyLineExtractFilter(TFilterCore& core, const TLevelParams& levels, TProgressFunc progress);

// The Hue dialog's filter: hue turn 0..359 degrees, saturation and
// brightness in percent 0..200 (100 keeps). "Filter (HLS2)"; 64 and 32 bits.
void previewHls2Filter(TFilterCore& core, int hue, int saturation, int brightness);
bool applyHls2Filter(TFilterCore& core, int hue, int saturation, int brightness,
                     TProgressFunc progress);

// Factors as the tile filters take them. "Filter (HSV)", "Filter (HLS)".
void previewHsvFilter(TFilterCore& core, double hue, double saturation, double value);
bool applyHsvFilter(TFilterCore& core, double hue, double saturation, double value,
                    TProgressFunc progress);
void previewHlsFilter(TFilterCore& core, double hue, double lightness, double saturation);
bool applyHlsFilter(TFilterCore& core, double hue, double lightness, double saturation,
                    TProgressFunc progress);

// 32-bit layers. "Filter (Balance)".
void previewBalanceFilter(TFilterCore& core, const TBalanceAmounts& amounts);
bool applyBalanceFilter(TFilterCore& core, const TBalanceAmounts& amounts, TProgressFunc progress);

// Sources per output channel (TChannelSource). "Filter (ChannelOp)".
void previewChannelOpFilter(TFilterCore& core, int alpha, int red, int green, int blue);
bool applyChannelOpFilter(TFilterCore& core, int alpha, int red, int green, int blue,
                          TProgressFunc progress);

// Shifts in pixels (the dialog gives -64..64); both 0 does nothing and
// records nothing. The preview scales them with its level.
// "Filter (ChromaticAb)".
void previewChromaticAberrationFilter(TFilterCore& core, int dx, int dy);
bool applyChromaticAberrationFilter(TFilterCore& core, int dx, int dy, TProgressFunc progress);

// Square cells of `size` pixels (at least 1; the dialog gives 2..256),
// whole cells under a selection; 64-, 32- and 8-bit pixels or the mask. The
// preview scales the cells with its level. "Filter (Mosaic)".
void previewMosaicFilter(TFilterCore& core, int size);
bool applyMosaicFilter(TFilterCore& core, int size, TProgressFunc progress);

// Amount 0..1, mode 0 colour, 1 monochrome (32-bit); 32-, 8- and 1-bit
// pixels or the mask. The preview shows the noise the apply gives.
// "Filter (Noise)".
void previewNoiseFilter(TFilterCore& core, double amount, int mode);
bool applyNoiseFilter(TFilterCore& core, double amount, int mode, TProgressFunc progress);

} // namespace vemo
