// Flood fill: the connected region around a seed pixel whose pixels match
// the seed, marked in an 8-bit region mask. The reference is only read; the
// bucket fill, the automatic selection and the closed-area fill lasso turn
// the mask into paint or a selection themselves.
//
// Every operation is the same span fill: a queue of seed positions (the
// plain fills take the newest entry first, which keeps them in one part of
// the picture at a time; from a cleared mask the region is the one the
// oldest-first order gives; the fills with permit and gap masks take the
// oldest first); each entry scans its row left and then right while the pixels
// match, queues one entry for every run of matching pixels straight above
// and below the scanned pixels (connectivity is four-way), and paints the
// run into the mask with the fill value. An entry whose mask pixel is
// already set is dropped, which is what ends the fill: the mask is both the
// result and the record of what has been visited.
//
// Matching (tolerance in units of an 8-bit channel): 1-bit pixels must be
// equal; 8-bit values may differ by the tolerance, 16-bit values by 256 times
// it; colours go through colorOutsideTolerance (64-bit colours through its
// 16-bit-channel form). A negative tolerance counts as 0. Transparent
// colours (alpha 0) of a tile reference all read as 0, whatever their
// colour channels hold.
//
// The result mask is a CImageTile8 of at least the reference's size, made by
// the caller and normally cleared to 0; a pixel is in the region when its
// value is not 0. Runs are written with the fill value, which must not be 0
// (a 0 run would mark nothing and the fill would never end).
//
// Limit rectangle (optional): runs never reach a column left of x or at or
// right of x + width, and rows outside y .. y + height - 1 are not filled;
// a seed outside the rectangle fills nothing.
//
// Failure: false when the seed lies outside the reference (nothing
// changed), when the mask is smaller than the reference or the fill value is
// 0 (nothing changed), and when memory for the seed queue, the fill's tile
// or bit tables or a mask tile cannot be had or a reference row cannot be
// read (the mask then holds the runs painted so far). The queue reuses the room of consumed entries, so
// its memory follows the fill's frontier, not the number of seeds pushed.
//
// Threads: every operation runs on the calling thread; nobody may change the
// reference, the masks or the row source while a fill runs.
#pragma once

#include "core/rect.h"
#include "image/image32.h"
#include "image/tile_image.h"

#include <cstdint>

