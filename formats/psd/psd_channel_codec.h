// Between PSD channel data and tile images: decoded channel rows placed into
// a layer's pixels for each colour mode, channel rows of a tile image
// written out (raw or PackBits with the byte-count table patched in
// afterwards), and the CMYK to RGB conversions.
//
// Everything works a row at a time through the tile image's scratch row 0
// (readLine, change, writeLine), so no channel is ever held whole and tiles
// appear only where content arrives. Single-threaded.
//
// 32-bit pixels are 0xAARRGGBB with straight alpha; the byte of channel 0
// (red) is bits 16..23, 1 (green) 8..15, 2 (blue) 0..7, 3 or -1 (alpha)
// 24..31.
#pragma once

#include "formats/psd/psd_output.h"
#include "image/rect.h"
#include "image/tile_image.h"

#include <cstdint>
#include <functional>

namespace vemo {

// One decoded row of a channel and where it lands: canvas position (x, y)
// of its first byte. Bytes falling outside the image are dropped.
struct TPsdPlaneRow {
    const uint8_t* bytes = nullptr;
    int width = 0;
    int64_t x = 0;
    int64_t y = 0;
};

// ---- Placing (reader side). Channels the colour mode has no use for are
// ignored.

// RGB: ids 0, 1, 2 to red, green, blue, -1 to alpha.
void psdPlaceRgbPlane(CImageTile32& image, const TPsdPlaneRow& row, int channelId);
// Grayscale: id 0 to red, green and blue, -1 to alpha.
void psdPlaceGrayAlphaPlane(CImageTile32& image, const TPsdPlaneRow& row, int channelId);
// Grayscale without transparency: the pixel becomes opaque grey.
void psdPlaceGrayPlane(CImageTile32& image, const TPsdPlaneRow& row);
// Indexed: id 0 through the 768-byte palette (256 red, 256 green, 256 blue
// entries) to red, green and blue; -1 to alpha.
void psdPlaceIndexedPlane(CImageTile32& image, const TPsdPlaneRow& row, int channelId,
                          const uint8_t* palette);
// CMYK, the file's inverted ink values as they stand: 0 (cyan) to the alpha
// position, 1 (magenta) green, 2 (yellow) blue, 3 (black) red, -1 into the
// separate 8-bit transparency image.
void psdPlaceCmykPlane(CImageTile32& image, CImageTile8* alpha, const TPsdPlaneRow& row,
                       int channelId);
// A user-mask row into a layer mask: 0 shown .. 65535 hidden, so the
// stored value is (255 - v) x 257.
void psdPlaceMaskPlane(CImageTile16& mask, const TPsdPlaneRow& row);
// Sets alpha 255 over the rectangle (clipped), for layers that carry no
// transparency channel; colour bytes are placed afterwards.
void psdMakeOpaque(CImageTile32& image, const TRect& rect);

// ---- CMYK to RGB

// The fixed formula on a pixel as the CMYK placer stores it; the result has
// alpha 0, for the caller to set.
uint32_t cmykPixelToRgb(uint32_t stored);
// Every pixel of the rectangle (clipped) converted in place, its alpha taken
// from the transparency image (0 outside it), or 255 without one.
void psdCmykTilesToRgb(CImageTile32& image, const CImageTile8* alpha, const TRect& rect);
// The same through a Little CMS transform (8-bit CMYK ink amounts in,
// 8-bit RGB out); the fixed formula without one.
void psdCmykTilesToRgbManaged(CImageTile32& image, const CImageTile8* alpha, const TRect& rect,
                              void* transform);

// ---- Writing (writer side). Each writes the channel's data after its
// 2-byte compression field (the caller's) and returns the byte count
// written; failures show in the output's flag.

// Fills width bytes of channel row `row` (0 = the rectangle's top) and
// returns true when they are known to be all equal, so that the row is
// packed as a run without looking at it.
using TPsdChannelSource = std::function<bool(int row, uint8_t* bytes)>;

// The generic form: height rows of width bytes, raw, or packed behind a
// table of height counts.
int64_t psdWriteChannelRows(CPsdOutput& out, bool compress, int width, int height,
                            const TPsdChannelSource& source);
// Several planes under one table of channels x height counts, as the merged
// image keeps them. The source gets (channel, row, bytes).
using TPsdPlaneSource = std::function<bool(int channel, int row, uint8_t* bytes)>;
int64_t psdWritePlanes(CPsdOutput& out, bool compress, int width, int height, int channels,
                       const TPsdPlaneSource& source);

// Channel 0..3 (red, green, blue, alpha) of the rectangle; 0 outside.
int64_t psdWriteChannel32(CPsdOutput& out, const CImageTile32& image, int channel, bool compress,
                          int x, int y, int width, int height);
// Channels 0..2 are the colour's bytes everywhere; 3 is the value (0
// outside).
int64_t psdWriteChannel8(CPsdOutput& out, const CImageTile8& image, uint32_t colour, int channel,
                         bool compress, int x, int y, int width, int height);
// Channels 0..2 as above; 3 is 255 where the bit is set, 0 elsewhere.
int64_t psdWriteChannel1(CPsdOutput& out, const CImageTile1& image, uint32_t colour, int channel,
                         bool compress, int x, int y, int width, int height);
// A layer mask (0 shown .. 65535 hidden) as the file's user mask: 255 -
// the 8-bit value; 255 outside.
int64_t psdWriteMaskChannel(CPsdOutput& out, const CImageTile16& mask, bool compress, int x, int y,
                            int width, int height);

} // namespace vemo
