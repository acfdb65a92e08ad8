// Copies between two tile images of the same pixel type, tile by tile rather
// than row by row: a whole image (copyFrom), a whole image moved by whole
// tiles (copyTilesAt), the pixels inside a rectangle (copyRect) and every
// tile a rectangle touches (copyTilesInRect). Working on tiles keeps uniform
// tiles uniform: an absent source tile arrives as one fill value, a present
// one with one image copy. The scratch rows are not used.
//
// Copying a present tile means giving the destination's tile at that
// position the source tile's pixels, or a new tile holding them
// (CImageTile::copyIntoTile); when no tile can be had the position keeps its
// fill value and the copy lacks that tile's pixels. Outside the source's grid
// the source counts as absent with its defaultFill. The destination's
// defaultFill never changes.
//
// The grid copy itself (CImageTile::copyGridFrom) lives with the class, so
// that the copy constructor and copyFrom share it.
//
// Also here: the whole-grid exchange and content copy by positions with
// content (swapTiles, copyContentTiles), and 1- and 8-bit grids turned into
// 32-bit ones tile by tile (convertTileImage1To32, convertTileImage8To32).
//
// No locks: neither image may be changed by another thread meanwhile.
#pragma once

#include "core/parallel_for.h"
#include "core/rect.h"
#include "image/tile_image.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace vemo {

namespace tile_copy_detail {

template <class T>
void fillPiece(T& tile, const TRect& r, typename CImageTile<T, 128>::Pixel v)
{
    (void)tile.fillRect(r.x, r.y, r.width, r.height, v);
}
// A 1-bit fill value is its bit 0, as everywhere else in the tile image.
inline void fillPiece(CImage1& tile, const TRect& r, uint8_t v)
{
    (void)tile.fillRect(r.x, r.y, r.width, r.height, v & 1);
}

// The source's pixels at (c, r) into the destination position, which ends up
// with the source's fill value there. The position lies inside dst's grid.
template <class T>
void copyTileInto(CImageTile<T, 128>& dst, int c, int r, const CImageTile<T, 128>& src,
                  int sc, int sr)
{
    const T* from = src.tile(sc, sr);
    const typename CImageTile<T, 128>::Pixel f = src.fillValue(sc, sr);
    if (!from) {
        dst.setTileUniform(c, r, f);
        return;
    }
    (void)dst.copyIntoTile(c, r, *from);
    dst.setFillValue(c, r, f);
}

// The cells a rectangle touches, cut to the grid: [c0, c1) by [r0, r1).
template <class T>
bool cellRange(const CImageTile<T, 128>& im, const TRect& rect, int& c0, int& c1, int& r0, int& r1)
{
    TRect cells = rect;
    cells.toCells(128);
    const int64_t x1 = int64_t(cells.x) + cells.width, y1 = int64_t(cells.y) + cells.height;
    c0 = cells.x < 0 ? 0 : cells.x;
    r0 = cells.y < 0 ? 0 : cells.y;
    c1 = int(x1 > im.cols ? im.cols : (x1 < 0 ? 0 : x1));
    r1 = int(y1 > im.rows ? im.rows : (y1 < 0 ? 0 : y1));
    return c0 < c1 && r0 < r1;
}

} // namespace tile_copy_detail

// dst becomes a copy of src, size included: src's tiles (as separate copies)
// and fill values; dst's own defaultFill stays. False when the resize fails
// (dst is then the empty image) or a tile could not be had (dst then lacks
// that tile's pixels, reading as src's fill value there). Copying an image
// onto itself changes nothing.
template <class T>
[[nodiscard]] bool copyFrom(CImageTile<T, 128>& dst, const CImageTile<T, 128>& src)
{
    if (&dst == &src)
        return true;
    if (!dst.resize(src.width, src.height))
        return false;
    return dst.copyGridFrom(src);
}

