/*
 * Picks a blur by the truncated radius: up to 8 goes to the Gaussian kernel, larger radii to
 * repeated box passes. The box helpers bounce pixels between two images, rows into a temporary `t`
 * and columns back out of it, so row and column passes must alternate. With a mask the result
 * gathers in a second temporary `s`, and the target is touched only by the closing masked copy.
 * The scoped and plain-image entry points load a temporary tile image, run one of these blurs on
 * it, and write back only after it succeeds.
 */
#include "filter/gauss_blur.h"

#include "core/parallel_for.h"
#include "core/progress.h"
#include "filter/box_blur.h"
#include "filter/gauss_kernel.h"
#include "filter/tile_buffers.h"
#include "image/tile_copy.h"
#include "image/tile_rows.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vemo {

namespace {

constexpr double kMaxBoxRadius = double(1 << 30);

// trunc(radius), kept inside int; the passes cut it to the line anyway.
int boxRadius(double radius)
{
    // The cap is applied while the value is still a double, because converting a double beyond
    // int's range is undefined. 9.7 gives 9; 1e12 and infinity give 1073741824.
    return int(std::min(std::trunc(radius), kMaxBoxRadius));
}

bool usableRadius(double radius)
{
    return radius > 0; // false for NaN too
}

// Arguments run destination, source, radius, then the pass's place in its sequence, counted from
// 0. The source is not const here, unlike in TPassFn.
template <class T>
using TTripleFn = bool (*)(const TFilterScope&, CImageTile<T, 128>&, CImageTile<T, 128>&, int, int);
template <class T>
using TCopyFn = void (*)(const TFilterScope&, CImageTile<T, 128>&, const CImageTile<T, 128>&);
template <class T>
using TPassFn = bool (*)(const TFilterScope&, CImageTile<T, 128>&, const CImageTile<T, 128>&, int,
                         int);

// The box path of 32- and 64-bit images.
template <class T>
bool colourBoxBlur(const TFilterScope& scope, CImageTile<T, 128>& target, int r,
                   TTripleFn<T> rows, TTripleFn<T> columns, TTripleFn<T> rowsParallel,
                   TTripleFn<T> columnsParallel, TCopyFn<T> copy)
{
    CImageTile<T, 128> t;
    if (!t.resize(target.width, target.height))
        return false;
    if (scope.mask) {
        // The passes run between t and a copy of the target, which stays as
        // it was until the merge.
        CImageTile<T, 128> s;
        // `s` is the row pass's source first and the column pass's destination afterwards, so it
        // must start with the target's pixels.
        if (!copyFrom(s, target))
            return false;
        bool ok;
        // The tests short-circuit: one image that cannot get its buffers sends both passes down
        // the serial branch.
        if (isMultiThreadEnabled() && giveTileBuffers(scope, target) && giveTileBuffers(scope, t)
            && giveTileBuffers(scope, s)) {
            ok = rowsParallel(scope, t, s, r, 0);
            (void)reportProgressCount(scope.progress, 1, 2);
            ok = ok && columnsParallel(scope, s, t, r, 1);
            (void)reportProgressCount(scope.progress, 2, 2);
        } else {
            // Without buffers everywhere the workers would have to create
            // tiles concurrently; the serial passes may.
            ok = rows(scope, t, s, r, 0) && columns(scope, s, t, r, 1);
        }
        if (!ok)
            return false;
        // Reached only when both passes succeeded, so a failed masked blur leaves the target's
        // pixels alone.
        copy(scope, target, s);
        return true;
    }
    // Without a mask the target itself takes the place of `s`: rows go into `t`, columns write
    // straight back.
    if (isMultiThreadEnabled() && giveTileBuffers(scope, target) && giveTileBuffers(scope, t)) {
        if (!rowsParallel(scope, t, target, r, 0))
            return false;
        (void)reportProgressCount(scope.progress, 1, 2);
        if (!columnsParallel(scope, target, t, r, 1))
            return false;
        (void)reportProgressCount(scope.progress, 2, 2);
        return true;
    }
    return rows(scope, t, target, r, 0) && columns(scope, target, t, r, 1);
}

// The box path of 8- and 16-bit images: six single passes, alternating axes.
template <class T>
bool plainBoxBlur(const TFilterScope& scope, CImageTile<T, 128>& target, int r, TPassFn<T> rows,
                  TPassFn<T> columns, TCopyFn<T> copy)
{
    CImageTile<T, 128> t;
    if (!t.resize(target.width, target.height))
        return false;
    if (scope.mask) {
        // Sized but not filled: the first row pass reads the target directly, and the first column
        // pass writes `s` before anything reads it.
        CImageTile<T, 128> s;
        if (!s.resize(target.width, target.height))
            return false;
        // Pixels travel target, t, s, t, s, t, s. Even pass numbers are rows and odd ones columns;
        // the first failure stops the chain.
        const bool ok = rows(scope, t, target, r, 0) && columns(scope, s, t, r, 1)
                        && rows(scope, t, s, r, 2) && columns(scope, s, t, r, 3)
                        && rows(scope, t, s, r, 4) && columns(scope, s, t, r, 5);
        if (!ok)
            return false;
        copy(scope, target, s);
        return true;
    }
    // The target is rewritten by passes 1, 3 and 5. A failure in pass 0 leaves it unwritten, a
    // later one leaves it partly blurred.
    return rows(scope, t, target, r, 0) && columns(scope, target, t, r, 1)
           && rows(scope, t, target, r, 2) && columns(scope, target, t, r, 3)
           && rows(scope, t, target, r, 4) && columns(scope, target, t, r, 5);
}

// Blurs a copy of the grown rect, so `source` can stay const and `destination` is not written
// until the blur has succeeded.
template <class T, class Blur>
bool scopedBlur(CImageTile<T, 128>& destination, int dx, int dy, const CImageTile<T, 128>& source,
                const TRect& rect, double radius, Blur blur)
{
    if (!usableRadius(radius))
        return false;
    CImageTile<T, 128> t;
    if (!t.resize(source.width, source.height))
        return false;
    // The margin covers what either path can reach. Radius 10.4 gives trunc(31.2) + 1 = 32, while
    // three box passes of radius 10 reach 30 and a kernel reaches 31.
    const int g = int(std::min(std::trunc(radius * 3) + 1, kMaxBoxRadius));
    TRect grown = rect;
    grown.inflate(g, g);
    (void)pasteRect(t, source, grown);
    TFilterScope scope;
    // The work rectangle's borders act as image edges, so it is cut to the grown rect rather than
    // to `rect`; the edge effect then stays in the margin.
    scope.setupWhole(t, nullptr);
    scope.intersectWorkRect(grown);
    if (!blur(scope, t, radius))
        return false;
    (void)blitFromRect(destination, TTileBlendParam<T>(), dx, dy, t, rect);
    return true;
}

// A plain image blurred through a temporary tile image of its size.
template <class T, class Image, class Blur>
bool plainImageBlur(const TFilterScope& scope, Image& image, double radius, Blur blur)
{
    using P = typename CImageTile<T, 128>::Pixel;
    if (!usableRadius(radius))
        return false;
    CImageTile<T, 128> t;
    if (!t.resize(image.width, image.height))
        return false;
    // Without its row the copy would blur, and write back, an empty image.
    P* row = t.getLine(0, 0);
    // A null row with no scratch rows is not a failure: the copy loop is skipped and the blur
    // still runs on `t`.
    if (!row && t.hasScratchRows())
        return false;
    if (row) {
        // The row spans whole tiles, so it can be longer than the image is wide: 3 tile columns
        // make 384 entries for a width of 300.
        const size_t rowElems = size_t(t.cols) * 128;
        for (int y = 0; y < image.height; ++y) {
            const P* from = image.getLine(0, y);
            if (!from)
                continue;
            // memcpy sets just the first image.width entries; the fill keeps the rest of the row
            // at zero.
            std::fill(row, row + rowElems, P(0));
            std::memcpy(row, from, size_t(image.width) * sizeof(P));
            (void)t.writeLine(row, 0, y, image.width);
        }
    }
    // The image has only been read so far, so returning here leaves it unchanged.
    if (!blur(scope, t, radius))
        return false;
    for (int r = 0; r < t.rows; ++r)
        for (int c = 0; c < t.cols; ++c) {
            // A tile that does not exist stands for 128 by 128 pixels of one fill value. That
            // block must be written too, or the image would keep its unblurred pixels there.
            if (const T* tile = t.tile(c, r))
                (void)image.paste(c * 128, r * 128, *tile);
            else
                (void)image.fillRect(c * 128, r * 128, 128, 128, int(t.fillValue(c, r)));
        }
    return true;
}

} // namespace

