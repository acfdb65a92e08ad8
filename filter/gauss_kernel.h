// Gaussian kernel passes: the small-radius Gaussian blur convolves with a
// true (integer) Gaussian kernel, one pass along every row into a temporary
// tile image and one along every column back.
//
// The kernel of sigma has the half weights w[i] = trunc(exp(-i^2 / (2
// sigma^2)) * 64) for i = 0 .. n, n = trunc(3 sigma); tap t of the full
// kernel (-n .. n) weighs w[|t|]. A pass reads only the line's range
// [start, end) (the work rectangle's extent, clamped), and leaves the taps
// outside it out of every sum, so the range's ends act as image edges.
// Colour pixels take alpha-weighted means (line_windows.h). A line whose
// range holds only zeros gets zeros without any arithmetic.
//
// Everything runs on the calling thread; the progress answers are ignored.
#pragma once

#include "filter/filter_scope.h"
#include "image/image32.h"
#include "image/image64.h"
#include "image/tile_image.h"

#include <cstddef>
#include <cstdint>

namespace vemo {

// The half kernel of sigma: n + 1 weights from imageMalloc, which the caller
// frees with std::free; null (n 0) when the allocation fails. A sigma that
// is not positive and finite gives the identity kernel (n 0, weight 64); n
// stops at the longest image side, beyond which no tap can land.
[[nodiscard]] int* makeGaussKernel(double sigma, int& n);

// One pass over row y (or column x) with the half kernel w[0..n]. The
// scratch line is a plain image at least as wide as the line; the range is
// cut to it. The destination is written with CImageTile::setPixel rules.
void gaussKernelRowTile32(int y, int start, int end, int n, CImage32& scratch, const int* weights,
                          const CImageTile32& source, CImageTile32& destination);
void gaussKernelColumnTile32(int x, int start, int end, int n, CImage32& scratch,
                             const int* weights, const CImageTile32& source,
                             CImageTile32& destination);
void gaussKernelRowTile64(int y, int start, int end, int n, CImage64& scratch, const int* weights,
                          const CImageTile64& source, CImageTile64& destination);
void gaussKernelColumnTile64(int x, int start, int end, int n, CImage64& scratch,
                             const int* weights, const CImageTile64& source,
                             CImageTile64& destination);

// Passes over every line of the scope's work rectangle (clamped to the
// source), source to destination. Rows report 0 .. 50 per cent, columns
// 50 .. 100. False, with nothing written, when the kernel or the scratch
// line cannot be allocated; false too when outputs were dropped because a
// tile could not be created.
bool gaussKernelRowsTile32(const TFilterScope& scope, CImageTile32& destination,
                           const CImageTile32& source, double sigma);
bool gaussKernelColumnsTile32(const TFilterScope& scope, CImageTile32& destination,
                              const CImageTile32& source, double sigma);
bool gaussKernelRowsTile64(const TFilterScope& scope, CImageTile64& destination,
                           const CImageTile64& source, double sigma);
bool gaussKernelColumnsTile64(const TFilterScope& scope, CImageTile64& destination,
                              const CImageTile64& source, double sigma);
bool gaussKernelRowsTile8(const TFilterScope& scope, CImageTile8& destination,
                          const CImageTile8& source, double sigma);
bool gaussKernelColumnsTile8(const TFilterScope& scope, CImageTile8& destination,
                             const CImageTile8& source, double sigma);
bool gaussKernelRowsTile16(const TFilterScope& scope, CImageTile16& destination,
                           const CImageTile16& source, double sigma);
bool gaussKernelColumnsTile16(const TFilterScope& scope, CImageTile16& destination,
                              const CImageTile16& source, double sigma);

// The small-radius blur of the target in place: rows into a temporary, then
// columns back; with a mask in the scope the columns go into a second
// temporary that is merged into the target through the mask. Pixels outside
// the clamped work rectangle neither change nor contribute. False when
// memory ran out; with a mask the target is then unchanged, without one it
// is unchanged unless the column pass lost outputs to tiles it could not
// create.
bool gaussKernelBlurTile32(const TFilterScope& scope, CImageTile32& target, double sigma);
bool gaussKernelBlurTile64(const TFilterScope& scope, CImageTile64& target, double sigma);
bool gaussKernelBlurTile8(const TFilterScope& scope, CImageTile8& target, double sigma);
bool gaussKernelBlurTile16(const TFilterScope& scope, CImageTile16& target, double sigma);

// What takes a column pass's blurred pixels in place of the destination:
// fn(pixels, stride, blurred, count, rows, context) for `rows` rows of count
// destination pixels, `stride` pixels apart (a tile's rows), changed in
// place, and their blurred values, count per row one row after the other.
template <class P>
struct TKernelMix {
    void (*fn)(P* pixels, std::ptrdiff_t stride, const P* blurred, int count, int rows,
               const void* context) = nullptr;
    const void* context = nullptr;
};

// The small-radius blur of the target without a mask (the scope's mask is
// not used), its blurred pixels handed to `mix` with the target's own
// instead of being written: every pixel of the clamped work rectangle in a
// tile the target has, each once, after the row pass has read them all.
// Pixels of missing tiles are not handed over. False, with the target
// unchanged, when memory ran out before the column pass.
bool gaussKernelBlurMixTile32(const TFilterScope& scope, CImageTile32& target, double sigma,
                              const TKernelMix<uint32_t>& mix);

} // namespace vemo