// copyFrom with the tiles copied on the parallel-for when there are many of
// them: a canvas-sized copy is mostly page faults and memory traffic, which
// several cores share out. Small grids are copied on the calling thread.
template <class T>
[[nodiscard]] bool copyFromParallel(CImageTile<T, 128>& dst, const CImageTile<T, 128>& src)
{
    constexpr size_t kTilesPerTask = 64;
    if (&dst == &src)
        return true;
    if (src.tileCount < 4 * kTilesPerTask || !isMultiThreadEnabled())
        return copyFrom(dst, src);
    if (!dst.resize(src.width, src.height))
        return false;
    struct TRange {
        CImageTile<T, 128>* dst;
        const CImageTile<T, 128>* src;
        size_t first, last;
        bool ok;
    };
    std::vector<TRange> ranges;
    for (size_t i = 0; i < src.tileCount; i += kTilesPerTask)
        ranges.push_back({&dst, &src, i, std::min(src.tileCount, i + kTilesPerTask), true});
    std::vector<void*> items;
    for (TRange& r : ranges)
        items.push_back(&r);
    TParallelJob job([](void* p) {
        int slot = 0, batch = 0, id = 0;
        auto* r = static_cast<TRange*>(static_cast<TParallelFuncParam*>(p)->get(slot, batch, id));
        r->ok = r->dst->copyGridRangeFrom(*r->src, r->first, r->last);
    });
    parallelFor(&job, items);
    bool ok = true;
    for (const TRange& r : ranges)
        ok = ok && r.ok;
    return ok;
}

// dst is emptied and receives src's tiles and fill values with src's tile
// (0, 0) at dst's tile (x / 128, y / 128), the division rounding towards
// zero: the copy is tile-aligned whatever remainder x and y have. Tiles that
// fall outside dst's grid are dropped; dst's size stays.
template <class T>
void copyTilesAt(CImageTile<T, 128>& dst, int x, int y, const CImageTile<T, 128>& src)
{
    if (&dst == &src) {
        // Emptying dst would empty the source: move a copy instead.
        CImageTile<T, 128> copy;
        if (copyFrom(copy, src))
            copyTilesAt(dst, x, y, copy);
        return;
    }
    dst.clear();
    const int64_t ox = x / 128, oy = y / 128;
    for (int j = 0; j < src.rows; ++j) {
        const int64_t r = oy + j;
        if (r < 0 || r >= dst.rows)
            continue;
        for (int i = 0; i < src.cols; ++i) {
            const int64_t c = ox + i;
            if (c < 0 || c >= dst.cols)
                continue;
            tile_copy_detail::copyTileInto(dst, int(c), int(r), src, i, j);
        }
    }
}

// Copies the pixels of src inside rect into dst; nothing unless both images
// have the same width and height. Every touched cell ends up holding src's
// pixels inside rect, and dst's tile there exists afterwards, except where
// both images are absent with equal fill values over a whole-tile piece.
template <class T>
void copyRect(CImageTile<T, 128>& dst, const CImageTile<T, 128>& src, const TRect& rect)
{
    if (&dst == &src || dst.width != src.width || dst.height != src.height)
        return;
    int c0 = 0, c1 = 0, r0 = 0, r1 = 0;
    if (!tile_copy_detail::cellRange(dst, rect, c0, c1, r0, r1))
        return;
    for (int r = r0; r < r1; ++r)
        for (int c = c0; c < c1; ++c) {
            const TRect square(c * 128, r * 128, 128, 128);
            const TRect piece(intersectRects(square, rect), -c * 128, -r * 128);
            if (piece.width <= 0 || piece.height <= 0)
                continue;
            const T* from = src.tile(c, r);
            const typename CImageTile<T, 128>::Pixel s = src.fillValue(c, r);
            if (piece.width == 128 && piece.height == 128 && !from && !dst.tile(c, r)) {
                if (s == dst.fillValue(c, r))
                    continue;
                dst.setTileUniform(c, r, s);
            }
            T* to = dst.getOrCreateTileChecked(c, r);
            if (!to)
                continue;
            if (from)
                (void)to->pasteRect(*from, piece);
            else
                tile_copy_detail::fillPiece(*to, piece, s);
        }
}