namespace vemo {

// The fill's report; callers zero it (value-initialise) before the call.
struct TFloodFillStats {
    // The region reached the image border: a run touched column 0 or the
    // last column, or a filled row was row 0 or the last row. Stopping at
    // the limit rectangle does not count.
    uint8_t edgeTouched = 0;
    // The fill met a pixel whose permit value is 0 (fills with a permit mask).
    uint8_t blocked = 0;
    // Pixels painted (the sum of the painted run lengths); saturates.
    int32_t count = 0;
    // Pixels painted by the gap phase of floodFillMultiRefMasked; saturates.
    int32_t gapCount = 0;
};

// True when the colours (0xAARRGGBB) do not match under the tolerance: equal
// colours match; otherwise a tolerance of 1 or less asks for equality, alphas
// differing by more than the tolerance do not match, and else both colours
// are laid over opaque white and match when their red, green and blue
// differences add up to at most 3 times the tolerance.
bool colorOutsideTolerance(uint32_t a, uint32_t b, int tolerance);

// The same test on 64-bit colours (four 16-bit channels, blue lowest, alpha
// highest): equality for a tolerance of 1 or less, alphas within 256 times
// the tolerance, channel sum over white within 768 times it.
bool colorOutsideTolerance64(uint64_t a, uint64_t b, int tolerance);

// ---- Fills on a layer's pixels

// (reference, result mask, seed x, seed y, fill value, tolerance, limit
// rectangle or null, stats or null). The 1-bit fill ignores the tolerance.
[[nodiscard]] bool floodFillTile1(const CImageTile1& ref, CImageTile8& mask, int x, int y,
                                  uint8_t value, int tolerance, const TRect* limit,
                                  TFloodFillStats* stats);
[[nodiscard]] bool floodFillTile8(const CImageTile8& ref, CImageTile8& mask, int x, int y,
                                  uint8_t value, int tolerance, const TRect* limit,
                                  TFloodFillStats* stats);
[[nodiscard]] bool floodFillTile16(const CImageTile16& ref, CImageTile8& mask, int x, int y,
                                   uint8_t value, int tolerance, const TRect* limit,
                                   TFloodFillStats* stats);
[[nodiscard]] bool floodFillTile32(const CImageTile32& ref, CImageTile8& mask, int x, int y,
                                   uint8_t value, int tolerance, const TRect* limit,
                                   TFloodFillStats* stats);
[[nodiscard]] bool floodFillTile64(const CImageTile64& ref, CImageTile8& mask, int x, int y,
                                   uint8_t value, int tolerance, const TRect* limit,
                                   TFloodFillStats* stats);

// ---- Fills on the merged image

// Where the merged image comes from: whole rows of 32-bit colours
// (0xAARRGGBB), one at a time. The document hands out the rows of its
// merged-row cache (composed in bands on first use, masked by the selection
// when it was made so); tests and tools use the adapters below.
class CFloodRowSource {
public:
    virtual ~CFloodRowSource() = default;
    virtual int width() const = 0;
    virtual int height() const = 0;
    // Row y, 0 <= y < height(): width() colours, or null when the row cannot
    // be had (a failed fill, never a row of stale or uninitialised pixels).
    // The row belongs to the source and stays valid and unchanged as long as
    // the source lives.
    virtual const uint32_t* row(int y) = 0;
};

// The rows of a plain 32-bit image, read in place. The image must outlive
// the source and stay unchanged.
class CImageRowSource final : public CFloodRowSource {
public:
    explicit CImageRowSource(const CImage32& image) : m_image(image) {}
    int width() const override { return m_image.width; }
    int height() const override { return m_image.height; }
    const uint32_t* row(int y) override;

private:
    const CImage32& m_image;
};

// The rows of a 32-bit tile image, each gathered into a buffer of its own
// the first time it is asked for and kept until the source goes (the tile
// image's scratch rows are not used, so the image stays untouched). A row
// whose buffer cannot be allocated is null. The image must outlive the
// source and stay unchanged.
class CTileRowSource final : public CFloodRowSource {
public:
    explicit CTileRowSource(const CImageTile32& image) : m_image(image) {}
    ~CTileRowSource() override;
    CTileRowSource(const CTileRowSource&) = delete;
    CTileRowSource& operator=(const CTileRowSource&) = delete;
    int width() const override { return m_image.width; }
    int height() const override { return m_image.height; }
    const uint32_t* row(int y) override;

private:
    const CImageTile32& m_image;
    uint32_t** m_rows = nullptr; // owned (imageMalloc), one owned row or null per image row
    bool m_tableFailed = false;
};

// The fill on the merged image: (rows, result mask, seed x, seed y, fill
// value, tolerance, limit rectangle or null, area limit or null). Colours
// are matched as the rows hold them. With an area limit the fill stops, and
// returns false, as soon as the bounding box of the painted runs covers at
// least that many pixels (the mask keeps what was painted). Also false for
// a seed outside the rows' size, or when a row cannot be had. No stats.
[[nodiscard]] bool floodFillDocumentRef(CFloodRowSource& rows, CImageTile8& mask, int x, int y,
                                        uint8_t value, int tolerance, const TRect* limit,
                                        const int64_t* areaLimit);

// ---- Fills with permit and gap masks

// Gap closing on an 8-bit reference matched exactly: (reference, result
// mask, gap mask, permit mask, seed x, seed y, fill value, limit rectangle
// or null, stats or null). The first phase fills like the span fill but
// stops at pixels whose permit value is 0 (setting blocked) and at pixels
// whose gap value is not 0 (remembered); the second phase spreads from the
// remembered pixels through the connected pixels whose gap value is 255.
// Sets edgeTouched, blocked and count.
[[nodiscard]] bool floodFillMultiRef(const CImageTile8& ref, CImageTile8& mask,
                                     const CImageTile8& gap, const CImageTile8& permit, int x,
                                     int y, uint8_t value, const TRect* limit,
                                     TFloodFillStats* stats);

// The fill lasso's fill of a 1-bit reference inside a permit mask: (seed x,
// seed y, reference, result mask, permit mask, fill value, an integer the
// fill does not use, stats or null). Pixels whose permit value is 0, or
// that lie outside the permit mask, are never filled; meeting one, beside a
// run or straight above or below it, sets blocked.
[[nodiscard]] bool floodFillMasked(int x, int y, const CImageTile1& ref, CImageTile8& mask,
                                   const CImageTile8& permit, uint8_t value, int unused,
                                   TFloodFillStats* stats);

// floodFillMasked that also stops at the set pixels of a 1-bit gap mask and,
// when nothing blocked the first phase, then fills the connected gap pixels
// beyond them (their count in gapCount): (seed x, seed y, reference, result
// mask, permit mask, gap mask, fill value, an unused integer, stats or null).
[[nodiscard]] bool floodFillMultiRefMasked(int x, int y, const CImageTile1& ref,
                                           CImageTile8& mask, const CImageTile8& permit,
                                           const CImageTile1& gap, uint8_t value, int unused,
                                           TFloodFillStats* stats);

} // namespace vemo
