// A rotated, scaled and optionally mirrored view of one 32-bit image drawn
// into a rectangle of another, worked backwards: every destination pixel
// finds its source position in 16.16 fixed point by stepping two constant
// vectors, then takes the nearest source pixel or a bilinear mix of four.
//
// angle in radians; scale is destination pixels per source pixel; (cx, cy)
// is the source point that the centre of the destination image shows; the
// mirror pair, when given, holds the factors (mx, my), each +1 or -1.
//
// Nearest sampling leaves destination pixels whose source lies outside as
// they were; bilinear sampling writes them transparent black, copies a
// pixel whose four neighbours are equal (alpha included) and otherwise
// writes an opaque mix. A scale of 0, or a rectangle wholly outside the
// destination, draws nothing.
//
// Threads: the Parallel forms cut the rows into one band per worker of the
// parallel-for; each band writes only its own rows and reads the source.
// The result does not depend on the worker count.
#pragma once

#include "image/image32.h"

namespace vemo {

void drawImageRotated(CImage32& destination, const CImage32& source, double angle, double scale,
                      bool bilinear, const double* mirror, int x, int y, int width, int height,
                      int cx, int cy);
void drawImageRotatedFull(CImage32& destination, const CImage32& source, double angle,
                          double scale, bool bilinear, const double* mirror, int cx, int cy);
void drawImageRotatedParallel(CImage32& destination, const CImage32& source, double angle,
                              double scale, bool bilinear, const double* mirror, int x, int y,
                              int width, int height, int cx, int cy);
void drawImageRotatedParallelFull(CImage32& destination, const CImage32& source, double angle,
                                  double scale, bool bilinear, const double* mirror, int cx,
                                  int cy);

// One band of drawImageRotatedParallel: the rows from the clipped top plus
// bandIndex x rowsPerBand, at most rowsPerBand of them.
struct TRotateJob {
    CImage32* destination = nullptr;
    const CImage32* source = nullptr;
    int rowsPerBand = 0;
    int bandIndex = 0;
    double angle = 0.0;
    double scale = 0.0;
    bool bilinear = false;
    const double* mirror = nullptr; // the caller's pair, or null
    int x = 0, y = 0, width = 0, height = 0; // the requested rectangle
    int cx = 0, cy = 0;
};

// Parallel-for task body: param is a TParallelFuncParam whose item is a
// TRotateJob.
void drawImageRotatedWorker(void* param);

} // namespace vemo
