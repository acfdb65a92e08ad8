// Row-wise drawing into a tile image: rectangle fills, horizontal lines with
// and without anti-aliasing, blits and pastes from another tile image of the
// same pixel type, and the conversion of a plain 32-bit image.
//
// Every operation works the same way: for each affected image row it loads
// the touched tile segments into a scratch row (readLine), lets a span
// function of the blending code change the buffer, and stores the segments
// back (writeLine), which creates tiles only where content arrives. The pixel
// arithmetic lives in the span functions; here are the clipping, the order of
// the steps, the blend parameters and which rows may be skipped.
//
// These operations never delete a tile or change a fill value (fromImage
// excepted, through its resize); compaction is what turns uniform tiles back
// into fill values.
//
// Threads: every operation uses scratch slot 0 of each image involved (a blit
// of an image onto itself also slot 1), so none may run on an image another
// thread uses.
#pragma once

#include "blend/blend_op.h"
#include "blend/blend_param.h"
#include "blend/span_color32.h"
#include "blend/span_color64.h"
#include "blend/span_cov16.h"
#include "blend/span_cov8.h"
#include "blend/span_mask1.h"
#include "image/clip.h"
#include "image/rect.h"
#include "image/tile_image.h"

#include <cmath>
#include <cstdint>

namespace vemo {

namespace tile_rows_detail {

// The blend parameter and span functions that serve each plain pixel type.
template <class T>
struct TRowOps;

template <>
struct TRowOps<CImage1> {
    using Param = TBlendParam8;
    using Row = uint8_t;
    using Func = TSpanMask1To1Func;
    static Param defaults() { return TBlendParam1(); }
    static Func select(const Param& p) { return spanOpMask1To1(p); }
    static void run(const Param& p, Func fn, const Row* src, int sx, Row* dst, int dx, int n)
    {
        runSpanMask1To1(p, fn, src, sx, dst, dx, n);
    }
    static void fill(const Param& p, Row* row, int x, int n) { fillSpan1(p, row, x, n); }
    // The 1-bit range fill does not keep to the image by itself: its ends are
    // cut to the row first, and a span wholly outside is skipped.
    static void fillAA(const Param& p, Row* row, int width, double x0, double x1)
    {
        if (x1 < 0.0 || x0 > double(width - 1))
            return;
        const double a = x0 < 0.0 ? 0.0 : x0;
        const double b = x1 > double(width - 1) ? double(width - 1) : x1;
        fillSpanRange1(p, row, width, a, b);
    }
};

template <>
struct TRowOps<CImage8> {
    using Param = TBlendParam8;
    using Row = uint8_t;
    using Func = TSpanCov8To8Func;
    static Param defaults() { return Param(); }
    static Func select(const Param& p) { return spanOpCov8To8(p); }
    static void run(const Param& p, Func fn, const Row* src, int sx, Row* dst, int dx, int n)
    {
        runSpanCov8To8(p, fn, src, sx, dst, dx, n);
    }
    static void fill(const Param& p, Row* row, int x, int n) { fillSpan8(p, row, x, n); }
    static void fillAA(const Param& p, Row* row, int width, double x0, double x1)
    {
        fillSpanAA8(p, row, width, x0, x1);
    }
};

template <>
struct TRowOps<CImage16> {
    using Param = TBlendParam16;
    using Row = uint16_t;
    using Func = TSpanCov16To16Func;
    static Param defaults() { return Param(); }
    static Func select(const Param& p) { return spanOpCov16To16(p); }
    static void run(const Param& p, Func fn, const Row* src, int sx, Row* dst, int dx, int n)
    {
        runSpanCov16To16(p, fn, src, sx, dst, dx, n);
    }
    static void fill(const Param& p, Row* row, int x, int n) { fillSpan16(p, row, x, n); }
    static void fillAA(const Param& p, Row* row, int width, double x0, double x1)
    {
        fillSpanAA16(p, row, width, x0, x1);
    }
};

template <>
struct TRowOps<CImage32> {
    using Param = TBlendParam32;
    using Row = uint32_t;
    using Func = TSpanColor32To32Func;
    static Param defaults() { return Param(); }
    static Func select(const Param& p) { return spanOpColor32To32(p); }
    static void run(const Param& p, Func fn, const Row* src, int sx, Row* dst, int dx, int n)
    {
        runSpanColor32To32(p, fn, src, sx, dst, dx, n);
    }
    static void fill(const Param& p, Row* row, int x, int n) { fillSpan32(p, row, x, n); }
    static void fillAA(const Param& p, Row* row, int width, double x0, double x1)
    {
        fillSpanAA32(p, row, width, x0, x1);
    }
};

template <>
struct TRowOps<CImage64> {
    using Param = TBlendParam64;
    using Row = uint64_t;
    using Func = TSpanColor64To64Func;
    static Param defaults() { return Param(); }
    static Func select(const Param& p) { return spanOpColor64To64(p); }
    static void run(const Param& p, Func fn, const Row* src, int sx, Row* dst, int dx, int n)
    {
        runSpanColor64To64(p, fn, src, sx, dst, dx, n);
    }
    static void fill(const Param& p, Row* row, int x, int n) { fillSpan64(p, row, x, n); }
    static void fillAA(const Param& p, Row* row, int width, double x0, double x1)
    {
        fillSpanAA64(p, row, width, x0, x1);
    }
};

// A real end of an anti-aliased span kept inside a range where its
// conversion to int and the span length cannot overflow; ends that far out
// lie beyond any image, so the pixels drawn are the same.
inline double clampSpanEnd(double v)
{
    constexpr double kLow = -536870912.0;  // -2^29
    constexpr double kHigh = 1073741824.0; // 2^30
    return v < kLow ? kLow : (v > kHigh ? kHigh : v);
}

} // namespace tile_rows_detail

// The blend parameter record that the row operations of a tile image over T
// take.
template <class T>
using TTileBlendParam = typename tile_rows_detail::TRowOps<T>::Param;

// The opacity type of that record: 8-bit for 1-, 8- and 32-bit pixels, 16-bit
// for 16- and 64-bit pixels.
template <class T>
using TTileOpacity = typename TTileBlendParam<T>::opacity_type;

// Blends the rectangle (sx, sy, sw, sh) of src into dst with its corner at
// (dx, dy), through the span function that param's op selects (chosen once).
// The rectangle is clipped against both images. Rows whose source span has
// no content are skipped, without loading anything, when param's op leaves
// the destination unchanged on an empty source. False when nothing of the
// rectangle lies inside both images. param's slot is not used: the rows go
// through scratch slot 0 of each image (slot 1 for the source when src is
// dst, whose overlapping rows are then visited in the order that reads each
// source row before it is overwritten).
template <class T>
bool blit(CImageTile<T, 128>& dst, const TTileBlendParam<T>& param, int dx, int dy,
          const CImageTile<T, 128>& src, int sx, int sy, int sw, int sh)
{
    using Ops = tile_rows_detail::TRowOps<T>;
    TBlitRect b(sx, sy, sw, sh, dx, dy);
    if (!clipBlit(src.width, src.height, dst.width, dst.height, b))
        return false;
    const typename Ops::Func fn = Ops::select(param);
    const bool mayskip = blendOpSkipsEmptySource(param.op);
    const bool self = &src == &dst;
    typename Ops::Row* srcRow = src.getLine(self ? 1 : 0, 0);
    typename Ops::Row* dstRow = dst.getLine(0, 0);
    const bool upward = self && b.dy > b.sy;
    for (int k = 0; k < b.height; ++k) {
        const int j = upward ? b.height - 1 - k : k;
        const int y = b.dy + j;
        const int s = b.sy + j;
        if (mayskip && !src.hasLineData(b.sx, s, b.width))
            continue;
        const typename Ops::Row* from = src.readLine(srcRow, b.sx, s, b.width);
        const typename Ops::Row* to = dst.readLine(dstRow, b.dx, y, b.width);
        if (!from || !to)
            continue;
        Ops::run(param, fn, from, b.sx, dstRow, b.dx, b.width);
        dst.writeLine(dstRow, b.dx, y, b.width);
    }
    return true;
}

// blit of the whole of src.
template <class T>
bool blitImage(CImageTile<T, 128>& dst, const TTileBlendParam<T>& param, int dx, int dy,
               const CImageTile<T, 128>& src)
{
    return blit(dst, param, dx, dy, src, 0, 0, src.width, src.height);
}

// blit with the source rectangle given as a rectangle.
template <class T>
bool blitFromRect(CImageTile<T, 128>& dst, const TTileBlendParam<T>& param, int dx, int dy,
                  const CImageTile<T, 128>& src, const TRect& rect)
{
    return blit(dst, param, dx, dy, src, rect.x, rect.y, rect.width, rect.height);
}

// Copies the whole of src into dst with its corner at (dx, dy) (op 0): every
// row is copied, absent source tiles arriving as their fill values.
template <class T>
bool paste(CImageTile<T, 128>& dst, int dx, int dy, const CImageTile<T, 128>& src)
{
    return blitImage(dst, tile_rows_detail::TRowOps<T>::defaults(), dx, dy, src);
}

// Copies the rectangle of src to the same position in dst (op 0).
template <class T>
bool pasteRect(CImageTile<T, 128>& dst, const CImageTile<T, 128>& src, const TRect& rect)
{
    return blitFromRect(dst, tile_rows_detail::TRowOps<T>::defaults(), rect.x, rect.y, src, rect);
}

// Fills the rectangle (x, y, w, h), clipped to the image, through the fill
// span with param's op, colour and opacity. False when nothing of it lies
// inside the image. A fill never replaces tiles by fill values: it creates
// every tile whose stored segments are not blank.
template <class T>
bool fillRectWith(CImageTile<T, 128>& im, const TTileBlendParam<T>& param, int x, int y, int w,
                  int h)
{
    using Ops = tile_rows_detail::TRowOps<T>;
    if (!clipRectToSize(im.width, im.height, x, y, w, h))
        return false;
    typename Ops::Row* row = im.getLine(0, 0);
    for (int r = y; r < y + h; ++r) {
        if (!im.readLine(row, x, r, w))
            continue;
        Ops::fill(param, row, x, w);
        im.writeLine(row, x, r, w);
    }
    return true;
}

// Overwrites the rectangle with value (op 0, full opacity).
template <class T>
bool fillRect(CImageTile<T, 128>& im, int x, int y, int w, int h,
              typename CImageTile<T, 128>::Pixel value)
{
    TTileBlendParam<T> p = tile_rows_detail::TRowOps<T>::defaults();
    p.color = value;
    return fillRectWith(im, p, x, y, w, h);
}

// Mixes value into the rectangle by opacity (op 4: for 8-bit values a mix,
// for colours normal blending that keeps the destination's alpha).
template <class T>
bool fillRectOpacity(CImageTile<T, 128>& im, int x, int y, int w, int h,
                     typename CImageTile<T, 128>::Pixel value, TTileOpacity<T> opacity)
{
    TTileBlendParam<T> p = tile_rows_detail::TRowOps<T>::defaults();
    p.op = kBlendNormal;
    p.color = value;
    p.opacity = opacity;
    return fillRectWith(im, p, x, y, w, h);
}

// Pixels x0 to x1 of row y, both included and in either order, source-over
// with value and opacity (op 27; on 1-bit images the bits take the value's
// bit). False when the row or the whole span lies outside the image.
template <class T>
bool drawHLine(CImageTile<T, 128>& im, int x0, int x1, int y,
               typename CImageTile<T, 128>::Pixel value, TTileOpacity<T> opacity)
{
    using Ops = tile_rows_detail::TRowOps<T>;
    if (unsigned(y) >= unsigned(im.height))
        return false;
    if (x1 < x0) {
        const int t = x0;
        x0 = x1;
        x1 = t;
    }
    if (x1 < 0 || x0 >= im.width)
        return false;
    const int a = x0 > 0 ? x0 : 0;
    const int b = x1 < im.width - 1 ? x1 : im.width - 1;
    const int n = b - a + 1;
    typename Ops::Param p = Ops::defaults();
    p.op = kBlendNormalOver;
    p.color = value;
    p.opacity = opacity;
    typename Ops::Row* row = im.readLine(im.getLine(0, 0), a, y, n);
    if (!row)
        return true;
    Ops::fill(p, row, a, n);
    im.writeLine(row, a, y, n);
    return true;
}

// An anti-aliased span of value between the real positions x0 and x1 of row
// y (op 0, the given opacity); the span function weighs the end pixels by
// their covered part (1-bit images: every bit of the span is set). False when
// the row is outside the image or a position is not a finite number; true,
// without touching anything, when the span lies wholly left of the image.
template <class T>
bool drawHLineAA(CImageTile<T, 128>& im, double x0, double x1, int y,
                 typename CImageTile<T, 128>::Pixel value, TTileOpacity<T> opacity)
{
    using Ops = tile_rows_detail::TRowOps<T>;
    if (unsigned(y) >= unsigned(im.height))
        return false;
    // A NaN or infinite end has no pixel to convert to.
    if (!std::isfinite(x0) || !std::isfinite(x1))
        return false;
    if (x1 < x0) {
        const double t = x0;
        x0 = x1;
        x1 = t;
    }
    x0 = tile_rows_detail::clampSpanEnd(x0);
    x1 = tile_rows_detail::clampSpanEnd(x1);
    typename Ops::Param p = Ops::defaults();
    p.color = value;
    p.opacity = opacity;
    const int a = int(x0);
    const int n = int(x1 - x0 + 1.0);
    typename Ops::Row* row = im.getLine(0, 0);
    if (int64_t(a) + n <= 0 || !row)
        return true;
    if (!im.readLine(row, a, y, n))
        return true;
    Ops::fillAA(p, row, im.width, x0, x1);
    im.writeLine(row, a, y, n);
    return true;
}

// Makes im a tile copy of the plain 32-bit image src: its size, and tiles
// only where a row segment holds a non-zero pixel, so transparent black areas
// stay absent. False (nothing drawn) when the resize fails.
bool fromImage(CImageTile<CImage32, 128>& im, const CImage32& src);

} // namespace vemo
