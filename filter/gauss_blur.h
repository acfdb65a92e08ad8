// The Gaussian blur of an image inside a filter scope, for the four pixel
// types layers use.
//
// Radii whose integer part r is at most 8 convolve with a true Gaussian
// kernel of sigma = radius (gauss_kernel.h): radius 8.99 still does. Larger
// radii run three box passes of radius r along each axis (box_blur.h). On
// both paths the 32- and 64-bit blurs spread their lines over worker threads
// while multi-threading is enabled, after giving every tile that the work
// rectangle touches a buffer in each image a pass writes; the result is the
// same on any number of threads. With a selection mask
// the blur is computed in full over the work rectangle (selected or not) and
// merged into the target through the mask, so unselected pixels keep their
// values exactly. Pixels outside the clamped work rectangle neither change
// nor contribute: its edges act as image edges.
//
// Progress: the kernel path reports 0 .. 50 per cent for rows, 50 .. 100 for
// columns; the 32- and 64-bit box path the same when serial; both colour
// paths a count report 1 of 2 and 2 of 2 after their parallel phases; the 8- and 16-bit box
// path six passes of about 16.7 per cent. Answers are ignored: a Gaussian
// blur always runs to its end.
//
// Every call frees its temporaries before it returns. The target must not be
// used by anybody else during the call. All return false when the radius is
// not positive (nothing done) or memory ran out: the target is then
// unchanged, except when a pass of a blur without mask failed after an
// earlier pass had written the target.
#pragma once

#include "core/rect.h"
#include "filter/filter_scope.h"
#include "image/image16.h"
#include "image/image8.h"
#include "image/tile_image.h"

namespace vemo {

bool gaussBlurTile32(const TFilterScope& scope, CImageTile32& target, double radius);
bool gaussBlurTile64(const TFilterScope& scope, CImageTile64& target, double radius);
bool gaussBlurTile8(const TFilterScope& scope, CImageTile8& target, double radius);
bool gaussBlurTile16(const TFilterScope& scope, CImageTile16& target, double radius);

// The blurred rect of source, written into destination with its corner at
// (dx, dy). Source pixels up to trunc(3 radius) + 1 beyond rect take part
// (cut to the source); the source is not changed.
bool gaussBlurTile32Scoped(CImageTile32& destination, int dx, int dy, const CImageTile32& source,
                           const TRect& rect, double radius);
bool gaussBlurTile64Scoped(CImageTile64& destination, int dx, int dy, const CImageTile64& source,
                           const TRect& rect, double radius);

// The same blur for plain images, through a temporary tile image.
bool gaussBlurImage8(const TFilterScope& scope, CImage8& image, double radius);
bool gaussBlurImage16(const TFilterScope& scope, CImage16& image, double radius);
// Always the kernel path, whatever the radius.
bool gaussKernelBlurImage8(const TFilterScope& scope, CImage8& image, double radius);
bool gaussKernelBlurImage16(const TFilterScope& scope, CImage16& image, double radius);

} // namespace vemo
