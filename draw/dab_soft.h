// Soft dabs into tile images, cell by cell: the dabs of the soft and mixing
// brushes on 8-, 16- and 64-bit tile images. Every 128 by 128 cell under the
// dab's bounds is classified on the calling thread: cells the dab misses are
// left alone; a cell wholly inside a hard dab becomes a uniform cell (its
// tile dropped) when that gives exactly what painting it would, or is
// filled whole through a job when the opacity is partial over content;
// every other cell it reaches gets its tile (created from its fill value)
// and is drawn by the plain-image dab of its depth. From 16 such cells on
// the cells are drawn at the same time on the parallel-for, each job
// writing only its own cell; the tiles all exist before the first job
// starts, and one kernel table serves every cell.
//
// The selection mask is read cell for cell at the target's own cell
// position (the context's mask offset is not applied here); a mask cell
// without a tile and with value 0 keeps its target cell untouched.
//
// Also here: a hard round dab into a plain 1-bit image, which the tone
// patterns draw their dots with.
#pragma once

#include "core/rect.h"
#include "draw/dab_geometry.h"
#include "draw/dab_image.h"
#include "draw/dab_paint.h"
#include "image/image1.h"
#include "image/tile_image.h"

#include <cstdint>

namespace vemo {

// What one Rect call did. Every call clears it first and sets `parallel`;
// the rest is diagnostics.
struct TSoftDabWork {
    bool parallel = false;    // cells may go to the parallel-for (set on entry)
    bool ranParallel = false; // they did (16 or more listed cells)
    int cellsTouched = 0;     // cells under the dab's bounds
    int cellsLeft = 0;        // cells the dab misses
    int cellsDrawn = 0;       // cells handed to the plain-image dab
    int cellsFilled = 0;      // cells made uniform
    int workers = 0;          // the worker count when the cells were listed
    int64_t classifyMs = 0;   // elapsedMs spent classifying
    int64_t kernelMs = 0;     // building the kernel table
    int64_t drawMs = 0;       // drawing the listed cells
    TRect touched;            // the dab's bounds clipped to the image; null when none
};

// ---- Rect forms: true when the dab's bounds clipped to the image were not
// empty; false, with nothing touched, for a radius of 0 or less, one above
// kMaxDabRadius, a centre or radius that is not a number, or bounds outside
// the image. The work record is the caller's.

bool drawSoftDabTile8Rect(const TDabPaint8& paint, CImageTile8& image, const TDabPoint& dab,
                          const TDabTarget& target, TSoftDabWork& work);
bool drawSoftDabTile16Rect(const TDabPaint16& paint, CImageTile16& image, const TDabPoint& dab,
                           const TDabTarget& target, TSoftDabWork& work);
// On 64-bit tiles a cell inside the dab is made uniform only in paint mode
// with an opaque colour or over a blank cell: clone and displacement dabs
// and translucent colours over content are drawn pixel by pixel.
bool drawSoftDabTile64Rect(const TDabPaint64& paint, CImageTile64& image, const TDabPoint& dab,
                           const TDabTarget& target, TSoftDabWork& work);

// ---- The same with a work record of their own.

bool drawSoftDabTile8(const TDabPaint8& paint, CImageTile8& image, const TDabPoint& dab,
                      const TDabTarget& target);
bool drawSoftDabTile16(const TDabPaint16& paint, CImageTile16& image, const TDabPoint& dab,
                       const TDabTarget& target);
bool drawSoftDabTile64(const TDabPaint64& paint, CImageTile64& image, const TDabPoint& dab,
                       const TDabTarget& target);

// A hard round dab into a plain 1-bit image: the pixels the dab covers get
// bit 0 of the paint value; rim pixels are sub-sampled (subdivisions per
// side, spaced by the steps) and set when more than half their samples lie
// inside. No mask, soft table, noise, opacity or texture. False for a radius
// of 0 or less (or above kMaxDabRadius, or not a number) or bounds outside
// the image.
bool stampDabImage1(const TDabPaint8& paint, CImage1& image, const TDabPoint& dab);

} // namespace vemo
