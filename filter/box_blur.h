// Box blur passes: a moving-window average of radius r along the rows or the
// columns of a tile image, the building block of the large-radius Gaussian
// blur (three passes per axis approximate the Gaussian).
//
// One pass reads a line of the source and writes the same line of the
// destination (images of the same size and pixel type; the blur ping-pongs
// between two of them). The part of the line written is [start, end), the
// work rectangle's extent clamped into [0, L) (L the line length). The output
// at i is the mean over [i - r, i + r] cut to [start, end): the window
// shrinks at the ends of the range and is never padded, and nothing outside
// the range contributes. Colour pixels take alpha-weighted means (see
// line_windows.h); 8- and 16-bit pixels plain means.
//
// Before averaging a pass reads [start - r, end + r] (cut to the line); when
// all of it is 0 it writes 0 over [start, end) without averaging (only where
// something is not 0 already), so empty areas cost one read per pixel and
// create no tiles. Writes follow CImageTile::setPixel: outputs equal to an
// absent tile's fill value create nothing.
//
// Scratch buffers: one entry per line position (L pixels), indexed by the
// absolute position; the caller of a single-line pass provides it. The
// drivers average 16 neighbouring lines side by side (tile_lines.h) and
// allocate 16 entries per position, once per call or per worker.
//
// Threads: the serial drivers and the 8- and 16-bit drivers run on the
// calling thread. The parallel drivers spread lines over worker threads;
// before calling them the caller gives a tile buffer to every tile of both
// images that the clamped work rectangle touches, so that workers only write
// into existing tiles (and so take no lock). Progress answers are ignored:
// the passes cannot be cancelled.
#pragma once

#include "filter/filter_scope.h"
#include "image/tile_image.h"

#include <cstdint>

namespace vemo {

// ---- One pass over one line (line index, start, end, r, L, scratch of L
// entries, source, destination). Nothing happens for a null scratch or
// L <= 0.

void boxBlurRowTile32(int y, int start, int end, int r, int length, uint32_t* scratch,
                      const CImageTile32& source, CImageTile32& destination);
void boxBlurColumnTile32(int x, int start, int end, int r, int length, uint32_t* scratch,
                         const CImageTile32& source, CImageTile32& destination);
void boxBlurRowTile64(int y, int start, int end, int r, int length, uint64_t* scratch,
                      const CImageTile64& source, CImageTile64& destination);
void boxBlurColumnTile64(int x, int start, int end, int r, int length, uint64_t* scratch,
                         const CImageTile64& source, CImageTile64& destination);
void boxBlurRowTile8(int y, int start, int end, int r, int length, uint8_t* scratch,
                     const CImageTile8& source, CImageTile8& destination);
void boxBlurColumnTile8(int x, int start, int end, int r, int length, uint8_t* scratch,
                        const CImageTile8& source, CImageTile8& destination);
void boxBlurRowTile16(int y, int start, int end, int r, int length, uint16_t* scratch,
                      const CImageTile16& source, CImageTile16& destination);
void boxBlurColumnTile16(int x, int start, int end, int r, int length, uint16_t* scratch,
                         const CImageTile16& source, CImageTile16& destination);

// ---- Drivers over the scope's work rectangle (clamped to B, or to the
// source). All return false when a scratch buffer could not be allocated
// (the lines it was meant for are then left unprocessed) or when outputs
// were dropped because a tile could not be created; else true.

// For every line: passes B to A, A to B, B to A. The result is in A; B holds
// the second pass. Rows report phase * 50 + share of rows * 50 per cent on
// rows that are multiples of 100; columns the same by columns.
bool tripleBoxBlurRowsTile32(const TFilterScope& scope, CImageTile32& a, CImageTile32& b, int r,
                             int phase);
bool tripleBoxBlurColumnsTile32(const TFilterScope& scope, CImageTile32& a, CImageTile32& b,
                                int r, int phase);
bool tripleBoxBlurRowsTile64(const TFilterScope& scope, CImageTile64& a, CImageTile64& b, int r,
                             int phase);
bool tripleBoxBlurColumnsTile64(const TFilterScope& scope, CImageTile64& a, CImageTile64& b,
                                int r, int phase);

// The same result with the lines spread over clampWorkerCount(lines / 256)
// workers; with a single worker the serial driver runs instead (its progress
// reports included). The parallel form reports nothing itself.
bool tripleBoxBlurRowsTile32Parallel(const TFilterScope& scope, CImageTile32& a, CImageTile32& b,
                                     int r, int phase);
bool tripleBoxBlurColumnsTile32Parallel(const TFilterScope& scope, CImageTile32& a,
                                        CImageTile32& b, int r, int phase);
bool tripleBoxBlurRowsTile64Parallel(const TFilterScope& scope, CImageTile64& a, CImageTile64& b,
                                     int r, int phase);
bool tripleBoxBlurColumnsTile64Parallel(const TFilterScope& scope, CImageTile64& a,
                                        CImageTile64& b, int r, int phase);

// One pass source to destination over every line; progress pass * 16 +
// share * 100 / 6 per cent on lines that are multiples of 10.
bool boxBlurRowsTile8(const TFilterScope& scope, CImageTile8& destination,
                      const CImageTile8& source, int r, int pass);
bool boxBlurColumnsTile8(const TFilterScope& scope, CImageTile8& destination,
                         const CImageTile8& source, int r, int pass);
bool boxBlurRowsTile16(const TFilterScope& scope, CImageTile16& destination,
                       const CImageTile16& source, int r, int pass);
bool boxBlurColumnsTile16(const TFilterScope& scope, CImageTile16& destination,
                          const CImageTile16& source, int r, int pass);

// ---- The work item of a parallel phase and its workers

// All items of one phase are alike; each worker picks its lines by its
// position k in the batch of N, in blocks of 16 neighbouring lines (which
// share tile rows and cache lines): blocks k, k + N, k + 2N, ... of the
// range. The images are not owned.
template <class Tile>
struct TBoxBlurLineJob {
    int firstLine = 0;
    int lineCount = 0;
    int start = 0;
    int end = 0;
    int radius = 0;
    int lineLength = 0;
    Tile* source = nullptr;      // read by the first of the three passes
    Tile* destination = nullptr; // written by the first pass; holds the result
    bool failed = false;         // set by the worker when its scratch could not be had
    bool dropped = false;        // set when outputs were lost to a tile that could not be made
};

// Parallel-for workers (param: TParallelFuncParam whose item is the job):
// A 32-bit rows, B 64-bit rows, C 32-bit columns, D 64-bit columns. Each
// allocates its own scratch line and runs the three passes source to
// destination, destination to source, source to destination on its lines.
// A worker whose scratch cannot be had does nothing and sets `failed`; the
// driver then does its lines on the calling thread.
void blurPassWorkerA(void* param);
void blurPassWorkerB(void* param);
void blurPassWorkerC(void* param);
void blurPassWorkerD(void* param);

} // namespace vemo