bool gaussBlurTile32(const TFilterScope& scope, CImageTile32& target, double radius)
{
    // Must come before boxRadius, since a NaN would pass through its min and reach the int
    // conversion.
    if (!usableRadius(radius))
        return false;
    const int r = boxRadius(radius);
    // The kernel gets the untruncated radius as its sigma, so 3.2 and 3.7 differ, whereas the box
    // path blurs 9.2 and 9.7 alike. Radii below 1 give r = 0 and also land here.
    if (r <= 8)
        return gaussKernelBlurTile32(scope, target, radius);
    // The four pass functions share one type, so a swapped pair would still compile: serial rows,
    // serial columns, then the parallel two in the same order.
    return colourBoxBlur<CImage32>(scope, target, r, tripleBoxBlurRowsTile32,
                                   tripleBoxBlurColumnsTile32, tripleBoxBlurRowsTile32Parallel,
                                   tripleBoxBlurColumnsTile32Parallel, maskedCopyTile32);
}

bool gaussBlurTile64(const TFilterScope& scope, CImageTile64& target, double radius)
{
    if (!usableRadius(radius))
        return false;
    const int r = boxRadius(radius);
    if (r <= 8)
        return gaussKernelBlurTile64(scope, target, radius);
    return colourBoxBlur<CImage64>(scope, target, r, tripleBoxBlurRowsTile64,
                                   tripleBoxBlurColumnsTile64, tripleBoxBlurRowsTile64Parallel,
                                   tripleBoxBlurColumnsTile64Parallel, maskedCopyTile64);
}