// Replaces every tile that *rect touches by src's tile at the same position:
// a present one is copied (dst's fill value there stays), an absent one
// leaves dst absent with src's fill value. Whole tiles, so also the pixels
// of a touched tile outside the rectangle. Nothing for a null pointer, the
// all-zero rectangle, or images of different sizes.
template <class T>
void copyTilesInRect(CImageTile<T, 128>& dst, const CImageTile<T, 128>& src, const TRect* rect)
{
    if (!rect || rect->isNull() || &dst == &src || dst.width != src.width
        || dst.height != src.height)
        return;
    int c0 = 0, c1 = 0, r0 = 0, r1 = 0;
    if (!tile_copy_detail::cellRange(dst, *rect, c0, c1, r0, r1))
        return;
    for (int r = r0; r < r1; ++r)
        for (int c = c0; c < c1; ++c) {
            if (const T* from = src.tile(c, r)) {
                (void)dst.copyIntoTile(c, r, *from);
            } else {
                dst.setTileUniform(c, r, src.fillValue(c, r));
            }
        }
}

// At every position where second has content (a tile, or a fill value
// other than its defaultFill), row by row: both images get a tile there
// (made from their fill value when absent) and the two tiles trade pixels.
// Each position keeps its own fill values; positions where only first has
// content stay as they are. A position whose tile cannot be had is skipped.
// Nothing for grids of different sizes. Neither image is compacted.
template <class T>
void swapTiles(CImageTile<T, 128>& first, CImageTile<T, 128>& second)
{
    if (&first == &second || first.width != second.width || first.height != second.height)
        return;
    for (int r = 0; r < second.rows; ++r)
        for (int c = 0; c < second.cols; ++c) {
            if (!second.hasContentAt(second.cellIndex(c, r)))
                continue;
            if (!first.getOrCreateTile(c, r) || !second.getOrCreateTile(c, r))
                continue;
            // Whole tiles change hands; no pixel is copied.
            T* a = first.takeTile(c, r);
            T* b = second.takeTile(c, r);
            (void)first.adoptTile(c, r, b);
            (void)second.adoptTile(c, r, a);
        }
}

// At every position where src has content, dst's tile (made when absent)
// takes src's pixels there: its tile, or its fill value over the whole tile.
// dst's fill values and its other positions stay; src is not changed. A
// position whose tile cannot be had is skipped. Nothing for grids of
// different sizes.
template <class T>
void copyContentTiles(CImageTile<T, 128>& dst, const CImageTile<T, 128>& src)
{
    if (&dst == &src || dst.width != src.width || dst.height != src.height)
        return;
    for (int r = 0; r < src.rows; ++r)
        for (int c = 0; c < src.cols; ++c) {
            if (!src.hasContentAt(src.cellIndex(c, r)))
                continue;
            if (const T* from = src.tile(c, r)) {
                (void)dst.copyIntoTile(c, r, *from);
            } else if (T* to = dst.getOrCreateTile(c, r)) {
                tile_copy_detail::fillPiece(*to, TRect(0, 0, 128, 128), src.fillValue(c, r));
            }
        }
}

// The grid as 32-bit pixels in dst: a set bit becomes opaque black
// (0xFF000000), a clear one 0; an 8-bit value v becomes black with alpha v.
// Positions without a tile and with fill value 0 leave dst without a tile
// there (its fill value back to its defaultFill); every other position gets
// a whole tile, never compacted into a fill value. False, nothing changed,
// when the sizes differ; a position whose tile cannot be had is skipped.
[[nodiscard]] bool convertTileImage1To32(CImageTile<CImage32, 128>& dst, const CImageTile<CImage1, 128>& src);
[[nodiscard]] bool convertTileImage8To32(CImageTile<CImage32, 128>& dst, const CImageTile<CImage8, 128>& src);

} // namespace vemo
