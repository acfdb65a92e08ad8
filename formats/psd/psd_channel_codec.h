// Between PSD channel data and tile images: decoded channel rows placed into
// a layer's pixels for each colour mode, channel rows of a tile image
// written out (raw or PackBits with the byte-count table patched in
// afterwards), and the CMYK to RGB conversions.
//
// Placing works a row at a time straight on the tiles, as loading the row,
// changing it and storing it back would (a segment that comes out blank over
// a position without content stays absent), so no channel is ever held
// whole and tiles appear only where content arrives. The writers' streaming
// forms read through scratch row 0 and are single-threaded. On the writer
// side, besides the streaming channel writers, rows can be packed into
// memory (CPsdPackedRows) by several tasks at once, each packing its own
// strip of rows, and written afterwards in file order.
//
// 32-bit pixels are 0xAARRGGBB with straight alpha; the byte of channel 0
// (red) is bits 16..23, 1 (green) 8..15, 2 (blue) 0..7, 3 or -1 (alpha)
// 24..31.
#pragma once

#include "core/rect.h"
#include "formats/psd/psd_output.h"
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
// The merged image: its cyan, magenta, yellow and black planes placed by
// psdPlaceCmykPlane's rule (cyan in the alpha position, magenta green, yellow
// blue, black red) become RGB over the rectangle (clipped) with alpha 255,
// by the fixed formula or, with a transform, through it.
void psdCmykPlanesToRgb(CImageTile32& image, const TRect& rect);
void psdCmykPlanesToRgbManaged(CImageTile32& image, const TRect& rect, void* transform);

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

// ---- Packing in memory (writer side)

// Rows of one channel packed (or kept raw) in memory: the big-endian table
// of their byte counts and the rows back to back. A channel is written as
// one of these, or as several strips of consecutive rows in order: first
// every strip's table, then every strip's rows. Growth failures are kept in
// a sticky flag rather than thrown; a failed object ignores further rows.
class CPsdPackedRows {
public:
    CPsdPackedRows() = default;
    ~CPsdPackedRows();
    CPsdPackedRows(CPsdPackedRows&& other) noexcept;
    CPsdPackedRows& operator=(CPsdPackedRows&& other) noexcept;
    CPsdPackedRows(const CPsdPackedRows&) = delete;
    CPsdPackedRows& operator=(const CPsdPackedRows&) = delete;

    // Empties the rows and chooses packed (compress) or raw rows; keeps the
    // storage. rowsHint rows of width bytes are made room for.
    void reset(bool compress, int rowsHint = 0, int width = 0);
    // Appends a row of width bytes: packed, or packed as a run without
    // looking further than its first byte when the caller knows it is
    // constant; raw rows are copied.
    void addRow(const uint8_t* bytes, int width, bool constant = false);
    // Appends a row of width copies of value.
    void addRun(int width, uint8_t value);

    bool compressed() const { return m_compress; }
    int rows() const { return m_rows; }
    bool failed() const { return m_failed; }
    // The table: 2 bytes a row, empty for raw rows.
    const uint8_t* table() const { return m_table; }
    size_t tableSize() const { return m_tableSize; }
    // The rows' bytes.
    const uint8_t* data() const { return m_data; }
    size_t dataSize() const { return m_dataSize; }

private:
    // Room for `more` bytes past `size` in *buffer (capacity *capacity).
    bool reserve(uint8_t*& buffer, size_t& capacity, size_t size, size_t more);
    void addCount(size_t count);
    void release();

    bool m_compress = true;
    bool m_failed = false;
    int m_rows = 0;
    uint8_t* m_table = nullptr; // malloc'ed, owned
    size_t m_tableSize = 0;
    size_t m_tableCapacity = 0;
    uint8_t* m_data = nullptr; // malloc'ed, owned
    size_t m_dataSize = 0;
    size_t m_dataCapacity = 0;
};

// The strips of one channel written as the file keeps them: every table in
// order, then every strip's rows (the parts are the caller's; null entries
// are skipped). Returns the bytes written; failures show in the output's
// flag.
int64_t psdWritePackedRows(CPsdOutput& out, const CPsdPackedRows* const* parts, size_t count);

// Pixels [x, x + width) of row y of the image read straight from its tiles
// and split into four channel rows of width bytes: planes[0] red, [1]
// green, [2] blue, [3] alpha; 0 outside the image. Safe on several threads
// at once (no scratch row is used). True when the row is known to be one
// pixel value throughout (every byte of each plane is its first byte).
bool psdSplitRow32(const CImageTile32& image, int x, int y, int width, uint8_t* const planes[4]);
// The same split of width plain pixels.
void psdSplitPixels32(const uint32_t* pixels, int width, uint8_t* const planes[4]);
// Row y of a layer mask over [x, x + width) as the file's user-mask bytes
// (255 - the 8-bit value, 255 outside), read through scratch row `slot`
// (0..15, one per concurrent task). True when the row is known to be
// constant (it lies outside the mask).
bool psdMaskRow(const CImageTile16& mask, int x, int y, int width, uint8_t* bytes, int slot);

} // namespace vemo
