// Whole-image right-angle turns and flips of tile images, and flips inside a
// rectangle.
//
// Every pixel is read from a temporary tile-level copy and written to its new
// place through the tile write rule (CImageTile::setPixel: an absent tile
// stays absent where the value equals its fill value), so the result is
// exact for any size, partial edge tiles included. Source cells that hold no
// tile and a zero fill cost nothing. The result is not compacted: callers
// that want uniform tiles back run compact themselves.
//
// Whole-image forms: mirror (left-right), flip (upside down) and 180 degrees
// keep the size and start the destination from the image's default fill;
// the quarter turns exchange width and height (a square keeps its default
// fill, a new size starts from 0). When the temporary cannot be had the image
// is left unchanged.
//
// The From workers take an empty temporary of the caller's that they fill;
// the caller frees it afterwards. Progress reports after each source tile row
// (done, total rows); the answer is ignored, so nothing here can be
// cancelled.
//
// Inside a rectangle: the rectangle is first clipped to the image, so pixels
// outside the image are never moved into it. Flips inside a rectangle report
// once per column, mirrors once per row.
//
// Threads: the calling thread only; nobody else may use the image meanwhile.
#pragma once

#include "core/progress.h"
#include "core/rect.h"
#include "image/tile_image.h"

namespace vemo {

void mirrorTile1(CImageTile1& image, TProgressFunc progress);
void mirrorTile8(CImageTile8& image, TProgressFunc progress);
void mirrorTile16(CImageTile16& image, TProgressFunc progress);
void mirrorTile32(CImageTile32& image, TProgressFunc progress);
void mirrorTile64(CImageTile64& image, TProgressFunc progress);

void flipTile1(CImageTile1& image, TProgressFunc progress);
void flipTile8(CImageTile8& image, TProgressFunc progress);
void flipTile16(CImageTile16& image, TProgressFunc progress);
void flipTile32(CImageTile32& image, TProgressFunc progress);
void flipTile64(CImageTile64& image, TProgressFunc progress);

void rotate180Tile1(CImageTile1& image, TProgressFunc progress);
void rotate180Tile8(CImageTile8& image, TProgressFunc progress);
void rotate180Tile16(CImageTile16& image, TProgressFunc progress);
void rotate180Tile32(CImageTile32& image, TProgressFunc progress);
void rotate180Tile64(CImageTile64& image, TProgressFunc progress);
void rotate180Tile1From(CImageTile1& image, CImageTile1& temporary, TProgressFunc progress);
void rotate180Tile8From(CImageTile8& image, CImageTile8& temporary, TProgressFunc progress);
void rotate180Tile16From(CImageTile16& image, CImageTile16& temporary, TProgressFunc progress);
void rotate180Tile32From(CImageTile32& image, CImageTile32& temporary, TProgressFunc progress);
void rotate180Tile64From(CImageTile64& image, CImageTile64& temporary, TProgressFunc progress);

// Counter-clockwise: (x, y) goes to (y, W - 1 - x).
void rotateLeftTile1(CImageTile1& image, TProgressFunc progress);
void rotateLeftTile8(CImageTile8& image, TProgressFunc progress);
void rotateLeftTile16(CImageTile16& image, TProgressFunc progress);
void rotateLeftTile32(CImageTile32& image, TProgressFunc progress);
void rotateLeftTile64(CImageTile64& image, TProgressFunc progress);
void rotateLeftTile1From(CImageTile1& image, CImageTile1& temporary, TProgressFunc progress);
void rotateLeftTile8From(CImageTile8& image, CImageTile8& temporary, TProgressFunc progress);
void rotateLeftTile16From(CImageTile16& image, CImageTile16& temporary, TProgressFunc progress);
void rotateLeftTile32From(CImageTile32& image, CImageTile32& temporary, TProgressFunc progress);
void rotateLeftTile64From(CImageTile64& image, CImageTile64& temporary, TProgressFunc progress);

// Clockwise: (x, y) goes to (H - 1 - y, x).
void rotateRightTile1(CImageTile1& image, TProgressFunc progress);
void rotateRightTile8(CImageTile8& image, TProgressFunc progress);
void rotateRightTile16(CImageTile16& image, TProgressFunc progress);
void rotateRightTile32(CImageTile32& image, TProgressFunc progress);
void rotateRightTile64(CImageTile64& image, TProgressFunc progress);
void rotateRightTile1From(CImageTile1& image, CImageTile1& temporary, TProgressFunc progress);
void rotateRightTile8From(CImageTile8& image, CImageTile8& temporary, TProgressFunc progress);
void rotateRightTile16From(CImageTile16& image, CImageTile16& temporary, TProgressFunc progress);
void rotateRightTile32From(CImageTile32& image, CImageTile32& temporary, TProgressFunc progress);
void rotateRightTile64From(CImageTile64& image, CImageTile64& temporary, TProgressFunc progress);

// Upside down inside rect.
void flipRectTile1(CImageTile1& image, const TRect& rect, TProgressFunc progress);
void flipRectTile8(CImageTile8& image, const TRect& rect, TProgressFunc progress);
void flipRectTile16(CImageTile16& image, const TRect& rect, TProgressFunc progress);
void flipRectTile32(CImageTile32& image, const TRect& rect, TProgressFunc progress);
void flipRectTile64(CImageTile64& image, const TRect& rect, TProgressFunc progress);
void flipTile1Whole(CImageTile1& image, TProgressFunc progress);
void flipTile8Whole(CImageTile8& image, TProgressFunc progress);
void flipTile32Whole(CImageTile32& image, TProgressFunc progress);
void flipTile64Whole(CImageTile64& image, TProgressFunc progress);

// Left-right inside rect.
void mirrorRectTile1(CImageTile1& image, const TRect& rect, TProgressFunc progress);
void mirrorRectTile8(CImageTile8& image, const TRect& rect, TProgressFunc progress);
void mirrorRectTile16(CImageTile16& image, const TRect& rect, TProgressFunc progress);
void mirrorRectTile32(CImageTile32& image, const TRect& rect, TProgressFunc progress);
void mirrorRectTile64(CImageTile64& image, const TRect& rect, TProgressFunc progress);
void mirrorTile1Whole(CImageTile1& image, TProgressFunc progress);
void flipHorizontalFull(CImageTile8& image, TProgressFunc progress);

} // namespace vemo
