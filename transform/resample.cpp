/*
 * Scales a source image into a rectangle of a destination by computing a source position for each
 * destination pixel and sampling there with the nearest, bilinear, bicubic or area method. The
 * public functions pick the pixel type and hand over to the resample template, which has
 * scaledCopySteps clip the rectangle, settle the method and derive the steps, 16.16 fixed-point
 * source distances per destination pixel. Overloads named by method then choose the sampler from
 * the source's type. The rectangle variants first convert a source rectangle to destination
 * coordinates. No state is kept between calls.
 */
#include "transform/resample.h"

#include <algorithm>
#include <cmath>

namespace vemo {

namespace {

// A source pixel by 64-bit position: 0 outside, an absent tile's fill value
// inside it. Both source kinds read 0 outside themselves; the range test
// comes first so that far positions never narrow to int.
template <class P, class S>
P readPixel(const S& src, int64_t x, int64_t y)
{
    if (x < 0 || y < 0 || x >= src.width || y >= src.height)
        return 0;
    return P(src.getPixel(int(x), int(y)));
}

// The transforms' samplers for each source kind.
bool sampleBilinear(const CImageTile8& src, int64_t X, int64_t Y, uint8_t& out)
{
    return sampleBilinearTile8(src, X, Y, out);
}
bool sampleBilinear(const CImage8& src, int64_t X, int64_t Y, uint8_t& out)
{
    return sampleBilinearImage8(src, X, Y, out);
}
bool sampleBicubic(const CImageTile8& src, int64_t X, int64_t Y, uint8_t& out)
{
    return sampleBicubicTile8(src, X, Y, out, false);
}
bool sampleBicubic(const CImage8& src, int64_t X, int64_t Y, uint8_t& out)
{
    return sampleBicubicImage8(src, X, Y, out, false);
}

// Area sampling takes the steps and the destination column and row, not the multiplied source
// position that the other two take.
bool sampleArea(const CImageTile8& src, int64_t stepX, int64_t stepY, int x, int y, uint8_t& out)
{
    return sampleAreaTile8(src, stepX, stepY, x, y, out);
}
bool sampleArea(const CImage8& src, int64_t stepX, int64_t stepY, int x, int y, uint8_t& out)
{
    return sampleAreaImage8(src, stepX, stepY, x, y, out);
}

bool sampleBilinear(const CImageTile16& src, int64_t X, int64_t Y, uint16_t& out)
{
    return sampleBilinearTile16(src, X, Y, out);
}
bool sampleBilinear(const CImageTile32& src, int64_t X, int64_t Y, uint32_t& out)
{
    return sampleBilinearTile32(src, X, Y, out);
}
bool sampleBilinear(const CImageTile64& src, int64_t X, int64_t Y, uint64_t& out)
{
    return sampleBilinearTile64(src, X, Y, out);
}
bool sampleBicubic(const CImageTile16& src, int64_t X, int64_t Y, uint16_t& out)
{
    return sampleBicubicTile16(src, X, Y, out, false);
}
bool sampleBicubic(const CImageTile32& src, int64_t X, int64_t Y, uint32_t& out)
{
    return sampleBicubicTile32(src, X, Y, out, false);
}
bool sampleBicubic(const CImageTile64& src, int64_t X, int64_t Y, uint64_t& out)
{
    return sampleBicubicTile64(src, X, Y, out, false);
}
bool sampleArea(const CImageTile16& src, int64_t stepX, int64_t stepY, int x, int y,
                uint16_t& out)
{
    return sampleAreaTile16(src, stepX, stepY, x, y, out);
}
bool sampleArea(const CImageTile32& src, int64_t stepX, int64_t stepY, int x, int y,
                uint32_t& out)
{
    return sampleAreaTile32(src, stepX, stepY, x, y, out);
}
bool sampleArea(const CImageTile64& src, int64_t stepX, int64_t stepY, int x, int y,
                uint64_t& out)
{
    return sampleAreaTile64(src, stepX, stepY, x, y, out);
}

// Plain 16-, 32- and 64-bit sources (a screen image is a 32-bit one: its
// pixels are read through its own pixel access).
bool sampleBilinear(const CImage16& src, int64_t X, int64_t Y, uint16_t& out)
{
    return sampleBilinearImage16(src, X, Y, out);
}
bool sampleBilinear(const CImage32& src, int64_t X, int64_t Y, uint32_t& out)
{
    return sampleBilinearImage32(src, X, Y, out);
}
bool sampleBilinear(const CImage64& src, int64_t X, int64_t Y, uint64_t& out)
{
    return sampleBilinearImage64(src, X, Y, out);
}
bool sampleBicubic(const CImage16& src, int64_t X, int64_t Y, uint16_t& out)
{
    return sampleBicubicImage16(src, X, Y, out, false);
}
bool sampleBicubic(const CImage32& src, int64_t X, int64_t Y, uint32_t& out)
{
    return sampleBicubicImage32(src, X, Y, out, false);
}
bool sampleBicubic(const CImage64& src, int64_t X, int64_t Y, uint64_t& out)
{
    return sampleBicubicImage64(src, X, Y, out, false);
}
bool sampleArea(const CImage16& src, int64_t stepX, int64_t stepY, int x, int y, uint16_t& out)
{
    return sampleAreaImage16(src, stepX, stepY, x, y, out);
}
bool sampleArea(const CImage32& src, int64_t stepX, int64_t stepY, int x, int y, uint32_t& out)
{
    return sampleAreaImage32(src, stepX, stepY, x, y, out);
}
bool sampleArea(const CImage64& src, int64_t stepX, int64_t stepY, int x, int y, uint64_t& out)
{
    return sampleAreaImage64(src, stepX, stepY, x, y, out);
}

template <class P, class D, class S>
bool resample(D& dst, const S& src, int x, int y, int w, int h, int kind, TProgressFunc progress)
{
    // An empty source is the one case that reports false. It is tested here because
    // scaledCopySteps also returns false when clipping leaves no pixels, and that counts as
    // success.
    if (src.width < 1 || src.height < 1)
        return false;
    int64_t stepX = 0, stepY = 0;
    // The rectangle and the kind are this function's own copies and are changed by the call: the
    // loops below run over the clipped rectangle, with the kind possibly replaced by nearest.
    if (!scaledCopySteps(src.width, src.height, dst.width, dst.height, x, y, w, h, kind, stepX,
                         stepY))
        return true;
    // Tested after the steps on purpose: an unknown kind is still drawn when the sizes are whole
    // multiples, because it has become nearest by then. Otherwise nothing is written and the
    // result is true.
    if (kind < kResampleNearest || kind > kResampleArea)
        return true;
    // Progress is reported after each row, counted from the clipped top against the clipped
    // height. Its result is ignored, so the loop runs to the last row.
    for (int r = y; r < y + h; ++r) {
        for (int c = x; c < x + w; ++c) {
            // Bicubic and area ignore their sampler's result, so a pixel for which the sampler
            // writes nothing is stored as 0.
            P v = 0;
            switch (kind) {
            case kResampleNearest: {
                // Half a step is added to read at the middle of the destination pixel. Shrinking 4
                // columns to 2 gives a step of 131072, and columns 0 and 1 read source columns 1
                // and 3. The 64-bit product keeps large images from overflowing.
                const int64_t sx = (int64_t(c) * stepX + stepX / 2) >> 16;
                const int64_t sy = (int64_t(r) * stepY + stepY / 2) >> 16;
                v = readPixel<P>(src, sx, sy);
                break;
            }
            // The continue acts on the column loop, so it also skips the setPixel after the
            // switch.
            case kResampleBilinear:
                // Outside the source the pixel keeps what it holds.
                if (!sampleBilinear(src, int64_t(c) * stepX, int64_t(r) * stepY, v))
                    continue;
                break;
            case kResampleBicubic:
                (void)sampleBicubic(src, int64_t(c) * stepX, int64_t(r) * stepY, v);
                break;
            // Only area is left here, as other values have already returned.
            default:
                (void)sampleArea(src, stepX, stepY, c, r, v);
                break;
            }
            dst.setPixel(c, r, v);
        }
        (void)reportProgressRatio(progress, r - y, h);
    }
    return true;
}

} // namespace

// Clips the rectangle to the destination and derives the steps. The rectangle, kind and steps are
// written only when the result is true; false means an empty source or nothing left to draw.
bool scaledCopySteps(int srcW, int srcH, int dstW, int dstH, int& x, int& y, int& w, int& h,
                     int& kind, int64_t& stepX, int64_t& stepY)
{
    if (srcW < 1 || srcH < 1)
        return false;
    // Widened to 64 bits so that adding a large origin and size cannot overflow an int.
    int64_t x0 = x, y0 = y, w0 = w, h0 = h;
    // The near edge is cut before the far one, because it shortens the size the far test uses.
    // With a destination 100 wide, x = -10 and w = 150 become 0 and 140, then 0 and 100.
    if (x0 < 0) {
        w0 += x0;
        x0 = 0;
    }
    if (y0 < 0) {
        h0 += y0;
        y0 = 0;
    }
    if (x0 + w0 > dstW)
        w0 = dstW - x0;
    if (y0 + h0 > dstH)
        h0 = dstH - y0;
    // An empty destination also ends here, so both of its sides are at least 1 in the divisions
    // below.
    if (w0 <= 0 || h0 <= 0)
        return false;
    x = int(x0);
    y = int(y0);
    w = int(w0);
    h = int(h0);

    // Both axes must be whole multiples: 100 x 50 to 200 x 150 qualifies, to 200 x 75 does not.
    // Equal sizes qualify too and give a step of 65536, a plain pixel copy whatever kind was asked
    // for.
    const bool wholeMultiple = dstW % srcW == 0 && dstH % srcH == 0;
    if (wholeMultiple)
        kind = kResampleNearest;
    if (kind == kResampleNearest || kind == kResampleArea) {
        // The ratio comes from the full image sizes, not the clipped rectangle, so a destination
        // pixel reads the same source position whichever part is redrawn. Truncating keeps the
        // last pixel inside the source: from 100 to 300 columns the step is 21845 and column 299
        // reads column 99.
        stepX = int64_t(double(srcW) / double(dstW) * 65536.0);
        stepY = int64_t(double(srcH) / double(dstH) * 65536.0);
    } else {
        // Here the first and last pixels of both images are matched. From 5 columns to 3 the ratio
        // is 4 / 2, so columns 0, 1 and 2 read 0, 2 and 4. A single destination column has no
        // distance to divide by and reads position 0.
        const double cx = dstW >= 2 ? double(srcW - 1) / double(dstW - 1) : 0.0;
        const double cy = dstH >= 2 ? double(srcH - 1) / double(dstH - 1) : 0.0;
        stepX = int64_t(cx * 65536.0);
        stepY = int64_t(cy * 65536.0);
    }
    return true;
}

// The clip functions take the destination first, while scaledCopySteps takes the source sizes
// first. All are ints, so a swap would compile and invert the ratio.
bool clipScaledCopy8(const CImageTile8& dst, const CImageTile8& src, int& x, int& y, int& w,
                     int& h, int& kind, int64_t& stepX, int64_t& stepY)
{
    return scaledCopySteps(src.width, src.height, dst.width, dst.height, x, y, w, h, kind, stepX,
                           stepY);
}

bool clipScaledCopy16(const CImageTile16& dst, const CImageTile16& src, int& x, int& y, int& w,
                      int& h, int& kind, int64_t& stepX, int64_t& stepY)
{
    return scaledCopySteps(src.width, src.height, dst.width, dst.height, x, y, w, h, kind, stepX,
                           stepY);
}

bool clipScaledCopy32(const CImageTile32& dst, const CImageTile32& src, int& x, int& y, int& w,
                      int& h, int& kind, int64_t& stepX, int64_t& stepY)
{
    return scaledCopySteps(src.width, src.height, dst.width, dst.height, x, y, w, h, kind, stepX,
                           stepY);
}

bool clipScaledCopy64(const CImageTile64& dst, const CImageTile64& src, int& x, int& y, int& w,
                      int& h, int& kind, int64_t& stepX, int64_t& stepY)
{
    return scaledCopySteps(src.width, src.height, dst.width, dst.height, x, y, w, h, kind, stepX,
                           stepY);
}

// The pixel type must be spelled out because it appears in no parameter. It has to equal the type
// the samplers write through their reference, or the call does not compile.
bool resampleTileImage(CImageTile8& dst, const CImageTile8& src, int x, int y, int w, int h,
                       int kind, TProgressFunc progress)
{
    return resample<uint8_t>(dst, src, x, y, w, h, kind, progress);
}

// The rectangle is in destination pixels and selects what is redrawn; the scale still maps the
// whole source onto the whole destination.
bool resampleRegion(CImage8& dst, const CImageTile8& src, int x, int y, int w, int h, int kind,
                    TProgressFunc progress)
{
    return resample<uint8_t>(dst, src, x, y, w, h, kind, progress);
}

bool resampleRegion(CImage8& dst, const CImage8& src, int x, int y, int w, int h, int kind,
                    TProgressFunc progress)
{
    return resample<uint8_t>(dst, src, x, y, w, h, kind, progress);
}

bool resampleRegion(CImage16& dst, const CImageTile16& src, int x, int y, int w, int h, int kind,
                    TProgressFunc progress)
{
    return resample<uint16_t>(dst, src, x, y, w, h, kind, progress);
}

bool resampleRegion(CImage16& dst, const CImage16& src, int x, int y, int w, int h, int kind,
                    TProgressFunc progress)
{
    return resample<uint16_t>(dst, src, x, y, w, h, kind, progress);
}

bool resampleRegion(CImage32& dst, const CImageTile32& src, int x, int y, int w, int h, int kind,
                    TProgressFunc progress)
{
    return resample<uint32_t>(dst, src, x, y, w, h, kind, progress);
}

bool resampleRegion(CImage32& dst, const CImage32& src, int x, int y, int w, int h, int kind,
                    TProgressFunc progress)
{
    return resample<uint32_t>(dst, src, x, y, w, h, kind, progress);
}

bool resampleRegion(CImage64& dst, const CImageTile64& src, int x, int y, int w, int h, int kind,
                    TProgressFunc progress)
{
    return resample<uint64_t>(dst, src, x, y, w, h, kind, progress);
}

bool resampleRegion(CImage64& dst, const CImage64& src, int x, int y, int w, int h, int kind,
                    TProgressFunc progress)
{
    return resample<uint64_t>(dst, src, x, y, w, h, kind, progress);
}

// The source rectangle scaled by the size ratio; one more pixel on each
// axis covers what truncating the far edge drops.
template <class T>
bool resampleRect(T& dst, const T& src, const TRect& rect, int kind, TProgressFunc progress)
{
    using P = typename T::Pixel;
    // Avoids dividing by a zero size; resample then returns false for the empty source.
    if (src.width < 1 || src.height < 1)
        return resample<P>(dst, src, 0, 0, 0, 0, kind, progress);
    const double fx = double(dst.width) / double(src.width);
    const double fy = double(dst.height) / double(src.height);
    const TRect d = scaledRectOf(rect, fx, fy);
    return resample<P>(dst, src, d.x, d.y, d.width, d.height, kind, progress);
}

TRect scaledRectOf(const TRect& rect, double factorX, double factorY)
{
    // Clamped before narrowing: the resampler clips to the destination anyway.
    const auto part = [](double v) {
        // 2.0e9 is just below the largest 32-bit int, 2147483647; converting a double outside the
        // int range is undefined.
        return int(std::max(-2.0e9, std::min(2.0e9, std::trunc(v))));
    };
    // Position and size are truncated separately. With a factor of 1.5, x = 3 and width 5 give
    // trunc(4.5) = 4 and trunc(8.5) = 8, ending at 12, the scaled far edge; without the added 1 it
    // would end at 11.
    return TRect(part(factorX * rect.x), part(factorY * rect.y),
                 part(factorX * rect.width + 1.0), part(factorY * rect.height + 1.0));
}

bool resampleTileImage(CImageTile16& dst, const CImageTile16& src, int x, int y, int w, int h,
                       int kind, TProgressFunc progress)
{
    return resample<uint16_t>(dst, src, x, y, w, h, kind, progress);
}

bool resampleTileImage(CImageTile32& dst, const CImageTile32& src, int x, int y, int w, int h,
                       int kind, TProgressFunc progress)
{
    return resample<uint32_t>(dst, src, x, y, w, h, kind, progress);
}

bool resampleTileImage(CImageTile64& dst, const CImageTile64& src, int x, int y, int w, int h,
                       int kind, TProgressFunc progress)
{
    return resample<uint64_t>(dst, src, x, y, w, h, kind, progress);
}

// Unlike in resampleTileImage, the rectangle is in source pixels: it names the part of the source
// whose scaled image is to be redrawn. The pixel type is taken from the image class.
bool resampleRectTile8(CImageTile8& dst, const CImageTile8& src, const TRect& rect, int kind,
                       TProgressFunc progress)
{
    return resampleRect(dst, src, rect, kind, progress);
}

bool resampleRectTile16(CImageTile16& dst, const CImageTile16& src, const TRect& rect, int kind,
                        TProgressFunc progress)
{
    return resampleRect(dst, src, rect, kind, progress);
}

bool resampleRectTile32(CImageTile32& dst, const CImageTile32& src, const TRect& rect, int kind,
                        TProgressFunc progress)
{
    return resampleRect(dst, src, rect, kind, progress);
}

bool resampleRectTile64(CImageTile64& dst, const CImageTile64& src, const TRect& rect, int kind,
                        TProgressFunc progress)
{
    return resampleRect(dst, src, rect, kind, progress);
}

} // namespace vemo
