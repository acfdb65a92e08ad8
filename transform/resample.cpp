#include "transform/resample.h"

namespace vemo {

namespace {

// A source pixel by 64-bit position: 0 outside, an absent tile's fill value
// inside it. Both source kinds read 0 outside themselves; the range test
// comes first so that far positions never narrow to int.
template <class S>
int readPixel(const S& src, int64_t x, int64_t y)
{
    if (x < 0 || y < 0 || x >= src.width || y >= src.height)
        return 0;
    return int(src.getPixel(int(x), int(y)));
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

bool sampleArea(const CImageTile8& src, int64_t stepX, int64_t stepY, int x, int y, uint8_t& out)
{
    return sampleAreaTile8(src, stepX, stepY, x, y, out);
}
bool sampleArea(const CImage8& src, int64_t stepX, int64_t stepY, int x, int y, uint8_t& out)
{
    return sampleAreaImage8(src, stepX, stepY, x, y, out);
}

template <class D, class S>
bool resample(D& dst, const S& src, int x, int y, int w, int h, int kind, TProgressFunc progress)
{
    if (src.width < 1 || src.height < 1)
        return false;
    int64_t stepX = 0, stepY = 0;
    if (!scaledCopySteps(src.width, src.height, dst.width, dst.height, x, y, w, h, kind, stepX,
                         stepY))
        return true;
    if (kind < kResampleNearest || kind > kResampleArea)
        return true;
    for (int r = y; r < y + h; ++r) {
        for (int c = x; c < x + w; ++c) {
            uint8_t v = 0;
            switch (kind) {
            case kResampleNearest: {
                const int64_t sx = (int64_t(c) * stepX + stepX / 2) >> 16;
                const int64_t sy = (int64_t(r) * stepY + stepY / 2) >> 16;
                v = uint8_t(readPixel(src, sx, sy));
                break;
            }
            case kResampleBilinear:
                // Outside the source the pixel keeps what it holds.
                if (!sampleBilinear(src, int64_t(c) * stepX, int64_t(r) * stepY, v))
                    continue;
                break;
            case kResampleBicubic:
                (void)sampleBicubic(src, int64_t(c) * stepX, int64_t(r) * stepY, v);
                break;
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

bool scaledCopySteps(int srcW, int srcH, int dstW, int dstH, int& x, int& y, int& w, int& h,
                     int& kind, int64_t& stepX, int64_t& stepY)
{
    if (srcW < 1 || srcH < 1)
        return false;
    int64_t x0 = x, y0 = y, w0 = w, h0 = h;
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
    if (w0 <= 0 || h0 <= 0)
        return false;
    x = int(x0);
    y = int(y0);
    w = int(w0);
    h = int(h0);

    const bool wholeMultiple = dstW % srcW == 0 && dstH % srcH == 0;
    if (wholeMultiple)
        kind = kResampleNearest;
    if (kind == kResampleNearest || kind == kResampleArea) {
        stepX = int64_t(double(srcW) / double(dstW) * 65536.0);
        stepY = int64_t(double(srcH) / double(dstH) * 65536.0);
    } else {
        const double cx = dstW >= 2 ? double(srcW - 1) / double(dstW - 1) : 0.0;
        const double cy = dstH >= 2 ? double(srcH - 1) / double(dstH - 1) : 0.0;
        stepX = int64_t(cx * 65536.0);
        stepY = int64_t(cy * 65536.0);
    }
    return true;
}

bool clipScaledCopy8(const CImageTile8& dst, const CImageTile8& src, int& x, int& y, int& w,
                     int& h, int& kind, int64_t& stepX, int64_t& stepY)
{
    return scaledCopySteps(src.width, src.height, dst.width, dst.height, x, y, w, h, kind, stepX,
                           stepY);
}

bool resampleTileImage(CImageTile8& dst, const CImageTile8& src, int x, int y, int w, int h,
                       int kind, TProgressFunc progress)
{
    return resample(dst, src, x, y, w, h, kind, progress);
}

bool resampleRegion(CImage8& dst, const CImageTile8& src, int x, int y, int w, int h, int kind,
                    TProgressFunc progress)
{
    return resample(dst, src, x, y, w, h, kind, progress);
}

bool resampleRegion(CImage8& dst, const CImage8& src, int x, int y, int w, int h, int kind,
                    TProgressFunc progress)
{
    return resample(dst, src, x, y, w, h, kind, progress);
}

} // namespace vemo