bool gaussBlurTile8(const TFilterScope& scope, CImageTile8& target, double radius)
{
    if (!usableRadius(radius))
        return false;
    const int r = boxRadius(radius);
    if (r <= 8)
        return gaussKernelBlurTile8(scope, target, radius);
    // This helper takes no parallel passes, so 8-bit box blurs run all six on the serial
    // functions.
    return plainBoxBlur<CImage8>(scope, target, r, boxBlurRowsTile8, boxBlurColumnsTile8,
                                 maskedCopyTile8);
}

bool gaussBlurTile16(const TFilterScope& scope, CImageTile16& target, double radius)
{
    if (!usableRadius(radius))
        return false;
    const int r = boxRadius(radius);
    if (r <= 8)
        return gaussKernelBlurTile16(scope, target, radius);
    return plainBoxBlur<CImage16>(scope, target, r, boxBlurRowsTile16, boxBlurColumnsTile16,
                                  maskedCopyTile16);
}

bool gaussBlurTile32Scoped(CImageTile32& destination, int dx, int dy, const CImageTile32& source,
                           const TRect& rect, double radius)
{
    // Handing over gaussBlurTile32 keeps the choice between kernel and box path, made on the same
    // radius that sized the margin.
    return scopedBlur<CImage32>(destination, dx, dy, source, rect, radius, gaussBlurTile32);
}

bool gaussBlurTile64Scoped(CImageTile64& destination, int dx, int dy, const CImageTile64& source,
                           const TRect& rect, double radius)
{
    return scopedBlur<CImage64>(destination, dx, dy, source, rect, radius, gaussBlurTile64);
}

bool gaussBlurImage8(const TFilterScope& scope, CImage8& image, double radius)
{
    return plainImageBlur<CImage8>(scope, image, radius, gaussBlurTile8);
}

bool gaussBlurImage16(const TFilterScope& scope, CImage16& image, double radius)
{
    return plainImageBlur<CImage16>(scope, image, radius, gaussBlurTile16);
}

bool gaussKernelBlurImage8(const TFilterScope& scope, CImage8& image, double radius)
{
    // Passing the kernel blur directly bypasses the switch at 8: radius 20 uses weights reaching
    // 60 pixels to each side, so the cost per pixel grows with the radius.
    return plainImageBlur<CImage8>(scope, image, radius, gaussKernelBlurTile8);
}

bool gaussKernelBlurImage16(const TFilterScope& scope, CImage16& image, double radius)
{
    return plainImageBlur<CImage16>(scope, image, radius, gaussKernelBlurTile16);
}

} // namespace vemo
