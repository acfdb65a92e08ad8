// The region one filter call works on, and the merge of a filter's result
// back into the layer through the selection.
//
// A filter command fills one TFilterScope per layer image: the progress
// callback, the selection mask that weights the result, where the image
// lies on that mask, and the work rectangle in the image's own coordinates.
// Every filter then follows the same contract:
//   - clamp workRect to its target and touch no pixel outside it (the scope
//     stores it unclipped; it may start at negative positions or run past
//     the right and bottom edges);
//   - read pixels as CImageTile::getPixel does (fill value for an absent
//     tile, 0 outside the image);
//   - with a mask, compute the unmasked result into a temporary and write it
//     back with the masked copy of its pixel type, or mix each pixel itself;
//   - report through reportProgress / reportProgressCount with `progress`.
//
// Image pixel (x, y) belongs to mask pixel (x + maskOffsetX, y +
// maskOffsetY); a mask position outside the mask counts as not selected.
//
// The scope owns nothing: the mask belongs to the document's selection, the
// callback to the caller. It lives on the caller's stack for one filter
// call; workers may read it concurrently, nobody writes it meanwhile.
#pragma once

#include "core/progress.h"
#include "core/rect.h"
#include "image/tile_image.h"

#include <cstdint>

namespace vemo {

struct TFilterScope {
    TProgressFunc progress = nullptr; // null: no reports
    const CImageTile8* mask = nullptr; // null: the whole work rectangle is fully selected
    int32_t maskOffsetX = 0;          // added to an image x to get the mask x
    int32_t maskOffsetY = 0;          // added to an image y to get the mask y
    TRect workRect;                   // image coordinates, not clipped

    TFilterScope() = default;

    // Fills a fresh scope for a selection-limited filter of `target`, an
    // image lying at (offsetX, offsetY) on the selection `selection` (may be
    // null). The selection becomes the mask unless it cannot limit anything:
    // no tile holds pixels and every fill value is the same 0 (nothing
    // selected, which callers treat as no limit) or the same 255 (all
    // selected). Without a mask workRect is the whole target; with one it is
    // the union of the selection's tiles that hold pixels or a non-zero fill
    // value, cut to the selection and moved into target coordinates. Only
    // the target's width and height are read.
    void setupTile32(const CImageTile32& target, int offsetX, int offsetY,
                     const CImageTile8* selection, TProgressFunc progressFunc);
    void setupTile64(const CImageTile64& target, int offsetX, int offsetY,
                     const CImageTile8* selection, TProgressFunc progressFunc);
    void setupTile16(const CImageTile16& target, int offsetX, int offsetY,
                     const CImageTile8* selection, TProgressFunc progressFunc);
    void setupTile8(const CImageTile8& target, int offsetX, int offsetY,
                    const CImageTile8* selection, TProgressFunc progressFunc);

    // The whole target without selection (any tile image or plain image):
    // sets progress and workRect = (0, 0, width, height); mask and offsets
    // keep their values.
    template <class Image>
    void setupWhole(const Image& target, TProgressFunc progressFunc)
    {
        progress = progressFunc;
        workRect.setSize(target.width, target.height);
    }

    // workRect becomes its intersection with rect (null when they do not
    // overlap).
    void intersectWorkRect(const TRect& rect);

    // workRect clamped to a width by height target: columns [x0, x1), rows
    // [y0, y1), each bound inside [0, width] or [0, height]. False when the
    // clamped rectangle is empty.
    bool clampedWorkRect(int width, int height, int& x0, int& y0, int& x1, int& y1) const;

    // The selection value of image pixel (x, y): 0 outside the mask, 255
    // everywhere when there is no mask.
    int maskValueAt(int x, int y) const;

    // maskValueAt for the n pixels from (x, y) rightwards, into out: a
    // segment of the mask at a time rather than a lookup per pixel.
    void maskRow(int x, int y, int n, uint8_t* out) const;

    // What maskValueAt says over the w by h pixels from (x, y) when it says
    // one thing there: 0 (none selected) or 255 (all fully selected, which
    // is the answer without a mask); -1 when the values differ.
    int maskUniformOver(int x, int y, int w, int h) const;

private:
    void setupFor(int width, int height, int offsetX, int offsetY, const CImageTile8* selection,
                  TProgressFunc progressFunc);
};

// Whether a selection mask limits nothing: no tile holds pixels and every
// fill value is 0, or every one is 255. A null or empty mask limits nothing.
bool isSelectionUnrestricted(const CImageTile8* selection);

// The tile range a tile-walking filter visits for rect: first column x / 128
// and first row y / 128 (truncating toward zero), and (size + 127) / 128 + 2
// columns and rows, so that a rectangle off the tile grid is covered too.
// Callers skip the positions outside their target's grid.
void filterTileRange(const TRect& rect, int& firstColumn, int& firstRow, int& columnCount,
                     int& rowCount);

// Writes src into dst through the scope's mask over the work rectangle
// (clamped to src): mask 0 (or outside the mask) keeps the dst pixel, 255
// takes the src pixel, a value m between mixes them by m / 255. Writes follow
// CImageTile::setPixel: a value equal to an absent tile's fill value leaves
// it absent; a tile that cannot be allocated keeps its fill value and the
// pixel is dropped. Without a mask in the scope every pixel counts as fully
// selected (a plain copy of the work rectangle). dst and src have the same
// size in practice; pixels outside dst are skipped.
//
// 8-bit: t = s m + d (255 - m) + 1, result (t + (t >> 8)) >> 8.
// 16-bit: (s m + d (255 - m) + 127) / 255, so equal values stay unchanged.
// 32-bit: per channel with the 8-bit formula; the colour channels take the
// source's where dst is transparent or where both are equal; alpha is always
// mixed.
// 64-bit: the same rules on 16-bit channels with the 16-bit formula.
void maskedCopyTile8(const TFilterScope& scope, CImageTile8& dst, const CImageTile8& src);
void maskedCopyTile16(const TFilterScope& scope, CImageTile16& dst, const CImageTile16& src);
void maskedCopyTile32(const TFilterScope& scope, CImageTile32& dst, const CImageTile32& src);
void maskedCopyTile64(const TFilterScope& scope, CImageTile64& dst, const CImageTile64& src);

// The single-value mixes of the masked copies, for filters that mix each
// pixel themselves. m is 0..255.
uint8_t maskMix8(uint32_t s, uint32_t d, uint32_t m);
uint16_t maskMix16(uint32_t s, uint32_t d, uint32_t m);
uint32_t maskMix32(uint32_t s, uint32_t d, uint32_t m);
uint64_t maskMix64(uint64_t s, uint64_t d, uint32_t m);

} // namespace vemo
